// What the job-control commands read of a job, gathered once per command: the printer data,
// the public DEVMODE, the main private section, the setup block and the model's BASE_FEATURES
// record, each null when the job has none. The derived facts that several command families
// share (collation asked, landscape, the model generation, the output paper code, ...) are
// answered here once, so the commands agree on them.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "CApiPrintJob.h"
#include "CApiPrinterData.h"
#include "main_private_data.h"
#include "platform/devmode.h"
#include "printer_setup.h"

struct MD_OUTPUT_BIN;
struct MD_MEDIA_SIZE;

namespace qv::pdl {

// DMPAPER code of the driver's custom size, and the first of the model's own codes that stand
// for user sizes of the paper list.
inline constexpr LONG PAPER_CODE_CUSTOM = 296;
// The user's stored sizes have the codes 296 + k, k below this.
inline constexpr LONG PAPER_CODES_STORED = 20;

struct PdlJobView {
  explicit PdlJobView(CApiPrintJob* job);

  CApiPrintJob* job;
  CApiPrinterData* pd = nullptr;
  DEVMODEW* dm = nullptr;
  MAIN_PRIVATE_DATA* main = nullptr;
  PRINTER_SETUP_BLOCK* setup = nullptr;
  const BYTE* base = nullptr;

  // A BASE_FEATURES key's value (0 without a record).
  LONG Feature(std::string_view key) const;
  bool Has(std::string_view key) const { return Feature(key) != 0; }

  DWORD SetupOptions() const { return setup != nullptr ? setup->installedOptions : 0; }
  bool HardDisk() const { return (SetupOptions() & SETUP_OPTION_HARDDISK) != 0; }
  bool RamDisk() const { return (SetupOptions() & SETUP_OPTION_RAMDISK) != 0; }
  DWORD MainFlags() const { return main != nullptr ? main->flags : 0; }

  // The DEVMODE asks for collation: dmFields holds DM_COLLATE and dmCollate is not 0.
  bool DevModeCollates() const;
  bool CollateBit() const { return (MainFlags() & MAIN_FLAG_COLLATE) != 0; }
  // The driver's collate bit when the setup takes collation from it, else the DEVMODE's.
  bool CollationAsked() const;

  // GetOrientation of the sheet orientation in the job options: 2 is landscape.
  bool Landscape() const;
  // The sheet's paper in device pixels as it lies for the sheet orientation in the job options
  // (GetPaperSize). False, both 0, without a paper size.
  bool SheetPixels(LONG& cx, LONG& cy) const;
  // Where the sheet's printable area starts, in device pixels from the paper's corner, for the
  // sheet orientation in the job options (GetPrintableOffset): the place of the job's device
  // pixel 0,0 on the paper. False, both 0, without one.
  bool PrintableOffset(LONG& x, LONG& y) const;
  // The sheet's printable area in device pixels, for the same orientation
  // (GetPrintableAreaSize). False, both 0, without one.
  bool PrintableSize(LONG& cx, LONG& cy) const;
  // A model whose ModelGeneration is not 0 and that is not a data copier.
  bool NewerGeneration() const;

  bool StapleOn() const;  // staple on and stapling available
  bool PunchOn() const;   // punch on and punching available
  bool MailboxChosen() const { return main != nullptr && (main->mailbox & 0x1000) != 0; }
  int MailboxIndex() const { return main != nullptr ? main->mailbox & 0xFFF : 0; }
  int StaplePosition() const { return main != nullptr ? main->staple & 0xFF : 0; }
  // Sheets per stitched set, bits 4-11 of the booklet word.
  int SheetsPerSet() const { return main != nullptr ? (main->bookletFlags >> 4) & 0xFF : 0; }

  // The selected output bin and its value id (0 without one).
  const MD_OUTPUT_BIN* OutputBin() const;
  int OutputBinValue() const;
  // The output bin by the main settings' output-bin index.
  const MD_OUTPUT_BIN* OutputBinByIndex() const;

  // The output paper code: dmPaperSize without scaling, else the print size's paper code, 296
  // when its index lies past the model's sizes.
  LONG OutputPaperCode() const;
  // The MEDIA_SIZE record of the print-size index, null when the index is out of range.
  const MD_MEDIA_SIZE* PrintSize() const;
  LONG MediaSizeCount() const;

  // dmDefaultSource, through the printer's bin reassignment when the setup switches it on (a
  // printer without a reassignment table keeps the source).
  LONG DefaultSource() const;

  // The sheet is not scaled: bit 31 of the scaling word, or both percentages 100.
  bool Unscaled() const;
};

inline bool IsSmallSize(LONG code) { return code == 1 || code == 9 || code == 13; }
inline bool IsLargeSize(LONG code) {
  return code == 3 || code == 4 || code == 5 || code == 8 || code == 12 || code == 14;
}

// The BRAXOL size code (SPSZ) of an output paper code, with its second number (0: none).
struct BRAXOL_SIZE {
  int code;
  int second;
};
BRAXOL_SIZE BraxolPaperSize(LONG paper, bool a3Machine);

// The BRAXOL source code (PSRC numbering) of a DEVMODE source.
int BraxolSourceCode(LONG source, LONG customUi);

// A text field of a settings block: up to its first NUL, never past the field.
inline std::string FieldText(const char* field, std::size_t size) {
  const void* end = std::memchr(field, 0, size);
  return std::string(field, end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - field) : size);
}

// Floats and signed values of the main section that are declared as plain words.
inline float MainFloat(const DWORD& word) {
  float f;
  std::memcpy(&f, &word, sizeof f);
  return f;
}

}  // namespace qv::pdl
