#include "PdfFontProgram.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi.h"

namespace {

using qv::fonts::CTableSource;

struct SFNT_TABLE {
  DWORD tag;  // as GetFontData takes it
  std::vector<BYTE> data;
};

// The tag in file order, for sorting the directory.
DWORD FileOrderTag(DWORD tag) {
  return ((tag & 0xFF) << 24) | (((tag >> 8) & 0xFF) << 16) | (((tag >> 16) & 0xFF) << 8) | (tag >> 24);
}

void PutBe16(BYTE* p, DWORD v) {
  p[0] = static_cast<BYTE>(v >> 8);
  p[1] = static_cast<BYTE>(v);
}
void PutBe32(BYTE* p, DWORD v) {
  p[0] = static_cast<BYTE>(v >> 24);
  p[1] = static_cast<BYTE>(v >> 16);
  p[2] = static_cast<BYTE>(v >> 8);
  p[3] = static_cast<BYTE>(v);
}
WORD GetBe16(const std::vector<BYTE>& t, size_t at) {
  return at + 2 <= t.size() ? static_cast<WORD>((t[at] << 8) | t[at + 1]) : 0;
}
DWORD GetBe32(const std::vector<BYTE>& t, size_t at) {
  return at + 4 <= t.size() ? (static_cast<DWORD>(GetBe16(t, at)) << 16) | GetBe16(t, at + 2) : 0;
}

// The offset table and a directory sorted by tag with no empty records (readers search it),
// then the tables on four-byte boundaries; head's checkSumAdjustment made right for the file.
std::vector<BYTE> Assemble(DWORD version, std::vector<SFNT_TABLE> tables, PDF_FONT_PROGRAM_STATS* stats) {
  std::erase_if(tables, [](const SFNT_TABLE& t) { return t.data.empty(); });
  std::sort(tables.begin(), tables.end(),
            [](const SFNT_TABLE& a, const SFNT_TABLE& b) { return FileOrderTag(a.tag) < FileOrderTag(b.tag); });
  const DWORD n = static_cast<DWORD>(tables.size());
  if (stats != nullptr) stats->tables = n;
  if (n == 0) return {};
  DWORD selector = 0;
  while ((2u << selector) <= n) ++selector;
  const DWORD searchRange = 16u << selector;
  size_t size = 12 + 16 * static_cast<size_t>(n);
  for (const SFNT_TABLE& t : tables) size += (t.data.size() + 3) & ~size_t{3};
  std::vector<BYTE> out(size, 0);
  PutBe32(out.data(), version);
  PutBe16(out.data() + 4, n);
  PutBe16(out.data() + 6, searchRange);
  PutBe16(out.data() + 8, selector);
  PutBe16(out.data() + 10, n * 16 - searchRange);
  size_t at = 12 + 16 * static_cast<size_t>(n);
  size_t headAt = 0;
  for (DWORD i = 0; i < n; ++i) {
    SFNT_TABLE& t = tables[i];
    if (t.tag == qv::fonts::kTagHead && t.data.size() >= 12) {
      std::memset(t.data.data() + 8, 0, 4);
      headAt = at;
    }
    BYTE* rec = out.data() + 12 + 16 * static_cast<size_t>(i);
    PutBe32(rec, FileOrderTag(t.tag));
    PutBe32(rec + 4, TableChecksum(t.data.data(), t.data.size()));
    PutBe32(rec + 8, static_cast<DWORD>(at));
    PutBe32(rec + 12, static_cast<DWORD>(t.data.size()));
    std::memcpy(out.data() + at, t.data.data(), t.data.size());
    at += (t.data.size() + 3) & ~size_t{3};
  }
  if (headAt != 0) PutBe32(out.data() + headAt + 8, 0xB1B0AFBAu - TableChecksum(out.data(), out.size()));
  return out;
}

std::vector<SFNT_TABLE> CopyTables(CTableSource& source, std::initializer_list<DWORD> tags) {
  std::vector<SFNT_TABLE> tables;
  for (DWORD tag : tags) tables.push_back({tag, ReadFontTable(source, tag)});
  return tables;
}

// Name records of platform 3, US English, ids 1 to 6, their strings packed after the records.
std::vector<BYTE> SubsetName(const std::vector<BYTE>& t) {
  const WORD count = GetBe16(t, 2);
  const size_t storage = GetBe16(t, 4);
  struct Kept {
    const BYTE* rec;
    size_t at;
    WORD length;
  };
  std::vector<Kept> kept;
  for (DWORD i = 0; i < count; ++i) {
    const size_t rec = 6 + static_cast<size_t>(i) * 12;
    if (rec + 12 > t.size()) break;
    const WORD id = GetBe16(t, rec + 6);
    if (GetBe16(t, rec) != 3 || GetBe16(t, rec + 4) != 0x0409 || id < 1 || id > 6) continue;
    const WORD length = GetBe16(t, rec + 8);
    const size_t at = storage + GetBe16(t, rec + 10);
    if (at > t.size() || t.size() - at < length) continue;
    kept.push_back({t.data() + rec, at, length});
  }
  if (kept.empty()) return {};
  const size_t head = 6 + 12 * kept.size();
  size_t size = head;
  for (const Kept& k : kept) size += k.length;
  std::vector<BYTE> out(size, 0);
  PutBe16(out.data() + 2, static_cast<DWORD>(kept.size()));
  PutBe16(out.data() + 4, static_cast<DWORD>(head));
  size_t strings = 0;
  for (size_t i = 0; i < kept.size(); ++i) {
    BYTE* rec = out.data() + 6 + 12 * i;
    std::memcpy(rec, kept[i].rec, 10);
    PutBe16(rec + 10, static_cast<DWORD>(strings));
    std::memcpy(out.data() + head + strings, t.data() + kept[i].at, kept[i].length);
    strings += kept[i].length;
  }
  return out;
}

// The length a cmap subtable states for itself: 16 bits at byte 2 for formats 0 to 6, 32 bits
// at byte 4 for formats 8 to 13, at byte 2 for format 14. 0 when unknown.
size_t SubtableLength(const std::vector<BYTE>& t, size_t at) {
  const WORD format = GetBe16(t, at);
  if (format <= 6) return GetBe16(t, at + 2);
  if (format >= 8 && format <= 13) return GetBe32(t, at + 4);
  if (format == 14) return GetBe32(t, at + 2);
  return 0;
}

// Encoding records of platform 3 with their subtables copied back to back.
std::vector<BYTE> SubsetCmap(const std::vector<BYTE>& t) {
  const WORD count = GetBe16(t, 2);
  struct Kept {
    WORD encoding;
    size_t at, length;
  };
  std::vector<Kept> kept;
  for (DWORD i = 0; i < count; ++i) {
    const size_t rec = 4 + static_cast<size_t>(i) * 8;
    if (rec + 8 > t.size()) break;
    if (GetBe16(t, rec) != 3) continue;
    const size_t at = GetBe32(t, rec + 4);
    if (at + 4 > t.size()) continue;
    const size_t length = SubtableLength(t, at);
    if (length < 4 || length > t.size() - at) continue;
    kept.push_back({GetBe16(t, rec + 2), at, length});
  }
  if (kept.empty()) return {};
  size_t size = 4 + 8 * kept.size();
  for (const Kept& k : kept) size += k.length;
  std::vector<BYTE> out(size, 0);
  PutBe16(out.data() + 2, static_cast<DWORD>(kept.size()));
  size_t at = 4 + 8 * kept.size();
  for (size_t i = 0; i < kept.size(); ++i) {
    BYTE* rec = out.data() + 4 + 8 * i;
    PutBe16(rec, 3);
    PutBe16(rec + 2, kept[i].encoding);
    PutBe32(rec + 4, static_cast<DWORD>(at));
    std::memcpy(out.data() + at, t.data() + kept[i].at, kept[i].length);
    at += kept[i].length;
  }
  return out;
}

// The post header alone: version 3.0, which says that no glyph names follow.
std::vector<BYTE> SubsetPost(const std::vector<BYTE>& t) {
  if (t.size() < 32) return {};
  std::vector<BYTE> out(t.begin(), t.begin() + 32);
  PutBe32(out.data(), 0x00030000);
  return out;
}

}  // namespace

DWORD TableChecksum(const BYTE* data, size_t length) {
  DWORD sum = 0;
  size_t k = 0;
  for (; k + 4 <= length; k += 4) {
    sum += (static_cast<DWORD>(data[k]) << 24) | (static_cast<DWORD>(data[k + 1]) << 16) |
           (static_cast<DWORD>(data[k + 2]) << 8) | data[k + 3];
  }
  if (k < length) {
    BYTE last[4] = {};
    std::memcpy(last, data + k, length - k);
    sum += (static_cast<DWORD>(last[0]) << 24) | (static_cast<DWORD>(last[1]) << 16) |
           (static_cast<DWORD>(last[2]) << 8) | last[3];
  }
  return sum;
}

std::vector<BYTE> BuildTrueTypeProgram(CTableSource& source, PDF_FONT_PROGRAM_STATS* stats) {
  std::vector<SFNT_TABLE> tables =
      CopyTables(source, {qv::fonts::kTagHead, kTagHhea, qv::fonts::kTagMaxp, qv::fonts::kTagOs2, kTagHmtx, kTagCmap,
                          kTagFpgm, kTagPrep, kTagCvt, qv::fonts::kTagLoca, qv::fonts::kTagGlyf, kTagName, kTagPost});
  const auto has = [&](DWORD tag) {
    return std::any_of(tables.begin(), tables.end(), [&](const SFNT_TABLE& t) { return t.tag == tag && !t.data.empty(); });
  };
  if (!has(qv::fonts::kTagLoca) || !has(qv::fonts::kTagGlyf)) return {};
  return Assemble(0x00010000, std::move(tables), stats);
}

std::vector<BYTE> BuildOpenTypeProgram(CTableSource& source, PDF_FONT_PROGRAM_STATS* stats) {
  std::vector<SFNT_TABLE> tables =
      CopyTables(source, {kTagCff, qv::fonts::kTagOs2, kTagCmap, qv::fonts::kTagHead, kTagHhea, kTagHmtx,
                          qv::fonts::kTagMaxp, kTagName, kTagPost});
  if (tables[0].data.empty()) return {};
  return Assemble(0x4F54544F, std::move(tables), stats);  // "OTTO"
}

std::vector<BYTE> BuildTrueTypeSubset(CTableSource& source, const std::vector<WORD>& used, PDF_FONT_PROGRAM_STATS* stats) {
  const std::vector<BYTE> head = ReadFontTable(source, qv::fonts::kTagHead);
  const std::vector<BYTE> loca = ReadFontTable(source, qv::fonts::kTagLoca);
  // Only the kept glyphs' descriptions are read, each where loca puts it: the whole glyf table
  // (half a megabyte for a text face) was copied to take a few kilobytes of it, and every page
  // of it became resident in the face's mapped file for the rest of the job.
  DWORD glyfSize = source.Read(qv::fonts::kTagGlyf, 0, nullptr, 0);
  if (glyfSize == GDI_ERROR || glyfSize > kMaxFontTable) glyfSize = 0;
  if (head.size() < 54 || loca.empty()) return {};
  const bool longForm = GetBe16(head, 50) != 0;
  const size_t entrySize = longForm ? 4 : 2;
  const size_t entries = loca.size() / entrySize;
  if (entries < 2) return {};
  const size_t glyphCount = entries - 1;

  qv::fonts::CTrueTypeTables tables(source);
  std::vector<WORD> glyphs{0};
  std::vector<WORD> parts;
  for (WORD g : used) {
    if (g >= glyphCount) continue;
    glyphs.push_back(g);
    // A malformed composite keeps the components found before the fault.
    tables.CompositeComponents(g, parts);
    glyphs.insert(glyphs.end(), parts.begin(), parts.end());
  }
  std::sort(glyphs.begin(), glyphs.end());
  glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
  std::erase_if(glyphs, [&](WORD g) { return g >= glyphCount; });

  const auto entry = [&](size_t i) -> size_t {
    return longForm ? GetBe32(loca, i * 4) : static_cast<size_t>(GetBe16(loca, i * 2)) * 2;
  };
  std::vector<BYTE> newGlyf;
  std::vector<BYTE> newLoca(entries * entrySize, 0);
  size_t offset = 0;
  size_t next = 0;
  for (size_t g = 0; g < entries; ++g) {
    // Every entry gets the running offset, so dropped glyphs read as empty and the table
    // stays ascending as readers require.
    if (longForm) PutBe32(newLoca.data() + g * 4, static_cast<DWORD>(offset));
    else PutBe16(newLoca.data() + g * 2, static_cast<DWORD>(offset / 2));
    if (g >= glyphCount || next >= glyphs.size() || glyphs[next] != g) continue;
    ++next;
    const size_t start = entry(g), end = entry(g + 1);
    if (end <= start || end > glyfSize) continue;
    const size_t at = newGlyf.size();
    newGlyf.resize(at + (end - start));
    const DWORD got = source.Read(qv::fonts::kTagGlyf, static_cast<DWORD>(start), newGlyf.data() + at,
                                  static_cast<DWORD>(end - start));
    if (got == GDI_ERROR || got < end - start) {
      newGlyf.resize(at);
      continue;
    }
    // Short offsets count words: keep every description on an even offset.
    if (newGlyf.size() % 2 != 0) newGlyf.push_back(0);
    offset = newGlyf.size();
    if (!longForm && offset > 0x1FFFE) return {};
  }
  if (stats != nullptr) stats->keptGlyphs = static_cast<DWORD>(glyphs.size());

  std::vector<SFNT_TABLE> out =
      CopyTables(source, {qv::fonts::kTagHead, kTagHhea, qv::fonts::kTagMaxp, qv::fonts::kTagOs2, kTagHmtx});
  out.push_back({kTagCmap, SubsetCmap(ReadFontTable(source, kTagCmap))});
  for (SFNT_TABLE& t : CopyTables(source, {kTagFpgm, kTagPrep, kTagCvt})) out.push_back(std::move(t));
  out.push_back({qv::fonts::kTagLoca, std::move(newLoca)});
  // A subset whose glyphs are all empty still needs a glyf table.
  if (newGlyf.empty()) newGlyf.assign(2, 0);
  out.push_back({qv::fonts::kTagGlyf, std::move(newGlyf)});
  out.push_back({kTagName, SubsetName(ReadFontTable(source, kTagName))});
  out.push_back({kTagPost, SubsetPost(ReadFontTable(source, kTagPost))});
  return Assemble(0x00010000, std::move(out), stats);
}
