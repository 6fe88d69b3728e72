// QWXL31RT's entry points: GetClass, InstallModule and RunQVModuleCmd through the framework's
// module entry, with this module's names and numbers.
#include "CMainControlSet.h"
#include "CPdlPclXL.h"
#include "PCLXLDLG.h"
#include "PdlModuleEntry.h"
#include "module_registry.h"

namespace {

// The cast to the interface comes before the loss of type: a base class may lie at another address
// than the whole object, so the receiver must cast the void pointer back to this same interface.
// The other two factories follow the same rule.
void* NewPdlPclXL() { return static_cast<CApiPDL*>(new CPdlPclXL()); }
void* NewCollection() { return static_cast<CApiCtrlSetCollection*>(new CMainControlSet()); }
void* NewDialog() { return static_cast<CApiPDLDlg*>(new PCLXLDLG()); }

// The values are matched to PDL_MODULE_INFO's fields by position, so a field added or moved there
// must be followed here.
constexpr PDL_MODULE_INFO kPclXlModule{"QWXL31RT.dll",
                                       "CPdlPclXL",
                                       "CMainControlSet",
                                       "PDLDLG",
                                       "PdlXL.dll Caught any exception!",
                                       MODULE_ID_PCLXL,
                                       0,
                                       MODULE_FLAG_LOAD | MODULE_FLAG_REQUIRED | 0,
                                       true,
                                       1,
                                       &NewPdlPclXL,
                                       &NewCollection,
                                       &NewDialog};

}  // namespace

QV_PDL_MODULE_EXPORTS(kPclXlModule)
