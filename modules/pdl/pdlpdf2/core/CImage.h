// CImage: an image XObject made from a DIB, converted once into the compact form the file
// needs (no row padding, red-green-blue order), with its palette stream; a picture for DCT is
// encoded as it is converted, so it holds only its stream.
#pragma once

#include <memory>
#include <vector>

#include "PdfObject.h"
#include "platform/gdi.h"

// Colour-space names by index.
enum PDF_COLOR_SPACE : DWORD {
  PDF_CS_UNKNOWN = 0,
  PDF_CS_DEVICEGRAY = 1,
  PDF_CS_DEVICERGB = 2,
  PDF_CS_DEVICECMYK = 3,
  PDF_CS_CALGRAY = 4,
  PDF_CS_CALRGB = 5,
  PDF_CS_LAB = 6,
  PDF_CS_ICCBASED = 7,
  PDF_CS_INDEXED = 8,
  PDF_CS_PATTERN = 9,
  PDF_CS_SEPARATION = 10,
  PDF_CS_DEVICEN = 11,
};
const char* PdfColorSpaceName(DWORD index);

// IMAGE_PARAMS flags.
inline constexpr DWORD IMAGE_DECODE = 1u << 0;
inline constexpr DWORD IMAGE_STENCIL = 1u << 1;
inline constexpr DWORD IMAGE_IS_MASK = 1u << 2;
inline constexpr DWORD IMAGE_COLOR_KEY_LAST = 1u << 3;
inline constexpr DWORD IMAGE_EXPLICIT_MASK = 1u << 4;
inline constexpr DWORD IMAGE_PRINTER_ONLY = 1u << 5;

struct IMAGE_PARAMS {
  DWORD flags;
  COLORREF orColor;  // OR-ed into every pixel of a 24-bit image when not 0
  LONG decode[8];
};
static_assert(sizeof(IMAGE_PARAMS) == 40);

class CImage : public CPdfStream {
 public:
  // Images larger than this many pixels are refused (their converted data alone would pass
  // the buffers' 32-bit sizes).
  static constexpr unsigned long long kMaxPixels = 1ull << 28;

  using CPdfStream::CPdfStream;

  // Fills the image from a DIB: bits holds bitsSize bytes of rows in stored order; palette,
  // when given, 2^biBitCount entries for 1 to 8 bits; lossless keeps a picture of more than 8
  // bits out of DCT (Flate instead). Returns the ProcSet bit of the colour space, 0 for a
  // missing or bad header or bits that do not cover the rows. The rows are read during the
  // call only: a DCT picture is encoded then, strip by strip, and holds only its stream.
  DWORD SetImage(const BITMAPINFOHEADER* header, const BYTE* bits, std::size_t bitsSize, const RGBQUAD* palette,
                 bool lossless = false);
  void SetImageParams(const IMAGE_PARAMS& params);
  void SetImageNumber(LONG n) { number_ = n; }
  LONG GetImageNumber() const { return number_; }
  void SetMaskNumber(DWORD objectNumber) { maskNumber_ = objectNumber; }
  void SetHash(const BYTE hash[16]);
  const BYTE* GetHash() const { return hash_; }
  bool NeedsColorTable() const { return paletteCount_ > 0 && !imageMask_; }
  void CreateColorTable(DWORD objectNumber);
  DWORD GetColorTableNumber() const { return colorTable_ ? colorTable_->GetObjectNumber() : 0; }
  DWORD WriteColorTable();
  bool IsColor() const { return color_; }
  // The ProcSet bit of the colour space (what SetImage returned).
  DWORD GetProcSet() const;
  // Written already (by this page, or an earlier page's object this page names again): its
  // pixels are let go.
  void MarkWritten() {
    written_ = true;
    content_.Free();
  }
  bool IsWritten() const { return written_; }
  // Bytes of pixels held until the image is written: an encoded picture counts the rows it
  // stands for, so that when a page writes its pictures does not hang on how they compress.
  DWORD HeldBytes() const { return written_ ? 0 : encoded_ ? rawBytes_ : content_.Used(); }
  DWORD GetColorSpace() const { return colorSpace_; }
  DWORD WriteObjectInfo() override;

 private:
  bool ConvertImageData(const BITMAPINFOHEADER& header, const BYTE* bits, std::size_t bitsSize);
  // The rows of a picture of more than 8 bits through the DCT encoder in strips, into the
  // content; false (nothing kept) when the encoder cannot be had or fails.
  bool EncodeImageData(const BITMAPINFOHEADER& header, const BYTE* bits, std::size_t bitsSize);
  // Row y of such a picture as red, green, blue into out (width x 3 bytes), the colour looked
  // for as it goes.
  void ConvertRow(WORD bpp, const BYTE* row, BYTE* out);
  void CheckColor(BYTE r, BYTE g, BYTE b) {
    if (!color_ && (r != g || g != b)) color_ = true;
  }

  char type_[16] = "XObject";
  char subtype_[16] = "Image";
  DWORD width_ = 0, height_ = 0;
  DWORD colorSpace_ = PDF_CS_UNKNOWN;
  DWORD bitsPerComponent_ = 0;
  bool imageMask_ = false;
  DWORD maskNumber_ = 0;
  LONG decode_[8] = {};
  std::vector<RGBQUAD> palette_;
  DWORD paletteCount_ = 0;
  std::unique_ptr<CPdfStream> colorTable_;
  LONG number_ = -1;
  BYTE hash_[16] = {};
  IMAGE_PARAMS params_{};
  bool color_ = false;
  bool written_ = false;
  bool encoded_ = false;  // the content is the DCT stream already
  DWORD rawBytes_ = 0;    // the rows an encoded content stands for
};
