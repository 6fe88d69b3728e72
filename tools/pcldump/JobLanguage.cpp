#include "JobLanguage.h"

#include <cctype>
#include <cstring>

namespace pcl {

namespace {

constexpr char kUel[] = "\x1B%-12345X";
constexpr size_t kUelSize = sizeof kUel - 1;

bool HeaderAt(const std::vector<uint8_t>& b, size_t at) {
  static constexpr char kName[] = " HP-PCL XL";
  constexpr size_t n = sizeof kName - 1;
  return at + 1 + n <= b.size() && (b[at] == ')' || b[at] == '(') && std::memcmp(b.data() + at + 1, kName, n) == 0;
}

size_t FindHeaderFrom(const std::vector<uint8_t>& b, size_t from) {
  for (size_t at = from; at < b.size(); ++at) {
    if (HeaderAt(b, at)) return at;
  }
  return std::string::npos;
}

// The next word of a PJL line in upper case, after white space; `at` moves past it.
std::string Word(const std::vector<uint8_t>& b, size_t& at, size_t end) {
  while (at < end && (b[at] == ' ' || b[at] == '\t')) ++at;
  std::string w;
  while (at < end && std::isalpha(b[at])) w += static_cast<char>(std::toupper(b[at++]));
  return w;
}

// The language a PJL line [from, end) enters, empty when it is no ENTER LANGUAGE command.
std::string EnteredLanguage(const std::vector<uint8_t>& b, size_t from, size_t end) {
  size_t at = from + 4;  // past "@PJL"
  if (Word(b, at, end) != "ENTER" || Word(b, at, end) != "LANGUAGE") return {};
  while (at < end && (b[at] == ' ' || b[at] == '\t')) ++at;
  if (at >= end || b[at] != '=') return {};
  ++at;
  return Word(b, at, end);
}

}  // namespace

size_t FindXlStreamHeader(const std::vector<uint8_t>& b) {
  if (HeaderAt(b, 0)) return 0;
  // Lines start at the beginning, after a line feed, or after a universal exit.
  bool lineStart = true;
  for (size_t at = 0; at < b.size();) {
    if (b[at] == 0x1B && b.size() - at >= kUelSize && std::memcmp(b.data() + at, kUel, kUelSize) == 0) {
      at += kUelSize;
      if (HeaderAt(b, at)) return at;
      lineStart = true;
      continue;
    }
    if (lineStart && b.size() - at >= 4 && std::memcmp(b.data() + at, "@PJL", 4) == 0) {
      size_t end = at;
      while (end < b.size() && b[end] != '\n') ++end;
      const std::string language = EnteredLanguage(b, at, end);
      if (language == "PCLXL") return FindHeaderFrom(b, end);
      // Another language holds no PCL XL stream.
      if (!language.empty()) return std::string::npos;
      at = end;
      continue;
    }
    lineStart = b[at] == '\n';
    ++at;
  }
  return std::string::npos;
}

}  // namespace pcl
