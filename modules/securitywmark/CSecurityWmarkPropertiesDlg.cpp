/*
 * Runs the modal dialog that adds or edits one security watermark definition. The handlers write
 * each choice straight into the entry of a working holder: a copy of the caller's in edit mode, a
 * new one with defaults in add mode. Only OK hands that holder's contents over. Beside the record,
 * m_shown keeps what the three line edits display, because a line that prints a fact such as the
 * user name shows a sample that must not be saved. The preview and the validation work on the
 * record merged with those shown texts. Set-up must finish before m_setUpDone is raised, since
 * filling the controls raises the same notifications as the user does.
 */
#include "CSecurityWmarkPropertiesDlg.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "CalibrationDlg.h"
#include "SwmOwnerDraw.h"
#include "devmode/BaseFeatures.h"
#include "dialogs/PanelPage.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/gdi_text.h"
#include "platform/input.h"
#include "platform/locale.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/sysparams.h"
#include "platform/text.h"
#include "platform/window.h"
#include "preview/CDrawPreview.h"
#include "ui/DialogUtil.h"

using namespace qv::swm;

namespace {

constexpr int kName = 2554;
constexpr int kPreview = 2565;
// Indexed by line, 0 to 2, in step with kLineEdit. The edit ids have no regular spacing, so a line
// is found by searching the array, not by arithmetic.
constexpr int kLineList[3] = {2570, 2571, 2572};
constexpr int kLineEdit[3] = {2566, 2548, 2567};
constexpr int kFont = 2556;
constexpr int kStyle = 2555;
constexpr int kSize = 2562;
constexpr int kAngle = 2568;
constexpr int kFooter = 2534;
constexpr int kFooterPosition = 2535;
constexpr int kOutline = 2563;
constexpr int kColour = 2557;
constexpr int kColourLabel = 2559;
constexpr int kPattern = 2539;
constexpr int kOverprint = 1001;
constexpr int kShadingValue = 2542;
constexpr int kContrastValue = 2544;
constexpr int kAdjust = 2527;
constexpr size_t kTextChars = 40;  // the name's and each line's field, terminator included

// Points into the record passed in, so writing through it changes that record. Lines run from 0 to
// 2; anything but 0 and 1 gives the third.
WCHAR* LineText(SECURITY_WMARK_RECORD& r, int line) {
  return line == 0 ? r.szLine1Text : line == 1 ? r.szLine2Text : r.szLine3Text;
}
DWORD& LineItem(SECURITY_WMARK_RECORD& r, int line) {
  return line == 0 ? r.dwLine1Item : line == 1 ? r.dwLine2Item : r.dwLine3Item;
}

// Stops at the capacity as well as at a zero, so a field filled to its last character is read
// without running past its end.
std::u16string Text(const WCHAR* p, size_t capacity) {
  size_t n = 0;
  while (n < capacity && p[n] != 0) ++n;
  return std::u16string(p, n);
}

// The field must have room for kTextChars characters. Zeroing it first and copying at most 39
// clears the tail of a longer old text and leaves a terminator: a text of 50 characters is stored
// as its first 39.
void Store(WCHAR* field, const std::u16string& text) {
  std::fill_n(field, kTextChars, WCHAR{0});
  std::copy_n(text.begin(), std::min(text.size(), kTextChars - 1), field);
}

// The buffer is twice the size of a record field, so an over-long text arrives longer than 39
// characters and OnEditChange can tell that it does not fit.
std::u16string DlgText(HWND dlg, int id) {
  WCHAR buffer[80] = {};
  GetDlgItemTextW(dlg, id, buffer, 80);
  return Text(buffer, 80);
}

// Fills the cache on first use; a cache still empty is read again next time.
template <class Read>
const std::u16string& Cached(std::u16string& cache, Read read) {
  if (cache.empty()) {
    WCHAR buffer[260] = {};
    read(buffer);
    cache = Text(buffer, 260);
  }
  return cache;
}

// The faces reported, in the dialog's code page.
struct FontScan {
  const qv::fm::BaseDlg* dlg;
  std::vector<SwmFace> faces;
};

int EnumFace(const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM data) {
  auto* scan = reinterpret_cast<FontScan*>(data);
  // One element more than LF_FACESIZE in both buffers: a face name that fills all 32 characters of
  // the structure still ends in a zero.
  char narrow[LF_FACESIZE + 1] = {};
  WCHAR face[LF_FACESIZE + 1] = {};
  std::copy_n(lf->lfFaceName, LF_FACESIZE, face);
  scan->dlg->ToNarrow(narrow, sizeof narrow, face, true);
  scan->faces.push_back({narrow, type});
  return 1;  // enumeration always goes on
}

}  // namespace

// Any mode other than kEdit counts as kAdd. A holder the caller already has is copied twice:
// m_copy is the one edited, m_backup is what Cancel puts back in edit mode.
CSecurityWmarkPropertiesDlg::CSecurityWmarkPropertiesDlg(CApiPrinterData* pPrinterData,
                                                         CApiCtrlSetCollection* pCollection, HWND hParent,
                                                         HINSTANCE hModule, int mode, CApiUIManager* pUIManager,
                                                         DEVMODEW* pDevMode, MAIN_PRIVATE_DATA* pMain,
                                                         CSWSettings** ppHolder)
    : m_hParent(hParent),
      m_hModule(hModule),
      m_pPrinterData(pPrinterData),
      m_pUIManager(pUIManager),
      m_pDevModeW(pDevMode),
      m_pMain(pMain),
      m_ppHolder(ppHolder),
      m_pCallerHolder(ppHolder != nullptr ? *ppHolder : nullptr),
      m_backup(pPrinterData),
      m_copy(pPrinterData),
      m_pWorking(&m_copy),
      m_mode(mode == kEdit ? kEdit : kAdd) {
  m_pCollection = pCollection;
  if (m_pCallerHolder != nullptr) {
    m_backup = *m_pCallerHolder;
    m_copy = *m_pCallerHolder;
  }
  if (m_mode == kAdd) {
    // The dialog owns the new holder until OnOk releases it; on every other way out it is
    // destroyed with the dialog.
    m_added = std::make_unique<CSWSettings>(pPrinterData);
    m_added->SetDefaults(pPrinterData);
    m_pWorking = m_added.get();
  }
}

CSecurityWmarkPropertiesDlg::~CSecurityWmarkPropertiesDlg() = default;

bool CSecurityWmarkPropertiesDlg::DoModal() {
  Init(nullptr, m_pMain, m_pCollection);
  // The low byte of the UI language is the language type that picks the mirrored template and,
  // elsewhere, layout, list widths and default font.
  const BYTE type = static_cast<BYTE>(UILanguage() & 0xFF);
  const int id = RightToLeftUiType(type) ? kTemplateMirrored : kTemplate;
  const INT_PTR r = qv::swm::SwmModal<CSecurityWmarkPropertiesDlg>::Run(this, m_hModule, id, m_hParent);
  // A dialog that could not be shown changed nothing: it counts as Cancel.
  return r > 0;
}

INT_PTR CSecurityWmarkPropertiesDlg::OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      OnInitDialog(hDlg);
      return TRUE;
    case WM_COMMAND:
      OnCommand(hDlg, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    // Closing from the title bar takes the Cancel path, so the caller's pointer and holder are
    // restored there too.
    case WM_CLOSE:
      OnCancel(hDlg);
      return TRUE;
    case WM_PAINT:
      OnPaint(hDlg);
      return TRUE;
    case WM_MEASUREITEM:
      MeasurePictureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam), m_hModule);
      return TRUE;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      return item != nullptr ? DrawComboItem(hDlg, static_cast<int>(item->CtlID), item) : FALSE;
    }
    default:
      return FALSE;
  }
}

// The order matters: texts and colour facts first, then the layout, then the lists, which select
// from the record, and last the check boxes that features may force on and lock.
void CSecurityWmarkPropertiesDlg::OnInitDialog(HWND hDlg) {
  m_hDlg = hDlg;
  static constexpr qv::fm::MODULE_CONTROL_TEXT kTexts[] = {
      {2569, 8052}, {2531, 8053}, {2532, 8054}, {2533, 8055}, {2558, 8063}, {2561, 8064}, {2560, 8065},
      {2528, 8056}, {kFooter, 8057}, {kOutline, 8058}, {kColourLabel, 8059}, {2540, 8060}, {kOverprint, 8066},
      {2536, 8062}, {2537, 8131}, {2538, 8132}, {kAdjust, 8061}, {IDOK, 915}, {IDCANCEL, 916}};
  WCHAR title[400] = {};
  const qv::fm::MODULE_BUFFER_TEXT kTitle[] = {{static_cast<WORD>(m_mode == kAdd ? 8050 : 8051), title}};
  LocalizeControls(hDlg, kTexts, static_cast<int>(std::size(kTexts)), kTitle, 1);
  // 39 is kTextChars less the terminator. This limits typing; OnEditChange checks the length
  // again.
  for (int id : {kName, kLineEdit[0], kLineEdit[1], kLineEdit[2]}) SendDlgItemMessageW(hDlg, id, EM_LIMITTEXT, 39, 0);
  if (Font() != nullptr) {
    for (int id : {kName, kLineEdit[0], kLineEdit[1], kLineEdit[2], kLineList[0], kLineList[1], kLineList[2], kFont,
                   kStyle, kSize, kAngle, kFooterPosition, kColour, kPattern, kShadingValue, kContrastValue}) {
      SendDlgItemMessageW(hDlg, id, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
    }
  }
  // Colour: a printer locked to black and white gets its job's colour fields turned to black
  // and white, on OK only.
  SwmColourFacts facts;
  facts.colorPrinter = qv::devmode::HasBaseFeature(m_pBaseFeatures, "ColorPrinter");
  facts.monochromeOnly = qv::devmode::HasBaseFeature(m_pBaseFeatures, "MonochromeOnly");
  facts.colorUIType = qv::devmode::BaseFeature(m_pBaseFeatures, "ColorUIType");
  // Without a main section a size of 0 goes with the null pointer. The result becomes two flags:
  // one enables the colour list, the other waits for OnOk. With any other result both are false
  // and the list is merely disabled.
  const SwmColour colour =
      DecideColour(facts, m_pSetup, reinterpret_cast<const BYTE*>(m_pMain), m_pMain ? sizeof(MAIN_PRIVATE_DATA) : 0);
  m_colourAvailable = colour == SwmColour::kAvailable;
  m_forceBlackAndWhite = colour == SwmColour::kForceBlackAndWhite;
  DialogUtil::GetControlRect(hDlg, kPattern, &m_patternList);
  ApplyLayout(hDlg);
  // Measured after ApplyLayout, which may move or resize controls. Taking 3 pixels off each side
  // keeps repaints inside the control's border: a 200 by 100 control gives 194 by 94.
  if (DialogUtil::GetControlRect(hDlg, kPreview, &m_preview)) InflateRect(&m_preview, -3, -3);

  SECURITY_WMARK_RECORD& r = Rec();
  // A built-in entry keeps its name and line texts, so those controls are locked; font, size,
  // colour and the rest stay editable. ShowLineText respects the same lock.
  if (m_mode == kEdit && r.bDefaultEntry != 0) {
    for (int id : {2569, kName, 2531, kLineList[0], kLineEdit[0], 2532, kLineList[1], kLineEdit[1], 2533,
                   kLineList[2], kLineEdit[2]}) {
      DisableControl(hDlg, id);
    }
  }
  SetDlgItemTextW(hDlg, kName, Text(r.szName, kTextChars).c_str());
  FillLineLists(hDlg);
  FillFonts(hDlg);
  FillTextList(hDlg, kSize, SizeList(), false, r.dwSize);
  FillTextList(hDlg, kAngle, AngleList(), false, r.dwAngle);
  FillColours(hDlg);
  // The one list here filled with indexAsData: its items carry their position in StyleList, and
  // OnCommand turns that back into the style value. The other lists carry the value itself.
  FillTextList(hDlg, kStyle, StyleList(), true, r.dwStyle);
  FillTextList(hDlg, kFooterPosition, FooterPositionList(), false, r.dwFooterPosition);
  FillTextList(hDlg, kPattern, PatternList(), false, r.dwPattern);
  ShowCalibrationLabels(hDlg);

  CheckDlgButton(hDlg, kFooter, r.bFooter ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(hDlg, kOutline, r.bOutline ? BST_CHECKED : BST_UNCHECKED);
  EnableWindow(GetDlgItem(hDlg, kFooterPosition), r.bFooter != 0);
  ShowControl(hDlg, kOverprint);
  // A forced overprint is also written to the working record, so OK saves it although the user
  // cannot touch the box. A non-zero value already there is kept, and bUserOverprint is set for a
  // new entry only.
  if (OverprintForced(m_pSetup)) {
    if (r.bOverprint == 0) r.bOverprint = 1;
    if (m_mode == kAdd) r.bUserOverprint = 1;
    CheckDlgButton(hDlg, kOverprint, BST_CHECKED);
    DisableControl(hDlg, kOverprint);
  } else {
    CheckDlgButton(hDlg, kOverprint, r.bOverprint ? BST_CHECKED : BST_UNCHECKED);
  }
  // With this feature the outline is always on, whatever the record held, and the box is locked.
  if (qv::devmode::HasBaseFeature(m_pBaseFeatures, "JWJapanese")) {
    r.bOutline = 1;
    CheckDlgButton(hDlg, kOutline, BST_CHECKED);
    DisableControl(hDlg, kOutline);
  }
  m_initialising = false;
  // Raised last. Until now the notifications caused by filling controls passed through the
  // handlers without setting m_changed, so opening the dialog and pressing OK does not mark the
  // settings as changed.
  m_setUpDone = true;
}

void CSecurityWmarkPropertiesDlg::ApplyLayout(HWND hDlg) {
  const BYTE type = static_cast<BYTE>(UILanguage() & 0xFF);
  // 'W' changes the width by n, 'S' shifts by n, and 'T' does both in opposite senses: with n = 10
  // the control gets 10 narrower and moves by 10, which keeps its far edge in place.
  for (const SwmLayoutOp& op : PropertiesLayout(type, UILanguage(), m_bVista != 0)) {
    if (op.op == 'W' || op.op == 'T') DialogUtil::ResizeControl(hDlg, op.id, op.op == 'W' ? op.n : -op.n, 0);
    if (op.op == 'S' || op.op == 'T') DialogUtil::MoveControl(hDlg, op.id, op.n, 0);
  }
  // Replaces a text LocalizeControls has already set, so it has to run after it. If the string is
  // missing or empty, the earlier text stays.
  if (type == 16 && m_bVista != 0) {
    WCHAR text[260] = {};
    if (LoadText(8168, text, nullptr) && text[0] != 0) SetDlgItemTextW(hDlg, 2537, text);
  }
  if (Font() != nullptr) {
    SendDlgItemMessageW(hDlg, kFooterPosition, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), TRUE);
  }
}

void CSecurityWmarkPropertiesDlg::FillTextList(HWND hDlg, int id, std::span<const SwmListItem> items,
                                               bool indexAsData, DWORD stored) {
  // If the combo did not take every item, nothing is selected here and the record keeps its value.
  if (FillCombo(hDlg, id, *this, items, indexAsData) < static_cast<int>(items.size())) return;
  const int at = FindItemByValue(items, stored);
  if (at < 0) {
    // A value no entry has: the box stays empty and the record keeps it.
    SendDlgItemMessageW(hDlg, id, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    return;
  }
  // Selection goes by item data, not by position. For a stored value found at index 2, a list with
  // indexAsData looks for 2, any other for the stored value. The data is matched as a WORD, so it
  // must stay below 65536.
  SelectByItemData(hDlg, id, static_cast<WORD>(indexAsData ? static_cast<DWORD>(at) : stored));
}

void CSecurityWmarkPropertiesDlg::FillLineLists(HWND hDlg) {
  const int width = LineListDropWidth(static_cast<BYTE>(UILanguage() & 0xFF));
  for (int line = 0; line < 3; ++line) {
    const DWORD item = LineItem(Rec(), line);
    FillTextList(hDlg, kLineList[line], LineItemList(), false, item);
    if (width != 0) SendDlgItemMessageW(hDlg, kLineList[line], CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width), 0);
    // A line whose code is in the list shows a sample. User-defined lines, and codes the list does
    // not know, show the text stored in the record.
    if (item != SWM_TEXT_USER_DEFINED && FindItemByValue(LineItemList(), item) >= 0) {
      ShowLineText(hDlg, line, item, false);
    } else {
      m_shown[line] = Text(LineText(Rec(), line), kTextChars);
      SetDlgItemTextW(hDlg, kLineEdit[line], m_shown[line].c_str());
    }
  }
}

// Computer name, MAC address, user name and IP address are read once and cached for the life of
// the dialog; date and time are formatted anew on each call. Job name and job ID show a fixed
// text, as there is no job yet. An unknown code gives an empty text.
std::u16string CSecurityWmarkPropertiesDlg::SampleText(DWORD item) {
  CSWSettings& s = *m_pWorking;
  WCHAR buffer[260] = {};
  switch (item) {
    case SWM_TEXT_COMPUTER_NAME:
      return Cached(m_computer, [&](WCHAR* b) { s.ReadComputerName(b, 260, false); });
    case SWM_TEXT_MAC_ADDRESS:
      return Cached(m_mac, [&](WCHAR* b) { s.ReadMacAddress(b, 260); });
    case SWM_TEXT_USER_NAME:
      return Cached(m_user, [&](WCHAR* b) { s.ReadUserName(b, 260, false); });
    case SWM_TEXT_IP_ADDRESS:
      return Cached(m_ip, [&](WCHAR* b) { s.ReadIpAddress(b, 260); });
    case SWM_TEXT_DATE_TIME:
      s.GetDateTimeFormat(buffer, nullptr, false, 260);
      break;
    case SWM_TEXT_DATE:
      s.GetShortDateFormat(buffer, nullptr, false, 260);
      break;
    case SWM_TEXT_TIME:
      s.GetTimeFormatText(buffer, nullptr, false, 260);
      break;
    case SWM_TEXT_JOB_NAME:
      LoadText(8074, buffer, nullptr);
      break;
    case SWM_TEXT_JOB_ID:
      LoadText(8077, buffer, nullptr);
      break;
    default:
      break;
  }
  return Text(buffer, 260);
}

void CSecurityWmarkPropertiesDlg::ShowLineText(HWND hDlg, int line, DWORD item, bool clearUserText) {
  SECURITY_WMARK_RECORD& r = Rec();
  const int edit = kLineEdit[line];
  if (item == SWM_TEXT_USER_DEFINED) {
    // The edits of a built-in entry were disabled at set-up; going on would enable this one again.
    if (r.bDefaultEntry != 0) return;
    EnableWindow(GetDlgItem(hDlg, edit), TRUE);
    if (clearUserText) {
      Store(LineText(r, line), u"");
      m_shown[line].clear();
      SetDlgItemTextW(hDlg, edit, u"");
    }
    // The focus moves to the edit only for a choice made by the user, not while the lists are
    // being filled.
    if (m_setUpDone) SendMessageW(hDlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(hDlg, edit)), TRUE);
    return;
  }
  // The sample is shown, never stored: the line prints its fact from the item code.
  Store(LineText(r, line), u"");
  m_shown[line] = SampleText(item);
  SetDlgItemTextW(hDlg, edit, m_shown[line].c_str());
  EnableWindow(GetDlgItem(hDlg, edit), FALSE);
}

void CSecurityWmarkPropertiesDlg::FillFonts(HWND hDlg) {
  FontScan scan{this, {}};
  HDC dc = GetDC(hDlg);
  SendDlgItemMessageW(hDlg, kFont, WM_SETREDRAW, FALSE, 0);
  // Two passes, one for the system code page's character set and one for ANSI. A face supporting
  // both is reported twice, so scan.faces can hold duplicates.
  for (BYTE set : {CharsetFromCodePage(GetACP()), BYTE{ANSI_CHARSET}}) {
    LOGFONTW lf{};
    lf.lfCharSet = set;
    EnumFontFamiliesExW(dc, &lf, &EnumFace, reinterpret_cast<LPARAM>(&scan), 0);
  }
  ReleaseDC(hDlg, dc);
  m_faces = BuildFaceList(scan.faces);
  SendDlgItemMessageW(hDlg, kFont, CB_RESETCONTENT, 0, 0);
  for (size_t i = 0; i < m_faces.size(); ++i) {
    WCHAR wide[LF_FACESIZE + 1] = {};
    DialogUtil(m_pPrinterData, CodePage()).ToWide(wide, std::size(wide), m_faces[i].c_str(), true);
    const LRESULT at = SendDlgItemMessageW(hDlg, kFont, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide));
    if (at < 0) break;
    // The item data is the index into m_faces, which OnCommand uses to find the narrow face name
    // without converting the displayed text back.
    SendDlgItemMessageW(hDlg, kFont, CB_SETITEMDATA, static_cast<WPARAM>(at), i);
  }
  SendDlgItemMessageW(hDlg, kFont, WM_SETREDRAW, TRUE, 0);
  SendDlgItemMessageW(hDlg, kFont, CB_SETDROPPEDWIDTH, 190, 0);
  if (m_faces.empty()) return;
  const BYTE type = static_cast<BYTE>(UILanguage() & 0xFF);
  WORD localizedId = 0;
  std::string localized;
  if (DefaultFaceOf(type, &localizedId) != nullptr) {
    WCHAR wide[260] = {};
    char narrow[260] = {};
    if (LoadText(localizedId, wide, narrow)) localized = narrow;
  }
  // Zeroed and longer than the record's field, so a face name without a terminator still ends
  // properly.
  char stored[41] = {};
  std::memcpy(stored, Rec().szFaceName, sizeof Rec().szFaceName);
  SelectByItemData(hDlg, kFont, static_cast<WORD>(SelectFaceIndex(m_faces, stored, type, localized)));
}

void CSecurityWmarkPropertiesDlg::FillColours(HWND hDlg) {
  m_colours = ColourList(m_colourAvailable);
  SendDlgItemMessageW(hDlg, kColour, CB_RESETCONTENT, 0, 0);
  const std::u16string stored = Text(Rec().szColorName, std::size(Rec().szColorName));
  int select = 0;
  bool found = false;
  for (size_t i = 0; i < m_colours.size(); ++i) {
    WCHAR text[260] = {};
    LoadText(m_colours[i].textId, text, nullptr);
    text[37] = 0;  // a colour entry holds 38 characters
    const LRESULT at = SendDlgItemMessageW(hDlg, kColour, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (at < 0) return;
    SendDlgItemMessageW(hDlg, kColour, CB_SETITEMDATA, static_cast<WPARAM>(at), i);
    // The stored name only has to be the beginning of a list text, so a name that was cut short
    // when saved still matches. The first match wins; an empty or unmatched name shows the first
    // colour and leaves the record alone.
    if (!found && !stored.empty() && Text(text, 38).starts_with(stored)) {
      select = static_cast<int>(i);
      found = true;
    }
  }
  // This selects by position, so the combo has to keep its entries in the order they were added.
  SendDlgItemMessageW(hDlg, kColour, CB_SETCURSEL, static_cast<WPARAM>(select), 0);
  if (!m_colourAvailable) {
    DisableControl(hDlg, kColour);
    DisableControl(hDlg, kColourLabel);
  }
}

void CSecurityWmarkPropertiesDlg::ShowCalibrationLabels(HWND hDlg) {
  const struct {
    int id;
    WORD text;
  } labels[] = {{kShadingValue, ShadingTextId(Rec().dwShading)}, {kContrastValue, ContrastTextId(Rec().dwContrast)}};
  for (const auto& l : labels) {
    WCHAR text[260] = {};
    // A text id of 0 means there is no text for the value; the label is then emptied.
    if (l.text != 0) LoadText(l.text, text, nullptr);
    SetDlgItemTextW(hDlg, l.id, text);
  }
}

// Returns a copy of the working entry whose lines are the displayed texts, samples included. It
// serves drawing and validation and must not be stored as it is.
SECURITY_WMARK_RECORD CSecurityWmarkPropertiesDlg::Shown() const {
  SECURITY_WMARK_RECORD shown = m_pWorking->Entry();
  for (int line = 0; line < 3; ++line) Store(LineText(shown, line), m_shown[line]);
  return shown;
}

void CSecurityWmarkPropertiesDlg::Repaint(HWND hDlg, bool layoutChanged) {
  if (layoutChanged) qv::fm::PreviewState().PreviewLayoutChanged = 1;
  if (m_closing) return;
  // Only the preview area is invalidated, without erasing, which limits flicker. UpdateWindow then
  // paints before returning, so callers must have updated the record first.
  InvalidateRect(hDlg, &m_preview, FALSE);
  UpdateWindow(hDlg);
}

void CSecurityWmarkPropertiesDlg::OnPaint(HWND hDlg) {
  PAINTSTRUCT ps{};
  BeginPaint(hDlg, &ps);
  // BeginPaint and EndPaint run even when nothing is drawn; otherwise the window would stay
  // invalid and WM_PAINT would keep coming.
  if (!m_closing && ps.hdc != nullptr) {
    // The preview draws the lines as the edits show them and may note its layout in the record.
    SECURITY_WMARK_RECORD shown = Shown();
    {
      qv::fm::CDrawPreview preview(hDlg, m_pMain, m_pUIManager, m_pPrinterData, m_pDevModeW, &shown, 1);
      preview.Paint(&ps, kPreview);
    }
    // What the preview noted in its copy is taken over, but the record's own line texts are put
    // into that copy first. Without this step the samples would be saved as user text.
    SECURITY_WMARK_RECORD& r = Rec();
    for (int line = 0; line < 3; ++line) std::copy_n(LineText(r, line), kTextChars, LineText(shown, line));
    r = shown;
  }
  EndPaint(hDlg, &ps);
}

BOOL CSecurityWmarkPropertiesDlg::DrawComboItem(HWND hDlg, int id, const DRAWITEMSTRUCT* item) {
  (void)hDlg;
  // An item id of -1 means the combo is empty or has no selection, so there is no entry to draw.
  if (item->itemID == static_cast<UINT>(-1)) return FALSE;
  if (id != kColour && id != kPattern) return TRUE;
  if (item->itemAction != ODA_DRAWENTIRE && item->itemAction != ODA_SELECT) return TRUE;
  // A spacing unit that grows with the system font. With a base width of 8 it is 8 / 4 + 1 = 3, so
  // the text starts at 2 * 3 + 16 = 22, or at 27 * 3 + 16 = 97 for right-to-left languages.
  const int m = LOWORD(GetDialogBaseUnits()) / 4 + 1;
  const bool rtl = RightToLeftUiType(static_cast<BYTE>(UILanguage() & 0xFF));
  SwmItemLook look = NormalLook(item);
  // An owner-drawn item has to show the disabled state itself, hence the system's grey colours.
  if (id == kColour && !m_colourAvailable) {
    look.text = GetSysColor(COLOR_GRAYTEXT);
    look.back = GetSysColor(COLOR_BTNFACE);
  }
  look.textX = (rtl ? 27 * m : 2 * m) + 16;
  look.pictureX = rtl ? 155 : m;
  look.rightToLeft = rtl;
  WORD picture = 0;
  if (id == kColour) {
    picture = ColourBitmapId(static_cast<DWORD>(item->itemData));
  } else {
    // The same pattern has a different picture for each colour family, so the current colour id
    // takes part in the choice. The id of the last one drawn is kept for the calibration dialog.
    picture = PatternBitmapId(SwatchFamily(Rec().dwColorNameId, m_pSetup), static_cast<DWORD>(item->itemData));
    m_lastPatternBitmap = picture;
  }
  WCHAR text[260] = {};
  SendMessageW(item->hwndItem, CB_GETLBTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
  const SwmPicture swatch(item->hDC, m_hModule, picture);
  DrawListItem(item, text, swatch.dc(), look);
  return TRUE;
}

void CSecurityWmarkPropertiesDlg::OnLineItem(HWND hDlg, int line) {
  DWORD item = 0;
  if (!SelectedItemData(hDlg, kLineList[line], &item)) return;
  // Choosing the same item again must not clear a text the user has typed.
  if (item != LineItem(Rec(), line)) {
    // The code has to be in the record before ShowLineText sets the edit. That raises EN_CHANGE,
    // and OnEditChange looks at this code to decide whether to store the text; with the old
    // user-defined code still there, the sample would be saved.
    LineItem(Rec(), line) = item;
    ShowLineText(hDlg, line, item, m_setUpDone);
  }
  Repaint(hDlg, true);
  if (m_setUpDone) m_changed = true;
}

void CSecurityWmarkPropertiesDlg::OnEditChange(HWND hDlg, WORD id) {
  // -1 stands for the name; a line edit gives its index, for example 2548 gives 1. The id must be
  // one of the four that OnCommand passes on.
  const int line = id == kName ? -1 : static_cast<int>(std::find(std::begin(kLineEdit), std::end(kLineEdit), id) -
                                                       std::begin(kLineEdit));
  SECURITY_WMARK_RECORD& r = Rec();
  WCHAR* field = line < 0 ? r.szName : LineText(r, line);
  const std::u16string text = DlgText(hDlg, id);
  // Tells whether the text belongs in the record. A line showing a sample does not qualify: its
  // text goes to m_shown alone.
  const bool userLine = line < 0 || LineItem(r, line) == SWM_TEXT_USER_DEFINED ||
                        FindItemByValue(LineItemList(), LineItem(r, line)) < 0;
  if (text.size() > kTextChars - 1) {
    // More than the field holds: refused, the stored text comes back.
    DWORD start = 0;
    // The caret position is read before the text is replaced, because setting the text resets it.
    SendDlgItemMessageW(hDlg, id, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    MessageBeep(static_cast<UINT>(-1));
    SetDlgItemTextW(hDlg, id, line < 0 || userLine ? Text(field, kTextChars).c_str() : m_shown[line].c_str());
    SendDlgItemMessageW(hDlg, id, EM_SETSEL, start, start);
    return;
  }
  if (line >= 0) m_shown[line] = text;
  if (userLine && text != Text(field, kTextChars)) Store(field, text);
  Repaint(hDlg, line >= 0);
  if (m_setUpDone) m_changed = true;
}

void CSecurityWmarkPropertiesDlg::OnCommand(HWND hDlg, WORD id, WORD code) {
  SECURITY_WMARK_RECORD& r = Rec();
  DWORD value = 0;
  // value is meaningful only when chosen is true, so every list case tests chosen before using it.
  const bool chosen = code == CBN_SELCHANGE && SelectedItemData(hDlg, id, &value);
  // layout says the preview must be laid out again, repaint that it must be drawn now. Layout
  // without repaint just leaves the flag for the next drawing.
  const auto changed = [&](bool layout, bool repaint) {
    if (repaint) Repaint(hDlg, layout);
    else if (layout) qv::fm::PreviewState().PreviewLayoutChanged = 1;
    if (m_setUpDone) m_changed = true;
  };
  for (int line = 0; line < 3; ++line) {
    if (id == kLineList[line]) {
      if (code == CBN_SELCHANGE) OnLineItem(hDlg, line);
      return;
    }
  }
  switch (id) {
    case kName:
    case kLineEdit[0]:
    case kLineEdit[1]:
    case kLineEdit[2]:
      if (code == EN_CHANGE) OnEditChange(hDlg, id);
      // Works once after a refused OK: when the name gets the focus, it is passed on to the next
      // control. Clearing the flag first stops a second pass.
      if (id == kName && code == EN_SETFOCUS && m_refocusOnce) {
        m_refocusOnce = false;
        SendMessageW(hDlg, WM_NEXTDLGCTL, 0, FALSE);
      }
      return;
    case kFooter:
      r.bFooter = IsDlgButtonChecked(hDlg, kFooter) == BST_CHECKED ? 1 : 0;
      EnableWindow(GetDlgItem(hDlg, kFooterPosition), r.bFooter != 0);
      changed(false, false);
      return;
    case kOutline:
      r.bOutline = IsDlgButtonChecked(hDlg, kOutline) == BST_CHECKED ? 1 : 0;
      changed(true, true);
      return;
    case kOverprint:
      r.bOverprint = r.bUserOverprint = IsDlgButtonChecked(hDlg, kOverprint) == BST_CHECKED ? 1 : 0;
      return;
    case kFooterPosition:
      if (chosen) r.dwFooterPosition = value, changed(true, true);
      return;
    case kFont:
      // value is an index into m_faces here, so it is checked against the list. The field is
      // zeroed before the copy, and one byte is held back, so the name stays terminated.
      if (chosen && value < m_faces.size()) {
        std::memset(r.szFaceName, 0, sizeof r.szFaceName);
        std::memcpy(r.szFaceName, m_faces[value].data(), std::min(m_faces[value].size(), sizeof r.szFaceName - 1));
        changed(true, true);
      }
      return;
    case kStyle:
      if (chosen && value < StyleList().size()) r.dwStyle = StyleList()[value].value, changed(true, true);
      return;
    case kSize:
      if (chosen) r.dwSize = value, changed(true, true);
      return;
    case kAngle:
      if (chosen) r.dwAngle = value, changed(true, true);
      return;
    case kPattern:
      if (chosen) r.dwPattern = value, changed(true, true);
      return;
    case kColour:
      // Name, colour value and text id are written together, as each is read separately:
      // FillColours matches the name, DrawComboItem uses the id.
      if (chosen && value < m_colours.size()) {
        WCHAR text[260] = {};
        LoadText(m_colours[value].textId, text, nullptr);
        std::fill(std::begin(r.szColorName), std::end(r.szColorName), WCHAR{0});
        std::copy_n(text, std::size(r.szColorName) - 1, r.szColorName);
        r.crColor = m_colours[value].color;
        r.dwColorNameId = m_colours[value].textId;
        // The pattern pictures follow the colour.
        InvalidateRect(hDlg, &m_patternList, TRUE);
        UpdateWindow(hDlg);
        changed(false, true);
      }
      return;
    case kAdjust:
      OnAdjustCalibration(hDlg);
      return;
    case IDOK:
      OnOk(hDlg);
      return;
    case IDCANCEL:
      OnCancel(hDlg);
      return;
    default:
      return;
  }
}

void CSecurityWmarkPropertiesDlg::OnAdjustCalibration(HWND hDlg) {
  SECURITY_WMARK_RECORD& r = Rec();
  DWORD shading = r.dwShading, contrast = r.dwContrast;
  // A runner that has been set takes the place of the real dialog and gets the same pointers.
  // Either way shading and contrast are edited in local copies and reach the record through
  // SetField afterwards.
  if (m_runCalibration) {
    m_runCalibration(&shading, &contrast, m_colourAvailable, m_lastPatternBitmap, &r, hDlg);
  } else {
    CalibrationDlg dlg(&shading, &contrast, m_colourAvailable, m_lastPatternBitmap, &r);
    dlg.DoModal(hDlg, m_pMain, m_pCollection, m_hModule);
  }
  m_pWorking->SetField(18, &shading);
  m_pWorking->SetField(19, &contrast);
  ShowCalibrationLabels(hDlg);
}

void CSecurityWmarkPropertiesDlg::OnOk(HWND hDlg) {
  // The displayed texts are validated, so a line that prints a fact counts with its sample
  // although its stored text is empty.
  const SwmValidation v = ValidateDefinition(Shown());
  if (v.message != 0) {
    ShowModuleMessage(hDlg, *this, v.message, 8000, MB_ICONEXCLAMATION);
    if (v.message != 8029) {
      m_refocusOnce = true;
      // focusLine counts from 1, and 0 means no line: 2 leads to kLineEdit[1]. The dialog stays
      // open and nothing has been handed over yet.
      if (v.focusLine != 0) {
        SendMessageW(hDlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(hDlg, kLineEdit[v.focusLine - 1])),
                     TRUE);
      }
    }
    return;
  }
  // Editing writes into the caller's existing holder, so the pointer stays the same. Adding puts a
  // new holder into *m_ppHolder, and the caller owns it from then on.
  if (m_mode == kEdit) {
    if (m_pCallerHolder != nullptr) *m_pCallerHolder = m_copy;
  } else if (m_ppHolder != nullptr) {
    *m_ppHolder = m_added.release();
  }
  // The job's own colour fields change only here, after validation has passed, so Cancel leaves
  // them as they were.
  if (m_forceBlackAndWhite && m_pMain != nullptr) {
    ForceBlackAndWhite(reinterpret_cast<BYTE*>(m_pMain), sizeof(MAIN_PRIVATE_DATA),
                       qv::devmode::BaseFeature(m_pBaseFeatures, "ColorUIType"));
  }
  if (m_changed) qv::fm::MarkPluginChanged(m_pPrinterData);
  EndDialog(hDlg, 1);
}

void CSecurityWmarkPropertiesDlg::OnCancel(HWND hDlg) {
  // Set first, so that a paint or repaint arriving while the dialog closes draws no preview.
  m_closing = true;
  // The caller's holder was never written; an added holder dies with the dialog.
  if (m_ppHolder != nullptr) *m_ppHolder = m_pCallerHolder;
  if (m_mode == kEdit && m_pCallerHolder != nullptr) *m_pCallerHolder = m_backup;
  EndDialog(hDlg, 0);
}

// For kEdit, *ppHolder should point to the holder to change. After true in add mode, *ppHolder is
// a new holder the caller must free, and a pointer it held before is overwritten. After false it
// is the same pointer as before the call.
bool RunSecurityWmarkPropertiesDlg(CApiPrinterData* pPrinterData, CApiCtrlSetCollection* pCollection, HWND hParent,
                                   HINSTANCE hModule, int mode, CApiUIManager* pUIManager, DEVMODEW* pDevMode,
                                   MAIN_PRIVATE_DATA* pMain, CSWSettings** ppHolder) {
  CSecurityWmarkPropertiesDlg dlg(pPrinterData, pCollection, hParent, hModule, mode, pUIManager, pDevMode, pMain,
                                  ppHolder);
  return dlg.DoModal();
}
