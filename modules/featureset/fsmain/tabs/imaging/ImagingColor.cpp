// The Imaging page's colour settings: the colour mode, the printer profile with its "Advanced..."
// correction, the colour or grayscale adjustment, trapping, and the tone options (graphics as
// black, continuous tone, gray component replacement, gloss), by the model's colour interface
// type and the output language.
#include "CControlSetImagingv2.h"
#include "CPanelDlg.h"
#include "ColorAdjustList.h"
#include "TabSections.h"
#include "printer_setup.h"

using qv::tabs::Bit;
using namespace imaging_id;

namespace {

bool OneOf(LONG v, std::initializer_list<LONG> values) {
  for (LONG x : values)
    if (v == x) return true;
  return false;
}

// The colour-reproduction mode of each profile code (code 6, "Advanced...", has none).
constexpr struct {
  // Stored as item data in the profile list and held in m_nProfile.
  LONG code;
  // Stored in colorReproduction. No code and no mode occurs twice, so the table can be searched in
  // both directions.
  WORD mode;
} kProfileModes[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 10}, {5, 11}, {7, 12}, {8, 13}, {9, 14}};

}  // namespace

// Decides whether the adjustment row works on m_nMonoChoice or on m_nColorChoice. A monochrome
// model, an unreleased black-and-white lock or mode 2 each suffice. Only the low three bits of
// colorMode hold the mode, so 0x0A counts as mode 2; without a section the mode counts as 0.
bool CControlSetImagingv2::GrayscaleView() const {
  const WORD mode = m_pMain != nullptr ? (m_pMain->colorMode & 7u) : 0;
  return !m_bColor || (BwLockActive() && !BwLockReleased()) || mode == 2;
}

// Inverse of StoreProfileCode. A clear bit 0 in colorCorrection means "Advanced..." whatever
// colorReproduction holds; otherwise the table is searched, so mode 10 gives code 4. A mode that
// the table lacks gives 0.
LONG CControlSetImagingv2::ProfileCodeFromSection() const {
  const MAIN_PRIVATE_DATA* m = m_pMain;
  if (m == nullptr) return 0;
  if (!Bit(m->colorCorrection, 0)) return 6;
  const WORD mode = m->colorReproduction;
  // The NewColorReproduct list has no item 7, so mode 12 falls back to code 0 there.
  if (mode == 12) return Has("NewColorReproduct") ? 0 : 7;
  for (const auto& p : kProfileModes)
    if (p.mode == mode) return p.code;
  return 0;
}

// Handles two ways of marking an access key. For the listed language bytes the key stands in
// brackets, so "Color(&C)" becomes "Color"; for the others just the mark goes, so "&Color" becomes
// "Color".
void CControlSetImagingv2::StripAccelerator(std::u16string* text) const {
  if (text == nullptr) return;
  const BYTE type = static_cast<BYTE>(m_wUiLanguage & 0xFF);
  if (OneOf(type, {1, 13, 17, 18, 30, 41, 192, 193})) {
    const size_t at = text->find(u"(&");
    if (at != std::u16string::npos) text->erase(at, std::min<size_t>(4, text->size() - at));
    return;
  }
  // A doubled ampersand stands for a literal one, so a text that has it stays as it is.
  if (text->find(u"&&") != std::u16string::npos) return;
  const size_t at = text->find(u'&');
  if (at != std::u16string::npos) text->erase(at, 1);
}

// ---- colour mode ----

void CControlSetImagingv2::FillColorModeList() {
  // The item data are the values of the low three bits of colorMode. Nothing is selected here;
  // SelectColorMode does that and needs the filled list.
  HWND list = GetDlgItem(m_hPage, kColorMode);
  if (list == nullptr) return;
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  // Answers false when the list refuses an item, and the filling then stops. The data goes to the
  // index the list returned, so it stays with its text even if the list sorts.
  auto add = [&](WORD id, LONG data) {
    std::u16string text = Text(id);
    if (id == 140) StripAccelerator(&text);
    const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (at < 0) return false;
    SendMessageW(list, CB_SETITEMDATA, WPARAM(at), data);
    return true;
  };
  if (!add(140, 0)) return;
  // When mode 1 is not offered, the && chain ends before the add and the list goes on to mode 2;
  // the early return is taken only if adding the item fails.
  if (OneOf(ColorUi(), {1, 3}) && m_pdl != 4 && !add(141, 1)) return;
  add(6427, 2);
}

void CControlSetImagingv2::SelectColorMode() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  const PRINTER_SETUP_BLOCK* s = Setup();
  if (m == nullptr || s == nullptr) return;
  // The section itself is forced to mode 2 before the list is consulted, so the methods that read
  // colorMode later agree with what the list shows.
  if ((Has("MonochromeOnly") && Bit(s->installedOptions, 10)) || (m_bColor && BwLockActive() && !BwLockReleased())) {
    m->colorMode = static_cast<WORD>((m->colorMode & ~7u) | 2u);
  }
  LONG mode = m->colorMode & 7u;
  SelectListItemByData(kColorMode, &mode);
  // The mode is written back because the list may not offer the stored one: with items 0 and 2, a
  // stored mode 1 selects the first item and becomes 0. The upper bits of colorMode are kept.
  m->colorMode = static_cast<WORD>((m->colorMode & ~7u) | (static_cast<WORD>(mode) & 7u));
}

void CControlSetImagingv2::OnColorModeChange() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  const LRESULT at = SendDlgItemMessageW(m_hPage, kColorMode, CB_GETCURSEL, 0, 0);
  if (at < 0) return;
  const LONG data = static_cast<LONG>(SendDlgItemMessageW(m_hPage, kColorMode, CB_GETITEMDATA, WPARAM(at), 0));
  // Choosing the current mode again must not mark the page as changed.
  if (data == static_cast<LONG>(m->colorMode & 7u)) return;
  // Stored before the calls below, because UpdateGraphicsBlackRow, UpdateColorModeControls and
  // GrayscaleView read the mode from the section, not from the list.
  m->colorMode = static_cast<WORD>((m->colorMode & ~7u) | (static_cast<WORD>(data) & 7u));
  // Both tone options start hidden; UpdateColorModeControls brings back those that the new mode
  // offers.
  for (int id : {kGcr, kContinuousTone}) {
    HideControl(m_hPage, id);
    Enable(id, false);
  }
  UpdateGraphicsBlackRow();
  if (data == 2) {
    Check(kGraphicsBlack, Bit(m->imageOptions, 10));
    if (m_pPanelDlg != nullptr) m_pPanelDlg->UpdateColor(2);
  } else if (m_pPanelDlg != nullptr) {
    m_pPanelDlg->UpdateColor(0);
  }
  // Must come before UpdateColorModeControls, where FillProfileList selects the item that matches
  // m_nProfile.
  if (IsSecurityPackageOn() && Has("NewColorReproduct")) m_nProfile = 5;
  if (SecurityLock()) Enable(kProfile, true);
  UpdateColorModeControls();
  // Runs after UpdateColorModeControls so that under the security lock its disabling of the rows
  // has the last word.
  UpdateAdjustmentRow();
  InvalidatePictures();
  Changed();
}

// Brings the profile, adjustment and tone rows in line with the mode in the section. Each case may
// refill lists, and those fills select by m_nProfile, m_nMonoChoice or m_nColorChoice, so these
// members must be set first.
void CControlSetImagingv2::UpdateColorModeControls() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  // Bit 2 is set exactly in modes 4 to 7, so they leave here with their rows untouched.
  if (m == nullptr || Bit(m->colorMode, 2)) return;
  const LONG ui = ColorUi();
  const bool wideUi = OneOf(ui, {2, 4, 5, 6});
  auto profileRow = [&](bool on) {
    const bool allowed = on && m_pdl != 7 && m_pdl != 4 && m_bColor;
    Enable(kProfileLabel, allowed);
    Enable(kProfile, allowed);
  };
  auto adjustRow = [&](bool on) {
    const bool allowed = on && m_pdl != 7 && m_pdl != 4;
    Enable(kAdjustLabel, allowed);
    Enable(kAdjust, allowed);
  };
  auto emptyProfiles = [&] { SendDlgItemMessageW(m_hPage, kProfile, CB_RESETCONTENT, 0, 0); };
  auto toneOptions = [&](bool on) {
    // Output language 11 ignores only the switching on; switching off still goes through.
    if (on && m_pdl == 11) return;
    Enable(kContinuousTone, on && ui != 5);
    if (on) ShowControl(m_hPage, kGcr);
    Enable(kGcr, on);
  };
  // Mode 2 clears m_bGcr and m_bTone but not their copies, so going back to a colour mode restores
  // the ticks taken by ToneOptionsOnActivation.
  auto tonesFromCopies = [&] {
    m_bGcr = m_bGcrCopy;
    m_bTone = m_bToneCopy;
    Check(kGcr, m_bGcr);
    Check(kContinuousTone, m_bTone);
  };
  switch (m->colorMode & 7u) {
    case 1:
      if (OneOf(ui, {1, 3})) {
        profileRow(true);
        FillProfileList();
      } else if (wideUi) {
        profileRow(false);
        emptyProfiles();
      }
      adjustRow(false);
      SendDlgItemMessageW(m_hPage, kAdjust, CB_RESETCONTENT, 0, 0);
      toneOptions(false);
      tonesFromCopies();
      // The restored ticks stay in the members, but mode 1 offers neither box.
      for (int id : {kGcr, kContinuousTone}) {
        Enable(id, false);
        HideControl(m_hPage, id);
      }
      break;
    case 2:
      // Bit 3 of colorCorrection is dropped before the profile row goes off, since the user could
      // not change it from there.
      if (Bit(m->colorCorrection, 3)) ResetProfileToPrinterSettings();
      // Derived from the stored values before FillAdjustmentList selects by it: adjustments 0 and
      // 3 give choice 5, while 0 and 0 give choice 0.
      m_nMonoChoice = (m->grayscaleAdjust1 != 0 || m->grayscaleAdjust2 != 0) ? 5 : 0;
      FillAdjustmentList();
      Enable(kProfileLabel, false);
      Enable(kProfile, false);
      toneOptions(false);
      emptyProfiles();
      m_bGcr = m_bTone = false;
      for (int id : {kGcr, kContinuousTone}) {
        Check(id, false);
        Enable(id, false);
        HideControl(m_hPage, id);
      }
      // Under the security lock the code is kept, so the 5 that OnColorModeChange may have set
      // survives the switch to mode 2.
      if (!SecurityLock()) m_nProfile = 0;
      break;
    case 3:
      // With this flag mode 3 allows neither a profile nor an adjustment; without it the profile
      // row works as in mode 0.
      if (Bit(m->colorModeFlags, 6)) {
        if (Bit(m->colorCorrection, 3)) ResetProfileToPrinterSettings();
        Enable(kProfileLabel, false);
        Enable(kProfile, false);
        emptyProfiles();
        Enable(kAdjustLabel, false);
        Enable(kAdjust, false);
      } else {
        profileRow(true);
        FillProfileList();
        if (wideUi) adjustRow(true);
      }
      toneOptions(true);
      tonesFromCopies();
      // toneOptions has just shown the gray component box for any interface type, so it is taken
      // back here for types other than 2.
      if (ui == 2) ShowControl(m_hPage, kGcr); else { Enable(kGcr, false); HideControl(m_hPage, kGcr); }
      ShowRow(kContinuousTone, m_bColor);
      break;
    case 0:
      if (wideUi) {
        adjustRow(true);
        FillAdjustmentList();
      }
      profileRow(true);
      FillProfileList();
      toneOptions(true);
      tonesFromCopies();
      if (ui == 2) ShowControl(m_hPage, kGcr); else { Enable(kGcr, false); HideControl(m_hPage, kGcr); }
      if (m_bColor) ShowControl(m_hPage, kContinuousTone); else Enable(kContinuousTone, false);
      if (ui == 5) Enable(kContinuousTone, false);
      break;
    default: break;  // 4-7: the rows stay as they are
  }
}

// ---- printer profile ----

void CControlSetImagingv2::ResetProfileToPrinterSettings() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  if (m == nullptr) return;
  // Sets bit 0 and clears bits 1 to 3, so 0x0A becomes 0x01. Bit 0 is what makes
  // ProfileCodeFromSection stop answering 6.
  m->colorCorrection = (m->colorCorrection | 1u) & ~0xEu;
  m->colorAdjustOptions &= ~1u;
  // The profile table has no entry for 21 or 100, so these are replaced by the mode of code 0.
  if (OneOf(ColorUi(), {4, 5, 6}) && (m->colorReproduction == 21 || m->colorReproduction == 100)) m->colorReproduction = 0;
  // Only "Advanced..." has to give way; another chosen profile stays selected.
  if (m_nProfile == 6) {
    m_nProfile = 0;
    LONG code = 0;
    SelectListItemByData(kProfile, &code);
  }
}

// Makes the same correction change as ResetProfileToPrinterSettings, but leaves colorReproduction,
// m_nProfile and the list alone and also sets the public intent field.
void CControlSetImagingv2::SelectPrinterSettingsCorrection() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  if (m == nullptr) return;
  m->colorCorrection = (m->colorCorrection | 1u) & ~0xEu;
  m->colorAdjustOptions &= ~1u;
  if (m_pDevMode != nullptr) m_pDevMode->dmICMIntent = 3;
}

// Code 4 stores mode 10, for example. Code 6 matches no entry, so choosing "Advanced..." leaves
// colorReproduction unchanged.
void CControlSetImagingv2::StoreProfileCode() {
  if (m_pMain == nullptr) return;
  for (const auto& p : kProfileModes) {
    if (p.code == m_nProfile) m_pMain->colorReproduction = p.mode;
  }
}

// Builds one of three lists by the model's features and interface type; code 0 always comes first
// and code 6 last. Since items are found by code, the position in the list carries no meaning.
void CControlSetImagingv2::FillProfileList() {
  HWND list = GetDlgItem(m_hPage, kProfile);
  if (list == nullptr) return;
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  std::vector<std::pair<LONG, WORD>> items;
  const LONG ui = ColorUi();
  if (Has("HideColorReproduction") || ui < 4) {
    items = {{0, 1180}, {6, 6470}};
  } else if (Has("NewColorReproduct")) {
    items = {{0, 1180}, {1, 1181}, {2, 1182}, {3, 1183}, {4, 1184}, {5, 1185}};
    if (m_pdl == 3 && m_bPantone) items.push_back({9, 6472});
    if (Feature("ColorTableDL") != 0) items.push_back({8, 6471});
    items.push_back({6, 6470});
  } else {
    items = {{0, 1160}, {1, 1161}, {2, 1162}, {3, 1163}, {4, 1164}, {5, 1165}, {7, 1166}, {6, 6470}};
  }
  int position = 0;
  for (const auto& [code, textId] : items) {
    std::u16string text = Text(textId);
    StripAccelerator(&text);
    // The profile list is an extended combo box, so items go in by CBEM_INSERTITEMW with the code
    // in lParam; OnProfileChange reads it back with CB_GETITEMDATA.
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_TEXT | CBEIF_LPARAM;
    item.iItem = position++;
    item.pszText = text.data();
    item.lParam = code;
    if (SendMessageW(list, CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)) < 0) break;
  }
  // If the list lacks the current code, m_nProfile itself changes to that of the first item: code
  // 7 becomes 0 when the NewColorReproduct list is built. colorReproduction is not written here.
  SelectListItemByData(kProfile, &m_nProfile);
}

void CControlSetImagingv2::OnProfileChange(int) {
  const LRESULT at = SendDlgItemMessageW(m_hPage, kProfile, CB_GETCURSEL, 0, 0);
  if (at < 0) return;
  const LONG code = static_cast<LONG>(SendDlgItemMessageW(m_hPage, kProfile, CB_GETITEMDATA, WPARAM(at), 0));
  // Tested before the comparison with m_nProfile, so choosing "Advanced..." while it is already
  // selected can open the dialog again.
  if (code == 6) {
    bool open = true;
    if (DialogUtil::IsVistaOrLater()) {
      // F1 over the page and then "Advanced..." opens the dialog once; choosing it again before
      // the list drops down opens nothing and re-arms the rule.
      if (m_bHelpPressed && m_bCorrectionShown) {
        m_bHelpPressed = m_bCorrectionShown = false;
        open = false;
      } else if (m_bHelpPressed) {
        m_bCorrectionShown = true;
      }
    }
    if (open) OpenDialog(ImagingDialog::kCorrection);
    RefreshResetButton();
  } else {
    SelectPrinterSettingsCorrection();
  }
  // The correction bits are already set at this point; what follows is needed only for a real
  // change of code.
  if (code == m_nProfile) return;
  if (m_bEditable) {
    Enable(kReset, true);
    m_bResetEnable = true;
  }
  PostPageChanged();
  m_nProfile = code;
  // Code 9 works with fixed settings: adjustment and quality go to their first items, and their
  // rows and the colour mode are blocked. EnableOnActivation repeats the blocking when it finds
  // mode 14, the stored form of this code.
  if (code == 9) {
    SendDlgItemMessageW(m_hPage, kAdjust, CB_SETCURSEL, 0, 0);
    SendDlgItemMessageW(m_hPage, kQuality, CB_SETCURSEL, 0, 0);
    for (int id : {kAdjustLabel, kAdjust, kCustomQuality, kLeanTone, kQuality, kQualityLabel, kColorMode, kColorModeLabel}) {
      Enable(id, false);
    }
  } else {
    Enable(kAdjustLabel, true);
    Enable(kAdjust, true);
    const PRINTER_SETUP_BLOCK* s = Setup();
    // Leaving code 9 must not open rows that another lock holds, so quality and colour mode are
    // each tested again.
    if (!LeanToneLock() && !(s != nullptr && Bit(s->guiLock, 6))) {
      Enable(kQuality, true);
      Enable(kQualityLabel, true);
    }
    if (m_bColor && !BwLockActive()) {
      Enable(kColorMode, true);
      Enable(kColorModeLabel, true);
    }
  }
  // Called after the enabling above, so that a control state it sets is not overwritten by this
  // method.
  ApplySecurityPackageRules();
  StoreProfileCode();
  if (m_bPainted && m_pPanelDlg != nullptr) m_pPanelDlg->UpdateProfile(0);
}

// ---- adjustment ----

void CControlSetImagingv2::FillAdjustmentList() {
  HWND list = GetDlgItem(m_hPage, kAdjust);
  if (list == nullptr) return;
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  const bool gray = GrayscaleView();
  std::vector<std::pair<LONG, WORD>> items;
  // Colour offers choices 0 to 4, grayscale only 0 and 5. Data 4 and 5 are the entries that open a
  // dialog in OnAdjustmentChange.
  if (m_bColor && (m_pMain == nullptr || (m_pMain->colorMode & 7u) != 2)) {
    items = {{0, 300}, {1, 6460}, {2, 6461}, {3, 6462}, {4, 6463}};
  } else {
    items = {{0, 300}, {5, 398}};
  }
  for (const auto& [data, textId] : items) {
    const std::u16string text = Text(textId);
    const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (at < 0) break;
    SendMessageW(list, CB_SETITEMDATA, WPARAM(at), data);
  }
  // The member is passed by address and takes the first item's data if its own value is not in the
  // list.
  SelectListItemByData(kAdjust, gray ? &m_nMonoChoice : &m_nColorChoice);
}

void CControlSetImagingv2::OnAdjustmentChange(int) {
  MAIN_PRIVATE_DATA* m = m_pMain;
  const LRESULT at = SendDlgItemMessageW(m_hPage, kAdjust, CB_GETCURSEL, 0, 0);
  if (at < 0) return;
  LONG v = static_cast<LONG>(SendDlgItemMessageW(m_hPage, kAdjust, CB_GETITEMDATA, WPARAM(at), 0));
  // These two entries are commands rather than plain values. After the dialog closes, v is worked
  // out again from the section, where the dialog writes its results.
  if (v == 4 || v == 5) {
    const bool advanced = m_bColor && (!BwLockActive() || BwLockReleased()) && (m->colorMode & 7u) != 2;
    OpenDialog(advanced ? ImagingDialog::kColorAdvanced : ImagingDialog::kAdjustment);
    RefreshResetButton();
    if (v == 4) {
      const DWORD chosen = m->colorAdjustSelection;
      // Choice 4 is never kept: a stored selection of 2 makes the list show item 2, and a value
      // outside 1 to 3 shows item 0.
      m_nColorChoice = chosen >= 1 && chosen <= 3 ? static_cast<LONG>(chosen) : 0;
      v = m_nColorChoice;
    } else if (m->grayscaleAdjust1 == 0 && m->grayscaleAdjust2 == 0) {
      v = 0;
      m_nMonoChoice = 0;
    }
    // A copy is passed because SelectListItemByData may overwrite its argument, and v is still
    // compared below.
    LONG shown = v;
    SelectListItemByData(kAdjust, &shown);
  }
  // Choice 0 means the printer's own grayscale values, which need not be zero. Without loaded
  // defaults the stored values stay.
  if (v == 0 && m_bDefaults) {
    m->grayscaleAdjust1 = m_defaults.grayscaleAdjust1;
    m->grayscaleAdjust2 = m_defaults.grayscaleAdjust2;
  }
  LONG& choice = GrayscaleView() ? m_nMonoChoice : m_nColorChoice;
  if (choice != v) {
    choice = v;
    if (m_bEditable) {
      Enable(kReset, true);
      m_bResetEnable = true;
    }
    PostPageChanged();
    if (m_bPainted && m_pPanelDlg != nullptr) m_pPanelDlg->UpdateProfile(0);
  }
}

void CControlSetImagingv2::UpdateAdjustmentRow() {
  if (SecurityLock()) {
    ApplySecurePrintDefaults();
    if (Has("NewColorReproduct")) {
      Enable(kProfile, false);
      Enable(kProfileLabel, false);
    }
    for (int id : {kCustomQuality, kLeanTone, kQuality}) Enable(id, false);
    return;
  }
  if (ColorUi() == 1) {
    Enable(kAdjustLabel, false);
    Enable(kAdjust, false);
    return;
  }
  if (Has("NewColorReproduct") && m_pdl == 3 && m_bPantone) {
    // The code is read from the list itself; while item 9 is selected, the row stays as
    // OnProfileChange left it.
    const LRESULT at = SendDlgItemMessageW(m_hPage, kProfile, CB_GETCURSEL, 0, 0);
    if (at >= 0 && SendDlgItemMessageW(m_hPage, kProfile, CB_GETITEMDATA, WPARAM(at), 0) == 9) return;
  }
  // Output languages 4 and 7 keep the row off.
  if (m_pdl == 4 || m_pdl == 7) return;
  Enable(kAdjustLabel, true);
  Enable(kAdjust, true);
}

// ---- trapping and the tone options ----

void CControlSetImagingv2::FillTrappingList() {
  HWND list = GetDlgItem(m_hPage, kTrapping);
  if (list == nullptr) return;
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  // Output language 7 leaves the list empty, not merely disabled.
  if (m_pdl == 7) return;
  // Text ids run from 6455 for level 0 to 6459 for level 4. The level is the item data, and
  // selecting one is left to the caller.
  for (LONG level = 0; level < 5; ++level) {
    const std::u16string text = Text(static_cast<WORD>(6455 + level));
    const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (at < 0) return;
    SendMessageW(list, CB_SETITEMDATA, WPARAM(at), level);
  }
}

// Applies the rules from general to specific, and a later Enable overrides an earlier one. A new
// restriction therefore belongs after the lines that could switch its control on again.
void CControlSetImagingv2::EnableOnActivation() {
  const MAIN_PRIVATE_DATA* m = m_pMain;
  const PRINTER_SETUP_BLOCK* s = Setup();
  if (m == nullptr || s == nullptr) return;
  // Bit 0 of guiLock counts only outside a document sheet, whereas the black-and-white lock counts
  // on both kinds of sheet.
  const bool modeLocked = (m_bColor && BwLockActive() && !BwLockReleased()) || (!m_bDocument && Bit(s->guiLock, 0));
  Enable(kColorMode, !modeLocked);
  Enable(kColorModeLabel, !modeLocked);
  if (SecurityLock()) {
    if (Has("NewColorReproduct")) {
      Enable(kProfile, false);
      Enable(kProfileLabel, false);
    }
    for (int id : {kCustomQuality, kLeanTone, kQuality, kAdjustLabel, kAdjust}) Enable(id, false);
  } else {
    const bool pantone = m->colorReproduction == 14;
    const bool adjust = !(ColorUi() == 1 || pantone) && m_pdl != 4 && m_pdl != 7;
    Enable(kAdjustLabel, adjust);
    Enable(kAdjust, adjust);
    if (pantone) {
      for (int id : {kCustomQuality, kLeanTone, kQuality, kQualityLabel, kColorMode, kColorModeLabel}) Enable(id, false);
    } else {
      if (m_nQuality == 3) {
        Enable(kCustomQuality, true);
        Enable(kLeanTone, true);
      }
      Enable(kQuality, !LeanToneLock());
      Enable(kQualityLabel, true);
    }
  }
  // Placed after both branches because the custom quality branch may just have enabled kLeanTone.
  if (LeanToneLock() || Bit(s->guiLock, 6)) {
    for (int id : {kLeanTone, kQuality, kQualityLabel}) Enable(id, false);
  }
  const MD_DEFAULT_RESOLUTION* r = Record();
  if (Has("HideVXRMode") && r != nullptr && r->NumRes == 1) Enable(kCustomQuality, false);
  if (Has("HideLeanTone")) Enable(kLeanTone, false);
}

// Bits 11, 12 and 13 of colorModeFlags switch the options on, then the mode, bits 3 and 5, the
// output language and the interface type take them away again. The order matters, since the last
// test that applies decides.
void CControlSetImagingv2::ToneOptionsOnActivation() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  if (m == nullptr) return;
  const LONG ui = ColorUi();
  const WORD mode = m->colorMode & 7u;
  if (ui != 2) {
    m_bGcr = false;
    HideControl(m_hPage, kGcr);
    Enable(kGcr, false);
  }
  if (ui == 5 && mode == 0) ShowControl(m_hPage, kContinuousTone);
  if (m_pdl == 11) {
    Enable(kGcr, false);
    Enable(kContinuousTone, false);
    // Clearing bits 11 and 12 keeps the tests below from ticking and enabling the two boxes again.
    m->colorModeFlags &= ~((1u << 12) | (1u << 11));
    if (m_bDefaults) m_defaults.colorModeFlags &= ~((1u << 4) | (1u << 11));
  }
  if (ui == 2 && Bit(m->duplexFlags, 0)) {
    m->colorModeFlags &= ~(1u << 5);
    Check(kGloss, false);
    Enable(kGloss, false);
    m_bGloss = false;
  }
  if (Bit(m->colorModeFlags, 11)) {
    Check(kGcr, true);
    Enable(kGcr, true);
    m_bGcr = true;
  }
  if (Bit(m->colorModeFlags, 12)) {
    Check(kContinuousTone, true);
    Enable(kContinuousTone, true);
    m_bTone = true;
  }
  if (ui == 5) Enable(kContinuousTone, false);
  if (Bit(m->colorModeFlags, 13)) {
    Check(kGloss, true);
    Enable(kGloss, true);
    m_bGloss = true;
  }
  // Taken before the boxes are hidden for other modes, so that UpdateColorModeControls can restore
  // the ticks later.
  m_bGcrCopy = m_bGcr;
  m_bToneCopy = m_bTone;
  if ((mode != 0 && mode != 3) || !Has("ColorPrinter")) {
    for (int id : {kGcr, kContinuousTone}) {
      Enable(id, false);
      HideControl(m_hPage, id);
    }
    m_bGloss = Bit(m->colorModeFlags, 5);
    Check(kGloss, m_bGloss);
  }
  if (!Bit(m->colorModeFlags, 3)) {
    m_bGcr = false;
    Check(kGcr, false);
  }
  // Bit 5 has the last word over bit 13 on the tick: if the duplex test above cleared bit 5, a
  // tick set through bit 13 is removed here.
  if (!Bit(m->colorModeFlags, 5)) {
    m_bGloss = false;
    Check(kGloss, false);
  }
  if (m_pdl == 11) {
    m->colorModeFlags &= ~(1u << 5);
    Check(kGloss, false);
    Enable(kGloss, false);
    m_bGloss = false;
  }
  if (ui == 7) {
    for (int id : {kGcr, kContinuousTone, kGloss}) {
      Enable(id, false);
      HideControl(m_hPage, id);
    }
  }
}

void CControlSetImagingv2::UpdateGlossAvailability() {
  // Gloss is refused while the current quality mode saves toner. The mask keeps the index within
  // the four modes. Only the box and m_bGloss change here; the section keeps its flag.
  if (m_modes[static_cast<size_t>(m_nQuality & 3)].tonerSaving != 0 || Has("HideGlossMode") || !m_bColor) {
    m_bGloss = false;
    Check(kGloss, false);
    Enable(kGloss, false);
  } else if (m_pdl != 7 && m_pdl != 11) {
    Enable(kGloss, true);
  }
}

void CControlSetImagingv2::RefreshCheckBoxes() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  if (m == nullptr) return;
  Check(kTextBlack, Bit(m->imageOptions, 0));
  Check(kGraphicsBlack, Bit(m->imageOptions, 10));
  Check(kContinuousTone, Bit(m->colorModeFlags, 4));
  Check(kGcr, Bit(m->colorModeFlags, 3));
  // The flag is cleared in the section as well, so the later reading of bit 5 into m_bGloss gives
  // the same answer as the box.
  if (ColorUi() == 2 && Bit(m->duplexFlags, 0)) {
    m->colorModeFlags &= ~(1u << 5);
    Check(kGloss, false);
    m_bGloss = false;
  } else {
    Check(kGloss, Bit(m->colorModeFlags, 5));
  }
  Check(kHalfSpeed, m->byte952 != 0);
  // The states follow what the boxes now show, so that leaving the page stores what is shown.
  m_bTextBlack = Bit(m->imageOptions, 0);
  m_bGraphicsBlack = Bit(m->imageOptions, 10);
  m_bGloss = Bit(m->colorModeFlags, 5);
  m_bHalfSpeed = m->byte952 != 0;
}

// Shows or hides the graphics-as-black box and closes or opens its row for the two tone boxes
// below. With the box at 100 to 112 and the next one at 116, hiding moves the tone boxes up 16 to
// 100; showing finds a distance of 0, less than the height 12, and moves them down 12 + 4 = 16.
void CControlSetImagingv2::UpdateGraphicsBlackRow() {
  const MAIN_PRIVATE_DATA* m = m_pMain;
  if (m == nullptr) return;
  RECT black{}, tone{};
  DialogUtil::GetControlRect(m_hPage, kGraphicsBlack, &black);
  DialogUtil::GetControlRect(m_hPage, kContinuousTone, &tone);
  const int height = black.bottom - black.top;
  const bool hide = Has("ColorPrinter") && (m->colorMode & 7u) != 2;
  // Must be read before the box is hidden. Together with the distance test it keeps a repeated
  // call from moving the tone boxes twice.
  const bool hidden = !Shown(kGraphicsBlack);
  if (hide) {
    HideControl(m_hPage, kGraphicsBlack);
    Enable(kGraphicsBlack, false);
    const int dy = tone.top - black.top;
    if (!hidden && dy > height) {
      for (int id : {kContinuousTone, kGcr}) MoveControlUp(id, dy);
    }
  } else {
    ShowControl(m_hPage, kGraphicsBlack);
    Enable(kGraphicsBlack, true);
    if (tone.top - black.top < height) {
      // A negative distance moves the control down.
      for (int id : {kContinuousTone, kGcr}) MoveControlUp(id, -(height + 4));
    }
  }
}

void CControlSetImagingv2::LayOutMonochrome() {
  for (int id : {kColorModeLabel, kColorMode, kProfileLabel, kProfile, kGloss, kContinuousTone, kGcr}) HideControl(m_hPage, id);
  for (int id : {kGloss, kContinuousTone, kGcr, kProfileLabel, kProfile}) Enable(id, false);
  RECT mode{}, adjust{};
  DialogUtil::GetControlRect(m_hPage, kColorMode, &mode);
  DialogUtil::GetControlRect(m_hPage, kAdjust, &adjust);
  // Label and list move by the same distance and stay aligned: with the mode row at 40 and the
  // adjustment at 88, both go up 48. A second call finds equal tops and moves nothing.
  for (int id : {kAdjustLabel, kAdjust}) MoveControlUp(id, adjust.top - mode.top);
}
