// The preview link's waits in tests: counted, and spent as a short pause that lets the other
// side run (pause ms per 50 ms waited), so the five- and thirty-second time-outs pass in a
// fraction of a second. A test whose program must answer in time takes a longer pause, so a
// loaded machine does not make the program look silent.
#pragma once

#include <atomic>

#include "PreviewLink.h"
#include "platform/thread.h"

class QuickClock : public PreviewClock {
 public:
  void Sleep(DWORD milliseconds) override {
    waited += milliseconds;
    ::Sleep(pause);
  }
  std::atomic<DWORD> waited{0};
  DWORD pause = 1;
};
