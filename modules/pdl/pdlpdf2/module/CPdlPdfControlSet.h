// CPdlPdfControlSet: the PDF module's settings collection. The module has no property pages
// of its own (its dialog is reached through "PDLDLG"); the collection answers as one without
// pages and sets the output-language option word to 1 when PDF is the language in use.
#pragma once

#include "CPdlOptionCollection.h"

class CPdlPdfControlSet : public CPdlOptionCollection {
 public:
  CPdlPdfControlSet() : CPdlOptionCollection(1, true) {}
};
