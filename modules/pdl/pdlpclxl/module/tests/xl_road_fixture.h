// A private store and driver directory for running qvprint and pcldump on the built libraries.
#pragma once

#include "pdl_road.h"

class XlRoadFixture : protected PdlRoad {
 protected:
  void MakeRoad() { PdlRoad::MakeRoad("qv-xlroad", QV_DRIVER_DIR, {"QWXL31RT.so"}); }
};
