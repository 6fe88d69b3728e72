// Fonts realised by the GDI font layer (FreeType), and text runs over them.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "ddi/objects.h"
#include "gdi/font_face.h"

namespace qv::ddi {
namespace detail {
FontImpl::~FontImpl() = default;
}  // namespace detail

namespace {
// Shared by MakeFont and MakeDeviceFont, so realised and device fonts draw their iUniq from one
// sequence. It starts at 1.
std::atomic<ULONG> g_fontUniq{1};

// Collects a glyph outline as a path, pixels to FIX.
struct PathSink : qv::platform::gdi::OutlineSink {
  // points and types run in parallel, one type byte for each point; Add is the one place that
  // extends them.
  std::vector<POINTFIX> points;
  std::vector<BYTE> types;
  // FIX has four fraction bits, so 1.5 pixels becomes 24.
  static FIX Fx(double v) { return static_cast<FIX>(std::lround(v * 16)); }
  void MoveTo(double x, double y) override { Add(x, y, PT_MOVETO); }
  void LineTo(double x, double y) override { Add(x, y, PT_LINETO); }
  // A curve adds its two control points and its end point, all three marked PT_BEZIERTO; the start
  // is the point already at the end of the list.
  void CubicTo(double x1, double y1, double x2, double y2, double x3, double y3) override {
    Add(x1, y1, PT_BEZIERTO);
    Add(x2, y2, PT_BEZIERTO);
    Add(x3, y3, PT_BEZIERTO);
  }
  void Close() override {
    // Closing adds no point, it flags the last one. The test matters because back() on an empty
    // vector is undefined.
    if (!types.empty()) types.back() |= PT_CLOSEFIGURE;
  }
  void Add(double x, double y, BYTE t) {
    points.push_back({Fx(x), Fx(y)});
    types.push_back(t);
  }
};
}  // namespace

Ptr<FONTOBJ> MakeFont(const LOGFONTW& lf, double scaleX, double scaleY) {
  auto face = qv::platform::gdi::FontFace::Shared(lf, scaleX, scaleY);
  if (!face) return nullptr;
  auto f = std::make_unique<detail::FontImpl>();
  const TEXTMETRICW& tm = face->Metrics();
  f->iUniq = g_fontUniq++;
  f->iFace = 0;
  // A negative width is clamped first; cast straight to ULONG it would become a huge one.
  f->cxMax = static_cast<ULONG>(std::max<LONG>(tm.tmMaxCharWidth, 0));
  // A Type 1 face is no TrueType font: GDI marks it PostScript, so that a driver neither takes
  // its file for a TrueType one nor its upright outlines for glyphs turned with the font.
  const FLONG technology = face->IsType1() ? FO_POSTSCRIPT : face->IsCff() ? FO_TYPE_OPENTYPE | FO_CFF : FO_TYPE_TRUETYPE;
  f->flFontType = technology |
                  (face->Choice().simBold ? FO_SIM_BOLD : 0) | (face->Choice().simItalic ? FO_SIM_ITALIC : 0);
  f->iTTUniq = f->iUniq;
  f->iFile = 0;
  f->sizLogResPpi = SIZEL{96, 96};
  f->ulStyleSize = 0;
  f->pvConsumer = nullptr;
  f->pvProducer = nullptr;
  f->height = tm.tmHeight;
  f->width = lf.lfWidth;
  f->escapement = lf.lfEscapement;
  // Metrics in pixels at this size (the font's design units are not exposed by the face).
  IFIMETRICS& ifi = f->ifi;
  ifi.cjThis = sizeof(IFIMETRICS);
  ifi.jWinCharSet = tm.tmCharSet;
  ifi.jWinPitchAndFamily = tm.tmPitchAndFamily;
  ifi.usWinWeight = static_cast<USHORT>(tm.tmWeight);
  ifi.flInfo = (face->IsType1() ? FM_INFO_TECH_TYPE1 : FM_INFO_TECH_TRUETYPE) | FM_INFO_1BPP |
               FM_INFO_RETURNS_OUTLINES | FM_INFO_RETURNS_BITMAPS | FM_INFO_ARB_XFORMS |
               (face->IsCff() ? FM_INFO_TECH_CFF : 0);
  // Regular is set only when the face is neither italic nor of bold weight. A weight of 700 with
  // no italic gives FM_SEL_BOLD alone.
  ifi.fsSelection = static_cast<USHORT>((tm.tmItalic ? FM_SEL_ITALIC : 0) | (tm.tmWeight >= FW_BOLD ? FM_SEL_BOLD : 0) |
                                        (!tm.tmItalic && tm.tmWeight < FW_BOLD ? FM_SEL_REGULAR : 0));
  // The em is the cell height less the internal leading: a height of 20 with a leading of 4 gives
  // 16.
  ifi.fwdUnitsPerEm = static_cast<SHORT>(tm.tmHeight - tm.tmInternalLeading);
  ifi.fwdWinAscender = static_cast<SHORT>(tm.tmAscent);
  ifi.fwdWinDescender = static_cast<SHORT>(tm.tmDescent);
  ifi.fwdMacAscender = ifi.fwdTypoAscender = ifi.fwdWinAscender;
  // The Win descender above is a positive distance, while the Mac and Typo ones are negative below
  // the baseline, hence the sign change.
  ifi.fwdMacDescender = ifi.fwdTypoDescender = static_cast<SHORT>(-tm.tmDescent);
  ifi.fwdAveCharWidth = static_cast<SHORT>(tm.tmAveCharWidth);
  ifi.fwdMaxCharInc = static_cast<SHORT>(tm.tmMaxCharWidth);
  ifi.fwdUnderscoreSize = static_cast<SHORT>(face->UnderlineThickness());
  ifi.fwdUnderscorePosition = static_cast<SHORT>(-face->UnderlinePosition());
  ifi.fwdStrikeoutSize = static_cast<SHORT>(face->StrikeoutThickness());
  ifi.fwdStrikeoutPosition = static_cast<SHORT>(-face->StrikeoutPosition());
  ifi.chFirstChar = static_cast<BYTE>(tm.tmFirstChar);
  // This field is one byte wide, so a last character beyond 0xFF is capped; wcLastChar below keeps
  // the full value.
  ifi.chLastChar = static_cast<BYTE>(std::min<int>(tm.tmLastChar, 0xFF));
  ifi.chDefaultChar = static_cast<BYTE>(tm.tmDefaultChar);
  ifi.chBreakChar = static_cast<BYTE>(tm.tmBreakChar);
  ifi.wcFirstChar = tm.tmFirstChar;
  ifi.wcLastChar = tm.tmLastChar;
  ifi.wcDefaultChar = tm.tmDefaultChar;
  ifi.wcBreakChar = tm.tmBreakChar;
  ifi.ptlBaseline = POINTL{1, 0};
  ifi.ptlAspect = POINTL{1, 1};
  ifi.ptlCaret = POINTL{0, 1};
  // Here y grows upwards from the baseline, so the top is the ascent and the bottom the negated
  // descent.
  ifi.rclFontBox = RECTL{0, tm.tmAscent, tm.tmMaxCharWidth, -tm.tmDescent};
  // Notional to device: the face answers in pixels already, turned by the escapement.
  const double angle = face->EscapementRadians();
  // Device y grows downwards, hence the signs of the sines. At 90 degrees the baseline step (1, 0)
  // maps to (0, -1), which is up the page.
  f->xform.ulReserved = 0;
  f->xform.xf = XFORML{static_cast<FLOATL>(std::cos(angle)), static_cast<FLOATL>(-std::sin(angle)),
                       static_cast<FLOATL>(std::sin(angle)), static_cast<FLOATL>(std::cos(angle)), 0, 0};
  // The record as GDI hands it out, with the face's names after the fixed part.
  {
    const qv::platform::gdi::FontChoice& c = face->Choice();
    // The fixed part is reserved as zeros and filled in last, once the offsets of the data behind
    // it are known.
    std::vector<BYTE> block(sizeof(IFIMETRICS), 0);
    block.push_back(ifi.jWinCharSet);
    // DEFAULT_CHARSET ends the character set list. The padding after it starts the UTF-16 names on
    // an even offset.
    block.push_back(DEFAULT_CHARSET);
    while (block.size() % 2) block.push_back(0);
    // Appends a name as little-endian UTF-16 with a two-byte terminator and returns its offset
    // from the start of the block, which is what the dpwsz fields hold.
    auto addName = [&](const std::u16string& name) {
      const auto at = static_cast<PTRDIFF>(block.size());
      for (char16_t ch : name) {
        block.push_back(static_cast<BYTE>(ch));
        block.push_back(static_cast<BYTE>(ch >> 8));
      }
      block.push_back(0);
      block.push_back(0);
      return at;
    };
    // The offsets go into a copy, because they hold only inside the block; f->ifi keeps the size
    // of the fixed part alone.
    IFIMETRICS named = ifi;
    named.dpCharSets = static_cast<PTRDIFF>(sizeof(IFIMETRICS));
    named.dpwszFamilyName = addName(c.family);
    named.dpwszStyleName = addName(c.style);
    // A face without a full name is listed under its family name, here and in the unique name.
    named.dpwszFaceName = addName(c.fullName.empty() ? c.family : c.fullName);
    named.dpwszUniqueName = addName(c.fullName.empty() ? c.family : c.fullName);
    while (block.size() % 4) block.push_back(0);
    // Set after the padding, so that cjThis covers the fixed part, the character sets, the names
    // and the fill bytes.
    named.cjThis = static_cast<ULONG>(block.size());
    std::memcpy(block.data(), &named, sizeof named);
    // The division is exact because the block was padded to a multiple of four; otherwise the
    // memcpy below would run past the end.
    f->ifiBlock.assign(block.size() / 4, 0);
    std::memcpy(f->ifiBlock.data(), block.data(), block.size());
  }
  // This must stay last: the code above reads through face, and tm refers to its metrics.
  f->face = std::move(face);
  return Ptr<FONTOBJ>(f.release());
}

// Builds a font with no face. The functions below test f->face to tell it from a realised one, and
// give no glyph images, metrics record or font file for it.
Ptr<FONTOBJ> MakeDeviceFont(ULONG iFace, ULONG_PTR iFile, LONG height, LONG width, LONG escapement) {
  auto f = std::make_unique<detail::FontImpl>();
  f->iUniq = g_fontUniq++;
  f->iFace = iFace;
  f->cxMax = static_cast<ULONG>(std::max<LONG>(width, 0));
  f->flFontType = FO_TYPE_DEVICE;
  f->iTTUniq = 0;
  f->iFile = iFile;
  f->sizLogResPpi = SIZEL{96, 96};
  f->ulStyleSize = 0;
  f->pvConsumer = nullptr;
  f->pvProducer = nullptr;
  f->height = height;
  f->width = width;
  f->escapement = escapement;
  // The escapement is in tenths of a degree: 900 gives pi / 2.
  const double angle = escapement * 3.14159265358979323846 / 1800.0;
  f->xform.xf = XFORML{static_cast<FLOATL>(std::cos(angle)), static_cast<FLOATL>(-std::sin(angle)),
                       static_cast<FLOATL>(std::sin(angle)), static_cast<FLOATL>(std::cos(angle)), 0, 0};
  return Ptr<FONTOBJ>(f.release());
}

Ptr<FONTOBJ> MakeDeviceFont(ULONG iFace, ULONG_PTR iFile, const XFORML& notionalToDevice) {
  // The zero escapement yields an identity matrix, which the caller's own matrix then replaces.
  // Height and width stay 0.
  Ptr<FONTOBJ> font = MakeDeviceFont(iFace, iFile, 0, 0, 0);
  static_cast<detail::FontImpl*>(font.get())->xform.xf = notionalToDevice;
  return font;
}

Ptr<STROBJ> MakeStr(std::u16string_view text, FONTOBJ* font, POINTL origin, std::span<const LONG> advances,
                    bool glyphIndices) {
  // Advances are either absent or given one for each UTF-16 unit; another count would make the
  // loop read past the span.
  if (!font || (!advances.empty() && advances.size() != text.size())) return nullptr;
  auto* f = static_cast<detail::FontImpl*>(font);
  auto s = std::make_unique<detail::StrImpl>();
  s->text = text;
  // The run borrows the font through a plain pointer, so the font must outlive it.
  s->font = f;
  const double angle = f->face ? f->face->EscapementRadians() : f->escapement * 3.14159265358979323846 / 1800.0;
  const double cs = std::cos(angle), sn = std::sin(angle);
  // The pen stays in double and only the stored positions are rounded, so errors do not add up.
  // Ten advances of 10 at 45 degrees end at 70.71, stored as 71; adding rounded steps of 7 would
  // give 70.
  double x = origin.x, y = origin.y;
  RECTL box{origin.x, origin.y, origin.x, origin.y};
  bool equal = true;
  LONG firstAdvance = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    GLYPHPOS gp{};
    gp.ptl = POINTL{static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))};
    double adv = 0;
    if (f->face) {
      // Held for the lookups of this one glyph and released at the end of the branch.
      std::lock_guard g(f->face->Mutex());
      gp.hg = glyphIndices ? static_cast<HGLYPH>(text[i]) : f->face->GlyphIndex(text[i]);
      adv = f->face->Advance(gp.hg);
      const auto mask = f->face->GlyphBox(gp.hg);
      // A glyph without ink, such as a space, leaves the box alone; its advance still counts
      // through the pen position after the loop.
      if (mask.width > 0 && mask.height > 0) {
        box.left = std::min(box.left, gp.ptl.x + mask.left);
        box.top = std::min(box.top, gp.ptl.y + mask.top);
        box.right = std::max(box.right, gp.ptl.x + mask.left + mask.width);
        box.bottom = std::max(box.bottom, gp.ptl.y + mask.top + mask.height);
      }
    } else {
      // For a device font the character code itself is the glyph handle. adv stays 0 here, so the
      // pen moves only by the caller's advances.
      gp.hg = text[i];
      box.top = std::min(box.top, gp.ptl.y - f->height);
      box.right = std::max(box.right, gp.ptl.x + f->width);
    }
    // Advances from the caller replace those of the face.
    if (!advances.empty()) adv = advances[i];
    // Advances are compared after rounding, so 12.1 and 11.9 count as equal.
    if (i == 0) firstAdvance = static_cast<LONG>(std::lround(adv));
    else if (std::lround(adv) != firstAdvance) equal = false;
    s->positions.push_back(gp);
    x += adv * cs;
    // Subtracted because device y grows downwards, while a positive escapement turns the text
    // upwards.
    y -= adv * sn;
  }
  // Takes the box to the final pen position, so that trailing blanks belong to the background too.
  box.right = std::max(box.right, static_cast<LONG>(std::lround(x)));
  s->defs.resize(s->positions.size());
  s->cGlyphs = static_cast<ULONG>(s->positions.size());
  s->flAccel = (angle == 0 ? SO_HORIZONTAL : 0) | (glyphIndices ? SO_GLYPHINDEX_TEXTOUT : 0) |
               (advances.empty() ? SO_FLAG_DEFAULT_PLACEMENT : 0);
  // A nonzero value promises one fixed step, so it needs a level device-font run: advances 12, 12,
  // 12 give 12, while 12, 12, 13 give 0 and the positions must be read.
  s->ulCharInc = (equal && angle == 0 && !f->face && !text.empty()) ? static_cast<ULONG>(firstAdvance) : 0;
  s->rclBkGround = box;
  // Taken after the last push_back, since growth could move the array.
  s->pgp = s->positions.data();
  s->pwszOrg = s->text.data();
  return Ptr<STROBJ>(s.release());
}

// The objects were created as the derived types, so they must be deleted as those for their
// members to be released.
void Deleter::operator()(STROBJ* p) const noexcept { delete static_cast<detail::StrImpl*>(p); }
void Deleter::operator()(FONTOBJ* p) const noexcept { delete static_cast<detail::FontImpl*>(p); }

}  // namespace qv::ddi

using qv::ddi::detail::FontImpl;
using qv::ddi::detail::StrImpl;

namespace {
// Glyph image of a realised font as GLYPHBITS in f's buffer; false for a device font.
bool FillGlyphBits(FontImpl* f, HGLYPH hg, GLYPHDATA& gd) {
  if (!f->face) return false;
  // Kept to the end because mask refers to data inside the face. FONTOBJ_cGetGlyphs locks the same
  // mutex only after this call has returned.
  std::lock_guard g(f->face->Mutex());
  const auto& mask = f->face->RenderedGlyph(hg);
  // One bit per pixel, rounded up to whole bytes: 10 pixels take 2.
  const size_t rowBytes = static_cast<size_t>((mask.width + 7) / 8);
  // A blank glyph still gets one byte of bitmap data.
  const size_t size = offsetof(GLYPHBITS, aj) + std::max<size_t>(rowBytes * mask.height, 1);
  // The buffer is counted in max_align_t units to align the GLYPHBITS placed in it, and rounded
  // up. It is reused, so the image from an earlier call is lost.
  f->glyphBits.assign((size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t), std::max_align_t{});
  auto* gb = reinterpret_cast<GLYPHBITS*>(f->glyphBits.data());
  gb->ptlOrigin = POINTL{mask.left, mask.top};
  gb->sizlBitmap = SIZEL{mask.width, mask.height};
  // Rows are copied singly because the mask's pitch may exceed rowBytes, while the rows of aj are
  // packed.
  for (int y = 0; y < mask.height; ++y)
    std::memcpy(gb->aj + y * rowBytes, mask.bits.data() + static_cast<size_t>(y) * mask.pitch, rowBytes);
  const FIX adv = LTOFX(f->face->Advance(hg));
  gd.gdf.pgb = gb;
  gd.hg = hg;
  gd.fxD = adv;
  gd.fxA = LTOFX(mask.left);
  gd.fxAB = LTOFX(mask.left + mask.width);
  // Ink heights count upwards from the baseline and mask.top downwards. A top of -10 with a height
  // of 12 gives 160 and -32 in FIX.
  gd.fxInkTop = LTOFX(-mask.top);
  gd.fxInkBottom = LTOFX(-(mask.top + mask.height));
  gd.rclInk = RECTL{mask.left, mask.top, mask.left + mask.width, mask.top + mask.height};
  // Moves a value with 4 fraction bits to one with 32, hence the shift by 28.
  gd.ptqD.x.QuadPart = static_cast<LONGLONG>(adv) << 28;
  gd.ptqD.y.QuadPart = 0;
  return true;
}
}  // namespace

extern "C" {

void STROBJ_vEnumStart(STROBJ* pstro) {
  if (pstro) static_cast<StrImpl*>(pstro)->next = 0;
}

// The whole run is one batch: pgp already holds every position.
static BOOL EnumRun(STROBJ* pstro, ULONG* pc, GLYPHPOS** ppgpos, bool withGlyphs) {
  if (!pstro || !pc || !ppgpos) return FALSE;
  auto* s = static_cast<StrImpl*>(pstro);
  // A run that is empty or already handed out gives a count of 0 and a null pointer.
  if (s->next >= s->positions.size()) {
    *pc = 0;
    *ppgpos = nullptr;
    return FALSE;
  }
  // A device font has no images, so its glyphs go out with pgdf still null.
  if (withGlyphs && s->font && s->font->face) {
    s->bits.resize(s->positions.size());
    for (size_t i = s->next; i < s->positions.size(); ++i) {
      GLYPHDATA gd{};
      if (!FillGlyphBits(s->font, s->positions[i].hg, gd)) continue;
      // The font's buffer is overwritten by the next glyph, so the run keeps a copy for each
      // position and points pgb into that copy.
      s->bits[i] = s->font->glyphBits;
      s->defs[i].pgb = reinterpret_cast<GLYPHBITS*>(s->bits[i].data());
      s->positions[i].pgdf = &s->defs[i];
    }
  }
  *pc = static_cast<ULONG>(s->positions.size() - s->next);
  *ppgpos = s->positions.data() + s->next;
  // FALSE below means that no further batch follows, not that the call failed; the caller must
  // still use the count. STROBJ_vEnumStart rewinds the run.
  s->next = s->positions.size();
  return FALSE;
}

BOOL STROBJ_bEnum(STROBJ* pstro, ULONG* pc, GLYPHPOS** ppgpos) { return EnumRun(pstro, pc, ppgpos, true); }
BOOL STROBJ_bEnumPositionsOnly(STROBJ* pstro, ULONG* pc, GLYPHPOS** ppgpos) {
  return EnumRun(pstro, pc, ppgpos, false);
}

DWORD STROBJ_dwGetCodePage(STROBJ*) { return 1252; }

IFIMETRICS* FONTOBJ_pifi(FONTOBJ* pfo) {
  if (!pfo) return nullptr;
  auto* f = static_cast<FontImpl*>(pfo);
  if (!f->face) return nullptr;
  // The block is preferred because its name offsets can be followed; the plain record has no names
  // behind it.
  return f->ifiBlock.empty() ? &f->ifi : reinterpret_cast<IFIMETRICS*>(f->ifiBlock.data());
}

XFORMOBJ* FONTOBJ_pxoGetXform(FONTOBJ* pfo) { return pfo ? &static_cast<FontImpl*>(pfo)->xform : nullptr; }

ULONG FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG iMode, ULONG cGlyph, HGLYPH* phg, PVOID* ppvGlyph) {
  // A larger cGlyph is accepted, but just phg[0] is answered and the result is 1.
  if (!pfo || !phg || !ppvGlyph || cGlyph == 0) return 0;
  auto* f = static_cast<FontImpl*>(pfo);
  if (!f->face) return 0;
  try {
    // One glyph per call, as the engine answers in user mode.
    GLYPHDATA& gd = f->glyphData;
    gd = GLYPHDATA{};
    // Needed in path mode too, since it fills in the advance and ink metrics; the path then
    // replaces the bitmap pointer in gdf.
    if (!FillGlyphBits(f, phg[0], gd)) return 0;
    if (iMode == FO_PATHOBJ) {
      qv::ddi::PathSink sink;
      {
        std::lock_guard g(f->face->Mutex());
        f->face->DecomposeGlyph(phg[0], sink);
      }
      // The font owns the path, so the next path request on this font ends the life of the one
      // returned here.
      f->glyphPath = qv::ddi::MakePath(sink.points, sink.types);
      if (!f->glyphPath) return 0;
      gd.gdf.ppo = f->glyphPath.get();
    } else if (iMode != FO_GLYPHBITS) {
      return 0;
    }
    *ppvGlyph = &gd;
    return 1;
  } catch (...) {
    return 0;
  }
}

PVOID FONTOBJ_pvTrueTypeFontFile(FONTOBJ* pfo, ULONG* pcjFile) {
  // Cleared first, so that the failure returns below leave a size of 0.
  if (pcjFile) *pcjFile = 0;
  if (!pfo) return nullptr;
  auto* f = static_cast<FontImpl*>(pfo);
  if (!f->face) return nullptr;
  auto file = qv::platform::gdi::LoadFontFile(f->face->Choice().path);
  if (!file || file->bytes.empty()) return nullptr;
  if (pcjFile) *pcjFile = static_cast<ULONG>(file->bytes.size());
  // The loader shares one copy per file for the life of the process.
  return const_cast<BYTE*>(file->bytes.data());
}

ULONG FONTOBJ_cGetAllGlyphHandles(FONTOBJ* pfo, HGLYPH* phg) {
  if (!pfo) return 0;
  auto* f = static_cast<FontImpl*>(pfo);
  if (!f->face) return 0;
  const ULONG n = f->face->GlyphCount();
  // With a null phg the call just counts; otherwise the array needs room for that many handles.
  // Handles are the glyph indices 0 to n - 1.
  if (phg)
    for (ULONG i = 0; i < n; ++i) phg[i] = i;
  return n;
}

void FONTOBJ_vGetInfo(FONTOBJ* pfo, ULONG cjSize, FONTINFO* pfi) {
  if (!pfo || !pfi || cjSize == 0) return;
  auto* f = static_cast<FontImpl*>(pfo);
  FONTINFO info{};
  info.cjThis = sizeof(FONTINFO);
  info.flCaps = f->face ? FO_OUTLINE_CAPABLE : FO_DEVICE_FONT;
  info.cGlyphsSupported = f->face ? f->face->GlyphCount() : 0;
  // A bound from the font's height and widest character, with at least one pixel each way. For 20
  // by 16 that is 320 pixels: 40 bytes at one bit, plus 20 below for rows rounded up to whole
  // bytes.
  const ULONG px = static_cast<ULONG>(std::max<LONG>(f->height, 1)) * std::max<ULONG>(f->cxMax, 1);
  info.cjMaxGlyph1 = static_cast<ULONG>(offsetof(GLYPHBITS, aj)) + px / 8 + static_cast<ULONG>(f->height);
  info.cjMaxGlyph4 = static_cast<ULONG>(offsetof(GLYPHBITS, aj)) + px / 2 + static_cast<ULONG>(f->height);
  info.cjMaxGlyph8 = static_cast<ULONG>(offsetof(GLYPHBITS, aj)) + px;
  info.cjMaxGlyph32 = static_cast<ULONG>(offsetof(GLYPHBITS, aj)) + px * 4;
  // A caller with a shorter structure gets the leading part, though cjThis still states the full
  // size.
  std::memcpy(pfi, &info, std::min<size_t>(cjSize, sizeof(info)));
}

}  // extern "C"
