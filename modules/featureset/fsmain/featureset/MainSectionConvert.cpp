// Carrying the main section from one DEVMODE to another: the source is checked and repaired
// in a copy (the caller's DEVMODE is never written), copied over the target, brought up from
// older layouts and fitted to the selected output language and, for the universal driver, to
// the model and the printer's stored DEVMODE.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "CApiPrinterData.h"
#include "MainControlSets.h"
#include "ModelAccess.h"
#include "ModelRecords.h"
#include "devmode/BaseFeatures.h"
#include "devmode/PrinterDataHelpers.h"
#include "printer_setup.h"
#include "private_section.h"
#include "wmark/CWMSettings.h"
#include "wmark/CWMarkLinkFromToReg.h"

namespace qv::fsmain {
namespace {

// The Windows language identifier for US English; it decides a halftone bit and the first paper of
// the universal driver.
constexpr WORD kEnglishUS = 1033;
constexpr BYTE kPdlPdf = 7;
// Sections written before these versions lack the field or wrote it another way.
constexpr WORD kFirstBoundedWatermark = 306;
// Equal to the version from which the measure is bounded, so a section is either bounded by
// CheckSource or measured anew by LinkWatermark, not both.
constexpr WORD kFirstMeasuredWatermark = 306;
constexpr WORD kFirstDigitAccessCode = 313;
constexpr LONG kWatermarkFloor = -10000000;
// The last field read from the watermark section is four bytes at offset 192, which ends at 196.
constexpr DWORD kWatermarkSectionSize = 196;
constexpr size_t kWatermarkTextMax = 400;

// Fields without a name are reached by their offset; the section is packed, so by copy.
template <typename T>
T At(const MAIN_PRIVATE_DATA& s, size_t offset) {
  // Offsets count from the start of the section, header included.
  return MdGet<T>(reinterpret_cast<const BYTE*>(&s) + offset);
}
template <typename T>
void Put(MAIN_PRIVATE_DATA& s, size_t offset, T v) {
  MdPut(reinterpret_cast<BYTE*>(&s) + offset, v);
}
void Zero(MAIN_PRIVATE_DATA& s, size_t offset) { reinterpret_cast<BYTE*>(&s)[offset] = 0; }

// NaN is outside every range.
bool Within(double v, double lo, double hi) { return v >= lo && v <= hi; }

// A model record of `type` whose stored size covers the whole layout, else null.
template <typename R>
const R* Record(CApiPrinterData& pd, WORD type, LONG index) {
  // The index is narrowed to a WORD below; without this test 65536 would wrap round and fetch
  // record 0.
  if (index < 0 || index > 0xFFFF) return nullptr;
  const MODEL_RECORD_HEADER* h = pd.GetModelRecord(type, WORD(index));
  return h != nullptr && h->dwSize >= sizeof(R) ? reinterpret_cast<const R*>(h) : nullptr;
}

// The clamp turns a negative count into 0 and bounds large ones, so callers can size arrays and
// loops by the result.
LONG RecordCount(CApiPrinterData& pd, WORD type) {
  return std::clamp<LONG>(pd.GetModelRecordCount(type), 0, LONG(devmode::detail::kMaxRecords));
}

// A page number takes nine bits, and 0 stands for an empty slot. With shift 11 the word 0x800
// holds page 1 and becomes 0; page 2 goes only when alsoTwo is set.
void ClearPageIfOne(DWORD& word, unsigned shift, bool alsoTwo) {
  const DWORD page = (word >> shift) & 0x1FFu;
  if (page == 1 || (alsoTwo && page == 2)) word &= ~(0x1FFu << shift);
}

// Page 1 (and page 2 under a back cover that takes the second page) cannot take an insert.
void ClearFrontPages(MAIN_PRIVATE_DATA& s) {
  // Bits 2 and 3 of the options must both be set, along with the cover flag, for page 2 to be
  // closed to inserts.
  const bool alsoTwo = (s.coverFlags & 1u) != 0 && (s.coverOptions & 0xCu) == 0xCu;
  if ((s.deviceInsertPages[0] & 1u) != 0) {
    DWORD w[4];
    std::memcpy(w, s.deviceInsertPages, sizeof w);
    // The first word starts with two flag bits, so its pages begin at bit 2; the later words hold
    // pages from bit 0.
    for (unsigned shift : {2u, 11u, 20u}) ClearPageIfOne(w[0], shift, alsoTwo);
    for (int i : {1, 2}) {
      for (unsigned shift : {0u, 9u, 18u}) ClearPageIfOne(w[i], shift, alsoTwo);
    }
    ClearPageIfOne(w[3], 0, alsoTwo);
    std::memcpy(s.deviceInsertPages, w, sizeof w);
  }
  if ((s.pageInsertFlags & 1u) != 0) {
    DWORD flags = s.pageInsertFlags;
    // Here the flag word itself carries three pages above its three flag bits; two more words hold
    // three each and the last holds one, ten in all.
    for (unsigned shift : {3u, 12u, 21u}) ClearPageIfOne(flags, shift, alsoTwo);
    s.pageInsertFlags = flags;
    DWORD w[3];
    std::memcpy(w, s.pageInsertPages, sizeof w);
    for (int i : {0, 1}) {
      for (unsigned shift : {0u, 9u, 18u}) ClearPageIfOne(w[i], shift, alsoTwo);
    }
    ClearPageIfOne(w[2], 0, alsoTwo);
    std::memcpy(s.pageInsertPages, w, sizeof w);
  }
}

// Covers, inserts and transparencies drawn from a source that the installed options do not
// offer are taken from the model's default source.
bool FitSpecialSources(MAIN_PRIVATE_DATA& s, CApiPrinterData& pd, const PRINTER_SETUP_BLOCK* setup, const BYTE* base) {
  // The PDF language takes none of the three, so their on bits go off and the function returns at
  // the early exit below.
  if (setup != nullptr && setup->pdlCode == kPdlPdf) {
    s.coverFlags &= ~1u;
    s.pageInsertFlags &= ~1u;
    s.transparencyFlags &= ~1u;
  }
  const bool covers = (s.coverFlags & 1u) != 0, inserts = (s.pageInsertFlags & 1u) != 0,
             transparencies = (s.transparencyFlags & 1u) != 0;
  if (!covers && !inserts && !transparencies) return true;

  // Looks for the record whose Choice equals the installed option mask; failing that, record 0
  // stands in. With neither, no source counts as allowed, and a source the model knows gives way
  // to the default.
  const MD_ENTRY_CODE* entry = nullptr;
  for (LONG i = 0; i < LONG(devmode::detail::kMaxRecords); ++i) {
    const MODEL_RECORD_HEADER* h = pd.GetModelRecord(MDT_ENTRY_CODE, WORD(i));
    if (h == nullptr) break;
    const auto* r = h->dwSize >= sizeof(MD_ENTRY_CODE) ? reinterpret_cast<const MD_ENTRY_CODE*>(h) : nullptr;
    if (r != nullptr && setup != nullptr && r->Choice == setup->installedOptionMask) {
      entry = r;
      break;
    }
  }
  if (entry == nullptr) entry = Record<MD_ENTRY_CODE>(pd, MDT_ENTRY_CODE, 0);
  const LONG sourceCount = RecordCount(pd, MDT_MEDIA_SOURCE);
  std::vector<bool> allowed;
  try {
    allowed.assign(size_t(sourceCount), false);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // MediaSource has one bit per source, by record index. Sources from index 32 on have no bit and
  // stay not allowed.
  for (LONG i = 0; i < sourceCount && i < 32; ++i) allowed[size_t(i)] = entry != nullptr && ((entry->MediaSource >> i) & 1u) != 0;

  // Masked to 15 bits because the value is stored above bit 0 of a WORD.
  const WORD fallback = WORD(devmode::BaseFeature(base, "DefMediaSource") & 0x7FFF);
  // Bit 0 is a separate flag and is kept; the source value lies above it. A field of 15 means
  // source 7 with the flag set; if 7 is not allowed and the fallback is 4, the field becomes 9. A
  // value that matches no record of the model is left as it is.
  auto fit = [&](WORD& field) {
    const WORD value = WORD(field >> 1);
    LONG found = -1;
    for (LONG i = 0; i < sourceCount; ++i) {
      const auto* r = Record<MD_MEDIA_SOURCE>(pd, MDT_MEDIA_SOURCE, i);
      if (r != nullptr && r->ValueID == value) found = i;
    }
    if (found >= 0 && !allowed[size_t(found)]) field = WORD((field & 1u) | (fallback << 1));
  };
  WORD cover = s.coverSourceB, transparency = s.interleaveSourceB, insert = s.insertSourceB;
  if (covers) fit(cover);
  if (transparencies) fit(transparency);
  fit(insert);
  s.coverSourceB = cover, s.interleaveSourceB = transparency, s.insertSourceB = insert;
  return true;
}

void CustomSizes(MAIN_PRIVATE_DATA& s, CApiPrinterData& pd, const PRINTER_SETUP_BLOCK* setup) {
  Zero(s, 319);
  Zero(s, 367);
  // Paper indexes count the model's sizes first and custom sizes after them. With 40 model sizes,
  // paperIndex 42 gives 2, so a list position of 3 is reset to 0. A model paper gives 0 or less,
  // hence the signed arithmetic.
  const LONG userNumber = LONG(s.paperIndex) - RecordCount(pd, MDT_MEDIA_SIZE);
  if (LONG(s.paperListPosition) > userNumber) s.paperListPosition = 0;
  if (LONG(s.customIndex) > userNumber) s.customIndex = 0;
  const DWORD units = setup != nullptr ? setup->measurementUnits & 0xFu : 0u;
  for (size_t offset : {size_t(284), size_t(332)}) {
    const DWORD v = At<DWORD>(s, offset);
    // Unit codes 0 and 2 are kept; any other code is replaced by the printer's own units, with the
    // upper 28 bits unchanged.
    if ((v & 0xFu) != 0 && (v & 0xFu) != 2) Put(s, offset, DWORD((v & ~0xFu) | units));
  }
}

void SizesAndScaling(MAIN_PRIVATE_DATA& s, CApiPrinterData& pd, const BYTE* base) {
  const WORD scaling = s.layoutScaling;
  // The same 20 to 500 percent range that CMainFeatureSet::Zoom accepts when the zoom factor is 0.
  s.layoutScaling = std::clamp<WORD>(scaling, 20, 500);
  if (s.scalePercent < 20) s.scalePercent = 20;
  const LONG sizes = RecordCount(pd, MDT_MEDIA_SIZE);
  // The custom count is capped before the cast, so a huge DWORD cannot turn negative and make
  // every index look out of range.
  const LONG withCustom = sizes + LONG(std::min<DWORD>(CustomSizeCount(pd), 0xFFFF));
  if (LONG(s.printSizeIndex) >= withCustom) s.printSizeIndex = 0;
  DWORD info = s.scaleInfo;
  // Two twelve-bit percentages are packed at bits 7 and 19 and raised to at least 20. The upper
  // one ends at bit 30, so bit 31, which marks the print size as the paper size, is untouched.
  for (unsigned shift : {7u, 19u}) {
    if (((info >> shift) & 0xFFFu) < 20) info = (info & ~(0xFFFu << shift)) | (20u << shift);
  }
  s.scaleInfo = info;
  if (LONG(s.sourceIndex) >= RecordCount(pd, MDT_MEDIA_SOURCE)) s.sourceIndex = WORD(devmode::BaseFeature(base, "DefMediaSource"));
  if (LONG(s.mediaTypeIndex) >= RecordCount(pd, MDT_MEDIA_TYPE)) s.mediaTypeIndex = WORD(devmode::BaseFeature(base, "DefMediaType"));
  // A custom paper lies beyond the model's sizes, as the print size does: it stays selected.
  if (LONG(s.paperIndex) >= withCustom) s.paperIndex = WORD(devmode::BaseFeature(base, "DefMediaSize"));
}

// The first MEDIA_SOURCE record's largest page, in display pixels at ten times the size, bounds
// a measured watermark text.
void BoundWatermark(MAIN_PRIVATE_DATA& s, CApiPrinterData& pd) {
  // The extents are signed values kept in DWORDs. With no media source record the upper bound is
  // skipped and just the floor applies.
  LONG cx = LONG(s.dword944), cy = LONG(s.dword948);
  if (const auto* first = Record<MD_MEDIA_SOURCE>(pd, MDT_MEDIA_SOURCE, 0)) {
    cx = std::min(cx, WatermarkBound(first->MaxPageWidth));
    cy = std::min(cy, WatermarkBound(first->MaxPageLength));
  }
  s.dword944 = DWORD(std::max(cx, kWatermarkFloor));
  s.dword948 = DWORD(std::max(cy, kWatermarkFloor));
}

// Repairs `s` where a small fault has an obvious mend; false where it cannot be trusted.
bool CheckSource(MAIN_PRIVATE_DATA& s, CApiPrinterData& pd) {
  const PRINTER_SETUP_BLOCK* setup = pd.GetPrinterSetup();
  const BYTE* base = pd.GetBaseFeatures();
  if (((s.flags >> 20) & 0xFu) > 3) return false;

  // Done before the preview rule near the end, which reads the same bit: a model without manual
  // duplex keeps its preview setting.
  if ((s.duplexFlags & 2u) != 0 && !devmode::HasBaseFeature(base, "ManualDuplexSupport")) s.duplexFlags &= WORD(~2u);
  const unsigned binding = s.duplexBinding & 0x3FFFu;
  if (binding != 2 && binding != 3) return false;
  // A two-bit field at bit 2 may hold 0 or 1, and an eight-bit field at bit 4 may hold 0 to 2.
  if (((s.bookletFlags >> 2) & 3u) > 1 || ((s.bookletFlags >> 4) & 0xFFu) > 2) return false;

  // Runs before FitSpecialSources, which can switch off the cover and insert flags read here.
  ClearFrontPages(s);
  if (!FitSpecialSources(s, pd, setup, base)) return false;

  Zero(s, 239);
  const DWORD storage = s.jobStorage & 0xFFFFFu;
  // The access code starts at offset 244. With storage kinds 2 and 3 it has five places, 244 to
  // 248, so the zero goes to 249; at 248 it would wipe the fifth place.
  Zero(s, storage == 2 || storage == 3 ? 249 : 248);
  Zero(s, 264);

  CustomSizes(s, pd, setup);
  SizesAndScaling(s, pd, base);

  // NaN is handled apart because clamp would hand it back unchanged.
  if (const double v = At<double>(s, 392); !Within(v, 0.0, 0.8)) Put(s, 392, std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 0.8));
  if (s.envelopeMode > 1) s.envelopeMode = 0;
  // Bit 2 set means a value of 4 to 7, and all three bits are then emptied.
  if ((s.colorMode & 4u) != 0) s.colorMode &= WORD(~7u);
  if ((s.word416 & 7u) > 4) s.word416 = WORD((s.word416 & ~7u) | 1u);
  if ((s.word424 & 0xFu) > 6) s.word424 = WORD((s.word424 & ~0xFu) | 1u);

  if ((s.staple & 0xFFu) > 7) s.staple = WORD((s.staple & 0xFF00u) | 2u);
  // 52223 is the largest value whose top six bits hold 50. Above it those bits are dropped and the
  // low ten stay: 52226, which is 51 above a 2, becomes 2.
  if (s.staple > 52223) s.staple &= 0x3FFu;
  if ((s.punch & 0x3FFFu) > 13) s.punch = WORD((s.punch & ~0x3FFFu) | 2u);
  if (s.copies == 0 || s.copies >= 1000) s.copies = 1;

  // Bit 6 is the top bit of the four-bit field at bit 3, so this catches the values 8 to 15 and
  // puts 4 there.
  if ((s.dword480 & (1u << 6)) != 0) s.dword480 = (s.dword480 & ~(0xFu << 3)) | (4u << 3);
  if (s.word484 > 2) s.word484 = 0;
  if (s.grayscaleAdjust1 < -100 || s.grayscaleAdjust1 > 100 || s.grayscaleAdjust2 < -100 || s.grayscaleAdjust2 > 100) return false;
  // Written as a negated comparison so that NaN is replaced too, along with zero and negative
  // values.
  if (!(At<float>(s, 492) > 0.0f)) Put(s, 492, 1.0f);
  if (s.word496 > 15) s.word496 = 0;

  if (s.pagesPerSheet == 0 || s.pagesPerSheet > 25 || s.layoutOrder >= 13) return false;
  // Zero passes on purpose of the range: CMainFeatureSet::Zoom reads it as a sign to use the
  // scaling percent. NaN and values outside 0 to 5 become 1.
  if (!Within(s.scaleFactor, 0.0, 5.0)) s.scaleFactor = 1.0f;

  if (!Within(s.offsetX, -32768.0, 32767.0) || !Within(s.offsetY, -32768.0, 32767.0)) return false;
  if (s.qualityIndex >= 5) return false;
  if (s.xResolution < 300 || s.xResolution > 1200 || s.yResolution < 300 || s.yResolution > 1200) return false;
  // Read as signed because -1, stored as 0xFFFFFFFF, is the legal value for no choice.
  const LONG mode = LONG(s.defaultResolutionSelector), mode544 = LONG(s.dword544);
  if (mode < -1 || mode > 3 || mode544 < -1 || mode544 > 3) return false;

  if (s.dword556 >= 65536) {
    s.dword556 = 0;
    return false;
  }
  const LONG hue = LONG(s.colorAdjustParams[0]);
  if (hue < -180 || hue > 180) return false;
  // Twelve floats in a row from offset 564 to 611; a NaN among them refuses the section as well.
  for (size_t i = 0; i < 12; ++i) {
    if (!Within(At<float>(s, 564 + 4 * i), -10.0, 10.0)) return false;
  }
  if (s.colorAdjustSelection > 3) s.colorAdjustSelection = 0;

  if ((s.word616 & 0xFu) > 5 || ((s.word616 >> 4) & 0xFu) > 5) return false;
  bool tooLarge = false;
  for (DWORD i = 0; i < 7; ++i) {
    if (s.dword620[i] > 65535) {
      s.dword620[i] = 0;
      tooLarge = true;
    }
  }
  if (tooLarge) return false;

  const unsigned image = s.imageOptions;
  // Refuses 3 in the two-bit fields at bits 4 and 14, more than 3 in the four-bit field at bit 6,
  // and bit 13 being set.
  if (((image >> 4) & 3u) == 3 || ((image >> 6) & 0xFu) > 3 || (image & (1u << 13)) != 0 || ((image >> 14) & 3u) == 3) return false;

  for (unsigned shift : {4u, 8u, 12u, 16u}) {
    if (((s.halftone >> shift) & 0xFu) > 5) return false;
  }
  if ((s.gutterOptions & 0xFu) > 3) return false;
  if (s.pdlCode >= 12) return false;
  // Codes run from 0 to 35, with 100 as the one value accepted beyond them.
  if (s.colorReproduction >= 36 && s.colorReproduction != 100) return false;

  Zero(s, 703);
  Zero(s, 736);
  Zero(s, 816);
  if (!Within(s.leftGutter, 0.0, 1.0) || !Within(s.topGutter, 0.0, 1.0)) return false;

  if (s.word850 > 3 || s.word852 > 1000) return false;
  Zero(s, 886);

  const unsigned edge = (s.finishingEdge >> 10) & 3u;
  if (edge != 1 && edge != 2) return false;

  Zero(s, 937);
  // Preview is switched off while manual duplex is on.
  if ((s.duplexFlags & 2u) != 0) s.printPreview = 0;

  if (s.header.wVersion >= kFirstBoundedWatermark) BoundWatermark(s, pd);
  return true;
}

// The selected watermark's text measured again, for sections written before the measure was kept.
void LinkWatermark(MAIN_PRIVATE_DATA& t, CApiPrinterData& pd, DEVMODEW* target) {
  // Cleared first, so each early return below leaves a measure of 0 and not an old one.
  t.dword944 = t.dword948 = 0;
  PRIVATE_SECTION_HEADER* wm = pd.FindPrivateDataById(target, PRIVATE_DATA_ID_WATERMARK);
  if (wm == nullptr || wm->dwSize < kWatermarkSectionSize) return;
  BYTE* w = reinterpret_cast<BYTE*>(wm);
  DWORD on = 0, entry = 0;
  std::memcpy(&on, w + 20, sizeof on);
  std::memcpy(&entry, w + 192, sizeof entry);
  // Entry 0 selects no watermark, and an on field other than 1 counts as off.
  if (on != 1 || entry == 0) return;

  CWMarkLinkFromToReg list(&pd, reinterpret_cast<BYTE*>(&t), w);
  list.ForbidSave(true);  // a conversion reads the printer's list, it does not rewrite it
  list.LoadList();
  WATERMARK_RECORD* record = nullptr;
  // Entries 1 to 3 are positions in the list, counted from 1, so entry 1 is node 0. From 4 on the
  // position is not used and the record is found by the name kept at offset 24.
  if (entry >= 4) {
    WCHAR name[40] = {};
    // Copies 39 of the 40 characters into a zeroed buffer, so the name is terminated even when the
    // field is full.
    std::memcpy(name, w + 24, sizeof name - sizeof(WCHAR));
    record = list.FindByName(name);
  } else if (WMARK_NODE* node = list.GetAt(entry - 1)) {
    record = &node->record;
    WCHAR text[kWatermarkTextMax + 1] = {};
    if (pd.GetString(WORD(record->dwTextId), text, kWatermarkTextMax + 1, nullptr, false, 0) > 0) {
      // The record's field holds what fits; the table's text may be longer.
      text[kWatermarkTextMax] = 0;
      std::memset(record->szText, 0, sizeof record->szText);
      // Stops one place short of the field's end, which keeps the zero that memset left there as
      // the terminator.
      for (size_t i = 0; i + 1 < std::size(record->szText) && text[i] != 0; ++i) record->szText[i] = text[i];
    }
  }
  if (record == nullptr) return;
  LONG cx = 0, cy = 0;
  CWMSettings settings;
  settings.MeasureText(&pd, record, target, &t, &cx, &cy);
  t.dword944 = DWORD(cx);
  t.dword948 = DWORD(cy);
}

// Older sections kept the access code as characters; it is kept as digit values.
void AccessCodeToDigits(MAIN_PRIVATE_DATA& t) {
  const DWORD kind = t.jobStorage & 0xFFFFFu;
  if (kind != 2 && kind != 3) return;
  BYTE* code = reinterpret_cast<BYTE*>(&t) + 244;
  BYTE digits[5] = {};
  for (size_t i = 0; i < 5 && code[i] != 0; ++i) {
    const BYTE b = code[i];
    digits[i] = b >= '0' && b <= '9' ? BYTE(b - '0') : b <= 9 ? b : 0;
  }
  std::memcpy(code, digits, sizeof digits);
}

// The steps add up: each brings the section past one version, and a section takes every step from
// its own version on. One of version 297 skips those up to 296 and takes the rest. The version is
// passed in because the target's header is not the source's.
void VersionLadder(MAIN_PRIVATE_DATA& t, WORD sourceVersion, CApiPrinterData& pd, DEVMODEW* target) {
  const BYTE* base = pd.GetBaseFeatures();
  const bool customUI15 = base != nullptr && devmode::BaseFeature(base, "CustomUI") == 15;
  if (sourceVersion <= 288) {
    // The low 20 bits become 13 for US English and 5 for other languages, which empties the four
    // fields above bit 3.
    t.halftone = (t.halftone & ~0xFFFFFu) | 1u | 4u | (pd.GetUserLanguage() == kEnglishUS ? 8u : 0u);
  }
  if (sourceVersion <= 292) t.imageOptions &= WORD(~(1u << 10));
  if (sourceVersion <= 294) t.colorModeFlags &= WORD(~(0x1Fu << 11));
  if (sourceVersion <= 295) t.imageOptions &= WORD(~(7u << 11));
  if (sourceVersion <= 296) t.dword840 = t.dword844 = 0;
  if (sourceVersion <= 299) t.jobNameAppFlags = WORD(customUI15 ? (t.jobNameAppFlags & ~1u) : (t.jobNameAppFlags | 1u));
  if (sourceVersion <= 300) {
    t.finishingEdge = WORD(1u << 10);
    // Sets the low four bits to 10, a 2 in each of two two-bit fields.
    t.word904 = WORD((t.word904 & ~0xFu) | 2u | (2u << 2));
  }
  if (sourceVersion <= 303) t.jobNameOverwrite = customUI15 ? 1 : 0;
  if (sourceVersion < kFirstMeasuredWatermark) LinkWatermark(t, pd, target);
  if (sourceVersion < kFirstDigitAccessCode) AccessCodeToDigits(t);
}

// The print qualities that a DEFAULT_RESOLUTION record's mask takes away.
bool QualityMasked(WORD mask, LONG quality) {
  switch (mask) {
    case 9: return quality == 1 || quality == 2;
    case 10: return quality == 0 || quality == 2;
    case 11: return quality == 2;
    case 12: return quality == 0 || quality == 1;
    case 13: return quality == 1;
    case 14: return quality == 0;
    default: return false;
  }
}

// The universal driver serves many models: the section follows the model in use, and the
// printer's stored DEVMODE is told of the paper first chosen for it.
void AlignWithModel(MAIN_PRIVATE_DATA& t, CApiPrinterData& pd) {
  const BYTE* base = pd.GetBaseFeatures();
  DEVMODEW* stored = pd.GetSpoolerDevModeW();
  if (base == nullptr || stored == nullptr) return;
  PRIVATE_SECTION_HEADER* h = pd.FindPrivateDataW(stored, PRIVATE_DATA_ID_MAIN, 0);
  // A stored section shorter than the layout counts as absent; the section in hand is still
  // aligned, and the stored one is left alone.
  MAIN_PRIVATE_DATA* s = h != nullptr && h->dwSize >= sizeof(MAIN_PRIVATE_DATA) ? reinterpret_cast<MAIN_PRIVATE_DATA*>(h) : nullptr;
  const bool english = pd.GetUserLanguage() == kEnglishUS;

  bool updateStored = false;
  // 999 stands for a paper not yet chosen. It gives way to 380 for US English and 385 otherwise,
  // in both sections, so the choice is made once.
  if (t.universalPaperId == 999) {
    t.universalPaperId = english ? 380 : 385;
    if (s != nullptr) s->universalPaperId = t.universalPaperId;
    updateStored = true;
  }
  if (!english && t.universalPaperId == 385) updateStored = true;

  // The photo gallery keeps its own paper: its print size is left alone.
  if (!devmode::detail::RunningProgramIsOneOf({u"windowsphotogallery.exe"})) {
    const LONG sizes = RecordCount(pd, MDT_MEDIA_SIZE);
    // Ids up to 20 are numbers counted on from the model's sizes: id 3 with 40 sizes gives index
    // 43. Larger ids are matched against the records' StringID, where the last match wins and no
    // match gives index 0.
    if (t.universalPaperId <= 20) {
      t.printSizeIndex = WORD(t.universalPaperId + sizes);
    } else {
      WORD index = 0;
      for (LONG i = 0; i < sizes; ++i) {
        const auto* r = Record<MD_MEDIA_SIZE>(pd, MDT_MEDIA_SIZE, i);
        if (r != nullptr && r->StringID == t.universalPaperId) index = WORD(i);
      }
      t.printSizeIndex = index;
    }
    // With bit 31 set the print size is the paper size, so the paper index must move along with
    // it.
    const bool paperFollows = (t.scaleInfo & 0x80000000u) != 0;
    if (paperFollows) t.paperIndex = t.printSizeIndex;
    if (updateStored && s != nullptr) {
      s->printSizeIndex = t.printSizeIndex;
      if (paperFollows) s->paperIndex = t.paperIndex;
      s->mediaTypeIndex = t.mediaTypeIndex;
    }
  }

  // Applies the same change to both sections, setting bits before clearing them.
  auto colour = [&](WORD set, WORD clear) {
    t.colorModeFlags = WORD((t.colorModeFlags | set) & ~clear);
    if (s != nullptr) s->colorModeFlags = WORD((s->colorModeFlags | set) & ~clear);
  };
  if (devmode::BaseFeature(base, "ColorUIType") == 5) colour(WORD((1u << 4) | (1u << 6) | (1u << 12)), WORD((1u << 3) | (1u << 5)));
  // Comes after the ColorUIType rule so that it has the last word: a printer without colour loses
  // bits 4 and 12 even if that rule has just set them.
  if (!devmode::HasBaseFeature(base, "ColorPrinter")) colour(0, WORD((1u << 4) | (1u << 12)));

  const bool newLevels = !devmode::HasBaseFeature(base, "HideLeanTone") && devmode::HasBaseFeature(base, "NewLeanTone");
  const BYTE lean = t.printModeByte;
  // Models with the new levels do not take 1, and the others do not take 2 or 3. A level the model
  // lacks goes to 0 together with its four flag bits.
  if (newLevels ? lean == 1 : (lean == 2 || lean == 3)) {
    t.printModeByte = 0;
    t.flags &= ~(0xFu << 20);
  }
  if (!devmode::HasBaseFeature(base, "SupportTrapping")) t.trapping = 0;

  if (s != nullptr) {
    const PRINTER_SETUP_BLOCK* setup = pd.GetPrinterSetup();
    if (const MD_DEFAULT_RESOLUTION* r = DefaultResolutionOf(pd, setup != nullptr ? setup->pdlCode : 0)) {
      // A default quality that the record masks out is replaced by the record's own default, in
      // the stored DEVMODE.
      if (QualityMasked(r->MaskPrintQua, LONG(s->defaultResolutionSelector))) s->defaultResolutionSelector = r->DefPrintQua;
    }
  }
}

}  // namespace

// The division rounds down: 2970 tenths, the length of A4, gives 11225. The largest WORD times 960
// still fits a LONG.
LONG WatermarkBound(WORD tenthsOfMillimetre) {
  // Tenths of a millimetre to display pixels (96 per inch) at ten times the size.
  return LONG(tenthsOfMillimetre) * 96 * 10 / 254;
}

void CMainControlSets::ConvertPrivateData(CApiPrinterData* pPrinterData, DEVMODEW* pSource, DEVMODEW* pTarget) {
  ConvertSection(pPrinterData, pSource, pTarget);
}

// False means the target was left as it was, which Upgrade relies on; ConvertPrivateData drops the
// answer. The target must already hold a full-size main section, because this method fills one and
// does not add one.
bool CMainControlSets::ConvertSection(CApiPrinterData* pPrinterData, DEVMODEW* pSource, DEVMODEW* pTarget) {
  if (pPrinterData == nullptr || pSource == nullptr || pTarget == nullptr) return false;
  CApiPrinterData& pd = *pPrinterData;
  // A driver part of length 0 is let through to the section search; any other length below the
  // minimum is refused.
  if (pSource->dmDriverExtra != 0 && pSource->dmDriverExtra < PRIVATE_DATA_SIZE) return false;
  const PRIVATE_SECTION_HEADER* src = pd.FindPrivateDataById(pSource, PRIVATE_DATA_ID_MAIN);
  if (src == nullptr || src->dwSignature != PRIVATE_SECTION_TAG || src->wVersion < PRIVATE_DATA_VERSION_MIN ||
      src->wVersion > PRIVATE_DATA_VERSION || src->dwSize == 0) {
    return false;
  }
  // Zeroed first, so the fields that a shorter, older section lacks are checked as 0.
  MAIN_PRIVATE_DATA checked{};
  std::memcpy(&checked, src, std::min<size_t>(src->dwSize, sizeof checked));
  if (!CheckSource(checked, pd)) return false;
  Reserved18();
  PRIVATE_SECTION_HEADER* found = pd.FindPrivateDataById(pTarget, PRIVATE_DATA_ID_MAIN);
  // A target too short for the layout would have the rules write into the section after it.
  if (found == nullptr || found->dwSize < sizeof(MAIN_PRIVATE_DATA)) return false;
  auto* target = reinterpret_cast<MAIN_PRIVATE_DATA*>(found);
  const WORD sourceVersion = src->wVersion;
  const DWORD sourceSize = std::min<DWORD>(src->dwSize, sizeof checked);
  // The target keeps its own header, and with it its size and version. When the source is shorter
  // than the layout, the target's fields beyond the source's end keep their values unless a later
  // step sets them.
  if (target->header.dwSize >= sourceSize && sourceSize > sizeof(PRIVATE_SECTION_HEADER)) {
    std::memcpy(reinterpret_cast<BYTE*>(target) + sizeof(PRIVATE_SECTION_HEADER),
                reinterpret_cast<const BYTE*>(&checked) + sizeof(PRIVATE_SECTION_HEADER),
                sourceSize - sizeof(PRIVATE_SECTION_HEADER));
    VersionLadder(*target, sourceVersion, pd, pTarget);
  }
  // Has to follow the copy: the rules compare the output language the source section was fitted
  // to, which has just arrived in the target, with the printer's current one.
  ApplyOutputLanguageRules(target, &pd, pTarget);
  if (pd.IsUniversalDriver()) AlignWithModel(*target, pd);
  return true;
}

}  // namespace qv::fsmain
