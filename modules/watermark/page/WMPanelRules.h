// The Watermark page's rules as values: the template and code page of a user-interface
// language, the buttons' letters, the comparison of watermark names, what a name that is taken
// already means, which buttons are live, and a poster section made one tile. Nothing here
// touches a window.
#pragma once

#include <cstddef>
#include <vector>

#include "main_private_data.h"
#include "platform/types.h"
#include "poster_settings.h"
#include "watermark_record.h"

namespace qv::wmpanel {

inline constexpr size_t kMaxEntries = 30;     // the list takes no more watermarks
inline constexpr DWORD kDefaultEntries = 4;  // entries 0 to 3 are the printer's defaults

struct PAGE_TEMPLATE {
  WORD templateId;
  UINT codePage;
};
// The page's template and the code page its texts are narrowed with, for the user-interface
// language (primary language in the low byte; `user` is the user's own language id, which picks
// the Segoe UI layout for the western languages) on a system of that major version.
PAGE_TEMPLATE ChoosePageTemplate(DWORD uiLanguage, DWORD user, DWORD windowsMajor);

// Japanese, Korean and Chinese dialogs are set in 9 points: their labels need 2 pixels more.
bool UsesNinePointFont(DWORD uiLanguage);

struct BUTTON_LETTERS {
  char add, remove, edit;
};
// The mnemonic letters of Add, Remove and Edit in the language (upper case).
BUTTON_LETTERS ButtonLetters(DWORD uiLanguage);

// Two watermark names (40-character fields, terminated or not) equal when the letters A to Z
// are folded; other characters compare as they stand.
bool SameName(const WCHAR* a, const WCHAR* b);
// The first record of `entries` named `name`, or -1.
int FindName(const std::vector<WATERMARK_RECORD*>& entries, const WCHAR* name);

enum class NameClash {
  Free,     // nobody has the name
  Default,  // a default entry, or one the user may not replace: "use another name"
  Custom,   // a custom entry the user may replace: "replace it?"
};
// What the entry at `found` (-1 none) means for a new or renamed watermark: the defaults and,
// on read-only printer data, an entry that is not the user's own cannot be replaced.
NameClash ClassifyName(int found, bool readOnly, bool ownEntry);

struct BUTTON_STATES {
  bool add, remove, edit;
};
// Add while the list has room; Remove and Edit need a chosen entry, Remove one that is not a
// built-in one; on read-only printer data both only for the user's own entries.
BUTTON_STATES DecideButtons(bool enabled, size_t count, bool chosen, bool builtIn, bool readOnly, bool ownEntry);

// A watermark printed with a poster would be cut into tiles: the poster becomes one tile and
// the main section's poster bit goes off. Answers whether anything changed.
bool MakePosterOneTile(POSTER_SETTINGS* pPoster, MAIN_PRIVATE_DATA* pMain);

}  // namespace qv::wmpanel
