/*
 * Puts a stored profile back into a CApiPrinterData, with one function for the DEVMODE and one for
 * the named values. Both open a JWPROFQVP store on the printer's full name, look up the profile's
 * registry number and return false when it is negative or something throws. The DEVMODE is patched
 * in a local copy and handed over in one call at the end. The values are written one by one, so an
 * exception midway leaves the earlier ones in place.
 */
#include "ProfileRestore.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "CApiPrinterData.h"
#include "JWPROFQVP.h"
#include "ProfileItems.h"
#include "ProfileValueRules.h"
#include "main_private_data.h"
#include "platform/registry.h"
#include "private_section.h"

namespace qv::profile {
namespace {

struct ListKind {
  // A value is treated as this list when its name matches and its length is exactly record * count
  // bytes, for example 408 * 4 = 1632.
  const char* name;
  size_t record;
  size_t count;
};
// Lists that older main sections (below version 305) keep in the other order.
constexpr ListKind kReversedLists[] = {{"JwWMarkData", 408, 4}, {"JwSecurityPkgSWMData", 1532, 6}};

// The result points into the vector's own buffer, so it is valid until dm is resized. A main
// section smaller than the structure is passed over, which lets callers touch its every field.
MAIN_PRIVATE_DATA* MainOf(std::vector<BYTE>& dm) {
  for (const SectionRef& s : DevModeSections(dm)) {
    if (s.id == PRIVATE_DATA_ID_MAIN && s.size >= sizeof(MAIN_PRIVATE_DATA)) {
      return reinterpret_cast<MAIN_PRIVATE_DATA*>(dm.data() + s.offset);
    }
  }
  return nullptr;
}

}  // namespace

bool RestoreProfileDevMode(CApiPrinterData& pd, const char* pszProfile, BYTE lockByte) {
  try {
    JWPROFQVP store(&pd, pd.GetFullPrinterName(), INVALID_HANDLE_VALUE, nullptr);
    if (pszProfile == nullptr || store.GetProfRegNum(pszProfile) < 0) return false;
    std::vector<BYTE> dm = store.GetProfileDevModeFromReg(pszProfile);
    DEVMODEW* cur = pd.GetDevModeW();
    if (cur == nullptr || dm.size() < sizeof(DEVMODEW)) return false;
    const size_t total = size_t(reinterpret_cast<DEVMODEW*>(dm.data())->dmSize) +
                         reinterpret_cast<DEVMODEW*>(dm.data())->dmDriverExtra;
    // The first test keeps later reads inside the stored bytes. The second refuses a profile
    // longer than the current DEVMODE; a shorter one passes.
    if (total > dm.size() || total > size_t(cur->dmSize) + cur->dmDriverExtra) return false;
    MAIN_PRIVATE_DATA* main = MainOf(dm);
    if (main != nullptr) {
      main->lockOpened = lockByte;
      if (const MAIN_PRIVATE_DATA* curMain = pd.GetMainPrivateData()) {
        std::memcpy(main->reserved956, curMain->reserved956, sizeof main->reserved956);
      }
    }
    return pd.SetProfileDevModeW(reinterpret_cast<DEVMODEW*>(dm.data()));
  } catch (...) {
    return false;
  }
}

bool RestoreProfileValues(CApiPrinterData& pd, const char* pszProfile) {
  try {
    JWPROFQVP store(&pd, pd.GetFullPrinterName(), INVALID_HANDLE_VALUE, nullptr);
    const int number = pszProfile != nullptr ? store.GetProfRegNum(pszProfile) : -1;
    if (number < 0) return false;
    const bool readOnly = pd.IsPrinterDataReadOnly();
    const MAIN_PRIVATE_DATA* main = pd.GetMainPrivateData();
    // The version comes from the printer's current main section, not from the profile. Without a
    // main section the lists go back in their stored order.
    const bool older = main != nullptr && reinterpret_cast<const PRIVATE_SECTION_HEADER*>(main)->wVersion < 305;
    for (const std::string& name : store.ListProfileValues(number)) {
      // The same rule as saving: only the printer's own "Jw" values go back.
      if (!name.starts_with("Jw") || !IsProfileValueName(name)) continue;
      if (readOnly && name.find("JwColorList") == std::string::npos) continue;
      std::vector<BYTE> data;
      // An unreadable value is skipped and the rest still go back.
      if (!store.ReadProfileValue(number, name, data, nullptr)) continue;
      if (name == "JwCPSCount" && data.size() == 4) {
        LONG count;
        std::memcpy(&count, data.data(), 4);
        if (count == -1) std::memset(data.data(), 0, 4);
      }
      for (const ListKind& list : kReversedLists) {
        if (!older || name != list.name || data.size() != list.record * list.count) continue;
        std::vector<BYTE> turned(data.size());
        for (size_t i = 0; i < list.count; ++i) {
          // Whole records change places while their bytes keep their order: of four 408-byte
          // records, the first is taken from offset 1224 and the last from 0.
          std::memcpy(turned.data() + i * list.record, data.data() + (list.count - 1 - i) * list.record, list.record);
        }
        data = std::move(turned);
      }
      if (readOnly) {
        pd.SetUserReg(name.c_str(), data.data(), REG_BINARY, static_cast<DWORD>(data.size()));
      } else {
        pd.SetPrinterRegData(name.c_str(), REG_BINARY, data.data(), static_cast<DWORD>(data.size()));
      }
    }
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace qv::profile
