#include "CUniversalCheck.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "devmode/PrinterDataHelpers.h"
#include "PortProbes.h"
#include "modules/ModuleEntry.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "platform/thread.h"
#include "platform/ui_driver.h"
#include "ui/DialogUtil.h"

namespace {

constexpr DWORD kPingMs = 2000;
constexpr WORD kTextDeviceNotReady = 1956;
constexpr WORD kTextNoAutoConfig = 8416;

std::mutex g_environmentLock;
UniversalCheckEnvironment g_environment;

UniversalCheckEnvironment Environment() {
  UniversalCheckEnvironment e;
  {
    std::lock_guard g(g_environmentLock);
    e = g_environment;
  }
  if (!e.makeQuery) e.makeQuery = [](CApiPrinterData* pd) { return std::make_unique<CVSACT>(pd); };
  if (!e.someoneCanAnswer) {
    e.someoneCanAnswer = [] {
      return qv::platform::ui::UserPresent() || qv::platform::ui::PendingModalActions() > 0;
    };
  }
  if (!e.processIsExplorer) e.processIsExplorer = [] { return qv::devmode::detail::RunningProgramIsOneOf({u"explorer.exe"}); };
  if (!e.sleep) e.sleep = [](DWORD ms) { Sleep(ms); };
  return e;
}

// Device queries of one process, one at a time.
std::mutex g_queryLock;

// Before Vista a port name carries "IP_": strtok at 'I', 'P' and '_' keeps the first piece.
std::string FirstPiece(const std::string& text) {
  const size_t from = text.find_first_not_of("IP_");
  if (from == std::string::npos) return {};
  const size_t to = text.find_first_of("IP_", from);
  return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

DWORD ReadDword(CApiPrinterData* pd, const char* name) {
  DWORD value = 0;
  DWORD cb = sizeof value;
  if (!pd->GetPrinterRegData(name, &value, &cb) || cb != sizeof value) return 0;
  return value;
}

HINSTANCE LibraryModule() {
  if (HMODULE h = GetModuleHandleW(u"DEVO31VE.dll")) return h;
  return qv::modules::ModuleOfAddress(reinterpret_cast<const void*>(&RunUniversalCheckAtDocumentStart));
}

}  // namespace

void SetUniversalCheckEnvironment(UniversalCheckEnvironment environment) {
  std::lock_guard g(g_environmentLock);
  g_environment = std::move(environment);
}

CUniversalCheck::CUniversalCheck(CApiPrinterData* pPrinterData)
    : m_pPrinterData(pPrinterData),
      m_pSetup(pPrinterData != nullptr ? pPrinterData->GetPrinterSetup() : nullptr),
      m_pQuery(Environment().makeQuery(pPrinterData)),
      m_reach(pPrinterData),
      m_pWaitDlg(std::make_unique<CDeviceWaitDlg>()) {}

CUniversalCheck::~CUniversalCheck() {
  if (m_pWaitDlg->Window() != nullptr) m_pWaitDlg->RequestClose();
}

bool CUniversalCheck::InitOptions() { return m_pQuery != nullptr && m_pQuery->Init(); }

std::string CUniversalCheck::LastKnownAddress() const {
  const std::string address = m_szLastKnownPort;
  return DialogUtil::IsVistaOrLater() ? address : FirstPiece(address);
}

int CUniversalCheck::Run(int callType) {
  if (m_pPrinterData == nullptr) return kCheckGoOn;
  if (m_pSetup != nullptr) m_pSetup->installedOptions |= SETUP_OPTION_AUTO_CONFIGURE;
  m_pPrinterData->GetUniversalLastKnownPrinterName(m_szLastKnownName);
  m_pPrinterData->GetUniversalLastKnownPrinterPort(m_szLastKnownPort);
  m_szLastKnownName[259] = m_szLastKnownPort[259] = 0;
  if (m_pPrinterData->GetUniversalDriverOFF()) return RunFixedDevice();
  return RunUniversal(callType);
}

int CUniversalCheck::RunFixedDevice() {
  auto* pd = m_pPrinterData;
  if (pd->GetUniversalDeviceConfigOnce()) return kCheckGoOn;
  if (!m_reach.LoadIcmp4()) return kCheckGoOn;
  const std::string address = LastKnownAddress();
  if (!address.empty() && m_reach.Ping(address.c_str(), kPingMs)) {
    QueryDevice(true);
    if (ReadDword(pd, "UniversalDriverOFF") == 1 && ApplyPrinterInfoAgain()) {
      const DWORD two = 2;
      pd->SetPrinterRegData("UniversalDriverOFF", REG_DWORD, &two, sizeof two);
    }
    return kCheckGoOn;
  }
  // Off: the model description follows the model the queue was set up for.
  WCHAR wide[260] = {};
  DWORD cb = sizeof wide - sizeof(WCHAR);
  const bool present = pd->GetPrinterRegData("UniversalModelName", wide, &cb);
  std::string model;
  if (present) {
    DialogUtil util(pd, 0);
    char ansi[260] = {};
    model = util.ToAnsi(ansi, sizeof ansi, wide, false);
    if (model.empty()) model = m_szLastKnownName;
  }
  pd->UpdateUniversalModelDataFile(model.c_str());
  pd->SetUniversalDeviceConfigOnce(1);
  return kCheckGoOn;
}

int CUniversalCheck::RunUniversal(int callType) {
  auto* pd = m_pPrinterData;
  const UniversalCheckEnvironment env = Environment();
  const bool explorer = env.processIsExplorer();
  m_hOwner = explorer ? GetDesktopWindow() : GetActiveWindow();
  if (m_hOwner == nullptr) m_hOwner = GetForegroundWindow();
  m_hModule = LibraryModule();
  if (m_pSetup == nullptr || (m_pSetup->dword1316 & 1) == 0) {
    QueryDevice(true);
    return kCheckGoOn;
  }
  std::unique_ptr<IPrinterSelector> selector = MakePrinterSelector();
  bool selectionNeeded = true;
  const DWORD prompt = ReadDword(pd, "QvUpdOptionsPrompt");
  if (prompt == 1 && callType == kCheckDocumentSheet && m_reach.LoadIcmp4() && !pd->IsLocalPort()) {
    const std::string address = LastKnownAddress();
    if (!address.empty() && m_reach.Ping(address.c_str(), kPingMs)) selectionNeeded = false;
  }
  const bool offer = pd->GetOptionFlagA() == 0 || !pd->GetUniversalDeviceConfigOnce() || pd->IsUpdOptionsPromptOn() ||
                     (prompt == 1 && selectionNeeded);
  if (offer) {
    int answer = kSelectorAccepted;
    // Nobody to answer the selector: go on as if it had been accepted, with the current port.
    if (!pd->IsPrinterDataReadOnly() && m_reach.AddPrinterPossible() && selectionNeeded && env.someoneCanAnswer()) {
      answer = selector->DoModal(m_hOwner, m_hModule, pd, callType);
    }
    if (answer == kSelectorCancelled) {
      if (callType == kCheckDeviceSheet && DialogUtil::IsVistaOrLater()) env.sleep(500);
      selector->Cleanup();
      return kCheckCancelled;
    }
    if (pd->IsNotLocalPort()) QueryDevice(true);
  } else if (pd->IsNotLocalPort() && m_bShell) {
    QueryDevice(true);
  }
  selector->Cleanup();
  if (explorer) ApplyPrinterInfoAgain();
  return kCheckGoOn;
}

bool CUniversalCheck::ApplyPrinterInfoAgain() {
  auto* pd = m_pPrinterData;
  std::vector<BYTE> buffer = ReadPrinterInfo2(pd);
  if (buffer.empty()) return false;
  if (SetPrinterW(pd->GetPrinterHandle(), 2, buffer.data(), 0)) return true;
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
  if (info->pPrinterName == nullptr) return false;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE h = nullptr;
  if (!OpenPrinterW(info->pPrinterName, &h, &defaults)) return false;
  const bool applied = SetPrinterW(h, 2, buffer.data(), 0) != FALSE;
  ClosePrinter(h);
  return applied;
}

DWORD CUniversalCheck::WaitDialogThread(LPVOID pCheck) {
  auto* self = static_cast<CUniversalCheck*>(pCheck);
  self->m_pWaitDlg->DoModal(GetActiveWindow(), self->m_hModule, self->m_pPrinterData);
  self->m_pWaitDlg->MarkEnded();
  return 0;
}

bool CUniversalCheck::QueryDevice(bool flag) {
  auto* pd = m_pPrinterData;
  bool answered = false;
  {
    // Held until the wait window is gone, so one wait window shows at a time.
    std::lock_guard g(g_queryLock);
    if (m_hModule == nullptr) m_hModule = LibraryModule();
    m_pWaitDlg->ResetForRun();
    HANDLE thread = CreateThread(nullptr, 0, &WaitDialogThread, this, 0, nullptr);
    if (m_pQuery != nullptr) answered = m_pQuery->SilentAutoConfig(flag) && pd->IsUniversalDriver();
    if (answered) m_pQuery->SaveData(flag);
    if (thread != nullptr) {
      while (!m_pWaitDlg->WaitHandledOrEnded(500)) {
      }
      m_pWaitDlg->RequestClose();
      WaitForSingleObject(thread, INFINITE);
      CloseHandle(thread);
    }
  }
  if (answered) {
    pd->SetUniversalDeviceConfigOnce(1);
    return true;
  }
  ReportQueryFailure();
  if (pd->GetUniversalDriverOFF()) pd->SetUniversalDeviceConfigOnce(1);
  return false;
}

void CUniversalCheck::ReportQueryFailure() {
  auto* pd = m_pPrinterData;
  const WORD id =
      pd->GetUniversalVovarizDevice() && pd->GetUniversalSupportedDevice() ? kTextDeviceNotReady : kTextNoAutoConfig;
  WCHAR text[400] = {};
  pd->GetString(id, text, 400, nullptr, false, 0);
  const WCHAR* caption = pd->GetDriverName();
  MessageBoxW(nullptr, text, caption != nullptr ? caption : u"", MB_ICONWARNING | MB_SETFOREGROUND);
}

int RunUniversalCheckAtDocumentStart(CApiPrinterData* pd, const UniversalCheckFactory& makeCheck) {
  if (pd == nullptr || !IsUniversalDriverName(pd) || pd->IsRemotePrinter()) return kCheckGoOn;
  pd->SetUniversalDriver(true);
  bool inDoubt = pd->IsLocalPort();
  if (!inDoubt) {
    CReachability reach(pd);
    char port[260] = {};
    pd->GetUniversalLastKnownPrinterPort(port);
    port[259] = 0;
    const std::string address = DialogUtil::IsVistaOrLater() ? std::string(port) : FirstPiece(port);
    inDoubt = !reach.LoadIcmp4() || address.empty() || !reach.Ping(address.c_str(), kPingMs);
  }
  if (!inDoubt) return kCheckGoOn;
  std::unique_ptr<CUniversalCheck> check = makeCheck ? makeCheck(pd) : std::make_unique<CUniversalCheck>(pd);
  if (check == nullptr) return kCheckGoOn;
  check->InitOptions();
  const int answer = check->Run(kCheckDocumentStart);
  pd->ProfileSaveDefaultDevMode(2);
  return answer == kCheckCancelled ? kCheckCancelled : kCheckGoOn;
}
