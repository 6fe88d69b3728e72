// The exports of the resource library, bound by name (or by ordinal through the loader's
// ordinal table). Each builds its worker, lets it act on the caller's window and destroys it;
// every export answers 0 and lets no exception out.
#include <new>

#include "CHelpManager.h"
#include "CLocalizationManager.h"
#include "platform/loader.h"

#define QV_EXPORT extern "C" [[gnu::visibility("default")]]

QV_EXPORT int CallBigHelp(HWND hWnd, int dialogId, int controlId, CApiCtrlSetCollection* pCollection) {
  if (hWnd == nullptr || dialogId == 0 || pCollection == nullptr) return 0;
  try {
    CHelpManager* manager = new (std::nothrow) CHelpManager();
    if (manager == nullptr) return 0;
    try {
      manager->ShowHelp(hWnd, dialogId, controlId, pCollection);
    } catch (...) {
    }
    delete manager;
  } catch (...) {
  }
  return 0;
}

QV_EXPORT int CallSmallHelp(HWND hWnd, int dialogId, CApiCtrlSetCollection* pCollection) {
  if (hWnd == nullptr || dialogId == 0 || pCollection == nullptr) return 0;
  try {
    CHelpManager* manager = new (std::nothrow) CHelpManager();
    if (manager == nullptr) return 0;
    manager->ShowSmallHelp(hWnd, dialogId, pCollection);
    delete manager;
  } catch (...) {
  }
  return 0;
}

QV_EXPORT int ReLayOutDlg_Controls(HWND hDlg, int dialogId, CApiCtrlSetCollection* pCollection) {
  if (hDlg == nullptr || dialogId == 0 || pCollection == nullptr) return 0;
  try {
    CLocalizationManager manager;
    manager.ReLayOut(hDlg, dialogId, pCollection);
  } catch (...) {
  }
  return 0;
}

// Loading needs no set-up and freeing no clean-up.
QV_EXPORT BOOL DllMain(HMODULE /*hModule*/, DWORD /*reason*/, LPVOID /*reserved*/) { return TRUE; }

QV_EXPORT const QV_EXPORT_ORDINAL QvExportOrdinals[] = {
    {1, "CallBigHelp"}, {2, "CallSmallHelp"}, {3, "ReLayOutDlg_Controls"}, {4, "DllMain"}, {0, nullptr}};
