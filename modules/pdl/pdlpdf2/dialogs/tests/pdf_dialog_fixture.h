// What the tests of the PDF module's dialogs stand on: the built QWPD31RT loaded from the
// driver directory (its templates and text tables), printer data whose driver directory is the
// one the platform maps onto the built modules, a setup block with the PDF defaults, and runs
// of the dialogs whose modal loops a test acts in.
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "CApiPDLDlg.h"
#include "PdfDialogBase.h"
#include "PdfSettings.h"
#include "pdl_settings_fixture.h"
#include "platform/msgbox.h"
#include "platform/paths.h"

namespace qv::pdf::test {

using qv::pdl::test::DialogRun;

// Every control of the three dialogs that a test reads.
inline constexpr std::initializer_list<int> kPdfControlIds = {
    1,    2,    1037, 1038, 1047, 1048, 1049, 1050, 1051, 1052, 1053, 1054, 1055, 1061, 1062, 1063,
    1064, 1066, 1067, 1068, 1069, 1070, 1071, 1073, 1074, 1075, 1076, 1077, 1078, 1079, 1080, 1081};

class PdfDialogFixture : public qv::pdl::test::SettingsDialogFixture {
 protected:
  void SetUp() override {
    Load(u"QWPD31RT.dll");
    pd.driverDirectory = qv::platform::kDriverDirectory;
    Pull();
    PdfSettings::SetDefaults(B());
    Model({{"PDFVersion", 17}, {"HelpSupport", 1}});
    qv::platform::ClearShownMessageBoxes();
    g_PrintAndSaveChecked = 0;
    g_SecurityChecked = 0;
  }
  void TearDown() override {
    qv::platform::SetMessageBoxResponder({});
    qv::platform::ClearShownMessageBoxes();
    SettingsDialogFixture::TearDown();
  }

  // The fake printer data keeps the packed block at an odd address, where its fields cannot be
  // bound to references: the tests work on an aligned copy, handed to the printer data before
  // each run (Push) and read back after it (Pull; also inside a run, before reading).
  PRINTER_SETUP_BLOCK& B() { return work_.block; }
  void Push() { std::memcpy(static_cast<void*>(&Block()), &work_.block, sizeof work_.block); }
  void Pull() { std::memcpy(&work_.block, static_cast<const void*>(&Block()), sizeof work_.block); }

  // "PDF Options" as the property sheet gets it from the module.
  DialogRun RunOptions(std::function<void(HWND)> act, int finish) {
    std::unique_ptr<CApiPDLDlg> dlg(static_cast<CApiPDLDlg*>(GetClass("PDLDLG")));
    EXPECT_NE(dlg, nullptr);
    return dlg ? Run(*dlg, std::move(act), finish) : DialogRun{};
  }
  // One of the dialogs of the test program's own copy (the module-wide flags are this
  // program's g_PrintAndSaveChecked and g_SecurityChecked).
  DialogRun Run(CApiPDLDlg& dlg, std::function<void(HWND)> act, int finish) {
    Push();
    DialogRun run = Open(dlg, std::move(act), finish, kPdfControlIds);
    Pull();
    return run;
  }

  std::u16string FolderOf() {
    WCHAR folder[260] = {};
    std::memcpy(folder, PdfSettings::PdfDefaultFolder(B()), sizeof folder);
    folder[259] = 0;
    return folder;
  }
  void SetFolder(const std::u16string& folder) {
    WCHAR text[260] = {};
    folder.copy(text, 259);
    std::memcpy(PdfSettings::PdfDefaultFolder(B()), text, sizeof text);
  }
  std::string Password(bool owner) {
    std::string text;
    EXPECT_TRUE(PdfSettings::ReadPassword(owner ? PdfSettings::PdfOwnerPassword(B()) : PdfSettings::PdfUserPassword(B()),
                                          text));
    return text;
  }
  // The texts of the message boxes shown since the last clear.
  static std::vector<std::u16string> Messages() {
    std::vector<std::u16string> out;
    for (const auto& m : qv::platform::ShownMessageBoxes()) out.push_back(m.text);
    return out;
  }

 private:
  struct alignas(8) AlignedBlock {
    PRINTER_SETUP_BLOCK block;
  };
  AlignedBlock work_{};
};

}  // namespace qv::pdf::test
