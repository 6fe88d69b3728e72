// Names of window, dialog and control styles, for the text form of dialog templates.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/dialog_template.h"

namespace rctool {

// The value of a style name ("WS_CHILD"); nothing for an unknown name.
std::optional<DWORD> StyleValue(std::string_view name);

// A style as names joined by " | ": the dialog's or control's own bits first (a control's
// class picks their names), then the window bits, then any bits without a name in
// hexadecimal; "0" for none.
std::string DialogStyleText(DWORD style);
std::string ControlStyleText(DWORD style, const qv::platform::DialogField& windowClass);
std::string ExStyleText(DWORD exStyle);

}  // namespace rctool
