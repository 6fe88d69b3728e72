// CUserDriver: the job controller of one device object. It receives a document as the
// user-mode spool calls (DrvSpl*), creates the print job and its play state, plays the journal
// buffers at once or keeps them in a page file, and replays recorded pages in output order.
// Runs on the device's GDI thread only; no locks.
//
// Bodies live by responsibility: CUserDriver.cpp (lifecycle, spool calls), CUserDriverStartDoc.cpp
// (START_DOC player, tags, application rules), CUserDriverPageFile.cpp (page file),
// CUserDriverReplay.cpp (record dispatch and replays), CUserDriverText.cpp (conversions),
// players/ (object and drawing players), and, for job start, end of document and questions,
// CUserDriverJobStart.cpp, CUserDriverEndDoc.cpp and CUserDriverPopup.cpp.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "CApiPrintJob.h"
#include "CApiUserDriver.h"
#include "objects/ObjPath.h"
#include "page_order.h"
#include "platform/devmode.h"
#include "platform/types.h"

class CApiPrinterData;
class CApiCommonFeatureSet;
class CControllerJob;
struct MAIN_PRIVATE_DATA;

// One recorded page's paper settings. A user size is told by its dimensions (tenths of a
// millimetre, 0 for a numbered paper): every user size has the same number.
struct PAGE_SETTINGS_RECORD {
  WORD dmDefaultSource;
  WORD dmPaperSize;
  SHORT dmPaperWidth = 0;
  SHORT dmPaperLength = 0;
};

// Two recorded pages on the same paper: the same number and, for user sizes, the same
// dimensions whichever way round.
bool SamePaper(const PAGE_SETTINGS_RECORD& a, const PAGE_SETTINGS_RECORD& b);

// Per-job play state; value-initialised (all zero) at creation, owned by the controller.
struct JOB_PLAY_STATE {
  CApiPrintJob* pJob = nullptr;  // the key by which the state is found
  BYTE bBuffering = 0;           // pages go to the page file instead of being played
  HANDLE hPageFile = nullptr;    // null when none
  DWORD dwPageCount = 0;         // pages recorded so far
  LONGLONG liIndexPos = 0;       // file position of the current page index record
  LONGLONG liDataPos = 0;        // second position kept by the page-file writer
  BYTE bStarted = 0;             // the first START_DOC record was handled, buffering decided
  BYTE bReplayFlag = 0;
  std::vector<PAGE_ORDER_ENTRY> aPageList;  // output order built at the end of the document
  BYTE bOrderBuilt = 0;
  BYTE bBufferedDoc = 0;         // the buffering decision of the first START_DOC record
  DWORD dwPlayedPages = 0;       // pages played in the current replay
  BYTE bGapFlag = 0;             // records lie between the previous page end and this page
  BYTE bBlankPage = 0;           // the page being ended is an inserted blank
  BYTE bFailed = 0;              // a page-file write failed
  BYTE bCancelled = 0;
  BYTE bEndDocBegun = 0;
  BYTE bDropInstructionSheet = 0;
  LONG nCopies = 0;              // dmCopies once the START_DOC record was adopted
  WORD wMaxStitchedSheets = 0;
  BYTE bLastPlay = 0;            // no replayed copy follows the current play
  std::vector<PAGE_SETTINGS_RECORD> aPageSettings;  // one per recorded page
  std::vector<BYTE> aPageMarks;                     // per-page paper-source change marks
  LONG nReplayPage = 0;          // 1-based recorded page being replayed, 0 when none
  LONG nReplayCount = 0;
  BYTE bBookletDropped = 0;
  BYTE bDocSeen = 0;
  BYTE bCaptureFile = 0;
  HANDLE hCaptureFile = nullptr;
  DWORD nPageLimit = 0;          // recorded pages at which recording stops, 0: none
  LONG nDeviceCopies = 0;        // copies left to the device (0 or 1: none)
  // Recorded pages were lost to a page-file failure: the job must end with an error.
  BYTE bPagesLost = 0;
  // The prompts' hand-over is used up once the box pair was taken (the take deletes it) and a
  // page printed at once deleted the mailbox pair: the later pages of the job leave the
  // per-user store alone instead of asking it again for values that are gone.
  BYTE bBoxTaken = 0;
  BYTE bMailboxDeleted = 0;

  // Start offsets of the gaps (records between pages) played in the current play of the
  // document: their escapes are sent once, not again with every page that replays the gap.
  std::vector<LONGLONG> aPlayedGaps;

  LONG PageListLen() const { return static_cast<LONG>(aPageList.size()); }
};

// Page-file commands.
inline constexpr WORD PAGE_CMD_ABORT = 0;
inline constexpr WORD PAGE_CMD_CLOSE = 1;
inline constexpr WORD PAGE_CMD_END_DOC = 2;
inline constexpr WORD PAGE_CMD_END_PAGE = 3;
inline constexpr WORD PAGE_CMD_START_PAGE = 5;
inline constexpr WORD PAGE_CMD_JOURNAL = 6;
inline constexpr WORD PAGE_CMD_START_DOC = 7;

class CUserDriver : public CApiUserDriver {
 public:
  // Makes the print job for DrvSplStartDoc (identity, platform kind 2, no printer data).
  // The object must also implement CControllerJob. Tests replace it.
  using JobFactory = std::function<CApiPrintJob*(const JOB_IDENTITY& identity)>;

  CUserDriver();
  ~CUserDriver() override;
  CUserDriver(const CUserDriver&) = delete;
  CUserDriver& operator=(const CUserDriver&) = delete;

  static JobFactory DefaultJobFactory();
  void SetJobFactory(JobFactory factory) { m_jobFactory = std::move(factory); }

  // ---- CApiUserDriver (page replay for the preview and the poster module) ----
  int PlayPage(LONG entryIndex, CApiPrintJob* pJob) override;
  int PlayPosterPage(LONG sheet, CApiPrintJob* pJob) override;
  int PlayAllPages(CApiPrintJob* pJob, PAGE_RANGE_LIST* pRanges, bool* pbLastPage) override;
  int FreePageList(PAGE_RANGE_LIST* pRanges) override;
  int GetPlayCount(CApiPrintJob* pJob) override;
  bool IsJobFlagged(CApiPrintJob* pJob) override;

  // ---- user-mode spool calls ----
  CApiPrintJob* DrvSplStartDoc(HANDLE hPrinter, DWORD dwJobId);
  bool DrvSplWritePrinter(CApiPrintJob* pJob, const void* pData, DWORD cb, DWORD* pcbWritten);
  bool DrvSplStartPage(CApiPrintJob* pJob);
  bool DrvSplEndPage(CApiPrintJob* pJob);
  bool DrvSplEndDoc(CApiPrintJob* pJob);
  int DrvSplClose(CApiPrintJob* pJob);
  void DrvSplAbort(CApiPrintJob* pJob);
  void DeleteJob(CApiPrintJob* pJob);
  bool ResetPDEV(CApiPrintJob* pJob, CUserDriver* pOld);
  bool DrvGetGlyphMode(CApiPrintJob* pJob);
  // Whether the job's pieces are played as they come, in the journal's order, for the rest of
  // the job (no page file holds them for an order of their own).
  bool PlaysAtOnce(CApiPrintJob* pJob) const;
  // The journal bitmaps that outlive the page now ending (the journal names them on later
  // pages without sending them again); any other goes at the page end as before.
  void CarryBitmaps(CApiPrintJob* pJob, const std::vector<LONG>& ids);

  // ---- lookup and state ----
  bool IsJobKnown(CApiPrintJob* pJob) const;
  JOB_PLAY_STATE* FindPlayState(CApiPrintJob* pJob) const;
  bool IsDocumentActive() const { return m_bDocActive != 0; }
  void SetDocumentActive(bool active) { m_bDocActive = active ? 1 : 0; }
  DWORD GetCodePage() const { return m_dwCodePage; }
  CApiCommonFeatureSet* GetSecurityFeatureSet() const { return m_pSecurityFS; }
  CObjPath* GetPath() { return &m_path; }
  LONG GetJobCount() const { return static_cast<LONG>(m_jobs.size()); }

  // ---- job start and hand-over (CUserDriverJobStart.cpp) ----
  int OnPDFSaveToFile(CApiPrintJob* pJob);
  void TakeLoginValues(CApiPrintJob* pJob);
  void PauseKioskJob(CApiPrintJob* pJob);
  // With the job's play state, what an earlier page of the job already took or deleted is
  // not asked for again.
  void TakeBoxValues(CApiPrintJob* pJob, JOB_PLAY_STATE* state = nullptr);
  static void StripLeadingServerMark(WCHAR* pszName);

  // ---- start of document (CUserDriverStartDoc.cpp) ----
  DWORD DataStartDoc(CApiPrintJob* pJob, const BYTE* pData, DWORD cb);
  bool ReadOverrideFile(BYTE* pBlock, const WCHAR* pszPath, DWORD cb);
  int ApplyDocumentOverrides(MAIN_PRIVATE_DATA* pSection, const BYTE* pBlock);
  void RecordPageSettings(JOB_PLAY_STATE* pState, const DEVMODEW* pDevMode);
  void ApplyApplicationRules(CApiPrintJob* pJob);
  // At every START_DOC: what the job's output language does not make (a booklet in PDF,
  // covers and inserts in PCL5 and PDF) is switched off in the job's settings; with `tell` (the
  // first) the user is told when the job's own settings (`asked`, before they were adopted) or
  // the printer's asked for it.
  void DropWhatTheLanguageMakesNot(CApiPrintJob* pJob, const MAIN_PRIVATE_DATA* asked, bool tell);
  void ApplyCopiesRule(CApiPrintJob* pJob, JOB_PLAY_STATE* pState, DEVMODEW* pDevMode,
                       LONG copiesIn);
  // Whether a tagged document name may name this settings file: a file directly inside the
  // driver's temporary folder, owned by the current user.
  static bool IsTrustedOverrideFile(const WCHAR* pszPath);

  // ---- page file (CUserDriverPageFile.cpp) ----
  bool NeedsPageBuffering(CApiPrintJob* pJob, bool* pbOrderChange);
  bool SendBufferData(CApiPrintJob* pJob, WORD command, CApiPrintJob* pRef, const void* pPayload,
                      DWORD cbPayload);
  static HANDLE CreateBufferingFile();
  bool PlayPageFileCommand(CApiPrintJob* pJob, const BYTE* pHeader);
  void PlayInterPageRecords(CApiPrintJob* pJob, DWORD page, LONGLONG searchStart);
  void MarkJobFailed(CApiPrintJob* pJob, DWORD dwError);
  bool WriteLeadingIndexRecord(JOB_PLAY_STATE* pState);
  bool CloseIndexChain(JOB_PLAY_STATE* pState);
  bool ReplayPageFile(CApiPrintJob* pJob);
  bool IsBeforePageEnd(JOB_PLAY_STATE* pState, const BYTE* pIndexRecord);

  // ---- record dispatch and replays (CUserDriverReplay.cpp) ----
  bool PlayRecords(CApiPrintJob* pJob, const BYTE* pData, DWORD cb, DWORD* pcbConsumed,
                   bool bStartDocOnly);
  bool PlayStartDocRecords(CApiPrintJob* pJob, const BYTE* pData, DWORD cb, DWORD* pcbConsumed);
  BYTE* ManageBuffer(CApiPrintJob* pJob, const BYTE* pRecord, DWORD cbAvailable,
                     DWORD* pcbConsumed, DWORD type);
  bool PlayBufferedDocument(CApiPrintJob* pJob);
  bool PlayPosterDocument(CApiPrintJob* pJob);
  bool PlayRecordedPage(CApiPrintJob* pJob, DWORD page);
  bool PlayLeadingCommands(CApiPrintJob* pJob);
  // Reads and plays the page file's next command; false when it cannot be read (the job is then
  // failed) or the play ended the job or its page file.
  bool PlayNextPageFileCommand(CApiPrintJob* pJob, JOB_PLAY_STATE* pState, HANDLE h);
  bool DeviceCollates(CApiPrintJob* pJob);
  bool ModelCollates(CApiPrintJob* pJob);
  bool HasInstructionSheetCopies(CApiPrintJob* pJob);
  void PopupMDInstruction(CApiPrinterData* pPrinterData);
  int ConfirmInstructionSheet(CApiPrintJob* pJob);
  int ShowDriverMessage(CApiPrintJob* pJob, UINT captionId, UINT style, UINT secondTextId,
                        UINT firstTextId);

  // ---- text conversion (CUserDriverText.cpp) ----
  int ToWide(WCHAR* pszOut, int cchOut, const char* pszIn, bool bForce);
  int ToNarrow(char* pszOut, int cbOut, const WCHAR* pszIn, bool bForce);

  // ---- object players (players/) ----
  DWORD DataSetupBitmapHeader(CApiPrintJob* pJob, const BYTE* pRecord, DWORD cb);
  DWORD DataSetupBitmapBits(CApiPrintJob* pJob, const BYTE* pRecord, DWORD cb);
  DWORD DataSetupPalette(CApiPrintJob* pJob, const BYTE* pRecord, DWORD cb);
  DWORD DataSetupBrush(CApiPrintJob* pJob, const BYTE* pRecord, DWORD cb);
  DWORD DataSetupRegion(CApiPrintJob* pJob, const BYTE* pRecord, DWORD cb);
  DWORD DataSetupFont(CApiPrintJob* pJob, const BYTE* pRecord, DWORD cb);
  DWORD PlayTrueTypeFile(CApiPrintJob* pJob, const BYTE* pRecord, DWORD cb);
  DWORD PlayPassThrough(CApiPrintJob* pJob, const BYTE* pRecord, DWORD cb);

  // ---- drawing players (players/) ----
  DWORD DataTextOut(CApiPrintJob* pJob, const BYTE* pRecord, DWORD cb);
  DWORD DataBitBlt(CApiPrintJob* pJob, const BYTE* pRecord, DWORD cb);
  DWORD BitBltToStretchBlt(CApiPrintJob* pJob, BYTE* pRecord, DWORD consumed);
  DWORD DataStretchBlt(CApiPrintJob* pJob, const BYTE* pRecord, DWORD cb);
  DWORD DataStretchBltRop(CApiPrintJob* pJob, const BYTE* pRecord, DWORD cb);
  DWORD DataPaint(CApiPrintJob* pJob, const BYTE* pRecord, DWORD cb);
  DWORD DataLineTo(CApiPrintJob* pJob, const BYTE* pRecord, DWORD cb);
  DWORD DataFillPath(CApiPrintJob* pJob, const BYTE* pRecord, DWORD cb);
  DWORD DataStrokePath(CApiPrintJob* pJob, const BYTE* pRecord, DWORD cb);
  DWORD DataStrokeAndFillPath(CApiPrintJob* pJob, const BYTE* pRecord, DWORD cb);

  // ---- end of document and copies (CUserDriverEndDoc.cpp) ----
  bool DistributeCapturedPrinterData(HANDLE hFile, CApiPrintJob* pJob, BYTE* pBuffer, DWORD cb);
  int ConfirmOrCancel(CApiPrintJob* pJob);
  bool MarkPaperSizeChanges(BYTE* pMarks, JOB_PLAY_STATE* pState);
  // Output page order for the job's recorded pages into pPageList / nPageListLen.
  bool BuildPageOrder(CApiPrintJob* pJob);

  // ---- questions through the popup manager (CUserDriverPopup.cpp) ----
  bool SendPopupMsgToQWPopupManager(CApiPrinterData* pPrinterData, DWORD dwKind, DWORD* pAnswer,
                                    const WCHAR* pszText, const WCHAR* pszCaption);
  static bool IsVistaOrLater();
  static void StripCsrPrefix(WCHAR* pszServer);

  // ---- play states ----
  void FreePlayState(JOB_PLAY_STATE* pState);
  void RemovePlayState(CApiPrintJob* pJob);

 private:
  LONG FindJobIndex(CApiPrintJob* pJob) const;
  LONG FindPlayStateIndex(CApiPrintJob* pJob) const;
  void RemoveJob(CApiPrintJob* pJob);

  CObjPath m_path;
  BYTE m_bDocActive = 0;
  DWORD m_dwCodePage = 0;
  std::vector<CApiPrintJob*> m_jobs;  // registered jobs; owned (created by DrvSplStartDoc)
  std::vector<JOB_PLAY_STATE*> m_playStates;  // owned
  CApiCommonFeatureSet* m_pSecurityFS = nullptr;
  JobFactory m_jobFactory;
  // Set while records are replayed only to restore objects: escapes are not sent again.
  bool m_bMutePassThrough = false;
};
