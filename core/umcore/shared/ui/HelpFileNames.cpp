/*
 * Turns a language id into a help file name by looking its low byte up in a table and joining set
 * prefix, code and suffix. The sets use separate tables, and base features choose among the
 * feature, output-module and general sets. Two paths also probe the disk: MakeChmNameF for the
 * QWZB set and GeneralHelpFile for its own two. Directory and name are joined as they come, so
 * driverDirectory must end in a backslash.
 */
#include "ui/HelpFileNames.h"

#include "devmode/BaseFeatures.h"
#include "platform/file.h"

namespace qv::help {
namespace {

struct Code {
  BYTE language;
  const char16_t* code;
};

// The fallback comes back unchanged, so a nullptr lets ContextHelpFile tell a missing entry from a
// code. Language 0x0407 has low byte 7 and finds "DE" in kGeneral.
const char16_t* Find(const Code* table, size_t n, WORD language, const char16_t* fallback) {
  const auto low = static_cast<BYTE>(language & 0xFF);
  for (size_t i = 0; i < n; ++i) {
    if (table[i].language == low) return table[i].code;
  }
  return fallback;
}

constexpr Code kGeneral[] = {{1, u"AR"},  {5, u"CZ"},  {6, u"DA"},  {7, u"DE"},  {8, u"GR"},   {9, u"EN"},
                             {10, u"ES"}, {11, u"FI"}, {12, u"FR"}, {13, u"HE"}, {14, u"HU"},  {16, u"IT"},
                             {17, u"JP"}, {18, u"KO"}, {19, u"NL"}, {20, u"NO"}, {21, u"PO"},  {22, u"PT"},
                             {24, u"RO"}, {25, u"RU"}, {29, u"SW"}, {31, u"TU"}, {192, u"CS"}, {193, u"CT"}};
// The tables are not interchangeable: language 10 is "SP" here but "ES" in kGeneral, and 193 is
// "TS" here but "CT" there.
constexpr Code kFeature[] = {{7, u"DE"},  {9, u"EN"},  {10, u"SP"}, {12, u"FR"},  {16, u"IT"},
                             {17, u"JP"}, {18, u"KO"}, {22, u"PT"}, {192, u"CS"}, {193, u"TS"}};
constexpr Code kContext[] = {{5, u"CZ"},  {7, u"DE"},  {9, u"EN"},  {10, u"SP"}, {12, u"FR"},  {16, u"IT"},
                             {17, u"JP"}, {21, u"PL"}, {22, u"PT"}, {25, u"RU"}, {192, u"CS"}, {193, u"CT"}};

// The help groups of the low-end models of the model list.
constexpr LONG kLowEndHelpGroups[] = {2};

}  // namespace

std::u16string GeneralLanguageCode(WORD language) {
  return Find(kGeneral, std::size(kGeneral), language, u"EN");
}

std::u16string MakeChmNameGK(WORD language) { return u"QWGK" + GeneralLanguageCode(language) + u"28.CHM"; }

std::u16string MakeChmNameGO(WORD language) { return u"QWGO" + GeneralLanguageCode(language) + u"28.CHM"; }

bool IsLowEndHelpGroup(const BYTE* baseFeatures) {
  if (baseFeatures == nullptr) return false;
  const LONG group = qv::devmode::BaseFeature(baseFeatures, "HelpIDGroup");
  for (LONG g : kLowEndHelpGroups) {
    if (g == group) return true;
  }
  return false;
}

std::u16string MakeChmNameF(WORD language, const BYTE* baseFeatures, const std::u16string& driverDirectory) {
  if (baseFeatures == nullptr) return u"QWFHEN28.CHM";
  const std::u16string code = Find(kFeature, std::size(kFeature), language, u"EN");
  if (qv::devmode::HasBaseFeature(baseFeatures, "ZADARidiv")) {
    const std::u16string name = u"QWZB" + code + u"28.CHM";
    // The English name skips the probe because it is the fallback itself.
    if (name != u"QWZBEN28.CHM" && !HelpFileExists(driverDirectory + name)) return u"QWZBEN28.CHM";
    return name;
  }
  const auto low = static_cast<BYTE>(language & 0xFF);
  std::u16string set = IsLowEndHelpGroup(baseFeatures) ? u"QWFL" : u"QWFH";
  // These two tests follow the group test so that they override it: Korean gives "QWFLKO28.CHM"
  // for every help group.
  if (low == 17) set = u"QWAL";
  if (low == 18) set = u"QWFL";
  return set + code + u"28.CHM";
}

std::u16string MakeChmNameO(const BYTE* baseFeatures) {
  if (qv::devmode::HasBaseFeature(baseFeatures, "ZADARidiv")) return u"QWOGEN28.CHM";
  return IsLowEndHelpGroup(baseFeatures) ? u"QWOLEN28.CHM" : u"QWOHEN28.CHM";
}

std::u16string ContextHelpFile(WORD language) {
  const char16_t* code = Find(kContext, std::size(kContext), language, nullptr);
  return code != nullptr ? u"QWWT" + std::u16string(code) + u"28.HLP" : std::u16string();
}

bool HelpFileExists(const std::u16string& path) {
  // A file that is there but cannot be opened for reading counts as missing.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

std::u16string GeneralHelpFile(WORD language, const BYTE* baseFeatures, const std::u16string& driverDirectory) {
  const bool oem = qv::devmode::HasBaseFeature(baseFeatures, "OEMID");
  const std::u16string name = oem ? MakeChmNameGO(language) : MakeChmNameGK(language);
  // The English name is returned without a probe, so the caller gets a name even when neither file
  // is there.
  if (HelpFileExists(driverDirectory + name)) return name;
  return oem ? u"QWGOEN28.CHM" : u"QWGKEN28.CHM";
}

}  // namespace qv::help
