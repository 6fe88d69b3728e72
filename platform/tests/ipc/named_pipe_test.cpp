/*
 * Runs the named pipe calls through real connections and checks data, message boundaries and the
 * exact error code of each refused step. MakeServer creates a listening end, Open connects a
 * client to it by name, and Send and Receive move whole messages. A client can connect before the
 * server calls ConnectNamedPipe, so many tests skip that call and stay on one thread. Threads or a
 * forked child appear where a call may block until the other side acts.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/config_fixture.h"
#include "platform/errors.h"
#include "platform/file.h"
#include "platform/handle.h"
#include "platform/ipc.h"
#include "platform/thread.h"

namespace {

class NamedPipeTest : public qv::platform::testing::ConfigTest {
 protected:
  // The defaults give a blocking, two-way message pipe with a single instance, so a second client
  // finds it busy. A failure is recorded with EXPECT because the ASSERT macros cannot be used in a
  // function that returns a value.
  HANDLE MakeServer(LPCWSTR name, DWORD mode = PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT,
                    DWORD instances = 1, DWORD access = PIPE_ACCESS_DUPLEX) {
    HANDLE h = CreateNamedPipeW(name, access, mode, instances, 4096, 4096, 0, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE) << GetLastError();
    return h;
  }
  HANDLE Open(LPCWSTR name, DWORD access = GENERIC_READ | GENERIC_WRITE) {
    return CreateFileW(name, access, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  }
  // A client end starts in byte read mode whatever the pipe's type, so a test that needs message
  // boundaries on the client side calls this first.
  static bool SetMessageRead(HANDLE h) {
    DWORD mode = PIPE_READMODE_MESSAGE;
    return SetNamedPipeHandleState(h, &mode, nullptr, nullptr) != FALSE;
  }
  static bool Send(HANDLE h, const std::string& s) {
    DWORD written = 0;
    return WriteFile(h, s.data(), static_cast<DWORD>(s.size()), &written, nullptr) && written == s.size();
  }
  // Reads one message whole, through a buffer of the given size.
  static std::string Receive(HANDLE h, DWORD chunk = 65536) {
    // A message larger than the buffer arrives in parts: each read but the last fails with
    // ERROR_MORE_DATA and still delivers bytes. With the default chunk of 65536, a message of
    // 70000 bytes takes two reads, 65536 and then 4464.
    std::string out;
    std::vector<char> buf(chunk);
    for (;;) {
      DWORD got = 0;
      BOOL ok = ReadFile(h, buf.data(), chunk, &got, nullptr);
      // Appending comes before the result check, since a read that reports more data has filled
      // the buffer too.
      out.append(buf.data(), got);
      if (ok) return out;
      EXPECT_EQ(GetLastError(), ERROR_MORE_DATA);
      // EXPECT only records the failure. Without this return, a broken pipe would keep the loop
      // running forever.
      if (GetLastError() != ERROR_MORE_DATA) return out;
    }
  }
};

constexpr const char16_t* kName = u"\\\\.\\pipe\\PrintPreviewDriverPipe1f";

}  // namespace

TEST_F(NamedPipeTest, MessagesKeepTheirBoundariesBothWays) {
  HANDLE server = MakeServer(kName);
  bool connected = false;
  std::thread accept([&] {
    // The client may be quicker than this call: both outcomes mean connected.
    connected = ConnectNamedPipe(server, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED;
  });
  // The client opens while the other thread may be waiting in ConnectNamedPipe, so either side can
  // come first.
  HANDLE client = Open(kName);
  ASSERT_NE(client, INVALID_HANDLE_VALUE) << GetLastError();
  // connected is a plain bool written by the thread, so it may be read only after the join.
  accept.join();
  EXPECT_TRUE(connected);
  ASSERT_TRUE(SetMessageRead(client));

  // Sizes around the framing and above the socket buffers; the empty message counts too.
  const std::vector<std::string> messages = {"hello", "", std::string(70000, 'x'), std::string(3'000'000, 'y'), "end"};
  // Writing needs its own thread: the message of 3,000,000 bytes does not fit in the socket
  // buffers, so a write on the reading thread could wait for a reader that never comes.
  std::thread writer([&] {
    for (const auto& m : messages) ASSERT_TRUE(Send(client, m));
  });
  for (const auto& m : messages) EXPECT_EQ(Receive(server), m);
  writer.join();

  ASSERT_TRUE(Send(server, "answer"));
  EXPECT_EQ(Receive(client), "answer");
  CloseHandle(client);
  CloseHandle(server);
}

TEST_F(NamedPipeTest, SmallBufferGivesMoreData) {
  HANDLE server = MakeServer(kName);
  HANDLE client = Open(kName);
  ASSERT_NE(client, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(Send(client, "0123456789"));
  ASSERT_TRUE(Send(client, "next"));
  // Ten bytes through a buffer of four come out as 4, 4 and 2. The first two reads return FALSE
  // with valid data, and only the third returns TRUE.
  char buf[4];
  DWORD got = 0;
  EXPECT_FALSE(ReadFile(server, buf, 4, &got, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_MORE_DATA);
  EXPECT_EQ(std::string(buf, got), "0123");
  EXPECT_FALSE(ReadFile(server, buf, 4, &got, nullptr));
  EXPECT_EQ(std::string(buf, got), "4567");
  EXPECT_TRUE(ReadFile(server, buf, 4, &got, nullptr));  // the last part ends the message
  EXPECT_EQ(std::string(buf, got), "89");
  // The next read begins at the second message, so the partial reads neither lost nor mixed in any
  // of its bytes.
  EXPECT_EQ(Receive(server), "next");
  CloseHandle(client);
  CloseHandle(server);
}

TEST_F(NamedPipeTest, ClientStartsInByteReadMode) {
  HANDLE server = MakeServer(kName);
  HANDLE client = Open(kName);
  ASSERT_TRUE(Send(server, "ab"));
  ASSERT_TRUE(Send(server, "cd"));
  // The read below should find both messages waiting, so this pause leaves time for them to
  // arrive.
  Sleep(20);
  char buf[8];
  DWORD got = 0;
  ASSERT_TRUE(ReadFile(client, buf, sizeof buf, &got, nullptr));
  EXPECT_EQ(std::string(buf, got), "abcd");  // byte reads run across messages
  CloseHandle(client);
  CloseHandle(server);
}

TEST_F(NamedPipeTest, ClientBeforeConnectGivesPipeConnected) {
  HANDLE server = MakeServer(kName);
  HANDLE client = Open(kName);
  ASSERT_NE(client, INVALID_HANDLE_VALUE);
  Sleep(20);
  // FALSE is not a failure here: ERROR_PIPE_CONNECTED tells the server that its client is already
  // there, and callers must treat it as success.
  EXPECT_FALSE(ConnectNamedPipe(server, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PIPE_CONNECTED);
  CloseHandle(client);
  CloseHandle(server);
}

TEST_F(NamedPipeTest, NamesIgnoreCase) {
  HANDLE server = MakeServer(u"\\\\.\\pipe\\QvCaseTest");
  HANDLE client = Open(u"\\\\.\\PIPE\\qvcasetest");
  EXPECT_NE(client, INVALID_HANDLE_VALUE);
  CloseHandle(client);
  CloseHandle(server);
}

TEST_F(NamedPipeTest, BusyInstancesAndWaitNamedPipeTimeout) {
  // A name that nobody serves is reported as not found, which a caller can tell apart from the
  // time-out given when all instances are busy.
  EXPECT_FALSE(WaitNamedPipeW(kName, 100));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Open(kName), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  HANDLE server = MakeServer(kName);
  // A successful wait reserves nothing. It only says that an instance is free, and the Open after
  // it is what takes that instance.
  EXPECT_TRUE(WaitNamedPipeW(kName, NMPWAIT_USE_DEFAULT_WAIT));
  HANDLE first = Open(kName);
  ASSERT_NE(first, INVALID_HANDLE_VALUE);
  // The single instance counts as taken as soon as first opens it, although the server has not
  // called ConnectNamedPipe.
  EXPECT_EQ(Open(kName), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PIPE_BUSY);
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(WaitNamedPipeW(kName, 150));
  EXPECT_EQ(GetLastError(), ERROR_SEM_TIMEOUT);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
  EXPECT_FALSE(WaitNamedPipeW(kName, NMPWAIT_USE_DEFAULT_WAIT));  // default time-out: 50 ms
  EXPECT_EQ(GetLastError(), ERROR_SEM_TIMEOUT);

  // The instance frees up: a waiting client gets through.
  std::thread recycle([&] {
    // The delay lets the main thread enter its wait while the pipe is still busy. Disconnecting
    // drops first, and the instance accepts a new client only when ConnectNamedPipe makes it
    // listen again.
    Sleep(50);
    DisconnectNamedPipe(server);
    ConnectNamedPipe(server, nullptr);
  });
  EXPECT_TRUE(WaitNamedPipeW(kName, 5000));
  HANDLE second = Open(kName);
  EXPECT_NE(second, INVALID_HANDLE_VALUE);
  // The thread uses server, so it has to finish before that handle is closed.
  recycle.join();
  CloseHandle(first);
  CloseHandle(second);
  EXPECT_EQ(CreateNamedPipeW(kName, PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE, 1, 0, 0, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PIPE_BUSY);  // only one instance was allowed
  CloseHandle(server);
}

TEST_F(NamedPipeTest, BrokenPipeWhenTheOtherSideCloses) {
  HANDLE server = MakeServer(kName);
  HANDLE client = Open(kName);
  ASSERT_TRUE(Send(client, "last words"));
  CloseHandle(client);
  EXPECT_EQ(Receive(server), "last words");  // what was sent is still read
  char buf[16];
  DWORD got = 0;
  // Once the remaining data is drained, the closed client shows up as an error. Reading and
  // writing report it differently: ERROR_BROKEN_PIPE for the read, ERROR_NO_DATA for the write.
  EXPECT_FALSE(ReadFile(server, buf, sizeof buf, &got, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_BROKEN_PIPE);
  EXPECT_FALSE(WriteFile(server, "x", 1, &got, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_NO_DATA);

  // Disconnecting moves the server end into a third state: with no client attached, reads fail
  // with ERROR_PIPE_NOT_CONNECTED instead of ERROR_BROKEN_PIPE.
  EXPECT_TRUE(DisconnectNamedPipe(server));
  EXPECT_FALSE(ReadFile(server, buf, sizeof buf, &got, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PIPE_NOT_CONNECTED);

  // And the other way: the server drops its client.
  std::thread accept([&] { ConnectNamedPipe(server, nullptr); });
  ASSERT_TRUE(WaitNamedPipeW(kName, 5000));  // listening again only once ConnectNamedPipe runs
  client = Open(kName);
  ASSERT_NE(client, INVALID_HANDLE_VALUE);
  accept.join();
  // A client sees a server's disconnect just as it would see a closed pipe, even though the server
  // handle stays open.
  DisconnectNamedPipe(server);
  EXPECT_FALSE(ReadFile(client, buf, sizeof buf, &got, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_BROKEN_PIPE);
  CloseHandle(client);
  CloseHandle(server);
}

TEST_F(NamedPipeTest, NoWaitModeReturnsAtOnce) {
  // With PIPE_NOWAIT, ConnectNamedPipe never waits and tells the state through its error code:
  // ERROR_PIPE_LISTENING before a client comes, ERROR_PIPE_CONNECTED afterwards.
  HANDLE server = MakeServer(kName, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_NOWAIT);
  EXPECT_FALSE(ConnectNamedPipe(server, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PIPE_LISTENING);
  char buf[8];
  DWORD got = 0;
  EXPECT_FALSE(ReadFile(server, buf, sizeof buf, &got, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PIPE_LISTENING);
  HANDLE client = Open(kName);
  ASSERT_NE(client, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(ConnectNamedPipe(server, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PIPE_CONNECTED);
  EXPECT_FALSE(ReadFile(server, buf, sizeof buf, &got, nullptr));
  // On a connected pipe without blocking, ERROR_NO_DATA from a read just means that nothing has
  // arrived yet, so the caller may try again.
  EXPECT_EQ(GetLastError(), ERROR_NO_DATA);
  ASSERT_TRUE(Send(client, "ping"));
  bool received = false;
  // Reads do not block in this mode, so the test polls: up to 200 tries with 5 ms between them,
  // about a second in all.
  for (int i = 0; i < 200 && !received; ++i) {
    if (ReadFile(server, buf, sizeof buf, &got, nullptr)) received = true;
    else Sleep(5);
  }
  ASSERT_TRUE(received);
  EXPECT_EQ(std::string(buf, got), "ping");
  CloseHandle(client);
  CloseHandle(server);
}

TEST_F(NamedPipeTest, PeekAndTransact) {
  HANDLE server = MakeServer(kName);
  HANDLE client = Open(kName);
  ASSERT_TRUE(SetMessageRead(client));
  // TransactNamedPipe writes the request and then waits for the reply in one call, so the server
  // must answer from another thread.
  std::thread answer([&] {
    std::string request = Receive(server);
    Send(server, "re:" + request);
  });
  char buf[32];
  DWORD got = 0;
  ASSERT_TRUE(TransactNamedPipe(client, const_cast<char*>("hello"), 5, buf, sizeof buf, &got, nullptr));
  EXPECT_EQ(std::string(buf, got), "re:hello");
  answer.join();

  ASSERT_TRUE(Send(server, "0123456789"));
  DWORD total = 0, left = 0;
  // Peeking returns at once even when the pipe is empty, so the loop repeats until total shows
  // that the message has arrived.
  for (int i = 0; i < 200 && total == 0; ++i) {
    ASSERT_TRUE(PeekNamedPipe(client, buf, 4, &got, &total, &left));
    if (!total) Sleep(5);
  }
  EXPECT_EQ(std::string(buf, got), "0123");
  EXPECT_EQ(total, 10u);
  // Of the 10 bytes the peek copied 4, which leaves 6 of this message beyond the buffer.
  EXPECT_EQ(left, 6u);
  EXPECT_EQ(Receive(client), "0123456789");  // peeking took nothing

  // A transaction needs message read mode to know where the reply ends, so switching the client to
  // byte mode makes the call fail.
  DWORD byteMode = PIPE_READMODE_BYTE;
  SetNamedPipeHandleState(client, &byteMode, nullptr, nullptr);
  EXPECT_FALSE(TransactNamedPipe(client, const_cast<char*>("x"), 1, buf, sizeof buf, &got, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_BAD_PIPE);
  CloseHandle(client);
  CloseHandle(server);
}

TEST_F(NamedPipeTest, ModesAndAccessAreChecked) {
  // A byte pipe keeps no boundaries, so reading it by message is refused at creation. The same
  // rule is checked further down for a client that tries to switch modes later.
  EXPECT_EQ(CreateNamedPipeW(u"\\\\.\\pipe\\x", PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_READMODE_MESSAGE, 1, 0, 0, 0,
                             nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(CreateNamedPipeW(u"\\\\.\\notapipe\\x", PIPE_ACCESS_DUPLEX, 0, 1, 0, 0, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);

  HANDLE bytePipe = MakeServer(u"\\\\.\\pipe\\bytes", PIPE_TYPE_BYTE, 2);
  HANDLE client = Open(u"\\\\.\\pipe\\bytes");
  DWORD mode = PIPE_READMODE_MESSAGE;
  EXPECT_FALSE(SetNamedPipeHandleState(client, &mode, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  CloseHandle(client);
  CloseHandle(bytePipe);

  // On an inbound pipe data flows only from client to server. A client must therefore ask for
  // write access alone, and each end is denied the opposite direction.
  HANDLE inbound = MakeServer(u"\\\\.\\pipe\\in", PIPE_TYPE_MESSAGE, 2, PIPE_ACCESS_INBOUND);
  EXPECT_EQ(Open(u"\\\\.\\pipe\\in", GENERIC_READ), INVALID_HANDLE_VALUE);  // the server never writes
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  HANDLE writer = Open(u"\\\\.\\pipe\\in", GENERIC_WRITE);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  DWORD got = 0;
  EXPECT_FALSE(WriteFile(inbound, "x", 1, &got, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  char c;
  EXPECT_FALSE(ReadFile(writer, &c, 1, &got, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(WriteFile(writer, nullptr, 4, &got, nullptr));  // no buffer: refused, not read from
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  CloseHandle(writer);
  CloseHandle(inbound);
}

TEST_F(NamedPipeTest, AnotherProcessTalksAndCannotTakeTheName) {
  HANDLE server = MakeServer(kName);
  // The child reports through its exit code which step failed: 1 for the open, 2 for the write, 3
  // if it could create the pipe, 4 for a wrong error code. Each step runs only while code is 0, so
  // the first failure is the one kept.
  pid_t pid = ::fork();
  if (pid == 0) {
    int code = 0;
    HANDLE h = CreateFileW(kName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) code = 1;
    DWORD written = 0;
    if (!code && !WriteFile(h, "from child", 10, &written, nullptr)) code = 2;
    // The different letter case shows that ownership of a name ignores case as well. The limit of
    // 4 instances asked for here does not help the child, since the name belongs to the parent
    // process.
    if (!code && CreateNamedPipeW(u"\\\\.\\pipe\\PRINTPREVIEWDRIVERPIPE1F", PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE, 4, 0,
                                  0, 0, nullptr) != INVALID_HANDLE_VALUE)
      code = 3;
    // This reads the error left by the refused creation, so no other platform call may come
    // between the two.
    if (!code && GetLastError() != ERROR_ACCESS_DENIED) code = 4;
    ::_exit(code);
  }
  // The child may connect before or after this call, so both results count as connected.
  EXPECT_TRUE(ConnectNamedPipe(server, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED);
  EXPECT_EQ(Receive(server), "from child");
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  CloseHandle(server);
}

TEST_F(NamedPipeTest, WorksUnderALongRoot) {
  // The two folders add 202 characters to the root, more than the 108 bytes a Unix socket address
  // can hold on Linux, so the pipe cannot depend on its full path fitting. The test does not
  // create the folders itself.
  std::string deep = root_ + "/" + std::string(100, 'd') + "/" + std::string(100, 'e');
  qv::platform::Config().root = deep;
  HANDLE server = MakeServer(kName);
  HANDLE client = Open(kName);
  ASSERT_NE(client, INVALID_HANDLE_VALUE) << GetLastError();
  ASSERT_TRUE(Send(client, "deep"));
  EXPECT_EQ(Receive(server), "deep");
  CloseHandle(client);
  CloseHandle(server);
}

TEST_F(NamedPipeTest, NameIsFreeAgainAfterTheLastInstanceCloses) {
  HANDLE server = MakeServer(kName);
  CloseHandle(server);
  // Closing the last instance must remove the name completely: a client gets "not found" rather
  // than "busy", and the same name can then be served again.
  EXPECT_EQ(Open(kName), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  server = MakeServer(kName);
  HANDLE client = Open(kName);
  EXPECT_NE(client, INVALID_HANDLE_VALUE);
  CloseHandle(client);
  CloseHandle(server);
}

TEST_F(NamedPipeTest, AnyNameMapsToOneSafeSocket) {
  struct Case {
    std::u16string name;
    bool valid;
    const char* why;
  };
  // The length limit applies to the part after the pipe prefix: 256 characters pass and 257 fail.
  const Case cases[] = {
      {u"\\\\.\\pipe\\..\\..\\etc\\passwd", true, "path-like text stays inside the run folder"},
      {u"\\\\.\\pipe\\a/b c", true, "slashes and spaces are plain characters"},
      {u"\\\\.\\pipe\\" + std::u16string(256, u'n'), true, "the longest name"},
      {u"\\\\.\\pipe\\" + std::u16string(257, u'n'), false, "one character too long"},
      {u"\\\\.\\pipe\\", false, "no name"},
      {u"\\\\server\\pipe\\x", false, "only the local machine"},
  };
  for (const Case& c : cases) {
    HANDLE h = CreateNamedPipeW(c.name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE, 1, 0, 0, 0, nullptr);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.valid) << c.why;
    if (h == INVALID_HANDLE_VALUE) {
      EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME) << c.why;
      continue;
    }
    // Creation alone would not show that the name is usable, so a client must also reach the pipe
    // by the same text.
    HANDLE client = Open(c.name.c_str());
    EXPECT_NE(client, INVALID_HANDLE_VALUE) << c.why;
    CloseHandle(client);
    CloseHandle(h);
  }
  // Nothing but our own entries appeared, all directly in the run folder.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root_)) {
    // The path relative to the root must be the run folder itself or start with "run/pipe-"; rfind
    // with position 0 tests only that prefix. A name whose slashes were taken as folders would
    // show up here as a deeper or differently named entry.
    const std::string rel = std::filesystem::relative(entry.path(), root_).string();
    EXPECT_TRUE(rel == "run" || rel.rfind("run/pipe-", 0) == 0) << rel;
  }
}

TEST_F(NamedPipeTest, ServerEndTellsItsClientsProcessAndUser) {
  HANDLE server = MakeServer(kName);
  ULONG pid = 0;
  // Before a client comes there is nobody to name.
  EXPECT_FALSE(GetNamedPipeClientProcessId(server, &pid));
  EXPECT_EQ(GetLastError(), ERROR_PIPE_NOT_CONNECTED);
  EXPECT_FALSE(qv::platform::IsPipeClientOfThisUser(server));
  HANDLE client = Open(kName);
  ASSERT_NE(client, INVALID_HANDLE_VALUE) << GetLastError();
  ASSERT_TRUE(GetNamedPipeClientProcessId(server, &pid));
  // Client and server live in the same process here, so the reported id must be our own.
  EXPECT_EQ(pid, static_cast<ULONG>(::getpid()));
  EXPECT_TRUE(qv::platform::IsPipeClientOfThisUser(server));
  // The client end is not a server end, and a dropped client is nobody.
  EXPECT_FALSE(GetNamedPipeClientProcessId(client, &pid));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(qv::platform::IsPipeClientOfThisUser(client));
  // The answer follows the current connection: after the disconnect the earlier client no longer
  // counts, even though its handle is still open.
  DisconnectNamedPipe(server);
  EXPECT_FALSE(qv::platform::IsPipeClientOfThisUser(server));
  CloseHandle(client);
  CloseHandle(server);
}
