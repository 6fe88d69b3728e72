// The sealed compiled model file: record count and checksum written by the compiler, verified by
// the check and the reader; files of the older format still read.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "ModelData.h"
#include "ModelDataFile.h"
#include "ModelDump.h"
#include "ModelFileCheck.h"
#include "ModelTestUtil.h"

namespace {

// The colour demo model as the compiler writes it.
const std::vector<BYTE>& Sealed() {
  static const std::vector<BYTE> file = [] {
    CModelData md;
    EXPECT_TRUE(md.LoadTextImage(modeltest::ReadFileBytes(std::string(QV_MODELS_DIR) + "/qw7655c.mds")));
    EXPECT_TRUE(md.CompileSections()) << md.LastErrorText();
    return md.BuildImage(FILETIME{0x11111111, 0x01D00000}, FILETIME{0x22222222, 0x01D00000});
  }();
  return file;
}

// Offsets of every record of a file that walks.
std::vector<size_t> RecordOffsets(const std::vector<BYTE>& file) {
  std::vector<size_t> out;
  for (size_t off = MDX_HEADER_SIZE; off + sizeof(MODEL_RECORD_HEADER) <= file.size();) {
    out.push_back(off);
    MODEL_RECORD_HEADER h;
    std::memcpy(&h, file.data() + off, sizeof h);
    off += h.dwSize;
  }
  return out;
}

// Refused by the check (mdxtool check) and by the reader, both with a reason. The reader's
// line on the standard output is captured by the caller.
void ExpectRefused(const std::vector<BYTE>& file, const std::string& why) {
  const ModelCheckResult check = CheckModelImage(file);
  EXPECT_FALSE(check.errors.empty()) << why;
  CModelDataFile f;
  const bool loaded = f.Load(file);
  // The reader keeps taking a file of the header alone (it has no BASE_FEATURES to ask for);
  // every other cut or change is refused there too.
  if (file.size() > MDX_HEADER_SIZE) {
    EXPECT_FALSE(loaded) << why;
    EXPECT_FALSE(f.LastErrorText().empty()) << why;
  }
}

TEST(ModelFileSeal, CompiledFileIsSealedAndReads) {
  const std::vector<BYTE>& file = Sealed();
  const std::vector<size_t> records = RecordOffsets(file);
  ASSERT_GT(records.size(), 100u);
  MODEL_FILE_CHECK check;
  ASSERT_EQ(records.back(), file.size() - sizeof check) << "the FILE_CHECK record ends the file";
  std::memcpy(&check, file.data() + records.back(), sizeof check);
  EXPECT_EQ(check.hdr.wType, MDT_FILE_CHECK);
  EXPECT_EQ(check.hdr.wIndex, 0);
  EXPECT_EQ(check.hdr.dwSize, 20u);
  EXPECT_EQ(check.dwRecordCount, records.size() - 1);
  // zlib's crc32 of "123456789" is the standard check value of CRC-32 (ISO-HDLC).
  const std::string nine = "123456789";
  EXPECT_EQ(ModelFileChecksum({reinterpret_cast<const BYTE*>(nine.data()), nine.size()}), 0xCBF43926u);
  EXPECT_EQ(check.dwChecksum, ModelFileChecksum({file.data(), file.size() - 4}));
  WORD format = 0;
  EXPECT_EQ(CheckModelFileSeal(file, &format), "");
  EXPECT_EQ(format, MODEL_FILE_FORMAT_CHECKED);

  const ModelCheckResult result = CheckModelImage(file);
  EXPECT_TRUE(result.errors.empty()) << result.errors.front();
  EXPECT_TRUE(result.warnings.empty());
  EXPECT_EQ(result.records, records.size() - 1) << "the FILE_CHECK record is not a model record";
  CModelDataFile f;
  ASSERT_TRUE(f.Load(file)) << f.LastErrorText();
  EXPECT_EQ(f.GetBaseFeatures()->FileFormat, MODEL_FILE_FORMAT_CHECKED);
}

// What the older compiler wrote still reads, with the same answers, and passes the check with a
// warning; the sealed file is those bytes with the format and one record added.
TEST(ModelFileSeal, OlderFormatStillReads) {
  const std::vector<BYTE> older = modeltest::OlderFormat(Sealed());
  EXPECT_EQ(CheckModelFileSeal(older), "");
  const ModelCheckResult check = CheckModelImage(older);
  ASSERT_TRUE(check.errors.empty()) << check.errors.front();
  ASSERT_EQ(check.warnings.size(), 1u);
  EXPECT_NE(check.warnings[0].find("older file format"), std::string::npos);
  CModelDataFile a, b;
  ASSERT_TRUE(a.Load(older)) << a.LastErrorText();
  ASSERT_TRUE(b.Load(Sealed()));
  EXPECT_EQ(a.GetMediaSizeCount(), b.GetMediaSizeCount());
  EXPECT_EQ(a.GetOutputBinCount(), b.GetOutputBinCount());
  EXPECT_EQ(a.GetMediaSourceCount(), b.GetMediaSourceCount());
  EXPECT_EQ(std::memcmp(a.GetBaseFeatures(), b.GetBaseFeatures(), MODEL_BASE_FILE_FORMAT_OFFSET), 0);
  std::string dumpOlder, dumpSealed, error;
  ASSERT_TRUE(DumpModelImage(older, dumpOlder, error)) << error;
  ASSERT_TRUE(DumpModelImage(Sealed(), dumpSealed, error)) << error;
  EXPECT_NE(dumpSealed.find("FILE_CHECK(23) index=0 size=20 RecordCount="), std::string::npos);
  EXPECT_NE(dumpSealed.find(" FileFormat=1 "), std::string::npos);
}

// Every cut of a sealed file is refused: inside a record, at each record boundary, down to the
// header alone and below it.
TEST(ModelFileSeal, EveryTruncationIsRefused) {
  const std::vector<BYTE>& file = Sealed();
  EXPECT_EQ(CheckModelImage({file.begin(), file.begin() + MDX_HEADER_SIZE}).errors.at(0), "no BASE_FEATURES record");
  testing::internal::CaptureStdout();
  for (size_t n = 0; n < file.size(); ++n) {
    ExpectRefused(std::vector<BYTE>(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n)),
                  "cut to " + std::to_string(n) + " bytes");
  }
  testing::internal::GetCapturedStdout();
}

// CRC-32 finds every change of up to 32 bits in a row; a fixed table of 1,500 random single-bit
// flips and 1,500 random byte values, anywhere in the file, header and checksum included.
TEST(ModelFileSeal, RandomFlipsAreRefused) {
  const std::vector<BYTE>& file = Sealed();
  std::mt19937 rng(20240519);
  testing::internal::CaptureStdout();
  for (int i = 0; i < 1500; ++i) {
    std::vector<BYTE> bad = file;
    const size_t at = rng() % bad.size();
    const unsigned bit = rng() % 8;
    bad[at] = static_cast<BYTE>(bad[at] ^ (1u << bit));
    ExpectRefused(bad, "bit " + std::to_string(bit) + " of byte " + std::to_string(at) + " flipped");
  }
  for (int i = 0; i < 1500; ++i) {
    std::vector<BYTE> bad = file;
    const size_t at = rng() % bad.size();
    const BYTE value = static_cast<BYTE>(1 + rng() % 255);
    bad[at] = static_cast<BYTE>(bad[at] ^ value);
    ExpectRefused(bad, "byte " + std::to_string(at) + " changed");
  }
  testing::internal::GetCapturedStdout();
}

// Damage to the seal itself, each with the reason the check gives.
TEST(ModelFileSeal, DamagedSealsAreRefusedWithTheirReason) {
  const std::vector<BYTE>& sealed = Sealed();
  const size_t last = sealed.size() - sizeof(MODEL_FILE_CHECK);
  const size_t format = MDX_HEADER_SIZE + MODEL_BASE_FILE_FORMAT_OFFSET;
  auto edit = [&](auto change) {
    std::vector<BYTE> f = sealed;
    change(f);
    return f;
  };
  auto resealed = [](std::vector<BYTE> f) {
    // A checksum that matches the changed bytes, so that the other rule has to find it.
    const DWORD crc = ModelFileChecksum({f.data(), f.size() - 4});
    std::memcpy(f.data() + f.size() - 4, &crc, 4);
    return f;
  };
  const std::vector<BYTE> checkRecord(sealed.begin() + static_cast<std::ptrdiff_t>(last), sealed.end());
  struct Case {
    std::vector<BYTE> file;
    const char* reason;  // a piece of the check's message
  } cases[] = {
      {edit([&](auto& f) { f[format] = 0; }), "names the older format"},
      {edit([&](auto& f) { f[format] = 2; }), "file format 2 is not one this driver reads"},
      {std::vector<BYTE>(sealed.begin(), sealed.begin() + static_cast<std::ptrdiff_t>(last)), "is missing"},
      {resealed(edit([&](auto& f) { f.insert(f.end(), checkRecord.begin(), checkRecord.end()); })), "not the last"},
      {resealed(edit([&](auto& f) { f[last + 12] ^= 1; })), "counts"},
      {edit([&](auto& f) { f[last - 1] ^= 0x80; }), "checksum"},
      {edit([&](auto& f) { f[3] ^= 0x01; }), "checksum"},
      {resealed(edit([&](auto& f) { f[last + 2] = 1; })), "index 1"},
      {resealed(edit([&](auto& f) {
         f.insert(f.end(), 4, 0);
         f[last + 4] = 24;
       })),
       "holds 24 bytes"},
  };
  for (const Case& c : cases) {
    const ModelCheckResult check = CheckModelImage(c.file);
    ASSERT_FALSE(check.errors.empty()) << c.reason;
    EXPECT_NE(check.errors[0].find(c.reason), std::string::npos) << check.errors[0];
    CModelDataFile f;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(f.Load(c.file)) << c.reason;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Invalid MD checksum\n") << c.reason;
    EXPECT_NE(f.LastErrorText().find(c.reason), std::string::npos) << f.LastErrorText();
  }
}

}  // namespace
