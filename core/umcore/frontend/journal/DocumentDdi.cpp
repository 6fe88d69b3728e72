// The document and page DDI calls: the job is asked for at DrvStartDoc, the journal's buffer is
// handed on at every page end, and the object cache starts again on every page.
#include <deque>

#include "CNtKernel.h"
#include "device/CPrinter.h"
#include "journal/Journal.h"
#include "journal/PassThrough.h"
#include "platform/errors.h"

namespace {

// Writes every queued PostScript injection, oldest first; the queue is then empty.
void WriteInjections(CPrinter& dev, CJournal& j, bool bHandOnEach) {
  std::deque<CPrinter::Injection> queue;
  queue.swap(dev.GetInjectionQueue());
  for (const CPrinter::Injection& inj : queue) {
    JournalSendPassThrough(j, POSTSCRIPT_INJECTION, inj.data.data(), static_cast<ULONG>(inj.data.size()), nullptr, 0,
                           static_cast<DWORD>(inj.point));
    if (bHandOnEach) j.FlushBuffer();
  }
}

}  // namespace

BOOL CNtKernel::DrvStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId) {
  try {
    CPrinter* dev = CPrinter::FromSurface(pso);
    CJournal* j = dev ? dev->GetJournal() : nullptr;
    if (!j) {
      SetLastError(ERROR_CANCELLED);
      return FALSE;
    }
    dev->m_unnamedClipId = -1;
    if (!dev->StartDoc(dwJobId) || !dev->GetJob()) {
      SetLastError(ERROR_CANCELLED);
      return FALSE;
    }
    dev->SetDownloadedFontCount(0);
    dev->SetDocName(pwszDocName);
    // The record carries the DEVMODE as its own sizes give it, never more than the copy holds.
    const DEVMODEW* dm = dev->GetDevMode();
    DWORD cbDevmode = 0;
    if (dm) {
      cbDevmode = static_cast<DWORD>(dm->dmSize) + dm->dmDriverExtra;
      if (cbDevmode > dev->GetDevModeSize()) cbDevmode = dev->GetDevModeSize();
    }
    j->WriteStartDocRecord(pwszDocName, dm, cbDevmode);
    dev->m_injectDocStarted = true;
    dev->m_injectPageStarted = false;
    WriteInjections(*dev, *j, true);
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_CANCELLED);
    return FALSE;
  }
}

BOOL CNtKernel::DrvStartPage(SURFOBJ* pso) {
  try {
    CPrinter* dev = CPrinter::FromSurface(pso);
    if (!dev) return TRUE;
    dev->StartPage();
    dev->m_injectPageStarted = true;
    if (CJournal* j = dev->GetJournal()) WriteInjections(*dev, *j, true);
    return TRUE;
  } catch (...) {
    return TRUE;
  }
}

BOOL CNtKernel::DrvSendPage(SURFOBJ* pso) {
  try {
    CPrinter* dev = CPrinter::FromSurface(pso);
    if (!dev) return FALSE;
    if (CJournal* j = dev->GetJournal()) j->EndPage();
    dev->m_injectPageStarted = false;
    return dev->SendPage() ? TRUE : FALSE;
  } catch (...) {
    return FALSE;
  }
}

BOOL CNtKernel::DrvEndDoc(SURFOBJ* pso, FLONG /*fl: ED_ABORTDOC ends the document the same way*/) {
  try {
    CPrinter* dev = CPrinter::FromSurface(pso);
    if (!dev) return TRUE;
    dev->m_injectDocStarted = false;
    dev->m_injectPageStarted = false;
    if (CJournal* j = dev->GetJournal()) {
      WriteInjections(*dev, *j, false);
      j->FlushBuffer();
      j->SetDocumentStarted(false);
      j->DropLastBitmap();
      j->Cache().Reset();
    } else {
      dev->ClearState(CPrinter::kDocumentStarted);
    }
    dev->EndDoc();
    return TRUE;
  } catch (...) {
    return TRUE;
  }
}
