// Device capabilities, straight and through the spooler.
#include <algorithm>
#include <cstring>
#include <vector>

#include "DeviceCapabilities.h"
#include "UiExports.h"
#include "UiPrinterData.h"
#include "platform/registry.h"
#include "printer_setup.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

constexpr LONG kModelPapers = 9;
constexpr LONG kModelSources = 6;

class CapabilitiesTest : public UiTest {
 protected:
  std::string EditModel(std::string text) override {
    // A third resolution, so the order and the 1200 dpi rule show.
    return text + "\r\n[RESOLUTION 2]\r\nStringID=1602\r\nResolution=300, 300\r\nColorFormat=1\r\n";
  }
  DWORD Ask(WORD index, void* out = nullptr) { return DrvDeviceCapabilities(Open(), Keep(kPrinter), index, out, nullptr); }
  void ChangeSetup(void (*change)(PRINTER_SETUP_BLOCK*)) {
    CUiPrinterData pd;
    ASSERT_TRUE(pd.Setup(nullptr, kPrinter, 2, true, true, 0, false));
    ASSERT_NE(pd.GetPrinterSetup(), nullptr);
    change(pd.GetPrinterSetup());
    ASSERT_TRUE(pd.SavePrinterSetup());
  }
  void AddUserSizes(const std::vector<const char*>& names) {
    const DWORD count = static_cast<DWORD>(names.size());
    std::vector<BYTE> data(48 * names.size(), 0);
    for (size_t i = 0; i < names.size(); ++i) {
      std::memcpy(data.data() + 48 * i, names[i], std::min<size_t>(std::strlen(names[i]), 32));
      const DWORD w = 2100, l = 2970, unit = 1;
      std::memcpy(data.data() + 48 * i + 32, &w, 4);
      std::memcpy(data.data() + 48 * i + 36, &l, 4);
      std::memcpy(data.data() + 48 * i + 40, &unit, 4);
    }
    SetValue(u"JwCPSCount", REG_DWORD, &count, 4);
    SetValue(u"JwCPSData", REG_BINARY, data.data(), static_cast<DWORD>(data.size()));
  }
};

TEST_F(CapabilitiesTest, PapersEndWithTheUserSizesExceptForPdf) {
  AddUserSizes({"Mine", "Yours"});
  ASSERT_EQ(Ask(DC_PAPERS), static_cast<DWORD>(kModelPapers + 3));
  std::vector<WORD> papers(kModelPapers + 3);
  ASSERT_EQ(Ask(DC_PAPERS, papers.data()), static_cast<DWORD>(kModelPapers + 3));
  EXPECT_EQ(papers[kModelPapers], 256);
  EXPECT_EQ(papers[kModelPapers + 1], 296);
  EXPECT_EQ(papers[kModelPapers + 2], 297);
  std::vector<WCHAR> names(64 * (kModelPapers + 3));
  ASSERT_EQ(Ask(DC_PAPERNAMES, names.data()), static_cast<DWORD>(kModelPapers + 3));
  EXPECT_EQ(std::u16string(&names[64 * kModelPapers]), u"Custom");
  EXPECT_EQ(std::u16string(&names[64 * (kModelPapers + 2)]), u"Yours");
  std::vector<POINT> sizes(kModelPapers + 3);
  ASSERT_EQ(Ask(DC_PAPERSIZE, sizes.data()), static_cast<DWORD>(kModelPapers + 3));
  EXPECT_EQ(sizes[kModelPapers + 1].x, 2100);
  EXPECT_EQ(sizes[kModelPapers + 1].y, 2970);

  ChangeSetup([](PRINTER_SETUP_BLOCK* s) { s->pdlCode = 7; });
  EXPECT_EQ(Ask(DC_PAPERS), static_cast<DWORD>(kModelPapers + 1));
}

TEST_F(CapabilitiesTest, ResolutionsDropTwelveHundredForThePclFiveAndPdfLanguages) {
  struct Case {
    BYTE pdl;
    std::vector<LONG> pairs;
  } cases[] = {
      {0, {1200, 1200, 600, 600, 300, 300}},
      {1, {600, 600, 300, 300}},
      {2, {600, 600, 300, 300}},
      {7, {600, 600, 300, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pdl);
    static BYTE pdl;
    pdl = c.pdl;
    ChangeSetup([](PRINTER_SETUP_BLOCK* s) { s->pdlCode = pdl; });
    std::vector<LONG> out(6, -1);
    ASSERT_EQ(Ask(DC_ENUMRESOLUTIONS, out.data()), c.pairs.size() / 2);
    out.resize(c.pairs.size());
    EXPECT_EQ(out, c.pairs);
  }
}

TEST_F(CapabilitiesTest, ReassignedBinsNeedOnePairPerSource) {
  const DWORD bins = Ask(DC_BINS);
  ASSERT_GT(bins, 0u);
  ASSERT_NE(bins, GDI_ERROR);
  EXPECT_EQ(Ask(DC_BINNAMES), bins);
  ChangeSetup([](PRINTER_SETUP_BLOCK* s) { s->installedOptions |= 1u << 8; });
  std::vector<WORD> pairs;
  for (LONG l = 0; l < kModelSources - 1; ++l) {
    pairs.push_back(static_cast<WORD>(l + 1));
    pairs.push_back(static_cast<WORD>(300 + l));
  }
  SetValue(u"BinReassign", REG_BINARY, pairs.data(), static_cast<DWORD>(pairs.size() * 2));
  EXPECT_EQ(Ask(DC_BINS), 0u);
  pairs.push_back(kModelSources);
  pairs.push_back(300 + kModelSources - 1);
  SetValue(u"BinReassign", REG_BINARY, pairs.data(), static_cast<DWORD>(pairs.size() * 2));
  std::vector<WORD> out(kModelSources, 0);
  ASSERT_EQ(Ask(DC_BINS, out.data()), bins);
  for (DWORD i = 0; i < bins; ++i) EXPECT_GE(out[i], 300);
  // The names stay the model's.
  EXPECT_EQ(Ask(DC_BINNAMES), bins);
}

TEST_F(CapabilitiesTest, IndexesOutsideTheTableFailAndCountsNeedNoBuffer) {
  for (WORD index : {WORD{0}, WORD{36}, WORD{1000}, WORD{1002}}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(Ask(index), GDI_ERROR);
  }
  const DWORD outBins = Ask(DC_QV_OUTBINS);
  ASSERT_GT(outBins, 0u);
  std::vector<WORD> out(outBins);
  EXPECT_EQ(Ask(DC_QV_OUTBINS, out.data()), outBins);
  struct Scalar {
    WORD index;
    DWORD answer;
  } scalars[] = {{DC_ORIENTATION, 90}, {DC_TRUETYPE, 7}, {DC_COLLATE, 1}, {DC_COPIES, 999}, {DC_PRINTRATE, 55},
                 {DC_PRINTRATEUNIT, 1}, {DC_COLORDEVICE, 1}, {DC_EMF_COMPLIANT, 1}, {DC_STAPLE, 1}, {DC_SIZE, 220},
                 {DC_EXTRA, 2268 - 220}, {DC_NUP, 8}, {DC_PERSONALITY, 4}};
  for (const Scalar& s : scalars) {
    SCOPED_TRACE(s.index);
    EXPECT_EQ(Ask(s.index), s.answer);
  }
  std::vector<WCHAR> personalities(32 * 4);
  Ask(DC_PERSONALITY, personalities.data());
  EXPECT_EQ(std::u16string(&personalities[0]), u"PCL XL");
  EXPECT_EQ(std::u16string(&personalities[32 * 3]), u"PDF");
  // A printer that does not exist has no setup block.
  EXPECT_EQ(DrvDeviceCapabilities(nullptr, Keep(u"No Such Printer"), DC_PAPERS, nullptr, nullptr), GDI_ERROR);
}

TEST_F(CapabilitiesTest, MediaReadyIsEmptyWhenTheDirectoryValueIsPresent) {
  const DWORD ready = Ask(DC_MEDIAREADY, std::vector<WCHAR>(64 * 20).data());
  EXPECT_EQ(ready, static_cast<DWORD>(kModelPapers));
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                            u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\QV Colour Demo\\DsDriver", 0,
                            nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD one = 1;
  RegSetValueExW(key, u"printMediaReady", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
  RegCloseKey(key);
  EXPECT_EQ(Ask(DC_MEDIAREADY, std::vector<WCHAR>(64 * 20).data()), 0u);
}

TEST_F(CapabilitiesTest, AUserSizeNameOfThirtyTwoBytesEndsInsideItsSlot) {
  AddUserSizes({"A user size whose name fills all of the thirty-two bytes"});
  std::vector<WCHAR> names(64 * (kModelPapers + 2), 0xAAAA);
  ASSERT_EQ(Ask(DC_PAPERNAMES, names.data()), static_cast<DWORD>(kModelPapers + 2));
  const WCHAR* last = &names[64 * (kModelPapers + 1)];
  EXPECT_EQ(std::u16string(last).size(), 32u);
  EXPECT_EQ(last[63], 0);
}

// The spooler's DeviceCapabilitiesW loads the library for the call.
class SpoolerCapabilitiesTest : public UiTest {
 protected:
  bool WithLibrary() override { return true; }
};

TEST_F(SpoolerCapabilitiesTest, DeviceCapabilitiesAnswersTheModelsPapersAndBins) {
  const int papers = DeviceCapabilitiesW(kPrinter, nullptr, DC_PAPERS, nullptr, nullptr);
  EXPECT_EQ(papers, kModelPapers + 1);
  std::vector<WORD> list(static_cast<size_t>(papers));
  EXPECT_EQ(DeviceCapabilitiesW(kPrinter, nullptr, DC_PAPERS, reinterpret_cast<LPWSTR>(list.data()), nullptr), papers);
  EXPECT_EQ(list.back(), 256);
  const int bins = DeviceCapabilitiesW(kPrinter, nullptr, DC_BINS, nullptr, nullptr);
  EXPECT_GT(bins, 0);
  EXPECT_EQ(DeviceCapabilitiesW(kPrinter, nullptr, 36, nullptr, nullptr), -1);
  EXPECT_EQ(DeviceCapabilitiesW(u"No Such Printer", nullptr, DC_PAPERS, nullptr, nullptr), -1);
}

}  // namespace
}  // namespace uitest
