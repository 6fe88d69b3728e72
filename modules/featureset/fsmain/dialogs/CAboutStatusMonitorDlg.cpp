#include "CAboutStatusMonitorDlg.h"

#include <string>

#include "devmode/BaseFeatures.h"
#include "platform/com.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/net.h"
#include "platform/process.h"
#include "platform/spooler.h"
#include "platform/window.h"
#include "printerdata/WSDDiscovery.h"

namespace {

constexpr int kUseMonitor = 5106;
constexpr int kStartMonitor = 1016;
constexpr WORD kModeMask = 0x3;
constexpr WORD kModeFromPrinter = 2;
constexpr LOCALIZE_CONTROL_ENTRY kControls[] = {
    {kUseMonitor, 8914}, {kStartMonitor, 8913}, {IDOK, 915}, {IDCANCEL, 916}};

// The address Function Discovery knows for the WSD device of the port, inside the COM
// apartment the search needs; empty when none is found.
std::u16string DiscoveredWsdAddress(const std::u16string& port) {
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return {};
  WCHAR address[CWSDDiscovery::kAddressChars] = {};
  auto* discovery = new CWSDDiscovery();
  if (SUCCEEDED(discovery->CreateDiscovery())) discovery->FindIpAddress(FCTN_CATEGORY_PNP, address, port.c_str());
  discovery->Release();
  CoUninitialize();
  return address;
}
fsmain::WsdAddressLookup g_lookup = &DiscoveredWsdAddress;

std::u16string Decimal(long value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

// One argument in double quotes as the C run-time splits command lines: backslashes are
// literal except before a quote, so those before the closing quote are doubled. The name's own
// quotes are sent as %22, the form the status monitor reads.
std::u16string QuotedArgument(const std::u16string& text) {
  std::u16string out = u"\"";
  size_t backslashes = 0;
  for (char16_t c : text) {
    if (c == u'"') {
      out += u"%22";
      backslashes = 0;
      continue;
    }
    backslashes = c == u'\\' ? backslashes + 1 : 0;
    out.push_back(c);
  }
  out.append(backslashes, u'\\');
  out.push_back(u'"');
  return out;
}

}  // namespace

namespace fsmain {
void SetWsdAddressLookup(WsdAddressLookup lookup) { g_lookup = lookup != nullptr ? lookup : &DiscoveredWsdAddress; }
}  // namespace fsmain

thread_local CAboutStatusMonitorDlg* CAboutStatusMonitorDlg::s_pCurrent = nullptr;

CAboutStatusMonitorDlg::CAboutStatusMonitorDlg() { s_pCurrent = this; }

CAboutStatusMonitorDlg::~CAboutStatusMonitorDlg() {
  if (s_pCurrent == this) s_pCurrent = nullptr;
}

INT_PTR CAboutStatusMonitorDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate,
                                        CApiCtrlSetCollection* pCollection) {
  m_nResult = 0;
  const INT_PTR r = fsmain::ModalDialog<CAboutStatusMonitorDlg>::Run(this, hOwner, pPrivate, pCollection);
  return r < 0 ? r : m_nResult;
}

WORD CAboutStatusMonitorDlg::ChooseTemplate() { return SetupLanguageIsMirrored() ? 11119 : 400; }

void CAboutStatusMonitorDlg::OnInitDialog(HWND hDlg) {
  m_hDlg = hDlg;
  const LOCALIZE_TEXT_ENTRY texts[] = {{8915, m_szCaption}};
  LocalizeControls(hDlg, kControls, static_cast<int>(std::size(kControls)), texts, 1);
  ToNarrow(m_szCaptionA, sizeof m_szCaptionA, m_szCaption, true);
  WORD mode = m_pPrivate != nullptr ? static_cast<WORD>(m_pPrivate->statusMonitor & kModeMask) : 0;
  if (mode == kModeFromPrinter) {
    // The printer's default decides; it is kept in the dialog and written only on OK, so that
    // Cancel leaves the section as it was.
    DWORD value = 0, size = sizeof value;
    CApiPrinterData* pd = PrinterData();
    mode = pd != nullptr && pd->GetPrinterRegData("StatusMonitor", &value, &size) && size == sizeof value
               ? static_cast<WORD>(value & kModeMask)
               : 0;
  }
  m_nMode = static_cast<BYTE>(mode);
  if (m_nMode == 1) CheckDlgButton(hDlg, kUseMonitor, BST_CHECKED);
  ReLayOutDlgControls(hDlg, 400);
  ShowWindow(hDlg, SW_SHOW);
}

void CAboutStatusMonitorDlg::OnCommand(HWND hDlg, WORD id, WORD) {
  switch (id) {
    case IDOK:
      m_nResult = 1;
      EndDialog(hDlg, 1);
      break;
    case IDCANCEL:
      m_nResult = 0;
      EndDialog(hDlg, 0);
      break;
    case kUseMonitor:
      m_nMode ^= 1;
      break;
    case kStartMonitor:
      LaunchStatusMonitor();
      break;
    default:
      break;
  }
}

void CAboutStatusMonitorDlg::OnDestroy(HWND) {
  if (m_nResult != 1 || m_pPrivate == nullptr) return;
  m_pPrivate->statusMonitor = static_cast<WORD>((m_pPrivate->statusMonitor & ~kModeMask) | (m_nMode & kModeMask));
}

void CAboutStatusMonitorDlg::OnContextMenu(HWND hWnd) { CallSmallHelp(hWnd, kHelpId); }

std::u16string CAboutStatusMonitorDlg::StatusMonitorCommandLine() {
  CApiPrinterData* pd = PrinterData();
  const BYTE* base = m_pBaseFeatures;
  if (pd == nullptr || qv::devmode::BaseFeature(base, "SupportStatusMonitor") == 0) return {};
  const WCHAR* printer = pd->GetPrinterName();
  if (printer == nullptr || *printer == 0) return {};
  const WCHAR* directory = pd->GetDriverDirectory();

  std::u16string address;
  DWORD needed = 0;
  pd->GetPrinterInfo(2, nullptr, 0, &needed);
  if (needed >= sizeof(PRINTER_INFO_2W)) {
    std::vector<BYTE> info(needed);
    if (pd->GetPrinterInfo(2, info.data(), needed, &needed)) {
      const WCHAR* port = reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pPortName;
      if (port != nullptr && std::u16string_view(port).substr(0, 3) == u"WSD") {
        address = g_lookup(port);
        // Only an address literal is passed on: a name or anything else is dropped.
        if (qv::platform::ParseAddressLiteral(address) == qv::platform::AddressKind::None) address.clear();
      }
    }
  }

  // The program's path is quoted: a driver directory with a blank must not start another
  // program.
  std::u16string line = QuotedArgument(std::u16string(directory != nullptr ? directory : u"") + u"QWSTMVM.exe");
  line += u" /O:";
  line += qv::devmode::BaseFeature(base, "OEMID") != 0 ? Decimal(qv::devmode::BaseFeature(base, "OEMResID")) : u"-1";
  if (qv::devmode::BaseFeature(base, "ZADARidiv") != 0) line += u" /GDI";
  line += u" /T:300 /M:";
  line += Decimal(qv::devmode::BaseFeature(base, "Vendor"));
  line += Decimal(qv::devmode::BaseFeature(base, "ExtGroupIDValue"));
  line += Decimal(qv::devmode::BaseFeature(base, "Select3DColor"));
  if (!address.empty()) line += u" /A:" + address;
  line += u" /P:" + QuotedArgument(printer);
  return line;
}

bool CAboutStatusMonitorDlg::LaunchStatusMonitor() {
  std::u16string line = StatusMonitorCommandLine();
  if (line.empty()) return false;
  STARTUPINFOW startup{};
  startup.cb = 68;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW | NORMAL_PRIORITY_CLASS,
                      nullptr, nullptr, &startup, &process)) {
    return false;
  }
  // Nothing waits for the monitor.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}
