// The side panel's window: placement against the sheet, showing and hiding through the panel
// button, the views of its picture area, the repaint after a change and the paper sizes its
// pictures draw.
#include <cstring>
#include <vector>

#include "devmode/CustomPageSizes.h"
#include "panel_fixture.h"
#include "platform/registry.h"

namespace paneltest {
namespace {

bool HasVisibleStyle(HWND window) { return (GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) != 0; }

TEST_F(PanelTest, ConstructingOpensNothing) {
  CPanelDlg panel(host.sheet, m(), &collection);
  EXPECT_FALSE(panel.IsCreated());
  EXPECT_EQ(panel.Window(), nullptr);
  EXPECT_FALSE(panel.IsShown());
  EXPECT_EQ(panel.OnDestroy(), 1) << "a bound collection, no window";
  CPanelDlg unbound(nullptr, nullptr, nullptr);
  EXPECT_EQ(unbound.OnDestroy(), 0);
  EXPECT_EQ(unbound.Create(nullptr), 0);
  EXPECT_FALSE(unbound.IsCreated());
}

TEST_F(PanelTest, PlacementAgainstTheSheet) {
  struct Case {
    const char* reason;
    int sheetX;
    int kind;
    bool sheetMoves;  // to x = panel width, the panel at 0
  };
  const Case cases[] = {
      {"room on the left: the panel stands against the sheet", 400, 2, false},
      {"the sheet nearer the edge than the panel is wide makes room", 50, 2, true},
      {"the sheet at the very edge", 0, 2, true},
  };
  for (const Case& c : cases) {
    PlaceSheet(c.sheetX, 100);
    host.kind = c.kind;
    CPanelDlg& panel = Open();
    const RECT p = Screen(panel.Window()), s = Screen(host.sheet);
    const LONG width = p.right - p.left;
    ASSERT_GT(width, 100) << c.reason;
    EXPECT_EQ(s.left, c.sheetMoves ? width : c.sheetX) << c.reason;
    EXPECT_EQ(p.left, c.sheetMoves ? 0 : c.sheetX - width) << c.reason;
    EXPECT_EQ(p.top, 100) << c.reason;
    EXPECT_EQ(p.bottom - p.top, 400) << c.reason << ": the sheet's height";
    EXPECT_FALSE(IsWindowVisible(panel.Window())) << c.reason << ": hidden after initialisation";

    // Following the sheet later never clamps at the screen's edge.
    MoveWindow(host.sheet, 10, 120, 500, 300, FALSE);
    panel.FollowSheet();
    const RECT q = Screen(panel.Window());
    EXPECT_EQ(q.left, 10 - width) << c.reason;
    EXPECT_EQ(q.top, 120) << c.reason;
    EXPECT_EQ(q.bottom - q.top, 300) << c.reason;
    panel_.reset();
  }
}

TEST_F(PanelTest, SheetKindThreeIsNotPlaced) {
  PlaceSheet(50, 100);
  host.kind = 3;
  CPanelDlg& panel = Open();
  EXPECT_EQ(Screen(host.sheet).left, 50) << "the sheet stays";
  EXPECT_EQ(panel.FindRow(11), -1) << "no profile row";
  EXPECT_EQ(panel.RowText(0, 0), u"") << "no texts are supplied";
}

TEST_F(PanelTest, SwitchPanelCreatesHidesAndShows) {
  EXPECT_EQ(fsmain::SwitchSidePanel(host.sheet), 0) << "no panel on the sheet: nothing";
  EXPECT_EQ(fsmain::SheetPanel(host.sheet), nullptr);

  HWND page = CreateWindowExW(0, u"Static", u"", WS_CHILD, 0, 0, 10, 10, host.sheet, nullptr, nullptr, nullptr);
  CPanelDlg* panel = fsmain::AttachSidePanel(page, m(), &collection);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(fsmain::SheetPanel(host.sheet), panel);
  EXPECT_EQ(fsmain::AttachSidePanel(page, m(), &collection), panel) << "a second page takes the same panel";
  ASSERT_TRUE(panel->IsCreated());
  EXPECT_FALSE(IsWindowVisible(panel->Window()));

  const struct {
    bool shown;
  } steps[] = {{true}, {false}, {true}, {false}};
  for (size_t i = 0; i < std::size(steps); ++i) {
    fsmain::SwitchSidePanel(host.sheet);
    EXPECT_EQ(panel->IsShown(), steps[i].shown) << "press " << i + 1;
    EXPECT_EQ(IsWindowVisible(panel->Window()) != FALSE, steps[i].shown) << "press " << i + 1;
  }

  // Enter or Esc inside the panel put it away; the panel button brings it back.
  for (WPARAM command : {WPARAM(IDOK), WPARAM(IDCANCEL)}) {
    fsmain::SwitchSidePanel(host.sheet);
    ASSERT_TRUE(panel->IsShown());
    SendMessageW(panel->Window(), WM_COMMAND, command, 0);
    EXPECT_FALSE(panel->IsShown()) << command;
    ASSERT_TRUE(IsWindow(panel->Window())) << command << ": the window stays";
    EXPECT_FALSE(IsWindowVisible(panel->Window())) << command;
    fsmain::SwitchSidePanel(host.sheet);
    EXPECT_TRUE(IsWindowVisible(panel->Window())) << command << ": back";
    fsmain::SwitchSidePanel(host.sheet);
  }

  // The page going away takes the panel with it, once.
  DestroyWindow(page);
  EXPECT_EQ(fsmain::SheetPanel(host.sheet), nullptr);
  EXPECT_EQ(fsmain::SwitchSidePanel(host.sheet), 0);
}

TEST_F(PanelTest, SwitchPanelCreatesThePanelOnFirstPress) {
  HWND page = CreateWindowExW(0, u"Static", u"", WS_CHILD, 0, 0, 10, 10, host.sheet, nullptr, nullptr, nullptr);
  auto* panel = new CPanelDlg(page, m(), &collection);  // made by a page, not created yet
  ASSERT_TRUE(SetPropW(host.sheet, u"pPanel", panel));
  fsmain::SwitchSidePanel(host.sheet);
  EXPECT_TRUE(panel->IsCreated());
  EXPECT_TRUE(IsWindowVisible(panel->Window()));
  fsmain::ReleaseSidePanel(host.sheet);
  EXPECT_EQ(GetPropW(host.sheet, u"pPanel"), nullptr);
}

TEST_F(PanelTest, AGenericDriverKeepsThePanelOffTheScreen) {
  for (const char16_t* name : {u"Zezuzir Adur Generic PCL", u"GENERIC driver", u"my gEnErIc one"}) {
    pd.driverName = name;
    CPanelDlg& panel = Open();
    for (int press = 0; press < 3; ++press) {
      panel.Show();
      EXPECT_FALSE(IsWindowVisible(panel.Window()));
      EXPECT_FALSE(panel.IsShown()) << "what is on screen";
    }
    panel_.reset();
  }
}

TEST_F(PanelTest, PictureAreaViews) {
  // Without the 3D library (the printer view with the library: panel_3d_test).
  CPanelDlg& panel = Open();
  EXPECT_TRUE(panel.PageView()) << "the page view first";
  EXPECT_TRUE(HasVisibleStyle(GetDlgItem(panel.Window(), PANEL_ID_PAGE_VIEW)));
  SendMessageW(panel.Window(), WM_COMMAND, PANEL_ID_PRINTER_VIEW, 0);
  EXPECT_FALSE(panel.PageView());
  SendMessageW(panel.Window(), WM_COMMAND, PANEL_ID_PAGE_VIEW, 0);
  EXPECT_TRUE(panel.PageView());
  panel.ShowPosterLayout();
  EXPECT_TRUE(panel.PageView());
  EXPECT_TRUE(panel.PosterMode());
  SendMessageW(panel.Window(), WM_COMMAND, PANEL_ID_PRINTER_VIEW, 0);
  EXPECT_FALSE(panel.PageView());
  panel.ShowLayoutImage(false);
  EXPECT_TRUE(panel.PageView());
  EXPECT_FALSE(panel.PosterMode());
  panel_.reset();

  // The universal driver has no printer view.
  pd.SetUniversalDriver(true);
  CPanelDlg& universal = Open();
  EXPECT_TRUE(universal.PageView()) << "the page view from the start";
  for (int id : {PANEL_ID_PAGE_VIEW, PANEL_ID_PRINTER_VIEW}) {
    EXPECT_FALSE(HasVisibleStyle(GetDlgItem(universal.Window(), id))) << id;
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(universal.Window(), id))) << id;
  }
  universal.ShowPrinterView();
  EXPECT_TRUE(universal.PageView()) << "refused";
}

TEST_F(PanelTest, UpdateDocumentViewPicksUpAProfileAppliedElsewhere) {
  CPanelDlg& panel = Open();
  const DWORD one = 1;
  auto storeUpdate = [&] { pd.SetPrinterRegData("Qv_UpdateProfile", REG_DWORD, &one, 4); };
  auto update = [&] {
    DWORD v = 0xFF;
    DWORD cb = 4;
    pd.GetPrinterRegData("Qv_UpdateProfile", &v, &cb);
    return v;
  };
  StoreText("Qv_CurrProfileNameApp", u"Office");

  panel.ShowPosterLayout();
  storeUpdate();
  EXPECT_EQ(panel.UpdateDocumentView(), 1) << "poster mode";
  EXPECT_EQ(update(), 1u) << "not looked at in poster mode";
  EXPECT_NE(Value(11), u"Office");

  panel.SetLayoutFlag(false);
  EXPECT_EQ(panel.UpdateDocumentView(), 1) << "the page view is repainted";
  EXPECT_EQ(update(), 0u) << "reset by the reader";
  EXPECT_EQ(Value(11), u"Office");
  EXPECT_STREQ(m()->profileName, "Office");
  EXPECT_EQ(Hot(), panel.FindRow(11));

  SendMessageW(panel.Window(), WM_COMMAND, PANEL_ID_PRINTER_VIEW, 0);
  EXPECT_EQ(panel.UpdateDocumentView(), 0) << "the printer view";
}

CUSTOM_PAGE_SIZE Custom(const char* name, DWORD w, DWORD l, DWORD unit) {
  CUSTOM_PAGE_SIZE c{};
  std::strncpy(c.name, name, sizeof c.name - 1);
  c.width = w;
  c.length = l;
  c.unit = unit;
  return c;
}

TEST_F(PanelTest, PaperSizesOfModelAndStoredCustomSizes) {
  const std::vector<CUSTOM_PAGE_SIZE> stored = {Custom("Card", 1000, 1480, 2), Custom("Banner", 8500, 36000, 0)};
  struct Case {
    const char* reason;
    bool storeCustom;
    WORD paperIndex;
    bool custom;
    double width;   // of the custom size, or the model record's PageSize[0]
    DWORD unit;
  };
  const Case cases[] = {
      {"a model size", true, 2, false, 1480, 0},
      {"custom size 1 is index M + 1", true, 3 + 1, true, 8500, 0},
      {"custom size 0 in millimetres", true, 3, true, 1000, 2},
      {"past the stored sizes: the DEVMODE's paper", true, 3 + 2, false, 2100, 0},
      {"far past every list", true, 0xFFFF, false, 2100, 0},
      {"a custom index without stored sizes", false, 3, false, 2100, 0},
  };
  for (const Case& c : cases) {
    pd.values().erase("JwCPSCount");
    pd.values().erase("JwCPSData");
    if (c.storeCustom) {
      const DWORD count = 2;
      pd.SetPrinterRegData("JwCPSCount", REG_DWORD, &count, 4);
      pd.SetPrinterRegData("JwCPSData", REG_BINARY, stored.data(), DWORD(stored.size() * sizeof(CUSTOM_PAGE_SIZE)));
    }
    m()->paperIndex = c.paperIndex;
    m()->printSizeIndex = c.paperIndex;
    CPanelDlg& panel = Open();
    for (const PANEL_PAPER_SIZE* size : {&panel.PaperSize(), &panel.PrintSize()}) {
      EXPECT_EQ(size->custom, c.custom) << c.reason;
      if (c.custom) {
        EXPECT_EQ(size->width, c.width) << c.reason;
        EXPECT_EQ(size->unit, c.unit) << c.reason;
      } else {
        MD_MEDIA_SIZE record;
        std::memcpy(&record, size->record, sizeof record);
        EXPECT_EQ(record.PageSize[0], c.width) << c.reason;
      }
    }
    panel_.reset();
  }
}

}  // namespace
}  // namespace paneltest
