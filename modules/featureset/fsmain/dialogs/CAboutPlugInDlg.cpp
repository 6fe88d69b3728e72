#include "CAboutPlugInDlg.h"

#include <cstdio>
#include <cstring>

#include "CApiUIManager.h"
#include "CallbackList.h"
#include "ModelRecords.h"
#include "devmode/BaseFeatures.h"
#include "platform/commctrl.h"
#include "platform/commdlg.h"
#include "platform/dialog.h"
#include "platform/file.h"
#include "platform/help.h"
#include "platform/module_file.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "platform/setupapi.h"
#include "platform/window.h"

namespace {

constexpr int kList = 1192;
constexpr int kAdd = 10;
constexpr int kDelete = 1857;
constexpr int kClose = 1859;
constexpr WORD kCaption = 2300;
constexpr WORD kNotAPlugIn = 2301;
constexpr WORD kInstalled = 2302;
constexpr WORD kNotSupported = 2303;
constexpr WORD kStandardModule = 2304;
constexpr WORD kNewerInstalled = 2305;
constexpr WORD kKeepInstalled = 2306;
constexpr WORD kOlderInstalled = 2307;
constexpr WORD kReplaceInstalled = 2308;
constexpr WORD kDeleteQuestion = 2309;
constexpr WORD kDeleteCaption = 2310;
constexpr WORD kCopyFailed = 2311;
constexpr WORD kNoRoom = 2313;
constexpr WORD kRegistryRefused = 2314;
constexpr DWORD kGuiLock = 0x40000;
constexpr BYTE kPdf = 7;
constexpr LOCALIZE_CONTROL_ENTRY kControls[] = {
    {IDOK, 915}, {IDCANCEL, 169}, {kAdd, 1714}, {kDelete, 1700}, {kClose, 915}};
// Columns in the list's order: Module, Description, Version.
constexpr WORD kColumnTexts[3] = {2312, 164, 162};
constexpr DWORD kHelpPairs[] = {kList, 435, IDOK, 332, IDCANCEL, 333, 0, 0};

std::u16string FileNameOf(const std::u16string& path) {
  const size_t slash = path.find_last_of(u'\\');
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

bool Exists(const std::u16string& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The installation source that holds the driver's setup file, or empty.
std::u16string SourceWithSetupFile() {
  LPCWSTR* list = nullptr;
  UINT count = 0;
  std::u16string found;
  if (!SetupQuerySourceListW(SRCLIST_SYSTEM | SRCLIST_NOSTRIPPLATFORM, &list, &count)) return found;
  for (UINT i = 0; i < count && found.empty(); ++i) {
    if (list[i] != nullptr && Exists(std::u16string(list[i]) + u"\\oemsetup.inf")) found = list[i];
  }
  SetupFreeSourceListW(&list, count);
  return found;
}

}  // namespace

thread_local CAboutPlugInDlg* CAboutPlugInDlg::s_pCurrent = nullptr;

CAboutPlugInDlg::CAboutPlugInDlg() { s_pCurrent = this; }

CAboutPlugInDlg::~CAboutPlugInDlg() {
  if (m_hList != nullptr && IsWindow(m_hList)) {
    auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(m_hList, LVM_GETIMAGELIST, LVSIL_STATE, 0));
    if (images != nullptr) ImageList_Destroy(images);
  }
  if (s_pCurrent == this) s_pCurrent = nullptr;
}

INT_PTR CAboutPlugInDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection) {
  m_nResult = 0;
  const INT_PTR r = fsmain::ModalDialog<CAboutPlugInDlg>::Run(this, hOwner, pPrivate, pCollection);
  return r < 0 ? r : m_nResult;
}

std::u16string CAboutPlugInDlg::DriverDirectory() {
  CApiPrinterData* pd = PrinterData();
  std::u16string dir = pd != nullptr && pd->GetDriverDirectory() != nullptr ? pd->GetDriverDirectory() : u"";
  if (!dir.empty() && dir.back() != u'\\') dir.push_back(u'\\');
  return dir;
}

void CAboutPlugInDlg::OnInitDialog(HWND hDlg) {
  m_hDlg = hDlg;
  const LOCALIZE_TEXT_ENTRY texts[] = {{161, m_szCaption}};
  LocalizeControls(hDlg, kControls, static_cast<int>(std::size(kControls)), texts, 1);
  ToNarrow(m_szCaptionA, sizeof m_szCaptionA, m_szCaption, m_nCodePage != 0);
  for (int i = 0; i < 3; ++i) LoadText(kColumnTexts[i], m_szColumns[i], m_szColumnsA[i], sizeof m_szColumnsA[i]);
  SetWindowTextA(hDlg, m_szCaptionA);

  m_hList = GetDlgItem(hDlg, kList);
  if (m_hList == nullptr) return;
  SendMessageW(m_hList, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  for (int i = 0; i < 3; ++i) {
    LVCOLUMNA column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.cx = 100;
    column.pszText = m_szColumnsA[i];
    column.iSubItem = i;
    if (SendMessageW(m_hList, LVM_INSERTCOLUMNA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column)) < 0) return;
  }
  if (!GatherRows()) return;

  CApiUIManager* host = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
  CApiPrinterData* pd = PrinterData();
  if (host != nullptr && (host->GetCreateFlags() & 1) != 0) {
    ShowControl(hDlg, kDelete);
    ShowControl(hDlg, kClose);
    HideControl(hDlg, IDOK);
    HideControl(hDlg, IDCANCEL);
    DWORD control = 0, size = sizeof control;
    if (pd != nullptr && pd->GetPrinterRegData("QvPluginCtrl", &control, &size) && size == sizeof control &&
        control == 1) {
      ShowControl(hDlg, kAdd);
    } else {
      RECT add{}, del{};
      DialogUtil::GetControlRect(hDlg, kAdd, &add);
      DialogUtil::GetControlRect(hDlg, kDelete, &del);
      DialogUtil::MoveControl(hDlg, kDelete, add.left - del.left, 0);
      DisableControl(hDlg, kAdd);
    }
  } else {
    ShowControl(hDlg, IDOK);
    m_bEditable = 0;
  }
  ApplyDeleteRule(false);
  ShowWindow(hDlg, SW_SHOW);
  ReLayOutDlgControls(hDlg, 220);
  for (int i = 0; i < 3; ++i) SendMessageW(m_hList, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(i), LVSCW_AUTOSIZE_USEHEADER);
  if ((pd != nullptr && pd->IsPrinterDataReadOnly()) || m_bEditable == 0) {
    DisableControl(hDlg, kDelete);
    DisableControl(hDlg, kAdd);
  }
}

bool CAboutPlugInDlg::GatherRows() {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return false;
  std::unique_ptr<fsmain::PlugInModules> modules = fsmain::OpenPlugInModules(pd->GetPrinterName());
  if (modules == nullptr) return false;
  DWORD count = 0;
  modules->ListModuleEntries(nullptr, &count);
  if (count == 0) return false;
  std::vector<MODULE_LIST_ITEM> items(count);
  if (!modules->ListModuleEntries(items.data(), &count) || count == 0) return false;
  items.resize(std::min<size_t>(count, items.size()));

  std::vector<DRIVER_FILE_INFO> files;
  std::vector<BYTE> enabled;
  for (const MODULE_LIST_ITEM& item : items) {
    if (item.bOptional == 0) continue;
    DRIVER_FILE_INFO file{};
    WCHAR name[33] = {};
    std::memcpy(name, item.szFile, sizeof item.szFile);
    ToNarrow(file.szFileName, sizeof file.szFileName, name, true);
    files.push_back(file);
    enabled.push_back(item.bEnabled != 0 ? 1 : 0);
  }
  char directory[260] = {};
  ToNarrow(directory, sizeof directory, pd->GetDriverDirectory(), true);
  fsmain::ReadFileVersions(directory, files.data(), files.size());

  m_rows.clear();
  m_rows.reserve(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    PLUGIN_ROW row;
    row.fileName = fsmain::BareFileName(files[i].szFileName);
    row.version = files[i].szFileVersion;
    row.description = files[i].szFileDescription;
    row.date = files[i].szDate;
    row.company = files[i].szCompanyName;
    row.name = files[i].szComments;
    row.bEnabled = enabled[i];
    row.bNewEnabled = row.bEnabled;
    m_rows.push_back(std::move(row));
  }
  for (size_t i = 0; i < m_rows.size(); ++i) {
    fsmain::InsertCallbackRow(m_hList, static_cast<int>(i), static_cast<LPARAM>(i), 3);
  }
  return true;
}

void CAboutPlugInDlg::RefreshList() {
  if (m_hList == nullptr) return;
  SendMessageW(m_hList, LVM_DELETEALLITEMS, 0, 0);
  m_rows.clear();
  GatherRows();
}

int CAboutPlugInDlg::SelectedRow() {
  if (m_hList == nullptr) return -1;
  const auto item = static_cast<int>(SendMessageW(m_hList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  if (item < 0) return -1;
  LVITEMW query{};
  query.mask = LVIF_PARAM;
  query.iItem = item;
  if (!SendMessageW(m_hList, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&query))) return -1;
  return query.lParam >= 0 && static_cast<size_t>(query.lParam) < m_rows.size() ? static_cast<int>(query.lParam) : -1;
}

void CAboutPlugInDlg::ApplyDeleteRule(bool afterClick) {
  const int row = SelectedRow();
  const bool locked = m_pSetup != nullptr && (m_pSetup->lockFlags & kGuiLock) != 0;
  const bool pdfInUse = row >= 0 && m_rows[static_cast<size_t>(row)].name == "Output to PDF" && m_pSetup != nullptr &&
                        m_pSetup->pdlCode == kPdf;
  if (row < 0 || locked || pdfInUse) {
    DisableControl(m_hDlg, kDelete);
    return;
  }
  CApiPrinterData* pd = PrinterData();
  if (!afterClick || (pd != nullptr && !pd->IsPrinterDataReadOnly() && m_bEditable != 0)) {
    EnableControl(m_hDlg, kDelete);
  } else {
    DisableControl(m_hDlg, kDelete);
  }
}

bool CAboutPlugInDlg::OnMessage(HWND hDlg, UINT msg, WPARAM, LPARAM lParam, INT_PTR* answer) {
  if (msg == WM_NOTIFYFORMAT) {
    // The list asks its texts in narrow form (LVN_GETDISPINFOA), as the rows hold them.
    SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, NFR_ANSI);
    *answer = TRUE;
    return true;
  }
  if (msg != WM_NOTIFY || lParam == 0) return false;
  *answer = TRUE;
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header->code == LVN_GETDISPINFOA) {
    auto* info = reinterpret_cast<NMLVDISPINFOA*>(lParam);
    const size_t index = static_cast<size_t>(info->item.lParam);
    if (!(info->item.mask & LVIF_TEXT) || index >= m_rows.size()) return true;
    const PLUGIN_ROW& row = m_rows[index];
    const std::string* text = info->item.iSubItem == 0   ? &row.name
                              : info->item.iSubItem == 1 ? &row.description
                              : info->item.iSubItem == 2 ? &row.version
                                                         : nullptr;
    if (text != nullptr) fsmain::AnswerCellText(*info, *text);
    return true;
  }
  if (static_cast<int>(header->idFrom) != kList) return true;
  if (header->code == NM_CLICK || header->code == LVN_ITEMCHANGED) {
    // The rows carry no state image, so a click never reaches one; what it changes is the
    // selection, and with it Delete.
    ApplyDeleteRule(true);
  } else if (header->code == NM_RCLICK) {
    if (reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem == 0) ShowContextHelp();
  }
  return true;
}

void CAboutPlugInDlg::OnCommand(HWND hDlg, WORD id, WORD) {
  switch (id) {
    case IDOK:
      m_nResult = 1;
      EndDialog(hDlg, IDOK);
      break;
    case IDCANCEL:
      m_nResult = 0;
      EndDialog(hDlg, 0);
      break;
    case kAdd:
      AddPlugIn(hDlg);
      DisableControl(hDlg, kDelete);
      RefreshList();
      break;
    case kDelete:
      DeletePlugIn(hDlg);
      DisableControl(hDlg, kDelete);
      RefreshList();
      break;
    case kClose:
      m_nResult = 0;
      EndDialog(hDlg, IDOK);
      break;
    default:
      break;
  }
}

void CAboutPlugInDlg::Warn(HWND hWnd, WORD textId) { MessageBoxById(hWnd, textId, kCaption, MB_OK | MB_ICONWARNING); }

int CAboutPlugInDlg::AskWithName(HWND hWnd, WORD firstText, WORD secondText, WORD captionId,
                                 const std::u16string& name, UINT style) {
  CApiPrinterData* pd = PrinterData();
  auto text = [&](WORD id) {
    WCHAR buffer[400] = {};
    if (id != 0 && pd != nullptr) pd->GetString(id, buffer, 400, nullptr, false, 0);
    // The name goes in as text, in place of the first "%s": it is never a format.
    std::u16string out(buffer);
    const size_t at = out.find(u"%s");
    if (at != std::u16string::npos) out.replace(at, 2, name);
    return out;
  };
  const std::u16string question = text(firstText) + text(secondText);
  const std::u16string caption = text(captionId);
  return MessageBoxW(hWnd, question.c_str(), caption.c_str(), style);
}

void CAboutPlugInDlg::AddPlugIn(HWND hDlg) {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return;
  std::u16string start = SourceWithSetupFile();
  if (start.empty()) start = pd->GetDriverDirectory() != nullptr ? pd->GetDriverDirectory() : u"";
  WCHAR file[520] = {};
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = hDlg;
  static constexpr char16_t kFilter[] = u"QV Plug-in (*.dll)\0*.dll\0";
  ofn.lpstrFilter = kFilter;
  ofn.lpstrFile = file;
  ofn.nMaxFile = 520;
  ofn.lpstrInitialDir = start.c_str();
  ofn.lpstrTitle = u"Locate QV Plug-in";
  ofn.Flags = OFN_LONGNAMES | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  if (!GetOpenFileNameW(&ofn)) return;
  const std::u16string chosen(file);

  // Nothing of the chosen file runs before it is known to be one of our modules.
  if (qv::platform::CheckModuleFile(chosen) != qv::platform::ModuleFileCheck::kModule) {
    Warn(hDlg, kNotAPlugIn);
    return;
  }
  std::unique_ptr<fsmain::PlugInModules> modules = fsmain::OpenPlugInModules(pd->GetPrinterName());
  if (modules == nullptr) return;
  MODULE_STATE_INFO state{};
  const int queried = modules->QueryModuleState(chosen.c_str(), &state);
  if (queried != MODULE_RESULT_OK) {
    if (queried == MODULE_RESULT_NOT_MODULE || queried == MODULE_RESULT_INVALID) Warn(hDlg, kNotAPlugIn);
    if (queried == MODULE_RESULT_NOT_SUPPORTED) Warn(hDlg, kNotSupported);
    return;
  }
  if (state.bStandard != 0) {
    Warn(hDlg, kStandardModule);
    return;
  }
  if (state.dwState != MODULE_STATE_NOT_INSTALLED) {
    Warn(hDlg, kInstalled);
    return;
  }
  DWORD privateSize = 0;
  if (modules->QueryModuleInfo(chosen.c_str(), &privateSize)) {
    const DWORD used = pd->GetPrivateDataSize(pd->GetDevModeW());
    if (used > kPrivateArea || privateSize > kPrivateArea - used) {
      Warn(hDlg, kNoRoom);
      return;
    }
  }
  const std::u16string name = FileNameOf(chosen);
  const std::u16string target = DriverDirectory() + name;
  const ULONGLONG installed = modules->GetFileVersion(target.c_str());
  bool copy = installed == 0;
  if (!copy) {
    const ULONGLONG offered = modules->GetFileVersion(chosen.c_str());
    if (installed > offered) {
      const int answer = AskWithName(hDlg, kNewerInstalled, kKeepInstalled, kCaption, name,
                                     MB_YESNOCANCEL | MB_ICONQUESTION);
      if (answer == IDCANCEL) return;
      copy = answer == IDNO;
    } else if (installed < offered) {
      const int answer = AskWithName(hDlg, kOlderInstalled, kReplaceInstalled, kCaption, name,
                                     MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2);
      if (answer == IDCANCEL) return;
      copy = answer == IDYES;
    }
  }
  if (copy && qv::platform::CopyModuleFile(chosen, target) != 0) {
    Warn(hDlg, kCopyFailed);
    return;
  }
  if (modules->AddModule(target.c_str()) != MODULE_RESULT_OK) Warn(hDlg, kRegistryRefused);
  pd->VerifyPrivateDevModeData();
}

void CAboutPlugInDlg::DeletePlugIn(HWND hDlg) {
  const int row = SelectedRow();
  CApiPrinterData* pd = PrinterData();
  if (row < 0 || pd == nullptr) return;
  WCHAR wide[260] = {};
  ToWide(wide, 260, m_rows[static_cast<size_t>(row)].fileName.c_str(), true);
  const std::u16string file(wide);
  if (AskWithName(hDlg, kDeleteQuestion, 0, kDeleteCaption, file, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) !=
      IDYES)
    return;
  std::unique_ptr<fsmain::PlugInModules> modules = fsmain::OpenPlugInModules(pd->GetPrinterName());
  if (modules == nullptr) return;
  const std::u16string path = DriverDirectory() + file;
  MODULE_STATE_INFO state{};
  if (modules->QueryModuleState(path.c_str(), &state) != MODULE_RESULT_OK ||
      state.dwState == MODULE_STATE_NOT_INSTALLED || state.bStandard != 0)
    return;
  if (modules->RemoveModule(path.c_str()) != MODULE_RESULT_OK) Warn(hDlg, kRegistryRefused);
  pd->VerifyPrivateDevModeData();
}

void CAboutPlugInDlg::OnDestroy(HWND) {
  if (m_nResult != 1) return;
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return;
  std::unique_ptr<fsmain::PlugInModules> modules = fsmain::OpenPlugInModules(pd->GetPrinterName());
  if (modules == nullptr) return;
  bool refused = false;
  for (const PLUGIN_ROW& row : m_rows) {
    if (row.bNewEnabled == row.bEnabled) continue;
    WCHAR wide[260] = {};
    ToWide(wide, 260, row.fileName.c_str(), true);
    const DWORD state = row.bNewEnabled != 0 ? MODULE_STATE_ENABLED : MODULE_STATE_DISABLED;
    refused |= modules->SetModuleState(wide, state) != MODULE_RESULT_OK;
  }
  if (refused) Warn(m_hParent, kRegistryRefused);
  KeepEnabledOutputModule(*modules);
}

void CAboutPlugInDlg::KeepEnabledOutputModule(fsmain::PlugInModules& modules) {
  CApiPrinterData* pd = PrinterData();
  PRINTER_SETUP_BLOCK* setup = pd->GetPrinterSetup();
  if (setup == nullptr) return;
  if (modules.IsEntryEnabled("PDL", pd->FindPdlRecordIndex(setup->pdlCode))) return;
  const BYTE* base = pd->GetBaseFeatures();
  if (base == nullptr) return;
  const auto* header = reinterpret_cast<const MODEL_RECORD_HEADER*>(base);
  const WORD languages = MdGet<WORD>(base + offsetof(MD_BASE, wPdlCount));
  for (WORD l = 0; l < languages; ++l) {
    const size_t at = sizeof(MD_BASE) + 2u * l;
    if (at + 2 > header->dwSize) break;
    const WORD language = MdGet<WORD>(base + at);
    for (DWORD n = 1;; ++n) {
      char value[16];
      std::snprintf(value, sizeof value, "PDL%u", static_cast<unsigned>(n));
      MODULE_REGISTRY_ENTRY entry{};
      if (!pd->GetModuleRegistryEntry(value, &entry)) break;
      if ((entry.dwFlags & MODULE_FLAG_LOAD) == 0 || (entry.dwFlags & MODULE_FLAG_PDL_MASK) != language) continue;
      setup->pdlModuleNumber = static_cast<BYTE>(n);
      setup->pdlCode = static_cast<BYTE>(language);
      // Only these two bytes change in the stored block, and only in one long enough to have them.
      DWORD size = 0;
      pd->GetPrinterRegData("Setup", nullptr, &size);
      if (size < sizeof(PRINTER_SETUP_BLOCK)) return;
      std::vector<BYTE> stored(size);
      if (!pd->GetPrinterRegData("Setup", stored.data(), &size) || size < sizeof(PRINTER_SETUP_BLOCK)) return;
      stored[offsetof(PRINTER_SETUP_BLOCK, pdlModuleNumber)] = setup->pdlModuleNumber;
      stored[offsetof(PRINTER_SETUP_BLOCK, pdlCode)] = setup->pdlCode;
      pd->SetPrinterRegData("Setup", REG_BINARY, stored.data(), size);
      return;
    }
  }
}

void CAboutPlugInDlg::ShowContextHelp() {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr || qv::devmode::BaseFeature(m_pBaseFeatures, "HelpSupport") == 0) return;
  char directory[260] = {}, help[260] = {};
  ToNarrow(directory, sizeof directory, pd->GetDriverDirectory(), true);
  ToNarrow(help, sizeof help, pd->GetHelpFileName(), true);
  std::string upper(help);
  for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  const auto pairs = reinterpret_cast<ULONG_PTR>(kHelpPairs);
  if (upper.find("EN") != std::string::npos) {
    WinHelpA(m_hDlg, (std::string(directory) + "QWWTEN28.HLP").c_str(), HELP_CONTEXTMENU, pairs);
  } else if (upper.find('J') != std::string::npos) {
    WinHelpA(m_hDlg, (std::string(directory) + "QWWTJP28.HLP").c_str(), HELP_CONTEXTMENU, pairs);
  } else {
    HtmlHelpA(GetFocus(), (std::string(directory) + help + "::/context.txt").c_str(), HH_TP_HELP_CONTEXTMENU, pairs);
  }
}

void CAboutPlugInDlg::OnContextMenu(HWND hWnd) {
  if (m_bVista == 0) CallSmallHelp(hWnd, kHelpId);
}
