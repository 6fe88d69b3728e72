// CPlainRecordDevice: a record device with the plain answers of a PCL XL printer that has every
// font installed, for writing sample journals outside a printer (the sample writer, the bench).
#pragma once

#include "records/RecordDevice.h"

class CPlainRecordDevice final : public CRecordDevice {
 public:
  explicit CPlainRecordDevice(CJournal& j) : m_j(j) {}
  CJournal* Journal() override { return &m_j; }
  bool DrawingSuppressed() override { return false; }
  BYTE OutputLanguage() override { return RECORD_LANG_PCLXL; }
  bool RasterOnly() override { return false; }
  DWORD EscapeCaps() override { return 0; }
  bool HasMainSection() override { return true; }
  DWORD MainFlags() override { return 0; }
  WORD ColorMode() override { return 0; }
  WORD ImageOptions() override { return 0; }
  LONG ModelKey(const char*) override { return 0; }
  bool IsFontInstalled(const WCHAR*) override { return true; }
  // Brush ids stay in the 0x01xxxxxx range however long the document runs.
  DWORD NextBrushId() override { return 0x01000000 + (m_brushes++ & 0xFFFFFF); }
  LONG NextUnnamedClipId() override { return --m_clip; }
  void AddDownloadedFont() override {}

 private:
  CJournal& m_j;
  DWORD m_brushes = 0;
  LONG m_clip = -1;
};
