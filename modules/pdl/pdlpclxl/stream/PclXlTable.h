// The PCL XL vocabulary this encoder writes: data-type tags, attribute ids with the data types
// they are written with, and operator bytes (values as in the PCL XL class 2.0/3.0 reference).
// One table each; the enums, their names and the type check of the attribute writers are
// generated from them, and the switches over them have no default so that -Wswitch finds a
// row missing from a switch.
#pragma once

#include "platform/types.h"

// V(name, tag byte)
#define PCLXL_DATA_TYPES(V) \
  V(UByte, 0xC0)            \
  V(UInt16, 0xC1)           \
  V(SInt16, 0xC3)           \
  V(Real32, 0xC5)           \
  V(UByteArray, 0xC8)       \
  V(UInt16Array, 0xC9)      \
  V(SInt16Array, 0xCB)      \
  V(UInt16XY, 0xD1)         \
  V(SInt16XY, 0xD3)         \
  V(Real32XY, 0xD5)         \
  V(SInt16Box, 0xE3)

// V(name, id, data type, second data type or the same again)
#define PCLXL_ATTRIBUTES(V)                              \
  V(PaletteDepth, 0x02, UByte, UByte)                    \
  V(ColorSpace, 0x03, UByte, UByte)                      \
  V(NullBrush, 0x04, UByte, UByte)                       \
  V(NullPen, 0x05, UByte, UByte)                         \
  V(PaletteData, 0x06, UByteArray, UByteArray)           \
  V(PatternSelectID, 0x08, SInt16, SInt16)               \
  V(GrayLevel, 0x09, UByte, UByte)                       \
  V(RGBColor, 0x0B, UByteArray, UByteArray)              \
  V(PatternOrigin, 0x0C, SInt16XY, SInt16XY)             \
  V(NewDestinationSize, 0x0D, UInt16XY, UInt16XY)        \
  V(MediaSize, 0x25, UByte, UByteArray)                  \
  V(MediaSource, 0x26, UByte, UByte)                     \
  V(MediaType, 0x27, UByteArray, UByteArray)             \
  V(Orientation, 0x28, UByte, UByte)                     \
  V(PageOrigin, 0x2A, SInt16XY, SInt16XY)                \
  V(ROP3, 0x2C, UByte, UByte)                            \
  V(TxMode, 0x2D, UByte, UByte)                          \
  V(CustomMediaSize, 0x2F, UInt16XY, UInt16XY)           \
  V(CustomMediaSizeUnits, 0x30, UByte, UByte)            \
  V(PageCopies, 0x31, UInt16, UInt16)                    \
  V(SimplexPageMode, 0x34, UByte, UByte)                 \
  V(DuplexPageMode, 0x35, UByte, UByte)                  \
  V(DuplexPageSide, 0x36, UByte, UByte)                  \
  V(BoundingBox, 0x42, SInt16Box, SInt16Box)             \
  V(DashOffset, 0x43, UInt16, UInt16)                    \
  V(EndPoint, 0x45, SInt16XY, SInt16XY)                  \
  V(FillMode, 0x46, UByte, UByte)                        \
  V(LineCapStyle, 0x47, UByte, UByte)                    \
  V(LineJoinStyle, 0x48, UByte, UByte)                   \
  V(MiterLength, 0x49, UInt16, UInt16)                   \
  V(LineDashStyle, 0x4A, UByteArray, UInt16Array)        \
  V(PenWidth, 0x4B, UInt16, UInt16)                      \
  V(Point, 0x4C, SInt16XY, SInt16XY)                     \
  V(NumberOfPoints, 0x4D, UInt16, UInt16)                \
  V(SolidLine, 0x4E, UByte, UByte)                       \
  V(StartPoint, 0x4F, SInt16XY, SInt16XY)                \
  V(PointType, 0x50, UByte, UByte)                       \
  V(ControlPoint1, 0x51, SInt16XY, SInt16XY)             \
  V(ControlPoint2, 0x52, SInt16XY, SInt16XY)             \
  V(ClipRegion, 0x53, UByte, UByte)                      \
  V(ClipMode, 0x54, UByte, UByte)                        \
  V(ColorDepth, 0x62, UByte, UByte)                      \
  V(BlockHeight, 0x63, UInt16, UInt16)                   \
  V(ColorMapping, 0x64, UByte, UByte)                    \
  V(CompressMode, 0x65, UByte, UByte)                    \
  V(DestinationSize, 0x67, UInt16XY, UInt16XY)           \
  V(PatternPersistence, 0x68, UByte, UByte)              \
  V(PatternDefineID, 0x69, SInt16, SInt16)               \
  V(SourceHeight, 0x6B, UInt16, UInt16)                  \
  V(SourceWidth, 0x6C, UInt16, UInt16)                   \
  V(StartLine, 0x6D, UInt16, UInt16)                     \
  V(CommentData, 0x81, UByteArray, UByteArray)           \
  V(DataOrg, 0x82, UByte, UByte)                         \
  V(Measure, 0x86, UByte, UByte)                         \
  V(SourceType, 0x88, UByte, UByte)                      \
  V(UnitsPerMeasure, 0x89, UInt16XY, UInt16XY)           \
  V(ErrorReport, 0x8F, UByte, UByte)                     \
  V(CharAngle, 0xA1, Real32, Real32)                     \
  V(CharCode, 0xA2, UInt16, UInt16)                      \
  V(CharDataSize, 0xA3, UInt16, UInt16)                  \
  V(CharScale, 0xA4, Real32XY, Real32XY)                 \
  V(CharShear, 0xA5, Real32XY, Real32XY)                 \
  V(CharSize, 0xA6, Real32, Real32)                      \
  V(FontHeaderLength, 0xA7, UInt16, UInt16)              \
  V(FontName, 0xA8, UByteArray, UByteArray)              \
  V(FontFormat, 0xA9, UByte, UByte)                      \
  V(SymbolSet, 0xAA, UInt16, UInt16)                     \
  V(TextData, 0xAB, UByteArray, UInt16Array)             \
  V(XSpacingData, 0xAF, UByteArray, SInt16Array)         \
  V(YSpacingData, 0xB0, UByteArray, SInt16Array)         \
  V(CharBoldValue, 0xB1, Real32, Real32)

// V(name, byte)
#define PCLXL_OPERATORS(V)   \
  V(BeginSession, 0x41)      \
  V(EndSession, 0x42)        \
  V(BeginPage, 0x43)         \
  V(EndPage, 0x44)           \
  V(Comment, 0x47)           \
  V(OpenDataSource, 0x48)    \
  V(CloseDataSource, 0x49)   \
  V(BeginFontHeader, 0x4F)   \
  V(ReadFontHeader, 0x50)    \
  V(EndFontHeader, 0x51)     \
  V(BeginChar, 0x52)         \
  V(ReadChar, 0x53)          \
  V(EndChar, 0x54)           \
  V(RemoveFont, 0x55)        \
  V(SetClipReplace, 0x62)    \
  V(SetBrushSource, 0x63)    \
  V(SetCharAngle, 0x64)      \
  V(SetCharScale, 0x65)      \
  V(SetCharShear, 0x66)      \
  V(SetClipIntersect, 0x67)  \
  V(SetClipRectangle, 0x68)  \
  V(SetClipToPage, 0x69)     \
  V(SetColorSpace, 0x6A)     \
  V(SetCursor, 0x6B)         \
  V(SetFillMode, 0x6E)       \
  V(SetFont, 0x6F)           \
  V(SetLineDash, 0x70)       \
  V(SetLineCap, 0x71)        \
  V(SetLineJoin, 0x72)       \
  V(SetMiterLimit, 0x73)     \
  V(SetPageDefaultCTM, 0x74) \
  V(SetPageOrigin, 0x75)     \
  V(SetPaintTxMode, 0x78)    \
  V(SetPenSource, 0x79)      \
  V(SetPenWidth, 0x7A)       \
  V(SetROP, 0x7B)            \
  V(SetSourceTxMode, 0x7C)   \
  V(SetCharBoldValue, 0x7D)  \
  V(SetClipMode, 0x7F)       \
  V(CloseSubPath, 0x84)      \
  V(NewPath, 0x85)           \
  V(PaintPath, 0x86)         \
  V(ArcPath, 0x91)           \
  V(BezierPath, 0x93)        \
  V(ChordPath, 0x97)         \
  V(EllipsePath, 0x99)       \
  V(LinePath, 0x9B)          \
  V(LineRelPath, 0x9D)       \
  V(PiePath, 0x9F)           \
  V(Rectangle, 0xA0)         \
  V(RectanglePath, 0xA1)     \
  V(Text, 0xA8)              \
  V(BeginImage, 0xB0)        \
  V(ReadImage, 0xB1)         \
  V(EndImage, 0xB2)          \
  V(BeginRastPattern, 0xB3)  \
  V(ReadRastPattern, 0xB4)   \
  V(EndRastPattern, 0xB5)    \
  V(PassThrough, 0xBF)

// Each row becomes one enumerator whose value is the tag itself, so V(UInt16, 0xC1) turns into
// UInt16 = 0xC1 and a cast to BYTE gives the byte for the stream. Two rows with the same tag would
// still compile here, but XlTypeName would then hold a duplicate case label and fail to build.
enum class XlType : BYTE {
// V is defined just before a table is expanded and undefined right after, because the next
// expansion gives it another body; left in place, the later definition would clash with this one.
#define V(name, tag) name = tag,
  PCLXL_DATA_TYPES(V)
#undef V
};

// Only the name and id columns count here: V(MediaSize, 0x25, UByte, UByteArray) becomes MediaSize
// = 0x25. The two type columns are read by XlAttrTakes alone, so changing them leaves the ids as
// they are but alters which value types pass that check.
enum class XlAttr : BYTE {
// All four parameters must be listed although two go unused, since every row of the table passes
// four arguments.
#define V(name, id, type, type2) name = id,
  PCLXL_ATTRIBUTES(V)
#undef V
};

// Operator bytes and attribute ids share numbers: 0x53 is ReadChar here and ClipRegion in XlAttr.
// Scoped enums keep the two from being mixed up without an explicit cast.
enum class XlOp : BYTE {
#define V(name, byte) name = byte,
  PCLXL_OPERATORS(V)
#undef V
};

// Announces that the next byte is an attribute id. The value comes first, then this byte and the
// id, and the operator closes the list: fill mode 1 is C0 01 F8 46, followed by 6E for
// SetFillMode.
inline constexpr BYTE XL_ATTR_ID_BYTE = 0xF8;
// Opens embedded data whose length follows as four bytes, low byte first in the little-endian
// binding: 300 bytes of data start with FA 2C 01 00 00.
inline constexpr BYTE XL_EMBEDDED_UINT32 = 0xFA;
// The short form of the same header, with a one-byte length, so it can describe at most 255 bytes;
// longer data needs XL_EMBEDDED_UINT32.
inline constexpr BYTE XL_EMBEDDED_UBYTE = 0xFB;

// The result is a string literal, so it is never null and the caller must not free it. Tag 0xC0
// gives "UByte", while 0xC2, which has no row, gives "?".
const char* XlTypeName(XlType t);
// The text is the row's first column as spelled in the table, so renaming a row changes both the
// enumerator and this string.
const char* XlAttrName(XlAttr a);
// A raw byte must be known to be an operator before it is cast and passed here: 0x53 gives
// "ReadChar", but the same number as an attribute id is "ClipRegion".
const char* XlOpName(XlOp op);
// Whether the attribute is written with values of that data type.
bool XlAttrTakes(XlAttr a, XlType t);

// Each row adds +1 to the leading 0, so the sum follows the table when rows are added or removed.
// It is a number of rows, not a bound on operator bytes: the bytes have gaps and start at 0x41
// (65), already above the 59 rows, so an array of this size cannot be indexed by the operator
// byte.
inline constexpr int XL_OPERATOR_COUNT = 0
#define V(name, byte) +1
    PCLXL_OPERATORS(V)
#undef V
    ;
