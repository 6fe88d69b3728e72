#include "loader/module_files.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include "file/folder_names.h"
#include "file/wide.h"
#include "platform/config.h"
#include "platform/paths.h"

namespace qv::platform::detail {
namespace {

std::string FindInFolder(const std::string& dir, const std::string& file) {
  if (dir.empty()) return {};
  struct stat st;
  std::string exact = dir + "/" + file;
  if (::stat(exact.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return exact;
  auto names = FolderNames(dir);
  if (!names) return {};
  std::u16string wanted = Utf8ToUtf16(file);
  for (char16_t& c : wanted) c = FoldCase(c);
  for (const FolderName& e : *names) {
    if (e.folded != wanted) continue;
    std::string candidate = dir + "/" + e.name;
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return candidate;
  }
  return {};
}

}  // namespace

std::string ResolveLibraryFile(std::u16string_view nameIn, const std::string& callerDir) {
  std::u16string name(nameIn);
  for (char16_t& c : name)
    if (c == u'/') c = u'\\';
  std::size_t slash = name.find_last_of(u"\\:");
  std::u16string folder = slash == std::u16string::npos ? std::u16string() : name.substr(0, slash + 1);
  std::u16string file = slash == std::u16string::npos ? name : name.substr(slash + 1);
  if (file.empty()) return {};
  // "X.DLL", "X.so", "X." and "X" all name X.so; so does any other extension.
  std::size_t dot = file.find_last_of(u'.');
  std::u16string stem = dot == std::u16string::npos ? file : file.substr(0, dot);
  if (stem.empty()) return {};
  for (char16_t c : stem)
    if (c < 0x20 || c == u'<' || c == u'>' || c == u'"' || c == u'|' || c == u'?' || c == u'*') return {};
  std::string soName = Utf16ToUtf8(stem) + ".so";
  if (!folder.empty()) {
    std::string dir = MapPath(folder);
    if (dir.empty()) return {};
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return FindInFolder(dir, soName);
  }
  std::string driverDir = Config().driverDir;
  while (driverDir.size() > 1 && driverDir.back() == '/') driverDir.pop_back();
  std::string found = FindInFolder(driverDir, soName);
  if (found.empty()) found = FindInFolder(callerDir, soName);
  return found;
}

std::string FolderOfAddress(const void* address) {
  Dl_info info;
  if (!address || !::dladdr(address, &info) || !info.dli_fname) return {};
  std::string path = info.dli_fname;
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace qv::platform::detail
