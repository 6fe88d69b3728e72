// CBasePrinter's download caches through a small writer that records what it would send.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "CBasePrinter.h"
#include "testing/fake_objects.h"
#include "testing/fake_print_job.h"

namespace {

using qv::testing::FakeObjFont;

// Fonts are told apart by their id; patterns by their key and data.
class RecordingPrinter : public CBasePrinter {
 public:
  std::vector<DWORD> deletedFonts;   // download numbers
  std::vector<WORD> downloadedCodes;  // printer codes

  // Answers 1 only when the hash, the number of blocks and each block's size and bytes agree. The
  // key is left out, so one fill sent under two keys counts as one pattern.
  int ComparePattern(const PATTERN_CACHE_ENTRY* a, const PATTERN_CACHE_ENTRY* b) override {
    if (a->hash != b->hash || a->blocks.GetCount() != b->blocks.GetCount()) return 0;
    for (LONG i = 0; i < a->blocks.GetCount(); ++i) {
      if (a->blocks.GetElementCount(i) != b->blocks.GetElementCount(i) ||
          std::memcmp(a->blocks.GetAt(i), b->blocks.GetAt(i), a->blocks.GetElementCount(i)) != 0) {
        return 0;
      }
    }
    return 1;
  }
  // The hash is the font's id here, so two font objects with the same id are one font to the
  // cache.
  int CompareFont(const FONT_CACHE_ENTRY* e, DWORD hash, CApiObjFont*) override { return e->hash == hash; }
  // Records the download number before the cache lets the entry go, so that a test can tell which
  // font was deleted in the printer and which was dropped without a delete.
  int DeleteFont(FONT_CACHE_ENTRY* e) override {
    deletedFonts.push_back(e->downloadNumber);
    return 1;
  }
  DWORD HashFont(CApiObjFont* font) override { return font->GetId(); }
  DWORD HashPattern(const PATTERN_CACHE_ENTRY* e) override {
    DWORD h = 0;  // the key is the writer's name for the fill, not part of it
    for (LONG i = 0; i < e->blocks.GetCount(); ++i) {
      const BYTE* b = e->blocks.GetAt(i);
      // The sum wraps modulo 2^32 and depends on the order of the bytes: 1, 2 gives 1 * 31 + 2 =
      // 33, while 2, 1 gives 63.
      for (LONG k = 0; k < e->blocks.GetElementCount(i); ++k) h = h * 31 + b[k];
    }
    return h;
  }
  int DownloadPattern(PATTERN_CACHE_ENTRY* e) override {
    // A pattern answered from the cache leaves no record here, so this list shows the real
    // downloads and the code each was given.
    downloadedCodes.push_back(e->printerCode);
    return 1;
  }
};

struct Font {
  explicit Font(DWORD id, DWORD flags = 0, BYTE charSet = 0) {
    font.SetId(id);
    font.GetFontRecord()->flFlags = flags;
    font.GetFontRecord()->bCharSet = charSet;
    // The record points into this object's own array, so a Font must stay where it was built; a
    // copy would still point at the first object's name.
    font.GetFontRecord()->pszFamilyName = family;
  }
  FakeObjFont font;
  WCHAR family[8] = u"Arial";
};

// A downloaded font of the given size, charged as a writer charges it.
FONT_CACHE_ENTRY* Download(RecordingPrinter& p, CApiObjFont* font, DWORD bytes) {
  FONT_CACHE_ENTRY* e = p.FindOrAddFont(font);
  // AddFontMemory is given a byte count and no entry, so the font it charges is named beforehand.
  // The mark is taken off again at the end, since eviction spares a font that is being sent.
  p.SetFontBeingSent(e);
  p.AddFontMemory(bytes);
  e->downloadState = FONT_STATE_SENT;
  p.SetFontBeingSent(nullptr);
  return e;
}

TEST(BasePrinterFonts, The257thFontIsAddedAndTheNextNewFontEvictsTheLeastRecentlyUsed) {
  RecordingPrinter p;
  // Held by pointer because the vector moves its elements as it grows, and both the font record
  // and the cache calls use the Font's address.
  std::vector<std::unique_ptr<Font>> fonts;
  for (DWORD i = 0; i < 257; ++i) {
    fonts.push_back(std::make_unique<Font>(100 + i));
    // Download numbers start at 0 in a new writer, so font i gets number i and the numbers checked
    // below can be read as indices into fonts.
    Download(p, &fonts.back()->font, 10);
  }
  EXPECT_EQ(p.GetFontCount(), 257) << "256 entries take a 257th without eviction";
  EXPECT_TRUE(p.deletedFonts.empty());

  // Font 0 is used again, so font 1 is now the oldest.
  p.FindOrAddFont(&fonts[0]->font);
  p.FindOrAddFont(&fonts[5]->font);
  Font fresh(9999);
  FONT_CACHE_ENTRY* e = p.FindOrAddFont(&fresh.font);
  EXPECT_EQ(p.GetFontCount(), 257);
  ASSERT_EQ(p.deletedFonts.size(), 1u);
  EXPECT_EQ(p.deletedFonts[0], 1u) << "the smallest use stamp is font 1";
  EXPECT_EQ(e->downloadNumber, 257u) << "download numbers keep running";
  // The evicted font's 10 bytes are taken off, and the new one has been added but not yet charged:
  // 257 * 10 - 10.
  EXPECT_EQ(p.GetUsedBytes(), 256u * 10);
}

// Each flag set in the font record must come out as its counterpart in the cache entry. A new
// entry starts as not sent, with -1 in its writer values, unless the font is resident in the
// printer.
TEST(BasePrinterFonts, LookupsRefreshTheEntryFromTheFontRecord) {
  RecordingPrinter p;
  Font f(7, FONT_RECORD_DOWNLOAD_KIND2 | FONT_RECORD_GLYPH_INDICES | FONT_RECORD_ITALIC | FONT_RECORD_SIM_BOLD |
                FONT_RECORD_SIM_ITALIC | FONT_RECORD_WRITER_FLAG,
         128);
  f.font.GetFontRecord()->ePointSize = 12.5f;
  f.font.GetFontRecord()->lEscapement = 900;
  FONT_CACHE_ENTRY* e = p.FindOrAddFont(&f.font);
  EXPECT_EQ(e->flags, FONT_CACHE_KIND2 | FONT_CACHE_GLYPH_INDICES | FONT_CACHE_ITALIC | FONT_CACHE_SIM_BOLD |
                          FONT_CACHE_SIM_ITALIC | FONT_CACHE_WRITER_FLAG);
  EXPECT_EQ(e->familyName, u"Arial");
  EXPECT_EQ(e->charSet, 128u);
  EXPECT_EQ(e->pointSize, 12.5f);
  EXPECT_EQ(e->escapement, 900);
  EXPECT_EQ(e->writerValues[0], -1);
  EXPECT_EQ(e->downloadState, FONT_STATE_NOT_SENT);

  Font device(8, FONT_RECORD_DEVICE);
  device.font.GetFontRecord()->dwDeviceFace = 3;
  FONT_CACHE_ENTRY* d = p.FindOrAddFont(&device.font);
  EXPECT_EQ(d->downloadState, FONT_STATE_SENT) << "a device font is resident";
  EXPECT_EQ(d->deviceFontNumber, 3u);
  EXPECT_TRUE(d->familyName.empty()) << "device fonts carry no names";
}

TEST(BasePrinterFonts, EvictionSparesSelectedSendingDeviceAndEmptyFonts) {
  // Each case holds three fonts: a device font of 50 bytes, one with no bytes, and the selected
  // one of 70. The first two are never candidates, so the answer depends on the selected font
  // alone.
  struct Case {
    const char* name;
    bool selectedIsSending;
    int expected;  // EvictFont's answer
    bool selectedGoes;
  } const cases[] = {
      {"only the selected font is left: it goes", false, 1, true},
      {"the selected font is being sent: nothing goes", true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingPrinter p;
    Font device(1, FONT_RECORD_DEVICE), empty(2), selected(3);
    Download(p, &device.font, 50);
    // Looked up but not charged: evicting it would free no printer memory.
    p.FindOrAddFont(&empty.font);  // 0 bytes
    FONT_CACHE_ENTRY* s = Download(p, &selected.font, 70);
    p.SelectFont(s);
    if (c.selectedIsSending) p.SetFontBeingSent(s);
    EXPECT_EQ(p.EvictFont(), c.expected);
    // When the selected font is evicted the selection must go with it, or it would point at an
    // entry that is no longer in the cache.
    EXPECT_EQ(p.GetSelectedFont() == nullptr, c.selectedGoes);
    EXPECT_EQ(p.GetFontCount(), c.selectedGoes ? 2 : 3);
  }
}

TEST(BasePrinterFonts, TheMemoryBudgetCountsTheSlack) {
  // 1'000'000 + 980'000 = 1'980'000 is the highest total here that evicts nothing; one byte more
  // costs the single cached font.
  struct Case {
    DWORD used, request;
    bool evicts;
  } const cases[] = {
      {1'000'000, 980'000, false},  // exactly the budget with the slack
      {1'000'000, 980'001, true},   // fits only without the slack
      {0, 1'000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    RecordingPrinter p;
    Font f(1);
    Download(p, &f.font, c.used);
    EXPECT_EQ(p.ReservePrinterMemory(c.request), 1);
    EXPECT_EQ(p.deletedFonts.size(), c.evicts ? 1u : 0u);
  }
  // Nothing to evict: the download goes ahead over budget.
  RecordingPrinter p;
  // These bytes belong to no font, so there is no entry whose eviction could bring the total down.
  p.AddUsedBytes(3'000'000);
  EXPECT_EQ(p.ReservePrinterMemory(10), 1);
}

TEST(BasePrinterFonts, SelectAndClear) {
  RecordingPrinter p;
  Font a(1), b(2);
  FONT_CACHE_ENTRY* ea = Download(p, &a.font, 100);
  Download(p, &b.font, 200);
  // 0 means the selection changed and 2 that the font was selected already, so a caller can tell
  // whether there is anything to send.
  EXPECT_EQ(p.SelectFont(ea), 0);
  EXPECT_EQ(p.SelectFont(ea), 2);
  // ClearFontCache answers 1 when it had entries to drop and 0 when the cache was empty. Its
  // argument decides whether DeleteFont is called for them; the used bytes go back to 0 without it
  // too.
  EXPECT_EQ(p.ClearFontCache(false), 1);
  EXPECT_TRUE(p.deletedFonts.empty()) << "without deletes nothing reaches the printer";
  EXPECT_EQ(p.GetUsedBytes(), 0u);
  EXPECT_EQ(p.GetSelectedFont(), nullptr);
  EXPECT_EQ(p.ClearFontCache(true), 0) << "empty";
  FONT_CACHE_ENTRY* again = Download(p, &a.font, 5);
  // Fonts a and b took 0 and 1. After the clear, a is a new entry and goes on with 2, so a number
  // cannot name two fonts.
  EXPECT_EQ(again->downloadNumber, 2u) << "numbers are never reused within one writer";
  EXPECT_EQ(p.ClearFontCache(true), 1);
  EXPECT_EQ(p.deletedFonts, std::vector<DWORD>{2});
}

TEST(BasePrinterGlyphs, SentBitsAndTheUnsentCount) {
  RecordingPrinter p;
  Font f(1);
  FONT_CACHE_ENTRY* e = p.FindOrAddFont(&f.font);
  EXPECT_EQ(p.MarkGlyphSent(e, 0x0141, 30), 1);
  EXPECT_TRUE(p.IsGlyphSent(e, 0x0141));
  EXPECT_FALSE(p.IsGlyphSent(e, 0x0142));
  // The low byte 0x41 is the same as in the glyph that was sent; the high byte selects the page,
  // so a mark on page 1 says nothing about page 2.
  EXPECT_FALSE(p.IsGlyphSent(e, 0x0241)) << "another page";
  EXPECT_EQ(e->bytes, 30u);
  EXPECT_EQ(p.GetUsedBytes(), 0u) << "the writer charges the used bytes itself";

  // 0x0141 is already sent and 0 is skipped, which leaves 0x41 and 0x42: 2. For the glyph-index
  // font nothing is sent yet, so 0x0141, 0, 0x41 and 0x42 all count: 4.
  const WORD run[] = {0x0141, 0, 0x41, 0x41, 0x42, 0x0141};
  EXPECT_EQ(p.CountUnsentGlyphs(&f.font, 6, run), 2) << "0 skipped, repeats counted once";
  Font indices(2, FONT_RECORD_GLYPH_INDICES);
  EXPECT_EQ(p.CountUnsentGlyphs(&indices.font, 6, run), 4) << "glyph 0 counts with glyph-index text";
  Font device(3, FONT_RECORD_DEVICE);
  EXPECT_EQ(p.CountUnsentGlyphs(&device.font, 6, run), 0);
}

TEST(BasePrinterGlyphs, CodesRunThroughLowBytesOneTo255AndStopBeforeTheyWouldCollide) {
  RecordingPrinter p;
  Font f(1);
  FONT_CACHE_ENTRY* e = p.FindOrAddFont(&f.font);
  BYTE high = 0, low = 0;
  // Holds each two-byte form seen so far; a failed insert means that two glyphs would print as the
  // same character.
  std::set<std::pair<int, int>> forms;
  int assigned = 0;
  for (DWORD glyph = 0; glyph < 65536; ++glyph) {
    // The loop ends by refusal, long before glyph 65536: once the codes run out AssignGlyphCode
    // answers 0 and leaves the glyph without one.
    if (p.AssignGlyphCode(e, static_cast<WORD>(glyph), 1, &high, &low) == 0) break;
    ++assigned;
    if (glyph == 254) {
      EXPECT_EQ(std::make_pair(high, low), std::make_pair(BYTE{0}, BYTE{255}));
    }
    if (glyph == 255) {
      EXPECT_EQ(std::make_pair(high, low), std::make_pair(BYTE{1}, BYTE{1})) << "low 0 is skipped";
    }
    BYTE out[2];
    ASSERT_EQ(p.EncodeTwoByteCode(e, static_cast<WORD>(glyph), out), 2);
    EXPECT_TRUE(forms.insert({out[0], out[1]}).second) << "glyph " << glyph << " shares a form";
  }
  // 128 x 224 is 28672, or 112 x 256, so the high byte runs from 0 to 111 with 255 low bytes for
  // each: 28560 codes.
  EXPECT_EQ(assigned, 111 * 255 + 255) << "every code below 128 x 224 with a low byte of 1 to 255";
  EXPECT_TRUE(p.IsCodeSpaceFull(e));
  BYTE kept[2] = {};
  EXPECT_EQ(p.GetGlyphCode(e, 0xFFFF, &high, &low), 0) << "the refused glyph has no code";
  EXPECT_EQ(std::make_pair(high, low), std::make_pair(BYTE{0}, BYTE{0}));
  EXPECT_EQ(p.EncodeTwoByteCode(e, 0, kept), 2);
  // The form is 128 + code / 224, then 32 + code % 224, so code 1 becomes 128 and 33.
  EXPECT_EQ(std::make_pair(kept[0], kept[1]), std::make_pair(BYTE{128}, BYTE{33})) << "code 1";

  // RecordCharCode gives the glyph the code handed out last.
  RecordingPrinter q;
  // A second writer has an entry of its own for the same font, so its codes begin again at 0, 1.
  FONT_CACHE_ENTRY* g = q.FindOrAddFont(&f.font);
  q.AssignGlyphCode(g, 'A', 0, &high, &low);
  EXPECT_EQ(q.RecordCharCode(g, 'a', 0, &high, &low), 1);
  EXPECT_EQ(std::make_pair(high, low), std::make_pair(BYTE{0}, BYTE{1}));
  // The search begins at the page passed in and does not come round to the pages below: from 1 it
  // finds nothing although page 0 exists.
  BYTE page = 1;
  EXPECT_EQ(q.NextCodedPage(g, &page), nullptr) << "only page 0 is allocated";
  page = 0;
  EXPECT_NE(q.NextCodedPage(g, &page), nullptr);
}

TEST(BasePrinterGlyphs, AnEntryHoldsAt255Pages) {
  RecordingPrinter p;
  Font f(1);
  FONT_CACHE_ENTRY* e = p.FindOrAddFont(&f.font);
  // page << 8 gives the glyphs 0x0000, 0x0100 up to 0xFE00, each the first of a new page, so the
  // loop fills all 255 places.
  for (int page = 0; page < 255; ++page) ASSERT_EQ(p.MarkGlyphSent(e, static_cast<WORD>(page << 8), 0), 1);
  EXPECT_EQ(p.MarkGlyphSent(e, 0xFF00, 0), 0) << "index 255 would read as no page";
  EXPECT_FALSE(p.IsGlyphSent(e, 0xFF00));
  EXPECT_TRUE(p.IsGlyphSent(e, 0xFE00));
  // A bit page is not taken for a code table.
  BYTE high = 0, low = 0;
  EXPECT_EQ(p.AssignGlyphCode(e, 0x0005, 0, &high, &low), 0);
}

TEST(BasePrinterGlyphs, TwoByteFormsOfGlyphIndicesAndDeviceText) {
  RecordingPrinter p;
  Font indices(1, FONT_RECORD_GLYPH_INDICES);
  FONT_CACHE_ENTRY* e = p.FindOrAddFont(&indices.font);
  // Glyph indices are encoded directly, without an assigned code. 223 is 0 * 224 + 223, giving
  // 128, 255; 224 moves on to 129, 32; 28671 is 127 * 224 + 223, the last that fits in two bytes.
  struct Case {
    WORD code;
    int n;
    BYTE b0, b1;
  } const cases[] = {{0, 2, 128, 32}, {223, 2, 128, 255}, {224, 2, 129, 32}, {28671, 2, 255, 255}, {28672, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    BYTE out[2] = {};
    ASSERT_EQ(p.EncodeTwoByteCode(e, c.code, out), c.n);
    if (c.n == 2) {
      EXPECT_EQ(std::make_pair(out[0], out[1]), std::make_pair(c.b0, c.b1));
    }
  }
  BYTE out[2] = {};
  EXPECT_EQ(p.EncodeTwoByteCode(nullptr, u'\u00e9', out), 1) << "no entry: code page 1252";
  EXPECT_EQ(out[0], 0xE9);
  // Character set 128 maps to code page 932, where this letter takes two bytes; the length
  // returned follows the code page and not the name of the method.
  Font sjis(2, FONT_RECORD_DEVICE, 128);
  EXPECT_EQ(p.EncodeTwoByteCode(p.FindOrAddFont(&sjis.font), u'\u3042', out), 2);
  EXPECT_EQ(std::make_pair(out[0], out[1]), std::make_pair(BYTE{0x82}, BYTE{0xA0}));
  Font symbol(3, FONT_RECORD_DEVICE, 2);
  EXPECT_EQ(p.EncodeTwoByteCode(p.FindOrAddFont(&symbol.font), 0xF041, out), 1);
  EXPECT_EQ(out[0], 0x41) << "symbol: the low byte";
}

TEST(BasePrinterGlyphs, CharacterSetsAndTheSymbolConversion) {
  const std::pair<DWORD, UINT> table[] = {{2, 42},    {128, 932},  {129, 949},  {130, 1361}, {134, 936},
                                          {136, 950}, {162, 1254}, {178, 1256}, {186, 1257}, {204, 866},
                                          {222, 874}, {238, 1250}, {0, 1252},   {161, 1252}, {163, 1252},
                                          {177, 1252}};
  // The last four pairs show the fallback: a character set without a code page of its own in the
  // table gets 1252.
  for (const auto& [set, cp] : table) EXPECT_EQ(CBasePrinter::CharsetToCodePage(set), cp) << set;
  EXPECT_EQ(CBasePrinter::GetEntryCodePage(nullptr), 1252u);
  EXPECT_EQ(CBasePrinter::GetFontCodePage(nullptr), 1252u);

  // Filled with x so that a terminator, or a character written past the limit of 2, would show at
  // out[2].
  char out[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(CBasePrinter::WideToCodePage(42, u"\xF041\xF042\xF043", -1, out, 2), 2);
  EXPECT_EQ(std::string(out, 3), "ABx") << "limited to the buffer, no terminator";
  EXPECT_EQ(CBasePrinter::WideToCodePage(1252, u"Caf\u00e9", 4, out, 4), 4);
  EXPECT_EQ(std::string(out, 4), "Caf\xE9");
  EXPECT_EQ(CBasePrinter::WideToCodePage(1252, u"A", 1, out, 0), 0);
}

// ---- patterns ----

struct Pattern {
  PATTERN_HEADER header{};
  PATTERN_ROW_HEADER row{};
  BYTE data[8] = {};
  // Fills of different numbers differ.
  Pattern(WORD key, WORD fill) {
    header.key = key;
    row.length = sizeof data;
    // Two bytes of the fill go into the data, so fills 0 to 299 all differ: 256 has the low byte
    // of 0 but a 1 after it.
    data[0] = static_cast<BYTE>(fill);
    data[1] = static_cast<BYTE>(fill >> 8);
  }
  // The three calls must come in this order, because a pattern is looked up or downloaded only
  // once its data is complete. The answer is 1 for a new download and 2 for a cached pattern used
  // again.
  int Send(CBasePrinter& p) const {
    p.BeginPattern(&header);
    p.AppendPatternData(&row, data);
    return p.CommitPattern();
  }
};

TEST(BasePrinterPatterns, AnEqualPatternIsReusedUnderTheCachedCode) {
  RecordingPrinter p;
  EXPECT_EQ(Pattern(10, 0xAA).Send(p), 1);
  EXPECT_EQ(Pattern(11, 0x55).Send(p), 1);
  // Each pattern is charged 34 bytes: 14 for its header, 12 for the row header and 8 of data. The
  // block added further down has no row header and counts 14 + 3 = 17.
  EXPECT_EQ(p.GetUsedBytes(), 2u * (14 + 12 + 8));
  EXPECT_EQ(Pattern(12, 0xAA).Send(p), 2) << "same fill as key 10";
  EXPECT_EQ(p.downloadedCodes, (std::vector<WORD>{1, 2}));
  EXPECT_EQ(p.GetPatternCount(), 2);
  EXPECT_EQ(p.GetPatternCodeById(12), 1) << "the new key finds the cached pattern's code";
  EXPECT_EQ(p.GetPatternCodeById(11), 2);
  EXPECT_EQ(p.GetPatternCodeById(99), 0xFFFF);
  EXPECT_EQ(p.SelectPatternById(99), 0);
  EXPECT_EQ(p.SelectPatternById(11), 2);
  EXPECT_EQ(p.GetUsedBytes(), 2u * (14 + 12 + 8)) << "a reuse charges nothing";

  const BYTE block[3] = {1, 2, 3};
  PATTERN_HEADER h{};
  h.key = 40;
  EXPECT_EQ(p.AddCacheEntry(&h, 3, block), 1);
  EXPECT_EQ(p.CommitPattern(), 1);
  EXPECT_EQ(p.GetCurrentPattern()->size, 17u);
  EXPECT_EQ(p.ClearPatternCache(), 1);
  EXPECT_EQ(p.GetUsedBytes(), 0u);
  EXPECT_EQ(p.ClearPatternCache(), 0);
}

TEST(BasePrinterPatterns, Past300PatternsTheLeastRecentlyUsedCodeIsRedefined) {
  RecordingPrinter p;
  // Codes are handed out from 1, so pattern i gets code i + 1 and all 300 places are taken.
  for (int i = 0; i < 300; ++i) ASSERT_EQ(Pattern(static_cast<WORD>(i), static_cast<WORD>(i)).Send(p), 1);
  Pattern(300, 0).Send(p);  // reuses pattern 0: it is now the most recent
  EXPECT_EQ(p.GetPatternCount(), 300);
  const DWORD used = p.GetUsedBytes();

  Pattern fresh(500, 0);
  // Fill 0 alone would equal pattern 0, which is still cached, and be answered as a reuse; the
  // last byte makes it a new pattern.
  fresh.data[7] = 0x77;
  EXPECT_EQ(fresh.Send(p), 1);
  EXPECT_EQ(p.GetPatternCount(), 300) << "at most 300 stay defined";
  EXPECT_EQ(p.downloadedCodes.back(), 2) << "pattern 1 was the least recently used";
  EXPECT_EQ(p.GetPatternCodeById(500), 2);
  EXPECT_EQ(p.GetPatternCodeById(1), 0xFFFF) << "the old definition is gone";
  // One 34-byte pattern took the place of another, so the total must not move.
  EXPECT_EQ(p.GetUsedBytes(), used);

  // Every printer code stays unique.
  std::set<WORD> codes;
  for (LONG i = 0; i < p.GetPatternCount(); ++i) codes.insert(p.GetPatternAt(i)->printerCode);
  EXPECT_EQ(codes.size(), 300u);
}

TEST(BasePrinterPatterns, UnfinishedPatternsAreNeitherFoundNorKept) {
  RecordingPrinter p;
  Pattern a(1, 1);
  p.BeginPattern(&a.header);
  EXPECT_EQ(p.GetPatternCodeById(1), 0xFFFF) << "not defined in the printer yet";
  Pattern(2, 2).Send(p);  // drops the unfinished one
  EXPECT_EQ(p.GetPatternCount(), 1);
  // The pattern that was dropped never took a code, so the first one committed still gets 1.
  EXPECT_EQ(p.GetPatternCodeById(2), 1);
  EXPECT_EQ(p.CommitPattern(), 0) << "nothing is being built";
  PATTERN_ROW_HEADER row{};
  row.length = 4;
  // No pattern is open at this point, so there is nothing the row could be added to.
  EXPECT_EQ(p.AppendPatternData(&row, nullptr), 0);
}

TEST(BasePrinterOutput, WritesGoToTheJobOnceItIsSet) {
  RecordingPrinter p;
  // Output without a job is dropped but still answers true, so code that checks its writes does
  // not fail before the job is set.
  EXPECT_TRUE(p.Sink().Write("dropped"));
  qv::testing::FakePrintJob job;
  p.SetPrintJob(&job);
  EXPECT_TRUE(p.Sink().Write("ESC"));
  EXPECT_EQ(std::string(job.output().begin(), job.output().end()), "ESC");
  CMemorySink memory;
  // A sink set by hand takes the output from here on, although the job is still set.
  p.SetSink(&memory);
  p.Sink().Write("x");
  EXPECT_EQ(memory.text(), "x");
}

}  // namespace
