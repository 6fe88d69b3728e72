// The names in a folder, for the look-ups that ignore case: listed once and kept while the
// folder is unchanged, so that asking for a library or a model file under another spelling than
// its own (the driver names QWFs31RT.dll, the file is QWFS31RT.so) costs a stat of the folder,
// not a listing of it each time (a one-page job listed the driver folder nine times).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace qv::platform::detail {

struct FolderName {
  std::string name;         // as on disk (UTF-8)
  std::u16string folded;    // upper case of ASCII and Latin-1, as the look-ups compare
};

// Null when the folder cannot be read.
std::shared_ptr<const std::vector<FolderName>> FolderNames(const std::string& dir);

}  // namespace qv::platform::detail
