/*
 * Overwrites the layout, scale, resolution and colour settings of a job with fixed values, and
 * later copies settings back from a second set of blocks. ForceSecuritySettings keeps no backup,
 * so the caller must hold an unforced copy and pass it to RestoreSecuritySettings as the source.
 * Blocks that are null are skipped on either side. Resolution goes through its own pair of
 * functions and is restored only while the job still looks forced; the other fields are copied
 * back without such a test.
 */
#include "SwmForcedSettings.h"

#include <algorithm>
#include <cstring>

#include "devmode/BaseFeatures.h"

namespace qv::swm {
namespace {

using qv::devmode::BaseFeature;
using qv::devmode::HasBaseFeature;

constexpr DWORD kEdgeSmoothing = 1u << 4, kNoFitToPage = 1u << 17, kTonerSavingMask = 0xFu << 20;
constexpr DWORD kZoomBit6 = 1u << 6, kZoomPaperSize = 1u << 31;
// The zoom word packs two 12-bit percentages, across in bits 7 to 18 and down in bits 19 to 30,
// with the paper size flag above them in bit 31.
constexpr DWORD kZoomAcrossMask = 0xFFFu << 7, kZoomDownMask = 0xFFFu << 19;
constexpr DWORD kFastBit = 1;
constexpr DWORD kIcmNone = 1;  // no colour management by the system
constexpr DWORD kNoQualityMode = 0xFFFFFFFF;
// Byte offsets into the text watermark and poster blocks, which are handled as raw bytes.
constexpr size_t kTextWatermarkFlag = 20, kPosterLayout = 28;

DWORD Read32(const BYTE* p, size_t at) {
  DWORD v = 0;
  std::memcpy(&v, p + at, sizeof v);
  return v;
}
void Write32(BYTE* p, size_t at, DWORD v) { std::memcpy(p + at, &v, sizeof v); }

// Takes the masked bits from one value and keeps the others: to 0xA5, from 0x3C, mask 0x0F gives
// 0xAC. The cast brings WORD operands back from int.
template <typename T>
void CopyBits(T& to, T from, T mask) {
  to = static_cast<T>((to & ~mask) | (from & mask));
}

bool SysJapanese(const FORCE_MODEL& m) { return HasBaseFeature(m.baseFeatures, "SysJapanese"); }
WORD ResIndex(const FORCE_MODEL& m, const char* key) { return static_cast<WORD>(BaseFeature(m.baseFeatures, key)); }

// Plain 600 dpi unless the model hides the quality modes and keeps a record that asks for them.
bool PlainMode(const FORCE_MODEL& m) {
  // All the conditions must hold to leave plain mode: hidden quality modes or output language 11,
  // HideLeanTone, and a record whose NumRes is 1.
  const bool hiddenModes = HasBaseFeature(m.baseFeatures, "HideVXRMode") || m.outputLanguage == 11;
  return !(hiddenModes && HasBaseFeature(m.baseFeatures, "HideLeanTone") && m.record != nullptr && m.record->NumRes == 1);
}

// A mode above 3, kNoQualityMode included, has class 0 and so never matches the class 2 that
// ForceResolution looks for.
WORD ClassOfMode(const MD_DEFAULT_RESOLUTION& r, DWORD mode) {
  switch (mode) {
    case 0: return r.DefResHighQua;
    case 1: return r.DefResProof;
    case 2: return r.DefResDraft;
    case 3: return r.DefResCustom;
    default: return 0;
  }
}

// The Japanese systems name the resolution by its quality class.
void QualityFromIndex(DEVMODEW& dm, WORD index, const FORCE_MODEL& m) {
  // An index that matches none of the four keys leaves dmPrintQuality as it was.
  if (index == ResIndex(m, "ResQualityHigh")) dm.dmPrintQuality = DMRES_HIGH;
  else if (index == ResIndex(m, "ResQualityMedium")) dm.dmPrintQuality = DMRES_MEDIUM;
  else if (index == ResIndex(m, "ResQualityLow")) dm.dmPrintQuality = DMRES_LOW;
  else if (index == ResIndex(m, "ResQualityDraft")) dm.dmPrintQuality = DMRES_DRAFT;
}

DWORD SmallerZoom(DWORD zoom) {
  return std::min((zoom & kZoomAcrossMask) >> 7, (zoom & kZoomDownMask) >> 19);
}

void ForceResolution(MAIN_PRIVATE_DATA& main, DEVMODEW* dm, const FORCE_MODEL& m) {
  // Edge smoothing and toner saving are cleared here, the fast bit two lines below; LooksForced
  // tests these same bits, so change both functions together.
  main.flags &= ~(kEdgeSmoothing | kTonerSavingMask);
  main.xResolution = 600;
  main.qualityFlags &= ~kFastBit;
  main.resolutionIndex = ResIndex(m, "ResQuality600");
  main.qualityIndex = 2;
  if (PlainMode(m)) {
    main.defaultResolutionSelector = 3;
    main.yResolution = 600;
    main.byte548 = main.byte549 = main.printModeByte = 0;
  } else if (m.record != nullptr) {
    // A selector whose class is already 2 is kept. Otherwise the first of modes 0 to 3 with class
    // 2 is taken, and if there is none the selector stays.
    if (ClassOfMode(*m.record, main.defaultResolutionSelector) != 2) {
      for (DWORD mode = 0; mode < 4; ++mode) {
        if (ClassOfMode(*m.record, mode) == 2) {
          main.defaultResolutionSelector = mode;
          break;
        }
      }
    }
  } else {
    main.defaultResolutionSelector = kNoQualityMode;
  }
  if (dm == nullptr) return;
  // On Japanese systems only the quality class is written and dmYResolution is left alone;
  // elsewhere both fields get 600.
  if (SysJapanese(m)) {
    QualityFromIndex(*dm, main.resolutionIndex, m);
  } else {
    dm->dmPrintQuality = 600;
    dm->dmYResolution = 600;
  }
}

// Tells whether the job still carries what ForceResolution wrote. If the resolution was changed
// since, to 1200 for example, the answer is false and the restore leaves that choice in place.
bool LooksForced(const MAIN_PRIVATE_DATA& main, const DEVMODEW* dm, const FORCE_MODEL& m) {
  if (main.xResolution != 600 || (main.flags & (kEdgeSmoothing | kTonerSavingMask)) != 0 ||
      (main.qualityFlags & kFastBit) != 0) {
    return false;
  }
  const bool modeForced = PlainMode(m) ? main.defaultResolutionSelector == 3 && main.yResolution == 600
                                       : main.defaultResolutionSelector != 3;
  if (!modeForced) return false;
  if (SysJapanese(m)) return main.resolutionIndex == ResIndex(m, "ResQuality600");
  // Either DEVMODE field at 600 is enough here. Without a DEVMODE the answer is false, except on
  // Japanese systems, which were decided by the index above.
  return dm != nullptr && (dm->dmPrintQuality == 600 || dm->dmYResolution == 600);
}

void RestoreResolution(MAIN_PRIVATE_DATA& main, DEVMODEW* dm, const MAIN_PRIVATE_DATA& from, const FORCE_MODEL& m) {
  DWORD mode = from.defaultResolutionSelector;
  // A source without a quality mode falls back to the record's default mode.
  if (mode == kNoQualityMode && m.record != nullptr) mode = m.record->DefPrintQua;
  main.defaultResolutionSelector = mode;
  DWORD dpi = 600;
  bool fast = false;
  DWORD toner = 0;
  // Modes 0 to 2 stand for fixed settings: 1200 dpi, 600 fast, and 600 with toner value 1. Mode 3
  // takes resolution, fast bit and toner value from the source's own fields.
  switch (mode) {
    case 0: dpi = 1200; break;
    case 1: fast = true; break;
    case 2: toner = 1; break;
    case 3:
      dpi = from.yResolution;
      fast = (from.byte548 & 1) != 0;
      toner = from.printModeByte & 0xFu;
      break;
    default: return;  // no mode to go back to: the resolution stays
  }
  // Smoothing is on for modes 0 to 2; in mode 3, bit 0 of byte549 decides.
  const bool smoothing = mode != 3 || (from.byte549 & 1) != 0;
  main.xResolution = dpi;
  main.qualityFlags = fast ? (main.qualityFlags | kFastBit) : (main.qualityFlags & ~kFastBit);
  // Shifting by 20 puts the toner value into kTonerSavingMask: mode 2 sets 0x00100000.
  main.flags = (main.flags & ~(kEdgeSmoothing | kTonerSavingMask)) | (smoothing ? kEdgeSmoothing : 0) | (toner << 20);
  if (dm != nullptr) {
    dm->dmPrintQuality = static_cast<SHORT>(dpi);
    dm->dmYResolution = static_cast<SHORT>(dpi);
  }
  struct CHOICE {
    DWORD dpi;
    bool fast;
    const char* key;
    WORD choice;
  };
  static constexpr CHOICE kChoices[] = {{1200, false, "ResQuality1200Fine", 0},
                                        {600, true, "ResQuality1200Fast", 1},
                                        {600, false, "ResQuality600", 2},
                                        {300, false, "ResQuality300", 3}};
  // Both resolution and fast bit must match: 600 fast picks choice 1, 600 without it choice 2. A
  // pair that is not listed, such as 300 fast, leaves both indexes unchanged.
  for (const CHOICE& c : kChoices) {
    if (c.dpi == dpi && c.fast == fast) {
      main.resolutionIndex = ResIndex(m, c.key);
      main.qualityIndex = c.choice;
      break;
    }
  }
  main.yResolution = from.yResolution;
  main.byte548 = from.byte548;
  main.byte549 = from.byte549;
  main.printModeByte = from.printModeByte;
  // Must follow the table search, which sets the index it reads. A match replaces the dpi number
  // written to dmPrintQuality above by a quality class.
  if (dm != nullptr && SysJapanese(m)) QualityFromIndex(*dm, main.resolutionIndex, m);
}

}  // namespace

// The result points at a record of the caller's, not at a copy. Without a match it is the first
// entry, which may itself be null.
const MD_DEFAULT_RESOLUTION* DefaultResolutionFor(const MD_DEFAULT_RESOLUTION* const* records, size_t count,
                                                  BYTE outputLanguage) {
  if (records == nullptr || count == 0) return nullptr;
  for (size_t i = 0; i < count; ++i) {
    if (records[i] != nullptr && records[i]->PDLID == outputLanguage) return records[i];
  }
  return records[0];
}

void ForceSecuritySettings(const FORCED_JOB& job, const FORCE_MODEL& model) {
  if (job.poster != nullptr) Write32(job.poster, kPosterLayout, 0x10001);
  if (job.textWatermark != nullptr && Read32(job.textWatermark, kTextWatermarkFlag) != 0) {
    Write32(job.textWatermark, kTextWatermarkFlag, 0);
  }
  if (job.main == nullptr) return;
  MAIN_PRIVATE_DATA& main = *job.main;
  main.pagesPerSheet = 1;
  main.layoutFlags &= ~0xFu;
  main.layoutOrder = 12;
  main.nupMargin = 30;
  main.flags |= kNoFitToPage;
  // The scale is rewritten only if the smaller percentage or the layout scaling is not 100. With
  // 100 across, 120 down and a layout scaling of 100 it stays untouched.
  if (SmallerZoom(main.scaleInfo) != 100 || main.layoutScaling != 100) {
    // Bits 0 to 5 survive; the rest becomes 0x83203200, which is 100 in both percentages plus the
    // paper size flag.
    main.scaleInfo = (main.scaleInfo & ~(kZoomBit6 | kZoomAcrossMask | kZoomDownMask)) | kZoomPaperSize |
                     (100u << 7) | (100u << 19);
    main.layoutScaling = 100;
    main.scalePercent = 100;
    main.printSizeIndex = main.paperIndex;
    main.scaleFactor = 100.0f * 100.0f / 10000.0f;
    main.offsetX = 0.0f;
    main.offsetY = 0.0f;
  }
  // Must run before the booklet bit is cleared below, since that bit decides whether duplex goes
  // too. Duplex without booklet is kept.
  if ((main.bookletFlags & 1) != 0) main.duplexFlags = static_cast<WORD>(main.duplexFlags & ~1u);
  main.bookletFlags = static_cast<WORD>(main.bookletFlags & ~1u);
  ForceResolution(main, job.devMode, model);
  main.grayscaleAdjust1 = 0;
  main.grayscaleAdjust2 = 0;
  std::fill(std::begin(main.colorAdjustParams), std::end(main.colorAdjustParams), 0u);
  main.colorAdjustment = (main.colorAdjustment & ~0x1Fu) | 3u;
  main.dword556 = 2;
  main.colorAdjustSelection = 0;
  main.word616 = static_cast<WORD>((main.word616 & ~0xF0u) | (3u << 4));
  static constexpr DWORD kChromaticities[7] = {640, 330, 300, 600, 150, 60, 22};
  std::copy(std::begin(kChromaticities), std::end(kChromaticities), std::begin(main.dword620));
  // Bits 1 to 3 are cleared and bit 0 is set, so 0x0E becomes 0x01; bits from 4 up are kept.
  main.colorCorrection = (main.colorCorrection & ~0xEu) | 1u;
  if (job.devMode != nullptr) job.devMode->dmICMMethod = kIcmNone;
  main.colorAdjustOptions &= ~1u;
  main.word416 = static_cast<WORD>((main.word416 & ~7u) | 1u);
  main.word424 = static_cast<WORD>((main.word424 & ~0xFu) | 1u);
  const LONG colorUi = (BaseFeature(model.baseFeatures, "ColorUIType"));
  if ((colorUi == 4 || colorUi == 5 || colorUi == 6) && (main.colorReproduction == 21 || main.colorReproduction == 100)) {
    main.colorReproduction = 0;
  }
}

void RestoreSecuritySettings(const FORCED_JOB& job, const FORCED_JOB& source, const FORCE_MODEL& model) {
  if (job.main != nullptr && source.main != nullptr) {
    MAIN_PRIVATE_DATA& main = *job.main;
    const MAIN_PRIVATE_DATA& from = *source.main;
    if (LooksForced(main, job.devMode, model)) RestoreResolution(main, job.devMode, from, model);
    main.pagesPerSheet = from.pagesPerSheet;
    CopyBits<DWORD>(main.layoutFlags, from.layoutFlags, 0xF);
    main.layoutOrder = from.layoutOrder;
    main.nupMargin = from.nupMargin;
    // Only the fit-to-page bit is copied. The smoothing and toner bits of the same word belong to
    // RestoreResolution, so copying the whole word would undo a resolution that was deliberately
    // left alone.
    CopyBits<DWORD>(main.flags, from.flags, kNoFitToPage);
    CopyBits<DWORD>(main.scaleInfo, from.scaleInfo, kZoomBit6 | kZoomAcrossMask | kZoomDownMask | kZoomPaperSize);
    main.layoutScaling = from.layoutScaling;
    main.scalePercent = from.scalePercent;
    main.printSizeIndex = from.printSizeIndex;
    main.scaleFactor = from.scaleFactor;
    main.offsetX = from.offsetX;
    main.offsetY = from.offsetY;
    CopyBits<WORD>(main.duplexFlags, from.duplexFlags, 1);
    CopyBits<WORD>(main.bookletFlags, from.bookletFlags, 1);
    main.grayscaleAdjust1 = from.grayscaleAdjust1;
    main.grayscaleAdjust2 = from.grayscaleAdjust2;
    std::copy(std::begin(from.colorAdjustParams), std::end(from.colorAdjustParams), std::begin(main.colorAdjustParams));
    CopyBits<DWORD>(main.colorAdjustment, from.colorAdjustment, 0x1F);
    main.colorAdjustSelection = from.colorAdjustSelection;
    CopyBits<WORD>(main.word616, from.word616, 0xF0);
    std::copy(std::begin(from.dword620), std::end(from.dword620), std::begin(main.dword620));
    // The mask 0xF takes in bit 0, which the forcing sets, as well as the three bits it clears.
    CopyBits<DWORD>(main.colorCorrection, from.colorCorrection, 0xF);
    CopyBits<DWORD>(main.colorAdjustOptions, from.colorAdjustOptions, 1);
    CopyBits<WORD>(main.word416, from.word416, 7);
    CopyBits<WORD>(main.word424, from.word424, 0xF);
    main.colorReproduction = from.colorReproduction;
  }
  if (job.textWatermark != nullptr && source.textWatermark != nullptr) {
    Write32(job.textWatermark, kTextWatermarkFlag, Read32(source.textWatermark, kTextWatermarkFlag));
  }
  if (job.poster != nullptr && source.poster != nullptr) {
    Write32(job.poster, kPosterLayout, Read32(source.poster, kPosterLayout));
  }
}

bool IsPaperExcluded(WORD paperValueId, const BYTE* baseFeatures) {
  if (paperValueId == 266) return true;
  // Values 8 and 12 are excluded only on models without the A3Machine feature, whereas 266 is
  // excluded on every model.
  return (paperValueId == 8 || paperValueId == 12) && !HasBaseFeature(baseFeatures, "A3Machine");
}

}  // namespace qv::swm
