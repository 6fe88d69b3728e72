// jwpdctl: reads and changes a printer's driver settings by id through the settings API that
// QWFS31RT exports, loaded as any other program would load it.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "JwpdApi.h"
#include "platform/loader.h"
#include "platform/paths.h"
#include "platform/store.h"
#include "platform/text.h"
#include "platform/usage.h"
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
    "                                (default 4), or with /s the block as text; password fields\n"
    "                                are never shown: '*' stands for their fields, /s gives\n"
    "                                only their length\n"
    "  set ID VALUE...               change setting ID; the VALUEs make up its data block\n"
    "  save                          store the settings as the printer's defaults\n"
    "\n"
    "A list id (3006 boxes, 3115 account codes, 3116 user IDs) read without VALUEs is listed one\n"
    "entry a line, in whichever layout the printer data holds it; passwords are not shown.\n"
    "The localised text of the resource library: 'get 1008 LANGUAGE TEXTID [CAPACITY]' prints\n"
    "the text (CAPACITY in characters, the terminator included; default the whole block).\n"
    "\n"
    "VALUEs are laid out one after the other from the start of the block:\n"
    "  123, -4, 0x1F   a 32-bit integer        f:0.5      a 32-bit float\n"
    "  s:TEXT          the text (UTF-8, given to the driver in its ANSI code page) and its NUL\n"
    "  b:44            one byte\n"
    "\n"
    "Changes live in the handle until 'save': give 'set' and 'save' in one call.\n"
    "Exit status: 0 every command succeeded, 1 a command failed or the store cannot be used\n"
    "(damaged or unreadable: the message names its file), 2 usage error.\n"
    "\n"
    "Setting ids (get and set operations; '-' where the id is not served):\n";

void PrintIds() {
#define QV_PRINT_ID(name, value, getter, setter) \
  std::printf("  %5u  %-45s get %-40s set %s\n", static_cast<unsigned>(value), #name, #getter, #setter);
  QV_ENUMERATE_JWPD_DATA_IDS(QV_PRINT_ID)
#undef QV_PRINT_ID
}

// Text from the command line, the driver or the store shown on the terminal: controls escaped.
std::string Shown(std::string_view text) { return qv::EscapeControls(text); }

int Usage(const std::string& what) {
  std::fprintf(stderr, "jwpdctl: %s\n", Shown(what).c_str());
  std::fputs(std::string(qv::UsageSynopsis(kUsage)).c_str(), stderr);
  std::fputs("(jwpdctl --help lists the commands and ids)\n", stderr);
  return 2;
}

// A setting id: decimal or 0x hexadecimal digits, no sign, at most 32 bits.
bool ParseId(const std::string& text, DWORD& id) {
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(text.c_str(), &end, 0);
  if (*end != '\0' || errno != 0 || v > 0xFFFFFFFFull) return false;
  id = static_cast<DWORD>(v);
  return true;
}

// The "/N" of get: decimal digits only.
bool ParseCount(const std::string& text, size_t& n) {
  if (text.size() < 2 || text.size() > 6) return false;
  for (size_t i = 1; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  n = std::strtoul(text.c_str() + 1, nullptr, 10);
  return true;
}

// Byte ranges of a block that hold a password, for the ids whose blocks carry one: they are
// never printed. `whole` ids carry a password (or one with its name) as the block's text.
struct SecretRange {
  size_t offset;
  size_t size;
};
bool WholeSecret(DWORD id) {
  return id == JWPD_ID_USER_LOGIN_SPECIFIC_PASSWORD || id == JWPD_ID_USER_LOGIN_CODE || id == JWPD_ID_ADMIN_PASSWORD ||
         id == JWPD_ID_GUI_LOCK_PASSWORD || id == JWPD_ID_TEMP_UNLOCK_ADMIN_SETTINGS || id == JWPD_ID_TEMP_UNLOCK_GUILOCK;
}
std::vector<SecretRange> SecretRanges(DWORD id, const std::vector<BYTE>& block) {
  // Layouts of the settings API: the SNMP record, user entries (264 bytes, password at 130,
  // 129 bytes) and box entries (414 bytes, password at 393, 17 bytes) after a 32-bit count.
  constexpr size_t kSnmpPassword = 202, kSnmpPasswordSize = 66;
  constexpr size_t kUserEntry = 264, kUserPassword = 130, kUserPasswordSize = 129;
  constexpr size_t kBoxEntry = 414, kBoxPassword = 393, kBoxPasswordSize = 17;
  std::vector<SecretRange> out;
  auto entries = [&](size_t entry, size_t at, size_t size) {
    DWORD count = 0;
    std::memcpy(&count, block.data(), 4);
    for (size_t i = 0; i < count && 4 + i * entry < block.size(); ++i) out.push_back({4 + i * entry + at, size});
  };
  if (WholeSecret(id)) {
    out.push_back({0, block.size()});
  } else if (id == JWPD_ID_SNMPSETTINGS) {
    out.push_back({kSnmpPassword, kSnmpPasswordSize});
  } else if (id == JWPD_ID_USER_LOGIN_LIST) {
    entries(kUserEntry, kUserPassword, kUserPasswordSize);
  } else if (id == JWPD_ID_USER_LOGIN_ITEM_ADD) {
    out.push_back({4 + kUserPassword, kUserPasswordSize});
  } else if (id == JWPD_ID_CUSTOM_BOX_LIST) {
    entries(kBoxEntry, kBoxPassword, kBoxPasswordSize);
  } else if (id == JWPD_ID_CUSTOM_BOX_ITEM_ADD) {
    out.push_back({4 + kBoxPassword, kBoxPasswordSize});
  }
  return out;
}
bool Secret(const std::vector<SecretRange>& ranges, size_t offset, size_t size) {
  for (const SecretRange& r : ranges) {
    if (offset < r.offset + r.size && r.offset < offset + size) return true;
  }
  return false;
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
  if (v.rfind("s:", 0) == 0) {
    const std::string_view utf8(v.c_str() + 2, v.size() - 2);
    if (!qv::IsValidUtf8(utf8)) {
      error = "not UTF-8: " + v;
      return false;
    }
    bool lost = false;
    const std::string ansi = qv::CodePageFromU16(CP_ACP, qv::U16FromUtf8(utf8), &lost);
    if (lost) {
      error = "not in the ANSI code page: " + v;
      return false;
    }
    return put(ansi.c_str(), ansi.size() + 1);
  }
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

// One command, checked and its block laid out before the printer is touched.
struct Command {
  std::string verb;
  std::vector<std::string> args;
  DWORD id = 0;
  std::vector<BYTE> block;
  size_t show = 4;
  bool text = false;
  // A whole list read with room for its longest form, printed one entry a line.
  size_t listEntry = 0;
  // A localised text: UTF-16 after the language, the text id and the capacity.
  bool localisedText = false;
};

// The block of a localised text: three 32-bit fields, then the text, which the driver writes
// for the whole capacity the block states: it must fit the block.
constexpr size_t kTextOffset = 12;
constexpr DWORD kMaxTextCapacity = (kBlockSize - kTextOffset) / 2;
bool PrepareLocalisedText(Command& c, size_t at, std::string& error) {
  if (at != 8 && at != 12) {
    error = "get 1008 takes LANGUAGE TEXTID [CAPACITY]";
    return false;
  }
  DWORD capacity = kMaxTextCapacity;
  if (at == 12) std::memcpy(&capacity, c.block.data() + 8, 4);
  if (capacity == 0 || capacity > kMaxTextCapacity) {
    error = "the capacity of a text is 1 to " + std::to_string(kMaxTextCapacity) + " characters";
    return false;
  }
  std::memcpy(c.block.data() + 8, &capacity, 4);
  c.localisedText = true;
  return true;
}

// The list ids and the size of their entries in the settings API.
size_t ListEntrySize(DWORD id) {
  switch (id) {
    case JWPD_ID_CUSTOM_BOX_LIST: return 414;
    case JWPD_ID_USER_LOGIN_LIST: return 264;
    case JWPD_ID_JOB_ACCOUNTING_LIST: return 48;
    default: return 0;
  }
}
constexpr DWORD kListCapacity = 1000;

bool Prepare(Command& c, std::string& error) {
  if (c.verb == "save") {
    if (!c.args.empty()) error = "save takes no arguments";
    return c.args.empty();
  }
  if (c.args.empty()) {
    error = c.verb + " needs a setting id";
    return false;
  }
  if (!ParseId(c.args[0], c.id)) {
    error = "not a setting id: " + c.args[0];
    return false;
  }
  c.block.assign(kBlockSize, 0);
  size_t at = 0;
  for (size_t k = 1; k < c.args.size(); ++k) {
    const std::string& v = c.args[k];
    if (c.verb == "get" && v == "/s") {
      c.text = true;
    } else if (c.verb == "get" && !v.empty() && v[0] == '/') {
      if (!ParseCount(v, c.show)) {
        error = "not a field count: " + v + " (give /N or /s)";
        return false;
      }
      if (c.show > kBlockSize / 4) c.show = kBlockSize / 4;
    } else if (!Append(v, c.block, at, error)) {
      return false;
    }
  }
  if (c.verb == "get" && c.id == JWPD_ID_LOCALIZED_STRING) return PrepareLocalisedText(c, at, error);
  if (c.verb == "get" && at == 0 && !c.text && ListEntrySize(c.id) != 0) {
    c.listEntry = ListEntrySize(c.id);
    c.block.assign(4 + kListCapacity * c.listEntry, 0);
    std::memcpy(c.block.data(), &kListCapacity, 4);
  }
  return true;
}

// A narrow text field of a list entry, shown with its controls escaped.
std::string NarrowField(const BYTE* p, size_t width) {
  const std::string ansi(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), width));
  return Shown(qv::Utf8FromU16(qv::U16FromCodePage(CP_ACP, ansi)));
}
std::string WideField(const BYTE* p, size_t chars) {
  std::u16string text;
  for (size_t i = 0; i < chars; ++i) {
    const char16_t c = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
    if (c == 0) break;
    text.push_back(c);
  }
  return Shown(qv::Utf8FromU16(text));
}

// One line an entry; passwords are never shown.
void PrintList(const Command& c, const std::vector<BYTE>& block) {
  DWORD count = 0;
  std::memcpy(&count, block.data(), 4);
  std::printf(" %u entries", static_cast<unsigned>(count));
  for (DWORD i = 0; i < count && i < kListCapacity; ++i) {
    const BYTE* e = block.data() + 4 + i * c.listEntry;
    if (c.id == JWPD_ID_CUSTOM_BOX_LIST) {
      std::printf("\n  box %s \"%s\" owner \"%s\" shared %u password %s", NarrowField(e + 388, 5).c_str(),
                  WideField(e, 65).c_str(), WideField(e + 130, 129).c_str(), e[411],
                  e[410] ? "required" : "not required");
    } else if (c.id == JWPD_ID_USER_LOGIN_LIST) {
      std::printf("\n  user \"%s\" name \"%s\"", NarrowField(e, 65).c_str(), NarrowField(e + 65, 65).c_str());
    } else {
      std::printf("\n  account %s \"%s\"", NarrowField(e, 9).c_str(), NarrowField(e + 9, 33).c_str());
    }
  }
}

void PrintResult(const Command& c, std::vector<BYTE>& block) {
  if (c.listEntry != 0) {
    PrintList(c, block);
    return;
  }
  if (c.localisedText) {
    DWORD capacity = 0;
    std::memcpy(&capacity, block.data() + 8, 4);
    std::printf(" \"%s\"", WideField(block.data() + kTextOffset, std::min<DWORD>(capacity, kMaxTextCapacity)).c_str());
    return;
  }
  const std::vector<SecretRange> secrets = SecretRanges(c.id, block);
  block.back() = 0;
  if (c.text) {
    if (Secret(secrets, 0, 1)) {
      // Passwords are not echoed: only their length is shown.
      std::printf(" (%zu characters, not shown)", std::strlen(reinterpret_cast<const char*>(block.data())));
    } else {
      const std::string ansi(reinterpret_cast<const char*>(block.data()));
      std::printf(" \"%s\"", Shown(qv::Utf8FromU16(qv::U16FromCodePage(CP_ACP, ansi))).c_str());
    }
    return;
  }
  for (size_t k = 0; k < c.show; ++k) {
    if (Secret(secrets, 4 * k, 4)) {
      std::printf(" *");
      continue;
    }
    DWORD w;
    std::memcpy(&w, block.data() + 4 * k, 4);
    std::printf(" %ld", static_cast<long>(static_cast<LONG>(w)));
  }
}

// Says what is wrong with the store, when something is: the driver may have answered a failed
// read with a default.
bool ReportStore() {
  const std::string problem = qv::platform::StoreProblem();
  if (problem.empty()) return false;
  std::fprintf(stderr, "jwpdctl: %s\n", Shown(problem).c_str());
  return true;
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
  const std::string printerArg = argv[i++];
  if (!qv::IsValidUtf8(printerArg)) return Usage("the printer name is not UTF-8: " + printerArg);
  const std::u16string printer = qv::U16FromUtf8(printerArg);
  if (i >= argc) return Usage("no command given");

  // Every command is checked before the printer is touched.
  std::vector<Command> commands;
  for (; i < argc; ++i) {
    const std::string a = argv[i];
    if (IsCommand(a)) {
      Command c;
      c.verb = a;
      commands.push_back(std::move(c));
    } else if (commands.empty()) {
      return Usage("unknown command " + a);
    } else {
      commands.back().args.push_back(a);
    }
  }
  for (Command& c : commands) {
    std::string error;
    if (!Prepare(c, error)) return Usage(error);
  }

  if (!qv::platform::CheckStore()) {
    ReportStore();
    return 1;
  }
  Api api;
  const std::u16string libName = qv::platform::GetDriverDirectoryW() + qv::U16FromUtf8(driver);
  api.lib = LoadLibraryW(libName.c_str());
  if (api.lib == nullptr) {
    std::fprintf(stderr, "jwpdctl: cannot load %s\n", Shown(qv::Utf8FromU16(libName)).c_str());
    return 1;
  }
  api.open = Bind<PFN_JWPDapi_OpenDeviceByName>(api.lib, "JWPDapi_OpenDeviceByName");
  api.close = Bind<PFN_JWPDapi_CloseDevice>(api.lib, "JWPDapi_CloseDevice");
  api.set = Bind<PFN_JWPDapi_SetData>(api.lib, "JWPDapi_SetData");
  api.get = Bind<PFN_JWPDapi_GetData>(api.lib, "JWPDapi_GetData");
  api.save = Bind<PFN_JWPDapi_SaveSettingsAsDefault>(api.lib, "JWPDapi_SaveSettingsAsDefault");
  api.lastError = Bind<PFN_JWPDapi_GetLastError>(api.lib, "JWPDapi_GetLastError");
  if (!api.open || !api.close || !api.set || !api.get || !api.save || !api.lastError) {
    std::fprintf(stderr, "jwpdctl: %s does not export the settings API\n", Shown(driver).c_str());
    return 1;
  }
  JWPD_API_HANDLE h = api.open(printer.c_str(), kApiVersion);
  if (h == nullptr) {
    if (!ReportStore()) {
      std::fprintf(stderr, "jwpdctl: cannot open the settings of \"%s\"\n", Shown(printerArg).c_str());
    }
    return 1;
  }

  int status = 0;
  for (Command& c : commands) {
    if (c.verb == "save") {
      const DWORD r = api.save(h);
      std::printf("save: %s\n", r == 1 ? "saved" : "failed");
      if (r != 1) {
        PrintError(api, h);
        status = 1;
      }
      continue;
    }
    const std::string name(qv::settings::DataIdName(c.id));
    std::vector<BYTE> block = c.block;
    const BOOL r = c.verb == "set" ? api.set(h, c.id, block.data()) : api.get(h, c.id, block.data());
    std::printf("%s %lu %s: %d", c.verb.c_str(), static_cast<unsigned long>(c.id),
                name.empty() ? "(not served)" : name.c_str(), r);
    if (c.verb == "get" && r) PrintResult(c, block);
    std::printf("\n");
    if (!r) {
      PrintError(api, h);
      status = 1;
    }
  }
  api.close(h);
  std::fflush(stdout);
  if (ReportStore()) status = 1;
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
