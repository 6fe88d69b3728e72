// The print-time management-code prompt of a printer, opened outside a document: the prompt of
// the models with codes of 4 or 7 digits over the printer's data, as the document start shows
// it. A printer whose setup asks neither for a code nor a login is asked for a typed code, as
// with job accounting set to prompt. Nothing is saved: the prompt's answer stays in memory.
#pragma once

#include <string>

namespace qv::host {

struct ManageCodeOutcome {
  bool ok = false;   // OK pressed
  std::string code;  // the management code after the prompt
};

// False with a message when the printer, its setup block or its resource library cannot be had.
bool ShowManageCodeDialog(const std::u16string& printer, ManageCodeOutcome& outcome, std::string& error);

}  // namespace qv::host
