// QWWM31RT: the watermark module's values and its exports. GetClass hands out the print-time
// CWatermark, the collection CControlSetWatermark and the module's description object.
#include <memory>

#include "ApiControlSetWatermark.h"
#include "CControlSetWatermark.h"
#include "CWatermark.h"
#include "fm/FeatureModuleEntry.h"
#include "module_registry.h"
#include "wmark_selection.h"

namespace {

CApiCommonFeatureSet* NewFeatureSet(HMODULE) { return new CWatermark(); }
CApiCtrlSetCollection* NewCollection(HMODULE instance) {
  return new CControlSetWatermark(instance, std::make_unique<ApiControlSetWatermark>(instance));
}

constexpr qv::fm::FEATURE_MODULE_VALUES kWatermarkValues{
    "QWWM31RT.dll",
    "CWatermark",
    "CControlSetWatermark",
    "Watermark",
    MODULE_ID_WATERMARK,
    PRIVATE_DATA_ID_WATERMARK,
    sizeof(WMARK_SELECTION),
    MODULE_FLAG_LOAD | MODULE_FLAG_REQUIRED,
    1,  // part of the driver: installed with every printer
    9,     // "Watermark"
    6501,  // "Set Watermark text in the document."
    50201,
    nullptr,
    "JwWMark.dll Caught any exception!",
    nullptr,  // its texts are the resource library's
    &NewFeatureSet,
    &NewCollection};

}  // namespace

QV_FEATURE_MODULE_EXPORTS(kWatermarkValues)
