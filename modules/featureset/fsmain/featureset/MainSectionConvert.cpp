// Carrying the main section from one DEVMODE to another: the source is checked and repaired
// in a copy (the caller's DEVMODE is never written), copied over the target, brought up from
// older layouts and fitted to the selected output language.
#include <algorithm>
#include <cstring>

#include "CApiPrinterData.h"
#include "MainControlSets.h"
#include "ModelRecords.h"
#include "devmode/BaseFeatures.h"
#include "printer_setup.h"
#include "private_section.h"

namespace qv::fsmain {
namespace {

// Repairs `s` where a small fault has an obvious mend; false where it cannot be trusted.
bool CheckSource(MAIN_PRIVATE_DATA& s, CApiPrinterData& pd) {
  if (((s.flags >> 20) & 0xFu) > 3) return false;
  const unsigned binding = s.duplexBinding & 0x3FFFu;
  if (binding != 2 && binding != 3) return false;
  if (s.pagesPerSheet == 0 || s.pagesPerSheet > 25 || s.layoutOrder >= 13) return false;
  if ((s.staple & 0xFFu) > 7) s.staple = WORD((s.staple & 0xFF00u) | 2u);
  if (s.staple > 52223) s.staple &= 0x3FFu;
  if ((s.punch & 0x3FFFu) > 13) s.punch = WORD((s.punch & ~0x3FFFu) | 2u);
  if (s.copies == 0 || s.copies >= 1000) s.copies = 1;
  const PRINTER_SETUP_BLOCK* setup = pd.GetPrinterSetup();
  if (setup != nullptr && setup->pdlCode == 7) {  // PDF output takes no covers or inserts
    s.coverFlags &= ~1u;
    s.pageInsertFlags &= ~1u;
    s.transparencyFlags &= ~1u;
  }
  s.customJobName[sizeof s.customJobName - 1] = 0;
  return true;
}

void VersionLadder(MAIN_PRIVATE_DATA& t, WORD sourceVersion, CApiPrinterData& pd) {
  const BYTE* base = pd.GetBaseFeatures();
  const bool customUI15 = base != nullptr && devmode::BaseFeature(base, "CustomUI") == 15;
  if (sourceVersion <= 288) {
    t.halftone = (t.halftone & ~0xFFFFFu) | 1u | 4u | (pd.GetUserLanguage() == 1033 ? 8u : 0u);
  }
  if (sourceVersion <= 292) t.imageOptions &= WORD(~(1u << 10));
  if (sourceVersion <= 294) t.colorModeFlags &= WORD(~(0x1Fu << 11));
  if (sourceVersion <= 295) t.imageOptions &= WORD(~(7u << 11));
  if (sourceVersion <= 296) t.dword840 = t.dword844 = 0;
  if (sourceVersion <= 299) t.jobNameAppFlags = WORD(customUI15 ? (t.jobNameAppFlags & ~1u) : (t.jobNameAppFlags | 1u));
  if (sourceVersion <= 300) {
    t.finishingEdge = WORD(1u << 10);
    t.word904 = WORD((t.word904 & ~0xFu) | 2u | (2u << 2));
  }
  if (sourceVersion <= 303) t.jobNameOverwrite = customUI15 ? 1 : 0;
  if (sourceVersion <= 305) t.dword944 = t.dword948 = 0;
}

}  // namespace

void CMainControlSets::ConvertPrivateData(CApiPrinterData* pPrinterData, DEVMODEW* pSource, DEVMODEW* pTarget) {
  ConvertSection(pPrinterData, pSource, pTarget);
}

bool CMainControlSets::ConvertSection(CApiPrinterData* pPrinterData, DEVMODEW* pSource, DEVMODEW* pTarget) {
  if (pPrinterData == nullptr || pSource == nullptr || pTarget == nullptr) return false;
  CApiPrinterData& pd = *pPrinterData;
  if (pSource->dmDriverExtra != 0 && pSource->dmDriverExtra < PRIVATE_DATA_SIZE) return false;
  const PRIVATE_SECTION_HEADER* src = pd.FindPrivateDataById(pSource, PRIVATE_DATA_ID_MAIN);
  if (src == nullptr || src->dwSignature != PRIVATE_SECTION_TAG || src->wVersion < PRIVATE_DATA_VERSION_MIN ||
      src->wVersion > PRIVATE_DATA_VERSION || src->dwSize == 0) {
    return false;
  }
  MAIN_PRIVATE_DATA checked{};
  std::memcpy(&checked, src, std::min<size_t>(src->dwSize, sizeof checked));
  if (!CheckSource(checked, pd)) return false;
  Reserved18();
  auto* target = reinterpret_cast<MAIN_PRIVATE_DATA*>(pd.FindPrivateDataById(pTarget, PRIVATE_DATA_ID_MAIN));
  if (target == nullptr) return false;
  const WORD sourceVersion = src->wVersion;
  const DWORD sourceSize = std::min<DWORD>(src->dwSize, sizeof checked);
  if (target->header.dwSize >= sourceSize && sourceVersion > 283 && sourceSize > sizeof(PRIVATE_SECTION_HEADER)) {
    std::memcpy(reinterpret_cast<BYTE*>(target) + sizeof(PRIVATE_SECTION_HEADER),
                reinterpret_cast<const BYTE*>(&checked) + sizeof(PRIVATE_SECTION_HEADER),
                sourceSize - sizeof(PRIVATE_SECTION_HEADER));
    VersionLadder(*target, sourceVersion, pd);
  }
  ApplyOutputLanguageRules(target, &pd, pTarget);
  return true;
}

}  // namespace qv::fsmain
