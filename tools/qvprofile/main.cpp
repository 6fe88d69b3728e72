// qvprofile: a printer's settings profiles and profile files (.qvp) from the command line,
// through the profiles module's stores, import and export.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "CControlSetProfil.h"
#include "Cli.h"
#include "CProfileContentsList.h"
#include "JWPROFQVP.h"
#include "ProfileImport.h"
#include "QvpFile.h"
#include "platform/temp_file.h"
#include "platform/text.h"
#include "printerdata/CPrinterData.h"

namespace {

constexpr const char* kUsage =
    "usage: qvprofile list PRINTER\n"
    "       qvprofile dump FILE\n"
    "       qvprofile export PRINTER FILE [NAME]...\n"
    "       qvprofile import [--yes] PRINTER FILE\n"
    "       qvprofile show PRINTER NAME [--lang ID]\n"
    "       qvprofile --help\n"
    "\n"
    "  list    the printer's profiles, one a line: number, name, description, and the names\n"
    "          of the values saved with it\n"
    "  dump    the profile file: its header, and each profile with its items and saved values\n"
    "  export  writes the named profiles (every user profile when none is named) into FILE, a\n"
    "          new file that replaces an old one only once it is complete; passwords stay\n"
    "          with the printer\n"
    "  import  adds the profiles of FILE to the printer's list (at most 25 user profiles),\n"
    "          repairing what the printer cannot use (paper sizes, resolutions, custom sizes);\n"
    "          a file made for another model or driver version is imported only with --yes\n"
    "  show    the settings the profile holds as the profile dialogs list them, one\n"
    "          \"Item<TAB>Detail\" line each; --lang words them in that user-interface language\n"
    "          (a language id such as 9 or 3084)\n"
    "\n"
    "FILE is a path of this system, - for standard input or output; the store lives under\n"
    "QV_ROOT (default: root/ of the build this program belongs to), the driver files in\n"
    "QV_DRIVER_DIR (default: that build's driver/).\n"
    "Exit status: 0 done, 1 failure (printer, file or store), 2 usage error.\n";

const qv::cli::Tool kTool{"qvprofile", kUsage, nullptr};

int Usage(const std::string& what) { return qv::cli::Usage(kTool, what); }
int Fail(std::string_view object, std::string_view what) { return qv::cli::Fail("qvprofile", object, what); }

// The file whole ("-": standard input); no sound profile file is larger than the limit, and
// reading stops past it.
bool ReadFileBytes(const std::string& path, std::vector<BYTE>& out) {
  std::error_code ec;
  // Opening a directory as a stream can succeed on Linux and fail only at the first read, so
  // directories are turned away before the open. The error_code overload keeps a path that cannot
  // be examined from throwing; such a path goes on to the open below.
  if (path != "-" && std::filesystem::is_directory(path, ec)) return false;
  std::ifstream f(path == "-" ? "/dev/stdin" : path, std::ios::binary);
  if (!f) return false;
  out.clear();
  std::vector<char> buf(1 << 16);
  // The last block is normally short: read then sets the fail and end bits, and gcount tells how
  // much arrived. A file of 65,636 bytes gives one full block, then 100 bytes through the gcount
  // test, then a read of 0 that ends the loop. Without the gcount test those last 100 bytes would
  // be lost.
  while (f.read(buf.data(), static_cast<std::streamsize>(buf.size())) || f.gcount() > 0) {
    out.insert(out.end(), buf.data(), buf.data() + f.gcount());
    // Checked after each block, so at most one block beyond the limit is ever held, even when the
    // input is an endless pipe.
    if (out.size() > qv::profile::kMaxQvpFileSize) return false;
  }
  // The loop also ends on a read error; only a stream that reached its end counts as read whole.
  return f.eof();
}

// Prints its own message on failure, so callers just return 1. The existence test comes first to
// tell an unknown printer from one that is known but has unreadable data; a Setup that succeeds
// without yielding a DEVMODE counts as the second case.
bool Bind(CPrinterData& pd, const std::u16string& printer) {
  const std::string name = qv::Utf8FromU16(printer);
  if (!qv::cli::PrinterExists(name)) {
    Fail(qv::cli::PrinterObject(name), qv::cli::kNoSuchPrinter);
    return false;
  }
  if (!pd.Setup(nullptr, printer.c_str(), PLATFORM_NT5, true, true, 0, false) || pd.GetDevModeW() == nullptr) {
    Fail(qv::cli::PrinterObject(name), "its printer data cannot be read; qvprint --install installs it again");
    return false;
  }
  return true;
}

int List(const std::u16string& printer) {
  CPrinterData pd;
  if (!Bind(pd, printer)) return 1;
  // The store is handed the address of pd, so pd is declared before it and is destroyed after it.
  // The other commands that build on pd keep the same order.
  JWPROFQVP store(&pd, printer.c_str(), nullptr, nullptr);
  std::vector<PROFILE_ENTRY> list;
  store.ReadProfileList(list);
  for (const PROFILE_ENTRY& e : list) {
    std::string values;
    for (const std::string& name : store.ListProfileValues(static_cast<int>(e.dwProfileId))) {
      // Builds the last column without a leading separator: the values A and B give "A, B". A
      // profile with no values leaves the column empty, but its tab is still printed, so a line
      // has four columns either way.
      values += values.empty() ? name : ", " + name;
    }
    std::printf("%u\t%s\t%s\t%s\n", e.dwProfileId, e.szName, e.szDescription, values.c_str());
  }
  return 0;
}

int Dump(const std::string& path) {
  std::vector<BYTE> bytes;
  if (!ReadFileBytes(path, bytes)) return Fail(path, "cannot be read; give a profile file (.qvp)");
  qv::profile::QvpFile file;
  std::string error;
  // Nothing is printed until the whole file has parsed, so a damaged file gives an error and no
  // partial dump.
  if (!qv::profile::ParseQvpFile(bytes, file, &error)) {
    return Fail(path, "not a sound profile file: " + error);
  }
  std::fputs(qv::profile::DescribeQvpFile(bytes, file).c_str(), stdout);
  return 0;
}

int Export(const std::u16string& printer, const std::string& path, const std::vector<std::string>& names) {
  CPrinterData pd;
  if (!Bind(pd, printer)) return 1;
  std::vector<BYTE> bytes;
  std::string error;
  // The export is built completely in memory before the target is opened, so an unknown name or an
  // unreadable store leaves an existing file as it was. An empty names list asks for every user
  // profile.
  if (!qv::profile::ExportProfileBytes(pd, printer.c_str(), names, bytes, error)) {
    std::fprintf(stderr, "qvprofile: %s\n", qv::EscapeControls(error).c_str());
    return 1;
  }
  qv::platform::StagedFile out(path);
  // The steps run in this order and stop at the first that fails. Commit comes last because it
  // puts the finished file in place of the old one; a failed write must never reach it. ErrorText
  // then describes whichever step failed.
  if (!out.Open() || !out.UseUmaskMode() || !out.Write(bytes.data(), bytes.size()) || !out.Commit()) {
    std::fprintf(stderr, "qvprofile: %s cannot be written: %s\n", qv::EscapeControls(path).c_str(), out.ErrorText().c_str());
    return 1;
  }
  qv::profile::QvpFile file;
  // The finished bytes are parsed again just to get the profile count for the report below.
  qv::profile::ParseQvpFile(bytes, file, nullptr);
  // The report stays out of the profile when that goes to standard output.
  std::fprintf(path == "/dev/stdout" ? stderr : stdout, "exported %u profile(s) into %s\n", file.header.nProfCount,
               path.c_str());
  return 0;
}

int Import(const std::u16string& printer, const std::string& path, bool yes) {
  std::vector<BYTE> bytes;
  // The file is read before the printer is bound, so when both are bad the message is about the
  // file.
  if (!ReadFileBytes(path, bytes)) return Fail(path, "cannot be read; give a profile file (.qvp)");
  CPrinterData pd;
  if (!Bind(pd, printer)) return 1;
  bool asked = false;
  qv::profile::ImportResult result;
  // The importer calls the lambda when it needs consent. The comma expression notes that the
  // question was asked and then answers with the --yes flag, which lets the failure branch know
  // whether --yes would have made a difference.
  const bool ok = qv::profile::ImportProfileBytes(
      pd, printer.c_str(), bytes, [&] { return asked = true, yes; }, result);
  if (!ok) {
    // The hint is added only when consent was asked for and not given; any other failure shows its
    // own error alone.
    return Fail(path, result.error + (asked && !yes ? "; give --yes to import it all the same" : ""));
  }
  for (const std::string& name : result.added) std::printf("imported \"%s\"\n", name.c_str());
  // Reaching the limit is not a failure: the profiles that fitted are listed above, the notice
  // follows, and the exit status stays 0.
  if (result.stoppedAtLimit) {
    std::printf("The profile could not be added. A maximum profile count of %u has been reached.\n", PROFILE_USER_MAX);
  }
  return 0;
}

// The printer data with the user-interface language of the command line.
class ShowPrinter : public CPrinterData {
 public:
  // Zero means no --lang was given, and the base class then chooses the language.
  WORD language = 0;
  WORD GetUserLanguage() override { return language != 0 ? language : CPrinterData::GetUserLanguage(); }
};

int Show(const std::u16string& printer, const std::string& name, WORD language) {
  ShowPrinter pd;
  // Set before Bind, so that every language query from Setup onward already gets the chosen
  // language.
  pd.language = language;
  if (!Bind(pd, printer)) return 1;
  JWPROFQVP store(&pd, printer.c_str(), nullptr, nullptr);
  std::vector<PROFILE_ENTRY> list;
  store.ReadProfileList(list);
  // Points into list, which therefore must not be changed or destroyed while entry is in use.
  const PROFILE_ENTRY* entry = nullptr;
  for (const PROFILE_ENTRY& e : list) {
    // The loop has no early exit, so of several entries with the same name the last one is shown.
    if (qv::profile::FieldText(e.szName) == name) entry = &e;
  }
  if (entry == nullptr) {
    return Fail(qv::cli::PrinterObject(qv::Utf8FromU16(printer)),
                "no profile named \"" + name + "\"; qvprofile list names its profiles");
  }
  CControlSetProfil collection(nullptr);
  collection.SetPrinterData(&pd);
  profdlg::CProfileContentsList contents;
  contents.Bind(&collection, nullptr);
  std::vector<qv::profile::ContentsRow> rows;
  std::string error;
  const std::string description = qv::profile::FieldText(entry->szDescription);
  const bool ok = contents.CollectRows(entry->szName, static_cast<int>(entry->dwProfileId), description.c_str(), rows,
                                       &error);
  // Rows gathered before a failure are still printed; the error and status 1 follow them.
  for (const auto& r : rows) {
    std::printf("%s\t%s\n", qv::Utf8FromU16(r.item).c_str(), qv::Utf8FromU16(r.detail).c_str());
  }
  if (!ok) {
    return Fail("profile \"" + name + "\"", error);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    bool yes = false;
    std::string lang;
    // Long options get ids from 0x100 up, beyond the range of a single option character.
    enum : int { kYes = 0x100, kLang };
    std::vector<std::string> args;
    const int status = qv::cli::Parse(kTool, argc, argv, "", {{"yes", no_argument, nullptr, kYes}, {"lang", required_argument, nullptr, kLang}},
                                      [&](int id, const char* v) -> std::string {
                                        if (id == kYes) yes = true;
                                        if (id == kLang) lang = v;
                                        return {};
                                      }, args);
    // A status of zero or more means the parser has already settled the run, and it becomes the
    // exit status; a negative one means there is a command to carry out.
    if (status >= 0) return status;
    if (args.empty()) return Usage("no command given");
    const std::string& command = args[0];
    if (yes && command != "import") return Usage("--yes goes with import");
    if (!lang.empty() && command != "show") return Usage("--lang goes with show");
    // Evaluated only in branches that have checked the argument count, because args[1] need not
    // exist here.
    auto printer = [&] { return qv::U16FromUtf8(args[1]); };
    if (command == "list" && args.size() == 2) return List(printer());
    if (command == "dump" && args.size() == 2) return Dump(args[1]);
    if (command == "export" && args.size() >= 3) {
      // Names start at the fourth argument. With just a printer and a file the range is empty,
      // which Export takes as every user profile.
      std::vector<std::string> names(args.begin() + 3, args.end());
      for (const std::string& n : names) {
        if (n.empty() || n.size() > 31) return Usage("a profile name has 1 to 31 characters");
      }
      // Export compares its path with this same "/dev/stdout" to send the report to standard
      // error, so the two spellings must stay alike.
      return Export(printer(), args[2] == "-" ? "/dev/stdout" : args[2], names);
    }
    if (command == "import" && args.size() == 3) return Import(printer(), args[2], yes);
    if (command == "show" && args.size() == 3) {
      WORD language = 0;
      if (!lang.empty()) {
        char* end = nullptr;
        const unsigned long v = std::strtoul(lang.c_str(), &end, 10);
        // The end test refuses trailing text: "0x9" stops at the x. Zero is refused because it
        // stands for no language, and "-1" wraps to a huge value that the upper bound catches.
        // 3084 passes and fits a WORD.
        if (*end != 0 || v == 0 || v > 0xFFFF) return Usage("--lang takes a language id from 1 to 65535");
        language = static_cast<WORD>(v);
      }
      return Show(printer(), args[2], language);
    }
    // Reached when no branch above matched, which means either an unknown command or a known one
    // with the wrong number of arguments; this test picks the message.
    if (command != "list" && command != "dump" && command != "export" && command != "import" && command != "show") {
      return Usage("unknown command " + command);
    }
    return Usage("wrong arguments for " + command);
  } catch (...) {
    std::fprintf(stderr, "qvprofile: out of memory\n");
    return 1;
  }
}
