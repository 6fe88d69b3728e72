// The papers a printer prints on, as its model file and its stored values describe them: the
// paper, its printable area and that area's corner, for a DEVMODE's paper or a media index of
// the settings, in device pixels. Read straight from the compiled model file the printer's
// driver names and from the printer's own stored values, so that the reference sheets lay pages
// out from the printer's description, not from the driver's reading of it.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

namespace qv::host {

// One paper size in the model's units: the paper in tenths of a millimetre, the printable
// area's corner (tenths of a millimetre) and size (dots at the model's reference resolution),
// upright and across.
struct PaperRecord {
  WORD value = 0;  // the DEVMODE paper number
  LONG width = 0, length = 0;
  LONG offsetPort[2]{}, printablePort[2]{};
  LONG offsetLand[2]{}, printableLand[2]{};
};

// A paper laid out at a resolution, in device pixels: device pixel (0, 0) is the printable
// area's corner, which lies at `offset` on the paper.
struct PaperPixels {
  LONG paper[2]{};
  LONG printable[2]{};
  LONG offset[2]{};
};

// A printer value as the spooler keeps it; empty when it has none.
std::vector<BYTE> PrinterValue(HANDLE printer, const char16_t* name);

class PrinterPapers {
 public:
  // The printer's model file and stored values; false with a message when they cannot be read.
  bool Load(const std::u16string& printer, std::string& error);

  // The output language the printer's settings name (0 PCL XL, 1 PCL5c, 2 PCL5e, 7 PDF).
  int Language() const { return language_; }
  // A job in another language than the printer's: its papers are those that language makes.
  void SetLanguage(int language) { language_ = language; }
  bool ColourModel() const { return (flags190_ & 1u) != 0; }
  bool A3Machine() const { return (flags194_ & (1u << 19)) != 0; }
  // BASE_FEATURES' switch word at `offset` (190, 194 ... 222) and 16-bit value at `offset`.
  DWORD Switches(int offset) const;
  WORD Value(int offset) const;
  // The model's sizes in file order (the media indexes 0 .. count - 1).
  const std::vector<PaperRecord>& Sizes() const { return sizes_; }
  // The user's stored sizes (media indexes count + k, DEVMODE papers 296 + k).
  int StoredCount() const { return static_cast<int>(stored_.size()); }
  // The size a DEVMODE asks for: its paper number, and for a free size (256) its sides in
  // tenths of a millimetre. False when the model has no such paper.
  bool ForPaper(SHORT paper, LONG width, LONG length, PaperRecord& out) const;
  // The size of a media index; `width` and `length` (tenths of a millimetre) give the free size
  // an index past the stored ones stands for.
  bool ForIndex(int index, LONG width, LONG length, PaperRecord& out) const;
  // The value of the model's output bin at a position, 0 when it has none there.
  WORD OutputBin(int position) const {
    return position >= 0 && position < static_cast<int>(bins_.size()) ? bins_[static_cast<std::size_t>(position)] : 0;
  }
  // The model's position of a paper number, -1 when it has none.
  int IndexOf(SHORT paper) const;
  // A free size of these sides, as the printer makes one for its language.
  PaperRecord Free(LONG width, LONG length) const;
  // The record at a resolution, upright (portrait) or across.
  PaperPixels Pixels(const PaperRecord& r, bool portrait, int dpi, int yDpi) const;

 private:
  bool ReadModel(const std::string& file, std::string& error);

  std::vector<PaperRecord> sizes_;
  struct Margin {
    WORD language, value;
    LONG values[8];
  };
  std::vector<Margin> margins_;
  std::vector<PaperRecord> stored_;
  std::vector<WORD> bins_;
  WORD ref_[2] = {600, 600};
  std::vector<BYTE> base_;
  DWORD flags190_ = 0, flags194_ = 0, flags198_ = 0;
  int language_ = 0;
  bool compatibleArea_ = false;
};

}  // namespace qv::host
