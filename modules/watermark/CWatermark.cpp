// The page event: which pages and which moment get the watermark, and which record is drawn.
#include "CWatermark.h"

#include <algorithm>
#include <cstring>

#include "CApiPDL.h"
#include "CApiPrintJob.h"
#include "CApiPrinterData.h"
#include "WMSelection.h"
#include "fm/PageList.h"
#include "main_private_data.h"
#include "platform/text.h"

namespace {

constexpr UINT kPageInfoOwnNumber = 0x80;
constexpr UINT kPageInfoCover = 0x400;
constexpr UINT kPageInfoNoMark = 0x40;
constexpr WORD kLayerBehind = 2;
constexpr int kEventPageStart = 1;
constexpr int kEventPageEnd = 2;
constexpr DWORD kTextBufferChars = 400;

bool IsWatermarkLanguage(int pdlKind) {
  switch (pdlKind) {
    case 0: case 1: case 2: case 3: case 7: case 9: return true;
    default: return false;
  }
}

// Zero stands for a system code page outside the list, such as 1252, and makes HasCodePage answer
// false.
UINT ModuleCodePage() {
  const UINT cp = GetACP();
  for (const UINT known : {874u, 932u, 936u, 949u, 950u, 1250u, 1251u, 1253u, 1254u, 1255u, 1256u}) {
    if (cp == known) return cp;
  }
  return 0;
}

}  // namespace

CWatermark::CWatermark() : m_hMemDC(CreateCompatibleDC(nullptr)), m_codePage(ModuleCodePage()) {
  // The destructor's RestoreDC(-1) goes back to this state, so whatever was selected into the
  // context is out of it before DeleteDC.
  if (m_hMemDC != nullptr) SaveDC(m_hMemDC);
}

CWatermark::~CWatermark() {
  if (m_hMemDC != nullptr) {
    RestoreDC(m_hMemDC, -1);
    DeleteDC(m_hMemDC);
  }
}

// List compares only the job's address and the temp flag. Dropping the list here keeps a new job
// that happens to get the address of the last one from drawing with the old list.
void CWatermark::SetPrintJob(CApiPrintJob* pJob) {
  m_pJob = pJob;
  // A job binding starts a new job: its list is read anew.
  m_list.reset();
  m_listJob = nullptr;
  m_advances.clear();
}

bool CWatermark::IsDbcsCodePage() const {
  return m_codePage == 932 || m_codePage == 936 || m_codePage == 950 || m_codePage == 949;
}

void CWatermark::CopyText(WCHAR* pDest40, const WCHAR* pSource) const {
  if (pDest40 == nullptr) return;
  const bool lowBytes =
      m_pPrinterData != nullptr && m_pPrinterData->GetPlatform() == PLATFORM_WIN9X && GetACP() == 1252;
  size_t i = 0;
  // At most 39 characters are copied; the fill below zeroes the rest, so the field ends in a null
  // and a null source gives an empty one. With lowBytes, 0x20AC is stored as 0xAC.
  for (; pSource != nullptr && pSource[i] != 0 && i + 1 < 40; ++i) {
    pDest40[i] = lowBytes ? static_cast<WCHAR>(pSource[i] & 0xFF) : pSource[i];
  }
  std::fill(pDest40 + i, pDest40 + 40, WCHAR{0});
}

bool CWatermark::LoadSelection(WMARK_SELECTION* pSelection) {
  // A section shorter than its layout is not read (the printer data answers none).
  auto* h = m_pPrinterData->GetPrivateData(PRIVATE_DATA_ID_WATERMARK, 0);
  // The size test also covers the memcpy of the whole layout. m_pSection keeps pointing at the
  // section itself, while the caller decides on a copy.
  if (h == nullptr || h->dwSize < sizeof(WMARK_SELECTION)) return false;
  m_pSection = reinterpret_cast<WMARK_SELECTION*>(h);
  std::memcpy(pSelection, h, sizeof *pSelection);
  return true;
}

bool CWatermark::IsPageChosen(const WMARK_SELECTION& s, LONG page) const {
  // DrawOnPage saved these values at the page's start; with this flag the saved number replaces
  // the caller's, and a saved 0 leads to the sheet rules below.
  if ((m_savedFlags & kPageInfoOwnNumber) != 0) page = m_savedValue;
  if (page != 0) {
    switch (s.dwPageMode) {
      case WMARK_PAGES_FIRST: return page == 1;
      case WMARK_PAGES_ALL_BUT_FIRST: return page != 1;
      case WMARK_PAGES_LISTED: {
        // One byte longer than the field and zeroed, so a list that fills the field still ends in
        // a null.
        char list[sizeof s.szPageList + 1] = {};
        std::memcpy(list, s.szPageList, sizeof s.szPageList);
        return qv::fm::IsPageListed(page, list);
      }
      default: return true;
    }
  }
  // A cover or inserted sheet.
  const bool cover = (m_savedFlags & kPageInfoCover) != 0;
  // The cover flag outweighs the other tests: flags 0x440 pass this line and the next, and
  // dwPrintOnCover alone decides.
  if ((m_savedFlags & kPageInfoNoMark) != 0 && !cover) return false;
  if (m_savedValue == 0 && !cover) return false;
  if (cover && s.dwPrintOnCover == 0) return false;
  return true;
}

CWMarkLinkFromToReg* CWatermark::List(const WMARK_SELECTION& selection) {
  const bool temp = selection.dwUseTempList != 0;
  if (m_list && m_listJob == m_pJob && m_listTemp == temp) return m_list.get();
  m_list = std::make_unique<CWMarkLinkFromToReg>(m_pPrinterData, reinterpret_cast<BYTE*>(m_pMain),
                                                 reinterpret_cast<BYTE*>(m_pSection));
  // The print path never writes the list.
  m_list->ForbidSave(true);
  m_list->LoadList();
  m_listJob = m_pJob;
  m_listTemp = temp;
  m_advances.clear();
  return m_list.get();
}

bool CWatermark::ChooseRecord(const WMARK_SELECTION& selection) {
  m_hasSelected = false;
  CWMarkLinkFromToReg* list = List(selection);
  // Entries below the count go by position and have their text fetched afresh; others are found by
  // name, and a name gone from the list means no watermark is drawn.
  if (selection.dwSelectedIndex < qv::wmk::WMARK_DEFAULT_ENTRY_COUNT) {
    // A default entry by its position, in the user's language.
    WMARK_NODE* node = list->GetAt(selection.dwSelectedIndex);
    if (node == nullptr) return false;
    m_selected = node->record;
    WCHAR text[kTextBufferChars] = {};
    m_pPrinterData->GetString(static_cast<WORD>(m_selected.dwTextId), text, kTextBufferChars, nullptr, false, 0);
    text[kTextBufferChars - 1] = 0;
    CopyText(m_selected.szText, text);
  } else {
    WCHAR name[41] = {};
    std::memcpy(name, selection.szName, sizeof selection.szName);
    const WATERMARK_RECORD* r = list->FindByName(name);
    if (r == nullptr) return false;
    m_selected = *r;
  }
  m_hasSelected = true;
  return true;
}

bool CWatermark::DrawOnPage(int pdlKind, CApiPDL* pPdl, CApiPrintJob* pJob, int event, LONG left, LONG top,
                            LONG right, LONG bottom, FLOAT scale, LONG page, const PAGE_INFO_PAIR* pPageInfo) {
  // The page-end call uses what the start call saved, so this comes before the early returns.
  if (pPageInfo != nullptr && event == kEventPageStart) {
    m_savedValue = static_cast<LONG>(pPageInfo->page);
    m_savedFlags = pPageInfo->flags;
  }
  if (!IsWatermarkLanguage(pdlKind) || pJob == nullptr) return true;
  CApiPrinterData* pd = pJob->GetPrinterData();
  if (pd == nullptr) return true;
  m_pMain = pd->GetMainPrivateData();
  m_scale = scale;
  m_pPrinterData = pd;
  WMARK_SELECTION selection;
  if (!LoadSelection(&selection)) return true;
  m_pJob = pJob;
  m_pDevMode = pd->GetDevModeW();
  m_page = RECT{left, top, right, bottom};
  m_pPdl = pPdl;
  if (selection.dwEnabled == 0 || !IsPageChosen(selection, page)) return true;
  if (!ChooseRecord(selection)) return true;
  const bool behind = m_selected.wLayer == kLayerBehind;
  // The layer picks the moment: wLayer 2 draws at event 1, any other value at event 2. The page's
  // other event stops here.
  if (event != (behind ? kEventPageStart : kEventPageEnd)) return true;
  // A refusal skips both the drawing and EndWatermark; without an output module the copies are
  // still drawn.
  if (pPdl != nullptr && !pPdl->CanDrawWatermark()) return true;
  DrawCopies();
  if (pPdl != nullptr) pPdl->EndWatermark();
  m_hasSelected = false;
  return true;
}
