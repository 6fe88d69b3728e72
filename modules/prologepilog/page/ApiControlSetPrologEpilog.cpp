/*
 * Runs the property page on which a user edits the command-file list and each entry's insertion
 * point. Initialise copies the section to copy_ and loads store_; Refresh works out what is
 * allowed and calls FillList, which leads through ApplySelection to UpdateEntryControls, where the
 * controls are set from the selected entry. OnCommand changes that entry through current_, a
 * pointer into store_ that has to be set again whenever the list changes. The list is saved when
 * the page is left or applied, while the section in the DEVMODE is written only by OnApply.
 */
#include "ApiControlSetPrologEpilog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "CApiCtrlSetCollection.h"
#include "CApiPrinterData.h"
#include "CApiUIManager.h"
#include "PrologEpilogPageRules.h"
#include "ResourceLibraryCalls.h"
#include "dialogs/PanelUtil.h"
#include "devmode/BaseFeatures.h"
#include "dialogs/PanelPage.h"
#include "platform/commdlg.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/resources.h"
#include "platform/sysinfo.h"
#include "platform/text.h"
#include "printerdata/UiCodePage.h"

namespace {

using qv::prologepilog::kMaxEntries;

constexpr WORD kNoneText = 1728, kRangeMessage = 520, kCaption = 8, kRemoveQuestion = 1726, kRemoveCaption = 1727,
               kAddTitle = 1721, kTextFiles = 1719, kAllFiles = 1720;
// A multiple selection comes back in a single buffer, so it needs room for many names and not for
// one path.
constexpr size_t kChosenChars = 32768;
constexpr WORD kPicture = 1066;  // the maker's picture of the resource library
constexpr int kPicturePlace = 30003;
constexpr int kHelpDialog = 4400;  // help and layout corrections name every variant of the page so

// Control texts set at initialisation.
constexpr struct {
  int id;
  WORD text;
} kTexts[] = {{ApiControlSetPrologEpilog::kLabel, 1701},     {ApiControlSetPrologEpilog::kAdd, 1752},
              {ApiControlSetPrologEpilog::kRemove, 956},     {ApiControlSetPrologEpilog::kEdit, 1754},
              {ApiControlSetPrologEpilog::kPointLabel, 1722}, {ApiControlSetPrologEpilog::kPointNone, 1704},
              {ApiControlSetPrologEpilog::kJobStart, 1705},  {ApiControlSetPrologEpilog::kJobEnd, 1706},
              {ApiControlSetPrologEpilog::kPageStart, 1707}, {ApiControlSetPrologEpilog::kPageEnd, 1708},
              {ApiControlSetPrologEpilog::kOdd, 1723},       {ApiControlSetPrologEpilog::kEven, 1724},
              {ApiControlSetPrologEpilog::kListed, 1725},    {ApiControlSetPrologEpilog::kHint, 1711}};

void Enable(HWND hWnd, int id, bool enable) {
  // A control that the dialog lacks is passed over.
  if (HWND item = GetDlgItem(hWnd, id)) EnableWindow(item, enable ? TRUE : FALSE);
}

bool IsPagePoint(LONG point) { return point == PROLOG_POINT_PAGE_START || point == PROLOG_POINT_PAGE_END; }

}  // namespace

// The window goes while the members still exist, because its messages reach store_ and current_
// through OnPageMessage.
ApiControlSetPrologEpilog::~ApiControlSetPrologEpilog() { DestroyPage(); }

// Returns the section size for the module's own id and -1 for another. The defaults are written
// only for qualifier 1 with a buffer, which must hold a whole PROLOG_EPILOG_SETTINGS; a null
// buffer just asks for the size.
int ApiControlSetPrologEpilog::GetDataById(int id, void* pData, int qualifier) {
  if (id != PRIVATE_DATA_ID_PROLOGEPILOG) return -1;
  if (pData != nullptr && qualifier == 1) {
    PROLOG_EPILOG_SETTINGS fresh{};
    fresh.header = qv::privdata::MakeHeader(PRIVATE_DATA_ID_PROLOGEPILOG, 0, PRIVATE_DATA_SIZE_PROLOGEPILOG);
    std::memcpy(pData, &fresh, sizeof fresh);
  }
  return static_cast<int>(sizeof(PROLOG_EPILOG_SETTINGS));
}

int ApiControlSetPrologEpilog::SetDataById(int id, void* pData, int qualifier) {
  return TakeInstance(id, pData, qualifier, PRIVATE_DATA_ID_PROLOGEPILOG);
}

// Chooses the dialog template and code page from the user interface language and the Windows major
// version, the low byte of GetVersion. The switch overrides the defaults set before it: with major
// version 6, language 2 keeps template 11108 and language 25 takes 241, both with code page 1251.
void ApiControlSetPrologEpilog::SelectTemplate() {
  CApiPrinterData* pd = PrinterData();
  const DWORD user = pd != nullptr ? pd->GetUserLanguage() : 0x0409;
  language_ = UiLanguageFromSetup(user, pd != nullptr ? pd->GetPrinterSetup() : nullptr);
  const DWORD language = language_ & 0xFF;
  const DWORD version = GetVersion();
  const DWORD major = version & 0xFF;
  const bool vista = major >= 6;
  // Below major version 6, newer equals older, so the choice between them then makes no
  // difference.
  const WORD older = major >= 5 ? 241 : 4400;
  const WORD newer = vista ? 11108 : older;
  codePage_ = 1252;
  templateId_ = newer;
  switch (language) {
    case 1: case 41: templateId_ = 228; codePage_ = 1256; break;
    case 13: templateId_ = 228; codePage_ = 1255; break;
    case 17: templateId_ = 242; codePage_ = 932; break;
    case 18: templateId_ = 243; codePage_ = 949; break;
    case 192: templateId_ = 244; codePage_ = 936; break;
    case 193: templateId_ = 245; codePage_ = 950; break;
    case 2: codePage_ = 1251; break;
    case 25: templateId_ = older; codePage_ = 1251; break;
    case 5: case 14: case 21: case 24: codePage_ = 1250; break;
    case 8: templateId_ = older; codePage_ = 1253; break;
    case 30: templateId_ = older; codePage_ = 874; break;
    case 31: codePage_ = 1254; break;
    case 39: codePage_ = 1257; break;
    case 9: break;
    default: {
      // An unlisted setup language falls back on the user's own language id. On version 6, user
      // 1031 has low byte 7 and gets the newer template, while 3084 has low byte 12 but is
      // excluded and gets the older.
      const DWORD primary = user & 0xFF;
      const bool western = primary == 7 || primary == 10 || primary == 16 || primary == 19 ||
                           (primary == 12 && user != 3084) || (primary == 22 && user != 2070);
      templateId_ = vista && western ? newer : older;
      break;
    }
  }
}

bool ApiControlSetPrologEpilog::ShowPage(HWND hParent) {
  // A parent means that a window may be created again, and its empty controls need Initialise to
  // run once more.
  if (hParent != nullptr) initialised_ = false;
  return qv::fm::ShowPanelPage(&hWnd_, hParent, x_, y_, [&] { return CreatePage(hParent); }, [&] { Initialise(); });
}

void ApiControlSetPrologEpilog::Initialise() {
  if (initialised_ || hWnd_ == nullptr) return;
  for (const auto& t : kTexts) {
    WCHAR wide[261];
    char narrow[261];
    // When a text cannot be loaded, the control keeps the one from its template.
    if (LoadText(t.text, wide, narrow) && wide[0] != 0) SetDlgItemTextW(hWnd_, t.id, wide);
  }
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return;
  devMode_ = pd->GetDevModeW();
  main_ = pd->GetMainPrivateData();
  setup_ = pd->GetPrinterSetup();
  const auto* section = reinterpret_cast<const PROLOG_EPILOG_SETTINGS*>(pd->GetPrivateData(PRIVATE_DATA_ID_PROLOGEPILOG, 0));
  // Leaving here keeps initialised_ false, so a later ShowPage tries again; store_ may still be
  // null, which the handlers test for.
  if (devMode_ == nullptr || main_ == nullptr || setup_ == nullptr || section == nullptr) return;
  copy_ = *section;
  hasCopy_ = true;
  baseFeatures_ = pd->GetBaseFeatures();
  CApiUIManager* ui = collection_->GetUIManager();
  ansiSheet_ = ui != nullptr && ui->GetSheetKind() == 3;
  entrySelected_ = copy_.nEnabled != 0;
  readOnly_ = !pd->CanWritePrinterData(pd->GetOwnHandle());
  // The store consults the page's own copy_, not the DEVMODE's section, so a replaced DEVMODE
  // leaves no dangling pointer in it.
  store_ = std::make_unique<CPrologEpilogLinkFromToReg>(pd, &copy_);
  store_->SetReadOnly(readOnly_);
  store_->LoadList();
  // This has to follow the load, which needed the stored nTempList to choose its values.
  copy_.nTempList = 0;
  if (state_ != 0) {
    copy_.nTempList = 1;
    store_->SaveList();
  }
  HookKeys();
  Refresh(false);
  initialised_ = true;
  // Hiding comes after the fill, and hidden controls stay hidden because Refresh only enables or
  // disables.
  if (pd->IsUniversalDriver()) {
    for (int id : {kPageStart, kPageEnd, kOdd, kEven, kListed, kPages, kHint}) ShowWindow(GetDlgItem(hWnd_, id), SW_HIDE);
  }
  fsmain::CallResourceRelayout(pd->GetResourceModule(), hWnd_, kHelpDialog, collection_);
}

// Brings the page in line with the printer data. With reload the list is read again and unsaved
// changes in store_ are dropped; without it store_ and the selection state are kept and only the
// permissions and controls are worked out anew.
void ApiControlSetPrologEpilog::Refresh(bool reload) {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr || hWnd_ == nullptr) return;
  // Everything is enabled first, and UpdateEntryControls, reached through FillList, then takes
  // away what does not apply.
  for (const auto& t : kTexts) Enable(hWnd_, t.id, true);
  Enable(hWnd_, kList, true);
  Enable(hWnd_, kPages, true);
  for (int id : {kAdd, kRemove, kEdit}) Enable(hWnd_, id, !readOnly_);
  if (reload) {
    devMode_ = pd->GetDevModeW();
    main_ = pd->GetMainPrivateData();
    setup_ = pd->GetPrinterSetup();
    baseFeatures_ = pd->GetBaseFeatures();
    store_->Clear();
    store_->SetSection(&copy_);
    store_->LoadList();
    // Clearing the store destroyed the entry it pointed to; ApplySelection finds the new one.
    current_ = nullptr;
    entrySelected_ = copy_.nEnabled != 0;
  }
  CApiUIManager* ui = collection_->GetUIManager();
  // One of the four conditions is enough to allow editing.
  editAllowed_ = (ui != nullptr && ui->GetPageFlag() != 0) || pd->IsSaveAllowed() || ansiSheet_ || (GetVersion() & 0xFF) >= 5;
  DWORD duplexWord = 0;
  if (main_ != nullptr) std::memcpy(&duplexWord, &main_->duplexFlags, sizeof duplexWord);
  featureAllowed_ = qv::prologepilog::FeatureAllowed(OutputLanguage(),
                                                     qv::devmode::HasBaseFeature(baseFeatures_, "ManualDuplexSupport"),
                                                     duplexWord);
  if (!featureAllowed_) {
    copy_.nEnabled = 0;
    // With this cleared FillList selects row 0, which is [None] when that row is shown.
    entrySelected_ = false;
  }
  // One less than the field size, so that the typed text always leaves room for its NUL.
  SendDlgItemMessageW(hWnd_, kPages, EM_LIMITTEXT, PROLOG_EPILOG_RANGE_SIZE - 1, 0);
  // Without the [None] row, row 0 is the first file, and the user has no row that would turn the
  // insertion off.
  if (!editAllowed_ && entrySelected_ && featureAllowed_ && store_->GetCount() > 0) noneShown_ = false;
  FillList();
  // Filling the list ends in MarkChanged, which does nothing while loading_ is set. The flag must
  // therefore fall only after FillList, or showing the page would count as a change.
  if (reload) loading_ = false;
}

void ApiControlSetPrologEpilog::FillList() {
  HWND list = GetDlgItem(hWnd_, kList);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  // offset_ is the number of rows before the first file, so row minus offset_ is the store index:
  // with [None] shown, row 3 is entry 2. This needs the list box to keep the rows in the order
  // they are added.
  offset_ = 0;
  if (noneShown_) {
    WCHAR wide[261];
    char narrow[261];
    LoadText(kNoneText, wide, narrow);
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide[0] != 0 ? wide : u"[None]"));
    offset_ = 1;
  }
  for (int i = 0; i < store_->GetCount(); ++i) {
    const PROLOG_EPILOG_ENTRY* e = store_->GetAt(i);
    // One byte more than the field, so that a path filling it completely is still terminated.
    char path[PROLOG_EPILOG_PATH_SIZE + 1] = {};
    std::memcpy(path, e->szFilePath, PROLOG_EPILOG_PATH_SIZE);
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(path));
  }
  const bool selectFile = entrySelected_ && store_->GetCount() > 0;
  SendMessageW(list, LB_SETCURSEL, selectFile ? static_cast<WPARAM>(offset_) : 0, 0);
  if (store_->GetCount() == 0) entrySelected_ = false;
  ApplySelection();
}

// Makes the selected row the current entry and derives nEnabled from it. On [None] the index is 0
// - 1 = -1, so current_ is null and nEnabled becomes 0, which makes InsertFiles skip the whole
// list once applied. A missing selection ends the same way.
void ApiControlSetPrologEpilog::ApplySelection() {
  const LRESULT selected = SendDlgItemMessageW(hWnd_, kList, LB_GETCURSEL, 0, 0);
  const int index = static_cast<int>(selected) - offset_;
  current_ = selected >= 0 && index >= 0 ? store_->GetAt(index) : nullptr;
  entrySelected_ = current_ != nullptr;
  copy_.nEnabled = entrySelected_ ? 1 : 0;
  UpdateEntryControls();
}

// The page-list edit field is left out, because it also depends on the page choice.
void ApiControlSetPrologEpilog::SetPageControls(bool enable) {
  for (int id : {kOdd, kEven, kListed, kHint}) Enable(hWnd_, id, enable);
}

void ApiControlSetPrologEpilog::UpdateEntryControls() {
  const BYTE pdl = OutputLanguage();
  // The value is written back into the entry, so the next SaveList stores the point shown for this
  // output language, not the one loaded.
  if (current_ != nullptr) current_->nInsertPoint = qv::prologepilog::ShownInsertPoint(pdl, current_->nInsertPoint);
  // Without the [None] row the list stays enabled even when editing is not allowed.
  Enable(hWnd_, kList, !noneShown_ || (featureAllowed_ && editAllowed_));
  const bool allowed = featureAllowed_ && editAllowed_ && !readOnly_;
  const bool entry = current_ != nullptr && allowed;
  for (int id : {kRemove, kEdit, kPointLabel, kPointNone, kJobStart, kJobEnd}) Enable(hWnd_, id, entry);
  Enable(hWnd_, kAdd, allowed && store_->GetCount() < kMaxEntries);
  const bool pagePoints = entry && qv::prologepilog::TakesPagePoints(pdl);
  Enable(hWnd_, kPageStart, pagePoints);
  Enable(hWnd_, kPageEnd, pagePoints);
  const LONG point = current_ != nullptr ? current_->nInsertPoint : PROLOG_POINT_NONE;
  const LONG choice = current_ != nullptr ? current_->nPageChoice : PAGE_CHOICE_LIST;
  // Setting the edit text sends EN_CHANGE, which would come back through OnCommand as typing;
  // busy_ makes OnCommand ignore it.
  busy_ = true;
  // The radio ids must run consecutively in the order of the insertion points. Point 3 checks
  // kPointNone + 3; a point of 7 lies outside 0 to 4 and checks kPointNone.
  CheckRadioButton(hWnd_, kPointNone, kPageEnd, kPointNone + (point >= 0 && point <= 4 ? point : 0));
  CheckRadioButton(hWnd_, kOdd, kListed, choice == PAGE_CHOICE_ODD ? kOdd : choice == PAGE_CHOICE_EVEN ? kEven : kListed);
  const bool pageControls = pagePoints && IsPagePoint(point);
  SetPageControls(pageControls);
  char pages[PROLOG_EPILOG_RANGE_SIZE + 1] = {};
  if (current_ != nullptr && choice == PAGE_CHOICE_LIST) std::memcpy(pages, current_->szPageRange, PROLOG_EPILOG_RANGE_SIZE);
  SetDlgItemTextA(hWnd_, kPages, pages);
  busy_ = false;
  // The field takes input only for a page point with a page list; odd and even need no text.
  Enable(hWnd_, kPages, pageControls && choice == PAGE_CHOICE_LIST);
  MarkChanged();
}

void ApiControlSetPrologEpilog::MarkChanged() {
  if (loading_) return;
  changed_ = true;
  PostPageChanged();
}

void ApiControlSetPrologEpilog::EnableButtons() {
  const bool allowed = featureAllowed_ && editAllowed_ && !readOnly_;
  Enable(hWnd_, kAdd, allowed && store_->GetCount() < kMaxEntries);
  Enable(hWnd_, kRemove, allowed && current_ != nullptr);
  Enable(hWnd_, kEdit, allowed && current_ != nullptr);
}

// Callers must stop when this returns false: the message has been shown and the whole text
// selected for retyping, so moving on would change or leave the entry with a refused list.
bool ApiControlSetPrologEpilog::ValidatePageList() {
  if (qv::prologepilog::IsEntryPageListAccepted(current_, OutputLanguage())) return true;
  ShowTextMessage(kRangeMessage, kCaption, MB_ICONWARNING | MB_OK);
  HWND edit = GetDlgItem(hWnd_, kPages);
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  return false;
}

void ApiControlSetPrologEpilog::OnPageListChanged() {
  if (current_ == nullptr) return;
  char typed[PROLOG_EPILOG_RANGE_SIZE + 1] = {};
  GetDlgItemTextA(hWnd_, kPages, typed, PROLOG_EPILOG_RANGE_SIZE);
  // A single character other than a digit, '-' or ',' refuses the whole text: "1-3,5" is stored,
  // while "1-3;5" puts back the text kept before. An empty field passes and clears the list.
  bool digits = true;
  for (const char* c = typed; *c != 0; ++c) digits = digits && ((*c >= '0' && *c <= '9') || *c == '-' || *c == ',');
  if (digits) {
    // The whole field is zeroed first, so nothing of a longer old list remains when "12-15"
    // becomes "7".
    std::memset(current_->szPageRange, 0, sizeof current_->szPageRange);
    std::memcpy(current_->szPageRange, typed, std::strlen(typed));
  } else {
    char kept[PROLOG_EPILOG_RANGE_SIZE + 1] = {};
    std::memcpy(kept, current_->szPageRange, PROLOG_EPILOG_RANGE_SIZE);
    qv::fm::RestoreRefusedText(hWnd_, kPages, kept, &busy_);
  }
  MarkChanged();
}

void ApiControlSetPrologEpilog::OnCommand(WORD id, WORD code) {
  // Notifications can arrive before Initialise has made the store, and while the page itself is
  // setting controls.
  if (busy_ || store_ == nullptr) return;
  const bool pcl5 = qv::prologepilog::TakesPagePoints(OutputLanguage());
  switch (id) {
    case kList:
      if (code == LBN_SELCHANGE) ApplySelection();
      break;
    case kAdd:
      // Adding moves the selection to another entry, so the page list of the present one has to be
      // acceptable first.
      if (current_ != nullptr && !ValidatePageList()) return;
      Add();
      EnableButtons();
      break;
    case kRemove:
      Remove();
      EnableButtons();
      break;
    case kEdit: Edit(); break;
    case kPointNone:
    case kJobStart:
    case kJobEnd:
      if (current_ == nullptr) return;
      // The distance from kPointNone is the insertion point, the reverse of the radio choice in
      // UpdateEntryControls.
      current_->nInsertPoint = id - kPointNone;
      // Pages mean nothing at these points, so the page list is dropped; the page choice is kept.
      std::memset(current_->szPageRange, 0, sizeof current_->szPageRange);
      UpdateEntryControls();
      break;
    case kPageStart:
    case kPageEnd:
      // Page points count only for output languages that take them.
      if (!pcl5 || current_ == nullptr) return;
      current_->nInsertPoint = id - kPointNone;
      UpdateEntryControls();
      if (current_->nPageChoice == PAGE_CHOICE_LIST) SetFocus(GetDlgItem(hWnd_, kPages));
      break;
    case kOdd:
    case kEven:
    case kListed:
      if (!pcl5 || current_ == nullptr) return;
      current_->nPageChoice = id - kOdd;
      // Odd and even drop the typed list, so a later switch back to kListed starts empty.
      if (id != kListed) std::memset(current_->szPageRange, 0, sizeof current_->szPageRange);
      UpdateEntryControls();
      if (id == kListed) SetFocus(GetDlgItem(hWnd_, kPages));
      break;
    case kPages:
      if (code == EN_CHANGE) OnPageListChanged();
      break;
    default: break;
  }
}

void ApiControlSetPrologEpilog::Add() {
  if (store_->GetCount() >= kMaxEntries) return;
  WCHAR wide[261];
  char title[261], textFiles[261], allFiles[261];
  LoadText(kAddTitle, wide, title);
  LoadText(kTextFiles, wide, textFiles);
  LoadText(kAllFiles, wide, allFiles);
  // Filter names and patterns, each ended by a NUL, the list by a second one.
  std::string filter;
  // The NULs are appended as single characters, because a string literal would end at the first.
  // c_str() supplies the one that closes the list.
  filter += std::string(textFiles) + " (*.txt;*.log)";
  filter += '\0';
  filter += "*.txt;*.log";
  filter += '\0';
  filter += std::string(allFiles) + " (*.*)";
  filter += '\0';
  filter += "*.*";
  filter += '\0';
  std::vector<char> chosen(kChosenChars, 0);
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = hWnd_;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = chosen.data();
  ofn.nMaxFile = static_cast<DWORD>(chosen.size());
  ofn.lpstrTitle = title;
  ofn.lpstrDefExt = "*.txt";
  ofn.Flags = OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_LONGNAMES | OFN_EXPLORER | OFN_SHOWHELP;
  // Cancelling leaves the list and the selection as they were.
  if (!GetOpenFileNameA(&ofn)) return;
  const std::vector<std::string> paths = qv::prologepilog::ChosenPaths(chosen.data(), chosen.size());
  const qv::prologepilog::ADD_PLAN plan = qv::prologepilog::PlanAdd(store_->GetCount(), paths.size());
  // New entries start at PROLOG_POINT_NONE, so they match no job or page point until the user
  // picks one. Each insertion may shift or reallocate the entries, so current_ must not be used
  // until FillList has set it again.
  for (size_t i = 0; i < plan.accepted; ++i) store_->AddEntry(paths[i].c_str(), nullptr, PAGE_CHOICE_ODD, PROLOG_POINT_NONE);
  if (plan.limited) ShowTextMessage(kLimitText, kCaption, MB_ICONWARNING | MB_OK);
  if (plan.accepted == 0) return;
  // This makes FillList select a file row and not [None].
  entrySelected_ = true;
  FillList();
  // Sorting decides where the new entries land, so the first chosen file is found by its text; -1
  // starts the search at the top.
  const LRESULT at = SendDlgItemMessageA(hWnd_, kList, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(paths[0].c_str()));
  SendDlgItemMessageW(hWnd_, kList, LB_SETCURSEL, at >= 0 ? static_cast<WPARAM>(at) : 0, 0);
  // LB_SETCURSEL sends no LBN_SELCHANGE, so the new selection has to be applied by hand, here and
  // in Remove.
  ApplySelection();
  if (current_ != nullptr) {
    current_->nInsertPoint = PROLOG_POINT_NONE;
    current_->nPageChoice = PAGE_CHOICE_LIST;
    std::memset(current_->szPageRange, 0, sizeof current_->szPageRange);
  }
  UpdateEntryControls();
}

void ApiControlSetPrologEpilog::Remove() {
  if (store_->GetCount() == 0) return;
  WCHAR text[261], caption[261];
  char narrow[261];
  LoadText(kRemoveQuestion, text, narrow);
  LoadText(kRemoveCaption, caption, narrow);
  if (MessageBoxW(hWnd_, text, caption, MB_ICONWARNING | MB_YESNOCANCEL) != IDYES) return;
  const int selected = static_cast<int>(SendDlgItemMessageW(hWnd_, kList, LB_GETCURSEL, 0, 0));
  // On the [None] row the index is -1, which RemoveAt refuses, so nothing changes even after a
  // yes.
  if (!store_->RemoveAt(selected - offset_)) return;
  // The erased entry may be the one it pointed to, and those behind it have moved up.
  current_ = nullptr;
  FillList();
  // Selects the row above the removed one. With [None] shown, removing row 2 selects row 1, and
  // removing row 1 selects [None], which sets nEnabled to 0.
  SendDlgItemMessageW(hWnd_, kList, LB_SETCURSEL, selected > 0 ? static_cast<WPARAM>(selected - 1) : 0, 0);
  ApplySelection();
  // With no entry left the entry controls go back to their neutral state; kAdd is not touched, so
  // a new file can still be added.
  if (store_->GetCount() == 0) {
    busy_ = true;
    SetDlgItemTextA(hWnd_, kPages, "");
    busy_ = false;
    CheckRadioButton(hWnd_, kPointNone, kPageEnd, kPointNone);
    for (int id : {kRemove, kEdit, kPointLabel, kPointNone, kJobStart, kJobEnd, kPageStart, kPageEnd, kPages}) {
      Enable(hWnd_, id, false);
    }
    SetPageControls(false);
  }
}

void ApiControlSetPrologEpilog::Edit() {
  const LRESULT selected = SendDlgItemMessageW(hWnd_, kList, LB_GETCURSEL, 0, 0);
  // Covers the [None] row and also LB_ERR, which is negative.
  if (selected < offset_) return;
  const LRESULT length = SendDlgItemMessageA(hWnd_, kList, LB_GETTEXTLEN, static_cast<WPARAM>(selected), 0);
  if (length <= 0 || length > static_cast<LRESULT>(qv::prologepilog::kMaxEditPath)) return;
  // LB_GETTEXT writes a NUL after the text, hence the extra character, which the resize below cuts
  // off again.
  std::string listed(static_cast<size_t>(length) + 1, '\0');
  SendDlgItemMessageA(hWnd_, kList, LB_GETTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(listed.data()));
  listed.resize(std::strlen(listed.c_str()));
  const std::u16string wide(listed.begin(), listed.end());
  std::string opened = qv::platform::MapPath(wide);
  // When the path cannot be mapped, the editor is given it as listed.
  if (opened.empty()) opened = listed;
  const auto argv = qv::prologepilog::EditorArguments(std::getenv("VISUAL"), std::getenv("EDITOR"), listed, opened);
  if (argv.empty() || !qv::platform::StartProgram(argv))
    ShowTextMessage(kNoEditorText, kCaption, MB_ICONWARNING | MB_OK);
}

void ApiControlSetPrologEpilog::OnSetActive() {
  // These members are all set only once Initialise has got past its checks; before that there is
  // nothing to reload.
  if (devMode_ != nullptr && main_ != nullptr && setup_ != nullptr && hasCopy_ && store_ != nullptr) Refresh(true);
}

bool ApiControlSetPrologEpilog::OnKillActive() {
  if (store_ == nullptr) return true;
  if (!ValidatePageList()) return false;
  // The result is ignored on purpose of flow: SaveList also returns false for an empty or
  // read-only list, which must not hold the user on the page.
  store_->SaveList();
  return true;
}

bool ApiControlSetPrologEpilog::OnApply() {
  CApiPrinterData* pd = PrinterData();
  if (pd != nullptr && hasCopy_) {
    // The section is looked up at this moment, because the DEVMODE may have changed since
    // Initialise copied it.
    auto* section = reinterpret_cast<PROLOG_EPILOG_SETTINGS*>(pd->GetPrivateData(PRIVATE_DATA_ID_PROLOGEPILOG, 0));
    if (section != nullptr) {
      // The smaller of the two sizes keeps the copy inside both the section and copy_.
      const size_t size = std::min<size_t>(section->header.dwSize, sizeof copy_);
      std::memcpy(section, &copy_, size);
    }
  }
  if (store_ != nullptr && !readOnly_) store_->SaveList();
  return true;
}

bool ApiControlSetPrologEpilog::CanClose() {
  if (store_ != nullptr && !ValidatePageList()) return false;
  CApiPrinterData* pd = PrinterData();
  // Only a page that has recorded a change marks the printer data, so merely opening and closing
  // does not.
  if (changed_) qv::fm::MarkPluginChanged(pd);
  return true;
}

// Called from the collection's DevModeChanged. It refreshes without a reload, so the list being
// edited and copy_ survive the new DEVMODE.
void ApiControlSetPrologEpilog::BindPrinterData(CApiPrinterData* pPrinterData) {
  if (pPrinterData == nullptr) return;
  main_ = pPrinterData->GetMainPrivateData();
  devMode_ = pPrinterData->GetDevModeW();
  if (main_ != nullptr && devMode_ != nullptr && hasCopy_ && hWnd_ != nullptr && store_ != nullptr) Refresh(false);
}

void ApiControlSetPrologEpilog::HookKeys() {
  // The buttons' letters are their mnemonics, which the dialog manager presses already.
  qv::fm::HookPanelKeys(hWnd_, {kList, kAdd, kRemove, kEdit}, [this](HWND control, WPARAM key) {
    // The hook can still be called once the window is gone, and the ids below would then have no
    // dialog to act on.
    if (hWnd_ == nullptr) return false;
    const int id = GetDlgCtrlID(control);
    // Insert and Delete act as the Add and Remove buttons while the list has the focus; returning
    // true reports the key as used.
    if (id == kList && (key == VK_INSERT || key == VK_DELETE)) {
      qv::fm::PressPanelButton(hWnd_, key == VK_INSERT ? kAdd : kRemove);
      return true;
    }
    // Return presses the button that has the focus.
    if (id != kList && key == VK_RETURN) {
      qv::fm::PressPanelButton(hWnd_, id);
      return true;
    }
    return false;
  });
}

void ApiControlSetPrologEpilog::OnPaint() {
  PAINTSTRUCT paint{};
  HDC hdc = BeginPaint(hWnd_, &paint);
  if (hdc == nullptr) return;
  // Only the drawing is conditional: EndPaint must follow every successful BeginPaint.
  if (!qv::devmode::HasBaseFeature(baseFeatures_, "OEMID")) qv::fm::DrawCenteredBitmap(hWnd_, hdc, kPicture, kPicturePlace);
  EndPaint(hWnd_, &paint);
}

INT_PTR ApiControlSetPrologEpilog::OnPageMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    // The controls are filled by Initialise, not here; TRUE lets the dialog manager set the first
    // focus.
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_PAINT:
      if (hWnd_ != hWnd) return FALSE;
      OnPaint();
      return TRUE;
    case WM_HELP:
    case WM_CONTEXTMENU:
      if (CApiPrinterData* pd = PrinterData()) {
        qv::fm::HandlePanelHelp(msg, wParam, lParam, pd->GetResourceModule(), kHelpDialog, collection_, !ansiSheet_);
      }
      return TRUE;
    default: return FALSE;
  }
}
