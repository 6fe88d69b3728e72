// QWXL31RT's entry points: GetClass, InstallModule and RunQVModuleCmd through the framework's
// module entry, with this module's names and numbers.
#include "CPdlPclXL.h"
#include "PdlModuleEntry.h"
#include "module_registry.h"

namespace {

void* NewPdlPclXL() { return static_cast<CApiPDL*>(new CPdlPclXL()); }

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
                                       nullptr,
                                       nullptr};

}  // namespace

QV_PDL_MODULE_EXPORTS(kPclXlModule)
