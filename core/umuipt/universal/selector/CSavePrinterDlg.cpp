#include "CSavePrinterDlg.h"

#include <atomic>
#include <iterator>
#include <vector>

#include "CSelectorHelp.h"
#include "CSelectorReLayOut.h"
#include "CommitRememberedPrinter.h"
#include "Reachability.h"
#include "SavePrinterRules.h"
#include "UniversalModels.h"
#include "printerdata/BaseFeatureKeys.h"
#include "ui/DialogUtil.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "platform/text.h"

namespace {

constexpr WORD kTextOk = 915;
constexpr WORD kTextCancel = 916;

constexpr selector::SelectorDialogState::TextEntry kTexts[] = {
    {CSavePrinterDlg::kHeading, CSavePrinterDlg::kTextHeading},
    {CSavePrinterDlg::kRename, CSavePrinterDlg::kTextRename},
    {IDOK, kTextOk},
    {IDCANCEL, kTextCancel},
};

// The dialog procedure finds its dialog here: one apply dialog at a time.
std::atomic<CSavePrinterDlg*> g_current{nullptr};

std::u16string Text(const WCHAR* text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

bool PrinterExists(std::u16string name) {
  HANDLE h = nullptr;
  if (!OpenPrinterW(name.data(), &h, nullptr)) return false;
  ClosePrinter(h);
  return true;
}

}  // namespace

CSavePrinterDlg::CSavePrinterDlg() { g_current.store(this); }

CSavePrinterDlg::~CSavePrinterDlg() {
  CSavePrinterDlg* self = this;
  g_current.compare_exchange_strong(self, nullptr);
}

int CSavePrinterDlg::DoModal(HWND owner, HINSTANCE module, CApiPrinterData* pd, const WCHAR* address,
                             const WCHAR* printerName, const WCHAR* modelName, const WCHAR* readCommunity,
                             const WCHAR* writeCommunity, int pageKind, bool colour) {
  m_hOwner = owner;
  m_state.module = module;
  m_state.printerData = pd;
  m_pPrinterData = pd;
  m_address = FieldText(Text(address));
  m_printerName = Text(printerName);
  m_modelName = FieldText(Text(modelName));
  m_readCommunity = Text(readCommunity);
  m_writeCommunity = Text(writeCommunity);
  m_pageKind = pageKind;
  m_bColour = colour;
  m_result = 0;
  m_bCreated = false;
  m_bRename = false;
  m_created.clear();
  m_portName.clear();
  g_current.store(this);
  const int id = m_state.SelectDialogTemplate(kTemplates);
  const INT_PTR answer =
      DialogBoxParamW(module, MAKEINTRESOURCEW(id), owner, &DialogProc, reinterpret_cast<LPARAM>(this));
  m_hWnd = nullptr;
  if (answer < 0) return -1;
  return m_result == 1 && m_bCreated ? 1 : 0;
}

INT_PTR CSavePrinterDlg::DialogProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  CSavePrinterDlg* self = g_current.load();
  return self != nullptr ? self->OnMessage(hDlg, msg, wParam, lParam) : FALSE;
}

INT_PTR CSavePrinterDlg::OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      OnInitDialog(hDlg);
      return FALSE;
    case WM_COMMAND:
      if (m_hWnd != nullptr) OnCommand(LOWORD(wParam));
      return FALSE;
    case WM_HELP:
      OnHelp(reinterpret_cast<const HELPINFO*>(lParam));
      return TRUE;
    case WM_DESTROY:
      if (m_result == 1) Apply();
      return FALSE;
    default:
      return FALSE;
  }
}

void CSavePrinterDlg::OnInitDialog(HWND hDlg) {
  m_hWnd = hDlg;
  const selector::SelectorDialogState::TextLoad caption{kTextCaption, m_szCaption};
  m_state.SetDialogTexts(hDlg, kTexts, std::size(kTexts), &caption, 1);
  const WCHAR* directory = m_pPrinterData != nullptr ? m_pPrinterData->GetDriverDirectory() : nullptr;
  m_driverDirectory = Text(directory);
  SetWindowTextW(hDlg, m_szCaption);

  WCHAR label[selector::kTextChars] = {};
  m_state.LoadText(kTextPrinterName, label, std::size(label));
  const std::u16string line = m_state.mirrored ? m_printerName + u" :" + Text(label) : Text(label) + u": " + m_printerName;
  SetDlgItemTextW(hDlg, kNameLine, line.c_str());
  SendDlgItemMessageW(hDlg, kNewName, EM_LIMITTEXT, saveprinter::kNameEditChars, 0);
  EnableWindow(GetDlgItem(hDlg, kNewName), FALSE);

  const BYTE* base = m_pPrinterData != nullptr ? m_pPrinterData->GetBaseFeatures() : nullptr;
  m_bOemId = base != nullptr && qv::printerdata::BaseFeature(base, "OEMID") != 0;
  selector::CentreOver(hDlg, m_hOwner != nullptr ? GetParent(m_hOwner) : nullptr);
  if (m_state.font != nullptr && !m_state.mirrored) {
    SendDlgItemMessageW(hDlg, kNameLine, WM_SETFONT, reinterpret_cast<WPARAM>(m_state.font), TRUE);
  }
  CSelectorReLayOut().ReLayOut(hDlg, CSelectorReLayOut::kSaveDialog, m_pPrinterData);
  ShowWindow(hDlg, SW_SHOW);
}

std::u16string CSavePrinterDlg::EditText(size_t cch) const {
  std::vector<WCHAR> buffer(cch + 1, 0);
  GetDlgItemTextW(m_hWnd, kNewName, buffer.data(), static_cast<int>(buffer.size()));
  return Text(buffer.data());
}

void CSavePrinterDlg::OnCommand(int control) {
  HWND ok = GetDlgItem(m_hWnd, IDOK);
  HWND edit = GetDlgItem(m_hWnd, kNewName);
  switch (control) {
    case kNewName:
      EnableWindow(ok, saveprinter::RemoveSpaces(EditText(saveprinter::kNameEditChars)).empty() ? FALSE : TRUE);
      break;
    case kRename:
      m_bRename = !m_bRename;
      EnableWindow(edit, m_bRename ? TRUE : FALSE);
      if (m_bRename) {
        SetFocus(edit);
        SendMessageW(edit, EM_SETSEL, 0, -1);
        if (saveprinter::RemoveSpaces(EditText(saveprinter::kNameEditChars)).empty()) EnableWindow(ok, FALSE);
      } else {
        EnableWindow(ok, TRUE);
      }
      break;
    case IDOK:
      if (m_bRename) {
        const std::u16string typed = saveprinter::RemoveSpaces(EditText(MAX_PATH - 1));
        if (typed.empty()) break;  // OK stays off for a blank name; Enter must not pass it either
        if (!saveprinter::IsValidPrinterName(typed)) {
          WCHAR text[selector::kTextChars] = {};
          m_state.LoadText(kTextBadName, text, std::size(text));
          MessageBoxW(edit, text, m_szCaption, MB_ICONWARNING);
          SetFocus(edit);
          SendMessageW(edit, EM_SETSEL, 0, -1);
          break;
        }
        m_printerName = typed;
      }
      m_result = 1;
      EndDialog(m_hWnd, 1);
      break;
    case IDCANCEL:
      m_result = 0;
      EndDialog(m_hWnd, 0);
      break;
    default:
      break;
  }
}

void CSavePrinterDlg::OnHelp(const HELPINFO* info) {
  int control = info != nullptr ? info->iCtrlId : 0;
  if (control == IDOK || control == IDCANCEL) control = 0;
  CSelectorHelp help(m_pPrinterData, m_bOemId, m_state.uiLanguage);
  help.ShowHelp(m_hWnd, control, m_pageKind);
}

void CSavePrinterDlg::ShowError(WORD text) {
  WCHAR message[selector::kTextChars] = {};
  m_state.LoadText(text, message, std::size(message));
  MessageBoxW(m_hOwner, message, m_szCaption, MB_ICONWARNING);
}

void CSavePrinterDlg::Apply() {
  selector::WaitCursor wait;
  if (m_pPrinterData == nullptr || m_address.empty()) {
    ShowError(kTextPortFailed);
    return;
  }
  m_portName = PortForPrinterOn(m_address, DialogUtil::IsVistaOrLater()).portName;
  CReachability reach(m_pPrinterData);
  reach.SetCommunity(m_readCommunity);
  if (!reach.PortExists(m_portName.c_str()) &&
      !reach.AddStandardTcpIpPort(nullptr, m_portName.c_str(), m_address.c_str())) {
    // A printer on a port that does not exist would print nowhere.
    ShowError(kTextPortFailed);
    return;
  }
  m_bCreated = CreatePrinter(m_portName, reach.ClusterServerName());
  if (!m_bCreated) ShowError(kTextPrinterFailed);
}

std::u16string CSavePrinterDlg::QueueName() const {
  if (m_bRename) return m_printerName;
  const std::string model = qv::LowBytesFromU16(m_modelName);
  const char* prefix = m_bOemId ? nullptr : m_pPrinterData->FindUniversalModel(model.c_str());
  return saveprinter::ProposedQueueName(m_modelName, m_bOemId, qv::U16FromAscii(prefix != nullptr ? prefix : ""));
}

std::u16string CSavePrinterDlg::MdxPath() const {
  const BYTE* base = m_pPrinterData->GetBaseFeatures();
  const int resId = base != nullptr ? static_cast<int>(qv::printerdata::BaseFeature(base, "OEMResID")) : 0;
  const auto family = qv::umcore::UniversalFamilyOf(reinterpret_cast<const MD_BASE*>(base));
  qv::umcore::CUniversalModelFiles files(qv::LowBytesFromU16(m_driverDirectory), family);
  const std::string found =
      files.GetMDXNameFromData(qv::LowBytesFromU16(m_modelName), m_pPrinterData->GetUserLanguage(), m_bColour);
  const std::string name = saveprinter::UniversalMdxName(found, m_bColour, m_bOemId, resId);
  return saveprinter::MdxPath(qv::U16FromAscii(name), m_driverDirectory);
}

bool CSavePrinterDlg::CreatePrinter(const std::u16string& portName, const std::u16string& clusterServer) {
  std::vector<BYTE> current = ReadPrinterInfo2(m_pPrinterData);
  if (current.empty()) return false;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(current.data());
  if (info->pDriverName == nullptr) return false;
  const std::u16string server = clusterServer.empty() ? std::u16string() : clusterServer + u"\\";
  const std::u16string name = saveprinter::FreePrinterName(
      QueueName(), [&](std::u16string_view candidate) { return PrinterExists(server + std::u16string(candidate)); });
  if (name.empty()) return false;

  std::u16string printerName = name, port = portName, driver = info->pDriverName, processor = u"winprint";
  PRINTER_INFO_2W added{};
  added.pPrinterName = printerName.data();
  added.pPortName = port.data();
  added.pDriverName = driver.data();
  added.pPrintProcessor = processor.data();
  std::u16string host = clusterServer;
  HANDLE h = AddPrinterW(host.empty() ? nullptr : host.data(), 2, reinterpret_cast<LPBYTE>(&added));
  if (h == nullptr) return false;
  WriteValues(h, name);
  ClosePrinter(h);
  m_created = name;
  return true;
}

void CSavePrinterDlg::WriteValues(HANDLE hPrinter, const std::u16string& printerName) {
  DialogUtil util(m_pPrinterData, m_state.codePage);
  char name[DialogUtil::kMaxWideText] = {};
  util.ToAnsi(name, sizeof name, printerName.c_str(), false);
  auto write = [&](const char* value, DWORD type, const void* data, DWORD cb) {
    // A value that cannot be written leaves the others to be written.
    util.SetPrinterRegData(hPrinter, name, value, type, data, cb);
  };
  saveprinter::BoundDevice device{m_bColour, MdxPath(), m_modelName, m_address};
  for (const saveprinter::BoundValue& v : saveprinter::BoundValues(device)) {
    if (v.type == REG_DWORD) {
      write(v.name, v.type, &v.number, sizeof(DWORD));
    } else {
      write(v.name, v.type, v.text.c_str(), static_cast<DWORD>((v.text.size() + 1) * sizeof(WCHAR)));
    }
  }
  if (!saveprinter::CopiesSnmpSetting(m_readCommunity)) return;
  DWORD cb = 0;
  m_pPrinterData->GetPrinterRegData("SNMPSetting", nullptr, &cb);
  if (cb < sizeof(WCHAR)) return;
  std::vector<WCHAR> setting(cb / sizeof(WCHAR) + 1, 0);
  if (!m_pPrinterData->GetPrinterRegData("SNMPSetting", setting.data(), &cb)) return;
  const std::u16string text = Text(setting.data());
  if (!text.empty()) write("SNMPSetting", REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
}
