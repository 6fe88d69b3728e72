#include "objects/ObjBitmap.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

struct CObjBitmap::State {
  CApiPrintJob* owner = nullptr;
  HBITMAP section = nullptr;
  DWORD journalId = 0;
  HPALETTE palette = nullptr;
  HPALETTE savedPalette = nullptr;
  HDC selectedDc = nullptr;
  HGDIOBJ savedObject = nullptr;
  DWORD userValue = 0;
  UINT colorUsage = DIB_RGB_COLORS;
  void* bits = nullptr;
  DWORD flags = 0;
  std::unique_ptr<BYTE[]> ownBuffer;
  struct Loan {
    const void* reader;
    std::function<void()> before;
    std::function<void(std::shared_ptr<void>)> keep;  // may be empty
  };
  std::vector<Loan> loans;  // readers of the pixels
  // Header and colour table back to back: together the BITMAPINFO given to GDI.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD table[256];
  } info{};
};

namespace {
DWORD StrideOf(const BITMAPINFOHEADER& h) {
  return static_cast<DWORD>(((static_cast<int64_t>(h.biBitCount) * h.biWidth + 31) / 32) * 4);
}
}  // namespace

namespace {
std::atomic<uint64_t> lastGeneration{0};
}  // namespace

CObjBitmap::CObjBitmap() : state_(std::make_unique<State>()), generation_(++lastGeneration) {
  state_->info.header.biSize = sizeof(BITMAPINFOHEADER);
  state_->flags = 1024;
}

CObjBitmap::~CObjBitmap() {
  HandOverLoans();
  if (state_->section) DeleteObject(state_->section);
  if (state_->palette) DeleteObject(state_->palette);
}

void CObjBitmap::SetSource(CApiPrintJob* pJob, DWORD journalId) {
  state_->owner = pJob;
  state_->journalId = journalId;
}
CApiPrintJob* CObjBitmap::GetOwner() const { return state_->owner; }
DWORD CObjBitmap::GetJournalId() const { return state_->journalId; }
void CObjBitmap::MarkPageBitmap() { state_->flags |= STATE_PAGE_BITMAP; }

HBITMAP CObjBitmap::GetHandle() {
  if (!state_->section) CreateDIB(nullptr);
  return state_->section;
}

bool CObjBitmap::IsValid() {
  return state_->info.header.biWidth != 0 && state_->info.header.biHeight != 0;
}

int CObjBitmap::GetStride() { return static_cast<int>(StrideOf(state_->info.header)); }

DWORD CObjBitmap::ImageSize() {
  const LONG h = state_->info.header.biHeight;
  return StrideOf(state_->info.header) * static_cast<DWORD>(h < 0 ? -h : h);
}

HPALETTE CObjBitmap::GetPalette() {
  if (state_->palette) return state_->palette;
  const BITMAPINFOHEADER& h = state_->info.header;
  if (h.biBitCount != 1 && h.biBitCount != 2 && h.biBitCount != 4 && h.biBitCount != 8) {
    return nullptr;
  }
  DWORD n = h.biClrUsed ? h.biClrUsed : (1u << h.biBitCount);
  if (n > 256) n = 256;
  std::vector<BYTE> block(sizeof(LOGPALETTE) + n * sizeof(PALETTEENTRY));
  auto* pal = reinterpret_cast<LOGPALETTE*>(block.data());
  pal->palVersion = 0x300;
  pal->palNumEntries = static_cast<WORD>(n);
  const RGBQUAD* table = state_->info.table;
  for (DWORD i = 0; i < n; ++i) {
    pal->palPalEntry[i] = {table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
  }
  state_->palette = CreatePalette(pal);
  return state_->palette;
}

bool CObjBitmap::LendBits(const void* reader, std::function<void()> before) {
  return LendBitsToKeep(reader, std::move(before), {});
}

bool CObjBitmap::LendBitsToKeep(const void* reader, std::function<void()> before,
                                std::function<void(std::shared_ptr<void>)> keep) {
  State& s = *state_;
  if (reader == nullptr || !before || s.bits == nullptr || s.journalId == 0 || s.journalId == static_cast<DWORD>(-1) ||
      (s.flags & STATE_PAGE_BITMAP) != 0) {
    return false;
  }
  for (auto& loan : s.loans) {
    if (loan.reader == reader) {
      loan.before = std::move(before);
      loan.keep = std::move(keep);
      return true;
    }
  }
  try {
    s.loans.push_back(State::Loan{reader, std::move(before), std::move(keep)});
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void CObjBitmap::ReturnBits(const void* reader) {
  std::erase_if(state_->loans, [reader](const auto& loan) { return loan.reader == reader; });
}

void CObjBitmap::CallLoans() {
  if (!state_ || state_->loans.empty()) return;
  // Taken first: a reader's copy may return other loans.
  std::vector<State::Loan> loans;
  loans.swap(state_->loans);
  for (auto& loan : loans) loan.before();
}

void CObjBitmap::HandOverLoans() {
  if (!state_ || state_->loans.empty()) return;
  State& s = *state_;
  const bool anyKeeps = std::any_of(s.loans.begin(), s.loans.end(), [](const auto& loan) { return bool(loan.keep); });
  // Only pixels nothing can reach any more once the bitmap is gone: a section selected into a
  // DC could still be drawn on through it.
  struct Pixels {
    HBITMAP section = nullptr;
    std::unique_ptr<BYTE[]> buffer;
    ~Pixels() {
      if (section != nullptr) DeleteObject(section);
    }
  };
  std::shared_ptr<Pixels> owner;
  const bool own = (s.flags & STATE_OWN_BUFFER) != 0 && s.ownBuffer && s.bits == s.ownBuffer.get();
  if (anyKeeps && s.selectedDc == nullptr && (own || s.section != nullptr)) {
    try {
      owner = std::make_shared<Pixels>();  // taken before the pixels move: nothing is lost if it fails
    } catch (const std::bad_alloc&) {
    }
    if (owner && own) {
      owner->buffer = std::move(s.ownBuffer);
    } else if (owner) {
      owner->section = s.section;
      s.section = nullptr;
    }
  }
  std::vector<State::Loan> loans;
  loans.swap(s.loans);
  for (auto& loan : loans) {
    if (owner && loan.keep) {
      loan.keep(owner);
    } else {
      loan.before();
    }
  }
}

void CObjBitmap::FreeOwnBuffer() {
  CallLoans();
  if (state_->flags & STATE_OWN_BUFFER) {
    state_->ownBuffer.reset();
    state_->flags &= ~STATE_OWN_BUFFER;
    state_->bits = nullptr;
  }
}

HBITMAP CObjBitmap::CreateDIB(HDC hdc) {
  if (!IsValid()) return nullptr;
  CallLoans();
  if (state_->section) {
    DeleteObject(state_->section);
    state_->section = nullptr;
  }
  HDC screen = nullptr;
  if (!hdc && state_->colorUsage == DIB_PAL_COLORS) hdc = screen = GetDC(nullptr);
  FreeOwnBuffer();
  state_->bits = nullptr;
  state_->section = CreateDIBSection(hdc, GetBitmapInfo(), state_->colorUsage, &state_->bits,
                                     nullptr, 0);
  if (!state_->section) state_->bits = nullptr;
  state_->info.header.biSizeImage = ImageSize();
  if (screen) ReleaseDC(nullptr, screen);
  return state_->section;
}

BITMAPINFO* CObjBitmap::GetBitmapInfo() {
  return reinterpret_cast<BITMAPINFO*>(&state_->info);
}
RGBQUAD* CObjBitmap::GetColorTable() { return state_->info.table; }
void* CObjBitmap::GetBits() { return state_->bits; }
UINT CObjBitmap::GetColorUsage() { return state_->colorUsage; }
DWORD CObjBitmap::GetSourceHandle() { return state_->userValue; }
void CObjBitmap::SetColorUsage(UINT usage) { state_->colorUsage = usage; }

bool CObjBitmap::SetBits(const void* pData, DWORD cb, DWORD offset) {
  CallLoans();
  if (!state_->bits && !CreateDIB(nullptr)) return false;
  if (!pData || !state_->bits) return false;
  // Callers keep offset + cb within the image; a chunk beyond it is refused, not written.
  const uint64_t end = static_cast<uint64_t>(offset) + cb;
  if (end > ImageSize()) return false;
  std::memcpy(static_cast<BYTE*>(state_->bits) + offset, pData, cb);
  return true;
}

bool CObjBitmap::SetJPEGBits(const void* pData, DWORD cb, DWORD offset) {
  CallLoans();
  BITMAPINFOHEADER& h = state_->info.header;
  if (!state_->bits && h.biSizeImage != 0) {
    state_->ownBuffer.reset(new (std::nothrow) BYTE[h.biSizeImage]);
    state_->bits = state_->ownBuffer.get();
  }
  if (!state_->bits) return false;
  state_->flags |= STATE_OWN_BUFFER;
  const uint64_t end = static_cast<uint64_t>(offset) + cb;
  const uint64_t capacity = state_->ownBuffer ? h.biSizeImage : ImageSize();
  if (!pData || end > capacity) return false;
  std::memcpy(static_cast<BYTE*>(state_->bits) + offset, pData, cb);
  return true;
}

bool CObjBitmap::SetFormat(LONG width, LONG height, WORD bitsPerPixel, WORD planes) {
  CallLoans();
  if (state_->section) {
    DeleteObject(state_->section);
    state_->section = nullptr;
    state_->bits = nullptr;
  }
  FreeOwnBuffer();
  if (state_->palette) {
    DeleteObject(state_->palette);
    state_->palette = nullptr;
  }
  BITMAPINFOHEADER& h = state_->info.header;
  if (width) h.biWidth = width;
  if (height) h.biHeight = height;
  if (bitsPerPixel) h.biBitCount = bitsPerPixel;
  if (planes) h.biPlanes = planes;
  if (!h.biWidth) h.biWidth = 1;
  if (!h.biHeight) h.biHeight = 1;
  if (!h.biBitCount) h.biBitCount = 1;
  if (!h.biPlanes) h.biPlanes = 1;
  h.biSizeImage = StrideOf(h) * static_cast<DWORD>(h.biHeight);
  return true;
}

bool CObjBitmap::SelectPalette(HDC hdc) {
  State& s = *state_;
  if (!hdc && !s.savedPalette) return true;
  if (s.savedPalette && s.selectedDc) {
    ::SelectPalette(s.selectedDc, s.savedPalette, FALSE);
    s.savedPalette = nullptr;
    s.selectedDc = nullptr;
  }
  if (!s.palette && (s.info.header.biBitCount & 0xF) != 0) {
    if (!GetPalette()) return false;
  }
  if (!s.palette || !hdc) return true;
  s.savedPalette = ::SelectPalette(hdc, s.palette, FALSE);
  RealizePalette(hdc);
  if (!s.savedPalette) {
    s.selectedDc = nullptr;
    return false;
  }
  s.selectedDc = hdc;
  return true;
}

HBITMAP CObjBitmap::SelectInto(HDC hdc) {
  State& s = *state_;
  if (!hdc && !s.savedPalette && !s.savedObject) return s.section;
  if (!GetHandle()) return nullptr;
  if (s.selectedDc) {
    if (s.savedObject) SelectObject(s.selectedDc, s.savedObject);
    if (s.savedPalette) ::SelectPalette(s.selectedDc, s.savedPalette, FALSE);
    s.savedObject = nullptr;
    s.savedPalette = nullptr;
    s.selectedDc = nullptr;
  }
  if (!hdc) return s.section;
  CallLoans();  // drawing into it may follow
  s.savedObject = SelectObject(hdc, s.section);
  s.selectedDc = hdc;
  if (!s.palette && (s.info.header.biBitCount & 0xF) != 0) GetPalette();
  if (s.palette) {
    s.savedPalette = ::SelectPalette(hdc, s.palette, FALSE);
    RealizePalette(hdc);
  }
  return s.section;
}

CApiObjBitmap* CObjBitmap::CopyFormat(CApiObjBitmap* pOther) {
  auto* other = dynamic_cast<CObjBitmap*>(pOther);
  if (!other || other == this) return this;
  CallLoans();
  // Callers use this on bitmaps without section, buffer or palette; release any anyway.
  if (state_->section) DeleteObject(state_->section);
  if (state_->palette) DeleteObject(state_->palette);
  auto fresh = std::make_unique<State>();
  fresh->owner = other->state_->owner;
  fresh->colorUsage = other->state_->colorUsage;
  fresh->info.header = other->state_->info.header;
  fresh->flags = 1024;
  DWORD tableBytes = other->state_->flags & STATE_TABLE_SIZE_MASK;
  if (tableBytes > sizeof(fresh->info.table)) tableBytes = sizeof(fresh->info.table);
  std::memcpy(fresh->info.table, other->state_->info.table, tableBytes);
  state_ = std::move(fresh);
  return this;
}

bool CObjBitmap::IsPageBitmap() { return (state_->flags & STATE_PAGE_BITMAP) != 0; }
bool CObjBitmap::ReservedTrue() { return true; }
