// The download cache the printer-language encoders keep their fonts and patterns in, as the
// output-module framework's writer base provides it: fonts with the glyphs sent and the codes
// given to them, patterns with their printer codes, and the printer-memory budget. The cache
// sends nothing itself; it asks its client (the encoder) to hash, compare, delete and download.
// The encoders reach the cache only through this interface, so the framework's writer base can
// stand behind it; CStandInCache (standin/) serves the tests, benchmarks and fuzz targets.
#pragma once

#include <string>
#include <vector>

#include "CApiObjects.h"
#include "platform/types.h"

// Entry flag bits, copied from the font record when the entry is looked up.
inline constexpr DWORD FONT_ENTRY_DEVICE = 0x1;       // resident in the printer, never sent
inline constexpr DWORD FONT_ENTRY_BITMAP = 0x2;       // record bit 0x20000
inline constexpr DWORD FONT_ENTRY_OUTLINE = 0x4;      // record bit 0x40000
inline constexpr DWORD FONT_ENTRY_GLYPH_INDEX = 0x8;  // record bit 0x10: codes are glyph ids
inline constexpr DWORD FONT_ENTRY_ITALIC = 0x10;
inline constexpr DWORD FONT_ENTRY_SIM_BOLD = 0x20;
inline constexpr DWORD FONT_ENTRY_SIM_ITALIC = 0x40;

// Font-record flag bits the encoders set before a lookup.
inline constexpr DWORD FONT_RECORD_DOWNLOADED_BITMAP = 0x20000;
inline constexpr DWORD FONT_RECORD_DOWNLOADED_OUTLINE = 0x40000;

inline constexpr DWORD FONT_STATE_NOT_SENT = 0;
inline constexpr DWORD FONT_STATE_COMPLETE = 2;

struct FONT_CACHE_ENTRY {
  DWORD flags = 0;             // FONT_ENTRY_*
  DWORD deviceFontNumber = 0;  // 1-based; 0 for none
  std::u16string familyName;
  std::u16string styleName;
  DWORD charSet = 0;
  FLOAT pointSize = 0;
  FLOAT transform[6] = {};
  LONG escapement = 0;
  DWORD hash = 0;
  DWORD downloadState = FONT_STATE_NOT_SENT;
  DWORD bytes = 0;           // printer memory charged to the font
  DWORD downloadNumber = 0;  // 0, 1, 2 ... per cache; never reused
};

// Two words of the encoder's own, then the length of the data behind it.
struct PATTERN_ROW_HEADER {
  DWORD dwWord0;
  DWORD dwWord1;
  DWORD cbData;
};
static_assert(sizeof(PATTERN_ROW_HEADER) == 12);

struct PATTERN_BLOCK {
  PATTERN_ROW_HEADER header;
  std::vector<BYTE> data;
};

inline constexpr DWORD PATTERN_HEADER_MAX = 16;

struct PATTERN_CACHE_ENTRY {
  BYTE header[PATTERN_HEADER_MAX] = {};  // the encoder's; its first 16-bit word is the key
  DWORD cbHeader = 0;
  std::vector<PATTERN_BLOCK> blocks;
  bool hasPalette = false;  // opened with AddCacheEntry
  std::vector<BYTE> palette;
  DWORD hash = 0;
  WORD printerCode = 0;  // 1-based position in the cache when it was opened
  DWORD size = 0;        // printer memory charged
};

inline WORD PatternKey(const PATTERN_CACHE_ENTRY& p) {
  return static_cast<WORD>(p.header[0] | (p.header[1] << 8));
}

// The encoder's side: what the cache calls back.
class CDownloadCacheClient {
 public:
  virtual ~CDownloadCacheClient() = default;
  virtual bool ComparePattern(const PATTERN_CACHE_ENTRY& cached, const PATTERN_CACHE_ENTRY& added) = 0;
  virtual bool CompareFont(const FONT_CACHE_ENTRY& entry, DWORD hash, CApiObjFont* pFont) = 0;
  virtual void DeleteFont(FONT_CACHE_ENTRY& entry) = 0;
  virtual DWORD HashFont(CApiObjFont* pFont) = 0;
  virtual DWORD HashPattern(const PATTERN_CACHE_ENTRY& pattern) = 0;
  virtual void DownloadPattern(PATTERN_CACHE_ENTRY& pattern) = 0;
};

class CDownloadCache {
 public:
  virtual ~CDownloadCache() = default;
  virtual void SetClient(CDownloadCacheClient* pClient) = 0;

  virtual void SetMemoryBudget(DWORD bytes) = 0;
  virtual DWORD GetMemoryBudget() = 0;
  virtual DWORD GetUsedBytes() = 0;
  virtual void AddUsedBytes(DWORD bytes) = 0;

  // Never null.
  virtual FONT_CACHE_ENTRY* FindOrAddFont(CApiObjFont* pFont) = 0;
  // 2 when the entry already was the selected font, else 0.
  virtual int SelectFont(FONT_CACHE_ENTRY* pEntry) = 0;
  virtual FONT_CACHE_ENTRY* GetSelectedFont() = 0;
  virtual FONT_CACHE_ENTRY* GetFontBeingSent() = 0;
  virtual void SetFontBeingSent(FONT_CACHE_ENTRY* pEntry) = 0;
  // Clears the selected font, the font being sent and the last font found.
  virtual void ForgetFontReferences() = 0;
  virtual int AddFontMemory(DWORD bytes) = 0;
  virtual int ReservePrinterMemory(DWORD bytes) = 0;
  virtual int MarkGlyphSent(FONT_CACHE_ENTRY* pEntry, WORD code, DWORD bytes) = 0;
  virtual bool IsGlyphSent(FONT_CACHE_ENTRY* pEntry, WORD code) = 0;
  virtual int AssignGlyphCode(FONT_CACHE_ENTRY* pEntry, WORD code, DWORD bytes, BYTE* pHigh, BYTE* pLow) = 0;
  virtual int RecordCharCode(FONT_CACHE_ENTRY* pEntry, WORD code, DWORD bytes, BYTE* pHigh, BYTE* pLow) = 0;
  virtual bool GetGlyphCode(FONT_CACHE_ENTRY* pEntry, WORD code, BYTE* pHigh, BYTE* pLow) = 0;
  // The 1 or 2 bytes that stand for the character in text (0 when none).
  virtual int EncodeTwoByteCode(FONT_CACHE_ENTRY* pEntry, WORD code, BYTE out[2]) = 0;

  virtual int BeginPattern(const BYTE* pHeader, DWORD cbHeader) = 0;
  virtual int AddCacheEntry(const BYTE* pHeader, DWORD cbHeader, WORD cbPalette, const BYTE* pPalette) = 0;
  virtual int AppendPatternData(const PATTERN_ROW_HEADER& header, const BYTE* pData) = 0;
  // 2 an equal pattern was reused, 1 the new one was downloaded.
  virtual int CommitPattern() = 0;
  virtual int SelectPatternById(WORD key) = 0;
  // 0xFFFF when no cached pattern has the key.
  virtual WORD GetPatternCodeById(WORD key) = 0;
};
