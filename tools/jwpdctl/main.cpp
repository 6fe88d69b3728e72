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

#include "Cli.h"
#include "JwpdApi.h"
#include "SettingValues.h"
#include "platform/loader.h"
#include "platform/paths.h"
#include "platform/store.h"
#include "platform/text.h"
#include "setting_ids.h"

namespace {

// Turns a command line into calls on one settings handle of the driver library. Run splits the
// words after the printer into Commands, and Prepare gives each its id and a zeroed block with its
// values laid out, so a usage error in the last one shows before the library is loaded. A copy of
// that block goes to the driver and carries the answer back; the shape Prepare picked (plain
// fields, text, list, localised text or model table) tells PrintResult how to read it. The order
// at the end is fixed: commands, save, close, then FreeLibrary.
constexpr DWORD kApiVersion = 122;
// Bytes in an ordinary data block; the whole-list reads and the tables read after a count are
// sized apart.
constexpr size_t kBlockSize = qv::cli::kSettingBlockSize;

constexpr const char* kUsage =
    "usage: jwpdctl [--driver DLL] PRINTER COMMAND [ARGS]... [COMMAND [ARGS]...]...\n"
    "       jwpdctl --help | --version\n"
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
    "  save                          store the settings as the printer's defaults (once the whole\n"
    "                                line has succeeded)\n"
    "\n"
    "A list id (3006 boxes, 3115 account codes, 3116 user IDs) read without VALUEs is listed one\n"
    "entry a line, in whichever layout the printer data holds it; passwords are not shown. So is\n"
    "a model table (1002 and 1010 paper sizes, widths and lengths in millimetres; 1004 and 1009\n"
    "output bins; 1013 paper sources; 1011 output-language modules; 1014 languages), each field\n"
    "named.\n"
    "The localised text of the resource library: 'get 1008 LANGUAGE TEXTID [CAPACITY]' prints\n"
    "the text (CAPACITY in characters, the terminator included; default the whole block).\n"
    "\n"
    "VALUEs are laid out one after the other from the start of the block:\n"
    "  123, -4, 0x1F   a 32-bit integer        f:0.5      a 32-bit float\n"
    "  s:TEXT          the text (UTF-8, given to the driver in its ANSI code page) and its NUL\n"
    "  b:44            one byte\n"
    "\n"
    "Changes live in the handle until 'save': give 'set' and 'save' in one call. A command line\n"
    "is all or nothing: the commands stop at the first that fails, and the settings are saved\n"
    "once, after the last command, only when every command succeeded. Failures go to standard\n"
    "error with the values the setting takes.\n"
    "Exit status: 0 every command succeeded, 1 a command failed or the store cannot be used\n"
    "(damaged or unreadable: the message names its file), 2 usage error.\n"
    "\n"
    "Setting ids (get and set operations; '-' where the id is not served):\n";

// Text from the command line, the driver or the store shown on the terminal: controls escaped.
std::string Shown(std::string_view text) { return qv::EscapeControls(text); }

// Declared ahead because kTool takes its address, while its body needs the value tables further
// down.
void PrintHelp();
const qv::cli::Tool kTool{"jwpdctl", kUsage, PrintHelp};

int Usage(const std::string& what) { return qv::cli::Usage(kTool, what); }

// The "/N" of get: decimal digits only.
bool ParseCount(const std::string& text, size_t& n) {
  // The slash and one to five digits: a bare "/" fails, and the largest count, 99999, cannot
  // overflow strtoul. Prepare lowers it to what the block holds.
  if (text.size() < 2 || text.size() > 6) return false;
  for (size_t i = 1; i < text.size(); ++i) {
    // The cast matters: isdigit is undefined for the negative values that bytes above 0x7F have
    // where char is signed.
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
// For these ids the whole block is one secret range, so a numeric read prints only '*' and /s only
// a length.
bool WholeSecret(DWORD id) {
  return id == JWPD_ID_USER_LOGIN_SPECIFIC_PASSWORD || id == JWPD_ID_USER_LOGIN_CODE || id == JWPD_ID_ADMIN_PASSWORD ||
         id == JWPD_ID_GUI_LOCK_PASSWORD || id == JWPD_ID_TEMP_UNLOCK_ADMIN_SETTINGS || id == JWPD_ID_TEMP_UNLOCK_GUILOCK;
}
// Offsets count from the start of the block, not of an entry, so they compare directly with the
// field offsets in PrintResult. An id without a password gives an empty list. Call it on the block
// the driver filled: for the list ids the number of ranges comes from the count in it.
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
    // The second condition stops the loop at the end of the block whatever count it states. A
    // range may still reach past the end, which does no harm, as ranges are only compared and
    // never used to read.
    for (size_t i = 0; i < count && 4 + i * entry < block.size(); ++i) out.push_back({4 + i * entry + at, size});
  };
  if (WholeSecret(id)) {
    out.push_back({0, block.size()});
  } else if (id == JWPD_ID_SNMPSETTINGS) {
    out.push_back({kSnmpPassword, kSnmpPasswordSize});
  } else if (id == JWPD_ID_USER_LOGIN_LIST) {
    entries(kUserEntry, kUserPassword, kUserPasswordSize);
  } else if (id == JWPD_ID_USER_LOGIN_ITEM_ADD) {
    // An add block has a 32-bit index where the list has its count, then a single entry, hence the
    // same 4 bytes in front.
    out.push_back({4 + kUserPassword, kUserPasswordSize});
  } else if (id == JWPD_ID_CUSTOM_BOX_LIST) {
    entries(kBoxEntry, kBoxPassword, kBoxPasswordSize);
  } else if (id == JWPD_ID_CUSTOM_BOX_ITEM_ADD) {
    out.push_back({4 + kBoxPassword, kBoxPasswordSize});
  }
  return out;
}
// True when any byte of [offset, offset + size) is in a secret range, so a field that is only
// partly password is hidden whole. The first user password of a list takes bytes 134 to 262: field
// 33 (bytes 132 to 135) and field 65 (260 to 263) are both starred, field 66 (from 264) is not.
bool Secret(const std::vector<SecretRange>& ranges, size_t offset, size_t size) {
  for (const SecretRange& r : ranges) {
    if (offset < r.offset + r.size && r.offset < offset + size) return true;
  }
  return false;
}

// Any argument equal to one of these words starts a new command, wherever it stands. A text value
// with such wording still works, because it is written with its prefix: "s:save" is not "save".
bool IsCommand(const std::string& s) { return s == "get" || s == "set" || s == "save"; }

// What each setter takes, for the message of a failed set: the block's fields and the values
// the driver accepts (values that depend on the model name the get that lists them).
struct SetValues {
  DWORD id;
  const char* values;
};
// Help text only: no value is checked against it here, the driver decides. Offsets are bytes from
// the start of the block, in the order the VALUEs have to be given. An id without a row simply
// gets no hint after a failed set.
constexpr SetValues kSetValues[] = {
    {1, "i32 paper size at 0: a DMPAPER value of the model (get 1002 lists them), 256 for a size of its own "
        "(i32 length at 4, i32 width at 8, 1 to 32767 tenths of a millimetre each) or 296 + n for custom size n"},
    {2, "i32 at 0: 0 (print at paper size) or a DMPAPER value the model feeds (get 1002 lists them)"},
    {3, "i32 copies at 0: 1 to 999"},
    {4, "i32 at 0: 1 portrait, 2 landscape"},
    {5, "flag at 0: 0 or 1"},
    {6, "i32 at 0: a DEVMODE paper source of the model (get 1013 lists them)"},
    {7, "i32 at 0: a DEVMODE media type of the model"},
    {8, "u32 cover flags at 0, i32 source kind at 4 (0 or 1), u32 source value at 8"},
    {9, "u32 insert flags at 0, u16 page numbers[10] at 4 (2 to 255, rising, 0 ends them), i32 source kind at 24 "
        "(0 or 1), u32 source value at 28"},
    {10, "u32 interleave flags at 0, i32 source kind at 4 (0 or 1), u32 source value at 8 (transparencies only)"},
    {20, "i32 pages per sheet at 0 (1, 2, 4, 6, 9, 12, 16 or 25), flag border at 4, u32 page order at 8"},
    {21, "i32 percent at 0: 20 to 500"},
    {22, "i32 at 0: 1 simplex, 2 long edge, 3 short edge"},
    {23, "i32 at 0: 0 off, 1 booklet bound on the left, 2 bound on the right"},
    {24, "f32 first gutter at 0 and f32 second gutter at 4 (0 to 0.80315 each), flag at 8"},
    {25, "u16 columns at 0 and u16 rows at 2 (the same, 1 to 5), u32 mark flags at 4, u32 print format at 8, "
         "u32 overlap width at 12"},
    {40, "i32 quality at 0 (0 1200 dpi, 1 600 dpi at two bits a dot, 2 600 dpi, 3 300 dpi; a colour model "
         "keeps 2), flag image refinement at 4, i32 toner saving at 8 (0 off, 1 LeanTone; 2 and 3 the 75 % and "
         "50 % levels of newer models)"},
    {41, "i32 first adjustment at 0 and i32 second at 4: -100 to 100 each"},
    {42, "i32 TrueType option at 0: 1, 2, 3 or 257"},
    {43, "i32 at 0: 0 or 1"},
    {44, "u32 option bits at 0: 0 to 16"},
    {45, "flag at 0: 0 or 1"},
    {46, "f32 frequency at 0 (2 to 999.9), flag at 4 (0 or 1), f32 angle at 8 (0 to 1800), i32 dot shape at 12 "
         "(0 to 2)"},
    {47, "flag at 0: 0 or 1"},
    {48, "flag at 0: 0 or 1"},
    {50, "i32 colour mode at 0 (0 colour, 2 black and white, 3 colour with the mode flags), u32 mode flags at 4 "
         "with mode 3 (1 continuous tone, 2 gloss, 4 black and white; not 1 and 4 together)"},
    {51, "i32 correction kind at 0 (0 to 2), i32 rendering intent at 4 (0 to 2)"},
    {52, "i32 adjustment selection at 0: 0 to 3"},
    {53, "i32 reproduction at 0: 0 to 3 or 10 to 12"},
    {60, "i32 output-bin number at 0: a bin of the model (get 1004 lists them)"},
    {61, "i32 output-bin value at 0: a bin of the model (get 1004 lists them)"},
    {62, "flag at 0, i32 mailbox number at 4 (a mailbox bin)"},
    {63, "flag collate at 0, i32 separation at 4 (1 rotation, 2 offset), flag at 8"},
    {64, "flag at 0, i32 staple position at 4 (a stapling bin)"},
    {65, "flag at 0, i32 punch kind at 4 (a punching bin)"},
    {66, "i32 at 0: 0 none, 1 offset, 2 rotation"},
    {80, "i32 job-storage mode at 0: 0 quick copy, 1 proof and hold, 2 stored job, 3 private print, 4 off, "
         "5 temporary, 6 permanent, 7 virtual mailbox, 8 print box, 9 form gallery, 10 custom box"},
    {81, "i32 at 0: 1 application job name, 2 custom job name"},
    {82, "flag at 0: 0 or 1"},
    {83, "s:TEXT, at most 79 characters"},
    {84, "i32 at 0: 0 or 1"},
    {100, "i32 at 0: 0 or 1"},
    {110, "u32 flags at 0, u32 page choice at 4, ANSI name[80] at 8, ANSI page list[80] at 88"},
    {120, "u32 flags at 0, u32 page choice at 4, ANSI name[80] at 8, ANSI page list[80] at 88"},
    {130, "flag at 0: 0 or 1"},
    {131, "flag at 0: 0 or 1"},
    {3005, "u32 installed-option enable list at 0"},
    {3006, "i32 count at 0, 414-byte box entries from 4"},
    {3007, "i32 index at 0, one 414-byte box entry from 4"},
    {3008, "i32 index at 0, one 414-byte box entry from 4"},
    {3009, "i32 description id at 0, i32 text id at 4, value at 8"},
    {3100, "i32 mode at 0 (0 to 4), login data from 4"},
    {3102, "u32 tab flags at 0"},
    {3103, "flag at 0: 0 or 1"},
    {3104, "flag at 0: 0 or 1"},
    {3105, "s:PASSWORD"},
    {3106, "the 276-byte SNMP settings record"},
    {3107, "u32 lock group mask at 0"},
    {3108, "flag at 0: 0 or 1"},
    {3109, "i32 mode at 0 (0 to 4), account code text from 4"},
    {3111, "i32 mode at 0 (0 to 4), login data from 4"},
    {3112, "flag at 0: 0 or 1"},
    {3113, "flag at 0: 0 or 1"},
    {3114, "s:PASSWORD"},
    {3115, "i32 count at 0, 48-byte accounting entries from 4"},
    {3116, "i32 count at 0, 264-byte user entries from 4"},
    {3117, "i32 index at 0, one 48-byte accounting entry from 4 (code: 1 to 8 digits)"},
    {3118, "i32 index at 0, one 264-byte user entry from 4"},
    {3119, "i32 index at 0, one 48-byte accounting entry from 4"},
    {3120, "i32 index at 0, one 264-byte user entry from 4"},
    {3121, "flag at 0: 0 or 1"},
    {3122, "flag at 0: 0 or 1"},
    {3123, "flag at 0: 0 or 1"},
    {3124, "flag at 0: 0 or 1"},
    {3125, "flag at 0: 0 or 1"},
    {3126, "flag at 0: 0 or 1"},
    {3127, "flag at 0: 0 or 1"},
    {3128, "s:TEXT"},
    {3129, "s:PASSWORD"},
    {3130, "s:TEXT"},
    {3131, "s:PASSWORD"},
    {3132, "s:PASSWORD"},
    {3200, "s:TEXT, at most 30 printable characters"},
    {3201, "s:TEXT, at most 30 printable characters"},
    {3202, "u32 at 0: 0 inches, 2 millimetres"},
    {3203, "u32 language id at 0: 16, 1025, 1026, 1029 to 1033, 1035 to 1038, 1042 to 1046, 1048, 1049, 1053, "
           "1054, 1055, 1063, 1065 or 2058"},
    {3300, "i32 output-language code at 0: 0 PCL XL, 1 PCL5c, 2 PCL5e or 7 PDF, one the model offers (get 1011 "
           "lists the installed ones by module id: 1211 PCL XL, 1213 PCL5c, 1214 PCL5e, 1216 PDF)"},
    {3301, "flag at 0: 0 or 1"},
    {3302, "i32 output-language code at 0 (one the model offers), u32 block size at 4, options from 8"},
    {3400, "flag at 0: 0 or 1"},
    {3401, "flag at 0: 0 or 1"},
    {3402, "flag at 0: 0 or 1"},
    {3404, "u32 pair count at 0, pairs of u16 from 4 (no bin twice)"},
};

// The model tables, read without values as a whole: their entries one a line, each field named.
// A table either comes after a count asked first (the count id), or takes its capacity in
// entries at 0 and says its count there.
struct TableField {
  // The kind also fixes the width: 'w' takes two bytes, the others four. No offset is stored, so
  // the fields of a table must be listed in entry order without gaps.
  char kind;  // 'u' u32, 'f' f32, 'w' u16, 'x' u32 in hexadecimal
  const char* name;
};
struct ModelTable {
  DWORD id;
  DWORD countId;  // 0: the capacity goes in at 0, the count comes back there
  // The stride in bytes from one entry to the next, which may exceed the named fields: those of
  // 1013 take 6 * 4 + 4 * 2 = 32 bytes of its 40, and the rest is skipped.
  size_t entry;
  std::vector<TableField> fields;
};
// Built on the first call and constant from then on, so the pointers that ModelTableOf returns,
// and that Command::table keeps, stay valid until the program ends.
const std::vector<ModelTable>& ModelTables() {
  static const std::vector<ModelTable> tables = {
      {1002, 1001, 12, {{'u', "paper"}, {'f', "width-mm"}, {'f', "length-mm"}}},
      {1010, 1001, 16, {{'u', "paper"}, {'u', "text"}, {'f', "width-mm"}, {'f', "length-mm"}}},
      {1004, 1003, 16, {{'u', "bin"}, {'u', "value"}, {'x', "flags"}, {'w', "installed"}}},
      {1009, 1003, 20, {{'u', "bin"}, {'u', "text"}, {'u', "value"}, {'x', "flags"}, {'w', "installed"}}},
      {1013, 1012, 40, {{'u', "position"}, {'u', "value"}, {'u', "text"}, {'u', "size"}, {'u', "type"}, {'u', "feed"},
                        {'w', "max-length"}, {'w', "min-length"}, {'w', "max-width"}, {'w', "min-width"}}},
      {1011, 0, 8, {{'u', "module"}, {'x', "flags"}}},
      {1014, 0, 8, {{'u', "language"}, {'u', "text"}}},
  };
  return tables;
}
// Null means the id is no model table, and Prepare then leaves the command to the other forms.
const ModelTable* ModelTableOf(DWORD id) {
  for (const ModelTable& t : ModelTables())
    if (t.id == id) return &t;
  return nullptr;
}

// Null when the table has no row for the id; callers that print the result must allow for that.
const char* ValuesOf(DWORD id) {
  for (const SetValues& v : kSetValues) {
    if (v.id == id) return v.values;
  }
  return nullptr;
}

// The id list is a macro that applies its argument to each id. The # operator turns the names into
// text, so the printed table follows the list without a second copy to maintain.
void PrintIds() {
#define QV_PRINT_ID(name, value, getter, setter) \
  std::printf("  %5u  %-45s get %-40s set %s\n", static_cast<unsigned>(value), #name, #getter, #setter);
  QV_ENUMERATE_JWPD_DATA_IDS(QV_PRINT_ID)
#undef QV_PRINT_ID
}

// The settings most jobs change, with the values they take, before the table of every id.
void PrintHelp() {
  std::fputs(kUsage, stdout);
  PrintIds();
  std::printf("\nCommon settings and their values (the same ids serve qvprint --set 'ID VALUE...'):\n");
  // Each id here needs a row in kSetValues: the result of ValuesOf goes straight to a %s, which
  // must not get a null pointer.
  constexpr DWORD kCommon[] = {1, 3, 4, 20, 21, 22, 23, 40, 50, 60, 63, 64, 65, 80, 110, 3300};
  for (DWORD id : kCommon) {
    std::printf("  %5u  %s\n         %s\n", static_cast<unsigned>(id), std::string(qv::settings::DataIdName(id)).c_str(),
                ValuesOf(id));
  }
  std::printf("\nExamples: jwpdctl 'QW 7655C MFP' get 22\n"
              "          jwpdctl 'QW 7655C MFP' set 22 2 set 3 2 save    (long-edge duplex, two copies)\n");
}

// Owns the loaded library: the destructor unloads it on every way out of Run, early returns
// included. The function pointers die with it, so the settings handle has to be closed first. Pass
// it by reference, since a copy would unload the library twice.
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

// Gives null when the library has no such export; Run tests all six pointers together before it
// uses one.
template <typename F>
F Bind(HMODULE lib, const char* name) {
  return reinterpret_cast<F>(GetProcAddress(lib, name));
}

// A failed command on standard error: the driver's code and its meaning, and for a set the
// values the setting takes.
void PrintFailure(const Api& api, JWPD_API_HANDLE h, const std::string& what, DWORD id, bool set) {
  const DWORD code = api.lastError(h);
  std::fprintf(stderr, "jwpdctl: %s failed: error %u %s (%s)\n", what.c_str(), static_cast<unsigned>(code),
               std::string(qv::settings::ErrorName(code)).c_str(), std::string(qv::settings::ErrorMeaning(code)).c_str());
  if (set && ValuesOf(id) != nullptr) std::fprintf(stderr, "jwpdctl: %u takes %s\n", static_cast<unsigned>(id), ValuesOf(id));
}

// One command, checked and its block laid out before the printer is touched.
struct Command {
  std::string verb;
  std::vector<std::string> args;
  // Stays 0 for save, which has no id.
  DWORD id = 0;
  // Input and output in one: the VALUEs from offset 0, zeros behind them. Run works on a copy, so
  // this one keeps what Prepare laid out.
  std::vector<BYTE> block;
  // How many 32-bit fields a plain get prints. Prepare also takes the value 4 to mean that no
  // count was given, so "/4" on a model table still prints the table, while "/5" prints raw
  // fields.
  size_t show = 4;
  bool text = false;
  // A whole list read with room for its longest form, printed one entry a line.
  size_t listEntry = 0;
  // A localised text: UTF-16 after the language, the text id and the capacity.
  bool localisedText = false;
  // A model table read whole, printed one entry a line.
  const ModelTable* table = nullptr;
};

// The block of a localised text: three 32-bit fields, then the text, which the driver writes
// for the whole capacity the block states: it must fit the block.
constexpr size_t kTextOffset = 12;
// UTF-16 takes two bytes a character, so a text of n characters ends at byte 12 + 2n; this is the
// largest n, terminator included, that stays inside the block.
constexpr DWORD kMaxTextCapacity = (kBlockSize - kTextOffset) / 2;
// `at` is the number of bytes the VALUEs filled, not the number of VALUEs: 8 stands for language
// and text id, 12 for these and a capacity. /N and /s add nothing to it.
bool PrepareLocalisedText(Command& c, size_t at, std::string& error) {
  if (at != 8 && at != 12) {
    error = "get 1008 takes LANGUAGE TEXTID [CAPACITY]";
    return false;
  }
  DWORD capacity = kMaxTextCapacity;
  if (at == 12) std::memcpy(&capacity, c.block.data() + 8, 4);
  // The field is unsigned, so a capacity of -1 reads as 4294967295 and is refused here too.
  // Without the upper limit the driver would write past the end of the block.
  if (capacity == 0 || capacity > kMaxTextCapacity) {
    error = "the capacity of a text is 1 to " + std::to_string(kMaxTextCapacity) + " characters";
    return false;
  }
  // Needed when no capacity was given: the block still holds 0 there, and the driver goes by what
  // the block states.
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
// Entries a whole-list read makes room for. It is written at the start of the block as the
// capacity and bounds the loop in PrintList, so both must use this one constant. For boxes the
// block becomes 4 + 1000 * 414 = 414004 bytes.
constexpr DWORD kListCapacity = 1000;

// Fills in everything Run needs to carry the command out, or returns false with the reason in
// `error`. It calls no driver function, so a refused line has changed nothing.
bool Prepare(Command& c, std::string& error) {
  if (c.verb == "save") {
    if (!c.args.empty()) error = "save takes no arguments";
    return c.args.empty();
  }
  if (c.args.empty()) {
    error = c.verb + " needs a setting id";
    return false;
  }
  if (!qv::cli::ParseSettingId(c.args[0], c.id)) {
    error = "not a setting id: " + c.args[0];
    return false;
  }
  // Zeroed, so the fields the command line leaves out reach the driver as 0.
  c.block.assign(kBlockSize, 0);
  // The next free byte of the block. If it is still 0 after the loop, no VALUE was given, which is
  // what selects the whole-table and whole-list forms.
  size_t at = 0;
  for (size_t k = 1; k < c.args.size(); ++k) {
    const std::string& v = c.args[k];
    // Must come before the test for a leading slash, where ParseCount would refuse "/s". Both
    // apply to get only: for a set, a word with a slash goes to AppendSettingValue like any other
    // value.
    if (c.verb == "get" && v == "/s") {
      c.text = true;
    } else if (c.verb == "get" && !v.empty() && v[0] == '/') {
      if (!ParseCount(v, c.show)) {
        error = "not a field count: " + v + " (give /N or /s)";
        return false;
      }
      // Keeps the print loop inside the block: a larger count is lowered without an error.
      if (c.show > kBlockSize / 4) c.show = kBlockSize / 4;
    } else if (!qv::cli::AppendSettingValue(v, c.block, at, error)) {
      return false;
    }
  }
  // Comes first and returns, so this id never takes one of the forms below. PrintResult likewise
  // looks at the localised text before /s, which therefore has no effect here.
  if (c.verb == "get" && c.id == JWPD_ID_LOCALIZED_STRING) return PrepareLocalisedText(c, at, error);
  // Any VALUE, /s or a count other than 4 asks for the raw block and turns the table form off.
  if (c.verb == "get" && at == 0 && !c.text && c.show == 4 && ModelTableOf(c.id) != nullptr) {
    c.table = ModelTableOf(c.id);
    // Only a table without a count id carries its capacity in the block: as many whole entries as
    // fit behind the 4-byte field. For the others Run asks for the count first and sizes the block
    // by it.
    if (c.table->countId == 0) {
      const DWORD capacity = static_cast<DWORD>((kBlockSize - 4) / c.table->entry);
      std::memcpy(c.block.data(), &capacity, 4);
    }
  }
  if (c.verb == "get" && at == 0 && !c.text && ListEntrySize(c.id) != 0) {
    c.listEntry = ListEntrySize(c.id);
    // Replaces the ordinary block, which is possible because no VALUE has been laid out in it. The
    // capacity has to be written after this, or the zeros would wipe it.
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
// Reads at most `chars` characters and stops at the first NUL. Each is put together from two
// bytes, low byte first (0x41 0x00 gives 0x0041, "A"), so the text need not be aligned in the
// block.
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
      // The offsets follow from the widths: the name takes 65 * 2 = 130 bytes, the owner 129 * 2 =
      // 258 more, which puts the box number at 388 and the password at 393. The 17 password bytes
      // are passed over; only the flag behind them, at 410, is read.
      std::printf("\n  box %s \"%s\" owner \"%s\" shared %u password %s", NarrowField(e + 388, 5).c_str(),
                  WideField(e, 65).c_str(), WideField(e + 130, 129).c_str(), e[411],
                  e[410] ? "required" : "not required");
    } else if (c.id == JWPD_ID_USER_LOGIN_LIST) {
      // Two fields of 65 bytes end at 130, where the password begins; nothing from there on is
      // read.
      std::printf("\n  user \"%s\" name \"%s\"", NarrowField(e, 65).c_str(), NarrowField(e + 65, 65).c_str());
    } else {
      std::printf("\n  account %s \"%s\"", NarrowField(e, 9).c_str(), NarrowField(e + 9, 33).c_str());
    }
  }
}

// `count` comes from the driver, by way of the count id or from the start of the block, and is cut
// to the whole entries the block can hold before it is shown or used.
void PrintTable(const ModelTable& t, const std::vector<BYTE>& block, DWORD count) {
  // A table that returns its count in the block has its entries behind that field; one whose count
  // was asked apart starts at 0.
  const size_t from = t.countId == 0 ? 4 : 0;
  count = static_cast<DWORD>(std::min<size_t>(count, (block.size() - from) / t.entry));
  std::printf(" %u entries", static_cast<unsigned>(count));
  for (DWORD i = 0; i < count; ++i) {
    const BYTE* e = block.data() + from + i * t.entry;
    std::printf("\n ");
    size_t at = 0;
    for (const TableField& f : t.fields) {
      // Zeroed for each field because a 'w' field fills only two of the four bytes; the upper half
      // would otherwise hold leftovers.
      DWORD w = 0;
      std::memcpy(&w, e + at, f.kind == 'w' ? 2 : 4);
      if (f.kind == 'f') {
        float v;
        // Copies the bits instead of converting the number: a width of 210 is stored as
        // 0x43520000, which a cast would turn into 1129447424.
        std::memcpy(&v, &w, 4);
        std::printf(" %s %g", f.name, static_cast<double>(v));
      } else if (f.kind == 'x') {
        std::printf(" %s 0x%x", f.name, static_cast<unsigned>(w));
      } else {
        std::printf(" %s %u", f.name, static_cast<unsigned>(w));
      }
      at += f.kind == 'w' ? 2 : 4;
    }
  }
}

// The order of the tests counts: tables, lists and localised texts have layouts of their own and
// return early, and the rest is shown as text or as plain fields with the password ranges masked.
// It writes behind the "1" that Run has printed, and Run ends the line.
void PrintResult(const Command& c, std::vector<BYTE>& block, DWORD count) {
  if (c.table != nullptr) {
    PrintTable(*c.table, block, count);
    return;
  }
  if (c.listEntry != 0) {
    PrintList(c, block);
    return;
  }
  if (c.localisedText) {
    DWORD capacity = 0;
    std::memcpy(&capacity, block.data() + 8, 4);
    // The capacity is read back from the returned block, so it is limited once more: whatever
    // stands there, the read ends within the block.
    std::printf(" \"%s\"", WideField(block.data() + kTextOffset, std::min<DWORD>(capacity, kMaxTextCapacity)).c_str());
    return;
  }
  const std::vector<SecretRange> secrets = SecretRanges(c.id, block);
  // Guarantees a terminator for the strlen and the string constructor below, even if the driver
  // filled the block to its last byte.
  block.back() = 0;
  if (c.text) {
    // Text starts at byte 0, so the first byte decides; it is secret for the ids whose whole block
    // is a password.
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
    // Goes through the signed 32-bit type first: 0xFFFFFFFF then prints as -1, also where long has
    // 64 bits and a direct cast would give 4294967295.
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
  // Only a name: it is appended to the driver directory below, and --driver replaces the name, not
  // the directory.
  std::string driver = "QWFS31RT.DLL";
  std::vector<std::string> args;
  // Options come before PRINTER: the values of the commands may begin with '-'.
  const int parsed = qv::cli::Parse(kTool, argc, argv, "+", {{"driver", required_argument, nullptr, 'd'}},
                                    [&](int, const char* v) -> std::string {
                                      driver = v;
                                      // An empty string accepts the option; any other text is the
                                      // reason for refusing it.
                                      return driver.empty() ? "--driver needs a library name" : "";
                                    }, args);
  // Zero or more is a finished exit status, as for --help or a usage error; a negative result
  // means carry on.
  if (parsed >= 0) return parsed;
  if (args.empty()) return Usage("no printer given");
  const std::string printerArg = args[0];
  // Checked before the conversion to UTF-16, since the driver is given the converted name.
  if (!qv::IsValidUtf8(printerArg)) return Usage("the printer name is not UTF-8: " + printerArg);
  const std::u16string printer = qv::U16FromUtf8(printerArg);
  if (args.size() < 2) return Usage("no command given");

  // Every command is checked before the printer is touched.
  std::vector<Command> commands;
  // Each command word opens a Command and the words up to the next one become its arguments: "set
  // 22 2 set 3 2 save" gives set with 22 and 2, set with 3 and 2, and save with none. So only the
  // first word after the printer can be an unknown command; a later stray word is an argument,
  // which Prepare has to judge.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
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

  // Comes before the library is loaded, so with an unusable store no driver code runs.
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
  // Tested as a group before the printer is opened, so no command can stop halfway on a missing
  // function.
  if (!api.open || !api.close || !api.set || !api.get || !api.save || !api.lastError) {
    std::fprintf(stderr, "jwpdctl: %s does not export the settings API\n", Shown(driver).c_str());
    return 1;
  }
  JWPD_API_HANDLE h = api.open(printer.c_str(), kApiVersion);
  if (h == nullptr) {
    // A damaged store can be the reason the printer does not open, so its message takes
    // precedence; the printer is blamed only when the store reports nothing.
    if (!ReportStore()) {
      qv::cli::Fail("jwpdctl", qv::cli::PrinterObject(printerArg),
                    qv::cli::PrinterExists(printerArg) ? "its settings cannot be opened; qvprint --install installs it again"
                                                       : qv::cli::kNoSuchPrinter);
    }
    return 1;
  }

  // A command line is all or nothing: the commands run in order and stop at the first that
  // fails; the settings are saved once, after the last command, when every one succeeded and
  // the line asks for a save. (Setters that write the printer's data at once, lists and
  // passwords among them, keep what they wrote before a later command failed.)
  bool ok = true;
  bool save = false;
  for (Command& c : commands) {
    // Only noted here, so its place in the line does not matter: "save set 3 2" stores the copies
    // as well, and several saves store once.
    if (c.verb == "save") {
      save = true;
      continue;
    }
    const std::string name(qv::settings::DataIdName(c.id));
    const std::string what = c.verb + " " + std::to_string(c.id) + " " + (name.empty() ? "(not served)" : name);
    // A fresh copy for the driver to write its answer into.
    std::vector<BYTE> block = c.block;
    // A table after its count: the count is asked first, and the block made to hold them all.
    DWORD count = 0;
    if (c.table != nullptr && c.table->countId != 0) {
      // The count query gets an ordinary block of its own, so the table's block is still untouched
      // when its final size is known.
      std::vector<BYTE> counted(kBlockSize, 0);
      if (api.get(h, c.table->countId, counted.data()) == FALSE) {
        PrintFailure(api, h, "get " + std::to_string(c.table->countId) + " " +
                                 std::string(qv::settings::DataIdName(c.table->countId)), c.table->countId, false);
        ok = false;
        break;
      }
      std::memcpy(&count, counted.data(), 4);
      // Bounds the allocation whatever the driver answers: with the 40-byte entries of 1013 the
      // block is at most 4096 * 40 = 163840 bytes. It never gets smaller than an ordinary block,
      // even for a count of 0.
      count = std::min<DWORD>(count, 4096);
      block.assign(std::max(kBlockSize, count * c.table->entry), 0);
    }
    if ((c.verb == "set" ? api.set(h, c.id, block.data()) : api.get(h, c.id, block.data())) == FALSE) {
      PrintFailure(api, h, what, c.id, c.verb == "set");
      ok = false;
      break;
    }
    // Printed only after success, so a failed command leaves no half line on standard output.
    std::printf("%s: 1", what.c_str());
    // The field that carried the capacity in now holds the number of entries; it has to be read
    // before PrintResult, which takes the count as a parameter.
    if (c.table != nullptr && c.table->countId == 0) std::memcpy(&count, block.data(), 4);
    if (c.verb == "get") PrintResult(c, block, count);
    std::printf("\n");
  }
  // A failed save reports itself in this branch, so the summary below is left for a command that
  // failed earlier.
  if (ok && save) {
    ok = api.save(h) == 1;
    if (ok) std::printf("save: saved\n");
    else PrintFailure(api, h, "save", 0, false);
  } else if (!ok) {
    // The wording depends on the whole line, including commands that were never reached: "nothing
    // was saved" is said only if a save was asked for.
    const bool saves = std::any_of(commands.begin(), commands.end(), [](const Command& c) { return c.verb == "save"; });
    std::fprintf(stderr, "jwpdctl: %s\n", saves ? "nothing was saved: a command line is carried out whole or not at all"
                                                : "the commands after it were not run");
  }
  // After the last use of the handle, which includes the error lookup for a failed save, and
  // before `api` goes out of scope and unloads the code being called.
  api.close(h);
  // Puts the results out before a store message on standard error; with output going to a pipe
  // they could otherwise appear after it.
  std::fflush(stdout);
  int status = ok ? 0 : 1;
  // Asked even when every command succeeded: values printed above may be defaults that stand in
  // for a failed read, and the exit status must not then be 0.
  if (ReportStore()) status = 1;
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // Failures that throw, such as running out of memory for a block, end with a message and status
  // 1 instead of terminate. Unwinding out of Run also unloads the library.
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "jwpdctl: %s\n", e.what());
    return 1;
  }
}
