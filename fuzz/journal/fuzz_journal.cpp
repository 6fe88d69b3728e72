// The journal's framing reader and record descriptions over arbitrary bytes: read as a piece
// file, and as pieces cut at the offsets the first bytes give.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "journal/JournalReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    const std::vector<uint8_t> file(data, data + size);
    CJournalReader reader;
    std::string error;
    ReadJournalPieceFile(file, reader, &error);
    reader.Finish();
    for (const JOURNAL_READ_RECORD& r : reader.Records()) (void)DescribeJournalRecord(r);
  }
  {
    // The first byte picks a piece length (in units of 64 bytes, 1 to 256), so that records
    // straddle pieces at many places.
    if (size == 0) return 0;
    const size_t unit = (static_cast<size_t>(data[0]) + 1) * 64;
    CJournalReader reader;
    for (size_t pos = 1; pos < size; pos += unit) {
      const size_t n = size - pos < unit ? size - pos : unit;
      reader.AddPiece(data + pos, n);
    }
    reader.Finish();
    for (const JOURNAL_READ_RECORD& r : reader.Records()) (void)DescribeJournalRecord(r);
  }
  return 0;
}
