/*
 * Decides which groups of the Quick Print bar are shown, in what order and at which pixel
 * positions. ArrangeGroups marks the records with what the model offers and reorders the tree in
 * place; LayoutIconBar then trims the shown records to five and moves their controls in tree
 * order, so the arranging has to come first. Records are recognised by name alone, and the name
 * tables share one slot numbering, which also indexes the shown flags and the procedure names. The
 * hover code works apart from the tree, on rectangles and flags of its own.
 */
#include "IconBar.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/dialog.h"
#include "platform/gdi.h"

namespace quickprint {

namespace {

// The index of a name is its Slot value below, so both lists must keep the same order.
constexpr std::u16string_view kGroupNames[] = {u"Orientation", u"Colormode", u"Collate", u"Duplex",
                                                u"NUp",         u"Leantone",  u"Staple",  u"Punch"};
enum Slot { kOrientation, kColormode, kCollate, kDuplex, kNup, kLeantone, kStaple, kPunch };

// The group a record belongs to by its own name: the group, its picture or its label.
int SlotOfRecord(const WCHAR* name) {
  const std::u16string_view n(name);
  struct Alias {
    std::u16string_view picture, label;
    int slot;
  };
  // Only groups that an offer can withdraw have aliases here. Pictures and labels of the others
  // end at -1 and so stay available and installed.
  static constexpr Alias kAliases[] = {
      {u"IDC_BITMAP_QUALITY", u"IDC_LABEL_QUALITY", kColormode},
      {u"IDC_BITMAP_LEANTONE", u"IDC_LABEL_LEANTONE", kLeantone},
      {u"IDC_BITMAP_STAPLE", u"IDC_LABEL_STAPLE", kStaple},
      {u"IDC_BITMAP_PUNCH", u"IDC_LABEL_PUNCH", kPunch},
      {u"IDC_BITMAP_DUPLEX", u"IDC_LABEL_DUPLEX", kDuplex},
  };
  for (const Alias& a : kAliases) {
    if (n == a.picture || n == a.label) return a.slot;
  }
  return GroupSlot(name);
}

// Marks the record and then its children, whose own names lead to the same slot, so a picture and
// its label follow their group. Shown is only cleared here, not set: a group the layout hides
// stays hidden even when the model offers it. A staple unit that is available but not installed
// keeps Shown and gets Installed 0.
void MarkOffer(GUI_LAYOUT_ELEMENT* record, const GroupOffer& offer) {
  bool available = true, installed = true;
  switch (SlotOfRecord(record->Name)) {
    case kColormode: available = installed = offer.colour; break;
    case kLeantone: available = installed = offer.leanTone; break;
    case kStaple: available = offer.stapleAvailable, installed = offer.stapleInstalled; break;
    case kPunch: available = offer.punchAvailable, installed = offer.punchInstalled; break;
    case kDuplex: available = offer.duplexAvailable, installed = offer.duplexInstalled; break;
    default: break;
  }
  record->Available = available ? 1 : 0;
  record->Installed = installed ? 1 : 0;
  if (!available) record->Shown = 0;
  for (auto& child : record->Children) MarkOffer(child.get(), offer);
}

// The walk goes on to the children even when the record has no control of its own.
void HideControls(GUI_LAYOUT_ELEMENT* record) {
  if (record->Control) record->Control->Hide();
  for (auto& child : record->Children) HideControls(child.get());
}

struct NamedControl {
  std::u16string_view name;
  int id;
};
// Picture before label, in slot order.
constexpr NamedControl kControlIds[] = {
    {u"IDC_BITMAP_ORIENTATION", 1944}, {u"IDC_LABEL_ORIENTATION", 1457}, {u"IDC_BITMAP_QUALITY", 1986},
    {u"IDC_LABEL_QUALITY", 5115},      {u"IDC_BITMAP_COLLATE", 1008},    {u"IDC_LABEL_COLLATE", 5116},
    {u"IDC_BITMAP_DUPLEX", 1946},      {u"IDC_LABEL_DUPLEX", 5117},      {u"IDC_BITMAP_NUP", 1963},
    {u"IDC_LABEL_NUP", 5118},          {u"IDC_BITMAP_LEANTONE", 50000},  {u"IDC_LABEL_LEANTONE", 50001},
    {u"IDC_BITMAP_STAPLE", 1972},      {u"IDC_LABEL_STAPLE", 50002},     {u"IDC_BITMAP_PUNCH", 1973},
    {u"IDC_LABEL_PUNCH", 50003},
};

}  // namespace

const WCHAR* const kIconProcedureNames[8] = {u"wndProcOrientation", u"wndProcQuality", u"wndProcCollate",
                                             u"wndProcDuplex",      u"wndProcNup",     u"wndProcLeantone",
                                             u"wndProcStaple",      u"wndProcPunch"};

int LayoutControlId(const WCHAR* name) {
  if (name == nullptr) return 0;
  for (const NamedControl& c : kControlIds) {
    if (c.name == name) return c.id;
  }
  return 0;
}

int PictureSlot(const WCHAR* name) {
  if (name == nullptr) return -1;
  // Pictures stand at the even indexes, so half the index is the slot: IDC_BITMAP_STAPLE at 12
  // gives 6, which is kStaple.
  for (size_t i = 0; i < std::size(kControlIds); i += 2) {
    if (kControlIds[i].name == name) return static_cast<int>(i / 2);
  }
  return -1;
}

void AssignControlIds(GuiLayoutTree* tree) {
  if (tree == nullptr) return;
  for (auto& record : *tree) {
    if (record->Control) {
      const int id = LayoutControlId(record->Name);
      if (id != 0) {
        // The id goes to the window and to the object, so that ControlId() agrees with what the
        // window reports.
        CDynamicGUIBase::SetControlId(record->Control->Window(), id);
        record->Control->SetId(id);
      }
    }
    AssignControlIds(&record->Children);
  }
}

void GetShownGroups(const GuiLayoutTree& tree, BYTE shown[8]) {
  std::fill(shown, shown + 8, BYTE{0});
  for (const auto& record : tree) {
    const int slot = GroupSlot(record->Name);
    if (slot >= 0 && record->Shown != 0) shown[slot] = 1;
  }
}

bool IsIconBarEmpty(const GuiLayoutTree& tree) {
  for (const auto& record : tree) {
    if (!record) return false;
    if (record->Shown != 0) return false;
  }
  return true;
}

namespace {

// Dialog units of the page in pixels (unchanged where the page is no dialog).
POINT PagePixels(HWND page, LONG x, LONG y) {
  RECT rc{0, 0, x, y};
  MapDialogRect(page, &rc);
  return {rc.right, rc.bottom};
}

void MoveKeepingSize(CDynamicGUIBase* control, LONG x, LONG y) {
  RECT rc{0, 0, 0, 0};
  // Screen coordinates will do, since only their differences are used.
  GetWindowRect(control->Window(), &rc);
  MoveWindow(control->Window(), x, y, rc.right - rc.left, rc.bottom - rc.top, TRUE);
}

}  // namespace

void LayoutIconBar(GuiLayoutTree* tree, HWND page, bool rightToLeft) {
  if (tree == nullptr || page == nullptr) return;
  // Runs before any placing, so that groups past the fifth are hidden instead of staying at their
  // old place.
  KeepFirstFiveShown(tree);
  RECT client{0, 0, 0, 0};
  GetClientRect(page, &client);
  const POINT margin = PagePixels(page, 7, 7);
  LONG firstWidth = 0;
  for (const auto& record : *tree) {
    if (record->Shown != 0) {
      firstWidth = PagePixels(page, record->Width, 0).x;
      break;
    }
  }
  const std::vector<LONG> lefts =
      IconBarColumnLefts(client.right - client.left, margin.x, rightToLeft, firstWidth);
  size_t n = 0;
  for (auto& record : *tree) {
    if (record->Shown == 0 || n >= lefts.size()) continue;
    const LONG x = lefts[n++];
    if (record->Kind == kLayoutGroupBox) {
      for (auto& child : record->Children) {
        if (!child->Control) continue;
        // The offset is taken in dialog units and then converted: a picture at X 30 in a group at
        // X 20 lands 10 units right of the column's left edge.
        const POINT offset = PagePixels(page, child->X - record->X, child->Y - record->Y);
        MoveKeepingSize(child->Control.get(), x + offset.x, margin.y + offset.y);
      }
    } else if (record->Control) {
      MoveKeepingSize(record->Control.get(), x, margin.y);
    }
  }
}

int IconHover::Track(HWND window, POINT point) {
  int changed = 0;
  for (int slot = 0; slot < 8; ++slot) {
    const RECT& r = rect[slot];
    // With strict comparisons a rectangle still at its zero default contains no point.
    const bool inside = point.x > r.left && point.x < r.right && point.y > r.top && point.y < r.bottom;
    // An unchanged flag causes no repaint; going straight from one icon to another changes two
    // flags.
    if (inside == (over[slot] != 0)) continue;
    over[slot] = inside ? 1 : 0;
    ++changed;
    if (window != nullptr) {
      InvalidateRect(window, &r, TRUE);
      UpdateWindow(window);
    }
  }
  return changed;
}

bool DrawIconHighlight(HWND icon, HDC dc) {
  RECT rc{0, 0, 0, 0};
  GetClientRect(icon, &rc);
  HBRUSH brush = CreateSolidBrush(RGB(215, 238, 252));
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(153, 222, 253));
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  RoundRect(dc, rc.left, rc.top, rc.right, rc.bottom, 5, 5);
  // The former objects go back first, because GDI does not delete a pen or brush that is still
  // selected into a DC.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
  return true;
}

int GroupSlot(const WCHAR* name) {
  if (name == nullptr) return -1;
  for (size_t i = 0; i < std::size(kGroupNames); ++i) {
    if (kGroupNames[i] == name) return static_cast<int>(i);
  }
  return -1;
}

void ReadQuickPrintOrder(const MAIN_PRIVATE_DATA* main, WORD order[kOrderEntries]) {
  static_assert(sizeof(main->reserved956) == kOrderEntries * sizeof(WORD));
  // `order` is a pointer in spite of its brackets, so the byte count is taken from the field; the
  // assertion above ties that size to kOrderEntries.
  std::memcpy(order, main->reserved956, sizeof(main->reserved956));
}

void WriteQuickPrintOrder(MAIN_PRIVATE_DATA* main, const WORD order[kOrderEntries]) {
  std::memcpy(main->reserved956, order, sizeof(main->reserved956));
}

void ArrangeGroups(GuiLayoutTree* tree, const WORD order[kOrderEntries], const GroupOffer& offer) {
  if (tree == nullptr) return;
  for (auto& record : *tree) MarkOffer(record.get(), offer);
  LONG n = 0;
  for (auto& record : *tree) {
    // A sixth group gets position -1 but keeps Shown; KeepFirstFiveShown clears it when the bar is
    // laid out.
    if (record->Available != 0 && record->Shown != 0 && n < kIconBarColumns) {
      record->Position = record->DefaultPosition = n++;
    } else {
      record->Position = record->DefaultPosition = -1;
    }
  }
  if (order == nullptr || order[0] == 0) {
    // The stable form keeps the layout's order inside both halves.
    std::stable_partition(tree->begin(), tree->end(), [](const auto& r) { return r->Position != -1; });
    return;
  }
  for (auto& record : *tree) {
    record->Shown = 0;
    record->Position = -1;
  }
  const LONG count = static_cast<LONG>(tree->size());
  for (LONG k = 0; k < kOrderEntries; ++k) {
    if (order[k] == 0) continue;
    auto found = std::find_if(tree->begin(), tree->end(), [&](const auto& r) { return r->StringId == order[k]; });
    if (found == tree->end() || (*found)->Available == 0) continue;
    (*found)->Shown = 1;
    (*found)->Position = k;
    const LONG at = static_cast<LONG>(found - tree->begin());
    // Swapping puts the group at its place in the order. With text ids 10, 20, 30 in the tree and
    // a stored order of 30, 10, the first step gives 30, 20, 10 and the second 30, 10, 20. A
    // skipped entry leaves a hidden record at its index, which LayoutIconBar passes over.
    if (k < count && at != k) std::swap((*tree)[k], (*tree)[at]);
  }
}

void KeepFirstFiveShown(GuiLayoutTree* tree) {
  if (tree == nullptr) return;
  int n = 0;
  for (auto& record : *tree) {
    if (record->Shown == 0) continue;
    if (++n > kIconBarColumns) {
      record->Shown = 0;
      HideControls(record.get());
    }
  }
}

std::vector<LONG> IconBarColumnLefts(LONG pageWidth, LONG margin, bool rightToLeft, LONG firstGroupWidth) {
  // A page 414 wide with margin 7 leaves 400, so columns of 80 starting at 7, 87, 167, 247 and
  // 327. A page narrower than its margins counts as 0 wide.
  const LONG inner = std::max<LONG>(pageWidth - 2 * margin, 0);
  const LONG column = inner / kIconBarColumns;
  LONG start = rightToLeft ? inner % kIconBarColumns + margin : margin;
  std::vector<LONG> lefts;
  for (int n = 0; n < kIconBarColumns; ++n) {
    lefts.push_back(n * column + start);
    // Moves the later columns so that groups as wide as the first end at the right margin: width
    // 417, margin 7 and a group of 60 give 10, then 110, 190, 270 and 350, and 350 + 60 is 417 -
    // 7.
    if (n == 0 && rightToLeft) start += column - firstGroupWidth;
  }
  return lefts;
}

}  // namespace quickprint
