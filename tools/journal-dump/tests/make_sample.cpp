// Writes a small journal capture with the journal's own writer: the start of a document, an
// escape, a bitmap, a blit, a line and a fill. Usage: journal-dump-sample OUT
#include <cstdio>
#include <cstring>
#include <vector>

#include "journal/Journal.h"
#include "journal/JournalCapture.h"
#include "journal/PassThrough.h"
#include "records/DrawingRecords.h"
#include "records/ObjectRecords.h"
#include "records/PlainRecordDevice.h"

namespace {

class CNoSink final : public CJournalSink {
 public:
  DWORD TakePiece(const BYTE*, DWORD cb) override { return cb; }
};

}  // namespace

int main(int argc, char** argv) {
  // A test helper, installed beside the tools: an option is never taken for the output file.
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs("usage: journal-dump-sample OUT\nWrites a small journal capture into OUT (a test fixture of journal-dump).\n",
               stdout);
    return 0;
  }
  if (argc != 2 || argv[1][0] == '-') {
    std::fputs("usage: journal-dump-sample OUT\n", stderr);
    return 2;
  }
  CJournalFileCapture capture(argv[1]);
  if (!capture.Ok()) return 1;
  CNoSink sink;
  CJournal j;
  j.SetSink(&sink);
  j.SetCapture(&capture);
  CPlainRecordDevice dev(j);

  const BYTE esc[] = {3, 0, 'E', 'S', 'C'};
  JournalSendPassThrough(j, PASSTHROUGH, esc, sizeof(esc), nullptr, 0, 0);
  std::vector<BYTE> devmode(220, 0);
  const WORD dmSize = 220;
  std::memcpy(devmode.data() + 68, &dmSize, 2);
  j.WriteStartDocRecord(u"Sample", devmode.data(), static_cast<DWORD>(devmode.size()));

  SURFOBJ device = {};
  device.iType = STYPE_DEVICE;
  BYTE bits[16] = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
  SURFOBJ src = {};
  src.hsurf = reinterpret_cast<HSURF>(0x10);
  src.sizlBitmap = SIZEL{2, 2};
  src.cjBits = sizeof(bits);
  src.pvBits = src.pvScan0 = bits;
  src.lDelta = 8;
  src.iUniq = 1;
  src.iBitmapFormat = BMF_24BPP;
  src.iType = STYPE_BITMAP;
  src.fjBitmap = BMF_TOPDOWN;
  RECTL dest = {100, 100, 300, 300};
  POINTL origin = {0, 0};
  RecordBitBlt(dev, &device, &src, nullptr, nullptr, nullptr, &dest, &origin, nullptr, nullptr, nullptr, 0xCCCC);
  BRUSHOBJ solid = {};
  solid.iSolidColor = 0x0000FF;
  RecordLineTo(dev, &device, nullptr, &solid, 10, 50, 40, 20, nullptr, 0x0D0D);
  j.EndPage();
  return 0;
}
