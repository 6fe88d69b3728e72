#include "PrintTimePrompt.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "HandOverKeys.h"
#include "VmbSelectDlg.h"
#include "lists/CUserIdList.h"
#include "modules/ModuleEntry.h"
#include "lists/HandOverValues.h"
#include "lists/ListValues.h"
#include "lists/UserBoxList.h"
#include "main_private_data.h"
#include "platform/commdlg.h"
#include "platform/errors.h"
#include "platform/file.h"
#include "platform/loader.h"
#include "platform/msgbox.h"
#include "platform/spooler.h"
#include "platform/sysinfo.h"
#include "platform/text.h"
#include "platform/window.h"
#include "printer_setup.h"
#include "printerdata/BaseFeatureKeys.h"
#include "prompts/CEnvelopePromptDlg.h"
#include "prompts/CManageCodePromptDlg.h"
#include "prompts/CUserBoxPromptDlg.h"
#include "prompts/PromptCommon.h"

using qv::lists::CUserIdList;
using qv::lists::PrinterDataListValues;
using qv::lists::USER_BOX_RECORD;
using qv::printerdata::BaseFeature;

namespace {

CPromptDialogHost g_defaultHost;
CPromptDialogHost* g_host = nullptr;

CPromptDialogHost& Host() { return g_host != nullptr ? *g_host : g_defaultHost; }

bool IsNt() {
  OSVERSIONINFOA v{};
  v.dwOSVersionInfoSize = sizeof v;
  return GetVersionExA(&v) && v.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

DWORD WindowsMajor() {
  OSVERSIONINFOA v{};
  v.dwOSVersionInfoSize = sizeof v;
  return GetVersionExA(&v) ? v.dwMajorVersion : 0;
}

std::u16string WidenBytes(const char* text, size_t limit) {
  std::u16string out;
  for (size_t i = 0; text != nullptr && i < limit && text[i] != 0; ++i) {
    out.push_back(static_cast<char16_t>(static_cast<unsigned char>(text[i])));
  }
  return out;
}

void CopyCut(char* field, size_t width, const std::string& text) {
  std::memset(field, 0, width);
  std::memcpy(field, text.data(), std::min(text.size(), width - 1));
}

std::u16string Text(CApiPrinterData* pd, WORD id) {
  WCHAR buf[401] = {};
  BYTE kind = 0;
  if (pd->GetString(id, buf, 400, &kind, false, 0) < 1) return {};
  buf[400] = 0;
  return buf;
}

bool HostPathHas(const char16_t* lowerWord) {
  WCHAR path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return qv::ToLower(std::u16string(path)).find(lowerWord) != std::u16string::npos;
}

HWND PromptOwner() {
  if (HostPathHas(u"powerpnt.exe")) return CPrintTimePrompt::IsWindows7() ? GetTopWindow(nullptr) : GetForegroundWindow();
  return GetDesktopWindow();
}

// True when opening the printer to administer it is refused.
bool AdministerDenied(CApiPrinterData* pd) {
  const WCHAR* name = pd->GetFullPrinterName();
  std::u16string full = name != nullptr ? name : u"";
  PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE h = nullptr;
  if (OpenPrinterW(full.data(), &h, &def)) {
    ClosePrinter(h);
    return false;
  }
  return GetLastError() == ERROR_ACCESS_DENIED;
}

// 2 when the unlisted user is refused, else 1: the user may administer the printer and is
// asked instead.
int RefuseUnlistedUser(CApiPrinterData* pd, WORD captionId, WORD messageId) {
  if (pd->IsSaveAllowed() && !AdministerDenied(pd)) return 1;
  const std::u16string caption = CPrintTimePrompt::StripHotKey(Text(pd, captionId));
  const std::u16string message = Text(pd, messageId);
  MessageBoxW(nullptr, message.c_str(), caption.c_str(), MB_OK);
  return 2;
}

struct LoginFields {
  char* user = nullptr;
  char* password = nullptr;
  size_t width = 0;
};
LoginFields LoginFieldsOf(PRINTER_SETUP_BLOCK* setup, LONG extUserLogin) {
  if (extUserLogin == 0) return {setup->userLoginName, setup->userLoginPassword, sizeof setup->userLoginName};
  if (extUserLogin == 1) return {setup->promptLoginName, setup->promptLoginPassword, sizeof setup->promptLoginName};
  return {};
}

void WriteLoginValues(CApiPrinterData* pd, const LoginFields& f) {
  if (f.user == nullptr) return;
  const std::u16string key = HandOverPrinterName(pd, HandOverKind::kLogin);
  qv::lists::PutHandOverText(key.c_str(), "QvULUserID", WidenBytes(f.user, f.width));
  std::u16string password = WidenBytes(f.password, f.width);
  qv::lists::PutHandOverPassword(key.c_str(), "QvULPassword", password);
  std::fill(password.begin(), password.end(), u'\0');
}

// The automatic look-up of the computer user in the user-ID list: 0 found (no dialog), 2
// refused, -1 go on (*mark set when the dialog must ask for the login).
int AutomaticLogin(CApiPrinterData* pd, bool requireSupport, bool* mark) {
  PRINTER_SETUP_BLOCK* setup = pd->GetPrinterSetup();
  const BYTE* base = pd->GetBaseFeatures();
  if (setup == nullptr) return -1;
  if (setup->userLoginFlags[0] == 0 || setup->userLoginFlags[2] != 0 || setup->userLoginFlags[1] != 1) return -1;
  if (requireSupport && BaseFeature(base, "UserLoginSupport") == 0) return -1;
  const LONG ext = BaseFeature(base, "ExtUserLogin");
  const std::u16string user = PromptUserName(32);
  if (!user.empty()) {
    PrinterDataListValues store(pd);
    CUserIdList list;
    list.Load(store);
    const CUserIdList::Entry* e = list.FindByDetail(user.c_str());
    if (e != nullptr && e->passwordUnknown) {
      // Listed, but the password cannot be read back here: the login is asked for instead of
      // sending an empty password.
      list.Close();
      *mark = true;
      return -1;
    }
    if (e != nullptr) {
      const LoginFields f = LoginFieldsOf(setup, ext);
      if (f.user != nullptr) {
        CopyCut(f.user, f.width, e->userId);
        CopyCut(f.password, f.width, e->password);
      }
      WriteLoginValues(pd, f);
      list.Close();
      return 0;
    }
    list.Close();
  }
  if (RefuseUnlistedUser(pd, ext == 1 ? 3445 : 3417, ext == 1 ? 3472 : 3425) == 2) return 2;
  *mark = true;
  return -1;
}

// Whether the code dialog must run (steps shared by the prompt and the export).
bool CodeDialogNeeded(CApiPrinterData* pd, bool requireSupport, bool mark) {
  const PRINTER_SETUP_BLOCK* setup = pd->GetPrinterSetup();
  const bool accounting = (setup->lockFlags & (1u << 2)) != 0 && setup->byte20 == 0;
  const bool support = !requireSupport || BaseFeature(pd->GetBaseFeatures(), "UserLoginSupport") != 0;
  const bool login = support && setup->userLoginFlags[0] != 0 && (setup->userLoginFlags[2] != 0 || mark);
  return accounting || login;
}

void MarkAccountingVariant(PRINTER_SETUP_BLOCK* setup) {
  if (setup->jobAccountingList == 0 && (setup->lockFlags & (1u << 4)) == 0 && setup->userLoginFlags[0] == 0) {
    setup->lockFlags |= 1u << 4;
  }
}

// Runs one dialog of the host with its module; 0 without a module.
int RunDialog(PromptDialogKind kind, HWND owner, CApiPrinterData* pd, bool loadedOnly) {
  if (!IsNt()) return 0;
  bool loaded = false;
  HMODULE module = Host().Acquire(pd, loadedOnly, &loaded);
  if (module == nullptr) return 0;
  const int result = Host().Run(kind, owner, module, pd);
  Host().Release(module, loaded);
  return result;
}

bool SameUser(const USER_BOX_RECORD& r, const std::u16string& upperUser) {
  std::u16string owner(r.szUserName, std::find(r.szUserName, r.szUserName + 129, u'\0'));
  return qv::ToUpper(owner) == upperUser;
}

bool BoxCounts(const USER_BOX_RECORD& r, const std::u16string& upperUser, bool loginOn) {
  return (loginOn || r.bShared != 0) && SameUser(r, upperUser);
}

void WriteBoxValues(CApiPrinterData* pd, const MAIN_PRIVATE_DATA* main) {
  const std::u16string key = HandOverPrinterName(pd, HandOverKind::kJob);
  std::u16string password = WidenBytes(main->text854, sizeof main->text854);
  qv::lists::PutHandOverPassword(key.c_str(), "QvBoxPassword", password);
  std::fill(password.begin(), password.end(), u'\0');
  qv::lists::PutHandOverDword(key.c_str(), "QvBoxNumber", main->word852);
}

std::u16string PortName(CApiPrinterData* pd, bool* found, bool* noMemory) {
  *found = false;
  *noMemory = false;
  DWORD needed = 0;
  pd->GetPrinterInfo(2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return {};
  std::vector<BYTE> buf;
  try {
    buf.resize(needed);
  } catch (const std::bad_alloc&) {
    *noMemory = true;
    return {};
  }
  if (!pd->GetPrinterInfo(2, buf.data(), needed, &needed)) return {};
  *found = true;
  const WCHAR* port = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data())->pPortName;
  return port != nullptr ? port : u"";
}

HANDLE OpenFolder(const std::u16string& path) {
  return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// 1 when the fixed folder can be used (made when missing), 2 after the warning.
int CheckFixedFolder(CApiPrinterData* pd, const std::u16string& folder) {
  HANDLE h = OpenFolder(folder);
  if (h != INVALID_HANDLE_VALUE) {
    CloseHandle(h);
    return 1;
  }
  DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
    for (size_t i = 0; i < folder.size(); ++i) {
      if (folder[i] != u'\\' || i + 1 <= 2) continue;
      const std::u16string part = folder.substr(0, i + 1);
      error = CreateDirectoryW(part.c_str(), nullptr) ? 0 : GetLastError();
    }
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND && error != ERROR_ACCESS_DENIED) return 1;
  }
  const std::u16string text = Text(pd, 2644), caption = Text(pd, 2602);
  MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_SYSTEMMODAL | MB_ICONWARNING);
  return 2;
}

// The chosen file, or empty after Cancel.
std::u16string AskPdfFile(CApiPrinterData* pd, const std::u16string& proposed) {
  std::u16string filter = Text(pd, 2600) + u" (*.pdf)";
  filter.push_back(0);
  filter += u"*.pdf";
  filter.push_back(0);
  filter += u"All Files (*.*)";
  filter.push_back(0);
  filter += u"*.*";
  filter.push_back(0);
  const std::u16string title = Text(pd, 2602);
  std::vector<WCHAR> file(260, 0);
  std::copy_n(proposed.begin(), std::min<size_t>(proposed.size(), 259), file.begin());
  for (;;) {
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrTitle = title.c_str();
    ofn.lpstrDefExt = u"pdf";
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN | OFN_LONGNAMES;
    if (!GetSaveFileNameW(&ofn)) return {};
    file.back() = 0;
    const std::u16string path = file.data();
    HANDLE probe = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) return path;
    CloseHandle(probe);
    const std::u16string ask = Text(pd, 2603);
    if (MessageBoxW(nullptr, ask.c_str(), title.c_str(), MB_ICONWARNING | MB_OKCANCEL) != IDOK) continue;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
      return path;
    }
    if (GetLastError() == ERROR_SHARING_VIOLATION) {
      const std::u16string busy = Text(pd, 2638);
      MessageBoxW(nullptr, busy.c_str(), title.c_str(), MB_ICONWARNING);
    }
  }
}

}  // namespace

// The templates are resources of the graphics library: its handle when the process has it
// loaded, else the library of the printer's driver directory for the time of the dialog.
HMODULE CPromptDialogHost::Acquire(CApiPrinterData* pd, bool loadedOnly, bool* loaded) {
  *loaded = false;
  const char16_t* name = WindowsMajor() == 4 ? u"QWNC31RT.dll" : u"QWUC31RT.dll";
  WCHAR dir[MAX_PATH] = {};
  const UINT n = GetSystemDirectoryW(dir, MAX_PATH);
  const std::u16string systemPath = std::u16string(dir, n) + u"\\spool\\drivers\\w32x86\\3\\" + name;
  SetLastError(0);
  if (HMODULE h = GetModuleHandleW(systemPath.c_str())) return h;
  if (loadedOnly || GetLastError() != ERROR_MOD_NOT_FOUND || pd == nullptr || pd->GetDriverDirectory() == nullptr)
    return nullptr;
  HMODULE h = LoadLibraryW((std::u16string(pd->GetDriverDirectory()) + name).c_str());
  *loaded = h != nullptr;
  return h;
}

void CPromptDialogHost::Release(HMODULE module, bool loaded) {
  if (loaded && module != nullptr) FreeLibrary(module);
}

int CPromptDialogHost::Run(PromptDialogKind kind, HWND owner, HMODULE module, CApiPrinterData* pd) {
  switch (kind) {
    case PromptDialogKind::kManageCode: return static_cast<int>(CManageCodePromptDlg().DoModal(owner, module, pd));
    case PromptDialogKind::kManageCode2: return static_cast<int>(CManageCodePromptDlg2().DoModal(owner, module, pd));
    case PromptDialogKind::kUserBox: return static_cast<int>(CUserBoxPromptDlg().DoModal(owner, module, pd));
    case PromptDialogKind::kEnvelope: return static_cast<int>(CEnvelopePromptDlg().DoModal(owner, module, pd));
  }
  return 0;
}

void SetPromptDialogHost(CPromptDialogHost* host) { g_host = host; }

namespace {
HMODULE g_ownModule = nullptr;
}  // namespace

HMODULE OwnResourceModule() {
  if (g_ownModule != nullptr) return g_ownModule;
  return qv::modules::ModuleOfAddress(reinterpret_cast<const void*>(&OnManageCodeDlgForCal));
}

void SetOwnResourceModule(HMODULE module) { g_ownModule = module; }

std::u16string PromptUserName(DWORD limit) { return qv::prompts::ComputerUserName(limit); }

std::u16string CPrintTimePrompt::StripHotKey(std::u16string text) {
  if (text.find(u"&&") != std::u16string::npos) return text;
  const size_t at = text.find(u'&');
  if (at != std::u16string::npos) text.erase(at, 1);
  return text;
}

bool CPrintTimePrompt::IsUniversalDriver(CApiPrinterData* pd) {
  const WCHAR* name = pd->GetDriverName();
  return name != nullptr && qv::Utf8FromU16(name).find("Universal") != std::string::npos;
}

bool CPrintTimePrompt::IsWindows7() {
  OSVERSIONINFOA v{};
  v.dwOSVersionInfoSize = sizeof v;
  return GetVersionExA(&v) && v.dwMajorVersion == 6 && v.dwMinorVersion == 1;
}

bool CPrintTimePrompt::IsNetworkPortName(std::u16string_view name) {
  return name.size() == 5 && name[0] == u'N' && name[1] == u'e' && name[4] == u':';
}

std::u16string CPrintTimePrompt::ProposedPdfName(std::u16string_view doc) {
  std::u16string name;
  if (doc.find(u"Microsoft") != std::u16string_view::npos) {
    for (std::u16string_view prefix : {std::u16string_view(u"Microsoft Word - "), std::u16string_view(u"Microsoft PowerPoint - ")}) {
      const size_t at = doc.find(prefix);
      if (at != std::u16string_view::npos) {
        name = doc.substr(at + prefix.size());
        break;
      }
    }
  } else {
    name = doc;
  }
  if (name.size() > 259) name.resize(259);
  for (char16_t& c : name) {
    if (std::u16string_view(u"\\/:*?\"<>|").find(c) != std::u16string_view::npos) c = u'_';
  }
  const size_t dot = name.rfind(u'.');
  if (dot != std::u16string::npos) name.resize(dot);
  if (name.size() > 255) name.resize(255);
  // Nothing left of the name: the field starts empty rather than with a bare extension.
  if (name.empty()) return name;
  return name + u".pdf";
}

int CPrintTimePrompt::PromptLoginAndCode(CApiPrinterData* pd, const DOCINFOW*) {
  PRINTER_SETUP_BLOCK* setup = pd != nullptr ? pd->GetPrinterSetup() : nullptr;
  if (setup == nullptr) return 0;
  bool mark = false;
  const int automatic = AutomaticLogin(pd, true, &mark);
  if (automatic >= 0) return automatic;
  if (!CodeDialogNeeded(pd, true, mark)) return 0;
  MarkAccountingVariant(setup);
  const BYTE* base = pd->GetBaseFeatures();
  const PromptDialogKind kind =
      BaseFeature(base, "SupportNewManagementCode") != 0 ? PromptDialogKind::kManageCode2 : PromptDialogKind::kManageCode;
  const int result = RunDialog(kind, PromptOwner(), pd, false);
  const std::u16string key = HandOverPrinterName(pd, HandOverKind::kLogin);
  if (result == IDCANCEL) {
    // A cancelled document hands nothing over, and nothing an earlier document left behind
    // reaches the next one.
    for (const char* name : {"QvULUserID", "QvULPassword", "QvManageCode"}) qv::lists::RemoveHandOver(key.c_str(), name);
    return result;
  }
  WriteLoginValues(pd, LoginFieldsOf(setup, BaseFeature(base, "ExtUserLogin")));
  // Sealed as the login password is: the store keeps what it deleted in its log for a while.
  qv::lists::PutHandOverPassword(key.c_str(), "QvManageCode",
                                 WidenBytes(setup->jobAccountingCode, sizeof setup->jobAccountingCode));
  return result;
}

int CPrintTimePrompt::ManageCodeDialog(HANDLE, CApiPrinterData* pd, char* codeOut) {
  PRINTER_SETUP_BLOCK* setup = pd != nullptr ? pd->GetPrinterSetup() : nullptr;
  if (setup == nullptr) return 0;
  bool mark = false;
  const int automatic = AutomaticLogin(pd, false, &mark);
  if (automatic >= 0) return automatic;
  if (!CodeDialogNeeded(pd, false, mark)) return 0;
  MarkAccountingVariant(setup);
  const HWND owner = GetForegroundWindow();
  if (BaseFeature(pd->GetBaseFeatures(), "SupportNewManagementCode") != 0) {
    const int result = RunDialog(PromptDialogKind::kManageCode2, owner, pd, false);
    if (codeOut != nullptr && result != IDCANCEL) {
      const size_t n = strnlen(setup->jobAccountingCode, sizeof setup->jobAccountingCode - 1);
      std::memcpy(codeOut, setup->jobAccountingCode, n);
      codeOut[n] = 0;
    }
    return result;
  }
  return RunDialog(PromptDialogKind::kManageCode, owner, pd, true);
}

int CPrintTimePrompt::PromptUserBox(CApiPrinterData* pd, const DOCINFOW*) {
  PRINTER_SETUP_BLOCK* setup = pd != nullptr ? pd->GetPrinterSetup() : nullptr;
  MAIN_PRIVATE_DATA* main = pd != nullptr ? pd->GetMainPrivateData() : nullptr;
  if (setup == nullptr || main == nullptr) return 0;
  const BYTE* base = pd->GetBaseFeatures();
  const bool hardDisk = (setup->installedOptions & 0x2) != 0 || BaseFeature(base, "HardDiskStandard") != 0;
  if (!hardDisk || (main->jobStorage & (1u << 20)) == 0) return 0;
  const bool boxMode10 = (main->jobStorage & 0xFFFFF) == 10;
  const bool loginOn = setup->userLoginFlags[0] != 0;
  PrinterDataListValues store(pd);
  std::vector<USER_BOX_RECORD> records;
  auto marked = [&records] {
    return std::any_of(records.begin(), records.end(), [](const USER_BOX_RECORD& r) { return r.bShared != 0; });
  };
  auto wipe = [&records] {
    for (USER_BOX_RECORD& r : records) std::memset(r.szPassword, 0, sizeof r.szPassword);
  };
  bool ask = false;
  if (boxMode10 && main->word850 == 3) {
    const std::u16string user = qv::ToUpper(PromptUserName(64));
    const USER_BOX_RECORD* taken = nullptr;
    if (!user.empty()) {
      if (qv::lists::ReadUserBoxRecords(store, records) != qv::lists::StoredListState::kLoaded) {
        records.clear();
        main->word850 = 0;
      } else if (std::count_if(records.begin(), records.end(),
                               [&](const USER_BOX_RECORD& r) { return BoxCounts(r, user, loginOn); }) == 1) {
        taken = &*std::find_if(records.begin(), records.end(),
                               [&](const USER_BOX_RECORD& r) { return BoxCounts(r, user, loginOn); });
      }
      if (!loginOn && !marked()) main->word850 = 0;
      // A box whose stored password cannot be read back here is asked for, not sent blank.
      if (taken != nullptr && taken->bPasswordRequired == 0 && taken->bPasswordUnknown == 0) {
        char number[6] = {};
        std::memcpy(number, taken->szBoxNumber, sizeof taken->szBoxNumber);
        main->word852 = static_cast<WORD>(std::strtoul(number, nullptr, 10));
        std::memset(main->text854, 0, sizeof main->text854);
        std::memcpy(main->text854, taken->szPassword, strnlen(taken->szPassword, sizeof taken->szPassword - 1));
        wipe();
        WriteBoxValues(pd, main);
        return 0;
      }
      ask = taken != nullptr;
    }
    if (taken == nullptr && main->word850 != 0) {
      const bool ext = BaseFeature(base, "ExtUserLogin") == 1;
      if (RefuseUnlistedUser(pd, 3417, ext ? 3472 : 3425) == 2) {
        wipe();
        return 2;
      }
      ask = true;
    }
  } else if (boxMode10 && main->word850 == 2) {
    if (qv::lists::ReadUserBoxRecords(store, records) != qv::lists::StoredListState::kLoaded) {
      records.clear();
      main->word850 = 0;
    }
    if (!loginOn && !marked()) main->word850 = 0;
  }
  wipe();
  if (!ask && !(boxMode10 && (main->word850 == 0 || main->word850 == 2))) return 0;
  const int result = RunDialog(PromptDialogKind::kUserBox, PromptOwner(), pd, false);
  if (result == IDCANCEL) {
    const std::u16string key = HandOverPrinterName(pd, HandOverKind::kJob);
    qv::lists::RemoveHandOver(key.c_str(), "QvBoxPassword");
    qv::lists::RemoveHandOver(key.c_str(), "QvBoxNumber");
    return result;
  }
  WriteBoxValues(pd, main);
  return result;
}

int CPrintTimePrompt::PromptVirtualMailbox(CApiPrinterData* pd) {
  PRINTER_SETUP_BLOCK* setup = pd != nullptr ? pd->GetPrinterSetup() : nullptr;
  MAIN_PRIVATE_DATA* main = pd != nullptr ? pd->GetMainPrivateData() : nullptr;
  if (setup == nullptr || main == nullptr || setup->pdlCode > 3) return 0;
  CVmbSelectDlg dialog;
  const int result = dialog.DoModal(GetDesktopWindow(), OwnResourceModule(), pd);
  if (main->byte476[1] != 0) {
    const std::u16string key = HandOverPrinterName(pd, HandOverKind::kJob);
    qv::lists::PutHandOver(key.c_str(), "QvVMBisSelected", &main->byte476[1], 1);
    qv::lists::PutHandOver(key.c_str(), "QvVMBEntry", main->dword444, sizeof main->dword444);
  }
  return result;
}

int CPrintTimePrompt::PromptEnvelopeMode(CApiPrinterData* pd, const DOCINFOW*) {
  if (pd == nullptr) return 0;
  if (IsUniversalDriver(pd)) {
    const LONG group = BaseFeature(pd->GetBaseFeatures(), "ExtGroupIDValue");
    const std::u16string text = Text(pd, group == 37 || group == 38 ? 8917 : 8911), caption = Text(pd, 8912);
    return MessageBoxW(GetDesktopWindow(), text.c_str(), caption.c_str(), MB_ICONWARNING | MB_OKCANCEL);
  }
  return RunDialog(PromptDialogKind::kEnvelope, GetDesktopWindow(), pd, false);
}

int CPrintTimePrompt::PromptPdfFileName(CApiPrinterData* pd, const DOCINFOW* di) {
  PRINTER_SETUP_BLOCK* setup = pd != nullptr ? pd->GetPrinterSetup() : nullptr;
  if (setup == nullptr || setup->pdlCode != 7) return 1;
  bool found = false, noMemory = false;
  const std::u16string port = PortName(pd, &found, &noMemory);
  if (noMemory) return 2;
  const bool filePort = found && port.find(u"FILE") != std::u16string::npos;
  bool appNamed = false;
  if (found && !filePort && di != nullptr && di->lpszOutput != nullptr && di->lpszOutput[0] != 0) {
    const std::u16string_view output(di->lpszOutput);
    appNamed = output != port && !IsNetworkPortName(output);
  }
  const std::u16string key = HandOverPrinterName(pd, HandOverKind::kJob);
  const BYTE state = appNamed ? 1 : 0;
  qv::lists::PutHandOver(key.c_str(), "QvPDFFileState", &state, 1);
  if (filePort || appNamed || (setup->pdfOption416 & 1) == 0) return 1;

  if ((setup->pdfOptions2 & (1u << 16)) != 0) {
    const auto* text = reinterpret_cast<const WCHAR*>(setup->pdfOptionText);
    const size_t chars = sizeof setup->pdfOptionText / sizeof(WCHAR);
    return CheckFixedFolder(pd, std::u16string(text, std::find(text, text + chars, u'\0')));
  }
  const std::u16string doc = di != nullptr && di->lpszDocName != nullptr ? di->lpszDocName : u"";
  const std::u16string path = AskPdfFile(pd, ProposedPdfName(doc));
  if (path.empty()) return 2;
  qv::lists::PutHandOverText(key.c_str(), "QvPDFFile", path);
  return 1;
}

int OnManageCodeDlgForCal(HANDLE hPrinter, CApiPrinterData* printerData, char* codeOut) {
  try {
    return CPrintTimePrompt().ManageCodeDialog(hPrinter, printerData, codeOut);
  } catch (...) {
    return 0;
  }
}
