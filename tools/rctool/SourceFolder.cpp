/*
 * Compiles a folder of resource sources into a list of blobs. CompileFolder walks the known
 * subfolders in sorted order and gives each file to Compiler::File, which takes name and language
 * from the file name, converts the contents by kind and stores the result through Add. Icon files
 * are only queued; Groups must run after the last file to number their images. Problems are
 * collected rather than stopping the walk, so one run reports as many as it can, and the output
 * counts only when there are none.
 */
#include "SourceFolder.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>

#include "DialogText.h"
#include "ImageFiles.h"
#include "TextTables.h"
#include "platform/resources.h"
#include "platform/text.h"

namespace rctool {
namespace {

namespace fs = std::filesystem;
using qv::platform::ResourceBlob;
using qv::platform::ResourceId;

// Used when the file name gives no language; dialog templates then go by the language they state
// themselves.
constexpr WORD kDefaultLanguage = 1033;

enum class Kind { kDialogs, kStrings, kPngs, kBitmaps, kIcons, kXml, kManifests };

struct Folder {
  const char* name;
  const char* extension;
  Kind kind;
};
// A new row also needs a case in Compiler::File, and its folder name belongs in the message of
// CompileFolder and in the usage text of rctool.
constexpr Folder kFolders[] = {{"dialogs", ".dlg", Kind::kDialogs}, {"strings", ".txt", Kind::kStrings},
                               {"pngs", ".png", Kind::kPngs},       {"bitmaps", ".bmp", Kind::kBitmaps},
                               {"icons", ".ico", Kind::kIcons},     {"xml", ".xml", Kind::kXml},
                               {"manifests", ".manifest", Kind::kManifests}};

std::vector<BYTE> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// The whole string must be digits: 12a fails because parsing stops before its end, and a sign, a
// space or an overflowing value fails too. Leading zeros pass, so 007 and 7 are the same number.
bool ParseNumber(std::string_view s, unsigned long& v) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// "<name>[.<language>]" of a file name without its extension.
bool ParseStem(const std::string& stem, ResourceId& name, WORD& language, bool& hasLanguage, std::string& why) {
  std::string base = stem;
  hasLanguage = false;
  language = kDefaultLanguage;
  // The split is at the first dot: MAIN.1041 gives MAIN and 1041, while A.B.1041 is refused
  // because B.1041 is not a number.
  if (const std::size_t dot = stem.find('.'); dot != std::string::npos) {
    unsigned long lang = 0;
    if (!ParseNumber(stem.substr(dot + 1), lang) || lang > 0xFFFF) {
      why = "the part after the name, " + stem.substr(dot + 1) + ", is not a language number";
      return false;
    }
    base = stem.substr(0, dot);
    language = static_cast<WORD>(lang);
    hasLanguage = true;
  }
  unsigned long number = 0;
  if (ParseNumber(base, number)) {
    if (number < 1 || number > 0xFFFF) {
      why = "resource numbers run from 1 to 65535";
      return false;
    }
    name = ResourceId::Number(static_cast<WORD>(number));
    return true;
  }
  // A leading digit is not allowed, so a name cannot be confused with a number. A number too large
  // for ParseNumber also ends up here and is refused for its first digit.
  const bool identifier = !base.empty() && !(base[0] >= '0' && base[0] <= '9') &&
                          std::all_of(base.begin(), base.end(), [](char c) {
                            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
                          });
  if (!identifier) {
    why = "a resource is named by a number or by letters, digits and underscores";
    return false;
  }
  name = ResourceId::Name(qv::U16FromUtf8(base));
  return true;
}

// Holds the state of one CompileFolder call. out and problems refer to the caller's vectors, so
// what is added here is seen there directly.
struct Compiler {
  std::vector<ResourceBlob>& out;
  std::vector<std::string>& problems;
  // The file that first made each (type, name, language), so that a clash can name both files.
  std::map<std::tuple<ResourceId, ResourceId, WORD>, std::string> origin;
  // Icon groups wait for their image numbers until every group is known.
  struct PendingGroup {
    ResourceId name;
    WORD language;
    std::vector<BYTE> file;
    std::string path;
  };
  std::vector<PendingGroup> groups;

  void Problem(const fs::path& path, const std::string& why) { problems.push_back(path.string() + ": " + why); }

  void Add(const fs::path& path, ResourceId type, ResourceId name, WORD language, std::vector<BYTE> data) {
    // emplace does not replace an existing key, so the first file wins and it->second is its path.
    // The key holds copies, which leaves type and name free to be moved into the blob below.
    auto [it, added] = origin.emplace(std::make_tuple(type, name, language), path.string());
    if (!added) {
      Problem(path, qv::platform::ResourceTypeText(type) + " " + qv::platform::ResourceNameText(name) + " language " +
                        std::to_string(language) + " is also made by " + it->second);
      return;
    }
    out.push_back(ResourceBlob{std::move(type), std::move(name), language, std::move(data)});
  }

  void File(const fs::path& path, Kind kind) {
    ResourceId name;
    WORD language = kDefaultLanguage;
    bool hasLanguage = false;
    std::string why;
    if (!ParseStem(path.stem().string(), name, language, hasLanguage, why)) return Problem(path, why);
    std::vector<BYTE> bytes = ReadFile(path);
    switch (kind) {
      case Kind::kDialogs: {
        std::vector<DialogSource> dialogs;
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        // Text that does not survive the trip to UTF-16 and back unchanged is not valid UTF-8.
        if (qv::Utf8FromU16(qv::U16FromUtf8(text)) != text) return Problem(path, "not UTF-8");
        if (!ParseDialogText(text, dialogs, &why)) return Problem(path, why);
        if (dialogs.empty()) return Problem(path, "no template");
        // One file may hold the same dialog in several languages, but each template must carry the
        // file's name. A language in the file name binds them all; without one, each keeps its
        // own.
        for (DialogSource& d : dialogs) {
          if (d.name != name)
            return Problem(path, "line " + std::to_string(d.line) + ": template " +
                                     qv::platform::ResourceNameText(d.name) + " in the file of " +
                                     qv::platform::ResourceNameText(name));
          if (hasLanguage && d.language != language)
            return Problem(path, "line " + std::to_string(d.line) + ": language " + std::to_string(d.language) +
                                     " in a file of language " + std::to_string(language));
          Add(path, ResourceId::Number(kRtDialog), d.name, d.language, qv::platform::WriteDialogTemplate(d.dialog));
        }
        return;
      }
      case Kind::kStrings: {
        std::vector<BYTE> stored;
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (!CompileTable(text, language, stored, &why)) return Problem(path, why);
        return Add(path, ResourceId::Name(u"STRINGS"), name, language, std::move(stored));
      }
      case Kind::kPngs:
        // PNG, XML and manifest contents go in as they are; Build tests them later through
        // CheckSection.
        return Add(path, ResourceId::Name(u"PNGS"), name, language, std::move(bytes));
      case Kind::kXml:
        return Add(path, ResourceId::Name(u"XML"), name, language, std::move(bytes));
      case Kind::kManifests:
        return Add(path, ResourceId::Number(kRtManifest), name, language, std::move(bytes));
      case Kind::kBitmaps: {
        std::vector<BYTE> dib;
        if (!DibFromBmpFile(bytes, dib, &why)) return Problem(path, why);
        return Add(path, ResourceId::Number(kRtBitmap), name, language, std::move(dib));
      }
      case Kind::kIcons:
        groups.push_back(PendingGroup{name, language, std::move(bytes), path.string()});
        return;
    }
  }

  void Groups() {
    // Sorting by name and language makes the image numbers depend on the groups alone, not on the
    // order in which files arrived.
    std::sort(groups.begin(), groups.end(), [](const PendingGroup& a, const PendingGroup& b) {
      if (auto c = a.name <=> b.name; c != 0) return c < 0;
      return a.language < b.language;
    });
    // Wider than WORD so that it can reach 65536 and be caught below instead of wrapping to 0.
    // Numbers run on across groups: if the first has 3 images, the second starts at 4. A file that
    // fails to parse uses up none.
    unsigned next = 1;
    for (PendingGroup& g : groups) {
      IconGroup group;
      std::string why;
      if (next > 0xFFFF) return Problem(g.path, "more icon images than a module can number");
      if (!IconGroupFromIcoFile(g.file, static_cast<WORD>(next), group, &why)) {
        Problem(g.path, why);
        continue;
      }
      // Tests the last number the group would use: from 65534, two images end at 65535 and fit,
      // three do not.
      if (next + group.images.size() - 1 > 0xFFFF) return Problem(g.path, "more icon images than a module can number");
      Add(g.path, ResourceId::Number(kRtGroupIcon), g.name, g.language, std::move(group.directory));
      // The numbers must rise in image order, because the directory already refers to its images
      // as next, next + 1 and so on.
      for (std::vector<BYTE>& image : group.images)
        Add(g.path, ResourceId::Number(kRtIcon), ResourceId::Number(static_cast<WORD>(next++)), g.language,
            std::move(image));
    }
  }
};

}  // namespace

bool CompileFolder(const std::string& dir, std::vector<ResourceBlob>& out, std::vector<std::string>& problems) {
  out.clear();
  problems.clear();
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    problems.push_back(dir + ": not a folder");
    return false;
  }
  Compiler c{out, problems, {}, {}};
  std::vector<fs::path> entries;
  for (const auto& e : fs::directory_iterator(dir, ec)) entries.push_back(e.path());
  // Directory iteration has no defined order; sorting makes the same folder give the same blobs
  // and messages everywhere.
  std::sort(entries.begin(), entries.end());
  for (const fs::path& sub : entries) {
    // Loose files beside the subfolders are ignored, while an unknown subfolder is reported.
    if (!fs::is_directory(sub, ec)) continue;
    const Folder* folder = nullptr;
    for (const Folder& f : kFolders)
      if (sub.filename() == f.name) folder = &f;
    if (!folder) {
      c.Problem(sub, "not a resource folder (dialogs, strings, pngs, bitmaps, icons, xml, manifests)");
      continue;
    }
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(sub, ec)) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      // The comparison is case-sensitive, so LOGO.PNG is refused in pngs.
      if (!fs::is_regular_file(file, ec) || file.extension() != folder->extension) {
        c.Problem(file, std::string("not a ") + folder->extension + " file");
        continue;
      }
      c.File(file, folder->kind);
    }
  }
  c.Groups();
  return problems.empty();
}

}  // namespace rctool
