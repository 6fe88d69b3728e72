// The Add/Edit Security Watermark and Adjust Calibration dialogs of the built module, run by
// the platform's dialog manager: the order of the checks on OK and the focus they leave, what
// OK and Cancel hand back to the caller, forced overprint, a printer locked to black and white,
// the lists and what a line that prints a machine fact keeps, and the calibration values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CSecurityWmarkPropertiesDlg.h"
#include "CalibrationDlg.h"
#include "fm_collection_stub.h"
#include "fm_test_module.h"
#include "platform/controls.h"
#include "platform/help.h"
#include "platform/ui_driver.h"
#include "platform/text.h"
#include "platform/window.h"
#include "sw_test_support.h"

namespace {

namespace ui = qv::platform::ui;

// The texts of a message box, its caption first.
std::vector<std::u16string> BoxTexts(HWND box) {
  std::vector<std::u16string> texts{ui::TextOf(box)};
  for (HWND w : ui::FindWindows(box, {u"Static", std::nullopt, std::nullopt, false})) texts.push_back(ui::TextOf(w));
  return texts;
}
bool Shows(const std::vector<std::u16string>& texts, std::u16string_view text) {
  for (const auto& t : texts) {
    if (t.find(text) != std::u16string::npos) return true;
  }
  return false;
}

class SwmDialogs : public qv::fm::testing::TestModuleRoot {
 protected:
  void SetUp() override {
    Load(0, QV_SECURITY_WMARK_MODULE_FILE, u"QWSW31RT.dll");
    if (HasFatalFailure()) return;
    ui::ResetModalScript();
    pd_.SetModelImage(swtest::Model(true));
    pd_.SetSetupBlock(swtest::Setup());
    collection_.SetPrinterData(&pd_);
    held_ = std::make_unique<CSWSettings>(&pd_);
    holder_ = held_.get();
    SECURITY_WMARK_RECORD& r = held_->Entry();
    swtest::SetWide(r.szName, 40, u"Mine");
    swtest::SetWide(r.szLine1Text, 40, u"Secret");
    r.dwLine1Item = SWM_TEXT_USER_DEFINED;
    std::strcpy(r.szFaceName, "Arial");
    swtest::SetWide(r.szColorName, 38, u"Cyan");
    r.dwColorNameId = SWM_COLOR_NAME_CYAN;
    r.crColor = SWM_COLOR_CYAN;
    r.dwSize = 48;
    r.dwAngle = 45;
    r.dwPattern = 7;
  }
  void TearDown() override {
    ui::ResetModalScript();
    if (holder_ != held_.get()) delete holder_;
    held_.reset();
    TestModuleRoot::TearDown();
  }
  bool Open(int mode, HINSTANCE module = nullptr) {
    CSecurityWmarkPropertiesDlg dlg(&pd_, &collection_, nullptr, module ? module : module_, mode, nullptr,
                                    pd_.GetDevModeW(), pd_.GetMainPrivateData(), &holder_);
    if (calibration_) dlg.SetCalibrationRunner(calibration_);
    return dlg.DoModal();
  }
  HWND Item(HWND dlg, int id) { return GetDlgItem(dlg, id); }
  WORD ColourMode() {
    WORD v = 0;
    std::memcpy(&v, reinterpret_cast<BYTE*>(pd_.GetMainPrivateData()) + 408, 2);
    return v;
  }

  swtest::SwPrinterData pd_;
  qv::fm::testing::CollectionStub collection_;
  std::unique_ptr<CSWSettings> held_;
  CSWSettings* holder_ = nullptr;
  CSecurityWmarkPropertiesDlg::CalibrationRunner calibration_;
};

TEST_F(SwmDialogs, OkChecksTheNameThenTheItemsThenTheTexts) {
  SECURITY_WMARK_RECORD& r = held_->Entry();
  swtest::SetWide(r.szName, 40, u"   ");
  r.dwLine1Item = 0;
  swtest::SetWide(r.szLine1Text, 40, u"");
  std::vector<std::vector<std::u16string>> boxes;
  HWND focusAfter = nullptr, line1 = nullptr;
  const auto press = [](HWND d) { ui::PressButton(GetDlgItem(d, IDOK)); };
  const auto answer = [&](HWND box) {
    boxes.push_back(BoxTexts(box));
    ui::PressButton(ui::FindWindowBy(box, {u"Button", u"OK", std::nullopt, false}));
  };
  ui::WhenModal(press);
  ui::WhenModal(answer);  // 8029: only the name message
  ui::WhenModal([&](HWND d) {
    ui::TypeText(GetDlgItem(d, 2554), u"Name");
    press(d);
  });
  ui::WhenModal(answer);  // 8033
  ui::WhenModal([&](HWND d) {
    ui::SelectText(GetDlgItem(d, 2570), u"User defined");
    press(d);
  });
  ui::WhenModal(answer);  // 8030
  ui::WhenModal([&](HWND d) {
    ui::Pump();
    focusAfter = GetFocus();
    line1 = GetDlgItem(d, 2566);
    ui::TypeText(line1, u"Top");
    press(d);
  });
  EXPECT_TRUE(Open(CSecurityWmarkPropertiesDlg::kEdit));
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_TRUE(Shows(boxes[0], u"requires you to type a name"));
  EXPECT_EQ(boxes[0][0], u"Security Watermark");
  EXPECT_TRUE(Shows(boxes[1], u"at least one option"));
  EXPECT_TRUE(Shows(boxes[2], u"valid Security Watermark text"));
  EXPECT_EQ(focusAfter, line1) << "the line message leaves the focus on line 1";
  EXPECT_EQ(holder_, held_.get());
  EXPECT_EQ(std::u16string(held_->Entry().szName), u"Name");
  EXPECT_EQ(std::u16string(held_->Entry().szLine1Text), u"Top");
  EXPECT_EQ(held_->Entry().dwLine1Item, 1u);
  EXPECT_EQ(swtest::DwordOf(pd_.values()["Qv_IsPluginChanged"]), 1u);
}

TEST_F(SwmDialogs, CancelAndOkHandBackTheHolder) {
  const SECURITY_WMARK_RECORD before = held_->Entry();
  const auto changeThen = [&](int button) {
    return [button](HWND d) {
      ui::TypeText(GetDlgItem(d, 2566), u"xyz");
      ui::SelectText(GetDlgItem(d, 2562), u"72 pt");
      ui::PressButton(GetDlgItem(d, button));
    };
  };
  ui::WhenModal(changeThen(IDCANCEL));
  EXPECT_FALSE(Open(CSecurityWmarkPropertiesDlg::kEdit));
  EXPECT_EQ(std::memcmp(&held_->Entry(), &before, sizeof before), 0) << "Edit, Cancel";
  ui::WhenModal(changeThen(IDCANCEL));
  EXPECT_FALSE(Open(CSecurityWmarkPropertiesDlg::kAdd));
  EXPECT_EQ(holder_, held_.get()) << "Add, Cancel";
  EXPECT_EQ(std::memcmp(&held_->Entry(), &before, sizeof before), 0);
  EXPECT_EQ(pd_.values().count("Qv_IsPluginChanged"), 0u);

  // Add starts from the defaults, not from the caller's definition, and hands a new holder over.
  std::u16string shownName;
  ui::WhenModal([&](HWND d) {
    shownName = ui::TextOf(GetDlgItem(d, 2554));
    ui::PressButton(GetDlgItem(d, IDOK));
  });
  EXPECT_TRUE(Open(CSecurityWmarkPropertiesDlg::kAdd));
  EXPECT_EQ(shownName, u"Undefined");
  ASSERT_NE(holder_, held_.get());
  EXPECT_EQ(std::u16string(holder_->Entry().szName), u"Undefined");
  EXPECT_EQ(std::memcmp(&held_->Entry(), &before, sizeof before), 0) << "the caller's holder keeps its record";
  EXPECT_EQ(pd_.values().count("Qv_IsPluginChanged"), 0u) << "OK without a change";

  // Edit, OK: the edited record.
  delete holder_;
  holder_ = held_.get();
  ui::WhenModal(changeThen(IDOK));
  EXPECT_TRUE(Open(CSecurityWmarkPropertiesDlg::kEdit));
  EXPECT_EQ(std::u16string(held_->Entry().szLine1Text), u"xyz") << "focus selects the text, typing replaces it";
  EXPECT_EQ(held_->Entry().dwSize, 72u);
}

TEST_F(SwmDialogs, ADialogThatCannotStartCountsAsCancel) {
  for (int mode : {CSecurityWmarkPropertiesDlg::kAdd, CSecurityWmarkPropertiesDlg::kEdit}) {
    // An instance without the templates: DialogBoxParam answers -1.
    EXPECT_FALSE(Open(mode, reinterpret_cast<HINSTANCE>(GetModuleHandleW(nullptr)))) << mode;
    EXPECT_EQ(holder_, held_.get()) << mode;
  }
}

TEST_F(SwmDialogs, ForcedOverprintAndBlackAndWhitePrinter) {
  PRINTER_SETUP_BLOCK s = swtest::Setup();
  DWORD forced = 1;
  std::memcpy(reinterpret_cast<BYTE*>(&s) + 48, &forced, 4);
  s.lockFlags |= 0x80;  // set up for black and white: bit 7 alone
  pd_.SetSetupBlock(s);
  const WORD modeBefore = ColourMode();
  ASSERT_NE(modeBefore & 7, 2);
  UINT checked = 0;
  BOOL enabled = TRUE, colourEnabled = TRUE;
  std::vector<std::u16string> colours;
  ui::WhenModal([&](HWND d) {
    checked = ui::CheckStateOf(GetDlgItem(d, 1001));
    enabled = IsWindowEnabled(GetDlgItem(d, 1001));
    colours = ui::ItemTexts(GetDlgItem(d, 2557));
    colourEnabled = IsWindowEnabled(GetDlgItem(d, 2557));
    ui::PressButton(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_FALSE(Open(CSecurityWmarkPropertiesDlg::kAdd));
  EXPECT_EQ(checked, static_cast<UINT>(BST_CHECKED));
  EXPECT_FALSE(enabled);
  EXPECT_EQ(colours, std::vector<std::u16string>{u"Black"});
  EXPECT_FALSE(colourEnabled);
  EXPECT_EQ(ColourMode(), modeBefore) << "Cancel leaves the job's colour";

  ui::WhenModal([&](HWND d) { ui::PressButton(GetDlgItem(d, IDOK)); });
  EXPECT_TRUE(Open(CSecurityWmarkPropertiesDlg::kAdd));
  ASSERT_NE(holder_, held_.get());
  EXPECT_EQ(holder_->Entry().bOverprint, 1);
  EXPECT_EQ(holder_->Entry().bUserOverprint, 1);
  EXPECT_EQ(ColourMode() & 7, 2) << "OK turns the job to black and white";
  delete holder_;
  holder_ = held_.get();
  // Edit keeps the user's own choice and the record its colour.
  ui::WhenModal([&](HWND d) { ui::PressButton(GetDlgItem(d, IDOK)); });
  EXPECT_TRUE(Open(CSecurityWmarkPropertiesDlg::kEdit));
  EXPECT_EQ(held_->Entry().bOverprint, 1);
  EXPECT_EQ(held_->Entry().bUserOverprint, 0);
  EXPECT_EQ(held_->Entry().dwColorNameId, SWM_COLOR_NAME_CYAN);
}

TEST_F(SwmDialogs, ListsSelectionsAndMachineFactsThatAreNotStored) {
  held_->Entry().dwSize = 120;
  held_->Entry().dwPattern = 9;
  std::vector<std::u16string> items;
  std::vector<DWORD> data;
  int size = 0, pattern = 0, colour = -1, angle = -1;
  std::u16string shown;
  BOOL editEnabled = TRUE;
  ui::WhenModal([&](HWND d) {
    HWND list = GetDlgItem(d, 2571);
    items = ui::ItemTexts(list);
    for (size_t i = 0; i < items.size(); ++i) data.push_back(static_cast<DWORD>(SendMessageW(list, CB_GETITEMDATA, i, 0)));
    size = ui::SelectionOf(GetDlgItem(d, 2562));
    pattern = ui::SelectionOf(GetDlgItem(d, 2539));
    colour = ui::SelectionOf(GetDlgItem(d, 2557));
    angle = ui::SelectionOf(GetDlgItem(d, 2568));
    ui::SelectText(list, u"Computer name");
    shown = ui::TextOf(GetDlgItem(d, 2548));
    editEnabled = IsWindowEnabled(GetDlgItem(d, 2548));
    ui::PressButton(GetDlgItem(d, IDOK));
  });
  EXPECT_TRUE(Open(CSecurityWmarkPropertiesDlg::kEdit));
  EXPECT_EQ(items.front(), u"[None]");
  EXPECT_EQ(items.size(), 11u);
  EXPECT_EQ(data, (std::vector<DWORD>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(size, CB_ERR) << "a size no entry has leaves the box empty";
  EXPECT_EQ(pattern, CB_ERR);
  EXPECT_EQ(colour, 1) << "Cyan";
  EXPECT_EQ(angle, 2) << "45";
  EXPECT_FALSE(shown.empty()) << "the edit shows this computer's name";
  EXPECT_FALSE(editEnabled);
  const SECURITY_WMARK_RECORD& r = held_->Entry();
  EXPECT_EQ(r.dwLine2Item, SWM_TEXT_COMPUTER_NAME);
  EXPECT_EQ(r.szLine2Text[0], 0) << "the computer's name is not stored in the definition";
  EXPECT_EQ(r.dwSize, 120u) << "kept until a size is chosen";
  EXPECT_EQ(r.dwPattern, 9u);
}

TEST_F(SwmDialogs, CalibrationValuesComeBackIntoTheRecord) {
  calibration_ = [](DWORD* shading, DWORD* contrast, BOOL, DWORD picture, const SECURITY_WMARK_RECORD*, HWND) {
    EXPECT_GE(picture, 2575u) << "a cyan pattern picture";
    *shading = 2;
    *contrast = 8;
  };
  std::u16string shading, contrast;
  ui::WhenModal([&](HWND d) {
    ui::PressButton(GetDlgItem(d, 2527));
    shading = ui::TextOf(GetDlgItem(d, 2542));
    contrast = ui::TextOf(GetDlgItem(d, 2544));
    ui::PressButton(GetDlgItem(d, IDOK));
  });
  EXPECT_TRUE(Open(CSecurityWmarkPropertiesDlg::kEdit));
  EXPECT_EQ(shading, u"Dark");
  EXPECT_EQ(contrast, u"Contrast 9");
  EXPECT_EQ(held_->Entry().dwShading, 2u);
  EXPECT_EQ(held_->Entry().dwContrast, 8u);
}

class SwmCalibration : public SwmDialogs {
 protected:
  int Run(DWORD* shading, DWORD* contrast, CalibrationDlg::SamplePrinter printer = nullptr) {
    CalibrationDlg dlg(shading, contrast, TRUE, 2575, &held_->Entry());
    if (printer) dlg.SetSamplePrinter(printer);
    return dlg.DoModal(nullptr, pd_.GetMainPrivateData(), &collection_, module_);
  }
};

TEST_F(SwmCalibration, ShadingContrastOkAndCancel) {
  DWORD shading = 4, contrast = 3;
  int shown = -1;
  ui::WhenModal([&](HWND d) {
    shown = ui::SelectionOf(GetDlgItem(d, 2573));
    ui::PressButton(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(Run(&shading, &contrast), 1);
  EXPECT_EQ(shown, 0) << "an unoffered shading shows Light";
  EXPECT_EQ(shading, 4u) << "and keeps its value";
  EXPECT_EQ(pd_.values().count("Qv_IsPluginChanged"), 0u) << "OK without a change";

  ui::WhenModal([&](HWND d) {
    ui::SelectText(GetDlgItem(d, 2573), u"Dark");
    ui::SelectText(GetDlgItem(d, 2574), u"Contrast 7");
    ui::PressButton(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_EQ(Run(&shading, &contrast), 0);
  EXPECT_EQ(shading, 4u);
  EXPECT_EQ(contrast, 3u);

  ui::WhenModal([&](HWND d) {
    ui::SelectText(GetDlgItem(d, 2574), u"Contrast 7");
    ui::PressButton(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(Run(&shading, &contrast), 1);
  EXPECT_EQ(contrast, 6u);
  EXPECT_EQ(swtest::DwordOf(pd_.values()["Qv_IsPluginChanged"]), 1u);
}

TEST_F(SwmCalibration, PrintSampleTellsWhatHappened) {
  for (const bool sent : {true, false}) {
    DWORD shading = 1, contrast = 5;
    std::vector<std::u16string> box;
    DWORD printedContrast = 99, printedShading = 99;
    ui::WhenModal([](HWND d) { ui::PressButton(GetDlgItem(d, 2526)); });
    ui::WhenModal([&](HWND b) {
      box = BoxTexts(b);
      ui::PressButton(ui::FindWindowBy(b, {u"Button", u"OK", std::nullopt, false}));
    });
    ui::WhenModal([](HWND d) { ui::PressButton(GetDlgItem(d, IDCANCEL)); });
    Run(&shading, &contrast, [&](CApiPrinterData* pd, const SECURITY_WMARK_RECORD* r, DWORD c, DWORD s) {
      EXPECT_EQ(pd, &pd_);
      EXPECT_EQ(r, &held_->Entry());
      printedContrast = c, printedShading = s;
      return sent;
    });
    EXPECT_EQ(printedContrast, 5u);
    EXPECT_EQ(printedShading, 1u);
    EXPECT_EQ(Shows(box, u"has been sent to the printer"), sent) << sent;
    EXPECT_EQ(Shows(box, u"could not be sent"), !sent) << sent;
  }
}

// The mirrored template for a right-to-left language, and where an item's swatch is drawn: at
// a quarter of the dialog base unit, or at x = 155 in the mirrored form.
TEST_F(SwmCalibration, HebrewUsesTheMirroredTemplateAndDrawsSwatchesAt155) {
  const int u = LOWORD(GetDialogBaseUnits()) / 4;
  const struct {
    WORD language;
    bool mirrored;
    int swatchX;
  } cases[] = {{0x0409, false, u}, {0x040D, true, 155}};
  for (const auto& c : cases) {
    pd_.userLanguage = c.language;
    DWORD shading = 0, contrast = 0;
    RECT label{}, combo{};
    COLORREF at = 0, elsewhere = 0;
    ui::WhenModal([&](HWND d) {
      label = ui::ScreenRectOf(GetDlgItem(d, 2537));
      combo = ui::ScreenRectOf(GetDlgItem(d, 2573));
      // Item 0 of the shading list (Light) drawn whole into a white picture of its own.
      HDC screen = GetDC(nullptr);
      HDC dc = CreateCompatibleDC(screen);
      HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 18);
      ReleaseDC(nullptr, screen);
      HGDIOBJ old = SelectObject(dc, bitmap);
      RECT all{0, 0, 200, 18};
      FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      DRAWITEMSTRUCT item{};
      item.CtlType = ODT_COMBOBOX;
      item.CtlID = 2573;
      item.itemID = 0;
      item.itemAction = ODA_DRAWENTIRE;
      item.hwndItem = GetDlgItem(d, 2573);
      item.hDC = dc;
      item.rcItem = all;
      item.itemData = 0;
      SendMessageW(d, WM_DRAWITEM, 2573, reinterpret_cast<LPARAM>(&item));
      at = GetPixel(dc, c.swatchX + 8, 9);
      elsewhere = GetPixel(dc, c.mirrored ? u + 8 : 163, 9);
      SelectObject(dc, old);
      DeleteObject(bitmap);
      DeleteDC(dc);
      ui::PressButton(GetDlgItem(d, IDCANCEL));
    });
    EXPECT_EQ(Run(&shading, &contrast), 0);
    EXPECT_EQ(label.left > combo.left, c.mirrored) << c.language << ": the label stands right of its list";
    EXPECT_EQ(at, 0x00FFFFD5u) << c.language << ": the light cyan swatch";
    EXPECT_NE(elsewhere, 0x00FFFFD5u) << c.language;
  }
}

}  // namespace

namespace {

TEST_F(SwmDialogs, DefaultEntriesLockNameAndLinesButNotTheLook) {
  held_->Entry().bDefaultEntry = 1;
  std::vector<int> enabled;
  DWORD picture = 0;
  calibration_ = [&](DWORD*, DWORD*, BOOL, DWORD id, const SECURITY_WMARK_RECORD*, HWND) { picture = id; };
  ui::WhenModal([&](HWND d) {
    for (int id : {2554, 2570, 2566, 2571, 2548, 2572, 2567, 2557, 2539, 2556}) {
      enabled.push_back(IsWindowEnabled(GetDlgItem(d, id)) ? 1 : 0);
    }
    ui::SelectText(GetDlgItem(d, 2557), u"Magenta");
    ui::SelectText(GetDlgItem(d, 2539), u"Wave");
    ui::PressButton(GetDlgItem(d, 2527));
    ui::PressButton(GetDlgItem(d, IDOK));
  });
  EXPECT_TRUE(Open(CSecurityWmarkPropertiesDlg::kEdit));
  EXPECT_EQ(enabled, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(held_->Entry().dwColorNameId, SWM_COLOR_NAME_MAGENTA);
  EXPECT_EQ(held_->Entry().crColor, SWM_COLOR_MAGENTA);
  EXPECT_EQ(std::u16string(held_->Entry().szColorName), u"Magenta");
  EXPECT_EQ(held_->Entry().dwPattern, 0u);
  EXPECT_GE(picture, 2591u) << "the pattern pictures follow the new colour";
  EXPECT_LE(picture, 2605u);
  EXPECT_EQ(std::u16string(held_->Entry().szLine1Text), u"Secret");
}

TEST_F(SwmDialogs, ReselectingUserDefinedKeepsTheTextAndSwitchingAwayDropsIt) {
  struct Case {
    const char* why;
    std::vector<std::u16string> choices;
    DWORD item;
    std::u16string text;
  } const cases[] = {
      {"the stored item chosen again", {u"User defined"}, 1, u"Secret"},
      {"a fact, then back to User defined: empty", {u"Date", u"User defined"}, 1, u""},
      {"[None]", {u"[None]"}, 0, u""},
      {"Job ID", {u"Job ID"}, 9, u""},
  };
  for (const Case& c : cases) {
    swtest::SetWide(held_->Entry().szLine1Text, 40, u"Secret");
    held_->Entry().dwLine1Item = 1;
    held_->Entry().dwLine2Item = SWM_TEXT_JOB_NAME;  // keeps every case valid
    std::u16string shown;
    ui::WhenModal([&](HWND d) {
      for (const auto& choice : c.choices) ui::SelectText(GetDlgItem(d, 2570), choice);
      shown = ui::TextOf(GetDlgItem(d, 2566));
      ui::PressButton(GetDlgItem(d, IDOK));
    });
    EXPECT_TRUE(Open(CSecurityWmarkPropertiesDlg::kEdit)) << c.why;
    EXPECT_EQ(held_->Entry().dwLine1Item, c.item) << c.why;
    EXPECT_EQ(std::u16string(held_->Entry().szLine1Text), c.text) << c.why;
    if (c.item == 9) {
      EXPECT_EQ(shown, u"Job ID") << "the edit shows the item's sample";
    }
  }
}

}  // namespace

namespace {

// The lists as the dialog fills them, by language, printer and stored face: the three line
// lists with their item codes, the drop-down widths, the colours, the installed TrueType faces
// in byte order without case-only duplicates, and the stored face found whatever its case.
TEST_F(SwmDialogs, ListsByLanguagePrinterAndFace) {
  const std::vector<DWORD> codes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const std::vector<std::u16string> colours = {u"Black", u"Cyan", u"Magenta"};
  const struct {
    const char* why;
    WORD language;
    bool blackAndWhite;
    const char* storedFace;
    LRESULT width;  // 0: the template's
    std::vector<std::u16string> colours;
    const char16_t* face;  // the face selected; null: the first of the list
  } cases[] = {
      {"English, colour", 0x0409, false, "DEJAVU SANS", 0, colours, u"DejaVu Sans"},
      {"French (type 12)", 0x040C, false, "No Such Face", 170, colours, nullptr},
      {"type 21", 0x0815, false, "dejavu serif", 180, colours, u"DejaVu Serif"},
      {"Bulgarian (type 2)", 0x0402, false, "DejaVu Sans", 180, colours, u"DejaVu Sans"},
      {"a printer locked to black and white", 0x0409, true, "DejaVu Sans", 0, {u"Black"}, u"DejaVu Sans"},
  };
  LRESULT templateWidth = -1;
  for (const auto& c : cases) {
    pd_.userLanguage = c.language;
    PRINTER_SETUP_BLOCK s = swtest::Setup();
    if (c.blackAndWhite) s.lockFlags |= 0x80, s.guiLock |= 1;
    pd_.SetSetupBlock(s);
    std::memset(held_->Entry().szFaceName, 0, sizeof held_->Entry().szFaceName);
    std::strcpy(held_->Entry().szFaceName, c.storedFace);
    LRESULT widths[3] = {};
    std::vector<DWORD> data[3];
    std::vector<std::u16string> lineItems, shownColours, faces;
    std::u16string face;
    BOOL colourEnabled = TRUE;
    ui::WhenModal([&](HWND d) {
      for (int i = 0; i < 3; ++i) {
        HWND list = GetDlgItem(d, 2570 + i);
        widths[i] = SendMessageW(list, CB_GETDROPPEDWIDTH, 0, 0);
        for (LRESULT k = 0, n = SendMessageW(list, CB_GETCOUNT, 0, 0); k < n; ++k) data[i].push_back(static_cast<DWORD>(SendMessageW(list, CB_GETITEMDATA, k, 0)));
      }
      lineItems = ui::ItemTexts(GetDlgItem(d, 2572));
      shownColours = ui::ItemTexts(GetDlgItem(d, 2557));
      colourEnabled = IsWindowEnabled(GetDlgItem(d, 2557));
      faces = ui::ItemTexts(GetDlgItem(d, 2556));
      face = ui::TextOf(GetDlgItem(d, 2556));
      ui::PressButton(GetDlgItem(d, IDCANCEL));
    });
    EXPECT_FALSE(Open(CSecurityWmarkPropertiesDlg::kEdit)) << c.why;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(data[i], codes) << c.why << ", line " << i + 1;
    ASSERT_EQ(lineItems.size(), codes.size()) << c.why;
    EXPECT_EQ(lineItems[0], u"[None]") << c.why;
    EXPECT_EQ(lineItems[1], u"User defined") << c.why;
    EXPECT_EQ(lineItems[10], u"Time") << c.why;
    if (c.width == 0) templateWidth = widths[0];
    for (LRESULT w : widths) EXPECT_EQ(w, c.width == 0 ? widths[0] : c.width) << c.why;
    EXPECT_EQ(shownColours, c.colours) << c.why;
    EXPECT_EQ(colourEnabled != FALSE, !c.blackAndWhite) << c.why;
    ASSERT_FALSE(faces.empty()) << c.why;
    for (size_t i = 1; i < faces.size(); ++i) {
      EXPECT_LT(faces[i - 1], faces[i]) << c.why << ": byte order, each face once";
      EXPECT_NE(qv::CompareIgnoreCase(faces[i - 1], faces[i]), 0) << c.why << ": no case-only duplicates";
    }
    EXPECT_EQ(face, c.face != nullptr ? std::u16string(c.face) : faces.front()) << c.why;
    EXPECT_EQ(std::string(held_->Entry().szFaceName), c.storedFace) << c.why << ": the record keeps its face";
  }
  EXPECT_NE(templateWidth, 170);
  EXPECT_NE(templateWidth, 180);
}

}  // namespace

namespace {

TEST_F(SwmDialogs, F1OpensTheModulesHelpTopic) {
  qv::platform::ClearHelpRequests();
  ui::WhenModal([](HWND d) {
    HELPINFO info{};
    info.cbSize = sizeof info;
    SendMessageW(d, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    ui::PressButton(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_FALSE(Open(CSecurityWmarkPropertiesDlg::kEdit));
  const auto requests = qv::platform::HelpRequests();
  ASSERT_FALSE(requests.empty());
  EXPECT_NE(requests.back().topic.find(u"IDH_Plug_ins.htm"), std::u16string::npos);
  qv::platform::ClearHelpRequests();
}

}  // namespace
