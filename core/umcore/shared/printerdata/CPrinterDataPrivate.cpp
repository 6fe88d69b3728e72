// The current DEVMODE's chain of private sections: lookups, measuring, append and remove.
#include <cstring>

#include "CPrinterData.h"
#include "PrivateChain.h"
#include "main_private_data.h"
#include "platform/spooler.h"

// Freeing a copy gives its storage back, so that a DEVMODE set later has exactly its own size.
void CPrinterData::ForgetDevMode() {
  std::vector<BYTE>().swap(m_devModeW);
  std::vector<BYTE>().swap(m_devModeA);
  m_pMainSection = nullptr;
}

// The earlier copies go first, so a null argument simply clears the state and returns true. A
// refused size also leaves no current DEVMODE, and the next GetDevModeW loads or creates one.
bool CPrinterData::SetCurrentDevModeW(const DEVMODEW* pDevMode) {
  ForgetDevMode();
  if (pDevMode == nullptr) return true;
  // dmSize has to reach past dmDriverExtra, the field just before dmFields, because the next line
  // adds both numbers to get the byte count to copy.
  if (pDevMode->dmSize < offsetof(DEVMODEW, dmFields) || pDevMode->dmSize > sizeof(DEVMODEW)) return false;
  const size_t total = static_cast<size_t>(pDevMode->dmSize) + pDevMode->dmDriverExtra;
  // Room for a full public part even when the given one is shorter.
  std::vector<BYTE> copy(std::max(total, sizeof(DEVMODEW)), 0);
  std::memcpy(copy.data(), pDevMode, total);
  m_devModeW = std::move(copy);
  return true;
}

DEVMODEW* CPrinterData::GetDevModeW() {
  // Loaded from the printer, or made from the model (CPrinterDataDevMode.cpp).
  if (m_devModeW.empty()) LoadOrCreateDevModeW();
  return m_devModeW.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(m_devModeW.data());
}

// Asking for the size can itself load or create the DEVMODE, and 0 means that none could be had.
DWORD CPrinterData::GetDevModeSizeW() {
  DEVMODEW* dm = GetDevModeW();
  return dm == nullptr ? 0 : static_cast<DWORD>(dm->dmSize + dm->dmDriverExtra);
}

// Drops only the wide copy. The cached main section points into that buffer, so it has to be
// cleared with it.
void CPrinterData::FreeDevModeW() {
  std::vector<BYTE>().swap(m_devModeW);
  m_pMainSection = nullptr;
}

void CPrinterData::FreeDevModeA() { std::vector<BYTE>().swap(m_devModeA); }

PRIVATE_SECTION_HEADER* CPrinterData::FindPrivateDataIn(DEVMODEW* pDevModeW, WORD id, WORD subId) {
  return qv::privdata::Find(pDevModeW, id, subId);
}

MAIN_PRIVATE_DATA* CPrinterData::GetMainPrivateDataOf(DEVMODEW* pDevModeW) {
  return reinterpret_cast<MAIN_PRIVATE_DATA*>(FindPrivateDataIn(pDevModeW, PRIVATE_DATA_ID_MAIN, 0));
}

PRIVATE_SECTION_HEADER* CPrinterData::GetPrivateData(WORD id, WORD subId) {
  DEVMODEW* dm = GetDevModeW();
  return dm == nullptr ? nullptr : qv::privdata::Find(dm, id, subId);
}

MAIN_PRIVATE_DATA* CPrinterData::GetMainPrivateData() {
  // The cached pointer aims into m_devModeW. Code that replaces or empties that buffer must set it
  // to null, or this method hands out a pointer into freed storage.
  if (m_pMainSection == nullptr) m_pMainSection = GetPrivateData(PRIVATE_DATA_ID_MAIN, 0);
  return reinterpret_cast<MAIN_PRIVATE_DATA*>(m_pMainSection);
}

PRIVATE_SECTION_HEADER* CPrinterData::FindPrivateDataEx(DEVMODEW* pDevMode, WORD id, WORD subId) {
  return qv::privdata::Find(pDevMode, id, subId);
}

PRIVATE_SECTION_HEADER* CPrinterData::FindPrivateDataById(DEVMODEW* pDevMode, WORD id) {
  return qv::privdata::Find(pDevMode, id, 0, true);
}

PRIVATE_SECTION_HEADER* CPrinterData::FindPrivateDataW(DEVMODEW* pDevModeW, WORD id, WORD subId) {
  // The search runs in the DEVMODE passed in, but it starts only when a current one can be had,
  // and this check may load it.
  if (pDevModeW == nullptr || GetDevModeW() == nullptr) return nullptr;
  return qv::privdata::FindRepairing(pDevModeW, id, subId);
}

PRIVATE_SECTION_HEADER* CPrinterData::FindPrivateDataA(DEVMODEA* pDevModeA, WORD id, WORD subId) {
  if (pDevModeA == nullptr || GetDevModeW() == nullptr) return nullptr;
  return qv::privdata::FindRepairing(pDevModeA, id, subId);
}

DWORD CPrinterData::GetPrivateDataSize(DEVMODEW* pDevMode) { return qv::privdata::UsedSize(pDevMode); }

bool CPrinterData::AppendPrivateData(const PRIVATE_SECTION_HEADER* pSection) {
  // Sections can be added or removed only while m_bVerifying is set; otherwise both methods return
  // false and change nothing.
  if (!m_bVerifying || pSection == nullptr) return false;
  DEVMODEW* dm = GetDevModeW();
  if (dm == nullptr) return false;
  if (dm->dmDriverExtra != PRIVATE_DATA_SIZE) {
    // Regrow to the current layout, keeping the sections that fit.
    const size_t keep = std::min<size_t>(dm->dmDriverExtra, PRIVATE_DATA_SIZE);
    std::vector<BYTE> grown(sizeof(DEVMODEW) + PRIVATE_DATA_SIZE, 0);
    std::memcpy(grown.data(), dm, std::min<size_t>(dm->dmSize, sizeof(DEVMODEW)));
    std::memcpy(grown.data() + sizeof(DEVMODEW), qv::privdata::PrivateArea(dm), keep);
    auto* g = reinterpret_cast<DEVMODEW*>(grown.data());
    // The sections were copied to the offset sizeof(DEVMODEW), so dmSize must name that same
    // offset, even if the old public part was shorter.
    g->dmSize = sizeof(DEVMODEW);
    g->dmDriverExtra = PRIVATE_DATA_SIZE;
    m_devModeW = std::move(grown);
    m_pMainSection = nullptr;
    // The move released the buffer dm pointed into, so it is taken again before the append.
    dm = reinterpret_cast<DEVMODEW*>(m_devModeW.data());
  }
  qv::privdata::AppendSection(dm, pSection);
  RebuildDevModeA();
  m_bChanged = true;
  return true;
}

bool CPrinterData::RemovePrivateData(WORD id, WORD subId) {
  if (!m_bVerifying) return false;
  PRIVATE_SECTION_HEADER* h = GetPrivateData(id, subId);
  if (h == nullptr) return false;
  qv::privdata::RemoveSection(GetDevModeW(), h);
  // Removing a section may touch the main one or shift it, so the next lookup has to search again.
  m_pMainSection = nullptr;
  RebuildDevModeA();
  m_bChanged = true;
  return true;
}
