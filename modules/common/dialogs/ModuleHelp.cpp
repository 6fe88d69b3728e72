/*
 * Picks the HTML help file that suits a printer model and a user-interface language, and opens a
 * topic in it. The facts read from the printer data go into a choice that touches neither disk nor
 * printer data and yields two names. The path routine then tests the first name on disk and
 * settles for the second. Nothing is remembered between calls, so each request reads the printer
 * data again.
 */
#include "dialogs/ModuleHelp.h"

#include <cstring>
#include <string>

#include "platform/file.h"
#include "platform/help.h"
#include "platform/text.h"
#include "printer_setup.h"

namespace qv::fm {

namespace {

constexpr size_t kModelFlagsOffset = 190;
constexpr size_t kModelClassOffset = 274;
constexpr DWORD kOtherFamilyFlag = 1u << 27;

// The classes of the L family; every other class is of the H family.
bool IsHFamily(WORD modelClass) {
  // A class of 0, which stands when the record is absent or too short, takes the default and so
  // counts as H.
  switch (modelClass) {
    case 101: case 102: case 108: case 118: case 153: case 820: case 920: return false;
    default: return true;
  }
}

struct LanguageFiles {
  BYTE language;
  const char* h;
  const char* l;
};
constexpr LanguageFiles kLanguageFiles[] = {
    {7, "QWFHDE28.CHM", "QWFLDE28.CHM"},     {10, "QWFHSP28.CHM", "QWFLSP28.CHM"},
    {12, "QWFHFR28.CHM", "QWFLFR28.CHM"},    {16, "QWFHIT28.CHM", "QWFLIT28.CHM"},
    {17, "QWALJP28.CHM", "QWALJP28.CHM"},    {18, "QWFLKO28.CHM", "QWFLKO28.CHM"},
    {22, "QWFHPT28.CHM", "QWFLPT28.CHM"},    {192, "QWFHCS28.CHM", "QWFLCS28.CHM"},
    {193, "QWFHTS28.CHM", "QWFLTS28.CHM"},
};

bool Readable(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

}  // namespace

MODULE_HELP_FACTS ModuleHelpFacts(CApiPrinterData* pd) {
  MODULE_HELP_FACTS facts;
  if (pd == nullptr) return facts;
  // The record's own size says whether it holds the fields.
  if (const BYTE* base = pd->GetBaseFeatures()) {
    DWORD size = 0;
    std::memcpy(&size, base + 4, sizeof size);
    // A field is copied only if it ends inside the record. With a size of 200 the flags are read
    // (190 + 4 = 194) but the class is not (274 + 2 = 276) and stays 0.
    if (size >= kModelClassOffset + 2) std::memcpy(&facts.modelClass, base + kModelClassOffset, 2);
    if (size >= kModelFlagsOffset + 4) std::memcpy(&facts.modelFlags, base + kModelFlagsOffset, 4);
  }
  if (const PRINTER_SETUP_BLOCK* setup = pd->GetPrinterSetup()) facts.outputLanguage = setup->pdlCode;
  return facts;
}

MODULE_HELP_FILE ChooseModuleHelpFile(const MODULE_HELP_FACTS& facts, WORD uiLanguage) {
  const bool h = IsHFamily(facts.modelClass);
  // Tested first, so it outranks both the family flag and the language. Both names are the same
  // here, so a failed read test changes nothing.
  if (facts.outputLanguage == 11) return {"QWFHEN28.CHM", "QWFHEN28.CHM"};
  if ((facts.modelFlags & kOtherFamilyFlag) != 0) {
    const char* name = h ? "QWOHEN28.CHM" : "QWOLEN28.CHM";
    return {name, name};
  }
  const char* english = h ? "QWFHEN24.CHM" : "QWFLEN24.CHM";
  for (const auto& f : kLanguageFiles) {
    // Only the low byte counts: 0x0407 gives 7, so an H model gets QWFHDE28.CHM, with QWFHEN24.CHM
    // to fall back on.
    if (f.language == (uiLanguage & 0xFF)) return {h ? f.h : f.l, english};
  }
  return {english, english};
}

bool ModuleHelpPath(CApiPrinterData* pd, WORD uiLanguage, char* pPath, size_t cbPath) {
  if (pPath == nullptr || cbPath == 0) return false;
  pPath[0] = 0;
  const WCHAR* dir = pd != nullptr ? pd->GetDriverDirectory() : nullptr;
  if (dir == nullptr) return false;
  char narrow[520] = {};
  if (WideCharToMultiByte(CP_ACP, 0, dir, -1, narrow, sizeof narrow, nullptr, nullptr) <= 0) return false;
  const MODULE_HELP_FILE file = ChooseModuleHelpFile(ModuleHelpFacts(pd), uiLanguage);
  // The name is appended as it is, so the directory must already end in a separator.
  std::string path = std::string(narrow) + file.name;
  // The English file is not tested: HTML Help reports what is missing.
  if (!Readable(path)) path = std::string(narrow) + file.english;
  // A path that does not fit is refused, not cut, and pPath stays empty. Equality fails too,
  // because the terminator needs a byte.
  if (path.size() >= cbPath) return false;
  std::memcpy(pPath, path.c_str(), path.size() + 1);
  return true;
}

bool OpenModuleHelpTopic(CApiPrinterData* pd, WORD uiLanguage, const char* pszTopic) {
  char path[600];
  if (pszTopic == nullptr || !ModuleHelpPath(pd, uiLanguage, path, sizeof path)) return false;
  return HtmlHelpA(nullptr, path, HH_DISPLAY_TOPIC, reinterpret_cast<DWORD_PTR>(pszTopic)) != nullptr;
}

}  // namespace qv::fm
