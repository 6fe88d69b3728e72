/*
 * Lets the user arrange favourite printers in a tree control that is itself the working data:
 * OnInitDialog fills it from the store, commands, label edits and drops change it in place, and
 * SaveFavorites reads it back through Contents. An item's image tells a printer from a folder, and
 * a printer's item parameter is the key of its record text in m_records. Selecting a printer
 * parses that record into m_selected, which Apply later commits. Create has to succeed before the
 * tree can be used, and only a complete load permits hand-over and saving. Dialog messages reach
 * the page object through g_current.
 */
#include "CFavoritePrintersPage.h"

#include <algorithm>
#include <atomic>
#include <iterator>

#include "CSelectorHelp.h"
#include "CSelectorReLayOut.h"
#include "CommitRememberedPrinter.h"
#include "Reachability.h"
#include "RecentPrinterList.h"
#include "ui/DialogUtil.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/gdi_text.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/text.h"
#include "printerdata/BaseFeatureKeys.h"

namespace favorites {

// The duplicate tests for folders, printers and renames share this comparison, so "Office" and
// "OFFICE" count as one name.
bool SameName(std::u16string_view a, std::u16string_view b) { return qv::EqualsIgnoreCase(a, b); }

std::u16string StripAccelerator(std::u16string_view text, WORD languageType) {
  static constexpr WORD kBracketed[] = {1, 13, 17, 18, 30, 41, 192, 193};
  std::u16string out(text);
  if (std::find(std::begin(kBracketed), std::end(kBracketed), languageType) != std::end(kBracketed)) {
    // Only the first "(&" is looked for. "Delete(&D)" has it at 6 of 10 characters, so four go and
    // "Delete" is left; a text that stops sooner loses just what is there.
    const size_t at = out.find(u"(&");
    if (at != std::u16string::npos) out.erase(at, std::min<size_t>(4, out.size() - at));
    return out;
  }
  std::u16string plain;
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] == u'&') {
      // The extra step of i skips the second '&' of a pair, so it is not taken for a new
      // accelerator mark: "R&&D &New" becomes "R&D New". A single '&' at the very end is dropped.
      if (i + 1 < out.size() && out[i + 1] == u'&') plain += u'&', ++i;
      continue;
    }
    plain += out[i];
  }
  return plain;
}

// Only blanks and tabs at the end go; leading ones stay part of the name. A text of nothing but
// blanks becomes empty, which CheckRename relies on.
std::u16string TrimTrailingBlanks(std::u16string_view text) {
  size_t end = text.size();
  while (end > 0 && (text[end - 1] == u' ' || text[end - 1] == u'\t')) --end;
  return std::u16string(text.substr(0, end));
}

std::u16string UniqueName(std::u16string_view base, const std::function<bool(std::u16string_view)>& used) {
  std::u16string name(base);
  // Each try is built from the base again, not from the last try, so numbers do not pile up: with
  // "Office" and "Office (1)" taken the result is "Office (2)". The loop ends only when `used`
  // returns false, so `used` must refuse some candidate; the callers here test against a finite
  // list of labels.
  for (int n = 1; used(name); ++n) name = std::u16string(base) + u" (" + qv::U16FromUtf8(std::to_string(n)) + u")";
  return name;
}

RenameResult CheckRename(std::u16string_view typed, std::u16string_view current, bool isRoot, bool isFolder,
                         const std::vector<std::u16string>& inUse) {
  const std::u16string name = TrimTrailingBlanks(typed);
  // Blanks alone would leave a label that shows nothing: refused like an empty text.
  if (name.empty()) return {RenameVerdict::kEmpty, {}};
  // The root is tested after the empty text, so blanks typed for it still give kEmpty, while any
  // other text gives kKeep with the old label.
  if (isRoot) return {RenameVerdict::kKeep, std::u16string(current)};
  const bool taken = std::any_of(inUse.begin(), inUse.end(), [&](const std::u16string& u) { return SameName(u, name); }) ||
                     (isFolder && SameName(name, kRootFolderName));
  // The item's own label is in inUse, so a match with it must not count as a duplicate. Changing
  // "office" to "Office" is therefore accepted, while "Office" typed for a sibling called "Lab" is
  // refused.
  if (taken && !SameName(name, current)) return {RenameVerdict::kDuplicate, {}};
  return {RenameVerdict::kAccept, name};
}

}  // namespace favorites

namespace {

constexpr WORD kTextTitle = 8410;
constexpr WORD kTextRoot = 8445;
constexpr WORD kTextNewFolder = 8460;
constexpr WORD kTextCaption = 8475;
constexpr WORD kTextDuplicate = 8485;
constexpr WORD kTextEmpty = 8486;
// A COLORREF holds blue in its high byte, so this is red 0, green 128, blue 128.
// ImageList_AddMasked makes the pixels of exactly this colour transparent, so the tree pictures
// must use it as their background.
constexpr COLORREF kTreeKeyColour = 0x808000;
constexpr COLORREF kDragKeyColour = 0xFFFFFF;
constexpr int kScrollMargin = 40;

constexpr selector::SelectorDialogState::TextEntry kTexts[] = {
    {CFavoritePrintersPage::kHeading, kTextRoot},
    {CFavoritePrintersPage::kNewFolder, kTextNewFolder},
    {CFavoritePrintersPage::kDelete, 1803},
    {CFavoritePrintersPage::kInformation, 8408}};
constexpr selector::ButtonTip kTips[] = {{CFavoritePrintersPage::kNewFolder, 8469},
                                         {CFavoritePrintersPage::kDelete, 8470}};

// The dialog procedure finds its page here: one favourites page at a time.
std::atomic<CFavoritePrintersPage*> g_current{nullptr};

LRESULT TreeSend(HWND tree, UINT msg, WPARAM wParam, const void* lParam) {
  return SendMessageW(tree, msg, wParam, reinterpret_cast<LPARAM>(lParam));
}

}  // namespace

CFavoritePrintersPage::CFavoritePrintersPage() { g_current.store(this); }

CFavoritePrintersPage::~CFavoritePrintersPage() {
  Release();
  CFavoritePrintersPage* self = this;
  // Cleared only while it still names this page, so a page made later stays registered when an
  // older one goes. The exchange needs a variable of its own because it overwrites the expected
  // value when it fails.
  g_current.compare_exchange_strong(self, nullptr);
}

bool CFavoritePrintersPage::Create(HWND hSelector, HINSTANCE module, CApiPrinterData* pd, int mode) {
  m_hSelector = hSelector;
  m_state.module = module;
  m_state.printerData = pd;
  m_pPrinterData = pd;
  m_mode = mode;
  // The panel must exist before the dialog does: OnInitDialog selects the root, and the
  // notification this causes already calls Clear on the panel.
  m_panel = std::make_unique<DeviceInfoPanel>(pd);
  // Must come before the dialog is created, since WM_INITDIALOG is sent during creation and
  // DialogProc finds the object only through this pointer.
  g_current.store(this);
  return selector::CreateSelectorPage(m_state, selector::kFavoritesTemplates, hSelector, &DialogProc,
                                      reinterpret_cast<LPARAM>(this)) != nullptr;
}

void CFavoritePrintersPage::Show(const WCHAR* readCommunity, const WCHAR* writeCommunity) {
  m_readCommunity = readCommunity != nullptr ? readCommunity : u"";
  m_writeCommunity = writeCommunity != nullptr ? writeCommunity : u"";
  // No window means that Create failed or was not called. Nothing can be selected then, so the
  // selector's OK is greyed.
  if (m_hWnd == nullptr) {
    DialogUtil::DisableControl(m_hSelector, IDOK);
    return;
  }
  TakeHandOver();
  // OK belongs to the selector window, not to this page, so its state is set again from this
  // page's own selection at each Show. Only a printer allows OK; a folder, the root or no
  // selection does not.
  const HTREEITEM selection = Selection();
  if (selection != nullptr && Image(selection) == kPrinterImage) {
    DialogUtil::EnableControl(m_hSelector, IDOK);
  } else {
    DialogUtil::DisableControl(m_hSelector, IDOK);
  }
  if (selection == m_hRoot) DialogUtil::DisableControl(m_hWnd, kDelete);
  // The selector shows its page again on every repaint of its column: the focus goes to the
  // tree only when the page comes into view, so a repaint ends no label edit.
  if (!IsWindowVisible(m_hWnd)) {
    ShowWindow(m_hWnd, SW_SHOWNORMAL);
    SetFocus(m_hTree);
  }
}

void CFavoritePrintersPage::Hide() {
  if (m_hWnd != nullptr) ShowWindow(m_hWnd, SW_HIDE);
}

void CFavoritePrintersPage::TakeHandOver() {
  // After a load that stopped early the tree is not saved, so nothing is taken either: the
  // hand-over key keeps its printers for a later session.
  if (!m_bLoadComplete || m_hTree == nullptr) return;
  favorites::FavoriteTree handed;
  if (favorites::ImportUnorganized(m_keyPath, handed)) InsertNodes(handed);
}

void CFavoritePrintersPage::SaveFavorites() {
  // The tree of a load that stopped early may lack entries the store still has. Writing it back
  // could lose them, so nothing is written and LastSaveOk reports false.
  if (m_hTree == nullptr || !m_bLoadComplete) {
    m_bLastSaveOk = false;
    return;
  }
  // The hand-over goes into the tree before Contents reads it, so printers that arrived since the
  // last Show are part of this save.
  TakeHandOver();
  m_bLastSaveOk = favorites::SaveFavoriteTree(m_keyPath, Contents());
}

void CFavoritePrintersPage::Apply(int) {
  if (m_pPrinterData == nullptr) return;
  CReachability reach(m_pPrinterData);
  // m_selected holds the last printer selected and is not cleared when the selection moves to a
  // folder; the greyed OK covers that case. The int argument is not used.
  CommitRememberedPrinter(m_pPrinterData, reach, m_selected, m_szTitle);
}

// Also called by the destructor, so it may run twice: each handle is set to null once destroyed,
// and the second run finds nothing to free. A running drag ends first because it holds the timer,
// the mouse capture and a hidden cursor.
void CFavoritePrintersPage::Release() {
  if (m_bDragging) EndDrag();
  m_newFolderKeys.Remove();
  m_deleteKeys.Remove();
  // The tree does not own its normal image list, so it is taken away before the list is destroyed;
  // otherwise a late repaint would use a dead handle. IsWindow covers a tree that has already gone
  // with its dialog. The font below follows the same order.
  if (m_hTree != nullptr && IsWindow(m_hTree)) SendMessageW(m_hTree, TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
  if (m_hImages != nullptr) ImageList_Destroy(m_hImages);
  m_hImages = nullptr;
  if (m_hDragImages != nullptr) ImageList_Destroy(m_hDragImages);
  m_hDragImages = nullptr;
  if (m_hTree != nullptr && IsWindow(m_hTree)) SendMessageW(m_hTree, WM_SETFONT, 0, FALSE);
  if (m_hTreeFont != nullptr) DeleteObject(m_hTreeFont);
  m_hTreeFont = nullptr;
}

bool CFavoritePrintersPage::AddFavorite(const std::u16string& record) {
  // The root exists only after OnInitDialog has run, so a record offered before that is refused
  // and the caller gets false.
  if (m_hRoot == nullptr) return false;
  favorites::FavoriteNode printer = favorites::MakePrinter(record);
  // Only printers directly under the root are compared: a second "Office" there becomes "Office
  // (1)", while an "Office" inside a folder does not matter.
  printer.label = favorites::UniqueName(
      printer.label, [&](std::u16string_view name) { return LabelUsedAmongPrinters(m_hRoot, name); });
  return InsertPrinter(printer, m_hRoot) != nullptr;
}

INT_PTR CFavoritePrintersPage::DialogProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  CFavoritePrintersPage* self = g_current.load();
  return self != nullptr ? self->OnMessage(hDlg, msg, wParam, lParam) : FALSE;
}

INT_PTR CFavoritePrintersPage::OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      OnInitDialog(hDlg);
      // FALSE tells the dialog manager not to set the focus itself; Show gives it to the tree when
      // the page comes into view.
      return FALSE;
    case WM_COMMAND:
      if (!m_bInitialised || HIWORD(wParam) != BN_CLICKED) return FALSE;
      if (LOWORD(wParam) == kNewFolder) NewFolder();
      else if (LOWORD(wParam) == kDelete) DeleteSelected();
      else return FALSE;
      return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header == nullptr || header->idFrom != static_cast<UINT_PTR>(kTree)) return FALSE;
      const INT_PTR answer = OnNotify(header);
      // A dialog procedure's return value says only that the message was handled. The tree reads
      // the real answer from DWLP_MSGRESULT, and without it the refusal to edit the root's label
      // would not reach the control.
      SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, answer);
      return TRUE;
    }
    case WM_MOUSEMOVE:
      // The page holds the mouse capture during a drag, so the point may lie outside it and be
      // negative; these macros keep the sign, which LOWORD and HIWORD would lose.
      if (m_bDragging) DragMove(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return FALSE;
    case WM_LBUTTONUP:
      if (m_bDragging) Drop();
      return FALSE;
    case WM_TIMER:
      if (wParam == kDragTimer) OnDragTimer();
      return TRUE;
    case kSelectMessage: {
      // Drop posts this message. The drop highlight goes first, then the caret moves, and that
      // brings the usual selection notification which refreshes the details and buttons.
      TreeSend(m_hTree, TVM_SELECTITEM, TVGN_DROPHILITE, nullptr);
      const auto item = reinterpret_cast<HTREEITEM>(lParam);
      TreeSend(m_hTree, TVM_SELECTITEM, TVGN_CARET, item);
      return TRUE;
    }
    case WM_PAINT: {
      if (m_hTree != nullptr) {
        InvalidateRect(m_hTree, nullptr, TRUE);
        UpdateWindow(m_hTree);
      }
      return FALSE;
    }
    case WM_HELP: {
      const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
      CSelectorHelp help(m_pPrinterData, m_bOemId, m_state.uiLanguage);
      help.ShowHelp(hDlg, info != nullptr ? info->iCtrlId : 0, kHelpFavoritesPage);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

void CFavoritePrintersPage::OnInitDialog(HWND hDlg) {
  // Set first because the font, the message boxes and the notifications raised while the tree is
  // filled all use m_hWnd.
  m_hWnd = hDlg;
  const selector::SelectorDialogState::TextLoad loads[] = {{kTextTitle, m_szTitle}, {kTextRoot, m_szRootLabel}};
  m_state.SetDialogTexts(hDlg, kTexts, std::size(kTexts), loads, std::size(loads));
  const BYTE* base = m_pPrinterData != nullptr ? m_pPrinterData->GetBaseFeatures() : nullptr;
  m_bOemId = base != nullptr && qv::printerdata::BaseFeature(base, "OEMID") != 0;
  MakeTreeFont();
  MakeImageList();
  m_hTree = GetDlgItem(hDlg, kTree);
  if (m_hTree != nullptr) {
    // The root must stand before InsertNodes, which hangs the loaded entries under it.
    m_hRoot = InsertItem(TVI_ROOT, m_szRootLabel, kFolderImage, nullptr);
    m_keyPath = favorites::FavoritesKeyPath(m_pPrinterData, m_state.codePage);
    favorites::LoadResult loaded = favorites::LoadFavoriteTree(m_keyPath);
    m_bLoadComplete = loaded.complete;
    InsertNodes(loaded.tree);
    if (m_bLoadComplete) {
      // Expanding has an effect only once the root has children, so it follows the insertion.
      // Selecting the root also greys OK and Delete through OnSelectionChanged.
      TreeSend(m_hTree, TVM_EXPAND, TVE_EXPAND, m_hRoot);
      TreeSend(m_hTree, TVM_SELECTITEM, TVGN_CARET, m_hRoot);
    }
    if (!m_state.mirrored && m_hTreeFont != nullptr) {
      SendMessageW(m_hTree, WM_SETFONT, reinterpret_cast<WPARAM>(m_hTreeFont), FALSE);
    }
    TreeSend(m_hTree, TVM_SETIMAGELIST, TVSIL_NORMAL, m_hImages);
  }
  SetForegroundWindow(hDlg);
  m_hToolTips = selector::AddButtonToolTips(m_state, hDlg, kTips, std::size(kTips));
  CSelectorReLayOut().ReLayOut(hDlg, CSelectorReLayOut::kFavoritesPage, m_pPrinterData);
  m_newFolderKeys.Install(GetDlgItem(hDlg, kNewFolder), VK_RETURN, [this] { NewFolder(); });
  m_deleteKeys.Install(GetDlgItem(hDlg, kDelete), VK_RETURN, [this] { DeleteSelected(); });
  // Set last: WM_COMMAND is ignored until the tree, texts and key handlers are in place.
  m_bInitialised = true;
}

void CFavoritePrintersPage::MakeTreeFont() {
  // Larger than the dialog's own on Vista and later; the Asian languages larger still.
  int points = 0;
  if (DialogUtil::IsVistaOrLater()) {
    // The low byte of the language identifier selects the size: 0x0411 gives 0x11, which is 17, so
    // 11 points; 0x0409 gives 9, so 10 points. Before Vista the size stays 0.
    const WORD type = m_state.uiLanguage & 0xFF;
    points = (type == 17 || type == 18 || type == 192 || type == 193) ? 11 : 10;
  }
  m_hTreeFont = selector::CreateDialogFont(m_pPrinterData, m_state.codePage, m_hWnd, points);
}

void CFavoritePrintersPage::MakeImageList() {
  m_hImages = ImageList_Create(20, 18, ILC_COLOR24 | ILC_MASK, 0, 2);
  if (m_hImages == nullptr) return;
  // The order matters: the pictures take the indices 0 and 1, which kFolderImage and kPrinterImage
  // name and which the rest of the page reads as the item's type.
  for (WORD picture : {kFolderPicture, kPrinterPicture}) {
    HBITMAP bitmap = selector::LoadPngBitmap(m_state.module, picture);
    if (bitmap == nullptr) continue;
    ImageList_AddMasked(m_hImages, bitmap, kTreeKeyColour);
    // The image list keeps its own copy of the pixels, so the bitmap is freed at once.
    DeleteObject(bitmap);
  }
}

// ---- the tree --------------------------------------------------------------------------------

HTREEITEM CFavoritePrintersPage::InsertItem(HTREEITEM parent, const std::u16string& label, int image,
                                            const std::u16string* record) {
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  std::u16string text = label;
  insert.item.pszText = text.data();
  insert.item.iImage = image;
  insert.item.iSelectedImage = image;
  insert.item.lParam = 0;
  if (record != nullptr) {
    // Keys start at 1 and are not reused, so the 0 that folders and the root carry finds no
    // record. The record is stored before the insertion, so the item has its record from the
    // moment it exists.
    insert.item.lParam = m_nextRecord++;
    m_records[insert.item.lParam] = *record;
  }
  auto item = reinterpret_cast<HTREEITEM>(TreeSend(m_hTree, TVM_INSERTITEMW, 0, &insert));
  // An item that was not made will send no TVN_DELETEITEMW, so its record has to be removed here.
  if (item == nullptr && record != nullptr) m_records.erase(insert.item.lParam);
  return item;
}

HTREEITEM CFavoritePrintersPage::InsertPrinter(const favorites::FavoriteNode& printer, HTREEITEM parent) {
  return InsertItem(parent, printer.label, kPrinterImage, &printer.record);
}

void CFavoritePrintersPage::InsertNodes(const favorites::FavoriteTree& nodes) {
  for (const favorites::FavoriteNode& node : nodes) {
    if (!node.folder) {
      InsertPrinter(node, m_hRoot);
      continue;
    }
    const HTREEITEM folder = InsertItem(m_hRoot, node.label, kFolderImage, nullptr);
    // Without its folder item the printers are skipped: a null parent would make the control
    // insert them at the top level, beside the root.
    if (folder == nullptr) continue;
    for (const favorites::FavoriteNode& printer : node.printers) InsertPrinter(printer, folder);
  }
}

favorites::FavoriteTree CFavoritePrintersPage::Contents() const {
  favorites::FavoriteTree tree;
  auto printer = [&](HTREEITEM item) {
    favorites::FavoriteNode node;
    node.label = Label(item);
    if (const std::u16string* record = RecordOf(item)) node.record = *record;
    return node;
  };
  for (HTREEITEM child : Children(m_hRoot)) {
    // The image decides the kind, and what is not a printer is stored as a folder. A root with
    // printer "Lab" and folder "Floor 2" holding two printers gives two nodes, the second with two
    // printers, in the tree's order.
    if (Image(child) == kPrinterImage) {
      tree.push_back(printer(child));
      continue;
    }
    favorites::FavoriteNode folder;
    folder.folder = true;
    folder.label = Label(child);
    for (HTREEITEM p : Children(child)) folder.printers.push_back(printer(p));
    tree.push_back(std::move(folder));
  }
  return tree;
}

// Returns a list made in advance, so a caller can go through it without depending on the tree's
// sibling links. A null parent gives an empty list.
std::vector<HTREEITEM> CFavoritePrintersPage::Children(HTREEITEM parent) const {
  std::vector<HTREEITEM> out;
  if (m_hTree == nullptr || parent == nullptr) return out;
  for (auto item = reinterpret_cast<HTREEITEM>(TreeSend(m_hTree, TVM_GETNEXTITEM, TVGN_CHILD, parent)); item != nullptr;
       item = reinterpret_cast<HTREEITEM>(TreeSend(m_hTree, TVM_GETNEXTITEM, TVGN_NEXT, item))) {
    out.push_back(item);
  }
  return out;
}

HTREEITEM CFavoritePrintersPage::Parent(HTREEITEM item) const {
  return reinterpret_cast<HTREEITEM>(TreeSend(m_hTree, TVM_GETNEXTITEM, TVGN_PARENT, item));
}

HTREEITEM CFavoritePrintersPage::Selection() const {
  if (m_hTree == nullptr) return nullptr;
  return reinterpret_cast<HTREEITEM>(TreeSend(m_hTree, TVM_GETNEXTITEM, TVGN_CARET, nullptr));
}

std::u16string CFavoritePrintersPage::Label(HTREEITEM item) const {
  // Room for kMaxNameChars characters and the closing zero; the control cuts a longer label to
  // fit.
  WCHAR text[favorites::kMaxNameChars + 1] = {};
  TVITEMW tv{};
  tv.mask = TVIF_TEXT | TVIF_HANDLE;
  tv.hItem = item;
  tv.pszText = text;
  tv.cchTextMax = static_cast<int>(std::size(text));
  if (!TreeSend(m_hTree, TVM_GETITEMW, 0, &tv)) return {};
  return text;
}

int CFavoritePrintersPage::Image(HTREEITEM item) const {
  TVITEMW tv{};
  tv.mask = TVIF_IMAGE | TVIF_HANDLE;
  tv.hItem = item;
  // -1 equals neither image constant, so a null or unreadable item is treated as neither printer
  // nor folder by the tests for equality.
  if (item == nullptr || !TreeSend(m_hTree, TVM_GETITEMW, 0, &tv)) return -1;
  return tv.iImage;
}

// The pointer leads into m_records. It survives other insertions into the map but ends when the
// item is deleted, so copy the text before deleting the item, as Drop does.
const std::u16string* CFavoritePrintersPage::RecordOf(HTREEITEM item) const {
  TVITEMW tv{};
  tv.mask = TVIF_PARAM | TVIF_HANDLE;
  tv.hItem = item;
  if (item == nullptr || !TreeSend(m_hTree, TVM_GETITEMW, 0, &tv)) return nullptr;
  const auto found = m_records.find(tv.lParam);
  return found != m_records.end() ? &found->second : nullptr;
}

void CFavoritePrintersPage::SetLabel(HTREEITEM item, const std::u16string& label) {
  std::u16string text = label;
  TVITEMW tv{};
  tv.mask = TVIF_TEXT | TVIF_HANDLE;
  tv.hItem = item;
  tv.pszText = text.data();
  TreeSend(m_hTree, TVM_SETITEMW, 0, &tv);
}

std::vector<std::u16string> CFavoritePrintersPage::PrinterLabels(HTREEITEM parent) const {
  std::vector<std::u16string> labels;
  for (HTREEITEM child : Children(parent)) {
    if (Image(child) == kPrinterImage) labels.push_back(Label(child));
  }
  return labels;
}

std::vector<std::u16string> CFavoritePrintersPage::FolderLabels() const {
  std::vector<std::u16string> labels = {Label(m_hRoot)};
  for (HTREEITEM child : Children(m_hRoot)) {
    if (Image(child) == kFolderImage) labels.push_back(Label(child));
  }
  return labels;
}

bool CFavoritePrintersPage::LabelUsedAmongPrinters(HTREEITEM parent, std::u16string_view label) const {
  const std::vector<std::u16string> labels = PrinterLabels(parent);
  return std::any_of(labels.begin(), labels.end(), [&](const std::u16string& l) { return favorites::SameName(l, label); });
}

// ---- commands and notifications --------------------------------------------------------------

INT_PTR CFavoritePrintersPage::OnNotify(const NMHDR* header) {
  switch (header->code) {
    case TVN_SELCHANGEDW:
      OnSelectionChanged(reinterpret_cast<const NMTREEVIEWW*>(header)->itemNew.hItem);
      return 0;
    case TVN_BEGINLABELEDITW: {
      LRESULT refuse = FALSE;
      OnBeginLabelEdit(reinterpret_cast<const NMTVDISPINFOW*>(header), &refuse);
      return refuse;
    }
    case TVN_ENDLABELEDITW:
      OnEndLabelEdit(reinterpret_cast<const NMTVDISPINFOW*>(header));
      return FALSE;  // the label is set here, or kept
    case TVN_KEYDOWN:
      if (reinterpret_cast<const NMTVKEYDOWN*>(header)->wVKey == VK_DELETE) DeleteSelected();
      return 0;
    case TVN_BEGINDRAGW:
      BeginDrag(reinterpret_cast<const NMTREEVIEWW*>(header));
      return 0;
    case TVN_DELETEITEMW:
      // The control sends this for every item it removes, the printers of a deleted folder
      // included, so m_records shrinks with the tree. A folder's parameter 0 matches no key.
      m_records.erase(reinterpret_cast<const NMTREEVIEWW*>(header)->itemOld.lParam);
      return 0;
    default:
      return 0;
  }
}

void CFavoritePrintersPage::NewFolder() {
  if (m_hTree == nullptr || m_hRoot == nullptr) return;
  // Ends a running edit before the labels are read. TRUE means cancel to the control, but
  // OnEndLabelEdit still takes the text in the box, so the name just typed counts in the
  // uniqueness test below.
  TreeSend(m_hTree, TVM_ENDEDITLABELNOW, TRUE, nullptr);
  WCHAR text[selector::kTextChars];
  m_state.LoadText(kTextNewFolder, text, std::size(text));
  const std::u16string base = favorites::StripAccelerator(text, m_state.uiLanguage & 0xFF);
  const std::vector<std::u16string> folders = FolderLabels();
  const std::u16string name = favorites::UniqueName(base, [&](std::u16string_view candidate) {
    // The reserved name is tested separately because FolderLabels holds the root's displayed
    // label, which comes from the text resources and can differ from it.
    return favorites::SameName(candidate, favorites::kRootFolderName) ||
           std::any_of(folders.begin(), folders.end(),
                       [&](const std::u16string& f) { return favorites::SameName(f, candidate); });
  });
  const HTREEITEM folder = InsertItem(m_hRoot, name, kFolderImage, nullptr);
  if (folder == nullptr) return;
  TreeSend(m_hTree, TVM_EXPAND, TVE_EXPAND, m_hRoot);
  // The order counts: selecting the folder restores TVS_EDITLABELS, which the root's selection had
  // removed, and the tree needs the focus before it accepts TVM_EDITLABELW.
  TreeSend(m_hTree, TVM_SELECTITEM, TVGN_CARET, folder);
  SetFocus(m_hTree);
  TreeSend(m_hTree, TVM_EDITLABELW, 0, folder);
}

void CFavoritePrintersPage::DeleteSelected() {
  const HTREEITEM selection = Selection();
  // The Delete key comes here too, whatever the state of the button, so the root is protected here
  // as well. Deleting a folder deletes the printers in it.
  if (selection == nullptr || selection == m_hRoot) return;
  TreeSend(m_hTree, TVM_DELETEITEM, 0, selection);
}

void CFavoritePrintersPage::OnBeginLabelEdit(const NMTVDISPINFOW* info, LRESULT* refuse) {
  if (info->item.hItem == m_hRoot) {
    *refuse = TRUE;
    return;
  }
  // The edit box already exists when this notification arrives. Its handle is kept so that
  // OnEndLabelEdit can read the text even from a cancelled edit, for which the control passes no
  // text.
  m_hEdit = reinterpret_cast<HWND>(TreeSend(m_hTree, TVM_GETEDITCONTROL, 0, nullptr));
  if (m_hEdit != nullptr) SendMessageW(m_hEdit, EM_LIMITTEXT, kLabelLimit, 0);
  DialogUtil::DisableControl(m_hWnd, kNewFolder);
  DialogUtil::DisableControl(m_hWnd, kDelete);
}

void CFavoritePrintersPage::OnEndLabelEdit(const NMTVDISPINFOW* info) {
  const HTREEITEM item = info->item.hItem;
  // However the edit ends, Esc included, what stands in the box is the new name.
  std::u16string typed;
  if (m_hEdit != nullptr && IsWindow(m_hEdit)) {
    // 64 characters are allowed in the box, so 66 places hold them and the closing zero.
    WCHAR text[kLabelLimit + 2] = {};
    GetWindowTextW(m_hEdit, text, static_cast<int>(std::size(text)));
    typed = text;
  } else if (info->item.pszText != nullptr) {
    typed = info->item.pszText;
  }
  m_hEdit = nullptr;
  const bool isFolder = Image(item) == kFolderImage;
  const std::vector<std::u16string> inUse = isFolder ? FolderLabels() : PrinterLabels(Parent(item));
  const favorites::RenameResult result = favorites::CheckRename(typed, Label(item), item == m_hRoot, isFolder, inUse);
  switch (result.verdict) {
    case favorites::RenameVerdict::kAccept: SetLabel(item, result.name); break;
    case favorites::RenameVerdict::kEmpty: ShowError(kTextEmpty); break;
    case favorites::RenameVerdict::kDuplicate: ShowError(kTextDuplicate); break;
    case favorites::RenameVerdict::kKeep: break;
  }
  DialogUtil::EnableControl(m_hWnd, kNewFolder);
  if (item != m_hRoot) DialogUtil::EnableControl(m_hWnd, kDelete);
}

void CFavoritePrintersPage::ShowError(WORD text) {
  WCHAR message[selector::kTextChars], caption[selector::kTextChars];
  m_state.LoadText(text, message, std::size(message));
  m_state.LoadText(kTextCaption, caption, std::size(caption));
  MessageBoxW(m_hWnd, message, caption, MB_ICONERROR);
}

void CFavoritePrintersPage::EnableButtons(HTREEITEM selection) {
  const LONG_PTR style = GetWindowLongPtrW(m_hTree, GWL_STYLE);
  if (selection == m_hRoot) {
    // Without this style a click on the selected root starts no label edit; any other selection
    // puts the style back.
    SetWindowLongPtrW(m_hTree, GWL_STYLE, style & ~static_cast<LONG_PTR>(TVS_EDITLABELS));
    DialogUtil::DisableControl(m_hWnd, kDelete);
  } else {
    SetWindowLongPtrW(m_hTree, GWL_STYLE, style | static_cast<LONG_PTR>(TVS_EDITLABELS));
    DialogUtil::EnableControl(m_hWnd, kDelete);
  }
}

void CFavoritePrintersPage::OnSelectionChanged(HTREEITEM item) {
  m_panel->Clear(m_hWnd);
  const std::u16string* record = item != nullptr && Image(item) == kPrinterImage ? RecordOf(item) : nullptr;
  if (record != nullptr) {
    // Filled from the stored record alone, with no question to the device. The first seven lines
    // are written, so the status line is left out.
    m_selected = favorites::RecordDetails(*record);
    m_selected.status = u"NA";
    m_panel->Show(m_hWnd, m_selected, m_state.mirrored, 7);
    DialogUtil::EnableControl(m_hSelector, IDOK);
  } else {
    DialogUtil::DisableControl(m_hSelector, IDOK);
  }
  EnableButtons(item);
}

// ---- drag and drop ---------------------------------------------------------------------------

void CFavoritePrintersPage::BeginDrag(const NMTREEVIEWW* info) {
  const HTREEITEM item = info->itemNew.hItem;
  // Only printers can be dragged; folders and the root stay where they are.
  if (m_bDragging || item == nullptr || Image(item) != kPrinterImage) return;
  if (m_hDragImages != nullptr) ImageList_Destroy(m_hDragImages);
  m_hDragImages = ImageList_Create(75, 73, ILC_COLOR24 | ILC_MASK, 0, 2);
  if (HBITMAP picture = selector::LoadPngBitmap(m_state.module, kDragPicture)) {
    if (m_hDragImages != nullptr) ImageList_AddMasked(m_hDragImages, picture, kDragKeyColour);
    DeleteObject(picture);
  }
  ImageList_BeginDrag(m_hDragImages, 0, 0, 0);
  // ShowCursor counts its calls, so this one must be matched by exactly one TRUE, which EndDrag
  // gives. The capture brings mouse moves and the button release to the page even outside its
  // window.
  ShowCursor(FALSE);
  SetCapture(m_hWnd);
  m_bDragging = true;
  POINT start = info->ptDrag;
  // With no window given to ImageList_DragEnter, drag positions are screen coordinates, so the
  // tree's point is converted.
  ClientToScreen(m_hTree, &start);
  ImageList_DragEnter(nullptr, start.x, start.y);
  m_hDragItem = item;
  m_ticks = 0;
  m_timer = SetTimer(m_hWnd, kDragTimer, 50, nullptr);
}

void CFavoritePrintersPage::DragMove(POINT pagePoint) {
  // The drag image is hidden while the highlight changes, since drawing beneath a visible one
  // would leave traces on the tree.
  ImageList_DragShowNolock(FALSE);
  POINT screen = pagePoint;
  ClientToScreen(m_hWnd, &screen);
  TVHITTESTINFO hit{};
  hit.pt = screen;
  ScreenToClient(m_hTree, &hit.pt);
  // The item under the pointer, a printer too: a drop there goes into its parent. (Keeping the
  // folder last passed over would drop into a folder the pointer has long left.)
  const auto over = reinterpret_cast<HTREEITEM>(TreeSend(m_hTree, TVM_HITTEST, 0, &hit));
  TreeSend(m_hTree, TVM_SELECTITEM, TVGN_DROPHILITE, over);
  ImageList_DragShowNolock(TRUE);
  ImageList_DragMove(screen.x, screen.y);
}

void CFavoritePrintersPage::OnDragTimer() {
  if (!m_bDragging) return;
  // The timer fires every 50 ms and every second tick acts, so the tree scrolls at most one line
  // per 100 ms.
  if (++m_ticks % 2 != 0) return;
  POINT cursor{};
  GetCursorPos(&cursor);
  ScreenToClient(m_hTree, &cursor);
  RECT treeInPage{};
  DialogUtil::GetControlRect(m_hWnd, kTree, &treeInPage);
  RECT window{};
  GetWindowRect(m_hTree, &window);
  POINT bottom{window.left, window.bottom};
  ScreenToClient(m_hTree, &bottom);
  const int above = treeInPage.top - cursor.y;
  // Both values are in the tree's client coordinates. With the bottom edge at 300 and the pointer
  // at 270 this is 30, within the 40 pixel margin, so the tree scrolls down; at 250 it is 50 and
  // nothing happens.
  const int below = bottom.y - cursor.y;
  if (above > 0 && above < kScrollMargin) {
    ImageList_DragShowNolock(FALSE);
    SendMessageW(m_hTree, WM_VSCROLL, SB_LINEUP, 0);
  } else if (below > 0 && below < kScrollMargin) {
    ImageList_DragShowNolock(FALSE);
    auto first = reinterpret_cast<HTREEITEM>(TreeSend(m_hTree, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, nullptr));
    SendMessageW(m_hTree, WM_VSCROLL, SB_LINEDOWN, 0);
    const LRESULT visible = TreeSend(m_hTree, TVM_GETVISIBLECOUNT, 0, nullptr);
    // Walks from the item that was on top before the scroll. With items 1 to 10 in view, nine
    // steps lead from 1 to 10, which gets the highlight. If the tree runs out of items first, the
    // highlight stays as it was.
    for (LRESULT i = 0; first != nullptr && i + 1 < visible; ++i) {
      first = reinterpret_cast<HTREEITEM>(TreeSend(m_hTree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, first));
    }
    if (first != nullptr) TreeSend(m_hTree, TVM_SELECTITEM, TVGN_DROPHILITE, first);
  }
  ImageList_DragShowNolock(TRUE);
}

void CFavoritePrintersPage::Drop() {
  const HTREEITEM dragged = m_hDragItem;
  // Read before EndDrag, which clears both the highlight and m_hDragItem.
  const auto target = reinterpret_cast<HTREEITEM>(TreeSend(m_hTree, TVM_GETNEXTITEM, TVGN_DROPHILITE, nullptr));
  const HTREEITEM from = Parent(dragged);
  HTREEITEM destination = nullptr;
  if (target != nullptr) {
    destination = Image(target) == kPrinterImage ? Parent(target) : target;
    // A drop on the printer's own folder or on one of its siblings moves nothing.
    if (destination == from) destination = nullptr;
  }
  // The drag ends before a message box can open, so the cursor is visible and the capture released
  // by then.
  EndDrag();
  HTREEITEM select = dragged;
  if (destination != nullptr) {
    const std::u16string label = Label(dragged);
    if (LabelUsedAmongPrinters(destination, label)) {
      ShowError(kTextDuplicate);
    } else {
      favorites::FavoriteNode printer;
      printer.label = label;
      if (const std::u16string* record = RecordOf(dragged)) printer.record = *record;
      if (InsertPrinter(printer, destination) != nullptr) {
        // The old item goes only after the copy stands in its new place, so a failed insertion
        // loses nothing. Its deletion also removes the old record, which was copied above.
        TreeSend(m_hTree, TVM_DELETEITEM, 0, dragged);
        TreeSend(m_hTree, TVM_EXPAND, TVE_EXPAND, destination);
        select = destination;
      }
    }
  }
  // Posted rather than sent, so the selection changes only after the button release has been dealt
  // with. The folder is selected after a move, the dragged printer otherwise.
  PostMessageW(m_hWnd, kSelectMessage, 0, reinterpret_cast<LPARAM>(select));
}

void CFavoritePrintersPage::EndDrag() {
  if (m_timer != 0) KillTimer(m_hWnd, kDragTimer);
  m_timer = 0;
  ImageList_DragLeave(nullptr);
  ImageList_EndDrag();
  m_bDragging = false;
  // Released only while the page still has it, so a capture that another window has taken since is
  // left alone.
  if (GetCapture() == m_hWnd) ReleaseCapture();
  ShowCursor(TRUE);
  if (m_hDragImages != nullptr) ImageList_Destroy(m_hDragImages);
  m_hDragImages = nullptr;
  m_hDragItem = nullptr;
  if (m_hTree != nullptr) TreeSend(m_hTree, TVM_SELECTITEM, TVGN_DROPHILITE, nullptr);
}
