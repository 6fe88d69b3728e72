// A printer configuration library for the property-sheet tests: its dialog resources serve as
// sheet pages, and it exports the two sheet entry points with two pages each. The document
// sheet's DEVMODE takes the duplex and landscape check boxes, the form name edit and a private
// part of eight bytes ("QVST" and the number of times the sheet applied).
#include <cstring>

#include "platform/compstui.h"
#include "platform/controls.h"
#include "platform/loader.h"

namespace {

// The state of one open sheet. Sheets allocates it on INIT and keeps it in info->UserData until
// DESTROY, while the pages and Callback reach the same object through their own user data. The
// page array, titles and ui block are members because the host is given pointers to them, so they
// have to live as long as the sheet.
struct Record {
  DEVMODEW devmode{};
  BYTE extra[8] = {'Q', 'V', 'S', 'T', 0, 0, 0, 0};
  DLGPAGE pages[2]{};
  COMPROPSHEETUI ui{};
  // Borrowed from the caller and set only for the document sheet. It is used again when the result
  // is written, so it must stay valid until then.
  DOCUMENTPROPERTYHEADER* doc = nullptr;
  bool document = true;
  DWORD applied = 0;
  WCHAR titles[2][16] = {u"Basic", u"Layout"};
};

// Looks up the module by the address of this very function, which yields this library and not the
// program that loaded it. The reference count stays unchanged, so nobody has to release the
// handle.
HINSTANCE Self() {
  HMODULE m = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&Self), &m);
  return reinterpret_cast<HINSTANCE>(m);
}

void Defaults(DEVMODEW& dm, const WCHAR* printer) {
  dm = DEVMODEW{};
  // Stops one short of the array, so the zeroed last element ends the name however long it is. A
  // null printer leaves the name empty.
  for (int i = 0; printer && printer[i] && i < CCHDEVICENAME - 1; ++i) dm.dmDeviceName[i] = printer[i];
  dm.dmSpecVersion = 0x0401;
  dm.dmDriverVersion = 0x0100;
  dm.dmSize = sizeof(DEVMODEW);
  // Must match the size of Record::extra, which follows the public part in the output buffer.
  dm.dmDriverExtra = 8;
  dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_DUPLEX;
  dm.dmOrientation = DMORIENT_PORTRAIT;
  dm.dmPaperSize = DMPAPER_A4;
  dm.dmCopies = 1;
  dm.dmDuplex = DMDUP_SIMPLEX;
}

// Serves both pages: each control is looked up by its id, and one that the current page lacks is
// skipped. Values go from the Record to the controls on WM_INITDIALOG and back on PSN_APPLY.
INT_PTR PageProc(HWND page, UINT msg, WPARAM, LPARAM lParam) {
  // Null until WM_INITDIALOG has stored the pointer, which is why the WM_NOTIFY branch tests r
  // first.
  auto* r = reinterpret_cast<Record*>(GetWindowLongPtrW(page, DWLP_USER));
  if (msg == WM_INITDIALOG) {
    r = reinterpret_cast<Record*>(reinterpret_cast<const PROPSHEETPAGEW*>(lParam)->lParam);
    SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(r));
    if (HWND duplex = GetDlgItem(page, 1101)) SendMessageW(duplex, BM_SETCHECK, r->devmode.dmDuplex == DMDUP_VERTICAL, 0);
    if (HWND landscape = GetDlgItem(page, 1201)) SendMessageW(landscape, BM_SETCHECK, r->devmode.dmOrientation == DMORIENT_LANDSCAPE, 0);
    return TRUE;
  }
  if (msg == WM_NOTIFY && r && reinterpret_cast<const NMHDR*>(lParam)->code == PSN_APPLY) {
    if (HWND duplex = GetDlgItem(page, 1101))
      r->devmode.dmDuplex = SendMessageW(duplex, BM_GETCHECK, 0, 0) == BST_CHECKED ? DMDUP_VERTICAL : DMDUP_SIMPLEX;
    if (HWND form = GetDlgItem(page, 1102)) GetWindowTextW(form, r->devmode.dmFormName, CCHFORMNAME);
    if (HWND landscape = GetDlgItem(page, 1201))
      r->devmode.dmOrientation = SendMessageW(landscape, BM_GETCHECK, 0, 0) == BST_CHECKED ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    // A dialog procedure's return value only says that the message was handled; the answer to the
    // notification itself goes through DWLP_MSGRESULT.
    SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
    return TRUE;
  }
  return FALSE;
}

// Counts the applies in the Record; the total later ends up in the private part of the DEVMODE.
LONG Callback(CPSUICBPARAM* p) {
  if (p && p->Reason == CPSUICB_REASON_APPLYNOW) {
    ++reinterpret_cast<Record*>(p->UserData)->applied;
    p->Result = CPSUI_OK;
  }
  return CPSUICB_ACTION_ITEMS_APPLIED;
}

LONG Sheets(PROPSHEETUI_INFO* info, LPARAM lParam, bool document) {
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: {
      auto* r = new Record;
      r->document = document;
      if (document) {
        r->doc = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(info->lParamInit);
        // Defaults come first, so the sheet has complete settings even when the caller passes no
        // input DEVMODE.
        Defaults(r->devmode, r->doc->pszPrinterName);
        if ((r->doc->fMode & DM_IN_BUFFER) && r->doc->pdmIn) std::memcpy(&r->devmode, r->doc->pdmIn, sizeof(DEVMODEW));
      } else {
        Defaults(r->devmode, reinterpret_cast<DEVICEPROPERTYHEADER*>(info->lParamInit)->pszPrinterName);
      }
      for (int i = 0; i < 2; ++i) {
        r->pages[i].cbSize = sizeof(DLGPAGE);
        r->pages[i].DlgProc = PageProc;
        r->pages[i].pTabName = r->titles[i];
        // Gives the template ids 201 and 202 for the first and second page.
        r->pages[i].DlgTemplateID = static_cast<WORD>(201 + i);
      }
      r->ui.cbSize = sizeof(COMPROPSHEETUI);
      r->ui.hInstCaller = Self();
      r->ui.UserData = reinterpret_cast<ULONG_PTR>(r);
      r->ui.pfnCallBack = Callback;
      r->ui.pDlgPage = r->pages;
      r->ui.cDlgPage = 2;
      // Stored before the host is called, so that later reasons can find the Record, including
      // DESTROY, which frees it.
      info->UserData = reinterpret_cast<ULONG_PTR>(r);
      LONG count = 0;
      const LONG_PTR handle = info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PCOMPROPSHEETUIW,
                                                    reinterpret_cast<LPARAM>(&r->ui), reinterpret_cast<LPARAM>(&count));
      // The host must return a positive handle and have added both pages; otherwise INIT reports
      // failure.
      if (handle <= 0 || count != 2) return 0;
      info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_SET_HSTARTPAGE, handle, 0);
      info->Result = static_cast<ULONG_PTR>(handle);
      return 1;
    }
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
      auto* h = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam);
      h->Flags = PSUIHDRF_PROPTITLE;
      h->pTitle = nullptr;
      h->hInst = Self();
      info->Result = 1;
      return 1;
    }
    case PROPSHEETUI_REASON_SET_RESULT: {
      auto* r = reinterpret_cast<Record*>(info->UserData);
      auto* result = reinterpret_cast<SETRESULT_INFO*>(lParam);
      // The caller's buffer is written only after OK, and only if it has room for the public part
      // plus the 8 private bytes. After a cancel it stays untouched.
      if (r && r->document && result->Result == CPSUI_OK && r->doc && r->doc->pdmOut &&
          r->doc->cbOut >= sizeof(DEVMODEW) + sizeof r->extra) {
        // Fills the last four private bytes with the count in native byte order: after one apply
        // on a little-endian machine, "QVST" is followed by 1, 0, 0, 0.
        std::memcpy(r->extra + 4, &r->applied, 4);
        std::memcpy(r->doc->pdmOut, &r->devmode, sizeof(DEVMODEW));
        std::memcpy(reinterpret_cast<BYTE*>(r->doc->pdmOut) + sizeof(DEVMODEW), r->extra, sizeof r->extra);
      }
      info->Result = static_cast<ULONG_PTR>(result->Result);
      return 1;
    }
    case PROPSHEETUI_REASON_DESTROY:
      delete reinterpret_cast<Record*>(info->UserData);
      // Clearing the pointer makes a repeated DESTROY harmless, since deleting null does nothing.
      info->UserData = 0;
      return 1;
    default: return 0;
  }
}

}  // namespace

extern "C" [[gnu::visibility("default")]] int QvSheetTestPages() { return 3; }

// Without a sheet: the size of the DEVMODE it makes.
extern "C" [[gnu::visibility("default")]] LONG DrvDocumentPropertySheets(PROPSHEETUI_INFO* info, LPARAM lParam) {
  // A null info turns the call into a size query, answered only when cbOut is 0; other calls
  // without a sheet get -1.
  if (!info) {
    auto* h = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(lParam);
    if (!h) return -1;
    if (h->cbOut == 0) return static_cast<LONG>(sizeof(DEVMODEW) + 8);
    return -1;
  }
  return Sheets(info, lParam, true);
}

// The device sheet produces no DEVMODE, so there is no size to ask for and a null info fails with
// -1.
extern "C" [[gnu::visibility("default")]] LONG DrvDevicePropertySheets(PROPSHEETUI_INFO* info, LPARAM lParam) {
  return info ? Sheets(info, lParam, false) : -1;
}
