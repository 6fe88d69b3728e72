/*
 * Runs the advanced colour dialog, in which one of three numbered entries is edited through
 * trackbars, text fields and dragged markers. m_values holds the values being edited and
 * m_accepted the last ones taken, which a field falls back on after invalid text. A change from a
 * trackbar or field goes into m_values, is mirrored in the matching controls, is copied to
 * m_accepted and ends in a repaint of the preview. LoadCurrentEntry fills the members from m_list
 * and RefreshAllControls then shows them; StoreCurrentEntry goes the other way. The caller's
 * settings are written in OnDestroy, and only after OK.
 */
#include "CCOLORADVDLG2.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "CPanelDlg.h"
#include "devmode/BaseFeatures.h"
#include "platform/commctrl.h"
#include "platform/controls.h"
#include "platform/input.h"
#include "platform/thread.h"

using namespace coloradj;
using namespace coloradv_id;

// One pointer for each thread, set by the constructors to the newest dialog. The destructor clears
// it only if it still points to that object, so destroying an older dialog leaves a newer one
// registered.
thread_local CCOLORADVDLG2* CCOLORADVDLG2::s_pCurrent = nullptr;

namespace {

// Characters a value field may hold. RefreshAllControls sets the same number as the typing limit,
// so FieldTextOf reads whatever can be typed.
constexpr int kFieldRoom = 6;

std::u16string FieldTextOf(HWND hDlg, int id) {
  // Zero-filled, so a failed read yields an empty string.
  WCHAR text[kFieldRoom + 2] = {};
  GetDlgItemTextW(hDlg, id, text, kFieldRoom + 1);
  return text;
}

// The entry numbered `number` replaced in place by `entry` (appended when the list has none).
void ReplaceEntry(CColorAdjustList* list, const COLOR_ADJUST_ENTRY& entry) {
  std::vector<COLOR_ADJUST_ENTRY> all;
  bool replaced = false;
  // The loop below reads an entry before it asks for the next, so an empty list has to be kept
  // out.
  if (!list->IsEmpty()) {
    list->MoveFirst();
    do {
      COLOR_ADJUST_ENTRY e;
      list->GetCurrent(&e);
      if (!replaced && e.number == entry.number) {
        e = entry;
        replaced = true;
      }
      all.push_back(e);
    } while (list->MoveNext());
  }
  if (!replaced) all.push_back(entry);
  list->RemoveAll();
  for (const COLOR_ADJUST_ENTRY& e : all)
    list->InsertAfterCurrent(e.number, e.values, e.mode, e.hueChannel, e.picture, e.bands);
}

// Both ends are included. The callers use 0 to 6 for the hues with the master first, 7 to 9 for
// lightness, contrast and saturation, and 10 to 12 for the balance rows.
void CopyAccepted(COLOR_ADJUST_VALUES* to, const COLOR_ADJUST_VALUES& from, int first, int last) {
  for (int i = first; i <= last; ++i) SetValue(to, i, GetValue(from, i));
}

// The control's rectangle in client coordinates changed by the offsets and growths.
void Reshape(HWND hDlg, int id, int dx, int dw) {
  RECT r{};
  if (!DialogUtil::GetControlRect(hDlg, id, &r)) return;
  SetWindowPos(GetDlgItem(hDlg, id), nullptr, r.left + dx, r.top, r.right - r.left + dw, r.bottom - r.top,
               SWP_NOZORDER);
}

}  // namespace

CCOLORADVDLG2::CCOLORADVDLG2(LONG entryNumber, LONG picture) : m_entryNumber(entryNumber), m_picture(picture) {
  s_pCurrent = this;
}

// bands points to six floats that stay the caller's. They must outlive DoModal, which writes to
// them after OK; with null the dialog's own array is used.
CCOLORADVDLG2::CCOLORADVDLG2(LONG entryNumber, LONG picture, const CColorAdjustList& list, FLOAT* bands)
    : m_entryNumber(entryNumber), m_picture(picture), m_list(list) {
  if (bands != nullptr) {
    std::copy_n(bands, 6, m_ownBands);
    m_bands = bands;
  }
  s_pCurrent = this;
}

CCOLORADVDLG2::~CCOLORADVDLG2() {
  if (m_hBandBitmap != nullptr) DeleteObject(m_hBandBitmap);
  if (m_hComposed != nullptr) DeleteObject(m_hComposed);
  if (s_pCurrent == this) s_pCurrent = nullptr;
}

INT_PTR CCOLORADVDLG2::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection,
                               CPanelDlg* pPanel) {
  m_pPanel = pPanel;
  // Cleared before each run, because OnDestroy and the copy back below both rely on it to tell OK
  // from any other way of closing.
  m_bOk = false;
  // The caller's band positions come back only with OK: the dialog paints into its own copy.
  FLOAT* callerBands = m_bands;
  if (m_bands != m_ownBands) std::copy_n(m_bands, 6, m_ownBands);
  m_bands = m_ownBands;
  const INT_PTR answer = fsmain::ModalDialog<CCOLORADVDLG2>::Run(this, hOwner, pPrivate, pCollection);
  if (m_bOk && callerBands != m_ownBands) std::copy_n(m_ownBands, 6, callerBands);
  // Points m_bands at the caller's array again, so the object is as it was before the run.
  m_bands = callerBands;
  s_pCurrent = nullptr;
  return answer;
}

// ---- opening ----

void CCOLORADVDLG2::LocalizeTexts() {
  static const LOCALIZE_CONTROL_ENTRY kTexts[] = {
      {kCustomLabel, 6434}, {kPictureLabel, 6605}, {kHsl, 544},          {kBalance, 545},    {kHueTitle, 551},
      {kModifyLabel, 6603}, {kHueLabel, 6604},     {kSaturationLabel, 549}, {kLightnessLabel, 550},
      {kContrastLabel, 30}, {kLevelsTitle, 546},   {5141, 556},          {1011, 553},        {5142, 558},
      {1012, 555},          {5143, 554},           {1013, 557},          {kReset, 5903},     {IDOK, 915},
      {IDCANCEL, 916},      {1558, 543},           {1000, 6435},
  };
  WCHAR title[401] = {};
  const LOCALIZE_TEXT_ENTRY kTitle[] = {{290, title}};
  LocalizeControls(m_hDlg, kTexts, static_cast<int>(std::size(kTexts)), kTitle, 1);
}

void CCOLORADVDLG2::RegisterResetKey() {
  // Keeps the primary language and drops the regional part: 0x0807 and 0x0407 both give 7 and so
  // share a letter.
  const DWORD language = UILanguage() & 0x3FF;
  UINT letter = 'S';
  m_hotKeyId = 0xC083;
  if (language == 5 || language == 10 || language == 22) {
    m_hotKeyId = 0xC069;
    letter = 'E';
  } else if (language == 7) {
    m_hotKeyId = 0xC05A;
    letter = 'Z';
  }
  // If the key can't be registered, for instance because another window holds it, the id becomes 0
  // and OnDestroy has nothing to release. The dialog works on without the shortcut.
  if (!RegisterHotKey(m_hDlg, m_hotKeyId, MOD_ALT, letter)) m_hotKeyId = 0;
}

// A list of `count` texts from `firstText` on, each with its place as item data.
void CCOLORADVDLG2::FillTextList(int id, WORD firstText, int count) {
  HWND list = GetDlgItem(m_hDlg, id);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < count; ++i) {
    WCHAR wide[400] = {};
    char narrow[800] = {};
    LoadText(static_cast<WORD>(firstText + i), wide, narrow, sizeof narrow);
    const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide));
    if (at < 0) break;
    // The handlers read the choice from this number and not from the position in the list, so it
    // has to match the entry or channel index.
    SendMessageW(list, CB_SETITEMDATA, WPARAM(at), i);
  }
}

// The order matters: m_work is copied before the list is prepared with it, the band geometry is
// ready before markers are placed, and the entry is loaded before the controls show it.
void CCOLORADVDLG2::OnInitDialog(HWND hDlg) {
  m_hDlg = hDlg;
  if (m_pPrivate != nullptr) m_work = *m_pPrivate;
  m_bSynk = qv::devmode::HasBaseFeature(m_pBaseFeatures, "ColorSynk");
  LocalizeTexts();
  RegisterResetKey();
  SendDlgItemMessageW(hDlg, kModify, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), TRUE);
  SetupBandGeometry();
  WCHAR title[400] = {};
  char narrow[800] = {};
  if (LoadText(6430, title, narrow, sizeof narrow)) SetWindowTextW(hDlg, title);

  // The saved list is read whether or not the Custom list shows, so that storing the edited
  // entry keeps the others.
  const LONG ui = qv::devmode::BaseFeature(m_pBaseFeatures, "ColorUIType");
  m_bCustomList = ui == 2 || ui == 4 || ui == 5 || ui == 6 || ui == 7;
  // Entry numbers count from 1 and m_current from 0. A number outside 1 to 3 selects the first
  // entry.
  m_current = m_entryNumber >= 1 && m_entryNumber <= 3 ? static_cast<int>(m_entryNumber) - 1 : 0;
  if (m_bCustomList) {
    SendDlgItemMessageW(hDlg, kCustom, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), TRUE);
    FillTextList(kCustom, 6460, 3);  // Custom 1-3
    SendDlgItemMessageW(hDlg, kCustom, CB_SETCURSEL, WPARAM(m_current), 0);
  } else {
    HideControl(hDlg, kCustom);
    HideControl(hDlg, kCustomLabel);
  }
  PrepareColorAdjustList(PrinterData(), &m_list, &m_work, m_current + 1);
  if (m_list.IsEmpty()) {
    // Mode 3 and channel 0 in the low five bits, laid out as OnDestroy writes them. The four
    // entries inserted below carry the same mode, channel and picture.
    m_work.colorAdjustment = (m_work.colorAdjustment & ~0x1Fu) | 3u;
    m_work.dword556 = 2;
    COLOR_ADJUST_ENTRY e;
    InitColorAdjustEntry(&e);
    for (LONG n = 0; n < 4; ++n) m_list.InsertAfterCurrent(n, e.values, 3, 0, 2, e.bands);
  }
  LoadCurrentEntry();
  FillTextList(kModify, 552, 7);  // Master, Red ... Magenta
  RefreshAllControls();
  // Has to follow RefreshAllControls, which fills the field read here and the accepted values it
  // may fall back on.
  ApplyHueText();
  ShowAdjustPage(0);
  if (m_hRadioFocus != nullptr) SetFocus(m_hRadioFocus);
  // Until now OnFieldChange has ignored the EN_CHANGE messages raised by filling the fields, so
  // opening the dialog does not count as an edit.
  m_bInitialized = true;

  if (HWND picture = GetDlgItem(hDlg, kPicture)) {
    m_pictureProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(picture, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CCOLORADVDLG2::PictureButtonProc)));
  }
  if (!RightToLeft()) {
    FitControlToText(hDlg, kHueTitle, 8);
    FitControlToText(hDlg, kLevelsTitle, 8);
  }
  ApplyLanguageCorrections();
  ReLayOutDlgControls(hDlg, kHelpId);
  InvalidateRect(hDlg, nullptr, TRUE);
}

// For two of the languages the Reset button grows to the left with its right edge fixed. For two
// others the labels grow and the trackbars give up the same width on their left: with language 8,
// labels gain 8 and trackbars start 8 later and are 8 shorter.
void CCOLORADVDLG2::ApplyLanguageCorrections() {
  const DWORD language = UILanguage() & 0x3FF;
  if (language == 2 || language == 39) {
    const int by = language == 2 ? 20 : 85;
    Reshape(m_hDlg, kReset, -by, by);
    return;
  }
  if (language != 8 && language != 25) return;
  const int labels = language == 8 ? 8 : 20, list = language == 8 ? 12 : 20, sliders = labels;
  Reshape(m_hDlg, kLightnessLabel, 0, labels);
  Reshape(m_hDlg, kSaturationLabel, 0, labels);
  Reshape(m_hDlg, kContrastLabel, 0, labels);
  Reshape(m_hDlg, kModify, 0, list);
  for (int id : {kSaturationSlider, kLightnessSlider, kContrastSlider, kHueSlider, 1806})
    Reshape(m_hDlg, id, sliders, -sliders);
}

// Takes the entry from the list into the members but leaves the controls alone, so
// RefreshAllControls must follow. A channel outside 0 to 6 becomes 0, which keeps it usable as an
// index.
void CCOLORADVDLG2::LoadCurrentEntry() {
  m_list.Find(m_current + 1);
  COLOR_ADJUST_ENTRY e;
  InitColorAdjustEntry(&e);
  m_list.GetCurrent(&e);
  m_channel = e.hueChannel >= 0 && e.hueChannel <= 6 ? static_cast<int>(e.hueChannel) : 0;
  m_mode = static_cast<int>(e.mode);
  // Only the two mode bits are replaced; the rest of the word stays.
  m_work.colorAdjustment = (m_work.colorAdjustment & ~0x3u) | (static_cast<DWORD>(e.mode) & 0x3u);
  m_picture = static_cast<int>(e.picture);
  std::copy_n(e.bands, 6, m_bands);
  m_values = SanitizedValues(e.values);
}

void CCOLORADVDLG2::RefreshAllControls() {
  SendDlgItemMessageW(m_hDlg, kModify, CB_SETCURSEL, WPARAM(m_channel), 0);
  // The range goes first, because a trackbar clamps a new position to its current range: set the
  // other way round, a colour value of 600 would stop at the master's 180.
  SetHueRange();
  SetSlider(kHueSlider, m_channel);
  for (int c = 0; c < 7; ++c) PlaceHueMarker(c);
  WriteHueField();
  for (int row = 0; row < 3; ++row) {
    SendDlgItemMessageW(m_hDlg, kRowSlider[row], TBM_SETRANGE, TRUE, MAKELPARAM(-1000, 1000));
    SetSlider(kRowSlider[row], kBalanceIndex + row);
    PlaceBalanceMarker(row);
    WriteField(kRowField[row], kBalanceIndex + row);
  }
  const int sliders[3] = {kLightnessSlider, kContrastSlider, kSaturationSlider};
  const int fields[3] = {kLightnessField, kContrastField, kSaturationField};
  for (int i = 0; i < 3; ++i) {
    SendDlgItemMessageW(m_hDlg, sliders[i], TBM_SETRANGE, TRUE, MAKELPARAM(-1000, 1000));
    SetSlider(sliders[i], 7 + i);
    WriteField(fields[i], 7 + i);
  }
  for (int id : {kHueField, kLightnessField, kContrastField, kSaturationField, kRowField[0], kRowField[1], kRowField[2]})
    SendDlgItemMessageW(m_hDlg, id, EM_LIMITTEXT, kFieldRoom, 0);
  // The values just shown become the ones an invalid text falls back on; otherwise a field could
  // return to a number from the previous entry.
  m_accepted = m_values;
}

void CCOLORADVDLG2::StoreCurrentEntry() {
  COLOR_ADJUST_ENTRY e;
  FillColorAdjustEntry(&e, m_current + 1, m_values, m_mode, m_channel, m_picture, m_bands);
  ReplaceEntry(&m_list, e);
}

void CCOLORADVDLG2::OnCustomChange() {
  const LRESULT at = SendDlgItemMessageW(m_hDlg, kCustom, CB_GETCURSEL, 0, 0);
  if (at < 0) return;
  const int chosen = static_cast<int>(SendDlgItemMessageW(m_hDlg, kCustom, CB_GETITEMDATA, WPARAM(at), 0));
  if (chosen == m_current || chosen < 0 || chosen > 2) return;
  // Saves the edits of the entry being left; LoadCurrentEntry below overwrites the members that
  // hold them.
  StoreCurrentEntry();
  SelectColorAdjustEntry(&m_list, chosen + 1, &m_work);
  const int previousMode = m_mode;
  m_current = chosen;
  LoadCurrentEntry();
  RefreshAllControls();
  if (m_mode != previousMode) ShowAdjustPage(previousMode);
  RepaintPreview();
  MarkChanged();
}

// ---- values, fields and trackbars ----

void CCOLORADVDLG2::WriteField(int id, int index) {
  // SetDlgItemTextW raises EN_CHANGE before it returns, and the flag keeps OnFieldChange from
  // parsing the dialog's own text as typing. The former state is put back, not false, so a write
  // nested in another does not end the outer one's protection.
  const bool was = m_bWriting;
  m_bWriting = true;
  SetDlgItemTextW(m_hDlg, id, FieldText(index, GetValue(m_values, index), m_bSynk).c_str());
  m_bWriting = was;
}

void CCOLORADVDLG2::SetHueRange() {
  // The master hue counts whole degrees. A colour hue counts hundredths, so 1000 stands for 10.00.
  const int limit = m_channel == 0 ? 180 : 1000;
  SendDlgItemMessageW(m_hDlg, kHueSlider, TBM_SETRANGE, TRUE, MAKELPARAM(-limit, limit));
}

void CCOLORADVDLG2::SetSlider(int id, int index) {
  SendDlgItemMessageW(m_hDlg, id, TBM_SETPOS, TRUE, TrackbarPos(index, GetValue(m_values, index), m_bSynk));
}

// Clears the master as well as the six colours, so a new master value must be set after this call.
void CCOLORADVDLG2::ZeroHues() {
  for (int i = 0; i <= 6; ++i) SetValue(&m_values, i, 0);
  CenterColorMarkers();
}

void CCOLORADVDLG2::MarkChanged() {
  if (m_pPanel != nullptr) m_pPanel->UpdateProfile(0);
}

void CCOLORADVDLG2::RepaintPreview() {
  if (m_hDlg == nullptr) return;
  InvalidateRect(m_hDlg, &m_rcPreview, FALSE);
  // Paints at once everything invalid in the dialog, not just the preview. Callers therefore
  // invalidate their band first and reset the moving flags and m_activeRow afterwards, so that the
  // painting code still sees them.
  UpdateWindow(m_hDlg);
}

// The control's id picks the group of values. Its moving flag is set before the field is written,
// so the resulting EN_CHANGE is not applied as typed text, and cleared after the repaint.
void CCOLORADVDLG2::OnHScroll(HWND slider, WORD code) {
  if (slider == nullptr) return;
  int p = static_cast<int>(SendMessageW(slider, TBM_GETPOS, 0, 0));
  if (code <= TB_BOTTOM) Sleep(0);
  const int id = GetDlgCtrlID(slider);
  if (id == kLightnessSlider || id == kContrastSlider || id == kSaturationSlider) {
    m_bHslMoving = true;
    const int index = id == kLightnessSlider ? 7 : id == kContrastSlider ? 8 : 9;
    SetValue(&m_values, index, ValueFromPos(index, p, m_bSynk));
    WriteField(index == 7 ? kLightnessField : index == 8 ? kContrastField : kSaturationField, index);
    CopyAccepted(&m_accepted, m_values, 7, 9);
  } else if (id == kHueSlider) {
    m_bHueMoving = true;
    if (IsColourHue(m_channel)) {
      // A colour hue may not leave the limits held for its channel, so a thumb pulled too far is
      // pushed back. Without m_bSynk the limits are then updated from the new position.
      const int clamped = std::clamp(p, m_limits.lower[m_channel], m_limits.upper[m_channel]);
      if (clamped != p) {
        p = clamped;
        SendMessageW(slider, TBM_SETPOS, TRUE, p);
      }
      if (!m_bSynk) m_limits.Update(m_channel, p);
    } else {
      // Moving the master drops the colour hues, and the new master value is set only after the
      // clearing.
      ZeroHues();
    }
    SetValue(&m_values, m_channel, ValueFromPos(m_channel, p, m_bSynk));
    WriteHueField();
    PlaceHueMarker(m_channel);
    InvalidateHueBand(IsColourHue(m_channel));
    CopyAccepted(&m_accepted, m_values, 0, 6);
  } else {
    for (int row = 0; row < 3; ++row) {
      if (id != kRowSlider[row]) continue;
      m_bBalanceMoving = true;
      SetValue(&m_values, kBalanceIndex + row, ValueFromPos(kBalanceIndex + row, p, m_bSynk));
      m_activeRow = row;
      WriteField(kRowField[row], kBalanceIndex + row);
      PlaceBalanceMarker(row);
      InvalidateBalanceRow(row);
      CopyAccepted(&m_accepted, m_values, 10, 12);
    }
  }
  RepaintPreview();
  m_bHslMoving = m_bHueMoving = m_bBalanceMoving = false;
  m_activeRow = -1;
}

void CCOLORADVDLG2::RestoreField(int id, int index) {
  SetValue(&m_values, index, GetValue(m_accepted, index));
  WriteField(id, index);
}

void CCOLORADVDLG2::OnFieldChange(int id) {
  if (!m_bInitialized) return;
  // Comes before the m_bWriting test, so the panel is also told of texts the dialog writes itself,
  // such as those of a reset.
  MarkChanged();
  if (m_bWriting) return;
  if (id == kHueField) {
    if (!m_bHueMoving) ApplyHueText();
    return;
  }
  for (int row = 0; row < 3; ++row)
    if (id == kRowField[row]) {
      if (!m_bBalanceMoving) ApplyBalanceText(row);
      return;
    }
  if (m_bHslMoving) return;
  if (id == kLightnessField) ApplySliderText(7, id, kLightnessSlider);
  if (id == kContrastField) ApplySliderText(8, id, kContrastSlider);
  if (id == kSaturationField) ApplySliderText(9, id, kSaturationSlider);
}

// Takes the typed hue for the current channel. Invalid text is replaced by the last accepted
// value, while incomplete text is left alone so that typing can go on. The field is rewritten only
// at a limit; otherwise the user's text stays.
void CCOLORADVDLG2::ApplyHueText() {
  const std::u16string text = FieldTextOf(m_hDlg, kHueField);
  const int c = m_channel;
  const TextCheck check = CheckValueText(text, c == 0);
  if (check == TextCheck::kInvalid) {
    RestoreField(kHueField, c);
    return;
  }
  if (check == TextCheck::kIncomplete) return;
  if (c == 0) {
    ZeroHues();
    int n = LeadingInt(text);
    // Typing 250 stores 180 and rewrites the field; 45 is stored with the text left as typed.
    if (n < -179 || n > 179) {
      n = n < 0 ? -180 : 180;
      m_values.masterHue = n;
      WriteHueField();
    } else {
      m_values.masterHue = n;
    }
  } else {
    const float v = LeadingFloat(text);
    // Without m_bSynk a colour hue is stored with the opposite sign to the one shown: a typed 3.5
    // is kept as -3.5.
    const float candidate = m_bSynk ? v : -v;
    if (candidate == m_values.values[c - 1]) return;
    // The limits are held as trackbar positions, in hundredths. With an upper limit of 800, a
    // typed 9.5 is 950, so the value at 800 is taken and the field rewritten.
    const float hundredths = v * 100.0f;
    if (hundredths >= static_cast<float>(m_limits.upper[c])) {
      m_values.values[c - 1] = ValueFromPos(c, m_limits.upper[c], m_bSynk);
      WriteHueField();
    } else if (hundredths <= static_cast<float>(m_limits.lower[c])) {
      m_values.values[c - 1] = ValueFromPos(c, m_limits.lower[c], m_bSynk);
      WriteHueField();
    } else {
      m_values.values[c - 1] = candidate;
    }
    if (!m_bSynk) m_limits.Update(c, static_cast<int>(Shown(c, m_values.values[c - 1], m_bSynk) * 100.0f));
  }
  SetSlider(kHueSlider, c);
  PlaceHueMarker(c);
  if (c == 0) CenterColorMarkers();
  InvalidateHueBand(IsColourHue(c));
  CopyAccepted(&m_accepted, m_values, 0, 6);
  RepaintPreview();
}

// Returns true only when a new value went into m_values; the caller then updates the trackbar, the
// accepted values and the preview. Invalid, incomplete or unchanged text returns false.
bool CCOLORADVDLG2::TakeDecimalText(int field, int index, bool rewriteAtLimits) {
  const std::u16string text = FieldTextOf(m_hDlg, field);
  const TextCheck check = CheckValueText(text, false);
  if (check == TextCheck::kInvalid) {
    RestoreField(field, index);
    return false;
  }
  if (check == TextCheck::kIncomplete) return false;
  const float v = LeadingFloat(text);
  if (v == GetValue(m_values, index)) return false;
  // The balance fields rewrite a limit typed exactly; the others only one beyond it.
  const bool beyond = rewriteAtLimits ? (v <= -10.0f || v >= 10.0f) : (v < -10.0f || v > 10.0f);
  if (beyond) {
    SetValue(&m_values, index, v < 0.0f ? -10.0f : 10.0f);
    WriteField(field, index);
  } else {
    SetValue(&m_values, index, v);
  }
  return true;
}

void CCOLORADVDLG2::ApplyBalanceText(int row) {
  const int index = kBalanceIndex + row;
  if (!TakeDecimalText(kRowField[row], index, true)) return;
  // Stays set until the repaint below is done, as it does during a trackbar move.
  m_activeRow = row;
  PlaceBalanceMarker(row);
  SetSlider(kRowSlider[row], index);
  CopyAccepted(&m_accepted, m_values, 10, 12);
  InvalidateBalanceRow(row);
  RepaintPreview();
  m_activeRow = -1;
}

void CCOLORADVDLG2::ApplySliderText(int index, int field, int slider) {
  if (!TakeDecimalText(field, index, false)) return;
  SetSlider(slider, index);
  CopyAccepted(&m_accepted, m_values, 7, 9);
  RepaintPreview();
}

// Changes which hue the trackbar and field show and sets no value itself. The new channel must be
// in place first, because SetHueRange and the calls after it read m_channel.
void CCOLORADVDLG2::OnChannelChange() {
  const LRESULT at = SendDlgItemMessageW(m_hDlg, kModify, CB_GETCURSEL, 0, 0);
  if (at < 0) return;
  const int chosen = static_cast<int>(SendDlgItemMessageW(m_hDlg, kModify, CB_GETITEMDATA, WPARAM(at), 0));
  if (chosen == m_channel || chosen < 0 || chosen > 6) return;
  m_channel = chosen;
  SetHueRange();
  SetSlider(kHueSlider, m_channel);
  WriteHueField();
  PlaceHueMarker(m_channel);
  InvalidateHueBand(true);
  MarkChanged();
  RepaintPreview();
}

void CCOLORADVDLG2::OnModeButton(int mode) {
  // A click on the page already shown would otherwise count as a mode change and lay the page out
  // again.
  if (m_mode == mode) return;
  m_bModeChanged = true;
  const int previous = m_mode;
  m_mode = mode;
  ShowAdjustPage(previous);
  RepaintPreview();
}

void CCOLORADVDLG2::ResetHue() {
  bool allZero = m_values.masterHue == 0;
  for (int i = 0; i < 6; ++i) allZero = allZero && m_values.values[i] == 0.0f;
  // With nothing to clear, only the field is rewritten, which also removes incomplete text left in
  // it.
  if (m_channel == 0 && allZero) {
    CopyAccepted(&m_accepted, m_values, 0, 6);
    WriteHueField();
    return;
  }
  ZeroHues();
  m_channel = 0;
  m_limits.Reset();
  SetHueRange();
  // CB_SETCURSEL sends no CBN_SELCHANGE, so OnChannelChange does not run and m_channel, the range
  // and the marker are set here by hand.
  SendDlgItemMessageW(m_hDlg, kModify, CB_SETCURSEL, 0, 0);
  SetSlider(kHueSlider, 0);
  PlaceHueMarker(0);
  m_masterOffset = 0;
  WriteHueField();
  InvalidateHueBand(true);
  CopyAccepted(&m_accepted, m_values, 0, 6);
  RepaintPreview();
}

void CCOLORADVDLG2::ResetSliders() {
  const int sliders[3] = {kLightnessSlider, kContrastSlider, kSaturationSlider};
  const int fields[3] = {kLightnessField, kContrastField, kSaturationField};
  for (int i = 0; i < 3; ++i) SetValue(&m_values, 7 + i, 0);
  // Done before the fields are written, so that an invalid text typed later falls back on zero and
  // not on the value from before the reset.
  CopyAccepted(&m_accepted, m_values, 7, 9);
  for (int i = 0; i < 3; ++i) {
    SetSlider(sliders[i], 7 + i);
    WriteField(fields[i], 7 + i);
  }
  RepaintPreview();
}

void CCOLORADVDLG2::ResetBalance() {
  for (int row = 0; row < 3; ++row) SetValue(&m_values, kBalanceIndex + row, 0);
  CopyAccepted(&m_accepted, m_values, 10, 12);
  for (int row = 0; row < 3; ++row) {
    PlaceBalanceMarker(row);
    WriteField(kRowField[row], kBalanceIndex + row);
    InvalidateBalanceRow(row);
    SetSlider(kRowSlider[row], kBalanceIndex + row);
  }
  RepaintPreview();
  m_activeRow = -1;
}

// The shortcut goes through the same WM_COMMAND as a click, and only when the button is visible
// and enabled. A balance drag is ended first, so the next mouse move cannot set a value again
// after the reset.
void CCOLORADVDLG2::OnHotKey() {
  HWND reset = GetDlgItem(m_hDlg, kReset);
  if (reset == nullptr || !IsWindowEnabled(reset) || !IsWindowVisible(reset)) return;
  if (m_bBalanceShown && m_bBalanceMoving) EndMarkerDrag();
  m_bBalanceMoving = false;
  m_activeRow = -1;
  SendMessageW(m_hDlg, WM_COMMAND, MAKEWPARAM(kReset, BN_CLICKED), reinterpret_cast<LPARAM>(reset));
}

void CCOLORADVDLG2::OnCommand(HWND hDlg, WORD id, WORD code) {
  // Tested before the id, since the edit fields share one handler and have no case below.
  if (code == EN_CHANGE) {
    OnFieldChange(id);
    return;
  }
  switch (id) {
    case kModify:
      if (code == CBN_SELCHANGE) OnChannelChange();
      break;
    case kCustom:
      if (code == CBN_SELCHANGE) OnCustomChange();
      break;
    case kBalance:
      if (code == BN_CLICKED) OnModeButton(1);
      break;
    case kHsl:
      if (code == BN_CLICKED) OnModeButton(3);
      break;
    case kReset:
      // Resets only the page on show; the other page's values stay. ResetHue may return early, and
      // the three trackbars are still reset.
      if (m_bHslShown) {
        ResetHue();
        ResetSliders();
      } else {
        ResetBalance();
      }
      MarkChanged();
      break;
    case IDOK:
      // Set before the dialog closes, because OnDestroy stores the result only if it is true.
      m_bOk = true;
      EndDialog(hDlg, 1);
      break;
    case IDCANCEL:
      m_bOk = false;
      EndDialog(hDlg, 0);
      break;
    default:
      break;
  }
}

// Returns false for messages not handled here and leaves *answer untouched for them.
bool CCOLORADVDLG2::OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* answer) {
  switch (msg) {
    case WM_HSCROLL:
      OnHScroll(reinterpret_cast<HWND>(lParam), LOWORD(wParam));
      break;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hDlg, &ps);
      if (dc != nullptr) {
        if (m_bBalanceShown) PaintBalanceArea(dc, ps.rcPaint);
        if (m_bHslShown) PaintHueArea(dc, ps.rcPaint);
        PaintAdvancedPreview(dc, ps.rcPaint);
        DrawPngControl(hDlg, &ps, 50270, kPicture);
      }
      // Called even when no device context was obtained, so that each BeginPaint has its partner.
      EndPaint(hDlg, &ps);
      break;
    }
    case WM_LBUTTONDOWN:
      BeginMarkerDrag(lParam);
      break;
    case WM_MOUSEMOVE:
      DragMarker(wParam, lParam);
      break;
    case WM_LBUTTONUP:
      EndMarkerDrag();
      break;
    case WM_CAPTURECHANGED:
      // lParam names the window that gets the mouse. Losing it to another window ends the drag,
      // since the button-up message would no longer arrive here.
      if (reinterpret_cast<HWND>(lParam) != hDlg) EndMarkerDrag();
      break;
    case WM_HOTKEY:
      if (static_cast<int>(wParam) == m_hotKeyId) OnHotKey();
      break;
    default:
      return false;
  }
  *answer = TRUE;
  return true;
}

void CCOLORADVDLG2::OnContextMenu(HWND hWnd) { CallSmallHelp(hWnd, kHelpId); }

void CCOLORADVDLG2::OnDestroy(HWND hDlg) {
  if (m_hotKeyId != 0) UnregisterHotKey(hDlg, m_hotKeyId);
  m_hotKeyId = 0;
  // May run with no drag under way, as it also does on a plain button-up.
  EndMarkerDrag();
  // On any way out but OK the caller's record stays as it was, and entries changed in m_list are
  // not saved.
  if (!m_bOk || m_pPrivate == nullptr) return;
  MAIN_PRIVATE_DATA* s = m_pPrivate;
  // Bits 0 and 1 hold the mode and bits 2 to 4 the channel: mode 3 with channel 2 gives 3 + 8 =
  // 11. The higher bits are kept.
  s->colorAdjustment = (s->colorAdjustment & ~0x1Fu) | (static_cast<DWORD>(m_mode) & 0x3u) |
                       ((static_cast<DWORD>(m_channel) & 0x7u) << 2);
  s->dword556 = static_cast<DWORD>(m_picture);
  s->colorAdjustSelection = static_cast<DWORD>(m_current + 1);
  StoreAdjustValues(s);
  // Puts the entry on screen into m_list, which until now holds only the entries left through the
  // Custom list, so it must come before the save.
  StoreCurrentEntry();
  SaveColorAdjustList(PrinterData(), &m_list);
}
