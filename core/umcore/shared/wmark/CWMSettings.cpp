#include "wmark/CWMSettings.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/gdi.h"
#include "platform/gdi_text.h"

namespace {

constexpr LONG kScreenDpi = 96;
constexpr LONG kPointsPerInch = 72;
constexpr LONG kScale = 10;
// Point sizes beyond any page: keeps the pixel height within a LONG.
constexpr DWORD kLargestPointSize = 100000;

}  // namespace

void CWMSettings::MeasureText(CApiPrinterData* pPrinterData, const WATERMARK_RECORD* pRecord, DEVMODEW* pDevMode,
                              MAIN_PRIVATE_DATA* pMain, LONG* pCx, LONG* pCy) {
  if (pCx != nullptr) *pCx = 0;
  if (pCy != nullptr) *pCy = 0;
  if (pPrinterData == nullptr || pRecord == nullptr || pDevMode == nullptr || pMain == nullptr || pCx == nullptr ||
      pCy == nullptr) {
    return;
  }
  const size_t length = std::find(std::begin(pRecord->szText), std::end(pRecord->szText), WCHAR(0)) -
                        std::begin(pRecord->szText);
  if (length == 0) return;

  LOGFONTA lf{};
  const DWORD points = std::min(pRecord->dwSize, kLargestPointSize);
  lf.lfHeight = -LONG(points) * kScale * kScreenDpi / kPointsPerInch;
  lf.lfWeight = (pRecord->dwStyle & 4u) != 0 ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = (pRecord->dwStyle & 2u) != 0 ? 1 : 0;
  lf.lfCharSet = DEFAULT_CHARSET;
  const size_t face = std::find(std::begin(pRecord->szFaceName), std::end(pRecord->szFaceName), CHAR(0)) -
                      std::begin(pRecord->szFaceName);
  std::memcpy(lf.lfFaceName, pRecord->szFaceName, std::min<size_t>(face, LF_FACESIZE - 1));

  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return;
  HFONT font = CreateFontIndirectA(&lf);
  if (font != nullptr) {
    HGDIOBJ previous = SelectObject(dc, font);
    SIZE extent{};
    if (GetTextExtentPoint32W(dc, pRecord->szText, int(length), &extent)) {
      *pCx = extent.cx;
      *pCy = extent.cy;
    }
    SelectObject(dc, previous);
    DeleteObject(font);
  }
  DeleteDC(dc);
}
