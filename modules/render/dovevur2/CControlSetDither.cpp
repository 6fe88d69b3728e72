/*
 * Runs a dialog page whose three radio buttons stand for the values 0, 1 and 2 of word484 in the
 * main private section. ShowPage creates or re-parents the window, stores the object's address in
 * the window's user data and lets LoadTexts fill the captions and check the matching button.
 * Clicks return through DialogProc, which finds the object by that address, to OnChoice, which
 * writes the word and reports a change to the UI manager. m_hWnd and m_pMain may both be null
 * between calls, so the methods test them before use.
 */
#include "CControlSetDither.h"

#include <cstdio>

#include "CApiCtrlSetCollection.h"
#include "CApiPrinterData.h"
#include "CApiUIManager.h"
#include "platform/basics.h"
#include "platform/dialog.h"
#include "platform/errors.h"
#include "platform/msgbox.h"
#include "platform/window.h"

namespace {

constexpr int kSortKey = 1000;
constexpr SIZE kNominalSize{207, 54};
constexpr DWORD kTextChars = 400;

// The captions shown, control by control: the texts of the resource library.
struct CaptionText {
  int control;
  WORD text;
};
constexpr CaptionText kCaptions[] = {{CControlSetDither::kGroupId, 53},
                                     {CControlSetDither::kClusterId, 54},
                                     {CControlSetDither::kRectangularId, 55},
                                     {CControlSetDither::kDiffusionId, 56}};

}  // namespace

SIZE* CAPIRenderControlSet::GetNominalSize(SIZE* pSize) {
  if (pSize != nullptr) *pSize = m_nominal;
  return pSize;
}

CControlSetDither::CControlSetDither(HINSTANCE instance) : CAPIRenderControlSet(instance) {
  m_sortKey = kSortKey;
  m_nominal = kNominalSize;
}

CControlSetDither::~CControlSetDither() {
  // Destroying a parent window destroys its children too, so the stored handle may already be
  // stale here.
  if (m_hWnd != nullptr && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
}

int CControlSetDither::GetTitleId() { return CONTROLSET_TITLE_RENDER; }

HICON CControlSetDither::GetIcon(BYTE* pFlag) {
  if (pFlag != nullptr) *pFlag = 0;
  return nullptr;
}

// Null unbinds the page: OnChoice then ignores clicks until another bind or LoadTexts supplies a
// section.
void CControlSetDither::BindPrinterData(CApiPrinterData* pPrinterData) {
  m_pMain = pPrinterData != nullptr ? pPrinterData->GetMainPrivateData() : nullptr;
}

SIZE* CControlSetDither::GetPageSize(SIZE* pSize) {
  if (m_hWnd == nullptr) {
    m_hWnd = CreateDialogParamW(m_hInstance, MAKEINTRESOURCEW(kDialogId), GetDesktopWindow(), &DialogProc, 0);
  }
  // Zeroed first, so a dialog that could not be created measures 0 by 0.
  RECT r{};
  if (m_hWnd != nullptr) GetWindowRect(m_hWnd, &r);
  m_measuredWidth = r.right - r.left;
  m_measuredHeight = r.bottom - r.top;
  if (m_hWnd != nullptr && !DestroyWindow(m_hWnd)) {
    char text[64];
    std::snprintf(text, sizeof text, "Error = %d", static_cast<int>(GetLastError()));
    MessageBoxA(nullptr, text, "Error destroying messagebox", MB_OK);
  }
  // The window does not outlive the measurement, even one that was already up; the next ShowPage
  // with a parent makes a new one.
  m_hWnd = nullptr;
  if (pSize != nullptr) *pSize = SIZE{m_measuredWidth, m_measuredHeight};
  return pSize;
}

void CControlSetDither::LoadTexts() {
  CApiPrinterData* pd = m_pCollection != nullptr ? m_pCollection->GetPrinterData() : nullptr;
  for (const CaptionText& c : kCaptions) {
    WCHAR wide[kTextChars] = {};
    if (pd != nullptr) pd->GetString(c.text, wide, kTextChars, nullptr, false, 0);
    // The page's texts are narrow: the low byte of each character.
    char narrow[kTextChars] = {};
    // Stops one short of the array, so at most 399 characters are copied and the zero-filled last
    // element ends the text. A character such as 0x20AC is cut to 0xAC.
    for (DWORD i = 0; i + 1 < kTextChars && wide[i] != 0; ++i) narrow[i] = static_cast<char>(wide[i] & 0xFF);
    if (m_hWnd != nullptr) SetDlgItemTextA(m_hWnd, c.control, narrow);
  }
  // Replaces whatever BindPrinterData set, and does so before the window test, so even a page
  // without a window gets the current section.
  m_pMain = pd != nullptr ? pd->GetMainPrivateData() : nullptr;
  if (m_pMain == nullptr || m_hWnd == nullptr) return;
  int check = 0;  // a method the page does not know checks no button
  switch (m_pMain->word484) {
    case 0: check = kClusterId; break;
    case 1: check = kRectangularId; break;
    case 2: check = kDiffusionId; break;
    default: break;
  }
  // Clears every button from the first id to the last before checking one, so the three ids must
  // stay consecutive.
  CheckRadioButton(m_hWnd, kClusterId, kDiffusionId, check);
}

bool CControlSetDither::ShowPage(HWND hParent) {
  if (hParent == nullptr) {
    LoadTexts();
    if (m_hWnd == nullptr) return false;
    ShowWindow(m_hWnd, SW_HIDE);
    return true;
  }
  if (m_hWnd != nullptr) {
    SetParent(m_hWnd, hParent);
  } else {
    m_hWnd = CreateDialogParamW(m_hInstance, MAKEINTRESOURCEW(kDialogId), hParent, &DialogProc, 0);
    if (m_hWnd == nullptr) return false;
  }
  // Until this is set, DialogProc reads null and drops commands, including those sent during
  // creation.
  SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  LoadTexts();
  RECT r{};
  GetWindowRect(m_hWnd, &r);
  // MoveWindow needs a size as well as a place, so the present size is read back and passed on
  // unchanged.
  MoveWindow(m_hWnd, m_x, m_y, r.right - r.left, r.bottom - r.top, FALSE);
  ShowWindow(m_hWnd, SW_SHOW);
  return true;
}

void CControlSetDither::OnChoice(int id) {
  if (m_pMain == nullptr) return;
  // Kept so that clicking the button already chosen, or an id outside the three, posts nothing.
  // From 1, kDiffusionId stores 2 and posts; a second click finds 2 and stays silent.
  const WORD before = m_pMain->word484;
  switch (id) {
    case kClusterId: m_pMain->word484 = 0; break;
    case kRectangularId: m_pMain->word484 = 1; break;
    case kDiffusionId: m_pMain->word484 = 2; break;
    default: break;
  }
  // A new method is a change the sheet's Apply button waits for.
  CApiUIManager* manager = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
  if (m_pMain->word484 != before && manager != nullptr) manager->PostPageChanged();
}

INT_PTR CControlSetDither::DialogProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_COMMAND) {
    if (auto* page = reinterpret_cast<CControlSetDither*>(GetWindowLongPtrW(hDlg, GWLP_USERDATA)))
      page->OnChoice(LOWORD(wParam));
  }
  return 0;
}
