/*
 * Decides which booklet and cover settings an output language cannot carry out, and switches them
 * off. WhatLanguageDrops only reads the section; its result then steers DropWhatLanguageMakesNot,
 * which changes it.
 */
#include "devmode/LanguageFeatures.h"

#include "devmode/BaseFeatures.h"

namespace qv::devmode {
namespace {

constexpr WORD kLayoutOrderAuto = 12;
constexpr DWORD kLayoutBorder = 1u << 0, kLayoutTurned = 1u << 3;

}  // namespace

bool LanguageMakesBooklet(BYTE pdlCode) { return pdlCode != PDL_KIND_PDF && pdlCode != PDL_KIND_BRAXOL; }

bool LanguageMakesCovers(BYTE pdlCode, const BYTE* baseFeatures) {
  if (pdlCode == PDL_KIND_PDF) return false;
  // The feature lifts the exclusion for the languages named below, but not for PDF, which was
  // turned away above.
  if (HasBaseFeature(baseFeatures, "DisableAdvMedia")) return true;
  return pdlCode != PDL_KIND_PCL5C && pdlCode != PDL_KIND_PCL5E && pdlCode != PDL_KIND_BRAXOL;
}

LanguageDrops WhatLanguageDrops(const MAIN_PRIVATE_DATA& s, BYTE pdlCode, const BYTE* baseFeatures) {
  LanguageDrops d;
  d.booklet = (s.bookletFlags & 1u) != 0 && !LanguageMakesBooklet(pdlCode);
  d.covers = ((s.coverFlags & 1u) != 0 || (s.pageInsertFlags & 1u) != 0 || (s.transparencyFlags & 1u) != 0) &&
             !LanguageMakesCovers(pdlCode, baseFeatures);
  return d;
}

void DropWhatLanguageMakesNot(MAIN_PRIVATE_DATA& s, DEVMODEW* dm, const LanguageDrops& drops) {
  if (drops.booklet) {
    s.bookletFlags = static_cast<WORD>(s.bookletFlags & ~0x3u);
    // The booklet's page count and layout are reset with it, or the job would still print as N-up.
    s.pagesPerSheet = 1;
    s.layoutFlags &= ~(kLayoutBorder | kLayoutTurned);
    s.layoutOrder = kLayoutOrderAuto;
    // The booklet's duplex goes with it.
    s.duplexFlags = static_cast<WORD>(s.duplexFlags & ~1u);
    if (dm != nullptr) dm->dmDuplex = DMDUP_SIMPLEX;
  }
  if (drops.covers) {
    // Only the switch-on bit is cleared in each word; the other bits keep their choices.
    s.coverFlags &= ~1u;
    s.pageInsertFlags &= ~1u;
    s.transparencyFlags &= ~1u;
  }
}

}  // namespace qv::devmode
