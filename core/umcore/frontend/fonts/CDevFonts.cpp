/*
 * Loads a device-font file into memory, checks it, and answers font lookups from the tables built
 * out of it. SetFontFileName and LoadImage both fill data_ and then call Build, which tests the
 * header and version before it builds glyph sets and metrics. Glyph sets must come first, because
 * BuildMetrics ties each font to its set by file offset. When a step fails, Drop empties the
 * tables, so a non-empty data_ after a load means they are complete. Lookups take a font index
 * from 0.
 */
#include "fonts/CDevFonts.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "platform/file.h"

using qv::fonts::CFdfImage;
using qv::fonts::FDF_FONT_ENTRY;
using qv::fonts::FDF_GLYPHSET;
using qv::fonts::FDF_HEADER;
using qv::fonts::FDF_IFIMETRICS_SIZE;
using qv::fonts::FDF_WCRUN;
using qv::fonts::LoadU16;
using qv::fonts::LoadU32;

namespace {

constexpr size_t kMaxName = 260;

// Folds ASCII A to Z and leaves other characters as they are, so the result does not depend on the
// locale. A null pointer gives an empty name.
std::u16string LowerName(const WCHAR* psz) {
  std::u16string name;
  for (size_t i = 0; psz && psz[i] && i < kMaxName; ++i) {
    const char16_t c = psz[i];
    name.push_back(c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c);
  }
  return name;
}

// A name inside an IFIMETRICS block: an even offset past the fixed part, zero-terminated
// before the block ends.
bool NameInBlock(const BYTE* block, DWORD cjThis, DWORD dp) {
  if (dp < FDF_IFIMETRICS_SIZE || (dp & 1) != 0) return false;
  // Stepped in 64 bits: an offset just under 4 GiB must not wrap to the block's start.
  for (uint64_t at = dp; at + 2 <= cjThis; at += 2) {
    if (LoadU16(block + at) == 0) return true;
  }
  return false;
}

}  // namespace

CDevFonts::~CDevFonts() = default;

// Emptying data_ is what turns IsLoaded false, so a later load may try again. name_ is kept.
void CDevFonts::Drop() {
  data_.clear();
  data_.shrink_to_fit();
  glyphSets_.clear();
  fontGlyphSet_.clear();
  metrics_.clear();
}

bool CDevFonts::SetFontFileName(const WCHAR* pszPath) {
  if (IsLoaded()) return true;
  if (!pszPath) return false;
  // Set before the file is opened, so FileName() also reports a path that could not be opened.
  name_ = LowerName(pszPath);
  HANDLE h = CreateFileW(pszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  std::vector<BYTE> bytes;
  if (!qv::fonts::ReadWholeFile(h, &bytes)) return false;
  data_ = std::move(bytes);
  return Build();
}

bool CDevFonts::LoadImage(std::vector<BYTE> bytes, const WCHAR* pszName) {
  if (IsLoaded()) return true;
  name_ = LowerName(pszName);
  data_ = std::move(bytes);
  return Build();
}

bool CDevFonts::Build() {
  bool ok = false;
  // Table sizes follow from counts in the file, so an allocation can fail; that ends as an
  // ordinary failed load.
  try {
    const CFdfImage image(data_);
    ok = image.HasHeader() && image.Version() == qv::fonts::FDF_VERSION && BuildGlyphSets(image) &&
         BuildMetrics(image);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  if (!ok) Drop();
  return ok;
}

bool CDevFonts::BuildGlyphSets(const CFdfImage& image) {
  DWORD first = 0, count = 0;
  image.ReadU32(offsetof(FDF_HEADER, dwFirstGlyphSet), &first);
  image.ReadU32(offsetof(FDF_HEADER, dwGlyphSetCount), &count);
  const BYTE* base = image.Data();
  // Kept in 64 bits so that adding cjThis cannot wrap, and compared with the image size before it
  // is narrowed to size_t.
  uint64_t at = first;
  for (DWORD n = 0; n < count; ++n) {
    if (at > image.Size() || !image.Fits(static_cast<size_t>(at), sizeof(FDF_GLYPHSET))) return false;
    const BYTE* gs = base + at;
    const DWORD cjThis = LoadU32(gs), flAccel = LoadU32(gs + 4), cSupported = LoadU32(gs + 8),
                cRuns = LoadU32(gs + 12);
    const uint64_t runsEnd = sizeof(FDF_GLYPHSET) + static_cast<uint64_t>(cRuns) * sizeof(FDF_WCRUN);
    // Past this check the run records can be read without further tests. cjThis also covers at
    // least the fixed header, so the walk to the next set moves forward.
    if (cjThis < runsEnd || !image.Fits(static_cast<size_t>(at), cjThis)) return false;
    uint64_t handles = 0;
    for (DWORD r = 0; r < cRuns; ++r) {
      const BYTE* run = gs + sizeof(FDF_GLYPHSET) + r * sizeof(FDF_WCRUN);
      const DWORD dp = LoadU32(run + 4);
      const WORD cGlyphs = LoadU16(run + 2);
      if (dp == 0) continue;
      // Handles take 4 bytes each in the file and must lie between the runs and the block's end:
      // with runsEnd 32, dp 32 and 10 glyphs, cjThis must be at least 72.
      if (dp < runsEnd || dp + static_cast<uint64_t>(cGlyphs) * 4 > cjThis) return false;
      handles += cGlyphs;
    }
    // In memory: the runs as GDI declares them (pointer-sized phg), then the handle arrays.
    const size_t head = offsetof(FD_GLYPHSET, awcrun) + static_cast<size_t>(cRuns) * sizeof(WCRUN);
    const size_t bytes = std::max(sizeof(FD_GLYPHSET), head + static_cast<size_t>(handles) * sizeof(HGLYPH));
    NativeGlyphSet native;
    native.fileOffset = static_cast<DWORD>(at);
    // Whole 64-bit words give the pointers inside the runs their alignment; 41 bytes become 6
    // words.
    native.storage.assign((bytes + 7) / 8, 0);
    FD_GLYPHSET* out = native.get();
    out->cjThis = static_cast<ULONG>(bytes);
    out->flAccel = flAccel;
    out->cGlyphsSupported = cSupported;
    out->cRuns = cRuns;
    WCRUN* runs = out->awcrun;
    auto* handleArea = reinterpret_cast<HGLYPH*>(reinterpret_cast<BYTE*>(out) + head);
    for (DWORD r = 0; r < cRuns; ++r) {
      const BYTE* run = gs + sizeof(FDF_GLYPHSET) + r * sizeof(FDF_WCRUN);
      runs[r].wcLow = LoadU16(run);
      runs[r].cGlyphs = LoadU16(run + 2);
      const DWORD dp = LoadU32(run + 4);
      runs[r].phg = nullptr;
      if (dp == 0) continue;
      // This pass skips the same runs as the counting pass, those with dp 0, so handleArea
      // advances by exactly the room counted in handles.
      runs[r].phg = handleArea;
      for (WORD g = 0; g < runs[r].cGlyphs; ++g) handleArea[g] = LoadU32(gs + dp + 4u * g);
      handleArea += runs[r].cGlyphs;
    }
    // A move keeps the heap block, so the phg pointers set above stay valid. A copy would still
    // point into the old storage.
    glyphSets_.push_back(std::move(native));
    at += cjThis;
  }
  return true;
}

bool CDevFonts::BuildMetrics(const CFdfImage& image) {
  const WORD n = image.FontCount();
  std::vector<std::pair<DWORD, DWORD>> blocks;  // file offset and size of each IFIMETRICS
  fontGlyphSet_.assign(n, -1);
  for (DWORD i = 0; i < n; ++i) {
    FDF_FONT_ENTRY entry{};
    DWORD at = 0;
    if (!image.ReadEntry(i, &entry) ||
        !image.FieldTarget(i, offsetof(FDF_FONT_ENTRY, dpIfiMetrics), FDF_IFIMETRICS_SIZE, &at)) {
      return false;
    }
    const BYTE* block = image.Data() + at;
    const DWORD cjThis = LoadU32(block);
    if (cjThis < FDF_IFIMETRICS_SIZE || !image.Fits(at, cjThis)) return false;
    for (size_t field : {offsetof(IFIMETRICS, dpwszFamilyName), offsetof(IFIMETRICS, dpwszStyleName),
                         offsetof(IFIMETRICS, dpwszFaceName), offsetof(IFIMETRICS, dpwszUniqueName)}) {
      if (!NameInBlock(block, cjThis, LoadU32(block + field))) return false;
    }
    const DWORD dpFontSim = LoadU32(block + offsetof(IFIMETRICS, dpFontSim));
    if (dpFontSim != 0 && (dpFontSim < FDF_IFIMETRICS_SIZE || static_cast<uint64_t>(dpFontSim) + 12 > cjThis)) {
      return false;
    }
    blocks.emplace_back(at, cjThis);

    DWORD gsAt = 0;
    // A font whose glyph set is not found keeps -1 and GlyphSet answers null for it; the load
    // still succeeds.
    if (image.GlyphSetOffset(entry.dwGlyphSet, &gsAt)) {
      for (size_t g = 0; g < glyphSets_.size(); ++g) {
        if (glyphSets_[g].fileOffset == gsAt) fontGlyphSet_[i] = static_cast<int>(g);
      }
    }
  }
  // Offsets first, then the copies, each followed by a DEFAULT_CHARSET so that an empty
  // charset list at 184 still ends inside the allocation.
  size_t words = n;
  // Each copy is rounded up to whole words plus one for the charset. Two fonts with blocks of 190
  // and 200 bytes need 2 + 49 + 51 = 102 words, with the copies at bytes 8 and 204.
  for (const auto& b : blocks) words += (b.second + 3) / 4 + 1;
  metrics_.assign(words, 0);
  auto* base = reinterpret_cast<BYTE*>(metrics_.data());
  size_t next = static_cast<size_t>(n) * 4;
  for (DWORD i = 0; i < n; ++i) {
    // A byte offset, although metrics_ holds DWORDs; FontMetrics adds it to a byte pointer.
    metrics_[i] = static_cast<DWORD>(next);
    BYTE* copy = base + next;
    std::memcpy(copy, image.Data() + blocks[i].first, blocks[i].second);
    copy[(blocks[i].second + 3) / 4 * 4] = DEFAULT_CHARSET;
    auto* ifi = reinterpret_cast<IFIMETRICS*>(copy);
    // Changed in the copy alone: data_ keeps the file's own values.
    ifi->cjIfiExtra = 0;
    ifi->dpCharSets = static_cast<PTRDIFF>(FDF_IFIMETRICS_SIZE);
    next += ((blocks[i].second + 3) / 4 + 1) * 4;
  }
  return true;
}

WORD CDevFonts::FontCount() const { return IsLoaded() ? CFdfImage(data_).FontCount() : 0; }

// Holding back the last font leaves the other indexes unchanged. With 10 fonts and another output
// language the answer is 9, while FontMetrics(9) still works. The literal must be lower case
// because name_ is.
ULONG CDevFonts::OfferedFontCount(BYTE outputLanguage, bool bNonJapaneseUse) const {
  const ULONG n = FontCount();
  if (!bNonJapaneseUse && name_.find(u"qwagjp.fdf") == std::u16string::npos) return n;
  if (outputLanguage == qv::fonts::FDF_PDL_PCL5E || outputLanguage == qv::fonts::FDF_PDL_PCL5C) return n;
  return n ? n - 1 : 0;
}

const BYTE* CDevFonts::FontEntry(DWORD i) const {
  DWORD at = 0;
  if (!IsLoaded() || i >= FontCount() || !CFdfImage(data_).EntryOffset(i, &at)) return nullptr;
  return data_.data() + at;
}

IFIMETRICS* CDevFonts::FontMetrics(DWORD i) {
  if (!IsLoaded() || i >= FontCount()) return nullptr;
  return reinterpret_cast<IFIMETRICS*>(reinterpret_cast<BYTE*>(metrics_.data()) + metrics_[i]);
}

FD_GLYPHSET* CDevFonts::GlyphSet(DWORD i) {
  if (!IsLoaded() || i >= fontGlyphSet_.size() || fontGlyphSet_[i] < 0) return nullptr;
  return glyphSets_[static_cast<size_t>(fontGlyphSet_[i])].get();
}

bool CDevFonts::Width(DWORD i, HGLYPH hg, WORD* pWidth) const {
  DWORD table = 0;
  if (!IsLoaded() || i >= FontCount()) return false;
  const CFdfImage image(data_);
  if (!image.FieldTarget(i, offsetof(FDF_FONT_ENTRY, dpWidths), 0, &table)) return false;
  // The width table is an array of u16 indexed by glyph handle: a table at 1000 and handle 5 read
  // offset 1010.
  return image.ReadU16(static_cast<size_t>(table) + static_cast<size_t>(hg) * 2, pWidth);
}

std::u16string CDevFonts::FaceName(DWORD i) const {
  std::u16string name;
  DWORD at = 0;
  if (!IsLoaded() || i >= FontCount()) return name;
  const CFdfImage image(data_);
  if (image.FieldTarget(i, offsetof(FDF_FONT_ENTRY, dpFaceName), 2, &at)) image.ReadText16(at, &name);
  return name;
}
