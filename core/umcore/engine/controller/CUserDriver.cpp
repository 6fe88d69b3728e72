// Job controller lifecycle and the user-mode spool calls of a document.
#include "controller/CUserDriver.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "CApiFeatureSet.h"
#include "CApiPrinterData.h"
#include "controller/ControllerJob.h"
#include "controller/PlayStateUtil.h"
#include "job/ObjectStore.h"
#include "main_private_data.h"
#include "pagefile/PageFileFormat.h"
#include "platform/errors.h"
#include "platform/file.h"
#include "platform/spooler.h"
#include "platform/text.h"

namespace {

// ANSI code pages the controller converts with; all others narrow by keeping the low byte.
constexpr UINT kConvertedCodePages[] = {874, 932, 936, 949, 950, 1250, 1251, 1253, 1254, 1255, 1256};

// Gives the system's ANSI code page if it is in the list, otherwise 0: 932 stays 932, while 1252
// becomes 0.
DWORD ControllerCodePage() {
  const UINT acp = GetACP();
  for (UINT cp : kConvertedCodePages) {
    if (cp == acp) return acp;
  }
  return 0;
}

// Copies at most cch - 1 characters and always terminates when cch is not 0. A null source gives
// an empty string.
void CopyWide(WCHAR* out, size_t cch, const WCHAR* in) {
  if (cch == 0) return;
  size_t i = 0;
  if (in) {
    for (; i + 1 < cch && in[i] != 0; ++i) out[i] = in[i];
  }
  out[i] = 0;
}

}  // namespace

CUserDriver::CUserDriver() : m_dwCodePage(ControllerCodePage()), m_jobFactory(DefaultJobFactory()) {}

CUserDriver::~CUserDriver() {
  // A job moved to another controller (ResetPDEV) has left these lists; what is still listed
  // was never ended and goes with the controller.
  for (JOB_PLAY_STATE* s : m_playStates) FreePlayState(s);
  m_playStates.clear();
  for (CApiPrintJob* j : m_jobs) delete j;
  m_jobs.clear();
}

// ---- lookup ----

LONG CUserDriver::FindJobIndex(CApiPrintJob* pJob) const {
  if (!pJob) return -1;
  for (size_t i = 0; i < m_jobs.size(); ++i) {
    if (m_jobs[i] == pJob) return static_cast<LONG>(i);
  }
  return -1;
}

// Compares pointer values without reading through pJob, so it can be asked about a job that is
// already deleted.
LONG CUserDriver::FindPlayStateIndex(CApiPrintJob* pJob) const {
  if (!pJob) return -1;
  for (size_t i = 0; i < m_playStates.size(); ++i) {
    if (m_playStates[i] && m_playStates[i]->pJob == pJob) return static_cast<LONG>(i);
  }
  return -1;
}

// The gate of the spool calls: a job is used only while its pointer is in m_jobs.
bool CUserDriver::IsJobKnown(CApiPrintJob* pJob) const { return FindJobIndex(pJob) >= 0; }

JOB_PLAY_STATE* CUserDriver::FindPlayState(CApiPrintJob* pJob) const {
  const LONG i = FindPlayStateIndex(pJob);
  return i < 0 ? nullptr : m_playStates[static_cast<size_t>(i)];
}

// ---- play states and jobs ----

void CUserDriver::FreePlayState(JOB_PLAY_STATE* pState) {
  if (!pState) return;
  qv::controller::CloseHandleIfOpen(pState->hPageFile);
  qv::controller::CloseHandleIfOpen(pState->hCaptureFile);
  delete pState;
}

// Takes the entry out of the list before freeing it, so no lookup can return a freed state. Does
// nothing for a job without one.
void CUserDriver::RemovePlayState(CApiPrintJob* pJob) {
  const LONG i = FindPlayStateIndex(pJob);
  if (i < 0) return;
  JOB_PLAY_STATE* state = m_playStates[static_cast<size_t>(i)];
  m_playStates.erase(m_playStates.begin() + i);
  // The job may still point at the state's page list.
  if (CControllerJob* job = AsControllerJob(pJob); job && IsJobKnown(pJob)) job->SetPageList(nullptr);
  FreePlayState(state);
}

// Only unlists the job; deleting it is left to the caller.
void CUserDriver::RemoveJob(CApiPrintJob* pJob) {
  const LONG i = FindJobIndex(pJob);
  if (i >= 0) m_jobs.erase(m_jobs.begin() + i);
}

// The play state goes first, while the job is still listed, because RemovePlayState detaches the
// page list only from a known job. A job that is not listed is not deleted, so a second call with
// the same pointer does nothing.
void CUserDriver::DeleteJob(CApiPrintJob* pJob) {
  if (!pJob) return;
  RemovePlayState(pJob);
  if (IsJobKnown(pJob)) {
    RemoveJob(pJob);
    delete pJob;
  }
}

// ---- spool calls ----

CApiPrintJob* CUserDriver::DrvSplStartDoc(HANDLE hPrinter, DWORD dwJobId) {
  DWORD needed = 0;
  // The first call passes no buffer and is expected to fail with ERROR_INSUFFICIENT_BUFFER,
  // leaving the size in `needed`; any other error ends the start.
  if (!GetPrinterDriverW(hPrinter, nullptr, 2, nullptr, 0, &needed) &&
      GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
    return nullptr;
  }
  if (needed < sizeof(DRIVER_INFO_2W)) return nullptr;
  std::unique_ptr<BYTE[]> info(new (std::nothrow) BYTE[needed]());
  if (!info || !GetPrinterDriverW(hPrinter, nullptr, 2, info.get(), needed, &needed)) return nullptr;
  // The structure's strings lie in the same buffer, so `info` must live until the last CopyWide
  // below.
  const auto* di = reinterpret_cast<const DRIVER_INFO_2W*>(info.get());

  auto identity = std::make_unique<JOB_IDENTITY>();
  *identity = JOB_IDENTITY{};
  identity->hPrinter = hPrinter;
  identity->dwJobId = dwJobId;
  CopyWide(identity->szDriverName, 260, di->pName);
  // Cuts the name at its first comma: "Model X,3" becomes "Model X".
  for (WCHAR& c : identity->szDriverName) {
    if (c == u',') {
      c = 0;
      break;
    }
  }
  CopyWide(identity->szDriverPath, 260, di->pDriverPath);
  CopyWide(identity->szDataFile, 260, di->pDataFile);
  CopyWide(identity->szConfigFile, 260, di->pConfigFile);

  // The identity is freed when this function returns, so a job must copy what it wants to keep.
  CApiPrintJob* job = m_jobFactory ? m_jobFactory(*identity) : nullptr;
  if (!job) return nullptr;

  auto state = std::unique_ptr<JOB_PLAY_STATE>(new (std::nothrow) JOB_PLAY_STATE{});
  if (!state) return job;  // unregistered: every later call fails, DrvSplEndDoc deletes it
  CApiPrinterData* pd = job->GetPrinterData();
  const BYTE* base = pd ? pd->GetBaseFeatures() : nullptr;
  // Also leaves the job unregistered; the play state is freed here by its unique_ptr.
  if (!base) return job;

  std::memcpy(&state->wMaxStitchedSheets, base + 226, sizeof(WORD));
  m_bDocActive = 1;
  OnPDFSaveToFile(job);
  state->pJob = job;
  state->hPageFile = nullptr;
  // From here the list owns the state and `state` is empty, so it must not be used below.
  m_playStates.push_back(state.release());
  m_jobs.push_back(job);

  PauseKioskJob(job);

  const MAIN_PRIVATE_DATA* priv = pd->GetMainPrivateData();
  if (priv && (qv::controller::MainFlags(priv) & qv::controller::kMainFlagPoster) != 0) {
    if (CApiCommonFeatureSet* poster = job->GetPosterFeatureSet()) {
      if (auto* p = qv::controller::AsPoster(poster)) p->BeginDoc(job);
    }
  }
  // Borrowed from the job, not owned; DrvSplEndPage asks it whether the print was cancelled.
  m_pSecurityFS = job->GetSecurityFeatureSet();

  // Tested only after both lists hold the job, since DeleteJob deletes nothing that is not listed.
  if (!pd->GetPrinterSetup()) {
    // The device fails DrvStartDoc; release the job as DeleteJob does.
    DeleteJob(job);
    return nullptr;
  }
  TakeLoginValues(job);
  return job;
}

// Has two routes. While the document is buffered, the block goes to the page file and its
// start-of-document records are played as well; otherwise the records are played directly and the
// result is theirs. An unknown job reports 0 bytes and fails.
bool CUserDriver::DrvSplWritePrinter(CApiPrintJob* pJob, const void* pData, DWORD cb, DWORD* pcbWritten) {
  if (pcbWritten) *pcbWritten = 0;
  if (!IsJobKnown(pJob)) return false;
  JOB_PLAY_STATE* state = FindPlayState(pJob);
  const auto* data = static_cast<const BYTE*>(pData);
  DWORD consumed = 0;
  if (state && state->bBuffering) {
    SendBufferData(pJob, PAGE_CMD_JOURNAL, pJob, pData, cb);
    PlayStartDocRecords(pJob, data, cb, &consumed);
    // Reports all of cb and not `consumed`: the whole block was handed to the page file, and a
    // smaller count would say that part of it is still to be sent.
    if (pcbWritten) *pcbWritten = cb;
    return true;
  }
  const bool ok = PlayRecords(pJob, data, cb, &consumed, false);
  if (pcbWritten) *pcbWritten = consumed;
  return ok;
}

// True only for a listed controller job whose play state exists and is not buffering.
bool CUserDriver::PlaysAtOnce(CApiPrintJob* pJob) const {
  if (!IsJobKnown(pJob)) return false;
  const JOB_PLAY_STATE* state = FindPlayState(pJob);
  return state != nullptr && state->bBuffering == 0 && AsControllerJob(pJob) != nullptr;
}

void CUserDriver::CarryBitmaps(CApiPrintJob* pJob, const std::vector<LONG>& ids) {
  if (!IsJobKnown(pJob)) return;
  CControllerJob* cjob = AsControllerJob(pJob);
  if (CObjectStore* store = cjob ? cjob->GetObjectStore() : nullptr) store->SetCarriedBitmaps(ids);
}

// Starts a page in the buffered or the direct way, and is where a buffered document turns direct
// once its page limit is reached. With nPageLimit 2, pages one and two are buffered and the third
// call finds dwPageCount at 2 and switches; a limit of 0 never switches.
bool CUserDriver::DrvSplStartPage(CApiPrintJob* pJob) {
  if (!IsJobKnown(pJob)) return false;
  JOB_PLAY_STATE* state = FindPlayState(pJob);
  TakeBoxValues(pJob, state);
  if (!state) return false;
  CControllerJob* cjob = AsControllerJob(pJob);

  if (state->bBuffering && state->nPageLimit != 0 && state->dwPageCount >= state->nPageLimit) {
    // Created before any state changes, so a failure here leaves the document still buffering.
    HANDLE capture = CreateBufferingFile();
    if (capture == INVALID_HANDLE_VALUE) {
      MarkJobFailed(pJob, GetLastError());
      return false;
    }
    // With the flag cleared, the page that caused the switch, not yet written to the page file,
    // takes the direct path below after the replay.
    state->bBuffering = 0;
    state->bCaptureFile = 1;
    state->nPageLimit = 0;
    if (cjob) cjob->SwitchCaptureToFile(capture);
    state->hCaptureFile = capture;
    // The index must be complete before ReplayPageFile reads the file.
    if (!CloseIndexChain(state)) {
      MarkJobFailed(pJob, GetLastError());
      return false;
    }
    ReplayPageFile(pJob);
    // The replay can end the job or drop its state, so both are looked up again before use.
    state = FindPlayState(pJob);
    if (!IsJobKnown(pJob) || !state) return false;
    qv::controller::CloseHandleIfOpen(state->hPageFile);
  }

  if (state->bBuffering) {
    state->dwPageCount += 1;
    // A failed write is remembered in the play state; the end of the document reports it.
    SendBufferData(pJob, PAGE_CMD_START_PAGE, pJob, nullptr, 0);
    return true;
  }
  if (!cjob) return true;
  if (!state->aPageList.empty()) {
    // dwPlayedPages counts from one and the list from zero, with 0 also taken as the first entry.
    // In a list of three, 2 gives index 1, and 5 gives 4, which is held to the last entry, 2.
    const size_t index = state->dwPlayedPages == 0 ? 0 : state->dwPlayedPages - 1;
    const PAGE_ORDER_ENTRY& e = state->aPageList[std::min(index, state->aPageList.size() - 1)];
    cjob->JobStartPage(e.page, e.flags | PAGE_START_FLAG_NUMBERED);
  } else {
    cjob->JobStartPage(0, 0);
  }
  return true;
}

// Ends the page by the same choice as DrvSplStartPage: a command in the page file while buffering,
// otherwise the job's own end of page.
bool CUserDriver::DrvSplEndPage(CApiPrintJob* pJob) {
  if (!IsJobKnown(pJob)) return false;
  JOB_PLAY_STATE* state = FindPlayState(pJob);
  if (!state) return false;
  CApiPrinterData* pd = pJob->GetPrinterData();
  const MAIN_PRIVATE_DATA* priv = pd ? pd->GetMainPrivateData() : nullptr;
  if (priv && qv::controller::PreviewByte(priv) != 0) {
    if (DWORD* options = pJob->GetJobOptions()) *options |= qv::controller::kJobOptionPreview;
  }
  if (state->bBuffering) {
    SendBufferData(pJob, PAGE_CMD_END_PAGE, pJob, nullptr, 0);
  } else if (CControllerJob* cjob = AsControllerJob(pJob)) {
    // Done once per play state, at the first page that is played directly.
    if (!state->bMailboxDeleted) {
      cjob->DeleteUserValue(nullptr, "QvVMBisSelected");
      cjob->DeleteUserValue(nullptr, "QvVMBEntry");
      state->bMailboxDeleted = 1;
    }
    // The pointer goes into the vector's storage, which moves when entries are added, so it is set
    // afresh for each page.
    cjob->SetPageList(state->aPageList.empty() ? nullptr : state->aPageList.data());
    cjob->JobEndPage(state->bBlankPage ? 1 : 0);
    // The blank mark counts for one page only.
    state->bBlankPage = 0;
    cjob->ResetRecordCarry();
  }
  // Asked after the page has been ended. The job and its state stay listed, so the caller still
  // has to close or abort.
  if (m_pSecurityFS && qv::controller::SecurityCancelled(m_pSecurityFS)) {
    SetLastError(ERROR_PRINT_CANCELLED);
    return false;
  }
  return true;
}

// Plays what is still buffered and then deletes the job. Always returns 0, so a failed playback
// does not show in the result.
int CUserDriver::DrvSplClose(CApiPrintJob* pJob) {
  if (!IsJobKnown(pJob)) {
    RemovePlayState(pJob);
    return 0;
  }
  if (JOB_PLAY_STATE* state = FindPlayState(pJob)) {
    if (state->bBuffering) {
      state->bBuffering = 0;
      SendBufferData(pJob, PAGE_CMD_CLOSE, pJob, nullptr, 0);
      // Playback can delete the job on failure, and then nothing of it may be touched. If it fails
      // with the job still listed, the normal clean-up follows.
      if (!PlayBufferedDocument(pJob) && !IsJobKnown(pJob)) return 0;
    }
    if ((state = FindPlayState(pJob)) != nullptr) {
      qv::controller::CloseHandleIfOpen(state->hPageFile);
      if (state->bCaptureFile) {
        qv::controller::CloseHandleIfOpen(state->hCaptureFile);
        state->bCaptureFile = 0;
      }
    }
  }
  DeleteJob(pJob);
  return 0;
}

// Drops the document without replaying its buffered pages.
void CUserDriver::DrvSplAbort(CApiPrintJob* pJob) {
  if (!IsJobKnown(pJob)) {
    RemovePlayState(pJob);
    return;
  }
  if (JOB_PLAY_STATE* state = FindPlayState(pJob)) {
    qv::controller::CloseHandleIfOpen(state->hPageFile);
    qv::controller::CloseHandleIfOpen(state->hCaptureFile);
    // The capture handle has just been closed, so the job must let go of it before JobEndDoc below
    // can run.
    if (CControllerJob* cjob = AsControllerJob(pJob)) cjob->SetCaptureFile(INVALID_HANDLE_VALUE);
  }
  RemovePlayState(pJob);
  CApiPrinterData* pd = pJob->GetPrinterData();
  const PRINTER_SETUP_BLOCK* setup = pd ? pd->GetPrinterSetup() : nullptr;
  if (!setup) return;  // the job stays listed; DrvSplEndDoc or the device releases it
  // Only PDF output gets its end of document on an abort; other jobs are deleted without it.
  if (qv::controller::OutputLanguage(setup) == qv::controller::kLanguagePdf) {
    if (CControllerJob* cjob = AsControllerJob(pJob)) cjob->JobEndDoc();
  }
  RemoveJob(pJob);
  delete pJob;
}

// Takes pJob and its play state over from pOld and deletes the other jobs there. pOld must be a
// different controller, because the loop appends to m_jobs while it walks pOld's list.
bool CUserDriver::ResetPDEV(CApiPrintJob* pJob, CUserDriver* pOld) {
  if (!pJob || !pOld) return false;
  bool found = false;
  for (size_t i = 0; i < pOld->m_jobs.size();) {
    CApiPrintJob* job = pOld->m_jobs[i];
    if (job == pJob) {
      m_jobs.push_back(job);
      found = true;
      ++i;
    } else if (!job) {
      ++i;
    } else {
      // The index stays put after an erase, as the next job slides into its place: from {A, pJob,
      // B}, A goes at 0, pJob is passed at 0 and B goes at 1.
      pOld->m_jobs.erase(pOld->m_jobs.begin() + static_cast<LONG>(i));
      pOld->RemovePlayState(job);
      delete job;
    }
  }
  if (found) {
    // The same walk over the play states: pJob's is shared for the moment, and states left by
    // other jobs are freed.
    for (size_t i = 0; i < pOld->m_playStates.size();) {
      JOB_PLAY_STATE* s = pOld->m_playStates[i];
      if (s && s->pJob == pJob) {
        m_playStates.push_back(s);
        ++i;
      } else if (!s) {
        ++i;
      } else {
        pOld->m_playStates.erase(pOld->m_playStates.begin() + static_cast<LONG>(i));
        pOld->FreePlayState(s);
      }
    }
  }
  // The old controller keeps its entries for the moved job; it must no longer own them.
  pOld->m_jobs.erase(std::remove(pOld->m_jobs.begin(), pOld->m_jobs.end(), pJob), pOld->m_jobs.end());
  pOld->m_playStates.erase(
      std::remove_if(pOld->m_playStates.begin(), pOld->m_playStates.end(),
                     [&](JOB_PLAY_STATE* s) { return s && s->pJob == pJob; }),
      pOld->m_playStates.end());
  // Read from the moved job, so cancellation is now checked through this controller.
  m_pSecurityFS = pJob->GetSecurityFeatureSet();
  m_bDocActive = pOld->m_bDocActive;
  return true;
}

// True when the document name contains "microsoft word" in any ASCII case, as in "Microsoft Word -
// Report". Only the first 128 characters are read, so the 14-letter phrase must start at index 114
// or earlier.
bool CUserDriver::DrvGetGlyphMode(CApiPrintJob* pJob) {
  if (!IsJobKnown(pJob)) return false;
  const WCHAR* name = pJob->GetDocumentName();
  if (!name) return false;
  static constexpr char16_t kWord[] = u"microsoft word";
  const size_t n = std::char_traits<char16_t>::length(kWord);
  std::u16string lower;
  for (size_t i = 0; i < 128 && name[i]; ++i) {
    char16_t c = name[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    lower.push_back(c);
  }
  return lower.find(std::u16string_view(kWord, n)) != std::u16string::npos;
}
