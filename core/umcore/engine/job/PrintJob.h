// CPrintJob: one spooler job as the graphics library prints it. It owns the job's printer
// data (unless given one), its feature sets with their call order, the output and render
// module objects and their libraries, the drawing objects of the replayed journal, the 8 KB
// output buffer, the capture store that keeps a copy of the output for further copies, and
// the queues and temporary file of enciphered output.
// Used by one thread at a time; the preview pipe client has a thread of its own.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CApiFeatureSet.h"
#include "CApiPDL.h"
#include "CApiPrintJob.h"
#include "CApiPrinterData.h"
#include "CApiRender.h"
#include "controller/ControllerJob.h"
#include "draw_records.h"
#include "fonts/FontDC.h"
#include "job/ObjectStore.h"
#include "objects/ObjPath.h"
#include "objects/ObjPen.h"

class PreviewPipeClient;
class CPageBuffer;
class CRectClipRing;

// State flags of the job.
inline constexpr DWORD PRINTJOB_STATE_PAGE_BUFFERING = 0x2;
inline constexpr DWORD PRINTJOB_STATE_DOC_STARTED = 0x4;
inline constexpr DWORD PRINTJOB_STATE_EPS = 0x8;
inline constexpr DWORD PRINTJOB_STATE_OWNS_PRINTER_DATA = 0x20;
inline constexpr DWORD PRINTJOB_STATE_TEMP_OUTPUT = 0x80;

// Bit of the run flags: the controller makes copies by playing the document again, so the
// queued data is kept for the next run.
inline constexpr DWORD PRINTJOB_RUN_RERUN = 0x1;

// Escape flag that journal escapes never carry: marks the enciphered pieces of EncodeFile.
inline constexpr DWORD ESCAPE_FLAG_ENCODED_PIECE = 0x2000;

class CPrintJob final : public CApiPrintJob, public CControllerJob {
 public:
  static constexpr DWORD kOutputBufferSize = 8192;
  // Blocks of this size or more that do not fit behind the buffered bytes bypass the buffer.
  static constexpr DWORD kStraightThroughSize = 4096;
  static constexpr DWORD kPieceSize = 8192;
  // At most this many re-reads of "FeatureSet1" after a printer upgrade that answered true.
  static constexpr int kMaxUpgradeRereads = 1;

  // identity null: a job without printer data or modules (tests of the plain services).
  // printerData non-null: used, not owned.
  CPrintJob(const JOB_IDENTITY* identity, DWORD platform, CApiPrinterData* printerData);
  ~CPrintJob() override;
  CPrintJob(const CPrintJob&) = delete;
  CPrintJob& operator=(const CPrintJob&) = delete;

  // ---- CApiPrintJob ----
  BOOL WritePrinterData(const void* pData, DWORD cb) override;
  JOB_IDENTITY* GetJobIdentity() override { return &identity_; }
  JOB_INFO_1W* GetJobInfo1() override;
  JOB_INFO_2W* GetJobInfo2() override;
  const WCHAR* GetDocumentName() override { return documentName_; }
  LONG GetJobValue1() override { return pageCounter_; }
  void SetEpsMode(BOOL bEps) override;
  BOOL GetEpsMode() override { return (state_ & PRINTJOB_STATE_EPS) ? 1 : 0; }
  bool IsPageTransformed() override;
  PAGE_TRANSFORM* GetPageTransform() override { return &transform_; }
  DWORD GetPlatform() override { return platform_; }
  DWORD* GetJobOptions() override { return &jobOptions_; }
  DWORD GetJobValue2() override { return moduleValue_; }
  void SetJobValue2(DWORD value) override { moduleValue_ = value; }
  CApiPDL* GetPDL() override { return pdl_; }
  CApiRender* GetRender() override { return render_; }
  CApiPrinterData* GetPrinterData() override { return printerData_; }
  FEATURESET_LIST* GetFeatureSets() override;
  CApiCommonFeatureSet* GetPosterFeatureSet() override;
  CApiCommonFeatureSet* GetSecurityFeatureSet() override;
  CApiObjBitmap* GetPageBitmap() override;
  CApiObjBitmap* GetTargetBitmap() override { return target_; }
  CApiObjBitmap* GetCurrentBitmap() override;
  void SetTargetBitmap(CApiObjBitmap* pBitmap) override { target_ = pBitmap; }
  void BeginPageBuffer() override;
  BOOL IsPageBuffering() override { return (state_ & PRINTJOB_STATE_PAGE_BUFFERING) ? 1 : 0; }
  void PlayPageBuffer(LONG top, LONG bottom, LONG offset, DWORD kindMask) override;
  const int* GetCallOrder() override { return callOrder_.empty() ? nullptr : callOrder_.data(); }
  CApiObjBitmap* NewBitmap(bool bKeep) override;
  CApiObjBrush* NewBrush(bool bKeep) override;
  CApiObjFont* NewFont(bool bKeep) override;
  CApiObjPath* NewPath(bool bKeep) override;
  CApiObjPen* NewPen(bool bKeep) override;
  CApiObjRegion* NewRegion(bool bKeep) override;
  bool ReadRegistryA(HKEY hRoot, const char* pszSubKey, const char* pszValue, void* pBuffer,
                     DWORD* pcb) override;
  bool WriteRegistryA(HKEY hRoot, const char* pszSubKey, const char* pszValue, DWORD dwType,
                      const void* pData, DWORD cb, bool bCreate) override;
  bool TakeUserValue(const char* pszSubKey, const char* pszValue, void* pBuffer,
                     DWORD* pcb) override;
  bool TakeUserValue2(const char* pszSubKey, const char* pszValue, void* pBuffer,
                      DWORD* pcb) override;
  void DevModeChanged() override;
  void FlushQueuedData() override;
  void BeginTempOutput() override;
  void EndTempOutput() override;
  WORD GetJobWord() override { return 0; }
  PAGE_INFO_PAIR* GetPageList() override { return pageList_; }
  bool TestPageMask() override;
  BOOL FlushPrinterData() override;
  void SetDryRun(bool bDryRun) override { dryRun_ = bDryRun ? 1 : 0; }
  bool IsDryRun() override { return dryRun_ != 0; }
  void SetJobValue1(LONG value) override { pageCounter_ = value; }
  void SetJobFlag(BOOL bFlag) override { forceNewPageBitmap_ = bFlag ? 1 : 0; }
  void SetOutputSuppressed(BYTE bSuppressed) override { outputSuppressed_ = bSuppressed; }
  BYTE IsOutputSuppressed() override { return outputSuppressed_; }
  DWORD OpenPreviewPipe() override;
  void StopPreviewPipe() override;
  HANDLE GetPreviewPipe() override;

  // ---- CControllerJob: document and page events, hook dispatch ----
  BOOL JobStartDoc(bool capture) override;
  BOOL JobEndDoc() override;
  BOOL JobStartPage(DWORD pageNumber, DWORD pageFlags) override;
  BOOL JobEndPage(BYTE blank) override;
  void FlushPartialSheet(bool bNup) override;
  void SetPageList(PAGE_ORDER_ENTRY* list) override { pageList_ = list; }
  JOB_RECORD_CARRY* GetRecordCarry() override { return &carry_; }
  void ResetRecordCarry() override;
  JOB_BITS_STREAM* GetBitsStream() override { return &bits_; }
  BYTE* NewTagBlock() override;
  BYTE* GetTagBlock() override { return tagBlock_.get(); }
  void DropTagBlock() override { tagBlock_.reset(); }
  bool SwitchCaptureToFile(HANDLE hFile) override;
  void SetCaptureFile(HANDLE hFile) override;
  void SetDocumentName(const WCHAR* name) override;
  DWORD GetRopCode(BYTE rop3) override;
  // A null sub key names the job's hand-over key ("Software\Zezuzir Adur\" + printer).
  bool DeleteUserValue(const char* pszSubKey, const char* pszValue) override;
  void SetRerunFlag(bool bRerun) override;
  LONG GetSheetCount() override { return sheetCounter_; }
  bool IsDrawingApplication() override;
  CObjectStore* GetObjectStore() override { return objects_.get(); }
  CApiObjFont* AddJournalFont() override;
  CApiObjFont* FindJournalFont(DWORD fontId) override;
  bool RemoveJournalFont(DWORD fontId) override;
  CRectClipRing* GetRectClipRing() override { return ring_.get(); }
  CPageBuffer* GetPageBufferObject() override { return pageBuffer_.get(); }
  CApiObjPath* GetScratchPath() override { return &scratchPath_; }
  CApiObjPen* GetScratchPen() override { return &scratchPen_; }
  BOOL DispatchTextOut(DRAW_TEXTOUT* p) override;
  BOOL DispatchFillRect(DRAW_FILLRECT* p) override;
  BOOL DispatchStretchBlt(DRAW_STRETCHBLT* p) override;
  BOOL DispatchBitBlt(DRAW_BITBLT* p) override;
  BOOL DispatchPatBlt(DRAW_PATBLT* p) override;
  BOOL DispatchLineTo(DRAW_LINETO* p) override;
  BOOL DispatchFillPath(DRAW_FILLPATH* p) override;
  BOOL DispatchStrokePath(DRAW_STROKEPATH* p) override;
  BOOL DispatchStrokeAndFillPath(DRAW_STROKEANDFILLPATH* p) override;
  BOOL DispatchScanLines(DRAW_SCANLINES* p) override;
  // The record is followed by its chunk of cbChunk bytes; cb counts record and chunk.
  BOOL DispatchPassThrough(DRAW_PASSTHROUGH* p, DWORD cb) override;
  BOOL DispatchDownloadVpdlFont(VPDL_FONT_ITEM* p) override;

  // ---- module loading ----
  bool LoadFeatureSets();
  void BuildCallOrder();
  bool LoadPdlAndRender();
  // Bytes read from the file, 0 when a write to the spooler failed.
  DWORD EncodeFile(HANDLE hFile, const char* key, bool wrap);

  CObjectStore& Objects() { return *objects_; }
  // FlushPartialSheet's answer: whether the main feature set printed a sheet.
  bool FlushSheet(bool flag);

  // ---- capture store ----
  BOOL CaptureCopy(const void* pData, DWORD cb);
  HANDLE GetCaptureFile() const { return captureFile_; }
  // Bytes sent again to the printer as they are (copies resent from a capture file): not
  // buffered, not captured; a failure fails the job's output.
  BOOL ResendToPrinter(const void* pData, DWORD cb);
  const std::vector<std::vector<BYTE>>& CapturedBlocks() const { return captured_; }

  DWORD GetState() const { return state_; }
  DWORD GetRunFlags() const { return runFlags_; }
  DWORD GetBufferedCount() const { return outputCount_; }
  // A write to the printer or the temporary file failed: the job writes nothing more and every
  // later write reports this error.
  bool HasOutputFailed() const { return outputError_ != 0; }
  DWORD GetOutputError() const { return outputError_; }
  size_t QueuedPassThroughCount() const { return passThroughQueue_.size(); }
  size_t QueuedFontCount() const { return fontQueue_.size(); }

  // Test seam: rewrites the module records when "FeatureSet1" does not match its library; true
  // when it did. Without one, the printer data's own upgrade runs (a CPrinterData's).
  void SetPrinterUpgrade(std::function<bool(CApiPrinterData*)> upgrade) {
    upgrade_ = std::move(upgrade);
  }
  // Test seam: what is written where WritePrinter would be called (default: WritePrinter).
  using PrinterWriter = std::function<BOOL(const void* data, DWORD cb)>;
  void SetPrinterWriter(PrinterWriter writer) { writer_ = std::move(writer); }

 private:
  CApiFeatureSet* SetAt(int index) const;
  template <typename Call>
  void Dispatch(int hook, Call call);
  BOOL WriteOut(const void* pData, DWORD cb);  // printer or temporary file
  BOOL WriteToPrinter(const void* pData, DWORD cb);
  void FailOutput();
  std::string LibraryPath(const char* engineFile) const;
  HMODULE LoadModuleLibrary(const std::string& path);
  void ClearCapture();
  void DeleteModules();
  void ResetPageTransform();
  MAIN_PRIVATE_DATA* MainSection();

  JOB_IDENTITY identity_{};
  DWORD platform_;
  BYTE appTestRun_ = 0;
  BYTE appTestAnswer_ = 0;
  LONG pageCounter_ = 0;
  JOB_RECORD_CARRY carry_;
  JOB_BITS_STREAM bits_;
  WCHAR documentName_[128] = {};
  BYTE outputBuffer_[kOutputBufferSize] = {};
  DWORD outputCount_ = 0;
  DWORD outputError_ = 0;
  std::vector<BYTE> jobInfo1_;
  std::vector<BYTE> jobInfo2_;
  PAGE_TRANSFORM transform_{};
  DWORD jobOptions_ = 0;
  DWORD moduleValue_ = 0;
  CApiObjBitmap* target_ = nullptr;
  std::vector<int> callOrder_;
  std::unique_ptr<CApiPrinterData> ownedPrinterData_;
  CApiPrinterData* printerData_ = nullptr;
  CApiPDL* pdl_ = nullptr;
  CApiRender* render_ = nullptr;
  std::unique_ptr<BYTE[]> tagBlock_;
  std::unique_ptr<CFontDC> fontDc_;
  std::unique_ptr<CObjectStore> objects_;
  std::vector<CApiCommonFeatureSet*> sets_;  // owned, load order
  FEATURESET_LIST setList_{};
  std::vector<HMODULE> libraries_;
  DWORD state_ = 0;
  HANDLE tempFile_ = nullptr;
  std::vector<std::vector<BYTE>> passThroughQueue_;
  std::vector<VPDL_FONT_ITEM> fontQueue_;
  DWORD runFlags_ = 0;
  bool captureToMemory_ = false;
  std::vector<std::vector<BYTE>> captured_;
  HANDLE captureFile_ = INVALID_HANDLE_VALUE;
  BYTE repeatToggle_ = 0;
  PAGE_INFO_PAIR* pageList_ = nullptr;
  LONG sheetCounter_ = 0;
  CObjPen scratchPen_;
  CObjPath scratchPath_;
  DWORD dryRun_ = 0;
  DWORD forceNewPageBitmap_ = 0;
  BYTE outputSuppressed_ = 0;
  std::unique_ptr<PreviewPipeClient> preview_;
  std::unique_ptr<CPageBuffer> pageBuffer_;
  std::unique_ptr<CRectClipRing> ring_;
  std::function<bool(CApiPrinterData*)> upgrade_;
  PrinterWriter writer_;
};
