// mdxtool: compiles model description texts into MDX files, dumps and checks MDX files.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "Cli.h"
#include "ModelData.h"
#include "ModelDataFile.h"
#include "ModelDump.h"
#include "ModelFileIo.h"
#include "UdmkConverter.h"
#include "UniversalModels.h"
#include "platform/text.h"

namespace {

// Turns one command line into a call of one command function, whose return value becomes the exit
// status. main lets Normalize sort out the options, rebuilds an argv from the result, makes the
// file operands absolute with Arg and picks the function by command name and operand count. The
// command functions share no state: they print results on stdout, explain failures on stderr and
// return 0, 1 or 2. Exceptions derived from std::exception are caught in main and end in status 1.
// This text states the commands, defaults and statuses a second time, so it has to change along
// with the code below.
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
    "  udmk MDU BIN ENTRY MDX\n"
    "      Convert the model ENTRY (the entry name without extension) of the universal\n"
    "      container pair MDU (records) and BIN (models) into the record file MDX, sealed as\n"
    "      compile seals it. MDX is replaced only after a complete write. Exit status 1 names\n"
    "      the converter's code: 1 a section failed, 2 no such entry, 5 MDX not writable,\n"
    "      6 damaged MDU, 7 damaged BIN.\n"
    "  universal LIST MODEL [--colour] [--language ID]\n"
    "      Look MODEL up in the universal model list LIST (its folder is the driver\n"
    "      directory): the list line, the colour kind (0 not listed, 1 Color, 2 Mono,\n"
    "      3 other), the maker prefix and the model file the driver would use for that\n"
    "      UI language (default 0x0409) and colour mode. Nothing is converted.\n"
    "  --help, --version\n"
    "      Show this text, or the version.\n"
    "\n"
    "Paths are host paths; Windows paths (C:\\...) are mapped under QV_ROOT.\n"
    "Exit status: 0 success, 1 failure, 2 usage error.\n";

// Command-line paths are host paths: relative ones are made absolute; a path with a drive
// letter or a backslash is taken as a Windows path.
std::string Arg(const char* path) {
  // With /work as the current directory, "in/a.txt" becomes "/work/in/a.txt", while "/in/a.txt"
  // and "C:/a.txt" come back unchanged. An empty path stays empty and does not turn into the
  // directory itself.
  const std::string p = path;
  if (p.empty() || p[0] == '/' || p.find('\\') != std::string::npos || (p.size() > 1 && p[1] == ':')) return p;
  char cwd[4096];
  // When the current directory cannot be read or does not fit the buffer, the relative path is
  // handed on as it is.
  if (!::getcwd(cwd, sizeof cwd)) return p;
  return std::string(cwd) + "/" + p;
}

const qv::cli::Tool kTool{"mdxtool", kHelp, nullptr};

// Callers return this result directly as the exit status of the program.
int Usage(const std::string& what = "wrong arguments") { return qv::cli::Usage(kTool, what); }

// Prints its own message, so Dump and Check just return 1 when it fails. The message spells the
// size limit out as text, which must stay in step with CModelDataFile::kMaxFileSize.
bool ReadFile(const char* path, std::vector<BYTE>& data) {
  if (!qv::umcore::ReadModelFile(qv::umcore::ModelPathOf(path), data, CModelDataFile::kMaxFileSize)) {
    std::fprintf(stderr, "mdxtool: cannot read %s (missing, unreadable or larger than 256 MiB)\n", qv::EscapeControls(path).c_str());
    return false;
  }
  return true;
}

int Compile(const char* text, const char* mdx, const char* library) {
  // Both times start at zero because libraryTime is passed on even when no library is given. The
  // times are taken before the text is compiled: an edit made meanwhile then leaves the text newer
  // than the time handed to the compiler.
  FILETIME textTime{};
  FILETIME libraryTime{};
  if (!qv::umcore::ModelFileTime(qv::umcore::ModelPathOf(text), textTime)) {
    std::fprintf(stderr, "mdxtool: cannot read %s\n", qv::EscapeControls(text).c_str());
    return 1;
  }
  if (library && !qv::umcore::ModelFileTime(qv::umcore::ModelPathOf(library), libraryTime)) {
    std::fprintf(stderr, "mdxtool: cannot read %s\n", qv::EscapeControls(library).c_str());
    return 1;
  }
  CModelData md;
  if (!md.CompileModelData(text, mdx, textTime, libraryTime)) {
    std::fprintf(stderr, "mdxtool: %s: %s\n", qv::EscapeControls(text).c_str(), qv::EscapeControls(md.LastErrorText()).c_str());
    return 1;
  }
  return 0;
}

int Dump(const char* mdx) {
  std::vector<BYTE> data;
  if (!ReadFile(mdx, data)) return 1;
  std::string out;
  std::string error;
  // The dump is gathered in a string and printed after success, so a file that fails halfway
  // leaves no partial listing on stdout.
  if (!DumpModelImage(data, out, error)) {
    std::fprintf(stderr, "mdxtool: %s: %s\n", qv::EscapeControls(mdx).c_str(), qv::EscapeControls(error).c_str());
    return 1;
  }
  std::fputs(out.c_str(), stdout);
  return 0;
}

int Check(const char* mdx) {
  std::vector<BYTE> data;
  if (!ReadFile(mdx, data)) return 1;
  // Two judgements are made on the same bytes in memory: first the record checks, then a load
  // through CModelDataFile. Both must pass before anything is reported as ok.
  const ModelCheckResult check = CheckModelImage(data);
  // Further errors are dropped, and so are the warnings of a file that fails, since they are
  // printed after both checks have passed. Warnings alone leave the status at 0.
  if (!check.errors.empty()) {
    std::fprintf(stderr, "mdxtool: %s: %s\n", qv::EscapeControls(mdx).c_str(), qv::EscapeControls(check.errors.front()).c_str());
    return 1;
  }
  CModelDataFile reader;
  std::fflush(stdout);
  if (!reader.Load(data)) {
    std::fprintf(stderr, "mdxtool: %s: %s\n", qv::EscapeControls(mdx).c_str(), qv::EscapeControls(reader.LastErrorText()).c_str());
    return 1;
  }
  for (const std::string& w : check.warnings) std::printf("warning: %s\n", w.c_str());
  std::printf("ok: %zu records\n", check.records);
  return 0;
}

int Udmk(const char* data, const char* model, const char* entry, const char* mdx) {
  CUdmkConverter converter(data, model);
  const int rc = converter.Convert(entry, mdx);
  // The converter's code goes into the message and is not returned: its code 2, no such entry,
  // would otherwise look like the exit status of a usage error.
  if (rc != UDMK_OK) {
    std::fprintf(stderr, "mdxtool: udmk %s: code %d: %s\n", qv::EscapeControls(entry).c_str(), rc, qv::EscapeControls(converter.LastErrorText()).c_str());
    return 1;
  }
  return 0;
}

int Universal(const std::string& list, const char* model, bool colour, WORD language) {
  // The folder keeps its slash: "/srv/um/VUZAD31UD.DAT" splits at index 7 into "/srv/um/" and
  // "VUZAD31UD.DAT".
  const size_t slash = list.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string("./") : list.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? list : list.substr(slash + 1);
  qv::umcore::UniversalFamily family = qv::umcore::UniversalFamily::Standard;
  // A separate flag is needed because family already holds Standard, a valid value, before the
  // search. The name must match a family's list file exactly, including case.
  bool known = false;
  for (auto f : {qv::umcore::UniversalFamily::Standard, qv::umcore::UniversalFamily::Oem1,
                 qv::umcore::UniversalFamily::Oem2}) {
    if (name == qv::umcore::UniversalFiles(f).list) family = f, known = true;
  }
  if (!known) {
    std::fprintf(stderr, "mdxtool: %s is not a universal model list (VUZAD31UD.DAT, VORAV5031AV.DAT, DOVUR3031AV.DAT)\n",
                 qv::EscapeControls(list).c_str());
    return 2;
  }
  qv::umcore::CUniversalModelFiles files(dir, family);
  std::vector<std::string> lines;
  // This read turns an unreadable list into an error message, as the LoadModelList call below
  // reports no result here.
  if (!files.ReadList(lines)) {
    std::fprintf(stderr, "mdxtool: cannot read %s\n", qv::EscapeControls(list).c_str());
    return 1;
  }
  files.LoadModelList();
  std::string line = files.FindModelLine(model);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  std::string entry;
  std::string file;
  const auto& defaults = qv::umcore::UniversalFiles(family);
  // The colour mode matters just for this fallback, taken when no choice is made or the chosen
  // entry has no dot in its name. The fallback replaces whatever file name the call may have
  // filled in.
  if (!files.ChooseModelFiles(model, language, entry, file) || entry.find('.') == std::string::npos) {
    file = colour ? defaults.colour : defaults.mono;
  }
  std::printf("line: %s\n", line.c_str());
  std::printf("colour: %u\n", static_cast<unsigned>(files.ModelColourKind(model)));
  std::printf("prefix: \"%s\"\n", files.FindUniversalModel(model).c_str());
  std::printf("mdx: %s\n", file.c_str());
  return 0;
}

}  // namespace

int main(int argc0, char** argv0) {
  try {
    std::vector<std::string> args;
    const int parsed = qv::cli::Normalize(kTool, argc0, argv0,
                                          {{"colour", no_argument, nullptr, 0}, {"language", required_argument, nullptr, 0}},
                                          args);
    // Zero also ends the program here; a negative value alone means that a command is still to be
    // run.
    if (parsed >= 0) return parsed;
    // The commands read the operands, then the options, from argv[1] on.
    std::vector<char*> av{argv0[0]};
    // These pointers refer to the strings in args, so args must neither change nor go away while
    // argv is in use.
    for (std::string& a : args) av.push_back(a.data());
    av.push_back(nullptr);
    // The closing null is not counted: "check a.mdx" gives four elements and argc 3.
    const int argc = static_cast<int>(av.size()) - 1;
    char** argv = av.data();
    if (argc < 2) return Usage("no command given");
    const std::string command = argv[1];
    if (command == "help") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (command == "compile" && (argc == 4 || argc == 5)) {
      // The string is named so that its characters outlive the call below. A null pointer, not an
      // empty text, tells Compile that there is no library.
      const std::string library = argc == 5 ? Arg(argv[4]) : std::string();
      return Compile(Arg(argv[2]).c_str(), Arg(argv[3]).c_str(), argc == 5 ? library.c_str() : nullptr);
    }
    if (command == "dump" && argc == 3) return Dump(Arg(argv[2]).c_str());
    if (command == "check" && argc == 3) return Check(Arg(argv[2]).c_str());
    if (command == "udmk" && argc == 6) {
      return Udmk(Arg(argv[2]).c_str(), Arg(argv[3]).c_str(), argv[4], Arg(argv[5]).c_str());
    }
    if (command == "universal" && argc >= 4) {
      bool colour = false;
      WORD language = 0x0409;
      for (int i = 4; i < argc; ++i) {
        const std::string opt = argv[i];
        if (opt == "--colour") {
          colour = true;
        } else if (opt == "--language" && i + 1 < argc) {
          // Decimal or 0x hexadecimal, the whole text a number.
          const char* text = argv[++i];
          char* end = nullptr;
          // strtoul sets errno on overflow but does not clear it on success, so an old value would
          // reject a good number.
          errno = 0;
          // The digit test keeps out the signs and leading blanks strtoul would accept. For "-1"
          // it is skipped, end stays null and the next test rejects the text. "0x0407" gives 1031,
          // "12x" fails at the x, and 65536 is one too large.
          const unsigned long v = std::isdigit(static_cast<unsigned char>(text[0])) ? std::strtoul(text, &end, 0) : 0;
          if (end == nullptr || end == text || *end || errno != 0 || v > 0xFFFF) {
            return Usage(std::string("--language takes a language id up to 0xFFFF, not '") + text + "'");
          }
          language = static_cast<WORD>(v);
        } else {
          // An unknown option ends here, and so does --language without a value after it.
          return Usage();
        }
      }
      // The model is a name to look up, so it does not go through Arg.
      return Universal(Arg(argv[2]), argv[3], colour, language);
    }
    // A known command arrives here when its operand count matched no branch above. A new command
    // needs its name in this list too, or wrong operands would be reported as an unknown command.
    return Usage(command == "compile" || command == "dump" || command == "check" || command == "udmk" ||
                         command == "universal"
                     ? "wrong arguments for " + command
                     : "unknown command " + command);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mdxtool: %s\n", e.what());
    return 1;
  }
}
