// The shell's folder functions: item lists holding a path, the task allocator as the shell's,
// the folder browser over the mapped drives and the folder maker.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/commctrl.h"
#include "platform/config.h"
#include "platform/controls.h"
#include "platform/dialog_template.h"
#include "platform/errors.h"
#include "platform/file.h"
#include "platform/paths.h"
#include "platform/shlobj.h"
#include "platform/text.h"
#include "ui/common_internal.h"
#include "ui/ui_internal.h"

using namespace qv::platform::ui;

namespace {

// Hands the shell's IMalloc calls on to the CoTaskMem functions, so memory from Alloc can be
// released with CoTaskMemFree, and item lists made here can be released through Free.
class ShellMalloc final : public IMalloc {
 public:
  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IMalloc) {
      *out = this;
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // One process-wide object: the counts are kept but never free it.
  ULONG AddRef() override { return ++refs_; }
  // The count stops at 1 and nothing is deleted, because the object is a static in SHGetMalloc. An
  // extra Release therefore returns 1 and leaves the object usable.
  ULONG Release() override { return refs_ > 1 ? --refs_ : 1; }
  void* Alloc(SIZE_T cb) override { return CoTaskMemAlloc(cb); }
  void* Realloc(void* pv, SIZE_T cb) override { return CoTaskMemRealloc(pv, cb); }
  void Free(void* pv) override { CoTaskMemFree(pv); }
  // The task allocator functions used here give no block size, so -1 reports that it can't be
  // determined. DidAlloc answers -1 in the same sense: neither yes nor no.
  SIZE_T GetSize(void*) override { return static_cast<SIZE_T>(-1); }
  int DidAlloc(void*) override { return -1; }
  void HeapMinimize() override {}

 private:
  std::atomic<ULONG> refs_{1};
};

// An item list for a path (empty: My Computer), from the task allocator.
LPITEMIDLIST MakeList(const std::u16string& path) {
  const size_t bytes = path.size() * sizeof(char16_t);
  // The item's length field is 16 bits wide, so a path whose list would not fit is refused rather
  // than stored with a wrapped length. The 4 extra bytes are the length field and the closing
  // zero.
  if (bytes + 4 > 0xFFFF) return nullptr;
  auto* p = static_cast<BYTE*>(CoTaskMemAlloc(bytes + 4));
  if (!p) return nullptr;
  // The length counts its own two bytes but not the terminator. For "C:\" there are 6 bytes of
  // text, so cb is 8 and the block is 10 bytes. An empty path writes no item, just the two-byte
  // terminator, and that is how My Computer is represented.
  USHORT cb = path.empty() ? 0 : static_cast<USHORT>(bytes + 2);
  size_t at = 0;
  if (cb) {
    std::memcpy(p, &cb, 2);
    std::memcpy(p + 2, path.data(), bytes);
    at = bytes + 2;
  }
  const USHORT end = 0;
  std::memcpy(p + at, &end, 2);
  return reinterpret_cast<LPITEMIDLIST>(p);
}

// The path an item list holds; empty for My Computer or a list this shell did not make.
std::u16string PathOfList(LPCITEMIDLIST pidl) {
  if (!pidl) return {};
  USHORT cb = 0;
  std::memcpy(&cb, pidl, 2);
  // These checks come before the text is read. A zero length is an empty list, an odd one can't
  // hold whole UTF-16 units, and the upper bound of 522 bytes admits at most 260 characters. A
  // length of 8 gives (8 - 2) / 2 = 3 characters. What follows the first item is not looked at.
  if (cb < 2 || (cb - 2) % 2 != 0 || cb > MAX_PATH * 2 + 2) return {};
  std::u16string path((cb - 2) / 2, u'\0');
  std::memcpy(path.data(), reinterpret_cast<const BYTE*>(pidl) + 2, cb - 2);
  return path;
}

// ---- the browser ---------------------------------------------------------------------------

struct Browser {
  // Borrowed from the caller of Browse and read until the dialog has closed.
  BROWSEINFOW* info = nullptr;
  std::vector<std::u16string> paths;  // item lParam -> path ("" for My Computer)
  // Runs parallel to paths: filled[i] tells whether the children of the item with lParam i were
  // already added. AddFolder grows both together, and entries are not removed, so an index stays
  // valid for the life of the dialog.
  std::vector<bool> filled;
  HWND tree = nullptr;
  // False while the dialog sets up its first selection, which keeps SelectionChanged from calling
  // the caller's callback too early.
  bool ready = false;
  // SelectionChanged sets it whenever it reports a selection. WM_INITDIALOG clears it before
  // BFFM_INITIALIZED and reads it afterwards, to learn whether the callback chose a folder itself.
  bool changedDuringInit = false;
  std::u16string chosen;
  bool chosenRoot = false;
};

// The item carries an index into paths instead of a pointer, since the vector may move its strings
// as it grows. The path is pushed first, so the new item's index is size() - 1; the root, added
// first, gets 0.
HTREEITEM AddFolder(Browser& b, HTREEITEM parent, const std::u16string& name, const std::u16string& path) {
  b.paths.push_back(path);
  b.filled.push_back(false);
  TVINSERTSTRUCTW ins{};
  ins.hParent = parent;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
  ins.item.pszText = const_cast<LPWSTR>(name.c_str());
  ins.item.lParam = static_cast<LPARAM>(b.paths.size() - 1);
  // Claims children without looking on disk, so the expand button shows at once. Fill takes the
  // claim back if the folder turns out to have no subfolders.
  ins.item.cChildren = 1;
  return reinterpret_cast<HTREEITEM>(SendMessageW(b.tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
}

// Gives the item's index into paths and filled. The structure starts zeroed, so a query that
// writes nothing yields 0, the root's index.
LPARAM ParamOf(HWND tree, HTREEITEM item) {
  TVITEMW t{};
  t.mask = TVIF_PARAM | TVIF_HANDLE;
  t.hItem = item;
  SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&t));
  return t.lParam;
}

// The drives of the mapped root: one-letter folders.
std::vector<std::u16string> Drives() {
  std::vector<std::u16string> out;
  std::error_code ec;
  // With the error code passed in, a root that can't be opened gives an empty list instead of an
  // exception.
  for (const auto& e : std::filesystem::directory_iterator(qv::platform::Config().root, ec)) {
    const std::string name = e.path().filename().string();
    // A directory named "c" becomes "C:"; longer names and plain files are passed over.
    if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0])) && e.is_directory(ec))
      out.push_back(std::u16string(1, static_cast<char16_t>(std::toupper(static_cast<unsigned char>(name[0])))) + u":");
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Adds an item's children the first time they are needed. Expanding, SelectPath and dialog setup
// may each call it for the same item; the filled flag makes later calls return at once, so folders
// created after the first read do not appear in an open dialog.
void Fill(Browser& b, HTREEITEM item) {
  const auto i = static_cast<size_t>(ParamOf(b.tree, item));
  if (i >= b.filled.size() || b.filled[i]) return;
  // Set before any child is inserted, so a nested call for the same item can't add the children
  // twice.
  b.filled[i] = true;
  // A copy, not a reference: AddFolder appends to paths in the loops below, and a reallocation
  // would leave a reference dangling.
  const std::u16string base = b.paths[i];
  if (base.empty()) {
    // The label is "C:" but the stored path is "C:\", the form that SelectPath compares with.
    for (const auto& d : Drives()) AddFolder(b, item, d, d + u"\\");
    return;
  }
  std::vector<std::u16string> names;
  WIN32_FIND_DATAW fd{};
  const std::u16string pattern = (base.back() == u'\\' ? base : base + u"\\") + u"*";
  HANDLE h = FindFirstFileW(pattern.c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      const std::u16string name = FromPtr(fd.cFileName);
      // The "." and ".." entries must be dropped, or the tree would offer the folder itself and
      // its parent as subfolders without end.
      if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != u"." && name != u"..") names.push_back(name);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
  }
  // The search promises no order of names, so they are collected and sorted without regard to case
  // before insertion, which appends each at the end.
  std::sort(names.begin(), names.end(), [](const auto& x, const auto& y) { return CompareNoCase(x, y) < 0; });
  // A drive path already ends in a backslash and a folder path does not: "C:\" gives "C:\Temp",
  // and "C:\Temp" gives "C:\Temp\A".
  for (const auto& n : names) AddFolder(b, item, n, (base.back() == u'\\' ? base : base + u"\\") + n);
  // Also reached when the search could not start, so an unreadable folder loses its expand button
  // just like one without subfolders.
  if (names.empty()) {
    TVITEMW none{};
    none.mask = TVIF_CHILDREN | TVIF_HANDLE;
    none.hItem = item;
    none.cChildren = 0;
    SendMessageW(b.tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&none));
  }
}

void Callback(HWND dialog, Browser& b, UINT msg, LPARAM value) {
  if (b.info->lpfn) b.info->lpfn(dialog, msg, value, b.info->lParam);
}

// Updates the OK button first, which also happens during setup, and tells the caller's callback
// only once the dialog is ready.
void SelectionChanged(HWND dialog, Browser& b, HTREEITEM item) {
  const auto i = static_cast<size_t>(ParamOf(b.tree, item));
  if (i >= b.paths.size()) return;
  // This reference is not used after the callback: a callback may send BFFM_SETSELECTIONW, which
  // can add items and move the strings in paths.
  const std::u16string& path = b.paths[i];
  // My Computer has an empty path and is no file system folder, so OK is disabled while it is
  // selected under this flag.
  if (b.info->ulFlags & BIF_RETURNONLYFSDIRS) EnableWindow(GetDlgItem(dialog, IDOK), path.empty() ? FALSE : TRUE);
  if (!b.ready) return;
  b.changedDuringInit = true;
  LPITEMIDLIST pidl = MakeList(path);
  Callback(dialog, b, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(pidl));
  // The list belongs to this function and lives just for the length of the callback; a callback
  // that wants to keep it must copy it.
  ILFree(pidl);
}

// Opens the tree down to a path and selects it; false when a part is missing.
bool SelectPath(Browser& b, std::u16string path) {
  path = qv::platform::FullWindowsPath(path);
  if (path.empty()) return false;
  while (path.size() > 3 && path.back() == u'\\') path.pop_back();
  HTREEITEM at = reinterpret_cast<HTREEITEM>(SendMessageW(b.tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
  size_t from = 0;
  while (at) {
    // Children must exist before they can be searched, so the level is filled here without relying
    // on the expand notification.
    Fill(b, at);
    SendMessageW(b.tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(at));
    size_t end = path.find(u'\\', from);
    const std::u16string part = path.substr(from, end == std::u16string::npos ? std::u16string::npos : end - from);
    HTREEITEM child = reinterpret_cast<HTREEITEM>(SendMessageW(b.tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(at)));
    HTREEITEM found = nullptr;
    for (; child; child = reinterpret_cast<HTREEITEM>(SendMessageW(b.tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(child)))) {
      std::u16string p = b.paths[static_cast<size_t>(ParamOf(b.tree, child))];
      while (p.size() > 3 && p.back() == u'\\') p.pop_back();
      const std::u16string want = path.substr(0, end == std::u16string::npos ? path.size() : end);
      std::u16string wantKey = want;
      // A drive is cut from the path as "C:" but stored as "C:\", so the backslash is put back for
      // the comparison.
      if (wantKey.size() == 2) wantKey += u"\\";
      if (CompareNoCase(p, wantKey) == 0 || CompareNoCase(p, want) == 0) {
        found = child;
        break;
      }
    }
    (void)part;
    if (!found) return false;
    // No further backslash, or one at the very end, means this was the last part. For "C:\" end is
    // 2 and the size is 3, so the drive itself is selected.
    if (end == std::u16string::npos || end + 1 >= path.size()) {
      SendMessageW(b.tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(found));
      return true;
    }
    at = found;
    from = end + 1;
  }
  return false;
}

INT_PTR BrowseProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG has stored the pointer; messages that arrive earlier have to cope
  // with that, hence the checks of b below.
  auto* b = reinterpret_cast<Browser*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      b = reinterpret_cast<Browser*>(lParam);
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      b->tree = GetDlgItem(dialog, kBrowseTreeId);
      const std::u16string rootPath = PathOfList(b->info->pidlRoot);
      HTREEITEM root = AddFolder(*b, TVI_ROOT, rootPath.empty() ? u"My Computer" : rootPath, rootPath);
      Fill(*b, root);
      SendMessageW(b->tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
      SendMessageW(b->tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(root));
      // Called directly so the OK button has its proper state whether or not the tree sent a
      // notification. Since ready is still false, the callback hears nothing yet.
      SelectionChanged(dialog, *b, root);
      // The callback hears of the dialog first, then of the selection.
      b->ready = true;
      b->changedDuringInit = false;
      Callback(dialog, *b, BFFM_INITIALIZED, 0);
      // A callback often answers BFFM_INITIALIZED by setting a selection, which has then already
      // been reported. Otherwise the starting selection is reported here, so the callback learns
      // of one selection in either case.
      if (!b->changedDuringInit) {
        HTREEITEM sel = reinterpret_cast<HTREEITEM>(SendMessageW(b->tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
        if (sel) SelectionChanged(dialog, *b, sel);
      }
      SetFocus(b->tree);
      // FALSE tells the dialog manager that focus was set here; TRUE would let it move the focus
      // to its default control.
      return FALSE;
    }
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (!b || !hdr || hdr->hwndFrom != b->tree) return FALSE;
      const auto* n = reinterpret_cast<const NMTREEVIEWW*>(lParam);
      // Children are read as late as possible, just before the item opens. The notification comes
      // on collapsing too, where Fill finds the item filled and returns.
      if (hdr->code == TVN_ITEMEXPANDINGW) Fill(*b, n->itemNew.hItem);
      if (hdr->code == TVN_SELCHANGEDW && n->itemNew.hItem) SelectionChanged(dialog, *b, n->itemNew.hItem);
      // A dialog procedure passes a notification's result through DWLP_MSGRESULT; zero lets the
      // expansion go ahead.
      SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
      return TRUE;
    }
    case BFFM_ENABLEOK:
      EnableWindow(GetDlgItem(dialog, IDOK), lParam ? TRUE : FALSE);
      return TRUE;
    case BFFM_SETSELECTIONW:
    case BFFM_SETSELECTIONA: {
      if (!b || !lParam) return TRUE;
      std::u16string path;
      // A zero wParam means lParam is an item list; otherwise it is a string, wide or in the ANSI
      // code page according to the message.
      if (!wParam) path = PathOfList(reinterpret_cast<LPCITEMIDLIST>(lParam));
      else if (msg == BFFM_SETSELECTIONW) path = FromPtr(reinterpret_cast<LPCWSTR>(lParam));
      else path = qv::U16FromCodePage(CP_ACP, reinterpret_cast<const char*>(lParam));
      SetWindowLongPtrW(dialog, DWLP_MSGRESULT, SelectPath(*b, path) ? TRUE : FALSE);
      return TRUE;
    }
    case BFFM_SETSTATUSTEXTW:
      // This control exists only if the caller asked for BIF_STATUSTEXT.
      if (lParam) SetDlgItemTextW(dialog, kBrowseTreeId + 1, reinterpret_cast<LPCWSTR>(lParam));
      return TRUE;
    case WM_COMMAND:
      if (!b) return FALSE;
      if (LOWORD(wParam) == IDOK) {
        HTREEITEM sel = reinterpret_cast<HTREEITEM>(SendMessageW(b->tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
        if (!sel) return TRUE;
        // Copied out before the dialog ends, because Browse reads the choice after the tree may be
        // gone. An empty path means My Computer.
        b->chosen = b->paths[static_cast<size_t>(ParamOf(b->tree, sel))];
        b->chosenRoot = b->chosen.empty();
        EndDialog(dialog, IDOK);
      } else if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
      }
      return TRUE;
    default: return FALSE;
  }
}

// Builds one control for the dialog template; a class name takes precedence, and cls is used when
// clsName is null.
qv::platform::DialogItem Item(WORD cls, const char16_t* clsName, std::u16string text, int id, DWORD style, SHORT x, SHORT y,
                              SHORT cx, SHORT cy) {
  return TemplateItem(clsName ? qv::platform::DialogField::Text(clsName) : qv::platform::DialogField::Ordinal(cls), std::move(text),
                      id, style, x, y, cx, cy);
}

// Runs the dialog modally and returns a new item list that the caller must free with ILFree or the
// shell allocator. Null means cancelled or failed; choosing My Computer gives a list that is
// empty, not null.
LPITEMIDLIST Browse(BROWSEINFOW* info) {
  if (!info) return nullptr;
  // The tree view class has to be registered before a template naming it is turned into a dialog.
  InitCommonControls();
  // Lives on this stack frame while the dialog keeps its address, so the modal loop must finish
  // before the function returns.
  Browser b;
  b.info = info;
  auto t = TemplateFrame(u"Browse For Folder", 200, 200);
  const std::u16string title = info->lpszTitle ? FromPtr(info->lpszTitle) : u"";
  t.items.push_back(Item(kDialogClassStatic, nullptr, title, -1, SS_LEFT | SS_NOPREFIX, 7, 7, 186, 18));
  t.items.push_back(Item(0, WC_TREEVIEWW, u"", kBrowseTreeId,
                         TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 7, 28, 186, 130));
  if (info->ulFlags & BIF_STATUSTEXT) t.items.push_back(Item(kDialogClassStatic, nullptr, u"", kBrowseTreeId + 1, SS_LEFT, 7, 162, 186, 8));
  t.items.push_back(Item(kDialogClassButton, nullptr, u"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 89, 178, 50, 14));
  t.items.push_back(Item(kDialogClassButton, nullptr, u"Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 143, 178, 50, 14));
  HWND owner = info->hwndOwner && IsWindow(info->hwndOwner) ? RootOf(info->hwndOwner) : nullptr;
  HWND dialog = CreateDialogFrom(nullptr, t, owner, BrowseProc, reinterpret_cast<LPARAM>(&b));
  if (!dialog || RunModalLoop(dialog, owner) != IDOK) return nullptr;
  if (info->pszDisplayName) {
    std::u16string name = b.chosenRoot ? u"My Computer" : b.chosen;
    while (name.size() > 3 && name.back() == u'\\') name.pop_back();
    const size_t slash = name.find_last_of(u'\\');
    // Keeps just the last part, "C:\Temp\A" giving "A", while a drive such as "C:\" stays whole.
    // The caller's buffer must hold MAX_PATH characters, as up to 259 and a zero are written.
    if (slash != std::u16string::npos && name.size() > 3) name = name.substr(slash + 1);
    const size_t k = std::min<size_t>(name.size(), MAX_PATH - 1);
    std::copy(name.begin(), name.begin() + static_cast<long>(k), info->pszDisplayName);
    info->pszDisplayName[k] = 0;
  }
  std::u16string path = b.chosen;
  if (path.size() > 3 && path.back() == u'\\') path.pop_back();
  return MakeList(path);
}

}  // namespace

HRESULT SHGetMalloc(IMalloc** malloc) {
  static ShellMalloc shell;
  if (!malloc) return E_INVALIDARG;
  // Each successful call hands out a reference that the caller is expected to Release.
  shell.AddRef();
  *malloc = &shell;
  return S_OK;
}

void ILFree(LPITEMIDLIST pidl) { CoTaskMemFree(pidl); }

HRESULT SHGetSpecialFolderLocation(HWND, int folder, LPITEMIDLIST* pidl) {
  if (!pidl) return E_INVALIDARG;
  *pidl = nullptr;
  // Desktop and My Computer are both represented by the same empty list; other folders are
  // refused, with the output already cleared to null.
  if (folder != CSIDL_DRIVES && folder != CSIDL_DESKTOP) return E_INVALIDARG;
  *pidl = MakeList(u"");
  return *pidl ? S_OK : E_OUTOFMEMORY;
}

BOOL SHGetPathFromIDListW(LPCITEMIDLIST pidl, LPWSTR path) {
  if (!path) return FALSE;
  // Cleared first, so a failure leaves the caller with an empty string. The buffer must have room
  // for MAX_PATH characters.
  path[0] = 0;
  const std::u16string p = PathOfList(pidl);
  // PathOfList can return 260 characters, which would leave no room for the closing zero, so 259
  // is the longest path accepted. My Computer has no path and also gives FALSE.
  if (p.empty() || p.size() >= MAX_PATH) return FALSE;
  std::copy(p.begin(), p.end(), path);
  path[p.size()] = 0;
  return TRUE;
}

BOOL SHGetPathFromIDListA(LPCITEMIDLIST pidl, LPSTR path) {
  if (!path) return FALSE;
  path[0] = 0;
  const std::string p = qv::CodePageFromU16(CP_ACP, PathOfList(pidl));
  // The limit applies to bytes after conversion: 200 characters that take two bytes each make 400
  // and are refused, though the wide function would accept them.
  if (p.empty() || p.size() >= MAX_PATH) return FALSE;
  std::memcpy(path, p.c_str(), p.size() + 1);
  return TRUE;
}

LPITEMIDLIST SHBrowseForFolderW(BROWSEINFOW* info) { return Browse(info); }

LPITEMIDLIST SHBrowseForFolderA(BROWSEINFOA* info) {
  if (!info) return nullptr;
  // Kept in a local because the wide structure below only points at it, and Browse reads it
  // through that pointer.
  const std::u16string title = info->lpszTitle ? qv::U16FromCodePage(CP_ACP, info->lpszTitle) : u"";
  WCHAR name[MAX_PATH] = {};
  BROWSEINFOW w{info->hwndOwner, info->pidlRoot, info->pszDisplayName ? name : nullptr, info->lpszTitle ? title.c_str() : nullptr,
                info->ulFlags, info->lpfn, info->lParam, 0};
  LPITEMIDLIST r = Browse(&w);
  if (r && info->pszDisplayName) {
    const std::string n = qv::CodePageFromU16(CP_ACP, FromPtr(name));
    const size_t k = std::min<size_t>(n.size(), MAX_PATH - 1);
    std::memcpy(info->pszDisplayName, n.data(), k);
    info->pszDisplayName[k] = 0;
  }
  return r;
}

// Creates a folder together with its missing parents and returns the error code directly,
// ERROR_SUCCESS on success. Relative paths, and those not starting with a drive and a separator,
// are refused.
int SHCreateDirectoryExW(HWND, LPCWSTR path, const void*) {
  if (!path || !*path) return static_cast<int>(ERROR_BAD_PATHNAME);
  const std::u16string given = FromPtr(path);
  if (given.size() < 3 || given[1] != u':' || (given[2] != u'\\' && given[2] != u'/')) return static_cast<int>(ERROR_BAD_PATHNAME);
  const std::u16string full = qv::platform::FullWindowsPath(given);
  if (full.empty()) return static_cast<int>(ERROR_BAD_PATHNAME);
  if (GetFileAttributesW(full.c_str()) != INVALID_FILE_ATTRIBUTES) {
    return static_cast<int>((GetFileAttributesW(full.c_str()) & FILE_ATTRIBUTE_DIRECTORY) ? ERROR_ALREADY_EXISTS : ERROR_FILE_EXISTS);
  }
  // Each missing folder from the drive down.
  for (size_t at = full.find(u'\\', 3); ; at = full.find(u'\\', at + 1)) {
    // For "C:\A\B" the search from index 3 finds the backslash at 4, giving "C:\A", and then none,
    // giving the full path as the last round. Starting at 3 skips the drive's own backslash. A
    // part ending in a backslash adds no new folder and is skipped. If a later part fails, the
    // folders already made remain.
    const std::u16string part = full.substr(0, at);
    if (!part.empty() && part.back() != u'\\' && GetFileAttributesW(part.c_str()) == INVALID_FILE_ATTRIBUTES &&
        !CreateDirectoryW(part.c_str(), nullptr))
      return static_cast<int>(GetLastError());
    if (at == std::u16string::npos) break;
  }
  return static_cast<int>(ERROR_SUCCESS);
}

int SHCreateDirectory(HWND owner, LPCWSTR path) { return SHCreateDirectoryExW(owner, path, nullptr); }
