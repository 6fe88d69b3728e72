// The rules that tie the main private section to the secure features: the security watermark
// and the secure-print package both need a plain job (600 dpi without the fine mode, no toner
// saving, the colour adjustments at their defaults, no ordinary watermark) and are switched off
// when the job stops being plain; the secure-print defaults write such a job; and the Imaging
// tab's job-storage kind follows the print quality and the printer's disks.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>

#include "CAPIMainControlSet.h"
#include "TabSections.h"

using qv::tabs::Bit;
using qv::tabs::ReadSection;
using qv::tabs::SectionOn;
using qv::tabs::SwitchSectionOff;

namespace {

// Shared by PlainColour, which compares against it, and ApplySecurePrintDefaults, which writes it,
// so the defaults pass the test.
constexpr DWORD kPlainScreens[7] = {640, 330, 300, 600, 150, 60, 22};
constexpr size_t kOnOff = 20;        // the on/off value of the secure and watermark sections
constexpr size_t kPackageMode = 192; // the secure-print package's comparison mode

DWORD PrintMode(const MAIN_PRIVATE_DATA* m) { return (m->flags >> 20) & 0xFu; }

// Element 0 of colorAdjustParams is an integer and the twelve after it hold float bits, so index 0
// here reads element 1. Copying the bytes avoids converting the integer's value to a float.
float AdjustValue(const MAIN_PRIVATE_DATA* m, int i) {
  float v;
  std::memcpy(&v, reinterpret_cast<const BYTE*>(m) + offsetof(MAIN_PRIVATE_DATA, colorAdjustParams) + 4 * (1 + i), sizeof v);
  return v;
}

bool ColorUiOfFour(LONG type) { return type == 4 || type == 5 || type == 6; }

// Clearing the field first leaves no tail of a longer old code, and copying at most one byte less
// than the field keeps a terminating zero.
void WriteAccessCode(MAIN_PRIVATE_DATA* m, const std::string& code) {
  std::memset(m->accessCode, 0, sizeof m->accessCode);
  std::memcpy(m->accessCode, code.data(), std::min(code.size(), sizeof m->accessCode - 1));
}

}  // namespace

// Hands out a reference to one static string, so an assignment through it changes the code that
// ApplyJobStorageQualityRules writes from then on.
std::string& CAPIMainControlSet::DefaultAccessCodeSetting() {
  static std::string code = "7193";
  return code;
}

std::string& CAPIMainControlSet::BoxAccessCodeSetting() {
  static std::string code = "001";
  return code;
}

// The custom quality is missing only when every condition holds: both options are hidden and the
// language's record lists a single resolution. Language 11 counts as hiding the first option, and
// a missing record leaves the custom quality available.
bool CAPIMainControlSet::CustomQuality() {
  const PRINTER_SETUP_BLOCK* s = Setup();
  CPrinterCommonData* common = GetOptionTable();
  const BYTE pdl = s != nullptr ? s->pdlCode : 0;
  const MD_DEFAULT_RESOLUTION* r = common != nullptr ? common->FindDefaultResolution(pdl) : nullptr;
  const bool hidden = (Has("HideVXRMode") || pdl == 11) && Has("HideLeanTone") && r != nullptr && r->NumRes == 1;
  return !hidden;
}

bool CAPIMainControlSet::PlainQuality(const MAIN_PRIVATE_DATA* m, const DEVMODEW* dm) {
  if (Bit(m->flags, 4) || m->xResolution != 600 || Bit(m->qualityFlags, 0)) return false;
  const LONG mode = static_cast<LONG>(m->defaultResolutionSelector);
  // yResolution matters only in mode 3, where it holds the custom quality's own resolution.
  if (mode == 3 && m->yResolution != 600) return false;
  if (!Has("SysJapanese")) {
    if (dm->dmPrintQuality != 600 || dm->dmYResolution != 600) return false;
  } else if (static_cast<SHORT>(m->resolutionIndex) != Feature("ResQuality600")) {
    return false;
  }
  if (PrintMode(m) != 0) return false;
  // Where the custom quality is offered, only mode 3 is plain; a 600 dpi job in mode 1 passes only
  // on a printer without it.
  return !CustomQuality() || mode == 3;
}

bool CAPIMainControlSet::PlainColour(const MAIN_PRIVATE_DATA* m, bool checkColorMatch) {
  if (m->grayscaleAdjust1 != 0 || m->grayscaleAdjust2 != 0 || static_cast<LONG>(m->colorAdjustParams[0]) != 0) return false;
  for (int i = 0; i < 12; ++i)
    if (AdjustValue(m, i) != 0.0f) return false;
  if ((m->colorAdjustment & 0x1Fu) != 0x3u) return false;
  if (m->colorAdjustSelection != 0 || ((m->word616 >> 4) & 0xFu) != 3) return false;
  for (int i = 0; i < 7; ++i)
    if (m->dword620[i] != kPlainScreens[i]) return false;
  if ((m->colorCorrection & 0xFu) != 0x1u || Bit(m->colorAdjustOptions, 0)) return false;
  if ((m->word416 & 0x7u) != 1 || (m->word424 & 0xFu) != 1) return false;
  // Values 21 and 100 are refused only for colour UI types 4 to 6; a caller with its own
  // reproduction rule passes false to skip this.
  if (checkColorMatch && ColorUiOfFour(Feature("ColorUIType")) &&
      (m->colorReproduction == 21 || m->colorReproduction == 100)) {
    return false;
  }
  return true;
}

void CAPIMainControlSet::ApplySecurityWatermarkRules() {
  CApiPrinterData* pd = PrinterData();
  // Nothing is judged while the watermark is off, and missing data further down leaves it on
  // rather than switching it off unchecked.
  if (pd == nullptr || !SectionOn(pd, PRIVATE_DATA_ID_SECURITYWMARK, kOnOff)) return;
  MAIN_PRIVATE_DATA* m = Section();
  const DEVMODEW* dm = pd->GetDevModeW();
  PRIVATE_SECTION_HEADER* poster = pd->GetPrivateData(PRIVATE_DATA_ID_POSTER, 0);
  PRIVATE_SECTION_HEADER* watermark = pd->GetPrivateData(PRIVATE_DATA_ID_WATERMARK, 0);
  if (m == nullptr || dm == nullptr || Base() == nullptr || poster == nullptr || watermark == nullptr ||
      GetOptionTable() == nullptr) {
    return;
  }
  DWORD layout = 0, watermarkOn = 0;
  ReadSection(poster, 28, &layout);
  ReadSection(watermark, kOnOff, &watermarkOn);
  bool plain = m->pagesPerSheet == 1 && Bit(m->flags, 17) && m->layoutScaling == 100 && !Bit(m->bookletFlags, 0) &&
               watermarkOn == 0 && layout == qv::tabs::kOneTile;
  // With bit 31 clear the two stored fit percentages count as well, and the smaller must be 100:
  // 100 by 141 passes, 97 by 100 does not.
  if (!Bit(m->scaleInfo, 31)) {
    const DWORD h = (m->scaleInfo >> 7) & 0xFFFu, v = (m->scaleInfo >> 19) & 0xFFFu;
    plain = plain && std::min(h, v) == 100;
  }
  if (plain && PlainQuality(m, dm) && PlainColour(m, true)) return;
  // Switched off before the quality is restored, since the restored quality need not be plain any
  // more.
  SwitchSectionOff(pd, PRIVATE_DATA_ID_SECURITYWMARK, kOnOff);
  RestoreStoredQuality();
}

// Switches the secure-print package off once the job is no longer plain. Unlike the watermark rule
// it does not look at layout, booklet, poster or scaling.
void CAPIMainControlSet::ApplySecurityPackageRules() {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr || !SectionOn(pd, PRIVATE_DATA_ID_SECURITYPKG, kOnOff)) return;
  MAIN_PRIVATE_DATA* m = Section();
  const DEVMODEW* dm = pd->GetDevModeW();
  if (m == nullptr || dm == nullptr || GetOptionTable() == nullptr) return;
  DWORD packageMode = 0;
  ReadSection(pd->GetPrivateData(PRIVATE_DATA_ID_SECURITYPKG, 0), kPackageMode, &packageMode);
  const bool strict = packageMode == 1;
  // In the strict mode these colour models must use their own colour reproduction (11) or print
  // in black and white, in place of the general colour-matching test.
  const bool ownReproduction = strict && ColorUiOfFour(Feature("ColorUIType")) && Has("NewColorReproduct");
  bool plain = !SectionOn(pd, PRIVATE_DATA_ID_WATERMARK, kOnOff) && PlainQuality(m, dm) && PlainColour(m, !ownReproduction);
  if (plain && strict) {
    // The strict mode also refuses storage kind 10 (the low 20 bits) while bit 20 is set; kind 10
    // with bit 20 clear passes.
    const bool storedForRetention = Has("JOBRetentionSupport") && Bit(m->jobStorage, 20) && (m->jobStorage & 0xFFFFFu) == 10;
    if (storedForRetention) plain = false;
    if (ownReproduction && !(m->colorReproduction == 11 || (m->colorMode & 0x7u) == 2)) plain = false;
  }
  if (plain) return;
  SwitchSectionOff(pd, PRIVATE_DATA_ID_SECURITYPKG, kOnOff);
  RestoreStoredQuality();
}

// Brings the quality fields of the section and the DEVMODE back from the stored DEVMODE. It
// changes nothing when the stored section is missing or too short, or when the live quality no
// longer looks forced.
void CAPIMainControlSet::RestoreStoredQuality() {
  CApiPrinterData* pd = PrinterData();
  MAIN_PRIVATE_DATA* m = Section();
  if (pd == nullptr || m == nullptr) return;
  // Asked afresh each time: the printer data may have replaced the stored DEVMODE since the
  // last look, and a kept pointer would then lead into freed memory.
  if (!LoadSpoolerDevMode()) return;
  const auto* storedHeader = pd->FindPrivateDataW(m_pSpoolerDevMode, PRIVATE_DATA_ID_MAIN, 0);
  DEVMODEW* dm = pd->GetDevModeW();
  if (storedHeader == nullptr || storedHeader->dwSize < sizeof(MAIN_PRIVATE_DATA) || dm == nullptr) return;
  MAIN_PRIVATE_DATA stored;
  std::memcpy(&stored, storedHeader, sizeof stored);

  // The quality is given back only while it is still the one the secure features force.
  if (m->xResolution != 600 || Bit(m->flags, 4) || Bit(m->qualityFlags, 0) || PrintMode(m) != 0) return;
  const bool custom = CustomQuality();
  const LONG current = static_cast<LONG>(m->defaultResolutionSelector);
  // The forced state depends on the printer: mode 3 with yResolution 600 where the custom quality
  // exists, any mode but 3 where it does not. Anything else was chosen since and is kept.
  if (!((custom && current == 3 && m->yResolution == 600) || (!custom && current != 3))) return;
  if (!Has("SysJapanese")) {
    if (dm->dmPrintQuality != 600 && dm->dmYResolution != 600) return;
  } else if (static_cast<SHORT>(m->resolutionIndex) != Feature("ResQuality600")) {
    return;
  }

  const PRINTER_SETUP_BLOCK* s = Setup();
  CPrinterCommonData* common = GetOptionTable();
  const MD_DEFAULT_RESOLUTION* r =
      common != nullptr ? common->FindDefaultResolution(s != nullptr ? s->pdlCode : 0) : nullptr;
  LONG mode = static_cast<LONG>(stored.defaultResolutionSelector);
  // A stored mode of -1 means no explicit choice, so the language record's default mode takes its
  // place.
  if (mode == -1) {
    // Without the output language's record there is no default to go back to.
    if (r == nullptr) return;
    mode = static_cast<SHORT>(r->DefPrintQua);
  }
  m->defaultResolutionSelector = static_cast<DWORD>(mode);
  int code = -1;
  // Modes 0 to 2 go through the language record to a quality code. Mode 3 leaves the code at -1
  // and so skips the table step below.
  if (mode >= 0 && mode <= 2 && r != nullptr) {
    code = qv::tabs::CodeOfMode(*r, mode);
  } else if (mode == 3) {
    // In mode 3 the custom quality's own copy is unpacked into the live fields: yResolution into
    // the resolution, byte548 into the fine bit, byte549 into flags bit 4 and printModeByte into
    // flags bits 20-23.
    m->xResolution = stored.yResolution;
    m->qualityFlags = (m->qualityFlags & ~1u) | (stored.byte548 & 1u);
    m->flags = (m->flags & ~((1u << 4) | (0xFu << 20))) | ((stored.byte549 & 1u) << 4) |
               ((static_cast<DWORD>(stored.printModeByte) & 0xFu) << 20);
    dm->dmPrintQuality = static_cast<SHORT>(stored.yResolution);
    dm->dmYResolution = static_cast<SHORT>(stored.yResolution);
  }
  if (code >= 0 && code <= 3) {
    const qv::tabs::QualityCode& q = qv::tabs::kQualityCodes[code];
    m->xResolution = q.dpi;
    m->qualityFlags = q.fine ? (m->qualityFlags | 1u) : (m->qualityFlags & ~1u);
    // 300 dpi goes into the DEVMODE as well, so that it and the section agree.
    dm->dmPrintQuality = static_cast<SHORT>(q.dpi);
    dm->dmYResolution = static_cast<SHORT>(q.dpi);
    const DWORD kept = (1u << 4) | (0xFu << 20);
    // The table gives only resolution and fine mode, so bit 4 and the print mode come from the
    // stored flags.
    m->flags = (m->flags & ~kept) | (stored.flags & kept);
  }
  // Computed from the final resolution and fine bit, so both branches above share it; a negative
  // code leaves the two indexes alone.
  const int now = qv::tabs::QualityCodeOf(m->xResolution, Bit(m->qualityFlags, 0));
  if (now >= 0) {
    m->resolutionIndex = static_cast<WORD>(Feature(qv::tabs::kQualityCodes[now].valueKey));
    m->qualityIndex = static_cast<WORD>(now);
  }
  // The custom quality's copy comes back whatever the mode, as ApplySecurePrintDefaults may have
  // overwritten it.
  m->yResolution = stored.yResolution;
  m->byte548 = stored.byte548;
  m->byte549 = stored.byte549;
  m->printModeByte = stored.printModeByte;
  // Has to come last, because it works from the resolutionIndex set just above.
  if (Has("SysJapanese")) qv::tabs::JapaneseQuality(dm, static_cast<SHORT>(m->resolutionIndex), Base());
}

// Writes the values that PlainQuality and PlainColour test, so a change to either test needs the
// same change here; otherwise the package would be switched off by the next rule check.
void CAPIMainControlSet::ApplySecurePrintDefaults() {
  CApiPrinterData* pd = PrinterData();
  CPrinterCommonData* common = GetOptionTable();
  MAIN_PRIVATE_DATA* m = Section();
  const PRINTER_SETUP_BLOCK* s = Setup();
  DEVMODEW* dm = pd != nullptr ? pd->GetDevModeW() : nullptr;
  if (common == nullptr || m == nullptr || Base() == nullptr || s == nullptr || dm == nullptr) return;
  // The package and an ordinary watermark cannot go together.
  if (SectionOn(pd, PRIVATE_DATA_ID_SECURITYPKG, kOnOff) && SectionOn(pd, PRIVATE_DATA_ID_WATERMARK, kOnOff))
    SwitchSectionOff(pd, PRIVATE_DATA_ID_WATERMARK, kOnOff);

  m->flags &= ~((1u << 4) | (0xFu << 20));
  m->xResolution = 600;
  m->qualityFlags &= ~1u;
  m->resolutionIndex = static_cast<WORD>(Feature("ResQuality600"));
  m->qualityIndex = 2;
  const MD_DEFAULT_RESOLUTION* r = common->FindDefaultResolution(s->pdlCode);
  if (CustomQuality()) {
    m->defaultResolutionSelector = 3;
    m->yResolution = 600;
    m->byte548 = m->byte549 = m->printModeByte = 0;
  } else if (r != nullptr) {
    const LONG mode = static_cast<LONG>(m->defaultResolutionSelector);
    // A mode that already leads to quality code 2 is kept. Otherwise the first of modes 0 to 3
    // that does is taken, and with no match the selector stays as it was.
    const bool matches = mode >= 0 && mode <= 3 && qv::tabs::CodeOfMode(*r, mode) == 2;
    if (!matches) {
      for (LONG candidate = 0; candidate <= 3; ++candidate) {
        if (qv::tabs::CodeOfMode(*r, candidate) == 2) {
          m->defaultResolutionSelector = static_cast<DWORD>(candidate);
          break;
        }
      }
    }
  }
  if (Has("SysJapanese")) {
    qv::tabs::JapaneseQuality(dm, static_cast<SHORT>(m->resolutionIndex), Base());
  } else {
    dm->dmPrintQuality = 600;
    dm->dmYResolution = 600;
  }

  m->grayscaleAdjust1 = m->grayscaleAdjust2 = 0;
  m->colorAdjustParams[0] = 0;
  for (int i = 1; i <= 12; ++i) m->colorAdjustParams[i] = 0;  // 0.0f has all bits clear
  // PlainColour compares all five low bits with 3, so they are cleared before being set.
  m->colorAdjustment = (m->colorAdjustment & ~0x1Fu) | 0x3u;
  m->dword556 = 2;
  m->colorAdjustSelection = 0;
  // Only bits 4-7 change: 0x1251 becomes 0x1231.
  m->word616 = static_cast<WORD>((m->word616 & ~0xF0u) | 0x30u);
  for (int i = 0; i < 7; ++i) m->dword620[i] = kPlainScreens[i];
  // Leaves the low four bits at exactly 1: 0xE becomes 0xF, then 0x1.
  m->colorCorrection = (m->colorCorrection | 1u) & ~0xEu;
  dm->dmICMMethod = 1;  // no colour management
  m->colorAdjustOptions &= ~1u;
  m->word416 = static_cast<WORD>((m->word416 & ~0x7u) | 0x1u);
  m->word424 = static_cast<WORD>((m->word424 & ~0xFu) | 0x1u);
  if (ColorUiOfFour(Feature("ColorUIType"))) {
    if (Has("NewColorReproduct")) {
      // 11 is the value the strict package mode accepts. Without that feature only 21 and 100 are
      // replaced, the two that PlainColour refuses.
      m->colorReproduction = 11;
    } else if (m->colorReproduction == 21 || m->colorReproduction == 100) {
      m->colorReproduction = 0;
    }
  }
  // Kind 10 with bit 20 set would fail the strict package rule, so it becomes kind 1 with bit 20
  // cleared.
  if (Has("JOBRetentionSupport") && Bit(m->jobStorage, 20) && (m->jobStorage & 0xFFFFFu) == 10)
    m->jobStorage = (m->jobStorage & ~(0xFFFFFu | (1u << 20))) | 1u;
}

// Moves the job-storage kind to one that suits the quality and the disks. The first matching
// printer group decides alone, as each of the first two groups returns.
void CAPIMainControlSet::ApplyJobStorageQualityRules() {
  const PRINTER_SETUP_BLOCK* s = Setup();
  MAIN_PRIVATE_DATA* m = Section();
  CApiPrinterData* pd = PrinterData();
  if (s == nullptr || m == nullptr || pd == nullptr || pd->GetDevModeW() == nullptr || Base() == nullptr) return;
  // The kind read here stays fixed for all tests below, even after setKind has written a new one.
  // Bit 20 lies outside the kind and is changed only by storageOff.
  const DWORD k = m->jobStorage & 0xFFFFFu;
  const WORD q = m->qualityIndex;
  auto setKind = [&](DWORD kind) { m->jobStorage = (m->jobStorage & ~0xFFFFFu) | kind; };
  auto storageOff = [&] { m->jobStorage &= ~(1u << 20); };
  auto notIn = [&](std::initializer_list<DWORD> kinds) { return std::find(kinds.begin(), kinds.end(), k) == kinds.end(); };
  const bool group = Feature("Vendor") == 2 && Feature("ExtGroupIDValue") == 20;
  const bool hardDisk = Bit(s->installedOptions, 1), ramDisk = Bit(s->installedOptions, 2);
  const LONG type = Feature("QWStapleType");
  const bool newXjrt = Has("NewXJRT");

  if ((type == 3 || type == 5) && Has("HardDiskStandard")) {
    const bool fine = q == 0 || q == 1;
    DWORD kind = k;
    if (hardDisk) {
      // With a hard disk only kinds 8 and 9 can be displaced: kind 9 at quality 2 becomes 5, while
      // at quality 0 or 1 every kind stays.
      if ((q == 2 || (q == 3 && group)) && k == 9) kind = 5;
      else if (q == 3 && !group && (k == 8 || k == 9)) kind = 5;
    } else if (ramDisk && newXjrt) {
      // With a RAM disk the allowed kinds shrink with the quality index: kind 9 stays at 0 or 1,
      // becomes 8 at 2, and becomes 1 at 3 outside the group.
      if (fine) kind = notIn({8, 9, 1, 3}) ? 8 : k;
      else if (q == 2 || (q == 3 && group)) kind = notIn({8, 1, 3}) ? 8 : k;
      else kind = notIn({1, 3}) ? 1 : k;
    } else {
      // This branch leaves kind 8, plus 9 at quality 0 or 1. In its last case the kind is kept and
      // only bit 20 is cleared.
      if (fine) kind = notIn({8, 9}) ? 8 : k;
      else if (q == 2 || (q == 3 && group && !ramDisk)) kind = k != 8 ? 8 : k;
      else storageOff();
    }
    // The box code is written only when the kind changes to 8, so a job already of kind 8 keeps
    // its access code.
    if (kind != k) {
      setKind(kind);
      if (kind == 8) WriteAccessCode(m, BoxAccessCodeSetting());
    }
    return;
  }
  if (newXjrt && ramDisk) {
    if (notIn({1, 3})) setKind(1);
    return;
  }
  // Printers outside both groups do not keep kinds 8 and 9: the job becomes kind 4 with the
  // default access code and bit 20 cleared. Other kinds pass unchanged.
  if (k == 8 || k == 9) {
    setKind(4);
    WriteAccessCode(m, DefaultAccessCodeSetting());
    storageOff();
  }
}
