// CWMSettings: the text settings of one watermark. Its measuring gives the size that a
// watermark's text takes on the display at ten times its point size, which the main section
// keeps so that the layout checks need no device context.
#pragma once

#include "CApiPrinterData.h"
#include "main_private_data.h"
#include "platform/devmode.h"
#include "platform/types.h"
#include "watermark_record.h"

class CWMSettings {
 public:
  CWMSettings() = default;
  virtual ~CWMSettings() = default;
  CWMSettings(const CWMSettings&) = delete;
  CWMSettings& operator=(const CWMSettings&) = delete;

  // The extent in display pixels (96 dpi) of `pRecord`'s text in its face, bold and italic as
  // its style says, at ten times its point size. Both outputs are 0 first and stay 0 when an
  // argument is missing or the text cannot be measured.
  void MeasureText(CApiPrinterData* pPrinterData, const WATERMARK_RECORD* pRecord, DEVMODEW* pDevMode,
                   MAIN_PRIVATE_DATA* pMain, LONG* pCx, LONG* pCy);
};
