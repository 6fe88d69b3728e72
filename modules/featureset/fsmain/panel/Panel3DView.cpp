// The panel's printer view: the 3D pictures of the media and output views (CPrinter3DPicture),
// the notice shown while 3D is off, and the hard-disk overlay.
#include <algorithm>
#include <cstring>

#include "CPanelDlg.h"
#include "platform/gdi_text.h"
#include "platform/sysparams.h"
#include "printer_setup.h"

namespace {

constexpr DWORD kJobStorageOn = 1u << 20;
constexpr DWORD kJobOptionsDisk = 1u << 30;
constexpr WORD kText3DImage = 25;
constexpr WORD kTextDisabled = 26;

// Assembles a little-endian value byte by byte, so p needs no alignment: bytes 36 04 00 00 (hex)
// give 0x436, or 1078.
DWORD Read32(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
         static_cast<DWORD>(p[3]) << 24;
}

}  // namespace

// Without printer data, or for the universal driver, m_pMedia3D stays null. Get3DState then
// answers 0, and the update and show methods below leave m_pShown3D alone.
void CPanelDlg::Build3DViews() {
  if (m_pPrinterData == nullptr || m_pPrinterData->IsUniversalDriver()) return;
  m_pMedia3D = std::make_unique<CPrinter3DPicture>(CPrinter3DPicture::Picture::Media, m_pPrinterData, nullptr, m_rcPicture);
  m_pMedia3D->Build();
  // m_pShown3D owns nothing: it points at the vector inside a picture object, so it must be taken
  // again whenever that object is replaced.
  m_pShown3D = &m_pMedia3D->Bitmap();
}

int CPanelDlg::Get3DState() const { return m_pMedia3D != nullptr ? m_pMedia3D->State() : 0; }

void CPanelDlg::Update3DMedia() {
  if (m_pMedia3D == nullptr) return;
  m_pMedia3D->Update();
  // This also brings the media picture back when the output picture was the one shown.
  m_pShown3D = &m_pMedia3D->Bitmap();
}

void CPanelDlg::Show3DOutput() {
  if (m_pMedia3D == nullptr || m_hPanel == nullptr) return;
  // The assignment destroys the previous output picture, whose bitmap m_pShown3D may still point
  // to. The pointer has to be taken from the new picture below before anything reads it.
  m_pOutput3D = std::make_unique<CPrinter3DPicture>(CPrinter3DPicture::Picture::Output, m_pPrinterData,
                                                    GetDlgItem(m_hPanel, PANEL_ID_PICTURE), m_rcPicture);
  m_pOutput3D->Build();
  m_pShown3D = &m_pOutput3D->Bitmap();
}

void CPanelDlg::Show3DMedia() {
  if (m_pMedia3D != nullptr) m_pShown3D = &m_pMedia3D->Bitmap();
}

int CPanelDlg::PaintPrinterPicture(const PAINTSTRUCT& paint) {
  if (m_bPageView) return 0;
  HDC dc = paint.hdc;
  const RECT& r = m_rcPicture;
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  // BLACKNESS needs no source, hence the null DC. An image smaller than the area, or one that is
  // not usable, leaves the rest black.
  BitBlt(dc, r.left, r.top, width, height, nullptr, 0, 0, BLACKNESS);
  if (Get3DState() == 0) {
    Draw3DDisabledNotice(dc);
  } else if (m_pShown3D != nullptr && IsUsableBitmap(*m_pShown3D)) {
    const BYTE* bmp = m_pShown3D->data();
    const DWORD offBits = Read32(bmp + 10);
    // The rows handed over are the ones the picture holds, never more than the area.
    // The BITMAPINFO starts at byte 14 of the file image: copied out to be aligned.
    struct {
      BITMAPINFOHEADER header;
      RGBQUAD colors[256];
    } aligned{};
    // The bytes between the 14-byte file header and the pixels are the info header and its colour
    // table. With 256 colours offBits is 1078, so 1064 bytes fill the struct exactly; without a
    // table it is 54 and 40 bytes are copied.
    std::memcpy(&aligned, bmp + 14, std::min<size_t>(sizeof aligned, offBits - 14));
    const auto* info = reinterpret_cast<const BITMAPINFO*>(&aligned);
    // A negative biHeight marks a top-down image; the row count is its magnitude.
    const LONG rows = info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
    // DIB rows are padded to 4 bytes: 101 pixels of 24 bits are 2424 bits, which gives 304 bytes
    // instead of 303.
    const DWORD stride = ((static_cast<DWORD>(info->bmiHeader.biBitCount) * static_cast<DWORD>(info->bmiHeader.biWidth) + 31) / 32) * 4;
    // The third limit is the number of whole rows in the buffer: a header claiming 200 rows of 304
    // bytes over 30400 pixel bytes yields 100. A zero stride gives 0 scans and avoids the
    // division.
    const UINT scans = static_cast<UINT>(std::min<ULONGLONG>(
        {static_cast<ULONGLONG>(height), static_cast<ULONGLONG>(rows),
         stride != 0 ? (m_pShown3D->size() - offBits) / stride : 0}));
    SetDIBitsToDevice(dc, r.left, r.top, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0, scans,
                      bmp + offBits, info, DIB_RGB_COLORS);
  }
  if (m_pPrivate != nullptr && HasJobStorage() &&
      ((m_pPrivate->jobStorage & kJobStorageOn) || (m_pPrivate->jobOptions2 & kJobOptionsDisk) ||
       (m_pPrivate->jobOptions & kJobOptionsDisk)))
    DrawBitmapControl(m_hPanel, &paint, PANEL_BMP_DISK, PANEL_ID_DISK);
  DrawLanguageLabel(&paint);
  return 1;
}

void CPanelDlg::Draw3DDisabledNotice(HDC dc) {
  const RECT& r = m_rcPicture;
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  // If either object could not be made, the blit is skipped and the text is still drawn, on the
  // black the caller painted.
  if (memory != nullptr && bitmap != nullptr) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, nullptr, 0, 0, BLACKNESS);
    RECT inner{0, 0, width - 1, height - 1};
    FillRect(memory, &inner, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    BitBlt(dc, r.left, r.top, width, height, memory, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(memory, old);
  }
  if (bitmap != nullptr) DeleteObject(bitmap);
  if (memory != nullptr) DeleteDC(memory);

  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  LOGFONTW font{};
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) font = metrics.lfMenuFont;
  else font.lfCharSet = DEFAULT_CHARSET;
  // A positive height is the cell height, which matches the 20-pixel step between the two lines of
  // text.
  font.lfHeight = 20;
  font.lfWeight = FW_SEMIBOLD;
  std::memcpy(font.lfFaceName, u"Arial", sizeof(u"Arial"));
  HFONT hFont = CreateFontIndirectW(&font);
  HGDIOBJ oldFont = hFont != nullptr ? SelectObject(dc, hFont) : nullptr;
  const COLORREF oldColor = SetTextColor(dc, 0x646464);
  const COLORREF oldBack = SetBkColor(dc, RGB(0, 0, 0));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  // TA_CENTER includes top alignment: y is the upper edge of a line, so the first line ends and
  // the second starts at the middle of the area.
  const UINT oldAlign = SetTextAlign(dc, TA_CENTER);
  const int x = r.left + width / 2;
  const int y = r.top + height / 2;
  const std::u16string first = Text(kText3DImage).substr(0, 400);
  const std::u16string second = Text(kTextDisabled).substr(0, 400);
  TextOutW(dc, x, y - 20, first.c_str(), static_cast<int>(first.size()));
  TextOutW(dc, x, y, second.c_str(), static_cast<int>(second.size()));
  SetTextAlign(dc, oldAlign);
  SetBkMode(dc, oldMode);
  SetBkColor(dc, oldBack);
  SetTextColor(dc, oldColor);
  // The font must leave the DC before it is deleted.
  if (oldFont != nullptr) SelectObject(dc, oldFont);
  if (hFont != nullptr) DeleteObject(hFont);
}
