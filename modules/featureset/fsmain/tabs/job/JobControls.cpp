// The Job page's controls: the storage switch and its kinds by the rules of the configuration,
// the access code and print-box id, the job name, the job options, the commands of the page and
// the dialogs its buttons open.
#include <cstring>
#include <vector>

#include "CBarcodeDlg.h"
#include "CControlSetJob2.h"
#include "CPanelDlg.h"
#include "CUserBoxSelectDlg.h"
#include "CVMBSelectDlg.h"
#include "JobListValues.h"
#include "TabSections.h"
#include "lists/ListValues.h"
#include "lists/VmbList.h"
#include "platform/controls.h"
#include "platform/registry.h"
#include "platform/text.h"

using qv::tabs::Bit;
namespace id = qv::job::id;
namespace job = qv::job;

namespace {

// Used to disable all the kinds together and to clear every check mark before the current kind is
// marked.
constexpr int kAllKindRadios[] = {id::kTemporary, id::kPermanent, id::kVirtualMailbox, id::kCustomBox, id::kPrintBox,
                                  id::kFormGallery, id::kQuickCopy, id::kProofHold, id::kPrivatePrint, id::kStoredJob};
constexpr size_t kVmbRecord = sizeof(qv::lists::VMB_RECORD);
// The mailbox list is handled as plain bytes, so the marker of record i is found at i * kVmbRecord
// + kVmbMarker.
constexpr size_t kVmbMarker = offsetof(qv::lists::VMB_RECORD, Marker);

}  // namespace

// Hiding also disables, because a hidden control that is still enabled can be reached by its
// keyboard mnemonic. Showing does not enable: whether the control can be used is left to the
// caller's rules.
void CControlSetJob2::Show(int controlId, bool on) {
  if (on) {
    ShowControl(m_hPage, controlId);
  } else {
    HideControl(m_hPage, controlId);
    Enable(controlId, false);
  }
}

// The name is cut and stored in one code page, the page's: cut in another, a double-byte
// character could still be split in the bytes the section keeps.
UINT CControlSetJob2::NameCodePage() const { return CodePage() != 0 ? CodePage() : GetACP(); }

void CControlSetJob2::SetLabel(int controlId, WORD textId) {
  WCHAR text[401] = {};
  if (m_pData != nullptr) m_pData->GetString(textId, text, 400, nullptr, false, 0);
  SetDlgItemTextW(m_hPage, controlId, text);
}

// The configuration is read anew at each call, from the job among other things, so a caller that
// has just changed the job gets answers that include the change.
job::JobConfig CControlSetJob2::Config() const { return job::ReadJobConfig(m_pBase, m_pSetup, m_pMain, m_pDevMode); }

// ---- loading from the section ----

void CControlSetJob2::LoadStorageSwitch() {
  if (m_pMain == nullptr) return;
  // The switch lives in one of two places: bit 20 of jobStorage on a configuration with retention,
  // bit 30 of jobOptions on one without.
  m_bStorageOn = Config().retention ? Bit(m_pMain->jobStorage, 20) : Bit(m_pMain->jobOptions, 30);
}

// Writes the switch to the word that LoadStorageSwitch will read and clears it in the other, so a
// job never says on in the place the configuration does not use. m_pMain must be set.
void CControlSetJob2::StoreStorageSwitch() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  if (Config().retention) {
    m->jobStorage = m_bStorageOn ? (m->jobStorage | job::kStorageOnBit) : (m->jobStorage & ~job::kStorageOnBit);
    m->jobOptions &= ~job::kBoxStorageOnBit;
  } else {
    m->jobStorage &= ~job::kStorageOnBit;
    m->jobOptions = m_bStorageOn ? (m->jobOptions | job::kBoxStorageOnBit) : (m->jobOptions & ~job::kBoxStorageOnBit);
  }
}

void CControlSetJob2::LoadFromSection() {
  const MAIN_PRIVATE_DATA* m = m_pMain;
  if (m == nullptr) return;
  const DWORD kind = m->jobStorage & job::kKindMask;
  // A kind the rules do not know is shown as temporary storage. The job's own bits are not changed
  // here.
  m_wMode = job::IsKnownKind(kind) ? static_cast<WORD>(kind) : WORD(job::kTemporary);
  m_bCodeEnabled = Bit(m->jobStorage, 21);
  const std::string defaultCode = DefaultAccessCodeSetting();
  // The one accessCode field serves three kinds, so what it holds depends on the mode: an encoded
  // code for private print and stored jobs, plain characters for a print box. Only the member of
  // the current kind is read from it, and the remaining kinds set all three to their defaults.
  const auto* bytes = reinterpret_cast<const BYTE*>(m->accessCode);
  if (m_wMode == job::kPrivatePrint) {
    m_codeB = job::DecodeAccessCode(bytes);
  } else if (m_wMode == job::kStoredJob) {
    m_codeA = job::DecodeAccessCode(bytes);
  } else if (m_wMode == job::kPrintBox) {
    // The id may fill its three characters without a closing zero, so the length is limited to 3.
    m_boxId = std::string(m->accessCode, strnlen(m->accessCode, 3));
  } else {
    m_codeA = m_codeB = defaultCode;
    m_boxId = "001";
  }
  m_bCustomName = Bit(m->jobNameFlags, 0);
  WCHAR wide[261] = {};
  char narrow[81] = {};
  // The section's name may fill its field to the last byte. Copying it into a larger zeroed buffer
  // makes sure that it ends before it is converted.
  std::memcpy(narrow, m->customJobName, sizeof m->customJobName);
  ToWide(wide, 261, narrow, true);
  m_name = wide;
  m_bNoAppName = Bit(m->jobNameAppFlags, 0);
  m_bTandem = Bit(m->dword268, 0);
  // Bit 1 is the mask 2 that the spool-and-print command sets and clears in OnCommand.
  m_bSpoolPrint = Bit(m->word848, 1);
}

// A count that cannot be read is taken as 0 mailboxes. The two flags worked out here decide which
// radios and buttons can be used and which kind CheckModeRadio accepts, so this has to run before
// those.
void CControlSetJob2::ComputeLists() {
  DWORD count = 0;
  qv::job::PageListValues store(m_pData);
  if (!qv::lists::ReadCountValue(store, qv::lists::kVmbCountValue, &count)) count = 0;
  m_nVmbCount = count;
  const job::JobConfig c = Config();
  m_bNoVmbList = job::NoVmbList(c, m_bRamDiskPath, count);
  m_bNoUserBox = job::NoUserBox(c, m_bRamDiskPath);
}

// ---- the storage group ----

void CControlSetJob2::EnableStorageModes() {
  const job::JobConfig c = Config();
  ComputeLists();
  for (auto [control, on] : job::StorageKindRadios(c, m_bRamDiskPath, m_bNoVmbList, m_bNoUserBox)) Enable(control, on);
  // This comes after the loop because Show also disables: in the other order the loop could enable
  // a radio that is hidden.
  if (job::HidesPrintBoxRadios(c)) {
    Show(id::kPrintBox, false);
    Show(id::kFormGallery, false);
  }
  if (!c.Model35Disk() && c.hardDisk) CheckDlgButton(m_hPage, id::kStorage, BST_CHECKED);
  if (m_bStorageOn && IsWindowEnabled(GetDlgItem(m_hPage, id::kStorage))) CheckDlgButton(m_hPage, id::kStorage, BST_CHECKED);
  UpdateButtons();
  EnableCodeField();
}

// Greys the kinds and everything that belongs to them but leaves m_wMode alone, so switching
// storage on again returns to the kind chosen before.
void CControlSetJob2::DisableStorageModes() {
  const bool hide = job::HidesPrintBoxRadios(Config());
  for (int control : kAllKindRadios) Enable(control, false);
  if (hide) {
    Show(id::kPrintBox, false);
    Show(id::kFormGallery, false);
  }
  for (int control : {id::kSettings, id::kCode, id::kCodeLabel, id::kCodeCheck, id::kOptions, id::kSelection}) {
    Enable(control, false);
  }
}

// Switches storage off in the page's state and in jobStorage as well as greying the controls, so a
// configuration that does not allow storage also takes it out of the job.
void CControlSetJob2::GreyStorageGroup() {
  m_bStorageOn = false;
  if (m_pMain != nullptr) m_pMain->jobStorage &= ~job::kStorageOnBit;
  Enable(id::kStorageFrame, false);
  Enable(id::kStorage, false);
  CheckDlgButton(m_hPage, id::kStorage, BST_UNCHECKED);
  DisableStorageModes();
  m_bStorageGreyed = true;
  RECT r{};
  // The picture is painted by the page and is not a control that redraws itself when disabled, so
  // its area has to be invalidated.
  if (DialogUtil::GetControlRect(m_hPage, id::kStoragePicture, &r)) InvalidateRect(m_hPage, &r, FALSE);
}

void CControlSetJob2::StorageGroupByRule() {
  if (!job::StorageGroupEnabled(Config())) {
    GreyStorageGroup();
    return;
  }
  m_bStorageGreyed = false;
  Enable(id::kStorageFrame, true);
  // A locked job keeps the storage switch grey, while the kinds below still follow the switch's
  // present state.
  Enable(id::kStorage, !Config().jobLocked);
  if (m_bStorageOn) EnableStorageModes(); else DisableStorageModes();
}

// Two abilities decide which kinds exist. jobSupport brings temporary, permanent and mailbox
// storage; retention brings quick copy, proof and hold, private print and stored jobs. The custom
// box stays visible only with both retention and userBox.
void CControlSetJob2::HideMissingKinds() {
  const job::JobConfig c = Config();
  if (!c.jobSupport) {
    for (int control : {id::kTemporary, id::kPermanent, id::kVirtualMailbox, id::kSelection, id::kOptions}) {
      Show(control, false);
    }
    if (!c.userBox) {
      Show(id::kCustomBox, false);
      Show(id::kSettings, false);
    }
  }
  if (!c.retention) {
    for (int control : {id::kQuickCopy, id::kProofHold, id::kPrivatePrint, id::kStoredJob, id::kCodeLabel,
                        id::kCodeCheck, id::kCode}) {
      Show(control, false);
    }
    HideControl(m_hPage, id::kCustomBox);
  } else if (!c.userBox) {
    HideControl(m_hPage, id::kCustomBox);
  }
}

void CControlSetJob2::CheckModeRadio() {
  const WORD shown = job::NormaliseKind(Config(), m_wMode, m_bNoVmbList, m_bNoUserBox);
  // If the configuration does not offer the kind, the replacement also goes into the job, so the
  // job and the marked radio agree. The two list flags must be up to date, which means that
  // ComputeLists has run.
  if (shown != m_wMode) ChooseKind(shown);
  for (int control : kAllKindRadios) CheckDlgButton(m_hPage, control, BST_UNCHECKED);
  CheckDlgButton(m_hPage, job::RadioOfKind(m_wMode), BST_CHECKED);
}

// Changes the page's mode and the kind bits of the job together and keeps the other bits of
// jobStorage. The kind is put in unmasked, so it must lie within kKindMask.
void CControlSetJob2::ChooseKind(WORD kind) {
  m_wMode = kind;
  if (m_pMain != nullptr) m_pMain->jobStorage = (m_pMain->jobStorage & ~job::kKindMask) | kind;
}

// Decides only whether the three buttons can be used, apart from hiding the barcode button where
// the configuration has none. Which of them fits the current kind is settled in
// UpdateModeControls.
void CControlSetJob2::UpdateButtons() {
  const job::JobConfig c = Config();
  if (c.hideBarcode) {
    Show(id::kOptions, false);
  } else {
    Enable(id::kOptions, m_bStorageOn);
  }
  Enable(id::kSelection, m_bStorageOn && !m_bNoVmbList);
  Enable(id::kSettings, m_bStorageOn && !m_bNoUserBox);
}

void CControlSetJob2::UpdateModeControls() {
  const WORD k = m_wMode;
  const job::JobConfig c = Config();
  // A security lock rules out the custom box. The job is moved to proof and hold before anything
  // is shown, so that the code field and the buttons below are set for the new kind.
  if (c.securityLocked && c.retention && k == job::kCustomBox) {
    ChooseKind(job::kProofHold);
    Enable(id::kCustomBox, false);
  }
  ShowCodeField();
  // m_wMode is read again here and k is not used, because the lock above may have changed the
  // kind.
  const bool box = m_wMode == job::kTemporary || m_wMode == job::kPermanent;
  if (!c.hideBarcode) {
    if (box) ShowControl(m_hPage, id::kOptions); else HideControl(m_hPage, id::kOptions);
  }
  if (m_wMode == job::kVirtualMailbox) ShowControl(m_hPage, id::kSelection); else HideControl(m_hPage, id::kSelection);
  if (m_wMode == job::kCustomBox) ShowControl(m_hPage, id::kSettings); else HideControl(m_hPage, id::kSettings);
  UpdateButtons();
  EnableCodeField();
}

// ---- access code and print-box id ----

void CControlSetJob2::ShowCodeField() {
  HWND edit = GetDlgItem(m_hPage, id::kCode);
  switch (m_wMode) {
    case job::kPrivatePrint:
      SetLabel(id::kCodeLabel, 468);
      ShowControl(m_hPage, id::kCodeLabel);
      ShowControl(m_hPage, id::kCode);
      HideControl(m_hPage, id::kCodeCheck);
      break;
    case job::kStoredJob:
      ShowControl(m_hPage, id::kCodeCheck);
      CheckDlgButton(m_hPage, id::kCodeCheck, m_bCodeEnabled ? BST_CHECKED : BST_UNCHECKED);
      ShowControl(m_hPage, id::kCode);
      HideControl(m_hPage, id::kCodeLabel);
      break;
    case job::kPrintBox:
      SetLabel(id::kCodeLabel, 948);
      ShowControl(m_hPage, id::kCodeLabel);
      ShowControl(m_hPage, id::kCode);
      HideControl(m_hPage, id::kCodeCheck);
      SendMessageW(edit, EM_SETPASSWORDCHAR, 0, 0);
      SendMessageW(edit, EM_LIMITTEXT, 3, 0);
      break;
    default:
      for (int control : {id::kCodeLabel, id::kCode, id::kCodeCheck}) Show(control, false);
      return;
  }
  if (m_wMode != job::kPrintBox) {
    SendMessageW(edit, EM_SETPASSWORDCHAR, m_passwordChar, 0);
    SendMessageW(edit, EM_LIMITTEXT, 4, 0);
  }
  const std::string& text = m_wMode == job::kPrivatePrint ? m_codeB : m_wMode == job::kStoredJob ? m_codeA : m_boxId;
  WCHAR wide[8] = {};
  // At most 7 of the 8 places are filled, so the text always ends in a zero. Going through BYTE
  // keeps a character above 127 from turning into a negative value.
  for (size_t i = 0; i < text.size() && i < 7; ++i) wide[i] = static_cast<WCHAR>(static_cast<BYTE>(text[i]));
  const bool loading = m_bLoading;
  // SetWindowTextW sends EN_CHANGE, and OnCommand ignores commands while m_bLoading is set.
  // Without it, filling the field would count as typing and mark the job as changed. The earlier
  // value is put back, so this also works during a larger load.
  m_bLoading = true;
  SetWindowTextW(edit, wide);
  m_bLoading = loading;
}

// Runs after ShowCodeField, which settles what is visible. For a stored job the field follows its
// check box; the kinds without a code need nothing, since ShowCodeField has already disabled their
// controls.
void CControlSetJob2::EnableCodeField() {
  if (!m_bStorageOn) {
    for (int control : {id::kCodeLabel, id::kCode, id::kCodeCheck}) Enable(control, false);
    return;
  }
  switch (m_wMode) {
    case job::kPrintBox:
    case job::kPrivatePrint:
      Enable(id::kCodeLabel, true);
      Enable(id::kCode, true);
      break;
    case job::kStoredJob:
      Enable(id::kCodeCheck, true);
      Enable(id::kCode, m_bCodeEnabled);
      break;
    default: break;
  }
}

// Reads the code or id again for the current kind and puts the default into members that are not
// in use, so a value from one kind does not turn up under another. The two reset arguments matter
// only in the m_bModel35Disk branch. m_pMain must be set.
void CControlSetJob2::LoadCodeField(bool resetBox, bool resetCode) {
  const std::string defaultCode = DefaultAccessCodeSetting();
  const auto* stored = reinterpret_cast<const BYTE*>(m_pMain->accessCode);
  // True for one to four digits with a value above zero: "001" passes, "000" and "12a" do not. The
  // earlier tests protect std::stoi, which throws on text without a number and on one too large
  // for an int.
  auto positive = [](const std::string& digits) {
    return !digits.empty() && digits.size() <= 4 && digits.find_first_not_of("0123456789") == std::string::npos &&
           std::stoi(digits) > 0;
  };
  if (m_bModel35Disk) {
    if (m_wMode == job::kPrintBox) {
      const std::string text(m_pMain->accessCode, strnlen(m_pMain->accessCode, 3));
      m_boxId = resetBox || !positive(text) ? "001" : text;
      m_codeA = m_codeB = defaultCode;
    } else if (m_wMode == job::kPrivatePrint) {
      m_codeB = resetCode ? defaultCode : job::DecodeAccessCode(stored);
    } else if (m_wMode == job::kStoredJob) {
      m_codeA = resetCode ? defaultCode : job::DecodeAccessCode(stored);
    } else {
      m_codeA = m_codeB = defaultCode;
      m_boxId = "001";
    }
  } else if (m_bRamDiskPath) {
    // On this path only the private-print code is read from the job; the stored-job code and the
    // box id keep their values.
    if (m_wMode == job::kPrivatePrint) m_codeB = job::DecodeAccessCode(stored); else m_codeB = defaultCode;
  } else if (m_wMode == job::kPrivatePrint || m_wMode == job::kStoredJob) {
    const std::string digits = job::DecodeAccessCode(stored);
    std::string& mine = m_wMode == job::kPrivatePrint ? m_codeB : m_codeA;
    std::string& other = m_wMode == job::kPrivatePrint ? m_codeA : m_codeB;
    // A stored code that is not a positive number is replaced by the default: "0000" would not be
    // shown.
    mine = positive(digits) ? digits : defaultCode;
    other = defaultCode;
  } else {
    m_codeA = m_codeB = defaultCode;
  }
  ShowCodeField();
}

std::string CControlSetJob2::CodeText() const {
  WCHAR wide[16] = {};
  GetDlgItemTextW(m_hPage, id::kCode, wide, 16);
  std::string text;
  // Each character becomes exactly one byte, with a question mark for anything outside ASCII, so
  // cutting the text to 3 or 4 bytes later never splits a character.
  for (size_t i = 0; wide[i] != 0; ++i) text.push_back(wide[i] < 0x80 ? static_cast<char>(wide[i]) : '?');
  return text;
}

void CControlSetJob2::StoreCode() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  if (m_wMode == job::kPrivatePrint || m_wMode == job::kStoredJob) {
    const std::string& code = m_wMode == job::kPrivatePrint ? m_codeB : m_codeA;
    // The whole field is cleared first, so a shorter value leaves nothing of the one before it.
    // Kinds without a code do not touch the field.
    std::memset(m->accessCode, 0, sizeof m->accessCode);
    job::EncodeAccessCode(code, reinterpret_cast<BYTE*>(m->accessCode));
  } else if (m_wMode == job::kPrintBox) {
    std::memset(m->accessCode, 0, sizeof m->accessCode);
    std::memcpy(m->accessCode, m_boxId.data(), std::min<size_t>(m_boxId.size(), 3));
  }
}

// Typing changes only the member of the current kind; the job gets the value when the field loses
// the focus. A box id is padded at that moment and shown again, so the field and the job hold the
// same text.
void CControlSetJob2::OnCodeChange(int notification) {
  if (notification == EN_CHANGE) {
    const std::string text = CodeText();
    if (m_wMode == job::kPrivatePrint) m_codeB = text.substr(0, 4);
    else if (m_wMode == job::kStoredJob) m_codeA = text.substr(0, 4);
    else if (m_wMode == job::kPrintBox) m_boxId = text.substr(0, 3);
  } else if (notification == EN_KILLFOCUS) {
    if (m_wMode == job::kPrintBox) {
      m_boxId = job::PadBoxId(m_boxId);
      ShowCodeField();
    }
    StoreCode();
  }
}

// ---- the job name ----

void CControlSetJob2::FillOverwriteCombo() {
  HWND combo = GetDlgItem(m_hPage, id::kOverwrite);
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  for (WORD text : {WORD{6703}, WORD{6704}}) {
    WCHAR label[401] = {};
    if (m_pData != nullptr) m_pData->GetString(text, label, 400, nullptr, false, 0);
    const LRESULT item = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label));
    // The text id is kept as item data, and OnCommand uses it to tell the entries apart.
    if (item >= 0) SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(item), text);
  }
  // This selects by index and relies on the order of adding: a non-zero jobNameOverwrite is entry
  // 0, text 6703, and zero is entry 1, text 6704.
  SendMessageW(combo, CB_SETCURSEL, m_pMain != nullptr && m_pMain->jobNameOverwrite != 0 ? 0 : 1, 0);
}

void CControlSetJob2::ShowJobName() {
  HWND edit = GetDlgItem(m_hPage, id::kName);
  SendMessageW(edit, EM_LIMITTEXT, 79, 0);
  const bool loading = m_bLoading;
  m_bLoading = true;
  SetWindowTextW(edit, m_name.c_str());
  m_bLoading = loading;
  const bool locked = Config().jobLocked;
  CheckDlgButton(m_hPage, id::kCustomName, m_bCustomName ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(m_hPage, id::kAppName, m_bCustomName ? BST_UNCHECKED : BST_CHECKED);
  if (m_bCustomName) {
    Enable(id::kName, m_bStorageOn && !locked);
    // The box is shown unchecked while a custom name is in use, but m_bNoAppName keeps its value,
    // so returning to the application's name brings the check mark back.
    CheckDlgButton(m_hPage, id::kNoAppName, BST_UNCHECKED);
    Enable(id::kNoAppName, false);
  } else {
    Enable(id::kName, false);
    CheckDlgButton(m_hPage, id::kNoAppName, m_bNoAppName ? BST_CHECKED : BST_UNCHECKED);
    Enable(id::kNoAppName, m_bStorageOn && !locked);
  }
  if (m_pMain != nullptr) SendDlgItemMessageW(m_hPage, id::kOverwrite, CB_SETCURSEL, m_pMain->jobNameOverwrite != 0 ? 0 : 1, 0);
}

void CControlSetJob2::EnableJobNameGroup() {
  // With this setting a custom name is not offered: the page falls back to the application's name
  // and the whole group is greyed.
  if (Config().customUi == 7) {
    m_bCustomName = false;
    DisableJobNameGroup();
    return;
  }
  for (int control : {id::kNameGroup, id::kNameFrame, id::kAppName, id::kCustomName, id::kOverwriteLabel, id::kOverwrite}) {
    Enable(control, true);
  }
  if (m_bCustomName) {
    Enable(id::kName, true);
  } else {
    CheckDlgButton(m_hPage, id::kNoAppName, m_bNoAppName ? BST_CHECKED : BST_UNCHECKED);
    Enable(id::kNoAppName, true);
  }
}

void CControlSetJob2::DisableJobNameGroup() {
  for (int control : {id::kNameGroup, id::kNameFrame, id::kAppName, id::kCustomName, id::kName, id::kNoAppName,
                      id::kOverwriteLabel, id::kOverwrite}) {
    Enable(control, false);
  }
  CheckDlgButton(m_hPage, id::kNoAppName, BST_UNCHECKED);
}

void CControlSetJob2::JobNameGroupByRule() {
  if (job::JobNameGroupEnabled(Config(), m_bStorageOn)) EnableJobNameGroup(); else DisableJobNameGroup();
}

void CControlSetJob2::OnNameEdit(int notification) {
  HWND edit = GetDlgItem(m_hPage, id::kName);
  if (notification == EN_CHANGE) {
    WCHAR text[261] = {};
    GetWindowTextW(edit, text, 261);
    size_t removed = 0;
    const std::u16string clean = job::StripQuotes(text, &removed);
    const UINT cp = NameCodePage();
    // The name is cut in the section's code page and converted back, so m_name holds just what can
    // be stored. A double-byte character takes two bytes, so the cut can come after fewer
    // characters than the edit field accepts.
    const std::string cut = job::CutJobName(clean, cp);
    WCHAR wide[261] = {};
    ToWide(wide, 261, cut.c_str(), true);
    m_name = wide;
    // The field is rewritten only when a quote was taken out, because setting the text moves the
    // caret to the start. A quote typed as the sixth character leaves the caret at 6, and it is
    // put back at 5.
    if (removed != 0) {
      DWORD start = 0;
      SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
      const bool loading = m_bLoading;
      m_bLoading = true;
      SetWindowTextW(edit, m_name.c_str());
      m_bLoading = loading;
      const DWORD caret = start > 0 ? start - 1 : 0;
      SendMessageW(edit, EM_SETSEL, caret, caret);
    }
  } else if (notification == EN_KILLFOCUS) {
    const std::string cut = job::CutJobName(m_name, NameCodePage());
    std::memset(m_pMain->customJobName, 0, sizeof m_pMain->customJobName);
    // The copy has no limit of its own. It relies on CutJobName returning no more bytes than
    // customJobName holds.
    std::memcpy(m_pMain->customJobName, cut.data(), cut.size());
  } else if (notification == EN_SETFOCUS) {
    MarkProfileChanged();
  }
}

// ---- job options ----

void CControlSetJob2::UpdateJobOptions() {
  const job::JobOptionsState s = job::JobOptions(Config());
  if (!s.groupShown) {
    for (int control : {id::kOptionsGroup, id::kOptionsFrame, id::kTandem, id::kSpoolPrint}) Show(control, false);
    return;
  }
  // The tandem switch is read from the job at each update, while spool and print shows the member
  // set by LoadFromSection and by the command.
  if (m_pMain != nullptr) m_bTandem = Bit(m_pMain->dword268, 0);
  if (s.tandemShown) {
    ShowControl(m_hPage, id::kTandem);
    CheckDlgButton(m_hPage, id::kTandem, m_bTandem ? BST_CHECKED : BST_UNCHECKED);
    Enable(id::kTandem, s.tandemEnabled);
  } else {
    Show(id::kTandem, false);
  }
  if (s.spoolShown) {
    ShowControl(m_hPage, id::kSpoolPrint);
    CheckDlgButton(m_hPage, id::kSpoolPrint, m_bSpoolPrint ? BST_CHECKED : BST_UNCHECKED);
    Enable(id::kSpoolPrint, s.spoolEnabled);
    // The move is relative, so it may happen only once, while the page is being set up; repeated
    // at each update it would push the box further right. With tandem at 20 and the name field at
    // 120 it moves by 100.
    if (s.tandemShown && !m_bCreated) {
      RECT tandem{}, name{};
      DialogUtil::GetControlRect(m_hPage, id::kTandem, &tandem);
      DialogUtil::GetControlRect(m_hPage, id::kName, &name);
      DialogUtil::MoveControl(m_hPage, id::kSpoolPrint, name.left - tandem.left, 0);
    }
  } else {
    Show(id::kSpoolPrint, false);
  }
  ShowControl(m_hPage, id::kOptionsGroup);
  Enable(id::kOptionsGroup, s.groupEnabled);
  Enable(id::kOptionsFrame, s.groupEnabled);
}

void CControlSetJob2::DisableAll() {
  for (int control : {1476, 2004, 1450, 1451, 1452, 1021, 1022, 1023, 1024, 1737, 1739, 3100, 1736, 1294, 3011, 1747,
                      4100, 2009, 1460, 1461, 1462, 1065, 1066, 1128, 4106, 4105, 1598, 1941}) {
    Enable(control, false);
  }
  // Only the document sheet keeps the Reset button in view, greyed; elsewhere it is hidden.
  if (m_bDocumentSheet) Enable(id::kReset, false); else Show(id::kReset, false);
  m_bStorageGreyed = true;
}

bool CControlSetJob2::NeedsPrinterStorage() {
  return job::NeedsPrinterStorage(Config(), m_pBase, m_pMain, m_pSetup, m_bStorageOn, m_wMode);
}

// ---- the mailbox list's marked entry ----

void CControlSetJob2::EnsureVmbSelected() {
  qv::job::PageListValues store(m_pData);
  DWORD count = 0;
  if (!qv::lists::ReadCountValue(store, qv::lists::kVmbCountValue, &count) || count == 0 ||
      count > qv::lists::kMaxMailboxes) {
    return;
  }
  m_nVmbCount = count;
  const size_t want = count * kVmbRecord;
  std::vector<BYTE> records, second;
  if (!store.Get(qv::lists::kVmbDataValue, records) || records.empty()) return;
  // The list may be split over two values. The second is read only if the first does not have the
  // full size, so a leftover second half next to a complete list does no harm.
  if (records.size() != want && store.Get(qv::lists::kVmbHalfValue, second)) {
    records.insert(records.end(), second.begin(), second.end());
  }
  // Never more than the count's records; a list that does not hold them all is left alone.
  if (records.size() < want) return;
  records.resize(want);
  for (size_t i = 0; i < count; ++i) {
    if (records[i * kVmbRecord + kVmbMarker] == 1) return;
  }
  records[kVmbMarker] = 1;
  // The list is first written as one value. If that fails it is split by whole records: with 5
  // mailboxes the first value gets 2 and the second the remaining 3, which the reading above joins
  // again.
  if (store.Set(qv::lists::kVmbDataValue, REG_BINARY, records.data(), static_cast<DWORD>(want))) return;
  const size_t half = (count / 2) * kVmbRecord;
  store.Set(qv::lists::kVmbDataValue, REG_BINARY, records.data(), static_cast<DWORD>(half));
  store.Set(qv::lists::kVmbHalfValue, REG_BINARY, records.data() + half, static_cast<DWORD>(want - half));
}

// ---- the dialogs ----

void CControlSetJob2::RunBarcodeDialog() {
  if (m_wMode != job::kTemporary && m_wMode != job::kPermanent) return;
  CBarcodeDlg dialog;
  dialog.DoModal(m_hPage, m_pMain, m_pCollection, m_pPanelDlg);
  // The dialog writes its result into the section itself, so its answer is not needed here. The
  // job may now differ from the defaults, or match them again, which decides the Reset button.
  UpdateResetButton();
}

// OnCommand has already checked that the mailbox kind is chosen, so no test is made here. A
// function set in runVmbSelection takes the place of the real dialog.
void CControlSetJob2::RunVmbSelection() {
  if (runVmbSelection) {
    runVmbSelection(*this);
  } else {
    CVMBSelectDlg dialog;
    dialog.DoModal(m_hPage, m_pMain, m_pCollection, m_pPanelDlg);
  }
  UpdateResetButton();
}

void CControlSetJob2::RunUserBoxSettings() {
  if (m_wMode != job::kCustomBox) return;
  CUserBoxSelectDlg dialog;
  dialog.DoModal(m_hPage, m_pMain, m_pCollection);
  UpdateResetButton();
}

// ---- commands ----

void CControlSetJob2::OnStorageSwitch() {
  m_bStorageOn = !m_bStorageOn;
  // The job is written first because the rules behind the calls below read it through Config().
  StoreStorageSwitch();
  if (m_bStorageOn) {
    EnableStorageModes();
    UpdateModeControls();
  } else {
    DisableStorageModes();
    UpdateModeControls();
    m_pMain->flags &= ~job::kVmbPromptBit;
  }
  ShowJobName();
  // ShowJobName enables by the switch and the lock alone. The rule for the whole group runs after
  // it so that it has the last word.
  JobNameGroupByRule();
  if (m_pPanelDlg != nullptr) {
    if (!m_pData->IsUniversalDriver()) m_pPanelDlg->UpdateOverlayIcon();
    m_pPanelDlg->ShowPrinterView();
  }
}

void CControlSetJob2::OnCommand(int control, int notification, HWND) {
  // Notifications also arrive while the controls are being created and filled; those must not
  // reach the job.
  if (!m_bCreated || m_bLoading || m_pMain == nullptr) return;
  // There are three ways out. A return skips everything that follows, changed set to false still
  // runs AfterCommand, and the normal end also marks the page and the profile as changed.
  bool changed = true;
  auto kindButtons = [&](WORD kind) {
    ChooseKind(kind);
    UpdateModeControls();
  };
  switch (control) {
    case id::kStorage:
      if (notification != BN_CLICKED) return;
      OnStorageSwitch();
      break;
    case id::kQuickCopy:
    case id::kProofHold:
    case id::kPrivatePrint:
    case id::kStoredJob:
    case id::kPrintBox:
    case id::kFormGallery:
    case id::kCustomBox: {
      if (notification != BN_CLICKED) return;
      const WORD kind = control == id::kQuickCopy      ? job::kQuickCopy
                        : control == id::kProofHold    ? job::kProofHold
                        : control == id::kPrivatePrint ? job::kPrivatePrint
                        : control == id::kStoredJob    ? job::kStoredJob
                        : control == id::kPrintBox     ? job::kPrintBox
                        : control == id::kFormGallery  ? job::kFormGallery
                                                       : job::kCustomBox;
      kindButtons(kind);
      break;
    }
    case id::kTemporary:
    case id::kPermanent: {
      if (notification != BN_CLICKED) return;
      const WORD kind = control == id::kTemporary ? job::kTemporary : job::kPermanent;
      // The storage kinds are kept in two words: here in the box-kind bits of jobOptions, and in
      // jobStorage through ChooseKind. The retention kinds above go into jobStorage only.
      m_pMain->jobOptions = (m_pMain->jobOptions & ~job::kBoxKindMask) | kind;
      kindButtons(kind);
      break;
    }
    case id::kVirtualMailbox:
      if (notification != BN_CLICKED) return;
      m_pMain->jobOptions = (m_pMain->jobOptions & ~job::kBoxKindMask) | job::kVirtualMailbox;
      kindButtons(job::kVirtualMailbox);
      EnsureVmbSelected();
      break;
    case id::kOptions:
      if (notification != BN_CLICKED) return;
      RunBarcodeDialog();
      break;
    case id::kSelection:
      if (notification != BN_CLICKED || m_wMode != job::kVirtualMailbox) return;
      RunVmbSelection();
      break;
    case id::kSettings:
      if (notification != BN_CLICKED) return;
      RunUserBoxSettings();
      break;
    case id::kCodeCheck:
      if (notification != BN_CLICKED) return;
      m_bCodeEnabled = !m_bCodeEnabled;
      if (m_bCodeEnabled) m_pMain->jobStorage |= job::kCodeEnabledBit; else m_pMain->jobStorage &= ~job::kCodeEnabledBit;
      Enable(id::kCode, m_bCodeEnabled);
      break;
    case id::kCode:
      if (notification != EN_CHANGE && notification != EN_KILLFOCUS) return;
      OnCodeChange(notification);
      // Losing the focus only stores text that was already reported as a change while it was
      // typed.
      changed = notification == EN_CHANGE;
      break;
    case id::kAppName:
      if (notification != BN_CLICKED) return;
      m_bCustomName = false;
      m_pMain->jobNameFlags &= ~1u;
      Enable(id::kName, false);
      CheckDlgButton(m_hPage, id::kNoAppName, m_bNoAppName ? BST_CHECKED : BST_UNCHECKED);
      Enable(id::kNoAppName, true);
      break;
    case id::kCustomName: {
      if (notification != BN_CLICKED) return;
      m_bCustomName = true;
      m_pMain->jobNameFlags |= 1u;
      Enable(id::kName, true);
      // Clicking the radio sends nothing for the edit field, so both of its notifications are run
      // by hand: the first takes the text already there into m_name, the second writes it to the
      // job.
      OnNameEdit(EN_CHANGE);
      OnNameEdit(EN_KILLFOCUS);
      CheckDlgButton(m_hPage, id::kNoAppName, BST_UNCHECKED);
      Enable(id::kNoAppName, false);
      break;
    }
    case id::kName:
      if (notification != EN_CHANGE && notification != EN_KILLFOCUS && notification != EN_SETFOCUS) return;
      OnNameEdit(notification);
      changed = notification == EN_CHANGE;
      break;
    case id::kNoAppName:
      if (notification != BN_CLICKED) return;
      m_bNoAppName = !m_bNoAppName;
      m_pMain->jobNameAppFlags = static_cast<WORD>(m_bNoAppName ? (m_pMain->jobNameAppFlags | 1) : (m_pMain->jobNameAppFlags & ~1));
      break;
    case id::kOverwrite: {
      if (notification != CBN_SELCHANGE) return;
      const LRESULT sel = SendDlgItemMessageW(m_hPage, id::kOverwrite, CB_GETCURSEL, 0, 0);
      if (sel < 0) return;
      const LRESULT item = SendDlgItemMessageW(m_hPage, id::kOverwrite, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0);
      // The entry is recognised by its text id and not by its position: 6704 stores 0 and the
      // other entry 1, which matches the selection made in FillOverwriteCombo.
      m_pMain->jobNameOverwrite = item == 6704 ? 0 : 1;
      break;
    }
    case id::kTandem:
      if (notification != BN_CLICKED) return;
      m_bTandem = !m_bTandem;
      m_pMain->dword268 = m_bTandem ? (m_pMain->dword268 | 1) : (m_pMain->dword268 & ~1u);
      break;
    case id::kSpoolPrint:
      if (notification != BN_CLICKED) return;
      m_bSpoolPrint = !m_bSpoolPrint;
      m_pMain->word848 = static_cast<WORD>(m_bSpoolPrint ? (m_pMain->word848 | 2) : (m_pMain->word848 & ~2));
      break;
    case id::kReset:
      if (notification != BN_CLICKED) return;
      OnResetButton();
      if (m_pPanelDlg != nullptr) m_pPanelDlg->ShowPrinterView();
      // The marks for a changed page are not set here after a reset, but AfterCommand still runs.
      changed = false;
      break;
    default: return;
  }
  if (changed) {
    MarkChanged();
    MarkProfileChanged();
  }
  AfterCommand();
}
