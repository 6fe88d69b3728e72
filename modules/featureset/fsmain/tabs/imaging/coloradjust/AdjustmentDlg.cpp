#include "AdjustmentDlg.h"

#include <algorithm>
#include <string>

#include "AdjustValues.h"
#include "CPanelDlg.h"
#include "platform/commctrl.h"
#include "platform/controls.h"
#include "platform/gdi.h"

using namespace coloradj;

thread_local AdjustmentDlg* AdjustmentDlg::s_pCurrent = nullptr;

namespace {

std::u16string Decimal(int v) {
  const std::string s = std::to_string(v);
  return std::u16string(s.begin(), s.end());
}

std::u16string TextOf(HWND hDlg, int id, int room) {
  WCHAR text[64] = {};
  GetDlgItemTextW(hDlg, id, text, room + 1);
  return text;
}

}  // namespace

AdjustmentDlg::~AdjustmentDlg() {
  if (s_pCurrent == this) s_pCurrent = nullptr;
}

INT_PTR AdjustmentDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection,
                               CPanelDlg* pPanel) {
  m_pPanel = pPanel;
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
  if (DialogUtil::GetControlRect(hDlg, kPreview, &m_rcPreview)) InflateRect(&m_rcPreview, -3, -3);
  m_brightness.value = m_pPrivate != nullptr ? m_pPrivate->grayscaleAdjust1 : 0;
  m_contrast.value = m_pPrivate != nullptr ? m_pPrivate->grayscaleAdjust2 : 0;
  for (Field* f : {&m_brightness, &m_contrast}) {
    // A stored value out of range shows held to it.
    f->value = static_cast<SHORT>(f->value < -100 ? -100 : f->value > 100 ? 100 : f->value);
    SendDlgItemMessageW(hDlg, f->edit, EM_LIMITTEXT, 4, 0);
    SendDlgItemMessageW(hDlg, f->slider, TBM_SETRANGE, TRUE, MAKELPARAM(-100, 100));
    SendDlgItemMessageW(hDlg, f->slider, TBM_SETPOS, TRUE, f->value);
    ShowValue(*f);
  }
  ReLayOutDlgControls(hDlg, kHelpId);
  ShowWindow(hDlg, SW_SHOW);
}

void AdjustmentDlg::ShowValue(Field& f) { SetDlgItemTextW(m_hDlg, f.edit, Decimal(f.value).c_str()); }

void AdjustmentDlg::OnCommand(HWND hDlg, WORD id, WORD code) {
  if (Field* f = FieldOf(id); f != nullptr && id == f->edit) {
    if (code == EN_KILLFOCUS) {
      const std::u16string t = TextOf(hDlg, id, 4);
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
    case kOk:
      m_result = 1;
      EndDialog(hDlg, 1);
      break;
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
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    SetWindowTextW(edit, check.text.c_str());  // comes back here with the trimmed text
    SendMessageW(edit, EM_SETSEL, start, start);
    return;
  }
  if (check.kind == GreyFieldCheck::kRefused) {
    DWORD start = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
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
  InvalidateRect(m_hDlg, &m_rcPreview, FALSE);
  UpdateWindow(m_hDlg);
}

bool AdjustmentDlg::OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* answer) {
  switch (msg) {
    case WM_HSCROLL: {
      const WORD code = LOWORD(wParam);
      if (code > TB_ENDTRACK) return false;
      HWND slider = reinterpret_cast<HWND>(lParam);
      Field& f = slider == GetDlgItem(hDlg, kBrightnessSlider) ? m_brightness : m_contrast;
      f.value = static_cast<SHORT>(SendMessageW(slider, TBM_GETPOS, 0, 0));
      ShowValue(f);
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
  const PreviewBitmap picture = LoadPreviewBitmap(m_hResModule, kGreyPicture, memory);
  if (picture.bitmap == nullptr) {
    DeleteDC(memory);
    return;
  }
  HGDIOBJ old = SelectObject(memory, picture.bitmap);
  const Placement px = PlaceHalved(frameWidth, picture.width), py = PlaceHalved(frameHeight, picture.height);
  AdjustGreyBitmap(memory, picture, m_contrast.value, m_brightness.value);
  const int x = corner.x + px.offset, y = corner.y + py.offset;
  const int w = std::min(frameWidth, picture.width - px.source), h = std::min(frameHeight, picture.height - py.source);
  BitBlt(dc, x, y, w, h, memory, px.source, py.source, SRCCOPY);
  SelectObject(memory, old);
  DeleteObject(picture.bitmap);
  DeleteDC(memory);

  // The frame around a smaller picture takes the colour of its corner (the space behind the
  // earth).
  const COLORREF back = GetPixel(dc, x + 5, y + 5);
  if (back == CLR_INVALID) return;
  HBRUSH brush = CreateSolidBrush(back);
  const int left = corner.x, top = corner.y, right = corner.x + frameWidth, bottom = corner.y + frameHeight;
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
  if (m_result != 1 || m_pPrivate == nullptr) return;
  m_pPrivate->grayscaleAdjust1 = m_brightness.value;
  m_pPrivate->grayscaleAdjust2 = m_contrast.value;
}
