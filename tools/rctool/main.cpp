// rctool: builds, dumps and checks the resource sections of the driver's libraries.
#include <iostream>

#include "Cli.h"
#include "RcTool.h"

int main(int argc, char** argv) {
  const qv::cli::Tool tool{"rctool", rctool::RcToolUsage(), nullptr};
  enum : int { kEmbed = 0x100, kExtract };
  std::string embed, extract;
  std::vector<std::string> args;
  const int parsed = qv::cli::Parse(tool, argc, argv, "",
                                    {{"embed", required_argument, nullptr, kEmbed},
                                     {"extract", required_argument, nullptr, kExtract}},
                                    [&](int id, const char* v) -> std::string {
                                      (id == kEmbed ? embed : extract) = v;
                                      return {};
                                    }, args);
  if (parsed >= 0) return parsed;
  // The options go after the operands, where the command reads them.
  if (!embed.empty()) args.insert(args.end(), {"--embed", embed});
  if (!extract.empty()) args.insert(args.end(), {"--extract", extract});
  return rctool::RunRcTool(args, std::cout, std::cerr);
}
