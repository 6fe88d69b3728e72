#include "CPdlPcl5C.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CApiObjects.h"
#include "CApiPoster.h"
#include "CApiPrinterData.h"
#include "CApiWatermark.h"
#include "ModelRecords.h"
#include "PdlJobView.h"
#include "main_private_data.h"
#include "page_order.h"
#include "platform/basics.h"
#include "printer_setup.h"

using qv::pdl::PdlJobView;

namespace {

constexpr DWORD kManualDuplex = 0x2;
constexpr DWORD kInstructionPage = 0x4;
constexpr DWORD kMainRotated = 1u << 2;
constexpr DWORD kMainPoster = 1u << 28;

// The PCL page-size code (ESC&l#A) of an output paper code. The maker's printers take the
// paper from the BRAXOL block, other PCL readers from this command alone; a size without a
// code of its own is PCL's custom size, whose measures the BRAXOL block gives.
BYTE PclPageSize(LONG paper) {
  switch (paper) {
    case 1: return 2;     // Letter
    case 3:               // Tabloid
    case 4: return 6;     // Ledger
    case 5: return 3;     // Legal
    case 7: return 1;     // Executive
    case 8: return 27;    // A3
    case 9: return 26;    // A4
    case 11: return 25;   // A5
    case 12: return 46;   // B4 (JIS)
    case 13: return 45;   // B5 (JIS)
    case 20: return 81;   // Envelope #10
    case 27: return 90;   // Envelope DL
    case 28: return 91;   // Envelope C5
    case 34: return 100;  // Envelope B5
    case 37: return 80;   // Envelope Monarch
    case 43: return 71;   // Japanese postcard
    case 69: return 72;   // double Japanese postcard
    case 70: return 24;   // A6
    default: return 101;
  }
}

// Where PCL puts the left edge of its logical page on the paper, in 1/300 inch: a quarter of an
// inch in from the paper's edge on the sizes measured in inches (Letter, Legal, Executive, Ledger,
// the American envelopes and PCL's custom size), 71 dots on the metric ones, less across a
// landscape page (60 and 59 dots). The logical page's top is the paper's edge (the top margin is
// 0 from the BRAXOL page block on).
LONG LogicalPageLeft300(BYTE pageSize, BYTE orientation) {
  const bool inches = pageSize == 1 || pageSize == 2 || pageSize == 3 || pageSize == 6 || pageSize == 80 ||
                      pageSize == 81 || pageSize == 101;
  const bool landscape = (orientation & 1) != 0;
  return inches ? (landscape ? 60 : 75) : (landscape ? 59 : 71);
}

// The width of the sheet across the page as printed, cx device pixels at `dots`, in PCL's dots
// of 1/300 inch as the printer counts the paper: its size cut down to whole dots (A4's 297 mm
// are 3507.9 dots, 3507, though 7016 pixels at 600 dpi halve to 3508). The paper record's side
// in tenths of a millimetre that makes cx gives them; without one, cx cut down.
LONG PaperWidth300(CApiPrinterData* pd, LONG cx, WORD dots) {
  const BYTE* rec = pd != nullptr ? pd->GetDestMediaSize() : nullptr;
  if (rec != nullptr) {
    MD_MEDIA_SIZE m{};
    std::memcpy(&m, rec, sizeof m);
    for (const WORD side : m.PageSize) {
      if (side != 0 && MulDiv(side, dots, 254) == cx) return static_cast<LONG>(side) * 300 / 254;
    }
  }
  return cx * 300 / dots;
}

// The offset registration (ESC&l#U, ESC&l#Z, decipoints) that moves the logical page's origin,
// where PCL's cursor and the picture frame start, onto the printable area's corner, where the
// job's device pixel 0,0 lies. (dx, dy) is that move across the page as it is printed; the
// registration counts across and down the paper as it lies upright, whatever the orientation.
// On the back of a duplex sheet the printer applies it mirrored, so that the two sides line up
// through the paper: across the sheet when it turns about its long edge (duplex mode 1), down
// it when it turns about its short edge (2); the back side's own move is sent mirrored so.
void RegistrationFor(LONG dx, LONG dy, BYTE orientation, WORD dpi, int backOfDuplex, LONG& left, LONG& top) {
  LONG u = dx, z = dy;
  switch (orientation & 3) {
    case 1: u = dy, z = -dx; break;
    case 2: u = -dx, z = -dy; break;
    case 3: u = -dy, z = dx; break;
    default: break;
  }
  if (backOfDuplex == 1) u = -u;
  if (backOfDuplex == 2) z = -z;
  const auto decipoints = [dpi](LONG dots) {
    const double v = static_cast<double>(dots) * 720.0 / static_cast<double>(dpi);
    return static_cast<LONG>(v < 0 ? v - 0.5 : v + 0.5);
  };
  left = decipoints(u);
  top = decipoints(z);
}

// The picture frame covers the whole sheet, in decipoints. It starts at the printable area's
// corner, as the driver's device pixels do, and HP-GL/2 draws nothing outside it: a frame of the
// printable area's size cut the shapes off the last sixth of an inch or so of the sheet, where
// PCL's own rectangles still printed. The frame lies as the logical page does, turned for a
// landscape sheet whatever its size. False when the printer data gives no paper size.
bool SheetDecipoints(CApiPrintJob* job, WORD resolution, LONG& width, LONG& length) {
  LONG cx = 0, cy = 0;
  if (resolution == 0 || !PdlJobView(job).SheetPixels(cx, cy)) return false;
  const float factor = 720.0f / static_cast<float>(resolution);
  width = static_cast<WORD>(static_cast<LONG>(static_cast<float>(cx) * factor));
  length = static_cast<WORD>(static_cast<LONG>(static_cast<float>(cy) * factor));
  return true;
}

}  // namespace

CPdlPcl5C::CPdlPcl5C() : m_pPrinter(std::make_unique<CPcl5cPrinter>()), m_rows(nullptr, nullptr), m_bPcl5e(false) {
  SetLanguageCode(1);
  m_rows = CPcl5RasterRows(m_pPrinter.get(), nullptr);
}

CPdlPcl5C::CPdlPcl5C(Monochrome)
    : m_pPrinter(std::make_unique<CPcl5ePrinter>()), m_rows(nullptr, nullptr), m_bPcl5e(true) {
  SetLanguageCode(2);
  m_dwState = 1u << PCL5_STATE_COLOR_MODE_SHIFT;
  m_rows = CPcl5RasterRows(m_pPrinter.get(), nullptr);
}

CPdlPcl5C::~CPdlPcl5C() = default;

void CPdlPcl5C::SetPrintJob(CApiPrintJob* pJob) {
  m_pJob = pJob;
  m_pPrinter->SetPrintJob(pJob);
  if (pJob != nullptr) m_pRender = pJob->GetRender();
  m_rows = CPcl5RasterRows(m_pPrinter.get(), m_pRender);
  m_glyphMeasures.Clear();
}

// ---- settings ----

const MAIN_PRIVATE_DATA* CPdlPcl5C::Main() const {
  CApiPrinterData* pd = m_pJob != nullptr ? m_pJob->GetPrinterData() : nullptr;
  return pd != nullptr ? pd->GetMainPrivateData() : nullptr;
}

DWORD CPdlPcl5C::Base32(DWORD offset) const {
  CApiPrinterData* pd = m_pJob != nullptr ? m_pJob->GetPrinterData() : nullptr;
  const MODEL_RECORD_HEADER* rec = pd != nullptr ? pd->GetModelRecord(MDT_BASE_FEATURES, 0) : nullptr;
  if (rec == nullptr || rec->dwSize < offset + 4) return 0;
  DWORD v;
  std::memcpy(&v, reinterpret_cast<const BYTE*>(rec) + offset, 4);
  return v;
}

DWORD CPdlPcl5C::JobOptions() const {
  const DWORD* o = m_pJob != nullptr ? m_pJob->GetJobOptions() : nullptr;
  return o != nullptr ? *o : 0;
}

WORD CPdlPcl5C::PrintQuality() const {
  const PdlJobView v(m_pJob);
  return v.dm != nullptr && v.dm->dmPrintQuality > 0 ? static_cast<WORD>(v.dm->dmPrintQuality) : 600;
}

WORD CPdlPcl5C::SetupResolution() const {
  const WORD r = PrintQuality();
  return r == 300 || r == 1200 ? r : 600;
}

void CPdlPcl5C::ClosePending() {
  if (m_pPrinter->InHpgl2()) {
    m_pPrinter->EndHpgl2Command();
  } else {
    m_pPrinter->EndEscape();
  }
}

// ---- document ----

int CPdlPcl5C::EmitStartDoc(int) {
  m_dwState |= PCL5_STATE_PREAMBLE_PENDING;
  m_bSubstitutesLoaded = false;
  const PdlJobView v(m_pJob);
  if (!m_bPcl5e) {
    const bool monoSetting = v.main != nullptr && ((v.main->colorMode & 7u) == 2 ||
                                                   ((v.main->colorMode & 7u) == 3 && (v.main->colorModeFlags & (1u << 6))));
    const bool monoSetup = v.setup != nullptr && (v.setup->installedOptions & (1u << 10)) != 0;
    if (monoSetting || monoSetup) {
      m_dwState = (m_dwState & ~PCL5_STATE_COLOR_MODE) | (1u << PCL5_STATE_COLOR_MODE_SHIFT);
    }
  } else if (m_nPageListIndex == 0) {
    m_nPageListIndex = 1;
  }
  if ((v.setup != nullptr && (v.setup->lockFlags & (1u << 6)) != 0) || (Base32(206) & (1u << 22)) != 0) {
    m_bCountColor = 1;
  }
  if (Base32(214) & (1u << 6)) m_bCountColor = 0;
  m_wNextPatternId = 101;
  m_wPaletteId = 0;
  return 0;
}

void CPdlPcl5C::SendJobPreamble(int pageIndex, UINT pageFlags) {
  m_nPageNumber = 1;
  m_nSidesPrinted = 0;  // the printer reset below starts a sheet
  m_bSheetOpen = 0;
  m_pRender = m_pJob->GetRender();
  m_rows = CPcl5RasterRows(m_pPrinter.get(), m_pRender);
  m_pPrinter->SetPrintJob(m_pJob);
  const MAIN_PRIVATE_DATA* m = Main();
  if (m_bPcl5e && m == nullptr) return;
  if (m != nullptr) {
    m_nBrightness = m->grayscaleAdjust1;
    m_nContrast = m->grayscaleAdjust2;
  }
  if (m_bPcl5e && (Base32(190) & (1u << 14))) {
    SendJobHeaderB(m_pJob);
    m_pPrinter->WriteReset();
    ClosePending();
    SendJog(m_pJob);
  } else {
    SendJobHeader(m_pJob);
    m_pPrinter->WriteReset();
    ClosePending();
    SendBraxolJobSetup(m_pJob);
  }
  // The PJL header gave the printer the duplex mode: ESC&l#S only when a page changes it.
  m_pPrinter->CacheDuplex(static_cast<BYTE>(GetDuplexMode(m_pJob)));
  const bool asked = m != nullptr && (m->duplexFlags & kManualDuplex) && (m->duplexFlags & kInstructionPage);
  const bool alone = (pageFlags & PAGE_FLAG_LAST_GROUP) != 0 && pageIndex == 1;
  if (asked && !alone && (!m_bPcl5e || m_bInstructionPagePending)) {
    if (m_bPcl5e) m_bInstructionPagePending = false;
    SendInstructionPage();
  }
}

bool CPdlPcl5C::DrawInstructionImage(CApiObjBitmap* pBitmap) { return DrawStartPageImage(m_pJob, pBitmap); }

void CPdlPcl5C::SendPaperBlock() {
  m_pPrinter->SetPageSize(PclPageSize(PdlJobView(m_pJob).OutputPaperCode()));
  BeginBraxol(m_pJob);
  if (Base32(198) & (1u << 19)) SendCustomPaperSize(m_pJob);
  SendPaperSource(m_pJob);
  SendPaperSize(m_pJob);
  EndBraxol(m_pJob);
}

void CPdlPcl5C::SendInstructionPage() {
  std::unique_ptr<CApiObjBitmap> bitmap(m_pJob->NewBitmap(false));
  const bool drawn = bitmap != nullptr && DrawInstructionImage(bitmap.get());
  SendPaperBlock();
  if (m_bPcl5e && !drawn) {
    // The printer draws the sheet itself from BRAXOL commands.
    SendBraxolInstructionSheet(m_pJob);
    return;
  }
  const WORD r = SetupResolution();
  m_pPrinter->SetRasterResolution(r);
  m_pPrinter->SetUnitOfMeasure(r);
  m_pPrinter->SetRasterPresentation(0);
  m_pPrinter->SetCopies(1);
  if (!drawn) return;
  const BITMAPINFO* info = bitmap->GetBitmapInfo();
  DRAW_BITBLT blt{};
  blt.pBitmap = m_pJob->GetCurrentBitmap();
  blt.pSource = bitmap.get();
  blt.cxDst = info != nullptr ? info->bmiHeader.biWidth : 0;
  blt.cyDst = info != nullptr ? std::abs(info->bmiHeader.biHeight) : 0;
  blt.dwRop = 0xCC0020;
  EmitBitBlt(0, &blt);
  // The instructions are a sheet of their own, ahead of the first page (as the sheet the
  // printer draws from BRAXOL commands is): the first page must not print over them.
  m_pPrinter->EndPage(false, 0, 1, nullptr);
  ++m_nSidesPrinted;
}

// ---- pages ----

int CPdlPcl5C::EmitStartPage(int phase, int pageIndex, UINT pageFlags) {
  if (m_pJob == nullptr) return 0;
  const PdlJobView v(m_pJob);
  if (m_bPcl5e && v.main != nullptr && (v.main->duplexFlags & kManualDuplex) && (pageFlags & PAGE_FLAG_SECOND_PASS) &&
      (Base32(206) & (1u << 17))) {
    // The second pass of a manual-duplex job is a PJL job of its own.
    EmitStartDoc(phase);
    m_dwState |= PCL5_STATE_PREAMBLE_PENDING;
  }
  if (m_dwState & PCL5_STATE_PREAMBLE_PENDING) {
    m_dwState &= ~PCL5_STATE_PREAMBLE_PENDING;
    SendJobPreamble(pageIndex, pageFlags);
  } else if (v.main != nullptr) {
    m_nBrightness = v.main->grayscaleAdjust1;
    m_nContrast = v.main->grayscaleAdjust2;
  }
  if (m_bSheetOpen) return 0;

  const WORD r = PrintQuality();
  const LONG media = v.dm != nullptr ? (v.dm->dmMediaType & 0xFFFF) : 0;
  const LONG rotated = (v.MainFlags() & kMainRotated) != 0 ? 1 : 0;
  const LONG orientation = v.main != nullptr && v.main->pagesPerSheet > 1 ? GetFinishingRotation(m_pJob)
                           : v.dm != nullptr                             ? v.dm->dmOrientation
                                                                         : 1;
  const LONG source = v.dm != nullptr ? v.dm->dmDefaultSource : 0;
  if (!m_bPcl5e) m_pPrinter->SetDuplex(static_cast<BYTE>(GetDuplexMode(m_pJob)));
  const LONG paper = v.OutputPaperCode();

  // Every custom size is one paper code: the frame's size is what tells two of them apart.
  LONG frameWidth = 0, frameLength = 0;
  if (!SheetDecipoints(m_pJob, r, frameWidth, frameLength)) {
    frameWidth = GetPaperWidthDecipoints(m_pJob, r);
    frameLength = GetPaperLengthDecipoints(m_pJob, r);
  }

  LONG* memo = m_pPrinter->PageSetupMemo();  // paper, orientation, source, media, rotated, frame
  const bool sizeChanged = memo[0] != paper || memo[5] != frameWidth || memo[6] != frameLength;
  const bool formatChanged = memo[1] != orientation || sizeChanged || memo[2] != source;
  const bool mediaChanged = memo[3] != media;
  const bool flagChanged = memo[4] != rotated;

  // The job's device pixels count from the printable area's corner; PCL's from its logical
  // page's, which lies elsewhere on the paper: the logical page is moved there, on each side of
  // a duplex sheet as that side takes it.
  LONG left = 0, top = 0;
  {
    const BYTE pageSize = PclPageSize(paper);
    const BYTE turn = static_cast<BYTE>(GetFinishingRotation(m_pJob));
    const int duplex = GetDuplexMode(m_pJob);
    const int back = duplex != 0 && (m_nSidesPrinted & 1) != 0 ? duplex : 0;
    LONG ox = 0, oy = 0;
    v.PrintableOffset(ox, oy);
    const WORD dots = r > 0 ? r : 600;
    RegistrationFor(ox - LogicalPageLeft300(pageSize, turn) * dots / 300, oy, turn, dots, back, left, top);
    // The registration puts the logical page's left edge on device column 0; it is as much
    // narrower than the paper as it lies in from each of its edges, in PCL's dots of 1/300 inch
    // (the paper's width cut down to them: an edge a dot too far right loses a column).
    LONG cx = 0, cy = 0;
    m_nLogicalRight = v.SheetPixels(cx, cy)
                          ? (PaperWidth300(v.pd, cx, dots) - 2 * LogicalPageLeft300(pageSize, turn)) * dots / 300
                          : 0x7FFFFFFF;
  }
  if (formatChanged || mediaChanged || flagChanged) {
    const WORD rr = SetupResolution();
    m_pPrinter->SetRasterResolution(rr);
    m_pPrinter->SetUnitOfMeasure(rr);
    m_pPrinter->SetRasterPresentation(0);
    m_pPrinter->SetCopies(static_cast<WORD>(GetPrinterCopyCount(m_pJob)));
    if (m_bPcl5e && v.pd != nullptr) {
      DWORD value = 0;
      if (v.pd->GetPdlCommand(2, 1, static_cast<DWORD>(source), &value, nullptr) == 1) {
        m_pPrinter->SetPaperSource(static_cast<BYTE>(value));
      }
    }
    const BYTE pageSize = PclPageSize(paper);
    const BYTE turn = static_cast<BYTE>(GetFinishingRotation(m_pJob));
    m_pPrinter->SetPageSize(pageSize);
    m_pPrinter->SetOrientation(turn);
    m_pPrinter->SetLeftOffsetRegistration(left);
    m_pPrinter->SetTopOffsetRegistration(top);
    if (sizeChanged || memo[3] != media || memo[2] != source) {
      BeginBraxol(m_pJob);
      if (Base32(198) & (1u << 19)) SendCustomPaperSize(m_pJob);
      SendMediaType(m_pJob);
      SendPaperSource(m_pJob);
      SendPaperSize(m_pJob);
      EndBraxol(m_pJob);
    }
    m_pPrinter->SetPrintDirection(0);
    BeginBraxol(m_pJob);
    SendStapleMode0(m_pJob);
    EndBraxol(m_pJob);
  }
  // A side whose registration differs from the last side's (the encoder writes only a change).
  m_pPrinter->SetLeftOffsetRegistration(left);
  m_pPrinter->SetTopOffsetRegistration(top);
  if (JobOptions() & JOB_OPTION_NEW_SHEET) CallPlugInHook(m_pJob, 3, static_cast<int>(m_nPageNumber));
  if (formatChanged) {
    m_pPrinter->SetCursorPosition(0, 0);
    m_pPrinter->SetPatternReferencePoint(0);
    m_pPrinter->SetPictureFrameAnchor();
    m_pPrinter->SetPictureFrameWidth(frameWidth);
    m_pPrinter->SetPictureFrameHeight(frameLength);
    m_pPrinter->InitializeHpgl2();
    m_pPrinter->SelectPen(1);
    memo = m_pPrinter->PageSetupMemo();
    memo[4] = rotated;
    // One user unit is one device dot, x to the right and y down from the frame's top left.
    const float f = 1016.0f / static_cast<float>(r);
    m_pPrinter->SetScale(0, f, 0, -f, 2);
    m_pPrinter->SetRelativeScalingPoints(0, 100, 0, 100);
    if (m_bPcl5e || ColorMode() == 1) m_pPrinter->SetAnchorCorner(0, 0);
    m_pclAnchor = m_hpglAnchor = POINT{0, 0};
    if (!m_bPcl5e) ClosePending();
    memo[1] = orientation;
    memo[0] = paper;
    memo[2] = source;
    memo[5] = frameWidth;
    memo[6] = frameLength;
  }
  if (flagChanged) memo[4] = rotated;
  // The media type is kept apart from the format (whose set-up renews the memo): a change of it
  // alone sends the paper block once, not on every page after it.
  memo[3] = media;
  m_nRememberedPaths = 0;
  m_nRememberedPoints = 0;
  return 0;
}

bool CPdlPcl5C::PosterEndsWithRaster() const {
  if ((PdlJobView(m_pJob).MainFlags() & kMainPoster) == 0) return false;
  auto* poster = dynamic_cast<CApiPoster*>(m_pJob->GetPosterFeatureSet());
  return poster != nullptr && poster->IsPosterOn() && poster->GetCropMarks() == 0 && poster->GetAssemblyMarks() == 0;
}

void CPdlPcl5C::EndSheet(bool counting) {
  bool comment = false;
  bool counted = false;
  bool colour = false;
  LONG copies = 1;
  std::string paper;
  if (counting && (m_bCountColor || (Base32(214) & 1u))) {
    copies = GetPrinterCopyCount(m_pJob);
    colour = !m_bPcl5e && m_bPageUsedColor != 0;
    if (colour) {
      ++m_nColorPages;
      m_bPageUsedColor = 0;
    } else {
      ++m_nMonoPages;
    }
    CApiPrinterData* pd = m_pJob->GetPrinterData();
    const BYTE* size = pd != nullptr ? pd->GetDestMediaSize() : nullptr;
    if (size != nullptr) {
      WORD id;
      std::memcpy(&id, size + 12, 2);
      // A paper's name is looked up once a job: the lookup searches the resource texts.
      if (const auto known = m_paperNames.find(id); known != m_paperNames.end()) {
        paper = known->second;
      } else {
        WCHAR name[31] = {};
        pd->GetString(id, name, 31, nullptr, false, 0);
        name[30] = 0;
        paper = ToNarrow(name, false);
        m_paperNames.emplace(id, paper);
      }
    }
    comment = m_bCountColor != 0;
    counted = true;
  }
  const char* name = counted ? paper.c_str() : nullptr;
  if (PosterEndsWithRaster()) {
    m_pPrinter->EndPageWithRaster(comment, colour ? 1 : 0, copies, name);
  } else {
    m_pPrinter->EndPage(comment, colour ? 1 : 0, copies, name);
  }
}

int CPdlPcl5C::EmitEndPage(int phase, BYTE replayed) {
  if (phase == 0 || m_pJob == nullptr) return 0;
  const PdlJobView v(m_pJob);
  if (replayed && (v.setup == nullptr || (v.setup->pdlFlags & 1u) == 0)) {
    m_pPrinter->ClosePendingCommands(reinterpret_cast<const BYTE*>(v.main), v.main != nullptr ? sizeof *v.main : 0);
  }
  if (JobOptions() & JOB_OPTION_WHOLE_PAGE) {
    EndSheet(true);
    ++m_nSidesPrinted;
    m_bSheetOpen = 0;
    CallPlugInHook(m_pJob, 4, static_cast<int>(m_nPageNumber));
    ++m_nPageNumber;
  } else {
    m_bSheetOpen = 1;
  }
  if (m_bPcl5e) SplitJobAfterPage();
  return 0;
}

void CPdlPcl5C::SplitJobAfterPage() {
  const PAGE_INFO_PAIR* list = m_pJob->GetPageList();
  if (list == nullptr || m_nPageListIndex < 1) return;
  // The last entry ends the walk too: nothing may be read past the list.
  if (list[m_nPageListIndex - 1].flags & (PAGE_FLAG_LAST_SHEET | PAGE_FLAG_LAST_PAGE)) return;
  const DWORD next = list[m_nPageListIndex].flags;
  ++m_nPageListIndex;
  const MAIN_PRIVATE_DATA* m = Main();
  if ((next & PAGE_FLAG_SECOND_PASS) && m != nullptr && (m->duplexFlags & kManualDuplex) &&
      (Base32(206) & (1u << 17))) {
    m_pPrinter->ClearFontCache(false);
    m_pPrinter->ClearPatternCache();
    m_pPrinter->ResetState();
    EmitEndDoc(1);
  }
}

namespace {

void WriteColorCountLog(CPDLInit* init, CApiPrintJob* job, void* context) {
  const auto* counts = static_cast<const DWORD*>(context);
  init->CreateColorCountLog(job, static_cast<int>(counts[0]), static_cast<int>(counts[1]));
}

}  // namespace

int CPdlPcl5C::EmitEndDoc(int) {
  if (m_pJob == nullptr) return 0;
  if (m_bSheetOpen) {
    EndSheet(!m_bPcl5e);
    m_bSheetOpen = 0;
  }
  if (m_bCountColor && (m_bPcl5e || m_nColorPages + m_nMonoPages > 0)) {
    const MAIN_PRIVATE_DATA* m = Main();
    const LONG copies = m != nullptr ? m->copies : 1;
    char text[96];
    const int n = std::snprintf(text, sizeof text, "!R! CMNT Color=%ld, Mono=%ld; EXIT;",
                                static_cast<long>(m_nColorPages * copies), static_cast<long>(m_nMonoPages * copies));
    m_pJob->WritePrinterData(text, static_cast<DWORD>(n));
  }
  if (m_dwState & PCL5_STATE_PREAMBLE_PENDING) {
    m_dwState &= ~PCL5_STATE_PREAMBLE_PENDING;
    return 0;
  }
  if (!m_bPcl5e && ((Base32(194) >> 26) & 0xF) < 4) {
    BeginBraxol(m_pJob);
    SendResetPage(m_pJob);
    EndBraxol(m_pJob);
  }
  DWORD counts[2] = {m_nColorPages, m_nMonoPages};
  const bool log = !m_bPcl5e && m_bCountColor;
  SendDocumentEnd(m_pJob, log ? &WriteColorCountLog : nullptr, counts);
  m_pJob->FlushPrinterData();
  return 0;
}

int CPdlPcl5C::EmitPassThrough(int, DRAW_PASSTHROUGH* p) {
  if (p == nullptr || m_pJob == nullptr) return 0;
  const BYTE* data = PassThroughChunk(p);
  const DWORD n = p->cbChunk;
  // NUL bytes would end the search early: look in a copy with them replaced.
  std::string copy(reinterpret_cast<const char*>(data), n);
  for (char& c : copy) {
    if (c == '\0') c = '#';
  }
  if (copy.find("!R!") == std::string::npos) return 0;
  if (m_bPcl5e) m_pPrinter->EndHpgl2Command();
  if (p->dwFlags & ESCAPE_FLAG_FIRST) {
    if (n >= 2) m_pJob->WritePrinterData(data + 2, n - 2);
  } else if (n != 0) {
    m_pJob->WritePrinterData(data, n);
  }
  return 0;
}

bool CPdlPcl5C::WatermarkPageEvent(int event, LONG left, LONG top, LONG right, LONG bottom, FLOAT scale,
                                   LONG pageNumber, const PAGE_INFO_PAIR* pPageInfo) {
  FEATURESET_LIST* sets = m_pJob != nullptr ? m_pJob->GetFeatureSets() : nullptr;
  // The main feature set alone draws no mark.
  if (sets == nullptr || sets->ppSets == nullptr || sets->count < 2) return true;
  for (DWORD i = 0; i < sets->count; ++i) {
    CApiCommonFeatureSet* set = sets->ppSets[i];
    if (set == nullptr || !set->IsKind(FEATURESET_KIND_WATERMARK)) continue;
    // The mark draws back through this object, told which language it speaks.
    if (auto* mark = dynamic_cast<CApiWatermark*>(set)) {
      mark->DrawOnPage(m_bPcl5e ? 2 : 1, this, m_pJob, event, left, top, right, bottom, scale, pageNumber, pPageInfo);
    }
    return true;
  }
  return true;
}
