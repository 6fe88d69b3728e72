// CMainControlSet: the PCL XL module's settings collection: no pages; with PCL XL in use the
// setup block's output-language option word becomes 3.
#pragma once

#include "CPdlOptionCollection.h"

class CMainControlSet : public CPdlOptionCollection {
 public:
  CMainControlSet() : CPdlOptionCollection(3, false) {}
};
