// One message client -> server and a 1-byte answer back, per iteration.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/config.h"
#include "platform/file.h"
#include "platform/handle.h"
#include "platform/ipc.h"

namespace {

void BM_PipeMessageRoundTrip(benchmark::State& state) {
  std::string root = (std::filesystem::temp_directory_path() / "qvbench-XXXXXX").string();
  // mkdtemp overwrites the X's in place, so from here on root holds the real folder name.
  if (!::mkdtemp(root.data())) {
    state.SkipWithError("no temp folder");
    return;
  }
  qv::platform::Config().root = root;
  const char16_t* name = u"\\\\.\\pipe\\bench";
  HANDLE server = CreateNamedPipeW(name, PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE, 1,
                                   10'240'000, 10'240'000, 0, nullptr);
  HANDLE client = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  // A client handle from CreateFileW starts in byte mode whatever the pipe's type, so message
  // reads are switched on here.
  DWORD mode = PIPE_READMODE_MESSAGE;
  SetNamedPipeHandleState(client, &mode, nullptr, nullptr);
  const auto size = static_cast<DWORD>(state.range(0));
  // The server needs its own thread, since the timed loop blocks in ReadFile until the answer
  // comes.
  std::thread echo([&] {
    std::vector<BYTE> buffer(size);
    DWORD got = 0, sent = 0;
    while (ReadFile(server, buffer.data(), size, &got, nullptr)) WriteFile(server, "k", 1, &sent, nullptr);
  });
  std::vector<BYTE> message(size, 0x5A);
  char ack;
  DWORD n = 0;
  for (auto _ : state) {
    WriteFile(client, message.data(), size, &n, nullptr);
    ReadFile(client, &ack, 1, &n, nullptr);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * size);
  // The client closes first: that makes the echo thread's ReadFile fail, which ends its loop and
  // lets join return. The server handle closes only once the thread no longer uses it.
  CloseHandle(client);
  echo.join();
  CloseHandle(server);
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}
BENCHMARK(BM_PipeMessageRoundTrip)->Arg(16)->Arg(64 * 1024)->Arg(2'355'200);

}  // namespace
