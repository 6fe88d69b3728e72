/*
 * Keeps answers about installed fonts (matches, family names and faces) in memory and in one text
 * file, so that a later process can take them over. The first query or Keep call reads the file,
 * once, and accepts its answers only if every record in it parses and the recorded fontconfig
 * version, environment and paths still hold. A query that returns false has no answer stored; the
 * Keep functions store one and mark the snapshot as changed. A changed process-wide snapshot is
 * written back at exit. Queries, Keep functions and Save take the mutex, while Load and Changed
 * rely on their caller holding it.
 */
#include "gdi/font_snapshot.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "gdi/font_ft.h"
#include "platform/config.h"
#include "platform/temp_file.h"

namespace qv::platform::gdi {
namespace {

// The number changes with the rules that made the answers (2: a name cut to a LOGFONT's length
// finds its face), so that none an older rule gave is taken.
constexpr const char* kHeader = "qvfonts 2";
// What fontconfig reads from the environment: its own variables, the folders it looks in, and
// the language that matching prefers.
constexpr const char* kEnvironment[] = {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "HOME",
                                        "XDG_CONFIG_HOME", "XDG_DATA_HOME",   "XDG_CACHE_HOME",     "FC_LANG",
                                        "LC_ALL",          "LC_CTYPE",        "LANG",               "LANGUAGE"};

// Fields are separated by tabs and records by newlines; both, the escape character and other
// control characters are written as %XX.
std::string Escape(std::string_view s) {
  std::string out;
  for (const char c : s) {
    // The unsigned value keeps bytes from 0x80 up, as in UTF-8 text, from turning negative and
    // passing for control characters.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || c == '%' || u == 0x7F) {
      char hex[4];
      // A tab becomes %09 and a percent sign %25, three characters and the terminator, which fill
      // hex exactly.
      std::snprintf(hex, sizeof hex, "%%%02X", u);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reverses Escape. A percent sign without two hex digits after it makes the whole field invalid,
// and the caller must then ignore what out holds.
bool Unescape(std::string_view s, std::string& out) {
  out.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    if (i + 2 >= s.size()) return false;
    const int hi = HexValue(s[i + 1]), lo = HexValue(s[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

// Empty fields are kept, and even an empty line gives one field, so the caller can read the first
// without a check.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  out.reserve(18);  // a face's record, the longest
  size_t at = 0;
  while (true) {
    const size_t tab = line.find('\t', at);
    out.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
    if (tab == std::string::npos) break;
    at = tab + 1;
  }
  return out;
}

// A path as fontconfig saw it: "S path mtime-seconds mtime-nanoseconds size inode", or
// "A path" when it did not exist.
std::string PathRecord(const std::string& path) {
  // Load builds this record again and compares it as text, so a change in any of the numbers, or a
  // path that appears or vanishes, makes the snapshot stale. Any failure of stat counts as absent.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return "A\t" + Escape(path);
  return "S\t" + Escape(path) + "\t" + std::to_string(st.st_mtim.tv_sec) + "\t" + std::to_string(st.st_mtim.tv_nsec) +
         "\t" + std::to_string(st.st_size) + "\t" + std::to_string(st.st_ino);
}

// An unset variable and one set to nothing give different records, U and E, since programs may
// treat them differently.
std::string EnvironmentRecord(const char* name) {
  const char* v = std::getenv(name);
  return v == nullptr ? std::string("U\t") + name : std::string("E\t") + name + "\t" + Escape(v);
}

// A path with no slash, or with its only slash at the front, gives the root.
std::string Parent(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

// Where fontconfig looks for a user's configuration and fonts, whether or not they exist now:
// one made later changes what it reads.
std::vector<std::string> UserPlaces() {
  std::vector<std::string> out;
  const char* home = std::getenv("HOME");
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* data = std::getenv("XDG_DATA_HOME");
  const std::string h = home != nullptr ? home : "";
  // An XDG variable that is unset or empty falls back to its usual folder under HOME.
  const std::string c = config != nullptr && *config ? config : h + "/.config";
  const std::string d = data != nullptr && *data ? data : h + "/.local/share";
  for (const std::string& p : {c, c + "/fontconfig", c + "/fontconfig/conf.d", c + "/fontconfig/fonts.conf", d + "/fonts",
                               h + "/.fonts.conf", h + "/.fonts.conf.d", h + "/.fonts"}) {
    out.push_back(p);
  }
  return out;
}

// Copies the strings out before FcStrListDone frees the list. A null list gives an empty result.
std::vector<std::string> Strings(FcStrList* list) {
  std::vector<std::string> out;
  if (list == nullptr) return out;
  while (FcChar8* s = FcStrListNext(list)) out.emplace_back(reinterpret_cast<const char*>(s));
  FcStrListDone(list);
  return out;
}

// ---- answers as text --------------------------------------------------------------------

std::string Text(const std::u16string& s) { return Escape(Utf16ToUtf8(s)); }

bool ReadText(const std::string& field, std::u16string& out) {
  std::string utf8;
  if (!Unescape(field, utf8)) return false;
  out = Utf8ToUtf16(utf8);
  return true;
}

// The whole field must be a number: an empty field or characters left after the digits are
// refused.
bool ReadNumber(const std::string& field, long long& out) {
  if (field.empty()) return false;
  char* end = nullptr;
  out = std::strtoll(field.c_str(), &end, 10);
  return end != nullptr && *end == '\0';
}

// Writes nine fields in the order in which ReadChoice takes them, so a change here needs the same
// change there and a new number in kHeader.
std::string ChoiceText(const FontChoice& c) {
  return Escape(c.path) + "\t" + std::to_string(c.index) + "\t" + Text(c.family) + "\t" + Text(c.style) + "\t" +
         Text(c.fullName) + "\t" + std::to_string(c.faceWeight) + "\t" + (c.faceItalic ? "1" : "0") + "\t" +
         (c.simBold ? "1" : "0") + "\t" + (c.simItalic ? "1" : "0");
}

// Reads a choice that must fill the rest of the record from field at. The chain stops at the first
// bad field, and the comma expression at its end assigns the numbers only when all have been read.
bool ReadChoice(const std::vector<std::string>& f, size_t at, FontChoice& c) {
  long long index = 0, weight = 0, italic = 0, bold = 0, oblique = 0;
  return f.size() == at + 9 && Unescape(f[at], c.path) && ReadNumber(f[at + 1], index) && ReadText(f[at + 2], c.family) &&
         ReadText(f[at + 3], c.style) && ReadText(f[at + 4], c.fullName) && ReadNumber(f[at + 5], weight) &&
         ReadNumber(f[at + 6], italic) && ReadNumber(f[at + 7], bold) && ReadNumber(f[at + 8], oblique) &&
         (c.index = static_cast<int>(index), c.faceWeight = static_cast<LONG>(weight), c.faceItalic = italic != 0,
          c.simBold = bold != 0, c.simItalic = oblique != 0, true);
}

// Writes the 17 fields that follow the F mark; ReadFace addresses them by position, so both must
// change together.
std::string FaceText(const InstalledFace& f) {
  std::string out = Escape(f.path) + "\t" + std::to_string(f.index) + "\t" + Text(f.family) + "\t" + Text(f.style) + "\t" +
                    Text(f.fullName) + "\t" + std::to_string(f.weight) + "\t" + (f.italic ? "1" : "0") + "\t" +
                    (f.fixedPitch ? "1" : "0") + "\t" + (f.cff ? "1" : "0") + "\t" + std::to_string(f.pitchAndFamily);
  for (const DWORD v : {f.signature.fsUsb[0], f.signature.fsUsb[1], f.signature.fsUsb[2], f.signature.fsUsb[3],
                        f.signature.fsCsb[0], f.signature.fsCsb[1]}) {
    out += "\t" + std::to_string(v);
  }
  std::string charsets;
  for (const BYTE c : f.charsets) charsets += (charsets.empty() ? "" : ",") + std::to_string(c);
  return out + "\t" + charsets;
}

bool ReadFace(const std::vector<std::string>& f, InstalledFace& face) {
  if (f.size() != 18) return false;
  long long n[15] = {};
  // Positions of the numeric fields within the record. Their values land in n in this order: f[2],
  // the index, in n[0], f[6], the weight, in n[1], and the six signature words of f[11] to f[16]
  // in n[6] to n[11].
  const size_t numbers[] = {2, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  for (size_t i = 0; i < std::size(numbers); ++i) {
    if (!ReadNumber(f[numbers[i]], n[i])) return false;
  }
  if (!Unescape(f[1], face.path) || !ReadText(f[3], face.family) || !ReadText(f[4], face.style) ||
      !ReadText(f[5], face.fullName)) {
    return false;
  }
  face.index = static_cast<int>(n[0]);
  face.weight = static_cast<LONG>(n[1]);
  face.italic = n[2] != 0, face.fixedPitch = n[3] != 0, face.cff = n[4] != 0;
  face.pitchAndFamily = static_cast<BYTE>(n[5]);
  for (int i = 0; i < 4; ++i) face.signature.fsUsb[i] = static_cast<DWORD>(n[6 + i]);
  for (int i = 0; i < 2; ++i) face.signature.fsCsb[i] = static_cast<DWORD>(n[10 + i]);
  face.charsets.clear();
  // The comma-separated list, as getline would cut it (a last comma ends it): a string stream
  // for each of some hundred faces cost a tenth of reading the snapshot.
  const std::string& list = f[17];
  for (size_t at = 0; at < list.size();) {
    const size_t comma = list.find(',', at);
    const std::string item = list.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    long long c = 0;
    // Each charset must fit a BYTE, so an item such as 256 makes the record invalid instead of
    // being cut to 0.
    if (!ReadNumber(item, c) || c < 0 || c > 255) return false;
    face.charsets.push_back(static_cast<BYTE>(c));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return true;
}

void SaveAtExit() { FontSnapshot::Process().Save(); }

}  // namespace

FontSnapshot::FontSnapshot(std::string file) : file_(std::move(file)) {}

FontSnapshot& FontSnapshot::Process() {
  // Built on first use; the language makes this initialisation happen once even with several
  // threads.
  static FontSnapshot snapshot(File());
  return snapshot;
}

// Without a configured root the name is empty: Load then finds nothing to open and Save returns
// early, so the answers live only in memory.
std::string FontSnapshot::File() { return Config().root.empty() ? std::string() : Config().root + "/fonts.cache"; }

void FontSnapshot::Load() {
  if (loaded_) return;
  // Set before the file is opened, so a missing or stale file is not tried again on each query.
  loaded_ = true;
  std::ifstream in(file_, std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line) || line != kHeader) return;
  // Everything is read into locals and moved to the members only at the end, so a bad record near
  // the end of the file cannot leave half of its answers in use.
  decltype(matches_) matches;
  std::optional<std::set<std::u16string>> names;
  decltype(familyFaces_) families;
  std::optional<std::vector<InstalledFace>> all;
  std::vector<InstalledFace>* faces = nullptr;  // the list the F records go to
  bool valid = true;
  while (valid && std::getline(in, line)) {
    const std::vector<std::string> f = Fields(line);
    const std::string& kind = f[0];
    std::string text;
    if (kind == "V") {
      valid = f.size() == 2 && f[1] == std::to_string(FcGetVersion());
    } else if (kind == "E" || kind == "U") {
      // The field count is tested first because f[1] is read next. The record is then made afresh
      // from the current environment and must equal the line.
      valid = f.size() == (kind == "E" ? 3u : 2u) && EnvironmentRecord(f[1].c_str()) == line;
    } else if (kind == "S" || kind == "A") {
      valid = f.size() >= 2 && Unescape(f[1], text) && PathRecord(text) == line;
    } else if (kind == "M") {
      std::optional<FontChoice> choice;
      // A lone "-" records that the search found no font. It is stored as an empty choice, an
      // answer in its own right, unlike a key that is absent.
      if (f.size() == 3 && f[2] == "-") {
        valid = Unescape(f[1], text);
      } else {
        FontChoice c;
        valid = f.size() > 2 && Unescape(f[1], text) && ReadChoice(f, 2, c);
        choice = std::move(c);
      }
      if (valid) matches[text] = std::move(choice);
    } else if (kind == "N") {
      std::u16string name;
      valid = f.size() == 2 && ReadText(f[1], name);
      // The first N record creates the set even when its name is empty, which tells a known empty
      // list from one that was never asked for.
      if (!names) names.emplace();
      if (valid && !name.empty()) names->insert(name);
    } else if (kind == "L") {
      std::u16string name;
      valid = f.size() == 2 && ReadText(f[1], name);
      // Creates the family's entry even if no F record follows, so a name known to have no faces
      // is remembered too. The F records that come next are added to this list until another L or
      // W record.
      faces = &families[name];
    } else if (kind == "W") {
      all.emplace();
      faces = &*all;
    } else if (kind == "F") {
      InstalledFace face;
      // An F record before any L or W has no list to go to and makes the file invalid.
      valid = faces != nullptr && ReadFace(f, face);
      if (valid) faces->push_back(std::move(face));
    } else {
      valid = false;
    }
  }
  if (!valid) return;
  matches_ = std::move(matches);
  familyNames_ = std::move(names);
  familyFaces_ = std::move(families);
  allFaces_ = std::move(all);
}

// The return value says whether the answer is known, not whether a font was found: true with an
// empty choice means that the search is known to find nothing.
bool FontSnapshot::Match(const std::string& key, std::optional<FontChoice>& choice) {
  std::lock_guard lock(mutex_);
  Load();
  const auto it = matches_.find(key);
  if (it == matches_.end()) return false;
  choice = it->second;
  return true;
}

bool FontSnapshot::FamilyNames(std::set<std::u16string>& names) {
  std::lock_guard lock(mutex_);
  Load();
  if (!familyNames_) return false;
  names = *familyNames_;
  return true;
}

// The name is looked up exactly as given, so callers must fold it the same way here and in
// KeepFamilyFaces.
bool FontSnapshot::FamilyFaces(const std::u16string& foldedName, std::vector<InstalledFace>& faces) {
  std::lock_guard lock(mutex_);
  Load();
  const auto it = familyFaces_.find(foldedName);
  if (it == familyFaces_.end()) return false;
  faces = it->second;
  return true;
}

bool FontSnapshot::AllFaces(std::vector<InstalledFace>& faces) {
  std::lock_guard lock(mutex_);
  Load();
  if (!allFaces_) return false;
  faces = *allFaces_;
  return true;
}

void FontSnapshot::Changed(FcConfig* config) {
  if (config == nullptr) return;
  // Save clears dirty_ but leaves config_ set, so this holds at most once and the exit handler is
  // not registered again.
  const bool first = config_ == nullptr && !dirty_;
  // Only the pointer is kept and no reference is taken here; Save asks this configuration for its
  // files and folders, so it must still exist then.
  config_ = config;
  dirty_ = true;
  // The handler is registered after the static snapshot has been built, and exit runs these in
  // reverse order, so Save runs before the snapshot is destroyed. A separate FontSnapshot object
  // is not saved this way.
  if (first && this == &Process()) std::atexit(SaveAtExit);
}

void FontSnapshot::KeepMatch(FcConfig* config, const std::string& key, const std::optional<FontChoice>& choice) {
  std::lock_guard lock(mutex_);
  // The file must be read before the new answer is stored: a later Load would replace the members
  // and lose it, and a Save without the file's contents would drop the older answers.
  Load();
  matches_[key] = choice;
  Changed(config);
}

void FontSnapshot::KeepFamilyNames(FcConfig* config, const std::set<std::u16string>& names) {
  std::lock_guard lock(mutex_);
  Load();
  familyNames_ = names;
  Changed(config);
}

void FontSnapshot::KeepFamilyFaces(FcConfig* config, const std::u16string& foldedName,
                                   const std::vector<InstalledFace>& faces) {
  std::lock_guard lock(mutex_);
  Load();
  familyFaces_[foldedName] = faces;
  Changed(config);
}

void FontSnapshot::KeepAllFaces(FcConfig* config, const std::vector<InstalledFace>& faces) {
  std::lock_guard lock(mutex_);
  Load();
  allFaces_ = faces;
  Changed(config);
}

void FontSnapshot::Save() {
  std::lock_guard lock(mutex_);
  // Writes only when there is something new, a configuration to describe and an absolute path,
  // which does not depend on the current directory at exit.
  if (!dirty_ || config_ == nullptr || file_.empty() || file_.front() != '/') return;
  dirty_ = false;
  std::string out = std::string(kHeader) + "\nV\t" + std::to_string(FcGetVersion()) + "\n";
  // The version, environment and path records go before the answers, so Load meets a mismatch and
  // stops before it parses any of them.
  for (const char* name : kEnvironment) out += EnvironmentRecord(name) + "\n";
  // The set drops duplicates, such as the one folder shared by many configuration files.
  std::set<std::string> places;
  for (const std::string& file : Strings(FcConfigGetConfigFiles(config_))) {
    places.insert(file);
    // The folder is recorded along with the file because a file added to it or removed from it
    // changes the folder's modification time.
    places.insert(Parent(file));
  }
  for (const std::string& dir : Strings(FcConfigGetFontDirs(config_))) places.insert(dir);
  for (const std::string& p : UserPlaces()) places.insert(p);
  for (const std::string& p : places) out += PathRecord(p) + "\n";
  for (const auto& [key, choice] : matches_) out += "M\t" + Escape(key) + "\t" + (choice ? ChoiceText(*choice) : "-") + "\n";
  if (familyNames_) {
    // The empty record keeps an empty set of names apart from an unknown one when the file is read
    // back.
    out += "N\t\n";
    for (const auto& name : *familyNames_) out += "N\t" + Text(name) + "\n";
  }
  for (const auto& [name, faces] : familyFaces_) {
    out += "L\t" + Text(name) + "\n";
    for (const auto& f : faces) out += "F\t" + FaceText(f) + "\n";
  }
  if (allFaces_) {
    out += "W\n";
    for (const auto& f : *allFaces_) out += "F\t" + FaceText(f) + "\n";
  }
  // A cache: written whole or not at all, without waiting for the disk.
  StagedFile file(file_);
  // If opening or writing fails, nothing is committed and the answers remain in memory only.
  if (file.Open() && file.Write(out.data(), out.size())) file.Commit(false);
}

}  // namespace qv::platform::gdi
