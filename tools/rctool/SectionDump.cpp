/*
 * Turns a parsed resource section into one text for reading, or into a tree of files. DumpSection
 * and ExtractSection both walk the entries in order, fetch the bytes through EntryBytes and branch
 * on the type, so a new resource type has to be considered in both. DumpSection writes damage into
 * its text as a comment line, while ExtractSection collects it in the problem list; in both, the
 * walk goes on with the next entry. The entries must come from the same section that is passed
 * with them.
 */
#include "SectionDump.h"

#include <cstdio>
#include <filesystem>

#include "DialogText.h"
#include "ImageFiles.h"
#include "SectionCheck.h"
#include "TextTables.h"
#include "platform/dialog_template.h"
#include "platform/resources.h"
#include "platform/temp_file.h"
#include "platform/text.h"

namespace rctool {
namespace {

namespace fs = std::filesystem;
using qv::platform::ResourceEntry;
using qv::platform::ResourceId;

// A string literal selects this overload and a kRt constant the one below, so named and numbered
// types read alike at the call.
bool IsType(const ResourceEntry& e, const char16_t* name) { return e.type == ResourceId::Name(name); }
bool IsType(const ResourceEntry& e, WORD number) { return e.type == ResourceId::Number(number); }

std::string Hex(std::string_view bytes) {
  std::string out;
  char b[3];
  // The loop variable is unsigned so that bytes from 0x80 up stay positive: 0xE9 prints as E9,
  // while a negative char would widen to FFFFFFE9 and not fit the buffer of two digits and a
  // terminator.
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%02X", c);
    out += b;
  }
  return out;
}

// A file name part from an id read out of the module: only characters that cannot leave the
// folder or clash with the name's other parts.
std::string SafeName(const ResourceId& id) {
  // One unsuitable character puts the whole text into hexadecimal, not just that character: A.B
  // becomes x412E42. The dot has to go because it separates the name from the language in the file
  // name.
  const std::string text = qv::platform::ResourceNameText(id);
  for (char c : text)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
      return "x" + Hex(text);
  return text;
}

// Builds the single comment line for a resource that is not printed as source. The contents are
// decoded first, so the sizes shown come from a resource that passed its check; types without a
// branch get only their byte count.
std::string Summary(std::span<const BYTE> section, const ResourceEntry& e) {
  const std::span<const BYTE> bytes = EntryBytes(section, e);
  std::string why;
  std::string line = "// " + qv::platform::DescribeResource(e) + ": ";
  if (IsType(e, u"PNGS")) {
    DWORD w = 0, h = 0;
    if (!CheckPng(bytes, w, h, &why)) return line + "damaged: " + why + "\n";
    return line + "PNG " + std::to_string(w) + " x " + std::to_string(h) + ", " + std::to_string(bytes.size()) + " bytes\n";
  }
  if (IsType(e, kRtBitmap) || IsType(e, kRtIcon)) {
    qv::platform::PackedDibLayout l;
    const bool ok = IsType(e, kRtBitmap) ? qv::platform::CheckPackedDib(bytes, l, &why)
                                         : qv::platform::CheckIconImage(bytes, l, &why);
    if (!ok) return line + "damaged: " + why + "\n";
    return line + std::to_string(l.bitCount) + "-bit DIB " + std::to_string(l.width) + " x " +
           std::to_string(l.height) + "\n";
  }
  if (IsType(e, kRtGroupIcon)) {
    std::vector<GRPICONDIRENTRY> images;
    if (!qv::platform::CheckIconGroup(bytes, images, &why)) return line + "damaged: " + why + "\n";
    line += std::to_string(images.size()) + (images.size() == 1 ? " image:" : " images:");
    // A width or height byte of 0 stands for 256 in an icon directory, since 256 does not fit in a
    // byte.
    for (const GRPICONDIRENTRY& g : images)
      line += " icon " + std::to_string(g.nId) + " (" + std::to_string(g.bWidth ? g.bWidth : 256) + " x " +
              std::to_string(g.bHeight ? g.bHeight : 256) + ", " + std::to_string(g.wBitCount) + "-bit)";
    return line + "\n";
  }
  return line + std::to_string(bytes.size()) + " bytes\n";
}

bool WriteFile(const fs::path& path, std::span<const BYTE> bytes) {
  std::error_code ec;
  // The error code is not looked at: a folder that already exists is no error, and one that could
  // not be made shows when the file in it cannot be opened.
  fs::create_directories(path.parent_path(), ec);
  // Beside the target and renamed over it: a link placed at the name is replaced, never
  // followed, and a failed write leaves what was there.
  qv::platform::StagedFile file(path.string());
  return file.Open() && file.Write(bytes.data(), bytes.size()) && file.UseUmaskMode() && file.Commit(false);
}

}  // namespace

std::string DumpSection(std::span<const BYTE> section, const std::vector<ResourceEntry>& entries) {
  std::string out;
  for (const ResourceEntry& e : entries) {
    const std::span<const BYTE> bytes = EntryBytes(section, e);
    std::string why;
    // Puts a blank line between resources but none before the first.
    if (!out.empty()) out += "\n";
    if (IsType(e, kRtDialog)) {
      qv::platform::DialogTemplate d;
      out += "// " + qv::platform::DescribeResource(e) + "\n";
      if (!qv::platform::ParseDialogTemplate(bytes.data(), bytes.size(), d, &why))
        out += "// damaged: " + why + "\n";
      else
        out += PrintDialogText(e.name, e.language, d);
    } else if (IsType(e, u"STRINGS")) {
      TableContents t;
      out += "// " + qv::platform::DescribeResource(e) + ": ";
      if (!ReadTable(std::vector<BYTE>(bytes.begin(), bytes.end()), e.language, t, &why)) {
        out += "damaged: " + why + "\n";
        continue;
      }
      out += t.wide ? "UTF-16" : "8-bit";
      // A table without a section line has no ids to list, so its text is shown as one quoted
      // piece.
      if (!t.hasSection) {
        out += " text\n" + QuoteText(t.plain) + "\n";
        continue;
      }
      // This buffer hides the section parameter until the end of the branch; the resource's bytes
      // were taken before it.
      char section[8];
      std::snprintf(section, sizeof section, "%04x", t.section);
      out += std::string(" table, section [") + section + "], " + std::to_string(t.texts.size()) + " texts\n";
      for (const TableText& text : t.texts) out += std::to_string(text.id) + " " + QuoteText(text.text) + "\n";
    } else if (IsType(e, u"XML") || IsType(e, kRtManifest)) {
      out += Summary(section, e);
      // The document is copied byte for byte in its own encoding. The newline below is added only
      // if the document lacks one, so that the next resource starts on a fresh line.
      out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      if (!bytes.empty() && bytes.back() != '\n') out += "\n";
    } else {
      out += Summary(section, e);
    }
  }
  return out;
}

bool ExtractSection(std::span<const BYTE> section, const std::vector<ResourceEntry>& entries, const std::string& dir,
                    std::vector<std::string>& problems) {
  problems.clear();
  for (const ResourceEntry& e : entries) {
    const std::span<const BYTE> bytes = EntryBytes(section, e);
    // Gives MAIN.1041 for the name MAIN in language 1041, the same form that ParseStem takes apart
    // when a folder is built. The language keeps translations of one resource from overwriting
    // each other.
    const std::string file = SafeName(e.name) + "." + std::to_string(e.language);
    std::string why;
    fs::path path;
    std::vector<BYTE> content;
    if (IsType(e, kRtIcon)) continue;  // inside the groups' .ico files
    if (IsType(e, kRtDialog)) {
      qv::platform::DialogTemplate d;
      if (!qv::platform::ParseDialogTemplate(bytes.data(), bytes.size(), d, &why)) {
        problems.push_back(qv::platform::DescribeResource(e) + ": " + why);
        continue;
      }
      const std::string text = PrintDialogText(e.name, e.language, d);
      content.assign(text.begin(), text.end());
      path = fs::path(dir) / "dialogs" / (file + ".dlg");
    } else if (IsType(e, u"STRINGS")) {
      path = fs::path(dir) / "strings" / (file + ".txt");
      // These are the stored bytes, whether UTF-16 or 8-bit, and not the listing that DumpSection
      // prints. Like PNG and XML data they are copied unchecked, so a damaged table is still
      // extracted.
      content.assign(bytes.begin(), bytes.end());
    } else if (IsType(e, u"PNGS")) {
      path = fs::path(dir) / "pngs" / (file + ".png");
      content.assign(bytes.begin(), bytes.end());
    } else if (IsType(e, u"XML")) {
      path = fs::path(dir) / "xml" / (file + ".xml");
      content.assign(bytes.begin(), bytes.end());
    } else if (IsType(e, kRtManifest)) {
      path = fs::path(dir) / "manifests" / (file + ".manifest");
      content.assign(bytes.begin(), bytes.end());
    } else if (IsType(e, kRtBitmap)) {
      qv::platform::PackedDibLayout l;
      // BmpFileFromDib expects a checked DIB, so the check has to come before it.
      if (!qv::platform::CheckPackedDib(bytes, l, &why)) {
        problems.push_back(qv::platform::DescribeResource(e) + ": " + why);
        continue;
      }
      path = fs::path(dir) / "bitmaps" / (file + ".bmp");
      content = BmpFileFromDib(bytes);
    } else if (IsType(e, kRtGroupIcon)) {
      std::vector<GRPICONDIRENTRY> group;
      if (!qv::platform::CheckIconGroup(bytes, group, &why)) {
        problems.push_back(qv::platform::DescribeResource(e) + ": " + why);
        continue;
      }
      std::vector<std::span<const BYTE>> images;
      for (const GRPICONDIRENTRY& g : group) {
        const ResourceEntry* icon = FindEntry(entries, kRtIcon, g.nId, e.language);
        // Stopping early leaves fewer images than group entries, which the comparison after the
        // loop turns into a problem: with the second of three icons missing, the sizes are 1 and
        // 3. The two lists must match one to one because IcoFileFromGroup pairs them by position.
        if (!icon) break;
        images.push_back(EntryBytes(section, *icon));
      }
      if (images.size() != group.size()) {
        problems.push_back(qv::platform::DescribeResource(e) + ": an icon of the group is missing");
        continue;
      }
      path = fs::path(dir) / "icons" / (file + ".ico");
      content = IcoFileFromGroup(group, images);
    } else {
      // The type becomes a folder name here, so it goes through SafeName just like the resource's
      // name.
      path = fs::path(dir) / "other" / SafeName(e.type) / (file + ".bin");
      content.assign(bytes.begin(), bytes.end());
    }
    // A failed write is noted and the remaining resources are still written.
    if (!WriteFile(path, content)) problems.push_back(qv::platform::DescribeResource(e) + ": cannot write " + path.string());
  }
  return problems.empty();
}

}  // namespace rctool
