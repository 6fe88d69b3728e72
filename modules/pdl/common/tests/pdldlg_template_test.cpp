// The output-module dialog base on a real settings dialog: the template comes from a test
// module's resources compiled by rctool (qvpdldlgtest/resources/dialogs/500.dlg), the dialog is
// created from it through the module handle, and the base puts its font, the resource
// library's texts and the 9-point growth on the template's controls.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "CPDLDlgBase.h"
#include "platform/config.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/loader.h"
#include "platform/ui_driver.h"
#include "platform/window.h"
#include "pdldlg_fixture.h"
#include "printer_setup.h"

namespace {

namespace ui = qv::platform::ui;

constexpr WORD kDialogId = 500;

class TextPrinterData : public qv::pdl::test::DialogPrinterData {
 public:
  TextPrinterData()
      : DialogPrinterData(
            {{1100, u"Paper source:"}, {1101, u"Staple"}, {1102, u"Resolution:"}, {1200, u"PCL XL settings"}}) {}
};

using Collection = qv::pdl::test::DialogCollection;

// The settings dialog of a module: localised at WM_INITDIALOG as the output modules do.
class SettingsDialog : public CPDLDlgBase {
 public:
  INT_PTR OnCommand(HWND, UINT_PTR, LONG_PTR) override { return 1; }
  INT_PTR OnInitDialog(HWND hDlg, UINT_PTR, LONG_PTR) override {
    static const CONTROL_TEXT_ENTRY controls[] = {{1001, 1100}, {1003, 1101}, {1004, 1102}};
    const CAPTION_TEXT_ENTRY captions[] = {{1200, caption}};
    SetControlTexts(hDlg, controls, 3, captions, 1);
    return TRUE;
  }
  INT_PTR SaveSettings(HWND, UINT_PTR, LONG_PTR) override { return 0; }
  INT_PTR DoModal(HWND parent, HINSTANCE module, int caller, CApiCtrlSetCollection* c) override {
    return Bind(parent, module, caller, c);
  }
  static INT_PTR Proc(HWND hDlg, UINT msg, WPARAM w, LPARAM l) {
    if (msg != WM_INITDIALOG) return FALSE;
    return reinterpret_cast<SettingsDialog*>(l)->OnInitDialog(hDlg, w, l);
  }
  WCHAR caption[400] = {};
};

struct Shown {
  std::u16string face;
  LONG height = 0;    // of the font
  int labelHeight = 0;  // of control 1001, in pixels
  int listHeight = 0;   // of control 1002, never localised
  std::u16string caption;
  std::u16string label;
};

class PdlDlgTemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::platform::ResetConfig();
    qv::platform::Config().driverDir = QV_TEST_LIB_DIR;
    module_ = LoadLibraryExW(u"QVPDLDLGTEST.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  }
  void TearDown() override {
    dlg_.reset();
    if (module_ != nullptr) FreeLibrary(module_);
    qv::platform::ResetConfig();
  }

  // Opens the dialog for the language and version, reads what it shows; the dialog stays open
  // in *keep when asked for.
  Shown Open(WORD language, int major, HWND* keep = nullptr) {
    qv::platform::Config().version.major = major;
    // The dialog object owns the font the controls use: it lives as long as the fixture.
    dlg_ = std::make_unique<SettingsDialog>();
    pd_ = std::make_unique<TextPrinterData>();
    pd_->userLanguage = language;
    collection_ = std::make_unique<Collection>(pd_.get());
    SettingsDialog& dlg = *dlg_;
    Shown s;
    EXPECT_EQ(dlg.DoModal(nullptr, reinterpret_cast<HINSTANCE>(module_), 0, collection_.get()), 1);
    HWND d = CreateDialogParamW(reinterpret_cast<HINSTANCE>(module_), MAKEINTRESOURCEW(kDialogId), nullptr,
                                &SettingsDialog::Proc, reinterpret_cast<LPARAM>(&dlg));
    EXPECT_NE(d, nullptr) << GetLastError();
    if (d == nullptr) return s;
    HWND label = GetDlgItem(d, 1001);
    LOGFONTW lf{};
    const auto font = reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0));
    EXPECT_EQ(font, dlg.DialogFont());
    if (font != nullptr && GetObjectW(font, sizeof lf, &lf) == sizeof lf) {
      s.face = lf.lfFaceName;
      s.height = lf.lfHeight;
    }
    RECT r{};
    GetWindowRect(label, &r);
    s.labelHeight = r.bottom - r.top;
    GetWindowRect(GetDlgItem(d, 1002), &r);
    s.listHeight = r.bottom - r.top;
    WCHAR text[128] = {};
    GetWindowTextW(d, text, 128);
    s.caption = text;
    GetWindowTextW(label, text, 128);
    s.label = text;
    if (keep != nullptr) {
      *keep = d;
    } else {
      DestroyWindow(d);
    }
    return s;
  }

  HMODULE module_ = nullptr;
  std::unique_ptr<TextPrinterData> pd_;
  std::unique_ptr<Collection> collection_;
  std::unique_ptr<SettingsDialog> dlg_;
};

TEST_F(PdlDlgTemplateTest, FontTextsAndSizesOnTheTemplatesControls) {
  ASSERT_NE(module_, nullptr) << "the test module qvpdldlgtest is built with the tests";
  const Shown plain = Open(0x0409, 5);
  ASSERT_GT(plain.labelHeight, 0);
  struct Case {
    WORD language;
    int major;
    const char16_t* face;
    LONG height;  // -(points at 96 pixels an inch)
    int grown;    // pixels added to each localised control
    const char* why;
  } cases[] = {
      {0x0409, 6, u"Segoe UI", -11, 0, "English on Vista"},
      {0x0409, 5, u"Microsoft Sans Serif", -11, 0, "English before Vista"},
      {0x0C0C, 6, u"Microsoft Sans Serif", -11, 0, "Canadian French has no Segoe UI"},
      {0x0816, 6, u"Microsoft Sans Serif", -11, 0, "Portuguese of Portugal has no Segoe UI"},
      {0x0411, 6, u"Ms UI Gothic", -12, 2, "Japanese: 9 points, every localised control 2 pixels taller"},
  };
  for (const Case& c : cases) {
    const Shown s = Open(c.language, c.major);
    EXPECT_EQ(s.face, c.face) << c.why;
    EXPECT_EQ(s.height, c.height) << c.why;
    EXPECT_EQ(s.labelHeight, plain.labelHeight + c.grown) << c.why;
    EXPECT_EQ(s.listHeight, plain.listHeight) << c.why << ": a control without a text keeps its size";
    EXPECT_EQ(s.caption, u"PCL XL settings") << c.why;
    EXPECT_EQ(s.label, u"Paper source:") << c.why;
  }
}

TEST_F(PdlDlgTemplateTest, ToWideWithoutCodePageWidensTheByte) {
  qv::platform::Config().ansiCodePage = 1252;
  SettingsDialog dlg;
  ASSERT_EQ(dlg.TextCodePage(), 0u);
  WCHAR wide[400];
  EXPECT_EQ(std::u16string(dlg.ToWide(wide, "Caf\xE9", false)), u"Caf\u00E9");
}

TEST_F(PdlDlgTemplateTest, SnapshotIsAValidPng) {
  ASSERT_NE(module_, nullptr);
  HWND d = nullptr;
  Open(0x0409, 6, &d);
  ASSERT_NE(d, nullptr);
  const ui::Snapshot picture = ui::TakeSnapshot(d);
  RECT wr{};
  GetWindowRect(d, &wr);
  EXPECT_EQ(picture.width, wr.right - wr.left);
  EXPECT_EQ(picture.height, wr.bottom - wr.top);
  // The localised texts were drawn: dark text pixels beside the face colour.
  size_t dark = 0;
  for (auto p : picture.pixels) dark += p == 0;
  EXPECT_GT(dark, 50u);
  if (std::system("command -v pngcheck >/dev/null 2>&1") != 0) {
    DestroyWindow(d);
    GTEST_SKIP() << "pngcheck is not installed";
  }
  const auto dir = std::filesystem::temp_directory_path() / ("qv-pdldlg-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "settings.png").string();
  std::string error;
  EXPECT_TRUE(ui::WriteSnapshotPng(d, path, &error)) << error;
  EXPECT_EQ(std::system(("pngcheck -q " + path + " >/dev/null").c_str()), 0);
  DestroyWindow(d);
  std::filesystem::remove_all(dir);
}

}  // namespace
