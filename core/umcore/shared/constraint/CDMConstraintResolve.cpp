// The passes of CDMConstraint that rewrite a DEVMODE: the reconciliation that ends every
// print-ticket conversion and the plain-quality pass that secure printing needs first.
#include <cmath>
#include <cstring>

#include "constraint/CDMConstraint.h"
#include "constraint/MainSectionFields.h"
#include "constraint/UiLanguage.h"
#include "private_section.h"

using namespace qv::constraint;

namespace {

// Either of the two low bits counts. ResolveFinishing clears the one that does not belong to the
// device: bit 0 under ManualDuplexSupport, bit 1 otherwise.
bool DuplexOn(const BYTE* m) { return (Get<WORD>(m, field::DuplexFlags) & 0x3u) != 0; }
bool BookletOn(const BYTE* m) { return Bit<WORD>(m, field::BookletFlags, 0); }
bool AnyInsertOn(const BYTE* m) {
  return Bit<DWORD>(m, field::CoverFlags, 0) || Bit<DWORD>(m, field::PageInsertFlags, 0) ||
         Bit<DWORD>(m, field::OhpInsertFlags, 0);
}
// Clears bit 0 of the three insert fields and keeps their detail bits, so AnyInsertOn reads false
// afterwards.
void InsertsOff(BYTE* m) {
  SetBits<DWORD>(m, field::CoverFlags, 1u, false);
  SetBits<DWORD>(m, field::PageInsertFlags, 1u, false);
  SetBits<DWORD>(m, field::OhpInsertFlags, 1u, false);
}
bool FeedingEdgeOn(const BYTE* m) { return Bit<WORD>(m, field::EdgeFlags, 9); }

// WritePlainSettings stores these seven values and HoldsPlainSettings compares against them, so
// both sides must keep using this one table.
constexpr DWORD kScreenPlain[7] = {640, 330, 300, 600, 150, 60, 22};

struct CodeRow {
  DWORD dpi;
  bool fine;
  const char* valueKey;
};
// The row index is the resolution code itself: it is stored in ResolutionCode, returned by CodeOf,
// matched against the codes in the default-resolution records and used as a bit position in
// MaskRes. Reordering the rows would change the meaning of stored jobs.
constexpr CodeRow kCodes[4] = {
    {1200, false, "ResQuality1200Fine"},
    {600, true, "ResQuality1200Fast"},
    {600, false, "ResQuality600"},
    {300, false, "ResQuality300"},
};

// The code of (dpi, fine), or -1 when the pair is none of the table's.
int CodeOf(DWORD dpi, bool fine) {
  // The fine flag is part of the key because 600 dpi occurs twice: (600, true) gives 1, (600,
  // false) gives 2, and (150, false) gives -1.
  for (int c = 0; c < 4; ++c) {
    if (kCodes[c].dpi == dpi && kCodes[c].fine == fine) return c;
  }
  return -1;
}

// Mode 0 and unlisted modes, -1 included, take the high-quality code.
WORD CodeOfMode(const MD_DEFAULT_RESOLUTION& r, LONG mode) {
  switch (mode) {
    case 1: return WORD(r.DefResProof);
    case 2: return WORD(r.DefResDraft);
    case 3: return WORD(r.DefResCustom);
    default: return WORD(r.DefResHighQua);
  }
}

// Under these three UI types the reproduction values 21 and 100 do not count as plain; the passes
// that write plain settings replace them with 0.
bool ColorUiHidesReproduction(LONG type) { return type == 4 || type == 5 || type == 6; }

}  // namespace

// ---- helpers ----

WORD CDMConstraint::UiLanguage() { return qv::constraint::EffectiveUiLanguage(m_pPrinterData); }

// Finds the default-resolution record whose PDLID equals the output language. With
// fallBackToFirst, record 0 stands in when none matches. The result points into storage shared by
// later calls on the same thread, so a caller that needs it beyond the next call must copy it.
const MD_DEFAULT_RESOLUTION* CDMConstraint::DefaultResolutionOf(BYTE kind, bool fallBackToFirst) {
  static thread_local MD_DEFAULT_RESOLUTION found;
  const LONG n = m_pPrinterData ? m_pPrinterData->GetModelRecordCount(MDT_DEFAULT_RESOLUTION) : 0;
  for (LONG i = 0; i < n; ++i) {
    MODEL_RECORD_HEADER* h = m_pPrinterData->GetModelRecord(MDT_DEFAULT_RESOLUTION, static_cast<WORD>(i));
    if (h == nullptr) continue;
    MD_DEFAULT_RESOLUTION r{};
    // The record states its own size. A shorter one leaves the zeroed tail of r in place, and a
    // longer one is cut to the struct.
    std::memcpy(&r, h, h->dwSize < sizeof r ? h->dwSize : sizeof r);
    if (WORD(r.PDLID) == kind) {
      found = r;
      return &found;
    }
  }
  if (!fallBackToFirst || n <= 0) return nullptr;
  MODEL_RECORD_HEADER* h = m_pPrinterData->GetModelRecord(MDT_DEFAULT_RESOLUTION, 0);
  if (h == nullptr) return nullptr;
  found = MD_DEFAULT_RESOLUTION{};
  std::memcpy(&found, h, h->dwSize < sizeof found ? h->dwSize : sizeof found);
  return &found;
}

bool CDMConstraint::CustomQualityAllowed() {
  const BYTE kind = OutputLanguage();
  const MD_DEFAULT_RESOLUTION* r = DefaultResolutionOf(kind, true);
  // Custom quality is refused when the language's record offers a single resolution, HideLeanTone
  // is set, and either HideVXRMode is set or the language is 11. Without a record it stays
  // allowed.
  const bool hides = (Has("HideVXRMode") || kind == 11) && Has("HideLeanTone") && r && WORD(r->NumRes) == 1;
  return !hides;
}

// Writes the four resolution fields together so that dpi, fine flag, value and code agree. A code
// above 3 writes nothing and the previous resolution stays.
void CDMConstraint::ApplyResolutionCode(BYTE* m, WORD code) {
  if (code > 3) return;
  const CodeRow& row = kCodes[code];
  Put<DWORD>(m, field::Resolution, row.dpi);
  SetBits<DWORD>(m, field::ResolutionFine, 1u, row.fine);
  // The feature value is cut to 16 bits here. SetDevModeResolution and HoldsPlainQuality read it
  // back as a SHORT, so a negative constant survives: -3 is stored as 0xFFFD and read as -3.
  Put<WORD>(m, field::ResolutionValue, static_cast<WORD>(Feature(row.valueKey)));
  Put<WORD>(m, field::ResolutionCode, code);
}

// Copies the main section's resolution into the public DEVMODE fields, so it has to run after
// Resolution and ResolutionValue are final.
void CDMConstraint::SetDevModeResolution(DEVMODEW* dm, BYTE* m) {
  if (!Has("SysJapanese")) {
    const SHORT dpi = static_cast<SHORT>(Get<DWORD>(m, field::Resolution));
    dm->dmPrintQuality = dpi;
    dm->dmYResolution = dpi;
    return;
  }
  // With SysJapanese, dmPrintQuality gets one of the negative DMRES constants, from -4 for high to
  // -1 for draft, and dmYResolution is not written. A value that matches none of the four keys
  // leaves dmPrintQuality as it was.
  const LONG value = static_cast<SHORT>(Get<WORD>(m, field::ResolutionValue));
  if (value == Feature("ResQualityHigh")) {
    dm->dmPrintQuality = -4;
  } else if (value == Feature("ResQualityMedium")) {
    dm->dmPrintQuality = -3;
  } else if (value == Feature("ResQualityLow")) {
    dm->dmPrintQuality = -2;
  }
  // Tested apart from the chain above, so draft wins if its key holds the same value as another
  // one.
  if (value == Feature("ResQualityDraft")) dm->dmPrintQuality = -1;
}

void CDMConstraint::SwitchSectionOff(DEVMODEW* dm, WORD id, size_t offset, DWORD offValue) {
  BYTE* s = FindPrivateSection(dm, id, 0);
  if (s == nullptr) return;
  const auto* h = reinterpret_cast<const PRIVATE_SECTION_HEADER*>(s);
  // The section must be long enough for the whole DWORD: offset 20 needs a size of at least 24. A
  // shorter section is left untouched.
  if (h->dwSize < offset + sizeof(DWORD)) return;
  Put<DWORD>(s, offset, offValue);
}

// True while the job still has the quality that PreResolve writes: 600 dpi, not fine, with neither
// the quality option nor a print mode set. RestoreQuality relies on this to leave a quality alone
// that was changed since.
bool CDMConstraint::HoldsPlainQuality(DEVMODEW* dm, BYTE* m) {
  if (Get<DWORD>(m, field::Resolution) != 600) return false;
  if ((Get<DWORD>(m, field::JobFlags) & (JOB_QUALITY_OPTION | JOB_PRINT_MODE)) != 0) return false;
  if (Bit<DWORD>(m, field::ResolutionFine, 0)) return false;
  const LONG mode = static_cast<LONG>(Get<DWORD>(m, field::QualityMode));
  // Where custom quality is allowed, plain means mode 3 with 600 dpi as the custom resolution.
  // Where it is not, mode 3 itself disqualifies the job.
  if (CustomQualityAllowed()) {
    if (mode != 3 || Get<DWORD>(m, field::CustomResolution) != 600) return false;
  } else if (mode == 3) {
    return false;
  }
  // One matching DEVMODE field is enough here; HoldsPlainSettings asks for both.
  if (!Has("SysJapanese")) return dm->dmPrintQuality == 600 || dm->dmYResolution == 600;
  return static_cast<SHORT>(Get<WORD>(m, field::ResolutionValue)) == Feature("ResQuality600");
}

// The test that matches WritePlainSettings. The masks and values must stay in step with that
// method, because a setting written one way and tested another would make the two security passes
// switch their sections off.
bool CDMConstraint::HoldsPlainSettings(DEVMODEW* dm, BYTE* m) {
  if (BYTE* w = FindPrivateSection(dm, PRIVATE_DATA_ID_WATERMARK, 0); w && Get<DWORD>(w, 20) == 1) return false;
  if (!HoldsPlainQuality(dm, m)) return false;
  // The DEVMODE's own resolution must agree on both values without the quality constants.
  if (!Has("SysJapanese") && !(dm->dmPrintQuality == 600 && dm->dmYResolution == 600)) return false;
  if (Get<WORD>(m, field::GrayLevels) != 0 || Get<WORD>(m, field::GrayLevels + 2) != 0) return false;
  if (Get<LONG>(m, field::ColorAdjustPreset) != 0 || Get<DWORD>(m, field::ColorAdjustOn) != 0) return false;
  for (int i = 0; i < 12; ++i) {
    if (Get<float>(m, field::ColorAdjustValues + 4 * i) != 0.0f) return false;
  }
  // Bits 0 and 1 must be on and bits 2 to 4, the adjustment selector that ResolveDevMode fills in,
  // must be zero.
  if ((Get<DWORD>(m, field::ColorAdjustFlags) & 0x1Fu) != 0x3u) return false;
  if (((Get<WORD>(m, field::HalftoneFlags) >> 4) & 0xFu) != 3) return false;
  for (int i = 0; i < 7; ++i) {
    if (Get<DWORD>(m, field::ScreenValues + 4 * i) != kScreenPlain[i]) return false;
  }
  if ((Get<DWORD>(m, field::ImageFlags) & 0xFu) != 0x1u) return false;
  if (Bit<DWORD>(m, field::ImageFlags2, 0)) return false;
  if ((Get<WORD>(m, field::ImageMode) & 0x7u) != 1 || (Get<WORD>(m, field::ImageMode2) & 0xFu) != 1) return false;
  const WORD repro = Get<WORD>(m, field::ColorReproduction);
  if (ColorUiHidesReproduction(Feature("ColorUIType")) && (repro == 21 || repro == 100)) return false;
  return true;
}

// Puts the colour and image settings into the state HoldsPlainSettings accepts. Packed fields are
// masked first so that their other bits survive: in HalftoneFlags bits 4 to 7 become 3 and the
// rest stays.
void CDMConstraint::WritePlainSettings(DEVMODEW* dm, BYTE* m) {
  Put<WORD>(m, field::GrayLevels, 0);
  Put<WORD>(m, field::GrayLevels + 2, 0);
  Put<LONG>(m, field::ColorAdjustPreset, 0);
  for (int i = 0; i < 12; ++i) Put<float>(m, field::ColorAdjustValues + 4 * i, 0.0f);
  Put<DWORD>(m, field::ColorAdjustOn, 0);
  Put<DWORD>(m, field::ColorAdjustFlags, (Get<DWORD>(m, field::ColorAdjustFlags) & ~0x1Fu) | 0x3u);
  Put<DWORD>(m, field::ColorAdjustMode, 2);
  Put<WORD>(m, field::HalftoneFlags, static_cast<WORD>((Get<WORD>(m, field::HalftoneFlags) & ~0xF0u) | 0x30u));
  for (int i = 0; i < 7; ++i) Put<DWORD>(m, field::ScreenValues + 4 * i, kScreenPlain[i]);
  Put<DWORD>(m, field::ImageFlags, (Get<DWORD>(m, field::ImageFlags) & ~0xFu) | 0x1u);
  // 1 is DMICMMETHOD_NONE, which turns off ICM colour matching for the job.
  dm->dmICMMethod = 1;
  SetBits<DWORD>(m, field::ImageFlags2, 1u, false);
  Put<WORD>(m, field::ImageMode, static_cast<WORD>((Get<WORD>(m, field::ImageMode) & ~0x7u) | 0x1u));
  Put<WORD>(m, field::ImageMode2, static_cast<WORD>((Get<WORD>(m, field::ImageMode2) & ~0xFu) | 0x1u));
  const WORD repro = Get<WORD>(m, field::ColorReproduction);
  if (ColorUiHidesReproduction(Feature("ColorUIType")) && (repro == 21 || repro == 100)) {
    Put<WORD>(m, field::ColorReproduction, 0);
  }
}

// Returns the job from the forced plain quality to the one in the spooler's DEVMODE. It does
// nothing without such a DEVMODE with a main section, or once the job's quality is no longer
// plain.
void CDMConstraint::RestoreQuality(DEVMODEW* dm, BYTE* m, bool forSecurityWatermark) {
  DEVMODEW* def = m_pPrinterData ? m_pPrinterData->GetSpoolerDevModeW() : nullptr;
  BYTE* dmain = def ? Main(def) : nullptr;
  if (dmain == nullptr || !HoldsPlainQuality(dm, m)) return;
  const MD_DEFAULT_RESOLUTION* rec = DefaultResolutionOf(OutputLanguage(), true);
  LONG mode = static_cast<LONG>(Get<DWORD>(dmain, field::QualityMode));
  // A stored mode of -1 stands for the default in the language's record. Without a record there is
  // nothing to resolve it with, so the job is left unchanged.
  if (mode == -1) {
    if (rec == nullptr) return;
    mode = static_cast<SHORT>(rec->DefPrintQua);
  }
  Put<DWORD>(m, field::QualityMode, static_cast<DWORD>(mode));
  DWORD jobFlags = Get<DWORD>(m, field::JobFlags);
  if (mode == 3) {
    Put<DWORD>(m, field::Resolution, Get<DWORD>(dmain, field::CustomResolution));
    SetBits<DWORD>(m, field::ResolutionFine, 1u, (Get<BYTE>(dmain, field::CustomFine) & 1u) != 0);
    // Rebuilds the quality bits from the default's custom fields. The low four bits of
    // CustomSubValue land in bits 20 to 23, so a value of 2 becomes 0x200000.
    jobFlags = (jobFlags & ~(JOB_QUALITY_OPTION | JOB_PRINT_MODE)) |
               (Get<BYTE>(dmain, field::CustomSubMode) ? JOB_QUALITY_OPTION : 0) |
               ((DWORD(Get<BYTE>(dmain, field::CustomSubValue)) & 0xFu) << 20);
  } else if (forSecurityWatermark) {
    const DWORD dpi = mode == 0 ? 1200 : 600;
    Put<DWORD>(m, field::Resolution, dpi);
    SetBits<DWORD>(m, field::ResolutionFine, 1u, mode == 1);
    jobFlags = (jobFlags & ~JOB_PRINT_MODE) | JOB_QUALITY_OPTION | (mode == 2 ? (1u << 20) : 0u);
  } else if (mode >= 0 && mode <= 2 && rec) {
    ApplyResolutionCode(m, CodeOfMode(*rec, mode));
    const DWORD keep = JOB_QUALITY_OPTION | JOB_PRINT_MODE;
    jobFlags = (jobFlags & ~keep) | (Get<DWORD>(dmain, field::JobFlags) & keep);
  }
  Put<DWORD>(m, field::JobFlags, jobFlags);
  // Derives value and code again from the dpi and fine flag just written, since two of the
  // branches set only those. A pair outside the table, such as 1200 fine, keeps the earlier value
  // and code.
  const int code = CodeOf(Get<DWORD>(m, field::Resolution), Bit<DWORD>(m, field::ResolutionFine, 0));
  if (code >= 0) {
    Put<WORD>(m, field::ResolutionValue, static_cast<WORD>(Feature(kCodes[code].valueKey)));
    Put<WORD>(m, field::ResolutionCode, static_cast<WORD>(code));
  }
  // The custom fields follow the default in whichever mode was chosen, so a later switch to custom
  // quality starts from the printer's values.
  Put<DWORD>(m, field::CustomResolution, Get<DWORD>(dmain, field::CustomResolution));
  Put<BYTE>(m, field::CustomFine, Get<BYTE>(dmain, field::CustomFine));
  Put<BYTE>(m, field::CustomSubMode, Get<BYTE>(dmain, field::CustomSubMode));
  Put<BYTE>(m, field::CustomSubValue, Get<BYTE>(dmain, field::CustomSubValue));
  SetDevModeResolution(dm, m);
}

// ---- the passes ----

void CDMConstraint::SetJobBuffered(DEVMODEW* dm) {
  if (BYTE* m = Main(dm)) SetBits<DWORD>(m, field::JobFlags, JOB_BUFFERED, true);
}
void CDMConstraint::ClearJobBuffered(DEVMODEW* dm) {
  if (BYTE* m = Main(dm)) SetBits<DWORD>(m, field::JobFlags, JOB_BUFFERED, false);
}

// Packs the horizontal percentage into bits 7 to 18 of SizeFlags and the vertical one into bits 19
// to 30, and returns the smaller. Bits 0 to 6 and bit 31 are kept. Without a main section it
// returns 0.
DWORD CDMConstraint::ComputeScale(DEVMODEW* dm) {
  BYTE* m = Main(dm);
  if (m == nullptr) return 0;
  DWORD h = 0, v = 0;
  const DWORD s = GetScalingLimits(dm, Get<WORD>(m, field::PaperSizeIndex), &h, &v, false);
  DWORD flags = Get<DWORD>(m, field::SizeFlags);
  flags = (flags & ~(0xFFFu << 7) & ~(0xFFFu << 19)) | ((h & 0xFFFu) << 7) | ((v & 0xFFFu) << 19);
  Put<DWORD>(m, field::SizeFlags, flags);
  return s;
}

// Settles paper and scaling first, then finishing, inserts and poster, then collation and finisher
// limits, and last the security sections. Later steps read what earlier ones wrote, so the order
// matters. A result of 1 is returned before anything has been written.
int CDMConstraint::ResolveDevMode(DEVMODEW* dm) {
  BYTE* m = Main(dm);
  if (m == nullptr || Base() == nullptr) return 1;
  const PRINTER_SETUP_BLOCK* setup = WorkingSetup();
  const BYTE kind = OutputLanguage();

  // Replaces dmFields outright. DM_YRESOLUTION (0x2000) is announced only without SysJapanese, the
  // case in which SetDevModeResolution fills dmYResolution. DM_MEDIATYPE (0x2000000) depends on
  // media type support.
  DWORD fields = 0x184DF03u | 0xCu;
  if (!Has("SysJapanese")) fields |= 0x2000u;
  if (Has("MediaTypeSupport")) fields |= 0x2000000u;
  dm->dmFields = fields;

  // Must precede the size handling below, which copies this index and computes the scale from it.
  if (!IsPaperAllowedForSource(dm)) Put<WORD>(m, field::PaperSizeIndex, 0);

  const WORD count = static_cast<WORD>(m_pPrinterData->GetModelRecordCount(MDT_MEDIA_SIZE));
  // Bit 31 says that page and paper size are the same, so the page follows the paper even when the
  // line above has just replaced it. Otherwise a dmPaperSize from 296 up is mapped behind the
  // model's records: with 40 records, 298 gives index 42.
  if (Bit<DWORD>(m, field::SizeFlags, 31)) {
    Put<WORD>(m, field::PageSizeIndex, Get<WORD>(m, field::PaperSizeIndex));
  } else if (dm->dmPaperSize > 295) {
    Put<WORD>(m, field::PageSizeIndex, static_cast<WORD>(count + dm->dmPaperSize - 296));
  }
  // The bit is derived again from the two indexes, because they may have become equal or different
  // above.
  SetBits<DWORD>(m, field::SizeFlags, 1u << 31,
                 Get<WORD>(m, field::PageSizeIndex) == Get<WORD>(m, field::PaperSizeIndex));

  const DWORD s = ComputeScale(dm);
  // Both factors are percentages, hence the division by 10000: a limit of 70 at zoom 100 gives
  // 0.7.
  Put<float>(m, field::ScaleFactor, static_cast<float>(s) * static_cast<float>(Get<WORD>(m, field::Zoom)) / 10000.0f);
  const DWORD sizeFlags = Get<DWORD>(m, field::SizeFlags);
  const DWORD h = (sizeFlags >> 7) & 0xFFFu, v = (sizeFlags >> 19) & 0xFFFu;
  // The axis with the smaller percentage sets the scale and the other one has space left, half of
  // which becomes its offset. With h = 70 and v = 100 the scale is 70 and the Y offset is (1 -
  // 0.7) * 50 = 15. The divisor is the larger value, so it cannot be zero.
  if (h == v) {
    Put<float>(m, field::CenterOffsetX, 0.0f);
    Put<float>(m, field::CenterOffsetY, 0.0f);
  } else if (h < v) {
    Put<float>(m, field::CenterOffsetX, 0.0f);
    Put<float>(m, field::CenterOffsetY, (1.0f - static_cast<float>(s) / static_cast<float>(v)) * 50.0f);
  } else {
    Put<float>(m, field::CenterOffsetY, 0.0f);
    Put<float>(m, field::CenterOffsetX, (1.0f - static_cast<float>(s) / static_cast<float>(h)) * 50.0f);
  }

  DWORD adjust = Get<DWORD>(m, field::ColorAdjustFlags);
  if (Get<DWORD>(m, field::ColorAdjustOn) != 0 && (adjust & 0x3u) == 0x3u) {
    // Bits 2 to 4 name the first non-zero one of the first six adjustments, counted from 1: if
    // index 3 is the first, they become 4. A preset clears them, and with six zeros they stay as
    // they are.
    if (Get<LONG>(m, field::ColorAdjustPreset) != 0) {
      Put<DWORD>(m, field::ColorAdjustFlags, adjust & ~(0x7u << 2));
    } else {
      for (DWORD i = 0; i < 6; ++i) {
        if (Get<float>(m, field::ColorAdjustValues + 4 * i) != 0.0f) {
          Put<DWORD>(m, field::ColorAdjustFlags, (adjust & ~(0x7u << 2)) | ((i + 1) << 2));
          break;
        }
      }
    }
  }

  // Finishing may drop inserts, which decides whether the N-up pass acts, and the poster test
  // reads the N-up and insert state both leave behind.
  ResolveFinishing(dm);
  ResolveNupWithInserts(dm, 0);
  ResolvePoster(dm);

  if (Has("MediaTypeSupport") && !Has("QWPageInsertSupport") && dm->dmMediaType != 2) {
    SetBits<DWORD>(m, field::OhpInsertFlags, 0x3u, false);
  }
  // Stored here too because ResolveFinishing returns early without a setup block. It must come
  // after that pass, which compares the old value to detect a change of language.
  Put<WORD>(m, field::LanguageKind, kind);

  // Fetched again because the passes above may have moved the setup into the working copy; the
  // earlier pointer could miss their bits.
  setup = WorkingSetup();
  const bool buffering = IsBufferingReq(Base(), m, setup);
  const WORD staple = Get<WORD>(m, field::StapleFlags);
  const DWORD job = Get<DWORD>(m, field::JobFlags);
  // Host buffering, stapling and both kinds of separation force collation, since they work on
  // whole sets. dmCollate is then taken from the result.
  if (buffering || (staple & (1u << 9)) || (job & (JOB_SEPARATE_ROTATE | JOB_SEPARATE_OFFSET))) {
    SetBits<DWORD>(m, field::JobFlags, JOB_COLLATE, true);
  }
  const bool collate = Bit<DWORD>(m, field::JobFlags, 7);
  dm->dmCollate = collate ? 1 : 0;
  if (!collate) {
    if (!buffering) SetBits<DWORD>(m, field::JobFlags, JOB_BUFFERED, false);
  } else {
    const DWORD disks = SETUP_OPTION_HARDDISK | SETUP_OPTION_RAMDISK;
    // A collated job needs somewhere to keep its pages. With no hard disk or RAM disk installed
    // and no storage in the model, it is marked as buffered.
    if (!(setup && (setup->installedOptions & disks)) && !ModelHasStorage(Base())) {
      SetBits<DWORD>(m, field::JobFlags, JOB_BUFFERED, true);
    }
  }

  if (Feature("ColorUIType") == 2 && DuplexOn(m)) SetBits<WORD>(m, field::ColorModeFlags, 1u << 5, false);
  dm->dmColor = (Get<WORD>(m, field::ColorMode) & 7u) == 2 ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;

  // ResolveFinishing normally has loaded these already. This covers its early return without a
  // setup block and an earlier load that found nothing.
  if (!OutputBin()) LoadOutputBin(dm);
  if (!Finisher()) LoadFinisher(dm);
  bool kind25or28 = false;
  const LONG options = m_pPrinterData->GetModelRecordCount(MDT_PRINTER_SET_UP);
  const DWORD mask = setup ? setup->installedOptionMask : 0;
  for (LONG i = 0, bit = 0; i < options; ++i) {
    MODEL_RECORD_HEADER* r = m_pPrinterData->GetModelRecord(MDT_PRINTER_SET_UP, static_cast<WORD>(i));
    if (r == nullptr) continue;
    // Option records and mask bits are paired by position. A record that cannot be fetched uses up
    // no bit, and from the 33rd on an option counts as not installed, which also avoids shifting a
    // DWORD by 32 or more.
    const bool installed = bit < 32 && ((mask >> bit) & 1u) != 0;
    ++bit;
    if (installed && r->dwSize >= 14) {
      const WORD d = MdGet<WORD>(reinterpret_cast<BYTE*>(r) + 12);
      if (d == 25 || d == 28) kind25or28 = true;
    }
  }

  const MD_FINISHER* fin = Finisher();
  const MD_OUTPUT_BIN* bin = OutputBin();
  // Last check against the finisher record. With an available booklet, stapling also needs booklet
  // stitching and, if an option of kind 25 or 28 is installed, one of four output bins. Both
  // staple bits go together; without a finisher record nothing changes.
  if (Bit<WORD>(m, field::StapleFlags, 9) && fin) {
    bool off = fin->Staple == 0;
    if (BookletOn(m) && Bit<WORD>(m, field::BookletFlags, 1)) {
      const bool binOk = bin && (WORD(bin->ValueID) == 34 || WORD(bin->ValueID) == 69 ||
                                 WORD(bin->ValueID) == 59 || WORD(bin->ValueID) == 29);
      if (fin->BookletStitch == 0 || (kind25or28 && !binOk)) off = true;
    }
    if (off) SetBits<WORD>(m, field::StapleFlags, 0x300u, false);
  }
  if (Bit<WORD>(m, field::PunchFlags, 15) && fin && WORD(fin->Punch) == 0) {
    SetBits<WORD>(m, field::PunchFlags, 1u << 15, false);
  }
  if (Bit<DWORD>(m, field::JobFlags, 10) && fin && fin->Offset == 0) {
    SetBits<DWORD>(m, field::JobFlags, JOB_SEPARATE_OFFSET, false);
  }
  if (Has("RotateCollate") && Bit<DWORD>(m, field::JobFlags, 6) && bin && !OutputBinPairAllowed(bin)) {
    SetBits<DWORD>(m, field::JobFlags, JOB_SEPARATE_ROTATE, false);
  }

  // If the first pass restores a different quality, the second finds the settings no longer plain
  // and switches its section off too. RestoreQuality then writes nothing more, since the quality
  // has already left the plain state.
  ResolveSecurityWatermark(dm);
  ResolveSecurePrint(dm);

  const DWORD coverOptions = Get<DWORD>(m, field::CoverOptions);
  // Bit 3 of CoverFlags sums up whether one of the cover options 2 to 5 is set. Bit 6 of
  // CoverOptions narrows this by layout: option 4 alone sets it outside a booklet and clears it
  // within one, while option 5 does the reverse.
  const bool details = (coverOptions & (0xFu << 2)) != 0;
  SetBits<DWORD>(m, field::CoverFlags, 1u << 3, details);
  const bool sixth = BookletOn(m) ? (coverOptions & ((1u << 3) | (1u << 5))) != 0
                                  : (coverOptions & ((1u << 3) | (1u << 4))) != 0;
  SetBits<DWORD>(m, field::CoverOptions, 1u << 6, details && sixth);

  if (Bit<DWORD>(m, field::JobNameFlags, 0)) SetBits<WORD>(m, field::JobNameOptions, 1u, false);
  return 0;
}

// Brings the finishing choices into line with the loaded records. An unavailable feature loses
// both its availability bit and its choice, while an available one gains just the availability
// bit, so the job's own choice is kept.
void CDMConstraint::ResolveFinishing(DEVMODEW* dm) {
  BYTE* m = Main(dm);
  if (m == nullptr || Base() == nullptr || WorkingSetup() == nullptr) return;
  const bool manual = Has("ManualDuplexSupport");
  SetBits<WORD>(m, field::DuplexFlags, manual ? 0x1u : 0x2u, false);

  // Loaded again because ResolveDevMode may just have replaced the paper index, and older copies
  // would describe a different paper.
  LoadMediaSize(dm);
  LoadMediaSource(dm);
  if (Has("MediaTypeSupport")) LoadMediaType(dm);
  LoadOutputBin(dm);
  LoadFinisher(dm);

  if (!CanDuplex(dm, false)) {
    SetBits<WORD>(m, field::DuplexFlags, static_cast<WORD>((1u << 3) | (manual ? 0x2u : 0x1u)), false);
  } else {
    SetBits<WORD>(m, field::DuplexFlags, 1u << 3, true);
  }
  const BYTE kind = OutputLanguage();
  if (!CanBooklet(dm, false)) {
    // Has to be tested before the booklet bits are cleared below, as BookletOn would then be false
    // and the N-up settings would remain.
    if (kind == 7 && Get<WORD>(m, field::NupPages) > 1 && BookletOn(m)) {
      Put<WORD>(m, field::NupPages, 1);
      Put<WORD>(m, field::NupOrder, 12);
      SetBits<DWORD>(m, field::NupFlags, 0x9u, false);
    }
    SetBits<WORD>(m, field::BookletFlags, 0x3u, false);
  } else {
    SetBits<WORD>(m, field::BookletFlags, 0x2u, true);
  }
  if (!CanStaple(dm)) {
    SetBits<WORD>(m, field::StapleFlags, 0x300u, false);
  } else {
    SetBits<WORD>(m, field::StapleFlags, 0x100u, true);
  }
  if (!CanPunch(dm, false)) {
    SetBits<WORD>(m, field::PunchFlags, 0xC000u, false);
  } else {
    SetBits<WORD>(m, field::PunchFlags, 0x4000u, true);
  }
  if (!CanRotateCollate(dm, false)) SetBits<DWORD>(m, field::JobFlags, JOB_SEPARATE_ROTATE, false);
  if (CanReverseOrder(dm, false) == 0) SetBits<DWORD>(m, field::JobFlags, JOB_REVERSE, false);

  if (IsCollateBufferingReq(Base(), m, WorkingSetup())) {
    SetJobBuffered(dm);
  } else {
    ClearJobBuffered(dm);
  }
  // When the host buffers the job the device is told simplex (1). Otherwise the low 14 bits of
  // DuplexMode pass through, so 2 becomes DMDUP_VERTICAL.
  auto setDevModeDuplex = [&] {
    if (IsBufferingReq(Base(), m, WorkingSetup()) || !DuplexOn(m)) {
      dm->dmDuplex = 1;
    } else {
      dm->dmDuplex = static_cast<SHORT>(Get<WORD>(m, field::DuplexMode) & 0x3FFFu);
    }
  };
  setDevModeDuplex();

  ResolveBookletStaple(dm);
  ResolveInserts(dm);
  ResolveFeedingEdge(dm);
  // Must come before ResolveGutter, which chooses the gutter to clear by whether the feeding edge
  // is still on.
  if (!CanUseFeedingEdge(dm, false)) SetBits<WORD>(m, field::EdgeFlags, 1u << 9, false);
  ResolveGutter(dm);
  // Dropping the inserts may end the need for host buffering: the device then duplexes itself,
  // or the job would print one-sided with duplex asked.
  setDevModeDuplex();

  // Evaluated after ResolveInserts so that dropped inserts no longer count. The option bit goes
  // into the working copy and is not cleared again here, so it lasts as long as the object.
  bool faceDown = false;
  if (manual) {
    faceDown = Bit<WORD>(m, field::DuplexFlags, 1);
  } else if (Has("SoftBookletSupport")) {
    faceDown = BookletOn(m) || (Bit<WORD>(m, field::DuplexFlags, 0) && AnyInsertOn(m));
  }
  if (faceDown) {
    if (PRINTER_SETUP_BLOCK* s = MutableSetup()) s->installedOptions |= SETUP_OPTION_NO_FACEDOWN_REVERSE;
  }

  // The job was last settled for another output language, so its resolution may not exist in this
  // one. In mode 3 the code must be in the record's mask: 0x6 admits codes 1 and 2. In other modes
  // it must equal the record's code for that mode. Without a record for exactly this language the
  // quality stays.
  if (Get<WORD>(m, field::LanguageKind) != kind) {
    if (const MD_DEFAULT_RESOLUTION* r = DefaultResolutionOf(kind, false)) {
      const LONG mode = static_cast<LONG>(Get<DWORD>(m, field::QualityMode));
      const WORD code = Get<WORD>(m, field::ResolutionCode);
      bool fits;
      if (mode == 3) {
        fits = code < 16 && ((WORD(r->MaskRes) >> code) & 1u) != 0;
      } else {
        fits = code == CodeOfMode(*r, mode);
      }
      if (!fits) ResetResolution(dm);
    }
    Put<WORD>(m, field::LanguageKind, kind);
  }

  // For this language the pass removes rotation, separation, inserts, job storage bits, feeding
  // edge and the three optional sections, whatever the checks above allowed. It therefore has to
  // stay behind them.
  if (kind == 7) {
    SetBits<DWORD>(m, field::JobFlags, JOB_ROTATE180 | JOB_BIT18 | JOB_SEPARATE_OFFSET | JOB_SEPARATE_ROTATE |
                                           JOB_BIN_CAPABILITY1, false);
    SetBits<WORD>(m, field::ColorModeFlags, 1u << 5, false);
    // Value 3 (DMTT_SUBDEV) is not kept: four UI languages change to bitmap fonts (1), the others
    // to downloaded fonts (2).
    if (dm->dmTTOption == 3) {
      const WORD lang = UiLanguage();
      dm->dmTTOption = (lang == 17 || lang == 18 || lang == 192 || lang == 193) ? 1 : 2;
    }
    if (Bit<DWORD>(m, field::ImageFlags, 3)) {
      Put<DWORD>(m, field::ImageFlags, (Get<DWORD>(m, field::ImageFlags) & ~0xFu) | 0x1u);
      SetBits<DWORD>(m, field::ImageFlags2, 1u, false);
      const WORD repro = Get<WORD>(m, field::ColorReproduction);
      if (ColorUiHidesReproduction(Feature("ColorUIType")) && (repro == 21 || repro == 100)) {
        Put<WORD>(m, field::ColorReproduction, 0);
      }
    }
    InsertsOff(m);
    SetBits<DWORD>(m, field::JobStorageMode, 1u << 20, false);
    SetBits<DWORD>(m, field::JobStorageFlags, 1u << 30, false);
    SwitchSectionOff(dm, PRIVATE_DATA_ID_PROLOGEPILOG, 16, 0);
    SwitchSectionOff(dm, PRIVATE_DATA_ID_SECURITYWMARK, 20, 0);
    SwitchSectionOff(dm, PRIVATE_DATA_ID_SECURITYPKG, 20, 0);
    // The mask covers the whole word, so the result is exactly 2: the availability and on bits in
    // the high byte go as well. PunchFlags below is overwritten in the same way.
    Put<WORD>(m, field::StapleFlags, static_cast<WORD>((Get<WORD>(m, field::StapleFlags) & ~0xFFFFu) | 2u));
    Put<WORD>(m, field::PunchFlags, 2u);
    SetBits<WORD>(m, field::EdgeFlags, 0x300u, false);
  }
  // A job fed by a chosen edge must not also be turned by 180 degrees.
  if (FeedingEdgeOn(m)) SetBits<DWORD>(m, field::JobFlags, JOB_ROTATE180, false);
}

// Outside a booklet, an active insert forces one page per sheet. The setup bit is set even if N-up
// was already 1, and it goes into the working copy.
void CDMConstraint::ResolveNupWithInserts(DEVMODEW* dm, int /*flag*/) {
  BYTE* m = Main(dm);
  if (m == nullptr || Base() == nullptr || WorkingSetup() == nullptr) return;
  if (BookletOn(m) || !AnyInsertOn(m)) return;
  Put<WORD>(m, field::NupPages, 1);
  SetBits<DWORD>(m, field::NupFlags, 1u << 3, false);
  if (PRINTER_SETUP_BLOCK* s = MutableSetup()) s->vpdlOptions = static_cast<WORD>(s->vpdlOptions | 0x8000u);
}

// The value 0x10001 at offset 28 means that the poster is off. It survives only with one page per
// sheet, zoom 100, equal page and paper size, zero gutters, and no active duplex, insert, feeding
// edge or booklet. The job flag is cleared together with the section.
void CDMConstraint::ResolvePoster(DEVMODEW* dm) {
  BYTE* m = Main(dm);
  BYTE* poster = FindPrivateSection(dm, PRIVATE_DATA_ID_POSTER, 0);
  if (m == nullptr || poster == nullptr || Get<DWORD>(poster, 28) == 0x10001u) return;
  const WORD duplex = Get<WORD>(m, field::DuplexFlags);
  const bool available = (duplex & (1u << 3)) != 0;
  const bool off = Get<WORD>(m, field::NupPages) != 1 || Get<WORD>(m, field::Zoom) != 100 ||
                   (available && (duplex & 0x3u)) || !Bit<DWORD>(m, field::SizeFlags, 31) ||
                   Get<WORD>(m, field::PageSizeIndex) != Get<WORD>(m, field::PaperSizeIndex) || AnyInsertOn(m) ||
                   FeedingEdgeOn(m) || (Get<WORD>(m, field::BookletFlags) & 0x3u) == 0x3u ||
                   Get<double>(m, field::GutterA) != 0.0 || Get<double>(m, field::GutterB) != 0.0;
  if (!off) return;
  Put<DWORD>(poster, 28, 0x10001u);
  SetBits<DWORD>(m, field::JobFlags, JOB_POSTER, false);
}

void CDMConstraint::ResolveBookletStaple(DEVMODEW* dm) {
  BYTE* m = Main(dm);
  if (m == nullptr || Base() == nullptr || WorkingSetup() == nullptr) return;
  // Changes staple position 1 to 2 and leaves other positions and the high byte as they are.
  auto moveOneToTwo = [m] {
    const WORD s = Get<WORD>(m, field::StapleFlags);
    if ((s & 0xFFu) == 1) Put<WORD>(m, field::StapleFlags, static_cast<WORD>((s & ~0xFFu) | 2u));
  };
  const bool booklet = BookletOn(m);
  if (booklet && (!LoadOutputBin(dm) || !LoadFinisher(dm))) {
    moveOneToTwo();
    return;
  }
  if (m_pPrinterData->GetModelRecordCount(MDT_PRINTER_SET_UP) <= 0) return;
  const LONG type = Feature("QWStapleType");
  if (CanStaple(dm) && OutputBin() && Finisher() && Finisher()->BookletStitch) {
    const WORD value = WORD(OutputBin()->ValueID);
    // Bin 34 counts for staple types 3 to 5, bin 69 for whichever type. A match selects position 1
    // and turns stapling on, even if the job had not asked for it.
    if (((type == 3 || type == 4 || type == 5) && value == 34) || value == 69) {
      Put<WORD>(m, field::StapleFlags, static_cast<WORD>((Get<WORD>(m, field::StapleFlags) & ~0xFFu) | 0x200u | 1u));
    }
  }
  // Some papers cannot keep position 1 in a booklet, depending on the staple type; paper 13 is on
  // all three lists. This may take back the position set just above, but bit 9 stays on.
  if (booklet && Finisher() && Finisher()->BookletStitch && MediaSize()) {
    const WORD paper = WORD(MediaSize()->ValueID);
    bool move;
    if (type == 5) {
      move = paper == 13;
    } else if (type == 6) {
      move = paper == 13 || paper == 14 || paper == 292;
    } else {
      move = paper == 5 || paper == 13;
    }
    if (move) moveOneToTwo();
  }
}

// Ends at the first rule that applies, so each later branch can rely on the earlier ones not
// holding: language, then manual duplex, then soft booklet support, then the reverse-order
// conflict.
void CDMConstraint::ResolveInserts(DEVMODEW* dm) {
  BYTE* m = Main(dm);
  if (m == nullptr || Base() == nullptr || WorkingSetup() == nullptr) return;
  const BYTE kind = OutputLanguage();
  if (!Has("QWPageInsertSupport") && (kind == 1 || kind == 2)) {
    InsertsOff(m);
    return;
  }
  if (Has("ManualDuplexSupport")) {
    if (Bit<WORD>(m, field::DuplexFlags, 1)) InsertsOff(m);
    return;
  }
  if (!Has("SoftBookletSupport")) return;
  if (ReverseOrderConflict(m)) {
    InsertsOff(m);
    return;
  }
  // Outside a booklet, simplex loses some cover and page-insert options, and duplex loses the OHP
  // inserts.
  if (!BookletOn(m)) {
    if (!DuplexOn(m)) {
      SetBits<DWORD>(m, field::CoverOptions, (1u << 1) | (1u << 3) | (1u << 4), false);
      SetBits<DWORD>(m, field::PageInsertFlags, 1u << 2, false);
    } else {
      SetBits<DWORD>(m, field::OhpInsertFlags, 0x3u, false);
    }
    return;
  }
  // In a booklet just the cover can remain: its bit 0 is untouched, bit 2 is forced on, and the
  // other insert kinds are switched off.
  SetBits<DWORD>(m, field::CoverFlags, 1u << 1, false);
  SetBits<DWORD>(m, field::CoverFlags, 1u << 2, true);
  SetBits<DWORD>(m, field::PageInsertFlags, 0x7u, false);
  SetBits<DWORD>(m, field::InsertFlags, 0x3u, false);
  SetBits<DWORD>(m, field::OhpInsertFlags, 0x3u, false);
}

void CDMConstraint::ResolveFeedingEdge(DEVMODEW* dm) {
  BYTE* m = Main(dm);
  if (m == nullptr || !Has("FeedingEdgeSupport") || !FeedingEdgeOn(m)) return;
  const WORD edge = Get<WORD>(m, field::EdgeFlags);
  // On paper that does not suit rotated collation, edges 0 and 1 become 2. Edges from 2 up and the
  // flags in the high byte are kept.
  if (!IsRotateCollatePaper(dm) && (edge & 0xFFu) <= 1) {
    Put<WORD>(m, field::EdgeFlags, static_cast<WORD>((edge & ~0xFFu) | 2u));
  }
}

// Clears the one of the two gutters that does not fit the binding side. The side comes from the
// orientation and is swapped for 2, 6 and 12 pages per sheet, so portrait gives 1 but portrait
// 2-up gives 2. It is stored in bits 10 and 11 of EdgeFlags.
void CDMConstraint::ResolveGutter(DEVMODEW* dm) {
  BYTE* m = Main(dm);
  if (m == nullptr || Base() == nullptr) return;
  const WORD nup = Get<WORD>(m, field::NupPages);
  const bool rotated = nup == 2 || nup == 6 || nup == 12;
  const WORD side = dm->dmOrientation == 1 ? (rotated ? 2 : 1) : (rotated ? 1 : 2);
  WORD edgeFlags = static_cast<WORD>((Get<WORD>(m, field::EdgeFlags) & ~(0x3u << 10)) | (side << 10));
  Put<WORD>(m, field::EdgeFlags, edgeFlags);
  const bool edgeOn = FeedingEdgeOn(m);
  if (!Has("FeedingEdgeSupport") || !edgeOn) {
    if (DuplexOn(m)) {
      const bool sideTwo = side == 2;
      const bool modeTwo = (Get<WORD>(m, field::DuplexMode) & 0x3FFFu) == 2;
      // Without a feeding edge, duplex decides: side 1 with duplex mode 2 differ, so GutterB is
      // cleared; side 2 with mode 2 agree, so GutterA is.
      Put<double>(m, sideTwo == modeTwo ? field::GutterA : field::GutterB, 0.0);
    }
  }
  if (!edgeOn) return;
  const WORD edge = edgeFlags & 0xFFu;
  bool clearA;
  if (edge == 2 || edge == 3) {
    clearA = true;
  } else if (edge == 4) {
    // Edge 4 has a detail per side, in bits 12 and 13 for side 1 and bits 14 and 15 for side 2.
    // The choice is then swapped for side 2: a detail of 3 there first selects GutterA and ends up
    // clearing GutterB.
    const WORD detail = side == 1 ? (edgeFlags >> 12) & 0x3u : (edgeFlags >> 14) & 0x3u;
    clearA = detail >= 2;
  } else {
    clearA = false;
  }
  if (side == 2) clearA = !clearA;
  Put<double>(m, clearA ? field::GutterA : field::GutterB, 0.0);
}

void CDMConstraint::ResetResolution(DEVMODEW* dm) {
  BYTE* m = Main(dm);
  if (m == nullptr) return;
  const BYTE kind = OutputLanguage();
  const MD_DEFAULT_RESOLUTION* r = DefaultResolutionOf(kind, true);
  if (r == nullptr) return;
  // Copied because the pointer refers to the thread's shared record, which the next lookup
  // overwrites.
  const MD_DEFAULT_RESOLUTION rec = *r;
  const DWORD res = Get<DWORD>(m, field::Resolution);
  // If dmYResolution agrees with the stored resolution, or that is 1, the record's default mode
  // applies. Otherwise the job is treated as custom, mode 3.
  const LONG mode = (static_cast<DWORD>(dm->dmYResolution) == res || res == 1) ? static_cast<SHORT>(rec.DefPrintQua) : 3;
  Put<DWORD>(m, field::QualityMode, static_cast<DWORD>(mode));
  ApplyResolutionCode(m, CodeOfMode(rec, mode));
  Put<DWORD>(m, field::JobFlags, (Get<DWORD>(m, field::JobFlags) & ~JOB_PRINT_MODE) | JOB_QUALITY_OPTION);
  SetDevModeResolution(dm, m);
  Put<DWORD>(m, field::QualityLanguage, kind);
  Put<BYTE>(m, field::CustomSubMode, 1);
  Put<BYTE>(m, field::CustomSubValue, 0);
  // A custom code outside the table leaves the custom resolution and fine flag unchanged.
  const WORD custom = WORD(rec.DefResCustom);
  if (custom <= 3) {
    Put<DWORD>(m, field::CustomResolution, kCodes[custom].dpi);
    Put<BYTE>(m, field::CustomFine, kCodes[custom].fine ? 1 : 0);
  }
}

// Keeps the security watermark only on an unscaled, single-page layout without booklet or poster
// and with plain settings. It reads the percentages ComputeScale stored, so it must run after
// that. Page and paper may differ as long as the smaller percentage is 100.
void CDMConstraint::ResolveSecurityWatermark(DEVMODEW* dm) {
  BYTE* m = Main(dm);
  BYTE* sw = FindPrivateSection(dm, PRIVATE_DATA_ID_SECURITYWMARK, 0);
  if (m == nullptr || sw == nullptr || Get<DWORD>(sw, 20) == 0) return;
  const DWORD sizeFlags = Get<DWORD>(m, field::SizeFlags);
  const DWORD h = (sizeFlags >> 7) & 0xFFFu, v = (sizeFlags >> 19) & 0xFFFu;
  BYTE* poster = FindPrivateSection(dm, PRIVATE_DATA_ID_POSTER, 0);
  const bool stays = Get<WORD>(m, field::NupPages) == 1 && Bit<DWORD>(m, field::JobFlags, 17) &&
                     ((sizeFlags & (1u << 31)) || (h < v ? h : v) == 100) && Get<WORD>(m, field::Zoom) == 100 &&
                     !BookletOn(m) && (poster == nullptr || Get<DWORD>(poster, 28) == 0x10001u) &&
                     HoldsPlainSettings(dm, m);
  if (stays) return;
  Put<DWORD>(sw, 20, 0);
  RestoreQuality(dm, m, true);
}

// Secure printing depends on the plain settings alone, not on the layout. If they no longer hold,
// the section is switched off and the printer's default quality restored where the job's is still
// plain.
void CDMConstraint::ResolveSecurePrint(DEVMODEW* dm) {
  BYTE* m = Main(dm);
  BYTE* sp = FindPrivateSection(dm, PRIVATE_DATA_ID_SECURITYPKG, 0);
  if (m == nullptr || sp == nullptr) return;
  const auto* h = reinterpret_cast<const PRIVATE_SECTION_HEADER*>(sp);
  if (h->dwSize < 24 || Get<DWORD>(sp, 20) == 0) return;
  if (HoldsPlainSettings(dm, m)) return;
  Put<DWORD>(sp, 20, 0);
  RestoreQuality(dm, m, false);
}

// Gives the job the state HoldsPlainSettings tests for, so that ResolveDevMode later finds the
// security sections justified. It must run before that pass.
void CDMConstraint::PreResolve(DEVMODEW* dm) {
  BYTE* m = Main(dm);
  if (m == nullptr || Base() == nullptr) return;
  if (BYTE* w = FindPrivateSection(dm, PRIVATE_DATA_ID_WATERMARK, 0); w && Get<DWORD>(w, 20) == 1) {
    Put<DWORD>(w, 20, 0);
  }
  SetBits<DWORD>(m, field::JobFlags, JOB_QUALITY_OPTION | JOB_PRINT_MODE, false);
  // Code 2 is 600 dpi without the fine flag, the one resolution HoldsPlainQuality accepts.
  ApplyResolutionCode(m, 2);
  // The pointer stays right across the next call, because CustomQualityAllowed looks up the same
  // record with the same arguments.
  const MD_DEFAULT_RESOLUTION* r = DefaultResolutionOf(OutputLanguage(), true);
  if (CustomQualityAllowed()) {
    Put<DWORD>(m, field::QualityMode, 3);
    Put<DWORD>(m, field::CustomResolution, 600);
    Put<BYTE>(m, field::CustomFine, 0);
    Put<BYTE>(m, field::CustomSubMode, 0);
    Put<BYTE>(m, field::CustomSubValue, 0);
  } else if (r == nullptr) {
    Put<LONG>(m, field::QualityMode, -1);
  } else {
    const MD_DEFAULT_RESOLUTION rec = *r;
    const LONG mode = static_cast<LONG>(Get<DWORD>(m, field::QualityMode));
    // Custom mode is not allowed here, so the job needs a mode whose code in the record is 2. The
    // current one is kept if it fits, else the lowest fitting mode is taken; if none fits, the
    // mode stays.
    if (CodeOfMode(rec, mode) != 2) {
      for (LONG q = 0; q <= 3; ++q) {
        if (CodeOfMode(rec, q) == 2) {
          Put<DWORD>(m, field::QualityMode, static_cast<DWORD>(q));
          break;
        }
      }
    }
  }
  SetDevModeResolution(dm, m);
  WritePlainSettings(dm, m);
}
