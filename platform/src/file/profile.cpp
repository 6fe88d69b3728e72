/*
 * Reads whole numbers from INI files for the Windows profile calls. Both entry points bring the
 * section and key to narrow text and the file name to UTF-16, then FromFile locates and reads the
 * file and ProfileIntFromText searches it. Nothing is kept between calls, so each one reads the
 * file afresh. Any failure on the way, an exception included, gives the caller's default.
 */
#include "platform/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "file/wide.h"
#include "platform/errors.h"
#include "platform/paths.h"

namespace {

// The carriage return is trimmed at the end only, which lets files with Windows line ends pass
// through a split at line feeds.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Ignores case for ASCII letters only; other bytes must be equal, which also keeps the result
// independent of the locale.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Takes the digits at the start and ignores what follows: "12 ; note" gives 12. "-5" gives
// 4294967291, which is -5 again once read as an INT. Without a digit in front, as in "abc" or "-",
// the default is returned. Large values wrap modulo 2^32.
UINT LeadingNumber(std::string_view value, INT defaultValue) {
  bool negative = false;
  if (!value.empty() && value.front() == '-') {
    negative = true;
    value.remove_prefix(1);
  }
  if (value.empty() || value.front() < '0' || value.front() > '9') return static_cast<UINT>(defaultValue);
  UINT n = 0;
  for (char c : value) {
    if (c < '0' || c > '9') break;
    n = n * 10u + static_cast<UINT>(c - '0');
  }
  return negative ? 0u - n : n;
}

// The whole file, or false when it cannot be read; a file longer than the limit is read to it.
bool ReadProfile(const std::string& path, std::string& text) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // Tested on the open descriptor, so the answer holds for the very file that is read. Folders and
  // devices are refused.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  char buffer[8192];
  while (text.size() < kMaxProfileBytes) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // A read error ends the loop like the end of the file, and what was read so far is used.
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  // The last block can carry the text past the limit by up to one buffer, so the surplus is cut.
  if (text.size() > kMaxProfileBytes) text.resize(kMaxProfileBytes);
  return true;
}

// A bare name such as "app.ini" is looked for in the Windows folder; any separator or colon means
// that the caller gave a path.
std::u16string ProfilePath(std::u16string_view name) {
  for (char16_t c : name)
    if (c == u'\\' || c == u'/' || c == u':') return std::u16string(name);
  return std::u16string(qv::platform::kWindowsDirectory) + u"\\" + std::u16string(name);
}

UINT FromFile(std::u16string_view file, std::string_view section, std::string_view key, INT defaultValue) {
  const std::string path = qv::platform::MapPath(ProfilePath(file));
  std::string text;
  if (path.empty() || !ReadProfile(path, text)) return static_cast<UINT>(defaultValue);
  return qv::platform::ProfileIntFromText(text, section, key, defaultValue);
}

}  // namespace

namespace qv::platform {

// The first matching key decides, even when its value is not a number and so yields the default. A
// section may occur more than once: the search goes on into a later one if the key was not in the
// earlier.
UINT ProfileIntFromText(std::string_view text, std::string_view section, std::string_view key, INT defaultValue) {
  bool inSection = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    // The last line may lack a line feed; the rest is then set empty, which ends the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      // Each header switches the section on or off. One without a closing bracket belongs to no
      // section, so the keys after it are passed over.
      inSection = close != std::string_view::npos && SameName(Trim(line.substr(1, close - 1)), section);
      continue;
    }
    if (!inSection) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || !SameName(Trim(line.substr(0, equals)), key)) continue;
    return LeadingNumber(Trim(line.substr(equals + 1)), defaultValue);
  }
  return static_cast<UINT>(defaultValue);
}

}  // namespace qv::platform

UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
  try {
    if (lpAppName == nullptr || lpKeyName == nullptr || lpFileName == nullptr) return static_cast<UINT>(nDefault);
    return FromFile(qv::platform::detail::AnsiToUtf16(lpFileName), lpAppName, lpKeyName, nDefault);
  } catch (...) {
    return static_cast<UINT>(nDefault);
  }
}

UINT GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault, LPCWSTR lpFileName) {
  try {
    if (lpAppName == nullptr || lpKeyName == nullptr || lpFileName == nullptr) return static_cast<UINT>(nDefault);
    return FromFile(lpFileName, qv::platform::detail::Utf16ToAnsi(lpAppName),
                    qv::platform::detail::Utf16ToAnsi(lpKeyName), nDefault);
  } catch (...) {
    return static_cast<UINT>(nDefault);
  }
}
