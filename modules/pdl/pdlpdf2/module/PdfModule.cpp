// QWPD31RT's entry points: GetClass (the output object, its collection and the "PDF Options"
// dialog), InstallModule and RunQVModuleCmd through the framework's module entry, with this
// module's names and numbers. Install needs no model or plug-in test.
#include "CPdlPdf.h"
#include "CPdlPdfControlSet.h"
#include "PDLPdfDLG.h"
#include "PdlModuleEntry.h"
#include "module_registry.h"

namespace {

void* NewPdlPdf() { return static_cast<CApiPDL*>(new CPdlPdf()); }
void* NewPdfControlSet() { return static_cast<CApiCtrlSetCollection*>(new CPdlPdfControlSet()); }
void* NewPdfDialog() { return static_cast<CApiPDLDlg*>(new PDLPdfDLG()); }

constexpr PDL_MODULE_INFO kPdfModule{"QWPD31RT.dll",
                                     "CPdlPdf",
                                     "CPdlPdfControlSet",
                                     "PDLDLG",
                                     "PdlPDF.dll Caught any exception!",
                                     MODULE_ID_PDF,
                                     7,
                                     MODULE_FLAG_LOAD | 7,
                                     false,
                                     0,
                                     &NewPdlPdf,
                                     &NewPdfControlSet,
                                     &NewPdfDialog};

}  // namespace

QV_PDL_MODULE_EXPORTS(kPdfModule)
