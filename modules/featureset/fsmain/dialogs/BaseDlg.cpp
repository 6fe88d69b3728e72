/*
 * Prepares a modal dialog's language, font and resources, then serves its texts, pictures, help
 * and control sizes from that state. Init runs first: it caches pointers reached through the
 * collection, then settles the language, from which code page, font and reading direction follow.
 * Later calls read those members, and most reach the printer data again through the collection.
 * Several language helpers also rewrite m_wUILang, so the order of calls can change which language
 * a later test sees. Drawing and control work is largely handed to DialogUtil, and help and layout
 * to the resource module.
 */
#include "BaseDlg.h"

#include <algorithm>
#include <string>

#include "CApiUIManager.h"
#include "ResourceLibraryCalls.h"
#include "platform/basics.h"
#include "platform/controls.h"
#include "platform/gdi_text.h"
#include "platform/loader.h"
#include "platform/msgbox.h"
#include "platform/sysinfo.h"
#include "platform/sysparams.h"
#include "platform/text.h"
#include "platform/window.h"
#include "printerdata/UiCodePage.h"
#include "ui/PngPicture.h"

namespace {

// Keeps the low eight bits, so 0x0411 gives 0x11, which is 17. The language switches below compare
// against these byte values.
BYTE Primary(DWORD language) { return static_cast<BYTE>(language & 0xFFu); }

DWORD MajorVersion() {
  OSVERSIONINFOW info{};
  // GetVersionExW fails unless the size is set first; a failure gives 0, which leaves both version
  // flags clear.
  info.dwOSVersionInfoSize = sizeof info;
  return GetVersionExW(&info) ? info.dwMajorVersion : 0;
}

HMODULE WindowModule(HWND hWnd) {
  return hWnd != nullptr ? reinterpret_cast<HMODULE>(GetWindowLongPtrW(hWnd, GWLP_HINSTANCE)) : nullptr;
}

// Half the spare room, but at least 1: a 100 wide control and a 40 wide picture give 30, while a
// picture as large as the control or larger starts at 1.
LONG CentreOffset(LONG control, int picture) {
  const LONG difference = control - picture;
  return difference > 1 ? difference / 2 : 1;
}

// Copies at most 260 characters and then the terminator, so the destination needs 261, the size of
// m_szFaceName.
void CopyFace(WCHAR* out, const char16_t* face) {
  size_t i = 0;
  for (; face[i] != 0 && i < 260; ++i) out[i] = face[i];
  out[i] = 0;
}

}  // namespace

BaseDlg::BaseDlg() {
  const DWORD major = MajorVersion();
  // The flags are cumulative: major version 5 sets only the first, 6 and above set both.
  m_bWin2000 = major > 4 ? 1 : 0;
  m_bVista = major > 5 ? 1 : 0;
}

BaseDlg::~BaseDlg() {
  // The object owns the font CreateDialogFont made, so it must outlive the controls that draw with
  // it.
  if (m_hFont != nullptr) DeleteObject(m_hFont);
}

bool BaseDlg::Init(HWND hParent, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection) {
  m_pPrivate = pPrivate;
  m_hParent = hParent;
  m_pCollection = pCollection;
  if (CApiPrinterData* pd = PrinterData()) {
    m_pBaseFeatures = pd->GetBaseFeatures();
    m_pSetup = pd->GetPrinterSetup();
    m_pDevMode = pd->GetDevModeW();
  }
  // The order matters: SelectCodePage sets m_wUILang, which the font choice and the direction test
  // read. SelectDialogFont may replace that language through IsWesternLanguage, and the direction
  // test then sees the replacement.
  LoadResourceModule();
  m_nCodePage = SelectCodePage();
  SelectDialogFont();
  m_bRightToLeft = IsRightToLeft() ? 1 : 0;
  return true;
}

void BaseDlg::LoadResourceModule() {
  CApiPrinterData* pd = PrinterData();
  m_hResModule = pd != nullptr ? pd->GetResourceModule() : nullptr;
}

// Without printer data m_wUILang keeps its earlier value, initially 9, and the code page is worked
// out from that. The far east flag is only ever set here, not cleared.
UINT BaseDlg::SelectCodePage() {
  if (CApiPrinterData* pd = PrinterData()) {
    m_pSetup = pd->GetPrinterSetup();
    m_wUILang = UiLanguageFromSetup(pd->GetUserLanguage(), m_pSetup);
  }
  const BYTE p = Primary(m_wUILang);
  if (p == 17 || p == 18 || p == 192 || p == 193) m_bFarEast = 1;
  return UiLanguageCodePageOrAnsi(m_wUILang);
}

// Only records charset, size and face; the font itself is made later by CreateDialogFont. A
// language without a case keeps the initial 8 point default.
void BaseDlg::SelectDialogFont() {
  struct Font {
    int charSet;
    WORD points;
    const char16_t* face;
  };
  Font f{DEFAULT_CHARSET, 8, u"Microsoft Sans Serif"};
  switch (Primary(m_wUILang)) {
    case 1: case 41: f = {ARABIC_CHARSET, 8, u"Microsoft Sans Serif"}; break;
    case 9: {
      // The sheet kind matters only when m_bVista is clear; a missing collection or manager falls
      // through to Microsoft Sans Serif.
      CApiUIManager* host = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
      const char16_t* face = m_bVista ? u"Segoe UI"
                             : (host != nullptr && host->GetSheetKind() == 1) ? u"MS Sans Serif"
                                                                              : u"Microsoft Sans Serif";
      f = {DEFAULT_CHARSET, 8, face};
      break;
    }
    case 13: f = {HEBREW_CHARSET, 8, u"Microsoft Sans Serif"}; break;
    case 17: f = {SHIFTJIS_CHARSET, 9, u"Ms UI Gothic"}; break;
    case 18: f = {HANGUL_CHARSET, 9, u"Gulim"}; break;
    case 30: f = {THAI_CHARSET, 8, u"Microsoft Sans Serif"}; break;
    case 192: f = {GB2312_CHARSET, 9, u"Simsun"}; break;
    case 193: f = {CHINESEBIG5_CHARSET, 9, u"PMingliu"}; break;
    default:
      // The western test reads the user's own language afresh and keeps it.
      if (m_bVista && IsWesternLanguage()) f.face = u"Segoe UI";
      break;
  }
  m_nCharSet = f.charSet;
  m_wFontPoints = f.points;
  CopyFace(m_szFaceName, f.face);
}

DWORD BaseDlg::TakeSetupLanguage() {
  if (CApiPrinterData* pd = PrinterData()) {
    m_pSetup = pd->GetPrinterSetup();
    m_wUILang = UiLanguageFromSetup(pd->GetUserLanguage(), m_pSetup);
  }
  return m_wUILang;
}

// Unlike IsRightToLeft, which only reads m_wUILang, this refreshes the member from the setup block
// first.
bool BaseDlg::SetupLanguageIsMirrored() {
  const BYTE p = Primary(TakeSetupLanguage());
  return p == 1 || p == 13 || p == 41;
}

// Asks for the user's language without consulting the setup block, so a language chosen there is
// replaced in m_wUILang for every later reader.
bool BaseDlg::IsWesternLanguage() {
  if (CApiPrinterData* pd = PrinterData()) m_wUILang = pd->GetUserLanguage();
  return UiLanguageIsWestern(m_wUILang);
}

bool BaseDlg::IsRightToLeft() const { return UiLanguageIsRightToLeft(m_wUILang); }

void BaseDlg::CreateDialogFont(HWND hDlg) {
  // Made once and then reused, so callers may call this before each use; a later change of face or
  // size does not affect an existing font.
  if (m_hFont == nullptr) m_hFont = DialogUtil::CreateDialogFont(hDlg, m_wFontPoints, m_nCharSet, m_szFaceName);
}

void BaseDlg::LocalizeControls(HWND hDlg, const LOCALIZE_CONTROL_ENTRY* pControls, int nControls,
                               const LOCALIZE_TEXT_ENTRY* pTexts, int nTexts) {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return;
  WCHAR text[400];
  // Either table may be null, which skips its loop. The buffer is emptied before each lookup so
  // that one entry's text cannot carry over to the next.
  for (int i = 0; pControls != nullptr && i < nControls; ++i) {
    text[0] = 0;
    pd->GetString(pControls[i].wTextId, text, 400, nullptr, false, 0);
    CreateDialogFont(hDlg);
    DialogUtil::SetControlTextInFont(hDlg, pControls[i].wControlId, text, m_hFont, m_wFontPoints);
  }
  for (int i = 0; pTexts != nullptr && i < nTexts; ++i) {
    if (pTexts[i].pBuffer == nullptr) continue;
    pTexts[i].pBuffer[0] = 0;
    pd->GetString(pTexts[i].wTextId, pTexts[i].pBuffer, 400, nullptr, false, 0);
    CreateDialogFont(hDlg);
    // Each text with a buffer is also set as the dialog's title, so the last such entry is the one
    // that stays.
    SetWindowTextW(hDlg, pTexts[i].pBuffer);
  }
}

WCHAR* BaseDlg::ToWide(WCHAR* pOut, size_t cchOut, const char* pIn, bool bForce) const {
  return DialogUtil(PrinterData(), m_nCodePage).ToWide(pOut, cchOut, pIn, bForce);
}

char* BaseDlg::ToNarrow(char* pOut, size_t cbOut, const WCHAR* pIn, bool bForce) const {
  return DialogUtil(PrinterData(), m_nCodePage).ToAnsi(pOut, cbOut, pIn, bForce);
}

bool BaseDlg::LoadText(WORD textId, WCHAR* pWide, char* pNarrow, size_t cbNarrow) {
  CApiPrinterData* pd = PrinterData();
  if (pWide == nullptr || pNarrow == nullptr || pd == nullptr) return false;
  pWide[0] = 0;
  // The lookup is told 260 characters, so pWide must hold that many. The narrow copy is then made
  // from it within cbNarrow bytes.
  pd->GetString(textId, pWide, 260, nullptr, false, 0);
  ToNarrow(pNarrow, cbNarrow, pWide, m_nCodePage != 0);
  return true;
}

int BaseDlg::MessageBoxById(HWND hWnd, WORD textId, WORD captionId, UINT style) {
  WCHAR text[260] = {}, caption[260] = {};
  if (CApiPrinterData* pd = PrinterData()) {
    pd->GetString(textId, text, 260, nullptr, false, 0);
    pd->GetString(captionId, caption, 260, nullptr, false, 0);
  }
  // The box appears even without printer data, with empty text and caption, so the caller still
  // gets the user's answer.
  return MessageBoxW(hWnd, text, caption, style);
}

int BaseDlg::MessageBoxByIdLong(HWND hWnd, WORD textId, WORD captionId, UINT style) {
  WCHAR text[324] = {}, caption[324] = {};
  if (CApiPrinterData* pd = PrinterData()) {
    pd->GetString(textId, text, 324, nullptr, false, 0);
    pd->GetString(captionId, caption, 324, nullptr, false, 0);
  }
  return MessageBoxW(hWnd, text, caption, style);
}

void BaseDlg::EnableControl(HWND hDlg, int id) { DialogUtil::EnableControl(hDlg, id); }
void BaseDlg::DisableControl(HWND hDlg, int id) { DialogUtil::DisableControl(hDlg, id); }
void BaseDlg::ShowControl(HWND hDlg, int id) { ShowWindow(GetDlgItem(hDlg, id), SW_SHOW); }
void BaseDlg::HideControl(HWND hDlg, int id) { ShowWindow(GetDlgItem(hDlg, id), SW_HIDE); }

bool BaseDlg::DrawBitmapControl(HWND hDlg, const PAINTSTRUCT* pPaint, WORD bitmapId, int controlId) {
  if (pPaint == nullptr) return false;
  // Without a resource module, the picture is looked up in the module that owns the dialog window.
  HMODULE module = m_hResModule != nullptr ? m_hResModule : WindowModule(hDlg);
  PICTURE_DRAW draw{};
  if (!DialogUtil::GetControlRect(hDlg, controlId, &draw.target)) return false;
  // This bitmap is loaded only to learn its size and is deleted at once; the drawing call gets the
  // resource id instead.
  auto bitmap = static_cast<HBITMAP>(LoadImageW(module, MAKEINTRESOURCEW(bitmapId), IMAGE_BITMAP, 0, 0, 0));
  BITMAP info{};
  const bool loaded = bitmap != nullptr && GetObjectW(bitmap, sizeof info, &info) != 0;
  if (bitmap != nullptr) DeleteObject(bitmap);
  if (!loaded) return false;
  // A negative bitmap height is turned positive, since centring and drawing need the plain extent.
  const int height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
  draw.id = bitmapId;
  draw.offset = {CentreOffset(draw.target.right - draw.target.left, info.bmWidth),
                 CentreOffset(draw.target.bottom - draw.target.top, height)};
  draw.size = {info.bmWidth, height};
  DrawTransparentBitmap(hDlg, pPaint->hdc, &draw, SRCCOPY);
  return true;
}

bool BaseDlg::DrawTransparentBitmap(HWND hDlg, HDC hdc, const PICTURE_DRAW* pDraw, DWORD rop) {
  return DialogUtil::DrawTransparentBitmap(hDlg, hdc, pDraw, rop);
}

// Returns false only for a null pPaint; a missing control, resource or failed decode still gives
// true with nothing drawn. The picture goes at the control's top left in its own size, not
// centred.
bool BaseDlg::DrawPngControl(HWND hDlg, const PAINTSTRUCT* pPaint, WORD imageId, int controlId) {
  if (pPaint == nullptr) return false;
  HMODULE module = m_hResModule != nullptr ? m_hResModule : WindowModule(hDlg);
  RECT target{};
  if (!DialogUtil::GetControlRect(hDlg, controlId, &target)) return true;
  HRSRC info = module != nullptr ? FindResourceW(module, MAKEINTRESOURCEW(imageId), u"PNGS") : nullptr;
  HGLOBAL data = info != nullptr ? LoadResource(module, info) : nullptr;
  const void* bytes = data != nullptr ? LockResource(data) : nullptr;
  PngPicture picture;
  if (bytes != nullptr && picture.Decode(static_cast<const BYTE*>(bytes), SizeofResource(module, info),
                                         DialogUtil::kPngKeyColour, 0, nullptr)) {
    picture.Draw(pPaint->hdc, target.left, target.top, picture.width, picture.height);
  }
  return true;
}

bool BaseDlg::CallBigHelp(const HELPINFO* pInfo, int helpId) {
  // A request without help information counts as handled.
  if (pInfo == nullptr) return true;
  fsmain::CallResourceBigHelp(m_hResModule, static_cast<HWND>(pInfo->hItemHandle), helpId, pInfo->iCtrlId,
                              m_pCollection);
  return true;
}

bool BaseDlg::CallSmallHelp(HWND hWnd, int helpId) {
  fsmain::CallResourceSmallHelp(m_hResModule, hWnd, helpId, m_pCollection);
  return true;
}

bool BaseDlg::ReLayOutDlgControls(HWND hDlg, int layoutId) {
  fsmain::CallResourceRelayout(m_hResModule, hDlg, layoutId, m_pCollection);
  return true;
}

void BaseDlg::StripAccelerators(WCHAR* pText) const {
  if (pText == nullptr) return;
  std::u16string text;
  for (size_t i = 0; pText[i] != 0 && i < 259; ++i) text.push_back(pText[i]);
  const size_t originalLength = text.size();
  switch (Primary(m_wUILang)) {
    case 1: case 13: case 17: case 18: case 30: case 41: case 192: case 193: {
      // These languages show the accelerator as "(&X)" after the text: the whole group goes.
      const size_t group = text.find(u"(&");
      if (group != std::u16string::npos) {
        // "Print(&P)..." loses four characters from position 5 and becomes "Print...". The min
        // keeps the count within a group cut short at the end of the text.
        text.erase(group, std::min<size_t>(4, text.size() - group));
      } else if (const size_t amp = text.find(u'&'); amp != std::u16string::npos) {
        text.erase(amp, 1);
      }
      break;
    }
    default:
      // A text with a doubled ampersand anywhere is left whole; otherwise only the first ampersand
      // goes, so "&Open" becomes "Open".
      if (text.find(u"&&") == std::u16string::npos) {
        if (const size_t amp = text.find(u'&'); amp != std::u16string::npos) text.erase(amp, 1);
      }
      break;
  }
  // Nothing is written back when nothing was removed. Otherwise the result is shorter than the
  // input, so it fits the caller's buffer.
  if (text.size() == originalLength) return;
  std::copy(text.begin(), text.end(), pText);
  pText[text.size()] = 0;
}

// Adds fixed widths per character without a device context: "Milk" gives 10 + 3 + 3 + 5 = 21. It
// reads exactly length bytes and does not stop at a terminator.
int BaseDlg::EstimateTextWidth(const char* pText, int length) {
  if (pText == nullptr) return 0;
  int width = 0;
  for (int i = 0; i < length; ++i) {
    // Unsigned, so that bytes from 0x80 up compare as positive and reach the later ranges.
    const auto c = static_cast<unsigned char>(pText[i]);
    int w = 6;
    // Single letters are tested before the ranges that contain them, and likewise 0xA1 and 0xA5
    // before 0x80 to 0xA7; moving a range up would hide them.
    if (c == 'I') {
      w = 3;
    } else if (c == 'M' || c == 'W') {
      w = 10;
    } else if (c >= 'A' && c <= 'Z') {
      w = 8;
    } else if (c == 'i' || c == 'l') {
      w = 3;
    } else if (c == 'r' || c == 't') {
      w = 4;
    } else if (c == 'm' || c == 'w') {
      w = 8;
    } else if (c >= 'a' && c <= 'z') {
      w = 5;
    } else if (c == 0x80 || (c >= 0x8E && c <= 0x92) || (c >= 0x98 && c <= 0x9C) || c == 0x9E || c == 0xA5) {
      w = 8;
    } else if ((c >= 0x8B && c <= 0x8D) || c == 0xA1) {
      w = 4;
    } else if (c >= 0x80 && c <= 0xA7) {
      w = 6;
    } else if (c == 0xE2 || c == 0xE4 || c == 0xE9 || c == 0xED) {
      w = 8;
    }
    width += w;
  }
  return width;
}

void BaseDlg::FitControlToText(HWND hDlg, int id, int extra) {
  RECT r{};
  if (!DialogUtil::GetControlRect(hDlg, id, &r)) return;
  HWND control = GetDlgItem(hDlg, id);
  char text[60] = {};
  // At most 59 characters are measured, as the buffer also holds the terminator.
  const int length = GetWindowTextA(control, text, static_cast<int>(sizeof text));
  SIZE extent{};
  if (HDC dc = GetDC(hDlg)) {
    GetTextExtentPoint32A(dc, text, length, &extent);
    ReleaseDC(hDlg, dc);
  }
  // Three quarters of the measured width plus the margin: an extent of 80 with extra 10 gives 80 *
  // 3 / 4 + 10 = 70. Without a device context the extent stays 0 and only extra remains.
  DialogUtil::SetControlTextWidth(hDlg, control, r, extent.cx * 3 / 4 + extra, extra);
}

LRESULT BaseDlg::FitComboDropWidth(HWND hDlg, int id) {
  HWND combo = GetDlgItem(hDlg, id);
  RECT r{};
  if (combo == nullptr || !GetWindowRect(combo, &r)) return 0;
  // Starts from the combo's own width, so the list is not made narrower than the control.
  LONG width = r.right - r.left;
  const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) width = std::max<LONG>(width, static_cast<LONG>(SendMessageW(combo, CB_GETLBTEXTLEN, i, 0)));
  width += 2;
  if (const int bar = GetSystemMetrics(SM_CXVSCROLL); bar > 0) width += bar;
  return SendMessageW(combo, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width), 0);
}

bool BaseDlg::RulePrivateFlag80() {
  // Printer data is fetched anew, while the other arguments are cached pointers, so Init has to
  // come first.
  return CAPIMainControlSet::RulePrivateFlag80Of(PrinterData(), m_pBaseFeatures, m_pPrivate, m_pSetup);
}

void BaseDlg::SetPrivateFlag10000() { CAPIMainControlSet::SetPrivateFlag10000(m_pPrivate); }
void BaseDlg::ClearPrivateFlag10000() { CAPIMainControlSet::ClearPrivateFlag10000(m_pPrivate); }
