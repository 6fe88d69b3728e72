// The Favorite Printers page inside the selector: the tree loaded from the store, New Folder and
// renaming with their refusals, Delete, drag and drop as the tree's own drag sends it, OK by the
// selection, printers added from other pages, and the favourites saved however the selector
// closes. The texts of the page's names are the English ones; every other text is its number.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "CFavoritePrintersPage.h"
#include "favorites_trees.h"
#include "selector_fixture.h"
#include "platform/msgbox.h"

namespace selectortest {
namespace {

using namespace favoritestest;

// Drives the page through a real selector dialog: a test stores a tree in the registry, opens the
// selector on the page, acts on it by window messages and keys, and reads back what the closing
// selector saved. The fixture swaps in a printer data object that answers two text numbers in
// English, because the page's folder names are built from them and the tests compare names. Store
// has to run before the selector opens, and Stored gives the outcome once it has closed. Refusals
// show up as recorded message boxes, which a test takes and compares with its expected list.
class NamedTextsPrinterData : public checktest::CheckPrinterData {
 public:
  // Copies at most cch - 1 characters, ends them with a zero and returns the count without it.
  // With cch 10, the 11 characters of "&New Folder" are cut to 9.
  int GetString(WORD id, WCHAR* buffer, DWORD cch, BYTE* kind, bool unicode, DWORD flags) override {
    static const std::map<WORD, std::u16string> texts = {{8445, u"Favorite printers"}, {8460, u"&New Folder"}};
    const auto found = texts.find(id);
    // A zero cch must leave here: cch - 1 is unsigned and would wrap to a huge count, and there
    // would be no room for the final zero.
    if (found == texts.end() || cch == 0) return CheckPrinterData::GetString(id, buffer, cch, kind, unicode, flags);
    const size_t n = std::min<size_t>(found->second.size(), cch - 1);
    std::copy_n(found->second.data(), n, buffer);
    buffer[n] = 0;
    return static_cast<int>(n);
  }
};

using BoxTexts = std::vector<std::u16string>;

// Fixture whose pd_ and path_ belong together: the page saves under the key that Store fills and
// Stored reads.
class FavoritesPageTest : public SelectorTest {
 protected:
  void SetUp() override {
    SelectorTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it is asked for here
    // before going on.
    if (HasFatalFailure()) return;
    auto pd = std::make_unique<NamedTextsPrinterData>();
    // The object is set up while still held locally; if this fails, pd_ keeps the one from the
    // base fixture.
    ASSERT_TRUE(pd->Setup(nullptr, checktest::kQueue, 2, true, true, 0, false));
    pd->SetUniversalDriver(true);
    pd_ = std::move(pd);
    // Taken from the new pd_, so this has to follow the move above.
    path_ = favorites::FavoritesKeyPath(pd_.get(), 0);
    // TakeBoxes returns the whole list of recorded boxes, so one left from earlier would be
    // counted against the first check.
    qv::platform::ClearShownMessageBoxes();
  }

  void Store(const FavoriteTree& tree) {
    // The old key goes first so that a case starts from exactly the given tree; a key that is not
    // there yet is fine, so the result is not looked at.
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    ASSERT_TRUE(favorites::SaveFavoriteTree(path_, tree));
  }
  // Reads the registry, not the page: changes made in the page appear here after the selector has
  // closed and saved.
  std::string Stored() { return Shape(favorites::LoadFavoriteTree(path_).tree); }

  // Opens the selector on the favourites page and runs the action there; the selector is then
  // cancelled unless the action ended it. DoModal's answer.
  int OnFavorites(const std::function<void(HWND selector, CFavoritePrintersPage& page)>& action) {
    // The page is reached only inside this callback, so tests copy what they need into locals and
    // check them after the return.
    return Run(1, [&](HWND dialog) {
      ClickItem(dialog, 2);
      auto* page = dynamic_cast<CFavoritePrintersPage*>(selector_->FavoritesPage());
      ASSERT_NE(page, nullptr);
      action(dialog, *page);
      // Lets waiting messages run first, so that an OK or Cancel pressed by the action has taken
      // effect before visibility is tested.
      ui::Pump();
      // Ended shows as hidden; otherwise Cancel, as a person closes it (and the page saves).
      if (IsWindowVisible(dialog)) ui::PressButton(GetDlgItem(dialog, IDCANCEL));
    });
  }

  // The item at "Folder/printer", "printer" (under the root) or "" (the root).
  static HTREEITEM Item(const CFavoritePrintersPage& page, const std::u16string& path) {
    // Walks down one path part per round. "A/p1" first looks for "A" among the root's children,
    // then for "p1" among A's. The empty path skips the loop and gives the root; a part that is
    // not found gives null.
    HTREEITEM at = page.Root();
    std::u16string rest = path;
    while (!rest.empty() && at != nullptr) {
      const size_t slash = rest.find(u'/');
      const std::u16string name = rest.substr(0, slash);
      rest = slash == std::u16string::npos ? u"" : rest.substr(slash + 1);
      HTREEITEM child = reinterpret_cast<HTREEITEM>(SendMessageW(page.Tree(), TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(at)));
      // Labels are compared exactly, letter case included, and the first match among the siblings
      // wins.
      while (child != nullptr && LabelOf(page, child) != name) {
        child = reinterpret_cast<HTREEITEM>(SendMessageW(page.Tree(), TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(child)));
      }
      at = child;
    }
    return at;
  }
  static std::u16string LabelOf(const CFavoritePrintersPage& page, HTREEITEM item) {
    // Zeroed so that a failed query reads as an empty label. There is room for 299 characters and
    // the final zero.
    WCHAR text[300] = {};
    TVITEMW tv{};
    tv.mask = TVIF_TEXT | TVIF_HANDLE;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = 300;
    SendMessageW(page.Tree(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
    return text;
  }
  static void SelectItem(const CFavoritePrintersPage& page, HTREEITEM item) {
    SendMessageW(page.Tree(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
  }
  // The middle of an item's label in the tree's client coordinates.
  static POINT Middle(const CFavoritePrintersPage& page, HTREEITEM item) {
    RECT r{};
    // TVM_GETITEMRECT takes the item handle in the first bytes of the RECT that it then
    // overwrites. Copying the bytes avoids writing through a pointer of the wrong type. TRUE asks
    // for the label's rectangle, not the whole row.
    std::memcpy(&r, &item, sizeof item);  // the item goes in where the rectangle comes out
    EXPECT_TRUE(SendMessageW(page.Tree(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)));
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // The tree's begin-drag notification for the item.
  static void StartDrag(const CFavoritePrintersPage& page, HTREEITEM item) {
    // The notification goes straight to the page, the tree's parent, so no real mouse press is
    // needed to begin a drag.
    NMTREEVIEWW n{};
    n.hdr.hwndFrom = page.Tree();
    n.hdr.idFrom = CFavoritePrintersPage::kTree;
    n.hdr.code = TVN_BEGINDRAGW;
    n.action = TVC_BYMOUSE;
    n.itemNew.mask = TVIF_HANDLE;
    n.itemNew.hItem = item;
    n.ptDrag = Middle(page, item);
    SendMessageW(page.Window(), WM_NOTIFY, CFavoritePrintersPage::kTree, reinterpret_cast<LPARAM>(&n));
  }
  // What the tree's drag sends: the begin-drag notification, the pointer's moves over the page
  // (captured) and the release. `over` null: released below every item.
  static void Drag(const CFavoritePrintersPage& page, HTREEITEM item, HTREEITEM over) {
    // An item inside a collapsed folder has no rectangle, so Middle would fail for it. Making both
    // items visible opens their folders first.
    for (HTREEITEM shown : {item, over}) {
      if (shown != nullptr) SendMessageW(page.Tree(), TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(shown));
    }
    StartDrag(page, item);
    POINT at{};
    if (over != nullptr) {
      at = Middle(page, over);
    } else {
      RECT c{};
      GetClientRect(page.Tree(), &c);
      // Four pixels above the tree's lower edge. This is free of items only while the tree is
      // short enough not to fill its window, as the small trees of these tests are.
      at = POINT{c.right / 2, c.bottom - 4};
    }
    // The mouse messages go to the page, so the point is turned from the tree's coordinates into
    // the page's by way of the screen. With the tree at 10,20 in the page, its point 5,5 becomes
    // 15,25.
    ClientToScreen(page.Tree(), &at);
    ScreenToClient(page.Window(), &at);
    SendMessageW(page.Window(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    SendMessageW(page.Window(), WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    ui::Pump();
  }
  // F2 on the item (New Folder starts on its own), the text typed over the label, then the key.
  static void Rename(const CFavoritePrintersPage& page, HTREEITEM item, const std::u16string& text, BYTE key) {
    // A null item means that an edit is already open, as after New Folder; selecting something or
    // pressing F2 would disturb it.
    if (item != nullptr) {
      SelectItem(page, item);
      ui::Focus(page.Tree());
      ui::PressKey(VK_F2);
    }
    // The tree has an edit control only while a label is being edited, so a null here means that
    // the edit never began.
    HWND edit = reinterpret_cast<HWND>(SendMessageW(page.Tree(), TVM_GETEDITCONTROL, 0, 0));
    ASSERT_NE(edit, nullptr);
    SetWindowTextW(edit, text.c_str());
    // The key goes to the focused window, and it must reach the edit to end it.
    ui::Focus(edit);
    ui::PressKey(key);
  }
  // Hands over the box texts in the order shown and empties the record, so the next call sees
  // later boxes only. Caption and error icon are checked here for all callers.
  static std::vector<std::u16string> TakeBoxes() {
    std::vector<std::u16string> texts;
    for (const auto& box : qv::platform::ShownMessageBoxes()) {
      EXPECT_EQ(box.caption, u"#8475");
      EXPECT_EQ(box.type & MB_ICONMASK, MB_ICONERROR);
      texts.push_back(box.text);
    }
    qv::platform::ClearShownMessageBoxes();
    return texts;
  }

  // Path below HKEY_CURRENT_USER of the favourites key that belongs to pd_.
  std::u16string path_;
};



TEST_F(FavoritesPageTest, NewFolderTakesTheFirstFreeNameAndItsRenamesFollowTheRules) {
  // A refused name leaves the folder with the name it was made with, "New Folder (2)", and shows
  // one box; an accepted one shows none.
  struct Case {
    std::u16string typed;
    BYTE key;
    std::u16string label;  // of the new folder afterwards
    std::vector<std::u16string> boxes;
    const char* why;
  } cases[] = {
      {u"Home  ", VK_RETURN, u"Home", {}, "trailing blanks go"},
      {u"Kept", VK_ESCAPE, u"Kept", {}, "Esc keeps what was typed"},
      {u"", VK_ESCAPE, u"New Folder (2)", {u"#8486"}, "emptied and Esc: refused as empty"},
      {u"   ", VK_RETURN, u"New Folder (2)", {u"#8486"}, "blanks alone are no name"},
      {u"FAVORITE printers", VK_RETURN, u"New Folder (2)", {u"#8485"}, "the root's label in any case"},
      {u"dEfAuLt", VK_RETURN, u"New Folder (2)", {u"#8485"}, "Default would dissolve into root printers"},
      {u"office", VK_RETURN, u"New Folder (2)", {u"#8485"}, "another folder's name"},
      {u"p", VK_RETURN, u"p", {}, "a root printer's label is free for a folder"},
      {u"NEW FOLDER (2)", VK_RETURN, u"NEW FOLDER (2)", {}, "its own name in other letters"},
  };
  for (const Case& c : cases) {
    // "New Folder" and "new folder (1)" are both taken, letter case aside, so the first free name
    // is "New Folder (2)". The tree is stored anew for each case because the selector saves the
    // renamed one on closing.
    Store({Folder(u"New Folder"), Folder(u"new folder (1)"), Folder(u"Office"), Printer(u"p")});
    std::u16string label;
    bool buttonsOffWhileEditing = false, buttonsBack = false;
    OnFavorites([&](HWND dialog, CFavoritePrintersPage& page) {
      ui::Click(GetDlgItem(page.Window(), CFavoritePrintersPage::kNewFolder));
      // A repaint of the selector shows its page again: the edit stays open.
      RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
      ui::Pump();
      EXPECT_EQ(LabelOf(page, Item(page, u"New Folder (2)")), u"New Folder (2)") << c.why;
      // Read before Rename ends the edit; the same two buttons are read again after it.
      buttonsOffWhileEditing = !Enabled(page.Window(), CFavoritePrintersPage::kNewFolder) &&
                               !Enabled(page.Window(), CFavoritePrintersPage::kDelete);
      Rename(page, nullptr, c.typed, c.key);
      buttonsBack = Enabled(page.Window(), CFavoritePrintersPage::kNewFolder) &&
                    Enabled(page.Window(), CFavoritePrintersPage::kDelete);
      const FavoriteTree tree = page.Contents();
      // Four stored nodes and the new folder make five, with the new one last, after the root
      // printer. Any other count gives "?", which matches no expected label.
      label = tree.size() == 5 ? tree.back().label : u"?";
    });
    EXPECT_EQ(label, c.label) << c.why;
    EXPECT_EQ(TakeBoxes(), c.boxes) << c.why;
    EXPECT_TRUE(buttonsOffWhileEditing) << c.why;
    EXPECT_TRUE(buttonsBack) << c.why;
  }
}

TEST_F(FavoritesPageTest, APrinterMayNotTakeASiblingsLabelAndTheRootKeepsItsOwn) {
  Store({Folder(u"A", {Printer(u"a1"), Printer(u"a2")}), Folder(u"B", {Printer(u"b1")}), Printer(u"r1"), Printer(u"r2")});
  // The label has to be free among the printers of the same parent only. Renaming r1 to "a1" is
  // accepted although folder A has an a1, so that label then stands in both places.
  struct Case {
    const char16_t* item;
    std::u16string typed;
    const char* stored;
    std::vector<std::u16string> boxes;
    const char* why;
  } cases[] = {
      {u"A/a1", u"A2", "[A: a1 a2] [B: b1] r1 r2", {u"#8485"}, "a sibling in the folder, any case"},
      {u"A/a1", u"b1", "[A: b1 a2] [B: b1] r1 r2", {}, "a printer of another folder is no sibling"},
      {u"r1", u"R2", "[A: a1 a2] [B: b1] r1 r2", {u"#8485"}, "among the root's own printers"},
      {u"r1", u"a1", "[A: a1 a2] [B: b1] a1 r2", {}, "folders' printers are not the root's"},
      {u"r1", u"R1", "[A: a1 a2] [B: b1] R1 r2", {}, "a change of letter case only"},
  };
  for (const Case& c : cases) {
    // Closing the selector saves the rename, so the next case needs the tree put back.
    Store({Folder(u"A", {Printer(u"a1"), Printer(u"a2")}), Folder(u"B", {Printer(u"b1")}), Printer(u"r1"), Printer(u"r2")});
    bool rootRefused = false;
    OnFavorites([&](HWND, CFavoritePrintersPage& page) {
      Rename(page, Item(page, c.item), c.typed, VK_RETURN);
      SelectItem(page, page.Root());
      ui::Focus(page.Tree());
      ui::PressKey(VK_F2);
      // No edit control after F2 means that the root refused to be renamed.
      rootRefused = SendMessageW(page.Tree(), TVM_GETEDITCONTROL, 0, 0) == 0;
    });
    EXPECT_EQ(Stored(), c.stored) << c.why;
    EXPECT_EQ(TakeBoxes(), c.boxes) << c.why;
    EXPECT_TRUE(rootRefused) << c.why;
  }
}

TEST_F(FavoritesPageTest, DragAndDropMovesPrintersBetweenFoldersOnly) {
  // A printer dropped on another printer goes to that printer's parent and is added at the end: p1
  // over q1 gives "[B: q1 p1]", and q1 over r1 gives "r1 p1x q1". Afterwards the selection is the
  // receiving folder or the root, or the dragged printer when nothing moved.
  struct Case {
    const char16_t* dragged;
    const char16_t* over;  // null: below every item
    const char* stored;
    std::vector<std::u16string> boxes;
    const char16_t* selected;
    const char* why;
  } cases[] = {
      {u"A/p1", u"B/q1", "[A: p2] [B: q1 p1] r1 p1x", {}, u"B", "onto a printer of another folder: into that folder"},
      {u"A/p1", u"B", "[A: p2] [B: q1 p1] r1 p1x", {}, u"B", "onto another folder"},
      {u"A/p1", u"A/p2", "[A: p1 p2] [B: q1] r1 p1x", {}, u"A/p1", "onto a sibling: nothing moves"},
      {u"A/p1", u"A", "[A: p1 p2] [B: q1] r1 p1x", {}, u"A/p1", "onto its own folder"},
      {u"A/p1", nullptr, "[A: p1 p2] [B: q1] r1 p1x", {}, u"A/p1", "onto no item"},
      {u"A/p1", u"", "[A: p2] [B: q1] r1 p1x p1", {}, u"", "onto the root"},
      {u"B/q1", u"r1", "[A: p1 p2] [B:] r1 p1x q1", {}, u"", "onto a root printer: under the root"},
      {u"A", u"B", "[A: p1 p2] [B: q1] r1 p1x", {}, u"", "folders are not dragged"},
  };
  for (const Case& c : cases) {
    Store({Folder(u"A", {Printer(u"p1"), Printer(u"p2")}), Folder(u"B", {Printer(u"q1")}), Printer(u"r1"),
           Printer(u"p1x")});
    std::u16string selected = u"?";
    bool endedCleanly = false;
    OnFavorites([&](HWND, CFavoritePrintersPage& page) {
      // Starts with the root selected, so finding A/p1 selected afterwards shows that the drag
      // itself moved the selection.
      SelectItem(page, page.Root());
      Drag(page, Item(page, c.dragged), c.over != nullptr ? Item(page, c.over) : nullptr);
      // A finished drag must also give up the mouse capture, or the page would go on receiving the
      // mouse messages of other windows.
      endedCleanly = !page.Dragging() && GetCapture() != page.Window();
      const auto caret = reinterpret_cast<HTREEITEM>(SendMessageW(page.Tree(), TVM_GETNEXTITEM, TVGN_CARET, 0));
      // Compares item handles, looked up after the drop. On a mismatch it keeps the label of the
      // item really selected, so the failure message names it.
      if (c.selected != nullptr) selected = caret == Item(page, c.selected) ? c.selected : LabelOf(page, caret);
    });
    EXPECT_EQ(Stored(), c.stored) << c.why;
    EXPECT_EQ(TakeBoxes(), c.boxes) << c.why;
    EXPECT_TRUE(endedCleanly) << c.why;
    // For the dragged folder the tree, the boxes and the end of the drag are checked, but not the
    // selection.
    if (std::u16string(c.dragged) != u"A") {
      EXPECT_EQ(selected, c.selected) << c.why;
    }
  }
}

TEST_F(FavoritesPageTest, HeldNearTheTreesBottomTheDragScrollsEveryOtherTick) {
  FavoriteTree tree = {Folder(u"A", {Printer(u"p")})};
  // Forty root printers are meant to make the list taller than the tree's window; with everything
  // in view there would be nothing to scroll.
  for (int i = 1; i <= 40; ++i) tree.push_back(Printer(u"r" + qv::U16FromUtf8(std::to_string(i))));
  Store(tree);
  HTREEITEM firstBefore = nullptr, afterOne = nullptr, afterTwo = nullptr, afterOther = nullptr;
  bool targetSet = false;
  OnFavorites([&](HWND, CFavoritePrintersPage& page) {
    // The printer needs a visible row, because StartDrag asks for its rectangle.
    SendMessageW(page.Tree(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(Item(page, u"A")));
    auto first = [&] { return reinterpret_cast<HTREEITEM>(SendMessageW(page.Tree(), TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0)); };
    firstBefore = first();
    StartDrag(page, Item(page, u"A/p"));
    RECT c{};
    GetClientRect(page.Tree(), &c);
    // A timer message carries no position, so the pointer itself is placed, ten pixels above the
    // tree's lower edge.
    PointerAt(page.Tree(), POINT{c.right / 2, c.bottom - 10});
    SendMessageW(page.Window(), WM_TIMER, CFavoritePrintersPage::kDragTimer, 0);
    afterOne = first();
    SendMessageW(page.Window(), WM_TIMER, CFavoritePrintersPage::kDragTimer, 0);
    afterTwo = first();
    // Two foreign ticks are needed: if they were counted as the drag's, the first would be an idle
    // one and only the second would scroll.
    SendMessageW(page.Window(), WM_TIMER, 7, 0);
    SendMessageW(page.Window(), WM_TIMER, 7, 0);
    afterOther = first();
    // Read before the release, while the drag still marks its target.
    targetSet = SendMessageW(page.Tree(), TVM_GETNEXTITEM, TVGN_DROPHILITE, 0) != 0;
    SendMessageW(page.Window(), WM_LBUTTONUP, 0, 0);
    ui::Pump();
  });
  EXPECT_EQ(afterOne, firstBefore) << "the first tick does nothing";
  EXPECT_NE(afterTwo, firstBefore) << "the second scrolls one line";
  EXPECT_EQ(afterOther, afterTwo) << "other timers are not the drag's";
  EXPECT_TRUE(targetSet) << "the item now at the bottom is the drop target";
  // Folder A is empty and something follows it, so p has left the folder for the root's printers.
  EXPECT_EQ(Stored().substr(0, 5), "[A:] ") << "released there: into the root";
}

// "Same" and "same" count as one label, so the root cannot take the printer. The refusal shows one
// box and changes nothing in the store.
TEST_F(FavoritesPageTest, ADropOntoALabelAlreadyThereIsRefusedAndTheNameStays) {
  Store({Folder(u"A", {Printer(u"Same")}), Printer(u"same")});
  std::u16string selected;
  OnFavorites([&](HWND, CFavoritePrintersPage& page) {
    Drag(page, Item(page, u"A/Same"), page.Root());
    selected = LabelOf(page, reinterpret_cast<HTREEITEM>(SendMessageW(page.Tree(), TVM_GETNEXTITEM, TVGN_CARET, 0)));
  });
  EXPECT_EQ(Stored(), "[A: Same] same");
  EXPECT_EQ(TakeBoxes(), std::vector<std::u16string>{u"#8485"});
  EXPECT_EQ(selected, u"Same") << "the dragged printer is selected again";
}

TEST_F(FavoritesPageTest, OkFollowsTheSelectionAndShowsTheStoredDetails) {
  Store({Folder(u"A", {favorites::MakePrinter(Record(u"p", u"QW 9", u"10.1.2.3"))})});
  // The flags start with the opposite of what is expected, so a check fails if the action never
  // ran. The status line starts as "?" for the same reason.
  bool okOnRoot = true, okOnFolder = true, okOnPrinter = false, deleteOnRoot = true;
  std::u16string ipLine, statusLine = u"?";
  OnFavorites([&](HWND dialog, CFavoritePrintersPage& page) {
    // Nothing has been selected yet: these first readings show the state in which the page opens,
    // on its root.
    okOnRoot = Enabled(dialog, IDOK);
    EXPECT_TRUE(ui::IsShown(GetDlgItem(page.Window(), CFavoritePrintersPage::kNewFolder)));
    EXPECT_TRUE(Enabled(page.Window(), CFavoritePrintersPage::kNewFolder));
    deleteOnRoot = Enabled(page.Window(), CFavoritePrintersPage::kDelete);
    SelectItem(page, Item(page, u"A"));
    okOnFolder = Enabled(dialog, IDOK);
    SelectItem(page, Item(page, u"A/p"));
    okOnPrinter = Enabled(dialog, IDOK);
    ipLine = ui::TextOf(GetDlgItem(page.Window(), 1020));
    statusLine = ui::TextOf(GetDlgItem(page.Window(), 1030));
  });
  EXPECT_FALSE(okOnRoot);
  EXPECT_FALSE(deleteOnRoot);
  EXPECT_FALSE(okOnFolder);
  EXPECT_TRUE(okOnPrinter);
  EXPECT_EQ(ipLine, u"#8420: 10.1.2.3");
  EXPECT_EQ(statusLine, u"") << "the device is not asked: no status";
}

TEST_F(FavoritesPageTest, DeleteTakesAFolderWithItsPrintersButNeverTheRoot) {
  Store({Folder(u"A", {Printer(u"a1")}), Folder(u"B"), Printer(u"r")});
  bool stillOpen = false;
  OnFavorites([&](HWND dialog, CFavoritePrintersPage& page) {
    // Four attempts in turn: the Delete key on the root, the button on a folder that has a
    // printer, the key on a root printer, and Enter on the focused button for an empty folder.
    SelectItem(page, page.Root());
    ui::Focus(page.Tree());
    ui::PressKey(VK_DELETE);
    SelectItem(page, Item(page, u"A"));
    ui::PressButton(GetDlgItem(page.Window(), CFavoritePrintersPage::kDelete));
    SelectItem(page, Item(page, u"r"));
    ui::Focus(page.Tree());
    ui::PressKey(VK_DELETE);
    // Enter on the button is the button's, not the selector's OK.
    SelectItem(page, Item(page, u"B"));
    ui::Focus(GetDlgItem(page.Window(), CFavoritePrintersPage::kDelete));
    ui::PressKey(VK_RETURN);
    stillOpen = IsWindowVisible(dialog) != FALSE;
  });
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(Stored(), "");
}

TEST_F(FavoritesPageTest, AddFavoriteMakesTheLabelUniqueAmongTheRootsPrinters) {
  Store({Folder(u"F", {Printer(u"M (1)")}), Printer(u"M")});
  OnFavorites([&](HWND, CFavoritePrintersPage& page) {
    // The record has no nickname, so its model M is the wanted label. The root has an M already,
    // which gives "M (1)"; the one inside folder F does not count. The second call finds both
    // taken and gives "M (2)", while "Other" is free as it is.
    EXPECT_TRUE(page.AddFavorite(Record(u"", u"M")));
    EXPECT_TRUE(page.AddFavorite(Record(u"", u"M")));
    EXPECT_TRUE(page.AddFavorite(Record(u"Other", u"M")));
  });
  EXPECT_EQ(Stored(), "[F: M (1)] M M (1) M (2) Other");
}

TEST_F(FavoritesPageTest, CancelSavesTheTreeAndCommitsNothingOkCommitsTheSelectedPrinter) {
  Store({Folder(u"A", {favorites::MakePrinter(Record(u"p", u"QW 9", u"10.1.2.3"))})});
  // Printers handed over while the page is open are taken in when it saves.
  const int cancelled = OnFavorites([&](HWND dialog, CFavoritePrintersPage& page) {
    SelectItem(page, Item(page, u"A/p"));
    ui::PressButton(GetDlgItem(page.Window(), CFavoritePrintersPage::kNewFolder));
    Rename(page, nullptr, u"Kept", VK_RETURN);
    // Written straight to the registry behind the open page, so the page can learn of it only by
    // reading this key again when it saves.
    const std::u16string handOver = path_ + u"\\Default\\Unorganized";
    PutText(handOver, u"001_Printer", Record(u"handed", u"M"));
    PutTotal(handOver, 1);
    ui::PressButton(GetDlgItem(dialog, IDCANCEL));
  });
  EXPECT_EQ(cancelled, kSelectorCancelled);
  EXPECT_EQ(Stored(), "[A: p] [Kept:] handed");
  // The list of recent printers stands for what a selector commits; after Cancel there must be
  // none to load.
  CRecentPrinterList recent;
  EXPECT_FALSE(recent.Load(pd_.get())) << "Cancel commits nothing";

  // Opens on the tree that the cancelled run saved, so A/p is still there to be chosen.
  const int accepted = OnFavorites([&](HWND dialog, CFavoritePrintersPage& page) {
    SelectItem(page, Item(page, u"A/p"));
    EXPECT_TRUE(Enabled(dialog, IDOK));
    ui::PressButton(GetDlgItem(dialog, IDOK));
  });
  EXPECT_EQ(accepted, kSelectorAccepted);
  ASSERT_TRUE(recent.Load(pd_.get()));
  // Address and model come from the stored record of the selected favourite.
  EXPECT_EQ(recent.Entries().front().ipAddress, u"10.1.2.3");
  EXPECT_EQ(recent.Entries().front().model, u"QW 9");
}

TEST_F(FavoritesPageTest, TheLanguageChoosesTheMirroredTemplateAndTheJapaneseWidening) {
  struct Case {
    WORD language;
    bool treeRightOfButtons;
    int extraWidth;  // of New Folder, over the English one
    // English has to stay the first row: its button width is the base that the later rows are
    // measured against.
    const char* why;
  } cases[] = {{0x0409, false, 0, "English"}, {0x040D, true, 0, "Hebrew: mirrored"}, {0x0411, false, 20, "Japanese"}};
  LONG englishWidth = 0;
  for (const Case& c : cases) {
    // Set before the selector opens, since the template is chosen when the page is made.
    pd_->language = c.language;
    RECT tree{}, button{};
    OnFavorites([&](HWND, CFavoritePrintersPage& page) {
      tree = ui::ScreenRectOf(page.Tree());
      button = ui::ScreenRectOf(GetDlgItem(page.Window(), CFavoritePrintersPage::kNewFolder));
    });
    // In the mirrored layout the tree changes sides with the buttons, so its left edge lies to the
    // right of theirs.
    EXPECT_EQ(tree.left > button.left, c.treeRightOfButtons) << c.why;
    if (c.language == 0x0409) englishWidth = button.right - button.left;
    EXPECT_EQ(button.right - button.left - englishWidth, c.extraWidth) << c.why;
  }
}

TEST_F(FavoritesPageTest, PureNameRules) {
  // For language 9 a single ampersand goes and a doubled one becomes one. For 17 and 18 a
  // bracketed ending such as "(&N)" goes as a whole, and "&Neu" stays untouched.
  const struct {
    const char16_t* text;
    WORD language;
    const char16_t* plain;
  } accelerators[] = {{u"&New Folder", 9, u"New Folder"}, {u"R&&D &Folder", 9, u"R&D Folder"},
                      {u"Neu (&N)", 17, u"Neu"}, {u"Ordner(&O)", 18, u"Ordner"}, {u"&Neu", 17, u"&Neu"}};
  for (const auto& a : accelerators) {
    // Taking "(&N)" off "Neu (&N)" leaves a blank at the end, which the trimming removes.
    EXPECT_EQ(favorites::TrimTrailingBlanks(favorites::StripAccelerator(a.text, a.language)), a.plain) << qv::Utf8FromU16(a.text);
  }
  const std::vector<std::u16string> used = {u"M", u"m (1)", u"M (3)"};
  // M is taken, and "M (1)" matches "m (1)" because SameName ignores letter case. "M (2)" is the
  // first free one, so "M (3)" is never reached.
  EXPECT_EQ(favorites::UniqueName(u"M", [&](std::u16string_view n) {
              return std::any_of(used.begin(), used.end(), [&](const std::u16string& u) { return favorites::SameName(u, n); });
            }),
            u"M (2)");
}

}  // namespace
}  // namespace selectortest
