// Printer events, the driver's installed values and the silent auto-configuration.
#include <chrono>

#include "CVSACT.h"
#include "DriverInstall.h"
#include "UiExports.h"
#include "UiPrinterData.h"
#include "platform/registry.h"
#include "printer_setup.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

bool UserKeyExists(const std::string& path) {
  HKEY key = nullptr;
  // Any failure to open counts as absent, not just a missing key.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// Creates the key when it is missing, so one call is enough to make a per-user key exist. The
// length includes the terminator, as REG_SZ data requires.
void WriteUserValue(const std::string& path, const char* name, const std::string& text) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>(text.size() + 1));
  RegCloseKey(key);
}

// The spooler's own path: adding a printer gives the library its first-use event.
class SpoolerEventTest : public UiTest {
 protected:
  bool WithLibrary() override { return true; }
};

TEST_F(SpoolerEventTest, AddingAPrinterInstallsTheDriverValues) {
  const std::vector<BYTE> installed = Value(u"UMDriverInstalled");
  ASSERT_EQ(installed.size(), 4u);
  // The first of four little-endian bytes, so the stored DWORD is 1 when the others are zero.
  EXPECT_EQ(installed[0], 1);
  const std::vector<BYTE> legacy = Value(u"SPLUserModePrinterDriver");
  ASSERT_EQ(legacy.size(), 24u);
  // The 24 bytes are exactly the 12 UTF-16 units of the name with no terminator, so the string has
  // to be built with an explicit length.
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(legacy.data()), 12), u"QWNC31RT.dll");
  // The checked setup block was saved; a driver without "Universal" in its name is no universal device.
  EXPECT_FALSE(Value(u"Setup").empty());
  EXPECT_TRUE(Value(u"UniversalVovarizDevice").empty());
}

TEST_F(SpoolerEventTest, DeletingThePrinterRunsTheDeleteEventFirst) {
  CUiPrinterData pd;
  ASSERT_TRUE(pd.Setup(nullptr, kPrinter, 2, true, true, 0, false));
  // The key name comes from the live printer and so must be worked out before the deletion.
  // Writing a value makes sure that the key exists, without which its absence afterwards would
  // prove nothing.
  const std::string userKey = "SOFTWARE\\Zezuzir Adur\\" + pd.UserKeyName();
  WriteUserValue(userKey, "QvUseUserLoginClient", "1");
  HANDLE h = Open();
  ASSERT_TRUE(DeletePrinter(h));
  EXPECT_FALSE(UserKeyExists(userKey));
}

class PrinterEventTest : public UiTest {
 protected:
  void TearDown() override {
    // The factory is global and, in the auto-configuration tests, captures the fixture. It must be
    // emptied before that fixture is destroyed.
    SetAutoConfigFactory({});
    UiTest::TearDown();
  }
};

// These events succeed even for a printer that does not exist, so their result does not depend on
// finding it. The last line shows the contrast: with the same name, the initialize event fails.
TEST_F(PrinterEventTest, EventsWithoutAnActionTouchNothing) {
  for (INT event : {PRINTER_EVENT_ATTRIBUTES_CHANGED, PRINTER_EVENT_CONFIGURATION_CHANGE, 99}) {
    SCOPED_TRACE(event);
    EXPECT_TRUE(DrvPrinterEvent(Keep(u"No Such Printer"), event, 0, 0));
    EXPECT_TRUE(DrvPrinterEvent(Keep(kPrinter), event, 0, 0));
  }
  EXPECT_TRUE(Value(u"UMDriverInstalled").empty());
  EXPECT_FALSE(DrvPrinterEvent(Keep(u"No Such Printer"), PRINTER_EVENT_INITIALIZE, 0, 0));
}

TEST_F(PrinterEventTest, InstallingEventsWriteTheValuesOnce) {
  for (INT event : {PRINTER_EVENT_INITIALIZE, PRINTER_EVENT_ADD_CONNECTION, PRINTER_EVENT_CACHE_REFRESH,
                    PRINTER_EVENT_CONFIGURATION_UPDATE}) {
    SCOPED_TRACE(event);
    HANDLE h = Open();
    std::u16string name = u"UMDriverInstalled";
    // Removes what the previous round wrote, as the check below would otherwise pass on an old
    // value. In the first round there may be nothing to delete, so the result is not checked.
    DeletePrinterDataW(h, name.data());
    EXPECT_TRUE(DrvPrinterEvent(Keep(kPrinter), event, 0, 0));
    EXPECT_EQ(Value(u"UMDriverInstalled").size(), 4u);
  }
}

TEST_F(PrinterEventTest, DeletingAConnectionKeepsThePrinterValuesAndRemovesThePerUserKeys) {
  ASSERT_TRUE(DrvPrinterEvent(Keep(kPrinter), PRINTER_EVENT_INITIALIZE, 0, 0));
  CUiPrinterData pd;
  ASSERT_TRUE(pd.Setup(nullptr, kPrinter, 2, true, true, 0, false));
  const std::string userKey = "SOFTWARE\\Zezuzir Adur\\" + pd.UserKeyName();
  for (INT event : {PRINTER_EVENT_DELETE_CONNECTION, PRINTER_EVENT_CACHE_DELETE}) {
    SCOPED_TRACE(event);
    // Written anew in each round because the event before has removed the key.
    WriteUserValue(userKey, "PrinterName", "x");
    EXPECT_TRUE(DrvPrinterEvent(Keep(kPrinter), event, 0, 0));
    EXPECT_FALSE(UserKeyExists(userKey));
    EXPECT_EQ(Value(u"UMDriverInstalled").size(), 4u);
    EXPECT_FALSE(Value(u"Setup").empty());
  }
  // The printer's own deletion removes every value of it.
  EXPECT_TRUE(DrvPrinterEvent(Keep(kPrinter), PRINTER_EVENT_DELETE, 0, 0));
  EXPECT_TRUE(Value(u"UMDriverInstalled").empty());
  EXPECT_TRUE(Value(u"Setup").empty());
}

// Counts the runs of the auto-configuration.
struct RunCounter {
  int runs = 0;
  int saves = 0;
};
class CountingAutoConfig : public CVSACT {
 public:
  CountingAutoConfig(CApiPrinterData* pd, RunCounter* counter) : CVSACT(pd), m_counter(counter) {}
  // Init and the run both report success, so that the caller goes on to SaveData and the two
  // counts can be compared.
  bool Init() override { return true; }
  bool SilentAutoConfig(bool) override {
    ++m_counter->runs;
    return true;
  }
  bool SaveData(bool) override {
    ++m_counter->saves;
    return true;
  }

 private:
  // Not owned. It points into the fixture, which must outlive the object.
  RunCounter* m_counter;
};

class AutoConfigTest : public PrinterEventTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The parameter chooses the model variant: true leaves the text alone, false switches the option
  // off. Both strings have 14 characters, so nothing after them moves.
  std::string EditModel(std::string text) override {
    // The demo model reads its options through the newer tool.
    const size_t at = text.find("SupportVACT2=1");
    if (!GetParam() && at != std::string::npos) text.replace(at, 14, "SupportVACT2=0");
    return text;
  }
  void SetUp() override {
    PrinterEventTest::SetUp();
    if (HasFatalFailure()) return;
    SetAutoConfigFactory([this](CApiPrinterData* pd) { return std::make_unique<CountingAutoConfig>(pd, &counter_); });
    ASSERT_TRUE(DrvPrinterEvent(Keep(kPrinter), PRINTER_EVENT_INITIALIZE, 0, 0));
    CUiPrinterData pd;
    ASSERT_TRUE(pd.Setup(nullptr, kPrinter, 2, true, true, 0, false));
    PRINTER_SETUP_BLOCK* setup = pd.GetPrinterSetup();
    ASSERT_NE(setup, nullptr);
    // The auto-configuration runs only with bit 17 set. The change must be saved, because the
    // event loads the setup through an object of its own.
    setup->installedOptions |= 1u << 17;
    ASSERT_TRUE(pd.SavePrinterSetup());
    bidiKey_ = "Software\\Zezuzir Adur\\BIDI Support\\" + pd.UserKeyName();
  }
  // Sets the clock to a fixed second, so intervals can be tested without waiting.
  void At(int seconds) {
    qv::platform::Config().fixedTime =
        std::chrono::system_clock::time_point(std::chrono::seconds(1700000000 + seconds));
  }
  int Update() {
    EXPECT_TRUE(DrvPrinterEvent(Keep(kPrinter), PRINTER_EVENT_CONFIGURATION_UPDATE, 0, 0));
    // This is the total since the start of the test and not the runs of this one event, so the
    // expected numbers in the tests add up.
    return counter_.runs;
  }
  RunCounter counter_;
  std::string bidiKey_;
};

TEST_P(AutoConfigTest, RunsOncePerIntervalUnlessTheClockGoesBack) {
  // With "SupportVACT2" the interval applies only once the tool has recorded the model name.
  if (GetParam()) WriteUserValue(bidiKey_, "ModelName", "QW 7655C");
  // The interval counts from the last run, not from the last event: at second 21 the run at 0 is
  // 21 seconds back, although updates came at 10 and 20. At second 5 the last run lies 16 seconds
  // in the future, and the update runs immediately.
  struct Step {
    int second;
    int runs;
  } steps[] = {
      {0, 1},    // the first update runs
      {10, 1},   // within the 20 seconds: not again
      {20, 1},   // exactly the interval: not yet
      {21, 2},   // past it
      {5, 3},    // the clock was set back: at once
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.second);
    At(s.second);
    EXPECT_EQ(Update(), s.runs);
  }
  EXPECT_EQ(counter_.saves, counter_.runs);
}

// Only one second passes between the updates. With the option on and no model name recorded the
// second one runs too, giving 2; with it off the interval applies and the total stays 1.
TEST_P(AutoConfigTest, SupportVACT2WithoutAModelNameRunsEveryTime) {
  At(0);
  Update();
  At(1);
  EXPECT_EQ(Update(), GetParam() ? 2 : 1);
}

// Undoes the bit set by SetUp and saves again. At second 0 the first update would otherwise run,
// so the 0 is due to the flag.
TEST_P(AutoConfigTest, NothingRunsWithTheFlagClear) {
  CUiPrinterData pd;
  ASSERT_TRUE(pd.Setup(nullptr, kPrinter, 2, true, true, 0, false));
  pd.GetPrinterSetup()->installedOptions &= ~(1u << 17);
  ASSERT_TRUE(pd.SavePrinterSetup());
  At(0);
  EXPECT_EQ(Update(), 0);
}

// Bool() supplies false and true, so each test of the fixture runs once per model variant.
INSTANTIATE_TEST_SUITE_P(SupportVACT2, AutoConfigTest, ::testing::Bool());

}  // namespace
}  // namespace uitest
