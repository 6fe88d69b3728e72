// CApiPrologEpilog: the prologue/epilogue feature set (kind FEATURESET_KIND_PROLOGEPILOG) as the
// output modules call it: at the job and page points it writes the command files chosen for
// them into the job.
#pragma once

#include "CApiFeatureSet.h"
#include "platform/types.h"

// Insertion points of the command files.
enum PROLOG_POINT {
  PROLOG_POINT_JOB_START = 1,
  PROLOG_POINT_JOB_END = 2,
  PROLOG_POINT_PAGE_START = 3,
  PROLOG_POINT_PAGE_END = 4,
};

class CApiPrologEpilog : public CApiFeatureSet {
 public:
  // `page` is -1 at the job points, the module's page counter at the page points.
  virtual bool InsertFiles(int language, void* mainSection, int point, int page) = 0;
};
