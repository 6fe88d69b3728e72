// CDeviceFonts: the device-font file of a printer as the output modules read it, made and owned
// by the printer-data object (CApiPrinterData::GetDeviceFonts). The file is kept as stored (no
// version check, glyph-set handle offsets left relative to their glyph set); every accessor is
// checked against the loaded size and answers 0 or NULL for what the file does not hold, for a
// font index at or past GetFontCount, and when no file could be read.
#pragma once

#include <vector>

#include "CApiDeviceFonts.h"
#include "fonts/CDeviceFontsFile.h"

class CApiPrinterData;

class CDeviceFonts final : public CApiDeviceFonts {
 public:
  // Chooses the model's file in the driver directory and loads it, unless device fonts are
  // unusable for the output language.
  explicit CDeviceFonts(CApiPrinterData* pPrinterData);
  // Over file bytes already read (tools, tests): no choice, no file.
  CDeviceFonts(CApiPrinterData* pPrinterData, std::vector<BYTE> image);
  ~CDeviceFonts() override;
  CDeviceFonts(const CDeviceFonts&) = delete;
  CDeviceFonts& operator=(const CDeviceFonts&) = delete;

  DWORD GetFontCount() override;
  const BYTE* GetFontEntry(DWORD i) override;
  const BYTE* GetFontMetrics(DWORD i) override;
  const BYTE* GetFontBlock12(DWORD i) override;
  const BYTE* GetFontBlock20(DWORD i) override;
  const BYTE* GetFontBlock28(DWORD i) override;
  const BYTE* GetFontBlock36(DWORD i) override;
  const char* GetFontText48(DWORD i) override;
  WORD GetFontValue44(DWORD i) override;
  const BYTE* GetFontBlock56(DWORD i) override;
  const BYTE* GetFontBlock64(DWORD i) override;
  WORD GetFontValue68(DWORD i) override;
  const BYTE* GetFontBlock72(DWORD i) override;
  WORD GetFontTextLength(DWORD i) override;
  WORD GetFontValue84(DWORD i) override;
  const BYTE* GetFontBlock80(DWORD i) override;
  const BYTE* GetSharedBlock(DWORD i) override;
  BYTE GetFontByte(DWORD i) override;
  WORD GetMaxValue84() override;
  WORD GetMaxSharedValue() override;
  const BYTE* GetSharedTable() override;
  bool IsUsable() override;

  // The chosen file's path as loaded (empty when nothing was chosen).
  const std::u16string& GetFileName() const { return fileName_; }

 private:
  qv::fonts::CFdfImage Image() const { return qv::fonts::CFdfImage(data_); }
  bool HasFont(DWORD i) const;
  const BYTE* Block(DWORD i, DWORD fieldOffset, DWORD cbNeeded);
  WORD Value16(DWORD i, DWORD fieldOffset);
  BYTE CharSet(DWORD i);

  CApiPrinterData* printerData_;  // not owned
  std::u16string fileName_;
  std::vector<BYTE> data_;
};
