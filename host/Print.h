// One print job through a printer-graphics library: the spooler's job on the printer, and the
// DDI calls GDI makes for the document, in GDI's order.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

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
  // Settings of this job alone (id and data block, as the settings API takes them): made in the
  // job's DEVMODE, as an application's print dialog makes them, never in the printer's defaults.
  std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> settings;
};

// Prints the document. On failure returns false with a message, and the output file is not
// written (the spooler keeps the job's bytes in a temporary file until EndDocPrinter).
bool PrintDocument(const Document& doc, const PrintOptions& options, std::string& error);
// The same for a document read a page at a time (after its Start): each page is printed as it
// is read, and an error found in the description ends the job as a failure.
bool PrintDocument(DocumentReader& reader, const PrintOptions& options, std::string& error);

// The resolution the printer's DEVMODE asks for (its horizontal one), for reference pages.
bool PrinterResolution(const std::u16string& printer, int& dpi, std::string& error);

// The DEVMODE a job on the printer starts with (the printer's own, else the driver's default
// for it), with the paper and orientation of a default page.
bool PrinterJobDevMode(const std::u16string& printer, std::vector<std::uint8_t>& devmode, std::string& error);

// The page's paper and orientation in a job's DEVMODE on the printer, as the host asks for them
// (a size the user stored in the printer's driver by its paper number).
void SetPageDevMode(const std::u16string& printer, std::vector<std::uint8_t>& devmode, const Page& page);

}  // namespace qv::host
