// The finishing-bin rules of the Quick Print page as plain functions over lists of records:
// which bins can staple or punch, the bins the Staple and Punch pictures choose, what a chosen
// bin sets in the main flags word, the bin a ValueID names, and whether a custom size lies
// within a paper source's limits. The page gathers the records and applies the answers.
#pragma once

#include <functional>
#include <span>

#include "ModelRecords.h"
#include "platform/types.h"

namespace quickprint {

// Bits of the main flags word that follow the output bin.
inline constexpr DWORD kFaceUpBin = 0x1000;    // the bin (or its finisher) delivers face up
inline constexpr DWORD kPlainOutputBin = 0x80000;  // the printer's own bin: ValueID and Direction 0
// Bit 15 of the punch word: punching on.
inline constexpr WORD kPunchOn = 0x8000;
// The StringID of the folding tray.
inline constexpr WORD kFoldingTrayString = 649;

// One output bin as the rules read it.
struct BinEntry {
  WORD stringId = 0;
  WORD valueId = 0;
  WORD finisher = 0;  // 0 none, else the index of its FINISHER record
  WORD direction = 0;
  BYTE sorter = 0;
  bool installed = false;
};

// The finisher record of a bin; null for none (index 0) or an index past the list.
const MD_FINISHER* FinisherOf(const BinEntry& bin, std::span<const MD_FINISHER> finishers);

struct FinishingAvailability {
  bool hasStaple = false;        // some bin (installed or not) has a stapling finisher
  bool hasPunch = false;         // the model can punch and some bin has a punching finisher
  bool installedStaple = false;  // the same among the installed bins
  bool installedPunch = false;   // ... and a punch unit is fitted
};
// `punchPossible`: the model's feature flag; `punchUnitFitted`: the setup block's punch unit.
FinishingAvailability FindFinishingAvailability(std::span<const BinEntry> bins, std::span<const MD_FINISHER> finishers,
                                                bool punchPossible, bool punchUnitFitted);

struct BinChoiceInput {
  bool booklet = false;          // the job's booklet bit
  bool stitchingStaples = false;  // the staple kind is 3, 4 or 5
  // The staple rule with the job's output bin set to the given bin.
  std::function<bool(WORD bin)> stapleAt;
  // The model keeps the automatic bin when the printer has its own plain bin (the model's flag
  // and the storage rule together).
  bool keepAutoBinForPlainBins = false;
};

struct BinChoice {
  WORD stitchingBin = 0;
  WORD stapleBin = 0;
  WORD punchBin = 0;
  WORD outputBin = 0;  // the job's output bin afterwards (0: the automatic bin stays)
};
// The stitching, staple and punch bins for a job whose output bin is the automatic one (0).
// Only installed bins with a finisher are looked at, in list order.
BinChoice ChooseBins(std::span<const BinEntry> bins, std::span<const MD_FINISHER> finishers, const BinChoiceInput& in);

// The main flags word with `bin` applied: the face-up bit from the finisher's Direction (the
// bin's own without a finisher; unchanged when its finisher record is missing), and the
// plain-bin bit set exactly when the bin's ValueID and Direction are both 0.
DWORD OutputBinFlags(DWORD flags, const BinEntry& bin, std::span<const MD_FINISHER> finishers);

// The index of the first installed bin with that ValueID; -1 when there is none.
int FindInstalledBin(std::span<const BinEntry> bins, DWORD valueId);

// Whether a custom size lies within the source's limits (tenths of a millimetre). A metric size
// (tenths of a millimetre) is compared as it is; one in thousandths of an inch against each
// limit turned into whole hundredths of an inch times ten.
bool CustomSizeFits(DWORD width, DWORD length, bool metric, const MD_MEDIA_SOURCE& source);

// What the staple rule of the current bin reads.
struct StapleFacts {
  bool paperAllows = false;         // the paper, the bin's finisher and the booklet allow stapling
  bool mediaTypeMustAllow = false;  // the model's flag: the media type decides too
  const MD_MEDIA_TYPE* mediaType = nullptr;
  bool stapleBlocked = false;       // bit 0 of the section's staple-block flags
  const MD_MEDIA_SOURCE* source = nullptr;
  DWORD flags = 0;                  // the main flags word
  WORD binIndex = 0;
  const BinEntry* bin = nullptr;
  const MD_FINISHER* finisher = nullptr;  // the bin's, when it has one
  bool booklet = false;
};
bool StapleToBinAllowed(const StapleFacts& f);

// A punch unit given a feeding edge (`finishingEdge` bit 9, the edge in its low byte) refuses
// some papers by their punch class (`paperPunch`, of the output size) against the finisher's
// punch kind; `punchRule` is the page's paper rule for punching.
bool PunchEdgeRefusesPaper(WORD finisherPunch, WORD paperPunch, WORD finishingEdge, bool punchRule);

}  // namespace quickprint
