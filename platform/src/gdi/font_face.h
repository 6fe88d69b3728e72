// Fonts beneath GDI: fontconfig picks a file for a LOGFONT, FreeType reads and shapes its glyphs.
// A FontFace is one realised font: one file's face at one device size with the simulations GDI
// adds (bold, italic) and the rotation of its escapement. All sizes it answers are device pixels.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi_text.h"

namespace qv::platform::gdi {

// A font file's bytes, shared by every face made from it: the file mapped read-only where it
// can be (as FreeType maps the files it opens itself), so that only the pages a face reads are
// brought in, else read whole into memory of its own.
struct FontFileData {
  FontFileData() = default;
  FontFileData(const FontFileData&) = delete;
  FontFileData& operator=(const FontFileData&) = delete;
  ~FontFileData();
  std::string path;
  std::span<const BYTE> bytes;
  void* mapped = nullptr;                 // the mapping bytes views, when the file is mapped
  std::unique_ptr<BYTE[]> read;           // else the copy bytes views
};
// nullptr when the file cannot be read.
std::shared_ptr<const FontFileData> LoadFontFile(const std::string& path);

// Where a table of a face lies in its file.
struct SfntTable {
  DWORD tag;  // the file's four bytes read as a little-endian DWORD, as GetFontData takes it
  DWORD offset, length;
};
// The table directory of face `index` of a TrueType, OpenType or collection file, with the
// entries FreeType keeps: a table past the file's end is dropped, and hmtx or vmtx is cut to
// the file (FreeType's own repair). Empty for any other kind of file.
std::vector<SfntTable> ReadTableDirectory(std::span<const BYTE> file, int index);

// Counts the changes of the font files that logical fonts match (private files added), so that
// what was found before one is not kept after it.
std::uint64_t FontMatchGeneration();

// The face that fontconfig found for a logical font, and what GDI has to simulate on it.
struct FontChoice {
  std::string path;
  int index = 0;
  std::u16string family;  // the family as the font names it (GetTextFace)
  std::u16string style;
  std::u16string fullName;
  LONG faceWeight = FW_NORMAL;
  bool faceItalic = false;
  bool simBold = false;
  bool simItalic = false;
};

// The family a Windows face name stands for here: the metric-compatible Liberation families for
// the faces the driver's tables name, the name itself otherwise ("" for an empty name).
std::u16string MapFaceName(std::u16string_view face);

// Picks the installed face for lf; nullopt only when no usable font is installed at all.
std::optional<FontChoice> MatchFont(const LOGFONTW& lf);

// One installed face as font enumeration reports it.
struct InstalledFace {
  std::string path;
  int index = 0;
  std::u16string family;
  std::u16string style;
  std::u16string fullName;
  LONG weight = FW_NORMAL;
  bool italic = false;
  bool fixedPitch = false;
  bool cff = false;
  BYTE pitchAndFamily = 0;
  FONTSIGNATURE signature{};
  std::vector<BYTE> charsets;  // in the order of the code-page bits
};
// Every scalable TrueType/OpenType face fontconfig knows, read once per process (plus faces added
// with AddFontResourceEx), sorted by family then style. A snapshot: adding a font file makes a
// new list and leaves the ones already handed out as they were.
std::shared_ptr<const std::vector<InstalledFace>> InstalledFaces();
// A list that holds at least every face of the family `name` (or of the family a Windows face
// stands for here, as enumeration falls back to it): the whole list once it is made, else only
// the files fontconfig lists under those names are read, so that asking whether a font is
// installed does not read every installed font.
std::shared_ptr<const std::vector<InstalledFace>> InstalledFacesOf(std::u16string_view name);
// The faces of that family straight from fontconfig, sorted as the whole list is.
std::vector<InstalledFace> ListFamilyFaces(std::u16string_view name);
// Makes a font file known to matching and enumeration; false when it is no usable font.
bool AddPrivateFontFile(const std::string& path);
// Charsets of an OS/2 ulCodePageRange1 value, and the script name of a charset.
std::vector<BYTE> CharsetsFromCodePages(DWORD codePageRange1);
std::u16string CharsetScript(BYTE charset);

// A rendered glyph: a 1-bit mask, MSB first, rows top-down; (left, top) is the mask's top-left
// pixel relative to the glyph origin on the baseline, y downwards.
struct GlyphMask {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int pitch = 0;
  std::vector<BYTE> bits;
};

// Receives a glyph outline in device pixels, y downwards, relative to the glyph origin.
struct OutlineSink {
  virtual ~OutlineSink() = default;
  virtual void MoveTo(double x, double y) = 0;
  virtual void LineTo(double x, double y) = 0;
  virtual void CubicTo(double x1, double y1, double x2, double y2, double x3, double y3) = 0;
  virtual void Close() = 0;
};

// Where a pen moves after a glyph, device pixels, y downwards.
struct GlyphAdvance {
  double x = 0;
  double y = 0;
};

class FontFace {
 public:
  // The face for lf on a device whose pixels are scaleX/scaleY per logical unit (the height and
  // width rules of lf apply in logical units); null when no font can be had.
  static std::unique_ptr<FontFace> Create(const LOGFONTW& lf, double scaleX, double scaleY);
  // The same for a face already chosen (an installed face that enumeration describes).
  static std::unique_ptr<FontFace> CreateFrom(const FontChoice& choice, const LOGFONTW& lf, double scaleX,
                                              double scaleY);
  // The same face, shared by every user of the same logical font at the same scale, so that a
  // job's text calls open each font once and reuse what it has loaded of its glyphs. The most
  // recently used faces are kept (a bounded number; a face in use lives on with its users);
  // adding a private font file drops them all, as it can change what a logical font matches.
  static std::shared_ptr<FontFace> Shared(const LOGFONTW& lf, double scaleX, double scaleY);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const FontChoice& Choice() const { return choice_; }
  const LOGFONTW& LogFont() const { return lf_; }
  // Metrics in device pixels (tmDigitizedAspect set to 96; callers replace it).
  const TEXTMETRICW& Metrics() const { return tm_; }
  double EmX() const { return emX_; }
  double EmY() const { return emY_; }
  BYTE Charset() const { return tm_.tmCharSet; }
  bool IsCff() const { return cff_; }
  // A PostScript Type 1 face (.pfb, .pfa, .t1): no TrueType tables at all.
  bool IsType1() const { return type1_; }

  // 0 when the font has no glyph for the character.
  UINT GlyphIndex(UINT ch);
  UINT GlyphCount() const;
  // Hinted integer advance (with the simulated bold's widening), unrotated.
  int Advance(UINT glyph);
  // Unhinted advance in fractional pixels.
  double LinearAdvance(UINT glyph);
  bool Abc(UINT glyph, ABC& abc);
  bool AbcFloat(UINT glyph, ABCFLOAT& abc);

  // GetGlyphOutline's work for one glyph index (format without GGO_GLYPH_INDEX).
  DWORD GlyphOutline(UINT glyph, UINT format, GLYPHMETRICS& gm, DWORD cb, void* buffer, const MAT2& mat);

  // The glyph as text drawing places it: rotated by the escapement, with simulations. Cached,
  // except very large masks, which stay valid only until the next call.
  const GlyphMask& RenderedGlyph(UINT glyph);
  // Where RenderedGlyph's mask lies (left, top, width, height; no bits), found from the
  // outline without rendering it: what the bounds of a text need.
  GlyphMask GlyphBox(UINT glyph);
  // The outline that RenderedGlyph fills (for text drawn into a path); false without one.
  bool DecomposeGlyph(UINT glyph, OutlineSink& sink);
  // Pen movement after a glyph whose unrotated advance is adv pixels.
  GlyphAdvance RotateAdvance(double adv) const;
  double EscapementRadians() const { return escapement_; }

  // Font tables: table 0 means the whole file; tag is the four bytes as they stand in the file,
  // read as a little-endian DWORD. GDI_ERROR when the table or the offset does not exist.
  DWORD FontData(DWORD table, DWORD offset, void* buffer, DWORD cb);
  std::vector<KERNINGPAIR> KerningPairs();
  FONTSIGNATURE Signature();
  // OUTLINETEXTMETRICW into buffer (size probe with cb 0); 0 on failure.
  UINT OutlineTextMetrics(UINT cb, OUTLINETEXTMETRICW* otm);

  // Underline and strike-out bars: offset of the bar's top below the baseline (negative above)
  // and thickness, pixels.
  int UnderlinePosition() const { return underlinePos_; }
  int UnderlineThickness() const { return underlineSize_; }
  int StrikeoutPosition() const { return strikeoutPos_; }
  int StrikeoutThickness() const { return strikeoutSize_; }

  // Serialises use of this face and its caches by its callers. The FreeType face beneath is
  // shared with the other sizes of the same file and locked on its own for each call into it.
  std::mutex& Mutex() { return mutex_; }

 private:
  FontFace() = default;
  bool LoadOutline(UINT glyph, bool hinted);
  void RotateLoaded();
  // Loads the glyph as RenderedGlyph draws it and sets the mask's place and size (an empty
  // mask for no outline or one too large to draw); x0 and y0 are the outline's shift onto it.
  bool PlaceMask(UINT glyph, GlyphMask& mask, long& x0, long& y0);
  int BoldStrength() const;

  struct FtState;
  std::unique_ptr<FtState> ft_;
  std::shared_ptr<const FontFileData> file_;
  // The face's tables where they lie in file_'s bytes, read from its table directory as
  // FreeType reads it; empty when the file is not a plain sfnt (FreeType then reads them).
  std::vector<SfntTable> tables_;
  FontChoice choice_;
  LOGFONTW lf_{};
  TEXTMETRICW tm_{};
  double emX_ = 0;
  double emY_ = 0;
  double escapement_ = 0;
  bool cff_ = false;
  bool type1_ = false;
  bool symbolCmap_ = false;
  int underlinePos_ = 0;
  int underlineSize_ = 1;
  int strikeoutPos_ = 0;
  int strikeoutSize_ = 1;
  std::unordered_map<UINT, int> advances_;
  std::unordered_map<UINT, GlyphMask> rendered_;
  std::unordered_map<UINT, GlyphMask> boxes_;  // GlyphBox's answers: no bits
  size_t renderedBytes_ = 0;
  GlyphMask scratch_;
  std::optional<std::vector<KERNINGPAIR>> kerning_;
  std::mutex mutex_;
};

}  // namespace qv::platform::gdi
