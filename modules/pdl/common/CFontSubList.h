// CFontSubList: the font-substitution table. It tells the output writers to print text of an
// installed TrueType family with a printer-resident font instead of downloading the TrueType
// font, and keeps the table as the printer-data value "JwFontSubW" (raw bytes, 128-byte
// FONT_SUB_RECORDs; older values hold 66-byte FONT_SUB_ENTRYs and are still read).
//
// Users attach it, load the lists, read, build or write the table and free it; the object keeps
// nothing between uses. At most 1024 TrueType and 255 device-font names are kept, each cut to
// 31 characters; what the machine or the printer offers beyond that is left out.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "CApiDeviceFonts.h"
#include "CApiObjects.h"
#include "CApiPrinterData.h"
#include "platform/gdi_text.h"
#include "platform/types.h"

// The in-memory entry, and the stored record of older values.
struct FONT_SUB_ENTRY {
  WCHAR szTrueType[32];  // at most 31 characters, zero-terminated, the rest zero
  WORD wDeviceFont;      // 1-based device font number; 0: none
};
static_assert(sizeof(FONT_SUB_ENTRY) == 66);
static_assert(offsetof(FONT_SUB_ENTRY, wDeviceFont) == 64);

// The stored record.
struct FONT_SUB_RECORD {
  WCHAR szTrueType[32];
  WCHAR szDeviceFont[32];  // empty when the entry names no listed device font
};
static_assert(sizeof(FONT_SUB_RECORD) == 128);
static_assert(offsetof(FONT_SUB_RECORD, szDeviceFont) == 64);

inline constexpr char kFontSubValue[] = "JwFontSubW";

class CFontSubList {
 public:
  static constexpr DWORD kMaxTrueType = 1024;
  static constexpr DWORD kMaxDeviceFonts = 255;
  static constexpr DWORD kNameChars = 32;  // 31 and the terminator
  using Name = WCHAR[kNameChars];

  // Keeps both (neither owned); the lists and the table start empty.
  void Attach(HDC hdc, CApiPrinterData* pPrinterData);
  void FreeTables();
  // Builds each list whose count is 0; answers 0.
  int EnsureLoaded();
  // 1 without a device context or printer data; else, when nothing is stored or bRebuild asks,
  // stores the default table, and answers 0.
  int Initialize(bool bRebuild);
  // Drops the current table, then builds the default one (bRebuild, not written) or reads the
  // stored value. Null when there is none; *pCount (may be null) receives the entry count. The
  // device-font list must be loaded first: stored records name their device fonts.
  FONT_SUB_ENTRY* GetFontSubData(DWORD* pCount, bool bRebuild);
  // Stores the current table, or a caller's: 0 when the value was written, 1 when the write
  // failed or there were no entries (an empty value is written then).
  int SetFontSubData();
  int SetFontSubData(const FONT_SUB_ENTRY* pEntries, DWORD count);
  // A value is stored (it can be read, or its size is reported).
  bool HasStoredTable();

  DWORD GetTrueTypeCount() const { return static_cast<DWORD>(m_trueType.size()); }
  DWORD GetDeviceFontCount() const { return static_cast<DWORD>(m_deviceFonts.size()); }
  const Name* GetTrueTypeNames() const { return m_trueTypeNames; }
  const Name* GetDeviceFontNames() const { return m_deviceFontNames; }
  // Element p + 1: the device font number of the name at sorted position p (element 0 unused).
  const int* GetDeviceFontNumbers() const { return m_numbers.empty() ? nullptr : m_numbers.data(); }
  // Element n: sorted position + 1 of device font number n; 0 when that font is not listed.
  const int* GetDeviceFontPositions() const { return m_positions.empty() ? nullptr : m_positions.data(); }

  // The printer data's value; when that read fails and reports no size, the per-user one.
  bool GetRegData(const char* pszValue, void* pBuffer, DWORD* pcb);
  // Written to the printer data; when that fails, to the per-user key. The last write's result.
  bool SetRegData(const char* pszValue, DWORD dwType, const void* pData, DWORD cb);

  // What an output writer reads: the stored table of the printer, through a list attached to
  // the screen with both lists loaded; no entries without a table or with a damaged one.
  static std::vector<FONT_SUB_ENTRY> ReadStoredEntries(CApiPrinterData* pPrinterData);
  // Names agree in length and in every character but the last.
  static bool NamesMatch(const std::u16string& a, const std::u16string& b);
  // A face name without its style ("Arial Bold" with the style "Bold" is Arial); a face that
  // does not end with its style (DejaVu Sans, whose style is "Book") keeps its name.
  static std::u16string FaceWithoutStyle(std::u16string face, const std::u16string& style);
  // A writer's substitution for a text run's font: the first entry that names a device font and
  // whose TrueType name matches the run's face (`faceOf`, the style cut off) makes the record
  // that device font. Unless the record is Shift-JIS, bold takes the next device font and italic
  // the one two on, when it exists and is of the same family, else the entry's own font with
  // bold or italic simulated. False when no entry matches.
  static bool SubstituteDeviceFont(FONT_RECORD* f, const std::vector<FONT_SUB_ENTRY>& table, CApiDeviceFonts* fonts,
                                   const std::function<std::u16string(const FONT_RECORD*)>& faceOf);

  // Test seam for the TrueType list: stands in for EnumFontFamiliesExW. Null restores it.
  using FontEnumerator = int (*)(HDC hdc, LPLOGFONTW lf, FONTENUMPROCW proc, LPARAM lParam, DWORD flags);
  static void SetFontEnumerator(FontEnumerator enumerator);

 private:
  int BuildTrueTypeList();
  int BuildDeviceFontList();
  bool IsBitmapFontFile();
  void BuildDefaultTable();
  void ReadStoredTable();
  int WriteTable(const FONT_SUB_ENTRY* pEntries, DWORD count);
  // The device font number of a listed name, 0 when it is not listed.
  WORD FindDeviceFont(const std::u16string& name) const;
  static int AddTrueType(const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD fontType, LPARAM lParam);
  void PublishTrueType();
  void PublishDeviceFonts();

  HDC m_hdc = nullptr;
  CApiPrinterData* m_pPrinterData = nullptr;
  std::vector<std::u16string> m_trueType;  // the lists, sorted
  std::vector<std::pair<std::u16string, int>> m_deviceFonts;
  Name m_trueTypeNames[kMaxTrueType] = {};
  Name m_deviceFontNames[kMaxDeviceFonts] = {};
  std::vector<int> m_numbers;
  std::vector<int> m_positions;
  std::vector<FONT_SUB_ENTRY> m_table;
  bool m_bHasTable = false;
};
