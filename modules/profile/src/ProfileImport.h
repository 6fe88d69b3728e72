// The import of a profile file into a printer's profile list, as the Profile panel runs it,
// with the panel's questions and messages left to the caller: each profile of the file joins
// the list under a free number with its saved values and the DEVMODE rebuilt for this printer.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"

class CApiPrinterData;
class ManageProfile;
struct QVP_FILE_HEADER;
struct QVP_PROFILE_HEADER;
struct PROFILE_ENTRY;
struct DEVMODEW;

namespace qv::profile {

struct ImportResult {
  std::vector<std::string> added;  // the names the profiles got in the list
  bool stoppedAtLimit = false;     // the list was full before every profile was added
  std::string error;               // why nothing was imported
};

// Whether a file's header names another driver version or model than the printer's.
bool IsOtherModelFile(ManageProfile& mp, const QVP_FILE_HEADER& header, const DEVMODEW* current);
// A list entry of a file's profile: its name, description, icon and colour (no number yet).
PROFILE_ENTRY EntryFromFileProfile(const QVP_PROFILE_HEADER& header);
// Stores a file's profile under `number`: its saved values (those a profile keeps, the custom
// paper sizes merged with the printer's) and its DEVMODE rebuilt for this printer. False when
// the profile's sections cannot be read.
bool StoreImportedProfile(ManageProfile& mp, const QVP_PROFILE_HEADER& header, int number);

// confirmOtherModel is asked when the file was written for another driver version or model;
// false ends the import. False (with the reason) when the file is refused or not confirmed.
bool ImportProfileFile(CApiPrinterData& printerData, const WCHAR* pszPrinter, const WCHAR* pszFile,
                       const std::function<bool()>& confirmOtherModel, ImportResult& result);

// The same on the bytes of a file.
bool ImportProfileBytes(CApiPrinterData& printerData, const WCHAR* pszPrinter, const std::vector<BYTE>& bytes,
                        const std::function<bool()>& confirmOtherModel, ImportResult& result);

// Exports the named profiles (all of the list when none are named) into a new file; false with
// the reason when a name is not a profile of the printer or the file cannot be written.
bool ExportProfileFile(CApiPrinterData& printerData, const WCHAR* pszPrinter, const WCHAR* pszFile,
                       const std::vector<std::string>& names, std::string& error);

// The same into the bytes of a new file.
bool ExportProfileBytes(CApiPrinterData& printerData, const WCHAR* pszPrinter, const std::vector<std::string>& names,
                        std::vector<BYTE>& bytes, std::string& error);

}  // namespace qv::profile
