// The resource library's exports the tabs and the dialogs call: its large and small help and
// its re-layout of a dialog's controls. Each call does nothing where the library or the export
// is missing.
#pragma once

#include "CApiCtrlSetCollection.h"
#include "platform/loader.h"
#include "platform/types.h"

namespace fsmain {

using PFN_CALLBIGHELP = int (*)(HWND, int, int, CApiCtrlSetCollection*);
using PFN_CALLSMALLHELP = int (*)(HWND, int, CApiCtrlSetCollection*);
using PFN_RELAYOUT = int (*)(HWND, int, CApiCtrlSetCollection*);

template <typename F>
F ResourceExport(HMODULE module, const char* name) {
  return module != nullptr ? reinterpret_cast<F>(GetProcAddress(module, name)) : nullptr;
}

inline void CallResourceBigHelp(HMODULE module, HWND hWnd, int helpId, int controlId,
                                CApiCtrlSetCollection* collection) {
  if (auto call = ResourceExport<PFN_CALLBIGHELP>(module, "CallBigHelp")) call(hWnd, helpId, controlId, collection);
}

inline void CallResourceSmallHelp(HMODULE module, HWND hWnd, int helpId, CApiCtrlSetCollection* collection) {
  if (auto call = ResourceExport<PFN_CALLSMALLHELP>(module, "CallSmallHelp")) call(hWnd, helpId, collection);
}

inline void CallResourceRelayout(HMODULE module, HWND hWnd, int layoutId, CApiCtrlSetCollection* collection) {
  if (auto call = ResourceExport<PFN_RELAYOUT>(module, "ReLayOutDlg_Controls")) call(hWnd, layoutId, collection);
}

}  // namespace fsmain
