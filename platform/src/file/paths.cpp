/*
 * Translates between Windows paths and the Linux paths that stand behind them. Parse reduces a
 * Windows path to a drive and clean components; FullWindowsPath joins these again as text, and
 * MapPath walks them on disk, matching names without regard to case. The Windows driver folder
 * leads to the configured driver directory, and the other paths to a folder named after the drive
 * letter under the configured root. UnmapPath goes the opposite way with the same two bases, first
 * by text and then by real paths.
 */
#include "platform/paths.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include "file/current_dir.h"
#include "file/folder_names.h"
#include "file/wide.h"
#include "platform/config.h"
#include "platform/errors.h"

namespace qv::platform {
namespace {

using detail::EqualsNoCase;
using detail::Utf16ToUtf8;
using detail::Utf8ToUtf16;

// Bounds the input and, in FullWindowsPath, also the result, since a relative path grows by the
// current directory.
constexpr std::size_t kMaxPath = 32767;

bool IsLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// Slashes are not listed because the path is split at them before this test. The colon is, so a
// second one after the drive makes the path invalid.
bool IsInvalidNameChar(char16_t c) {
  return c < 0x20 || c == u'<' || c == u'>' || c == u':' || c == u'"' || c == u'|' || c == u'?' ||
         c == u'*';
}

// Empty pieces are dropped, so doubled, leading and trailing backslashes vanish: "\a\\b\" gives
// "a" and "b". The parts are views into s, which must outlive them.
std::vector<std::u16string_view> Split(std::u16string_view s) {
  std::vector<std::u16string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == u'\\') {
      if (i > start) parts.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// Drive letter (upper case) and normalised components of an absolute Windows path.
struct Parsed {
  char16_t drive = 0;
  std::vector<std::u16string> parts;
  // Kept apart because Split loses a final backslash, which FullWindowsPath has to give back.
  bool trailingSeparator = false;
};

// Makes the path absolute against the current directory, then cleans it component by component.
// Expects a fresh out, since parts are only added, and a false result may leave it partly filled.
bool Parse(std::u16string_view input, Parsed& out) {
  if (input.empty() || input.size() > kMaxPath) return false;
  std::u16string p(input);
  for (char16_t& c : p) {
    if (c == 0) return false;
    if (c == u'/') c = u'\\';
  }
  // The prefix has to go before the next test, as "\\?\C:\x" also begins with two backslashes and
  // would be refused as a network path.
  if (p.rfind(u"\\\\?\\", 0) == 0 || p.rfind(u"\\??\\", 0) == 0) p.erase(0, 4);
  if (p.rfind(u"\\\\", 0) == 0) return false;  // UNC or device
  if (p.empty()) return false;

  std::u16string absolute;
  if (p.size() >= 2 && p[1] == u':' && IsLetter(p[0])) {
    char16_t drive = detail::FoldCase(p[0]);
    std::u16string rest = p.substr(2);
    // A drive without a backslash is relative to that drive. With the current directory "C:\a",
    // "C:x" becomes "C:\a\x", but "D:x" becomes "D:\x", since one current directory is consulted
    // and not one per drive.
    if (rest.empty() || rest[0] != u'\\') {
      std::u16string cwd = detail::CurrentDirectory();
      if (detail::FoldCase(cwd[0]) == drive) absolute = cwd + u"\\" + rest;
      else absolute = std::u16string(1, drive) + u":\\" + rest;
    } else {
      absolute = std::u16string(1, drive) + u":" + rest;
    }
  } else if (p[0] == u'\\') {
    // A path from the root takes only the drive, the first two characters, from the current
    // directory.
    absolute = detail::CurrentDirectory().substr(0, 2) + p;
  } else {
    absolute = detail::CurrentDirectory() + u"\\" + p;
  }

  out.drive = detail::FoldCase(absolute[0]);
  out.trailingSeparator = absolute.back() == u'\\';
  for (std::u16string_view part : Split(std::u16string_view(absolute).substr(2))) {
    if (part == u".") continue;
    if (part == u"..") {
      // Going up from the root stays at the root: "C:\..\x" is "C:\x".
      if (!out.parts.empty()) out.parts.pop_back();
      continue;
    }
    // Windows drops trailing dots and blanks of a name.
    std::size_t end = part.size();
    while (end > 0 && (part[end - 1] == u'.' || part[end - 1] == u' ')) --end;
    // A name of nothing but dots and blanks, such as "...", is skipped. The dot and double dot had
    // to be handled earlier, as the trimming would have emptied them too.
    if (end == 0) continue;
    part = part.substr(0, end);
    for (char16_t c : part)
      if (IsInvalidNameChar(c)) return false;
    out.parts.emplace_back(part);
  }
  return true;
}

// The on-disk name in dir that equals name ignoring case; exact spelling preferred.
std::string FindEntry(const std::string& dir, const std::string& name) {
  struct stat st;
  // The exact name costs one call and needs no listing. lstat also finds a link whose target is
  // missing, since the entry itself is what counts.
  if (::lstat((dir + "/" + name).c_str(), &st) == 0) return name;
  auto names = detail::FolderNames(dir);
  if (!names) return {};
  std::u16string wanted = Utf8ToUtf16(name);
  for (char16_t& c : wanted) c = detail::FoldCase(c);
  for (const detail::FolderName& e : *names) {
    // Folding keeps the UTF-8 length (ASCII and Latin-1 letters only).
    if (e.name.size() == name.size() && e.folded == wanted) return e.name;
  }
  return {};
}

bool EndsWithDll(std::u16string_view name) {
  // A name must come before the extension, so ".dll" alone does not qualify.
  return name.size() > 4 && EqualsNoCase(name.substr(name.size() - 4), u".dll");
}

std::string TrimSlash(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// The relative part of path under base ("" when equal), or nothing when outside.
bool Under(const std::string& path, const std::string& base, std::string& rest) {
  if (base.empty()) return false;
  if (path == base) {
    rest.clear();
    return true;
  }
  // The slash in the prefix keeps "/opt/ab" from counting as inside "/opt/a". A base of "/"
  // already has it.
  std::string prefix = base == "/" ? base : base + "/";
  if (path.compare(0, prefix.size(), prefix) != 0) return false;
  rest = path.substr(prefix.size());
  return true;
}

// Expects a normalised path without a trailing slash. The driver directory is tried before the
// root, so that it wins when it lies inside the root. Empty means that the path is under neither.
std::u16string UnmapNormal(const std::string& path, const std::string& rootDir, const std::string& driverDirIn) {
  std::string rest;
  std::string driverDir = TrimSlash(std::filesystem::path(driverDirIn).lexically_normal().string());
  auto toWindows = [](std::u16string head, const std::string& tail) {
    std::u16string w = Utf8ToUtf16(tail);
    for (char16_t& c : w)
      if (c == u'/') c = u'\\';
    if (!w.empty() && head.back() != u'\\') head += u'\\';
    return head + w;
  };
  if (Under(path, driverDir, rest)) {
    std::u16string dir(kDriverDirectory);
    // The constant ends in a backslash, which the folder itself is to be shown without.
    if (rest.empty()) dir.pop_back();
    return toWindows(dir, rest);
  }
  std::string root = TrimSlash(std::filesystem::path(rootDir).lexically_normal().string());
  if (Under(path, root, rest) && !rest.empty()) {
    std::size_t slash = rest.find('/');
    std::string drive = rest.substr(0, slash);
    // Only a folder of one lower-case letter directly under the root stands for a drive: "c/x/y"
    // there becomes "C:\x\y", and "c" alone becomes "C:\". Subtracting 32 turns an ASCII letter
    // into upper case.
    if (drive.size() == 1 && drive[0] >= 'a' && drive[0] <= 'z') {
      std::u16string head = {static_cast<char16_t>(drive[0] - 32), u':', u'\\'};
      return toWindows(head, slash == std::string::npos ? std::string() : rest.substr(slash + 1));
    }
  }
  return {};
}

}  // namespace

std::u16string GetDriverDirectoryW() { return kDriverDirectory; }

// Works on text alone apart from the current directory; the path need not exist. "c:/a/./b/../x"
// becomes "C:\a\x". An empty result means an invalid or overlong path.
std::u16string FullWindowsPath(std::u16string_view windowsPath) {
  Parsed parsed;
  if (!Parse(windowsPath, parsed)) return {};
  std::u16string out = {parsed.drive, u':', u'\\'};
  for (std::size_t i = 0; i < parsed.parts.size(); ++i) {
    if (i) out += u'\\';
    out += parsed.parts[i];
  }
  if (parsed.trailingSeparator && !parsed.parts.empty()) out += u'\\';
  return out.size() > kMaxPath ? std::u16string() : out;
}

// Components found on disk take their real spelling; a missing one is kept as the caller wrote it,
// so the result can name a file about to be created. An invalid path gives an empty string, and a
// trailing backslash is not carried over.
std::string MapPath(std::u16string_view windowsPath) {
  Parsed parsed;
  if (!Parse(windowsPath, parsed)) return {};

  static const std::vector<std::u16string_view> driverParts = [] {
    std::vector<std::u16string_view> v = Split(std::u16string_view(kDriverDirectory).substr(2));
    return v;
  }();
  std::size_t first = 0;
  std::string base;
  // A path with fewer components than the driver folder cannot lie in it; the size test also keeps
  // the loop within the parts.
  bool inDriverDir = parsed.drive == u'C' && parsed.parts.size() >= driverParts.size();
  for (std::size_t i = 0; inDriverDir && i < driverParts.size(); ++i)
    inDriverDir = EqualsNoCase(parsed.parts[i], driverParts[i]);
  if (inDriverDir) {
    base = TrimSlash(Config().driverDir);
    first = driverParts.size();
  } else {
    // Adding 32 makes the upper-case drive letter lower case, so "C" is the folder "c".
    base = TrimSlash(Config().root) + "/" + static_cast<char>(parsed.drive + 32);
  }

  std::string out = base;
  // Once a component is missing, nothing below it can exist, so the rest is appended without
  // further look-ups.
  bool exists = true;
  for (std::size_t i = first; i < parsed.parts.size(); ++i) {
    std::string name = Utf16ToUtf8(parsed.parts[i]);
    bool last = i + 1 == parsed.parts.size();
    if (exists) {
      std::string found = FindEntry(out, name);
      // A library may be on disk as a Linux one: "x.dll" falls back to "x.so". This holds for the
      // last component only, and a real "x.dll" in any case spelling goes first.
      if (found.empty() && last && EndsWithDll(parsed.parts[i])) {
        std::u16string stem = parsed.parts[i].substr(0, parsed.parts[i].size() - 4);
        found = FindEntry(out, Utf16ToUtf8(stem) + ".so");
      }
      if (found.empty()) exists = false;
      else name = found;
    }
    out += "/" + name;
  }
  return out;
}

std::u16string UnmapPath(const std::string& linuxPath) {
  if (linuxPath.empty() || linuxPath[0] != '/') return {};
  // Normalising by text removes dots and doubled slashes without touching the disk, which settles
  // paths that lie plainly under a base.
  std::string normal = TrimSlash(std::filesystem::path(linuxPath).lexically_normal().string());
  const std::string& root = Config().root;
  const std::string& driverDir = Config().driverDir;
  std::u16string w = UnmapNormal(normal, root, driverDir);
  if (!w.empty()) return w;
  // The root or the given path may go through a symbolic link (e.g. /tmp): compare real paths.
  std::error_code ec;
  // The weak form resolves the part of the path that exists and keeps the rest, so a file not yet
  // created can be unmapped too.
  std::string real = std::filesystem::weakly_canonical(normal, ec).string();
  if (ec) return {};
  // The real paths of the root and the driver directory are looked up once for each pair of
  // them (a job unmaps its program's and its files' paths a dozen times, each a link read per
  // folder of each path).
  struct RealFolders {
    std::string root, driverDir, realRoot, realDriver;
  };
  static std::mutex lock;
  static RealFolders known;
  RealFolders folders;
  {
    std::lock_guard hold(lock);
    // The lock covers only the copying, not the disk access. Two threads may both work out the
    // real paths; the later one stores its result over the other.
    folders = known;
  }
  // An empty real root means that nothing is stored yet. The configured strings are compared as
  // well, so a changed configuration leads to a new look-up.
  if (folders.realRoot.empty() || folders.root != root || folders.driverDir != driverDir) {
    folders = RealFolders{root, driverDir, std::filesystem::weakly_canonical(root, ec).string(), {}};
    if (ec) return {};
    folders.realDriver = std::filesystem::weakly_canonical(driverDir, ec).string();
    if (ec) return {};
    std::lock_guard hold(lock);
    known = folders;
  }
  return UnmapNormal(TrimSlash(real), folders.realRoot, folders.realDriver);
}

}  // namespace qv::platform

// Names a folder on this machine only, so a server name is refused. The answer is the parent of
// the folder the driver files are mapped from.
BOOL GetPrinterDriverDirectoryW(LPWSTR pName, LPWSTR /*pEnvironment*/, DWORD Level, LPBYTE pDriverDirectory,
                                DWORD cbBuf, LPDWORD pcbNeeded) {
  try {
    if (pName && *pName) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    if (Level != 1) {
      SetLastError(ERROR_INVALID_LEVEL);
      return FALSE;
    }
    std::u16string dir(qv::platform::kDriverDirectory);
    dir.pop_back();  // trailing backslash
    dir.erase(dir.rfind(u'\\'));  // the "3" version folder
    // The size is in bytes with the terminator: 10 characters need 22. It is reported before the
    // buffer is tested, so a first call without a buffer learns how much to allocate.
    DWORD needed = static_cast<DWORD>((dir.size() + 1) * sizeof(char16_t));
    if (pcbNeeded) *pcbNeeded = needed;
    if (!pDriverDirectory || cbBuf < needed) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    std::memcpy(pDriverDirectory, dir.c_str(), needed);
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}
