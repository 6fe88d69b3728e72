// The stand-in preview program as a process: serves the instancing pipe of the root in QV_ROOT,
// answers the driver's sheets with the script given as arguments (see FakePreviewProgram.h) and
// prints one line per sheet (its navigation mask, caption and image size) and what ended the
// conversation. "ready" on its own line once the instancing pipe exists.
#include <cstdio>
#include <string>

#include "FakePreviewProgram.h"

int main(int argc, char** argv) {
  qv::standins::FakePreviewProgram::Options options;
  for (int i = 1; i < argc; ++i) options.script.emplace_back(argv[i]);
  qv::standins::FakePreviewProgram program(options);
  if (!program.Serve()) {
    std::fprintf(stderr, "fake_qwprpvw: the instancing pipe could not be made\n");
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  program.Run();
  using qv::standins::FakePreviewProgram;
  DWORD width = 0, height = 0, bits = 0;
  std::string caption;
  for (size_t i = 0; i < program.records.size(); ++i) {
    const auto& r = program.records[i];
    if (r.command == PREVIEW_CMD_PAGE_INFO && r.payload.size() >= 20) {
      width = FakePreviewProgram::Word(r.payload, 0);
      height = FakePreviewProgram::Word(r.payload, 4);
      bits = FakePreviewProgram::Word(r.payload, 8);
    } else if (r.command == PREVIEW_CMD_STATUS_TEXT && i > 0 && program.records[i - 1].command == PREVIEW_CMD_PAGE_END) {
      caption.clear();
      for (size_t k = 0; k + 1 < r.payload.size() && (r.payload[k] | r.payload[k + 1]) != 0; k += 2)
        caption.push_back(static_cast<char>(r.payload[k] < 0x80 ? r.payload[k] : '?'));
    } else if (r.command == PREVIEW_CMD_VALUE && r.payload.size() == 4 && FakePreviewProgram::Word(r.payload, 0) != 0) {
      std::printf("sheet mask=0x%x caption=\"%s\" image=%ux%ux%u\n", FakePreviewProgram::Word(r.payload, 0),
                  caption.c_str(), width, height, bits);
    } else if (r.command == PREVIEW_CMD_CLOSE) {
      std::printf("closed\n");
    }
  }
  return 0;
}
