// CSWLineText: what a line of a security watermark prints when the page is printed: the line's
// own text, or a fact of the machine or the job (computer, user, MAC and IP address, date and
// time, job name and id); and the narrow/wide conversions the print-time feature set shares,
// in the code page fixed at construction.
//
// The printer data and the print job are borrowed and may be absent (the calibration print has
// no job): a line that needs what is absent prints its own text.
#pragma once

#include <cstddef>

#include "CApiPrintJob.h"
#include "CApiPrinterData.h"
#include "platform/types.h"

inline constexpr size_t SWM_LINE_TEXT_SIZE = 64;  // WCHAR[64] of the pattern parameters
inline constexpr size_t SWM_OWN_TEXT_SIZE = 40;   // the entry's own texts, WCHAR[40]

class CSWLineText {
 public:
  CSWLineText(CApiPrinterData* pPrinterData, CApiPrintJob* pJob);
  virtual ~CSWLineText() = default;

  void SetPrinterData(CApiPrinterData* pPrinterData);
  void SetPrintJob(CApiPrintJob* pJob) { m_pJob = pJob; }
  // The system's ANSI code page when it needs a real conversion, else 0 (byte by byte).
  UINT GetCodePage() const { return m_codePage; }

  // The text of a line for code (SWM_TEXT_ITEM) into pOut (WCHAR[64]); pOwnText is the line's
  // own text (WCHAR[40]). Codes above 10 leave pOut as it is.
  void ComposeLineText(DWORD code, WCHAR* pOut, const WCHAR* pOwnText);

  // Narrow to wide into capacity characters (terminator included).
  WCHAR* ToWide(WCHAR* pOut, const char* pIn, size_t capacity);
  // Wide to narrow into capacity bytes; force converts even without a code page of the object.
  char* ToNarrow(char* pOut, const WCHAR* pIn, bool force, size_t capacity);
  // A wide copy, reduced to the low byte of each character on Windows 9x with code page 1252.
  void CopyText(WCHAR* pOut, size_t outCapacity, const WCHAR* pIn, size_t inCapacity);

 private:
  void JobName(WCHAR* pOut);
  void DateTime(WCHAR* pOut, bool date, bool time);

  CApiPrinterData* m_pPrinterData;
  CApiPrintJob* m_pJob;
  UINT m_codePage = 0;
  bool m_ansiSystem = false;
};
