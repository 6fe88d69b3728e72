// The driver's files as the About box lists them, and what their version records say. The
// versions and plug-in dialogs read the same record; its texts are narrow (ANSI in the
// dialog's code page), each cut to its field and always terminated.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/spooler.h"
#include "platform/types.h"

struct DRIVER_FILE_INFO {
  char szFileName[260];         // as the spooler lists it: a full path or a bare name
  char szSpecialBuild[64];      // "1" for the driver's own files
  char szFileVersion[32];
  char szFileDescription[128];
  char szDate[32];              // last write, month/day/year
  char szCompanyName[64];
  char szComments[129];         // the module's display name
};
static_assert(sizeof(DRIVER_FILE_INFO) == 709);
static_assert(offsetof(DRIVER_FILE_INFO, szSpecialBuild) == 260);
static_assert(offsetof(DRIVER_FILE_INFO, szFileVersion) == 324);
static_assert(offsetof(DRIVER_FILE_INFO, szFileDescription) == 356);
static_assert(offsetof(DRIVER_FILE_INFO, szDate) == 484);
static_assert(offsetof(DRIVER_FILE_INFO, szCompanyName) == 516);
static_assert(offsetof(DRIVER_FILE_INFO, szComments) == 580);

namespace fsmain {

// The dependent files in the spooler's order, then the data file and the configuration file
// when no dependent file has exactly their name. Without dependent files the list is empty.
// Names are cut to 259 characters.
std::vector<std::u16string> DriverFileNames(const DRIVER_INFO_3W* info);

// Copies text into a field, cut to fit and terminated.
template <std::size_t N>
void CopyField(char (&field)[N], const char* text) {
  std::size_t i = 0;
  for (; text != nullptr && text[i] != 0 && i + 1 < N; ++i) field[i] = text[i];
  field[i] = 0;
}

// The part after the last backslash, or the whole name.
const char* BareFileName(const char* name);

// "month/day/year" of the file's last write (UTC), empty when the file cannot be opened.
std::string FileDateText(const char* path);

// Fills the date and the version strings of each record from its file: the name itself when it
// holds a backslash, else the driver directory (narrow, ending in a backslash) and the name.
// A file without a version record, or one whose record cannot be read, keeps its name and date
// and empty version strings; the records after it are still read. An empty directory reads
// nothing.
void ReadFileVersions(const char* driverDirectory, DRIVER_FILE_INFO* records, std::size_t count);

}  // namespace fsmain
