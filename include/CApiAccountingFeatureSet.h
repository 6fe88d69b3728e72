// CApiAccountingFeatureSet: the outside job-accounting feature module ("JwAcnt.dll", feature-set
// kind 5) as the output modules ask it at the end of a job. Its first operation after the
// common feature-set ones takes the job; the low byte of the answer is what it reports. The
// module is not part of this system: the output modules call it only when its record is
// installed, and ignore what it answers.
#pragma once

#include "CApiFeatureSet.h"

class CApiAccountingFeatureSet : public CApiCommonFeatureSet {
 public:
  virtual int EndOfJob(CApiPrintJob* pJob) = 0;
};
