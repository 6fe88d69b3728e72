/*
 * Turns the document and page events of a print job into job header lines and PCL XL operators,
 * written through m_pPrinter. EmitStartDoc only settles the colour mode and marks the header as
 * pending; the first EmitStartPage sends it, so a document without pages gets neither header nor
 * trailer. EmitEndPage either ends the printer's page or leaves it open for the next page event,
 * and EmitEndDoc ends one still open before it closes the session. Settings are read from the job
 * when needed, and a missing block counts as options that are off.
 */
#include "CPdlPclXL.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "CApiPrinterData.h"
#include "CApiSecurePrintSet.h"
#include "ModelRecords.h"
#include "PdlJobView.h"
#include "main_private_data.h"
#include "page_order.h"
#include "printer_setup.h"

namespace {

// Does not fit the BYTE that BeginPage takes, where 266 would be cut to 10. Test for it before
// casting a size.
constexpr WORD kCustomSize = 266;

MAIN_PRIVATE_DATA* MainPrivate(CApiPrintJob* job) { return CPdlPclXL::MainOf(job); }

PRINTER_SETUP_BLOCK* Setup(CApiPrintJob* job) { return CPdlPclXL::SetupOf(job); }

DEVMODEW* DevMode(CApiPrintJob* job) {
  CApiPrinterData* pd = job != nullptr ? job->GetPrinterData() : nullptr;
  return pd != nullptr ? pd->GetDevModeW() : nullptr;
}

}  // namespace

// Null when the job or its printer data is missing, so callers test the result before they read a
// setting.
MAIN_PRIVATE_DATA* CPdlPclXL::MainOf(CApiPrintJob* job) {
  CApiPrinterData* pd = job != nullptr ? job->GetPrinterData() : nullptr;
  return pd != nullptr ? pd->GetMainPrivateData() : nullptr;
}

PRINTER_SETUP_BLOCK* CPdlPclXL::SetupOf(CApiPrintJob* job) {
  CApiPrinterData* pd = job != nullptr ? job->GetPrinterData() : nullptr;
  return pd != nullptr ? pd->GetPrinterSetup() : nullptr;
}

CPdlPclXL::CPdlPclXL() : m_pPrinter(std::make_unique<CPclXLPrinter>()) { SetLanguageCode(0); }

CPdlPclXL::~CPdlPclXL() = default;

// The render interface belongs to the job and is fetched again with it; a null job clears both.
void CPdlPclXL::SetPrintJob(CApiPrintJob* pJob) {
  m_pJob = pJob;
  m_pPrinter->SetPrintJob(pJob);
  m_pRender = pJob != nullptr ? pJob->GetRender() : nullptr;
}

// ---- settings ----

const BYTE* CPdlPclXL::BaseFeatures() const {
  CApiPrinterData* pd = m_pJob != nullptr ? m_pJob->GetPrinterData() : nullptr;
  return pd != nullptr ? pd->GetBaseFeatures() : nullptr;
}

// Copies the bytes because offsets such as 190 and 206 are not multiples of 4. Without a feature
// block the result is 0, which makes each option bit read as off. The offset is not checked
// against the block's length.
DWORD CPdlPclXL::Base32(DWORD offset) const {
  const BYTE* b = BaseFeatures();
  if (b == nullptr) return 0;
  DWORD v;
  std::memcpy(&v, b + offset, 4);
  return v;
}

WORD CPdlPclXL::Base16(DWORD offset) const {
  const BYTE* b = BaseFeatures();
  if (b == nullptr) return 0;
  WORD v;
  std::memcpy(&v, b + offset, 2);
  return v;
}

DWORD CPdlPclXL::JobOptions() const {
  const DWORD* o = m_pJob != nullptr ? m_pJob->GetJobOptions() : nullptr;
  return o != nullptr ? *o : 0;
}

int CPdlPclXL::CopyCount() { return GetPrinterCopyCount(m_pJob); }

// Takes both the page's blank mark and the option bit. EmitStartPage sets the mark only for one
// page per sheet with bit 0 of duplexFlags and of coverFlags clear.
bool CPdlPclXL::SkipBlankPage() const {
  const PRINTER_SETUP_BLOCK* s = Setup(m_pJob);
  return m_bPageBlank != 0 && s != nullptr && (s->installedOptions & (1u << 18)) != 0;
}

void CPdlPclXL::Comment(const char* text) {
  m_pPrinter->Comment(static_cast<WORD>(std::strlen(text)), text);
}

// ---- document ----

int CPdlPclXL::EmitStartDoc(int) {
  // The header has to wait for the first page start, because SendJobPreamble needs that page's
  // value and flags.
  m_dwPageState |= PS_PREAMBLE_PENDING;
  const MAIN_PRIVATE_DATA* m = MainPrivate(m_pJob);
  CApiPrinterData* pd = m_pJob != nullptr ? m_pJob->GetPrinterData() : nullptr;
  const BYTE* res = pd != nullptr ? pd->GetCurrentResolution() : nullptr;
  const bool colourModel = (Base32(190) & 1u) != 0;
  const bool colourResolution = res != nullptr && res[28] == 2;
  const bool mono = m != nullptr && (m->colorMode & 7u) == 2;
  // Colour needs the model bit, a resolution entry that allows it and a job not set to mono.
  // Missing private data does not count as mono, but a missing resolution entry gives mode 1.
  m_nColorMode = colourModel && colourResolution && !mono ? 2 : 1;
  const PRINTER_SETUP_BLOCK* s = Setup(m_pJob);
  m_bCountColor = ((s != nullptr && (s->lockFlags & (1u << 6)) != 0) || (Base32(206) & (1u << 22)) != 0) ? 1 : 0;
  // Must come after the line above: this bit turns counting off whatever the other two say.
  if ((Base32(214) & (1u << 6)) != 0) m_bCountColor = 0;
  m_pPrinter->SetPrintJob(m_pJob);
  m_pSecurityFeatureSet = m_pJob != nullptr ? m_pJob->GetSecurityFeatureSet() : nullptr;
  // The cursor counts from 1: the current page is entry cursor - 1 and the next one is entry
  // cursor.
  if (m_nPageListCursor == 0) m_nPageListCursor = 1;
  m_nTransparencyListIndex = 0;
  return 0;
}

// EmitStartPage calls this before it opens the page. The job lines have to precede
// SendEnterLanguage, since the printer reads what follows as the chosen language, and the session
// can open only after the stream header.
void CPdlPclXL::SendSecondPassHeader() {
  // The second pass of a manual-duplex job is a printer job of its own; the first was closed
  // at the page end before.
  CApiPrintJob* job = m_pJob;
  const MAIN_PRIVATE_DATA* m = MainPrivate(job);
  SendUEL(job);
  SendJobName(job);
  SendTimeout(job);
  SendReadyMessage(job);
  SendResolution(job);
  SendBitsPerPixel(job);
  SendEconomode(job);
  SendOutputBin(job);
  SendFold(job);
  SendStapleOption(job);
  SendPunchOption(job);
  SendRotatedCollation(job);
  if (Base32(190) & (1u << 12)) SendJobManagerCode(job);
  SendMailboxAndQuantity(job);
  if (Base32(190) & (1u << 26)) SendTandem(job);
  // The second test reads the four bits 26 to 29 of the word at 194, a number from 0 to 15; the
  // colour lines need 4 or more.
  if ((Base32(190) & 1u) && ((Base32(194) >> 26) & 0xF) > 3) {
    SendColorMode(job);
    SendGloss(job);
    if (m != nullptr && m->colorAdjustSelection != 0) SendColorAdjustLines(job);
  }
  if (m != nullptr && (m->flags & (1u << 24))) SendSystemInformation(job);
  SendManualDuplex(job);
  SendEnterLanguage(job);
  SendBraxolJobSetup(job);
  SendPclXlStreamHeader(job);
  BeginSessionAndSource();
  m_pPrinter->OpenDataSource(0, 1);
}

// Opens the session only; SendSecondPassHeader and SendJobPreamble open the data source themselves
// afterwards. A print quality of zero or below is no dpi figure (Windows uses negative values for
// draft to high), so 600 stands in for it.
void CPdlPclXL::BeginSessionAndSource() {
  const DEVMODEW* dm = DevMode(m_pJob);
  const WORD dpi = dm != nullptr && dm->dmPrintQuality > 0 ? static_cast<WORD>(dm->dmPrintQuality) : 600;
  m_pPrinter->BeginSession(0, dpi, dpi, 3);
}

// Runs once per document, from the first page start, and leaves the session and data source open
// for the pages.
void CPdlPclXL::SendJobPreamble(int value, UINT flags) {
  m_nPageNumber = 1;
  m_dwPageState &= ~PS_SHEET_OPEN;
  if (const MAIN_PRIVATE_DATA* m = MainPrivate(m_pJob)) {
    m_nBrightness = m->grayscaleAdjust1;
    m_nContrast = m->grayscaleAdjust2;
  }
  m_pRender = m_pJob != nullptr ? m_pJob->GetRender() : nullptr;
  m_pPrinter->SetPrintJob(m_pJob);
  // Both headers end with the ENTER LANGUAGE line of this module's language.
  if (Base32(190) & (1u << 14)) {
    SendJobHeaderB(m_pJob);
    SendJog(m_pJob);
  } else {
    SendJobHeader(m_pJob);
    SendBraxolJobSetup(m_pJob);
  }
  SendPclXlStreamHeader(m_pJob);
  BeginSessionAndSource();
  m_wDibPatternId = 0;
  m_pPrinter->OpenDataSource(0, 1);
  const MAIN_PRIVATE_DATA* m = MainPrivate(m_pJob);
  const bool instructions = m != nullptr && (m->duplexFlags & 2) != 0 && (m->duplexFlags & 4) != 0;
  // Without this test, a job that fits on one sheet would get an instruction page for a second
  // pass.
  const bool allOnOneSheet = (flags & PAGE_FLAG_LAST_GROUP) != 0 && value == 1;
  if (instructions && manualDuplexToggle_ == 0 && !allOnOneSheet) SendInstructionPage();
}

// For a custom size the width and height come from m_nCustomWidth and m_nCustomHeight, so
// ComputeCustomSize must have run before. They are cut to 16 bits here.
void CPdlPclXL::BeginSheet(BYTE orientation, BYTE source, int size, const char* mediaType, int duplex,
                           bool frontSide) {
  if (size == kCustomSize) {
    m_pPrinter->BeginCustomPageTyped(orientation, source, static_cast<WORD>(m_nCustomWidth),
                                     static_cast<WORD>(m_nCustomHeight), 2, mediaType, duplex, frontSide);
  } else {
    m_pPrinter->BeginPage(orientation, source, static_cast<BYTE>(size), mediaType, duplex, frontSide);
  }
}

// A complete page of its own, begun and ended here before the job's first page. It reads m_pJob
// without a test, so the caller must have a job. If no bitmap can be made, no sheet is sent.
void CPdlPclXL::SendInstructionPage() {
  std::unique_ptr<CApiObjBitmap> bitmap(m_pJob->NewBitmap(false));
  if (bitmap == nullptr) return;
  // A sheet that could not be drawn is still a sheet: the printer feeds it blank, so that the
  // returned stack stays in step with the second pass.
  DrawStartPageImage(m_pJob, bitmap.get());
  const BYTE source = GetPaperSourceCode(m_pJob);
  const int size = GetPclXlMediaSize(m_pJob);
  if (size == kCustomSize) {
    ComputeCustomSize();
    m_pPrinter->BeginCustomPage(0, source, static_cast<WORD>(m_nCustomWidth), static_cast<WORD>(m_nCustomHeight), 2,
                                -1, false);
  } else {
    m_pPrinter->BeginPage(0, source, static_cast<BYTE>(size), nullptr, -1, false);
  }
  SetPageOrigin();
  m_pPrinter->SetClipToPage();
  m_pPrinter->SetClipMode(1);
  DRAW_BITBLT blt{};
  blt.pSource = bitmap.get();
  if (const BITMAPINFO* info = bitmap->GetBitmapInfo()) {
    blt.cxDst = info->bmiHeader.biWidth;
    // A bitmap stored top row first has a negative height, while the target size must be positive:
    // -3300 gives 3300.
    blt.cyDst = info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
  }
  blt.dwRop = 0xCC0020;
  blt.dwRopBack = 0xCC0020;
  EmitBitBlt(0, &blt);
  // One copy, whatever the job's copy count is.
  m_pPrinter->EndPage(1);
}

// At 600 dpi the margin is 100, so 98 and 99 become 100 while 97 and 101 stay as they are.
// Resolutions other than 300 and 1200 are handled like 600.
LONG CPdlPclXL::SnapPageOrigin(LONG v, LONG dpi) {
  // A sixth of an inch, the printer's own page margin, in device pixels; an offset that
  // falls one or two pixels short of it is that margin rounded down.
  const LONG sixth = dpi == 300 ? 50 : dpi == 1200 ? 200 : 100;
  return v >= sixth - 2 && v < sixth ? sixth : v;
}

void CPdlPclXL::SetPageOrigin() {
  // The job's device pixel 0,0 is the printable area's corner (the surface is the printable
  // area): the page's coordinates start there.
  CApiPrinterData* pd = m_pJob != nullptr ? m_pJob->GetPrinterData() : nullptr;
  const DEVMODEW* dm = DevMode(m_pJob);
  LONG x = 0, y = 0;
  // A failed call may have filled in one of the two values, so both go back to 0.
  if (pd == nullptr || !pd->GetPrintableOffset(&x, &y, static_cast<SHORT>((JobOptions() >> 4) & 0xF))) x = y = 0;
  const LONG dpi = dm != nullptr ? dm->dmPrintQuality : 600;
  m_pPrinter->SetPageOrigin(static_cast<SHORT>(SnapPageOrigin(x, dpi)), static_cast<SHORT>(SnapPageOrigin(y, dpi)));
}

// Leaves the result in m_nCustomWidth and m_nCustomHeight for BeginSheet and SendInstructionPage.
// Without private data the earlier values stay.
void CPdlPclXL::ComputeCustomSize() {
  const qv::pdl::PdlJobView v(m_pJob);
  const MAIN_PRIVATE_DATA* m = v.main;
  if (m == nullptr) return;
  const bool unscaled = v.Unscaled();
  LONG w = unscaled ? static_cast<LONG>(m->paperCustomWidth) : static_cast<LONG>(m->customWidth);
  LONG h = unscaled ? static_cast<LONG>(m->paperCustomLength) : static_cast<LONG>(m->customLength);
  const DWORD unit = (unscaled ? m->paperFlags : m->customUnit) & 0xF;
  // A user size of the model's paper list keeps its own size, in tenths of a millimetre.
  const MD_MEDIA_SIZE* printSize = v.PrintSize();
  if (printSize != nullptr && printSize->ValueID >= 288 && printSize->ValueID <= 291) {
    w = printSize->PageSize[0];
    h = printSize->PageSize[1];
  } else if (unit == 0) {
    // Unit 0 is converted from thousandths of an inch to tenths of a millimetre and rounded: 8500
    // * 0.254 = 2159. Sizes in another unit are taken as they are.
    const double k = static_cast<double>(0.254f);
    w = static_cast<LONG>(std::trunc(w * k + 0.5));
    h = static_cast<LONG>(std::trunc(h * k + 0.5));
  }
  m_nCustomWidth = w;
  m_nCustomHeight = h;
}

// The strings are constants, so the caller must not free them. A null base makes each feature bit
// read as off, which turns an unknown code into "Auto".
const char* CPdlPclXL::GetMediaTypeName(int code, const BYTE* base) {
  auto bit = [&](DWORD offset, int n) {
    if (base == nullptr) return false;
    DWORD v;
    std::memcpy(&v, base + offset, 4);
    return (v & (1u << n)) != 0;
  };
  static const char* const kCustom[] = {"Custom1", "Custom2", "Custom3", "Custom4",
                                        "Custom5", "Custom6", "Custom7", "Custom8"};
  switch (code) {
    case 1: return "Plain";
    case 2: return "Transparency";
    case 257: return "Bond";
    case 258: return "Recycled";
    case 259: return "Vellum";
    case 260: return "Rough";
    case 261: return "LetterHead";
    case 262: return "Color";
    case 263: return "Prepunched";
    case 264: return bit(202, 6) ? "Envelope" : "Emvelope";
    case 265: return "Card Stock";
    case 276: return "Labels";
    case 277: return "Preprinted";
    case 284:
    case 285: return "Auto";
    case 286: return "Coated";
    case 287: return "2nd Side";
    case 288: return "Thick";
    case 289: return "Fine";
    case 290: return "None";
    default:
      // Code 269 gives index 3, "Custom4". Here 266 is a media type and has nothing to do with
      // kCustomSize.
      if (code >= 266 && code <= 273) return kCustom[code - 266];
      return bit(210, 27) ? "None" : "Auto";
  }
}

// ---- pages ----

int CPdlPclXL::EmitStartPage(int, int value, UINT flags) {
  if (m_pJob == nullptr) return 0;
  if (m_dwPageState & PS_PREAMBLE_PENDING) {
    // Cleared first, so that later pages take the other branch and only read brightness and
    // contrast again.
    m_dwPageState &= ~PS_PREAMBLE_PENDING;
    SendJobPreamble(value, flags);
  } else if (const MAIN_PRIVATE_DATA* m = MainPrivate(m_pJob)) {
    m_nBrightness = m->grayscaleAdjust1;
    m_nContrast = m->grayscaleAdjust2;
  }
  // Comes after the preamble, so the job header goes out even if the first page is skipped.
  if (SmartDuplexSkipsStart(flags)) return 0;
  // The last page end left the printer's page open. This page goes on the same sheet, and
  // beginning another would break the stream.
  if (m_dwPageState & PS_SHEET_OPEN) return 0;
  const MAIN_PRIVATE_DATA* m = MainPrivate(m_pJob);
  // The same test as in EmitEndPage, which closed the old session. If the two differ, pages are
  // written without a session or a second one opens inside the first.
  if (m != nullptr && (m->duplexFlags & 2) && (flags & PAGE_FLAG_SECOND_PASS) && (Base32(206) & (1u << 17))) {
    SendSecondPassHeader();
  }
  const BYTE orientation = static_cast<BYTE>(GetFinishingRotation(m_pJob));
  const BYTE source = GetPaperSourceCode(m_pJob);
  const int size = GetPclXlMediaSize(m_pJob);
  if ((flags & PAGE_FLAG_NOT_COUNTED) == 0) ++m_nCountedPages;
  int duplex = static_cast<SHORT>(GetDuplexBindingSide(m_pJob));
  // Swaps the binding sides 0 and 1 for the turned orientations. Negative means no duplex and must
  // stay out, since -1 ^ 1 would give -2.
  if (duplex >= 0 && (Base32(198) & (1u << 28)) && (orientation == 1 || orientation == 3)) duplex ^= 1;
  if ((JobOptions() & 2) && size == kCustomSize) ComputeCustomSize();

  ActivateSmartDuplex(flags);
  DecideCover(flags);
  // A true result means that no normal sheet is begun here. The page setup below follows in both
  // cases.
  if (!BeginSpecialSheet(orientation, source, size, duplex)) {
    const char* mediaType = nullptr;
    if (!Level11()) {
      const DEVMODEW* dm = DevMode(m_pJob);
      mediaType = AutoRule(GetMediaTypeName(dm != nullptr ? dm->dmMediaType : 0, BaseFeatures()));
      if (JobOptions() & 0x100) ++m_nTransparencyListIndex;
    }
    m_bPageBlank = m != nullptr && m->pagesPerSheet == 1 && (m->duplexFlags & 1) == 0 && (m->coverFlags & 1) == 0;
    // Smart duplex with both of these bits set sends the sheet as single-sided.
    if (m_bSmartDuplex && m != nullptr && (m->duplexFlags & 1) && (m->duplexFlags & 8)) duplex = -1;
    BeginSheet(orientation, source, size, mediaType, duplex, false);
  }
  // The default matrix has to come before the origin, which it would otherwise wipe out. Colours
  // and clip are set anew because a PCL XL page does not take them over from the one before.
  m_pPrinter->SetPageDefaultCTM();
  SetPageOrigin();
  m_pPrinter->SetClipToPage();
  if (m_nColorMode == 1) {
    m_pPrinter->SetColorSpace(1);
    m_pPrinter->SetBrushGray(0);
    m_pPrinter->SetPenGray(0);
  } else {
    m_pPrinter->SetColorSpace(2);
    m_pPrinter->SetBrushRGB(0, 0, 0);
    m_pPrinter->SetPenRGB(0, 0, 0);
  }
  m_pPrinter->SetClipMode(1);
  // Clips remembered from the last page no longer hold on this one.
  m_nClipCacheCount = 0;
  return 0;
}

// Needs a job. The name is cut to 31 characters, so the comment built from it takes at most 19 +
// 31 + 7 = 57 characters of the 96-byte buffer.
std::string CPdlPclXL::PaperSizeName() {
  CApiPrinterData* pd = m_pJob->GetPrinterData();
  const auto* size = pd != nullptr ? reinterpret_cast<const MD_MEDIA_SIZE*>(pd->GetDestMediaSize()) : nullptr;
  if (size == nullptr) return {};
  WCHAR text[260] = {};
  if (pd->GetString(size->StringID, text, 260, nullptr, false, 0) <= 0) return {};
  return ToNarrow(text, false).substr(0, 31);
}

void CPdlPclXL::PageComments(bool skipBlank) {
  if (!m_bCountColor) return;
  char text[96];
  std::snprintf(text, sizeof text, "!R! CMNT PaperSize=%s; EXIT;", PaperSizeName().c_str());
  Comment(text);
  // A skipped page still reports its paper size but is left out of the colour and mono counts.
  if (skipBlank) return;
  if (m_bPageUsedColor) {
    // The first number is 1 for a colour page and 0 for a mono one, the second is the copies:
    // "Page=1,3" is a colour page printed three times.
    std::snprintf(text, sizeof text, "!R! CMNT Page=%d,%d; EXIT;", 1, CopyCount());
    ++m_nColorPages;
    m_bPageUsedColor = 0;
  } else {
    std::snprintf(text, sizeof text, "!R! CMNT Page=%d,%d; EXIT;", 0, CopyCount());
    ++m_nMonoPages;
  }
  Comment(text);
}

int CPdlPclXL::EmitEndPage(int phase, BYTE endFlag) {
  if (phase == 0 || m_pJob == nullptr) return 0;
  if (SmartDuplexSkipsEnd(endFlag)) return 0;
  // With bit 0 clear the sheet is not finished: it stays open, and EmitStartPage or EmitEndDoc
  // picks it up from the flag.
  if ((JobOptions() & 1) == 0) {
    m_dwPageState |= PS_SHEET_OPEN;
  } else {
    const bool skip = SkipBlankPage();
    PageComments(skip);
    // Null for a missing feature set as well as for one of another type; the page then prints
    // normally.
    auto* secure = dynamic_cast<CApiSecurePrintSet*>(m_pSecurityFeatureSet);
    const bool withheld = secure != nullptr && secure->IsSheetWithheld();
    // A page that has been begun must also be ended, so a page not to be printed is ended with 0
    // copies instead of being left out.
    m_pPrinter->EndPage(withheld || skip || m_bBlankZeroCopies ? 0 : CopyCount());
    m_dwPageState &= ~PS_SHEET_OPEN;
    const MAIN_PRIVATE_DATA* m = MainPrivate(m_pJob);
    if (m != nullptr && (m->transparencyFlags & 1) && (m->flags & (1u << 12)) == 0 && (m->transparencyFlags & 2) == 0) {
      SendBackingSheet();
    }
    CoverBookkeeping();
  }
  PAGE_INFO_PAIR* list = m_pJob->GetPageList();
  // The cursor moves on only if the page just ended is not marked as the last, since reading the
  // next entry would otherwise run past the list.
  if (list != nullptr && m_nPageListCursor >= 1 && (list[m_nPageListCursor - 1].flags & PAGE_FLAG_LAST_SHEET) == 0 &&
      (list[m_nPageListCursor - 1].flags & PAGE_FLAG_LAST_PAGE) == 0) {
    const PAGE_INFO_PAIR next = list[m_nPageListCursor];
    ++m_nPageListCursor;
    const MAIN_PRIVATE_DATA* m = MainPrivate(m_pJob);
    if (m != nullptr && (m->duplexFlags & 2) && (next.flags & PAGE_FLAG_SECOND_PASS) && (Base32(206) & (1u << 17))) {
      // No end of job between the passes: the next page start writes the new job header.
      m_pPrinter->ClearFontCache(false);
      // The next session starts without the fonts and patterns of this one. If they were still
      // remembered, the second pass would refer to things the printer no longer has.
      m_pPrinter->ClearPatternCache();
      m_pPrinter->ResetState();
      m_pPrinter->CloseDataSource();
      m_pPrinter->EndSession();
    }
  }
  ++m_nPageNumber;
  return 0;
}

int CPdlPclXL::EmitEndDoc(int) {
  if (m_pJob == nullptr) return 0;
  // The open sheet must be counted and ended before the totals are written and the data source
  // closes.
  if (m_dwPageState & PS_SHEET_OPEN) {
    const bool skip = SkipBlankPage();
    PageComments(skip);
    m_pPrinter->EndPage(skip ? 0 : CopyCount());
  }
  if (m_bCountColor && m_nColorPages + m_nMonoPages > 0) {
    const MAIN_PRIVATE_DATA* m = MainPrivate(m_pJob);
    const int copies = m != nullptr ? m->copies : 1;
    char text[96];
    // Sheets were counted once each, so the totals are multiplied here: 2 colour and 3 mono pages
    // in 2 copies give "Color=4, Mono=6".
    std::snprintf(text, sizeof text, "!R! CMNT Color=%d, Mono=%d; EXIT;", m_nColorPages * copies,
                  m_nMonoPages * copies);
    Comment(text);
  }
  // Still pending means that no page ever started: no session is open and no trailer is due.
  if (m_dwPageState & PS_PREAMBLE_PENDING) {
    m_dwPageState &= ~PS_PREAMBLE_PENDING;
    return 0;
  }
  m_pPrinter->CloseDataSource();
  m_pPrinter->EndSession();
  // The trailer of every language; on models whose header opened with F_OF its last bytes are
  // the F_ON that closes the pair.
  LONG counts[2] = {m_nColorPages, m_nMonoPages};
  // Captures nothing, so that it can become a plain function pointer; the counts reach it through
  // the context pointer. They live on this stack frame and must be used before SendDocumentEnd
  // returns.
  const auto log = [](CPDLInit* init, CApiPrintJob* job, void* context) {
    const LONG* n = static_cast<const LONG*>(context);
    init->CreateColorCountLog(job, n[0], n[1]);
  };
  // The plus sign makes the lambda a function pointer, without which the two branches would have
  // no common type.
  SendDocumentEnd(m_pJob, m_bCountColor ? +log : nullptr, counts);
  m_nTransparencyListIndex = 0;
  m_pJob->FlushPrinterData();
  return 0;
}

// The data lies directly behind the structure. The first chunk starts with two bytes that are not
// sent: a cbChunk of 10 passes on 8 bytes, and one below 2 passes on nothing. Later chunks go out
// whole.
int CPdlPclXL::EmitPassThrough(int, DRAW_PASSTHROUGH* p) {
  if (p == nullptr) return 0;
  const BYTE* data = reinterpret_cast<const BYTE*>(p + 1);
  if (p->dwFlags & ESCAPE_FLAG_FIRST) {
    if (p->cbChunk >= 2) m_pPrinter->PassThrough(p->cbChunk - 2, data + 2);
  } else if (p->cbChunk != 0) {
    m_pPrinter->PassThrough(p->cbChunk, data);
  }
  return 0;
}
