#include "ICMSetting.h"

#include "DialogLayout.h"
#include "QualityValues.h"
#include "platform/controls.h"

using namespace qv::quality;

thread_local ICMSetting* ICMSetting::s_pCurrent = nullptr;

namespace {

constexpr int kLabel = 1035, kBox = 1827, kColorimetric = 1828, kContrast = 1829, kSaturation = 1830;

}  // namespace

INT_PTR ICMSetting::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection,
                            CPanelDlg* pPanel) {
  m_pPanel = pPanel;
  m_bOk = false;
  const INT_PTR answer = fsmain::ModalDialog<ICMSetting>::Run(this, hOwner, pPrivate, pCollection);
  s_pCurrent = nullptr;
  return answer;
}

void ICMSetting::MakeRowTwoLines(HWND hDlg, int id) {
  const RECT r = RectOf(hDlg, id);
  const int grow = r.bottom - r.top;
  DialogUtil::ResizeControl(hDlg, id, 0, grow);
  DialogUtil::ResizeControl(hDlg, kBox, 0, grow);
  GrowDialog(hDlg, grow);
  if (id == kContrast) MoveControls(hDlg, {kSaturation}, grow);
  MoveControls(hDlg, {IDOK, IDCANCEL}, grow);
}

void ICMSetting::OnInitDialog(HWND hDlg) {
  static const LOCALIZE_CONTROL_ENTRY kTexts[] = {{kLabel, 144},     {kColorimetric, 145}, {kContrast, 146},
                                                  {kSaturation, 147}, {IDOK, 915},         {IDCANCEL, 916}};
  WCHAR title[401] = {};
  const LOCALIZE_TEXT_ENTRY kTitle[] = {{143, title}};
  LocalizeControls(hDlg, kTexts, static_cast<int>(std::size(kTexts)), kTitle, 1);
  m_intent = ShownIntent(m_pDevMode != nullptr ? m_pDevMode->dmICMIntent : 0);
  CheckOnly(hDlg, {kColorimetric, kContrast, kSaturation}, IntentButton(m_intent));
  const BYTE language = static_cast<BYTE>(UILanguage() & 0xFF);
  if (language == 25 || language == 30) MakeRowTwoLines(hDlg, kContrast);
  if (language == 25) MakeRowTwoLines(hDlg, kSaturation);
  if (!RightToLeft()) WidenToText(*this, hDlg, kLabel, 8);
  ReLayOutDlgControls(hDlg, kHelpId);
  ShowWindow(hDlg, SW_SHOW);
}

void ICMSetting::OnCommand(HWND hDlg, WORD id, WORD code) {
  switch (id) {
    case kColorimetric: case kContrast: case kSaturation:
      if (code != BN_CLICKED) return;
      m_intent = id == kColorimetric ? 3 : id == kContrast ? 2 : 1;
      MarkChanged(m_pPanel);
      return;
    case IDOK: case IDCANCEL:
      m_bOk = id == IDOK;
      EndDialog(hDlg, m_bOk ? 1 : 0);
      return;
    default: return;
  }
}

void ICMSetting::OnDestroy(HWND) {
  if (m_bOk && m_pDevMode != nullptr) m_pDevMode->dmICMIntent = m_intent;
}
