#include <mutex>

#include "platform/msgbox.h"
#include "platform/text.h"

namespace {

std::mutex g_lock;
std::vector<qv::platform::MessageBoxRecord> g_shown;
qv::platform::MessageBoxResponder g_responder;

int FirstButton(UINT type) {
  switch (type & 0xF) {
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO: return IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
    default: return IDOK;
  }
}

}  // namespace

int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
  qv::platform::MessageBoxRecord record{hWnd, lpText ? lpText : u"", lpCaption ? lpCaption : u"Error",
                                        uType};
  qv::platform::MessageBoxResponder responder;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    g_shown.push_back(record);
    responder = g_responder;
  }
  // The responder runs unlocked: it may show another box.
  return responder ? responder(record) : FirstButton(uType);
}

int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  std::u16string text = qv::U16FromCodePage(CP_ACP, lpText ? lpText : "");
  std::u16string caption = qv::U16FromCodePage(CP_ACP, lpCaption ? lpCaption : "Error");
  return MessageBoxW(hWnd, text.c_str(), caption.c_str(), uType);
}

namespace qv::platform {

void SetMessageBoxResponder(MessageBoxResponder responder) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_responder = std::move(responder);
}

std::vector<MessageBoxRecord> ShownMessageBoxes() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_shown;
}

void ClearShownMessageBoxes() {
  std::lock_guard<std::mutex> lock(g_lock);
  g_shown.clear();
}

}  // namespace qv::platform
