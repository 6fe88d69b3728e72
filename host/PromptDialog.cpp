/*
 * Opens the printer's data, makes sure its in-memory setup block calls for a prompt, runs the
 * dialog on it and reads the code back from the same block. An early failure leaves the outcome
 * untouched.
 */
#include "PromptDialog.h"

#include <cstring>

#include "platform/dialog.h"
#include "platform/loader.h"
#include "platform/text.h"
#include "printer_setup.h"
#include "printerdata/CPrinterData.h"
#include "prompts/CManageCodePromptDlg.h"

namespace qv::host {

bool ShowManageCodeDialog(const std::u16string& printer, ManageCodeOutcome& outcome, std::string& error) {
  CPrinterData pd;
  if (!pd.Setup(nullptr, printer.c_str(), 2, true, true, 0, false)) {
    error = "cannot open the printer \"" + Utf8FromU16(printer) + "\"";
    return false;
  }
  PRINTER_SETUP_BLOCK* setup = pd.GetPrinterSetup();
  if (setup == nullptr) {
    error = "the printer has no setup block";
    return false;
  }
  // The prompt's templates are the graphics library's, read from its file.
  const char16_t* directory = pd.GetDriverDirectory();
  // Mapped as data, the library serves for its resources and none of its code runs. It stays
  // loaded until the dialog has closed.
  HMODULE templates = directory == nullptr ? nullptr
                                           : LoadLibraryExW((std::u16string(directory) + u"QWUC31RT.dll").c_str(),
                                                            nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (templates == nullptr) {
    error = "the printer's graphics library cannot be loaded";
    return false;
  }
  constexpr DWORD kAccounting = 1u << 2, kPromptCode = 1u << 4;
  const bool asks = ((setup->lockFlags & kAccounting) != 0 && setup->byte20 == 0) || setup->userLoginFlags[0] != 0;
  // Changes only the block in memory, which the dialog reaches through pd.
  if (!asks) setup->lockFlags |= kAccounting | kPromptCode;
  CManageCodePromptDlg dialog;
  outcome.ok = dialog.DoModal(nullptr, templates, &pd) == IDOK;
  FreeLibrary(templates);
  // The length is bounded because a full array may have no terminator. The code is copied after
  // Cancel too, so callers must check ok.
  outcome.code.assign(setup->jobAccountingCode, strnlen(setup->jobAccountingCode, sizeof setup->jobAccountingCode));
  return true;
}

}  // namespace qv::host
