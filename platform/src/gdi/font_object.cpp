// HFONT objects: creation from LOGFONT, GetObject, realisation per DC scale, stock fonts.
#include "gdi/font_object.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/errors.h"
#include "platform/text.h"

namespace qv::platform::gdi {

namespace {

// The number of scales for which one Font keeps a face.
constexpr size_t kMaxRealized = 8;

LOGFONTW Sanitized(const LOGFONTW& in) {
  LOGFONTW lf = in;
  // A caller's name may fill the whole array without a terminator; forcing the last unit to zero
  // lets it be read as a string from here on.
  lf.lfFaceName[LF_FACESIZE - 1] = u'\0';
  return lf;
}

LOGFONTW WideFromAnsi(const LOGFONTA& a) {
  LOGFONTW w{};
  // Both forms share the layout in front of lfFaceName, so everything but the name is copied as
  // one block.
  std::memcpy(&w, &a, offsetof(LOGFONTA, lfFaceName));
  // The extra byte keeps the copy terminated even when the source name uses the full LF_FACESIZE
  // bytes.
  char face[LF_FACESIZE + 1] = {};
  std::memcpy(face, a.lfFaceName, LF_FACESIZE);
  const int len = static_cast<int>(strnlen(face, LF_FACESIZE));
  if (len > 0) {
    const int n = MultiByteToWideChar(CP_ACP, 0, face, len, w.lfFaceName, LF_FACESIZE - 1);
    // A failed conversion returns 0, which puts the terminator at the front and leaves an empty
    // name. The clamp keeps the index inside the array.
    w.lfFaceName[std::clamp(n, 0, LF_FACESIZE - 1)] = u'\0';
  }
  return w;
}

LOGFONTA AnsiFromWide(const LOGFONTW& w) {
  LOGFONTA a{};
  std::memcpy(&a, &w, offsetof(LOGFONTW, lfFaceName));
  // The search stops at the end of the array, so a missing terminator gives the full length and no
  // read beyond it.
  const int len = static_cast<int>(std::find(w.lfFaceName, w.lfFaceName + LF_FACESIZE, u'\0') - w.lfFaceName);
  if (len > 0) {
    const int n = WideCharToMultiByte(CP_ACP, 0, w.lfFaceName, len, a.lfFaceName, LF_FACESIZE - 1, nullptr, nullptr);
    a.lfFaceName[std::clamp(n, 0, LF_FACESIZE - 1)] = '\0';
  }
  return a;
}

// The way into the handle table shared by the four CreateFont functions. The table takes over the
// object, and a null handle is reported as lack of memory.
HFONT RegisterFont(const LOGFONTW& lf) {
  HGDIOBJ h = GdiRegister(std::make_unique<Font>(Sanitized(lf)));
  if (!h) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return static_cast<HFONT>(h);
}

}  // namespace

// A null out asks for the size of the chosen form. Otherwise at most cb bytes are copied, so a
// smaller buffer receives the front of the structure, and the count copied is returned.
int Font::Describe(int cb, void* out, bool wide) const {
  const int size = wide ? static_cast<int>(sizeof(LOGFONTW)) : static_cast<int>(sizeof(LOGFONTA));
  if (!out) return size;
  if (cb <= 0) return 0;
  const int n = std::min(cb, size);
  if (wide) {
    std::memcpy(out, &lf, static_cast<size_t>(n));
  } else {
    const LOGFONTA a = AnsiFromWide(lf);
    std::memcpy(out, &a, static_cast<size_t>(n));
  }
  return n;
}

// Returns the stored face for this scale or gets one from FontFace::Shared and stores it. The list
// is kept in order of arrival and a hit does not move its entry, so the face dropped from a full
// list is the one added first, not the one unused for longest. A failure is not stored, and the
// next call tries again.
std::shared_ptr<FontFace> Font::Realize(double scaleX, double scaleY) {
  std::lock_guard lock(mutex_);
  for (auto& r : faces_)
    if (std::abs(r.sx - scaleX) < 1e-9 && std::abs(r.sy - scaleY) < 1e-9) return r.face;
  std::shared_ptr<FontFace> face = FontFace::Shared(lf, scaleX, scaleY);
  if (!face) return nullptr;
  // A DC whose scale keeps changing must not grow the list without bound; a face in use
  // elsewhere lives on through its shared owner.
  if (faces_.size() >= kMaxRealized) faces_.erase(faces_.begin());
  faces_.push_back(Realized{scaleX, scaleY, face});
  return face;
}

// Device pixels divided by pixels per logical unit, with halves rounded away from zero: at sx 2,
// 24 pixels give 12 units and 5 pixels give 3.
int DcFontFace::ToLogicalX(double device) const { return static_cast<int>(std::lround(device / sx)); }
int DcFontFace::ToLogicalY(double device) const { return static_cast<int>(std::lround(device / sy)); }

// The starting point of the font queries: finds the DC, picks its font, works out the scale and
// realises the face. On failure both dc and face are null and the last error is set, so callers
// need to test only face.
DcFontFace DcFace(HDC hdc) {
  DcFontFace r;
  r.dc = DcFromHandle(hdc);
  if (!r.dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return r;
  }
  GdiObject* o = r.dc->font;
  // A DC with no font, or with an object of another type in its place, falls back to the stock
  // system font.
  if (!o || o->type != OBJ_FONT) o = GdiLookup(GetStockObject(SYSTEM_FONT));
  if (!o || o->type != OBJ_FONT) {
    SetLastError(ERROR_INVALID_HANDLE);
    r.dc = nullptr;
    return r;
  }
  r.sx = DcLengthToDeviceX(*r.dc, 1);
  r.sy = DcLengthToDeviceY(*r.dc, 1);
  // The negated comparison also catches NaN, which fails every ordering test. Zero, negative and
  // infinite scales become 1 as well, because the scale is later used as a divisor.
  if (!(r.sx > 0) || !std::isfinite(r.sx)) r.sx = 1;
  if (!(r.sy > 0) || !std::isfinite(r.sy)) r.sy = 1;
  r.face = static_cast<Font*>(o)->Realize(r.sx, r.sy);
  if (!r.face) {
    SetLastError(ERROR_NOT_FOUND);
    r.dc = nullptr;
  }
  return r;
}

// Needs a successful DcFace result, as both face and dc are dereferenced.
TEXTMETRICW LogicalMetrics(const DcFontFace& f) {
  TEXTMETRICW tm = f.face->Metrics();
  if (f.sy != 1) {
    tm.tmAscent = f.ToLogicalY(tm.tmAscent);
    tm.tmDescent = f.ToLogicalY(tm.tmDescent);
    // Summed from the rounded parts so that height stays equal to ascent plus descent. At sy 2, an
    // ascent of 15 and a descent of 5 become 8 and 3, giving 11, where scaling the height of 20
    // directly would give 10.
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = f.ToLogicalY(tm.tmInternalLeading);
    tm.tmExternalLeading = f.ToLogicalY(tm.tmExternalLeading);
  }
  if (f.sx != 1) {
    tm.tmAveCharWidth = f.ToLogicalX(tm.tmAveCharWidth);
    tm.tmMaxCharWidth = f.ToLogicalX(tm.tmMaxCharWidth);
  }
  tm.tmDigitizedAspectX = f.dc->caps.logPixelsX;
  tm.tmDigitizedAspectY = f.dc->caps.logPixelsY;
  return tm;
}

// Stock fonts: the UI faces are DejaVu Sans, the fixed ones DejaVu Sans Mono.
std::unique_ptr<GdiObject> GdiCreateStockFont(int index) {
  // Starts from all zeros, so the name copied at the end needs no terminator of its own.
  LOGFONTW lf{};
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::u16string_view face = u"DejaVu Sans";
  switch (index) {
    case SYSTEM_FONT:
      lf.lfHeight = 16;
      lf.lfWeight = FW_BOLD;
      break;
    case DEFAULT_GUI_FONT:
      // A negative height asks for the character height, without internal leading; the positive
      // heights in the other cases are cell heights.
      lf.lfHeight = -11;
      break;
    case ANSI_VAR_FONT:
    case DEVICE_DEFAULT_FONT:
      lf.lfHeight = 12;
      break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
      lf.lfHeight = 12;
      lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
      face = u"DejaVu Sans Mono";
      break;
    default:
      // An index that is not one of these fonts gets null, not a default font.
      return nullptr;
  }
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  return std::make_unique<Font>(lf);
}

}  // namespace qv::platform::gdi

using namespace qv::platform::gdi;

HFONT CreateFontIndirectW(const LOGFONTW* lf) {
  try {
    if (!lf) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    return RegisterFont(*lf);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

HFONT CreateFontIndirectA(const LOGFONTA* lf) {
  try {
    if (!lf) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    return RegisterFont(WideFromAnsi(*lf));
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

namespace {

LOGFONTW MakeLogFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                     DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                     DWORD quality, DWORD pitchAndFamily) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  // The flags are reduced to 0 or 1 before narrowing, because a plain cast would lose a nonzero
  // value such as 0x100.
  lf.lfItalic = static_cast<BYTE>(italic ? 1 : 0);
  lf.lfUnderline = static_cast<BYTE>(underline ? 1 : 0);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut ? 1 : 0);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  return lf;
}

}  // namespace

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCWSTR face) {
  LOGFONTW lf = MakeLogFont(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                            outPrecision, clipPrecision, quality, pitchAndFamily);
  // At most LF_FACESIZE - 1 units are copied into the zeroed array, so a longer name is cut and
  // still terminated. A null face leaves the name empty.
  if (face)
    for (int i = 0; i < LF_FACESIZE - 1 && face[i]; ++i) lf.lfFaceName[i] = face[i];
  return CreateFontIndirectW(&lf);
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCSTR face) {
  LOGFONTA lf{};
  // The numeric fields are built once in the wide form and copied over as a block; the name stays
  // in ANSI until CreateFontIndirectA converts it.
  const LOGFONTW w = MakeLogFont(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                                 charSet, outPrecision, clipPrecision, quality, pitchAndFamily);
  std::memcpy(&lf, &w, offsetof(LOGFONTA, lfFaceName));
  if (face)
    for (int i = 0; i < LF_FACESIZE - 1 && face[i]; ++i) lf.lfFaceName[i] = face[i];
  return CreateFontIndirectA(&lf);
}

// The result counts the terminator, both for a size query and for a copy. For the family "DejaVu
// Sans" a null buffer returns 12, and a count of 5 stores "Deja" with its terminator and returns
// 5.
int GetTextFaceW(HDC hdc, int count, LPWSTR face) {
  try {
    DcFontFace f = DcFace(hdc);
    if (!f.face) return 0;
    const std::u16string& name = f.face->Choice().family;
    const int needed = static_cast<int>(name.size()) + 1;
    if (!face) return needed;
    if (count <= 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    const int n = std::min(count - 1, static_cast<int>(name.size()));
    std::copy(name.begin(), name.begin() + n, face);
    face[n] = u'\0';
    return n + 1;
  } catch (...) {
    return 0;
  }
}

int GetTextFaceA(HDC hdc, int count, LPSTR face) {
  try {
    DcFontFace f = DcFace(hdc);
    if (!f.face) return 0;
    const std::u16string& name = f.face->Choice().family;
    // The name is converted in full before the size is answered or the copy cut, since count and
    // the result are in bytes of the ANSI form, not in UTF-16 units.
    std::string narrow(name.size() * 2 + 1, '\0');
    const int len = WideCharToMultiByte(CP_ACP, 0, name.data(), static_cast<int>(name.size()), narrow.data(),
                                        static_cast<int>(narrow.size()), nullptr, nullptr);
    narrow.resize(static_cast<size_t>(std::max(len, 0)));
    if (!face) return static_cast<int>(narrow.size()) + 1;
    if (count <= 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    const int n = std::min(count - 1, static_cast<int>(narrow.size()));
    std::memcpy(face, narrow.data(), static_cast<size_t>(n));
    face[n] = '\0';
    return n + 1;
  } catch (...) {
    return 0;
  }
}
