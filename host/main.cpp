// qvprint: the print host. Plays an application, GDI and the spooler for a printer-graphics
// library, so that the driver prints on Linux.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "Document.h"
#include "Install.h"
#include "Layout.h"
#include "Print.h"
#include "Reference.h"
#include "ScriptSession.h"
#include "platform/config.h"
#include "platform/store.h"
#include "platform/temp_file.h"
#include "platform/text.h"
#include "platform/usage.h"

namespace {

int StoreFailed() {
  std::fprintf(stderr, "qvprint: %s\n", qv::EscapeControls(qv::platform::StoreProblem()).c_str());
  return 1;
}

constexpr const char* kUsage =
    "usage: qvprint [OPTIONS] [DOCUMENT]\n"
    "\n"
    "Prints DOCUMENT (a document description, below; the built-in sample when none is given)\n"
    "through the printer's graphics library and writes the job's bytes to FILE.\n"
    "\n"
    "Options:\n"
    "  -o FILE          write the job to FILE (default: qvprint.out); written whole at the end\n"
    "                   of the job, never on error; a device or pipe (/dev/stdout) is written\n"
    "                   as it is, a folder refused\n"
    "  --to-port        send the job to the printer's port instead, as the spooler sends other\n"
    "                   programs' jobs (a Standard TCP/IP port's host and raw port number)\n"
    "  --reference OUT.png  draw the document straight through the platform's GDI instead,\n"
    "                   no driver in between, into OUT-1.png, OUT-2.png ... (OUT-01.png on\n"
    "                   from 10 pages: numbers as wide as the page count's; 24-bit RGB, white\n"
    "                   paper, one picture per page: what a printed page should look like;\n"
    "                   device pixel 0,0 is the sheet's top-left corner)\n"
    "  --sheets         with --reference: draw the sheets the printer's stored settings make\n"
    "                   of the pages instead (pages per sheet with their order and borders,\n"
    "                   booklet, poster tiles with their marks, scaling, reverse order, the\n"
    "                   watermark, blank backs in duplex), one picture per printed side, each\n"
    "                   page drawn as its reference page and cut at its own scaled edge;\n"
    "                   covers, inserts, manual duplex and binding margins are refused\n"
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
    "  --pdl LANGUAGE   print in LANGUAGE (pclxl, pcl5c, pcl5e or pdf): stored as the printer's\n"
    "                   output-language setting, so later jobs keep it; its module must be\n"
    "                   installed (the demo colour printer has PCL XL)\n"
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
    "  --help           show this text\n"
    "\n"
    "The store and the Windows drives live under QV_ROOT; the driver directory is\n"
    "QV_DRIVER_DIR.\n"
    "The printer's configuration library hears of the device context and the document through\n"
    "its document events (DrvDocumentEvent), in GDI's order; a prompt cancelled there fails\n"
    "the job and writes no file.\n"
    "Exit status: 0 printed, 1 failure (bad document, printer or driver), 2 usage error.\n"
    "Warnings (JPEG data that can be drawn by no one, left out) go to standard error.\n"
    "\n";

int Usage(const std::string& what) {
  std::fprintf(stderr, "qvprint: %s\n", qv::EscapeControls(what).c_str());
  std::fputs(std::string(qv::UsageSynopsis(kUsage)).c_str(), stderr);
  std::fputs("(qvprint --help lists the options)\n", stderr);
  return 2;
}

int Run(int argc, char** argv) {
  qv::host::PrintOptions options;
  options.printer = qv::host::DemoPrinters().front().name;
  options.driver = "QWUC31RT.DLL";
  options.output = "qvprint.out";
  std::string models = QV_MODELS_DIR;
  std::string document;
  bool install = false;
  bool list = false;
  bool outputGiven = false;
  std::string reference;
  bool sheets = false;
  int dpi = 0;
  std::vector<std::string> modules;
  std::string pdl;
  std::string port;
  qv::host::ScriptOptions scripted;
  scripted.program = "qvprint";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    if (a == "--help" || a == "-h") {
      // One write: a reader that stops at the first line it looks for (grep -q) closes the pipe
      // early, and a later write would end the program on SIGPIPE, failing `qvprint --help | grep`.
      const std::string help = std::string(kUsage) + qv::host::FormatHelp();
      std::fflush(stdout);
      for (std::size_t done = 0; done < help.size();) {
        const ssize_t n = ::write(STDOUT_FILENO, help.data() + done, help.size() - done);
        if (n <= 0) return 1;
        done += static_cast<std::size_t>(n);
      }
      return 0;
    } else if (a == "-o") {
      if (!value(options.output)) return Usage("-o needs a file name");
      outputGiven = true;
    } else if (a == "--to-port") {
      options.toPort = true;
    } else if (a == "--reference") {
      if (!value(reference) || reference.empty()) return Usage("--reference needs a file name");
    } else if (a == "--sheets") {
      sheets = true;
    } else if (a == "--dpi") {
      std::string d;
      if (!value(d)) return Usage("--dpi needs a number");
      char* end = nullptr;
      const long v = std::strtol(d.c_str(), &end, 10);
      if (d.empty() || *end || v < qv::host::kMinReferenceDpi || v > qv::host::kMaxReferenceDpi) {
        return Usage("--dpi takes " + std::to_string(qv::host::kMinReferenceDpi) + " to " +
                     std::to_string(qv::host::kMaxReferenceDpi));
      }
      dpi = static_cast<int>(v);
    } else if (a == "--layout") {
      std::string d;
      if (!value(d)) return Usage("--layout needs a number");
      char* end = nullptr;
      const long v = std::strtol(d.c_str(), &end, 10);
      if (d.empty() || *end || v < qv::host::kMinLayoutDpi || v > qv::host::kMaxLayoutDpi) {
        return Usage("--layout takes " + std::to_string(qv::host::kMinLayoutDpi) + " to " +
                     std::to_string(qv::host::kMaxLayoutDpi));
      }
      options.layoutDpi = static_cast<int>(v);
    } else if (a == "--printer") {
      std::string p;
      if (!value(p)) return Usage("--printer needs a name");
      options.printer = qv::U16FromUtf8(p);
    } else if (a == "--driver") {
      if (!value(options.driver)) return Usage("--driver needs a library");
    } else if (a == "--models") {
      if (!value(models)) return Usage("--models needs a folder");
    } else if (a == "--install") {
      install = true;
    } else if (a == "--module") {
      std::string m;
      if (!value(m)) return Usage("--module needs a library name");
      modules.push_back(m);
    } else if (a == "--pdl") {
      if (!value(pdl) || pdl.empty()) return Usage("--pdl needs a language (pclxl, pcl5c, pcl5e or pdf)");
    } else if (a == "--port") {
      if (!value(port) || port.empty()) return Usage("--port needs a port name");
    } else if (a == "--list") {
      list = true;
    } else if (a == "--sample") {
      std::fwrite(qv::host::SampleDocument().data(), 1, qv::host::SampleDocument().size(), stdout);
      return 0;
    } else if (a == "--trace") {
      options.trace = true;
    } else if (a == "--script") {
      if (!value(scripted.script) || scripted.script.empty()) return Usage("--script needs a file");
    } else if (a == "--snapshot") {
      if (!value(scripted.snapshots) || scripted.snapshots.empty()) return Usage("--snapshot needs a folder");
    } else if (a == "--headless") {
      scripted.headless = true;
    } else if (!a.empty() && a[0] == '-') {
      return Usage("unknown option " + a);
    } else if (document.empty()) {
      document = a;
    } else {
      return Usage("more than one document given");
    }
  }

  if (!port.empty() && !install) return Usage("--port goes with --install");

  // A store that exists but cannot be used is said so, and nothing is installed over it.
  if (!qv::platform::CheckStore()) return StoreFailed();

  if (install || list) {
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
      if (printers.empty() && qv::platform::StoreProblem().empty()) {
        std::fprintf(stderr,
                     "qvprint: %s: no printer is installed; qvprint --install installs the demo printers "
                     "(printing a document installs them too)\n",
                     qv::EscapeControls(qv::platform::Config().root).c_str());
      }
    }
    return qv::platform::StoreProblem().empty() ? 0 : StoreFailed();
  }

  if (dpi && reference.empty()) return Usage("--dpi goes with --reference");
  if (sheets && reference.empty()) return Usage("--sheets goes with --reference");
  if (options.toPort && (outputGiven || !reference.empty())) return Usage("--to-port goes without -o and --reference");

  // Where the output goes is checked before the job, not found missing after it.
  const std::string target =
      options.toPort ? std::string() : std::filesystem::absolute(reference.empty() ? options.output : reference).string();
  if (!options.toPort) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(target).parent_path();
    if (!std::filesystem::is_directory(folder, ec)) {
      std::fprintf(stderr, "qvprint: cannot write %s: the folder %s does not exist\n", qv::EscapeControls(target).c_str(), qv::EscapeControls(folder.string()).c_str());
      return 1;
    }
    const std::string_view refusal = qv::platform::OutputRefusal(qv::platform::OutputKindOf(target));
    if (!refusal.empty()) {
      std::fprintf(stderr, "qvprint: cannot write %s: %s\n", qv::EscapeControls(target).c_str(), std::string(refusal).c_str());
      return 1;
    }
  }

  // The description is read whole for a reference picture, and a page at a time for printing,
  // as an application hands a job's pages over: up to its first page now, the rest as printed.
  std::string label = "built-in sample";
  std::ifstream in;
  qv::host::Document doc;
  std::optional<qv::host::DocumentReader> reader;
  qv::host::ParseError perr;
  bool parsed = false;
  if (document.empty()) {
    if (reference.empty()) {
      reader.emplace(qv::host::SampleDocument());
    } else {
      parsed = qv::host::ParseDocument(qv::host::SampleDocument(), doc, perr);
    }
    options.documentDir = QV_SAMPLES_DIR;
  } else {
    label = document;
    in.open(document, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "qvprint: cannot read %s\n", qv::EscapeControls(document).c_str());
      return 1;
    }
    if (reference.empty()) {
      reader.emplace(in);
    } else {
      parsed = qv::host::ParseDocument(in, doc, perr);
    }
    options.documentDir = std::filesystem::absolute(document).parent_path().string();
  }
  if (reader) parsed = reader->Start(perr);
  if (!parsed) {
    std::fprintf(stderr, "qvprint: %s: %s\n", qv::EscapeControls(label).c_str(), qv::EscapeControls(perr.Message()).c_str());
    return 1;
  }
  options.output = target;
  options.source = label;

  // The reference needs no printer when its resolution is given (its sheets need the printer's
  // settings).
  if (!reference.empty() && dpi && !sheets) {
    qv::host::ReferenceOptions ref{dpi, options.documentDir, label, options.layoutDpi};
    std::string error;
    if (!qv::host::WriteReference(doc, ref, target, error)) {
      std::fprintf(stderr, "qvprint: %s: %s\n", qv::EscapeControls(label).c_str(), qv::EscapeControls(error).c_str());
      return 1;
    }
    return 0;
  }

  // Printing installs the demo printers on first use, as the spooler's printer events would.
  if (!qv::host::PrinterInstalled(options.printer)) {
    std::string error;
    if (!qv::host::InstallDemoPrinters(models, error)) {
      std::fprintf(stderr, "qvprint: install: %s\n", qv::EscapeControls(error).c_str());
      return 1;
    }
    if (!qv::host::PrinterInstalled(options.printer)) {
      std::fprintf(stderr, "qvprint: no printer named \"%s\" (qvprint --list shows them)\n",
                   qv::EscapeControls(qv::Utf8FromU16(options.printer)).c_str());
      return 1;
    }
  }

  if (!reference.empty()) {
    std::string error;
    qv::host::ReferenceOptions ref{dpi, options.documentDir, label, options.layoutDpi};
    qv::host::SheetLayout layout;
    if ((!dpi && !qv::host::PrinterResolution(options.printer, ref.dpi, error)) ||
        (sheets ? !qv::host::PlanSheets(doc, options.printer, layout, error) ||
                      !qv::host::WriteSheets(doc, layout, ref, target, error)
                : !qv::host::WriteReference(doc, ref, target, error))) {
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
  if (!pdl.empty() && !qv::host::SelectOutputLanguage(options.printer, pdl, error)) {
    std::fprintf(stderr, "qvprint: %s\n", qv::EscapeControls(error).c_str());
    return 1;
  }
  qv::host::ScriptSession session;
  if (!session.Start(scripted, error)) {
    std::fprintf(stderr, "qvprint: %s\n", qv::EscapeControls(error).c_str());
    return 1;
  }
  const bool printed = qv::host::PrintDocument(*reader, options, error);
  std::string scriptError;
  const bool scriptPassed = session.Finish(scriptError);
  if (!printed) {
    if (!qv::platform::StoreProblem().empty()) return StoreFailed();
    std::fprintf(stderr, "qvprint: %s: %s\n", qv::EscapeControls(label).c_str(), qv::EscapeControls(error).c_str());
    if (!scriptPassed) std::fprintf(stderr, "qvprint: %s\n", qv::EscapeControls(scriptError).c_str());
    return 1;
  }
  if (!scriptPassed) {
    std::fprintf(stderr, "qvprint: %s\n", qv::EscapeControls(scriptError).c_str());
    return 1;
  }
  // The driver answers some failed reads with defaults: a job that met a failing store failed.
  return qv::platform::StoreProblem().empty() ? 0 : StoreFailed();
}

}  // namespace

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
