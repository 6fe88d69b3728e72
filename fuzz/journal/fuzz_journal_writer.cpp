// The record writers driven by bytes: each input is a list of drawing calls (lines, fills,
// strokes, blits of bitmaps of many shapes, paints through clips, escapes, page ends). Whatever
// the calls, the journal they write must read back whole, with every record agreeing with its
// size; a failure stops the fuzzer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "journal/Journal.h"
#include "journal/JournalReader.h"
#include "journal/PassThrough.h"
#include "platform/ddi_build.h"
#include "platform/gdi.h"
#include "records/DrawingRecords.h"
#include "records/ObjectRecords.h"
#include "records/RecordDevice.h"

namespace {

// Turns the input into drawing calls, writes them through the Record functions into a CJournal,
// and reads the result back. CFuzzDevice gives the writers their journal and fixed device answers,
// Bytes supplies the parameters, and CKeepSink collects the pieces in the order the journal hands
// them over. Once the last buffer is flushed, CJournalReader takes those pieces in the same order,
// and Check aborts on the first disagreement.
class CKeepSink final : public CJournalSink {
 public:
  DWORD TakePiece(const BYTE* p, DWORD cb) override {
    // A copy, so the piece does not depend on the journal's buffer after this call.
    pieces.emplace_back(p, p + cb);
    return cb;
  }
  std::vector<std::vector<BYTE>> pieces;
};

// Only lang varies between inputs; the other settings are constants, so that drawing is never
// suppressed. It holds a reference, so the journal must outlive it.
class CFuzzDevice final : public CRecordDevice {
 public:
  explicit CFuzzDevice(CJournal& j) : m_j(j) {}
  CJournal* Journal() override { return &m_j; }
  bool DrawingSuppressed() override { return false; }
  BYTE OutputLanguage() override { return lang; }
  bool RasterOnly() override { return false; }
  DWORD EscapeCaps() override { return 1; }
  bool HasMainSection() override { return true; }
  DWORD MainFlags() override { return 0; }
  WORD ColorMode() override { return 0; }
  WORD ImageOptions() override { return 0; }
  LONG ModelKey(const char*) override { return 1; }
  bool IsFontInstalled(const WCHAR*) override { return true; }
  // Ids count up from 0x01000000, so no two brushes of a run get the same one.
  DWORD NextBrushId() override { return 0x01000000 + m_brushes++; }
  // Decremented before use: the first id is -2, then -3, and -1 is never handed out.
  LONG NextUnnamedClipId() override { return --m_clip; }
  void AddDownloadedFont() override {}
  BYTE lang = 0;

 private:
  CJournal& m_j;
  DWORD m_brushes = 0;
  LONG m_clip = -1;
};

// Reading past the end gives 0 instead of failing, so a call begun on the last bytes still gets
// all its parameters. Callers need More() only between calls.
class Bytes {
 public:
  Bytes(const uint8_t* d, size_t n) : m_d(d), m_n(n) {}
  bool More() const { return m_i < m_n; }
  uint8_t U8() { return m_i < m_n ? m_d[m_i++] : 0; }
  uint32_t U16() { return U8() | static_cast<uint32_t>(U8()) << 8; }
  // Ranges from -1000 to 64535, so shapes also fall left of and above the origin; exhausted input
  // gives -1000.
  int32_t Coord() { return static_cast<int32_t>(U16()) - 1000; }

 private:
  const uint8_t* m_d;
  size_t m_n;
  size_t m_i = 0;
};

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "journal writer fuzz: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes in(data, size);
  CKeepSink sink;
  CJournal j;
  j.SetSink(&sink);
  j.SetDocumentStarted(true);
  CFuzzDevice dev(j);
  dev.lang = in.U8() % 8;
  SURFOBJ device = {};
  device.iType = STYPE_DEVICE;
  auto brush = qv::ddi::MakeSolidBrush(0x204060);
  // Holds the pixels until the page ends, so bitmaps of one page have distinct addresses. Growth
  // of the outer vector moves the inner vectors but not their pixels, so pointers to them stay
  // good.
  std::vector<std::vector<BYTE>> keepBits;
  for (int op = 0; op < 64 && in.More(); ++op) {
    switch (in.U8() % 7) {
      case 0:
        RecordLineTo(dev, &device, nullptr, brush.get(), in.Coord(), in.Coord(), in.Coord(), in.Coord(), nullptr,
                     in.U16());
        break;
      case 1:
      case 6: {
        const size_t n = 1 + in.U8() % 12;
        std::vector<POINT> pts;
        std::vector<BYTE> types;
        for (size_t i = 0; i < n; ++i) {
          pts.push_back(POINT{in.Coord(), in.Coord()});
          types.push_back(i == 0 ? PT_MOVETO : PT_LINETO);
        }
        auto path = qv::ddi::MakePathFromPixels(pts, types);
        if (!path) break;
        // The position of the call, not an input byte, picks between fill and stroke.
        if (op % 2) {
          RecordFillPath(dev, &device, path.get(), nullptr, brush.get(), nullptr, 0x0D0D, 1 + in.U8() % 2);
        } else {
          FLOAT_LONG styles[3];
          for (auto& st : styles) st.e = static_cast<float>(in.U8());
          LINEATTRS la = {};
          la.fl = in.U8() & 0x0F;
          la.elWidth.l = in.U8();
          la.cstyle = in.U8() % 4;
          // cstyle is 0 to 3, never more than the array holds, and no styles go with a null
          // pointer.
          la.pstyle = la.cstyle ? styles : nullptr;
          RecordStrokePath(dev, &device, path.get(), nullptr, nullptr, brush.get(), nullptr, &la, 0x0D0D);
        }
        break;
      }
      case 2: {
        static const ULONG formats[] = {BMF_1BPP, BMF_4BPP, BMF_8BPP, BMF_16BPP, BMF_24BPP, BMF_32BPP, BMF_JPEG};
        const ULONG fmt = formats[in.U8() % 7];
        const LONG cx = 1 + in.U8() % 64;
        const LONG cy = 1 + in.U8() % 64;
        // BMF_JPEG falls through to 32, which here only sizes the buffer; the pixels are a plain
        // fill, not a JPEG stream.
        const ULONG bpp = fmt == BMF_1BPP ? 1 : fmt == BMF_4BPP ? 4 : fmt == BMF_8BPP ? 8 : fmt == BMF_16BPP ? 16
                          : fmt == BMF_24BPP ? 24 : 32;
        // Rows are rounded up to 4 bytes and may get 0, 4 or 8 bytes of padding: 10 pixels at 24
        // bpp are 240 bits, so 32, 36 or 40 bytes.
        const LONG stride = static_cast<LONG>(((cx * bpp + 31) / 32) * 4) + 4 * (in.U8() % 3);
        keepBits.emplace_back(static_cast<size_t>(stride) * cy, static_cast<BYTE>(op));
        SURFOBJ src = {};
        // Few handles and few iUniq values make repeats likely, so the same pair can come back
        // with other pixels or another shape.
        src.hsurf = reinterpret_cast<HSURF>(static_cast<uintptr_t>(1 + in.U8() % 4));
        src.sizlBitmap = SIZEL{cx, cy};
        src.cjBits = static_cast<ULONG>(keepBits.back().size());
        src.pvBits = keepBits.back().data();
        const bool topDown = in.U8() & 1;
        src.lDelta = topDown ? stride : -stride;
        // A bottom-up bitmap starts at its last row in memory and steps back by a negative lDelta:
        // with stride 32 and 4 rows, pvScan0 is 96 bytes in.
        src.pvScan0 = topDown ? src.pvBits : keepBits.back().data() + static_cast<size_t>(stride) * (cy - 1);
        src.iUniq = in.U8() % 3;
        src.iBitmapFormat = fmt;
        src.iType = STYPE_BITMAP;
        src.fjBitmap = static_cast<USHORT>((topDown ? BMF_TOPDOWN : 0) | ((in.U8() & 1) ? BMF_DONTCACHE : 0));
        ULONG vec[4] = {0, 0xFFFFFF, 0xFF, 0xFF00};
        XLATEOBJ table = {};
        table.iUniq = in.U8();
        table.flXlate = XO_TABLE;
        // Must not exceed the four entries of vec.
        table.cEntries = 1 + in.U8() % 4;
        table.pulXlate = vec;
        XLATEOBJ trivial = {};
        trivial.flXlate = XO_TRIVIAL;
        const uint8_t which = in.U8() % 3;
        XLATEOBJ* x = which == 0 ? nullptr : which == 1 ? &trivial : &table;
        // The corners are independent, so the rectangle may be empty or have its edges swapped.
        RECTL dest = {in.Coord(), in.Coord(), in.Coord(), in.Coord()};
        POINTL org = {0, 0};
        if (in.U8() & 1) {
          RecordBitBlt(dev, &device, &src, nullptr, nullptr, x, &dest, &org, nullptr, brush.get(), nullptr, 0xCCCC);
        } else {
          RECTL rs = {0, 0, cx, cy};
          RecordStretchBlt(dev, &device, &src, nullptr, nullptr, x, nullptr, nullptr, &dest, &rs, nullptr, 4);
        }
        break;
      }
      case 3: {
        // Lengths run from 0 to 327675; a length of 0 is sent with a null pointer.
        const size_t n = in.U16() * (1 + in.U8() % 5);
        std::vector<BYTE> esc(n, 0x5A);
        JournalSendPassThrough(j, PASSTHROUGH, esc.empty() ? nullptr : esc.data(), static_cast<ULONG>(n), nullptr, 0,
                               0);
        break;
      }
      case 4: {
        std::vector<RECTL> rects;
        const size_t n = 1 + in.U8() % 8;
        for (size_t i = 0; i < n; ++i) {
          // Starts are 100 apart and widths at most 90, so the rectangles never overlap and run
          // from left to right.
          const LONG x = static_cast<LONG>(i) * 100;
          rects.push_back(RECTL{x, 0, x + 1 + in.U8() % 90, 1 + in.U8()});
        }
        auto clip = qv::ddi::MakeClip(rects);
        // An iUniq of 0 is the DDI's sign that a clip must not be cached, so both kinds get
        // written.
        if (clip && (in.U8() & 1)) clip->iUniq = 0;
        if (clip) RecordPaint(dev, &device, clip.get(), brush.get(), nullptr, 0x0D0D);
        break;
      }
      case 5:
        j.EndPage();
        // Freed only after EndPage, so the pixels outlive all the calls of their page; later
        // bitmaps may then reuse their addresses.
        keepBits.clear();
        break;
    }
  }
  // Hands over the partly filled last buffer; without it the end of the journal would be missing
  // from the pieces read below.
  j.FlushBuffer();

  CJournalReader reader;
  for (const auto& p : sink.pieces) {
    Check(p.size() <= JOURNAL_BUFFER_SIZE, "piece larger than a buffer");
    reader.AddPiece(p.data(), p.size());
  }
  Check(reader.Finish(), "the journal does not read back whole");
  Check(reader.Problems().empty(), "the reader reports a problem");
  for (const JOURNAL_READ_RECORD& r : reader.Records()) {
    const std::string line = DescribeJournalRecord(r);
    // The description marks a size mismatch with this text, so the check depends on
    // DescribeJournalRecord keeping that wording.
    if (line.find("BAD(") != std::string::npos) {
      std::fprintf(stderr, "%s\n", line.c_str());
      Check(false, "a record disagrees with its size");
    }
  }
  return 0;
}
