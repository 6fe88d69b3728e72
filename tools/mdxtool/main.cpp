// mdxtool: compiles model description texts into MDX files, dumps and checks MDX files.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "ModelData.h"
#include "ModelDataFile.h"
#include "ModelDump.h"
#include "ModelFileIo.h"

namespace {

constexpr const char* kHelp =
    "usage: mdxtool COMMAND ARGS\n"
    "\n"
    "Commands:\n"
    "  compile TEXT MDX [LIBRARY]\n"
    "      Compile the model description TEXT (UTF-16LE with byte-order mark, sections of\n"
    "      key = value lines) into the record file MDX. The MDX header records the last-write\n"
    "      times of TEXT and of LIBRARY (the driver library; zero when not given), which the\n"
    "      driver compares to decide whether to compile again. The file ends in a FILE_CHECK\n"
    "      record holding the number of records and a CRC-32 of the file. MDX is replaced only\n"
    "      after a complete write; on error an existing MDX is left as it was.\n"
    "  dump MDX\n"
    "      Print one line per record: type name and number, record index, size in bytes and\n"
    "      the decoded fields of the record's layout.\n"
    "  check MDX\n"
    "      Check every record against the file and its layout (tag, sizes, counts, text\n"
    "      offsets), the record count and checksum of the FILE_CHECK record, and read the file\n"
    "      as the driver does. Prints \"ok: N records\" and warnings, or the first error; exits\n"
    "      1 for a damaged file (the driver then compiles it again from its model text, when\n"
    "      there is one beside it). Files of the older format, without FILE_CHECK record, pass\n"
    "      with a warning: a cut or a change inside a record cannot be found in them.\n"
    "  --help\n"
    "      Show this text.\n"
    "\n"
    "Paths are host paths; Windows paths (C:\\...) are mapped under QV_ROOT.\n"
    "Exit status: 0 success, 1 failure, 2 usage error.\n";

// Command-line paths are host paths: relative ones are made absolute; a path with a drive
// letter or a backslash is taken as a Windows path.
std::string Arg(const char* path) {
  const std::string p = path;
  if (p.empty() || p[0] == '/' || p.find('\\') != std::string::npos || (p.size() > 1 && p[1] == ':')) return p;
  char cwd[4096];
  if (!::getcwd(cwd, sizeof cwd)) return p;
  return std::string(cwd) + "/" + p;
}

int Usage() {
  std::fputs(kHelp, stderr);
  return 2;
}

bool ReadFile(const char* path, std::vector<BYTE>& data) {
  if (!qv::umcore::ReadModelFile(qv::umcore::ModelPathOf(path), data, CModelDataFile::kMaxFileSize)) {
    std::fprintf(stderr, "mdxtool: cannot read %s (missing, unreadable or larger than 256 MiB)\n", path);
    return false;
  }
  return true;
}

int Compile(const char* text, const char* mdx, const char* library) {
  FILETIME textTime{};
  FILETIME libraryTime{};
  if (!qv::umcore::ModelFileTime(qv::umcore::ModelPathOf(text), textTime)) {
    std::fprintf(stderr, "mdxtool: cannot read %s\n", text);
    return 1;
  }
  if (library && !qv::umcore::ModelFileTime(qv::umcore::ModelPathOf(library), libraryTime)) {
    std::fprintf(stderr, "mdxtool: cannot read %s\n", library);
    return 1;
  }
  CModelData md;
  if (!md.CompileModelData(text, mdx, textTime, libraryTime)) {
    std::fprintf(stderr, "mdxtool: %s: %s\n", text, md.LastErrorText().c_str());
    return 1;
  }
  return 0;
}

int Dump(const char* mdx) {
  std::vector<BYTE> data;
  if (!ReadFile(mdx, data)) return 1;
  std::string out;
  std::string error;
  if (!DumpModelImage(data, out, error)) {
    std::fprintf(stderr, "mdxtool: %s: %s\n", mdx, error.c_str());
    return 1;
  }
  std::fputs(out.c_str(), stdout);
  return 0;
}

int Check(const char* mdx) {
  std::vector<BYTE> data;
  if (!ReadFile(mdx, data)) return 1;
  const ModelCheckResult check = CheckModelImage(data);
  if (!check.errors.empty()) {
    std::fprintf(stderr, "mdxtool: %s: %s\n", mdx, check.errors.front().c_str());
    return 1;
  }
  CModelDataFile reader;
  std::fflush(stdout);
  if (!reader.Load(data)) {
    std::fprintf(stderr, "mdxtool: %s: %s\n", mdx, reader.LastErrorText().c_str());
    return 1;
  }
  for (const std::string& w : check.warnings) std::printf("warning: %s\n", w.c_str());
  std::printf("ok: %zu records\n", check.records);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (command == "compile" && (argc == 4 || argc == 5)) {
      const std::string library = argc == 5 ? Arg(argv[4]) : std::string();
      return Compile(Arg(argv[2]).c_str(), Arg(argv[3]).c_str(), argc == 5 ? library.c_str() : nullptr);
    }
    if (command == "dump" && argc == 3) return Dump(Arg(argv[2]).c_str());
    if (command == "check" && argc == 3) return Check(Arg(argv[2]).c_str());
    return Usage();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mdxtool: %s\n", e.what());
    return 1;
  }
}
