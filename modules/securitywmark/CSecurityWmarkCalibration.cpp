// The calibration sample: one page, a raw spooler job of its own, with the pattern of the
// definition and nine samples of its hidden text, one per contrast level.
#include <cstdio>
#include <cstring>

#include "CSecurityWmark.h"
#include "CApiObjects.h"
#include "printer_setup.h"
#include "printerdata/BaseFeatureKeys.h"
#include "platform/locale.h"
#include "platform/basics.h"
#include "platform/loader.h"
#include "platform/msgbox.h"
#include "platform/spooler.h"
#include "platform/sysinfo.h"
#include "platform/time.h"
#include "platform/version.h"

namespace {

constexpr DWORD kAccountingOn = 1u << 2;
constexpr DWORD kAccountingPrompt = 1u << 4;
constexpr DWORD kBlackOnly = 1u << 7;
constexpr int kPromptCancelled = 2;

using PFN_OnManageCodeDlgForCal = int (*)(HANDLE printer, CApiPrinterData* printerData, char* codeOut);

LONG Key(CApiPrinterData* pd, const char* key) {
  return qv::printerdata::BaseFeature(pd != nullptr ? pd->GetBaseFeatures() : nullptr, key);
}

// Wipes a buffer that held a manager code, in a way the compiler keeps.
void Wipe(char* p, size_t n) {
  volatile char* v = p;
  for (size_t i = 0; i < n; ++i) v[i] = 0;
}

// Closes the printer on every way out; a started job that did not finish is aborted, so that
// no half job reaches the printer.
struct SpoolJob {
  HANDLE printer = nullptr;
  bool started = false;
  bool finished = false;
  ~SpoolJob() {
    if (printer == nullptr) return;
    if (started && !finished) AbortPrinter(printer);
    ClosePrinter(printer);
  }
};

}  // namespace

void CSecurityWmark::FreeCalibrationPage() {
  m_calibrationPage.reset();
  m_calibrationTexts.clear();
  m_params.pCalibrationPage = nullptr;
}

const WCHAR* CSecurityWmark::KeepText(std::u16string text) {
  m_calibrationTexts.push_back(std::make_unique<std::u16string>(std::move(text)));
  return m_calibrationTexts.back()->c_str();
}

bool CSecurityWmark::PrintCalibrationSample(CApiPrinterData* pd, const SECURITY_WMARK_RECORD* pDefinition,
                                            DWORD contrast, DWORD shading) {
  const PRINTER_SETUP_BLOCK* setup = pd != nullptr ? pd->GetPrinterSetup() : nullptr;
  if (setup == nullptr || pDefinition == nullptr || pd->GetPrinterName() == nullptr) {
    m_calibrationResult = SWM_CALIBRATION_RESULT::NoPrinterData;
    return false;
  }
  m_calibration = *pDefinition;
  m_calibration.dwContrast = contrast;
  m_calibration.dwShading = shading;
  m_pPrinterData = pd;
  m_pJob = nullptr;
  m_lineText.SetPrinterData(pd);
  m_lineText.SetPrintJob(nullptr);
  const BYTE language = setup->pdlCode;

  // Sending a raw job needs no more than the right to print.
  SpoolJob job;
  std::u16string name = pd->GetPrinterName();
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
  if (!OpenPrinterW(name.data(), &job.printer, &defaults)) {
    job.printer = nullptr;
    m_calibrationResult = SWM_CALIBRATION_RESULT::OpenFailed;
    return false;
  }

  // The manager code lives in this buffer for the one job only, never in the shared setup.
  char code[sizeof setup->jobAccountingCode] = {};
  struct WipeOnExit {
    char* p;
    size_t n;
    ~WipeOnExit() { Wipe(p, n); }
  } wipe{code, sizeof code};
  std::memcpy(code, setup->jobAccountingCode, sizeof code);
  code[sizeof code - 1] = 0;
  const bool accounting = (setup->lockFlags & kAccountingOn) != 0 && Key(pd, "NewPJLJobAccountCmd") != 0 &&
                          Key(pd, "ManageCodeSupport") != 0;
  const bool needsPrompt = accounting && ((setup->lockFlags & kAccountingPrompt) != 0 || code[0] == 0);
  bool prompted = false;
  std::u16string uiLibrary = pd->GetDriverDirectory() != nullptr ? pd->GetDriverDirectory() : u"";
  uiLibrary += u"DEVO31VE.dll";
  if (HMODULE lib = LoadLibraryW(uiLibrary.c_str())) {
    auto prompt = reinterpret_cast<PFN_OnManageCodeDlgForCal>(GetProcAddress(lib, "OnManageCodeDlgForCal"));
    int rc = 0;
    if (prompt != nullptr) {
      rc = prompt(job.printer, pd, code);
      prompted = true;
    }
    FreeLibrary(lib);
    code[sizeof code - 1] = 0;
    if (rc == kPromptCancelled) {
      m_calibrationResult = SWM_CALIBRATION_RESULT::Cancelled;
      return false;
    }
  }
  if (needsPrompt && !prompted) {
    m_calibrationResult = SWM_CALIBRATION_RESULT::PromptUnavailable;
    return false;
  }

  // Without the library there is nothing to print: no job is started for it.
  if (!LoadPatternLibrary()) {
    MessageBoxW(nullptr, u"Cannot load QWPLSWOP.dll", u"JwSWmark.dll", MB_ICONERROR);
    m_calibrationResult = SWM_CALIBRATION_RESULT::LibraryMissing;
    return false;
  }

  std::u16string docName = u"SecurityWatermarkCalibration";
  std::u16string dataType = m_ansiSystem ? u"RAW" : u"raw";
  DOC_INFO_1W doc{docName.data(), nullptr, dataType.data()};
  if (StartDocPrinterW(job.printer, 1, reinterpret_cast<LPBYTE>(&doc)) == 0) {
    m_calibrationResult = SWM_CALIBRATION_RESULT::StartFailed;
    return false;
  }
  job.started = true;
  if (!StartPagePrinter(job.printer)) {
    m_calibrationResult = SWM_CALIBRATION_RESULT::StartFailed;
    return false;
  }

  WriteJobHeader(job.printer, pd, code);
  BYTE* bytes = nullptr;
  DWORD count = 0;
  if (!BuildBackground(language, &bytes, &count, true)) {
    m_calibrationResult = SWM_CALIBRATION_RESULT::BuildFailed;
    return false;
  }
  if (count > 0) {
    DWORD written = 0;
    if (!WritePrinter(job.printer, bytes, count, &written) || written != count) {
      m_calibrationResult = SWM_CALIBRATION_RESULT::WriteFailed;
      return false;
    }
  }
  WriteJobTrailer(job.printer, pd);
  const bool pageEnded = EndPagePrinter(job.printer) != FALSE;
  if (!pageEnded) {
    m_calibrationResult = SWM_CALIBRATION_RESULT::EndFailed;
    return false;
  }
  job.finished = true;
  if (!EndDocPrinter(job.printer)) {
    m_calibrationResult = SWM_CALIBRATION_RESULT::EndFailed;
    return false;
  }
  m_calibrationResult = SWM_CALIBRATION_RESULT::Printed;
  return true;
}

void CSecurityWmark::BuildCalibrationPage(const MD_MEDIA_SIZE& media) {
  FreeCalibrationPage();
  CApiPrinterData* pd = m_pPrinterData;
  auto page = std::make_unique<CALIBRATION_PAGE>();
  std::memset(page.get(), 0, sizeof *page);
  std::unique_ptr<CSWTextSource> texts = qv::swm::CreateTextSource(pd, m_ansiSystem);

  const LONG H = media.ValueID == 1 ? 792 : 841;
  const LONG L = MulDiv(media.PageOffsetPort[0], 72, 254);
  LONG screenDpi = 96;
  if (HDC screen = GetDC(nullptr)) {
    screenDpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
  }
  const LONG Y0 = MulDiv(media.PageOffsetPort[1], 72, 254) + MulDiv(14, screenDpi, 72);
  const LONG Y1 = static_cast<LONG>(Y0 + 18.5);
  const LONG Y2 = static_cast<LONG>(Y1 + 31.5);
  const LONG Y3 = static_cast<LONG>(Y2 + 22.5);
  const LONG Y4 = Y3 + 47;
  const LONG Y5 = Y4 + 513;
  const LONG Y6 = static_cast<LONG>(Y5 + 2.25);
  const LONG Y7 = static_cast<LONG>(Y6 + 13.25);
  const LONG Y8 = static_cast<LONG>(Y7 + 2.25);
  const LONG Y9 = Y8 + 13;
  const LONG Y10 = Y9 + 13;
  const LONG Y11 = Y10 + 38;

  auto text = [&](WORD id) { return Text(texts.get(), id); };
  auto put = [&](SWM_PAGE_TEXT& t, std::u16string s, LONG x, LONG y, LONG size, LONG style, LONG align) {
    t.pText = KeepText(std::move(s));
    t.x = x;
    t.y = y;
    t.size = size;
    t.style = style;
    t.alignment = align;
  };

  put(page->title, text(8160), L, Y0, 14, 3, 0);
  put(page->printerName, pd != nullptr && pd->GetFullPrinterName() != nullptr ? pd->GetFullPrinterName() : u"", L + 540,
      Y0, 14, 2, 2);
  put(page->banner, text(8161), L + 270, Y1 + 2, 21, 3, 1);
  page->bannerBox = SWM_PAGE_BOX{L, L + 540, Y1, Y1 + 27, 1};

  char date[32] = {};
  if (GetDateFormatA(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, date, 32) <= 0) date[0] = 0;
  WCHAR wideDate[32] = {};
  m_lineText.ToWide(wideDate, date, 32);
  put(page->date, text(8162) + std::u16string(wideDate), L, Y2, 9, 3, 0);

  std::u16string version;
  std::u16string file = pd != nullptr && pd->GetDriverDirectory() != nullptr ? pd->GetDriverDirectory() : u"";
  file += u"QWSW31RT.dll";
  DWORD handle = 0;
  const DWORD infoSize = GetFileVersionInfoSizeW(file.c_str(), &handle);
  if (infoSize > 0) {
    std::vector<BYTE> info(infoSize);
    void* p = nullptr;
    UINT len = 0;
    if (GetFileVersionInfoW(file.c_str(), 0, infoSize, info.data()) &&
        VerQueryValueW(info.data(), u"\\VarFileInfo\\Translation", &p, &len) && len >= 4) {
      WORD pair[2];
      std::memcpy(pair, p, sizeof pair);
      char query[64];
      std::snprintf(query, sizeof query, "\\StringFileInfo\\%04x%04x\\FileVersion", pair[0], pair[1]);
      std::u16string q(query, query + std::strlen(query));
      if (VerQueryValueW(info.data(), q.c_str(), &p, &len) && p != nullptr) {
        const auto* v = static_cast<const WCHAR*>(p);
        version.assign(v, std::char_traits<char16_t>::length(v));
      }
    }
  }
  put(page->version, text(8163) + version, L + 540, Y2, 9, 3, 2);
  put(page->instruction1, text(8164), L, Y3, 11, 3, 0);
  put(page->instruction2, text(8165), L, Y3 + 13, 11, 3, 0);
  put(page->settingsHeading, text(8166), L, Y6, 11, 0, 0);
  page->rule1 = SWM_PAGE_LINE{L, Y5, L + 270, Y5, 0};

  const PRINTER_SETUP_BLOCK* setup = pd != nullptr ? pd->GetPrinterSetup() : nullptr;
  const bool blackOnly = setup != nullptr && (setup->lockFlags & kBlackOnly) != 0;
  WORD colorId = 1877;
  if (m_calibration.crColor == SWM_COLOR_BLACK || blackOnly) colorId = 1870;
  else if (m_calibration.crColor == SWM_COLOR_CYAN) colorId = 1875;
  put(page->colorLabel, text(8059), L, Y8, 11, 3, 0);
  put(page->colorName, text(colorId), L + 180, Y8, 11, 3, 0);
  put(page->patternLabel, text(8060), L, Y9, 11, 3, 0);
  put(page->patternName, m_calibration.dwPattern <= 7 ? text(static_cast<WORD>(8120 + m_calibration.dwPattern)) : u"",
      L + 180, Y9, 11, 3, 0);
  put(page->shadingLabel, text(8131), L, Y10, 11, 3, 0);
  const WORD shadingIds[] = {8140, 8145, 8144};
  put(page->shadingName, m_calibration.dwShading <= 2 ? text(shadingIds[m_calibration.dwShading]) : u"", L + 180, Y10,
      11, 3, 0);
  page->rule2 = SWM_PAGE_LINE{L, Y7, L + 270, Y7, 0};

  for (LONG k = 0; k < 9; ++k) {
    SWM_CONTRAST_SAMPLE& s = page->samples[k];
    const LONG row = k / 3, column = k % 3;
    s.pLabel = KeepText(text(static_cast<WORD>(8150 + k)));
    s.contrast = k + 1;
    s.boxLeft = L + 207 * column;
    s.boxRight = s.boxLeft + 126;
    s.boxTop = Y4 + 171 * row;
    s.boxBottom = s.boxTop + 126;
    s.labelX = s.boxLeft;
    s.labelY = s.boxBottom + 4;
    s.labelSize = 11;
    s.labelStyle = 3;
  }
  const SWM_CONTRAST_SAMPLE& chosen = page->samples[m_calibration.dwContrast <= 8 ? m_calibration.dwContrast : 0];
  page->selectionFrame = SWM_PAGE_BOX{chosen.boxLeft, chosen.boxRight, chosen.boxTop, chosen.boxBottom, 0};
  put(page->selectionLabel, text(8167), chosen.boxLeft, chosen.boxBottom + 19, 11, 3, 0);
  page->rule3 = SWM_PAGE_LINE{L, Y11, L + 540, Y11, 0};

  const WORD primary = pd != nullptr ? static_cast<WORD>(pd->GetUserLanguage() & 0x3FF) : 0;
  const int family = GetOsFamily();
  if (primary == 0x11) {
    m_calibrationFace = family == 3 ? "MS PGothic" : "Ms UI Gothic";
  } else if (primary == 0x1E) {
    m_calibrationFace = family == 3 ? "Sans Serif" : "Microsoft Sans Serif";
  } else {
    m_calibrationFace = family == 2 ? "Microsoft Sans Serif" : "Arial";
  }
  page->pFaceName = m_calibrationFace.c_str();
  page->bFlag860 = 1;

  // Bottom-up coordinates, as the page description measures them.
  auto flipText = [H](SWM_PAGE_TEXT& t) { t.y = H - t.y - t.size; };
  auto flipBox = [H](SWM_PAGE_BOX& b) { b.top = H - b.top, b.bottom = H - b.bottom; };
  auto flipLine = [H](SWM_PAGE_LINE& l) { l.y1 = H - l.y1, l.y2 = H - l.y2; };
  for (SWM_PAGE_TEXT* t : {&page->title, &page->printerName, &page->banner, &page->date, &page->version,
                           &page->instruction1, &page->instruction2, &page->settingsHeading, &page->colorLabel,
                           &page->colorName, &page->patternLabel, &page->patternName, &page->shadingLabel,
                           &page->shadingName, &page->selectionLabel}) {
    flipText(*t);
  }
  flipBox(page->bannerBox);
  flipBox(page->selectionFrame);
  flipLine(page->rule1);
  flipLine(page->rule2);
  flipLine(page->rule3);
  for (SWM_CONTRAST_SAMPLE& s : page->samples) {
    s.labelY = H - s.labelY - s.labelSize;
    s.boxTop = H - s.boxTop;
    s.boxBottom = H - s.boxBottom;
  }
  m_calibrationPage = std::move(page);
  m_params.pCalibrationPage = m_calibrationPage.get();
}
