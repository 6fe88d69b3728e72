// CApiPlugInWrapFS: the core's feature set around a user plug-in (kind
// FEATURESET_KIND_PLUGIN_WRAPPER). The output modules pass host notifications through it.
#pragma once

#include "CApiFeatureSet.h"
#include "platform/types.h"

class CApiPlugInWrapFS : public CApiFeatureSet {
 public:
  virtual bool NotifyPlugIn(int event, void* pUnused, int value1, int value2) = 0;
};
