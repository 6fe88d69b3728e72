#include "HalfToneDlg.h"

#include "DialogFields.h"
#include "DialogLists.h"
#include "LayoutValues.h"
#include "devmode/BaseFeatures.h"
#include "platform/commctrl.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "ui/DialogUtil.h"

using namespace qv::imaging;

thread_local HalfToneDlg* HalfToneDlg::s_pCurrent = nullptr;

namespace {

constexpr int kAccuracy = 1011, kPrinterScreens = 1012, kInkLabel = 1014, kInk = 1015, kFrequencyLabel = 1016,
              kUnit = 1017, kAngleLabel = 1018, kDegrees = 1021, kShapeLabel = 1022, kShape = 1023,
              kSameShape = 1024, kGroup = 1708, kSpare = 1843;
constexpr int kScreenControls[] = {kGroup,  kInkLabel,   kInk,   kFrequencyLabel, 1020, kUnit,     kAngleLabel, 1028,
                                   kDegrees, kShapeLabel, kShape, kAccuracy,       kSameShape, 1874, 1875};

}  // namespace

INT_PTR HalfToneDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection,
                             CPanelDlg* pPanel) {
  m_pPanel = pPanel;
  m_bOk = false;
  const INT_PTR answer = fsmain::ModalDialog<HalfToneDlg>::Run(this, hOwner, pPrivate, pCollection);
  s_pCurrent = nullptr;
  return answer;
}

double& HalfToneDlg::ValueOf(const Field& f) {
  return f.angle ? m_values.angle[m_ink & 3] : m_values.frequency[m_ink & 3];
}
double HalfToneDlg::Minimum(const Field& f) const { return f.angle ? -kMaxAngle : MinimumFrequency(m_values.unit); }
double HalfToneDlg::Maximum(const Field& f) const { return f.angle ? kMaxAngle : kMaxFrequency; }

void HalfToneDlg::OnInitDialog(HWND hDlg) {
  static const LOCALIZE_CONTROL_ENTRY kTexts[] = {
      {IDOK, 915},      {IDCANCEL, 916},   {kPrinterScreens, 812}, {kGroup, 813}, {kFrequencyLabel, 814},
      {kAngleLabel, 815}, {kDegrees, 830}, {kShapeLabel, 816},     {kAccuracy, 817}, {kSameShape, 818},
      {kInkLabel, 813}};
  LocalizeControls(hDlg, kTexts, static_cast<int>(std::size(kTexts)), nullptr, 0);
  SetCaption(*this, hDlg, 811);
  // Without the model's record nothing is loaded, and OK then stores nothing either: the
  // section keeps the screens it has.
  m_bLoaded = false;
  if (m_pBaseFeatures == nullptr || m_pPrivate == nullptr) return;
  m_bLoaded = true;
  const BYTE* f = m_pBaseFeatures;
  const bool colourOff = qv::devmode::HasBaseFeature(f, "MonochromeOnly") && m_pSetup != nullptr &&
                         (m_pSetup->installedOptions & (1u << 10)) != 0;
  m_bColorInks = qv::devmode::HasBaseFeature(f, "ColorPrinter") && !colourOff;
  const WORD mode = m_pPrivate->colorMode & 7u;
  if (mode == 2 || (mode == 3 && (m_pPrivate->colorModeFlags & (1u << 6)) != 0)) m_bColorInks = false;

  m_values = LoadHalftone(*m_pPrivate);
  FillList(*this, hDlg, kInk, {{563, 0}, {556, 1}, {558, 2}, {554, 3}});
  m_ink = 0;
  SelectByData(hDlg, kInk, &m_ink);
  FillList(*this, hDlg, kUnit, {{832, 0}, {831, 1}});
  SelectByData(hDlg, kUnit, &m_values.unit);
  SendDlgItemMessageW(hDlg, m_frequency.edit, EM_LIMITTEXT, 5, 0);
  SendDlgItemMessageW(hDlg, m_angle.edit, EM_LIMITTEXT, 6, 0);
  for (Field* field : {&m_frequency, &m_angle}) {
    HWND spin = GetDlgItem(hDlg, field->spin);
    SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(hDlg, field->edit)), 0);
    ShowWindow(spin, SW_SHOW);
  }
  SendDlgItemMessageW(hDlg, m_angle.spin, UDM_SETRANGE32, static_cast<WPARAM>(-1800), 1800);
  ApplyUnit(hDlg);
  Show(hDlg, m_angle, true);
  FillList(*this, hDlg, kShape, {{821, 0}, {820, 1}, {822, 2}});
  SelectByData(hDlg, kShape, &m_values.shape[0]);
  if (!m_bColorInks) m_values.sameShape = true;
  qv::imaging::Check(hDlg, kPrinterScreens, m_values.printerScreens);
  qv::imaging::Check(hDlg, kAccuracy, m_values.accuracy);
  qv::imaging::Check(hDlg, kSameShape, m_values.sameShape);
  EnableScreens(hDlg, !m_values.printerScreens);
  qv::imaging::Show(hDlg, kSpare, false);
  LayOut(hDlg);
  ReLayOutDlgControls(hDlg, kHelpId);
  ShowWindow(hDlg, SW_SHOW);
}

void HalfToneDlg::LayOut(HWND hDlg) {
  const DWORD type = UILanguage() & 0xFF;
  if (type == 7) {
    DialogUtil::ResizeControl(hDlg, kPrinterScreens, 0, 16);
    MoveDown(hDlg, {IDOK, IDCANCEL, kGroup, kFrequencyLabel, kAngleLabel, kDegrees, kShapeLabel, 1874, 1875, 1020,
                    1028, kShape, kAccuracy, kSameShape, kInk, kUnit},
             8);
  } else if (type == 25) {
    for (int id : {kSpare, 1020, 1874, kUnit, 1028, 1875, kDegrees, kShape, kInk}) {
      DialogUtil::MoveControl(hDlg, id, -35, 0);
    }
    for (int id : {kUnit, kShape, kInk}) DialogUtil::ResizeControl(hDlg, id, 35, 0);
  }
  RECT accuracy{}, same{};
  DialogUtil::GetControlRect(hDlg, kAccuracy, &accuracy);
  DialogUtil::GetControlRect(hDlg, kSameShape, &same);
  qv::imaging::Show(hDlg, kSameShape, false);
  const int dy = accuracy.bottom - same.bottom;
  MoveDown(hDlg, {IDOK, IDCANCEL}, dy);
  DialogUtil::GrowWindow(hDlg, 0, dy);
  if (type == 22) SendDlgItemMessageW(hDlg, kUnit, CB_SETDROPPEDWIDTH, 90, 0);
}

void HalfToneDlg::EnableScreens(HWND hDlg, bool on) {
  for (int id : kScreenControls) {
    const bool inkOnly = id == kInkLabel || id == kInk || id == kSameShape;
    Enable(hDlg, id, on && (!inkOnly || m_bColorInks));
  }
  if (!on) {
    qv::imaging::Check(hDlg, kAccuracy, false);
    m_values.accuracy = false;
  }
}

void HalfToneDlg::Show(HWND hDlg, Field& f, bool remember) {
  const double value = ValueOf(f);
  const std::string text = ScreenValueText(value);
  qv::layout::WriteField(hDlg, f.edit, text, &f.ignore);
  if (remember) f.last = text;
  SendDlgItemMessageW(hDlg, f.spin, UDM_SETPOS32, 0, Tenths(value));
}

void HalfToneDlg::ApplyUnit(HWND hDlg) {
  qv::imaging::ApplyUnit(&m_values);
  SendDlgItemMessageW(hDlg, m_frequency.spin, UDM_SETRANGE32, static_cast<WPARAM>(Tenths(MinimumFrequency(m_values.unit))),
                      9999);
  Show(hDlg, m_frequency, true);
}

void HalfToneDlg::ShowInk(HWND hDlg) {
  SelectByData(hDlg, kShape, &m_values.shape[m_ink & 3]);
  // The texts shown for this ink become the ones a refused entry goes back to: another ink's
  // value must never be taken for this one's.
  Show(hDlg, m_frequency, true);
  Show(hDlg, m_angle, true);
}

void HalfToneDlg::OnTyped(HWND hDlg, Field& f, WORD code) {
  if (code == EN_SETFOCUS) {
    MarkChanged(m_pPanel);
    return;
  }
  if (f.ignore) return;
  const std::string text = qv::layout::FieldText(hDlg, f.edit, f.angle ? 7 : 6);
  const bool leaving = code == EN_KILLFOCUS;
  double& value = ValueOf(f);
  switch (ClassifyScreenText(text, f.angle)) {
    case ScreenText::kValid: {
      // A typed number outside the limits is never taken as it is, also while the field is
      // still being typed in; leaving the field shows the value that counts.
      value = ClampScreenValue(ScreenTextValue(text), Minimum(f), Maximum(f));
      if (leaving) {
        value = Tenths(value) / 10.0;
        Show(hDlg, f, true);
      } else {
        SendDlgItemMessageW(hDlg, f.spin, UDM_SETPOS32, 0, Tenths(value));
      }
      break;
    }
    case ScreenText::kIncomplete:
      // The value stays the last accepted one until the field holds a number again.
      if (leaving) {
        qv::layout::WriteField(hDlg, f.edit, f.last, &f.ignore);
        value = ScreenTextValue(f.last);
      }
      break;
    case ScreenText::kInvalid:
      qv::layout::WriteField(hDlg, f.edit, f.last, &f.ignore);
      SendDlgItemMessageW(hDlg, f.edit, EM_SETSEL, 0, -1);
      value = ScreenTextValue(f.last);
      break;
  }
}

void HalfToneDlg::OnCommand(HWND hDlg, WORD id, WORD code) {
  if (id == m_frequency.edit || id == m_angle.edit) {
    OnTyped(hDlg, id == m_frequency.edit ? m_frequency : m_angle, code);
    return;
  }
  switch (id) {
    case IDOK:
      m_bOk = true;
      EndDialog(hDlg, 1);
      return;
    case IDCANCEL:
      m_bOk = false;
      EndDialog(hDlg, 0);
      return;
    case kPrinterScreens:
      if (code != BN_CLICKED) return;
      m_values.printerScreens = !m_values.printerScreens;
      EnableScreens(hDlg, !m_values.printerScreens);
      qv::imaging::Show(hDlg, kInk, false);
      qv::imaging::Show(hDlg, kInk, true);
      break;
    case kAccuracy:
      if (code != BN_CLICKED) return;
      m_values.accuracy = !m_values.accuracy;
      break;
    case kSameShape:
      if (code != BN_CLICKED) return;
      m_values.sameShape = !m_values.sameShape;
      if (m_values.sameShape) {
        const WORD shape = static_cast<WORD>(SelectedData(hDlg, kShape, m_values.shape[m_ink & 3]));
        m_values.shape.fill(shape);
      }
      return;
    case kInk:
      if (code != CBN_SELCHANGE) return;
      m_ink = static_cast<WORD>(SelectedData(hDlg, kInk, m_ink) & 3);
      ShowInk(hDlg);
      break;
    case kUnit:
      if (code != CBN_SELCHANGE) return;
      m_values.unit = static_cast<WORD>(SelectedData(hDlg, kUnit, m_values.unit));
      ApplyUnit(hDlg);
      break;
    case kShape: {
      if (code != CBN_SELCHANGE) return;
      const WORD shape = static_cast<WORD>(SelectedData(hDlg, kShape, m_values.shape[m_ink & 3]));
      if (m_values.sameShape) m_values.shape.fill(shape); else m_values.shape[m_ink & 3] = shape;
      break;
    }
    default: return;
  }
  MarkChanged(m_pPanel);
}

bool HalfToneDlg::OnMessage(HWND hDlg, UINT msg, WPARAM, LPARAM lParam, INT_PTR* answer) {
  if (msg != WM_NOTIFY || lParam == 0) return false;
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header->code != UDN_DELTAPOS) return false;
  Field* f = static_cast<int>(header->idFrom) == m_frequency.spin ? &m_frequency
             : static_cast<int>(header->idFrom) == m_angle.spin  ? &m_angle
                                                                   : nullptr;
  if (f == nullptr) return false;
  const auto* change = reinterpret_cast<const NMUPDOWN*>(lParam);
  double& value = ValueOf(*f);
  value = ClampScreenValue(StepScreenValue(value, change->iDelta), Minimum(*f), Maximum(*f));
  Show(hDlg, *f, false);
  *answer = TRUE;  // the field was written here; the arrows keep no position of their own
  return true;
}

void HalfToneDlg::OnDestroy(HWND) {
  if (m_bOk && m_bLoaded && m_pPrivate != nullptr) StoreHalftone(m_pPrivate, m_values);
}
