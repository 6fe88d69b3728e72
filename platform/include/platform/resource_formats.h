// What a module's resources look like on disk, shared by the reader (resources.h) and the
// resource tool (tools/rctool): the resource section, the packed DIBs of bitmaps and icon
// images, and the icon group directory.
//
// The resource section is the ELF section ".qv_rsrc" of a library, written by `rctool build`
// and linked in by qv_embed_resources. Little-endian throughout:
//
//   QV_RSRC_HEADER
//   QV_RSRC_ENTRY[cEntries]    sorted by type, name and language
//   name pool (cbNames bytes)  each name: a WORD count, then that many UTF-16 units, upper case
//   resource data              each resource starting at an 8-byte boundary of the section
//
// A type or name is a number (1..65535) or, with QV_RSRC_NAMED set, the byte offset of its text
// in the name pool. Data offsets count from the start of the section.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/types.h"

inline constexpr DWORD QV_RSRC_MAGIC = 0x53525651u;  // "QVRS"
inline constexpr WORD QV_RSRC_VERSION = 1;
inline constexpr DWORD QV_RSRC_NAMED = 0x80000000u;
inline constexpr char QV_RSRC_SECTION[] = ".qv_rsrc";

struct QV_RSRC_HEADER {
  DWORD dwMagic;
  WORD wVersion;
  WORD cbEntry;     // sizeof(QV_RSRC_ENTRY)
  DWORD cEntries;
  DWORD cbNames;    // the name pool, right after the entries
  DWORD cbSection;  // header, entries, pool and data: the bytes the section must hold
  DWORD dwReserved;
};
static_assert(sizeof(QV_RSRC_HEADER) == 24);
static_assert(offsetof(QV_RSRC_HEADER, cEntries) == 8);
static_assert(offsetof(QV_RSRC_HEADER, cbSection) == 16);

struct QV_RSRC_ENTRY {
  DWORD dwType;
  DWORD dwName;
  WORD wLanguage;
  WORD wReserved;
  DWORD dwOffset;
  DWORD cbData;
};
static_assert(sizeof(QV_RSRC_ENTRY) == 20);
static_assert(offsetof(QV_RSRC_ENTRY, wLanguage) == 8);
static_assert(offsetof(QV_RSRC_ENTRY, dwOffset) == 12);

// The icon group directory (RT_GROUP_ICON): a header, then one entry per image of the group,
// each naming an RT_ICON resource of the module by number.
#pragma pack(push, 2)
struct GRPICONDIR {
  WORD idReserved;  // 0
  WORD idType;      // 1 for icons
  WORD idCount;
};
struct GRPICONDIRENTRY {
  BYTE bWidth;  // 0 means 256
  BYTE bHeight;
  BYTE bColorCount;
  BYTE bReserved;
  WORD wPlanes;
  WORD wBitCount;
  DWORD dwBytesInRes;
  WORD nId;
};
#pragma pack(pop)
static_assert(sizeof(GRPICONDIR) == 6);
static_assert(sizeof(GRPICONDIRENTRY) == 14);
static_assert(offsetof(GRPICONDIRENTRY, dwBytesInRes) == 8);
static_assert(offsetof(GRPICONDIRENTRY, nId) == 12);

namespace qv::platform {

// A resource type or name: a number, or an upper-case text.
struct ResourceId {
  WORD number = 0;      // 1..65535 for a numbered id
  std::u16string name;  // upper case; empty for a numbered id

  static ResourceId Number(WORD n) { return ResourceId{n, {}}; }
  // Upper-cases the text.
  static ResourceId Name(std::u16string_view text);
  bool IsNumber() const { return name.empty(); }
  // Numbers before names, then by value.
  friend std::strong_ordering operator<=>(const ResourceId& a, const ResourceId& b);
  friend bool operator==(const ResourceId& a, const ResourceId& b) = default;
};

// "254", "STRINGS"; types known to Windows by number get their name: "DIALOG", "GROUP_ICON".
std::string ResourceTypeText(const ResourceId& type);
std::string ResourceNameText(const ResourceId& name);

struct ResourceEntry {
  ResourceId type;
  ResourceId name;
  WORD language = 0;
  DWORD offset = 0;  // from the start of the section
  DWORD size = 0;
};

// "DIALOG 254 language 1041", the way messages name a resource.
std::string DescribeResource(const ResourceEntry& entry);

// Checks a section (header, every entry, its name and its data range against the section and
// against cbSection) and lists its entries in stored order. False with a reason naming the
// first entry at fault, and no entries, when anything is out of place.
bool ParseResourceSection(std::span<const BYTE> section, std::vector<ResourceEntry>& entries, std::string* why);
// The same checks with only the section's directory at hand (its header, entries and name
// pool, the first ResourceDirectorySize bytes): the data ranges are checked against
// sectionSize, the whole section's size.
bool ParseResourceDirectory(std::span<const BYTE> directory, std::uint64_t sectionSize,
                            std::vector<ResourceEntry>& entries, std::string* why);
// How many bytes the directory whose header starts header takes (the header's size when
// header is shorter than one).
std::uint64_t ResourceDirectorySize(std::span<const BYTE> header);

// One resource for the writer.
struct ResourceBlob {
  ResourceId type;
  ResourceId name;
  WORD language = 0;
  std::vector<BYTE> data;
};

// The section for a set of resources, sorted by type, name and language. Checks nothing of
// their contents; the caller keeps (type, name, language) unique.
std::vector<BYTE> WriteResourceSection(std::vector<ResourceBlob> resources);

// The resource section of a library file, read from the file without loading it: 0, or
// ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_BAD_FORMAT (not a readable ELF file, or a
// section beyond kMaxResourceSection) and ERROR_RESOURCE_DATA_NOT_FOUND (no resource section).
inline constexpr std::size_t kMaxResourceSection = 256u << 20;
DWORD ReadResourceSection(const std::string& linuxPath, std::vector<BYTE>& section);

// Where the parts of a packed DIB (BITMAPINFOHEADER or a later header, colour table, pixels)
// lie. For an icon image the header's height counts the colour rows and the mask rows.
struct PackedDibLayout {
  LONG width = 0;
  LONG height = 0;  // of the picture (an icon image's colour part), always positive
  bool topDown = false;
  WORD bitCount = 0;
  DWORD headerSize = 0;
  DWORD colorTableSize = 0;  // bytes after the header: colours or the three BI_BITFIELDS masks
  DWORD bitsOffset = 0;      // from the start of the DIB
  DWORD bitsSize = 0;        // colour rows
  DWORD maskOffset = 0;      // icon images: the 1-bit AND mask after the colour rows
  DWORD maskSize = 0;
};

// Uncompressed DIBs only (BI_RGB, and BI_BITFIELDS at 16 and 32 bits); sides up to 16384.
// False with a reason when the bytes do not hold what the header promises.
bool CheckPackedDib(std::span<const BYTE> dib, PackedDibLayout& layout, std::string* why);
// An icon image: a bottom-up DIB whose height is twice the icon's, colour rows then mask rows.
bool CheckIconImage(std::span<const BYTE> image, PackedDibLayout& layout, std::string* why);

// An icon group directory: the header, then idCount entries inside the bytes.
bool CheckIconGroup(std::span<const BYTE> group, std::vector<GRPICONDIRENTRY>& entries, std::string* why);

// A PNG's chunks, from the signature on: true when every chunk up to IEND lies whole inside the
// bytes, as its length says. libpng allocates some ancillary chunks (sPLT, the texts) at that
// length before it reads them, so readers check this first.
bool PngChunksFit(std::span<const BYTE> png);

}  // namespace qv::platform
