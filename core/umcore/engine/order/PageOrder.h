// CPageOrder: turns the number of recorded pages and the job's settings into the output
// order: one PAGE_ORDER_ENTRY per printed side (or logical page of an N-up side), naming a
// recorded page or a blank, with the cover, insert, last-sheet and second-pass flags.
// Reverse order, duplex blanks, manual duplex, booklets, N-up grouping, covers, inserts and
// transparency interleaving. Some settings words are written back (booklet sheets, cover bits).
#pragma once

#include <memory>
#include <vector>

#include "page_order.h"
#include "platform/types.h"

class CApiPrintJob;
struct MAIN_PRIVATE_DATA;

class CPageOrder {
 public:
  // main: the job's main private section, changed in place. job: gives the printer data (setup
  // block, model, flags) and takes the manual-duplex value; may be null in tests of the plain
  // rules, which then read no setup or model.
  CPageOrder(DWORD recordedPages, MAIN_PRIVATE_DATA* main, CApiPrintJob* job);
  virtual ~CPageOrder();
  CPageOrder(const CPageOrder&) = delete;
  CPageOrder& operator=(const CPageOrder&) = delete;

  // sourceChanges: one byte per recorded page (1: its paper source differs from the previous
  // page's), or null; sources: the pages' source values (only read with sourceChanges).
  // Answers the entry array (owned by the order) or null without settings.
  const PAGE_ORDER_ENTRY* Build(DWORD* entryCount, bool* coversDropped, BYTE* sourceChanges,
                                bool* flagsChanged, const WORD* sources);
  // A copy of the entries for the caller to own; empty when there are none.
  std::vector<PAGE_ORDER_ENTRY> CopyOrder() const { return entries_; }

  // Settings the order reads when there is no job (tests): setup flag word and language,
  // base-feature word at 198, maximum stitched sheets, model byte 210, printer-data flags.
  struct Environment {
    bool hasSetup = false;
    DWORD setupFlags = 0;  // setup block offset 8
    BYTE language = 0;     // setup block offset 193
    WORD baseWord198 = 0;
    WORD maxStitched = 0;  // base features offset 226
    BYTE modelByte210 = 0;
    bool pageOrderFlag = false;
    bool outputBinFlag = false;
    DWORD jobValue2 = 0;   // written: the manual-duplex first-pass length
  };
  void SetEnvironment(const Environment& env) { env_ = env; envGiven_ = true; }
  const Environment& GetEnvironment() const { return env_; }

 private:
  struct Node {
    DWORD page;
    DWORD flags;
  };
  void ReadEnvironment();
  void SetJobValue2(DWORD value);
  bool Duplex() const;
  bool CoversOn() const;
  bool FrontOnly() const;
  bool FrontAndBack() const;
  DWORD CoverPrint() const;
  void SetCoverPrintBit6(bool on);
  // Side parity of the node at 0-based position i: odd falls on a back side.
  bool OddSide(size_t i) const { return ((i + virtual1_) & 1) != 0; }
  size_t PositionOfPage(DWORD page) const;  // npos when absent
  void InsertBeforePage(DWORD page, DWORD flags);
  void InsertAt(size_t position1, DWORD flags);  // the new node becomes the position1-th
  void Append(DWORD flags) { nodes_.insert(nodes_.end(), Node{0, flags}); }
  void Cover(size_t position1);
  void TwoSided(size_t position1);
  void ClearSourceChange(DWORD page);

  void Inserts();
  void Interleave();
  void ManualDuplex();
  void Booklet();
  void NUp();
  void CoversMode0();
  void FrontCover();
  void BackCoverSources();
  void BackCover();
  void SourceBreaks();
  void FaceUpReversal();
  void LastSheet();

  DWORD n_;
  MAIN_PRIVATE_DATA* main_;
  CApiPrintJob* job_;
  Environment env_;
  bool envGiven_ = false;
  std::vector<Node> nodes_;
  size_t virtual1_ = 0;
  size_t virtual2_ = 0;
  std::vector<DWORD> insertPages_;
  BYTE* sourceChanges_ = nullptr;
  const WORD* sources_ = nullptr;
  bool flagsChanged_ = false;
  bool faceUp_ = false;
  bool plainReverse_ = false;
  bool reversalDone_ = false;
  bool nupDone_ = false;
  bool coversDone_ = false;
  bool orderDone_ = false;
  bool booklet_ = false;
  bool coversDropped_ = false;
  std::vector<PAGE_ORDER_ENTRY> entries_;
};
