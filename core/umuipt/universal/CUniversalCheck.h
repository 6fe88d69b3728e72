// CUniversalCheck: before a universal queue prints or shows its sheets, make sure it knows its
// device. It looks for the device the queue last printed to, offers the printer selector when
// that is called for (and someone is there to answer it), and asks the device for its
// installed options while the wait window blinks. A queue set up for one fixed device
// ("UniversalDriverOFF") is never offered the selector; its device is asked once.
//
// One check lives for one call of its caller: construct, InitOptions, Run, destroy.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "CApiPrinterData.h"
#include "CDeviceWaitDlg.h"
#include "CVSACT.h"
#include "PrinterSelector.h"
#include "Reachability.h"

// Callers of Run.
inline constexpr int kCheckDeviceSheet = 1;
inline constexpr int kCheckDocumentSheet = 2;
inline constexpr int kCheckDocumentStart = 3;
// What Run answers.
inline constexpr int kCheckGoOn = 0;
inline constexpr int kCheckCancelled = 1;

// What the check stands on beyond the printer data; tests and hosts replace parts of it.
struct UniversalCheckEnvironment {
  // The option query on the printer data (a CVSACT unless replaced).
  std::function<std::unique_ptr<CVSACT>(CApiPrinterData*)> makeQuery;
  // Someone can answer a dialog: a person at the screen or a script waiting to drive it.
  std::function<bool()> someoneCanAnswer;
  // The running program is the Windows shell.
  std::function<bool()> processIsExplorer;
  std::function<void(DWORD)> sleep;
};
// Test seam: members left empty keep their defaults; an empty environment puts them all back.
void SetUniversalCheckEnvironment(UniversalCheckEnvironment environment);

class CUniversalCheck {
 public:
  explicit CUniversalCheck(CApiPrinterData* pPrinterData);
  virtual ~CUniversalCheck();
  CUniversalCheck(const CUniversalCheck&) = delete;
  CUniversalCheck& operator=(const CUniversalCheck&) = delete;

  // The option query's Init; callers need not test it.
  bool InitOptions();
  // The printing-preferences caller says whether its process is the shell.
  void SetHostIsExplorer(bool explorer) { m_bShell = explorer; }
  // kCheckCancelled when the user cancelled the selector, else kCheckGoOn.
  virtual int Run(int callType);
  // Asks the device for its options with the wait window shown; true when it answered.
  bool QueryDevice(bool flag);

  CDeviceWaitDlg& WaitDialog() { return *m_pWaitDlg; }

 private:
  static DWORD WaitDialogThread(LPVOID pCheck);
  int RunFixedDevice();
  int RunUniversal(int callType);
  std::string LastKnownAddress() const;
  // SetPrinterW level 2 with the printer's own PRINTER_INFO_2, on the printer data's handle or
  // else on one opened with all access.
  bool ApplyPrinterInfoAgain();
  void ReportQueryFailure();

  CApiPrinterData* m_pPrinterData;
  PRINTER_SETUP_BLOCK* m_pSetup;
  std::unique_ptr<CVSACT> m_pQuery;
  CReachability m_reach;
  bool m_bShell = false;
  char m_szLastKnownName[260] = {};
  char m_szLastKnownPort[260] = {};
  HINSTANCE m_hModule = nullptr;
  HWND m_hOwner = nullptr;
  std::unique_ptr<CDeviceWaitDlg> m_pWaitDlg;
};

// Document start: for a universal driver's queue that is no connection to another server, the
// check runs when the device is in doubt (no echo, a local port, or a last known address that
// is empty or does not answer); the stored default DEVMODEs are refreshed after it whatever it
// answered. kCheckCancelled means the job must not print. `makeCheck` replaces the check
// (tests); empty, a CUniversalCheck over the printer data runs.
using UniversalCheckFactory = std::function<std::unique_ptr<CUniversalCheck>(CApiPrinterData*)>;
int RunUniversalCheckAtDocumentStart(CApiPrinterData* pd, const UniversalCheckFactory& makeCheck = {});
