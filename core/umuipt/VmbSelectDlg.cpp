/*
 * Shows a modal list of the printer's mailboxes and stores the picks as bits in the job's main
 * private data. DoModal settles language, code page and template; the dialog procedure then binds
 * the window to the object through a thread-local pointer and hands messages on. Initialisation
 * rebuilds the records from printer registry data and ties list lines to record indexes, which
 * destruction uses to turn the selection into the mask. The main data is written only as the
 * window is destroyed, after OK or Cancel. The printer-data object is held as a bare pointer and
 * must outlive the call.
 */
#include "VmbSelectDlg.h"

#include <algorithm>
#include <cstring>

#include "main_private_data.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/help.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/sysinfo.h"
#include "platform/text.h"
#include "printer_setup.h"
#include "printerdata/UiCodePage.h"
#include "ui/DialogUtil.h"
#include "ui/HelpFileNames.h"

using qv::lists::VMB_RECORD;

namespace {

// The dialog being opened: its procedure takes the object on the first message.
thread_local CVmbSelectDlg* t_opening = nullptr;

// Pairs of control id and help topic id, as WinHelp takes them for HELP_CONTEXTMENU. The closing
// 0, 0 ends the table and must stay last.
constexpr DWORD kHelpPairs[] = {CVmbSelectDlg::kLabelId, 628, CVmbSelectDlg::kListId, 628, IDOK, 124, IDCANCEL, 125,
                                0, 0};

bool IsVista() {
  OSVERSIONINFOA v{};
  v.dwOSVersionInfoSize = sizeof v;
  return GetVersionExA(&v) && v.dwMajorVersion > 5;
}

// The name in the record: at most 47 characters up to its terminator.
std::u16string RecordName(const VMB_RECORD& r) {
  // The name starts at the record's first byte, so the record itself is read as UTF-16 text.
  const auto* p = reinterpret_cast<const char16_t*>(&r);
  size_t n = 0;
  while (n < 47 && p[n] != 0) ++n;
  return std::u16string(p, n);
}

}  // namespace

CVmbSelectDlg::CVmbSelectDlg() { t_opening = this; }

CVmbSelectDlg::~CVmbSelectDlg() {
  // Another object may have claimed the pointer since. Only this object's own claim is withdrawn,
  // so no later window on the thread binds to a destroyed object.
  if (t_opening == this) t_opening = nullptr;
}

WORD CVmbSelectDlg::ChooseTemplate(WORD language, bool ansiPlatform, bool vista, WORD userLanguage, UINT* codePage,
                                   bool* rightToLeft) {
  const WORD low = language & 0xFF;
  *rightToLeft = false;
  // The low byte alone decides: language 0x0411 gives 17, hence code page 932 and template 130.
  // Languages with a case here ignore the platform and Vista flags.
  switch (low) {
    case 1:
    case 41:
      *rightToLeft = true;
      *codePage = 1256;
      return 128;
    case 13:
      *rightToLeft = true;
      *codePage = 1255;
      return 128;
    case 17: *codePage = 932; return 130;
    case 18: *codePage = 949; return 129;
    case 192: *codePage = 936; return 127;
    case 193: *codePage = 950; return 126;
    default: break;
  }
  *codePage = UiLanguageCodePageOrAnsi(low);
  // The ANSI platform takes 131 whatever the Windows version. Template 132 depends on the user's
  // language, which can differ from the dialog's when the printer setup fixes that.
  if (ansiPlatform) return 131;
  return vista && UiLanguageIsWestern(userLanguage) ? 132 : 125;
}

INT_PTR CVmbSelectDlg::DoModal(HWND owner, HMODULE resourceModule, CApiPrinterData* pd) {
  if (pd == nullptr) return 0;
  m_pPrinterData = pd;
  m_bAnsi = pd->GetPlatform() == 3;
  m_pMain = reinterpret_cast<BYTE*>(pd->GetPrivateData(1, 0));
  m_pSetup = reinterpret_cast<BYTE*>(pd->GetPrinterSetup());
  m_hOwner = owner;
  m_hModule = resourceModule;
  m_bClosedByButton = false;
  // Claimed again although the constructor did so, since a second object built on this thread in
  // between would otherwise receive the window.
  t_opening = this;
  const auto* setup = reinterpret_cast<const PRINTER_SETUP_BLOCK*>(m_pSetup);
  const WORD user = pd->GetUserLanguage();
  // A language fixed in the printer setup wins over the user's; without a setup block the user's
  // is taken.
  m_wLanguage = setup != nullptr && setup->uiLanguageFixed != 0 ? static_cast<WORD>(setup->uiLanguage) : user;
  m_wTemplate = ChooseTemplate(m_wLanguage, m_bAnsi, IsVista(), user, &m_uCodePage, &m_bRightToLeft);
  // The same flag picks the A or W calls in SetText and OnInitDialog. The result is the button id
  // given to EndDialog, or DialogBoxParam's own failure value.
  if (m_bAnsi) {
    return DialogBoxParamA(resourceModule, MAKEINTRESOURCEA(m_wTemplate), owner, VmbDlgProc, 0);
  }
  return DialogBoxParamW(resourceModule, MAKEINTRESOURCEW(m_wTemplate), owner, VmbDlgProc, 0);
}

INT_PTR CVmbSelectDlg::VmbDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<CVmbSelectDlg*>(GetWindowLongPtrW(hDlg, GWLP_USERDATA));
  // Windows sends a dialog other messages before WM_INITDIALOG, so the object is bound on
  // whichever arrives first. From then on the window's user data finds it.
  if (self == nullptr && t_opening != nullptr) {
    self = t_opening;
    self->m_hDlg = hDlg;
    SetWindowLongPtrW(hDlg, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  if (self == nullptr) return FALSE;
  switch (msg) {
    case WM_INITDIALOG: self->OnInitDialog(hDlg); return TRUE;
    case WM_COMMAND: self->OnCommand(hDlg, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_DESTROY: self->OnDestroy(hDlg); return TRUE;
    case WM_HELP: self->OnHelp(); return TRUE;
    case WM_CONTEXTMENU: self->OnContextMenu(reinterpret_cast<HWND>(wParam)); return TRUE;
    default: return FALSE;
  }
  (void)lParam;
}

// Id 0 stands for the window title. Narrow text is made with m_uCodePage, so DoModal must have
// chosen the template before the first call.
void CVmbSelectDlg::SetText(HWND hDlg, int id, WORD textId) {
  WCHAR text[401] = {};
  BYTE kind = 0;
  m_pPrinterData->GetString(textId, text, 400, &kind, false, 0);
  text[400] = 0;
  if (id == 0) m_title = text;
  if (m_bAnsi) {
    const std::string narrow = qv::CodePageFromU16(m_uCodePage, text);
    if (id == 0) {
      SetWindowTextA(hDlg, narrow.c_str());
    } else {
      SetDlgItemTextA(hDlg, id, narrow.c_str());
    }
  } else if (id == 0) {
    SetWindowTextW(hDlg, text);
  } else {
    SetDlgItemTextW(hDlg, id, text);
  }
}

bool CVmbSelectDlg::AssembleList(DWORD count, const std::vector<BYTE>& first, const std::vector<BYTE>& second,
                                 std::vector<VMB_RECORD>& list) {
  list.clear();
  const size_t whole = static_cast<size_t>(count) * sizeof(VMB_RECORD);
  // The values must hold the count's records exactly: a short or long list is no list.
  if (count == 0 || first.empty() || first.size() + second.size() != whole) return false;
  list.resize(count);
  auto* bytes = reinterpret_cast<BYTE*>(list.data());
  // The two values are joined byte by byte, so a record may begin in the first and end in the
  // second.
  std::memcpy(bytes, first.data(), first.size());
  if (!second.empty()) std::memcpy(bytes + first.size(), second.data(), second.size());
  for (VMB_RECORD& r : list) r.Marker = 0;
  return true;
}

bool CVmbSelectDlg::LoadList() {
  m_list.clear();
  DWORD count = 0, size = sizeof count;
  if (!m_pPrinterData->GetPrinterRegData("JwVMBCount", &count, &size) || size != sizeof count || count == 0) return false;
  // Asks for the size, then reads. Size 0 counts as success with an empty result; a value whose
  // length changed between the two calls is refused.
  auto read = [this](const char* name, std::vector<BYTE>& out) {
    DWORD cb = 0;
    m_pPrinterData->GetPrinterRegData(name, nullptr, &cb);
    out.assign(cb, 0);
    if (cb == 0) return true;
    DWORD got = cb;
    return m_pPrinterData->GetPrinterRegData(name, out.data(), &got) && got == cb;
  };
  std::vector<BYTE> first, second;
  if (!read("JwVMBData", first) || first.empty()) return false;
  // The second value is read only when the first alone does not make up count records;
  // AssembleList then checks the sum.
  if (first.size() != static_cast<size_t>(count) * sizeof(VMB_RECORD) && !read("JwVMBData2", second)) return false;
  return AssembleList(count, first, second, m_list);
}

void CVmbSelectDlg::OnInitDialog(HWND hDlg) {
  SetText(hDlg, IDOK, 915);
  SetText(hDlg, IDCANCEL, 916);
  SetText(hDlg, kLabelId, 193);
  SetText(hDlg, 0, 194);
  // On failure the list is left empty and the dialog still opens.
  LoadList();
  const DWORD listed = std::min<DWORD>(static_cast<DWORD>(m_list.size()), kMaxAddressable);
  for (DWORD i = 0; i < listed; ++i) {
    const std::u16string name = RecordName(m_list[i]);
    LRESULT at = LB_ERR;
    if (m_bAnsi) {
      // The list's own conversion buffer holds 31 bytes and a terminator: whole characters only.
      std::u16string shorter = name;
      std::string narrow = qv::CodePageFromU16(m_uCodePage, shorter);
      // Shortening the UTF-16 text and converting afresh avoids splitting a multibyte character:
      // 20 two-byte characters give 40 bytes and shrink to 15, which give 30.
      while (narrow.size() > 31 && !shorter.empty()) {
        shorter.pop_back();
        narrow = qv::CodePageFromU16(m_uCodePage, shorter);
      }
      at = SendDlgItemMessageA(hDlg, kListId, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(narrow.c_str()));
    } else {
      at = SendDlgItemMessageW(hDlg, kListId, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    // In a sorted list the line's position says nothing about its record, so the record index
    // travels as item data. A negative result means no line was added.
    if (at >= 0) SendDlgItemMessageW(hDlg, kListId, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
  }
  // The top line starts out chosen, in keeping with OnCommand's rule. Bits of an earlier choice
  // are not read back.
  SendDlgItemMessageW(hDlg, kListId, LB_SETSEL, TRUE, 0);
  SetFocus(GetDlgItem(hDlg, kListId));
  ShowWindow(hDlg, SW_SHOW);
  SetWindowPos(hDlg, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetFocus(GetDlgItem(hDlg, kListId));
  SetForegroundWindow(hDlg);

  if (!m_bRightToLeft) DialogUtil::ResizeControl(hDlg, kLabelId, 40, 0);
  int grow = 0, move = 0;
  // Languages share templates, so some get more room here: 0x040C gives 12, so the window and list
  // grow by 90 and OK moves by 45.
  switch (m_wLanguage & 0xFF) {
    case 7:
    case 24: grow = 35; move = 18; break;
    case 12: grow = 90; move = 45; break;
    case 14:
    case 22:
    case 25: grow = 65; move = 30; break;
    default: break;
  }
  if (grow != 0) {
    DialogUtil::GrowWindow(hDlg, grow, 0);
    DialogUtil::ResizeControl(hDlg, kListId, grow, 0);
    DialogUtil::MoveControl(hDlg, IDOK, move, 0);
  }
}

void CVmbSelectDlg::OnCommand(HWND hDlg, WORD id, WORD code) {
  switch (id) {
    case IDOK:
    case IDCANCEL:
      // Lets OnDestroy tell a close by button from a window destroyed in another way, which leaves
      // the main data untouched. The id becomes DoModal's result.
      m_bClosedByButton = true;
      EndDialog(hDlg, id);
      break;
    case kListId:
      // The line just cleared still has the caret and is chosen again. LB_SETSEL sends no
      // LBN_SELCHANGE, so this does not call itself.
      if (code == LBN_SELCHANGE && SendDlgItemMessageW(hDlg, kListId, LB_GETSELCOUNT, 0, 0) == 0) {
        // One mailbox always stays chosen.
        const LRESULT caret = SendDlgItemMessageW(hDlg, kListId, LB_GETCARETINDEX, 0, 0);
        SendDlgItemMessageW(hDlg, kListId, LB_SETSEL, TRUE, caret >= 0 ? caret : 0);
      }
      break;
    default: break;
  }
}

void CVmbSelectDlg::OnDestroy(HWND hDlg) {
  if (!m_bClosedByButton) return;
  // Child windows still exist while their parent handles WM_DESTROY, so the selection can be read
  // here. An error count of -1 skips the loop.
  const LRESULT items = SendDlgItemMessageW(hDlg, kListId, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < items; ++i) {
    const LRESULT record = SendDlgItemMessageW(hDlg, kListId, LB_GETITEMDATA, static_cast<WPARAM>(i), 0);
    if (record < 0 || static_cast<size_t>(record) >= m_list.size()) continue;
    m_list[static_cast<size_t>(record)].Marker =
        SendDlgItemMessageW(hDlg, kListId, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0 ? 1 : 0;
  }
  auto* main = reinterpret_cast<MAIN_PRIVATE_DATA*>(m_pMain);
  if (main == nullptr) return;
  // Cleared first, as the loop below only sets bits and an earlier choice would otherwise remain.
  std::memset(main->dword444, 0, sizeof main->dword444);
  main->byte476[1] = 0;
  const size_t addressable = std::min<size_t>(m_list.size(), kMaxAddressable);
  for (size_t i = 0; i < addressable; ++i) {
    if (m_list[i].Marker == 0) continue;
    // Record 37 sets bit 5 of word 1; the highest index, 255, sets bit 31 of word 7.
    main->dword444[i / 32] |= 1u << (i % 32);
    main->byte476[1] = 1;
  }
}

void CVmbSelectDlg::OnHelp() {
  const WCHAR* dir = m_pPrinterData->GetDriverDirectory();
  const std::u16string directory = dir != nullptr ? dir : u"";
  const std::u16string file =
      qv::help::GeneralHelpFile(m_wLanguage, m_pPrinterData->GetBaseFeatures(), directory);
  if (file.empty()) return;
  // Directory and file name are joined as they are, with no separator added.
  HtmlHelpW(nullptr, (directory + file).c_str(), HH_DISPLAY_TOPIC, reinterpret_cast<DWORD_PTR>(u"21845.html"));
}

void CVmbSelectDlg::OnContextMenu(HWND control) {
  const WCHAR* dir = m_pPrinterData->GetDriverDirectory();
  const std::u16string directory = dir != nullptr ? dir : u"";
  std::u16string file;
  const std::u16string own = qv::help::ContextHelpFile(m_wLanguage);
  // The help file in the dialog's language is used only if it exists on disk, then the English
  // one; with neither, the request is dropped silently.
  if (!own.empty() && qv::help::HelpFileExists(directory + own)) {
    file = directory + own;
  } else if (qv::help::HelpFileExists(directory + qv::help::kContextHelpEnglish)) {
    file = directory + qv::help::kContextHelpEnglish;
  }
  if (file.empty()) return;
  WinHelpW(control, file.c_str(), HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(kHelpPairs));
}
