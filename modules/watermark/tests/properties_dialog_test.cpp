// The Watermark Properties dialog from the built resource library's template, driven by script:
// its number boxes and arrows, the position and angle choices, the spacing's state and units,
// the refusals at OK, the default watermarks' locked name and text, the grey palette of a
// monochrome model, and what Add, Edit and Cancel hand back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "CWatermarkPropertiesDlg.h"
#include "fm_collection_stub.h"
#include "platform/commctrl.h"
#include "platform/config.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/input.h"
#include "platform/loader.h"
#include "platform/ui_driver.h"
#include "platform/ui_script.h"
#include "platform/window.h"
#include "model_record.h"
#include "printer_setup.h"
#include "ui/DialogUtil.h"
#include "wm_test_support.h"

namespace {

namespace ui = qv::platform::ui;

// Shared fixture: each test sets up pd_, main_ and devMode_, then calls Run, which shows the
// dialog modally while a script plays the user. What the dialog hands back arrives in settings_.
// TearDown does not free it, so a test deletes an added watermark itself and sets the pointer to
// null before the next Run.
class PropertiesDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The driver directory is global configuration. It points at the built library just for this
    // load and is put back before the assertion, so a failed load cannot leave it changed for
    // other tests.
    const std::string ours = qv::platform::Config().driverDir;
    qv::platform::Config().driverDir = QV_DRIVER_DIR;
    resources_ = LoadLibraryExW(u"QWRC31RT.dll", nullptr, 0);
    qv::platform::Config().driverDir = ours;
    ASSERT_NE(resources_, nullptr) << "QWRC31RT is built with the tests";
    // The texts the dialog asks the printer data for, by id. The scripts wait for some of them as
    // window titles: "Add Watermark" (1915), "Edit Watermark" (1916) and the message box's
    // "Watermark" (9).
    for (const auto& [id, text] : std::initializer_list<std::pair<WORD, const char16_t*>>{
             {9, u"Watermark"}, {1816, u"Watermark name requires you to type a name."},
             {1817, u"Please type valid Watermark text."}, {1912, u"Undefined"}, {1915, u"Add Watermark"},
             {1916, u"Edit Watermark"}, {911, u"mm"}, {913, u"Inches/10"}, {1878, u"Custom..."},
             {1900, u"10% Gray"}, {1880, u"Regular"}})
      pd_.texts[id] = text;
    Colour(true);
    main_.pagesPerSheet = 1;
    main_.layoutScaling = main_.scalePercent = 100;
    devMode_.dmOrientation = 1;
  }
  // gtest also calls TearDown when SetUp stopped at a fatal assertion, so the library handle can
  // still be null here.
  void TearDown() override {
    if (resources_ != nullptr) FreeLibrary(resources_);
  }
  // Replaces the whole model image and the whole setup block. A test that wants other setup fields
  // must therefore change them after this call, on a copy of the current block. Units 2 is
  // millimetres, 0 is tenths of an inch. The names in `more` count for a colour model and are
  // ignored otherwise.
  void Colour(bool capable, WORD units = 2, std::initializer_list<std::string_view> more = {}) {
    // The model's base features (colour or not) and its papers for the preview.
    std::vector<BYTE> image =
        capable ? wmtest::ColorModel(more) : std::vector<BYTE>(wmtest::ColorModel().size(), 0);
    const std::vector<BYTE> papers = wmtest::PaperRecords();
    // The papers are appended to the base features, so both are found in one image. For a model
    // without colour the front part is zeros of the same length.
    image.insert(image.end(), papers.begin(), papers.end());
    pd_.SetModelImage(image);
    PRINTER_SETUP_BLOCK setup{};
    setup.measurementUnits = units;
    pd_.SetSetupBlock(setup);
  }
  // Runs the dialog under the script; `after` sees every step's window.
  bool Run(bool edit, const std::string& script, std::function<void(HWND)> after = nullptr) {
    std::vector<ui::ScriptStep> steps;
    std::string error;
    EXPECT_TRUE(ui::ParseScript(script, steps, error)) << error;
    ui::ScriptRun run(steps);
    if (after) run.OnStep([&](const ui::ScriptStep&, HWND h) { after(h); });
    // The script has to be started before DoModal, which does not return until a step closes the
    // dialog. Finish can then tell whether a step failed or was never reached.
    run.Start();
    // settings_ goes in by address. For an edit it already points to the caller's watermark, which
    // is changed in place on OK. For an add it is null and receives a new object on OK, and it
    // stays null on Cancel.
    qv::wm::CWatermarkPropertiesDlg dlg(&pd_, collection_, nullptr, reinterpret_cast<HINSTANCE>(resources_), edit,
                                        nullptr, &devMode_, &main_, &settings_);
    const bool ok = dlg.DoModal();
    EXPECT_TRUE(run.Finish(error)) << error;
    return ok;
  }
  // The arrows of a number box pressed: the step as the control reports it.
  static void Arrow(HWND dlg, int id, int delta) {
    // The notification is sent straight to the dialog rather than by clicking the arrow.
    // SendMessageW returns after the dialog has handled it, so the caller can read the number box
    // at once. As with a real up-down control a negative delta is the upper arrow here: -1 turns
    // 150 into 151.
    NMUPDOWN nm{};
    nm.hdr.hwndFrom = GetDlgItem(dlg, id);
    nm.hdr.idFrom = static_cast<UINT_PTR>(id);
    nm.hdr.code = UDN_DELTAPOS;
    nm.iDelta = delta;
    SendMessageW(dlg, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&nm));
  }

  wmtest::TextPrinterData pd_;
  CApiCtrlSetCollection* collection_ = nullptr;  // none: the dialog knows no user language
  MAIN_PRIVATE_DATA main_{};
  DEVMODEW devMode_{};
  HMODULE resources_ = nullptr;
  CWMSettings* settings_ = nullptr;
};

TEST_F(PropertiesDialogTest, SizeBoxClampsAndRestores) {
  // Three Backspaces empty the box, then "0" is raised to 1. That 1 is removed and "400" is cut to
  // 300. At last the box is cleared and the focus moves to the text box 1097, which brings back
  // the last valid value, 300, and this is what OK stores.
  const char* script =
      "wait \"Add Watermark\"\n"
      "click 1094\nkey End\nkey Backspace\nkey Backspace\nkey Backspace\ntype \"0\"\nexpect 1094 text 1\n"
      "key Backspace\ntype \"400\"\nexpect 1094 text 300\n"
      "key Home\nkey Shift+End\nkey Delete\nclick 1097\nexpect 1094 text 300\n"
      "press 1\n";
  ASSERT_TRUE(Run(false, script));
  ASSERT_NE(settings_, nullptr);
  EXPECT_EQ(settings_->Record().dwSize, 300u);
  delete settings_;
}

// A new watermark's face ("ARIAL") is not installed here: the list shows the face the font
// mapper draws it with, not merely the list's first face.
TEST_F(PropertiesDialogTest, AMissingFaceShowsAsTheFaceItIsDrawnWith) {
  // The expected face is asked from the font mapper itself, since it depends on the fonts
  // installed on the machine. GetTextFaceW reports the face really selected into the device
  // context, not the one requested.
  std::u16string mapped;
  if (HDC dc = GetDC(nullptr)) {
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    // copy writes five characters and no terminator; the zero-initialised LOGFONTW supplies it.
    std::u16string(u"ARIAL").copy(lf.lfFaceName, 5);
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    WCHAR face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    mapped = face;
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
  }
  ASSERT_FALSE(mapped.empty());
  std::u16string shown, first;
  // Step 2 cancels, so Run returns false and nothing is handed back. The texts are captured inside
  // the callback because the controls are gone once DoModal returns.
  ASSERT_TRUE(Run(false, "wait \"Add Watermark\"\nclick 2\n", [&](HWND h) {
    if (HWND list = GetDlgItem(h, 1100)) {
      shown = ui::TextOf(list);
      first = ui::ItemTexts(list).empty() ? u"" : ui::ItemTexts(list).front();
    }
  }) == false);
  EXPECT_EQ(shown, mapped) << "first in the list: " << std::string(first.begin(), first.end());
}

// A Japanese UI's new watermark has the face "MS PGothic", which the font list holds by its
// Japanese name (text 1885); the drop-down lists get their widths, the font list at least as
// wide as its longest face.
TEST_F(PropertiesDialogTest, AnEastAsianDefaultFaceIsFoundByItsLocalNameAndTheListsGetTheirWidths) {
  std::vector<std::u16string> faces;
  std::u16string mapped;
  ASSERT_FALSE(Run(false, "wait \"Add Watermark\"\nclick 2\n", [&](HWND h) {
    if (HWND list = GetDlgItem(h, 1100)) faces = ui::ItemTexts(list), mapped = ui::TextOf(list);
  }));
  delete settings_;
  settings_ = nullptr;
  ASSERT_GE(faces.size(), 3u) << "some TrueType faces are installed";
  // Neither the first face nor the one a missing face falls back to.
  std::u16string local;
  // Walks from the last face down to index 1, so with three faces it looks at 2 and then 1, never
  // at 0. Skipping the first face and the mapped one means that a later match can come only from
  // the lookup by the local name.
  for (size_t i = faces.size(); i-- > 1 && local.empty();)
    if (faces[i] != mapped) local = faces[i];
  ASSERT_FALSE(local.empty());
  // Text 1885 is made the name of a face that is installed, so the test needs no Japanese font on
  // the machine.
  pd_.texts[1885] = local.c_str();
  pd_.userLanguage = 0x0411;
  std::u16string shown;
  LRESULT fontWidth = 0, styleWidth = 0, extent = 0;
  LONG fontBox = 0, styleBox = 0, longest = 0;
  ASSERT_FALSE(Run(false, "wait \"Add Watermark\"\nclick 2\n", [&](HWND h) {
    HWND font = GetDlgItem(h, 1100), style = GetDlgItem(h, 1099);
    // The callback runs after each step; once a face has been read, later steps are not measured
    // again.
    if (font == nullptr || style == nullptr || !shown.empty()) return;
    shown = ui::TextOf(font);
    fontWidth = SendMessageW(font, CB_GETDROPPEDWIDTH, 0, 0);
    styleWidth = SendMessageW(style, CB_GETDROPPEDWIDTH, 0, 0);
    extent = SendMessageW(font, CB_GETHORIZONTALEXTENT, 0, 0);
    RECT r{};
    GetWindowRect(font, &r);
    fontBox = r.right - r.left;
    GetWindowRect(style, &r);
    styleBox = r.right - r.left;
    // Text width depends on the selected font, so the faces are measured with the list's own font.
    // The old object is selected back before the context is released.
    HDC dc = GetDC(font);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(font, WM_GETFONT, 0, 0)));
    for (const std::u16string& f : ui::ItemTexts(font)) {
      SIZE e{};
      GetTextExtentPoint32W(dc, f.c_str(), static_cast<int>(f.size()), &e);
      longest = std::max(longest, e.cx);
    }
    SelectObject(dc, old);
    ReleaseDC(font, dc);
  }));
  delete settings_;
  settings_ = nullptr;
  EXPECT_EQ(shown, local);
  const bool vista = DialogUtil::IsVistaOrLater();
  // The style list is exactly the larger of its fixed minimum and its closed box. The font list
  // has only lower bounds here, because its width also grows with the longest installed face.
  EXPECT_EQ(styleWidth, std::max<LRESULT>(vista ? 115 : 95, styleBox));
  EXPECT_GE(fontWidth, std::max<LRESULT>(vista ? 210 : 190, fontBox));
  EXPECT_GT(fontWidth, longest) << "the longest face fits";
  EXPECT_EQ(extent, 280);
}

TEST_F(PropertiesDialogTest, ArrowStepsFromTheStoredValue) {
  // Upper arrow steps, hence negative deltas. A step of 5 ends on a multiple of five: 150 gives
  // 155, but 152 gives 160 and not the plain sum 157.
  struct Case {
    int start, delta, result;
  } cases[] = {{150, -1, 151}, {152, -5, 160}, {150, -5, 155}};
  for (const auto& c : cases) {
    std::string shown;
    Run(false, "click 1094\nkey End\nkey Backspace\nkey Backspace\nkey Backspace\ntype \"" + std::to_string(c.start) +
                   "\"\npress 2\n",
        [&](HWND h) {
          // Acts only when the typed start value is in the box, and only once. Without the check
          // on `shown`, a later step that still found the start value could press the arrow again.
          if (shown.empty() && GetDlgItemInt(h, 1094, nullptr, FALSE) == static_cast<UINT>(c.start)) {
            Arrow(h, 5017, c.delta);
            shown = std::to_string(GetDlgItemInt(h, 1094, nullptr, FALSE));
          }
        });
    EXPECT_EQ(shown, std::to_string(c.result)) << c.start << " " << c.delta;
    EXPECT_EQ(settings_, nullptr) << "Cancel after Add hands nothing back";
  }
}

TEST_F(PropertiesDialogTest, CenteredForcesRotateAroundCentreAndCountGatesSpacing) {
  // With an own position (1111) and an own angle (1118) the choice to rotate about the centre,
  // 1122, is free. Centered (1110) ticks and disables it and disables the x box 1112. The spacing
  // box 1128 stays disabled for one copy and opens when the count in 1125 becomes 3.
  const char* script =
      "click 1111\nclick 1118\nexpect 1122 enabled true\n"
      "click 1110\nexpect 1122 enabled false\nexpect 1122 checked true\nexpect 1112 enabled false\n"
      "expect 1128 enabled false\n"
      "click 1125\nkey End\nkey Backspace\ntype \"3\"\nexpect 1128 enabled true\n"
      "press 1\n";
  UINT spacingShown = 0;
  ASSERT_TRUE(Run(false, script, [&](HWND h) { spacingShown = GetDlgItemInt(h, 1128, nullptr, FALSE); }));
  ASSERT_NE(settings_, nullptr);
  EXPECT_EQ(settings_->Record().dwCount, 3u);
  // The new count spread the copies at the next drawing, and the box shows the spacing.
  EXPECT_GT(settings_->Record().dwSpacing, 0u);
  // The callback overwrites spacingShown after each step it sees, so this compares the last
  // spacing shown with the one stored.
  EXPECT_EQ(spacingShown, settings_->Record().dwSpacing);
  EXPECT_EQ(settings_->Record().dwRecalc, 0u);
  EXPECT_EQ(settings_->Record().bRotateCenter, 1);
  delete settings_;
}

TEST_F(PropertiesDialogTest, OkRefusesBlankNameThenBlankText) {
  // The name is checked before the text, so it must be made valid before the second refusal can be
  // reached. A name of three spaces counts as blank. Each refusal opens a message box titled
  // "Watermark", which the following press of 1 closes, leaving the dialog open.
  std::string steps = "click 1093\nkey End\n";
  for (int i = 0; i < 9; ++i) steps += "key Backspace\n";
  steps += "type \"   \"\npress 1\nwait \"Watermark\"\npress 1\n";           // 1816
  steps += "click 1093\ntype \"Mine\"\nclick 1097\nkey End\n";
  for (int i = 0; i < 9; ++i) steps += "key Backspace\n";
  steps += "press 1\nwait \"Watermark\"\npress 1\npress 2\n";               // 1817, then Cancel
  EXPECT_FALSE(Run(false, steps));
  EXPECT_EQ(settings_, nullptr);
}

TEST_F(PropertiesDialogTest, EditOfADefaultLocksNameAndTextAndCancelRestores) {
  // This watermark lives on the stack and settings_ merely points to it, so it must not be
  // deleted. The dialog has to keep the pointer and write its result into this object.
  CWMSettings caller(wmtest::Record(u"Confidential", u"Confidential"));
  std::memcpy(caller.FieldByIndex(1) + offsetof(WATERMARK_RECORD, bPredefined), "\x01", 1);
  // Field 5 is the size. The temporary array lives until the end of the statement, long enough for
  // the call.
  caller.SetField(5, std::array<DWORD, 1>{100}.data());
  settings_ = &caller;
  // End, Backspace and "5" turn 100 into 105, but Cancel leaves the record at 100. The second run
  // enters the same 105 and keeps it with OK, so the two runs differ in how the dialog is closed.
  EXPECT_FALSE(Run(true, "wait \"Edit Watermark\"\nexpect 1093 enabled false\nexpect 1097 enabled false\n"
                         "click 1094\nkey End\nkey Backspace\ntype \"5\"\npress 2\n"));
  EXPECT_EQ(settings_, &caller);
  EXPECT_EQ(caller.Record().dwSize, 100u);
  EXPECT_TRUE(Run(true, "click 1094\nkey Home\nkey Shift+End\ntype \"105\"\npress 1\n"));
  EXPECT_EQ(caller.Record().dwSize, 105u);
  // cb goes in as the size of the buffer. An accepted edit leaves the printer's Qv_IsPluginChanged
  // value at 1.
  DWORD flag = 0, cb = sizeof flag;
  EXPECT_TRUE(pd_.GetPrinterRegData("Qv_IsPluginChanged", &flag, &cb));
  EXPECT_EQ(flag, 1u);
}

// The labels are dressed in the dialog font of the user-interface language: 9 points and two
// pixels taller for the East Asian ones, 8 points and the template's height for the others.
TEST_F(PropertiesDialogTest, LabelsTakeTheFontOfTheUserInterfaceLanguage) {
  qv::fm::testing::CollectionStub collection;
  collection.SetPrinterData(&pd_);
  collection_ = &collection;
  pd_.texts[1851] = u"Name";
  struct Case {
    WORD language;
    const char16_t* face;
    int extra;  // height over the English label's
  };
  // English has to stay first, since its label height is the base for the other rows. A null face
  // means that the face is not compared, because only the East Asian ones are fixed by name.
  const Case cases[] = {{0x0409, nullptr, 0}, {0x0411, u"Ms UI Gothic", 2}, {0x0412, u"Gulim", 2}, {0x0407, nullptr, 0}};
  int englishHeight = -1;
  for (const Case& c : cases) {
    pd_.userLanguage = c.language;
    int height = -1;
    std::u16string face, label;
    ASSERT_TRUE(Run(false, "press 1\n", [&](HWND h) {
      // Measures after the first step only; -1 marks that no height has been taken yet.
      if (height >= 0) return;
      HWND name = GetDlgItem(h, 1779);
      RECT r{};
      GetWindowRect(name, &r);
      height = r.bottom - r.top;
      LOGFONTW lf{};
      auto font = reinterpret_cast<HFONT>(SendMessageW(name, WM_GETFONT, 0, 0));
      if (font != nullptr && GetObjectW(font, sizeof lf, &lf) == sizeof lf) face = lf.lfFaceName;
      WCHAR text[64] = {};
      GetWindowTextW(name, text, 64);
      label = text;
    })) << std::hex << c.language;
    delete settings_;
    settings_ = nullptr;
    EXPECT_EQ(label, u"Name") << std::hex << c.language;
    if (c.face != nullptr) EXPECT_EQ(face, c.face) << std::hex << c.language;
    if (c.language == 0x0409) englishHeight = height;
    EXPECT_EQ(height, englishHeight + c.extra) << std::hex << c.language;
  }
  // The stub is a local of this test while the fixture outlives the test body, so the pointer is
  // cleared before the stub goes.
  collection_ = nullptr;
}

TEST_F(PropertiesDialogTest, SpacingInTenthsOfAnInch) {
  // Units 0 makes the box count tenths of an inch while the record keeps whole millimetres. The
  // typed 20 is 2 inches or 50.8 mm, stored as 50. The count is raised to 2 first because the
  // spacing box is disabled for a single copy.
  Colour(true, 0);
  std::string shown;
  ASSERT_TRUE(Run(false, "click 1125\nkey End\nkey Backspace\ntype \"2\"\nclick 1128\nkey End\nkey Backspace\n"
                         "type \"20\"\npress 1\n",
                  [&](HWND h) {
                    WCHAR b[16] = {};
                    GetDlgItemTextW(h, 1138, b, 16);
                    shown = std::string(b, b + std::char_traits<WCHAR>::length(b));
                  }));
  ASSERT_NE(settings_, nullptr);
  EXPECT_EQ(settings_->Record().dwSpacing, 50u);
  EXPECT_EQ(shown, "Inches/10");
  delete settings_;
}

TEST_F(PropertiesDialogTest, MonochromeModelShowsGreysWithoutTheChooser) {
  Colour(false);
  // Starts as true, the opposite of what is expected, so the test also fails if the callback never
  // runs.
  bool customVisible = true;
  LRESULT entries = 0;
  ASSERT_TRUE(Run(false, "press 1\n", [&](HWND h) {
    customVisible = IsWindowVisible(GetDlgItem(h, 1102)) != FALSE;
    entries = SendDlgItemMessageW(h, 1101, CB_GETCOUNT, 0, 0);
  }));
  EXPECT_FALSE(customVisible);
  EXPECT_EQ(entries, 10);
  ASSERT_NE(settings_, nullptr);
  // The new watermark's default colour changes with the palette: dark grey 4D here, black on a
  // colour model.
  EXPECT_EQ(settings_->Record().crColor, RGB(0x4D, 0x4D, 0x4D));
  EXPECT_EQ(settings_->Record().dwColorNameId, 1906u);
  delete settings_;
}

TEST_F(PropertiesDialogTest, ColourOffersAndTheBlackAndWhiteLock) {
  // Inputs first, then two results: `greys` is the grey palette being offered, `madeMonochrome` is
  // the dialog itself switching the job in main_ to black and white. The lock needs bit 0x80 in
  // the selection and bit 1 in the lock word, and `unlocked` lifts it. The other causes of greys
  // leave the job's settings as they were.
  struct Case {
    bool capable;
    DWORD lockSelection, lockWord;
    BYTE unlocked;
    bool monochromeOnly;
    DWORD installed;
    WORD mode, flags;
    bool greys;
    bool madeMonochrome;
    const char* why;
  } cases[] = {
      {true, 0, 0, 0, false, 0, 0, 0, false, false, "a colour model prints in colour"},
      {false, 0, 0, 0, false, 0, 0, 0, true, false, "a model without colour"},
      {true, 0x80, 0x1, 0, false, 0, 0, 0x0818, true, true, "the lock makes the job black and white"},
      {true, 0x80, 0x1, 1, false, 0, 0, 0x0818, false, false, "unlocked with the settings password"},
      {true, 0x80, 0, 0, false, 0, 0, 0x0818, false, false, "the selection bit alone is no lock"},
      {true, 0, 0, 0, true, 1u << 10, 0, 0, true, false, "a monochrome-only unit installed"},
      {true, 0, 0, 0, true, 0, 0, 0, false, false, "monochrome-only without the unit"},
      {true, 0, 0, 0, false, 0, 2, 0, true, false, "the job in black and white"},
      {true, 0, 0, 0, false, 0, 3, 0x40, true, false, "mode 3 with its black-and-white flag"},
      {true, 0, 0, 0, false, 0, 3, 0, false, false, "mode 3 without it"},
  };
  for (const Case& c : cases) {
    // Both branches name their type because a bare braced list cannot be an operand of the
    // conditional operator.
    Colour(c.capable, 2, c.monochromeOnly ? std::initializer_list<std::string_view>{"MonochromeOnly"}
                                          : std::initializer_list<std::string_view>{});
    // Colour has just reset the block, so the lock and the installed options are added to a copy
    // of it and stored again.
    PRINTER_SETUP_BLOCK setup = *pd_.GetPrinterSetup();
    setup.lockFlags = c.lockSelection;
    setup.guiLock = c.lockWord;
    setup.installedOptions = c.installed;
    pd_.SetSetupBlock(setup);
    main_.unlocked = c.unlocked;
    main_.colorMode = c.mode;
    main_.colorModeFlags = c.flags;
    // A start value other than 1, so that the lock's change to 1 can be told from a value left
    // alone.
    main_.colorCorrection = 0x8;
    LRESULT entries = 0;
    ASSERT_TRUE(Run(false, "press 1\n", [&](HWND h) { entries = SendDlgItemMessageW(h, 1101, CB_GETCOUNT, 0, 0); }))
        << c.why;
    ASSERT_NE(settings_, nullptr);
    // The grey palette has ten entries, the colour list nine.
    EXPECT_EQ(entries, c.greys ? 10 : 9) << c.why;
    EXPECT_EQ(settings_->Record().crColor, c.greys ? RGB(0x4D, 0x4D, 0x4D) : RGB(0, 0, 0)) << c.why;
    // The low three bits of colorMode hold the mode, and 2 is black and white. It is expected when
    // the lock forced it or when the case began with it.
    EXPECT_EQ((main_.colorMode & 7) == 2, c.madeMonochrome || c.mode == 2) << c.why;
    EXPECT_EQ(main_.colorCorrection, c.madeMonochrome ? 0x1u : 0x8u) << c.why;
    EXPECT_EQ(main_.colorModeFlags, c.madeMonochrome ? 0 : c.flags) << c.why;
    delete settings_;
    settings_ = nullptr;
  }
}

TEST_F(PropertiesDialogTest, TheEffectHasNoControlAndKeepsItsValue) {
  CWMSettings caller(wmtest::Record(u"Mine", u"Mine"));
  // Field 8 is the decoration. It is set to 1 so that an edit that reset it to the default 2 would
  // show.
  caller.SetField(8, std::array<DWORD, 1>{1}.data());  // underline
  settings_ = &caller;
  // Seen after the first step, while the dialog is up: no effect list or label in sight.
  int seen = 0;
  bool shown = false;
  ASSERT_TRUE(Run(true, "select 1099 1\npress 1\n", [&](HWND h) {
    if (seen++ != 0) return;
    EXPECT_NE(GetDlgItem(h, 1099), nullptr);
    // A missing control and a hidden one both pass; only a visible one fails.
    for (int id : {1098, 1108})
      if (HWND w = GetDlgItem(h, id)) shown = shown || IsWindowVisible(w) != FALSE;
  }));
  EXPECT_GT(seen, 0);
  EXPECT_FALSE(shown);
  EXPECT_EQ(caller.Record().dwStyle, 2u);
  EXPECT_EQ(caller.Record().dwDecoration, 1u);
  // settings_ still points to the stack object, so it is cleared before the add, which then hands
  // back an object that can be deleted.
  settings_ = nullptr;
  ASSERT_TRUE(Run(false, "press 1\n"));
  ASSERT_NE(settings_, nullptr);
  EXPECT_EQ(settings_->Record().dwDecoration, 2u) << "a new watermark has none";
  delete settings_;
}

}  // namespace

namespace {

// Adds nothing to the fixture; it gives the picture test a suite name of its own.
class PropertiesDialogPictureTest : public PropertiesDialogTest {};

TEST_F(PropertiesDialogPictureTest, CustomColourAndASnapshotOfTheDialog) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "wm_properties_dialog.png").string();
  std::vector<ui::ScriptStep> steps;
  std::string error;
  // Entry 8 is the last of the colour model's nine. Selecting it enables button 1102, and pressing
  // that calls the colour chooser.
  ASSERT_TRUE(ui::ParseScript("click 1111\nselect 1101 8\nexpect 1102 enabled true\npress 1102\npress 1\n", steps, error)) << error;
  ui::ScriptRun run(steps);
  bool written = false;
  run.OnStep([&](const ui::ScriptStep&, HWND h) {
    // Takes the picture after the first step and tries again after later ones only while none has
    // been written.
    if (!written) written = ui::WriteSnapshotPng(h, path, &error);
  });
  run.Start();
  qv::wm::CWatermarkPropertiesDlg dlg(&pd_, nullptr, nullptr, reinterpret_cast<HINSTANCE>(resources_), false,
                                      nullptr, &devMode_, &main_, &settings_);
  // Starts at 1, so the 0 expected below can only have come from the dialog.
  COLORREF offered = 1;
  // Takes the place of the colour chooser, which is why this test builds the dialog itself instead
  // of calling Run. It writes one custom colour and the chosen colour, and returning true accepts
  // them. The chosen colour must reach both crColor and crCustom, the custom one the first slot of
  // acrCustomColors.
  dlg.chooseColor = [&](HWND, COLORREF initial, COLORREF* custom, COLORREF* chosen) {
    offered = initial;
    custom[0] = RGB(1, 2, 3);
    *chosen = RGB(10, 20, 30);
    return true;
  };
  ASSERT_TRUE(dlg.DoModal());
  EXPECT_TRUE(run.Finish(error)) << error;
  ASSERT_NE(settings_, nullptr);
  EXPECT_EQ(offered, 0u);
  EXPECT_EQ(settings_->Record().crColor, RGB(10, 20, 30));
  EXPECT_EQ(settings_->Record().crCustom, RGB(10, 20, 30));
  EXPECT_EQ(settings_->Record().acrCustomColors[0], RGB(1, 2, 3));
  EXPECT_EQ(settings_->Record().dwColorNameId, qv::wm::dialog::kCustomColorName);
  delete settings_;
  // Checked after the delete, since a failed ASSERT leaves the test at once.
  ASSERT_TRUE(written) << error;
  if (std::system("command -v pngcheck >/dev/null 2>&1") == 0) {
    EXPECT_EQ(std::system(("pngcheck -q '" + path + "' >/dev/null").c_str()), 0) << path;
  }
}

}  // namespace

namespace {

TEST_F(PropertiesDialogTest, DraggingPastTheLimitStopsAtTheLastAcceptedPlace) {
  // From the preview's centre far to the left, over the name label: the text follows as far
  // as -150 per cent and stays there.
  ASSERT_TRUE(Run(false, "drag 1343 1779\npress 1\n"));
  ASSERT_NE(settings_, nullptr);
  const WATERMARK_RECORD& r = settings_->Record();
  // The drag itself ends the centred position; the script never clicks the button for an own
  // position.
  EXPECT_EQ(r.bCentered, 0);
  EXPECT_LT(r.nPosX, 0);
  EXPECT_GE(r.nPosX, -150);
  EXPECT_GE(r.nPosY, -150);
  EXPECT_LE(r.nPosY, 150);
  delete settings_;
}

}  // namespace

namespace {

// The left button pressed at (x, y) of the dialog, the mouse moved to (x2, y2) and released.
void DragInDialog(HWND dlg, int x, int y, int x2, int y2) {
  // The coordinates are client coordinates of the dialog. Each message is handled before the next
  // is sent, and the release carries no MK_LBUTTON because the button is then up.
  SendMessageW(dlg, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  SendMessageW(dlg, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x2, y2));
  SendMessageW(dlg, WM_LBUTTONUP, 0, MAKELPARAM(x2, y2));
}

TEST_F(PropertiesDialogTest, TurningIsOfferedWithOnePagePerSheetOnly) {
  bool dragged = false;
  ASSERT_TRUE(Run(false, "click 5081\npress 1\n", [&](HWND h) {
    if (dragged) return;
    // Set before the drag so that the later step does not turn the text a second time.
    dragged = true;
    RECT r{};
    GetWindowRect(GetDlgItem(h, 1343), &r);
    POINT c{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // GetWindowRect gives screen coordinates, while the mouse messages carry client ones.
    ScreenToClient(h, &c);
    // From right of the centre to above it: a quarter turn counter-clockwise.
    DragInDialog(h, c.x + 60, c.y, c.x + 1, c.y - 60);
  }));
  ASSERT_NE(settings_, nullptr);
  EXPECT_EQ(settings_->Record().bDiagonal, 0);
  // The drag goes from 60 pixels right of the centre to 1 right and 60 above it, which is about 89
  // degrees. The range of 80 to 100 leaves room for rounding in the preview.
  EXPECT_GE(settings_->Record().dwAngle, 80u);
  EXPECT_LE(settings_->Record().dwAngle, 100u);
  delete settings_;
  settings_ = nullptr;

  main_.pagesPerSheet = 4;
  // Both start opposite to the expected result, so a callback that never ran would fail the test.
  // With four pages per sheet the control for turning, 5081, must not exist at all, while the one
  // for moving, 5082, remains.
  bool rotate = true, move = false;
  Run(false, "press 2\n", [&](HWND h) {
    rotate = GetDlgItem(h, 5081) != nullptr;
    move = GetDlgItem(h, 5082) != nullptr;
  });
  EXPECT_FALSE(rotate);
  EXPECT_TRUE(move);
}

}  // namespace

namespace {

TEST_F(PropertiesDialogTest, ATurnAboutTheCornerMovesThePositionShown) {
  // Position and angle user defined, turning about the starting corner; then a new angle.
  std::string x;
  // Clicking 1122 unticks it, so the text turns about its starting corner. Typing 90 into the
  // angle box 1028 then moves the text's centre, and the position follows.
  ASSERT_TRUE(Run(false, "click 1111\nclick 1118\nclick 1122\nexpect 1122 checked false\n"
                         "click 1028\nkey Home\nkey Shift+End\ntype \"90\"\npress 1\n",
                  [&](HWND h) { x = std::to_string(static_cast<int>(GetDlgItemInt(h, 1112, nullptr, TRUE))); }));
  ASSERT_NE(settings_, nullptr);
  EXPECT_EQ(settings_->Record().dwAngle, 90u);
  EXPECT_NE(settings_->Record().nPosX, 0) << "the centre moved while the corner stayed";
  // The x box is read as a signed number because the position can be negative.
  EXPECT_EQ(x, std::to_string(settings_->Record().nPosX));
  delete settings_;
}

}  // namespace

namespace {

// The position boxes follow a drag in the preview while it lasts, not only once the button is
// released; the Russian "Centered" button is 15 pixels wider.
TEST_F(PropertiesDialogTest, ThePositionBoxesFollowADragAndRussianWidensCentered) {
  int seen = 0;
  UINT before = 0, during = 0;
  LONG english = 0;
  ASSERT_TRUE(Run(false, "press 1\n", [&](HWND h) {
    if (seen++ != 0) return;
    RECT r{};
    GetWindowRect(GetDlgItem(h, 1110), &r);
    english = r.right - r.left;
    UpdateWindow(h);  // the preview reports its cell size when it paints
    ui::PressButton(GetDlgItem(h, 1111));  // a position of the user's own
    RECT frame{};
    GetWindowRect(GetDlgItem(h, 1343), &frame);
    POINT centre{(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
    ScreenToClient(h, &centre);
    // A negative position read into a UINT wraps round, which does no harm here, since the two
    // readings are only compared for being different.
    before = GetDlgItemInt(h, 1112, nullptr, TRUE);
    // The three messages are sent one by one instead of through DragInDialog, so that the x box
    // can be read between the move and the release.
    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
    SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(centre.x + 20, centre.y));
    during = GetDlgItemInt(h, 1112, nullptr, TRUE);
    SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(centre.x + 20, centre.y));
  }));
  delete settings_;
  settings_ = nullptr;
  EXPECT_NE(during, before) << "the x box shows the dragged place at once";
  pd_.userLanguage = 0x0419;
  // Reset so that the callback measures the first step of the second run as well.
  seen = 0;
  LONG russian = 0;
  ASSERT_TRUE(Run(false, "press 1\n", [&](HWND h) {
    if (seen++ != 0) return;
    RECT r{};
    GetWindowRect(GetDlgItem(h, 1110), &r);
    russian = r.right - r.left;
  }));
  delete settings_;
  settings_ = nullptr;
  EXPECT_EQ(russian, english + 15);
}

}  // namespace
