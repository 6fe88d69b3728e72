// CPrinterCommonData: the model's lists in the form the user interface shows them (media
// sources, sizes, types, output bins, finishers, installable options, the output languages'
// media-size records), each item with a flag saying whether it is present on this printer, and
// the feature flags that choose the parts of the printer picture. A plain helper over a
// printer-data object; lists are owned here and handed out as borrowed pointers that stay valid
// until the list is rebuilt or Free runs. One thread at a time.
#pragma once

#include <vector>

#include "CApiPrinterData.h"
#include "ModelRecords.h"
#include "platform/types.h"

// A model record and whether the item is present (in memory only).
struct COMMON_ITEM {
  BYTE* pRecord;
  BYTE bFlag;
};

inline constexpr SHORT OPTION_STATE_AVAILABLE = 1;
inline constexpr SHORT OPTION_STATE_INSTALLED = 2;
inline constexpr SHORT OPTION_STATE_CONFLICT = 3;
inline constexpr SHORT OPTION_STATE_UNAVAILABLE = 4;
inline constexpr SHORT OPTION_STATE_INSTALLED_FIXED = 5;

// A PRINTER_SET_UP record, whether it is installed (low byte used) and its state.
struct OPTION_ENTRY {
  BYTE* pRecord;
  WORD wInstalled;
  SHORT nState;
};

class CPrinterCommonData {
 public:
  CPrinterCommonData() = default;
  ~CPrinterCommonData() { Free(); }
  CPrinterCommonData(const CPrinterCommonData&) = delete;
  CPrinterCommonData& operator=(const CPrinterCommonData&) = delete;

  void Init(CApiPrinterData* pPrinterData);
  void Clear();
  void Bind(CApiPrinterData* pPrinterData);
  void Free();

  // Each answers the cached list when it has items; false when the model has none or a record
  // is missing.
  bool GetMediaSourceList(COMMON_ITEM** ppList, int* pCount);
  bool GetMediaSizeList(COMMON_ITEM** ppList, int* pCount);
  bool GetOutputBinList(COMMON_ITEM** ppList, int* pCount);
  bool GetFinisherList(MD_FINISHER** ppList, int* pCount);
  bool GetMediaTypeList(MD_MEDIA_TYPE** ppList, int* pCount);
  // The installed flags are refreshed from the setup block on every call.
  bool GetPrinterSetUpList(OPTION_ENTRY** ppList, int* pCount);
  bool GetPdlMediaSizeList(MD_PDL_MEDIA_SIZE*** ppList, int* pCount);
  // One u32 per media source (source value, reassigned source value) from "BinReassign".
  bool GetReassignList(DWORD** ppList);

  MD_ENTRY_CODE* FindEntryCode(DWORD value);
  MD_ENTRY_CODE* GetCurrentEntryCode();
  bool SetMediaSourceInstallFlag(COMMON_ITEM* pItems, int count, DWORD value);
  bool GetEntryCodeOutputBins(COMMON_ITEM* pItems, int count, DWORD value);
  MD_DEFAULT_RESOLUTION* FindDefaultResolution(WORD id);
  bool HasOutputBins();
  void GetModelFamily(LONG* pVendor, LONG* pGroup);
  BYTE GetFinisherOptionClass(const OPTION_ENTRY* pItems, int count);
  DWORD GetInstalledFeatureFlags(const OPTION_ENTRY* pItems, int count, bool bByState);
  DWORD GetInstalledFeatureFlags2(const COMMON_ITEM* pItems, int count, DWORD flags);

 private:
  bool FillItems(WORD type, std::vector<COMMON_ITEM>& list, int& count);
  bool SetFlagsFromEntryCode(COMMON_ITEM* pItems, int count, DWORD value, bool bSources);

  CApiPrinterData* m_pPrinterData = nullptr;
  BYTE* m_pBaseFeatures = nullptr;
  int m_mediaSourceCount = 0;
  std::vector<COMMON_ITEM> m_mediaSources;
  std::vector<DWORD> m_reassign;
  int m_mediaSizeCount = 0;
  std::vector<COMMON_ITEM> m_mediaSizes;
  int m_mediaTypeCount = 0;
  std::vector<MD_MEDIA_TYPE> m_mediaTypes;
  int m_optionCount = 0;
  std::vector<OPTION_ENTRY> m_options;
  int m_outputBinCount = 0;
  std::vector<COMMON_ITEM> m_outputBins;
  int m_finisherCount = 0;
  std::vector<MD_FINISHER> m_finishers;
  std::vector<MD_PDL_MEDIA_SIZE*> m_pdlMediaSizes;
  int m_pdlMediaSizeCount = 0;
};
