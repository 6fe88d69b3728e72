// CJournal: one device's journal writer. It fills a buffer of JOURNAL_BUFFER_SIZE bytes with
// records (the layouts and framing rules are in journal_records.h) and hands it on, whole or in
// part, to the job controller through a CJournalSink once the document has started; before
// that, handed-on pieces are kept as pending blocks and reach the sink first, in order.
//
// It also holds the per-page object cache (CCache) and the state that decides which bitmaps
// are written again. The id counters and the injection queue are the device's (CPrinter).
//
// Not thread-safe: GDI calls one device from one thread at a time.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "journal_records.h"
#include "platform/ddi.h"
#include "platform/types.h"

// Receives the journal's pieces once the document has started.
class CJournalSink {
 public:
  virtual ~CJournalSink() = default;
  // Takes one piece (valid only during the call); returns the byte count the job controller
  // reported for it.
  virtual DWORD TakePiece(const BYTE* pData, DWORD cbData) = 0;
  // Whether the pieces are played as they come, in the order written (not kept for a page
  // order of their own): only then may a page name a bitmap an earlier page sent.
  virtual bool PlaysAtOnce() { return false; }
  // At a page end, after the page's pieces: the ids of the bitmaps later pages may still name
  // (empty: none); the receiver keeps those and lets the others go.
  virtual void CarryBitmaps(const std::vector<LONG>& ids) { (void)ids; }
};

// What the current page has already received; ids are valid within one page, but for the
// pictures carried from page to page (CarryOver), whose ids later pages may name.
class CCache {
 public:
  CCache();
  virtual ~CCache();

  // True when the page already has the bitmap (pId set, *pbKeep set true when given). False
  // after taking the next id: the entry is remembered unless a keep flag is given and false.
  // No surface: id 0, true. The device surface: id -1, true.
  bool LookupBitmap(const SURFOBJ* pso, DWORD dwTranslationKey, LONG* pId, bool* pbKeep);
  bool LookupFont(const FONTOBJ* pfo);
  bool LookupClip(const CLIPOBJ* pco);
  // Removes every bitmap entry with the surface's handle and iUniq.
  void ForgetBitmap(const SURFOBJ* pso);
  void ForgetBitmaps();
  // Removes the clip's entry (a clip whose record could not be written).
  void ForgetClip(const CLIPOBJ* pco);
  // Empties all lists; the next bitmap id becomes 1.
  void Reset();

  // A picture that pages after this one may name again (cbBits bytes of pixels): the entry of
  // that id outlives the page when the journal carries bitmaps (EndPage).
  void MarkCarried(LONG lId, DWORD cbBits);
  // Page end of a journal whose pages are played as they come: the entries marked carried stay,
  // the most recently used first while together they hold at most cbBudget bytes; every other
  // bitmap entry, the font and the clip lists go. Ids go on counting, so that an id of a later
  // page never names a bitmap that was carried. Returns the ids kept.
  std::vector<LONG> CarryOver(unsigned long long cbBudget);
  // Ids go on from those of another device's cache (a device that took over the job).
  void ContinueIdsFrom(const CCache& other) { m_nextBitmapId = other.m_nextBitmapId; }

  size_t BitmapCount() const { return m_bitmaps.size(); }
  size_t FontCount() const { return m_fonts.size(); }
  size_t ClipCount() const { return m_clips.size(); }
  LONG NextBitmapId() const { return m_nextBitmapId; }

 private:
  struct BitmapEntry {
    HSURF hsurf;
    ULONG iUniq;
    DWORD dwKey;
    LONG lId;
    bool bCarried = false;
    DWORD cbBits = 0;
    unsigned long long used = 0;  // the cache's clock at the last look-up that found or added it
  };
  struct FontEntry {
    const FONTOBJ* pfo;
    ULONG iUniq;
  };
  struct ClipEntry {
    const CLIPOBJ* pco;
    ULONG iUniq;
  };
  template <typename T>
  static void Grow(std::vector<T>& v);

  std::vector<BitmapEntry> m_bitmaps;   // in the order added
  std::vector<FontEntry> m_fonts;       // in the order added
  std::vector<ClipEntry> m_clips;       // ascending iUniq (unsigned)
  LONG m_nextBitmapId = 1;
  unsigned long long m_clock = 0;
};

class CJournal {
 public:
  CJournal();
  virtual ~CJournal();
  CJournal(const CJournal&) = delete;
  CJournal& operator=(const CJournal&) = delete;

  // ---- Writing and framing ----
  // Appends cbData bytes: zero padding to a multiple of 4 first when bPad; hands the buffer on
  // first when fewer than cbMinContiguous bytes remain; hands it on whenever it fills exactly,
  // and afterwards when bHandOn. Returns the bytes appended; 0 when the buffer cannot be had.
  DWORD Append(const void* pData, DWORD cbData, bool bPad, bool bHandOn, DWORD cbMinContiguous);
  // A record header (or a whole fixed part): padded, at least cbMinContiguous together.
  DWORD AppendHeader(const void* pRecord, DWORD cbRecord,
                     DWORD cbMinContiguous = JOURNAL_HEADER_MIN_CONTIGUOUS) {
    return Append(pRecord, cbRecord, true, false, cbMinContiguous);
  }
  // The body that follows a header, unpadded.
  DWORD AppendBody(const void* pData, DWORD cbData) { return Append(pData, cbData, false, false, 0); }
  // Hands on the buffer; returns what the sink reported, or the bytes kept as a pending block
  // before the document started; 0 for an empty buffer.
  DWORD FlushBuffer();

  DWORD FillCount() const { return m_cbFill; }
  // Free bytes of the buffer (the whole buffer when none is allocated yet).
  DWORD FreeBytes() const { return JOURNAL_BUFFER_SIZE - m_cbFill; }
  size_t PendingBlockCount() const { return m_pending.size(); }
  // Total bytes appended over the journal's life (padding included).
  unsigned long long BytesWritten() const { return m_cbTotal; }

  // ---- Document state ----
  // The sink the buffers go to once the document has started; null drops them (no job
  // controller). Not owned.
  void SetSink(CJournalSink* pSink) { m_pSink = pSink; }
  CJournalSink* Sink() const { return m_pSink; }
  // Receives a copy of every piece handed on (also when there is no sink to take it); for the
  // journal capture and tests. Not owned; null for none.
  void SetCapture(CJournalSink* pCapture) { m_pCapture = pCapture; }
  // Whether buffers go to the sink (true) or to the pending blocks. A device's journal keeps
  // this in the device's state word.
  virtual void SetDocumentStarted(bool bStarted) { m_bDocumentStarted = bStarted; }
  virtual bool DocumentStarted() const { return m_bDocumentStarted; }
  // Writes JREC_START_DOC: the document-started bit is set, the ring of recent bitmaps
  // cleared, pending blocks and buffered bytes handed on; then the 536 bytes and the DEVMODE
  // (cbDevmode = dmSize + dmDriverExtra), and the buffer is handed on after it. pwszName may
  // be null; it is read up to its NUL or 259 characters, whichever comes first.
  void WriteStartDocRecord(const WCHAR* pwszName, const void* pDevmode, DWORD cbDevmode);

  // ---- Object cache and bitmap repetition ----
  CCache& Cache() { return m_cache; }
  // Whether one of the four recent slots holds the pair; then stores it in the next slot.
  bool SeenRecently(ULONG iUniq, DWORD dwKey);
  void ClearRecent();
  // 1 when the surface is an identical repeat of the kept copy of the last uncacheable bitmap;
  // 0 otherwise (keeping or replacing the copy as needed).
  int CompareLastBitmap(const SURFOBJ* pso);
  void DropLastBitmap();
  // Page end: empty the bitmap list, hand on, drop the kept bitmap copy, reset the cache. When
  // the sink plays the pieces as they come, the pictures marked carried stay in the cache
  // instead (CCache::CarryOver, at most JOURNAL_CARRY_BUDGET bytes) and the sink is told their
  // ids, so that a picture on every page is written once, not once a page.
  void EndPage();

 private:
  bool EnsureBuffer();
  void HandOn(const BYTE* pData, DWORD cbData, DWORD* pReported);

  std::unique_ptr<BYTE[]> m_buffer;
  DWORD m_cbFill = 0;
  unsigned long long m_cbTotal = 0;
  std::vector<std::vector<BYTE>> m_pending;
  CJournalSink* m_pSink = nullptr;
  CJournalSink* m_pCapture = nullptr;
  bool m_bDocumentStarted = false;

  CCache m_cache;
  struct RecentPair {
    ULONG iUniq;
    DWORD dwKey;
    bool bUsed;
  };
  RecentPair m_recent[4] = {};
  unsigned m_nextRecent = 0;

  // Kept copy of the last uncacheable bitmap.
  bool m_bHaveLastCopy = false;
  SURFOBJ m_lastSurface = {};
  std::vector<BYTE> m_lastBits;
  ULONG m_lastUniq = 0;
  bool m_bCarried = false;  // the sink was last told of carried bitmaps

};

// Largest uncacheable bitmap whose bits are kept for comparison.
inline constexpr DWORD JOURNAL_LAST_BITMAP_MAX_BITS = 128000;
// Pictures carried from page to page: at least this many bytes of pixels each (smaller ones
// cost less to send again than to hold), and at most the budget together.
inline constexpr DWORD JOURNAL_CARRY_MIN_BITS = 64u << 10;
inline constexpr unsigned long long JOURNAL_CARRY_BUDGET = 48ull << 20;
