#include "PDLPdfDLG.h"

#include <cstring>

#include "PdfSaveToFileDLG.h"
#include "PdfSecurityDLG.h"
#include "platform/controls.h"
#include "platform/dialog.h"

namespace {

constexpr CONTROL_TEXT_ENTRY kTexts[] = {{PDLPdfDLG::kEmbedFonts, 2610},    {PDLPdfDLG::kSecurity, 2605},
                                         {PDLPdfDLG::kCompress, 2606},      {PDLPdfDLG::kPrintAndSave, 2607},
                                         {PDLPdfDLG::kSecuritySettings, 2628}, {PDLPdfDLG::kSaveSettings, 2651},
                                         {IDOK, 915},                        {IDCANCEL, 916}};
constexpr WORD kCaptionText = 2611;

// Control id, help context id; ended by a zero pair.
constexpr DWORD kContextHelp[] = {1047, 878, 1049, 879, 1048, 880, 1070, 881, 1050, 882, 1051, 883,
                                  IDOK, 124, IDCANCEL, 125, 0, 0};

constexpr BYTE kOutputSaveAndPrint = 2;
constexpr WORD kPasswordsMissing = 2646, kPasswordsCaption = 2627;

void Check(HWND hDlg, int id, bool on) { CheckDlgButton(hDlg, id, on ? BST_CHECKED : BST_UNCHECKED); }
void Enable(HWND hDlg, int id, bool on) { EnableWindow(GetDlgItem(hDlg, id), on ? TRUE : FALSE); }
WORD SetBit(WORD word, WORD bit, bool on) { return static_cast<WORD>(on ? (word | bit) : (word & ~bit)); }

}  // namespace

PDLPdfDLG::PDLPdfDLG() = default;

WORD PDLPdfDLG::ChooseTemplate() {
  m_language = DialogLanguage();
  if (RightToLeftLanguage(m_language)) return 141;
  return SegoeUILanguage() ? 148 : 136;
}

void PDLPdfDLG::LoadSettings() {
  AlignedSetup copy = SetupCopy();
  PRINTER_SETUP_BLOCK& s = copy.block;
  const WORD options = PdfSettings::PdfOptionFlags(s);
  m_embedFonts = (options & PdfSettings::kEmbedFonts) != 0 ? 1 : 0;
  m_security = (options & PdfSettings::kSecurity) != 0 ? 1 : 0;
  m_compress = (options & PdfSettings::kCompress) != 0 ? 1 : 0;
  m_compression = PdfSettings::PdfCompression(s);
  m_printAndSave = (PdfSettings::PdfOutputFlags(s) & PdfSettings::kPrintAndSave) != 0 ? 1 : 0;
  g_PrintAndSaveChecked = m_printAndSave;
  g_SecurityChecked = m_security;
}

INT_PTR PDLPdfDLG::OnInitDialog(HWND hDlg, UINT_PTR, LONG_PTR) {
  m_opened = false;
  m_statesRead = false;
  if (PRINTER_SETUP_BLOCK* s = Setup(); s != nullptr) {
    std::memcpy(m_openedFields.data(), reinterpret_cast<const BYTE*>(s) + kFieldsStart, m_openedFields.size());
    m_opened = true;
  }
  if (m_pBaseFeatures == nullptr || Setup() == nullptr) return 0;
  LoadTexts(hDlg, kTexts, static_cast<DWORD>(std::size(kTexts)), kCaptionText);
  LoadSettings();
  m_statesRead = true;
  Check(hDlg, kEmbedFonts, m_embedFonts != 0);
  Check(hDlg, kSecurity, m_security != 0);
  Check(hDlg, kCompress, m_compress != 0);
  Check(hDlg, kPrintAndSave, m_printAndSave != 0);
  Enable(hDlg, kSecuritySettings, m_security != 0);
  ShowWindow(GetDlgItem(hDlg, kSaveSettings), SW_SHOW);
  Enable(hDlg, kSaveSettings, m_printAndSave != 0);
  ApplyLanguageLayout(hDlg);
  ShowWindow(hDlg, SW_SHOW);
  return 1;
}

void PDLPdfDLG::ApplyLanguageLayout(HWND hDlg) {
  const bool vista = DialogUtil::IsVistaOrLater();
  int dx = 0;
  switch (m_language & 0xFF) {
    case 7: dx = 30; break;
    case 12: dx = vista ? 45 : 30; break;
    case 17: dx = 20; break;
    case 19: dx = vista ? 25 : 10; break;
    default: break;
  }
  if (dx != 0) DialogUtil::ResizeControl(hDlg, kPrintAndSave, dx, 0);
}

INT_PTR PDLPdfDLG::OnCommand(HWND hDlg, UINT_PTR command, LONG_PTR) {
  const bool clicked = HIWORD(command) == BN_CLICKED;
  if (LOWORD(command) == IDOK && m_security != 0 && !PasswordAsked()) {
    // A secured file that no password opens and guards is none: the passwords are asked for.
    MessageBoxById(hDlg, kPasswordsMissing, kPasswordsCaption, MB_ICONWARNING);
    SetFocus(GetDlgItem(hDlg, kSecuritySettings));
  } else if (!EndOnButton(hDlg, command) && clicked) {
    switch (LOWORD(command)) {
      case kEmbedFonts: m_embedFonts = m_embedFonts != 0 ? 0 : 1; break;
      case kCompress: m_compress = m_compress != 0 ? 0 : 1; break;
      case kSecurity:
        m_security = m_security != 0 ? 0 : 1;
        Enable(hDlg, kSecuritySettings, m_security != 0);
        g_SecurityChecked = m_security;
        break;
      case kPrintAndSave:
        m_printAndSave = m_printAndSave != 0 ? 0 : 1;
        Enable(hDlg, kSaveSettings, m_printAndSave != 0);
        g_PrintAndSaveChecked = m_printAndSave;
        break;
      case kSecuritySettings: {
        PdfSecurityDLG security;
        security.DoModal(hDlg, m_hModule, m_callerValue, m_pCollection);
        break;
      }
      case kSaveSettings: {
        PdfSaveToFileDLG save;
        if (IsWindowVisible(GetDlgItem(hDlg, kSaveSettings))) save.DoModal(hDlg, m_hModule, m_callerValue, m_pCollection);
        break;
      }
      default: break;
    }
  }
  TieSettings();
  return 1;
}

bool PDLPdfDLG::PasswordAsked() const {
  AlignedSetup copy = SetupCopy();
  return (PdfSettings::PdfSecurityFlags(copy.block) & (PdfSettings::kOpenPassword | PdfSettings::kChangePassword)) != 0;
}

void PDLPdfDLG::TieSettings() {
  EditSetup([](PRINTER_SETUP_BLOCK& s) {
    DWORD& save = PdfSettings::PdfSaveOptions(s);
    WORD& security = PdfSettings::PdfSecurityFlags(s);
    if (g_PrintAndSaveChecked != 0 && (save & 0xFF) == kOutputSaveAndPrint) {
      // A PDF that also goes to the printer keeps no owner password.
      security = static_cast<WORD>(security & ~PdfSettings::kChangePassword);
      PdfSettings::SetPdfPermissions(s, -4);
      std::memset(PdfSettings::PdfOwnerPassword(s), 0, PdfSettings::kPasswordField);
    } else if (g_SecurityChecked != 0 && (security & PdfSettings::kChangePassword) != 0) {
      save &= ~0xFFu;
    }
  });
}

INT_PTR PDLPdfDLG::SaveSettings(HWND, UINT_PTR, LONG_PTR) {
  PRINTER_SETUP_BLOCK* s = Setup();
  if (s == nullptr) return 0;
  if (m_result != 1) {
    // Cancel leaves every PDF field as it was when the dialog opened, the sub-dialogs' too: they
    // and the rules after each command write at once from this dialog's boxes, so keeping their
    // writes would keep what boxes Cancel discards caused (a Print and save never stored wiping
    // the stored owner password).
    if (m_opened) std::memcpy(reinterpret_cast<BYTE*>(s) + kFieldsStart, m_openedFields.data(), m_openedFields.size());
    return 0;
  }
  if (!m_statesRead) return 0;
  if (m_compress != 0) m_compression = 2;
  EditSetup([this](PRINTER_SETUP_BLOCK& block) {
    WORD& options = PdfSettings::PdfOptionFlags(block);
    options = SetBit(options, PdfSettings::kEmbedFonts, m_embedFonts != 0);
    options = SetBit(options, PdfSettings::kSecurity, m_security != 0);
    options = SetBit(options, PdfSettings::kCompress, m_compress != 0);
    WORD& output = PdfSettings::PdfOutputFlags(block);
    output = SetBit(output, PdfSettings::kPrintAndSave, m_printAndSave != 0);
    PdfSettings::PdfCompression(block) = m_compression;
  });
  return 0;
}

void PDLPdfDLG::OnHelp(HWND, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_HELP) {
    ShowHtmlHelpTopic(m_language, kHelpTopic);
  } else {
    ShowContextHelp(m_language, reinterpret_cast<HWND>(wParam), kContextHelp);
  }
}
