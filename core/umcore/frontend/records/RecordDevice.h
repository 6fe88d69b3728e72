// CRecordDevice: what the object, drawing and text record writers ask of the device they write
// for. The device object answers through CPrinterRecordDevice; tests give their own answers.
#pragma once

#include "platform/types.h"

class CJournal;

// Output languages of the printer setup (byte 193).
inline constexpr BYTE RECORD_LANG_PCLXL = 0;
inline constexpr BYTE RECORD_LANG_PCL5C = 1;
inline constexpr BYTE RECORD_LANG_PCL5E = 2;
inline constexpr BYTE RECORD_LANG_VPDL = 3;   // the PostScript-compatible language
inline constexpr BYTE RECORD_LANG_BRAXOL = 4;
inline constexpr BYTE RECORD_LANG_PDF = 7;

class CRecordDevice {
 public:
  virtual ~CRecordDevice() = default;
  // The device's journal; null when it cannot be had (then nothing is written).
  virtual CJournal* Journal() = 0;
  // POSTSCRIPT_IGNORE on: drawing calls answer TRUE and write nothing.
  virtual bool DrawingSuppressed() = 0;
  virtual BYTE OutputLanguage() = 0;
  // The printer setup's raster-only flag (bit 0 of its u32 at byte 48).
  virtual bool RasterOnly() = 0;
  // The printer setup's escape capabilities (u32 at byte 92).
  virtual DWORD EscapeCaps() = 0;
  // Whether the DEVMODE has a main private section; the fields below read 0 without one.
  virtual bool HasMainSection() = 0;
  virtual DWORD MainFlags() = 0;        // u32 at byte 16
  virtual WORD ColorMode() = 0;         // bits 0-2 of the u16 at byte 408 (2 monochrome)
  virtual WORD ImageOptions() = 0;      // u16 at byte 648 (bit 0 text in black)
  // A key of the model's BASE_FEATURES record; 0 when unknown.
  virtual LONG ModelKey(const char* key) = 0;
  virtual bool IsFontInstalled(const WCHAR* pszFace) = 0;
  // Per-device id counters: realised brushes from 0x01000000 up, clips without iUniq from -2 down.
  virtual DWORD NextBrushId() = 0;
  virtual LONG NextUnnamedClipId() = 0;
  virtual void AddDownloadedFont() = 0;
};
