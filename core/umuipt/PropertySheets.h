// The printer-interface library's side of the common property-sheet host: the two sheet
// exports, the routine that answers the host's reasons, the DEVMODE merge without a sheet,
// the sheets' callbacks and the dialog procedure of every page.
#pragma once

#include "UIManager.h"
#include "UiExports.h"
#include "platform/compstui.h"

class CPrinterData;

// Sheet kinds given to CUIManager::CreateUI.
inline constexpr int SHEET_KIND_DEVICE = 1;
inline constexpr int SHEET_KIND_DOCUMENT = 2;

// The host's UserData of one open sheet, shared by ShowUI, the manager and the pages.
struct SHEET_RECORD {
  CUIManager* pManager;
  COMPROPSHEETUI* pSheet;
  DLGPAGE* pPages;
  OPTITEM* pItems;
  DWORD pageCount;
  WORD pageKind;  // picks the page template of every page
  WCHAR printerName[64];
  WCHAR tabNames[UIMGR_MAX_TABS][64];
  BYTE callerFlag;  // document sheet: the caller may apply (Apply shown)
};

// The DEVMODE size the library answers (public part and private sections).
inline constexpr LONG DOCUMENT_DEVMODE_SIZE = 2268;

QV_UI_EXPORT LONG DrvDocumentPropertySheets(PROPSHEETUI_INFO* pPSUIInfo, LPARAM lParam);
QV_UI_EXPORT LONG DrvDevicePropertySheets(PROPSHEETUI_INFO* pPSUIInfo, LPARAM lParam);

LONG ShowUI(PROPSHEETUI_INFO* pInfo, DOCUMENTPROPERTYHEADER* pDocHeader, DEVICEPROPERTYHEADER* pDevHeader,
            LPARAM lParam);
LONG ProcessDocumentProperties(DOCUMENTPROPERTYHEADER* pHeader);
LONG DocumentPropertyCallback(CPSUICBPARAM* pParam);
LONG DevicePropertyCallback(CPSUICBPARAM* pParam);
INT_PTR PropertyPageDlgProc(HWND hPage, UINT msg, WPARAM wParam, LPARAM lParam);

// The page template of a page kind: 0 → 107, 1 → 108, 2 → 109 (lite setup) or 110, else 110.
WORD PageTemplateOf(WORD pageKind, const PRINTER_SETUP_BLOCK* pSetup);
// The sheet's first page from "QvTabOptions" and "QvQPDefault" (defaults from the setup block).
int StartPageOf(CApiPrinterData* pPrinterData);
// Whether a UserData of the host is a sheet record this process made and has not freed.
bool IsLiveSheetRecord(const void* pRecord);
// A zeroed sheet record for the printer, known as live until FreeSheetRecord, which also frees
// its host structures (not its manager).
SHEET_RECORD* NewSheetRecord(const WCHAR* pPrinterName);
void FreeSheetRecord(SHEET_RECORD* pRecord);
// The kind of the last sheet export called: 1 document, 0 device.
BYTE LastSheetExport();
