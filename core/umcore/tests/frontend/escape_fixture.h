// A device enabled for escape tests, whose journal pieces are caught as they are handed on, and
// a reader of the escape records in them written from the record layout (header 'JwHd', size,
// type 9; then flags, point, header word, total, chunk size, chunk offset, chunk).
#pragma once

#include <cstring>
#include <vector>

#include "device_fixture.h"
#include "journal/Journal.h"

namespace devicetest {

struct EscapeRecord {
  DWORD flags, point;
  WORD headerWord;
  DWORD total, chunkSize, chunkOffset;
  std::vector<BYTE> chunk;
  size_t piece;       // which handed-on piece it came in
  size_t offsetInPiece;
};

class CaptureSink : public CJournalSink {
 public:
  DWORD TakePiece(const BYTE* p, DWORD cb) override {
    pieces.emplace_back(p, p + cb);
    return cb;
  }
  std::vector<std::vector<BYTE>> pieces;
};

inline DWORD Le32(const BYTE* p) {
  DWORD v;
  std::memcpy(&v, p, 4);
  return v;
}
inline WORD Le16(const BYTE* p) {
  WORD v;
  std::memcpy(&v, p, 2);
  return v;
}

// Escape records of the pieces; other records are skipped by their size. A record that does not
// fit its piece fails the test (escape records never straddle).
inline std::vector<EscapeRecord> EscapeRecords(const std::vector<std::vector<BYTE>>& pieces) {
  std::vector<EscapeRecord> out;
  for (size_t n = 0; n < pieces.size(); ++n) {
    const std::vector<BYTE>& b = pieces[n];
    size_t pos = 0;
    for (;;) {
      pos = (pos + 3) & ~size_t{3};
      if (pos + 12 > b.size() || std::memcmp(b.data() + pos, "dHwJ", 4) != 0) break;
      const DWORD size = Le32(b.data() + pos + 4);
      const BYTE type = b[pos + 8];
      if (type == 9) {
        EXPECT_LE(pos + size, b.size()) << "an escape record straddles pieces";
        if (pos + size > b.size() || size < 36) break;
        const BYTE* r = b.data() + pos;
        EscapeRecord e{Le32(r + 12), Le32(r + 16), Le16(r + 20), Le32(r + 24), Le32(r + 28), Le32(r + 32), {}, n, pos};
        EXPECT_EQ(size, 36 + e.chunkSize);
        e.chunk.assign(r + 36, r + size);
        out.push_back(std::move(e));
      }
      if (size == 0) break;
      pos += size;
      if (pos > b.size()) break;  // a record continuing in the next piece
    }
  }
  return out;
}

class EscapeTest : public DeviceTest {
 protected:
  // Enables a device on a printer with this setup; its journal pieces go to sink_.
  void Open(BYTE language, DWORD caps, bool rasterOnly = false, JobSpec job = JobSpec{}, ModelSpec model = ModelSpec{}) {
    if (printer_) {
      dev_.reset();
      TearDown();
      SetUp();
    }
    Install(model, Setup(language, caps, rasterOnly));
    dm_ = MakeDevMode(job);
    dev_ = Enable(dm_);
    ASSERT_TRUE(dev_);
    CJournal* j = dev_->GetJournal();
    ASSERT_NE(j, nullptr);
    j->SetSink(&sink_);
    j->SetDocumentStarted(true);
    sink_.pieces.clear();
    so_ = SURFOBJ{};
    so_.dhpdev = dev_->AsPdev();
    so_.iType = STYPE_DEVICE;
  }
  void TearDown() override {
    dev_.reset();
    DeviceTest::TearDown();
  }

  ULONG Esc(ULONG iEsc, const std::vector<BYTE>& in, void* out = nullptr, ULONG cjOut = 0) {
    return CNtKernel::DrvEscape(&so_, iEsc, static_cast<ULONG>(in.size()),
                                in.empty() ? nullptr : const_cast<BYTE*>(in.data()), cjOut, out);
  }
  std::vector<EscapeRecord> Flushed() {
    dev_->GetJournal()->FlushBuffer();
    return EscapeRecords(sink_.pieces);
  }

  qv::testing::DevModeBuffer dm_;
  Pdev dev_;
  CaptureSink sink_;
  SURFOBJ so_{};
};

inline std::vector<BYTE> Bytes(std::initializer_list<int> v) {
  std::vector<BYTE> b;
  for (int x : v) b.push_back(static_cast<BYTE>(x));
  return b;
}
inline std::vector<BYTE> WordThen(WORD w, const std::string& s) {
  std::vector<BYTE> b{static_cast<BYTE>(w), static_cast<BYTE>(w >> 8)};
  b.insert(b.end(), s.begin(), s.end());
  return b;
}
inline std::vector<BYTE> Dword(DWORD v) {
  std::vector<BYTE> b(4);
  std::memcpy(b.data(), &v, 4);
  return b;
}

}  // namespace devicetest
