/*
 * Gathers journal records in one fixed buffer and passes it on in pieces, while a cache remembers
 * which bitmaps, fonts and clips the page already holds. Append copies into the buffer and calls
 * FlushBuffer when it is full; FlushBuffer sends to the sink or, before the document starts,
 * queues a pending block. The document-started state therefore decides where each piece goes.
 * EndPage closes the cycle: it flushes, then either empties the cache or lets marked bitmaps live
 * on.
 */
#include "journal/Journal.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

// ---- CCache ----

CCache::CCache() = default;
CCache::~CCache() = default;

template <typename T>
void CCache::Grow(std::vector<T>& v) {
  if (v.size() == v.capacity()) v.reserve(v.capacity() + 32);
}

bool CCache::LookupBitmap(const SURFOBJ* pso, DWORD dwKey, LONG* pId, bool* pbKeep) {
  if (!pso) {
    if (pId) *pId = JOURNAL_SURFACE_NONE;
    return true;
  }
  if (pso->iType == STYPE_DEVICE) {
    if (pId) *pId = JOURNAL_SURFACE_DEVICE;
    return true;
  }
  // The search runs from the newest entry back. Handle, iUniq and translation key must all match,
  // so one surface drawn with two translations takes two ids.
  for (auto it = m_bitmaps.rbegin(); it != m_bitmaps.rend(); ++it) {
    if (it->hsurf == pso->hsurf && it->iUniq == pso->iUniq && it->dwKey == dwKey) {
      if (pId) *pId = it->lId;
      if (pbKeep) *pbKeep = true;
      it->used = ++m_clock;
      return true;
    }
  }
  const LONG id = m_nextBitmapId;
  // A null pbKeep counts as "keep". The id is used up either way, so a bitmap that is not
  // remembered gets a new id next time.
  if (!pbKeep || *pbKeep) {
    Grow(m_bitmaps);
    m_bitmaps.push_back(BitmapEntry{pso->hsurf, pso->iUniq, dwKey, id, false, 0, ++m_clock});
  }
  // Ids stay positive: -1 and 0 have their own meaning.
  m_nextBitmapId = m_nextBitmapId == INT32_MAX ? 1 : m_nextBitmapId + 1;
  if (pId) *pId = id;
  return false;
}

bool CCache::LookupFont(const FONTOBJ* pfo) {
  if (!pfo) return true;
  for (const FontEntry& e : m_fonts) {
    if (e.iUniq == pfo->iUniq) return true;
  }
  Grow(m_fonts);
  m_fonts.push_back(FontEntry{pfo, pfo->iUniq});
  return false;
}

bool CCache::LookupClip(const CLIPOBJ* pco) {
  if (!pco) return true;
  auto pos = std::lower_bound(m_clips.begin(), m_clips.end(), pco->iUniq,
                              [](const ClipEntry& e, ULONG key) { return e.iUniq < key; });
  if (pos != m_clips.end() && pos->iUniq == pco->iUniq) return true;
  // The position is turned into an index before Grow, because reserve may move the storage and
  // leave pos dangling.
  const auto index = pos - m_clips.begin();
  Grow(m_clips);
  m_clips.insert(m_clips.begin() + index, ClipEntry{pco, pco->iUniq});
  return false;
}

void CCache::ForgetBitmap(const SURFOBJ* pso) {
  if (!pso) return;
  std::erase_if(m_bitmaps, [pso](const BitmapEntry& e) { return e.hsurf == pso->hsurf && e.iUniq == pso->iUniq; });
}

void CCache::ForgetBitmaps() { m_bitmaps.clear(); }

void CCache::ForgetClip(const CLIPOBJ* pco) {
  if (!pco) return;
  std::erase_if(m_clips, [pco](const ClipEntry& e) { return e.iUniq == pco->iUniq; });
}

void CCache::Reset() {
  m_bitmaps.clear();
  m_fonts.clear();
  m_clips.clear();
  // The use clock is not reset, as only the order of its values matters.
  m_nextBitmapId = 1;
}

void CCache::MarkCarried(LONG lId, DWORD cbBits) {
  for (BitmapEntry& e : m_bitmaps) {
    if (e.lId == lId) {
      e.bCarried = true;
      e.cbBits = cbBits;
    }
  }
}

std::vector<LONG> CCache::CarryOver(unsigned long long cbBudget) {
  std::vector<const BitmapEntry*> carried;
  for (const BitmapEntry& e : m_bitmaps) {
    if (e.bCarried) carried.push_back(&e);
  }
  std::sort(carried.begin(), carried.end(), [](const BitmapEntry* a, const BitmapEntry* b) { return a->used > b->used; });
  unsigned long long held = 0;
  std::vector<LONG> ids;
  for (const BitmapEntry* e : carried) {
    // An entry that does not fit is passed over and smaller, older ones are still tried: with a
    // budget of 48, sizes 30, 25 and 10 in order of use keep 30 and 10.
    if (held + e->cbBits > cbBudget) continue;
    held += e->cbBits;
    ids.push_back(e->lId);
  }
  // The pointers in carried refer to elements of m_bitmaps, so the ids must be collected before
  // this erase moves them.
  std::erase_if(m_bitmaps, [&ids](const BitmapEntry& e) { return std::find(ids.begin(), ids.end(), e.lId) == ids.end(); });
  m_fonts.clear();
  m_clips.clear();
  return ids;
}

// ---- CJournal ----

CJournal::CJournal() = default;
CJournal::~CJournal() = default;

bool CJournal::EnsureBuffer() {
  if (m_buffer) return true;
  m_buffer.reset(new (std::nothrow) BYTE[JOURNAL_BUFFER_SIZE]);
  m_cbFill = 0;
  return m_buffer != nullptr;
}

DWORD CJournal::Append(const void* pData, DWORD cbData, bool bPad, bool bHandOn, DWORD cbMinContiguous) {
  if (!EnsureBuffer()) return 0;
  if (bPad) {
    // Alignment is counted from the start of the buffer: a fill of 13 gets three zero bytes and
    // the record starts at 16. The padding is not part of the returned count.
    while (m_cbFill % JOURNAL_RECORD_ALIGN != 0) {
      m_buffer[m_cbFill++] = 0;
      ++m_cbTotal;
    }
  }
  if (FreeBytes() < cbMinContiguous) FlushBuffer();
  const BYTE* src = static_cast<const BYTE*>(pData);
  DWORD copied = 0;
  // Null data copies nothing, yet the padding before and the hand-on after still take place.
  while (copied < cbData && src) {
    if (!EnsureBuffer()) break;
    if (m_cbFill == JOURNAL_BUFFER_SIZE) FlushBuffer();  // padding may have filled it
    const DWORD piece = std::min(cbData - copied, FreeBytes());
    std::memcpy(m_buffer.get() + m_cbFill, src + copied, piece);
    m_cbFill += piece;
    m_cbTotal += piece;
    copied += piece;
    if (m_cbFill == JOURNAL_BUFFER_SIZE) FlushBuffer();
  }
  if (bHandOn) FlushBuffer();
  return copied;
}

void CJournal::HandOn(const BYTE* pData, DWORD cbData, DWORD* pReported) {
  if (m_pCapture) m_pCapture->TakePiece(pData, cbData);
  // Without a job controller the piece is dropped.
  const DWORD reported = m_pSink ? m_pSink->TakePiece(pData, cbData) : 0;
  if (pReported) *pReported = reported;
}

DWORD CJournal::FlushBuffer() {
  if (!m_buffer) {
    EnsureBuffer();
    return 0;
  }
  DWORD result = 0;
  if (DocumentStarted()) {
    std::vector<std::vector<BYTE>> pending;
    // The list is emptied before the sink is called, so no block is sent twice. Pending blocks go
    // ahead of the buffer to keep the order of writing.
    pending.swap(m_pending);
    for (const std::vector<BYTE>& block : pending) {
      HandOn(block.data(), static_cast<DWORD>(block.size()), nullptr);
    }
    if (m_cbFill > 0) HandOn(m_buffer.get(), m_cbFill, &result);
  } else if (m_cbFill > 0) {
    try {
      m_pending.emplace_back(m_buffer.get(), m_buffer.get() + m_cbFill);
      result = m_cbFill;
    } catch (const std::bad_alloc&) {
      result = 0;  // no memory to keep it: the piece is lost, as without a job controller
    }
  }
  m_cbFill = 0;
  return result;
}

void CJournal::WriteStartDocRecord(const WCHAR* pwszName, const void* pDevmode, DWORD cbDevmode) {
  // The state must change before the flush: with it set, FlushBuffer sends the pending blocks and
  // buffered bytes to the sink instead of queueing them again.
  SetDocumentStarted(true);
  ClearRecent();
  FlushBuffer();

  JREC_START_DOC_RECORD rec = {};
  rec.hdr.dwTag = JOURNAL_RECORD_TAG;
  rec.hdr.cbSize = static_cast<DWORD>(sizeof(rec)) + (pDevmode ? cbDevmode : 0);
  rec.hdr.bType = JREC_START_DOC;
  if (pwszName) {
    for (DWORD i = 0; i + 1 < JREC_START_DOC_NAME_CHARS && pwszName[i] != 0; ++i) {
      rec.JREC_START_DOC_NAME[i] = pwszName[i];
    }
  }
  AppendHeader(&rec, sizeof(rec));
  // Without a DEVMODE this appends nothing but still hands on the record just written.
  Append(pDevmode, pDevmode ? cbDevmode : 0, false, true, 0);
}

bool CJournal::SeenRecently(ULONG iUniq, DWORD dwKey) {
  bool seen = false;
  for (const RecentPair& p : m_recent) {
    if (p.bUsed && p.iUniq == iUniq && p.dwKey == dwKey) seen = true;
  }
  m_recent[m_nextRecent] = RecentPair{iUniq, dwKey, true};
  m_nextRecent = (m_nextRecent + 1) % 4;
  return seen;
}

void CJournal::ClearRecent() {
  for (RecentPair& p : m_recent) p = RecentPair{};
  m_nextRecent = 0;
}

int CJournal::CompareLastBitmap(const SURFOBJ* pso) {
  if (!pso) return 0;
  // A new iUniq is only noted; the bits are copied at the second call in a row and compared from
  // the third on. A bitmap seen once thus costs no copy.
  if (pso->iUniq != m_lastUniq) {
    m_lastUniq = pso->iUniq;
    return 0;
  }
  const SURFOBJ& k = m_lastSurface;
  if (m_bHaveLastCopy && k.iUniq == m_lastUniq && pso->iType == STYPE_BITMAP &&
      (pso->fjBitmap & BMF_DONTCACHE) != 0 && pso->cjBits == k.cjBits && pso->sizlBitmap.cx == k.sizlBitmap.cx &&
      pso->sizlBitmap.cy == k.sizlBitmap.cy && pso->iBitmapFormat == k.iBitmapFormat && pso->lDelta == k.lDelta &&
      pso->hsurf == k.hsurf && pso->hdev == k.hdev && pso->pvBits) {
    if (std::memcmp(pso->pvBits, m_lastBits.data(), pso->cjBits) == 0) return 1;
    std::memcpy(m_lastBits.data(), pso->pvBits, pso->cjBits);
    // The pixels changed under the same handle and iUniq, so the cached id stands for old content
    // and must go.
    m_cache.ForgetBitmap(pso);
    return 0;
  }
  // This also clears m_lastUniq, so a bitmap that is too large or has no bits starts again as a
  // new one at its next call.
  DropLastBitmap();
  if (pso->cjBits > JOURNAL_LAST_BITMAP_MAX_BITS || !pso->pvBits) return 0;
  try {
    m_lastBits.assign(static_cast<const BYTE*>(pso->pvBits), static_cast<const BYTE*>(pso->pvBits) + pso->cjBits);
    m_lastSurface = *pso;
    m_lastUniq = pso->iUniq;
    m_bHaveLastCopy = true;
  } catch (const std::bad_alloc&) {
    m_lastBits.clear();  // nothing kept
  }
  return 0;
}

void CJournal::DropLastBitmap() {
  m_bHaveLastCopy = false;
  m_lastSurface = SURFOBJ{};
  m_lastBits.clear();
  m_lastBits.shrink_to_fit();
  m_lastUniq = 0;
}

void CJournal::EndPage() {
  const bool carry = m_pSink != nullptr && DocumentStarted() && m_pSink->PlaysAtOnce();
  if (!carry) m_cache.ForgetBitmaps();
  FlushBuffer();
  DropLastBitmap();
  if (!carry) {
    m_cache.Reset();
    if (m_bCarried && m_pSink) m_pSink->CarryBitmaps({});
    m_bCarried = false;
    return;
  }
  const std::vector<LONG> ids = m_cache.CarryOver(JOURNAL_CARRY_BUDGET);
  // The flush above comes first, because the sink expects the ids after the page's own pieces.
  m_pSink->CarryBitmaps(ids);
  m_bCarried = !ids.empty();
}

