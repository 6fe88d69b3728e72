// The preview link's waits in tests: counted, and spent as a moment's pause that lets the other
// side run, so five-second and thirty-second time-outs pass in a fraction of a second.
#pragma once

#include <atomic>

#include "PreviewLink.h"
#include "platform/thread.h"

class QuickClock : public PreviewClock {
 public:
  void Sleep(DWORD milliseconds) override {
    waited += milliseconds;
    ::Sleep(1);
  }
  std::atomic<DWORD> waited{0};
};
