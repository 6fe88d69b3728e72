// End of a document: who makes the copies (the device, a replay, or a resend of the captured
// output), the questions some combinations of settings need, the play in output order, the
// PDF spooler-job rule, and the release of the job.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CApiPoster.h"
#include "CApiPrinterData.h"
#include "controller/CUserDriver.h"
#include "controller/ControllerJob.h"
#include "controller/PlayStateUtil.h"
#include "job/PrintJob.h"
#include "main_private_data.h"
#include "module_registry.h"
#include "order/PageOrder.h"
#include "platform/errors.h"
#include "platform/file.h"
#include "platform/msgbox.h"
#include "platform/spooler.h"
#include "platform/window.h"
#include "printer_setup.h"

using namespace qv::controller;

namespace {

// Size of one read when captured output is sent again: 512 KB. The buffer is allocated with
// nothrow, so whoever uses it has to test the pointer.
constexpr DWORD kTransferSize = 0x80000;
constexpr UINT kQuestionStyle = 0x50011;  // MB_OKCANCEL | MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST

// True when the current output bin's record holds 18 in its word at offset 14. Without a current
// bin the answer is false, which leaves the copies to the controller rather than the device.
bool DeviceCopiesByBin(CApiPrinterData* data) {
  BYTE* bin = data->GetCurrentOutputBin();
  return bin != nullptr && Read<WORD>(bin, 14) == 18;
}

// Asks for the size first, then reads PRINTER_INFO_2W into a buffer of that size, because the
// strings lie behind the structure. The test is a case-sensitive substring search: "FILE:"
// matches, "LPT1:" does not. A printer that cannot be read counts as not printing to a file.
bool PortIsFile(CApiPrinterData* data) {
  DWORD needed = 0;
  data->GetPrinterInfo(2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return false;
  std::vector<BYTE> buffer(needed);
  if (!data->GetPrinterInfo(2, buffer.data(), needed, &needed)) return false;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  return info->pPortName != nullptr &&
         std::u16string(info->pPortName).find(u"FILE") != std::u16string::npos;
}

}  // namespace

namespace {

// A printer whose module registry lists no output module would print nothing and call it
// printed: such a job is refused, and the user told why. (A printer whose data cannot be read
// fails later on its own.)
bool RefuseWithoutOutputModule(CApiPrintJob* job, const JOB_IDENTITY& identity) {
  CApiPrinterData* pd = job->GetPrinterData();
  if (pd == nullptr || pd->GetBaseFeatures() == nullptr) return false;
  // Only the first registry entry of the output kind is probed (the kind's name followed by "1");
  // finding it is enough to accept the job.
  MODULE_REGISTRY_ENTRY first{};
  const std::string name = std::string(MODULE_KIND_PDL) + "1";
  if (pd->GetModuleRegistryEntry(name.c_str(), &first)) return false;
  const WCHAR* printer = pd->GetPrinterName();
  const std::u16string text = u"No output module is installed for the printer \"" +
                              std::u16string(printer != nullptr ? printer : u"") +
                              u"\": the document is not printed.";
  MessageBoxW(nullptr, text.c_str(), identity.szDriverName, MB_OK | MB_ICONERROR);
  // Set after the message box, because MessageBoxW may itself change the last error.
  SetLastError(ERROR_MOD_NOT_FOUND);
  return true;
}

// Deletes the spooler's job of `job`, so what was written to it is not printed.
void DeleteSpoolerJob(CApiPrintJob* job) {
  JOB_IDENTITY* id = job->GetJobIdentity();
  if (id == nullptr) return;
  DWORD needed = 0;
  // This call has no buffer and serves only to learn the size; the job is deleted only if the
  // second call can read it. A failure here is silent, as nothing is returned.
  GetJobW(id->hPrinter, id->dwJobId, 1, nullptr, 0, &needed);
  if (needed > 0) {
    std::vector<BYTE> buffer(needed);
    if (GetJobW(id->hPrinter, id->dwJobId, 1, buffer.data(), needed, &needed)) {
      SetJobW(id->hPrinter, id->dwJobId, 1, buffer.data(), JOB_CONTROL_DELETE);
    }
  }
}

}  // namespace

CUserDriver::JobFactory CUserDriver::DefaultJobFactory() {
  return [](const JOB_IDENTITY& identity) -> CApiPrintJob* {
    // Neither an exception nor a refusal leaves the factory as anything but null. The unique_ptr
    // destroys a refused job, and only an accepted one is released to the caller.
    try {
      auto job = std::make_unique<CPrintJob>(&identity, 2, nullptr);
      if (RefuseWithoutOutputModule(job.get(), identity)) return nullptr;
      return job.release();
    } catch (...) {
      return nullptr;
    }
  };
}

// Sends the whole captured file once more, which makes one further copy. The caller must have
// detached the file from the job's output first, since the read starts by moving the file pointer.
// With a 0x80000 buffer, 1,200,000 bytes go out as 524,288, 524,288 and 151,424. The first chunk
// that cannot be sent ends the copy with false.
bool CUserDriver::DistributeCapturedPrinterData(HANDLE hFile, CApiPrintJob* pJob, BYTE* pBuffer,
                                                DWORD cb) {
  if (pJob == nullptr || pBuffer == nullptr || cb == 0) return false;
  // A job whose output already failed sends no further copies.
  if (!pJob->FlushPrinterData()) return false;
  SetFilePointer(hFile, 0, nullptr, FILE_BEGIN);
  auto* job = dynamic_cast<CPrintJob*>(pJob);
  DWORD n = 0;
  while (ReadFile(hFile, pBuffer, cb, &n, nullptr) && n > 0) {
    DWORD written = 0;
    const BOOL sent = job != nullptr ? job->ResendToPrinter(pBuffer, n)
                                     : WritePrinter(pJob->GetJobIdentity()->hPrinter, pBuffer, n, &written);
    if (!sent) return false;
  }
  return true;
}

// Asks whether to go on, through the popup manager on newer systems and with a plain message box
// otherwise. Without printer data, or when the popup manager cannot put the question, the answer
// is IDOK, so a job is not cancelled because nobody could be asked.
int CUserDriver::ConfirmOrCancel(CApiPrintJob* pJob) {
  CApiPrinterData* data = pJob ? pJob->GetPrinterData() : nullptr;
  if (data == nullptr) return IDOK;
  auto text = [&](WORD id) {
    WCHAR buffer[260] = {};
    data->GetString(id, buffer, 260, nullptr, false, 0);
    return std::u16string(buffer);
  };
  std::u16string message = text(1131) + u"\n" + text(1132) + u"\n" + text(1133);
  if (message.size() > 259) message.resize(259);
  const std::u16string caption = text(1134);
  if (IsVistaOrLater() || data->IsWindows2003OrLater()) {
    // Used in both directions: it carries the box style in and the pressed button out.
    DWORD answer = kQuestionStyle;
    if (!SendPopupMsgToQWPopupManager(data, 0, &answer, message.c_str(), caption.c_str())) {
      return IDOK;
    }
    return static_cast<int>(answer);
  }
  return MessageBoxW(nullptr, message.c_str(), caption.c_str(), kQuestionStyle);
}

// Marks each page whose paper differs from the page before and tells whether there was one. pMarks
// must hold dwPageCount bytes. Paper numbers 9, 9, 8 give marks 0, 0, 1 and true. The first page
// is never marked, nor is a page without a settings record.
bool CUserDriver::MarkPaperSizeChanges(BYTE* pMarks, JOB_PLAY_STATE* pState) {
  bool any = false;
  const auto& s = pState->aPageSettings;
  if (pState->dwPageCount > 0) pMarks[0] = 0;
  for (DWORD i = 1; i < pState->dwPageCount; ++i) {
    const bool differs = i < s.size() && !SamePaper(s[i], s[i - 1]);
    pMarks[i] = differs ? 1 : 0;
    any = any || differs;
  }
  return any;
}

// Turns the recorded pages into the output order in aPageList and stores the paper-source marks
// beside it. It can be called again after the settings changed, and then replaces the earlier
// order. True means that the order was built, not that the job goes on: the user may have
// cancelled in the question at the end.
bool CUserDriver::BuildPageOrder(CApiPrintJob* pJob) {
  JOB_PLAY_STATE* state = FindPlayState(pJob);
  if (!state || state->dwPageCount == 0 || !IsJobKnown(pJob)) return false;
  CApiPrinterData* data = pJob->GetPrinterData();
  MAIN_PRIVATE_DATA* main = data ? data->GetMainPrivateData() : nullptr;
  if (main == nullptr) return false;
  // The request is used up here: the sheet is switched off in the settings before CPageOrder reads
  // them, and the flag is cleared.
  if (state->bDropInstructionSheet) {
    main->duplexFlags &= static_cast<WORD>(~kDuplexInstructionSheet);
    state->bDropInstructionSheet = 0;
  }
  CPageOrder order(state->dwPageCount, main, pJob);
  const DWORD n = state->dwPageCount;
  std::vector<BYTE> marks(n, 0);
  const auto& settings = state->aPageSettings;
  bool anyMark = false;
  for (DWORD i = 1; i < n; ++i) {
    // Marks follow the paper source, not the paper size: sources 1, 1, 4 give marks 0, 0, 1.
    const bool differs = i < settings.size() && settings[i].dmDefaultSource != settings[i - 1].dmDefaultSource;
    marks[i] = differs ? 1 : 0;
    anyMark = anyMark || differs;
  }
  std::vector<WORD> sources;
  if (anyMark) {
    WORD last = settings.empty() ? 0 : settings.front().dmDefaultSource;
    for (DWORD i = 0; i < n; ++i) {
      // A page without a settings record takes the source of the last page that had one, so the
      // list always has n entries.
      if (i < settings.size()) last = settings[i].dmDefaultSource;
      sources.push_back(last);
    }
  }
  DWORD count = 0;
  bool dropped = false, changed = false;
  order.Build(&count, &dropped, anyMark ? marks.data() : nullptr, &changed,
              anyMark ? sources.data() : nullptr);
  state->aPageList = order.CopyOrder();
  state->aPageMarks = marks;
  if (changed && !settings.empty()) {
    auto& pages = state->aPageSettings;
    for (size_t i = 1; i < pages.size() && i < marks.size(); ++i) {
      // At first an unmarked page already has its predecessor's source, so this changes something
      // only where Build cleared a mark. Going forward carries the source on: sources 1, 4, 4 with
      // no marks left become 1, 1, 1.
      if (!marks[i]) pages[i].dmDefaultSource = pages[i - 1].dmDefaultSource;
    }
    // A booklet sheet carries pages from different places in the document, so all pages take the
    // first page's source.
    if (main->bookletFlags & 1) {
      for (auto& p : pages) p.dmDefaultSource = pages.front().dmDefaultSource;
    }
  }
  if (dropped) {
    WCHAR t1[260] = {}, t2[260] = {}, t3[260] = {}, cap[260] = {};
    data->GetString(1121, t1, 260, nullptr, false, 0);
    data->GetString(1122, t2, 260, nullptr, false, 0);
    data->GetString(1123, t3, 260, nullptr, false, 0);
    data->GetString(1120, cap, 260, nullptr, false, 0);
    const std::u16string text = std::u16string(t1) + u"\n" + t2 + u"\n" + t3;
    if (MessageBoxW(GetFocus(), text.c_str(), cap, MB_OKCANCEL | MB_ICONERROR | MB_TOPMOST | MB_SETFOREGROUND) ==
        IDCANCEL) {
      state->bBuffering = 0;
      state->bCancelled = 1;
      DrvSplAbort(pJob);
    }
  }
  return true;
}

// Finishes the job and releases it; pJob must be treated as gone afterwards, whatever the result.
// Pages already played as they came need only the closing steps. A buffered job first has its page
// file closed off, then it is settled who makes the copies, the preview may run, the document is
// played, and further copies are resent or replayed. Any play or question can end the job, hence
// the repeated IsJobKnown checks before state is used again.
bool CUserDriver::DrvSplEndDoc(CApiPrintJob* pJob) {
  // 1.
  if (!IsJobKnown(pJob)) {
    // The play state is found by the job's pointer, so it goes before the object that the pointer
    // names.
    RemovePlayState(pJob);
    delete pJob;
    return false;
  }
  CControllerJob* cjob = AsControllerJob(pJob);
  JOB_PLAY_STATE* state = FindPlayState(pJob);
  if (state == nullptr || cjob == nullptr) {
    if (cjob) cjob->JobEndDoc();
    DeleteJob(pJob);
    m_bDocActive = 0;
    return false;
  }
  // 2.
  state->bEndDocBegun = 1;
  if (DWORD* options = pJob->GetJobOptions()) *options |= kJobOptionEndDoc;
  bool controllerCopies = false;
  bool capture = false;
  HANDLE captureFile = nullptr;
  CApiPrinterData* data = pJob->GetPrinterData();
  PRINTER_SETUP_BLOCK* setup = data ? data->GetPrinterSetup() : nullptr;
  MAIN_PRIVATE_DATA* main = data ? data->GetMainPrivateData() : nullptr;
  bool ok = true;

  if (state->bBuffering) {
    // 4.
    if (state->bFailed) {
      MarkJobFailed(pJob, 0);
      DeleteJob(pJob);
      return false;
    }
    // 5.
    if (!CloseIndexChain(state)) {
      MarkJobFailed(pJob, GetLastError());
      DeleteJob(pJob);
      return false;
    }
    if (setup == nullptr || main == nullptr) {
      DeleteJob(pJob);
      m_bDocActive = 0;
      return false;
    }
    // 6.
    const bool manualDuplex = main->duplexFlags & kDuplexManual;
    const bool interleave = InterleaveWord(main) & 1;
    const bool poster = (MainFlags(main) & kMainFlagPoster) && PosterIsOn(pJob->GetPosterFeatureSet());
    const bool bit402 = Read<WORD>(main, 402) & (1u << 12);
    const bool storage = SetupStorageBit(setup);
    const bool deviceStorage = DeviceStorageRule(setup);
    // The controller makes the copies only if there are several, the device does not collate, and
    // either the settings bit is set or the bin does not make them. Where a capture is possible
    // too, the document is played once and its bytes are resent; otherwise each copy replays the
    // page file.
    controllerCopies = state->nCopies > 1 && !DeviceCollates(pJob) && (bit402 || !DeviceCopiesByBin(data));
    capture = controllerCopies && OutputLanguage(setup) != kLanguageRasterOnly9 && !manualDuplex;
    // 7.
    if (controllerCopies && state->dwPageCount <= PagesPerSheet(main) && state->nPageLimit == 0 &&
        OutputLanguage(setup) != kLanguageVpdl && storage && !manualDuplex && !poster) {
      // The whole document fits on one sheet, for example 3 pages at 4 per sheet, which sets the
      // limit to 4. That lets the next step hand the copies to the device.
      state->nPageLimit = PagesPerSheet(main);
    }
    // 8.
    if (controllerCopies && state->nPageLimit != 0 && !deviceStorage && !interleave && !poster &&
        !manualDuplex) {
      // With 5 copies, nDeviceCopies becomes 5 and nCopies 1, so the copy loop below does not run
      // and no capture file is made.
      controllerCopies = capture = false;
      state->nDeviceCopies = state->nCopies;
      state->nCopies = 1;
    }
    // 9.
    if (capture) {
      captureFile = CreateBufferingFile();
      if (captureFile == nullptr || captureFile == INVALID_HANDLE_VALUE) {
        MarkJobFailed(pJob, GetLastError());
        DeleteJob(pJob);
        return false;
      }
      cjob->SwitchCaptureToFile(captureFile);
      // With a capture the document is played just once; later copies are resent bytes, so this
      // play is already the last.
      state->bLastPlay = 1;
    }
    // 10.
    state->bBuffering = 0;
    // 11.
    if (PreviewByte(main) || (*pJob->GetJobOptions() & kJobOptionPreview)) {
      // The poster's tiles are known before the order is built, as on the print road.
      if (MainFlags(main) & kMainFlagPoster) {
        if (CApiPoster* poster = AsPoster(pJob->GetPosterFeatureSet())) poster->BeginPage(pJob);
      }
      // BuildPageOrder can return true although the user cancelled, so the job is looked up again
      // before it is used.
      if (!BuildPageOrder(pJob) || !IsJobKnown(pJob)) {
        CloseHandleIfOpen(captureFile);
        DeleteJob(pJob);
        return false;
      }
      if ((main->bookletFlags & 1) && state->dwPageCount > 0) {
        // A booklet puts several pages on one sheet, so mixed paper sizes need a decision. Cancel
        // ends the job; OK drops the booklet with its layout and duplex and prints one page per
        // sheet; any other answer leaves the settings as they are.
        std::vector<BYTE> marks(state->dwPageCount, 0);
        if (MarkPaperSizeChanges(marks.data(), state)) {
          const int answer = ConfirmOrCancel(pJob);
          if (answer == IDCANCEL) {
            state->bBuffering = 0;
            state->bCancelled = 1;
            CloseHandleIfOpen(captureFile);
            DrvSplAbort(pJob);
            DeleteJob(pJob);
            return false;
          }
          if (answer == IDOK) {
            state->bBookletDropped = 1;
            main->bookletFlags &= static_cast<WORD>(~1);
            main->pagesPerSheet = 1;
            main->layoutFlags &= ~0x8u;
            main->duplexFlags &= static_cast<WORD>(~kDuplexOn);
          }
        }
      }
      // Built a second time because the booklet may just have been dropped, which changes the
      // order.
      BuildPageOrder(pJob);
      if (pJob->GetPageList() == nullptr && !state->aPageList.empty()) {
        cjob->SetPageList(state->aPageList.data());
      }
      FEATURESET_LIST* sets = pJob->GetFeatureSets();
      bool print = false;
      if (sets != nullptr && sets->count > 0) {
        // The first feature set runs the preview and its result says whether to print. Without any
        // feature set the job is treated like a preview closed without printing, which is reported
        // as success.
        print = static_cast<CApiFeatureSet*>(sets->ppSets[0])->RunPrintPreview(pJob, this);
      }
      if (!print) {
        // Closed without printing: the spooler's job is deleted too, so the bytes written
        // before the preview (the job's header) are not printed on their own.
        CloseHandleIfOpen(captureFile);
        DeleteSpoolerJob(pJob);
        DeleteJob(pJob);
        m_bDocActive = 0;
        return true;
      }
      if (!SetupRasterOnly(setup)) {
        if (CObjectStore* store = cjob->GetObjectStore()) store->ClearBrushCache();
      }
    } else {
      pJob->StopPreviewPipe();
    }
    // 12.
    ok = PlayBufferedDocument(pJob);
    // The play may have ended the job, and state would then point to freed memory. Only the local
    // capture handle is still ours to close.
    if (!IsJobKnown(pJob) || FindPlayState(pJob) == nullptr) {
      CloseHandleIfOpen(captureFile);
      return false;
    }
    // 13.
    if (controllerCopies && cjob->GetSheetCount() <= 1 && state->nCopies > 2 && !deviceStorage &&
        !interleave && !poster && !manualDuplex) {
      controllerCopies = false;
      if (capture) {
        pJob->FlushPrinterData();
        cjob->SetCaptureFile(INVALID_HANDLE_VALUE);
        CloseHandleIfOpen(captureFile);
        capture = false;
      }
      state->nDeviceCopies = state->nCopies - 1;
      state->nCopies = 1;
      // The job is ended and started again so that the new device copy count takes effect before
      // the second play.
      cjob->JobEndDoc();
      pJob->DevModeChanged();
      cjob->JobStartDoc(false);
      ok = PlayBufferedDocument(pJob);
      if (!IsJobKnown(pJob)) return false;
    }
    // 14.
    if (state->bCancelled) {
      CloseHandleIfOpen(captureFile);
      DeleteJob(pJob);
      return false;
    }
    // 15.
    std::unique_ptr<BYTE[]> transfer;
    if (capture) {
      // The order matters: ending the document and flushing puts the closing data into the capture
      // file, and only then is the file detached for reading. The page file is no longer needed,
      // since the copies come from the capture.
      cjob->JobEndDoc();
      pJob->FlushPrinterData();
      cjob->SetCaptureFile(INVALID_HANDLE_VALUE);
      CloseHandleIfOpen(state->hPageFile);
      transfer.reset(new (std::nothrow) BYTE[kTransferSize]);
    }
    // 16.
    if (controllerCopies) {
      // An instruction sheet together with copies needs the user's consent. On OK the sheet is
      // dropped and bOrderBuilt is cleared, so that the order is made anew without it; on any
      // other answer only the first copy is printed.
      bool makeCopies = !HasInstructionSheetCopies(pJob);
      if (!makeCopies && ConfirmInstructionSheet(pJob) == IDOK) {
        main->duplexFlags &= static_cast<WORD>(~kDuplexInstructionSheet);
        state->bDropInstructionSheet = 1;
        state->bOrderBuilt = 0;
        makeCopies = true;
      }
      // Starts at 1 because the first play was copy one. With nCopies 3 it runs for i = 1 and i =
      // 2, and bLastPlay is set only at 2.
      for (LONG i = 1; makeCopies && i < state->nCopies; ++i) {
        state->bLastPlay = (i == state->nCopies - 1) ? 1 : 0;
        bool copied;
        if (capture) {
          // A transfer buffer that could not be allocated counts as a failed resend.
          copied = transfer && DistributeCapturedPrinterData(captureFile, pJob, transfer.get(), kTransferSize);
          // A failed resend fails the job: the remaining copies stop.
          if (!copied) {
            ok = false;
            break;
          }
        } else {
          cjob->JobEndDoc();
          pJob->DevModeChanged();
          cjob->JobStartDoc(false);
          copied = PlayBufferedDocument(pJob);
          if (!IsJobKnown(pJob)) return false;
          ok = ok && copied;
        }
      }
    }
    // 17.
    if (capture) {
      CloseHandleIfOpen(captureFile);
    } else {
      CloseHandleIfOpen(state->hPageFile);
    }
  }
  // 18.
  if (!capture) cjob->JobEndDoc();
  // 19.
  if (state->bCaptureFile) {
    pJob->FlushPrinterData();
    cjob->SetCaptureFile(INVALID_HANDLE_VALUE);
    // The same copy rule as for buffered jobs, applied to the file that was attached while the job
    // was running.
    if (main != nullptr && state->nCopies > 1 && !DeviceCollates(pJob) &&
        ((Read<WORD>(main, 402) & (1u << 12)) || !DeviceCopiesByBin(data))) {
      std::unique_ptr<BYTE[]> transfer(new (std::nothrow) BYTE[kTransferSize]);
      for (LONG i = 1; transfer && i < state->nCopies; ++i) {
        if (!DistributeCapturedPrinterData(state->hCaptureFile, pJob, transfer.get(), kTransferSize)) {
          ok = false;
          break;
        }
      }
    }
    CloseHandleIfOpen(state->hCaptureFile);
    state->hCaptureFile = nullptr;
    state->bCaptureFile = 0;
  }
  // A failed write anywhere in the job reaches the caller.
  if (auto* job = dynamic_cast<CPrintJob*>(pJob); job != nullptr && job->HasOutputFailed()) {
    SetLastError(job->GetOutputError());
    ok = false;
  }
  // 20.
  if (setup == nullptr) {
    DeleteJob(pJob);
    m_bDocActive = 0;
    return false;
  }
  // 21.
  if (OutputLanguage(setup) == kLanguagePdf && (setup->pdfOption416 & 1) && !PortIsFile(data) &&
      !(setup->pdfFileState & 1) && (setup->pdfOptions2 & 0xFF) == 0) {
    DeleteSpoolerJob(pJob);
  }
  // 22.
  DeleteJob(pJob);
  m_bDocActive = 0;
  return ok;
}
