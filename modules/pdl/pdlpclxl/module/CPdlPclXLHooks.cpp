// The watermark and security-watermark hooks: the output object finds the feature set that
// draws the mark among the job's sets and lets it draw into the page through this object.
#include <cstring>
#include <string>

#include "CApiSecurePrintSet.h"
#include "CApiSecurityWmark.h"
#include "CApiWatermark.h"
#include "CApiPrinterData.h"
#include "CPdlPclXL.h"
#include "main_private_data.h"
#include "printer_setup.h"
#include "private_section.h"

namespace {

// The on/off word of the security blocks.
constexpr DWORD kBlockOnOffset = 20;

// Returns a pointer into the job's own DEVMODE data, so a caller can change the setting through
// it, as CheckSecurityBlock does. Null stands for no job, no DEVMODE, no such block, or a block
// under 24 bytes, which would not hold the whole word at offset 20.
DWORD* BlockFlag(CApiPrintJob* job, WORD id) {
  CApiPrinterData* pd = job != nullptr ? job->GetPrinterData() : nullptr;
  DEVMODEW* dm = pd != nullptr ? pd->GetDevModeW() : nullptr;
  PRIVATE_SECTION_HEADER* h = dm != nullptr ? pd->FindPrivateDataW(dm, id, 0) : nullptr;
  if (h == nullptr || h->dwSize < kBlockOnOffset + sizeof(DWORD)) return nullptr;
  return reinterpret_cast<DWORD*>(reinterpret_cast<BYTE*>(h) + kBlockOnOffset);
}

// Copied bytewise because the word sits at a byte offset in a raw block, and nothing here
// guarantees its alignment.
DWORD ReadFlag(const DWORD* p) {
  DWORD v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

// A list without its array counts as no list, so callers can index ppSets after one null check.
// Single entries can still be null, and the loops test for that.
FEATURESET_LIST* CPdlPclXL::FeatureSets() const {
  FEATURESET_LIST* sets = m_pJob != nullptr ? m_pJob->GetFeatureSets() : nullptr;
  return sets != nullptr && sets->ppSets != nullptr ? sets : nullptr;
}

bool CPdlPclXL::SkipsBlankPageMarks() const { return SkipBlankPage(); }

// The first set of the watermark kind ends the search, whether or not the cast succeeds. The
// result is true on every path, so it does not tell a caller whether a mark was drawn.
bool CPdlPclXL::WatermarkPageEvent(int event, LONG left, LONG top, LONG right, LONG bottom, FLOAT scale,
                                   LONG pageNumber, const PAGE_INFO_PAIR* pPageInfo) {
  FEATURESET_LIST* sets = FeatureSets();
  if (sets == nullptr || sets->count < 2) return true;
  for (DWORD i = 0; i < sets->count; ++i) {
    CApiCommonFeatureSet* set = sets->ppSets[i];
    if (set == nullptr || !set->IsKind(FEATURESET_KIND_WATERMARK)) continue;
    // A blank page that is going to be skipped stays blank.
    if (event == 2 && SkipsBlankPageMarks()) return true;
    if (auto* mark = dynamic_cast<CApiWatermark*>(set)) {
      mark->DrawOnPage(0, this, m_pJob, event, left, top, right, bottom, scale, pageNumber, pPageInfo);
    }
    return true;
  }
  return true;
}

// Switches a security block off in the job's DEVMODE when the resolution does not suit it. A
// missing or already zero block is left alone.
void CPdlPclXL::CheckSecurityBlock(WORD id) {
  DWORD* flag = BlockFlag(m_pJob, id);
  if (flag == nullptr || ReadFlag(flag) == 0) return;
  // Neither the printer data nor the DEVMODE needs a check here, because BlockFlag returns null
  // without them. The main settings can still be null.
  const DEVMODEW* dm = m_pJob->GetPrinterData()->GetDevModeW();
  const MAIN_PRIVATE_DATA* m = m_pJob->GetPrinterData()->GetMainPrivateData();
  bool keep;
  // Bit 21 of the word at 198 selects the test. Clear, both resolutions must be exactly 600, so
  // 1200 by 600 turns the block off. Set, the job's resolution index must equal the value at 44,
  // and missing main settings count as a mismatch.
  if ((Base32(198) & (1u << 21)) == 0) {
    keep = dm->dmPrintQuality == 600 && dm->dmYResolution == 600;
  } else {
    keep = m != nullptr && m->resolutionIndex == Base16(44);
  }
  if (!keep) {
    const DWORD off = 0;
    std::memcpy(flag, &off, sizeof off);
  }
}

// Both blocks are checked before any set begins its job, since the check may clear their words.
// Only the first set of either security kind is started.
void CPdlPclXL::SecurityWatermarkStartDoc() {
  if (m_pJob == nullptr) return;
  CheckSecurityBlock(PRIVATE_DATA_ID_SECURITYWMARK);
  CheckSecurityBlock(PRIVATE_DATA_ID_SECURITYPKG);
  FEATURESET_LIST* sets = FeatureSets();
  if (sets == nullptr || sets->count < 2) return;
  for (DWORD i = 0; i < sets->count; ++i) {
    CApiCommonFeatureSet* set = sets->ppSets[i];
    if (set == nullptr) continue;
    if (set->IsKind(FEATURESET_KIND_SECURITYWMARK)) {
      if (auto* wm = dynamic_cast<CApiSecurityWmark*>(set)) wm->BeginJob();
      return;
    }
    if (set->IsKind(FEATURESET_KIND_SECURITYPKG)) {
      if (auto* sp = dynamic_cast<CApiSecurePrintSet*>(set)) {
        sp->BeginJob();
        char name[256] = {};
        const std::string jobName = MakeJobName(m_pJob);
        // The copy stops at 255 bytes and the array starts zeroed, so a longer job name is cut but
        // still terminated.
        std::strncpy(name, jobName.c_str(), sizeof name - 1);
        sp->SetJobName(name);
      }
      return;
    }
  }
}

// False when the watermark block exists with a zero word, or when neither block exists. Otherwise
// the result is true, even if no set drew anything.
bool CPdlPclXL::SecurityWatermarkPageEvent(int event, LONG left, LONG top, LONG right, LONG bottom, FLOAT scale,
                                           LONG pageNumber, const PAGE_INFO_PAIR* pPageInfo) {
  const DWORD* wmark = BlockFlag(m_pJob, PRIVATE_DATA_ID_SECURITYWMARK);
  if (wmark != nullptr && ReadFlag(wmark) == 0) return false;
  if (wmark == nullptr && BlockFlag(m_pJob, PRIVATE_DATA_ID_SECURITYPKG) == nullptr) return false;
  FEATURESET_LIST* sets = FeatureSets();
  if (sets == nullptr || sets->count < 2) return true;
  for (DWORD i = 0; i < sets->count; ++i) {
    CApiCommonFeatureSet* set = sets->ppSets[i];
    if (set == nullptr) continue;
    if (set->IsKind(FEATURESET_KIND_SECURITYWMARK)) {
      if (auto* wm = dynamic_cast<CApiSecurityWmark*>(set)) {
        // The prepare call stands first so that it also runs for event 0, which then draws
        // whatever it returned. Other events draw only when it returned true.
        if (wm->PrepareSelected(0, this, m_pJob, event) || event == 0) {
          wm->DrawOnPage(0, this, m_pJob, event, left, top, right, bottom, scale, pageNumber, pPageInfo);
        }
      }
      return true;
    }
    if (set->IsKind(FEATURESET_KIND_SECURITYPKG)) {
      if (auto* sp = dynamic_cast<CApiSecurePrintSet*>(set)) {
        if (sp->QueryPageEvent(0, this, m_pJob, event) || event == 0) {
          sp->DrawOnPage(0, this, m_pJob, event, left, top, right, bottom, scale, pageNumber, pPageInfo);
        }
      }
      return true;
    }
  }
  return true;
}
