// Record dispatch over one journal buffer, record reassembly, and the replays of a recorded
// document (whole, poster tiles, one entry on request), with the replay's message boxes.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "CApiFeatureSet.h"
#include "CApiPrinterData.h"
#include "controller/CUserDriver.h"
#include "controller/ControllerJob.h"
#include "controller/PlayStateUtil.h"
#include "journal_records.h"
#include "pagefile/PageFileFormat.h"
#include "pagefile/PageFileIo.h"
#include "platform/errors.h"
#include "platform/loader.h"
#include "platform/msgbox.h"
#include "platform/spooler.h"

using namespace qv::controller;
using namespace qv::pagefile;

namespace {

// Rounds up to a multiple of four: 13 becomes 16, while 16 stays 16.
DWORD RoundUp4(DWORD v) { return (v + 3u) & ~3u; }

// No drawing call or document start makes a record this large; a size above it is a broken
// record, not a reason to allocate.
constexpr DWORD kMaxRecordSize = 64u << 20;

}  // namespace

// ---- record dispatch ----

bool CUserDriver::PlayStartDocRecords(CApiPrintJob* pJob, const BYTE* pData, DWORD cb,
                                      DWORD* pcbConsumed) {
  // Plays the START_DOC records at the head of the buffer and returns true, leaving the rest
  // unplayed, at the first record of another type.
  return PlayRecords(pJob, pData, cb, pcbConsumed, true);
}

// Walks the buffer record by record and hands each to the player of its type. A player returns the
// bytes it took, and 0 ends the walk with false. A record cut off by the end of the buffer is no
// failure: its first part waits in the job's carry and the next call goes on with it.
bool CUserDriver::PlayRecords(CApiPrintJob* pJob, const BYTE* pData, DWORD cb, DWORD* pcbConsumed,
                              bool bStartDocOnly) {
  if (pcbConsumed) *pcbConsumed = cb;
  CControllerJob* cjob = AsControllerJob(pJob);
  // An empty buffer passes, even with a null pointer, and plays nothing; a null pointer with a
  // nonzero size fails.
  if (!cjob || (!pData && cb)) return false;
  // The carry belongs to the job and not to this call, which is what lets a record span two
  // buffers.
  JOB_RECORD_CARRY* carry = cjob->GetRecordCarry();
  const bool known = IsJobKnown(pJob);
  DWORD pos = 0;
  while (pos < cb) {
    // A nonzero pending type means that the previous buffer ended inside a record. The bytes at
    // pos then continue that record and have no header of their own, so the alignment and the tag
    // check are skipped.
    DWORD type = carry->dwPendingType;
    if (type == 0) {
      // Records start on four-byte offsets counted from the start of this buffer: after a 13-byte
      // record at 0 the next header is at 16. Padding that reaches the end of the buffer ends the
      // walk normally.
      pos = RoundUp4(pos);
      if (pos >= cb) return true;
      // A header itself is not gathered across buffers, so a tail shorter than one fails. Clearing
      // the pending type makes the next buffer start at a header.
      if (cb - pos < sizeof(JOURNAL_RECORD_HEADER)) {
        carry->dwPendingType = 0;
        return false;
      }
      JOURNAL_RECORD_HEADER hdr;
      std::memcpy(&hdr, pData + pos, sizeof hdr);
      if (hdr.dwTag != JOURNAL_RECORD_TAG || hdr.cbSize < sizeof hdr) {
        carry->dwPendingType = 0;
        return false;
      }
      type = hdr.bType;
    }
    const BYTE* rec = pData + pos;
    const DWORD avail = cb - pos;
    // Tested before the dispatch, so that a record of another type has no effect in this mode.
    if (bStartDocOnly && type != JREC_START_DOC) return true;
    DWORD used = 0;
    switch (type) {
      case JREC_START_DOC: used = DataStartDoc(pJob, rec, avail); break;
      case JREC_BITMAP: used = DataSetupBitmapHeader(pJob, rec, avail); break;
      case JREC_BITMAP_BITS: used = DataSetupBitmapBits(pJob, rec, avail); break;
      case JREC_FONT: used = DataSetupFont(pJob, rec, avail); break;
      case JREC_CLIP: used = DataSetupRegion(pJob, rec, avail); break;
      case JREC_BRUSH: used = DataSetupBrush(pJob, rec, avail); break;
      case JREC_XLATE: used = DataSetupPalette(pJob, rec, avail); break;
      case JREC_ESCAPE: used = PlayPassThrough(pJob, rec, avail); break;
      case JREC_TRUETYPE_FILE: used = PlayTrueTypeFile(pJob, rec, avail); break;
      case JREC_TEXTOUT: used = DataTextOut(pJob, rec, avail); break;
      case JREC_STRETCHBLT: used = DataStretchBlt(pJob, rec, avail); break;
      case JREC_BITBLT: used = DataBitBlt(pJob, rec, avail); break;
      case JREC_LINETO: used = DataLineTo(pJob, rec, avail); break;
      case JREC_FILLPATH: used = DataFillPath(pJob, rec, avail); break;
      case JREC_STROKEPATH: used = DataStrokePath(pJob, rec, avail); break;
      case JREC_STROKEANDFILLPATH: used = DataStrokeAndFillPath(pJob, rec, avail); break;
      case JREC_PAINT: used = DataPaint(pJob, rec, avail); break;
      case JREC_STRETCHBLTROP: used = DataStretchBltRop(pJob, rec, avail); break;
      default: {
        // An unknown record: skipped by its size. One that runs past this buffer cannot be
        // told from the next buffer's records, so the rest of the buffer ends here.
        JOURNAL_RECORD_HEADER hdr;
        std::memcpy(&hdr, rec, sizeof hdr);
        used = std::min(hdr.cbSize, avail);
        break;
      }
    }
    // The job may have been aborted by a player.
    if (known && !IsJobKnown(pJob)) return false;
    // No progress means a broken record or a failed player. Without this exit the loop would offer
    // the same bytes again without end.
    if (used == 0) {
      carry->dwPendingType = 0;
      return false;
    }
    pos += used;
    // ManageBuffer clears the pending type with the last piece but leaves the byte count standing,
    // so the count is reset here once the record has been played.
    if (carry->dwPendingType == 0) carry->cbGathered = 0;
  }
  return true;
}

// Gives a player its whole record, or null. Null with a nonzero *pcbConsumed means that the bytes
// were stored and the rest is awaited; null with 0 means that the record was refused. Example: of
// a 100-byte record 40 bytes are left in the buffer, so 40 are stored; the next call has 80
// available, takes the missing 60 and returns the joined record. That pointer is good until the
// next record is gathered.
BYTE* CUserDriver::ManageBuffer(CApiPrintJob* pJob, const BYTE* pRecord, DWORD cbAvailable,
                                DWORD* pcbConsumed, DWORD type) {
  *pcbConsumed = 0;
  CControllerJob* cjob = AsControllerJob(pJob);
  if (!cjob) return nullptr;
  JOB_RECORD_CARRY* carry = cjob->GetRecordCarry();
  if (carry->dwPendingType != 0) {
    // The record's total size is in its header, the first bytes gathered.
    JOURNAL_RECORD_HEADER hdr;
    // The header is complete here, since gathering starts only when at least a whole header is
    // available.
    std::memcpy(&hdr, carry->pBuffer.get(), sizeof hdr);
    const DWORD missing = hdr.cbSize - carry->cbGathered;
    // Takes no more than the record lacks; bytes behind it belong to the next record and stay for
    // the dispatcher.
    const DWORD take = std::min(missing, cbAvailable);
    std::memcpy(carry->pBuffer.get() + carry->cbGathered, pRecord, take);
    carry->cbGathered += take;
    *pcbConsumed = take;
    if (carry->cbGathered == hdr.cbSize) {
      carry->dwPendingType = 0;
      return carry->pBuffer.get();
    }
    // Still incomplete, as when a record spans three or more buffers. The type passed in is the
    // pending one, because the dispatcher chose the player by it.
    carry->dwPendingType = type;
    return nullptr;
  }
  JOURNAL_RECORD_HEADER hdr;
  if (cbAvailable < sizeof hdr) return nullptr;
  std::memcpy(&hdr, pRecord, sizeof hdr);
  // Refuses sizes that would make the arithmetic or the allocation below meaningless. The upper
  // limit is checked here, before any memory is asked for.
  if (hdr.cbSize < sizeof hdr || hdr.cbSize > kMaxRecordSize) return nullptr;
  if (hdr.cbSize <= cbAvailable) {
    *pcbConsumed = hdr.cbSize;
    // A record that lies whole in the buffer is returned in place, without a copy. The bytes are
    // still the caller's, so a player that changes its record has to copy it first, as
    // DataStartDoc does.
    return const_cast<BYTE*>(pRecord);
  }
  if (hdr.cbSize > carry->cbAllocated) {
    // Grows only; the journal limits one record to a DEVMODE or a path of one call.
    const DWORD want = std::max<DWORD>(hdr.cbSize + 2048, 4096);
    // The old contents can be thrown away, as no record is pending at this point. If the
    // allocation fails, the recorded capacity becomes 0, so a later record tries again and does
    // not write through a null buffer.
    carry->pBuffer.reset(new (std::nothrow) BYTE[want]);
    carry->cbAllocated = carry->pBuffer ? want : 0;
    carry->cbGathered = 0;
    if (!carry->pBuffer) return nullptr;
  }
  // The first piece contains the header, from which later calls read the total size.
  std::memcpy(carry->pBuffer.get(), pRecord, cbAvailable);
  carry->cbGathered = cbAvailable;
  carry->dwPendingType = type;
  *pcbConsumed = cbAvailable;
  return nullptr;
}

// ---- replays ----

bool CUserDriver::PlayRecordedPage(CApiPrintJob* pJob, DWORD page) {
  // Plays one recorded page by its number. It follows the chain of index records from offset 0 to
  // the page, plays the records kept between pages and then the page's own commands. False means
  // that the page is not in the chain, that a read failed or that the job or its state went away.
  JOB_PLAY_STATE* state = FindPlayState(pJob);
  if (!state || !state->hPageFile) return false;
  HANDLE h = state->hPageFile;
  LONGLONG pos = 0;
  PAGE_INDEX_RECORD r{};
  for (;;) {
    if (!ReadIndexAt(h, pos, &r)) return false;
    // The record at offset 0 is the leading one, which stands for no page, so it is passed over
    // even if its page number matches.
    if (r.dwPage == page && pos != 0) break;
    const LONGLONG next = NextOffset(r);
    // Offsets must grow along the chain. A zero link is its end, and a backward link would make
    // this loop run forever.
    if (next <= pos) return false;  // not in the chain: not played
    pos = next;
  }
  state->bReplayFlag = 0;
  PlayInterPageRecords(pJob, page, pos);
  // Playing records can end the job or replace its state, so the pointer taken above is compared
  // before it is used again.
  if (!IsJobKnown(pJob) || FindPlayState(pJob) != state) return false;
  // The absolute seek comes after the inter-page records, so the page starts directly behind its
  // index record wherever the file position was left.
  if (!Seek(h, pos + static_cast<LONGLONG>(sizeof r))) return false;
  while (IsBeforePageEnd(state, reinterpret_cast<const BYTE*>(&r))) {
    if (!PlayNextPageFileCommand(pJob, state, h)) return false;
  }
  return true;
}

// Plays the command at the current file position. A short read marks the job as failed. After a
// false result the caller must not use pState or h again, since the command may have ended the
// job, replaced its state or changed its page file.
bool CUserDriver::PlayNextPageFileCommand(CApiPrintJob* pJob, JOB_PLAY_STATE* pState, HANDLE h) {
  BYTE header[sizeof(PAGE_FILE_COMMAND)];
  if (!ReadExact(h, header, sizeof header)) {
    MarkJobFailed(pJob, ERROR_READ_FAULT);
    return false;
  }
  PlayPageFileCommand(pJob, header);
  return IsJobKnown(pJob) && FindPlayState(pJob) == pState && pState->hPageFile == h;
}

// Plays what was recorded before the first page, that is, the commands between the leading index
// record and the first page's index record. It has to run before the pages, because the document's
// START_DOC is among these commands.
bool CUserDriver::PlayLeadingCommands(CApiPrintJob* pJob) {
  JOB_PLAY_STATE* state = FindPlayState(pJob);
  if (!state || !state->hPageFile) return false;
  HANDLE h = state->hPageFile;
  PAGE_INDEX_RECORD leading{};
  if (!ReadIndexAt(h, 0, &leading)) {
    MarkJobFailed(pJob, ERROR_READ_FAULT);
    return false;
  }
  const LONGLONG firstPage = NextOffset(leading);
  if (firstPage == 0) return false;  // no page recorded
  // A new play of the document: every gap's escapes go out once more, the leading ones now.
  state->aPlayedGaps.assign(1, static_cast<LONGLONG>(sizeof(PAGE_INDEX_RECORD)));
  for (;;) {
    // The position itself is the loop counter: it starts where reading the leading record left it,
    // and each command moves it on until it reaches the first page's index record.
    LONGLONG cur = 0;
    if (!Tell(h, &cur) || cur >= firstPage) break;
    if (!PlayNextPageFileCommand(pJob, state, h)) return false;
  }
  return true;
}

namespace {

// A snapshot of the settings while exactly one (non-blank) page has been played.
void MaybeSnapshot(CApiPrinterData* pd, LONG playedPages) {
  if (pd && playedPages == 1) pd->SaveDevModeSnapshot();
}

// Looks for the name anywhere in the lower-cased path of the running program. Only the letters A
// to Z are lowered, which is enough for this name.
bool RunningExcel() {
  WCHAR path[260] = {};
  if (GetModuleFileNameW(nullptr, path, 260) == 0) return false;
  std::u16string lower;
  for (size_t i = 0; path[i]; ++i) {
    char16_t c = path[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    lower.push_back(c);
  }
  return lower.find(u"excel.exe") != std::u16string::npos;
}

// An OR, so marking the same list twice does no harm; an empty list is left alone.
void MarkLastEntry(JOB_PLAY_STATE* state) {
  if (!state->aPageList.empty()) state->aPageList.back().flags |= PAGE_FLAG_LAST_PAGE;
}

}  // namespace

// Replays the whole recorded document in printing order. The booklet question comes first, because
// its answer changes the settings used by everything after it; then the leading commands, the page
// order and the entries. It can run more than once for a job, and the order is built only the
// first time.
bool CUserDriver::PlayBufferedDocument(CApiPrintJob* pJob) {
  JOB_PLAY_STATE* state = FindPlayState(pJob);
  if (!state) return false;
  CApiPrinterData* pd = pJob->GetPrinterData();
  MAIN_PRIVATE_DATA* priv = pd ? pd->GetMainPrivateData() : nullptr;

  if (priv && (BookletWord(priv) & 1) != 0 && state->dwPageCount > 0) {
    std::vector<BYTE> marks(state->dwPageCount, 0);
    // One mark byte per recorded page is passed in, but only the result counts here: a booklet on
    // mixed paper sizes needs the user's decision.
    if (MarkPaperSizeChanges(marks.data(), state)) {
      const int answer = ConfirmOrCancel(pJob);
      if (!IsJobKnown(pJob)) return false;
      if (answer == IDCANCEL) {
        // The flags are set before the abort, as the state may not outlive it.
        state->bBuffering = 0;
        state->bCancelled = 1;
        DrvSplAbort(pJob);
        return false;
      }
      // OK gives up the booklet: from now on DataStartDoc takes the booklet and duplex out of the
      // settings it adopts, and PlayPage rebuilds the page order. An answer other than OK or
      // Cancel keeps the booklet.
      if (answer == IDOK) state->bBookletDropped = 1;
    }
  }

  state->dwPlayedPages = 0;
  state->nReplayCount = 0;
  // A poster plays the leading commands itself, after its first BeginPage.
  if (PosterIsOn(pJob->GetPosterFeatureSet())) return PlayPosterDocument(pJob);
  if (!PlayLeadingCommands(pJob)) return false;
  // The commands just played can have ended the job, so the state is looked up again here and not
  // reused.
  if ((state = FindPlayState(pJob)) == nullptr) return false;

  CControllerJob* cjob = AsControllerJob(pJob);
  if (!state->bOrderBuilt) {
    if (!BuildPageOrder(pJob)) return false;
    if ((state = FindPlayState(pJob)) == nullptr) return false;
    priv = pd ? pd->GetMainPrivateData() : nullptr;
    if (priv && RunningExcel()) {
      const bool interleave = (InterleaveWord(priv) & 1) != 0;
      const bool interleavePrint = (InterleaveWord(priv) & 2) != 0;
      std::vector<PAGE_ORDER_ENTRY> second;
      for (const PAGE_ORDER_ENTRY& e : state->aPageList) {
        // Plays each page's inter-page records once ahead of the real replay.
        PlayInterPageRecords(pJob, e.page, 0);
        if (!IsJobKnown(pJob)) return false;
        PAGE_ORDER_ENTRY n{e.page, e.flags & 0xD7Fu};
        // With interleaving each page becomes a transparency entry. When the interleaves are
        // printed too, a plain entry of the same page follows it, so the list 1, 2 becomes 1
        // (transparency), 1, 2 (transparency), 2.
        if (interleave) {
          n.flags |= PAGE_FLAG_TRANSPARENCY;
          second.push_back(n);
          if (interleavePrint) second.push_back(PAGE_ORDER_ENTRY{e.page, 0});
        } else {
          second.push_back(n);
        }
      }
      if (interleave) {
        state->aPageList = std::move(second);
        // The job holds a raw pointer into the vector's storage. The move has just replaced that
        // storage, so the pointer must be set again; an empty list gives null.
        if (cjob) cjob->SetPageList(state->aPageList.empty() ? nullptr : state->aPageList.data());
      }
    }
    if (state->bCancelled) return false;
    // With one copy this play is also the last one, so the last entry can be marked at once. With
    // more copies the mark waits for the play that has bLastPlay set.
    if (state->nCopies == 1) MarkLastEntry(state);
    state->bOrderBuilt = 1;
  }
  if (state->bLastPlay) MarkLastEntry(state);

  LONG nonBlankPlayed = 0;
  for (size_t i = 0; i < state->aPageList.size(); ++i) {
    priv = pd ? pd->GetMainPrivateData() : nullptr;
    if (!priv) return false;
    // Looked at before an entry is played, so the snapshot holds the settings as the first
    // non-blank page left them. Blank entries do not raise the count, and a document with nothing
    // behind its first page takes no snapshot here.
    if (nonBlankPlayed == 1) MaybeSnapshot(pd, 1);
    // A reference into the list: the list must not be resized while an entry is being played.
    PAGE_ORDER_ENTRY& e = state->aPageList[i];
    // The second pass of manual duplex needs the paper turned over by hand, so the user is told
    // before its marked entry goes out.
    if ((DuplexWord(priv) & kDuplexManual) && (e.flags & PAGE_FLAG_SECOND_PASS)) {
      PopupMDInstruction(pd);
      if (!IsJobKnown(pJob)) return false;
    }
    // DataStartDoc reads this number to give the replayed page its own paper source.
    state->nReplayPage = static_cast<LONG>(e.page);
    if (e.page != 0) {
      PlayRecordedPage(pJob, e.page);
      if (!IsJobKnown(pJob) || FindPlayState(pJob) != state) return false;
      ++nonBlankPlayed;
    } else {
      // Page 0 stands for a blank side. Nothing was recorded for it, so an empty page is started
      // and ended directly, with bBlankPage set in between for the page end to see.
      state->dwPlayedPages += 1;
      e.flags |= PAGE_FLAG_BLANK_SKIPPED;
      DrvSplStartPage(pJob);
      state->bBlankPage = 1;
      DrvSplEndPage(pJob);
      if (!IsJobKnown(pJob) || FindPlayState(pJob) != state) return false;
      if (const JOB_IDENTITY* id = pJob->GetJobIdentity(); id && id->hPrinter) EndPagePrinter(id->hPrinter);
    }
  }
  // Zero means that no page is being replayed; DataStartDoc then leaves the paper source as the
  // record has it.
  state->nReplayPage = 0;
  return true;
}

// The poster's counterpart of the loop in PlayBufferedDocument: each page is replayed once per
// tile, and on request all tiles are replayed once more for a proof sheet. If the feature set is
// no poster, it returns true without playing anything.
bool CUserDriver::PlayPosterDocument(CApiPrintJob* pJob) {
  CApiPoster* poster = AsPoster(pJob->GetPosterFeatureSet());
  if (!poster) return true;
  JOB_PLAY_STATE* state = FindPlayState(pJob);
  if (!state) return false;
  CApiPrinterData* pd = pJob->GetPrinterData();
  poster->BeginPage(pJob);
  state->dwPlayedPages = 1;
  state->nReplayCount = 0;
  if (!PlayLeadingCommands(pJob)) return false;
  if ((state = FindPlayState(pJob)) == nullptr) return false;
  if (!state->bOrderBuilt) {
    if (!BuildPageOrder(pJob)) return false;
    if ((state = FindPlayState(pJob)) == nullptr) return false;
    if (state->nCopies == 1) MarkLastEntry(state);
    state->bOrderBuilt = 1;
  }
  if (state->bLastPlay) MarkLastEntry(state);

  LONG nonBlankPlayed = 0;
  for (size_t i = 0; i < state->aPageList.size(); ++i) {
    MAIN_PRIVATE_DATA* priv = pd ? pd->GetMainPrivateData() : nullptr;
    if (!priv) return false;
    if (nonBlankPlayed == 1) MaybeSnapshot(pd, 1);
    PAGE_ORDER_ENTRY& e = state->aPageList[i];
    if ((DuplexWord(priv) & kDuplexManual) && (e.flags & PAGE_FLAG_SECOND_PASS)) PopupMDInstruction(pd);
    state->nReplayPage = static_cast<LONG>(e.page);
    // A blank entry gives no poster sheets, so it is only counted and marked.
    if (e.page == 0) {
      state->dwPlayedPages += 1;
      e.flags |= PAGE_FLAG_BLANK_SKIPPED;
      continue;
    }
    PlayInterPageRecords(pJob, e.page, 0);
    if (!IsJobKnown(pJob)) return false;
    // The records may have brought a new DEVMODE: the main section is looked up again.
    if ((priv = pd->GetMainPrivateData()) == nullptr) return false;
    // Called after the inter-page records, so that the poster starts from the settings these
    // records may have brought.
    poster->BeginPage(pJob);
    const bool faceUp = (MainFlags(priv) & kMainFlagFaceUp) != 0;
    // One pass over the tiles of the current page. It returns false only when the job is gone; a
    // pass without tiles succeeds.
    auto pass = [&](bool proof) -> bool {
      const DWORD layout = poster->GetTileLayout();
      // The layout holds the two tile counts in its low and high words: 0x00020003 gives 3 * 2 = 6
      // tiles. The proof sheet shows all of them, while the other pass prints only the selected
      // ones.
      const int tiles = proof ? static_cast<int>((layout & 0xFFFF) * (layout >> 16))
                              : poster->GetSelectedTileCount();
      for (int k = 0; k < tiles; ++k) {
        // Face-up output piles up in reverse, so four tiles are played as 3, 2, 1, 0. The proof
        // sheet keeps its ascending order, as its tiles share a sheet.
        const int t = (!proof && faceUp) ? tiles - 1 - k : k;
        poster->SelectTile(t);
        poster->SetProofSheetMode(proof);
        PlayInterPageRecords(pJob, e.page, 0);
        if (!IsJobKnown(pJob)) return false;
        // The tile count becomes the pages per sheet, which puts all tiles on one sheet. It is
        // written again for each tile because the inter-page records before it can bring a new
        // DEVMODE that overwrites it.
        if (MAIN_PRIVATE_DATA* p = pd->GetMainPrivateData(); p && proof) {
          Write<WORD>(p, 500, static_cast<WORD>(tiles));
          Write<DWORD>(p, 504, NupFlags(p) | 1u);
        }
        PlayRecordedPage(pJob, e.page);
        if (!IsJobKnown(pJob)) return false;
      }
      // Back to one page per sheet, so that the next pass or page does not inherit the proof
      // sheet's layout.
      if (MAIN_PRIVATE_DATA* p = pd->GetMainPrivateData()) {
        Write<WORD>(p, 500, 1);
        Write<DWORD>(p, 504, NupFlags(p) & ~1u);
      }
      return true;
    };
    const bool proof = poster->HasProofSheet();
    const bool tilesOn = poster->HasPosterPages();
    // The proof sheet goes before the tiles, or after them when the output is face up, in keeping
    // with the reversed tile order.
    if (proof && !faceUp && !pass(true)) return false;
    if (tilesOn && !pass(false)) return false;
    if (proof && faceUp && !pass(true)) return false;
    if ((state = FindPlayState(pJob)) == nullptr) return false;
    // Counted once per page and not once per tile.
    state->dwPlayedPages += 1;
    state->nReplayCount += 1;
    ++nonBlankPlayed;
  }
  state->nReplayPage = 0;
  return true;
}

// ---- CApiUserDriver ----

int CUserDriver::PlayPage(LONG entryIndex, CApiPrintJob* pJob) {
  JOB_PLAY_STATE* state = FindPlayState(pJob);
  if (!state || !IsJobKnown(pJob)) return 0;
  // After the booklet was given up, an order built for it no longer fits. It is rebuilt on each
  // call while the flag stands, before the index is checked against its length.
  if (IsJobFlagged(pJob)) {
    if (!BuildPageOrder(pJob) || state->bCancelled) return 0;
    if (state->nCopies == 1) MarkLastEntry(state);
    state->bOrderBuilt = 1;
  }
  if (entryIndex < 0 || entryIndex >= state->PageListLen()) return 0;
  PAGE_ORDER_ENTRY& e = state->aPageList[static_cast<size_t>(entryIndex)];
  state->nReplayPage = static_cast<LONG>(e.page);
  // The counters are set as if the entries before this one had just been played: entry 3 starts
  // with 3.
  state->dwPlayedPages = static_cast<DWORD>(entryIndex);
  state->nReplayCount = entryIndex;
  if (e.page != 0) return PlayRecordedPage(pJob, e.page) ? 1 : 0;

  state->dwPlayedPages += 1;
  e.flags |= PAGE_FLAG_BLANK_SKIPPED;
  CApiPrinterData* pd = pJob->GetPrinterData();
  const MAIN_PRIVATE_DATA* priv = pd ? pd->GetMainPrivateData() : nullptr;
  const DWORD cover = priv ? CoverWord(priv) : 0;
  // A blank side has no recorded commands that would bring the settings. For a booklet and for
  // some cover settings the document's START_DOC is therefore played first. Cover word 0x3
  // qualifies; 0x1 and 0xB do not.
  const bool replayStartDoc =
      priv && ((BookletWord(priv) & 1) != 0 || ((cover & 1) && (cover & 0x6) && !(cover & 0x8)));
  if (replayStartDoc && state->hPageFile) {
    // The first command behind the leading index record is the START_DOC command.
    BYTE header[sizeof(PAGE_FILE_COMMAND)];
    if (Seek(state->hPageFile, sizeof(PAGE_INDEX_RECORD)) &&
        ReadExact(state->hPageFile, header, sizeof header)) {
      PlayPageFileCommand(pJob, header);
    }
    if (!IsJobKnown(pJob) || FindPlayState(pJob) != state) return 0;
  }
  DrvSplStartPage(pJob);
  state->bBlankPage = 1;
  DrvSplEndPage(pJob);
  return 1;
}

// Plays one poster sheet by its running number. Each entry takes up one number for the proof
// sheet, if there is one, and one for each selected tile. With a proof sheet and 4 tiles, sheet 7
// is 7 / 5 = entry 1 and 7 % 5 = position 2, which is tile 1. GetPlayCount counts in the same way.
int CUserDriver::PlayPosterPage(LONG sheet, CApiPrintJob* pJob) {
  JOB_PLAY_STATE* state = FindPlayState(pJob);
  if (!state || !IsJobKnown(pJob) || sheet < 0) return 0;
  CApiPrinterData* pd = pJob->GetPrinterData();
  MAIN_PRIVATE_DATA* priv = pd ? pd->GetMainPrivateData() : nullptr;
  CApiPoster* poster = AsPoster(pJob->GetPosterFeatureSet());
  if (!priv || !poster || (MainFlags(priv) & kMainFlagPoster) == 0) return 0;
  poster->BeginPage(pJob);
  const bool proof = poster->HasProofSheet();
  const int perEntry = (poster->HasPosterPages() ? poster->GetSelectedTileCount() : 0) + (proof ? 1 : 0);
  // Neither tiles nor a proof sheet: nothing to print, and the divisions below would be by zero.
  if (perEntry <= 0) return 0;
  const LONG entry = sheet / perEntry;
  const int tile = static_cast<int>(sheet % perEntry);
  if (!state->bOrderBuilt) {
    if (!BuildPageOrder(pJob)) return 0;
    if (state->nCopies == 1) MarkLastEntry(state);
    state->bOrderBuilt = 1;
  }
  if (state->bLastPlay) MarkLastEntry(state);
  if (entry >= state->PageListLen()) return 0;
  PAGE_ORDER_ENTRY& e = state->aPageList[static_cast<size_t>(entry)];
  if (e.page == 0) {
    state->dwPlayedPages += 1;
    e.flags |= PAGE_FLAG_BLANK_SKIPPED;
    return 1;
  }
  PlayInterPageRecords(pJob, e.page, 0);
  if (!IsJobKnown(pJob)) return 0;
  // Begun a second time, because the inter-page records may have changed the settings since the
  // first call.
  poster->BeginPage(pJob);
  if (proof && tile == 0) {
    const DWORD layout = poster->GetTileLayout();
    const WORD tiles = static_cast<WORD>((layout & 0xFFFF) * (layout >> 16));
    if ((priv = pd->GetMainPrivateData()) != nullptr) {
      Write<WORD>(priv, 500, tiles);
      Write<DWORD>(priv, 504, NupFlags(priv) | 1u);
    }
    poster->SetProofSheetMode(true);
  } else {
    // The proof sheet takes position 0, so tile positions are shifted by one when it is present.
    poster->SelectTile(proof ? tile - 1 : tile);
    poster->SetProofSheetMode(false);
  }
  state->nReplayPage = static_cast<LONG>(e.page);
  const bool ok = PlayRecordedPage(pJob, e.page);
  // Undone whether or not the page played, and after tiles as well as after the proof sheet.
  if ((priv = pd->GetMainPrivateData()) != nullptr) {
    Write<WORD>(priv, 500, 1);
    Write<DWORD>(priv, 504, NupFlags(priv) & ~1u);
  }
  if (IsJobKnown(pJob)) {
    if (DWORD* options = pJob->GetJobOptions()) *options &= ~JOB_OPTION_END_PAGE_FIRST;
  }
  return ok ? 1 : 0;
}

// The number of separate plays the document offers: the entries themselves, or for a poster one
// per entry for the proof sheet plus one per selected tile. Three entries with a proof sheet and 4
// tiles give 3 + 12 = 15.
int CUserDriver::GetPlayCount(CApiPrintJob* pJob) {
  JOB_PLAY_STATE* state = FindPlayState(pJob);
  if (!state) return 0;
  const LONG entries = state->PageListLen();
  CApiPrinterData* pd = pJob->GetPrinterData();
  const MAIN_PRIVATE_DATA* priv = pd ? pd->GetMainPrivateData() : nullptr;
  if (!priv || (MainFlags(priv) & kMainFlagPoster) == 0) return entries;
  CApiPoster* poster = AsPoster(pJob->GetPosterFeatureSet());
  if (!poster) return entries;
  int count = 0;
  if (poster->HasProofSheet()) count += entries;
  if (poster->HasPosterPages()) count += poster->GetSelectedTileCount() * entries;
  return count;
}

// Finds out which entries share a sheet by playing them all as a dry run and watching the settings
// each one leaves. Each range holds the first and last entry index of one sheet. Returns the
// number of ranges, or -1 when an argument is missing or the job is lost.
int CUserDriver::PlayAllPages(CApiPrintJob* pJob, PAGE_RANGE_LIST* pRanges, bool* pbLastPage) {
  if (!pJob || !pRanges || !IsJobKnown(pJob)) return -1;
  CApiPrinterData* pd = pJob->GetPrinterData();
  MAIN_PRIVATE_DATA* priv = pd ? pd->GetMainPrivateData() : nullptr;
  if (!priv) return -1;
  // The settings that later entries are compared with. They must be taken before the first play,
  // which may change the section.
  MAIN_PRIVATE_DATA copy;
  std::memcpy(&copy, priv, sizeof copy);
  pRanges->ranges.clear();
  pJob->SetDryRun(true);
  const int plays = GetPlayCount(pJob);
  LONG nupCount = 0;
  for (int i = 0; i < plays; ++i) {
    if (pbLastPage) *pbLastPage = (i == plays - 1);
    PlayPage(i, pJob);
    if (!IsJobKnown(pJob)) return -1;
    priv = pd->GetMainPrivateData();
    if (!priv) break;
    // The first entry opens the first range without any test, so the comparisons with i - 1 and
    // the use of back() below have something to work on.
    if (i == 0) {
      pRanges->ranges.push_back(PAGE_RANGE{0, 0});
      pd->SaveDevModeSnapshot();
      nupCount = 1;
      continue;
    }
    if (PreviewByte(priv) == 0) continue;
    const WORD nup = PagesPerSheet(priv);
    const WORD nupCopy = PagesPerSheet(&copy);
    const bool interleavePrint = (InterleaveWord(priv) & 3) == 3;
    JOB_PLAY_STATE* state = FindPlayState(pJob);
    const PAGE_INFO_PAIR* list = pJob->GetPageList();
    const bool differentPage = list && state && i < state->PageListLen() && list[i].page != list[i - 1].page;
    // An entry starts a new sheet when there is one page per sheet, when the layout differs from
    // the reference, or when the sheet is full. With 4 pages per sheet and an unchanged layout,
    // entries 0 to 5 give the ranges 0-3 and 4-5.
    bool fresh = nup == 1 || nup != nupCopy ||
                 (nup > 1 && (nupCount >= nup || (NupFlags(priv) & 1) != 0 ||
                              Read<WORD>(priv, 508) != Read<WORD>(&copy, 508)));
    // With printed interleaves, the two entries of one page stay in one range: only a change of
    // the page number can open the next.
    if (fresh && (!interleavePrint || differentPage)) {
      pRanges->ranges.push_back(PAGE_RANGE{i, i});
      nupCount = 1;
      if (i >= 2) std::memcpy(&copy, priv, sizeof copy);
    } else {
      pRanges->ranges.back().nLast = i;
      ++nupCount;
    }
  }
  pJob->SetDryRun(false);
  return static_cast<int>(pRanges->ranges.size());
}

// Empties the list; the list object itself stays with the caller.
int CUserDriver::FreePageList(PAGE_RANGE_LIST* pRanges) {
  if (!pRanges) return -1;
  pRanges->ranges.clear();
  return 0;
}

bool CUserDriver::IsJobFlagged(CApiPrintJob* pJob) {
  JOB_PLAY_STATE* state = FindPlayState(pJob);
  return state && IsJobKnown(pJob) && state->bBookletDropped != 0;
}

// ---- collation and questions ----

bool CUserDriver::ModelCollates(CApiPrintJob* pJob) {
  CApiPrinterData* pd = pJob ? pJob->GetPrinterData() : nullptr;
  const BYTE* base = pd ? pd->GetBaseFeatures() : nullptr;
  if (!base) return false;
  return (Read<DWORD>(base, 190) & ((1u << 17) | (1u << 18))) != 0;
}

// Collation counts as given by the first setup flag alone, or by the second one if the installed
// memory reaches the amount the model asks for. Otherwise the model's own feature bits decide.
bool CUserDriver::DeviceCollates(CApiPrintJob* pJob) {
  CApiPrinterData* pd = pJob ? pJob->GetPrinterData() : nullptr;
  const PRINTER_SETUP_BLOCK* setup = pd ? pd->GetPrinterSetup() : nullptr;
  if (setup) {
    const DWORD flags = SetupFlags(setup);
    if (flags & 0x2) return true;
    const BYTE* base = pd->GetBaseFeatures();
    if ((flags & 0x4) && base && SetupMemory(setup) >= Read<WORD>(base, 52)) return true;
  }
  return ModelCollates(pJob);
}

bool CUserDriver::HasInstructionSheetCopies(CApiPrintJob* pJob) {
  CApiPrinterData* pd = pJob ? pJob->GetPrinterData() : nullptr;
  const MAIN_PRIVATE_DATA* priv = pd ? pd->GetMainPrivateData() : nullptr;
  if (!priv) return false;
  const WORD duplex = DuplexWord(priv);
  return (duplex & kDuplexManual) && (duplex & kDuplexInstructionSheet);
}

namespace {

// Without printer data the result is an empty string, so a message still appears, though without
// its text.
std::u16string LoadText(CApiPrinterData* pd, UINT id) {
  WCHAR buf[260] = {};
  if (pd) pd->GetString(static_cast<WORD>(id), buf, 260, nullptr, false, 0);
  return std::u16string(buf);
}

// Shows a question through the popup manager on Vista and later, else as a message box.
int Ask(CUserDriver* self, CApiPrinterData* pd, const std::u16string& text, const std::u16string& caption,
        UINT style, DWORD popupStyle) {
  if (CUserDriver::IsVistaOrLater() && pd) {
    // One variable serves both ways: the style goes in and the user's answer comes out.
    DWORD answer = popupStyle;
    self->SendPopupMsgToQWPopupManager(pd, 0, &answer, text.c_str(), caption.c_str());
    return static_cast<int>(answer);
  }
  return MessageBoxW(nullptr, text.c_str(), caption.c_str(), style | MB_TOPMOST | MB_SETFOREGROUND);
}

}  // namespace

// Two text lines under a warning; the answer is not used. The popup style is passed complete,
// because Ask adds the topmost and foreground bits for the message box only.
void CUserDriver::PopupMDInstruction(CApiPrinterData* pPrinterData) {
  const std::u16string text = LoadText(pPrinterData, 1140) + u"\n" + LoadText(pPrinterData, 1141);
  Ask(this, pPrinterData, text, LoadText(pPrinterData, 1109), MB_ICONWARNING, 0x50030);
}

int CUserDriver::ConfirmInstructionSheet(CApiPrintJob* pJob) {
  CApiPrinterData* pd = pJob ? pJob->GetPrinterData() : nullptr;
  const std::u16string text =
      LoadText(pd, 1124) + u"\n" + LoadText(pd, 1125) + u"\n" + LoadText(pd, 1126);
  return Ask(this, pd, text, LoadText(pd, 1109), MB_ICONERROR | MB_OKCANCEL, 0x50011);
}

// The last parameter, firstTextId, gives the upper line and secondTextId the lower one; mind the
// order when calling.
int CUserDriver::ShowDriverMessage(CApiPrintJob* pJob, UINT captionId, UINT style, UINT secondTextId,
                                   UINT firstTextId) {
  CApiPrinterData* pd = pJob ? pJob->GetPrinterData() : nullptr;
  const std::u16string text = LoadText(pd, firstTextId) + u"\n" + LoadText(pd, secondTextId);
  return Ask(this, pd, text, LoadText(pd, captionId), style, style | MB_TOPMOST | MB_SETFOREGROUND);
}
