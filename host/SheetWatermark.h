// The watermark a job's sheets carry: the printer's watermark list as its stored values hold it
// (the printer's list, the user's own entries behind it, or the four predefined watermarks when
// nothing is stored), with the faces and colours the printer can print, and the entry a job's
// watermark settings choose. Read by the reference sheets from the stored values themselves.
#pragma once

#include <string>

#include "platform/types.h"
#include "watermark_record.h"
#include "wmark_selection.h"

namespace qv::host {

struct WatermarkPrinter {
  std::u16string name;     // the printer
  bool colourModel = false;  // the model prints colour
  bool colourOutput = false; // the job prints in colour
  WORD language = 9;       // the user interface's primary language, for texts and faces
};

// The entry the selection chooses, its text in the user's language for the predefined ones.
// False when the selection names none (an index past the list, an unknown name).
bool ChosenWatermark(const WatermarkPrinter& printer, const WMARK_SELECTION& selection, WATERMARK_RECORD& out);

}  // namespace qv::host
