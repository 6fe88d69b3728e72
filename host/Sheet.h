// The common property-sheet host for a printer's configuration library: calls
// DrvDocumentPropertySheets or DrvDevicePropertySheets as the system's host does, turns the
// pages the library adds into a property sheet and hands back the DEVMODE it made.
#pragma once

#include <string>
#include <vector>

#include "platform/devmode.h"
#include "platform/types.h"

namespace qv::host {

struct SheetRequest {
  std::u16string printer;
  bool document = true;      // else the printer's device sheet
  bool userDefault = false;  // the printing preferences (DM_USER_DEFAULT)
  std::string library;       // the configuration library; empty: the printer driver's
};

struct SheetOutcome {
  LONG result = 0;                       // CPSUI_OK or CPSUI_CANCEL
  std::vector<std::u16string> pages;     // tab titles in order
  std::vector<BYTE> devmode;             // document sheets: the DEVMODE given back
};

// False with a message when the library or its entry point cannot be had, or the library
// refuses to build the sheet.
bool ShowPrinterSheets(const SheetRequest& request, SheetOutcome& outcome, std::string& error);

// What the printers folder does with the printing preferences' answer: the DEVMODE becomes the
// printer's default. False with a message when it is not whole or cannot be stored.
bool StoreDefaultDevMode(std::u16string name, const std::vector<BYTE>& devmode, std::string& error);

// The DEVMODE as text: one "field value" line each, then the private part in hexadecimal.
std::string FormatDevMode(const BYTE* data, size_t size);

}  // namespace qv::host
