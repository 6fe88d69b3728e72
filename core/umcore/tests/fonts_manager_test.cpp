// Font manager rules that need no particular font: character collection, code pages, the
// crop of glyph bitmaps and the special Shift-JIS codes.
#include <gtest/gtest.h>

#include <string>

#include "fonts/FontDC.h"
#include "fonts/FontManager.h"
#include "objects/ObjFont.h"

// The manager remembers characters across calls: "abca" leaves abc, and "cad" then leaves only d,
// because c and a are known.
TEST(FontsManager, CollectCharsKeepsOnlyNewCharacters) {
  CFontManager m(nullptr);
  std::u16string a = u"abca";
  EXPECT_EQ(std::u16string(m.CollectChars(a.data(), nullptr)), u"abc");
  std::u16string b = u"cad";
  EXPECT_EQ(std::u16string(m.CollectChars(b.data(), nullptr)), u"d");
  EXPECT_EQ(m.CollectedCount(), 4u);
  // More than one block of 64: the 65th character is still found later.
  std::u16string many;
  for (char16_t c = 0x4E00; c < 0x4E00 + 70; ++c) many.push_back(c);
  std::u16string copy = many;
  EXPECT_EQ(std::u16string(m.CollectChars(copy.data(), nullptr)), many);
  // 0x4E00 + 64. With a to d kept from before it is the 69th character overall, still beyond the
  // first block.
  std::u16string again = u"\u4E40";  // the 65th
  EXPECT_EQ(std::u16string(m.CollectChars(again.data(), nullptr)), u"");
  // Forgets everything, so a counts as new again.
  m.Reset();
  std::u16string after = u"a";
  EXPECT_EQ(std::u16string(m.CollectChars(after.data(), nullptr)), u"a");
}

TEST(FontsManager, CodePageOfCharacterSet) {
  struct Case {
    BYTE charset;
    UINT cp;
  } cases[] = {{2, 42},    {128, 932}, {129, 949},  {130, 1361}, {134, 936}, {136, 950},
               {161, 1253}, {162, 1254}, {177, 1255}, {178, 1256}, {186, 1257}, {204, 866},
               {222, 874}, {238, 1250}, {255, 1},    {0, 1252},   {77, 1252}};
  CFontDC dc;
  // Character set 77 has no code page of its own and falls back to 1252, as 0 does.
  for (const Case& c : cases) {
    CObjFont font(&dc);
    font.GetFontRecord()->bCharSet = c.charset;
    font.GetFontRecord()->flFlags = FONT_RECORD_DEVICE;
    CApiFontManager* m = font.GetFontManager();
    EXPECT_EQ(m->GetCodePage(), c.cp) << static_cast<int>(c.charset);
    EXPECT_EQ(m->GetCharSet(), 1) << "not TrueType: DEFAULT_CHARSET";
    EXPECT_EQ(m->GetFontLanguageInfo(), GCP_ERROR) << "a device font has no DC";
  }
  EXPECT_EQ(CFontManager(nullptr).GetCodePage(), 1252u);
}

TEST(FontsManager, CropGlyphBitmap) {
  // 3 rows of 8 bytes; ink (not 0xFF) at row 1 bytes 2 and 4.
  BYTE bits[24];
  std::fill(std::begin(bits), std::end(bits), 0xFF);
  bits[8 + 2] = 0x7F;
  bits[8 + 4] = 0xFE;
  GLYPHMETRICS gm{};
  gm.gmptGlyphOrigin = {-3, 10};
  // Ink spans bytes 2 to 4, so the width is 3 x 8 = 24 pixels, while the row is padded to 4 bytes.
  // The kept row moves to the start of the buffer.
  const DWORD size = CFontManager::CropGlyphBitmap(bits, 8, 3, &gm);
  EXPECT_EQ(size, 4u);  // one row of (4 - 2 + 4) & ~3 = 4 bytes
  EXPECT_EQ(gm.gmBlackBoxX, 24u);
  EXPECT_EQ(gm.gmBlackBoxY, 1u);
  EXPECT_EQ(gm.gmptGlyphOrigin.x, -3 + 16);
  EXPECT_EQ(gm.gmptGlyphOrigin.y, 9);
  EXPECT_EQ(bits[0], 0x7F);
  EXPECT_EQ(bits[2], 0xFE);

  BYTE blank[16];
  std::fill(std::begin(blank), std::end(blank), 0xFF);
  // A blank bitmap shrinks to one row of 4 bytes, not to nothing.
  EXPECT_EQ(CFontManager::CropGlyphBitmap(blank, 8, 2, &gm), 4u);
  EXPECT_EQ(gm.gmBlackBoxX, 32u);
}

TEST(FontsManager, MapSpecialCharCode) {
  struct Case {
    BYTE h, c;
    WORD code;
  } cases[] = {{26, 0, 0xEC40},   {26, 192, 0xED40}, {27, 127, 0xEDFF}, {27, 128, 0xEE40},
               {28, 63, 0xEEFF}, {28, 64, 0xEF40},  {29, 5, 0}};
  // The codes run on in rows of 192, with second bytes 0x40 to 0xFF. For 27, 128 the index is 256
  // + 128 = 384 = 2 x 192, giving 0xEC + 2 and 0x40. First byte 29 is out of range and gives 0.
  for (const Case& c : cases) EXPECT_EQ(CFontManager::MapSpecialCharCode(c.h, c.c), c.code);
}
