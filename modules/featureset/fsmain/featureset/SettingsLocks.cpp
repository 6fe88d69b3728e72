#include "SettingsLocks.h"

#include <cstring>

#include "CApiPrinterData.h"
#include "ModelAccess.h"
#include "main_private_data.h"
#include "printer_setup.h"

namespace qv::fsmain {

namespace {

constexpr WORD kColorModeMask = 0x7;
constexpr WORD kColorModeBlackAndWhite = 2;
constexpr std::size_t kOnOffOffset = 20;  // on/off word of the watermark and secure-print sections
constexpr WORD kNoColorProductPreset = 0;

void SetBits(WORD& word, WORD set, WORD clear) { word = static_cast<WORD>((word & ~clear) | set); }
void SetBits(DWORD& word, DWORD set, DWORD clear) { word = (word & ~clear) | set; }

bool IsPresetCleared(LONG colorUiType) { return colorUiType == 4 || colorUiType == 5 || colorUiType == 6; }

// The colour-product presets 21 and 100 do not exist in black and white on these interfaces.
void ClearColorProductPreset(MAIN_PRIVATE_DATA* main, LONG colorUiType) {
  if (IsPresetCleared(colorUiType) && (main->colorReproduction == 21 || main->colorReproduction == 100)) {
    main->colorReproduction = kNoColorProductPreset;
  }
}

void MatchingOff(MAIN_PRIVATE_DATA* main) {
  SetBits(main->colorCorrection, 0x1u, 0xEu);
  main->colorAdjustOptions &= ~1u;
}

// The quality modes the model offers for the output language: its DEFAULT_RESOLUTION record
// of that language, else its first one; null when the record cannot be used for the mode rule.
const MD_DEFAULT_RESOLUTION* UsableQualityRecord(CApiPrinterData* pd, const BYTE* base, BYTE pdl) {
  const LONG count = pd->GetModelRecordCount(MDT_DEFAULT_RESOLUTION);
  const BYTE* found = nullptr;
  for (LONG i = 0; i < count && found == nullptr; ++i) {
    const BYTE* r = reinterpret_cast<const BYTE*>(pd->GetModelRecord(MDT_DEFAULT_RESOLUTION, static_cast<WORD>(i)));
    if (r != nullptr && ReadAt<WORD>(r, RecordSize(r), offsetof(MD_DEFAULT_RESOLUTION, PDLID)) == pdl) found = r;
  }
  if (found == nullptr) found = reinterpret_cast<const BYTE*>(pd->GetModelRecord(MDT_DEFAULT_RESOLUTION, 0));
  if (found == nullptr || RecordSize(found) < sizeof(MD_DEFAULT_RESOLUTION)) return nullptr;
  const auto* r = reinterpret_cast<const MD_DEFAULT_RESOLUTION*>(found);
  const bool signBit = (BaseDword(base, 194) & 0x80000000u) != 0;
  const bool flag202 = (BaseDword(base, 202) & (1u << 15)) != 0;
  if (r->NumRes != 1 || !(signBit || pdl == 11) || !flag202) return nullptr;
  return r;
}

// Whether the record allows quality mode 0-3 (its value for the mode is 2).
bool ModeAllowed(const MD_DEFAULT_RESOLUTION* r, DWORD mode) {
  const WORD modes[4] = {r->DefResHighQua, r->DefResProof, r->DefResDraft, r->DefResCustom};
  return mode < 4 && modes[mode] == 2;
}

void SwitchOffWatermark(CApiPrinterData* pd) {
  PRIVATE_SECTION_HEADER* watermark = pd->GetPrivateData(PRIVATE_DATA_ID_WATERMARK, 0);
  const DWORD wmSize = SectionSize(watermark);
  if (ReadAt<WORD>(watermark, wmSize, kOnOffOffset) == 0) return;
  const PRIVATE_SECTION_HEADER* secure = pd->GetPrivateData(PRIVATE_DATA_ID_SECURITYPKG, 0);
  const bool secureOn = ReadAt<DWORD>(secure, SectionSize(secure), kOnOffOffset) != 0;
  if (secure == nullptr || secureOn) WriteAt<WORD>(watermark, wmSize, kOnOffOffset, 0);
}

}  // namespace

void ApplyBlackAndWhiteLock(MAIN_PRIVATE_DATA* main, const BYTE* base) {
  if (main == nullptr || (main->colorMode & kColorModeMask) == kColorModeBlackAndWhite) return;
  main->colorMode = static_cast<WORD>((main->colorMode & ~kColorModeMask) | kColorModeBlackAndWhite);
  const LONG type = base != nullptr ? BaseKey(base, "ColorUIType") : -1;
  if (type == 2 || type == 4 || type == 6) {
    SetBits(main->colorModeFlags, 0x40, 0x38);
  } else if (type == 5) {
    SetBits(main->colorModeFlags, 0x50, 0x28);
  } else {
    SetBits(main->colorModeFlags, 0x40, 0x80);
  }
  if (main->colorCorrection & 0x8u) {
    MatchingOff(main);
    ClearColorProductPreset(main, type);
  }
}

void ApplySecurityLock(CApiPrinterData* pd, MAIN_PRIVATE_DATA* main, DEVMODEW* dm,
                       const PRINTER_SETUP_BLOCK* setup) {
  if (pd == nullptr || main == nullptr) return;
  const BYTE* base = pd->GetBaseFeatures();
  SwitchOffWatermark(pd);
  main->flags &= ~(MAIN_FLAG_QUALITY | 0x00F00000u);
  main->xResolution = 600;
  main->qualityFlags &= ~1u;
  main->resolutionIndex = static_cast<WORD>(BaseShort(base, offsetof(MD_BASE, ResQuality600)));
  main->qualityIndex = 2;
  std::memset(main->reserved526, 0, sizeof main->reserved526);
  const MD_DEFAULT_RESOLUTION* quality = UsableQualityRecord(pd, base, setup != nullptr ? setup->pdlCode : 0);
  if (quality == nullptr) {
    main->defaultResolutionSelector = 3;
    main->yResolution = 600;
    main->byte548 = main->byte549 = main->printModeByte = 0;
  } else if (!ModeAllowed(quality, main->defaultResolutionSelector)) {
    for (DWORD mode = 0; mode < 4; ++mode) {
      if (ModeAllowed(quality, mode)) {
        main->defaultResolutionSelector = mode;
        break;
      }
    }
  }
  if (dm != nullptr) {
    if (BaseDword(base, 198) & (1u << 21)) {
      const SHORT id = static_cast<SHORT>(main->resolutionIndex);
      const struct {
        std::size_t offset;
        SHORT quality;
      } qualities[] = {{offsetof(MD_BASE, ResQualityHigh), -4},
                       {offsetof(MD_BASE, ResQualityMedium), -3},
                       {offsetof(MD_BASE, ResQualityLow), -2},
                       {offsetof(MD_BASE, ResQualityDraft), -1}};
      for (const auto& q : qualities) {
        if (BaseShort(base, q.offset) == id) {
          dm->dmPrintQuality = q.quality;
          break;
        }
      }
    } else {
      dm->dmPrintQuality = 600;
      dm->dmYResolution = 600;
    }
    dm->dmICMMethod = 1;
  }
  main->grayscaleAdjust1 = 0;
  main->grayscaleAdjust2 = 0;
  std::memset(main->colorAdjustParams, 0, sizeof main->colorAdjustParams);
  SetBits(main->colorAdjustment, 0x3u, 0x1Cu);
  main->dword556 = 2;
  main->colorAdjustSelection = 0;
  main->word616 = static_cast<WORD>((main->word616 & ~0xF0) | (3 << 4));
  // White point of the secure matching: chromaticities in thousandths, then gamma in tenths.
  const DWORD whitePoint[7] = {640, 330, 300, 600, 150, 60, 22};
  std::memcpy(main->dword620, whitePoint, sizeof whitePoint);
  MatchingOff(main);
  main->word416 = static_cast<WORD>((main->word416 & ~0x7) | 1);
  main->word424 = static_cast<WORD>((main->word424 & ~0xF) | 1);
  ClearColorProductPreset(main, BaseKey(base, "ColorUIType"));
}

LONG ResolutionOf(CApiPrinterData* pd, const DEVMODEW* dm) {
  if (dm != nullptr && dm->dmPrintQuality > 0) return dm->dmPrintQuality;
  const BYTE* r = pd != nullptr ? pd->GetCurrentResolution() : nullptr;
  const WORD dpi = ReadAt<WORD>(r, RecordSize(r), offsetof(MD_RESOLUTION, Resolution));
  return dpi != 0 ? dpi : 300;
}

}  // namespace qv::fsmain
