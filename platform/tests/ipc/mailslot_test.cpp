/*
 * Checks the mailslot calls end to end: message order and counts, read time-outs, size limits, and
 * errors for wrong names or directions. A test makes the reading end with CreateMailslotW, opens
 * writing ends by the same name through Client, sends with Send and reads with Take. The slot has
 * to exist before a client can open it, so creation comes first wherever the open should succeed.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "base/config_fixture.h"
#include "platform/errors.h"
#include "platform/file.h"
#include "platform/handle.h"
#include "platform/ipc.h"

namespace {

class MailslotTest : public qv::platform::testing::ConfigTest {
 protected:
  static HANDLE Client(LPCWSTR name) {
    return CreateFileW(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  static bool Send(HANDLE h, const std::string& s) {
    DWORD written = 0;
    return WriteFile(h, s.data(), static_cast<DWORD>(s.size()), &written, nullptr) && written == s.size();
  }
  // Turns a failed read into the text "<error N>", so one string comparison covers both the data
  // and the error code. An empty string therefore means that an empty message was read, not that
  // the read failed.
  static std::string Take(HANDLE slot) {
    char buf[4096];
    DWORD got = 0;
    if (!ReadFile(slot, buf, sizeof buf, &got, nullptr)) return "<error " + std::to_string(GetLastError()) + ">";
    return std::string(buf, got);
  }
};

constexpr const char16_t* kSlot = u"\\\\.\\mailslot\\vovarizdrel\\qwpopupmanager\\popup\\Demo Printer";

}  // namespace

TEST_F(MailslotTest, ReceivesDatagramsFromTwoClients) {
  HANDLE slot = CreateMailslotW(kSlot, 0, MAILSLOT_WAIT_FOREVER, nullptr);
  ASSERT_NE(slot, INVALID_HANDLE_VALUE) << GetLastError();
  HANDLE a = Client(kSlot);
  ASSERT_NE(a, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(Send(a, "first from a"));
  // The second client runs in another process and spells the name in different letter case, so
  // both must lead to the same slot. The child leaves through _exit, which skips the test
  // framework's cleanup, and its exit status carries the result.
  pid_t pid = ::fork();
  if (pid == 0) {
    HANDLE b = Client(u"\\\\.\\MAILSLOT\\vovarizdrel\\QWPOPUPMANAGER\\popup\\demo printer");
    ::_exit(b != INVALID_HANDLE_VALUE && Send(b, "from b") ? 0 : 1);
  }
  // Waiting for the child here fixes the queue order: its message lands between the two sent by a.
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(Send(a, ""));  // an empty message is a message

  // max starts at 1, so the 0 expected below must have been written by the call.
  DWORD max = 1, next = 0, count = 0, timeout = 0;
  ASSERT_TRUE(GetMailslotInfo(slot, &max, &next, &count, &timeout));
  EXPECT_EQ(max, 0u);
  EXPECT_EQ(count, 3u);
  // Only the oldest message counts here: "first from a" has 12 bytes, while all three together
  // have 18.
  EXPECT_EQ(next, 12u);
  EXPECT_EQ(timeout, MAILSLOT_WAIT_FOREVER);
  EXPECT_EQ(Take(slot), "first from a");
  EXPECT_EQ(Take(slot), "from b");
  EXPECT_EQ(Take(slot), "");
  ASSERT_TRUE(GetMailslotInfo(slot, nullptr, &next, &count, nullptr));
  // An empty slot needs its own marker, because 0 is the size of a waiting empty message.
  EXPECT_EQ(next, MAILSLOT_NO_MESSAGE);
  EXPECT_EQ(count, 0u);
  CloseHandle(a);
  CloseHandle(slot);
}

TEST_F(MailslotTest, ReadTimeoutAndSmallBuffer) {
  HANDLE slot = CreateMailslotW(kSlot, 0, 100, nullptr);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Take(slot), "<error " + std::to_string(ERROR_SEM_TIMEOUT) + ">");
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  // A time-out of 0 makes the next read give up at once, with the same error as an expired wait.
  ASSERT_TRUE(SetMailslotInfo(slot, 0));
  EXPECT_EQ(Take(slot), "<error " + std::to_string(ERROR_SEM_TIMEOUT) + ">");

  HANDLE c = Client(kSlot);
  ASSERT_TRUE(Send(c, "0123456789"));
  char small[4];
  DWORD got = 0;
  EXPECT_FALSE(ReadFile(slot, small, sizeof small, &got, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(Take(slot), "0123456789");  // the message stayed
  CloseHandle(c);
  CloseHandle(slot);
}

TEST_F(MailslotTest, OversizedMessagesAreDropped) {
  // The limit is 8 bytes: the 12 of "far too long" exceed it, the 4 of "fits" do not. The sender
  // still sees success for the dropped message. With a read time-out of 0, a wrongly dropped
  // second message would fail the test instead of hanging it.
  HANDLE slot = CreateMailslotW(kSlot, 8, 0, nullptr);
  HANDLE c = Client(kSlot);
  ASSERT_TRUE(Send(c, "far too long"));
  ASSERT_TRUE(Send(c, "fits"));
  EXPECT_EQ(Take(slot), "fits");
  CloseHandle(c);
  CloseHandle(slot);
}

TEST_F(MailslotTest, NamesAndSides) {
  EXPECT_EQ(Client(kSlot), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  HANDLE slot = CreateMailslotW(kSlot, 0, 0, nullptr);
  ASSERT_NE(slot, INVALID_HANDLE_VALUE);
  EXPECT_EQ(CreateMailslotW(kSlot, 0, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(CreateMailslotW(u"\\\\.\\pipe\\x", 0, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
  DWORD got = 0;
  EXPECT_FALSE(WriteFile(slot, "x", 1, &got, nullptr));  // the server end only reads
  HANDLE c = Client(kSlot);
  char buf[4];
  EXPECT_FALSE(ReadFile(c, buf, sizeof buf, &got, nullptr));  // a client only writes
  CloseHandle(c);
  CloseHandle(slot);
  // Closed: the name can be created again.
  slot = CreateMailslotW(kSlot, 0, 0, nullptr);
  EXPECT_NE(slot, INVALID_HANDLE_VALUE);
  CloseHandle(slot);
}
