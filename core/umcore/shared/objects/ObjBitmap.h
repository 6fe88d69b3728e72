// CObjBitmap: a device-independent bitmap handed to modules (journal bitmaps, the job's page
// bitmap, temporary bitmaps). Header and a 256-entry colour table form the BITMAPINFO that GDI
// receives; pixels live in a DIB section or, for data no section can hold (JPEG), an own buffer.
#pragma once

#include <cstdint>
#include <memory>

#include "CApiObjects.h"

class CObjBitmap final : public CApiObjBitmap {
 public:
  static constexpr DWORD STATE_TABLE_SIZE_MASK = 0x0FFF;
  static constexpr DWORD STATE_OWN_BUFFER = 0x1000;
  static constexpr DWORD STATE_PAGE_BITMAP = 0x4000;

  CObjBitmap();
  ~CObjBitmap() override;
  CObjBitmap(const CObjBitmap&) = delete;
  CObjBitmap& operator=(const CObjBitmap&) = delete;

  HBITMAP GetHandle() override;
  bool IsValid() override;
  int GetStride() override;
  HPALETTE GetPalette() override;
  HBITMAP CreateDIB(HDC hdc) override;
  BITMAPINFO* GetBitmapInfo() override;
  RGBQUAD* GetColorTable() override;
  void* GetBits() override;
  UINT GetColorUsage() override;
  DWORD GetSourceHandle() override;
  void SetColorUsage(UINT usage) override;
  bool SetBits(const void* pData, DWORD cb, DWORD offset) override;
  bool SetFormat(LONG width, LONG height, WORD bitsPerPixel, WORD planes) override;
  bool SelectPalette(HDC hdc) override;
  HBITMAP SelectInto(HDC hdc) override;
  CApiObjBitmap* CopyFormat(CApiObjBitmap* pOther) override;
  bool IsPageBitmap() override;
  bool SetJPEGBits(const void* pData, DWORD cb, DWORD offset) override;
  bool ReservedTrue() override;
  // A journal bitmap lends its pixels: only playback writes them, and it does so through this
  // object (SetBits, SetJPEGBits, a new format or section), which calls the loans first.
  bool LendBits(const void* reader, std::function<void()> before) override;
  // Going, it hands its section (or own buffer) to the readers that keep, unless it is
  // selected into a DC.
  bool LendBitsToKeep(const void* reader, std::function<void()> before,
                      std::function<void(std::shared_ptr<void>)> keep) override;
  void ReturnBits(const void* reader) override;

  void SetSource(CApiPrintJob* pJob, DWORD journalId);
  CApiPrintJob* GetOwner() const;
  DWORD GetJournalId() const;
  void MarkPageBitmap();
  // A number no other bitmap of the process has had, never 0. Caches key on it: a freed
  // bitmap's address comes back for the next one, and journal ids restart with a device.
  uint64_t GetGeneration() const { return generation_; }

 private:
  struct State;
  void FreeOwnBuffer();
  // Calls and ends every loan: the pixels are about to change or go.
  void CallLoans();
  // Ends every loan as the bitmap goes: readers that keep get the pixels' owner, the others
  // are called.
  void HandOverLoans();
  DWORD ImageSize();
  std::unique_ptr<State> state_;
  uint64_t generation_;
};
