// CPdfPrinter: the PDF module's page writer. It turns the settings into output decisions,
// numbers and writes the document's objects in order, writes each page's content stream
// operator by operator with a small graphics-state cache (unchanged values are not repeated),
// keeps the fonts of the whole document and writes them after the pages, one program per face
// holding only the glyphs used.
//
// Coordinates are device pixels of the page; the page base matrix turns them into points.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "CBasePrinter.h"
#include "CFont.h"
#include "CImage.h"
#include "CInfo.h"
#include "CPage.h"
#include "CPattern.h"
#include "CStdEncrypt.h"
#include "PdfFile.h"
#include "PdfResources.h"
#include "PdfWriter.h"
#include "printer_setup.h"

// PDF_OPTION bits.
inline constexpr DWORD PDF_OPTION_PORT_FILE = 0x1;
inline constexpr DWORD PDF_OPTION_FILE_FIXED = 0x2;
inline constexpr DWORD PDF_OPTION_SAVE_TO_FILE = 0x4;
inline constexpr DWORD PDF_OPTION_FILE_OUTPUT = 0x100;
inline constexpr DWORD PDF_OPTION_PRINTER_OUTPUT = 0x200;
inline constexpr DWORD PDF_OPTION_AUTO_NAME = 0x1000;
inline constexpr DWORD PDF_OPTION_NAME_DATE = 0x2000;
inline constexpr DWORD PDF_OPTION_STRENGTH_LOW = 0x10000;
inline constexpr DWORD PDF_OPTION_STRENGTH_128 = 0x20000;
inline constexpr DWORD PDF_OPTION_STRENGTH_256 = 0x80000;
inline constexpr DWORD PDF_OPTION_COMPRESS = 0x1000000;
inline constexpr DWORD PDF_OPTION_EMBED_FONTS = 0x2000000;
inline constexpr DWORD PDF_OPTION_ENCRYPT = 0x4000000;
inline constexpr DWORD PDF_OPTION_COLOR_COUNT = 0x8000000;
inline constexpr DWORD PDF_OPTION_GRAY = 0x10000000;

// What the output decisions are made from.
struct PDF_PRINTER_SETTINGS {
  std::string portName;
  bool colorModel = false;       // the model is a colour printer
  bool colorResolution = true;   // the current resolution is a colour one
  bool blackAndWhite = false;    // the job selects black and white
  bool countColorPages = false;  // the setup and the model ask for colour page counts
  WORD xdpi = 600, ydpi = 600;
  WORD pdfVersion = PDF_VERSION_14;
};

struct PDF_OPTIONS_RESULT {
  DWORD options = 0;
  DWORD encryptionKind = 0;  // 1 RC4, 2 AES
};
PDF_OPTIONS_RESULT ComputePdfOptions(const PRINTER_SETUP_BLOCK& setup, const PDF_PRINTER_SETTINGS& settings);

// The automatic file name: "QvPdf" and, with the date, "_" and three date fields in the order
// of the language, "_hhmmss"; then ".pdf". folder may be empty.
std::u16string MakeAutoFileName(const std::u16string& folder, bool withDate, WORD primaryLanguage,
                                const SYSTEMTIME& now);

// A page in device pixels: the physical sheet and where the printable area starts on it.
struct PDF_PAGE_GEOMETRY {
  LONG physicalWidth = 5100, physicalHeight = 6600;
  LONG offsetX = 0, offsetY = 0;
  // The printable area from the offset on (0: not known, nothing is cut but by the sheet).
  LONG printableWidth = 0, printableHeight = 0;
};

struct PDF_GSTATE {
  DWORD flags = 0;  // bit 0 text object open, bit 1 clip set
  float textMatrix[6] = {};
  LONG renderMode = 0;
  LONG font = -1;
  float matrix[6] = {};
  LONG fillColor = -1, strokeColor = -1;
  LONG lineCap = -1, lineJoin = -1;
  std::string dash;
  WORD dashPhase = 0;
  WORD lineWidth = 1;  // PDF's initial width, so that a first "0 w" is written
  WORD miterLimit = 0;
};

class CPdfPrinter : public CBasePrinter {
 public:
  CPdfPrinter();
  ~CPdfPrinter() override;

  int ComparePattern(const PATTERN_CACHE_ENTRY*, const PATTERN_CACHE_ENTRY*) override { return 0; }
  int CompareFont(const FONT_CACHE_ENTRY* entry, DWORD hash, CApiObjFont* font) override;
  int DeleteFont(FONT_CACHE_ENTRY*) override { return 1; }
  DWORD HashFont(CApiObjFont* font) override;
  DWORD HashPattern(const PATTERN_CACHE_ENTRY*) override { return 0; }
  int DownloadPattern(PATTERN_CACHE_ENTRY*) override { return 0; }

  // ---- document ----
  void LoadSettings(const PRINTER_SETUP_BLOCK& setup, const PDF_PRINTER_SETTINGS& settings);
  // The same from the print job's printer data (setup block, model, resolution, port, job
  // settings); without a job or setup block the defaults of an empty block.
  void LoadSettings();
  static PDF_PRINTER_SETTINGS ReadPrinterSettings(CApiPrintJob* job);
  // Output goes to file (not owned) when given, else straight to the print job. 1 when the
  // document asks for security that cannot be set up: the job is then failed (cancelled, with
  // an error message) and nothing of the document is written anywhere.
  DWORD BeginDocument(HANDLE file = nullptr);
  bool HasFailed() const { return failed_; }
  // InitPdfHandle, then BeginDocument on the temporary file. Without one the PDF goes straight
  // to the job, unless it is to be saved: the job is then cancelled with a message and 1 is
  // returned (nothing is written anywhere).
  DWORD StartDocument();
  // Resolves the target name in save-to-file mode and opens the temporary file: 0 with a
  // temporary file, 1 without (the PDF then goes straight to the job).
  DWORD InitPdfHandle();
  // The temporary file's whole content into the job: 0 (also when the PDF went there while it
  // was made), or 1 without a temporary file.
  DWORD DumpToSpooler();
  // The temporary file into the target file: 0 (also when there is nothing to save), 1 when
  // there is no temporary file or the target cannot be written. A named target is replaced
  // whole or not at all; an automatic name never replaces a file (a free numbered variant of
  // the name is taken).
  DWORD DumpToLocal();
  const std::u16string& GetTargetName() const { return targetName_; }
  bool HasTempFile() const { return temp_ != nullptr; }
  // The user password for the printer as hex digits: the digit count, 0 when the password is
  // empty or unreadable.
  DWORD GetPasswordHex(std::string& out);
  // The page geometry of the job's paper and orientation, in device pixels.
  static PDF_PAGE_GEOMETRY PageGeometryOf(CApiPrintJob* job);
  // The clock of the automatic names; tests fix it.
  void SetClock(void (*clock)(SYSTEMTIME*)) { clock_ = clock; }
  DWORD StartPage(const PDF_PAGE_GEOMETRY& geometry);
  void SetPageCTM();
  void OpenContent(bool keepText);
  void CloseContent();
  DWORD EndPage();
  DWORD EndDocument();

  // ---- queries ----
  DWORD GetOptions() const { return options_; }
  bool IsFileOutput() const { return (options_ & PDF_OPTION_FILE_OUTPUT) != 0; }
  bool IsPrinterOutput() const { return (options_ & PDF_OPTION_PRINTER_OUTPUT) != 0; }
  bool IsPrinterOnly() const { return (options_ & 0xF00) == PDF_OPTION_PRINTER_OUTPUT; }
  bool IsSaveToFile() const { return (options_ & 0xFF) == PDF_OPTION_SAVE_TO_FILE; }
  bool IsFontEmbeddingForced() const { return (options_ & PDF_OPTION_EMBED_FONTS) != 0; }
  bool IsGrayscale() const { return (options_ & PDF_OPTION_GRAY) != 0; }
  bool IsColorCounting() const { return (options_ & PDF_OPTION_COLOR_COUNT) != 0; }
  bool IsEncrypting() const { return (options_ & PDF_OPTION_ENCRYPT) != 0; }
  bool IsClipSet() const { return (State().flags & 2) != 0; }
  WORD GetPdfVersion() const { return version_; }
  DWORD GetEncryptionMethod() const;
  DWORD GetBytesWritten() const { return writer_ ? writer_->GetBytesWritten() : 0; }
  DWORD GetPageColorFlags(std::vector<BYTE>* out) const;
  const char* GetCurrentFontData() const;
  CPdfWriter* GetWriter() const { return writer_.get(); }
  DWORD GetObjectCounter() const { return counter_; }
  LONG GetPdfFontCount() const { return static_cast<LONG>(fonts_.size()); }
  CFont* GetPdfFont(LONG i) const { return fonts_.at(static_cast<size_t>(i)).get(); }
  CPage* GetCurrentPage() const { return page_; }
  bool IsSameDash(const void*, DWORD) const { return false; }
  // True when every unit is a character of the code page between 32 and 255 that maps back
  // to itself: such text may be a simple font's one-byte run, other text must be Type0.
  static bool IsSingleByteText(const WCHAR* text, DWORD length, UINT codePage);
  void SetCodePage(UINT codePage) { codePage_ = codePage; }

  // ---- content ----
  int BeginText();
  void EndText();
  void SaveState();
  void RestoreState();
  void Clip(bool nonzero);
  void SetTextMatrix(const float m[6]);
  void ConcatMatrix(const float m[6]);
  void SetTextRenderMode(DWORD n);
  void SetLineCap(LONG n);
  void SetLineJoin(LONG n);
  void SetDash(const char* text, WORD phase);
  void SetLineWidth(WORD n);
  void SetMiterLimit(WORD n);
  void SetStrokeColor(COLORREF c);
  void SetFillColor(COLORREF c);
  void MoveTo(LONG x, LONG y);
  void LineTo(LONG x, LONG y);
  void CurveTo(LONG x1, LONG y1, LONG x2, LONG y2, LONG x3, LONG y3);
  // The same with fractional device coordinates (x1, y1, x2, y2, x3, y3), written to the
  // nearest thousandth.
  void CurveTo(const double (&points)[6]);
  void Rectangle(SHORT x, SHORT y, SHORT w, SHORT h);
  void PolyLineTo(const POINT* points, DWORD n);
  void Rectangles(const RECTL* rects, DWORD n);
  void Stroke();
  void Fill(int rule);
  void CloseFillStroke(int rule);
  void ClosePath();

  // ---- images, patterns, graphics states ----
  // The image of a bitmap object (reused within the page when its hash matches), or of raw
  // DIB data; null when its data cannot be set.
  CImage* GetImageInPrinter(CApiObjBitmap* bitmap, const IMAGE_PARAMS* params);
  CImage* GetImageInPrinter(const BITMAPINFOHEADER* header, const BYTE* bits, std::size_t bitsSize,
                            const RGBQUAD* palette, const IMAGE_PARAMS* params, const BYTE* hash, bool lossless = false);
  // Draws the image through matrix (device pixels; null: none). IMAGE_IS_MASK keeps it as the
  // mask of the following images instead; IMAGE_PRINTER_ONLY leaves out the "q".
  void DrawBitmap(CApiObjBitmap* bitmap, const float* matrix, const IMAGE_PARAMS& params);
  // lossless: Flate whatever the depth (pixels composed by the driver, sharp edges).
  void DrawImage(const BITMAPINFOHEADER* header, const BYTE* bits, std::size_t bitsSize, const RGBQUAD* palette,
                 const float* matrix, const IMAGE_PARAMS& params, bool lossless = false);
  // Device pixels a pixel of a brush's pattern cell covers on the page: a cell pixel is a
  // 150th of an inch, as the printer languages scale their patterns (4 at 600 dpi).
  LONG GetPatternScale() const { return xdpi_ >= 300 ? xdpi_ / 150 : 1; }
  // Where the pattern cells start on the page, in device pixels from the device origin (the
  // pixel nearest it): at the whole point nearest that origin, which lies a fraction of a point
  // into the sheet. Pictures that the driver draws of brushes of its own, as the composed blits
  // are, lay their tiles from here, where the page's patterns show them. 0, 0 without a page.
  POINT GetPatternOrigin() const;
  // A brush's origin (device pixels; null: 0, 0) moved to the nearest whole cell pixel, a
  // multiple of GetPatternScale(): a cell pixel is then one pixel of a 150 dpi reading, not
  // halves of two (a page placed on its sheet at any device pixel, as pages per sheet put it,
  // else drew every hatch line there as two pale ones).
  POINT CellOrigin(const POINT* origin) const;
  WORD GetYDpi() const { return ydpi_; }
  // The brush's pattern as the fill; bit 0 of flags: the cell is a stencil mask. False when the
  // brush's pattern cannot be read (the fill is left as it was: the caller fills nothing).
  bool SetPatternFill(CApiObjBrush* brush, bool coloured, DWORD flags);
  // A graphics state with these alphas (thousandths) and blend mode (a static name, none for
  // Normal), reused within the page.
  void SetExtGState(DWORD fillAlpha, DWORD strokeAlpha, const char* blendMode = nullptr);
  void MarkColorIfChromatic(COLORREF c);
  void MarkColorImage(const CImage& image);
  DWORD GetMaskImage() const { return maskImage_; }
  size_t GetImageCount() const { return images_.size(); }
  // Bytes of pixels the page's images hold until they are written.
  std::size_t HeldImageBytes() const;

  // ---- text ----
  // The document's font for a font object (made on first use), without selecting it.
  CFont* FontOf(CApiObjFont* font);
  CFont* SetFont(CApiObjFont* font);
  DWORD MapCharacterCodes(const WORD* codes, LONG count);
  void ShowText(const WORD* codes, const POINT* positions, DWORD count);
  void ShowText(const WCHAR* text, DWORD length);

  // Tests fix the subset tags.
  void SetTagSeed(unsigned seed) { tagSeed_ = seed; fixedSeed_ = true; }

 private:
  DWORD Next() { return ++counter_; }
  void OpenDocumentObjects();
  bool PasswordsPresent() const;
  bool StartEncryption();
  void FailDocument(DWORD firstNumber);
  // Cancels the spooler's job and tells the user why.
  void CancelJob(const char16_t* message);
  PDF_GSTATE& State() { return stack_.back(); }
  const PDF_GSTATE& State() const { return stack_.back(); }
  void ResetPage();
  void ResetGraphicsState(PDF_GSTATE& s) const;
  void SetDefaultMatrix(float m[6]) const;
  void Record(CPdfObject& object, DWORD offset);
  void Write(const char* text);
  void WriteColor(COLORREF c, bool stroke);
  // Notes the fonts of the page's resources in document order, once each.
  void ListPageFonts(const CPage& page);
  DWORD SendFontResourceData();
  void WritePageTree();
  void SendPageResources();
  CFont* FontOf(CApiObjFont* font, FONT_CACHE_ENTRY** entry);
  CPattern* GetPatternInPrinter(CApiObjBrush* brush, bool coloured, DWORD flags);
  void PlaceImage(CImage* image, const float* matrix, const IMAGE_PARAMS& params, bool stateSaved);
  // Writes the page's images not written yet (with their colour tables).
  void WritePageImages();
  // Writes them before the page's end when they hold many pixels.
  void LimitHeldImages();
  bool HasContent() const { return (pageState_ & 1) != 0; }

  std::unique_ptr<CPdfWriter> writer_;
  std::unique_ptr<CFile_Header> header_;
  std::unique_ptr<CFile_XRefTable> xref_;
  std::unique_ptr<CFile_Trailer> trailer_;
  std::unique_ptr<CCatalog> catalog_;
  std::unique_ptr<CInfo> info_;
  std::unique_ptr<CStdEncrypt> encrypt_;
  std::vector<std::unique_ptr<CPageTree>> leaves_;
  // Only the page being drawn is held; a finished page leaves what the document end needs:
  // its colour mark and, once per font, the font's place in the order of first use.
  std::unique_ptr<CPage> currentPage_;
  std::vector<BYTE> pageColors_;
  std::vector<DWORD> fontOrder_;
  std::vector<bool> fontListed_;
  std::vector<std::unique_ptr<CFont>> fonts_;
  alignas(8) PRINTER_SETUP_BLOCK setup_{};
  DWORD options_ = 0;
  DWORD encryptionKind_ = 0;
  bool colorModel_ = false;
  DWORD docWidth_ = 0, docHeight_ = 0;
  WORD xdpi_ = 600, ydpi_ = 600;
  WORD version_ = PDF_VERSION_14;
  DWORD counter_ = 0;
  DWORD extensionLevel_ = 0;
  bool failed_ = false;
  CPage* page_ = nullptr;
  PDF_PAGE_GEOMETRY geometry_;
  DWORD pageState_ = 0;
  std::vector<PDF_GSTATE> stack_;
  UINT codePage_ = 1252;
  std::vector<std::unique_ptr<CImage>> images_;
  // The pictures of the document so far by their key: one object each, whatever the pages
  // that draw them.
  struct ImageHash {
    explicit ImageHash(const BYTE h[16]) { std::memcpy(bytes, h, 16); }
    bool operator==(const ImageHash& o) const { return std::memcmp(bytes, o.bytes, 16) == 0; }
    BYTE bytes[16];
  };
  struct ImageHashOf {
    std::size_t operator()(const ImageHash& h) const {
      std::size_t v;
      std::memcpy(&v, h.bytes, sizeof v);
      return v;
    }
  };
  struct DOCUMENT_IMAGE {
    DWORD objectNumber;
    DWORD procSet;
    bool color;
  };
  std::unordered_map<ImageHash, DOCUMENT_IMAGE, ImageHashOf> documentImages_;
  // The key of a lending bitmap's rows (its size and pixels taken in), kept while the bitmap
  // lends them: a picture drawn on page after page (a carried journal bitmap) is keyed once a
  // job, not once a page. The loan, and the key with it, ends when the bitmap is about to
  // change its rows or go.
  struct BITS_KEY {
    LONG width, height;
    WORD bitCount;
    std::size_t size;
    const void* bits;
    std::uint64_t state[5];
  };
  std::unordered_map<CApiObjBitmap*, BITS_KEY> bitsKeys_;
  void ForgetBitsKeys();
  std::vector<std::unique_ptr<CPattern>> patterns_;
  std::vector<std::unique_ptr<CExtGState>> extGStates_;
  std::unique_ptr<CColorSpace> colorSpace_;
  DWORD maskImage_ = 0;
  HANDLE temp_ = nullptr;
  bool direct_ = false;  // no temporary file: the PDF goes to the job as it is made
  std::u16string targetName_;
  bool autoNamed_ = false;
  WORD nameLanguage_ = 9;
  void (*clock_)(SYSTEMTIME*) = nullptr;
  unsigned tagSeed_ = 0;
  bool fixedSeed_ = false;
};
