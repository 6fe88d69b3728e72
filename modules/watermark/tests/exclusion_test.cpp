// A chosen watermark switches off the security function that is on and puts back the print
// settings it forced, from the printer's stored DEVMODE.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "SecurityExclusion.h"
#include "wm_test_support.h"

namespace wmtest {
namespace {

using qv::wmk::SecurityExcluded;

// Copying the bytes lets a value be read at any byte offset, without regard to alignment or to the
// section's declared type.
template <typename T>
T Get(const void* base, size_t at) {
  T v;
  std::memcpy(&v, static_cast<const BYTE*>(base) + at, sizeof v);
  return v;
}
template <typename T>
void Put(void* base, size_t at, T v) {
  std::memcpy(static_cast<BYTE*>(base) + at, &v, sizeof v);
}

// Adds a second DEVMODE that plays the printer's stored one, separate from the job's; clearing
// `hasStored` makes the lookup answer null.
class StoredPrinterData : public TextPrinterData {
 public:
  qv::testing::DevModeBuffer stored = qv::testing::MakeDefaultDevMode();
  bool hasStored = true;
  DEVMODEW* GetSpoolerDevModeW() override { return hasStored ? stored.get() : nullptr; }
};

// Sets the job's main section and the stored one to different values, so that a restored field can
// be told from one left alone. Both security flags start on.
class ExclusionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::testing::DevModeBuffer dm = qv::testing::MakeDefaultDevMode();
    dm.AppendSection(PRIVATE_DATA_ID_SECURITYPKG, 0, 64);
    pd_.SetDevMode(std::move(dm));
    pd_.devMode()->dmPrintQuality = 600;
    pd_.devMode()->dmYResolution = 600;
    PRINTER_SETUP_BLOCK setup{};
    setup.pdlCode = 0;
    pd_.SetSetupBlock(setup);
    // The base features and one default-resolution record for PCL XL (output language 0).
    std::vector<BYTE> model(sizeof(MD_BASE), 0);
    // Each model record begins with a header giving its type and size. The two records are joined
    // into one image, so the stated sizes have to match the bytes really appended.
    MODEL_RECORD_HEADER h{MDT_BASE_FEATURES, 0, sizeof(MD_BASE), MODEL_RECORD_TAG};
    std::memcpy(model.data(), &h, sizeof h);
    // The four words differ from each other, so a read from the wrong offset shows up; the 777 at
    // 42 is the one expected in the main section later.
    Put<WORD>(model.data(), 40, 1200), Put<WORD>(model.data(), 42, 777), Put<WORD>(model.data(), 44, 600);
    Put<WORD>(model.data(), 46, 300);
    std::vector<BYTE> res(46, 0);
    MODEL_RECORD_HEADER r{19, 0, 46, MODEL_RECORD_TAG};
    std::memcpy(res.data(), &r, sizeof r);
    // Output language 0, the same as the `pdlCode` set above.
    Put<WORD>(res.data(), 12, 0);
    Put<WORD>(res.data(), 36, 1);
    Put<WORD>(res.data(), 38, 2), Put<WORD>(res.data(), 40, 1), Put<WORD>(res.data(), 42, 0);
    model.insert(model.end(), res.begin(), res.end());
    pd_.SetModelImage(model);
    // What the security function forced: 600 dpi in its own quality mode 3.
    BYTE* cur = Main();
    // Mode 3 at offset 540 and brightness 40 at 486 are the values to watch, as the stored section
    // holds 1 and 0 there.
    Put<DWORD>(cur, 532, 600), Put<DWORD>(cur, 540, 3), Put<DWORD>(cur, 536, 600);
    Put<SHORT>(cur, 486, 40);
    // The stored defaults: mode 1 and a brightness of 0.
    BYTE* st = StoredMain();
    Put<DWORD>(st, 540, 1), Put<DWORD>(st, 536, 600), Put<SHORT>(st, 486, 0);
    Put<DWORD>(st, 16, 0x00300010);
    SetFlags(1, 1);
  }
  BYTE* Main() { return reinterpret_cast<BYTE*>(pd_.GetMainPrivateData()); }
  BYTE* StoredMain() {
    // Searches the stored DEVMODE, not the job's. The pointer is looked up on each call and is no
    // longer good once `stored` is replaced.
    return reinterpret_cast<BYTE*>(pd_.FindPrivateDataW(pd_.stored.get(), PRIVATE_DATA_ID_MAIN, 0));
  }
  // The on/off switch of both security sections is the DWORD at offset 20.
  DWORD Flag(WORD id) { return Get<DWORD>(pd_.GetPrivateData(id, 0), 20); }
  void SetFlags(DWORD package, DWORD wmark) {
    Put<DWORD>(pd_.GetPrivateData(PRIVATE_DATA_ID_SECURITYPKG, 0), 20, package);
    Put<DWORD>(pd_.GetPrivateData(PRIVATE_DATA_ID_SECURITYWMARK, 0), 20, wmark);
  }
  WMARK_SELECTION Chosen(bool on) {
    WMARK_SELECTION s{};
    s.dwEnabled = on ? 1 : 0;
    return s;
  }
  StoredPrinterData pd_;
};

TEST_F(ExclusionTest, WhichSecurityFunctionIsSwitchedOff) {
  struct Case {
    bool watermark;
    DWORD package, wmark;
    SecurityExcluded result;
    DWORD expectPackage, expectWmark;
    const char* why;
  } cases[] = {
      {false, 1, 1, SecurityExcluded::None, 1, 1, "no watermark chosen: nothing touched"},
      {true, 1, 1, SecurityExcluded::SecurePrint, 0, 1, "both on: only the secure-print section goes off"},
      {true, 0, 1, SecurityExcluded::SecurityWatermark, 0, 0, "the security watermark alone"},
      {true, 0, 0, SecurityExcluded::None, 0, 0, "nothing on"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Set again for each row, because the fixture is shared by the loop and an earlier row has
    // already cleared a flag.
    SetFlags(c.package, c.wmark);
    EXPECT_EQ(qv::wmk::ApplySecurityExclusion(&pd_, Chosen(c.watermark)), c.result);
    EXPECT_EQ(Flag(PRIVATE_DATA_ID_SECURITYPKG), c.expectPackage);
    EXPECT_EQ(Flag(PRIVATE_DATA_ID_SECURITYWMARK), c.expectWmark);
  }
}

TEST_F(ExclusionTest, TheForcedQualityGoesBackToTheStoredOne) {
  // Asserted, since the checks below mean nothing unless the exclusion really ran.
  ASSERT_EQ(qv::wmk::ApplySecurityExclusion(&pd_, Chosen(true)), SecurityExcluded::SecurePrint);
  const BYTE* cur = Main();
  EXPECT_EQ(Get<DWORD>(cur, 540), 1u) << "the stored mode";
  EXPECT_EQ(Get<DWORD>(cur, 532), 600u) << "code 1 of the record stands for 600 dpi";
  EXPECT_EQ(Get<DWORD>(cur, 528) & 1u, 1u);
  EXPECT_EQ(Get<WORD>(cur, 406), 777) << "base features offset 42";
  EXPECT_EQ(Get<WORD>(cur, 524), 1);
  // The mask limits the comparison to bit 4 and bits 20 to 23; the other bits of this DWORD may
  // differ from the stored section.
  EXPECT_EQ(Get<DWORD>(cur, 16) & 0x00F00010u, 0x00300010u) << "toner-save bits from the stored section";
  EXPECT_EQ(pd_.devMode()->dmPrintQuality, 600);
  EXPECT_EQ(Get<SHORT>(cur, 486), 0) << "brightness from the stored section";
}

TEST_F(ExclusionTest, At1200DpiOnlyTheColourSettingsComeBack) {
  // Only the job's resolution changes from the fixture, 600 to 1200, so mode 3 surviving here
  // against mode 1 in the previous test comes from the resolution alone.
  Put<DWORD>(Main(), 532, 1200);
  ASSERT_EQ(qv::wmk::ApplySecurityExclusion(&pd_, Chosen(true)), SecurityExcluded::SecurePrint);
  EXPECT_EQ(Get<DWORD>(Main(), 540), 3u) << "the quality stays";
  EXPECT_EQ(Get<DWORD>(Main(), 532), 1200u);
  EXPECT_EQ(Get<SHORT>(Main(), 486), 0) << "the colour settings are copied all the same";
}

TEST_F(ExclusionTest, WithoutAStoredMainSectionOnlyTheFlagChanges) {
  for (bool noDevMode : {true, false}) {
    SCOPED_TRACE(noDevMode ? "no stored DEVMODE" : "a stored DEVMODE without its main section");
    // Needed in both passes, because the first one switches the secure-print section off and the
    // second would then answer None.
    SetFlags(1, 0);
    if (noDevMode) {
      pd_.hasStored = false;
    } else {
      // The first pass turned this off; without setting it back, the second would repeat the
      // missing DEVMODE and not reach the missing section.
      pd_.hasStored = true;
      pd_.stored = qv::testing::DevModeBuffer();
    }
    // A copy taken before the call, since Main() points into the live DEVMODE. Comparing the whole
    // section shows that no print setting is touched, while the flag in its own section still goes
    // off.
    const std::vector<BYTE> before(Main(), Main() + PRIVATE_DATA_SIZE_MAIN);
    EXPECT_EQ(qv::wmk::ApplySecurityExclusion(&pd_, Chosen(true)), SecurityExcluded::SecurePrint);
    EXPECT_EQ(Flag(PRIVATE_DATA_ID_SECURITYPKG), 0u);
    EXPECT_EQ(std::vector<BYTE>(Main(), Main() + PRIVATE_DATA_SIZE_MAIN), before);
  }
}

}  // namespace
}  // namespace wmtest
