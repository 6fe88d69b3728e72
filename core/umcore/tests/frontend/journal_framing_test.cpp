// The journal's framing, read back with the independent reader: buffers of 131072 bytes,
// headers that never straddle, zero padding to 4, pending blocks before the document starts,
// escapes cut into chunks that fit, and the start-of-document record.
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "journal/Journal.h"
#include "journal/JournalReader.h"
#include "journal/PassThrough.h"
#include "journal_fixture.h"

namespace {

using qv::journal_test::CPieceSink;

// Sends records through a CJournal into a CPieceSink and parses the kept pieces with
// CJournalReader, so that writer and reader check each other. The tests flush to push out the last
// partial buffer, then compare piece sizes and the piece and offset where a record begins. Tests
// on the fixture start with a sink and a started document; the pending and start-of-document tests
// build their own journal because they need the state before that. The reader tests use hand-made
// bytes without a journal. Filler sizes are worked out from this constant, so it must equal the
// journal's own buffer size.
constexpr DWORD kBuf = 131072;

// A record of `size` bytes (at least 12) of an unused type, its body filled with `fill`.
std::vector<BYTE> RawRecord(DWORD size, BYTE type, BYTE fill = 0) {
  // The fill covers the whole record first and the header is then written over it, so a size below
  // 12 would write past the vector.
  std::vector<BYTE> r(size, fill);
  const DWORD tag = 0x4A774864;
  std::memcpy(r.data(), &tag, 4);
  // The stored size counts the 12 header bytes too; the reader uses it to find the next record.
  std::memcpy(r.data() + 4, &size, 4);
  r[8] = type;
  r[9] = 0;
  r[10] = r[11] = 0;
  return r;
}

// Header and body go in separately because only the header has to stay in one piece. A 12-byte
// record gives an empty body; anything shorter would wrap the unsigned subtraction.
void AppendRecord(CJournal& j, const std::vector<BYTE>& r) {
  j.AppendHeader(r.data(), 12);
  j.AppendBody(r.data() + 12, static_cast<DWORD>(r.size() - 12));
}

// Pieces must be added in the order the sink got them, since a record may continue in the next
// one. Finish is left to the caller, who checks its result before using the records.
CJournalReader Read(const CPieceSink& sink) {
  CJournalReader reader;
  for (const auto& p : sink.pieces) reader.AddPiece(p.data(), p.size());
  return reader;
}

class JournalFraming : public ::testing::Test {
 protected:
  void SetUp() override {
    journal.SetSink(&sink);
    // Without this FlushBuffer would keep the blocks as pending and the sink would stay empty.
    journal.SetDocumentStarted(true);
  }
  // Declared before the journal, so it is destroyed after it: the journal is given a pointer to
  // this sink.
  CPieceSink sink;
  CJournal journal;
};

TEST_F(JournalFraming, RecordWhoseHeaderFitsIsSplitAcrossBuffers) {
  // A filler ending 52 bytes before the end of the buffer (the nearest 4-aligned spot to the
  // 50 bytes of the worked example), then a 92-byte record: 52 bytes here, 40 in the next piece.
  AppendRecord(journal, RawRecord(kBuf - 52, 99));
  // The non-zero fill lets the comparison of bytes below show that both parts of the body were
  // joined in order.
  const std::vector<BYTE> blt = RawRecord(92, JREC_BITBLT, 0x5A);
  AppendRecord(journal, blt);
  journal.FlushBuffer();

  ASSERT_EQ(sink.pieces.size(), 2u);
  EXPECT_EQ(sink.pieces[0].size(), kBuf);
  EXPECT_EQ(sink.pieces[1].size(), 40u);
  CJournalReader reader = Read(sink);
  ASSERT_TRUE(reader.Finish());
  ASSERT_EQ(reader.Records().size(), 2u);
  const JOURNAL_READ_RECORD& r = reader.Records()[1];
  EXPECT_EQ(r.piece, 0u);
  EXPECT_EQ(r.offset, kBuf - 52);
  // Counts the pieces the record spans: 52 bytes in the first and 40 in the second make its 92.
  EXPECT_EQ(r.pieces, 2u);
  EXPECT_EQ(r.bytes, blt);
}

TEST_F(JournalFraming, HeaderThatWouldStraddleStartsTheNextBuffer) {
  // Leaves 8 bytes, fewer than the 12 of a header, so the next record has to begin at offset 0 of
  // a new piece.
  AppendRecord(journal, RawRecord(kBuf - 8, 99));
  AppendRecord(journal, RawRecord(92, JREC_BITBLT));
  journal.FlushBuffer();

  ASSERT_EQ(sink.pieces.size(), 2u);
  EXPECT_EQ(sink.pieces[0].size(), kBuf - 8);  // handed on early: nothing of the header in it
  CJournalReader reader = Read(sink);
  ASSERT_TRUE(reader.Finish());
  ASSERT_EQ(reader.Records().size(), 2u);
  EXPECT_EQ(reader.Records()[1].piece, 1u);
  EXPECT_EQ(reader.Records()[1].offset, 0u);
}

TEST_F(JournalFraming, BitmapBitsHeaderNeedsTwentyContiguousBytes) {
  AppendRecord(journal, RawRecord(kBuf - 16, 99));  // 16 bytes left: enough for 12, not for 20
  JREC_BITMAP_BITS_RECORD bits = {};
  // The size 24 is the 20-byte fixed part plus the 4 bytes of bits appended after it.
  bits.hdr = {JOURNAL_RECORD_TAG, 24, JREC_BITMAP_BITS, 0, 0};
  bits.cbBits = 4;
  // The third argument raises the contiguous minimum to 20. With only 12 asked for, the header
  // would start in the 16 bytes left and its last 4 bytes would land in the next piece.
  journal.AppendHeader(&bits, sizeof(bits), JOURNAL_BITMAP_BITS_MIN_CONTIGUOUS);
  journal.AppendBody("abcd", 4);
  journal.FlushBuffer();

  CJournalReader reader = Read(sink);
  ASSERT_TRUE(reader.Finish()) << (reader.Problems().empty() ? "" : reader.Problems()[0]);
  ASSERT_EQ(reader.Records().size(), 2u);
  EXPECT_EQ(reader.Records()[1].piece, 1u);
  EXPECT_EQ(reader.Records()[1].offset, 0u);
}

TEST_F(JournalFraming, HeadersArePaddedWithZerosToFour) {
  AppendRecord(journal, RawRecord(13, 99, 0xEE));  // odd size: the next header needs 3 pad bytes
  AppendRecord(journal, RawRecord(12, 98));
  journal.FlushBuffer();

  ASSERT_EQ(sink.pieces.size(), 1u);
  const std::vector<BYTE>& p = sink.pieces[0];
  // 13 bytes, 3 of padding and 12 of the second record make 28. The padding belongs to neither
  // record's size.
  ASSERT_EQ(p.size(), 28u);
  EXPECT_EQ(p[13], 0);
  EXPECT_EQ(p[14], 0);
  EXPECT_EQ(p[15], 0);
  CJournalReader reader = Read(sink);
  ASSERT_TRUE(reader.Finish());
  // Zero padding between records must not be reported as a problem.
  EXPECT_TRUE(reader.Problems().empty());
  ASSERT_EQ(reader.Records().size(), 2u);
  EXPECT_EQ(reader.Records()[1].offset, 16u);
  // Unknown types are skipped by their size.
  EXPECT_NE(DescribeJournalRecord(reader.Records()[0]).find("unknown"), std::string::npos);
}

TEST(JournalPending, BuffersBeforeTheDocumentReachTheSinkFirstAndInOrder) {
  CPieceSink sink;
  CJournal j;
  j.SetSink(&sink);
  AppendRecord(j, RawRecord(16, 99, 1));
  // The return value is the size of the block just kept, although no sink has seen it yet.
  EXPECT_EQ(j.FlushBuffer(), 16u);  // kept: the bytes count
  AppendRecord(j, RawRecord(20, 99, 2));
  j.FlushBuffer();
  EXPECT_TRUE(sink.pieces.empty());
  EXPECT_EQ(j.PendingBlockCount(), 2u);

  // Starting the document does not hand on the pending blocks by itself in this test's order of
  // calls; they are checked after the next flush.
  j.SetDocumentStarted(true);
  AppendRecord(j, RawRecord(24, 99, 3));
  // This flush delivers 16 + 20 + 24 = 60 bytes, but the result covers only the current buffer and
  // leaves out the two pending blocks.
  EXPECT_EQ(j.FlushBuffer(), 24u);  // what the sink reported for the buffer itself
  ASSERT_EQ(sink.pieces.size(), 3u);
  EXPECT_EQ(sink.pieces[0].size(), 16u);
  EXPECT_EQ(sink.pieces[1].size(), 20u);
  EXPECT_EQ(sink.pieces[2].size(), 24u);
  EXPECT_EQ(j.PendingBlockCount(), 0u);
}

TEST(JournalPending, WithoutAJobControllerPiecesAreDropped) {
  CJournal j;
  j.SetDocumentStarted(true);
  AppendRecord(j, RawRecord(16, 99));
  EXPECT_EQ(j.FlushBuffer(), 0u);
  // The buffer is emptied even though nobody took the piece, so later records start from an empty
  // buffer again.
  EXPECT_EQ(j.FillCount(), 0u);
  EXPECT_EQ(j.FlushBuffer(), 0u);  // empty buffer
}

TEST_F(JournalFraming, EscapeOf300000BytesBecomesThreeRecordsEachStartingABuffer) {
  std::vector<BYTE> data(300000);
  // The pattern repeats every 256 bytes, and a chunk of 131036 bytes is no multiple of 256, so
  // swapped or repeated chunks would show up in the final comparison.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<BYTE>(i * 7 + 3);
  const ULONG ret = JournalSendPassThrough(journal, PASSTHROUGH, data.data(), static_cast<ULONG>(data.size()), nullptr,
                                           0, 0);
  journal.FlushBuffer();
  // The result is the first data word, low byte first: the bytes 3 and 10 give 3 + 10 * 256 =
  // 2563. It comes from the whole data, not from a later chunk.
  EXPECT_EQ(ret, static_cast<ULONG>(data[0] | data[1] << 8));

  ASSERT_EQ(sink.pieces.size(), 3u);
  CJournalReader reader = Read(sink);
  ASSERT_TRUE(reader.Finish());
  const auto& recs = reader.Records();
  ASSERT_EQ(recs.size(), 3u);
  // The first two carry as much as fits in a whole buffer after their 36-byte head.
  const DWORD chunks[3] = {kBuf - 36, kBuf - 36, 300000 - 2 * (kBuf - 36)};
  // 0x1 marks the PASSTHROUGH escape on each chunk, 0x20 only the first and 0x40 only the last.
  const DWORD flags[3] = {0x1 | 0x20, 0x1, 0x1 | 0x40};
  std::vector<BYTE> joined;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(recs[i].piece, static_cast<size_t>(i));
    EXPECT_EQ(recs[i].offset, 0u);
    EXPECT_EQ(recs[i].pieces, 1u);  // an escape record never straddles
    EXPECT_EQ(recs[i].bType, JREC_ESCAPE);
    EXPECT_EQ(JournalU32(recs[i].bytes, 12), flags[i]);
    // Each chunk repeats the total length; its own length follows at offset 28.
    EXPECT_EQ(JournalU32(recs[i].bytes, 24), 300000u);
    EXPECT_EQ(JournalU32(recs[i].bytes, 28), chunks[i]);
    // The chunk's offset in the data, compared before this chunk is joined: 0, then 131036, then
    // 262072. The last chunk carries the remaining 37928 bytes.
    EXPECT_EQ(JournalU32(recs[i].bytes, 32), joined.size());
    EXPECT_EQ(recs[i].cbSize, 36 + chunks[i]);
    joined.insert(joined.end(), recs[i].bytes.begin() + 36, recs[i].bytes.end());
  }
  EXPECT_EQ(joined, data);
}

TEST_F(JournalFraming, EscapeChunkIsNotStartedInTheLast127Bytes) {
  // The 100 bytes left would hold the 36-byte head and 64 bytes of data, yet the escape must move
  // on whole.
  AppendRecord(journal, RawRecord(kBuf - 100, 99));
  const BYTE data[300] = {1, 2, 3};
  JournalSendPassThrough(journal, PASSTHROUGH, data, sizeof(data), nullptr, 0, 0);
  journal.FlushBuffer();
  CJournalReader reader = Read(sink);
  ASSERT_TRUE(reader.Finish());
  ASSERT_EQ(reader.Records().size(), 2u);
  EXPECT_EQ(reader.Records()[1].piece, 1u);
  // All 300 bytes travel in one chunk, which is why the flags below hold both first and last.
  EXPECT_EQ(JournalU32(reader.Records()[1].bytes, 28), 300u);
  EXPECT_EQ(JournalU32(reader.Records()[1].bytes, 12), 0x1u | 0x20 | 0x40);
}

TEST_F(JournalFraming, EscapeWithoutDataIsOneRecordWithFirstAndLast) {
  // Null data with length 0 gives the result 0, but the call still leaves a record consisting of
  // the 36-byte head alone.
  EXPECT_EQ(JournalSendPassThrough(journal, PASSTHROUGH, nullptr, 0, nullptr, 0, 0), 0u);
  journal.FlushBuffer();
  CJournalReader reader = Read(sink);
  ASSERT_TRUE(reader.Finish());
  ASSERT_EQ(reader.Records().size(), 1u);
  EXPECT_EQ(reader.Records()[0].cbSize, 36u);
  EXPECT_EQ(JournalU32(reader.Records()[0].bytes, 12), 0x1u | 0x20 | 0x40);
  EXPECT_EQ(JournalU32(reader.Records()[0].bytes, 24), 0u);
}

// Escape flags and results; expected values from the escape-flag table of the journal format.
struct EscapeCase {
  ULONG iEsc;
  std::vector<BYTE> data;
  // Passed with each call, but expected in the record at offset 16 only for POSTSCRIPT_INJECTION.
  DWORD point;
  DWORD flags;       // without FIRST/LAST
  WORD headerWord;
  // The first data word, low byte first, so {2, 1} gives 0x102. DOWNLOADHEADER answers 1 instead
  // and keeps its word in the record.
  ULONG result;
  const char* why;
};

TEST_F(JournalFraming, EscapeFlagsWordAndResult) {
  const EscapeCase cases[] = {
      {PASSTHROUGH, {5, 0, 'A'}, 0, 0x1, 0, 5, "count word returned"},
      {POSTSCRIPT_PASSTHROUGH, {2, 1, 'x'}, 0, 0x2, 0, 0x102, "first word returned"},
      {POSTSCRIPT_DATA, {1, 0, 'x'}, 0, 0x4, 0, 1, ""},
      {EPSPRINTING, {1, 0}, 0, 0x8 | 0x10, 0, 1, "EPS on when its word is not 0"},
      {EPSPRINTING, {0, 0}, 0, 0x8, 0, 0, "EPS off"},
      {DOWNLOADHEADER, {0x34, 0x12}, 0, 0x80, 0x1234, 1, "header word kept, result 1"},
      {CLIP_TO_PATH, {}, 0, 0x100, 0, 0, "no data gives 0"},
      {BEGIN_PATH, {}, 0, 0x200, 0, 0, ""},
      {END_PATH, {}, 0, 0x400, 0, 0, ""},
      {SPCLPASSTHROUGH2, {3, 0, 1, 2, 3}, 0, 0x1000, 0, 3, ""},
      {POSTSCRIPT_INJECTION, {7, 0, 'p'}, 5, 0x4000, 0, 7, "injection point recorded"},
      {PASSTHROUGH, {9}, 0, 0x1, 0, 9, "a single byte is the word's low byte"},
  };
  for (const EscapeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.iEsc) + ": " + c.why);
    // The journal is shared by the cases and emptied by each flush; the sink has to be cleared by
    // hand, or the reader would also find the records of earlier cases.
    sink.pieces.clear();
    // An empty vector's data() need not be null, so the case without data passes null explicitly.
    EXPECT_EQ(JournalSendPassThrough(journal, c.iEsc, c.data.empty() ? nullptr : c.data.data(),
                                     static_cast<ULONG>(c.data.size()), nullptr, 0, c.point),
              c.result);
    journal.FlushBuffer();
    CJournalReader reader = Read(sink);
    ASSERT_TRUE(reader.Finish());
    ASSERT_EQ(reader.Records().size(), 1u);
    const auto& r = reader.Records()[0].bytes;
    EXPECT_EQ(JournalU32(r, 12), c.flags | 0x20 | 0x40);
    EXPECT_EQ(JournalU32(r, 16), c.iEsc == POSTSCRIPT_INJECTION ? c.point : 0u);
    EXPECT_EQ(JournalU16(r, 20), c.headerWord);
    // The record ends right after its data: three data bytes give 39 bytes, with no padding
    // counted in.
    EXPECT_EQ(std::vector<BYTE>(r.begin() + 36, r.end()), c.data);
  }
}

TEST_F(JournalFraming, DownloadHeaderNamesItsProcsetOnlyWhenTheBufferHoldsIt) {
  char out[9];
  // Filled with a non-zero letter so that a missing terminator, or an unwanted write into the
  // small buffer below, can be seen.
  std::memset(out, 'z', sizeof(out));
  // The name has 8 letters and needs 9 bytes with its terminator. One byte less leaves the buffer
  // untouched, while the result stays 1.
  EXPECT_EQ(JournalSendPassThrough(journal, DOWNLOADHEADER, nullptr, 0, out, 9, 0), 1u);
  EXPECT_STREQ(out, "VPDLBASE");
  char small[8];
  std::memset(small, 'z', sizeof(small));
  EXPECT_EQ(JournalSendPassThrough(journal, DOWNLOADHEADER, nullptr, 0, small, 8, 0), 1u);
  EXPECT_EQ(small[0], 'z');
}

TEST(JournalStartDoc, NameIsCutTo259AndTheDevmodeFollowsAfterEarlierBlocks) {
  CPieceSink sink;
  CJournal j;
  j.SetSink(&sink);
  // A pass-through before the document starts comes first.
  const BYTE esc[] = {1, 0, 'E'};
  JournalSendPassThrough(j, PASSTHROUGH, esc, sizeof(esc), nullptr, 0, 0);
  j.FlushBuffer();

  std::u16string name(300, u'n');
  // Index 258 is the 259th and last character that is kept; the marker shows that the cut falls
  // neither earlier nor later.
  name[258] = u'L';
  std::vector<BYTE> dm(220 + 16, 0xAB);  // dmSize 220, dmDriverExtra 16
  const WORD dmSize = 220;
  const WORD dmExtra = 16;
  // dmSize and dmDriverExtra sit at offsets 68 and 70 of a DEVMODEW. Their sum, 220 + 16, must
  // match the 236 bytes passed.
  std::memcpy(dm.data() + 68, &dmSize, 2);
  std::memcpy(dm.data() + 70, &dmExtra, 2);
  // This call also starts the document, so the pending escape goes to the sink ahead of the new
  // record.
  j.WriteStartDocRecord(name.c_str(), dm.data(), static_cast<DWORD>(dm.size()));
  EXPECT_TRUE(j.DocumentStarted());
  EXPECT_EQ(j.FillCount(), 0u);  // handed on after the DEVMODE

  CJournalReader reader;
  for (const auto& p : sink.pieces) reader.AddPiece(p.data(), p.size());
  ASSERT_TRUE(reader.Finish());
  ASSERT_EQ(reader.Records().size(), 2u);
  EXPECT_EQ(reader.Records()[0].bType, JREC_ESCAPE);
  const auto& r = reader.Records()[1].bytes;
  ASSERT_EQ(reader.Records()[1].bType, JREC_START_DOC);
  // The fixed part is 12 bytes of header, 260 characters of 2 bytes and a 4-byte field at 532, so
  // the DEVMODE begins at 536.
  EXPECT_EQ(r.size(), 536u + dm.size());
  EXPECT_EQ(JournalU16(r, 12 + 2 * 258), u'L');
  EXPECT_EQ(JournalU16(r, 12 + 2 * 259), 0);  // the 260th character is gone
  for (size_t i = 259; i < 260; ++i) EXPECT_EQ(JournalU16(r, 12 + 2 * i), 0);
  EXPECT_EQ(JournalU32(r, 532), 0u);
  EXPECT_EQ(std::vector<BYTE>(r.begin() + 536, r.end()), dm);
  EXPECT_EQ(DescribeJournalRecord(reader.Records()[1]).find("BAD"), std::string::npos);
}

TEST(JournalStartDoc, NoNameGivesAnEmptyName) {
  CPieceSink sink;
  CJournal j;
  j.SetSink(&sink);
  j.WriteStartDocRecord(nullptr, nullptr, 0);
  // No flush is called here: writing the record has already handed it on.
  ASSERT_EQ(sink.pieces.size(), 1u);
  CJournalReader reader;
  reader.AddPiece(sink.pieces[0].data(), sink.pieces[0].size());
  ASSERT_TRUE(reader.Finish());
  ASSERT_EQ(reader.Records().size(), 1u);
  EXPECT_EQ(reader.Records()[0].cbSize, 536u);
  EXPECT_EQ(JournalU16(reader.Records()[0].bytes, 12), 0);
}

// Broken streams: the reader reports and stops, it never reads past what it was given.
TEST(JournalReaderInput, BrokenStreamsAreReportedNotFollowed) {
  auto rec = [](DWORD size, BYTE type) { return RawRecord(size, type); };
  struct Case {
    std::vector<std::vector<BYTE>> pieces;
    // Records expected even when Finish fails: those read whole before the broken place are kept.
    size_t records;
    bool ok;
    const char* why;
  };
  std::vector<BYTE> noTag = rec(16, 99);
  noTag[0] = 'X';
  std::vector<BYTE> tiny = rec(16, 99);
  tiny[4] = 8;  // size below the header
  std::vector<BYTE> trailing = rec(16, 99);
  trailing.insert(trailing.end(), {1, 2, 3, 4, 5, 6});
  std::vector<BYTE> huge = rec(16, 99);
  // Added to the 16 bytes present, this size is exactly 2 to the power of 32, so a 32-bit sum
  // would wrap to 0 and make the record look complete.
  const DWORD big = 0xFFFFFFF0u;
  std::memcpy(huge.data() + 4, &big, 4);
  std::vector<BYTE> bitsSplit = rec(16, 99);
  // Room for only the first 12 bytes of a bitmap bits record, whose header needs 20 in one piece.
  bitsSplit.resize(16 + 12);
  std::vector<BYTE> bits = rec(40, JREC_BITMAP_BITS);
  std::memcpy(bitsSplit.data() + 16, bits.data(), 12);
  const Case cases[] = {
      {{rec(16, 99), rec(20, 98)}, 2, true, "well formed"},
      {{noTag}, 0, false, "no tag at the start"},
      {{tiny}, 0, false, "size below 12"},
      {{trailing}, 1, false, "bytes after the last record that are no header"},
      {{huge}, 0, false, "record larger than the stream stays incomplete"},
      {{bitsSplit}, 1, false, "bitmap bits header split across pieces"},
      {{std::vector<BYTE>(11, 0)}, 0, false, "eleven zero bytes"},
      {{{}}, 0, true, "an empty piece"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    CJournalReader reader;
    for (const auto& p : c.pieces) reader.AddPiece(p.data(), p.size());
    EXPECT_EQ(reader.Finish(), c.ok);
    EXPECT_EQ(reader.Records().size(), c.records);
  }
}

TEST(JournalReaderInput, PieceFileFraming) {
  std::vector<BYTE> file;
  const std::vector<BYTE> r = RawRecord(16, 99);
  const DWORD n = static_cast<DWORD>(r.size());
  // In the file each piece follows a 4-byte count of its bytes, here 16.
  file.insert(file.end(), reinterpret_cast<const BYTE*>(&n), reinterpret_cast<const BYTE*>(&n) + 4);
  file.insert(file.end(), r.begin(), r.end());
  CJournalReader reader;
  std::string error;
  EXPECT_TRUE(ReadJournalPieceFile(file, reader, &error));
  EXPECT_EQ(reader.Records().size(), 1u);
  file.push_back(1);  // a stray byte
  // A new reader is needed because the first one already holds the record.
  CJournalReader second;
  EXPECT_FALSE(ReadJournalPieceFile(file, second, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace

namespace {

// Padding that fills the buffer to its end, with no minimum asked: the data goes to the next.
TEST(JournalFramingEdge, PaddingToTheEndThenDataStartsTheNextBuffer) {
  qv::journal_test::CPieceSink sink;
  CJournal j;
  j.SetSink(&sink);
  j.SetDocumentStarted(true);
  // Leaves 2 bytes, which are exactly the padding needed to reach a multiple of 4.
  std::vector<BYTE> filler(131072 - 2, 0x11);
  j.AppendBody(filler.data(), static_cast<DWORD>(filler.size()));
  const BYTE data[4] = {1, 2, 3, 4};
  // The result counts the 4 data bytes and not the 2 padding bytes, though these do appear in the
  // size of the first piece.
  EXPECT_EQ(j.Append(data, sizeof(data), true, false, 0), 4u);
  j.FlushBuffer();
  ASSERT_EQ(sink.pieces.size(), 2u);
  EXPECT_EQ(sink.pieces[0].size(), 131072u);
  EXPECT_EQ(sink.pieces[1], std::vector<BYTE>(data, data + 4));
}

}  // namespace
