// Help file names by set, user-interface language and model: "<set><code>28.CHM" (or ".HLP"),
// looked for in the driver directory, with the English file of the same set where a language
// has none. Shared by the property sheets, the print-time dialogs and the output modules'
// dialogs. Only the language's low byte counts.
#pragma once

#include <string>

#include "platform/types.h"

class CApiPrinterData;

namespace qv::help {

// The language's code for the general sets (empty-free: "EN" for any language without one).
std::u16string GeneralLanguageCode(WORD language);
// "QWGK" + code + "28.CHM": the general help of the maker's own models.
std::u16string MakeChmNameGK(WORD language);
// "QWGO" + code + "28.CHM": the general help of OEM models.
std::u16string MakeChmNameGO(WORD language);
// The feature help: set "QWZB" for ZADARidiv models, else "QWFH" ("QWFL" for the low-end help
// groups); Japanese reads "QWAL" and Korean "QWFL" instead. A QWZB language file missing from
// driverDirectory becomes "QWZBEN28.CHM"; without base features "QWFHEN28.CHM".
std::u16string MakeChmNameF(WORD language, const BYTE* baseFeatures, const std::u16string& driverDirectory);
// The output-module help, always English: "QWOGEN28.CHM", "QWOHEN28.CHM" or "QWOLEN28.CHM".
std::u16string MakeChmNameO(const BYTE* baseFeatures);
// The context-menu help files: the language's "QWWT" + code + "28.HLP" (empty for a language
// without one), then "QWWTEN28.HLP".
std::u16string ContextHelpFile(WORD language);
inline constexpr char16_t kContextHelpEnglish[] = u"QWWTEN28.HLP";

// The model's help group is one of the low-end ones.
bool IsLowEndHelpGroup(const BYTE* baseFeatures);
// The file can be opened for reading.
bool HelpFileExists(const std::u16string& path);
// The general help file of the model in driverDirectory: the language's file, else the English
// file of the same set.
std::u16string GeneralHelpFile(WORD language, const BYTE* baseFeatures, const std::u16string& driverDirectory);

}  // namespace qv::help
