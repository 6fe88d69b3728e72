/*
 * Reads a printer driver's model data file and works out from it which part of a page's paper can
 * be printed. Load finds the file through the spooler, hands its bytes to Parse, which collects
 * the reference resolution and paper records, and then adds the output language from the printer's
 * setup block. Printable works from those members alone, so it describes a real model only after a
 * successful Load or Parse. Corners are held in tenths of a millimetre but sizes in reference
 * pixels, and Printable joins the two units only at the end.
 */
#include "PrintableArea.h"

#include "SheetPaper.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include "model_record.h"
#include "platform/devmode.h"
#include "platform/paths.h"
#include "platform/spooler.h"
#include "platform/text.h"
#include "printer_setup.h"

namespace qv::host {
namespace {

constexpr std::size_t kMaxModelBytes = 16u << 20;

// Little-endian reads put together byte by byte, so a field may lie at an unaligned offset; the
// caller checks the bounds.
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// a * b / c to the nearest, halves away from zero.
long Scale(double a, double b, double c) { return std::lround(a * b / c); }

// Closes the handle on each return path of Load. It must not be copied, or the handle would be
// closed twice.
struct Printer {
  HANDLE h = nullptr;
  ~Printer() {
    if (h) ClosePrinter(h);
  }
};

}  // namespace

int PaperNumber(const Page& page) {
  struct Known {
    std::int32_t width, height;
    int number;
  };
  static constexpr Known kKnown[] = {{2100, 2970, DMPAPER_A4}, {1480, 2100, DMPAPER_A5}, {2970, 4200, DMPAPER_A3},
                                     {2159, 2794, DMPAPER_LETTER}, {2159, 3556, DMPAPER_LEGAL}};
  // The table holds the short side first, so the sides are sorted: 2970 x 2100 is found as A4 too.
  // The match is exact, and 2101 x 2970 gives 0.
  const std::int32_t w = std::min(page.width, page.height), h = std::max(page.width, page.height);
  for (const Known& k : kKnown) {
    if (k.width == w && k.height == h) return k.number;
  }
  return 0;
}

bool PrinterMargins::Parse(const std::vector<unsigned char>& file, PrinterMargins& out, std::string& error) {
  // Clears results of an earlier call. When parsing fails, out may still hold the records read
  // before the failure.
  out = PrinterMargins{};
  // An optional language line, the header of two times, then records that give their own sizes.
  // The line is told by its first five bytes: a file time's first byte may be a '*' as well.
  std::size_t at = MODEL_FILE_HEADER_SIZE;
  if (file.size() >= MODEL_LANGUAGE_LINE_SIZE && std::memcmp(file.data(), "*Lang", 5) == 0) at += MODEL_LANGUAGE_LINE_SIZE;
  bool base = false;
  while (at + sizeof(MODEL_RECORD_HEADER) <= file.size()) {
    const unsigned char* r = file.data() + at;
    const int type = static_cast<std::int16_t>(U16(r));
    const std::uint32_t size = U32(r + 4);
    // The loop condition keeps at within the file, so the subtraction cannot wrap. Refusing a size
    // below the header's also guarantees progress: a size of 0 would repeat the same record
    // forever.
    if (U32(r + 8) != MODEL_RECORD_TAG || size < sizeof(MODEL_RECORD_HEADER) || size > file.size() - at) {
      error = "the model data file's record at byte " + std::to_string(at) + " is damaged";
      return false;
    }
    // Base features: the reference resolution at bytes 48 and 50.
    if (type == 1 && size >= 52) {
      out.refX = U16(r + 48);
      out.refY = U16(r + 50);
      // Printable divides by both values, so a zero in either does not count as a base record. If
      // there are several such records, the last one decides.
      base = out.refX > 0 && out.refY > 0;
    }
    // A paper size: its number at 16; paper, portrait offset and printable size, landscape
    // offset and printable size as pairs of 16-bit values from 24 on.
    if (type == 3 && size >= 44) {
      Media m;
      m.paper = U16(r + 16);
      m.width = U16(r + 24), m.length = U16(r + 26);
      m.portLeft = U16(r + 28), m.portTop = U16(r + 30);
      m.portWidth = U16(r + 32), m.portLength = U16(r + 34);
      m.landLeft = U16(r + 36), m.landTop = U16(r + 38);
      m.landWidth = U16(r + 40), m.landLength = U16(r + 42);
      out.media.push_back(m);
    }
    at += size;
  }
  if (!base) {
    error = "the model data file has no base record with a reference resolution";
    return false;
  }
  return true;
}

bool PrinterMargins::Load(const std::u16string& printer, PrinterMargins& out, std::string& error) {
  Printer p;
  std::u16string name = printer;
  if (!OpenPrinterW(name.data(), &p.h, nullptr)) {
    error = "cannot open the printer \"" + qv::Utf8FromU16(printer) + "\"";
    return false;
  }
  DWORD needed = 0;
  // This call only asks for the buffer size, so its failure is expected and its result ignored.
  GetPrinterDriverW(p.h, nullptr, 3, nullptr, 0, &needed);
  std::vector<BYTE> info(std::max<DWORD>(needed, sizeof(DRIVER_INFO_3W)));
  if (!GetPrinterDriverW(p.h, nullptr, 3, info.data(), static_cast<DWORD>(info.size()), &needed)) {
    error = "the printer \"" + qv::Utf8FromU16(printer) + "\" names no driver";
    return false;
  }
  // The strings of the structure lie in info, which must outlive di.
  const auto* di = reinterpret_cast<const DRIVER_INFO_3W*>(info.data());
  if (di->pDataFile == nullptr || di->pDataFile[0] == 0) {
    error = "the printer's driver names no model data file";
    return false;
  }
  const std::string path = qv::platform::MapPath(reinterpret_cast<const char16_t*>(di->pDataFile));
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> bytes;
  if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) bytes.clear();
  if (bytes.empty() || bytes.size() > kMaxModelBytes) {
    error = "the model data file " + path + " cannot be read";
    return false;
  }
  // Parse resets out, so pdlKind has to be set after it. Without a long enough setup block it
  // stays 0.
  if (!Parse(bytes, out, error)) {
    error = path + ": " + error;
    return false;
  }
  // The output language: the printer's setup block, byte 193.
  if (const std::vector<BYTE> block = PrinterValue(p.h, u"Setup"); block.size() > offsetof(PRINTER_SETUP_BLOCK, pdlCode)) {
    out.pdlKind = block[offsetof(PRINTER_SETUP_BLOCK, pdlCode)];
  }
  return true;
}

PrintableRect PrinterMargins::Printable(const Page& page, int dpi) const {
  const bool landscape = page.orientation == Orientation::Landscape;
  const int number = PaperNumber(page);
  // Number 0 means a size without a paper number and must not match a record that happens to hold
  // 0.
  const auto found = std::find_if(media.begin(), media.end(), [number](const Media& m) { return number != 0 && m.paper == number; });
  double left, top, across, down;  // tenths of a millimetre, reference pixels
  if (found != media.end()) {
    const Media& m = *found;
    left = landscape ? m.landLeft : m.portLeft;
    top = landscape ? m.landTop : m.portTop;
    across = landscape ? m.landWidth : m.portWidth;
    down = landscape ? m.landLength : m.portLength;
  } else {
    const bool pcl5 = pdlKind != 0 && pdlKind != 3 && pdlKind != 7;
    const double margin = pcl5 ? 50 : 42;
    const double less = pcl5 ? 236 : pdlKind == 0 ? 200 : 201;
    const double w = std::min(page.width, page.height), h = std::max(page.width, page.height);
    const double pw = static_cast<double>(Scale(refX, w, 254)) - less;
    const double ph = static_cast<double>(Scale(refY, h, 254)) - less;
    left = top = margin;
    // pw and ph belong to the upright sheet, so landscape swaps them.
    across = landscape ? ph : pw;
    down = landscape ? pw : ph;
  }
  PrintableRect r;
  r.left = Scale(left, dpi, 254);
  r.top = Scale(top, dpi, 254);
  // The corner is added unrounded, so rounding happens once. For 2000 tenths across, kind 0, 600
  // reference pixels and 300 dpi: 4724 - 200 = 4524, plus 99.21 is 4623.21, halved and rounded to
  // 2312.
  r.right = Scale(left * refX / 254.0 + across, dpi, refX);
  r.bottom = Scale(top * refY / 254.0 + down, dpi, refY);
  return r;
}

}  // namespace qv::host
