// Ordering the control sets into tabs and placing them on each tab, with sub-pages where a tab
// holds more than its page area.
#include <algorithm>

#include "PropertySheets.h"
#include "UIManager.h"
#include "platform/dialog.h"

namespace {

// Exchange sort over [first, last): an entry moves only when a later one is strictly smaller.
template <typename Less>
void ExchangeSort(std::vector<CApiControlSet*>& list, size_t first, size_t last, Less less) {
  // Not stable: a swap can carry an entry past its equals. Keys 2a, 2b, 1 end as 1, 2b, 2a, so
  // code that needs a fixed order among equal titles must sort them by a further key.
  for (size_t i = first; i < last; ++i) {
    for (size_t j = i + 1; j < last; ++j) {
      if (less(list[j], list[i])) std::swap(list[i], list[j]);
    }
  }
}

// The dialog group ranks after every other title.
unsigned TitleRank(CApiControlSet* set) {
  // The cast makes a negative title a large rank, placing it behind the ordinary titles but still
  // before the group, which takes the highest value.
  const auto title = static_cast<unsigned>(set->GetTitleId());
  return title == static_cast<unsigned>(CONTROLSET_TITLE_GROUP) ? 0xFFFFFFFFu : title;
}

}  // namespace

// Returns the number of tabs, leaving out the dialog group. Run it before LayoutPages, which
// starts a new tab whenever the title changes and therefore needs sets of one title side by side.
int CUIManager::SortControlSets() {
  auto& list = m_controlSets;
  ExchangeSort(list, 0, list.size(), [](CApiControlSet* a, CApiControlSet* b) { return TitleRank(a) < TitleRank(b); });
  // Without any group set this stays at the list's end, and the two group passes below have
  // nothing to do.
  size_t group = list.size();
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i]->GetTitleId() == CONTROLSET_TITLE_GROUP) {
      group = i;
      break;
    }
  }
  int tabs = 0;
  // Each run of equal titles is one tab and is sorted by sort order within itself. Titles 1, 1, 3
  // followed by the group give two tabs.
  for (size_t start = 0; start < group;) {
    size_t end = start + 1;
    while (end < group && list[end]->GetTitleId() == list[start]->GetTitleId()) ++end;
    ExchangeSort(list, start, end, [](CApiControlSet* a, CApiControlSet* b) { return a->GetSortOrder() < b->GetSortOrder(); });
    ++tabs;
    start = end;
  }
  // The group's sets are ordered by sub id, then by sort order. ShowGroupDialog stacks them from
  // top to bottom in this order.
  ExchangeSort(list, group, list.size(), [](CApiControlSet* a, CApiControlSet* b) { return a->GetSubId() < b->GetSubId(); });
  for (size_t start = group; start < list.size();) {
    size_t end = start + 1;
    while (end < list.size() && list[end]->GetSubId() == list[start]->GetSubId()) ++end;
    ExchangeSort(list, start, end, [](CApiControlSet* a, CApiControlSet* b) { return a->GetSortOrder() < b->GetSortOrder(); });
    start = end;
  }
  return tabs;
}

// A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the base
// height. With base units of 8 by 16 each unit is 2 pixels.
SIZE CUIManager::GetPageArea() {
  const LONG units = GetDialogBaseUnits();
  const int bx = LOWORD(units), by = HIWORD(units);
  return SIZE{UIMGR_PAGE_WIDTH_DLU * bx / 4, UIMGR_PAGE_HEIGHT_DLU * by / 8};
}

void CUIManager::LayoutPages(SHEET_RECORD* pRecord) {
  const int tabs = pRecord != nullptr ? static_cast<int>(pRecord->pageCount) : 0;
  // Replaces every entry, so window handles and the current sub-page held there are lost. Lay out
  // before InitPropertyPage fills them in.
  m_pages.assign(static_cast<size_t>(std::max(tabs, 0)), PROPERTY_PAGE_ENTRY{});
  const LONG units = GetDialogBaseUnits();
  const int bx = LOWORD(units), by = HIWORD(units);
  const SIZE area = GetPageArea();
  const LONG gapX = UIMGR_GAP_X_DLU * bx / 4, gapY = UIMGR_GAP_Y_DLU * by / 8;
  const LONG bottom = area.cy - UIMGR_BOTTOM_BAND_DLU * by / 8;

  int j = -1, title = 0, s = 0;
  LONG x = 0, y = 0, r = 0;
  bool any = false;
  PROPERTY_PAGE_ENTRY* entry = nullptr;
  for (CApiControlSet* set : m_controlSets) {
    if (set->GetTitleId() == CONTROLSET_TITLE_GROUP) break;
    SIZE size{0, 0};
    set->GetPageSize(&size);
    const LONG w = size.cx, h = size.cy;
    // The set that did not fit becomes the first one of the new sub-page, so the running position
    // restarts from its size.
    auto newSubPage = [&] {
      ++s;
      set->SetPageIndex(j, s);
      set->SetPosition(0, 0);
      x = w + gapX;
      y = 0;
      r = h;
    };
    if (!any || set->GetTitleId() != title) {
      if (entry != nullptr) entry->subPageCount = s + 1;
      ++j;
      if (j >= tabs) break;  // beyond the tabs the sheet record names
      any = true;
      title = set->GetTitleId();
      s = 0;
      entry = &m_pages[size_t(j)];
      entry->titleId = title;
      if (set->IsPlugIn()) entry->plugIn = 1;
      set->SetPosition(0, 0);
      set->SetPageIndex(j, 0);
      x = w + gapX;
      y = 0;
      r = h;
      continue;
    }
    if (set->IsPlugIn()) entry->plugIn = 1;
    // Sets flow from left to right. With a width of 400 and a gap of 8, sets 190 wide land at 0
    // and 198; the third would end at 586 and opens a new row below the tallest set of the current
    // one.
    if (x + w < area.cx) {
      if (y + h > bottom) {
        newSubPage();
      } else {
        set->SetPosition(x, y);
        set->SetPageIndex(j, s);
        r = std::max(r, h);
        x = x + w + gapX;
      }
    } else {
      x = 0;
      if (y + r + h > bottom) {
        newSubPage();
      } else {
        y = y + r + gapY;
        set->SetPosition(x, y);
        set->SetPageIndex(j, s);
        r = h;
        x = w + gapX;
      }
    }
  }
  // Closes the last tab, since the loop closes a tab only on meeting the next title. After the
  // early break this merely writes the same count again.
  if (entry != nullptr) entry->subPageCount = s + 1;
}
