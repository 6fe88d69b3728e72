#include "QuickBinRules.h"

namespace quickprint {

const MD_FINISHER* FinisherOf(const BinEntry& bin, std::span<const MD_FINISHER> finishers) {
  if (bin.finisher == 0 || bin.finisher >= finishers.size()) return nullptr;
  return &finishers[bin.finisher];
}

FinishingAvailability FindFinishingAvailability(std::span<const BinEntry> bins, std::span<const MD_FINISHER> finishers,
                                                bool punchPossible, bool punchUnitFitted) {
  FinishingAvailability a;
  for (const BinEntry& b : bins) {
    const MD_FINISHER* f = FinisherOf(b, finishers);
    if (f == nullptr) continue;
    a.hasStaple = a.hasStaple || f->Staple != 0;
    a.hasPunch = a.hasPunch || (punchPossible && f->Punch != 0);
    a.installedStaple = a.installedStaple || (b.installed && f->Staple != 0);
    a.installedPunch = a.installedPunch || (b.installed && punchUnitFitted && f->Punch != 0);
  }
  return a;
}

namespace {

bool PlainBin(const BinEntry& b) {
  const WORD v = b.valueId, d = b.direction;
  return (v == 0 && d == 0) || (v == 1 && d == 1) || (v == 20 && d == 1) || (v == 45 && d == 2) || (v == 46 && d == 1);
}

}  // namespace

BinChoice ChooseBins(std::span<const BinEntry> bins, std::span<const MD_FINISHER> finishers, const BinChoiceInput& in) {
  BinChoice c;
  const auto rule = [&](WORD bin) { return in.stapleAt && in.stapleAt(bin); };
  // The bins the loops visit: installed, with a finisher record.
  const auto visit = [&](auto step) {
    for (size_t i = 0; i < bins.size() && i <= 0xFFFF; ++i) {
      const MD_FINISHER* f = bins[i].installed ? FinisherOf(bins[i], finishers) : nullptr;
      if (f != nullptr && !step(static_cast<WORD>(i), bins[i], *f)) return;
    }
  };
  // The stitching bin (booklet off): the first stitching one, or with the stitching staple
  // kinds the last one the staple rule allows, the folding tray ending the search.
  if (!in.booklet) {
    visit([&](WORD j, const BinEntry& b, const MD_FINISHER& f) {
      if (f.BookletStitch == 0) return true;
      if (!in.stitchingStaples) return c.stitchingBin = j, false;
      if (!rule(j)) return true;
      c.stitchingBin = j;
      return b.stringId != kFoldingTrayString;
    });
  }
  // The staple bin: without booklet the first stapling bin; with booklet a stitching bin, which
  // also becomes the job's bin. A bin without stitching that comes after it does not undo the
  // stitching bin found: a booklet is never sent to a stapler that cannot stitch it.
  visit([&](WORD j, const BinEntry& b, const MD_FINISHER& f) {
    if (!in.booklet) {
      if (f.Staple == 0) return true;
      c.stapleBin = j;
      return false;
    }
    if (f.BookletStitch == 0) return true;
    c.outputBin = j;
    if (!in.stitchingStaples) return c.stapleBin = j, false;
    if (!rule(j)) return true;
    c.stapleBin = j;
    return b.stringId != kFoldingTrayString;
  });
  if (c.stapleBin == 0) {
    visit([&](WORD j, const BinEntry&, const MD_FINISHER& f) {
      if (f.Staple == 0) return true;
      c.stapleBin = j;
      if (in.booklet) c.outputBin = j;
      return false;
    });
  }
  // The punch bin: the first punching one, or the staple bin when that punches too. Asking
  // whether it can punch leaves the job's bin where the booklet put it.
  visit([&](WORD j, const BinEntry&, const MD_FINISHER& f) {
    if (f.Punch == 0) return true;
    c.punchBin = j;
    return false;
  });
  if (c.stapleBin != 0) {
    const MD_FINISHER* f = FinisherOf(bins[c.stapleBin], finishers);
    if (f != nullptr && f->Punch != 0) c.punchBin = c.stapleBin;
  }
  if (in.keepAutoBinForPlainBins) {
    for (const BinEntry& b : bins) {
      if (b.installed && PlainBin(b)) {
        c.outputBin = 0;
        break;
      }
    }
  }
  return c;
}

DWORD OutputBinFlags(DWORD flags, const BinEntry& bin, std::span<const MD_FINISHER> finishers) {
  WORD direction = bin.direction;
  bool known = true;
  if (bin.finisher != 0) {
    const MD_FINISHER* f = FinisherOf(bin, finishers);
    known = f != nullptr;
    if (known) direction = f->Direction;
  }
  if (known) flags = direction == 2 ? flags | kFaceUpBin : flags & ~kFaceUpBin;
  return bin.valueId != 0 || bin.direction != 0 ? flags & ~kPlainOutputBin : flags | kPlainOutputBin;
}

int FindInstalledBin(std::span<const BinEntry> bins, DWORD valueId) {
  for (size_t i = 0; i < bins.size() && i < 0x7FFFFFFF; ++i)
    if (bins[i].installed && bins[i].valueId == valueId) return static_cast<int>(i);
  return -1;
}

namespace {

// A limit in tenths of a millimetre as thousandths of an inch, kept to whole hundredths.
DWORD InchLimit(WORD tenthMm) { return static_cast<DWORD>(tenthMm) * 100u / 254u * 10u; }

}  // namespace

bool CustomSizeFits(DWORD width, DWORD length, bool metric, const MD_MEDIA_SOURCE& s) {
  const auto limit = [&](WORD v) { return metric ? static_cast<DWORD>(v) : InchLimit(v); };
  return limit(s.MinPageWidth) <= width && width <= limit(s.MaxPageWidth) && limit(s.MinPageLength) <= length &&
         length <= limit(s.MaxPageLength);
}

bool StapleToBinAllowed(const StapleFacts& f) {
  if (!f.paperAllows) return false;
  if (f.mediaTypeMustAllow && (f.mediaType == nullptr || f.mediaType->Staple == 0)) return false;
  if (f.stapleBlocked) return false;
  if (f.source == nullptr || f.source->Staple == 0 || (f.flags & 0x40u) != 0) return false;
  if (f.binIndex != 0) {
    if (f.bin == nullptr || f.bin->sorter != 0 || f.bin->finisher == 0) return false;
    if (f.finisher == nullptr || f.finisher->Staple == 0 || (f.booklet && f.finisher->BookletStitch == 0)) return false;
  }
  return (f.flags & 0xC00u) != 0xC00u;
}

bool PunchEdgeRefusesPaper(WORD finisherPunch, WORD paperPunch, WORD finishingEdge, bool punchRule) {
  if ((finishingEdge & 0x200u) == 0) return false;
  const unsigned edge = finishingEdge & 0xFFu;
  if (finisherPunch == 1) return paperPunch == 4 || (paperPunch == 3 && edge <= 1);
  if (finisherPunch == 4) return paperPunch == 2 || ((paperPunch == 1 || paperPunch == 3) && punchRule && (edge == 2 || edge == 3));
  return false;
}

}  // namespace quickprint
