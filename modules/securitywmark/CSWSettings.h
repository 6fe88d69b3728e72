// CSWSettings: holder of one security watermark definition while it is made or edited (fields
// read and set by number), and the source of the facts about this machine that the text lines
// can print: computer and user name, MAC and IPv4 address, the user's date and time pictures.
//
// The printer data is borrowed; the text source is owned. Used on the creating thread.
#pragma once

#include <memory>

#include "CApiPrinterData.h"
#include "SWTexts.h"
#include "platform/types.h"
#include "security_wmark_record.h"

class CSWSettings {
 public:
  CSWSettings();
  explicit CSWSettings(CApiPrinterData* pPrinterData);
  virtual ~CSWSettings();
  // Copies the entry and the printer data; each holder keeps its own text source.
  CSWSettings& operator=(const CSWSettings& other);
  CSWSettings(const CSWSettings&) = delete;

  SECURITY_WMARK_RECORD& Entry() { return m_entry; }
  // The field of that id inside the held entry, null for an id that names none (22, 27, >34).
  void* GetField(int id);
  // Copies the field's full width from pValue (80 bytes for a name, 1 for a flag ...).
  void SetField(int id, const void* pValue);
  // The values of an entry a user adds.
  void SetDefaults(CApiPrinterData* pPrinterData);
  // A text of the module's tables (260 characters), with its ANSI form when pNarrow260 is given.
  bool GetText(WORD id, WCHAR* pWide260, char* pNarrow260);

  // Names: the caller's buffer is left as it was when no source answers in wide mode.
  void ReadComputerName(WCHAR* pBuffer, DWORD size, bool ansi);
  void ReadUserName(WCHAR* pBuffer, DWORD size, bool ansi);
  // "00-1A-2B-3C-4D-5E" of the first Ethernet interface that is no dial-up or WAN adapter.
  bool ReadMacAddress(WCHAR* pBuffer, DWORD size = 260);
  // The first address other than 0.0.0.0 and 127.0.0.1, else the last Ethernet adapter's.
  bool ReadIpAddress(WCHAR* pBuffer, DWORD size = 260);
  // The user's pictures: into pNarrow with ansi, else into pWide; size in characters.
  void GetShortDateFormat(WCHAR* pWide, char* pNarrow, bool ansi, DWORD size);
  void GetTimeFormatText(WCHAR* pWide, char* pNarrow, bool ansi, DWORD size);
  void GetDateTimeFormat(WCHAR* pWide, char* pNarrow, bool ansi, DWORD size);

 private:
  CSWTextSource* Texts();

  SECURITY_WMARK_RECORD m_entry{};
  CApiPrinterData* m_pPrinterData = nullptr;
  std::unique_ptr<CSWTextSource> m_texts;
};

namespace qv::swm {

// ANSI text to wide: through the system's ANSI code page when it is one that needs it (Thai,
// the East Asian ones, Central European, Cyrillic, Greek, Turkish, Hebrew, Arabic), else byte
// by byte (0x80 to 0xFF keep their value). At most capacity - 1 characters and a terminator.
void AnsiToWide(WCHAR* pOut, size_t capacity, const char* pIn);

}  // namespace qv::swm
