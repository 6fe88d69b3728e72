// A text watermark and the two security functions (the outside secure-print plug-in's section
// 60003 and the security watermark's section 60000) exclude each other. When the Watermark page
// is left or applied with a watermark chosen, the security function that is on is switched off,
// and the print-quality settings it forced on the job's main section go back to those of the
// printer's stored DEVMODE.
#pragma once

#include "CApiPrinterData.h"
#include "wmark_selection.h"

namespace qv::wmk {

enum class SecurityExcluded {
  None,               // nothing was on (or no watermark is chosen): nothing touched
  SecurePrint,        // section 60003 switched off
  SecurityWatermark,  // section 60000 switched off
};

// Works on the current DEVMODE of the printer data; `selection` is the page's working copy of
// the watermark section. Only the enabled flag (offset 20) of section 60003 is touched: the rest
// of that section is the plug-in's.
SecurityExcluded ApplySecurityExclusion(CApiPrinterData* pPrinterData, const WMARK_SELECTION& selection);

}  // namespace qv::wmk
