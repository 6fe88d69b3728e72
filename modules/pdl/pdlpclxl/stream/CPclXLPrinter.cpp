/*
 * Turns page, drawing, image, font and text calls into a PCL XL binary stream. A call puts its
 * attributes (type tag, value, attribute id) into m_buffer, then an operator, and the finished
 * command is flushed to the sink; bulk data goes around the buffer through Write, which flushes
 * first so the byte order holds. Cached setters compare with members that mirror what the printer
 * was last told and write on a change, so a page must start by resetting those mirrors. Fonts and
 * raster patterns live in inherited caches, whose entries the hash, compare, download and delete
 * methods at the end work on.
 */
#include "CPclXLPrinter.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "CApiDeviceFonts.h"
#include "CApiFontManager.h"
#include "CApiPrinterData.h"
#include "printer_setup.h"

namespace {

// Reals are compared exactly, so a caller that wants one forgotten must pass this very constant:
// SetCharAngle and SetCharBoldValue store it, write nothing, and so let the next real value go out
// as a change.
constexpr FLOAT kForgetReal = -3.4e38f;  // bits 0xFF7FC99E
// Planted in the remembered shear when an angle is written, and in the remembered angle when a
// shear is written, so that the next request of the other kind differs from its mirror and is sent
// again.
constexpr FLOAT kShearAngleForgotten = 2147483648.0f;
// Packed with the first letter in the low byte, the order Windows' GetFontData uses for a font
// table tag.
constexpr DWORD kTagName = 'n' | ('a' << 8) | ('m' << 16) | (static_cast<DWORD>('e') << 24);
// Largest header piece for one ReadFontHeader operator. It must not exceed 65535, because the
// length of a piece also travels as a UInt16 attribute.
constexpr DWORD kHeaderPieceMax = 65532;

// A raster pattern's description in the writer bytes of its cache header (the key is the
// pattern id).
enum : DWORD {
  // Byte offsets. Widths and heights take two bytes, low byte first, and the other fields one, so
  // a new field must start behind the full width of the one before it. BeginRasterPattern fills
  // them in; HashPattern, ComparePattern and DownloadPattern read them back.
  kPatWidth = 0, kPatHeight = 2, kPatDepth = 4, kPatMapping = 5, kPatDestWidth = 6, kPatDestHeight = 8,
  kPatPersistence = 10
};
// Persistence is a single byte at the highest offset, so this one check covers the whole layout.
static_assert(kPatPersistence < sizeof(PATTERN_HEADER::writer));

// One data block of a cached pattern: its row header and the bytes behind it.
struct PatternBlock {
  PATTERN_ROW_HEADER row;
  // Points into the cache entry's own block and is good only while that block stays in place.
  const BYTE* data;
};
PatternBlock BlockAt(const PATTERN_CACHE_ENTRY* p, LONG i) {
  PatternBlock b{};
  const BYTE* raw = p->blocks.GetAt(i);
  // Copied out instead of cast, since a raw byte block promises no alignment for the header
  // structure.
  std::memcpy(&b.row, raw, sizeof b.row);
  b.data = raw + sizeof b.row;
  return b;
}

WORD Get16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
// Stores the low byte first whatever the host's byte order: 0x1234 becomes 34 12. Get16 is the
// inverse.
void Set16(BYTE* p, WORD v) {
  p[0] = static_cast<BYTE>(v);
  p[1] = static_cast<BYTE>(v >> 8);
}

// Low 32 bits of a value truncated toward zero; out-of-range values give 0.
DWORD TruncLow32(double v) {
  // Written as a negated less-than so that NaN, which fails the comparison, ends here too.
  // Converting NaN or an oversized double to an integer would be undefined.
  if (!(std::fabs(v) < 9.2e18)) return 0;
  // The signed 64-bit step lets negative values wrap in a defined way: -1.5 truncates to -1 and
  // gives 0xFFFFFFFF.
  return static_cast<DWORD>(static_cast<unsigned long long>(static_cast<long long>(v)));
}

// Counts WCHAR units without the terminator. A null name counts as empty, so HashFont can take a
// record that has no names.
size_t Length(const WCHAR* s) {
  size_t n = 0;
  if (s != nullptr) {
    while (s[n] != 0) ++n;
  }
  return n;
}

// A null name equals an empty one, in step with Length.
bool SameText(const std::u16string& a, const WCHAR* b) { return a == (b != nullptr ? b : u""); }

}  // namespace

CPclXLPrinter::CPclXLPrinter(CByteSink* pSink) {
  if (pSink != nullptr) SetSink(pSink);
}

CPclXLPrinter::~CPclXLPrinter() = default;

// The budget is installedMemory * factor * 512, with the factor picked by memory size and option
// bit 2. Without a job, printer data or setup block the inherited figure is used. Example: memory
// 16 with the bit clear takes factor 150 and gives 16 * 150 * 512 = 1,228,800.
DWORD CPclXLPrinter::PrinterMemoryBudget() {
  CApiPrintJob* job = GetPrintJob();
  CApiPrinterData* pd = job != nullptr ? job->GetPrinterData() : nullptr;
  const PRINTER_SETUP_BLOCK* setup = pd != nullptr ? pd->GetPrinterSetup() : nullptr;
  if (setup == nullptr) return GetMemoryBudget();
  const DWORD m = setup->installedMemory;
  const bool bit2 = (setup->installedOptions & 0x4) != 0;
  DWORD f;
  // The bounds are inclusive and tested in ascending order, so memory 8 still takes 200 while 9
  // falls into the next step. Reordering the chain would change the factors.
  if (m <= 4) f = 180;
  else if (m <= 8) f = 200;
  else if (m <= 16) f = bit2 ? 100 : 150;
  else if (m <= 20) f = bit2 ? 100 : 160;
  else if (m <= 32) f = bit2 ? 100 : 170;
  else if (m <= 64) f = bit2 ? 100 : 180;
  else f = bit2 ? 200 : 190;
  // The budget is a signed 32-bit figure: an absurd memory setting must not wrap it round.
  const unsigned long long budget = static_cast<unsigned long long>(m) * f * 512;
  // The product is formed in 64 bits and cut afterwards. With factor 190 the cap takes effect from
  // memory 22076 on.
  return static_cast<DWORD>(std::min<unsigned long long>(budget, 0x7FFFFFFF));
}

// Loads the mirrors with the values a new page is taken to start from. A setter asked for one of
// them straight afterwards writes nothing, as with SetMiterLimit(10) or SetPenWidth(1), so a value
// changed here must agree with the state the printer is really in.
void CPclXLPrinter::ResetState() {
  Unknown();
  // 0 equals neither a real color space nor the palette states 5 and 6, so the first color space
  // command after a reset is written and the old palette bytes need no clearing.
  m_colorSpace = 0;
  m_brush = Paint{};
  m_pen = Paint{};
  m_fillMode = m_clipMode = m_lineCap = m_lineJoin = 0;
  m_miter = 10;
  m_dashCount = 0;
  m_penWidth = 1;
  m_paintTx = m_sourceTx = 0;
  m_rop = 252;
  m_charAngle = 0;
  m_charScaleX = m_charScaleY = 1;
  m_charShearX = m_charShearY = 0;
  m_charBold = 0;
  m_fontSize = kForgetReal;
  // Lies outside the 16-bit symbol sets SetFont accepts, so no request can match it and the first
  // SetFont after a reset is written.
  m_symbolSet = 0x80000000;
  m_clipState = ClipNone;
  SelectFont(nullptr);
  SetFontBeingSent(nullptr);
}

// The position goes back to 0 but the bytes in the buffer stay as they were. LinePath depends on
// that: it hands over steps parked further back in this same buffer after the flush.
void CPclXLPrinter::Flush() {
  if (m_pos != 0) Sink().Write(m_buffer, m_pos);
  m_pos = 0;
}

// ---- low-level appends ----

void CPclXLPrinter::Ensure(DWORD n) {
  // Makes room for n bytes in a row by sending what is waiting; n must not exceed the buffer size.
  // A long command may therefore reach the sink in more than one write, with its bytes still in
  // order.
  if (m_pos + n > sizeof m_buffer) Flush();
}

void CPclXLPrinter::Byte(BYTE b) {
  Ensure(1);
  m_buffer[m_pos++] = b;
}

void CPclXLPrinter::U16(WORD v) {
  Ensure(2);
  m_buffer[m_pos++] = static_cast<BYTE>(v);
  m_buffer[m_pos++] = static_cast<BYTE>(v >> 8);
}

void CPclXLPrinter::U32(DWORD v) {
  Ensure(4);
  // Low byte first on any host: 0x00010203 goes out as 03 02 01 00.
  for (int i = 0; i < 4; ++i) m_buffer[m_pos++] = static_cast<BYTE>(v >> (8 * i));
}

void CPclXLPrinter::F32(FLOAT v) {
  DWORD bits;
  // Takes the bit pattern of the float unchanged, so reals get the same byte order as integers
  // through U32.
  std::memcpy(&bits, &v, 4);
  U32(bits);
}

// The path for bulk data. Buffered bytes must leave first or the data would overtake its own
// operator and length; then the caller's bytes go to the sink in a call of their own, without a
// copy here. An empty block causes no such call.
void CPclXLPrinter::Write(const void* p, DWORD cb) {
  Flush();
  if (cb != 0) Sink().Write(p, cb);
}

// ---- value writers ----

void CPclXLPrinter::PutAttrId(XlAttr id) {
  // In this stream the id comes after its value, so the fixed-size writers end with this call and
  // the array writers leave it to their caller.
  Byte(XL_ATTR_ID_BYTE);
  Byte(static_cast<BYTE>(id));
}

// The pattern of the fixed-size attribute writers: type tag, value, id. The assert checks that the
// attribute accepts this type and is compiled out under NDEBUG, so a new pairing should be
// exercised in a debug build.
void CPclXLPrinter::PutUByteAttr(XlAttr id, BYTE value) {
  assert(XlAttrTakes(id, XlType::UByte));
  Byte(static_cast<BYTE>(XlType::UByte));
  Byte(value);
  PutAttrId(id);
}

void CPclXLPrinter::PutUInt16Attr(XlAttr id, WORD value) {
  assert(XlAttrTakes(id, XlType::UInt16));
  Byte(static_cast<BYTE>(XlType::UInt16));
  U16(value);
  PutAttrId(id);
}

// Negative values travel as their two's complement bits: -2 goes out as FE FF.
void CPclXLPrinter::PutSInt16Attr(XlAttr id, SHORT value) {
  assert(XlAttrTakes(id, XlType::SInt16));
  Byte(static_cast<BYTE>(XlType::SInt16));
  U16(static_cast<WORD>(value));
  PutAttrId(id);
}

void CPclXLPrinter::PutReal32Attr(XlAttr id, FLOAT value) {
  assert(XlAttrTakes(id, XlType::Real32));
  Byte(static_cast<BYTE>(XlType::Real32));
  F32(value);
  PutAttrId(id);
}

void CPclXLPrinter::PutUInt16XYAttr(XlAttr id, WORD x, WORD y) {
  assert(XlAttrTakes(id, XlType::UInt16XY));
  Byte(static_cast<BYTE>(XlType::UInt16XY));
  U16(x);
  U16(y);
  PutAttrId(id);
}

void CPclXLPrinter::PutSInt16XYAttr(XlAttr id, SHORT x, SHORT y) {
  assert(XlAttrTakes(id, XlType::SInt16XY));
  Byte(static_cast<BYTE>(XlType::SInt16XY));
  U16(static_cast<WORD>(x));
  U16(static_cast<WORD>(y));
  PutAttrId(id);
}

void CPclXLPrinter::PutReal32XYAttr(XlAttr id, FLOAT x, FLOAT y) {
  assert(XlAttrTakes(id, XlType::Real32XY));
  Byte(static_cast<BYTE>(XlType::Real32XY));
  F32(x);
  F32(y);
  PutAttrId(id);
}

void CPclXLPrinter::PutSInt16BoxAttr(XlAttr id, SHORT x1, SHORT y1, SHORT x2, SHORT y2) {
  assert(XlAttrTakes(id, XlType::SInt16Box));
  Byte(static_cast<BYTE>(XlType::SInt16Box));
  for (SHORT v : {x1, y1, x2, y2}) U16(static_cast<WORD>(v));
  PutAttrId(id);
}

// Array layout: array tag, tag of the count's type, count, then the elements. No attribute id is
// added, so the caller must follow with PutAttrId, as Comment and PutNameArray do.
void CPclXLPrinter::PutUByteArray(WORD count, const BYTE* pBytes) {
  Byte(static_cast<BYTE>(XlType::UByteArray));
  Byte(static_cast<BYTE>(XlType::UInt16));
  U16(count);
  Write(pBytes, count);
}

void CPclXLPrinter::PutUInt16Array(WORD count, const WORD* pValues) {
  PutWordArray(XlType::UInt16Array, count, pValues);
}

void CPclXLPrinter::PutSInt16Array(WORD count, const SHORT* pValues) {
  // Reading SHORTs through a WORD pointer is allowed because they are the signed and unsigned
  // forms of one type; the bits go out unchanged.
  PutWordArray(XlType::SInt16Array, count, reinterpret_cast<const WORD*>(pValues));
}

void CPclXLPrinter::PutWordArray(XlType type, WORD count, const WORD* pValues) {
  Byte(static_cast<BYTE>(type));
  Byte(static_cast<BYTE>(XlType::UInt16));
  U16(count);
  Flush();
  // Little-endian on the wire whatever the host; a small staging block keeps it one write
  // for the common lengths.
  BYTE stage[512];
  // The staging block holds 256 values, so 300 values leave as writes of 512 and 88 bytes. A count
  // of 0 leaves just the array header.
  for (DWORD done = 0; done < count;) {
    const DWORD n = std::min<DWORD>(count - done, sizeof stage / 2);
    for (DWORD i = 0; i < n; ++i) Set16(stage + 2 * i, pValues[done + i]);
    Write(stage, 2 * n);
    done += n;
  }
}

void CPclXLPrinter::PutEmbeddedData(DWORD length, const void* pData) {
  // A tag says how wide the length field is: 255 bytes take the one-byte form, 256 the four-byte
  // form. Tag and length are still buffered when Write flushes, so they leave behind the operator
  // byte the caller put in before.
  if (length < 256) {
    Byte(XL_EMBEDDED_UBYTE);
    Byte(static_cast<BYTE>(length));
  } else {
    Byte(XL_EMBEDDED_UINT32);
    U32(length);
  }
  Write(pData, length);
}

namespace {

// The narrowest form an array fits: Zero when it is empty or holds nothing but 0, Byte when no
// value exceeds 255, Wide otherwise.
enum class ValueClass { Zero, Byte, Wide };

template <class T>
ValueClass Classify(WORD count, const T* p) {
  ValueClass c = ValueClass::Zero;
  for (WORD i = 0; i < count; ++i) {
    // A negative SHORT becomes 32768 or more here and so counts as Wide: -1 turns into 65535. The
    // unsigned byte form is thereby kept for spacings that are not negative.
    const WORD v = static_cast<WORD>(p[i]);
    if (v > 255) return ValueClass::Wide;
    if (v != 0) c = ValueClass::Byte;
  }
  return c;
}

}  // namespace

template <typename T>
void CPclXLPrinter::PutNarrowedArray(WORD count, const T* pValues) {
  // Just the low byte of a value survives below, so the caller must have run Classify first and
  // found nothing above 255.
  Byte(static_cast<BYTE>(XlType::UByteArray));
  Byte(static_cast<BYTE>(XlType::UInt16));
  U16(count);
  Flush();
  BYTE stage[256];
  for (DWORD done = 0; done < count;) {
    const DWORD n = std::min<DWORD>(count - done, sizeof stage);
    for (DWORD i = 0; i < n; ++i) stage[i] = static_cast<BYTE>(pValues[done + i]);
    Write(stage, n);
    done += n;
  }
}

void CPclXLPrinter::PutCodeArray(XlAttr id, WORD count, const WORD* pValues) {
  // Codes that fit in bytes go out at half the size. Unlike spacings, an empty or all-zero array
  // is still written, because here 0 is data.
  if (Classify(count, pValues) == ValueClass::Wide) {
    PutUInt16Array(count, pValues);
  } else {
    PutNarrowedArray(count, pValues);
  }
  PutAttrId(id);
}

void CPclXLPrinter::PutSpacingArray(XlAttr id, WORD count, const SHORT* pValues) {
  switch (Classify(count, pValues)) {
    case ValueClass::Zero:
      // Leaves before the id is written as well; an id without a value in front of it would spoil
      // the command.
      return;
    case ValueClass::Byte:
      PutNarrowedArray(count, pValues);
      break;
    case ValueClass::Wide:
      PutSInt16Array(count, pValues);
      break;
  }
  PutAttrId(id);
}

// Ends a command that has no data behind it, and the flush hands it to the sink at once. Operators
// that carry embedded data are put with Byte instead, so that they leave together with the data's
// length.
void CPclXLPrinter::PutOperator(XlOp op) {
  Byte(static_cast<BYTE>(op));
  Flush();
}

void CPclXLPrinter::PutNameArray(XlAttr id, const char* pName) {
  // The terminating zero is not sent. The name must not be null, and its length has to fit the
  // 16-bit count.
  PutUByteArray(static_cast<WORD>(std::strlen(pName)), reinterpret_cast<const BYTE*>(pName));
  PutAttrId(id);
}

// ---- session, page and pass-through ----

int CPclXLPrinter::BeginSession(BYTE measure, WORD unitsX, WORD unitsY, BYTE errorReport) {
  PutUByteAttr(XlAttr::Measure, measure);
  PutUInt16XYAttr(XlAttr::UnitsPerMeasure, unitsX, unitsY);
  PutUByteAttr(XlAttr::ErrorReport, errorReport);
  PutOperator(XlOp::BeginSession);
  return 1;
}

int CPclXLPrinter::EndSession() {
  PutOperator(XlOp::EndSession);
  return 1;
}

int CPclXLPrinter::OpenDataSource(BYTE sourceType, BYTE dataOrg) {
  PutUByteAttr(XlAttr::SourceType, sourceType);
  PutUByteAttr(XlAttr::DataOrg, dataOrg);
  PutOperator(XlOp::OpenDataSource);
  return 1;
}

int CPclXLPrinter::CloseDataSource() {
  PutOperator(XlOp::CloseDataSource);
  return 1;
}

bool CPclXLPrinter::MediaSizeByName() {
  CApiPrintJob* job = GetPrintJob();
  CApiPrinterData* pd = job != nullptr ? job->GetPrinterData() : nullptr;
  // Without a job or printer data the answer is false, and BeginPage then sends the numeric size
  // code instead of a name.
  return pd != nullptr && pd->IsUniversalDriver() && !pd->GetUniversalVovarizDevice();
}

void CPclXLPrinter::PutPageSides(int duplexMode, bool frontSide) {
  // -1 selects simplex, and frontSide is then ignored. With any other value the mode itself is
  // sent, and the side attribute is added for the front only.
  if (duplexMode == -1) {
    PutUByteAttr(XlAttr::SimplexPageMode, 0);
  } else {
    PutUByteAttr(XlAttr::DuplexPageMode, static_cast<BYTE>(duplexMode));
    if (frontSide) PutUByteAttr(XlAttr::DuplexPageSide, 0);
  }
}

int CPclXLPrinter::BeginPage(BYTE orientation, BYTE mediaSource, BYTE mediaSize, const char* pMediaType,
                             int duplexMode, bool frontSide) {
  // Has to come before the page's first cached setter: mirrors left from the previous page would
  // hold back commands that this page needs.
  ResetState();
  PutUByteAttr(XlAttr::Orientation, orientation);
  PutUByteAttr(XlAttr::MediaSource, mediaSource);
  if (MediaSizeByName()) {
    PutNameArray(XlAttr::MediaSize, MediaSizeName(mediaSize));
  } else {
    PutUByteAttr(XlAttr::MediaSize, mediaSize);
  }
  if (pMediaType != nullptr) PutNameArray(XlAttr::MediaType, pMediaType);
  PutPageSides(duplexMode, frontSide);
  PutOperator(XlOp::BeginPage);
  return 1;
}

int CPclXLPrinter::BeginCustomPage(BYTE orientation, BYTE mediaSource, WORD width, WORD height, BYTE units,
                                   int duplexMode, bool frontSide) {
  // The null media type makes the typed form leave that attribute out.
  return BeginCustomPageTyped(orientation, mediaSource, width, height, units, nullptr, duplexMode, frontSide);
}

int CPclXLPrinter::BeginCustomPageTyped(BYTE orientation, BYTE mediaSource, WORD width, WORD height,
                                        BYTE units, const char* pMediaType, int duplexMode, bool frontSide) {
  ResetState();
  PutUByteAttr(XlAttr::Orientation, orientation);
  PutUByteAttr(XlAttr::MediaSource, mediaSource);
  PutUInt16XYAttr(XlAttr::CustomMediaSize, width, height);
  PutUByteAttr(XlAttr::CustomMediaSizeUnits, units);
  if (pMediaType != nullptr) PutNameArray(XlAttr::MediaType, pMediaType);
  PutPageSides(duplexMode, frontSide);
  PutOperator(XlOp::BeginPage);
  return 1;
}

int CPclXLPrinter::EndPage(int copies) {
  // A negative count leaves the attribute out; 0 is sent as given.
  if (copies >= 0) PutUInt16Attr(XlAttr::PageCopies, static_cast<WORD>(copies));
  PutOperator(XlOp::EndPage);
  return 1;
}

int CPclXLPrinter::Comment(WORD length, const char* pText) {
  PutUByteArray(length, reinterpret_cast<const BYTE*>(pText));
  PutAttrId(XlAttr::CommentData);
  PutOperator(XlOp::Comment);
  return 1;
}

int CPclXLPrinter::PassThrough(DWORD length, const BYTE* pBytes) {
  // The bytes follow the operator as embedded data with a length of up to 32 bits, whereas Comment
  // sends its text as an attribute array limited to a 16-bit count.
  Byte(static_cast<BYTE>(XlOp::PassThrough));
  PutEmbeddedData(length, pBytes);
  return 1;
}

int CPclXLPrinter::SetPageDefaultCTM() {
  PutOperator(XlOp::SetPageDefaultCTM);
  return 1;
}

int CPclXLPrinter::SetPageOrigin(SHORT x, SHORT y) {
  PutSInt16XYAttr(XlAttr::PageOrigin, x, y);
  PutOperator(XlOp::SetPageOrigin);
  return 1;
}

// ---- graphics state ----

namespace {

// A cached setter's test: remembers the value; true when it must be written.
template <class T>
bool Changes(T& slot, T value) {
  // The new value is stored before the answer is given, so a caller that gets true must write the
  // command. Otherwise the mirror would run ahead of the printer and later requests would be
  // dropped.
  if (slot == value) return false;
  slot = value;
  return true;
}
template <class T>
bool Changes(T& slot, T value, T forget) {
  // The forget value is stored but not written. With forget 2, a slot holding 1 that is given 2
  // yields false, and a later 1 then counts as a change and goes out again.
  return Changes(slot, value) && value != forget;
}

}  // namespace

// Shared body of the one-byte modes and line styles. The forget argument must be a value the
// printer has no use for, since a request for it produces no command.
int CPclXLPrinter::CachedUByte(BYTE& slot, BYTE value, BYTE forget, XlAttr id, XlOp op) {
  if (Changes(slot, value, forget)) {
    PutUByteAttr(id, value);
    PutOperator(op);
  }
  return 1;
}

int CPclXLPrinter::SetROP(BYTE rop3) {
  // There is no forget value here because each of the 256 byte values is a real raster operation.
  if (Changes(m_rop, rop3)) {
    PutUByteAttr(XlAttr::ROP3, rop3);
    PutOperator(XlOp::SetROP);
  }
  return 1;
}

int CPclXLPrinter::SetColorSpace(BYTE colorSpace) {
  // 0 is the forget value. Plain color spaces share m_colorSpace with the palette states 5 and 6,
  // so going from a palette back to a plain space is seen as a change.
  if (Changes(m_colorSpace, static_cast<int>(colorSpace), 0)) {
    PutUByteAttr(XlAttr::ColorSpace, colorSpace);
    PutOperator(XlOp::SetColorSpace);
  }
  return 1;
}

int CPclXLPrinter::SetPaletteColorSpace(BYTE colorSpace, WORD length, const BYTE* pPalette) {
  int state;
  // Color space 1 takes one byte per palette entry and color space 2 takes three, for 2, 16 or 256
  // entries: 16 entries need 16 or 48 bytes. Any other pairing returns 0 with the stream and the
  // mirrors untouched.
  if (colorSpace == 1 && (length == 2 || length == 16 || length == 256)) {
    state = 5;
  } else if (colorSpace == 2 && (length == 6 || length == 48 || length == 768)) {
    state = 6;
  } else {
    return 0;
  }
  // State and length are compared before the bytes, so memcmp runs over a stored palette of the
  // same size only.
  if (m_colorSpace == state && m_paletteLength == length && std::memcmp(m_palette, pPalette, length) == 0) {
    return 1;
  }
  m_colorSpace = state;
  m_paletteLength = length;
  // The copy serves more than the comparison: BeginRasterPattern stores it with an indexed
  // pattern.
  std::memcpy(m_palette, pPalette, length);
  PutUByteAttr(XlAttr::ColorSpace, colorSpace);
  PutUByteAttr(XlAttr::PaletteDepth, 2);
  PutUByteArray(length, pPalette);
  PutAttrId(XlAttr::PaletteData);
  PutOperator(XlOp::SetColorSpace);
  return 1;
}

// Brush and pen share this body. The slot and the operator must belong together, because the
// operator also decides between the null-brush and the null-pen attribute.
int CPclXLPrinter::SetPaint(Paint& slot, const Paint& value, XlOp op) {
  if (slot == value) return 1;
  slot = value;
  switch (value.kind) {
    case PaintGray:
      PutUByteAttr(XlAttr::GrayLevel, value.gray);
      break;
    case PaintRgb:
      PutUByteArray(3, value.rgb);
      PutAttrId(XlAttr::RGBColor);
      break;
    case PaintNull:
      PutUByteAttr(op == XlOp::SetBrushSource ? XlAttr::NullBrush : XlAttr::NullPen, 0);
      break;
    case PaintPattern:
      // Origin and size are sent with the selection, so one downloaded pattern can be painted at
      // several sizes, and ComparePattern can ignore the destination size stored with it.
      PutSInt16Attr(XlAttr::PatternSelectID, value.code);
      PutSInt16XYAttr(XlAttr::PatternOrigin, value.originX, value.originY);
      PutUInt16XYAttr(XlAttr::NewDestinationSize, value.width, value.height);
      break;
  }
  PutOperator(op);
  return 1;
}

int CPclXLPrinter::SetBrushGray(BYTE level) {
  Paint p;
  p.kind = PaintGray;
  p.gray = level;
  return SetPaint(m_brush, p, XlOp::SetBrushSource);
}

int CPclXLPrinter::SetPenGray(BYTE level) {
  Paint p;
  p.kind = PaintGray;
  p.gray = level;
  return SetPaint(m_pen, p, XlOp::SetPenSource);
}

int CPclXLPrinter::SetBrushRGB(BYTE red, BYTE green, BYTE blue) {
  Paint p;
  p.kind = PaintRgb;
  p.rgb[0] = red, p.rgb[1] = green, p.rgb[2] = blue;
  return SetPaint(m_brush, p, XlOp::SetBrushSource);
}

int CPclXLPrinter::SetPenRGB(BYTE red, BYTE green, BYTE blue) {
  Paint p;
  p.kind = PaintRgb;
  p.rgb[0] = red, p.rgb[1] = green, p.rgb[2] = blue;
  return SetPaint(m_pen, p, XlOp::SetPenSource);
}

int CPclXLPrinter::SetBrushNull() {
  Paint p;
  p.kind = PaintNull;
  return SetPaint(m_brush, p, XlOp::SetBrushSource);
}

int CPclXLPrinter::SetPenNull() {
  Paint p;
  p.kind = PaintNull;
  return SetPaint(m_pen, p, XlOp::SetPenSource);
}

int CPclXLPrinter::SetBrushPattern(WORD patternId, SHORT originX, SHORT originY, WORD width, WORD height) {
  Paint p;
  p.kind = PaintPattern;
  // Turns the caller's id into the code used in the stream, so the pattern must have gone through
  // BeginRasterPattern and EndRasterPattern before it is selected.
  p.code = static_cast<SHORT>(GetPatternCodeById(patternId));
  p.originX = originX, p.originY = originY, p.width = width, p.height = height;
  return SetPaint(m_brush, p, XlOp::SetBrushSource);
}

int CPclXLPrinter::SetPenPattern(WORD patternId, SHORT originX, SHORT originY, WORD width, WORD height) {
  Paint p;
  p.kind = PaintPattern;
  p.code = static_cast<SHORT>(GetPatternCodeById(patternId));
  p.originX = originX, p.originY = originY, p.width = width, p.height = height;
  return SetPaint(m_pen, p, XlOp::SetPenSource);
}

// 2 is the forget value of this mode and of the next three; the two line styles use 4.
int CPclXLPrinter::SetPaintTxMode(BYTE mode) { return CachedUByte(m_paintTx, mode, 2, XlAttr::TxMode, XlOp::SetPaintTxMode); }

int CPclXLPrinter::SetSourceTxMode(BYTE mode) { return CachedUByte(m_sourceTx, mode, 2, XlAttr::TxMode, XlOp::SetSourceTxMode); }

int CPclXLPrinter::SetFillMode(BYTE mode) { return CachedUByte(m_fillMode, mode, 2, XlAttr::FillMode, XlOp::SetFillMode); }

int CPclXLPrinter::SetClipMode(BYTE mode) { return CachedUByte(m_clipMode, mode, 2, XlAttr::ClipMode, XlOp::SetClipMode); }

int CPclXLPrinter::SetLineCap(BYTE style) { return CachedUByte(m_lineCap, style, 4, XlAttr::LineCapStyle, XlOp::SetLineCap); }

int CPclXLPrinter::SetLineJoin(BYTE style) { return CachedUByte(m_lineJoin, style, 4, XlAttr::LineJoinStyle, XlOp::SetLineJoin); }

int CPclXLPrinter::SetMiterLimit(WORD length) {
  if (Changes(m_miter, length)) {
    PutUInt16Attr(XlAttr::MiterLength, length);
    PutOperator(XlOp::SetMiterLimit);
  }
  return 1;
}

int CPclXLPrinter::SetPenWidth(WORD width) {
  if (Changes(m_penWidth, width)) {
    PutUInt16Attr(XlAttr::PenWidth, width);
    PutOperator(XlOp::SetPenWidth);
  }
  return 1;
}

int CPclXLPrinter::SetLineDash(WORD count, const WORD* pDashes, WORD offset) {
  if (count == 0) {
    // Solid: the offset means nothing to the printer and stays remembered.
    if (m_dashCount == 0) return 1;
    m_dashCount = 0;
    PutUByteAttr(XlAttr::SolidLine, 0);
    PutOperator(XlOp::SetLineDash);
    return 1;
  }
  if (count <= 32) {
    // Count and offset are tested first, so the values are compared against a remembered pattern
    // of equal length only.
    if (m_dashCount == count && m_dashOffset == offset &&
        std::memcmp(m_dashes, pDashes, count * sizeof(WORD)) == 0) {
      return 1;
    }
    m_dashCount = count;
    std::memcpy(m_dashes, pDashes, count * sizeof(WORD));
  } else {
    // Too long for m_dashes. 255 matches no count compared above, so a long pattern is written on
    // each call, and so is the short or solid one that follows it.
    m_dashCount = 255;
  }
  m_dashOffset = offset;
  PutCodeArray(XlAttr::LineDashStyle, count, pDashes);
  PutUInt16Attr(XlAttr::DashOffset, offset);
  PutOperator(XlOp::SetLineDash);
  return 1;
}

// ---- clipping ----

int CPclXLPrinter::SetClipRectangle(BYTE clipRegion, SHORT x1, SHORT y1, SHORT x2, SHORT y2) {
  const SHORT r[4] = {x1, y1, x2, y2};
  // The region belongs to the match: the same box with another clipRegion is sent again.
  if (m_clipState == ClipRect && m_clipRegion == clipRegion && std::memcmp(m_clipRect, r, sizeof r) == 0) {
    return 1;
  }
  PutUByteAttr(XlAttr::ClipRegion, clipRegion);
  PutSInt16BoxAttr(XlAttr::BoundingBox, x1, y1, x2, y2);
  PutOperator(XlOp::SetClipRectangle);
  m_clipState = ClipRect;
  m_clipRegion = clipRegion;
  std::memcpy(m_clipRect, r, sizeof r);
  // The tracked cursor is not relied on across a clip change, so the next SetCursor is written
  // even for the same point.
  Unknown();
  return 1;
}

int CPclXLPrinter::SetClipPath(XlOp op, LONG pathId, BYTE clipRegion) {
  // Written on each call without a look at the mirror. The path itself is not named in the stream;
  // pathId is merely remembered for IsClipPathCurrent, which a caller can ask first to spare a
  // repeat.
  PutUByteAttr(XlAttr::ClipRegion, clipRegion);
  PutOperator(op);
  m_clipState = ClipPath;
  m_clipPathId = pathId;
  m_clipRegion = clipRegion;
  Unknown();
  return 1;
}

int CPclXLPrinter::SetClipReplace(LONG pathId, BYTE clipRegion) {
  return SetClipPath(XlOp::SetClipReplace, pathId, clipRegion);
}

int CPclXLPrinter::SetClipIntersect(LONG pathId, BYTE clipRegion) {
  return SetClipPath(XlOp::SetClipIntersect, pathId, clipRegion);
}

int CPclXLPrinter::SetClipToPage() {
  // ResetState marks a page as unclipped, so nothing is written until a rectangle or path has been
  // set.
  if (m_clipState != ClipNone) {
    PutOperator(XlOp::SetClipToPage);
    m_clipState = ClipNone;
    Unknown();
  }
  return 1;
}

int CPclXLPrinter::IsClipPathCurrent(LONG pathId) const {
  // 2 means yes and 1 means no. A negative id is never current, so a caller can use one for a path
  // that must not be matched later.
  return m_clipState == ClipPath && pathId == m_clipPathId && pathId >= 0 ? 2 : 1;
}

// ---- paths ----

int CPclXLPrinter::NewPath() {
  PutOperator(XlOp::NewPath);
  Unknown();
  return 1;
}

int CPclXLPrinter::SetCursor(SHORT x, SHORT y) {
  // An unknown coordinate forces the command; otherwise it is written only when the point really
  // moves.
  if (m_curX == UNKNOWN || m_curY == UNKNOWN || m_curX != x || m_curY != y) {
    PutSInt16XYAttr(XlAttr::Point, x, y);
    PutOperator(XlOp::SetCursor);
    Track(x, y);
  }
  return 1;
}

int CPclXLPrinter::LinePath(WORD count, const SHORT* pPoints) {
  // Besides sparing an empty command, this guards the end of the method, which reads the last
  // point.
  if (count == 0) return 1;
  // Each step takes two bytes, so 95 points make at most 190, which fits the one-byte length used
  // below. Without a known cursor the first step would have nothing to start from.
  bool relative = count < 96 && m_curX != UNKNOWN && m_curY != UNKNOWN;
  // The relative form's steps are collected in the back of the buffer, behind the room the
  // two attributes and the operator need.
  BYTE* steps = m_buffer + 64;
  if (relative) {
    // The steps go into the buffer directly, so bytes still waiting there must leave first. From
    // position 0 the two attributes, the operator, the tag and the length take 12 bytes, well
    // short of offset 64.
    Flush();
    LONG px = m_curX, py = m_curY;
    for (WORD i = 0; i < count && relative; ++i) {
      const LONG dx = pPoints[2 * i] - px, dy = pPoints[2 * i + 1] - py;
      // A step must fit a signed byte. From (100, 100) the point (227, 100) still fits, while
      // (228, 100) needs dx = 128 and turns the whole call to the absolute form. Steps gathered so
      // far are simply left unused.
      if (dx < -128 || dx > 127 || dy < -128 || dy > 127) {
        relative = false;
      } else {
        steps[2 * i] = static_cast<BYTE>(static_cast<signed char>(dx));
        steps[2 * i + 1] = static_cast<BYTE>(static_cast<signed char>(dy));
        // Steps count from the previous point, not from the start of the line.
        px = pPoints[2 * i], py = pPoints[2 * i + 1];
      }
    }
  }
  PutUInt16Attr(XlAttr::NumberOfPoints, count);
  PutUByteAttr(XlAttr::PointType, relative ? 1 : 3);
  if (relative) {
    Byte(static_cast<BYTE>(XlOp::LineRelPath));
    const DWORD n = 2u * count;
    Byte(XL_EMBEDDED_UBYTE);
    Byte(static_cast<BYTE>(n));
    Write(steps, n);
  } else {
    Byte(static_cast<BYTE>(XlOp::LinePath));
    const DWORD n = 4u * count;
    // Four bytes a point: 63 points make 252 bytes and take the short length, 64 make 256 and take
    // the long one.
    if (n < 256) {
      Byte(XL_EMBEDDED_UBYTE);
      Byte(static_cast<BYTE>(n));
    } else {
      Byte(XL_EMBEDDED_UINT32);
      U32(n);
    }
    Flush();
    BYTE stage[512];
    for (DWORD done = 0; done < count;) {
      const DWORD k = std::min<DWORD>(count - done, sizeof stage / 4);
      for (DWORD i = 0; i < k; ++i) {
        Set16(stage + 4 * i, static_cast<WORD>(pPoints[2 * (done + i)]));
        Set16(stage + 4 * i + 2, static_cast<WORD>(pPoints[2 * (done + i) + 1]));
      }
      Write(stage, 4 * k);
      done += k;
    }
  }
  Track(pPoints[2 * (count - 1)], pPoints[2 * (count - 1) + 1]);
  return 1;
}

int CPclXLPrinter::BezierPath(SHORT c1x, SHORT c1y, SHORT c2x, SHORT c2y, SHORT ex, SHORT ey) {
  PutSInt16XYAttr(XlAttr::ControlPoint1, c1x, c1y);
  PutSInt16XYAttr(XlAttr::ControlPoint2, c2x, c2y);
  PutSInt16XYAttr(XlAttr::EndPoint, ex, ey);
  PutOperator(XlOp::BezierPath);
  // Keeps the cursor known, so a LinePath that follows can use the relative form.
  Track(ex, ey);
  return 1;
}

int CPclXLPrinter::BoxOperator(XlOp op, SHORT x1, SHORT y1, SHORT x2, SHORT y2) {
  PutSInt16BoxAttr(XlAttr::BoundingBox, x1, y1, x2, y2);
  PutOperator(op);
  Track(x1, y1);
  return 1;
}

int CPclXLPrinter::EllipsePath(SHORT x1, SHORT y1, SHORT x2, SHORT y2) {
  return BoxOperator(XlOp::EllipsePath, x1, y1, x2, y2);
}

int CPclXLPrinter::RectanglePath(SHORT x1, SHORT y1, SHORT x2, SHORT y2) {
  return BoxOperator(XlOp::RectanglePath, x1, y1, x2, y2);
}

int CPclXLPrinter::Rectangle(SHORT x1, SHORT y1, SHORT x2, SHORT y2) {
  return BoxOperator(XlOp::Rectangle, x1, y1, x2, y2);
}

int CPclXLPrinter::ArcLike(XlOp op, SHORT x1, SHORT y1, SHORT x2, SHORT y2, SHORT sx, SHORT sy, SHORT ex,
                           SHORT ey) {
  PutSInt16BoxAttr(XlAttr::BoundingBox, x1, y1, x2, y2);
  PutSInt16XYAttr(XlAttr::StartPoint, sx, sy);
  PutSInt16XYAttr(XlAttr::EndPoint, ex, ey);
  PutOperator(op);
  Track(ex, ey);
  return 1;
}

int CPclXLPrinter::ArcPath(SHORT x1, SHORT y1, SHORT x2, SHORT y2, SHORT sx, SHORT sy, SHORT ex, SHORT ey) {
  return ArcLike(XlOp::ArcPath, x1, y1, x2, y2, sx, sy, ex, ey);
}

int CPclXLPrinter::PiePath(SHORT x1, SHORT y1, SHORT x2, SHORT y2, SHORT sx, SHORT sy, SHORT ex, SHORT ey) {
  return ArcLike(XlOp::PiePath, x1, y1, x2, y2, sx, sy, ex, ey);
}

int CPclXLPrinter::ChordPath(SHORT x1, SHORT y1, SHORT x2, SHORT y2, SHORT sx, SHORT sy, SHORT ex, SHORT ey) {
  return ArcLike(XlOp::ChordPath, x1, y1, x2, y2, sx, sy, ex, ey);
}

int CPclXLPrinter::CloseSubPath() {
  PutOperator(XlOp::CloseSubPath);
  // Closing moves the current point to the start of the subpath, which is not kept here, so the
  // cursor becomes unknown.
  Unknown();
  return 1;
}

int CPclXLPrinter::PaintPath() {
  PutOperator(XlOp::PaintPath);
  return 1;
}

// ---- images and raster patterns ----

int CPclXLPrinter::BeginImage(BYTE colorDepth, BYTE colorMapping, WORD sourceWidth, WORD sourceHeight,
                              WORD destWidth, WORD destHeight) {
  PutUByteAttr(XlAttr::ColorDepth, colorDepth);
  PutUByteAttr(XlAttr::ColorMapping, colorMapping);
  PutUInt16Attr(XlAttr::SourceWidth, sourceWidth);
  PutUInt16Attr(XlAttr::SourceHeight, sourceHeight);
  // A zero width or height is raised to 1, so an image scaled down to nothing still gets a usable
  // size.
  PutUInt16XYAttr(XlAttr::DestinationSize, destWidth != 0 ? destWidth : 1, destHeight != 0 ? destHeight : 1);
  PutOperator(XlOp::BeginImage);
  return 1;
}

int CPclXLPrinter::ReadImage(BYTE compressMode, WORD startLine, WORD blockHeight, DWORD length,
                             const BYTE* pData) {
  PutUByteAttr(XlAttr::CompressMode, compressMode);
  PutUInt16Attr(XlAttr::StartLine, startLine);
  PutUInt16Attr(XlAttr::BlockHeight, blockHeight);
  // Put with Byte and not PutOperator, so that operator and data length leave in one write before
  // the rows.
  Byte(static_cast<BYTE>(XlOp::ReadImage));
  PutEmbeddedData(length, pData);
  return 1;
}

int CPclXLPrinter::EndImage() {
  PutOperator(XlOp::EndImage);
  Unknown();
  return 1;
}

int CPclXLPrinter::BeginRasterPattern(BYTE colorDepth, BYTE colorMapping, WORD width, WORD height,
                                      WORD destWidth, WORD destHeight, WORD patternId) {
  // Writes no commands itself: the description is packed into the header and handed to the
  // inherited cache, and DownloadPattern later builds the commands from it. The order is this
  // call, AddRasterPatternBlock for each block, then EndRasterPattern.
  PATTERN_HEADER header{};
  header.key = patternId;
  BYTE* h = header.writer;
  Set16(h + kPatWidth, width);
  Set16(h + kPatHeight, height);
  h[kPatDepth] = colorDepth;
  h[kPatMapping] = colorMapping;
  Set16(h + kPatDestWidth, destWidth);
  Set16(h + kPatDestHeight, destHeight);
  h[kPatPersistence] = 2;
  // Mapping 1 is an indexed pattern. Its look depends on the palette, so the one last set is
  // stored with it and takes part in hashing and comparing; SetPaletteColorSpace must have run
  // before.
  if (colorMapping == 1) {
    AddCacheEntry(&header, m_paletteLength, m_palette);
  } else {
    BeginPattern(&header);
  }
  return 1;
}

int CPclXLPrinter::AddRasterPatternBlock(BYTE compressMode, WORD startLine, WORD blockHeight, DWORD length,
                                         const BYTE* pData) {
  const PATTERN_ROW_HEADER rh{
      {compressMode, static_cast<DWORD>(startLine) | (static_cast<DWORD>(blockHeight) << 16)}, length};
  return AppendPatternData(&rh, pData);
}

int CPclXLPrinter::EndRasterPattern() {
  CommitPattern();
  return 1;
}

// ---- fonts and text ----

int CPclXLPrinter::ReserveMemory(DWORD bytes) {
  // The base reserves against its default budget; this printer's budget follows its memory.
  const DWORD budget = PrinterMemoryBudget();
  // Widened to 64 bits so that a huge request cannot wrap round and seem to fit.
  const unsigned long long request = static_cast<unsigned long long>(bytes) + PRINTER_MEMORY_SLACK;
  // Evicts one font at a time until the request fits or EvictFont answers 0. The method returns 1
  // in both cases.
  while (GetUsedBytes() + request > budget) {
    if (EvictFont() == 0) break;
  }
  return 1;
}

void CPclXLPrinter::GetFontName(char out[84], const FONT_CACHE_ENTRY& entry) {
  // Device font numbers start at 1, hence the -1 below, and 0 means there is none. A null anywhere
  // on the way to the name falls through to the download number.
  if (entry.IsDevice() && entry.deviceFontNumber != 0) {
    CApiPrintJob* job = GetPrintJob();
    CApiPrinterData* pd = job != nullptr ? job->GetPrinterData() : nullptr;
    CApiDeviceFonts* fonts = pd != nullptr ? pd->GetDeviceFonts() : nullptr;
    const char* name = fonts != nullptr ? fonts->GetFontText48(entry.deviceFontNumber - 1) : nullptr;
    if (name != nullptr) {
      // At most 16 characters are taken, so a text without a terminator among its first 16 bytes
      // is still ended properly and fits the buffer.
      size_t n = 0;
      while (n < 16 && name[n] != 0) ++n;
      std::memcpy(out, name, n);
      out[n] = 0;
      return;
    }
    // Without the device-font table the number stands in, as for a downloaded font.
  }
  // Hexadecimal without prefix or padding: number 26 becomes 1A. Download, selection and removal
  // must use the same text, so they obtain it through PutFontName.
  std::snprintf(out, 84, "%X", entry.downloadNumber);
}

void CPclXLPrinter::PutFontName(const FONT_CACHE_ENTRY& entry) {
  char name[84];
  GetFontName(name, entry);
  PutNameArray(XlAttr::FontName, name);
}

int CPclXLPrinter::BeginFontHeader(CApiObjFont* pFont) {
  FONT_CACHE_ENTRY* e = FindOrAddFont(pFont);
  if (e == nullptr) return 0;
  // 2 tells the caller that the font is already on the printer: nothing was written and no
  // download was opened, so the header must not follow. 0 means there is no cache entry, 1 that a
  // download is open.
  if (e->downloadState == FONT_STATE_SENT) return 2;
  // Remembered until EndDownload, which has no font argument and marks this entry as sent.
  SetFontBeingSent(e);
  PutFontName(*e);
  PutUByteAttr(XlAttr::FontFormat, 0);
  PutOperator(XlOp::BeginFontHeader);
  return 1;
}

int CPclXLPrinter::ReadFontHeader(DWORD length, const BYTE* pBytes) {
  // Charged once for the whole header, before it is cut into pieces.
  AddFontMemory(length);
  DWORD done = 0;
  // A header of 70000 bytes goes out as pieces of 65532 and 4468. Testing at the end means that a
  // length of 0 still sends one empty piece.
  do {
    const DWORD piece = std::min(length - done, kHeaderPieceMax);
    PutUInt16Attr(XlAttr::FontHeaderLength, static_cast<WORD>(piece));
    Byte(static_cast<BYTE>(XlOp::ReadFontHeader));
    PutEmbeddedData(piece, pBytes + done);
    done += piece;
  } while (done < length);
  return 1;
}

int CPclXLPrinter::EndDownload(XlOp op) {
  if (FONT_CACHE_ENTRY* e = GetFontBeingSent()) {
    // From here on BeginFontHeader and IsFontDownloaded answer 2 for this font. With no download
    // open, just the operator is written.
    e->downloadState = FONT_STATE_SENT;
    SetFontBeingSent(nullptr);
  }
  PutOperator(op);
  return 1;
}

int CPclXLPrinter::EndFontHeader() { return EndDownload(XlOp::EndFontHeader); }

int CPclXLPrinter::BeginChar(CApiObjFont* pFont) {
  FONT_CACHE_ENTRY* e = FindOrAddFont(pFont);
  if (e == nullptr) return 0;
  // A font already marked as sent is opened again here, unlike in BeginFontHeader, so glyphs can
  // be added to it one by one.
  SetFontBeingSent(e);
  PutFontName(*e);
  PutOperator(XlOp::BeginChar);
  return 1;
}

int CPclXLPrinter::ReadChar(WORD code, WORD dataSize, const BYTE* pData) {
  if (FONT_CACHE_ENTRY* e = GetFontBeingSent()) {
    // Memory is charged only when MarkGlyphSent answers true; the glyph data is written either
    // way.
    if (MarkGlyphSent(e, code, dataSize)) AddUsedBytes(dataSize);
  }
  PutUInt16Attr(XlAttr::CharCode, code);
  PutUInt16Attr(XlAttr::CharDataSize, dataSize);
  Byte(static_cast<BYTE>(XlOp::ReadChar));
  PutEmbeddedData(dataSize, pData);
  return 1;
}

int CPclXLPrinter::EndChar() { return EndDownload(XlOp::EndChar); }

int CPclXLPrinter::SetFont(CApiObjFont* pFont, WORD size, WORD symbolSet) {
  FONT_CACHE_ENTRY* e = FindOrAddFont(pFont);
  if (e == nullptr) return 0;
  const FLOAT realSize = static_cast<FLOAT>(size);
  // SelectFont stands first so that it runs on each call and records the selection whatever the
  // size and symbol set say. The command is spared only when font, size and symbol set all match.
  if (SelectFont(e) == 2 && m_fontSize == realSize && m_symbolSet == symbolSet) return 1;
  m_fontSize = realSize;
  m_symbolSet = symbolSet;
  PutFontName(*e);
  PutReal32Attr(XlAttr::CharSize, realSize);
  PutUInt16Attr(XlAttr::SymbolSet, symbolSet);
  PutOperator(XlOp::SetFont);
  return 1;
}

int CPclXLPrinter::SetCharAngle(FLOAT angle) {
  if (Changes(m_charAngle, angle, kForgetReal)) {
    // A request for the forget value does not get here, so it leaves the remembered shear alone.
    PutReal32Attr(XlAttr::CharAngle, angle);
    PutOperator(XlOp::SetCharAngle);
    m_charShearX = m_charShearY = kShearAngleForgotten;
  }
  return 1;
}

int CPclXLPrinter::SetCharScale(FLOAT x, FLOAT y) {
  if (m_charScaleX != x || m_charScaleY != y) {
    m_charScaleX = x, m_charScaleY = y;
    PutReal32XYAttr(XlAttr::CharScale, x, y);
    PutOperator(XlOp::SetCharScale);
  }
  return 1;
}

int CPclXLPrinter::SetCharShear(FLOAT x, FLOAT y) {
  if (m_charShearX != x || m_charShearY != y) {
    m_charShearX = x, m_charShearY = y;
    PutReal32XYAttr(XlAttr::CharShear, x, y);
    PutOperator(XlOp::SetCharShear);
    m_charAngle = kShearAngleForgotten;
  }
  return 1;
}

int CPclXLPrinter::SetCharBoldValue(FLOAT value) {
  if (Changes(m_charBold, value, kForgetReal)) {
    PutReal32Attr(XlAttr::CharBoldValue, value);
    PutOperator(XlOp::SetCharBoldValue);
  }
  return 1;
}

int CPclXLPrinter::TextPiece(WORD count, const WORD* pCodes, const SHORT* pX, const SHORT* pY) {
  // The codes come first, then the spacings with the same count. A null spacing array and one full
  // of zeros both leave their attribute out.
  PutCodeArray(XlAttr::TextData, count, pCodes);
  if (pX != nullptr) PutSpacingArray(XlAttr::XSpacingData, count, pX);
  if (pY != nullptr) PutSpacingArray(XlAttr::YSpacingData, count, pY);
  PutOperator(XlOp::Text);
  return 1;
}

int CPclXLPrinter::Text(WORD count, const WORD* pCodes, const SHORT* pXSpacings, const SHORT* pYSpacings) {
  WORD done = 0;
  // Wide runs of 16 to 31 codes are cut into pieces of 15: 31 goes out as 15, 15 and 1, and 20 as
  // 15 and 5. Other runs stay whole. A piece is classified on its own, so one may go out as bytes
  // and the next as words.
  if (count >= 16 && count <= 31 && Classify(count, pCodes) == ValueClass::Wide) {
    while (count - done >= 16 && count - done <= 31) {
      TextPiece(15, pCodes + done, pXSpacings != nullptr ? pXSpacings + done : nullptr,
                pYSpacings != nullptr ? pYSpacings + done : nullptr);
      done += 15;
    }
  }
  // Sends what is left, which is the whole run when nothing was cut. The spacing pointers move
  // along with the codes so that each code keeps its own spacing.
  TextPiece(static_cast<WORD>(count - done), pCodes + done, pXSpacings != nullptr ? pXSpacings + done : nullptr,
            pYSpacings != nullptr ? pYSpacings + done : nullptr);
  if (pXSpacings != nullptr && m_curX != UNKNOWN) {
    // Follows the printer's cursor by adding up the spacings in 16 bits, so a sum past 32767 wraps
    // into the negative range. An unknown coordinate stays unknown.
    SHORT x = static_cast<SHORT>(m_curX);
    for (WORD i = 0; i < count; ++i) x = static_cast<SHORT>(x + pXSpacings[i]);
    m_curX = x;
  }
  if (pYSpacings != nullptr && m_curY != UNKNOWN) {
    SHORT y = static_cast<SHORT>(m_curY);
    for (WORD i = 0; i < count; ++i) y = static_cast<SHORT>(y + pYSpacings[i]);
    m_curY = y;
  }
  return 1;
}

int CPclXLPrinter::CollectUnsentGlyphs(CApiObjFont* pFont, WORD* pCodes) {
  // Reduces the zero-terminated list in place to the codes the printer still lacks and returns
  // their number. {5, 7, 5, 9} with 7 already sent becomes {5, 9} and returns 2. Nothing is marked
  // as sent here; ReadChar does that.
  FONT_CACHE_ENTRY* e = FindOrAddFont(pFont);
  // A device font's glyphs are in the printer already, so its list comes back empty.
  if (e == nullptr || e->IsDevice()) {
    pCodes[0] = 0;
    return 0;
  }
  if (pCodes[0] == 0) {
    // An empty run of a glyph-index font stands for glyph 0. The list has room for its
    // terminator only, which already reads as that code.
    return (e->flags & FONT_CACHE_GLYPH_INDICES) && !IsGlyphSent(e, 0) ? 1 : 0;
  }
  int kept = 0;
  for (int i = 0; pCodes[i] != 0; ++i) {
    const WORD c = pCodes[i];
    if (IsGlyphSent(e, c)) continue;
    bool seen = false;
    for (int k = 0; k < kept && !seen; ++k) seen = pCodes[k] == c;
    // The write position never passes the read position, so no code is overwritten before it has
    // been looked at.
    if (!seen) pCodes[kept++] = c;
  }
  pCodes[kept] = 0;
  return kept;
}

bool CPclXLPrinter::IsGlyphSentInDownload(WORD code) {
  FONT_CACHE_ENTRY* e = GetFontBeingSent();
  // With no download open the answer is false for any code.
  return e != nullptr && IsGlyphSent(e, code);
}

WORD CPclXLPrinter::SymbolSetForCharset(BYTE charSet) {
  // Charsets without a case of their own share 629.
  switch (charSet) {
    case 2: return 621;
    case 128: return 619;
    case 134: return 611;
    case 162: return 308;
    case 178: return 2;
    case 238: return 293;
    default: return 629;
  }
}

const char* CPclXLPrinter::MediaSizeName(BYTE code) {
  // Used when BeginPage sends the size as text. A code that is not listed goes out as LETTER
  // instead of failing.
  switch (code) {
    case 101: return "MONARCH";
    case 102: return "COM10";
    case 103: return "DL";
    case 104: return "C5";
    case 105: return "EXEC";
    case 106: return "LETTER";
    case 107: return "LEGAL";
    case 108: return "A4";
    case 109: return "JIS B5";
    case 110: return "A3";
    case 111: return "B4";
    case 112: return "LEDGER";
    case 113: return "A5";
    case 114: return "A6";
    case 115: return "B6";
    case 116: return "COM9";
    case 117: return "COM6";
    case 118: return "ISO B5";
    case 130: return "C4";
    case 139: return "ROC8K";
    case 140: return "ROC16K";
    case 150: return "STATEMENT";
    default: return "LETTER";
  }
}

int CPclXLPrinter::SetFontKind(CApiObjFont* pFont, bool bitmap) {
  FONT_RECORD* r = pFont->GetFontRecord();
  // The two kind flags exclude each other, so setting one clears the other. HashFont and
  // CompareFont both read the kind, so set it before the font's first cache lookup; changed later,
  // the font no longer matches its old entry.
  if (bitmap) {
    r->flFlags = (r->flFlags | FONT_RECORD_DOWNLOAD_KIND1) & ~FONT_RECORD_DOWNLOAD_KIND2;
  } else {
    r->flFlags = (r->flFlags | FONT_RECORD_DOWNLOAD_KIND2) & ~FONT_RECORD_DOWNLOAD_KIND1;
  }
  return 1;
}

int CPclXLPrinter::IsFontDownloaded(CApiObjFont* pFont) {
  const FONT_CACHE_ENTRY* e = FindOrAddFont(pFont);
  return e != nullptr && e->downloadState == FONT_STATE_SENT ? 2 : 0;
}

// ---- the writer base's operations ----

DWORD CPclXLPrinter::HashFont(CApiObjFont* pFont) {
  // CompareFont rejects a different hash before it looks at anything else, so fonts meant to share
  // a cache entry must hash alike, and whatever is mixed in here also separates entries.
  const FONT_RECORD* rec = pFont != nullptr ? pFont->GetFontRecord() : nullptr;
  if (rec == nullptr) return 0;
  const FONT_RECORD& r = *rec;
  // The face number alone identifies a device font, and CompareFont checks that same number.
  if (r.flFlags & FONT_RECORD_DEVICE) return r.dwDeviceFace;
  const size_t F = Length(r.pszFamilyName), S = Length(r.pszStyleName);
  DWORD h = 0, w = 0;
  auto pair = [](const WCHAR* p) { return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 16); };
  // Mixes in the first two and the last two characters: 0, 1, 3 and 4 of a five-letter name. Names
  // of one or two characters are skipped here and told apart by CompareFont.
  if (F > 2) {
    h ^= pair(r.pszFamilyName);
    h ^= pair(r.pszFamilyName + F - 2);
  }
  if (S > 2) h ^= pair(r.pszStyleName) << 8;
  h ^= r.bCharSet;
  if (r.flFlags & FONT_RECORD_GLYPH_INDICES) h += 1;
  if (r.flFlags & FONT_RECORD_DOWNLOAD_KIND1) {
    // The size counts for bitmap fonts only: 10.5 points give 6300. An outline font has to hash
    // the same at each size, since one download serves them all.
    h ^= TruncLow32(static_cast<double>(r.ePointSize * 600.0f));
    if (r.flFlags & FONT_RECORD_SIM_BOLD) w += 64;
    if (r.flFlags & FONT_RECORD_SIM_ITALIC) w += 128;
    if (r.flFlags & FONT_RECORD_STRIKEOUT) w += 128;
  }
  CApiFontManager* fm = pFont->GetFontManager();
  // A null buffer of length 0 asks for the size of the table, not its contents.
  const DWORD nameSize = fm != nullptr ? fm->GetFontData(kTagName, 0, nullptr, 0) : 0;
  // All ones is GetFontData's failure value; leaving it out makes a font without this table hash
  // as if the size were 0.
  if (nameSize != 0xFFFFFFFF) h ^= nameSize;
  h ^= (static_cast<DWORD>(F) + w) * 1365u + 286327841u;
  return h;
}

int CPclXLPrinter::CompareFont(const FONT_CACHE_ENTRY* entry, DWORD hash, CApiObjFont* pFont) {
  const FONT_RECORD* rec = pFont != nullptr ? pFont->GetFontRecord() : nullptr;
  if (entry == nullptr || rec == nullptr || entry->hash != hash) return 0;
  const FONT_CACHE_ENTRY& e = *entry;
  const FONT_RECORD& r = *rec;
  const bool device = (r.flFlags & FONT_RECORD_DEVICE) != 0;
  if (e.IsDevice() != device) return 0;
  if (device) return e.deviceFontNumber == r.dwDeviceFace ? 1 : 0;
  const bool bitmap = (r.flFlags & FONT_RECORD_DOWNLOAD_KIND1) != 0;
  if (((e.flags & FONT_CACHE_KIND1) != 0) != bitmap) return 0;
  if (!SameText(e.familyName, r.pszFamilyName) || !SameText(e.styleName, r.pszStyleName)) return 0;
  if (e.charSet != r.bCharSet) return 0;
  if (((e.flags & FONT_CACHE_GLYPH_INDICES) != 0) != ((r.flFlags & FONT_RECORD_GLYPH_INDICES) != 0)) return 0;
  // An outline font matches here whatever its size and transform, since SetFont sends the size
  // separately. Bitmap glyphs are drawn for one size and one matrix, so for them the checks go on
  // and are exact.
  if (!bitmap) return 1;
  const FLOAT t[6] = {r.eM11, r.eM12, r.eM21, r.eM22, r.eDx, r.eDy};
  for (int i = 0; i < 6; ++i) {
    if (e.transform[i] != t[i]) return 0;
  }
  return e.pointSize == r.ePointSize &&
                 ((e.flags & FONT_CACHE_SIM_BOLD) != 0) == ((r.flFlags & FONT_RECORD_SIM_BOLD) != 0) &&
                 ((e.flags & FONT_CACHE_SIM_ITALIC) != 0) == ((r.flFlags & FONT_RECORD_SIM_ITALIC) != 0)
             ? 1
             : 0;
}

int CPclXLPrinter::DeleteFont(FONT_CACHE_ENTRY* entry) {
  // Device fonts were not downloaded and cannot be removed; for them and for null nothing is
  // written and 0 is returned.
  if (entry == nullptr || entry->IsDevice()) return 0;
  PutFontName(*entry);
  PutOperator(XlOp::RemoveFont);
  return 1;
}

DWORD CPclXLPrinter::HashPattern(const PATTERN_CACHE_ENTRY* p) {
  // Destination size, persistence and the block headers stay out of the hash. ComparePattern
  // checks the block headers and passes over the other two, so patterns it finds equal do hash
  // alike.
  const BYTE* h = p->header.writer;
  DWORD v = Get16(h + kPatWidth) ^ (static_cast<DWORD>(h[kPatDepth]) << 8) ^
            (static_cast<DWORD>(Get16(h + kPatHeight)) << 16) ^ (static_cast<DWORD>(h[kPatMapping]) << 24);
  for (LONG i = 0; i < p->blocks.GetCount(); ++i) {
    const PatternBlock b = BlockAt(p, i);
    DWORD shift = 0;
    for (DWORD k = 0; k < b.row.length; ++k) {
      const BYTE byte = b.data[k];
      v ^= static_cast<DWORD>(byte) << shift;
      v += byte;
      // The shift runs through 0, 7, 14, 21, 28, 3 and so on, so equal bytes at different places
      // touch different bits.
      shift = (shift + 7) & 31;
    }
  }
  // The palette of an indexed pattern (AddCacheEntry's block).
  const BYTE* pal = p->block.get();
  const size_t n = pal != nullptr ? p->blockLength : 0;
  v ^= static_cast<DWORD>(n);
  // A palette this short, such as the two-byte one, has no full group of four for the loop below,
  // so its bytes are packed into one word.
  if (n >= 1 && n <= 3) {
    DWORD x = 0;
    for (size_t i = 0; i < n; ++i) x |= static_cast<DWORD>(pal[i]) << (8 * i);
    v ^= x;
  } else {
    // Only whole groups of four count: a 6-byte palette adds its length and its first four bytes.
    // Palettes that differ further on are told apart by ComparePattern.
    for (size_t i = 0; i + 4 <= n; i += 4) {
      v ^= pal[i] | (pal[i + 1] << 8) | (pal[i + 2] << 16) | (static_cast<DWORD>(pal[i + 3]) << 24);
    }
  }
  return v;
}

int CPclXLPrinter::ComparePattern(const PATTERN_CACHE_ENTRY* a, const PATTERN_CACHE_ENTRY* b) {
  if (a->hash != b->hash) return 0;
  const BYTE* ha = a->header.writer;
  const BYTE* hb = b->header.writer;
  for (DWORD off : {DWORD{kPatWidth}, DWORD{kPatHeight}}) {
    if (Get16(ha + off) != Get16(hb + off)) return 0;
  }
  if (ha[kPatDepth] != hb[kPatDepth] || ha[kPatMapping] != hb[kPatMapping]) return 0;
  if (a->blocks.GetCount() != b->blocks.GetCount()) return 0;
  for (LONG i = 0; i < a->blocks.GetCount(); ++i) {
    const PatternBlock x = BlockAt(a, i);
    const PatternBlock y = BlockAt(b, i);
    // The lengths are compared before memcmp runs, so it does not read past the shorter block.
    if (x.row.length != y.row.length || x.row.writer[0] != y.row.writer[0] || x.row.writer[1] != y.row.writer[1] ||
        std::memcmp(x.data, y.data, x.row.length) != 0) {
      return 0;
    }
  }
  // Same mapping on both sides: both indexed or neither, and only indexed ones carry a palette.
  if (a->blockLength != b->blockLength) return 0;
  // The length test comes first because a pattern without a palette has no block to compare.
  return a->blockLength == 0 || std::memcmp(a->block.get(), b->block.get(), a->blockLength) == 0 ? 1 : 0;
}

int CPclXLPrinter::DownloadPattern(PATTERN_CACHE_ENTRY* p) {
  // Builds the complete definition from the cached entry alone, so the caller's row data need not
  // be around any more.
  const BYTE* h = p->header.writer;
  PutUByteAttr(XlAttr::ColorDepth, h[kPatDepth]);
  PutUByteAttr(XlAttr::ColorMapping, h[kPatMapping]);
  PutUInt16Attr(XlAttr::SourceWidth, Get16(h + kPatWidth));
  PutUInt16Attr(XlAttr::SourceHeight, Get16(h + kPatHeight));
  PutUInt16XYAttr(XlAttr::DestinationSize, Get16(h + kPatDestWidth), Get16(h + kPatDestHeight));
  // The printer knows the pattern by this code and not by the caller's pattern id, which stays in
  // the header as the cache key.
  PutSInt16Attr(XlAttr::PatternDefineID, static_cast<SHORT>(p->printerCode));
  PutUByteAttr(XlAttr::PatternPersistence, h[kPatPersistence]);
  PutOperator(XlOp::BeginRastPattern);
  for (LONG i = 0; i < p->blocks.GetCount(); ++i) {
    const PatternBlock b = BlockAt(p, i);
    PutUByteAttr(XlAttr::CompressMode, static_cast<BYTE>(b.row.writer[0]));
    // The low half is the start line and the high half the block height, as AddRasterPatternBlock
    // packed them.
    PutUInt16Attr(XlAttr::StartLine, static_cast<WORD>(b.row.writer[1]));
    PutUInt16Attr(XlAttr::BlockHeight, static_cast<WORD>(b.row.writer[1] >> 16));
    Byte(static_cast<BYTE>(XlOp::ReadRastPattern));
    PutEmbeddedData(b.row.length, b.data);
  }
  PutOperator(XlOp::EndRastPattern);
  return 1;
}
