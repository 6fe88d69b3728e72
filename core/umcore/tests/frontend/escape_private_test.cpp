// The private escapes 0x80000 to 0x80005 with which the printer-interface library reads and
// changes job settings of the device's DEVMODE.
#include <gtest/gtest.h>

#include <cstring>

#include "escape/Escapes.h"
#include "escape_fixture.h"

namespace devicetest {
namespace {

std::vector<BYTE> Record(DWORD signature, DWORD version, WORD boxNumber, const std::string& password) {
  QV_ESCAPE_RECORD r{};
  r.dwSignature = signature;
  r.dwVersion = version;
  r.wBoxNumber = boxNumber;
  std::memcpy(r.szBoxPassword, password.data(), std::min(password.size(), sizeof r.szBoxPassword));
  const BYTE* p = reinterpret_cast<const BYTE*>(&r);
  return std::vector<BYTE>(p, p + sizeof r);
}

class PrivateEscapeTest : public EscapeTest {
 protected:
  void SetUp() override {
    EscapeTest::SetUp();
    Open(0, 0);
    main_ = dev_->GetMainPrivateData();
    ASSERT_NE(main_, nullptr);
    main_->jobStorage = (1u << 20) | 0xABCDE;
    main_->word850 = 3;
    main_->word852 = 17;
    std::strcpy(main_->text854, "secret");
  }
  MAIN_PRIVATE_DATA* main_ = nullptr;
};

TEST_F(PrivateEscapeTest, CustomBoxInfoFillsTheRecordBehindTheCallersHead) {
  std::vector<BYTE> in = Record(QV_ESCAPE_SIGNATURE, QV_ESCAPE_VERSION, 0, "");
  QV_ESCAPE_RECORD out;
  std::memset(&out, 0x5A, sizeof out);
  EXPECT_EQ(Esc(QV_CUSTOMBOXINFO_ESC, in, &out, sizeof out), 1u);
  EXPECT_EQ(out.dwSignature, 0x5A5A5A5Au) << "the first 8 bytes stay as they are";
  EXPECT_EQ(out.bRetentionOn, 1);
  EXPECT_EQ(out.wRetentionMode, 0xBCDE) << "low 16 bits of the 20-bit mode";
  EXPECT_EQ(out.wBoxMode, 3);
  EXPECT_EQ(out.wBoxNumber, 17);
  EXPECT_EQ(std::string(out.szBoxPassword), "secret");
  EXPECT_EQ(out.szBoxPassword[35], 0);
}

TEST_F(PrivateEscapeTest, CustomBoxInfoRefusals) {
  struct Case {
    std::vector<BYTE> input;
    ULONG outSize;
    bool withOutput;
    ULONG result;
    const char* why;
  } cases[] = {
      {Record(0x12345678, 2, 0, ""), 52, true, 1, "wrong signature"},
      {Record(QV_ESCAPE_SIGNATURE, 1, 0, ""), 52, true, 1, "wrong version"},
      {Record(QV_ESCAPE_SIGNATURE, 2, 0, ""), 51, true, 1, "the output is a byte short"},
      {Bytes({0x56, 0x45, 0x53}), 52, true, 1, "the input cannot hold the signature"},
      {Record(QV_ESCAPE_SIGNATURE, 2, 0, ""), 52, false, 0, "no output"},
      {{}, 52, true, 0, "no input"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    BYTE out[52];
    std::memset(out, 0x5A, sizeof out);
    EXPECT_EQ(Esc(QV_CUSTOMBOXINFO_ESC, c.input, c.withOutput ? out : nullptr, c.outSize), c.result);
    for (BYTE b : out) ASSERT_EQ(b, 0x5A);
  }
}

TEST_F(PrivateEscapeTest, CustomBoxSetChangesNumberAndPassword) {
  EXPECT_EQ(Esc(QV_CUSTOMBOXSET_ESC, Record(QV_ESCAPE_SIGNATURE, 2, 42, "new")), 1u);
  EXPECT_EQ(main_->word852, 42);
  EXPECT_EQ(std::string(main_->text854), "new");
  EXPECT_EQ(main_->word850, 3) << "the box mode is not set";

  // A password of all 36 bytes leaves no tail of a longer earlier one behind it.
  std::memset(main_->text854, 'o', sizeof main_->text854 - 1);
  const std::string full(36, 'p');
  EXPECT_EQ(Esc(QV_CUSTOMBOXSET_ESC, Record(QV_ESCAPE_SIGNATURE, 2, 1, full)), 1u);
  EXPECT_EQ(std::string(main_->text854), full);
}

TEST_F(PrivateEscapeTest, CustomBoxSetWithAWrongRecordChangesNothing) {
  std::vector<BYTE> cut = Record(QV_ESCAPE_SIGNATURE, 2, 42, "x");
  cut.resize(20);
  for (const auto& in : {Record(0x43534557, 2, 42, "x"), Record(QV_ESCAPE_SIGNATURE, 3, 42, "x"), cut}) {
    EXPECT_EQ(Esc(QV_CUSTOMBOXSET_ESC, in), 1u);
    EXPECT_EQ(main_->word852, 17);
    EXPECT_EQ(std::string(main_->text854), "secret");
  }
  EXPECT_EQ(Esc(QV_CUSTOMBOXSET_ESC, {}), 0u);
}

TEST_F(PrivateEscapeTest, InformationEscapes) {
  main_->byte476[1] = 1;
  main_->flags = 1u << 26;
  main_->duplexFlags = 0x6;
  main_->duplexBinding = 0xC002;
  main_->mediaTypeIndex = 5;
  dev_->GetDevMode()->dmMediaType = 0x101;
  main_->statusMonitor = 0xFFFE;
  struct Case {
    ULONG escape;
    std::vector<BYTE> want;  // the bytes written, 0xEE where nothing is written
  } cases[] = {
      {QV_JOBSTORAGEINFO_ESC, Bytes({1, 1, 0xDE, 0xBC, 0xEE, 0xEE, 0xEE, 0xEE})},
      {QV_OUTPUTINFO_ESC, Bytes({1, 1, 0x02, 0x00, 0xEE, 0xEE, 0xEE, 0xEE})},
      {QV_PAPERINFO_ESC, Bytes({5, 0, 0xEE, 0xEE, 0x01, 0x01, 0, 0})},
      {QV_STATUSMONITOR_ESC, Bytes({2, 0, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.escape);
    std::vector<BYTE> out(8, 0xEE);
    EXPECT_EQ(Esc(c.escape, {}, out.data(), 8), 1u);
    EXPECT_EQ(out, c.want);
    EXPECT_EQ(Esc(c.escape, {}), 0u) << "no output";
    std::vector<BYTE> tiny(1, 0xEE);
    EXPECT_EQ(Esc(c.escape, {}, tiny.data(), 1), 1u);
    EXPECT_EQ(tiny[0], 0xEE) << "too small an output is not written";
  }
}

}  // namespace
}  // namespace devicetest
