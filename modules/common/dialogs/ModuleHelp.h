// Help of the feature modules: one HTML help topic, "IDH_Plug_ins.htm", in a help file of the
// driver directory chosen by the model's family and the user-interface language, the English
// file of the same family when the language's own file is not there.
#pragma once

#include "CApiPrinterData.h"
#include "platform/types.h"

namespace qv::fm {

inline constexpr char kModuleHelpTopic[] = "IDH_Plug_ins.htm";

// The model's class code (BASE_FEATURES, 16-bit at 274) and flags (32-bit at 190), and the
// output language of the printer's setup block.
struct MODULE_HELP_FACTS {
  WORD modelClass = 0;
  DWORD modelFlags = 0;
  BYTE outputLanguage = 0;
};

struct MODULE_HELP_FILE {
  const char* name;     // the language's file
  const char* english;  // what is opened when that file is missing
};

// The printer data's facts: zero where a record is missing.
MODULE_HELP_FACTS ModuleHelpFacts(CApiPrinterData* pPrinterData);
MODULE_HELP_FILE ChooseModuleHelpFile(const MODULE_HELP_FACTS& facts, WORD uiLanguage);

// The file's path in the driver directory (ANSI): the language's file when it can be read,
// else the English one. Empty without printer data.
bool ModuleHelpPath(CApiPrinterData* pPrinterData, WORD uiLanguage, char* pPath, size_t cbPath);

// Opens the topic with HTML Help (no owner window): true when a help window came back.
bool OpenModuleHelpTopic(CApiPrinterData* pPrinterData, WORD uiLanguage, const char* pszTopic);

}  // namespace qv::fm
