// The Imaging page's print quality: the four quality modes the model's default-resolution
// record of the output language offers, what each stands for (resolution, fast 1200 mode, image
// refinement, toner saving), their list, the mode written into the job, the printer defaults
// fitted to the masks, and half speed.
#include <cstring>

#include "CControlSetImagingv2.h"
#include "TabSections.h"
#include "private_section.h"

using qv::tabs::Bit;
using namespace imaging_id;

// Returns null while no records are loaded, so callers test it first. An index past the end falls
// back to record 0.
const MD_DEFAULT_RESOLUTION* CControlSetImagingv2::Record() const {
  return m_records.empty() ? nullptr : &m_records[m_record < m_records.size() ? m_record : 0];
}

void CControlSetImagingv2::LoadDefaultResolutions() {
  m_records.clear();
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return;
  const LONG n = pd->GetModelRecordCount(MDT_DEFAULT_RESOLUTION);
  // The record number is passed as a WORD, which is why the count is capped below 0xFFFF.
  for (LONG i = 0; i < n && i < 0xFFFF; ++i) {
    MD_DEFAULT_RESOLUTION copy{};
    const auto* r = reinterpret_cast<const BYTE*>(pd->GetModelRecord(MDT_DEFAULT_RESOLUTION, static_cast<WORD>(i)));
    // A record that cannot be read, or is too short, stays zero.
    if (r != nullptr && reinterpret_cast<const MODEL_RECORD_HEADER*>(r)->dwSize >= sizeof copy) std::memcpy(&copy, r, sizeof copy);
    // Pushed even when the read failed, so that position i in m_records stays equal to the model's
    // record number i.
    m_records.push_back(copy);
  }
}

// Picks the record whose PDLID matches m_pdl. With several matches the last one wins, and with
// none record 0 is used. The mode then comes from the job, not from the record.
void CControlSetImagingv2::FindDefaultResolution() {
  m_record = 0;
  for (size_t i = 0; i < m_records.size(); ++i) {
    if (m_records[i].PDLID == m_pdl) m_record = i;
  }
  if (m_pMain != nullptr) {
    const LONG mode = static_cast<LONG>(m_pMain->defaultResolutionSelector);
    // A mode outside the four (-1: not set) is applied as high quality.
    m_nQuality = mode >= 0 && mode <= 3 ? mode : 0;
  }
}

bool CControlSetImagingv2::IsSecurityWatermarkOn() {
  return qv::tabs::SectionOn(PrinterData(), PRIVATE_DATA_ID_SECURITYWMARK, 20);
}
bool CControlSetImagingv2::IsSecurityPackageOn() {
  return qv::tabs::SectionOn(PrinterData(), PRIVATE_DATA_ID_SECURITYPKG, 20);
}

// Custom is unavailable only when nothing is left to choose: the 1200 fast mode is hidden (or
// m_pdl is 11), toner saving is hidden, and the record offers a single resolution. Without a
// record it counts as available.
bool CControlSetImagingv2::IsCustomQualityAvailable() {
  const MD_DEFAULT_RESOLUTION* r = Record();
  return !((Has("HideVXRMode") || m_pdl == 11) && Has("HideLeanTone") && r != nullptr && r->NumRes == 1);
}

bool CControlSetImagingv2::DropCustomFlag() { return !IsCustomQualityAvailable(); }

// Translates a record's quality code into resolution, fast flag and the model's own value for that
// code. Codes above 3 have no row in kQualityCodes, so the entry keeps what it had.
void CControlSetImagingv2::SetModeResolution(int index, WORD code) {
  if (code > 3) return;
  QUALITY_MODE_ENTRY& e = m_modes[static_cast<size_t>(index & 3)];
  const qv::tabs::QualityCode& q = qv::tabs::kQualityCodes[code];
  e.resolution = static_cast<LONG>(q.dpi);
  e.fast = q.fine ? 1 : 0;
  e.code = static_cast<WORD>(Feature(q.valueKey));
}

// The custom mode takes its resolution from the job, not from the record. The record's code only
// decides whether the fast flag may stay.
void CControlSetImagingv2::SetCustomResolution(WORD defResCustom) {
  if (m_pMain == nullptr) return;
  QUALITY_MODE_ENTRY& e = m_modes[3];
  if (defResCustom > 3) return;
  e.resolution = static_cast<LONG>(m_pMain->yResolution);
  // Codes 2 and 3 clear the flag in the job itself. This has to come before the next line, which
  // copies the flag into the entry.
  if (defResCustom >= 2) m_pMain->byte548 = 0;
  e.fast = m_pMain->byte548 != 0 ? 1 : 0;
  UpdateCustomQualityCode();
}

// Looks the code up again from resolution and fast flag, so call it after changing either. A pair
// without a quality code leaves the old value in place.
void CControlSetImagingv2::UpdateCustomQualityCode() {
  QUALITY_MODE_ENTRY& e = m_modes[3];
  const int c = qv::tabs::QualityCodeOf(static_cast<DWORD>(e.resolution), e.fast != 0);
  if (c >= 0) e.code = static_cast<WORD>(Feature(qv::tabs::kQualityCodes[c].valueKey));
}

// Fills entries 0 to 2 from the record and entry 3 from the job. It reads m_bCustomAvailable and
// m_record, so both must be current before the call.
void CControlSetImagingv2::BuildQualityModes() {
  const MD_DEFAULT_RESOLUTION* r = Record();
  if (m_pMain == nullptr) return;
  // Refinement and toner saving of the three fixed modes are forced off only if a security section
  // is on and custom quality is not available.
  const bool secure = (IsSecurityWatermarkOn() || IsSecurityPackageOn()) && !m_bCustomAvailable;
  for (int i = 0; i < 3; ++i) {
    QUALITY_MODE_ENTRY& e = m_modes[static_cast<size_t>(i)];
    e.mode = i;
    e.pdl = m_pdl;
    if (i < 2) {
      e.refinement = secure ? 0 : 1;
      e.tonerSaving = 0;
    } else {
      // Mode 2 is the only fixed mode that saves toner. Modes 0 and 1 just refine.
      e.refinement = e.tonerSaving = secure ? 0 : 1;
    }
    if (r != nullptr) SetModeResolution(i, i == 0 ? r->DefResHighQua : i == 1 ? r->DefResProof : r->DefResDraft);
  }
  QUALITY_MODE_ENTRY& c = m_modes[3];
  c.mode = 3;
  if (r != nullptr) SetCustomResolution(r->DefResCustom);
  // Must follow SetCustomResolution, which would otherwise put the job's resolution back over the
  // 600.
  if (IsSecurityWatermarkOn() && m_bCustomAvailable) {
    c.resolution = 600;
    c.fast = 0;
  }
  if (SecurityLock()) {
    c.refinement = 0;
    c.tonerSaving = 0;
    c.resolution = 600;
    c.fast = 0;
  } else {
    c.refinement = m_pMain->byte549;
    // Only the low four bits hold the toner saving level; for example 0x12 gives 2.
    c.tonerSaving = static_cast<BYTE>(m_pMain->printModeByte & 0xF);
  }
  c.pdl = m_pdl;
  // A stored resolution of 1 is not used as a dpi value; it is replaced by plain 600.
  if (c.resolution == 1) {
    c.resolution = 600;
    c.fast = 0;
  }
}

void CControlSetImagingv2::FillQualityList(WORD maskPrintQua, bool dropCustom) {
  HWND list = GetDlgItem(m_hPage, kQuality);
  if (list == nullptr) return;
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  // A mask from 9 to 15 has bit 3 (custom) and at least one other mode set. Anything else leaves
  // the list empty, as does m_pdl 7. Mask 11 (binary 1011) lists modes 0, 1 and 3.
  if (m_pdl == 7 || maskPrintQua < 9 || maskPrintQua > 15) return;
  static const WORD kTexts[4] = {47, 48, 49, 398};
  for (int mode = 0; mode < 4; ++mode) {
    if (!Bit(maskPrintQua, mode)) continue;
    const std::u16string text = Text(kTexts[mode]);
    const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (at < 0) return;
    // The mode is kept as item data because the position shifts when a mode is missing: with mask
    // 13, mode 2 sits at position 1 of an unsorted list.
    SendMessageW(list, CB_SETITEMDATA, WPARAM(at), mode);
    if (mode == 3 && dropCustom) SendMessageW(list, CB_DELETESTRING, WPARAM(at), 0);
  }
}

// Writes the chosen entry into the job's private data and the public DEVMODE fields. The entries
// must already be built; m_pdl 7 always gets mode 2.
void CControlSetImagingv2::ApplyQualityMode() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  DEVMODEW* dm = m_pDevMode;
  if (m == nullptr || dm == nullptr) return;
  if (m_pdl == 7) m_nQuality = 2;
  const QUALITY_MODE_ENTRY& e = m_modes[static_cast<size_t>(m_nQuality & 3)];
  m->defaultResolutionSelector = static_cast<DWORD>(e.mode);
  m->xResolution = static_cast<DWORD>(e.resolution);
  m->qualityFlags = e.fast != 0 ? (m->qualityFlags | 1u) : (m->qualityFlags & ~1u);
  m->flags = e.refinement != 0 ? (m->flags | (1u << 4)) : (m->flags & ~(1u << 4));
  // Toner saving occupies bits 20 to 23, so level 1 adds 0x100000. The old level is cleared first,
  // since OR alone would mix the two.
  m->flags = (m->flags & ~(0xFu << 20)) | (static_cast<DWORD>(e.tonerSaving & 0xF) << 20);
  const int code = qv::tabs::QualityCodeOf(static_cast<DWORD>(e.resolution), e.fast != 0);
  if (code >= 0) {
    m->resolutionIndex = m_resQuality[code];
    m->qualityIndex = static_cast<WORD>(code);
  }
  // The custom settings are stored whichever mode is chosen, so they survive while a fixed mode is
  // in use. SetCustomResolution and BuildQualityModes read them back from these fields.
  const QUALITY_MODE_ENTRY& c = m_modes[3];
  m->yResolution = static_cast<DWORD>(c.resolution);
  m->byte548 = c.fast;
  m->byte549 = c.refinement;
  m->printModeByte = c.tonerSaving;
  if (Has("SysJapanese")) {
    qv::tabs::JapaneseQuality(dm, static_cast<SHORT>(m->resolutionIndex), Base());
  } else {
    dm->dmPrintQuality = static_cast<SHORT>(e.resolution);
    dm->dmYResolution = static_cast<SHORT>(e.resolution);
  }
  // Comes last because half speed may depend on the qualityIndex written above.
  UpdateHalfSpeed(false);
}

// On activation the check box state is loaded from the job; on later calls the member's state is
// kept. Where the model lacks the feature, only activation clears and hides the control.
void CControlSetImagingv2::UpdateHalfSpeed(bool onActivation) {
  MAIN_PRIVATE_DATA* m = m_pMain;
  if (m == nullptr || m_hPage == nullptr) return;
  if (!Has("SupportHalfSpeedMode")) {
    if (onActivation) {
      m_bHalfSpeed = false;
      m->byte952 = 0;
      Enable(kHalfSpeed, false);
      HideControl(m_hPage, kHalfSpeed);
    }
    return;
  }
  const LONG group = Feature("ExtGroupIDValue");
  const bool limited = Feature("Vendor") == 1 && (group == 38 || group == 39);
  // The limited models allow half speed only at quality index 2. Leaving that index clears both
  // the job field and the member, so coming back to it starts unchecked.
  const bool available = !limited || m->qualityIndex == 2;
  if (available) {
    Enable(kHalfSpeed, true);
    if (onActivation) m_bHalfSpeed = m->byte952 != 0;
    Check(kHalfSpeed, m_bHalfSpeed);
  } else {
    Enable(kHalfSpeed, false);
    Check(kHalfSpeed, false);
    m->byte952 = 0;
    m_bHalfSpeed = false;
  }
}

// Reads the job's custom settings back into entry 3, the reverse of the last part of
// ApplyQualityMode. Toner saving and the security package exclude each other, so a nonzero level
// switches the package off.
void CControlSetImagingv2::SyncCustomQualityMode() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  if (m == nullptr) return;
  QUALITY_MODE_ENTRY& c = m_modes[3];
  const LONG mode = static_cast<LONG>(m->defaultResolutionSelector);
  c.mode = mode >= 0 && mode <= 3 ? mode : 3;
  c.resolution = static_cast<LONG>(m->yResolution);
  c.fast = m->byte548 != 0 ? 1 : 0;
  c.refinement = m->byte549;
  c.tonerSaving = static_cast<BYTE>(m->printModeByte & 0xF);
  if (c.tonerSaving != 0) qv::tabs::SwitchSectionOff(PrinterData(), PRIVATE_DATA_ID_SECURITYPKG, 20);
  UpdateCustomQualityCode();
}

// Changes only m_defaults; the job is read for replacement values. A default that equals the job's
// value is left alone, even if the masks do not offer it.
void CControlSetImagingv2::AlignDefaultQuality(size_t recordIndex) {
  if (!LoadDefaults() || m_pMain == nullptr || recordIndex >= m_records.size()) return;
  const MD_DEFAULT_RESOLUTION& r = m_records[recordIndex];
  MAIN_PRIVATE_DATA& d = m_defaults;
  const MAIN_PRIVATE_DATA* m = m_pMain;
  if (m_pdl == 2 && d.defaultResolutionSelector == 1) d.defaultResolutionSelector = 0;
  const DWORD stored = d.defaultResolutionSelector, current = m->defaultResolutionSelector;
  // With MaskPrintQua 13 (binary 1101), a default of mode 1 is not offered and takes the job's
  // mode. A value above 3, including -1, is not tested and stays.
  if (stored != current && stored <= 3 && !Bit(r.MaskPrintQua, static_cast<int>(stored))) d.defaultResolutionSelector = current;
  if (d.yResolution != m->yResolution) {
    const DWORD v = d.yResolution;
    const bool refused = (v == 1200 && !Bit(r.MaskRes, 0)) || (v == 600 && (!Bit(r.MaskRes, 1) || !Bit(r.MaskRes, 2))) ||
                         (v == 300 && !Bit(r.MaskRes, 3));
    if (refused) d.yResolution = m->yResolution;
  }
  if (d.byte548 != m->byte548 && d.byte548 == 1 && !Bit(r.MaskRes, 1)) d.byte548 = 0;
}

void CControlSetImagingv2::LoadQualityFromDefaults() {
  if (!m_bDefaults || m_pMain == nullptr) return;
  const MD_DEFAULT_RESOLUTION* r = Record();
  LONG mode = static_cast<LONG>(m_defaults.defaultResolutionSelector);
  // -1 means no mode is stored, so the record's default mode is used. Whatever is still outside 0
  // to 3 becomes 0.
  if (mode == -1 && r != nullptr) mode = r->DefPrintQua;
  m_nQuality = mode >= 0 && mode <= 3 ? mode : 0;
  if (m_nQuality == 3) {
    if (Shown(kCustomQuality)) Enable(kCustomQuality, true);
    Enable(kLeanTone, !LeanToneLock());
  } else {
    Enable(kCustomQuality, false);
    Enable(kLeanTone, false);
    // Gloss is reset when a fixed mode is loaded, while its control stays usable in colour if the
    // model shows it.
    m_bGloss = false;
    Enable(kGloss, !Has("HideGlossMode") && m_bColor);
  }
  SelectListItemByData(kQuality, &m_nQuality);
  // The list call received a pointer to m_nQuality, so the range is enforced again before the
  // value reaches the job.
  m_nQuality &= 3;
  m_pMain->defaultResolutionSelector = static_cast<DWORD>(m_nQuality);
}
