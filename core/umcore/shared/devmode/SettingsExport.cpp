/*
 * Writes the registry values of one printer's driver-data subkey to a text file. The values are
 * read into memory first, then formatted as one string, and only then is the target touched,
 * through a staged file that Commit puts in place. A missing registry key still gives a file with
 * just the header lines. Failures come back as false with the last error set, and those in opening
 * or placing the file also show a message box.
 */
#include "devmode/SettingsExport.h"

#include <cerrno>
#include <cstdio>

#include "platform/errors.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/random.h"
#include "platform/temp_file.h"
#include "platform/text.h"

namespace qv::devmode {
namespace {

const char* TypeName(DWORD type) {
  switch (type) {
    case REG_SZ: return "REG_SZ";
    case REG_BINARY: return "REG_BINARY";
    case REG_DWORD: return "REG_DWORD";
    case REG_MULTI_SZ: return "REG_MULTI_SZ";
    // Any other type has no name here, and the formatter then leaves out the type line for that
    // value.
    default: return nullptr;
  }
}

// The one failure the user is shown: the file could not be made (nor put in its place).
bool CannotOpen(DWORD error) {
  MessageBoxW(nullptr, u"Error Opening File for Writing", u"pszFileName", MB_OK);
  // Set after the message box, because showing it may change the last error.
  SetLastError(error);
  return false;
}

}  // namespace

std::string FormatSettingsExport(std::string_view subKey, LONG number, std::string_view text,
                                 const std::vector<ExportValue>& values) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "QVDriver\r\n";
  out.append(subKey).append("\r\n");
  out.append(std::to_string(number)).append("\r\n");
  // The form feed closes the header of four lines, and the first value name follows it directly on
  // the same line.
  out.append(text).append("\r\n\x0C");
  for (const ExportValue& v : values) {
    if (v.data.empty()) continue;
    // Narrowed byte by byte, as the name line has always been written.
    for (char16_t c : v.name) out.push_back(static_cast<char>(c & 0xFF));
    out.append("\r\n");
    // A value that was listed but could not be read is represented by its name line alone.
    if (!v.read) continue;
    if (const char* t = TypeName(v.type)) out.append(t).append("\r\n");
    // Bytes are written in stored order with no separators, so a REG_DWORD of 1 appears as
    // 01000000.
    for (BYTE b : v.data) {
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 0xF]);
    }
    out.append("\r\n");
  }
  return out;
}

std::vector<ExportValue> ReadExportValues(HKEY hive, std::u16string_view keyPath) {
  std::vector<ExportValue> values;
  HKEY key = nullptr;
  const std::u16string path(keyPath);
  if (RegOpenKeyExW(hive, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
    return values;
  }
  for (DWORD index = 0;; ++index) {
    WCHAR name[261] = {};
    // RegEnumValueW overwrites the length with that of the name it found, so it must be reset to
    // the full buffer for each value.
    DWORD cch = 261;
    DWORD cb = 0;
    const LSTATUS e = RegEnumValueW(key, index, name, &cch, nullptr, nullptr, nullptr, &cb);
    if (e != ERROR_SUCCESS && e != ERROR_MORE_DATA) break;
    if (cb == 0) continue;
    ExportValue v;
    v.name.assign(name, cch);
    v.data.assign(cb, 0);
    DWORD size = cb;
    v.read = RegQueryValueExW(key, name, nullptr, &v.type, v.data.data(), &size) == ERROR_SUCCESS;
    // The value may have shrunk since it was enumerated, so the data is cut to the size actually
    // read.
    if (v.read) v.data.resize(size);
    values.push_back(std::move(v));
  }
  RegCloseKey(key);
  return values;
}

bool ExportSettingsToFile(HKEY hive, std::u16string_view registryPrinterName,
                          std::string_view subKey, LONG number, std::string_view text,
                          std::u16string_view fileName) {
  try {
    std::u16string keyPath = u"System\\CurrentControlSet\\Control\\Print\\Printers\\";
    keyPath.append(registryPrinterName).append(u"\\PrinterDriverData\\");
    // Going through unsigned char keeps bytes from 0x80 up from being sign-extended: 0xE9 becomes
    // U+00E9 and not U+FFE9.
    for (char c : subKey) keyPath.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    const std::string bytes =
        FormatSettingsExport(subKey, number, text, ReadExportValues(hive, keyPath));

    const std::string target = qv::platform::MapPath(fileName);
    if (target.empty()) return CannotOpen(ERROR_PATH_NOT_FOUND);
    qv::platform::StagedFile file(target);
    if (!file.Open()) return CannotOpen(ERROR_PATH_NOT_FOUND);
    // Write failures set the last error without a message box, and a full disk is told apart from
    // other faults.
    auto writeFailed = [&] {
      SetLastError(file.error() == ENOSPC ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
      return false;
    };
    if (!file.Write(bytes.data(), bytes.size()) || !file.UseUmaskMode()) return writeFailed();
    // A failed flush is a failed write; a failed rename, a file that cannot be put in place.
    if (!file.Commit()) {
      return file.error() == ENOSPC || file.error() == EIO ? writeFailed() : CannotOpen(ERROR_ACCESS_DENIED);
    }
    return true;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
}

}  // namespace qv::devmode
