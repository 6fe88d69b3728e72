// journal-dump: one line per journal record (type, size, flags and the decoded fields) of a
// journal capture (the piece file written when QV_JOURNAL_CAPTURE names a file).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "journal/JournalReader.h"
#include "platform/text.h"

namespace {

constexpr const char* kUsage =
    "usage: journal-dump [--pieces] FILE\n"
    "       journal-dump --help\n"
    "  Prints one line per record of a journal capture: type, size, flags, decoded fields.\n"
    "  --pieces  also print where each record starts (piece and offset)\n"
    "Exit status: 0 the stream is whole, 1 it is damaged (the reason goes to stderr), 2 usage.\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool pieces = false;
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--pieces") == 0) {
      pieces = true;
    } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (!path && argv[i][0] != '-') {
      path = argv[i];
    } else {
      return Usage();
    }
  }
  if (!path) return Usage();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "journal-dump: cannot open %s\n", qv::EscapeControls(path).c_str());
    return 2;
  }
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  CJournalReader reader;
  std::string error;
  const bool fileOk = ReadJournalPieceFile(file, reader, &error);
  const bool streamOk = reader.Finish();
  for (const JOURNAL_READ_RECORD& r : reader.Records()) {
    if (pieces) std::printf("[%zu:%u] ", r.piece, r.offset);
    std::printf("%s\n", DescribeJournalRecord(r).c_str());
  }
  if (!fileOk) std::fprintf(stderr, "journal-dump: %s\n", qv::EscapeControls(error).c_str());
  for (const std::string& p : reader.Problems()) std::fprintf(stderr, "journal-dump: %s\n", qv::EscapeControls(p).c_str());
  return fileOk && streamOk ? 0 : 1;
}
