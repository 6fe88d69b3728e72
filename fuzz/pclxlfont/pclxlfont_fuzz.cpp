// The first byte picks the character class and the glyphs of the run; the rest is the font.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "CPdlPclXL.h"
#include "SfntReader.h"
#include "fonts/TrueTypeTables.h"
#include "pclxl_test_support.h"
#include "testing/fake_objects.h"

namespace {

// Answers the module's font calls from the fuzz bytes: table reads go through sfnt_, glyph reads
// through tables_. file_ is only a view, so the input must outlive the manager. tables_ is built
// from sfnt_ and so has to stay declared after it.
class BytesFontManager : public qv::testing::FontManagerStubs {
 public:
  explicit BytesFontManager(std::span<const BYTE> file) : file_(file), sfnt_(file), tables_(sfnt_) {}
  DWORD GetFontData(DWORD table, DWORD offset, void* buffer, DWORD cb) override {
    // Table 0 stands for the whole file. A null buffer asks how many bytes remain from offset;
    // otherwise the copy is cut to cb. In a 100-byte file, offset 90 with cb 64 copies and returns
    // 10. The check on offset comes first so that the subtraction can't wrap.
    if (table == 0) {
      if (offset >= file_.size()) return 0;
      const DWORD left = static_cast<DWORD>(file_.size() - offset);
      if (buffer == nullptr) return left;
      const DWORD n = cb < left ? cb : left;
      std::memcpy(buffer, file_.data() + offset, n);
      return n;
    }
    const DWORD r = sfnt_.Read(table, offset, buffer, buffer == nullptr ? 0 : cb);
    // A failed table read becomes 0, the same answer the whole-file branch gives for an offset
    // past the end.
    return r == GDI_ERROR ? 0 : r;
  }
  DWORD GetTrueTypeGlyph(WCHAR ch, bool, void* buffer) override { return tables_.ReadGlyph(ch, buffer); }
  DWORD GetTrueTypeGlyphByIndex(WORD glyph, void* buffer) override { return tables_.ReadGlyph(glyph, buffer); }
  WORD GetGlyphIndex(WCHAR ch) override { return ch; }
  WORD GetVerticalGlyph(WORD glyph) override { return glyph; }
  // Gives the largest null-buffer ReadGlyph result over the run, and 0 for an empty run.
  DWORD GetGlyphDataSize(const WCHAR* chars, DWORD count, bool) override {
    DWORD m = 0;
    for (DWORD i = 0; i < count; ++i) m = std::max(m, tables_.ReadGlyph(chars[i], nullptr));
    return m;
  }

 private:
  std::span<const BYTE> file_;
  qv::fonts::CSfntFile sfnt_;
  qv::fonts::CTrueTypeTables tables_;
};

class BytesFont : public qv::testing::FakeObjFont {
 public:
  explicit BytesFont(CApiFontManager* m) : manager_(m) {
    FONT_RECORD* r = GetFontRecord();
    // The run's text holds glyph numbers, which agrees with GetGlyphIndex returning its argument
    // unchanged.
    r->flFlags = FONT_RECORD_TRUETYPE | FONT_RECORD_GLYPH_INDICES;
    r->ePointSize = 12, r->eM11 = r->eM22 = 1, r->lUnitsPerEm = 2048;
    // The record points into this object's own face_, so the font must stay in place while the
    // record is in use.
    r->pszFaceName = face_;
  }
  CApiFontManager* GetFontManager() override { return manager_; }

 private:
  CApiFontManager* manager_;
  WCHAR face_[2] = u"F";
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::span<const BYTE> file(data + 1, size - 1);
  SfntDirectory dir;
  (void)ReadSfntDirectory(file.data(), static_cast<DWORD>(file.size()), 0, dir);
  (void)ReadGlyfComponents(file.data(), static_cast<DWORD>(file.size()));
  BytesFontManager manager(file);
  BytesFont font(&manager);
  xltest::Page page;
  page.pd.devMode()->dmTTOption = 2;
  page.pd.SetBit(190, 5, (data[0] & 1) != 0);
  page.Begin();
  // Only the first glyph varies, from 1 to 8: a first byte of 0x0B gives 1 + 5 % 8 = 6. Its lowest
  // bit has already gone to SetBit.
  const WCHAR text[] = {static_cast<WCHAR>(1 + (data[0] >> 1) % 8), 2, 3};
  POINT at[] = {{10, 50}, {30, 50}, {50, 50}};
  qv::testing::FakeObjBrush black;
  DRAW_TEXTOUT rec{};
  rec.pFont = &font, rec.pForeBrush = &black, rec.pText = text, rec.cChars = 3, rec.pPositions = at, rec.cPositions = 3;
  rec.uForeMix = 13;
  page.xl.EmitTextOut(1, &rec);
  page.xl.EmitEndPage(1, 0);
  page.xl.EmitEndDoc(1);
  return 0;
}
