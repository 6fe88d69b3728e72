// The same document played at once and recorded into the page file and replayed at the end:
// the recording feature set QWRF31RT, installed in the printer's module registry, logs the same
// hooks and drawing records on both roads.
#include "controller_support.h"

namespace ctltest {
namespace {

using W = JournalWriter;

class RoadsTest : public ControllerTest {
 protected:
  // A three-page sample: text with underline and opaque box, fills, lines, paths, a pattern
  // blit, a clip, objects and an escape between pages.
  void PrintSample() {
    CApiPrintJob* job = StartDocument(u"Sample");
    ASSERT_NE(job, nullptr);
    W::Text t;
    t.text = u"Quarterly report";
    for (LONG i = 0; i < 16; ++i) t.positions.push_back(POINT{300 + 20 * i, 400});
    t.box = RECT{300, 370, 620, 410};
    t.font = 11;
    t.fore = 0x000080;
    t.extra = {RECT{300, 405, 620, 408}};
    t.hasOpaque = true;
    t.opaqueRect = t.box;
    t.opaque = 0xFFFFFF;
    Page(job, {W::Font(11, u"Arial"), W::TextOut(t), W::Paint(RECT{100, 100, 500, 140}, 0x00FF00),
               W::LineTo(POINT{100, 600}, POINT{900, 600}, 0xFF0000),
               W::FillPath({{1600, 1600}, {3200, 1600}, {3200, 3200}}, 0x0000FF, RECT{100, 100, 200, 200})});
    Write(job, {W::Clip(77, RECT{50, 50, 1000, 1000}), W::Escape(ESCAPE_FLAG_PASSTHROUGH, "between")});
    W::Text t2 = t;
    t2.text = u"Page two";
    t2.positions.resize(8);
    t2.clip = 77;
    t2.extra.clear();
    t2.hasOpaque = false;
    Page(job, {W::Font(11, u"Arial"), W::TextOut(t2),
               W::StrokePath({{0, 0}, {1600, 1600}}, 0x202020, RECT{0, 0, 100, 100}, 2.0f),
               W::BitBlt(RECT{10, 10, 60, 60}, 0x808080, 0xF0F0)});
    Page(job, {W::Escape(ESCAPE_FLAG_PASSTHROUGH, "last page")});
    driver_->DrvSplEndDoc(job);
    EXPECT_EQ(driver_->GetJobCount(), 0);
  }

  // The log less the page-start arguments, which name the page-list entry only on the
  // recorded road.
  static std::vector<std::string> Normalised(std::vector<std::string> lines) {
    for (auto& l : lines) {
      if (l.rfind("1 StartPage", 0) == 0) l = "1 StartPage";
    }
    return lines;
  }
};

TEST_F(RoadsTest, ImmediateAndPageFileRoadsLogTheSame) {
  const std::string immediateLog = root_ + "/immediate.log";
  const std::string recordedLog = root_ + "/recorded.log";
  InstallRecordingFeatureSet(immediateLog);
  PrintSample();
  // The preview asks for the pages to be kept (the order may change); the recording feature
  // set's preview answers "print" at once.
  Main()->printPreview = 1;
  setenv("QV_RECFS_LOG", recordedLog.c_str(), 1);
  PrintSample();

  const auto immediate = ReadLines(immediateLog);
  const auto recorded = ReadLines(recordedLog);
  ASSERT_FALSE(immediate.empty());
  // Every hook of the document reached the feature set, in order.
  std::vector<std::string> hooks;
  for (const auto& l : immediate) hooks.push_back(l.substr(2, l.find(' ', 2) - 2));
  const std::vector<std::string> expected = {"StartDoc", "StartPage", "TextOut", "FillRect", "PatBlt", "LineTo",
                                             "FillPath", "EndPage", "PassThrough", "StartPage", "TextOut",
                                             "StrokePath", "BitBlt", "EndPage", "StartPage", "PassThrough",
                                             "EndPage", "EndDoc"};
  EXPECT_EQ(hooks, expected);
  EXPECT_EQ(Normalised(immediate), Normalised(recorded));
}

}  // namespace
}  // namespace ctltest
