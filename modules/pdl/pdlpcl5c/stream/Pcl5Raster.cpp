/*
 * Turns raster rows into compressed PCL transfers. A caller either sends single rows at once, or
 * starts an image with BeginImage and BeginRaster and feeds rows to AddAdaptiveRow, which gathers
 * them in a block, or to AddDeltaRow, which sends each one. Both compare a row with the seed row
 * the caller supplies. Their output passes through Mode and Transfer, which also store it in a
 * picture when RecordInto has set one, and Replay later sends that picture again without encoding.
 */
#include "Pcl5Raster.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Room for any PackBits or delta-row output of n bytes.
DWORD EncodedBound(DWORD n) { return 2 * n + 16; }

// What a row may add to a block: its entry header and data, a duplicate count before it, and
// the count of rows repeating it that the block must still take when the next row opens a new
// one.
constexpr DWORD kRowRoom = 9;

}  // namespace

// The buffers only grow. Growing may move m_entryData, so an entry's data pointer has to be used
// up before the next row is encoded.
void CPcl5RasterRows::Reserve(DWORD rowLength) {
  if (m_scratch.size() < EncodedBound(rowLength)) m_scratch.resize(EncodedBound(rowLength));
  if (m_entryData.size() < EncodedBound(rowLength)) m_entryData.resize(EncodedBound(rowLength));
}

// Must run before the first adaptive row, since it empties the block left by the previous image.
// The result tells whether rows of this length may use the adaptive method at all.
bool CPcl5RasterRows::BeginImage(DWORD rowLength) {
  Reserve(rowLength);
  m_block.assign(std::max<DWORD>(BLOCK_SIZE, rowLength + kRowRoom), 0);
  m_blockLength = 0;
  return rowLength <= MAX_ADAPTIVE_ROW;
}

int CPcl5RasterRows::SendRasterRow(WORD length, const BYTE* pRow) {
  Reserve(length);
  const LONG p = m_pRender->EncodePackBits(pRow, length, m_scratch.data());
  // Compression has to win by at least one byte; on a tie the plain row is sent.
  if (p < length) {
    m_pPrinter->SetCompressionMode(2);
    m_pPrinter->TransferRasterRow(static_cast<WORD>(p), m_scratch.data());
  } else {
    m_pPrinter->SetCompressionMode(0);
    m_pPrinter->TransferRasterRow(length, pRow);
  }
  return 0;
}

// Wraps a single row in a raster of its own, one row high, so it can be placed anywhere. Here a
// tie goes to PackBits.
int CPcl5RasterRows::SendRasterRowAt(LONG x, LONG y, LONG widthPixels, WORD length, const BYTE* pRow) {
  Reserve(length);
  m_pPrinter->SetCursorPosition(x, y);
  m_pPrinter->SetRasterWidth(widthPixels);
  m_pPrinter->SetRasterHeight(1);
  m_pPrinter->StartRaster(1);
  const LONG p = m_pRender->EncodePackBits(pRow, length, m_scratch.data());
  if (length < p) {
    m_pPrinter->SetCompressionMode(0);
    m_pPrinter->TransferRasterRow(length, pRow);
  } else {
    m_pPrinter->SetCompressionMode(2);
    m_pPrinter->TransferRasterRow(static_cast<WORD>(p), m_scratch.data());
  }
  m_pPrinter->EndRaster();
  return 0;
}

// With n = 100, a delta of up to 25 bytes is taken without trying PackBits. Delta 40 against
// PackBits 30 gives method 2 with 30 bytes; 120 against 110 gives method 0 with the plain 100.
void CPcl5RasterRows::ChooseRowEncoding(ADAPTIVE_ENTRY& e, WORD n, const BYTE* pRow, const BYTE* pSeed) {
  Reserve(n);
  const LONG d = m_pRender->EncodeDeltaRow(pRow, pSeed, n, m_entryData.data());
  e.data = m_entryData.data();
  if (d > n / 4) {
    const LONG p = m_pRender->EncodePackBits(pRow, n, m_scratch.data());
    LONG chosen;
    if (p < d) {
      // e.data already points at m_entryData, so the PackBits result must be moved there from the
      // scratch buffer.
      std::memcpy(m_entryData.data(), m_scratch.data(), static_cast<size_t>(p));
      e.method = 2;
      chosen = p;
    } else {
      e.method = 3;
      chosen = d;
    }
    if (chosen >= n) {
      e.method = 0;
      e.data = pRow;
      chosen = n;
    }
    e.length = static_cast<WORD>(chosen);
  } else if (d == 0) {
    // The row equals its seed. It gets no entry of its own but is counted, and length 0 tells
    // AddAdaptiveRow so.
    e.method = 5;
    e.length = 0;
    ++e.pending;
  } else {
    e.method = 3;
    e.length = static_cast<WORD>(d);
  }
}

// The 16-bit count goes high byte first: 300 becomes 01 2C. It counts data bytes, except for
// method 5, where it counts repeated rows.
void CPcl5RasterRows::PutAdaptiveHeader(BYTE* p, WORD count, BYTE method) {
  p[0] = method;
  p[1] = static_cast<BYTE>(count >> 8);
  p[2] = static_cast<BYTE>(count);
}

void CPcl5RasterRows::SendBlock() { Transfer(static_cast<WORD>(m_blockLength), m_block.data()); }

void CPcl5RasterRows::Keep(BYTE kind, WORD value, const BYTE* pData, std::size_t length) {
  if (m_pRecord == nullptr) return;
  m_recordBytes += length + sizeof(CEncodedPictures::Block);
  // Going over the budget ends the recording but not the printing. Later calls return at once, and
  // blocks already stored stay in the picture.
  if (m_recordBytes > m_recordBudget) {
    m_pRecord = nullptr;
    return;
  }
  try {
    m_pRecord->blocks.push_back({kind, value, 0, std::vector<BYTE>(pData, pData + length)});
  } catch (const std::bad_alloc&) {
    m_pRecord = nullptr;
  }
}

void CPcl5RasterRows::Mode(BYTE mode) {
  m_pPrinter->SetCompressionMode(mode);
  Keep(kRasterMode, mode, nullptr, 0);
}

void CPcl5RasterRows::Transfer(WORD length, const BYTE* pData) {
  m_pPrinter->TransferRasterRow(length, pData);
  Keep(kRasterData, 0, pData, length);
}

void CPcl5RasterRows::BeginRaster(LONG x, LONG y, LONG width, LONG rows) {
  m_pPrinter->SetCursorPosition(x, y);
  m_pPrinter->SetRasterWidth(width);
  m_pPrinter->SetRasterHeight(rows);
  m_pPrinter->StartRaster(1);
  BYTE values[16];
  const LONG v[4] = {x, y, width, rows};
  for (int i = 0; i < 4; ++i) {
    // Low byte first, as Replay reads it: 300 becomes 2C 01 00 00. The cast to DWORD lets negative
    // positions survive the round trip.
    for (int b = 0; b < 4; ++b) values[4 * i + b] = static_cast<BYTE>(static_cast<DWORD>(v[i]) >> (8 * b));
  }
  Keep(kRasterBegin, 0, values, sizeof values);
}

void CPcl5RasterRows::EndRaster() {
  m_pPrinter->EndRaster();
  Keep(kRasterEnd, 0, nullptr, 0);
}

// A null picture turns recording off. What the picture already holds counts towards the budget.
void CPcl5RasterRows::RecordInto(CEncodedPictures::Picture* picture, std::size_t budget) {
  m_pRecord = picture;
  m_recordBudget = budget;
  m_recordBytes = picture != nullptr ? picture->Bytes() : 0;
}

// Talks to the printer directly rather than through Mode and Transfer, so replaying is never
// recorded again. A begin block of the wrong size and unknown kinds are skipped.
void CPcl5RasterRows::Replay(const CEncodedPictures::Picture& picture) {
  for (const CEncodedPictures::Block& b : picture.blocks) {
    switch (b.compression) {
      case kRasterBegin: {
        if (b.bytes.size() != 16) break;
        LONG v[4];
        for (int i = 0; i < 4; ++i) {
          DWORD d = 0;
          for (int k = 3; k >= 0; --k) d = d << 8 | b.bytes[static_cast<size_t>(4 * i + k)];
          v[i] = static_cast<LONG>(d);
        }
        m_pPrinter->SetCursorPosition(v[0], v[1]);
        m_pPrinter->SetRasterWidth(v[2]);
        m_pPrinter->SetRasterHeight(v[3]);
        m_pPrinter->StartRaster(1);
        break;
      }
      case kRasterMode: m_pPrinter->SetCompressionMode(static_cast<BYTE>(b.startLine)); break;
      case kRasterData: m_pPrinter->TransferRasterRow(static_cast<WORD>(b.bytes.size()), b.bytes.data()); break;
      case kRasterEnd: m_pPrinter->EndRaster(); break;
      default: break;
    }
  }
}

void CPcl5RasterRows::ChooseSeedlessEncoding(ADAPTIVE_ENTRY& e, WORD n, const BYTE* pRow) {
  Reserve(n);
  const LONG p = m_pRender->EncodePackBits(pRow, n, m_entryData.data());
  if (p < n) {
    e.method = 2;
    e.data = m_entryData.data();
    e.length = static_cast<WORD>(p);
  } else {
    e.method = 0;
    e.data = pRow;
    e.length = n;
  }
}

// Returns the count of rows repeating the seed that are not yet written, which the caller must
// pass back as pending with the next row. Three repeats return 1, 2 and 3; a differing row then
// writes 05 00 03 before its own entry.
LONG CPcl5RasterRows::AddAdaptiveRow(WORD n, const BYTE* pRow, BYTE* pSeed, LONG pending, LONG rowsRemaining,
                                     DWORD stride, bool newBlock) {
  if (m_block.size() < static_cast<size_t>(n) + kRowRoom) m_block.resize(static_cast<size_t>(n) + kRowRoom, 0);
  // A row that would not fit opens a new block even when the caller did not ask for one.
  const DWORD need = std::max<DWORD>(n, stride) + kRowRoom;
  // An empty block never triggers this, so even a row longer than BLOCK_SIZE is accepted there.
  if (m_blockLength + need > std::max<DWORD>(BLOCK_SIZE, need)) newBlock = true;
  // Printers differ on whether a block's seed row is the previous block's last row or zeros:
  // a block after the first starts with a row that needs no seed, and rows repeating the old
  // seed are counted in the old block.
  bool seedless = false;
  if (newBlock) {
    Mode(5);
    if (m_blockLength > 0) {
      if (pending > 0) {
        PutAdaptiveHeader(m_block.data() + m_blockLength, static_cast<WORD>(pending), 5);
        m_blockLength += 3;
        pending = 0;
      }
      SendBlock();
      std::memset(pSeed, 0, stride);
      seedless = true;
    }
    m_blockLength = 0;
    std::fill(m_block.begin(), m_block.end(), BYTE{0});
  }
  ADAPTIVE_ENTRY e;
  e.pending = pending;
  if (seedless) {
    ChooseSeedlessEncoding(e, n, pRow);
  } else {
    ChooseRowEncoding(e, n, pRow, pSeed);
  }
  const bool last = rowsRemaining == 1;
  // Repeats must be written before the row that ends them, when the 16-bit count is full, or when
  // no row follows to do it.
  if (e.pending > 0 && (e.length > 0 || e.pending >= 65535 || last)) {
    PutAdaptiveHeader(m_block.data() + m_blockLength, static_cast<WORD>(e.pending), 5);
    m_blockLength += 3;
    e.pending = 0;
  }
  if (e.length > 0) {
    PutAdaptiveHeader(m_block.data() + m_blockLength, e.length, e.method);
    std::memcpy(m_block.data() + m_blockLength + 3, e.data, e.length);
    m_blockLength += 3u + e.length;
  }
  // The block length isn't reset here; BeginImage does that before the next image, or this block
  // would go out twice.
  if (last) SendBlock();
  return e.pending;
}

LONG CPcl5RasterRows::AddDeltaRow(WORD n, const BYTE* pRow, const BYTE* pSeed, LONG, LONG, DWORD) {
  Reserve(n);
  const LONG d = m_pRender->EncodeDeltaRow(pRow, pSeed, n, m_entryData.data());
  // Above a quarter of the row length PackBits is used without comparing sizes. A row equal to its
  // seed gives d = 0 and an empty delta transfer, which repeats the seed.
  if (d > n / 4) {
    const LONG p = m_pRender->EncodePackBits(pRow, n, m_scratch.data());
    Mode(2);
    Transfer(static_cast<WORD>(p), m_scratch.data());
  } else {
    Mode(3);
    Transfer(static_cast<WORD>(d), m_entryData.data());
  }
  return 0;
}
