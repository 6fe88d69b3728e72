// The engine's side of the DDI objects: each public struct is the first part of one of these.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ddi.h"
#include "platform/ddi_build.h"

namespace qv::platform::gdi {
class FontFace;
}

namespace qv::ddi::detail {

struct ClipImpl : CLIPOBJ {
  std::vector<RECTL> rects;   // sorted top-down, then left to right
  std::vector<RECTL> order;   // the enumeration in progress
  size_t next = 0;
};

struct PathBatch {
  FLONG flags = 0;
  std::vector<POINTFIX> points;
};

struct PathImpl : PATHOBJ {
  std::vector<PathBatch> batches;
  size_t next = 0;
};
Ptr<PATHOBJ> PathFromBatches(std::vector<PathBatch> batches);

struct XlateImpl : XLATEOBJ {
  std::vector<ULONG> table;       // destination colours, one per source index
  std::vector<ULONG> srcPalette;  // source entries as 0x00BBGGRR
  ULONG srcType = PAL_RGB;
  ULONG dstType = PAL_RGB;
};

struct BrushImpl : BRUSHOBJ {
  COLORREF rgb = 0xFFFFFFFF;
  std::unique_ptr<std::max_align_t[]> rbrush;
  SURFOBJ* target = nullptr;
  HBITMAP pattern = nullptr;
  Ptr<XLATEOBJ> xlate;
  ULONG iHatch = HS_DDI_MAX;
  bool realizing = false;
  ~BrushImpl();
};

struct XformImpl : XFORMOBJ {
  XFORML xf{};
};

struct GlyphCache;

struct FontImpl : FONTOBJ {
  std::shared_ptr<qv::platform::gdi::FontFace> face;  // NULL for a device font; shared by fonts alike
  IFIMETRICS ifi{};
  // What FONTOBJ_pifi hands out: ifi followed by its charset list and names (the dpwsz...
  // offsets count from its start, as GDI lays the record out).
  std::vector<ULONG> ifiBlock;
  XformImpl xform;
  LONG height = 0;
  LONG width = 0;
  LONG escapement = 0;
  // FONTOBJ_cGetGlyphs' answer, valid until the next call.
  GLYPHDATA glyphData{};
  std::vector<std::max_align_t> glyphBits;
  Ptr<PATHOBJ> glyphPath;
  ~FontImpl();
};

struct StrImpl : STROBJ {
  std::u16string text;
  std::vector<GLYPHPOS> positions;
  std::vector<GLYPHDEF> defs;
  std::vector<std::vector<std::max_align_t>> bits;  // GLYPHBITS of each glyph, made by STROBJ_bEnum
  FontImpl* font = nullptr;
  size_t next = 0;
  bool enumerated = false;
};

// Surfaces (device surfaces and engine bitmaps) by handle.
struct Surface {
  SURFOBJ so{};
  std::vector<BYTE> bits;  // owned bits (engine bitmaps without user memory)
  FLONG hooks = 0;
};
Surface* FindSurface(HSURF h);

}  // namespace qv::ddi::detail
