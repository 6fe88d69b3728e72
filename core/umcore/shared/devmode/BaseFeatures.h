// Reading the model's BASE_FEATURES record by key, and the facts of it that the DEVMODE rules
// and the user interface's lists share (vendor and group, the TrueType-option test).
#pragma once

#include <string_view>

#include "platform/types.h"

namespace qv::devmode {

// The value of a BASE_FEATURES key (a switch, a bit field or a number); 0 for a null record, an
// unknown key or a record too short for the field.
LONG BaseFeature(const BYTE* baseFeatures, std::string_view key);
inline bool HasBaseFeature(const BYTE* baseFeatures, std::string_view key) {
  return BaseFeature(baseFeatures, key) != 0;
}

struct ModelFamily {
  LONG vendor = 0;
  LONG group = 0;  // `ExtGroupIDValue` when `ExtGroupIDFlag` is set, else `GroupID`
};
ModelFamily FamilyOf(const BYTE* baseFeatures);

// `CustomUI` is not 16, `ColorPrinter` is set, and vendor 1 with a group above 32 or vendor 2
// with a group above 27: the colour models whose VPDL takes TrueType text as device fonts.
bool TrueTypeVendorGroupTest(const BYTE* baseFeatures);

}  // namespace qv::devmode
