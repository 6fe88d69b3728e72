// The Quick Print page's list of profiles: its icons, filling and selecting, the enable rules
// of its buttons, reordering by drag and drop, the preview in the side panel and the Apply key.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "CApiUIManager.h"
#include "CPanelDlg.h"
#include "QuickPrintFont.h"
#include "QuickProfiles.h"
#include "main_private_data.h"
#include "model_record.h"
#include "platform/gdi.h"
#include "platform/input.h"
#include "platform/thread.h"
#include "platform/window.h"
#include "printer_setup.h"
#include "printerdata/UiCodePage.h"
#include "private_section.h"
#include "ui/DialogUtil.h"

namespace {

constexpr int kApply = 110;
constexpr int kLabel = 1099;
constexpr int kList = 1149;
constexpr int kEditProfiles = 1017;
constexpr WORD kFirstIcon = 50220;
// Also the bound for a stored icon number: FillProfileList shows picture 0 for anything at or
// above it.
constexpr int kIconCount = 45;
constexpr DWORD kScrollPauseMs = 500;
// The name the main section holds for the factory profile. The list shows text 1940 instead, so
// SelectCurrentProfile translates between the two.
constexpr char kFactoryStored[] = "Factory Default";

}  // namespace

// ---- list items ----

int QuickPrintProfiles::ItemCount() const {
  return m_hList != nullptr ? static_cast<int>(SendMessageW(m_hList, LVM_GETITEMCOUNT, 0, 0)) : 0;
}

int QuickPrintProfiles::NextItem(int from, UINT flags) const {
  if (m_hList == nullptr) return -1;
  return static_cast<int>(SendMessageW(m_hList, LVM_GETNEXTITEM, static_cast<WPARAM>(from), MAKELPARAM(flags, 0)));
}

UINT QuickPrintProfiles::ItemState(int item) const {
  if (m_hList == nullptr) return 0;
  return static_cast<UINT>(SendMessageW(m_hList, LVM_GETITEMSTATE, WPARAM(item), LVIS_SELECTED | LVIS_FOCUSED));
}

// Only the bits in `mask` change. Item -1 addresses all items at once, which DeselectAllProfiles
// relies on.
void QuickPrintProfiles::SetItemState(int item, UINT state, UINT mask) {
  if (m_hList == nullptr) return;
  LVITEMW lv{};
  lv.stateMask = mask;
  lv.state = state;
  SendMessageW(m_hList, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv));
}

std::u16string QuickPrintProfiles::ItemText(int item) const {
  WCHAR text[260] = {};
  if (m_hList == nullptr || item < 0) return {};
  LVITEMW lv{};
  lv.iSubItem = 0;
  lv.pszText = text;
  // One less than the buffer, which starts zeroed, so the text stays terminated even when the
  // control writes nothing.
  lv.cchTextMax = 259;
  SendMessageW(m_hList, LVM_GETITEMTEXTW, WPARAM(item), reinterpret_cast<LPARAM>(&lv));
  return text;
}

// The narrow form of the item's text, which is what the profile store is searched with.
std::string QuickPrintProfiles::ItemName(int item) const {
  const std::u16string text = ItemText(item);
  char name[2 * 260] = {};
  ToNarrow(name, 260, text.c_str(), false);
  return name;
}

// Compares the full text exactly, case included; with duplicates the first item wins, and -1 means
// not found.
int QuickPrintProfiles::FindItem(const std::u16string& text) const {
  const int n = ItemCount();
  for (int i = 0; i < n; ++i) {
    if (ItemText(i) == text) return i;
  }
  return -1;
}

int QuickPrintProfiles::InsertItem(int at, const std::u16string& text, int image, UINT state) {
  if (m_hList == nullptr) return -1;
  // LVITEMW takes a pointer to writable text, hence the copy.
  std::u16string copy = text;
  LVITEMW lv{};
  lv.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_STATE;
  lv.iItem = at;
  lv.pszText = copy.data();
  lv.iImage = image;
  lv.state = state;
  lv.stateMask = ~0u;
  // Comes before the insertion, so that the new label is already laid out in a cell wide enough
  // for it.
  WidenCellFor(text);
  return static_cast<int>(SendMessageW(m_hList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&lv)));
}

void QuickPrintProfiles::WidenCellFor(const std::u16string& name) {
  // A cell holds the name's longest word on a line of its label, with the margin the icon has,
  // so that the list font, wider than the system's own, cuts no word ("Factory Defaults").
  if (m_hList == nullptr || m_cell.cx <= 0) return;
  HDC dc = GetDC(m_hList);
  if (dc == nullptr) return;
  // The text has to be measured in the font the list draws with, or the widths would not fit the
  // labels.
  HGDIOBJ old = SelectObject(dc, m_hListFont != nullptr ? static_cast<HGDIOBJ>(m_hListFont) : GetStockObject(DEFAULT_GUI_FONT));
  LONG widest = 0;
  for (size_t at = 0; at < name.size();) {
    // Without a further space the word runs to the end of the name. Two spaces in a row give an
    // empty word, which is not measured, and the step past `end` still moves the loop on.
    const size_t end = std::min(name.find(u' ', at), name.size());
    SIZE word{};
    if (end > at && GetTextExtentPoint32W(dc, name.c_str() + at, static_cast<int>(end - at), &word)) {
      widest = std::max(widest, word.cx);
    }
    at = end + 1;
  }
  SelectObject(dc, old);
  ReleaseDC(m_hList, dc);
  const LONG wanted = widest + 12;
  // The cell only grows. One long name widens the cells of all items, and they stay wide after
  // that item is gone.
  if (wanted <= m_cell.cx) return;
  m_cell.cx = wanted;
  SendMessageW(m_hList, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(m_cell.cx, 0));
  SendMessageW(m_hList, LVM_SETICONSPACING, 0, MAKELPARAM(m_cell.cx, m_cell.cy));
}

std::string QuickPrintProfiles::FactoryName() const {
  char name[2 * 260] = {};
  ToNarrow(name, sizeof name, Text(1940).c_str(), false);
  // Cut to what the name field of a profile entry holds with its terminator, since the items it is
  // compared with come from such entries.
  name[sizeof(PROFILE_ENTRY::szName) - 1] = 0;
  return name;
}

// ---- setting up and filling ----

void QuickPrintProfiles::InitProfileList() {
  if (m_hList == nullptr) return;
  DialogUtil pictures(PrinterData(), CodePage());
  pictures.SetModule(m_hResModule);
  int width = 32, height = 32;
  // The first picture sets the size for the whole image list; 32 by 32 stands in when it cannot be
  // loaded.
  if (HBITMAP first = pictures.LoadPngBitmap(kFirstIcon)) {
    BITMAP b{};
    if (GetObjectW(first, sizeof b, &b) != 0) width = std::abs(b.bmWidth), height = std::abs(b.bmHeight);
    DeleteObject(first);
  }
  // Created once; a later call keeps the font it finds.
  if (m_hListFont == nullptr) {
    // The low ten bits of a Windows language id are the primary language: 0x0409 gives 0x09,
    // whatever the region.
    const DWORD language = m_wUILang & 0x3FF;
    const bool western = UiLanguageIsWestern(m_wUILang) && OsMajor() >= 6;
    m_hListFont = qv::quickprint::CreateChosenFont(qv::quickprint::ChooseQuickFont(language, western));
  }
  LOGFONTW font{};
  // lfHeight is negative when a font was asked for by character height, hence the absolute value.
  const int fontHeight = m_hListFont != nullptr && GetObjectW(m_hListFont, sizeof font, &font) != 0 ? std::abs(font.lfHeight) : 8;
  // A 32 by 32 icon with a font height of 11 gives a cell of 44 by 66. WidenCellFor may raise the
  // width later, and the drag code scrolls by the height.
  m_cell = {width + 12, height + fontHeight + 23};
  // For a list that stores its own items this only reserves room; it adds none.
  SendMessageW(m_hList, LVM_SETITEMCOUNT, 10, 0);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  column.cx = m_cell.cx;
  SendMessageW(m_hList, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  if (m_hListFont != nullptr) SendMessageW(m_hList, WM_SETFONT, reinterpret_cast<WPARAM>(m_hListFont), TRUE);
  BuildImageList(width, height);
  SendMessageW(m_hList, LVM_SETICONSPACING, 0, MAKELPARAM(m_cell.cx, m_cell.cy));
}

void QuickPrintProfiles::BuildImageList(int width, int height) {
  // Built once. The index of a picture in the list is the icon number kept in a profile entry, so
  // the pictures must go in without gaps.
  if (m_hImages != nullptr) return;
  m_hImages = ImageList_Create(width, height, ILC_COLOR24 | ILC_MASK, 1, 1);
  if (m_hImages == nullptr) return;
  DialogUtil pictures(PrinterData(), CodePage());
  pictures.SetModule(m_hResModule);
  HDC screen = GetDC(nullptr);
  for (int i = 0; i < kIconCount; ++i) {
    HBITMAP image = pictures.LoadPngBitmap(static_cast<WORD>(kFirstIcon + i));
    HBITMAP mask = nullptr;
    if (image != nullptr) {
      // The picture's top-right pixel is its background: it is left out.
      HDC dc = CreateCompatibleDC(screen);
      HGDIOBJ old = SelectObject(dc, image);
      BITMAP b{};
      GetObjectW(image, sizeof b, &b);
      const COLORREF key = GetPixel(dc, std::max(0, static_cast<int>(b.bmWidth) - 1), 0);
      // The picture leaves this DC before the mask is made, because a bitmap can be selected into
      // only one DC at a time.
      SelectObject(dc, old);
      DeleteDC(dc);
      mask = DialogUtil::CreateMaskBitmap(screen, image, key, false);
    }
    if (image == nullptr || mask == nullptr) {
      // A picture that cannot be had keeps its place as a blank one, so that the icons after it
      // keep their indexes.
      if (image != nullptr) DeleteObject(image);
      image = CreateCompatibleBitmap(screen, width, height);
      mask = CreateBitmap(width, height, 1, 1, nullptr);
      if (mask != nullptr) {
        HDC dc = CreateCompatibleDC(screen);
        HGDIOBJ old = SelectObject(dc, mask);
        // White in an image list's mask means transparent, so the whole picture shows nothing.
        PatBlt(dc, 0, 0, width, height, WHITENESS);
        SelectObject(dc, old);
        DeleteDC(dc);
      }
    }
    // The image list keeps its own copy, so both bitmaps are deleted right after.
    if (image != nullptr && mask != nullptr) ImageList_Add(m_hImages, image, mask);
    if (image != nullptr) DeleteObject(image);
    if (mask != nullptr) DeleteObject(mask);
  }
  ReleaseDC(nullptr, screen);
  SendMessageW(m_hList, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(m_hImages));
}

void QuickPrintProfiles::FillProfileList() {
  if (m_hList == nullptr) return;
  SendMessageW(m_hList, LVM_DELETEALLITEMS, 0, 0);
  PROFILE_NODE* head = m_pStore != nullptr ? m_pStore->GetList() : nullptr;
  // The head node carries no profile to show: the walk starts at its successor, and a missing
  // store or head leaves the list empty.
  for (PROFILE_NODE* node = head != nullptr ? head->pNext : nullptr; node != nullptr; node = node->pNext) {
    // One byte longer than the field, so that a name filling it completely is still terminated.
    char name[sizeof node->entry.szName + 1] = {};
    std::memcpy(name, node->entry.szName, sizeof node->entry.szName);
    WCHAR text[260] = {};
    ToWide(text, 260, name, false);
    const int image = node->entry.dwIcon < static_cast<DWORD>(kIconCount) ? static_cast<int>(node->entry.dwIcon) : 0;
    // Appending at the current count keeps the items in the order of the store.
    InsertItem(ItemCount(), text, image, 0);
  }
}

void QuickPrintProfiles::RefreshProfileList() {
  if (m_hList == nullptr) return;
  // Filling and selecting make the list send LVN_ITEMCHANGED; while this flag is false,
  // OnProfileListNotify does not load a profile into the panel for each of them.
  m_bListReady = false;
  if (m_nProfileCount != 0) {
    // Good for one refresh only: the flag is used up here, and the next call fills the list again.
    if (m_bSkipRefill) {
      m_bSkipRefill = false;
    } else {
      FillProfileList();
    }
  }
  UpdateProfileButtons();
  const PRINTER_SETUP_BLOCK* setup = Setup();
  if (m_nProfileCount == 0 || (setup != nullptr && setup->pdlCode > 3) || !m_bResetAllowed) Enable(kEditProfiles, false);
  SelectCurrentProfile();
  m_bListReady = true;
}

void QuickPrintProfiles::SelectCurrentProfile() {
  const MAIN_PRIVATE_DATA* m = Section();
  if (SheetKind() == 3 || m_hList == nullptr || m == nullptr) return;
  // The stored name may fill its field without a terminator, so its length is bounded by the
  // field.
  std::string name(m->profileName, strnlen(m->profileName, sizeof m->profileName));
  std::u16string wanted;
  if (name == kFactoryStored) {
    wanted = Text(1940);
  } else {
    std::vector<WCHAR> wide(name.size() + 1, 0);
    ToWide(wide.data(), wide.size(), name.c_str(), false);
    wanted = wide.data();
  }
  const int found = FindItem(wanted);
  if (found >= 0) SetItemState(found, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  // Item 0 loses selection and focus unless it is the profile looked for, also when that profile
  // is not in the list.
  if (found != 0 && ItemCount() > 0) SetItemState(0, 0, LVIS_SELECTED | LVIS_FOCUSED);
  // On a locked client a profile that is not listed cannot be applied.
  if (found < 0 && ClientLocked()) Enable(kApply, false);
}

void QuickPrintProfiles::DeselectAllProfiles() {
  if (m_hList != nullptr) SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
}

// ---- the buttons ----

void QuickPrintProfiles::UpdateProfileButtons() {
  // The rules run from general to special and a later Enable overrides an earlier one, so their
  // order matters. With two of five profiles selected and one of them focused, both buttons are
  // first enabled as for an ordinary profile and then disabled by the last line.
  if (m_hPage == nullptr) return;
  if (m_bProfilesOff) {
    for (int id : {kEditProfiles, kLabel, kList, kApply}) Enable(id, false);
    return;
  }
  if (m_pStore == nullptr) {
    // Without the profiles module the list stays empty and its buttons have nothing to act on.
    Enable(kEditProfiles, false);
    Enable(kApply, false);
    return;
  }
  const bool readOnly = ReadOnly();
  Enable(kEditProfiles, !(readOnly && m_bClientProfile));
  Enable(kApply, true);
  const int count = ItemCount();
  const int selected = m_hList != nullptr ? static_cast<int>(SendMessageW(m_hList, LVM_GETSELECTEDCOUNT, 0, 0)) : 0;
  if (selected == 0 || count == 1) {
    Enable(kEditProfiles, false);
    if (selected != 1) Enable(kApply, false);
  }
  // Asks for an item that is both selected and focused; a selection without the focus on it takes
  // the branch below.
  const int current = NextItem(-1, LVNI_SELECTED | LVNI_FOCUSED);
  if (current < 0) {
    if (selected > 1) Enable(kEditProfiles, false), Enable(kApply, false);
    if ((ItemState(0) & LVIS_SELECTED) != 0) Enable(kEditProfiles, false);
    return;
  }
  // The factory profile, selected alone, can be applied but not edited.
  const bool factory = selected == 1 && ItemName(current) == FactoryName();
  if (factory) Enable(kEditProfiles, false);
  if (count == 0) Enable(kEditProfiles, false), Enable(kApply, false);
  if (readOnly && (SheetKind() == 1 || m_bClientProfile)) {
    Enable(kEditProfiles, false);
  } else if (!factory) {
    Enable(kEditProfiles, true);
    Enable(kApply, true);
  }
  // The number of selected items has the last word on Apply: exactly one turns it on, more than
  // one turns both buttons off.
  if (selected == 1) Enable(kApply, true);
  if (selected > 1) Enable(kApply, false), Enable(kEditProfiles, false);
}

// ---- notifications ----

void QuickPrintProfiles::OnProfileListNotify(const NMHDR* hdr) {
  if (hdr == nullptr || hdr->idFrom != static_cast<UINT_PTR>(kList) || m_hList == nullptr) return;
  const auto* info = reinterpret_cast<const NMLISTVIEW*>(hdr);
  switch (hdr->code) {
    case LVN_BEGINDRAG: BeginProfileDrag(info); break;
    case LVN_ITEMCHANGED:
      // Selecting one item sends several of these messages. The buttons are worked out when an
      // item had no state before, when the first item is concerned, or when a focused item becomes
      // selected as well.
      if (info->uOldState == 0 || info->iItem == 0 || (info->uOldState == LVIS_FOCUSED && info->uNewState == (LVIS_FOCUSED | LVIS_SELECTED))) {
        UpdateProfileButtons();
      }
      if (m_bListReady) ShowProfileInPanel();
      break;
    case NM_CLICK:
      // A click beside the items can leave nothing selected, which turns the buttons off.
      if (SendMessageW(m_hList, LVM_GETSELECTEDCOUNT, 0, 0) == 0) UpdateProfileButtons();
      if (m_bListReady) ShowProfileInPanel();
      break;
    case NM_DBLCLK: OnEditProfiles(true); break;
    default: break;
  }
}

// ---- drag and drop ----

void QuickPrintProfiles::BeginProfileDrag(const NMLISTVIEW* info) {
  if (ClientLocked() || info == nullptr || m_bDragging) return;
  // Drops an image left from an earlier drag, so that the loop starts with none.
  EndDragImage();
  int offset = 0;
  for (int i = NextItem(-1, LVNI_SELECTED); i >= 0; i = NextItem(i, LVNI_SELECTED)) {
    POINT origin{};
    HIMAGELIST one = reinterpret_cast<HIMAGELIST>(SendMessageW(m_hList, LVM_CREATEDRAGIMAGE, WPARAM(i), reinterpret_cast<LPARAM>(&origin)));
    if (one == nullptr) continue;
    if (m_hDragImage == nullptr) {
      m_hDragImage = one;
    } else {
      // Stacks the images of the selected items: each is placed below the height reached so far.
      // With images 40 high the second starts at 40 and the third at 80. If merging fails, the
      // stack made so far is kept.
      HIMAGELIST merged = ImageList_Merge(m_hDragImage, 0, one, 0, 0, offset);
      ImageList_Destroy(one);
      if (merged != nullptr) {
        ImageList_Destroy(m_hDragImage);
        m_hDragImage = merged;
      }
    }
    int cx = 0, cy = 0;
    ImageList_GetIconSize(m_hDragImage, &cx, &cy);
    offset = cy;
  }
  POINT at = info->ptAction;
  // The drag image is shown over the desktop window, so its position has to be in screen
  // coordinates.
  ClientToScreen(m_hList, &at);
  if (m_hDragImage != nullptr && ImageList_BeginDrag(m_hDragImage, 0, 0, 0)) ImageList_DragEnter(GetDesktopWindow(), at.x, at.y);
  // Set even when no image could be made: the drag then works without a picture.
  m_bDragging = true;
  // With the capture on the page, mouse messages arrive there even outside the list, in page
  // coordinates, which is what HitItem expects.
  SetCapture(m_hPage);
}

void QuickPrintProfiles::EndDragImage() {
  // May be called at any time; without an image it does nothing.
  if (m_hDragImage == nullptr) return;
  ImageList_DragLeave(m_hList);
  ImageList_EndDrag();
  ImageList_Destroy(m_hDragImage);
  m_hDragImage = nullptr;
}

int QuickPrintProfiles::HitItem(LPARAM pagePoint) const {
  LVHITTESTINFO hit{};
  // The signed macros matter, since under capture the point can lie left of or above the page.
  hit.pt = {GET_X_LPARAM(pagePoint), GET_Y_LPARAM(pagePoint)};
  MapWindowPoints(m_hPage, m_hList, &hit.pt, 1);
  const int item = static_cast<int>(SendMessageW(m_hList, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  return (hit.flags & LVHT_ONITEM) != 0 ? item : -1;
}

void QuickPrintProfiles::TrackProfileDrag(LPARAM lParam) {
  if (!m_bDragging || m_hList == nullptr) return;
  const int item = HitItem(lParam);
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (item < 0) {
    POINT inList = pt;
    MapWindowPoints(m_hPage, m_hList, &inList, 1);
    RECT client{};
    GetClientRect(m_hList, &client);
    if (inList.y < 0 && SendMessageW(m_hList, LVM_GETTOPINDEX, 0, 0) > 0) {
      // Scrolls by one row of cells and then waits half a second. The wait holds up the thread, so
      // that a stream of mouse moves does not run through the whole list at once.
      SendMessageW(m_hList, LVM_SCROLL, 0, -m_cell.cy);
      Sleep(kScrollPauseMs);
    } else if (inList.y > client.bottom) {
      SendMessageW(m_hList, LVM_SCROLL, 0, m_cell.cy);
      Sleep(kScrollPauseMs);
    }
    return;
  }
  ClientToScreen(m_hPage, &pt);
  ImageList_DragShowNolock(TRUE);
  ImageList_DragMove(pt.x, pt.y);
  if (OsMajor() >= 6) {
    LVINSERTMARK mark{};
    mark.cbSize = sizeof mark;
    mark.iItem = item;
    // Shows where DropProfiles will insert: dragging item 1 onto 4 marks the place after 4,
    // dragging 4 onto 1 the place before 1.
    mark.dwFlags = NextItem(-1, LVNI_SELECTED) < item ? LVIM_AFTER : 0;
    SendMessageW(m_hList, LVM_SETINSERTMARK, 0, reinterpret_cast<LPARAM>(&mark));
  }
}

void QuickPrintProfiles::DropProfiles(LPARAM lParam) {
  // Only a drag that began on the list drops: a plain click on the page moves nothing.
  if (ClientLocked() || !m_bDragging || m_hList == nullptr) return;
  m_bDragging = false;
  EndDragImage();
  if (GetCapture() == m_hPage) ReleaseCapture();
  LVINSERTMARK none{};
  none.cbSize = sizeof none;
  // Item -1 removes the insertion mark.
  none.iItem = -1;
  SendMessageW(m_hList, LVM_SETINSERTMARK, 0, reinterpret_cast<LPARAM>(&none));
  int target = HitItem(lParam);
  // Dropping beside the items or on one of the dragged items changes nothing.
  if (target < 0 || (ItemState(target) & LVIS_SELECTED) != 0) return;
  bool moved = false;
  // The search restarts from the top each round. It ends because the original is deleted and its
  // copy is inserted unselected.
  for (int j = NextItem(-1, LVNI_SELECTED); j >= 0; j = NextItem(-1, LVNI_SELECTED)) {
    LVITEMW copy{};
    copy.mask = LVIF_IMAGE | LVIF_STATE;
    copy.iItem = j;
    copy.stateMask = ~0u;
    SendMessageW(m_hList, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&copy));
    const std::u16string text = ItemText(j);
    int at = 0;
    std::u16string neighbour;
    // Downwards the item goes behind the target, upwards in front of it; `neighbour` is the item
    // it then follows, and stays empty at the very front.
    if (j < target) {
      at = target + 1;
      neighbour = ItemText(target);
    } else {
      at = target;
      if (target > 0) neighbour = ItemText(target - 1);
    }
    const int inserted = InsertItem(at, text, copy.iImage, copy.state & ~LVIS_SELECTED);
    if (inserted < 0) break;
    // An insertion at or above the original pushes it and the target down by one. Dropping C and D
    // of A B C D on A gives C A B D, then C D A B. Going down, the deletion makes `target` point
    // at the copy just placed, so the next item follows it and the order is kept here too.
    if (inserted <= j) ++j, ++target;
    if (SendMessageW(m_hList, LVM_DELETEITEM, WPARAM(j), 0) == FALSE) break;
    char movedName[2 * 260] = {}, neighbourName[2 * 260] = {};
    ToNarrow(movedName, sizeof movedName, text.c_str(), false);
    ToNarrow(neighbourName, sizeof neighbourName, neighbour.c_str(), false);
    if (m_pStore != nullptr) m_pStore->MoveAfter(movedName, neighbourName);
    moved = true;
  }
  if (moved && m_pStore != nullptr) {
    m_pStore->SetRemovePending(false);
    m_pStore->Save();
    // Refilling from the store makes the list show exactly what it holds. The new items are
    // unselected, which is why Apply goes off.
    FillProfileList();
    Enable(kApply, false);
  }
}

// ---- the side panel ----

void QuickPrintProfiles::ShowProfileInPanel() {
  CApiPrinterData* pd = PrinterData();
  const int item = NextItem(-1, LVNI_SELECTED | LVNI_FOCUSED);
  if (m_pProfilePanel == nullptr || m_pStore == nullptr || pd == nullptr || item < 0) return;
  // Items carry no link to their entry, so the name is the key.
  const PROFILE_ENTRY* entry = m_pStore->FindByName(ItemName(item).c_str());
  if (entry == nullptr) return;
  std::vector<BYTE> stored = GetProfileDevMode(*entry);
  if (stored.empty()) return;
  // `dm` and `m` point into `stored`, which has to live until the last panel row is updated.
  auto* dm = reinterpret_cast<DEVMODEW*>(stored.data());
  const auto* m = reinterpret_cast<const MAIN_PRIVATE_DATA*>(qv::privdata::Find(dm, PRIVATE_DATA_ID_MAIN, 0, true));
  if (m == nullptr) return;
  CPanelRows* previous = m_pPanel;
  // m_pPanel is redirected to the side panel just for the UpdatePanel call and put back at once;
  // an early return in between would leave it redirected.
  m_pPanel = m_pProfilePanel;
  UpdatePanel(dm, m);
  m_pPanel = previous;
  // Where the profile's own section says otherwise than the current settings.
  if (const PRIVATE_SECTION_HEADER* poster = qv::privdata::Find(dm, PRIVATE_DATA_ID_POSTER, 0)) {
    DWORD layout = 0;
    // Copied bytewise, so the offset needs no alignment.
    std::memcpy(&layout, reinterpret_cast<const BYTE*>(poster) + 28, sizeof layout);
    m_pProfilePanel->UpdatePoster(layout);
  }
  int destination = 0;
  if (m->outputBinIndex != 0) {
    // An index of 0 is passed on as destination 0. Otherwise -1 stands until a bin matches, and
    // the stored index is the bin's ValueID plus 1000: ValueID 3 matches 1003.
    destination = -1;
    const LONG bins = pd->GetModelRecordCount(MDT_OUTPUT_BIN);
    for (LONG i = 0; i < bins && destination < 0; ++i) {
      const auto* bin = reinterpret_cast<const MD_OUTPUT_BIN*>(pd->GetModelRecord(MDT_OUTPUT_BIN, static_cast<WORD>(i)));
      if (bin == nullptr || bin->hdr.dwSize < sizeof(MD_OUTPUT_BIN) || DWORD(bin->ValueID) + 1000 != m->outputBinIndex) continue;
      CApiUIManager* host = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
      DWORD value = bin->ValueID;
      const int answer = host != nullptr ? host->QueryControlSets(5, &value, 1001) : -1;
      // A positive answer from the UI manager is preferred to the record's position. Either value
      // is at least 0 and ends the loop.
      destination = answer > 0 ? answer : static_cast<int>(i);
    }
  }
  m_pProfilePanel->UpdateDestination(destination);
  const bool duplexOn = (m->duplexFlags & 1u) != 0;
  m_pProfilePanel->UpdateDuplex(duplexOn ? (m->duplexBinding & 0x3FFF) : 0, duplexOn);
  if ((m->finishingEdge & 0x200u) != 0) {
    // Bit 9 says whether there is an edge setting; the low byte and bits 10 and 11 are its two
    // values. 0x0A05 gives 5 and 2.
    m_pProfilePanel->UpdateFeedEdgeRow(m->finishingEdge & 0xFF, (m->finishingEdge >> 10) & 0x3);
  } else {
    m_pProfilePanel->UpdateFeedEdgeRow(-1, -1);
  }
  m_pProfilePanel->UpdateStapleRow(m);
  // The top bit switches punching on and the low 14 bits are its kind: 0x8002 gives 2, and without
  // the top bit the row gets -1.
  m_pProfilePanel->UpdatePunchRow((m->punch & 0x8000u) != 0 ? (m->punch & 0x3FFF) : -1);
  m_pProfilePanel->UpdateDocumentView();
}

void QuickPrintProfiles::ShowSettingsInPanel() {
  CApiPrinterData* pd = PrinterData();
  if (m_pProfilePanel == nullptr || pd == nullptr) return;
  // The same redirection as in ShowProfileInPanel, here with the current settings of the printer
  // data.
  CPanelRows* previous = m_pPanel;
  m_pPanel = m_pProfilePanel;
  UpdatePanel(pd->GetDevModeW(), pd->GetMainPrivateData());
  m_pPanel = previous;
}

// ---- the Apply key ----

// The sheets of this host have no context-help mode that would have to swallow the key, so no
// help flag of the UI manager is asked.
void QuickPrintProfiles::OnApplyHotKey(LPARAM lParam) {
  // The high word of a WM_HOTKEY lParam is the virtual key; a stored key of 0 means that none is
  // set.
  if (m_hPage == nullptr || m_nApplyHotKey == 0 || HIWORD(lParam) != m_nApplyHotKey) return;
  HWND apply = GetDlgItem(m_hPage, kApply);
  // A disabled or hidden Apply button ignores the key, so the rules of UpdateProfileButtons hold
  // for it too.
  if (apply == nullptr || !IsWindowEnabled(apply) || !IsWindowVisible(apply)) return;
  // Sends the page the same command as a mouse click on the button, so both take one path.
  SendMessageW(m_hPage, WM_COMMAND, MAKEWPARAM(kApply, BN_CLICKED), reinterpret_cast<LPARAM>(apply));
}
