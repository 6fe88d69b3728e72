// What the platform asks of the live presenter's own library (libqvplatform_live.so): its one
// export QvLiveDisplay answers this table.
#pragma once

#include <string>

#include "platform/window.h"

namespace qv::platform {

struct LiveDisplay {
  bool (*open)(std::string& error);  // the display named by DISPLAY; false with the reason
  void (*close)();                   // closes what open opened; nothing when none is open
  void (*present)();                 // PresentWindows
  unsigned long long (*shownId)(HWND top);
};

using LiveDisplayEntry = const LiveDisplay* (*)();

}  // namespace qv::platform
