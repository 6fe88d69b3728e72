// Applying the selected profile from the panel: what the administrator locked stays as it was
// in force, the security lock's fixed values are forced afterwards, and the profile's name is
// handed over to the side panel and the tabs.
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "ApiControlSetProfil.h"
#include "CApiControlSet.h"
#include "CApiCtrlSetCollection.h"
#include "CApiPrinterData.h"
#include "CApiUIManager.h"
#include "ProfileDevModeFields.h"
#include "devmode/LockedSettings.h"
#include "main_private_data.h"
#include "model_record.h"
#include "platform/dialog.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "printer_setup.h"
#include "private_section.h"
#include "wmark_selection.h"

using qv::profile::Put32;
using qv::profile::U16;
using qv::profile::U32;

namespace {

// The bytes of the secure-print section that are put back, the end not included: 16 to 203.
constexpr size_t kSecurePrintFrom = 16, kSecurePrintTo = 204;
constexpr WORD kQualityRecords = 19;
constexpr int kQuickPrintTab = 5999;
constexpr WORD kJobStorageCustomBox = 10;

// A whole section's bytes from..to copied back when both DEVMODEs' sections hold them.
void CopyRange(PRIVATE_SECTION_HEADER* to, const std::vector<BYTE>& from, size_t first, size_t last) {
  if (to == nullptr || from.empty()) return;
  // The range is cut to the shorter section: with `last` 204 and a target section of 120 bytes,
  // bytes 16 to 119 are copied. A section that ends at or before `first` gets nothing.
  const size_t end = std::min<size_t>({last, to->dwSize, from.size()});
  if (end > first) std::memcpy(reinterpret_cast<BYTE*>(to) + first, from.data() + first, end - first);
}

// A copy rather than a pointer, because the section is changed when a profile is applied. An empty
// vector stands for a missing section.
std::vector<BYTE> SectionBytes(const PRIVATE_SECTION_HEADER* h) {
  if (h == nullptr) return {};
  const auto* b = reinterpret_cast<const BYTE*>(h);
  return std::vector<BYTE>(b, b + h->dwSize);
}

// A missing record, or one too short for the field, reads as 0, so callers that test a bit see it
// as not set.
DWORD BaseU32(const BYTE* base, size_t at) {
  if (base == nullptr) return 0;
  const auto* h = reinterpret_cast<const MODEL_RECORD_HEADER*>(base);
  return h->dwSize >= at + 4 ? U32(base, at) : 0;
}
WORD BaseU16(const BYTE* base, size_t at) {
  if (base == nullptr) return 0;
  const auto* h = reinterpret_cast<const MODEL_RECORD_HEADER*>(base);
  return h->dwSize >= at + 2 ? U16(base, at) : 0;
}

// The name as the main section keeps it: at most 31 bytes in the code page, never cutting a
// character, and its terminator.
void PutProfileName(MAIN_PRIVATE_DATA* m, const char* name, UINT codePage) {
  // Clearing the whole field first supplies the terminator, since the loop below leaves at least
  // its last byte untouched.
  std::memset(m->profileName, 0, sizeof m->profileName);
  const int len = static_cast<int>(strnlen(name, 260));
  std::vector<WCHAR> wide(static_cast<size_t>(len) + 1, 0);
  const int n = MultiByteToWideChar(codePage, 0, name, len, wide.data(), len + 1);
  size_t used = 0;
  for (int i = 0; i < n; ++i) {
    char bytes[8] = {};
    const int cb = WideCharToMultiByte(codePage, 0, &wide[static_cast<size_t>(i)], 1, bytes, sizeof bytes, nullptr,
                                       nullptr);
    // Converting one character at a time puts the cut between characters: with 30 of 31 bytes
    // used, a two-byte character would need 32 and ends the loop.
    if (cb <= 0 || used + static_cast<size_t>(cb) > sizeof m->profileName - 1) break;
    std::memcpy(m->profileName + used, bytes, static_cast<size_t>(cb));
    used += static_cast<size_t>(cb);
  }
}

}  // namespace

// The settings as they stood before a profile is applied, held as copies so that they outlive the
// change. Main() points into the vector and is valid while that is neither resized nor destroyed.
struct ApiControlSetProfil::LockedValues {
  qv::devmode::PinnableSettings pinned;
  std::vector<BYTE> securePrint;
  const MAIN_PRIVATE_DATA* Main() const { return reinterpret_cast<const MAIN_PRIVATE_DATA*>(pinned.main.data()); }
};

void ApiControlSetProfil::KeepLockedSettings(LockedValues& v) {
  CApiPrinterData* pd = PrinterData();
  const MAIN_PRIVATE_DATA* m = pd != nullptr ? pd->GetMainPrivateData() : nullptr;
  v.pinned = qv::devmode::KeepPinnable(m, pd != nullptr ? pd->GetPrivateData(PRIVATE_DATA_ID_POSTER, 0) : nullptr);
  // Zeros stand in for a missing main section, so Main() can be read without a null test;
  // lockOpened and jobStorage are then 0.
  if (v.pinned.main.empty()) v.pinned.main.assign(sizeof(MAIN_PRIVATE_DATA), 0);
  v.securePrint = SectionBytes(pd != nullptr ? pd->GetPrivateData(PRIVATE_DATA_ID_SECURITYPKG, 0) : nullptr);
}

// The const overload writes the recorded values back, the other one records them. The main section
// is fetched afresh here, because the values belong in the DEVMODE now in force.
void ApiControlSetProfil::KeepLockedSettings(const LockedValues& v) {
  CApiPrinterData* pd = PrinterData();
  MAIN_PRIVATE_DATA* m = pd != nullptr ? pd->GetMainPrivateData() : nullptr;
  if (m == nullptr) return;
  DWORD locks = 0;
  // These are the locks whose settings are pinned; the security lock forces fixed values instead,
  // in ResetSecuritySettings.
  for (DWORD bit : {PROFILE_LOCK_BLACKNWHITE, PROFILE_LOCK_DUPLEX, PROFILE_LOCK_LEANTONE, PROFILE_LOCK_NUP,
                    PROFILE_LOCK_JOBTAB}) {
    if (IsProfileLockOn(m_pSetup, bit)) locks |= bit;
  }
  qv::devmode::PutBackPinned(m, pd->GetPrivateData(PRIVATE_DATA_ID_POSTER, 0), v.pinned, locks);
}

// True means that a watermark was switched off, not that the reset worked: without a DEVMODE, main
// section or setup block nothing is changed and the result is false too.
bool ApiControlSetProfil::ResetSecuritySettings() {
  CApiPrinterData* pd = PrinterData();
  DEVMODEW* dm = pd != nullptr ? pd->GetDevModeW() : nullptr;
  MAIN_PRIVATE_DATA* m = pd != nullptr ? pd->GetMainPrivateData() : nullptr;
  const PRINTER_SETUP_BLOCK* setup = pd != nullptr ? pd->GetPrinterSetup() : nullptr;
  if (dm == nullptr || m == nullptr || setup == nullptr) return false;
  const BYTE* base = m_pBaseFeatures != nullptr ? m_pBaseFeatures : pd->GetBaseFeatures();
  const BYTE pdl = setup->pdlCode;

  const MODEL_RECORD_HEADER* quality = nullptr;
  const LONG qualities = pd->GetModelRecordCount(kQualityRecords);
  for (LONG i = 0; i < qualities && i <= 0xFFFF; ++i) {
    const MODEL_RECORD_HEADER* r = pd->GetModelRecord(kQualityRecords, static_cast<WORD>(i));
    // The first record whose WORD at 12 equals the setup's PDL code is taken; if none matches,
    // record 0 serves.
    if (r != nullptr && r->dwSize >= 14 && U16(r, 12) == pdl) {
      quality = r;
      break;
    }
  }
  if (quality == nullptr) quality = pd->GetModelRecord(kQualityRecords, 0);
  auto qualityU16 = [&](size_t at) -> int {
    // No WORD equals -1, so a missing or short record fails each comparison made with the result.
    return quality != nullptr && quality->dwSize >= at + 2 ? U16(quality, at) : -1;
  };
  const bool baseNegative = static_cast<LONG>(BaseU32(base, 194)) < 0;
  // The choice stays open when all of these conditions hold together. A missing base record reads
  // as 0 and therefore gives the fixed values.
  const bool fixed = !((baseNegative || pdl == 11) && (BaseU32(base, 202) & 0x8000u) != 0 && quality != nullptr &&
                       qualityU16(14) == 1);

  bool watermarkOff = false;
  if (auto* w = reinterpret_cast<WMARK_SELECTION*>(pd->GetPrivateData(PRIVATE_DATA_ID_WATERMARK, 0))) {
    const PRIVATE_SECTION_HEADER* sp = pd->GetPrivateData(PRIVATE_DATA_ID_SECURITYPKG, 0);
    // A missing secure-print section does not count as off, so an enabled watermark is then
    // switched off as well.
    const bool securePrintOff = sp != nullptr && sp->dwSize >= 24 && U32(sp, 20) == 0;
    if (w->dwEnabled != 0 && !securePrintOff) {
      w->dwEnabled = 0;
      watermarkOff = true;
    }
  }

  m->flags &= ~((1u << 4) | 0x00F00000u);
  m->xResolution = 600;
  m->qualityFlags &= ~1u;
  m->resolutionIndex = BaseU16(base, 44);
  m->qualityIndex = 2;

  if (fixed) {
    m->defaultResolutionSelector = 3;
    m->yResolution = 600;
    m->byte548 = 0;
    m->byte549 = 0;
    m->printModeByte = 0;
  } else if (quality == nullptr) {
    m->defaultResolutionSelector = static_cast<DWORD>(-1);
  } else {
    const DWORD mode = m->defaultResolutionSelector;
    // The current mode is kept if its word is 2; for mode 3 that is the word at 38 + 6 = 44.
    // Otherwise the first of the four modes with a 2 is taken, and if there is none the selector
    // stays.
    if (!(mode <= 3 && qualityU16(38 + 2 * mode) == 2)) {
      for (DWORD i = 0; i <= 3; ++i) {
        if (qualityU16(38 + 2 * i) == 2) {
          m->defaultResolutionSelector = i;
          break;
        }
      }
    }
  }

  if ((BaseU32(base, 198) & (1u << 21)) == 0) {
    dm->dmPrintQuality = 600;
    dm->dmYResolution = 600;
  } else {
    const WORD r = m->resolutionIndex;
    // The negative values are the Windows quality codes, from -4 for high to -1 for draft. If the
    // index equals several of these words the last match wins; if it equals none, dmPrintQuality
    // stays as it was.
    if (r == BaseU16(base, 32)) dm->dmPrintQuality = -4;
    if (r == BaseU16(base, 34)) dm->dmPrintQuality = -3;
    if (r == BaseU16(base, 36)) dm->dmPrintQuality = -2;
    if (r == BaseU16(base, 38)) dm->dmPrintQuality = -1;
  }

  m->grayscaleAdjust1 = 0;
  m->grayscaleAdjust2 = 0;
  auto* raw = reinterpret_cast<BYTE*>(m);
  // Clears 13 DWORDs, the last one at 608 included.
  for (size_t at = 560; at <= 608; at += 4) Put32(raw, at, 0);
  m->colorAdjustment = (m->colorAdjustment & ~0x1Cu) | 0x3u;
  m->dword556 = 2;
  m->colorAdjustSelection = 0;
  // Sets bits 4 to 7 to 3 and keeps the others: 0x12A5 becomes 0x1235.
  m->word616 = static_cast<WORD>((m->word616 & ~0xF0u) | (3u << 4));
  constexpr DWORD kColorDefaults[] = {640, 330, 300, 600, 150, 60, 22};
  for (size_t i = 0; i < std::size(kColorDefaults); ++i) Put32(raw, 620 + 4 * i, kColorDefaults[i]);
  m->colorCorrection = (m->colorCorrection & ~0xEu) | 1u;
  m->colorAdjustOptions &= ~1u;
  m->word416 = static_cast<WORD>((m->word416 & ~7u) | 1u);
  m->word424 = static_cast<WORD>((m->word424 & ~0xFu) | 1u);
  dm->dmICMMethod = 1;

  const DWORD uiType = (BaseU32(base, 194) >> 26) & 0xFu;
  if ((uiType == 4 || uiType == 5 || uiType == 6) && (m->colorReproduction == 21 || m->colorReproduction == 100)) {
    m->colorReproduction = 0;
  }
  if ((BaseU32(base, 190) & (1u << 9)) != 0 && (m->jobStorage & 0xFFFFFu) == kJobStorageCustomBox) {
    // The low 20 bits become 1, bit 20 is cleared and the higher bits stay: 0x0030000A becomes
    // 0x00200001.
    m->jobStorage = (m->jobStorage & ~0xFFFFFu & ~(1u << 20)) | 1u;
  }
  return watermarkOff;
}

void ApiControlSetProfil::WriteHandOver(const char* pszProfile) {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return;
  if (MAIN_PRIVATE_DATA* m = pd->GetMainPrivateData()) PutProfileName(m, pszProfile, m_nCodePage);
  const int len = static_cast<int>(strnlen(pszProfile, 260));
  std::vector<WCHAR> wide(static_cast<size_t>(len) + 1, 0);
  const int n = std::max(0, MultiByteToWideChar(m_nCodePage, 0, pszProfile, len, wide.data(), len + 1));
  // The registry size is in bytes and includes the terminator: a name of 5 characters gives 5 * 2
  // + 2 = 12. A failed conversion counts as 0 characters and hands over an empty name.
  const DWORD cb = static_cast<DWORD>(n) * 2 + 2;
  wide[static_cast<size_t>(n)] = 0;
  const char* nameValue = m_bIsNotExplorer ? "Qv_CurrProfileNameApp" : "Qv_CurrProfileName";
  const DWORD update = 1;
  if (m_bPrinterDataReadOnly) {
    pd->SetUserReg("Qv_UpdateProfile", &update, REG_DWORD, sizeof update);
    pd->SetUserReg(nameValue, wide.data(), REG_SZ, cb);
  } else {
    pd->SetPrinterRegData(nameValue, REG_SZ, wide.data(), cb);
    pd->SetPrinterRegData("Qv_UpdateProfile", REG_DWORD, &update, sizeof update);
  }
}

void ApiControlSetProfil::ApplySelectedProfile(int command, const char* pszProfile) {
  CApiPrinterData* pd = PrinterData();
  CApiUIManager* host = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
  auto notify = [&] {
    if (onNotifyActivePage) onNotifyActivePage();
  };
  if (pszProfile == nullptr || pd == nullptr) {
    if (command == IDOK) {
      if (m_bChanged && host != nullptr && host->GetActiveTabId() == kQuickPrintTab) notify();
      if (onEndDialog) onEndDialog(1);
    }
    notify();
    return;
  }
  if (!m_bInitialised) InitProfileState(nullptr, true);
  std::string name(pszProfile, strnlen(pszProfile, 260));

  LockedValues recorded;
  // Must come before ApplyProfile, which would otherwise leave the profile's own values to be
  // recorded as the locked ones.
  KeepLockedSettings(recorded);
  const MAIN_PRIVATE_DATA* before = recorded.Main();
  const bool applied = ApplyProfile(HKEY_LOCAL_MACHINE, name.c_str(), 0, before->lockOpened, true);
  // The name goes with a profile that was applied, into the DEVMODE that is now in force.
  if (applied && m_nSheetKind != 3) WriteHandOver(name.c_str());

  const bool security = IsProfileLockOn(m_pSetup, PROFILE_LOCK_SECURITY);
  const bool jobLocked = IsProfileLockOn(m_pSetup, PROFILE_LOCK_JOBTAB);
  PRIVATE_SECTION_HEADER* securePrint = pd->GetPrivateData(PRIVATE_DATA_ID_SECURITYPKG, 0);
  // Either the secure-print bytes are put back or the profile's saved printer values are restored,
  // not both. The job-tab lock counts here when the job storage in force before was the custom
  // box.
  if (!recorded.securePrint.empty() &&
      (security || (jobLocked && (before->jobStorage & 0xFFFFu) == kJobStorageCustomBox))) {
    // The secure-print choices stand as they were: the offsets its settings use.
    CopyRange(securePrint, recorded.securePrint, kSecurePrintFrom, kSecurePrintTo);
  } else {
    RestoreProfilePrinterRegData(HKEY_LOCAL_MACHINE, name.c_str(), 0, true);
  }
  if (host != nullptr) host->RebindPrinterData();
  // The cast picks the overload that writes back. Without it the non-const `recorded` would select
  // the recording one and be overwritten with the profile's values.
  KeepLockedSettings(static_cast<const LockedValues&>(recorded));
  // This follows the write-back so that the forced values have the last word. The reset stands
  // before the notice test, so it runs each time the security lock is on, while the notice appears
  // once.
  if (security && ResetSecuritySettings() && !m_bWatermarkNoticeShown) {
    m_bWatermarkNoticeShown = 1;
    if (onWatermarkForcedOff) onWatermarkForcedOff();
  }
  if (MAIN_PRIVATE_DATA* m = pd->GetMainPrivateData()) {
    const BYTE pdl = m_pSetup != nullptr ? m_pSetup->pdlCode : 0;
    const bool emfPdl = pdl == 0 || pdl == 1 || pdl == 2 || pdl == 3 || pdl == 9;
    const bool vpdlNoEmf = pdl == 3 && m_pSetup != nullptr && (m_pSetup->vpdlOptions & (1u << 2)) != 0;
    // Bit 27 is cleared here but not set, so a profile that has it off keeps it off. It survives
    // for PDL codes 0, 1, 2, 3 and 9, unless code 3 has option bit 2 set or saving is not allowed.
    if (!emfPdl || vpdlNoEmf || !pd->IsSaveAllowed()) m->flags &= ~(1u << 27);
  }
  notify();
  // IDOK ends the dialog with 1; any other command leaves it open and tells the host about the
  // active tab.
  if (command == IDOK) {
    if (onEndDialog) onEndDialog(1);
  } else if (host != nullptr) {
    host->NotifyModalDialog(host->GetActiveTabId(), false);
  }
}
