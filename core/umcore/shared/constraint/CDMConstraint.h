// CDMConstraint: whether a job may use a finishing, paper, storage or quality setting on this
// printer, judged from the model records, the printer setup block and the job's DEVMODE, and
// the passes that repair a DEVMODE whose settings contradict each other or the printer.
//
// One object per conversion or per capabilities document, on one thread. The printer data is
// borrowed. The Load operations keep copies of the records of the job's paper, source, media
// type, output bin and finisher; each Load replaces its copy. A DEVMODE without a main private
// section makes every DEVMODE predicate false and every pass do nothing. The passes write only
// the DEVMODE: the setup-block bits that the finishing pass and the N-up pass decide go into a
// working copy of the setup block (WorkingSetup), never into the printer's own block.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "CApiPrinterData.h"
#include "ModelRecords.h"
#include "devmode/CPrinterCommonData.h"
#include "platform/devmode.h"
#include "platform/types.h"
#include "printer_setup.h"

// One port as the spooler lists it (level 2): name and the port monitor's description.
struct PortDescription {
  std::u16string name;
  std::u16string description;
};

class CDMConstraint {
 public:
  explicit CDMConstraint(CApiPrinterData* pPrinterData);
  virtual ~CDMConstraint();
  CDMConstraint(const CDMConstraint&) = delete;
  CDMConstraint& operator=(const CDMConstraint&) = delete;

  // ---- lookups ----
  static BYTE* FindPrivateSection(DEVMODEW* pDevMode, WORD id, WORD subId);
  bool LoadMediaSize(DEVMODEW* pDevMode);
  bool LoadMediaSource(DEVMODEW* pDevMode);
  bool LoadMediaType(DEVMODEW* pDevMode);
  bool LoadOutputBin(DEVMODEW* pDevMode);
  bool LoadFinisher(DEVMODEW* pDevMode);
  bool LoadOutputBinList();
  bool LoadFinisherList();
  CPrinterCommonData* GetCommonData(CApiPrinterData* pPrinterData);
  bool ReadUserSize(DWORD index, BYTE* pRecord48);
  // The smaller of the horizontal and vertical percentages (both stored through the outs).
  DWORD GetScalingLimits(DEVMODEW* pDevMode, WORD paperIndex, DWORD* pX, DWORD* pY, bool ignorePrintable);

  // ---- predicates on a DEVMODE ----
  bool CanDuplex(DEVMODEW* pDevMode, bool check);
  bool CanBooklet(DEVMODEW* pDevMode, bool check);
  bool IsDuplexPaper(DEVMODEW* pDevMode);
  bool IsBookletPaper(DEVMODEW* pDevMode);
  bool CheckMediaSizeRule(DEVMODEW* pDevMode);
  bool CanStaple(DEVMODEW* pDevMode);
  bool CanPunch(DEVMODEW* pDevMode, bool check);
  bool CanRotateCollate(DEVMODEW* pDevMode, bool check);
  bool IsRotateCollatePaper(DEVMODEW* pDevMode);
  bool CanUseFeedingEdge(DEVMODEW* pDevMode, bool check);
  int CanReverseOrder(DEVMODEW* pDevMode, bool check);  // 0, 1 or 2
  bool IsPaperAllowedForSource(DEVMODEW* pDevMode);

  // ---- predicates on records ----
  static bool ModelHasStorage(const BYTE* pBaseFeatures);
  static bool IsBufferingReq(const BYTE* pBaseFeatures, const BYTE* pMain, const PRINTER_SETUP_BLOCK* pSetup);
  bool IsCollateBufferingReq(const BYTE* pBaseFeatures, const BYTE* pMain, const PRINTER_SETUP_BLOCK* pSetup);
  bool IsPaperSizeInRange(WORD sourceIndex, DWORD width, DWORD length, DWORD metric);

  // ---- device only ----
  bool IsLocalConnection();
  // The decision of IsLocalConnection over a port list, for a known port name.
  static bool IsLocalPortOf(std::u16string_view portName, const std::vector<PortDescription>& ports);
  bool HasStapleOption();
  bool HasPunchOption();
  bool HasSeparationOption();
  bool HasActiveSeparationOption();
  bool CanUseSeparation();
  bool CanRotateSeparation();
  bool HasStorageSupport();
  bool IsJobStorageAvailable();
  bool LacksUserBoxSupport();
  bool HasUserBoxSupport();
  bool IsVirtualMailboxAvailable();
  bool IsUserBoxAvailable();
  bool IsRetentionAvailable();
  bool IsHardDiskInstalled();
  bool IsHardDiskInstalled2();
  bool IsBoxStorageAvailable();
  bool IsBoxStorageAvailable2();
  bool IsJobNameOptionAvailable();

  // ---- reconciliation passes ----
  int ResolveDevMode(DEVMODEW* pDevMode);  // 0 done, 1 nothing to work on
  void PreResolve(DEVMODEW* pDevMode);
  DWORD ComputeScale(DEVMODEW* pDevMode);
  void ResolveFinishing(DEVMODEW* pDevMode);
  void ResolveNupWithInserts(DEVMODEW* pDevMode, int flag);
  void ResolvePoster(DEVMODEW* pDevMode);
  void ResolveBookletStaple(DEVMODEW* pDevMode);
  void ResolveInserts(DEVMODEW* pDevMode);
  void ResolveFeedingEdge(DEVMODEW* pDevMode);
  void ResolveGutter(DEVMODEW* pDevMode);
  void ResetResolution(DEVMODEW* pDevMode);
  void ResolveSecurityWatermark(DEVMODEW* pDevMode);
  void ResolveSecurePrint(DEVMODEW* pDevMode);
  void SetJobBuffered(DEVMODEW* pDevMode);
  void ClearJobBuffered(DEVMODEW* pDevMode);

  // The setup block the rules read: the printer's own block, or once a pass decided a per-job
  // bit, the working copy holding it (null without a setup block).
  const PRINTER_SETUP_BLOCK* WorkingSetup();

  // The record copies (null when not loaded or not found).
  const MD_MEDIA_SIZE* MediaSize() const { return m_mediaSize ? &*m_mediaSize : nullptr; }
  const MD_MEDIA_SOURCE* MediaSource() const { return m_mediaSource ? &*m_mediaSource : nullptr; }
  const MD_MEDIA_TYPE* MediaType() const { return m_mediaType ? &*m_mediaType : nullptr; }
  const MD_OUTPUT_BIN* OutputBin() const { return m_outputBin ? &*m_outputBin : nullptr; }
  const MD_FINISHER* Finisher() const { return m_finisher ? &*m_finisher : nullptr; }

 private:
  BYTE* Base();
  LONG Feature(std::string_view key);
  bool Has(std::string_view key) { return Feature(key) != 0; }
  PRINTER_SETUP_BLOCK* MutableSetup();
  BYTE* Main(DEVMODEW* pDevMode);
  BYTE OutputLanguage();
  bool BuiltInStorage();
  bool DeviceStorage();
  bool RamOnly();
  bool ReverseOrderConflict(const BYTE* pMain);
  bool OutputBinPairAllowed(const MD_OUTPUT_BIN* pBin);
  std::optional<MD_FINISHER> FinisherAt(WORD index);
  bool EnabledBin(int i) const;
  WORD UiLanguage();
  const MD_DEFAULT_RESOLUTION* DefaultResolutionOf(BYTE kind, bool fallBackToFirst);
  bool CustomQualityAllowed();
  void ApplyResolutionCode(BYTE* pMain, WORD code);
  void SetDevModeResolution(DEVMODEW* pDevMode, BYTE* pMain);
  bool HoldsPlainSettings(DEVMODEW* pDevMode, BYTE* pMain);
  void WritePlainSettings(DEVMODEW* pDevMode, BYTE* pMain);
  bool HoldsPlainQuality(DEVMODEW* pDevMode, BYTE* pMain);
  void RestoreQuality(DEVMODEW* pDevMode, BYTE* pMain, bool forSecurityWatermark);
  void SwitchSectionOff(DEVMODEW* pDevMode, WORD id, size_t offset, DWORD offValue);

  CApiPrinterData* m_pPrinterData;
  std::optional<MD_MEDIA_SIZE> m_mediaSize;
  std::optional<MD_MEDIA_SOURCE> m_mediaSource;
  std::optional<MD_MEDIA_TYPE> m_mediaType;
  std::optional<MD_OUTPUT_BIN> m_outputBin;
  std::optional<MD_FINISHER> m_finisher;
  int m_outputBinCount = 0;
  COMMON_ITEM* m_pOutputBins = nullptr;
  int m_finisherCount = 0;
  MD_FINISHER* m_pFinishers = nullptr;
  bool m_outputBinListLoaded = false;
  bool m_finisherListLoaded = false;
  WORD m_mediaSizeCount = 0;
  std::unique_ptr<CPrinterCommonData> m_commonData;
  std::optional<PRINTER_SETUP_BLOCK> m_workingSetup;
};
