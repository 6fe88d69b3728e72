// CApiPrologEpilog: the prologue/epilogue feature set (kind FEATURESET_KIND_PROLOGEPILOG) as the
// output modules call it: at the job and page points it writes the command files chosen for
// them into the job. It takes no part in the job's drawing phases. Slot order is binding.
#pragma once

#include "CApiFeatureSet.h"
#include "platform/types.h"
#include "prolog_epilog.h"

class CApiPrologEpilog : public CApiCommonFeatureSet {
 public:
  bool IsKind(int kind) override { return kind == FEATURESET_KIND_PROLOGEPILOG; }
  // Whether a page goes with an entry's page choice (PAGE_CHOICE) and page list text.
  virtual bool IsPageSelected(unsigned page, int choice, const char* pszPages) = 0;
  // The range test of a page list item: first..second, open (second 0) or reversed.
  virtual bool IsInRange(unsigned page, unsigned second, unsigned first) = 0;
  // Writes the files of `point` (PROLOG_POINT) into the job. `kind` is the output-language code
  // of the printer setup block; `page` is -1 at the job points, the module's page counter at
  // the page points. False when the job has no section or a write fails.
  virtual bool InsertFiles(int kind, void* pMainSection, int point, unsigned page) = 0;
};
