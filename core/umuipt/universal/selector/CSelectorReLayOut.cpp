/*
 * Shifts and resizes dialog controls from a fixed table: each row that matches both the window's
 * layout id and the low byte of the UI language is applied, in table order. The steps are relative
 * changes, so a window should be corrected once, after its controls exist.
 */
#include "CSelectorReLayOut.h"


#include "ui/DialogUtil.h"

namespace {

enum class Step { kWiden, kMove };

// A negative dx narrows the control or moves it left. For Japanese in window 829, button 1 grows
// by 20 and moves by -37, so its right edge ends 17 further left, while button 2 grows by 20 to
// the left.
struct Correction {
  int layoutId;
  BYTE language;  // low byte of the UI language
  int control;
  Step step;
  int dx;
};

// In the order they are made; a button widened by n and moved by -n keeps its right edge.
constexpr Correction kCorrections[] = {
    {829, 17, 1, Step::kWiden, 20},     {829, 17, 1, Step::kMove, -37},     {829, 17, 2, Step::kWiden, 20},
    {829, 17, 2, Step::kMove, -20},     {829, 17, 3, Step::kWiden, 20},
    {830, 17, 1042, Step::kWiden, 18},  {830, 17, 1042, Step::kMove, -18},  {830, 17, 1043, Step::kWiden, 18},
    {830, 17, 1043, Step::kMove, -18},  {830, 17, 3, Step::kWiden, 18},     {830, 17, 3, Step::kMove, -18},
    {830, 17, 1019, Step::kWiden, -18}, {830, 17, 1025, Step::kWiden, -18},
    {831, 17, 1061, Step::kWiden, -18}, {831, 17, 1042, Step::kWiden, 18},  {831, 17, 1042, Step::kMove, -18},
    {831, 17, 1044, Step::kWiden, 18},  {831, 17, 1044, Step::kMove, -18},  {831, 17, 1046, Step::kWiden, 18},
    {831, 17, 1046, Step::kMove, -18},  {831, 17, 1043, Step::kWiden, 18},  {831, 17, 1043, Step::kMove, -18},
    {831, 21, 1046, Step::kWiden, 30},  {831, 21, 1046, Step::kMove, -30},
    {832, 10, 1017, Step::kWiden, 20},
    {833, 17, 1045, Step::kWiden, 20},  {833, 17, 1045, Step::kMove, -20},  {833, 17, 1044, Step::kWiden, 20},
    {833, 17, 1044, Step::kMove, -20},  {833, 17, 1077, Step::kWiden, -20},
    {834, 17, 1, Step::kWiden, 20},     {834, 17, 1, Step::kMove, -37},     {834, 17, 2, Step::kWiden, 20},
    {834, 17, 2, Step::kMove, -20},
};

}  // namespace

void CSelectorReLayOut::ReLayOut(HWND hDlg, int layoutId, CApiPrinterData* pPrinterData) {
  m_hDlg = hDlg;
  m_uiLanguage = pPrinterData != nullptr ? pPrinterData->GetUserLanguage() : 0;
  if (m_hDlg == nullptr) return;
  // Regional variants share rows: 0x040A and 0x0C0A both give 10, Spanish. Without printer data
  // the language is 0, which matches no row.
  const auto language = static_cast<BYTE>(m_uiLanguage & 0xFF);
  for (const Correction& c : kCorrections) {
    if (c.layoutId != layoutId || c.language != language) continue;
    if (c.step == Step::kWiden) {
      DialogUtil::ResizeControl(m_hDlg, c.control, c.dx, 0);
    } else {
      DialogUtil::MoveControl(m_hDlg, c.control, c.dx, 0);
    }
  }
}
