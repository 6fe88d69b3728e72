/*
 * Connects to the preview pipe and keeps the connection alive from a second thread. Open ends any
 * earlier connection, tries ConnectPipe several times and then starts KeepAlive, which reads pipe_
 * and stopEvent_ from the same object. Stop has to end that thread before it closes those handles,
 * and the destructor relies on it. The members have no lock, so Open and Stop must not run at the
 * same time.
 */
#include "preview/PreviewPipeClient.h"

#include "platform/errors.h"
#include "platform/file.h"
#include "platform/handle.h"
#include "platform/ipc.h"
#include "platform/sync.h"
#include "platform/text.h"
#include "platform/thread.h"
#include "preview_msg.h"

namespace {

constexpr char16_t kInstancingPipe[] = u"\\\\.\\pipe\\PrintPreviewInstancingPipe";

bool Valid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }

}  // namespace

DWORD SendPreviewCommand(HANDLE hPipe, DWORD command) {
  if (!Valid(hPipe)) return ERROR_INVALID_PARAMETER;
  PREVIEW_MSG_HEADER header{PREVIEW_PIPE_MAGIC, command, 0, 0};
  DWORD written = 0;
  if (!WriteFile(hPipe, &header, sizeof header, &written, nullptr)) return GetLastError();
  return 0;
}

PreviewPipeClient::~PreviewPipeClient() { Stop(); }

std::u16string PreviewPipeClient::PipeName() {
  std::u16string name = kInstancingPipe + qv::FormatU16("(0x%x)", PREVIEW_PIPE_MAGIC);
  if (name.size() > 259) name.resize(259);
  return name;
}

HANDLE PreviewPipeClient::ConnectPipe(const std::u16string& name) {
  if (name.empty()) return nullptr;
  HANDLE pipe = INVALID_HANDLE_VALUE;
  for (int round = 0; round < kConnectRounds; ++round) {
    pipe = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                       nullptr);
    if (Valid(pipe)) break;
    // Only a busy pipe is worth another round; any other error goes back at once for Open to read.
    if (GetLastError() != ERROR_PIPE_BUSY) return nullptr;
    // A successful wait does not reserve the pipe: another client may take it first, hence the
    // loop.
    if (!WaitNamedPipeW(name.c_str(), kBusyWaitMs)) return nullptr;
  }
  if (!Valid(pipe)) return nullptr;
  DWORD mode = PIPE_READMODE_MESSAGE;
  if (!SetNamedPipeHandleState(pipe, &mode, nullptr, nullptr)) {
    // Saved because CloseHandle may change the last error, which Open reads.
    DWORD error = GetLastError();
    CloseHandle(pipe);
    SetLastError(error);
    return nullptr;
  }
  return pipe;
}

DWORD PreviewPipeClient::Open() {
  Stop();
  const std::u16string name = PipeName();
  Sleep(50);
  HANDLE pipe = nullptr;
  DWORD error = ERROR_FILE_NOT_FOUND;
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    pipe = ConnectPipe(name);
    if (pipe != nullptr) break;
    error = GetLastError();
    // No wait after the last attempt: nothing follows it.
    if (attempt + 1 < kOpenAttempts) Sleep(50);
  }
  if (pipe == nullptr) {
    SetLastError(error);
    return error;
  }
  pipe_ = pipe;
  if (stopEvent_ == nullptr) {
    // Manual reset, so the signal stays set for both waits in KeepAlive.
    stopEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  } else {
    ResetEvent(stopEvent_);
  }
  // Without a stop event the thread could not be ended safely: stay connected without it.
  if (stopEvent_ != nullptr) {
    thread_ = CreateThread(nullptr, 0, &PreviewPipeClient::KeepAlive, this, 0, nullptr);
  }
  return 0;
}

DWORD PreviewPipeClient::KeepAlive(void* param) {
  auto* client = static_cast<PreviewPipeClient*>(param);
  if (client == nullptr) return ERROR_INVALID_PARAMETER;
  DWORD result = 0;
  while (result == 0 && WaitForSingleObject(client->stopEvent_, 0) != WAIT_OBJECT_0 &&
         client->pipe_ != nullptr) {
    // A failed write ends the loop, but pipe_ stays open until Stop.
    result = SendPreviewCommand(client->pipe_, PREVIEW_CMD_PONG);
    // Waiting on the stop event instead of sleeping lets Stop end the thread at once.
    WaitForSingleObject(client->stopEvent_, kKeepAliveMs);
  }
  return 0;
}

void PreviewPipeClient::Stop() {
  if (thread_ != nullptr) {
    if (stopEvent_ != nullptr) {
      // Signal, wait, then close: the thread uses both the event and the pipe until it has ended.
      SetEvent(stopEvent_);
      WaitForSingleObject(thread_, INFINITE);
      CloseHandle(stopEvent_);
      stopEvent_ = nullptr;
    }
    CloseHandle(thread_);
    thread_ = nullptr;
  }
  // Reached with an event left when the thread could not be created.
  if (stopEvent_ != nullptr) {
    CloseHandle(stopEvent_);
    stopEvent_ = nullptr;
  }
  if (pipe_ != nullptr) {
    CloseHandle(pipe_);
    pipe_ = nullptr;
  }
}
