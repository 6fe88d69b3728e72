// Named pipes. The process that creates a pipe name owns a listening socket for it and an
// accepting thread; a client connects, says what access it wants, and is told either that an
// instance took it (with the pipe's type), that all instances are busy, or that its access is
// not allowed. WaitNamedPipeW asks the same thread whether an instance is free.
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "base/handle_table.h"
#include "base/process_id.h"
#include "ipc/clients.h"
#include "ipc/local_socket.h"
#include "ipc/pipe_channel.h"
#include "platform/errors.h"
#include "platform/ipc.h"
#include "platform/thread.h"
#include "sync/run_folder.h"

namespace qv::platform::ipc {
namespace {

// Every Hello and Answer starts with this value; a struct without it is not taken as part of the
// handshake.
constexpr std::uint32_t kHelloMagic = 0x51565031;  // "QVP1"
// A connect request keeps its socket, which becomes the pipe itself; a probe only learns the
// status and is then closed.
constexpr std::uint32_t kAskConnect = 1;
constexpr std::uint32_t kAskProbe = 2;
constexpr std::uint32_t kStatusOk = 0;
constexpr std::uint32_t kStatusBusy = 1;
constexpr std::uint32_t kStatusDenied = 2;
// Limits the wait for the other side's struct in both directions: the Hello in Serve, the Answer
// in Ask. The listener's thread serves one client at a time, so without a limit one silent client
// would keep all the others waiting.
constexpr int kHandshakeMs = 5000;

// Sent as raw bytes between processes of one machine, so there is no byte order conversion; the
// size check below guards against a layout with padding.
struct Hello {
  std::uint32_t magic;
  std::uint32_t ask;
  std::uint32_t wantRead;
  std::uint32_t wantWrite;
};
static_assert(sizeof(Hello) == 16);

// Goes back on the same socket. The type tells the client whether to expect framed messages, and
// defaultTimeout serves WaitNamedPipeW.
struct Answer {
  std::uint32_t magic;
  std::uint32_t status;
  std::uint32_t messageType;
  std::uint32_t defaultTimeout;
};
static_assert(sizeof(Answer) == 16);

// Reads exactly size bytes within timeoutMs; false on time-out, end or error.
bool ReadExactly(int fd, void* buffer, std::size_t size, int timeoutMs) {
  auto* p = static_cast<BYTE*>(buffer);
  // The deadline is for the whole struct: a peer that sends one byte at a time does not get a new
  // timeout with each byte.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (size > 0) {
    // Rounding up matters near the end: 0.4 ms left becomes a 1 ms poll, where rounding down would
    // give 0 and report a time-out too early.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd pfd{fd, POLLIN, 0};
    int r = ::poll(&pfd, 1, static_cast<int>(left.count()));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    ssize_t n = ::recv(fd, p, size, MSG_DONTWAIT);
    // The poll may wake without data to take; going round again is right because the deadline
    // still holds.
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// There is no loop, so a partial send counts as failure; that is enough for the 16-byte handshake
// structs. MSG_NOSIGNAL makes a vanished peer an error here instead of a SIGPIPE for the process.
bool SendAll(int fd, const void* buffer, std::size_t size) {
  return ::send(fd, buffer, size, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
}

// What both ends of a connection share: the channel and the modes of this handle.
class PipeEnd : public KernelObject {
 public:
  PipeEnd(bool messageType, bool canRead, bool canWrite, bool messageRead, bool nowait)
      : messageType_(messageType), canRead_(canRead), canWrite_(canWrite), messageRead_(messageRead),
        nowait_(nowait) {}

  BOOL Read(void* buffer, DWORD toRead, DWORD* read) override {
    DWORD ignored;
    // The channel writes its count without a null check, so a caller that passed no counter gets a
    // local one.
    DWORD* out = read ? read : &ignored;
    *out = 0;
    if (!buffer && toRead) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    if (!canRead_) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    // This reference keeps the channel alive during the read, even if another thread disconnects
    // the instance meanwhile; the shutdown then ends the read.
    auto channel = Channel();
    if (!channel) return FALSE;
    return channel->Read(buffer, toRead, out, messageRead_, !nowait_);
  }

  BOOL Write(const void* buffer, DWORD toWrite, DWORD* written) override {
    DWORD ignored;
    DWORD* out = written ? written : &ignored;
    *out = 0;
    if (!buffer && toWrite) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    // The right is checked before the state, so a read-only end reports access denied whether or
    // not it is connected.
    if (!canWrite_) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    auto channel = Channel();
    if (!channel) return FALSE;
    return channel->Write(buffer, toWrite, out);
  }

  BOOL Peek(void* buffer, DWORD size, DWORD* read, DWORD* total, DWORD* left) {
    auto channel = Channel();
    if (!channel) return FALSE;
    return channel->Peek(buffer, size, read, total, left);
  }

  // Replaces both modes at once: a mode of 0 means byte reads and blocking calls, whatever was set
  // before. Reading by message needs a pipe of message type, since a byte pipe carries no
  // boundaries.
  BOOL SetMode(DWORD mode) {
    if ((mode & PIPE_READMODE_MESSAGE) && !messageType_) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    messageRead_ = (mode & PIPE_READMODE_MESSAGE) != 0;
    nowait_ = (mode & PIPE_NOWAIT) != 0;
    return TRUE;
  }

  bool MessageRead() const { return messageRead_; }
  bool NoWait() const { return nowait_; }

 protected:
  // The connected channel, or null with the last error of this end's state.
  virtual std::shared_ptr<PipeChannel> Channel() = 0;

  const bool messageType_;
  const bool canRead_;
  const bool canWrite_;
  // Atomic because SetMode may run in one thread while another is reading through the same handle.
  std::atomic<bool> messageRead_;
  std::atomic<bool> nowait_;
};

class PipeClient final : public PipeEnd {
 public:
  // A client starts with byte reads and blocking calls even on a message pipe; it has to call
  // SetNamedPipeHandleState to read by message.
  PipeClient(std::shared_ptr<PipeChannel> channel, bool messageType, bool canRead, bool canWrite)
      : PipeEnd(messageType, canRead, canWrite, false, false), channel_(std::move(channel)) {}
  ~PipeClient() override { channel_->Shutdown(); }

 protected:
  // No lock is needed, as channel_ is set in the constructor and never replaced.
  std::shared_ptr<PipeChannel> Channel() override { return channel_; }

 private:
  std::shared_ptr<PipeChannel> channel_;
};

// Listener holds pointers to PipeServer while PipeServer calls Listener's methods, so Run and
// Serve are defined after both classes.
class PipeServer;

// The socket of one pipe name in this process and the thread that hands clients to instances.
class Listener {
 public:
  // Fixed by the call that creates the name's first instance. Later instances must match the type
  // and access; their other values do not change these. The access is seen from the server:
  // inbound means that the server reads.
  struct Params {
    bool messageType;
    DWORD access;
    DWORD maxInstances;
    DWORD defaultTimeout;
    DWORD outBuffer;
    DWORD inBuffer;
  };

  Listener(ObjectPaths paths, Fd ownerLock, Fd socket, Fd stop, Params params)
      : paths_(std::move(paths)), ownerLock_(std::move(ownerLock)), socket_(std::move(socket)),
        stop_(std::move(stop)), params_(params) {}

  // The order matters: wake the thread, join it, and only then close the socket it polls.
  // ownerLock_ is a member and so outlives this body, which means the unlink happens while this
  // process still owns the name and cannot remove the socket of a next owner.
  ~Listener() {
    const std::uint64_t one = 1;
    (void)!::write(stop_.get(), &one, sizeof one);
    if (thread_.joinable()) thread_.join();
    socket_.reset();
    ::unlink((paths_.folder + "/" + paths_.socketFile).c_str());
  }

  // Separate from the constructor, so that the thread sees a complete object. It uses this without
  // a reference, which holds because the destructor joins it.
  void Start() { thread_ = std::thread([this] { Run(); }); }

  const Params& Settings() const { return params_; }
  // Guards instances_. Where a PipeServer's own lock is needed too, this one is taken first.
  std::mutex& Lock() { return lock_; }
  // The pointers own nothing: each PipeServer takes itself out in its destructor, under the lock.
  std::vector<PipeServer*>& Instances() { return instances_; }

 private:
  void Run();
  void Serve(Fd client);

  ObjectPaths paths_;
  Fd ownerLock_;
  Fd socket_;
  // An eventfd, polled beside the socket, whose only use is to end Run.
  Fd stop_;
  const Params params_;
  std::mutex lock_;
  std::vector<PipeServer*> instances_;
  std::thread thread_;
};

class PipeServer final : public PipeEnd {
 public:
  // An instance starts as Listening. Offer moves it to Connected, Disconnect to Disconnected, and
  // only Connect brings it back to Listening. A client that goes away changes nothing here: the
  // instance stays Connected until Disconnect is called.
  enum class State { Listening, Connected, Disconnected };

  // The base class is initialised before listener_, so the settings are read before the pointer is
  // moved from.
  PipeServer(std::shared_ptr<Listener> listener, DWORD pipeMode)
      : PipeEnd(listener->Settings().messageType, (listener->Settings().access & PIPE_ACCESS_INBOUND) != 0,
                (listener->Settings().access & PIPE_ACCESS_OUTBOUND) != 0, (pipeMode & PIPE_READMODE_MESSAGE) != 0,
                (pipeMode & PIPE_NOWAIT) != 0),
        listener_(std::move(listener)) {}

  ~PipeServer() override {
    {
      // Leaving the list comes first: once this lock is released, the accepting thread can no
      // longer offer a client to an object that is going away. The last instance also drops the
      // last lasting reference to the Listener, whose destructor joins that thread; this lock must
      // be free by then, because the thread may be waiting for it.
      std::lock_guard guard(listener_->Lock());
      auto& list = listener_->Instances();
      list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    if (channel_) channel_->Shutdown();
  }

  // Under the listener's lock: takes a client when listening.
  bool Offer(const std::shared_ptr<PipeChannel>& channel, const ucred& peer) {
    std::lock_guard guard(lock_);
    if (state_ != State::Listening) return false;
    channel_ = channel;
    peer_ = peer;
    state_ = State::Connected;
    // Wakes a thread that waits in Connect.
    changed_.notify_all();
    return true;
  }

  bool IsListening() {
    std::lock_guard guard(lock_);
    return state_ == State::Listening;
  }

  // Clients may take an instance as soon as it exists, so one can be there before the first call.
  // That case returns FALSE with ERROR_PIPE_CONNECTED, and the connection is usable.
  BOOL Connect() {
    // Keeps the Listener, and with it the mutex that outer refers to, until this call is over.
    std::shared_ptr<Listener> keep = listener_;
    std::unique_lock<std::mutex> outer(keep->Lock());  // the order Offer uses
    std::unique_lock guard(lock_);
    if (state_ == State::Connected) {
      SetLastError(ERROR_PIPE_CONNECTED);
      return FALSE;
    }
    state_ = State::Listening;
    // Serve needs the listener's lock to call Offer; holding it through the wait below would mean
    // that no client could ever arrive.
    outer.unlock();
    // The instance goes on listening after this return, so a later call finds either the same
    // answer or ERROR_PIPE_CONNECTED.
    if (NoWait()) {
      SetLastError(ERROR_PIPE_LISTENING);
      return FALSE;
    }
    // Ends through Offer or through a Disconnect from another thread; the second case gives
    // ERROR_NO_DATA.
    changed_.wait(guard, [&] { return state_ != State::Listening; });
    if (state_ == State::Connected) return TRUE;
    SetLastError(ERROR_NO_DATA);
    return FALSE;
  }

  // The connected client's credentials, as the kernel gave them when it connected.
  std::optional<ucred> Peer() {
    std::lock_guard guard(lock_);
    // peer_ keeps its old value after a disconnect, so the state decides whether it means
    // anything.
    if (state_ != State::Connected) return std::nullopt;
    return peer_;
  }

  // Works from any state. It takes only this instance's lock, and the channel is moved out under
  // it but shut down afterwards; a thread reading through its own reference sees the end of the
  // stream.
  BOOL Disconnect() {
    std::shared_ptr<PipeChannel> old;
    {
      std::lock_guard guard(lock_);
      old = std::move(channel_);
      state_ = State::Disconnected;
      changed_.notify_all();
    }
    if (old) old->Shutdown();
    return TRUE;
  }

 protected:
  std::shared_ptr<PipeChannel> Channel() override {
    std::lock_guard guard(lock_);
    switch (state_) {
      case State::Listening:
        SetLastError(ERROR_PIPE_LISTENING);
        return nullptr;
      case State::Disconnected:
        SetLastError(ERROR_PIPE_NOT_CONNECTED);
        return nullptr;
      case State::Connected:
        // Returned as a copy, so the caller may use it after the lock is released.
        return channel_;
    }
    return nullptr;
  }

 private:
  std::shared_ptr<Listener> listener_;
  std::mutex lock_;
  std::condition_variable changed_;
  State state_ = State::Listening;
  // Set exactly while the state is Connected.
  std::shared_ptr<PipeChannel> channel_;
  ucred peer_{};
};

void Listener::Run() {
  for (;;) {
    pollfd fds[2] = {{socket_.get(), POLLIN, 0}, {stop_.get(), POLLIN, 0}};
    int r = ::poll(fds, 2, -1);
    if (r < 0 && errno == EINTR) continue;
    // The stop signal is looked at before the socket, so clients still in the queue are not served
    // once the Listener is being destroyed.
    if (r < 0 || (fds[1].revents & POLLIN)) return;
    if (!(fds[0].revents & POLLIN)) continue;
    Fd client(::accept4(socket_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!client) continue;
    // An exception that left the thread's function would end the whole process through
    // std::terminate.
    try {
      Serve(std::move(client));
    } catch (...) {
      // A client that cannot be served is dropped; the pipe goes on.
    }
  }
}

void Listener::Serve(Fd client) {
  // Only this user's processes (or the administrator) may talk to our pipes.
  ucred cred{};
  socklen_t len = sizeof cred;
  // The kernel supplies these credentials, so they do not depend on anything the client says in
  // its Hello.
  if (::getsockopt(client.get(), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 ||
      (cred.uid != ::geteuid() && cred.uid != 0))
    return;
  Hello hello{};
  // Returning without an answer closes the connection; Ask then sees the end of the stream and
  // reports ERROR_FILE_NOT_FOUND.
  if (!ReadExactly(client.get(), &hello, sizeof hello, kHandshakeMs) || hello.magic != kHelloMagic) return;
  // Busy is the starting value, so the code below changes it only when an instance is free or the
  // access is refused.
  Answer answer{kHelloMagic, kStatusBusy, params_.messageType ? 1u : 0u, params_.defaultTimeout};
  // A probe reserves nothing: another client may take the free instance before the asker connects,
  // which then gets a busy answer.
  if (hello.ask == kAskProbe) {
    std::lock_guard guard(lock_);
    for (PipeServer* s : instances_)
      if (s->IsListening()) answer.status = kStatusOk;
    SendAll(client.get(), &answer, sizeof answer);
    return;
  }
  if (hello.ask != kAskConnect) return;
  // The client reads what the server writes, and the other way round.
  if ((hello.wantRead && !(params_.access & PIPE_ACCESS_OUTBOUND)) ||
      (hello.wantWrite && !(params_.access & PIPE_ACCESS_INBOUND))) {
    // For example, a pipe created with PIPE_ACCESS_INBOUND refuses a client that asks for
    // GENERIC_READ, because its server end never writes.
    answer.status = kStatusDenied;
    SendAll(client.get(), &answer, sizeof answer);
    return;
  }
  if (params_.outBuffer) {
    // The cap of 16,777,216 bytes also keeps the value positive as an int; 0xFFFFFFFF would
    // otherwise become -1. The size is a wish, so the result of setsockopt is ignored, and 0
    // leaves the system's default.
    int size = static_cast<int>(std::min<DWORD>(params_.outBuffer, 1u << 24));
    ::setsockopt(client.get(), SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
  }
  if (params_.inBuffer) {
    int size = static_cast<int>(std::min<DWORD>(params_.inBuffer, 1u << 24));
    ::setsockopt(client.get(), SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
  }
  // Connected before the client hears so, so that the server end is ready when CreateFileW
  // returns; writes wait until the answer is out, so it is the first thing the client reads.
  // Offer itself decides whether an instance still listens: DisconnectNamedPipe does not take
  // our lock, so an instance seen listening a moment before may have stopped: the client hears
  // that all instances are busy, never that it is connected to nobody.
  std::lock_guard guard(lock_);
  // The socket belongs to the channel from here on, which is why the answer goes out through
  // channel->Socket().
  auto channel = std::make_shared<PipeChannel>(std::move(client), params_.messageType);
  // Declared after channel, so it is released first; when no instance takes the client, the
  // channel and its mutex die at the end of this function.
  auto writes = channel->LockWrites();
  // The search stops at the first instance that accepts, so one client never gets two, and the
  // instance that was added earliest goes first.
  const bool taken =
      std::any_of(instances_.begin(), instances_.end(), [&](PipeServer* s) { return s->Offer(channel, cred); });
  if (taken) answer.status = kStatusOk;
  SendAll(channel->Socket(), &answer, sizeof answer);
}

// Pipe names of this process.
struct Listeners {
  // CreatePipe holds this from lookup to registration, so two threads that create the same name
  // cannot both start a Listener.
  std::mutex lock;
  // Weak, because the instances own the Listener: when the last one goes, the socket goes too, and
  // the next creation of the name replaces the expired entry.
  std::map<std::u16string, std::weak_ptr<Listener>> byName;
  pid_t owner = qv::platform::detail::ProcessId();  // a forked child serves none of its parent's pipes
};

Listeners& TheListeners() {
  static Listeners listeners;
  return listeners;
}

// Creation fails with INVALID_HANDLE_VALUE, whereas OpenNamedPipeClient below fails with nullptr.
HANDLE Fail(DWORD error) {
  SetLastError(error);
  return INVALID_HANDLE_VALUE;
}

// Adds an instance to the name's Listener, or first sets up the Listener when this process has
// none for it yet.
HANDLE CreatePipe(LPCWSTR lpName, DWORD openMode, DWORD pipeMode, DWORD maxInstances, DWORD outBuffer,
                  DWORD inBuffer, DWORD defaultTimeout) {
  if (!lpName) return Fail(ERROR_INVALID_PARAMETER);
  auto name = ParseName(lpName, Kind::Pipe);
  if (!name) return Fail(ERROR_INVALID_NAME);
  const DWORD access = openMode & PIPE_ACCESS_DUPLEX;
  const bool messageType = (pipeMode & PIPE_TYPE_MESSAGE) != 0;
  // Overlapped pipes are refused because calls here either block or return at once. Message reads
  // need a message pipe, the same rule as in SetMode.
  if (access == 0 || maxInstances == 0 || maxInstances > PIPE_UNLIMITED_INSTANCES ||
      (openMode & FILE_FLAG_OVERLAPPED) || ((pipeMode & PIPE_READMODE_MESSAGE) && !messageType))
    return Fail(ERROR_INVALID_PARAMETER);
  // Names that fold to the same key share one Listener.
  const std::u16string key = sync::FoldName(*name);

  Listeners& all = TheListeners();
  std::lock_guard registry(all.lock);
  // Threads do not survive a fork, so the entries a child inherits have no accepting thread behind
  // them.
  if (all.owner != qv::platform::detail::ProcessId()) {
    all.byName.clear();
    all.owner = qv::platform::detail::ProcessId();
  }
  std::shared_ptr<Listener> listener;
  if (auto it = all.byName.find(key); it != all.byName.end()) listener = it->second.lock();
  if (listener) {
    const auto& p = listener->Settings();
    // All instances of a name share one access and one type, because Serve answers a client before
    // it is known which instance takes it.
    if ((openMode & FILE_FLAG_FIRST_PIPE_INSTANCE) || p.access != access || p.messageType != messageType)
      return Fail(ERROR_ACCESS_DENIED);
  } else {
    auto paths = PathsFor(Kind::Pipe, *name);
    if (!paths) return INVALID_HANDLE_VALUE;
    // The lock has to come before the unlink: without it, this could delete the socket of a
    // process that is still serving the name.
    Fd owner(TakeOwnerLock(paths->lockPath));
    if (!owner) return Fail(ERROR_ACCESS_DENIED);  // another process serves this name
    // Whatever socket is there was left by an owner that has gone.
    ::unlink((paths->folder + "/" + paths->socketFile).c_str());
    Fd socket(BindLocal(SOCK_STREAM, *paths));
    // Clients that connect before the thread runs wait in the socket's queue.
    if (!socket || ::listen(socket.get(), 64) != 0) return Fail(ERROR_ACCESS_DENIED);
    Fd stop(::eventfd(0, EFD_CLOEXEC));
    if (!stop) return Fail(ERROR_TOO_MANY_OPEN_FILES);
    // A default time-out of 0 becomes 50 ms.
    Listener::Params params{messageType, access, maxInstances, defaultTimeout ? defaultTimeout : 50, outBuffer,
                            inBuffer};
    listener = std::make_shared<Listener>(std::move(*paths), std::move(owner), std::move(socket), std::move(stop),
                                          params);
    listener->Start();
    // Entered only once the thread runs, so a failed start leaves no entry behind.
    all.byName[key] = listener;
  }
  std::lock_guard guard(listener->Lock());
  // Count and insertion happen under one lock, so threads cannot exceed the limit together. With a
  // limit of 1 and one instance present, 1 >= 1 gives ERROR_PIPE_BUSY. The limit is the first
  // instance's, not this call's.
  if (listener->Instances().size() >= listener->Settings().maxInstances) return Fail(ERROR_PIPE_BUSY);
  auto server = std::make_shared<PipeServer>(listener, pipeMode);
  listener->Instances().push_back(server.get());
  SetLastError(ERROR_SUCCESS);
  return RegisterHandle(server);
}

// Asks the pipe's owner; the answer, or nullopt with the last error (no such pipe).
std::optional<Answer> Ask(std::u16string_view name, std::uint32_t ask, bool wantRead, bool wantWrite, Fd* keep) {
  auto paths = PathsFor(Kind::Pipe, name);
  if (!paths) return std::nullopt;
  Fd s(ConnectLocal(SOCK_STREAM, *paths));
  if (!s) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return std::nullopt;
  }
  Hello hello{kHelloMagic, ask, wantRead ? 1u : 0u, wantWrite ? 1u : 0u};
  Answer answer{};
  // Reading exactly one Answer matters: the server may write right after it, and those bytes must
  // stay in the socket for the PipeChannel. A failed handshake of any kind looks to the caller
  // like a missing pipe.
  if (!SendAll(s.get(), &hello, sizeof hello) || !ReadExactly(s.get(), &answer, sizeof answer, kHandshakeMs) ||
      answer.magic != kHelloMagic) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return std::nullopt;
  }
  // Handed over for any status, so the caller must check the status before using the socket as a
  // pipe.
  if (keep) *keep = std::move(s);
  return answer;
}

// A handle of the wrong kind fails like an unknown one: a client handle given to ConnectNamedPipe
// is ERROR_INVALID_HANDLE.
template <class T>
std::shared_ptr<T> PipeOf(HANDLE h) {
  auto p = LookupHandleAs<T>(h);
  if (!p) SetLastError(ERROR_INVALID_HANDLE);
  return p;
}

}  // namespace

HANDLE OpenNamedPipeClient(std::u16string_view fullName, DWORD desiredAccess) {
  auto name = ParseName(fullName, Kind::Pipe);
  if (!name) {
    SetLastError(ERROR_INVALID_NAME);
    return nullptr;
  }
  // GENERIC_ALL counts for both directions. The rights asked for here also become the limits of
  // the client end, so a handle opened with GENERIC_READ alone cannot write.
  const bool wantRead = (desiredAccess & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA)) != 0;
  const bool wantWrite = (desiredAccess & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA)) != 0;
  Fd socket;
  auto answer = Ask(*name, kAskConnect, wantRead, wantWrite, &socket);
  if (!answer) return nullptr;
  if (answer->status == kStatusBusy) {
    SetLastError(ERROR_PIPE_BUSY);
    return nullptr;
  }
  if (answer->status != kStatusOk) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  // The server's type decides, not the client's wish: both ends must agree on framing, or length
  // headers would be read as data.
  const bool messageType = answer->messageType != 0;
  auto channel = std::make_shared<PipeChannel>(std::move(socket), messageType);
  SetLastError(ERROR_SUCCESS);
  return RegisterHandle(std::make_shared<PipeClient>(std::move(channel), messageType, wantRead, wantWrite));
}

}  // namespace qv::platform::ipc

using namespace qv::platform;
using namespace qv::platform::ipc;

// Exceptions must not cross this interface, so here, as in the functions below, whatever is thrown
// becomes a last error.
HANDLE CreateNamedPipeW(LPCWSTR lpName, DWORD dwOpenMode, DWORD dwPipeMode, DWORD nMaxInstances,
                        DWORD nOutBufferSize, DWORD nInBufferSize, DWORD nDefaultTimeOut, LPSECURITY_ATTRIBUTES) {
  try {
    return CreatePipe(lpName, dwOpenMode, dwPipeMode, nMaxInstances, nOutBufferSize, nInBufferSize, nDefaultTimeOut);
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

BOOL ConnectNamedPipe(HANDLE hNamedPipe, LPOVERLAPPED lpOverlapped) {
  try {
    auto server = PipeOf<PipeServer>(hNamedPipe);
    if (!server) return FALSE;
    if (lpOverlapped) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    return server->Connect();
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

BOOL GetNamedPipeClientProcessId(HANDLE Pipe, PULONG ClientProcessId) {
  try {
    if (!ClientProcessId) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    auto server = PipeOf<PipeServer>(Pipe);
    if (!server) return FALSE;
    // This is the process that made the connection, and it is reported until the instance is
    // disconnected, even if that process has ended.
    auto peer = server->Peer();
    if (!peer) {
      SetLastError(ERROR_PIPE_NOT_CONNECTED);
      return FALSE;
    }
    *ClientProcessId = static_cast<ULONG>(peer->pid);
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

// Stricter than Serve, which also lets in user 0: for a server running as user 1000, a client of
// user 0 is connected but gives false here. Every doubtful case, such as a bad handle or no
// client, is false as well.
bool qv::platform::IsPipeClientOfThisUser(HANDLE hServer) {
  try {
    auto server = LookupHandleAs<PipeServer>(hServer);
    if (!server) return false;
    auto peer = server->Peer();
    return peer && peer->uid == ::geteuid();
  } catch (...) {
    return false;
  }
}

BOOL DisconnectNamedPipe(HANDLE hNamedPipe) {
  try {
    auto server = PipeOf<PipeServer>(hNamedPipe);
    return server ? server->Disconnect() : FALSE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

// Asks again every few milliseconds until an instance listens or the time is up. TRUE is no
// reservation, so the caller's open may still find the pipe busy.
BOOL WaitNamedPipeW(LPCWSTR lpNamedPipeName, DWORD nTimeOut) {
  try {
    if (!lpNamedPipeName) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    auto name = ParseName(lpNamedPipeName, Kind::Pipe);
    if (!name) {
      SetLastError(ERROR_INVALID_NAME);
      return FALSE;
    }
    const auto start = std::chrono::steady_clock::now();
    DWORD timeout = nTimeOut;
    bool first = true;
    for (;;) {
      auto answer = Ask(*name, kAskProbe, false, false, nullptr);
      if (!answer) return FALSE;  // no such pipe: at once, as Windows does
      if (answer->status == kStatusOk) return TRUE;
      // The pipe's own default is known only from an answer, so it is taken from the first one.
      // With a default of 50, a busy pipe is asked about every 5 ms and ERROR_SEM_TIMEOUT follows
      // once 50 ms have passed.
      if (first && nTimeOut == NMPWAIT_USE_DEFAULT_WAIT) timeout = answer->defaultTimeout;
      first = false;
      const auto waited = std::chrono::steady_clock::now() - start;
      // Checked after asking, so even a very short time-out gets one real answer.
      if (timeout != NMPWAIT_WAIT_FOREVER && waited >= std::chrono::milliseconds(timeout)) {
        SetLastError(ERROR_SEM_TIMEOUT);
        return FALSE;
      }
      Sleep(5);
    }
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

BOOL SetNamedPipeHandleState(HANDLE hNamedPipe, LPDWORD lpMode, LPDWORD, LPDWORD) {
  try {
    auto end = PipeOf<PipeEnd>(hNamedPipe);
    if (!end) return FALSE;
    // A null mode pointer changes nothing and still succeeds.
    return lpMode ? end->SetMode(*lpMode) : TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

BOOL PeekNamedPipe(HANDLE hNamedPipe, LPVOID lpBuffer, DWORD nBufferSize, LPDWORD lpBytesRead,
                   LPDWORD lpTotalBytesAvail, LPDWORD lpBytesLeftThisMessage) {
  try {
    auto end = PipeOf<PipeEnd>(hNamedPipe);
    if (!end) return FALSE;
    return end->Peek(lpBuffer, nBufferSize, lpBytesRead, lpTotalBytesAvail, lpBytesLeftThisMessage);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

BOOL TransactNamedPipe(HANDLE hNamedPipe, LPVOID lpInBuffer, DWORD nInBufferSize, LPVOID lpOutBuffer,
                       DWORD nOutBufferSize, LPDWORD lpBytesRead, LPOVERLAPPED lpOverlapped) {
  try {
    // Cleared first, so that a failure before the read leaves a count of 0.
    if (lpBytesRead) *lpBytesRead = 0;
    auto end = PipeOf<PipeEnd>(hNamedPipe);
    if (!end) return FALSE;
    if (lpOverlapped) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    // Only message reads tell where the reply ends.
    if (!end->MessageRead()) {
      SetLastError(ERROR_BAD_PIPE);
      return FALSE;
    }
    DWORD written = 0;
    if (!end->Write(lpInBuffer, nInBufferSize, &written)) return FALSE;
    // A reply longer than the buffer gives FALSE with ERROR_MORE_DATA, and the rest stays for the
    // next read.
    return end->Read(lpOutBuffer, nOutBufferSize, lpBytesRead);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}
