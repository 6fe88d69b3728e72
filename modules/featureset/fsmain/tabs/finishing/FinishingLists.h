// The Finishing tab's lists and texts as the model, the paper and the settings give them: the
// page template, the hole counts and their values, the finishing edges, the corner-stapling
// paper hint, the staple count's maximum and the corner names under a finishing edge.
#pragma once

#include <utility>
#include <vector>

#include "ModelRecords.h"
#include "platform/types.h"

namespace finishing {

// A list item: its text id and the value it stands for.
struct Item {
  WORD text;
  WORD value;
  bool operator==(const Item&) const = default;
};

inline constexpr WORD kUpperLeft = 6306, kUpperRight = 6307, kBooklet = 6308, kBookletLeft = 6309,
                      kBookletRight = 6310, kBookletUpper = 6311, kBookletFold = 6312, kLowerLeft = 442,
                      kLowerRight = 443, kTwoHole = 6322, kThreeHole = 6323, kFourHole = 6324, kAuto = 600,
                      kOffsetJobs = 6332, kRotateCopies = 6333, kCustomEdge = 398;

// The page template for the user-interface language type, the Windows major version and
// whether the language is a western one.
WORD PageTemplate(BYTE languageType, DWORD osMajor, bool western);

// What the hole-count list goes by.
struct PunchChoice {
  WORD finisherPunch = 0;  // 1 two holes, 2 two or three, 3 two or four, 4 four
  bool positions = false;  // the values carry the hole position
  WORD current = 0;        // the hole value now (bits 0-13 of the punch word)
  bool automatic = false;  // the finisher decides ("Auto")
  bool punchOn = false;
  bool edgeOn = false;     // a finishing edge is chosen on a model that has it
  WORD paperPunch = 0;     // the hole choices the paper allows (1-4)
  bool punchRule = false;  // the paper is one the punch rule marks
  int edge = 0;            // the finishing edge (0, 1 long edges; 2, 3 short edges)
};
std::vector<Item> PunchItems(const PunchChoice& c);
// The hole value corrected to what the finisher can punch.
WORD PunchValue(WORD finisherPunch, bool positions, WORD value);

// The finishing edges for the punch rule and the page direction (1 portrait, 2 landscape).
std::vector<Item> EdgeItems(bool punchRule, int direction);

// The hint shown when a corner is chosen: 977 long edge, 978 short edge, 979 paper that cannot
// be stapled; `paperValue` -1 for a paper the model does not have.
WORD PaperHint(int paperValue, bool upperRight, bool landscape);

// The most sheets one staple takes on this paper, 0 when the count cannot be limited.
int StapleMaximum(bool enableStapleCount, const MD_FINISHER* finisher, WORD paperValue);

// The texts of the corner items "Upper left" and "Upper right" under the finishing-edge word
// and the finisher class; both unchanged without an edge.
std::pair<WORD, WORD> CornerTexts(bool edgeOn, WORD edgeWord, int finisherClass);

}  // namespace finishing

// A MEDIA_SIZE record read within its own size (what it lacks reads as 0); false without one.
bool ReadMediaSize(const void* record, MD_MEDIA_SIZE* out);
