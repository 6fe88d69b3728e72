// What an output language makes of the job settings that only some output modules carry out:
// the booklet (imposed for the PCL languages) and the covers, inserted sheets and interleaved
// transparencies (fed from their own trays by the PCL XL module). The settings API refuses the
// others, the tabs offer none of them, and a job in such a language is printed without them.
#pragma once

#include "main_private_data.h"
#include "platform/devmode.h"
#include "platform/types.h"

namespace qv::devmode {

// PDF and BRAXOL impose no booklet.
bool LanguageMakesBooklet(BYTE pdlCode);
// PDF makes no covers, inserts or interleaving; PCL5c, PCL5e and BRAXOL none unless the model
// has `DisableAdvMedia` (the Publishing tab's rule).
bool LanguageMakesCovers(BYTE pdlCode, const BYTE* baseFeatures);

// What the section asks for that the language does not make.
struct LanguageDrops {
  bool booklet = false;
  bool covers = false;  // covers, page inserts or interleaved transparencies
  bool Any() const { return booklet || covers; }
};
LanguageDrops WhatLanguageDrops(const MAIN_PRIVATE_DATA& section, BYTE pdlCode, const BYTE* baseFeatures);

// Switches off in the section (and the DEVMODE's duplex, when given) what the language does
// not make: the booklet with its two pages per sheet and duplex, or the covers, inserts and
// interleaving.
void DropWhatLanguageMakesNot(MAIN_PRIVATE_DATA& section, DEVMODEW* dm, const LanguageDrops& drops);

}  // namespace qv::devmode
