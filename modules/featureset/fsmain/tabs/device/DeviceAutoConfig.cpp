// The Auto Configure button of the Device Settings page: the device-options run asks the device
// through the maker's tool; its answer comes back into this sheet's copy of the setup block, and
// the page rebuilds its option list and memory fields from it. When the run finds nothing
// usable, the page tells why when the tool named a model.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "CApiCtrlSetCollection.h"
#include "CApiUIManager.h"
#include "AutoConfigDlg.h"
#include "CControlSetDevice.h"
#include "ui/DialogUtil.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "platform/sysinfo.h"
#include "platform/thread.h"

using namespace device_id;
using device::AutoConfigRun;

namespace {

constexpr char kBidiKey[] = "Software\\Zezuzir Adur\\BIDI Support\\";

std::string Narrow(const WCHAR* text) {
  std::string out;
  for (const WCHAR* p = text; p != nullptr && *p != 0; ++p) out.push_back(*p < 0x80 ? static_cast<char>(*p) : '?');
  return out;
}

AutoConfigRun& Installed() {
  static AutoConfigRun run;
  return run;
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  const size_t n = std::strlen(prefix);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

// Waits `ms` while the sheet stays alive: its queued messages are dispatched between short
// sleeps.
void PumpingSleep(DWORD ms) {
  MSG msg{};
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  Sleep(ms);
}

// The run the tests put in, else the one the sheet's host offers; null for none.
const AutoConfigRun* RunFor(CApiCtrlSetCollection* collection) {
  if (Installed().run) return &Installed();
  CApiUIManager* host = collection != nullptr ? collection->GetUIManager() : nullptr;
  const AutoConfigRun* offered = host != nullptr ? host->GetAutoConfigRun() : nullptr;
  return offered != nullptr && offered->run ? offered : nullptr;
}

}  // namespace

namespace device {

void SetAutoConfigRun(AutoConfigRun run) { Installed() = std::move(run); }
const AutoConfigRun& CurrentAutoConfigRun() { return Installed(); }

WORD AutoConfigMessage(std::string_view modelNameValue, std::string_view reference, LONG oemResId, bool snmpSet) {
  const std::string_view taken = modelNameValue.substr(0, std::min<size_t>(modelNameValue.size(), 260));
  std::string model(taken.substr(0, std::min(taken.find('\0'), taken.size())));
  if (model.empty()) return snmpSet ? 1956 : 1954;
  if (oemResId == 3 && (StartsWithNoCase(model, "A3-") || StartsWithNoCase(model, "A4-"))) model.erase(0, 3);
  if (model.empty()) return 1953;  // nothing is left to find in the driver's name
  return reference.find(model) == std::string_view::npos ? 1953 : 0;
}

}  // namespace device

bool CControlSetDevice::IsAutoConfigureOffered() {
  if (m_pData == nullptr || !Has("SupportVACT")) return false;
  const AutoConfigRun* run = RunFor(m_pCollection);
  return run != nullptr && run->offered && run->offered(m_pData);
}

void CControlSetDevice::UpdateAutoConfigureButton(bool) {
  if (m_hPage == nullptr) return;
  RECT button{}, memory{};
  DialogUtil::GetControlRect(m_hPage, kAutoConfigure, &button);
  DialogUtil::GetControlRect(m_hPage, kMemory, &memory);
  if (IsAutoConfigureOffered()) {
    ShowControl(m_hPage, kAutoConfigure);
    EnableWindow(GetDlgItem(m_hPage, kAutoConfigure), ServerPortAnswers() ? TRUE : FALSE);
    if (m_memoryRowsMoved == 0 && button.top == memory.top) MoveMemoryRows(button.bottom - button.top + 10);
  } else {
    if (m_memoryRowsMoved == 0 && button.top != memory.top) MoveMemoryRows(button.top - memory.top);
    HideControl(m_hPage, kAutoConfigure);
    EnableWindow(GetDlgItem(m_hPage, kAutoConfigure), FALSE);
  }
}

// A printer shared from a server is configured through its server's port monitor: the tool can
// ask the device only when that monitor gives the port's address.
bool CControlSetDevice::ServerPortAnswers() {
  DWORD needed = 0;
  m_pData->GetPrinterInfo(2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return true;
  std::vector<BYTE> buffer(needed);
  if (!m_pData->GetPrinterInfo(2, buffer.data(), needed, &needed)) return true;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  if (info->pServerName == nullptr || info->pServerName[0] == 0) return true;
  std::u16string server = info->pServerName;
  if (server.size() > 2 && server.rfind(u"\\\\", 0) == 0) server.erase(0, 2);
  std::u16string name = u"\\\\" + server + u"\\,XcvPort " + (info->pPortName != nullptr ? info->pPortName : u"");
  PRINTER_DEFAULTSW access{};
  access.DesiredAccess = 0x20000;
  HANDLE xcv = nullptr;
  if (!OpenPrinterW(name.data(), &xcv, &access)) return false;
  BYTE out[520] = {};
  DWORD size = 0, status = 0;
  const bool answered = XcvDataW(xcv, u"IPAddress", nullptr, 0, out, sizeof out, &size, &status) != FALSE;
  ClosePrinter(xcv);
  return answered;
}

// The memory and RAM-disk rows move once, whichever way the button decided.
void CControlSetDevice::MoveMemoryRows(int dy) {
  if (dy == 0 || m_memoryRowsMoved != 0) return;
  for (int id : {kMemoryCaption, kMemory, kMemorySpin, kMemoryUnit, kRamDiskCaption, kRamDisk, kRamDiskSpin, kRamDiskUnit}) {
    MoveControlBy(m_hPage, GetDlgItem(m_hPage, id), 0, dy);
  }
  m_memoryRowsMoved = dy;
}

bool CControlSetDevice::RunAutoConfigure() {
  if (m_pData == nullptr || m_pSetup == nullptr || !m_bInitialized) return false;
  HWND button = GetDlgItem(m_hPage, kAutoConfigure);
  SetFocus(button);
  EnableWindow(button, FALSE);
  const bool done = ConfigureFromDevice();
  if (done) {
    Rebuild();
    PostPageChanged();
  }
  EnableWindow(button, TRUE);
  return done;
}

bool CControlSetDevice::ConfigureFromDevice() {
  const AutoConfigRun* run = RunFor(m_pCollection);
  bool done = false;
  if (run != nullptr) {
    const device::AutoConfigRun::Clock now =
        autoConfigClock ? autoConfigClock : device::AutoConfigRun::Clock([] { return GetTickCount64(); });
    const device::AutoConfigRun::Sleeper sleep =
        autoConfigSleep ? autoConfigSleep : device::AutoConfigRun::Sleeper(&PumpingSleep);
    // The run maps the answer onto this sheet's copy of the setup block; the host's save keeps
    // the stored locks.
    DWORD mask = m_pSetup->installedOptionMask, ramDisk = m_pSetup->ramDiskSize;
    done = run->run(m_pData, now, sleep, &mask, &ramDisk);
    if (done) {
      m_pSetup->installedOptionMask = mask;
      m_pSetup->ramDiskSize = ramDisk;
    }
  }
  if (!done) DiagnoseAutoConfigure();
  return done;
}

bool CControlSetDevice::OpenAutoConfigDialog() {
  if (m_pData == nullptr || m_pSetup == nullptr || !m_bInitialized) return false;
  // A stand-in for the dialog (a test's) answers for it and runs nothing.
  if (runDialog) return Run(Dialog::kAutoConfigure, 0) == 1;
  bool changed = false, taken = false;
  AutoConfigDlg dialog(&changed, [&] { taken = ConfigureFromDevice() || taken; });
  const bool ok = dialog.DoModal(m_hPage, m_pMain, m_pCollection) == 1;
  // A run that took the device's answer has changed this sheet's setup copy even when the
  // dialog is then cancelled: the list shows what the copy holds.
  if ((ok && changed) || taken) Rebuild();
  if (ok || taken) PostPageChanged();
  return ok;
}

// Why a run changed nothing, when the tool said which device answered: no model (the device is
// off or its SNMP values differ), or another model than this driver's.
void CControlSetDevice::DiagnoseAutoConfigure() {
  std::string keyName;
  if (Has("SupportVACT2")) {
    char name[600] = {};
    const std::string full = Narrow(m_pData->GetFullPrinterName());
    std::strncpy(name, full.c_str(), sizeof name - 1);
    m_pData->GetRegistryPrinterName(name);
    keyName = name;
  }
  auto open = [&](const std::string& printer, HKEY* key) {
    const std::string path = kBidiKey + (printer.empty() ? std::string() : printer + "\\");
    return RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, key) == ERROR_SUCCESS;
  };
  HKEY key = nullptr;
  if (!open(keyName, &key)) {
    if (!Has("SupportVACT2") || keyName.rfind("\\\\", 0) != 0 || m_pData->IsClusterServer()) return;
    std::replace(keyName.begin(), keyName.end(), '\\', ',');
    if (!open(keyName, &key)) return;
  }
  char value[261] = {};
  DWORD type = 0, cb = sizeof value - 1;
  const bool read = RegQueryValueExA(key, "ModelName", nullptr, &type, reinterpret_cast<BYTE*>(value), &cb) == ERROR_SUCCESS;
  RegCloseKey(key);
  if (!read) return;
  const std::string_view model(value, std::min<size_t>(cb, sizeof value - 1));
  std::string reference = Narrow(m_pData->GetDriverName());
  if (m_pData->IsUniversalDriver() && m_pData->GetUniversalDriverOFF()) {
    char universal[264] = {};
    m_pData->GetUniversalModelName(universal);
    reference = universal;
  }
  const WORD text = device::AutoConfigMessage(model, reference, Feature("OEMResID"), Has("SupportSNMPSet"));
  if (text != 0) Message(text, 1950, MB_OK | MB_ICONWARNING);
}

void CControlSetDevice::Rebuild() {
  if (m_pSetup == nullptr || m_hPage == nullptr) return;
  InitOptionList();
  RefreshPicture(true);
  SetMemorySize(device::NearestMemorySize(m_memorySizes, m_pSetup->installedMemory));
  if (m_bRamDiskShown) {
    m_ramDiskSize = m_pSetup->ramDiskSize;
    UpdateRamDiskRange();
    m_ramDiskSize = std::clamp<DWORD>(m_ramDiskSize, 1, m_ramDiskMax);
    SetEdit(kRamDisk, m_ramDiskSize);
    if ((m_pSetup->installedOptions & device::kRamDiskFlag) != 0 && m_pSetup->installedMemory >= m_options.MinRamMemory()) {
      EnableRamDisk();
    } else {
      DisableRamDisk();
    }
  }
  InvalidateRect(m_hPage, nullptr, FALSE);
}
