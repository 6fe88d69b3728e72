// The Font Settings and Font Substitution dialogs from the built templates over a printer with
// four resident fonts and a computer with five TrueType faces: what each output language
// offers, what OK and Cancel store (the choice, the device-fonts switch, the setup block's
// language field, the substitution table), and the table's rows.
#include <cstring>

#include "CFontSubList.h"
#include "CFontTableDlg.h"
#include "FontDlg.h"
#include "imaging_fixture.h"
#include "platform/ui_driver.h"
#include "testing/stubs.h"

namespace ui = qv::platform::ui;

namespace {

constexpr int kOutlines = FontDlg::kOutlines, kBitmaps = FontDlg::kBitmaps, kSubstitute = FontDlg::kSubstitute,
              kNative = FontDlg::kNative, kFonts = FontDlg::kFonts, kNoDeviceFonts = FontDlg::kNoDeviceFonts;
constexpr DWORD kDeviceFontsOff = 1u << 18;

// Resident fonts by number 1 to 4.
class ResidentFonts : public qv::testing::DeviceFontsStubs {
 public:
  DWORD GetFontCount() override { return static_cast<DWORD>(std::size(kNames)); }
  const BYTE* GetFontBlock28(DWORD i) override { return reinterpret_cast<const BYTE*>(kNames[i % 4]); }
  const BYTE* GetFontBlock20(DWORD) override { return reinterpret_cast<const BYTE*>(u""); }

 private:
  static constexpr const char16_t* kNames[] = {u"Times New Roman", u"Helvetica", u"Courier", u"Symbol"};
};

int Faces(HDC, LPLOGFONTW, FONTENUMPROCW proc, LPARAM lParam, DWORD) {
  for (const char16_t* face : {u"Zeta Sans", u"Courier New", u"Arial", u"Symbol", u"arial black"}) {
    LOGFONTW font{};
    std::u16string(face).copy(font.lfFaceName, LF_FACESIZE - 1);
    proc(&font, nullptr, TRUETYPE_FONTTYPE, lParam);
  }
  return 1;
}

bool On(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != FALSE; }
bool Shown(HWND d, int id) { return ui::IsShown(GetDlgItem(d, id)); }
bool IsChecked(HWND d, int id) { return ui::CheckStateOf(GetDlgItem(d, id)) == BST_CHECKED; }
int Height(HWND d) {
  RECT r{};
  GetWindowRect(d, &r);
  return r.bottom - r.top;
}

// A stored table of one pair.
FONT_SUB_RECORD Pair(const std::u16string& face, const std::u16string& device) {
  FONT_SUB_RECORD r{};
  face.copy(r.szTrueType, 31);
  device.copy(r.szDeviceFont, 31);
  return r;
}

}  // namespace

class FontDialogTest : public imagingtest::ImagingTest {
 protected:
  void SetUp() override {
    ImagingTest::SetUp();
    if (HasFatalFailure()) return;
    CFontSubList::SetFontEnumerator(&Faces);
    pd.deviceFonts = &fonts;
    host.document = 0;  // the printer's preferences: the table can be opened
    Printer(3);
  }
  void TearDown() override {
    CFontSubList::SetFontEnumerator(nullptr);
    EXPECT_EQ(ui::PendingModalActions(), 0) << "a dialog the test meant to open did not open";
    ui::ResetModalScript();
    ImagingTest::TearDown();
  }
  void Printer(BYTE pdl, std::vector<std::pair<std::string_view, LONG>> keys = {}) {
    Use(imagingtest::ImagingModel(std::move(keys)), constrainttest::SetupBlock(0, pdl));
    pd.deviceFonts = &fonts;
    // The stored setup block is the sheet's.
    ASSERT_TRUE(pd.SetPrinterRegData("Setup", REG_BINARY, setup(), sizeof(PRINTER_SETUP_BLOCK)));
  }
  INT_PTR Run(const ui::ModalAction& action) {
    ui::WhenModal(action);
    FontDlg dialog;
    return dialog.DoModal(nullptr, m(), &collection, nullptr);
  }
  // The stored table as (face, device) pairs; nullopt when there is no value.
  std::optional<std::vector<std::pair<std::u16string, std::u16string>>> StoredTable() {
    if (pd.values().count(kFontSubValue) == 0) return std::nullopt;
    DWORD cb = 0;
    pd.GetPrinterRegData(kFontSubValue, nullptr, &cb);
    std::vector<BYTE> bytes(cb + 1);
    if (cb != 0 && !pd.GetPrinterRegData(kFontSubValue, bytes.data(), &cb)) return std::nullopt;
    std::vector<std::pair<std::u16string, std::u16string>> out;
    EXPECT_EQ(cb % sizeof(FONT_SUB_RECORD), 0u);
    for (size_t at = 0; at + sizeof(FONT_SUB_RECORD) <= cb; at += sizeof(FONT_SUB_RECORD)) {
      FONT_SUB_RECORD r;
      std::memcpy(&r, bytes.data() + at, sizeof r);
      out.emplace_back(std::u16string(r.szTrueType), std::u16string(r.szDeviceFont));
    }
    return out;
  }
  // Opens the table from Font Settings with substitution chosen, runs `table` in it and ends
  // Font Settings with `ok`.
  void RunTable(const ui::ModalAction& table, bool ok) {
    dm()->dmTTOption = 3;
    Run([&](HWND d) {
      ui::WhenModal(table);
      ui::PressButton(GetDlgItem(d, kFonts));
      ui::PressButton(GetDlgItem(d, ok ? IDOK : IDCANCEL));
    });
  }
  static std::vector<std::u16string> Rows(HWND d) { return ui::ItemTexts(GetDlgItem(d, CFontTableDlg::kRows)); }

  ResidentFonts fonts;
};

TEST_F(FontDialogTest, WhatEachOutputLanguageOffers) {
  const struct {
    const char* what;
    BYTE pdl;
    SHORT stored;
    LONG customUi;
    int checked;
    bool native, substitute, noDeviceFonts, noDeviceFontsOn;
    SHORT afterOk;
  } cases[] = {
      {"PDF", 7, 3, 0, kOutlines, false, false, true, false, 2},
      {"PDF, CustomUI 16", 7, 3, 16, kBitmaps, false, false, true, false, 1},
      {"PCL XL, native download", 0, 0x101, 0, kOutlines, false, true, false, true, 2},
      {"VPDL, native download", 3, 0x101, 0, kNative, true, true, false, true, 0x101},
      {"VPDL, substitution", 3, 3, 0, kSubstitute, true, true, false, true, 3},
  };
  for (const auto& c : cases) {
    Printer(c.pdl, {{"CustomUI", c.customUi}});
    m()->pdlCode = c.pdl;
    dm()->dmTTOption = c.stored;
    int checked = 0;
    bool native = false, substitute = false, noDeviceFonts = false, noDeviceFontsOn = false;
    EXPECT_EQ(Run([&](HWND d) {
                for (int id : {kOutlines, kNative, kBitmaps, kSubstitute}) {
                  if (IsChecked(d, id)) checked = id;
                }
                native = On(d, kNative);
                substitute = On(d, kSubstitute);
                noDeviceFonts = IsChecked(d, kNoDeviceFonts);
                noDeviceFontsOn = On(d, kNoDeviceFonts);
                ui::PressButton(GetDlgItem(d, IDOK));
              }),
              1);
    EXPECT_EQ(checked, c.checked) << c.what;
    EXPECT_EQ(native, c.native) << c.what;
    EXPECT_EQ(substitute, c.substitute) << c.what;
    EXPECT_EQ(noDeviceFonts, c.noDeviceFonts) << c.what;
    EXPECT_EQ(noDeviceFontsOn, c.noDeviceFontsOn) << c.what;
    EXPECT_EQ(dm()->dmTTOption, c.afterOk) << c.what;
    EXPECT_EQ((m()->flags & kDeviceFontsOff) != 0, c.pdl == 7) << c.what;
  }
}

TEST_F(FontDialogTest, DisablingDeviceFontsLeavesSubstitution) {
  dm()->dmTTOption = 3;
  bool afterCheck[3] = {}, afterUncheck[2] = {};
  Run([&](HWND d) {
    ui::PressButton(GetDlgItem(d, kNoDeviceFonts));
    afterCheck[0] = IsChecked(d, kOutlines);
    afterCheck[1] = On(d, kSubstitute);
    afterCheck[2] = On(d, kFonts);
    ui::PressButton(GetDlgItem(d, kNoDeviceFonts));
    afterUncheck[0] = On(d, kSubstitute);
    afterUncheck[1] = IsChecked(d, kSubstitute);
    ui::PressButton(GetDlgItem(d, IDOK));
  });
  EXPECT_TRUE(afterCheck[0]);
  EXPECT_FALSE(afterCheck[1]);
  EXPECT_FALSE(afterCheck[2]);
  EXPECT_TRUE(afterUncheck[0]);
  EXPECT_FALSE(afterUncheck[1]) << "substitution is not chosen again";
  EXPECT_EQ(dm()->dmTTOption, 2);
}

TEST_F(FontDialogTest, HiddenDeviceFontRowsMakeTheDialogShorter) {
  int full = 0, shorter = 0;
  bool gone = false;
  Run([&](HWND d) {
    full = Height(d);
    ui::PressButton(GetDlgItem(d, IDCANCEL));
  });
  Printer(3, {{"HideDeviceFont", 1}, {"HideNativeDownload", 1}});
  Run([&](HWND d) {
    shorter = Height(d);
    gone = !Shown(d, kSubstitute) && !Shown(d, kFonts) && !Shown(d, kNoDeviceFonts);
    ui::PressButton(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_TRUE(gone);
  EXPECT_LT(shorter, full);
}

TEST_F(FontDialogTest, ADocumentSheetAndAnotherMakersPrinterLimitTheButtons) {
  dm()->dmTTOption = 3;
  host.document = 1;
  pd.SetUniversalDriver(true);
  bool fonts = true, outlines = true;
  Run([&](HWND d) {
    fonts = On(d, kFonts);
    outlines = On(d, kOutlines);
    ui::PressButton(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_FALSE(fonts);
  EXPECT_FALSE(outlines);
  host.document = 0;
  pd.SetUniversalDriver(false);
  Run([&](HWND d) {
    fonts = On(d, kFonts);
    ui::PressButton(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_TRUE(fonts);
}

TEST_F(FontDialogTest, OkStoresOnlyTheLanguageFieldOfTheSetupBlockAndCancelNothing) {
  pd.userLanguage = 0x0407;
  setup()->userLanguageAtCreation = 0x0409;
  ASSERT_TRUE(pd.SetPrinterRegData("Setup", REG_BINARY, setup(), sizeof(PRINTER_SETUP_BLOCK)));
  PRINTER_SETUP_BLOCK before{};
  DWORD cb = sizeof before;
  ASSERT_TRUE(pd.GetPrinterRegData("Setup", &before, &cb));
  dm()->dmTTOption = 2;
  const DWORD flags = m()->flags;
  // Cancel after every change: nothing is stored, no table is made.
  Run([&](HWND d) {
    ui::PressButton(GetDlgItem(d, kSubstitute));
    ui::PressButton(GetDlgItem(d, kBitmaps));
    ui::PressButton(GetDlgItem(d, kNoDeviceFonts));
    ui::PressButton(GetDlgItem(d, IDCANCEL));
  });
  PRINTER_SETUP_BLOCK after{};
  cb = sizeof after;
  ASSERT_TRUE(pd.GetPrinterRegData("Setup", &after, &cb));
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  EXPECT_EQ(dm()->dmTTOption, 2);
  EXPECT_EQ(m()->flags, flags);
  EXPECT_FALSE(StoredTable().has_value());

  Run([&](HWND d) {
    ui::PressButton(GetDlgItem(d, kNoDeviceFonts));
    ui::PressButton(GetDlgItem(d, IDOK));
  });
  cb = sizeof after;
  ASSERT_TRUE(pd.GetPrinterRegData("Setup", &after, &cb));
  EXPECT_EQ(after.userLanguageAtCreation, 0x0407);
  after.userLanguageAtCreation = before.userLanguageAtCreation;
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << "nothing else of the block changes";
  EXPECT_NE(m()->flags & kDeviceFontsOff, 0u);
}

TEST_F(FontDialogTest, ChoosingSubstitutionStoresTheDefaultTableOnOk) {
  dm()->dmTTOption = 2;
  Run([&](HWND d) {
    ui::PressButton(GetDlgItem(d, kSubstitute));
    ui::PressButton(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(dm()->dmTTOption, 3);
  const auto table = StoredTable();
  ASSERT_TRUE(table.has_value());
  using Pairs = std::vector<std::pair<std::u16string, std::u16string>>;
  EXPECT_EQ(*table, (Pairs{{u"Arial", u"Helvetica"}, {u"Courier New", u"Courier"}, {u"Symbol", u"Symbol"}}));
}

TEST_F(FontDialogTest, TheTableShowsEveryFaceInSortedOrderWithItsDeviceFont) {
  // VPDL without a stored table: the default pairs, nothing stored before OK.
  std::vector<std::u16string> rows, devices;
  RunTable(
      [&](HWND t) {
        rows = Rows(t);
        devices = ui::ItemTexts(GetDlgItem(t, CFontTableDlg::kDevices));
        ui::PressButton(GetDlgItem(t, IDCANCEL));
      },
      false);
  EXPECT_EQ(rows, (std::vector<std::u16string>{u"Arial: <Helvetica>", u"arial black: <None>", u"Courier New: <Courier>",
                                               u"Symbol: <Symbol>", u"Zeta Sans: <None>"}));
  EXPECT_EQ(devices,
            (std::vector<std::u16string>{u"None", u"Courier", u"Helvetica", u"Symbol", u"Times New Roman"}));
  EXPECT_FALSE(StoredTable().has_value());
}

TEST_F(FontDialogTest, ThePairsChosenAreStoredWithFontSettingsOk) {
  using Pairs = std::vector<std::pair<std::u16string, std::u16string>>;
  const FONT_SUB_RECORD symbol = Pair(u"Symbol", u"Symbol");
  ASSERT_TRUE(pd.SetPrinterRegData(kFontSubValue, REG_BINARY, &symbol, sizeof symbol));
  // "Zeta Sans" (row 4) gets Times New Roman (device list position 4); Symbol (row 3) None;
  // Arial black (row 1) a device font, the case-blind match of "Arial" none.
  auto choose = [](HWND t) {
    ui::Select(GetDlgItem(t, CFontTableDlg::kRows), 4);
    ui::Select(GetDlgItem(t, CFontTableDlg::kDevices), 4);
    ui::Select(GetDlgItem(t, CFontTableDlg::kRows), 3);
    ui::Select(GetDlgItem(t, CFontTableDlg::kDevices), 0);
    ui::PressButton(GetDlgItem(t, IDOK));
  };
  RunTable(choose, false);
  EXPECT_EQ(*StoredTable(), (Pairs{{u"Symbol", u"Symbol"}})) << "Font Settings cancelled";
  std::vector<std::u16string> rows;
  RunTable(
      [&](HWND t) {
        choose(t);
      },
      true);
  EXPECT_EQ(*StoredTable(), (Pairs{{u"Zeta Sans", u"Times New Roman"}}));
  // Reset pairs Arial with Helvetica again.
  RunTable(
      [&](HWND t) {
        ui::PressButton(GetDlgItem(t, CFontTableDlg::kReset));
        rows = Rows(t);
        ui::PressButton(GetDlgItem(t, IDOK));
      },
      true);
  EXPECT_EQ(rows.front(), u"Arial: <Helvetica>");
  EXPECT_EQ(*StoredTable(), (Pairs{{u"Arial", u"Helvetica"}, {u"Courier New", u"Courier"}, {u"Symbol", u"Symbol"}}));
}

TEST_F(FontDialogTest, AnAllNoneTableIsStoredEmpty) {
  const FONT_SUB_RECORD symbol = Pair(u"Symbol", u"Symbol");
  ASSERT_TRUE(pd.SetPrinterRegData(kFontSubValue, REG_BINARY, &symbol, sizeof symbol));
  RunTable(
      [](HWND t) {
        ui::Select(GetDlgItem(t, CFontTableDlg::kRows), 3);
        ui::Select(GetDlgItem(t, CFontTableDlg::kDevices), 0);
        ui::PressButton(GetDlgItem(t, IDOK));
      },
      true);
  const auto table = StoredTable();
  ASSERT_TRUE(table.has_value());
  EXPECT_TRUE(table->empty()) << "the old pair is gone";
}

TEST_F(FontDialogTest, ALegacyTableOpensWithItsPairsAndIsStoredAgainInFull) {
  // Two 66-byte entries of an earlier version: Arial with font 3 (Courier), Zeta Sans with 9,
  // a number the printer does not have.
  std::vector<BYTE> legacy(2 * sizeof(FONT_SUB_ENTRY), 0);
  FONT_SUB_ENTRY e{};
  std::u16string(u"Arial").copy(e.szTrueType, 31);
  e.wDeviceFont = 3;
  std::memcpy(legacy.data(), &e, sizeof e);
  e = FONT_SUB_ENTRY{};
  std::u16string(u"Zeta Sans").copy(e.szTrueType, 31);
  e.wDeviceFont = 9;
  std::memcpy(legacy.data() + sizeof e, &e, sizeof e);
  ASSERT_TRUE(pd.SetPrinterRegData(kFontSubValue, REG_BINARY, legacy.data(), static_cast<DWORD>(legacy.size())));
  std::vector<std::u16string> rows;
  RunTable(
      [&](HWND t) {
        rows = Rows(t);
        ui::PressButton(GetDlgItem(t, IDOK));
      },
      true);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], u"Arial: <Courier>");
  EXPECT_EQ(rows[4], u"Zeta Sans: <None>");
  using Pairs = std::vector<std::pair<std::u16string, std::u16string>>;
  EXPECT_EQ(*StoredTable(), (Pairs{{u"Arial", u"Courier"}}));
}

TEST_F(FontDialogTest, StoringTheTableRemovesTheValueOfEarlierVersions) {
  const char* key = "System\\CurrentControlSet\\Control\\Print\\Printers\\Test Printer\\PrinterDriverData";
  HKEY h = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr), ERROR_SUCCESS);
  const BYTE old[4] = {1, 2, 3, 4};
  ASSERT_EQ(RegSetValueExA(h, "FontSub", 0, REG_BINARY, old, sizeof old), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(h, "Other", 0, REG_BINARY, old, sizeof old), ERROR_SUCCESS);
  auto present = [&](const char* name) {
    DWORD cb = 0;
    return RegQueryValueExA(h, name, nullptr, nullptr, nullptr, &cb) == ERROR_SUCCESS;
  };
  RunTable([](HWND t) { ui::PressButton(GetDlgItem(t, IDCANCEL)); }, true);
  EXPECT_TRUE(present("FontSub")) << "the table's dialog was cancelled: nothing to store";
  RunTable([](HWND t) { ui::PressButton(GetDlgItem(t, IDOK)); }, true);
  EXPECT_FALSE(present("FontSub"));
  EXPECT_TRUE(present("Other"));
  RegCloseKey(h);
}

TEST_F(FontDialogTest, ThePagesFontsButtonOpensTheDialog) {
  dm()->dmTTOption = 1;
  Open();
  ASSERT_TRUE(Visible(imagingtest::kFonts));
  ui::WhenModal([](HWND d) {
    ui::PressButton(GetDlgItem(d, kOutlines));
    ui::PressButton(GetDlgItem(d, IDOK));
  });
  Click(imagingtest::kFonts);
  EXPECT_EQ(dm()->dmTTOption, 2);
}
