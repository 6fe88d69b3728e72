// The command line every tool shares: options parsed by glibc's getopt_long (--opt=value and
// --opt value, clustered short options, `--` ending the options), -h/--help and --version
// answered alike, and one message form: "tool: object: what is wrong; what to do".
#pragma once

#include <getopt.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::cli {

struct Tool {
  const char* name;
  // The help text; its lines up to the first blank line are the usage shown after a usage error.
  std::string_view help;
  // Writes the whole help to standard output instead of `help` (texts with tables of their own).
  std::function<void()> printHelp;
};

// What an option handler answers: empty when the option is taken, else what is wrong with it.
using OptionHandler = std::function<std::string(int id, const char* value)>;

// Parses argv's options, handing each to `on` (by its short letter or the long option's `val`),
// and puts the operands into `operands` in order. `shortopts` is getopt's ("+" first stops at the
// first operand, for tools whose operands may start with '-'); --help, -h and --version need not
// be listed. Returns -1 to go on, else the exit status: 0 after --help or --version, 2 after a
// usage error, which has been reported.
int Parse(const Tool& tool, int argc, char** argv, const char* shortopts, const std::vector<option>& longopts,
          const OptionHandler& on, std::vector<std::string>& operands);

// For tools whose commands read their options after their operands: parses argv as Parse does
// (taking each long option by name, with its value when it has one) and gives back the
// operands, then each option as "--NAME" [VALUE] in the order given. Returns as Parse does.
int Normalize(const Tool& tool, int argc, char** argv, const std::vector<option>& longopts,
              std::vector<std::string>& args);

// A usage error: "tool: WHAT", the usage lines and where the help is, on standard error; 2.
int Usage(const Tool& tool, std::string_view what);

// "tool: OBJECT: WHAT" on standard error (OBJECT left out when empty), controls escaped; 1.
int Fail(const char* tool, std::string_view object, std::string_view what);

// The object of a message about a printer, and what is said of one the store does not have.
std::string PrinterObject(std::string_view printer);
inline constexpr std::string_view kNoSuchPrinter =
    "no such printer; qvprint --list names the installed ones (qvprint --install installs the demo printers)";

// Whether the store has the printer (of any kind: the message of one it lacks is kNoSuchPrinter).
bool PrinterExists(std::string_view printer);

// Writes the text to standard output in one write, so that a reader which stops early (grep -q)
// cannot end the program on SIGPIPE half way; false when it could not be written.
bool WriteOut(std::string_view text);

// A number option's value: the whole text a decimal integer from low to high (a leading '-' only
// for a negative low), else false. "abc", "", "-1" for a low of 0 and 2^31 for an int are
// refused, never read as 0 or as the nearest number.
bool ParseInteger(std::string_view text, long long low, long long high, long long* value);

// The version line --version prints.
std::string VersionLine(const char* tool);

}  // namespace qv::cli
