/*
 * Turns the built-in text into lists of names by group. The first lookup parses it once into a
 * static map; lookups return references into that map, so callers copy nothing. Names keep their
 * line order within a group, and one malformed line leaves the whole map empty.
 */
#include "AccessoryNames.h"

#include <map>

namespace {

// A tray name the tool reports fills at most its record.
constexpr size_t kMaxName = 111;

constexpr char kBuiltIn[] =
#include "accessory_names.inc"
    ;

// std::less<> lets find take a string_view without building a string.
const std::map<std::string, std::vector<std::string>, std::less<>>& Table() {
  static const auto table = [] {
    std::map<std::string, std::vector<std::string>, std::less<>> t;
    std::vector<std::pair<std::string, std::string>> lines;
    std::string error;
    if (ParseAccessoryNames(kBuiltIn, lines, error)) {
      for (auto& [group, name] : lines) t[group].push_back(name);
    }
    return t;
  }();
  return table;
}

}  // namespace

const std::vector<std::string>& AccessoryNames(std::string_view group) {
  static const std::vector<std::string> none;
  const auto& t = Table();
  const auto it = t.find(group);
  return it != t.end() ? it->second : none;
}

bool ParseAccessoryNames(std::string_view text, std::vector<std::pair<std::string, std::string>>& out,
                         std::string& error) {
  out.clear();
  size_t number = 0;
  while (!text.empty()) {
    const size_t eol = text.find('\n');
    // On a last line without a newline eol is npos, and substr takes the rest.
    std::string_view line = text.substr(0, eol);
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const size_t tab = line.find('\t');
    const std::string_view group = line.substr(0, tab);
    const std::string_view name = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
    if (tab == std::string_view::npos || group.empty() || name.empty() || name.size() > kMaxName) {
      error = "accessory names, line " + std::to_string(number) + ": expected GROUP<TAB>NAME of at most " +
              std::to_string(kMaxName) + " characters";
      // Lines accepted before the bad one are dropped too, so callers get all or nothing.
      out.clear();
      return false;
    }
    out.emplace_back(group, name);
  }
  return true;
}
