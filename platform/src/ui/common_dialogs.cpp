// The file and colour dialogs, as modal dialogs of the window system over the mapped file
// system.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/commdlg.h"
#include "platform/controls.h"
#include "platform/dialog_template.h"
#include "platform/file.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/shlobj.h"
#include "platform/sysinfo.h"
#include "platform/text.h"
#include "ui/common_internal.h"
#include "ui/ui_internal.h"

using namespace qv::platform::ui;

namespace {

// The last error of this thread's dialogs, read by CommDlgExtendedError. A run clears it first, so
// FALSE together with 0 means that the user cancelled.
thread_local DWORD t_error = 0;

qv::platform::DialogItem Item(WORD cls, std::u16string text, int id, DWORD style, SHORT x, SHORT y, SHORT cx, SHORT cy) {
  return TemplateItem(qv::platform::DialogField::Ordinal(cls), std::move(text), id, style, x, y, cx, cy);
}

std::u16string TextOfControl(HWND control) {
  const int n = GetWindowTextLengthW(control);
  // Room for the closing zero is added for the call; the second resize then cuts the string to
  // what was really copied.
  std::u16string s(static_cast<size_t>(std::max(0, n)) + 1, u'\0');
  s.resize(static_cast<size_t>(std::max(0, GetWindowTextW(control, s.data(), n + 1))));
  return s;
}

// Folds only the letters A to Z; others, accented ones included, must match exactly in a pattern.
char16_t Fold(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// '*' and '?' against a name, without case.
bool Matches(std::u16string_view pattern, std::u16string_view name) {
  // star is the place of the last '*' met and mark the point in the name up to which it has
  // swallowed. Going back to the last star is enough, so no recursion is needed.
  size_t p = 0, n = 0, star = std::u16string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || Fold(pattern[p]) == Fold(name[n]))) {
      ++p, ++n;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      star = p++;
      mark = n;
    } else if (star != std::u16string_view::npos) {
      // A mismatch after a star lets the star take one character more and tries the rest again.
      // For "*.txt" against "a.b.txt" the first dot matches, 'b' fails against 't', and the search
      // goes on to the second dot.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  // The name is used up; it matches only if the pattern is too, apart from trailing stars.
  return p == pattern.size();
}

bool MatchesAny(const std::u16string& patterns, const std::u16string& name) {
  size_t start = 0;
  // The end position itself is allowed, so that the last piece is handled like the others; after
  // it start is one past the size and the loop ends. "*.bmp; *.dib" gives two patterns, the blank
  // before the second being removed.
  while (start <= patterns.size()) {
    size_t end = patterns.find(u';', start);
    if (end == std::u16string::npos) end = patterns.size();
    std::u16string one = patterns.substr(start, end - start);
    while (!one.empty() && one.front() == u' ') one.erase(one.begin());
    // "*.*" matches names without a dot as well.
    if (one == u"*.*" || (!one.empty() && Matches(one, name))) return true;
    start = end + 1;
  }
  return false;
}

DWORD Attributes(const std::u16string& path) { return GetFileAttributesW(path.c_str()); }
bool IsFolder(const std::u16string& path) {
  const DWORD a = Attributes(path);
  // The test for failure has to come first: INVALID_FILE_ATTRIBUTES has all bits set and would
  // otherwise pass for a directory.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}
bool Exists(const std::u16string& path) { return Attributes(path) != INVALID_FILE_ATTRIBUTES; }

std::u16string Join(const std::u16string& folder, const std::u16string& name) {
  // A drive root such as "C:\" already ends in a backslash and must not get a second one.
  if (!folder.empty() && folder.back() == u'\\') return folder + name;
  return folder + u"\\" + name;
}

std::u16string Parent(const std::u16string& path) {
  const size_t slash = path.find_last_of(u'\\');
  if (slash == std::u16string::npos) return path;
  // The root is its own parent: "C:\data" gives "C:\", and so does "C:\" itself. Deeper paths lose
  // the last part without keeping the backslash.
  if (slash <= 2) return path.substr(0, 3);  // "C:\"
  return path.substr(0, slash);
}

bool IsAbsolute(const std::u16string& s) {
  // A drive letter with a colon or a leading slash of either kind is enough; such names are not
  // joined to the folder shown.
  return (s.size() >= 2 && s[1] == u':') || (!s.empty() && (s[0] == u'\\' || s[0] == u'/'));
}

// ---- the file dialog -----------------------------------------------------------------------

struct FileDialog {
  bool save = false;
  OPENFILENAMEW* ofn = nullptr;
  std::u16string folder;
  std::vector<std::pair<std::u16string, std::u16string>> filters;
  std::u16string typed;  // a pattern typed in the name field, used until the type changes
  std::vector<std::u16string> chosen;  // full paths
  // Counted from 1 as in OPENFILENAMEW, while the combo box counts from 0. It is set when the
  // choice is accepted.
  DWORD filterIndex = 0;
};

std::u16string Patterns(const FileDialog& f, HWND dialog) {
  // A pattern the user typed goes before the selected type. With no types at all, the combo box
  // has no selection and everything is listed.
  if (!f.typed.empty()) return f.typed;
  const int i = static_cast<int>(SendDlgItemMessageW(dialog, kFileTypeComboId, CB_GETCURSEL, 0, 0));
  if (i >= 0 && i < static_cast<int>(f.filters.size())) return f.filters[static_cast<size_t>(i)].second;
  return u"*.*";
}

void Fill(HWND dialog, FileDialog& f) {
  SetDlgItemTextW(dialog, kFileFolderId, f.folder.c_str());
  HWND list = GetDlgItem(dialog, kFileListId);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  std::vector<std::u16string> folders, files;
  WIN32_FIND_DATAW fd{};
  // Searches for everything and filters afterwards, because the folders have to be listed whatever
  // the pattern is.
  HANDLE h = FindFirstFileW(Join(f.folder, u"*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      const std::u16string name = qv::platform::ui::FromPtr(fd.cFileName);
      if (name == u"." || name == u"..") continue;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) folders.push_back(name);
      else if (MatchesAny(Patterns(f, dialog), name)) files.push_back(name);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
  }
  auto byName = [](const std::u16string& a, const std::u16string& b) { return CompareNoCase(a, b) < 0; };
  std::sort(folders.begin(), folders.end(), byName);
  std::sort(files.begin(), files.end(), byName);
  // Put in after the sorting so that it stands first. A path of three characters is a drive root
  // such as "C:\", which has nothing above it.
  if (f.folder.size() > 3) folders.insert(folders.begin(), u"..");
  // The square brackets are what marks a folder in the list. Accept and FileProc recognise folders
  // by them and strip them off, so the form must stay the same in all three places.
  for (const auto& d : folders) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>((u"[" + d + u"]").c_str()));
  for (const auto& n : files) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.c_str()));
}

void Enter(HWND dialog, FileDialog& f, const std::u16string& folder) {
  f.folder = qv::platform::FullWindowsPath(folder);
  // The trailing backslash has to go, except at a root: Parent of "C:\data\" would be "C:\data"
  // again, and ".." would not lead upward.
  if (f.folder.size() > 3 && f.folder.back() == u'\\') f.folder.pop_back();
  Fill(dialog, f);
}

int Warn(HWND dialog, const std::u16string& text, UINT type) {
  // The dialog's own title serves as caption, so warnings carry "Open", "Save As" or the caller's
  // title.
  std::u16string caption = TextOfControl(dialog);
  return MessageBoxW(dialog, text.c_str(), caption.c_str(), type | MB_ICONWARNING);
}

std::u16string NameOf(const std::u16string& path) {
  const size_t slash = path.find_last_of(u'\\');
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

// Checks one chosen file as the flags ask; false (after telling the user) when it will not do.
bool Acceptable(HWND dialog, FileDialog& f, const std::u16string& full) {
  const DWORD flags = f.ofn->Flags;
  const std::u16string parent = Parent(full);
  // The folder must exist whatever the flags say; the later checks depend on them. The order
  // matters to the user: a missing folder is reported as such and not as a missing file.
  if (!IsFolder(parent)) {
    Warn(dialog, full + u"\nPath does not exist.\nCheck the path and try again.", MB_OK);
    return false;
  }
  const bool exists = Exists(full);
  if ((flags & OFN_FILEMUSTEXIST) && !exists) {
    Warn(dialog, NameOf(full) + u"\nFile not found.\nCheck the file name and try again.", MB_OK);
    return false;
  }
  if (exists && (flags & OFN_NOREADONLYRETURN) && (Attributes(full) & FILE_ATTRIBUTE_READONLY)) {
    Warn(dialog, NameOf(full) + u"\nThis file is set to read-only.\nTry again with a different file name.", MB_OK);
    return false;
  }
  if (exists && f.save && (flags & OFN_OVERWRITEPROMPT))
    return Warn(dialog, NameOf(full) + u" already exists.\nDo you want to replace it?", MB_YESNO) == IDYES;
  return true;
}

std::u16string WithDefaultExtension(const FileDialog& f, std::u16string full) {
  const std::u16string name = NameOf(full);
  // Only a name without a dot gets the extension: "report" becomes "report.txt" with "txt", "v1.2"
  // stays. The test looks at the name alone, so a dot in a folder's name does not count.
  if (f.ofn->lpstrDefExt && *f.ofn->lpstrDefExt && name.find(u'.') == std::u16string::npos)
    full += u"." + qv::platform::ui::FromPtr(f.ofn->lpstrDefExt);
  return full;
}

// The names typed: one, or several in quotes for a multiple choice.
std::vector<std::u16string> TypedNames(const std::u16string& text, bool multi) {
  std::vector<std::u16string> out;
  // Reads the form that FileProc writes for several selected files. In the quoted form, text
  // outside the quotes is dropped, empty pairs are skipped, and an opening quote without its
  // partner ends the search.
  if (multi && text.find(u'"') != std::u16string::npos) {
    size_t i = 0;
    while ((i = text.find(u'"', i)) != std::u16string::npos) {
      const size_t end = text.find(u'"', i + 1);
      if (end == std::u16string::npos) break;
      if (end > i + 1) out.push_back(text.substr(i + 1, end - i - 1));
      i = end + 1;
    }
    return out;
  }
  // Without quotes the text is a single name; blanks are cut at both ends but kept inside.
  std::u16string one = text;
  while (!one.empty() && one.back() == u' ') one.pop_back();
  while (!one.empty() && one.front() == u' ') one.erase(one.begin());
  if (!one.empty()) out.push_back(one);
  return out;
}

// What the Open or Save button does. Depending on the name field it opens a folder, filters the
// list by a pattern, or checks the names and ends the dialog. On failure it returns with the
// dialog still open.
void Accept(HWND dialog, FileDialog& f) {
  HWND list = GetDlgItem(dialog, kFileListId);
  const std::u16string text = TextOfControl(GetDlgItem(dialog, kFileNameEditId));
  const bool multi = (f.ofn->Flags & OFN_ALLOWMULTISELECT) && !f.save;
  std::vector<std::u16string> names = TypedNames(text, multi);
  if (names.empty()) {
    // A folder chosen in the list opens.
    const int sel = static_cast<int>(SendMessageW(list, LB_GETCARETINDEX, 0, 0));
    // Room for a name with its two brackets.
    WCHAR buf[MAX_PATH + 2] = {};
    // A failed LB_GETTEXT gives a negative length and so fails this test too. More than 2 means
    // there is something between the brackets.
    if (sel >= 0 && SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(buf)) > 2 && buf[0] == u'[') {
      std::u16string name = qv::platform::ui::FromPtr(buf);
      name = name.substr(1, name.size() - 2);
      Enter(dialog, f, name == u".." ? Parent(f.folder) : Join(f.folder, name));
    }
    return;
  }
  // A single name with a wildcard is a filter, not a file; it holds until another type is picked
  // in the combo box.
  if (names.size() == 1 && names[0].find_first_of(u"*?") != std::u16string::npos) {
    f.typed = names[0];
    Fill(dialog, f);
    return;
  }
  // Collected apart from f, so that a refusal at the third of five names leaves no half-finished
  // choice behind.
  std::vector<std::u16string> chosen;
  for (const auto& n : names) {
    const std::u16string full = qv::platform::FullWindowsPath(IsAbsolute(n) ? n : Join(f.folder, n));
    if (full.empty()) {
      Warn(dialog, n + u"\nThe file name is not valid.", MB_OK);
      return;
    }
    if (names.size() == 1 && IsFolder(full)) {
      // The name field is emptied because the folder has now been opened; otherwise the next press
      // of the button would try the same name inside it.
      SetDlgItemTextW(dialog, kFileNameEditId, u"");
      Enter(dialog, f, full);
      return;
    }
    std::u16string withExt = WithDefaultExtension(f, full);
    // An existing file typed without its extension is taken as it is.
    if (!f.save && withExt != full && Exists(full) && !Exists(withExt)) withExt = full;
    if (!Acceptable(dialog, f, withExt)) return;
    chosen.push_back(withExt);
  }
  f.chosen = std::move(chosen);
  // A combo box without a selection answers -1, which becomes 0 here.
  f.filterIndex = static_cast<DWORD>(SendDlgItemMessageW(dialog, kFileTypeComboId, CB_GETCURSEL, 0, 0) + 1);
  EndDialog(dialog, IDOK);
}

// Where a dialog that names no folder opens, as the desktop's does: the current folder when it
// holds a file of the chosen type, else the user's Documents folder (a program started from
// the system folder would otherwise offer the system's files).
std::u16string DefaultFolder(HWND dialog, const FileDialog& f) {
  WCHAR cwd[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, cwd);
  const std::u16string current = qv::platform::ui::FromPtr(cwd);
  WIN32_FIND_DATAW fd{};
  HANDLE h = FindFirstFileW(Join(current, u"*").c_str(), &fd);
  bool holds = false;
  if (h != INVALID_HANDLE_VALUE) {
    do {
      // The search stops at the first file that fits; folders do not count, even when their names
      // match.
      holds = !(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && MatchesAny(Patterns(f, dialog), qv::platform::ui::FromPtr(fd.cFileName));
    } while (!holds && FindNextFileW(h, &fd));
    FindClose(h);
  }
  if (holds) return current;
  WCHAR profile[MAX_PATH] = {};
  // Without a USERPROFILE variable there is nowhere else to go, so the current folder is offered
  // although it holds no fitting file.
  if (GetEnvironmentVariableW(u"USERPROFILE", profile, MAX_PATH) == 0) return current;
  const std::u16string documents = Join(qv::platform::ui::FromPtr(profile), u"Documents");
  // The Documents folder is made when it is missing; if that fails too, the current folder is
  // used.
  if (!IsFolder(documents)) SHCreateDirectoryExW(nullptr, documents.c_str(), nullptr);
  return IsFolder(documents) ? documents : current;
}

INT_PTR FileProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* f = reinterpret_cast<FileDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      f = reinterpret_cast<FileDialog*>(lParam);
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      HWND types = GetDlgItem(dialog, kFileTypeComboId);
      // The types come first: both DefaultFolder and the filling of the list further down ask the
      // combo box for the pattern.
      for (const auto& flt : f->filters) SendMessageW(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(flt.first.c_str()));
      const DWORD index = f->ofn->nFilterIndex;
      // nFilterIndex counts from 1; 0 or a number beyond the list selects the first type.
      SendMessageW(types, CB_SETCURSEL, index >= 1 && index <= f->filters.size() ? index - 1 : 0, 0);
      std::u16string proposed = f->ofn->lpstrFile ? qv::platform::ui::FromPtr(f->ofn->lpstrFile) : u"";
      std::u16string start = f->ofn->lpstrInitialDir ? qv::platform::ui::FromPtr(f->ofn->lpstrInitialDir) : u"";
      // A proposal with a path is split if its folder exists: "C:\data\a.txt" opens "C:\data" with
      // "a.txt" in the name field. A folder given in lpstrInitialDir goes before the proposal's
      // own.
      if (proposed.find(u'\\') != std::u16string::npos && IsFolder(Parent(qv::platform::FullWindowsPath(proposed)))) {
        if (start.empty()) start = Parent(qv::platform::FullWindowsPath(proposed));
        proposed = NameOf(proposed);
      }
      if (start.empty() || !IsFolder(qv::platform::FullWindowsPath(start))) start = DefaultFolder(dialog, *f);
      SetDlgItemTextW(dialog, kFileNameEditId, proposed.c_str());
      Enter(dialog, *f, start);
      SetFocus(GetDlgItem(dialog, kFileNameEditId));
      // FALSE says that the focus has been set here, so the dialog code leaves it on the name
      // field.
      return FALSE;
    }
    case WM_COMMAND: {
      // Controls can send WM_COMMAND before WM_INITDIALOG has stored the pointer.
      if (!f) return FALSE;
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      HWND list = GetDlgItem(dialog, kFileListId);
      if (id == IDOK) {
        Accept(dialog, *f);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      if (id == kFileTypeComboId && code == CBN_SELCHANGE) {
        // Picking a type puts an end to a typed pattern, which would otherwise go on hiding the
        // choice.
        f->typed.clear();
        Fill(dialog, *f);
        return TRUE;
      }
      if (id == kFileListId && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
        std::vector<std::u16string> names;
        const int n = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
        const bool multi = (GetWindowLongW(list, GWL_STYLE) & LBS_EXTENDEDSEL) != 0;
        for (int i = 0; i < n; ++i) {
          const bool on = multi ? SendMessageW(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0
                                : SendMessageW(list, LB_GETCURSEL, 0, 0) == i;
          if (!on) continue;
          WCHAR buf[MAX_PATH + 2] = {};
          SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
          const std::u16string name = qv::platform::ui::FromPtr(buf);
          if (code == LBN_DBLCLK && name.size() > 2 && name.front() == u'[') {
            const std::u16string folder = name.substr(1, name.size() - 2);
            Enter(dialog, *f, folder == u".." ? Parent(f->folder) : Join(f->folder, folder));
            // Must leave at once: Enter has refilled the list, so the loop's count and indexes no
            // longer belong to it.
            return TRUE;
          }
          // Folders are left out of the name field; when only folders are selected, the field
          // keeps its text.
          if (name.empty() || name.front() != u'[') names.push_back(name);
        }
        if (names.size() == 1) SetDlgItemTextW(dialog, kFileNameEditId, names[0].c_str());
        else if (names.size() > 1) {
          std::u16string joined;
          // Builds the quoted form "a.txt" "b.txt" that TypedNames takes apart again.
          for (const auto& nm : names) joined += (joined.empty() ? u"\"" : u" \"") + nm + u"\"";
          SetDlgItemTextW(dialog, kFileNameEditId, joined.c_str());
        }
        // Comes after the name field was written, because Accept takes the names from there and
        // not from the list.
        if (code == LBN_DBLCLK && !names.empty()) Accept(dialog, *f);
        return TRUE;
      }
      return FALSE;
    }
    default: return FALSE;
  }
}

BOOL RunFileDialog(OPENFILENAMEW* ofn, bool save) {
  t_error = 0;
  // Shorter records that end before pvReserved are accepted, so the code here must not touch that
  // field or later ones.
  if (!ofn || ofn->lStructSize < offsetof(OPENFILENAMEW, pvReserved)) return t_error = CDERR_STRUCTSIZE, FALSE;
  if (!ofn->lpstrFile || ofn->nMaxFile == 0) return t_error = FNERR_INVALIDFILENAME, FALSE;
  FileDialog f;
  f.save = save;
  f.ofn = ofn;
  // The filter is a row of zero-terminated strings in pairs, closed by an empty one: "Text",
  // "*.txt", "All", "*.*" gives two types. Each advance of size + 1 steps over the terminator.
  for (const char16_t* p = ofn->lpstrFilter; p && *p;) {
    std::u16string name = qv::platform::ui::FromPtr(p);
    p += name.size() + 1;
    std::u16string pattern = qv::platform::ui::FromPtr(p);
    p += pattern.size() + 1;
    f.filters.emplace_back(std::move(name), std::move(pattern));
    // Bounds the walk when the closing empty string does not come.
    if (f.filters.size() > 256) break;
  }
  const bool multi = (ofn->Flags & OFN_ALLOWMULTISELECT) && !save;
  std::u16string title = ofn->lpstrTitle ? qv::platform::ui::FromPtr(ofn->lpstrTitle) : (save ? u"Save As" : u"Open");
  auto t = TemplateFrame(title, 280, 176);
  t.items.push_back(Item(kDialogClassStatic, save ? u"Save &in:" : u"Look &in:", -1, SS_LEFT, 7, 8, 40, 8));
  t.items.push_back(Item(kDialogClassStatic, u"", kFileFolderId, SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS, 50, 8, 223, 8));
  // The list box is made without LBS_SORT, so it keeps the order in which Fill adds the entries:
  // folders first, then files.
  t.items.push_back(Item(kDialogClassListBox, u"", kFileListId,
                         LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | LBS_NOINTEGRALHEIGHT | (multi ? LBS_EXTENDEDSEL : 0), 7, 20,
                         266, 110));
  t.items.push_back(Item(kDialogClassStatic, u"File &name:", -1, SS_LEFT, 7, 138, 50, 8));
  t.items.push_back(Item(kDialogClassEdit, u"", kFileNameEditId, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 60, 136, 150, 12));
  t.items.push_back(Item(kDialogClassStatic, u"Files of &type:", -1, SS_LEFT, 7, 156, 50, 8));
  t.items.push_back(Item(kDialogClassComboBox, u"", kFileTypeComboId, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 60, 154, 150, 80));
  t.items.push_back(Item(kDialogClassButton, save ? u"&Save" : u"&Open", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 220, 135, 53, 14));
  t.items.push_back(Item(kDialogClassButton, u"Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 220, 153, 53, 14));
  // The top-level window above the given owner is used. A handle that is no longer a window counts
  // as no owner.
  HWND owner = ofn->hwndOwner && IsWindow(ofn->hwndOwner) ? RootOf(ofn->hwndOwner) : nullptr;
  HWND dialog = CreateDialogFrom(nullptr, t, owner, FileProc, reinterpret_cast<LPARAM>(&f));
  if (!dialog) return t_error = CDERR_INITIALIZATION, FALSE;
  // Cancelling leaves t_error at 0 and the caller's record unchanged.
  if (RunModalLoop(dialog, owner) != IDOK || f.chosen.empty()) return FALSE;

  // The answer: one path, or the folder and the names each ended by a zero.
  std::u16string out;
  WORD offset = 0, extension = 0;
  if (f.chosen.size() == 1) {
    out = f.chosen[0];
    const size_t slash = out.find_last_of(u'\\');
    // For "C:\data\a.txt" the name starts at 8 and the extension at 10.
    offset = static_cast<WORD>(slash == std::u16string::npos ? 0 : slash + 1);
    const size_t dot = out.find_last_of(u'.');
    // A dot before the name belongs to a folder and gives no extension. A dot at the very end
    // gives the position of the closing zero.
    extension = static_cast<WORD>(dot == std::u16string::npos || dot < offset ? 0 : dot + 1);
  } else {
    out = Parent(f.chosen[0]);
    // The names start after the folder and its zero: "C:\data" has 7 characters, so the offset is
    // 8. The extension offset stays 0 for several files.
    offset = static_cast<WORD>(out.size() + 1);
    for (const auto& c : f.chosen) out += std::u16string(1, u'\0') + NameOf(c);
    // Ends the last name; the zero written after the copy below then closes the whole list with an
    // empty string.
    out.push_back(u'\0');
  }
  if (out.size() + 1 > ofn->nMaxFile) {
    // Too small: the first two bytes tell the size wanted.
    const WORD need = static_cast<WORD>(std::min<size_t>(out.size() + 1, 0xFFFF));
    std::memcpy(ofn->lpstrFile, &need, std::min<size_t>(sizeof need, ofn->nMaxFile * sizeof(WCHAR)));
    t_error = FNERR_BUFFERTOOSMALL;
    return FALSE;
  }
  std::copy(out.begin(), out.end(), ofn->lpstrFile);
  ofn->lpstrFile[out.size()] = 0;
  ofn->nFileOffset = offset;
  ofn->nFileExtension = extension;
  if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
    const std::u16string name = NameOf(f.chosen[0]);
    // The title is cut to the space given rather than refused, unlike the path above.
    const size_t k = std::min<size_t>(name.size(), ofn->nMaxFileTitle - 1);
    std::copy(name.begin(), name.begin() + static_cast<long>(k), ofn->lpstrFileTitle);
    ofn->lpstrFileTitle[k] = 0;
  }
  if (!f.filters.empty()) ofn->nFilterIndex = f.filterIndex;
  ofn->Flags &= ~OFN_EXTENSIONDIFFERENT;
  // extension is nonzero only for a single choice, so the flag is never set for several files. The
  // comparison ignores case: "TXT" counts as "txt".
  if (ofn->lpstrDefExt && extension) {
    const std::u16string ext = f.chosen[0].substr(f.chosen[0].find_last_of(u'.') + 1);
    if (CompareNoCase(ext, qv::platform::ui::FromPtr(ofn->lpstrDefExt)) != 0) ofn->Flags |= OFN_EXTENSIONDIFFERENT;
  }
  // Unless the caller forbids it, the chosen folder becomes the current one, which is also the
  // first place DefaultFolder looks next time.
  if (!(ofn->Flags & OFN_NOCHANGEDIR)) SetCurrentDirectoryW(Parent(f.chosen[0]).c_str());
  return TRUE;
}

// Narrow forms: a wide copy of the record, run, and the answer narrowed back.
std::u16string Widen(const char* s) { return s ? qv::U16FromCodePage(CP_ACP, s) : std::u16string(); }

BOOL RunFileDialogA(OPENFILENAMEA* a, bool save) {
  t_error = 0;
  if (!a || a->lStructSize < offsetof(OPENFILENAMEA, pvReserved)) return t_error = CDERR_STRUCTSIZE, FALSE;
  if (!a->lpstrFile || a->nMaxFile == 0) return t_error = FNERR_INVALIDFILENAME, FALSE;
  std::u16string filter;
  for (const char* p = a->lpstrFilter; p && *p;) {
    const std::string name = p;
    p += name.size() + 1;
    const std::string pattern = p;
    p += pattern.size() + 1;
    // The zeros are added as single characters because a string literal would stop at them; the
    // wide dialog needs them to find the pairs.
    filter += Widen(name.c_str()) + u'\0' + Widen(pattern.c_str()) + u'\0';
  }
  filter.push_back(u'\0');
  const std::u16string title = Widen(a->lpstrTitle), dir = Widen(a->lpstrInitialDir), ext = Widen(a->lpstrDefExt);
  std::u16string file = Widen(a->lpstrFile);
  // The wide buffer is at least as large as the caller's and always holds the proposed name with
  // its zero, so the proposal is not cut off.
  file.resize(std::max<size_t>(a->nMaxFile, file.size() + 1), u'\0');
  std::u16string fileTitle(a->nMaxFileTitle ? a->nMaxFileTitle : 1, u'\0');
  OPENFILENAMEW w{};
  w.lStructSize = sizeof w;
  w.hwndOwner = a->hwndOwner;
  // Null pointers stay null here and below, because the wide dialog treats them differently from
  // empty strings: a null title, for instance, selects "Open" or "Save As". The strings are locals
  // and outlive the call.
  w.lpstrFilter = a->lpstrFilter ? filter.c_str() : nullptr;
  w.nFilterIndex = a->nFilterIndex;
  w.lpstrFile = file.data();
  w.nMaxFile = static_cast<DWORD>(file.size());
  w.lpstrFileTitle = a->lpstrFileTitle ? fileTitle.data() : nullptr;
  w.nMaxFileTitle = a->nMaxFileTitle;
  w.lpstrInitialDir = a->lpstrInitialDir ? dir.c_str() : nullptr;
  w.lpstrTitle = a->lpstrTitle ? title.c_str() : nullptr;
  w.Flags = a->Flags;
  w.lpstrDefExt = a->lpstrDefExt ? ext.c_str() : nullptr;
  if (!RunFileDialog(&w, save)) return FALSE;
  // The answer may hold zeros (several names): convert it piece by piece.
  std::string out;
  // With several names the character before the first is the zero after the folder; with a single
  // path it is a backslash.
  const bool several = w.nFileOffset > 0 && w.lpstrFile[w.nFileOffset - 1] == 0;
  for (size_t i = 0; i < w.nMaxFile && w.lpstrFile[i] != 0;) {
    const std::u16string piece(w.lpstrFile + i);
    out += qv::CodePageFromU16(CP_ACP, piece);
    i += piece.size() + 1;
    // A single path is complete after one piece. For several, each piece gets its zero back, and
    // the empty string at the end stops the loop.
    if (!several) break;
    out.push_back('\0');
  }
  // Checked again in bytes: in a multibyte code page the text can need more bytes than it had wide
  // characters, so passing the wide check is not enough.
  if (out.size() + 1 > a->nMaxFile) {
    t_error = FNERR_BUFFERTOOSMALL;
    return FALSE;
  }
  std::memcpy(a->lpstrFile, out.data(), out.size());
  a->lpstrFile[out.size()] = 0;
  // The wide offsets count characters, the narrow ones bytes. Narrowing the part before the name
  // and taking its length gives the right value even when a folder name holds two-byte characters.
  const std::string head = qv::CodePageFromU16(CP_ACP, std::u16string(w.lpstrFile, w.nFileOffset));
  a->nFileOffset = static_cast<WORD>(head.size());
  const std::string toExt = w.nFileExtension ? qv::CodePageFromU16(CP_ACP, std::u16string(w.lpstrFile, w.nFileExtension)) : "";
  a->nFileExtension = static_cast<WORD>(toExt.size());
  a->Flags = w.Flags;
  if (a->lpstrFileTitle && a->nMaxFileTitle) {
    const std::string t = qv::CodePageFromU16(CP_ACP, std::u16string(fileTitle.c_str()));
    const size_t k = std::min<size_t>(t.size(), a->nMaxFileTitle - 1);
    std::memcpy(a->lpstrFileTitle, t.data(), k);
    a->lpstrFileTitle[k] = 0;
  }
  return TRUE;
}

// ---- the colour dialog ---------------------------------------------------------------------

struct ColorDialog {
  COLORREF current = 0;
  COLORREF custom[16] = {};
  // The slot that the next added colour goes into. It starts at 0 with each dialog and does not
  // look for a free slot.
  int nextSlot = 0;
};

int ReadChannel(HWND dialog, int id) {
  BOOL ok = FALSE;
  const UINT v = GetDlgItemInt(dialog, id, &ok, FALSE);
  // An empty field or one that is no number counts as 0, and 300 counts as 255.
  return ok ? static_cast<int>(std::min<UINT>(v, 255)) : 0;
}

// Setting a field can send EN_CHANGE, and ColorProc then rebuilds c.current from fields that are
// only partly updated. The colour is passed by value, so the later fields still get the right
// parts, and after the last one the three agree again.
void ShowColor(HWND dialog, ColorDialog& c, COLORREF color) {
  c.current = color;
  SetDlgItemInt(dialog, COLOR_RED, GetRValue(color), FALSE);
  SetDlgItemInt(dialog, COLOR_GREEN, GetGValue(color), FALSE);
  SetDlgItemInt(dialog, COLOR_BLUE, GetBValue(color), FALSE);
  InvalidateRect(GetDlgItem(dialog, COLOR_CURRENT), nullptr, TRUE);
}

INT_PTR ColorProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* c = reinterpret_cast<ColorDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      c = reinterpret_cast<ColorDialog*>(lParam);
      // Stored before ShowColor, whose changes to the fields come back as WM_COMMAND and need the
      // pointer.
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      ShowColor(dialog, *c, c->current);
      return TRUE;
    case WM_DRAWITEM: {
      const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!c || !di) return FALSE;
      const int id = static_cast<int>(di->CtlID);
      // The sample field shows the present colour; the sixteen buttons map to their slots by their
      // distance from kCustomColorId. The clamp keeps an unexpected id inside the array.
      COLORREF color = id == COLOR_CURRENT ? c->current : c->custom[std::clamp(id - kCustomColorId, 0, 15)];
      RECT r = di->rcItem;
      // BF_ADJUST shrinks r to the inside of the edge, so the fill below does not paint over it.
      DrawEdge(di->hDC, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
      HBRUSH b = CreateSolidBrush(color & 0xFFFFFF);
      FillRect(di->hDC, &r, b);
      DeleteObject(b);
      return TRUE;
    }
    case WM_COMMAND: {
      if (!c) return FALSE;
      const int id = LOWORD(wParam);
      if (id >= kCustomColorId && id < kCustomColorId + 16) {
        ShowColor(dialog, *c, c->custom[id - kCustomColorId]);
      } else if ((id == COLOR_RED || id == COLOR_GREEN || id == COLOR_BLUE) && HIWORD(wParam) == EN_CHANGE) {
        // A typed number changes the colour and the sample but is not written back to the fields,
        // which would disturb the typing.
        c->current = RGB(ReadChannel(dialog, COLOR_RED), ReadChannel(dialog, COLOR_GREEN), ReadChannel(dialog, COLOR_BLUE));
        InvalidateRect(GetDlgItem(dialog, COLOR_CURRENT), nullptr, TRUE);
      } else if (id == COLOR_ADD) {
        c->custom[c->nextSlot] = c->current;
        InvalidateRect(GetDlgItem(dialog, kCustomColorId + c->nextSlot), nullptr, TRUE);
        // After the sixteenth slot it starts again at the first and overwrites it.
        c->nextSlot = (c->nextSlot + 1) % 16;
      } else if (id == IDOK) {
        c->current = RGB(ReadChannel(dialog, COLOR_RED), ReadChannel(dialog, COLOR_GREEN), ReadChannel(dialog, COLOR_BLUE));
        EndDialog(dialog, IDOK);
      } else if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
      }
      return TRUE;
    }
    default: return FALSE;
  }
}

BOOL RunColorDialog(HWND owner, COLORREF& result, COLORREF* custom, DWORD flags) {
  t_error = 0;
  ColorDialog c;
  // Without CC_RGBINIT the dialog starts from black and ignores what the caller's result holds.
  c.current = (flags & CC_RGBINIT) ? result & 0xFFFFFF : 0;
  // The caller's array, when given, must have room for sixteen colours: it is read here and
  // written again after OK.
  if (custom) std::copy(custom, custom + 16, c.custom);
  auto t = TemplateFrame(u"Color", 160, 130);
  t.items.push_back(Item(kDialogClassStatic, u"&Custom colors:", -1, SS_LEFT, 7, 7, 100, 8));
  for (int i = 0; i < 16; ++i)
    t.items.push_back(Item(kDialogClassButton, u"", kCustomColorId + i, BS_OWNERDRAW | WS_TABSTOP, static_cast<SHORT>(7 + (i % 8) * 18),
                           static_cast<SHORT>(18 + (i / 8) * 16), 16, 14));
  const char16_t* names[3] = {u"&Red:", u"&Green:", u"Bl&ue:"};
  for (int i = 0; i < 3; ++i) {
    t.items.push_back(Item(kDialogClassStatic, names[i], -1, SS_LEFT, 7, static_cast<SHORT>(56 + i * 16), 30, 8));
    // Relies on the ids of the red, green and blue fields following one another in this order.
    t.items.push_back(Item(kDialogClassEdit, u"", COLOR_RED + i, ES_NUMBER | WS_BORDER | WS_TABSTOP, 40,
                           static_cast<SHORT>(54 + i * 16), 30, 12));
  }
  t.items.push_back(Item(kDialogClassStatic, u"", COLOR_CURRENT, SS_OWNERDRAW, 90, 54, 60, 44));
  t.items.push_back(Item(kDialogClassButton, u"&Add to Custom Colors", COLOR_ADD, BS_PUSHBUTTON | WS_TABSTOP, 7, 104, 90, 14));
  t.items.push_back(Item(kDialogClassButton, u"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 103, 88, 50, 14));
  t.items.push_back(Item(kDialogClassButton, u"Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 103, 104, 50, 14));
  HWND root = owner && IsWindow(owner) ? RootOf(owner) : nullptr;
  HWND dialog = CreateDialogFrom(nullptr, t, root, ColorProc, reinterpret_cast<LPARAM>(&c));
  if (!dialog) return t_error = CDERR_INITIALIZATION, FALSE;
  // Colours added to the custom slots are dropped as well when the user cancels.
  if (RunModalLoop(dialog, root) != IDOK) return FALSE;
  result = c.current;
  if (custom) std::copy(c.custom, c.custom + 16, custom);
  return TRUE;
}

}  // namespace

BOOL GetOpenFileNameW(OPENFILENAMEW* ofn) { return RunFileDialog(ofn, false); }
BOOL GetSaveFileNameW(OPENFILENAMEW* ofn) { return RunFileDialog(ofn, true); }
BOOL GetOpenFileNameA(OPENFILENAMEA* ofn) { return RunFileDialogA(ofn, false); }
BOOL GetSaveFileNameA(OPENFILENAMEA* ofn) { return RunFileDialogA(ofn, true); }
// Reading the error does not clear it; the next dialog run on this thread does.
DWORD CommDlgExtendedError() { return t_error; }

BOOL ChooseColorW(CHOOSECOLORW* cc) {
  if (!cc || cc->lStructSize < sizeof(CHOOSECOLORW)) return t_error = CDERR_STRUCTSIZE, FALSE;
  return RunColorDialog(cc->hwndOwner, cc->rgbResult, cc->lpCustColors, cc->Flags);
}

BOOL ChooseColorA(CHOOSECOLORA* cc) {
  if (!cc || cc->lStructSize < sizeof(CHOOSECOLORA)) return t_error = CDERR_STRUCTSIZE, FALSE;
  // The narrow form needs no conversion, because the fields passed on hold no text.
  return RunColorDialog(cc->hwndOwner, cc->rgbResult, cc->lpCustColors, cc->Flags);
}
