// The hook through which the core's plug-in wrapper and the prologue/epilogue feature set put
// their data into the job at its fixed points.
#include "CApiPlugInWrapFS.h"
#include "CApiPrologEpilog.h"
#include "CPDLInit.h"
#include "PdlJobView.h"

using qv::pdl::PdlJobView;

void CPDLInit::CallPlugInHook(CApiPrintJob* job, int point, int page) {
  if (job == nullptr) return;
  const FEATURESET_LIST* sets = job->GetFeatureSets();
  // The main feature set alone has nothing to insert.
  if (sets == nullptr || sets->count <= 1 || sets->ppSets == nullptr) return;
  const PdlJobView v(job);
  const int language = v.setup != nullptr ? v.setup->pdlCode : 0;
  void* main = v.main;
  for (DWORD i = 0; i < sets->count; ++i) {
    CApiCommonFeatureSet* set = sets->ppSets[i];
    if (set == nullptr) continue;
    if (set->IsKind(FEATURESET_KIND_PLUGIN_WRAPPER)) {
      if (auto* wrap = dynamic_cast<CApiPlugInWrapFS*>(set)) wrap->NotifyPlugIn(language, main, point, page);
    }
    if (set->IsKind(FEATURESET_KIND_PROLOGEPILOG)) {
      if (auto* prolog = dynamic_cast<CApiPrologEpilog*>(set)) prolog->InsertFiles(language, main, point, page);
    }
  }
}
