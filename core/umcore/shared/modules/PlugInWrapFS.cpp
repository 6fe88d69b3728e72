#include "PlugInWrapFS.h"

#include <cmath>
#include <cstring>

#include "CApiObjects.h"
#include "CApiPDL.h"
#include "CApiPrintJob.h"
#include "CApiPrinterData.h"
#include "PlugInDraw.h"
#include "main_private_data.h"
#include "platform/text.h"
#include "printer_setup.h"

namespace {
LONG RoundHalfAway(double v) { return static_cast<LONG>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)); }
}  // namespace

CPlugInWrapFS::CPlugInWrapFS() : m_pHelper(std::make_unique<CPlugInFSHelper>(this)) {
  const LONG rows[4][3] = {{5000, 1000, 5000}, {5000, 1000, 5000}, {5000, 1000, 5000}, {9999, 1000, 1}};
  for (int h = 0; h < 4; ++h) {
    for (int p = 0; p < 3; ++p) m_priorities.priority[h][p] = rows[h][p];
  }
}

CPlugInWrapFS::~CPlugInWrapFS() {
  if (m_pPlugIn != nullptr) {
    if (PFN_PLUGIN_FEATURESET_FREE freeRoutine = m_pPlugIn->GetFreeRoutine()) freeRoutine(m_pPlugIn);
  }
}

int CPlugInWrapFS::AttachPlugIn(CApiPlugInFeatureSet* pPlugIn) {
  m_pPlugIn = pPlugIn;
  return pPlugIn != nullptr ? pPlugIn->SetHelper(m_pHelper.get()) : 0;
}

void CPlugInWrapFS::SetPrintJob(CApiPrintJob* pJob) {
  m_pJob = pJob;
  ResetJob();
}

void CPlugInWrapFS::ResetJob() {
  m_pUtil = std::make_unique<CPlugInUtil>(m_pJob != nullptr ? m_pJob->GetPrinterData() : nullptr);
}

std::vector<BYTE> CPlugInWrapFS::Snapshot() {
  std::vector<BYTE> copy;
  CApiPrinterData* pd = m_pJob ? m_pJob->GetPrinterData() : nullptr;
  if (pd == nullptr || pd->GetDevModeW() == nullptr) return copy;
  auto* bytes = reinterpret_cast<const BYTE*>(pd->GetDevModeW());
  copy.assign(bytes, bytes + pd->GetDevModeSizeW());
  return copy;
}

void CPlugInWrapFS::Restore(const std::vector<BYTE>& snapshot) {
  CApiPrinterData* pd = m_pJob ? m_pJob->GetPrinterData() : nullptr;
  if (pd == nullptr || snapshot.empty()) return;
  // Only as many bytes as the current DEVMODE holds: a plug-in may have shrunk it.
  DWORD size = pd->GetDevModeSizeW();
  if (DEVMODEW* dm = pd->GetDevModeW()) {
    std::memcpy(dm, snapshot.data(), std::min<std::size_t>(size, snapshot.size()));
  }
  pd->DevModeChanged();
  m_pJob->DevModeChanged();
}

bool CPlugInWrapFS::IsRasterMode() {
  CApiPrinterData* pd = m_pJob ? m_pJob->GetPrinterData() : nullptr;
  PRINTER_SETUP_BLOCK* setup = pd ? pd->GetPrinterSetup() : nullptr;
  return setup != nullptr && (setup->pdlFlags & 1) != 0;
}

int CPlugInWrapFS::StartDoc(int phase) {
  m_bPageGap = phase != 0;
  m_bDrawReady = false;
  std::vector<BYTE> snapshot = Snapshot();
  int result = m_pPlugIn ? m_pPlugIn->StartDoc(phase) : 0;
  EndExtra();
  Restore(snapshot);
  return result;
}

int CPlugInWrapFS::StartPage(int phase, int value, UINT flags) {
  m_bDrawReady = phase == 2;
  m_bPageGap = phase == 0;
  if (phase == 0) {
    if ((flags & 0x80) != 0) {
      m_pageCounter = static_cast<ULONGLONG>(static_cast<DWORD>(value));
    } else {
      ++m_pageCounter;
    }
  }
  int result = m_pPlugIn ? m_pPlugIn->StartPage(phase) : 0;
  EndExtra();
  return result;
}

int CPlugInWrapFS::EndPage(int phase, BYTE) {
  m_bDrawReady = phase == 0;
  m_bPageGap = phase == 2;
  int result = m_pPlugIn ? m_pPlugIn->EndPage(phase) : 0;
  EndExtra();
  return result;
}

int CPlugInWrapFS::EndDoc(int phase) {
  m_bPageGap = true;
  m_bDrawReady = false;
  int result = m_pPlugIn ? m_pPlugIn->EndDoc(phase) : 0;
  EndExtra();
  return result;
}

bool CPlugInWrapFS::NotifyPlugIn(int event, void*, int value1, int value2) {
  if (m_pPlugIn != nullptr && m_pPlugIn->GetLevel() > PLUGIN_KIT_LEVEL_NOTIFY) {
    m_pPlugIn->Notify(event, value1, value2);
  }
  return true;
}

bool CPlugInWrapFS::StartExtra(BOOL flag, SHORT paperSize) {
  if (!m_bPageGap || m_bExtraOpen || m_pJob == nullptr) return false;
  CApiPrinterData* pd = m_pJob->GetPrinterData();
  if (pd == nullptr) return false;
  m_extraSnapshot = Snapshot();
  m_bExtraOpen = true;
  if (MAIN_PRIVATE_DATA* main = pd->GetMainPrivateData()) {
    main->pagesPerSheet = 1;
    main->layoutFlags &= ~0x8u;
    main->duplexFlags &= static_cast<WORD>(~1u);
    main->bookletFlags &= static_cast<WORD>(~1u);
    if (flag) main->scaleInfo |= 0x80000000u;
  }
  if (paperSize != -1) {
    if (DEVMODEW* dm = pd->GetDevModeW()) dm->dmPaperSize = paperSize;
  }
  pd->DevModeChanged();
  m_pJob->DevModeChanged();
  if (CApiPDL* pdl = m_pJob->GetPDL()) pdl->EmitStartPage(1, 0, 0);
  if (IsRasterMode()) {
    if (CApiObjBitmap* bitmap = m_pJob->GetCurrentBitmap()) {
      BITMAPINFO* info = bitmap->GetBitmapInfo();
      void* bits = bitmap->GetBits();
      if (info != nullptr && bits != nullptr) {
        WORD bpp = info->bmiHeader.biBitCount;
        std::size_t size = static_cast<std::size_t>(bitmap->GetStride() < 0 ? -bitmap->GetStride() : bitmap->GetStride()) *
                           static_cast<std::size_t>(std::abs(info->bmiHeader.biHeight));
        if (bpp == 1 || bpp == 8 || bpp == 24) std::memset(bits, 0xFF, size);
        if (bpp == 4) std::memset(bits, 0x77, size);
      }
    }
  }
  m_bDrawReady = true;
  return true;
}

bool CPlugInWrapFS::EndExtra() {
  if (!m_bExtraOpen) return false;
  CApiPDL* pdl = m_pJob ? m_pJob->GetPDL() : nullptr;
  if (pdl != nullptr && IsRasterMode()) {
    CApiObjBitmap* current = m_pJob->GetCurrentBitmap();
    BITMAPINFO* info = current ? current->GetBitmapInfo() : nullptr;
    DRAW_BITBLT blt{};
    blt.pBitmap = m_pJob->GetPageBitmap();
    blt.pSource = current;
    blt.cxDst = info ? info->bmiHeader.biWidth : 0;
    blt.cyDst = info ? std::abs(info->bmiHeader.biHeight) : 0;
    blt.dwRop = ROP_SRCCOPY;
    pdl->EmitBitBlt(1, &blt);
  }
  if (pdl != nullptr) pdl->EmitEndPage(1, 0);
  Restore(m_extraSnapshot);
  m_extraSnapshot.clear();
  m_bExtraOpen = false;
  m_bPageGap = true;
  m_bDrawReady = false;
  return true;
}

void CPlugInWrapFS::TransformPoint(POINT* p) {
  PAGE_TRANSFORM* t = m_pJob ? m_pJob->GetPageTransform() : nullptr;
  if (t == nullptr) return;
  if ((t->fl & PAGE_TRANSFORM_TURN) != 0) {
    CApiPrinterData* pd = m_pJob->GetPrinterData();
    DEVMODEW* dm = pd ? pd->GetDevModeW() : nullptr;
    std::swap(p->x, p->y);
    if (dm != nullptr && dm->dmOrientation == 2) {
      p->y = -p->y;
    } else {
      p->x = -p->x;
    }
  }
  if ((t->fl & PAGE_TRANSFORM_SCALE) != 0) {
    p->x = t->dx + RoundHalfAway(static_cast<double>(t->eScale) * p->x);
    p->y = t->dy + RoundHalfAway(static_cast<double>(t->eScale) * p->y);
  } else if ((t->fl & PAGE_TRANSFORM_OFFSET) != 0) {
    p->x += t->dx;
    p->y += t->dy;
  }
}

LONG CPlugInWrapFS::TurnedAngle(LONG angle) {
  CApiPrinterData* pd = m_pJob ? m_pJob->GetPrinterData() : nullptr;
  DEVMODEW* dm = pd ? pd->GetDevModeW() : nullptr;
  LONG orientation = dm ? dm->dmOrientation : 1;
  return orientation + angle == 1 ? -90 : 90;
}

// ---- CPlugInFSHelper ----

CApiPlugInUtil_110* CPlugInFSHelper::GetPlugInUtil() { return m_pWrapper->m_pUtil.get(); }

const char* CPlugInFSHelper::GetDocumentNameA() {
  CPlugInWrapFS& w = *m_pWrapper;
  if (!w.m_bHaveDocumentName && w.m_pJob != nullptr && w.m_pJob->GetDocumentName() != nullptr) {
    w.m_documentName = qv::CodePageFromU16(CP_ACP, w.m_pJob->GetDocumentName());
    w.m_bHaveDocumentName = true;
  }
  return w.m_documentName.c_str();
}

void CPlugInFSHelper::ReloadSettings() {
  CApiPrintJob* job = m_pWrapper->m_pJob;
  if (job == nullptr) return;
  if (CApiPrinterData* pd = job->GetPrinterData()) pd->DevModeChanged();
  job->DevModeChanged();
}

bool CPlugInFSHelper::StartExtraPage(BOOL bFlag, SHORT paperSize) { return m_pWrapper->StartExtra(bFlag, paperSize); }
bool CPlugInFSHelper::EndExtraPage() { return m_pWrapper->EndExtra(); }
ULONGLONG* CPlugInFSHelper::GetPageNumber() { return &m_pWrapper->m_pageCounter; }

void CPlugInFSHelper::TransformPoints(const POINT* pIn, POINT* pOut, DWORD count) {
  if (pIn == nullptr || pOut == nullptr) return;
  for (DWORD i = 0; i < count; ++i) {
    pOut[i] = pIn[i];
    m_pWrapper->TransformPoint(&pOut[i]);
  }
}

void CPlugInFSHelper::TransformRect(const PLUGIN_PLACEMENT* pIn, PLUGIN_PLACEMENT* pOut) {
  if (pIn == nullptr || pOut == nullptr) return;
  *pOut = *pIn;
  POINT p{pIn->x, pIn->y};
  m_pWrapper->TransformPoint(&p);
  pOut->x = p.x;
  pOut->y = p.y;
  PAGE_TRANSFORM* t = m_pWrapper->m_pJob ? m_pWrapper->m_pJob->GetPageTransform() : nullptr;
  FLOAT scale = t ? t->eScale : 1.0f;
  pOut->cx = static_cast<LONG>(pIn->cx * scale);
  pOut->cy = static_cast<LONG>(pIn->cy * scale);
  if (t != nullptr && (t->fl & PAGE_TRANSFORM_TURN) != 0) {
    std::swap(pOut->cx, pOut->cy);
    pOut->nAngle = m_pWrapper->TurnedAngle(pIn->nAngle);
  }
}

void CPlugInFSHelper::TransformText(const PLUGIN_TEXT* pIn, PLUGIN_TEXT* pOut) {
  if (pIn == nullptr || pOut == nullptr) return;
  *pOut = *pIn;
  POINT p{pIn->x, pIn->y};
  m_pWrapper->TransformPoint(&p);
  pOut->x = p.x;
  pOut->y = p.y;
  PAGE_TRANSFORM* t = m_pWrapper->m_pJob ? m_pWrapper->m_pJob->GetPageTransform() : nullptr;
  pOut->dPointSize = pIn->dPointSize * (t ? t->eScale : 1.0f);
  if (t != nullptr && (t->fl & PAGE_TRANSFORM_TURN) != 0) pOut->nAngle = m_pWrapper->TurnedAngle(pIn->nAngle);
}

bool CPlugInFSHelper::DrawText(const PLUGIN_TEXT* pText) {
  CPlugInWrapFS& w = *m_pWrapper;
  if (!w.m_bDrawReady) return false;
  // Called from the plug-in's code: nothing may escape back into it.
  try {
    return PlugInDrawText(w.m_pJob, w.IsRasterMode(), pText);
  } catch (...) {
    return false;
  }
}

bool CPlugInFSHelper::DrawBitmap(const PLUGIN_PLACEMENT* pPlacement) {
  CPlugInWrapFS& w = *m_pWrapper;
  if (!w.m_bDrawReady) return false;
  try {
    return PlugInDrawBitmap(w.m_pJob, w.m_pUtil.get(), w.IsRasterMode(), pPlacement);
  } catch (...) {
    return false;
  }
}

bool CPlugInFSHelper::WritePrinterData(const void* pData, DWORD cb) {
  CApiPrintJob* job = m_pWrapper->m_pJob;
  return job != nullptr && job->WritePrinterData(pData, cb) != 0;
}

DWORD CPlugInFSHelper::GetInfo(DWORD type, DWORD* pValue) {
  CApiPrintJob* job = m_pWrapper->m_pJob;
  if (pValue == nullptr || job == nullptr) return 0;
  if (type == PLUGIN_INFO_COLOR_PAGE) {
    if (CApiPDL* pdl = job->GetPDL()) *pValue = pdl->IsColorPage() ? 1 : 0;
    return 4;
  }
  if (type == PLUGIN_INFO_JOB_ID) {
    if (JOB_IDENTITY* id = job->GetJobIdentity()) *pValue = id->dwJobId;
    return 4;
  }
  return 0;
}
