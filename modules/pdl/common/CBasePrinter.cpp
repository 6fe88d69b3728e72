/*
 * Tracks which fonts, glyphs and patterns the printer already holds, so that they need not be sent
 * again. FindOrAddFont gives the font entry, and MarkGlyphSent or AssignGlyphCode then records
 * glyphs in its pages of 256 codes. A pattern is begun, filled with rows or one block, and settled
 * by CommitPattern, which finds an equal one or downloads it. Both caches charge used_, and
 * ReservePrinterMemory evicts fonts, not patterns, to bring it under budget_. Members point into
 * both lists, so removing an entry must also clear the pointers to it.
 */
#include "CBasePrinter.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <new>

#include "platform/text.h"

namespace {

// The two page kinds a writer uses for an entry, told apart by their size.
bool IsBitsPage(const CBlockArray<BYTE>& pages, LONG i) {
  return static_cast<DWORD>(pages.GetElementCount(i)) == GLYPH_PAGE_BITS_SIZE;
}

// Stops at 0: taking 150 from 100 gives 0, where plain DWORD arithmetic would wrap to a huge used_
// and make ReservePrinterMemory evict font after font.
DWORD Subtract(DWORD from, DWORD amount) { return from >= amount ? from - amount : 0; }

// The next code AssignGlyphCode would hand out after high, low: low bytes run 1 to 255.
// The glyph takes the code handed out last: stored in its page slot (low byte first) and
// answered; the entry is charged for the glyph.
void StoreLastCode(FONT_CACHE_ENTRY* entry, BYTE* page, WORD code, DWORD bytes, BYTE* high, BYTE* low) {
  BYTE* slot = page + 2 * (code & 0xFF);
  slot[0] = entry->codeLow;
  slot[1] = entry->codeHigh;
  if (high != nullptr) *high = entry->codeHigh;
  if (low != nullptr) *low = entry->codeLow;
  entry->bytes += bytes;
}

// Low byte 0 is skipped: after 0x00FF comes 0x0101, not 0x0100. From 0,0 the next code is 1, so a
// slot of two zeros can mean that no code was given.
DWORD NextCode(BYTE high, BYTE low) {
  return low == 255 ? (static_cast<DWORD>(high) + 1) * 256 + 1 : static_cast<DWORD>(high) * 256 + low + 1;
}

}  // namespace

// Zeros would not do: 0 is a valid page index, so the map must start filled with the no-page mark.
FONT_CACHE_ENTRY::FONT_CACHE_ENTRY() { std::memset(pageMap, GLYPH_PAGE_NONE, sizeof pageMap); }

CBasePrinter::CBasePrinter() = default;
CBasePrinter::~CBasePrinter() = default;

void CBasePrinter::SetPrintJob(CApiPrintJob* job) {
  job_ = job;
  if (job == nullptr) {
    jobSink_.reset();
    sink_ = &nowhere_;
    return;
  }
  jobSink_ = std::make_unique<CPrintJobSink>(job);
  sink_ = jobSink_.get();
}

// ---- font cache ----

void CBasePrinter::Refresh(FONT_CACHE_ENTRY* entry, CApiObjFont* font) {
  const FONT_RECORD* r = font != nullptr ? font->GetFontRecord() : nullptr;
  if (r == nullptr) return;
  struct {
    DWORD from, to;
  } constexpr kFlags[] = {
      {FONT_RECORD_DEVICE, FONT_CACHE_DEVICE},
      {FONT_RECORD_DOWNLOAD_KIND1, FONT_CACHE_KIND1},
      {FONT_RECORD_DOWNLOAD_KIND2, FONT_CACHE_KIND2},
      {FONT_RECORD_GLYPH_INDICES, FONT_CACHE_GLYPH_INDICES},
      {FONT_RECORD_ITALIC, FONT_CACHE_ITALIC},
      {FONT_RECORD_SIM_BOLD, FONT_CACHE_SIM_BOLD},
      {FONT_RECORD_SIM_ITALIC, FONT_CACHE_SIM_ITALIC},
      {FONT_RECORD_WRITER_FLAG, FONT_CACHE_WRITER_FLAG},
  };
  DWORD flags = 0;
  for (const auto& f : kFlags) {
    if ((r->flFlags & f.from) != 0) flags |= f.to;
  }
  entry->flags = flags;
  entry->deviceFontNumber = r->dwDeviceFace;
  if ((r->flFlags & FONT_RECORD_DEVICE) == 0 && r->dwDeviceFace == 0) {
    entry->familyName = r->pszFamilyName != nullptr ? r->pszFamilyName : u"";
    entry->styleName = r->pszStyleName != nullptr ? r->pszStyleName : u"";
  }
  entry->charSet = r->bCharSet;
  entry->pointSize = r->ePointSize;
  const FLOAT transform[6] = {r->eM11, r->eM12, r->eM21, r->eM22, r->eDx, r->eDy};
  std::memcpy(entry->transform, transform, sizeof transform);
  entry->escapement = r->lEscapement;
}

FONT_CACHE_ENTRY* CBasePrinter::NewEntry(DWORD hash) {
  FONT_CACHE_ENTRY* entry = fonts_.InsertBlocks(1, 1, -1, true, false);
  if (entry == nullptr) return nullptr;
  entry->hash = hash;
  return entry;
}

// Returns the cached entry or adds one; null means the insertion failed. Room is made before the
// insertion, and if nothing can be evicted the list simply grows. The call may remove another
// entry, so entry pointers kept from before it may no longer be valid.
FONT_CACHE_ENTRY* CBasePrinter::FindOrAddFont(CApiObjFont* font) {
  const DWORD h = HashFont(font);
  // Repeated calls for one font skip the search. This relies on EvictFont and ClearFontCache
  // resetting lastFound_ when entries go.
  if (lastFound_ != nullptr && CompareFont(lastFound_, h, font) != 0) return lastFound_;
  for (LONG i = 0; i < fonts_.GetCount(); ++i) {
    FONT_CACHE_ENTRY* e = fonts_.GetAt(i);
    if (CompareFont(e, h, font) != 0) {
      e->useStamp = fontClock_++;
      lastFound_ = e;
      Refresh(e, font);
      return e;
    }
  }
  if (fonts_.GetCount() > FONT_CACHE_EVICT_ABOVE) EvictFont();
  FONT_CACHE_ENTRY* e = NewEntry(h);
  if (e == nullptr) return nullptr;
  Refresh(e, font);
  e->downloadNumber = nextDownloadNumber_++;
  e->useStamp = fontClock_++;
  if (e->IsDevice()) e->downloadState = FONT_STATE_SENT;
  lastFound_ = e;
  return e;
}

// Answers 2 when the entry was already selected and 0 when the selection changed; the stamp is
// renewed in both cases.
int CBasePrinter::SelectFont(FONT_CACHE_ENTRY* entry) {
  const bool already = selected_ == entry;
  selected_ = entry;
  if (entry != nullptr) entry->useStamp = fontClock_++;
  return already ? 2 : 0;
}

int CBasePrinter::AddFontMemory(DWORD bytes) {
  if (sending_ == nullptr) return 0;
  sending_->bytes += bytes;
  used_ += bytes;
  return 1;
}

int CBasePrinter::ReservePrinterMemory(DWORD bytes) {
  // 64-bit arithmetic keeps a large request plus the slack from wrapping to a small one. The loop
  // ends because a successful eviction removes an entry. When nothing more can go the answer is
  // still 1, so callers cannot learn of a shortfall from it.
  const unsigned long long request = static_cast<unsigned long long>(bytes) + PRINTER_MEMORY_SLACK;
  while (used_ + request > budget_) {
    if (EvictFont() == 0) break;
  }
  return 1;
}

LONG CBasePrinter::IndexOf(const FONT_CACHE_ENTRY* entry) const {
  for (LONG i = 0; i < fonts_.GetCount(); ++i) {
    if (fonts_.GetAt(i) == entry) return i;
  }
  return -1;
}

// The victim is the entry with the lowest stamp: of stamps 5 and 9, 5 goes. The selected font, the
// one being sent, device fonts and entries with no bytes are passed over at first. Only when no
// other is found is the selected font taken, unless it is also being sent.
int CBasePrinter::EvictFont() {
  if (fonts_.GetCount() == 0) return 0;
  FONT_CACHE_ENTRY* victim = nullptr;
  for (LONG i = 0; i < fonts_.GetCount(); ++i) {
    FONT_CACHE_ENTRY* e = fonts_.GetAt(i);
    if (e == selected_ || e == sending_ || e->bytes == 0 || e->IsDevice()) continue;
    if (victim == nullptr || e->useStamp < victim->useStamp) victim = e;
  }
  if (victim == nullptr) {
    if (selected_ == nullptr || selected_ == sending_) return 0;
    victim = selected_;
  }
  // The delete command and the byte count need the entry, so both come before RemoveAt. The
  // pointers are cleared first as well, or they would refer to a removed entry.
  DeleteFont(victim);
  used_ = Subtract(used_, victim->bytes);
  if (selected_ == victim) selected_ = nullptr;
  if (sending_ == victim) sending_ = nullptr;
  lastFound_ = nullptr;
  fonts_.RemoveAt(IndexOf(victim), 1);
  return 1;
}

// Without sendDeletes the entries are only forgotten here. Bytes are taken off entry by entry, not
// by zeroing used_, because patterns are charged there too.
int CBasePrinter::ClearFontCache(bool sendDeletes) {
  if (fonts_.GetCount() == 0) return 0;
  for (LONG i = 0; i < fonts_.GetCount(); ++i) {
    FONT_CACHE_ENTRY* e = fonts_.GetAt(i);
    if (sendDeletes) DeleteFont(e);
    used_ = Subtract(used_, e->bytes);
  }
  fonts_.Free();
  selected_ = sending_ = lastFound_ = nullptr;
  return 1;
}

int CBasePrinter::CountUnsentGlyphs(CApiObjFont* font, WORD count, const WORD* codes) {
  FONT_CACHE_ENTRY* e = FindOrAddFont(font);
  if (e == nullptr || e->IsDevice() || codes == nullptr) return 0;
  const bool indices = (e->flags & FONT_CACHE_GLYPH_INDICES) != 0;
  // A run repeats codes; each distinct code is counted once. Short runs (most text) look back
  // over the run instead of clearing a set of every code.
  constexpr WORD kShortRun = 32;
  std::unique_ptr<std::bitset<65536>> seen;
  if (count > kShortRun) seen = std::make_unique<std::bitset<65536>>();
  int unsent = 0;
  for (WORD i = 0; i < count; ++i) {
    const WORD code = codes[i];
    if (code == 0 && !indices) continue;
    if (seen) {
      if (seen->test(code)) continue;
      seen->set(code);
    } else if (std::find(codes, codes + i, code) != codes + i) {
      continue;
    }
    if (!IsGlyphSent(e, code)) ++unsent;
  }
  return unsent;
}

// Gives the page for the high byte of the code, creating it on first use: 0x1234 looks up
// pageMap[0x12]. A new page must read as zeros, because a set bit or a non-zero slot means sent.
BYTE* CBasePrinter::Page(FONT_CACHE_ENTRY* entry, WORD code, DWORD size) {
  const BYTE high = static_cast<BYTE>(code >> 8);
  const BYTE index = entry->pageMap[high];
  if (index != GLYPH_PAGE_NONE) {
    // A page of the other kind is not reinterpreted: the writer mixed the two uses.
    if (static_cast<DWORD>(entry->pages.GetElementCount(index)) != size) return nullptr;
    return entry->pages.GetAt(index);
  }
  // Index 255 marks a missing page, so the 256th page cannot be recorded.
  if (entry->pages.GetCount() >= GLYPH_PAGE_NONE) return nullptr;
  BYTE* page = entry->pages.InsertBlocks(1, static_cast<LONG>(size), -1, true, true);
  if (page == nullptr) return nullptr;
  entry->pageMap[high] = static_cast<BYTE>(entry->pages.GetCount() - 1);
  return page;
}

const BYTE* CBasePrinter::PageOf(const FONT_CACHE_ENTRY* entry, WORD code) const {
  const BYTE index = entry->pageMap[code >> 8];
  if (index == GLYPH_PAGE_NONE || index >= entry->pages.GetCount()) return nullptr;
  return entry->pages.GetAt(index);
}

int CBasePrinter::MarkGlyphSent(FONT_CACHE_ENTRY* entry, WORD code, DWORD bytes) {
  if (entry == nullptr) return 0;
  if (entry->IsDevice()) return 1;
  BYTE* page = Page(entry, code, GLYPH_PAGE_BITS_SIZE);
  if (page == nullptr) return 0;
  // Code 0x1234 has low byte 52, so it sets bit 4 of byte 6.
  page[(code & 0xFF) / 8] |= static_cast<BYTE>(1u << (code & 7));
  entry->bytes += bytes;
  return 1;
}

bool CBasePrinter::IsGlyphSent(const FONT_CACHE_ENTRY* entry, WORD code) const {
  if (entry == nullptr) return false;
  if (entry->IsDevice()) return true;
  const BYTE* page = PageOf(entry, code);
  if (page == nullptr) return false;
  if (IsBitsPage(entry->pages, entry->pageMap[code >> 8])) {
    return (page[(code & 0xFF) / 8] & (1u << (code & 7))) != 0;
  }
  // A code-table page: the glyph was sent when it has a character code.
  const BYTE* slot = page + 2 * (code & 0xFF);
  return slot[0] != 0 || slot[1] != 0;
}

// With a limit of 128 x 224, which is 0x7000, the last code is 0x6FFF. The next would be 0x7001,
// so the space is full.
bool CBasePrinter::IsCodeSpaceFull(const FONT_CACHE_ENTRY* entry) const {
  return entry != nullptr && NextCode(entry->codeHigh, entry->codeLow) >= GLYPH_CODE_LIMIT;
}

// Device fonts answer 1 with high and low untouched. An earlier code for the glyph is not looked
// up, so a second call stores a new code over the old one; ask IsGlyphSent first.
int CBasePrinter::AssignGlyphCode(FONT_CACHE_ENTRY* entry, WORD code, DWORD bytes, BYTE* high, BYTE* low) {
  if (entry == nullptr) return 0;
  if (entry->IsDevice()) return 1;
  // Past the limit two codes would share one two-byte form and print each other's glyph.
  const DWORD next = NextCode(entry->codeHigh, entry->codeLow);
  if (next >= GLYPH_CODE_LIMIT) return 0;
  // The page is fetched before the counter moves, so a failure here uses up no code.
  BYTE* page = Page(entry, code, GLYPH_PAGE_CODES_SIZE);
  if (page == nullptr) return 0;
  entry->codeHigh = static_cast<BYTE>(next >> 8);
  entry->codeLow = static_cast<BYTE>(next & 0xFF);
  StoreLastCode(entry, page, code, bytes, high, low);
  return 1;
}

// Unlike AssignGlyphCode this does not advance the counter: the glyph shares the code handed out
// last. If none was handed out yet, the slot stays 0 and IsGlyphSent still answers false.
int CBasePrinter::RecordCharCode(FONT_CACHE_ENTRY* entry, WORD code, DWORD bytes, BYTE* high, BYTE* low) {
  if (entry == nullptr) return 0;
  if (entry->IsDevice()) return 1;
  BYTE* page = Page(entry, code, GLYPH_PAGE_CODES_SIZE);
  if (page == nullptr) return 0;
  StoreLastCode(entry, page, code, bytes, high, low);
  return 1;
}

int CBasePrinter::GetGlyphCode(const FONT_CACHE_ENTRY* entry, WORD code, BYTE* high, BYTE* low) const {
  if (entry == nullptr) return 0;
  if (entry->IsDevice()) return 1;
  const BYTE* page = PageOf(entry, code);
  BYTE h = 0, l = 0;
  if (page != nullptr && !IsBitsPage(entry->pages, entry->pageMap[code >> 8])) {
    l = page[2 * (code & 0xFF)];
    h = page[2 * (code & 0xFF) + 1];
  }
  if (high != nullptr) *high = h;
  if (low != nullptr) *low = l;
  return (h != 0 || l != 0) ? 1 : 0;
}

// The page argument is both start and result. To go on, the caller adds one itself and must stop
// after 255, where the byte would wrap to 0 and begin again.
BYTE* CBasePrinter::NextCodedPage(const FONT_CACHE_ENTRY* entry, BYTE* page) const {
  if (entry == nullptr || page == nullptr) return nullptr;
  for (unsigned n = *page; n <= 255; ++n) {
    const BYTE index = entry->pageMap[n];
    if (index != GLYPH_PAGE_NONE && index < entry->pages.GetCount()) {
      *page = static_cast<BYTE>(n);
      return entry->pages.GetAt(index);
    }
  }
  return nullptr;
}

int CBasePrinter::EncodeTwoByteCode(const FONT_CACHE_ENTRY* entry, WORD code, BYTE* out) const {
  if (out == nullptr) return 0;
  if (entry != nullptr && (entry->flags & FONT_CACHE_GLYPH_INDICES) != 0) {
    // Glyph indices from 128 x 224 on have no form of their own.
    if (code >= GLYPH_CODE_LIMIT) return 0;
    // The first byte runs from 128 to 255 and the second from 32 to 255. Index 500 is 2 x 224 + 52
    // and gives 130 and 84; the highest, 28671, gives 255 and 255.
    out[0] = static_cast<BYTE>(128 + code / 224);
    out[1] = static_cast<BYTE>(32 + code % 224);
    return 2;
  }
  if (entry == nullptr || entry->IsDevice()) {
    const WCHAR ch = static_cast<WCHAR>(code);
    return WideToCodePage(GetEntryCodePage(entry), &ch, 1, reinterpret_cast<char*>(out), 2);
  }
  BYTE high = 0, low = 0;
  GetGlyphCode(entry, code, &high, &low);
  const DWORD c = static_cast<DWORD>(high) * 256 + low;
  if (c >= GLYPH_CODE_LIMIT) return 0;
  out[0] = static_cast<BYTE>(128 + c / 224);
  out[1] = static_cast<BYTE>(32 + c % 224);
  return 2;
}

UINT CBasePrinter::GetEntryCodePage(const FONT_CACHE_ENTRY* entry) {
  return entry != nullptr ? CharsetToCodePage(entry->charSet) : 1252;
}

UINT CBasePrinter::GetFontCodePage(CApiObjFont* font) {
  const FONT_RECORD* r = font != nullptr ? font->GetFontRecord() : nullptr;
  return r != nullptr ? CharsetToCodePage(r->bCharSet) : 1252;
}

// Maps Windows charset numbers to code pages, such as 128 (Shift-JIS) to 932. Page 42 is the
// symbol page, which WideToCodePage converts itself; unlisted values use 1252.
UINT CBasePrinter::CharsetToCodePage(DWORD charSet) {
  switch (charSet) {
    case 2: return 42;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 162: return 1254;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 866;
    case 222: return 874;
    case 238: return 1250;
    default: return 1252;
  }
}

// The symbol page keeps the low byte of each character: 0xF041 becomes 0x41. On that path a count
// of -1 stops before the terminator and long text is cut to outSize. The system call instead
// counts the terminator and fails when the buffer is too small, which gives 0.
int CBasePrinter::WideToCodePage(UINT codePage, const WCHAR* text, int count, char* out, int outSize) {
  if (text == nullptr || out == nullptr || outSize <= 0) return 0;
  if (codePage != 42) {
    const int n = WideCharToMultiByte(codePage, 0, text, count, out, outSize, nullptr, nullptr);
    return n > 0 ? n : 0;
  }
  if (count == -1) {
    count = 0;
    while (text[count] != 0) ++count;
  }
  if (count < 0) return 0;
  if (count > outSize) count = outSize;
  for (int i = 0; i < count; ++i) out[i] = static_cast<char>(text[i] & 0xFF);
  return count;
}

// ---- pattern cache ----

PATTERN_CACHE_ENTRY* CBasePrinter::StartPattern(const PATTERN_HEADER* header) {
  // A pattern begun and never committed is dropped: it was never defined in the printer.
  if (building_ != nullptr) RemovePattern(building_);
  building_ = nullptr;
  PATTERN_CACHE_ENTRY* e = patterns_.InsertBlocks(1, 1, -1, true, false);
  if (e == nullptr) return nullptr;
  // The new entry is the last one, so the count after insertion serves as its code: the first
  // pattern gets 1.
  e->printerCode = static_cast<WORD>(patterns_.GetCount());
  if (header != nullptr) e->header = *header;
  e->size = sizeof(PATTERN_HEADER);
  building_ = e;
  return e;
}

void CBasePrinter::RemovePattern(PATTERN_CACHE_ENTRY* entry) {
  for (LONG i = 0; i < patterns_.GetCount(); ++i) {
    if (patterns_.GetAt(i) == entry) {
      if (currentPattern_ == entry) currentPattern_ = nullptr;
      if (building_ == entry) building_ = nullptr;
      patterns_.RemoveAt(i, 1);
      return;
    }
  }
}

int CBasePrinter::BeginPattern(const PATTERN_HEADER* header) { return StartPattern(header) != nullptr ? 1 : 0; }

int CBasePrinter::AppendPatternData(const PATTERN_ROW_HEADER* row, const void* data) {
  if (building_ == nullptr || row == nullptr) return 0;
  const DWORD length = row->length;
  if (length != 0 && data == nullptr) return 0;
  // The block size is passed as a signed LONG, so header plus data must stay below 2^31.
  if (length > 0x7FFFFFF0u - sizeof(PATTERN_ROW_HEADER)) return 0;
  const DWORD total = length + static_cast<DWORD>(sizeof(PATTERN_ROW_HEADER));
  BYTE* block = building_->blocks.InsertBlocks(1, static_cast<LONG>(total), -1, true, true);
  if (block == nullptr) return 0;
  std::memcpy(block, row, sizeof(PATTERN_ROW_HEADER));
  if (length != 0) std::memcpy(block + sizeof(PATTERN_ROW_HEADER), data, length);
  building_->size += total;
  return 1;
}

// The data is copied before StartPattern, so running out of memory for it leaves a pattern still
// being built in place. The entry is only begun here; CommitPattern must follow.
int CBasePrinter::AddCacheEntry(const PATTERN_HEADER* header, WORD length, const void* data) {
  if (length != 0 && data == nullptr) return 0;
  std::unique_ptr<BYTE[]> copy;
  if (length != 0) {
    copy.reset(new (std::nothrow) BYTE[length]);
    if (!copy) return 0;
    std::memcpy(copy.get(), data, length);
  }
  PATTERN_CACHE_ENTRY* e = StartPattern(header);
  if (e == nullptr) return 0;
  e->block = std::move(copy);
  e->blockLength = length;
  e->size = static_cast<DWORD>(sizeof(PATTERN_HEADER)) + length;
  return 1;
}

PATTERN_CACHE_ENTRY* CBasePrinter::FindOldestPattern() const {
  PATTERN_CACHE_ENTRY* oldest = nullptr;
  for (LONG i = 0; i + 1 < patterns_.GetCount(); ++i) {
    PATTERN_CACHE_ENTRY* e = patterns_.GetAt(i);
    if (e == building_ || e->size == 0) continue;
    if (oldest == nullptr || e->useStamp < oldest->useStamp) oldest = e;
  }
  return oldest;
}

// Answers 2 when an equal pattern is already cached, 1 when this one was downloaded and 0 when
// none was begun.
int CBasePrinter::CommitPattern() {
  PATTERN_CACHE_ENTRY* built = building_;
  if (built == nullptr) return 0;
  built->committed = 1;
  built->hash = HashPattern(built);
  for (LONG i = 0; i + 1 < patterns_.GetCount(); ++i) {
    PATTERN_CACHE_ENTRY* e = patterns_.GetAt(i);
    if (e == built || ComparePattern(e, built) == 0) continue;
    e->useStamp = patternClock_++;
    currentPattern_ = e;
    // The cached entry takes over the new key, so SelectPatternById finds it by that key. The
    // built entry is gone after the next line.
    e->header.key = built->header.key;
    RemovePattern(built);
    building_ = nullptr;
    return 2;
  }
  if (patterns_.GetCount() > PATTERN_CACHE_REUSE_ABOVE) {
    if (PATTERN_CACHE_ENTRY* victim = FindOldestPattern()) {
      // The new pattern takes the victim's place and printer code, which the printer then
      // redefines; moving the entry rather than copying its blocks cannot run out of memory.
      LONG at = -1;
      for (LONG i = 0; i < patterns_.GetCount(); ++i) {
        if (patterns_.GetAt(i) == victim) at = i;
      }
      const WORD code = victim->printerCode;
      used_ = Subtract(used_, victim->size);
      if (currentPattern_ == victim) currentPattern_ = nullptr;
      patterns_.RemoveAt(at, 1);
      // The removal shifted the list, so the last index is read again: with 21 entries and the
      // victim at 3, the new one now sits at 19 and moves to 3.
      patterns_.MoveEntry(at, patterns_.GetCount() - 1);
      built->printerCode = code;
    }
  }
  DownloadPattern(built);
  built->useStamp = patternClock_++;
  used_ += built->size;
  currentPattern_ = built;
  building_ = nullptr;
  return 1;
}

int CBasePrinter::SelectPatternById(WORD key) {
  if (currentPattern_ != nullptr && currentPattern_->committed != 0 && currentPattern_->header.key == key) return 2;
  for (LONG i = 0; i < patterns_.GetCount(); ++i) {
    PATTERN_CACHE_ENTRY* e = patterns_.GetAt(i);
    // An entry still being built is not defined in the printer yet.
    if (e->committed != 0 && e->header.key == key) {
      currentPattern_ = e;
      return 2;
    }
  }
  return 0;
}

// Looking up a code also makes that pattern the current one; an unknown key gives 0xFFFF and
// leaves the current pattern alone.
WORD CBasePrinter::GetPatternCodeById(WORD key) {
  return SelectPatternById(key) == 2 ? currentPattern_->printerCode : 0xFFFF;
}

// Unlike ClearFontCache this has no way to send delete commands. Once the list is empty, codes
// start again from 1.
int CBasePrinter::ClearPatternCache() {
  if (patterns_.GetCount() == 0) return 0;
  for (LONG i = 0; i < patterns_.GetCount(); ++i) used_ = Subtract(used_, patterns_.GetAt(i)->size);
  patterns_.Free();
  building_ = currentPattern_ = nullptr;
  return 1;
}
