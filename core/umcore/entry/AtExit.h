// The graphics library's own at-exit list: static objects register callbacks while the library
// is loaded; DrvDisableDriver runs them, newest first, each once. No lock: filled during library
// initialisation and drained when GDI has no device left.
#pragma once

using ExitCallback = void (*)();

// 0 when registered; 1 when the node could not be allocated (the callback is then never run).
int RegisterExitCallback(ExitCallback callback);
// Runs and removes every registered callback, newest first.
void RunExitCallbacks();
