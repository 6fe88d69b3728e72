// The printer-data object's paper geometry and record selection for the current DEVMODE: the
// source and destination sizes, custom size records, the resolution check, the sizes in pixels
// and the current media type, source, bin and resolution records.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "devmode/BaseFeatures.h"
#include "devmode/DefaultMainSection.h"
#include "devmode/DevModeMerge.h"
#include "devmode/InstalledModules.h"
#include "devmode/PaperGeometry.h"
#include "devmode/PrinterDataHelpers.h"
#include "devmode/PrinterDataState.h"
#include "main_private_data.h"
#include "model_record.h"
#include "module_registry.h"
#include "modules/CModuleMgr.h"
#include "modules/ModuleLibraryCache.h"
#include "modules/ModuleRegistry.h"
#include "modules/PlugInWrapCS.h"
#include "platform/errors.h"
#include "platform/file.h"
#include "platform/loader.h"
#include "platform/locale.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "platform/text.h"
#include "platform/version.h"
#include "printer_setup.h"
#include "printerdata/CPrinterData.h"
#include "private_section.h"

using qv::devmode::BaseFeature;
using qv::devmode::HasBaseFeature;
using qv::devmode::PrinterDataState;
using namespace qv::devmode::detail;

// ---------------------------------------------------------------------------------------------
// Paper geometry and record selection

bool CPrinterData::CheckResolution() {
  // The size methods further down call this first and ignore its answer, because it may rewrite
  // dmPrintQuality and dmYResolution, which they then scale by. The request is resolved against
  // the model's resolution records, and the position that wins goes into main->resolutionIndex,
  // where GetCurrentResolution picks it up.
  try {
    DEVMODEW* w = AsDevMode(m_devModeW);
    DEVMODEA* a = m_devModeA.empty() ? nullptr : reinterpret_cast<DEVMODEA*>(m_devModeA.data());
    if (w == nullptr && a == nullptr) return false;
    // The wide and ANSI DEVMODE copies must carry the same pair, so fixed values go through this
    // helper, which skips a copy that is absent.
    auto setBoth = [&](SHORT q, SHORT y) {
      if (w != nullptr) {
        w->dmPrintQuality = q;
        w->dmYResolution = y;
      }
      if (a != nullptr) {
        a->dmPrintQuality = q;
        a->dmYResolution = y;
      }
    };
    BYTE* base = GetBaseFeatures();
    MAIN_PRIVATE_DATA* main = w != nullptr ? GetMainPrivateData() : nullptr;
    // With no base record or main section there is nothing to match against or to store an index
    // in, so 300 by 300 is set as a usable pair and the answer is false.
    if (base == nullptr || main == nullptr) {
      setBoth(300, 300);
      return false;
    }
    const MD_BASE* b = BaseOf(base);
    const SHORT q = w != nullptr ? w->dmPrintQuality : a->dmPrintQuality;
    const SHORT y = w != nullptr ? w->dmYResolution : a->dmYResolution;
    // A value of zero or below in either field means a symbolic or missing quality. Quality 600
    // with dmYResolution 0 also comes here and takes the default record without a search for a 600
    // one.
    if (q <= 0 || y <= 0) {
      SHORT index = b->DefResolution;
      // DMRES_HIGH has no line of its own, so it keeps DefResolution, as does any other quality
      // not tested here.
      if (q == DMRES_MEDIUM) index = b->ResQualityMedium;
      if (q == DMRES_LOW) index = b->ResQualityLow;
      if (q == DMRES_DRAFT) index = b->ResQualityDraft;
      // The index has to be stored before the next call, since GetCurrentResolution reads it back
      // from the main section.
      main->resolutionIndex = WORD(index);
      const auto* r = reinterpret_cast<const MD_RESOLUTION*>(GetCurrentResolution());
      if (r == nullptr) {
        setBoth(300, 300);
        return false;
      }
      setBoth(SHORT(r->Resolution[0]), SHORT(r->Resolution[1]));
    } else {
      const LONG count = GetModelRecordCount(MDT_RESOLUTION);
      int found = -1;
      // The first pass accepts only a record that matches in both directions, so an exact pair
      // wins even when a record with just the same horizontal value comes earlier.
      for (LONG i = 0; i < count && found < 0; ++i) {
        const auto* r = reinterpret_cast<const MD_RESOLUTION*>(GetModelRecord(MDT_RESOLUTION, WORD(i)));
        if (r != nullptr && r->Resolution[0] == WORD(q) && r->Resolution[1] == WORD(y)) found = int(i);
      }
      // The second pass runs only if the first found nothing. It matches the horizontal value and
      // corrects the vertical one: a request for 600 by 300 on a model with only 600 by 600
      // becomes 600 by 600.
      for (LONG i = 0; i < count && found < 0; ++i) {
        const auto* r = reinterpret_cast<const MD_RESOLUTION*>(GetModelRecord(MDT_RESOLUTION, WORD(i)));
        if (r != nullptr && r->Resolution[0] == WORD(q)) {
          found = int(i);
          if (w != nullptr) w->dmYResolution = SHORT(r->Resolution[1]);
          if (a != nullptr) a->dmYResolution = SHORT(r->Resolution[1]);
        }
      }
      // Neither pass matched, so the model's default record replaces both values and its index is
      // the one remembered.
      if (found < 0) {
        const auto* r = reinterpret_cast<const MD_RESOLUTION*>(GetModelRecord(MDT_RESOLUTION, WORD(b->DefResolution)));
        if (r == nullptr) {
          setBoth(300, 300);
          return false;
        }
        found = b->DefResolution;
        setBoth(SHORT(r->Resolution[0]), SHORT(r->Resolution[1]));
      }
      main->resolutionIndex = WORD(found);
    }
    const PRINTER_SETUP_BLOCK* setup = GetPrinterSetup();
    if (setup == nullptr) return false;
    // The cap applies to the DEVMODE copies alone. With a 1200 by 1200 record matched above, the
    // fields drop to 600 while resolutionIndex still names the 1200 record.
    if (setup->pdlCode == PDL_KIND_PCL5C || setup->pdlCode == PDL_KIND_PCL5E) {
      if (w != nullptr && w->dmPrintQuality > 600) {
        w->dmPrintQuality = 600;
        w->dmYResolution = 600;
      }
      if (a != nullptr && a->dmPrintQuality > 600) {
        a->dmPrintQuality = 600;
        a->dmYResolution = 600;
      }
    } else if (setup->pdlCode == PDL_KIND_PDF) {
      setBoth(600, 600);
      main->qualityFlags &= ~1u;
    }
    // Called for its side effects: it brings main->paperIndex and main->paperGeometry in line with
    // the DEVMODE's paper. Its result is not looked at, so a paper that cannot be resolved does
    // not turn this answer into false.
    GetSourceMediaSize();
    return true;
  } catch (...) {
    return false;
  }
}

void CPrinterData::ApplyMarginOverride(BYTE* mediaSize, WORD paperValue) {
  // The override is written into the caller's record itself, not into a copy, so the record has to
  // be writable. If no PDL record matches, the margins stay as they were.
  if (mediaSize == nullptr) return;
  const PRINTER_SETUP_BLOCK* setup = GetPrinterSetup();
  WORD key = setup != nullptr ? setup->pdlCode : 0;
  // The replacement key is used only when all three hold: the model has the feature, bit 0x10 of
  // word208 is set, and the key would otherwise be 0. Any other PDL code is looked up unchanged.
  if (HasBaseFeature(GetBaseFeatures(), "CompatiblePrintArea") && setup != nullptr && (setup->word208 & 0x10) != 0 &&
      key == 0) {
    key = 6;
  }
  const LONG count = GetModelRecordCount(MDT_PDL_MEDIA_SIZE);
  for (LONG i = 0; i < count; ++i) {
    const auto* r = reinterpret_cast<const MD_PDL_MEDIA_SIZE*>(GetModelRecord(MDT_PDL_MEDIA_SIZE, WORD(i)));
    // A record shorter than the structure is skipped, because the fields read below might lie past
    // its end.
    if (r == nullptr || r->hdr.dwSize < sizeof(MD_PDL_MEDIA_SIZE)) continue;
    if (r->PdlCode == key && r->ValueID == paperValue) {
      // The geometry starts at offset 24 with width and length as two WORDs. Writing 16 bytes from
      // offset 28 replaces the eight WORDs after them and leaves the paper's own dimensions alone.
      std::memcpy(mediaSize + 28, r->PageOffsetPort, 16);
      return;
    }
  }
}

void CPrinterData::CopyGeometry(const BYTE* mediaSize, bool bDestination) {
  MAIN_PRIVATE_DATA* main = GetMainPrivateData();
  if (main == nullptr || mediaSize == nullptr) return;
  // The twenty bytes are the ten geometry WORDs that follow the 24-byte start of a media size
  // record. The main section holds one copy for the print size and one for the paper, and
  // bDestination picks between them.
  std::memcpy(bDestination ? main->printSizeGeometry : main->paperGeometry, mediaSize + 24, 20);
}

LONG CPrinterData::StoredSizeCount() {
  LONG c = 0;
  DWORD cb = sizeof c;
  // A missing value, one of another size or a negative count is treated as no stored sizes, so
  // callers can use the result in index arithmetic without checking it.
  if (!GetPrinterRegData("JwCPSCount", &c, &cb) || cb != sizeof c || c < 0) c = 0;
  return c;
}

BYTE* CPrinterData::BuildCustomMediaSize(bool bDestination, LONG width, LONG length, LONG k) {
  // k is the position in the stored list, that is, the media index minus the model's record count.
  // The size comes from one of four places: the main section's customer size, the caller's width
  // and length, the default user size, or entry k of the stored list.
  try {
    BYTE* base = GetBaseFeatures();
    MAIN_PRIVATE_DATA* main = GetMainPrivateData();
    DEVMODEW* dm = GetDevModeW();
    if (base == nullptr || main == nullptr || dm == nullptr) return nullptr;
    const MD_BASE* b = BaseOf(base);
    // An index with no record behind it is replaced by the model's default and tried once more
    // before giving up.
    if (GetCurrentResolution() == nullptr) {
      main->resolutionIndex = WORD(b->DefResolution);
      if (GetCurrentResolution() == nullptr) return nullptr;
    }
    PrinterDataState& st = DevState();
    const LONG n = GetModelRecordCount(MDT_MEDIA_SIZE);
    const LONG c = StoredSizeCount();
    const qv::devmode::PixelPair user = qv::devmode::DefaultUserSize(GetUserLanguage());
    // Width and length survive for a stored size or for a user paper with real dimensions. With c
    // = 3, k = 1 and a zero size, the zeros are kept so that the list is read below; with k = 3,
    // or with no stored sizes and no user paper, the default user size takes over.
    if (!((c != 0 && k != c) || (dm->dmPaperSize == kPaperUser && width > 0 && length > 0))) {
      width = user.x;
      length = user.y;
    }
    const LONG refX = b->RefResolution[0];
    const LONG refY = b->RefResolution[1];
    // Customer-specific sizes keep thousandths of an inch in the main section.
    auto customerRecord = [&](std::unique_ptr<qv::devmode::CustomSizeRecord>& slot, DWORD w, DWORD l,
                              bool dest) -> BYTE* {
      // MulDiv turns thousandths of an inch into tenths of a millimetre: 8500 becomes 8500 * 254 /
      // 1000 = 2159.
      const qv::devmode::MediaGeometry g = qv::devmode::CustomMediaGeometry(
          MulDiv(LONG(w), 254, 1000), MulDiv(LONG(l), 254, 1000), 42, 200, refX, refY);
      slot = std::make_unique<qv::devmode::CustomSizeRecord>();
      slot->fill(0);
      MODEL_RECORD_HEADER h{MDT_MEDIA_SIZE, 0, 48, MODEL_RECORD_TAG};
      std::memcpy(slot->data(), &h, sizeof h);
      const std::array<WORD, 10> v = g.ToArray();
      std::memcpy(slot->data() + 24, v.data(), sizeof v);
      (dest ? st.destIsCustom : st.sourceIsCustom) = true;
      CopyGeometry(slot->data(), dest);
      return slot->data();
    };
    // The customer name takes precedence over the width, length and k passed in, so neither the
    // stored list nor the default size is used here.
    if (bDestination && FieldText(main->customName) == kCustomerSizeName) {
      return customerRecord(st.destCustom, main->customWidth, main->customLength, true);
    }
    if (FieldText(main->paperCustomName) == kCustomerSizeName) {
      return customerRecord(st.sourceCustom, main->paperCustomWidth, main->paperCustomLength, false);
    }
    int& remembered = bDestination ? st.destIndex : st.sourceIndex;
    if (width > 0 && length > 0) {
      // A size given directly gets the index one past the slot after the stored sizes: with n = 50
      // and c = 3 that is 54, while the stored sizes occupy 50 to 52. GetDestMediaSize tests for
      // this same index.
      remembered = int(n + c + 1);
    } else {
      if (c == 0) {
        st.destCustom.reset();
        st.sourceCustom.reset();
        st.destIsCustom = st.sourceIsCustom = false;
        return nullptr;
      }
      // The range check must come before the size arithmetic and the pointer offset below, which
      // both assume a k that is not negative.
      if (k < 0 || k >= c) return nullptr;
      DWORD cb = 0;
      GetPrinterRegData("JwCPSData", nullptr, &cb);
      // The first call only asks for the length. The value must reach through entry k, or the
      // copies from that entry would read past the buffer.
      if (cb < DWORD(k + 1) * kCustomSizeEntry) return nullptr;
      std::vector<BYTE> list(cb);
      // A length that differs from the first answer means the value changed between the two calls,
      // and the list is then rejected.
      if (!GetPrinterRegData("JwCPSData", list.data(), &cb) || cb != list.size()) return nullptr;
      const BYTE* e = list.data() + size_t(k) * kCustomSizeEntry;
      DWORD ew, el, unit;
      std::memcpy(&ew, e + 32, 4);
      std::memcpy(&el, e + 36, 4);
      std::memcpy(&unit, e + 40, 4);
      // Entries with unit 2 pass through unchanged, as 1000 / 1000; the others are scaled from
      // thousandths of an inch to tenths of a millimetre, so 11000 becomes 2794.
      const LONG s = unit == 2 ? 1000 : 254;
      width = MulDiv(LONG(ew), s, 1000);
      length = MulDiv(LONG(el), s, 1000);
      remembered = int(n + k);
    }
    return CustomSizeRecord(bDestination, width, length);
  } catch (...) {
    return nullptr;
  }
}

BYTE* CPrinterData::CustomSizeRecord(bool bDestination, LONG width, LONG length) {
  // The record belongs to the state object's slot, one for the destination and one for the source.
  // The returned pointer stays good until a record of another size replaces it in that slot, so
  // callers must not free it or hold on to it.
  try {
    BYTE* base = GetBaseFeatures();
    if (base == nullptr) return nullptr;
    const MD_BASE* b = BaseOf(base);
    const LONG refX = b->RefResolution[0];
    const LONG refY = b->RefResolution[1];
    PrinterDataState& st = DevState();
    std::unique_ptr<qv::devmode::CustomSizeRecord>& slot = bDestination ? st.destCustom : st.sourceCustom;
    bool& isCustom = bDestination ? st.destIsCustom : st.sourceIsCustom;
    // The first two geometry WORDs are width and length. When they equal the request, the record
    // is reused and earlier pointers remain valid, but the flag and the main section's copy are
    // still refreshed because either may have changed since.
    if (slot) {
      WORD pw, pl;
      std::memcpy(&pw, slot->data() + 24, 2);
      std::memcpy(&pl, slot->data() + 26, 2);
      if (pw == width && pl == length) {
        isCustom = true;
        CopyGeometry(slot->data(), bDestination);
        return slot->data();
      }
    }
    const PRINTER_SETUP_BLOCK* setup = GetPrinterSetup();
    if (setup == nullptr) return nullptr;
    const qv::devmode::MediaGeometry g =
        qv::devmode::CustomMediaGeometry(width, length, setup->pdlCode, refX, refY);
    slot = std::make_unique<qv::devmode::CustomSizeRecord>();
    slot->fill(0);
    // The header and the geometry at offset 24 give the buffer the layout of a model record, so
    // GeometryOf and CopyGeometry can read either kind the same way.
    MODEL_RECORD_HEADER h{MDT_MEDIA_SIZE, 0, 48, MODEL_RECORD_TAG};
    std::memcpy(slot->data(), &h, sizeof h);
    const std::array<WORD, 10> v = g.ToArray();
    std::memcpy(slot->data() + 24, v.data(), sizeof v);
    isCustom = true;
    CopyGeometry(slot->data(), bDestination);
    return slot->data();
  } catch (...) {
    return nullptr;
  }
}

BYTE* CPrinterData::GetDestMediaSize() {
  // The answer is either a custom record from the state's slot or the model's own record. In both
  // cases the chosen geometry is also written to main->printSizeGeometry.
  try {
    MAIN_PRIVATE_DATA* main = GetMainPrivateData();
    DEVMODEW* dm = GetDevModeW();
    if (main == nullptr || dm == nullptr) return nullptr;
    PrinterDataState& st = DevState();
    LONG width = 0, length = 0;
    // A free size is its own paper unless the page is printed on another one (the print size
    // index, with the scaling word's bit 31 clear), as a standard size is.
    if (dm->dmPaperSize == kPaperUser && (main->scaleInfo & kScalePrintSizeIsPage) != 0) {
      if (!CallerIgnoresFreeSize()) {
        width = dm->dmPaperWidth;
        length = dm->dmPaperLength;
      }
      // One missing side is enough to discard both, and the default size is written back so that
      // the DEVMODE agrees with the record returned.
      if (width == 0 || length == 0) {
        const qv::devmode::PixelPair user = qv::devmode::DefaultUserSize(GetUserLanguage());
        width = user.x;
        length = user.y;
        dm->dmPaperWidth = SHORT(width);
        dm->dmPaperLength = SHORT(length);
      }
    }
    const int i = main->printSizeIndex;
    const LONG n = GetModelRecordCount(MDT_MEDIA_SIZE);
    // The free size's own index (past the stored sizes) as the print size: the page prints on
    // the free size the main section's custom print size gives (the sheet of an n-up free size,
    // which the later pages of the sheet share).
    if (width == 0 && i > n && main->customWidth > 0 && main->customLength > 0 && i == n + StoredSizeCount() + 1) {
      const bool tenths = (main->customUnit & 0xFu) == 2;
      st.destIndex = i;
      return CustomSizeRecord(true, tenths ? LONG(main->customWidth) : MulDiv(LONG(main->customWidth), 254, 1000),
                              tenths ? LONG(main->customLength) : MulDiv(LONG(main->customLength), 254, 1000));
    }
    // Indexes from n upward lie past the model's records and count into the stored list: with n =
    // 50, index 52 asks for entry 2. A free size taken from the DEVMODE goes the same way whatever
    // the index is.
    if (i >= n || (width > 0 && length > 0)) {
      st.destIndex = i;
      return BuildCustomMediaSize(true, width, length, i - n);
    }
    BYTE* rec = reinterpret_cast<BYTE*>(GetModelRecord(MDT_MEDIA_SIZE, WORD(i)));
    if (rec == nullptr) return nullptr;
    // The main section may have been replaced since the record was remembered (a DEVMODE
    // merged in brings its own geometry, of its own paper): the copy is refreshed either way.
    if (st.destIndex == i && !st.destIsCustom) {
      CopyGeometry(rec, true);
      return rec;
    }
    // Reached only when the selection changed or the last answer was a custom record, since the
    // override writes into the record and need not be repeated on every query.
    ApplyMarginOverride(rec, reinterpret_cast<const MD_MEDIA_SIZE*>(rec)->ValueID);
    CopyGeometry(rec, true);
    st.destIndex = i;
    st.destIsCustom = false;
    return rec;
  } catch (...) {
    return nullptr;
  }
}

BYTE* CPrinterData::GetSourceMediaSize() {
  // Besides returning the record, this derives main->paperIndex from dmPaperSize, so the index
  // follows the DEVMODE and not the other way round.
  try {
    MAIN_PRIVATE_DATA* main = GetMainPrivateData();
    DEVMODEW* dm = GetDevModeW();
    if (main == nullptr || dm == nullptr) return nullptr;
    PrinterDataState& st = DevState();
    const LONG n = GetModelRecordCount(MDT_MEDIA_SIZE);
    LONG width = 0, length = 0;
    const SHORT ps = dm->dmPaperSize;
    if (ps == kPaperUser || ps >= kPaperStoredFirst) {
      if (!(ps == kPaperUser && CallerIgnoresFreeSize())) {
        width = dm->dmPaperWidth;
        length = dm->dmPaperLength;
      }
      if (width == 0 || length == 0) {
        const WORD lang = GetUserLanguage();
        const qv::devmode::PixelPair user = qv::devmode::DefaultUserSize(lang);
        // Stored sizes below kPaperStoredDefaulted are left at zero on purpose: the zero size
        // later makes BuildCustomMediaSize read their dimensions from the stored list.
        if (ps == kPaperUser || ps >= kPaperStoredDefaulted) {
          width = user.x;
          length = user.y;
          dm->dmPaperWidth = SHORT(width);
          dm->dmPaperLength = SHORT(length);
        }
        if (ps >= kPaperStoredDefaulted) {
          dm->dmPaperSize = (lang == 1033 || lang == 4105 || lang == 3084) ? DMPAPER_LETTER : DMPAPER_A4;
        }
      }
      // dmPaperSize is read again because the step above may have replaced it with Letter or A4,
      // which must not be turned into a stored index. With n = 50, kPaperStoredFirst + 2 gives
      // index 52, and so k = 2 below.
      if (dm->dmPaperSize >= kPaperStoredFirst) main->paperIndex = WORD(n + (dm->dmPaperSize - kPaperStoredFirst));
    } else {
      // The walk ends at the first missing record. If no record carries the paper value,
      // paperIndex keeps what it held before.
      for (WORD pos = 0; pos < kMaxRecords; ++pos) {
        const auto* r = reinterpret_cast<const MD_MEDIA_SIZE*>(GetModelRecord(MDT_MEDIA_SIZE, pos));
        if (r == nullptr) break;
        if (r->ValueID == WORD(ps)) {
          main->paperIndex = pos;
          break;
        }
      }
    }
    const int i = main->paperIndex;
    // A positive size leads to a custom record even when paperIndex still points at a model
    // record, as it can for the user paper, which does not set the index.
    if (i >= n || (width > 0 && length > 0)) {
      st.sourceIndex = i;
      return BuildCustomMediaSize(false, width, length, i - n);
    }
    BYTE* rec = reinterpret_cast<BYTE*>(GetModelRecord(MDT_MEDIA_SIZE, WORD(i)));
    if (rec == nullptr) return nullptr;
    if (st.sourceIndex == i && !st.sourceIsCustom) {
      CopyGeometry(rec, false);
      return rec;
    }
    ApplyMarginOverride(rec, WORD(dm->dmPaperSize));
    CopyGeometry(rec, false);
    st.sourceIndex = i;
    st.sourceIsCustom = false;
    return rec;
  } catch (...) {
    return nullptr;
  }
}

namespace {

qv::devmode::MediaGeometry GeometryOf(const BYTE* rec) {
  // Copying into an array avoids reading WORDs through a byte pointer that may not be aligned for
  // them.
  std::array<WORD, 10> v{};
  std::memcpy(v.data(), rec + 24, sizeof v);
  return qv::devmode::MediaGeometry::FromArray(v);
}

}  // namespace

SHORT CPrinterData::GetOrientation(SHORT orientation) {
  try {
    DEVMODEW* dm = GetDevModeW();
    MAIN_PRIVATE_DATA* main = GetMainPrivateData();
    // 1 is DMORIENT_PORTRAIT, the answer whenever the settings cannot be read.
    if (dm == nullptr || main == nullptr) return 1;
    return qv::devmode::EffectiveOrientation(dm->dmOrientation, orientation, main->pagesPerSheet,
                                             (main->layoutFlags & 8u) != 0);
  } catch (...) {
    return 1;
  }
}

bool CPrinterData::GetPaperSize(LONG* pcx, LONG* pcy, SHORT orientation) {
  if (pcx == nullptr || pcy == nullptr) return false;
  *pcx = *pcy = 0;
  try {
    // This has to run before the resolution fields are used below, as it may replace symbolic or
    // unsupported values with real dots per inch.
    CheckResolution();
    DEVMODEW* dm = GetDevModeW();
    MAIN_PRIVATE_DATA* main = GetMainPrivateData();
    const BYTE* rec = GetDestMediaSize();
    if (dm == nullptr || main == nullptr || rec == nullptr) return false;
    // The caller's orientation counts only when several pages share a sheet and it is not 0;
    // otherwise the DEVMODE decides.
    const SHORT o = (main->pagesPerSheet > 1 && orientation != 0) ? orientation : dm->dmOrientation;
    const bool rotate = (main->layoutFlags & 8u) != 0;
    const qv::devmode::PixelPair p =
        qv::devmode::PaperPixels(GeometryOf(rec), dm->dmPrintQuality, dm->dmYResolution, o, rotate);
    *pcx = p.x;
    *pcy = p.y;
    // Without a setup block the answer is false, although both sizes have been filled in by then.
    return GetPrinterSetup() != nullptr;
  } catch (...) {
    *pcx = *pcy = 0;
    return false;
  }
}

bool CPrinterData::GetPrintableAreaSize(LONG* pcx, LONG* pcy, SHORT orientation) {
  if (pcx == nullptr || pcy == nullptr) return false;
  *pcx = *pcy = 0;
  try {
    CheckResolution();
    DEVMODEW* dm = GetDevModeW();
    MAIN_PRIVATE_DATA* main = GetMainPrivateData();
    const BYTE* rec = GetDestMediaSize();
    BYTE* base = GetBaseFeatures();
    if (dm == nullptr || main == nullptr || rec == nullptr || base == nullptr) return false;
    // Unlike GetPaperSize, which passes the orientation and the rotate flag on separately, this
    // folds them into one effective orientation first.
    const SHORT eff = GetOrientation(orientation);
    const MD_BASE* b = BaseOf(base);
    const qv::devmode::PixelPair p = qv::devmode::PrintableAreaPixels(
        GeometryOf(rec), dm->dmPrintQuality, dm->dmYResolution, eff, b->RefResolution[0], b->RefResolution[1]);
    *pcx = p.x;
    *pcy = p.y;
    return true;
  } catch (...) {
    *pcx = *pcy = 0;
    return false;
  }
}

bool CPrinterData::GetPrintableOffset(LONG* px, LONG* py, SHORT orientation) {
  if (px == nullptr || py == nullptr) return false;
  *px = *py = 0;
  try {
    CheckResolution();
    DEVMODEW* dm = GetDevModeW();
    MAIN_PRIVATE_DATA* main = GetMainPrivateData();
    if (dm == nullptr || main == nullptr) return false;
    const SHORT eff = GetOrientation(orientation);
    // The record must be fetched before destIsCustom is read below, because this call is what sets
    // or clears that flag.
    const BYTE* rec = GetDestMediaSize();
    const bool modelSize = dm->dmPaperSize != kPaperUser && dm->dmPaperSize < kPaperStoredFirst;
    qv::devmode::PixelPair p;
    // The record's own offsets are used for a model paper or a custom record. A user paper printed
    // on a model size meets neither condition, so it gets the default offset for the PDL.
    if (rec != nullptr && (modelSize || DevState().destIsCustom)) {
      p = qv::devmode::PrintableOffsetPixels(GeometryOf(rec), dm->dmPrintQuality, dm->dmYResolution, eff);
    } else {
      const PRINTER_SETUP_BLOCK* setup = GetPrinterSetup();
      if (setup == nullptr) return false;
      p = qv::devmode::DefaultOffsetPixels(setup->pdlCode, dm->dmPrintQuality, dm->dmYResolution);
    }
    *px = p.x;
    *py = p.y;
    return true;
  } catch (...) {
    *px = *py = 0;
    return false;
  }
}

BYTE* CPrinterData::GetCurrentMediaType() {
  // Like the three getters after it, this looks the record up by the main section's current index
  // on each call, so a changed index takes effect at once.
  MAIN_PRIVATE_DATA* main = GetMainPrivateData();
  return main == nullptr ? nullptr : reinterpret_cast<BYTE*>(GetModelRecord(MDT_MEDIA_TYPE, main->mediaTypeIndex));
}

BYTE* CPrinterData::GetCurrentMediaSource() {
  MAIN_PRIVATE_DATA* main = GetMainPrivateData();
  return main == nullptr ? nullptr : reinterpret_cast<BYTE*>(GetModelRecord(MDT_MEDIA_SOURCE, main->sourceIndex));
}

BYTE* CPrinterData::GetCurrentOutputBin() {
  MAIN_PRIVATE_DATA* main = GetMainPrivateData();
  return main == nullptr ? nullptr : reinterpret_cast<BYTE*>(GetModelRecord(MDT_OUTPUT_BIN, main->outputBinIndex));
}

BYTE* CPrinterData::GetCurrentResolution() {
  MAIN_PRIVATE_DATA* main = GetMainPrivateData();
  return main == nullptr ? nullptr : reinterpret_cast<BYTE*>(GetModelRecord(MDT_RESOLUTION, main->resolutionIndex));
}

BYTE* CPrinterData::FindMediaTypeByValue(WORD value) {
  LONG count = GetModelRecordCount(MDT_MEDIA_TYPE);
  if (count <= 0) return nullptr;
  const PRINTER_SETUP_BLOCK* setup = GetPrinterSetup();
  // With this lock bit set, the last eight records are left out of the search: of 20 types, only 0
  // to 11 are compared. With eight or fewer, the loop does not run and the answer is null.
  if (setup != nullptr && (setup->lockFlags & 2u) != 0) count -= 8;
  for (LONG i = 0; i < count; ++i) {
    auto* r = reinterpret_cast<MD_MEDIA_TYPE*>(GetModelRecord(MDT_MEDIA_TYPE, WORD(i)));
    if (r != nullptr && r->ValueID == value) return reinterpret_cast<BYTE*>(r);
  }
  return nullptr;
}

WORD CPrinterData::FindMediaSizeIndex(WORD paperValue) {
  for (WORD i = 0; i < kMaxRecords; ++i) {
    const auto* r = reinterpret_cast<const MD_MEDIA_SIZE*>(GetModelRecord(MDT_MEDIA_SIZE, i));
    if (r == nullptr) break;
    if (r->ValueID == paperValue) return i;
  }
  // Index 0 is also what a match on the first record returns, so a caller cannot tell an unknown
  // paper from the first one.
  return 0;
}

