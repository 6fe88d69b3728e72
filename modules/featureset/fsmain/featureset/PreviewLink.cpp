/*
 * Carries print preview sheets to an outside program and brings the user's choices back, over one
 * named pipe for each direction. Connect has to come first: it creates the driver pipe, announces
 * its name, waits for a client and then for the hello that names the program's pipe. SendPage then
 * writes a sheet as a run of messages, and WaitForCommand blocks until a choice arrives. Reads go
 * through ReadLoop into one shared buffer, so a ReceivedMessage is valid just until the next read.
 * A broken driver pipe closes both handles, after which SendPage and WaitForCommand return
 * ERROR_INVALID_HANDLE.
 */
#include "PreviewLink.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/errors.h"
#include "platform/file.h"
#include "platform/handle.h"
#include "platform/ipc.h"
#include "platform/random.h"
#include "platform/sysinfo.h"
#include "platform/thread.h"

// The leading :: reaches the Windows function; a plain Sleep would call this method again without
// end.
void PreviewClock::Sleep(DWORD milliseconds) { ::Sleep(milliseconds); }

namespace qv::preview {
namespace {

constexpr std::u16string_view kPipePrefix = u"\\\\.\\pipe\\";

// Folds A to Z in the name alone, since the prefix is lower case already. The prefix has nine
// characters and the name must be longer, so the bare prefix is refused.
bool IsLocalPipeName(std::u16string_view name) {
  if (name.size() <= kPipePrefix.size()) return false;
  for (size_t i = 0; i < kPipePrefix.size(); ++i) {
    char16_t c = name[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != kPipePrefix[i]) return false;
  }
  return true;
}

// Put together byte by byte, so neither the alignment of p nor the host's byte order matters: 01
// 02 00 00 gives 0x0201. The caller guarantees four readable bytes.
DWORD Read32(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
         static_cast<DWORD>(p[3]) << 24;
}

void Put32(BYTE* p, DWORD v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

}  // namespace

// The payload is not copied but points into data, so that buffer must outlive the message. The
// header fields are filled before the magic is checked, so they are set even when
// ERROR_NOT_SUPPORTED comes back.
DWORD ParseMessage(const BYTE* data, DWORD size, ReceivedMessage* out) {
  if (data == nullptr || out == nullptr || size < sizeof(PREVIEW_MSG_HEADER)) return ERROR_INVALID_PARAMETER;
  out->header.magic = Read32(data);
  out->header.command = Read32(data + 4);
  out->header.subCode = Read32(data + 8);
  out->header.length = Read32(data + 12);
  if (out->header.magic != PREVIEW_PIPE_MAGIC) return ERROR_NOT_SUPPORTED;
  out->payload = data + sizeof(PREVIEW_MSG_HEADER);
  out->available = size - static_cast<DWORD>(sizeof(PREVIEW_MSG_HEADER));
  // With 40 bytes after the header, a length field of 100 gives 40 and one of 10 gives 10.
  out->payloadSize = std::min<DWORD>(out->header.length, out->available);
  return 0;
}

DWORD ParseHelloName(const ReceivedMessage& hello, std::u16string* name) {
  if (name == nullptr) return ERROR_INVALID_PARAMETER;
  name->clear();
  DWORD capacity = 0;  // characters, terminator included
  switch (hello.header.subCode) {
    // Both sub-codes end up as a count of characters: a length of 80 allows 40 characters here,
    // but 80 in the next case.
    case PREVIEW_SUB_TEXT: capacity = hello.header.length / 2; break;
    case PREVIEW_SUB_TEXT_CHARS: capacity = hello.header.length; break;
    default: return ERROR_INVALID_DATA;
  }
  // The length field is the program's claim (in characters with sub-code 9); the bytes read
  // are what there is.
  capacity = std::min<DWORD>(capacity, hello.available / 2);
  std::u16string text;
  // A zero must turn up within capacity; text that runs to the end without one is refused, and so
  // is a capacity of 0.
  for (DWORD i = 0; i < capacity; ++i) {
    const char16_t c = static_cast<char16_t>(hello.payload[2 * i] | hello.payload[2 * i + 1] << 8);
    if (c == 0) {
      if (!IsLocalPipeName(text)) return ERROR_INVALID_DATA;
      *name = std::move(text);
      return 0;
    }
    text.push_back(c);
  }
  return ERROR_INVALID_DATA;
}

// A null payload is fine when length is 0, because the copy is skipped. A failed allocation throws
// std::bad_alloc, which WriteMessage turns into an error code.
std::vector<BYTE> BuildMessage(DWORD command, DWORD subCode, const void* payload, DWORD length) {
  std::vector<BYTE> out(sizeof(PREVIEW_MSG_HEADER) + length);
  Put32(out.data(), PREVIEW_PIPE_MAGIC);
  Put32(out.data() + 4, command);
  Put32(out.data() + 8, subCode);
  Put32(out.data() + 12, length);
  if (length != 0) std::memcpy(out.data() + sizeof(PREVIEW_MSG_HEADER), payload, length);
  return out;
}

std::vector<BYTE> TextPayload(std::u16string_view text) {
  // Twice what the units and terminator need: the room the program's reader expects.
  std::vector<BYTE> out(4 * text.size() + 4, 0);
  // Five characters make 24 bytes: 10 of text, 2 of terminator and 12 of padding. Only the text is
  // written, as the vector starts zeroed.
  for (size_t i = 0; i < text.size(); ++i) {
    out[2 * i] = static_cast<BYTE>(text[i]);
    out[2 * i + 1] = static_cast<BYTE>(text[i] >> 8);
  }
  return out;
}

}  // namespace qv::preview

using qv::preview::ReceivedMessage;

namespace {

// This limit and kSilenceMs are counted in sleeps of kPollMs, which makes 100 polls each.
constexpr DWORD kConnectWaitMs = 5000;
constexpr DWORD kPollMs = 50;
constexpr DWORD kSilenceMs = 5000;
constexpr int kPings = 5;
constexpr int kReplyOpenTries = 5;
constexpr DWORD kReplyBusyWaitMs = 20000;
constexpr int kNameTries = 8;

PreviewClock& DefaultClock() {
  static PreviewClock clock;
  return clock;
}

void Log(const char* what, DWORD error) {
  char line[160];
  std::snprintf(line, sizeof line, "QWFS31RT preview: %s (error %lu)\n", what, static_cast<unsigned long>(error));
  OutputDebugStringA(line);
}

// The number is lower-case hex without leading zeros: 0x1A gives a name ending in
// PrintPreviewDriverPipe1a.
std::u16string DriverPipeNameFor(DWORD identity) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(identity));
  std::u16string name = u"\\\\.\\pipe\\PrintPreviewDriverPipe";
  for (const char* p = hex; *p != 0; ++p) name.push_back(static_cast<char16_t>(*p));
  return name;
}

}  // namespace

CPrintWindow2::CPrintWindow2(HANDLE hInstancingPipe, PreviewClock* clock)
    : instancingPipe_(hInstancingPipe), clock_(clock != nullptr ? clock : &DefaultClock()) {}

CPrintWindow2::~CPrintWindow2() { ClosePipes(); }

// Clearing the handles makes a second call harmless, which the destructor needs after ReadLoop has
// closed them. The buffer is kept, so Connect still refuses to run again.
void CPrintWindow2::ClosePipes() {
  if (programPipe_ != nullptr) CloseHandle(programPipe_);
  if (driverPipe_ != nullptr) CloseHandle(driverPipe_);
  programPipe_ = nullptr;
  driverPipe_ = nullptr;
}

// Header and payload are joined first because each write on a message pipe is a message of its
// own; two writes would arrive as two messages.
DWORD CPrintWindow2::WriteMessage(HANDLE pipe, DWORD command, DWORD subCode, DWORD length, const void* payload) {
  if (pipe == nullptr || (length != 0 && payload == nullptr)) return ERROR_INVALID_PARAMETER;
  std::vector<BYTE> message;
  try {
    message = qv::preview::BuildMessage(command, subCode, payload, length);
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  DWORD written = 0;
  if (!WriteFile(pipe, message.data(), static_cast<DWORD>(message.size()), &written, nullptr)) return GetLastError();
  return 0;
}

DWORD CPrintWindow2::WriteCommand(HANDLE pipe, DWORD command) { return WriteMessage(pipe, command, 0, 0, nullptr); }

DWORD CPrintWindow2::WriteText(HANDLE pipe, DWORD command, const std::u16string& text) {
  std::vector<BYTE> payload;
  try {
    payload = qv::preview::TextPayload(text);
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  return WriteMessage(pipe, command, PREVIEW_SUB_TEXT, static_cast<DWORD>(payload.size()), payload.data());
}

DWORD CPrintWindow2::Connect() {
  // An attempt that got as far as creating the driver pipe leaves one of these set, even if it
  // failed afterwards. Only a failure before that lets Connect be tried again.
  if (buffer_ != nullptr || programPipe_ != nullptr || driverPipe_ != nullptr) return 1;

  // A name nobody can guess, so no other program can sit on it before we do; one instance.
  HANDLE pipe = INVALID_HANDLE_VALUE;
  DWORD error = ERROR_ACCESS_DENIED;
  // ERROR_ACCESS_DENIED is what FILE_FLAG_FIRST_PIPE_INSTANCE yields when the name is already in
  // use, and it is worth another random name. Starting with that value lets the loop run the first
  // time; a different error ends it at once.
  for (int i = 0; i < kNameTries && pipe == INVALID_HANDLE_VALUE && error == ERROR_ACCESS_DENIED; ++i) {
    DWORD identity = 0;
    if (!qv::platform::RandomBytes(&identity, sizeof identity)) return ERROR_NOT_ENOUGH_MEMORY;  // no random source: no safe name
    driverPipeName_ = DriverPipeNameFor(identity);
    // WaitForClient and ReadLoop rest on PIPE_NOWAIT: connecting and reading return at once with
    // ERROR_PIPE_LISTENING or ERROR_NO_DATA, and the waiting is done through the clock.
    pipe = CreateNamedPipeW(driverPipeName_.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE,
                            PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_NOWAIT, 1, PREVIEW_PIPE_BUFFER_SIZE,
                            PREVIEW_PIPE_BUFFER_SIZE, 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE) error = GetLastError();
  }
  if (pipe == INVALID_HANDLE_VALUE) {
    driverPipeName_.clear();
    return error;
  }
  driverPipe_ = pipe;

  // Its result does not matter: without the announcement nobody comes, and the wait says so.
  WriteText(instancingPipe_, PREVIEW_CMD_PIPE_NAME, driverPipeName_);

  if (DWORD wait = WaitForClient(); wait != 0) {
    Log("the preview program did not connect", wait);
    return wait;
  }
  buffer_.reset(new (std::nothrow) BYTE[PREVIEW_PIPE_BUFFER_SIZE]);
  if (buffer_ == nullptr) return ERROR_NOT_ENOUGH_MEMORY;

  // Without a usable hello the link ends here with 6, the answer every later call would give
  // for the missing program pipe, so the caller need not send a sheet nobody can receive.
  for (;;) {
    ReceivedMessage message{};
    // A program that came but gave no usable hello has taken the preview: the link is up
    // without a program pipe, so that showing and waiting fail and the job is not printed
    // unseen.
    if (ReadLoop(&message, &error) == ReadEnd::GaveUp) {
      Log("the preview program sent no hello", error);
      return 0;
    }
    // Whatever comes before the hello is dropped unanswered, as there is no pipe yet to answer on.
    if (message.header.command != PREVIEW_CMD_HELLO) continue;
    HANDLE reply = nullptr;
    if (DWORD hello = OnHello(message, &reply); hello != 0) {
      Log("the preview program's hello was not usable", hello);
      return 0;
    }
    programPipe_ = reply;
    return 0;
  }
}

DWORD CPrintWindow2::WaitForClient() {
  for (DWORD waited = 0;;) {
    if (ConnectNamedPipe(driverPipe_, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED) {
      if (qv::platform::IsPipeClientOfThisUser(driverPipe_)) return 0;
      // Someone else's program: sent away, and the pipe listens again.
      DisconnectNamedPipe(driverPipe_);
      continue;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_PIPE_LISTENING) return error;
    // Adds up the sleeps asked for, not clock time, so the limit is reached after 100 polls with a
    // substitute clock too.
    if (waited >= kConnectWaitMs) return WAIT_TIMEOUT;
    clock_->Sleep(kPollMs);
    waited += kPollMs;
  }
}

// Five seconds of silence use up one of five pings and the sixth such silence ends the wait, so a
// silent program is given up after about 30 seconds. Before the hello there is no pipe to ping on,
// but the count runs all the same and bounds that wait too.
CPrintWindow2::ReadEnd CPrintWindow2::ReadLoop(ReceivedMessage* message, DWORD* error) {
  LONG silence = kSilenceMs;
  int pings = kPings;
  for (;;) {
    if (driverPipe_ == nullptr || buffer_ == nullptr) {
      *error = ERROR_INVALID_HANDLE;
      return ReadEnd::GaveUp;
    }
    DWORD read = 0;
    if (ReadFile(driverPipe_, buffer_.get(), PREVIEW_PIPE_BUFFER_SIZE, &read, nullptr)) {
      // A message too short or without the magic is dropped; the counts start afresh.
      if (qv::preview::ParseMessage(buffer_.get(), read, message) == 0) return ReadEnd::Message;
      silence = kSilenceMs;
      pings = kPings;
      continue;
    }
    // An empty pipe, ERROR_NO_DATA, is the one failure that keeps the loop going. A message larger
    // than the buffer, for example, ends it with ERROR_MORE_DATA.
    const DWORD failure = GetLastError();
    if (failure == ERROR_NO_DATA) {
      clock_->Sleep(kPollMs);
      silence -= static_cast<LONG>(kPollMs);
      if (silence > 0) continue;
      if (pings == 0) {
        *error = WAIT_TIMEOUT;
        return ReadEnd::GaveUp;
      }
      if (programPipe_ != nullptr) WriteCommand(programPipe_, PREVIEW_CMD_PING);
      silence = kSilenceMs;
      --pings;
      continue;
    }
    if (failure == ERROR_BROKEN_PIPE) ClosePipes();
    *error = failure;
    return ReadEnd::GaveUp;
  }
}

DWORD CPrintWindow2::OnHello(const ReceivedMessage& hello, HANDLE* out) {
  *out = nullptr;
  std::u16string name;
  if (DWORD parsed = qv::preview::ParseHelloName(hello, &name); parsed != 0) return parsed;
  HANDLE reply = OpenReplyPipe(name);
  if (reply == nullptr) {
    const DWORD error = GetLastError();
    // A last error of 0 would read as success without a handle, so it is replaced.
    return error != 0 ? error : ERROR_INVALID_HANDLE;
  }
  *out = reply;
  return 0;
}

// Failure is null, not INVALID_HANDLE_VALUE, with the reason in the last error. On success the
// caller owns the handle; Connect keeps it in programPipe_, which ClosePipes closes.
HANDLE CPrintWindow2::OpenReplyPipe(const std::u16string& name) {
  if (name.empty() || name.size() >= MAX_PATH) {
    SetLastError(ERROR_INVALID_NAME);
    return nullptr;
  }
  // Only pipes are opened: a name of a file or device from the program is never followed.
  // The platform's pipes carry no identity of ours to the server, so none is lent.
  for (int i = 0; i < kReplyOpenTries; ++i) {
    HANDLE pipe = qv::platform::OpenPipeClient(name, GENERIC_WRITE, 0, OPEN_EXISTING, 0);
    if (pipe != nullptr && pipe != INVALID_HANDLE_VALUE) {
      DWORD mode = PIPE_READMODE_MESSAGE;
      if (!SetNamedPipeHandleState(pipe, &mode, nullptr, nullptr)) {
        // Saved first because CloseHandle may change the last error that OnHello reads.
        const DWORD error = GetLastError();
        CloseHandle(pipe);
        SetLastError(error);
        return nullptr;
      }
      return pipe;
    }
    if (GetLastError() != ERROR_PIPE_BUSY) return nullptr;
    // A successful wait reserves nothing: another client can take the free instance first, so the
    // open is tried again. Five rounds of up to 20 seconds each bound this.
    if (!WaitNamedPipeW(name.c_str(), kReplyBusyWaitMs)) return nullptr;
  }
  SetLastError(ERROR_PIPE_BUSY);
  return nullptr;
}

DWORD CPrintWindow2::SendPage(DWORD navigationMask, const WCHAR* caption, const PREVIEW_PAGE_INFO* info,
                              const BYTE* bits) {
  if (caption == nullptr || info == nullptr || bits == nullptr) return ERROR_INVALID_PARAMETER;
  if (programPipe_ == nullptr) return ERROR_INVALID_HANDLE;
  DWORD first = 0;
  // Keeps the first error and ignores later ones: results of 0, 5 and 6 leave 5.
  auto keep = [&first](DWORD result) {
    if (first == 0) first = result;
  };
  std::u16string status = u"...";
  keep(SendPageData(programPipe_, status, *info, bits));
  std::u16string text(caption);
  if (text.size() >= PREVIEW_TEXT_CAPACITY) text.resize(PREVIEW_TEXT_CAPACITY - 1);
  // The caption uses the same command as the progress dots and follows them, so it is the last
  // status text of the sheet.
  keep(WriteText(programPipe_, PREVIEW_CMD_STATUS_TEXT, text));
  keep(WriteMessage(programPipe_, PREVIEW_CMD_VALUE, PREVIEW_SUB_DWORD, sizeof navigationMask, &navigationMask));
  keep(WriteCommand(programPipe_, PREVIEW_CMD_PAGE_DONE));
  keep(WriteCommand(programPipe_, PREVIEW_CMD_READY));
  return first;
}

DWORD CPrintWindow2::SendPageData(HANDLE pipe, std::u16string& status, const PREVIEW_PAGE_INFO& info,
                                  const BYTE* bits) {
  DWORD first = WriteMessage(pipe, PREVIEW_CMD_PAGE_INFO, PREVIEW_SUB_PAGE_INFO, sizeof info, &info);
  auto keep = [&first](DWORD result) {
    if (first == 0) first = result;
  };
  keep(WriteText(pipe, PREVIEW_CMD_STATUS_TEXT, status));

  const DWORD size = info.imageSize;
  const DWORD most = std::min<DWORD>(size, PREVIEW_CHUNK_MAX);
  constexpr DWORD kHead = sizeof(PREVIEW_MSG_HEADER) + sizeof(PREVIEW_PAGE_CHUNK);
  // One message buffer for every chunk: header, chunk header and bytes go in one write.
  std::unique_ptr<BYTE[]> chunk(new (std::nothrow) BYTE[kHead + most]);
  if (chunk == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  DWORD threshold = PREVIEW_PROGRESS_STEP;
  for (DWORD sent = 0; sent < size;) {
    const DWORD n = std::min<DWORD>(size - sent, PREVIEW_CHUNK_MAX);
    // Copied as it lies in memory, unlike the header BuildMessage writes, so the struct must match
    // the wire order without padding. The length covers the chunk header as well as the n image
    // bytes.
    const PREVIEW_MSG_HEADER header{PREVIEW_PIPE_MAGIC, PREVIEW_CMD_PAGE_DATA, PREVIEW_SUB_PAGE_DATA,
                                    n + static_cast<DWORD>(sizeof(PREVIEW_PAGE_CHUNK))};
    const PREVIEW_PAGE_CHUNK head{sent, n};
    std::memcpy(chunk.get(), &header, sizeof header);
    std::memcpy(chunk.get() + sizeof header, &head, sizeof head);
    std::memcpy(chunk.get() + kHead, bits + sent, n);
    DWORD written = 0;
    if (!WriteFile(pipe, chunk.get(), kHead + n, &written, nullptr)) {
      keep(GetLastError());
      // No further chunk is tried, but the page end below is still sent.
      break;
    }
    sent += n;
    // Adds at most one dot for a chunk. The first comes once more than 2355200 bytes are sent, the
    // next after more than 4710400.
    if (sent > threshold) {
      if (status.size() < PREVIEW_TEXT_CAPACITY - 1) status.push_back(u'.');
      keep(WriteText(pipe, PREVIEW_CMD_STATUS_TEXT, status));
      threshold += PREVIEW_PROGRESS_STEP;
    }
  }
  keep(WriteCommand(pipe, PREVIEW_CMD_PAGE_END));
  return first;
}

DWORD CPrintWindow2::WaitForCommand(DWORD* choice) {
  if (choice == nullptr) return ERROR_INVALID_PARAMETER;
  if (driverPipe_ == nullptr || programPipe_ == nullptr || buffer_ == nullptr) return ERROR_INVALID_HANDLE;
  for (;;) {
    ReceivedMessage message{};
    DWORD error = 0;
    if (ReadLoop(&message, &error) == ReadEnd::GaveUp) return error;
    const DWORD command = message.header.command;
    switch (command) {
      // The subtraction below needs these four commands to be consecutive and in the order of the
      // choices: PREVIEW_CMD_NEXT_PAGE, two after the first, gives 1 + 2 = 3.
      case PREVIEW_CMD_FIRST_PAGE:
      case PREVIEW_CMD_PREV_PAGE:
      case PREVIEW_CMD_NEXT_PAGE:
      case PREVIEW_CMD_LAST_PAGE: {
        const DWORD zero = 0;
        // The same message that carries the navigation mask in SendPage, here with no bit set.
        WriteMessage(programPipe_, PREVIEW_CMD_VALUE, PREVIEW_SUB_DWORD, sizeof zero, &zero);
        *choice = PREVIEW_CHOICE_FIRST_PAGE + (command - PREVIEW_CMD_FIRST_PAGE);
        return 0;
      }
      case PREVIEW_CMD_PRINT:
      case PREVIEW_CMD_CANCEL: {
        const DWORD zero = 0;
        WriteMessage(programPipe_, PREVIEW_CMD_VALUE, PREVIEW_SUB_DWORD, sizeof zero, &zero);
        WriteCommand(programPipe_, PREVIEW_CMD_CLOSE);
        *choice = command == PREVIEW_CMD_PRINT ? PREVIEW_CHOICE_PRINT : PREVIEW_CHOICE_CANCEL;
        return 0;
      }
      // ReadLoop starts again with full counts after this, so the wait has no overall limit while
      // the program keeps sending.
      case PREVIEW_CMD_PING: WriteCommand(programPipe_, PREVIEW_CMD_PONG); break;
      default: break;
    }
  }
}
