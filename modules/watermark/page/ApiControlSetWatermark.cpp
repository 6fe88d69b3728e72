/*
 * Runs the watermark page of the printer settings: the list of watermarks with its buttons, the
 * choice of pages, the cover option and the preview. Initialise copies the stored selection into
 * copy_, the controls change that copy, and OnApply writes it back. The watermarks themselves live
 * in list_, which is saved after each addition, edit or removal and when the page is left or
 * applied. entries_ and chosen_ point into that list, so they have to be cleared or rebuilt
 * whenever it changes. busy_ keeps the page from reacting to its own changes to the controls.
 */
#include "ApiControlSetWatermark.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "CApiCtrlSetCollection.h"
#include "CApiPrinterData.h"
#include "CApiUIManager.h"
#include "CWatermarkPropertiesDlg.h"
#include "ResourceLibraryCalls.h"
#include "SecurityExclusion.h"
#include "WMDrawPreview.h"
#include "dialogs/PanelPage.h"
#include "fm/PageList.h"
#include "fm/PageModePanel.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/sysinfo.h"
#include "platform/text.h"
#include "poster_settings.h"
#include "preview/CDrawPreview.h"
#include "printerdata/UiCodePage.h"

namespace {

using Page = ApiControlSetWatermark;
using qv::wmpanel::kDefaultEntries;

constexpr WORD kNoneText = 1839, kCaption = 9, kPagesMessage = 520, kRemoveQuestion = 1812, kRemoveCaption = 1813,
               kReplaceQuestion = 1818, kDefaultTaken = 1819;
constexpr int kHelpDialog = 4503;  // help and layout corrections name every variant of the page so
constexpr WORD kJapanese = 0x11;

constexpr qv::fm::PAGE_MODE_CONTROLS kPageControls{Page::kAll, Page::kListed,
                                                   {Page::kAll, Page::kFirst, Page::kNotFirst, Page::kListed},
                                                   Page::kPages, Page::kHint};

// Control texts set at initialisation (Add takes the second of its two texts).
constexpr struct {
  int id;
  WORD text;
} kTexts[] = {{Page::kListLabel, 1805}, {Page::kPreviewLabel, 1840}, {Page::kAdd, 1802},  {Page::kAdd, 1752},
              {Page::kEdit, 1804},      {Page::kRemove, 956},        {Page::kPagesLabel, 1811}, {Page::kAll, 1806},
              {Page::kFirst, 1807},     {Page::kNotFirst, 1808},     {Page::kListed, 1809}, {Page::kHint, 1810},
              {Page::kCover, 1814}};

// Greyed together when the page may not be edited.
constexpr int kEditable[] = {Page::kListLabel, Page::kList,   Page::kAdd,    Page::kRemove, Page::kEdit,
                             Page::kPagesLabel, Page::kAll,   Page::kFirst,  Page::kNotFirst, Page::kListed,
                             Page::kPages,     Page::kHint,   Page::kCover};

// A template without the control is accepted: the call then does nothing.
void Enable(HWND hWnd, int id, bool enable) {
  if (HWND item = GetDlgItem(hWnd, id)) EnableWindow(item, enable ? TRUE : FALSE);
}

// Copies at most 39 characters and fills the rest of the 40 with zeros, so the result is
// terminated and no part of an older name remains. A null source gives an empty name.
void CopyName(WCHAR* to40, const WCHAR* from) {
  size_t n = 0;
  while (from != nullptr && n < 39 && from[n] != 0) {
    to40[n] = from[n];
    ++n;
  }
  std::fill(to40 + n, to40 + 40, WCHAR{0});
}

// Compares up to the first zero and ignores what lies behind it. Two names that fill all 40 places
// without a zero can still be equal.
bool SameExactly(const WCHAR* a, const WCHAR* b) {
  for (size_t i = 0; i < 40; ++i) {
    if (a[i] != b[i]) return false;
    if (a[i] == 0) return true;
  }
  return true;
}

}  // namespace

// Members are destroyed after this body, so the window goes while the list and settings that its
// messages may reach still exist.
ApiControlSetWatermark::~ApiControlSetWatermark() { DestroyPage(); }

int ApiControlSetWatermark::SetDataById(int id, void* pData, int qualifier) {
  return TakeInstance(id, pData, qualifier, PRIVATE_DATA_ID_WATERMARK);
}

// Has to run before the page is created, as it sets the template and the code page. Without
// printer data the language falls back to 0x0409, US English. The low byte of GetVersion is the
// major Windows version.
void ApiControlSetWatermark::SelectTemplate() {
  CApiPrinterData* pd = PrinterData();
  const DWORD user = pd != nullptr ? pd->GetUserLanguage() : 0x0409;
  language_ = UiLanguageFromSetup(user, pd != nullptr ? pd->GetPrinterSetup() : nullptr);
  const qv::wmpanel::PAGE_TEMPLATE choice = qv::wmpanel::ChoosePageTemplate(language_, user, GetVersion() & 0xFF);
  templateId_ = choice.templateId;
  codePage_ = choice.codePage;
}

bool ApiControlSetWatermark::ShowPage(HWND hParent) {
  // A new parent means the controls have to be filled afresh, so Initialise must not return early.
  if (hParent != nullptr) initialised_ = false;
  return qv::fm::ShowPanelPage(&hWnd_, hParent, x_, y_, [&] { return CreatePage(hParent); }, [&] { Initialise(); });
}

// Sets initialised_ at the very end, so a pass that stops because data is missing is repeated on
// the next call. grown_ is set at once, so the repeat does not make the labels taller again.
void ApiControlSetWatermark::Initialise() {
  if (initialised_ || hWnd_ == nullptr) return;
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return;
  const bool grow = !grown_ && qv::wmpanel::UsesNinePointFont(language_);
  grown_ = grown_ || grow;
  for (const auto& t : kTexts) {
    WCHAR wide[261];
    char narrow[261];
    // A text that cannot be loaded leaves the control as it is. Add therefore keeps text 1802 if
    // 1752 is not there.
    if (LoadText(t.text, wide, narrow) && wide[0] != 0) SetDlgItemTextW(hWnd_, t.id, wide);
    // Add has two rows in the table; leaving out its second one makes it grow once, like the
    // others.
    if (grow && t.text != 1752) GrowLabel(t.id);
  }
  letters_ = qv::wmpanel::ButtonLetters(language_);
  const UINT own = UiLanguageCodePageOrAnsi(language_);
  if (own != 0) codePage_ = own;
  devMode_ = pd->GetDevModeW();
  main_ = pd->GetMainPrivateData();
  setup_ = pd->GetPrinterSetup();
  baseFeatures_ = pd->GetBaseFeatures();
  const auto* section = reinterpret_cast<const WMARK_SELECTION*>(pd->GetPrivateData(PRIVATE_DATA_ID_WATERMARK, 0));
  if (devMode_ == nullptr || main_ == nullptr || section == nullptr || baseFeatures_ == nullptr) return;
  // From here on the controls work on this copy. hasCopy_ tells the notification handlers that
  // there is something to check or write back.
  copy_ = *section;
  hasCopy_ = true;
  if (HWND frame = GetDlgItem(hWnd_, kPreview)) GetClientRect(frame, &previewRect_);
  readOnly_ = !pd->CanWritePrinterData(pd->GetOwnHandle());
  // Comes after main_ and copy_ are set, because the list is built on both. dwUseTempList is
  // cleared afterwards, so LoadList still sees it as it was stored.
  ReloadList();
  copy_.dwUseTempList = 0;
  editable_ = state_ != 0 || pd->IsSaveAllowed();
  Refresh(false);
  HookKeys();
  fsmain::CallResourceRelayout(pd->GetResourceModule(), hWnd_, kHelpDialog, collection_);
  initialised_ = true;
}

// Adds 2 pixels to the height. The rectangle is in screen coordinates, but just its size is used:
// SWP_NOMOVE makes the position of 0, 0 have no effect.
void ApiControlSetWatermark::GrowLabel(int id) {
  HWND item = GetDlgItem(hWnd_, id);
  if (item == nullptr) return;
  RECT r{};
  GetWindowRect(item, &r);
  SetWindowPos(item, nullptr, 0, 0, r.right - r.left, r.bottom - r.top + 2, SWP_NOMOVE | SWP_NOZORDER);
}

// Brings the controls in line with copy_. With reload, the DEVMODE, main section and setup are
// fetched again and the list is made anew; without it, the existing list is used, and the call
// does nothing if there is none.
void ApiControlSetWatermark::Refresh(bool reload) {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr || hWnd_ == nullptr || (list_ == nullptr && !reload)) return;
  on_ = copy_.dwEnabled != 0;
  // For this pdlCode the watermark counts as off whatever copy_ says, and FillList then selects
  // the None entry.
  if (setup_ != nullptr && setup_->pdlCode == 4) on_ = false;
  if (reload) {
    devMode_ = pd->GetDevModeW();
    main_ = pd->GetMainPrivateData();
    setup_ = pd->GetPrinterSetup();
    if (devMode_ == nullptr || main_ == nullptr || setup_ == nullptr) {
      DropList();
      return;
    }
    ReloadList();
  }
  SendDlgItemMessageW(hWnd_, kPages, EM_LIMITTEXT, WMARK_PAGE_LIST_EDIT_LIMIT, 0);
  // The order matters: FillList needs the rebuilt entries, and through Choose it settles on_ and
  // chosen_, which UpdateControls reads.
  RebuildEntries();
  FillList();
  list_->FixColors();
  list_->FixColorsForOutput();
  ShowPageChoice();
  CheckDlgButton(hWnd_, kCover, copy_.dwPrintOnCover != 0 ? BST_CHECKED : BST_UNCHECKED);
  UpdateControls(true);
  // Comes after UpdateControls, which may have enabled some of these controls.
  if (!editable_) {
    for (int id : kEditable) Enable(hWnd_, id, false);
  }
  // Until the first reload, MarkChanged ignores changes, so filling the page for the first time
  // does not count as one by the user.
  if (reload) firstPending_ = false;
}

void ApiControlSetWatermark::DropList() {
  // Nothing to read the list against: the page does nothing until a refresh finds a DEVMODE.
  chosen_ = nullptr;
  // The pointers have to go before the list that holds the records they point to.
  entries_.clear();
  list_.reset();
}

void ApiControlSetWatermark::ReloadList() {
  // A new list over the main section as it is now: the DEVMODE may have moved since the list
  // was made, and the list reads the colour mode and the locks through its pointer.
  chosen_ = nullptr;
  entries_.clear();
  // The list receives the addresses of the main section and of copy_. entries_ stays empty here:
  // the callers rebuild it, directly or through Refresh.
  list_ = std::make_unique<CWMarkLinkFromToReg>(PrinterData(), reinterpret_cast<BYTE*>(main_),
                                                reinterpret_cast<BYTE*>(&copy_));
  list_->LoadList();
}

// Collects pointers to the records inside the list's nodes. RemoveEntry uses an index into
// entries_ for the list as well, so both have to be in the same order.
void ApiControlSetWatermark::RebuildEntries() {
  entries_.clear();
  for (DWORD i = 0; i < list_->GetCount(); ++i) {
    if (WMARK_NODE* node = list_->GetAt(i)) entries_.push_back(&node->record);
  }
}

// Writes the names in the interface language straight into the list's records whenever the list
// box is filled. It goes by position: the first kDefaultEntries entries have to be the defaults.
void ApiControlSetWatermark::ResetDefaultNames() {
  // The low byte is the primary language, so 0x0411 gives 0x11.
  const bool japanese = (language_ & 0xFF) == kJapanese;
  // Text, name for the first four entries: the two "Confidential" ones are told apart by a
  // number, which a Japanese interface replaces by a text of its own.
  static constexpr struct {
    WORD text;
    WORD japaneseText;
    const char16_t* suffix;
  } kDefaults[kDefaultEntries] = {{1910, 1910, u" 1"}, {1910, 1914, u" 2"}, {1911, 1911, nullptr},
                                  {1913, 1913, nullptr}};
  for (size_t i = 0; i < kDefaultEntries && i < entries_.size(); ++i) {
    WCHAR wide[261];
    char narrow[261];
    if (!LoadText(japanese ? kDefaults[i].japaneseText : kDefaults[i].text, wide, narrow) || wide[0] == 0) continue;
    std::u16string name(wide);
    if (name.size() > 39) name.resize(39);
    // The text to print is copied before the number is added, so the number appears in the name
    // alone.
    CopyName(entries_[i]->szText, name.c_str());
    if (!japanese && kDefaults[i].suffix != nullptr) name += kDefaults[i].suffix;
    CopyName(entries_[i]->szName, name.c_str());
  }
}

// Fills the list box and selects the current watermark. None comes first, then the entries from
// last to first. In an unsorted box with four entries, position 1 holds index 3 and position 4
// holds index 0, so each item carries its index as data.
void ApiControlSetWatermark::FillList() {
  HWND list = GetDlgItem(hWnd_, kList);
  busy_ = true;
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  WCHAR none[261];
  char narrow[261];
  LoadText(kNoneText, none, narrow);
  SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(none[0] != 0 ? none : u"[None]"));
  ResetDefaultNames();
  int selected = -1;
  for (size_t k = entries_.size(); k-- > 0;) {
    const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entries_[k]->szName));
    // A negative result is an error of the list box, such as no memory; the entries added so far
    // stay.
    if (at < 0) break;
    SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(k));
    // A match by name wins. The stored index is a second chance for the defaults, whose names
    // change with the interface language. If two entries share the name, the one with the lower
    // index is selected, as it comes later in this loop.
    if (SameExactly(entries_[k]->szName, copy_.szName) ||
        (selected < 0 && k < kDefaultEntries && k == copy_.dwSelectedIndex)) {
      selected = static_cast<int>(at);
    }
  }
  if (!on_ || selected < 0) selected = 0;
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  busy_ = false;
  // CB_SETCURSEL sends no CBN_SELCHANGE, so the choice has to be made by a direct call.
  Choose(selected);
}

// Turns a list box position into chosen_ and on_. Position 0 is None: it switches the page off but
// leaves the name and index in copy_ as they are. dwEnabled is left to the callers.
void ApiControlSetWatermark::Choose(int position) {
  chosen_ = nullptr;
  if (position <= 0) {
    on_ = false;
    return;
  }
  on_ = true;
  const LRESULT data = SendDlgItemMessageW(hWnd_, kList, CB_GETITEMDATA, static_cast<WPARAM>(position), 0);
  // Item data that is an error or out of range falls back to entry 0.
  const size_t index = data >= 0 && static_cast<size_t>(data) < entries_.size() ? static_cast<size_t>(data) : 0;
  if (entries_.empty()) return;
  chosenIndex_ = static_cast<int>(index);
  chosen_ = entries_[index];
  CopyName(copy_.szName, chosen_->szName);
  copy_.dwSelectedIndex = static_cast<DWORD>(index);
  MeasureChosen();
}

// Writes the measured size straight into the main section and not into copy_, so it does not wait
// for OnApply.
void ApiControlSetWatermark::MeasureChosen() {
  if (chosen_ == nullptr || main_ == nullptr) return;
  LONG cx = 0, cy = 0;
  CWMSettings measure;
  measure.MeasureText(PrinterData(), chosen_, devMode_, main_, &cx, &cy);
  main_->dword944 = static_cast<DWORD>(cx);
  main_->dword948 = static_cast<DWORD>(cy);
}

void ApiControlSetWatermark::ShowPageChoice() {
  // Setting the text of an edit field sends EN_CHANGE, which OnCommand would take for typing by
  // the user.
  busy_ = true;
  qv::fm::ShowPageMode(hWnd_, kPageControls, copy_.dwPageMode, copy_.szPageList);
  busy_ = false;
}

// Enables the controls to suit the chosen entry and the state of the page. IsOwnEntry is asked
// only for a real index; with None chosen the index is -1.
void ApiControlSetWatermark::UpdateControls(bool enabled) {
  Enable(hWnd_, kListLabel, enabled && editable_);
  Enable(hWnd_, kList, enabled && editable_);
  const int index = chosen_ != nullptr ? chosenIndex_ : -1;
  const qv::wmpanel::BUTTON_STATES buttons = qv::wmpanel::DecideButtons(
      enabled, entries_.size(), chosen_ != nullptr, chosen_ != nullptr && chosen_->bPredefined == 1, readOnly_,
      index >= 0 && IsOwnEntry(index));
  Enable(hWnd_, kAdd, buttons.add);
  Enable(hWnd_, kRemove, buttons.remove);
  Enable(hWnd_, kEdit, buttons.edit);
  const bool choice = on_ && enabled;
  for (int id : {kPagesLabel, kAll, kFirst, kNotFirst, kListed}) Enable(hWnd_, id, choice);
  // Without a watermark the page choice goes back to all pages. This comes before the page field
  // and the cover rule, which both read the mode.
  if (!on_ && copy_.dwPageMode != WMARK_PAGES_ALL) {
    copy_.dwPageMode = WMARK_PAGES_ALL;
    ShowPageChoice();
  }
  Enable(hWnd_, kPages, enabled && copy_.dwPageMode == WMARK_PAGES_LISTED);
  Enable(hWnd_, kHint, enabled && copy_.dwPageMode == WMARK_PAGES_LISTED);
  ApplyCoverRule(choice);
}

void ApiControlSetWatermark::ApplyCoverRule(bool enabled) {
  if (main_ == nullptr) return;
  const qv::fm::COVER_CHECK decision =
      qv::fm::DecideCoverCheck(main_->coverFlags, main_->coverOptions, copy_.dwPageMode, copy_.szPageList, enabled);
  // When the rule gives no decision, the box is cleared and greyed and the stored option is
  // cleared with it, so the two cannot differ.
  if (!decision.bDecided) {
    CheckDlgButton(hWnd_, kCover, BST_UNCHECKED);
    copy_.dwPrintOnCover = 0;
    Enable(hWnd_, kCover, false);
    return;
  }
  qv::fm::ApplyCoverCheck(hWnd_, kCover, decision, &copy_.dwPrintOnCover);
}

// Accepts an index outside the list, such as the -1 for a name that was not found, and answers
// false.
bool ApiControlSetWatermark::IsOwnEntry(int index) {
  if (list_ == nullptr || index < 0 || static_cast<size_t>(index) >= entries_.size()) return false;
  return list_->GetFlagByName(entries_[static_cast<size_t>(index)]->szName) != 0;
}

// changed_ is read in CanClose, which then marks the settings as changed.
void ApiControlSetWatermark::MarkChanged() {
  if (firstPending_) return;
  changed_ = true;
  PostPageChanged();
}

// Invalidates just the preview's rectangle, turned from screen into client coordinates. The
// background is not erased; OnPaint draws the preview again.
void ApiControlSetWatermark::Repaint() {
  if (hWnd_ == nullptr) return;
  if (HWND frame = GetDlgItem(hWnd_, kPreview)) {
    RECT r{};
    GetWindowRect(frame, &r);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    ScreenToClient(hWnd_, &corners[0]);
    ScreenToClient(hWnd_, &corners[1]);
    const RECT client{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    InvalidateRect(hWnd_, &client, FALSE);
  }
}

void ApiControlSetWatermark::OnPaint() {
  PAINTSTRUCT ps{};
  // Has to be called even if nothing can be drawn: otherwise the region would stay invalid and
  // WM_PAINT would keep coming. EndPaint belongs to it in every case.
  HDC dc = BeginPaint(hWnd_, &ps);
  CApiPrinterData* pd = PrinterData();
  if (dc != nullptr && pd != nullptr && main_ != nullptr) {
    qv::fm::PreviewState().PreviewInDialog = 0;
    qv::wm::CDrawPreview preview(hWnd_, main_, collection_->GetUIManager(), pd, devMode_, chosen_, on_ ? 1 : 0);
    preview.Draw(&ps, kPreview);
  }
  EndPaint(hWnd_, &ps);
}

void ApiControlSetWatermark::SaveList() {
  if (list_ != nullptr) list_->SaveList();
}

// Runs on each change of the field. Acceptable text goes into copy_; other text is replaced by the
// last accepted one.
void ApiControlSetWatermark::OnPageListChanged() {
  char typed[WMARK_PAGE_LIST_EDIT_LIMIT + 1] = {};
  GetDlgItemTextA(hWnd_, kPages, typed, static_cast<int>(sizeof typed));
  if (qv::fm::IsValidPageRangeText(typed)) {
    // Clearing first matters when the text gets shorter: without it, "3" typed over "1-12" would
    // leave "3-12".
    std::memset(copy_.szPageList, 0, sizeof copy_.szPageList);
    std::memcpy(copy_.szPageList, typed, std::strlen(typed));
    return;
  }
  // One byte longer than the field, because a full szPageList has no terminating zero.
  char kept[sizeof copy_.szPageList + 1] = {};
  std::memcpy(kept, copy_.szPageList, sizeof copy_.szPageList);
  qv::fm::RestoreRefusedText(hWnd_, kPages, kept, &busy_);
}

void ApiControlSetWatermark::OnCommand(WORD id, WORD code) {
  // busy_ holds back the notifications that the page causes itself while it fills its controls.
  if (busy_ || list_ == nullptr || !hasCopy_) return;
  switch (id) {
    case kList:
      if (code != CBN_SELCHANGE) return;
      {
        const int position = static_cast<int>(SendDlgItemMessageW(hWnd_, kList, CB_GETCURSEL, 0, 0));
        // Stored here because Choose changes on_ but not the setting in copy_.
        copy_.dwEnabled = position > 0 ? 1 : 0;
        Choose(position);
        if (on_) {
          if (!entries_.empty()) qv::fm::PreviewState().PreviewLayoutChanged = 1;
          ShowPageChoice();
        }
        UpdateControls(true);
        Repaint();
        MarkChanged();
      }
      break;
    case kAll:
    case kFirst:
    case kNotFirst:
    case kListed:
      if (code != BN_CLICKED) return;
      copy_.dwPageMode = id == kAll ? WMARK_PAGES_ALL : id == kFirst ? WMARK_PAGES_FIRST
                                                     : id == kNotFirst ? WMARK_PAGES_ALL_BUT_FIRST
                                                                       : WMARK_PAGES_LISTED;
      ShowPageChoice();
      ApplyCoverRule(true);
      MarkChanged();
      break;
    case kPages:
      if (code == EN_CHANGE) OnPageListChanged();
      // The cover rule waits until the field is left, so it does not judge a half-typed list such
      // as the "1" of "12".
      if (code == EN_KILLFOCUS) ApplyCoverRule(true);
      break;
    case kCover:
      if (code != BN_CLICKED) return;
      copy_.dwPrintOnCover = IsDlgButtonChecked(hWnd_, kCover) == BST_CHECKED ? 1 : 0;
      Repaint();
      Refresh(false);
      // Refresh has filled the list again and run the cover rule, so the focus is put back on the
      // box explicitly.
      SetFocus(GetDlgItem(hWnd_, kCover));
      MarkChanged();
      break;
    case kAdd:
    case kEdit:
    case kRemove:
      if (code != BN_CLICKED) return;
      // The three buttons stay greyed while the action and its dialogs run. UpdateControls then
      // sets them to suit the list as it is afterwards.
      for (int b : {kAdd, kEdit, kRemove}) Enable(hWnd_, b, false);
      if (id == kAdd) Add();
      if (id == kEdit) Edit();
      if (id == kRemove) Remove();
      UpdateControls(true);
      break;
    default: break;
  }
}

bool ApiControlSetWatermark::RunProperties(bool edit, CWMSettings** ppSettings) {
  CApiPrinterData* pd = PrinterData();
  qv::wm::CWatermarkPropertiesDlg dlg(pd, collection_, hWnd_, reinterpret_cast<HINSTANCE>(instance_), edit,
                                      collection_->GetUIManager(), devMode_, main_, ppSettings);
  return dlg.DoModal();
}

// Puts the new name into copy_ and switches the page on before FillList, which selects by name and
// falls back to None while on_ is false. If the list refuses the record, nothing is changed.
void ApiControlSetWatermark::AddRecord(const WATERMARK_RECORD& record, bool switchOn) {
  WMARK_NODE* node = list_->Append(&record, readOnly_ ? 1 : 0);
  if (node == nullptr) return;
  RebuildEntries();
  CopyName(copy_.szName, record.szName);
  if (switchOn) {
    on_ = true;
    copy_.dwEnabled = 1;
  }
  FillList();
  Repaint();
  SaveList();
}

void ApiControlSetWatermark::RemoveEntry(int index) {
  if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return;
  // chosen_ would point into the node that is about to be removed. After the removal the later
  // entries move down by one, so indexes found earlier no longer hold.
  if (chosen_ == entries_[static_cast<size_t>(index)]) chosen_ = nullptr;
  list_->RemoveAt(static_cast<DWORD>(index));
  RebuildEntries();
}

// Opens the dialog on a copy of an entry and repeats until the name is accepted or the user gives
// up. original is the object owned here; settings is the one the dialog last left behind, which
// may be another.
void ApiControlSetWatermark::Add() {
  if (entries_.size() >= qv::wmpanel::kMaxEntries) return;
  // The chosen entry, else the first; a list emptied by hand offers the default watermark.
  CWMSettings* original = nullptr;
  if (chosen_ != nullptr || !entries_.empty()) {
    original = new CWMSettings(chosen_ != nullptr ? *chosen_ : *entries_[0]);
  } else {
    original = new CWMSettings(PrinterData());
    original->SetDefaults(PrinterData());
  }
  CWMSettings* settings = original;
  bool retrying = false;
  while (RunProperties(retrying, &settings) && settings != nullptr) {
    if (settings != original) {
      // Add handed back an object of its own: the one it was given is done with.
      delete original;
      original = settings;
    }
    // Taken by value, so it stays valid when RemoveEntry changes the list below.
    const WATERMARK_RECORD entered = settings->Record();
    const int found = qv::wmpanel::FindName(entries_, entered.szName);
    const auto clash = qv::wmpanel::ClassifyName(found, readOnly_, IsOwnEntry(found));
    if (clash == qv::wmpanel::NameClash::Free) {
      AddRecord(entered, true);
      break;
    }
    if (clash == qv::wmpanel::NameClash::Default) {
      ShowTextMessage(kDefaultTaken, kCaption, MB_ICONWARNING | MB_OK);
    } else {
      // Yes replaces the entry of that name, No leaves without adding anything, and Cancel opens
      // the dialog again.
      const int answer = ShowTextMessage(kReplaceQuestion, kCaption, MB_ICONWARNING | MB_YESNOCANCEL);
      if (answer == IDYES) {
        RemoveEntry(found);
        AddRecord(entered, true);
        break;
      }
      if (answer != IDCANCEL) break;
      // Cancel: once more, with the name to be typed anew the first time.
      if (!retrying) settings->SetField(1, std::u16string(40, u'\0').c_str());
    }
    retrying = true;
  }
  // After a cancelled dialog, settings can be null, the same object as original or a separate one.
  // The comparison makes sure that nothing is deleted twice, and deleting null has no effect.
  if (settings != original) delete settings;
  delete original;
}

// In edit mode the dialog has to change the object it is given: the result is read from settings
// and not through pSettings.
void ApiControlSetWatermark::Edit() {
  if (chosen_ == nullptr) return;
  qv::fm::PreviewState().PreviewLayoutChanged = 1;
  CWMSettings settings(*chosen_);
  WCHAR oldName[40];
  CopyName(oldName, chosen_->szName);
  CWMSettings* pSettings = &settings;
  while (RunProperties(true, &pSettings)) {
    const WATERMARK_RECORD entered = settings.Record();
    const int oldIndex = qv::wmpanel::FindName(entries_, oldName);
    const int newIndex = qv::wmpanel::FindName(entries_, entered.szName);
    if (newIndex < 0) {
      // A renamed entry of the user's replaces the old one, while a renamed default stays and the
      // edited version is added beside it. Renaming entry 5 removes it and appends the new record;
      // renaming entry 2 keeps it.
      if (oldIndex >= static_cast<int>(kDefaultEntries)) RemoveEntry(oldIndex);
      AddRecord(entered, false);
      return;
    }
    if (newIndex == oldIndex) {
      *entries_[static_cast<size_t>(oldIndex)] = entered;
      // Same name: the record has been overwritten in place, so its position and the pointers to
      // it still hold.
      CopyName(copy_.szName, entered.szName);
      FillList();
      Repaint();
      SaveList();
      return;
    }
    if (qv::wmpanel::ClassifyName(newIndex, readOnly_, IsOwnEntry(newIndex)) == qv::wmpanel::NameClash::Custom) {
      const int answer = ShowTextMessage(kReplaceQuestion, kCaption, MB_ICONWARNING | MB_YESNOCANCEL);
      if (answer == IDYES) {
        RemoveEntry(newIndex);
        AddRecord(entered, false);
        return;
      }
      // No drops the edit. Cancel runs the dialog again with the values entered so far, as
      // settings lives outside the loop.
      if (answer == IDNO) return;
    } else {
      ShowTextMessage(kDefaultTaken, kCaption, MB_ICONWARNING | MB_OK);
    }
  }
}

void ApiControlSetWatermark::Remove() {
  if (entries_.empty() || chosen_ == nullptr || chosen_->bPredefined == 1) return;
  if (ShowTextMessage(kRemoveQuestion, kRemoveCaption, MB_ICONWARNING | MB_YESNOCANCEL) != IDYES) return;
  RemoveEntry(chosenIndex_);
  chosen_ = nullptr;
  // Switched off before FillList, which then selects None instead of another entry.
  on_ = false;
  copy_.dwEnabled = 0;
  copy_.szName[0] = 0;
  copy_.dwSelectedIndex = 0;
  chosenIndex_ = 0;
  FillList();
  Repaint();
  SaveList();
  SetFocus(GetDlgItem(hWnd_, kList));
}

// Checks the list of pages if the watermark is on and set to listed pages; otherwise it answers
// true. An empty field is refused here. After the message the whole text is selected, so that
// typing replaces it.
bool ApiControlSetWatermark::CheckPageList(bool beep) {
  if (copy_.dwEnabled == 0 || copy_.dwPageMode != WMARK_PAGES_LISTED) return true;
  char typed[WMARK_PAGE_LIST_EDIT_LIMIT + 1] = {};
  GetDlgItemTextA(hWnd_, kPages, typed, static_cast<int>(sizeof typed));
  if (typed[0] != 0 && qv::fm::ValidatePageRangeText(typed)) return true;
  if (beep) MessageBeep(MB_ICONWARNING);
  ShowTextMessage(kPagesMessage, kCaption, MB_ICONWARNING | MB_OK);
  HWND edit = GetDlgItem(hWnd_, kPages);
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  return false;
}

void ApiControlSetWatermark::ApplyExclusion() {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return;
  // The exclusion is applied on each call, because it stands first in the condition. Just the
  // message is limited to one showing.
  if (qv::wmk::ApplySecurityExclusion(pd, copy_) == qv::wmk::SecurityExcluded::None || exclusionShown_) return;
  exclusionShown_ = true;
  ShowTextMessage(kExclusionText, kCaption, MB_ICONWARNING | MB_OK);
}

// The reload picks up data that may have changed while another page was shown, and from then on
// changes by the user count.
void ApiControlSetWatermark::OnSetActive() {
  if (devMode_ != nullptr && main_ != nullptr && setup_ != nullptr && hasCopy_) Refresh(true);
}

bool ApiControlSetWatermark::OnKillActive() {
  if (!hasCopy_ || hWnd_ == nullptr) return true;
  // Returning false keeps the user on the page; neither the exclusion nor the saving takes place
  // then.
  if (!CheckPageList(true)) return false;
  ApplyExclusion();
  SaveList();
  return true;
}

bool ApiControlSetWatermark::OnApply() {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr || !hasCopy_) return true;
  if (auto* section = reinterpret_cast<WMARK_SELECTION*>(pd->GetPrivateData(PRIVATE_DATA_ID_WATERMARK, 0))) {
    // Copies no more than the size stated in the section's header, so a section shorter than copy_
    // is not written past its end.
    std::memcpy(section, &copy_, std::min<size_t>(section->header.dwSize, sizeof copy_));
  }
  // A watermark that is on sets the poster to one tile, as the two are not kept together.
  if (copy_.dwEnabled != 0) {
    auto* poster = reinterpret_cast<POSTER_SETTINGS*>(pd->GetPrivateData(PRIVATE_DATA_ID_POSTER, 0));
    if (poster != nullptr) qv::wmpanel::MakePosterOneTile(poster, pd->GetMainPrivateData());
  }
  ApplyExclusion();
  SaveList();
  return true;
}

bool ApiControlSetWatermark::CanClose() {
  if (hasCopy_ && hWnd_ != nullptr && !CheckPageList(true)) return false;
  CApiPrinterData* pd = PrinterData();
  if (changed_) qv::fm::MarkPluginChanged(pd);
  return true;
}

// Takes over other printer data. The list has to be made again before Refresh(false), which keeps
// the list it finds; if the main section or the DEVMODE is missing, the list is dropped.
void ApiControlSetWatermark::BindPrinterData(CApiPrinterData* pPrinterData) {
  if (pPrinterData == nullptr) return;
  main_ = pPrinterData->GetMainPrivateData();
  devMode_ = pPrinterData->GetDevModeW();
  if (list_ != nullptr && (main_ == nullptr || devMode_ == nullptr)) {
    DropList();
  } else if (list_ != nullptr) {
    ReloadList();
    RebuildEntries();
  }
  if (hasCopy_ && hWnd_ != nullptr && list_ != nullptr) Refresh(false);
}

void ApiControlSetWatermark::HookKeys() {
  // Enter and the button's letter press the focused button.
  qv::fm::HookPanelKeys(hWnd_, {kAdd, kRemove, kEdit}, [this](HWND control, WPARAM key) {
    if (hWnd_ == nullptr) return false;
    const int id = GetDlgCtrlID(control);
    const char letter = id == kAdd ? letters_.add : id == kRemove ? letters_.remove : letters_.edit;
    // For letters the virtual key code equals the capital letter, so the key can be compared
    // directly. Returning false reports the key as not handled.
    if (key != VK_RETURN && key != static_cast<WPARAM>(letter)) return false;
    qv::fm::PressPanelButton(hWnd_, id);
    return true;
  });
}

INT_PTR ApiControlSetWatermark::OnPageMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      SetFocus(GetDlgItem(hWnd, kList));
      // FALSE tells the dialog manager that the focus has been set here; with TRUE it would move
      // it to its own default control.
      return FALSE;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_PAINT:
      OnPaint();
      return TRUE;
    case WM_HELP:
    case WM_CONTEXTMENU:
      if (CApiPrinterData* pd = PrinterData()) {
        qv::fm::HandlePanelHelp(msg, wParam, lParam, pd->GetResourceModule(), kHelpDialog, collection_, true);
      }
      return TRUE;
    default: return FALSE;
  }
}
