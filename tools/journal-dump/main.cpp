// journal-dump: one line per journal record (type, size, flags and the decoded fields) of a
// journal capture (the piece file written when QV_JOURNAL_CAPTURE names a file).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Cli.h"
#include "ImageFile.h"
#include "journal/JournalReader.h"
#include "platform/text.h"

namespace {

constexpr const char* kUsage =
    "usage: journal-dump [--pieces] FILE\n"
    "       journal-dump --help | --version\n"
    "\n"
    "  Prints one line per record of a journal capture: type, size, flags, decoded fields.\n"
    "  --pieces  also print where each record starts (piece and offset)\n"
    "Exit status: 0 the stream is whole, 1 it is damaged, holds no record or cannot be read (not\n"
    "a regular file, or larger than 1 GiB; the reason goes to stderr), 2 usage.\n";

// Far above any job's capture; the capture is held whole and its records decoded from there.
constexpr size_t kMaxCaptureBytes = size_t{1} << 30;

const qv::cli::Tool kTool{"journal-dump", kUsage, nullptr};

}  // namespace

int main(int argc, char** argv) {
  bool pieces = false;
  const char* path = nullptr;
  std::vector<std::string> operands;
  const int parsed = qv::cli::Parse(kTool, argc, argv, "", {{"pieces", no_argument, nullptr, 'p'}},
                                    [&](int, const char*) -> std::string {
                                      pieces = true;
                                      return {};
                                    }, operands);
  if (parsed >= 0) return parsed;
  if (operands.empty()) return qv::cli::Usage(kTool, "no capture given");
  if (operands.size() > 1) return qv::cli::Usage(kTool, "one capture at a time");
  path = operands[0].c_str();
  std::vector<uint8_t> file;
  std::string error;
  if (!qv::host::ReadRegularFile(path, kMaxCaptureBytes, file, error)) {
    std::fprintf(stderr, "journal-dump: %s\n", qv::EscapeControls(error).c_str());
    return 1;
  }
  CJournalReader reader;
  bool fileOk = ReadJournalPieceFile(file, reader, &error);
  const bool streamOk = reader.Finish();
  // Every job's journal starts with a record: a file without one (empty, or pieces of no
  // bytes) is no capture.
  if (fileOk && reader.Records().empty()) {
    fileOk = false;
    error = std::string(path) + " holds no journal record";
  }
  for (const JOURNAL_READ_RECORD& r : reader.Records()) {
    if (pieces) std::printf("[%zu:%u] ", r.piece, r.offset);
    std::printf("%s\n", DescribeJournalRecord(r).c_str());
  }
  if (!fileOk) std::fprintf(stderr, "journal-dump: %s\n", qv::EscapeControls(error).c_str());
  for (const std::string& p : reader.Problems()) std::fprintf(stderr, "journal-dump: %s\n", qv::EscapeControls(p).c_str());
  return fileOk && streamOk ? 0 : 1;
}
