#include "platform/config.h"

#include <cstdlib>

namespace qv::platform {
namespace {

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return (v && *v) ? std::string(v) : fallback;
}

PlatformConfig FromEnvironment() {
  PlatformConfig c;
  // The build's own store, beside its driver directory: every program of one build (run.sh,
  // the tools, the hosts) finds the printers another one installed.
  c.root = EnvOr("QV_ROOT", QV_DEFAULT_ROOT);
  c.driverDir = EnvOr("QV_DRIVER_DIR", QV_DEFAULT_DRIVER_DIR);
  return c;
}

}  // namespace

PlatformConfig& Config() {
  static PlatformConfig config = FromEnvironment();
  return config;
}

void ResetConfig() { Config() = FromEnvironment(); }

}  // namespace qv::platform
