/*
 * Splits a PCL XL byte stream into operators, each with the attributes that come before it and the
 * data that may follow it, and prints them as text. Next goes from tag to tag: a value tag is
 * decoded by ReadValue with the layout Info gives, an id tag attaches that value to the operator
 * being built, and an operator byte completes it. The position and the first error are shared
 * state, and after an error Next keeps returning false. The name tables are part of the parsing
 * too, since an operator byte without a name is refused.
 */
#include "PclXlReader.h"

#include <cstdio>
#include <cstring>

namespace pcl {

// Next treats null as an unknown operator and stops, so an operator missing from this table ends
// the reading of a stream that uses it.
const char* XlOperatorName(uint8_t op) {
  switch (op) {
    case 0x41: return "BeginSession";
    case 0x42: return "EndSession";
    case 0x43: return "BeginPage";
    case 0x44: return "EndPage";
    case 0x46: return "VendorUnique";
    case 0x47: return "Comment";
    case 0x48: return "OpenDataSource";
    case 0x49: return "CloseDataSource";
    case 0x4A: return "EchoComment";
    case 0x4B: return "Query";
    case 0x4C: return "Diagnostic3";
    case 0x4F: return "BeginFontHeader";
    case 0x50: return "ReadFontHeader";
    case 0x51: return "EndFontHeader";
    case 0x52: return "BeginChar";
    case 0x53: return "ReadChar";
    case 0x54: return "EndChar";
    case 0x55: return "RemoveFont";
    case 0x56: return "SetCharAttributes";
    case 0x57: return "SetDefaultGS";
    case 0x58: return "SetColorTreatment";
    case 0x5B: return "BeginStream";
    case 0x5C: return "ReadStream";
    case 0x5D: return "EndStream";
    case 0x5E: return "ExecStream";
    case 0x5F: return "RemoveStream";
    case 0x60: return "PopGS";
    case 0x61: return "PushGS";
    case 0x62: return "SetClipReplace";
    case 0x63: return "SetBrushSource";
    case 0x64: return "SetCharAngle";
    case 0x65: return "SetCharScale";
    case 0x66: return "SetCharShear";
    case 0x67: return "SetClipIntersect";
    case 0x68: return "SetClipRectangle";
    case 0x69: return "SetClipToPage";
    case 0x6A: return "SetColorSpace";
    case 0x6B: return "SetCursor";
    case 0x6C: return "SetCursorRel";
    case 0x6D: return "SetHalftoneMethod";
    case 0x6E: return "SetFillMode";
    case 0x6F: return "SetFont";
    case 0x70: return "SetLineDash";
    case 0x71: return "SetLineCap";
    case 0x72: return "SetLineJoin";
    case 0x73: return "SetMiterLimit";
    case 0x74: return "SetPageDefaultCTM";
    case 0x75: return "SetPageOrigin";
    case 0x76: return "SetPageRotation";
    case 0x77: return "SetPageScale";
    case 0x78: return "SetPaintTxMode";
    case 0x79: return "SetPenSource";
    case 0x7A: return "SetPenWidth";
    case 0x7B: return "SetROP";
    case 0x7C: return "SetSourceTxMode";
    case 0x7D: return "SetCharBoldValue";
    case 0x7E: return "SetNeutralAxis";
    case 0x7F: return "SetClipMode";
    case 0x80: return "SetPathToClip";
    case 0x81: return "SetCharSubMode";
    case 0x84: return "CloseSubPath";
    case 0x85: return "NewPath";
    case 0x86: return "PaintPath";
    case 0x91: return "ArcPath";
    case 0x92: return "SetColorTrapping";
    case 0x93: return "BezierPath";
    case 0x94: return "SetAdaptiveHalftoning";
    case 0x95: return "BezierRelPath";
    case 0x96: return "Chord";
    case 0x97: return "ChordPath";
    case 0x98: return "Ellipse";
    case 0x99: return "EllipsePath";
    case 0x9B: return "LinePath";
    case 0x9D: return "LineRelPath";
    case 0x9E: return "Pie";
    case 0x9F: return "PiePath";
    case 0xA0: return "Rectangle";
    case 0xA1: return "RectanglePath";
    case 0xA2: return "RoundRectangle";
    case 0xA3: return "RoundRectanglePath";
    case 0xA8: return "Text";
    case 0xA9: return "TextPath";
    case 0xB0: return "BeginImage";
    case 0xB1: return "ReadImage";
    case 0xB2: return "EndImage";
    case 0xB3: return "BeginRastPattern";
    case 0xB4: return "ReadRastPattern";
    case 0xB5: return "EndRastPattern";
    case 0xB6: return "BeginScan";
    case 0xB8: return "EndScan";
    case 0xB9: return "ScanLineRel";
    case 0xBF: return "PassThrough";
    default: return nullptr;
  }
}

// Ids are numbered apart from operators: 0x41 is ArcDirection here and BeginSession there. Next
// does not consult this table, so an attribute without a name is still kept, and DumpXlOperator
// prints its number instead.
const char* XlAttributeName(uint8_t id) {
  switch (id) {
    case 0x02: return "PaletteDepth";
    case 0x03: return "ColorSpace";
    case 0x04: return "NullBrush";
    case 0x05: return "NullPen";
    case 0x06: return "PaletteData";
    case 0x08: return "PatternSelectID";
    case 0x09: return "GrayLevel";
    case 0x0B: return "RGBColor";
    case 0x0C: return "PatternOrigin";
    case 0x0D: return "NewDestinationSize";
    case 0x0E: return "PrimaryArray";
    case 0x0F: return "PrimaryDepth";
    case 0x21: return "DeviceMatrix";
    case 0x22: return "DitherMatrixDataType";
    case 0x23: return "DitherOrigin";
    case 0x24: return "MediaDestination";
    case 0x25: return "MediaSize";
    case 0x26: return "MediaSource";
    case 0x27: return "MediaType";
    case 0x28: return "Orientation";
    case 0x29: return "PageAngle";
    case 0x2A: return "PageOrigin";
    case 0x2B: return "PageScale";
    case 0x2C: return "ROP3";
    case 0x2D: return "TxMode";
    case 0x2F: return "CustomMediaSize";
    case 0x30: return "CustomMediaSizeUnits";
    case 0x31: return "PageCopies";
    case 0x32: return "DitherMatrixSize";
    case 0x33: return "DitherMatrixDepth";
    case 0x34: return "SimplexPageMode";
    case 0x35: return "DuplexPageMode";
    case 0x36: return "DuplexPageSide";
    case 0x41: return "ArcDirection";
    case 0x42: return "BoundingBox";
    case 0x43: return "DashOffset";
    case 0x44: return "EllipseDimension";
    case 0x45: return "EndPoint";
    case 0x46: return "FillMode";
    case 0x47: return "LineCapStyle";
    case 0x48: return "LineJoinStyle";
    case 0x49: return "MiterLength";
    case 0x4A: return "LineDashStyle";
    case 0x4B: return "PenWidth";
    case 0x4C: return "Point";
    case 0x4D: return "NumberOfPoints";
    case 0x4E: return "SolidLine";
    case 0x4F: return "StartPoint";
    case 0x50: return "PointType";
    case 0x51: return "ControlPoint1";
    case 0x52: return "ControlPoint2";
    case 0x53: return "ClipRegion";
    case 0x54: return "ClipMode";
    case 0x62: return "ColorDepth";
    case 0x63: return "BlockHeight";
    case 0x64: return "ColorMapping";
    case 0x65: return "CompressMode";
    case 0x66: return "DestinationBox";
    case 0x67: return "DestinationSize";
    case 0x68: return "PatternPersistence";
    case 0x69: return "PatternDefineID";
    case 0x6B: return "SourceHeight";
    case 0x6C: return "SourceWidth";
    case 0x6D: return "StartLine";
    case 0x6E: return "PadBytesMultiple";
    case 0x6F: return "BlockByteLength";
    case 0x73: return "NumberOfScanLines";
    case 0x78: return "ColorTreatment";
    case 0x81: return "CommentData";
    case 0x82: return "DataOrg";
    case 0x86: return "Measure";
    case 0x88: return "SourceType";
    case 0x89: return "UnitsPerMeasure";
    case 0x8A: return "QueryKey";
    case 0x8B: return "StreamName";
    case 0x8C: return "StreamDataLength";
    case 0x8F: return "ErrorReport";
    case 0xA1: return "CharAngle";
    case 0xA2: return "CharCode";
    case 0xA3: return "CharDataSize";
    case 0xA4: return "CharScale";
    case 0xA5: return "CharShear";
    case 0xA6: return "CharSize";
    case 0xA7: return "FontHeaderLength";
    case 0xA8: return "FontName";
    case 0xA9: return "FontFormat";
    case 0xAA: return "SymbolSet";
    case 0xAB: return "TextData";
    case 0xAC: return "CharSubModeArray";
    case 0xAF: return "XSpacingData";
    case 0xB0: return "YSpacingData";
    case 0xB1: return "CharBoldValue";
    default: return nullptr;
  }
}

namespace {

// Element size in bytes and element count of a single (non-array) value of the tag; 0 when the
// tag is not a data type. Low nibble: 0 ubyte, 1 uint16, 2 uint32, 3 sint16, 4 sint32, 5 real32;
// high nibble: C scalar, D xy, E box (and C8-CD arrays).
struct TypeInfo {
  int size = 0;
  // For an array this is only a placeholder of 1; ReadValue replaces it with the count read from
  // the stream.
  int count = 0;
  bool array = false;
  bool isSigned = false;
  bool real = false;
};

// Takes the tag apart by bits: 0xD3 has kind 3, a signed two-byte integer, in the row for pairs,
// so its value takes 2 * 2 = 4 bytes.
TypeInfo Info(uint8_t tag) {
  TypeInfo t;
  const int kind = tag & 0x07;
  // Bit 3 marks an array, which only the scalar row has: 0xC9 goes on, while 0xD9 leaves with size
  // 0.
  if ((tag & 0x08) && (tag & 0xF0) != 0xC0) return t;
  // Kinds 6 and 7 are no types, and letting them through would read past the end of sizes.
  if (kind > 5) return t;
  static const int sizes[6] = {1, 2, 4, 2, 4, 4};
  t.size = sizes[kind];
  t.isSigned = kind == 3 || kind == 4;
  t.real = kind == 5;
  switch (tag & 0xF0) {
    case 0xC0:
      t.count = 1;
      t.array = (tag & 0x08) != 0;
      break;
    case 0xD0: t.count = 2; break;
    case 0xE0: t.count = 4; break;
    // The size was already set from the low bits, so it has to be cleared for the caller to see
    // the tag as unknown.
    default: t.size = 0; break;
  }
  return t;
}

}  // namespace

// Names the same tags that Info accepts. DumpXlOperator appends the result without a null test, so
// a type added to Info needs a name here as well.
const char* XlDataTypeName(uint8_t tag) {
  switch (tag) {
    case 0xC0: return "ubyte";
    case 0xC1: return "uint16";
    case 0xC2: return "uint32";
    case 0xC3: return "sint16";
    case 0xC4: return "sint32";
    case 0xC5: return "real32";
    case 0xC8: return "ubyte_array";
    case 0xC9: return "uint16_array";
    case 0xCA: return "uint32_array";
    case 0xCB: return "sint16_array";
    case 0xCC: return "sint32_array";
    case 0xCD: return "real32_array";
    case 0xD0: return "ubyte_xy";
    case 0xD1: return "uint16_xy";
    case 0xD2: return "uint32_xy";
    case 0xD3: return "sint16_xy";
    case 0xD4: return "sint32_xy";
    case 0xD5: return "real32_xy";
    case 0xE0: return "ubyte_box";
    case 0xE1: return "uint16_box";
    case 0xE2: return "uint32_box";
    case 0xE3: return "sint16_box";
    case 0xE4: return "sint32_box";
    case 0xE5: return "real32_box";
    default: return nullptr;
  }
}

// When an id is repeated the first one in stream order wins. The pointer leads into this
// operator's own list, so it ends with the operator or when the list changes.
const XlAttribute* XlOperator::Find(uint8_t id) const {
  for (const XlAttribute& a : attributes) {
    if (a.id == id) return &a;
  }
  return nullptr;
}

// The fallback also covers an attribute that is there but holds reals or an empty array. Of a pair
// or box only the first element is returned.
int64_t XlOperator::Int(uint8_t id, int64_t fallback) const {
  const XlAttribute* a = Find(id);
  return a != nullptr && !a->value.real && !a->value.ints.empty() ? a->value.ints[0] : fallback;
}

// The bytes are not copied and must outlive the reader. The header line is optional: a stream that
// starts with another byte is read as operators from its beginning.
XlReader::XlReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {
  // The header line names the binding; only the little-endian one ("(" is big-endian) is read.
  if (size > 0 && (data[0] == ')' || data[0] == '(')) {
    while (m_pos < size && data[m_pos] != '\n') ++m_pos;
    m_header.assign(reinterpret_cast<const char*>(data), m_pos);
    // Steps over the newline, which is not kept in m_header; when the header runs to the end of
    // the input there is none to skip.
    if (m_pos < size) ++m_pos;
    // An error set here makes the first call of Next return false, while the header line is still
    // kept for the dump.
    if (data[0] == '(') m_error = "big-endian binding not read";
  }
}

bool XlReader::Fail(const std::string& what) {
  // Just large enough: 11 characters of text, up to 20 digits of a 64-bit offset and the closing
  // zero.
  char at[32];
  std::snprintf(at, sizeof at, " at offset %zu", m_pos);
  m_error = what + at;
  m_pos = m_size;
  return false;
}

// Gives out a pointer into the input, not a copy, and moves on only when n bytes are left; on
// failure p is not set. Comparing n with the rest avoids the wrap that m_pos + n could have with a
// huge n.
bool XlReader::Read(size_t n, const uint8_t** p) {
  if (m_size - m_pos < n) return Fail("stream ends inside a value");
  *p = m_data + m_pos;
  m_pos += n;
  return true;
}

namespace {

uint64_t Le(const uint8_t* p, int n) {
  uint64_t v = 0;
  // Goes from the last byte to the first, so the first ends up lowest: 2C 01 gives 0x012C, which
  // is 300.
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

}  // namespace

// Reads the tag without a bounds test, so a byte must be left at m_pos; Next calls it only when it
// has seen a tag there.
bool XlReader::ReadValue(XlValue& v) {
  const uint8_t tag = m_data[m_pos++];
  const TypeInfo t = Info(tag);
  if (t.size == 0) return Fail("unknown data type");
  v = XlValue{};
  v.type = tag;
  v.array = t.array;
  v.real = t.real;
  size_t count = static_cast<size_t>(t.count);
  if (t.array) {
    // The element count is itself a ubyte or uint16 value.
    const uint8_t* p;
    if (!Read(1, &p)) return false;
    // In C8 C0 03 41 42 43 the C8 announces a ubyte array, C0 03 says it has three elements, and
    // the last three bytes are those elements.
    if (*p == 0xC0) {
      if (!Read(1, &p)) return false;
      count = *p;
    } else if (*p == 0xC1) {
      if (!Read(2, &p)) return false;
      count = Le(p, 2);
    } else {
      return Fail("array length is not ubyte or uint16");
    }
  }
  const uint8_t* p;
  // Claims every element at once, so the loop needs no bounds test. The product cannot overflow,
  // as the count is at most 65535 and the size at most 4. An empty array passes and leaves no
  // elements.
  if (!Read(count * static_cast<size_t>(t.size), &p)) return false;
  for (size_t i = 0; i < count; ++i, p += t.size) {
    const uint64_t raw = Le(p, t.size);
    if (t.real) {
      float f;
      const uint32_t bits = static_cast<uint32_t>(raw);
      // Copies the bit pattern instead of converting the number: bytes 00 00 80 3F make
      // 0x3F800000, which is 1.0 as a float.
      std::memcpy(&f, &bits, 4);
      v.reals.push_back(f);
    } else if (t.isSigned) {
      // The cast to the value's own width brings back the sign: FE FF is read as 0xFFFE and
      // becomes -2, where widening it directly would give 65534.
      v.ints.push_back(t.size == 2 ? static_cast<int16_t>(raw) : static_cast<int32_t>(raw));
    } else {
      v.ints.push_back(static_cast<int64_t>(raw));
    }
  }
  return true;
}

// For the bytes C0 01 F8 28 43, the value 1 is read first, id 0x28 makes it the Orientation
// attribute, and 0x43 completes a BeginPage operator with that one attribute.
bool XlReader::Next(XlOperator& out) {
  if (!m_error.empty()) return false;
  out = XlOperator{};
  // A value comes before its attribute id, so it waits here until the id arrives.
  XlValue pending;
  bool havePending = false;
  while (m_pos < m_size) {
    const uint8_t b = m_data[m_pos];
    // Skipped only between tags. Values and embedded data are taken by their length, so the same
    // bytes inside them are kept.
    if (b == 0x00 || (b >= 0x09 && b <= 0x0D) || b == 0x20) {  // white space
      ++m_pos;
      continue;
    }
    // The universal exit ends the language: what follows is the job's trailer.
    static constexpr char kUel[] = "\x1B%-12345X";
    // The literal's closing zero is not compared, hence the minus one, which leaves nine bytes.
    // The trailer size counts from this ESC, so it includes the exit itself. With a value still
    // waiting, the ESC is reported as an unexpected byte instead.
    if (b == 0x1B && !havePending && m_size - m_pos >= sizeof kUel - 1 &&
        std::memcmp(m_data + m_pos, kUel, sizeof kUel - 1) == 0) {
      m_trailer = m_size - m_pos;
      m_pos = m_size;
      return false;
    }
    if (b >= 0xC0 && b <= 0xEF) {
      // A second value would overwrite the first, whose id has not been seen.
      if (havePending) return Fail("value without attribute id");
      if (!ReadValue(pending)) return false;
      havePending = true;
      continue;
    }
    if (b == 0xF8 || b == 0xF9) {
      if (!havePending) return Fail("attribute id without value");
      ++m_pos;
      const uint8_t* p;
      if (!Read(b == 0xF8 ? 1 : 2, &p)) return false;
      // pending is spent by the move; ReadValue assigns it afresh before it is used again.
      out.attributes.push_back({static_cast<uint8_t>(Le(p, b == 0xF8 ? 1 : 2)), std::move(pending)});
      havePending = false;
      continue;
    }
    if (b >= 0x41 && b <= 0xBF) {
      if (havePending) return Fail("value without attribute id");
      if (XlOperatorName(b) == nullptr) return Fail("unknown operator");
      // The offset is that of the operator byte, not of its first attribute.
      out.offset = m_pos++;
      out.op = b;
      // Embedded data belongs to the operator before it.
      if (m_pos < m_size && (m_data[m_pos] == 0xFA || m_data[m_pos] == 0xFB)) {
        // FA is followed by a four-byte length and FB by a one-byte one: FB 02 AA BB carries two
        // bytes. The tag must come straight after the operator, with no white space between.
        const int n = m_data[m_pos++] == 0xFA ? 4 : 1;
        const uint8_t* p;
        if (!Read(n, &p)) return false;
        const uint64_t length = Le(p, n);
        // Read compares the length with what is left, so a huge one fails before the copy below
        // allocates memory.
        if (!Read(length, &p)) return false;
        // Set apart from data itself, because a length of 0 is allowed and leaves data empty.
        out.hasData = true;
        out.data.assign(p, p + length);
      }
      return true;
    }
    return Fail("unexpected byte");
  }
  // Input that ends between operators is a normal end and sets no error; a value or attributes
  // left over mean the last operator was cut off.
  if (havePending || !out.attributes.empty()) return Fail("stream ends before the operator");
  return false;
}

std::vector<XlOperator> ReadAllXl(const std::vector<uint8_t>& bytes, std::string* error) {
  std::vector<XlOperator> ops;
  XlReader r(bytes.data(), bytes.size());
  XlOperator op;
  while (r.Next(op)) ops.push_back(std::move(op));
  if (error != nullptr) *error = r.Error();
  return ops;
}

namespace {

std::string Hex(const std::vector<uint8_t>& d, size_t max) {
  std::string s;
  char b[4];
  for (size_t i = 0; i < d.size() && i < max; ++i) {
    std::snprintf(b, sizeof b, "%02X", d[i]);
    s += b;
  }
  if (d.size() > max) s += "...";
  return s;
}

// ReadValue fills either reals or ints, and real tells which; i must be below the number of
// elements there.
std::string Number(const XlValue& v, size_t i) {
  char b[32];
  if (v.real) {
    std::snprintf(b, sizeof b, "%g", static_cast<double>(v.reals[i]));
  } else {
    std::snprintf(b, sizeof b, "%lld", static_cast<long long>(v.ints[i]));
  }
  return b;
}

}  // namespace

std::string DumpXlOperator(const XlOperator& op) {
  const char* name = XlOperatorName(op.op);
  std::string s = name != nullptr ? name : "?";
  for (const XlAttribute& a : op.attributes) {
    const char* an = XlAttributeName(a.id);
    char id[16];
    // Prepared for an attribute id without a name: 0xFE prints as AttrFE.
    std::snprintf(id, sizeof id, "Attr%02X", a.id);
    s += ' ';
    s += an != nullptr ? an : id;
    s += ':';
    s += XlDataTypeName(a.value.type);
    s += '=';
    const XlValue& v = a.value;
    if (v.array && v.type == 0xC8) {
      // Names and comments read best as text when they are printable.
      bool text = v.ints.size() > 0;
      // A quote inside would blur where the text ends, so such an array is printed as numbers.
      for (int64_t c : v.ints) text = text && c >= 0x20 && c < 0x7F && c != '"';
      if (text) {
        s += '"';
        for (int64_t c : v.ints) s += static_cast<char>(c);
        s += '"';
        continue;
      }
    }
    // An array of one keeps its parentheses so that it can be told from a scalar: (5) against 5.
    if (v.Count() != 1 || v.array) s += '(';
    for (size_t i = 0; i < v.Count(); ++i) {
      if (i) s += ',';
      s += Number(v, i);
    }
    if (v.Count() != 1 || v.array) s += ')';
  }
  // The count is the full length, while the hex shows at most the first 32 bytes.
  if (op.hasData) s += " [" + std::to_string(op.data.size()) + ": " + Hex(op.data, 32) + "]";
  return s;
}

std::string DumpXl(const std::vector<uint8_t>& bytes) {
  std::string out;
  XlReader r(bytes.data(), bytes.size());
  if (!r.Header().empty()) out += "header " + r.Header() + "\n";
  XlOperator op;
  while (r.Next(op)) out += DumpXlOperator(op) + "\n";
  if (!r.Error().empty()) out += "error: " + r.Error() + "\n";
  // Asked for after the loop, since the trailer is only measured when Next meets the universal
  // exit. The header could be printed first because the constructor reads it.
  if (r.TrailerSize() != 0) out += "trailer " + std::to_string(r.TrailerSize()) + " bytes\n";
  return out;
}

}  // namespace pcl
