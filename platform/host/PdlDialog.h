// The settings dialog of a printer's output module, as the printer-properties side opens it:
// the module of the printer's "PDL%d" record for its output language, its "PDLDLG" object run
// modally over the main module's collection bound to the printer's data, and the setup block
// saved after OK.
#pragma once

#include <string>

namespace qv::host {

struct PdlDialogOutcome {
  bool ok = false;     // OK pressed (the setup block was saved)
  std::string module;  // the output module's file
};

// False with a message when the printer, its records, the modules or the dialog cannot be had,
// or the block cannot be saved.
bool ShowPdlDialog(const std::u16string& printer, PdlDialogOutcome& outcome, std::string& error);

}  // namespace qv::host
