// The byte writer: buffering and offsets, number and string formats, and the encoders checked
// against decoders written here from ISO 32000-1 7.4 (ASCII85, run-length) and against zlib.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "pdf_test_support.h"
#include "PdfHash.h"
#include "ReAllocBuffer.h"

namespace {

using pdftest::RecordingJob;

std::vector<BYTE> Ascii85Decode(const std::vector<BYTE>& in) {
  std::vector<BYTE> out;
  DWORD value = 0;
  int n = 0;
  for (std::size_t k = 0; k < in.size(); ++k) {
    const BYTE c = in[k];
    if (c == '~') break;
    if (c == 'z' && n == 0) {
      out.insert(out.end(), 4, 0);
      continue;
    }
    value = value * 85 + (c - 33);
    if (++n == 5) {
      for (int b = 3; b >= 0; --b) out.push_back(static_cast<BYTE>(value >> (8 * b)));
      value = 0;
      n = 0;
    }
  }
  if (n > 0) {
    const int kept = n - 1;
    for (int p = n; p < 5; ++p) value = value * 85 + 84;
    for (int b = 3; b >= 4 - kept; --b) out.push_back(static_cast<BYTE>(value >> (8 * b)));
  }
  return out;
}

std::vector<BYTE> RunLengthDecode(const std::vector<BYTE>& in, bool* sawEnd) {
  std::vector<BYTE> out;
  *sawEnd = false;
  for (std::size_t k = 0; k < in.size();) {
    const BYTE c = in[k++];
    if (c == 128) {
      *sawEnd = k == in.size();
      break;
    }
    if (c < 128) {
      out.insert(out.end(), in.begin() + k, in.begin() + k + c + 1);
      k += c + 1;
    } else {
      out.insert(out.end(), 257 - c, in[k++]);
    }
  }
  return out;
}

std::vector<BYTE> Inflate(const std::vector<BYTE>& in, std::size_t size) {
  std::vector<BYTE> out(size + 16);
  uLongf n = out.size();
  if (uncompress(out.data(), &n, in.data(), in.size()) != Z_OK) return {};
  out.resize(n);
  return out;
}

std::vector<BYTE> Bytes(const std::string& s) { return std::vector<BYTE>(s.begin(), s.end()); }

TEST(PdfWriter, BuffersWholeBlocksAndCountsOffsets) {
  struct Case {
    DWORD pending, length;
    std::vector<DWORD> pieces;  // handed to the job, in order
    DWORD leftPending;
    const char* why;
  } cases[] = {
      {0, 65536, {}, 65536, "a full buffer's worth stays pending"},
      {10, 200000, {10, 65535, 65535, 65535}, 3395, "pending bytes first, then 65,535-byte pieces"},
      {1000, 4, {}, 1004, "a small write appends"},
  };
  for (const Case& c : cases) {
    RecordingJob job;
    CPdfWriter writer(nullptr, &job);
    std::vector<BYTE> first(c.pending, 'a'), data(c.length, 'b');
    if (c.pending) writer.PrintStream(first.data(), static_cast<LONG>(first.size()));
    EXPECT_EQ(writer.PrintStream(data.data(), static_cast<LONG>(data.size())), c.pending) << c.why;
    EXPECT_EQ(job.pieces, c.pieces) << c.why;
    EXPECT_EQ(writer.PendingBytes(), c.leftPending) << c.why;
    EXPECT_EQ(writer.GetBytesWritten(), c.pending + c.length) << c.why;
    writer.FlushBuffer();
    EXPECT_EQ(job.bytes.size(), c.pending + c.length) << c.why;
  }
}

TEST(PdfWriter, FailedWriteStopsAndReportsZero) {
  RecordingJob job;
  job.fails = true;
  CPdfWriter writer(nullptr, &job);
  std::vector<BYTE> data(70000, 'x');
  EXPECT_EQ(writer.PrintStream("abc", 3), 0u);
  EXPECT_EQ(writer.PrintStream(data.data(), 70000), 0u);
  EXPECT_EQ(writer.GetBytesWritten(), 3u) << "the count keeps what was counted before";
  EXPECT_EQ(writer.FlushBuffer(), 0u);
  EXPECT_EQ(writer.PrintStream("", 0), 0u);
}

TEST(PdfWriter, NumbersAndLiterals) {
  struct Case {
    double value;
    const char* text;
  } reals[] = {{0.5, "0.50"}, {1.0, "1"}, {0.0, "0"}, {-2.0, "-2.00"}, {12.345, "12.35"}};
  for (const Case& c : reals) {
    RecordingJob job;
    CPdfWriter writer(nullptr, &job);
    writer.WriteReal(c.value, false);
    writer.FlushBuffer();
    EXPECT_EQ(job.Text(), c.text);
  }
  struct Lit {
    std::string in;
    std::string out;
  } literals[] = {
      {"a(b)\\c", "(a\\(b\\)\\\\c)"},
      {"x\ny\rz", "(x\\ny\\rz)"},
  };
  for (const Lit& c : literals) {
    RecordingJob job;
    CPdfWriter writer(nullptr, &job);
    writer.WriteLiteral(reinterpret_cast<const BYTE*>(c.in.data()), static_cast<DWORD>(c.in.size()), 0, 0);
    writer.FlushBuffer();
    EXPECT_EQ(job.Text(), c.out);
  }
  RecordingJob job;
  CPdfWriter writer(nullptr, &job);
  const WCHAR wide[] = {u'A', u'(', 0x010A, 0};
  writer.WriteWideLiteral(wide, 0, 0, 0);
  writer.WriteLiteral(reinterpret_cast<const BYTE*>(""), 0, 0, 0);
  writer.FlushBuffer();
  EXPECT_EQ(job.bytes, (std::vector<BYTE>{'(', 0xFE, 0xFF, 0, 'A', 0, '\\', '(', 1, '\\', 'n', ')', '(', ')'}))
      << "UTF-16BE with a BOM; special bytes of a unit are escaped; an empty literal is () (it wrote nothing, "
         "which left its key without a value)";
}

TEST(PdfWriter, EncodersAgainstIndependentDecoders) {
  RecordingJob job;
  CPdfWriter writer(nullptr, &job);
  struct Case {
    std::vector<BYTE> input;
    std::vector<BYTE> a85;  // expected ASCII85 when given
    std::vector<BYTE> rle;  // expected run-length when given
    const char* why;
  };
  std::vector<BYTE> equal130(130, 0x41);
  std::vector<BYTE> rle130 = {130, 0x41, 254, 0x41, 128};
  std::vector<BYTE> mixed;
  for (int k = 0; k < 300; ++k) mixed.push_back(static_cast<BYTE>(k % 7 == 0 ? 9 : k * 31));
  std::vector<BYTE> large(100000);
  for (std::size_t k = 0; k < large.size(); ++k) large[k] = static_cast<BYTE>((k * k) >> 7);
  // No two neighbours equal: literals of 127 bytes all through (a picture's rows), each with its
  // count byte.
  std::vector<BYTE> literals(120000);
  for (std::size_t k = 0; k < literals.size(); ++k) literals[k] = static_cast<BYTE>(k * 37 + k / 256);
  const Case cases[] = {
      {{0, 0, 0, 0}, Bytes("z~>"), {}, "a zero group is z"},
      {{0}, Bytes("!!~>"), {}, "a short group keeps n + 1 digits"},
      {Bytes("Man "), Bytes("9jqo^~>"), {}, "the classic example"},
      {{1, 2, 3}, {}, {2, 1, 2, 3, 128}, "three different bytes are a literal"},
      {equal130, {}, rle130, "a run of 127, then a run of 3"},
      {mixed, {}, {}, "runs between literals"},
      {large, {}, {}, "more than one 64 KB piece"},
      {literals, {}, {}, "literals only, one count byte for each 127"},
  };
  for (const Case& c : cases) {
    DWORD n = static_cast<DWORD>(c.input.size());
    PdfBytes a = writer.Ascii85Encode(c.input.data(), &n);
    std::vector<BYTE> a85(a.get(), a.get() + n);
    if (!c.a85.empty()) {
      EXPECT_EQ(a85, c.a85) << c.why;
    }
    EXPECT_EQ(Ascii85Decode(a85), c.input) << c.why;
    n = static_cast<DWORD>(c.input.size());
    PdfBytes r = writer.RunLengthEncode(c.input.data(), &n);
    std::vector<BYTE> rle(r.get(), r.get() + n);
    if (!c.rle.empty()) {
      EXPECT_EQ(rle, c.rle) << c.why;
    }
    bool sawEnd = false;
    EXPECT_EQ(RunLengthDecode(rle, &sawEnd), c.input) << c.why;
    EXPECT_TRUE(sawEnd) << c.why;
    n = static_cast<DWORD>(c.input.size());
    PdfBytes f = writer.FlateCompress(c.input.data(), &n);
    EXPECT_EQ(Inflate(std::vector<BYTE>(f.get(), f.get() + n), c.input.size()), c.input) << c.why;
  }
  DWORD none = 0;
  EXPECT_EQ(writer.FlateCompress(nullptr, &none), nullptr);
  EXPECT_EQ(writer.Ascii85Encode(large.data(), &none), nullptr);
  DWORD size = 300;
  EXPECT_EQ(writer.DCTEncode(mixed.data(), &size, 10, 10), nullptr) << "no render module";
}

TEST(PdfWriter, HexAndPasswordEncoding) {
  char hex[5];
  const BYTE bytes[] = {0x00, 0xAB};
  HexEncode(bytes, 2, hex);
  EXPECT_STREQ(hex, "00AB");
  RecordingJob job;
  CPdfWriter writer(nullptr, &job);
  char out[33];
  EXPECT_EQ(writer.EncodePasswordHex("secret", 6, out), 1);
  EXPECT_EQ(std::string(out).size(), 12u);
  BYTE scrambled[6], back[6];
  for (int k = 0; k < 6; ++k) scrambled[k] = static_cast<BYTE>(std::stoi(std::string(out + 2 * k, 2), nullptr, 16));
  ScramblePassword(scrambled, 6, back);
  EXPECT_EQ(std::string(back, back + 6), "secret") << "the printer undoes it with the same table";
  EXPECT_EQ(writer.EncodePasswordHex("", 0, out), 0);
  std::array<BYTE, 256> notPermutation{};
  EXPECT_FALSE(SetPasswordScrambleTable(notPermutation));
}

TEST(ReAllocBuffer, GrowsKeepsBytesAndCopiesOut) {
  ReAllocBuffer buffer;
  EXPECT_EQ(buffer.Blocks(), 1u);
  std::vector<BYTE> data(65536 * 3 + 5, 7);
  EXPECT_EQ(buffer.WriteToBuffer(data.data(), static_cast<DWORD>(data.size())), data.size());
  EXPECT_EQ(buffer.WriteToBuffer(BYTE{9}), 1u);
  EXPECT_GE(buffer.Blocks(), 4u);
  EXPECT_EQ(buffer.Used() + buffer.FreeSpace(), buffer.Blocks() * ReAllocBuffer::kBlock);
  std::vector<BYTE> out(buffer.Used());
  EXPECT_EQ(buffer.CopyOut(nullptr, 0), data.size() + 1);
  EXPECT_EQ(buffer.CopyOut(out.data(), 10), data.size() + 1) << "too small: nothing copied";
  EXPECT_EQ(out[0], 0);
  buffer.CopyOut(out.data(), static_cast<DWORD>(out.size()));
  EXPECT_EQ(out.back(), 9);
  EXPECT_EQ(buffer.WriteToBuffer(nullptr, 4), 0u);
  buffer.Reset();
  EXPECT_EQ(buffer.Used(), 0u);
}

TEST(PdfWriter, SortComparisons) {
  WORD a[2] = {5, 100}, b[2] = {7, 3};
  EXPECT_LT(CompareFirstWord(a, b), 0);
  EXPECT_GT(CompareSecondWord(a, b), 0);
}

}  // namespace
