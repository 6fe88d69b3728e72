// The help log and the hand-over to a help viewer.
#include "platform/help.h"

#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/text.h"
#include "process/process_waits.h"
#include "ui/ui_internal.h"

extern char** environ;

namespace {

std::mutex g_lock;
std::vector<qv::platform::HelpRequest> g_log;
std::vector<pid_t> g_viewers;

// Context-help tables: pairs up to a zero pair; a missing end stops at a sane bound.
std::vector<std::pair<DWORD, DWORD>> Pairs(DWORD_PTR data) {
  std::vector<std::pair<DWORD, DWORD>> out;
  const auto* p = reinterpret_cast<const DWORD*>(data);
  for (int i = 0; p && i < 4096 && (p[0] || p[1]); ++i, p += 2) out.emplace_back(p[0], p[1]);
  return out;
}

bool TakesPairs(bool html, UINT command) {
  return html ? command == HH_TP_HELP_CONTEXTMENU || command == HH_TP_HELP_WM_HELP
              : command == HELP_CONTEXTMENU || command == HELP_WM_HELP;
}

void Record(qv::platform::HelpRequest r) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_log.push_back(std::move(r));
}

LRESULT HelpWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProcW(hwnd, msg, wParam, lParam); }

// The window HtmlHelp answers for a started viewer: hidden, owned by nobody.
HWND ViewerWindow() {
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = HelpWindowProc;
    wc.lpszClassName = u"HH Parent";
    return RegisterClassW(&wc) != 0;
  }();
  if (!registered) return nullptr;
  return CreateWindowExW(0, u"HH Parent", u"HTML Help", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
}

// Starts the viewer with the file and the topic as separate arguments; false when it cannot.
bool StartViewer(const std::u16string& file, const std::u16string& topic) {
  const char* viewer = std::getenv("QV_HELP_VIEWER");
  if (!viewer || !*viewer) return false;
  std::u16string windowsFile = file;
  const size_t sep = windowsFile.find(u"::");
  std::u16string inner = topic;
  if (sep != std::u16string::npos) {
    if (inner.empty()) inner = windowsFile.substr(sep + 2);
    windowsFile = windowsFile.substr(0, sep);
  }
  std::string path = qv::platform::MapPath(windowsFile);
  if (path.empty()) path = qv::Utf8FromU16(windowsFile);
  const std::string topicText = qv::Utf8FromU16(inner);
  std::vector<std::string> args{viewer, path};
  if (!topicText.empty()) args.push_back(topicText);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, viewer, nullptr, nullptr, argv.data(), environ) != 0) return false;
  std::lock_guard<std::mutex> lock(g_lock);
  g_viewers.push_back(pid);
  return true;
}

bool Displays(UINT command) {
  return command == HH_DISPLAY_TOPIC || command == HH_DISPLAY_TOC || command == HH_DISPLAY_INDEX ||
         command == HH_DISPLAY_SEARCH || command == HH_HELP_CONTEXT;
}

}  // namespace

HWND HtmlHelpW(HWND caller, LPCWSTR file, UINT command, DWORD_PTR data) {
  qv::platform::HelpRequest r;
  r.html = true;
  r.caller = caller;
  r.file = file ? qv::platform::ui::FromPtr(file) : u"";
  r.command = command;
  if (command == HH_DISPLAY_TOPIC && data) r.topic = qv::platform::ui::FromPtr(reinterpret_cast<LPCWSTR>(data));
  if (command == HH_HELP_CONTEXT) r.topic = qv::U16FromCodePage(CP_UTF8, std::to_string(static_cast<DWORD>(data)));
  if (TakesPairs(true, command)) r.contextIds = Pairs(data);
  if (command == HH_DISPLAY_TEXT_POPUP && data) {
    const auto* popup = reinterpret_cast<const HH_POPUP*>(data);
    if (popup->pszText) r.topic = qv::platform::ui::FromPtr(static_cast<LPCWSTR>(popup->pszText));
    if (popup->pszFont) r.popupFont = qv::platform::ui::FromPtr(static_cast<LPCWSTR>(popup->pszFont));
    r.popupAt = popup->pt;
  }
  const std::u16string f = r.file, topic = r.topic;
  Record(std::move(r));
  if (!Displays(command) || f.empty() || !StartViewer(f, topic)) return nullptr;
  return ViewerWindow();
}

HWND HtmlHelpA(HWND caller, LPCSTR file, UINT command, DWORD_PTR data) {
  const std::u16string f = file ? qv::U16FromCodePage(CP_ACP, file) : u"";
  std::u16string topic;
  if (command == HH_DISPLAY_TOPIC && data) {
    topic = qv::U16FromCodePage(CP_ACP, reinterpret_cast<const char*>(data));
    data = reinterpret_cast<DWORD_PTR>(topic.c_str());
  }
  HH_POPUP popup{};
  std::u16string font;
  if (command == HH_DISPLAY_TEXT_POPUP && data) {
    popup = *reinterpret_cast<const HH_POPUP*>(data);
    if (popup.pszText) topic = qv::U16FromCodePage(CP_ACP, static_cast<const char*>(popup.pszText));
    if (popup.pszFont) font = qv::U16FromCodePage(CP_ACP, static_cast<const char*>(popup.pszFont));
    popup.pszText = popup.pszText ? topic.c_str() : nullptr;
    popup.pszFont = popup.pszFont ? font.c_str() : nullptr;
    data = reinterpret_cast<DWORD_PTR>(&popup);
  }
  return HtmlHelpW(caller, file ? f.c_str() : nullptr, command, data);
}

BOOL WinHelpW(HWND caller, LPCWSTR file, UINT command, ULONG_PTR data) {
  qv::platform::HelpRequest r;
  r.caller = caller;
  r.file = file ? qv::platform::ui::FromPtr(file) : u"";
  r.command = command;
  if (command == HELP_KEY && data) r.topic = qv::platform::ui::FromPtr(reinterpret_cast<LPCWSTR>(data));
  if (command == HELP_CONTEXT || command == HELP_CONTEXTPOPUP)
    r.topic = qv::U16FromCodePage(CP_UTF8, std::to_string(static_cast<DWORD>(data)));
  if (TakesPairs(false, command)) r.contextIds = Pairs(data);
  Record(std::move(r));
  return TRUE;
}

BOOL WinHelpA(HWND caller, LPCSTR file, UINT command, ULONG_PTR data) {
  const std::u16string f = file ? qv::U16FromCodePage(CP_ACP, file) : u"";
  std::u16string key;
  if (command == HELP_KEY && data) {
    key = qv::U16FromCodePage(CP_ACP, reinterpret_cast<const char*>(data));
    data = reinterpret_cast<ULONG_PTR>(key.c_str());
  }
  return WinHelpW(caller, file ? f.c_str() : nullptr, command, data);
}

namespace qv::platform {

std::vector<HelpRequest> HelpRequests() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_log;
}

void ClearHelpRequests() {
  std::lock_guard<std::mutex> lock(g_lock);
  g_log.clear();
}

std::vector<int> WaitForHelpViewers() {
  std::vector<pid_t> pids;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    pids.swap(g_viewers);
  }
  return WaitForExits(pids);
}

}  // namespace qv::platform
