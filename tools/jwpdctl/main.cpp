// jwpdctl: reads and changes a printer's driver settings by id through the settings API that
// QWFS31RT exports, loaded as any other program would load it.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "JwpdApi.h"
#include "platform/loader.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "setting_ids.h"

namespace {

constexpr DWORD kApiVersion = 122;
constexpr size_t kBlockSize = 8192;

constexpr const char* kUsage =
    "usage: jwpdctl [--driver DLL] PRINTER COMMAND [ARGS]... [COMMAND [ARGS]...]...\n"
    "       jwpdctl --help\n"
    "\n"
    "Opens PRINTER through the settings API of the main feature set library (QWFS31RT.DLL in\n"
    "the driver directory) and runs the commands in order on one settings handle:\n"
    "\n"
    "  get ID [VALUE...] [/N | /s]   read setting ID; VALUEs fill the block first (capacities,\n"
    "                                indexes); prints the result and the first N 32-bit fields\n"
    "                                (default 4), or with /s the block as text (passwords\n"
    "                                show only their length)\n"
    "  set ID VALUE...               change setting ID; the VALUEs make up its data block\n"
    "  save                          store the settings as the printer's defaults\n"
    "\n"
    "VALUEs are laid out one after the other from the start of the block:\n"
    "  123, -4, 0x1F   a 32-bit integer        f:0.5      a 32-bit float\n"
    "  s:TEXT          the text and its NUL    b:44       one byte\n"
    "\n"
    "Changes live in the handle until 'save': give 'set' and 'save' in one call.\n"
    "Exit status: 0 every command succeeded, 1 a command failed, 2 usage error.\n"
    "\n"
    "Setting ids (get and set operations; '-' where the id is not served):\n";

void PrintIds() {
#define QV_PRINT_ID(name, value, getter, setter) \
  std::printf("  %5u  %-45s get %-40s set %s\n", static_cast<unsigned>(value), #name, #getter, #setter);
  QV_ENUMERATE_JWPD_DATA_IDS(QV_PRINT_ID)
#undef QV_PRINT_ID
}

int Usage(const std::string& what) {
  std::fprintf(stderr, "jwpdctl: %s\n(jwpdctl --help lists the commands and ids)\n", what.c_str());
  return 2;
}

bool IsCommand(const std::string& s) { return s == "get" || s == "set" || s == "save"; }

// Appends one VALUE to the block at `at`; false with a message when it does not parse or fit.
bool Append(const std::string& v, std::vector<BYTE>& block, size_t& at, std::string& error) {
  auto put = [&](const void* p, size_t n) {
    if (at + n > block.size()) {
      error = "the values do not fit in the block";
      return false;
    }
    std::memcpy(block.data() + at, p, n);
    at += n;
    return true;
  };
  if (v.rfind("s:", 0) == 0) return put(v.c_str() + 2, v.size() - 2 + 1);
  char* end = nullptr;
  errno = 0;
  if (v.rfind("f:", 0) == 0) {
    const float f = std::strtof(v.c_str() + 2, &end);
    if (end == v.c_str() + 2 || *end != '\0' || errno != 0) {
      error = "not a number: " + v;
      return false;
    }
    return put(&f, 4);
  }
  if (v.rfind("b:", 0) == 0) {
    const long b = std::strtol(v.c_str() + 2, &end, 0);
    if (end == v.c_str() + 2 || *end != '\0' || b < 0 || b > 255) {
      error = "not a byte: " + v;
      return false;
    }
    const BYTE byte = static_cast<BYTE>(b);
    return put(&byte, 1);
  }
  const long long n = std::strtoll(v.c_str(), &end, 0);
  if (end == v.c_str() || *end != '\0' || errno != 0 || n < -2147483648LL || n > 4294967295LL) {
    error = "not a 32-bit value: " + v;
    return false;
  }
  const DWORD w = static_cast<DWORD>(n);
  return put(&w, 4);
}

struct Api {
  HMODULE lib = nullptr;
  PFN_JWPDapi_OpenDeviceByName open = nullptr;
  PFN_JWPDapi_CloseDevice close = nullptr;
  PFN_JWPDapi_SetData set = nullptr;
  PFN_JWPDapi_GetData get = nullptr;
  PFN_JWPDapi_SaveSettingsAsDefault save = nullptr;
  PFN_JWPDapi_GetLastError lastError = nullptr;
  ~Api() {
    if (lib != nullptr) FreeLibrary(lib);
  }
};

template <typename F>
F Bind(HMODULE lib, const char* name) {
  return reinterpret_cast<F>(GetProcAddress(lib, name));
}

void PrintError(const Api& api, JWPD_API_HANDLE h) {
  const DWORD code = api.lastError(h);
  std::printf("  error %u %s\n", static_cast<unsigned>(code),
              std::string(qv::settings::ErrorName(code)).c_str());
}

int Run(int argc, char** argv) {
  std::string driver = "QWFS31RT.DLL";
  int i = 1;
  for (; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      PrintIds();
      return 0;
    }
    if (a == "--driver") {
      if (i + 1 >= argc) return Usage("--driver needs a library name");
      driver = argv[++i];
      continue;
    }
    if (!a.empty() && a[0] == '-') return Usage("unknown option " + a);
    break;
  }
  if (i >= argc) return Usage("no printer given");
  const std::u16string printer = qv::U16FromUtf8(argv[i++]);
  if (i >= argc) return Usage("no command given");

  // Every command is checked before the printer is touched.
  struct Command {
    std::string verb;
    std::vector<std::string> args;
  };
  std::vector<Command> commands;
  for (; i < argc; ++i) {
    const std::string a = argv[i];
    if (IsCommand(a)) {
      commands.push_back({a, {}});
    } else if (commands.empty()) {
      return Usage("unknown command " + a);
    } else {
      commands.back().args.push_back(a);
    }
  }
  for (const Command& c : commands) {
    if (c.verb == "save" && !c.args.empty()) return Usage("save takes no arguments");
    if (c.verb != "save" && c.args.empty()) return Usage(c.verb + " needs a setting id");
  }

  Api api;
  const std::u16string libName = qv::platform::GetDriverDirectoryW() + qv::U16FromUtf8(driver);
  api.lib = LoadLibraryW(libName.c_str());
  if (api.lib == nullptr) {
    std::fprintf(stderr, "jwpdctl: cannot load %s\n", qv::Utf8FromU16(libName).c_str());
    return 1;
  }
  api.open = Bind<PFN_JWPDapi_OpenDeviceByName>(api.lib, "JWPDapi_OpenDeviceByName");
  api.close = Bind<PFN_JWPDapi_CloseDevice>(api.lib, "JWPDapi_CloseDevice");
  api.set = Bind<PFN_JWPDapi_SetData>(api.lib, "JWPDapi_SetData");
  api.get = Bind<PFN_JWPDapi_GetData>(api.lib, "JWPDapi_GetData");
  api.save = Bind<PFN_JWPDapi_SaveSettingsAsDefault>(api.lib, "JWPDapi_SaveSettingsAsDefault");
  api.lastError = Bind<PFN_JWPDapi_GetLastError>(api.lib, "JWPDapi_GetLastError");
  if (!api.open || !api.close || !api.set || !api.get || !api.save || !api.lastError) {
    std::fprintf(stderr, "jwpdctl: %s does not export the settings API\n", driver.c_str());
    return 1;
  }
  JWPD_API_HANDLE h = api.open(printer.c_str(), kApiVersion);
  if (h == nullptr) {
    std::fprintf(stderr, "jwpdctl: cannot open the settings of \"%s\"\n", qv::Utf8FromU16(printer).c_str());
    return 1;
  }

  int status = 0;
  for (const Command& c : commands) {
    if (c.verb == "save") {
      const DWORD r = api.save(h);
      std::printf("save: %s\n", r == 1 ? "saved" : "failed");
      if (r != 1) {
        PrintError(api, h);
        status = 1;
      }
      continue;
    }
    char* end = nullptr;
    const unsigned long id = std::strtoul(c.args[0].c_str(), &end, 0);
    if (end == c.args[0].c_str() || *end != '\0') {
      std::fprintf(stderr, "jwpdctl: not a setting id: %s\n", c.args[0].c_str());
      status = 1;
      continue;
    }
    std::vector<BYTE> block(kBlockSize, 0);
    size_t at = 0;
    size_t show = 4;
    bool text = false;
    std::string error;
    bool ok = true;
    for (size_t k = 1; k < c.args.size() && ok; ++k) {
      const std::string& v = c.args[k];
      if (c.verb == "get" && v == "/s") {
        text = true;
      } else if (c.verb == "get" && v.size() > 1 && v[0] == '/') {
        show = std::strtoul(v.c_str() + 1, nullptr, 10);
        if (show > kBlockSize / 4) show = kBlockSize / 4;
      } else {
        ok = Append(v, block, at, error);
      }
    }
    if (!ok) {
      std::fprintf(stderr, "jwpdctl: %s\n", error.c_str());
      status = 1;
      continue;
    }
    const DWORD dataId = static_cast<DWORD>(id);
    const std::string name(qv::settings::DataIdName(dataId));
    const BOOL r = c.verb == "set" ? api.set(h, dataId, block.data()) : api.get(h, dataId, block.data());
    std::printf("%s %lu %s: %d", c.verb.c_str(), id, name.empty() ? "(not served)" : name.c_str(), r);
    if (c.verb == "get" && r) {
      if (text && (dataId == JWPD_ID_USER_LOGIN_SPECIFIC_PASSWORD || dataId == JWPD_ID_USER_LOGIN_CODE)) {
        // Passwords are not echoed: only their length is shown.
        block.back() = 0;
        std::printf(" (%zu characters, not shown)", std::strlen(reinterpret_cast<const char*>(block.data())));
      } else if (text) {
        block.back() = 0;
        std::printf(" \"%s\"", reinterpret_cast<const char*>(block.data()));
      } else {
        for (size_t k = 0; k < show; ++k) {
          DWORD w;
          std::memcpy(&w, block.data() + 4 * k, 4);
          std::printf(" %ld", static_cast<long>(static_cast<LONG>(w)));
        }
      }
    }
    std::printf("\n");
    if (!r) {
      PrintError(api, h);
      status = 1;
    }
  }
  api.close(h);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "jwpdctl: %s\n", e.what());
    return 1;
  }
}
