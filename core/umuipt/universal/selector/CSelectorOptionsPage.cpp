/*
 * Reads two radio choices from the printer's registry data while the dialog initialises, holds
 * them in memory as the user clicks, and writes both back on Apply. Messages reach the page
 * through the g_current pointer rather than through the window, so the page has to be registered
 * there before its window is made. The SNMP button depends on an outside COM component:
 * initialising makes one just to see whether it exists, and a click makes a fresh one, so the page
 * keeps no COM reference between the two.
 */
#include "CSelectorOptionsPage.h"

#include <atomic>
#include <iterator>
#include <mutex>

#include "CSelectorHelp.h"
#include "CSelectorReLayOut.h"
#include "ui/DialogUtil.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "printerdata/BaseFeatureKeys.h"

namespace {

// Both values are DWORDs in the printer's own registry data: the prompt is 0 (always), 1 (when
// unavailable) or 2 (from properties), the search 0 (supported) or 1 (all).
constexpr char kPromptValue[] = "QvUpdOptionsPrompt";
constexpr char kSearchValue[] = "QvUpdOptionsSearch";
constexpr WCHAR kProductName[] = u"RE DURUDA rud Odozezera Vizudozu";
constexpr WORD kTextTitle = 8410;
constexpr WORD kTextCreateFailed = 8902;
constexpr WORD kTextAdminCaption = 972;

constexpr selector::SelectorDialogState::TextEntry kTexts[] = {
    {1084, 8437}, {1085, 8455}, {1072, 919},  {1057, 8438}, {1058, 8439}, {1056, 8455},
    {1059, 8441}, {1060, 8442}, {1017, 8478}, {1062, 8479}, {1061, 8480}};
constexpr selector::ButtonTip kTips[] = {{1072, 8471}, {1017, 8472}};

// The dialog procedure finds its page here: one options page at a time.
std::atomic<CSelectorOptionsPage*> g_current{nullptr};

std::mutex g_makerLock;
DriverUpdateMaker g_maker;

// Copies the maker under the lock and calls the copy after releasing it, so a maker that itself
// calls SetDriverUpdateMaker cannot deadlock on the non-recursive mutex.
HRESULT MakeComponent(IUnknown** object) {
  DriverUpdateMaker maker;
  {
    std::lock_guard g(g_makerLock);
    maker = g_maker;
  }
  *object = nullptr;
  if (maker) return maker(object);
  return CoCreateInstance(CLSID_QvDriverUpdate, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                          reinterpret_cast<void**>(object));
}

// The component's interface, asked of the object made; null when it lacks it.
IQvDriverUpdate* AskInterface(IUnknown* object) {
  if (object == nullptr) return nullptr;
  void* found = nullptr;
  // A successful QueryInterface adds a reference of its own, so the caller releases the interface
  // as well as the object.
  if (object->QueryInterface(IID_IQvDriverUpdate, &found) != S_OK) return nullptr;
  return static_cast<IQvDriverUpdate*>(found);
}

// False, with *mode untouched, when there is no printer data, the read fails or it returns zero
// bytes; the caller then picks its default.
bool ReadMode(CApiPrinterData* pd, const char* name, int* mode) {
  DWORD value = 0;
  DWORD cb = sizeof value;
  if (pd == nullptr || !pd->GetPrinterRegData(name, &value, &cb) || cb == 0) return false;
  *mode = static_cast<int>(value);
  return true;
}

void WriteMode(CApiPrinterData* pd, const char* name, int mode) {
  if (pd == nullptr) return;
  const DWORD value = static_cast<DWORD>(mode);
  pd->SetPrinterRegData(name, REG_DWORD, &value, sizeof value);
}

}  // namespace

void SetDriverUpdateMaker(DriverUpdateMaker maker) {
  std::lock_guard g(g_makerLock);
  g_maker = std::move(maker);
}

CSelectorOptionsPage::CSelectorOptionsPage() { g_current.store(this); }

CSelectorOptionsPage::~CSelectorOptionsPage() {
  CSelectorOptionsPage* self = this;
  // Clears the pointer only if it still names this page; when a newer page has registered itself,
  // that one keeps getting its messages.
  g_current.compare_exchange_strong(self, nullptr);
}

bool CSelectorOptionsPage::Create(HWND hSelector, HINSTANCE module, CApiPrinterData* pd, int mode) {
  m_hParent = hSelector;
  m_state.module = module;
  m_state.printerData = pd;
  m_pPrinterData = pd;
  m_mode = mode;
  // Registered again because another page may have been constructed since, and before the window
  // is made because WM_INITDIALOG arrives during the creation and DialogProc does not read the
  // lParam.
  g_current.store(this);
  return selector::CreateSelectorPage(m_state, selector::kOptionsTemplates, hSelector, &DialogProc,
                                      reinterpret_cast<LPARAM>(this)) != nullptr;
}

void CSelectorOptionsPage::Show() {
  if (m_hWnd != nullptr) ShowWindow(m_hWnd, SW_SHOWNORMAL);
  DialogUtil::DisableControl(m_hParent, IDOK);
}

void CSelectorOptionsPage::Hide() {
  if (m_hWnd != nullptr) ShowWindow(m_hWnd, SW_HIDE);
}

INT_PTR CSelectorOptionsPage::DialogProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  CSelectorOptionsPage* self = g_current.load();
  return self != nullptr ? self->OnMessage(hDlg, msg, wParam, lParam) : FALSE;
}

INT_PTR CSelectorOptionsPage::OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      OnInitDialog(hDlg);
      return FALSE;
    case WM_COMMAND:
      // Clicks that arrive before OnInitDialog has finished are dropped, so setting up the page
      // cannot alter a mode or enable Apply.
      if (m_bInitialised && HIWORD(wParam) == BN_CLICKED) OnCommand(LOWORD(wParam));
      return TRUE;
    case WM_HELP: {
      const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
      CSelectorHelp help(m_pPrinterData, m_bOemId, m_state.uiLanguage);
      help.ShowHelp(hDlg, info != nullptr ? info->iCtrlId : 0, kHelpOptionsPage);
      return TRUE;
    }
    case WM_PAINT:
      // The page draws nothing itself; without the validation its update region would stay and
      // Windows would keep sending WM_PAINT.
      ValidateRect(hDlg, nullptr);
      return TRUE;
    default:
      return FALSE;
  }
}

void CSelectorOptionsPage::OnInitDialog(HWND hDlg) {
  m_hWnd = hDlg;
  const selector::SelectorDialogState::TextLoad title{kTextTitle, m_szTitle};
  m_state.SetDialogTexts(hDlg, kTexts, std::size(kTexts), &title, 1);
  if (!ReadMode(m_pPrinterData, kSearchValue, &m_searchMode)) m_searchMode = 0;
  if (!ReadMode(m_pPrinterData, kPromptValue, &m_promptMode)) {
    // From the first opening of the selector on the device check finds a stored choice.
    m_promptMode = 1;
    WriteMode(m_pPrinterData, kPromptValue, m_promptMode);
  }
  DialogUtil::DisableControl(hDlg, kApply);
  SetWindowTextW(hDlg, m_szTitle);
  CheckDlgButton(hDlg, m_searchMode != 0 ? kSearchAll : kSearchSupported, BST_CHECKED);
  switch (m_promptMode) {
    case 1: CheckDlgButton(hDlg, kPromptWhenUnavailable, BST_CHECKED); break;
    case 2: CheckDlgButton(hDlg, kPromptFromProperties, BST_CHECKED); break;
    default: CheckDlgButton(hDlg, kPromptAlways, BST_CHECKED); break;
  }
  SetForegroundWindow(hDlg);
  const BYTE* base = m_pPrinterData != nullptr ? m_pPrinterData->GetBaseFeatures() : nullptr;
  m_bOemId = base != nullptr && qv::printerdata::BaseFeature(base, "OEMID") != 0;

  bool present = false;
  // S_FALSE (already initialised on this thread) also passes and also has to be balanced by
  // CoUninitialize. After a failure `present` stays false and the SNMP button is disabled.
  if (SUCCEEDED(CoInitialize(nullptr))) {
    IUnknown* object = nullptr;
    const HRESULT made = MakeComponent(&object);
    IQvDriverUpdate* component = made == S_OK ? AskInterface(object) : nullptr;
    present = component != nullptr;
    // Both references go before CoUninitialize, which may unload the component's DLL.
    if (component != nullptr) component->Release();
    if (object != nullptr) object->Release();
    CoUninitialize();
  }
  if (!present) DialogUtil::DisableControl(hDlg, kSnmpSettings);

  m_hToolTips = selector::AddButtonToolTips(m_state, hDlg, kTips, std::size(kTips));
  CSelectorReLayOut().ReLayOut(hDlg, CSelectorReLayOut::kOptionsPage, m_pPrinterData);
  m_bInitialised = true;
}

// Compares with the last choice, not the stored one: with 1 stored, clicking 0 and then 1 again
// leaves Apply enabled.
void CSelectorOptionsPage::SetMode(int* mode, int value) {
  if (*mode == value) return;
  *mode = value;
  DialogUtil::EnableControl(m_hWnd, kApply);
}

void CSelectorOptionsPage::OnCommand(int id) {
  switch (id) {
    case kPromptAlways: SetMode(&m_promptMode, 0); break;
    case kPromptWhenUnavailable: SetMode(&m_promptMode, 1); break;
    case kPromptFromProperties: SetMode(&m_promptMode, 2); break;
    case kSearchSupported: SetMode(&m_searchMode, 0); break;
    case kSearchAll: SetMode(&m_searchMode, 1); break;
    case kApply:
      WriteMode(m_pPrinterData, kSearchValue, m_searchMode);
      WriteMode(m_pPrinterData, kPromptValue, m_promptMode);
      DialogUtil::DisableControl(m_hWnd, kApply);
      break;
    case kSnmpSettings:
      OpenSnmpSettings();
      break;
    default:
      break;
  }
}

void CSelectorOptionsPage::OpenSnmpSettings() {
  if (FAILED(CoInitialize(nullptr))) return;
  IUnknown* object = nullptr;
  const HRESULT made = MakeComponent(&object);
  IQvDriverUpdate* component = SUCCEEDED(made) ? AskInterface(object) : nullptr;
  if (component == nullptr) {
    // A component that cannot be made, or one without the interface, is the same failure.
    if (object != nullptr) object->Release();
    WCHAR text[selector::kTextChars], caption[selector::kTextChars];
    m_state.LoadText(kTextCreateFailed, text, std::size(text));
    m_state.LoadText(kTextAdminCaption, caption, std::size(caption));
    MessageBoxW(m_hWnd, text, caption, MB_ICONWARNING);
    CoUninitialize();
    return;
  }
  // The name and language are handed over before the settings open, and the BSTR stays allocated
  // until ShowSnmpSettings returns. If the allocation fails, no settings are shown, the last error
  // is set and the component is still released.
  BSTR name = SysAllocString(kProductName);
  if (name != nullptr) {
    component->SetDriverName(name);
    component->SetLanguage(static_cast<LONG>(m_state.uiLanguage));
    component->ShowSnmpSettings();
    SysFreeString(name);
  } else {
    SetLastError(ERROR_OUTOFMEMORY);
  }
  component->Release();
  object->Release();
  CoUninitialize();
}
