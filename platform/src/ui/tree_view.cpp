// The tree view: items under items, shown when their parents are expanded, with buttons,
// state and normal images, label editing in a child edit, and texts asked of the parent when
// given as callbacks.
#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/commctrl.h"
#include "platform/text.h"
#include "ui/common_internal.h"
#include "ui/ui_internal.h"

// Keeps a tree of items below a hidden root and flattens it on demand into the rows whose
// ancestors are expanded; scrolling, hit tests, keys and drawing work with indexes into that list.
// A handle is the item's address, looked up in the live set before use. Notifications run the
// parent's code in the middle of operations, and that code may delete items, so pointers are
// looked up again after many of them. Select moves the caret, Expand opens and closes branches,
// and Delete uses Forget to clear the pointers held in TreeData before the memory goes.
struct TreeItem {
  // Top-level items point to TreeData::root, and only the root has null here. Loops that climb the
  // tree use this to stop.
  TreeItem* parent = nullptr;
  // Owns the children, in display order; erasing an entry frees the whole branch below it.
  std::vector<std::unique_ptr<TreeItem>> children;
  std::u16string text;
  bool callback = false;
  LPARAM param = 0;
  // The TVIS_ bits. Bits 12 to 15 hold the index of the state image, which is also where the check
  // mark lives.
  UINT state = 0;
  int image = 0, selectedImage = 0;
  int childrenFlag = 0;  // TVIF_CHILDREN: 1 shows a button without children
};

using namespace qv::platform::ui;

namespace {

// The item pointers here own nothing. Forget resets caret, drop, editing and pressItem when their
// item is deleted, so a new pointer of this kind needs a line there as well.
struct TreeData : WindowData {
  // Never drawn and not in live, so its address is not accepted as a handle; callers name it with
  // null or TVI_ROOT.
  TreeItem root;
  std::set<const TreeItem*> live;
  TreeItem* caret = nullptr;
  TreeItem* drop = nullptr;
  // An index into the list Visible builds, not a pixel offset.
  int top = 0;  // the first visible row shown
  int indent = 19;
  // 0 means not known yet; ItemHeight then measures and stores it.
  int itemHeight = 0;
  HIMAGELIST normal = nullptr, stateList = nullptr;
  COLORREF bk = CLR_DEFAULT, text = CLR_DEFAULT;
  HWND edit = nullptr;
  HWND ending = nullptr;  // the edit while the parent hears that editing ended
  TreeItem* editing = nullptr;
  bool pressed = false, dragging = false;
  POINT pressAt{};
  TreeItem* pressItem = nullptr;
};

TreeData* TreeOf(HWND hwnd) { return DataAs<TreeData>(hwnd); }

// Looks the address up without reading through it, so a handle that is no longer in the set gives
// null.
TreeItem* Valid(TreeData& d, HTREEITEM h) { return h && d.live.count(h) ? h : nullptr; }

// Starts at -1 so that the hidden root is not counted: a top-level item gives 0 and its child 1.
int Level(const TreeItem* t) {
  int n = -1;
  for (const TreeItem* p = t->parent; p; p = p->parent) ++n;
  return n;
}

// True when every ancestor is expanded, whether or not the row is scrolled into view. The loop
// stops before the root, which has no expanded bit of its own.
bool Shown(const TreeItem* t) {
  for (const TreeItem* p = t->parent; p && p->parent; p = p->parent)
    if (!(p->state & TVIS_EXPANDED)) return false;
  return true;
}

// Goes depth first, so an expanded item's children directly follow it, as the rows do on screen.
void Flatten(const TreeItem& node, std::vector<TreeItem*>& out) {
  for (const auto& c : node.children) {
    out.push_back(c.get());
    if (c->state & TVIS_EXPANDED) Flatten(*c, out);
  }
}

// Built anew at each call. The pointers in the result may dangle once a notification has let the
// parent delete items.
std::vector<TreeItem*> Visible(TreeData& d) {
  std::vector<TreeItem*> out;
  Flatten(d.root, out);
  return out;
}

int ItemHeight(HWND hwnd, TreeData& d) {
  if (d.itemHeight > 0) return d.itemHeight;
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, ControlFont(hwnd));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  // A font 16 pixels high gives 19, and a 32-pixel image raises that to 32. The result is cached,
  // so whatever changes the font or the image lists must reset itemHeight to 0.
  int h = tm.tmHeight + 3;
  int cx = 0, cy = 0;
  if (d.normal && ImageList_GetIconSize(d.normal, &cx, &cy)) h = std::max(h, cy);
  if (d.stateList && ImageList_GetIconSize(d.stateList, &cx, &cy)) h = std::max(h, cy);
  return d.itemHeight = h;
}

// Counts whole rows: a height of 200 with rows of 19 gives 10. The minimum of 1 keeps paging and
// scrolling usable in a tiny window.
int VisibleCount(HWND hwnd, TreeData& d) {
  RECT c;
  GetClientRect(hwnd, &c);
  return std::max(1, static_cast<int>(c.bottom) / ItemHeight(hwnd, d));
}

// childrenFlag lets a parent show a button before it has added the children. Top-level items need
// TVS_LINESATROOT too, because otherwise there is no column for the button.
bool HasButton(HWND hwnd, const TreeItem& t) {
  return (StyleOf(hwnd) & TVS_HASBUTTONS) && (!t.children.empty() || t.childrenFlag > 0) &&
         (Level(&t) > 0 || (StyleOf(hwnd) & TVS_LINESATROOT));
}

// Gives the stored text, or asks the parent in the character form it wants. This can run the
// parent's code, so even measuring a row through PartsOf may change the tree.
std::u16string TextOfItem(HWND hwnd, TreeData& d, TreeItem* t) {
  if (!t->callback) return t->text;
  std::u16string text;
  UINT answered = 0;
  if (ParentWantsAnsi(hwnd)) {
    char buf[MAX_PATH + 1] = {};
    NMTVDISPINFOA n{};
    n.item.mask = TVIF_TEXT;
    n.item.hItem = t;
    n.item.pszText = buf;
    n.item.cchTextMax = MAX_PATH;
    n.item.lParam = t->param;
    n.item.state = t->state;
    Notify(hwnd, TVN_GETDISPINFOA, &n.hdr);
    // The parent may have filled buf or pointed pszText at a string of its own; both are read from
    // pszText, up to MAX_PATH characters.
    if (n.item.pszText && n.item.pszText != LPSTR_TEXTCALLBACKA)
      text = qv::U16FromCodePage(CP_ACP, std::string(n.item.pszText, strnlen(n.item.pszText, MAX_PATH)));
    answered = n.item.mask;
  } else {
    WCHAR buf[MAX_PATH + 1] = {};
    NMTVDISPINFOW n{};
    n.item.mask = TVIF_TEXT;
    n.item.hItem = t;
    n.item.pszText = buf;
    n.item.cchTextMax = MAX_PATH;
    n.item.lParam = t->param;
    n.item.state = t->state;
    Notify(hwnd, TVN_GETDISPINFOW, &n.hdr);
    if (n.item.pszText && n.item.pszText != LPSTR_TEXTCALLBACKW) {
      size_t k = 0;
      while (k < MAX_PATH && n.item.pszText[k]) ++k;
      text.assign(n.item.pszText, k);
    }
    answered = n.item.mask;
  }
  // With TVIF_DI_SETITEM the parent asks for the answer to be kept, so the item stops being a
  // callback. The item is looked up first because the handler may have deleted it.
  if ((answered & TVIF_DI_SETITEM) && Valid(d, t)) {
    t->text = text;
    t->callback = false;
  }
  return text;
}


// A part the row does not have stays an empty rectangle, which PtInRect never matches; HitTest
// depends on that.
struct Parts {
  RECT row{}, button{}, stateIcon{}, icon{}, label{};
};

// The parts of the row of visible item index i (which may be scrolled out of view).
Parts PartsOf(HWND hwnd, TreeData& d, TreeItem* t, int i) {
  Parts p;
  RECT c;
  GetClientRect(hwnd, &c);
  const int h = ItemHeight(hwnd, d);
  // Row 7 with top at 5 and rows of 19 starts at 38. Rows above the first shown get a negative y.
  const int y = (i - d.top) * h;
  p.row = RECT{0, y, c.right, y + h};
  // With TVS_LINESATROOT each level moves one indent further to leave a button column: level 2 at
  // indent 19 starts at 57, with its button from 38 to 57. Without that style top-level items
  // start at 0.
  int x = (Level(t) + ((StyleOf(hwnd) & (TVS_LINESATROOT)) ? 1 : 0)) * d.indent;
  if (HasButton(hwnd, *t)) p.button = RECT{x - d.indent, y, x, y + h};
  int cx = 0, cy = 0;
  // Room for the state image is taken only when the item has a state index, so items with state 0
  // are not shifted.
  if (d.stateList && ImageList_GetIconSize(d.stateList, &cx, &cy) && (t->state & TVIS_STATEIMAGEMASK)) {
    p.stateIcon = RECT{x, y, x + cx, y + cy};
    x += cx;
  }
  if (d.normal && ImageList_GetIconSize(d.normal, &cx, &cy)) {
    p.icon = RECT{x, y, x + cx, y + cy};
    x += cx + 2;
  }
  // The 4 extra pixels leave the text a margin of 2 at each side; DrawTree starts it 2 pixels in.
  const int w = TextWidth(hwnd, TextOfItem(hwnd, d, t)) + 4;
  p.label = RECT{x, y, x + w, y + h};
  return p;
}

// -1 when the item lies under a collapsed ancestor.
int IndexOf(TreeData& d, const TreeItem* t) {
  const auto v = Visible(d);
  const auto it = std::find(v.begin(), v.end(), t);
  return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

// Fills the part of a notification that identifies an item. A null t, as when there is no caret,
// gives a zero handle, state and param.
template <typename Item>
void Describe(const TreeItem* t, Item& item) {
  item.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
  item.hItem = const_cast<TreeItem*>(t);
  item.state = t ? t->state : 0;
  item.stateMask = 0xFFFF;
  item.lParam = t ? t->param : 0;
}

// Opens the ancestors by setting their bits directly, without the expanding notifications that
// Expand sends, then scrolls as little as needed.
void EnsureVisible(HWND hwnd, TreeData& d, TreeItem* t) {
  for (TreeItem* p = t->parent; p && p->parent; p = p->parent) p->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  const int i = IndexOf(d, t);
  const int per = VisibleCount(hwnd, d);
  // A row above becomes the first one and a row below the last whole one: with 10 rows shown from
  // 0, row 12 moves top to 3.
  if (i < d.top) d.top = i;
  else if (i >= d.top + per) d.top = i - per + 1;
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Moves the caret; false when the parent refuses.
bool Select(HWND hwnd, TreeData& d, TreeItem* t, UINT action) {
  // Selecting the caret again counts as success and sends no notification.
  if (t == d.caret) return true;
  NMTREEVIEWW n{};
  n.action = action;
  Describe(d.caret, n.itemOld);
  Describe(t, n.itemNew);
  if (Notify(hwnd, TVN_SELCHANGINGW, &n.hdr)) return false;
  // The parent has just run its code and may have deleted either item. If the old caret went,
  // Forget has cleared it; if the new one went, the tree is left without a caret.
  if (d.caret && Valid(d, d.caret)) d.caret->state &= ~TVIS_SELECTED;
  d.caret = t && Valid(d, t) ? t : nullptr;
  if (d.caret) {
    d.caret->state |= TVIS_SELECTED;
    EnsureVisible(hwnd, d, d.caret);
  }
  InvalidateRect(hwnd, nullptr, TRUE);
  // Described again so that the parent sees the state with TVIS_SELECTED set, or an empty item
  // when no caret is left.
  Describe(d.caret, n.itemNew);
  Notify(hwnd, TVN_SELCHANGEDW, &n.hdr);
  return true;
}

// Returns true when the item ends up as asked, also when it already was, in which case nothing is
// sent. False means an unknown code, a refusal by the parent, or an item deleted by its handler.
bool Expand(HWND hwnd, TreeData& d, TreeItem* t, UINT code) {
  const bool open = (t->state & TVIS_EXPANDED) != 0;
  bool want = open;
  // The action is in the low two bits; flags above them are ignored here.
  switch (code & 3) {
    case TVE_EXPAND: want = true; break;
    case TVE_COLLAPSE: want = false; break;
    case TVE_TOGGLE: want = !open; break;
    default: return false;
  }
  if (want == open) return true;
  NMTREEVIEWW n{};
  n.action = want ? TVE_EXPAND : TVE_COLLAPSE;
  Describe(t, n.itemNew);
  if (Notify(hwnd, TVN_ITEMEXPANDINGW, &n.hdr)) return false;
  if (!Valid(d, t)) return false;
  // TVIS_EXPANDEDONCE is not removed on collapse, so it records that the branch has been open
  // before.
  if (want) t->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  else t->state &= ~TVIS_EXPANDED;
  // A caret inside the collapsed branch moves to the branch.
  if (!want && d.caret)
    for (TreeItem* p = d.caret->parent; p; p = p->parent)
      if (p == t) {
        // The walk ends here because Select changes the caret it started from. The parent can
        // refuse this move, and the caret then stays inside the collapsed branch.
        Select(hwnd, d, t, TVC_UNKNOWN);
        break;
      }
  // Collapsing shortens the list, so top is brought back to an existing row, or to 0 when the list
  // is empty.
  d.top = std::clamp(d.top, 0, std::max(0, static_cast<int>(Visible(d).size()) - 1));
  InvalidateRect(hwnd, nullptr, TRUE);
  Describe(t, n.itemNew);
  Notify(hwnd, TVN_ITEMEXPANDEDW, &n.hdr);
  return true;
}

// Tells the parent of each deletion, children before their parent, while the item can still be
// read. Then it drops the handle and the pointers held in TreeData. It frees nothing; Delete does
// that afterwards.
void Forget(HWND hwnd, TreeData& d, TreeItem* t) {
  for (auto& c : t->children) Forget(hwnd, d, c.get());
  NMTREEVIEWW n{};
  Describe(t, n.itemOld);
  Notify(hwnd, TVN_DELETEITEMW, &n.hdr);
  d.live.erase(t);
  if (d.caret == t) d.caret = nullptr;
  if (d.drop == t) d.drop = nullptr;
  if (d.editing == t) d.editing = nullptr;
  if (d.pressItem == t) d.pressItem = nullptr;
}

// Forget has to go first, since the erase below frees the item together with its whole branch.
bool Delete(HWND hwnd, TreeData& d, TreeItem* t) {
  Forget(hwnd, d, t);
  auto& siblings = t->parent->children;
  const auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == t; });
  if (it != siblings.end()) siblings.erase(it);
  d.top = std::clamp(d.top, 0, std::max(0, static_cast<int>(Visible(d).size()) - 1));
  InvalidateRect(hwnd, nullptr, TRUE);
  return true;
}

template <typename Insert>
HTREEITEM InsertItem(HWND hwnd, TreeData& d, const Insert* ins) {
  if (!ins) return nullptr;
  // Null and TVI_ROOT both mean the top level; any other handle must be a live item, or the
  // insertion fails.
  TreeItem* parent = ins->hParent == nullptr || ins->hParent == TVI_ROOT ? &d.root : Valid(d, ins->hParent);
  if (!parent) return nullptr;
  auto t = std::make_unique<TreeItem>();
  t->parent = parent;
  const auto& item = ins->item;
  if (item.mask & TVIF_TEXT) {
    // The text pointers of the two forms have different types, so the branch is chosen at compile
    // time and the other is not instantiated.
    if constexpr (std::is_same_v<Insert, TVINSERTSTRUCTA>) {
      if (item.pszText == LPSTR_TEXTCALLBACKA) t->callback = true;
      else if (item.pszText) t->text = qv::U16FromCodePage(CP_ACP, item.pszText);
    } else {
      if (item.pszText == LPSTR_TEXTCALLBACKW) t->callback = true;
      else if (item.pszText) t->text = FromPtr(item.pszText);
    }
  }
  if (item.mask & TVIF_PARAM) t->param = item.lParam;
  if (item.mask & TVIF_IMAGE) t->image = item.iImage;
  if (item.mask & TVIF_SELECTEDIMAGE) t->selectedImage = item.iSelectedImage;
  if (item.mask & TVIF_CHILDREN) t->childrenFlag = item.cChildren;
  // Only bits named in stateMask are taken. TVIS_SELECTED is removed because selection belongs to
  // the caret and is set through Select.
  if (item.mask & TVIF_STATE) t->state = item.state & item.stateMask & ~TVIS_SELECTED;
  auto& siblings = parent->children;
  // The end is the default, and it is also used when hInsertAfter is not a child of this parent.
  size_t at = siblings.size();
  if (ins->hInsertAfter == TVI_FIRST) {
    at = 0;
  } else if (ins->hInsertAfter == TVI_SORT) {
    // Goes before the first sibling with a greater text, so equal texts keep the order of
    // insertion. With "a" and "c" present, "b" lands at 1. This expects the siblings to be in
    // order already.
    const std::u16string key = t->text;
    at = 0;
    while (at < siblings.size() && CompareNoCase(siblings[at]->text, key) <= 0) ++at;
  } else if (ins->hInsertAfter && ins->hInsertAfter != TVI_LAST) {
    const auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == ins->hInsertAfter; });
    if (it != siblings.end()) at = static_cast<size_t>(it - siblings.begin()) + 1;
  }
  // Taken before the move empties t. The address stays the same as the vector grows, because the
  // vector holds pointers and not the items, so it can serve as the handle.
  TreeItem* raw = t.get();
  siblings.insert(siblings.begin() + static_cast<long>(at), std::move(t));
  d.live.insert(raw);
  InvalidateRect(hwnd, nullptr, TRUE);
  return raw;
}

// Changes just the fields named in the mask. A null text pointer under TVIF_TEXT clears the text,
// and a plain text ends a callback.
template <typename Item>
LRESULT SetItem(HWND hwnd, TreeData& d, const Item* item) {
  TreeItem* t = item ? Valid(d, item->hItem) : nullptr;
  if (!t) return FALSE;
  if (item->mask & TVIF_TEXT) {
    t->callback = false;
    if constexpr (std::is_same_v<Item, TVITEMA>) {
      if (item->pszText == LPSTR_TEXTCALLBACKA) t->callback = true;
      else t->text = item->pszText ? qv::U16FromCodePage(CP_ACP, item->pszText) : u"";
    } else {
      if (item->pszText == LPSTR_TEXTCALLBACKW) t->callback = true;
      else t->text = item->pszText ? FromPtr(item->pszText) : u"";
    }
  }
  if (item->mask & TVIF_PARAM) t->param = item->lParam;
  if (item->mask & TVIF_IMAGE) t->image = item->iImage;
  if (item->mask & TVIF_SELECTEDIMAGE) t->selectedImage = item->iSelectedImage;
  if (item->mask & TVIF_CHILDREN) t->childrenFlag = item->cChildren;
  if (item->mask & TVIF_STATE) {
    const UINT mask = item->stateMask & ~TVIS_SELECTED;  // the caret moves only through selection
    // Bits outside the mask are kept: setting 0x2000 under the mask 0xF000 changes the state image
    // index to 2 and leaves the expanded bit alone.
    t->state = (t->state & ~mask) | (item->state & mask);
  }
  InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

template <typename Item>
LRESULT GetItem(HWND hwnd, TreeData& d, Item* item) {
  TreeItem* t = item ? Valid(d, item->hItem) : nullptr;
  if (!t) return FALSE;
  if ((item->mask & TVIF_TEXT) && item->pszText && item->cchTextMax > 0) {
    const std::u16string text = TextOfItem(hwnd, d, t);
    if constexpr (std::is_same_v<Item, TVITEMA>) {
      const std::string narrow = qv::CodePageFromU16(CP_ACP, text);
      // The limit counts bytes of the converted text here and UTF-16 units in the other branch;
      // one place is kept for the terminator, so a buffer of 8 receives at most 7.
      const size_t n = std::min(narrow.size(), static_cast<size_t>(item->cchTextMax) - 1);
      std::copy(narrow.begin(), narrow.begin() + static_cast<long>(n), item->pszText);
      item->pszText[n] = 0;
    } else {
      const size_t n = std::min(text.size(), static_cast<size_t>(item->cchTextMax) - 1);
      std::copy(text.begin(), text.begin() + static_cast<long>(n), item->pszText);
      item->pszText[n] = 0;
    }
  }
  if (item->mask & TVIF_PARAM) item->lParam = t->param;
  if (item->mask & TVIF_IMAGE) item->iImage = t->image;
  if (item->mask & TVIF_SELECTEDIMAGE) item->iSelectedImage = t->selectedImage;
  // Real children take precedence over the flag the caller stored.
  if (item->mask & TVIF_CHILDREN) item->cChildren = !t->children.empty() ? 1 : t->childrenFlag;
  if (item->mask & TVIF_STATE) item->state = t->state & item->stateMask;
  return TRUE;
}

// Finds the item among its parent's children and steps from there; null beyond either end.
TreeItem* Sibling(TreeItem* t, int step) {
  auto& s = t->parent->children;
  const auto it = std::find_if(s.begin(), s.end(), [&](const auto& p) { return p.get() == t; });
  const long i = static_cast<long>(it - s.begin()) + step;
  return i >= 0 && i < static_cast<long>(s.size()) ? s[static_cast<size_t>(i)].get() : nullptr;
}

// The first switch answers codes that work without an item, the second those that need one. A null
// t with TVGN_CHILD stands for the root and gives the first top-level item.
TreeItem* Next(HWND hwnd, TreeData& d, UINT code, TreeItem* t) {
  switch (code) {
    case TVGN_ROOT: return d.root.children.empty() ? nullptr : d.root.children.front().get();
    case TVGN_CARET: return d.caret;
    case TVGN_DROPHILITE: return d.drop;
    case TVGN_CHILD: {
      TreeItem* from = t ? t : &d.root;
      return from->children.empty() ? nullptr : from->children.front().get();
    }
    case TVGN_FIRSTVISIBLE: {
      const auto v = Visible(d);
      return d.top < static_cast<int>(v.size()) ? v[static_cast<size_t>(d.top)] : nullptr;
    }
    // The last row of the expanded tree, which may lie far below the window.
    case TVGN_LASTVISIBLE: {
      const auto v = Visible(d);
      return v.empty() ? nullptr : v.back();
    }
    default: break;
  }
  if (!t) return nullptr;
  switch (code) {
    case TVGN_NEXT: return Sibling(t, 1);
    case TVGN_PREVIOUS: return Sibling(t, -1);
    // The hidden root is not handed out, so a top-level item has no parent for the caller.
    case TVGN_PARENT: return t->parent == &d.root ? nullptr : t->parent;
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
      // Without this check a hidden item would have index -1, and the next one after it would
      // wrongly be row 0.
      if (!Shown(t)) return nullptr;
      const auto v = Visible(d);
      const int i = IndexOf(d, t) + (code == TVGN_NEXTVISIBLE ? 1 : -1);
      return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<size_t>(i)] : nullptr;
    }
    default: (void)hwnd; return nullptr;
  }
}

// Turns the point into a row index first and then compares it with the parts of that row.
// hit.hItem is set only when a row was found.
TreeItem* HitTest(HWND hwnd, TreeData& d, TVHITTESTINFO& hit) {
  hit.hItem = nullptr;
  RECT c;
  GetClientRect(hwnd, &c);
  if (!PtInRect(&c, hit.pt)) {
    hit.flags = TVHT_NOWHERE;
    return nullptr;
  }
  const auto v = Visible(d);
  // With top at 5 and rows of 19, a y of 40 falls into row 7.
  const int i = d.top + hit.pt.y / ItemHeight(hwnd, d);
  if (hit.pt.y < 0 || i >= static_cast<int>(v.size())) {
    hit.flags = TVHT_NOWHERE;
    return nullptr;
  }
  TreeItem* t = v[static_cast<size_t>(i)];
  const Parts p = PartsOf(hwnd, d, t, i);
  // Working out the parts may have asked the parent for the text, and its handler can delete the
  // item.
  if (!Valid(d, t)) return hit.flags = TVHT_NOWHERE, nullptr;
  if (PtInRect(&p.button, hit.pt)) hit.flags = TVHT_ONITEMBUTTON;
  else if (PtInRect(&p.stateIcon, hit.pt)) hit.flags = TVHT_ONITEMSTATEICON;
  else if (PtInRect(&p.icon, hit.pt)) hit.flags = TVHT_ONITEMICON;
  else if (PtInRect(&p.label, hit.pt)) hit.flags = TVHT_ONITEMLABEL;
  else if (hit.pt.x < p.label.left) hit.flags = TVHT_ONITEMINDENT;
  else hit.flags = TVHT_ONITEMRIGHT;
  hit.hItem = t;
  return t;
}

// Draws the rows from top downwards, and lets the parent step in before the whole and, if it asks
// for that, before each item.
void DrawTree(HWND hwnd, HDC dc, const RECT& c) {
  TreeData* d = TreeOf(hwnd);
  if (!d) return;
  HBRUSH back = d->bk == CLR_DEFAULT ? nullptr : CreateSolidBrush(d->bk);
  FillRect(dc, &c, back ? back : GetSysColorBrush(COLOR_WINDOW));
  // Only a brush created here is deleted; the system colour brush is shared.
  if (back) DeleteObject(back);
  NMTVCUSTOMDRAW cd{};
  cd.nmcd.dwDrawStage = CDDS_PREPAINT;
  cd.nmcd.hdc = dc;
  cd.nmcd.rc = c;
  const LRESULT wants = Notify(hwnd, NM_CUSTOMDRAW, &cd.nmcd.hdr);
  const auto v = Visible(*d);
  const bool focused = GetFocus() == hwnd;
  const DWORD style = StyleOf(hwnd);
  SetBkMode(dc, TRANSPARENT);
  // One row more than fit whole, for the one cut off at the bottom edge.
  const int per = VisibleCount(hwnd, *d) + 1;
  for (int i = d->top; i < static_cast<int>(v.size()) && i < d->top + per; ++i) {
    TreeItem* t = v[static_cast<size_t>(i)];
    // v was built before the loop, and the custom draw and text notifications of earlier rows may
    // have deleted items since, so drawing stops at the first one that is gone.
    if (!Valid(*d, t)) break;
    const Parts p = PartsOf(hwnd, *d, t, i);
    // Without focus the caret is highlighted only under TVS_SHOWSELALWAYS. A drop target is
    // highlighted in either case.
    const bool selected = t == d->caret && (focused || (style & TVS_SHOWSELALWAYS));
    const bool highlighted = selected || t == d->drop;
    COLORREF textColor = highlighted ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                     : d->text == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : d->text;
    if (wants & CDRF_NOTIFYITEMDRAW) {
      cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
      cd.nmcd.rc = p.row;
      cd.nmcd.dwItemSpec = reinterpret_cast<DWORD_PTR>(t);
      cd.nmcd.uItemState = (t == d->caret ? CDIS_SELECTED : 0) | (t == d->caret && focused ? CDIS_FOCUS : 0);
      cd.nmcd.lItemlParam = t->param;
      cd.clrText = textColor;
      cd.clrTextBk = highlighted ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_WINDOW);
      cd.iLevel = Level(t);
      const LRESULT r = Notify(hwnd, NM_CUSTOMDRAW, &cd.nmcd.hdr);
      if (!Valid(*d, t)) break;
      // The parent has drawn the row itself. Otherwise the text colour it left in the structure is
      // used below.
      if (r & CDRF_SKIPDEFAULT) continue;
      textColor = cd.clrText;
    }
    if (p.button.right > p.button.left) {
      // A 9-pixel box centred in the button column: an indent of 19 puts it 5 pixels from the
      // left, and a row of 19 puts it 5 from the top.
      RECT b{p.button.left + (d->indent - 9) / 2, p.button.top + (p.row.bottom - p.row.top - 9) / 2, 0, 0};
      b.right = b.left + 9;
      b.bottom = b.top + 9;
      FrameRect(dc, &b, GetSysColorBrush(COLOR_BTNSHADOW));
      // The horizontal bar is drawn for both forms; a collapsed item gets the vertical one as
      // well, which makes it a plus.
      RECT minus{b.left + 2, b.top + 4, b.right - 2, b.top + 5};
      FillRect(dc, &minus, GetSysColorBrush(COLOR_WINDOWTEXT));
      if (!(t->state & TVIS_EXPANDED)) {
        RECT plus{b.left + 4, b.top + 2, b.left + 5, b.bottom - 2};
        FillRect(dc, &plus, GetSysColorBrush(COLOR_WINDOWTEXT));
      }
    }
    // A state's image is the one at its own index; state 0 has none.
    if (const UINT s = (t->state & TVIS_STATEIMAGEMASK) >> 12; s && d->stateList)
      ImageList_Draw(d->stateList, static_cast<int>(s), dc, p.stateIcon.left, p.stateIcon.top, ILD_NORMAL);
    if (d->normal) ImageList_Draw(d->normal, t == d->caret ? t->selectedImage : t->image, dc, p.icon.left, p.icon.top, ILD_NORMAL);
    if (highlighted) FillRect(dc, &p.label, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, textColor);
    const std::u16string text = TextOfItem(hwnd, *d, t);
    RECT tr{p.label.left + 2, p.label.top, p.label.right, p.label.bottom};
    HFONT bold = nullptr;
    HGDIOBJ oldFont = nullptr;
    if (t->state & TVIS_BOLD) {
      LOGFONTW lf{};
      GetObjectW(ControlFont(hwnd), sizeof lf, &lf);
      lf.lfWeight = FW_BOLD;
      bold = CreateFontIndirectW(&lf);
      oldFont = SelectObject(dc, bold);
    }
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // A font must not be deleted while it is selected, so the old one goes back into dc first.
    if (bold) {
      SelectObject(dc, oldFont);
      DeleteObject(bold);
    }
    if (t == d->caret && focused) {
      RECT f = p.label;
      DrawFocusRect(dc, &f);
    }
  }
}

constexpr const char16_t* kEditOldProc = u"QvTreeEditProc";

void EndEdit(HWND hwnd, TreeData& d, bool cancel);

// Works as the label edit's procedure while editing lasts: Enter accepts, Escape cancels, and
// losing the focus accepts. Other messages go on to the procedure saved by BeginEdit.
LRESULT EditLabelProc(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto old = reinterpret_cast<WNDPROC>(GetPropW(edit, kEditOldProc));
  HWND tree = GetParent(edit);
  switch (msg) {
    // Asks for all keys, so that a dialog's keyboard handling does not take Enter and Escape
    // before they get here.
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS | CallWindowProcW(old, edit, msg, wParam, lParam);
    case WM_KEYDOWN:
      if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
        if (TreeData* d = TreeOf(tree)) EndEdit(tree, *d, wParam == VK_ESCAPE);
        // EndEdit has destroyed the edit by now, so the key must not be passed on to it.
        return 0;
      }
      break;
    case WM_CHAR:
      // The key press itself was handled in WM_KEYDOWN; the character made from it is kept from
      // the edit.
      if (wParam == u'\r' || wParam == 27) return 0;
      break;
    case WM_KILLFOCUS: {
      // The old procedure runs first because EndEdit destroys the window. EndEdit also clears
      // d->edit at its start, so a focus loss during the ending does not start a second one.
      const LRESULT r = CallWindowProcW(old, edit, msg, wParam, lParam);
      if (TreeData* d = TreeOf(tree); d && d->edit == edit) EndEdit(tree, *d, false);
      return r;
    }
    default: break;
  }
  return CallWindowProcW(old, edit, msg, wParam, lParam);
}

// Ends a running edit first, since the tree holds one at a time. Returns null when the edit cannot
// be created, the parent refuses, or the item disappears meanwhile.
HWND BeginEdit(HWND hwnd, TreeData& d, TreeItem* t) {
  if (d.edit) EndEdit(hwnd, d, false);
  NMTVDISPINFOW n{};
  n.item.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_PARAM | TVIF_STATE;
  n.item.hItem = t;
  std::u16string text = TextOfItem(hwnd, d, t);
  n.item.pszText = text.data();
  n.item.lParam = t->param;
  n.item.state = t->state;
  // As on Windows the edit exists, hidden, while the parent is asked: TVM_GETEDITCONTROL then
  // gives it, for a limit or a subclass of the parent's own.
  HWND edit = CreateWindowExW(0, u"Edit", text.c_str(), WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, 0, 0, 60, 16, hwnd,
                              nullptr, nullptr, nullptr);
  if (!edit) return nullptr;
  SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(ControlFont(hwnd)), FALSE);
  // Stored before the parent is asked, because TVM_GETEDITCONTROL answers from this field.
  d.edit = edit;
  d.editing = t;
  // Besides refusing, the handler may have deleted the item or ended or replaced this edit. The
  // fields are reset only if they still name this edit, so a newer one is kept.
  if (Notify(hwnd, TVN_BEGINLABELEDITW, &n.hdr) || !Valid(d, t) || d.edit != edit) {
    if (d.edit == edit) d.edit = nullptr, d.editing = nullptr;
    if (IsWindow(edit)) DestroyWindow(edit);
    return nullptr;
  }
  // May open branches and scroll, so the label's position is worked out after it.
  EnsureVisible(hwnd, d, t);
  const Parts p = PartsOf(hwnd, d, t, IndexOf(d, t));
  // 40 pixels of room for typing beyond the label, and at least 60 in all, so that an empty label
  // can be edited too.
  MoveWindow(edit, p.label.left, p.label.top, std::max<LONG>(p.label.right - p.label.left + 40, 60),
             p.label.bottom - p.label.top, FALSE);
  ShowWindow(edit, SW_SHOW);
  // Done after the notification, so a procedure the parent installed there is the one saved and
  // called. The property is set before the swap because EditLabelProc calls the saved procedure
  // without a null check.
  SetPropW(edit, kEditOldProc, reinterpret_cast<HANDLE>(GetWindowLongPtrW(edit, GWLP_WNDPROC)));
  SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditLabelProc));
  SendMessageW(edit, EM_SETSEL, 0, -1);
  SetFocus(edit);
  return edit;
}

// Takes the edit down and, unless cancelled, stores its text if the parent agrees.
void EndEdit(HWND hwnd, TreeData& d, bool cancel) {
  HWND edit = d.edit;
  if (!edit) return;
  // Cleared before anything else, so that a call arriving through the parent's handler or a focus
  // change finds no edit and returns.
  d.edit = nullptr;
  TreeItem* t = d.editing;
  d.editing = nullptr;
  WCHAR buf[MAX_PATH + 1] = {};
  GetWindowTextW(edit, buf, MAX_PATH);
  if (t && Valid(d, t)) {
    NMTVDISPINFOW n{};
    n.item.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_PARAM;
    n.item.hItem = t;
    // A null text tells the parent that the editing was cancelled.
    n.item.pszText = cancel ? nullptr : buf;
    n.item.cchTextMax = MAX_PATH;
    n.item.lParam = t->param;
    // Lets TVM_GETEDITCONTROL still find the edit during this notification, although d.edit is
    // already null.
    d.ending = edit;
    const LRESULT keep = Notify(hwnd, TVN_ENDLABELEDITW, &n.hdr);
    d.ending = nullptr;
    // A nonzero answer accepts the text. buf is read after the call, so a change the parent made
    // through pszText is stored too.
    if (keep && !cancel && Valid(d, t)) {
      t->text = FromPtr(buf);
      t->callback = false;
    }
  }
  SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GetPropW(edit, kEditOldProc)));
  RemovePropW(edit, kEditOldProc);
  DestroyWindow(edit);
  if (IsWindow(hwnd)) {
    InvalidateRect(hwnd, nullptr, TRUE);
    // The focus returns to the tree only when no window has it; if the user clicked elsewhere, it
    // stays there.
    if (GetFocus() == nullptr) SetFocus(hwnd);
  }
}

// Needs a row that is not under a collapsed parent, or gives null. The picture starts at the icon
// if there is one, otherwise at the label, and the text offset is measured from that edge.
HIMAGELIST DragImage(HWND hwnd, TreeData& d, TreeItem* t) {
  const int i = IndexOf(d, t);
  if (i < 0) return nullptr;
  const Parts p = PartsOf(hwnd, d, t, i);
  const LONG left = p.icon.right > p.icon.left ? p.icon.left : p.label.left;
  return ItemDragImage(hwnd, d.normal, t->image, TextOfItem(hwnd, d, t), p.label.left - left + 2, p.label.right - left,
                       p.row.bottom - p.row.top);
}

// Index 2 is checked and becomes 1; any other index, 0 included, becomes 2. The other state bits
// are kept.
void ToggleCheck(HWND hwnd, TreeItem* t) {
  const UINT s = (t->state & TVIS_STATEIMAGEMASK) >> 12;
  t->state = (t->state & ~TVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(s == 2 ? 1 : 2);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// The scroll bar (unless TVS_NOSCROLL) shown while the items shown do not all fit.
void SyncBar(HWND hwnd, TreeData& d) {
  const int total = static_cast<int>(Visible(d).size()), per = VisibleCount(hwnd, d);
  // With 8 rows and room for 10 the bar is switched off; with 11 rows it is on.
  SetVerticalBar(hwnd, !(StyleOf(hwnd) & TVS_NOSCROLL) && total > per, total, per, d.top);
}

// Keeps the last page filled: 30 rows with 10 shown allow a top of 20 at most. The bar is updated
// even when top stays, because the number of rows may have changed.
void Scroll(HWND hwnd, TreeData& d, int to) {
  const int total = static_cast<int>(Visible(d).size());
  const int top = std::clamp(to, 0, std::max(0, total - VisibleCount(hwnd, d)));
  if (top != d.top) {
    d.top = top;
    InvalidateRect(hwnd, nullptr, TRUE);
  }
  SyncBar(hwnd, d);
}

}  // namespace

namespace qv::platform::ui {

// Finds the state for the window and hands each message to the helpers above. Handles from callers
// go through Valid first, so an unknown one gives a zero or false answer.
LRESULT TreeViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TreeData* d = TreeOf(hwnd);
  if (!d) return 0;
  // Moves and releases that the scroll bar uses must not also start a drag or count as a click.
  if ((msg == WM_MOUSEMOVE || msg == WM_LBUTTONUP) && ScrollBarMouse(hwnd, msg, wParam, lParam)) return 0;
  switch (msg) {
    case WM_CREATE:
      if ((StyleOf(hwnd) & TVS_CHECKBOXES) && !d->stateList) {
        // The check images at the indexes of their states: 0 none, 1 clear, 2 checked.
        d->stateList = ImageList_Create(13, 13, ILC_COLOR24 | ILC_MASK, 3, 0);
        HDC screen = GetDC(hwnd);
        HDC mem = CreateCompatibleDC(screen);
        // A strip of three 13-pixel images side by side, which ImageList_Add splits by the list's
        // image width.
        HBITMAP bmp = CreateCompatibleBitmap(screen, 39, 13);
        ReleaseDC(hwnd, screen);
        HGDIOBJ old = SelectObject(mem, bmp);
        RECT all{0, 0, 39, 13};
        FillRect(mem, &all, GetSysColorBrush(COLOR_WINDOW));
        for (int k = 1; k < 3; ++k) {
          // Image 1 gets its box from 14 to 25 across and image 2 from 27 to 38, with the mark
          // from 30 to 35. Image 0 stays blank.
          RECT box{k * 13 + 1, 1, k * 13 + 12, 12};
          FrameRect(mem, &box, GetSysColorBrush(COLOR_WINDOWTEXT));
          if (k == 2) {
            RECT mark{k * 13 + 4, 4, k * 13 + 9, 9};
            FillRect(mem, &mark, GetSysColorBrush(COLOR_WINDOWTEXT));
          }
        }
        // The bitmap has to be out of the memory context before the image list reads it. The list
        // makes its own copy, so the bitmap is deleted afterwards.
        SelectObject(mem, old);
        DeleteDC(mem);
        ImageList_Add(d->stateList, bmp, nullptr);
        DeleteObject(bmp);
      }
      return 0;
    case WM_DESTROY:
      if ((StyleOf(hwnd) & TVS_CHECKBOXES) && d->stateList) ImageList_Destroy(d->stateList), d->stateList = nullptr;
      return 0;
    // The cached height was measured with the previous font.
    case WM_SETFONT: d->itemHeight = 0; return DefWindowProcW(hwnd, msg, wParam, lParam);
    case TVM_INSERTITEMW: return reinterpret_cast<LRESULT>(InsertItem(hwnd, *d, reinterpret_cast<const TVINSERTSTRUCTW*>(lParam)));
    case TVM_INSERTITEMA: return reinterpret_cast<LRESULT>(InsertItem(hwnd, *d, reinterpret_cast<const TVINSERTSTRUCTA*>(lParam)));
    case TVM_DELETEITEM: {
      HTREEITEM h = reinterpret_cast<HTREEITEM>(lParam);
      // Null or TVI_ROOT empties the tree, one top-level branch at a time from the end, so the
      // parent still hears of each item.
      if (!h || h == TVI_ROOT) {
        while (!d->root.children.empty()) Delete(hwnd, *d, d->root.children.back().get());
        d->top = 0;
        return TRUE;
      }
      TreeItem* t = Valid(*d, h);
      return t ? Delete(hwnd, *d, t) : FALSE;
    }
    case TVM_EXPAND: {
      TreeItem* t = Valid(*d, reinterpret_cast<HTREEITEM>(lParam));
      return t ? Expand(hwnd, *d, t, static_cast<UINT>(wParam)) : FALSE;
    }
    case TVM_GETCOUNT: return static_cast<LRESULT>(d->live.size());
    case TVM_GETINDENT: return d->indent;
    case TVM_SETINDENT: d->indent = std::max(5, static_cast<int>(wParam)); InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case TVM_GETITEMHEIGHT: return ItemHeight(hwnd, *d);
    case TVM_SETITEMHEIGHT: {
      const int before = ItemHeight(hwnd, *d);
      // A low word that is zero or negative as a signed value, such as -1, returns to the measured
      // height.
      d->itemHeight = static_cast<int>(static_cast<SHORT>(wParam)) > 0 ? static_cast<int>(wParam) : 0;
      InvalidateRect(hwnd, nullptr, TRUE);
      return before;
    }
    case TVM_SETIMAGELIST: {
      HIMAGELIST* slot = wParam == TVSIL_NORMAL ? &d->normal : wParam == TVSIL_STATE ? &d->stateList : nullptr;
      if (!slot) return 0;
      HIMAGELIST before = *slot;
      *slot = reinterpret_cast<HIMAGELIST>(lParam);
      // Image sizes count towards the measured row height, so it is worked out again at next use.
      d->itemHeight = 0;
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(before);
    }
    case TVM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(wParam == TVSIL_NORMAL ? d->normal : wParam == TVSIL_STATE ? d->stateList : nullptr);
    case TVM_GETNEXTITEM: {
      HTREEITEM h = reinterpret_cast<HTREEITEM>(lParam);
      TreeItem* t = h == TVI_ROOT ? nullptr : Valid(*d, h);
      // An unknown handle fails here, except for the codes that do not look at the item at all.
      // Otherwise it would reach Next as null and be taken for the root.
      if (h && h != TVI_ROOT && !t && wParam != TVGN_ROOT && wParam != TVGN_CARET && wParam != TVGN_DROPHILITE &&
          wParam != TVGN_FIRSTVISIBLE && wParam != TVGN_LASTVISIBLE)
        return 0;
      return reinterpret_cast<LRESULT>(Next(hwnd, *d, static_cast<UINT>(wParam), t));
    }
    case TVM_SELECTITEM: {
      HTREEITEM h = reinterpret_cast<HTREEITEM>(lParam);
      TreeItem* t = Valid(*d, h);
      // Null is a valid request, to clear the caret or the drop target; a handle that is not live
      // is an error.
      if (h && !t) return FALSE;
      switch (wParam & 0xFF) {
        case TVGN_CARET: return Select(hwnd, *d, t, TVC_UNKNOWN);
        case TVGN_DROPHILITE:
          if (d->drop) d->drop->state &= ~TVIS_DROPHILITED;
          d->drop = t;
          if (t) t->state |= TVIS_DROPHILITED;
          InvalidateRect(hwnd, nullptr, TRUE);
          return TRUE;
        case TVGN_FIRSTVISIBLE:
          if (!t) return FALSE;
          // The ancestors must be open before IndexOf can find the row. Scroll then limits the
          // position, so an item near the end may not become the topmost row.
          EnsureVisible(hwnd, *d, t);
          Scroll(hwnd, *d, IndexOf(*d, t));
          return TRUE;
        default: return FALSE;
      }
    }
    case TVM_GETITEMW: return GetItem(hwnd, *d, reinterpret_cast<TVITEMW*>(lParam));
    case TVM_GETITEMA: return GetItem(hwnd, *d, reinterpret_cast<TVITEMA*>(lParam));
    case TVM_SETITEMW: return SetItem(hwnd, *d, reinterpret_cast<const TVITEMW*>(lParam));
    case TVM_SETITEMA: return SetItem(hwnd, *d, reinterpret_cast<const TVITEMA*>(lParam));
    case TVM_GETITEMSTATE: {
      TreeItem* t = Valid(*d, reinterpret_cast<HTREEITEM>(wParam));
      return t ? t->state & static_cast<UINT>(lParam) : 0;
    }
    case TVM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return FALSE;
      // The caller puts the item's handle at the start of the rectangle, so it has to be read
      // before the result is written over it.
      TreeItem* t = Valid(*d, *reinterpret_cast<HTREEITEM*>(lParam));
      if (!t || !Shown(t)) return FALSE;
      const Parts p = PartsOf(hwnd, *d, t, IndexOf(*d, t));
      *r = wParam ? p.label : p.row;
      return TRUE;
    }
    case TVM_GETVISIBLECOUNT: return VisibleCount(hwnd, *d);
    case TVM_HITTEST: {
      auto* hit = reinterpret_cast<TVHITTESTINFO*>(lParam);
      return hit ? reinterpret_cast<LRESULT>(HitTest(hwnd, *d, *hit)) : 0;
    }
    case TVM_ENSUREVISIBLE: {
      TreeItem* t = Valid(*d, reinterpret_cast<HTREEITEM>(lParam));
      if (!t) return FALSE;
      EnsureVisible(hwnd, *d, t);
      return TRUE;
    }
    case TVM_EDITLABELW: {
      TreeItem* t = Valid(*d, reinterpret_cast<HTREEITEM>(lParam));
      return t ? reinterpret_cast<LRESULT>(BeginEdit(hwnd, *d, t)) : 0;
    }
    // While the parent hears of the end of editing, d->edit is already null and ending holds the
    // window.
    case TVM_GETEDITCONTROL: return reinterpret_cast<LRESULT>(d->edit ? d->edit : d->ending);
    case TVM_ENDEDITLABELNOW: {
      if (!d->edit) return FALSE;
      EndEdit(hwnd, *d, wParam != 0);
      return TRUE;
    }
    case TVM_CREATEDRAGIMAGE: {
      TreeItem* t = Valid(*d, reinterpret_cast<HTREEITEM>(lParam));
      return t ? reinterpret_cast<LRESULT>(DragImage(hwnd, *d, t)) : 0;
    }
    case TVM_SETBKCOLOR: {
      const COLORREF before = d->bk;
      d->bk = static_cast<COLORREF>(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return before == CLR_DEFAULT ? -1 : static_cast<LRESULT>(before);
    }
    case TVM_SETTEXTCOLOR: {
      const COLORREF before = d->text;
      d->text = static_cast<COLORREF>(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return before == CLR_DEFAULT ? -1 : static_cast<LRESULT>(before);
    }
    case WM_VSCROLL:
      Scroll(hwnd, *d, ScrollTarget(wParam, d->top, VisibleCount(hwnd, *d), static_cast<int>(Visible(*d).size())));
      return 0;
    case WM_MOUSEWHEEL: Scroll(hwnd, *d, d->top + WheelLines(wParam)); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // Accepting the edit can change a label's text and width, so it is closed before the point
      // is tested.
      if (d->edit) EndEdit(hwnd, *d, false);
      if (GetFocus() != hwnd) SetFocus(hwnd);
      TVHITTESTINFO hit{};
      hit.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      TreeItem* t = HitTest(hwnd, *d, hit);
      if (msg == WM_LBUTTONDBLCLK) {
        NMHDR h{};
        // The parent can suppress the default by a nonzero answer. The item is looked up again
        // since the handler may have deleted it.
        if (!Notify(hwnd, NM_DBLCLK, &h) && t && Valid(*d, t) && (hit.flags & TVHT_ONITEM)) Expand(hwnd, *d, t, TVE_TOGGLE);
        return 0;
      }
      if (msg == WM_RBUTTONDOWN) {
        NMHDR h{};
        Notify(hwnd, NM_RCLICK, &h);
        return 0;
      }
      if (t && hit.flags == TVHT_ONITEMBUTTON) {
        Expand(hwnd, *d, t, TVE_TOGGLE);
      } else if (t && hit.flags == TVHT_ONITEMSTATEICON && (StyleOf(hwnd) & TVS_CHECKBOXES)) {
        ToggleCheck(hwnd, t);
      } else if (t && (hit.flags & (TVHT_ONITEM | TVHT_ONITEMRIGHT | TVHT_ONITEMINDENT))) {
        Select(hwnd, *d, t, TVC_BYMOUSE);
      }
      d->pressed = true;
      d->dragging = false;
      d->pressAt = hit.pt;
      // Only a press on the item itself can start a drag; one on the indent or to the right of the
      // label selects without arming it.
      d->pressItem = t && (hit.flags & TVHT_ONITEM) ? t : nullptr;
      // With the capture the release arrives here even when the mouse has left the window.
      SetCapture(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (!d->pressed || d->dragging || !d->pressItem || !(wParam & MK_LBUTTON) || (StyleOf(hwnd) & TVS_DISABLEDRAGDROP)) return 0;
      const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // The mouse must move further than the system's drag distance in one direction: with a
      // distance of 4, 4 pixels are still a click and 5 start a drag.
      if (std::abs(pt.x - d->pressAt.x) <= GetSystemMetrics(SM_CXDRAG) && std::abs(pt.y - d->pressAt.y) <= GetSystemMetrics(SM_CYDRAG))
        return 0;
      // Set before the parent is told, so each press starts one drag at most, even if the handler
      // lets more mouse moves through.
      d->dragging = true;
      NMTREEVIEWW n{};
      n.action = TVC_BYMOUSE;
      Describe(d->pressItem, n.itemNew);
      // The drag starts from where the button went down, not from where the threshold was passed.
      n.ptDrag = d->pressAt;
      Notify(hwnd, TVN_BEGINDRAGW, &n.hdr);
      return 0;
    }
    case WM_LBUTTONUP: {
      if (!d->pressed) return 0;
      // Reset before the capture is released, because releasing sends WM_CAPTURECHANGED. A release
      // that ends a drag is not reported as a click.
      d->pressed = false;
      if (GetCapture() == hwnd) ReleaseCapture();
      if (!d->dragging) {
        NMHDR h{};
        Notify(hwnd, NM_CLICK, &h);
      }
      d->dragging = false;
      return 0;
    }
    case WM_CAPTURECHANGED: d->pressed = false; return 0;
    case WM_KEYDOWN: {
      NMTVKEYDOWN k{};
      k.wVKey = static_cast<WORD>(wParam);
      Notify(hwnd, TVN_KEYDOWN, &k.hdr);
      // The parent's handler may have destroyed the tree, and d with it. The rows and the caret
      // are read after this point for the same reason.
      if (!IsWindow(hwnd)) return 0;
      const auto v = Visible(*d);
      if (v.empty()) return 0;
      TreeItem* c = d->caret && Valid(*d, d->caret) ? d->caret : nullptr;
      TreeItem* to = nullptr;
      // Without a caret this is -1, so both Up and Down go to the first row.
      const int i = c ? IndexOf(*d, c) : -1;
      switch (wParam) {
        case VK_UP: to = i > 0 ? v[static_cast<size_t>(i - 1)] : v.front(); break;
        case VK_DOWN: to = i + 1 < static_cast<int>(v.size()) ? v[static_cast<size_t>(i + 1)] : v.back(); break;
        case VK_HOME: to = v.front(); break;
        case VK_END: to = v.back(); break;
        case VK_LEFT:
          // Left first closes an open branch and, when there is none to close, moves to the
          // parent. Right does the reverse: it opens a closed branch, then moves to the first
          // child.
          if (c && (c->state & TVIS_EXPANDED) && !c->children.empty()) Expand(hwnd, *d, c, TVE_COLLAPSE);
          else if (c && c->parent != &d->root) to = c->parent;
          break;
        case VK_RIGHT:
          if (c && !(c->state & TVIS_EXPANDED) && !c->children.empty()) Expand(hwnd, *d, c, TVE_EXPAND);
          else if (c && !c->children.empty()) to = c->children.front().get();
          break;
        case VK_SPACE:
          if (c && (StyleOf(hwnd) & TVS_CHECKBOXES)) ToggleCheck(hwnd, c);
          break;
        case VK_F2:
          if (c && (StyleOf(hwnd) & TVS_EDITLABELS)) BeginEdit(hwnd, *d, c);
          break;
        default: break;
      }
      // Reached by the keys that found a target. At the first or last row the target is the caret
      // itself, and Select then sends nothing.
      if (to) Select(hwnd, *d, to, TVC_BYKEYBOARD);
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      // The highlight and the focus frame depend on the focus, so the rows are drawn again.
      InvalidateRect(hwnd, nullptr, TRUE);
      NMHDR h{};
      Notify(hwnd, msg == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS, &h);
      return 0;
    }
    // DrawTree fills the background itself, so erasing it first would add nothing but flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
      Scroll(hwnd, *d, d->top);  // the first item within what the items fill, and the bar
      Paint(hwnd, DrawTree);
      return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace qv::platform::ui
