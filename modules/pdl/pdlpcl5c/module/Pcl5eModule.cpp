// QW5E31RT's entry points: GetClass, InstallModule and RunQVModuleCmd through the framework's
// module entry, with this module's names and numbers.
#include "CPdlPcl5C.h"
#include "Pcl5ControlSets.h"
#include "Pcl5SettingsDlg.h"
#include "PdlModuleEntry.h"
#include "module_registry.h"

namespace {

// The pointer leaves as void*, so it is converted to the interface class first: a caller must cast
// back to exactly that type, and the address would be wrong if the base did not sit at the
// object's start. The two makers below keep the same rule.
void* NewPdlPcl5e() { return static_cast<CApiPDL*>(new CPdlPcl5e()); }
void* NewCollection() { return static_cast<CApiCtrlSetCollection*>(new CPdl5EControlSet()); }
void* NewDialog() { return static_cast<CApiPDLDlg*>(new PCL5EDLG()); }

// The initializer is positional: the three class names and the three makers must each keep their
// places.
constexpr PDL_MODULE_INFO kPcl5eModule{"QW5E31RT.dll",
                                       "CPdlPcl5e",
                                       "CPdl5EControlSet",
                                       "PDLDLG",
                                       "Pdl5e.dll Caught any exception!",
                                       MODULE_ID_PCL5E,
                                       2,
                                       MODULE_FLAG_LOAD | MODULE_FLAG_REQUIRED | 2,
                                       true,
                                       1,
                                       &NewPdlPcl5e,
                                       &NewCollection,
                                       &NewDialog};

}  // namespace

QV_PDL_MODULE_EXPORTS(kPcl5eModule)
