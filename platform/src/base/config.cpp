#include "platform/config.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace qv::platform {
namespace {

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return (v && *v) ? std::string(v) : fallback;
}

PlatformConfig FromEnvironment() {
  PlatformConfig c;
  // The store and the driver directory of the build the program belongs to: every program of
  // one build (run.sh, the tools, the hosts) finds the printers another one installed, and a
  // copied or moved build keeps its own.
  const std::string build = ProgramBuildDir();
  c.root = EnvOr("QV_ROOT", build + "/root");
  c.driverDir = EnvOr("QV_DRIVER_DIR", build + "/driver");
  return c;
}

}  // namespace

std::string ProgramBuildDir() {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || program.empty()) return ".";
  const std::filesystem::path folder = program.parent_path();
  for (std::filesystem::path p = folder; !p.empty(); p = p.parent_path()) {
    if (std::filesystem::is_directory(p / "driver", ec)) return p.string();
    if (p == p.root_path()) break;
  }
  return folder.parent_path().string();
}

PlatformConfig& Config() {
  static PlatformConfig config = FromEnvironment();
  return config;
}

void ResetConfig() { Config() = FromEnvironment(); }

}  // namespace qv::platform
