// The main tab collection: which pages each sheet shows, the keeping of the main section in a
// DEVMODE's chain and its carry-over from one DEVMODE to another.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "MainControlSets.h"
#include "PanelBinding.h"
#include "devmode/DefaultMainSection.h"
#include "ModelFields.h"
#include "ModelRecords.h"
#include "model_record.h"
#include "private_section.h"
#include "testing/fake_printer_data.h"
#include "testing/stubs.h"

namespace fsmaintest {
namespace {

using qv::fsmain::CMainControlSets;

// A printer data with a BASE_FEATURES record set key by key, output bins and finishers.
class ModelData : public qv::testing::FakePrinterData {
 public:
  // The base record is 1024 zero bytes with its size in the header, so every feature is off until
  // a test sets it. The setup block starts as zeros too.
  ModelData() : base_(1024, 0) {
    auto* h = reinterpret_cast<MODEL_RECORD_HEADER*>(base_.data());
    h->dwSize = DWORD(base_.size());
    PRINTER_SETUP_BLOCK setup{};
    SetSetupBlock(setup);
    SetVerifying(true);  // the collection checks inside the printer data's verification run
  }
  // The key is looked up in the field table of the base record, and the value is written at that
  // field's offset in that field's width. Tests can thus name a feature without knowing where it
  // lies.
  void Set(const std::string& key, LONG value) {
    for (const MdField& f : ModelRecordFields(MDT_BASE_FEATURES)) {
      if (f.key != key) continue;
      BYTE* p = base_.data() + f.offset;
      switch (f.kind) {
        case MdFieldKind::U8:
        case MdFieldKind::Flag:
          *p = BYTE(value);
          return;
        case MdFieldKind::U16:
        case MdFieldKind::I16:
        case MdFieldKind::Mm10: {
          // The two-byte kinds differ only in how they are read, so they share one way of writing.
          // The copy by bytes needs no alignment of the offset.
          const WORD w = WORD(value);
          std::memcpy(p, &w, sizeof w);
          return;
        }
        // Flags share a double word, so only the field's own bits may change. With width 2 and
        // shift 4 the mask is 3 << 4 = 0x30, and the value 2 sets 0x20. A width of 32 has a case
        // of its own because shifting a 32-bit value by 32 is undefined.
        case MdFieldKind::Bits: {
          DWORD d = 0;
          std::memcpy(&d, p, sizeof d);
          const DWORD mask = (f.width >= 32 ? 0xFFFFFFFFu : ((1u << f.width) - 1u)) << f.shift;
          d = (d & ~mask) | ((DWORD(value) << f.shift) & mask);
          std::memcpy(p, &d, sizeof d);
          return;
        }
        // The remaining kinds are written as four bytes.
        default:
          std::memcpy(p, &value, sizeof value);
          return;
      }
    }
    // Reached only when no field has the key. A misspelt key must fail the test, since the feature
    // would otherwise just stay off.
    FAIL() << "no key " << key;
  }
  // Stores the value as the registry would hold it: type 4 is REG_DWORD and the data are its four
  // bytes. A name that was never set counts as missing, which the tests keep apart from a stored
  // 0.
  void SetDword(const char* name, DWORD v) {
    auto& stored = values()[name];
    stored.type = 4;
    stored.data.assign(reinterpret_cast<BYTE*>(&v), reinterpret_cast<BYTE*>(&v) + sizeof v);
  }
  // The argument is the index of a finisher in the order of the AddFinisher calls, counted from 0.
  // It may point past the last one, which a test uses on purpose.
  void AddBin(WORD finisher) {
    MD_OUTPUT_BIN b{};
    b.hdr.dwSize = sizeof b;
    b.Finisher = finisher;
    bins.push_back(b);
  }
  void AddFinisher(BYTE staple, WORD punch, BYTE offset) {
    MD_FINISHER f{};
    f.hdr.dwSize = sizeof f;
    f.Staple = staple, f.Punch = punch, f.Offset = offset;
    finishers.push_back(f);
  }

  // A model record of any other type, appended after those of its type.
  template <typename R>
  R& Add(WORD type) {
    // Each record owns its own byte buffer. Growing the outer list moves the buffers without
    // copying them, so a reference returned earlier stays valid when more records are added.
    std::vector<BYTE>& bytes = records[type].emplace_back(sizeof(R), 0);
    auto* r = reinterpret_cast<R*>(bytes.data());
    r->hdr.dwSize = sizeof(R);
    r->hdr.wType = SHORT(type);
    return *r;
  }

  BYTE* GetBaseFeatures() override { return base_.data(); }
  // An index past the end gives null. Output bins and finishers have lists of their own, and the
  // count reads only those, so they are added with AddBin and AddFinisher, not with Add.
  MODEL_RECORD_HEADER* GetModelRecord(WORD type, WORD index) override {
    if (type == MDT_OUTPUT_BIN && index < bins.size()) return &bins[index].hdr;
    if (type == MDT_FINISHER && index < finishers.size()) return &finishers[index].hdr;
    const auto it = records.find(type);
    if (it != records.end() && index < it->second.size()) return reinterpret_cast<MODEL_RECORD_HEADER*>(it->second[index].data());
    return nullptr;
  }
  LONG GetModelRecordCount(WORD type) override {
    if (type == MDT_OUTPUT_BIN) return LONG(bins.size());
    if (type == MDT_FINISHER) return LONG(finishers.size());
    const auto it = records.find(type);
    return it == records.end() ? 0 : LONG(it->second.size());
  }
  WORD GetUserLanguage() override { return userLanguage; }
  // Copies at most cch - 1 characters, ends the text and returns the number copied. An unknown id
  // or an empty buffer gives 0 and leaves the buffer as it was.
  int GetString(WORD id, WCHAR* buffer, DWORD cch, BYTE*, bool, DWORD) override {
    const auto it = strings.find(id);
    if (it == strings.end() || cch == 0) return 0;
    const size_t n = std::min<size_t>(it->second.size(), cch - 1);
    std::copy_n(it->second.begin(), n, buffer);
    buffer[n] = 0;
    return int(n);
  }
  // The pointer leads into the bytes of stored itself, so what the collection writes through it
  // can be read back there by a test.
  DEVMODEW* GetSpoolerDevModeW() override { return stored.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(stored.data()); }
  bool RemovePrivateData(WORD id, WORD subId) override {
    // The hook runs before the section is really removed, so a test can look at the collection in
    // the middle of a removal.
    if (onRemove) onRemove();
    return FakePrinterData::RemovePrivateData(id, subId);
  }

  std::vector<MD_OUTPUT_BIN> bins;
  std::vector<MD_FINISHER> finishers;
  std::map<WORD, std::vector<std::vector<BYTE>>> records;
  std::map<WORD, std::u16string> strings;
  std::vector<BYTE> stored;  // the printer's stored DEVMODE; none when empty
  WORD userLanguage = 0x409;
  std::function<void()> onRemove;

 private:
  std::vector<BYTE> base_;
};

// Collects the title of each page of a sheet up to its count. A page missing inside the count
// shows as -1 in the list, so the comparison fails with a readable result instead of a crash.
std::vector<int> Titles(CMainControlSets& c, int sheet) {
  std::vector<int> titles;
  const int n = c.GetControlSetCount(sheet);
  for (int i = 0; i < n; ++i) {
    CApiControlSet* page = c.GetControlSet(i, sheet);
    titles.push_back(page != nullptr ? page->GetTitleId() : -1);
  }
  // The device sheet is left out because it hands out its Render page even when the count does not
  // include it.
  if (sheet != CONTROLSET_SHEET_DEVICE) {
    EXPECT_EQ(c.GetControlSet(n, sheet), nullptr) << "past the count";
  }
  return titles;
}

constexpr int QP = CONTROLSET_TITLE_QUICKPRINT, BA = CONTROLSET_TITLE_BASIC, LA = CONTROLSET_TITLE_LAYOUT,
              FI = CONTROLSET_TITLE_FINISHING, IM = CONTROLSET_TITLE_IMAGING, PU = CONTROLSET_TITLE_PUBLISHING,
              JO = CONTROLSET_TITLE_JOB, AD = CONTROLSET_TITLE_ADVANCED, DE = CONTROLSET_TITLE_DEVICE,
              RE = CONTROLSET_TITLE_RENDER;

// A stored option wins over the setup bits. With the bits at 1, the Quick Print page comes first
// when nothing is stored, but is left out when 0 or 3 is stored. The value 2 leaves Quick Print
// alone on the sheet, from either place.
TEST(MainControlSetsTest, TabOptionsOrderTheDocumentSheet) {
  const struct {
    int stored;        // "QvTabOptions"; -1 missing
    DWORD setupBits;   // bits 8-9 of the setup's option word
    std::vector<int> document;
  } cases[] = {
      {0, 1, {BA, LA, FI, IM, PU, JO, AD}},
      {1, 0, {QP, BA, LA, FI, IM, PU, JO, AD}},
      {2, 0, {QP}},
      {3, 1, {BA, LA, FI, IM, PU, JO, AD}},
      {-1, 2, {QP}},
      {-1, 3, {BA, LA, FI, IM, PU, JO, AD}},
      {-1, 1, {QP, BA, LA, FI, IM, PU, JO, AD}},
  };
  for (const auto& c : cases) {
    ModelData pd;
    // These two features bring in the Finishing and Job pages, so that the full order of the sheet
    // can be compared.
    pd.Set("RotateCollate", 1);
    pd.Set("HardDiskSupport", 1);
    if (c.stored >= 0) pd.SetDword("QvTabOptions", DWORD(c.stored));
    // Moves the option to its place in the word: 3 becomes 0x300.
    pd.GetPrinterSetup()->lockFlags = c.setupBits << 8;
    CMainControlSets sets;
    sets.SetPrinterData(&pd);
    EXPECT_EQ(Titles(sets, CONTROLSET_SHEET_DOCUMENT), c.document) << c.stored << "/" << c.setupBits;
    // The sheet of all pages is the document sheet followed by the Device page, whatever the tab
    // option says.
    std::vector<int> all = c.document;
    all.push_back(DE);
    EXPECT_EQ(Titles(sets, CONTROLSET_SHEET_ALL), all) << c.stored << "/" << c.setupBits;
  }
}

// Only the value 1 shows the page; 2 is not taken as "on", and a missing value counts like 0.
TEST(MainControlSetsTest, DeviceSheetShowsRenderOnlyForDebugOne) {
  const struct {
    int debug;  // -1 missing
    std::vector<int> device;
  } cases[] = {{1, {DE, RE}}, {2, {DE}}, {0, {DE}}, {-1, {DE}}};
  for (const auto& c : cases) {
    ModelData pd;
    if (c.debug >= 0) pd.SetDword("Debug", DWORD(c.debug));
    CMainControlSets sets;
    sets.SetPrinterData(&pd);
    EXPECT_EQ(Titles(sets, CONTROLSET_SHEET_DEVICE), c.device) << c.debug;
    // This bare model has Basic, Layout, Imaging, Publishing, Advanced and Device, which makes six
    // with or without Debug.
    EXPECT_EQ(sets.GetControlSetCount(CONTROLSET_SHEET_ALL), 6) << "Render is never among all pages";
    // GetControlSet does not look at the Debug value, so a caller must stop at the count to keep
    // the page hidden.
    EXPECT_EQ(sets.GetControlSet(1, CONTROLSET_SHEET_DEVICE)->GetTitleId(), RE) << "the count decides";
  }
  // For these sheet numbers the count is -1, which differs from an empty sheet's 0, and no page is
  // given. The collection has no printer data at this point.
  CMainControlSets sets;
  EXPECT_EQ(sets.GetControlSetCount(0), -1);
  EXPECT_EQ(sets.GetControlSet(0, 4), nullptr);
}

// The Finishing page needs rotated collating or an output bin whose finisher staples, punches or
// offsets. The Publishing page goes when it is hidden, or when advanced media are disabled without
// page inserts to make up for it. The Job page needs a hard disk, or a RAM disk together with
// NewXJRT.
TEST(MainControlSetsTest, ModelDecidesFinishingPublishingAndJob) {
  struct Case {
    const char* name;
    std::map<std::string, LONG> keys;
    std::vector<std::array<int, 3>> finishers;  // staple, punch, offset
    std::vector<WORD> bins;                     // finisher of each output bin
    bool finishing, publishing, job;
  };
  // In the stapling row only the second finisher can do anything, and a bin naming it is enough.
  // In the row without a named finisher the only finisher has index 0 while the bin names index 1,
  // so its abilities do not count.
  const Case cases[] = {
      {"bare", {}, {}, {}, false, true, false},
      {"rotate collate", {{"RotateCollate", 1}}, {}, {}, true, true, false},
      {"stapling finisher", {}, {{0, 0, 0}, {1, 0, 0}}, {0, 1}, true, true, false},
      {"punching finisher", {}, {{0, 2, 0}}, {0}, true, true, false},
      {"offset finisher", {}, {{0, 0, 1}}, {0}, true, true, false},
      {"idle finisher", {}, {{0, 0, 0}}, {0}, false, true, false},
      {"bin names no finisher", {}, {{1, 1, 1}}, {1}, false, true, false},
      {"publishing hidden", {{"HidePublishing", 1}}, {}, {}, false, false, false},
      {"no advanced media", {{"DisableAdvMedia", 1}}, {}, {}, false, false, false},
      {"page inserts", {{"DisableAdvMedia", 1}, {"QWPageInsertSupport", 1}}, {}, {}, false, true, false},
      {"hard disk", {{"HardDiskSupport", 1}}, {}, {}, false, true, true},
      {"ram disk alone", {{"RamDiskSupport", 1}}, {}, {}, false, true, false},
      {"ram disk and new storage", {{"RamDiskSupport", 1}, {"NewXJRT", 1}}, {}, {}, false, true, true},
  };
  for (const Case& c : cases) {
    ModelData pd;
    for (const auto& [k, v] : c.keys) pd.Set(k, v);
    for (const auto& f : c.finishers) pd.AddFinisher(BYTE(f[0]), WORD(f[1]), BYTE(f[2]));
    for (WORD b : c.bins) pd.AddBin(b);
    // Option 0 keeps Quick Print out of the list, so the expected pages depend on the model alone.
    pd.SetDword("QvTabOptions", 0);
    CMainControlSets sets;
    sets.SetPrinterData(&pd);
    // Basic, Layout, Imaging and Advanced are on the sheet in each row; the other three are put in
    // at their fixed places between them.
    std::vector<int> want = {BA, LA};
    if (c.finishing) want.push_back(FI);
    want.push_back(IM);
    if (c.publishing) want.push_back(PU);
    if (c.job) want.push_back(JO);
    want.push_back(AD);
    EXPECT_EQ(Titles(sets, CONTROLSET_SHEET_DOCUMENT), want) << c.name;
  }
}

TEST(MainControlSetsTest, PagesCarryTheirPlaceAndSize) {
  CMainControlSets sets;
  ModelData pd;
  // These settings switch every page on: eight on the document sheet and Device make nine on the
  // sheet of all pages. Render is fetched from the device sheet, which gives the ten pages
  // expected below.
  pd.SetDword("QvTabOptions", 1);
  pd.SetDword("Debug", 1);
  pd.Set("HardDiskSupport", 1);
  pd.Set("RotateCollate", 1);
  sets.SetPrinterData(&pd);
  const std::map<int, int> order = {{DE, 500}, {RE, 2000}};
  std::vector<CApiControlSet*> pages;
  for (int i = 0; i < sets.GetControlSetCount(CONTROLSET_SHEET_ALL); ++i) pages.push_back(sets.GetControlSet(i, CONTROLSET_SHEET_ALL));
  pages.push_back(sets.GetControlSet(1, CONTROLSET_SHEET_DEVICE));
  ASSERT_EQ(pages.size(), 10u);
  for (CApiControlSet* p : pages) {
    ASSERT_NE(p, nullptr);
    const auto it = order.find(p->GetTitleId());
    // Device (500) sorts before the ordinary pages (1000) and Render (2000) after them.
    EXPECT_EQ(p->GetSortOrder(), it == order.end() ? 1000 : it->second) << p->GetTitleId();
    SIZE s{};
    // The call fills the caller's SIZE and returns a pointer to one, so the width is read through
    // the result and the height from the variable.
    EXPECT_EQ(p->GetNominalSize(&s)->cx, 240);
    EXPECT_EQ(s.cy, 150);
    // The Quick Print, Basic, Layout, Finishing, Imaging, Publishing, Job, Advanced, Render and
    // Device Settings pages measure their windows from their templates; the stand-ins answer the
    // template's size.
    if (p->GetTitleId() != CONTROLSET_TITLE_QUICKPRINT && p->GetTitleId() != CONTROLSET_TITLE_BASIC && p->GetTitleId() != CONTROLSET_TITLE_LAYOUT &&
        p->GetTitleId() != CONTROLSET_TITLE_FINISHING && p->GetTitleId() != CONTROLSET_TITLE_IMAGING &&
        p->GetTitleId() != CONTROLSET_TITLE_PUBLISHING && p->GetTitleId() != CONTROLSET_TITLE_JOB &&
        p->GetTitleId() != CONTROLSET_TITLE_ADVANCED && p->GetTitleId() != CONTROLSET_TITLE_RENDER &&
        p->GetTitleId() != CONTROLSET_TITLE_DEVICE) {
      p->GetPageSize(&s);
      EXPECT_EQ(s.cx, 336);
      EXPECT_EQ(s.cy, 236);
    }
    EXPECT_EQ(p->GetCollection(), &sets);
  }
}

// A profile saved or applied, or a merge, rebuilds the printer data's DEVMODE: the side panel,
// which the pages update as they are bound again, reads the new one, never the freed one.
TEST(MainControlSetsTest, DevModeChangedGivesTheSidePanelTheNewDevMode) {
  // The collection asks its UI manager for the sheet's window, and this stub answers only that
  // question in its own way.
  struct Sheet : qv::testing::UIManagerStubs {
    HWND window = nullptr;
    HWND GetSheetWindow() override { return window; }
  } ui;
  // A popup that is never shown plays the sheet, and the page is its child. The parent link
  // matters, because the panel is later looked up by the sheet's window.
  ui.window = CreateWindowExW(0, u"Static", u"Sheet", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  HWND page = CreateWindowExW(0, u"Static", u"", WS_CHILD, 0, 0, 300, 200, ui.window, nullptr, nullptr, nullptr);
  ModelData pd;
  CMainControlSets sets;
  sets.SetPrinterData(&pd);
  sets.SetUIManager(&ui);
  // The panel is given the section of the present DEVMODE, a pointer that goes stale with the next
  // rebuild.
  CPanelDlg* panel = ::fsmain::AttachSidePanel(page, pd.GetMainPrivateData(), &sets);
  ASSERT_NE(panel, nullptr);
  // The new DEVMODE has the same bytes at another address. Comparing contents would show nothing,
  // so the checks below compare pointers.
  pd.SetDevMode(qv::testing::DevModeBuffer::FromBytes(pd.devMode().bytes()));
  sets.DevModeChanged(&pd);
  EXPECT_EQ(panel->DevMode(), pd.GetDevModeW());
  EXPECT_EQ(panel->PrivateData(), pd.GetMainPrivateData());
  // Destroying the sheet destroys its child page too, and the panel goes with the page. The handle
  // is used afterwards only to look up a panel that must be gone.
  DestroyWindow(ui.window);
  EXPECT_EQ(::fsmain::SheetPanel(ui.window), nullptr) << "the page's end releases the panel";
}

// Bit 25 of the section's flags marks the lite sheet. The collection takes over the new section
// either way, but binds the pages again only when the bit is clear.
TEST(MainControlSetsTest, DevModeChangedRebindsUnlessTheLiteSheetOwnsThePages) {
  for (const bool lite : {false, true}) {
    ModelData pd;
    pd.GetMainPrivateData()->flags = lite ? (1u << 25) : 0;
    CMainControlSets sets;
    sets.SetPrinterData(&pd);
    sets.DevModeChanged(&pd);
    EXPECT_EQ(sets.CachedSection(), pd.GetMainPrivateData()) << lite;
    // The Layout page after the Basic page is the tab itself; the Advanced page is bound like
    // every page.
    auto* layout = dynamic_cast<::CControlSetLayout2*>(sets.GetControlSet(1, CONTROLSET_SHEET_DOCUMENT));
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->GetTitleId(), CONTROLSET_TITLE_LAYOUT);
    ::CControlSetPlugins* advanced = nullptr;
    // The Advanced page's index depends on the model, so it is searched by type. The search ends
    // at the first match or at the null after the last page.
    for (int i = 0; advanced == nullptr && sets.GetControlSet(i, CONTROLSET_SHEET_DOCUMENT) != nullptr; ++i) {
      advanced = dynamic_cast<::CControlSetPlugins*>(sets.GetControlSet(i, CONTROLSET_SHEET_DOCUMENT));
    }
    ASSERT_NE(advanced, nullptr);
    EXPECT_EQ(advanced->Rebound(), !lite) << lite;
  }
}

// Removing a section can call back into the collection while the check is still running. The
// collection must then answer that it has no section, not hand out the one about to be freed.
TEST(MainControlSetsTest, InvalidateDuringOwnRemovalForgetsTheSection) {
  ModelData pd;
  CMainControlSets sets;
  sets.SetPrinterData(&pd);
  sets.InvalidateDevMode();
  EXPECT_EQ(sets.CachedSection(), pd.GetMainPrivateData());
  pd.GetMainPrivateData()->header.wVersion = 322;  // removed by the check
  // The marker is never read through. As it is not null, a null at the end proves that the hook
  // ran and got that answer.
  MAIN_PRIVATE_DATA* during = reinterpret_cast<MAIN_PRIVATE_DATA*>(1);
  pd.onRemove = [&] {
    sets.InvalidateDevMode();
    during = sets.CachedSection();
  };
  sets.CheckPrivateData(&pd);
  EXPECT_EQ(during, nullptr);
}

// --- the main section in the chain

MAIN_PRIVATE_DATA* Main(ModelData& pd) { return pd.GetMainPrivateData(); }

// The versions 283 and 322 are refused for their number alone, since their settings are otherwise
// the same. Version 320 is one the check would upgrade, but its contents do not hold.
TEST(MainSectionCheckTest, BrokenSectionsGiveWayToTheDefault) {
  const struct {
    WORD version;
    DWORD size;
    WORD pagesPerSheet;  // 0 refuses an older section's upgrade
  } cases[] = {{283, 1008, 1}, {322, 1008, 1}, {320, 1008, 0}};
  for (const auto& c : cases) {
    ModelData pd;
    qv::testing::DevModeBuffer dm;
    MAIN_PRIVATE_DATA old{};
    // The default section has one copy, so 7 shows at once if the refused section was kept.
    old.copies = 7;
    old.duplexBinding = 2;
    old.pagesPerSheet = c.pagesPerSheet;
    // The section's header is built from the id, size and version given, so only the part after
    // its 16 bytes is passed on: 1008 - 16 = 992 bytes.
    dm.AppendSection(PRIVATE_DATA_ID_MAIN, 0, c.size, c.version, reinterpret_cast<BYTE*>(&old) + 16, c.size - 16);
    pd.SetDevMode(std::move(dm));
    CMainControlSets sets;
    sets.CheckPrivateData(&pd);
    MAIN_PRIVATE_DATA* m = Main(pd);
    ASSERT_NE(m, nullptr) << c.version;
    EXPECT_EQ(m->header.wVersion, PRIVATE_DATA_VERSION);
    EXPECT_EQ(m->header.dwSize, 1008u);
    EXPECT_EQ(m->copies, 1) << "the default, not the refused section's " << c.version;
    // The cached pointer must be that of the new section, as the removed one is no longer part of
    // the DEVMODE.
    EXPECT_EQ(sets.CachedSection(), m);
  }
}

// Version 320 is brought up to the present version in place of being replaced, so the copies and
// pages per sheet chosen earlier survive.
TEST(MainSectionCheckTest, OlderVersionIsUpgradedKeepingItsSettings) {
  ModelData pd;
  qv::testing::DevModeBuffer dm;
  MAIN_PRIVATE_DATA old{};
  // Starting from a default section gives every field a value the check accepts. Only the fields
  // set below differ, so a refusal could come only from them.
  qv::devmode::BuildDefaultMainSection(qv::devmode::MainSectionModel{}, PRINTER_SETUP_BLOCK{},
                                       qv::devmode::MainSectionContext{}, old);
  old.copies = 7;
  old.pagesPerSheet = 4;
  old.duplexBinding = 3;
  // Bits 10-11 hold the kind of the finishing edge, which must be 1 or 2; 0 would have the whole
  // section refused.
  old.finishingEdge = WORD(2u << 10);
  old.pdlCode = 0;
  dm.AppendSection(PRIVATE_DATA_ID_MAIN, 0, 1008, 320, reinterpret_cast<BYTE*>(&old) + 16, 1008 - 16);
  pd.SetDevMode(std::move(dm));
  CMainControlSets sets;
  sets.CheckPrivateData(&pd);
  MAIN_PRIVATE_DATA* m = Main(pd);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->header.wVersion, PRIVATE_DATA_VERSION);
  EXPECT_EQ(m->copies, 7);
  EXPECT_EQ(m->pagesPerSheet, 4);
  // Only a main section was put into this DEVMODE, so the poster section was added by the check.
  EXPECT_NE(pd.GetPrivateData(PRIVATE_DATA_ID_POSTER, 0), nullptr);
}

// The DEVMODE has no main section, so the check builds a default one. For US English the screen is
// 600 per inch; elsewhere it is the same screen per centimetre, 600 / 2.54 = 236.
TEST(MainSectionCheckTest, DefaultScreensFollowTheUsersLanguage) {
  const struct {
    WORD language;
    WORD screen;
    bool perInch;
  } cases[] = {{0x409, 600, true}, {0x407, 236, false}};
  for (const auto& c : cases) {
    ModelData pd;
    pd.userLanguage = c.language;
    pd.SetDevMode(qv::testing::DevModeBuffer());
    CMainControlSets sets;
    sets.CheckPrivateData(&pd);
    MAIN_PRIVATE_DATA* m = Main(pd);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->screens[0], c.screen) << c.language;
    // Bit 3 tells whether the screen values count per inch or per centimetre, so it has to change
    // together with them.
    EXPECT_EQ((m->halftone & 8u) != 0, c.perInch) << c.language;
    const auto* poster = pd.GetPrivateData(PRIVATE_DATA_ID_POSTER, 0);
    ASSERT_NE(poster, nullptr);
    DWORD layout = 0;
    // The value is copied out by its offset in the section. Its two halves are both 1, a poster of
    // one tile by one, and the poster bit of the main section therefore stays clear.
    std::memcpy(&layout, reinterpret_cast<const BYTE*>(poster) + 28, 4);
    EXPECT_EQ(layout, 0x10001u);
    EXPECT_EQ(m->flags & (1u << 28), 0u) << "one tile is no poster";
  }
}

// The section holds language 0 and the setup block 4. The difference sets the rules off, and the
// check then writes 4 into the section, so the next check finds no change and leaves later choices
// alone.
TEST(MainSectionCheckTest, LanguageFourRulesRunOnce) {
  ModelData pd;
  MAIN_PRIVATE_DATA* m = Main(pd);
  m->duplexFlags = 1 | 8;
  m->duplexBinding = 2;
  m->staple = 0x205;
  m->copies = 9;
  m->coverFlags = 1;
  m->colorModeFlags = 0x40;
  m->pdlCode = 0;
  // The public duplex field has to follow the section. It starts as two-sided and must end as
  // simplex, or the two would contradict each other.
  pd.GetDevModeW()->dmDuplex = 2;
  pd.GetPrinterSetup()->pdlCode = 4;
  CMainControlSets sets;
  sets.CheckPrivateData(&pd);
  // Fetched again because the check may have rebuilt the DEVMODE, which would leave the old
  // pointer dangling.
  m = Main(pd);
  EXPECT_EQ(m->duplexFlags, 4);
  // The top two bits of the word are left out of the comparison.
  EXPECT_EQ(m->duplexBinding & 0x3FFF, 1);
  EXPECT_EQ(m->staple, 2);
  EXPECT_EQ(m->copies, 1);
  EXPECT_EQ(m->coverFlags, 0u);
  EXPECT_EQ(m->colorModeFlags, 0);
  EXPECT_EQ(m->pdlCode, 4);
  EXPECT_EQ(pd.GetDevModeW()->dmDuplex, DMDUP_SIMPLEX);
  // A full copy of the section after the first check. Once the copies are back at 1 below, equal
  // bytes show that the second check changed nothing else.
  const std::vector<BYTE> after(reinterpret_cast<BYTE*>(m), reinterpret_cast<BYTE*>(m) + 1008);
  m->copies = 3;  // a choice made after the change stays
  sets.CheckPrivateData(&pd);
  EXPECT_EQ(Main(pd)->copies, 3);
  Main(pd)->copies = 1;
  EXPECT_EQ(std::memcmp(after.data(), Main(pd), 1008), 0);
}

// The low part of the storage word holds the kind, and bit 20 says that storage is on. Without
// mailbox support 7 becomes 5 only when the bit is set, and the bit itself is kept.
TEST(MainSectionCheckTest, VpdlWithoutMailboxSupportTakesStorageKindSevenBackToFive) {
  const struct {
    bool support;
    DWORD storage;
    DWORD want;
  } cases[] = {
      {false, 7 | (1u << 20), 5 | (1u << 20)},
      {false, 7, 7},  // not switched on
      {true, 7 | (1u << 20), 7 | (1u << 20)},
  };
  for (const auto& c : cases) {
    ModelData pd;
    if (c.support) pd.Set("VPDLVMBSupport", 1);
    Main(pd)->jobStorage = c.storage;
    Main(pd)->jobOptions = 7 | (1u << 30);
    Main(pd)->pdlCode = 0;
    // The setup block's language differs from the section's 0, as in the test above, so the check
    // meets a change of output language.
    pd.GetPrinterSetup()->pdlCode = 3;
    CMainControlSets sets;
    sets.CheckPrivateData(&pd);
    EXPECT_EQ(Main(pd)->jobStorage, c.want) << c.support << " " << c.storage;
    // The kind in the job options goes back to 5 without support even in the row whose storage is
    // off. The mask leaves the top two bits out of the comparison.
    EXPECT_EQ(Main(pd)->jobOptions & 0x3FFFFFFF, c.support ? 7u : 5u);
  }
}

// The printer's stored value is copied into bits 0-1 of the new section and is not used up by
// that.
TEST(MainSectionCheckTest, StatusMonitorDefaultIsTakenAndKept) {
  ModelData pd;
  pd.SetDword("StatusMonitor", 1);
  pd.SetDevMode(qv::testing::DevModeBuffer());
  CMainControlSets sets;
  sets.CheckPrivateData(&pd);
  ASSERT_NE(Main(pd), nullptr);
  EXPECT_EQ(Main(pd)->statusMonitor & 3, 1);
  sets.CheckPrivateData(&pd);
  EXPECT_TRUE(pd.values().count("StatusMonitor")) << "later DEVMODEs still undecided need it";
  // A section that holds 2 takes the stored 1 once more, which works only because the first check
  // left the printer's value in place.
  Main(pd)->statusMonitor = 2;
  sets.CheckPrivateData(&pd);
  EXPECT_EQ(Main(pd)->statusMonitor & 3, 1);
}

// --- carry-over between two DEVMODEs

// Two DEVMODEs whose main sections are new default sections: a source the check accepts.
struct Pair {
  // Both main sections are overwritten with the same default, so a test changes only the fields it
  // is about. The buffers are member initialisers and exist before this body runs.
  Pair() {
    MAIN_PRIVATE_DATA fresh{};
    qv::devmode::BuildDefaultMainSection(qv::devmode::MainSectionModel{}, PRINTER_SETUP_BLOCK{},
                                         qv::devmode::MainSectionContext{}, fresh);
    std::memcpy(Src(), &fresh, sizeof fresh);
    std::memcpy(Dst(), &fresh, sizeof fresh);
  }
  qv::testing::DevModeBuffer source = qv::testing::MakeDefaultDevMode();
  qv::testing::DevModeBuffer target = qv::testing::MakeDefaultDevMode();
  // The main section is taken to be the first one, right at the start of the private area. The
  // pointer is worked out at each call and leads into the buffer, so writing through it changes
  // the DEVMODE.
  MAIN_PRIVATE_DATA* Src() { return reinterpret_cast<MAIN_PRIVATE_DATA*>(source.privateArea()); }
  MAIN_PRIVATE_DATA* Dst() { return reinterpret_cast<MAIN_PRIVATE_DATA*>(target.privateArea()); }
  // This is the watermark section of the target, not of the source. It is null when the target has
  // none, so callers check before writing.
  BYTE* Watermark() {
    auto* h = qv::privdata::Find(target.get(), PRIVATE_DATA_ID_WATERMARK, 0);
    return reinterpret_cast<BYTE*>(h);
  }
};

// Fields without a name, by offset.
template <typename T>
T At(const MAIN_PRIVATE_DATA* s, size_t offset) {
  // The offset counts from the start of the section, header included, and T must be the type
  // stored there, such as the double at 392.
  return MdGet<T>(reinterpret_cast<const BYTE*>(s) + offset);
}
template <typename T>
void Put(MAIN_PRIVATE_DATA* s, size_t offset, T v) {
  MdPut(reinterpret_cast<BYTE*>(s) + offset, v);
}

// Carries p's source into its target and checks the target; the caller's source stays as it was.
void ConvertAndCheck(ModelData& pd, Pair& p, bool (*check)(const MAIN_PRIVATE_DATA&), const char* name) {
  // The bytes are kept from before the call. Repairs must reach the target while the source stays
  // equal to this copy, so the conversion has to work on a copy of its own.
  const std::vector<BYTE> src = p.source.bytes();
  CMainControlSets sets;
  sets.ConvertPrivateData(&pd, p.source.get(), p.target.get());
  EXPECT_TRUE(check(*p.Dst())) << name;
  EXPECT_EQ(p.source.bytes(), src) << name;
}

// One value beyond repair, 0 pages per sheet, refuses the whole source. Nothing is carried over,
// and no repair may be left behind in the source either.
TEST(MainSectionConvertTest, RefusedSourceLeavesBothUntouched) {
  ModelData pd;
  Pair p;
  p.Src()->duplexBinding = 2;
  p.Src()->pagesPerSheet = 0;
  p.Src()->staple = 9;  // would be repaired if the check went on
  // The source has one copy, so a section carried over in spite of the refusal would show here.
  p.Dst()->copies = 4;
  const std::vector<BYTE> src = p.source.bytes(), dst = p.target.bytes();
  CMainControlSets sets;
  sets.ConvertPrivateData(&pd, p.source.get(), p.target.get());
  EXPECT_EQ(p.source.bytes(), src);
  EXPECT_EQ(p.target.bytes(), dst);
}

// A value with a plain substitute is mended on the way to the target. Covers and page inserts are
// switched off for language 7 only; the last row shows that covers stay for another one.
TEST(MainSectionConvertTest, RepairsAreCarriedAndTheSourceKeptAsItWas) {
  const struct {
    const char* name;
    BYTE pdl;
    void (*set)(MAIN_PRIVATE_DATA&);
    bool (*check)(const MAIN_PRIVATE_DATA&);
  } cases[] = {
      {"staple 9", 0, [](MAIN_PRIVATE_DATA& s) { s.staple = 9; }, [](const MAIN_PRIVATE_DATA& t) { return t.staple == 2; }},
      {"copies 0", 0, [](MAIN_PRIVATE_DATA& s) { s.copies = 0; }, [](const MAIN_PRIVATE_DATA& t) { return t.copies == 1; }},
      {"covers on PDF", 7, [](MAIN_PRIVATE_DATA& s) { s.coverFlags = 1; s.pageInsertFlags = 1; },
       [](const MAIN_PRIVATE_DATA& t) { return t.coverFlags == 0 && t.pageInsertFlags == 0; }},
      {"covers elsewhere", 0, [](MAIN_PRIVATE_DATA& s) { s.coverFlags = 1; }, [](const MAIN_PRIVATE_DATA& t) { return t.coverFlags == 1; }},
  };
  for (const auto& c : cases) {
    ModelData pd;
    pd.GetPrinterSetup()->pdlCode = c.pdl;
    Pair p;
    p.Src()->duplexBinding = 2;
    p.Src()->finishingEdge = WORD(1u << 10);
    // The section and the setup block name the same language, so the rules for a change of
    // language stay out of it and only the check's own repairs are seen.
    p.Src()->pdlCode = c.pdl;
    c.set(*p.Src());
    ConvertAndCheck(pd, p, c.check, c.name);
  }
}

// Each step of the upgrade applies to sources below its version. The screens are reset for 284 but
// not for 300, the finishing edge for both, and 321 passes with its settings as they were.
TEST(MainSectionConvertTest, OldSourcesClimbTheLadder) {
  const struct {
    WORD version;
    bool screensReset, edgeReset;
  } cases[] = {{284, true, true}, {300, false, true}, {321, false, false}};
  for (const auto& c : cases) {
    ModelData pd;
    Pair p;
    p.Src()->header.wVersion = c.version;
    p.Src()->duplexBinding = 2;
    p.Src()->halftone = 0x55552;  // dot shapes within their range
    // This is 0x805: kind 2 with a choice in the low bits, so the reset value 0x400 cannot be
    // mistaken for it.
    p.Src()->finishingEdge = WORD((2u << 10) | 5);
    CMainControlSets sets;
    sets.ConvertPrivateData(&pd, p.source.get(), p.target.get());
    // The printer data's user language is US English here, so the reset screens carry bit 3, per
    // inch.
    EXPECT_EQ(p.Dst()->halftone == (1u | 4u | 8u), c.screensReset) << c.version;
    EXPECT_EQ(p.Dst()->finishingEdge == WORD(1u << 10), c.edgeReset) << c.version;
  }
}


// Every row breaks one field of an otherwise accepted section, mostly by the first value past a
// limit, such as 26 pages per sheet. The refusal must leave target and source the same to the
// byte.
TEST(MainSectionConvertTest, UntrustworthySourcesAreRefused) {
  const struct {
    const char* name;
    void (*set)(MAIN_PRIVATE_DATA&);
  } cases[] = {
      {"print mode 4", [](MAIN_PRIVATE_DATA& s) { s.flags |= 4u << 20; }},
      {"duplex binding 1", [](MAIN_PRIVATE_DATA& s) { s.duplexBinding = 1; }},
      {"booklet kind 2", [](MAIN_PRIVATE_DATA& s) { s.bookletFlags = 2u << 2; }},
      {"booklet bits 3", [](MAIN_PRIVATE_DATA& s) { s.bookletFlags = 3u << 4; }},
      {"grayscale 101", [](MAIN_PRIVATE_DATA& s) { s.grayscaleAdjust1 = 101; }},
      {"grayscale -101", [](MAIN_PRIVATE_DATA& s) { s.grayscaleAdjust2 = -101; }},
      {"pages per sheet 26", [](MAIN_PRIVATE_DATA& s) { s.pagesPerSheet = 26; }},
      {"page order 13", [](MAIN_PRIVATE_DATA& s) { s.layoutOrder = 13; }},
      {"offset beyond a short", [](MAIN_PRIVATE_DATA& s) { s.offsetX = 40000.0f; }},
      {"offset not a number", [](MAIN_PRIVATE_DATA& s) { s.offsetY = std::nanf(""); }},
      {"quality 5", [](MAIN_PRIVATE_DATA& s) { s.qualityIndex = 5; }},
      {"200 dpi", [](MAIN_PRIVATE_DATA& s) { s.xResolution = 200; }},
      {"2400 dpi", [](MAIN_PRIVATE_DATA& s) { s.yResolution = 2400; }},
      {"quality mode 4", [](MAIN_PRIVATE_DATA& s) { s.defaultResolutionSelector = 4; }},
      {"value at 544 is -2", [](MAIN_PRIVATE_DATA& s) { s.dword544 = DWORD(-2); }},
      {"value at 556 too large", [](MAIN_PRIVATE_DATA& s) { s.dword556 = 65536; }},
      {"hue 181", [](MAIN_PRIVATE_DATA& s) { s.colorAdjustParams[0] = 181; }},
      {"hue -181", [](MAIN_PRIVATE_DATA& s) { s.colorAdjustParams[0] = DWORD(-181); }},
      {"colour float 11", [](MAIN_PRIVATE_DATA& s) { Put(&s, 608, 11.0f); }},
      {"colour float -10.5", [](MAIN_PRIVATE_DATA& s) { Put(&s, 564, -10.5f); }},
      {"word 616 low 6", [](MAIN_PRIVATE_DATA& s) { s.word616 = 6; }},
      {"word 616 high 6", [](MAIN_PRIVATE_DATA& s) { s.word616 = 6u << 4; }},
      {"value at 632 too large", [](MAIN_PRIVATE_DATA& s) { s.dword620[3] = 65536; }},
      {"image bits 4-5 are 3", [](MAIN_PRIVATE_DATA& s) { s.imageOptions = 3u << 4; }},
      {"image optimisation 4", [](MAIN_PRIVATE_DATA& s) { s.imageOptions = 4u << 6; }},
      {"image bit 13", [](MAIN_PRIVATE_DATA& s) { s.imageOptions = 1u << 13; }},
      {"image bits 14-15 are 3", [](MAIN_PRIVATE_DATA& s) { s.imageOptions = 3u << 14; }},
      {"dot shape 6", [](MAIN_PRIVATE_DATA& s) { s.halftone |= 6u << 16; }},
      {"value at 672 is 4", [](MAIN_PRIVATE_DATA& s) { s.gutterOptions = 4; }},
      {"output language 12", [](MAIN_PRIVATE_DATA& s) { s.pdlCode = 12; }},
      {"colour match 36", [](MAIN_PRIVATE_DATA& s) { s.colorReproduction = 36; }},
      {"gutter 1.5", [](MAIN_PRIVATE_DATA& s) { s.topGutter = 1.5; }},
      {"gutter -0.1", [](MAIN_PRIVATE_DATA& s) { s.leftGutter = -0.1; }},
      {"word 850 is 4", [](MAIN_PRIVATE_DATA& s) { s.word850 = 4; }},
      {"word 852 is 1001", [](MAIN_PRIVATE_DATA& s) { s.word852 = 1001; }},
      {"finishing edge kind 0", [](MAIN_PRIVATE_DATA& s) { s.finishingEdge = 5; }},
      {"finishing edge kind 3", [](MAIN_PRIVATE_DATA& s) { s.finishingEdge = WORD(3u << 10); }},
  };
  for (const auto& c : cases) {
    ModelData pd;
    Pair p;
    c.set(*p.Src());
    // The source has another number of copies, so even a partial carry-over would change the
    // target's bytes.
    p.Dst()->copies = 4;
    const std::vector<BYTE> src = p.source.bytes(), dst = p.target.bytes();
    CMainControlSets sets;
    sets.ConvertPrivateData(&pd, p.source.get(), p.target.get());
    EXPECT_EQ(p.target.bytes(), dst) << c.name;
    EXPECT_EQ(p.source.bytes(), src) << c.name;
  }
  // The accepted edges of the same ranges.
  ModelData pd;
  Pair p;
  // The accepted values of this field are not one plain range: 100 passes although 36 is refused
  // above.
  p.Src()->colorReproduction = 100;
  p.Src()->grayscaleAdjust1 = -100;
  // The two resolutions are judged one by one and need not be equal; 200 and 2400 are refused
  // above.
  p.Src()->xResolution = 1200;
  p.Src()->yResolution = 300;
  // -1 is accepted here, although the field is unsigned and 4 is already refused.
  p.Src()->defaultResolutionSelector = DWORD(-1);
  // All the values above are at the edge of what is allowed, so the arrival of these six copies is
  // the sign that the section was not refused.
  p.Src()->copies = 6;
  CMainControlSets sets;
  sets.ConvertPrivateData(&pd, p.source.get(), p.target.get());
  EXPECT_EQ(p.Dst()->copies, 6) << "accepted and carried";
}

// These values are mended where they stand and do not cost the user the rest of the section. Each
// row prepares the model, breaks the source and tests the target; the lambdas capture nothing, so
// they turn into plain function pointers.
TEST(MainSectionConvertTest, CheckRepairsWhatHasAnObviousMend) {
  struct Case {
    const char* name;
    void (*model)(ModelData&);
    void (*set)(MAIN_PRIVATE_DATA&);
    bool (*check)(const MAIN_PRIVATE_DATA&);
  };
  const auto none = [](ModelData&) {};
  // Only the broken part of a word is replaced. The staple word 0x209 becomes 0x202 and keeps its
  // high byte, and the punch word 0x8000 | 20 keeps bit 15. In the scale word the 5 at bit 7 is
  // raised to 20, while bit 31 and the 300 at bit 19 stay.
  const Case cases[] = {
      {"manual duplex without support", none, [](MAIN_PRIVATE_DATA& s) { s.duplexFlags = 2; s.printPreview = 1; },
       [](const MAIN_PRIVATE_DATA& t) { return t.duplexFlags == 0 && t.printPreview == 1; }},
      {"manual duplex takes the preview off", [](ModelData& pd) { pd.Set("ManualDuplexSupport", 1); },
       [](MAIN_PRIVATE_DATA& s) { s.duplexFlags = 2; s.printPreview = 1; },
       [](const MAIN_PRIVATE_DATA& t) { return t.duplexFlags == 2 && t.printPreview == 0; }},
      {"insert page 1 dropped", none,
       [](MAIN_PRIVATE_DATA& s) { s.pageInsertFlags = 1u | (1u << 3) | (2u << 12) | (5u << 21); s.pageInsertPages[0] = 1u | (3u << 9); },
       [](const MAIN_PRIVATE_DATA& t) {
         // The pages are nine-bit numbers packed side by side, here 1, 2 and 5 from bit 3 on. The
         // entry for page 1 becomes 0 in its own place and the list is not closed up, giving 0, 2
         // and 5.
         return t.pageInsertFlags == (1u | (2u << 12) | (5u << 21)) && t.pageInsertPages[0] == (3u << 9);
       }},
      {"insert page 2 dropped under a back cover", none,
       [](MAIN_PRIVATE_DATA& s) { s.coverFlags = 1; s.coverOptions = 0xC; s.pageInsertFlags = 1u | (2u << 3) | (4u << 12); s.pageInsertPages[2] = 1; },
       [](const MAIN_PRIVATE_DATA& t) { return t.pageInsertFlags == (1u | (4u << 12)) && t.pageInsertPages[2] == 0; }},
      {"insert list off keeps its pages", none, [](MAIN_PRIVATE_DATA& s) { s.pageInsertFlags = 1u << 3; },
       [](const MAIN_PRIVATE_DATA& t) { return t.pageInsertFlags == (1u << 3); }},
      {"second list drops page 1", none,
       [](MAIN_PRIVATE_DATA& s) { s.deviceInsertPages[0] = 1u | (1u << 2) | (7u << 11); s.deviceInsertPages[3] = 1; },
       [](const MAIN_PRIVATE_DATA& t) { return t.deviceInsertPages[0] == (1u | (7u << 11)) && t.deviceInsertPages[3] == 0; }},
      {"texts ended", none,
       [](MAIN_PRIVATE_DATA& s) {
         // Each text is filled to its last byte, so that no terminator is left and the check has
         // to set one.
         std::memset(s.customJobName, 'A', sizeof s.customJobName);
         std::memset(s.accessCode, '1', 8);
         std::memset(s.text704, 'B', 33);
         std::memset(s.text854, 'C', 33);
         reinterpret_cast<BYTE*>(&s)[937] = 9;
       },
       [](const MAIN_PRIVATE_DATA& t) {
         const BYTE* b = reinterpret_cast<const BYTE*>(&t);
         // The end goes into the last byte a text may use: 32 characters from 704 leave the zero
         // at 736. The access code starts at 244, so four digits end at 248, and the byte after
         // that is not touched. With storage kind 3 the code has five digits and ends at 249.
         return b[238] == 'A' && b[239] == 0 && b[247] == '1' && b[248] == 0 && b[249] == '1' && b[264] == 0 && b[736] == 0 &&
                b[735] == 'B' && b[886] == 0 && b[937] == 0;
       }},
      {"five-digit code ended at 249", none,
       [](MAIN_PRIVATE_DATA& s) { s.jobStorage = 3; std::memset(s.accessCode, '1', 8); },
       [](const MAIN_PRIVATE_DATA& t) { const BYTE* b = reinterpret_cast<const BYTE*>(&t); return b[248] == '1' && b[249] == 0; }},
      {"scaling held", none, [](MAIN_PRIVATE_DATA& s) { s.layoutScaling = 600; s.scalePercent = 5; },
       [](const MAIN_PRIVATE_DATA& t) { return t.layoutScaling == 500 && t.scalePercent == 20; }},
      {"scaling raised", none, [](MAIN_PRIVATE_DATA& s) { s.layoutScaling = 10; s.scaleInfo = (1u << 31) | (5u << 7) | (300u << 19); },
       [](const MAIN_PRIVATE_DATA& t) { return t.layoutScaling == 20 && t.scaleInfo == ((1u << 31) | (20u << 7) | (300u << 19)); }},
      {"double at 392", none, [](MAIN_PRIVATE_DATA& s) { Put(&s, 392, 2.0); s.envelopeMode = 3; },
       [](const MAIN_PRIVATE_DATA& t) { return At<double>(&t, 392) == 0.8 && t.envelopeMode == 0; }},
      {"colour mode bit 2", none, [](MAIN_PRIVATE_DATA& s) { s.colorMode = 0x16; },
       [](const MAIN_PRIVATE_DATA& t) { return t.colorMode == 0x10; }},
      {"words 416 and 424", none, [](MAIN_PRIVATE_DATA& s) { s.word416 = 0x15; s.word424 = 0x27; },
       [](const MAIN_PRIVATE_DATA& t) { return t.word416 == 0x11 && t.word424 == 0x21; }},
      {"staple 9 becomes 2", none, [](MAIN_PRIVATE_DATA& s) { s.staple = 0x209; },
       [](const MAIN_PRIVATE_DATA& t) { return t.staple == 0x202; }},
      {"punch and copies", none, [](MAIN_PRIVATE_DATA& s) { s.punch = 0x8000 | 20; s.copies = 1000; },
       [](const MAIN_PRIVATE_DATA& t) { return t.punch == (0x8000 | 2) && t.copies == 1; }},
      {"word 480 bit 6", none, [](MAIN_PRIVATE_DATA& s) { s.dword480 = 0x7F | (1u << 7); s.word484 = 3; },
       [](const MAIN_PRIVATE_DATA& t) { return t.dword480 == (0x7u | (4u << 3) | (1u << 7)) && t.word484 == 0; }},
      {"float at 492 and word 496", none, [](MAIN_PRIVATE_DATA& s) { Put(&s, 492, -1.0f); s.word496 = 16; },
       [](const MAIN_PRIVATE_DATA& t) { return At<float>(&t, 492) == 1.0f && t.word496 == 0; }},
      {"scale 6", none, [](MAIN_PRIVATE_DATA& s) { s.scaleFactor = 6.0f; s.colorAdjustSelection = 4; },
       [](const MAIN_PRIVATE_DATA& t) { return t.scaleFactor == 1.0f && t.colorAdjustSelection == 0; }},
      {"covers, inserts and transparencies off for PDF", [](ModelData& pd) { pd.GetPrinterSetup()->pdlCode = 7; },
       [](MAIN_PRIVATE_DATA& s) { s.pdlCode = 7; s.coverFlags = 3; s.pageInsertFlags = 1; s.transparencyFlags = 3; },
       [](const MAIN_PRIVATE_DATA& t) { return t.coverFlags == 2 && t.pageInsertFlags == 0 && t.transparencyFlags == 2; }},
  };
  for (const Case& c : cases) {
    // New printer data for each row, so that a feature or language set for one row does not carry
    // over to the next.
    ModelData pd;
    c.model(pd);
    Pair p;
    c.set(*p.Src());
    ConvertAndCheck(pd, p, c.check, c.name);
  }
}

// A model with two sizes, two sources (values 7 and 9, only the first installed by the entry
// code in use) and three media types.
void SmallModel(ModelData& pd) {
  // The sizes have the indexes 0 and 1, and the default size chosen below is index 1, the one with
  // string 380.
  pd.Add<MD_MEDIA_SIZE>(MDT_MEDIA_SIZE).StringID = 300;
  pd.Add<MD_MEDIA_SIZE>(MDT_MEDIA_SIZE).StringID = 380;
  // The tray's extents are in tenths of a millimetre, so 2159 is 215.9 mm; the bound of the
  // watermark is worked out from them.
  auto& tray = pd.Add<MD_MEDIA_SOURCE>(MDT_MEDIA_SOURCE);
  tray.ValueID = 7;
  tray.MaxPageWidth = 2159;
  tray.MaxPageLength = 3556;
  pd.Add<MD_MEDIA_SOURCE>(MDT_MEDIA_SOURCE).ValueID = 9;
  for (int i = 0; i < 3; ++i) pd.Add<MD_MEDIA_TYPE>(MDT_MEDIA_TYPE);
  // This record would allow both sources (3 has bits 0 and 1 set), but its choice 1 is not the one
  // in the setup block. The next record has choice 5, which matches, and allows only the first
  // source.
  auto& other = pd.Add<MD_ENTRY_CODE>(MDT_ENTRY_CODE);
  other.Choice = 1;
  other.MediaSource = 3;
  auto& used = pd.Add<MD_ENTRY_CODE>(MDT_ENTRY_CODE);
  used.Choice = 5;
  used.MediaSource = 1;
  pd.GetPrinterSetup()->installedOptionMask = 5;
  // An unknown unit code in a section is replaced by this one, as the row on unit codes shows:
  // 0x15 becomes 0x12.
  pd.GetPrinterSetup()->measurementUnits = 2;
  // These defaults are indexes from 0 and differ from 0, so a test can tell a fallback to the
  // model's default from a field that was merely cleared.
  pd.Set("DefMediaSource", 1);
  pd.Set("DefMediaType", 2);
  pd.Set("DefMediaSize", 1);
}

// Indexes are checked against the number of model records: with two sizes, 2 is the first one too
// many. Source, type and paper fall back to the model's defaults 1, 2 and 1, but the print size
// falls back to 0. Two custom sizes stretch the limit, so 3 is accepted and 4 is not.
TEST(MainSectionConvertTest, ModelRecordsBoundTheIndexes) {
  const struct {
    const char* name;
    DWORD customSizes;  // "JwCPSCount"; 0 missing
    void (*set)(MAIN_PRIVATE_DATA&);
    bool (*check)(const MAIN_PRIVATE_DATA&);
  } cases[] = {
      {"indexes beyond the model", 0,
       [](MAIN_PRIVATE_DATA& s) { s.sourceIndex = 2; s.mediaTypeIndex = 3; s.paperIndex = 2; s.printSizeIndex = 2; },
       [](const MAIN_PRIVATE_DATA& t) { return t.sourceIndex == 1 && t.mediaTypeIndex == 2 && t.paperIndex == 1 && t.printSizeIndex == 0; }},
      {"indexes within the model", 0,
       [](MAIN_PRIVATE_DATA& s) { s.sourceIndex = 1; s.mediaTypeIndex = 2; s.paperIndex = 0; s.printSizeIndex = 1; },
       [](const MAIN_PRIVATE_DATA& t) { return t.sourceIndex == 1 && t.mediaTypeIndex == 2 && t.paperIndex == 0 && t.printSizeIndex == 1; }},
      {"custom sizes stay selected", 2,
       [](MAIN_PRIVATE_DATA& s) { s.paperIndex = 3; s.printSizeIndex = 3; s.paperListPosition = 1; s.customIndex = 2; },
       [](const MAIN_PRIVATE_DATA& t) { return t.paperIndex == 3 && t.printSizeIndex == 3 && t.paperListPosition == 1 && t.customIndex == 0; }},
      {"beyond the custom sizes", 2, [](MAIN_PRIVATE_DATA& s) { s.paperIndex = 4; s.printSizeIndex = 4; },
       [](const MAIN_PRIVATE_DATA& t) { return t.paperIndex == 1 && t.printSizeIndex == 0; }},
      {"unit codes", 0, [](MAIN_PRIVATE_DATA& s) { s.paperFlags = 0x15; s.customUnit = 2; },
       [](const MAIN_PRIVATE_DATA& t) { return t.paperFlags == 0x12 && t.customUnit == 2; }},
      {"cover from a source not installed", 0,
       [](MAIN_PRIVATE_DATA& s) { s.coverFlags = 1; s.coverSourceB = (9u << 1) | 1u; s.insertSourceB = 9u << 1; s.interleaveSourceB = 9u << 1; },
       [](const MAIN_PRIVATE_DATA& t) {
         // The source's value sits above bit 0. The 9 is not installed and becomes 1, while bit 0
         // of the cover word is kept. The interleave source keeps its 9 because transparencies are
         // off in this row.
         return t.coverSourceB == ((1u << 1) | 1u) && t.insertSourceB == (1u << 1) && t.interleaveSourceB == (9u << 1);
       }},
      {"transparencies from an installed source", 0,
       [](MAIN_PRIVATE_DATA& s) { s.transparencyFlags = 1; s.interleaveSourceB = 7u << 1; s.insertSourceB = 4u << 1; },
       [](const MAIN_PRIVATE_DATA& t) { return t.interleaveSourceB == (7u << 1) && t.insertSourceB == (4u << 1); }},
      {"watermark extents bounded by the tray", 0,
       [](MAIN_PRIVATE_DATA& s) { s.dword944 = 100000; s.dword948 = DWORD(-20000000); },
       [](const MAIN_PRIVATE_DATA& t) {
         // The width is held at the bound of the widest tray, and the negative height at a fixed
         // lower limit.
         return LONG(t.dword944) == qv::fsmain::WatermarkBound(2159) && LONG(t.dword948) == -10000000;
       }},
      {"watermark extents within the tray", 0, [](MAIN_PRIVATE_DATA& s) { s.dword944 = 5000; s.dword948 = 900; },
       [](const MAIN_PRIVATE_DATA& t) { return t.dword944 == 5000 && t.dword948 == 900; }},
  };
  for (const auto& c : cases) {
    ModelData pd;
    SmallModel(pd);
    // A count of 0 leaves the value missing altogether, so most rows run without any custom sizes.
    if (c.customSizes != 0) pd.SetDword("JwCPSCount", c.customSizes);
    Pair p;
    c.set(*p.Src());
    ConvertAndCheck(pd, p, c.check, c.name);
  }
  // 2540 tenths of a millimetre are 10 inches; 10 x 96 x 10 = 9600.
  EXPECT_EQ(qv::fsmain::WatermarkBound(2540), 9600) << "25.4 cm at 96 dpi, ten times";
}

TEST(MainSectionConvertTest, VersionsClimbOnlyTheRowsAboveThem) {
  // Every row of the ladder leaves a mark on these settings; the 321 source keeps them all.
  const auto prepare = [](MAIN_PRIVATE_DATA& s) {
    // Each value differs from what its step would write, so a step that runs is seen and so is one
    // that does not.
    s.halftone = 0x55552;
    s.imageOptions = WORD((1u << 10) | (3u << 11));
    // The upper five bits are the ones cleared for old versions; 0x10 lies outside them and must
    // survive.
    s.colorModeFlags = WORD(0xF800u | 0x10u);
    s.dword840 = s.dword844 = 77;
    s.jobNameAppFlags = 0;
    s.finishingEdge = WORD((2u << 10) | 5);
    s.word904 = 0;
    s.jobNameOverwrite = 1;
    s.dword944 = 4321;
    s.dword948 = 123;
    s.jobStorage = 2;
    // The x is there to show what happens to a character that is no digit. Only four bytes are
    // written, and the fifth stays the zero of the default section.
    std::memcpy(s.accessCode, "12x4", 4);
  };
  const struct {
    // A column marks one step, and once it turns false it stays false for all later versions. The
    // versions are picked around the changes: 305 still clears the watermark extents and 306 does
    // not, 312 still converts the digits and 313 does not.
    WORD version;
    bool screens, bit10, colourBits, bits11to13, words840, appName, edge, keep, watermark, digits;
  } cases[] = {
      {284, true, true, true, true, true, true, true, true, true, true},
      {289, false, true, true, true, true, true, true, true, true, true},
      {300, false, false, false, false, false, false, true, true, true, true},
      {305, false, false, false, false, false, false, false, false, true, true},
      {306, false, false, false, false, false, false, false, false, false, true},
      {312, false, false, false, false, false, false, false, false, false, true},
      {313, false, false, false, false, false, false, false, false, false, false},
      {321, false, false, false, false, false, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    ModelData pd;
    // With a language other than US English the reset screens lack bit 3, so 1 | 4 is expected
    // here. The last part of the test covers the other case.
    pd.userLanguage = 0x407;
    Pair p;
    prepare(*p.Src());
    p.Src()->header.wVersion = c.version;
    CMainControlSets sets;
    sets.ConvertPrivateData(&pd, p.source.get(), p.target.get());
    const MAIN_PRIVATE_DATA* t = p.Dst();
    EXPECT_EQ(t->halftone == (1u | 4u), c.screens) << c.version << " screens, per centimetre off US English";
    EXPECT_EQ((t->imageOptions & (1u << 10)) == 0, c.bit10) << c.version;
    EXPECT_EQ(t->colorModeFlags == 0x10, c.colourBits) << c.version;
    EXPECT_EQ((t->imageOptions & (7u << 11)) == 0, c.bits11to13) << c.version;
    EXPECT_EQ(t->dword840 == 0 && t->dword844 == 0, c.words840) << c.version;
    EXPECT_EQ(t->jobNameAppFlags == 1, c.appName) << c.version;
    // Both words must change together, as the second qualifies the choice in the first.
    EXPECT_EQ(t->finishingEdge == WORD(1u << 10) && t->word904 == 0xA, c.edge) << c.version;
    EXPECT_EQ(t->jobNameOverwrite == 0, c.keep) << c.version;
    EXPECT_EQ(t->dword944 == 0 && t->dword948 == 0, c.watermark) << c.version << " no watermark selected";
    // These are number values, not characters: '1', '2' and '4' become 1, 2 and 4, and the x
    // becomes 0.
    const BYTE digits[5] = {1, 2, 0, 4, 0};
    EXPECT_EQ(std::memcmp(t->accessCode, digits, 5) == 0, c.digits) << c.version;
    if (!c.digits) {
      // Newer sections keep the code as text, and comparing five bytes takes in its terminator.
      EXPECT_EQ(std::memcmp(t->accessCode, "12x4", 5), 0) << c.version;
    }
  }
  // Screens per inch for US English.
  ModelData pd;
  Pair p;
  p.Src()->header.wVersion = 284;
  CMainControlSets sets;
  sets.ConvertPrivateData(&pd, p.source.get(), p.target.get());
  // The mask takes only the low 20 bits, which hold the screen settings and the dot shapes.
  EXPECT_EQ(p.Dst()->halftone & 0xFFFFFu, 1u | 4u | 8u);
}

// Storage kind 3 converts five digits and kind 2 four, with the fifth byte 0. Kind 1 keeps its
// characters. A byte that is already a small number stays, so 3 remains 3, and after a zero byte
// the rest is cleared: "12", zero, "99" gives 1, 2, 0, 0, 0.
TEST(MainSectionConvertTest, AccessCodeDigitsOnlyForFiveDigitStorage) {
  const struct {
    DWORD kind;
    const char* code;  // five bytes
    std::array<BYTE, 5> want;
  } cases[] = {
      {3, "98765", {9, 8, 7, 6, 5}},
      {2, "7\x03" "a\0\0", {7, 3, 0, 0, 0}},
      {2, "12\0" "99", {1, 2, 0, 0, 0}},
      {1, "1234\0", {'1', '2', '3', '4', 0}},
  };
  for (const auto& c : cases) {
    ModelData pd;
    Pair p;
    // Version 310 lies below 313, so the digit conversion still applies.
    p.Src()->header.wVersion = 310;
    // The switch in bit 20 is set beside the kind, so the kind has to be taken out of the word
    // before it is compared.
    p.Src()->jobStorage = c.kind | (1u << 20);
    std::memcpy(p.Src()->accessCode, c.code, 5);
    CMainControlSets sets;
    sets.ConvertPrivateData(&pd, p.source.get(), p.target.get());
    std::array<BYTE, 5> got{};
    std::memcpy(got.data(), p.Dst()->accessCode, 5);
    EXPECT_EQ(got, c.want) << c.kind << " " << c.code;
  }
}

// The extents are measured from the text of the watermark selected in the target. When it is off,
// not selected or not found by its name, there is nothing to measure and both extents become 0.
TEST(MainSectionConvertTest, OldSectionsMeasureTheSelectedWatermark) {
  const struct {
    const char* name;
    DWORD on, entry;
    const char16_t* selectedName;
    bool measured;
  } cases[] = {
      {"first entry", 1, 1, u"", true},
      {"entry by name", 1, 5, u"Draft 2", true},
      {"name not in the list", 1, 5, u"Nothing", false},
      {"switched off", 0, 1, u"", false},
      {"none selected", 1, 0, u"", false},
  };
  for (const auto& c : cases) {
    ModelData pd;
    // Id 1912 is left out, so GetString answers 0 for it in the middle of the built-in names.
    pd.strings[1910] = u"DRAFT";
    pd.strings[1911] = u"CONFIDENTIAL";
    pd.strings[1913] = u"SAMPLE";
    Pair p;
    p.Src()->header.wVersion = 300;
    // Neither 0 nor a measured pair, so a source value that was merely carried over fails the
    // check.
    p.Src()->dword944 = 77;
    BYTE* wm = p.Watermark();
    ASSERT_NE(wm, nullptr);
    // The fields are written by their offsets in the section: the switch at 20, the name from 24
    // and the selected entry at 192.
    std::memcpy(wm + 20, &c.on, 4);
    std::memcpy(wm + 192, &c.entry, 4);
    std::u16string name = c.selectedName;
    // The terminator is copied too: "Draft 2" has seven characters and takes 16 bytes.
    std::memcpy(wm + 24, name.c_str(), (name.size() + 1) * 2);
    CMainControlSets sets;
    sets.ConvertPrivateData(&pd, p.source.get(), p.target.get());
    const LONG cx = LONG(p.Dst()->dword944), cy = LONG(p.Dst()->dword948);
    if (c.measured) {
      // The exact size depends on the font, so only the shape is tested: a line of text is wider
      // than it is high.
      EXPECT_GT(cx, cy) << c.name;
      EXPECT_GT(cy, 0) << c.name;
    } else {
      EXPECT_EQ(cx, 0) << c.name;
      EXPECT_EQ(cy, 0) << c.name;
    }
  }
}

// The universal driver's printer with a stored DEVMODE whose main section `stored` shows.
struct Universal {
  // With the universal driver a conversion can change two sections, the target's and the one in
  // the printer's stored DEVMODE. The stored bytes must be in place before Stored is used, as it
  // points into them.
  Universal() {
    SmallModel(pd);
    pd.SetUniversalDriver(true);
    qv::testing::DevModeBuffer dm = qv::testing::MakeDefaultDevMode();
    pd.stored = dm.bytes();
    Stored()->defaultResolutionSelector = 1;
  }
  // The main section follows the public DEVMODEW, which is 220 bytes long.
  MAIN_PRIVATE_DATA* Stored() { return reinterpret_cast<MAIN_PRIVATE_DATA*>(pd.stored.data() + 220); }
  ModelData pd;
  Pair p;
};

// Paper 999 asks for the first choice: 380 for US English, which is the model's size index 1, and
// 385 elsewhere, which no size of this model has, so the index is 0. Those two rows also update
// the stored section's paper; the other two leave it at 0.
TEST(MainSectionConvertTest, UniversalDriverFollowsTheModel) {
  const struct {
    const char* name;
    WORD language;
    WORD paper;       // the source's universal paper
    DWORD sizeFlags;  // the source's print-size flags
    WORD wantPaperId, wantPrintSize, wantPaperSize;
    WORD wantStoredPaperId, wantStoredPrintSize;
  } cases[] = {
      {"first choice, US English", 0x409, 999, 1u << 31, 380, 1, 1, 380, 1},
      {"first choice elsewhere", 0x407, 999, 0, 385, 0, 0, 385, 0},
      {"an index beyond the sizes", 0x409, 3, 1u << 31, 3, 5, 5, 0, 0},
      {"385 kept in step elsewhere", 0x407, 385, 1u << 31, 385, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    Universal u;
    u.pd.userLanguage = c.language;
    u.p.Src()->universalPaperId = c.paper;
    // Both percentages in the word are 100, a value the scaling repair accepts, so only bit 31
    // differs between the rows.
    u.p.Src()->scaleInfo = c.sizeFlags | (100u << 7) | (100u << 19);
    u.p.Src()->paperIndex = 0;
    u.p.Src()->mediaTypeIndex = 2;
    CMainControlSets sets;
    sets.ConvertPrivateData(&u.pd, u.p.source.get(), u.p.target.get());
    const MAIN_PRIVATE_DATA* t = u.p.Dst();
    EXPECT_EQ(t->universalPaperId, c.wantPaperId) << c.name;
    EXPECT_EQ(t->printSizeIndex, c.wantPrintSize) << c.name;
    EXPECT_EQ(t->paperIndex, c.wantPaperSize) << c.name;
    EXPECT_EQ(u.Stored()->universalPaperId, c.wantStoredPaperId) << c.name;
    EXPECT_EQ(u.Stored()->printSizeIndex, c.wantStoredPrintSize) << c.name;
    // The stored media type is updated in one more row than the stored paper: for 385 outside US
    // English the paper stays 0 there, but the type still becomes 2.
    const bool updated = c.paper == 999 || (c.language != 0x409 && c.paper == 385);
    EXPECT_EQ(u.Stored()->mediaTypeIndex, updated ? 2 : 0) << c.name;
  }
}

// Without colour the bits 0x1010 are cleared in both sections, so 0x1038 becomes 0x0028 and 0x1010
// becomes 0. Type 5 clears 0x28 and sets 0x40, so both sections end at 0x1050.
TEST(MainSectionConvertTest, UniversalDriverDropsWhatTheModelLacks) {
  const struct {
    const char* name;
    std::map<std::string, LONG> keys;
    BYTE lean;
    WORD wantColourExtra, wantStoredColourExtra;
    BYTE wantLean;
    WORD wantTrapping;
  } cases[] = {
      {"mono model", {}, 2, 0x0028, 0x0000, 0, 0},
      {"colour, type 5", {{"ColorPrinter", 1}, {"ColorUIType", 5}, {"SupportTrapping", 1}}, 3, 0x1050, 0x1050, 0, 7},
      {"new toner levels allow 2", {{"NewLeanTone", 1}, {"ColorPrinter", 1}}, 2, 0x1038, 0x1010, 2, 0},
      {"new toner levels refuse 1", {{"NewLeanTone", 1}, {"ColorPrinter", 1}}, 1, 0x1038, 0x1010, 0, 0},
      {"hidden levels allow 1", {{"NewLeanTone", 1}, {"HideLeanTone", 1}, {"ColorPrinter", 1}}, 1, 0x1038, 0x1010, 1, 0},
  };
  for (const auto& c : cases) {
    Universal u;
    for (const auto& [k, v] : c.keys) u.pd.Set(k, v);
    // A size the model has, so the choice of a first paper from the test above does not come into
    // play.
    u.p.Src()->universalPaperId = 380;
    u.p.Src()->colorModeFlags = 0x1038;
    u.p.Src()->printModeByte = c.lean;
    // The print mode in bits 20-23 belongs to the toner level. When the level is refused and set
    // to 0, this must become 0 as well.
    u.p.Src()->flags |= 2u << 20;
    // Kept only by the row whose model supports trapping; the others must end at 0.
    u.p.Src()->trapping = 7;
    u.Stored()->colorModeFlags = 0x1010;
    CMainControlSets sets;
    sets.ConvertPrivateData(&u.pd, u.p.source.get(), u.p.target.get());
    const MAIN_PRIVATE_DATA* t = u.p.Dst();
    EXPECT_EQ(t->colorModeFlags, c.wantColourExtra) << c.name;
    EXPECT_EQ(u.Stored()->colorModeFlags, c.wantStoredColourExtra) << c.name;
    EXPECT_EQ(t->printModeByte, c.wantLean) << c.name;
    EXPECT_EQ((t->flags >> 20) & 0xFu, c.wantLean == 0 ? 0u : 2u) << c.name;
    EXPECT_EQ(t->trapping, c.wantTrapping) << c.name;
  }
}

// Bit n of the mask allows quality n. The mask 9 has bits 0 and 3, so a stored 0 stays and a
// stored 1 becomes the default 3; 13 has bits 0, 2 and 3, so 2 stays.
TEST(MainSectionConvertTest, UniversalDriverTakesMaskedQualitiesFromTheStoredSection) {
  const struct {
    WORD mask;
    DWORD stored, want;
  } cases[] = {{9, 1, 3}, {9, 0, 0}, {10, 0, 3}, {11, 2, 3}, {12, 1, 3}, {13, 2, 2}, {14, 0, 3}, {15, 0, 0}};
  for (const auto& c : cases) {
    Universal u;
    auto& r = u.pd.Add<MD_DEFAULT_RESOLUTION>(MDT_DEFAULT_RESOLUTION);
    r.PDLID = 0;
    r.MaskPrintQua = c.mask;
    // Every mask in the table has bit 3 set, so the default is itself always an allowed quality.
    r.DefPrintQua = 3;
    u.Stored()->defaultResolutionSelector = c.stored;
    u.p.Src()->universalPaperId = 380;
    CMainControlSets sets;
    sets.ConvertPrivateData(&u.pd, u.p.source.get(), u.p.target.get());
    // The correction is looked for in the printer's stored section, not in the target.
    EXPECT_EQ(u.Stored()->defaultResolutionSelector, c.want) << c.mask << "/" << c.stored;
  }
  // Outside the universal driver nothing of this runs.
  Universal u;
  // The constructor has switched the universal driver on. With it off, 999 is carried over as an
  // ordinary value and the stored section keeps its 0.
  u.pd.SetUniversalDriver(false);
  u.p.Src()->universalPaperId = 999;
  CMainControlSets sets;
  sets.ConvertPrivateData(&u.pd, u.p.source.get(), u.p.target.get());
  EXPECT_EQ(u.p.Dst()->universalPaperId, 999);
  EXPECT_EQ(u.Stored()->universalPaperId, 0);
}

// A main section of only 400 bytes cannot take the 1008 bytes of a carried section. Writing them
// would run 608 bytes past its end, over the poster section that follows.
TEST(MainSectionConvertTest, ShortTargetIsLeftAlone) {
  ModelData pd;
  pd.GetPrinterSetup()->pdlCode = 4;  // the rules would rewrite the section
  Pair p;
  qv::testing::DevModeBuffer target;
  MAIN_PRIVATE_DATA small{};
  // The header comes from the arguments, so 384 bytes of content are passed. The version is the
  // present one, so only the size tells this section from a usable one.
  target.AppendSection(PRIVATE_DATA_ID_MAIN, 0, 400, PRIVATE_DATA_VERSION, reinterpret_cast<BYTE*>(&small) + 16, 400 - 16);
  target.AppendSection(PRIVATE_DATA_ID_POSTER, 0, 304);
  const std::vector<BYTE> before = target.bytes();
  CMainControlSets sets;
  sets.ConvertPrivateData(&pd, p.source.get(), target.get());
  // The whole DEVMODE is compared, so neither the short section nor the poster section behind it
  // may change.
  EXPECT_EQ(target.bytes(), before) << "the section after it is not overwritten";
}

}  // namespace
}  // namespace fsmaintest
