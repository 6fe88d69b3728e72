/*
 * Wraps getopt_long so that tools share one way of parsing, reporting and exiting. Parse answers
 * help and version itself, hands the other options to the tool's handler and collects the
 * operands; Normalize runs Parse with its own option ids and rebuilds the command line with the
 * operands first. Parse returns -1 to go on, and any other value is the exit status, with Usage
 * giving 2 and Fail giving 1. Parsing goes through getopt's global variables, so two parses must
 * not overlap.
 */
#include "Cli.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/spooler.h"
#include "platform/text.h"
#include "platform/usage.h"

namespace qv::cli {
namespace {

// Both values lie above any option letter and below the ids Normalize gives out from 0x20000, so
// the three kinds cannot be confused.
constexpr int kHelp = 0x10000;
constexpr int kVersion = 0x10001;

// The option as the user wrote it, for messages.
std::string Written(char** argv, int at) { return at > 0 && argv[at] ? argv[at] : "?"; }

}  // namespace

bool WriteOut(std::string_view text) {
  // Text already printed through stdio must leave its buffer first, or it would come out after the
  // text written directly here.
  std::fflush(stdout);
  // write may take only part of the text, so the loop goes on from what is done; empty text
  // succeeds without a call.
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool ParseInteger(std::string_view text, long long low, long long high, long long* value) {
  const bool negative = !text.empty() && text[0] == '-';
  const std::string_view digits = negative ? text.substr(1) : text;
  // At most 18 digits keep v below 10^18, so the loop cannot overflow a long long. The limit
  // counts leading zeros too. On every refusal *value is left as it was.
  if (digits.empty() || digits.size() > 18 || (negative && low >= 0)) return false;
  long long v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (negative) v = -v;
  if (v < low || v > high) return false;
  *value = v;
  return true;
}

std::string VersionLine(const char* tool) { return std::string(tool) + " (qvdriver) " + QV_PROJECT_VERSION + "\n"; }

int Usage(const Tool& tool, std::string_view what) {
  std::fprintf(stderr, "%s: %s\n", tool.name, qv::EscapeControls(what).c_str());
  std::fputs(std::string(qv::UsageSynopsis(tool.help)).c_str(), stderr);
  std::fprintf(stderr, "(%s --help shows the whole usage)\n", tool.name);
  return 2;
}

int Fail(const char* tool, std::string_view object, std::string_view what) {
  if (object.empty()) {
    std::fprintf(stderr, "%s: %s\n", tool, qv::EscapeControls(what).c_str());
  } else {
    std::fprintf(stderr, "%s: %s: %s\n", tool, qv::EscapeControls(object).c_str(), qv::EscapeControls(what).c_str());
  }
  return 1;
}

bool PrinterExists(std::string_view printer) {
  std::u16string name = qv::U16FromUtf8(printer);
  HANDLE h = nullptr;
  // The handle is opened only to learn whether the printer is there, and closed at once.
  if (name.empty() || !OpenPrinterW(name.data(), &h, nullptr)) return false;
  ClosePrinter(h);
  return true;
}

std::string PrinterObject(std::string_view printer) { return "printer \"" + std::string(printer) + "\""; }

int Parse(const Tool& tool, int argc, char** argv, const char* shortopts, const std::vector<option>& longopts,
          const OptionHandler& on, std::vector<std::string>& operands) {
  std::vector<option> all = longopts;
  all.push_back({"help", no_argument, nullptr, kHelp});
  all.push_back({"version", no_argument, nullptr, kVersion});
  all.push_back({nullptr, 0, nullptr, 0});
  // ':' first: a missing value is told apart from an unknown option; getopt says nothing itself.
  std::string shorts = shortopts;
  // A '+' has to stay the first character, with the ':' right behind it: "+ab:" becomes "+:hab:",
  // and "ab:" becomes ":hab:".
  const bool inOrder = !shorts.empty() && shorts[0] == '+';
  if (inOrder) shorts.erase(0, 1);
  shorts = std::string(inOrder ? "+:" : ":") + "h" + shorts;
  opterr = 0;
  optind = 0;  // a fresh scan, also when called again
  for (;;) {
    const int c = getopt_long(argc, argv, shorts.c_str(), all.data(), nullptr);
    if (c == -1) break;
    if (c == 'h' || c == kHelp) {
      if (tool.printHelp) {
        tool.printHelp();
        std::fflush(stdout);
      } else if (!WriteOut(tool.help)) {
        return 1;
      }
      return 0;
    }
    if (c == kVersion) return WriteOut(VersionLine(tool.name)) ? 0 : 1;
    if (c == '?') {
      // An optopt below 0x100 is taken as an option letter. Otherwise the word just scanned, at
      // optind - 1, is shown, cut at its '='.
      const std::string opt = optopt != 0 && optopt < 0x100 ? std::string("-") + static_cast<char>(optopt)
                                                            : Written(argv, optind - 1);
      const std::string name = opt.substr(0, opt.find('='));
      // getopt also answers '?' when a flag is given a value: "--help=x" is cut to "--help", found
      // in the list and reported as taking no value rather than as unknown.
      for (const option& o : all) {
        if (o.name != nullptr && o.has_arg == no_argument && name == std::string("--") + o.name) {
          return Usage(tool, name + " takes no value");
        }
      }
      return Usage(tool, "unknown option " + name);
    }
    if (c == ':') {
      const std::string opt = optopt != 0 && optopt < 0x100 ? std::string("-") + static_cast<char>(optopt)
                                                            : Written(argv, optind - 1);
      return Usage(tool, opt.substr(0, opt.find('=')) + " needs a value");
    }
    const std::string what = on(c, optarg);
    if (!what.empty()) return Usage(tool, what);
  }
  // Without '+', getopt_long has by now moved the operands behind the options, so the rest of argv
  // is exactly the operands.
  for (int i = optind; i < argc; ++i) operands.emplace_back(argv[i]);
  return -1;
}

int Normalize(const Tool& tool, int argc, char** argv, const std::vector<option>& longopts,
              std::vector<std::string>& args) {
  std::vector<option> named = longopts;
  for (std::size_t i = 0; i < named.size(); ++i) {
    // With a flag pointer set, getopt_long would return 0 instead of val, and the option could not
    // be told from the others.
    named[i].flag = nullptr;
    // The id carries the option's index, so the handler finds its entry by subtracting 0x20000.
    named[i].val = 0x20000 + static_cast<int>(i);
  }
  std::vector<std::string> options;
  const int status = Parse(tool, argc, argv, "", named, [&](int id, const char* value) -> std::string {
    const option& o = named[static_cast<std::size_t>(id - 0x20000)];
    options.push_back(std::string("--") + o.name);
    // An option that can take a value always adds two words, the second empty when an optional
    // value was left out. For example "a --n=3 b" gives a, b, --n, 3.
    if (o.has_arg != no_argument) options.push_back(value != nullptr ? value : "");
    return {};
  }, args);
  args.insert(args.end(), options.begin(), options.end());
  return status;
}

}  // namespace qv::cli
