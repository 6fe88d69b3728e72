#include "dialogs/BaseDlg.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "dialogs/ModuleHelp.h"
#include "platform/basics.h"
#include "platform/controls.h"
#include "platform/gdi_text.h"
#include "platform/loader.h"
#include "platform/sysinfo.h"
#include "platform/sysparams.h"
#include "platform/text.h"
#include "platform/window.h"
#include "printerdata/UiCodePage.h"
#include "ui/DialogUtil.h"

namespace qv::fm {

namespace {

constexpr DWORD kPlatformWin9x = 3;

BYTE Primary(DWORD language) { return static_cast<BYTE>(language & 0xFFu); }

struct DialogFontRow {
  BYTE language;
  int charSet;
  WORD points;
  const char16_t* face;  // null: "Segoe UI" on Vista and later, else "Microsoft Sans Serif"
};
constexpr DialogFontRow kDialogFonts[] = {
    {1, ARABIC_CHARSET, 8, u"Microsoft Sans Serif"},  {41, ARABIC_CHARSET, 8, u"Microsoft Sans Serif"},
    {9, DEFAULT_CHARSET, 8, nullptr},                 {13, HEBREW_CHARSET, 8, u"Microsoft Sans Serif"},
    {17, SHIFTJIS_CHARSET, 9, u"Ms UI Gothic"},       {18, HANGUL_CHARSET, 9, u"Gulim"},
    {30, THAI_CHARSET, 8, u"Microsoft Sans Serif"},   {192, GB2312_CHARSET, 9, u"Simsun"},
    {193, CHINESEBIG5_CHARSET, 9, u"PMingliu"},
};

using PFN_SMALLHELP = int (*)(HWND, int, CApiCtrlSetCollection*);

// The resource library's export of that name, through the module handle of the printer data.
PFN_SMALLHELP ResourceExport(CApiPrinterData* pd, const char* name) {
  HMODULE library = pd != nullptr ? pd->GetResourceModule() : nullptr;
  return library != nullptr ? reinterpret_cast<PFN_SMALLHELP>(GetProcAddress(library, name)) : nullptr;
}

void CopyFace(WCHAR* out, size_t capacity, const char16_t* face) {
  size_t i = 0;
  for (; face[i] != 0 && i + 1 < capacity; ++i) out[i] = face[i];
  out[i] = 0;
}

}  // namespace

BaseDlg::BaseDlg() { m_bVista = DialogUtil::IsVistaOrLater() ? 1 : 0; }

BaseDlg::~BaseDlg() {
  if (m_hFont != nullptr) DeleteObject(m_hFont);
}

CApiPrinterData* BaseDlg::PrinterData() const {
  return m_pCollection != nullptr ? m_pCollection->GetPrinterData() : nullptr;
}

std::unique_ptr<CResourceHandler> BaseDlg::MakeTextHandler(BYTE fixedLanguageFlag, WORD fixedLanguage) {
  return std::make_unique<CResourceHandler>(fixedLanguageFlag, fixedLanguage, 0);
}

CResourceHandler* BaseDlg::TextHandler() {
  if (m_pTexts == nullptr && m_pSetup != nullptr) {
    m_pTexts = MakeTextHandler(m_pSetup->uiLanguageFixed, static_cast<WORD>(m_pSetup->uiLanguage));
  }
  return m_pTexts.get();
}

bool BaseDlg::Init(HWND hDlg, void* pPrivate, CApiCtrlSetCollection* pCollection) {
  m_hDlg = hDlg;
  m_pPrivate = pPrivate;
  m_pCollection = pCollection;
  if (CApiPrinterData* pd = PrinterData()) {
    m_pSetup = pd->GetPrinterSetup();
    m_pBaseFeatures = pd->GetBaseFeatures();
    m_pDevMode = pd->GetDevModeW();
  }
  m_hInstance = hDlg != nullptr ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hDlg, GWLP_HINSTANCE)) : nullptr;
  TextHandler();
  m_nCodePage = SelectCodePage();
  SelectDialogFont();
  m_bRightToLeft = UiLanguageIsRightToLeft(m_wUILang) ? 1 : 0;
  return true;
}

UINT BaseDlg::SelectCodePage() {
  if (CApiPrinterData* pd = PrinterData()) {
    m_pSetup = pd->GetPrinterSetup();
    // The scripts with their own code page switch the fixed language off, in memory only.
    m_wUILang = static_cast<WORD>(UiLanguageFromSetup(pd->GetUserLanguage(), m_pSetup));
  }
  const BYTE p = Primary(m_wUILang);
  m_bFarEast = p == 17 || p == 18 || p == 192 || p == 193 ? 1 : 0;
  return UiLanguageCodePageOrAnsi(m_wUILang);
}

void BaseDlg::SelectDialogFont() {
  const BYTE p = Primary(m_wUILang);
  const auto row = std::find_if(std::begin(kDialogFonts), std::end(kDialogFonts),
                                [p](const DialogFontRow& r) { return r.language == p; });
  const bool listed = row != std::end(kDialogFonts);
  m_nCharSet = listed ? row->charSet : DEFAULT_CHARSET;
  m_wFontPoints = listed ? row->points : 8;
  bool segoe = m_bVista != 0 && listed && row->face == nullptr;
  if (!listed || p == 30) {
    // The Vista test of these rows reads the user's own language and keeps it.
    if (CApiPrinterData* pd = PrinterData()) m_wUILang = pd->GetUserLanguage();
    segoe = !listed && m_bVista != 0 && UiLanguageIsWestern(m_wUILang);
  }
  const char16_t* face = listed && row->face != nullptr ? row->face : segoe ? u"Segoe UI" : u"Microsoft Sans Serif";
  CopyFace(m_szFaceName, std::size(m_szFaceName), face);
}

void BaseDlg::CreateDialogFont(HWND hDlg) {
  if (m_hFont == nullptr) m_hFont = DialogUtil::CreateDialogFont(hDlg, m_wFontPoints, m_nCharSet, m_szFaceName);
}

void BaseDlg::LocalizeControls(HWND hDlg, const MODULE_CONTROL_TEXT* pControls, int nControls,
                               const MODULE_BUFFER_TEXT* pTexts, int nTexts) {
  if (CApiPrinterData* pd = PrinterData()) {
    m_pSetup = pd->GetPrinterSetup();
    m_wUILang = pd->GetUserLanguage();
  }
  SelectDialogFont();
  m_nCodePage = SelectCodePage();
  for (int i = 0; pControls != nullptr && i < nControls; ++i) {
    WCHAR text[400] = {};
    ControlText(pControls[i].textId, text, 400);
    CreateDialogFont(hDlg);
    DialogUtil::SetControlTextInFont(hDlg, pControls[i].controlId, text, m_hFont, m_wFontPoints);
  }
  for (int i = 0; pTexts != nullptr && i < nTexts; ++i) {
    if (pTexts[i].pBuffer == nullptr) continue;
    pTexts[i].pBuffer[0] = 0;
    ControlText(pTexts[i].textId, pTexts[i].pBuffer, 400);
    SetWindowTextW(hDlg, pTexts[i].pBuffer);
  }
}

void BaseDlg::ControlText(WORD textId, WCHAR* pBuffer, DWORD size) {
  if (CResourceHandler* texts = TextHandler()) texts->LoadString(textId, pBuffer, size, nullptr, false);
}

bool BaseDlg::LoadText(WORD textId, WCHAR* pWide260, char* pAnsi260) {
  CResourceHandler* texts = TextHandler();
  if (pWide260 == nullptr || texts == nullptr) return false;
  WCHAR text[260] = {};
  texts->LoadString(textId, text, 260, nullptr, false);
  std::copy(std::begin(text), std::end(text), pWide260);
  if (pAnsi260 != nullptr) ToNarrow(pAnsi260, 260, pWide260, true);
  return true;
}

char* BaseDlg::ToNarrow(char* pOut, size_t cbOut, const WCHAR* pIn, bool bForce) const {
  return DialogUtil(PrinterData(), m_nCodePage).ToAnsi(pOut, cbOut, pIn, bForce);
}

void BaseDlg::DisableControl(HWND hDlg, int id) { DialogUtil::DisableControl(hDlg, id); }
void BaseDlg::EnableControl(HWND hDlg, int id) { DialogUtil::EnableControl(hDlg, id); }
void BaseDlg::HideControl(HWND hDlg, int id) { ShowWindow(GetDlgItem(hDlg, id), SW_HIDE); }
void BaseDlg::ShowControl(HWND hDlg, int id) { ShowWindow(GetDlgItem(hDlg, id), SW_SHOW); }

LRESULT BaseDlg::FitComboDropWidth(HWND hDlg, int id) {
  HWND combo = GetDlgItem(hDlg, id);
  if (combo == nullptr) return 0;
  // From the width the dialog gave the list (the box's own at least): a fixed width set before
  // is a floor. The items are measured in pixels with the box's font, not by their length.
  LONG width = static_cast<LONG>(SendMessageW(combo, CB_GETDROPPEDWIDTH, 0, 0));
  if (HDC dc = GetDC(combo)) {
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(combo, WM_GETFONT, 0, 0));
    HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
    const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
      if (length <= 0) continue;
      std::u16string text(static_cast<size_t>(length) + 1, u'\0');
      SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
      SIZE extent{};
      if (GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(length), &extent))
        width = std::max<LONG>(width, extent.cx + 2 + std::max(GetSystemMetrics(SM_CXVSCROLL), 0));
    }
    if (old != nullptr) SelectObject(dc, old);
    ReleaseDC(combo, dc);
  }
  return SendMessageW(combo, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width), 0);
}

void BaseDlg::CallSmallHelp(HWND hWnd, int dialogId) {
  if (auto call = ResourceExport(PrinterData(), "CallSmallHelp")) call(hWnd, dialogId, m_pCollection);
}

void BaseDlg::ReLayOutDlgControls(HWND hDlg, int dialogId) {
  if (auto call = ResourceExport(PrinterData(), "ReLayOutDlg_Controls")) call(hDlg, dialogId, m_pCollection);
}

bool BaseDlg::OnHelp(const HELPINFO* /*pInfo*/) {
  CApiPrinterData* pd = PrinterData();
  if (pd != nullptr && pd->GetPlatform() == kPlatformWin9x) return false;
  OpenHelpTopic(kModuleHelpTopic);
  return true;
}

bool BaseDlg::OpenHelpTopic(const char* pszTopic) {
  CApiPrinterData* pd = PrinterData();
  const MODULE_HELP_FILE file = ChooseModuleHelpFile(ModuleHelpFacts(pd), m_wUILang);
  std::copy_n(file.name, std::min<size_t>(std::strlen(file.name) + 1, sizeof m_szHelpFile), m_szHelpFile);
  return OpenModuleHelpTopic(pd, m_wUILang, pszTopic);
}

}  // namespace qv::fm
