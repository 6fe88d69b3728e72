// CBasePrinter: the base of every printer-language writer (PCL XL, PCL5c, PCL5e, PDF). It keeps
// the download caches (fonts with the glyphs sent of each, fill patterns) and the budget of
// printer memory that decides when downloaded fonts are deleted again. It writes nothing
// itself: the base reaches the printer only through the writer's DeleteFont and
// DownloadPattern, and the writer says through its hash and compare pairs when two fonts or two
// patterns are the same.
//
// Output: the writer writes into Sink(), the job's output (CPrintJobSink) once SetPrintJob has
// run, or a sink the caller gives with SetSink (memory sinks in tests, counting null sinks in
// benchmarks). Neither the job nor a given sink is owned.
//
// Character codes of downloaded glyphs: a code is two bytes, 128 + c / 224 and 32 + c % 224, so
// each font entry has 28672 distinct codes (c below 128 x 224). AssignGlyphCode never hands out
// a code past them and EncodeTwoByteCode never writes a form that another code shares: when a
// font's codes run out (or its 255 glyph pages), AssignGlyphCode fails, the glyph gets no code
// and the writer sends it as an image.
#pragma once

#include <memory>

#include "BlockArray.h"
#include "CApiObjects.h"
#include "byte_sink.h"
#include "platform/types.h"

// Font record flags the writers set or read around a cache lookup.
inline constexpr DWORD FONT_RECORD_DOWNLOAD_KIND1 = 1u << 17;
inline constexpr DWORD FONT_RECORD_DOWNLOAD_KIND2 = 1u << 18;
inline constexpr DWORD FONT_RECORD_WRITER_FLAG = 1u << 19;

// FONT_CACHE_ENTRY flags.
inline constexpr DWORD FONT_CACHE_DEVICE = 1u << 0;
inline constexpr DWORD FONT_CACHE_KIND1 = 1u << 1;
inline constexpr DWORD FONT_CACHE_KIND2 = 1u << 2;
inline constexpr DWORD FONT_CACHE_GLYPH_INDICES = 1u << 3;
inline constexpr DWORD FONT_CACHE_ITALIC = 1u << 4;
inline constexpr DWORD FONT_CACHE_SIM_BOLD = 1u << 5;
inline constexpr DWORD FONT_CACHE_SIM_ITALIC = 1u << 6;
inline constexpr DWORD FONT_CACHE_WRITER_FLAG = 1u << 8;

inline constexpr DWORD FONT_STATE_NOT_SENT = 0;
inline constexpr DWORD FONT_STATE_SENT = 2;

inline constexpr BYTE GLYPH_PAGE_NONE = 255;
inline constexpr DWORD GLYPH_PAGE_BITS_SIZE = 32;    // one bit per code: sent or not
inline constexpr DWORD GLYPH_PAGE_CODES_SIZE = 512;  // two bytes per code: its character code

// Character codes c = high x 256 + low that have a form of their own.
inline constexpr DWORD GLYPH_CODE_LIMIT = 128 * 224;

inline constexpr DWORD PRINTER_MEMORY_BUDGET = 2000000;
inline constexpr DWORD PRINTER_MEMORY_SLACK = 20000;
inline constexpr LONG FONT_CACHE_EVICT_ABOVE = 256;
inline constexpr LONG PATTERN_CACHE_REUSE_ABOVE = 300;

struct FONT_CACHE_ENTRY {
  DWORD flags = 0;
  DWORD deviceFontNumber = 0;  // 1-based in the printer's device-font list; 0 otherwise
  std::u16string familyName;
  std::u16string styleName;
  DWORD charSet = 0;
  FLOAT pointSize = 0;
  FLOAT transform[6] = {};
  LONG escapement = 0;
  DWORD hash = 0;
  DWORD downloadState = FONT_STATE_NOT_SENT;
  DWORD writerValue = 0;
  DWORD bytes = 0;  // printer memory charged to this font
  BYTE pageMap[256];  // page index per high byte of a code, GLYPH_PAGE_NONE when absent
  CBlockArray<BYTE> pages;
  DWORD useStamp = 0;
  DWORD downloadNumber = 0;  // the PCL5 writers address the font as number + 0x4000
  BYTE codeHigh = 0, codeLow = 0;  // the last character code handed out
  LONG writerValues[2] = {-1, -1};

  FONT_CACHE_ENTRY();
  bool IsDevice() const { return (flags & FONT_CACHE_DEVICE) != 0; }
};

struct PATTERN_ROW_HEADER {
  DWORD writer[2];  // the writer's, copied and not read here
  DWORD length;     // bytes of data that follow
};
static_assert(sizeof(PATTERN_ROW_HEADER) == 12);

#pragma pack(push, 1)
struct PATTERN_HEADER {
  WORD key;  // the writer's pattern key
  BYTE writer[12];
};
#pragma pack(pop)
static_assert(sizeof(PATTERN_HEADER) == 14);

struct PATTERN_CACHE_ENTRY {
  CBlockArray<BYTE> blocks;  // each a PATTERN_ROW_HEADER and its data
  PATTERN_HEADER header{};
  DWORD hash = 0;
  WORD printerCode = 0;
  DWORD committed = 0;
  DWORD size = 0;  // printer memory charged
  DWORD useStamp = 0;
  WORD blockLength = 0;  // the single block of AddCacheEntry
  std::unique_ptr<BYTE[]> block;
};

class CBasePrinter {
 public:
  CBasePrinter();
  virtual ~CBasePrinter();
  CBasePrinter(const CBasePrinter&) = delete;
  CBasePrinter& operator=(const CBasePrinter&) = delete;

  // Nonzero when downloading `fresh` would define the same fill as `cached`.
  virtual int ComparePattern(const PATTERN_CACHE_ENTRY* cached, const PATTERN_CACHE_ENTRY* fresh) = 0;
  // Nonzero when the entry stands for this font (the writers compare the hash first and never
  // match a device font with a downloaded one).
  virtual int CompareFont(const FONT_CACHE_ENTRY* entry, DWORD hash, CApiObjFont* font) = 0;
  // Sends the command that removes the downloaded font.
  virtual int DeleteFont(FONT_CACHE_ENTRY* entry) = 0;
  virtual DWORD HashFont(CApiObjFont* font) = 0;
  // Over the header and every data block.
  virtual DWORD HashPattern(const PATTERN_CACHE_ENTRY* entry) = 0;
  // Sends the pattern's definition under its printer code.
  virtual int DownloadPattern(PATTERN_CACHE_ENTRY* entry) = 0;

  // ---- output ----
  void SetPrintJob(CApiPrintJob* job);
  CApiPrintJob* GetPrintJob() const { return job_; }
  void SetSink(CByteSink* sink) { sink_ = sink; }
  CByteSink& Sink() { return *sink_; }

  // ---- font cache ----
  FONT_CACHE_ENTRY* FindOrAddFont(CApiObjFont* font);
  int SelectFont(FONT_CACHE_ENTRY* entry);
  int AddFontMemory(DWORD bytes);
  int ReservePrinterMemory(DWORD bytes);
  int EvictFont();
  int ClearFontCache(bool sendDeletes);
  int CountUnsentGlyphs(CApiObjFont* font, WORD count, const WORD* codes);
  int MarkGlyphSent(FONT_CACHE_ENTRY* entry, WORD code, DWORD bytes);
  bool IsGlyphSent(const FONT_CACHE_ENTRY* entry, WORD code) const;
  // 1, or 0 when no page could be had or the entry's character codes have run out (nothing is
  // stored then: the glyph has no code).
  int AssignGlyphCode(FONT_CACHE_ENTRY* entry, WORD code, DWORD bytes, BYTE* high, BYTE* low);
  int RecordCharCode(FONT_CACHE_ENTRY* entry, WORD code, DWORD bytes, BYTE* high, BYTE* low);
  int GetGlyphCode(const FONT_CACHE_ENTRY* entry, WORD code, BYTE* high, BYTE* low) const;
  // True when AssignGlyphCode can hand out no further code for the entry.
  bool IsCodeSpaceFull(const FONT_CACHE_ENTRY* entry) const;
  BYTE* NextCodedPage(const FONT_CACHE_ENTRY* entry, BYTE* page) const;
  // 1 or 2 bytes, 0 when the character has no form (a failed conversion, or a glyph index or a
  // stored code past the two-byte forms).
  int EncodeTwoByteCode(const FONT_CACHE_ENTRY* entry, WORD code, BYTE* out) const;
  static UINT GetEntryCodePage(const FONT_CACHE_ENTRY* entry);
  static UINT GetFontCodePage(CApiObjFont* font);
  static UINT CharsetToCodePage(DWORD charSet);
  static int WideToCodePage(UINT codePage, const WCHAR* text, int count, char* out, int outSize);

  // ---- pattern cache ----
  int BeginPattern(const PATTERN_HEADER* header);
  int AppendPatternData(const PATTERN_ROW_HEADER* row, const void* data);
  int AddCacheEntry(const PATTERN_HEADER* header, WORD length, const void* data);
  int CommitPattern();
  int SelectPatternById(WORD key);
  WORD GetPatternCodeById(WORD key);
  int ClearPatternCache();

  // ---- state, for the writers and their tests ----
  DWORD GetMemoryBudget() const { return budget_; }
  DWORD GetUsedBytes() const { return used_; }
  void AddUsedBytes(DWORD bytes) { used_ += bytes; }
  LONG GetFontCount() const { return fonts_.GetCount(); }
  FONT_CACHE_ENTRY* GetFontAt(LONG i) const { return fonts_.GetAt(i); }
  FONT_CACHE_ENTRY* GetSelectedFont() const { return selected_; }
  FONT_CACHE_ENTRY* GetFontBeingSent() const { return sending_; }
  void SetFontBeingSent(FONT_CACHE_ENTRY* entry) { sending_ = entry; }
  LONG GetPatternCount() const { return patterns_.GetCount(); }
  PATTERN_CACHE_ENTRY* GetPatternAt(LONG i) const { return patterns_.GetAt(i); }
  PATTERN_CACHE_ENTRY* GetCurrentPattern() const { return currentPattern_; }

 private:
  void Refresh(FONT_CACHE_ENTRY* entry, CApiObjFont* font);
  FONT_CACHE_ENTRY* NewEntry(DWORD hash);
  BYTE* Page(FONT_CACHE_ENTRY* entry, WORD code, DWORD size);
  const BYTE* PageOf(const FONT_CACHE_ENTRY* entry, WORD code) const;
  LONG IndexOf(const FONT_CACHE_ENTRY* entry) const;
  PATTERN_CACHE_ENTRY* StartPattern(const PATTERN_HEADER* header);
  PATTERN_CACHE_ENTRY* FindOldestPattern() const;
  void RemovePattern(PATTERN_CACHE_ENTRY* entry);

  CApiPrintJob* job_ = nullptr;
  std::unique_ptr<CPrintJobSink> jobSink_;
  CCountingSink nowhere_;
  CByteSink* sink_ = &nowhere_;
  DWORD budget_ = PRINTER_MEMORY_BUDGET;
  DWORD used_ = 0;
  CBlockArray<FONT_CACHE_ENTRY> fonts_;
  FONT_CACHE_ENTRY* selected_ = nullptr;
  FONT_CACHE_ENTRY* sending_ = nullptr;
  FONT_CACHE_ENTRY* lastFound_ = nullptr;
  DWORD fontClock_ = 0;
  DWORD nextDownloadNumber_ = 0;
  CBlockArray<PATTERN_CACHE_ENTRY> patterns_;
  PATTERN_CACHE_ENTRY* building_ = nullptr;
  PATTERN_CACHE_ENTRY* currentPattern_ = nullptr;
  DWORD patternClock_ = 0;
};
