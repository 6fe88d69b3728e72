// Font queries on a DC: text metrics, widths, kerning, glyph indices and outlines, font tables.
#include <algorithm>
#include <cstring>

#include "gdi/font_object.h"
#include "platform/errors.h"
#include "platform/text.h"

using namespace qv::platform::gdi;

namespace {

// Runs the body of an API function and turns a C++ exception into that function's failure value,
// with ERROR_NOT_ENOUGH_MEMORY as the last error, so that nothing is thrown into a caller that
// expects plain Win32 behaviour. The type of the second parameter comes from the lambda's return
// type and is not deduced from the argument, so 0u, FALSE or GDI_ERROR simply converts to it.
template <typename F>
auto Guarded(F&& f, decltype(f()) failure) -> decltype(f()) {
  try {
    return f();
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return failure;
  }
}

// A character that the code page does not give in exactly one byte becomes '?': a double-byte
// character returns n == 2, and a failed conversion returns 0.
BYTE NarrowChar(WCHAR c) {
  char out[4] = {};
  const int n = WideCharToMultiByte(CP_ACP, 0, &c, 1, out, sizeof out, nullptr, nullptr);
  return n == 1 ? static_cast<BYTE>(out[0]) : static_cast<BYTE>('?');
}

// An ANSI character code (one byte, or a lead byte pair high first) as UTF-16.
UINT WideOfAnsiCode(UINT code) {
  char in[2];
  int n = 0;
  // Code 0x41 goes in as the single byte 41, code 0x8140 as 81 then 40, the order in which a lead
  // and trail byte stand in text.
  if (code > 0xFF) in[n++] = static_cast<char>(code >> 8);
  in[n++] = static_cast<char>(code & 0xFF);
  WCHAR w = 0;
  // There is room for one UTF-16 unit only. A code that does not convert to just one unit comes
  // back unchanged, so the caller still has a value to look up.
  return MultiByteToWideChar(CP_ACP, 0, in, n, &w, 1) == 1 ? w : code;
}

TEXTMETRICA NarrowMetrics(const TEXTMETRICW& w) {
  TEXTMETRICA a{};
  // The two structures agree up to tmFirstChar, where the character fields shrink from WCHAR to
  // BYTE. The leading block can therefore be copied whole, while the rest must go field by field.
  std::memcpy(&a, &w, offsetof(TEXTMETRICW, tmFirstChar));
  // The ANSI view spans the single-byte codes the face covers.
  a.tmFirstChar = static_cast<BYTE>(std::min<WCHAR>(w.tmFirstChar, 0xFF));
  a.tmLastChar = static_cast<BYTE>(w.tmLastChar > 0xFF ? 0xFF : w.tmLastChar);
  a.tmDefaultChar = NarrowChar(w.tmDefaultChar);
  a.tmBreakChar = NarrowChar(w.tmBreakChar);
  a.tmItalic = w.tmItalic;
  a.tmUnderlined = w.tmUnderlined;
  a.tmStruckOut = w.tmStruckOut;
  a.tmPitchAndFamily = w.tmPitchAndFamily;
  a.tmCharSet = w.tmCharSet;
  return a;
}

// Fills last - first + 1 advances in logical units. With glyphs false the range holds characters,
// which are mapped to glyphs first; with glyphs true it holds glyph indices, unless pgi lists the
// indices itself, and then the range only gives their number.
bool WidthsOf(HDC hdc, UINT first, UINT last, bool glyphs, const WORD* pgi, INT* widths) {
  DcFontFace f = DcFace(hdc);
  if (!f.face) return false;
  // The order test comes before the unsigned subtraction, which would wrap for a reversed range.
  // It also catches a glyph range whose end overflowed in GetCharWidthI: first 0xFFFFFFFF with a
  // count of 2 arrives here with last == 0.
  if (!widths || last < first || last - first > 0x10FFFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // One face can serve several DCs, as Font::Realize hands out the same object again, so the lock
  // covers the lookups and advances of the whole range.
  std::lock_guard lock(f.face->Mutex());
  // Runs over the offset, which the check above holds to 0x10FFFF, so ++i cannot wrap even when
  // the range ends at the largest UINT.
  for (UINT i = 0; i <= last - first; ++i) {
    UINT g = pgi ? pgi[i] : first + i;
    if (!glyphs) g = f.face->GlyphIndex(first + i);
    widths[i] = f.ToLogicalX(f.face->Advance(g));
  }
  return true;
}

}  // namespace

BOOL GetTextMetricsW(HDC hdc, LPTEXTMETRICW tm) {
  return Guarded([&]() -> BOOL {
    if (!tm) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    DcFontFace f = DcFace(hdc);
    if (!f.face) return FALSE;
    *tm = LogicalMetrics(f);
    return TRUE;
  }, FALSE);
}

BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA tm) {
  return Guarded([&]() -> BOOL {
    TEXTMETRICW w;
    // The null test stands first so that no query is made for a result with nowhere to go. Other
    // failures have already set their error in the wide call.
    if (!tm || !GetTextMetricsW(hdc, &w)) {
      if (!tm) SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    *tm = NarrowMetrics(w);
    return TRUE;
  }, FALSE);
}

// Without a buffer, or with cb 0, returns the size to allocate. Otherwise the face's full record
// is built in a temporary, so that a caller with less room than that, but enough for the fixed
// structure, still gets the first cb bytes. The returned count tells how much was written.
UINT GetOutlineTextMetricsW(HDC hdc, UINT cb, LPOUTLINETEXTMETRICW otm) {
  return Guarded([&]() -> UINT {
    DcFontFace f = DcFace(hdc);
    if (!f.face) return 0;
    std::lock_guard lock(f.face->Mutex());
    if (!otm || cb == 0) return f.face->OutlineTextMetrics(0, nullptr);
    const UINT size = f.face->OutlineTextMetrics(0, nullptr);
    std::vector<BYTE> full(size);
    if (!f.face->OutlineTextMetrics(size, reinterpret_cast<OUTLINETEXTMETRICW*>(full.data()))) return 0;
    auto* r = reinterpret_cast<OUTLINETEXTMETRICW*>(full.data());
    // Puts the DC's logical text metrics in place of those the face wrote. The structure keeps its
    // size, so offsets to the names behind it stay valid.
    r->otmTextMetrics = LogicalMetrics(f);
    if (cb < sizeof(OUTLINETEXTMETRICW)) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    const UINT n = std::min(cb, size);
    std::memcpy(otm, full.data(), n);
    return n;
  }, 0u);
}

// Reads the wide record, converts its four names and lays out a new record: the fixed ANSI
// structure, then the names in turn, each with its terminator. The total depends on the length of
// the converted names, so the conversion runs for a size query too.
UINT GetOutlineTextMetricsA(HDC hdc, UINT cb, LPOUTLINETEXTMETRICA otm) {
  return Guarded([&]() -> UINT {
    const UINT wsize = GetOutlineTextMetricsW(hdc, 0, nullptr);
    if (!wsize) return 0;
    std::vector<BYTE> wide(wsize);
    auto* w = reinterpret_cast<OUTLINETEXTMETRICW*>(wide.data());
    if (!GetOutlineTextMetricsW(hdc, wsize, w)) return 0;
    std::string names[4];
    PSTR OUTLINETEXTMETRICW::*fields[4] = {&OUTLINETEXTMETRICW::otmpFamilyName, &OUTLINETEXTMETRICW::otmpFaceName,
                                           &OUTLINETEXTMETRICW::otmpStyleName, &OUTLINETEXTMETRICW::otmpFullName};
    for (int i = 0; i < 4; ++i) {
      // The name fields hold byte offsets from the start of the record, not addresses. One that
      // points into the fixed structure or past the end leaves the name empty, and the new record
      // then holds just its terminator.
      const auto off = reinterpret_cast<uintptr_t>(w->*fields[i]);
      if (off < sizeof(OUTLINETEXTMETRICW) || off >= wsize) continue;
      std::u16string s;
      // Testing p + 1 keeps both bytes of a unit inside the record even when no terminator is
      // found, and memcpy reads them without needing an aligned address.
      for (size_t p = off; p + 1 < wsize; p += 2) {
        char16_t c;
        std::memcpy(&c, wide.data() + p, 2);
        if (!c) break;
        s.push_back(c);
      }
      std::string a(s.size() * 2 + 1, '\0');
      const int n = WideCharToMultiByte(CP_ACP, 0, s.data(), static_cast<int>(s.size()), a.data(),
                                        static_cast<int>(a.size()), nullptr, nullptr);
      // The conversion returns 0 for an empty name and on failure; both give an empty string.
      a.resize(static_cast<size_t>(std::max(n, 0)));
      names[i] = a;
    }
    size_t size = sizeof(OUTLINETEXTMETRICA);
    for (const auto& n : names) size += n.size() + 1;
    if (!otm || cb == 0) return static_cast<UINT>(size);
    if (cb < sizeof(OUTLINETEXTMETRICA)) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    std::vector<BYTE> out(size, 0);
    OUTLINETEXTMETRICA a{};
    a.otmSize = static_cast<UINT>(size);
    a.otmTextMetrics = NarrowMetrics(w->otmTextMetrics);
    // Everything after the text metrics has the same layout in both forms.
    std::memcpy(&a.otmFiller, &w->otmFiller,
                offsetof(OUTLINETEXTMETRICW, otmpFamilyName) - offsetof(OUTLINETEXTMETRICW, otmFiller));
    // Names are packed behind the structure: if the first is "Abc", it starts at
    // sizeof(OUTLINETEXTMETRICA), takes 4 bytes with its terminator, and the second starts 4 bytes
    // later.
    size_t pos = sizeof(OUTLINETEXTMETRICA);
    PSTR OUTLINETEXTMETRICA::*afields[4] = {&OUTLINETEXTMETRICA::otmpFamilyName, &OUTLINETEXTMETRICA::otmpFaceName,
                                            &OUTLINETEXTMETRICA::otmpStyleName, &OUTLINETEXTMETRICA::otmpFullName};
    for (int i = 0; i < 4; ++i) {
      a.*afields[i] = reinterpret_cast<PSTR>(static_cast<uintptr_t>(pos));
      std::memcpy(out.data() + pos, names[i].c_str(), names[i].size() + 1);
      pos += names[i].size() + 1;
    }
    std::memcpy(out.data(), &a, sizeof a);
    // A smaller buffer gets the front of the record, while otmSize still states the full size.
    const size_t n = std::min<size_t>(cb, size);
    std::memcpy(otm, out.data(), n);
    return static_cast<UINT>(n);
  }, 0u);
}

BOOL GetCharWidth32W(HDC hdc, UINT first, UINT last, LPINT widths) {
  return Guarded([&]() -> BOOL { return WidthsOf(hdc, first, last, false, nullptr, widths); }, FALSE);
}

BOOL GetCharWidthW(HDC hdc, UINT first, UINT last, LPINT widths) { return GetCharWidth32W(hdc, first, last, widths); }

BOOL GetCharWidthI(HDC hdc, UINT giFirst, UINT count, LPWORD pgi, LPINT widths) {
  return Guarded([&]() -> BOOL {
    // Must come before the end of the range is worked out: giFirst + 0 - 1 lies below giFirst, or
    // wraps when giFirst is 0, and WidthsOf would report an empty request as an error.
    if (count == 0) return TRUE;
    return WidthsOf(hdc, giFirst, giFirst + count - 1, true, pgi, widths);
  }, FALSE);
}

// Divides the linear advance by the scale without rounding, so the fraction that GetCharWidth32W
// loses is kept.
BOOL GetCharWidthFloatW(HDC hdc, UINT first, UINT last, PFLOAT widths) {
  return Guarded([&]() -> BOOL {
    DcFontFace f = DcFace(hdc);
    if (!f.face) return FALSE;
    if (!widths || last < first) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    std::lock_guard lock(f.face->Mutex());
    for (UINT c = first; c <= last; ++c)
      widths[c - first] = static_cast<FLOAT>(f.face->LinearAdvance(f.face->GlyphIndex(c)) / f.sx);
    return TRUE;
  }, FALSE);
}

BOOL GetCharABCWidthsW(HDC hdc, UINT first, UINT last, LPABC abc) {
  return Guarded([&]() -> BOOL {
    DcFontFace f = DcFace(hdc);
    if (!f.face) return FALSE;
    if (!abc || last < first) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    std::lock_guard lock(f.face->Mutex());
    for (UINT c = first; c <= last; ++c) {
      ABC a{};
      // A glyph without ABC values counts as all body: no space before or after it, and B takes
      // the whole advance.
      if (!f.face->Abc(f.face->GlyphIndex(c), a)) a = ABC{0, 0, f.face->Advance(f.face->GlyphIndex(c))};
      if (f.sx != 1) {
        // The total is rounded first and C takes what A and B leave, so that the three parts add
        // up to the rounded advance. With sx 2 and A, B, C of 1, 5, 1, the advance is 3.5, rounded
        // to 4, A becomes 1, B 3 and C 0; rounding C by itself would give 1 and a sum of 5.
        const int adv = f.ToLogicalX(a.abcA + static_cast<int>(a.abcB) + a.abcC);
        a.abcA = f.ToLogicalX(a.abcA);
        a.abcB = static_cast<UINT>(f.ToLogicalX(a.abcB));
        a.abcC = adv - a.abcA - static_cast<int>(a.abcB);
      }
      abc[c - first] = a;
    }
    return TRUE;
  }, FALSE);
}

BOOL GetCharABCWidthsA(HDC hdc, UINT first, UINT last, LPABC abc) {
  return Guarded([&]() -> BOOL {
    if (!abc || last < first || last > 0xFFFF) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    // Each code is converted and queried by itself, because neighbouring ANSI codes need not be
    // neighbours in Unicode. If a query fails, the entries before it have already been written.
    for (UINT c = first; c <= last; ++c) {
      const UINT w = WideOfAnsiCode(c);
      if (!GetCharABCWidthsW(hdc, w, w, &abc[c - first])) return FALSE;
    }
    return TRUE;
  }, FALSE);
}

BOOL GetCharABCWidthsFloatW(HDC hdc, UINT first, UINT last, LPABCFLOAT abc) {
  return Guarded([&]() -> BOOL {
    DcFontFace f = DcFace(hdc);
    if (!f.face) return FALSE;
    if (!abc || last < first) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    std::lock_guard lock(f.face->Mutex());
    for (UINT c = first; c <= last; ++c) {
      ABCFLOAT a{};
      f.face->AbcFloat(f.face->GlyphIndex(c), a);
      // The parts stay fractional, so unlike in GetCharABCWidthsW none of them has to absorb a
      // rounding difference.
      a.abcfA = static_cast<FLOAT>(a.abcfA / f.sx);
      a.abcfB = static_cast<FLOAT>(a.abcfB / f.sx);
      a.abcfC = static_cast<FLOAT>(a.abcfC / f.sx);
      abc[c - first] = a;
    }
    return TRUE;
  }, FALSE);
}

DWORD GetKerningPairsW(HDC hdc, DWORD count, LPKERNINGPAIR pairs) {
  return Guarded([&]() -> DWORD {
    DcFontFace f = DcFace(hdc);
    if (!f.face) return 0;
    std::lock_guard lock(f.face->Mutex());
    const std::vector<KERNINGPAIR> all = f.face->KerningPairs();
    // A null buffer asks for the number of pairs. With a buffer, at most count pairs are copied,
    // and only the amount is scaled, since the other two fields are character codes.
    if (!pairs) return static_cast<DWORD>(all.size());
    const DWORD n = std::min<DWORD>(count, static_cast<DWORD>(all.size()));
    for (DWORD i = 0; i < n; ++i) {
      pairs[i] = all[i];
      pairs[i].iKernAmount = f.ToLogicalX(all[i].iKernAmount);
    }
    return n;
  }, 0u);
}

DWORD GetGlyphIndicesW(HDC hdc, LPCWSTR text, int count, LPWORD indices, DWORD flags) {
  return Guarded([&]() -> DWORD {
    DcFontFace f = DcFace(hdc);
    if (!f.face) return GDI_ERROR;
    // A count of 0 is valid even with null pointers and returns 0.
    if (count < 0 || (count > 0 && (!text || !indices))) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return GDI_ERROR;
    }
    std::lock_guard lock(f.face->Mutex());
    for (int i = 0; i < count; ++i) {
      // Looks up one UTF-16 unit at a time, so a surrogate pair fills two entries and the result
      // stays in step with the text.
      const UINT g = f.face->GlyphIndex(text[i]);
      indices[i] = g ? static_cast<WORD>(g) : (flags & GGI_MARK_NONEXISTING_GLYPHS) ? WORD{0xFFFF} : WORD{0};
    }
    return static_cast<DWORD>(count);
  }, GDI_ERROR);
}

DWORD GetGlyphOutlineW(HDC hdc, UINT ch, UINT format, LPGLYPHMETRICS gm, DWORD cb, LPVOID buffer, const MAT2* mat) {
  return Guarded([&]() -> DWORD {
    DcFontFace f = DcFace(hdc);
    if (!f.face) return GDI_ERROR;
    if (!gm || !mat) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return GDI_ERROR;
    }
    std::lock_guard lock(f.face->Mutex());
    // With GGO_GLYPH_INDEX, ch already is a glyph index and must not be mapped again.
    const UINT glyph = (format & GGO_GLYPH_INDEX) ? ch : f.face->GlyphIndex(ch);
    return f.face->GlyphOutline(glyph, format, *gm, cb, buffer, *mat);
  }, GDI_ERROR);
}

DWORD GetGlyphOutlineA(HDC hdc, UINT ch, UINT format, LPGLYPHMETRICS gm, DWORD cb, LPVOID buffer, const MAT2* mat) {
  // Only a character code goes through the code page; a glyph index is not text and passes as it
  // is.
  if (!(format & GGO_GLYPH_INDEX)) ch = WideOfAnsiCode(ch & 0xFFFF);
  return GetGlyphOutlineW(hdc, ch, format, gm, cb, buffer, mat);
}

DWORD GetFontData(HDC hdc, DWORD table, DWORD offset, PVOID buffer, DWORD cb) {
  return Guarded([&]() -> DWORD {
    DcFontFace f = DcFace(hdc);
    if (!f.face) return GDI_ERROR;
    std::lock_guard lock(f.face->Mutex());
    return f.face->FontData(table, offset, buffer, cb);
  }, GDI_ERROR);
}

DWORD GetFontLanguageInfo(HDC hdc) {
  return Guarded([&]() -> DWORD {
    DcFontFace f = DcFace(hdc);
    if (!f.face) return GCP_ERROR;
    std::lock_guard lock(f.face->Mutex());
    DWORD r = 0;
    // The charset decides the script flags, while kerning is added only when the face really has
    // pairs.
    switch (f.face->Charset()) {
      case SHIFTJIS_CHARSET:
      case HANGUL_CHARSET:
      case GB2312_CHARSET:
      case CHINESEBIG5_CHARSET:
      case JOHAB_CHARSET: r |= GCP_DBCS; break;
      case HEBREW_CHARSET: r |= GCP_REORDER; break;
      case ARABIC_CHARSET: r |= GCP_REORDER | GCP_GLYPHSHAPE | GCP_LIGATE | GCP_KASHIDA; break;
      default: break;
    }
    if (!f.face->KerningPairs().empty()) r |= GCP_USEKERNING;
    return r;
  }, GCP_ERROR);
}

// A charset of 0 is ANSI_CHARSET, a valid answer, so failure is reported as DEFAULT_CHARSET, and a
// signature that was asked for is cleared.
int GetTextCharsetInfo(HDC hdc, LPFONTSIGNATURE sig, DWORD) {
  return Guarded([&]() -> int {
    DcFontFace f = DcFace(hdc);
    if (!f.face) {
      if (sig) *sig = FONTSIGNATURE{};
      return DEFAULT_CHARSET;
    }
    std::lock_guard lock(f.face->Mutex());
    if (sig) *sig = f.face->Signature();
    return f.face->Charset();
  }, static_cast<int>(DEFAULT_CHARSET));
}

int GetTextCharset(HDC hdc) { return GetTextCharsetInfo(hdc, nullptr, 0); }
