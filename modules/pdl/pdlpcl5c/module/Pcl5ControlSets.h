// The PCL5 modules' settings collections: no pages; with the module's language in use the
// setup block's output-language option word becomes 2.
#pragma once

#include "CPdlOptionCollection.h"

class CPdl5CControlSet : public CPdlOptionCollection {
 public:
  CPdl5CControlSet() : CPdlOptionCollection(2, true) {}
};

class CPdl5EControlSet : public CPdlOptionCollection {
 public:
  CPdl5EControlSet() : CPdlOptionCollection(2, true) {}
};
