// QWFT31RT: a feature module of the framework with the smallest objects that answer the
// module protocol, so that the tests load a module built as every feature module is.
#include "CApiCtrlSetCollection.h"
#include "CApiFeatureSet.h"
#include "fm/CResourceHandler.h"
#include "fm/FeatureModuleEntry.h"
#include "../fm_collection_stub.h"

namespace {

class TestFeatureSet : public CApiCommonFeatureSet {
 public:
  void SetPrintJob(CApiPrintJob*) override {}
  void ResetJob() override {}
  void SetIndex(int n) override { index_ = n; }
  int GetIndex() override { return index_; }
  FEATURESET_CALL_PRIORITIES* GetCallPriorities() override { return nullptr; }
  bool IsKind(int kind) override { return kind == 99; }

 private:
  int index_ = 0;
};

// The test module's collection keeps nothing from the host: it answers no printer data.
class TestCollection : public qv::fm::testing::CollectionStub {
 public:
  void SetUIManager(CApiUIManager*) override {}
  void SetPrinterData(CApiPrinterData*) override {}
};

CApiCommonFeatureSet* NewFeatureSet(HMODULE) { return new TestFeatureSet(); }
CApiCtrlSetCollection* NewCollection(HMODULE) { return new TestCollection(); }

constexpr qv::fm::FEATURE_MODULE_VALUES kValues{
    "QWFT31RT.dll", "CTestFeature", "CControlSetTestFeature", "TestFeature",
    5238, 61000, 196, MODULE_FLAG_LOAD, 0, 8000, 8032, 2507, "JwTestFeatureData",
    "FmTest.dll Caught any exception!", &qv::fm::kSecurityWmarkTextTables, &NewFeatureSet, &NewCollection};

}  // namespace

QV_FEATURE_MODULE_EXPORTS(kValues)
