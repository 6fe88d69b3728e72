// The resource section's writer and directory checks, and the checks of packed DIBs, icon
// images and icon groups.
#include "platform/resource_formats.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace qv::platform {
namespace {

// Copies the characters without a terminating NUL, so "table" is 5 bytes, the size the damage test
// expects in its message.
std::vector<BYTE> Bytes(std::string_view s) { return std::vector<BYTE>(s.begin(), s.end()); }

// The entries are given out of order, with a lower-case name and one empty item, so that sorting,
// upper-casing and zero-length data all show in the result.
std::vector<BYTE> SampleSection() {
  return WriteResourceSection({
      {ResourceId::Name(u"Strings"), ResourceId::Number(170), 3081, Bytes("table")},
      {ResourceId::Number(5), ResourceId::Number(254), 1041, Bytes("japanese")},
      {ResourceId::Number(5), ResourceId::Number(254), 1033, Bytes("english")},
      {ResourceId::Number(2), ResourceId::Name(u"idb_poster_none"), 1033, Bytes("")},
  });
}

TEST(ResourceSectionTest, WrittenSectionsListTheirEntriesSorted) {
  const std::vector<BYTE> section = SampleSection();
  std::vector<ResourceEntry> entries;
  std::string why;
  ASSERT_TRUE(ParseResourceSection(section, entries, &why)) << why;
  // Numbered types come before named ones, and equal types and names are ordered by language, so
  // 1033 precedes 1041. The name given in lower case is listed in upper case.
  const char* expected[] = {"BITMAP IDB_POSTER_NONE language 1033", "DIALOG 254 language 1033",
                            "DIALOG 254 language 1041", "STRINGS 170 language 3081"};
  const char* data[] = {"", "english", "japanese", "table"};
  ASSERT_EQ(entries.size(), 4u);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(DescribeResource(entries[i]), expected[i]);
    // Offsets count from the start of the section, and the empty entry has to be aligned like the
    // others.
    EXPECT_EQ(entries[i].offset % 8, 0u) << expected[i];
    EXPECT_EQ(std::string(section.begin() + entries[i].offset, section.begin() + entries[i].offset + entries[i].size),
              data[i]);
  }
  QV_RSRC_HEADER h;
  // Copied out because a byte vector does not have to be aligned for the header type.
  std::memcpy(&h, section.data(), sizeof h);
  EXPECT_EQ(h.cbSection, section.size());
  EXPECT_EQ(h.cEntries, 4u);
}

TEST(ResourceSectionTest, DamagedDirectoriesAreRefusedNamingTheEntry) {
  const std::vector<BYTE> good = SampleSection();
  QV_RSRC_HEADER h;
  std::memcpy(&h, good.data(), sizeof h);
  // Index 1 in sorted order, not in the order SampleSection lists them. Within an entry the cases
  // below patch the type at 0, the name at 4, the data offset at 12 and the size at 16.
  const std::size_t entry1 = sizeof h + sizeof(QV_RSRC_ENTRY);  // DIALOG 254 language 1033
  auto put32 = [](std::vector<BYTE>& b, std::size_t at, DWORD v) { std::memcpy(b.data() + at, &v, 4); };
  struct Case {
    const char* why;
    // Some values are chosen to wrap in 32 bits. 0x40000000 entries of 20 bytes make 0x500000000,
    // whose low half is 0, and an offset of 104 plus the size 0xFFFFFFF0 would come out as 88. The
    // parser has to refuse them all the same.
    std::function<void(std::vector<BYTE>&)> damage;
    const char* reason;
  } cases[] = {
      {"empty", [](std::vector<BYTE>& b) { b.clear(); }, "less than its header"},
      {"magic", [](std::vector<BYTE>& b) { b[0] = 'X'; }, "does not start with a resource directory"},
      {"version", [](std::vector<BYTE>& b) { b[4] = 9; }, "version 9"},
      {"entry size", [](std::vector<BYTE>& b) { b[6] = 16; }, "entries are not 20 bytes"},
      {"entries past the end", [&](std::vector<BYTE>& b) { put32(b, 8, 0x40000000); }, "runs past the section"},
      {"truncated in the data", [&](std::vector<BYTE>& b) { b.resize(b.size() - 4); },
       "STRINGS 170 language 3081: its 5 bytes"},
      {"data past the end", [&](std::vector<BYTE>& b) { put32(b, entry1 + 12, static_cast<DWORD>(b.size())); },
       "DIALOG 254 language 1033: its 7 bytes"},
      {"data over the directory", [&](std::vector<BYTE>& b) { put32(b, entry1 + 12, 8); }, "DIALOG 254 language 1033"},
      {"size beyond", [&](std::vector<BYTE>& b) { put32(b, entry1 + 16, 0xFFFFFFF0u); }, "DIALOG 254 language 1033"},
      {"name number 0", [&](std::vector<BYTE>& b) { put32(b, entry1 + 4, 0); }, "entry 1 (DIALOG): name number 0"},
      {"name number too large", [&](std::vector<BYTE>& b) { put32(b, entry1 + 4, 0x10000); }, "entry 1 (DIALOG)"},
      {"name outside the pool", [&](std::vector<BYTE>& b) { put32(b, entry1 + 4, QV_RSRC_NAMED | h.cbNames); },
       "entry 1 (DIALOG): name text lies outside the name pool"},
      {"odd name offset", [&](std::vector<BYTE>& b) { put32(b, entry1, QV_RSRC_NAMED | 1); },
       "entry 1: type text lies outside"},
      {"name longer than the pool", [&](std::vector<BYTE>& b) {
         // The name pool follows the header and the four entries. Its first two bytes are the
         // length of the first name, so 0xFF and 0x7F claim 32767 characters.
         const std::size_t pool = sizeof h + 4 * sizeof(QV_RSRC_ENTRY);
         b[pool] = 0xFF;
         b[pool + 1] = 0x7F;
       }, "runs past the name pool"},
      {"directory larger than the section", [&](std::vector<BYTE>& b) { put32(b, 16, static_cast<DWORD>(b.size()) + 1); },
       "the section holds"},
  };
  for (const Case& c : cases) {
    // A fresh copy, so the damage of one case does not carry over to the next.
    std::vector<BYTE> bytes = good;
    c.damage(bytes);
    std::vector<ResourceEntry> entries;
    std::string why;
    EXPECT_FALSE(ParseResourceSection(bytes, entries, &why)) << c.why;
    // A refused section must not hand out the entries read before the damaged one.
    EXPECT_TRUE(entries.empty()) << c.why;
    // The wording shows which test refused the section, so a case cannot pass for the wrong
    // reason.
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.why << ": " << why;
  }
}

// A DIB of the given header fields, with room for a colour table of tableEntries and the rows.
std::vector<BYTE> Dib(LONG w, LONG h, WORD bpp, DWORD compression = BI_RGB, DWORD clrUsed = 0, long extra = 0,
                      DWORD headerSize = 40) {
  BITMAPINFOHEADER hd{};
  // Only the size field and the space reserved follow headerSize. The fields written are those of
  // the 40-byte header, and the rest of a longer one stays zero.
  hd.biSize = headerSize;
  hd.biWidth = w;
  hd.biHeight = h;
  hd.biPlanes = 1;
  hd.biBitCount = bpp;
  hd.biCompression = compression;
  hd.biClrUsed = clrUsed;
  // Up to 8 bits a colour takes 4 bytes, and clrUsed 0 means the full table: 256 colours or 1024
  // bytes at 8 bits. Above that only BI_BITFIELDS adds something, three masks of 4 bytes.
  const long table = bpp <= 8 ? 4l * (clrUsed ? clrUsed : 1u << bpp) : (compression == BI_BITFIELDS ? 12 : 0);
  // Rows are padded to 4 bytes: 13 pixels at 1 bit give (13 + 31) / 32 = 1 unit, so 9 rows take 36
  // bytes. A negative height means top-down and counts by its absolute value.
  const long rows = ((long(w) * bpp + 31) / 32) * 4 * (h < 0 ? -h : h);
  std::vector<BYTE> out(std::size_t(std::max<long>(headerSize + table + rows + extra, 4)), 0);
  // The buffer can be shorter than the header structure. The core header case has 12 + 16 = 28
  // bytes, and copying all 40 would write past its end.
  std::memcpy(out.data(), &hd, std::min<std::size_t>(sizeof hd, out.size()));
  return out;
}

std::vector<BYTE> Cut(std::vector<BYTE> b, std::size_t n) {
  b.resize(n);
  return b;
}

TEST(PackedDibTest, HeadersTablesAndPixelsAreChecked) {
  struct Case {
    // The refused cases sit close to a limit where there is one: 17 colours where 4 bits allow 16,
    // or 63 bytes of pixels where 8 rows of 8 need 64. The short table keeps 20 bytes after the
    // header where 1024 are needed.
    const char* why;
    std::vector<BYTE> dib;
    const char* reason;  // null: accepted
  } cases[] = {
      {"1-bit bottom-up", Dib(13, 9, 1), nullptr},
      {"4-bit top-down", Dib(32, -32, 4), nullptr},
      {"8-bit with 8 colours", Dib(24, 16, 8, BI_RGB, 8), nullptr},
      {"24-bit", Dib(3, 3, 24), nullptr},
      {"32-bit bit fields", Dib(2, 2, 32, BI_BITFIELDS), nullptr},
      {"V5 header", Dib(2, 2, 24, BI_RGB, 0, 0, 124), nullptr},
      {"core header", Dib(2, 2, 24, BI_RGB, 0, 0, 12), "OS/2 core header"},
      {"odd header size", Dib(2, 2, 24, BI_RGB, 0, 0, 44), "not a known header size"},
      {"no width", Dib(0, 2, 24), "0 pixels wide"},
      {"no height", Dib(2, 0, 24), "0 pixels high"},
      {"too wide", Dib(16385, 1, 1), "16385 pixels wide"},
      {"RLE", Dib(2, 2, 8, BI_RLE8), "compressed"},
      {"bit fields at 8 bits", Dib(2, 2, 8, BI_BITFIELDS), "BI_BITFIELDS"},
      {"too many colours", Dib(2, 2, 4, BI_RGB, 17), "17 entries"},
      {"short pixels", Dib(8, 8, 8, BI_RGB, 0, -1), "need 64 bytes"},
      {"short table", Cut(Dib(8, 8, 8), 60), "colour table runs past"},
  };
  for (const Case& c : cases) {
    PackedDibLayout layout;
    std::string why;
    EXPECT_EQ(CheckPackedDib(c.dib, layout, &why), c.reason == nullptr) << c.why << ": " << why;
    if (c.reason) {
      EXPECT_NE(why.find(c.reason), std::string::npos) << c.why << ": " << why;
    }
  }
  PackedDibLayout l;
  ASSERT_TRUE(CheckPackedDib(Dib(24, 16, 8, BI_RGB, 8), l, nullptr));
  // The pixels start after the 8 colours declared, not after the 256 that 8 bits allow, which
  // would put them at 1064.
  EXPECT_EQ(l.bitsOffset, 40u + 32u);
  EXPECT_EQ(l.bitsSize, 24u * 16u);
}

TEST(PackedDibTest, IconImagesHoldColourAndMaskRows) {
  PackedDibLayout l;
  std::string why;
  // 32 x 32 at 4 bits: header 40, 16 colours 64, colour rows 16 x 32, mask rows 4 x 32.
  ASSERT_TRUE(CheckIconImage(Cut(Dib(32, 64, 4), 744), l, &why)) << why;
  // The header's height of 64 covers the colour rows and the mask together, so the picture is half
  // as high.
  EXPECT_EQ(l.height, 32);
  EXPECT_EQ(l.bitsOffset, 104u);
  EXPECT_EQ(l.bitsSize, 512u);
  // The mask follows the colour rows: 104 + 512 = 616, and its 128 bytes end at 744, the exact
  // size accepted above. One byte less is refused below.
  EXPECT_EQ(l.maskOffset, 616u);
  EXPECT_EQ(l.maskSize, 128u);
  EXPECT_FALSE(CheckIconImage(Cut(Dib(32, 64, 4), 743), l, &why)) << "a mask row short";
  EXPECT_FALSE(CheckIconImage(Dib(32, -64, 4), l, &why)) << "top-down";
  EXPECT_FALSE(CheckIconImage(Dib(32, 63, 4), l, &why)) << "odd height";
  std::vector<BYTE> png = Dib(32, 64, 4);
  // The PNG signature overwrites the header size and the width. The reason must name PNG and not
  // an unknown header size.
  std::memcpy(png.data(), "\x89PNG\r\n\x1A\n", 8);
  EXPECT_FALSE(CheckIconImage(png, l, &why));
  EXPECT_NE(why.find("PNG-compressed"), std::string::npos);
}

TEST(PackedDibTest, IconGroups) {
  // The count is passed apart from the ids so that the two can disagree, and cut takes bytes off
  // the end to leave the last entry incomplete.
  auto group = [](WORD reserved, WORD type, WORD count, std::vector<WORD> ids, std::size_t cut = 0) {
    std::vector<BYTE> b(sizeof(GRPICONDIR));
    GRPICONDIR d{reserved, type, count};
    std::memcpy(b.data(), &d, sizeof d);
    for (WORD id : ids) {
      // Describes a 32 x 32 image of 16 colours at 4 bits and 744 bytes, the size worked out in
      // the icon image test.
      GRPICONDIRENTRY e{32, 32, 16, 0, 1, 4, 744, id};
      const auto* p = reinterpret_cast<const BYTE*>(&e);
      b.insert(b.end(), p, p + sizeof e);
    }
    b.resize(b.size() - cut);
    return b;
  };
  struct Case {
    const char* why;
    std::vector<BYTE> bytes;
    // Type 1 is an icon and 2 a cursor, so the cursor group is refused although it is well formed.
    // An empty group and an image id of 0 are refused as well.
    bool ok;
  } cases[] = {
      {"two images", group(0, 1, 2, {1, 2}), true},
      {"cursors", group(0, 2, 1, {1}), false},
      {"reserved set", group(1, 1, 1, {1}), false},
      {"no image", group(0, 1, 0, {}), false},
      {"entries cut short", group(0, 1, 2, {1, 2}, 1), false},
      {"icon 0", group(0, 1, 1, {0}), false},
  };
  for (const Case& c : cases) {
    std::vector<GRPICONDIRENTRY> entries;
    // Passing null for the reason is allowed; the result alone is compared here.
    EXPECT_EQ(CheckIconGroup(c.bytes, entries, nullptr), c.ok) << c.why;
  }
}

}  // namespace
}  // namespace qv::platform
