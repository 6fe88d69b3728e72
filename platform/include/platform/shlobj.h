// The shell's folder functions: item lists, the shell allocator, the folder browser (a modal
// dialog with a tree of the mapped drives) and making folders. "shell32.dll" is a built-in
// module of the loader answering these, the folder maker also as ordinal 165.
#pragma once

#include "platform/com.h"
#include "platform/types.h"
#include "platform/window.h"

// An item list here holds one item: the folder's Windows path in UTF-16 (no terminator),
// after a two-byte size, then a zero size. The empty list is "My Computer".
struct SHITEMID {
  USHORT cb;
  BYTE abID[1];
};
struct ITEMIDLIST {
  SHITEMID mkid;
};
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;

inline constexpr IID IID_IMalloc = {0x00000002, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
struct IMalloc : IUnknown {
  virtual void* STDMETHODCALLTYPE Alloc(SIZE_T cb) = 0;
  virtual void* STDMETHODCALLTYPE Realloc(void* pv, SIZE_T cb) = 0;
  virtual void STDMETHODCALLTYPE Free(void* pv) = 0;
  virtual SIZE_T STDMETHODCALLTYPE GetSize(void* pv) = 0;
  virtual int STDMETHODCALLTYPE DidAlloc(void* pv) = 0;
  virtual void STDMETHODCALLTYPE HeapMinimize() = 0;
};
using LPMALLOC = IMalloc*;
// The task allocator (CoTaskMemAlloc), which frees item lists; one reference for the caller.
HRESULT SHGetMalloc(IMalloc** malloc);
void ILFree(LPITEMIDLIST pidl);

inline constexpr int CSIDL_DESKTOP = 0x0000;
inline constexpr int CSIDL_DRIVES = 0x0011;  // My Computer
// CSIDL_DRIVES and CSIDL_DESKTOP give the empty list; others E_INVALIDARG.
HRESULT SHGetSpecialFolderLocation(HWND owner, int folder, LPITEMIDLIST* pidl);
// FALSE for a list that names no file-system folder.
BOOL SHGetPathFromIDListW(LPCITEMIDLIST pidl, LPWSTR path);
BOOL SHGetPathFromIDListA(LPCITEMIDLIST pidl, LPSTR path);

using BFFCALLBACK = int (*)(HWND hwnd, UINT msg, LPARAM lParam, LPARAM data);
struct BROWSEINFOW {
  HWND hwndOwner;
  LPCITEMIDLIST pidlRoot;
  LPWSTR pszDisplayName;  // MAX_PATH characters: the chosen folder's name
  LPCWSTR lpszTitle;
  UINT ulFlags;
  BFFCALLBACK lpfn;
  LPARAM lParam;
  int iImage;
};
struct BROWSEINFOA {
  HWND hwndOwner;
  LPCITEMIDLIST pidlRoot;
  LPSTR pszDisplayName;
  LPCSTR lpszTitle;
  UINT ulFlags;
  BFFCALLBACK lpfn;
  LPARAM lParam;
  int iImage;
};
inline constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;  // OK only on a file-system folder
inline constexpr UINT BIF_DONTGOBELOWDOMAIN = 0x0002;
inline constexpr UINT BIF_STATUSTEXT = 0x0004;
inline constexpr UINT BIF_EDITBOX = 0x0010;
inline constexpr UINT BIF_NEWDIALOGSTYLE = 0x0040;
// The callback's messages (the browser's window, the message, its value, BROWSEINFO.lParam)
// and what it may send the browser.
inline constexpr UINT BFFM_INITIALIZED = 1;
inline constexpr UINT BFFM_SELCHANGED = 2;  // lParam: the new selection's item list
inline constexpr UINT BFFM_ENABLEOK = WM_USER + 101;  // lParam TRUE or FALSE
inline constexpr UINT BFFM_SETSELECTIONA = WM_USER + 102;
inline constexpr UINT BFFM_SETSELECTIONW = WM_USER + 103;  // wParam TRUE: lParam a path; else an item list
inline constexpr UINT BFFM_SETSTATUSTEXTW = WM_USER + 104;
inline constexpr int kBrowseTreeId = 0x3741;
// The chosen folder's item list (free with the shell allocator), NULL after Cancel.
LPITEMIDLIST SHBrowseForFolderW(BROWSEINFOW* info);
LPITEMIDLIST SHBrowseForFolderA(BROWSEINFOA* info);

// Makes a folder and the missing folders above it: ERROR_SUCCESS, ERROR_ALREADY_EXISTS,
// ERROR_BAD_PATHNAME for a relative or invalid path, or the creation's error.
int SHCreateDirectoryExW(HWND owner, LPCWSTR path, const void* security);
int SHCreateDirectory(HWND owner, LPCWSTR path);
