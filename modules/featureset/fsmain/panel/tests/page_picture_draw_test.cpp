// The page pictures drawn: which picture the settings choose, the steps each draws (read back
// as recorded calls) and the pixels GDI leaves (fills without their far edge, lines without
// their end point, the dotted pen), the two settings bits written back, and the panel showing
// the picture in its page view.
#include "page_picture_fixture.h"
#include "panel_fixture.h"
#include "ui/PngPicture.h"
#include "platform/resources.h"

using namespace panelpicture;
using namespace picturetest;

namespace {

bool HasDottedFold(const std::vector<PANEL_DRAW_OP>& ops) {
  for (const PANEL_DRAW_OP& op : Ops(ops, PANEL_DRAW_OP::kLine, kOrder))
    if (op.penStyle == PS_DOT) return true;
  return false;
}

bool HasFill(const std::vector<PANEL_DRAW_OP>& ops, COLORREF color) {
  return !Ops(ops, PANEL_DRAW_OP::kFill, color).empty();
}

}  // namespace

TEST(PagePictureDraw, DuplexTopRightCornerPixels) {
  // Sheet (100, 200, 300, 500), portrait, long edge: the top-right corner turns.
  Settings s;
  s.m.duplexFlags = 1;
  Canvas canvas(400, 560);
  std::vector<PANEL_DRAW_OP> ops;
  CPanelPagePicture picture;
  picture.SetInput(s.in);
  picture.SetTrace(&ops);
  const RECT sheet{100, 200, 300, 500};
  picture.DrawDuplexCornerNup(canvas.dc(), sheet);
  const auto pages = Ops(ops, PANEL_DRAW_OP::kPolygon, PANEL_PAGE_COLOR);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].points, (std::vector<POINT>{{260, 200}, {260, 240}, {300, 240}})) << "the flap";
  const auto open = Ops(ops, PANEL_DRAW_OP::kPolygon, PANEL_SHEET_COLOR);
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0].points, (std::vector<POINT>{{260, 200}, {300, 200}, {300, 240}})) << "the uncovered corner";
  // The background row under the flap: x 261 to 299 at y 241, FillRect leaving x 300 out.
  for (int x = 261; x <= 299; ++x) EXPECT_EQ(canvas.At(x, 241), PANEL_BACKGROUND_COLOR) << x;
  EXPECT_EQ(canvas.At(260, 241), RGB(255, 0, 0)) << "left of the row";
  EXPECT_EQ(canvas.At(300, 241), RGB(255, 0, 0)) << "the far edge is left out";
  EXPECT_EQ(canvas.At(265, 235), PANEL_PAGE_COLOR) << "inside the flap, between its lines";
  // The flap outline in the default black pen: its fold line ends back at its start.
  EXPECT_EQ(canvas.At(260, 220), RGB(0, 0, 0));
  EXPECT_EQ(canvas.At(280, 240), RGB(0, 0, 0));
  // The page lines turned onto the flap: the first at x = 280 from y = 232 up to the fold.
  const auto flap = Ops(ops, PANEL_DRAW_OP::kLine, kBinding);
  ASSERT_FALSE(flap.empty());
  EXPECT_EQ(flap[0].points, (std::vector<POINT>{{280, 232}, {280, 220}}));
  EXPECT_EQ(canvas.At(280, 232), kBinding) << "a line starts at its first point";
  EXPECT_EQ(canvas.At(280, 225), kBinding);
  EXPECT_EQ(canvas.At(280, 233), PANEL_PAGE_COLOR);
  EXPECT_FALSE(Ops(ops, PANEL_DRAW_OP::kLine, kUncoveredLine).empty());
}

TEST(PagePictureDraw, CellLinesLeaveTheirEndPoint) {
  Settings s;
  Canvas canvas(100, 100);
  CPanelPagePicture picture;
  picture.SetInput(s.in);
  picture.DrawCellLines(canvas.dc(), PageCell(10, 20, 30, 12, 5));
  for (int y : {20, 25, 30}) {
    EXPECT_EQ(canvas.At(10, y), kCellLine) << y;
    EXPECT_EQ(canvas.At(39, y), kCellLine) << y;
    EXPECT_EQ(canvas.At(40, y), RGB(255, 0, 0)) << y << ": LineTo leaves its end point";
  }
  EXPECT_EQ(canvas.At(20, 35), RGB(255, 0, 0)) << "no line below the page's height";
  EXPECT_EQ(canvas.At(20, 22), RGB(255, 0, 0));
}

TEST(PagePictureDraw, DuplexBottomLeftCornerPixels) {
  Settings s;
  s.m.duplexFlags = 1;
  s.m.duplexBinding = 3;  // short edge on a portrait sheet: top binding, bottom-left corner
  Canvas canvas(400, 560);
  std::vector<PANEL_DRAW_OP> ops;
  CPanelPagePicture picture;
  picture.SetInput(s.in);
  picture.SetTrace(&ops);
  picture.DrawDuplexCornerNup(canvas.dc(), RECT{100, 200, 300, 500});
  const auto pages = Ops(ops, PANEL_DRAW_OP::kPolygon, PANEL_PAGE_COLOR);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].points, (std::vector<POINT>{{100, 460}, {140, 460}, {140, 500}}));
  const auto open = Ops(ops, PANEL_DRAW_OP::kPolygon, PANEL_SHEET_COLOR);
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0].points, (std::vector<POINT>{{102, 462}, {138, 498}, {102, 498}}));
  // The background edge beside the flap and the 1-pixel background line at the sheet's edge.
  for (int y = 461; y < 500; ++y) EXPECT_EQ(canvas.At(141, y), PANEL_BACKGROUND_COLOR) << y;
  EXPECT_EQ(canvas.At(101, 480), PANEL_BACKGROUND_COLOR);
  EXPECT_EQ(canvas.At(120, 499), PANEL_BACKGROUND_COLOR);
  EXPECT_EQ(canvas.At(102, 480), RGB(0, 0, 0)) << "the current pen's edge of the uncovered corner";
}

TEST(PagePictureDraw, DuplexPictureBandAndWrittenBits) {
  // Area 160 x 220: the sheet is GetSheetRect(110, 160) moved down by 5.
  struct Row {
    short orientation;
    WORD pages, binding;
    bool feeding;
    WORD edge;
    PanelSide band;
    bool turned;
    int edgeBits;  // finishingEdge bits 10-11 afterwards
    const char* why;
  };
  const Row rows[] = {
      {1, 1, 2, false, 0, PanelSide::kLeft, false, 0, "long edge on a portrait sheet"},
      {1, 1, 3, false, 0, PanelSide::kTop, false, 0, "short edge"},
      {2, 1, 2, false, 0, PanelSide::kTop, false, 0, "landscape document, long edge"},
      {1, 2, 2, false, 0, PanelSide::kTop, true, 0, "2 pages per sheet turn the sheet"},
      {1, 1, 2, true, 0x200 | 1, PanelSide::kRight, false, 1, "finishing edge 1"},
      {1, 1, 2, true, 0x200 | 2, PanelSide::kLeft, false, 1, "finishing edge 2, position 0"},
      {1, 1, 2, true, 0x200 | 4 | (1 << 12), PanelSide::kRight, false, 1, "custom edge, bits 12-13 = 1"},
      {2, 1, 2, true, 0x200 | 1, PanelSide::kBottom, false, 2, "landscape sheet, edge 1"},
  };
  for (const Row& r : rows) {
    Settings s;
    s.m.duplexFlags = 1;
    s.in.documentOrientation = r.orientation;
    s.m.pagesPerSheet = r.pages;
    s.m.duplexBinding = r.binding;
    s.in.feedingEdgeSupport = r.feeding;
    s.m.finishingEdge = r.edge;
    s.m.layoutFlags = r.turned ? 0 : 0x8;  // stale the other way round
    Canvas canvas(200, 260);
    const auto ops = DrawWhole(s, canvas);
    const int sheetOrientation = PlainSheetOrientation(s.in);
    RECT sheet = GetSheetRect(s.in, 110, 160, sheetOrientation);
    sheet.top += 5;
    sheet.bottom += 5;
    const auto bands = Ops(ops, PANEL_DRAW_OP::kFill, kBinding);
    ASSERT_EQ(bands.size(), 1u) << r.why;
    EXPECT_TRUE(SameRect(bands[0].rect, DuplexBindingBand(sheet, r.band))) << r.why << ": " << Str(bands[0].rect);
    EXPECT_EQ((s.m.layoutFlags & 0x8) != 0, r.turned) << r.why;
    EXPECT_EQ((s.m.finishingEdge >> 10) & 3, r.edgeBits) << r.why;
    EXPECT_EQ(s.m.finishingEdge & 0xF3FF, r.edge & 0xF3FF) << r.why << ": the other bits stay";
  }
}

TEST(PagePictureDraw, DuplexContentByScaling) {
  const struct {
    WORD pages, scaling;
    size_t numbers;
    bool cellLines, flapLines, flapBars;
    const char* why;
  } rows[] = {
      {1, 100, 0, true, true, false, "one page without a number, its lines turned onto the flap"},
      {4, 100, 4, true, true, false, "the grid with numbers"},
      {4, 80, 0, false, false, true, "another scaling draws one scaled page, no grid, bars on the flap"},
      {1, 150, 0, false, false, true, "enlarged"},
  };
  for (const auto& r : rows) {
    Settings s;
    s.m.duplexFlags = 1;
    s.m.pagesPerSheet = r.pages;
    s.m.layoutScaling = r.scaling;
    Canvas canvas(200, 260);
    const auto ops = DrawWhole(s, canvas);
    EXPECT_EQ(Texts(ops).size(), r.numbers) << r.why;
    EXPECT_EQ(!Ops(ops, PANEL_DRAW_OP::kLine, kCellLine).empty(), r.cellLines) << r.why;
    EXPECT_EQ(!Ops(ops, PANEL_DRAW_OP::kLine, kBinding).empty(), r.flapLines) << r.why;
    EXPECT_EQ(!Ops(ops, PANEL_DRAW_OP::kPolygon, kBinding).empty(), r.flapBars) << r.why;
  }
}

TEST(PagePictureDraw, PictureChoiceAndFrame) {
  struct Row {
    WORD booklet, duplex;
    bool poster;
    const char* want;
  };
  const Row rows[] = {
      {1, 1, true, "booklet"}, {0, 1, true, "duplex"}, {0, 2, false, "duplex"},
      {0, 0, true, "poster"},  {0, 0, false, "plain"},
  };
  for (const Row& r : rows) {
    Settings s;
    s.m.bookletFlags = r.booklet;
    s.m.duplexFlags = r.duplex;
    s.in.posterMode = r.poster;
    s.in.posterLayout = 0x00020002;
    Canvas canvas(200, 260);
    const auto ops = DrawWhole(s, canvas);
    std::string got = "plain";
    if (HasDottedFold(ops)) got = "booklet";
    else if (HasFill(ops, kBinding)) got = "duplex";
    else if (Texts(ops) == std::vector<std::string>{"1", "2", "3", "4"}) got = "poster";
    EXPECT_EQ(got, r.want) << "booklet " << r.booklet << " duplex " << r.duplex << " poster " << r.poster;
    if (!r.poster || r.duplex != 0 || r.booklet != 0) {
      // The picture bitmap: background within, its last column and row left black by FillRect.
      EXPECT_EQ(canvas.At(kArea.left, kArea.top), PANEL_BACKGROUND_COLOR) << r.want;
      EXPECT_EQ(canvas.At(kArea.right - 1, kArea.top + 5), RGB(0, 0, 0)) << r.want;
      EXPECT_EQ(canvas.At(kArea.left + 5, kArea.bottom - 1), RGB(0, 0, 0)) << r.want;
      EXPECT_EQ(canvas.At(kArea.right, kArea.top), RGB(255, 0, 0)) << "nothing outside the area";
    }
  }
}

TEST(PagePictureDraw, PlainPictureWritesTheTurnedSheetBit) {
  const struct {
    WORD pages;
    bool turned;
  } rows[] = {{1, false}, {2, true}, {4, false}, {6, true}, {9, false}, {12, true}, {16, false}};
  for (const auto& r : rows) {
    Settings s;
    s.m.pagesPerSheet = r.pages;
    s.m.layoutFlags = r.turned ? 0x1 : 0x9;
    Canvas canvas(200, 260);
    DrawWhole(s, canvas);
    EXPECT_EQ((s.m.layoutFlags & 0x8) != 0, r.turned) << r.pages;
    EXPECT_EQ(s.m.layoutFlags & 1, 1u) << "borders untouched";
  }
  {
    // The booklet writes no layout bit, but the finishing orientation.
    Settings s;
    s.m.bookletFlags = 1;
    s.m.pagesPerSheet = 2;
    s.m.finishingEdge = 0x200;
    s.in.feedingEdgeSupport = true;
    Canvas canvas(200, 260);
    DrawWhole(s, canvas);
    EXPECT_EQ(s.m.layoutFlags & 0x8, 0u);
    EXPECT_EQ((s.m.finishingEdge >> 10) & 3, SHEET_PORTRAIT) << "2 pages make the booklet sheet portrait";
  }
  {
    // A plain sheet with finishing edge 0: band on the left, bits 10-11 = 1; landscape: top, 2.
    for (short orientation : {1, 2}) {
      Settings s;
      s.m.finishingEdge = 0x200;
      s.in.feedingEdgeSupport = true;
      s.in.documentOrientation = orientation;
      Canvas canvas(200, 260);
      const auto ops = DrawWhole(s, canvas);
      const auto band = Ops(ops, PANEL_DRAW_OP::kFill, kFinishing);
      ASSERT_EQ(band.size(), 1u);
      const RECT& b = band[0].rect;
      if (orientation == 1) {
        EXPECT_EQ(b.right - b.left, 9) << "a band down the left side";
      } else {
        EXPECT_EQ(b.bottom - b.top, 9) << "a band along the top";
      }
      EXPECT_EQ((s.m.finishingEdge >> 10) & 3, orientation);
    }
  }
}

TEST(PagePictureDraw, MultiplePagesSheet) {
  // 4 pages in order 3: numbers in reading order of the cells 4, 2 / 3, 1, drawn after the three
  // arrows, which run from page 1 to 2 to 3 to 4.
  Settings s;
  s.m.pagesPerSheet = 4;
  s.m.layoutOrder = 3;
  Canvas canvas(200, 260);
  const auto ops = DrawWhole(s, canvas);
  EXPECT_EQ(Texts(ops), (std::vector<std::string>{"4", "2", "3", "1"}));
  const auto arrows = Ops(ops, PANEL_DRAW_OP::kLine, kOrder);
  ASSERT_EQ(arrows.size(), 3u);
  // Page 1 sits at the lower right, page 2 above it: the first arrow points up.
  EXPECT_LT(arrows[0].points[1].y, arrows[0].points[0].y);
  EXPECT_EQ(arrows[0].points[1].x, arrows[0].points[0].x);
  EXPECT_EQ(arrows[0].penWidth, 1);
  const auto heads = Ops(ops, PANEL_DRAW_OP::kPolygon, kOrder);
  ASSERT_EQ(heads.size(), 3u);
  EXPECT_EQ(heads[0].penStyle, static_cast<DWORD>(WINDING));
  // The numbers lie on top of the arrows: every text comes after the last arrow.
  size_t lastArrow = 0, firstText = ops.size();
  for (size_t i = 0; i < ops.size(); ++i) {
    if (ops[i].kind == PANEL_DRAW_OP::kPolygon && ops[i].color == kOrder) lastArrow = i;
    if (ops[i].kind == PANEL_DRAW_OP::kText && firstText == ops.size()) firstText = i;
  }
  EXPECT_LT(lastArrow, firstText);
  EXPECT_TRUE(Ops(ops, PANEL_DRAW_OP::kLine, kGutter).empty()) << "no gutter: no arrows, no frame";

  // 2 pages on a portrait document: two cells side by side, an arrow 2 pixels wide.
  Settings two;
  two.m.pagesPerSheet = 2;
  Canvas canvas2(200, 260);
  const auto ops2 = DrawWhole(two, canvas2);
  const auto arrow2 = Ops(ops2, PANEL_DRAW_OP::kLine, kOrder);
  ASSERT_EQ(arrow2.size(), 1u);
  EXPECT_EQ(arrow2[0].penWidth, 2);
  EXPECT_EQ(arrow2[0].points[0].y, arrow2[0].points[1].y) << "side by side";
  EXPECT_GT(arrow2[0].points[1].x, arrow2[0].points[0].x);

  // 16 pages: the numbers 10 and above get the wider circle.
  Settings sixteen;
  sixteen.m.pagesPerSheet = 16;
  Canvas canvas16(200, 260);
  const auto ops16 = DrawWhole(sixteen, canvas16);
  const auto circles = Ops(ops16, PANEL_DRAW_OP::kEllipse, PANEL_PAGE_COLOR);
  ASSERT_EQ(circles.size(), 16u);
  EXPECT_EQ(circles[9].rect.right - circles[9].rect.left, circles[8].rect.right - circles[8].rect.left + 1);
}

TEST(PagePictureDraw, GutterOnTheFinishingSide) {
  Settings s;
  s.m.leftGutter = 0.4;
  s.m.finishingEdge = 0x200 | 1;
  s.in.feedingEdgeSupport = true;
  Canvas canvas(200, 260);
  const auto ops = DrawWhole(s, canvas);
  const auto arrows = Ops(ops, PANEL_DRAW_OP::kLine, kGutter);
  ASSERT_FALSE(arrows.empty());
  EXPECT_GT(arrows[0].points[0].x, arrows[0].points[1].x) << "the first shaft points left";
  // The page frame stays inside the sheet.
  RECT sheet = GetSheetRect(s.in, 110, 160, SHEET_PORTRAIT);
  const auto frames = Ops(ops, PANEL_DRAW_OP::kLine, PANEL_MARK_COLOR);
  ASSERT_FALSE(frames.empty());
  for (const POINT& p : frames[0].points) {
    EXPECT_GE(p.x, sheet.left);
    EXPECT_LE(p.x, sheet.right);
  }
}

TEST(PagePictureDraw, BookletPictures) {
  {
    // Without soft booklet: a landscape sheet, the vertical red dotted fold, labels 1 2 | 3 4.
    Settings s;
    s.m.bookletFlags = 1;
    Canvas canvas(200, 260);
    const auto ops = DrawWhole(s, canvas);
    const auto folds = Ops(ops, PANEL_DRAW_OP::kLine, kOrder);
    ASSERT_EQ(folds.size(), 1u);
    EXPECT_EQ(folds[0].penStyle, PS_DOT);
    const POINT top = folds[0].points[0];
    EXPECT_EQ(top.x, folds[0].points[1].x) << "vertical";
    EXPECT_EQ(Texts(ops), (std::vector<std::string>{"1", "2", "3", "4"}));
    // The dotted pen: 3 pixels on, 3 off, from the start of the line (above the sheet stack).
    const int x = kArea.left + top.x, y = kArea.top + top.y;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(canvas.At(x, y + i), kOrder) << i;
    for (int i = 3; i < 5; ++i) EXPECT_NE(canvas.At(x, y + i), kOrder) << i;
    EXPECT_TRUE(Ops(ops, PANEL_DRAW_OP::kLine, PANEL_MARK_COLOR).empty()) << "cell lines, not booklet lines";
    EXPECT_FALSE(Ops(ops, PANEL_DRAW_OP::kLine, kCellLine).empty());
    s.m.bookletFlags = 1 | 4;
    Canvas again(200, 260);
    EXPECT_EQ(Texts(DrawWhole(s, again)), (std::vector<std::string>{"4", "3", "2", "1"})) << "right edge binding";
  }
  {
    // Soft booklet: a horizontal fold over halves of grey lines only.
    Settings s;
    s.m.bookletFlags = 1;
    s.in.softBookletSupport = true;
    Canvas canvas(200, 260);
    const auto ops = DrawWhole(s, canvas);
    const auto folds = Ops(ops, PANEL_DRAW_OP::kLine, kOrder);
    ASSERT_EQ(folds.size(), 1u);
    EXPECT_EQ(folds[0].points[0].y, folds[0].points[1].y) << "horizontal";
    EXPECT_GT(Ops(ops, PANEL_DRAW_OP::kLine, PANEL_MARK_COLOR).size(), 10u);
    EXPECT_TRUE(Ops(ops, PANEL_DRAW_OP::kLine, kCellLine).empty());
  }
  {
    // 4 pages per sheet: numbers and arrows in the first half only.
    Settings s;
    s.m.bookletFlags = 1;
    s.m.pagesPerSheet = 4;
    Canvas canvas(200, 260);
    const auto ops = DrawWhole(s, canvas);
    EXPECT_EQ(Ops(ops, PANEL_DRAW_OP::kEllipse, PANEL_PAGE_COLOR).size(), 4u);
    const auto folds = Ops(ops, PANEL_DRAW_OP::kLine, kOrder);
    int foldX = 0;
    for (const PANEL_DRAW_OP& op : folds)
      if (op.penStyle == PS_DOT) foldX = op.points[0].x;
    for (const PANEL_DRAW_OP& op : Ops(ops, PANEL_DRAW_OP::kEllipse, PANEL_PAGE_COLOR))
      EXPECT_LT(op.rect.right, foldX) << "numbers left of the fold";
  }
}

TEST(PagePictureDraw, ScaledSinglePage) {
  for (int scaling : {100, 50, 400}) {
    Settings s;
    s.m.layoutScaling = static_cast<WORD>(scaling);
    Canvas canvas(200, 260);
    const auto ops = DrawWhole(s, canvas);
    const auto reduction = Ops(ops, PANEL_DRAW_OP::kLine, RGB(140, 169, 198));
    EXPECT_EQ(reduction.size(), scaling < 100 ? 1u : 0u) << scaling;
    const auto bars = Ops(ops, PANEL_DRAW_OP::kFill, PANEL_MARK_COLOR);
    ASSERT_FALSE(bars.empty()) << scaling;
    RECT sheet = GetSheetRect(s.in, 110, 160, SHEET_PORTRAIT);
    sheet.top += 5;
    sheet.bottom += 5;
    for (const PANEL_DRAW_OP& bar : bars) {
      EXPECT_LE(bar.rect.right, sheet.right - 1) << scaling;
      EXPECT_LE(bar.rect.bottom, sheet.bottom - 1) << scaling;
    }
    // The picture keeps within its area whatever the scaling.
    EXPECT_EQ(canvas.At(kArea.right, kArea.bottom), RGB(255, 0, 0));
  }
}

TEST(PagePictureDraw, PosterFromTheResourceLibrary) {
  HMODULE resources = tabstest::LoadBuiltLibrary(u"QWRC31RT.dll");
  ASSERT_NE(resources, nullptr) << "QWRC31RT is built with the tests";
  // Both photographs are 117 x 151; the grey one is grey.
  for (WORD id : {PANEL_POSTER_COLOR_PNG, PANEL_POSTER_GRAY_PNG}) {
    HRSRC info = FindResourceW(resources, MAKEINTRESOURCEW(id), u"PNGS");
    ASSERT_NE(info, nullptr) << id;
    const void* bytes = LockResource(LoadResource(resources, info));
    PngPicture png;
    std::string error;
    ASSERT_TRUE(png.Decode(static_cast<const BYTE*>(bytes), SizeofResource(resources, info), RGB(0, 128, 128), -1, &error))
        << error;
    EXPECT_EQ(png.width, 117);
    EXPECT_EQ(png.height, 151);
    bool colour = false;
    for (size_t i = 0; i + 3 < png.pixels.size(); i += 4)
      colour = colour || png.pixels[i] != png.pixels[i + 1] || png.pixels[i + 1] != png.pixels[i + 2];
    EXPECT_EQ(colour, id == PANEL_POSTER_COLOR_PNG) << id;
  }
  for (bool colourModel : {true, false}) {
    Settings s;
    s.in.posterMode = true;
    s.in.posterLayout = 0x00030003;
    s.in.colorPrinter = colourModel;
    Canvas canvas(200, 260);
    const auto ops = DrawWhole(s, canvas, resources);
    size_t tiles = 0;
    for (const PANEL_DRAW_OP& op : ops) tiles += op.kind == PANEL_DRAW_OP::kTile;
    EXPECT_EQ(tiles, 9u);
    EXPECT_EQ(Texts(ops), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    // The sky of the first tile's top left: blue on the colour model, grey on the other.
    const PANEL_DRAW_OP* first = nullptr;
    for (const PANEL_DRAW_OP& op : ops)
      if (op.kind == PANEL_DRAW_OP::kTile && first == nullptr) first = &op;
    ASSERT_NE(first, nullptr);
    const COLORREF sky = canvas.At(first->rect.left + 1, first->rect.top + 1);
    EXPECT_EQ(GetBValue(sky) > GetRValue(sky) + 40, colourModel) << Hex(sky);
    // The gap between the first two tiles shows the background.
    EXPECT_EQ(canvas.At(first->rect.left + first->rect.right + 1, first->rect.top + 5), PANEL_BACKGROUND_COLOR);
  }
  {
    // Without the photograph: the background and the numbers, no tiles.
    Settings s;
    s.in.posterMode = true;
    s.in.posterLayout = 0x00030003;
    Canvas canvas(200, 260);
    const auto ops = DrawWhole(s, canvas, nullptr);
    for (const PANEL_DRAW_OP& op : ops) EXPECT_NE(op.kind, PANEL_DRAW_OP::kTile);
    EXPECT_EQ(Texts(ops).size(), 9u);
    EXPECT_EQ(canvas.At(kArea.left + 80, kArea.top + 110), PANEL_BACKGROUND_COLOR);
  }
  FreeLibrary(resources);
}

TEST(PagePictureDraw, EveryStepPutsBackWhatItSelected) {
  // After a whole picture the paint context holds its own pen, brush and font again.
  Canvas canvas(200, 260);
  const HGDIOBJ pen = GetCurrentObject(canvas.dc(), OBJ_PEN);
  const HGDIOBJ brush = GetCurrentObject(canvas.dc(), OBJ_BRUSH);
  const HGDIOBJ font = GetCurrentObject(canvas.dc(), OBJ_FONT);
  for (int variant = 0; variant < 4; ++variant) {
    Settings s;
    s.m.pagesPerSheet = 4;
    s.m.bookletFlags = variant == 0;
    s.m.duplexFlags = variant == 1;
    s.in.posterMode = variant == 2;
    s.in.posterLayout = 0x00030003;
    DrawWhole(s, canvas);
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_PEN), pen) << variant;
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_BRUSH), brush) << variant;
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_FONT), font) << variant;
  }
}

// ---- in the panel ----

using PanelPictureTest = paneltest::PanelTest;

TEST_F(PanelPictureTest, PageViewDrawsThePicture) {
  m()->pagesPerSheet = 2;
  m()->layoutFlags = 0;
  CPanelDlg& panel = Open();
  panel.Show();
  SendMessageW(panel.Window(), WM_COMMAND, PANEL_ID_PAGE_VIEW, 0);
  UpdateWindow(panel.Window());
  EXPECT_TRUE(panel.PageView());
  EXPECT_NE(m()->layoutFlags & 0x8, 0u) << "the picture was drawn and wrote the turned-sheet bit";
  // Back to the printer view: nothing is written.
  m()->layoutFlags = 0;
  SendMessageW(panel.Window(), WM_COMMAND, PANEL_ID_PRINTER_VIEW, 0);
  UpdateWindow(panel.Window());
  EXPECT_EQ(m()->layoutFlags & 0x8, 0u);
}

TEST_F(PanelPictureTest, JobStorage) {
  const struct {
    std::vector<std::pair<std::string_view, LONG>> keys;
    DWORD options;
    bool want;
    const char* why;
  } rows[] = {
      {{{"HardDiskSupport", 1}}, 0, false, "a hard disk the model may have, not fitted"},
      {{{"HardDiskSupport", 1}}, 0x2, true, "fitted"},
      {{{"HardDiskSupport", 1}, {"HardDiskStandard", 1}}, 0, true, "standard"},
      {{{"HardDiskSupport", 1}, {"QWStapleType", 3}}, 0, true, "the storage-staple family"},
      {{{"HardDiskSupport", 1}, {"QWStapleType", 2}}, 0, false, "another staple family"},
      {{{"HardDiskStandard", 1}}, 0x2, false, "a model without hard-disk support"},
      {{{"NewXJRT", 1}}, 0x4, true, "a RAM disk where the model keeps jobs on it"},
      {{{"NewXJRT", 1}}, 0x2, false, "no RAM disk"},
      {{}, 0x6, false, "neither"},
  };
  for (const auto& r : rows) {
    pd.SetModelImage(paneltest::SmallModelWith(r.keys).bytes());
    setup()->installedOptions = r.options;
    CPanelDlg& panel = Open();
    EXPECT_EQ(panel.HasJobStorage(), r.want) << r.why;
  }
}
