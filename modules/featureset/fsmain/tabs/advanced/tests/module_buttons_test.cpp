// The Advanced page's feature-module buttons over the test modules: which records are loaded,
// which modules get a button and where it stands, and the security modules' data queries.
#include "TabSections.h"
#include "advanced_fixture.h"

namespace advancedtest {
namespace {

TEST(ModuleButtonPlaces, ColumnsAndRows) {
  struct Case {
    int index;
    bool twin, rtl;
    LONG x, y;
    const char* why;
  };
  // A page 500 pixels wide, buttons 180 wide.
  const Case cases[] = {
      {0, false, false, 17, 34, "the first button"},
      {5, false, false, 17, 5 * 51 + 34, "index 5 is row six of column one"},
      {6, false, false, 267, 51 + 34, "index 6 starts column two at row two"},
      {10, false, false, 267, 34, "index 10 takes column two's first row"},
      {11, false, false, 267 + 197, 51 + 34, "index 11 starts a third column instead of overlapping"},
      {3, true, false, 17, 2 * 51 + 34, "with the twin every later button moves up one row"},
      {0, false, true, 500 - 17 - 180, 34, "right to left from the right edge"},
      {6, false, true, 500 - 267 - 180, 51 + 34, "and column two left of the middle"},
  };
  for (const Case& c : cases) {
    const POINT p = qv::advanced::ModuleButtonPlace(c.index, c.twin, 500, 180, c.rtl);
    EXPECT_EQ(p.x, c.x) << c.why;
    EXPECT_EQ(p.y, c.y) << c.why;
  }
}

std::vector<std::u16string> Names(const CControlSetPlugins& page) {
  std::vector<std::u16string> out;
  for (int i = 0; i < page.ButtonCount(); ++i) out.push_back(page.Button(i).displayName);
  return out;
}

TEST_F(AdvancedTest, TheRecordChainEndsAtTheFirstGap) {
  Register(1, "QVSTWMK.DLL", "CWatermark", "QVSTWMK");
  Register(2, "QVSTPRE.DLL", "CPrologEpilog", "QVSTPRE");
  Register(4, "QVSTSWM.DLL", "CSecurityWmark", "QVSTSWM");
  Open();
  EXPECT_EQ(page->ModuleCount(), 2);
  EXPECT_EQ(Names(*page),
            (std::vector<std::u16string>{u"Braxol settings", u"Watermark settings", u"Watermark settings"}))
      << "the fixed buttons come in their own order, the watermark with its twin";
  EXPECT_NE(Item(5051), nullptr);
  ASSERT_NE(Item(5057), nullptr);
  ASSERT_NE(Item(5066), nullptr);
  EXPECT_EQ(Top(5066), Top(5057)) << "the twin lies over the watermark button";
  EXPECT_TRUE(Visible(5057));
  EXPECT_TRUE(Enabled(5057));
  EXPECT_FALSE(Visible(5066)) << "without the security lock the twin stays hidden";
}

TEST_F(AdvancedTest, RecordsThatAreNotLoaded) {
  struct Case {
    const char* file;
    const char* engineClass;
    Keys keys;
    const char* why;
  };
  const Case cases[] = {
      {"QVSTPRE.DLL", "CPrologEpilog", {{"HideProEpi", 1}}, "the model hides the prologue module"},
      {"..\\QVSTWMK.DLL", "CWatermark", {}, "a name leaving the driver directory"},
      {"sub/QVSTWMK.DLL", "CWatermark", {}, "a name with a folder"},
      {"C:QVSTWMK.DLL", "CWatermark", {}, "a name with a drive"},
      {"QVSTNEW.DLL", "CNewer", {}, "a module of a newer kit"},
      {"NOSUCH.DLL", "CNone", {}, "a library that is not there"},
  };
  for (const Case& c : cases) {
    page.reset();
    Use(c.keys);
    Register(1, c.file, c.engineClass, "QVSTPRE");
    Register(2, "QVSTWMK.DLL", "CWatermark", "QVSTWMK");
    Register(3, "QVSTNEW.DLL", "CNewer", "QVSTNEW");
    Register(1, c.file, c.engineClass);
    Open();
    EXPECT_EQ(page->ModuleCount(), 1) << c.why << ": the next record is still loaded";
  }
}

TEST_F(AdvancedTest, TheColourOptimizerOnlyOnColourModels) {
  Register(1, "QVSTCOL.DLL", "CColorOptimizer", "QVSTCOL");
  Open();
  EXPECT_EQ(Item(5111), nullptr) << "a monochrome model";
  page.reset();
  Use({{"EMFcheckBox", 1}, {"ColorPrinter", 1}});
  m()->colorMode = 2;
  Open();
  ASSERT_NE(Item(5111), nullptr);
  EXPECT_FALSE(Enabled(5111)) << "black and white printing with the lock off greys it";
  page.reset();
  m()->colorMode = 0;
  Open();
  EXPECT_TRUE(Enabled(5111));
}

TEST_F(AdvancedTest, APressOpensTheModulesPageAndResetsTheChangeMark) {
  Register(1, "QVSTWMK.DLL", "CWatermark", "QVSTWMK");
  const DWORD one = 1;
  ASSERT_TRUE(pd.SetPrinterRegData("Qv_IsPluginChanged", REG_DWORD, &one, sizeof one));
  Open();
  ASSERT_NE(Item(5057), nullptr);
  DWORD during = 9;
  bool ran = false;
  ui::WhenModal([&](HWND dialog) {
    ran = true;
    DWORD size = sizeof during;
    EXPECT_TRUE(pd.GetPrinterRegData("Qv_IsPluginChanged", &during, &size));
    EndDialog(dialog, IDOK);
  });
  Click(5057);
  EXPECT_TRUE(ran) << "the module's page opened in the container";
  EXPECT_EQ(during, 0u) << "the mark is reset before the module's page opens";
  ui::ResetModalScript();
}

TEST_F(AdvancedTest, UnderTheSecurityLockTheWatermarkTwinStandsGreyed) {
  Register(1, "QVSTWMK.DLL", "CWatermark", "QVSTWMK");
  qv::testing::DevModeBuffer job = pd.devMode();
  ASSERT_TRUE(job.AppendSection(PRIVATE_DATA_ID_SECURITYPKG, 0, 196));
  pd.SetDevMode(job);
  ASSERT_TRUE(qv::tabs::WriteSection(pd.GetPrivateData(PRIVATE_DATA_ID_SECURITYPKG, 0), 20, 1));
  setup()->lockFlags |= 1u << 18;
  Open();
  ASSERT_NE(Item(5066), nullptr);
  EXPECT_TRUE(Visible(5066));
  EXPECT_FALSE(Enabled(5066));
  EXPECT_FALSE(Visible(5057));
  EXPECT_FALSE(Enabled(5057));
}

TEST_F(AdvancedTest, SecurityModulesAnswerBeforeThePageIsShown) {
  Register(1, "QVSTSWM.DLL", "CSecurityWmark", "QVSTSWM");
  Make();
  EXPECT_EQ(page->GetDataById(60000, nullptr, 0), 4242);
  EXPECT_EQ(page->GetDataById(60003, nullptr, 0), -1) << "no security package is registered";
  EXPECT_EQ(page->GetDataById(12, nullptr, 0), -1);
  EXPECT_EQ(page->ModuleCount(), 0) << "the list loaded for the query is freed";
}

}  // namespace
}  // namespace advancedtest
