// CStandInCache: a download cache behind the encoders' CDownloadCache seam, kept to what the
// encoders rely on: look-up by hash and comparison with the last-found fast path, selection,
// download numbers, sent-glyph bits and assigned codes in pages of 256, pattern reuse by
// comparison with 1-based printer codes, and eviction of the least recently used font for
// memory. The output-module framework's writer base takes its place in the modules; tests,
// benchmarks and fuzz targets of the encoders use this one.
#pragma once

#include <array>
#include <map>
#include <memory>

#include "DownloadCache.h"

class CStandInCache : public CDownloadCache {
 public:
  CStandInCache();
  ~CStandInCache() override;

  void SetClient(CDownloadCacheClient* pClient) override { m_pClient = pClient; }
  void SetMemoryBudget(DWORD bytes) override { m_budget = bytes; }
  DWORD GetMemoryBudget() override { return m_budget; }
  DWORD GetUsedBytes() override { return m_used; }
  void AddUsedBytes(DWORD bytes) override { m_used += bytes; }

  FONT_CACHE_ENTRY* FindOrAddFont(CApiObjFont* pFont) override;
  int SelectFont(FONT_CACHE_ENTRY* pEntry) override;
  FONT_CACHE_ENTRY* GetSelectedFont() override { return m_pSelected; }
  FONT_CACHE_ENTRY* GetFontBeingSent() override { return m_pSending; }
  void SetFontBeingSent(FONT_CACHE_ENTRY* pEntry) override { m_pSending = pEntry; }
  void ForgetFontReferences() override { m_pSelected = m_pSending = m_pLastFound = nullptr; }
  int AddFontMemory(DWORD bytes) override;
  int ReservePrinterMemory(DWORD bytes) override;
  int MarkGlyphSent(FONT_CACHE_ENTRY* pEntry, WORD code, DWORD bytes) override;
  bool IsGlyphSent(FONT_CACHE_ENTRY* pEntry, WORD code) override;
  int AssignGlyphCode(FONT_CACHE_ENTRY* pEntry, WORD code, DWORD bytes, BYTE* pHigh, BYTE* pLow) override;
  int RecordCharCode(FONT_CACHE_ENTRY* pEntry, WORD code, DWORD bytes, BYTE* pHigh, BYTE* pLow) override;
  bool GetGlyphCode(FONT_CACHE_ENTRY* pEntry, WORD code, BYTE* pHigh, BYTE* pLow) override;
  int EncodeTwoByteCode(FONT_CACHE_ENTRY* pEntry, WORD code, BYTE out[2]) override;

  int BeginPattern(const BYTE* pHeader, DWORD cbHeader) override;
  int AddCacheEntry(const BYTE* pHeader, DWORD cbHeader, WORD cbPalette, const BYTE* pPalette) override;
  int AppendPatternData(const PATTERN_ROW_HEADER& header, const BYTE* pData) override;
  int CommitPattern() override;
  int SelectPatternById(WORD key) override;
  WORD GetPatternCodeById(WORD key) override;

  // For tests.
  size_t FontCount() const { return m_fonts.size(); }
  size_t PatternCount() const { return m_patterns.size(); }
  int EvictFont();

 private:
  struct Font {
    FONT_CACHE_ENTRY entry;
    DWORD stamp = 0;
    BYTE codeHigh = 0;
    BYTE codeLow = 0;
    // Per high byte of a code: sent bits, or the two bytes of each code given.
    std::map<BYTE, std::array<BYTE, 512>> pages;
  };
  struct Pattern {
    PATTERN_CACHE_ENTRY entry;
    DWORD stamp = 0;
  };

  Font* FindFont(FONT_CACHE_ENTRY* pEntry);
  void Refresh(FONT_CACHE_ENTRY& e, const FONT_RECORD& r);
  BYTE* Page(FONT_CACHE_ENTRY* pEntry, WORD code, bool create);

  CDownloadCacheClient* m_pClient = nullptr;
  DWORD m_budget = 2000000;
  DWORD m_used = 0;
  std::vector<std::unique_ptr<Font>> m_fonts;
  FONT_CACHE_ENTRY* m_pSelected = nullptr;
  FONT_CACHE_ENTRY* m_pSending = nullptr;
  FONT_CACHE_ENTRY* m_pLastFound = nullptr;
  DWORD m_fontClock = 0;
  DWORD m_nextDownload = 0;
  std::vector<std::unique_ptr<Pattern>> m_patterns;
  Pattern* m_pBuilding = nullptr;
  Pattern* m_pCurrent = nullptr;
  DWORD m_patternClock = 0;
};
