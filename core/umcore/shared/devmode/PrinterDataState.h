// What the printer-data object keeps for its DEVMODE life cycle, its module collections and its
// paper selection. One per CPrinterData, created on first use, destroyed with it.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "CApiCtrlSetCollection.h"
#include "model_record.h"
#include "platform/types.h"
#include "system_info_record.h"

namespace qv::devmode {

// A MEDIA_SIZE-shaped record made for a user-defined size.
using CustomSizeRecord = std::array<BYTE, 48>;

struct PrinterDataState {
  PrinterDataState() = default;
  PrinterDataState(const PrinterDataState&) = delete;
  PrinterDataState& operator=(const PrinterDataState&) = delete;
  ~PrinterDataState() { collections.clear(); }

  // Bound collections, deleted before their libraries (which the process-wide cache keeps).
  std::vector<std::unique_ptr<CApiCtrlSetCollection>> collections;
  std::vector<HMODULE> libraries;
  bool controlSetsLoaded = false;
  bool writeFailed = false;        // a module record could not be cleared
  char16_t buildCode[6] = {};      // characters 5 to 8 of the first listed module file

  bool privateAreaEmpty = false;
  bool devModeRepaired = false;  // the stored DEVMODE of the last load was repaired
  std::vector<BYTE> snapshot;
  std::vector<BYTE> spoolerW;
  std::vector<BYTE> spoolerA;
  std::unique_ptr<SYSTEM_INFO_RECORD> systemInfo;  // the last record answered

  // Paper selection: which media index the size records were made for, and whether the answer
  // is a custom record (else the model's record at that index).
  int destIndex = -1;
  int sourceIndex = -1;
  bool destIsCustom = false;
  bool sourceIsCustom = false;
  std::unique_ptr<CustomSizeRecord> destCustom;
  std::unique_ptr<CustomSizeRecord> sourceCustom;

  // Set while VerifyPrivateDevModeData runs: the notifications it causes do not load the
  // collections again.
  int notifyDepth = 0;
};

}  // namespace qv::devmode
