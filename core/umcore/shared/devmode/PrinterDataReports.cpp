// The printer-data object's two reports: the system information record and the settings export
// file. The records and the file are built in devmode/SystemInfo and devmode/SettingsExport from
// the facts gathered here.
#include <memory>
#include <string>
#include <vector>

#include "ModelRecords.h"
#include "devmode/PrinterDataHelpers.h"
#include "devmode/PrinterDataState.h"
#include "devmode/SettingsExport.h"
#include "devmode/SystemInfo.h"
#include "main_private_data.h"
#include "model_record.h"
#include "platform/locale.h"
#include "platform/memory.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "platform/sysinfo.h"
#include "printer_setup.h"
#include "printerdata/CPrinterData.h"
#include "private_section.h"

using namespace qv::devmode::detail;

namespace {

std::u16string RegistryText(const char16_t* key, const char16_t* value, DWORD maxBytes) {
  HKEY h = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_QUERY_VALUE, &h) != ERROR_SUCCESS) return {};
  // The buffer has one WCHAR more than the query may fill, because registry strings need not end
  // in a null. For 520 bytes that is 261 characters, the last of which is set to zero below.
  std::vector<WCHAR> buffer(maxBytes / sizeof(WCHAR) + 1, 0);
  DWORD cb = maxBytes;
  DWORD type = 0;
  const LSTATUS rc = RegQueryValueExW(h, value, nullptr, &type, reinterpret_cast<LPBYTE>(buffer.data()), &cb);
  RegCloseKey(h);
  // A longer value fails with ERROR_MORE_DATA, so it comes back as empty text, not as a truncated
  // string.
  if (rc != ERROR_SUCCESS) return {};
  buffer.back() = 0;
  return std::u16string(buffer.data());
}

}  // namespace

SYSTEM_INFO_RECORD* CPrinterData::GetSystemInfoText() {
  try {
    qv::devmode::PrinterDataState& st = DevState();
    // The record handed out by the previous call is destroyed here, so a caller must finish with
    // one answer before asking for the next.
    st.systemInfo.reset();
    qv::devmode::SystemInfoInputs in;
    OSVERSIONINFOW v{};
    v.dwOSVersionInfoSize = sizeof v;
    if (GetVersionExW(&v)) {
      in.platformId = v.dwPlatformId;
      in.majorVersion = v.dwMajorVersion;
      in.minorVersion = v.dwMinorVersion;
      // The search stops at 128 characters, the length of the array, and so holds even when there
      // is no terminator.
      in.csdVersion = std::u16string(v.szCSDVersion, std::find(v.szCSDVersion, v.szCSDVersion + 128, u'\0'));
    }
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTLANGUAGE, nullptr, 0) > 0) {
      char code[8] = {};
      if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTLANGUAGE, code, 8) > 0) {
        code[7] = 0;
        in.localeLanguage = code;
      }
    }
    // Turns a string id into text. The buffer starts as zeros and its last character is forced to
    // zero, so an id that yields nothing gives empty text and a long one stays terminated.
    auto text = [&](WORD id) {
      WCHAR buffer[400] = {};
      GetString(id, buffer, 400, nullptr, false, 0);
      buffer[399] = 0;
      return std::u16string(buffer);
    };
    in.driverVersionText = text(2001);
    in.productType = RegistryText(u"SYSTEM\\CurrentControlSet\\Control\\ProductOptions", u"ProductType", 520);
    in.ieVersion = RegistryText(u"SOFTWARE\\Microsoft\\Internet Explorer", u"Version", 520);
    MEMORYSTATUS mem{};
    mem.dwLength = sizeof mem;
    GlobalMemoryStatus(&mem);
    in.totalPhys = mem.dwTotalPhys;
    in.availPhys = mem.dwAvailPhys;
    DWORD needed = 0;
    // The first call has no buffer and serves only to learn the size. If needed stays 0, the
    // driver version is left at its default.
    GetPrinterDriverInfo(3, nullptr, 0, &needed);
    if (needed != 0) {
      std::vector<BYTE> info(needed);
      if (GetPrinterDriverInfo(3, info.data(), needed, &needed)) {
        in.driverCVersion = reinterpret_cast<const DRIVER_INFO_3W*>(info.data())->cVersion;
      }
    }
    // The variable is shared by both queries, so it is cleared to keep the driver's size from
    // passing for the printer's if this call sets nothing.
    needed = 0;
    GetPrinterInfo(2, nullptr, 0, &needed);
    if (needed != 0) {
      std::vector<BYTE> info(needed);
      if (GetPrinterInfo(2, info.data(), needed, &needed)) {
        const auto* pi = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
        if (pi->pPortName != nullptr) in.portName = pi->pPortName;
      }
    }
    DEVMODEW* dm = GetDevModeW();
    const PRINTER_SETUP_BLOCK* setup = GetPrinterSetup();
    const MAIN_PRIVATE_DATA* main = GetMainPrivateData();
    if (setup != nullptr) {
      const LONG count = GetModelRecordCount(MDT_PRINTER_SET_UP);
      // Record i belongs to bit i of installedOptionMask, so a mask of 5 lists records 0 and 2.
      // The limit of 32 keeps the shift within the width of the mask.
      for (LONG i = 0; i < count && i < 32; ++i) {
        const auto* r = reinterpret_cast<const MD_PRINTER_SET_UP*>(GetModelRecord(MDT_PRINTER_SET_UP, WORD(i)));
        if (r != nullptr && (setup->installedOptionMask & (1u << i)) != 0) in.installedOptionNames.push_back(text(r->StringID));
      }
    }
    if (main != nullptr) {
      const LONG sizes = GetModelRecordCount(MDT_MEDIA_SIZE);
      auto sizeName = [&](WORD index) -> std::u16string {
        if (LONG(index) >= sizes) return {};  // a user-defined size has no model name
        const auto* r = reinterpret_cast<const MD_MEDIA_SIZE*>(GetModelRecord(MDT_MEDIA_SIZE, index));
        return r != nullptr ? text(r->StringID) : std::u16string();
      };
      in.printSizeName = sizeName(main->printSizeIndex);
      in.pageSizeName = sizeName(main->paperIndex);
      if (const auto* r = reinterpret_cast<const MD_MEDIA_SOURCE*>(GetModelRecord(MDT_MEDIA_SOURCE, main->sourceIndex))) {
        in.mediaSourceName = text(r->StringID);
      }
      if (const auto* r = reinterpret_cast<const MD_MEDIA_TYPE*>(GetModelRecord(MDT_MEDIA_TYPE, main->mediaTypeIndex))) {
        in.mediaTypeName = text(r->StringID);
      }
    }
    if (dm != nullptr) {
      // Reads a DWORD at a byte offset in a private section and tests it for nonzero. The section
      // must reach past the value, so offset 20 needs a size of at least 24; a missing or shorter
      // section counts as off.
      auto onOff = [&](WORD id, DWORD at) {
        const PRIVATE_SECTION_HEADER* h = qv::privdata::Find(dm, id, 0);
        if (h == nullptr || h->dwSize < at + 4) return false;
        DWORD v;
        std::memcpy(&v, reinterpret_cast<const BYTE*>(h) + at, 4);
        return v != 0;
      };
      in.watermarkOn = onOff(PRIVATE_DATA_ID_WATERMARK, 20);
      in.prologEpilogOn = onOff(PRIVATE_DATA_ID_PROLOGEPILOG, 16);
    }
    // The object owns the record and the caller only borrows the pointer, which lasts until the
    // next call or the end of the object.
    st.systemInfo = std::make_unique<SYSTEM_INFO_RECORD>();
    // A missing DEVMODE, setup block or main section ends the record there; what was written
    // stays with the object, the answer is NULL.
    if (!qv::devmode::BuildSystemInfo(in, dm, setup, main, *st.systemInfo)) return nullptr;
    return st.systemInfo.get();
  } catch (...) {
    return nullptr;
  }
}

bool CPrinterData::ExportSettingsToFile(HKEY hHive, const char* pszSubKey, DWORD number, const char* pszText,
                                        const char* pszFile, DWORD /*dwUnused*/) {
  try {
    if (pszSubKey == nullptr || pszFile == nullptr) return false;
    std::string registryName = Narrow(GetFullPrinterName());
    // GetRegistryPrinterName gets only a pointer and works in this buffer, so it is widened to at
    // least MAX_PATH and to one character more than the name.
    registryName.resize(std::max<size_t>(registryName.size() + 1, MAX_PATH), '\0');
    GetRegistryPrinterName(registryName.data());
    // The padding has to be cut off again, or the nulls would count as part of the name.
    registryName.resize(std::strlen(registryName.c_str()));
    // A null text is exported as an empty line, while a null subkey or file name has already been
    // refused above.
    const bool ok = qv::devmode::ExportSettingsToFile(hHive, Widen(registryName.c_str()), pszSubKey, LONG(number),
                                                      pszText != nullptr ? pszText : "", Widen(pszFile));
    return ok;
  } catch (...) {
    return false;
  }
}
