#include "Pcl5SoftFont.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

void PutBe16(BYTE* p, DWORD v) { p[0] = static_cast<BYTE>(v >> 8), p[1] = static_cast<BYTE>(v); }
void PutBe32(BYTE* p, DWORD v) {
  p[0] = static_cast<BYTE>(v >> 24), p[1] = static_cast<BYTE>(v >> 16), p[2] = static_cast<BYTE>(v >> 8),
  p[3] = static_cast<BYTE>(v);
}
int Be16s(const BYTE* p) { return static_cast<SHORT>((p[0] << 8) | p[1]); }

// The byte that brings the sum of [from, to) to a multiple of 256.
BYTE Checksum(const BYTE* from, const BYTE* to) {
  unsigned sum = 0;
  for (const BYTE* p = from; p != to; ++p) sum += *p;
  return static_cast<BYTE>((256 - sum % 256) % 256);
}

// The fields both descriptors share; the caller fills what differs.
void CommonDescriptor(const Pcl5FontHeaderInfo& info, BYTE* d) {
  std::memset(d, 0, 72);
  PutBe16(d, 72);
  d[2] = 16, d[3] = 3, d[4] = 3;
  PutBe16(d + 8, info.cellWidth);
  PutBe16(d + 10, info.cellHeight);
  d[13] = 1;
  PutBe16(d + 16, info.pitch);
  d[23] = 0xE0, d[26] = 0xF0, d[28] = 2;
  PutBe16(d + 38, 0xFFFF);
  // The name field takes the face name's stored bytes up to the first zero byte.
  if (info.faceName != nullptr) {
    const BYTE* name = reinterpret_cast<const BYTE*>(info.faceName);
    for (size_t i = 0; i < 16 && name[i] != 0; ++i) d[48 + i] = name[i];
  }
}

}  // namespace

void MakePcl5TrueTypeDescriptor(const Pcl5FontHeaderInfo& info, BYTE out[72]) {
  CommonDescriptor(info, out);
  out[14] = info.charSet, out[15] = 0;
  PutBe16(out + 64, info.unitsPerEm);
  out[70] = 1;
}

void MakePcl5BitmapFontHeader(const Pcl5FontHeaderInfo& info, WORD resolution, BYTE out[90]) {
  CommonDescriptor(info, out);
  out[14] = 0, out[15] = info.charSet;
  out[70] = 254;
  BYTE* s = out + 72;
  s[0] = 'B', s[1] = 'R';
  PutBe32(s + 2, 4);
  PutBe16(s + 6, resolution);
  PutBe16(s + 8, resolution);
  s[10] = 0xFF, s[11] = 0xFF;
  PutBe32(s + 12, 0);
  out[88] = 0;
  out[89] = Checksum(out + kPcl5ChecksumFrom, out + 89);
}

void Pcl5HeaderSum::Add(const BYTE* bytes, DWORD length) {
  // The bytes before the summed range skipped, the rest summed in one plain loop (a header
  // carries the font's tables: tens of kilobytes).
  const DWORD skip = m_offset >= kPcl5ChecksumFrom ? 0 : std::min(length, kPcl5ChecksumFrom - m_offset);
  DWORD sum = 0;
  for (DWORD i = skip; i < length; ++i) sum += bytes[i];
  m_sum += sum;
  m_offset += length;
}

void Pcl5HeaderSum::Closing(BYTE out[2]) const {
  out[0] = 0;
  out[1] = static_cast<BYTE>((256 - m_sum % 256) % 256);
}

bool ReadHeadCellSize(const BYTE* head, DWORD size, WORD& width, WORD& height) {
  width = height = 0;
  if (head == nullptr || size < 44) return false;
  width = static_cast<WORD>(Be16s(head + 40) - Be16s(head + 36));
  height = static_cast<WORD>(Be16s(head + 42) - Be16s(head + 38));
  return true;
}

WORD ReadHeadUnitsPerEm(const BYTE* head, DWORD size) {
  return head != nullptr && size >= 20 ? static_cast<WORD>((head[18] << 8) | head[19]) : 0;
}

void MakePcl5GalleySegment(BYTE out[18]) {
  static constexpr BYTE kGalley[18] = {'G', 'C', 0, 0, 0, 12, 0, 0, 0xFF, 0xFF, 0, 1, 0, 0, 0, 0xFF, 0, 0x20};
  std::memcpy(out, kGalley, sizeof kGalley);
}

void MakePcl5PanoseSegment(const BYTE* os2, DWORD size, BYTE out[16]) {
  std::memset(out, 0, 16);
  out[0] = 'P', out[1] = 'A';
  PutBe32(out + 2, 10);
  if (os2 != nullptr && size >= 42) std::memcpy(out + 6, os2 + 32, 10);
}

void MakePcl5NullSegment(BYTE out[6]) {
  out[0] = 0xFF, out[1] = 0xFF;
  PutBe32(out + 2, 0);
}

std::vector<BYTE> MakePcl5TrueTypeChar(WORD glyph, const BYTE* glyf, DWORD size) {
  std::vector<BYTE> out;
  if (size > kPcl5MaxCharPiece - 10 || (size != 0 && glyf == nullptr)) return out;
  out.resize(10 + static_cast<size_t>(size));
  out[0] = 15, out[1] = 0, out[2] = 2, out[3] = 15;
  PutBe16(out.data() + 4, size + 4);
  PutBe16(out.data() + 6, glyph);
  if (size != 0) std::memcpy(out.data() + 8, glyf, size);
  out[8 + size] = 0;
  out[9 + size] = Checksum(out.data() + 4, out.data() + 9 + size);
  return out;
}

namespace {

DWORD RowBytes(const Pcl5BitmapGlyph& g) { return (static_cast<DWORD>(g.width) + 7) / 8; }

// The first pixel from x on (x below width) not of `colour`, or width: whole bytes at a time.
DWORD RunEnd(const BYTE* row, DWORD x, DWORD width, bool colour) {
  const BYTE flip = colour ? 0xFF : 0x00;
  while (x < width) {
    // The pixels from x to the byte's end, those of the other colour set.
    const BYTE other = static_cast<BYTE>((row[x / 8] ^ flip) << (x % 8));
    if (other != 0) return std::min<DWORD>(x + static_cast<DWORD>(std::countl_zero(other)), width);
    x += 8 - x % 8;
  }
  return width;
}

// Whether two rows hold the same first `width` pixels (bits past them do not count).
bool SamePixels(const BYTE* a, const BYTE* b, DWORD width) {
  if (std::memcmp(a, b, width / 8) != 0) return false;
  if (width % 8 == 0) return true;
  const BYTE mask = static_cast<BYTE>(0xFF << (8 - width % 8));
  return ((a[width / 8] ^ b[width / 8]) & mask) == 0;
}

// Appends the runs of one row, white first; false once `out` would reach `limit`.
bool AppendRuns(const BYTE* row, DWORD width, std::vector<BYTE>& out, size_t limit) {
  auto put = [&](BYTE b) {
    out.push_back(b);
    return out.size() < limit;
  };
  bool colour = false;
  DWORD x = 0;
  do {
    const DWORD end = RunEnd(row, x, width, colour);
    DWORD run = end - x;
    x = end;
    // A run past 255 goes on after a zero-length run of the other colour.
    while (run > 255) {
      if (!put(255) || !put(0)) return false;
      run -= 255;
    }
    if (!put(static_cast<BYTE>(run))) return false;
    colour = !colour;
  } while (x < width);
  return true;
}

}  // namespace

std::vector<BYTE> CompressPcl5BitmapRows(const Pcl5BitmapGlyph& g) {
  std::vector<BYTE> out;
  const DWORD stride = RowBytes(g);
  const size_t plain = static_cast<size_t>(stride) * g.height;
  if (g.rows == nullptr || g.size < plain) return out;
  size_t repeatAt = 0;
  for (DWORD y = 0; y < g.height; ++y) {
    const BYTE* row = g.rows + static_cast<size_t>(y) * stride;
    // Bits past the width do not count: two rows that differ only there are equal.
    if (y > 0 && out[repeatAt] < 255 && SamePixels(row, row - stride, g.width)) {
      ++out[repeatAt];
      continue;
    }
    repeatAt = out.size();
    out.push_back(0);
    if (out.size() >= plain || !AppendRuns(row, g.width, out, plain)) return {};
  }
  if (out.size() >= plain) out.clear();
  return out;
}

std::vector<BYTE> MakePcl5BitmapChar(const Pcl5BitmapGlyph& g) {
  const size_t plain = static_cast<size_t>(RowBytes(g)) * g.height;
  if (g.size < plain || (plain != 0 && g.rows == nullptr)) return {};
  const std::vector<BYTE> packed = CompressPcl5BitmapRows(g);
  const bool compressed = !packed.empty();
  std::vector<BYTE> out(16);
  out[0] = 4, out[1] = 0, out[2] = 14, out[3] = compressed ? 2 : 1;
  PutBe16(out.data() + 6, static_cast<WORD>(g.left));
  PutBe16(out.data() + 8, static_cast<WORD>(g.top));
  PutBe16(out.data() + 10, g.width);
  PutBe16(out.data() + 12, g.height);
  PutBe16(out.data() + 14, static_cast<WORD>(g.increment * 4));
  if (compressed) {
    out.insert(out.end(), packed.begin(), packed.end());
  } else if (plain != 0) {
    out.insert(out.end(), g.rows, g.rows + plain);
  }
  return out;
}

bool SendPcl5CharPieces(std::vector<BYTE>& data,
                        const std::function<void(BYTE continuation, const BYTE* piece, WORD size)>& send) {
  constexpr size_t kStep = kPcl5MaxCharPiece - 2;
  if (data.empty() || data.size() > kPcl5MaxCharPiece + 255 * kStep) return false;
  size_t start = 0;
  BYTE continuation = 0;
  for (;;) {
    const size_t length = std::min<size_t>(kPcl5MaxCharPiece, data.size() - start);
    if (continuation != 0) data[start] = 4, data[start + 1] = continuation;
    send(continuation, data.data() + start, static_cast<WORD>(length));
    if (start + length >= data.size()) return true;
    start += kStep;
    ++continuation;
  }
}

// ---------------------------------------------------------------------------------------------
// The output object's character downloads.

#include "CPdlPcl5C.h"

bool CPdlPcl5C::DownloadBitmapChar(WCHAR ch, const Pcl5BitmapGlyph& glyph) {
  std::vector<BYTE> data = MakePcl5BitmapChar(glyph);
  if (data.empty()) return false;
  CPcl5cPrinter* printer = m_pPrinter.get();
  return SendPcl5CharPieces(data, [printer, ch](BYTE continuation, const BYTE* piece, WORD size) {
    printer->DownloadChar(ch, size, piece, continuation != 0);
  });
}

bool CPdlPcl5C::DownloadTrueTypeChar(WCHAR ch, WORD glyph, const BYTE* glyf, DWORD size) {
  const std::vector<BYTE> data = MakePcl5TrueTypeChar(glyph, glyf, size);
  if (data.empty()) return false;
  m_pPrinter->DownloadChar(ch, static_cast<WORD>(data.size()), data.data(), false);
  return true;
}
