// A reader of the journal's framing, kept apart from the writer: it reads fields by their byte
// offsets, so that a writer fault shows up as a read error or a wrong field. Used by the
// journal-dump tool, the tests and a fuzz target; every input is treated as untrusted.
//
// Pieces are fed in the order they were handed on. Within a piece the position is rounded up
// to a multiple of 4 before each header; a header needs its bytes in one piece; a record that
// runs past the end of a piece is completed from the start of the next one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct JOURNAL_READ_RECORD {
  uint32_t cbSize = 0;
  uint8_t bType = 0;
  uint8_t bFlags = 0;
  uint16_t wReserved = 0;
  size_t piece = 0;          // piece in which the header stands
  uint32_t offset = 0;       // offset of the header in that piece
  uint32_t pieces = 1;       // pieces the record spans
  std::vector<uint8_t> bytes;  // the whole record, header included
};

class CJournalReader {
 public:
  // Feeds one piece. False once the framing is broken (then later pieces are ignored).
  bool AddPiece(const uint8_t* data, size_t size);
  // True when the stream ended cleanly: no framing error and no record left incomplete.
  bool Finish();

  const std::vector<JOURNAL_READ_RECORD>& Records() const { return m_records; }
  std::vector<JOURNAL_READ_RECORD>& Records() { return m_records; }
  // Framing errors and oddities (non-zero padding), one line each.
  const std::vector<std::string>& Problems() const { return m_problems; }
  bool Failed() const { return m_failed; }
  size_t PieceCount() const { return m_piece; }

 private:
  void Problem(const std::string& what);

  std::vector<JOURNAL_READ_RECORD> m_records;
  std::vector<std::string> m_problems;
  JOURNAL_READ_RECORD m_open;   // record carried over to the next piece
  bool m_haveOpen = false;
  bool m_failed = false;
  size_t m_piece = 0;
};

// Little-endian field reads at a byte offset of a record; 0 past its end.
uint32_t JournalU32(const std::vector<uint8_t>& rec, size_t offset);
int32_t JournalI32(const std::vector<uint8_t>& rec, size_t offset);
uint16_t JournalU16(const std::vector<uint8_t>& rec, size_t offset);
float JournalF32(const std::vector<uint8_t>& rec, size_t offset);

// One line for a record: type, size, flags and its decoded fields; ends with " BAD(...)" when
// the record's fields disagree with its size.
std::string DescribeJournalRecord(const JOURNAL_READ_RECORD& rec);

// The piece file the journal-dump tool reads: pieces one after another, each a little-endian
// u32 byte count followed by that many bytes.
bool ReadJournalPieceFile(const std::vector<uint8_t>& file, CJournalReader& reader, std::string* error);
