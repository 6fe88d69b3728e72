// Help requests: HTML Help and WinHelp. Every request is recorded in a process-wide log that
// tests and hosts read. When the environment variable QV_HELP_VIEWER names a program, HTML
// Help's display commands start it with the help file (its Linux path) and the topic as two
// arguments (no shell is involved) and answer a window; otherwise they answer NULL.
// "hhctrl.ocx" is a built-in module of the loader: HtmlHelpA (also ordinal 14), HtmlHelpW (15).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/types.h"
#include "platform/window.h"

inline constexpr UINT HH_DISPLAY_TOPIC = 0x0000;  // data: the topic's name, or 0
inline constexpr UINT HH_HELP_FINDER = 0x0000;
inline constexpr UINT HH_DISPLAY_TOC = 0x0001;
inline constexpr UINT HH_DISPLAY_INDEX = 0x0002;
inline constexpr UINT HH_DISPLAY_SEARCH = 0x0003;
inline constexpr UINT HH_DISPLAY_TEXT_POPUP = 0x000E;    // data: an HH_POPUP
inline constexpr UINT HH_HELP_CONTEXT = 0x000F;          // data: a context number
inline constexpr UINT HH_TP_HELP_CONTEXTMENU = 0x0010;  // caller: the control; data: id pairs ended by 0, 0
inline constexpr UINT HH_TP_HELP_WM_HELP = 0x0011;
inline constexpr UINT HH_CLOSE_ALL = 0x0012;

inline constexpr UINT HELP_CONTEXT = 0x0001;
inline constexpr UINT HELP_QUIT = 0x0002;
inline constexpr UINT HELP_INDEX = 0x0003;
inline constexpr UINT HELP_CONTENTS = 0x0003;
inline constexpr UINT HELP_HELPONHELP = 0x0004;
inline constexpr UINT HELP_CONTEXTPOPUP = 0x0008;
inline constexpr UINT HELP_CONTEXTMENU = 0x000A;  // caller: the control; data: id pairs ended by 0, 0
inline constexpr UINT HELP_FINDER = 0x000B;
inline constexpr UINT HELP_WM_HELP = 0x000C;
inline constexpr UINT HELP_KEY = 0x0101;  // data: a keyword

// A text shown in a small window at pt (screen coordinates). pszText is narrow for HtmlHelpA
// and wide for HtmlHelpW; pszFont is "face,points,charset,format".
struct HH_POPUP {
  int cbStruct;
  HINSTANCE hinst;
  UINT idString;
  const void* pszText;
  POINT pt;
  COLORREF clrForeground;
  COLORREF clrBackground;
  RECT rcMargins;
  const void* pszFont;
};

HWND HtmlHelpW(HWND caller, LPCWSTR file, UINT command, DWORD_PTR data);
// Texts converted with the ANSI code page.
HWND HtmlHelpA(HWND caller, LPCSTR file, UINT command, DWORD_PTR data);
BOOL WinHelpW(HWND caller, LPCWSTR file, UINT command, ULONG_PTR data);
BOOL WinHelpA(HWND caller, LPCSTR file, UINT command, ULONG_PTR data);

namespace qv::platform {

struct HelpRequest {
  bool html = false;  // HtmlHelp, else WinHelp
  HWND caller = nullptr;
  std::u16string file;
  UINT command = 0;
  std::u16string topic;  // a topic or keyword given as text, or a context number written out
  std::vector<std::pair<DWORD, DWORD>> contextIds;  // control id, help id
  // HH_DISPLAY_TEXT_POPUP: the text (in topic), where it shows and its font.
  POINT popupAt{};
  std::u16string popupFont;
};

std::vector<HelpRequest> HelpRequests();
void ClearHelpRequests();
// Waits for the viewers started so far; their exit statuses in order.
std::vector<int> WaitForHelpViewers();

}  // namespace qv::platform
