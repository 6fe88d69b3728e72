#include "PlugInWrapCS.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "CApiPrinterData.h"
#include "private_section.h"

namespace {
constexpr WORD kPlugInSectionVersion = 321;
constexpr DWORD kHeader = sizeof(PRIVATE_SECTION_HEADER);
}  // namespace

CPlugInWrapCS::~CPlugInWrapCS() {
  if (m_pModule != nullptr) {
    if (PFN_PLUGIN_MODULE_FREE freeRoutine = m_pModule->GetFreeRoutine()) freeRoutine(m_pModule);
  }
}

void CPlugInWrapCS::CheckPrivateData(CApiPrinterData* pd) {
  PLUGIN_DATA_INFO info{};
  if (pd == nullptr || m_pModule == nullptr || !m_pModule->GetDataInfo(&info)) return;
  PRIVATE_SECTION_HEADER* old = pd->GetPrivateData(PRIVATE_DATA_ID_USERPLUGIN, info.wSubId);
  if (info.wDataSize == 0) {
    if (old != nullptr) pd->RemovePrivateData(PRIVATE_DATA_ID_USERPLUGIN, info.wSubId);
    return;
  }
  DWORD size = info.wDataSize + kHeader;
  if (old != nullptr && old->dwSize == size) return;
  std::vector<BYTE> section(size, 0);
  PRIVATE_SECTION_HEADER header{PRIVATE_SECTION_TAG, PRIVATE_DATA_ID_USERPLUGIN, info.wSubId,
                                kPlugInSectionVersion, 0, size};
  std::memcpy(section.data(), &header, kHeader);
  if (old != nullptr) {
    DWORD keep = std::min(DWORD{old->dwSize}, size);
    if (keep > kHeader) {
      std::memcpy(section.data() + kHeader, reinterpret_cast<const BYTE*>(old) + kHeader, keep - kHeader);
    }
    pd->RemovePrivateData(PRIVATE_DATA_ID_USERPLUGIN, info.wSubId);
  }
  pd->AppendPrivateData(reinterpret_cast<const PRIVATE_SECTION_HEADER*>(section.data()));
}

void CPlugInWrapCS::ConvertPrivateData(CApiPrinterData* pd, DEVMODEW* pSource, DEVMODEW* pTarget) {
  PLUGIN_DATA_INFO info{};
  if (pd == nullptr || m_pModule == nullptr || !m_pModule->GetDataInfo(&info) || info.wDataSize == 0) return;
  PRIVATE_SECTION_HEADER* from = pd->FindPrivateDataEx(pSource, PRIVATE_DATA_ID_USERPLUGIN, info.wSubId);
  PRIVATE_SECTION_HEADER* to = pd->FindPrivateDataEx(pTarget, PRIVATE_DATA_ID_USERPLUGIN, info.wSubId);
  if (from == nullptr || to == nullptr) return;
  DWORD keep = std::min(DWORD{from->dwSize}, DWORD{to->dwSize});
  if (keep > kHeader) {
    std::memmove(reinterpret_cast<BYTE*>(to) + kHeader, reinterpret_cast<const BYTE*>(from) + kHeader,
                 keep - kHeader);
  }
}
