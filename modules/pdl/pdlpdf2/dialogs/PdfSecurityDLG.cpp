/*
 * Runs the dialog that sets the open and change passwords and the encryption level of the PDF.
 * OnInitDialog unpacks the setup block into m_flags, m_level and two password pairs, and the check
 * boxes flip the flags and the edits that belong to them. On OK, CheckPasswords reads the edits
 * again and stops at the first problem; SaveSettings then writes flags, level, permissions and
 * passwords back together. Passwords are held as bytes of the printer's code page and shown as
 * wide text, and the temporary copies made in between are wiped after use.
 */
#include "PdfSecurityDLG.h"

#include <cstring>
#include <string>
#include <utility>

#include "PdfHash.h"
#include "PdfObject.h"
#include "PdfPassword.h"
#include "devmode/BaseFeatures.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/gdi_text.h"
#include "platform/locale.h"
#include "platform/text.h"

namespace {

constexpr CONTROL_TEXT_ENTRY kTexts[] = {{PdfSecurityDLG::kRequireOpen, 2612},
                                         {PdfSecurityDLG::kRequireChange, 2613},
                                         {1068, 2622},
                                         {1069, 2623},
                                         {1066, 2621},
                                         {1067, 2621},
                                         {PdfSecurityDLG::kEncryptionLabel, 2617},
                                         {1056, 2626},
                                         {1051, 2627},
                                         {PdfSecurityDLG::kPasswordsHeading, 2627},
                                         {IDOK, 915},
                                         {IDCANCEL, 916}};
constexpr WORD kCaptionText = 2618;
constexpr WORD kMismatch = 994, kOwnerCaption = 2644, kUserCaption = 2645, kPasswordsCaption = 2627,
               kMissing = 2646, kEqual = 2647, kUnencodable = 2656;

// The encryption names and the level each item stores.
struct EncryptionItem {
  WORD text;
  WORD level;
};
// The order matters: FillEncryptionList maps m_level to these positions and SelectedLevel maps
// positions back to levels. A change here needs both switches changed.
constexpr EncryptionItem kItems[] = {{2654, 1}, {2655, 2}, {2652, 3}, {2653, 5}};
// Has to stay a leading part of the longer list, since both lists share the same position-to-level
// mapping.
constexpr EncryptionItem kItemsPdf14[] = {{2619, 1}, {2620, 2}};

// Control id, help context id; -1 no help; ended by a zero pair.
constexpr DWORD kNoHelp = static_cast<DWORD>(-1);
constexpr DWORD kContextHelp[] = {1062, 884, 1063, 884, 1078, 100,    1054, 885,    1069, 885, 1055,     885,
                                  1067, 885, 1064, 885, 1052, 886,    1068, 886,    1053, 886, 1066,     886,
                                  1061, 886, 1079, kNoHelp, 1080, kNoHelp, IDOK, 124, IDCANCEL, 125, 0, 0};

constexpr BYTE kOutputSaveAndPrint = 2;

void Check(HWND hDlg, int id, bool on) { CheckDlgButton(hDlg, id, on ? BST_CHECKED : BST_UNCHECKED); }
void Enable(HWND hDlg, int id, bool on) { EnableWindow(GetDlgItem(hDlg, id), on ? TRUE : FALSE); }

// Wipes the full buffer size whatever the text's length, so the pointer must be to a whole
// password buffer.
void Wipe(char* buffer) { PdfSecureWipe(buffer, PdfSecurityDLG::kBufferBytes); }

}  // namespace

// The pairs hold readable passwords for as long as the dialog object lives.
PdfSecurityDLG::~PdfSecurityDLG() {
  PdfSecureWipe(&m_user, sizeof m_user);
  PdfSecureWipe(&m_owner, sizeof m_owner);
}

WORD PdfSecurityDLG::ChooseTemplate() {
  // ApplyLanguageLayout and OnHelp read m_language later, so the template choice has to run before
  // them.
  m_language = DialogLanguage();
  return RightToLeftLanguage(m_language) ? 140 : 139;
}

void PdfSecurityDLG::LoadSettings() {
  AlignedSetup copy = SetupCopy();
  PRINTER_SETUP_BLOCK& s = copy.block;
  const WORD flags = PdfSettings::PdfSecurityFlags(s);
  // Bit n goes to m_flags[n]: entry 0 belongs to the kRequireOpen box and entry 1 to
  // kRequireChange. A value of 3 turns both on.
  for (int bit = 0; bit < 6; ++bit) m_flags[bit] = (flags >> bit) & 1;
  m_outputMode = static_cast<BYTE>(PdfSettings::PdfSaveOptions(s) & 0xFF);
  m_level = PdfSettings::PdfEncryptionLevel(s);
  const auto load = [](const CHAR* field, Password& pair) {
    std::string text;
    // A field that holds neither form reads as no password.
    if (!PdfSettings::ReadPassword(field, text)) text.clear();
    // Clearing the whole pair first leaves a terminator behind whatever length is copied, as each
    // copy stops one byte short of the buffer.
    std::memset(&pair, 0, sizeof pair);
    text.copy(pair.text, kBufferBytes - 1);
    // The confirmation gets the same text, so a dialog that nobody edits passes the comparison in
    // CheckPasswords.
    text.copy(pair.confirm, kBufferBytes - 1);
    PdfSecureWipe(text.data(), text.size());
  };
  load(PdfSettings::PdfOwnerPassword(s), m_owner);
  load(PdfSettings::PdfUserPassword(s), m_user);
  // The copied block contains the stored password fields, so it is wiped like the texts.
  PdfSecureWipe(&copy, sizeof copy);
}

void PdfSecurityDLG::DisableOwnerPassword(HWND hDlg) {
  // Clearing the flag along with the box keeps FlipPair and SaveSettings in step with what is
  // shown.
  m_flags[1] = 0;
  Check(hDlg, kRequireChange, false);
  for (int id : {kRequireChange, kOwnerConfirm, 1067, kOwnerPassword, 1069}) Enable(hDlg, id, false);
  Wipe(m_owner.text);
  Wipe(m_owner.confirm);
}

UINT PdfSecurityDLG::PasswordCodePage() const {
  CApiPrinterData* pd = PrinterData();
  const UINT codePage = pd != nullptr ? pd->GetCodePage() : 0;
  // Zero would make CutEditToBytes count one byte per character, so the system's code page stands
  // in for it.
  return codePage != 0 ? codePage : GetACP();
}

void PdfSecurityDLG::ShowPair(HWND hDlg, int edit, int confirmEdit, const Password& pair) {
  const UINT codePage = PasswordCodePage();
  for (const auto& [id, text] : {std::pair{edit, pair.text}, std::pair{confirmEdit, pair.confirm}}) {
    // Converts from bytes to wide text for display. An empty pair blanks both edits, which
    // FlipPair relies on after wiping.
    std::u16string wide = qv::U16FromCodePage(codePage, text);
    SetDlgItemTextW(hDlg, id, wide.c_str());
    PdfSecureWipe(wide.data(), wide.size() * sizeof(char16_t));
  }
}

// The password as bytes of the code page (the dialog's plain narrowing kept only the low byte
// of each character: the euro became 0xAC, and the document opened with no password typed).
void PdfSecurityDLG::ReadEdit(HWND hDlg, int edit, char* buffer) {
  WCHAR wide[kBufferBytes] = {};
  GetDlgItemTextW(hDlg, edit, wide, static_cast<int>(kBufferBytes));
  std::string bytes = qv::CodePageFromU16(PasswordCodePage(), std::u16string_view(wide));
  // Zeroing the whole buffer removes the tail of a longer earlier password and terminates the new
  // one.
  std::memset(buffer, 0, kBufferBytes);
  bytes.copy(buffer, kBufferBytes - 1);
  PdfSecureWipe(bytes.data(), bytes.size());
  PdfSecureWipe(wide, sizeof wide);
}

void PdfSecurityDLG::FitControlToText(HWND hDlg, int id, int extra) {
  RECT r{};
  if (!DialogUtil::GetControlRect(hDlg, id, &r)) return;
  HWND control = GetDlgItem(hDlg, id);
  char text[60] = {};
  const int length = GetWindowTextA(control, text, static_cast<int>(sizeof text));
  SIZE extent{};
  if (HDC dc = GetDC(hDlg); dc != nullptr) {
    GetTextExtentPoint32A(dc, text, length, &extent);
    ReleaseDC(hDlg, dc);
  }
  // The width is three quarters of the measured text plus the extra: 120 with an extra of 8 gives
  // 90 + 8 = 98. Without a device context the extent stays zero and the extra alone remains.
  DialogUtil::SetControlTextWidth(hDlg, control, r, extent.cx * 3 / 4 + extra, extra);
}

bool PdfSecurityDLG::FillEncryptionList(HWND hDlg) {
  HWND list = GetDlgItem(hDlg, kEncryption);
  SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(DialogFont()), TRUE);
  // The printer model decides which list is offered; a PDF 1.4 model gets the two-item list.
  const bool pdf14 = PdfVersionOfModel(qv::devmode::BaseFeature(m_pBaseFeatures, "PDFVersion")) == PDF_VERSION_14;
  const EncryptionItem* items = pdf14 ? kItemsPdf14 : kItems;
  const std::size_t count = pdf14 ? std::size(kItemsPdf14) : std::size(kItems);
  for (std::size_t i = 0; i < count; ++i) {
    WCHAR text[DialogUtil::kMaxWideText] = {};
    GetDialogText(items[i].text, text, DialogUtil::kMaxWideText);
    // A negative answer means that the item was not added. OnInitDialog then returns before the
    // window is shown.
    if (SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)) < 0) return false;
  }
  int item = 0;
  // Level 5 becomes position 3. In the two-item list that is not below count, so -1 is sent and
  // the selection is cleared. A level without a case takes position 0.
  switch (m_level) {
    case 2: item = 1; break;
    case 3: item = 2; break;
    case 5: item = 3; break;
    default: break;
  }
  // An AES level on a model without it selects nothing.
  SendMessageW(list, CB_SETCURSEL, static_cast<std::size_t>(item) < count ? static_cast<WPARAM>(item) : static_cast<WPARAM>(-1), 0);
  return true;
}

INT_PTR PdfSecurityDLG::OnInitDialog(HWND hDlg, UINT_PTR, LONG_PTR) {
  // SaveSettings refuses to write while this is false, which covers a start without a setup block.
  m_statesRead = false;
  if (Setup() == nullptr) return 0;
  LoadTexts(hDlg, kTexts, static_cast<DWORD>(std::size(kTexts)), kCaptionText);
  for (int id : {kOwnerPassword, kOwnerConfirm, kUserPassword, kUserConfirm})
    SendMessageW(GetDlgItem(hDlg, id), EM_LIMITTEXT, kPasswordChars, 0);
  LoadSettings();
  m_statesRead = true;
  // Has to run after LoadSettings, which would set the flag and texts again, and before the test
  // of m_flags[1] below, which would enable the edits.
  if (g_PrintAndSaveChecked != 0 && m_outputMode == kOutputSaveAndPrint) DisableOwnerPassword(hDlg);
  FitControlToText(hDlg, kPasswordsHeading, 8);
  Check(hDlg, kRequireOpen, m_flags[0] != 0);
  Check(hDlg, kRequireChange, m_flags[1] != 0);
  if (m_flags[0] != 0) {
    Enable(hDlg, kUserPassword, true);
    Enable(hDlg, kUserConfirm, true);
    if (m_user.text[0] != 0) ShowPair(hDlg, kUserPassword, kUserConfirm, m_user);
  }
  if (m_flags[1] != 0) {
    Enable(hDlg, kOwnerPassword, true);
    Enable(hDlg, kOwnerConfirm, true);
    if (m_owner.text[0] != 0) ShowPair(hDlg, kOwnerPassword, kOwnerConfirm, m_owner);
  }
  if (!FillEncryptionList(hDlg)) return 0;
  for (int id : {kOwnerPassword, kOwnerConfirm, kUserPassword, kUserConfirm})
    SendMessageW(GetDlgItem(hDlg, id), WM_SETFONT, reinterpret_cast<WPARAM>(DialogFont()), TRUE);
  SetFocus(GetDlgItem(hDlg, IDOK));
  // Positions are adjusted before ShowWindow, so the user does not see the controls move.
  ApplyLanguageLayout(hDlg);
  ShowWindow(hDlg, SW_SHOW);
  return 1;
}

void PdfSecurityDLG::ApplyLanguageLayout(HWND hDlg) {
  const bool vista = DialogUtil::IsVistaOrLater();
  // Widens the window and shifts the edits, the list and the buttons by the same amount, which
  // leaves the labels on their left more room. The controls in the second loop are stretched
  // instead of moved.
  const auto widen = [&](int b) {
    DialogUtil::GrowWindow(hDlg, b, 0);
    for (int id : {kEncryption, kOwnerPassword, kOwnerConfirm, kUserPassword, kUserConfirm, IDOK, IDCANCEL})
      DialogUtil::MoveControl(hDlg, id, b, 0);
    for (int id : {1079, kRequireChange, 1080}) DialogUtil::ResizeControl(hDlg, id, b, 0);
  };
  const auto grow = [&](std::initializer_list<int> ids, int b) {
    for (int id : ids) DialogUtil::ResizeControl(hDlg, id, b, 0);
  };
  const LANGID system = GetSystemDefaultLangID();
  // The low byte is the primary language, so regional variants share a layout. Languages without a
  // case keep the template's sizes.
  switch (m_language & 0xFF) {
    case 7: widen(vista ? 40 : 20); break;
    case 10: if (vista) widen(30); break;
    case 12:
      if (vista) {
        widen(40);
        grow({1069, 1068, 1067, 1066}, 30);
      } else {
        widen(20);
        grow({1069, 1067, 1066}, 10);
      }
      break;
    case 16: if (vista) widen(50); break;
    case 17: grow({kPasswordsHeading}, system == 1041 ? -15 : 15); break;
    case 18: case 192: case 193: if (system == 1033) grow({kPasswordsHeading}, 10); break;
    case 19:
      widen(30);
      // The calls to widen add up: from Vista on the total is 30 + 20 = 50.
      if (vista) {
        widen(20);
        grow({kPasswordsHeading}, 10);
      }
      break;
    default: break;
  }
}

void PdfSecurityDLG::FlipPair(HWND hDlg, BYTE& flag, int edit, int confirmEdit, Password& pair) {
  const bool wasSet = flag != 0;
  // The flag is toggled, not read from the box, so it must match the box from the start;
  // OnInitDialog sees to that.
  flag = wasSet ? 0 : 1;
  Enable(hDlg, edit, !wasSet);
  Enable(hDlg, confirmEdit, !wasSet);
  // Switching off wipes the pair, and the ShowPair call below then blanks the edits. Switching on
  // shows whatever the pair still holds, which can be a password loaded while the box was off.
  if (wasSet) {
    Wipe(pair.text);
    Wipe(pair.confirm);
  }
  ShowPair(hDlg, edit, confirmEdit, pair);
}

bool PdfSecurityDLG::CheckPasswords(HWND hDlg) {
  // Pressing Enter in an edit triggers OK without moving the focus, so EN_KILLFOCUS may not have
  // stored the last typing. All four edits are therefore read again.
  ReadEdit(hDlg, kUserPassword, m_user.text);
  ReadEdit(hDlg, kUserConfirm, m_user.confirm);
  ReadEdit(hDlg, kOwnerPassword, m_owner.text);
  ReadEdit(hDlg, kOwnerConfirm, m_owner.confirm);
  // Answers true when the two texts differ. It has then emptied the pair and both edits, so the
  // user types the password twice again.
  const auto mismatch = [&](Password& pair, int edit, int confirmEdit, WORD caption) {
    if (std::strcmp(pair.text, pair.confirm) == 0) return false;
    MessageBoxById(hDlg, kMismatch, caption, MB_ICONWARNING);
    Wipe(pair.text);
    Wipe(pair.confirm);
    SetDlgItemTextW(hDlg, edit, u"");
    SetDlgItemTextW(hDlg, confirmEdit, u"");
    SetFocus(GetDlgItem(hDlg, edit));
    return true;
  };
  if (mismatch(m_owner, kOwnerPassword, kOwnerConfirm, kOwnerCaption)) return false;
  if (mismatch(m_user, kUserPassword, kUserConfirm, kUserCaption)) return false;
  // A box that is on demands a password; one that is off lets an empty pair through.
  if (m_flags[1] != 0 && m_owner.text[0] == 0) {
    MessageBoxById(hDlg, kMissing, kPasswordsCaption, MB_ICONWARNING);
    SetFocus(GetDlgItem(hDlg, kOwnerPassword));
    return false;
  }
  if (m_flags[0] != 0 && m_user.text[0] == 0) {
    MessageBoxById(hDlg, kMissing, kPasswordsCaption, MB_ICONWARNING);
    SetFocus(GetDlgItem(hDlg, kUserPassword));
    return false;
  }
  // "Security" on with no password asked for would make a secured file that anyone opens and
  // changes: one password at least is asked for.
  if (g_SecurityChecked != 0 && m_flags[0] == 0 && m_flags[1] == 0) {
    MessageBoxById(hDlg, kMissing, kPasswordsCaption, MB_ICONWARNING);
    SetFocus(GetDlgItem(hDlg, kRequireOpen));
    return false;
  }
  // With equal texts, whoever can open the document would also hold the password that permits
  // changes.
  if (m_flags[0] != 0 && m_flags[1] != 0 && std::strcmp(m_user.text, m_owner.text) == 0) {
    MessageBoxById(hDlg, kEqual, kPasswordsCaption, MB_ICONWARNING);
    return false;
  }
  // A password is stored as text of the code page and hashed as the level encodes it: a
  // character either cannot hold would make a file that no reader opens with the typed text.
  const WORD level = SelectedLevel(hDlg);
  for (const auto& [on, edit] : {std::pair{m_flags[1] != 0, kOwnerPassword}, std::pair{m_flags[0] != 0, kUserPassword}}) {
    // The owner password is tested first, and a password whose box is off is skipped. The level
    // comes from the list because m_level is not updated until SaveSettings.
    if (!on || Encodable(hDlg, edit, level)) continue;
    MessageBoxById(hDlg, kUnencodable, kPasswordsCaption, MB_ICONWARNING);
    SetFocus(GetDlgItem(hDlg, edit));
    return false;
  }
  return true;
}

bool PdfSecurityDLG::Encodable(HWND hDlg, int edit, WORD level) const {
  WCHAR wide[kBufferBytes] = {};
  GetDlgItemTextW(hDlg, edit, wide, static_cast<int>(kBufferBytes));
  std::u16string text(wide);
  bool lost = false;
  const UINT codePage = PasswordCodePage();
  std::string ansi = qv::CodePageFromU16(codePage, text, &lost);
  std::string bytes;
  // Converting back and comparing catches a character that the code page turned into a different
  // one. The encoding for the chosen level is tried after that has passed.
  const bool ok = !lost && qv::U16FromCodePage(codePage, ansi) == text && EncodePdfPassword(level, text, bytes);
  // The result is kept in ok so that all four copies are wiped on success and failure alike.
  PdfSecureWipe(wide, sizeof wide);
  PdfSecureWipe(text.data(), text.size() * sizeof(char16_t));
  PdfSecureWipe(ansi.data(), ansi.size());
  PdfSecureWipe(bytes.data(), bytes.size());
  return ok;
}

WORD PdfSecurityDLG::SelectedLevel(HWND hDlg) {
  // Reverses the position mapping of FillEncryptionList; position 0 is handled by the default
  // case.
  switch (SendMessageW(GetDlgItem(hDlg, kEncryption), CB_GETCURSEL, 0, 0)) {
    case 1: return PdfSettings::kLevelRc4_128;
    case 2: return PdfSettings::kLevelAes128;
    case 3: return PdfSettings::kLevelAes256;
    default: return PdfSettings::kLevelRc4_40;
  }
}

INT_PTR PdfSecurityDLG::OnCommand(HWND hDlg, UINT_PTR command, LONG_PTR) {
  const WORD id = LOWORD(command), code = HIWORD(command);
  switch (id) {
    case kRequireOpen: if (code == BN_CLICKED) FlipPair(hDlg, m_flags[0], kUserPassword, kUserConfirm, m_user); break;
    case kRequireChange: if (code == BN_CLICKED) FlipPair(hDlg, m_flags[1], kOwnerPassword, kOwnerConfirm, m_owner); break;
    case kUserPassword:
    case kUserConfirm:
    case kOwnerPassword:
    case kOwnerConfirm: {
      // Picks the buffer that belongs to the edit which sent the notice, so the four edits share
      // one handler.
      char* buffer = id == kUserPassword ? m_user.text : id == kUserConfirm ? m_user.confirm
                     : id == kOwnerPassword ? m_owner.text : m_owner.confirm;
      if (code == EN_KILLFOCUS) ReadEdit(hDlg, id, buffer);
      // The stored password holds 16 bytes: in a double-byte code page fewer characters fit.
      if (code == EN_CHANGE && !CuttingEdit()) CutEditToBytes(hDlg, id, PdfSettings::kPasswordMax, PasswordCodePage());
      break;
    }
    // A failed check leaves the dialog open with its message already shown.
    case IDOK: if (CheckPasswords(hDlg)) EndOnButton(hDlg, command); break;
    case IDCANCEL: EndOnButton(hDlg, command); break;
    default: break;
  }
  return 1;
}

INT_PTR PdfSecurityDLG::SaveSettings(HWND hDlg, UINT_PTR, LONG_PTR) {
  // Nothing is written unless the dialog ended with result 1, its settings were loaded and a block
  // exists.
  if (m_result != 1 || !m_statesRead || Setup() == nullptr) return 0;
  m_level = SelectedLevel(hDlg);
  EditSetup([this](PRINTER_SETUP_BLOCK& s) {
    // Replaces the low six bits and keeps those above. With 0x45 stored and just the first two
    // flags on, 0x45 becomes 0x40 and then 0x43.
    WORD flags = static_cast<WORD>(PdfSettings::PdfSecurityFlags(s) & ~0x3Fu);
    for (int bit = 0; bit < 6; ++bit) flags = static_cast<WORD>(flags | ((m_flags[bit] & 1u) << bit));
    PdfSettings::PdfSecurityFlags(s) = flags;
    PdfSettings::PdfEncryptionLevel(s) = m_level;
    // The permissions follow the change password: without one, all are granted.
    PdfSettings::SetPdfPermissions(s, m_flags[1] != 0 ? PDF_PERMISSIONS_OWNER : PDF_PERMISSIONS_ALL);
    // Stores the texts that CheckPasswords read from the edits. An empty text is passed on as
    // well, so a removed password does not stay in the block.
    PdfSettings::StorePassword(PdfSettings::PdfOwnerPassword(s), m_owner.text);
    PdfSettings::StorePassword(PdfSettings::PdfUserPassword(s), m_user.text);
  });
  return 0;
}

void PdfSecurityDLG::OnHelp(HWND, UINT msg, WPARAM wParam, LPARAM) {
  // WM_HELP opens the dialog's topic. Other messages are taken to carry a control's window handle
  // in wParam, as WM_CONTEXTMENU does, and the table gives its help id.
  if (msg == WM_HELP) {
    ShowHtmlHelpTopic(m_language, kHelpTopic);
  } else {
    ShowContextHelp(m_language, reinterpret_cast<HWND>(wParam), kContextHelp);
  }
}
