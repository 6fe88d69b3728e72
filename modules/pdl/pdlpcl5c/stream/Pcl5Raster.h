// The raster row encoders of the PCL5 outputs: single rows in PackBits or unencoded, adaptive
// blocks (method 5) that hold rows in methods 0, 2 and 3 and counts of rows repeating the seed
// row, and delta-row rows for printers without adaptive compression. The byte encoders are the
// render interface's; the commands go through the PCL5 encoder.
//
// One CPcl5RasterRows serves one image at a time: BeginImage sizes its block and scratch
// buffers from the row length (a block holds 32767 bytes, or one row and its headers when the
// row is longer), so no row can overrun them. The caller keeps the seed row and swaps it with
// the row after each call, as the image senders do.
#pragma once

#include <cstddef>
#include <vector>

#include "CApiRender.h"
#include "CPcl5cPrinter.h"
#include "EncodedPictures.h"

struct ADAPTIVE_ENTRY {
  BYTE method = 0;         // 0, 2, 3 or 5
  WORD length = 0;         // encoded bytes; 0 for a duplicate row
  LONG pending = 0;        // duplicate rows not yet written
  const BYTE* data = nullptr;
};

class CPcl5RasterRows {
 public:
  static constexpr DWORD BLOCK_SIZE = 0x7FFF;
  // The longest row an adaptive entry and its block's byte count can carry.
  static constexpr DWORD MAX_ADAPTIVE_ROW = 0xFFFF - 6;

  CPcl5RasterRows(CPcl5cPrinter* pPrinter, CApiRender* pRender) : m_pPrinter(pPrinter), m_pRender(pRender) {}

  // Starts an image whose rows (and seed rows) are rowLength bytes; false for a row too long
  // for adaptive blocks (the single-row and delta-row senders still take it).
  bool BeginImage(DWORD rowLength);

  // One row inside an open raster bracket: PackBits when shorter, else unencoded.
  int SendRasterRow(WORD length, const BYTE* pRow);
  // A complete one-row raster at (x, y); a tie between PackBits and raw sends PackBits.
  int SendRasterRowAt(LONG x, LONG y, LONG widthPixels, WORD length, const BYTE* pRow);

  // Fills the entry with the row's encoding against the seed (entry.data points into this
  // object or at the row itself).
  void ChooseRowEncoding(ADAPTIVE_ENTRY& entry, WORD length, const BYTE* pRow, const BYTE* pSeed);
  static void PutAdaptiveHeader(BYTE* pDest, WORD count, BYTE method);

  // Adds a row to the adaptive block; sends the block on the last row (rowsRemaining 1) or
  // when the next row would not fit. The seed is cleared (stride bytes) at a block boundary,
  // and the row that opens a later block is sent unencoded or in PackBits, so that it reads
  // the same whatever seed the printer keeps. Answers the duplicate rows still pending.
  LONG AddAdaptiveRow(WORD length, const BYTE* pRow, BYTE* pSeed, LONG pending, LONG rowsRemaining, DWORD stride,
                      bool newBlock);
  // Delta row, or PackBits when the delta is long; always 0.
  LONG AddDeltaRow(WORD length, const BYTE* pRow, const BYTE* pSeed, LONG pending, LONG rowsRemaining, DWORD stride);

  DWORD BlockLength() const { return m_blockLength; }

  // A raster of `rows` rows of `width` pixels at (x, y), its rows given to AddAdaptiveRow or
  // AddDeltaRow in between.
  void BeginRaster(LONG x, LONG y, LONG width, LONG rows);
  void EndRaster();

  // While a picture is given, what the rasters ask of the encoder from BeginRaster to EndRaster
  // is kept in it too, so that Replay asks the same again for the same rows without encoding
  // them: it is let go (Recorded false) once its blocks pass `budget` bytes. Blocks: kRasterBegin
  // (x, y, width and rows, little-endian, in its bytes), kRasterMode (the compression mode in
  // startLine), kRasterData (the bytes sent) and kRasterEnd.
  enum : BYTE { kRasterBegin = 0xF0, kRasterMode, kRasterData, kRasterEnd };
  void RecordInto(CEncodedPictures::Picture* picture, std::size_t budget);
  bool Recorded() const { return m_pRecord != nullptr; }
  void StopRecording() { m_pRecord = nullptr; }
  void Replay(const CEncodedPictures::Picture& picture);

 private:
  void Mode(BYTE mode);
  void Transfer(WORD length, const BYTE* pData);
  void Keep(BYTE kind, WORD value, const BYTE* pData, std::size_t length);
  void Reserve(DWORD rowLength);
  // PackBits when shorter than the row, else the row unencoded: a row that reads without a seed.
  void ChooseSeedlessEncoding(ADAPTIVE_ENTRY& entry, WORD length, const BYTE* pRow);
  void SendBlock();

  CPcl5cPrinter* m_pPrinter;
  CApiRender* m_pRender;
  std::vector<BYTE> m_block;
  DWORD m_blockLength = 0;
  std::vector<BYTE> m_scratch;
  std::vector<BYTE> m_entryData;
  CEncodedPictures::Picture* m_pRecord = nullptr;
  std::size_t m_recordBudget = 0;
  std::size_t m_recordBytes = 0;
};
