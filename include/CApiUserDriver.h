// CApiUserDriver: the job controller's page replay as the main feature set and the poster
// module use it (print preview, poster sheets).
#pragma once

#include <vector>

#include "platform/types.h"

class CApiPrintJob;

// One preview sheet: the first and last play index it groups.
struct PAGE_RANGE {
  LONG nFirst;
  LONG nLast;
};

// Filled by PlayAllPages, emptied by FreePageList.
struct PAGE_RANGE_LIST {
  std::vector<PAGE_RANGE> ranges;
};

// The six operations come first in the table; the implementation's destructor follows them,
// and so does this one.
class CApiUserDriver {
 public:
  virtual int PlayPage(LONG entryIndex, CApiPrintJob* pJob) = 0;
  virtual int PlayPosterPage(LONG sheet, CApiPrintJob* pJob) = 0;
  // Number of ranges, -1 on bad arguments or missing settings.
  virtual int PlayAllPages(CApiPrintJob* pJob, PAGE_RANGE_LIST* pRanges, bool* pbLastPage) = 0;
  virtual int FreePageList(PAGE_RANGE_LIST* pRanges) = 0;  // 0, -1 for null
  virtual int GetPlayCount(CApiPrintJob* pJob) = 0;
  virtual bool IsJobFlagged(CApiPrintJob* pJob) = 0;
  virtual ~CApiUserDriver() = default;
};
