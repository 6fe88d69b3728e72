#include "journal/PassThrough.h"

#include <algorithm>
#include <cstring>

namespace {

// The first 16-bit word of the data; a single byte is its low byte, no data 0.
WORD FirstWord(const void* pv, ULONG cb) {
  if (!pv || cb == 0) return 0;
  const BYTE* b = static_cast<const BYTE*>(pv);
  return static_cast<WORD>(b[0] | (cb >= 2 ? b[1] << 8 : 0));
}

}  // namespace

DWORD JournalEscapeFlags(ULONG iEsc, const void* pvData, ULONG cbData) {
  switch (iEsc) {
    case PASSTHROUGH:
      return ESCAPE_FLAG_PASSTHROUGH;
    case POSTSCRIPT_PASSTHROUGH:
      return ESCAPE_FLAG_PS_PASSTHROUGH;
    case POSTSCRIPT_DATA:
      return ESCAPE_FLAG_PS_DATA;
    case EPSPRINTING:
      return ESCAPE_FLAG_EPS | (FirstWord(pvData, cbData) != 0 ? ESCAPE_FLAG_EPS_ON : 0);
    case DOWNLOADHEADER:
      return ESCAPE_FLAG_DOWNLOADHEADER;
    case CLIP_TO_PATH:
      return ESCAPE_FLAG_CLIP_TO_PATH;
    case BEGIN_PATH:
      return ESCAPE_FLAG_BEGIN_PATH;
    case END_PATH:
      return ESCAPE_FLAG_END_PATH;
    case SPCLPASSTHROUGH2:
      return ESCAPE_FLAG_SPCLPASSTHROUGH2;
    case POSTSCRIPT_INJECTION:
      return ESCAPE_FLAG_INJECTION;
    default:
      return 0;
  }
}

ULONG JournalSendPassThrough(CJournal& journal, ULONG iEsc, const void* pvData, ULONG cbData, void* pvOut,
                             ULONG cjOut, DWORD dwPoint) {
  if (!pvData) cbData = 0;
  const BYTE* data = static_cast<const BYTE*>(pvData);

  ESCAPE_RECORD rec = {};
  rec.hdr.dwTag = JOURNAL_RECORD_TAG;
  rec.hdr.bType = JREC_ESCAPE;
  rec.dwFlags = JournalEscapeFlags(iEsc, pvData, cbData);
  rec.dwInjectionPoint = iEsc == POSTSCRIPT_INJECTION ? dwPoint : 0;
  rec.wHeaderWord = iEsc == DOWNLOADHEADER ? FirstWord(pvData, cbData) : 0;
  rec.cbTotal = cbData;

  ULONG offset = 0;
  do {
    // Room is taken after the header's padding, so that header and chunk share one piece.
    DWORD room = (journal.FreeBytes() & ~(JOURNAL_RECORD_ALIGN - 1));
    if (room < JOURNAL_ESCAPE_MIN_ROOM) {
      journal.FlushBuffer();
      room = journal.FreeBytes() & ~(JOURNAL_RECORD_ALIGN - 1);
    }
    room -= sizeof(ESCAPE_RECORD);
    const ULONG chunk = std::min<ULONG>(cbData - offset, room);
    rec.dwFlags &= ~(ESCAPE_FLAG_FIRST | ESCAPE_FLAG_LAST);
    if (offset == 0) rec.dwFlags |= ESCAPE_FLAG_FIRST;
    if (offset + chunk == cbData) rec.dwFlags |= ESCAPE_FLAG_LAST;
    rec.cbChunk = chunk;
    rec.dwChunkOffset = offset;
    rec.hdr.cbSize = static_cast<DWORD>(sizeof(rec)) + chunk;
    if (journal.AppendHeader(&rec, sizeof(rec)) != sizeof(rec)) return 0;  // no buffer
    journal.AppendBody(data + offset, chunk);
    offset += chunk;
  } while (offset < cbData);

  if (iEsc == DOWNLOADHEADER) {
    if (pvOut && cjOut >= sizeof(JOURNAL_PROCSET_NAME)) std::memcpy(pvOut, JOURNAL_PROCSET_NAME, sizeof(JOURNAL_PROCSET_NAME));
    return 1;
  }
  return FirstWord(pvData, cbData);
}
