// The text form of dialog templates under dialogs/: one block per template, one line per
// control. A file may hold several templates (the language variants of one id):
//
//   // comments start with two slashes
//   dialogex 254 language 1033             ("dialog" for the plain layout)
//   style DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
//   exstyle WS_EX_CONTEXTHELP              (optional)
//   help 0                                 (optional; extended layout)
//   caption "Enter Password*"              (optional)
//   menu #7                                (optional: a number after #, or a quoted name)
//   class "MyDialogClass"                  (optional, the same)
//   font 8 "MS Sans Serif" 400 0 1         (points, typeface, then weight, italic and charset
//                                           of the extended layout: 400 0 1 when left out)
//   rect 0 0 186 95                        (x, y, width, height in dialog units)
//   control Button 1 "OK" BS_DEFPUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP 84 74 45 14
//   end
//
// A control line: class (Button, Edit, Static, ListBox, ScrollBar, ComboBox become their
// atoms; any other word or a quoted name is a class name; #N an atom), id (-1 for controls
// nobody addresses), text (quoted, or #N for an image's resource number), style, and x, y,
// width, height; then optionally "exstyle STYLE", "help N" and "data HEX" (creation data).
// Styles are names or numbers (0x... or decimal) joined by "|". Quoted texts are UTF-8 with the
// escapes \" \\ \r \n \t and \uXXXX. A font line sets DS_SETFONT.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialog_template.h"
#include "platform/resource_formats.h"

namespace rctool {

struct DialogSource {
  qv::platform::ResourceId name;
  WORD language = 0;
  qv::platform::DialogTemplate dialog;
  int line = 0;  // of its first line
};

// False with "line N: reason" for the first fault.
bool ParseDialogText(std::string_view text, std::vector<DialogSource>& out, std::string* why);

// The block of one template, ending with "end" and a line break; ParseDialogText reads it back
// as the same template.
std::string PrintDialogText(const qv::platform::ResourceId& name, WORD language,
                            const qv::platform::DialogTemplate& dialog);

// A control id used by more than one item ("control id 1001 is used by items 2 and 5"); -1,
// the id of controls nobody addresses, may repeat.
std::optional<std::string> DuplicateControlId(const qv::platform::DialogTemplate& dialog);

// "text" quoted with the escapes above.
std::string QuoteText(std::u16string_view text);

}  // namespace rctool
