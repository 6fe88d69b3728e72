// QWFT31RT: a feature module of the framework with the smallest objects that answer the
// module protocol, so that the tests load a module built as every feature module is.
#include "CApiCtrlSetCollection.h"
#include "CApiFeatureSet.h"
#include "fm/CResourceHandler.h"
#include "fm/FeatureModuleEntry.h"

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

class TestCollection : public CApiCtrlSetCollection {
 public:
  void SetModuleIndex(int n) override { index_ = n; }
  int GetModuleIndex() override { return index_; }
  int GetControlSetCount(int) override { return 0; }
  void SetUIManager(CApiUIManager*) override {}
  CApiControlSet* GetControlSet(int, int) override { return nullptr; }
  CApiUIManager* GetUIManager() override { return nullptr; }
  void SetPrinterData(CApiPrinterData*) override {}
  CApiPrinterData* GetPrinterData() override { return nullptr; }
  void CheckPrivateData(CApiPrinterData*) override {}
  void VerifyPrivateData(CApiPrinterData*) override {}
  void AdjustPrinterSetup(CApiPrinterData*) override {}
  void DevModeChanged(CApiPrinterData*) override {}
  void PrivateDataChanged(int) override {}
  void InvalidateDevMode() override {}
  void Reserved15() override {}
  void NotifyControlSets(int) override {}
  void ConvertPrivateData(CApiPrinterData*, DEVMODEW*, DEVMODEW*) override {}
  void Reserved18() override {}

 private:
  int index_ = 0;
};

CApiCommonFeatureSet* NewFeatureSet(HMODULE) { return new TestFeatureSet(); }
CApiCtrlSetCollection* NewCollection(HMODULE) { return new TestCollection(); }

constexpr qv::fm::FEATURE_MODULE_VALUES kValues{
    "QWFT31RT.dll", "CTestFeature", "CControlSetTestFeature", "TestFeature",
    5238, 61000, 196, MODULE_FLAG_LOAD, 0, 8000, 8032, 2507, "JwTestFeatureData",
    "FmTest.dll Caught any exception!", &qv::fm::kSecurityWmarkTextTables, &NewFeatureSet, &NewCollection};

}  // namespace

QV_FEATURE_MODULE_EXPORTS(kValues)
