// The Envelope Mode prompt: the TQ3D library's picture (through its recording stand-in), the
// disabled picture when the library or the machine's switches say no, the highlighted paper
// source, the instruction by model and the templates by language.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "doc_event_fixture.h"
#include "platform/dialog.h"
#include "platform/loader.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/ui_driver.h"
#include "prompts/CEnvelopePromptDlg.h"
#include "view3d/Tq3dLibrary.h"

namespace uitest {
namespace {

namespace ui = qv::platform::ui;
using Dlg = CEnvelopePromptDlg;

class EnvelopePromptTest : public DocEventTest {
 protected:
  // The three values lie under the machine key and not with the printer, so they would change the
  // picture for later tests. The modal script is dropped as well, as its handler refers to locals
  // of a finished test.
  void TearDown() override {
    ui::ResetModalScript();
    for (const char* v : {"TQ3D_DLL", "Show3D", "Disable3D"}) SetMachine(v, std::nullopt);
    DocEventTest::TearDown();
  }
  // A stand-in of the testlibs folder (or one of its sub-folders) as a library of the driver
  // directory.
  void Install(const std::string& from, const char* name = "QW3M31RT") {
    std::filesystem::copy_file(std::string(QV_TEST_LIB_DIR) + "/" + from + ".so", driverDir_ + "/" + name + ".so",
                               std::filesystem::copy_options::overwrite_existing);
  }
  // An empty optional deletes the value, which makes "not set" a case of its own beside 0. The
  // result of the deletion is ignored because the value may not exist.
  static void SetMachine(const char* value, std::optional<DWORD> data) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, TQ3D_MACHINE_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), 0);
    if (data) {
      RegSetValueExA(key, value, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*data), 4);
    } else {
      RegDeleteValueA(key, value);
    }
    RegCloseKey(key);
  }
  // Family and generation of the 3D model, through "ExtGroupIDValue".
  void SetModel(WORD family, WORD generation) {
    BYTE* base = Data()->GetBaseFeatures();
    ASSERT_NE(base, nullptr);
    DWORD w194 = 0, w198 = 0;
    std::memcpy(&w194, base + 194, 4);
    std::memcpy(&w198, base + 198, 4);
    w194 = (w194 & ~(0xFu << 5)) | (static_cast<DWORD>(family & 0xF) << 5);
    w198 |= 1u << 30;
    std::memcpy(base + 194, &w194, 4);
    std::memcpy(base + 198, &w198, 4);
    std::memcpy(base + 250, &generation, 2);
  }
  std::string Call(const char* name, const char* library = "QW3M31RT") {
    // The driver directory must already end in a separator, since the name is appended directly.
    // The file is installed as .so but asked for as .dll, and the platform's loader brings the two
    // together.
    const std::string path = qv::Utf8FromU16(Data()->GetDriverDirectory()) + library + ".dll";
    HMODULE m = LoadLibraryA(path.c_str());
    if (m == nullptr) return "(not loaded)";
    auto f = reinterpret_cast<const char* (*)()>(GetProcAddress(m, name));
    // The text belongs to the library, so it is copied before FreeLibrary. A library without the
    // function gives an empty string, which differs from the marker for a library that did not
    // load.
    std::string out = f != nullptr ? f() : "";
    FreeLibrary(m);
    return out;
  }
  void ResetRecord() {
    const std::string path = qv::Utf8FromU16(Data()->GetDriverDirectory()) + "QW3M31RT.dll";
    HMODULE m = LoadLibraryA(path.c_str());
    // No library is a valid state here, so that tests can call this even for cases that install
    // none.
    if (m == nullptr) return;
    if (auto reset = reinterpret_cast<void (*)()>(GetProcAddress(m, "TQ3Da_TestReset"))) reset();
    FreeLibrary(m);
  }

  // Runs the prompt: the record of the library's calls while it was open, and what it showed.
  struct Shown {
    INT_PTR result = 0;
    bool pictureOn = false;
    size_t pictureBytes = 0;
    std::string record;
    std::u16string instruction;
    WORD templateId = 0;
    std::uint32_t centre = 0;  // the picture area's middle pixel, as painted
  };
  // The picture area as painted: pixels from its top-left corner.
  struct Area {
    ui::Snapshot shot;
    int x0 = 0, y0 = 0;
    std::uint32_t At(int dx, int dy) const {
      const int x = x0 + dx, y = y0 + dy;
      // Outside the snapshot the result has its top byte set, so it cannot equal the three-byte
      // colours the tests compare with.
      if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) return 0xFFFFFFFF;
      return shot.pixels[static_cast<size_t>(y) * shot.width + x];
    }
  };
  // Both rectangles are in screen coordinates, and their difference is the position inside the
  // snapshot. With the window at 100 and the picture at 130, x0 is 30.
  static Area PictureArea(HWND d) {
    Area a;
    a.shot = ui::TakeSnapshot(d);
    RECT window{}, picture{};
    GetWindowRect(d, &window);
    GetWindowRect(GetDlgItem(d, Dlg::kPicture), &picture);
    a.x0 = picture.left - window.left;
    a.y0 = picture.top - window.top;
    return a;
  }
  Shown Run(WORD source = 1, bool ok = true) {
    Data()->GetDevModeW()->dmDefaultSource = static_cast<short>(source);
    Shown s;
    // The handler must be in place before DoModal, which does not return until the dialog is
    // closed. It runs inside that call, so it may write to the local result by reference.
    ui::WhenModal([&](HWND d) {
      s.instruction = ui::TextOf(GetDlgItem(d, Dlg::kInstruction));
      // Read while the prompt is open and still holds the library, because the record lives in the
      // loaded module.
      s.record = Call("TQ3Da_TestRecord");
      s.centre = PictureArea(d).At(100, 100);
      // Ends the dialog. Without this message DoModal would go on waiting.
      SendMessageW(d, WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
    });
    Dlg dlg;
    s.result = dlg.DoModal(nullptr, PromptTemplates(), Data());
    s.pictureOn = dlg.PictureOn();
    s.pictureBytes = dlg.Picture().size();
    s.templateId = dlg.TemplateId();
    return s;
  }
};

// The source 5 given to Run is what leads to the highlight mask 0x1000 below, and family 2 with
// generation 3 reappear as the last two numbers of SetPicture.
TEST_F(EnvelopePromptTest, TheStandInsPictureIsPaintedWithTheJobsSourceHighlighted) {
  Install("QW3M31RT");
  ASSERT_NO_FATAL_FAILURE(SetModel(2, 3));
  ResetRecord();
  const Shown s = Run(5);
  EXPECT_EQ(s.result, IDOK);
  EXPECT_TRUE(s.pictureOn);
  // The 54 bytes are the file header of 14 and the info header of 40. A row takes 200 * 3 = 600
  // bytes, already a multiple of four, so no padding is added and the total is 120054.
  EXPECT_EQ(s.pictureBytes, 54u + 600u * 200u) << "a 200 x 200 bitmap of 24 bits";
  EXPECT_EQ(s.centre, 0xC8C8C8u) << "the stand-in's grey printer body, painted";
  // The calls in the order the prompt makes them (the record starts after the reset above).
  const std::string expected =
      "CheckDisplayDriver -> 1\nCreateBmp 2\nSetDataPath 0 " + qv::Utf8FromU16(Data()->GetDriverDirectory()) +
      "\nSetPicture 0 2 3 ";
  // Only the start of the record is compared in order. The loop below merely asks that each line
  // occurs somewhere, apart from the two GetBitmapStream lines, which must follow each other:
  // first the size, then the data.
  EXPECT_EQ(s.record.substr(0, expected.size()), expected) << s.record;
  for (const char* line : {"SetColor 0 1 0xc19762\n", "SetColor 0 2 0xb4e119\n", "SetDistance 0 2.40\n",
                           "SetOption 0 16\n", "SetAlert dialog 0\n", "SetHighlight 0 0x0 0x1000\n",
                           "GetBitmapStream 200 200 size\nGetBitmapStream 200 200\n"}) {
    EXPECT_NE(s.record.find(line), std::string::npos) << line << s.record;
  }
}

// Keeps two outcomes apart: source 7 makes the call with both masks zero, while source 6 makes no
// highlight call at all.
TEST_F(EnvelopePromptTest, TheSourceDecidesTheHighlight) {
  Install("QW3M31RT");
  ASSERT_NO_FATAL_FAILURE(SetModel(1, 3));
  struct Case {
    WORD source;
    const char* line;  // null: no highlight call
  };
  for (const Case c : {Case{7, "SetHighlight 0 0x0 0x0\n"}, Case{6, nullptr}, Case{14, "SetHighlight 0 0x0 0x1\n"}}) {
    SCOPED_TRACE(c.source);
    ResetRecord();
    const Shown s = Run(c.source);
    if (c.line != nullptr) {
      EXPECT_NE(s.record.find(c.line), std::string::npos) << s.record;
    } else {
      EXPECT_EQ(s.record.find("SetHighlight"), std::string::npos) << s.record;
    }
  }
}

// The camera of the envelope view by family and generation: some models are seen from their
// left side first, and families other than 1 and 2 place no camera at all.
TEST_F(EnvelopePromptTest, TheModelPlacesTheCamera) {
  Install("QW3M31RT");
  struct Case {
    WORD family, generation;
    const char* calls;  // null: neither call
  };
  for (const Case c : {Case{1, 1, "SetDistance 0 1.60\n"}, Case{1, 9, "SetDistance 0 1.40\n"},
                       Case{1, 16, "ShowLeftSide 0\nSetDistance 0 1.50\n"}, Case{1, 18, "SetDistance 0 2.80\n"},
                       Case{2, 7, "ShowLeftSide 0\nSetDistance 0 2.00\n"},
                       Case{2, 8, "ShowLeftSide 0\nSetDistance 0 1.75\n"}, Case{2, 14, "SetDistance 0 2.90\n"},
                       Case{2, 32, "SetDistance 0 3.20\n"}, Case{3, 5, nullptr}}) {
    SCOPED_TRACE(std::to_string(c.family) + "/" + std::to_string(c.generation));
    ASSERT_NO_FATAL_FAILURE(SetModel(c.family, c.generation));
    ResetRecord();
    // The expected calls are searched together with the SetColor line before them and the
    // SetOption after them, so an additional camera call in between would fail the test as well.
    const Shown s = Run();
    if (c.calls == nullptr) {
      EXPECT_EQ(s.record.find("SetDistance"), std::string::npos) << s.record;
      EXPECT_EQ(s.record.find("ShowLeftSide"), std::string::npos) << s.record;
      continue;
    }
    // The left side, when asked for, comes right before the distance.
    EXPECT_NE(s.record.find(std::string("SetColor 0 2 0xb4e119\n") + c.calls + "SetOption"), std::string::npos)
        << s.record;
  }
}

// The cases build on a clean state: each one removes the previous library and sets or deletes both
// switches. They show that an installed library is not enough, as a missing GetCameraID also turns
// the picture off, while a missing display check does not.
TEST_F(EnvelopePromptTest, TheMachinesSwitchesAndTheLibraryDecideWhetherThePictureShows) {
  ASSERT_NO_FATAL_FAILURE(SetModel(1, 3));
  struct Case {
    const char* library;  // null: none installed
    std::optional<DWORD> show3d, disable3d;
    bool on;
    const char* createBmp;  // expected CreateBmp line, null for none
    const char* why;
  };
  const Case cases[] = {
      {nullptr, std::nullopt, std::nullopt, false, nullptr, "no library"},
      {"QW3M31RT", 0, std::nullopt, false, nullptr, "Show3D 0"},
      {"QW3M31RT", std::nullopt, 1, false, nullptr, "Disable3D 1 without Show3D"},
      {"QW3M31RT", 2, 1, true, "CreateBmp 1\n", "Show3D 2 wins over Disable3D"},
      {"tq3d-without-check/QW3M31RT", std::nullopt, std::nullopt, true, "CreateBmp 2\n", "no display check"},
      {"tq3d-without-camera-id/QW3M31RT", std::nullopt, std::nullopt, false, nullptr, "no GetCameraID"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Removing a file that is not there is no error, so the first case passes through here too.
    std::filesystem::remove(driverDir_ + "/QW3M31RT.so");
    if (c.library != nullptr) Install(c.library);
    SetMachine("Show3D", c.show3d);
    SetMachine("Disable3D", c.disable3d);
    ResetRecord();
    const Shown s = Run();
    EXPECT_EQ(s.pictureOn, c.on);
    EXPECT_EQ(s.result, IDOK) << "the prompt works either way";
    // The number after CreateBmp depends on the way the picture was allowed: 1 for Show3D 2, and 2
    // for the library without a display check.
    if (c.createBmp != nullptr) {
      EXPECT_NE(s.record.find(c.createBmp), std::string::npos) << s.record;
    }
    if (!c.on) {
      EXPECT_EQ(s.pictureBytes, 0u);
      EXPECT_NE(s.centre, 0xC8C8C8u);
    }
  }
}

// Only the other library is installed, so a picture that shows already means that it was the one
// loaded. The name it reports confirms this.
TEST_F(EnvelopePromptTest, TQ3DDllOneLoadsTheOtherLibrary) {
  Install("QW3D31RT", "QW3D31RT");
  ASSERT_NO_FATAL_FAILURE(SetModel(1, 3));
  SetMachine("TQ3D_DLL", 1);
  const Shown s = Run();
  EXPECT_TRUE(s.pictureOn);
  EXPECT_EQ(Call("TQ3Da_TestName", "QW3D31RT"), "QW3D31RT");
}

// No library is installed, which leads to the disabled picture. The test has its own handler
// instead of using Run because the image must be saved and scanned while the dialog is open.
TEST_F(EnvelopePromptTest, TheDisabledPictureIsPaintedWithItsTwoTexts) {
  const std::string shots = root_ + "/envelope";
  std::filesystem::create_directories(shots);
  std::uint32_t corner = 0;
  bool grey = false;
  ui::WhenModal([&](HWND d) {
    std::string error;
    EXPECT_TRUE(ui::WriteSnapshotPng(d, shots + "/disabled.png", &error)) << error;
    const Area area = PictureArea(d);
    corner = area.At(2, 2);
    // The texts "3D Image" and "Disabled" in grey somewhere in the area.
    for (int y = 40; y < 160 && !grey; ++y) {
      for (int x = 0; x < 190 && !grey; ++x) grey = area.At(x, y) == 0x646464u;
    }
    SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
  });
  Dlg dlg;
  EXPECT_EQ(dlg.DoModal(nullptr, PromptTemplates(), Data()), IDCANCEL);
  EXPECT_FALSE(dlg.PictureOn());
  EXPECT_EQ(corner, 0u) << "black";
  EXPECT_TRUE(grey);
  ASSERT_TRUE(std::filesystem::exists(shots + "/disabled.png"));
  // The tool is optional: where it is not installed, the existence of the file is all that is
  // checked.
  if (std::system("command -v pngcheck >/dev/null 2>&1") == 0) {
    EXPECT_EQ(std::system(("pngcheck -q '" + shots + "/disabled.png' >/dev/null").c_str()), 0);
  }
}

TEST(EnvelopeTextTest, TheModelChoosesTheInstruction) {
  struct Case {
    WORD model, kind, text;
  };
  // Model 41 appears with both kinds and gets a different text for each, so the model alone does
  // not decide. Model 3 shows that kind 2 alone does not either.
  for (const Case c : {Case{37, 1, 8916}, Case{38, 2, 8916}, Case{41, 2, 8916}, Case{41, 1, 8911}, Case{3, 2, 8911}}) {
    SCOPED_TRACE(c.model);
    EXPECT_EQ(Dlg::InstructionText(c.model, c.kind), c.text);
  }
}

TEST(EnvelopeTemplateTest, TheLanguageChoosesTheTemplate) {
  struct Case {
    WORD language;
    bool vista;
    WORD form;
  };
  // The pair with 0x409 differs only in the flag and gives 163 or 161. Form 161 also serves
  // languages such as 0x419 and 0x0C0C.
  const Case cases[] = {{0x401, true, 164}, {0x40D, true, 164}, {0x411, true, 162}, {0x412, true, 161},
                        {192, true, 161},   {193, true, 161},   {0x409, true, 163}, {0x409, false, 161},
                        {0x419, true, 161}, {0x0C0C, true, 161}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    EXPECT_EQ(Dlg::ChooseTemplate(c.language, c.vista), c.form);
  }
}

}  // namespace
}  // namespace uitest
