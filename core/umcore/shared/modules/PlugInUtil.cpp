#include "PlugInUtil.h"

#include <cstring>

#include "CApiPrinterData.h"
#include "main_private_data.h"
#include "platform/text.h"
#include "private_section.h"
#include "settings/CDriverControl.h"

namespace {
WORD Word(const BYTE* record, int offset) {
  WORD v = 0;
  std::memcpy(&v, record + offset, 2);
  return v;
}
}  // namespace

void FillPageArea(const BYTE* record, SHORT orientation, PLUGIN_PAGE_AREA* out) {
  *out = PLUGIN_PAGE_AREA{};
  if (record == nullptr) return;
  const int portrait[6] = {24, 26, 28, 30, 32, 34};
  const int landscape[6] = {26, 24, 36, 38, 40, 42};
  const int* at = orientation == 1 ? portrait : landscape;
  for (int i = 0; i < 4; ++i) out->e[i] = static_cast<FLOAT>(Word(record, at[i])) / 10.0f;
  out->s[0] = static_cast<SHORT>(Word(record, at[4]));
  out->s[1] = static_cast<SHORT>(Word(record, at[5]));
}

CPlugInUtil::CPlugInUtil(CApiPrinterData* pPrinterData) : m_pPrinterData(pPrinterData) {}

CPlugInUtil::~CPlugInUtil() { CloseDriverControl(m_pDriverControl); }

CDriverControl* CPlugInUtil::DriverControl() {
  if (!m_bDriverControlTried && m_pPrinterData != nullptr) {
    m_bDriverControlTried = true;
    m_pDriverControl = CreateDriverControl(m_pPrinterData->GetPrinterHandle(), m_pPrinterData->GetDevModeW(),
                                           m_pPrinterData);
  }
  return m_pDriverControl;
}

int CPlugInUtil::GetSetting(DWORD id, void* pData) {
  CDriverControl* dc = DriverControl();
  return dc != nullptr ? DriverControlGetData(dc, id, pData) : 0;
}

int CPlugInUtil::SetSetting(DWORD id, void* pData) {
  CDriverControl* dc = DriverControl();
  return dc != nullptr ? DriverControlSetData(dc, id, pData) : 0;
}

DWORD CPlugInUtil::GetLastError() {
  CDriverControl* dc = DriverControl();
  return dc != nullptr ? GetLastErrorOrFail(dc) : 0;
}

const char* CPlugInUtil::GetPrinterName() {
  if (m_printerName.empty() && m_pPrinterData != nullptr && m_pPrinterData->GetFullPrinterName()) {
    m_printerName = qv::CodePageFromU16(CP_ACP, m_pPrinterData->GetFullPrinterName());
  }
  return m_printerName.c_str();
}

const char* CPlugInUtil::GetDriverName() {
  if (m_pPrinterData == nullptr || m_pPrinterData->GetDriverName() == nullptr) return nullptr;
  if (m_driverName.empty()) m_driverName = qv::CodePageFromU16(CP_ACP, m_pPrinterData->GetDriverName());
  return m_driverName.c_str();
}

DEVMODEW* CPlugInUtil::GetDevMode() {
  return m_pPrinterData != nullptr ? m_pPrinterData->GetDevModeW() : nullptr;
}

int CPlugInUtil::DevModeChanged() {
  return m_pPrinterData != nullptr ? static_cast<int>(m_pPrinterData->DevModeChanged()) : 0;
}

PLUGIN_PAGE_AREA* CPlugInUtil::GetPaperSize() {
  DEVMODEW* dm = GetDevMode();
  FillPageArea(m_pPrinterData ? m_pPrinterData->GetSourceMediaSize() : nullptr,
               dm ? dm->dmOrientation : 1, &m_paper);
  return &m_paper;
}

PLUGIN_PAGE_AREA* CPlugInUtil::GetPrintableArea() {
  DEVMODEW* dm = GetDevMode();
  SHORT orientation = dm ? dm->dmOrientation : 1;
  MAIN_PRIVATE_DATA* main = m_pPrinterData ? m_pPrinterData->GetMainPrivateData() : nullptr;
  if (main != nullptr && main->pagesPerSheet > 1 && (main->layoutFlags & 0x8) != 0) {
    orientation = orientation == 1 ? 2 : 1;
  }
  FillPageArea(m_pPrinterData ? m_pPrinterData->GetDestMediaSize() : nullptr, orientation, &m_printable);
  return &m_printable;
}

bool CPlugInUtil::GetPlugInData(WORD subId, BYTE** ppData, WORD* pcb) {
  if (m_pPrinterData == nullptr) return false;
  PRIVATE_SECTION_HEADER* section = m_pPrinterData->GetPrivateData(PRIVATE_DATA_ID_USERPLUGIN, subId);
  if (section == nullptr || section->dwSize < 16) return false;
  if (ppData != nullptr) *ppData = reinterpret_cast<BYTE*>(section) + 16;
  if (pcb != nullptr) *pcb = static_cast<WORD>(section->dwSize - 16);
  return true;
}
