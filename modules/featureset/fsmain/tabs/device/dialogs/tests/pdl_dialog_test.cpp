// The PDL Settings dialog, driven while it waits, over the build's own output modules: the
// languages it lists, the GDI-compatible box, a module that cannot be loaded, and what OK
// changes in the setup block, the job's TrueType option and the security watermark.
#include "PDLSettingDlg.h"
#include "device_dialogs_fixture.h"
#include "platform/config.h"
#include "wmark_selection.h"

using namespace devdlgtest;

namespace {

// Each test prepares the fake printer first (model kinds, then module records, then setup bits or
// stored values) and passes Run a callback that works the controls while DoModal waits and ends by
// pressing OK or Cancel. What the controls showed is copied into locals inside the callback and
// checked after Run returns, while stored results are read from the setup block, the DEVMODE or
// the printer and user values. That stored state carries over from one Run to the next within a
// test, so the order of the runs is part of what is being tested.
constexpr int kList = 1046, kGdi = 1255, kSettings = 1016;

class PdlTest : public DialogTest {
 protected:
  // The records name their modules by bare file name, so the driver folder has to point at the
  // build's output before a dialog opens. The configuration outlives the test, which is why the
  // old folder is saved here and put back in TearDown.
  void SetUp() override {
    DialogTest::SetUp();
    ours_ = qv::platform::Config().driverDir;
    qv::platform::Config().driverDir = QV_BUILT_DRIVER_DIR;
  }
  void TearDown() override {
    qv::platform::Config().driverDir = ours_;
    DialogTest::TearDown();
  }
  // The action is registered before DoModal because DoModal does not return until the dialog
  // closes. Load failures are counted instead of shown, and the count is never reset, so a test
  // with two failing runs sees 1 and then 2.
  INT_PTR Run(const ui::ModalAction& action) {
    ui::WhenModal(action);
    PDLSettingDlg dialog;
    dialog.showLoadError = [this](HWND) { ++loadErrors; };
    return dialog.DoModal(nullptr, dp.GetMainPrivateData(), &collection);
  }
  // Kind 0 belongs to module 1 and kind 7 to module 2, so storing PDF must give pdlCode 7 together
  // with pdlModuleNumber 2.
  void XlAndPdf() {
    DialogModel shape;
    shape.pdlKinds = {0, 7};
    UseModel(shape);
    Record(1, 0, true, 1211, "QWXL31RT.dll", "CPdlPclXL");
    Record(2, 7, true, 1216, "QWPD31RT.dll", "CPdlPdf");
  }
  // The job's security watermark switched on, with entry `selected` chosen.
  void AddSecurityWatermark(DWORD selected) {
    // The section is appended only when the lookup finds none; a later call in the same test just
    // rewrites the three fields below.
    if (SecurityWatermark() == nullptr) {
      WMARK_SELECTION s{};
      s.header.dwSignature = PRIVATE_SECTION_TAG;
      s.header.wId = PRIVATE_DATA_ID_SECURITYWMARK;
      // Only the header's address is passed on, so dwSize has to cover the whole structure, not
      // the header alone.
      s.header.dwSize = sizeof s;
      dp.SetVerifying(true);
      ASSERT_TRUE(dp.AppendPrivateData(&s.header));
      dp.SetVerifying(false);
    }
    // ASSERT macros return from this helper only, not from the calling test, and they require it
    // to return void.
    ASSERT_NE(SecurityWatermark(), nullptr);
    SecurityWatermark()->dwEnabled = 1;
    // Zero selects the stored list and 1 the temporary one; a test that wants the temporary list
    // sets this after the call.
    SecurityWatermark()->dwUseTempList = 0;
    SecurityWatermark()->dwSelectedIndex = selected;
  }
  WMARK_SELECTION* SecurityWatermark() {
    return reinterpret_cast<WMARK_SELECTION*>(dp.GetPrivateData(PRIVATE_DATA_ID_SECURITYWMARK, 0));
  }
  int loadErrors = 0;

 private:
  std::string ours_;
};

}  // namespace

TEST_F(PdlTest, OnlyEnabledRecordsOfTheModelsKindsAreListed) {
  DialogModel shape;
  // Kind 3 is allowed by the model but its record is disabled, so one entry is left out of two.
  shape.pdlKinds = {0, 3};
  UseModel(shape);
  Record(1, 0, true, 1211, "QWXL31RT.dll", "CPdlPclXL");
  Record(2, 3, false, 1212, "NONE.dll", "None");
  std::vector<std::string> items;
  LRESULT data = 0;
  bool settings = false;
  Run([&](HWND d) {
    items = Items(d, kList);
    data = SendDlgItemMessageW(d, kList, CB_GETITEMDATA, 0, 0);
    settings = Enabled(d, kSettings);
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(items, (std::vector<std::string>{"PCL XL"}));
  // The entry is at index 0 but carries 1: module number 1 with kind 0. Item data therefore tells
  // entries apart independently of their position.
  EXPECT_EQ(data, 0x00000001);
  EXPECT_TRUE(settings) << "the PCL XL module has its own settings";
  EXPECT_EQ(loadErrors, 0);
}

TEST_F(PdlTest, WithoutAnEnabledRecordOnlyXpsIsListedAndNothingComplains) {
  // The disabled record's module exists: the XPS entry still loads none.
  Record(1, 0, false, 1211, "QWXL31RT.dll", "CPdlPclXL");
  std::vector<std::string> items;
  // The flags start as the opposite of what is expected, so a callback that never ran would fail
  // the test.
  bool gdi = true, settings = true, list = false;
  Run([&](HWND d) {
    items = Items(d, kList);
    gdi = Shown(d, kGdi);
    settings = Shown(d, kSettings);
    list = Enabled(d, kList);
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(items, (std::vector<std::string>{"XPS"}));
  EXPECT_FALSE(gdi);
  EXPECT_FALSE(settings);
  EXPECT_TRUE(list);
  EXPECT_EQ(loadErrors, 0);
}

TEST_F(PdlTest, AModuleThatCannotBeLoadedIsReportedAndOkStillStoresTheChoice) {
  DialogModel shape;
  shape.pdlKinds = {0, 1};
  UseModel(shape);
  Record(1, 0, true, 1211, "MISSING.dll", "CPdlPclXL");
  // The file itself exists in the build's folder; the leading "..\\" is what makes this record
  // unusable.
  Record(2, 1, true, 1213, "..\\QWXL31RT.dll", "CPdlPclXL");
  bool list = true;
  Run([&](HWND d) {
    list = Enabled(d, kList);
    Press(d, IDOK);
  });
  EXPECT_EQ(loadErrors, 1);
  EXPECT_FALSE(list);
  // The unary plus hands EXPECT_EQ a promoted copy, so no reference is bound to the setup block's
  // own field.
  EXPECT_EQ(+setup()->pdlCode, 0);
  EXPECT_EQ(+setup()->pdlModuleNumber, 1);
  // A record whose file names another folder is not loaded either.
  setup()->lockFlags &= ~0x40000u;
  // The second run opens on kind 1 and so on the record with the folder in its name. It only
  // cancels, which shows that the failure is reported on opening, not on OK.
  setup()->pdlCode = 1;
  Run([&](HWND d) { Press(d, IDCANCEL); });
  EXPECT_EQ(loadErrors, 2);
}

TEST_F(PdlTest, PdfTurnsGdiCompatibleOffAndPclXlGivesItBack) {
  XlAndPdf();
  // Bit 0 of pdlFlags is the GDI-compatible box, so the dialog opens with it checked.
  setup()->pdlFlags |= 1;
  bool opening = false, openingEnabled = false, pdf = true, pdfEnabled = true, back = true, backEnabled = false;
  Run([&](HWND d) {
    opening = Checked(d, kGdi);
    openingEnabled = Enabled(d, kGdi);
    ui::SelectText(GetDlgItem(d, kList), u"PDF");
    pdf = Checked(d, kGdi);
    pdfEnabled = Enabled(d, kGdi);
    // Going back to PCL XL enables the box but does not restore the check that PDF took away.
    ui::SelectText(GetDlgItem(d, kList), u"PCL XL");
    back = Checked(d, kGdi);
    backEnabled = Enabled(d, kGdi);
    // The run ends on PDF so that OK has something to store: code 7, module 2, and bit 0 cleared
    // although it was set before opening.
    ui::SelectText(GetDlgItem(d, kList), u"PDF");
    Press(d, IDOK);
  });
  EXPECT_TRUE(opening);
  EXPECT_TRUE(openingEnabled);
  EXPECT_FALSE(pdf);
  EXPECT_FALSE(pdfEnabled);
  EXPECT_FALSE(back) << "PCL XL has no rule of its own after opening";
  EXPECT_TRUE(backEnabled);
  EXPECT_EQ(+setup()->pdlCode, 7);
  EXPECT_EQ(+setup()->pdlModuleNumber, 2);
  EXPECT_EQ(setup()->pdlFlags & 1u, 0u);
  EXPECT_EQ(loadErrors, 0);
}

TEST_F(PdlTest, CancelChangesNothing) {
  XlAndPdf();
  // Comparing a copy of the whole block catches a change in any of its fields, not just the
  // language. Private sections and printer values are outside this comparison.
  const PRINTER_SETUP_BLOCK before = *setup();
  Run([&](HWND d) {
    ui::SelectText(GetDlgItem(d, kList), u"PDF");
    Press(d, kGdi);
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(std::memcmp(&before, setup(), sizeof before), 0);
}

TEST_F(PdlTest, TheVpdlRuleSetsDeviceFontsOnceAndAnotherLanguageClearsItsMarker) {
  DialogModel shape;
  shape.keys = {{"ColorPrinter", 1}, {"Vendor", 1}, {"ExtGroupIDFlag", 1}, {"ExtGroupIDValue", 33}};
  shape.pdlKinds = {3, 0};
  UseModel(shape);
  Record(1, 3, true, 1212, "NOVPDL.dll", "None");
  Record(2, 0, true, 1211, "QWXL31RT.dll", "CPdlPclXL");
  setup()->pdlCode = 3;
  setup()->pdlModuleNumber = 1;
  // DMTT_DOWNLOAD is the starting value the rule must overwrite. The first OK turns it into
  // DMTT_SUBDEV and leaves the marker; with the marker present the second OK keeps DMTT_DOWNLOAD.
  dp.GetDevModeW()->dmTTOption = DMTT_DOWNLOAD;
  Run([&](HWND d) { Press(d, IDOK); });
  EXPECT_EQ(+dp.GetDevModeW()->dmTTOption, DMTT_SUBDEV);
  // The user's later choice is left alone by a second OK.
  dp.GetDevModeW()->dmTTOption = DMTT_DOWNLOAD;
  Run([&](HWND d) { Press(d, IDOK); });
  EXPECT_EQ(+dp.GetDevModeW()->dmTTOption, DMTT_DOWNLOAD);
  // PCL XL clears the marker: VPDL then sets device fonts again.
  Run([&](HWND d) {
    ui::SelectText(GetDlgItem(d, kList), u"PCL XL");
    Press(d, IDOK);
  });
  EXPECT_EQ(+setup()->pdlCode, 0);
  // The code is written straight into the block, so this run needs no selection in the list. The
  // marker went with the PCL XL run, so the rule applies once more.
  setup()->pdlCode = 3;
  Run([&](HWND d) { Press(d, IDOK); });
  EXPECT_EQ(+dp.GetDevModeW()->dmTTOption, DMTT_SUBDEV);
  const std::vector<BYTE> lastDevModeByte(1, reinterpret_cast<BYTE*>(dp.GetDevModeW())[dp.GetDevModeSizeW() - 1]);
  EXPECT_EQ(lastDevModeByte[0], 0) << "the DEVMODE's last byte belongs to its private sections";
  // Where the printer data is read-only the marker is the user's own.
  dp.readOnly = true;
  // With the printer's marker still there the rule would count as done and DMTT_DOWNLOAD would
  // stay. Erasing it makes the rule due, and the new marker must then appear among the user's
  // values and not the printer's.
  dp.values().erase("JwVPDLTrueTypeSet");
  dp.GetDevModeW()->dmTTOption = DMTT_DOWNLOAD;
  Run([&](HWND d) { Press(d, IDOK); });
  EXPECT_EQ(+dp.GetDevModeW()->dmTTOption, DMTT_SUBDEV);
  EXPECT_FALSE(HasValue("JwVPDLTrueTypeSet"));
  EXPECT_EQ(dp.userValues().count("JwVPDLTrueTypeSet"), 1u);
}

TEST_F(PdlTest, LeavingPclXlSwitchesTheSecurityWatermarkOff) {
  XlAndPdf();
  AddSecurityWatermark(0);
  Run([&](HWND d) {
    ui::SelectText(GetDlgItem(d, kList), u"PDF");
    Press(d, IDOK);
  });
  // Leaving PCL XL clears dwEnabled but keeps the section itself, so the lookup must still succeed
  // before the field is read.
  ASSERT_NE(SecurityWatermark(), nullptr);
  EXPECT_EQ(SecurityWatermark()->dwEnabled, 0u);
}

TEST_F(PdlTest, PclXlWithGdiCompatibleForcesTheSelectedOverprintAndGivesItBackWithout) {
  XlAndPdf();
  AddSecurityWatermark(1);
  // The box must start unchecked, because each press toggles it: the first run switches it on, the
  // second off and the third on again.
  setup()->pdlFlags &= ~1u;
  const DWORD two = 2;
  dp.SetPrinterRegData("JwSecurityWmarkCount", REG_DWORD, &two, 4);
  // Two records of 532 bytes. The overprint byte is at offset 524 of a record, so entry 1 has it
  // at 532 + 524 = 1056 and entry 0 at 524.
  std::vector<BYTE> list(2 * 532, 0);
  dp.SetPrinterRegData("JwSecurityWmarkData", REG_BINARY, list.data(), static_cast<DWORD>(list.size()));
  Run([&](HWND d) {
    Press(d, kGdi);
    Press(d, IDOK);
  });
  EXPECT_EQ(setup()->pdlFlags & 1u, 1u);
  // The size is asserted first because the next checks index into the value.
  ASSERT_EQ(Value("JwSecurityWmarkData").size(), list.size());
  EXPECT_EQ(Value("JwSecurityWmarkData")[532 + 524], 1);
  EXPECT_EQ(Value("JwSecurityWmarkData")[524], 0) << "only the selected entry";
  Run([&](HWND d) {
    Press(d, kGdi);
    Press(d, IDOK);
  });
  EXPECT_EQ(Value("JwSecurityWmarkData")[532 + 524], 0) << "the user's own choice back";
  // A selected entry beyond the list changes nothing.
  SecurityWatermark()->dwSelectedIndex = 7;
  // The list has two entries, so index 7 matches none. The box goes on in this run as it did in
  // the first, yet every byte must stay the same.
  const std::vector<BYTE> before = Value("JwSecurityWmarkData");
  Run([&](HWND d) {
    Press(d, kGdi);
    Press(d, IDOK);
  });
  EXPECT_EQ(Value("JwSecurityWmarkData"), before);
}

TEST_F(PdlTest, TheOverprintGoesBackToTheListItCameFrom) {
  XlAndPdf();
  setup()->pdlFlags |= 1;
  // The stored list gets one entry and the temporary one two, so selected entry 1 exists only in
  // the temporary list.
  const DWORD one = 1, two = 2;
  const std::vector<BYTE> records(2 * 532, 0), single(532, 0);
  dp.SetPrinterRegData("JwSecurityWmarkCount", REG_DWORD, &one, 4);
  dp.SetPrinterRegData("JwSecurityWmarkData", REG_BINARY, single.data(), 532);
  dp.SetPrinterRegData("TempJwSecurityWmarkCount", REG_DWORD, &two, 4);
  dp.SetPrinterRegData("TempJwSecurityWmarkData", REG_BINARY, records.data(), static_cast<DWORD>(records.size()));
  // The sheet's working copy: the temporary list is changed, the stored one kept.
  AddSecurityWatermark(1);
  SecurityWatermark()->dwUseTempList = 1;
  Run([&](HWND d) { Press(d, IDOK); });
  EXPECT_EQ(Value("TempJwSecurityWmarkData")[532 + 524], 1);
  EXPECT_EQ(Value("JwSecurityWmarkData"), single);
  // An entry of the user's own, beyond the printer's: the per-user list.
  SecurityWatermark()->dwUseTempList = 0;
  // SetUserReg takes the data before the type, the other way round from SetPrinterRegData.
  dp.SetUserReg("JwSecurityWmarkCount", &one, REG_DWORD, 4);
  dp.SetUserReg("JwSecurityWmarkData", single.data(), REG_BINARY, 532);
  Run([&](HWND d) { Press(d, IDOK); });
  EXPECT_EQ(Value("JwSecurityWmarkData"), single);
  const auto user = dp.userValues().find("JwSecurityWmarkData");
  ASSERT_NE(user, dp.userValues().end());
  ASSERT_EQ(user->second.data.size(), 532u);
  EXPECT_EQ(user->second.data[524], 1);
}

TEST_F(PdlTest, AnotherLanguageRebuildsTheFontSubstitutionTable) {
  const struct {
    const char16_t* choice;
    bool stored;
    const char* why;
  } cases[] = {
      {u"PCL XL", false, "the language it had: the table is left alone"},
      {u"PDF", true, "another language: its default table is built and stored"},
  };
  for (const auto& c : cases) {
    XlAndPdf();
    // Every case starts from kind 0, so only the PDF row is a change of language. Erasing the
    // table as well means that finding it afterwards proves this run stored it.
    setup()->pdlCode = 0;
    dp.values().erase("JwFontSubW");
    Run([&](HWND d) {
      ui::SelectText(GetDlgItem(d, kList), c.choice);
      Press(d, IDOK);
    });
    EXPECT_EQ(dp.values().count("JwFontSubW") != 0, c.stored) << c.why;
  }
}
