/*
 * Flattens gathered facts, the DEVMODE, the setup block and the main section into one record of
 * fixed-size texts and 0/1 flags. BuildSystemInfo runs in stages, and a stage that needs a pointer
 * starts with a null test that returns false, so the order of the stages decides what a partial
 * record holds. The small helpers above it turn numbers into text and cut text to the field size.
 * The record is zeroed first, so a field that was not reached reads as empty or 0.
 */
#include "devmode/SystemInfo.h"

#include <algorithm>
#include <cstring>

namespace qv::devmode {
namespace {

// Taking the array by reference makes the compiler refuse a field of another size. The text is cut
// to SYSINFO_TEXT - 1 units, so the closing zero has a place.
void Put(WCHAR (&dst)[SYSINFO_TEXT], std::u16string_view text, bool lineFeed = false) {
  std::u16string s(text);
  // The line feed joins the text before the cut, so a text that already fills the field loses it.
  if (lineFeed) s.push_back(u'\n');
  const std::size_t n = std::min<std::size_t>(s.size(), SYSINFO_TEXT - 1);
  std::copy_n(s.data(), n, dst);
  dst[n] = 0;
}

// Widens char by char, which is right for 7-bit text only; the callers here pass digits and fixed
// ASCII.
std::u16string Ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The shift divides by 1024 and rounds down: 1048576 bytes give "1024 K", 1023 bytes give "0 K".
std::u16string Kilobytes(unsigned long long bytes) {
  return Ascii(std::to_string(static_cast<int>(bytes >> 10)) + " K");
}

}  // namespace

// The result points at a string literal, so it stays valid and is not freed. An unlisted code
// gives an empty string rather than null, which lets BuildSystemInfo pass the result straight to
// Put.
const char16_t* RegionalSettingName(const std::string& code) {
  struct Entry {
    const char* code;
    const char16_t* name;
  };
  // Kept as shipped, spellings and the upper-case "041D" included.
  static constexpr Entry kTable[] = {
      {"0409", u"English"},   {"040c", u"French"},     {"0c0a", u"Spanish"},
      {"0410", u"Italian"},   {"041D", u"Swedish"},    {"0413", u"Dutch"},
      {"0416", u"Brazilian"}, {"040b", u"Finnish"},    {"0414", u"Norwegian"},
      {"0406", u"Danish"},    {"040e", u"Hungarian"},  {"0415", u"Polish"},
      {"0419", u"Russion"},   {"0405", u"Czech"},      {"0408", u"Greek"},
      {"0816", u"Portuguese"}, {"041f", u"Turkish"},   {"0411", u"Japanese"},
      {"0412", u"Korean"},    {"0407", u"German"},     {"0804", u"Chinese (Simplified)"},
      {"0404", u"Chinese (Traditional)"}, {"0401", u"Arabicn"}, {"040d", u"Hebrew"},
  };
  for (const Entry& e : kTable) {
    if (code == e.code) return e.name;
  }
  return u"";
}

bool BuildSystemInfo(const SystemInfoInputs& in, const DEVMODEW* dm,
                     const PRINTER_SETUP_BLOCK* setup, const MAIN_PRIVATE_DATA* main,
                     SYSTEM_INFO_RECORD& r) {
  std::memset(&r, 0, sizeof r);
  switch (in.platformId) {
    case 0:
      Put(r.osVersion, u"Microsoft Win32s ");
      Put(r.servicePacks, u"N/A ");
      break;
    case 1:
      // On this platform 4.0 gives the 95 text, while 4.10 and anything later give the 98 text.
      Put(r.osVersion, (in.majorVersion > 4 || (in.majorVersion == 4 && in.minorVersion != 0))
                           ? u"Microsoft Windows 98 "
                           : u"Microsoft Windows 95 ");
      Put(r.servicePacks, u"N/A ");
      break;
    case 2: {
      // Stays empty for a version without a branch below: 6.1 gives just "version 6.1 \n", while
      // 5.1 gives "Microsoft Windows XP version 5.1 \n".
      std::u16string os;
      if (in.majorVersion <= 4) {
        os = u"Microsoft Windows NT ";
      } else if (in.majorVersion == 5 && in.minorVersion == 0) {
        os = u"Microsoft Windows 2000 ";
      } else if (in.majorVersion == 5 && in.minorVersion == 1) {
        os = u"Microsoft Windows XP ";
      } else if (in.majorVersion == 5 && in.minorVersion == 2) {
        os = u"Microsoft Windows Server 2003 family ";
      }
      os += u"version ";
      os += Ascii(std::to_string(in.majorVersion) + "." + std::to_string(in.minorVersion) + " \n");
      Put(r.osVersion, os);
      Put(r.servicePacks, in.csdVersion, true);
      break;
    }
    default:
      break;
  }
  Put(r.regionalSetting, RegionalSettingName(in.localeLanguage));
  Put(r.driverVersion, in.driverVersionText, true);
  if (dm == nullptr) return false;
  // The name may fill all CCHDEVICENAME units without a zero, so its length comes from a search
  // that stops at the array's end.
  Put(r.printerModel, std::u16string_view(dm->dmDeviceName,
                                          std::find(dm->dmDeviceName,
                                                    dm->dmDeviceName + CCHDEVICENAME, u'\0') -
                                              dm->dmDeviceName),
      true);
  // Platform 1 counts as a workstation without looking at productType. Elsewhere two spellings of
  // each type are accepted, and any other text leaves both flags at 0.
  if (in.platformId == 1) {
    r.workstation = 1;
  } else if (in.productType == u"WINNT" || in.productType == u"WinNT") {
    r.workstation = 1;
  } else if (in.productType == u"SERVERNT" || in.productType == u"ServerNT") {
    r.server = 1;
  }
  Put(r.ieVersion, in.ieVersion, true);
  Put(r.totalPhysicalMemory, Kilobytes(in.totalPhys));
  Put(r.availPhysicalMemory, Kilobytes(in.availPhys));
  // An unread version counts as "not 3", so the record then reports a kernel-mode driver; the two
  // flags always add up to 1.
  r.userModeDriver = in.driverCVersion && *in.driverCVersion == 3 ? 1 : 0;
  r.kernelModeDriver = 1 - r.userModeDriver;
  Put(r.printingPort, in.portName);

  if (setup == nullptr) return false;
  static const char16_t* const kPdl[] = {u"PclXL", u"Pcl5C", u"Pcl5E", u"Vpdl", u"Braxol"};
  // The range test comes before the index: code 3 gives "Vpdl", code 5 or above gives an empty
  // text.
  Put(r.pdlSelection, setup->pdlCode < 5 ? kPdl[setup->pdlCode] : u"");
  r.gdiMode = (setup->pdlFlags & SETUP_PDL_GDI_MODE) ? 1 : 0;
  r.verticalResolution = dm->dmYResolution;
  for (const std::u16string& name : in.installedOptionNames) {
    if (name == u"Side Feeder") r.sideFeederInstalled = 1;
    if (name == u"Multi Finisher") r.multiFinisherInstalled = 1;
  }
  r.hardDiskInstalled = (setup->installedOptions & SETUP_OPTION_HARDDISK) ? 1 : 0;
  r.ramDiskInstalled = (setup->installedOptions & SETUP_OPTION_RAMDISK) ? 1 : 0;
  r.jobAccountingOn = (setup->lockFlags & (1u << 2)) ? 1 : 0;
  // Bytes 20 and 21 of the setup block are read by position, and byte 20 wins when both are set.
  // With byte 20 zero and byte 21 set, lockFlags 0x14 gives "Display Code List" and 0x04 gives
  // "Prompt for Code and Validate".
  const BYTE* raw = reinterpret_cast<const BYTE*>(setup);
  if (!r.jobAccountingOn) {
    Put(r.jobAccountingMode, u" ");
  } else if (raw[20] != 0) {
    Put(r.jobAccountingMode, u"Use Specific Code");
  } else if (raw[21] != 0) {
    Put(r.jobAccountingMode, (setup->lockFlags & (1u << 4)) ? u"Display Code List"
                                                             : u"Prompt for Code and Validate");
  } else {
    Put(r.jobAccountingMode, u"Prompt for Code");
  }

  if (main == nullptr) return false;
  // An empty name is skipped because Put would otherwise store a lone line feed instead of leaving
  // the field empty.
  if (!in.printSizeName.empty()) Put(r.printSize, in.printSizeName, true);
  if (!in.pageSizeName.empty()) Put(r.pageSize, in.pageSizeName, true);
  Put(r.pageOrientation, dm->dmOrientation == 1   ? u"Portrait"
                         : dm->dmOrientation == 2 ? u"Landscape"
                                                  : u"");
  r.pageRotated = (main->flags & MAIN_FLAG_ROTATED) ? 1 : 0;
  Put(r.mediaSource, in.mediaSourceName);
  Put(r.mediaType, in.mediaTypeName);
  r.pagesPerSheet = main->pagesPerSheet;
  r.scaling = main->layoutScaling;
  r.duplex = main->duplexFlags & 1;
  r.bookletMode = main->bookletFlags & 1;
  // Each gutter is taken as the eight bytes of a double; memcpy makes that independent of the
  // field's declared type and alignment.
  double g1, g2;
  std::memcpy(&g1, &main->leftGutter, sizeof g1);
  std::memcpy(&g2, &main->topGutter, sizeof g2);
  r.gutterWidthLE = static_cast<FLOAT>(g1);
  r.gutterWidthSE = static_cast<FLOAT>(g2);
  // The flag has the opposite sense: when it is set, the record gets 0.
  r.reduceImageToFit = (main->flags & MAIN_FLAG_GUTTER_OFF) ? 0 : 1;
  // The option is decoded by bits, so one value can set several fields: 1 sets bitmap and
  // trueTypeOption, 2 or 4 sets outline alone, 3 sets all three.
  const SHORT tt = dm->dmTTOption;
  r.downloadTtfOutline = (tt & 6) ? 1 : 0;
  r.downloadTtfBitmap = tt & 1;
  r.trueTypeOption = (tt & 0x101) ? 1 : 0;
  r.disableDeviceFont = (main->flags & MAIN_FLAG_TTOPTION) ? 1 : 0;
  // Three switches share this field as bits 0 to 2: a value of 5 sets printTextAsBlack and
  // mirrorPrinting and leaves imageOption4 at 0.
  r.printTextAsBlack = main->imageOptions & 1;
  r.imageOption4 = (main->imageOptions >> 1) & 1;
  r.mirrorPrinting = (main->imageOptions >> 2) & 1;
  r.outputCopies = main->copies;
  r.collate = (main->flags & MAIN_FLAG_COLLATE) ? 1 : 0;
  r.reverseOrder = (main->flags & MAIN_FLAG_FINISHING) ? 1 : 0;
  r.watermark = in.watermarkOn ? 1 : 0;
  r.prologEpilog = in.prologEpilogOn ? 1 : 0;
  return true;
}

}  // namespace qv::devmode
