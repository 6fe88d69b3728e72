// QWSW31RT: the security watermark module's values and its exports.
#include "ApiControlSetSecurityWmark.h"
#include "CControlSetSecurityWmark.h"
#include "CSecurityWmark.h"
#include "fm/CResourceHandler.h"
#include "fm/FeatureModuleEntry.h"
#include "module_registry.h"
#include "wmark_selection.h"

namespace {

CApiCommonFeatureSet* NewFeatureSet(HMODULE) { return new CSecurityWmark(); }
CApiCtrlSetCollection* NewCollection(HMODULE instance) {
  // Ownership of the new control set passes to the collection through the unique_ptr; both are
  // created with the same module instance.
  return new CControlSetSecurityWmark(instance, std::make_unique<ApiControlSetSecurityWmark>(instance));
}

// The initializers are positional, so inserting or moving one shifts every value after it. The
// selection's size comes from sizeof, so a change to WMARK_SELECTION changes it here too.
constexpr qv::fm::FEATURE_MODULE_VALUES kSecurityWmarkValues{
    "QWSW31RT.dll",
    "CSecurityWmark",
    "CControlSetSecurityWmark",
    "SecurityWmark",
    MODULE_ID_SECURITYWMARK,
    PRIVATE_DATA_ID_SECURITYWMARK,
    sizeof(WMARK_SELECTION),
    MODULE_FLAG_LOAD,
    0,  // a plug-in the user may add and remove
    8000,
    8032,
    2507,
    "JwSecurityWmarkData",
    "JwSWmark.dll Caught any exception!",
    &qv::fm::kSecurityWmarkTextTables,
    &NewFeatureSet,
    &NewCollection};

}  // namespace

QV_FEATURE_MODULE_EXPORTS(kSecurityWmarkValues)
