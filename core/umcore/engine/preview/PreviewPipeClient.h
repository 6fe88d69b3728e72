// PreviewPipeClient: the print job's connection to the outside preview program's instancing
// pipe. While connected, a keep-alive thread sends one PREVIEW_CMD_PONG header every 500 ms
// until Stop, the client's destruction, or a failed write. The job's thread may write its own
// whole messages on the same handle (message mode, one write per message).
#pragma once

#include <string>

#include "platform/types.h"

// 0 when the 16-byte header was written; ERROR_INVALID_PARAMETER for a NULL or invalid handle;
// else the error of WriteFile.
DWORD SendPreviewCommand(HANDLE hPipe, DWORD command);

class PreviewPipeClient {
 public:
  static constexpr DWORD kKeepAliveMs = 500;
  static constexpr int kOpenAttempts = 5;
  static constexpr int kConnectRounds = 5;
  static constexpr DWORD kBusyWaitMs = 20000;

  PreviewPipeClient() = default;
  ~PreviewPipeClient();
  PreviewPipeClient(const PreviewPipeClient&) = delete;
  PreviewPipeClient& operator=(const PreviewPipeClient&) = delete;

  // "\\.\pipe\PrintPreviewInstancingPipe(0xff010310)".
  static std::u16string PipeName();
  // 0, or the error of the last failed connection attempt.
  DWORD Open();
  // Ends the keep-alive thread, then closes the pipe; any time, any number of times.
  void Stop();
  // The pipe in message read mode, or NULL.
  static HANDLE ConnectPipe(const std::u16string& name);
  HANDLE GetPipe() const { return pipe_; }
  bool HasThread() const { return thread_ != nullptr; }

 private:
  static DWORD KeepAlive(void* client);

  HANDLE pipe_ = nullptr;
  HANDLE thread_ = nullptr;
  HANDLE stopEvent_ = nullptr;
};
