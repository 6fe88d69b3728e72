// CPlugInWrapCS keeping a plug-in's private section at its reported size.
#include <gtest/gtest.h>

#include <cstring>

#include "modules/PlugInWrapCS.h"
#include "private_section.h"
#include "testing/fake_printer_data.h"

namespace {

class SizedModule : public CApiPlugInModule_110 {
 public:
  explicit SizedModule(WORD size) : size_(size) {}
  int GetInterfaceLevel() override { return 122; }
  PFN_PLUGIN_MODULE_FREE GetFreeRoutine() override {
    return [](CApiPlugInModule_110* p) { delete p; };
  }
  int GetInfo(int, WCHAR*) override { return 0; }
  HBITMAP LoadBitmap() override { return nullptr; }
  void SetContext(int, void*) override {}
  int Reserved6(PLUGIN_SETTINGS_CONTEXT*) override { return 0; }
  bool GetDataInfo(PLUGIN_DATA_INFO* info) override {
    info->wSubId = 4;
    info->wDataSize = size_;
    return true;
  }
  void* GetPicture(LONG, LONG) override { return nullptr; }

 private:
  WORD size_;
};

struct ResizeCase {
  WORD from, to;
  int keptBytes;
  const char* why;
};

TEST(PlugInControlSet, SectionFollowsTheReportedSize) {
  const ResizeCase cases[] = {
      {100, 60, 60, "shrinking keeps the first bytes"},
      {60, 100, 60, "growing keeps all and adds zero bytes"},
  };
  for (const auto& c : cases) {
    qv::testing::FakePrinterData pd;
    pd.SetVerifying(true);
    CPlugInWrapCS first(new SizedModule(c.from));
    first.CheckPrivateData(&pd);
    PRIVATE_SECTION_HEADER* s = pd.GetPrivateData(PRIVATE_DATA_ID_USERPLUGIN, 4);
    ASSERT_NE(s, nullptr) << c.why;
    EXPECT_EQ(s->dwSize, c.from + 16u);
    EXPECT_EQ(s->wVersion, 321);
    std::memset(reinterpret_cast<BYTE*>(s) + 16, 0xAB, c.from);

    CPlugInWrapCS second(new SizedModule(c.to));
    second.CheckPrivateData(&pd);
    s = pd.GetPrivateData(PRIVATE_DATA_ID_USERPLUGIN, 4);
    ASSERT_NE(s, nullptr) << c.why;
    ASSERT_EQ(s->dwSize, c.to + 16u) << c.why;
    const BYTE* data = reinterpret_cast<const BYTE*>(s) + 16;
    for (int i = 0; i < c.to; ++i) EXPECT_EQ(data[i], i < c.keptBytes ? 0xAB : 0) << c.why << " at " << i;
    EXPECT_EQ(second.GetControlSetCount(CONTROLSET_SHEET_ALL), 0);
  }
  qv::testing::FakePrinterData pd;
  pd.SetVerifying(true);
  CPlugInWrapCS(new SizedModule(20)).CheckPrivateData(&pd);
  CPlugInWrapCS(new SizedModule(0)).CheckPrivateData(&pd);
  EXPECT_EQ(pd.GetPrivateData(PRIVATE_DATA_ID_USERPLUGIN, 4), nullptr) << "size 0 loses the section";
}

}  // namespace
