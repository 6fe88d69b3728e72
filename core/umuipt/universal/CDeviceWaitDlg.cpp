#include "CDeviceWaitDlg.h"

#include <atomic>
#include <cstring>
#include <vector>

#include "Reachability.h"
#include "ui/DialogUtil.h"
#include "platform/basics.h"
#include "platform/dialog.h"
#include "platform/resources.h"
#include "platform/spooler.h"
#include "platform/window_styles.h"
#include "printerdata/BaseFeatureKeys.h"

namespace {

constexpr WORD kTextWaiting = 8412;
constexpr WORD kTextPortLabel = 8414;

// The dialog procedure finds its object here; the check runs one wait window at a time.
std::atomic<CDeviceWaitDlg*> g_current{nullptr};

WORD PrimaryLanguage(WORD language) { return static_cast<WORD>(language & 0xFF); }

}  // namespace

CDeviceWaitDlg::CDeviceWaitDlg() { g_current.store(this); }

CDeviceWaitDlg::~CDeviceWaitDlg() {
  CDeviceWaitDlg* self = this;
  g_current.compare_exchange_strong(self, nullptr);
  if (m_hFont != nullptr) DeleteObject(m_hFont);
}

int CDeviceWaitDlg::TemplateFor(CApiPrinterData* pd) {
  const WORD primary = PrimaryLanguage(pd != nullptr ? pd->GetUserLanguage() : 0);
  if (primary == 1 || primary == 13) return kTemplateMirrored;
  return DialogUtil::IsVistaOrLater() ? kTemplateVista : kTemplateEarlier;
}

void CDeviceWaitDlg::ResetForRun() {
  std::lock_guard g(m_lock);
  m_bHandled = false;
  m_bEnded = false;
}

INT_PTR CDeviceWaitDlg::DoModal(HWND owner, HINSTANCE module, CApiPrinterData* pd) {
  m_hOwner = owner;
  m_hModule = module;
  m_pPrinterData = pd;
  m_pMainPrivate = pd != nullptr ? pd->GetMainPrivateData() : nullptr;
  m_pSetup = pd != nullptr ? pd->GetPrinterSetup() : nullptr;
  m_uiLanguage = pd != nullptr ? pd->GetUserLanguage() : 0;
  g_current.store(this);
  const int id = TemplateFor(pd);
  m_bMirrored = id == kTemplateMirrored;
  const INT_PTR result = DialogBoxParamW(module, MAKEINTRESOURCEW(static_cast<WORD>(id)), owner, &DialogProc,
                                         reinterpret_cast<LPARAM>(this));
  m_hWnd.store(nullptr);
  if (m_hFont != nullptr) {
    DeleteObject(m_hFont);
    m_hFont = nullptr;
  }
  return result;
}

void CDeviceWaitDlg::RequestClose() {
  const HWND h = m_hWnd.load();
  if (h != nullptr) PostMessageW(h, WM_DESTROY, 0, 0);
}

bool CDeviceWaitDlg::WaitHandledOrEnded(DWORD ms) {
  std::unique_lock g(m_lock);
  return m_changed.wait_for(g, std::chrono::milliseconds(ms), [this] { return m_bHandled || m_bEnded; });
}

void CDeviceWaitDlg::MarkEnded() {
  {
    std::lock_guard g(m_lock);
    m_bEnded = true;
  }
  m_changed.notify_all();
}

void CDeviceWaitDlg::SetHandled() {
  {
    std::lock_guard g(m_lock);
    m_bHandled = true;
  }
  m_changed.notify_all();
}

INT_PTR CDeviceWaitDlg::DialogProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  CDeviceWaitDlg* self = g_current.load();
  return self != nullptr ? self->OnMessage(hDlg, msg, wParam, lParam) : 0;
}

INT_PTR CDeviceWaitDlg::OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
  switch (msg) {
    case WM_INITDIALOG:
      OnInitDialog(hDlg);
      break;
    case WM_TIMER:
      if (wParam != kBlinkTimer) return 0;
      m_bBlinkPhase = !m_bBlinkPhase;
      SetDlgItemTextW(hDlg, kMessageControl, m_bBlinkPhase ? u"" : m_szMessage);
      SetTimer(hDlg, kBlinkTimer, m_bBlinkPhase ? 300 : 1000, nullptr);
      break;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hDlg, &ps);
      if (!m_bNoLogo && hdc != nullptr) {
        DialogUtil::LoadPngResource(hDlg, hdc, DialogUtil::kDefaultPicture, DialogUtil::kDefaultPictureControl);
      }
      EndPaint(hDlg, &ps);
      return 1;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDCANCEL) EndDialog(hDlg, 0);
      break;
    case WM_DESTROY:
      KillTimer(hDlg, kBlinkTimer);
      EndDialog(hDlg, 0);
      break;
    case WM_NOTIFY:
    case WM_HELP:
    case WM_CONTEXTMENU:
      break;
    default:
      return 0;
  }
  SetHandled();
  return 0;
}

void CDeviceWaitDlg::OnInitDialog(HWND hDlg) {
  m_hWnd.store(hDlg);
  DialogUtil util(m_pPrinterData, 0);
  DIALOG_FONT font{};
  util.PickDialogFont(&font);
  HDC hdc = GetDC(hDlg);
  const int height = -MulDiv(font.pointSize, hdc != nullptr ? GetDeviceCaps(hdc, LOGPIXELSY) : 96, 72);
  if (hdc != nullptr) ReleaseDC(hDlg, hdc);
  m_hFont = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, static_cast<DWORD>(font.charSet),
                        OUT_TT_PRECIS, CLIP_EMBEDDED, PROOF_QUALITY, DEFAULT_PITCH, font.szFace);
  WCHAR text[260] = {};
  const WORD ids[2] = {kTextWaiting, kTextPortLabel};
  const int controls[2] = {kMessageControl, kLabelControl};
  for (int i = 0; i < 2; ++i) {
    text[0] = 0;
    if (m_pPrinterData != nullptr) m_pPrinterData->GetString(ids[i], text, 260, nullptr, false, 0);
    SetDlgItemTextW(hDlg, controls[i], text);
    if (!m_bMirrored && m_hFont != nullptr) {
      SendDlgItemMessageW(hDlg, controls[i], WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), FALSE);
    }
  }
  SetWindowLongW(hDlg, GWL_STYLE, GetWindowLongW(hDlg, GWL_STYLE) & ~static_cast<LONG>(WS_SYSMENU));
  const BYTE* base = m_pPrinterData != nullptr ? m_pPrinterData->GetBaseFeatures() : nullptr;
  m_bNoLogo = base != nullptr && qv::printerdata::BaseFeature(base, "OEMID") != 0;
  const WCHAR* driver = m_pPrinterData != nullptr ? m_pPrinterData->GetDriverName() : nullptr;
  SetWindowTextW(hDlg, driver != nullptr ? driver : u"");
  const std::vector<BYTE> info = ReadPrinterInfo2(m_pPrinterData);
  if (!info.empty()) {
    const auto* record = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
    if (record->pPortName != nullptr) SetDlgItemTextW(hDlg, kPortControl, record->pPortName);
  }
  ShowWindow(hDlg, SW_SHOW);
  UpdateWindow(hDlg);
  SetForegroundWindow(hDlg);
  m_szMessage[0] = 0;
  if (m_pPrinterData != nullptr) m_pPrinterData->GetString(kTextWaiting, m_szMessage, 260, nullptr, false, 0);
  SetTimer(hDlg, kBlinkTimer, 1000, nullptr);
}
