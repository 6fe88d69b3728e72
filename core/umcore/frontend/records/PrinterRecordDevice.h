// The device object's answers to the record writers.
#pragma once

#include "records/RecordDevice.h"

class CPrinter;

class CPrinterRecordDevice final : public CRecordDevice {
 public:
  explicit CPrinterRecordDevice(CPrinter& printer) : m_printer(printer) {}

  CJournal* Journal() override;
  bool DrawingSuppressed() override;
  BYTE OutputLanguage() override;
  bool RasterOnly() override;
  DWORD EscapeCaps() override;
  bool HasMainSection() override;
  DWORD MainFlags() override;
  WORD ColorMode() override;
  WORD ImageOptions() override;
  LONG ModelKey(const char* key) override;
  bool IsFontInstalled(const WCHAR* pszFace) override;
  DWORD NextBrushId() override;
  LONG NextUnnamedClipId() override;
  void AddDownloadedFont() override;

 private:
  CPrinter& m_printer;
};
