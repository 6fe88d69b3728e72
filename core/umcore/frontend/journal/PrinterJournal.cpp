// The device's journal: created on first use by CPrinter::GetJournal, handing its pieces to the
// device's job controller for the device's print job.
#include "controller/CUserDriver.h"
#include "device/CPrinter.h"
#include "journal/Journal.h"
#include "journal/JournalCapture.h"

#include <cstdlib>
#include <memory>

namespace {

class CPrinterJournal final : public CJournal, private CJournalSink {
 public:
  explicit CPrinterJournal(CPrinter& printer) : m_printer(printer) {
    SetSink(this);
    if (const char* path = std::getenv("QV_JOURNAL_CAPTURE"); path && *path) {
      auto capture = std::make_unique<CJournalFileCapture>(path);
      if (capture->Ok()) {
        m_capture = std::move(capture);
        SetCapture(m_capture.get());
      }
    }
  }

  void SetDocumentStarted(bool bStarted) override {
    if (bStarted) {
      m_printer.SetState(CPrinter::kDocumentStarted);
    } else {
      m_printer.ClearState(CPrinter::kDocumentStarted);
    }
  }
  bool DocumentStarted() const override { return m_printer.TestState(CPrinter::kDocumentStarted); }

 private:
  DWORD TakePiece(const BYTE* pData, DWORD cbData) override {
    CUserDriver* ud = m_printer.GetUserDriver();
    CApiPrintJob* job = m_printer.GetJob();
    if (!ud || !job) return 0;  // no job controller or no job: the piece is dropped
    DWORD taken = 0;
    if (!ud->DrvSplWritePrinter(job, pData, cbData, &taken)) return 0;
    return taken;
  }
  bool PlaysAtOnce() override {
    CUserDriver* ud = m_printer.PeekUserDriver();
    CApiPrintJob* job = m_printer.GetJob();
    return ud && job && ud->PlaysAtOnce(job);
  }
  void CarryBitmaps(const std::vector<LONG>& ids) override {
    CUserDriver* ud = m_printer.PeekUserDriver();
    if (CApiPrintJob* job = m_printer.GetJob(); ud && job) ud->CarryBitmaps(job, ids);
  }

  CPrinter& m_printer;
  std::unique_ptr<CJournalFileCapture> m_capture;
};

}  // namespace

void CJournalDelete::operator()(CJournal* p) const noexcept { delete p; }

CJournal* CPrinter::GetJournal() {
  std::unique_ptr<CJournal, CJournalDelete>& slot = JournalSlot();
  if (!slot) slot.reset(new (std::nothrow) CPrinterJournal(*this));
  return slot.get();
}
