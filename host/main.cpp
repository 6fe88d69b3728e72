// qvprint: the print host. Plays an application, GDI and the spooler for a printer-graphics
// library, so that the driver prints on Linux.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>


#include "Cli.h"
#include "Document.h"
#include "Install.h"
#include "Layout.h"
#include "Png.h"
#include "Print.h"
#include "Reference.h"
#include "ScriptSession.h"
#include "SettingValues.h"
#include "platform/config.h"
#include "platform/store.h"
#include "platform/temp_file.h"
#include "platform/text.h"

namespace {

// Writes the reference pages (or sheets) of `count` pictures as OUT-N.png, each said on
// standard error as it is written: a long document's pictures take minutes.
bool WritePictures(const std::function<bool(const qv::host::PageDone&, std::string&)>& render, int count,
                   const std::string& out, std::string& error) {
  // The caller's count must be the number of pictures the render will make: it goes into the file
  // names as well as the progress line. Both callers take it from the list they draw, the
  // document's pages or the planned sheets.
  return render(
      [&](int n, const qv::host::PageBitmap& b, std::string& err) {
        const std::string file = qv::host::ReferencePageFile(out, n, count);
        // A picture that cannot be written makes the callback return false with the reason in err;
        // the progress line comes after the write, so it never announces a picture that failed.
        if (!qv::host::WritePng(file, b.width, b.height, b.stride, b.bits, true, err)) return false;
        std::fprintf(stderr, "qvprint: picture %d of %d written: %s\n", n, count, qv::EscapeControls(file).c_str());
        return true;
      },
      error);
}

// Returns the failure status, so a caller can write "return StoreFailed();". It takes its text
// from the store's recorded problem, so it belongs where a check of the store has just failed.
int StoreFailed() {
  std::fprintf(stderr, "qvprint: %s\n", qv::EscapeControls(qv::platform::StoreProblem()).c_str());
  return 1;
}

// The text is kept by hand next to the option table, the ids and the switch in Run: a new option
// needs an entry in all four. The ranges "10 to 2400" are written out here, while the parser
// checks against the kMin and kMax constants, so a changed constant needs a changed text.
constexpr const char* kUsage =
    "usage: qvprint [OPTIONS] [DOCUMENT]\n"
    "\n"
    "Prints DOCUMENT (a document description, below; - for standard input; the built-in sample\n"
    "when none is given) through the printer's graphics library and writes the job's bytes to\n"
    "FILE.\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE  write the job to FILE (default: qvprint.out; - for standard output);\n"
    "                   written whole at the end of the job, never on error; a device or pipe\n"
    "                   (/dev/stdout) is written as the job comes, a folder refused; nothing\n"
    "                   of a job that fails or is killed is left on disk\n"
    "  --to-port        send the job to the printer's port instead, as the spooler sends other\n"
    "                   programs' jobs (a Standard TCP/IP port's host and raw port number)\n"
    "  --reference OUT.png  draw the document straight through the platform's GDI instead,\n"
    "                   no driver in between, into OUT-1.png, OUT-2.png ... (OUT-01.png on\n"
    "                   from 10 pages: numbers as wide as the page count's; 24-bit RGB, white\n"
    "                   paper, one picture per page: what a printed page should look like,\n"
    "                   its paper as the printer prints it: nothing outside the printable\n"
    "                   area the printer's model gives the paper; pixel 0,0 is the paper's\n"
    "                   top-left corner); each picture is said on standard error as it is\n"
    "                   written\n"
    "  --sheets         with --reference: draw the sheets the printer's stored settings make\n"
    "                   of the pages instead (pages per sheet with their order and borders,\n"
    "                   booklet, poster tiles with their marks, scaling, reverse order, the\n"
    "                   watermark, blank backs in duplex), one picture per printed side, each\n"
    "                   page drawn as its reference page, cut at its own printable area;\n"
    "                   covers, inserts, manual duplex and binding margins are refused\n"
    "                   where the language prints them; with --pdl, the sheets of a job in\n"
    "                   that language (PDF makes no booklet, only PCL XL covers and inserts)\n"
    "  --grey           with --reference: draw as a monochrome printer prints, every colour\n"
    "                   (pens, brushes, text, pictures' pixels and palettes, the watermark)\n"
    "                   turned into its grey level (5 R + 9 G + 2 B) >> 4 before it is drawn,\n"
    "                   so that raster operations combine greys; the watermark ANDed with\n"
    "                   the grey beneath it\n"
    "  --dpi N          the reference pages' resolution (10 to 2400; default: the printer's)\n"
    "  --layout N       the document is laid out for an N-dpi page (10 to 2400): its pixels are\n"
    "                   scaled to the printer's resolution (or --dpi's) as an application drawing\n"
    "                   through GDI's mapping mode scales them, its text with the glyph places\n"
    "                   of the N-dpi page, as that application measured them; default: device\n"
    "                   pixels\n"
    "  --printer NAME   the printer (default: the first demo printer, \"QW 7655C MFP\")\n"
    "  --driver LIB     the graphics library: a path to a .so, or a DLL name in the driver\n"
    "                   directory (default: QWUC31RT)\n"
    "  --install        install the demo printers of data/models/ into the store (printer,\n"
    "                   driver files in the driver directory, compiled model data file, port\n"
    "                   FILE:, printer data; the project's security pattern library) and\n"
    "                   exit; printing installs them on first use\n"
    "  --module NAME    install the module library NAME (a file of the driver directory, such\n"
    "                   as QWRP31RT.DLL) into the printer's module registry with its own\n"
    "                   install command before printing (or with --install); repeatable\n"
    "  --pdl LANGUAGE   print this job in LANGUAGE (pclxl, pcl5c, pcl5e or pdf); the printer's\n"
    "                   stored language stays, for every other job too; with --install:\n"
    "                   stored as the printer's output-language setting; the printer's model\n"
    "                   must offer it and its module be installed (the demo colour printer\n"
    "                   has every language, RX2065 pclxl and pcl5e)\n"
    "  --set 'ID VALUE...'  a setting of this job (ids below 1000, values as jwpdctl takes them),\n"
    "                   made in the job's DEVMODE as an application's print dialog makes it;\n"
    "                   the printer's defaults stay (jwpdctl PRINTER set ID VALUE... save\n"
    "                   changes them); repeatable, applied in order\n"
    "  --port PORT      with --install: connect the printer to PORT for the jobs other programs\n"
    "                   send it (qvprint writes its own job to FILE): a port of the spooler, a\n"
    "                   file path such as C:\\jobs\\out.prn (each job is written to that file)\n"
    "                   or socket://HOST:PORT\n"
    "  --models DIR     where the demo model descriptions are (default: the source tree's\n"
    "                   data/models)\n"
    "  --list           print the installed printers, one name a line, and exit\n"
    "  --sample         print the built-in sample description to standard output and exit\n"
    "  --trace          name each DDI call and each document event on standard error\n"
    "  --script FILE    drive the windows the driver opens while printing (its print-time\n"
    "                   prompts) with FILE's commands, as qvsheet --script does; without a\n"
    "                   script and without a display each prompt is cancelled at once\n"
    "  --snapshot DIR   write DIR/step-00.png when the first window waits and a PNG after\n"
    "                   each step\n"
    "  --headless       show no X11 windows even when DISPLAY is set\n"
    "  -h, --help       show this text\n"
    "  --version        show the version\n"
    "\n"
    "The store and the Windows drives live under QV_ROOT; the driver directory is\n"
    "QV_DRIVER_DIR (defaults: root/ and driver/ of the build this program belongs to, the\n"
    "folder above its own).\n"
    "The printer's configuration library hears of the device context and the document through\n"
    "its document events (DrvDocumentEvent), in GDI's order; a prompt cancelled there fails\n"
    "the job and writes no file.\n"
    "Exit status: 0 printed, 1 failure (bad document, printer or driver), 2 usage error.\n"
    "Warnings (JPEG data that can be drawn by no one, left out) go to standard error.\n"
    "\n";

// Help is this usage text followed by the document format's own help, joined when it is asked for.
// The lambda captures nothing and reads kUsage, a compile-time constant, so the object does not
// depend on the order of static initialisation.
const qv::cli::Tool kTool{"qvprint", kUsage, [] { qv::cli::WriteOut(std::string(kUsage) + qv::host::FormatHelp()); }};

int Usage(const std::string& what) { return qv::cli::Usage(kTool, what); }

// A number option within its range.
std::string Number(const char* text, const char* option, int low, int high, int& out) {
  // Returns an empty string on success and the message otherwise, leaving out untouched on
  // failure. The end pointer must reach the terminator: "300" passes, "300dpi" stops at the d and
  // is refused. The test of the first character refuses empty text, which strtol would read as 0.
  // A number too big for long comes back as the largest or smallest long, which the range test
  // refuses.
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < low || v > high) {
    return std::string(option) + " takes " + std::to_string(low) + " to " + std::to_string(high);
  }
  // The cast cannot lose anything: v lies between two int bounds here.
  out = static_cast<int>(v);
  return {};
}

// --set 'ID VALUE...': one of the job's settings (ids below 1000; the printer's own settings
// are changed with jwpdctl ... save), laid out as jwpdctl lays out a setting's values.
std::string JobSetting(const char* text, qv::host::PrintOptions& options) {
  // Like Number, this returns an empty string on success and a message otherwise. A setting is
  // added to the options at the very end, so a refused one leaves them as they were.
  std::vector<std::string> words;
  std::string word;
  // The terminator is handled as a separator, so the last word is stored before the loop ends.
  // Empty words are dropped, so runs of blanks count as one: "12  3 4" gives the words 12, 3 and
  // 4.
  for (const char* c = text;; ++c) {
    if (*c == ' ' || *c == '\t' || *c == '\0') {
      if (!word.empty()) words.push_back(word);
      word.clear();
      if (*c == '\0') break;
    } else {
      word += *c;
    }
  }
  DWORD id = 0;
  // The test for no words must come first: text of nothing but blanks leaves the list empty, and
  // words[0] would not exist.
  if (words.empty() || !qv::cli::ParseSettingId(words[0], id)) {
    return std::string("--set takes 'ID VALUE...' (jwpdctl --help names the ids), not '") + text + "'";
  }
  // The id is judged before the values are looked at, so a printer setting gets the hint to
  // jwpdctl even when its values are absent or malformed. Id 999 goes on, id 1000 is refused.
  if (id >= 1000) {
    return "--set " + words[0] + ": a setting of the printer, not of a job; jwpdctl PRINTER set " + words[0] +
           " VALUE... save changes it";
  }
  if (words.size() < 2) return "--set " + words[0] + " needs its values";
  // The block has its full size from the start and is zeroed, so whatever the values do not fill
  // stays zero. The offset is shared by the calls of the loop, which lay the values out one after
  // the other; the whole block is kept, not just the part filled.
  std::vector<BYTE> block(qv::cli::kSettingBlockSize, 0);
  std::size_t at = 0;
  std::string error;
  for (std::size_t k = 1; k < words.size(); ++k) {
    if (!qv::cli::AppendSettingValue(words[k], block, at, error)) return "--set " + words[0] + ": " + error;
  }
  // Appending keeps the command line's order, and an id given twice stays in the list twice, so a
  // later --set can follow an earlier one.
  options.settings.emplace_back(id, std::move(block));
  return {};
}

// Returns the exit status. The order matters: options are parsed first, then the store is checked,
// installing and listing end the run early, and for the rest the output place, the document and
// the printer are settled before anything is drawn or printed. A mistake in the command line thus
// costs no half-made job.
int Run(int argc, char** argv) {
  qv::host::PrintOptions options;
  // The default relies on the demo printer list having at least one entry; front() of an empty
  // list is undefined.
  options.printer = qv::host::DemoPrinters().front().name;
  options.driver = "QWUC31RT.DLL";
  options.output = "qvprint.out";
  std::string models = QV_MODELS_DIR;
  std::string document;
  bool install = false;
  bool list = false;
  bool outputGiven = false;
  // An empty string means "not given" here and for pdl and port, which is why the parser refuses
  // an empty argument to these options instead of storing it and going on.
  std::string reference;
  bool sheets = false;
  bool grey = false;
  // Zero means "not given": the lowest resolution --dpi accepts is above it, so no argument can
  // produce it.
  int dpi = 0;
  std::vector<std::string> modules;
  std::string pdl;
  std::string port;
  qv::host::ScriptOptions scripted;
  scripted.program = "qvprint";
  // The ids start at 0x100, above any single character, so that a long option cannot be mistaken
  // for a short one such as 'o'.
  enum : int {
    kToPort = 0x100, kReference, kSheets, kGrey, kDpi, kLayout, kPrinter, kDriver, kModels, kInstall, kModule, kPdl, kPort,
    kList, kSample, kTrace, kScript, kSnapshot, kHeadless, kSet
  };
  // The last column is the id the callback below switches on. --output has the id 'o', so both
  // spellings run the same case.
  const std::vector<option> longs = {
      {"output", required_argument, nullptr, 'o'},   {"to-port", no_argument, nullptr, kToPort},
      {"reference", required_argument, nullptr, kReference}, {"sheets", no_argument, nullptr, kSheets},
      {"grey", no_argument, nullptr, kGrey},         {"dpi", required_argument, nullptr, kDpi},
      {"layout", required_argument, nullptr, kLayout},
      {"printer", required_argument, nullptr, kPrinter}, {"driver", required_argument, nullptr, kDriver},
      {"models", required_argument, nullptr, kModels}, {"install", no_argument, nullptr, kInstall},
      {"module", required_argument, nullptr, kModule}, {"pdl", required_argument, nullptr, kPdl},
      {"port", required_argument, nullptr, kPort},   {"list", no_argument, nullptr, kList},
      {"sample", no_argument, nullptr, kSample},     {"trace", no_argument, nullptr, kTrace},
      {"script", required_argument, nullptr, kScript}, {"snapshot", required_argument, nullptr, kSnapshot},
      {"headless", no_argument, nullptr, kHeadless}, {"set", required_argument, nullptr, kSet}};
  bool sample = false;
  std::vector<std::string> operands;
  // The callback returns an empty string to go on and a message to refuse the option. An option
  // without an argument may come with a null v, hence the copy into value; Number and JobSetting
  // take v itself, which is sound because their options are declared with a required argument.
  const int status = qv::cli::Parse(kTool, argc, argv, "o:", longs, [&](int id, const char* v) -> std::string {
    const std::string value = v != nullptr ? v : "";
    switch (id) {
      case 'o':
        if (value.empty()) return "-o needs a file name";
        // Standard output becomes a path like any other, so the folder and output checks further
        // down, and the printing itself, need no special case for it.
        options.output = value == "-" ? "/dev/stdout" : value;
        // The output has a default name, so its value alone cannot tell whether -o was given; the
        // conflict with --to-port needs this flag.
        outputGiven = true;
        return {};
      case kToPort: options.toPort = true; return {};
      case kReference: reference = value; return value.empty() ? "--reference needs a file name" : "";
      case kSheets: sheets = true; return {};
      case kGrey: grey = true; return {};
      case kDpi: return Number(v, "--dpi", qv::host::kMinReferenceDpi, qv::host::kMaxReferenceDpi, dpi);
      case kLayout: return Number(v, "--layout", qv::host::kMinLayoutDpi, qv::host::kMaxLayoutDpi, options.layoutDpi);
      case kPrinter: options.printer = qv::U16FromUtf8(value); return {};
      case kDriver: options.driver = value; return {};
      case kModels: models = value; return {};
      case kInstall: install = true; return {};
      case kModule: modules.push_back(value); return {};
      case kPdl:
        // The name is kept as typed and compared without regard to case, so "PDF" passes and
        // reaches the later calls as "PDF". The return inside the loop leaves the whole callback,
        // so the message below is reached when no name matched.
        pdl = value;
        for (const char* known : {"pclxl", "pcl5c", "pcl5e", "pdf"})
          if (strcasecmp(value.c_str(), known) == 0) return {};
        return "--pdl takes pclxl, pcl5c, pcl5e or pdf, not '" + value + "'";
      case kPort: port = value; return value.empty() ? "--port needs a port name" : "";
      case kList: list = true; return {};
      case kSample: sample = true; return {};
      case kTrace: options.trace = true; return {};
      case kScript: scripted.script = value; return value.empty() ? "--script needs a file" : "";
      case kSnapshot: scripted.snapshots = value; return value.empty() ? "--snapshot needs a folder" : "";
      case kHeadless: scripted.headless = true; return {};
      case kSet: return JobSetting(v, options);
      default: return "unknown option";
    }
  }, operands);
  // Zero or more is an exit status: parsing has already settled the run. A negative value means go
  // on.
  if (status >= 0) return status;
  // Handled before the store is checked, so the sample can be printed even where the store cannot
  // be used.
  if (sample) {
    std::fwrite(qv::host::SampleDocument().data(), 1, qv::host::SampleDocument().size(), stdout);
    return 0;
  }
  if (operands.size() > 1) return Usage("more than one document given");
  if (!operands.empty()) document = operands[0];
  // An empty operand, as an unset shell variable in quotes gives, would otherwise look like no
  // operand at all, and the built-in sample would be printed in place of the user's document.
  if (document.empty() && !operands.empty()) return Usage("the document's name is empty");

  if (!port.empty() && !install) return Usage("--port goes with --install");

  // A store that exists but cannot be used is said so, and nothing is installed over it.
  if (!qv::platform::CheckStore()) return StoreFailed();

  if (install || list) {
    // Installing comes before listing, so --install --list shows the printers just installed.
    // Modules go in before the language is selected further down, since a language can be chosen
    // when its module is installed.
    if (install) {
      std::string error;
      if (!qv::host::InstallDemoPrinters(models, error)) {
        std::fprintf(stderr, "qvprint: install: %s\n", qv::EscapeControls(error).c_str());
        return 1;
      }
      for (const auto& m : modules) {
        if (!qv::host::InstallModule(options.printer, m, error)) {
          std::fprintf(stderr, "qvprint: %s\n", qv::EscapeControls(error).c_str());
          return 1;
        }
      }
    }
    std::string error;
    if (install && !pdl.empty() && !qv::host::SelectOutputLanguage(options.printer, pdl, error)) {
      std::fprintf(stderr, "qvprint: %s\n", qv::EscapeControls(error).c_str());
      return 1;
    }
    if (install && !port.empty() && !qv::host::SelectPort(options.printer, port, error)) {
      std::fprintf(stderr, "qvprint: %s\n", qv::EscapeControls(error).c_str());
      return 1;
    }
    if (list) {
      const auto printers = qv::host::InstalledPrinters();
      for (const auto& name : printers) std::printf("%s\n", qv::Utf8FromU16(name).c_str());
      // The hint is for a store that works and holds no printer. When the store has a problem, the
      // list may be empty for that reason, and the return below reports it instead. The hint goes
      // to standard error, so a script reading the names sees none.
      if (printers.empty() && qv::platform::StoreProblem().empty()) {
        std::fprintf(stderr,
                     "qvprint: %s: no printer is installed; qvprint --install installs the demo printers "
                     "(printing a document installs them too)\n",
                     qv::EscapeControls(qv::platform::Config().root).c_str());
      }
    }
    // An empty list is no failure: the status is 0 unless the store reported a problem.
    return qv::platform::StoreProblem().empty() ? 0 : StoreFailed();
  }

  // These checks come after the branch for --install and --list, so they apply to runs that draw
  // or print. Here dpi is tested as a flag, zero being "not given".
  if (dpi && reference.empty()) return Usage("--dpi goes with --reference");
  if (sheets && reference.empty()) return Usage("--sheets goes with --reference");
  if (grey && reference.empty()) return Usage("--grey goes with --reference");
  if (options.toPort && (outputGiven || !reference.empty())) return Usage("--to-port goes without -o and --reference");

  // Where the output goes is checked before the job, not found missing after it.
  const std::string target =
      options.toPort ? std::string() : std::filesystem::absolute(reference.empty() ? options.output : reference).string();
  // The target was made absolute so that a bare name has a folder to test: "qvprint.out" alone has
  // an empty parent path, which is no directory, while run from /tmp/a it becomes
  // /tmp/a/qvprint.out with the folder /tmp/a. With --to-port the target is empty and there is
  // nothing to check.
  if (!options.toPort) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(target).parent_path();
    // The overload with an error code answers false instead of throwing, so a folder that cannot
    // be examined is reported by the message below, like one that does not exist.
    if (!std::filesystem::is_directory(folder, ec)) {
      std::fprintf(stderr, "qvprint: cannot write %s: the folder %s does not exist\n", qv::EscapeControls(target).c_str(), qv::EscapeControls(folder.string()).c_str());
      return 1;
    }
    const std::string_view refusal = qv::platform::OutputRefusal(qv::platform::OutputKindOf(target));
    if (!refusal.empty()) {
      // The refusal is a string_view, which need not end in a terminator; %s needs one, hence the
      // copy into a string.
      std::fprintf(stderr, "qvprint: cannot write %s: %s\n", qv::EscapeControls(target).c_str(), std::string(refusal).c_str());
      return 1;
    }
  }

  // The description is read whole for a reference picture, and a page at a time for printing,
  // as an application hands a job's pages over: up to its first page now, the rest as printed.
  std::string label = "built-in sample";
  // The reader goes on taking pages from this stream while the job prints, so the stream is
  // declared out here and not in the branch that opens it. Standing before the reader, it is also
  // destroyed after it.
  std::ifstream in;
  qv::host::Document doc;
  // Either doc or reader is filled, never both: the reader when printing, doc when --reference is
  // given. The reference branch returns before the printing code, which can therefore dereference
  // the reader without a test.
  std::optional<qv::host::DocumentReader> reader;
  qv::host::ParseError perr;
  bool parsed = false;
  if (document.empty()) {
    if (reference.empty()) {
      reader.emplace(qv::host::SampleDocument());
    } else {
      parsed = qv::host::ParseDocument(qv::host::SampleDocument(), doc, perr);
    }
    // Images named in the description are looked up from this folder: the samples folder for the
    // built-in one, the current folder for standard input, and the document's own folder for a
    // file.
    options.documentDir = QV_SAMPLES_DIR;
  } else {
    // "-": the description on standard input, its images named from the current folder.
    const bool piped = document == "-";
    label = piped ? "standard input" : document;
    if (!piped) {
      in.open(document, std::ios::binary);
      if (!in) return qv::cli::Fail("qvprint", document, "cannot be read; give a document description (qvprint --help)");
    }
    std::istream& source = piped ? static_cast<std::istream&>(std::cin) : in;
    if (reference.empty()) {
      reader.emplace(source);
    } else {
      parsed = qv::host::ParseDocument(source, doc, perr);
    }
    options.documentDir = piped ? std::filesystem::current_path().string()
                                : std::filesystem::absolute(document).parent_path().string();
  }
  // Starting the reader brings the printing path to the same point as the parsed one: one flag and
  // one error for both. A description that is wrong up to its first page fails here, before a
  // printer is installed or the output touched; a mistake on a later page can show up during
  // printing.
  if (reader) parsed = reader->Start(perr);
  if (!parsed) {
    std::fprintf(stderr, "qvprint: %s: %s\n", qv::EscapeControls(label).c_str(), qv::EscapeControls(perr.Message()).c_str());
    return 1;
  }
  // From here on the output is the absolute path checked above, or empty when the job goes to the
  // port.
  options.output = target;
  options.source = label;

  // Printing installs the demo printers on first use, as the spooler's printer events would.
  if (!qv::host::PrinterInstalled(options.printer)) {
    std::string error;
    if (!qv::host::InstallDemoPrinters(models, error)) {
      std::fprintf(stderr, "qvprint: install: %s\n", qv::EscapeControls(error).c_str());
      return 1;
    }
    // Asked again because a successful install proves nothing about this name: a misspelt
    // --printer gets the demo printers installed and still has no printer to use.
    if (!qv::host::PrinterInstalled(options.printer)) {
      return qv::cli::Fail("qvprint", qv::cli::PrinterObject(qv::Utf8FromU16(options.printer)), qv::cli::kNoSuchPrinter);
    }
  }

  // Pictures are drawn without the driver, so this branch returns before the modules, the job's
  // language and the script session are set up.
  if (!reference.empty()) {
    std::string error;
    // The sheets of a job in another language than the printer's are those that language makes.
    const int sheetLanguage = pdl.empty() ? -1 : qv::host::OutputLanguageCode(pdl);
    // The value -1 stands for "no language given", and a negative code can also mean an unknown
    // name; the test of pdl tells the two apart.
    if (!pdl.empty() && sheetLanguage < 0) return Usage("unknown output language " + pdl + " (pclxl, pcl5c, pcl5e or pdf)");
    // The resolution may still be 0 here. The lambdas below capture ref, layout and margins by
    // reference, so they see the values filled in later, just before the drawing starts.
    qv::host::ReferenceOptions ref{dpi, options.documentDir, label, options.layoutDpi};
    ref.grey = grey;
    qv::host::SheetLayout layout;
    // A page is drawn on its paper as the printer prints it: what lies outside the paper's
    // printable area does not print.
    qv::host::PrinterMargins margins;
    // The options hold a pointer to the local margins, not a copy. The pointer is set before the
    // margins are loaded, and margins must outlive every drawing call, which its place in this
    // block ensures.
    ref.margins = &margins;
    const auto pages = [&](const qv::host::PageDone& done, std::string& e) { return qv::host::RenderReference(doc, ref, done, e); };
    const auto sides = [&](const qv::host::PageDone& done, std::string& e) {
      return qv::host::RenderSheets(doc, layout, ref, done, e);
    };
    const auto marginsOf = [&] {
      // The load comes first and the language is put over its result; the other way round, the
      // printer's own values could replace the language asked for.
      if (!qv::host::PrinterMargins::Load(options.printer, margins, error)) return false;
      if (sheetLanguage >= 0) margins.pdlKind = sheetLanguage;
      return true;
    };
    // The chain stops at the first failure, with its reason in error, and its order is needed:
    // resolution, margins, plan, pictures. The sheet count is read after PlanSheets has filled the
    // layout; read earlier, it would be 0. With --dpi given, the printer is not asked for its
    // resolution.
    if ((!dpi && !qv::host::PrinterResolution(options.printer, ref.dpi, error)) || !marginsOf() ||
        (sheets ? !qv::host::PlanSheets(doc, options.printer, layout, error, sheetLanguage) ||
                      !WritePictures(sides, static_cast<int>(layout.sheets.size()), target, error)
                : !WritePictures(pages, static_cast<int>(doc.pages.size()), target, error))) {
      std::fprintf(stderr, "qvprint: %s: %s\n", qv::EscapeControls(label).c_str(), qv::EscapeControls(error).c_str());
      return 1;
    }
    return 0;
  }

  std::string error;
  for (const auto& m : modules) {
    if (!qv::host::InstallModule(options.printer, m, error)) {
      std::fprintf(stderr, "qvprint: %s\n", qv::EscapeControls(error).c_str());
      return 1;
    }
  }
  // The job's own language, seen by this job alone: the printer's stored one is never changed.
  qv::host::JobOutputLanguage jobLanguage;
  // The object is declared at this level and not inside the test, so it lives until Run returns
  // and is still there while the document prints.
  if (!pdl.empty() && !jobLanguage.Select(options.printer, pdl, error)) {
    std::fprintf(stderr, "qvprint: %s\n", qv::EscapeControls(error).c_str());
    return 1;
  }
  qv::host::ScriptSession session;
  // Started last, after all other preparation that can fail, so that it is in place for the
  // windows the driver opens while printing and no earlier return has to finish it.
  if (!session.Start(scripted, error)) {
    std::fprintf(stderr, "qvprint: %s\n", qv::EscapeControls(error).c_str());
    return 1;
  }
  // The result is kept rather than acted on at once, because the session has to be finished
  // whether or not the job printed. The script's message has its own string, so it cannot
  // overwrite the job's.
  const bool printed = qv::host::PrintDocument(*reader, options, error);
  std::string scriptError;
  const bool scriptPassed = session.Finish(scriptError);
  if (!printed) {
    // A store problem takes precedence, as it may be what made the job fail; the job's and the
    // script's messages are then left out. Otherwise the job's error comes first and the script's
    // follows it.
    if (!qv::platform::StoreProblem().empty()) return StoreFailed();
    std::fprintf(stderr, "qvprint: %s: %s\n", qv::EscapeControls(label).c_str(), qv::EscapeControls(error).c_str());
    if (!scriptPassed) std::fprintf(stderr, "qvprint: %s\n", qv::EscapeControls(scriptError).c_str());
    return 1;
  }
  // The job itself has succeeded at this point, so its output may already be written or sent; the
  // status is still 1, so that a calling test sees the script's failure.
  if (!scriptPassed) {
    std::fprintf(stderr, "qvprint: %s\n", qv::EscapeControls(scriptError).c_str());
    return 1;
  }
  // The driver answers some failed reads with defaults: a job that met a failing store failed.
  return qv::platform::StoreProblem().empty() ? 0 : StoreFailed();
}

}  // namespace

// Some calls in Run throw, such as the filesystem ones without an error code when the current
// folder is gone. Catching here turns that into a message and status 1 instead of an abort, and
// lets the destructors of Run's objects, the script session and the job's language among them, run
// on the way out.
int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qvprint: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "qvprint: unexpected failure\n");
  }
  return 1;
}
