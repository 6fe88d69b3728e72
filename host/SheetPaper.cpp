/*
 * Finds out how large a printer's papers are and which part of them it can print on. Load must
 * succeed first: it locates the model file through the driver and queue, has ReadModel collect the
 * sizes and margins, then adds the user's stored sizes. ForPaper turns a paper code into an index,
 * ForIndex picks or computes the record, and Pixels scales it to a device resolution. One index
 * runs through the model's sizes, then the stored ones; what lies beyond is a free size.
 */
#include "SheetPaper.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/basics.h"
#include "platform/paths.h"
#include "platform/spooler.h"
#include "platform/text.h"

namespace qv::host {
namespace {

// The compiled model file: an optional 32-byte language line ("*Lang..."), a 16-byte header
// of two file times, then records back to back, each opened by type (i16), index (i16), size
// (u32, header included) and the tag 'JwMd'.
constexpr std::size_t kLanguageLine = 32, kFileHeader = 16, kRecordHeader = 12;
constexpr std::uint32_t kRecordTag = 0x4A774D64;  // the bytes d, M, w, J
constexpr int kBaseFeatures = 1, kMediaSize = 3, kOutputBin = 6, kPdlMediaSize = 21;
constexpr std::size_t kMaxModelFile = 64u << 20;
constexpr SHORT kFreeSize = 256, kFirstStoredPaper = 296;

// Reads a field at any alignment. A field that does not lie wholly inside the data reads as 0, and
// callers rely on that for missing values and short records.
template <typename T>
T At(const std::vector<BYTE>& b, std::size_t offset) {
  T v{};
  if (offset + sizeof v <= b.size()) std::memcpy(&v, b.data() + offset, sizeof v);
  return v;
}

// There are 254 tenths of a millimetre in an inch: 2100 (210 mm) at 600 dpi gives 4961, rounded to
// the nearest pixel.
LONG ToPixels(LONG tenthsMm, int dpi) { return MulDiv(tenthsMm, dpi, 254); }

}  // namespace

// Asks for the size first, then for the data. A value that is missing, empty or unreadable gives
// an empty vector, which At reads as zeros.
std::vector<BYTE> PrinterValue(HANDLE printer, const char16_t* name) {
  std::u16string n = name;
  DWORD type = 0, needed = 0;
  GetPrinterDataW(printer, n.data(), &type, nullptr, 0, &needed);
  std::vector<BYTE> out(needed);
  if (needed == 0 || GetPrinterDataW(printer, n.data(), &type, out.data(), needed, &needed) != ERROR_SUCCESS) return {};
  out.resize(needed);
  return out;
}


// Meant for one call on a fresh object, since sizes, bins, margins and stored papers are appended
// to what is there.
bool PrinterPapers::Load(const std::u16string& printer, std::string& error) {
  struct Handle {
    HANDLE h = nullptr;
    ~Handle() {
      if (h) ClosePrinter(h);
    }
  } handle;
  std::u16string name = printer;
  if (!OpenPrinterW(name.data(), &handle.h, nullptr)) {
    error = "cannot open the printer \"" + qv::Utf8FromU16(printer) + "\"";
    return false;
  }
  DWORD needed = 0;
  GetPrinterDriverW(handle.h, nullptr, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  if (needed == 0 || !GetPrinterDriverW(handle.h, nullptr, 2, info.data(), needed, &needed)) {
    error = "the driver of \"" + qv::Utf8FromU16(printer) + "\" cannot be read";
    return false;
  }
  // The strings in this structure lie in the info buffer, so the model name is copied out of it.
  const auto* di = reinterpret_cast<const DRIVER_INFO_2W*>(info.data());
  std::u16string model = di->pDataFile != nullptr ? di->pDataFile : u"";
  // A universal queue keeps the model it was switched to as a value of its own.
  if (const std::vector<BYTE> v = PrinterValue(handle.h, u"UniversalMDXFile"); v.size() >= 2) {
    std::u16string chosen(reinterpret_cast<const char16_t*>(v.data()), v.size() / 2);
    // The stored bytes may hold a terminator and more after it; the name ends at the first zero
    // character.
    chosen.resize(std::char_traits<char16_t>::length(chosen.c_str()));
    if (!chosen.empty()) model = chosen;
  }
  // The model text's compiled form lies beside it, named with an x for the last letter.
  if (!model.empty() && (model.back() == u's' || model.back() == u'S')) model.back() = u'x';
  const std::string file = qv::platform::MapPath(model);
  if (file.empty() || !ReadModel(file, error)) {
    // ReadModel leaves the message empty when the file cannot be opened, and this fills it in; a
    // damaged file keeps its more exact message.
    if (error.empty()) error = "the printer's model file \"" + qv::Utf8FromU16(model) + "\" cannot be read";
    return false;
  }
  const std::vector<BYTE> setup = PrinterValue(handle.h, u"Setup");
  // A missing or short Setup value gives language 0 and a clear flag. Both this and the model must
  // be read before the stored sizes, because Free uses the language and the reference resolution.
  language_ = At<BYTE>(setup, 193);
  compatibleArea_ = (At<WORD>(setup, 208) & (1u << 4)) != 0;
  // The sizes the user stored: a count, then 48-byte entries of a name (32 bytes), width,
  // length and a unit (2: tenths of a millimetre, else thousandths of an inch).
  const std::vector<BYTE> count = PrinterValue(handle.h, u"JwCPSCount");
  const std::vector<BYTE> data = PrinterValue(handle.h, u"JwCPSData");
  const LONG n = std::max<LONG>(0, At<LONG>(count, 0));
  // The count is not enough by itself: a count of 10 with 96 bytes of data yields two papers.
  for (LONG k = 0; k < n && (static_cast<std::size_t>(k) + 1) * 48 <= data.size(); ++k) {
    const std::size_t at = static_cast<std::size_t>(k) * 48;
    const LONG s = At<DWORD>(data, at + 40) == 2 ? 1000 : 254;
    // Both units end up as tenths of a millimetre: 8500 thousandths of an inch become 8500 * 254 /
    // 1000 = 2159.
    const LONG w = MulDiv(At<LONG>(data, at + 32), s, 1000), l = MulDiv(At<LONG>(data, at + 36), s, 1000);
    PaperRecord r = Free(w, l);
    // Replaces the free-size code: entry 0 is paper 296, entry 2 is 298, which is how ForPaper
    // finds it again.
    r.value = static_cast<WORD>(kFirstStoredPaper + k);
    stored_.push_back(r);
  }
  return true;
}

bool PrinterPapers::ReadModel(const std::string& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::vector<BYTE> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (image.size() > kMaxModelFile) {
    error = "the printer's model file " + file + " is too large";
    return false;
  }
  // The first record starts at byte 48 with the language line and at byte 16 without it.
  std::size_t at = image.size() >= 5 && std::memcmp(image.data(), "*Lang", 5) == 0 ? kLanguageLine : 0;
  at += kFileHeader;
  std::vector<BYTE> rec;
  while (at + kRecordHeader <= image.size()) {
    const SHORT type = static_cast<SHORT>(image[at] | image[at + 1] << 8);
    std::uint32_t size = 0, tag = 0;
    std::memcpy(&size, image.data() + at + 4, 4);
    std::memcpy(&tag, image.data() + at + 8, 4);
    // A size of at least the header keeps the loop moving forward, and comparing with the bytes
    // left, not adding to the offset, rules out overflow.
    if (tag != kRecordTag || size < kRecordHeader || size > image.size() - at) {
      error = "the printer's model file " + file + " is damaged";
      return false;
    }
    // The record is cut out so that a field past its end reads as 0 and not as bytes of the next
    // record.
    rec.assign(image.begin() + static_cast<std::ptrdiff_t>(at), image.begin() + static_cast<std::ptrdiff_t>(at + size));
    // The first such record counts; later ones are passed over.
    if (type == kBaseFeatures && base_.empty()) {
      base_ = rec;
      ref_[0] = At<WORD>(rec, 48);
      ref_[1] = At<WORD>(rec, 50);
      flags190_ = At<DWORD>(rec, 190);
      flags194_ = At<DWORD>(rec, 194);
      // The bound of 44 on the next type is the end of its last field, at offset 42, so an
      // accepted record is read in full.
      flags198_ = At<DWORD>(rec, 198);
    } else if (type == kMediaSize && size >= 44) {
      PaperRecord r;
      r.value = At<WORD>(rec, 16);
      r.width = At<WORD>(rec, 24), r.length = At<WORD>(rec, 26);
      for (int i = 0; i < 2; ++i) {
        r.offsetPort[i] = At<WORD>(rec, 28 + 2 * i);
        r.printablePort[i] = At<WORD>(rec, 32 + 2 * i);
        r.offsetLand[i] = At<WORD>(rec, 36 + 2 * i);
        r.printableLand[i] = At<WORD>(rec, 40 + 2 * i);
      }
      sizes_.push_back(r);
    } else if (type == kOutputBin && size >= 16) {
      bins_.push_back(At<WORD>(rec, 14));
    } else if (type == kPdlMediaSize && size >= 32) {
      Margin m{At<WORD>(rec, 12), At<WORD>(rec, 14), {}};
      // In pairs: portrait offset and printable area, then the same for landscape, as ForIndex
      // unpacks them.
      for (int i = 0; i < 8; ++i) m.values[i] = At<WORD>(rec, 16 + 2 * i);
      margins_.push_back(m);
    }
    at += size;
  }
  if (base_.empty() || sizes_.empty()) {
    error = "the printer's model file " + file + " has no paper sizes";
    return false;
  }
  return true;
}

// Offsets count from the start of the record, its 12-byte header included; past its end the answer
// is 0.
DWORD PrinterPapers::Switches(int offset) const { return At<DWORD>(base_, static_cast<std::size_t>(offset)); }
WORD PrinterPapers::Value(int offset) const { return At<WORD>(base_, static_cast<std::size_t>(offset)); }

int PrinterPapers::IndexOf(SHORT paper) const {
  for (std::size_t i = 0; i < sizes_.size(); ++i) {
    if (sizes_[i].value == static_cast<WORD>(paper)) return static_cast<int>(i);
  }
  return -1;
}

PaperRecord PrinterPapers::Free(LONG width, LONG length) const {
  // The printer's margin for a size of its own: 4.2 mm for PCL XL (two hundred dots narrower
  // at the reference resolution) and PDF (201), 5 mm otherwise (236).
  const LONG m = language_ == 0 || language_ == 3 || language_ == 7 ? 42 : 50;
  const LONG d = language_ == 0 ? 200 : language_ == 3 || language_ == 7 ? 201 : 236;
  PaperRecord r;
  r.value = static_cast<WORD>(kFreeSize);
  r.width = width, r.length = length;
  r.offsetPort[0] = r.offsetPort[1] = r.offsetLand[0] = r.offsetLand[1] = m;
  // Printable sizes are in dots of the reference resolution, offsets in tenths of a millimetre. At
  // a reference of 600, a width of 2100 in language 0 gives 4961 - 200 = 4761.
  r.printablePort[0] = MulDiv(ref_[0], width, 254) - d;
  r.printablePort[1] = MulDiv(ref_[1], length, 254) - d;
  r.printableLand[0] = MulDiv(ref_[1], length, 254) - d;
  r.printableLand[1] = MulDiv(ref_[0], width, 254) - d;
  return r;
}

// With 40 model sizes and 3 stored ones, 0 to 39 and 40 to 42 are looked up. Any other index is a
// free size and needs a positive width and length, the only case that uses them.
bool PrinterPapers::ForIndex(int index, LONG width, LONG length, PaperRecord& out) const {
  const int n = static_cast<int>(sizes_.size());
  if (index >= 0 && index < n) {
    out = sizes_[static_cast<std::size_t>(index)];
    // A language's own margins for a size replace the model's (the PCL XL compatible area
    // takes those of code 6).
    const int key = compatibleArea_ && (flags198_ & (1u << 31)) && language_ == 0 ? 6 : language_;
    // The first entry that matches both language and paper replaces offsets and printable areas;
    // the paper's own width and length stay the model's.
    for (const Margin& m : margins_) {
      if (m.language != key || m.value != out.value) continue;
      for (int i = 0; i < 2; ++i) {
        out.offsetPort[i] = m.values[i], out.printablePort[i] = m.values[2 + i];
        out.offsetLand[i] = m.values[4 + i], out.printableLand[i] = m.values[6 + i];
      }
      break;
    }
    return true;
  }
  if (index >= n && index - n < StoredCount()) {
    out = stored_[static_cast<std::size_t>(index - n)];
    return true;
  }
  if (width <= 0 || length <= 0) return false;
  out = Free(width, length);
  return true;
}

bool PrinterPapers::ForPaper(SHORT paper, LONG width, LONG length, PaperRecord& out) const {
  // One past both lists, so that ForIndex takes its free-size branch.
  if (paper == kFreeSize) return ForIndex(static_cast<int>(sizes_.size()) + StoredCount() + 1, width, length, out);
  // A code beyond the stored papers fails, because the zero width and length passed on rule out a
  // free size.
  if (paper >= kFirstStoredPaper) return ForIndex(static_cast<int>(sizes_.size()) + (paper - kFirstStoredPaper), 0, 0, out);
  const int i = IndexOf(paper);
  return i >= 0 && ForIndex(i, 0, 0, out);
}

PaperPixels PrinterPapers::Pixels(const PaperRecord& r, bool portrait, int dpi, int yDpi) const {
  PaperPixels p;
  const LONG* offset = portrait ? r.offsetPort : r.offsetLand;
  const LONG* printable = portrait ? r.printablePort : r.printableLand;
  // Across, the paper's sides change places; the resolutions stay with the device's axes.
  p.paper[0] = ToPixels(portrait ? r.width : r.length, dpi);
  p.paper[1] = ToPixels(portrait ? r.length : r.width, yDpi);
  // Printable areas are scaled from the reference resolution, unlike the tenths of a millimetre
  // around them: 4761 dots at 600 become 9522 at 1200. A reference of 0 leaves the value unscaled
  // and avoids a division by zero.
  p.printable[0] = ref_[0] != 0 ? MulDiv(printable[0], dpi, ref_[0]) : printable[0];
  p.printable[1] = ref_[1] != 0 ? MulDiv(printable[1], yDpi, ref_[1]) : printable[1];
  p.offset[0] = ToPixels(offset[0], dpi);
  p.offset[1] = ToPixels(offset[1], yDpi);
  return p;
}

}  // namespace qv::host
