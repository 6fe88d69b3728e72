// How the Device Settings page reaches the device-options run. The run (the maker's tool, its
// wait and the mapping of its answer) belongs to the printer-interface library, which offers it
// through the sheet's host; tests put their own in here, and that one goes first. Without
// either the tool counts as absent and the page offers no Auto Configure button.
//
// Kept free of the tab's headers so that a host holding the run's own headers can include it.
#pragma once

#include <string>
#include <string_view>

#include "CApiPrinterData.h"
#include "auto_config_run.h"
#include "platform/types.h"

namespace device {

using AutoConfigRun = qv::AutoConfigRun;

// Puts the run in (an empty one takes it out); process-wide.
void SetAutoConfigRun(AutoConfigRun run);
const AutoConfigRun& CurrentAutoConfigRun();

// The message a run that changed nothing gets from the model name the tool left (the value
// "ModelName", outside input, at most 260 bytes taken): 1956 or 1954 for none (1956 when the
// model sets SNMP values), 1953 when `reference` (the driver's name) does not contain it, 0
// when it does. Models of OEMResID 3 drop a leading "A3-" or "A4-" first.
WORD AutoConfigMessage(std::string_view modelNameValue, std::string_view reference, LONG oemResId, bool snmpSet);

}  // namespace device
