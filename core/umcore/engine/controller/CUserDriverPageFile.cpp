// The page file of a recorded document: whether pages are kept, the writer with its page
// index chain, the player of one page-file command and the records between pages.
#include <algorithm>
#include <memory>
#include <new>

#include "CApiPrinterData.h"
#include "controller/CUserDriver.h"
#include "controller/ControllerJob.h"
#include "controller/PlayStateUtil.h"
#include "pagefile/PageFileFormat.h"
#include "pagefile/PageFileIo.h"
#include "platform/errors.h"
#include "platform/file.h"
#include "platform/msgbox.h"
#include "platform/spooler.h"
#include "platform/temp_file.h"

using namespace qv::controller;
using namespace qv::pagefile;

namespace {

// A page-file payload is one journal buffer or one START_DOC record (536 bytes and a DEVMODE
// of at most 64 KB of each part); anything larger is not ours.
constexpr DWORD kMaxPayload = 0x40000;

DWORD JobTag(CApiPrintJob* job) {
  return static_cast<DWORD>(reinterpret_cast<uintptr_t>(job) & 0xFFFFFFFFu);
}

}  // namespace

bool CUserDriver::NeedsPageBuffering(CApiPrintJob* pJob, bool* pbOrderChange) {
  bool orderChangeOut = false;
  bool* out = pbOrderChange ? pbOrderChange : &orderChangeOut;
  *out = false;
  CApiPrinterData* pd = pJob ? pJob->GetPrinterData() : nullptr;
  const MAIN_PRIVATE_DATA* priv = pd ? pd->GetMainPrivateData() : nullptr;
  if (!priv) return false;
  const DWORD* options = pJob->GetJobOptions();
  if (PreviewByte(priv) != 0 || (options && (*options & kJobOptionPreview) != 0)) {
    *out = true;
    return true;
  }
  if (PosterIsOn(pJob->GetPosterFeatureSet())) {
    *out = true;
    return true;
  }
  const DEVMODEW* dm = pd->GetDevModeW();
  const BYTE* base = pd->GetBaseFeatures();
  const PRINTER_SETUP_BLOCK* setup = pd->GetPrinterSetup();

  const DWORD flags = MainFlags(priv);
  const bool reverse = (flags & kMainFlagReverse) != 0;
  const bool faceUp = (flags & kMainFlagFaceUp) != 0;
  const DWORD setupFlags = setup ? SetupFlags(setup) : 0;
  const BYTE language = setup ? OutputLanguage(setup) : 0xFF;
  const bool languageFlag = (language == kLanguageVpdl && (setupFlags & (1u << 20)) != 0) ||
                            (language == kLanguagePclXl && (setupFlags & (1u << 19)) != 0);
  const bool disableFaceUpReverse = (setupFlags & (1u << 9)) != 0;
  const WORD base198 = base ? Read<WORD>(base, 198) : 0;
  const DWORD base190 = base ? Read<DWORD>(base, 190) : 0;
  const bool faceUpReversal =
      faceUp && ((base198 & 0x400) != 0 ? !reverse : disableFaceUpReverse == reverse);

  const bool booklet = (BookletWord(priv) & 1) != 0;
  const bool covers = (CoverWord(priv) & 1) != 0;
  const bool inserts = (InsertWord(priv) & 1) != 0;
  const bool interleavePrint = (InterleaveWord(priv) & 3) == 3;
  const bool duplexLanguage = (DuplexWord(priv) & kDuplexOn) != 0 && languageFlag;
  const bool manualDuplex = (DuplexWord(priv) & kDuplexManual) != 0;
  // The user's reverse order holds on every face-down bin, the plain one too (the printer
  // turns no stack of its own there): the pages are kept so that the last can come first.
  const bool reverseFaceDown = reverse && !faceUp;
  const bool orderChanging = booklet || covers || inserts || interleavePrint || duplexLanguage ||
                             manualDuplex || reverseFaceDown || faceUpReversal;

  *out = orderChanging ||
         ((flags & kMainFlagCollateMirror) == 0 && faceUp && !reverse && !disableFaceUpReverse);

  const bool deviceCollate = (flags & kMainFlagDeviceCollate) != 0;
  const short collate = dm ? dm->dmCollate : 0;
  const short copies = dm ? dm->dmCopies : 1;
  if ((setupFlags & (1u << 12)) == 0) {
    if (!deviceCollate && collate != 0 && copies >= 2 && (setupFlags & 0x6) == 0 &&
        (base190 & (3u << 17)) == 0) {
      return true;
    }
    if (deviceCollate && collate == 0 && !orderChanging) return false;
  } else if (deviceCollate && copies == 1 && !orderChanging) {
    return false;
  }
  if (!setup) return false;
  // An order is made only of recorded pages.
  if (orderChanging) return true;
  if ((flags & kMainFlagCollateMirror) != 0) return !(faceUp && !reverse && disableFaceUpReverse);
  return faceUp && !reverse && !disableFaceUpReverse;
}

HANDLE CUserDriver::CreateBufferingFile() {
  WCHAR folder[260] = {};
  if (GetTempPathW(260, folder) == 0) return INVALID_HANDLE_VALUE;
  // Created and opened in one step: the name is never opened a second time.
  return qv::platform::CreateTempFileHandle(folder, u"buf", GENERIC_READ | GENERIC_WRITE,
                                            FILE_FLAG_DELETE_ON_CLOSE | FILE_ATTRIBUTE_HIDDEN, nullptr);
}

bool CUserDriver::WriteLeadingIndexRecord(JOB_PLAY_STATE* pState) {
  if (!pState->hPageFile) {
    HANDLE h = CreateBufferingFile();
    if (h == INVALID_HANDLE_VALUE) return false;
    pState->hPageFile = h;
  }
  LONGLONG end = 0;
  if (!SeekEnd(pState->hPageFile, &end)) return false;
  PAGE_INDEX_RECORD leading{};
  leading.dwFlags = PAGE_INDEX_GAP;
  if (!WriteExact(pState->hPageFile, &leading, sizeof leading)) return false;
  pState->liIndexPos = end;
  return true;
}

bool CUserDriver::CloseIndexChain(JOB_PLAY_STATE* pState) {
  HANDLE h = pState->hPageFile;
  if (!h) return false;
  LONGLONG end = 0;
  PAGE_INDEX_RECORD r{};
  if (!SeekEnd(h, &end) || !ReadIndexAt(h, pState->liIndexPos, &r)) return false;
  r.dwPage = pState->dwPageCount;
  r.dwNextLow = OffsetLow(end);
  r.dwNextHigh = OffsetHigh(end);
  r.dwFlags = pState->bGapFlag ? PAGE_INDEX_GAP : 0;
  return WriteIndexAt(h, pState->liIndexPos, r) && Seek(h, end);
}

bool CUserDriver::SendBufferData(CApiPrintJob* pJob, WORD command, CApiPrintJob* pRef,
                                 const void* pPayload, DWORD cbPayload) {
  if (!IsJobKnown(pJob)) return false;
  JOB_PLAY_STATE* state = FindPlayState(pJob);
  if (!state) return false;
  HANDLE h = state->hPageFile;
  // After a failure nothing more is recorded; the job ends with the error.
  if (!h || h == INVALID_HANDLE_VALUE) {
    if (!state->bFailed) MarkJobFailed(pJob, ERROR_INVALID_HANDLE);
    return false;
  }
  PAGE_FILE_COMMAND header{command, JobTag(pRef), pPayload ? cbPayload : 0};
  bool ok = true;
  LONGLONG end = 0;
  ok = SeekEnd(h, &end);
  if (ok && command == PAGE_CMD_START_PAGE) {
    PAGE_INDEX_RECORD r{};
    ok = ReadIndexAt(h, state->liIndexPos, &r);
    if (ok) {
      r.dwPage = state->dwPageCount - 1;
      r.dwNextLow = OffsetLow(end);
      r.dwNextHigh = OffsetHigh(end);
      ok = WriteIndexAt(h, state->liIndexPos, r);
      state->bGapFlag = EndOffset(r) != end ? 1 : 0;
      PAGE_INDEX_RECORD next{};
      next.dwPage = state->dwPageCount;
      next.dwPrevEndLow = r.dwEndLow;
      next.dwPrevEndHigh = r.dwEndHigh;
      ok = ok && WriteIndexAt(h, end, next);
      if (ok) state->liIndexPos = end;
    }
  } else if (ok) {
    ok = Seek(h, end);
  }
  ok = ok && WriteExact(h, &header, sizeof header);
  if (ok && pPayload && cbPayload) ok = WriteExact(h, pPayload, cbPayload);
  if (ok && command == PAGE_CMD_END_PAGE) {
    LONGLONG behind = 0;
    PAGE_INDEX_RECORD r{};
    ok = Tell(h, &behind) && ReadIndexAt(h, state->liIndexPos, &r);
    if (ok) {
      r.dwEndLow = OffsetLow(behind);
      r.dwEndHigh = OffsetHigh(behind);
      r.dwFlags = state->bGapFlag ? PAGE_INDEX_GAP : 0;
      ok = WriteIndexAt(h, state->liIndexPos, r) && Seek(h, behind);
    }
  }
  if (!ok) {
    MarkJobFailed(pJob, GetLastError());
    return false;
  }
  return true;
}

bool CUserDriver::IsBeforePageEnd(JOB_PLAY_STATE* pState, const BYTE* pIndexRecord) {
  const auto* r = reinterpret_cast<const PAGE_INDEX_RECORD*>(pIndexRecord);
  LONGLONG pos = 0;
  return pState && pState->hPageFile && Tell(pState->hPageFile, &pos) && pos < EndOffset(*r);
}

bool CUserDriver::PlayPageFileCommand(CApiPrintJob* pJob, const BYTE* pHeader) {
  if (!IsJobKnown(pJob)) return false;
  PAGE_FILE_COMMAND header;
  std::memcpy(&header, pHeader, sizeof header);
  JOB_PLAY_STATE* state = FindPlayState(pJob);
  HANDLE h = state ? state->hPageFile : nullptr;
  switch (header.dwCommand) {
    case PAGE_CMD_ABORT:
      DrvSplAbort(pJob);
      return true;
    case PAGE_CMD_CLOSE:
      DrvSplClose(pJob);
      return true;
    case PAGE_CMD_END_DOC:
      DrvSplEndDoc(pJob);
      return true;
    case PAGE_CMD_END_PAGE: {
      DrvSplEndPage(pJob);
      if (IsJobKnown(pJob)) {
        if (const JOB_IDENTITY* id = pJob->GetJobIdentity(); id && id->hPrinter) EndPagePrinter(id->hPrinter);
      }
      return true;
    }
    case PAGE_CMD_START_PAGE:
      if (state && !PosterIsOn(pJob->GetPosterFeatureSet())) {
        state->dwPlayedPages += 1;
        state->nReplayCount += 1;
      }
      DrvSplStartPage(pJob);
      return true;
    case PAGE_CMD_JOURNAL:
    case PAGE_CMD_START_DOC: {
      if (!h || header.cbPayload > kMaxPayload) {
        MarkJobFailed(pJob, ERROR_INVALID_DATA);
        return false;
      }
      std::unique_ptr<BYTE[]> payload(new (std::nothrow) BYTE[header.cbPayload ? header.cbPayload : 1]);
      if (!payload) return false;
      if (!ReadExact(h, payload.get(), header.cbPayload)) {
        MarkJobFailed(pJob, GetLastError() ? GetLastError() : ERROR_READ_FAULT);
        return false;
      }
      if (header.dwCommand == PAGE_CMD_JOURNAL) {
        DWORD consumed = 0;
        DrvSplWritePrinter(pJob, payload.get(), header.cbPayload, &consumed);
      } else {
        DataStartDoc(pJob, payload.get(), header.cbPayload);
      }
      return true;
    }
    default: {
      LONGLONG pos = 0;
      if (h && header.cbPayload && Tell(h, &pos)) Seek(h, pos + header.cbPayload);
      return true;
    }
  }
}

void CUserDriver::PlayInterPageRecords(CApiPrintJob* pJob, DWORD page, LONGLONG searchStart) {
  bool walkedBack = false;
  for (;;) {
    if (page == 0 || !IsJobKnown(pJob)) return;
    JOB_PLAY_STATE* state = FindPlayState(pJob);
    if (!state || !state->hPageFile) return;
    HANDLE h = state->hPageFile;
    LONGLONG pos = searchStart;
    PAGE_INDEX_RECORD r{};
    for (;;) {
      if (!ReadIndexAt(h, pos, &r)) return;
      if (r.dwPage == page) break;
      const LONGLONG next = NextOffset(r);
      if (next <= pos) return;  // end of the chain
      pos = next;
    }
    if (r.dwFlags & PAGE_INDEX_GAP) {
      const LONGLONG behind = pos + static_cast<LONGLONG>(sizeof(PAGE_INDEX_RECORD));
      LONGLONG at = PrevEndOffset(r);
      if (page == 1) at += sizeof(PAGE_INDEX_RECORD);
      if (!Seek(h, at)) return;
      // The escapes of a gap go out once per play, with the page the gap belongs to; a gap
      // replayed for a later page, or played before, only restores the objects.
      auto& played = state->aPlayedGaps;
      const bool seen = std::find(played.begin(), played.end(), at) != played.end();
      const bool mutedBefore = m_bMutePassThrough;
      m_bMutePassThrough = mutedBefore || walkedBack || seen;
      if (!walkedBack && !seen) played.push_back(at);
      for (;;) {
        LONGLONG cur = 0;
        if (!Tell(h, &cur) || cur >= behind - static_cast<LONGLONG>(sizeof(PAGE_INDEX_RECORD))) break;
        BYTE header[sizeof(PAGE_FILE_COMMAND)];
        if (!ReadExact(h, header, sizeof header)) {
          MarkJobFailed(pJob, ERROR_READ_FAULT);
          return;
        }
        const bool played = PlayPageFileCommand(pJob, header);
        if (!played || !IsJobKnown(pJob)) {
          m_bMutePassThrough = mutedBefore;
          return;
        }
        state = FindPlayState(pJob);
        if (!state || state->hPageFile != h) {
          m_bMutePassThrough = mutedBefore;
          return;
        }
      }
      m_bMutePassThrough = mutedBefore;
      Seek(h, behind);
      return;
    }
    if (page <= 1) return;
    page -= 1;
    searchStart = 0;
    walkedBack = true;
  }
}

bool CUserDriver::ReplayPageFile(CApiPrintJob* pJob) {
  JOB_PLAY_STATE* state = FindPlayState(pJob);
  if (!state || !state->hPageFile) return false;
  HANDLE h = state->hPageFile;
  if (!Seek(h, 0)) return false;
  const DWORD records = state->dwPageCount + 1;
  for (DWORD i = 0; i < records; ++i) {
    PAGE_INDEX_RECORD r{};
    if (!ReadExact(h, &r, sizeof r)) {
      MarkJobFailed(pJob, ERROR_READ_FAULT);
      return false;
    }
    for (;;) {
      LONGLONG cur = 0;
      if (!Tell(h, &cur) || cur >= NextOffset(r)) break;
      BYTE header[sizeof(PAGE_FILE_COMMAND)];
      if (!ReadExact(h, header, sizeof header)) {
        MarkJobFailed(pJob, ERROR_READ_FAULT);
        return false;
      }
      PlayPageFileCommand(pJob, header);
      state = FindPlayState(pJob);
      if (!IsJobKnown(pJob) || !state || state->hPageFile != h) return false;
    }
  }
  return true;
}

void CUserDriver::MarkJobFailed(CApiPrintJob* pJob, DWORD dwError) {
  JOB_PLAY_STATE* state = FindPlayState(pJob);
  if (!state) return;
  state->bFailed = 1;
  if (state->bEndDocBegun) {
    state->bBuffering = 0;
    ShowDriverMessage(pJob, 1114, MB_ICONERROR, 1113, 1128);
    DrvSplAbort(pJob);
    return;
  }
  // What was recorded cannot be trusted any more: record nothing further and let the end of
  // the document report the failure and abort, instead of printing a document with pages
  // silently missing.
  state->bPagesLost = 1;
  CloseHandleIfOpen(state->hPageFile);
  if (dwError) SetLastError(dwError);
}
