/*
 * Gives the list and box dialogs their text lookups, the exchange of list files and the handling
 * of a three-column list view, as free functions that keep no state between calls. An import or
 * export takes one path: the Windows file dialog, a check of the chosen file, then the caller's
 * callback, which gets back its own context pointer. The caller's flag is true just while the file
 * dialog runs and is lowered before a failure message appears. The list view helpers work by
 * window messages and identify rows by position, so a position holds only until rows are inserted,
 * deleted or sorted.
 */
#include "BoxDialogCommon.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "devmode/BaseFeatures.h"
#include "ui/DialogUtil.h"
#include "platform/commdlg.h"
#include "platform/controls.h"
#include "platform/file.h"
#include "platform/msgbox.h"
#include "platform/spooler.h"

namespace fsmain::boxes {
namespace {

constexpr WORD kVersionText = 2001;
constexpr WORD kAllFilesText = 1720;
constexpr DWORD kJobRetentionBit = 0x20;
constexpr size_t kPathChars = 260;

// "name\0pattern\0" pairs, ended by an empty name.
std::u16string Filters(CApiPrinterData* pd, const ListFileKind& kind) {
  std::u16string f;
  // The nulls have to be pushed by hand, since appending a view adds its characters and no
  // terminator.
  auto add = [&f](std::u16string_view label, std::u16string_view pattern) {
    f.append(label);
    f.push_back(0);
    f.append(pattern);
    f.push_back(0);
  };
  add(u"Comma Delimited files (*.csv)", u"*.csv");
  // When the text isn't found the label is still " (*.qvu)" or the like. An empty label would end
  // the filter list early.
  add(Text(pd, kind.typeTextId) + u" (" + kind.shownPatterns + u")", kind.patterns);
  add(Text(pd, kAllFilesText) + u" (*.*)", u"*.*");
  f.push_back(0);
  return f;
}

bool AskFile(CApiPrinterData* pd, HWND owner, WORD titleId, const ListFileKind& kind, bool save, std::u16string* path) {
  // Filters and title need names of their own, because the structure holds bare pointers to them
  // until the dialog returns.
  const std::u16string filters = Filters(pd, kind);
  const std::u16string title = Text(pd, titleId);
  // The buffer is one character longer than the dialog is told, and that last one is set to null
  // before the path is read.
  std::vector<WCHAR> file(kPathChars + 1, 0);
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filters.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(kPathChars);
  ofn.lpstrTitle = title.c_str();
  ofn.lpstrDefExt = u"csv";
  ofn.Flags = OFN_PATHMUSTEXIST | OFN_LONGNAMES | OFN_HIDEREADONLY |
              (save ? OFN_NOREADONLYRETURN : OFN_FILEMUSTEXIST);
  const BOOL chosen = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
  // Both Cancel and a dialog that failed to open come back as FALSE and are treated alike.
  if (!chosen) return false;
  file.back() = 0;
  *path = file.data();
  return !path->empty();
}

}  // namespace

bool HasModelSwitch(const BYTE* baseFeatures, std::string_view key) {
  return qv::devmode::HasBaseFeature(baseFeatures, key);
}

// Changes just the one bit and leaves the other options as they are; without a setup block it does
// nothing.
void SetJobRetention(PRINTER_SETUP_BLOCK* setup, bool on) {
  if (setup == nullptr) return;
  if (on) setup->installedOptions |= kJobRetentionBit;
  else setup->installedOptions &= ~kJobRetentionBit;
}

// A null `pd` and a negative answer both give an empty string, so callers can use the result
// unchecked.
std::u16string Text(CApiPrinterData* pd, WORD id) {
  WCHAR text[401] = {};
  if (pd == nullptr || pd->GetString(id, text, 401, nullptr, false, 0) < 0) return {};
  return text;
}

qv::lists::ListCsvHeader CsvHeader(CApiPrinterData* pd) {
  qv::lists::ListCsvHeader header;
  if (pd == nullptr) return header;
  DWORD needed = 0;
  // The first call passes no buffer and only asks for the size. The answer is used if it can hold
  // the structure and stays below 64 KB; otherwise the driver name stays unset and the version
  // text is filled in all the same.
  pd->GetPrinterDriverInfo(1, nullptr, 0, &needed);
  if (needed >= sizeof(DRIVER_INFO_1W) && needed < (1u << 16)) {
    std::vector<BYTE> info(needed, 0);
    if (pd->GetPrinterDriverInfo(1, info.data(), needed, &needed)) {
      const auto* d = reinterpret_cast<const DRIVER_INFO_1W*>(info.data());
      if (d->pName != nullptr) header.driverName = d->pName;
    }
  }
  header.versionText = Text(pd, kVersionText);
  return header;
}

// Windows names are case-insensitive: "LIST.CSV" is the CSV file its name says, not a binary
// list to be refused as invalid.
bool IsCsvName(std::u16string_view path) {
  const size_t dot = path.rfind(u'.');
  // A dot followed by a slash belongs to a folder: "C:\a.csv\list" has no extension.
  if (dot == std::u16string_view::npos || path.find_first_of(u"\\/", dot) != std::u16string_view::npos) return false;
  const std::u16string_view ext = path.substr(dot + 1);
  if (ext.size() != 3) return false;
  // Lowers ASCII letters only, so the result doesn't depend on the user's locale.
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
  return lower(ext[0]) == u'c' && lower(ext[1]) == u's' && lower(ext[2]) == u'v';
}

bool CanOpenForReading(const std::u16string& path) {
  // OPEN_EXISTING never creates the file, so the call can also serve to find out whether there is
  // one.
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

bool AskImportFile(CApiPrinterData* pd, HWND owner, WORD titleId, const ListFileKind& kind, std::u16string* path) {
  return AskFile(pd, owner, titleId, kind, false, path);
}

// The save dialog is opened without the system's own overwrite prompt, so the question asked here
// is the only one.
bool AskExportFile(CApiPrinterData* pd, HWND owner, WORD titleId, const ListFileKind& kind, std::u16string* path) {
  if (!AskFile(pd, owner, titleId, kind, true, path)) return false;
  if (!CanOpenForReading(*path)) return true;
  const std::u16string ask = Text(pd, kReplaceFileText), caption = Text(pd, titleId);
  return MessageBoxW(owner, ask.c_str(), caption.c_str(), MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

void ShowFileMessage(CApiPrinterData* pd, HWND owner, WORD textId, WORD captionId) {
  const std::u16string text = Text(pd, textId), caption = Text(pd, captionId);
  MessageBoxW(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
}

ImportResult ImportListFile(CApiPrinterData* pd, HWND owner, WORD titleId, const ListFileKind& kind, bool* fileDialogOpen,
                            ListFileReader read, void* context) {
  std::u16string path;
  *fileDialogOpen = true;
  // The flag is raised around this call alone; the messages below already run with it lowered.
  const bool chosen = AskImportFile(pd, owner, titleId, kind, &path);
  *fileDialogOpen = false;
  if (!chosen) return ImportResult::kNotChosen;
  if (!CanOpenForReading(path)) {
    ShowFileMessage(pd, owner, kCannotOpenText, titleId);
    return ImportResult::kCannotOpen;
  }
  if (read(context, path.c_str(), IsCsvName(path))) return ImportResult::kRead;
  ShowFileMessage(pd, owner, kInvalidFileText, titleId);
  return ImportResult::kInvalid;
}

bool ExportListFile(CApiPrinterData* pd, HWND owner, WORD titleId, const ListFileKind& kind, bool* fileDialogOpen,
                    ListFileReader write, void* context) {
  std::u16string path;
  *fileDialogOpen = true;
  const bool chosen = AskExportFile(pd, owner, titleId, kind, &path);
  *fileDialogOpen = false;
  if (!chosen) return false;
  // The file stays writable (read-only, the save dialog would refuse it to the next export),
  // and a write that failed is said, not passed over as done.
  if (write(context, path.c_str(), IsCsvName(path))) return true;
  ShowFileMessage(pd, owner, kExportFailedText, titleId);
  return false;
}

// Compares the width before and after the fit. If the control has become narrower, its old
// position and size are put back.
void WidenToText(BaseDlg& dlg, HWND hDlg, int id, int extra) {
  RECT before{}, after{};
  if (!DialogUtil::GetControlRect(hDlg, id, &before)) return;
  dlg.FitControlToText(hDlg, id, extra);
  if (DialogUtil::GetControlRect(hDlg, id, &after) && after.right - after.left < before.right - before.left) {
    MoveWindow(GetDlgItem(hDlg, id), before.left, before.top, before.right - before.left, before.bottom - before.top, TRUE);
  }
}

std::u16string ControlText(HWND hDlg, int id) {
  WCHAR text[160] = {};
  GetDlgItemTextW(hDlg, id, text, static_cast<int>(std::size(text)));
  return text;
}

// "12a" gives 12, and an empty text or one that starts with another character gives 0. The cap in
// each step keeps the product small, so a long row of digits can't overflow.
unsigned LeadingDigits(std::u16string_view text) {
  unsigned v = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') break;
    v = std::min(v * 10 + static_cast<unsigned>(c - u'0'), 100000u);
  }
  return v;
}

std::u16string KeepAsciiPrefix(HWND hDlg, int id) {
  std::u16string text = ControlText(hDlg, id);
  size_t at = 0;
  while (at < text.size() && text[at] < 0x80) ++at;
  // The field is written only when something was cut. Writing raises EN_CHANGE, which can lead
  // back here; the second pass finds plain ASCII and stops.
  if (at < text.size()) {
    text.resize(at);
    HWND field = GetDlgItem(hDlg, id);
    SetWindowTextW(field, text.c_str());
    SendMessageW(field, EM_SETSEL, at, at);
  }
  return text;
}


}  // namespace fsmain::boxes

#include "platform/commctrl.h"

namespace fsmain::boxes {

void AddBoxColumns(HWND list, CApiPrinterData* pd, const int (&widths)[3]) {
  constexpr WORD kColumnTexts[] = {7018, 7019, 7020};
  for (int i = 0; i < 3; ++i) {
    std::u16string text = Text(pd, kColumnTexts[i]);
    LVCOLUMNW c{};
    c.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    c.fmt = LVCFMT_LEFT;
    c.cx = widths[i];
    c.pszText = text.data();
    c.iSubItem = i;
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&c));
  }
}

int InsertBoxRow(HWND list, int index, const std::u16string& number, const std::u16string& name,
                 const std::u16string& user, int image, LPARAM param) {
  // The message structures take a writable pointer, so the row works on copies of the texts.
  std::u16string texts[] = {number, name, user};
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
  item.iItem = index;
  item.pszText = texts[0].data();
  item.iImage = image;
  item.lParam = param;
  // The control answers with the position it really used, and the other two columns have to go to
  // that one.
  const int at = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  if (at < 0) return -1;
  for (int column = 1; column < 3; ++column) {
    LVITEMW sub{};
    sub.iSubItem = column;
    sub.pszText = texts[column].data();
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&sub));
  }
  return at;
}

std::u16string ItemText(HWND list, int item, int column) {
  // Holds 129 characters and the null; a longer item text comes back cut.
  WCHAR text[130] = {};
  LVITEMW lv{};
  lv.iSubItem = column;
  lv.pszText = text;
  lv.cchTextMax = static_cast<int>(std::size(text));
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv));
  return text;
}

void SelectOnly(HWND list, int item) {
  LVITEMW none{};
  none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  // Item -1 addresses every row, which clears the old selection in one message.
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
  // A negative item leaves nothing selected. Passed on to the message below, -1 would select the
  // whole list.
  if (item < 0) return;
  LVITEMW one{};
  one.state = one.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&one));
}

}  // namespace fsmain::boxes
