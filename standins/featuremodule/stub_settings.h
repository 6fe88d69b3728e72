// What a test feature module without pages keeps of its last settings call; its export
// StubSettingsCall() gives the address of its copy.
#pragma once

#include "platform/types.h"

struct StubSettings {
  int calls;
  HWND owner;
  WCHAR printer[260];
  BYTE saveAllowed;
  int documentMode;
  bool hadUtil;
  bool devModeMatches;
};
