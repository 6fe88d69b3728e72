/*
 * Carries one question and its answer over two mailslots, both named from the server and printer.
 * SendPopupRequest creates the reply slot first, so that it exists before the manager can read its
 * name from the request; then it opens the manager's slot, writes the request and polls for the
 * answer. No state is kept between calls. ServerPart is not applied here: the server text is used
 * as the caller passes it.
 */
#include "popup/PopupClient.h"

#include <algorithm>
#include <cstring>

#include "platform/errors.h"
#include "platform/file.h"
#include "platform/handle.h"
#include "platform/ipc.h"
#include "platform/thread.h"
#include "platform/time.h"

namespace qv::popup {

namespace {

// Copies at most chars - 1 characters, so the field always ends in a zero: a field of 300 keeps
// 299. The field size must be at least 1.
void CopyField(WCHAR* field, size_t chars, const std::u16string& text) {
  std::memset(field, 0, chars * sizeof(WCHAR));
  const size_t n = std::min(text.size(), chars - 1);
  std::copy_n(text.begin(), n, field);
}

// Local time in days, so a difference times 86400 gives seconds.
double Now() {
  SYSTEMTIME st{};
  GetLocalTime(&st);
  double t = 0;
  SystemTimeToVariantTime(&st, &t);
  return t;
}

}  // namespace

std::u16string ServerPart(const std::u16string& serverName) {
  if (serverName.empty()) return {};
  if (serverName.find(u"\\CSR|") != std::u16string::npos) {
    // Drops the first six characters wherever the mark was found: "\\CSR|host" becomes "\\host".
    return serverName.size() > 6 ? u"\\\\" + serverName.substr(6) : u"\\\\";
  }
  return serverName;
}

std::u16string ManagerSlotName(const std::u16string& server, const std::u16string& printer) {
  if (server.empty()) return std::u16string(POPUP_MAILSLOT_PREFIX) + u"\\" + printer;
  // The server brings its own leading backslashes, so none is added before it.
  return std::u16string(POPUP_MAILSLOT_PREFIX) + server + u"\\" + printer;
}

std::u16string ReplySlotName(const std::u16string& server, const std::u16string& printer) {
  if (server.empty()) return std::u16string(POPUP_REPLY_MAILSLOT_PREFIX) + u"\\" + printer;
  return std::u16string(POPUP_REPLY_MAILSLOT_PREFIX) + server + u"\\" + printer;
}

void FillRequest(POPUP_REQUEST* request, DWORD kind, DWORD style, const std::u16string& text,
                 const std::u16string& caption, const std::u16string& replySlot) {
  std::memset(request, 0, sizeof *request);
  request->cbSize = sizeof(POPUP_REQUEST);
  request->dwKind = kind;
  request->dwStyle = style;
  CopyField(request->szCaption, 260, caption);
  CopyField(request->szText, 300, text);
  CopyField(request->szReplySlot, 260, replySlot);
}

bool SendPopupRequest(const std::u16string& server, const std::u16string& printer, DWORD kind,
                      DWORD* answer, const std::u16string& text, const std::u16string& caption,
                      const PopupTimings& timings) {
  if (answer == nullptr) return false;
  const std::u16string replyName = ReplySlotName(server, printer);
  POPUP_REQUEST request;
  FillRequest(&request, kind, *answer, text, caption, replyName);
  HANDLE reply = CreateMailslotW(replyName.c_str(), 0, MAILSLOT_WAIT_FOREVER, nullptr);
  if (reply == INVALID_HANDLE_VALUE || reply == nullptr) return false;
  const std::u16string managerName = ManagerSlotName(server, printer);
  HANDLE manager = INVALID_HANDLE_VALUE;
  for (int i = 0; i < timings.attempts; ++i) {
    manager = CreateFileW(managerName.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool opened = manager != INVALID_HANDLE_VALUE && manager != nullptr;
    // No such mailslot: no manager is there to answer, and waiting brings none.
    if (!opened && GetLastError() == ERROR_FILE_NOT_FOUND) break;
    timings.sleep(timings.sleepMs);
    if (opened) break;
  }
  if (manager == INVALID_HANDLE_VALUE || manager == nullptr) {
    CloseHandle(reply);
    return false;
  }
  bool written = false;
  for (int i = 0; i < timings.attempts && !written; ++i) {
    DWORD n = 0;
    // A short write counts as failed, and the whole request is sent again.
    written = WriteFile(manager, &request, sizeof request, &n, nullptr) && n == sizeof request;
    timings.sleep(timings.sleepMs);
  }
  CloseHandle(manager);
  if (!written) {
    CloseHandle(reply);
    return false;
  }
  const double start = Now();
  DWORD count = 0;
  for (;;) {
    timings.sleep(timings.sleepMs);
    count = 0;
    GetMailslotInfo(reply, nullptr, nullptr, &count, nullptr);
    // The slot is polled at least once, even with a wait of zero. The default 0.003472 days times
    // 86400 is about 300 seconds. A failed query leaves count at 0 and simply polls on.
    if (count > 0 || Now() - start >= timings.replyDays) break;
  }
  if (count > 0) {
    DWORD value = 0, n = 0;
    // The answer is taken only when it is a whole 4-byte result.
    if (ReadFile(reply, &value, sizeof value, &n, nullptr) && n == sizeof value) *answer = value;
  }
  CloseHandle(reply);
  return true;
}

}  // namespace qv::popup
