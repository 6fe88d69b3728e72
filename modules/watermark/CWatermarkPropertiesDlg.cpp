/*
 * Runs the modal dialog that creates or edits one watermark record, with a preview the user can
 * also drag. Edits go into the working copy m_record; Repaint then invalidates the window and
 * OnPaint draws the preview from that copy. The preview may work out numbers itself, so
 * m_pendingRefresh makes OnPaint write them back into the boxes afterwards. While code fills the
 * boxes, m_loading keeps their change notices from being taken for the user's edits. EndWithResult
 * hands the record to the caller on OK and puts the caller's object back otherwise.
 */
#include "CWatermarkPropertiesDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "WMDrawPreview.h"
#include "printerdata/UiCodePage.h"
#include "ui/DialogUtil.h"
#include "dialogs/PanelPage.h"
#include "platform/commctrl.h"
#include "platform/commdlg.h"
#include "platform/controls.h"
#include "platform/gdi_text.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/window.h"
#include "printer_setup.h"

namespace qv::wm {

using dialog::NumberField;

namespace {

enum : int {
  kName = 1093, kText = 1097, kFont = 1100, kStyle = 1099, kColor = 1101, kCustom = 1102, kSize = 1094,
  kSizeArrows = 5017, kCount = 1125, kCountArrows = 1126, kSpacing = 1128, kSpacingArrows = 1129,
  kSpacingLabel = 1127, kUnit = 1138, kCentered = 1110, kUserPosition = 1111, kX = 1112, kY = 1113,
  kXArrows = 1114, kYArrows = 1115, kXLabel = 1077, kYLabel = 1078, kDiagonal = 1117, kUserAngle = 1118,
  kAngle = 1028, kAngleArrows = 1875, kAroundCentre = 1122, kPreview = 1343, kRotateMode = 5081, kMoveMode = 5082,
};

// Control id first, text id second: the centred button 1110, for example, gets text 1822.
constexpr qv::fm::MODULE_CONTROL_TEXT kLabels[] = {
    {1779, 1851}, {1139, 1840}, {1095, 1852}, {1104, 1854}, {1107, 1857}, {1105, 1855}, {1106, 1856},
    {1140, 1841}, {1124, 1831}, {1127, 1832}, {1109, 1820}, {1110, 1822}, {1111, 1823}, {1018, 1826},
    {1117, 1827}, {1118, 1828}, {1122, 1829}, {1, 915},     {2, 916},
};

// Ties one number of the record to its edit box and its arrows. OnCommand finds a row by the box,
// OnUpDownDelta by the arrows; a further number needs a row here and a case in both Shown and
// StoreNumber.
struct NumberBox {
  NumberField field;
  int edit;
  int arrows;
};
constexpr NumberBox kNumbers[] = {
    {NumberField::Size, kSize, kSizeArrows},    {NumberField::Count, kCount, kCountArrows},
    {NumberField::Spacing, kSpacing, kSpacingArrows}, {NumberField::PosX, kX, kXArrows},
    {NumberField::PosY, kY, kYArrows},          {NumberField::Angle, kAngle, kAngleArrows},
};

// One less than the 40 characters of the name and text fields, which leaves room for the
// terminating null.
constexpr size_t kTextMax = 39;
constexpr WORD kMessageCaption = 9;
constexpr DWORD kColorCapable = 0x1;              // base features, offset 190
constexpr DWORD kMonochromeOnly = 1u << 22;       // base features, offset 198
constexpr DWORD kMonochromeInstalled = 1u << 10;  // setup, installed options
constexpr WORD kMonochromeFlag = 0x40;            // main section, colour flags

std::wstring WindowText(HWND dlg, int id) {
  WCHAR buf[260] = {};
  GetDlgItemTextW(dlg, id, buf, static_cast<int>(std::size(buf)));
  return std::wstring(buf, buf + std::char_traits<WCHAR>::length(buf));
}

// WCHAR is a 16-bit character here, while the elements of std::wstring may be wider, so the text
// is converted unit by unit and not cast.
void SetWindowText(HWND dlg, int id, const std::wstring& s) {
  std::u16string w(s.begin(), s.end());
  SetDlgItemTextW(dlg, id, w.c_str());
}

// Stops at n as well as at a null, so a field that is full to its last character is read without
// running past it.
std::wstring Field(const WCHAR* f, size_t n) {
  size_t k = 0;
  while (k < n && f[k] != 0) ++k;
  return std::wstring(f, f + k);
}

// Clearing the whole field first leaves nothing of a longer old text behind the new one. A string
// of 45 characters stored in a field of 40 keeps its first 39 and a null.
void StoreField(WCHAR* f, size_t n, const std::wstring& s) {
  std::fill(f, f + n, 0);
  std::copy_n(s.begin(), std::min(s.size(), n - 1), f);
}

// Ids the template does not have are passed over, so callers may list optional controls.
void Enable(HWND dlg, std::initializer_list<int> ids, bool on) {
  for (int id : ids)
    if (HWND w = GetDlgItem(dlg, id)) EnableWindow(w, on ? TRUE : FALSE);
}

// Collects TrueType faces by their names in the ANSI code page, the form the record's narrow face
// field holds. Windows may report a face once for each character set, hence the search before
// adding. The answer 1 keeps the enumeration going, also for fonts that are skipped.
int FontCallback(const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM param) {
  auto* names = reinterpret_cast<std::vector<std::string>*>(param);
  if ((type & TRUETYPE_FONTTYPE) == 0 || lf == nullptr) return 1;
  char narrow[LF_FACESIZE * 2] = {};
  WideCharToMultiByte(CP_ACP, 0, lf->lfFaceName, -1, narrow, sizeof narrow - 1, nullptr, nullptr);
  if (narrow[0] != 0 && std::find(names->begin(), names->end(), narrow) == names->end()) names->push_back(narrow);
  return 1;
}

}  // namespace

// Editing works on a copy of the caller's record and keeps a second one, m_pristine, for
// cancelling. A new watermark starts from the defaults in an object the dialog owns until OK.
CWatermarkPropertiesDlg::CWatermarkPropertiesDlg(CApiPrinterData* pPrinterData, CApiCtrlSetCollection* pCollection,
                                                 HWND hParent, HINSTANCE hResources, bool edit,
                                                 CApiUIManager* pUIManager, DEVMODEW* pDevMode,
                                                 MAIN_PRIVATE_DATA* pMain, CWMSettings** ppSettings)
    : m_pPrinterData(pPrinterData),
      m_pUIManager(pUIManager),
      m_hParent(hParent),
      m_hResources(hResources),
      m_edit(edit),
      m_pJobDevMode(pDevMode),
      m_pMain(pMain),
      m_ppSettings(ppSettings),
      m_pCaller(ppSettings != nullptr ? *ppSettings : nullptr) {
  m_pCollection = pCollection;
  if (m_pCaller != nullptr) m_record = m_pristine = m_pCaller->Record();
  // Editing without an object to edit falls back to creating a new one, so m_edit being true later
  // implies that m_pCaller is set.
  if (!m_edit || m_pCaller == nullptr) {
    m_edit = false;
    m_pNew = std::make_unique<CWMSettings>(pPrinterData);
    m_pNew->SetDefaults(pPrinterData);
    m_record = m_pNew->Record();
    const bool mono = pMain != nullptr && (pMain->colorMode & 0x7) == 2;
    // FillColorList selects the palette entry by this name, so a job that may not print in colour
    // starts with the colour that text 1906 names.
    if (mono || DecideColour() != Colour::Allowed)
      StoreField(m_record.szColorName, std::size(m_record.szColorName), Text(1906));
  }
  SelectCodePage();
}

CWatermarkPropertiesDlg::~CWatermarkPropertiesDlg() {
  if (m_hAxisLabels != nullptr) DeleteObject(m_hAxisLabels);
  if (m_hModeButtons != nullptr) DeleteObject(m_hModeButtons);
}

// Both buffers must hold 260 characters. The answer tells only whether there was printer data to
// ask, not whether the text was found; without printer data the wide buffer is an empty string.
bool CWatermarkPropertiesDlg::LoadText(WORD textId, WCHAR* pWide260, char* pAnsi260) {
  if (pWide260 == nullptr) return false;
  pWide260[0] = 0;
  if (m_pPrinterData == nullptr) return false;
  m_pPrinterData->GetString(textId, pWide260, 260, nullptr, false, 0);
  if (pAnsi260 != nullptr) ToNarrow(pAnsi260, 260, pWide260, false);
  return true;
}

void CWatermarkPropertiesDlg::ControlText(WORD textId, WCHAR* pBuffer, DWORD size) {
  if (pBuffer == nullptr || size == 0) return;
  pBuffer[0] = 0;
  if (m_pPrinterData != nullptr) m_pPrinterData->GetString(textId, pBuffer, size, nullptr, false, 0);
  // Ends the text within the buffer whatever GetString wrote into it.
  pBuffer[size - 1] = 0;
}

std::wstring CWatermarkPropertiesDlg::Text(WORD id) {
  WCHAR buf[260] = {};
  LoadText(id, buf, nullptr);
  return Field(buf, std::size(buf));
}

bool CWatermarkPropertiesDlg::Millimetres() const {
  const PRINTER_SETUP_BLOCK* s = m_pPrinterData != nullptr ? m_pPrinterData->GetPrinterSetup() : nullptr;
  return s != nullptr && s->measurementUnits != 0;
}

// The order of the tests matters: a device without the colour bit answers NotAllowed before the
// lock is looked at, so LockedOff, on which OnInitDialog changes the main section, comes up for
// colour devices only.
CWatermarkPropertiesDlg::Colour CWatermarkPropertiesDlg::DecideColour() const {
  if (m_pPrinterData == nullptr) return Colour::NotAllowed;
  if ((BaseFeatureDword(m_pPrinterData, 190) & kColorCapable) == 0) return Colour::NotAllowed;
  if (BlackAndWhiteLocked(m_pPrinterData, m_pMain)) return Colour::LockedOff;
  const PRINTER_SETUP_BLOCK* s = m_pPrinterData->GetPrinterSetup();
  if ((BaseFeatureDword(m_pPrinterData, 198) & kMonochromeOnly) != 0 && s != nullptr &&
      (s->installedOptions & kMonochromeInstalled) != 0)
    return Colour::NotAllowed;
  if (m_pMain == nullptr) return Colour::Allowed;
  // Only the low three bits are the mode: 0x0A gives 2 and rules colour out. Mode 3 rules it out
  // only together with the monochrome flag.
  const WORD mode = m_pMain->colorMode & 0x7;
  if (mode == 2 || (mode == 3 && (m_pMain->colorModeFlags & kMonochromeFlag) != 0)) return Colour::NotAllowed;
  return Colour::Allowed;
}

// Any result but IDOK, including a dialog that could not be created, is rolled back here after the
// window is gone. That is why the cancel and close handlers only end the dialog. On IDOK the
// record has already been handed over by EndWithResult(true).
bool CWatermarkPropertiesDlg::DoModal() {
  Init(nullptr, m_pMain, m_pCollection);
  const INT_PTR r = DialogBoxParamW(m_hResources, MAKEINTRESOURCEW(GetTemplateId()), m_hParent, &DialogProc,
                                    reinterpret_cast<LPARAM>(this));
  if (r != IDOK) EndWithResult(false);
  return r == IDOK;
}

INT_PTR CWatermarkPropertiesDlg::DialogProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The object arrives with WM_INITDIALOG. Messages Windows sends before it, such as WM_SETFONT,
  // find a null pointer and are left to the default handling.
  if (msg == WM_INITDIALOG) SetWindowLongPtrW(hDlg, GWLP_USERDATA, lParam);
  auto* self = reinterpret_cast<CWatermarkPropertiesDlg*>(GetWindowLongPtrW(hDlg, GWLP_USERDATA));
  return self != nullptr ? self->HandleMessage(hDlg, msg, wParam, lParam) : FALSE;
}

INT_PTR CWatermarkPropertiesDlg::HandleMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      OnInitDialog(hDlg);
      return FALSE;  // the focus is on the text box
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_NOTIFY: {
      const auto* h = reinterpret_cast<const NMHDR*>(lParam);
      if (h == nullptr || h->code != UDN_DELTAPOS) return FALSE;
      const auto* ud = reinterpret_cast<const NMUPDOWN*>(lParam);
      const bool taken = OnUpDownDelta(static_cast<int>(h->idFrom), ud->iDelta);
      // A dialog procedure answers a notification through DWLP_MSGRESULT. A nonzero value stops
      // the arrows from moving their own position, since OnUpDownDelta has already worked out the
      // new number from the record.
      SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, taken ? 1 : 0);
      return TRUE;
    }
    case WM_PAINT:
      OnPaint();
      return TRUE;
    case WM_DRAWITEM:
      if (wParam != static_cast<WPARAM>(kRotateMode) && wParam != static_cast<WPARAM>(kMoveMode)) return FALSE;
      DrawModeButton(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_LBUTTONDOWN: {
      RECT frame{};
      if (HWND f = GetDlgItem(hDlg, kPreview)) GetWindowRect(f, &frame);
      POINT a{frame.left, frame.top}, b{frame.right, frame.bottom};
      ScreenToClient(hDlg, &a);
      ScreenToClient(hDlg, &b);
      const POINT p{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
      // The drag starts only inside the frame less 3 pixels on each side: with a frame from x 100
      // to 300, presses at 103 to 296 count.
      if (p.x < a.x + 3 || p.x >= b.x - 3 || p.y < a.y + 3 || p.y >= b.y - 3) return FALSE;
      m_dragging = true;
      // Holds back the repaint in StoreNumber until the button is released; the move handler
      // repaints once per step itself.
      m_live = false;
      m_dragStart = p;
      // Each move is computed from these starting values and the whole distance since the press,
      // so rounding does not add up from step to step.
      m_dragX = m_record.nPosX, m_dragY = m_record.nPosY;
      m_dragAngle = static_cast<LONG>(m_record.dwAngle);
      // The capture brings the moves and the button's release here even when the pointer leaves
      // the window, so the drag can end.
      SetCapture(hDlg);
      return TRUE;
    }
    case WM_MOUSEMOVE: {
      if (!m_dragging) return FALSE;
      // The casts to SHORT keep the sign: under capture the pointer may be left of or above the
      // window, and 0xFFF6 must read as -10, not 65526.
      const POINT p{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
      if (p.x == m_dragStart.x && p.y == m_dragStart.y) return TRUE;
      // Mode 2 turns the text, and a dragged angle is no longer the diagonal one. Any other mode
      // moves the text and leaves the centred position.
      if (m_mode == 2) {
        m_record.bDiagonal = 0;
        m_record.dwAngle = static_cast<DWORD>(dialog::DragAngle(m_dragAngle, m_turningCentre, m_dragStart, p));
        m_changed = true;
        Repaint();
        // The boxes follow the drag; live preview is off while it lasts, so they paint nothing.
        LoadNumbers();
        return TRUE;
      }
      m_record.bCentered = 0;
      LONG x = m_record.nPosX, y = m_record.nPosY;
      if (dialog::DragMove(m_dragX, m_dragY, p.x - m_dragStart.x, p.y - m_dragStart.y, m_cellWidth, m_cellHeight,
                           &x, &y)) {
        m_record.nPosX = x, m_record.nPosY = y;
        m_changed = true;
      }
      Repaint();
      LoadNumbers();
      return TRUE;
    }
    case WM_LBUTTONUP:
      if (!m_dragging) return FALSE;
      // Cleared before the capture is let go, so a move that arrives from now on changes nothing.
      m_dragging = false;
      ReleaseCapture();
      m_live = true;
      LoadNumbers();
      return TRUE;
    case WM_HELP:
      return OnHelp(reinterpret_cast<const HELPINFO*>(lParam)) ? TRUE : FALSE;
    case WM_CONTEXTMENU:
      CallSmallHelp(reinterpret_cast<HWND>(wParam), 4504);
      return TRUE;
    case WM_CLOSE:
      EndDialog(hDlg, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

void CWatermarkPropertiesDlg::OnInitDialog(HWND hDlg) {
  // Set first: the helpers called below reach the controls through m_hDlg.
  m_hDlg = hDlg;
  // The labels and the caption in the dialog font of the user-interface language.
  WCHAR caption[400] = {};
  const qv::fm::MODULE_BUFFER_TEXT title[] = {{static_cast<WORD>(m_edit ? 1916 : 1915), caption}};
  LocalizeControls(hDlg, kLabels, static_cast<int>(std::size(kLabels)), title, 1);
  // The limit acts on typing and pasting; CheckTextEdit tests the length once more.
  SendDlgItemMessageW(hDlg, kName, EM_LIMITTEXT, kTextMax, 0);
  SendDlgItemMessageW(hDlg, kText, EM_LIMITTEXT, kTextMax, 0);
  // The x and y labels are pictures the dialog paints in their places.
  for (int id : {kXLabel, kYLabel}) {
    SetDlgItemTextW(hDlg, id, u"");
    if (HWND w = GetDlgItem(hDlg, id)) ShowWindow(w, SW_HIDE);
  }
  const Colour colour = DecideColour();
  // LoadControls and FillColorList depend on this decision, so it is made before they run.
  m_colorAllowed = colour == Colour::Allowed;
  // Under the lock the job prints in black and white, whatever it asked for.
  if (colour == Colour::LockedOff)
    dialog::ForceMonochrome(m_pMain, (BaseFeatureDword(m_pPrinterData, 194) >> 26) & 0xF);  // ColorUIType
  if (m_hAxisLabels == nullptr && m_hResources != nullptr)
    m_hAxisLabels = LoadBitmapW(m_hResources, MAKEINTRESOURCEW(RightToLeft() ? 5102 : 4502));
  SetWindowText(hDlg, kUnit, Text(Millimetres() ? 911 : 913));
  if (!RightToLeft()) {
    for (int id : {1109, 1018}) FitLabelToText(id);
  }
  // Only the low byte is compared, so 0x0419 and 0x0819 both match 25.
  if ((PrinterUiLanguage() & 0xFF) == 25) DialogUtil::ResizeControl(hDlg, kCentered, 15, 0);
  CreateModeButtons();
  ReLayOutDlgControls(hDlg, 4504);
  LoadControls();
}

// A label as wide as its text in its own font, and 8 pixels more.
void CWatermarkPropertiesDlg::FitLabelToText(int id) {
  HWND label = GetDlgItem(m_hDlg, id);
  if (label == nullptr) return;
  WCHAR text[256] = {};
  const int length = GetWindowTextW(label, text, 256);
  HDC dc = GetDC(label);
  if (dc == nullptr) return;
  // A new device context holds the system font; without the label's own font the measured width
  // would belong to another text size.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(label, WM_GETFONT, 0, 0)));
  SIZE extent{};
  const bool measured = GetTextExtentPoint32W(dc, text, length, &extent) != FALSE;
  SelectObject(dc, old);
  ReleaseDC(label, dc);
  if (!measured) return;
  RECT r{};
  if (!DialogUtil::GetControlRect(m_hDlg, id, &r)) return;
  // The argument is the change in width, not the width: a text of 90 pixels in a label of 80 gives
  // 90 + 8 - 80 = 18, and a label that is too wide gives a negative number.
  DialogUtil::ResizeControl(m_hDlg, id, extent.cx + 8 - (r.right - r.left), 0);
}

void CWatermarkPropertiesDlg::LoadControls() {
  HWND d = m_hDlg;
  // A predefined watermark keeps its name and text; its other settings stay open to editing.
  if (m_edit && m_record.bPredefined != 0) Enable(d, {1779, kName, 1095, kText}, false);
  SetWindowText(d, kName, Field(m_record.szName, std::size(m_record.szName)));
  SetWindowText(d, kText, Field(m_record.szText, std::size(m_record.szText)));
  for (const NumberBox& n : kNumbers) {
    const dialog::Limits l = dialog::LimitsOf(n.field, Millimetres());
    // Inverted: the up arrow reports a negative step, which the handler turns into a rise.
    if (n.field != NumberField::Angle)
      SendDlgItemMessageW(d, n.arrows, UDM_SETRANGE, 0, MAKELONG(l.minimum, l.maximum));
  }
  // Off until FillColorList finds the custom colour selected.
  Enable(d, {kCustom}, false);
  // Without colour there is nothing to customise: the button goes and the colour list takes the
  // left edge and the width of the font list.
  if (!m_colorAllowed) {
    ShowWindow(GetDlgItem(d, kCustom), SW_HIDE);
    RECT font{}, colour{};
    GetWindowRect(GetDlgItem(d, kFont), &font);
    GetWindowRect(GetDlgItem(d, kColor), &colour);
    POINT at{font.left, colour.top};
    ScreenToClient(d, &at);
    MoveWindow(GetDlgItem(d, kColor), at.x, at.y, font.right - font.left, colour.bottom - colour.top, TRUE);
  }
  FillFontList();
  FillColorList();
  FillStyleList();
  FillEffectList();
  LoadNumbers();
  if (HWND t = GetDlgItem(d, kText)) SetFocus(t);
  // From here on change notices count as the user's edits. Cleared any earlier, filling the boxes
  // above would mark the record as changed.
  m_loading = false;
}

// The language of the printer the dialog was given, which a dialog opened without a sheet has
// too.
DWORD CWatermarkPropertiesDlg::PrinterUiLanguage() const {
  return m_pPrinterData != nullptr
             ? UiLanguageFromSetup(m_pPrinterData->GetUserLanguage(), m_pPrinterData->GetPrinterSetup())
             : UILanguage();
}

void CWatermarkPropertiesDlg::FillFontList() {
  m_fonts.clear();
  if (HDC dc = GetDC(m_hDlg)) {
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(dc, &lf, &FontCallback, reinterpret_cast<LPARAM>(&m_fonts), 0);
    ReleaseDC(m_hDlg, dc);
  }
  // Sorted before the combo box is filled, because OnCommand uses the box's index to read m_fonts;
  // the two must keep the same order.
  std::sort(m_fonts.begin(), m_fonts.end());
  const std::string face(m_record.szFaceName, strnlen(m_record.szFaceName, sizeof m_record.szFaceName));
  // A face the machine lacks (a new watermark's "ARIAL") is shown as the face the font mapper
  // draws it with, where the list has that one; only then the list's first face.
  std::string mapped;
  if (HDC dc = GetDC(m_hDlg)) {
    LOGFONTA lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    std::memcpy(lf.lfFaceName, face.data(), std::min(face.size(), sizeof lf.lfFaceName - 1));
    if (HFONT font = CreateFontIndirectA(&lf)) {
      HGDIOBJ old = SelectObject(dc, font);
      char actual[LF_FACESIZE * 2] = {};
      // Asks for the face that was really selected into the context, which differs from the
      // requested one when the machine lacks it.
      if (GetTextFaceA(dc, static_cast<int>(sizeof actual), actual) > 0) mapped = actual;
      // The font has to leave the context before it can be deleted.
      SelectObject(dc, old);
      DeleteObject(font);
    }
    ReleaseDC(m_hDlg, dc);
  }
  // A Japanese, Korean or Chinese UI stores its default face by its English name; the list
  // holds it by its own name.
  std::u16string localized;
  if (const WORD id = dialog::LocalizedDefaultFaceText(static_cast<WORD>(PrinterUiLanguage()), face); id != 0) {
    WCHAR wide[260] = {};
    if (LoadText(id, wide, nullptr)) localized = wide;
  }
  int selected = -1, eastAsian = -1, substitute = -1;
  for (size_t i = 0; i < m_fonts.size(); ++i) {
    WCHAR wide[LF_FACESIZE * 2] = {};
    MultiByteToWideChar(CP_ACP, 0, m_fonts[i].c_str(), -1, wide, static_cast<int>(std::size(wide)) - 1);
    SendDlgItemMessageW(m_hDlg, kFont, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide));
    // Compared without regard to case, so a stored "ARIAL" selects an installed "Arial" directly.
    if (selected < 0 && strcasecmp(m_fonts[i].c_str(), face.c_str()) == 0) selected = static_cast<int>(i);
    if (eastAsian < 0 && !localized.empty() && localized == wide) eastAsian = static_cast<int>(i);
    if (substitute < 0 && !mapped.empty() && strcasecmp(m_fonts[i].c_str(), mapped.c_str()) == 0) substitute = static_cast<int>(i);
  }
  // Order of choice: the stored face, its localized name, the mapper's substitute, then entry 0.
  // With none found this is max(-1, 0) = 0. The record is left alone: it keeps its stored face
  // until the user picks another, as CB_SETCURSEL sends no selection notice.
  if (selected < 0) selected = eastAsian >= 0 ? eastAsian : std::max(substitute, 0);
  SendDlgItemMessageW(m_hDlg, kFont, CB_SETDROPPEDWIDTH, m_bVista != 0 ? 210 : 190, 0);
  SendDlgItemMessageW(m_hDlg, kStyle, CB_SETDROPPEDWIDTH, m_bVista != 0 ? 115 : 95, 0);
  SendDlgItemMessageW(m_hDlg, kFont, CB_SETHORIZONTALEXTENT, 280, 0);
  FitComboDropWidth(m_hDlg, kFont);
  SendDlgItemMessageW(m_hDlg, kFont, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// Fills the list from the palette and selects the entry whose localized name equals the stored
// one. Unlike the font list it then writes the shown entry back into the record, so a name the
// palette lacks turns into entry 0 with its colour.
void CWatermarkPropertiesDlg::FillColorList() {
  m_palette = dialog::Palette(m_colorAllowed, m_record.crCustom);
  const std::wstring wanted = Field(m_record.szColorName, std::size(m_record.szColorName));
  size_t selected = 0;
  for (size_t i = 0; i < m_palette.size(); ++i) {
    const std::wstring name = Text(static_cast<WORD>(m_palette[i].nameId));
    const std::u16string w(name.begin(), name.end());
    SendDlgItemMessageW(m_hDlg, kColor, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w.c_str()));
    if (selected == 0 && name == wanted) selected = i;
  }
  SendDlgItemMessageW(m_hDlg, kColor, CB_SETCURSEL, selected, 0);
  // An empty palette has no entry to copy from, so the record keeps its colour.
  if (m_palette.empty()) return;
  const dialog::PaletteEntry& e = m_palette[selected];
  StoreField(m_record.szColorName, std::size(m_record.szColorName), Text(static_cast<WORD>(e.nameId)));
  m_record.crColor = e.color;
  m_record.dwColorNameId = e.nameId;
  Enable(m_hDlg, {kCustom}, e.nameId == dialog::kCustomColorName);
}

// The style is matched by value, not by name. A value that is not in the table leaves -1, which
// shows the list with nothing selected.
void CWatermarkPropertiesDlg::FillStyleList() {
  int selected = -1;
  for (size_t i = 0; i < dialog::Styles().size(); ++i) {
    const std::wstring name = Text(static_cast<WORD>(dialog::Styles()[i].nameId));
    const std::u16string w(name.begin(), name.end());
    SendDlgItemMessageW(m_hDlg, kStyle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w.c_str()));
    if (dialog::Styles()[i].value == m_record.dwStyle) selected = static_cast<int>(i);
  }
  SendDlgItemMessageW(m_hDlg, kStyle, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

void CWatermarkPropertiesDlg::FillEffectList() {
  // The templates carry no effect list: where one is present it is filled with the record's
  // effect selected; either way it is hidden with its label and the record keeps its effect.
  HWND list = GetDlgItem(m_hDlg, dialog::kEffectList);
  if (list != nullptr) {
    int selected = -1;
    for (size_t i = 0; i < dialog::Effects().size(); ++i) {
      const std::wstring name = Text(static_cast<WORD>(dialog::Effects()[i].nameId));
      const std::u16string w(name.begin(), name.end());
      const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w.c_str()));
      // The item keeps its index in Effects, since the position the list answers may differ from
      // the order of adding.
      if (at >= 0) SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
      if (dialog::Effects()[i].value == m_record.dwDecoration) selected = static_cast<int>(at);
    }
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  }
  for (int id : {dialog::kEffectList, dialog::kEffectLabel})
    if (HWND w = GetDlgItem(m_hDlg, id)) ShowWindow(w, SW_HIDE);
}

// Gives the number as its box shows it. Only the spacing is converted, to the user's unit;
// StoreNumber is the way back, so callers compare and step in display units.
LONG CWatermarkPropertiesDlg::Shown(NumberField f) const {
  switch (f) {
    case NumberField::Size: return static_cast<LONG>(m_record.dwSize);
    case NumberField::Count: return static_cast<LONG>(m_record.dwCount);
    case NumberField::Spacing: return dialog::SpacingToDisplay(static_cast<LONG>(m_record.dwSpacing), Millimetres());
    case NumberField::PosX: return m_record.nPosX;
    case NumberField::PosY: return m_record.nPosY;
    case NumberField::Angle: return static_cast<LONG>(m_record.dwAngle);
  }
  return 0;
}

// Takes a number in display units, writes it to the record and notes what the next paint must work
// out again. Callers have already limited the value; no range is checked here.
void CWatermarkPropertiesDlg::StoreNumber(NumberField f, LONG v) {
  switch (f) {
    case NumberField::Size: m_record.dwSize = static_cast<DWORD>(v); break;
    case NumberField::Count: m_record.dwCount = static_cast<DWORD>(v); break;
    case NumberField::Spacing: m_record.dwSpacing = static_cast<DWORD>(dialog::SpacingFromDisplay(v, Millimetres())); break;
    case NumberField::PosX: m_record.nPosX = v; break;
    case NumberField::PosY: m_record.nPosY = v; break;
    case NumberField::Angle: m_record.dwAngle = static_cast<DWORD>(v); break;
  }
  // Raised where size, text, face or style change, the inputs that alter the text's extent, and
  // not for position or colour.
  if (f == NumberField::Size) qv::fm::PreviewState().PreviewLayoutChanged = 1;
  // Turning about the starting corner moves the centre: the preview works the position out.
  if (f == NumberField::Angle && m_record.bRotateCenter == 0 && m_pendingRefresh == 0) m_pendingRefresh = 4;
  if (f == NumberField::Count) {
    m_record.dwRecalc = 1;
    // OnPaint reloads the boxes once the preview has drawn with the new count, so they show the
    // numbers it arrived at.
    m_pendingRefresh = 3;
    UpdateSpacingState();
  }
  // Filling the boxes is not an edit; m_changed later decides whether the printer data is marked
  // as changed.
  if (!m_loading) m_changed = true;
  if (m_live) Repaint();
}

void CWatermarkPropertiesDlg::SetNumber(int id, LONG value) {
  const std::wstring s = std::to_wstring(value);
  SetWindowText(m_hDlg, id, s);
}

void CWatermarkPropertiesDlg::LoadNumbers() {
  // The old state is put back at the end instead of false, because LoadControls calls this while
  // it is still loading itself.
  const bool loading = m_loading;
  m_loading = true;
  for (const NumberBox& n : kNumbers) {
    SetNumber(n.edit, Shown(n.field));
    // The message packs the position into 16 bits, hence the cast; a negative x or y keeps its
    // sign.
    SendDlgItemMessageW(m_hDlg, n.arrows, UDM_SETPOS, 0, MAKELONG(static_cast<SHORT>(Shown(n.field)), 0));
  }
  CheckRadioButton(m_hDlg, kCentered, kUserPosition, m_record.bCentered != 0 ? kCentered : kUserPosition);
  CheckRadioButton(m_hDlg, kDiagonal, kUserAngle, m_record.bDiagonal != 0 ? kDiagonal : kUserAngle);
  CheckDlgButton(m_hDlg, kAroundCentre, m_record.bRotateCenter != 0 ? BST_CHECKED : BST_UNCHECKED);
  UpdatePositionState();
  UpdateSpacingState();
  m_loading = loading;
}

// A single copy has no neighbour to keep a distance from, so a count of 1 greys the spacing, its
// arrows, label and unit.
void CWatermarkPropertiesDlg::UpdateSpacingState() {
  Enable(m_hDlg, {kSpacingLabel, kSpacing, kSpacingArrows, kUnit}, m_record.dwCount != 1);
}

// Position boxes need a position of the user's own, the angle box an angle that is not the
// diagonal, and the choice of turning centre needs both. The hidden x and y labels are switched
// too, because DrawAxisLabels reads their state to pick the picture.
void CWatermarkPropertiesDlg::UpdatePositionState() {
  const bool user = m_record.bCentered == 0;
  Enable(m_hDlg, {kX, kY, kXArrows, kYArrows, kXLabel, kYLabel}, user);
  Enable(m_hDlg, {kAngle, kAngleArrows}, m_record.bDiagonal == 0);
  Enable(m_hDlg, {kAroundCentre}, user && m_record.bDiagonal == 0);
}

void CWatermarkPropertiesDlg::CheckTextEdit(int id) {
  WCHAR* field = id == kName ? m_record.szName : m_record.szText;
  const std::wstring now = WindowText(m_hDlg, id);
  const std::wstring stored = Field(field, 40);
  if (now.size() > kTextMax) {
    MessageBeep(0);
    // Putting the old text back raises another change notice; that one finds the box equal to the
    // record and returns below, so the calls do not go on.
    SetWindowText(m_hDlg, id, stored);
    return;
  }
  if (now == stored) return;
  StoreField(field, 40, now);
  if (id == kText) qv::fm::PreviewState().PreviewLayoutChanged = 1;
  if (!m_loading) m_changed = true;
  Repaint();
}

// Passes what is typed to CheckNumberBox and carries out its verdict. It runs at each keystroke
// and again when the box loses the focus, and leaving tells the two apart, as a half-typed number
// need not be final.
void CWatermarkPropertiesDlg::CheckNumberEdit(NumberField field, int id, bool leaving) {
  if (m_loading) return;
  const auto o = dialog::CheckNumberBox(field, WindowText(m_hDlg, id), leaving, Shown(field), Millimetres());
  switch (o.kind) {
    case dialog::BoxOutcome::Nothing: return;
    case dialog::BoxOutcome::Restore: SetNumber(id, o.value); return;
    case dialog::BoxOutcome::Rewrite:
      SetNumber(id, o.value);
      // Puts the caret behind the fourth character, or at the end of a shorter number, since
      // setting the text moved it to the front.
      SendDlgItemMessageW(m_hDlg, id, EM_SETSEL, 4, 4);
      // SetNumber's own change notice may have stored the value already; the comparison avoids a
      // second store and repaint.
      if (o.value != Shown(field)) StoreNumber(field, o.value);
      return;
    case dialog::BoxOutcome::Store: StoreNumber(field, o.value); return;
  }
}

// Steps the number held by the record, not the arrows' own position, so a value typed or dragged
// in the meantime is the starting point. False for unknown arrows leaves them to their default
// behaviour.
bool CWatermarkPropertiesDlg::OnUpDownDelta(int id, LONG delta) {
  const auto n = std::find_if(std::begin(kNumbers), std::end(kNumbers), [&](const NumberBox& b) { return b.arrows == id; });
  if (n == std::end(kNumbers)) return false;
  const LONG v = dialog::StepValue(n->field, Shown(n->field), delta, Millimetres());
  const bool loading = m_loading;
  m_loading = true;  // the box's own change notice must not store again
  SetNumber(n->edit, v);
  m_loading = loading;
  // At the end of the range the step gives the same value, and the record is then not marked as
  // changed.
  if (v != Shown(n->field)) StoreNumber(n->field, v);
  return true;
}

void CWatermarkPropertiesDlg::OnCommand(WORD id, WORD code) {
  // The number boxes are dealt with first and do not reach the common end of the switch;
  // StoreNumber does the marking and repainting for them.
  for (const NumberBox& n : kNumbers) {
    if (n.edit == id && (code == EN_CHANGE || code == EN_KILLFOCUS)) {
      CheckNumberEdit(n.field, id, code == EN_KILLFOCUS);
      return;
    }
  }
  switch (id) {
    case kName:
    case kText:
      if (code == EN_CHANGE && !m_loading) CheckTextEdit(id);
      return;
    case kFont: {
      if (code != CBN_SELCHANGE) return;
      // With nothing selected the answer is -1, which becomes a huge size_t and fails the range
      // test below. The style and colour lists rely on the same conversion.
      const auto i = static_cast<size_t>(SendDlgItemMessageW(m_hDlg, kFont, CB_GETCURSEL, 0, 0));
      if (i >= m_fonts.size()) return;
      std::memset(m_record.szFaceName, 0, sizeof m_record.szFaceName);
      std::memcpy(m_record.szFaceName, m_fonts[i].data(), std::min(m_fonts[i].size(), sizeof m_record.szFaceName - 1));
      qv::fm::PreviewState().PreviewLayoutChanged = 1;
      break;
    }
    case kStyle: {
      if (code != CBN_SELCHANGE) return;
      const auto i = static_cast<size_t>(SendDlgItemMessageW(m_hDlg, kStyle, CB_GETCURSEL, 0, 0));
      if (i >= dialog::Styles().size()) return;
      m_record.dwStyle = dialog::Styles()[i].value;
      qv::fm::PreviewState().PreviewLayoutChanged = 1;
      break;
    }
    case kColor: {
      if (code != CBN_SELCHANGE) return;
      const auto i = static_cast<size_t>(SendDlgItemMessageW(m_hDlg, kColor, CB_GETCURSEL, 0, 0));
      if (i >= m_palette.size()) return;
      // Name, colour value and name id describe one choice and must change together.
      StoreField(m_record.szColorName, std::size(m_record.szColorName), Text(static_cast<WORD>(m_palette[i].nameId)));
      m_record.crColor = m_palette[i].color;
      m_record.dwColorNameId = m_palette[i].nameId;
      Enable(m_hDlg, {kCustom}, m_palette[i].nameId == dialog::kCustomColorName);
      break;
    }
    case kCustom: {
      COLORREF chosen = m_record.crCustom;
      bool ok;
      // A chooseColor callback, when set, takes the place of the system dialog; both paths leave
      // the result in chosen and a refusal leaves the record as it was.
      if (chooseColor) {
        ok = chooseColor(m_hDlg, m_record.crCustom, m_record.acrCustomColors, &chosen);
      } else {
        CHOOSECOLORA cc{};
        cc.lStructSize = sizeof cc;
        cc.hwndOwner = m_hDlg;
        cc.rgbResult = m_record.crCustom;
        cc.lpCustColors = m_record.acrCustomColors;
        cc.Flags = CC_RGBINIT;
        ok = ChooseColorA(&cc) != FALSE;
        chosen = cc.rgbResult;
      }
      if (!ok) return;
      m_record.crCustom = m_record.crColor = chosen;
      // The custom colour is taken to be the palette's last entry. Without this update, picking
      // another colour and then Custom again would bring back the earlier one.
      if (!m_palette.empty()) m_palette.back().color = chosen;
      break;
    }
    case kCentered:
      m_record.bCentered = 1;
      // A centred text turns about its centre, so the option is set with it and its box greyed by
      // UpdatePositionState. The pending refresh shows the position the preview then works out.
      m_record.bRotateCenter = 1;
      CheckDlgButton(m_hDlg, kAroundCentre, BST_CHECKED);
      m_pendingRefresh = 1;
      UpdatePositionState();
      break;
    case kUserPosition:
      m_record.bCentered = 0;
      UpdatePositionState();
      break;
    case kDiagonal:
      m_record.bDiagonal = 1;
      // The diagonal angle comes from the preview, so the angle box is reloaded after the next
      // paint.
      m_pendingRefresh = 2;
      UpdatePositionState();
      break;
    case kUserAngle:
      m_record.bDiagonal = 0;
      UpdatePositionState();
      break;
    case kAroundCentre:
      // Toggled from the record, and the box is then set to match, so the record stays the one
      // source of the state.
      m_record.bRotateCenter = m_record.bRotateCenter != 0 ? 0 : 1;
      CheckDlgButton(m_hDlg, kAroundCentre, m_record.bRotateCenter != 0 ? BST_CHECKED : BST_UNCHECKED);
      break;
    case kRotateMode:
    case kMoveMode:
      // Mode 2 turns and mode 1 moves the text on a drag. Both buttons are redrawn, as one lights
      // up and the other goes out; this returns early because the record has not changed.
      m_mode = id == kRotateMode ? 2 : 1;
      InvalidateRect(m_hDlg, nullptr, FALSE);
      for (int b : {kRotateMode, kMoveMode})
        if (HWND w = GetDlgItem(m_hDlg, b)) InvalidateRect(w, nullptr, FALSE);
      return;
    // May return with the dialog still open, when the name or the text is refused.
    case IDOK: EndWithResult(true); return;
    case IDCANCEL: EndDialog(m_hDlg, 0); return;
    default: return;
  }
  // Reached by the cases that changed the record; the others have returned.
  if (!m_loading) m_changed = true;
  Repaint();
}

void CWatermarkPropertiesDlg::Repaint() {
  // Once the dialog is closing, no new paint is asked for.
  if (m_closing || m_hDlg == nullptr) return;
  InvalidateRect(m_hDlg, nullptr, FALSE);
}

void CWatermarkPropertiesDlg::OnPaint() {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(m_hDlg, &ps);
  if (dc != nullptr && !m_closing) {
    qv::fm::PreviewState().PreviewInDialog = 1;
    // The preview gets the working record itself, not a copy, so the position it works out lands
    // in m_record and can be shown in the boxes below.
    CDrawPreview preview(m_hDlg, m_pMain, m_pUIManager, m_pPrinterData, m_pJobDevMode, &m_record, 1);
    preview.Draw(&ps, kPreview);
    // Kept for the mouse handler: DragMove scales the distance by the cell size and DragAngle
    // turns about the centre, so a drag uses the values of the last paint.
    m_cellWidth = preview.CellWidth();
    m_cellHeight = preview.CellHeight();
    m_turningCentre = preview.TurningCentre();
    DrawAxisLabels(dc);
    if (HWND f = GetDlgItem(m_hDlg, kPreview)) {
      RECT r{};
      GetWindowRect(f, &r);
      POINT at{r.left, r.top};
      ScreenToClient(m_hDlg, &at);
      // The centre is moved from the frame's origin to the dialog's client area, where mouse
      // points are given: a frame at (200, 40) and a centre at (60, 80) give (260, 120).
      m_turningCentre.x += at.x, m_turningCentre.y += at.y;
    }
  }
  // Called also when nothing was drawn: it completes BeginPaint, which marks the area as painted;
  // otherwise Windows would keep sending WM_PAINT.
  EndPaint(m_hDlg, &ps);
  if (m_pendingRefresh == 4) {
    // Only the position: the angle box is being typed in.
    m_pendingRefresh = 0;
    const bool loading = m_loading;
    m_loading = true;
    SetNumber(kX, m_record.nPosX);
    SetNumber(kY, m_record.nPosY);
    m_loading = loading;
  } else if (m_pendingRefresh != 0) {
    // Cleared before the boxes are filled, so one request leads to one reload.
    m_pendingRefresh = 0;
    LoadNumbers();
  }
}

void CWatermarkPropertiesDlg::CreateModeButtons() {
  if (m_hResources != nullptr) m_hModeButtons = LoadBitmapW(m_hResources, MAKEINTRESOURCEW(4501));
  HWND frame = GetDlgItem(m_hDlg, kPreview);
  RECT r{};
  if (frame == nullptr || !GetWindowRect(frame, &r)) return;
  POINT corner{r.right, r.bottom};
  ScreenToClient(m_hDlg, &corner);
  // Turning is offered with one page per sheet only; several pages only move the text.
  const bool onePage = m_pMain == nullptr || m_pMain->pagesPerSheet == 1;
  // Places two squares of 20 pixels inside the frame's lower right corner. With the corner at
  // (300, 200) they start at x 257 and 278 and y 178, one pixel apart and two from the edges.
  for (const auto& [id, fromRight] : {std::pair<int, int>{kRotateMode, 43}, std::pair<int, int>{kMoveMode, 22}}) {
    if (id == kRotateMode && !onePage) continue;
    CreateWindowExW(0, u"Button", u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, corner.x - fromRight, corner.y - 22, 20,
                    20, m_hDlg, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), m_hResources, nullptr);
  }
}

void CWatermarkPropertiesDlg::DrawModeButton(const DRAWITEMSTRUCT* d) {
  if (d == nullptr || m_hModeButtons == nullptr) return;
  HDC mem = CreateCompatibleDC(d->hDC);
  if (mem == nullptr) return;
  HGDIOBJ old = SelectObject(mem, m_hModeButtons);
  const int mode = d->CtlID == static_cast<UINT>(kRotateMode) ? 2 : 1;
  // The bitmap holds squares of 20 pixels: turning in the left column, moving in the right, the
  // lower row for the active mode. The move button while moving is active copies from (20, 20).
  BitBlt(d->hDC, d->rcItem.left, d->rcItem.top, 20, 20, mem, mode == 2 ? 0 : 20, mode == m_mode ? 20 : 0, SRCCOPY);
  // A bitmap can be selected into one context at a time, so it is released here for the next
  // button to use.
  SelectObject(mem, old);
  DeleteDC(mem);
}

// The label windows are hidden and serve as place holders: their rectangles say where the pictures
// go and their enabled state which picture is taken.
void CWatermarkPropertiesDlg::DrawAxisLabels(HDC dc) {
  if (m_hAxisLabels == nullptr) return;
  HDC mem = CreateCompatibleDC(dc);
  if (mem == nullptr) return;
  HGDIOBJ old = SelectObject(mem, m_hAxisLabels);
  for (int row = 0; row < 2; ++row) {
    HWND label = GetDlgItem(m_hDlg, row == 0 ? kXLabel : kYLabel);
    RECT r{};
    if (label == nullptr || !GetWindowRect(label, &r)) continue;
    POINT at{r.left, r.top};
    ScreenToClient(m_hDlg, &at);
    // Column 0 enabled, 30 disabled; row 0 x, 20 y.
    BitBlt(dc, at.x, at.y, 30, 20, mem, IsWindowEnabled(label) ? 0 : 30, row * 20, SRCCOPY);
  }
  SelectObject(mem, old);
  DeleteDC(mem);
}

// With false it only rolls back and does not end the dialog, since DoModal calls it after the
// window has closed. With true it validates, hands the record over and ends the dialog.
void CWatermarkPropertiesDlg::EndWithResult(bool ok) {
  if (!ok) {
    m_closing = true;
    if (m_edit && m_pCaller != nullptr) {
      // The caller's object as it came.
      std::memcpy(m_pCaller->FieldByIndex(1), &m_pristine, sizeof m_pristine);
    }
    // A new object that was not accepted is destroyed here, and the caller gets back the pointer
    // it passed in.
    m_pNew.reset();
    if (m_ppSettings != nullptr) *m_ppSettings = m_pCaller;
    return;
  }
  const UINT refusal = dialog::RefuseOk(Field(m_record.szName, 40), Field(m_record.szText, 40));
  // The refusal is itself the id of the message text. The dialog stays open with the focus in the
  // box at fault: 1816 means the name, any other the text.
  if (refusal != 0) {
    const std::wstring message = Text(static_cast<WORD>(refusal)), caption = Text(kMessageCaption);
    MessageBoxW(m_hDlg, std::u16string(message.begin(), message.end()).c_str(),
                std::u16string(caption.begin(), caption.end()).c_str(), MB_ICONWARNING | MB_OK);
    if (HWND focus = GetDlgItem(m_hDlg, refusal == 1816 ? kName : kText)) SetFocus(focus);
    return;
  }
  // The name is the record's first field: the whole record goes back in one copy.
  CWMSettings* target = m_edit ? m_pCaller : m_pNew.get();
  if (target != nullptr) std::memcpy(target->FieldByIndex(1), &m_record, sizeof m_record);
  // Ownership of the new object passes to the caller here. Without a place to put it, the dialog
  // keeps the object and frees it with itself.
  if (!m_edit && m_ppSettings != nullptr) *m_ppSettings = m_pNew.release();
  // Pressing OK without an edit leaves the printer data unmarked.
  if (m_changed) qv::fm::MarkPluginChanged(m_pPrinterData);
  // Set before EndDialog, so messages that arrive while the window comes down neither draw the
  // preview nor ask for another paint.
  m_closing = true;
  EndDialog(m_hDlg, IDOK);
}

}  // namespace qv::wm
