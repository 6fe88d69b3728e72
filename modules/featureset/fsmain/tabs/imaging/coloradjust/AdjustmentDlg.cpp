/*
 * Edits either the job's grayscale brightness and contrast or its custom colour entry; the form is
 * settled at opening. On the grey form the number field is the hub: slider and spin write their
 * value as text, and the field's change message checks it, holds it to range, moves the slider and
 * repaints the preview. On the colour form choices go straight into the section, so its state is
 * copied first. The destroy handler then reads the result the buttons set, and stores or restores
 * accordingly.
 */
#include "AdjustmentDlg.h"

#include <algorithm>
#include <string>

#include "AdjustValues.h"
#include "CCOLORADVDLG2.h"
#include "CPanelDlg.h"
#include "devmode/BaseFeatures.h"
#include "platform/basics.h"
#include "platform/commctrl.h"
#include "platform/controls.h"
#include "platform/gdi.h"

using namespace coloradj;

thread_local AdjustmentDlg* AdjustmentDlg::s_pCurrent = nullptr;

namespace {

// Widening byte by byte is enough here, since the text holds nothing but ASCII digits and perhaps
// a minus sign.
std::u16string Decimal(int v) {
  const std::string s = std::to_string(v);
  return std::u16string(s.begin(), s.end());
}

// `room` counts characters without the terminator and must stay below 64, the size of the buffer.
// The callers pass 4, which is just enough for "-100".
std::u16string TextOf(HWND hDlg, int id, int room) {
  WCHAR text[64] = {};
  GetDlgItemTextW(hDlg, id, text, room + 1);
  return text;
}

}  // namespace

// MulDiv rounds to the nearest ten rather than cutting off: 37 with a step of 10 gives 47 and
// lands on 50, while 32 gives 42 and lands on 40. With a step of 5, 30 stops at 35, but 32 gives
// 37 and goes on to 40. The remainder takes the sign of the value, hence the test for -5 as well.
int coloradj::SpinStep(int value, int delta) {
  const int v = value + delta;
  if (delta == 1 || delta == -1) return v;
  const int rest = v % 10;
  if (rest == 0) return v;
  if ((delta == 5 || delta == -5) && (rest == 5 || rest == -5)) return v;
  return MulDiv(v, 1, 10) * 10;
}

AdjustmentDlg::~AdjustmentDlg() {
  if (s_pCurrent == this) s_pCurrent = nullptr;
}

INT_PTR AdjustmentDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection,
                               CPanelDlg* pPanel) {
  m_pPanel = pPanel;
  // OnDestroy takes a result of 1 as OK, so an answer left from an earlier run must not survive
  // into this one.
  m_result = 0;
  const INT_PTR answer = fsmain::ModalDialog<AdjustmentDlg>::Run(this, hOwner, pPrivate, pCollection);
  s_pCurrent = nullptr;
  return answer;
}

std::u16string AdjustmentDlg::Text(WORD id) {
  WCHAR wide[400] = {};
  char narrow[800] = {};
  LoadText(id, wide, narrow, sizeof narrow);
  return wide;
}

// The mode is the low three bits of colorMode. Mode 3 counts as colour while flag 0x40 is clear
// and as grey once it is set. The template choice and m_colour both come from this test, which
// keeps the controls and the code that drives them in agreement.
bool AdjustmentDlg::ColourFlag() const {
  if (m_pPrivate == nullptr || !qv::devmode::HasBaseFeature(m_pBaseFeatures, "ColorPrinter")) return false;
  const unsigned mode = m_pPrivate->colorMode & 7u;
  return mode != 2 && !(mode == 3 && (m_pPrivate->colorModeFlags & 0x40u) != 0);
}

WORD AdjustmentDlg::ChooseTemplate() const {
  if (ColourFlag()) return kColourTemplate;
  return IsRightToLeft() ? 2536 : 2533;
}

bool AdjustmentDlg::CustomListShown() const {
  const LONG ui = qv::devmode::BaseFeature(m_pBaseFeatures, "ColorUIType");
  return ui == 2 || ui == 4 || ui == 5 || ui == 6 || ui == 7;
}

// Stricter than ColourFlag: a mode such as 1 passes there but leaves the button disabled here.
// Selection 0 is the "None" item, which has no values to edit.
bool AdjustmentDlg::SettingsAllowed() const {
  if (m_pPrivate == nullptr) return false;
  const unsigned mode = m_pPrivate->colorMode & 7u;
  const bool colour = mode == 0 || (mode == 3 && (m_pPrivate->colorModeFlags & 0x40u) == 0);
  return colour && m_pPrivate->colorAdjustSelection != 0;
}

// Null tells OnCommand that the id belongs to neither number field, so that it goes on to the
// buttons and the list.
AdjustmentDlg::Field* AdjustmentDlg::FieldOf(int id) {
  if (id == m_brightness.edit || id == m_brightness.slider) return &m_brightness;
  if (id == m_contrast.edit || id == m_contrast.slider) return &m_contrast;
  return nullptr;
}

void AdjustmentDlg::OnInitDialog(HWND hDlg) {
  m_hDlg = hDlg;
  static const LOCALIZE_CONTROL_ENTRY kTexts[] = {
      {kOk, 915},           {kCancel, 916}, {kReset, 5903}, {3014, 6431}, {kBrightnessLabel, 6432},
      {kContrastLabel, 6433}, {1017, 6434},  {1016, 6022},   {1000, 6435},
  };
  LocalizeControls(hDlg, kTexts, static_cast<int>(std::size(kTexts)), nullptr, 0);
  SetWindowTextW(hDlg, Text(6430).c_str());
  // The rectangle is drawn in by 3 on each side, so that repainting the preview leaves the edge of
  // its frame alone.
  if (DialogUtil::GetControlRect(hDlg, kPreview, &m_rcPreview)) InflateRect(&m_rcPreview, -3, -3);
  m_colour = ColourFlag();
  // OnDestroy writes m_okSelection back on OK. Starting it from the section makes OK without a new
  // choice, or with the list hidden, keep the selection as it was.
  if (m_pPrivate != nullptr && qv::devmode::HasBaseFeature(m_pBaseFeatures, "ColorPrinter"))
    m_okSelection = static_cast<LONG>(m_pPrivate->colorAdjustSelection);
  if (m_colour)
    SetUpColour(hDlg);
  else
    SetUpGrey(hDlg);
  ReLayOutDlgControls(hDlg, kHelpId);
  ShowWindow(hDlg, SW_SHOW);
}

void AdjustmentDlg::SetUpGrey(HWND hDlg) {
  m_brightness.value = m_pPrivate != nullptr ? m_pPrivate->grayscaleAdjust1 : 0;
  m_contrast.value = m_pPrivate != nullptr ? m_pPrivate->grayscaleAdjust2 : 0;
  for (Field* f : {&m_brightness, &m_contrast}) {
    // A stored value out of range shows held to it.
    f->value = static_cast<SHORT>(f->value < -100 ? -100 : f->value > 100 ? 100 : f->value);
    // Four characters hold the longest valid text, "-100". The limit applies to typing, not to
    // text the program sets.
    SendDlgItemMessageW(hDlg, f->edit, EM_LIMITTEXT, 4, 0);
    SendDlgItemMessageW(hDlg, f->slider, TBM_SETRANGE, TRUE, MAKELPARAM(-100, 100));
    SendDlgItemMessageW(hDlg, f->slider, TBM_SETPOS, TRUE, f->value);
    ShowValue(*f);
  }
}

void AdjustmentDlg::SetUpColour(HWND hDlg) {
  if (m_pPrivate != nullptr) {
    // The copy for Cancel is taken before the section is passed on to the list code, so that
    // RestoreColour has the state at opening.
    ReadColorAdjustValues(m_pPrivate, &m_opening.values);
    m_opening.mode = m_pPrivate->colorAdjustment;
    m_opening.picture = m_pPrivate->dword556;
    m_opening.selection = m_pPrivate->colorAdjustSelection;
  }
  LayOutColour(hDlg);
  if (!CustomListShown()) {
    // Without the list its label would stand alone.
    for (int id : {kColourGroup, kCustomLabel, kCustom, kSettings}) HideControl(hDlg, id);
    return;
  }
  SendDlgItemMessageW(hDlg, kCustom, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), TRUE);
  FillCustomList(hDlg);
  if (m_pPrivate != nullptr)
    PrepareColorAdjustList(PrinterData(), &m_list, m_pPrivate, static_cast<LONG>(m_pPrivate->colorAdjustSelection));
  UpdateSettings();
}

// Closes the gap the hidden grayscale group leaves. The distance between the tops of the two
// groups is the shift for the remaining controls and also what the window loses in height: tops at
// 40 and 150 move everything up by 110. When the colour group does not lie below the grey one,
// nothing moves.
void AdjustmentDlg::LayOutColour(HWND hDlg) {
  for (int id : {kGreyGroup, kBrightnessIcon, kBrightnessLabel, kBrightnessSlider, kBrightnessField, kBrightnessSpin,
                 kContrastIcon, kContrastLabel, kContrastSlider, kContrastField, kContrastSpin, kLowLabel, kHighLabel})
    HideControl(hDlg, id);
  RECT grey{}, colour{};
  if (!DialogUtil::GetControlRect(hDlg, kGreyGroup, &grey) || !DialogUtil::GetControlRect(hDlg, kColourGroup, &colour))
    return;
  const int up = colour.top - grey.top;
  if (up <= 0) return;
  for (int id : {kColourGroup, kCustomLabel, kCustom, kSettings, kOk, kCancel}) {
    RECT r{};
    if (!DialogUtil::GetControlRect(hDlg, id, &r)) continue;
    SetWindowPos(GetDlgItem(hDlg, id), nullptr, r.left, r.top - up, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  RECT window{};
  GetWindowRect(hDlg, &window);
  SetWindowPos(hDlg, nullptr, 0, 0, window.right - window.left, window.bottom - window.top - up,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Each item carries its entry number as item data, and the other methods go by that number instead
// of the position, so they do not depend on the order in which the box keeps its strings.
void AdjustmentDlg::FillCustomList(HWND hDlg) {
  HWND list = GetDlgItem(hDlg, kCustom);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  static const WORD kItems[] = {300, 306, 307, 308};  // None, Custom 1... to Custom 3...
  for (int i = 0; i < 4; ++i) {
    const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Text(kItems[i]).c_str()));
    if (at < 0) break;
    SendMessageW(list, CB_SETITEMDATA, WPARAM(at), i);
  }
  SelectCustomItem();
}

// CB_SETCURSEL sends no CBN_SELCHANGE, so selecting from here does not run OnCustomChange. If no
// item carries the section's number, the box keeps the selection it had.
void AdjustmentDlg::SelectCustomItem() {
  HWND list = GetDlgItem(m_hDlg, kCustom);
  const LRESULT n = SendMessageW(list, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i)
    if (m_pPrivate != nullptr && SendMessageW(list, CB_GETITEMDATA, WPARAM(i), 0) == LRESULT(m_pPrivate->colorAdjustSelection)) {
      SendMessageW(list, CB_SETCURSEL, WPARAM(i), 0);
      return;
    }
}

LONG AdjustmentDlg::ChosenItem() const {
  HWND list = GetDlgItem(m_hDlg, kCustom);
  const LRESULT at = SendMessageW(list, CB_GETCURSEL, 0, 0);
  if (at < 0) return -1;
  const LRESULT data = SendMessageW(list, CB_GETITEMDATA, WPARAM(at), 0);
  // CB_ERR is -1 and falls out of the range test too, so a failed read counts as no choice.
  return data >= 0 && data <= 3 ? static_cast<LONG>(data) : -1;
}

void AdjustmentDlg::UpdateSettings() {
  if (!CustomListShown()) return;
  if (SettingsAllowed())
    EnableControl(m_hDlg, kSettings);
  else
    DisableControl(m_hDlg, kSettings);
}

// Choosing the current entry again does nothing. Otherwise the section has to be changed first,
// because the button state and the preview are both worked out from it.
void AdjustmentDlg::OnCustomChange() {
  const LONG chosen = ChosenItem();
  if (chosen < 0 || m_pPrivate == nullptr || chosen == static_cast<LONG>(m_pPrivate->colorAdjustSelection)) return;
  m_pPrivate->colorAdjustSelection = static_cast<DWORD>(chosen);
  m_okSelection = chosen;
  SelectColorAdjustEntry(&m_list, chosen, m_pPrivate);
  UpdateSettings();
  RepaintPreview();
  if (m_pPanel != nullptr) m_pPanel->UpdateProfile(0);
}

void AdjustmentDlg::OnSettings() {
  if (m_pPrivate == nullptr) return;
  const LONG chosen = ChosenItem();
  if (chosen >= 0) m_pPrivate->colorAdjustSelection = static_cast<DWORD>(chosen);
  const LONG selection = static_cast<LONG>(m_pPrivate->colorAdjustSelection);
  FLOAT bands[6] = {};
  COLOR_ADJUST_ENTRY current;
  // The entry is given its initial contents first, so that the bands copied below are defined even
  // when the list has no entry for the selection.
  InitColorAdjustEntry(&current);
  if (m_list.Find(selection)) m_list.GetCurrent(&current);
  std::copy(std::begin(current.bands), std::end(current.bands), bands);
  {
    CCOLORADVDLG2 advanced(selection, static_cast<LONG>(m_pPrivate->dword556), m_list, bands);
    advanced.DoModal(m_hDlg, m_pPrivate, m_pCollection, m_pPanel);
  }
  // The advanced dialog may have switched to another custom entry: the list and OK follow it,
  // so that the stored choice names the values the section now holds.
  const LONG now = static_cast<LONG>(m_pPrivate->colorAdjustSelection);
  // If the list cannot be loaded again, the entry is rebuilt from the section. The low two bits of
  // colorAdjustment are the mode and the next three the channel: 11 (binary 01011) gives mode 3
  // and channel 2.
  if (!LoadColorAdjustList(PrinterData(), &m_list)) {
    COLOR_ADJUST_VALUES values{};
    ReadColorAdjustValues(m_pPrivate, &values);
    const LONG mode = static_cast<LONG>(m_pPrivate->colorAdjustment & 3u);
    const LONG channel = static_cast<LONG>((m_pPrivate->colorAdjustment >> 2) & 7u);
    // Only the entry of that number is replaced; another one never goes in its place.
    if (m_list.Find(now)) m_list.RemoveCurrent();
    m_list.InsertAfterCurrent(now, values, mode, channel, static_cast<LONG>(m_pPrivate->dword556), bands);
  }
  m_okSelection = now;
  SelectCustomItem();
  UpdateSettings();
  RepaintPreview();
}

// Undoes both OnCustomChange and OnSettings, since both work on the section directly. The values
// go back along with the selection; the number alone would leave the last entry's values in place.
void AdjustmentDlg::RestoreColour() {
  if (m_pPrivate == nullptr) return;
  m_pPrivate->colorAdjustment = m_opening.mode;
  m_pPrivate->dword556 = m_opening.picture;
  m_pPrivate->colorAdjustSelection = m_opening.selection;
  WriteColorAdjustValues(m_opening.values, m_pPrivate);
}

// The clamp to the SHORT range keeps the cast from wrapping. A step of 10 up from 100 writes
// "110", which the change handling turns back into 100.
void AdjustmentDlg::OnSpin(const NMUPDOWN& nm) {
  Field& f = nm.hdr.idFrom == UINT_PTR(kBrightnessSpin) ? m_brightness : m_contrast;
  f.value = static_cast<SHORT>(std::clamp(SpinStep(f.value, nm.iDelta), -32768, 32767));
  ShowValue(f);  // its change handling holds the value to -100..100 and moves the slider
}

// Setting the text raises EN_CHANGE, so this call runs OnFieldChange before it returns. A caller
// must have stored f.value first. The nesting ends because a number within range is accepted
// without being written again.
void AdjustmentDlg::ShowValue(Field& f) { SetDlgItemTextW(m_hDlg, f.edit, Decimal(f.value).c_str()); }

void AdjustmentDlg::OnCommand(HWND hDlg, WORD id, WORD code) {
  if (Field* f = FieldOf(id); f != nullptr && id == f->edit) {
    if (code == EN_KILLFOCUS) {
      const std::u16string t = TextOf(hDlg, id, 4);
      // An empty field leaves the stored value untouched while typing goes on; when the focus
      // leaves, that value is shown again.
      if (t.find_first_not_of(u' ') == std::u16string::npos) ShowValue(*f);
    } else if (code == EN_CHANGE) {
      OnFieldChange(*f);
    }
    return;
  }
  switch (id) {
    case kReset:
      for (Field* f : {&m_brightness, &m_contrast}) {
        f->value = 0;
        SetDlgItemTextW(hDlg, f->edit, u"0");
        ApplyFieldText(*f);
      }
      break;
    case kCustom:
      if (m_colour && code == CBN_SELCHANGE) OnCustomChange();
      break;
    case kSettings:
      if (m_colour && code == BN_CLICKED) OnSettings();
      break;
    case kOk:
      // The result has to be set before EndDialog, as OnDestroy decides by it what happens to the
      // section.
      m_result = 1;
      EndDialog(hDlg, 1);
      break;
    // Id 2 is IDCANCEL, so Escape and the window's close button arrive here too.
    case kCancel:
      m_result = 0;
      EndDialog(hDlg, 0);
      break;
    default:
      break;
  }
}

void AdjustmentDlg::OnFieldChange(Field& f) {
  HWND edit = GetDlgItem(m_hDlg, f.edit);
  const GreyFieldCheck check = CheckGreyFieldText(TextOf(m_hDlg, f.edit, 4));
  if (check.kind == GreyFieldCheck::kTrimmed) {
    DWORD start = 0;
    // The caret is read before the text is replaced, because setting the text moves it to the
    // start.
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    SetWindowTextW(edit, check.text.c_str());  // comes back here with the trimmed text
    SendMessageW(edit, EM_SETSEL, start, start);
    return;
  }
  if (check.kind == GreyFieldCheck::kRefused) {
    DWORD start = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    // The last good value replaces the refused text, and the caret steps back over the refused
    // character: "12x" with the caret at 3 becomes "12" with the caret at 2.
    ShowValue(f);
    const DWORD caret = start > 0 ? start - 1 : 0;
    SendMessageW(edit, EM_SETSEL, caret, caret);
    return;
  }
  ApplyFieldText(f);
  if (!f.edited)
    f.edited = true;  // the change that filling the field at opening makes
  else if (m_pPanel != nullptr)
    m_pPanel->UpdateProfile(0);
}

// An unfinished text such as "-" changes nothing, so OK would store the last number. "250" is held
// to 100 and written back; that nested change finds 100 in range and takes the slider branch.
void AdjustmentDlg::ApplyFieldText(Field& f) {
  const std::optional<GreyValue> v = ParseGreyValue(TextOf(m_hDlg, f.edit, 4));
  if (!v) return;
  f.value = static_cast<SHORT>(v->value);
  if (v->clamped)
    ShowValue(f);  // its own change moves the slider
  else
    SendDlgItemMessageW(m_hDlg, f.slider, TBM_SETPOS, TRUE, f.value);
  RepaintPreview();
}

void AdjustmentDlg::RepaintPreview() {
  if (m_hDlg == nullptr) return;
  // No erase is asked for, which avoids flicker, and UpdateWindow paints at once, so the picture
  // keeps up with a slider being dragged.
  InvalidateRect(m_hDlg, &m_rcPreview, FALSE);
  UpdateWindow(m_hDlg);
}

bool AdjustmentDlg::OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* answer) {
  switch (msg) {
    case WM_HSCROLL: {
      const WORD code = LOWORD(wParam);
      if (code > TB_ENDTRACK) return false;
      HWND slider = reinterpret_cast<HWND>(lParam);
      // Both sliders send their scrolling to the dialog, so the window handle in lParam tells them
      // apart.
      Field& f = slider == GetDlgItem(hDlg, kBrightnessSlider) ? m_brightness : m_contrast;
      f.value = static_cast<SHORT>(SendMessageW(slider, TBM_GETPOS, 0, 0));
      // The spin control keeps a position of its own and is brought into step with the slider.
      // ShowValue then does the rest through the field's change message.
      SendDlgItemMessageW(hDlg, &f == &m_brightness ? kBrightnessSpin : kContrastSpin, UDM_SETPOS32, 0, f.value);
      ShowValue(f);
      *answer = TRUE;
      return true;
    }
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (hdr == nullptr || hdr->code != UDN_DELTAPOS ||
          (hdr->idFrom != UINT_PTR(kBrightnessSpin) && hdr->idFrom != UINT_PTR(kContrastSpin)))
        return false;
      OnSpin(*reinterpret_cast<const NMUPDOWN*>(lParam));
      *answer = TRUE;
      return true;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hDlg, &ps);
      if (dc != nullptr && RectVisible(dc, &m_rcPreview)) PaintAdjustPreview(dc);
      EndPaint(hDlg, &ps);
      *answer = TRUE;
      return true;
    }
    default:
      return false;
  }
}

// The picture is adjusted in a memory DC and copied into the frame in one go. In the placement,
// `source` is where the visible part of the picture starts and `offset` how far from the frame's
// corner it is drawn, so a picture can be smaller or larger than the frame.
void AdjustmentDlg::PaintAdjustPreview(HDC dc) {
  HWND frame = GetDlgItem(m_hDlg, kPreview);
  if (frame == nullptr || dc == nullptr) return;
  RECT rc;
  GetWindowRect(frame, &rc);
  const int frameWidth = rc.right - rc.left, frameHeight = rc.bottom - rc.top;
  POINT corner{rc.left, rc.top};
  ScreenToClient(m_hDlg, &corner);
  HDC memory = CreateCompatibleDC(nullptr);
  if (memory == nullptr) return;
  // A colour job shows the section's colour adjustment on its sample picture.
  const bool colour = m_colour && m_pPrivate != nullptr;
  PreviewSettings settings;
  if (colour) {
    settings.mode = static_cast<int>(m_pPrivate->colorAdjustment & 3u);
    settings.channel = static_cast<int>((m_pPrivate->colorAdjustment >> 2) & 7u);
    ReadColorAdjustValues(m_pPrivate, &settings.values);
    settings.colorSynk = qv::devmode::HasBaseFeature(m_pBaseFeatures, "ColorSynk");
    const qv::devmode::ModelFamily family = qv::devmode::FamilyOf(m_pBaseFeatures);
    settings.vendor = family.vendor;
    settings.group = family.group;
  }
  const WORD pictureId =
      colour ? PreviewPictureId(static_cast<int>(m_pPrivate->dword556), settings.colorSynk) : kGreyPicture;
  const PreviewBitmap picture = LoadPreviewBitmap(m_hResModule, pictureId, memory);
  if (picture.bitmap == nullptr) {
    DeleteDC(memory);
    return;
  }
  HGDIOBJ old = SelectObject(memory, picture.bitmap);
  const Placement px = PlaceHalved(frameWidth, picture.width), py = PlaceHalved(frameHeight, picture.height);
  if (colour)
    AdjustPreviewBitmap(memory, picture, settings);  // a failed adjustment shows the picture as it is
  else
    AdjustGreyBitmap(memory, picture, m_contrast.value, m_brightness.value);
  const int x = corner.x + px.offset, y = corner.y + py.offset;
  const int w = std::min(frameWidth, picture.width - px.source), h = std::min(frameHeight, picture.height - py.source);
  BitBlt(dc, x, y, w, h, memory, px.source, py.source, SRCCOPY);
  // The bitmap must be out of the DC before it is deleted, since GDI does not delete a selected
  // one.
  SelectObject(memory, old);
  DeleteObject(picture.bitmap);
  DeleteDC(memory);
  if (colour) return;

  // The frame around a smaller picture takes the colour of its corner (the space behind the
  // earth).
  const COLORREF back = GetPixel(dc, x + 5, y + 5);
  if (back == CLR_INVALID) return;
  HBRUSH brush = CreateSolidBrush(back);
  const int left = corner.x, top = corner.y, right = corner.x + frameWidth, bottom = corner.y + frameHeight;
  // The side strips run beside the picture and the next two fill above and below it. With the
  // frame from 20 to 120 and the picture from 40 to 100, the sides cover 21 to 40 and 100 to 118.
  if (w < frameWidth) {
    const RECT a{left + 1, y - 1, x, y + h}, b{x + w, y - 1, right - 2, y + h};
    FillRect(dc, &a, brush);
    FillRect(dc, &b, brush);
  }
  if (h < frameHeight) {
    const RECT a{left + 1, top + 1, right - 2, y + 1}, b{left + 1, y + h - 1, right - 2, bottom - 2};
    FillRect(dc, &a, brush);
    FillRect(dc, &b, brush);
  }
  DeleteObject(brush);
}

void AdjustmentDlg::OnContextMenu(HWND hWnd) { CallSmallHelp(hWnd, kHelpId); }

void AdjustmentDlg::OnDestroy(HWND) {
  if (m_pPrivate == nullptr) return;
  // However the dialog closes without OK, the list's choices leave nothing behind.
  if (m_result != 1) {
    if (m_colour) RestoreColour();
    return;
  }
  // The colour values are already in the section, so OK has just the selection to confirm; the
  // grayscale values are written here for the first time.
  if (m_colour) {
    m_pPrivate->colorAdjustSelection = static_cast<DWORD>(m_okSelection);
    return;
  }
  m_pPrivate->grayscaleAdjust1 = m_brightness.value;
  m_pPrivate->grayscaleAdjust2 = m_contrast.value;
}
