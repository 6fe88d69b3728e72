// The resource section: its directory checked entry by entry, and its writer.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "loader/elf_section.h"
#include "platform/errors.h"
#include "platform/resource_formats.h"
#include "platform/text.h"

namespace qv::platform {
namespace {

constexpr DWORD kDataAlignment = 8;

const char* KnownTypeName(WORD type) {
  switch (type) {
    case 1: return "CURSOR";
    case 2: return "BITMAP";
    case 3: return "ICON";
    case 4: return "MENU";
    case 5: return "DIALOG";
    case 6: return "STRING";
    case 7: return "FONTDIR";
    case 8: return "FONT";
    case 9: return "ACCELERATOR";
    case 10: return "RCDATA";
    case 11: return "MESSAGETABLE";
    case 12: return "GROUP_CURSOR";
    case 14: return "GROUP_ICON";
    case 16: return "VERSION";
    case 23: return "HTML";
    case 24: return "MANIFEST";
    default: return nullptr;
  }
}

// A type or name field of an entry: a number, or a name in the pool.
bool DecodeId(DWORD field, std::span<const BYTE> pool, ResourceId& out, const char* what, std::string* why) {
  auto fail = [&](const std::string& reason) {
    if (why) *why = std::string(what) + " " + reason;
    return false;
  };
  if (!(field & QV_RSRC_NAMED)) {
    if (field == 0 || field > 0xFFFF) return fail("number " + std::to_string(field) + " is not 1 to 65535");
    out = ResourceId::Number(static_cast<WORD>(field));
    return true;
  }
  const DWORD at = field & ~QV_RSRC_NAMED;
  if (at % 2 != 0 || at > pool.size() || pool.size() - at < 2) return fail("text lies outside the name pool");
  WORD count;
  std::memcpy(&count, pool.data() + at, 2);
  if (count == 0 || (pool.size() - at - 2) / 2 < count) return fail("text runs past the name pool");
  std::u16string text(count, u'\0');
  std::memcpy(text.data(), pool.data() + at + 2, count * 2u);
  if (text.find(u'\0') != std::u16string::npos) return fail("text holds a NUL");
  out = ResourceId::Name(text);
  return true;
}

}  // namespace

ResourceId ResourceId::Name(std::u16string_view text) { return ResourceId{0, qv::ToUpper(text)}; }

std::strong_ordering operator<=>(const ResourceId& a, const ResourceId& b) {
  if (a.IsNumber() != b.IsNumber()) return a.IsNumber() ? std::strong_ordering::less : std::strong_ordering::greater;
  if (a.IsNumber()) return a.number <=> b.number;
  return a.name.compare(b.name) <=> 0;
}

std::string ResourceTypeText(const ResourceId& type) {
  if (!type.IsNumber()) return qv::Utf8FromU16(type.name);
  if (const char* known = KnownTypeName(type.number)) return known;
  return "#" + std::to_string(type.number);
}

std::string ResourceNameText(const ResourceId& name) {
  return name.IsNumber() ? std::to_string(name.number) : qv::Utf8FromU16(name.name);
}

std::string DescribeResource(const ResourceEntry& entry) {
  return ResourceTypeText(entry.type) + " " + ResourceNameText(entry.name) + " language " +
         std::to_string(entry.language);
}

bool ParseResourceSection(std::span<const BYTE> section, std::vector<ResourceEntry>& entries, std::string* why) {
  return ParseResourceDirectory(section, section.size(), entries, why);
}

std::uint64_t ResourceDirectorySize(std::span<const BYTE> header) {
  QV_RSRC_HEADER h;
  if (header.size() < sizeof h) return sizeof h;
  std::memcpy(&h, header.data(), sizeof h);
  return sizeof h + std::uint64_t{h.cEntries} * sizeof(QV_RSRC_ENTRY) + h.cbNames;
}

bool ParseResourceDirectory(std::span<const BYTE> section, std::uint64_t sectionSize, std::vector<ResourceEntry>& entries,
                            std::string* why) {
  entries.clear();
  auto fail = [&](std::string reason) {
    if (why) *why = std::move(reason);
    entries.clear();
    return false;
  };
  QV_RSRC_HEADER h;
  if (section.size() < sizeof h || sectionSize < sizeof h)
    return fail("the section holds " + std::to_string(sectionSize) + " bytes, less than its header");
  std::memcpy(&h, section.data(), sizeof h);
  if (h.dwMagic != QV_RSRC_MAGIC) return fail("the section does not start with a resource directory");
  if (h.wVersion != QV_RSRC_VERSION) return fail("the directory is of version " + std::to_string(h.wVersion));
  if (h.cbEntry != sizeof(QV_RSRC_ENTRY)) return fail("the directory's entries are not " + std::to_string(sizeof(QV_RSRC_ENTRY)) + " bytes");
  const std::uint64_t size = sectionSize;
  const std::uint64_t entriesEnd = sizeof h + std::uint64_t{h.cEntries} * sizeof(QV_RSRC_ENTRY);
  if (entriesEnd > size)
    return fail("the directory of " + std::to_string(h.cEntries) + " entries runs past the section's " +
                std::to_string(size) + " bytes");
  const std::uint64_t poolEnd = entriesEnd + h.cbNames;
  if (poolEnd > size) return fail("the name pool runs past the section's " + std::to_string(size) + " bytes");
  if (poolEnd > section.size()) return fail("the directory was not read whole");
  const std::span<const BYTE> pool = section.subspan(static_cast<std::size_t>(entriesEnd), h.cbNames);

  entries.reserve(h.cEntries);
  for (DWORD i = 0; i < h.cEntries; ++i) {
    QV_RSRC_ENTRY e;
    std::memcpy(&e, section.data() + sizeof h + std::size_t{i} * sizeof e, sizeof e);
    ResourceEntry r;
    std::string reason;
    const std::string which = "entry " + std::to_string(i);
    if (!DecodeId(e.dwType, pool, r.type, "type", &reason)) return fail(which + ": " + reason);
    if (!DecodeId(e.dwName, pool, r.name, "name", &reason)) return fail(which + " (" + ResourceTypeText(r.type) + "): " + reason);
    r.language = e.wLanguage;
    r.offset = e.dwOffset;
    r.size = e.cbData;
    const std::uint64_t end = std::uint64_t{e.dwOffset} + e.cbData;
    if (e.dwOffset < poolEnd || end > size || end > h.cbSection)
      return fail(DescribeResource(r) + ": its " + std::to_string(e.cbData) + " bytes at " +
                  std::to_string(e.dwOffset) + " lie outside the section's data (" + std::to_string(size) +
                  " bytes)");
    entries.push_back(std::move(r));
  }
  if (h.cbSection > size)
    return fail("the section holds " + std::to_string(size) + " of the " + std::to_string(h.cbSection) +
                " bytes its directory describes");
  return true;
}

std::vector<BYTE> WriteResourceSection(std::vector<ResourceBlob> resources) {
  std::stable_sort(resources.begin(), resources.end(), [](const ResourceBlob& a, const ResourceBlob& b) {
    if (auto c = a.type <=> b.type; c != 0) return c < 0;
    if (auto c = a.name <=> b.name; c != 0) return c < 0;
    return a.language < b.language;
  });
  std::vector<BYTE> pool;
  std::map<std::u16string, DWORD> pooled;
  auto field = [&](const ResourceId& id) -> DWORD {
    if (id.IsNumber()) return id.number;
    auto [it, added] = pooled.emplace(id.name, static_cast<DWORD>(pool.size()));
    if (added) {
      const WORD count = static_cast<WORD>(id.name.size());
      pool.insert(pool.end(), {static_cast<BYTE>(count), static_cast<BYTE>(count >> 8)});
      for (char16_t c : id.name) pool.insert(pool.end(), {static_cast<BYTE>(c), static_cast<BYTE>(c >> 8)});
    }
    return QV_RSRC_NAMED | it->second;
  };
  std::vector<QV_RSRC_ENTRY> entries;
  for (const ResourceBlob& r : resources) {
    QV_RSRC_ENTRY e{};
    e.dwType = field(r.type);
    e.dwName = field(r.name);
    e.wLanguage = r.language;
    e.cbData = static_cast<DWORD>(r.data.size());
    entries.push_back(e);
  }
  auto align = [](std::size_t n) { return (n + kDataAlignment - 1) / kDataAlignment * kDataAlignment; };
  std::size_t at = align(sizeof(QV_RSRC_HEADER) + entries.size() * sizeof(QV_RSRC_ENTRY) + pool.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    entries[i].dwOffset = static_cast<DWORD>(at);
    at = align(at + resources[i].data.size());
  }
  QV_RSRC_HEADER h{};
  h.dwMagic = QV_RSRC_MAGIC;
  h.wVersion = QV_RSRC_VERSION;
  h.cbEntry = sizeof(QV_RSRC_ENTRY);
  h.cEntries = static_cast<DWORD>(entries.size());
  h.cbNames = static_cast<DWORD>(pool.size());
  h.cbSection = static_cast<DWORD>(at);

  std::vector<BYTE> out(at, 0);
  std::memcpy(out.data(), &h, sizeof h);
  if (!entries.empty()) std::memcpy(out.data() + sizeof h, entries.data(), entries.size() * sizeof(QV_RSRC_ENTRY));
  if (!pool.empty()) std::memcpy(out.data() + sizeof h + entries.size() * sizeof(QV_RSRC_ENTRY), pool.data(), pool.size());
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (!resources[i].data.empty())
      std::memcpy(out.data() + entries[i].dwOffset, resources[i].data.data(), resources[i].data.size());
  return out;
}

DWORD ReadResourceSection(const std::string& linuxPath, std::vector<BYTE>& section) {
  section.clear();
  DWORD e = detail::ReadElfSection(linuxPath, QV_RSRC_SECTION, kMaxResourceSection, section);
  return e == ERROR_NOT_FOUND ? ERROR_RESOURCE_DATA_NOT_FOUND : e;
}

}  // namespace qv::platform
