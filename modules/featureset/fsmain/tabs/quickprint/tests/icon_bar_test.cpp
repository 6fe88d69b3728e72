// The icon bar's choice of groups (availability, the stored order, at most five) and its
// columns, over a tree shaped like the stored layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "IconBar.h"
#include "platform/dialog.h"
#include "platform/gdi.h"

namespace {

using namespace quickprint;

// The shown flag is the state stored before ArrangeGroups decides; Staple and Punch start hidden.
struct GroupRow {
  const WCHAR* name;
  DWORD stringId;
  bool shown;
  const WCHAR* picture;
};
// The order of rows carries meaning: the tests index the tree by it (tree[3] is Duplex, tree[5]
// Leantone, tree[6] Staple), and it matches the picture slots, so IDC_BITMAP_LEANTONE in row 5 has
// slot 5 and IDC_BITMAP_PUNCH in row 7 has slot 7.
constexpr GroupRow kLayoutGroups[] = {
    {u"Orientation", 5920, true, u"IDC_BITMAP_ORIENTATION"}, {u"Colormode", 5921, true, u"IDC_BITMAP_QUALITY"},
    {u"Collate", 5922, true, u"IDC_BITMAP_COLLATE"},         {u"Duplex", 5923, true, u"IDC_BITMAP_DUPLEX"},
    {u"NUp", 5924, true, u"IDC_BITMAP_NUP"},                 {u"Leantone", 21, true, u"IDC_BITMAP_LEANTONE"},
    {u"Staple", 455, false, u"IDC_BITMAP_STAPLE"},           {u"Punch", 456, false, u"IDC_BITMAP_PUNCH"},
};

void SetName(GUI_LAYOUT_ELEMENT* r, const WCHAR* name) {
  // copy() writes no terminator, so the name has to go into a fresh record whose characters are
  // still zero; the limit leaves the last one untouched.
  std::u16string(name).copy(r->Name, kLayoutNameChars - 1);
}

// Builds a new tree on each call, because ArrangeGroups and KeepFirstFiveShown change the one they
// are given.
GuiLayoutTree LayoutTree() {
  GuiLayoutTree tree;
  for (const GroupRow& g : kLayoutGroups) {
    auto group = std::make_unique<GUI_LAYOUT_ELEMENT>();
    SetName(group.get(), g.name);
    group->Kind = kLayoutGroupBox;
    group->StringId = g.stringId;
    group->Shown = g.shown ? 1 : 0;
    // Taken before the push, so the size is the index this group is about to get, 0 to 7.
    group->Position = static_cast<LONG>(tree.size());
    auto picture = std::make_unique<GUI_LAYOUT_ELEMENT>();
    SetName(picture.get(), g.picture);
    picture->Kind = kLayoutStatic;
    // The picture is marked shown even under a hidden group, so hiding is decided on the group
    // alone.
    picture->Shown = 1;
    group->Children.push_back(std::move(picture));
    tree.push_back(std::move(group));
  }
  return tree;
}

// Reads the groups in tree order without looking at Position, so a comparison checks both which
// groups are shown and how ArrangeGroups ordered them.
std::vector<std::u16string> ShownNames(const GuiLayoutTree& tree) {
  std::vector<std::u16string> names;
  for (const auto& r : tree) {
    if (r->Shown != 0) names.emplace_back(r->Name);
  }
  return names;
}

TEST(IconBarTest, GroupsShownByOfferAndStoredOrder) {
  GroupOffer all;
  GroupOffer mono;
  // Without colour, Colormode drops out and Leantone, sixth in the layout, moves up into the fifth
  // place.
  mono.colour = false;
  GroupOffer finishing;
  finishing.stapleAvailable = finishing.punchAvailable = true;
  struct Case {
    const char* what;
    GroupOffer offer;
    // The stored ids from first to last; shorter lists are padded with zeros below, so an empty
    // list stands for no stored choice, while a list of kNoGroup is a choice of nothing.
    std::vector<WORD> order;
    std::vector<std::u16string> shown;
  };
  const Case cases[] = {
      {"no stored choice", all, {}, {u"Orientation", u"Colormode", u"Collate", u"Duplex", u"NUp"}},
      {"monochrome model", mono, {}, {u"Orientation", u"Collate", u"Duplex", u"NUp", u"Leantone"}},
      {"a stored unavailable group leaves no gap", all, {5923, 455, 5920, 5924}, {u"Duplex", u"Orientation", u"NUp"}},
      {"every group removed", all, {kNoGroup, kNoGroup}, {}},
      {"an unknown id is skipped", all, {4000, 21}, {u"Leantone"}},
      {"seven stored: the first five", finishing, {456, 455, 21, 5924, 5923, 5922, 5921},
       {u"Punch", u"Staple", u"Leantone", u"NUp", u"Duplex"}},
  };
  for (const Case& c : cases) {
    GuiLayoutTree tree = LayoutTree();
    WORD order[kOrderEntries] = {};
    // The list must not be longer than kOrderEntries, since the copy has no bound of its own; the
    // longest here has seven ids.
    std::copy(c.order.begin(), c.order.end(), order);
    ArrangeGroups(&tree, order, c.offer);
    // The limit of five is a separate step after arranging. With seven stored ids, ArrangeGroups
    // keeps all of them in order and this call hides the last two, Collate and Colormode.
    KeepFirstFiveShown(&tree);
    EXPECT_EQ(ShownNames(tree), c.shown) << c.what;
  }
}

TEST(IconBarTest, WithoutAChoiceTheSixthIsReadShownButPlacedLast) {
  GuiLayoutTree tree = LayoutTree();
  WORD order[kOrderEntries] = {};
  ArrangeGroups(&tree, order, GroupOffer{});
  // Groups that are not offered stay in the tree, so the indices below remain valid.
  ASSERT_EQ(tree.size(), 8u);
  EXPECT_EQ(std::u16string(tree[5]->Name), u"Leantone");
  EXPECT_EQ(tree[5]->Shown, 1u) << "hidden only by the bar's five columns";
  // Position -1 marks a group outside the default five even though its Shown is still 1; only
  // KeepFirstFiveShown clears that.
  EXPECT_EQ(tree[5]->Position, -1);
  for (LONG i = 0; i < 5; ++i) {
    EXPECT_EQ(tree[i]->Position, i);
    EXPECT_EQ(tree[i]->DefaultPosition, i);
  }
  EXPECT_EQ(tree[6]->Available, 0u) << "no staple bin";
  EXPECT_EQ(tree[6]->Children[0]->Available, 0u) << "the picture follows its group";
  KeepFirstFiveShown(&tree);
  EXPECT_EQ(tree[5]->Shown, 0u);
}

TEST(IconBarTest, StoredOrderRoundTripsThroughTheMainSection) {
  MAIN_PRIVATE_DATA m;
  // Starting from zeros makes the entries that were never chosen read back as 0, which back[19]
  // checks.
  std::memset(&m, 0, sizeof m);
  WORD order[kOrderEntries] = {5923, 5920, kNoGroup};
  WriteQuickPrintOrder(&m, order);
  WORD back[kOrderEntries] = {};
  ReadQuickPrintOrder(&m, back);
  EXPECT_EQ(back[0], 5923);
  EXPECT_EQ(back[1], 5920);
  EXPECT_EQ(back[2], kNoGroup);
  EXPECT_EQ(back[19], 0);
  // The low byte comes first: 5923 is 0x1723, so the bytes are 0x23 and 0x17.
  EXPECT_EQ(m.reserved956[0] | (m.reserved956[1] << 8), 5923) << "stored at the section's offset 956";
}

TEST(IconBarTest, ColumnsLeftToRightAndRightToLeft) {
  struct Case {
    LONG width, margin;
    bool rtl;
    // The width of the first group. The first row shows that it does not matter left to right:
    // with 60 the columns still step by 76.
    LONG first;
    std::vector<LONG> lefts;
  };
  // A width of 403 less two margins of 10 leaves 383, which is five columns of 76 and 3 over.
  // Right to left, the first column starts at 10 + 3 = 13 and the second at 13 + 76 + 16 = 105;
  // from there the step is 76 again.
  const Case cases[] = {
      {403, 10, false, 60, {10, 86, 162, 238, 314}},
      {403, 10, true, 60, {13, 105, 181, 257, 333}},  // remainder 3; later columns move by 76 - 60
      {400, 10, true, 76, {10, 86, 162, 238, 314}},
      {10, 10, false, 0, {10, 10, 10, 10, 10}},  // no room: every column at the margin
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IconBarColumnLefts(c.width, c.margin, c.rtl, c.first), c.lefts) << c.width << c.rtl << c.first;
  }
}

}  // namespace

namespace {

TEST(IconBarTest, NamesGiveControlIdsSlotsAndShownGroups) {
  const struct {
    const WCHAR* name;
    int id;
    // The slot is -1 for a name that is not a picture's, such as a label or a group, and for the
    // wrong case, as the match is case-sensitive.
    int pictureSlot;
  } cases[] = {{u"IDC_BITMAP_ORIENTATION", 1944, 0}, {u"IDC_LABEL_QUALITY", 5115, -1},
               {u"IDC_BITMAP_LEANTONE", 50000, 5},   {u"IDC_LABEL_PUNCH", 50003, -1},
               {u"IDC_BITMAP_PUNCH", 1973, 7},       {u"Duplex", 0, -1},
               {u"idc_bitmap_nup", 0, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(LayoutControlId(c.name), c.id);
    EXPECT_EQ(PictureSlot(c.name), c.pictureSlot);
  }
  // The slot is used directly as an array index, so a name that gives -1 must not get this far.
  EXPECT_EQ(std::u16string(kIconProcedureNames[PictureSlot(u"IDC_BITMAP_QUALITY")]), u"wndProcQuality");

  GuiLayoutTree tree = LayoutTree();
  EXPECT_FALSE(IsIconBarEmpty(tree));
  WORD order[kOrderEntries] = {5924, 21};
  ArrangeGroups(&tree, order, GroupOffer{});
  BYTE shown[8];
  GetShownGroups(tree, shown);
  // The answer goes by fixed picture slot and not by bar order: NUp and Leantone now lead the tree
  // but are reported at 4 and 5.
  const BYTE expected[8] = {0, 0, 0, 0, 1, 1, 0, 0};
  EXPECT_TRUE(std::equal(shown, shown + 8, expected));
  // One kNoGroup followed by zeros is enough to empty the bar, whereas zeros alone would bring the
  // default groups back.
  const WORD none[kOrderEntries] = {kNoGroup};
  ArrangeGroups(&tree, none, GroupOffer{});
  EXPECT_TRUE(IsIconBarEmpty(tree));
}

TEST(IconBarTest, CreatedControlsTakeTheIdsOfTheirNames) {
  GuiLayoutTree tree = LayoutTree();
  HWND page = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(page, nullptr);
  GUI_LAYOUT_ELEMENT* picture = tree[3]->Children[0].get();  // Duplex
  picture->Style = 0x20B;
  picture->Width = picture->Height = 20;
  ASSERT_TRUE(CreateLayoutControl(picture, page, nullptr, nullptr));
  // Only the Duplex picture has a control at this point, so the call also has to pass over
  // elements without one.
  AssignControlIds(&tree);
  EXPECT_EQ(GetDlgCtrlID(picture->Control->Window()), 1946);
  EXPECT_EQ(GetDlgItem(page, 1946), picture->Control->Window());
  EXPECT_EQ(picture->Control->ControlId(), 1946);
  // The controls go before the page, because destroying a parent window destroys its children as
  // well.
  DeleteLayoutControls(&tree);
  DestroyWindow(page);
}

}  // namespace

namespace {

// Where a control stands in the page's client area.
POINT PlaceOf(HWND page, const GUI_LAYOUT_ELEMENT& r) {
  RECT rc{0, 0, 0, 0};
  GetWindowRect(r.Control->Window(), &rc);
  POINT p{rc.left, rc.top};
  // GetWindowRect answers in screen coordinates, while the expected columns are relative to the
  // page.
  ScreenToClient(page, &p);
  return p;
}

TEST(IconBarTest, ShownGroupsStandInColumnsWithTheirInnerOffsets) {
  for (bool rtl : {false, true}) {
    GuiLayoutTree tree = LayoutTree();
    for (auto& g : tree) {
      // The picture lies 5 to the right of its group and 3 below its top; the layout must keep
      // these offsets when it moves the group.
      g->X = 73;
      g->Y = 7;
      g->Width = 54;
      GUI_LAYOUT_ELEMENT* picture = g->Children[0].get();
      picture->X = 78;
      picture->Y = 10;
      picture->Width = picture->Height = 20;
    }
    HWND page = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 403, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(page, nullptr);
    WORD order[kOrderEntries] = {};
    GroupOffer offer;
    offer.stapleAvailable = offer.punchAvailable = true;
    // With eight groups marked shown and both finishing groups offered, the count of five below
    // can only come from LayoutIconBar.
    for (auto& g : tree) g->Shown = 1;  // all eight marked shown
    ArrangeGroups(&tree, order, offer);
    for (auto& g : tree) ASSERT_TRUE(CreateLayoutControl(g->Children[0].get(), page, nullptr, nullptr));
    LayoutIconBar(&tree, page, rtl);
    EXPECT_EQ(ShownNames(tree).size(), 5u) << "the bar holds five";
    // Inner width 389: columns of 77, remainder 4; right to left, later columns move by 77 - 54.
    const std::vector<LONG> lefts = rtl ? std::vector<LONG>{11, 111, 188, 265, 342}
                                        : std::vector<LONG>{7, 84, 161, 238, 315};
    for (size_t i = 0; i < 5; ++i) {
      const POINT p = PlaceOf(page, *tree[i]->Children[0]);
      // For the second column right to left, 11 + 77 + 23 = 111 is the group's left edge, and the
      // picture stands at 116.
      EXPECT_EQ(p.x, lefts[i] + 5) << rtl << " column " << i;
      EXPECT_EQ(p.y, 7 + 3) << rtl << " column " << i;
    }
    DeleteLayoutControls(&tree);
    DestroyWindow(page);
  }
}

}  // namespace

namespace {

TEST(IconBarTest, HoverFlagsFollowThePointStrictlyInside) {
  IconHover hover;
  hover.rect[2] = RECT{10, 10, 50, 50};
  hover.rect[5] = RECT{60, 10, 100, 50};
  struct Step {
    POINT at;
    int changed;
    BYTE over2, over5;
  };
  const Step steps[] = {{{20, 20}, 1, 1, 0}, {{30, 30}, 0, 1, 0}, {{50, 20}, 1, 0, 0},  // the edge is outside
                        {{70, 20}, 1, 0, 1}, {{20, 20}, 2, 1, 0}, {{0, 0}, 1, 0, 0}};
  // One hover object runs through all steps, so each result depends on the step before. Moving
  // from (70, 20) to (20, 20) clears flag 5 and sets flag 2, which counts as two changes.
  for (const Step& s : steps) {
    EXPECT_EQ(hover.Track(nullptr, s.at), s.changed) << s.at.x << "," << s.at.y;
    EXPECT_EQ(hover.over[2], s.over2) << s.at.x;
    EXPECT_EQ(hover.over[5], s.over5) << s.at.x;
  }
}

TEST(IconBarTest, HighlightFillsTheIconAndGivesTheDeviceContextBack) {
  HWND icon = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 30, 20, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(icon, nullptr);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // The bitmap has to be made from the screen's context: a new memory context holds a monochrome
  // bitmap, and one compatible with that would lose the colours read below.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 30, 20);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  HGDIOBJ brushBefore = GetCurrentObject(dc, OBJ_BRUSH);
  EXPECT_TRUE(DrawIconHighlight(icon, dc));
  EXPECT_EQ(GetPixel(dc, 15, 10), RGB(215, 238, 252));
  EXPECT_EQ(GetPixel(dc, 15, 0), RGB(153, 222, 253)) << "the outline";
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brushBefore);
  // A bitmap cannot be deleted properly while it is selected, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  DestroyWindow(icon);
}

}  // namespace
