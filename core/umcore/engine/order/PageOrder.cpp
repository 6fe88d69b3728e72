/*
 * Builds the print order as a list of nodes, each a recorded page or a blank (page 0) with flag
 * bits, and copies it into the entries handed out. Build lists pages 1 to n_, rearranges them
 * along one of two paths, then pads, masks the flags, reverses and marks the last sheet. The steps
 * share virtual1_, the number of nodes alone on a one-sided sheet. Added to a list position it
 * tells front from back, so it must be raised before later positions are tested. Counters and done
 * flags start from the member initialisers only, so each Build needs a new object.
 */
#include "order/PageOrder.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "CApiPrintJob.h"
#include "CApiPrinterData.h"
#include "main_private_data.h"
#include "platform/loader.h"
#include "printer_setup.h"

namespace {

constexpr size_t npos = static_cast<size_t>(-1);
constexpr DWORD kKeptFlags = 0x1 | 0x4 | 0x8 | 0x10 | 0x20 | 0x400 | 0x800;

bool RunningExcel() {
  WCHAR path[260] = {};
  GetModuleFileNameW(nullptr, path, 260);
  std::string lower;
  for (size_t i = 0; path[i]; ++i) {
    char16_t c = path[i];
    lower.push_back(c < 128 ? static_cast<char>(std::tolower(static_cast<int>(c))) : '?');
  }
  return lower.find("excel.exe") != std::string::npos;
}

}  // namespace

CPageOrder::CPageOrder(DWORD recordedPages, MAIN_PRIVATE_DATA* main, CApiPrintJob* job)
    : n_(recordedPages), main_(main), job_(job) {}

CPageOrder::~CPageOrder() = default;

void CPageOrder::ReadEnvironment() {
  if (envGiven_ || job_ == nullptr) return;
  CApiPrinterData* data = job_->GetPrinterData();
  if (data == nullptr) return;
  if (PRINTER_SETUP_BLOCK* setup = data->GetPrinterSetup()) {
    env_.hasSetup = true;
    env_.setupFlags = setup->installedOptions;
    env_.language = setup->pdlCode;
  }
  if (BYTE* base = data->GetBaseFeatures()) {
    std::memcpy(&env_.baseWord198, base + 198, 2);
    std::memcpy(&env_.maxStitched, base + 226, 2);
    env_.modelByte210 = base[210];
  }
  env_.pageOrderFlag = data->GetPageOrderFlag();
  env_.outputBinFlag = data->GetOutputBinFlag();
}

void CPageOrder::SetJobValue2(DWORD value) {
  env_.jobValue2 = value;
  if (job_ != nullptr) job_->SetJobValue2(value);
}

bool CPageOrder::Duplex() const { return main_->duplexFlags & 0x1; }
bool CPageOrder::CoversOn() const { return main_->coverFlags & 0x1; }
bool CPageOrder::FrontOnly() const { return main_->coverFlags & 0x2; }
bool CPageOrder::FrontAndBack() const { return main_->coverFlags & 0x4; }
DWORD CPageOrder::CoverPrint() const { return main_->coverOptions; }

void CPageOrder::SetCoverPrintBit6(bool on) {
  if (on) {
    main_->coverOptions |= 0x40;
  } else {
    main_->coverOptions &= ~0x40u;
  }
}

size_t CPageOrder::PositionOfPage(DWORD page) const {
  for (size_t i = 0; i < nodes_.size(); ++i) {
    if (nodes_[i].page == page) return i;
  }
  return npos;
}

void CPageOrder::InsertBeforePage(DWORD page, DWORD flags) {
  const size_t at = PositionOfPage(page);
  if (at == npos) return;
  nodes_.insert(nodes_.begin() + static_cast<std::ptrdiff_t>(at), Node{0, flags});
}

void CPageOrder::InsertAt(size_t position1, DWORD flags) {
  if (position1 < 1 || position1 > nodes_.size() + 1) return;
  nodes_.insert(nodes_.begin() + static_cast<std::ptrdiff_t>(position1 - 1), Node{0, flags});
}

void CPageOrder::Cover(size_t position1) {
  if (position1 < 1 || position1 > nodes_.size()) return;
  // A page flagged as an insert stops being one when it becomes a cover: 0x801 turns into 0x804.
  nodes_[position1 - 1].flags = (nodes_[position1 - 1].flags | 0x4) & ~0x1u;
}

void CPageOrder::TwoSided(size_t position1) {
  if (position1 < 1 || position1 > nodes_.size()) return;
  nodes_[position1 - 1].flags |= 0x8;
}

void CPageOrder::ClearSourceChange(DWORD page) {
  if (sourceChanges_ == nullptr || page < 1 || page > n_) return;
  if (sourceChanges_[page - 1]) {
    sourceChanges_[page - 1] = 0;
    flagsChanged_ = true;
  }
}

const PAGE_ORDER_ENTRY* CPageOrder::Build(DWORD* entryCount, bool* coversDropped,
                                          BYTE* sourceChanges, bool* flagsChanged,
                                          const WORD* sources) {
  if (entryCount) *entryCount = 0;
  if (coversDropped) *coversDropped = false;
  if (main_ == nullptr) return nullptr;
  ReadEnvironment();
  nodes_.clear();
  entries_.clear();
  const DWORD nup = main_->pagesPerSheet == 0 ? 1 : main_->pagesPerSheet;
  const bool reverse = main_->flags & 0x8;
  const bool manualDuplex = main_->duplexFlags & 0x2;
  booklet_ = main_->bookletFlags & 0x1;
  const bool inserts = main_->pageInsertFlags & 0x1;
  const bool interleave = main_->transparencyFlags & 0x1;
  const bool languageFlag = env_.hasSetup && ((env_.language == 3 && (env_.setupFlags & (1u << 20))) ||
                                              (env_.language == 0 && (env_.setupFlags & (1u << 19))));

  // 1.
  if (CoversOn() && (env_.modelByte210 & 0x80) && booklet_) SetCoverPrintBit6(env_.pageOrderFlag & 1);
  // 2.
  if (main_->flags & (1u << 12)) {
    // At most one of faceUp_ and plainReverse_ becomes true. Setup bit 9 decides whether the
    // reverse setting is taken as it is or inverted, so a job in normal order with bit 9 clear
    // gets faceUp_.
    faceUp_ = !(env_.setupFlags & (1u << 9)) ? !reverse : reverse;
  } else {
    plainReverse_ = reverse;
  }
  // 3.
  for (DWORD i = 1; i <= n_; ++i) {
    // The flag goes to the last page, or to every page when all fit on one side: of 9 pages at 4
    // per side only page 9 gets it, of 3 pages all do.
    DWORD flags = ((languageFlag || manualDuplex) && (i == n_ || n_ <= nup)) ? 0x100 : 0;
    nodes_.push_back({i, flags});
  }
  // 4.
  if (sourceChanges != nullptr) {
    sourceChanges_ = sourceChanges;
    sources_ = sources;
  }
  // 5.
  const bool duplex = Duplex();
  // Two-sided jobs with covers or inserts take the second path, which tracks fronts and backs
  // while it adds sheets; a booklet takes it only with both. One-sided jobs stay on the first.
  const bool mode1 = (duplex && inserts && CoversOn()) || (duplex && !booklet_ && (inserts || CoversOn()));
  if (!mode1) {
    // 6.
    if (inserts) {
      Inserts();
    } else if (interleave && (main_->transparencyFlags & 0x2) && !RunningExcel()) {
      Interleave();
    } else if (manualDuplex) {
      ManualDuplex();
    } else if (booklet_) {
      Booklet();
    }
    if (nup >= 2 && !nupDone_) NUp();
    if (CoversOn() && !coversDone_) CoversMode0();
  } else {
    // 7.
    if (CoversOn()) FrontCover();
    // The order of these steps matters. The front cover shifts the parity that later steps test,
    // the change flags of the last pages must be cleared before blanks are placed by them, and the
    // back cover is aligned by the final node count.
    if (CoversOn() && FrontAndBack()) BackCoverSources();
    if (inserts) {
      Inserts();
    } else {
      SourceBreaks();
    }
    if (CoversOn() && FrontAndBack()) BackCover();
    orderDone_ = true;
  }
  // 8.
  if (!orderDone_ && Duplex() && faceUp_) SourceBreaks();
  // 9.
  if (Duplex() && ((nodes_.size() - std::min(nodes_.size(), virtual1_)) & 1) &&
      !(CoversOn() && FrontAndBack() && (CoverPrint() & 0x40))) {
    // Nodes outside one-sided sheets must be even in number. A one-sided cover and 3 pages make 4
    // nodes with virtual1_ at 1; the remaining 3 are odd, so a blank completes the last sheet.
    Append(0);
  }
  // 10.
  if (coversDropped) *coversDropped = coversDropped_;
  const DWORD keep = kKeptFlags | ((manualDuplex || languageFlag) ? 0x100u : 0u);
  for (const Node& node : nodes_) entries_.push_back({node.page, node.flags & keep});
  // 11.
  if (faceUp_ && !reversalDone_) {
    // NUp and ManualDuplex set reversalDone_ because a node-by-node reversal would break up their
    // groups.
    FaceUpReversal();
  } else if (plainReverse_ && !reversalDone_) {
    std::reverse(entries_.begin(), entries_.end());
  }
  // 12.
  if (flagsChanged) *flagsChanged = flagsChanged_;
  if (entryCount) *entryCount = static_cast<DWORD>(entries_.size());
  if (!booklet_) LastSheet();
  return entries_.empty() ? nullptr : entries_.data();
}

// Unpacks ten 9-bit page numbers: three from bit 3 of the first word, three from each of the next
// two, and one from the last.
void CPageOrder::Inserts() {
  const DWORD words[4] = {main_->pageInsertFlags, main_->pageInsertPages[0],
                          main_->pageInsertPages[1], main_->pageInsertPages[2]};
  std::vector<DWORD> pages;
  for (int k = 0; k < 3; ++k) pages.push_back((words[0] >> (3 + 9 * k)) & 0x1FF);
  for (int w = 1; w <= 2; ++w) {
    for (int k = 0; k < 3; ++k) pages.push_back((words[w] >> (9 * k)) & 0x1FF);
  }
  pages.push_back(words[3] & 0x1FF);
  const DWORD cp = CoverPrint();
  insertPages_.clear();
  for (DWORD v : pages) {
    // Besides numbers outside 2 to n_, pages printed on a cover sheet are dropped. With front and
    // back covers and both 0x30 bits set, a 10-page job takes no insert before page 9 or 10.
    if (v < 2 || v > n_) continue;
    if (CoversOn()) {
      if (FrontAndBack() && v == n_ && (cp & 0x30)) continue;
      if (FrontAndBack() && v == n_ - 1 && (cp & 0x30) == 0x30) continue;
      if (v == 2 && (cp & 0x0C) == 0x0C) continue;
    }
    insertPages_.push_back(v);
  }
  std::sort(insertPages_.begin(), insertPages_.end());
  insertPages_.erase(std::unique(insertPages_.begin(), insertPages_.end()), insertPages_.end());
  const bool duplex = Duplex();
  const bool bit1 = main_->pageInsertFlags & 0x2, bit2 = main_->pageInsertFlags & 0x4;
  if (duplex && bit2) {
    main_->insertSourceA |= 0x1;
  } else {
    main_->insertSourceA &= ~0x1;
  }
  // Type 0 adds a blank insert before the page, type 1 prints the page on a one-sided insert, type
  // 2 on the front of a two-sided one, and type 3 on the back, behind a blank front.
  const int type = !bit1 && !bit2 ? 0 : (bit1 && !bit2 ? 1 : (bit1 && bit2 ? 2 : 3));
  if (!duplex) {
    for (DWORD v : insertPages_) {
      if (type == 0) InsertBeforePage(v, 0x1);
      if (type == 1) {
        size_t at = PositionOfPage(v);
        if (at != npos) nodes_[at].flags |= 0x1;
      }
    }
    return;
  }
  if (type != 3) {
    for (DWORD v : insertPages_) ClearSourceChange(v);
  }
  DWORD previous = 0;
  for (DWORD v : insertPages_) {
    if (type != 3 && sourceChanges_ != nullptr) {
      // Source changes between inserts are handled here, in page order, because OddSide must count
      // only the one-sided sheets that come earlier.
      for (DWORD page = previous + 1; page < v; ++page) {
        size_t at = PositionOfPage(page);
        if (at != npos && sourceChanges_[page - 1] && OddSide(at)) InsertBeforePage(page, 0);
      }
    }
    size_t at = PositionOfPage(v);
    if (at == npos) continue;
    switch (type) {
      case 0:
        // With four pages and an insert before page 2, that page is at index 1, a back. The blank
        // gives 1,0,2,3,4 and the insert 1,0,0,2,3,4. Page 2 is now at index 3, and with virtual1_
        // at 1 that is a front.
        if (OddSide(at)) InsertBeforePage(v, 0);
        InsertBeforePage(v, 0x801);
        ++virtual1_;
        break;
      case 1:
        nodes_[at].flags |= 0x801;
        if (OddSide(at)) InsertBeforePage(v, 0);
        ++virtual1_;
        break;
      case 2:
        nodes_[at].flags |= 0x1;
        if (OddSide(at)) InsertBeforePage(v, 0);
        break;
      default:
        if (OddSide(at)) InsertBeforePage(v, 0);
        InsertBeforePage(v, 0x1);
        break;
    }
    previous = v;
  }
  if (!CoversOn() && ((nodes_.size() - std::min(nodes_.size(), virtual1_)) & 1)) Append(0);
}

void CPageOrder::Interleave() {
  std::vector<Node> out;
  for (const Node& node : nodes_) {
    out.push_back(node);
    out.push_back({node.page, 0});
  }
  nodes_ = std::move(out);
}

void CPageOrder::ManualDuplex() {
  reversalDone_ = nupDone_ = true;
  const DWORD N = main_->pagesPerSheet == 0 ? 1 : main_->pagesPerSheet;
  if (n_ == 1) {
    nodes_.assign(1, Node{1, nodes_.empty() ? 0 : nodes_[0].flags});
    return;
  }
  const bool sheet = main_->duplexFlags & 0x4;
  const DWORD sides = N < n_ ? (n_ + N - 1) / N : 1;
  // Indexing by page - 1 works because this layout runs only when nothing was inserted before it,
  // so nodes_ still lists pages 1 to n_.
  auto flagsOf = [&](DWORD page) { return page >= 1 && page <= n_ ? nodes_[page - 1].flags : 0u; };
  std::vector<Node> out;
  auto side = [&](DWORD s) {
    for (DWORD k = 0; k < N; ++k) {
      const DWORD page = (s - 1) * N + k + 1;
      out.push_back(page <= n_ ? Node{page, flagsOf(page)} : Node{0, 0});
    }
  };
  // Even sides come first, then odd ones. Five pages at one per side give 2,4,1,3,5; the job value
  // is 2, and page 1 gets 0x20 as the start of the second pass. With duplex bit 0x4 a blank side
  // comes between and takes that flag.
  for (DWORD s = 2; s <= sides; s += 2) side(s);
  const size_t firstPass = out.size();
  SetJobValue2(sides < 2 ? 0 : static_cast<DWORD>(firstPass));
  if (sheet && N < n_) {
    for (DWORD k = 0; k < N; ++k) out.push_back({0, 0});
  }
  for (DWORD s = 1; s <= sides; s += 2) side(s);
  if (sides > 1 && firstPass < out.size()) out[firstPass].flags |= 0x20;
  nodes_ = std::move(out);
}

void CPageOrder::NUp() {
  const DWORD N = main_->pagesPerSheet;
  const bool duplex = Duplex();
  if (sourceChanges_ != nullptr && duplex) {
    size_t sigma = 0;
    for (size_t pos = N; pos < n_; pos += N) {
      // sigma counts the blanks added so far. The test holds when the group before pos is on a
      // front, so this group would share its sheet. At two pages per side, a change at page 3
      // gives 1,2,0,0,3,4.
      if (((pos + sigma - N) % (2 * N)) == 0 && sources_ != nullptr && sources_[pos] != sources_[pos - N]) {
        sourceChanges_[pos] = 1;
        for (size_t k = 1; k < N && k <= pos; ++k) sourceChanges_[pos - k] = 0;
        flagsChanged_ = true;
        for (DWORD k = 0; k < N; ++k) InsertAt(pos + sigma + 1, 0);
        sigma += N;
      }
    }
  }
  const bool faceUpRule = faceUp_ && !(env_.baseWord198 & (1u << 10));
  auto pad = [&](size_t multiple) {
    while (nodes_.size() % multiple) Append(0);
  };
  auto reverseGroups = [&](size_t group) {
    std::vector<Node> out;
    // Groups are cut from the end and keep their inner order: 1 to 8 in fours becomes
    // 5,6,7,8,1,2,3,4. Callers pad first, or the cuts would fall inside a side.
    for (size_t start = nodes_.size(); start > 0;) {
      const size_t begin = start >= group ? start - group : 0;
      out.insert(out.end(), nodes_.begin() + static_cast<std::ptrdiff_t>(begin),
                 nodes_.begin() + static_cast<std::ptrdiff_t>(start));
      start = begin;
    }
    nodes_ = std::move(out);
  };
  if (duplex) {
    pad(N);
    if (nodes_.size() % (2 * N)) {
      for (DWORD k = 0; k < N; ++k) Append(0);
    }
    if (faceUpRule || plainReverse_) reverseGroups(2 * N);
  } else if (plainReverse_ || faceUpRule) {
    pad(N);
    reverseGroups(N);
  }
  reversalDone_ = true;
  orderDone_ = true;
  nupDone_ = true;
}

void CPageOrder::CoversMode0() {
  coversDone_ = true;
  const bool duplex = Duplex();
  const DWORD cp0 = CoverPrint();
  // Bits 0x4 and 0x8 print the first and second side of the front cover, 0x20 and 0x10 those of
  // the back cover. Bit 0x40 is thus set when a two-sided job prints the second side of either.
  SetCoverPrintBit6(duplex && (cp0 & 0x18));
  const DWORD cp = CoverPrint();
  const bool fo = cp & 0x4, fi = cp & 0x8, bo = cp & 0x10, bi = cp & 0x20;
  if (!duplex) {
    if (FrontOnly()) {
      if (fo) {
        Cover(1);
      } else {
        InsertAt(1, 0x404);
      }
    } else if (FrontAndBack()) {
      if (fo && bi) {
        Cover(1);
        if (nodes_.size() == 1) Append(0);
        Cover(nodes_.size());
      } else if (!fo && !bi) {
        InsertAt(1, 0x404);
        Append(0x4);
      } else if (fo) {
        Cover(1);
        Append(0x4);
      } else {
        InsertAt(1, 0x404);
        Cover(nodes_.size());
      }
    }
    return;
  }
  if (FrontAndBack()) {
    FrontCover();
    BackCover();
  } else if (FrontOnly()) {
    if (fo && fi) {
      if (nodes_.size() == 1) Append(0);
      Cover(1);
    } else {
      FrontCover();
    }
  }
  (void)bo;
  const bool bit6 = CoverPrint() & 0x40;
  if (((nodes_.size() & 1) && bit6) || (!(nodes_.size() & 1) && !bit6)) Append(0);
}

void CPageOrder::FrontCover() {
  const DWORD cp = CoverPrint();
  const bool fo = cp & 0x4, fi = cp & 0x8, bit6 = cp & 0x40;
  if (fi && !fo) {
    if (nodes_.empty() || nodes_[0].page != 0) InsertAt(1, 0x404);
    TwoSided(1);
  } else if (fo && !fi) {
    if (!bit6) {
      // The cover is alone on its sheet, so both counters grow. virtual1_ also counts one-sided
      // inserts, virtual2_ only covers.
      ++virtual1_;
      ++virtual2_;
    } else {
      if (nodes_.size() < 2 || nodes_[1].page != 0) InsertAt(2, 0);
      TwoSided(1);
    }
    Cover(1);
  } else if (fo && fi) {
    if (nodes_.size() == 1) Append(0);
    Cover(1);
    // Page 2 belongs on the back of the cover; a source break would push it to the next sheet.
    ClearSourceChange(2);
    TwoSided(1);
  } else if (bit6) {
    InsertAt(1, 0);
    InsertAt(1, 0x404);
    TwoSided(1);
  } else {
    InsertAt(1, 0x404);
    ++virtual1_;
    ++virtual2_;
  }
}

void CPageOrder::BackCoverSources() {
  const DWORD cp = CoverPrint();
  const bool bo = cp & 0x10, bi = cp & 0x20;
  if (bo != bi) {
    ClearSourceChange(n_);
  } else if (bo && bi) {
    if ((sourceChanges_ && n_ >= 1 && sourceChanges_[n_ - 1]) ||
        (sourceChanges_ && n_ >= 2 && sourceChanges_[n_ - 2])) {
      ClearSourceChange(n_);
      if (n_ >= 2) ClearSourceChange(n_ - 1);
    }
  }
}

void CPageOrder::BackCover() {
  const DWORD cp = CoverPrint();
  const bool bo = cp & 0x10, bi = cp & 0x20, bit6 = cp & 0x40;
  auto N = [&]() { return nodes_.size(); };
  auto insertBeforeLast = [&](DWORD flags) { InsertAt(N(), flags); };
  if (bi && !bo) {
    if (bit6) {
      // The last page is on a back here but must start the cover sheet, so 1,2,3,4 becomes
      // 1,2,3,0,4,0 with page 4 as the cover. Two nodes stay together instead and a blank cover
      // sheet follows.
      if (((N() - virtual1_) & 1) == 0) {
        if (N() == 2) {
          Append(0);
        } else {
          insertBeforeLast(0);
        }
      }
      Append(0);
      Cover(N() - 1);
      TwoSided(N() - 1);
    } else {
      if (N() == 1) {
        Append(0);
      } else if ((N() ^ virtual2_ ^ virtual1_) & 1) {
        // The two counters differ by the number of one-sided inserts, which drops out of the
        // parity. A one-sided front cover and 4 pages make 5 nodes; the blank takes the place
        // beside page 3 that page 4 leaves.
        insertBeforeLast(0);
      }
      Cover(N());
      ++virtual1_;
      ++virtual2_;
    }
  } else if (bo && !bi) {
    // The last page must end up on the back of the cover, behind a blank front. Nodes 1,2,3,4
    // become 1,2,3,0,4 and then 1,2,3,0,0,4, where the fifth is the cover.
    if ((N() & 1) == (virtual1_ & 1)) {
      if (N() == 2) {
        Append(0x4);
        Append(0);
        TwoSided(N() - 1);
        return;
      }
      insertBeforeLast(0);
    }
    insertBeforeLast(0x4);
    TwoSided(N() - 1);
  } else if (bo && bi) {
    if (N() == 3) {
      Append(0);
    } else if ((N() & 1) != (virtual1_ & 1)) {
      if (N() >= 2) InsertAt(N() - 1, 0);
    } else if (N() == 2) {
      Append(0);
      Append(0);
    }
    Cover(N() - 1);
    TwoSided(N() - 1);
  } else {
    if (bit6) {
      if ((N() & 1) != (virtual1_ & 1)) Append(0);
      Append(0x4);
      Append(0);
    } else {
      if (((N() + virtual2_ - virtual1_) & 1) == 0) Append(0);
      Append(0x4);
      ++virtual1_;
      ++virtual2_;
    }
  }
}

void CPageOrder::SourceBreaks() {
  if (sourceChanges_ == nullptr) return;
  // Pages go in ascending order, since each blank shifts those after it. Changes at pages 2 and 3
  // of 4 give 1,0,2,0,3,4.
  for (DWORD page = 2; page <= n_; ++page) {
    if (!sourceChanges_[page - 1]) continue;
    size_t at = PositionOfPage(page);
    if (at != npos && OddSide(at)) InsertBeforePage(page, 0);
  }
}

// A full reversal also turns the sides of each sheet around, so pairs are swapped back: 1,2,3,4
// becomes 4,3,2,1 and then 3,4,1,2.
void CPageOrder::FaceUpReversal() {
  std::reverse(entries_.begin(), entries_.end());
  if (!Duplex()) return;
  const bool oneSidedCovers = CoversOn() && !(CoverPrint() & 0x40);
  const bool oneSidedInserts = (main_->pageInsertFlags & 0x1) && !(main_->insertSourceA & 0x1);
  size_t i = 0;
  // After the reversal a one-sided back cover comes first and has no partner; without this skip
  // the later pairs would be off by one. A one-sided front cover at the end is left alone by the
  // bound check.
  if (oneSidedCovers) i = FrontAndBack() ? 1 : 0;
  while (i < entries_.size()) {
    if (oneSidedInserts) {
      while (i < entries_.size() && (entries_[i].flags & 0x1)) ++i;
    }
    if (i + 1 >= entries_.size()) break;
    std::swap(entries_[i], entries_[i + 1]);
    i += 2;
  }
}

void CPageOrder::LastSheet() {
  if (entries_.empty()) return;
  if (entries_.size() == 1) {
    entries_[0].flags |= 0x10;
    return;
  }
  if (!Duplex()) {
    entries_.back().flags |= 0x10;
    return;
  }
  const bool oneSided = CoversOn() && !(CoverPrint() & 0x40);
  // A one-sided sheet at the end carries the mark on its only entry, a two-sided one on its front,
  // the last entry but one. Of six entries on two-sided sheets, index 4 is marked.
  if (oneSided && (FrontAndBack() || (FrontOnly() && faceUp_))) {
    entries_.back().flags |= 0x10;
  } else {
    entries_[entries_.size() - 2].flags |= 0x10;
  }
}
