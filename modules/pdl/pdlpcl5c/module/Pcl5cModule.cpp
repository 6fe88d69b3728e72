// QW5C31RT's entry points: GetClass, InstallModule and RunQVModuleCmd through the framework's
// module entry, with this module's names and numbers.
#include "CPdlPcl5C.h"
#include "Pcl5ControlSets.h"
#include "Pcl5SettingsDlg.h"
#include "PdlModuleEntry.h"
#include "module_registry.h"

namespace {

// Each factory converts to the interface type before the pointer becomes void*. The type is lost
// there, so the receiver must cast back to that same interface; a cast to another class could give
// a wrong address.
void* NewPdlPcl5C() { return static_cast<CApiPDL*>(new CPdlPcl5C()); }
void* NewCollection() { return static_cast<CApiCtrlSetCollection*>(new CPdl5CControlSet()); }
void* NewDialog() { return static_cast<CApiPDLDlg*>(new PCL5CDLG()); }

// The values are matched to the members of PDL_MODULE_INFO by position, so their order must follow
// that struct. The factories are stored as function pointers, so no object is made until one is
// called.
constexpr PDL_MODULE_INFO kPcl5cModule{"QW5C31RT.dll",
                                       "CPdlPcl5C",
                                       "CPdl5CControlSet",
                                       "PDLDLG",
                                       "Pdl5c.dll Caught any exception!",
                                       MODULE_ID_PCL5C,
                                       1,
                                       MODULE_FLAG_LOAD | MODULE_FLAG_REQUIRED | 1,
                                       true,
                                       1,
                                       &NewPdlPcl5C,
                                       &NewCollection,
                                       &NewDialog};

}  // namespace

QV_PDL_MODULE_EXPORTS(kPcl5cModule)
