// The Device Settings dialogs over a small printer in memory: the Device Settings tab's
// printer with the output-language records it is given, a model built by the test (sources,
// sizes, options and the output languages it lists), the built resource library's templates and
// texts, and the dialogs run while a test's steps wait for them.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "ModelFields.h"
#include "device_fixture.h"
#include "module_registry.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/ui_driver.h"

namespace devdlgtest {

namespace ui = qv::platform::ui;

#pragma pack(push, 1)
// Packed to single bytes so that the kinds follow MD_BASE with no padding between. The array has
// four places, and BuildModel cuts a longer list to fit.
struct BaseWithKinds {
  MD_BASE base;
  WORD kinds[4];
};
#pragma pack(pop)

// Filled by position in the tests, so the order of the members matters. The default size mask of 1
// offers only the first size, and a source with value 7 is the automatic one, which gets no tray.
struct Source {
  WORD stringId, valueId;
  DWORD sizes = 1;
  BYTE customPaper = 0;
  WORD minFirst = 0, maxFirst = 0, minSecond = 0, maxSecond = 0;
};

// The defaults describe one automatic source and two trays, three sizes and one output language of
// kind 0. A size's place in the list is its bit in a source's mask, and one more than that place
// is its form number.
struct DialogModel {
  std::vector<std::pair<std::string_view, LONG>> keys;
  std::vector<WORD> pdlKinds = {0};
  std::vector<Source> sources = {{9101, 7}, {9102, 1}, {9103, 2}};
  std::vector<WORD> sizes = {9201, 9202, 9203};
  DWORD installedSources = 0xFFFF;  // the ENTRY_CODE record's mask
  std::vector<std::pair<WORD, WORD>> options;  // PRINTER_SET_UP kind and text
};

// Turns the shape into model records. Sizes and sources are added in list order because masks and
// stored entries refer to them by position. Each record is filled before the next Add, so no
// reference is used after a later record has been appended; keep it that way when adding fields.
inline constrainttest::Model BuildModel(const DialogModel& shape) {
  constrainttest::Model m;
  auto& b = m.Add<BaseWithKinds>(MDT_BASE_FEATURES);
  for (const auto& [key, value] : shape.keys) {
    bool found = false;
    // Keys are looked up by name among the base record's fields, and the number is stored through
    // the field's description. A misspelt key fails the expectation below, where it would
    // otherwise leave the model silently without the setting.
    for (const MdField& f : ModelRecordFields(MDT_BASE_FEATURES)) {
      if (f.key == key) {
        MdStoreNumber(reinterpret_cast<BYTE*>(&b), f, value);
        found = true;
      }
    }
    EXPECT_TRUE(found) << key;
  }
  b.base.wPdlCount = static_cast<WORD>(std::min<size_t>(shape.pdlKinds.size(), 4));
  for (size_t i = 0; i < b.base.wPdlCount; ++i) b.kinds[i] = shape.pdlKinds[i];
  for (WORD text : shape.sizes) m.Add<MD_MEDIA_SIZE>(MDT_MEDIA_SIZE).StringID = text;
  for (const Source& s : shape.sources) {
    auto& r = m.Add<MD_MEDIA_SOURCE>(MDT_MEDIA_SOURCE);
    r.StringID = s.stringId;
    r.ValueID = s.valueId;
    r.MediaSize = s.sizes;
    r.CustomPaper = s.customPaper;
    r.MinPageWidth = s.minFirst;
    r.MaxPageWidth = s.maxFirst;
    r.MinPageLength = s.minSecond;
    r.MaxPageLength = s.maxSecond;
  }
  auto& code = m.Add<MD_ENTRY_CODE>(MDT_ENTRY_CODE);
  code.MediaSource = shape.installedSources;
  for (const auto& [kind, text] : shape.options) {
    auto& o = m.Add<MD_PRINTER_SET_UP>(MDT_PRINTER_SET_UP);
    o.Description = kind;
    o.StringID = text;
  }
  return m;
}

// The printer data's answer for the installed output language: the kind of the first enabled
// record, or XPS when none is enabled.
class DialogPrinter : public devicetest::DevicePrinter {
 public:
  // Reads PDL1, PDL2 and so on up to PDL19, skipping records without the load flag. With PDL1
  // disabled and PDL2 enabled as kind 3 it sets number to 2 and returns 3. When nothing is enabled
  // it returns 11 and leaves number as the caller had it.
  BYTE FindInstalledPdl(BYTE* number) override {
    for (WORD n = 1; n < 20; ++n) {
      MODULE_REGISTRY_ENTRY e{};
      // The first missing number ends the search, so a test has to record its languages without
      // gaps from 1.
      if (!GetModuleRegistryEntry(("PDL" + std::to_string(n)).c_str(), &e)) break;
      if ((e.dwFlags & MODULE_FLAG_LOAD) == 0) continue;
      if (number != nullptr) *number = static_cast<BYTE>(n);
      return static_cast<BYTE>(e.dwFlags & MODULE_FLAG_PDL_MASK);
    }
    return 11;
  }
};

class DialogTest : public devicetest::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    // A fatal failure in the base set-up only returns from that function, so it has to be checked
    // here before its objects are used.
    if (HasFatalFailure()) return;
    dp.texts = pd.texts;
    dp.resources = pd.resources;
    dp.directory = qv::platform::kDriverDirectory;
    const std::pair<WORD, const char16_t*> names[] = {{9101, u"Auto Select"}, {9102, u"Cassette 1"}, {9103, u"MP Tray"},
                                                      {9104, u"Cassette 2"},  {9201, u"A4"},         {9202, u"Letter"},
                                                      {9203, u"A5"}};
    for (const auto& [id, text] : names) dp.texts[id] = text;
    // The base fixture prepared pd; from here on the dialogs reach dp through the collection,
    // which is why the texts and resources are copied over first.
    collection.printerData = &dp;
    UseModel({});
  }
  void TearDown() override {
    // Drops steps that are still waiting, so that one test's script can't act on a dialog of the
    // next.
    ui::ResetModalScript();
    DeviceTest::TearDown();
  }

 public:
  // Replaces the model, setup block, DEVMODE and language together. SetUp has already called it
  // with the default shape, and a test calls it again before opening its dialog. Registry values
  // written earlier are not removed here.
  void UseModel(const DialogModel& shape, PRINTER_SETUP_BLOCK setup = constrainttest::SetupBlock()) {
    dp.SetModelImage(BuildModel(shape).bytes());
    dp.SetSetupBlock(setup);
    dp.SetDevMode(qv::testing::MakeDefaultDevMode());
    dp.userLanguage = 0x0409;
  }
  void Record(WORD n, BYTE kind, bool enabled, DWORD moduleId, const char* file, const char* engineClass) {
    MODULE_REGISTRY_ENTRY e{};
    e.cbSize = sizeof e;
    std::strncpy(e.szEngineFile, file, sizeof e.szEngineFile - 1);
    std::strncpy(e.szEngineClass, engineClass, sizeof e.szEngineClass - 1);
    e.dwModuleId = moduleId;
    // The kind sits in the low bits and the load flag beside it, the two parts FindInstalledPdl
    // takes apart again.
    e.dwFlags = kind | (enabled ? MODULE_FLAG_LOAD : 0);
    dp.SetModuleRegistryEntry(("PDL" + std::to_string(n)).c_str(), &e);
  }
  PRINTER_SETUP_BLOCK* setup() { return dp.GetPrinterSetup(); }
  // A missing value and an empty one both come back as an empty vector; HasValue tells them apart.
  std::vector<BYTE> Value(const char* name) {
    auto found = dp.values().find(name);
    return found != dp.values().end() ? found->second.data : std::vector<BYTE>{};
  }
  bool HasValue(const char* name) { return dp.values().count(name) != 0; }
  // Gives 0 for a missing value and for one that isn't exactly 4 bytes, so an expected 0 alone
  // doesn't prove that the value was written.
  DWORD Dword(const char* name) {
    const std::vector<BYTE> v = Value(name);
    DWORD d = 0;
    if (v.size() == 4) std::memcpy(&d, v.data(), 4);
    return d;
  }
  void PutDword(const char* name, DWORD value) {
    dp.SetPrinterRegData(name, REG_DWORD, &value, sizeof value);
  }
  // Cuts each UTF-16 unit to one char, which keeps ASCII texts intact and is enough for the texts
  // compared here.
  static std::string Narrow(const std::u16string& t) { return std::string(t.begin(), t.end()); }
  static std::string TextOf(HWND d, int id) { return Narrow(ui::TextOf(GetDlgItem(d, id))); }
  static std::vector<std::string> Items(HWND d, int id) {
    std::vector<std::string> out;
    for (const auto& t : ui::ItemTexts(GetDlgItem(d, id))) out.push_back(Narrow(t));
    return out;
  }
  static bool Checked(HWND d, int id) { return ui::CheckStateOf(GetDlgItem(d, id)) == BST_CHECKED; }
  static bool Enabled(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != FALSE; }
  static bool Shown(HWND d, int id) { return ui::IsShown(GetDlgItem(d, id)); }
  // The field is emptied first, since typing adds to what is there, and the text then goes in as
  // keystrokes so that the field's own input handling takes part.
  static void Type(HWND d, int id, const char16_t* text) {
    HWND field = GetDlgItem(d, id);
    SetWindowTextW(field, u"");
    ui::TypeText(field, text);
  }
  static void Press(HWND d, int id) { ui::PressButton(GetDlgItem(d, id)); }
  // Presses OK on the message box that comes up, keeping its text.
  void ExpectMessage(std::string* text) {
    // Call this before the action that opens the box, because that action doesn't return until the
    // box is closed. The string is written only when the box comes up, so it has to outlive the
    // call.
    ui::WhenModal([text](HWND box) {
      std::string all;
      for (HWND c = GetWindow(box, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) all += Narrow(ui::TextOf(c)) + "|";
      *text = all;
      HWND ok = GetDlgItem(box, IDOK);
      if (ok != nullptr) {
        ui::PressButton(ok);
      } else {
        // A box without an OK button is closed by a posted message, which is handled after this
        // step has returned.
        PostMessageW(box, WM_CLOSE, 0, 0);
      }
    });
  }

  DialogPrinter dp;
};

}  // namespace devdlgtest
