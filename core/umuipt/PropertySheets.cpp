/*
 * Runs the printer property sheets and the DEVMODE exchange that needs no window. With a host,
 * both exports go through ShowUI: init makes a UI manager and a printer-data object, ties them to
 * a sheet record and keeps its address in the host's UserData. Later reasons, page messages and
 * the device callback reach those objects through the record, after checking it against a
 * process-wide set of live ones. Set-result fills the document's DEVMODE, the device callback
 * saves the printer setup, and destroy frees everything. Without a host, ProcessDocumentProperties
 * does the exchange alone.
 */
#include "PropertySheets.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>

#include "PrinterCache.h"
#include "UiPrinterData.h"
#include "UniversalCheck.h"
#include "devmode/PrinterDataHelpers.h"
#include "modules/ModuleEntry.h"
#include "platform/commctrl.h"
#include "platform/dialog.h"
#include "platform/errors.h"
#include "platform/handle.h"
#include "platform/sync.h"
#include "platform/sysinfo.h"
#include "platform/window.h"
#include "printer_setup.h"
#include "printerdata/SetupFromUi.h"

namespace {

// Process-wide and unlocked, as the host calls on its user-interface thread.
BYTE g_lastExport = 0;            // 1 after DrvDocumentPropertySheets, 0 after DrvDevicePropertySheets
// Set around CUniversalCheck::Run, so that a sheet opened while a check is under way can be turned
// away instead of starting a second one.
bool g_universalCheckRunning = false;

// Every sheet record this process made and has not freed: the host's UserData is checked here
// before it is used.
std::mutex& RecordLock() {
  static std::mutex lock;
  return lock;
}
std::set<const void*>& Records() {
  static std::set<const void*> records;
  return records;
}

// Writable arrays, because pCallerName and pName point to non-const text, and static, because the
// host's structures keep pointing to them after BuildHost returns.
char16_t kCallerName[] = u"QWPS";
char16_t kItemName[] = u"Test Button";

// Looks up the module by the address of one of the library's own functions, so the answer is this
// library and not the host program.
HINSTANCE LibraryInstance() {
  return reinterpret_cast<HINSTANCE>(
      qv::modules::ModuleOfAddress(reinterpret_cast<const void*>(&DrvDocumentPropertySheets)));
}

// Windows XP reports major version 5 and Vista 6, hence the test for above 5. A failed version
// call counts as older.
bool IsVistaOrLater() {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  return GetVersionExW(&version) && version.dwMajorVersion > 5;
}

bool HostIsExplorer() { return qv::devmode::detail::RunningProgramIsOneOf({u"explorer.exe"}); }

// The driver's private bytes follow the public part, so the sizes add up: dmSize 220 and
// dmDriverExtra 1000 give 1220. NULL gives 0.
size_t DevModeSize(const DEVMODEW* dm) {
  return dm != nullptr ? static_cast<size_t>(dm->dmSize) + dm->dmDriverExtra : 0;
}

// What a caller's output buffer may take: its stated size, else the size the library answers.
DWORD OutputSize(const DOCUMENTPROPERTYHEADER* header, CApiPrinterData* pd) {
  // With a library size of 1220, a cbOut of 500 gives 500, and a cbOut of 0, meaning not stated,
  // gives 1220.
  const DWORD own = pd->GetDevModeSizeW();
  return header->cbOut != 0 ? std::min(header->cbOut, own) : own;
}

bool IsUniversalName(const WCHAR* name) {
  return name != nullptr && std::u16string(name).find(u"Universal") != std::u16string::npos;
}

// Makes a zeroed record and enters it in the live set before anyone gets its address. At most 63
// characters of the name are copied, so the zero fill supplies the terminator; a NULL name leaves
// it empty.
SHEET_RECORD* NewRecordIn(const WCHAR* printer) {
  auto record = std::make_unique<SHEET_RECORD>();
  std::memset(record.get(), 0, sizeof(SHEET_RECORD));
  for (int i = 0; printer != nullptr && i < 63 && printer[i] != 0; ++i) record->printerName[i] = printer[i];
  std::lock_guard guard(RecordLock());
  Records().insert(record.get());
  return record.release();
}

void FreeRecordIn(SHEET_RECORD* record) {
  if (record == nullptr) return;
  {
    // The record leaves the set before its memory goes, so that IsLiveSheetRecord does not vouch
    // for a record that is being deleted.
    std::lock_guard guard(RecordLock());
    Records().erase(record);
  }
  delete[] record->pPages;
  delete[] record->pItems;
  delete record->pSheet;
  delete record;
}

// Deletes what an unfinished sheet made and clears the host's UserData.
void Abandon(PROPSHEETUI_INFO* info, CUIManager* manager, CPrinterData* pd, SHEET_RECORD* record) {
  // Freeing a record does not delete its manager or printer data, so both are deleted here. The
  // record may be NULL when the sheet ends before one was made.
  delete manager;
  delete pd;
  FreeSheetRecord(record);
  info->UserData = 0;
}

// Adds the sheet's pages to the host and picks its first page.
void BuildHost(PROPSHEETUI_INFO* info, SHEET_RECORD* record, int kind) {
  CUIManager* manager = record->pManager;
  CApiPrinterData* pd = manager->GetPrinterData();
  const DWORD n = record->pageCount;
  const WORD templ = PageTemplateOf(record->pageKind, pd != nullptr ? pd->GetPrinterSetup() : nullptr);
  // Both arrays belong to the record and must last as long as the sheet, since the host's
  // structure points into them. A page count of 0 still allocates one element.
  record->pPages = new DLGPAGE[n == 0 ? 1 : n]();
  record->pItems = new OPTITEM[n == 0 ? 1 : n]();
  for (DWORD i = 0; i < n; ++i) {
    DLGPAGE& page = record->pPages[i];
    page.cbSize = sizeof(DLGPAGE);
    // GetPageIcon reports through asHandle whether the value is an icon handle; without the flag
    // the host would read a handle as a resource id.
    BYTE asHandle = 0;
    const HICON icon = manager->GetPageIcon(static_cast<int>(i), kind, &asHandle);
    page.Flags = asHandle != 0 ? DPF_ICONID_AS_HICON : 0;
    page.DlgProc = &PropertyPageDlgProc;
    page.pTabName = record->tabNames[i];
    page.IconID = reinterpret_cast<ULONG_PTR>(icon);
    page.DlgTemplateID = templ;
    OPTITEM& item = record->pItems[i];
    item.cbSize = sizeof(OPTITEM);
    item.DlgPageIdx = static_cast<BYTE>(i);
    item.Flags = OPTIF_CHANGED;
    item.pName = kItemName;
  }
  auto* ui = new COMPROPSHEETUI();
  record->pSheet = ui;
  ui->cbSize = sizeof(COMPROPSHEETUI);
  ui->Flags = CPSUIF_UPDATE_PERMISSION | CPSUIF_ABOUT_CALLBACK;
  ui->hInstCaller = LibraryInstance();
  ui->pCallerName = kCallerName;
  // The record travels here as well as in the host's own UserData, because DevicePropertyCallback
  // gets only this structure's value.
  ui->UserData = reinterpret_cast<ULONG_PTR>(record);
  ui->pfnCallBack = kind == SHEET_KIND_DOCUMENT ? &DocumentPropertyCallback : &DevicePropertyCallback;
  ui->pOptItem = record->pItems;
  ui->pDlgPage = record->pPages;
  ui->cOptItem = static_cast<WORD>(n);
  ui->cDlgPage = static_cast<WORD>(n);
  ui->pOptItemName = pd != nullptr ? const_cast<LPWSTR>(pd->GetDriverName()) : nullptr;
  ui->CallerVersion = 0x100;
  ui->OptItemVersion = 0x100;
  LONG added = 0;
  const LONG_PTR handle = info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PCOMPROPSHEETUIW,
                                                reinterpret_cast<LPARAM>(ui), reinterpret_cast<LPARAM>(&added));
  // The handle of the added pages is the result given to the host. It is also needed to set the
  // start page, so that call must come after the add and is skipped for 0.
  info->Result = static_cast<ULONG_PTR>(handle);
  if (handle != 0 && pd != nullptr)
    info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_SET_HSTARTPAGE, handle, StartPageOf(pd));
}

LONG InitDocumentSheet(PROPSHEETUI_INFO* info, DOCUMENTPROPERTYHEADER* header) {
  DWORD fMode = header->fMode;
  BYTE caller = 0;
  if (fMode != 0) {
    // Explorer is treated as editing the user's defaults. The changed mode is written back to the
    // header because SetResult reads it again later. The caller flag is 1 only for a nonzero mode
    // without DM_USER_DEFAULT: DM_PROMPT with DM_COPY gives 1 in an application and 0 in Explorer.
    if (HostIsExplorer()) fMode |= DM_USER_DEFAULT;
    header->fMode = fMode;
    caller = (fMode & DM_USER_DEFAULT) == 0 ? 1 : 0;
  }
  auto* manager = new CUIManager(LibraryInstance(), 2);
  auto* pd = new CUiPrinterData();
  // DM_NOPERMISSION counts only when the caller flag is 0; a sheet for a single document is bound
  // with both switches on regardless.
  const bool allow = caller == 1 || (fMode & DM_NOPERMISSION) == 0;
  pd->Setup(header->hPrinter, header->pszPrinterName, 2, allow, allow, 0, caller != 0);
  manager->SetPrinterData(pd);
  pd->SetFontManager(manager);
  // No record exists yet at this point, so Abandon gets NULL for it.
  if (pd->GetDevModeW() == nullptr) {
    Abandon(info, manager, pd, nullptr);
    return 0;
  }
  const bool universal = IsUniversalName(pd->GetDriverName());
  pd->SetUniversalDriver(universal);
  pd->SetOptionFlagA(1);
  const bool explorer = HostIsExplorer();
  if (universal && !pd->GetUniversalDriverOFF() && g_universalCheckRunning && explorer) {
    // Not built: what was made goes now on every version (the host never destroys it).
    Abandon(info, manager, pd, nullptr);
    PostQuitMessage(0);
    return 1;
  }
  if (universal && !pd->IsRemotePrinter()) {
    CUniversalCheck check(pd);
    check.InitOptions();
    check.SetHostIsExplorer(explorer);
    if (!pd->GetUniversalDriverOFF()) g_universalCheckRunning = true;
    const int answer = check.Run(2);
    g_universalCheckRunning = false;
    // Saved before the answer is looked at, so it also happens when the sheet is given up just
    // below.
    pd->ProfileSaveDefaultDevMode(2);
    // An answer of 1 ends the sheet with UserData 0, so a later destroy finds no record to free.
    // Only Explorer gets the quit message; another program would lose its own message loop.
    if (answer == 1) {
      Abandon(info, manager, pd, nullptr);
      if (explorer) PostQuitMessage(0);
      return 1;
    }
  }
  // The caller's DEVMODE is taken in before CreateUI, so that the pages are made after its
  // settings are in place. DM_MODIFY without an input DEVMODE changes nothing.
  if ((fMode & DM_MODIFY) != 0 && header->pdmIn != nullptr) {
    const bool keep = IsVistaOrLater() && (fMode & DM_COPY) != 0;
    pd->ProcessDevMode(header->pdmIn, DevModeSize(header->pdmIn), header->pdmOut,
                       header->pdmOut != nullptr ? OutputSize(header, pd) : 0, fMode, keep);
  }
  SHEET_RECORD* record = NewSheetRecord(header->pszPrinterName);
  record->pManager = manager;
  info->UserData = reinterpret_cast<ULONG_PTR>(record);
  if (!manager->CreateUI(record, SHEET_KIND_DOCUMENT)) {
    Abandon(info, manager, pd, record);
    return 0;
  }
  // Must be set before BuildHost, since the pages read it in WM_INITDIALOG to decide about the
  // Apply button.
  record->callerFlag = caller;
  BuildHost(info, record, SHEET_KIND_DOCUMENT);
  return 1;
}

LONG InitDeviceSheet(PROPSHEETUI_INFO* info, DEVICEPROPERTYHEADER* header) {
  if (header == nullptr) return 0;
  const bool allow = (header->Flags & DPS_NOPERMISSION) == 0;
  auto* manager = new CUIManager(LibraryInstance(), 2);
  auto* pd = new CUiPrinterData();
  pd->Setup(header->hPrinter, header->pszPrinterName, 2, allow, allow, 0, false);
  manager->SetPrinterData(pd);
  pd->SetFontManager(manager);
  SHEET_RECORD* record = NewSheetRecord(header->pszPrinterName);
  record->pManager = manager;
  info->UserData = reinterpret_cast<ULONG_PTR>(record);
  manager->SetDeviceSheetFlag(1);
  const bool universal = IsUniversalName(pd->GetDriverName());
  pd->SetUniversalDriver(universal);
  pd->SetOptionFlagA(0);
  const bool vista = IsVistaOrLater();
  // Posts the quit message on every version, but drops the sheet only from Vista on. True means
  // everything is deleted and the caller must return at once; false means the sheet is still whole
  // and building goes on.
  auto abandonOnVista = [&]() -> bool {
    PostQuitMessage(0);
    if (!vista) return false;
    Abandon(info, manager, pd, record);
    return true;
  };
  // With markAlways the running mark is set even if GetUniversalDriverOFF answers true; the
  // cluster branch leaves it unset in that case.
  auto runCheck = [&](bool markAlways) {
    CUniversalCheck check(pd);
    check.InitOptions();
    if (markAlways || !pd->GetUniversalDriverOFF()) g_universalCheckRunning = true;
    const int answer = check.Run(1);
    g_universalCheckRunning = false;
    return answer;
  };
  if (universal && !pd->IsPrinterDataReadOnly() && pd->IsClusterServer()) {
    if (g_universalCheckRunning && abandonOnVista()) return 1;
    if (runCheck(false) == 1 && abandonOnVista()) return 1;
  } else if (universal && !pd->IsRemotePrinter()) {
    int answer = 0;
    // A check already under way counts as an answer of 1, without starting another.
    if (g_universalCheckRunning && !pd->GetUniversalDriverOFF()) {
      if (abandonOnVista()) return 1;
      answer = 1;
    } else {
      answer = runCheck(true);
    }
    if (answer == 1 && abandonOnVista()) return 1;
  }
  if (!manager->CreateUI(record, SHEET_KIND_DEVICE)) {
    // Cleared before Abandon, which deletes the manager.
    manager->SetDeviceSheetFlag(0);
    Abandon(info, manager, pd, record);
    return 0;
  }
  manager->SetDeviceSheetFlag(0);
  BuildHost(info, record, SHEET_KIND_DEVICE);
  return 1;
}

// UserData comes back from the host as a plain number, so it is looked up among the live records
// before any field is read. Zero or an unknown address gives NULL.
SHEET_RECORD* RecordOf(ULONG_PTR userData) {
  auto* record = reinterpret_cast<SHEET_RECORD*>(userData);
  return IsLiveSheetRecord(record) ? record : nullptr;
}

void Destroy(PROPSHEETUI_INFO* info) {
  if (SHEET_RECORD* record = RecordOf(info->UserData)) {
    CUIManager* manager = record->pManager;
    // The printer data is reached through the manager, so its address is taken before the manager
    // is deleted. With UserData back at 0, a repeated destroy only clears the thread's cache.
    CApiPrinterData* pd = manager != nullptr ? manager->GetPrinterData() : nullptr;
    delete manager;
    delete pd;
    FreeSheetRecord(record);
    info->UserData = 0;
  }
  ClearThreadPrinterCache();
}

void SetResult(PROPSHEETUI_INFO* info, DOCUMENTPROPERTYHEADER* header, const SETRESULT_INFO* result) {
  SHEET_RECORD* record = RecordOf(info->UserData);
  if (header == nullptr || result == nullptr || record == nullptr || record->pManager == nullptr) return;
  auto* pd = dynamic_cast<CPrinterData*>(record->pManager->GetPrinterData());
  // Nothing is written unless the user confirmed and the mode asks for DM_UPDATE or DM_COPY, so
  // after a cancel the caller's buffer stays as it was.
  if (pd == nullptr || result->Result != CPSUI_OK || (header->fMode & (DM_UPDATE | DM_COPY)) == 0) return;
  if (header->pdmIn != nullptr || header->pdmOut != nullptr) {
    pd->ProcessDevMode(nullptr, 0, header->pdmOut, header->pdmOut != nullptr ? OutputSize(header, pd) : 0,
                       header->fMode, false);
  }
  // DM_COPY with DM_USER_DEFAULT turns saving on and broadcasts the change; adding DM_NOPERMISSION
  // prevents both.
  if ((header->fMode & DM_USER_DEFAULT) != 0 && (header->fMode & DM_NOPERMISSION) == 0) {
    pd->SetAllowSave(true);
    pd->BroadcastDevModeChange(1);
  }
}

// One per page window, held in DWLP_USER from WM_INITDIALOG to WM_DESTROY. It refers to the record
// without owning it.
struct PageState {
  SHEET_RECORD* record;
  int pageIndex;
};

// Page messages can arrive without a state or after the record was freed, so both are checked
// before the manager is used.
CUIManager* ManagerOf(PageState* state) {
  if (state == nullptr || !IsLiveSheetRecord(state->record)) return nullptr;
  return state->record->pManager;
}

// A document sheet whose caller may not apply shows no Apply button: Cancel takes its place
// and OK Cancel's.
void HideApply(HWND page) {
  HWND sheet = GetParent(page);
  HWND apply = sheet != nullptr ? GetDlgItem(sheet, IDAPPLY) : nullptr;
  // Its own visibility: the sheet itself may not be shown yet while its first page is made.
  if (apply == nullptr || (GetWindowLongPtrW(apply, GWL_STYLE) & WS_VISIBLE) == 0) return;
  // Hiding also marks the work as done: each page runs this on creation, and a second pass would
  // move OK onto Cancel's new place.
  ShowWindow(apply, SW_HIDE);
  HWND ok = GetDlgItem(sheet, IDOK), cancel = GetDlgItem(sheet, IDCANCEL);
  if (ok == nullptr || cancel == nullptr) return;
  RECT a{}, c{}, o{};
  GetWindowRect(apply, &a);
  GetWindowRect(cancel, &c);
  GetWindowRect(ok, &o);
  // GetWindowRect answers in screen coordinates, while MoveWindow needs the sheet's own. All three
  // are converted before anything moves. With OK at 100, Cancel at 200 and Apply at 300, Cancel
  // goes to 300 and OK to 200, each keeping its size.
  for (RECT* r : {&a, &c, &o}) MapWindowPoints(nullptr, sheet, reinterpret_cast<POINT*>(r), 2);
  MoveWindow(cancel, a.left, a.top, c.right - c.left, c.bottom - c.top, TRUE);
  MoveWindow(ok, c.left, c.top, o.right - o.left, o.bottom - o.top, TRUE);
}

}  // namespace

SHEET_RECORD* NewSheetRecord(const WCHAR* pPrinterName) { return NewRecordIn(pPrinterName); }

void FreeSheetRecord(SHEET_RECORD* pRecord) { FreeRecordIn(pRecord); }

// Compares the address only and does not read what it points to, so a stale pointer may be passed.
bool IsLiveSheetRecord(const void* pRecord) {
  if (pRecord == nullptr) return false;
  std::lock_guard guard(RecordLock());
  return Records().count(pRecord) != 0;
}

BYTE LastSheetExport() { return g_lastExport; }

WORD PageTemplateOf(WORD pageKind, const PRINTER_SETUP_BLOCK* pSetup) {
  switch (pageKind) {
    case 0: return 107;
    case 1: return 108;
    // Bit 14 is 0x4000: a setup with it gives template 109, one without it or a NULL setup gives
    // 110.
    case 2: return pSetup != nullptr && (pSetup->installedOptions & (1u << 14)) != 0 ? 109 : 110;
    default: return 110;
  }
}

// A registry value of full DWORD size wins over the setup's lockFlags. From the flags, 0x100 gives
// tabs 1 and quick 0, hence page 1, while 0x500 gives tabs 1 and quick 1, hence page 0.
int StartPageOf(CApiPrinterData* pPrinterData) {
  if (pPrinterData == nullptr) return 0;
  const PRINTER_SETUP_BLOCK* setup = pPrinterData->GetPrinterSetup();
  DWORD tabs = 0, quick = 0, cb = sizeof tabs;
  if (!pPrinterData->GetPrinterRegData("QvTabOptions", &tabs, &cb) || cb != sizeof tabs)
    tabs = setup != nullptr ? (setup->lockFlags >> 8) & 3u : 0;
  // The first query may have changed cb, which is both input and output.
  cb = sizeof quick;
  if (!pPrinterData->GetPrinterRegData("QvQPDefault", &quick, &cb) || cb != sizeof quick)
    quick = setup != nullptr ? (setup->lockFlags >> 10) & 1u : 0;
  return tabs == 1 && quick == 0 ? 1 : 0;
}

LONG DrvDocumentPropertySheets(PROPSHEETUI_INFO* pPSUIInfo, LPARAM lParam) {
  try {
    g_lastExport = 1;
    // With a host, lParam changes its meaning with the reason, so the header is taken from
    // lParamInit; without one, lParam is the header itself.
    auto* header = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(pPSUIInfo != nullptr ? pPSUIInfo->lParamInit : lParam);
    if (pPSUIInfo == nullptr && header != nullptr && (header->fMode == 0 || header->pdmOut == nullptr)) {
      // A size query: the caller learns how large a buffer to bring, and no printer is opened.
      header->cbOut = DOCUMENT_DEVMODE_SIZE;
      return DOCUMENT_DEVMODE_SIZE;
    }
    if (pPSUIInfo != nullptr) return ShowUI(pPSUIInfo, header, nullptr, lParam);
    return ProcessDocumentProperties(header);
  } catch (...) {
    return 0;
  }
}

LONG DrvDevicePropertySheets(PROPSHEETUI_INFO* pPSUIInfo, LPARAM lParam) {
  try {
    g_lastExport = 0;
    if (pPSUIInfo == nullptr) return -1;
    return ShowUI(pPSUIInfo, nullptr, reinterpret_cast<DEVICEPROPERTYHEADER*>(pPSUIInfo->lParamInit), lParam);
  } catch (...) {
    return -1;
  }
}

LONG ShowUI(PROPSHEETUI_INFO* pInfo, DOCUMENTPROPERTYHEADER* pDocHeader, DEVICEPROPERTYHEADER* pDevHeader,
            LPARAM lParam) {
  if (pInfo == nullptr) return 0;
  try {
    switch (pInfo->Reason) {
      case PROPSHEETUI_REASON_INIT:
        // A NULL document header leads to the device branch, which answers 0 if its own header is
        // NULL too.
        if (pDocHeader != nullptr) return InitDocumentSheet(pInfo, pDocHeader);
        return InitDeviceSheet(pInfo, pDevHeader);
      case PROPSHEETUI_REASON_GET_INFO_HEADER: {
        auto* header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam);
        if (header != nullptr) {
          header->Flags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
          header->pTitle = nullptr;
          header->hWndParent = nullptr;
          header->hInst = LibraryInstance();
          header->IconID = 0;
        }
        pInfo->Result = 1;
        return 1;
      }
      case PROPSHEETUI_REASON_DESTROY: Destroy(pInfo); return 1;
      case PROPSHEETUI_REASON_SET_RESULT: {
        const auto* result = reinterpret_cast<const SETRESULT_INFO*>(lParam);
        SetResult(pInfo, pDocHeader, result);
        // Passed on whatever SetResult did, so that a cancel reaches the host as well.
        if (result != nullptr) pInfo->Result = static_cast<ULONG_PTR>(result->Result);
        return 1;
      }
      case PROPSHEETUI_REASON_GET_ICON: return 0;
      default: return 1;
    }
  } catch (...) {
    return 1;
  }
}

LONG ProcessDocumentProperties(DOCUMENTPROPERTYHEADER* pHeader) {
  try {
    if (pHeader == nullptr) return 0;
    CUiPrinterData pd;
    pd.Setup(pHeader->hPrinter, pHeader->pszPrinterName, 2, true, true, 0, false);
    const DEVMODEW* current = pd.GetDevModeW();
    if (current == nullptr) return 0;
    // The caller's size must be read before cbOut is overwritten with the library's, as the limit
    // for the output is worked out from both.
    const DWORD cbOut = pHeader->cbOut;
    pHeader->cbOut = static_cast<DWORD>(current->dmDriverExtra) + 220;
    if (pd.IsPrinterDataReadOnly()) {
      SetLastError(ERROR_INVALID_DATA);
      return 0;
    }
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE mutex = CreateMutexW(&inherit, FALSE, u"ProcessDocumentProperties Mutex");
    if (mutex == nullptr) return 0;
    // An abandoned mutex still belongs to the waiter, so only WAIT_FAILED ends the call.
    if (WaitForSingleObject(mutex, INFINITE) == WAIT_FAILED) {
      CloseHandle(mutex);
      return 0;
    }
    // The caller's buffer holds what it said it holds, never more than the library's size.
    const DWORD room = cbOut != 0 ? std::min(cbOut, pHeader->cbOut) : pHeader->cbOut;
    pd.ProcessDevMode(pHeader->pdmIn, DevModeSize(pHeader->pdmIn), pHeader->pdmOut, room, pHeader->fMode, false);
    const BOOL released = ReleaseMutex(mutex);
    CloseHandle(mutex);
    if (!released) return 0;
    // A dmFields of exactly 0x2F03 lacks DM_DUPLEX (0x1000), so the duplex value is carried over
    // by hand.
    constexpr DWORD kFieldsWithoutDuplex = 0x2F03;
    // Both DEVMODEs must hold the fields read here (a short one of an old layout does not).
    constexpr size_t kFieldsEnd = offsetof(DEVMODEW, dmFields) + sizeof(DWORD);
    if (pHeader->pdmIn != nullptr && pHeader->pdmOut != nullptr && pHeader->pdmIn->dmSize >= kFieldsEnd &&
        room >= offsetof(DEVMODEW, dmDuplex) + sizeof(SHORT) && pHeader->pdmIn->dmFields == kFieldsWithoutDuplex)
      pHeader->pdmOut->dmDuplex = pHeader->pdmIn->dmDuplex;
    return 1;
  } catch (...) {
    return 0;
  }
}

LONG DocumentPropertyCallback(CPSUICBPARAM* pParam) {
  // Nothing is stored here; the DEVMODE is written when the host sends the set-result reason.
  if (pParam != nullptr && pParam->Reason == CPSUICB_REASON_APPLYNOW) pParam->Result = CPSUI_OK;
  return CPSUICB_ACTION_ITEMS_APPLIED;
}

LONG DevicePropertyCallback(CPSUICBPARAM* pParam) {
  if (pParam == nullptr || pParam->Reason != CPSUICB_REASON_APPLYNOW) return CPSUICB_ACTION_NONE;
  SHEET_RECORD* record = RecordOf(pParam->UserData);
  CApiPrinterData* api = record != nullptr && record->pManager != nullptr ? record->pManager->GetPrinterData() : nullptr;
  // The manager hands out the base type, and without a CPrinterData behind it nothing is saved and
  // no action is reported.
  auto* pd = dynamic_cast<CPrinterData*>(api);
  if (pd == nullptr) return CPSUICB_ACTION_NONE;
  pd->VerifyPrinterSetup();
  // The pages stored their part already (the administrator's lock changes with it); this save
  // takes the rest of the sheet's copy by the same rule, so an unlock for this sheet or a typed
  // password never reaches the store.
  qv::printerdata::SaveSetupFromUi(pd, false);
  // The thread's cached objects are reset after the save, so that what they read next is the
  // stored setup and not the one before it.
  if (PRINTER_CACHE* cache = GetThreadPrinterCache()) {
    for (LONG i = 0; i < cache->GetCount(); ++i) {
      if (CPrinterData* cached = cache->GetAt(i)) cached->ResetPrinterSetup();
    }
  }
  pParam->Result = CPSUI_OK;
  return CPSUICB_ACTION_ITEMS_APPLIED;
}

INT_PTR PropertyPageDlgProc(HWND hPage, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<PageState*>(GetWindowLongPtrW(hPage, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      const auto* page = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
      auto* record = page != nullptr ? reinterpret_cast<SHEET_RECORD*>(page->lParam) : nullptr;
      if (!IsLiveSheetRecord(record) || record->pManager == nullptr) return FALSE;
      if (LastSheetExport() == 1 && record->callerFlag == 0) HideApply(hPage);
      if ((page->dwFlags & PSP_USETITLE) == 0 || page->pszTitle == nullptr) return FALSE;
      // The page learns its number by matching its title with the record's tab names, and the
      // first match wins. Without a match no state is made, and later messages to this page do
      // nothing.
      const std::u16string title(page->pszTitle);
      for (DWORD i = 0; i < record->pageCount && i < DWORD(UIMGR_MAX_TABS); ++i) {
        if (title != record->tabNames[i]) continue;
        auto* made = new PageState{record, static_cast<int>(i)};
        SetWindowLongPtrW(hPage, DWLP_USER, reinterpret_cast<LONG_PTR>(made));
        record->pManager->InitPropertyPage(hPage, made->pageIndex, record->callerFlag != 0);
        break;
      }
      return FALSE;
    }
    case WM_NOTIFY: {
      CUIManager* manager = ManagerOf(state);
      const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (manager == nullptr || hdr == nullptr) return FALSE;
      const int index = state->pageIndex;
      switch (hdr->code) {
        case PSN_SETACTIVE:
          manager->OnSetActive(GetParent(hPage), hPage, index);
          SetWindowLongPtrW(hPage, DWLP_MSGRESULT, 0);
          return FALSE;
        case PSN_KILLACTIVE:
          // FALSE lets the user leave the page and TRUE holds it. The procedure itself must return
          // TRUE here, or the sheet would ignore the stored result.
          SetWindowLongPtrW(hPage, DWLP_MSGRESULT, manager->OnKillActive(index) ? FALSE : TRUE);
          return TRUE;
        case PSN_APPLY:
          // The notification's lParam is nonzero when the sheet closes with OK and zero for Apply.
          if (reinterpret_cast<const PSHNOTIFY*>(lParam)->lParam) manager->OnApply(index, 1);
          else manager->ApplyPage(index, 0);
          SetWindowLongPtrW(hPage, DWLP_MSGRESULT, PSNRET_NOERROR);
          return FALSE;
        case PSN_RESET:
          SetWindowLongPtrW(hPage, DWLP_MSGRESULT, manager->OnReset(index));
          return FALSE;
        case PSN_HELP:
          SetWindowLongPtrW(hPage, DWLP_MSGRESULT, manager->OnHelp(index));
          return FALSE;
        default: return FALSE;
      }
    }
    case WM_COMMAND:
      if (CUIManager* manager = ManagerOf(state)) manager->ProcessCommand(hPage, msg, wParam, lParam);
      return FALSE;
    case WM_DESTROY:
      // The pointer is cleared before the delete, so a later message finds no state; deleting NULL
      // is harmless for a page that got none.
      SetWindowLongPtrW(hPage, DWLP_USER, 0);
      delete state;
      return FALSE;
    default: return FALSE;
  }
}
