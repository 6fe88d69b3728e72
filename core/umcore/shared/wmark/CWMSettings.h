// CWMSettings: the text settings of one watermark. Its measuring gives the size that a
// watermark's text takes on the display at ten times its point size, which the main section
// keeps so that the layout checks need no device context.
#pragma once

#include "CApiPrinterData.h"
#include "main_private_data.h"
#include "platform/devmode.h"
#include "platform/gdi_text.h"
#include "platform/types.h"
#include "watermark_record.h"

class CWMSettings {
 public:
  CWMSettings() = default;
  explicit CWMSettings(CApiPrinterData* pPrinterData) : m_pPrinterData(pPrinterData) {}
  explicit CWMSettings(const WATERMARK_RECORD& record) : m_record(record) {}
  virtual ~CWMSettings() = default;
  CWMSettings(const CWMSettings&) = delete;
  CWMSettings& operator=(const CWMSettings&) = delete;
  // The record and the printer data of `other`.
  CWMSettings& Assign(const CWMSettings& other);

  const WATERMARK_RECORD& Record() const { return m_record; }
  // The field numbered `number` (0 text, 1 name, 2 face, 3 colour, 4 colour name, 5 size, 6 style,
  // 8 decoration, 9 centred, 10 and 11 position, 13 diagonal, 14 angle, 15 rotate around the
  // centre, 16 count, 17 spacing, 18 layer, 19 its flag, 20 recalculation); null for 7, 12 and
  // numbers past 20.
  BYTE* FieldByIndex(int number);
  // Copies the field's width from `value` into field `number`; numbers without a field and a
  // null value change nothing.
  void SetField(int number, const void* value);
  // The default watermark for the user-interface language `p` gives (the setup block's when it
  // fixes one) and the model of the object's printer data: "Undefined" in the language's face,
  // black on colour models and 70% grey otherwise, 120 points in German and 150 otherwise.
  void SetDefaults(CApiPrinterData* p);
  // Text `id` of the printer data, wide and narrowed with the system's code page (260 each).
  bool GetText(WORD id, WCHAR* wide, char* narrow);

  // The font MeasureText measures `record` in: ten times its size on a 96 dpi display, bold for
  // the bold styles, italic for the italic ones, in the record's face.
  static LOGFONTW MeasureFont(const WATERMARK_RECORD& record);

  // The extent in display pixels (96 dpi) of `pRecord`'s text in MeasureFont. With an argument
  // missing nothing changes; otherwise both outputs are 0 first and stay 0 when the text cannot
  // be measured. The font of the last measuring is kept for the next one on the same thread.
  void MeasureText(CApiPrinterData* pPrinterData, const WATERMARK_RECORD* pRecord, DEVMODEW* pDevMode,
                   MAIN_PRIVATE_DATA* pMain, LONG* pCx, LONG* pCy);

 private:
  WATERMARK_RECORD m_record{};
  CApiPrinterData* m_pPrinterData = nullptr;
};
