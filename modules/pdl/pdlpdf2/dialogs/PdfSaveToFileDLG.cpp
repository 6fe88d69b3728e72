/*
 * Runs the dialog that chooses between saving and saving with printing, and the folder and naming
 * for automatic saving. ChooseTemplate fixes the language and code page, then OnInitDialog loads
 * the setup block into members and shows them. Clicks change the members, while the folder edit is
 * read back when OK is pressed with automatic saving on. OK closes the dialog after the folder has
 * passed ValidateDefaultFolder, and SaveSettings packs the members into the block. Cancel skips
 * the folder check.
 */
#include "PdfSaveToFileDLG.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "PdfFolderText.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/file.h"
#include "platform/handle.h"
#include "platform/shlobj.h"
#include "platform/text.h"

namespace {

constexpr CONTROL_TEXT_ENTRY kTexts[] = {{1070, 2630},
                                         {PdfSaveToFileDLG::kSaveOnly, 2648},
                                         {PdfSaveToFileDLG::kSaveAndPrint, 2649},
                                         {PdfSaveToFileDLG::kAutoSave, 2632},
                                         {PdfSaveToFileDLG::kFolderLabel, 2635},
                                         {PdfSaveToFileDLG::kBrowse, 2636},
                                         {IDOK, 915},
                                         {IDCANCEL, 916}};
constexpr WORD kCaptionText = 2629;
// The position in this array is the naming mode that gets stored.
constexpr WORD kNamingTexts[] = {2633, 2634};
constexpr WORD kBrowseTitle = 2637;
constexpr WORD kMessageEmpty = 2641, kMessageNotFound = 2643, kMessageInvalid = 2650;

constexpr BYTE kOutputSaveOnly = 0, kOutputSaveAndPrint = 2;
// Sits just above the two low bytes of the save options, which hold the output mode and the naming
// mode.
constexpr DWORD kAutoSaveBit = 1u << 16;

void Check(HWND hDlg, int id, bool on) { CheckDlgButton(hDlg, id, on ? BST_CHECKED : BST_UNCHECKED); }
void Enable(HWND hDlg, int id, bool on) { EnableWindow(GetDlgItem(hDlg, id), on ? TRUE : FALSE); }

std::u16string EditText(HWND hDlg, int id, std::size_t chars) {
  std::u16string text(chars, u'\0');
  const UINT n = GetDlgItemTextW(hDlg, id, text.data(), static_cast<int>(chars));
  text.resize(n);
  return text;
}

// Opens a folder (or a drive's root) for reading as a directory: true when it is there.
bool FolderOpens(const std::u16string& path) {
  // CreateFileW opens a directory only with FILE_FLAG_BACKUP_SEMANTICS; without it existing
  // folders would be reported as missing.
  HANDLE h = CreateFileW(path.c_str(), FILE_READ_DATA, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

}  // namespace

WORD PdfSaveToFileDLG::ChooseTemplate() {
  m_language = DialogLanguage();
  m_folderCodePage = FolderDialogCodePage(m_language);
  return RightToLeftLanguage(m_language) ? 146 : 147;
}

// Zero means the system's code page here but one byte per character in CutEditToBytes, so it is
// resolved before it gets there.
UINT PdfSaveToFileDLG::FolderCodePage() const { return m_folderCodePage != 0 ? m_folderCodePage : GetACP(); }

void PdfSaveToFileDLG::SetDefaultFolder(const std::u16string& folder) {
  // At most 259 characters are taken, which leaves room for the terminator.
  const std::size_t n = std::min(folder.size(), kFolderChars - 1);
  folder.copy(m_folder, n);
  m_folder[n] = 0;
}

void PdfSaveToFileDLG::LoadSettings() {
  AlignedSetup copy = SetupCopy();
  PRINTER_SETUP_BLOCK& s = copy.block;
  const DWORD save = PdfSettings::PdfSaveOptions(s);
  m_outputMode = static_cast<BYTE>(save & 0xFF);
  m_autoSave = (save & kAutoSaveBit) != 0 ? 1 : 0;
  m_namingMode = static_cast<BYTE>((save >> 8) & 0xFF);
  WCHAR stored[kFolderChars] = {};
  std::memcpy(stored, PdfSettings::PdfDefaultFolder(s), sizeof stored);
  // The stored field may be filled to its last character, so the end is forced before the text is
  // used as a string.
  stored[kFolderChars - 1] = 0;
  SetDefaultFolder(stored);
}

void PdfSaveToFileDLG::UpdateOutputButtons(HWND hDlg) {
  LoadSettings();
  // With an owner password the PDF must not reach the printer, which would print it
  // unprotected.
  AlignedSetup copy = SetupCopy();
  // Both conditions are needed: the security box is on and the stored flags ask for a change
  // password. The override changes the member; the block keeps its old mode until OK.
  if (g_SecurityChecked != 0 && (PdfSettings::PdfSecurityFlags(copy.block) & PdfSettings::kChangePassword) != 0) {
    m_outputMode = kOutputSaveOnly;
    Enable(hDlg, kSaveAndPrint, false);
  }
  Check(hDlg, kSaveOnly, m_outputMode == kOutputSaveOnly);
  Check(hDlg, kSaveAndPrint, m_outputMode == kOutputSaveAndPrint);
  Check(hDlg, kAutoSave, m_autoSave != 0);
}

void PdfSaveToFileDLG::FillNamingList(HWND hDlg) {
  HWND list = GetDlgItem(hDlg, kNaming);
  for (DWORD i = 0; i < std::size(kNamingTexts); ++i) {
    WCHAR text[DialogUtil::kMaxWideText] = {};
    GetDialogText(kNamingTexts[i], text, DialogUtil::kMaxWideText);
    const LRESULT item = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (item < 0) return;
    // The mode travels in the high word, so the second item carries 0x00010001. SelectNamingItem
    // and SaveSettings read it from there instead of relying on the item's position.
    SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(item), static_cast<LPARAM>((i << 16) | i));
  }
}

void PdfSaveToFileDLG::SelectNamingItem(HWND hDlg) {
  HWND list = GetDlgItem(hDlg, kNaming);
  for (int i = 0; i < 2; ++i) {
    const LRESULT data = SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0);
    if (data != CB_ERR && HIWORD(static_cast<DWORD>(data)) == m_namingMode) {
      SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return;
    }
  }
  // No item carries the stored mode: the first one is selected and m_namingMode follows it, so the
  // member and the list agree.
  SendMessageW(list, CB_SETCURSEL, 0, 0);
  const LRESULT data = SendMessageW(list, CB_GETITEMDATA, 0, 0);
  m_namingMode = data != CB_ERR ? static_cast<BYTE>(HIWORD(static_cast<DWORD>(data))) : 0;
}

void PdfSaveToFileDLG::EnableDefaultFileControls(HWND hDlg) {
  for (int id : {kNaming, kFolderLabel, kFolder, kBrowse}) Enable(hDlg, id, m_autoSave != 0);
}

void PdfSaveToFileDLG::ShowDefaultFolder(HWND hDlg) { SetDlgItemTextW(hDlg, kFolder, m_folder); }

void PdfSaveToFileDLG::ReadDefaultFolder(HWND hDlg) { SetDefaultFolder(EditText(hDlg, kFolder, kFolderChars)); }

INT_PTR PdfSaveToFileDLG::OnInitDialog(HWND hDlg, UINT_PTR, LONG_PTR) {
  // Stays false until every control is filled, which keeps SaveSettings from writing members that
  // were not loaded.
  m_statesRead = false;
  if (Setup() == nullptr) return 0;
  LoadTexts(hDlg, kTexts, static_cast<DWORD>(std::size(kTexts)), kCaptionText);
  for (int id : {kNaming, kFolder}) SendMessageW(GetDlgItem(hDlg, id), WM_SETFONT, reinterpret_cast<WPARAM>(DialogFont()), TRUE);
  // EM_LIMITTEXT counts characters; the limit in bytes is kept by the EN_CHANGE handling in
  // OnCommand.
  SendMessageW(GetDlgItem(hDlg, kFolder), EM_LIMITTEXT, kFolderEditBytes, 0);
  // Must come first: it calls LoadSettings, which fills the naming mode, the automatic saving
  // state and the folder that the next calls show.
  UpdateOutputButtons(hDlg);
  FillNamingList(hDlg);
  SelectNamingItem(hDlg);
  EnableDefaultFileControls(hDlg);
  ShowDefaultFolder(hDlg);
  m_statesRead = true;
  SetFocus(GetDlgItem(hDlg, IDOK));
  ShowWindow(hDlg, SW_SHOW);
  return 1;
}

void PdfSaveToFileDLG::TidyFolderEdit(HWND hDlg) {
  const std::u16string text = EditText(hDlg, kFolder, kFolderChars);
  const std::u16string tidy = NormaliseFolderText(text);
  // Writing back only a changed text avoids a needless change notice and caret jump.
  if (tidy != text) SetDlgItemTextW(hDlg, kFolder, tidy.c_str());
}

PdfSaveToFileDLG::FolderCheck PdfSaveToFileDLG::ValidateDefaultFolder() {
  const std::u16string folder(m_folder);
  if (folder.empty()) return kFolderEmpty;
  // A lone backslash has no drive or share; FolderRootText would hand it back whole and the
  // current drive's root would be opened.
  if (folder == u"\\") return kFolderInvalid;
  std::u16string root = FolderRootText(folder);
  // A drive alone names its root folder here, not the drive's current directory.
  if (!root.empty() && root.back() == u':') root.push_back(u'\\');
  // For "C:\out\" the root is "C:", extended to "C:\". An absent drive or share gets its own
  // answer before any attempt to make a folder.
  if (!FolderOpens(root)) return kFolderRootMissing;
  if (FolderOpens(folder)) return kFolderValid;
  // SHCreateDirectory also makes missing parent folders and returns 0 on success. A folder that
  // exists but could not be opened fails here too and counts as invalid.
  return SHCreateDirectory(nullptr, folder.c_str()) == 0 ? kFolderValid : kFolderInvalid;
}

int PdfSaveToFileDLG::BrowseCallback(HWND hwnd, UINT msg, LPARAM lParam, LPARAM data) {
  if (msg == BFFM_INITIALIZED) {
    // FALSE tells the browse window that the data is an item list and not a path string. OK then
    // stays off until a selection with a path arrives.
    SendMessageW(hwnd, BFFM_SETSELECTIONW, FALSE, data);
    SendMessageW(hwnd, BFFM_ENABLEOK, 0, 0);
  } else if (msg == BFFM_SELCHANGED) {
    WCHAR path[MAX_PATH] = {};
    // Virtual items have no file system path, and choosing one turns OK off.
    const bool folder = SHGetPathFromIDListW(reinterpret_cast<LPCITEMIDLIST>(lParam), path) && path[0] != 0;
    SendMessageW(hwnd, BFFM_ENABLEOK, 0, folder ? TRUE : FALSE);
  }
  return 0;
}

void PdfSaveToFileDLG::BrowseFolder(HWND hDlg) {
  WCHAR title[DialogUtil::kMaxWideText] = {};
  GetDialogText(kBrowseTitle, title, DialogUtil::kMaxWideText);
  IMalloc* allocator = nullptr;
  if (SHGetMalloc(&allocator) < 0 || allocator == nullptr) return;
  LPITEMIDLIST computer = nullptr;
  // On failure the window simply opens without a preselected item, and the null pointer also skips
  // the Free below.
  if (SHGetSpecialFolderLocation(hDlg, CSIDL_DRIVES, &computer) < 0) computer = nullptr;
  WCHAR name[MAX_PATH] = {};
  BROWSEINFOW info{};
  info.hwndOwner = hDlg;
  info.pszDisplayName = name;
  info.lpszTitle = title;
  info.ulFlags = BIF_NEWDIALOGSTYLE | BIF_RETURNONLYFSDIRS;
  info.lpfn = &BrowseCallback;
  info.lParam = reinterpret_cast<LPARAM>(computer);
  if (LPITEMIDLIST chosen = SHBrowseForFolderW(&info); chosen != nullptr) {
    WCHAR path[MAX_PATH] = {};
    if (SHGetPathFromIDListW(chosen, path)) {
      std::u16string folder(path);
      // The backslash is added before the length is measured, so it counts towards the limit.
      if (!folder.empty() && folder.back() != u'\\') folder.push_back(u'\\');
      // A folder the edit cannot hold whole is refused rather than cut.
      if (qv::CodePageFromU16(FolderCodePage(), folder).size() > kFolderEditBytes) {
        MessageBoxById(hDlg, kMessageInvalid, kCaptionText, MB_ICONWARNING);
      } else {
        SetDefaultFolder(folder);
        ShowDefaultFolder(hDlg);
      }
    }
    // Both item lists come from the shell and belong to this function, so they go back to the
    // shell's allocator before that is released.
    allocator->Free(chosen);
  }
  if (computer != nullptr) allocator->Free(computer);
  allocator->Release();
}

INT_PTR PdfSaveToFileDLG::OnCommand(HWND hDlg, UINT_PTR command, LONG_PTR) {
  const WORD id = LOWORD(command), code = HIWORD(command);
  switch (id) {
    case kSaveOnly: if (code == BN_CLICKED) m_outputMode = kOutputSaveOnly; break;
    case kSaveAndPrint: if (code == BN_CLICKED) m_outputMode = kOutputSaveAndPrint; break;
    case kAutoSave:
      if (code != BN_CLICKED) break;
      m_autoSave = m_autoSave != 0 ? 0 : 1;
      EnableDefaultFileControls(hDlg);
      break;
    case kBrowse: if (code == BN_CLICKED) BrowseFolder(hDlg); break;
    case kFolder:
      if (code == EN_CHANGE && !CuttingEdit()) CutEditToBytes(hDlg, kFolder, kFolderEditBytes, FolderCodePage());
      // Tidying waits until the focus leaves, so half-typed paths are left alone. The text it sets
      // raises EN_CHANGE, which holds the added backslashes to the byte limit as well.
      if (code == EN_KILLFOCUS) TidyFolderEdit(hDlg);
      break;
    case IDOK: {
      // With automatic saving off the edit is neither read nor checked, and m_folder keeps the
      // value last loaded or browsed.
      if (m_autoSave != 0) {
        ReadDefaultFolder(hDlg);
        WORD message = 0;
        switch (ValidateDefaultFolder()) {
          case kFolderValid: break;
          case kFolderEmpty: message = kMessageEmpty; break;
          case kFolderRootMissing: message = kMessageNotFound; break;
          case kFolderInvalid: message = kMessageInvalid; break;
        }
        if (message != 0) {
          MessageBoxById(hDlg, message, kCaptionText, MB_ICONWARNING);
          SetFocus(GetDlgItem(hDlg, kFolder));
          // Leaves the case before EndOnButton, so the dialog stays open with the focus on the
          // folder.
          break;
        }
      }
      EndOnButton(hDlg, command);
      break;
    }
    case IDCANCEL: EndOnButton(hDlg, command); break;
    default: break;
  }
  return 1;
}

INT_PTR PdfSaveToFileDLG::SaveSettings(HWND hDlg, UINT_PTR, LONG_PTR) {
  if (m_result != 1 || !m_statesRead || Setup() == nullptr) return 0;
  HWND list = GetDlgItem(hDlg, kNaming);
  LRESULT item = SendMessageW(list, CB_GETCURSEL, 0, 0);
  // No selection counts as the first item.
  if (item < 0) item = 0;
  const LRESULT data = SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(item), 0);
  if (data != CB_ERR) m_namingMode = static_cast<BYTE>(HIWORD(static_cast<DWORD>(data)));
  EditSetup([this](PRINTER_SETUP_BLOCK& s) {
    DWORD& save = PdfSettings::PdfSaveOptions(s);
    // Clears bits 0 to 16 and keeps the rest. Saving with printing (2), naming mode 1 and
    // automatic saving on give 0x2 | 0x100 | 0x10000 = 0x10102.
    save = (save & ~0x1FFFFu) | m_outputMode | (static_cast<DWORD>(m_namingMode) << 8) | (m_autoSave != 0 ? kAutoSaveBit : 0);
    std::memcpy(PdfSettings::PdfDefaultFolder(s), m_folder, sizeof m_folder);
  });
  return 0;
}

void PdfSaveToFileDLG::OnHelp(HWND, UINT, WPARAM, LPARAM) { ShowHtmlHelpTopic(m_language, kHelpTopic); }
