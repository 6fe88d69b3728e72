/*
 * Settles a dialog's language, code page and fonts from the printer data of the bound collection,
 * and carries texts from the resource library to controls and message boxes. Init must run first,
 * because it stores the pointers the other methods read; without printer data they fall back to
 * language 0x0409 and empty texts. The language from SettleLanguage drives SelectCodePage,
 * SelectDialogFont and ListFont, and the code page in turn drives ToWide and ToNarrow. Help and
 * layout calls go to the resource module by export name and do nothing where the module or the
 * export is absent.
 */
#include "ProfBaseDlg.h"

#include <algorithm>
#include <cstring>

#include "CApiPrinterData.h"
#include "CApiUIManager.h"
#include "main_private_data.h"
#include "platform/basics.h"
#include "platform/loader.h"
#include "platform/msgbox.h"
#include "platform/sysinfo.h"
#include "platform/text.h"
#include "printer_setup.h"
#include "printerdata/UiCodePage.h"

namespace profdlg {
namespace {

using PFN_BIGHELP = int (*)(HWND, int, int, CApiCtrlSetCollection*);
using PFN_SMALLHELP = int (*)(HWND, int, CApiCtrlSetCollection*);
using PFN_RELAYOUT = int (*)(HWND, int, CApiCtrlSetCollection*);

// A null module and a missing export both give null, so callers test once. The cast is unchecked:
// F must match the export's real signature.
template <typename F>
F Export(HMODULE module, const char* name) {
  return module != nullptr ? reinterpret_cast<F>(GetProcAddress(module, name)) : nullptr;
}

// Copies at most cch - 1 characters and then terminates, so cch must be at least 1. With cch 4,
// "Gulim" becomes "Gul".
void CopyWide(WCHAR* out, size_t cch, const char16_t* in) {
  size_t n = 0;
  for (; in[n] != 0 && n + 1 < cch; ++n) out[n] = in[n];
  out[n] = 0;
}

void CopyNarrow(char* out, size_t cb, const char* in) {
  const size_t n = std::min(std::strlen(in), cb - 1);
  std::memcpy(out, in, n);
  out[n] = 0;
}

// Languages whose ANSI sheet keeps the template's font for the controls.
bool KeepsTemplateFont(DWORD language) {
  switch (language) {
    case 6: case 7: case 9: case 10: case 11: case 12: case 16: case 19: case 20: case 22: case 29: return true;
    default: return false;
  }
}

}  // namespace

// Both fonts are made on first use, so either may still be null. Controls use m_hFont without
// owning it, so this object must outlive the dialog's windows.
BaseDlg::~BaseDlg() {
  if (m_hFont != nullptr) DeleteObject(m_hFont);
  if (m_hListFont != nullptr) DeleteObject(m_hListFont);
}

CApiPrinterData* BaseDlg::PrinterData() const {
  return m_pCollection != nullptr ? m_pCollection->GetPrinterData() : nullptr;
}

// The order matters: SettleLanguage comes last because it reads the collection and the setup block
// stored above. A null collection is accepted, and the result is 1 in every case.
int BaseDlg::Init(HWND hOwner, MAIN_PRIVATE_DATA* pMain, CApiCtrlSetCollection* pCollection) {
  m_hOwner = hOwner;
  m_pMain = pMain;
  m_pCollection = pCollection;
  CApiPrinterData* pd = PrinterData();
  m_pSetup = pd != nullptr ? pd->GetPrinterSetup() : nullptr;
  m_hResModule = pd != nullptr ? pd->GetResourceModule() : nullptr;
  CApiUIManager* host = pCollection != nullptr ? pCollection->GetUIManager() : nullptr;
  m_bAnsi = host != nullptr && host->GetSheetKind() == 3 ? 1 : 0;
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof v;
  m_bVista = GetVersionExW(&v) && v.dwMajorVersion > 5 ? 1 : 0;
  SettleLanguage();
  return 1;
}

// Keeps the full id, which tells regional variants apart, beside the low byte of the settled
// language, which holds both primary language ids and the codes 192 and 193.
DWORD BaseDlg::SettleLanguage() {
  CApiPrinterData* pd = PrinterData();
  m_fullLanguage = pd != nullptr ? pd->GetUserLanguage() : 0x0409;
  m_wUILang = UiLanguageFromSetup(m_fullLanguage, m_pSetup) & 0xFFu;
  return m_wUILang;
}

// Init does not call this, so m_nCodePage stays 1252 until this method or a derived class sets it.
// A language without a page of its own (0) also gets 1252.
UINT BaseDlg::SelectCodePage() {
  const UINT cp = UiLanguageCodePage(SettleLanguage());
  m_nCodePage = cp != 0 ? cp : 1252;
  return m_nCodePage;
}

bool BaseDlg::RightToLeft() const { return UiLanguageIsRightToLeft(m_wUILang); }

// French and Portuguese are narrowed by the full id: 0x040C passes under case 12, while 0x0C0C
// does not.
bool BaseDlg::WesternForSegoe() const {
  switch (m_wUILang) {
    case 7: case 9: case 10: case 16: case 19: return true;
    case 12: return m_fullLanguage != 0x0C0C;
    case 22: return m_fullLanguage != 0x0816;
    default: return false;
  }
}

// Sets only names, character set and size; no font handle is made or renewed here.
void BaseDlg::SelectDialogFont() {
  SettleLanguage();
  CApiPrinterData* pd = PrinterData();
  struct Far {
    DWORD language;
    BYTE charSet;
    const char16_t* wide;
    WORD textId;
    const char* english;
  };
  static constexpr Far kFar[] = {{17, 128, u"Ms UI Gothic", 1885, "MS PGothic"},
                                 {18, 129, u"Gulim", 1888, "Gulim"},
                                 {192, 134, u"Simsun", 1886, "SimSun"},
                                 {193, 136, u"PMingliu", 1887, "MingLiU"}};
  for (const Far& f : kFar) {
    if (f.language != m_wUILang) continue;
    // Nine points is also the sign by which LocalizeControls makes the controls taller.
    m_wFontPoints = 9;
    m_nCharSet = f.charSet;
    CopyWide(m_szFaceW, kTextChars, f.wide);
    WCHAR text[kTextChars] = {};
    char narrow[kTextChars] = {};
    // LoadText succeeds even without printer data, so the test for an empty text is what brings in
    // the English face name.
    if (LoadText(f.textId, text, narrow) && narrow[0] != 0) {
      CopyNarrow(m_szFaceA, kTextChars, narrow);
    } else {
      CopyNarrow(m_szFaceA, kTextChars, f.english);
    }
    return;
  }
  m_wFontPoints = 8;
  m_nCharSet = 1;
  const bool segoe = m_bVista && (m_wUILang == 9 || WesternForSegoe());
  const bool nt4 = m_wUILang == 9 && pd != nullptr && pd->GetPlatform() == 1;
  CopyWide(m_szFaceW, kTextChars, segoe ? u"Segoe UI" : nt4 ? u"MS Sans Serif" : u"Microsoft Sans Serif");
  // The single-byte face where the wide one is not Segoe UI; with Segoe UI the wide face serves.
  CopyNarrow(m_szFaceA, kTextChars, segoe ? "Segoe UI" : "Sans Serif");
}

// The negative height asks for character height rather than cell height: 8 points at 96 dpi give
// -11, 9 points give -12. The caller owns the font.
HFONT BaseDlg::MakeFont(HWND hDlg, const WCHAR* face, BYTE charSet, int points) {
  HDC dc = GetDC(hDlg);
  const int dpi = dc != nullptr ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dc != nullptr) ReleaseDC(hDlg, dc);
  return CreateFontW(-MulDiv(points, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, charSet, OUT_TT_PRECIS,
                     CLIP_EMBEDDED, PROOF_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

// The first call fixes the font for the object's life, so a later change of language does not
// alter it. The object keeps ownership.
HFONT BaseDlg::ListFont(HWND hDlg) {
  if (m_hListFont != nullptr) return m_hListFont;
  const char16_t* face = m_bVista && WesternForSegoe() ? u"Segoe UI" : u"Sans Serif";
  BYTE charSet = 1;
  int points = 8;
  switch (m_wUILang) {
    case 1: case 41: charSet = 178; points = 9; break;
    case 2: case 5: case 14: case 21: case 24: charSet = 238; break;
    case 8: charSet = 161; points = 9; break;
    case 13: charSet = 177; points = 9; break;
    case 17: face = u"Ms UI Gothic"; charSet = 128; points = 9; break;
    case 18: face = u"Gulim"; charSet = 129; points = 9; break;
    case 25: charSet = 204; break;
    case 30: charSet = 222; points = 9; break;
    case 31: charSet = 162; points = 9; break;
    case 192: face = u"Simsun"; charSet = 134; points = 9; break;
    case 193: face = u"PMingliu"; charSet = 136; points = 9; break;
    default: break;
  }
  WCHAR wide[kTextChars] = {};
  CopyWide(wide, kTextChars, face);
  m_hListFont = MakeFont(hDlg, wide, charSet, points);
  return m_hListFont;
}

// The wide text is the source and the narrow one is made from it in m_nCodePage, so that page must
// be right before the narrow form is used.
bool BaseDlg::LoadText(WORD textId, WCHAR* pWide, char* pNarrow) {
  if (pWide == nullptr || pNarrow == nullptr) return false;
  pWide[0] = 0;
  pNarrow[0] = 0;
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return true;
  pd->GetString(textId, pWide, kTextChars, nullptr, false, 0);
  ToNarrow(pNarrow, kTextChars, pWide);
  return true;
}

// The input is cut to room - 1 bytes, and a byte yields at most one character, so the result fits.
// A failed conversion leaves an empty string.
WCHAR* BaseDlg::ToWide(WCHAR* pOut, size_t cchOut, const char* pIn) const {
  if (pOut == nullptr || cchOut == 0) return pOut;
  pOut[0] = 0;
  if (pIn == nullptr) return pOut;
  const size_t room = std::min<size_t>(cchOut, 16384);
  const int len = static_cast<int>(strnlen(pIn, room - 1));
  const int n = MultiByteToWideChar(m_nCodePage, 0, pIn, len, pOut, static_cast<int>(room - 1));
  pOut[std::max(n, 0)] = 0;
  return pOut;
}

char* BaseDlg::ToNarrow(char* pOut, size_t cbOut, const WCHAR* pIn) const {
  if (pOut == nullptr || cbOut == 0) return pOut;
  pOut[0] = 0;
  if (pIn == nullptr) return pOut;
  const size_t room = std::min<size_t>(cbOut, 16384);
  size_t len = 0;
  while (len < room - 1 && pIn[len] != 0) ++len;
  const int n = WideCharToMultiByte(m_nCodePage, 0, pIn, static_cast<int>(len), pOut, static_cast<int>(room - 1),
                                    nullptr, nullptr);
  pOut[std::max(n, 0)] = 0;
  return pOut;
}

// The font is made on the first call only, and controls missing from the template are skipped.
// Each kept text is also set as the dialog's title, so the last one with a buffer is the title
// that stays.
void BaseDlg::LocalizeControls(HWND hDlg, const CONTROL_TEXT* pControls, int nControls, const KEPT_TEXT* pTexts,
                               int nTexts) {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return;
  SelectDialogFont();
  const bool keepFont = m_bAnsi && KeepsTemplateFont(m_wUILang);
  if (m_hFont == nullptr) {
    WCHAR face[kTextChars] = {};
    if (m_bAnsi) {
      ToWide(face, kTextChars, m_szFaceA);
    } else {
      std::memcpy(face, m_szFaceW, sizeof face);
    }
    m_hFont = MakeFont(hDlg, face, m_nCharSet, m_wFontPoints);
  }
  for (int i = 0; i < nControls; ++i) {
    HWND control = GetDlgItem(hDlg, pControls[i].wControlId);
    if (control == nullptr) continue;
    WCHAR text[kLongTextChars] = {};
    pd->GetString(pControls[i].wTextId, text, kLongTextChars, nullptr, false, 0);
    // MoveWindow wants client coordinates, hence the conversion from the screen rectangle. The
    // height grows by 2 pixels on each call, so a dialog should be localised once.
    if (m_wFontPoints == 9) {
      RECT r{};
      GetWindowRect(control, &r);
      POINT tl{r.left, r.top};
      ScreenToClient(hDlg, &tl);
      MoveWindow(control, tl.x, tl.y, r.right - r.left, r.bottom - r.top + 2, FALSE);
    }
    if (!keepFont) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), TRUE);
    SetWindowTextW(control, text);
  }
  for (int i = 0; i < nTexts; ++i) {
    if (pTexts[i].pBuffer == nullptr) continue;
    pd->GetString(pTexts[i].wTextId, pTexts[i].pBuffer, kLongTextChars, nullptr, false, 0);
    SetWindowTextW(hDlg, pTexts[i].pBuffer);
  }
}

int BaseDlg::MessageBoxById(HWND hWnd, WORD textId, WORD captionId, UINT type) {
  WCHAR text[kTextChars] = {}, caption[kTextChars] = {};
  char narrowText[kTextChars] = {}, narrowCaption[kTextChars] = {};
  LoadText(textId, text, narrowText);
  LoadText(captionId, caption, narrowCaption);
  if (m_bAnsi) return MessageBoxA(hWnd, narrowText, narrowCaption, type);
  return MessageBoxW(hWnd, text, caption, type);
}

// False comes back for an ANSI sheet only; a null request or a missing export still counts as
// handled.
bool BaseDlg::CallBigHelp(const HELPINFO* pInfo, int dialogId) {
  if (m_bAnsi) return false;
  if (pInfo == nullptr) return true;
  if (auto call = Export<PFN_BIGHELP>(m_hResModule, "CallBigHelp")) {
    call(static_cast<HWND>(pInfo->hItemHandle), dialogId, pInfo->iCtrlId, m_pCollection);
  }
  return true;
}

bool BaseDlg::CallSmallHelp(HWND hWnd, int helpId) {
  if (auto call = Export<PFN_SMALLHELP>(m_hResModule, "CallSmallHelp")) call(hWnd, helpId, m_pCollection);
  return true;
}

bool BaseDlg::ReLayOutDlgControls(HWND hDlg, int dialogId) {
  if (auto call = Export<PFN_RELAYOUT>(m_hResModule, "ReLayOutDlg_Controls")) call(hDlg, dialogId, m_pCollection);
  return true;
}

}  // namespace profdlg
