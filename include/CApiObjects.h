// The drawing objects that the print job hands to feature sets, output and render modules:
// bitmaps, brushes, paths, pens, regions and fonts. Each is used only through its interface and
// deleted through its virtual destructor by whoever owns it (the print job's object tables, or
// the caller that asked a factory for an object with keep = false).
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "gdi_fwd.h"
#include "platform/types.h"

class CApiPrintJob;
class CApiFontManager;
struct PAGE_TRANSFORM;

// Path records: a flag word, a point count and that many (x, y) pairs of i32, back to back.
inline constexpr DWORD PATH_RECORD_BEZIER = 0x4;
inline constexpr DWORD PATH_RECORD_BEGIN_FIGURE = 0x10;
inline constexpr DWORD PATH_RECORD_END_SUBPATH = 0x20;
inline constexpr DWORD PATH_RECORD_RESET_STYLE = 0x40;
inline constexpr DWORD PATH_RECORD_CLOSE_FIGURE = 0x80;
inline constexpr DWORD PATH_RECORD_LAST = 0x100;
inline constexpr DWORD PATH_RECORD_ARC = 0x2000;
// Path option: coordinates are 28.4 fixed point.
inline constexpr DWORD PATH_OPTION_FIXED = 0x200;

struct PATH_RECORD {
  DWORD flags;
  DWORD cPoints;
  // followed by cPoints POINTs
};
static_assert(sizeof(PATH_RECORD) == 8);

// The font record that CApiObjFont::GetFontRecord hands out. In memory only; the four names
// are owned wide strings of the font object.
struct FONT_RECORD {
  DWORD dwFontId;          // GDI's unique id; the job finds fonts by it
  DWORD dwDeviceFace;      // face index of a device font, 0 otherwise
  FLOAT eM11, eM12, eM21, eM22, eDx, eDy;  // notional-to-device transform
  LONG lUnitsPerEm;
  LONG lAvgWidth;          // font units
  LONG lHeight;            // device units, for the HFONT
  LONG lWidth;
  DWORD dwReserved;
  FLOAT ePointSize;        // at the job's resolution
  LONG lEscapement;        // tenths of a degree
  LONG lOrientation;       // tenths of a degree
  LONG lWeight;            // FW_*
  BYTE bCharSet;
  BYTE bPitchAndFamily;
  WCHAR* pszFaceName;
  WCHAR* pszFamilyName;
  WCHAR* pszStyleName;
  WCHAR* pszUniqueName;
  DWORD flFlags;           // FONT_RECORD_*
};

inline constexpr DWORD FONT_RECORD_DEVICE = 0x1;
inline constexpr DWORD FONT_RECORD_RASTER = 0x2;
inline constexpr DWORD FONT_RECORD_ON_SURFACE = 0x4;
inline constexpr DWORD FONT_RECORD_TRUETYPE = 0x8;
inline constexpr DWORD FONT_RECORD_GLYPH_INDICES = 0x10;
inline constexpr DWORD FONT_RECORD_WIDE_FACE = 0x20;
inline constexpr DWORD FONT_RECORD_ITALIC = 0x40;
inline constexpr DWORD FONT_RECORD_UNDERLINE = 0x80;
inline constexpr DWORD FONT_RECORD_STRIKEOUT = 0x100;
inline constexpr DWORD FONT_RECORD_SIM_BOLD = 0x200;
inline constexpr DWORD FONT_RECORD_SIM_ITALIC = 0x400;
inline constexpr DWORD FONT_RECORD_CELL_HEIGHT = 0x800;
inline constexpr DWORD FONT_RECORD_XFORM_QUERY_FAILED = 0x1000;
inline constexpr DWORD FONT_RECORD_XFORM_OFFSET = 0x2000;
inline constexpr DWORD FONT_RECORD_XFORM_SCALE = 0x4000;
// Either of the two marks a general transform (rotation or shear).
inline constexpr DWORD FONT_RECORD_XFORM_GENERAL = 0x8000;
inline constexpr DWORD FONT_RECORD_XFORM_GENERAL2 = 0x10000;

class CApiObjBitmap {
 public:
  virtual ~CApiObjBitmap() = default;
  virtual HBITMAP GetHandle() = 0;
  virtual bool IsValid() = 0;
  virtual int GetStride() = 0;
  virtual HPALETTE GetPalette() = 0;
  virtual HBITMAP CreateDIB(HDC hdc) = 0;
  virtual BITMAPINFO* GetBitmapInfo() = 0;  // header followed by 256 RGBQUADs
  virtual RGBQUAD* GetColorTable() = 0;
  virtual void* GetBits() = 0;
  virtual UINT GetColorUsage() = 0;
  virtual DWORD GetSourceHandle() = 0;
  virtual void SetColorUsage(UINT usage) = 0;
  virtual bool SetBits(const void* pData, DWORD cb, DWORD offset) = 0;
  virtual bool SetFormat(LONG width, LONG height, WORD bitsPerPixel, WORD planes) = 0;
  virtual bool SelectPalette(HDC hdc) = 0;
  virtual HBITMAP SelectInto(HDC hdc) = 0;
  virtual CApiObjBitmap* CopyFormat(CApiObjBitmap* pOther) = 0;
  virtual bool IsPageBitmap() = 0;
  virtual bool SetJPEGBits(const void* pData, DWORD cb, DWORD offset) = 0;
  virtual bool ReservedTrue() = 0;
  // Lets a reader keep using the pixels after its call without a copy of its own: before they
  // change or the bitmap goes, `before` runs once (the reader takes its copy then) and the loan
  // ends; ReturnBits ends it earlier. One loan per reader. False when the bitmap does not lend
  // its pixels (the reader copies them at once).
  virtual bool LendBits(const void* reader, std::function<void()> before) {
    (void)reader;
    (void)before;
    return false;
  }
  virtual void ReturnBits(const void* reader) { (void)reader; }
  // As LendBits, with `keep` for the bitmap's going: when it goes with its pixels as they were
  // lent, it hands them to the reader instead (`keep` receives their owner, and the pixels stay
  // where they are for as long as the reader holds it) and `before` does not run; a change
  // still runs `before`. A bitmap that cannot hand them over runs `before` as LendBits does.
  virtual bool LendBitsToKeep(const void* reader, std::function<void()> before,
                              std::function<void(std::shared_ptr<void>)> keep) {
    (void)keep;
    return LendBits(reader, std::move(before));
  }
};

class CApiObjBrush {
 public:
  virtual ~CApiObjBrush() = default;
  virtual HBRUSH GetHandle() = 0;
  virtual LOGBRUSH* GetLogBrush() = 0;  // the brush's own; callers may change it
  virtual void SetForeColor(DWORD value) = 0;
  virtual void SetBackColor(COLORREF color) = 0;
  virtual DWORD GetForeColor() = 0;
  virtual COLORREF GetBackColor() = 0;
  virtual bool IsRealized() = 0;
  virtual bool IsColorInPalette() = 0;
  virtual bool IsHatched() = 0;
  virtual bool IsSolid() = 0;
  virtual bool IsSpecialColor() = 0;  // colour key above 0xFFFFFF: a journal brush id
  virtual bool IsScaledPattern() = 0;
  virtual void SetPatternSize(LONG width, LONG height) = 0;
  virtual void SetPatternBitmap(CApiObjBitmap* pBitmap) = 0;
  virtual CApiObjBitmap* GetPatternBitmap() = 0;
  virtual void* GetPatternColors() = 0;
  virtual void* GetPatternBits() = 0;
  virtual void SetOrigin(LONG x, LONG y) = 0;
  virtual POINT* GetOrigin() = 0;
  virtual void MoveToBand(LONG y) = 0;
  virtual CApiObjBrush* CopyFrom(CApiObjBrush* pOther) = 0;
  virtual void* GetPatternDib() = 0;  // packed DIB in global memory
  virtual void* CreatePatternDib(LONG width, LONG height, WORD bitsPerPixel, WORD planes,
                                 UINT colorUsage) = 0;
  virtual bool HatchToPattern(LONG width, LONG height, bool bHalftone, LONG xRepeat,
                              LONG yRepeat) = 0;
  virtual bool MakeGrayPattern(LONG width, LONG height, WORD planes, WORD bitsPerPixel,
                               UINT colorUsage) = 0;
  virtual void ScaleAndHalftonePatt(FLOAT xScale, FLOAT yScale, LONG xRepeat, LONG yRepeat) = 0;
  virtual void SetBgrOrder(bool bBgr) = 0;
  virtual bool IsHatchPattern() = 0;
  virtual void SetColorInPalette(bool bInPalette) = 0;
};

class CApiObjPath {
 public:
  virtual ~CApiObjPath() = default;
  virtual PATH_RECORD* GetData() = 0;
  virtual void* GetAppendPointer() = 0;
  virtual void FixedToDevice() = 0;
  virtual bool SelectIntoDC(HDC hdc) = 0;
  virtual void Scale(FLOAT factor) = 0;
  virtual void Offset(LONG dx, LONG dy) = 0;
  virtual void Rotate(int kind) = 0;  // 2: (x, y) -> (y, -x); other: (-y, x)
  virtual void MoveToBand(LONG y) = 0;
  virtual bool SetData(DWORD cb, DWORD curveCount, DWORD options, const void* pData,
                       bool bCopy) = 0;
  virtual bool AppendData(DWORD cb, DWORD curveCount) = 0;
  virtual void SetDataPointer(void* pData) = 0;  // the caller's records; never freed here
};

class CApiObjRegion {
 public:
  virtual ~CApiObjRegion() = default;
  virtual HRGN GetHandle() = 0;
  virtual int GetBounds(RECT* pBounds) = 0;  // 0 no data, 2 SIMPLEREGION, else GetRgnBox
  virtual void Scale(FLOAT factor) = 0;
  virtual void Offset(LONG dx, LONG dy) = 0;
  virtual void MoveToBand(LONG y) = 0;
  virtual bool IsRectangle() = 0;
  virtual bool IsPath() = 0;
  virtual RECT* GetRectangle() = 0;
  virtual RGNDATA* GetRectList() = 0;
  virtual PATH_RECORD* GetPathData() = 0;
  virtual int GetRectCount() = 0;
  virtual void PathFixedToDevice() = 0;
  virtual bool SelectPathIntoDC(HDC hdc) = 0;
  virtual CApiObjPath* GetPath() = 0;
  virtual bool SetRects(const RECT* pBounds, DWORD count, const RECT* pRects) = 0;
  virtual bool SetPath(DWORD cb, DWORD curveCount, DWORD options, const void* pData) = 0;
  virtual void ApplyTransform(const PAGE_TRANSFORM* pTransform) = 0;
  virtual void ReleaseHandle() = 0;
  virtual void Rotate(int kind) = 0;
};

class CApiObjPen {
 public:
  virtual ~CApiObjPen() = default;
  virtual void* Reset() = 0;  // answers NULL
  virtual HPEN GetHandle() = 0;
  virtual HPEN GetBlackHandle() = 0;
  virtual LOGBRUSH* GetLogBrush() = 0;
  virtual DWORD GetWidth() = 0;
  virtual DWORD GetStyle() = 0;
  virtual DWORD GetHatch() = 0;
  virtual DWORD GetDashCount() = 0;
  virtual DWORD* GetDashes() = 0;
  virtual FLOAT* GetDashesFloat() = 0;
  virtual void SetWidth(DWORD width) = 0;
  virtual void SetWidthExact(DWORD width) = 0;
  virtual void SetStyle(DWORD style, DWORD hatch) = 0;
  virtual void ScaleWidth(FLOAT factor) = 0;
  virtual void ScaleDashes(FLOAT factor) = 0;
  virtual DWORD* DashesToInt() = 0;
  virtual FLOAT* DashesToFloat() = 0;
  virtual void SetColor(COLORREF color, CApiObjBitmap* pTarget) = 0;
  virtual COLORREF GetColor() = 0;
  virtual bool IsColorInPalette() = 0;
  virtual void SetDashesFloat(FLOAT factor, const FLOAT* pLengths, DWORD count, bool bCopy) = 0;
  virtual void SetDashes(const DWORD* pLengths, DWORD count, bool bCopy) = 0;
  virtual void SetColorRaw(COLORREF color, CApiObjBitmap* pTarget) = 0;
  virtual void SetJob(CApiPrintJob* pJob) = 0;
  virtual void SetPatternBrush(CApiObjBrush* pBrush, bool bOwned) = 0;
  virtual CApiObjBrush* CreatePatternBrush() = 0;
  virtual bool HasHandle() = 0;
};

class CApiObjFont {
 public:
  virtual ~CApiObjFont() = default;
  virtual HFONT GetHandle() = 0;
  virtual FONT_RECORD* GetFontRecord() = 0;
  virtual DWORD GetId() = 0;
  virtual void SetId(DWORD id) = 0;
  virtual void CalculateXForm(LONG resolution, FLOAT factor, bool bRotate, int kind) = 0;
  virtual CApiFontManager* GetFontManager() = 0;
};
