// The settings a security watermark needs while one is selected (one page per sheet, no booklet,
// no scaling, no poster, no text watermark, plain 600 dpi, standard colour handling), and their
// return when the selection is switched off again. Pure functions over the job's DEVMODE parts,
// so that the page and its tests share them.
#pragma once

#include "ModelRecords.h"
#include "main_private_data.h"
#include "platform/devmode.h"
#include "platform/types.h"

namespace qv::swm {

// The parts of one DEVMODE the rules touch; any of them may be null (that part is skipped).
struct FORCED_JOB {
  DEVMODEW* devMode = nullptr;
  MAIN_PRIVATE_DATA* main = nullptr;
  BYTE* textWatermark = nullptr;  // section 20000, whole
  BYTE* poster = nullptr;         // section 50000, whole
};

// What the model and the printer say about resolution.
struct FORCE_MODEL {
  BYTE outputLanguage = 0;                       // the setup block's output-language byte
  const BYTE* baseFeatures = nullptr;            // BASE_FEATURES record, may be null
  const MD_DEFAULT_RESOLUTION* record = nullptr;  // the record of the output language, may be null
};

// The first record naming the output language, else the first record; null without records.
const MD_DEFAULT_RESOLUTION* DefaultResolutionFor(const MD_DEFAULT_RESOLUTION* const* records, size_t count,
                                                  BYTE outputLanguage);

// Writes the forced values into the job.
void ForceSecuritySettings(const FORCED_JOB& job, const FORCE_MODEL& model);

// Puts the forced settings back from `source` (the values in force when the definition was
// selected, or the printer's stored DEVMODE): the layout, scaling, booklet and colour fields
// always, the resolution only while the job's values still look forced.
void RestoreSecuritySettings(const FORCED_JOB& job, const FORCED_JOB& source, const FORCE_MODEL& model);

// Whether the document paper rules the security watermark out: MEDIA_SIZE value 266 always, A3
// (8) and B4 (12) on a model without "A3Machine". `paperValueId` is 0 for a custom size.
bool IsPaperExcluded(WORD paperValueId, const BYTE* baseFeatures);

}  // namespace qv::swm
