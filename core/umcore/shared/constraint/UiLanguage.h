// The user-interface language the driver's rules go by: the setup block's override when its
// flag is set, else the printer data's user language, Chinese variants mapped to the driver's
// own numbers (192 Simplified, 193 Traditional); the primary language otherwise.
#pragma once

#include "CApiPrinterData.h"
#include "platform/types.h"

namespace qv::constraint {

WORD EffectiveUiLanguage(CApiPrinterData* pPrinterData);

}  // namespace qv::constraint
