// The Prologue/Epilogue page's rules as values: the list limit and what one Add may bring in,
// the paths an open dialog hands back, which output languages take page points, the page-list
// check, and the editor's argument vector. Nothing here touches a window.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"
#include "prolog_epilog.h"

namespace qv::prologepilog {

inline constexpr int kMaxEntries = 40;

// The paths of an open dialog's file buffer: one path, or (several chosen) the folder and
// the names, each joined to the folder with '\'. Reads at most cch characters.
std::vector<std::string> ChosenPaths(const char* buffer, size_t cch);

// What one Add keeps of `chosen` files with `count` listed: as many as fit under the limit.
struct ADD_PLAN {
  size_t accepted = 0;
  bool limited = false;  // some files were left out: the page says why
};
ADD_PLAN PlanAdd(int count, size_t chosen);

// PCL5c and PCL5e take files at page starts and ends; other output languages do not.
inline bool TakesPagePoints(BYTE pdlCode) { return pdlCode == 1 || pdlCode == 2; }
// The point an entry shows (and is saved with) on this output language.
LONG ShownInsertPoint(BYTE pdlCode, LONG point);
// Whether the output language inserts command files at all, and not on a model printing both
// sides by hand while that is chosen (bit 1 of the main section's word at 64).
bool FeatureAllowed(BYTE pdlCode, bool manualDuplexModel, DWORD duplexWord);

// Whether the entry's page list may be kept: only a list at a page point with listed pages is
// checked, by the rule the print run reads lists with.
bool IsEntryPageListAccepted(const PROLOG_EPILOG_ENTRY* pEntry, BYTE pdlCode);

// The longest path Edit hands to the editor.
inline constexpr size_t kMaxEditPath = 258;
// The editor's argument vector for the listed path: the words of $VISUAL, else of $EDITOR
// (split at blanks, never through a shell), then `opened` (the listed path as this machine
// names it) as one argument. Empty when neither is set or the listed path is empty or longer
// than kMaxEditPath.
std::vector<std::string> EditorArguments(const char* visual, const char* editor, const std::string& listed,
                                         const std::string& opened);

}  // namespace qv::prologepilog
