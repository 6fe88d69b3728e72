// The rows of the profile contents list: what a profile's DEVMODE holds, worded for the user. A
// few header rows, the basic settings and the feature modules that are on, then under "Custom
// Settings" one row for each setting that differs from the printer's default DEVMODE. The rows
// are built here from the two DEVMODEs, the model's records and the texts; the list object
// (CProfileContentsList) only shows them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

class CApiPrinterData;
class CApiUIManager;

namespace qv::profile {

struct ContentsRow {
  std::u16string item;
  std::u16string detail;
};

// What the rows depend on besides the two DEVMODEs. The printer data gives the model records,
// the texts (unless `text` is set), the platform and the printer's current DEVMODE (the poster
// sizes are measured on its page).
struct ContentsContext {
  CApiPrinterData* pd = nullptr;
  const BYTE* baseFeatures = nullptr;
  CApiUIManager* host = nullptr;  // translates output-bin value ids; may be null
  WORD language = 0;              // the user-interface language as the printer data gives it
  WORD displayUnit = 0;           // 0 inches, any other millimetres
  BYTE pdlCode = 0;
  bool blackAndWhiteLock = false;
  std::function<std::u16string(WORD)> text;  // overrides the printer data's texts
};

// The primary language (low byte) and the languages written right to left.
inline WORD PrimaryLanguage(WORD language) { return static_cast<WORD>(language & 0xFF); }
bool IsRightToLeftLanguage(WORD language);
// The code page of the list's texts for a user-interface language.
UINT ContentsCodePage(WORD language);

// Label decorations and text clean-up, on wide text. `colon` is the language's colon text.
enum class LabelKind { Plain, R, L, Lr, P, Pr, Pfr };
std::u16string DecorateLabel(std::u16string text, LabelKind kind, WORD language, std::u16string_view colon);
std::u16string RemoveTrailingColon(std::u16string text, std::u16string_view colon);
std::u16string AppendLabelColon(std::u16string text, WORD language, std::u16string_view colon);
// The hot-key marker: "(&X)" for the Asian and right-to-left languages, else the first '&'.
std::u16string StripHotKeyMarker(std::u16string text, WORD language);
// Every single '&' removed, "&&" kept as it is.
std::u16string StripAllHotKeys(std::u16string_view text);
std::u16string RemoveLineBreaks(std::u16string_view text);

// The rows of one profile. `shown` and `def` are whole DEVMODEs of this driver (dmSize +
// dmDriverExtra readable); the caller checks that. A missing default is the shown DEVMODE.
std::vector<ContentsRow> BuildContentsRows(const ContentsContext& ctx, std::vector<BYTE> shown,
                                           const std::vector<BYTE>& def, std::u16string_view description);

// The short summary of a profile: the description, the page size and resolution, and under
// the custom header the colour mode when it differs (or the black-and-white lock holds), else
// "None".
std::vector<ContentsRow> BuildSummaryRows(const ContentsContext& ctx, std::vector<BYTE> shown,
                                          const std::vector<BYTE>& def, std::u16string_view description);

// Whether a buffer holds a whole DEVMODE with a main section of this driver's layout.
bool IsWholeDevMode(const std::vector<BYTE>& dm);

// The side of a poster of n tiles per side, in the display unit, measured on the page of the
// printer's current DEVMODE; 0 when there is none.
float PosterSide(const ContentsContext& ctx, int n, bool height);

}  // namespace qv::profile
