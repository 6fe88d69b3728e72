/*
 * Runs a modal dialog that edits copies of the overlap and mark settings. DoModal picks a template
 * by language and publishes the object in a thread-local pointer; DialogProc takes it from there
 * on the first message and keeps it in the window's user data. Initialisation fills the members,
 * the command and spin handlers change only those members, and the window's destruction writes
 * them back if OK set the result. The width is held as an integer in the displayed unit, so unit_
 * must be settled before a width is converted, limited or shown.
 */
#include "CAdvPosterDlg.h"

#include <algorithm>
#include <string>

#include "CApiUIManager.h"
#include "FieldUnits.h"
#include "LayoutValues.h"
#include "platform/commctrl.h"
#include "platform/controls.h"
#include "platform/resources.h"
#include "platform/window.h"

namespace qv::poster {

// Set only while DoModal runs, to hand the object to DialogProc before the window has user data.
// Being per thread, it keeps dialogs opened on two threads from picking up each other's object.
thread_local CAdvPosterDlg* CAdvPosterDlg::s_pCurrent = nullptr;

bool CAdvPosterDlg::LoadText(WORD textId, WCHAR* pWide260, char* pAnsi260) {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr || pWide260 == nullptr) return false;
  // A failed lookup leaves an empty wide string, but the narrow buffer is then not written at all,
  // so callers must test the result before using it.
  pWide260[0] = 0;
  if (pd->GetString(textId, pWide260, 260, nullptr, false, 0) <= 0) return false;
  if (pAnsi260 != nullptr) ToNarrow(pAnsi260, 260, pWide260, true);
  return true;
}

void CAdvPosterDlg::Init(HWND hOwner, MAIN_PRIVATE_DATA* pMain, CApiCtrlSetCollection* pCollection,
                         HMODULE instance) {
  BaseDlg::Init(hOwner, pMain, pCollection);
  // The base's font choice may read the user's own language; this dialog keeps the setup's.
  m_nCodePage = SelectCodePage();
  if (instance != nullptr) m_hInstance = reinterpret_cast<HINSTANCE>(instance);
  CApiUIManager* ui = pCollection != nullptr ? pCollection->GetUIManager() : nullptr;
  // Must be known before DoModal creates the window, since it picks the ANSI or wide form of the
  // dialog call and of each text call. Without a collection or manager it is false.
  ansiSheet_ = ui != nullptr && ui->GetSheetKind() == 3;
}

void CAdvPosterDlg::SetText(HWND hDlg, int id, WORD textId) {
  WCHAR wide[260];
  char narrow[260];
  if (!LoadText(textId, wide, narrow)) return;
  if (ansiSheet_) {
    if (id == 0) SetWindowTextA(hDlg, narrow);
    else SetDlgItemTextA(hDlg, id, narrow);
  } else {
    if (id == 0) SetWindowTextW(hDlg, wide);
    else SetDlgItemTextW(hDlg, id, wide);
  }
}

void CAdvPosterDlg::SetLabel(HWND hDlg, int id, const std::u16string& text) {
  if (ansiSheet_) {
    char narrow[260];
    SetDlgItemTextA(hDlg, id, ToNarrow(narrow, sizeof narrow, text.c_str(), true));
  } else {
    SetDlgItemTextW(hDlg, id, text.c_str());
  }
}

WORD CAdvPosterDlg::SelectTemplate() const {
  // Only the low byte counts, so regional variants of a language share one template: 0x0409 gives
  // 9 and falls to the default, 955.
  switch (m_wUILang & 0xFF) {
    case 1:
    case 13:
    case 41: return 115;
    case 17: return 113;
    case 18: return 114;
    case 192: return 116;
    case 193: return 117;
    default: return 955;
  }
}

INT_PTR CAdvPosterDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pMain, CApiCtrlSetCollection* pCollection,
                               HMODULE instance) {
  Init(hOwner, pMain, pCollection, instance);
  // An object may be shown again: a result_ left at 1 would let OnDestroy store the values without
  // OK, and a stale widthEdited_ would rewrite an untouched width.
  result_ = 0;
  initialised_ = false;
  widthEdited_ = false;
  // Windows sends messages such as WM_SETFONT before WM_INITDIALOG, so the pointer has to be in
  // place before the dialog call.
  s_pCurrent = this;
  const INT_PTR answer =
      ansiSheet_ ? DialogBoxParamA(m_hInstance, MAKEINTRESOURCEA(SelectTemplate()), hOwner, &DialogProc, 0)
                 : DialogBoxParamW(m_hInstance, MAKEINTRESOURCEW(SelectTemplate()), hOwner, &DialogProc, 0);
  s_pCurrent = nullptr;
  // A negative answer means that no dialog was shown; otherwise the handlers' result_ counts.
  return answer < 0 ? answer : result_;
}

INT_PTR CAdvPosterDlg::DialogProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<CAdvPosterDlg*>(GetWindowLongPtrW(hDlg, GWLP_USERDATA));
  if (self == nullptr) {
    self = s_pCurrent;
    if (self == nullptr) return FALSE;
    SetWindowLongPtrW(hDlg, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  switch (msg) {
    case WM_INITDIALOG: self->OnInitDialog(hDlg); break;
    case WM_COMMAND: self->OnCommand(hDlg, LOWORD(wParam), HIWORD(wParam)); break;
    case WM_NOTIFY: self->OnSpin(hDlg, reinterpret_cast<const NMHDR*>(lParam)); break;
    case WM_DESTROY: self->OnDestroy(); break;
    default: break;
  }
  // FALSE also follows the handled messages. For UDN_DELTAPOS this leaves a zero result, which
  // lets the up-down control apply its own step too.
  return FALSE;
}

void CAdvPosterDlg::OnInitDialog(HWND hDlg) {
  SetText(hDlg, 0, 3312);
  const struct {
    int id;
    WORD text;
  } texts[] = {{kFrame, 3313}, {kOverlap, 3314}, {kCrop, 3315}, {kAssembly, 3316}, {IDOK, 915}, {IDCANCEL, 916}};
  for (const auto& t : texts) SetText(hDlg, t.id, t.text);
  // Without settings the switches keep the members' present values, and OnDestroy stores nothing.
  if (settings_ != nullptr) {
    overlap_ = settings_->bOverlapEdges != 0;
    crop_ = settings_->bCropMarks != 0;
    assembly_ = settings_->bAssemblyMarks != 0;
  }
  EnableWidth(hDlg);
  CheckDlgButton(hDlg, kOverlap, overlap_ ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(hDlg, kCrop, crop_ ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(hDlg, kAssembly, assembly_ ? BST_CHECKED : BST_UNCHECKED);
  // The unit comes before SetUnit, which converts the stored width with it, and before Maximum(),
  // which gives the spin range 0 to 120 or 0 to 304.
  unit_ = static_cast<WORD>(qv::layout::DisplayUnit(PrinterData(), m_wUILang));
  comma_ = qv::layout::UsesDecimalComma(m_wUILang);
  SetUnit(hDlg);
  HWND spin = GetDlgItem(hDlg, kSpin);
  SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(hDlg, kWidth)), 0);
  SendMessageW(spin, UDM_SETRANGE32, 0, Maximum());
  SendMessageW(spin, UDM_SETPOS32, 0, width_);
  ShowWindow(hDlg, SW_SHOW);
  // Notifications caused by filling the controls are ignored up to here; counted as typing, they
  // would set widthEdited_ and replace the stored width on OK.
  initialised_ = true;
}

void CAdvPosterDlg::SetUnit(HWND hDlg) {
  // A unit other than 0 or 2 is treated as millimetres.
  if (unit_ != 0 && unit_ != 2) unit_ = 2;
  // A stored 250 becomes 25 in inches (0.25) or 64 in millimetres (6.4); without settings the
  // width starts at 0.
  width_ = OverlapToDisplay(settings_ != nullptr ? settings_->dwOverlapWidth : 0, Millimetres());
  SetLabel(hDlg, kUnitLabel, Millimetres() ? u"mm. (0.0 to 30.4)" : u"in. (0.00 to 1.20)");
  ShowWidth(hDlg);
}

void CAdvPosterDlg::ShowWidth(HWND hDlg) {
  HWND edit = GetDlgItem(hDlg, kWidth);
  DWORD start = 0;
  // The caret is read before the text is replaced, because setting new text loses it.
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  qv::layout::WriteField(hDlg, kWidth, OverlapFieldText(width_, Millimetres()), &updating_);
  // A refused character has already moved the caret on by one: typed at position 2 it leaves 3,
  // and stepping back gives 2 again. Position 0 stays.
  const LPARAM caret = start > 0 ? static_cast<LPARAM>(start - 1) : 0;
  SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(caret), caret);
}

void CAdvPosterDlg::EnableWidth(HWND hDlg) {
  for (int id : {kWidth, kSpin, kUnitLabel}) overlap_ ? EnableControl(hDlg, id) : DisableControl(hDlg, id);
}

qv::layout::FieldValue CAdvPosterDlg::ReadWidth(const std::string& text, bool typing) const {
  // The comma separates decimals only in the languages that write it so.
  if (!comma_ && text.find(',') != std::string::npos) return {qv::layout::FieldRead::kRefused, 0, false};
  return qv::layout::ReadOverlap(text, Millimetres(), typing, Maximum());
}

void CAdvPosterDlg::OnCommand(HWND hDlg, WORD id, WORD code) {
  using qv::layout::FieldRead;
  switch (id) {
    case kWidth: {
      // OnCommand is re-entered when the dialog rewrites its own field; returning here leaves the
      // flag to the outer call that is still writing.
      if (!initialised_ || updating_) return;
      if (code == EN_CHANGE) {
        const auto read = ReadWidth(qv::layout::FieldText(hDlg, kWidth, 5), true);
        // Accepted text is left as typed, and only the spin position follows; reformatting it
        // would disturb the user in mid-number. A result neither accepted nor refused changes
        // nothing until the field is left.
        if (read.result == FieldRead::kAccepted) {
          width_ = read.value;
          widthEdited_ = true;
          SendDlgItemMessageW(hDlg, kSpin, UDM_SETPOS32, 0, width_);
        } else if (read.result == FieldRead::kRefused) {
          // A refused text may still bring a limited value, which is adopted; otherwise the last
          // good width is put back.
          if (read.limited) {
            width_ = read.value;
            widthEdited_ = true;
          }
          ShowWidth(hDlg);
        }
      } else if (code == EN_KILLFOCUS) {
        const std::string text = qv::layout::FieldText(hDlg, kWidth, 5);
        if (!text.empty()) {
          const auto read = ReadWidth(text, false);
          // Comparing with width_ keeps a mere visit to the field from counting as an edit. An
          // empty field skips this and gets the last width back from ShowWidth.
          if ((read.result == FieldRead::kAccepted || read.limited) && read.value != width_) {
            width_ = read.value;
            widthEdited_ = true;
          }
        }
        ShowWidth(hDlg);
      }
      updating_ = false;
      break;
    }
    case kOverlap:
      // The member holds the state and the check mark follows it; the box is never read back.
      overlap_ = !overlap_;
      CheckDlgButton(hDlg, kOverlap, overlap_ ? BST_CHECKED : BST_UNCHECKED);
      EnableWidth(hDlg);
      break;
    case kCrop:
      crop_ = !crop_;
      CheckDlgButton(hDlg, kCrop, crop_ ? BST_CHECKED : BST_UNCHECKED);
      break;
    case kAssembly:
      assembly_ = !assembly_;
      CheckDlgButton(hDlg, kAssembly, assembly_ ? BST_CHECKED : BST_UNCHECKED);
      break;
    case IDOK:
      // OnDestroy reads result_ when the window goes, so it has to be set by then.
      result_ = 1;
      EndDialog(hDlg, 1);
      break;
    case IDCANCEL:
      result_ = 0;
      EndDialog(hDlg, 0);
      break;
    default: break;
  }
}

void CAdvPosterDlg::OnSpin(HWND hDlg, const NMHDR* pHeader) {
  // The code is tested before the cast below, because only UDN_DELTAPOS carries an NMUPDOWN.
  if (pHeader == nullptr || pHeader->idFrom != static_cast<UINT_PTR>(kSpin) || pHeader->code != UDN_DELTAPOS) return;
  const auto* change = reinterpret_cast<const NMUPDOWN*>(pHeader);
  // The step is applied to width_, not to the control's position, so a typed value is the starting
  // point: 303 plus 5 in millimetres stops at 304.
  width_ = std::clamp(width_ + change->iDelta, 0, Maximum());
  widthEdited_ = true;
  ShowWidth(hDlg);
}

void CAdvPosterDlg::OnDestroy() {
  if (result_ != 1 || settings_ == nullptr) return;
  // Converting back loses the finer steps: a stored 123 shows as 0.12 in. and would return as 120.
  // Only an edited width is therefore written.
  if (widthEdited_) settings_->dwOverlapWidth = OverlapToStored(width_, Millimetres());
  settings_->bOverlapEdges = overlap_ ? 1 : 0;
  settings_->bCropMarks = crop_ ? 1 : 0;
  settings_->bAssemblyMarks = assembly_ ? 1 : 0;
}

}  // namespace qv::poster
