// Data queued before the document start and the enciphered output through a temporary file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "job_fixture.h"
#include "platform/file.h"
#include "platform/handle.h"

namespace {

using jobtest::JobTest;

// RC4 written out from the published key schedule and key stream, for checking the job's
// enciphered output independently of the platform's cipher.
std::vector<BYTE> ReferenceRc4(const std::string& key, std::vector<BYTE> data) {
  // The state starts as the values 0 to 255 in order and is only ever swapped, so it remains a
  // permutation.
  BYTE S[256];
  for (int i = 0; i < 256; ++i) S[i] = static_cast<BYTE>(i);
  for (int i = 0, j = 0; i < 256; ++i) {
    // The key repeats over the 256 steps: with 16 characters, step 16 uses key[0] again. An empty
    // key would divide by zero here.
    j = (j + S[i] + static_cast<BYTE>(key[i % key.size()])) & 0xFF;
    std::swap(S[i], S[j]);
  }
  for (size_t k = 0, i = 0, j = 0; k < data.size(); ++k) {
    i = (i + 1) & 0xFF;
    j = (j + S[i]) & 0xFF;
    std::swap(S[i], S[j]);
    // The key stream is XORed in, so the same function enciphers and deciphers. The data came in
    // by value and the caller's copy is unchanged.
    data[k] ^= S[(S[i] + S[j]) & 0xFF];
  }
  return data;
}

std::vector<BYTE> Pattern(size_t n) {
  std::vector<BYTE> v(n);
  // The bytes run 3, 10, 17 and so on; as 7 is odd, all 256 values occur before the pattern
  // repeats.
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<BYTE>((i * 7 + 3) & 0xFF);
  return v;
}

// Builds a pass-through record with its chunk directly behind the header, as one buffer. The total
// equals the chunk size, so the record stands for a complete transfer.
std::vector<BYTE> Escape(DWORD flags, const std::string& chunk) {
  std::vector<BYTE> buf(sizeof(DRAW_PASSTHROUGH) + chunk.size());
  auto* e = reinterpret_cast<DRAW_PASSTHROUGH*>(buf.data());
  e->dwFlags = flags;
  e->cbChunk = static_cast<DWORD>(chunk.size());
  e->cbTotal = e->cbChunk;
  std::memcpy(buf.data() + sizeof(DRAW_PASSTHROUGH), chunk.data(), chunk.size());
  return buf;
}

class QueueTest : public JobTest {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    InstallLibrary("QWRP31RT");
    // The feature set and the output module come from the same library copy, so their calls land
    // in one log.
    SetRecord("FeatureSet1", "QWRP31RT.dll", "CRecFeatureSet", MODULE_FLAG_LOAD);
    SetRecord("PDL1", "QWRP31RT.dll", "CRecPdl", MODULE_FLAG_LOAD);
    job_ = MakeJob();
    // Stands in for the printer: it gathers the bytes and notes the size of each write, and TRUE
    // reports success. Output the job still buffers does not show up here until FlushPrinterData.
    job_->SetPrinterWriter([this](const void* p, DWORD cb) -> BOOL {
      printed_.append(static_cast<const char*>(p), cb);
      pieces_.push_back(cb);
      return TRUE;
    });
  }
  void TearDown() override {
    // The writer captures this fixture, and job_ is declared ahead of printed_ and pieces_, so it
    // would otherwise be destroyed after them. Resetting it here keeps them alive for anything it
    // still writes.
    job_.reset();
    JobTest::TearDown();
  }
  void SetKey(const char* key) {
    // The key text sits 376 bytes into the setup block. No terminator is copied; the zeros the
    // fixture put there end it.
    std::memcpy(reinterpret_cast<BYTE*>(data_->GetPrinterSetup()) + 376, key, std::strlen(key));
  }
  std::unique_ptr<CPrintJob> job_;
  std::string printed_;
  std::vector<DWORD> pieces_;
};

TEST_F(QueueTest, SpecialPassThroughIsQueuedBeforeTheStartAndDroppedAfter) {
  // The literal is split because A to F are hex digits and would otherwise be read as part of the
  // \x02 escape. The chunk is 10 bytes long, of which 8 are printed.
  auto e = Escape(ESCAPE_FLAG_SPCLPASSTHROUGH2 | ESCAPE_FLAG_FIRST, "\x01\x02" "ABCDEFGH");
  ASSERT_TRUE(job_->DispatchPassThrough(reinterpret_cast<DRAW_PASSTHROUGH*>(e.data()),
                                        static_cast<DWORD>(e.size())));
  EXPECT_EQ(job_->QueuedPassThroughCount(), 1u);
  job_->FlushQueuedData();
  EXPECT_TRUE(printed_.empty()) << "before the document start nothing is written";
  // The log is emptied so that the last check sees only calls made from here on.
  ClearLog("QWRP31RT");
  job_->JobStartDoc(false);
  job_->FlushQueuedData();
  job_->FlushPrinterData();
  EXPECT_EQ(printed_, "ABCDEFGH") << "the chunk less its first two bytes";
  job_->DispatchPassThrough(reinterpret_cast<DRAW_PASSTHROUGH*>(e.data()), static_cast<DWORD>(e.size()));
  EXPECT_EQ(Log("QWRP31RT").find("PassThrough"), std::string::npos) << "dropped after the start";
}

TEST_F(QueueTest, EpsFlagWithoutOnTurnsEpsModeOffAndIsDispatched) {
  // EPS mode is switched on first, so finding it off later shows that the record did it.
  job_->SetEpsMode(TRUE);
  job_->JobStartDoc(false);
  ClearLog("QWRP31RT");
  auto e = Escape(ESCAPE_FLAG_EPS, "x");
  job_->DispatchPassThrough(reinterpret_cast<DRAW_PASSTHROUGH*>(e.data()), static_cast<DWORD>(e.size()));
  EXPECT_FALSE(job_->GetEpsMode());
  EXPECT_NE(Log("QWRP31RT").find("CRecFeatureSet#1:PassThrough:1"), std::string::npos);
}

TEST_F(QueueTest, ChunkLongerThanItsRecordIsRefused) {
  auto e = Escape(ESCAPE_FLAG_SPCLPASSTHROUGH2, "abcd");
  // The buffer does hold all four chunk bytes; the refusal rests on the size passed in, 26, which
  // has to cover the header and the chunk.
  EXPECT_FALSE(job_->DispatchPassThrough(reinterpret_cast<DRAW_PASSTHROUGH*>(e.data()), 26));
  EXPECT_EQ(job_->QueuedPassThroughCount(), 0u);
}

TEST_F(QueueTest, FontItemsGoOutBetweenTheMarkersAheadOfThePassThroughBlocks) {
  VPDL_FONT_ITEM a{nullptr, 0, nullptr}, b{nullptr, 0, nullptr};
  job_->DispatchDownloadVpdlFont(&a);
  job_->DispatchDownloadVpdlFont(&b);
  auto e = Escape(ESCAPE_FLAG_SPCLPASSTHROUGH2, "PASS");
  job_->DispatchPassThrough(reinterpret_cast<DRAW_PASSTHROUGH*>(e.data()), static_cast<DWORD>(e.size()));
  job_->JobStartDoc(false);
  job_->DevModeChanged();
  // Drops what has reached the writer so far, so the comparison covers the queued data alone.
  printed_.clear();
  job_->FlushQueuedData();
  job_->FlushPrinterData();
  EXPECT_EQ(printed_, "VPDLBASE begin\nfont\nfont\nend\nPASS");
  EXPECT_EQ(job_->QueuedFontCount(), 0u) << "the font queue is emptied";
  EXPECT_EQ(job_->QueuedPassThroughCount(), 0u) << "the blocks are sent once, then emptied";
}

TEST_F(QueueTest, ManualDuplexSendsTheBlocksAtBothStartsOfTheDocument) {
  // Bit 0x2 of duplexFlags selects manual duplex, where the blocks outlive the first flush.
  data_->GetMainPrivateData()->duplexFlags = 0x2;
  auto e = Escape(ESCAPE_FLAG_SPCLPASSTHROUGH2, "HDR");
  job_->DispatchPassThrough(reinterpret_cast<DRAW_PASSTHROUGH*>(e.data()), static_cast<DWORD>(e.size()));
  // Three starts for two passes: the first two each send "HDR", and the third shows that the queue
  // is empty by then.
  for (int start = 0; start < 3; ++start) {
    job_->JobStartDoc(false);
    job_->FlushQueuedData();
    job_->JobEndDoc();
  }
  job_->FlushPrinterData();
  EXPECT_EQ(printed_, "HDRHDR") << "the first and the second pass, then no more";
}

TEST_F(QueueTest, RerunKeepsBothQueues) {
  VPDL_FONT_ITEM a{nullptr, 0, nullptr};
  job_->DispatchDownloadVpdlFont(&a);
  // The flag is set before the flush, which then leaves the font item queued for the run to come.
  job_->SetRerunFlag(true);
  job_->JobStartDoc(false);
  job_->FlushQueuedData();
  EXPECT_EQ(job_->QueuedFontCount(), 1u);
}

TEST_F(QueueTest, TempOutputIsOffUnlessTheSetupAsksForIt) {
  // Bit 0x2 of vpdlOptions is not set, so this call changes nothing and the write below takes the
  // ordinary way to the printer.
  job_->BeginTempOutput();
  EXPECT_FALSE(job_->GetState() & PRINTJOB_STATE_TEMP_OUTPUT);
  ASSERT_TRUE(job_->WritePrinterData("abc", 3));
  ASSERT_TRUE(job_->FlushPrinterData());
  EXPECT_EQ(printed_, "abc");
}

// Without wrap mode the enciphered bytes reach the printer in pieces of 8192 and decipher
// with the key text (checked against the reference cipher above and, when the tool is
// there, against `openssl enc -d -rc4`).
TEST_F(QueueTest, EncipheredOutputDeciphersWithTheKeyText) {
  // The bit has to be set before BeginTempOutput, which decides by it whether to collect the
  // output in a file.
  data_->GetPrinterSetup()->vpdlOptions |= 0x2;
  const char* key = "0123456789abcdef";  // 16 characters: openssl's rc4 key length
  SetKey(key);
  job_->BeginTempOutput();
  ASSERT_TRUE(job_->GetState() & PRINTJOB_STATE_TEMP_OUTPUT);
  const auto plain = Pattern(20000);
  // The two writes are split at 5000, away from any multiple of 8192, to show that the pieces are
  // cut from the collected file: 8192 + 8192 + 3616 = 20000.
  ASSERT_TRUE(job_->WritePrinterData(plain.data(), 5000));
  ASSERT_TRUE(job_->WritePrinterData(plain.data() + 5000, 15000));
  EXPECT_TRUE(printed_.empty()) << "nothing reaches the printer while the file collects";
  job_->EndTempOutput();
  EXPECT_EQ(pieces_, (std::vector<DWORD>{8192, 8192, 3616}));
  std::vector<BYTE> cipher(printed_.begin(), printed_.end());
  // The whole output is deciphered in one run, which works only if the key stream continues across
  // the pieces instead of starting again at each.
  EXPECT_EQ(ReferenceRc4(key, cipher), plain);

  const std::string in = root_ + "/cipher.bin", out = root_ + "/plain.bin";
  std::ofstream(in, std::ios::binary).write(printed_.data(), static_cast<std::streamsize>(printed_.size()));
  std::string hex;
  for (const char* p = key; *p; ++p) {
    char h[3];
    // openssl takes the key as hex digits, two for each character: "0" becomes 30 and "a" becomes
    // 61.
    std::snprintf(h, sizeof h, "%02x", static_cast<unsigned char>(*p));
    hex += h;
  }
  const std::string cmd = "openssl enc -d -rc4 -provider legacy -provider default -K " + hex +
                          " -in " + in + " -out " + out + " 2>/dev/null";
  // Only the second check depends on the tool; the comparison with the reference cipher has
  // already been made.
  if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "openssl with the legacy provider is not available";
  std::ifstream f(out, std::ios::binary);
  std::vector<BYTE> deciphered((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(deciphered, plain);
}

TEST_F(QueueTest, EmptyKeyTextSendsNothingInClear) {
  data_->GetPrinterSetup()->vpdlOptions |= 0x2;
  job_->BeginTempOutput();
  ASSERT_TRUE(job_->WritePrinterData("secret", 6));
  // No key text was set, so the six collected bytes are dropped and the job records an output
  // failure instead.
  job_->EndTempOutput();
  EXPECT_TRUE(printed_.empty());
  EXPECT_TRUE(job_->HasOutputFailed());
}

// In wrap mode the pieces go to the feature sets' pass-through hooks as escape records.
TEST_F(QueueTest, WrapModePieces) {
  // All pieces carry 0x2000; the first adds 0x20 and the last 0x40. For 16384 bytes the two full
  // pieces use up the file, so the last mark travels in a record of its own with chunk 0 at offset
  // 16384.
  struct Case {
    size_t size;
    const char* pieces;  // what the recording output module prints for each piece
    const char* why;
  } cases[] = {
      {20000,
       "passthrough flags 0x2020 chunk 8192 offset 0\n"
       "passthrough flags 0x2000 chunk 8192 offset 8192\n"
       "passthrough flags 0x2040 chunk 3616 offset 16384\n",
       "three pieces, the first marked first, the last marked last"},
      {16384,
       "passthrough flags 0x2020 chunk 8192 offset 0\n"
       "passthrough flags 0x2000 chunk 8192 offset 8192\n"
       "passthrough flags 0x2040 chunk 0 offset 16384\n",
       "a multiple of 8192 ends with an empty last piece"},
      {0, "", "an empty file sends nothing"},
  };
  job_->DevModeChanged();
  // The drive C: of the path below is the folder "c" under the private root, and it has to exist
  // before the file can be created.
  std::filesystem::create_directories(root_ + "/c");
  for (const auto& c : cases) {
    // The file is deleted when its handle closes, so each row begins with a new one.
    HANDLE f = CreateFileW(u"C:\\wrap.tmp", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                           CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    const auto plain = Pattern(c.size);
    DWORD written = 0;
    // Writing leaves the file position at the end, yet the expected pieces begin at offset 0, so
    // EncodeFile has to go back to the start itself.
    if (c.size) WriteFile(f, plain.data(), static_cast<DWORD>(c.size), &written, nullptr);
    job_->JobStartDoc(false);
    // Pushes out what the document start left in the buffer so that the clear below removes it;
    // otherwise it would appear ahead of the pieces.
    job_->FlushPrinterData();
    printed_.clear();
    // The result counts the bytes of the file, so an empty last piece adds nothing and an empty
    // file gives 0.
    EXPECT_EQ(job_->EncodeFile(f, "key", true), c.size) << c.why;
    CloseHandle(f);
    job_->FlushPrinterData();
    EXPECT_EQ(printed_, c.pieces) << c.why;
    job_->JobEndDoc();
    job_->DevModeChanged();
  }
}

}  // namespace
