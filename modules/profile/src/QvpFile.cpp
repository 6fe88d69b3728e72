/*
 * Parses a profile file held in memory, and renders a parsed one as text. ParseQvpFile walks the
 * bytes once with a running position, checks each header, section and record against what is left,
 * and records offsets instead of copying section data. The walkers and DescribeQvpFile then cut
 * spans out of the same bytes, so that buffer must outlive each item and value taken from it.
 */
#include "QvpFile.h"

#include <cstdio>
#include <cstring>

#include "ProfileItems.h"
#include "private_section.h"

namespace qv::profile {
namespace {

bool Fail(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
  return false;
}

DWORD U32(const BYTE* p) {
  // Items follow each other without padding, so a DWORD may start at an odd address; the copy
  // avoids an unaligned read.
  DWORD v;
  std::memcpy(&v, p, 4);
  return v;
}

// A value record: the name terminated within its field, the data within the section.
bool ValueRecordsFit(std::span<const BYTE> s, std::string* error, const char* what) {
  size_t pos = 0;
  while (pos < s.size()) {
    // pos never passes s.size(), so the subtraction cannot wrap. Comparing pos + size with the end
    // could overflow for a huge stored size.
    if (s.size() - pos < sizeof(QVP_VALUE_HEADER)) return Fail(error, std::string(what) + ": a value header is cut short");
    QVP_VALUE_HEADER h;
    std::memcpy(&h, s.data() + pos, sizeof h);
    if (memchr(h.szName, 0, sizeof h.szName) == nullptr) return Fail(error, std::string(what) + ": a value name has no end");
    pos += sizeof h;
    if (h.dwSize > s.size() - pos) return Fail(error, std::string(what) + ": a value's data run past the section");
    pos += h.dwSize;
  }
  return true;
}

}  // namespace

std::string FieldText(const char* field, size_t room) { return std::string(field, strnlen(field, room)); }

void SetFieldText(char* field, size_t room, std::string_view text) {
  std::memset(field, 0, room);
  // room must be at least 1, since room - 1 would wrap at zero. With room 32, a text of 40
  // characters keeps 31 and the zero fill supplies the terminator.
  std::memcpy(field, text.data(), std::min(text.size(), room - 1));
}

// Each item is a 4-byte tag, a 4-byte size and that many bytes: size 3 takes 11 bytes in all. On
// false, out still holds the items in front of the bad one.
bool ReadDataItems(std::span<const BYTE> s, std::vector<QvpItem>& out) {
  out.clear();
  size_t pos = 0;
  while (pos < s.size()) {
    if (s.size() - pos < 8) return false;
    const DWORD tag = U32(s.data() + pos);
    const DWORD size = U32(s.data() + pos + 4);
    pos += 8;
    if (size > s.size() - pos) return false;
    out.push_back({tag, s.subspan(pos, size)});
    pos += size;
  }
  return true;
}

bool ReadValueRecords(std::span<const BYTE> s, std::vector<QvpValue>& out) {
  out.clear();
  // Checking the whole section first lets the second pass go without bounds tests, and leaves out
  // empty on failure.
  if (!ValueRecordsFit(s, nullptr, "")) return false;
  size_t pos = 0;
  while (pos < s.size()) {
    QVP_VALUE_HEADER h;
    std::memcpy(&h, s.data() + pos, sizeof h);
    pos += sizeof h;
    out.push_back({FieldText(h.szName, sizeof h.szName), h.dwType, s.subspan(pos, h.dwSize)});
    pos += h.dwSize;
  }
  return true;
}

// On failure out is not cleared again: it may hold the header and the profiles accepted before the
// fault, so callers must go by the result.
bool ParseQvpFile(std::span<const BYTE> bytes, QvpFile& out, std::string* error) {
  out = QvpFile{};
  if (bytes.size() > kMaxQvpFileSize) return Fail(error, "the file is larger than any profile file");
  if (bytes.size() < sizeof(QVP_FILE_HEADER)) return Fail(error, "the file is shorter than its header");
  std::memcpy(&out.header, bytes.data(), sizeof out.header);
  if (std::memcmp(out.header.magic, "QVP\0", 4) != 0) return Fail(error, "the file is not a profile file");
  // The terminator is forced in the copied header, not in the file's bytes, so a full field loses
  // its last character.
  out.header.szModel[sizeof out.header.szModel - 1] = 0;
  size_t pos = sizeof(QVP_FILE_HEADER);
  char where[64];
  // The count needs no limit of its own, because each profile has to supply at least a header's
  // worth of bytes.
  for (unsigned i = 0; i < out.header.nProfCount; ++i) {
    std::snprintf(where, sizeof where, "profile %u", i + 1);
    if (bytes.size() - pos < sizeof(QVP_PROFILE_HEADER)) {
      return Fail(error, std::string(where) + ": the file ends before its header");
    }
    QvpProfile p;
    p.headerOffset = pos;
    std::memcpy(&p.header, bytes.data() + pos, sizeof p.header);
    p.header.szName[sizeof p.header.szName - 1] = 0;
    p.header.szDescription[sizeof p.header.szDescription - 1] = 0;
    p.header.szModel[sizeof p.header.szModel - 1] = 0;
    pos += sizeof(QVP_PROFILE_HEADER);
    for (int k = 0; k < 4; ++k) {
      const DWORD size = p.header.dwSectionSize[k];
      // pos moves on after each section, so the four sizes are checked against what the earlier
      // ones leave, not each against the whole file.
      if (size > bytes.size() - pos) {
        return Fail(error, std::string(where) + ": section " + std::to_string(k + 1) + " runs past the end of the file");
      }
      p.sectionOffset[k] = pos;
      pos += size;
    }
    // The index counts from 0 while the messages count from 1: section(1) is "section 2".
    const auto section = [&](int k) { return bytes.subspan(p.sectionOffset[k], p.header.dwSectionSize[k]); };
    // Section 1 is a plain run of 8-byte pairs, tag and value, so divisibility is the whole check.
    if (p.header.dwSectionSize[0] % 8 != 0) return Fail(error, std::string(where) + ": section 1 is not whole items");
    std::vector<QvpItem> items;
    if (!ReadDataItems(section(1), items)) return Fail(error, std::string(where) + ": a data item runs past section 2");
    for (const QvpItem& item : items) {
      if (item.tag != QVP_TAG_SECTION) continue;
      PRIVATE_SECTION_HEADER h{};
      if (item.data.size() < sizeof h) return Fail(error, std::string(where) + ": a private section is shorter than its header");
      std::memcpy(&h, item.data.data(), sizeof h);
      // The size is stored twice, in the item and in the private section's header, and the two
      // have to agree.
      if (h.dwSignature != PRIVATE_SECTION_TAG || h.dwSize != item.data.size()) {
        return Fail(error, std::string(where) + ": a private section's header does not match its item");
      }
    }
    if (!ValueRecordsFit(section(2), error, (std::string(where) + ", section 3").c_str())) return false;
    if (!ValueRecordsFit(section(3), error, (std::string(where) + ", section 4").c_str())) return false;
    out.profiles.push_back(p);
  }
  // A file with no profiles must therefore be exactly as long as its header.
  if (pos != bytes.size()) return Fail(error, "bytes follow the last profile");
  return true;
}

// The file must come from a successful ParseQvpFile over these same bytes: the offsets are used
// unchecked, and the profile texts are printed on the strength of the terminators set there.
std::string DescribeQvpFile(std::span<const BYTE> bytes, const QvpFile& file) {
  std::string out;
  char line[400];
  std::snprintf(line, sizeof line, "driver version 0x%04X, language %u, %u profile(s), model \"%s\"\n",
                file.header.wDriverVersion, file.header.wLanguage, file.header.nProfCount,
                FieldText(file.header.szModel, sizeof file.header.szModel).c_str());
  out += line;
  for (const QvpProfile& p : file.profiles) {
    std::snprintf(line, sizeof line, "profile \"%s\": icon %u, colour 0x%06X, description \"%s\", model \"%s\"\n",
                  p.header.szName, p.header.dwIcon, p.header.dwColor, p.header.szDescription, p.header.szModel);
    out += line;
    const auto section = [&](int k) { return bytes.subspan(p.sectionOffset[k], p.header.dwSectionSize[k]); };
    const std::span<const BYTE> s1 = section(0);
    for (size_t at = 0; at + 8 <= s1.size(); at += 8) {
      const DWORD tag = U32(s1.data() + at);
      std::snprintf(line, sizeof line, "  item %u %s = %d\n", tag, TagName(tag), static_cast<int>(U32(s1.data() + at + 4)));
      out += line;
    }
    std::vector<QvpItem> items;
    ReadDataItems(section(1), items);
    for (const QvpItem& item : items) {
      std::snprintf(line, sizeof line, "  data %u %s, %zu bytes\n", item.tag, TagName(item.tag), item.data.size());
      out += line;
    }
    for (int k = 2; k < 4; ++k) {
      std::vector<QvpValue> values;
      ReadValueRecords(section(k), values);
      for (const QvpValue& v : values) {
        std::snprintf(line, sizeof line, "  %s \"%s\" type %u, %zu bytes\n", k == 2 ? "value" : "setup", v.name.c_str(),
                      v.type, v.data.size());
        out += line;
      }
    }
  }
  return out;
}

}  // namespace qv::profile
