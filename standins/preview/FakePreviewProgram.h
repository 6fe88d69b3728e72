// A stand-in for the maker's preview program, on the platform's pipes: it serves an instancing
// pipe, takes the driver pipe's name from it, connects, names its own pipe in a hello and then
// answers each sheet from a script. It records what it receives. Tests run it on a thread of
// their own or as the program fake_qwprpvw.
//
// Script steps, one per READY of the driver: "first", "prev", "next", "last", "print",
// "cancel" (the commands), "ping" (a ping before the next step), "foreign" (a print command
// under another magic, before the next step), "quit" (close both pipes),
// "mute" (stop answering the driver's pings and send nothing more). Behaviour before the
// hello: Options::hello false connects and never says hello; Options::helloName sends another
// name.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/file.h"
#include "platform/handle.h"
#include "platform/ipc.h"
#include "platform/thread.h"
#include "preview_msg.h"

namespace qv::standins {

struct PreviewRecord {
  DWORD command = 0;
  DWORD subCode = 0;
  DWORD length = 0;
  std::vector<BYTE> payload;  // for PAGE_DATA only the chunk header
  DWORD bytes = 0;            // the message's size as read
};

class FakePreviewProgram {
 public:
  struct Options {
    std::u16string instancingPipe = u"\\\\.\\pipe\\PrintPreviewInstancingPipe(0xff010310)";
    std::u16string programPipe;  // empty: made from the driver pipe's name
    bool hello = true;
    std::u16string helloName;  // empty: the program pipe
    DWORD helloSubCode = PREVIEW_SUB_TEXT;
    std::vector<std::string> script;
    bool answerPings = true;
  };

  static Options Script(std::vector<std::string> steps) {
    Options o;
    o.script = std::move(steps);
    return o;
  }
  static Options NoHello() {
    Options o;
    o.hello = false;
    return o;
  }
  static Options HelloNaming(std::u16string name) {
    Options o;
    o.helloName = std::move(name);
    return o;
  }
  static Options HelloOfKind(DWORD subCode) {
    Options o;
    o.helloSubCode = subCode;
    return o;
  }

  explicit FakePreviewProgram(Options options) : options_(std::move(options)) {}
  ~FakePreviewProgram() { Close(); }

  // Creates the instancing pipe; false when it cannot be made.
  bool Serve() {
    instancing_ = CreateNamedPipeW(options_.instancingPipe.c_str(), PIPE_ACCESS_DUPLEX,
                                   PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT, 1, 65536, 65536, 0, nullptr);
    if (instancing_ == INVALID_HANDLE_VALUE) instancing_ = nullptr;
    return instancing_ != nullptr;
  }

  // The whole conversation; returns when the driver closes, the script quits or a pipe breaks.
  void Run() {
    if (instancing_ == nullptr) return;
    if (!ConnectNamedPipe(instancing_, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) return;
    std::u16string driverName;
    while (driverName.empty()) {
      std::vector<BYTE> m;
      if (!ReadMessage(instancing_, &m)) return;
      if (m.size() >= 16 && Word(m, 0) == PREVIEW_PIPE_MAGIC && Word(m, 4) == PREVIEW_CMD_PIPE_NAME) {
        for (size_t i = 16; i + 1 < m.size(); i += 2) {
          const char16_t c = static_cast<char16_t>(m[i] | m[i + 1] << 8);
          if (c == 0) break;
          driverName.push_back(c);
        }
        announced = driverName;
      } else if (m.size() >= 8 && Word(m, 4) == PREVIEW_CMD_PONG) {
        ++keepAlives;
      }
    }
    driver_ = qv::platform::OpenPipeClient(driverName, GENERIC_READ | GENERIC_WRITE);
    if (driver_ == nullptr || driver_ == INVALID_HANDLE_VALUE) {
      driver_ = nullptr;
      return;
    }
    if (!options_.hello) {
      // Connected, and silent: the driver gives up waiting for a hello and closes its end.
      std::vector<BYTE> m;
      while (ReadMessage(driver_, &m)) {
      }
      return;
    }
    std::u16string own = options_.programPipe;
    if (own.empty()) own = u"\\\\.\\pipe\\FakeQwprpvw" + driverName.substr(driverName.size() - 4);
    program_ = CreateNamedPipeW(own.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_NOWAIT,
                                1, PREVIEW_PIPE_BYTES, PREVIEW_PIPE_BYTES, 0, nullptr);
    if (program_ == INVALID_HANDLE_VALUE) {
      program_ = nullptr;
      return;
    }
    SendHello(options_.helloName.empty() ? own : options_.helloName);
    // The driver opens this pipe after the hello, or gives up and closes the driver pipe.
    for (int waited = 0;; ++waited) {
      if (ConnectNamedPipe(program_, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED) break;
      if (waited > 60000) return;
      DWORD avail = 0;
      if (!PeekNamedPipe(driver_, nullptr, 0, nullptr, &avail, nullptr) && GetLastError() == ERROR_BROKEN_PIPE) return;
      Sleep(1);
    }
    DWORD mode = PIPE_READMODE_MESSAGE | PIPE_WAIT;
    SetNamedPipeHandleState(program_, &mode, nullptr, nullptr);
    size_t step = 0;
    bool mute = false;
    std::vector<BYTE> m;
    while (ReadMessage(program_, &m)) {
      PreviewRecord r;
      r.bytes = static_cast<DWORD>(m.size());
      if (m.size() >= 16) {
        r.command = Word(m, 4);
        r.subCode = Word(m, 8);
        r.length = Word(m, 12);
        const size_t keep = r.command == PREVIEW_CMD_PAGE_DATA ? std::min<size_t>(8, m.size() - 16) : m.size() - 16;
        r.payload.assign(m.begin() + 16, m.begin() + 16 + static_cast<std::ptrdiff_t>(keep));
      }
      records.push_back(r);
      if (r.command == PREVIEW_CMD_CLOSE) break;
      if (r.command == PREVIEW_CMD_PING) {
        if (options_.answerPings && !mute) Send(PREVIEW_CMD_PONG);
        continue;
      }
      if (r.command != PREVIEW_CMD_READY || mute) continue;
      for (;;) {
        if (step >= options_.script.size()) {
          mute = true;
          break;
        }
        const std::string& s = options_.script[step++];
        if (s == "ping") {
          Send(PREVIEW_CMD_PING);
          continue;
        }
        if (s == "foreign") {
          // Another program's message, even with a command of ours, is not ours.
          PREVIEW_MSG_HEADER h{0x12345678, PREVIEW_CMD_PRINT, 0, 0};
          DWORD written = 0;
          WriteFile(driver_, &h, sizeof h, &written, nullptr);
          continue;
        }
        if (s == "quit") {
          Close();
          return;
        }
        if (s == "mute") {
          mute = true;
          break;
        }
        Send(CommandOf(s));
        break;
      }
    }
  }

  void Close() {
    for (HANDLE* h : {&program_, &driver_, &instancing_}) {
      if (*h != nullptr) CloseHandle(*h);
      *h = nullptr;
    }
  }

  // Sends a raw message on the driver pipe (tests of foreign messages).
  bool SendRaw(const std::vector<BYTE>& bytes) {
    DWORD written = 0;
    return driver_ != nullptr && WriteFile(driver_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  }

  std::u16string announced;
  int keepAlives = 0;
  std::vector<PreviewRecord> records;

  static DWORD Word(const std::vector<BYTE>& m, size_t at) {
    return static_cast<DWORD>(m[at]) | static_cast<DWORD>(m[at + 1]) << 8 | static_cast<DWORD>(m[at + 2]) << 16 |
           static_cast<DWORD>(m[at + 3]) << 24;
  }

  static DWORD CommandOf(const std::string& s) {
    if (s == "first") return PREVIEW_CMD_FIRST_PAGE;
    if (s == "prev") return PREVIEW_CMD_PREV_PAGE;
    if (s == "next") return PREVIEW_CMD_NEXT_PAGE;
    if (s == "last") return PREVIEW_CMD_LAST_PAGE;
    if (s == "print") return PREVIEW_CMD_PRINT;
    if (s == "cancel") return PREVIEW_CMD_CANCEL;
    return PREVIEW_CMD_PONG;
  }

 private:
  static constexpr DWORD PREVIEW_PIPE_BYTES = 10240000;

  static bool ReadMessage(HANDLE pipe, std::vector<BYTE>* out) {
    out->clear();
    std::vector<BYTE> chunk(1 << 20);
    for (;;) {
      DWORD got = 0;
      const BOOL ok = ReadFile(pipe, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr);
      out->insert(out->end(), chunk.begin(), chunk.begin() + got);
      if (ok) return true;
      if (GetLastError() != ERROR_MORE_DATA) return false;
    }
  }

  void Send(DWORD command) {
    PREVIEW_MSG_HEADER h{PREVIEW_PIPE_MAGIC, command, 0, 0};
    DWORD written = 0;
    if (driver_ != nullptr) WriteFile(driver_, &h, sizeof h, &written, nullptr);
  }

  void SendHello(const std::u16string& name) {
    std::vector<BYTE> m(16);
    for (char16_t c : name) {
      m.push_back(static_cast<BYTE>(c));
      m.push_back(static_cast<BYTE>(c >> 8));
    }
    m.push_back(0);
    m.push_back(0);
    const DWORD bytes = static_cast<DWORD>(m.size() - 16);
    const DWORD length = options_.helloSubCode == PREVIEW_SUB_TEXT_CHARS ? bytes / 2 : bytes;
    const PREVIEW_MSG_HEADER h{PREVIEW_PIPE_MAGIC, PREVIEW_CMD_HELLO, options_.helloSubCode, length};
    std::memcpy(m.data(), &h, sizeof h);
    SendRaw(m);
  }

  Options options_;
  HANDLE instancing_ = nullptr;
  HANDLE driver_ = nullptr;
  HANDLE program_ = nullptr;
};

}  // namespace qv::standins
