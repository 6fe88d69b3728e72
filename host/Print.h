// One print job through a printer-graphics library: the spooler's job on the printer, and the
// DDI calls GDI makes for the document, in GDI's order.
#pragma once

#include <string>

#include "Document.h"

namespace qv::host {

struct PrintOptions {
  std::u16string printer;        // printer name in the store
  std::string driver;            // graphics library: a Linux path, or a DLL name in the driver directory
  std::string output;            // Linux path of the job's output file
  bool toPort = false;           // the job goes to the printer's port instead of `output`
  std::string documentDir;       // Linux folder that image names are relative to
  std::string source = "built-in sample";  // the description in messages (its file name)
  bool trace = false;            // say each DDI call on stderr
  int layoutDpi = 0;             // the document is laid out for this resolution (0: device pixels)
};

// Prints the document. On failure returns false with a message, and the output file is not
// written (the spooler keeps the job's bytes in a temporary file until EndDocPrinter).
bool PrintDocument(const Document& doc, const PrintOptions& options, std::string& error);
// The same for a document read a page at a time (after its Start): each page is printed as it
// is read, and an error found in the description ends the job as a failure.
bool PrintDocument(DocumentReader& reader, const PrintOptions& options, std::string& error);

// The resolution the printer's DEVMODE asks for (its horizontal one), for reference pages.
bool PrinterResolution(const std::u16string& printer, int& dpi, std::string& error);

}  // namespace qv::host
