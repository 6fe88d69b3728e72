// CControllerJob: the print job's operations that only the job controller and the journal
// players use, beside the module-facing CApiPrintJob. The print job implements both; the
// controller reaches this side with AsControllerJob. Test doubles implement it to watch the
// controller's document and page events and the dispatched drawing records.
#pragma once

#include <memory>

#include "CApiPrintJob.h"
#include "draw_records.h"
#include "page_order.h"
#include "platform/types.h"

class CObjectStore;
class CPageBuffer;
class CRectClipRing;

// A journal record that arrived split over journal buffers. The buffer only grows.
struct JOB_RECORD_CARRY {
  std::unique_ptr<BYTE[]> pBuffer;
  DWORD cbAllocated = 0;
  DWORD cbGathered = 0;
  DWORD dwPendingType = 0;  // 0: none; else the type of the record that continues
};

// Bitmap rows being streamed by the bitmap-bits player.
struct JOB_BITS_STREAM {
  CApiObjBitmap* pBitmap = nullptr;  // null: no transfer in progress
  DWORD cbTotal = 0;
  DWORD cbWritten = 0;
};

class CControllerJob {
 public:
  virtual ~CControllerJob() = default;

  // Document and page events with their dispatch to the feature sets. capture: keep the
  // output of the start of the document in the capture store.
  virtual BOOL JobStartDoc(bool bCapture) = 0;
  virtual BOOL JobEndDoc() = 0;
  virtual BOOL JobStartPage(DWORD page, DWORD flags) = 0;
  virtual BOOL JobEndPage(BYTE bBlank) = 0;
  // Prints the main feature set's partly filled sheet; nup: the N-up in force was above 1.
  virtual void FlushPartialSheet(bool bNup) = 0;

  // The controller's page list (not owned; null clears it). CApiPrintJob::GetPageList
  // returns it.
  virtual void SetPageList(PAGE_ORDER_ENTRY* pList) = 0;

  virtual JOB_RECORD_CARRY* GetRecordCarry() = 0;
  // Frees the carry buffer and clears the three counts.
  virtual void ResetRecordCarry() = 0;
  virtual JOB_BITS_STREAM* GetBitsStream() = 0;

  // The 1024-byte per-document settings block: made zeroed on first demand, kept for the job.
  virtual BYTE* NewTagBlock() = 0;
  virtual BYTE* GetTagBlock() = 0;
  virtual void DropTagBlock() = 0;

  // Capture of the job's output: moves the memory capture store into the file, then copies
  // every later block there. SetCaptureFile(INVALID_HANDLE_VALUE) stops capturing.
  virtual bool SwitchCaptureToFile(HANDLE hFile) = 0;
  virtual void SetCaptureFile(HANDLE hFile) = 0;

  // The document name (cut to the job's 128 characters).
  virtual void SetDocumentName(const WCHAR* pszName) = 0;
  // The 32-bit ternary raster-operation code of a ROP3: (rop3 << 16) | the GDI low word.
  virtual DWORD GetRopCode(BYTE rop3) = 0;

  virtual bool DeleteUserValue(const char* pszSubKey, const char* pszValue) = 0;
  // The per-copy rerun flag: copies are made by playing the document again.
  virtual void SetRerunFlag(bool bRerun) = 0;
  // Whole pages ended plus partial sheets flushed since JobStartDoc.
  virtual LONG GetSheetCount() = 0;
  virtual bool IsDrawingApplication() = 0;

  // Object tables of the replayed journal.
  virtual CObjectStore* GetObjectStore() = 0;
  // The font list of the replayed journal, searched by the font record's id (GDI's iUniq).
  // AddJournalFont appends a new font on the job's printer data whose job number is its
  // position in the list.
  virtual CApiObjFont* AddJournalFont() = 0;
  virtual CApiObjFont* FindJournalFont(DWORD fontId) = 0;
  virtual bool RemoveJournalFont(DWORD fontId) = 0;
  virtual CRectClipRing* GetRectClipRing() = 0;
  // Null until the first CApiPrintJob::BeginPageBuffer.
  virtual CPageBuffer* GetPageBufferObject() = 0;
  // The job's scratch path and pen of immediate stroke calls.
  virtual CApiObjPath* GetScratchPath() = 0;
  virtual CApiObjPen* GetScratchPen() = 0;

  // Hook dispatch of one drawing call to the feature sets (three phases).
  virtual BOOL DispatchTextOut(DRAW_TEXTOUT* pDraw) = 0;
  virtual BOOL DispatchFillRect(DRAW_FILLRECT* pDraw) = 0;
  virtual BOOL DispatchStretchBlt(DRAW_STRETCHBLT* pDraw) = 0;
  virtual BOOL DispatchBitBlt(DRAW_BITBLT* pDraw) = 0;
  virtual BOOL DispatchPatBlt(DRAW_PATBLT* pDraw) = 0;
  virtual BOOL DispatchLineTo(DRAW_LINETO* pDraw) = 0;
  virtual BOOL DispatchFillPath(DRAW_FILLPATH* pDraw) = 0;
  virtual BOOL DispatchStrokePath(DRAW_STROKEPATH* pDraw) = 0;
  virtual BOOL DispatchStrokeAndFillPath(DRAW_STROKEANDFILLPATH* pDraw) = 0;
  virtual BOOL DispatchScanLines(DRAW_SCANLINES* pDraw) = 0;
  // The escape record from its flag word on; cb counts the flag word, the fields and the chunk.
  virtual BOOL DispatchPassThrough(DRAW_PASSTHROUGH* pData, DWORD cb) = 0;
  virtual BOOL DispatchDownloadVpdlFont(VPDL_FONT_ITEM* pItem) = 0;
};

// The controller side of a print job, or null for a job that has none.
inline CControllerJob* AsControllerJob(CApiPrintJob* pJob) {
  return dynamic_cast<CControllerJob*>(pJob);
}
