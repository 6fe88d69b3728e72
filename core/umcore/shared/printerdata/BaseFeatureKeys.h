// Reading the model's BASE_FEATURES record by key name ("DuplexStandard", "RDHDDefault"), so
// that the printer-data object's rules name the keys the model description uses.
#pragma once

#include <string_view>

#include "platform/types.h"

namespace qv::printerdata {

// The key's value in the record, 0 when there is no record, the record is shorter than its
// fixed part, or the key is unknown. Bit keys answer their bits shifted down.
LONG BaseFeature(const BYTE* pBaseFeatures, std::string_view key);

}  // namespace qv::printerdata
