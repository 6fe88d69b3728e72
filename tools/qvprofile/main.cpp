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
#include "CProfileContentsList.h"
#include "JWPROFQVP.h"
#include "ProfileImport.h"
#include "QvpFile.h"
#include "platform/temp_file.h"
#include "platform/text.h"
#include "platform/usage.h"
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
    "FILE is a path of this system; the store lives under QV_ROOT, the driver files in\n"
    "QV_DRIVER_DIR.\n"
    "Exit status: 0 done, 1 failure (printer, file or store), 2 usage error.\n";

int Usage(const char* what) {
  std::fprintf(stderr, "qvprofile: %s\n", what);
  std::fputs(std::string(qv::UsageSynopsis(kUsage)).c_str(), stderr);
  std::fputs("(qvprofile --help shows the usage)\n", stderr);
  return 2;
}

bool ReadFileBytes(const std::string& path, std::vector<BYTE>& out) {
  std::error_code ec;
  // No sound profile file is larger; a larger one is refused before it is read.
  if (std::filesystem::file_size(path, ec) > qv::profile::kMaxQvpFileSize || ec) return false;
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return f.good() || f.eof();
}

bool Bind(CPrinterData& pd, const std::u16string& printer) {
  if (!pd.Setup(nullptr, printer.c_str(), PLATFORM_NT5, true, true, 0, false) || pd.GetDevModeW() == nullptr) {
    std::fprintf(stderr, "qvprofile: the printer cannot be opened\n");
    return false;
  }
  return true;
}

int List(const std::u16string& printer) {
  CPrinterData pd;
  if (!Bind(pd, printer)) return 1;
  JWPROFQVP store(&pd, printer.c_str(), nullptr, nullptr);
  std::vector<PROFILE_ENTRY> list;
  store.ReadProfileList(list);
  for (const PROFILE_ENTRY& e : list) {
    std::string values;
    for (const std::string& name : store.ListProfileValues(static_cast<int>(e.dwProfileId))) {
      values += values.empty() ? name : ", " + name;
    }
    std::printf("%u\t%s\t%s\t%s\n", e.dwProfileId, e.szName, e.szDescription, values.c_str());
  }
  return 0;
}

int Dump(const std::string& path) {
  std::vector<BYTE> bytes;
  if (!ReadFileBytes(path, bytes)) {
    std::fprintf(stderr, "qvprofile: %s cannot be read\n", qv::EscapeControls(path).c_str());
    return 1;
  }
  qv::profile::QvpFile file;
  std::string error;
  if (!qv::profile::ParseQvpFile(bytes, file, &error)) {
    std::fprintf(stderr, "qvprofile: %s is not a sound profile file: %s\n", qv::EscapeControls(path).c_str(), qv::EscapeControls(error).c_str());
    return 1;
  }
  std::fputs(qv::profile::DescribeQvpFile(bytes, file).c_str(), stdout);
  return 0;
}

int Export(const std::u16string& printer, const std::string& path, const std::vector<std::string>& names) {
  CPrinterData pd;
  if (!Bind(pd, printer)) return 1;
  std::vector<BYTE> bytes;
  std::string error;
  if (!qv::profile::ExportProfileBytes(pd, printer.c_str(), names, bytes, error)) {
    std::fprintf(stderr, "qvprofile: %s\n", qv::EscapeControls(error).c_str());
    return 1;
  }
  qv::platform::StagedFile out(path);
  if (!out.Open() || !out.UseUmaskMode() || !out.Write(bytes.data(), bytes.size()) || !out.Commit()) {
    std::fprintf(stderr, "qvprofile: %s cannot be written: %s\n", qv::EscapeControls(path).c_str(), out.ErrorText().c_str());
    return 1;
  }
  qv::profile::QvpFile file;
  qv::profile::ParseQvpFile(bytes, file, nullptr);
  std::printf("exported %u profile(s) into %s\n", file.header.nProfCount, path.c_str());
  return 0;
}

int Import(const std::u16string& printer, const std::string& path, bool yes) {
  std::vector<BYTE> bytes;
  if (!ReadFileBytes(path, bytes)) {
    std::fprintf(stderr, "qvprofile: %s cannot be read\n", qv::EscapeControls(path).c_str());
    return 1;
  }
  CPrinterData pd;
  if (!Bind(pd, printer)) return 1;
  bool asked = false;
  qv::profile::ImportResult result;
  const bool ok = qv::profile::ImportProfileBytes(
      pd, printer.c_str(), bytes, [&] { return asked = true, yes; }, result);
  if (!ok) {
    std::fprintf(stderr, "qvprofile: %s%s\n", qv::EscapeControls(result.error).c_str(),
                 asked && !yes ? " (give --yes to import it all the same)" : "");
    return 1;
  }
  for (const std::string& name : result.added) std::printf("imported \"%s\"\n", name.c_str());
  if (result.stoppedAtLimit) {
    std::printf("The profile could not be added. A maximum profile count of %u has been reached.\n", PROFILE_USER_MAX);
  }
  return 0;
}

// The printer data with the user-interface language of the command line.
class ShowPrinter : public CPrinterData {
 public:
  WORD language = 0;
  WORD GetUserLanguage() override { return language != 0 ? language : CPrinterData::GetUserLanguage(); }
};

int Show(const std::u16string& printer, const std::string& name, WORD language) {
  ShowPrinter pd;
  pd.language = language;
  if (!Bind(pd, printer)) return 1;
  JWPROFQVP store(&pd, printer.c_str(), nullptr, nullptr);
  std::vector<PROFILE_ENTRY> list;
  store.ReadProfileList(list);
  const PROFILE_ENTRY* entry = nullptr;
  for (const PROFILE_ENTRY& e : list) {
    if (qv::profile::FieldText(e.szName) == name) entry = &e;
  }
  if (entry == nullptr) {
    std::fprintf(stderr, "qvprofile: the printer has no profile \"%s\"\n", qv::EscapeControls(name).c_str());
    return 1;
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
  for (const auto& r : rows) {
    std::printf("%s\t%s\n", qv::Utf8FromU16(r.item).c_str(), qv::Utf8FromU16(r.detail).c_str());
  }
  if (!ok) {
    std::fprintf(stderr, "qvprofile: \"%s\": %s\n", qv::EscapeControls(name).c_str(), qv::EscapeControls(error).c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    bool yes = false;
    if (args.size() > 1 && args[0] == "import" && args[1] == "--yes") {
      yes = true;
      args.erase(args.begin() + 1);
    }
    if (args.empty()) return Usage("no command");
    const std::string& command = args[0];
    auto printer = [&] { return qv::U16FromUtf8(args[1]); };
    if (command == "list" && args.size() == 2) return List(printer());
    if (command == "dump" && args.size() == 2) return Dump(args[1]);
    if (command == "export" && args.size() >= 3) {
      std::vector<std::string> names(args.begin() + 3, args.end());
      for (const std::string& n : names) {
        if (n.empty() || n.size() > 31) return Usage("a profile name has 1 to 31 characters");
      }
      return Export(printer(), args[2], names);
    }
    if (command == "import" && args.size() == 3) return Import(printer(), args[2], yes);
    if (command == "show" && (args.size() == 3 || (args.size() == 5 && args[3] == "--lang"))) {
      WORD language = 0;
      if (args.size() == 5) {
        char* end = nullptr;
        const unsigned long v = std::strtoul(args[4].c_str(), &end, 10);
        if (args[4].empty() || *end != 0 || v == 0 || v > 0xFFFF) return Usage("--lang takes a language id from 1 to 65535");
        language = static_cast<WORD>(v);
      }
      return Show(printer(), args[2], language);
    }
    return Usage(("unknown command or wrong arguments: " + command).c_str());
  } catch (...) {
    std::fprintf(stderr, "qvprofile: out of memory\n");
    return 1;
  }
}
