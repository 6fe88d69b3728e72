// The small window that blinks "Discovering device options. Please wait..." with the port's
// name while the device check asks the device for its options. It runs on its own thread; the
// querying thread asks it to end with RequestClose. Esc closes only the window.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "CApiPrinterData.h"
#include "main_private_data.h"
#include "printer_setup.h"
#include "platform/gdi.h"
#include "platform/window.h"

class CDeviceWaitDlg {
 public:
  static constexpr int kTemplateVista = 825;
  static constexpr int kTemplateEarlier = 826;
  static constexpr int kTemplateMirrored = 828;
  static constexpr int kMessageControl = 1032;
  static constexpr int kLabelControl = 1033;
  static constexpr int kPortControl = 1034;
  static constexpr UINT_PTR kBlinkTimer = 4097;

  CDeviceWaitDlg();
  ~CDeviceWaitDlg();
  CDeviceWaitDlg(const CDeviceWaitDlg&) = delete;
  CDeviceWaitDlg& operator=(const CDeviceWaitDlg&) = delete;

  INT_PTR DoModal(HWND owner, HINSTANCE module, CApiPrinterData* pd);
  // Posts WM_DESTROY to the window, when there is one.
  void RequestClose();
  // The template DoModal chose for the printer data's language and the Windows version.
  static int TemplateFor(CApiPrinterData* pd);

  // Waits until the window has handled a message or ended, or the time is up.
  bool WaitHandledOrEnded(DWORD ms);
  void MarkEnded();
  void ResetForRun();
  HWND Window() const { return m_hWnd.load(); }
  bool Mirrored() const { return m_bMirrored; }
  bool BlinkPhase() const { return m_bBlinkPhase; }

 private:
  static INT_PTR DialogProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
  INT_PTR OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
  void OnInitDialog(HWND hDlg);
  void SetHandled();

  CApiPrinterData* m_pPrinterData = nullptr;
  MAIN_PRIVATE_DATA* m_pMainPrivate = nullptr;
  PRINTER_SETUP_BLOCK* m_pSetup = nullptr;
  std::atomic<HWND> m_hWnd{nullptr};
  HWND m_hOwner = nullptr;
  HINSTANCE m_hModule = nullptr;
  WORD m_uiLanguage = 0;
  WCHAR m_szMessage[260] = {};
  bool m_bBlinkPhase = false;
  bool m_bMirrored = false;
  bool m_bNoLogo = false;
  HFONT m_hFont = nullptr;
  std::mutex m_lock;
  std::condition_variable m_changed;
  bool m_bHandled = false;  // under m_lock
  bool m_bEnded = false;    // under m_lock
};
