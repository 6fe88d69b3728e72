// CApiDeviceFonts: the printer's device-font file as modules read it. Owned by the
// printer-data object; modules never delete it. Every accessor answers 0 or null when no
// file could be read. Font index i counts from 0; offsets are those of the file's font entry.
#pragma once

#include "platform/types.h"

class CApiDeviceFonts {
 public:
  virtual ~CApiDeviceFonts() = default;
  virtual DWORD GetFontCount() = 0;
  virtual const BYTE* GetFontEntry(DWORD i) = 0;
  virtual const BYTE* GetFontMetrics(DWORD i) = 0;  // IFIMETRICS (entry offset 4)
  virtual const BYTE* GetFontBlock12(DWORD i) = 0;
  virtual const BYTE* GetFontBlock20(DWORD i) = 0;  // style name
  virtual const BYTE* GetFontBlock28(DWORD i) = 0;  // family name
  virtual const BYTE* GetFontBlock36(DWORD i) = 0;
  virtual const char* GetFontText48(DWORD i) = 0;   // printer font name, at most 16 characters
  virtual WORD GetFontValue44(DWORD i) = 0;         // PCL typeface number
  virtual const BYTE* GetFontBlock56(DWORD i) = 0;  // face name
  virtual const BYTE* GetFontBlock64(DWORD i) = 0;
  virtual WORD GetFontValue68(DWORD i) = 0;
  virtual const BYTE* GetFontBlock72(DWORD i) = 0;
  virtual WORD GetFontTextLength(DWORD i) = 0;      // UTF-16 units of block 72
  virtual WORD GetFontValue84(DWORD i) = 0;
  virtual const BYTE* GetFontBlock80(DWORD i) = 0;  // width table
  virtual const BYTE* GetSharedBlock(DWORD i) = 0;  // the font's glyph set
  virtual BYTE GetFontByte(DWORD i) = 0;            // jWinPitchAndFamily
  virtual WORD GetMaxValue84() = 0;
  virtual WORD GetMaxSharedValue() = 0;
  virtual const BYTE* GetSharedTable() = 0;
  virtual bool IsUsable() = 0;
};
