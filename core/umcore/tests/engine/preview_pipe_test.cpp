// The preview pipe client against a fake preview program serving the instancing pipe.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "job/PrintJob.h"
#include "platform/config.h"
#include "platform/errors.h"
#include "platform/file.h"
#include "platform/handle.h"
#include "platform/ipc.h"
#include "preview/PreviewPipeClient.h"
#include "preview_msg.h"

namespace {

// Each test runs against a fresh temporary directory set as the platform root, with the test
// itself playing the preview program. Serve creates the server end, the client under test connects
// to it, and Read takes its messages one header at a time.
class PreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::platform::ResetConfig();
    std::string tmpl = (std::filesystem::temp_directory_path() / "qv-pv-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so root_ can be copied only after this call.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    qv::platform::Config().root = root_;
  }
  void TearDown() override {
    // The handle is null when a test never called Serve and INVALID_HANDLE_VALUE when creation
    // failed; neither may be closed.
    if (server_ != nullptr && server_ != INVALID_HANDLE_VALUE) CloseHandle(server_);
    qv::platform::ResetConfig();
    // With an error_code a failed removal is ignored instead of throwing out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  // This must run before the client's Open, which otherwise returns ERROR_FILE_NOT_FOUND. A client
  // can connect as soon as the instance exists, so no ConnectNamedPipe call is needed.
  void Serve() {
    server_ = CreateNamedPipeW(PreviewPipeClient::PipeName().c_str(), PIPE_ACCESS_DUPLEX,
                               PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT, 1, 4096,
                               4096, 0, nullptr);
    ASSERT_NE(server_, INVALID_HANDLE_VALUE);
  }
  // One message from the client, or false when the pipe broke.
  bool Read(PREVIEW_MSG_HEADER* header) {
    DWORD n = 0;
    // In message mode one read takes one message: a shorter one fails the size check, and a longer
    // one makes ReadFile itself fail.
    return ReadFile(server_, header, sizeof *header, &n, nullptr) && n == sizeof *header;
  }
  std::string root_;
  HANDLE server_ = nullptr;
};

TEST_F(PreviewTest, PipeNameCarriesTheMagicInLowerCaseHex) {
  EXPECT_EQ(PreviewPipeClient::PipeName(), u"\\\\.\\pipe\\PrintPreviewInstancingPipe(0xff010310)");
}

TEST_F(PreviewTest, WithoutAPreviewProgramOpenFailsAndStartsNoThread) {
  PreviewPipeClient client;
  EXPECT_EQ(client.Open(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(client.GetPipe(), nullptr);
  EXPECT_FALSE(client.HasThread());
}

TEST_F(PreviewTest, KeepAliveArrivesAtOnceAndThenEvery500ms) {
  Serve();
  PreviewPipeClient client;
  ASSERT_EQ(client.Open(), 0u);
  ASSERT_TRUE(client.HasThread());
  const auto start = std::chrono::steady_clock::now();
  PREVIEW_MSG_HEADER first{}, second{};
  ASSERT_TRUE(Read(&first));
  ASSERT_TRUE(Read(&second));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  for (const auto& h : {first, second}) {
    EXPECT_EQ(h.magic, PREVIEW_PIPE_MAGIC);
    EXPECT_EQ(h.command, PREVIEW_CMD_PONG);
    EXPECT_EQ(h.subCode, 0u);
    EXPECT_EQ(h.length, 0u);
  }
  // The first message may already be waiting when the clock starts, so the gap can measure a
  // little under 500 ms; 400 leaves room for that. There is no upper limit, so a slow machine does
  // not fail the test.
  EXPECT_GE(elapsed, std::chrono::milliseconds(400));
  client.Stop();
  EXPECT_FALSE(client.HasThread());
  EXPECT_EQ(client.GetPipe(), nullptr);
  client.Stop();  // a second Stop does nothing
}

// The keep-alive thread goes with its client: after the client is destroyed the pipe breaks
// and no more messages come.
TEST_F(PreviewTest, ThreadStopsWhenItsClientGoes) {
  Serve();
  {
    auto client = std::make_unique<PreviewPipeClient>();
    ASSERT_EQ(client->Open(), 0u);
    PREVIEW_MSG_HEADER h{};
    // One message received proves the thread was running before its client is destroyed.
    ASSERT_TRUE(Read(&h));
    const auto start = std::chrono::steady_clock::now();
    client.reset();
    // The limit is a little over one 500 ms interval, so destruction may not sit through a second
    // one.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(600));
  }
  PREVIEW_MSG_HEADER h{};
  // Messages sent before the client went can still be in the pipe, so they are drained first; the
  // error checked below then belongs to the read that ended the loop.
  while (Read(&h)) {
  }
  EXPECT_EQ(GetLastError(), ERROR_BROKEN_PIPE);
}

// Both forms of a missing handle are covered: GetPipe gives null without an open pipe, and Win32
// open calls fail with INVALID_HANDLE_VALUE.
TEST_F(PreviewTest, SendToAMissingHandleIsRefused) {
  EXPECT_EQ(SendPreviewCommand(nullptr, PREVIEW_CMD_PONG), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(SendPreviewCommand(INVALID_HANDLE_VALUE, PREVIEW_CMD_PONG), ERROR_INVALID_PARAMETER);
}

TEST_F(PreviewTest, JobOpensThePipeOnceAndHandsOutItsHandle) {
  Serve();
  CPrintJob job(nullptr, 2, nullptr);
  EXPECT_EQ(job.OpenPreviewPipe(), 0u);
  HANDLE pipe = job.GetPreviewPipe();
  ASSERT_NE(pipe, nullptr);
  // Serve allows a single pipe instance, already taken by the first call, so a second connection
  // could not succeed; the result 0 and the unchanged handle show that the client is reused.
  EXPECT_EQ(job.OpenPreviewPipe(), 0u);
  EXPECT_EQ(job.GetPreviewPipe(), pipe) << "an existing client is kept";
  PREVIEW_MSG_HEADER h{};
  EXPECT_TRUE(Read(&h));
  job.StopPreviewPipe();
  EXPECT_EQ(job.GetPreviewPipe(), nullptr);
}

}  // namespace
