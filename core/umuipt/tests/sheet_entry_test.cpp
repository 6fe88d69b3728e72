// The sheet exports without a host window: the size query, the DEVMODE merge without a sheet,
// the host's destroy of an unknown sheet, the callbacks, the first page and the templates; and
// the font and help-name tables of the pages.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "PrinterCache.h"
#include "PropertySheets.h"
#include "UIManager.h"
#include "UiPrinterData.h"
#include "printer_setup.h"
#include "sheet_fixture.h"
#include "ui/HelpFileNames.h"
#include "ui_fixture.h"

namespace {

using namespace sheettest;

// The printer handle is made up and the name is null, so the answer must come without either. The
// rows take away the output bit in fMode, the output DEVMODE, or both; one lack is enough to turn
// the call into a size query.
TEST(SheetEntry, SizeQueryAnswersWithoutThePrinter) {
  struct Case {
    DWORD fMode;
    bool withOutput;
    const char* why;
  } cases[] = {{0, true, "fMode 0"}, {DM_OUT_BUFFER, false, "no output DEVMODE"}, {0, false, "neither"}};
  for (const Case& c : cases) {
    DEVMODEW out{};
    DOCUMENTPROPERTYHEADER h{};
    h.cbSize = sizeof h;
    h.hPrinter = reinterpret_cast<HANDLE>(0x1234);  // never opened
    h.pszPrinterName = nullptr;
    h.fMode = c.fMode;
    h.pdmOut = c.withOutput ? &out : nullptr;
    // The size comes back twice, as the result and in cbOut, and both must agree.
    EXPECT_EQ(DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&h)), 2268) << c.why;
    EXPECT_EQ(h.cbOut, 2268u) << c.why;
  }
  // A null header gives 0 from the document export but -1 from the device export. LastSheetExport
  // is read right after each call, since the next call overwrites it; it changes even when the
  // call had no header to work on.
  EXPECT_EQ(DrvDocumentPropertySheets(nullptr, 0), 0) << "no header at all";
  EXPECT_EQ(LastSheetExport(), 1);
  EXPECT_EQ(DrvDevicePropertySheets(nullptr, 0), -1);
  EXPECT_EQ(LastSheetExport(), 0);
}

// Stored values win over the setup block. In the fifth row both are missing: 1 << 8 puts 1 in bits
// 8-9 and leaves bit 10 clear, the same as stored values 1 and 0, so page 1 opens. The last row
// has 2 in bits 8-9, Quick Print alone, so page 0.
TEST(SheetEntry, FirstPageFromTheTabOptions) {
  struct Case {
    int tabs, quick;  // -1: value missing
    DWORD lockFlags;  // defaults: bits 8-9 and bit 10
    int start;
    const char* why;
  } cases[] = {
      {1, 0, 0, 1, "Quick Print shown but not the default: the second page"},
      {1, 1, 0, 0, "Quick Print is the default page"},
      {0, 0, 0, 0, "no Quick Print"},
      {2, 0, 0, 0, "Quick Print alone"},
      {-1, -1, 1u << 8, 1, "both from the setup block"},
      {-1, -1, (1u << 8) | (1u << 10), 0, "the setup block's Quick Print default"},
      {-1, 0, 2u << 8, 0, "tab option 2 from the setup block"},
  };
  for (const Case& c : cases) {
    // Fresh printer data for every row, or a value stored by an earlier row would answer where
    // this one wants it missing.
    SheetPrinterData pd;
    PRINTER_SETUP_BLOCK s{};
    s.lockFlags = c.lockFlags;
    pd.SetSetupBlock(s);
    auto put = [&](const char* name, int v) {
      // A negative value stores nothing, which sends StartPageOf to lockFlags for that option.
      if (v < 0) return;
      const DWORD d = static_cast<DWORD>(v);
      pd.SetPrinterRegData(name, REG_DWORD, &d, sizeof d);
    };
    put("QvTabOptions", c.tabs);
    put("QvQPDefault", c.quick);
    EXPECT_EQ(StartPageOf(&pd), c.start) << c.why;
  }
}

// Bit 14 of installedOptions matters for kind 2: 109 with it, 110 without it, and a null block
// counts as without.
TEST(SheetEntry, PageTemplatesByKind) {
  PRINTER_SETUP_BLOCK lite{};
  lite.installedOptions = 1u << 14;
  PRINTER_SETUP_BLOCK full{};
  EXPECT_EQ(PageTemplateOf(0, &full), 107);
  EXPECT_EQ(PageTemplateOf(1, &full), 108);
  EXPECT_EQ(PageTemplateOf(2, &lite), 109);
  EXPECT_EQ(PageTemplateOf(2, &full), 110);
  EXPECT_EQ(PageTemplateOf(2, nullptr), 110);
  // An unknown kind gets 110 even with the bit set, so it does not go through the choice made for
  // kind 2.
  EXPECT_EQ(PageTemplateOf(7, &lite), 110);
}

TEST(SheetEntry, Callbacks) {
  CPSUICBPARAM p{};
  p.Reason = CPSUICB_REASON_APPLYNOW;
  EXPECT_EQ(DocumentPropertyCallback(&p), CPSUICB_ACTION_ITEMS_APPLIED);
  EXPECT_EQ(p.Result, static_cast<ULONG_PTR>(CPSUI_OK));
  p.Reason = 1;
  // Cleared first, so that the CPSUI_OK left by the Apply above cannot pass for an answer to this
  // reason.
  p.Result = 0;
  EXPECT_EQ(DocumentPropertyCallback(&p), CPSUICB_ACTION_ITEMS_APPLIED);
  EXPECT_EQ(p.Result, 0u);
  EXPECT_EQ(DevicePropertyCallback(nullptr), CPSUICB_ACTION_NONE);
  EXPECT_EQ(DevicePropertyCallback(&p), CPSUICB_ACTION_NONE) << "not APPLYNOW";
  // An int is smaller than a sheet record, so the callback must turn this address down by looking
  // it up, not by reading fields through it.
  int notARecord = 0;
  p.Reason = CPSUICB_REASON_APPLYNOW;
  p.UserData = reinterpret_cast<ULONG_PTR>(&notARecord);
  EXPECT_EQ(DevicePropertyCallback(&p), CPSUICB_ACTION_NONE) << "an unknown sheet";
}

TEST(SheetEntry, InfoHeaderAndUnknownReasons) {
  PROPSHEETUI_INFO info{};
  PROPSHEETUI_INFO_HEADER h{};
  info.Reason = PROPSHEETUI_REASON_GET_INFO_HEADER;
  EXPECT_EQ(ShowUI(&info, nullptr, nullptr, reinterpret_cast<LPARAM>(&h)), 1);
  EXPECT_EQ(h.Flags, PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE);
  EXPECT_EQ(h.pTitle, nullptr);
  EXPECT_EQ(info.Result, 1u);
  info.Reason = PROPSHEETUI_REASON_GET_ICON;
  EXPECT_EQ(ShowUI(&info, nullptr, nullptr, 0), 0);
  // An unknown reason counts as handled and gives 1, unlike the icon request above, which gives 0.
  info.Reason = 77;
  EXPECT_EQ(ShowUI(&info, nullptr, nullptr, 0), 1);
  info.Reason = PROPSHEETUI_REASON_INIT;
  EXPECT_EQ(ShowUI(&info, nullptr, nullptr, 0), 0) << "a device sheet without its header";
}

// An empty fixture with its own name: GoogleTest does not let TEST and TEST_F share one suite, so
// SheetEntry cannot be used for the tests that need a printer.
class SheetEntryPrinter : public uitest::UiTest {};

TEST_F(SheetEntryPrinter, DestroyOfAnUnknownSheetOnlyEmptiesTheThreadsCache) {
  // Puts one entry into this thread's cache, so that the count of 0 after the destroy is the work
  // of the destroy.
  ASSERT_NE(GetPrinterClass(nullptr, uitest::kPrinter, true, 1), nullptr);
  PRINTER_CACHE* cache = GetThreadPrinterCache();
  ASSERT_NE(cache, nullptr);
  ASSERT_EQ(cache->GetCount(), 1);
  // Every pointer in these bytes would be 0xCDCD..., so a destroy that followed one instead of
  // checking the address first would crash here.
  std::vector<BYTE> stale(sizeof(SHEET_RECORD), 0xCD);  // looks like a record, was never one
  PROPSHEETUI_INFO info{};
  info.Reason = PROPSHEETUI_REASON_DESTROY;
  info.UserData = reinterpret_cast<ULONG_PTR>(stale.data());
  EXPECT_EQ(ShowUI(&info, nullptr, nullptr, 0), 1);
  EXPECT_EQ(cache->GetCount(), 0);
  EXPECT_FALSE(IsLiveSheetRecord(stale.data()));
}

TEST_F(SheetEntryPrinter, MergeWithoutASheetCopiesDuplexForTheFieldsWithoutIt) {
  std::vector<BYTE> current(2268);
  DOCUMENTPROPERTYHEADER h{};
  h.cbSize = sizeof h;
  h.pszPrinterName = Keep(uitest::kPrinter);
  h.fMode = DM_OUT_BUFFER;
  h.pdmOut = reinterpret_cast<DEVMODEW*>(current.data());
  h.cbOut = static_cast<DWORD>(current.size());
  // With no input DEVMODE the call hands out the printer's own, which becomes the starting point
  // of both rows below.
  ASSERT_EQ(DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&h)), 1);
  const auto* base = reinterpret_cast<const DEVMODEW*>(current.data());
  EXPECT_EQ(h.cbOut, static_cast<DWORD>(base->dmDriverExtra) + 220);
  // The rows depend on this: the input asks for DMDUP_VERTICAL, which is 2, so a result of 1 can
  // come from the printer alone.
  ASSERT_EQ(base->dmDuplex, 1);

  // Neither field set has DM_DUPLEX (0x1000). They differ in one bit, 0x2 (DM_PAPERSIZE), and that
  // is enough to change the result from 2 to 1.
  struct Case {
    DWORD fields;
    SHORT expected;
    const char* why;
  } cases[] = {
      {0x2F03, DMDUP_VERTICAL, "the application's fields without duplex: its duplex is taken anyway"},
      {0x2F01, 1, "other fields without duplex: the printer's duplex stays"},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> in(current), out(current.size());
    auto* dm = reinterpret_cast<DEVMODEW*>(in.data());
    dm->dmFields = c.fields;
    dm->dmDuplex = DMDUP_VERTICAL;
    h.fMode = DM_IN_BUFFER | DM_OUT_BUFFER;
    h.pdmIn = dm;
    h.pdmOut = reinterpret_cast<DEVMODEW*>(out.data());
    // cbOut is input and output: the call leaves a size in it, so every round states the buffer's
    // size again.
    h.cbOut = static_cast<DWORD>(out.size());
    ASSERT_EQ(DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&h)), 1) << c.why;
    EXPECT_EQ(reinterpret_cast<DEVMODEW*>(out.data())->dmDuplex, c.expected) << c.why;
  }

  // An output buffer smaller than the DEVMODE is written only as far as it goes.
  std::vector<BYTE> small(300, 0xEE);
  h.fMode = DM_OUT_BUFFER;
  h.pdmIn = nullptr;
  h.pdmOut = reinterpret_cast<DEVMODEW*>(small.data());
  // The buffer has 300 bytes but the call is told 256, so the last 44 are guard bytes: a write
  // past the stated size shows as a changed 0xEE.
  h.cbOut = 256;
  DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&h));
  for (size_t i = 256; i < small.size(); ++i) ASSERT_EQ(small[i], 0xEE) << "byte " << i << " past the stated size";
}

// Apply on the printer's own sheet stores the sheet's copy of the setup block, but an unlock
// made for this sheet and a typed password stay in the copy.
TEST_F(SheetEntryPrinter, DeviceApplyKeepsTheStoredLocksAndNoTypedPassword) {
  CUiPrinterData sheet;
  CUiPrinterData* pd = &sheet;
  ASSERT_TRUE(pd->Setup(nullptr, uitest::kPrinter, 2, true, true, 0, false));
  PRINTER_SETUP_BLOCK* copy = pd->GetPrinterSetup();
  ASSERT_NE(copy, nullptr);
  copy->lockFlags |= 1u << 7;  // a stored black-and-white lock
  ASSERT_TRUE(pd->SavePrinterSetup());
  // From here the sheet's copy and the store differ in three ways: the lock, the memory size and
  // the password. Apply must treat each by its own rule, so these changes come after the save.
  copy->lockFlags &= ~(1u << 7);  // unlocked for this sheet
  copy->installedMemory = 512;
  std::memcpy(copy->szLockPasswordEntered, "1234", 5);

  CUIManager manager(nullptr, 2);
  manager.SetPrinterData(pd);
  SHEET_RECORD* record = NewSheetRecord(uitest::kPrinter);
  ASSERT_NE(record, nullptr);
  // Apply goes from UserData to the record, its manager and the manager's printer data, so this
  // chain must be complete before the callback runs.
  record->pManager = &manager;
  CPSUICBPARAM p{};
  p.cbSize = sizeof p;
  p.Reason = CPSUICB_REASON_APPLYNOW;
  p.UserData = reinterpret_cast<ULONG_PTR>(record);
  EXPECT_EQ(DevicePropertyCallback(&p), CPSUICB_ACTION_ITEMS_APPLIED);
  EXPECT_EQ(p.Result, static_cast<ULONG_PTR>(CPSUI_OK));
  // The manager lives on this test's stack, so the record lets go of it before it is freed.
  record->pManager = nullptr;
  FreeSheetRecord(record);

  EXPECT_EQ(copy->lockFlags & (1u << 7), 0u) << "the sheet goes on unlocked";
  // A second object reads the printer again; the sheet's own copy could not tell what was stored.
  CUiPrinterData stored;
  ASSERT_TRUE(stored.Setup(nullptr, uitest::kPrinter, 2, true, true, 0, false));
  const PRINTER_SETUP_BLOCK* back = stored.GetPrinterSetup();
  ASSERT_NE(back, nullptr);
  // Proves that Apply wrote something. Without it the lock check below would also pass if nothing
  // had been saved.
  EXPECT_EQ(back->installedMemory, 512u);
  EXPECT_NE(back->lockFlags & (1u << 7), 0u) << "the stored lock stays";
  EXPECT_EQ(back->szLockPasswordEntered[0], 0);
}

TEST(SheetPages, DialogFontByLanguage) {
  // The whole language number counts, not its primary part: 0x040C and 0x0C0C are both French, yet
  // get different faces, as do 0x0416 and 0x0816 for Portuguese. 192 and 193 stand for Simplified
  // and Traditional Chinese, as charsets 134 and 136 show.
  struct Case {
    WORD language;
    bool vista;
    BYTE charSet;
    int size;
    std::u16string face;
  } cases[] = {
      {0x0409, true, 1, 8, u"Segoe UI"},
      {0x0409, false, 1, 8, u"Microsoft Sans Serif"},
      {0x0411, true, 128, 9, u"Ms UI Gothic"},
      {0x0412, true, 129, 9, u"Gulim"},
      {0x041E, true, 222, 8, u"Microsoft Sans Serif"},
      {192, true, 134, 9, u"Simsun"},
      {193, true, 136, 9, u"PMingliu"},
      {0x040C, true, 1, 8, u"Segoe UI"},
      {0x0C0C, true, 1, 8, u"Microsoft Sans Serif"},  // French (Canada) is not counted as Western here
      {0x0816, true, 1, 8, u"Microsoft Sans Serif"},
      {0x0416, true, 1, 8, u"Segoe UI"},
      {0x0419, true, 1, 8, u"Microsoft Sans Serif"},
  };
  for (const Case& c : cases) {
    const CUIManager::DialogFont f = CUIManager::DialogFontFor(c.language, c.vista);
    EXPECT_EQ(f.charSet, c.charSet) << std::hex << c.language;
    EXPECT_EQ(f.pointSize, c.size) << std::hex << c.language;
    EXPECT_EQ(std::u16string(f.face), c.face) << std::hex << c.language;
  }
}

TEST(SheetPages, HelpFileNames) {
  EXPECT_EQ(qv::help::MakeChmNameGK(0x0407), u"QWGKDE28.CHM");
  EXPECT_EQ(qv::help::MakeChmNameGK(0x0418), u"QWGKRO28.CHM");
  // The two kinds of name treat a missing language differently: this one falls back to the English
  // file, while ContextHelpFile gives an empty string.
  EXPECT_EQ(qv::help::MakeChmNameGK(0x0427), u"QWGKEN28.CHM") << "a language without its own file";
  EXPECT_EQ(qv::help::MakeChmNameGO(193), u"QWGOCT28.CHM");
  EXPECT_EQ(qv::help::ContextHelpFile(0x0415), u"QWWTPL28.HLP");
  EXPECT_EQ(qv::help::ContextHelpFile(0x0413), u"") << "Dutch has no context help of its own";

  // Base features with the flags the feature-help rules read, as the model data holds them.
  qv::testing::FakePrinterData pd;
  struct Case {
    const char* why;
    WORD language;
    bool lowEnd, zadar;
    std::u16string feature, output;
  } cases[] = {
      {"high end, English", 0x0409, false, false, u"QWFHEN28.CHM", u"QWOHEN28.CHM"},
      {"low end, Spanish", 0x040A, true, false, u"QWFLSP28.CHM", u"QWOLEN28.CHM"},
      {"Japanese reads QWAL", 0x0411, false, false, u"QWALJP28.CHM", u"QWOHEN28.CHM"},
      {"Korean reads QWFL", 0x0412, false, false, u"QWFLKO28.CHM", u"QWOHEN28.CHM"},
      {"Traditional Chinese", 193, false, false, u"QWFHTS28.CHM", u"QWOHEN28.CHM"},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> base(300, 0);
    base[0] = 1;    // type BASE_FEATURES
    // The size is little-endian: 44 + 1 * 256 = 300. It must match the length of the vector, so
    // change them together.
    base[4] = 44;   // record size 300 (0x12C), header included
    base[5] = 1;
    // HelpIDGroup (16-bit at 274): 2 is the demo list's low-end group.
    base[274] = c.lowEnd ? 2 : 1;
    EXPECT_EQ(qv::help::MakeChmNameF(c.language, base.data(), u"C:\\nowhere\\"), c.feature) << c.why;
    // This name takes no language, so the Spanish row still ends in EN; the group alone turns QWOH
    // into QWOL.
    EXPECT_EQ(qv::help::MakeChmNameO(base.data()), c.output) << c.why;
  }
  // German is asked for, but without base features the high-end English name comes back.
  EXPECT_EQ(qv::help::MakeChmNameF(0x0407, nullptr, u""), u"QWFHEN28.CHM") << "no base features";
}

}  // namespace
