/*
 * Turns a font record into a GDI font on demand, and scales or turns that record beforehand. The
 * setters keep the name strings in the object and point the record's fields at them. GetHandle
 * creates the handle on first use and returns the same one afterwards. CalculateXForm edits the
 * record alone, so it has to run before the first GetHandle for the font to show its result.
 */
#include "objects/ObjFont.h"

#include <cmath>

#include "fonts/FontDC.h"
#include "fonts/FontManager.h"

CObjFont::CObjFont(CFontDC* pOwner) : owner_(pOwner) {}

CObjFont::~CObjFont() { ReleaseHandle(); }

void CObjFont::ReleaseHandle() {
  if (!font_) return;
  // The owner is told while the handle is still valid: a GDI object must not be deleted while it
  // is selected into a DC.
  if (owner_) owner_->SelectFont(font_, true);
  DeleteObject(font_);
  font_ = nullptr;
}

// The field points into the store's own buffer and holds until the next call for the same name. A
// null name leaves a null field, not an empty string.
void CObjFont::Replace(std::u16string& store, WCHAR*& field, const WCHAR* name) {
  if (name) {
    store.assign(name);
    field = store.data();
  } else {
    store.clear();
    field = nullptr;
  }
}

void CObjFont::SetFaceName(const WCHAR* name) { Replace(face_, record_.pszFaceName, name); }
void CObjFont::SetFamilyName(const WCHAR* name) { Replace(family_, record_.pszFamilyName, name); }
void CObjFont::SetStyleName(const WCHAR* name) { Replace(style_, record_.pszStyleName, name); }
void CObjFont::SetUniqueName(const WCHAR* name) { Replace(unique_, record_.pszUniqueName, name); }

HFONT CObjFont::GetHandle() {
  // A failed creation leaves font_ null, so the next call tries again.
  if (!font_ && record_.lHeight != 0) Create();
  return font_;
}

HFONT CObjFont::Create() {
  FONT_RECORD& r = record_;
  if (r.lHeight == 0 || (r.flFlags & FONT_RECORD_DEVICE)) return nullptr;
  if (r.flFlags & FONT_RECORD_SIM_ITALIC) r.flFlags |= FONT_RECORD_ITALIC;
  const int weight = (r.flFlags & FONT_RECORD_SIM_BOLD) ? 600 : r.lWeight;
  // CreateFont reads a positive height as the cell's and a negative one as the character's: a
  // record height of 40 goes out as -40 unless the cell flag is set.
  const int height = (r.flFlags & FONT_RECORD_CELL_HEIGHT) ? r.lHeight : -r.lHeight;
  const DWORD italic = (r.flFlags & FONT_RECORD_ITALIC) ? 1 : 0;
  const DWORD underline = (r.flFlags & FONT_RECORD_UNDERLINE) ? 1 : 0;
  const DWORD strikeout = (r.flFlags & FONT_RECORD_STRIKEOUT) ? 1 : 0;
  if (r.flFlags & FONT_RECORD_WIDE_FACE) {
    font_ = CreateFontW(height, r.lWidth, r.lEscapement, r.lOrientation, weight, italic,
                        underline, strikeout, r.bCharSet, OUT_TT_PRECIS, CLIP_EMBEDDED,
                        PROOF_QUALITY, r.bPitchAndFamily, r.pszFaceName ? r.pszFaceName : u"");
  } else {
    // The new charset is written to the record, so its later readers see it too.
    if (r.bCharSet == RUSSIAN_CHARSET || r.bCharSet == OEM_CHARSET) r.bCharSet = ANSI_CHARSET;
    char narrow[64] = {};
    // Keeps the low byte of each UTF-16 unit; stopping at 63 leaves the last zero byte as the
    // terminator.
    for (int i = 0; r.pszFaceName && i < 63 && r.pszFaceName[i]; ++i) {
      narrow[i] = static_cast<char>(r.pszFaceName[i] & 0xFF);
    }
    font_ = CreateFontA(height, r.lWidth, r.lEscapement, r.lOrientation, weight, italic,
                        underline, strikeout, r.bCharSet, OUT_TT_PRECIS, CLIP_EMBEDDED,
                        PROOF_QUALITY, r.bPitchAndFamily, narrow);
  }
  return font_;
}

FONT_RECORD* CObjFont::GetFontRecord() { return &record_; }
DWORD CObjFont::GetId() { return id_; }
void CObjFont::SetId(DWORD id) { id_ = id; }

void CObjFont::CalculateXForm(LONG resolution, FLOAT factor, bool bRotate, int kind) {
  FONT_RECORD& r = record_;
  if (factor != 1.0f || bRotate) {
    FLOAT* m[] = {&r.eM11, &r.eM12, &r.eM21, &r.eM22, &r.eDx, &r.eDy};
    for (FLOAT* v : m) *v *= factor;
    if (bRotate) {
      // The old values are copied because each assignment below overwrites one that a later one
      // needs. For kind 2 the matrix 1, 0, 0, 1 becomes 0, -1, 1, 0, which the angle step further
      // down reads as 90 degrees.
      const FLOAT a = r.eM11, b = r.eM12, c = r.eM21, d = r.eM22;
      if (kind == 2) {
        r.eM11 = b, r.eM12 = -a, r.eM21 = d, r.eM22 = -c;
      } else if (kind == 1) {
        r.eM11 = -b, r.eM12 = a, r.eM21 = -d, r.eM22 = c;
      }
    }
    if (r.flFlags & FONT_RECORD_XFORM_QUERY_FAILED) {
      r.flFlags &= ~FONT_RECORD_XFORM_QUERY_FAILED;
    } else if (r.flFlags & (FONT_RECORD_XFORM_OFFSET | FONT_RECORD_XFORM_GENERAL)) {
      r.flFlags |= FONT_RECORD_XFORM_GENERAL2;
    }
    r.flFlags |= FONT_RECORD_XFORM_SCALE;
  }
  if (r.flFlags & (FONT_RECORD_XFORM_GENERAL | FONT_RECORD_XFORM_GENERAL2)) {
    const FLOAT sx = std::sqrt(r.eM11 * r.eM11 + r.eM12 * r.eM12);
    const FLOAT sy = std::sqrt(r.eM21 * r.eM21 + r.eM22 * r.eM22);
    double angle = 0;
    // The angle is in degrees, and times ten it fits the escapement's tenths. A row of zero length
    // leaves it 0 and avoids a division by zero.
    if (sx != 0 && sy != 0) angle = std::atan2(r.eM21 / sy, r.eM22 / sy) * 57.29577951;
    const LONG t = static_cast<LONG>(std::lround(angle * 10));
    r.lEscapement += t;
    r.lOrientation += t;
    // The height is the em scaled by the second row's length: 2048 units at 0.02 give 40.96,
    // stored as 41.
    r.lHeight = static_cast<LONG>(sy * r.lUnitsPerEm + 0.5f);
    r.ePointSize = resolution ? r.lUnitsPerEm * sy * 72 / resolution : 0;
    r.lWidth = static_cast<LONG>(sx * r.lWidth + 0.5f);
  } else {
    if (r.lHeight == 0) {
      r.lHeight = r.lUnitsPerEm;
      r.lWidth = 0;
      r.lEscapement = 0;
      r.lOrientation = 0;
    }
    // A transform that only scales has no angle to take the quarter turn from: the turn goes
    // into the escapement itself, as a general transform's angle would have carried it.
    if (bRotate && (kind == 1 || kind == 2)) {
      const LONG quarter = kind == 2 ? 900 : -900;
      r.lEscapement += quarter;
      r.lOrientation += quarter;
    }
    // The page's scale went into the transform above, which leaves the height of a transform
    // that only scales as it was; the height takes the scale here (a general transform's
    // takes it from the transform), so that glyphs shrink and grow with the page's lines.
    const FLOAT scale = std::fabs(factor);
    if (scale != 1.0f && scale != 0.0f) {
      const FLOAT height = static_cast<FLOAT>(r.lHeight) * scale;
      r.lHeight = static_cast<LONG>(height + 0.5f);
      r.lWidth = static_cast<LONG>(static_cast<FLOAT>(r.lWidth) * scale + 0.5f);
      // The point size uses the height before rounding: 33 at a factor of 0.5 stores 17, but at
      // 600 dpi the size comes from 16.5 and is 1.98.
      r.ePointSize = resolution ? height * 72 / resolution : 0;
    } else {
      r.ePointSize = resolution ? static_cast<FLOAT>(r.lHeight) / resolution * 72 : 0;
    }
  }
}

CApiFontManager* CObjFont::GetFontManager() {
  // The manager is made once, but attached to this font on each call.
  if (!manager_) manager_ = std::make_unique<CFontManager>(owner_);
  manager_->Attach(this);
  return manager_.get();
}
