// The dialogs a host opens on their own. The settings dialog of a printer's output module, as
// the printer-properties side opens it: the module of the printer's "PDL%d" record for its
// output language, its "PDLDLG" object run modally over the main module's collection bound to
// the printer's data, and the setup block saved after OK. The main module's list and box
// dialogs, run the same way by their template id; the job's dialogs change the printer's
// default DEVMODE, which is stored after OK with the setup block.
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

// `dialogId` is the template id of one of the main module's dialogs (RunListDialog); with
// `job` the dialog works on the main private section of the printer's default DEVMODE.
bool ShowMainDialog(const std::u16string& printer, unsigned dialogId, bool job, PdlDialogOutcome& outcome,
                    std::string& error);
// The same for a feature module's RunListDialog over the module's own collection (by its class
// name, e.g. "CApiCtrlSetCollection").
bool ShowModuleDialog(const std::u16string& printer, const char16_t* moduleFile, const char* collectionClass,
                      unsigned dialogId, bool job, PdlDialogOutcome& outcome, std::string& error);

}  // namespace qv::host
