// CSecWmarkPJL: the job header and trailer around the calibration sample page, written straight
// to a spooler job (the sample is a RAW job, outside the graphics path): the printer-language
// switch, the PJL job commands, the entry into the page-description language with the opening
// of its stream and page, and the closing of all of it. What goes out depends on the printer
// setup (output language, job accounting), the model, the job's DEVMODE and the user's
// language. Write results are not looked at: the caller's job carries what was written.
#pragma once

#include <string>

#include "CApiPrinterData.h"
#include "platform/gdi.h"
#include "platform/types.h"

class CSecWmarkPJL {
 public:
  // The manager code, when given, stands in for the setup block's own code (the calibration
  // print asks for it into a buffer of its own). Only a code of 1 to 8 digits is ever written.
  void WriteJobHeader(HANDLE hPrinter, CApiPrinterData* pPrinterData, const char* pManagerCode = nullptr);
  void WriteJobTrailer(HANDLE hPrinter, CApiPrinterData* pPrinterData);

  // The bytes of the two operations, for a printer data (what the writers send).
  static std::string JobHeader(CApiPrinterData* pPrinterData, const char* pManagerCode);
  static std::string JobTrailer(CApiPrinterData* pPrinterData);

 protected:
  HDC m_hMemDC = nullptr;  // created and deleted by the derived print object
};
