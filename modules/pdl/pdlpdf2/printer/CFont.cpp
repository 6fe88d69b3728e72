/*
 * Turns a face and the character codes drawn with it into PDF font objects. A CFont first takes
 * the cache entry's names and flags, then reads the face's tables through a short-lived memory DC,
 * and then records each code with its glyph and width. The embedding step condenses those records
 * into a glyph-ordered map, a subset tag and a font program, which the write methods share. That
 * order matters: widths come from the tables already read, and the written names, widths and
 * ToUnicode text come from the finished map and tag. Object numbers must be assigned before
 * writing, because the dictionaries refer to each other by number.
 */
#include "CFont.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <random>

#include "CApiFontManager.h"
#include "CApiObjects.h"
#include "PdfFontProgram.h"
#include "platform/gdi.h"
#include "platform/gdi_text.h"

namespace {

// Indexed by the PDF_FONT_SUBTYPE constants in CFont.h, so the order is fixed: 1 must stay Type0
// and 4 TrueType. The encoding names below follow the PDF_ENCODING constants in the same way.
const char* const kSubtypeNames[] = {"Unknown", "Type0", "Type1", "MMType1", "TrueType", "Type3"};
const char* const kEncodingNames[] = {"Unknown", "StandardEncoding", "WinAnsiEncoding", "Identity-H", "Identity-V"};

// A memory DC with the face selected; its tables through GetFontData.
class CFaceDC final : public qv::fonts::CTableSource {
 public:
  // weight: the weight of the face the text was drawn with (0 when unknown).
  CFaceDC(const std::u16string& family, const std::u16string& style, DWORD cacheFlags, DWORD charSet,
          BYTE pitchAndFamily, LONG weight) {
    // Each failing step returns early and leaves selected_ false, which IsValid reports; the
    // destructor then releases only what was made.
    dc_ = CreateCompatibleDC(nullptr);
    if (dc_ == nullptr) return;
    LOGFONTW lf{};
    static const char16_t* const kBold[] = {u"Bold", u"Bold Italic", u"Demi", u"Demi Italic", u"Halbfett",
                                            u"Kursiv Halbfett"};
    static const char16_t* const kItalic[] = {u"Bold Italic", u"Demi Italic", u"Kursiv Halbfett"};
    const auto named = [&](const auto& list) {
      return std::any_of(std::begin(list), std::end(list), [&](const char16_t* s) { return style == s; });
    };
    // The style names are the Windows faces' own; a face named otherwise ("Bold Oblique",
    // "Black") is found again by its weight, or its program would be another face's glyphs
    // laid at this one's advances.
    lf.lfWeight = ((cacheFlags & FONT_CACHE_SIM_BOLD) != 0 || named(kBold)) ? 700 : weight > 0 ? weight : 400;
    // Weight and slant are decided separately, so "Demi Italic", which is in both lists, gives 700
    // and italic, while "Black" with a known weight of 900 gives 900 and upright unless a flag
    // says italic.
    lf.lfItalic = ((cacheFlags & (FONT_CACHE_SIM_ITALIC | FONT_CACHE_ITALIC)) != 0 || named(kItalic)) ? 1 : 0;
    lf.lfCharSet = static_cast<BYTE>(charSet);
    // GetFontData reads only TrueType and OpenType faces, so the font mapper is told to choose
    // among those.
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = pitchAndFamily;
    // At most LF_FACESIZE - 1 characters are copied; the zeroed record supplies the terminator.
    const size_t n = std::min<size_t>(family.size(), LF_FACESIZE - 1);
    std::copy_n(family.data(), n, lf.lfFaceName);
    font_ = CreateFontIndirectW(&lf);
    if (font_ == nullptr) return;
    old_ = SelectObject(dc_, font_);
    selected_ = old_ != nullptr;
  }
  // The old font goes back first, because GDI does not delete a font that is still selected into a
  // DC.
  ~CFaceDC() override {
    if (selected_) SelectObject(dc_, old_);
    if (font_ != nullptr) DeleteObject(font_);
    if (dc_ != nullptr) DeleteDC(dc_);
  }
  bool IsValid() const { return selected_; }
  // A null buffer is passed on with length 0, which makes GetFontData return the size of the table
  // instead of copying it. A failure comes back as GDI_ERROR, not as 0.
  DWORD Read(DWORD tag, DWORD offset, void* buffer, DWORD cb) override {
    return GetFontData(dc_, tag, offset, buffer, buffer != nullptr ? cb : 0);
  }

 private:
  HDC dc_ = nullptr;
  HFONT font_ = nullptr;
  HGDIOBJ old_ = nullptr;
  bool selected_ = false;
};

bool IsNameRegular(unsigned char c) {
  // The range test must come first: strchr would also find the terminating zero of the list.
  return c > 0x20 && c < 0x7F && std::strchr("()<>[]{}/%#", c) == nullptr;
}

}  // namespace

// Escapes byte by byte and writes the result in one call, so "Arial Bold" becomes Arial#20Bold. No
// leading slash is written, which lets callers put a tag in front of the text.
void WritePdfNameText(CPdfWriter* writer, const char* text) {
  std::string out;
  for (const char* p = text; *p != 0; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (IsNameRegular(c)) {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "#%02X", c);
      out += hex;
    }
  }
  if (!out.empty()) writer->PrintStream(out.data(), static_cast<LONG>(out.size()));
}

// ---- descriptor ----

DWORD CFontDescriptor::WriteObjectInfo() {
  if (writer_ == nullptr) return 0;
  const DWORD at = WriteObjectHeader();
  const PDF_FONT_DESC_VALUES& v = values_;
  writer_->WriteFormat("/%s %d", "StemV", v.stemV);
  // The name is written in two parts, tag and then escaped face name, so nothing may be written
  // between these two lines.
  writer_->WriteFormat("/%s/%s", "FontName", tag_.c_str());
  WritePdfNameText(writer_, v.fontName);
  // Number 0 means no embedded program and leaves the entry out. The key depends on the outline
  // format: FontFile2 holds TrueType, FontFile3 the OpenType program with CFF outlines.
  if (fontFile_ != 0) WriteReference(kind_ == PDF_FONT_KIND_TRUETYPE ? "FontFile2" : "FontFile3", fontFile_);
  writer_->WriteFormat("/%s %d", "FontWeight", v.fontWeight);
  writer_->WriteFormat("/%s %d", "Flags", v.flags);
  writer_->WriteFormat("/%s %d", "Descent", v.descent);
  // PDF wants left, bottom, right, top, whereas the stored box runs left, top, right, bottom;
  // hence the index order 0, 3, 2, 1.
  writer_->WriteFormat("/%s[%d %d %d %d]", "FontBBox", v.bbox[0], v.bbox[3], v.bbox[2], v.bbox[1]);
  writer_->WriteFormat("/%s %d", "Ascent", v.ascent);
  writer_->WriteFormat("/%s", "FontFamily");
  writer_->WriteLiteral(reinterpret_cast<const BYTE*>(v.fontFamily), static_cast<DWORD>(std::strlen(v.fontFamily)),
                        objectNumber_, 0);
  writer_->WriteFormat("/%s %d", "CapHeight", v.capHeight);
  if (v.xHeight != 0) writer_->WriteFormat("/%s %d", "XHeight", v.xHeight);
  WriteNameEntry("Type", "FontDescriptor");
  writer_->WriteFormat("/%s %.0f", "ItalicAngle", static_cast<double>(v.italicAngle));
  WriteObjectTrailer();
  return at;
}

// ---- program ----

DWORD CFontFile::BuildFontProgram(qv::fonts::CTableSource& source, bool subset, const std::vector<WORD>& glyphs) {
  std::vector<BYTE> program;
  // Only TrueType faces are cut down to the used glyphs; a CFF face is embedded whole whatever
  // subset says, and another kind yields no program.
  if (kind_ == PDF_FONT_KIND_TRUETYPE) program = subset ? BuildTrueTypeSubset(source, glyphs) : BuildTrueTypeProgram(source);
  else if (kind_ == PDF_FONT_KIND_CFF) program = BuildOpenTypeProgram(source);
  // Clearing first lets a repeated build replace the earlier program, and leaves length 0 when
  // this one fails, so HasFontProgram answers false.
  content_.Reset();
  length_ = 0;
  length1_ = 0;
  if (program.empty()) return 0;
  length1_ = WriteStream(program.data(), static_cast<DWORD>(program.size()));
  return length1_;
}

DWORD CFontFile::WriteObjectInfo() {
  if (writer_ == nullptr || content_.Used() == 0) return 0;
  SetFilter(PDF_FILTER_FLATE);
  // Compression has to be finished before the dictionary is written, as the entries describe the
  // final stream. Length1 still gives the uncompressed size, which was noted when the program was
  // built.
  FinalizeStream(nullptr);
  const DWORD at = WriteObjectHeader();
  WriteStreamEntries();
  WriteNumberEntry("Length1", length1_);
  // An OpenType program with CFF outlines is named by its subtype (FontFile3).
  if (kind_ == PDF_FONT_KIND_CFF) WriteNameEntry("Subtype", "OpenType");
  WriteStreamBody(false);
  return at;
}

// ---- CIDFont ----

DWORD CFontCID::WriteObjectInfo() {
  if (writer_ == nullptr) return 0;
  const DWORD at = WriteObjectHeader();
  WriteNameEntry("Subtype", kind_ == PDF_FONT_KIND_TRUETYPE ? "CIDFontType2" : "CIDFontType0");
  // The CIDs in the text are glyph ids already, so no mapping table is needed. The key belongs to
  // CIDFontType2 alone.
  if (kind_ == PDF_FONT_KIND_TRUETYPE) WriteNameEntry("CIDToGIDMap", "Identity");
  WriteReference("FontDescriptor", descriptor_);
  writer_->WriteFormat("/%s/%s", "BaseFont", tag_.c_str());
  WritePdfNameText(writer_, name_.c_str());
  if (!widths_.empty()) {
    writer_->WriteText("/W[");
    // Consecutive CIDs share one bracket: CIDs 3, 4, 5 and 9 with widths 250, 333, 408 and 500
    // give /W[3[250 333 408]9[500]]. The list must be ascending and without duplicates, as the
    // code map delivers it. The comparison is done in int, so CID 0xFFFF does not wrap round to 0.
    for (size_t i = 0; i < widths_.size();) {
      size_t j = i + 1;
      while (j < widths_.size() && widths_[j].cid == widths_[j - 1].cid + 1) ++j;
      writer_->WriteFormat("%u[", widths_[i].cid);
      for (size_t k = i; k < j; ++k) writer_->WriteFormat(k + 1 < j ? "%u " : "%u", widths_[k].width);
      writer_->WriteText("]");
      i = j;
    }
    writer_->WriteText("]");
  }
  writer_->WriteText("/CIDSystemInfo<<");
  writer_->WriteFormat("/%s %d", "Supplement", 0);
  writer_->WriteFormat("/%s ", "Ordering");
  writer_->WriteLiteral(reinterpret_cast<const BYTE*>("Identity"), 8, objectNumber_, 0);
  writer_->WriteFormat("/%s", "Registry");
  writer_->WriteLiteral(reinterpret_cast<const BYTE*>("Adobe"), 5, objectNumber_, 0);
  writer_->WriteText(">>");
  // The width a reader uses for a CID that the W array does not list.
  writer_->WriteFormat("/%s %d", "DW", 1000);
  WriteNameEntry("Type", "Font");
  WriteObjectTrailer();
  return at;
}

// ---- font ----

CFont::CFont()
    : descriptor_(std::make_unique<CFontDescriptor>()),
      file_(std::make_unique<CFontFile>()),
      cid_(std::make_unique<CFontCID>()),
      toUnicode_(std::make_unique<CPdfStream>()) {
  toUnicode_->SetFilter(PDF_FILTER_FLATE);
}

CFont::~CFont() = default;

// The four helper objects each hold their own writer pointer and write nothing while it is null,
// so setting it on the font alone would not be enough.
void CFont::SetWriterAll(CPdfWriter* writer) {
  SetWriter(writer);
  descriptor_->SetWriter(writer);
  file_->SetWriter(writer);
  cid_->SetWriter(writer);
  toUnicode_->SetWriter(writer);
}

// Has to run before SetFont and AddCharCode: the names select the face, and the flags decide
// whether codes are glyph ids. A null entry keeps the earlier values.
void CFont::SetFontInPrinter(const FONT_CACHE_ENTRY* entry) {
  if (entry == nullptr) return;
  cacheFlags_ = entry->flags;
  familyName_ = entry->familyName;
  styleName_ = entry->styleName;
  charSet_ = entry->charSet;
}

// The number is kept in three places: the descriptor writes itself under it, and either the simple
// font or the CIDFont refers to it.
void CFont::SetDescriptorNumber(DWORD n) {
  descriptorNumber_ = n;
  descriptor_->SetObjectNumber(n);
  cid_->SetDescriptorNumber(n);
}

void CFont::SetFontFileNumber(DWORD n) {
  file_->SetObjectNumber(n);
  descriptor_->SetFontFileNumber(n);
}

void CFont::ChooseForm(const FONT_RECORD& record) {
  descriptor_->SetValues(face_.desc);
  descriptor_->SetKind(face_.kind);
  cid_->SetKind(face_.kind);
  file_->SetKind(face_.kind);
  // The subtype follows the record's flag, while the meaning of the codes (UsesGlyphIndices)
  // follows the cache entry's flags; a change to one does not reach the other.
  if (face_.kind == PDF_FONT_KIND_OTHER) subtype_ = PDF_FONT_SUBTYPE_TYPE1;
  else subtype_ = (record.flFlags & FONT_RECORD_WRITER_FLAG) != 0 ? PDF_FONT_SUBTYPE_TRUETYPE : PDF_FONT_SUBTYPE_TYPE0;
  // Faces that are themselves subsets or one-off uniques are embedded whole.
  const std::u16string unique = record.pszUniqueName != nullptr ? record.pszUniqueName : u"";
  // The flag is only cleared here, so calling SetSubsetFlag(true) after the face is read would
  // undo this choice. The search is case-sensitive.
  if (unique.find(u"Subset") != std::u16string::npos || unique.find(u"unique") != std::u16string::npos) subset_ = false;
}

void CFont::SetFontFromTables(qv::fonts::CTableSource& source, const FONT_RECORD& record) {
  // The face must be read before ChooseForm, which hands its kind and descriptor values to the
  // helper objects.
  ReadFaceInfo(source, (record.flFlags & FONT_RECORD_TRUETYPE) != 0, (record.flFlags & FONT_RECORD_WRITER_FLAG) != 0,
               face_);
  pitchAndFamily_ = record.bPitchAndFamily;
  ChooseForm(record);
}

bool CFont::SetFont(const FONT_RECORD* record) {
  if (record == nullptr) return false;
  pitchAndFamily_ = record->bPitchAndFamily;
  // Pitch and weight are kept as members because PrepareEmbedding later opens a second DC and must
  // arrive at the same face; this DC ends with the call.
  weight_ = record->lWeight;
  CFaceDC dc(familyName_, styleName_, cacheFlags_, charSet_, pitchAndFamily_, weight_);
  if (!dc.IsValid()) return false;
  SetFontFromTables(dc, *record);
  return true;
}

const PDF_CODE_ENTRY* CFont::GetCodeEntry(WORD code) const {
  if (code == 0xFFFF) return nullptr;
  const auto& page = codes_[code >> 8];
  // A result that is not null does not mean the code was used: after adding only 0x41, asking for
  // 0x42 returns a zeroed entry from the same page. Bit 0 of flags tells them apart.
  return page ? &page[code & 0xFF] : nullptr;
}

WORD CFont::GlyphOf(WORD code) {
  if (UsesGlyphIndices()) return code;
  // Without a font manager a character code falls to glyph 0, the face's missing-character glyph.
  return manager_ != nullptr ? manager_->GetGlyphIndex(code) : 0;
}

void CFont::AddCharCode(WORD code) {
  if (code == 0xFFFF) return;
  auto& page = codes_[code >> 8];
  // make_unique zeroes the array, so all 256 entries start as unused. Code 0x20AC, for example,
  // goes to page 0x20, slot 0xAC.
  if (!page) page = std::make_unique<PDF_CODE_ENTRY[]>(256);
  PDF_CODE_ENTRY& e = page[code & 0xFF];
  if ((e.flags & 1) != 0) return;
  if (code < firstChar_) firstChar_ = code;
  // 0xFFFFFFFF marks "no code yet" and would beat any code in the comparison, so it is tested
  // first. firstChar_ needs no such test, as its start value 0xFFFF is above every accepted code.
  if (lastChar_ == 0xFFFFFFFF || code > lastChar_) lastChar_ = code;
  e.glyph = GlyphOf(code);
  // The width is fixed at the first use of the code, from the tables read by then; the face must
  // therefore be set before any code is added.
  e.width = GlyphWidth(face_.hmtx, face_.metrics.unitsPerEm, e.glyph);
  if (!UsesGlyphIndices() && code < 256) widths_[code] = e.width;
  e.flags |= 1;
}

// The same seed gives the same letters on every platform, as the standard fixes this generator.
// The embedding step keeps such a tag, because it makes one only while tag_[0] is zero.
void CFont::MakeSubsetTag(unsigned seed) {
  std::minstd_rand random(seed);
  for (int k = 0; k < 6; ++k) tag_[k] = static_cast<char>('A' + random() % 26);
  tag_[6] = '+';
  tag_[7] = 0;
}

void CFont::MakeSubsetTagOfSubset() {
  // Six letters of a hash (FNV-1a, 64 bits) of the face and the glyphs it holds: subsets of
  // other faces or other glyphs get other tags (ISO 32000-1 9.6.4), and a document printed
  // twice gets the same ones.
  std::uint64_t h = 14695981039346656037ull;
  // Feeds the low byte first by shifting, so the hash does not depend on the machine's byte order.
  auto mix = [&h](std::uint64_t v, int bytes) {
    for (int k = 0; k < bytes; ++k, v >>= 8) {
      h ^= v & 0xFF;
      h *= 1099511628211ull;
    }
  };
  for (const char* c = face_.desc.fontName; *c != 0; ++c) mix(static_cast<unsigned char>(*c), 1);
  for (char16_t c : familyName_) mix(c, 2);
  // Separates the two names; without it family "AB" with style "C" would hash like family "A" with
  // style "BC".
  mix(0xFFFF, 2);
  for (char16_t c : styleName_) mix(c, 2);
  mix(cacheFlags_, 4);
  mix(subset_ ? 1 : 0, 1);
  for (const PDF_CODE_PAIR& p : codeMap_) {
    mix(p.code, 2);
    mix(p.glyph, 2);
  }
  // Takes six base-26 digits, lowest first: a hash of 27 would give BBAAAA.
  for (int k = 0; k < 6; ++k, h /= 26) tag_[k] = static_cast<char>('A' + h % 26);
  tag_[6] = '+';
  tag_[7] = 0;
}

void CFont::BuildCodeMap() {
  codeMap_.clear();
  for (DWORD high = 0; high < 256; ++high) {
    if (!codes_[high]) continue;
    for (DWORD low = 0; low < 256; ++low) {
      const PDF_CODE_ENTRY& e = codes_[high][low];
      if ((e.flags & 1) == 0) continue;
      const WORD code = static_cast<WORD>(high << 8 | low);
      codeMap_.push_back({code, UsesGlyphIndices() ? code : e.glyph});
    }
  }
  // Codes were gathered in ascending order and the sort is stable, so of several codes with one
  // glyph the lowest survives: if 0x20 and 0xA0 both fall on glyph 3, only 0x20 is kept. The
  // ascending glyph order is what the W array runs rely on.
  std::stable_sort(codeMap_.begin(), codeMap_.end(),
                   [](const PDF_CODE_PAIR& a, const PDF_CODE_PAIR& b) { return a.glyph < b.glyph; });
  codeMap_.erase(std::unique(codeMap_.begin(), codeMap_.end(),
                             [](const PDF_CODE_PAIR& a, const PDF_CODE_PAIR& b) { return a.glyph == b.glyph; }),
                 codeMap_.end());
}

void CFont::PrepareEmbeddingFromTables(qv::fonts::CTableSource& source) {
  BuildCodeMap();
  // The hash covers the code map, so the map comes first. A tag once made is kept, which means all
  // codes should be in before the first call.
  if (tag_[0] == 0) MakeSubsetTagOfSubset();
  std::vector<WORD> glyphs;
  glyphs.reserve(codeMap_.size());
  for (const PDF_CODE_PAIR& p : codeMap_) glyphs.push_back(p.glyph);
  file_->BuildFontProgram(source, subset_, glyphs);
}

bool CFont::PrepareEmbedding() {
  // Map and tag are made before the DC is tried, so they are ready for the write methods even when
  // this returns false and no program was built. The second pass in PrepareEmbeddingFromTables
  // yields the same map and keeps the tag.
  BuildCodeMap();
  if (tag_[0] == 0) MakeSubsetTagOfSubset();
  CFaceDC dc(familyName_, styleName_, cacheFlags_, charSet_, pitchAndFamily_, weight_);
  if (!dc.IsValid()) return false;
  PrepareEmbeddingFromTables(dc);
  return true;
}

DWORD CFont::WriteObjectInfo() {
  if (writer_ == nullptr) return 0;
  const DWORD at = WriteObjectHeader();
  WriteNameEntry("Subtype", kSubtypeNames[subtype_]);
  const bool trueType = subtype_ == PDF_FONT_SUBTYPE_TRUETYPE;
  const bool type0 = subtype_ == PDF_FONT_SUBTYPE_TYPE0;
  if (trueType) {
    WriteReference("FontDescriptor", descriptorNumber_);
    // A simple font addresses one-byte codes only.
    const DWORD last = std::min<DWORD>(lastChar_, 255);
    if (firstChar_ != 0xFFFF && lastChar_ != 0xFFFFFFFF && firstChar_ <= last) {
      writer_->WriteFormat("/%s %u", "FirstChar", firstChar_);
      writer_->WriteFormat("/%s %u", "LastChar", last);
      writer_->WriteFormat("/%s%s", "Widths", "[");
      // The array holds one width for each code from first to last, with 0 for unused ones: codes
      // 65 and 67, both 722 wide, give [722 0 722].
      for (DWORD c = firstChar_; c < last; ++c) writer_->WriteFormat("%u ", widths_[c]);
      writer_->WriteFormat("%u%s", widths_[last], "]");
    } else {
      writer_->WriteFormat("/%s %u", "FirstChar", firstChar_);
      writer_->WriteFormat("/%s %u", "LastChar", lastChar_);
    }
  }
  if (type0) {
    writer_->WriteFormat("/%s%s%u %s%s", "DescendantFonts", "[", cid_->GetObjectNumber(), "0 R", "]");
    // The same condition as in WriteToUnicodeInfo, which writes no object for an empty map; the
    // two must agree or the reference would point at nothing. BuildCodeMap must have run by now.
    if (!codeMap_.empty()) WriteReference("ToUnicode", toUnicode_->GetObjectNumber());
  }
  // Tag and face name must match those in the descriptor and the CIDFont, so all three take them
  // from tag_ and face_.
  writer_->WriteFormat("/%s/%s", "BaseFont", tag_);
  WritePdfNameText(writer_, face_.desc.fontName);
  encoding_ = trueType ? PDF_ENCODING_WINANSI : type0 ? PDF_ENCODING_IDENTITY_H : encoding_;
  WriteNameEntry("Encoding", kEncodingNames[encoding_]);
  WriteNameEntry("Type", "Font");
  WriteObjectTrailer();
  return at;
}

std::string CFont::ToUnicodeText() const {
  if (codeMap_.empty()) return {};
  char name[48];
  // At most 23 characters: 7 for the tag, 3 for "+TT", up to 11 for the index and 2 for "+0".
  std::snprintf(name, sizeof name, "%s+TT%d+%d", tag_, static_cast<int>(fontIndex_), 0);
  std::string s = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo <<\n";
  s += "/Registry (";
  s += name;
  s += ") /Ordering (Identity) /Supplement 0 >> def\n/CMapName /";
  s += name;
  s += " def\n/CMapType 2 def\n";
  // The whole two-byte space: the text's codes are glyph ids anywhere in it.
  s += "1 begincodespacerange <0000> <FFFF> endcodespacerange\n";
  char line[32];
  // The codes are glyph ids here and the map holds no characters to give back, so just code 0 gets
  // an entry.
  if (UsesGlyphIndices()) {
    s += "1 beginbfchar\n<0000> <0000>\nendbfchar\n";
  } else {
    // Glyph 0 is the face's sign for a character it lacks: it stands for no character, and
    // the code that fell on it first is not what the other codes there were.
    std::vector<PDF_CODE_PAIR> mapped;
    mapped.reserve(codeMap_.size());
    for (const PDF_CODE_PAIR& p : codeMap_) {
      if (p.glyph != 0) mapped.push_back(p);
    }
    for (size_t i = 0; i < mapped.size();) {
      // A CMap allows at most 100 entries in a bfchar block, so 250 pairs become blocks of 100,
      // 100 and 50.
      const size_t n = std::min<size_t>(100, mapped.size() - i);
      std::snprintf(line, sizeof line, "%d ", static_cast<int>(n));
      s += line;
      s += "beginbfchar\n";
      for (size_t k = i; k < i + n; ++k) {
        // The left side is the glyph id, which is what the text strings contain under Identity-H;
        // the right side is the character. Code 0x41 on glyph 36 gives <0024> <0041>.
        std::snprintf(line, sizeof line, "<%04X> <%04X>\n", mapped[k].glyph, mapped[k].code);
        s += line;
      }
      s += "endbfchar\n";
      i += n;
    }
  }
  s += "endcmap CMapName currentdict /CMap defineresource pop end end";
  return s;
}

DWORD CFont::WriteToUnicodeInfo() {
  if (writer_ == nullptr || toUnicode_->GetObjectNumber() == 0 || codeMap_.empty()) return 0;
  toUnicode_->WriteStream(ToUnicodeText().c_str());
  return toUnicode_->WriteObjectInfo();
}

DWORD CFont::WriteCIDFontInfo() {
  if (writer_ == nullptr || cid_->GetObjectNumber() == 0) return 0;
  std::vector<PDF_CID_WIDTH> widths;
  widths.reserve(codeMap_.size());
  // Walks the map in its glyph order, so the widths reach the CIDFont ascending and without
  // duplicates.
  for (const PDF_CODE_PAIR& p : codeMap_) {
    const PDF_CODE_ENTRY* e = GetCodeEntry(p.code);
    widths.push_back({p.glyph, e != nullptr ? e->width : WORD{0}});
  }
  cid_->SetNames(face_.desc.fontName, tag_);
  cid_->SetWidths(std::move(widths));
  const DWORD at = cid_->WriteObjectInfo();
  // The list is needed only during the write, so its contents are dropped straight away.
  cid_->SetWidths({});
  return at;
}

DWORD CFont::WriteFontDescInfo() {
  if (writer_ == nullptr || descriptor_->GetObjectNumber() == 0) return 0;
  // The tag is handed over only now, since it may not exist before the embedding step.
  descriptor_->SetTag(tag_);
  return descriptor_->WriteObjectInfo();
}

DWORD CFont::WriteFontFileInfo() {
  if (writer_ == nullptr || file_->GetObjectNumber() == 0) return 0;
  // Also returns 0 when the program is empty, so a number alone does not mean an object was
  // written; HasFontProgram tells beforehand.
  return file_->WriteObjectInfo();
}
