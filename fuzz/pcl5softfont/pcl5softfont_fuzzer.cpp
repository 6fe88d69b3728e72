// The first 12 bytes describe a bitmap glyph (left, top, width, height, increment, a 16-bit
// selector); the rest serve as its rows, as TrueType glyph data and as font tables.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Pcl5SoftFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 12) return 0;
  auto word = [&](size_t at) { return static_cast<WORD>(data[at] | (data[at + 1] << 8)); };
  const BYTE* rest = data + 12;
  const DWORD restSize = static_cast<DWORD>(size - 12);

  Pcl5BitmapGlyph g;
  g.left = static_cast<SHORT>(word(0));
  g.top = static_cast<SHORT>(word(2));
  // Keep glyphs to what the input can fill, so the packer runs rather than refusing.
  g.width = static_cast<WORD>(word(4) % 2048);
  g.height = static_cast<WORD>(word(6) % 2048);
  g.increment = static_cast<SHORT>(word(8));
  g.rows = rest;
  g.size = restSize;
  std::vector<BYTE> ch = MakePcl5BitmapChar(g);
  size_t sent = 0;
  SendPcl5CharPieces(ch, [&](BYTE, const BYTE* piece, WORD n) {
    if (n > kPcl5MaxCharPiece) __builtin_trap();
    sent += n != 0 ? piece[n - 1] : 0;
  });

  const std::vector<BYTE> tt = MakePcl5TrueTypeChar(word(10), rest, restSize);
  if (!tt.empty() && tt.size() != 10 + static_cast<size_t>(restSize)) __builtin_trap();
  WORD w = 0, h = 0;
  ReadHeadCellSize(rest, restSize, w, h);
  ReadHeadUnitsPerEm(rest, restSize);
  BYTE pa[16];
  MakePcl5PanoseSegment(rest, restSize, pa);

  // A face name from the input, ended so the copy stops within it.
  std::vector<WCHAR> face(restSize / 2 + 1, 0);
  if (restSize >= 2) std::memcpy(face.data(), rest, (restSize / 2) * 2);
  Pcl5FontHeaderInfo info;
  info.faceName = face.data();
  info.cellWidth = w, info.cellHeight = h;
  BYTE header[90];
  MakePcl5BitmapFontHeader(info, word(10), header);
  // Both headers close their bytes from offset 64 on to 0 modulo 256.
  unsigned sum = 0;
  for (size_t i = kPcl5ChecksumFrom; i < sizeof header; ++i) sum += header[i];
  if (sum % 256 != 0) __builtin_trap();
  Pcl5HeaderSum pieces;
  pieces.Add(rest, restSize / 2);
  pieces.Add(rest + restSize / 2, restSize - restSize / 2);
  BYTE closing[2];
  pieces.Closing(closing);
  sum = closing[0] + closing[1];
  for (size_t i = kPcl5ChecksumFrom; i < restSize; ++i) sum += rest[i];
  if (sum % 256 != 0) __builtin_trap();
  BYTE d[72];
  MakePcl5TrueTypeDescriptor(info, d);
  return sent == static_cast<size_t>(-1) ? 1 : 0;
}
