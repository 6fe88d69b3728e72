#include "records/PrinterRecordDevice.h"

#include "devmode/BaseFeatures.h"
#include "device/CPrinter.h"
#include "journal_records.h"
#include "main_private_data.h"

CJournal* CPrinterRecordDevice::Journal() { return m_printer.GetJournal(); }

bool CPrinterRecordDevice::DrawingSuppressed() { return m_printer.TestState(CPrinter::kDrawingSuppressed); }

BYTE CPrinterRecordDevice::OutputLanguage() { return m_printer.GetOutputLanguage(); }

bool CPrinterRecordDevice::RasterOnly() { return m_printer.IsRasterOnly(); }

DWORD CPrinterRecordDevice::EscapeCaps() { return m_printer.GetSetup()->dword92; }

bool CPrinterRecordDevice::HasMainSection() { return m_printer.GetMainPrivateData() != nullptr; }

DWORD CPrinterRecordDevice::MainFlags() {
  const MAIN_PRIVATE_DATA* m = m_printer.GetMainPrivateData();
  return m ? m->flags : 0;
}

WORD CPrinterRecordDevice::ColorMode() {
  const MAIN_PRIVATE_DATA* m = m_printer.GetMainPrivateData();
  return m ? static_cast<WORD>(m->colorMode & 0x7) : 0;
}

WORD CPrinterRecordDevice::ImageOptions() {
  const MAIN_PRIVATE_DATA* m = m_printer.GetMainPrivateData();
  return m ? m->imageOptions : 0;
}

LONG CPrinterRecordDevice::ModelKey(const char* key) {
  return qv::devmode::BaseFeature(m_printer.GetBaseFeatures(), key);
}

bool CPrinterRecordDevice::IsFontInstalled(const WCHAR* pszFace) { return m_printer.IsFontInstalled(pszFace); }

DWORD CPrinterRecordDevice::NextBrushId() {
  // Ids stay clear of the solid colours and of the "no brush" value.
  if (m_printer.m_brushId >= JOURNAL_BRUSH_NONE - JOURNAL_BRUSH_FIRST_REALIZED) m_printer.m_brushId = 0;
  return JOURNAL_BRUSH_FIRST_REALIZED + m_printer.m_brushId++;
}

LONG CPrinterRecordDevice::NextUnnamedClipId() {
  if (m_printer.m_unnamedClipId > INT32_MIN) --m_printer.m_unnamedClipId;
  return m_printer.m_unnamedClipId;
}

void CPrinterRecordDevice::AddDownloadedFont() {
  m_printer.SetDownloadedFontCount(m_printer.GetDownloadedFontCount() + 1);
}
