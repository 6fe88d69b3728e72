// CPrintWindow2: the driver's end of the conversation with the outside preview program.
//
// The link serves the driver pipe (it only reads there) and writes on the program's own pipe,
// whose name the program sends in its hello; it announces the driver pipe once on the job's
// instancing pipe, which stays the job's. Every message is one pipe message of a
// PREVIEW_MSG_HEADER and its payload, written with one call. Results are Windows error codes.
//
// What arrives on the driver pipe is outside input: a message is taken only with the magic, its
// payload only as far as the bytes read reach, and the program pipe only under a pipe name.
// The driver pipe's name carries a random part and admits only a client of this user.
//
// Used by one thread (the job's rendering thread); waits go through a PreviewClock, so tests
// run the time-outs without waiting them out.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"
#include "preview_msg.h"

// The sleeps of the link's polling loops.
class PreviewClock {
 public:
  virtual ~PreviewClock() = default;
  virtual void Sleep(DWORD milliseconds);
};

inline constexpr DWORD PREVIEW_PIPE_BUFFER_SIZE = 10240000;
inline constexpr DWORD PREVIEW_PROGRESS_STEP = 2355200;
inline constexpr DWORD PREVIEW_TEXT_CAPACITY = 260;  // characters of a status text or caption

inline constexpr DWORD PREVIEW_NAV_FIRST = 0x1;
inline constexpr DWORD PREVIEW_NAV_PREVIOUS = 0x2;
inline constexpr DWORD PREVIEW_NAV_NEXT = 0x4;
inline constexpr DWORD PREVIEW_NAV_LAST = 0x8;
inline constexpr DWORD PREVIEW_NAV_ALWAYS = 0x30;

inline constexpr DWORD PREVIEW_CHOICE_FIRST_PAGE = 1;
inline constexpr DWORD PREVIEW_CHOICE_PREV_PAGE = 2;
inline constexpr DWORD PREVIEW_CHOICE_NEXT_PAGE = 3;
inline constexpr DWORD PREVIEW_CHOICE_LAST_PAGE = 4;
inline constexpr DWORD PREVIEW_CHOICE_PRINT = 5;
inline constexpr DWORD PREVIEW_CHOICE_CANCEL = 6;

namespace qv::preview {

// One message as read: its header and as much payload as both the length field and the bytes
// read allow (available: all the bytes read after the header).
struct ReceivedMessage {
  PREVIEW_MSG_HEADER header;
  const BYTE* payload;
  DWORD payloadSize;
  DWORD available;
};

// 0 with the message; 87 for fewer bytes than a header, 50 without the magic.
DWORD ParseMessage(const BYTE* data, DWORD size, ReceivedMessage* out);

// The program-pipe name of a hello: sub-code 10 allows length / 2 characters, 9 length
// characters, terminator included, and never more than the payload holds. 0 with the name,
// 13 for another sub-code, a name without its terminator in that room, or one that does not
// name a local pipe (\\.\pipe\...).
DWORD ParseHelloName(const ReceivedMessage& hello, std::u16string* name);

// A whole message: header, then payload.
std::vector<BYTE> BuildMessage(DWORD command, DWORD subCode, const void* payload, DWORD length);
// A text payload: the UTF-16LE units, a zero terminator, then zeros up to 4 x n + 4 bytes.
std::vector<BYTE> TextPayload(std::u16string_view text);

}  // namespace qv::preview

class CPrintWindow2 {
 public:
  // hInstancingPipe: the job's connection to the program, borrowed (may be NULL).
  explicit CPrintWindow2(HANDLE hInstancingPipe, PreviewClock* clock = nullptr);
  ~CPrintWindow2();
  CPrintWindow2(const CPrintWindow2&) = delete;
  CPrintWindow2& operator=(const CPrintWindow2&) = delete;

  // Creates and announces the driver pipe, waits up to 5 s for the program and then for its
  // hello, and opens the program pipe. 0 when the program pipe is open; 1 when this link has
  // connected before; 6 when the program connected without a usable hello (or left); 8, 258
  // (nobody connected in time) or the error of creating the pipe.
  DWORD Connect();
  // One sheet: 0; 87 for a missing argument; 6 without the program pipe; else the error of the
  // first write that failed (the rest of the sheet's messages are still tried).
  DWORD SendPage(DWORD navigationMask, const WCHAR* caption, const PREVIEW_PAGE_INFO* info, const BYTE* bits);
  // Reads until the program chooses: 0 with *choice set; 87, 6, 258 (five pings unanswered) or
  // the read error that ended the wait (ERROR_BROKEN_PIPE when the program went away).
  DWORD WaitForCommand(DWORD* choice);

  void ClearInstancingPipe() { instancingPipe_ = nullptr; }
  const std::u16string& DriverPipeName() const { return driverPipeName_; }
  bool HasProgramPipe() const { return programPipe_ != nullptr; }

 private:
  enum class ReadEnd { Message, GaveUp };

  DWORD WriteMessage(HANDLE pipe, DWORD command, DWORD subCode, DWORD length, const void* payload);
  DWORD WriteCommand(HANDLE pipe, DWORD command);
  DWORD WriteText(HANDLE pipe, DWORD command, const std::u16string& text);
  DWORD SendPageData(HANDLE pipe, std::u16string& status, const PREVIEW_PAGE_INFO& info, const BYTE* bits);
  DWORD WaitForClient();
  DWORD OnHello(const qv::preview::ReceivedMessage& hello, HANDLE* out);
  HANDLE OpenReplyPipe(const std::u16string& name);
  // One message into the receive buffer, or GaveUp with *error the reason.
  ReadEnd ReadLoop(qv::preview::ReceivedMessage* message, DWORD* error);
  void ClosePipes();

  HANDLE instancingPipe_;
  PreviewClock* clock_;
  HANDLE driverPipe_ = nullptr;
  HANDLE programPipe_ = nullptr;
  std::unique_ptr<BYTE[]> buffer_;
  std::u16string driverPipeName_;
};
