/*
 * Puts the security watermark pattern on the pages of a job. PrepareSelected resolves the chosen
 * definition into m_working; DrawOnPage decides for the page and hands over to EmitPatternPage,
 * which loads the pattern library and calls BuildBackground. That fills m_params, asks the library
 * for the size and then for the data, and returns stream bytes or, in overprint mode, draws a
 * bitmap itself. The result is used again while page size, orientation and definition name stay
 * the same. BeginJob has to come before a job's first page, since it clears what is carried from
 * page to page.
 */
#include "CSecurityWmark.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "CApiObjects.h"
#include "CSecurityWmarkLinkFromToReg.h"
#include "SWSelection.h"
#include "printer_setup.h"
#include "printerdata/BaseFeatureKeys.h"
#include "platform/basics.h"
#include "platform/loader.h"
#include "platform/sysinfo.h"

namespace {

constexpr DWORD kBlackOnly = 1u << 7;  // setup lockFlags
constexpr WORD kSecurityWmarkSection = 60000;
constexpr BYTE kHalftoneReset[] = {0xC0, 0x00, 0xF8, 0x21, 0x6D};  // DeviceMatrix 0, SetHalftoneMethod
constexpr DWORD kSrcAnd = 0x00880000;
constexpr DWORD kWhiteness = 0x00FF0062;

// One source for the whole process, shared by all objects of the class. LoadPatternLibrary looks
// at it before the library file, so it has to be set before the first load; an object that already
// holds the library keeps using that.
CSecurityWmark::PatternSource& Seam() {
  static CSecurityWmark::PatternSource source;
  return source;
}

LONG Key(CApiPrinterData* pd, const char* key) {
  return qv::printerdata::BaseFeature(pd != nullptr ? pd->GetBaseFeatures() : nullptr, key);
}

// The host raster mode of the setup renders every page as a bitmap: the pattern must then be
// drawn over it.
bool OverprintForced(CApiPrinterData* pd) {
  const PRINTER_SETUP_BLOCK* s = pd != nullptr ? pd->GetPrinterSetup() : nullptr;
  return s != nullptr && (s->pdlFlags & SETUP_PDL_GDI_MODE) != 0;
}

bool BlackOnly(CApiPrinterData* pd) {
  const PRINTER_SETUP_BLOCK* s = pd != nullptr ? pd->GetPrinterSetup() : nullptr;
  return s != nullptr && (s->lockFlags & kBlackOnly) != 0;
}

const MD_RESOLUTION* Resolution(CApiPrinterData* pd) {
  return reinterpret_cast<const MD_RESOLUTION*>(pd != nullptr ? pd->GetCurrentResolution() : nullptr);
}

// The rest of out is filled with zeros, not just terminated: BuildBackground compares whole name
// arrays with memcmp, and leftovers behind the terminator would look like a change of definition.
void CopyWide(WCHAR* out, size_t capacity, const WCHAR* in, size_t inCapacity) {
  size_t n = 0;
  for (; n + 1 < capacity && n < inCapacity && in[n] != 0; ++n) out[n] = in[n];
  std::fill(out + n, out + capacity, WCHAR(0));
}

// A field filled to its last character has no terminator; find then returns the end and the whole
// field is taken.
std::u16string Field(const WCHAR* f, size_t capacity) { return std::u16string(f, std::find(f, f + capacity, u'\0')); }

// Appends one command that removes a font by name. The length goes low byte first, so a name of 8
// characters has 08 00 in front of it, and the command is 15 bytes long.
void Append(std::vector<BYTE>& out, const char* name) {
  const size_t n = std::strlen(name);
  const BYTE head[] = {0xC8, 0xC1, static_cast<BYTE>(n & 0xFF), static_cast<BYTE>(n >> 8)};
  out.insert(out.end(), head, head + 4);
  out.insert(out.end(), name, name + n);
  const BYTE tail[] = {0xF8, 0xA8, 0x55};  // FontName, RemoveFont
  out.insert(out.end(), tail, tail + 3);
}

}  // namespace

void CSecurityWmark::SetPatternSource(PatternSource source) { Seam() = std::move(source); }

CSecurityWmark::CSecurityWmark() {
  m_hMemDC = CreateCompatibleDC(nullptr);
  m_ansiSystem = GetOsFamily() == 3;
}

CSecurityWmark::~CSecurityWmark() {
  if (m_hMemDC != nullptr) {
    RestoreDC(m_hMemDC, -1);
    DeleteDC(m_hMemDC);
  }
  FreeCalibrationPage();
  FreePatternLibrary();
}

// Gives 3 for a platform that is not NT, 2 for NT with major version 5, and 1 for other NT
// versions and when the call fails. The constructor tests for 3 alone.
int CSecurityWmark::GetOsFamily() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExW(&info)) return 1;
  if (info.dwPlatformId != VER_PLATFORM_WIN32_NT) return 3;
  return info.dwMajorVersion == 5 ? 2 : 1;
}

// With m_prepared false the first page fills the parameter block anew, and an empty m_lastName
// keeps that page from counting as a change of definition. The list of definitions is read again
// for the new job, and LogOnce may speak once more.
bool CSecurityWmark::BeginJob() {
  m_prepared = false;
  m_pSelected = nullptr;
  m_rebuildNext = false;
  m_lastName[0] = 0;
  m_definitionsLoaded = false;
  m_definitions.clear();
  m_missingLogged = false;
  return true;
}

void CSecurityWmark::LogOnce(const char* what) {
  if (m_missingLogged) return;
  m_missingLogged = true;
  OutputDebugStringA(what);
}

// The first call settles the source; later calls leave it in place whatever they pass.
// m_pPrinterData has to be set before it.
void CSecurityWmark::CreateTexts(bool narrow) {
  if (m_texts == nullptr) m_texts = qv::swm::CreateTextSource(m_pPrinterData, narrow);
}

// Copies the section into m_selection, so the returned pointer is to the member and its content
// changes with the next call. On failure m_hasSelection is false, which makes Resolve fail as
// well, even though m_selection still holds the earlier bytes.
WMARK_SELECTION* CSecurityWmark::Selection(CApiPrinterData* pd) {
  m_hasSelection = false;
  PRIVATE_SECTION_HEADER* h = pd != nullptr ? pd->GetPrivateData(kSecurityWmarkSection, 0) : nullptr;
  if (h == nullptr) return nullptr;
  DWORD size = 0;
  // The header lies in a byte block, so the size is copied out rather than read through a possibly
  // misaligned pointer.
  std::memcpy(&size, &h->dwSize, sizeof size);
  // A section too short for its layout is treated as missing rather than read past its end.
  if (size < sizeof(WMARK_SELECTION)) return nullptr;
  std::memcpy(&m_selection, h, sizeof m_selection);
  m_hasSelection = true;
  return &m_selection;
}

// Reads the list once after BeginJob. A failed read is not remembered, so the next call tries
// again; a list that was read but is empty counts as loaded.
bool CSecurityWmark::LoadDefinitions() {
  if (m_definitionsLoaded) return true;
  m_pMain = m_pPrinterData != nullptr ? m_pPrinterData->GetMainPrivateData() : nullptr;
  CSecurityWmarkLinkFromToReg store(reinterpret_cast<BYTE*>(m_pMain), m_hasSelection ? &m_selection : nullptr,
                                    m_pPrinterData);
  if (!store.LoadList()) return false;
  m_definitions.clear();
  // The store is local to this method, so the records are copied out of it before it goes.
  for (DWORD i = 0; i < store.GetCount(); ++i) {
    if (const SECURITY_WMARK_RECORD* r = store.GetAt(i)) m_definitions.push_back(*r);
  }
  m_definitionsLoaded = true;
  return true;
}

std::u16string CSecurityWmark::Text(CSWTextSource* pTexts, WORD id) {
  WCHAR buffer[400] = {};
  qv::swm::LoadText(pTexts, id, buffer, 400);
  return Field(buffer, 400);
}

// Index 0 to 3 picks by position, a higher one by the name in the selection. With two definitions,
// index 2 fails, while index 5 with an unknown or empty name takes the first of them.
bool CSecurityWmark::Resolve(Resolved* pOut) {
  if (!m_hasSelection || !LoadDefinitions()) return false;
  const DWORD index = m_selection.dwSelectedIndex;
  if (index > 3) {
    if (m_definitions.empty()) return false;
    const std::u16string wanted = Field(m_selection.szName, 40);
    auto it = std::find_if(m_definitions.begin(), m_definitions.end(), [&](const SECURITY_WMARK_RECORD& r) {
      return !wanted.empty() && Field(r.szName, 40) == wanted;
    });
    pOut->record = it != m_definitions.end() ? *it : m_definitions.front();
    // The name asked for is kept even when the first record stands in for it: BuildBackground
    // detects a change by this name, not by the record found.
    pOut->name = wanted;
    return true;
  }
  if (index >= m_definitions.size()) return false;
  pOut->record = m_definitions[index];
  pOut->name = Field(pOut->record.szName, 40);
  // A default entry prints its name in the user's language, whatever text is stored.
  if (pOut->record.dwNameTextId != 0) {
    WCHAR buffer[400] = {};
    if (qv::swm::LoadText(m_texts.get(), static_cast<WORD>(pOut->record.dwNameTextId), buffer, 400) > 0) {
      m_lineText.CopyText(pOut->record.szLine1Text, 40, buffer, 400);
      pOut->name = Field(pOut->record.szLine1Text, 40);
    }
  }
  return true;
}

// Returns true when a definition was found and is to be drawn over the page; false covers both a
// pattern that goes under it and a failure. m_pSelected points at m_working, so later changes
// there reach DrawOnPage and SetupBackgroundParams.
bool CSecurityWmark::PrepareSelected(int, CApiPDL*, CApiPrintJob* pJob, int) {
  CApiPrinterData* pd = pJob != nullptr ? pJob->GetPrinterData() : nullptr;
  if (Selection(pd) == nullptr) return false;
  m_pPrinterData = pd;
  m_pJob = pJob;
  m_lineText.SetPrinterData(pd);
  m_lineText.SetPrintJob(pJob);
  // pJob is not null here: without a job pd is null and Selection has already failed.
  CreateTexts(pJob->GetPlatform() == 3);
  Resolved found;
  if (!Resolve(&found)) return false;
  m_working = found.record;
  m_pSelected = &m_working;
  if (OverprintForced(pd)) m_working.bOverprint = 1;
  return m_working.bOverprint != 0;
}

// Returns false when the job has no usable selection section; a page that gets no pattern for
// another reason still returns true.
bool CSecurityWmark::DrawOnPage(int pdlKind, CApiPDL* pPdl, CApiPrintJob* pJob, int event, LONG, LONG, LONG, LONG,
                                FLOAT, LONG pageNumber, const PAGE_INFO_PAIR* pPageInfo) {
  // Page value and flags are taken at event 0 and kept, because an overprinted page is drawn at
  // event 1 and is judged by the same values.
  if (pPageInfo != nullptr && event == 0) {
    m_pageValue = pPageInfo->page;
    m_pageFlags = pPageInfo->flags;
  }
  const bool overprint = m_pSelected != nullptr && m_pSelected->bOverprint != 0;
  // A pattern under the page is drawn at event 0, one over it at event 1; the other event passes
  // without output.
  if (event != (overprint ? 1 : 0)) return true;
  if (pdlKind != 0) return true;
  CApiPrinterData* pd = pJob != nullptr ? pJob->GetPrinterData() : nullptr;
  if (Selection(pd) == nullptr) return false;
  m_pPrinterData = pd;
  m_pJob = pJob;
  m_pPdl = pPdl;
  m_lineText.SetPrinterData(pd);
  m_lineText.SetPrintJob(pJob);

  DWORD page = static_cast<DWORD>(pageNumber);
  // With this flag the stored value replaces the caller's number: value 3 and pageNumber 7 test
  // page 3 against the selection.
  if ((m_pageFlags & 0x80) != 0) page = m_pageValue;
  if (page != 0) {
    if (!qv::swm::IsPageSelected(m_selection, page)) return true;
  } else {
    const bool cover = (m_pageFlags & 0x400) != 0;
    // A page without a number is not tested against the page selection. A cover follows
    // dwPrintOnCover; another page is skipped when flag 0x40 is set or its value is 0.
    if (!cover && ((m_pageFlags & 0x40) != 0 || m_pageValue == 0)) return true;
    if (cover && m_selection.dwPrintOnCover == 0) return true;
  }
  if (m_selection.dwEnabled == 0) return true;
  if (pPdl != nullptr && !pPdl->CanDrawSecurityWatermark()) return true;
  EmitPatternPage(pdlKind);
  // EmitPatternPage's result is not used, so this call follows a passed CanDrawSecurityWatermark
  // even when the library could not be loaded.
  if (pPdl != nullptr) pPdl->EndSecurityWatermark();
  return true;
}

int CSecurityWmark::EmitPatternPage(int pdlKind) {
  if (!LoadPatternLibrary()) {
    // Pages go on without the pattern; the print thread shows no message box.
    LogOnce("QWSW31RT: cannot load the pattern library (QWPLSWOP.dll); pages print without the pattern\n");
    return 0;
  }
  BYTE* bytes = nullptr;
  DWORD count = 0;
  if (!BuildBackground(pdlKind, &bytes, &count, false)) return 0;
  // In overprint mode count stays 0, since BuildBackground has drawn the bitmap itself. Otherwise
  // bytes points into m_output, which the next build frees, so it is written at once.
  if (count > 0 && m_pJob != nullptr) {
    m_pJob->WritePrinterData(bytes, count);
    if (Key(m_pPrinterData, "SWMKShadingMethod") != 1) m_pJob->WritePrinterData(kHalftoneReset, sizeof kHalftoneReset);
  }
  return 1;
}

// Does nothing once a library or source is in use. A failed load is not remembered: the next page
// tries again, while LogOnce keeps the message to one per job.
bool CSecurityWmark::LoadPatternLibrary() {
  if (m_hPatternLib != nullptr || m_seamLoaded) return true;
  if (Seam()) {
    m_seamLoaded = true;
    return true;
  }
  if (m_pPrinterData == nullptr || m_pPrinterData->GetDriverDirectory() == nullptr) return false;
  // A plain name inside the driver directory, never a path taken from the settings.
  std::u16string path = m_pPrinterData->GetDriverDirectory();
  // The name is joined on with no separator, so the driver directory has to end in one.
  path += Key(m_pPrinterData, "SWMKShadingMethod") == 1 ? u"QWPLSWO1.dll" : u"QWPLSWOP.dll";
  m_hPatternLib = LoadLibraryW(path.c_str());
  return m_hPatternLib != nullptr;
}

void CSecurityWmark::FreePatternLibrary() {
  if (m_hPatternLib != nullptr) FreeLibrary(m_hPatternLib);
  m_hPatternLib = nullptr;
  m_seamLoaded = false;
}

// If the library lacks the entry point, m_params stays untouched; BuildBackground has set cbOutput
// to 0 before, so this comes out as an empty page.
void CSecurityWmark::CallLibrary() {
  if (m_seamLoaded) {
    if (Seam()) Seam()(&m_params);
    return;
  }
  auto fn = reinterpret_cast<PFN_CreateBackGround>(GetProcAddress(m_hPatternLib, "CreateBackGround"));
  if (fn != nullptr) fn(&m_params);
}

// Translates the definition into the library's parameter block. It fails when private data or base
// features are missing or no definition resolves, with the block then partly filled;
// BuildBackground clears m_prepared so that the next page starts over.
bool CSecurityWmark::SetupBackgroundParams(int pdlKind, bool calibration) {
  CApiPrinterData* pd = m_pPrinterData;
  // New parameters need new output: with the stored size at 0, a page of real size does not match
  // in BuildBackground and is built again.
  m_cachedCx = m_cachedCy = 0;
  m_params.dwVersion = SWM_PARAMS_VERSION;
  m_params.dwOutputMode = pdlKind == 3 ? SWM_OUTPUT_VPDL : SWM_OUTPUT_PCLXL;
  const MD_RESOLUTION* res = Resolution(pd);
  m_params.dwResolution = res != nullptr ? res->Resolution[0] : 0;

  const MAIN_PRIVATE_DATA* main = pd != nullptr ? pd->GetMainPrivateData() : nullptr;
  const BYTE* base = pd != nullptr ? pd->GetBaseFeatures() : nullptr;
  if (main == nullptr || base == nullptr) return false;
  // Read once per object; a missing, zero or negative value becomes 5.
  if (m_baseDensity == 0) {
    const LONG density = Key(pd, "SWMKBaseDensity");
    m_baseDensity = density > 0 ? static_cast<DWORD>(density) : 5;
  }
  m_params.dwBaseDensity = m_baseDensity;

  if (Key(pd, "ColorPrinter") != 0) {
    const LONG uiType = Key(pd, "ColorUIType");
    if ((main->colorModeFlags & (1u << 4)) != 0 || Key(pd, "DefaultBPP") == 4) {
      m_params.dwBitsPerPixel = 4;
    } else {
      m_params.dwBitsPerPixel = (uiType == 4 || uiType == 6) ? 2 : 1;
    }
  } else {
    m_params.dwBitsPerPixel = ((main->qualityFlags & 1) != 0 && pdlKind != 2) ? 2 : 1;
  }

  const SECURITY_WMARK_RECORD* def = nullptr;
  if (calibration) {
    def = &m_calibration;
  } else if (m_pSelected != nullptr) {
    def = m_pSelected;
  } else {
    // Reached when no definition is held, as after BuildBackground has seen the name change and
    // set m_pSelected to null.
    Resolved found;
    if (!Resolve(&found)) return false;
    m_working = found.record;
    m_pSelected = &m_working;
    def = m_pSelected;
  }

  // The library counts patterns from 1, so a stored 0 becomes 1; a value past the last pattern
  // becomes 0.
  m_params.dwPattern = def->dwPattern <= SWM_PATTERN_LAST ? def->dwPattern + 1 : 0;
  m_lineText.ComposeLineText(def->dwLine1Item, m_params.szLine1, def->szLine1Text);
  m_lineText.ComposeLineText(def->dwLine2Item, m_params.szLine2, def->szLine2Text);
  m_lineText.ComposeLineText(def->dwLine3Item, m_params.szLine3, def->szLine3Text);
  std::fill(std::begin(m_params.szFooter), std::end(m_params.szFooter), WCHAR(0));
  if (def->bFooter != 0) {
    // The footer repeats the first composed line that is not empty, so the three lines have to be
    // composed before it. If all are empty, the footer stays empty too.
    const WCHAR* from = m_params.szLine1[0] != 0 ? m_params.szLine1 : m_params.szLine2[0] != 0 ? m_params.szLine2 : m_params.szLine3;
    CopyWide(m_params.szFooter, 128, from, 64);
  }
  m_params.dwFooterPosition = def->dwFooterPosition;
  m_params.bCalibration = 0;
  std::memset(m_params.szFaceName, 0, sizeof m_params.szFaceName);
  // strnlen copes with a stored name that fills its field; the cut at 31 bytes leaves the zero
  // fill as terminator.
  std::memcpy(m_params.szFaceName, def->szFaceName, strnlen(def->szFaceName, std::min(sizeof def->szFaceName, size_t{31})));
  m_params.dwSize = def->dwSize;
  m_params.dwAngle = def->dwAngle;
  m_params.dwNoOutline = def->bOutline == 0 ? 1 : 0;
  // Black wins over the stored colour when the setup or the colour mode asks for it. The result, 0
  // black, 1 cyan, 2 magenta, also picks the ink in EmitPatternBitmap.
  if (def->crColor == SWM_COLOR_BLACK || BlackOnly(pd) || (main->colorMode & 7) == 2) {
    m_params.dwColor = 0;
  } else {
    m_params.dwColor = def->crColor == SWM_COLOR_CYAN ? 1 : 2;
  }
  // The library has an order of its own: bold 0, bold italic 1, italic 2, plain 3.
  switch (def->dwStyle) {
    case 0: m_params.dwStyle = 3; break;
    case SWM_STYLE_ITALIC: m_params.dwStyle = 2; break;
    case SWM_STYLE_BOLD: m_params.dwStyle = 0; break;
    case SWM_STYLE_BOLD | SWM_STYLE_ITALIC: m_params.dwStyle = 1; break;
    default: break;
  }
  m_params.dwShading = def->dwShading;
  m_params.dwContrast = def->dwContrast + 1;
  m_params.bDownloadFonts = 1;
  m_params.bOverprint = def->bOverprint != 0 ? 1 : 0;
  if (OverprintForced(pd)) m_params.bOverprint = 1;
  // Comes after the forced overprint so that calibration wins over it. The font test has to be
  // last, because it depends on the final mode: a bitmap needs no fonts on the printer.
  if (calibration) m_params.bOverprint = 0;
  if (m_params.bOverprint != 0) m_params.bDownloadFonts = 0;
  return true;
}

// False means that no library is loaded. True with a null pointer and count 0 means a page without
// stream bytes, be it drawn as a bitmap, empty or failed.
bool CSecurityWmark::BuildBackground(int pdlKind, BYTE** ppBytes, DWORD* pCount, bool calibration) {
  *ppBytes = nullptr;
  *pCount = 0;
  if (m_hPatternLib == nullptr && !m_seamLoaded) return false;
  CApiPrinterData* pd = m_pPrinterData;
  if (m_texts == nullptr && m_pJob != nullptr) CreateTexts(m_pJob->GetPlatform() == 3);
  m_pMain = pd != nullptr ? pd->GetMainPrivateData() : nullptr;

  // Both are read before SetupBackgroundParams overwrites the block: they tell which fonts the
  // previous definition left on the printer.
  const bool wasOverprint = m_params.bOverprint != 0;
  const bool hadFooter = m_params.szFooter[0] != 0;
  bool changed = false;
  WCHAR previousName[40];
  std::memcpy(previousName, m_lastName, sizeof previousName);
  if (!calibration) {
    Selection(pd);
    Resolved found;
    if (Resolve(&found)) {
      WCHAR name[40];
      CopyWide(name, 40, found.name.c_str(), found.name.size());
      // An empty m_lastName marks the first page, which is no change. Clearing m_pSelected makes
      // SetupBackgroundParams resolve the new definition.
      if (m_lastName[0] != 0 && std::memcmp(name, m_lastName, sizeof name) != 0) {
        changed = true;
        m_pSelected = nullptr;
      }
      std::memcpy(m_lastName, name, sizeof name);
    }
  }
  if (!m_prepared || changed) {
    if (!SetupBackgroundParams(pdlKind, calibration)) {
      m_prepared = false;
      // The fonts of the previous definition are still on the printer: the next page that
      // prepares the block must still remove them.
      if (changed) std::memcpy(m_lastName, previousName, sizeof previousName);
      return true;
    }
    m_prepared = true;
  }

  LONG cx = 0, cy = 0, pcx = 0, pcy = 0, ox = 0, oy = 0;
  LONG orientation = 1;
  const MD_RESOLUTION* res = Resolution(pd);
  const LONG dpiX = res != nullptr ? res->Resolution[0] : 0;
  const LONG dpiY = res != nullptr ? res->Resolution[1] : 0;
  if (!calibration) {
    // The orientation code is in bits 4 to 7 of the job options: 0x25 gives 2. Without a job or
    // options it is 1, portrait.
    const SHORT code = m_pJob != nullptr && m_pJob->GetJobOptions() != nullptr
                           ? static_cast<SHORT>((*m_pJob->GetJobOptions() >> 4) & 0xF)
                           : SHORT{1};
    if (pd != nullptr) {
      if (!pd->GetPaperSize(&cx, &cy, code)) cx = cy = 0;
      if (!pd->GetPrintableAreaSize(&pcx, &pcy, code)) pcx = pcy = 0;
      if (!pd->GetPrintableOffset(&ox, &oy, code)) ox = oy = 0;
      orientation = pd->GetOrientation(code);
    }
    FreeCalibrationPage();
  } else {
    orientation = 1;
    const WORD lang = pd != nullptr ? pd->GetUserLanguage() : 0;
    // Letter (1) for the three North American languages, A4 (9) for others.
    const WORD paper = (lang == 0x0409 || lang == 0x1009 || lang == 0x0C0C) ? 1 : 9;
    const MD_MEDIA_SIZE* found = nullptr;
    for (WORD i = 0; pd != nullptr; ++i) {
      MODEL_RECORD_HEADER* h = pd->GetModelRecord(MDT_MEDIA_SIZE, i);
      if (h == nullptr || h->dwSize < sizeof(MD_MEDIA_SIZE)) break;
      const auto* m = reinterpret_cast<const MD_MEDIA_SIZE*>(h);
      if (m->ValueID >= 296) break;
      if (m->ValueID == paper) {
        found = m;
        break;
      }
      // i is a WORD and would wrap from 0xFFFF to 0, and the loop would start over without this
      // stop.
      if (i == 0xFFFF) break;
    }
    if (found != nullptr) {
      WORD refX = 0, refY = 0;
      const BYTE* base = pd->GetBaseFeatures();
      if (base != nullptr && reinterpret_cast<const MODEL_RECORD_HEADER*>(base)->dwSize >= sizeof(MD_BASE)) {
        refX = reinterpret_cast<const MD_BASE*>(base)->RefResolution[0];
        refY = reinterpret_cast<const MD_BASE*>(base)->RefResolution[1];
      }
      // Offsets and printable size are in tenths of a millimetre, 254 to the inch: 50 at 600 dpi
      // gives 118 pixels. The page size is in units of the model's reference resolution and is
      // scaled by that instead.
      ox = MulDiv(found->PageOffsetPort[0], dpiX, 254);
      oy = MulDiv(found->PageOffsetPort[1], dpiY, 254);
      cx = refX != 0 ? MulDiv(found->PageSize[0], dpiX, refX) : 0;
      cy = refY != 0 ? MulDiv(found->PageSize[1], dpiY, refY) : 0;
      pcx = MulDiv(found->PrintablePort[0], dpiX, 254);
      pcy = MulDiv(found->PrintablePort[1], dpiY, 254);
      BuildCalibrationPage(*found);
    }
    m_params.pCalibrationPage = m_calibrationPage.get();
  }

  // The page matches the last one built, so the kept result serves again. In overprint mode the
  // held bitmap is drawn without new bits; otherwise the kept bytes are returned.
  if (cx == m_cachedCx && cy == m_cachedCy && orientation == m_orientation && !m_rebuildNext && !changed) {
    if (m_params.bOverprint != 0 && pdlKind == 0) {
      EmitPatternBitmap(nullptr, m_params.cbOutput, m_params.dwBitmapWidth, m_params.dwBitmapHeight,
                        m_params.dwColor, false);
    } else if (m_params.pOutput != nullptr) {
      *ppBytes = m_params.pOutput;
      *pCount = m_params.cbOutput;
    }
    return true;
  }

  m_cachedCx = cx;
  m_cachedCy = cy;
  m_orientation = orientation;
  // The box goes to the library in points: an offset of 100 pixels at 600 dpi becomes 12.
  m_params.nLeft = dpiX > 0 ? MulDiv(ox, 72, dpiX) : 0;
  m_params.nRight = dpiX > 0 ? MulDiv(ox + cx, 72, dpiX) : 0;
  m_params.nTop = dpiY > 0 ? MulDiv(oy, 72, dpiY) : 0;
  m_params.nBottom = dpiY > 0 ? MulDiv(oy + cy, 72, dpiY) : 0;
  // Held at 0 or above before the cast, as -1 would turn into a width of 4294967295.
  m_params.cxPrintable = static_cast<DWORD>(std::max<LONG>(pcx, 0));
  m_params.cyPrintable = static_cast<DWORD>(std::max<LONG>(pcy, 0));
  m_params.dwReserved752 = 0;
  m_output.clear();
  m_output.shrink_to_fit();
  // m_output has just given up its memory, so the old pointer must go. Null with a count of 0 also
  // makes the first library call below a question for the size.
  m_params.pOutput = nullptr;
  m_params.cbOutput = 0;
  m_params.bCalibration = calibration ? 1 : 0;

  std::vector<BYTE> prefix;
  // Fonts were downloaded if the previous definition went out as a stream, so their removal goes
  // in front of the new data. The footer font is named if there was a footer.
  if (changed && !wasOverprint && pdlKind == 0) {
    Append(prefix, SWM_FONT_TEXT);
    if (hadFooter) Append(prefix, SWM_FONT_FOOTER);
    Append(prefix, SWM_FONT_PATTERN);
  }
  if (wasOverprint && m_params.bOverprint == 0) m_overprint.reset();

  m_params.dwBitmapWidth = m_params.dwBitmapHeight = 0;
  CallLibrary();
  const DWORD size = m_params.cbOutput;
  if (size > kMaxPatternBytes) {
    OutputDebugStringA("QWSW31RT: the pattern library reported an oversized page; nothing is printed for it\n");
    m_params.cbOutput = 0;
  } else if (size > 0) {
    const bool overprint = m_params.bOverprint != 0;
    // In overprint mode m_output will hold bitmap bits, not a stream, so the font removal cannot
    // travel in it and is written to the job now.
    if (overprint && !prefix.empty() && m_pJob != nullptr) {
      m_pJob->WritePrinterData(prefix.data(), static_cast<DWORD>(prefix.size()));
      prefix.clear();
    }
    try {
      m_output.assign(prefix.size() + size + 1, 0);
    } catch (const std::bad_alloc&) {
      m_output.clear();
      m_params.cbOutput = 0;
      return true;
    }
    std::copy(prefix.begin(), prefix.end(), m_output.begin());
    // The library writes behind the prefix: with 30 bytes of prefix and a size of 1000, it starts
    // at offset 30 of a 1031-byte buffer. Afterwards pOutput goes back to the start so that the
    // prefix is sent too.
    m_params.pOutput = m_output.data() + prefix.size();
    m_params.cbOutput = size;
    CallLibrary();
    // Only what the size call announced is taken, whatever the fill call reports.
    const DWORD written = std::min(m_params.cbOutput, size);
    if (overprint && pdlKind == 0) {
      EmitPatternBitmap(m_params.pOutput, written, m_params.dwBitmapWidth, m_params.dwBitmapHeight, m_params.dwColor,
                        true);
      m_output.clear();
      m_output.shrink_to_fit();
      m_params.pOutput = nullptr;
      m_params.cbOutput = 0;
    } else {
      m_output.resize(prefix.size() + written);
      m_params.pOutput = m_output.data();
      m_params.cbOutput = static_cast<DWORD>(m_output.size());
      *ppBytes = m_params.pOutput;
      *pCount = m_params.cbOutput;
    }
  } else if (!prefix.empty() && m_params.bOverprint == 0) {
    // An empty page still takes the old fonts off the printer.
    m_output = prefix;
    m_params.pOutput = m_output.data();
    m_params.cbOutput = static_cast<DWORD>(m_output.size());
    *ppBytes = m_params.pOutput;
    *pCount = m_params.cbOutput;
  } else if (!prefix.empty() && m_pJob != nullptr) {
    m_pJob->WritePrinterData(prefix.data(), static_cast<DWORD>(prefix.size()));
  }

  // The first page carries the fonts and must not be repeated as it is. Page 1 downloads them and
  // sets m_rebuildNext; page 2 is built without them and clears it; page 3 of the same size reuses
  // page 2's bytes. Overprint has no fonts, so its first result can be reused at once.
  if (m_rebuildNext && m_params.bDownloadFonts == 0) m_rebuildNext = false;
  if (m_params.bDownloadFonts != 0) {
    m_rebuildNext = true;
    m_params.bDownloadFonts = 0;
  }
  if (m_params.bOverprint != 0) m_rebuildNext = false;
  return true;
}

// Keeps one bitmap in m_overprint and draws it. Null pBits redraws the held one; when none is
// held, or the given bits are too short to make one, it returns 0 and draws nothing.
int CSecurityWmark::EmitPatternBitmap(const BYTE* pBits, DWORD count, DWORD width, DWORD height, DWORD color,
                                      bool newBits) {
  // The library's bitmap is checked against its own geometry before it is used: rows of one
  // bit padded to 32 bits, all of them within the bytes it wrote.
  const uint64_t stride = ((uint64_t{width} + 31) / 32) * 4;
  const bool bitsFit = pBits != nullptr && stride * height <= count;
  if (pBits != nullptr && !bitsFit) {
    OutputDebugStringA("QWSW31RT: the pattern bitmap is shorter than its size; it is not drawn\n");
  }
  if (m_overprint != nullptr) {
    const BITMAPINFOHEADER& h = m_overprint->GetBitmapInfo()->bmiHeader;
    if (static_cast<DWORD>(h.biWidth) != width || static_cast<DWORD>(h.biHeight) != height) {
      m_overprint.reset();
    } else if (newBits && bitsFit) {
      m_overprint->SetBits(pBits, static_cast<DWORD>(stride * height), 0);
    }
  }
  if (m_overprint == nullptr) {
    if (!bitsFit || m_pJob == nullptr || width == 0 || height == 0 || width > 0x7FFF || height > 0x7FFF) return 0;
    // m_overprint takes the bitmap over once format and bits are set; on an earlier return it is
    // freed here and the next call starts without one.
    std::unique_ptr<CApiObjBitmap> bitmap(m_pJob->NewBitmap(false));
    if (bitmap == nullptr || !bitmap->SetFormat(static_cast<LONG>(width), static_cast<LONG>(height), 1, 1)) return 0;
    BITMAPINFOHEADER& h = bitmap->GetBitmapInfo()->bmiHeader;
    h = BITMAPINFOHEADER{};
    h.biSize = 40;
    h.biWidth = static_cast<LONG>(width);
    h.biHeight = static_cast<LONG>(height);
    h.biPlanes = 1;
    h.biBitCount = 1;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(stride * height);
    if (!bitmap->SetBits(pBits, static_cast<DWORD>(stride * height), 0)) return 0;
    m_overprint = std::move(bitmap);
  }
  // The colours are set again at each draw, so a held bitmap follows a changed colour. A 0 bit is
  // ink, a 1 bit white.
  RGBQUAD* table = m_overprint->GetColorTable();
  if (table != nullptr) {
    table[0] = RGBQUAD{0, 0, 0, 0};
    if (color == 1) table[0] = RGBQUAD{255, 255, 0, 0};  // cyan: blue, green, red
    if (color == 2) table[0] = RGBQUAD{255, 0, 255, 0};  // magenta
    table[1] = RGBQUAD{255, 255, 255, 0};
  }
  if (m_pPdl == nullptr || m_pJob == nullptr) return 0;
  DRAW_STRETCHBLT record{};
  record.pSource = m_overprint.get();
  record.pBitmap = m_pJob->GetCurrentBitmap();
  record.cxSrc = record.cxDst = static_cast<LONG>(width);
  record.cySrc = record.cyDst = static_cast<LONG>(height);
  // Under an AND the white bits leave the page as it is, and the ink is combined with what is
  // already there.
  record.dwRop = kSrcAnd;
  record.dwRopBack = kWhiteness;
  return m_pPdl->EmitStretchBlt(1, &record);
}
