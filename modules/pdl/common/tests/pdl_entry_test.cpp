// The output modules' shared entry with the values of a PCL-like and a PDF-like module.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "PdlModuleEntry.h"
#include "platform/msgbox.h"
#include "testing/fake_module_mgr.h"

namespace {

// Counts the runs of MakeEngine, so a test can tell a refused request from one that made an engine
// and dropped it.
int g_made = 0;
void* MakeEngine() {
  ++g_made;
  // A marker that is only compared, never followed. It differs from MakeDialog's 0x3, so the
  // result shows which factory ran.
  return reinterpret_cast<void*>(0x1);
}
void* MakeDialog() { return reinterpret_cast<void*>(0x3); }
void* Throwing() { throw std::runtime_error("no memory"); }

const PDL_MODULE_INFO kPcl{"QW5C31RT.dll", "CPdlPcl5C", "CPdl5CControlSet", "PCL5CDLG", "Pdl5c.dll Caught any exception!",
                           1213, 1, 0x301, true, 1, &MakeEngine, nullptr, &MakeDialog};
// Its engine factory throws, which lets this one record serve both the exception check and the
// install cases without a language test.
const PDL_MODULE_INFO kPdf{"QWPD31RT.dll", "CPdlPdf", "CPdlPdfControlSet", "PDLPdfDLG", "PdlPDF.dll Caught any exception!",
                           1216, 7, 0x107, false, 0, &Throwing, nullptr, nullptr};

// Packs the extra arguments into the va_list that the entry expects. Install and uninstall are
// called with none, so the entry must not read the list for them; a query takes a pointer to its
// state record.
int Command(const PDL_MODULE_INFO& info, DWORD command, CApiModuleMgr* mgr, ...) {
  va_list args;
  va_start(args, mgr);
  const int result = PdlRunQVModuleCmd(info, nullptr, command, mgr, 0, args);
  va_end(args);
  return result;
}

TEST(PdlEntryTest, GetClassComparesEngineCollectionAndDialogWithoutCase) {
  g_made = 0;
  EXPECT_EQ(PdlGetClass(kPcl, "cpdlpcl5c", 14), reinterpret_cast<void*>(0x1));
  EXPECT_EQ(g_made, 1);
  EXPECT_EQ(PdlGetClass(kPcl, "CPdl5CControlSet", 14), nullptr) << "no collection made by this module";
  EXPECT_EQ(PdlGetClass(kPcl, "pdldlg", 14), reinterpret_cast<void*>(0x3));
  EXPECT_EQ(PdlGetClass(kPcl, "PCL5CDLG", 14), nullptr) << "the dialog is asked for as PDLDLG";
  EXPECT_EQ(PdlGetClass(kPcl, nullptr, 14), nullptr);
  EXPECT_EQ(PdlGetClass(kPdf, "CPdlPdf", 14), nullptr) << "an exception gives null";
  // Empties the record of boxes first, so the single box counted below belongs to the call with
  // version 13.
  qv::platform::ClearShownMessageBoxes();
  EXPECT_EQ(PdlGetClass(kPcl, "CPdlPcl5C", 13), nullptr);
  ASSERT_EQ(qv::platform::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(g_made, 1) << "a wrong version makes nothing";
}

// The PCL record is refused with 1 when plug-ins are unsupported and with 9 when its language is
// not listed. The PDF record installs with both switched off, so neither test may apply to it.
TEST(PdlEntryTest, InstallRules) {
  const struct {
    const char* why;
    const PDL_MODULE_INFO* info;
    bool plugIns;
    bool listed;
    int result;
  } cases[] = {
      {"PCL module", &kPcl, true, true, 0},
      {"PCL module without plug-in support", &kPcl, false, true, 1},
      {"PCL module on a model without its language", &kPcl, true, false, 9},
      {"PDF module on any model", &kPdf, false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // A new manager for each case starts with an empty list, so a length of 1 or 0 shows what this
    // install did.
    qv::testing::FakeModuleMgr mgr;
    mgr.SetPlugInSupported(c.plugIns);
    mgr.SetPdlListed(c.info->languageCode, c.listed);
    EXPECT_EQ(Command(*c.info, MODULE_CMD_INSTALL, &mgr), c.result);
    EXPECT_EQ(mgr.ListLength("PDL"), c.result == 0 ? 1 : 0);
    // A refused install leaves no record, so there is nothing further to read.
    if (c.result != 0) continue;
    MODULE_REGISTRY_ENTRY r{};
    ASSERT_TRUE(mgr.GetModuleRegistryEntry("PDL1", &r));
    EXPECT_EQ(r.dwFlags, c.info->registryFlags);
    EXPECT_EQ(r.wBlockId, 0);
    EXPECT_EQ(Command(*c.info, MODULE_CMD_INSTALL, &mgr), 0);
    EXPECT_EQ(mgr.ListLength("PDL"), 1) << "a second install rewrites its own record";
  }
}

TEST(PdlEntryTest, QueryAndUninstall) {
  qv::testing::FakeModuleMgr mgr;
  // This relies on the fake manager's defaults letting the PCL module in. The order matters too:
  // PCL takes PDL1, and PDF comes behind it until the uninstall below moves it to PDL1.
  ASSERT_EQ(Command(kPcl, MODULE_CMD_INSTALL, &mgr), 0);
  ASSERT_EQ(Command(kPdf, MODULE_CMD_INSTALL, &mgr), 0);
  MODULE_STATE_INFO state{};
  EXPECT_EQ(Command(kPdf, MODULE_CMD_QUERY, &mgr, &state), 0);
  EXPECT_EQ(state.dwState, MODULE_STATE_ENABLED);
  EXPECT_EQ(state.bStandard, 0) << "the PDF module is installed only on request";
  // A query without a state record to fill gives 0xFFFF, although the module is installed.
  EXPECT_EQ(Command(kPcl, MODULE_CMD_QUERY, &mgr, nullptr), 0xFFFF);
  EXPECT_EQ(Command(kPcl, MODULE_CMD_GET_DATA_SIZE, &mgr, &state), 10);
  EXPECT_EQ(Command(kPcl, 603, &mgr), 10);
  EXPECT_EQ(Command(kPcl, MODULE_CMD_UNINSTALL, &mgr), 0);
  MODULE_REGISTRY_ENTRY r{};
  ASSERT_TRUE(mgr.GetModuleRegistryEntry("PDL1", &r));
  EXPECT_EQ(r.dwModuleId, 1216u) << "the record behind moves down";
  // The record is already gone, so a second uninstall gives 11 and must leave the PDF module's
  // record alone.
  EXPECT_EQ(Command(kPcl, MODULE_CMD_UNINSTALL, &mgr), 11);
  qv::testing::FakeModuleMgr other;
  // The 1 is kPcl's language code. This manager has no record of the module either, so the 9 shows
  // that the language is tested before the list is searched.
  other.SetPdlListed(1, false);
  EXPECT_EQ(Command(kPcl, MODULE_CMD_QUERY, &other, &state), 9) << "the model test comes first";
}

}  // namespace
