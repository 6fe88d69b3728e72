// The module protocol of the poster module QWPO31RT: the framework's entry over the module's
// values. GetClass hands out the print-time CPoster and the collection CControlSetPoster.
#include "CControlSetPoster.h"
#include "CPoster.h"
#include "fm/FeatureModuleEntry.h"
#include "module_registry.h"
#include "poster_settings.h"

namespace {

CApiCommonFeatureSet* NewFeatureSet(HMODULE) { return new CPoster(); }
CApiCtrlSetCollection* NewCollection(HMODULE instance) { return new CControlSetPoster(instance); }

// The poster module answers its two class names only: no interface names, no description
// object.
constexpr qv::fm::FEATURE_MODULE_VALUES kValues{"QWPO31RT.dll", "CPoster", "CControlSetPoster", "Poster",
                                                 MODULE_ID_POSTER, PRIVATE_DATA_ID_POSTER, PRIVATE_DATA_SIZE_POSTER,
                                                 MODULE_FLAG_LOAD | MODULE_FLAG_REQUIRED, 1, 0, 0, 0, nullptr,
                                                 "JwPoster.dll Caught any exception!", nullptr, &NewFeatureSet,
                                                 &NewCollection, nullptr, 0, true};

}  // namespace

QV_FEATURE_MODULE_EXPORTS(kValues)
