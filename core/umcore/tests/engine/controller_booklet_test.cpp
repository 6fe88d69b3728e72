// A booklet of mixed paper sizes: the controller asks whether to print without the booklet.
// OK prints the pages one a side without it, Cancel prints nothing; a booklet kept (no answer
// of either kind) is printed on the sheets the first page's size gives, every page taking that
// paper as its print size.
#include "controller_support.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "platform/window_styles.h"

namespace ctltest {
namespace {

using W = JournalWriter;

constexpr DWORD kSameAsPaper = 0x80000000u;

// What a feature set sees of the settings when a page's escape reaches it.
struct PageSeen {
  std::string page;
  WORD printSize;
  bool sameAsPaper;
  bool booklet;
  bool operator==(const PageSeen&) const = default;
};

std::ostream& operator<<(std::ostream& os, const PageSeen& s) {
  return os << s.page << " print size " << s.printSize << (s.sameAsPaper ? " same as paper" : "")
            << (s.booklet ? " booklet" : "");
}

class SettingsSeen : public qv::testing::FeatureSetStubs {
 public:
  SettingsSeen(ControllerPrinterData* pd, std::vector<PageSeen>* seen) : pd_(pd), seen_(seen) {}
  int PassThrough(int, DRAW_PASSTHROUGH* p) override {
    const MAIN_PRIVATE_DATA* m = pd_->GetMainPrivateData();
    seen_->push_back({std::string(reinterpret_cast<const char*>(PassThroughChunk(p)), p->cbChunk), m->printSizeIndex,
                      (m->scaleInfo & kSameAsPaper) != 0, (m->bookletFlags & 1) != 0});
    return 0;
  }

 private:
  ControllerPrinterData* pd_;
  std::vector<PageSeen>* seen_;
};

class MixedBookletTest : public ControllerTest {
 protected:
  // The model's paper sizes: A4 (9), A5 (11) and Letter (1), in that order.
  static constexpr SHORT kPapers[] = {9, 11, 1};

  void SetUp() override {
    ControllerTest::SetUp();
    if (HasFatalFailure()) return;
    std::vector<BYTE> model;
    for (WORD i = 0; i < 3; ++i) {
      std::vector<BYTE> rec(sizeof(MD_MEDIA_SIZE), 0);
      MODEL_RECORD_HEADER h{MDT_MEDIA_SIZE, static_cast<SHORT>(i), static_cast<DWORD>(rec.size()), MODEL_RECORD_TAG};
      std::memcpy(rec.data(), &h, sizeof h);
      const WORD value = static_cast<WORD>(kPapers[i]);
      std::memcpy(rec.data() + offsetof(MD_MEDIA_SIZE, ValueID), &value, sizeof value);
      model.insert(model.end(), rec.begin(), rec.end());
    }
    pd_->SetModelImage(model);
    qv::platform::ClearShownMessageBoxes();
    featureSetMakers_.push_back([this]() -> CApiFeatureSet* { return new SettingsSeen(pd_.get(), &seen_); });
  }
  void TearDown() override {
    qv::platform::SetMessageBoxResponder({});
    ControllerTest::TearDown();
  }

  // Four pages on A4, A5, Letter and A4, each with the print size of its own paper, as a
  // booklet; the question answered with `answer`.
  void Print(int answer) {
    qv::platform::SetMessageBoxResponder([answer](const qv::platform::MessageBoxRecord&) { return answer; });
    Main()->bookletFlags = 1;
    Main()->pagesPerSheet = 2;
    Main()->duplexFlags = 1;
    const WORD pages[] = {0, 1, 2, 0};
    PrintPages(4, [&](int i) {
      DevMode()->dmPaperSize = kPapers[pages[i]];
      Main()->paperIndex = Main()->printSizeIndex = pages[i];
      Main()->scaleInfo |= kSameAsPaper;
    });
  }

  // `count` pages, each a document start of its own settings (`paper` sets them for page i)
  // and a page naming itself "p1", "p2" ...; then the document's end.
  template <class Paper>
  void PrintPages(int count, Paper&& paper) {
    CApiPrintJob* job = nullptr;
    for (int i = 0; i < count; ++i) {
      paper(i);
      if (job == nullptr) {
        job = StartDocument();
        ASSERT_NE(job, nullptr);
      } else {
        Write(job, {StartDocRecord()});
      }
      Page(job, {W::Escape(ESCAPE_FLAG_PASSTHROUGH, "p" + std::to_string(i + 1))});
    }
    driver_->DrvSplEndDoc(job);
  }

  std::vector<PageSeen> seen_;
};

TEST_F(MixedBookletTest, OkPrintsThePagesWithoutTheBooklet) {
  Print(IDOK);
  const auto boxes = qv::platform::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].type & MB_TYPEMASK, static_cast<UINT>(MB_OKCANCEL));
  const std::vector<PageSeen> expected = {
      {"p1", 0, true, false}, {"p2", 1, true, false}, {"p3", 2, true, false}, {"p4", 0, true, false}};
  EXPECT_EQ(seen_, expected);
}

TEST_F(MixedBookletTest, CancelPrintsNothing) {
  Print(IDCANCEL);
  EXPECT_TRUE(seen_.empty());
}

// Neither button (no answer in time): the booklet stays, folded as a booklet of four pages is,
// every page on the first page's A4 sheet and scaled into its half from its own paper.
TEST_F(MixedBookletTest, AKeptBookletPrintsOnTheFirstPagesPaper) {
  Print(IDIGNORE);
  const std::vector<PageSeen> expected = {
      {"p4", 0, false, true}, {"p1", 0, false, true}, {"p2", 0, false, true}, {"p3", 0, false, true}};
  EXPECT_EQ(seen_, expected);
}

// Pages of user sizes all carry the user-size number: their dimensions tell their papers apart.
// A page of another user size asks the question (OK: each page one a side, as they came); the
// same size, either way round, keeps the booklet of three pages (a blank before page 1).
TEST_F(MixedBookletTest, UserSizesAreToldApartByTheirDimensions) {
  struct Case {
    const char* what;
    SHORT width, length;  // the second page's; the others are 2000 x 3000
    bool asks;
  } const cases[] = {
      {"another size", 1500, 2500, true},
      {"another length", 2000, 2500, true},
      {"the same size turned", 3000, 2000, false},
      {"the same size", 2000, 3000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seen_.clear();
    qv::platform::ClearShownMessageBoxes();
    qv::platform::SetMessageBoxResponder([](const qv::platform::MessageBoxRecord&) { return IDOK; });
    Main()->bookletFlags = 1;
    Main()->pagesPerSheet = 2;
    Main()->duplexFlags = 1;
    PrintPages(3, [&](int i) {
      DEVMODEW* dm = DevMode();
      dm->dmPaperSize = DMPAPER_USER;
      dm->dmPaperWidth = i == 1 ? c.width : 2000;
      dm->dmPaperLength = i == 1 ? c.length : 3000;
      dm->dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
    });
    EXPECT_EQ(qv::platform::ShownMessageBoxes().size(), c.asks ? 1u : 0u);
    std::vector<std::pair<std::string, bool>> pages;
    for (const PageSeen& s : seen_) pages.emplace_back(s.page, s.booklet);
    const std::vector<std::pair<std::string, bool>> expected = {{"p1", !c.asks}, {"p2", !c.asks}, {"p3", !c.asks}};
    EXPECT_EQ(pages, expected);
  }
}

// A stapled booklet with covers that needs more sheets than the model staples: the controller
// asks whether to go on without the covers, owned by the window that has the focus. OK prints
// the booklet without them; Cancel prints nothing.
class CoverDropTest : public MixedBookletTest {
 protected:
  void Print(int answer) {
    qv::platform::SetMessageBoxResponder([answer](const qv::platform::MessageBoxRecord&) { return answer; });
    pd_->SetKey("MaxSheetBooklet", 1);
    Main()->bookletFlags = 1;
    Main()->pagesPerSheet = 2;
    Main()->duplexFlags = 1;
    Main()->coverFlags = 0x1 | 0x4;      // front and back covers
    Main()->coverOptions = 0x4 | 0x10;   // printed on the front and the back outside
    Main()->staple = 0x200 | 1;          // stapled: the booklet's sheets are stitched
    CApiPrintJob* job = StartDocument();
    ASSERT_NE(job, nullptr);
    for (int i = 0; i < 9; ++i) Page(job, {W::Escape(ESCAPE_FLAG_PASSTHROUGH, "p" + std::to_string(i + 1))});
    driver_->DrvSplEndDoc(job);
  }
};

TEST_F(CoverDropTest, TheQuestionDecidesWhetherTheBookletPrintsWithoutCovers) {
  HWND focused = CreateWindowExW(0, u"Static", u"Application", WS_POPUP, 0, 0, 100, 80, nullptr, nullptr, nullptr,
                                 nullptr);
  ASSERT_NE(focused, nullptr);
  SetFocus(focused);
  ASSERT_EQ(GetFocus(), focused);
  struct Case {
    int answer;
    bool prints;
  } const cases[] = {{IDOK, true}, {IDCANCEL, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    seen_.clear();
    qv::platform::ClearShownMessageBoxes();
    Print(c.answer);
    const auto boxes = qv::platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OKCANCEL | MB_ICONERROR | MB_TOPMOST | MB_SETFOREGROUND));
    EXPECT_EQ(boxes[0].owner, focused);
    EXPECT_EQ(seen_.size(), c.prints ? 9u : 0u);
  }
  SetFocus(nullptr);
  DestroyWindow(focused);
}

}  // namespace
}  // namespace ctltest
