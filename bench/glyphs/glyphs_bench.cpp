// Glyph loading on a text page: the same line of 60 characters in one font, again and again,
// as a document's text calls bring it. Items are glyphs, so items_per_second is glyphs a second.
//   TextCall         a new FONTOBJ per call, the run laid out and its glyph bits enumerated (the
//                    print host's text call and the driver recording it)
//   GlyphOutline     a new HFONT selected into a DC per line, GetGlyphOutlineW of each character
//                    with a size probe first (what a font download asks GDI), in a format
//   GlyphTableBytes  GetFontData of the loca and glyf bytes of each glyph (a TrueType download)
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/ddi.h"
#include "platform/ddi_build.h"
#include "platform/gdi.h"
#include "platform/gdi_text.h"

namespace {

constexpr char16_t kLine[] = u"The quick brown fox jumps over the lazy dog, 0123456789 times.";
constexpr size_t kLineLength = sizeof(kLine) / sizeof(kLine[0]) - 1;

LOGFONTW Font(int height) {
  LOGFONTW lf{};
  lf.lfHeight = -height;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  const std::u16string face = u"DejaVu Sans";
  face.copy(lf.lfFaceName, LF_FACESIZE - 1);
  return lf;
}

void BM_TextCall(benchmark::State& state) {
  const LOGFONTW lf = Font(static_cast<int>(state.range(0)));
  const std::u16string_view text(kLine, kLineLength);
  for (auto _ : state) {
    auto font = qv::ddi::MakeFont(lf);
    auto str = qv::ddi::MakeStr(text, font.get(), POINTL{100, 200});
    if (!font || !str) {
      state.SkipWithError("no font");
      break;
    }
    ULONG count = 0;
    GLYPHPOS* pos = nullptr;
    STROBJ_vEnumStart(str.get());
    STROBJ_bEnum(str.get(), &count, &pos);
    benchmark::DoNotOptimize(pos);
    for (ULONG i = 0; i < count; ++i) {
      HGLYPH hg = pos[i].hg;
      void* glyph = nullptr;
      benchmark::DoNotOptimize(FONTOBJ_cGetGlyphs(font.get(), FO_GLYPHBITS, 1, &hg, &glyph));
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kLineLength));
}
BENCHMARK(BM_TextCall)->ArgName("px")->Arg(50)->Arg(200);

struct Dc {
  HDC dc = CreateCompatibleDC(nullptr);
  ~Dc() { DeleteDC(dc); }
};

void BM_GlyphOutline(benchmark::State& state, UINT format) {
  const LOGFONTW lf = Font(static_cast<int>(state.range(0)));
  Dc dc;
  const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  std::vector<BYTE> buffer;
  for (auto _ : state) {
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(dc.dc, font);
    for (size_t i = 0; i < kLineLength; ++i) {
      GLYPHMETRICS gm{};
      const DWORD size = GetGlyphOutlineW(dc.dc, kLine[i], format, &gm, 0, nullptr, &identity);
      if (size == GDI_ERROR || size == 0) continue;
      buffer.resize(size);
      benchmark::DoNotOptimize(GetGlyphOutlineW(dc.dc, kLine[i], format, &gm, size, buffer.data(), &identity));
    }
    SelectObject(dc.dc, old);
    DeleteObject(font);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kLineLength));
}
BENCHMARK_CAPTURE(BM_GlyphOutline, native, static_cast<UINT>(GGO_NATIVE))->ArgName("px")->Arg(50)->Arg(200);
BENCHMARK_CAPTURE(BM_GlyphOutline, bitmap, static_cast<UINT>(GGO_BITMAP))->ArgName("px")->Arg(50)->Arg(200);

DWORD Tag(char a, char b, char c, char d) {
  return static_cast<DWORD>(static_cast<BYTE>(a)) | static_cast<DWORD>(static_cast<BYTE>(b)) << 8 |
         static_cast<DWORD>(static_cast<BYTE>(c)) << 16 | static_cast<DWORD>(static_cast<BYTE>(d)) << 24;
}

void BM_GlyphTableBytes(benchmark::State& state) {
  const LOGFONTW lf = Font(50);
  Dc dc;
  const DWORD loca = Tag('l', 'o', 'c', 'a'), glyf = Tag('g', 'l', 'y', 'f');
  std::vector<BYTE> bytes;
  for (auto _ : state) {
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(dc.dc, font);
    for (size_t i = 0; i < kLineLength; ++i) {
      WORD glyph = 0;
      GetGlyphIndicesW(dc.dc, &kLine[i], 1, &glyph, 0);
      BYTE at[8];
      if (GetFontData(dc.dc, loca, 4u * glyph, at, 8) != 8) continue;
      const DWORD from = (DWORD{at[0]} << 24) | (DWORD{at[1]} << 16) | (DWORD{at[2]} << 8) | at[3];
      const DWORD to = (DWORD{at[4]} << 24) | (DWORD{at[5]} << 16) | (DWORD{at[6]} << 8) | at[7];
      if (to <= from) continue;
      bytes.resize(to - from);
      benchmark::DoNotOptimize(GetFontData(dc.dc, glyf, from, bytes.data(), to - from));
    }
    SelectObject(dc.dc, old);
    DeleteObject(font);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kLineLength));
}
BENCHMARK(BM_GlyphTableBytes);

}  // namespace
