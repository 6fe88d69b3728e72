/*
 * Builds and caches lists of a printer model's records, and turns installed options and media
 * sources into flag words. Most list getters fill a member vector on first use and then hand out a
 * pointer into it, which is good until the list is freed or rebuilt. Init has to come first, since
 * it drops the old lists and binds the printer data that the records come from. For the flag
 * words, GetPrinterSetUpList marks the installed options, GetInstalledFeatureFlags turns marked
 * options into bits, and GetInstalledFeatureFlags2 adds the bits of the marked media sources.
 */
#include "devmode/CPrinterCommonData.h"

#include <algorithm>
#include <cstring>

#include "devmode/BaseFeatures.h"
#include "model_record.h"
#include "platform/sysinfo.h"
#include "printer_setup.h"

namespace {

constexpr DWORD kSetupOptionBinReassign = 1u << 8;
constexpr DWORD kSetupHideLastMediaTypes = 1u << 1;  // second flags word: the last eight are not offered
constexpr int kHiddenMediaTypes = 8;

bool In(LONG v, std::initializer_list<LONG> set) { return std::find(set.begin(), set.end(), v) != set.end(); }

// The families whose picture starts from the large-capacity base.
bool SpecialFamily(LONG v, LONG g) { return (v == 1 && g == 18) || (v == 2 && g == 16); }

}  // namespace

// Clears before binding, because a filled list is not fetched again and would go on showing the
// previous printer's records.
void CPrinterCommonData::Init(CApiPrinterData* pPrinterData) {
  Clear();
  Bind(pPrinterData);
}

void CPrinterCommonData::Clear() {
  Free();
  m_pPrinterData = nullptr;
  m_pBaseFeatures = nullptr;
}

// Leaves the cached lists alone; a change of printer goes through Init. The base features may stay
// null, and the code below allows for that.
void CPrinterCommonData::Bind(CApiPrinterData* pPrinterData) {
  m_pPrinterData = pPrinterData;
  m_pBaseFeatures = pPrinterData != nullptr ? pPrinterData->GetBaseFeatures() : nullptr;
}

// The counts must drop to zero along with the vectors, since most getters take a count above zero
// as "already filled". The binding stays, so the next getter call builds its list anew. Pointers
// handed out earlier are dead after this.
void CPrinterCommonData::Free() {
  m_mediaSources.clear();
  m_mediaSourceCount = 0;
  m_reassign.clear();
  m_mediaSizes.clear();
  m_mediaSizeCount = 0;
  m_mediaTypes.clear();
  m_mediaTypeCount = 0;
  m_options.clear();
  m_optionCount = 0;
  m_outputBins.clear();
  m_outputBinCount = 0;
  m_finishers.clear();
  m_finisherCount = 0;
  m_pdlMediaSizes.clear();
  m_pdlMediaSizeCount = 0;
}

// Collects into a local vector and moves it over only when no record was missing. A null record on
// the way leaves the list empty with count 0, so the next call tries again instead of serving half
// a list.
bool CPrinterCommonData::FillItems(WORD type, std::vector<COMMON_ITEM>& list, int& count) {
  if (m_pPrinterData == nullptr) return false;
  const LONG n = m_pPrinterData->GetModelRecordCount(type);
  if (n <= 0) return false;
  list.clear();
  count = 0;
  std::vector<COMMON_ITEM> items;
  for (LONG i = 0; i < n; ++i) {
    auto* rec = reinterpret_cast<BYTE*>(m_pPrinterData->GetModelRecord(type, WORD(i)));
    if (rec == nullptr) return false;
    items.push_back({rec, 0});
  }
  list = std::move(items);
  count = int(n);
  return true;
}

// The caller gets this object's own array, not a copy. Items start with bFlag 0, and flags written
// through the pointer are still there on the next call.
bool CPrinterCommonData::GetMediaSourceList(COMMON_ITEM** ppList, int* pCount) {
  if (m_mediaSourceCount <= 0 && !FillItems(MDT_MEDIA_SOURCE, m_mediaSources, m_mediaSourceCount)) return false;
  if (ppList != nullptr) *ppList = m_mediaSources.data();
  if (pCount != nullptr) *pCount = m_mediaSourceCount;
  return true;
}

bool CPrinterCommonData::GetOutputBinList(COMMON_ITEM** ppList, int* pCount) {
  if (m_outputBinCount <= 0 && !FillItems(MDT_OUTPUT_BIN, m_outputBins, m_outputBinCount)) return false;
  if (ppList != nullptr) *ppList = m_outputBins.data();
  if (pCount != nullptr) *pCount = m_outputBinCount;
  return true;
}

// The flags are worked out only when the list is filled; later calls return them as they then
// stand.
bool CPrinterCommonData::GetMediaSizeList(COMMON_ITEM** ppList, int* pCount) {
  if (m_mediaSizeCount <= 0) {
    if (!FillItems(MDT_MEDIA_SIZE, m_mediaSizes, m_mediaSizeCount)) return false;
    // The null test matters: HasBaseFeature answers false for a null record, but here an unknown
    // model is to count as taking A3.
    const bool a3 = m_pBaseFeatures == nullptr || qv::devmode::HasBaseFeature(m_pBaseFeatures, "A3Machine");
    for (COMMON_ITEM& item : m_mediaSizes) {
      const WORD value = reinterpret_cast<const MD_MEDIA_SIZE*>(item.pRecord)->ValueID;
      if (value == 8 || value == 12) {
        item.bFlag = a3 ? 1 : 0;  // A3 and B4 only on machines that take them
      } else {
        item.bFlag = value == 266 ? 0 : 1;
      }
    }
  }
  if (ppList != nullptr) *ppList = m_mediaSizes.data();
  if (pCount != nullptr) *pCount = m_mediaSizeCount;
  return true;
}

// Keeps copies of the records, so the punch value from the setup block can be put in without
// changing the model's data. One short or missing record fails the call and leaves the cache
// unfilled.
bool CPrinterCommonData::GetFinisherList(MD_FINISHER** ppList, int* pCount) {
  if (m_finisherCount <= 0) {
    if (m_pPrinterData == nullptr) return false;
    const LONG n = m_pPrinterData->GetModelRecordCount(MDT_FINISHER);
    if (n <= 0) return false;
    std::vector<MD_FINISHER> list;
    const PRINTER_SETUP_BLOCK* setup = nullptr;
    const bool newUI = qv::devmode::HasBaseFeature(m_pBaseFeatures, "NewDeviceSettingsUI");
    if (newUI) setup = m_pPrinterData->GetPrinterSetup();
    for (LONG i = 0; i < n; ++i) {
      const auto* rec = reinterpret_cast<const MD_FINISHER*>(m_pPrinterData->GetModelRecord(MDT_FINISHER, WORD(i)));
      if (rec == nullptr || rec->hdr.dwSize < sizeof(MD_FINISHER)) return false;
      MD_FINISHER copy = *rec;
      // The setup block replaces only a nonzero Punch; a finisher whose record says 0 stays at 0.
      if (newUI && copy.Punch != 0 && setup != nullptr) copy.Punch = setup->punchUnitKind;
      list.push_back(copy);
    }
    m_finishers = std::move(list);
    m_finisherCount = int(n);
  }
  if (ppList != nullptr) *ppList = m_finishers.data();
  if (pCount != nullptr) *pCount = m_finisherCount;
  return true;
}

// A model without media type support is a success with a null list and count 0, whereas false
// means that the list could not be had.
bool CPrinterCommonData::GetMediaTypeList(MD_MEDIA_TYPE** ppList, int* pCount) {
  if (!qv::devmode::HasBaseFeature(m_pBaseFeatures, "MediaTypeSupport")) {
    if (ppList != nullptr) *ppList = nullptr;
    if (pCount != nullptr) *pCount = 0;
    return true;
  }
  if (m_pPrinterData == nullptr) return false;
  LONG n = m_pPrinterData->GetModelRecordCount(MDT_MEDIA_TYPE);
  const PRINTER_SETUP_BLOCK* setup = m_pPrinterData->GetPrinterSetup();
  // Counted anew on each call: 20 records with the flag set leave 12. With eight records or fewer
  // nothing is left, and the call fails.
  if (setup != nullptr && (setup->lockFlags & kSetupHideLastMediaTypes) != 0) n -= kHiddenMediaTypes;
  if (n <= 0) return false;
  // Comparing counts, not just testing for a filled list, makes the list follow the hide flag when
  // it changes. The rebuild invalidates pointers from earlier calls.
  if (n != m_mediaTypeCount) {
    std::vector<MD_MEDIA_TYPE> list;
    for (LONG i = 0; i < n; ++i) {
      const auto* rec = reinterpret_cast<const MD_MEDIA_TYPE*>(m_pPrinterData->GetModelRecord(MDT_MEDIA_TYPE, WORD(i)));
      if (rec == nullptr || rec->hdr.dwSize < sizeof(MD_MEDIA_TYPE)) return false;
      list.push_back(*rec);
    }
    m_mediaTypes = std::move(list);
    m_mediaTypeCount = int(n);
  }
  if (ppList != nullptr) *ppList = m_mediaTypes.data();
  if (pCount != nullptr) *pCount = m_mediaTypeCount;
  return true;
}

// The records are fetched once, but the installed marks are set again on each call, so they follow
// the setup block. Without a setup block the call fails even if the list is filled.
bool CPrinterCommonData::GetPrinterSetUpList(OPTION_ENTRY** ppList, int* pCount) {
  if (m_pPrinterData == nullptr) return false;
  const PRINTER_SETUP_BLOCK* setup = m_pPrinterData->GetPrinterSetup();
  if (setup == nullptr) return false;
  if (m_optionCount <= 0) {
    const LONG n = m_pPrinterData->GetModelRecordCount(MDT_PRINTER_SET_UP);
    if (n <= 0) return false;
    std::vector<OPTION_ENTRY> list;
    for (LONG i = 0; i < n; ++i) {
      auto* rec = reinterpret_cast<BYTE*>(m_pPrinterData->GetModelRecord(MDT_PRINTER_SET_UP, WORD(i)));
      if (rec == nullptr) return false;
      list.push_back({rec, 0, 0});
    }
    m_options = std::move(list);
    m_optionCount = int(n);
  }
  DWORD bit = 0;
  for (OPTION_ENTRY& e : m_options) {
    if (e.pRecord == nullptr) continue;
    // An option's position is its bit: a mask of 5 marks the first and third entries. Entries past
    // the 32nd count as not installed, and the range test comes first because shifting by 32 or
    // more is undefined.
    e.wInstalled = bit < 32 && (setup->installedOptionMask & (1u << bit)) != 0 ? 1 : 0;
    ++bit;
  }
  if (ppList != nullptr) *ppList = m_options.data();
  if (pCount != nullptr) *pCount = m_optionCount;
  return true;
}

// The list holds the pointers that GetModelRecord returned, so they are good only as long as the
// printer data keeps those records.
bool CPrinterCommonData::GetPdlMediaSizeList(MD_PDL_MEDIA_SIZE*** ppList, int* pCount) {
  if (m_pdlMediaSizeCount <= 0) {
    if (m_pPrinterData == nullptr) return false;
    const LONG n = m_pPrinterData->GetModelRecordCount(MDT_PDL_MEDIA_SIZE);
    if (n <= 0) return false;
    std::vector<MD_PDL_MEDIA_SIZE*> list;
    for (LONG i = 0; i < n; ++i) {
      auto* rec = reinterpret_cast<MD_PDL_MEDIA_SIZE*>(m_pPrinterData->GetModelRecord(MDT_PDL_MEDIA_SIZE, WORD(i)));
      if (rec == nullptr) return false;
      list.push_back(rec);
    }
    m_pdlMediaSizes = std::move(list);
    m_pdlMediaSizeCount = int(n);
  }
  if (ppList != nullptr) *ppList = m_pdlMediaSizes.data();
  if (pCount != nullptr) *pCount = m_pdlMediaSizeCount;
  return true;
}

// With the option bit clear and no table loaded, the answer is true with a null pointer. False
// means that the option is on but a table of the right size could not be read, or that there is no
// printer data.
bool CPrinterCommonData::GetReassignList(DWORD** ppList) {
  if (m_pPrinterData == nullptr) return false;
  auto answer = [&]() {
    if (ppList != nullptr) *ppList = m_reassign.empty() ? nullptr : m_reassign.data();
    return true;
  };
  const PRINTER_SETUP_BLOCK* setup = m_pPrinterData->GetPrinterSetup();
  if (setup == nullptr || (setup->installedOptions & kSetupOptionBinReassign) == 0) return answer();
  if (!m_reassign.empty()) return answer();
  DWORD cb = 0;
  // Called without a buffer just to learn the size; the result is ignored because cb staying 0
  // already tells of failure.
  m_pPrinterData->GetPrinterRegData("BinReassign", nullptr, &cb);
  if (cb == 0) return false;
  int sources = 0;
  if (!GetMediaSourceList(nullptr, &sources) || sources <= 0) return false;
  // One entry per media source, exactly.
  if (cb != DWORD(sources) * 4) return false;
  std::vector<DWORD> table(static_cast<size_t>(sources));
  DWORD got = cb;
  // The size is compared again, since the stored value may have changed between the two reads.
  if (!m_pPrinterData->GetPrinterRegData("BinReassign", table.data(), &got) || got != cb) return false;
  m_reassign = std::move(table);
  return answer();
}

// Walks the records until the first null and skips those too short to hold the structure. Stopping
// below 0xFFFF keeps the WORD index from wrapping to 0.
MD_ENTRY_CODE* CPrinterCommonData::FindEntryCode(DWORD value) {
  if (m_pPrinterData == nullptr) return nullptr;
  for (WORD i = 0; i < 0xFFFF; ++i) {
    auto* rec = reinterpret_cast<MD_ENTRY_CODE*>(m_pPrinterData->GetModelRecord(MDT_ENTRY_CODE, i));
    if (rec == nullptr) break;
    if (rec->hdr.dwSize >= sizeof(MD_ENTRY_CODE) && rec->Choice == value) return rec;
  }
  // With no match the first record serves as the default, so a non-null result does not prove that
  // its Choice equals the value.
  auto* first = reinterpret_cast<MD_ENTRY_CODE*>(m_pPrinterData->GetModelRecord(MDT_ENTRY_CODE, 0));
  return first != nullptr && first->hdr.dwSize >= sizeof(MD_ENTRY_CODE) ? first : nullptr;
}

// The whole option mask is the key: one more installed option makes it a different value, which
// needs its own record or falls back to the first.
MD_ENTRY_CODE* CPrinterCommonData::GetCurrentEntryCode() {
  if (m_pPrinterData == nullptr) return nullptr;
  const PRINTER_SETUP_BLOCK* setup = m_pPrinterData->GetPrinterSetup();
  return setup == nullptr ? nullptr : FindEntryCode(setup->installedOptionMask);
}

// Bit i of the entry code stands for item i, so bits of 5 mark the first and third items. If no
// entry code is found, the items all end up unmarked and the call still succeeds.
bool CPrinterCommonData::SetFlagsFromEntryCode(COMMON_ITEM* pItems, int count, DWORD value, bool bSources) {
  if (pItems == nullptr || count < 0) return false;
  DWORD bits = 0;
  try {
    if (const MD_ENTRY_CODE* e = FindEntryCode(value)) bits = bSources ? e->MediaSource : e->OutputBin;
  } catch (...) {
    OutputDebugStringA(bSources ? " *** CPrinterCommonData::SetMediaSourceInstallFlag() Caught any exception! "
                                : " *** CPrinterCommonData::GetEntryCodeOutputBins() Caught any exception! ");
    return false;
  }
  // Clears old marks before setting new ones. A null record ends the call with false, and the
  // items before it are by then already cleared.
  for (int i = 0; i < count; ++i) {
    if (pItems[i].pRecord == nullptr) return false;
    pItems[i].bFlag = 0;
  }
  // The mask has 32 bits, so items from index 32 on stay unmarked.
  for (int i = 0; i < count && i < 32; ++i) {
    if ((bits & (1u << i)) != 0) pItems[i].bFlag = 1;
  }
  return true;
}

bool CPrinterCommonData::SetMediaSourceInstallFlag(COMMON_ITEM* pItems, int count, DWORD value) {
  return SetFlagsFromEntryCode(pItems, count, value, true);
}

bool CPrinterCommonData::GetEntryCodeOutputBins(COMMON_ITEM* pItems, int count, DWORD value) {
  return SetFlagsFromEntryCode(pItems, count, value, false);
}

// Searches as FindEntryCode does, with the same fallback to the first record, so check PDLID where
// an exact match matters.
MD_DEFAULT_RESOLUTION* CPrinterCommonData::FindDefaultResolution(WORD id) {
  if (m_pPrinterData == nullptr) return nullptr;
  for (WORD i = 0; i < 0xFFFF; ++i) {
    auto* rec = reinterpret_cast<MD_DEFAULT_RESOLUTION*>(m_pPrinterData->GetModelRecord(MDT_DEFAULT_RESOLUTION, i));
    if (rec == nullptr) break;
    if (rec->hdr.dwSize >= sizeof(MD_DEFAULT_RESOLUTION) && rec->PDLID == id) return rec;
  }
  auto* first = reinterpret_cast<MD_DEFAULT_RESOLUTION*>(m_pPrinterData->GetModelRecord(MDT_DEFAULT_RESOLUTION, 0));
  return first != nullptr && first->hdr.dwSize >= sizeof(MD_DEFAULT_RESOLUTION) ? first : nullptr;
}

// Asks the model for its count without building the output bin list.
bool CPrinterCommonData::HasOutputBins() {
  return m_pPrinterData != nullptr && m_pPrinterData->GetModelRecordCount(MDT_OUTPUT_BIN) > 0;
}

// Without base features the outputs are left untouched, so callers set them to 0 beforehand.
void CPrinterCommonData::GetModelFamily(LONG* pVendor, LONG* pGroup) {
  if (m_pBaseFeatures == nullptr || pVendor == nullptr || pGroup == nullptr) return;
  const qv::devmode::ModelFamily f = qv::devmode::FamilyOf(m_pBaseFeatures);
  *pVendor = f.vendor;
  *pGroup = f.group;
}

// The last matching option decides, not the highest class: 13 followed by 31 gives 1. Other
// options leave the class as it is, and 0 means that none matched.
BYTE CPrinterCommonData::GetFinisherOptionClass(const OPTION_ENTRY* pItems, int count) {
  BYTE cls = 0;
  for (int i = 0; pItems != nullptr && i < count; ++i) {
    if ((pItems[i].wInstalled & 0xFF) == 0 || pItems[i].pRecord == nullptr) continue;
    switch (reinterpret_cast<const MD_PRINTER_SET_UP*>(pItems[i].pRecord)->Description) {
      case 13: case 24: case 35: cls = 3; break;
      case 21: cls = 2; break;
      case 31: cls = 1; break;
      default: break;
    }
  }
  return cls;
}

// The picture's flags are parts that are shown or not: "add" sets a part's bits and "remove"
// clears them, so an option listed twice shows its part once.
DWORD CPrinterCommonData::GetInstalledFeatureFlags(const OPTION_ENTRY* pItems, int count, bool bByState) {
  // An empty list gives 0 even for the special families; their base bit needs at least one entry,
  // installed or not.
  if (pItems == nullptr || count <= 0) return 0;
  LONG v = 0, g = 0;
  GetModelFamily(&v, &g);
  DWORD f = SpecialFamily(v, g) ? 0x80000 : 0;
  for (int i = 0; i < count; ++i) {
    const OPTION_ENTRY& e = pItems[i];
    // The caller picks the source of truth: the entry's state, or the installed mark that
    // GetPrinterSetUpList sets.
    const bool counted = bByState ? (e.nState == OPTION_STATE_INSTALLED || e.nState == OPTION_STATE_INSTALLED_FIXED)
                                  : (e.wInstalled & 0xFF) != 0;
    if (!counted || e.pRecord == nullptr) continue;
    switch (reinterpret_cast<const MD_PRINTER_SET_UP*>(e.pRecord)->Description) {
      case 2: case 9: case 10: f |= 0x200000; break;
      case 5: f |= (v == 2 && In(g, {19, 30})) ? 0x20000 : 0x10000; break;
      case 36: f |= 0x10000; break;
      case 8: f |= 0x800000; break;
      case 13: case 24: f |= (v == 2 && In(g, {39, 42, 43, 44})) ? 0x120000 : 0x100000; break;
      case 7: case 11: f |= 0x100000; break;
      case 15: f |= 0x200; break;
      case 19: f |= 0x100; break;
      case 21: f |= (v == 2 && In(g, {19, 30})) ? 0x100000 : 0x1000000; break;
      case 25:
        f |= 0x300000;
        // Takes away the base bit set before the loop. No case sets 0x80000 again, so it stays off
        // whatever options follow.
        if (SpecialFamily(v, g)) f &= ~0x80000u;
        break;
      case 26:
        f |= 0x100000;
        if (SpecialFamily(v, g)) f &= ~0x80000u;
        break;
      // Clears only what earlier entries set, so order counts: 2 then 27 gives 0x800000, while 27
      // then 2 gives 0xA00000.
      case 27: f = (f & ~0x200000u) | 0x800000; break;
      case 28:
        if (v == 2) {
          f |= In(g, {22, 25, 28, 32, 34, 39, 42, 43, 44}) ? 0x200000 : 0x400000;
        } else if (v == 1) {
          f |= In(g, {28, 29, 41}) ? 0x200000 : 0x400000;
        } else {
          f |= 0x400000;
        }
        break;
      case 12: case 14: f |= 0x400000; break;
      case 29: f |= 0x38; break;
      // 0x340 is 0x200, 0x100 and 0x40, and so includes the bits of options 15 and 19.
      case 30: f |= 0x340; break;
      case 31: case 35:
        if (v == 2 && In(g, {37, 38})) {
          f |= 0x1020000;
        } else if (v == 2 && In(g, {39, 42, 43, 44})) {
          f |= 0x8020000;
        } else {
          f |= 0x8000000;
        }
        break;
      case 32: f |= 0x400; break;
      default: break;
    }
  }
  return f;
}

// Builds on the flags passed in. The sources' bFlag must be set beforehand, as a freshly filled
// source list has them at 0 and adds nothing. A null list skips the loop, but the family bits are
// still added.
DWORD CPrinterCommonData::GetInstalledFeatureFlags2(const COMMON_ITEM* pItems, int count, DWORD flags) {
  LONG v = 0, g = 0;
  GetModelFamily(&v, &g);
  DWORD f = flags;
  auto as266 = [&]() {
    f = (f & ~4u) | 2u;
    // No source sets 0x100000, so this test depends only on the flags passed in.
    if (f & 0x100000) f |= 0x1000000;
  };
  for (int i = 0; pItems != nullptr && i < count; ++i) {
    if (pItems[i].bFlag == 0 || pItems[i].pRecord == nullptr) continue;
    switch (reinterpret_cast<const MD_MEDIA_SOURCE*>(pItems[i].pRecord)->ValueID) {
      case 2:
        if (v == 2 && In(g, {37, 38})) {
          // For these groups source 3 sets 0x100, which is cleared here: 3 then 2 leaves 6, but 2
          // then 3 leaves 0x106.
          f = (f & ~0x100u) | 6u;
        } else {
          f |= 4;
        }
        break;
      case 264: case 269: f |= 4; break;
      case 3: f |= (v == 2 && In(g, {37, 38})) ? 0x100 : 2; break;
      case 268: f |= 2; break;
      case 4: f |= v == 1 ? 0x800 : 0x1000; break;
      case 5: case 260: f |= 0x1000; break;
      case 11: case 262: case 263: f |= (v == 2 && g == 13) ? 0x200 : 0x100; break;
      case 261: f |= 0x200; break;
      case 14: f |= 1; break;
      case 257:
        if (SpecialFamily(v, g)) {
          f &= ~6u;
        } else if (!(v == 2 && In(g, {39, 42, 43, 44}))) {
          f |= 8;
        }
        break;
      case 270: case 273: f |= 8; break;
      case 258:
        if (SpecialFamily(v, g)) {
          as266();
        } else {
          f |= 0x10;
        }
        break;
      case 266: as266(); break;
      case 271: f |= 0x10; break;
      case 259: f |= 0x20; break;
      // Removes bits 2 and 4 left by earlier sources or passed in; a later source can set them
      // again.
      case 265: f &= ~6u; break;
      case 267: f |= 0x400; break;
      case 275: f |= 0x40; break;
      default: break;
    }
  }
  if (m_pBaseFeatures != nullptr) {
    if (qv::devmode::HasBaseFeature(m_pBaseFeatures, "DuplexIsCass1")) f |= 1;
    if (v == 2) {
      if (g == 16) f |= 0x800;
      if (In(g, {17, 18, 21, 22, 25, 26, 27, 28, 30, 34, 35, 36})) f |= 0x4000000;
      if (g == 23) f |= 0x2000000;
    }
  }
  if (v == 2) {
    if (g == 29 || g > 36) {
      const bool dp = qv::devmode::HasBaseFeature(m_pBaseFeatures, "SupportDP");
      // Returns 0x400000 together with the bit chosen by SupportDP: 0x4000000 with it, 0x2000000
      // without.
      if (g == 37) return f | (dp ? 0x4400000 : 0x2400000);
      f |= dp ? 0x4000000 : 0x2000000;
    }
    // Group 38 is above 36 and already has its SupportDP bit, so it ends with the same added bits
    // as group 37.
    if (g == 38) f |= 0x400000;
  }
  return f;
}
