#include "DocumentEvent.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "CFontSubList.h"
#include "CVSACT.h"
#include "PortProbes.h"
#include "PrintTimePrompt.h"
#include "PrinterCache.h"
#include "main_private_data.h"
#include "platform/errors.h"
#include "platform/file.h"
#include "platform/loader.h"
#include "platform/memory.h"
#include "platform/process.h"
#include "platform/spooler.h"
#include "platform/text.h"
#include "printer_setup.h"
#include "printerdata/BaseFeatureKeys.h"

using qv::printerdata::BaseFeature;

namespace {

// The process-wide state of the events: guarded, since GDI may create contexts on several
// threads at once.
struct EventState {
  std::mutex lock;
  DOCUMENT_CREATION_SNAPSHOT snapshot;
  std::vector<BYTE> acrobatDevMode;
  UniversalCheckFactory checkFactory;
};
EventState& State() {
  static EventState s;
  return s;
}

std::string HostPathA() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  return path;
}

bool HostPathHasLower(const char* word) {
  std::string lower = HostPathA();
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return lower.find(word) != std::string::npos;
}

size_t DevModeSize(const DEVMODEW* dm) {
  return dm != nullptr ? static_cast<size_t>(dm->dmSize) + dm->dmDriverExtra : 0;
}

bool Escape(HDC hdc, int id, const void* in, int cbIn, void* out, int cbOut) {
  return ExtEscape(hdc, id, cbIn, static_cast<LPCSTR>(in), cbOut, static_cast<LPSTR>(out)) == 1;
}

// The job DEVMODE's copy in global memory that GDI holds until the matching POST event.
DEVMODEW* NewContextDevMode(CPrinterData* pd, const DEVMODEW* app) {
  const DWORD size = pd->GetDevModeSizeW();
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, size == 0 ? 1 : size);
  auto* out = mem != nullptr ? static_cast<DEVMODEW*>(GlobalLock(mem)) : nullptr;
  if (out == nullptr) {
    if (mem != nullptr) GlobalFree(mem);
    return nullptr;
  }
  std::memset(out, 0, size);
  pd->ProcessDevMode(app, DevModeSize(app), out, size, DM_IN_BUFFER | DM_OUT_BUFFER, false);
  return out;
}

void FreeContextDevMode(PVOID pvIn) {
  if (pvIn == nullptr) return;
  void* given = *static_cast<void**>(pvIn);
  if (given == nullptr) return;
  HGLOBAL mem = GlobalHandle(given);
  if (mem == nullptr) return;
  GlobalUnlock(mem);
  GlobalFree(mem);
}

int CreateOrReset(CPrinterData* pd, const DEVMODEW* app, PVOID pvOut, bool snapshot) {
  DEVMODEW* out = NewContextDevMode(pd, app);
  if (out == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return DOCUMENTEVENT_FAILURE;
  }
  if (pvOut != nullptr) {
    *static_cast<DEVMODEW**>(pvOut) = out;
  }
  if (snapshot && pd->GetMainPrivateData() != nullptr &&
      out->dmDriverExtra >= offsetof(MAIN_PRIVATE_DATA, statusMonitor)) {
    const auto* main = reinterpret_cast<const MAIN_PRIVATE_DATA*>(reinterpret_cast<const BYTE*>(out) + out->dmSize);
    EventState& s = State();
    std::lock_guard g(s.lock);
    s.snapshot.popupA = (main->duplexFlags & 0x2) != 0;
    s.snapshot.popupB = (main->bookletFlags & 0x1) != 0;
    s.snapshot.preview = main->printPreview;
  }
  if (pvOut == nullptr) FreeContextDevMode(&out);
  return DOCUMENTEVENT_SUCCESS;
}

int CreateDcPre(HANDLE hPrinter, PVOID pvIn, PVOID pvOut) {
  CPrinterData* pd = GetPrinterClass(hPrinter, nullptr, true, 0);
  if (pd == nullptr) return DOCUMENTEVENT_UNSUPPORTED;
  const DEVMODEW* app = pvIn != nullptr ? static_cast<const DOCEVENT_CREATEDCPRE*>(pvIn)->pdm : nullptr;
  if (app != nullptr && HostPathA().find("AcroRd32.exe") != std::string::npos) {
    const BYTE* p = reinterpret_cast<const BYTE*>(app);
    EventState& s = State();
    std::lock_guard g(s.lock);
    s.acrobatDevMode.assign(p, p + DevModeSize(app));
  }
  return CreateOrReset(pd, app, pvOut, true);
}

int ResetDcPre(HANDLE hPrinter, PVOID pvIn, PVOID pvOut) {
  CPrinterData* pd = GetPrinterClass(hPrinter, nullptr, true, 0);
  if (pd == nullptr) return DOCUMENTEVENT_UNSUPPORTED;
  DEVMODEW* app = pvIn != nullptr ? *static_cast<DEVMODEW**>(pvIn) : nullptr;
  if (app != nullptr && HostPathA().find("AcroRd32.exe") != std::string::npos) {
    EventState& s = State();
    std::lock_guard g(s.lock);
    if (s.acrobatDevMode.size() >= offsetof(DEVMODEW, dmPrintQuality) + sizeof(SHORT)) {
      app->dmPrintQuality = reinterpret_cast<const DEVMODEW*>(s.acrobatDevMode.data())->dmPrintQuality;
    }
  }
  return CreateOrReset(pd, app, pvOut, false);
}

void EnsureFontSubstitutionTable(CPrinterData* pd) {
  HDC screen = GetDC(nullptr);
  CFontSubList list;
  list.Attach(screen, pd);
  list.Initialize(false);
  list.FreeTables();
  if (screen != nullptr) ReleaseDC(nullptr, screen);
}

int CreateDcPost(HANDLE hPrinter, PVOID pvIn) {
  FreeContextDevMode(pvIn);
  CPrinterData* pd = GetPrinterClass(hPrinter, nullptr, true, 0);
  if (pd == nullptr) return DOCUMENTEVENT_SUCCESS;
  const DEVMODEW* dm = pd->GetDevModeW();
  if (dm != nullptr && (dm->dmTTOption & 3) != 0) EnsureFontSubstitutionTable(pd);
  return DOCUMENTEVENT_SUCCESS;
}

int DeleteDc(HANDLE hPrinter) {
  CPrinterData* pd = GetPrinterClass(hPrinter, nullptr, true, 0);
  RemoveFromThreadPrinterCache(pd);
  return DOCUMENTEVENT_SUCCESS;
}

int EscapeEvent(HANDLE hPrinter, PVOID pvIn, PVOID pvOut) {
  const auto* esc = static_cast<const DOCEVENT_ESCAPE*>(pvIn);
  if (esc == nullptr || esc->iEscape != CHECKJPEGFORMAT || pvOut == nullptr) return DOCUMENTEVENT_SUCCESS;
  CPrinterData* pd = GetPrinterClass(hPrinter, nullptr, true, 0);
  if (pd == nullptr) return DOCUMENTEVENT_UNSUPPORTED;
  const PRINTER_SETUP_BLOCK* setup = pd->GetPrinterSetup();
  if (setup == nullptr) return DOCUMENTEVENT_UNSUPPORTED;
  if ((setup->lockFlags & (1u << 5)) == 0 && pd->GetMainPrivateData() == nullptr) return DOCUMENTEVENT_UNSUPPORTED;
  // The driver never takes JPEG data as it stands.
  *static_cast<DWORD*>(pvOut) = 0;
  return DOCUMENTEVENT_SUCCESS;
}

std::string PortNameA(CApiPrinterData* pd) {
  DWORD needed = 0;
  pd->GetPrinterInfo(2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return {};
  std::vector<BYTE> buf(needed);
  if (!pd->GetPrinterInfo(2, buf.data(), needed, &needed)) return {};
  const WCHAR* port = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data())->pPortName;
  std::string narrow;
  for (const WCHAR* c = port; c != nullptr && *c != 0; ++c) narrow.push_back(static_cast<char>(*c & 0xFF));
  return narrow;
}

bool StartProgram(std::u16string commandLine) {
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW | NORMAL_PRIORITY_CLASS,
                      nullptr, nullptr, &si, &pi)) {
    return false;
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return true;
}

void OutputInfo(HDC hdc, MAIN_PRIVATE_DATA* main) {
  BYTE reply[4] = {};
  if (Escape(hdc, QV_OUTPUTINFO_ESC, nullptr, 0, reply, sizeof reply)) {
    WORD flags = main->duplexFlags & static_cast<WORD>(~0x6);
    if (reply[0] & 1) flags |= 0x2;
    if (reply[1] & 1) flags |= 0x4;
    main->duplexFlags = flags;
    WORD value = 0;
    std::memcpy(&value, reply + 2, 2);
    main->duplexBinding = static_cast<WORD>((main->duplexBinding & 0xC000) | (value & 0x3FFF));
  }
  BYTE booklet[4] = {};
  if (Escape(hdc, QV_RESERVED6_ESC, nullptr, 0, booklet, sizeof booklet)) {
    WORD sw = 0, companion = 0;
    std::memcpy(&sw, booklet, 2);
    std::memcpy(&companion, booklet + 2, 2);
    main->bookletFlags = static_cast<WORD>((main->bookletFlags & ~0xD) | (sw & 1) | ((companion & 3) << 2));
  }
}

bool HasText(const WCHAR* s) { return s != nullptr && *s != 0; }

// The box answer of the user-box prompt goes to the graphics library; the password leaves the
// working section once sent.
void SendBoxAnswer(HDC hdc, MAIN_PRIVATE_DATA* main, QV_CUSTOMBOX_DATA& record) {
  record.dwSignature = QV_ESCAPE_SIGNATURE;
  record.dwVersion = 2;
  record.wBoxNumber = main->word852;
  std::memset(record.szBoxPassword, 0, sizeof record.szBoxPassword);
  size_t n = 0;
  while (n < sizeof record.szBoxPassword - 1 && n < sizeof main->text854 && main->text854[n] != 0) ++n;
  std::memcpy(record.szBoxPassword, main->text854, n);
  Escape(hdc, QV_CUSTOMBOXSET_ESC, &record, sizeof record, nullptr, 0);
  std::memset(record.szBoxPassword, 0, sizeof record.szBoxPassword);
  std::memset(main->text854, 0, sizeof main->text854);
}

int Cancelled() {
  SetLastError(ERROR_PRINT_CANCELLED);
  return DOCUMENTEVENT_FAILURE;
}

int StartDoc(HANDLE hPrinter, HDC hdc, PVOID pvIn) {
  CPrinterData* pd = GetPrinterClass(hPrinter, nullptr, true, 1);
  if (pd == nullptr) return DOCUMENTEVENT_UNSUPPORTED;
  const BYTE* base = pd->GetBaseFeatures();
  if (base == nullptr) return DOCUMENTEVENT_UNSUPPORTED;
  const DOCINFOW* di = pvIn != nullptr ? *static_cast<DOCINFOW* const*>(pvIn) : nullptr;

  UniversalCheckFactory makeCheck;
  {
    EventState& s = State();
    std::lock_guard g(s.lock);
    makeCheck = s.checkFactory;
  }
  if (RunUniversalCheckAtDocumentStart(pd, makeCheck) == kCheckCancelled) return Cancelled();
  // The check may have switched the queue to the device's own model description, which frees
  // the records read before it.
  base = pd->GetBaseFeatures();
  if (base == nullptr) return DOCUMENTEVENT_UNSUPPORTED;

  WCHAR host[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, host, MAX_PATH);
  const WORD hostMajor = GetHostMajorVersion(host);
  DOCUMENT_CREATION_SNAPSHOT snapshot = GetCreationSnapshot();
  MAIN_PRIVATE_DATA* main = pd->GetMainPrivateData();
  if ((snapshot.preview != 0 && hostMajor == 14) || (main != nullptr && main->printPreview != 0)) {
    StartPreviewProgram();
  }
  if (HostPathHasLower("splwow64.exe")) pd->SetUserRegString("SOFTWARE\\Zezuzir Adur", u"PrinterName");

  const bool monitor = IsStatusMonitorPort(pd) && BaseFeature(base, "SupportStatusMonitor") != 0 &&
                       !pd->IsPrinterDataReadOnly() && IsStatusMonitorInstalled(pd);
  if (monitor) {
    DWORD mode = 0;
    BYTE reply[2] = {};
    if (main != nullptr && Escape(hdc, QV_STATUSMONITOR_ESC, nullptr, 0, reply, sizeof reply)) {
      main->statusMonitor = static_cast<WORD>((main->statusMonitor & ~3) | (reply[0] & 3));
      mode = reply[0] & 3;
      if (mode == 2) {
        DWORD stored = 0, size = sizeof stored;
        mode = pd->GetPrinterRegData("StatusMonitor", &stored, &size) && size == sizeof stored ? stored : 0;
      }
    }
    if (main != nullptr) OutputInfo(hdc, main);
    if (mode == 1 && HasText(pd->GetPrinterName())) {
      StartProgram(StatusMonitorCommandLine(pd, main != nullptr && (main->duplexFlags & 0x2) != 0));
    }
  } else {
    if (main == nullptr) return DOCUMENTEVENT_UNSUPPORTED;
    OutputInfo(hdc, main);
  }

  const bool popup = hostMajor == 14 ? snapshot.popupA || snapshot.popupB
                                     : main != nullptr && ((main->duplexFlags & 0x2) || (main->bookletFlags & 0x1));
  if (popup && pd->IsWindows2003OrLater() && HasText(pd->GetPrinterName())) {
    StartProgram(PopupManagerCommandLine(pd));
  }

  pd = GetPrinterClass(hPrinter, nullptr, true, 1);
  if (pd == nullptr) return DOCUMENTEVENT_UNSUPPORTED;
  main = pd->GetMainPrivateData();
  if (CPrintTimePrompt().PromptLoginAndCode(pd, di) == 2) return Cancelled();

  if (main != nullptr) {
    const DWORD in[2] = {QV_ESCAPE_SIGNATURE, 2};
    QV_CUSTOMBOX_DATA record{};
    if (Escape(hdc, QV_CUSTOMBOXINFO_ESC, in, sizeof in, &record, sizeof record)) {
      main->jobStorage = (main->jobStorage & ~((1u << 20) | 0xFFFFFu)) | (record.bJobRetention ? 1u << 20 : 0) |
                         record.wJobRetentionMode;
      main->word850 = record.wUserBoxMode;
      if ((main->jobStorage & (1u << 20)) != 0 && (main->jobStorage & 0xFFFFF) == 10 && main->word850 != 1) {
        if (CPrintTimePrompt().PromptUserBox(pd, di) == 2) {
          std::memset(record.szBoxPassword, 0, sizeof record.szBoxPassword);
          return Cancelled();
        }
        SendBoxAnswer(hdc, main, record);
      }
    }
    std::memset(record.szBoxPassword, 0, sizeof record.szBoxPassword);

    BYTE storage[4] = {};
    if (Escape(hdc, QV_JOBSTORAGEINFO_ESC, nullptr, 0, storage, sizeof storage)) {
      main->flags = (main->flags & ~(1u << 26)) | ((storage[1] & 1) ? 1u << 26 : 0);
      main->byte476[1] = storage[0];
      WORD mode = 0;
      std::memcpy(&mode, storage + 2, 2);
      main->jobStorage = (main->jobStorage & ~0xFFFFFu) | mode;
      if ((storage[1] & 1) != 0 && mode == 7 && CPrintTimePrompt().PromptVirtualMailbox(pd) == 2) return Cancelled();
    }

    BYTE paper[8] = {};
    if (Escape(hdc, QV_PAPERINFO_ESC, nullptr, 0, paper, sizeof paper)) {
      std::memcpy(&main->mediaTypeIndex, paper, 2);
      DWORD mediaType = 0;
      std::memcpy(&mediaType, paper + 4, 4);
      if (DEVMODEW* dm = pd->GetDevModeW()) dm->dmMediaType = mediaType;
    }
    const DEVMODEW* dm = pd->GetDevModeW();
    if (BaseFeature(base, "SupportStatusMonitor") == 2 && dm != nullptr && dm->dmMediaType == 264 &&
        CPrintTimePrompt().PromptEnvelopeMode(pd, di) == 2) {
      return Cancelled();
    }
  }
  SetJobAccountClientFlag(pd);
  SetUserLoginClientFlag(pd);
  if (CPrintTimePrompt().PromptPdfFileName(pd, di) == 2) return Cancelled();
  return DOCUMENTEVENT_SUCCESS;
}

int FilterAnswer(int event, ULONG cbOut, PVOID pvOut) {
  switch (event) {
    case DOCUMENTEVENT_CREATEDCPRE:
    case DOCUMENTEVENT_CREATEDCPOST:
    case DOCUMENTEVENT_RESETDCPRE:
    case DOCUMENTEVENT_RESETDCPOST:
    case DOCUMENTEVENT_STARTDOC:
    case DOCUMENTEVENT_STARTDOCPOST:
    case DOCUMENTEVENT_DELETEDC:
    case DOCUMENTEVENT_ESCAPE:
    case DOCUMENTEVENT_ENDDOCPOST: return DOCUMENTEVENT_SUCCESS;
    case DOCUMENTEVENT_STARTPAGE: return DOCUMENTEVENT_UNSUPPORTED;
    case DOCUMENTEVENT_ENDPAGE:
    case DOCUMENTEVENT_ENDDOC:
    case DOCUMENTEVENT_ABORTDOC:
      if (pvOut != nullptr && cbOut >= sizeof(DWORD)) *static_cast<DWORD*>(pvOut) = 0;
      return DOCUMENTEVENT_SUCCESS;
    case DOCUMENTEVENT_QUERYFILTER: {
      constexpr UINT kCount = 13;
      auto* filter = static_cast<DOCEVENT_FILTER*>(pvOut);
      if (filter == nullptr || cbOut < offsetof(DOCEVENT_FILTER, aDocEventCall)) return DOCUMENTEVENT_UNSUPPORTED;
      const size_t room = (cbOut - offsetof(DOCEVENT_FILTER, aDocEventCall)) / sizeof(DWORD);
      if (filter->cElementsAllocated < kCount || room < kCount) {
        // Too small an array gets nothing written into it: GDI asks again with the size needed.
        filter->cElementsNeeded = kCount;
        filter->cElementsReturned = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return DOCUMENTEVENT_FAILURE;
      }
      for (UINT i = 0; i < kCount; ++i) filter->aDocEventCall[i] = i + 1;
      filter->cElementsReturned = kCount;
      return DOCUMENTEVENT_SUCCESS;
    }
    default: return DOCUMENTEVENT_UNSUPPORTED;
  }
}

}  // namespace

DOCUMENT_CREATION_SNAPSHOT GetCreationSnapshot() {
  EventState& s = State();
  std::lock_guard g(s.lock);
  return s.snapshot;
}

void ResetDocumentEventState() {
  EventState& s = State();
  std::lock_guard g(s.lock);
  s.snapshot = {};
  s.acrobatDevMode.clear();
}

void SetUniversalCheckFactory(UniversalCheckFactory factory) {
  EventState& s = State();
  std::lock_guard g(s.lock);
  s.checkFactory = std::move(factory);
}

std::u16string QuoteCommandArgument(std::u16string_view argument) {
  std::u16string out = u"\"";
  size_t slashes = 0;
  for (char16_t c : argument) {
    if (c == u'\\') {
      ++slashes;
      continue;
    }
    // Backslashes before a quote are doubled and the quote escaped.
    out.append(c == u'"' ? slashes * 2 + 1 : slashes, u'\\');
    slashes = 0;
    out.push_back(c);
  }
  out.append(slashes * 2, u'\\');
  out.push_back(u'"');
  return out;
}

namespace {

std::u16string Decimal(LONG v) { return qv::U16FromUtf8(std::to_string(v)); }

std::u16string PrinterNameForMonitor(CApiPrinterData* pd) {
  std::u16string name;
  for (const WCHAR* p = pd->GetPrinterName(); p != nullptr && *p != 0; ++p) {
    if (*p == u'"') {
      name += u"%22";
    } else {
      name.push_back(*p);
    }
  }
  return name;
}

}  // namespace

std::u16string StatusMonitorCommandLine(CApiPrinterData* pd, bool popupA) {
  const BYTE* base = pd->GetBaseFeatures();
  std::u16string cmd = QuoteCommandArgument(std::u16string(pd->GetDriverDirectory()) + u"QWSTMVM.exe") + u" /O:";
  cmd += BaseFeature(base, "OEMID") != 0 ? Decimal(BaseFeature(base, "OEMResID")) : u"-1";
  if (BaseFeature(base, "ZADARidiv") != 0) cmd += u" /GDI";
  cmd += popupA ? u" /T:300 /B:23 /M:" : u" /T:300 /B:19 /M:";
  cmd += Decimal(BaseFeature(base, "Vendor")) + Decimal(BaseFeature(base, "ExtGroupIDValue")) +
         Decimal(BaseFeature(base, "Select3DColor"));
  const std::string port = PortNameA(pd);
  if (port.size() >= 3 && (port[0] | 0x20) == 'w' && (port[1] | 0x20) == 's' && (port[2] | 0x20) == 'd') {
    CVSACT vsact(pd);
    WCHAR address[261] = {};
    if (vsact.Init()) vsact.GetIPAddressFromWSDPort(address, port.c_str());
    address[260] = 0;
    // Only an address literal reaches the monitor's command line.
    if (address[0] != 0 && IsIpAddressText(pd, address)) cmd += u" /A:" + std::u16string(address);
  }
  cmd += u" " + QuoteCommandArgument(u"/P:" + PrinterNameForMonitor(pd));
  return cmd;
}

std::u16string PopupManagerCommandLine(CApiPrinterData* pd) {
  const WCHAR* name = pd->GetPrinterName();
  return QuoteCommandArgument(std::u16string(pd->GetDriverDirectory()) + u"QWPOPUPMGR.exe") + u" /T:600 " +
         QuoteCommandArgument(u"/P:" + std::u16string(name != nullptr ? name : u""));
}

DWORD StartPreviewProgram() {
  WCHAR dir[MAX_PATH] = {};
  const UINT n = GetSystemDirectoryW(dir, MAX_PATH);
  const std::u16string path = std::u16string(dir, n) + u"\\spool\\drivers\\w32x86\\3\\QWPRPVW.exe";
  if (StartProgram(QuoteCommandArgument(path))) return 0;
  const DWORD error = GetLastError();
  return error != 0 ? error : ERROR_FILE_NOT_FOUND;
}

int HandleDocumentEvent(HANDLE hPrinter, HDC hdc, int iEsc, ULONG /*cbIn*/, PVOID pvIn, ULONG /*cbOut*/,
                        PVOID pvOut) {
  const int event = static_cast<WORD>(iEsc);
  if (event != DOCUMENTEVENT_CREATEDCPRE && hdc == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return DOCUMENTEVENT_FAILURE;
  }
  if (event < DOCUMENTEVENT_CREATEDCPRE || event > DOCUMENTEVENT_STARTDOCPOST) return DOCUMENTEVENT_UNSUPPORTED;
  try {
    switch (event) {
      case DOCUMENTEVENT_CREATEDCPRE: return CreateDcPre(hPrinter, pvIn, pvOut);
      case DOCUMENTEVENT_CREATEDCPOST: return CreateDcPost(hPrinter, pvIn);
      case DOCUMENTEVENT_RESETDCPRE: return ResetDcPre(hPrinter, pvIn, pvOut);
      case DOCUMENTEVENT_RESETDCPOST: FreeContextDevMode(pvIn); return DOCUMENTEVENT_SUCCESS;
      case DOCUMENTEVENT_STARTDOC: return StartDoc(hPrinter, hdc, pvIn);
      case DOCUMENTEVENT_DELETEDC: return DeleteDc(hPrinter);
      case DOCUMENTEVENT_ESCAPE: return EscapeEvent(hPrinter, pvIn, pvOut);
      default: return DOCUMENTEVENT_SUCCESS;
    }
  } catch (...) {
    return DOCUMENTEVENT_UNSUPPORTED;
  }
}

int DrvDocumentEvent(HANDLE hPrinter, HDC hdc, int iEsc, ULONG cbIn, PVOID pvIn, ULONG cbOut, PVOID pvOut) {
  try {
    if (hdc == kFilterQueryDc) return FilterAnswer(iEsc, cbOut, pvOut);
    return HandleDocumentEvent(hPrinter, hdc, iEsc, cbIn, pvIn, cbOut, pvOut);
  } catch (...) {
    return DOCUMENTEVENT_UNSUPPORTED;
  }
}
