/*
 * Runs the settings page on which a user picks a security watermark, edits the list of definitions
 * and chooses the pages that carry it. InitPage copies the selection section of the private data
 * into copy_; the controls change that copy, and OnApply writes it back. The definitions live in
 * store_, and names_ and current_ point into it, so they are renewed when its list changes. Hot
 * keys and hooked button keys end as commands in OnCommand, which ignores notifications while
 * busy_ is set. ApplyForcedSettings then adjusts other print settings to the choice, or restores
 * them.
 */
#include "ApiControlSetSecurityWmark.h"

#include <algorithm>
#include <cstring>

#include "CApiCtrlSetCollection.h"
#include "CApiPrinterData.h"
#include "CSWLineText.h"
#include "CSecurityWmarkPropertiesDlg.h"
#include "ModelRecords.h"
#include "SwmForcedSettings.h"
#include "SwmOwnerDraw.h"
#include "SwmPageRules.h"
#include "dialogs/ModuleHelp.h"
#include "dialogs/PanelPage.h"
#include "dialogs/PanelUtil.h"
#include "fm/PageList.h"
#include "fm/PageModePanel.h"
#include "model_record.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/text.h"
#include "preview/CDrawPreview.h"
#include "printerdata/UiCodePage.h"
#include "security_wmark_record.h"
#include "ui/DialogUtil.h"

namespace {

using Page = ApiControlSetSecurityWmark;

constexpr WORD kCaption = 8000, kNoneText = 8015, kFirstDefault = 8016, kThirdDefault = 8017, kFourthDefault = 8019,
               kSecondJapanese = 8020, kPagesMessage = 8025, kDefaultTaken = 8026, kCustomTaken = 8027,
               kDeleteQuestion = 8028;
constexpr WORD kTextWatermarkSection = 20000, kPosterSection = 50000;
// The first four entries of the list are the default ones. FillSelectionList names them anew in
// the language shown, and Protected refuses their names to other entries.
constexpr DWORD kDefaultEntries = 4;
constexpr size_t kSectionSize = sizeof(WMARK_SELECTION);
constexpr WORD kBaseTemplate = 2501;

// Pairs of control and text id for InitPage. A text that cannot be loaded or is empty leaves the
// template's own wording in place.
constexpr struct {
  int id;
  WORD text;
} kTexts[] = {{Page::kLabel, 8001},   {Page::kModeLabel, 8002},    {Page::kAdd, 8010},    {Page::kRemove, 8011},
              {Page::kEdit, 8012},    {Page::kAll, 8003},          {Page::kFirst, 8004},  {Page::kAllButFirst, 8005},
              {Page::kListed, 8006},  {Page::kPagesLabel, 8007},   {Page::kCover, 8008}};

// A control that the loaded template lacks is passed over, so callers can name the full set of
// controls for every template.
void Enable(HWND hWnd, int id, bool enable) {
  if (HWND item = GetDlgItem(hWnd, id)) EnableWindow(item, enable ? TRUE : FALSE);
}

// Folds only the ASCII letters, independent of the locale: 'b' becomes 'B', while an accented
// letter stays as it is and must match exactly.
WCHAR Fold(WCHAR c) { return c >= u'a' && c <= u'z' ? static_cast<WCHAR>(c - u'a' + u'A') : c; }
// Names compared within their 40-character fields, letter case of A to Z ignored.
bool SameName(const WCHAR* a, const WCHAR* b) {
  // A name that fills its field has no terminator, so the loop stops at 40 characters and calls
  // the names equal. A shorter name ends the comparison at its zero, which both strings must have
  // at the same place.
  for (size_t i = 0; i < 40; ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
    if (a[i] == 0) return true;
  }
  return true;
}

// The page whose buttons are hooked, and the buttons' own procedures.
struct BUTTON_HOOK {
  // The window procedure is static and receives just a window handle, so this pointer is how it
  // gets back to the page object.
  Page* page;
  WNDPROC own;
};
// One list for the whole process, keyed by button handle and shared by the pages that hook
// buttons. An entry is added by HookButtons and leaves when its button gets WM_NCDESTROY.
std::vector<std::pair<HWND, BUTTON_HOOK>>& ButtonHooks() {
  static std::vector<std::pair<HWND, BUTTON_HOOK>> hooks;
  return hooks;
}

}  // namespace

ApiControlSetSecurityWmark::ApiControlSetSecurityWmark(HINSTANCE instance) : PanelDialogPage(instance, kBaseTemplate) {}

ApiControlSetSecurityWmark::~ApiControlSetSecurityWmark() { DestroyPage(); }

// Both buffers must hold 261 characters. They are emptied before the text source is checked, so a
// caller that ignores a false result still reads empty strings.
bool ApiControlSetSecurityWmark::LoadText(WORD textId, WCHAR* pWide, char* pNarrow) {
  if (pWide == nullptr || pNarrow == nullptr) return false;
  pWide[0] = 0;
  pNarrow[0] = 0;
  if (texts_ == nullptr) return false;
  qv::swm::LoadText(texts_.get(), textId, pWide, 261);
  WideCharToMultiByte(codePage_, 0, pWide, -1, pNarrow, 261, nullptr, nullptr);
  // WideCharToMultiByte writes no terminator when the converted text does not fit, so the last
  // byte is set by hand.
  pNarrow[260] = 0;
  return true;
}

// Returns the section's size for the known id, whether or not anything is written, so a caller can
// pass null to ask for the size first. The buffer is filled only when fill is 1, and must then
// have room for the whole section; another id gives -1.
int ApiControlSetSecurityWmark::GetDataById(int id, void* pData, int fill) {
  if (id != PRIVATE_DATA_ID_SECURITYWMARK) return -1;
  if (pData != nullptr && fill == 1) {
    // Zeroing the whole structure leaves dwEnabled at 0, so a fresh section starts with the
    // watermark off.
    WMARK_SELECTION fresh{};
    fresh.header.dwSignature = PRIVATE_SECTION_TAG;
    fresh.header.wId = PRIVATE_DATA_ID_SECURITYWMARK;
    fresh.header.wSubId = 0;
    fresh.header.wVersion = WMARK_SELECTION_VERSION;
    fresh.header.dwSize = kSectionSize;
    std::memcpy(pData, &fresh, sizeof fresh);
  }
  return static_cast<int>(kSectionSize);
}

// Settles the language, template and code page together, since the texts loaded later are
// converted with codePage_. Without printer data the language falls back to 0x0409, US English.
void ApiControlSetSecurityWmark::SelectTemplate() {
  CApiPrinterData* pd = PrinterData();
  const WORD user = pd != nullptr ? pd->GetUserLanguage() : 0x0409;
  // The whole language id: the letters and the layout tell some sub-languages apart. Users of
  // the scripts with code pages of their own get their own language, never the fixed one.
  const WORD shown = pd != nullptr ? static_cast<WORD>(UiLanguageFromSetup(user, pd->GetPrinterSetup())) : user;
  uiLanguage_ = shown;
  const qv::swm::PAGE_TEMPLATE t = qv::swm::ChoosePageTemplate(shown, user, qv::swm::WindowsMajorVersion());
  templateId_ = t.templateId;
  codePage_ = t.codePage;
  // The text source is made once and kept. Without printer data it stays null, and LoadText then
  // returns false.
  if (texts_ == nullptr && pd != nullptr) texts_ = qv::swm::CreateTextSource(pd, false);
}

bool ApiControlSetSecurityWmark::CreatePage(HWND hParent) {
  // If the base class fails with the base template itself there is nothing else to try, so the
  // second attempt is made only for a language template.
  if (PanelDialogPage::CreatePage(hParent) || templateId_ == kBaseTemplate) return hWnd_ != nullptr;
  // A module without the language's template still shows the page.
  templateId_ = kBaseTemplate;
  return CreateFromTemplate(hParent);
}

// A null parent means hide: the page is initialised if it can be, then hidden. With a parent, the
// window is reused or created, and initialised_ is cleared first so that InitPage runs in full
// again.
bool ApiControlSetSecurityWmark::ShowPage(HWND hParent) {
  if (hParent == nullptr) {
    InitPage();
    if (hWnd_ == nullptr) return false;
    ShowWindow(hWnd_, SW_HIDE);
    return true;
  }
  initialised_ = false;
  // The handle may outlive its window, for example when the parent destroyed it. Dropping it here
  // leads to a new window instead of a SetParent call on a dead one.
  if (hWnd_ != nullptr && !IsWindow(hWnd_)) hWnd_ = nullptr;
  if (hWnd_ != nullptr) {
    SetParent(hWnd_, hParent);
  } else if (!CreatePage(hParent)) {
    return false;
  }
  InitPage();
  SetWindowPos(hWnd_, nullptr, x_, y_, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(hWnd_, SW_SHOW);
  return true;
}

bool ApiControlSetSecurityWmark::CopySelectionSection() {
  CApiPrinterData* pd = PrinterData();
  const PRIVATE_SECTION_HEADER* h = pd != nullptr ? pd->GetPrivateData(PRIVATE_DATA_ID_SECURITYWMARK, 0) : nullptr;
  // A section shorter than the layout cannot be shown; the collection replaces such sections.
  if (h == nullptr || h->dwSize < kSectionSize) return false;
  // Takes exactly kSectionSize bytes even if the stored section is longer, so Copy() can be read
  // as a WMARK_SELECTION.
  copy_.assign(reinterpret_cast<const BYTE*>(h), reinterpret_cast<const BYTE*>(h) + kSectionSize);
  return true;
}

// Texts come first because they need no job data; the section copy must exist before the store is
// built on it, and the store before LoadPage fills the list. A failure on the way returns false
// and leaves initialised_ unset, so a later call tries again.
bool ApiControlSetSecurityWmark::InitPage() {
  if (initialised_ || hWnd_ == nullptr) return initialised_;
  for (const auto& t : kTexts) {
    WCHAR wide[261];
    char narrow[261];
    if (LoadText(t.text, wide, narrow) && wide[0] != 0) SetDlgItemTextW(hWnd_, t.id, wide);
  }
  WCHAR title[261];
  char narrowTitle[261];
  if (LoadText(kCaption, title, narrowTitle) && title[0] != 0) SetWindowTextW(hWnd_, title);
  const qv::swm::BUTTON_LETTERS letters = qv::swm::ButtonLetters(uiLanguage_);
  // Kept in the order add, remove, edit, the same order as kButtons in OnHotKey, where the index
  // links a letter to its button.
  letters_[0] = letters.add, letters_[1] = letters.remove, letters_[2] = letters.edit;
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr || pd->GetDevModeW() == nullptr || pd->GetMainPrivateData() == nullptr) return false;
  if (!CopySelectionSection()) return false;
  if (HWND area = GetDlgItem(hWnd_, kPreview)) {
    GetWindowRect(area, &preview_);
    // The rectangle is passed as two points and turned from screen to client coordinates, which
    // InvalidateRect and the paint rectangle use.
    MapWindowPoints(nullptr, hWnd_, reinterpret_cast<POINT*>(&preview_), 2);
  }
  readOnly_ = pd->IsPrinterDataReadOnly();
  // The store receives a pointer into copy_, so the section has to be copied before this line, and
  // copy_ must keep its buffer while the store uses it.
  store_ = std::make_unique<CSecurityWmarkLinkFromToReg>(reinterpret_cast<BYTE*>(pd->GetMainPrivateData()), Copy(), pd);
  store_->SetWriteBackDisabled(readOnly_);
  store_->LoadList();
  Copy()->dwUseTempList = 0;
  controlsEnabled_ = state_ != 0 || pd->IsSaveAllowed();
  LoadPage(false);
  HookButtons();
  // A correction on a control the template lacks changes nothing.
  for (const qv::swm::LAYOUT_FIX& fix : qv::swm::PageLayoutFixes(uiLanguage_)) {
    if (GetDlgItem(hWnd_, fix.controlId) == nullptr) continue;
    if (fix.grow) DialogUtil::ResizeControl(hWnd_, fix.controlId, fix.dx, fix.dy);
    else DialogUtil::MoveControl(hWnd_, fix.controlId, fix.dx, fix.dy);
  }
  SetFocus(GetDlgItem(hWnd_, kList));
  initialised_ = true;
  return true;
}

bool ApiControlSetSecurityWmark::IsPaperExcluded() {
  CApiPrinterData* pd = PrinterData();
  MAIN_PRIVATE_DATA* main = pd != nullptr ? pd->GetMainPrivateData() : nullptr;
  if (main == nullptr) return false;
  const LONG count = pd->GetModelRecordCount(MDT_MEDIA_SIZE);
  // The index comes from the job's data and may lie beyond this model's records. Such an index, or
  // a model without paper records, counts as not excluded.
  if (count <= 0 || main->paperIndex >= count) return false;
  const auto* size = reinterpret_cast<const MD_MEDIA_SIZE*>(pd->GetModelRecord(MDT_MEDIA_SIZE, main->paperIndex));
  return size != nullptr && qv::swm::IsPaperExcluded(size->ValueID, pd->GetBaseFeatures());
}

// Brings the controls in line with copy_ and the store. With reload set, the store's list is read
// again first; without it, the records already held are shown.
void ApiControlSetSecurityWmark::LoadPage(bool reload) {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr || hWnd_ == nullptr || copy_.empty() || !store_) return;
  const PRINTER_SETUP_BLOCK* setup = pd->GetPrinterSetup();
  // PDF output and some papers rule the feature out; the list stays disabled for them.
  offered_ = !(setup != nullptr && setup->pdlCode == 7) && !IsPaperExcluded();
  // Where it is ruled out nothing is forced for it either.
  if (!offered_) Copy()->dwEnabled = 0;
  selected_ = Copy()->dwEnabled != 0;
  // When the page loads with the watermark off, no forced settings are waiting to be undone. The
  // flag tells ApplyForcedSettings to leave the job alone, so values chosen on other tabs are not
  // replaced by defaults.
  unavailable_ = !selected_;
  if (reload) {
    if (pd->GetDevModeW() == nullptr || pd->GetMainPrivateData() == nullptr || setup == nullptr) return;
    store_->SetWriteBackDisabled(readOnly_);
    store_->Clear();
    store_->LoadList();
  }
  // Keeps typing within the length that the buffers in OnPageListChanged and CheckPageListOnLeave
  // are sized for, terminator included.
  SendDlgItemMessageW(hWnd_, kPages, EM_LIMITTEXT, WMARK_PAGE_LIST_EDIT_LIMIT, 0);
  // The pointers belong to the store and are stale once its list has been cleared and loaded, so
  // they are collected again before anything reads a name.
  names_.clear();
  for (DWORD i = 0; i < store_->GetCount(); ++i) names_.push_back(store_->GetAt(i));
  FillSelectionList();
  store_->FixColors();
  store_->FixColorIds();
  // Setting the edit control's text sends EN_CHANGE at once. With busy_ set, OnCommand drops it
  // and does not take it for the user's typing.
  busy_ = true;
  qv::fm::ShowPageMode(hWnd_, qv::fm::kSecurityWmarkPageControls, Copy()->dwPageMode, Copy()->szPageList);
  CheckDlgButton(hWnd_, kCover, Copy()->dwPrintOnCover != 0 ? BST_CHECKED : BST_UNCHECKED);
  busy_ = false;
  UpdateControls(true);
  if (!controlsEnabled_) {
    for (int id : {kLabel, kList, kAdd, kRemove, kEdit, kModeLabel, kAll, kFirst, kAllButFirst, kListed, kPages,
                   kPagesLabel, kCover}) {
      Enable(hWnd_, id, false);
    }
  }
  // Until the first reload, which OnSetActive asks for, MarkChanged does nothing, so filling the
  // page does not report a change.
  if (reload) loading_ = false;
}

// Rebuilds the combo box with "none" as item 0 and the entry at index i as item i + 1. On the way
// it renames the default entries in the store itself, then selects the entry that copy_ asks for.
void ApiControlSetSecurityWmark::FillSelectionList() {
  HWND list = GetDlgItem(hWnd_, kList);
  busy_ = true;
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  WCHAR none[261];
  char narrow[261];
  LoadText(kNoneText, none, narrow);
  SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(none[0] != 0 ? none : u"[None]"));
  const bool japanese = (uiLanguage_ & 0xFF) == 0x11;
  WCHAR wanted[41] = {};
  // The name field may be filled to its last character, so it is copied into a buffer one
  // character longer, which is zeroed and thus ends the string.
  std::memcpy(wanted, Copy()->szName, sizeof Copy()->szName);
  int found = -1;
  for (size_t i = 0; i < names_.size(); ++i) {
    SECURITY_WMARK_RECORD& r = *names_[i];
    if (i < kDefaultEntries) {
      WCHAR text[261], name[261];
      // Outside Japanese the first two defaults share text 8016 and differ by the suffix, " 1" for
      // index 0 and " 2" for index 1. In Japanese they use texts 8016 and 8020 and get no suffix.
      // Indexes 2 and 3 use 8017 and 8019 in each language.
      const WORD id = i == 0 ? kFirstDefault : i == 1 ? (japanese ? kSecondJapanese : kFirstDefault)
                                                : i == 2 ? kThirdDefault : kFourthDefault;
      LoadText(id, text, narrow);
      std::u16string shown(text);
      if (i < 2 && !japanese) shown += i == 0 ? u" 1" : u" 2";
      std::copy_n(shown.c_str(), std::min<size_t>(shown.size() + 1, 40), name);
      // A text of 40 or more characters is copied without its zero, so the name is cut to 39
      // characters here.
      name[39] = 0;
      qv::swm::CopyField(r.szName, 40, name);
      // The printed line gets the text without the number, which serves only to tell the two names
      // apart in the list.
      qv::swm::CopyField(r.szLine1Text, 40, text);
    }
    WCHAR item[41] = {};
    std::memcpy(item, r.szName, sizeof r.szName);
    if (SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item)) < 0) break;
    // Item 0 is the "none" line, hence the shift by one. OnCommand undoes it with item - 1.
    SendMessageW(list, CB_SETITEMDATA, i + 1, static_cast<LPARAM>(i));
    // A default entry is also found by index, because its name may have been stored in another
    // language. The last match wins: with index 1 stored and the wanted name at index 5, found
    // goes from 2 to 6, so an exact name further down beats an outdated index.
    if (SameName(item, wanted) || (i < kDefaultEntries && i == Copy()->dwSelectedIndex)) found = static_cast<int>(i) + 1;
  }
  const int item = selected_ && found > 0 ? found : 0;
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
  busy_ = false;
  SelectEntry(item);
}

// Makes the given combo box item the current entry and records its name and index in copy_. Item 0
// or less means "none" and leaves no current entry; dwEnabled is left to the callers.
void ApiControlSetSecurityWmark::SelectEntry(int item) {
  current_ = nullptr;
  if (item <= 0) {
    selected_ = false;
    return;
  }
  selected_ = true;
  WCHAR text[64] = {};
  SendDlgItemMessageW(hWnd_, kList, CB_GETLBTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text));
  currentIndex_ = 0;
  for (size_t i = 0; i < names_.size(); ++i) {
    // The entry is looked up by the text shown in the list. With no match the index stays 0, the
    // first default entry.
    if (SameName(names_[i]->szName, text)) currentIndex_ = static_cast<int>(i);
  }
  current_ = store_->GetAt(static_cast<DWORD>(currentIndex_));
  if (current_ == nullptr) return;
  qv::swm::CopyField(Copy()->szName, 40, current_->szName);
  Copy()->dwSelectedIndex = static_cast<DWORD>(currentIndex_);
  const PRINTER_SETUP_BLOCK* setup = PrinterData()->GetPrinterSetup();
  if (setup != nullptr && (setup->pdlFlags & 1) != 0) current_->bOverprint = 1;
}

// Decides whether the cover box can be used and what it holds. The result depends on the page mode
// and page list, so this runs again after either has changed.
void ApiControlSetSecurityWmark::ApplyCoverRule(bool enable) {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr || copy_.empty()) return;
  MAIN_PRIVATE_DATA* main = pd->GetMainPrivateData();
  const DWORD coverFlags = main != nullptr ? main->coverFlags : 0;
  if ((coverFlags & 1) == 0) {
    Copy()->dwPrintOnCover = 0;
    CheckDlgButton(hWnd_, kCover, BST_UNCHECKED);
    Enable(hWnd_, kCover, false);
    return;
  }
  // main cannot be null here: without it coverFlags is 0 and the branch above has returned.
  const qv::fm::COVER_CHECK decision =
      qv::fm::DecideCoverCheck(coverFlags, main->coverOptions, Copy()->dwPageMode, Copy()->szPageList, enable);
  qv::fm::ApplyCoverCheck(hWnd_, kCover, decision, &Copy()->dwPrintOnCover);
}

// Derives the state of the controls from the current entry, the user's rights and the page mode.
// Handlers that disable buttons or change the selection call it at the end to bring the page back
// in order.
void ApiControlSetSecurityWmark::UpdateControls(bool enable) {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr || hWnd_ == nullptr || copy_.empty()) return;
  Enable(hWnd_, kLabel, Enabled(enable));
  Enable(hWnd_, kList, Enabled(enable) && offered_);
  // On an NT 4 server a user without write access cannot change the list at all, so the three
  // buttons are off whatever entry is chosen.
  if (readOnly_ && pd->GetPlatform() == PLATFORM_NT4) {
    for (int id : {kAdd, kRemove, kEdit}) Enable(hWnd_, id, false);
  } else {
    Enable(hWnd_, kAdd, enable && offered_ && names_.size() < kMaxEntries);
    // A user without write access may change only entries of his own. A default entry can be
    // edited by those allowed, but not removed.
    const bool own = current_ != nullptr && (!readOnly_ || store_->IsUserEntry(current_->szName));
    Enable(hWnd_, kRemove, enable && own && current_->bDefaultEntry != 1);
    Enable(hWnd_, kEdit, enable && own);
  }
  const bool modes = selected_ && enable;
  for (int id : {kModeLabel, kAll, kFirst, kAllButFirst, kListed}) Enable(hWnd_, id, modes);
  // With no watermark chosen the page mode goes back to all pages, so an earlier choice of listed
  // pages does not linger in the copy.
  if (!selected_) Copy()->dwPageMode = WMARK_PAGES_ALL;
  const bool listed = enable && selected_ && Copy()->dwPageMode == WMARK_PAGES_LISTED;
  Enable(hWnd_, kPages, listed);
  Enable(hWnd_, kPagesLabel, listed);
  ApplyCoverRule(modes);
}

void ApiControlSetSecurityWmark::MarkChanged() {
  if (loading_) return;
  changed_ = true;
  PostPageChanged();
}

void ApiControlSetSecurityWmark::RepaintPreview() {
  if (hWnd_ == nullptr) return;
  InvalidateRect(hWnd_, &preview_, TRUE);
  UpdateWindow(hWnd_);
}

// Checks the text after each change. Accepted text goes into copy_, which therefore holds the last
// good list; refused text is replaced by that list.
void ApiControlSetSecurityWmark::OnPageListChanged() {
  char typed[WMARK_PAGE_LIST_EDIT_LIMIT + 1] = {};
  GetDlgItemTextA(hWnd_, kPages, typed, sizeof typed);
  if (qv::fm::IsValidPageRangeText(typed)) {
    qv::swm::CopyField(Copy()->szPageList, sizeof Copy()->szPageList, typed);
    return;
  }
  HWND edit = GetDlgItem(hWnd_, kPages);
  DWORD start = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  char kept[WMARK_PAGE_LIST_EDIT_LIMIT + 1] = {};
  std::memcpy(kept, Copy()->szPageList, WMARK_PAGE_LIST_EDIT_LIMIT);
  busy_ = true;
  SetDlgItemTextA(hWnd_, kPages, kept);
  busy_ = false;
  // The caret has already moved past the refused character, so it goes back by one. If a character
  // typed at the end of "1-3" is refused, start is 4 and the caret returns to 3; at 0 it stays at
  // 0.
  const LPARAM caret = start > 0 ? static_cast<LPARAM>(start - 1) : 0;
  SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(caret), caret);
}

// Returns true when the page may be left. The list is tested only when the watermark is on and
// listed pages are chosen, and an empty list fails then. On failure the text is selected for
// retyping, and callers pass the false on to hold the user here.
bool ApiControlSetSecurityWmark::CheckPageListOnLeave() {
  if (copy_.empty() || hWnd_ == nullptr || Copy()->dwEnabled == 0 || Copy()->dwPageMode != WMARK_PAGES_LISTED) {
    return true;
  }
  char typed[WMARK_PAGE_LIST_EDIT_LIMIT + 1] = {};
  GetDlgItemTextA(hWnd_, kPages, typed, sizeof typed);
  if (typed[0] != 0 && qv::fm::ValidatePageRangeText(typed)) return true;
  MessageBeep(0xFFFFFFFF);
  ShowTextMessage(kPagesMessage, kCaption, MB_OK | MB_ICONWARNING);
  HWND edit = GetDlgItem(hWnd_, kPages);
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  return false;
}

// Handles the page's own commands. Nothing is done before InitPage has made the copy and the
// store.
void ApiControlSetSecurityWmark::OnCommand(int id, int code) {
  if (busy_ || copy_.empty() || !store_) return;
  switch (id) {
    case kList: {
      // The box also sends notifications while the user moves through it; only a confirmed choice
      // is acted on.
      if (code != CBN_SELENDOK) return;
      const int item = static_cast<int>(SendDlgItemMessageW(hWnd_, kList, CB_GETCURSEL, 0, 0));
      currentIndex_ = item > 0 ? item - 1 : 0;
      // Choosing "none" switches the feature off in the copy. What was forced on other settings is
      // undone later, when ApplyForcedSettings runs.
      Copy()->dwEnabled = item > 0 ? 1 : 0;
      SelectEntry(item);
      if (selected_) {
        if (!names_.empty()) qv::fm::PreviewState().PreviewLayoutChanged = 1;
        busy_ = true;
        qv::fm::ShowPageMode(hWnd_, qv::fm::kSecurityWmarkPageControls, Copy()->dwPageMode, Copy()->szPageList);
        busy_ = false;
      }
      UpdateControls(true);
      RepaintPreview();
      MarkChanged();
      return;
    }
    case kEdit:
    case kAdd:
    case kRemove:
      // The three buttons stay disabled while a dialog or question is open, so a second operation
      // cannot start on the same list. UpdateControls then enables those that fit the new state.
      for (int b : {kAdd, kRemove, kEdit}) Enable(hWnd_, b, false);
      if (id == kEdit) EditEntry(nullptr, nullptr);
      else if (id == kAdd) AddEntry();
      else RemoveEntry();
      UpdateControls(true);
      return;
    case kPages:
      if (code == EN_CHANGE) OnPageListChanged();
      else if (code == EN_KILLFOCUS) ApplyCoverRule(true);
      return;
    case kAll:
    case kFirst:
    case kAllButFirst:
      Copy()->dwPageMode = id == kAll ? WMARK_PAGES_ALL : id == kFirst ? WMARK_PAGES_FIRST : WMARK_PAGES_ALL_BUT_FIRST;
      Enable(hWnd_, kPages, false);
      Enable(hWnd_, kPagesLabel, false);
      busy_ = true;
      SetDlgItemTextA(hWnd_, kPages, "");
      busy_ = false;
      // The EN_CHANGE that would have emptied the stored list was dropped by busy_, so it is
      // cleared directly, before ApplyCoverRule reads it.
      std::memset(Copy()->szPageList, 0, sizeof Copy()->szPageList);
      ApplyCoverRule(true);
      MarkChanged();
      return;
    case kListed:
      Copy()->dwPageMode = WMARK_PAGES_LISTED;
      // The edit box must be enabled before it is given the focus below, since a disabled window
      // does not take keyboard input.
      Enable(hWnd_, kPages, true);
      Enable(hWnd_, kPagesLabel, true);
      ApplyCoverRule(true);
      SetFocus(GetDlgItem(hWnd_, kPages));
      MarkChanged();
      return;
    case kCover:
      Copy()->dwPrintOnCover = IsDlgButtonChecked(hWnd_, kCover) == BST_CHECKED ? 1 : 0;
      RepaintPreview();
      LoadPage(false);
      return;
    // Only noted here. WM_DESTROY reads it to decide whether the settings are to be forced as the
    // window goes.
    case IDOK: lastSheetCommand_ = 1; return;
    case IDCANCEL: lastSheetCommand_ = 0; return;
    default: return;
  }
}

// Gives an index into names_, not a combo box item, which is one higher. Null or an unknown name
// gives -1.
int ApiControlSetSecurityWmark::FindListItemByName(const WCHAR* pName) const {
  if (pName == nullptr) return -1;
  for (size_t i = 0; i < names_.size(); ++i) {
    if (SameName(names_[i]->szName, pName)) return static_cast<int>(i);
  }
  return -1;
}

// Tells whether an entry's name may not be taken over. Default entries are always protected; for a
// user without write access, so are entries that are not his own. The index must be -1 or valid
// for names_.
bool ApiControlSetSecurityWmark::Protected(int index) {
  if (index < 0) return false;
  if (index < static_cast<int>(kDefaultEntries)) return true;
  return readOnly_ && !store_->IsUserEntry(names_[static_cast<size_t>(index)]->szName);
}

void ApiControlSetSecurityWmark::Append(const SECURITY_WMARK_RECORD& edited, bool select) {
  // A definition made from a default one under a new name is the user's, and may be deleted.
  SECURITY_WMARK_RECORD record = edited;
  record.bDefaultEntry = 0;
  // If the store refuses the record, nothing else has been touched yet and the page stays as it
  // was.
  if (store_->Append(&record, readOnly_) == nullptr) return;
  names_.clear();
  for (DWORD i = 0; i < store_->GetCount(); ++i) names_.push_back(store_->GetAt(i));
  // Stored before the list is filled, because FillSelectionList uses this name to select the new
  // entry.
  qv::swm::CopyField(Copy()->szName, 40, record.szName);
  if (select) {
    selected_ = true;
    Copy()->dwEnabled = 1;
  }
  FillSelectionList();
  RepaintPreview();
  store_->SaveList();
}

// A negative index does nothing, so EditNewEntry can pass on the -1 that means no replacement.
// current_ is dropped because its record may be gone; callers must fill the list again to get a
// current entry.
void ApiControlSetSecurityWmark::RemoveIndex(int index) {
  if (index < 0) return;
  store_->RemoveAt(static_cast<DWORD>(index));
  names_.clear();
  for (DWORD i = 0; i < store_->GetCount(); ++i) names_.push_back(store_->GetAt(i));
  current_ = nullptr;
}

// Opens the properties dialog, or calls runner_ in its place if one is set. The dialog may put
// another holder into *ppHolder, so callers compare the pointer afterwards and take that one over.
bool ApiControlSetSecurityWmark::RunDialog(int mode, CSWSettings** ppHolder) {
  // The properties dialog has buttons of its own letters: the page's keys rest while it is open.
  UnregisterHotKeys();
  bool ok = false;
  if (runner_) {
    ok = runner_(mode, ppHolder);
  } else {
    CApiPrinterData* pd = PrinterData();
    ok = RunSecurityWmarkPropertiesDlg(pd, collection_, hWnd_, instance_, mode, collection_->GetUIManager(),
                                       pd->GetDevModeW(), pd->GetMainPrivateData(), ppHolder);
  }
  RegisterHotKeys();
  return ok;
}

// Hot keys apply to the whole system, not just this window, so they are held only while needed.
// The flag keeps a second call from registering them twice.
void ApiControlSetSecurityWmark::RegisterHotKeys() {
  if (hWnd_ == nullptr || hotKeys_) return;
  // The letter serves directly as key code, since the virtual key codes of A to Z equal their
  // capital letters.
  for (int i = 0; i < 3; ++i) RegisterHotKey(hWnd_, kHotKeyBase + i, MOD_ALT, static_cast<UINT>(letters_[i]));
  hotKeys_ = true;
}

void ApiControlSetSecurityWmark::UnregisterHotKeys() {
  if (!hotKeys_) return;
  for (int i = 0; i < 3; ++i) UnregisterHotKey(hWnd_, kHotKeyBase + i);
  hotKeys_ = false;
}

void ApiControlSetSecurityWmark::OnHotKey(LPARAM lParam) {
  // The high word of WM_HOTKEY's parameter is the key code and the low word the modifiers, so the
  // button is found by its letter.
  const UINT key = HIWORD(static_cast<DWORD>(lParam));
  static constexpr int kButtons[] = {kAdd, kRemove, kEdit};
  for (int i = 0; i < 3; ++i) {
    if (key == static_cast<UINT>(letters_[i])) {
      PressButton(kButtons[i]);
      return;
    }
  }
}

void ApiControlSetSecurityWmark::AddEntry() {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr || !store_) return;
  if (names_.size() >= kMaxEntries) qv::fm::PreviewState().PreviewLayoutChanged = 1;
  // A new definition starts from the holder's defaults; the holder belongs to this operation.
  auto holder = std::make_unique<CSWSettings>(pd);
  holder->SetDefaults(pd);
  CSWSettings* raw = holder.get();
  const bool ok = RunDialog(0, &raw);
  if (raw != holder.get()) holder.reset(raw);  // the dialog handed over a holder of its own
  // The dialog may also have left a null pointer, which makes the holder empty even with a true
  // result.
  if (ok && holder) {
    // The record belongs to the holder and not to the store, so the reference stays good when
    // RemoveIndex deletes an entry below.
    const SECURITY_WMARK_RECORD& r = holder->Entry();
    const int taken = FindListItemByName(r.szName);
    if (taken < 0) {
      Append(r, true);
    } else if (Protected(taken)) {
      ShowTextMessage(kDefaultTaken, kCaption, MB_OK | MB_ICONWARNING);
      EditNewEntry(holder.get(), nullptr);
    } else if (ShowTextMessage(kCustomTaken, kCaption, MB_OKCANCEL | MB_ICONWARNING) == IDOK) {
      RemoveIndex(taken);
      Append(r, true);
    } else {
      std::memset(Copy()->szName, 0, sizeof Copy()->szName);
      EditNewEntry(holder.get(), nullptr);
    }
  }
  UpdateControls(true);
}

// Runs the dialog in edit mode over a copy of `edited` until the user cancels (false) or gives
// a name that may be stored (true, `edited` holds the values). A name of a protected entry is
// refused with its message; a name of another custom entry asks whether to replace it, and
// *pReplace is its index then (-1 otherwise). The dialog comes back with the user's values.
bool ApiControlSetSecurityWmark::EditUntilUsable(SECURITY_WMARK_RECORD& edited, int ownIndex, int* pReplace) {
  CApiPrinterData* pd = PrinterData();
  *pReplace = -1;
  for (;;) {
    // A new holder for each round, filled from the values of the last one, so a refused name costs
    // the user nothing else that was typed.
    auto copy = std::make_unique<CSWSettings>(pd);
    copy->Entry() = edited;
    CSWSettings* raw = copy.get();
    const bool ok = RunDialog(1, &raw);
    if (raw != copy.get()) copy.reset(raw);
    if (!ok || !copy) return false;
    edited = copy->Entry();
    const int taken = FindListItemByName(edited.szName);
    // Keeping one's own name is no clash. For a new entry ownIndex is -1, and a name already in
    // the list then always goes on to the checks below.
    if (taken < 0 || taken == ownIndex) return true;
    if (Protected(taken)) {
      ShowTextMessage(kDefaultTaken, kCaption, MB_OK | MB_ICONWARNING);
    } else if (ShowTextMessage(kCustomTaken, kCaption, MB_OKCANCEL | MB_ICONWARNING) == IDOK) {
      *pReplace = taken;
      return true;
    }
  }
}

// Used after AddEntry met a name that was taken: the dialog opens again with the values entered
// until the name can be stored or the user gives up.
void ApiControlSetSecurityWmark::EditNewEntry(CSWSettings* pHolder, const WCHAR*) {
  if (pHolder == nullptr || PrinterData() == nullptr) return;
  qv::fm::PreviewState().PreviewLayoutChanged = 1;
  SECURITY_WMARK_RECORD edited = pHolder->Entry();
  int replace = -1;
  if (EditUntilUsable(edited, -1, &replace)) {
    RemoveIndex(replace);
    Append(edited, true);
  }
  UpdateControls(true);
}

// Edits the given holder's entry, or the current one if it is null. The result is stored in one of
// three ways: over another custom entry, in place under the same name, or as a new entry under a
// new name.
bool ApiControlSetSecurityWmark::EditEntry(CSWSettings* pEntry, const WCHAR* pOldName) {
  const SECURITY_WMARK_RECORD* source = pEntry != nullptr ? &pEntry->Entry() : current_;
  if (source == nullptr || PrinterData() == nullptr || !store_) {
    UpdateControls(true);
    return false;
  }
  qv::fm::PreviewState().PreviewLayoutChanged = 1;
  // Work goes on with copies of the record and its old name, because source may point into the
  // store, where RemoveIndex would invalidate it.
  SECURITY_WMARK_RECORD edited = *source;
  WCHAR oldName[40] = {};
  qv::swm::CopyField(oldName, 40, pOldName != nullptr ? pOldName : source->szName);
  const int oldIndex = FindListItemByName(oldName);
  int replace = -1;
  if (!EditUntilUsable(edited, oldIndex, &replace)) {
    UpdateControls(true);
    return false;
  }
  const int newIndex = FindListItemByName(edited.szName);
  if (replace >= 0) {
    // Another custom entry's name, confirmed: that entry gives way to the edit, and the edited
    // entry is not kept twice.
    const bool dropOld = oldIndex >= static_cast<int>(kDefaultEntries);
    // The higher index goes first, so that the lower one still names the same entry. With old
    // entry 6 and replaced entry 4, first is 6 and second 4. If the old entry is default 2 and 5
    // is replaced, both are 5 and one entry is removed.
    const int first = std::max(replace, dropOld ? oldIndex : -1), second = std::min(replace, dropOld ? oldIndex : replace);
    RemoveIndex(first);
    if (second != first) RemoveIndex(second);
    Append(edited, false);
  } else if (newIndex >= 0 && newIndex == oldIndex) {
    *names_[static_cast<size_t>(oldIndex)] = edited;
    current_ = names_[static_cast<size_t>(oldIndex)];
    RepaintPreview();
    store_->SaveList();
  } else {
    // A new name: a custom entry is renamed (moves to the end), a default one stays.
    if (oldIndex >= static_cast<int>(kDefaultEntries)) RemoveIndex(oldIndex);
    Append(edited, false);
  }
  UpdateControls(true);
  return true;
}

// Deletes the current entry after a question, unless it is a default one. The watermark is then
// switched off and the list returns to "none"; no neighbouring entry is chosen.
void ApiControlSetSecurityWmark::RemoveEntry() {
  if (!names_.empty() && current_ != nullptr && current_->bDefaultEntry != 1 &&
      ShowTextMessage(kDeleteQuestion, kCaption, MB_YESNOCANCEL | MB_ICONWARNING) == IDYES) {
    RemoveIndex(currentIndex_);
    selected_ = false;
    Copy()->dwEnabled = 0;
    std::memset(Copy()->szName, 0, sizeof Copy()->szName);
    currentIndex_ = 0;
    FillSelectionList();
    RepaintPreview();
    store_->SaveList();
  }
  UpdateControls(true);
}

// With the watermark on, sets the job's other settings to what it requires. With it off, puts the
// printer's stored values back, but only if unavailable_ does not say that there is nothing to
// undo.
void ApiControlSetSecurityWmark::ApplyForcedSettings() {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr || copy_.empty()) return;
  const PRINTER_SETUP_BLOCK* setup = pd->GetPrinterSetup();
  const BYTE pdl = setup != nullptr ? setup->pdlCode : 0;
  std::vector<const MD_DEFAULT_RESOLUTION*> records;
  for (LONG i = 0, n = pd->GetModelRecordCount(MDT_DEFAULT_RESOLUTION); i < n; ++i) {
    records.push_back(
        reinterpret_cast<const MD_DEFAULT_RESOLUTION*>(pd->GetModelRecord(MDT_DEFAULT_RESOLUTION, static_cast<WORD>(i))));
  }
  const qv::swm::FORCE_MODEL model{pdl, pd->GetBaseFeatures(),
                                   qv::swm::DefaultResolutionFor(records.data(), records.size(), pdl)};
  const auto section = [pd](WORD id) { return reinterpret_cast<BYTE*>(pd->GetPrivateData(id, 0)); };
  const qv::swm::FORCED_JOB job{pd->GetDevModeW(), pd->GetMainPrivateData(), section(kTextWatermarkSection),
                                section(kPosterSection)};
  if (Copy()->dwEnabled != 0) {
    qv::swm::ForceSecuritySettings(job, model);
    return;
  }
  if (unavailable_) return;
  // What was forced goes back to the printer's defaults: its stored DEVMODE.
  DEVMODEW* stored = pd->GetSpoolerDevModeW();
  // Leaving here, or below for want of the main section, keeps unavailable_ unset, so the restore
  // is tried again at the next run.
  if (stored == nullptr) return;
  qv::swm::FORCED_JOB source;
  source.devMode = stored;
  source.main = reinterpret_cast<MAIN_PRIVATE_DATA*>(pd->FindPrivateDataW(stored, PRIVATE_DATA_ID_MAIN, 0));
  if (source.main == nullptr) return;
  source.textWatermark = reinterpret_cast<BYTE*>(pd->FindPrivateDataW(stored, kTextWatermarkSection, 0));
  source.poster = reinterpret_cast<BYTE*>(pd->FindPrivateDataW(stored, kPosterSection, 0));
  qv::swm::RestoreSecuritySettings(job, source, model);
  // Restored once: a later run (the sheet's OK, after the user went on to other tabs) would put
  // the defaults over what was chosen there since.
  unavailable_ = true;
}

// Registers the hot keys, then reads the list again, so the page shows what is stored now and not
// what was there at its last visit.
void ApiControlSetSecurityWmark::OnSetActive() {
  RegisterHotKeys();
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr || pd->GetDevModeW() == nullptr || pd->GetMainPrivateData() == nullptr ||
      pd->GetPrinterSetup() == nullptr || copy_.empty() || !store_) {
    return;
  }
  LoadPage(true);
  UpdateControls(true);
}

// The page list is checked before anything is forced or saved; a false result keeps the user on
// this page.
bool ApiControlSetSecurityWmark::OnKillActive() {
  UnregisterHotKeys();
  if (!CheckPageListOnLeave()) return false;
  ApplyForcedSettings();
  // The default entries carry the names of the language shown: the list keeps them so.
  if (store_) store_->SaveList();
  return true;
}

bool ApiControlSetSecurityWmark::OnApply() {
  CApiPrinterData* pd = PrinterData();
  if (pd != nullptr && !copy_.empty()) {
    PRIVATE_SECTION_HEADER* h = pd->GetPrivateData(PRIVATE_DATA_ID_SECURITYWMARK, 0);
    // Bounded by both sizes, so neither a shorter stored section nor the copy is overrun.
    if (h != nullptr) std::memcpy(h, copy_.data(), std::min<size_t>(h->dwSize, copy_.size()));
  }
  ApplyForcedSettings();
  // A user who may not write the printer's data of an NT 4 server has no list of his own.
  CApiPrinterData* data = PrinterData();
  if (store_ && !(readOnly_ && data != nullptr && data->GetPlatform() == PLATFORM_NT4)) store_->SaveList();
  return true;
}

// Asked before the sheet closes: a bad page list holds it open, and a change made on this page is
// passed on to the module's change mark.
bool ApiControlSetSecurityWmark::CanClose() {
  if (!CheckPageListOnLeave()) return false;
  if (changed_) qv::fm::MarkPluginChanged(PrinterData());
  return true;
}

void ApiControlSetSecurityWmark::BindPrinterData(CApiPrinterData* pPrinterData) {
  if (collection_ == nullptr || pPrinterData == nullptr) return;
  if (pPrinterData->GetMainPrivateData() == nullptr || pPrinterData->GetDevModeW() == nullptr) return;
  if (store_) {
    // Clearing the store leaves current_ and names_ pointing at old records, so both are emptied
    // at once; LoadPage collects them again if the window exists.
    store_->Clear();
    store_->LoadList();
    current_ = nullptr;
    names_.clear();
  }
  if (!copy_.empty() && hWnd_ != nullptr) LoadPage(false);
}

// Returns a copy of the current record with its computed lines filled in, or a zeroed record if
// there is none. The pointers in lines lead into that copy, so the stored record is not altered.
SECURITY_WMARK_RECORD ApiControlSetSecurityWmark::PreviewDefinition() {
  SECURITY_WMARK_RECORD shown{};
  if (current_ == nullptr) return shown;
  shown = *current_;
  // Facts of the machine, the user and the clock are composed for the picture only: the list
  // shared by every user of the printer keeps the item codes alone.
  CSWLineText facts(PrinterData(), nullptr);
  const struct {
    DWORD item;
    WCHAR* text;
  } lines[] = {{shown.dwLine1Item, shown.szLine1Text}, {shown.dwLine2Item, shown.szLine2Text},
               {shown.dwLine3Item, shown.szLine3Text}};
  for (const auto& line : lines) {
    switch (line.item) {
      // Only these item codes get a composed text; for other codes the line keeps the text stored
      // in the record.
      case 2: case 3: case 4: case 5: case 7: case 8: case 10: {
        WCHAR composed[64] = {};
        facts.ComposeLineText(line.item, composed, line.text);
        // The text is composed in a larger buffer, apart from its input, and cut to 39 characters
        // to fit the record's field.
        composed[39] = 0;
        qv::swm::CopyField(line.text, 40, composed);
        break;
      }
      default: break;
    }
  }
  return shown;
}

void ApiControlSetSecurityWmark::PaintPreview() {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(hWnd_, &ps);
  RECT visible{};
  CApiPrinterData* pd = PrinterData();
  // Draws only when the area to be repainted touches the preview. BeginPaint and EndPaint run
  // either way, since without them the area stays invalid and WM_PAINT keeps coming.
  if (dc != nullptr && pd != nullptr && IntersectRect(&visible, &ps.rcPaint, &preview_)) {
    SECURITY_WMARK_RECORD shown = PreviewDefinition();
    qv::fm::CDrawPreview preview(hWnd_, pd->GetMainPrivateData(), collection_->GetUIManager(), pd, pd->GetDevModeW(),
                                 current_ != nullptr ? &shown : nullptr, selected_ ? 1 : 0);
    preview.Paint(&ps, kPreview);
  }
  EndPaint(hWnd_, &ps);
}

void ApiControlSetSecurityWmark::HookButtons() {
  for (int id : {kEdit, kRemove, kAdd}) {
    HWND button = GetDlgItem(hWnd_, id);
    if (button == nullptr) continue;
    auto& hooks = ButtonHooks();
    // InitPage can run again on the same window. Hooking a button twice would store ButtonProc as
    // the button's own procedure, and it would then call itself without end.
    if (std::any_of(hooks.begin(), hooks.end(), [button](const auto& h) { return h.first == button; })) continue;
    const auto own = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(button, GWLP_WNDPROC));
    // The entry is added before the procedure is exchanged, so ButtonProc finds the original from
    // the first message on.
    hooks.push_back({button, BUTTON_HOOK{this, own}});
    SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ButtonProc));
  }
}

void ApiControlSetSecurityWmark::PressButton(int id) {
  HWND button = GetDlgItem(hWnd_, id);
  if (button == nullptr || !IsWindowEnabled(button)) return;
  SetFocus(button);
  // Posted and not sent, so the key handler returns before the command opens a dialog. A disabled
  // button is left alone above, as a mouse click would leave it.
  PostMessageW(hWnd_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

LRESULT ApiControlSetSecurityWmark::ButtonProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto& hooks = ButtonHooks();
  const auto it = std::find_if(hooks.begin(), hooks.end(), [hWnd](const auto& h) { return h.first == hWnd; });
  if (it == hooks.end()) return DefWindowProcW(hWnd, msg, wParam, lParam);
  // Taken by value because the entry may be erased on the next line, while the last message still
  // has to reach the button's own procedure.
  const BUTTON_HOOK hook = it->second;
  // Windows can give the handle to a later window, so the entry must not outlive the button.
  if (msg == WM_NCDESTROY) hooks.erase(it);
  if (msg == WM_GETDLGCODE) {
    // Enter and the button's letter on a focused list button press that button once, neither
    // the sheet's default button nor a control whose mnemonic is the letter.
    const auto* m = reinterpret_cast<const MSG*>(lParam);
    const LRESULT own = CallWindowProcW(hook.own, hWnd, msg, wParam, lParam);
    const char letter = hook.page->LetterOf(GetDlgCtrlID(hWnd));
    // The message pointer may be null when the dialog manager only asks for the button's type. A
    // key press carries the capital letter's code and a character message may carry either case,
    // so for 'D' both 'D' and 'd' are claimed.
    const bool mine = m != nullptr && (m->message == WM_KEYDOWN || m->message == WM_CHAR) &&
                      (m->wParam == VK_RETURN || m->wParam == static_cast<WPARAM>(letter) ||
                       m->wParam == static_cast<WPARAM>(letter - 'A' + 'a'));
    return mine ? own | DLGC_WANTMESSAGE : own;
  }
  if (msg == WM_KEYDOWN && hook.page->hWnd_ != nullptr) {
    const int id = GetDlgCtrlID(hWnd);
    const char letter = hook.page->LetterOf(id);
    // The key is handled here and not passed on, so the button does not act on it a second time.
    if (wParam == VK_RETURN || wParam == static_cast<WPARAM>(letter)) {
      hook.page->PressButton(id);
      return 0;
    }
    if (wParam == VK_TAB) {
      // The focus moves on as the dialog manager moves it; no key press is made up.
      const bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
      // WM_NEXTDLGCTL goes to the parent if there is one, so the focus can move on to controls
      // outside this page; a nonzero wParam moves it backwards.
      SendMessageW(GetParent(hook.page->hWnd_) != nullptr ? GetParent(hook.page->hWnd_) : hook.page->hWnd_,
                   WM_NEXTDLGCTL, back ? 1 : 0, 0);
      return 0;
    }
  }
  return CallWindowProcW(hook.own, hWnd, msg, wParam, lParam);
}

INT_PTR ApiControlSetSecurityWmark::OnPageMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: return TRUE;
    case WM_PAINT:
      // PaintPreview has already validated the window, so TRUE tells the dialog manager that the
      // message is done.
      PaintPreview();
      return TRUE;
    case WM_CONTEXTMENU: return TRUE;
    case WM_HOTKEY:
      OnHotKey(lParam);
      return FALSE;
    case WM_HELP:
      qv::fm::OpenModuleHelpTopic(PrinterData(), uiLanguage_, "IDH_Plug_ins.htm");
      return TRUE;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return FALSE;
    case WM_DESTROY:
      // The hot keys and forced settings are dealt with before hWnd_ is cleared, because
      // UnregisterHotKeys still needs the handle.
      UnregisterHotKeys();
      if (lastSheetCommand_ == 1) ApplyForcedSettings();
      // Cleared only if it is still this window, so a page created in the meantime keeps its
      // handle.
      if (hWnd_ == hWnd) hWnd_ = nullptr;
      return FALSE;
    default: return FALSE;
  }
}
