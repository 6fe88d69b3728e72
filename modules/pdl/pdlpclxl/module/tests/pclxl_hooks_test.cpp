// The watermark and security-watermark hooks: which feature set the page events reach, with
// which arguments, and how the security blocks are switched off for a job they do not fit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CApiSecurePrintSet.h"
#include "CApiSecurityWmark.h"
#include "CApiWatermark.h"
#include "private_section.h"
#include "testing/stubs.h"
#include "xl_job_fixture.h"

namespace {

using qv::testing::FeatureSetStubsOf;
using xltest::XlBench;

struct CALL {
  std::string what;
  int event;
  LONG page;
};

class FakeWatermark : public FeatureSetStubsOf<CApiWatermark> {
 public:
  bool IsKind(int kind) override { return kind == FEATURESET_KIND_WATERMARK; }
  bool DrawOnPage(int language, CApiPDL* pdl, CApiPrintJob*, int event, LONG left, LONG, LONG, LONG, FLOAT scale,
                  LONG page, const PAGE_INFO_PAIR*) override {
    calls.push_back({"draw", event, page});
    lastLanguage = language;
    lastPdl = pdl;
    lastLeft = left;
    lastScale = scale;
    return true;
  }
  std::vector<CALL> calls;
  int lastLanguage = -1;
  CApiPDL* lastPdl = nullptr;
  LONG lastLeft = 0;
  FLOAT lastScale = 0;
};

class FakeSecurityMark : public FeatureSetStubsOf<CApiSecurityWmark> {
 public:
  bool IsKind(int kind) override { return kind == FEATURESET_KIND_SECURITYWMARK; }
  bool BeginJob() override {
    calls.push_back({"begin", 0, 0});
    return true;
  }
  bool PrepareSelected(int, CApiPDL*, CApiPrintJob*, int event) override {
    calls.push_back({"prepare", event, 0});
    return prepared;
  }
  bool DrawOnPage(int, CApiPDL*, CApiPrintJob*, int event, LONG, LONG, LONG, LONG, FLOAT, LONG page,
                  const PAGE_INFO_PAIR*) override {
    calls.push_back({"draw", event, page});
    return true;
  }
  bool prepared = false;
  std::vector<CALL> calls;
};

// The outside secure-print set has only the common operations below its own.
class FakeSecurePrint : public CApiSecurePrintSet {
 public:
  void SetPrintJob(CApiPrintJob*) override {}
  void ResetJob() override {}
  void SetIndex(int) override {}
  int GetIndex() override { return 0; }
  FEATURESET_CALL_PRIORITIES* GetCallPriorities() override { return nullptr; }
  bool IsKind(int kind) override { return kind == FEATURESET_KIND_SECURITYPKG; }
  bool DrawOnPage(int, CApiPDL*, CApiPrintJob*, int event, LONG, LONG, LONG, LONG, FLOAT, LONG page,
                  const PAGE_INFO_PAIR*) override {
    calls.push_back({"draw", event, page});
    return true;
  }
  bool BeginJob() override {
    calls.push_back({"begin", 0, 0});
    return true;
  }
  bool SetJobName(const char* name) override {
    jobName = name;
    return true;
  }
  bool QueryPageEvent(int, CApiPDL*, CApiPrintJob*, int event) override {
    calls.push_back({"query", event, 0});
    return false;
  }
  bool CheckPage(CApiPrintJob*, LONG, const PAGE_INFO_PAIR*) override { return false; }
  void SetPageCell(bool, bool, const RECT*) override {}
  void AdjustPageArea(RECT*) override {}
  bool IsSheetWithheld() override { return withheld; }
  bool withheld = false;
  std::string jobName;
  std::vector<CALL> calls;
};

class MainSet : public qv::testing::FeatureSetStubs {
 public:
  bool IsKind(int kind) override { return kind == FEATURESET_KIND_MAIN; }
};

std::string Calls(const std::vector<CALL>& calls) {
  std::string s;
  for (const auto& c : calls) s += c.what + "(" + std::to_string(c.event) + ") ";
  return s;
}

// A private section of the security kind with its on/off word.
void AddSecurityBlock(XlBench& t, WORD id, DWORD on) {
  std::vector<BYTE> block(PRIVATE_DATA_SIZE_SECURITYWMARK, 0);
  PRIVATE_SECTION_HEADER h{PRIVATE_SECTION_TAG, id, 0, 0, 0, PRIVATE_DATA_SIZE_SECURITYWMARK};
  std::memcpy(block.data(), &h, sizeof h);
  std::memcpy(block.data() + 20, &on, 4);
  t.pd.security[id] = block;
}

DWORD BlockOn(XlBench& t, WORD id) {
  PRIVATE_SECTION_HEADER* h = t.pd.FindPrivateDataW(t.pd.GetDevModeW(), id, 0);
  if (h == nullptr) return 0xDEAD;
  DWORD v;
  std::memcpy(&v, reinterpret_cast<BYTE*>(h) + 20, 4);
  return v;
}

struct Sets {
  explicit Sets(std::vector<CApiCommonFeatureSet*> s) : sets(std::move(s)), list{sets.data(), static_cast<DWORD>(sets.size())} {}
  std::vector<CApiCommonFeatureSet*> sets;
  FEATURESET_LIST list;
};

TEST(PclXlHooks, OnlyTheMainFeatureSetCallsNothing) {
  XlBench t;
  MainSet main;
  Sets sets({&main});
  t.job.featureSets = &sets.list;
  CPdlPclXL o;
  o.SetPrintJob(&t.job);
  EXPECT_TRUE(o.WatermarkPageEvent(1, 0, 0, 100, 100, 1.0f, 1, nullptr));
  EXPECT_FALSE(o.SecurityWatermarkPageEvent(0, 0, 0, 100, 100, 1.0f, 1, nullptr)) << "no security block";
  AddSecurityBlock(t, PRIVATE_DATA_ID_SECURITYPKG, 1);
  EXPECT_TRUE(o.SecurityWatermarkPageEvent(0, 0, 0, 100, 100, 1.0f, 1, nullptr));
}

TEST(PclXlHooks, WatermarkDrawsThroughThisObjectUnlessTheBlankPageIsSkipped) {
  XlBench t;
  MainSet main;
  FakeWatermark mark;
  Sets sets({&main, nullptr, &mark});
  t.job.featureSets = &sets.list;
  t.Setup().installedOptions |= 1u << 18;  // skip printing blank pages
  t.Main().pagesPerSheet = 1;
  CPdlPclXL o;
  o.SetPrintJob(&t.job);
  o.EmitStartDoc(1);
  o.EmitStartPage(1, 1, 0);
  EXPECT_TRUE(o.WatermarkPageEvent(1, 7, 0, 100, 100, 0.5f, 3, nullptr));
  EXPECT_TRUE(o.WatermarkPageEvent(2, 7, 0, 100, 100, 0.5f, 3, nullptr));
  EXPECT_EQ(Calls(mark.calls), "draw(1) ") << "the page end of a blank page to be skipped draws nothing";
  EXPECT_EQ(mark.lastLanguage, 0);
  EXPECT_EQ(mark.lastPdl, static_cast<CApiPDL*>(&o));
  EXPECT_EQ(mark.lastLeft, 7);
  EXPECT_EQ(mark.lastScale, 0.5f);
  o.MarkDrawn();  // something is drawn: the page is not blank any more
  EXPECT_TRUE(o.WatermarkPageEvent(2, 7, 0, 100, 100, 0.5f, 3, nullptr));
  EXPECT_EQ(Calls(mark.calls), "draw(1) draw(2) ");
}

TEST(PclXlHooks, SecurityBlocksFollowTheResolutionRule) {
  const struct {
    const char* why;
    bool modelRule;  // base features 198 bit 21
    SHORT x, y;
    WORD mainQuality, modelQuality;
    DWORD stays;
  } cases[] = {
      {"600 x 600 keeps the block", false, 600, 600, 0, 0, 1},
      {"600 x 1200 switches it off", false, 600, 1200, 0, 0, 0},
      {"the model's quality rule: equal values keep it", true, 300, 300, 4, 4, 1},
      {"the model's quality rule: other values switch it off", true, 600, 600, 4, 5, 0},
  };
  for (const auto& c : cases) {
    XlBench t;
    AddSecurityBlock(t, PRIVATE_DATA_ID_SECURITYWMARK, 1);
    AddSecurityBlock(t, PRIVATE_DATA_ID_SECURITYPKG, 1);
    t.pd.Bit32(198, 21, c.modelRule);
    t.pd.Word(44, c.modelQuality);
    t.Main().resolutionIndex = c.mainQuality;
    t.Dm().dmPrintQuality = c.x;
    t.Dm().dmYResolution = c.y;
    CPdlPclXL o;
    o.SetPrintJob(&t.job);
    o.SecurityWatermarkStartDoc();
    EXPECT_EQ(BlockOn(t, PRIVATE_DATA_ID_SECURITYWMARK), c.stays) << c.why;
    EXPECT_EQ(BlockOn(t, PRIVATE_DATA_ID_SECURITYPKG), c.stays) << c.why;
    EXPECT_EQ(o.SecurityWatermarkPageEvent(0, 0, 0, 1, 1, 1.0f, 1, nullptr), c.stays != 0) << c.why;
  }
}

TEST(PclXlHooks, SecurityWatermarkDrawsAtPageStartAndWhenPreparedAtPageEnd) {
  for (const bool prepared : {false, true}) {
    XlBench t;
    AddSecurityBlock(t, PRIVATE_DATA_ID_SECURITYWMARK, 1);
    MainSet main;
    FakeSecurityMark wm;
    wm.prepared = prepared;
    Sets sets({&main, &wm});
    t.job.featureSets = &sets.list;
    CPdlPclXL o;
    o.SetPrintJob(&t.job);
    o.SecurityWatermarkStartDoc();
    EXPECT_TRUE(o.SecurityWatermarkPageEvent(0, 0, 0, 1, 1, 1.0f, 1, nullptr));
    EXPECT_TRUE(o.SecurityWatermarkPageEvent(1, 0, 0, 1, 1, 1.0f, 1, nullptr));
    EXPECT_EQ(Calls(wm.calls), prepared ? "begin(0) prepare(0) draw(0) prepare(1) draw(1) "
                                        : "begin(0) prepare(0) draw(0) prepare(1) ");
  }
}

TEST(PclXlHooks, TheFirstSecuritySetInTheJobsOrderIsTheOnlyOneCalled) {
  XlBench t;
  AddSecurityBlock(t, PRIVATE_DATA_ID_SECURITYPKG, 1);
  MainSet main;
  FakeSecurityMark wm;
  FakeSecurePrint sp;
  Sets sets({&main, &sp, &wm});
  t.job.featureSets = &sets.list;
  CPdlPclXL o;
  o.SetPrintJob(&t.job);
  o.SecurityWatermarkStartDoc();
  o.SecurityWatermarkPageEvent(0, 0, 0, 1, 1, 1.0f, 2, nullptr);
  o.SecurityWatermarkPageEvent(1, 0, 0, 1, 1, 1.0f, 2, nullptr);
  EXPECT_EQ(Calls(sp.calls), "begin(0) query(0) draw(0) query(1) ");
  EXPECT_EQ(sp.jobName, o.MakeJobName(&t.job)) << "the secure-print set gets the job name";
  EXPECT_TRUE(wm.calls.empty());
}

TEST(PclXlHooks, AWithheldSheetEndsWithNoCopies) {
  XlBench t;
  MainSet main;
  FakeSecurePrint sp;
  Sets sets({&main, &sp});
  t.job.featureSets = &sets.list;
  t.job.securitySet = &sp;
  sp.withheld = true;
  EXPECT_EQ(xltest::PagesOnly(t.Print({0})).back(), "End copies=0");
}

}  // namespace
