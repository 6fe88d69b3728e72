// The module protocol of the prologue/epilogue module QWPE31RT: the framework's entry over the
// module's values. GetClass hands out the print-time CPrologEpilog, the collection
// CControlSetPrologEpilog and the description object "Braxol"; its texts and picture come from
// the resource library.
#include "CControlSetPrologEpilog.h"
#include "CPrologEpilog.h"
#include "fm/FeatureModuleEntry.h"
#include "module_registry.h"
#include "prolog_epilog.h"

namespace {

constexpr DWORD kNameTextId = 8;             // "Prologue/Epilogue"
constexpr DWORD kDescriptionTextId = 6503;   // "Insert macros into specific locations in the print job."
constexpr WORD kPictureId = 50200;

CApiCommonFeatureSet* NewFeatureSet(HMODULE) { return new CPrologEpilog(); }
CApiCtrlSetCollection* NewCollection(HMODULE instance) { return new CControlSetPrologEpilog(instance); }

constexpr qv::fm::FEATURE_MODULE_VALUES kValues{
    "QWPE31RT.dll", "CPrologEpilog", "CControlSetPrologEpilog", "Braxol", MODULE_ID_PROLOGEPILOG,
    PRIVATE_DATA_ID_PROLOGEPILOG, PRIVATE_DATA_SIZE_PROLOGEPILOG, MODULE_FLAG_LOAD | MODULE_FLAG_REQUIRED, 1,
    kNameTextId, kDescriptionTextId, kPictureId, nullptr, "JwProEpi.dll Caught any exception!", nullptr,
    &NewFeatureSet, &NewCollection};

}  // namespace

QV_FEATURE_MODULE_EXPORTS(kValues)
