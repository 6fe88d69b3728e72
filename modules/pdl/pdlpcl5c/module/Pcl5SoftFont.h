// The bytes of PCL5 soft fonts: the font headers (TrueType and host-rendered bitmap) with their
// segments, TrueType characters and bitmap characters, compressed where that is shorter, and the
// split of a long character into pieces. Font and glyph data come from outside (any font an
// application uses), so readers check every length against the bytes at hand.
#pragma once

#include <functional>
#include <vector>

#include "platform/types.h"

// What a font header says of its font besides the fixed fields.
struct Pcl5FontHeaderInfo {
  WORD cellWidth = 0;
  WORD cellHeight = 0;
  WORD pitch = 0;            // TrueType: the font's weight; bitmap: its pixel width
  BYTE charSet = 0;
  const WCHAR* faceName = nullptr;
  WORD unitsPerEm = 0;       // TrueType only
};

// The 72-byte descriptor that opens a TrueType font header.
void MakePcl5TrueTypeDescriptor(const Pcl5FontHeaderInfo& info, BYTE out[72]);
// The 90-byte bitmap font header: descriptor, resolution segment, null segment, reserved byte
// and checksum.
void MakePcl5BitmapFontHeader(const Pcl5FontHeaderInfo& info, WORD resolution, BYTE out[90]);

// Font headers of formats 15 and 16 end with a reserved byte and a checksum byte: the bytes
// from offset 64 to the end, checksum included, sum to 0 modulo 256, or the printer drops the
// font. A header written in pieces is summed as it goes.
inline constexpr DWORD kPcl5ChecksumFrom = 64;
class Pcl5HeaderSum {
 public:
  void Add(const BYTE* bytes, DWORD length);
  // The reserved byte and the checksum that close the bytes added so far.
  void Closing(BYTE out[2]) const;

 private:
  DWORD m_offset = 0;
  DWORD m_sum = 0;
};

// The bytes of a TrueType font header besides its "GT" data: descriptor, "GC", "PA", the "GT"
// tag and size, the null segment and the closing reserved and checksum bytes.
inline constexpr DWORD kPcl5TrueTypeHeaderFixed = 72 + 18 + 16 + 6 + 6 + 2;

// Cell width and height from a "head" table (xMax - xMin, yMax - yMin); false, with both 0,
// when the table is too short to hold its bounding box.
bool ReadHeadCellSize(const BYTE* head, DWORD size, WORD& width, WORD& height);
// Units per em of a "head" table; 0 when it is too short.
WORD ReadHeadUnitsPerEm(const BYTE* head, DWORD size);

// The galley segment, and the PANOSE segment from an "OS/2" table (zeros without one).
void MakePcl5GalleySegment(BYTE out[18]);
void MakePcl5PanoseSegment(const BYTE* os2, DWORD size, BYTE out[16]);
void MakePcl5NullSegment(BYTE out[6]);

// The largest character one download command carries.
inline constexpr DWORD kPcl5MaxCharPiece = 32767;

// A class-15 TrueType character for `glyph`; empty when the glyph data would not fit one
// download.
std::vector<BYTE> MakePcl5TrueTypeChar(WORD glyph, const BYTE* glyf, DWORD size);

// A host-rendered glyph: packed 1-bit rows, top to bottom, each (width + 7) / 8 bytes.
struct Pcl5BitmapGlyph {
  SHORT left = 0;
  SHORT top = 0;
  WORD width = 0;
  WORD height = 0;
  SHORT increment = 0;   // cell increment in dots
  const BYTE* rows = nullptr;
  DWORD size = 0;        // bytes at `rows`
};

// The run-length form of the rows; empty when it would not be shorter than the rows themselves.
std::vector<BYTE> CompressPcl5BitmapRows(const Pcl5BitmapGlyph& g);
// The whole bitmap character (descriptor and rows, class 2 when shorter); empty when the rows
// at hand are fewer than width and height ask for.
std::vector<BYTE> MakePcl5BitmapChar(const Pcl5BitmapGlyph& g);

// Sends a character in pieces no longer than one download carries: every piece after the first
// starts two bytes before the end of the one before, those bytes replaced by the format byte and
// a continuation count (1, 2, ...). `send` gets the continuation count and the piece. False,
// with nothing sent, for a character longer than the count can number.
bool SendPcl5CharPieces(std::vector<BYTE>& data,
                        const std::function<void(BYTE continuation, const BYTE* piece, WORD size)>& send);
