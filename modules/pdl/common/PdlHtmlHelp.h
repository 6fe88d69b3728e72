// HTML Help for the output modules' dialogs through the HTML Help control "hhctrl.ocx", loaded
// on first use and called through its export number 14 (HtmlHelpA). Without the control a
// request does nothing.
#pragma once

#include "platform/types.h"
#include "platform/window.h"

HWND PdlHtmlHelpA(HWND caller, const char* file, UINT command, DWORD_PTR data);
