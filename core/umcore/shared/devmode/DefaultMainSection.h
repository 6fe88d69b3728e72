// The main private section of a new DEVMODE, and the default DEVMODE assembled around it.
// Callers gather the model's and the printer's facts into the input records, so that the
// builder needs neither the model file nor the spooler and the main tab collection, the
// printer-data object and the tests all build the same bytes.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "main_private_data.h"
#include "platform/devmode.h"
#include "platform/types.h"
#include "printer_setup.h"

class CApiPrinterData;

namespace qv::devmode {

// The access code of a new section's job storage, four digits: a setting that starts from the
// code the printers are delivered with.
inline constexpr char kDefaultAccessCode[] = "7193";
std::string& DefaultAccessCode();

// What the new main section takes from the model description.
struct MainSectionModel {
  bool hasBaseFeatures = true;
  bool colorPrinter = true;    // `ColorPrinter`: without it the defaults are black and white
  WORD defResolution = 0;      // `DefResolution`: RESOLUTION record index
  DWORD defaultDpi = 600;      // x (= y) resolution of that record: 1200, 600 or 300
  bool res600Model = false;    // `Res600Model`
  bool legacyModel = false;    // `LegacyModel`
  bool defaultPTB = false;     // `DefaultPTB`
  bool defaultPGB = false;     // `DefaultPGB`
  bool unspecifiedMTSupport = false;  // `UnspecifiedMTSupport`
  bool defContinuousToneOn = false;   // `DefContinuousToneOn`
  DWORD colorUIType = 0;       // `ColorUIType`
  DWORD qwStapleType = 0;      // `QWStapleType`
  bool hardDiskStandard = false;  // `HardDiskStandard`
  bool newXJRT = false;        // `NewXJRT`
  DWORD customUI = 0;          // `CustomUI`
  bool supportTrapping = false;   // `SupportTrapping`
  WORD defaultTrappingValue = 0;  // `DefaultTrappingValue`
  // The MEDIA_SIZE record whose value id is the DEVMODE's dmPaperSize: its index and its ten
  // 16-bit values from record offset 24. Absent: index 0, geometry zero.
  WORD paperIndex = 0;
  std::optional<std::array<WORD, 10>> paperGeometry;
  // The DEFAULT_RESOLUTION record for the setup's output language: its selector (absent: -1)
  // and whether its 16-bit field at record offset 44 is 1.
  std::optional<DWORD> defaultResolutionSelector;
  bool defaultResolutionField44 = false;
};

// What it takes from the system, the printer and the DEVMODE it is built into.
struct MainSectionContext {
  WORD userLanguage = 0x409;             // GetUserLanguage
  bool driverVersion3 = false;           // DRIVER_INFO_3.cVersion == 3
  std::optional<DWORD> statusMonitor;    // printer-data value "StatusMonitor", when readable
  std::optional<DWORD> posterTileLayout; // u32 at offset 28 of the poster section, when present
  // The TrueType-option rule's vendor and group test (colour model of the maker's later groups).
  bool ttVendorGroupTest = false;
  BYTE ttMarker = 0;                     // the DEVMODE's last byte
  SHORT dmTTOption = 0;
};

// Reads what a new main section takes from the printer data: the model's base features, the
// MEDIA_SIZE record of `paperSize`, the DEFAULT_RESOLUTION record of the setup's output
// language, the driver version, the user's language and the "StatusMonitor" value. False
// without base features or their RESOLUTION record.
bool GatherMainSectionInputs(CApiPrinterData& printerData, const PRINTER_SETUP_BLOCK& setup,
                             SHORT paperSize, MainSectionModel& model, MainSectionContext& context);

// The media-type value of the cover, insert and interleave sources of a new section.
WORD DefaultSourceMediaType(const MainSectionModel& model, const PRINTER_SETUP_BLOCK& setup);

// Fills `out` as a newly created main section (header included): every field not given a value
// is zero.
void BuildDefaultMainSection(const MainSectionModel& model, const PRINTER_SETUP_BLOCK& setup,
                             const MainSectionContext& context, MAIN_PRIVATE_DATA& out);

// The poster section that the main collection appends when a DEVMODE has none: tile layout
// 0x10001 (one column, one row), marks off, print format 0, overlap width 0, tile count 1.
std::vector<BYTE> BuildDefaultPosterSection();

// What the public part of a new DEVMODE takes from the model and the system.
struct PublicPartInputs {
  std::u16string deviceName;   // full printer name, or the printer name when that is empty
  bool sysJapanese = false;    // `SysJapanese`
  bool colorPrinter = true;    // `ColorPrinter`: without it dmColor says monochrome
  bool mediaTypeSupport = false;  // `MediaTypeSupport`
  bool unspecifiedMTSupport = false;
  DWORD customUI = 0;
  SHORT xResolution = 600;     // RESOLUTION record of `DefResolution`
  SHORT yResolution = 600;
  BYTE resolutionByte28 = 0;   // byte at offset 28 of that record: 2 means 4 bits per pixel
  WORD systemDefaultLanguage = 0x409;
  WORD userLanguage = 0x409;
  bool oemPaper = false;       // `OEMID` set and `OEMResID` 3
  bool ttVendorGroupTest = false;
};

// Fills the 220-byte public part of a new DEVMODE (dmDriverExtra 2048).
void BuildDefaultPublicPart(const PublicPartInputs& in, const PRINTER_SETUP_BLOCK& setup,
                            DEVMODEW& dm);

// A section appended after the main collection's own (main, poster): a feature module's default.
struct ModuleSection {
  WORD id = 0;
  WORD subId = 0;
  std::vector<BYTE> body;  // bytes after the 16-byte header
};

// The feature modules' default sections in module-record order: prologue/epilogue (off),
// watermark and security watermark (none chosen).
std::vector<ModuleSection> DefaultModuleSections();

// The whole default DEVMODE: public part, main section, poster section, then `modules`, in a
// 2268-byte buffer (220 + 2048) whose last byte is the TrueType-option marker (0). Sections
// that would not fit in the private area are left out.
std::vector<BYTE> BuildDefaultDevMode(const PublicPartInputs& pub, const MainSectionModel& model,
                                      const PRINTER_SETUP_BLOCK& setup,
                                      MainSectionContext context,
                                      const std::vector<ModuleSection>& modules);

}  // namespace qv::devmode
