/*
 * Writes a print job as a PDF and, when it goes to the printer, frames it in PJL commands. The
 * job's start and end calls for document and pages are passed on to the CPdfPrinter, which builds
 * the file, while m_canvas composes fills and blits until the page is closed. A page may stay
 * pending over several start and end calls, so that more drawing lands on the same sheet. The file
 * is sent or saved only after the document has ended, because the header states its size. Paper,
 * duplex and copies for that header are read at the first page.
 */
#include "CPdlPdf.h"

#include <cstring>
#include <string>
#include <vector>

#include "CApiPrinterData.h"
#include "CApiWatermark.h"
#include "PdlJobView.h"
#include "main_private_data.h"
#include "printer_setup.h"

namespace {

constexpr int kLanguagePdf = 7;

}  // namespace

CPdlPdf::CPdlPdf() : m_pPrinter(std::make_unique<CPdfPrinter>()) { SetLanguageCode(kLanguagePdf); }

CPdlPdf::~CPdlPdf() = default;

void CPdlPdf::SetPrintJob(CApiPrintJob* pJob) {
  m_pJob = pJob;
  m_pPrinter->SetPrintJob(pJob);
  if (pJob != nullptr) m_pRender = pJob->GetRender();
}

// ---- document and pages ----

int CPdlPdf::EmitStartDoc(int) {
  // The job may have replaced its render module since it was attached.
  m_pRender = m_pJob != nullptr ? m_pJob->GetRender() : nullptr;
  ForgetJobName();
  m_pPrinter->LoadSettings();
  return static_cast<int>(m_pPrinter->StartDocument());
}

// On a pending page this returns before anything is set, so the geometry, canvas area and tile
// origin of the first call hold for the whole sheet.
int CPdlPdf::EmitStartPage(int, int, UINT) {
  // A page ended without ending its sheet goes on: the drawing continues on the same page.
  if (m_bPagePending != 0) return 0;
  const PDF_PAGE_GEOMETRY geometry = CPdfPrinter::PageGeometryOf(m_pJob);
  m_pPrinter->StartPage(geometry);
  // Blits are composed only on the sheet: its area is what the canvas may keep in tiles.
  m_canvas.SetPage(RECT{0, 0, geometry.physicalWidth, geometry.physicalHeight});
  m_pPrinter->SetPageCTM();
  // The pictures composed of fills and blits lay their tiles where the page's patterns start.
  m_canvas.SetTileOrigin(m_pPrinter->GetPatternOrigin());
  m_bPageOpen = true;
  // Bit 0 marks the settings as read, so pages after the first skip this.
  if ((m_dwSettingsRead & 1) == 0) {
    GetJobSettings();
    m_dwSettingsRead |= 1;
  }
  return 0;
}

// The order matters: the deferred blit still belongs to this page and must be written while its
// content is open, before the canvas is cleared. The content is closed before the page that holds
// it.
void CPdlPdf::EndPdfPage() {
  FlushDeferredBlit(false);
  m_canvas.Clear();
  m_bPagePending = 0;
  m_pPrinter->CloseContent();
  m_pPrinter->EndPage();
  m_bPageOpen = false;
  ResetRopState();
}

int CPdlPdf::EmitEndPage(int phase, BYTE) {
  // The main feature set announces the end of a cell with phase 0 before the page's last
  // drawing (the watermark over the page, the page bitmap); only phase 1 ends the page.
  if (phase == 0 || m_pJob == nullptr) return 0;
  // Without the whole-page option, or without options at all, the page stays pending; the next
  // EmitStartPage then goes on with it, and EmitEndDoc closes it if none comes.
  const DWORD* options = m_pJob->GetJobOptions();
  if (options == nullptr || (*options & JOB_OPTION_WHOLE_PAGE) == 0) {
    m_bPagePending = 1;
    return 0;
  }
  EndPdfPage();
  return 0;
}

// Closes a page left pending or open, then ends the document before anything is sent, since
// SendFileSize reports the bytes written so far.
int CPdlPdf::EmitEndDoc(int) {
  if (m_bPagePending != 0 || m_bPageOpen) EndPdfPage();
  m_pPrinter->EndDocument();
  // A document that could not be protected as asked is neither sent nor saved.
  if (m_pPrinter->HasFailed()) return 1;
  int result = 0;
  if (m_pPrinter->IsPrinterOutput()) {
    // Copies are made by sending the whole file again, framed by its own header and trailer: with
    // m_nCopies at 2 the printer gets two complete jobs.
    for (int k = 0; k < m_nCopies; ++k) {
      SendPdfJobHeader();
      result = static_cast<int>(m_pPrinter->DumpToSpooler());
      SendPdfJobTrailer();
    }
  }
  if (m_pPrinter->IsFileOutput()) {
    // File output that is not saved locally goes to the spooler as the bare PDF, without the PJL
    // frame. With both outputs on, the value returned is that of the file.
    return static_cast<int>(m_pPrinter->IsSaveToFile() ? m_pPrinter->DumpToLocal() : m_pPrinter->DumpToSpooler());
  }
  return m_pPrinter->IsPrinterOutput() ? result : 0;
}

// ---- job settings and the PJL frame ----

void CPdlPdf::GetJobSettings() {
  const qv::pdl::PdlJobView v(m_pJob);
  // Stands if no source below gives a paper; PaperName turns it into LETTER.
  m_wPaper = 1;
  if (v.dm != nullptr && (v.main == nullptr || v.Unscaled())) {
    m_wPaper = static_cast<WORD>(v.dm->dmPaperSize);
  } else if (v.main != nullptr && v.pd != nullptr) {
    const LONG count = v.pd->GetModelRecordCount(3);
    if (v.main->paperIndex < count) {
      const auto* size = reinterpret_cast<const BYTE*>(v.pd->GetModelRecord(3, v.main->paperIndex));
      // The paper code is a WORD at byte 16 of the model's paper record. It is copied because the
      // record is a plain byte pointer with no promise of alignment.
      if (size != nullptr) std::memcpy(&m_wPaper, size + 16, sizeof m_wPaper);
    }
  }
  m_wDuplex = static_cast<WORD>(GetDuplexMode(m_pJob));
  m_nCopies = GetQtyCopies(m_pJob);
}

// Several codes may share a name, as 3 and 4 do with LEDGER. A code that is not listed, 1 among
// them, gives LETTER.
const char* CPdlPdf::PaperName(int code) {
  static const struct {
    int code;
    const char* name;
  } kNames[] = {
      {3, "LEDGER"},    {4, "LEDGER"},      {5, "LEGAL"},     {6, "STATEMENT"}, {7, "EXECUTIVE"},
      {8, "A3"},        {9, "A4"},          {11, "A5"},       {12, "B4"},       {13, "B5"},
      {14, "FOLIO"},    {19, "COM9"},       {20, "COM10"},    {27, "DL"},       {28, "C5"},
      {30, "C4"},       {37, "MONARCH"},    {38, "COM6"},     {260, "COM6"},    {257, "A6"},
      {258, "B6"},      {259, "ISOB5"},     {267, "JPOST"},   {43, "JPOST"},    {268, "JPOSTD"},
      {279, "YOUKEI2"}, {280, "YOUKEI4"},   {281, "OFICIO2"}, {283, "A3WIDE"},  {284, "LDWIDE"},
      {285, "FB12X18"}, {286, "ROC8K"},     {287, "ROC16K"},  {292, "FF8.5X13.5"},
  };
  for (const auto& n : kNames) {
    if (n.code == code) return n.name;
  }
  return "LETTER";
}

void CPdlPdf::SendFileSize() {
  PutF(m_pJob, "@PJL SET LPARM:PDF VFILESIZE=%d\r\n", static_cast<int>(m_pPrinter->GetBytesWritten()));
}

void CPdlPdf::SendPassword() {
  if (!m_pPrinter->IsEncrypting()) return;
  std::string hex;
  if (m_pPrinter->GetPasswordHex(hex) == 0) return;
  // The job is marked before the password line goes into its data.
  MarkConfidential(m_pJob);
  Put(m_pJob, "@PJL SET LPARM:PDF VPASSWORD=");
  Put(m_pJob, hex);
  Put(m_pJob, "\r\n");
}

void CPdlPdf::SendPaperName() {
  Put(m_pJob, "@PJL SET PAPER=");
  Put(m_pJob, PaperName(m_wPaper));
  Put(m_pJob, "\r\n");
}

// Mode 1 binds on the long edge and 2 on the short edge. Any other value turns duplex off and
// sends no BINDING line.
std::string CPdlPdf::DuplexCommands(int mode) {
  if (mode != 1 && mode != 2) return "@PJL SET DUPLEX=OFF \r\n";
  return std::string("@PJL SET DUPLEX=ON \r\n") + "@PJL SET BINDING=" + (mode == 1 ? "LONGEDGE \r\n" : "SHORTEDGE \r\n");
}

void CPdlPdf::SendDuplex() { Put(m_pJob, DuplexCommands(m_wDuplex)); }

// The finishing lines of the job header, in the order the printer languages' headers give them.
void CPdlPdf::SendFinish() {
  SendFold(m_pJob);
  SendStapleOption(m_pJob);
  SendPunchOption(m_pJob);
  SendRotatedCollation(m_pJob);
}

// The first UEL puts the printer into PJL and SendEnterLanguage leaves it, so every PJL line has
// to stand between the two.
void CPdlPdf::SendPdfJobHeader() {
  SendUEL(m_pJob);
  SendJobName(m_pJob);
  SendFileSize();
  SendPassword();
  SendMailboxAndQuantity(m_pJob);
  SendUserLogin(m_pJob);
  SendReadyMessage(m_pJob);
  SendResolution(m_pJob);
  SendBitsPerPixel(m_pJob);
  SendQuantity(m_pJob);
  SendMediaTypeName(m_pJob);
  SendInputTray(m_pJob);
  SendOutputBin(m_pJob);
  SendFinish();
  SendJobManagerCode(m_pJob);
  SendPaperName();
  SendDuplex();
  SendEnterLanguage(m_pJob);
}

void CPdlPdf::SendPdfJobTrailer() {
  // Comes before the UEL because its lines are "!R!" commands and not PJL; the UEL then leads back
  // to PJL for the job trailer.
  SendColorPageCount();
  SendUEL(m_pJob);
  SendJobTrailer(m_pJob);
  SendUEL(m_pJob);
  Put(m_pJob, "\n");
}

// With page flags 1, 0, 1 and two uncollated copies, the page lines read 1,2 then 0,2 then 1,2,
// and the totals are Color=4 and Mono=2.
void CPdlPdf::SendColorPageCount() {
  if (!m_pPrinter->IsColorCounting()) return;
  const qv::pdl::PdlJobView v(m_pJob);
  std::vector<BYTE> flags;
  m_pPrinter->GetPageColorFlags(&flags);
  int copies = v.main != nullptr ? v.main->copies : 1;
  const bool setupCollate = (v.SetupOptions() & SETUP_OPTION_IGNORE_APP_COLLATE) != 0;
  // The setup option decides whose collate setting counts, the driver's own or the application's.
  // If that one is on, the printer's copy count replaces the job's.
  if ((setupCollate && v.CollateBit()) || (!setupCollate && v.DevModeCollates())) copies = GetPrinterCopyCount(m_pJob);
  int color = 0, mono = 0;
  Put(m_pJob, "!R!");
  for (BYTE f : flags) {
    PutF(m_pJob, " CMNT Page=%d,%d;", f != 0 ? 1 : 0, copies);
    (f != 0 ? color : mono) += 1;
  }
  Put(m_pJob, " ");
  Put(m_pJob, "EXIT;");
  Put(m_pJob, "\n");
  // The log gets the counts of one copy, before they are multiplied.
  CreateColorCountLog(m_pJob, color, mono);
  int multiplier = copies;
  if (v.CollateBit()) {
    const bool storage = (v.SetupOptions() & (SETUP_OPTION_HARDDISK | SETUP_OPTION_RAMDISK)) != 0;
    // Collated jobs count all copies only if a disk option is set or the model has EngineCollate;
    // otherwise the factor is 1, and the example above would give Color=2 and Mono=1.
    multiplier = storage || v.Has("EngineCollate") ? (v.main != nullptr ? v.main->copies : 1) : 1;
  }
  Put(m_pJob, "!R!");
  PutF(m_pJob, " CMNT Color=%d,Mono=%d; ", color * multiplier, mono * multiplier);
  Put(m_pJob, "EXIT;");
  Put(m_pJob, "\n");
}

// The first feature set of the watermark kind ends the search, whether or not the cast succeeds.
// The result is true on every path, so it does not tell whether a mark was drawn.
bool CPdlPdf::WatermarkPageEvent(int event, LONG left, LONG top, LONG right, LONG bottom, FLOAT scale,
                                 LONG pageNumber, const PAGE_INFO_PAIR* pPageInfo) {
  FEATURESET_LIST* sets = m_pJob != nullptr ? m_pJob->GetFeatureSets() : nullptr;
  // The main feature set alone never draws a mark.
  if (sets == nullptr || sets->ppSets == nullptr || sets->count < 2) return true;
  for (DWORD i = 0; i < sets->count; ++i) {
    CApiCommonFeatureSet* set = sets->ppSets[i];
    if (set == nullptr || !set->IsKind(FEATURESET_KIND_WATERMARK)) continue;
    if (auto* mark = dynamic_cast<CApiWatermark*>(set)) {
      mark->DrawOnPage(PDF_WATERMARK_LANGUAGE, this, m_pJob, event, left, top, right, bottom, scale, pageNumber,
                       pPageInfo);
    }
    return true;
  }
  return true;
}
