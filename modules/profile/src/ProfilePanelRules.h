// The Profile dialog's rules that need no window: which of its six command buttons may be
// used, which template and code page a user-interface language takes, and the Alt letters
// that reach the commands in each language.
#pragma once

#include <vector>

#include "platform/types.h"

namespace qv::profile {

// The command buttons, by bit.
enum PanelButton : unsigned {
  kPanelSave = 1u << 0,     // 106
  kPanelEdit = 1u << 1,     // 108
  kPanelDelete = 1u << 2,   // 107
  kPanelImport = 1u << 3,   // 109
  kPanelApply = 1u << 4,    // 110
  kPanelExport = 1u << 5,   // 111
  kPanelAll = (1u << 6) - 1,
};

// The most rows the profile list holds: the factory default and 25 saved profiles.
inline constexpr int kPanelRowsMax = 26;

struct PanelButtonInput {
  bool greyed = false;           // settings may not be saved: everything stays disabled
  bool readOnly = false;         // the printer data cannot be written
  bool serverList = false;       // the shared list is shown
  bool sheetKind1 = false;
  int rows = 0;                  // rows of the list
  int selected = 0;              // selected rows
  bool firstIsFactory = false;   // the first selected row is the factory default
  bool anyIsFactory = false;     // one of the selected rows is
};

// The buttons that are enabled, as PanelButton bits.
unsigned PanelButtonStates(const PanelButtonInput& in);

// The command id of each button bit.
WORD PanelButtonCommand(unsigned bit);

struct PanelTemplate {
  WORD templateId;
  UINT codePage;
  bool rightToLeft;
};

// `language` is the user-interface language in force (with the printer's fixed language),
// `userLanguage` the user's own; `vista` Windows Vista or later, `nt4` Windows NT 4.0.
PanelTemplate ChoosePanelTemplate(DWORD language, DWORD userLanguage, bool ansi, bool vista, bool nt4);

// The font of the profile list and the dialog's buttons, by the user-interface language in
// force (`language`) and the user's own (`userLanguage`, which picks "Segoe UI" for the western
// languages from Windows Vista on).
struct PanelFont {
  const char16_t* face;
  int points;
  BYTE charSet;
};
PanelFont PanelDialogFont(DWORD language, DWORD userLanguage, bool vista);

struct PanelHotKey {
  WORD command;
  char letter;  // the upper-case letter pressed with Alt
};

// The Alt letters of a primary language, in the order Save, Edit, Delete, Apply, Import,
// Export, Setting Information, second Apply; a command a language gives no letter is left out.
std::vector<PanelHotKey> PanelHotKeys(DWORD primaryLanguage);

}  // namespace qv::profile
