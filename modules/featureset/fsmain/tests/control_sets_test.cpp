// The main tab collection: which pages each sheet shows, the keeping of the main section in a
// DEVMODE's chain and its carry-over from one DEVMODE to another.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "MainControlSets.h"
#include "ModelFields.h"
#include "ModelRecords.h"
#include "model_record.h"
#include "private_section.h"
#include "testing/fake_printer_data.h"

namespace fsmaintest {
namespace {

using qv::fsmain::CMainControlSets;

// A printer data with a BASE_FEATURES record set key by key, output bins and finishers.
class ModelData : public qv::testing::FakePrinterData {
 public:
  ModelData() : base_(1024, 0) {
    auto* h = reinterpret_cast<MODEL_RECORD_HEADER*>(base_.data());
    h->dwSize = DWORD(base_.size());
    PRINTER_SETUP_BLOCK setup{};
    SetSetupBlock(setup);
    SetVerifying(true);  // the collection checks inside the printer data's verification run
  }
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
          const WORD w = WORD(value);
          std::memcpy(p, &w, sizeof w);
          return;
        }
        case MdFieldKind::Bits: {
          DWORD d = 0;
          std::memcpy(&d, p, sizeof d);
          const DWORD mask = (f.width >= 32 ? 0xFFFFFFFFu : ((1u << f.width) - 1u)) << f.shift;
          d = (d & ~mask) | ((DWORD(value) << f.shift) & mask);
          std::memcpy(p, &d, sizeof d);
          return;
        }
        default:
          std::memcpy(p, &value, sizeof value);
          return;
      }
    }
    FAIL() << "no key " << key;
  }
  void SetDword(const char* name, DWORD v) {
    auto& stored = values()[name];
    stored.type = 4;
    stored.data.assign(reinterpret_cast<BYTE*>(&v), reinterpret_cast<BYTE*>(&v) + sizeof v);
  }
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

  BYTE* GetBaseFeatures() override { return base_.data(); }
  MODEL_RECORD_HEADER* GetModelRecord(WORD type, WORD index) override {
    if (type == MDT_OUTPUT_BIN && index < bins.size()) return &bins[index].hdr;
    if (type == MDT_FINISHER && index < finishers.size()) return &finishers[index].hdr;
    return nullptr;
  }
  LONG GetModelRecordCount(WORD type) override {
    if (type == MDT_OUTPUT_BIN) return LONG(bins.size());
    if (type == MDT_FINISHER) return LONG(finishers.size());
    return 0;
  }
  WORD GetUserLanguage() override { return userLanguage; }
  bool RemovePrivateData(WORD id, WORD subId) override {
    if (onRemove) onRemove();
    return FakePrinterData::RemovePrivateData(id, subId);
  }

  std::vector<MD_OUTPUT_BIN> bins;
  std::vector<MD_FINISHER> finishers;
  WORD userLanguage = 0x409;
  std::function<void()> onRemove;

 private:
  std::vector<BYTE> base_;
};

std::vector<int> Titles(CMainControlSets& c, int sheet) {
  std::vector<int> titles;
  const int n = c.GetControlSetCount(sheet);
  for (int i = 0; i < n; ++i) {
    CApiControlSet* page = c.GetControlSet(i, sheet);
    titles.push_back(page != nullptr ? page->GetTitleId() : -1);
  }
  if (sheet != CONTROLSET_SHEET_DEVICE) EXPECT_EQ(c.GetControlSet(n, sheet), nullptr) << "past the count";
  return titles;
}

constexpr int QP = CONTROLSET_TITLE_QUICKPRINT, BA = CONTROLSET_TITLE_BASIC, LA = CONTROLSET_TITLE_LAYOUT,
              FI = CONTROLSET_TITLE_FINISHING, IM = CONTROLSET_TITLE_IMAGING, PU = CONTROLSET_TITLE_PUBLISHING,
              JO = CONTROLSET_TITLE_JOB, AD = CONTROLSET_TITLE_ADVANCED, DE = CONTROLSET_TITLE_DEVICE,
              RE = CONTROLSET_TITLE_RENDER;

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
    pd.Set("RotateCollate", 1);
    pd.Set("HardDiskSupport", 1);
    if (c.stored >= 0) pd.SetDword("QvTabOptions", DWORD(c.stored));
    pd.GetPrinterSetup()->lockFlags = c.setupBits << 8;
    CMainControlSets sets;
    sets.SetPrinterData(&pd);
    EXPECT_EQ(Titles(sets, CONTROLSET_SHEET_DOCUMENT), c.document) << c.stored << "/" << c.setupBits;
    std::vector<int> all = c.document;
    all.push_back(DE);
    EXPECT_EQ(Titles(sets, CONTROLSET_SHEET_ALL), all) << c.stored << "/" << c.setupBits;
  }
}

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
    EXPECT_EQ(sets.GetControlSetCount(CONTROLSET_SHEET_ALL), 6) << "Render is never among all pages";
    EXPECT_EQ(sets.GetControlSet(1, CONTROLSET_SHEET_DEVICE)->GetTitleId(), RE) << "the count decides";
  }
  CMainControlSets sets;
  EXPECT_EQ(sets.GetControlSetCount(0), -1);
  EXPECT_EQ(sets.GetControlSet(0, 4), nullptr);
}

TEST(MainControlSetsTest, ModelDecidesFinishingPublishingAndJob) {
  struct Case {
    const char* name;
    std::map<std::string, LONG> keys;
    std::vector<std::array<int, 3>> finishers;  // staple, punch, offset
    std::vector<WORD> bins;                     // finisher of each output bin
    bool finishing, publishing, job;
  };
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
    pd.SetDword("QvTabOptions", 0);
    CMainControlSets sets;
    sets.SetPrinterData(&pd);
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
    EXPECT_EQ(p->GetSortOrder(), it == order.end() ? 1000 : it->second) << p->GetTitleId();
    SIZE s{};
    EXPECT_EQ(p->GetNominalSize(&s)->cx, 240);
    EXPECT_EQ(s.cy, 150);
    p->GetPageSize(&s);
    EXPECT_EQ(s.cx, 336);
    EXPECT_EQ(s.cy, 236);
    EXPECT_EQ(p->GetCollection(), &sets);
  }
}

TEST(MainControlSetsTest, DevModeChangedRebindsUnlessTheLiteSheetOwnsThePages) {
  for (const bool lite : {false, true}) {
    ModelData pd;
    pd.GetMainPrivateData()->flags = lite ? (1u << 25) : 0;
    CMainControlSets sets;
    sets.SetPrinterData(&pd);
    sets.DevModeChanged(&pd);
    EXPECT_EQ(sets.CachedSection(), pd.GetMainPrivateData()) << lite;
    auto* basic = dynamic_cast<qv::fsmain::CStandInControlSet*>(sets.GetControlSet(0, CONTROLSET_SHEET_DOCUMENT));
    ASSERT_NE(basic, nullptr);
    EXPECT_EQ(basic->BoundPrinterData(), lite ? nullptr : &pd) << lite;
  }
}

TEST(MainControlSetsTest, InvalidateDuringOwnRemovalForgetsTheSection) {
  ModelData pd;
  CMainControlSets sets;
  sets.SetPrinterData(&pd);
  sets.InvalidateDevMode();
  EXPECT_EQ(sets.CachedSection(), pd.GetMainPrivateData());
  pd.GetMainPrivateData()->header.wVersion = 322;  // removed by the check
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
    old.copies = 7;
    old.duplexBinding = 2;
    old.pagesPerSheet = c.pagesPerSheet;
    dm.AppendSection(PRIVATE_DATA_ID_MAIN, 0, c.size, c.version, reinterpret_cast<BYTE*>(&old) + 16, c.size - 16);
    pd.SetDevMode(std::move(dm));
    CMainControlSets sets;
    sets.CheckPrivateData(&pd);
    MAIN_PRIVATE_DATA* m = Main(pd);
    ASSERT_NE(m, nullptr) << c.version;
    EXPECT_EQ(m->header.wVersion, PRIVATE_DATA_VERSION);
    EXPECT_EQ(m->header.dwSize, 1008u);
    EXPECT_EQ(m->copies, 1) << "the default, not the refused section's " << c.version;
    EXPECT_EQ(sets.CachedSection(), m);
  }
}

TEST(MainSectionCheckTest, OlderVersionIsUpgradedKeepingItsSettings) {
  ModelData pd;
  qv::testing::DevModeBuffer dm;
  MAIN_PRIVATE_DATA old{};
  old.copies = 7;
  old.pagesPerSheet = 4;
  old.duplexBinding = 3;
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
  EXPECT_NE(pd.GetPrivateData(PRIVATE_DATA_ID_POSTER, 0), nullptr);
}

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
    EXPECT_EQ((m->halftone & 8u) != 0, c.perInch) << c.language;
    const auto* poster = pd.GetPrivateData(PRIVATE_DATA_ID_POSTER, 0);
    ASSERT_NE(poster, nullptr);
    DWORD layout = 0;
    std::memcpy(&layout, reinterpret_cast<const BYTE*>(poster) + 28, 4);
    EXPECT_EQ(layout, 0x10001u);
    EXPECT_EQ(m->flags & (1u << 28), 0u) << "one tile is no poster";
  }
}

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
  pd.GetDevModeW()->dmDuplex = 2;
  pd.GetPrinterSetup()->pdlCode = 4;
  CMainControlSets sets;
  sets.CheckPrivateData(&pd);
  m = Main(pd);
  EXPECT_EQ(m->duplexFlags, 4);
  EXPECT_EQ(m->duplexBinding & 0x3FFF, 1);
  EXPECT_EQ(m->staple, 2);
  EXPECT_EQ(m->copies, 1);
  EXPECT_EQ(m->coverFlags, 0u);
  EXPECT_EQ(m->colorModeFlags, 0);
  EXPECT_EQ(m->pdlCode, 4);
  EXPECT_EQ(pd.GetDevModeW()->dmDuplex, DMDUP_SIMPLEX);
  const std::vector<BYTE> after(reinterpret_cast<BYTE*>(m), reinterpret_cast<BYTE*>(m) + 1008);
  m->copies = 3;  // a choice made after the change stays
  sets.CheckPrivateData(&pd);
  EXPECT_EQ(Main(pd)->copies, 3);
  Main(pd)->copies = 1;
  EXPECT_EQ(std::memcmp(after.data(), Main(pd), 1008), 0);
}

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
    pd.GetPrinterSetup()->pdlCode = 3;
    CMainControlSets sets;
    sets.CheckPrivateData(&pd);
    EXPECT_EQ(Main(pd)->jobStorage, c.want) << c.support << " " << c.storage;
    EXPECT_EQ(Main(pd)->jobOptions & 0x3FFFFFFF, c.support ? 7u : 5u);
  }
}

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
  Main(pd)->statusMonitor = 2;
  sets.CheckPrivateData(&pd);
  EXPECT_EQ(Main(pd)->statusMonitor & 3, 1);
}

// --- carry-over between two DEVMODEs

struct Pair {
  qv::testing::DevModeBuffer source = qv::testing::MakeDefaultDevMode();
  qv::testing::DevModeBuffer target = qv::testing::MakeDefaultDevMode();
  MAIN_PRIVATE_DATA* Src() { return reinterpret_cast<MAIN_PRIVATE_DATA*>(source.privateArea()); }
  MAIN_PRIVATE_DATA* Dst() { return reinterpret_cast<MAIN_PRIVATE_DATA*>(target.privateArea()); }
};

TEST(MainSectionConvertTest, RefusedSourceLeavesBothUntouched) {
  ModelData pd;
  Pair p;
  p.Src()->duplexBinding = 2;
  p.Src()->pagesPerSheet = 0;
  p.Src()->staple = 9;  // would be repaired if the check went on
  p.Dst()->copies = 4;
  const std::vector<BYTE> src = p.source.bytes(), dst = p.target.bytes();
  CMainControlSets sets;
  sets.ConvertPrivateData(&pd, p.source.get(), p.target.get());
  EXPECT_EQ(p.source.bytes(), src);
  EXPECT_EQ(p.target.bytes(), dst);
}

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
    p.Src()->pdlCode = c.pdl;
    c.set(*p.Src());
    const std::vector<BYTE> src = p.source.bytes();
    CMainControlSets sets;
    sets.ConvertPrivateData(&pd, p.source.get(), p.target.get());
    EXPECT_TRUE(c.check(*p.Dst())) << c.name;
    EXPECT_EQ(p.source.bytes(), src) << c.name;
  }
}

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
    p.Src()->halftone = 0xFFFF2;
    p.Src()->finishingEdge = WORD((2u << 10) | 5);
    CMainControlSets sets;
    sets.ConvertPrivateData(&pd, p.source.get(), p.target.get());
    EXPECT_EQ(p.Dst()->halftone == (1u | 4u | 8u), c.screensReset) << c.version;
    EXPECT_EQ(p.Dst()->finishingEdge == WORD(1u << 10), c.edgeReset) << c.version;
  }
}

}  // namespace
}  // namespace fsmaintest
