// TEMPORARY stand-ins for controller members whose real bodies belong to the print-job side
// (job start hand-over, end of document and copies, output page order, popup questions, and
// the factory that makes the CPrintJob). Whoever defines one of them in its own file deletes
// its stand-in here; this file goes when it is empty.
#include <cwchar>

#include "CApiPrinterData.h"
#include "controller/CUserDriver.h"
#include "controller/ControllerJob.h"
#include "controller/PlayStateUtil.h"
#include "platform/msgbox.h"
#include "platform/sysinfo.h"

using namespace qv::controller;

CUserDriver::JobFactory CUserDriver::DefaultJobFactory() {
  return [](const JOB_IDENTITY&) -> CApiPrintJob* { return nullptr; };
}

int CUserDriver::OnPDFSaveToFile(CApiPrintJob*) { return 1; }
void CUserDriver::TakeLoginValues(CApiPrintJob*) {}
void CUserDriver::PauseKioskJob(CApiPrintJob*) {}
void CUserDriver::TakeBoxValues(CApiPrintJob*) {}

void CUserDriver::StripLeadingServerMark(WCHAR* pszName) {
  if (!pszName || pszName[0] != u'\\') return;
  size_t n = std::char_traits<char16_t>::length(pszName);
  if (n < 2) return;
  std::char_traits<char16_t>::move(pszName, pszName + 2, n - 1);
}

// A plain end of document: recorded pages are played in recorded order, then the document is
// ended and the job released.
bool CUserDriver::DrvSplEndDoc(CApiPrintJob* pJob) {
  if (!IsJobKnown(pJob)) {
    RemovePlayState(pJob);
    delete pJob;
    return false;
  }
  JOB_PLAY_STATE* state = FindPlayState(pJob);
  if (!state) {
    DeleteJob(pJob);
    return false;
  }
  state->bEndDocBegun = 1;
  if (DWORD* options = pJob->GetJobOptions()) *options |= kJobOptionEndDoc;
  bool ok = true;
  if (state->bBuffering) {
    if (state->bFailed) {
      MarkJobFailed(pJob, 0);
      DeleteJob(pJob);
      return false;
    }
    if (!CloseIndexChain(state)) {
      MarkJobFailed(pJob, GetLastError());
      DeleteJob(pJob);
      return false;
    }
    state->bBuffering = 0;
    ok = PlayBufferedDocument(pJob);
    if (!IsJobKnown(pJob)) return false;
  }
  if (CControllerJob* cjob = AsControllerJob(pJob)) cjob->JobEndDoc();
  DeleteJob(pJob);
  m_bDocActive = 0;
  return ok;
}

bool CUserDriver::DistributeCapturedPrinterData(HANDLE, CApiPrintJob*, BYTE*, DWORD) { return false; }
int CUserDriver::ConfirmOrCancel(CApiPrintJob*) { return IDOK; }

bool CUserDriver::MarkPaperSizeChanges(BYTE* pMarks, JOB_PLAY_STATE* pState) {
  bool any = false;
  const auto& s = pState->aPageSettings;
  for (DWORD i = 1; i < pState->dwPageCount; ++i) {
    const bool differs = i < s.size() && s[i].dmPaperSize != s[i - 1].dmPaperSize;
    pMarks[i] = differs ? 1 : 0;
    any = any || differs;
  }
  return any;
}

bool CUserDriver::BuildPageOrder(CApiPrintJob* pJob) {
  JOB_PLAY_STATE* state = FindPlayState(pJob);
  if (!state || state->dwPageCount == 0) return false;
  state->aPageList.clear();
  for (DWORD p = 1; p <= state->dwPageCount; ++p) state->aPageList.push_back(PAGE_ORDER_ENTRY{p, 0});
  return true;
}

bool CUserDriver::SendPopupMsgToQWPopupManager(CApiPrinterData*, DWORD, DWORD*, const WCHAR*, const WCHAR*) {
  return false;
}

bool CUserDriver::IsVistaOrLater() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  return GetVersionExW(&info) && info.dwMajorVersion > 5;
}

void CUserDriver::StripCsrPrefix(WCHAR*) {}
