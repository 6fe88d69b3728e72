/*
 * Parses the command line and runs one of three commands, each of which returns the exit code.
 * Build goes from a source folder to blobs and then to section bytes, which it writes only once
 * the checks find nothing. Dump and Check go the other way: they load section bytes from a file
 * and parse them into entries. Each command gets the whole argument list, so args[0] is its own
 * name and its operands start at args[1].
 */
#include "RcTool.h"

#include <cstdio>
#include <filesystem>

#include "SectionCheck.h"
#include "SectionDump.h"
#include "SourceFolder.h"
#include "platform/temp_file.h"

namespace rctool {
namespace {

constexpr std::string_view kUsage =
    "usage: rctool build DIR OUT [--embed FILE.cpp]\n"
    "       rctool dump MODULE [--extract DIR]\n"
    "       rctool check MODULE\n"
    "\n"
    "build    compiles the resource sources in DIR (dialogs/, strings/, pngs/, bitmaps/, icons/,\n"
    "         xml/, manifests/) into the resource section OUT, checked as check does; --embed\n"
    "         also writes the C++ source that links OUT into a library as its section .qv_rsrc\n"
    "dump     prints a library's resources (or a section file's): templates in their source\n"
    "         form, text tables as id and text; --extract writes each resource as a file\n"
    "check    checks every resource of a library or section file and names each one at fault\n";

// Prints only the first paragraph of kUsage: the cut is at the first blank line, and the + 1 keeps
// the newline that ends the last synopsis line. kUsage must therefore keep that blank line after
// the synopsis.
int UsageError(std::ostream& err, const std::string& what) {
  err << "rctool: " << what << "\n" << kUsage.substr(0, kUsage.find("\n\n") + 1) << "(rctool --help shows the whole usage)\n";
  return 2;
}

// Staged beside the target and renamed over it, so that a failed write leaves the old file.
bool WriteWhole(const std::string& path, const void* data, std::size_t size, std::ostream& err) {
  qv::platform::StagedFile file(path);
  // The steps stop at the first that fails, so Commit is reached only after a complete write.
  if (file.Open() && file.Write(data, size) && file.UseUmaskMode() && file.Commit()) return true;
  err << "rctool: cannot write " << path << ": " << file.ErrorText() << "\n";
  return false;
}

// Compilers cache objects by their preprocessed source, which does not show what .incbin
// reads: the section's digest in the source makes a changed section a changed source.
std::string EmbedSource(const std::string& section, const std::vector<BYTE>& bytes) {
  // Each byte is mixed in by xor and then multiplication, so the order of the bytes counts as well
  // as their values. The type is unsigned, so overflow wraps by definition.
  std::uint64_t digest = 0xcbf29ce484222325ull;
  for (BYTE b : bytes) digest = (digest ^ b) * 0x100000001b3ull;
  // The assembler may run in another working directory than rctool, where a relative .incbin path
  // would not be found.
  std::string path = std::filesystem::absolute(section).string();
  std::string quoted;
  for (char c : path) {
    if (c == '"' || c == '\\') quoted += "\\\\";
    quoted += c;
  }
  char hex[24];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest));
  return "// Made by rctool build: the resource section of the library, read from its file by\n"
         "// FindResource and never loaded into memory (a section without the alloc flag).\n"
         "// Section digest " + std::string(hex) + ", " + std::to_string(bytes.size()) + " bytes.\n"
         "__asm__(\".pushsection .qv_rsrc,\\\"\\\",@progbits\\n\"\n"
         "        \".balign 8\\n\"\n"
         "        \".incbin \\\"" + quoted + "\\\"\\n\"\n"
         "        \".popsection\\n\");\n";
}

int Build(const std::vector<std::string>& args, std::ostream& err) {
  // The count includes the command name: build DIR OUT makes 3 arguments, the option and its value
  // make 5. --embed is recognised only after OUT.
  if (args.size() != 3 && !(args.size() == 5 && args[3] == "--embed")) {
    return UsageError(err, "build takes DIR OUT [--embed FILE.cpp]");
  }
  std::vector<qv::platform::ResourceBlob> blobs;
  std::vector<std::string> problems;
  if (!CompileFolder(args[1], blobs, problems)) {
    for (const std::string& p : problems) err << p << "\n";
    return 1;
  }
  const std::vector<BYTE> section = qv::platform::WriteResourceSection(std::move(blobs));
  problems = CheckSection(section);
  if (!problems.empty()) {
    for (const std::string& p : problems) err << "rctool: " << args[1] << ": " << p << "\n";
    return 1;
  }
  if (!WriteWhole(args[2], section.data(), section.size(), err)) return 1;
  if (args.size() == 5) {
    // Made last because it names OUT and carries the digest of the bytes just written. If this
    // second write fails, the new section file stays in place.
    const std::string source = EmbedSource(args[2], section);
    if (!WriteWhole(args[4], source.data(), source.size(), err)) return 1;
  }
  return 0;
}

int Dump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 2 && !(args.size() == 4 && args[2] == "--extract")) {
    return UsageError(err, "dump takes MODULE [--extract DIR]");
  }
  std::vector<BYTE> section;
  std::vector<qv::platform::ResourceEntry> entries;
  std::string why;
  if (!LoadSection(args[1], section, &why) || !qv::platform::ParseResourceSection(section, entries, &why)) {
    err << "rctool: " << args[1] << ": " << why << "\n";
    return 1;
  }
  out << DumpSection(section, entries);
  if (args.size() == 4) {
    std::vector<std::string> problems;
    if (!ExtractSection(section, entries, args[3], problems)) {
      for (const std::string& p : problems) err << "rctool: " << args[1] << ": " << p << "\n";
      return 1;
    }
  }
  return 0;
}

int Check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 2) return UsageError(err, "check takes one MODULE");
  std::vector<BYTE> section;
  std::string why;
  if (!LoadSection(args[1], section, &why)) {
    err << "rctool: " << args[1] << ": " << why << "\n";
    return 1;
  }
  const std::vector<std::string> problems = CheckSection(section);
  for (const std::string& p : problems) err << "rctool: " << args[1] << ": " << p << "\n";
  if (!problems.empty()) return 1;
  // CheckSection has already parsed these bytes without a problem, so this second parse only
  // supplies the count.
  std::vector<qv::platform::ResourceEntry> entries;
  qv::platform::ParseResourceSection(section, entries, nullptr);
  out << args[1] << ": " << entries.size() << " resources, all sound\n";
  return 0;
}

}  // namespace

std::string_view RcToolUsage() { return kUsage; }

int RunRcTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Library calls may throw, for example std::filesystem::absolute in EmbedSource. Here that
  // becomes a message and exit code 1 instead of reaching the caller.
  try {
    if (args.empty()) return UsageError(err, "no command given");
    if (args[0] == "--help" || args[0] == "-h") {
      out << kUsage;
      return 0;
    }
    if (args[0] == "build") return Build(args, err);
    if (args[0] == "dump") return Dump(args, out, err);
    if (args[0] == "check") return Check(args, out, err);
    return UsageError(err, "unknown command " + args[0]);
  } catch (const std::exception& e) {
    err << "rctool: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace rctool
