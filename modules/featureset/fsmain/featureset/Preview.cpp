// The print preview and the page-bitmap files: both show the page bitmap of a sheet to
// someone other than the printer. The page-bitmap files go into the driver's own temporary
// folder (the current user's, owner only), each written under a fresh name and then renamed
// into place, so no link planted under a page's name is followed and no half-written page
// stands under it.
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "CApiObjects.h"
#include "CApiPrintJob.h"
#include "CApiPrinterData.h"
#include "MainFeatureSet.h"
#include "PrintWindow.h"
#include "printer_setup.h"
#include "platform/file.h"
#include "platform/handle.h"
#include "platform/loader.h"
#include "platform/text.h"

namespace {

constexpr DWORD kSetupPageBitmapFiles = 1u << 2;
constexpr DWORD kBitmapFileHeaderSize = 14;
constexpr DWORD kBitmapInfoHeaderSize = 40;
constexpr DWORD kBiBitfields = 3;

void Put16(std::vector<BYTE>& out, WORD v) {
  out.push_back(static_cast<BYTE>(v));
  out.push_back(static_cast<BYTE>(v >> 8));
}
void Put32(std::vector<BYTE>& out, DWORD v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

bool WriteAll(HANDLE file, const void* data, DWORD size) {
  DWORD written = 0;
  return WriteFile(file, data, size, &written, nullptr) && written == size;
}

// The entries that follow the information header in the file: the whole colour table of a
// palette bitmap (its used colours, else every colour of its depth), the three masks of a
// bit-field bitmap, else the bitmap's optional table.
DWORD TableEntries(const BITMAPINFOHEADER& h) {
  if (h.biBitCount <= 8) {
    const DWORD full = 1u << h.biBitCount;
    return h.biClrUsed != 0 && h.biClrUsed < full ? h.biClrUsed : full;
  }
  if (h.biCompression == kBiBitfields) return 3;
  return h.biClrUsed <= 256 ? h.biClrUsed : 256;
}

}  // namespace

std::unique_ptr<CPrintWindow> CMainFeatureSet::CreatePrintWindow() { return std::make_unique<CPrintWindow>(); }

bool CMainFeatureSet::RunPrintPreview(CApiPrintJob* pJob, CApiUserDriver* pUserDriver) {
  if (previewWindow_ != nullptr || pJob == nullptr) return false;
  CApiPrinterData* pd = pJob->GetPrinterData();
  PRINTER_SETUP_BLOCK* setup = pd != nullptr ? pd->GetPrinterSetup() : nullptr;
  if (setup == nullptr) return false;
  const DWORD gdiMode = setup->pdlFlags & SETUP_PDL_GDI_MODE;
  // Text goes to the render module, every other drawing to the output module.
  setup->pdlFlags |= SETUP_PDL_GDI_MODE;
  rasterMask_ = RASTER_MASK_PREVIEW;
  // Without a preview the job prints: only the user's Cancel drops it. A window that cannot
  // open its link says so from RunPreview.
  bool print = true;
  previewWindow_ = CreatePrintWindow();
  if (previewWindow_ != nullptr) {
    previewWindow_->SetPrinterData(pd);
    previewWindow_->Open(GetModuleHandleW(nullptr), pJob, paperSize_, &pageArea_);
    pJob->SetOutputSuppressed(1);
    print = previewWindow_->RunPreview(pUserDriver, this);
    pJob->SetOutputSuppressed(0);
    previewWindow_.reset();
  } else {
    pJob->StopPreviewPipe();
  }
  if (PRINTER_SETUP_BLOCK* now = pd->GetPrinterSetup()) {
    now->pdlFlags = (now->pdlFlags & ~SETUP_PDL_GDI_MODE) | gdiMode;
  }
  rasterMask_ = gdiMode;
  return print;
}

void CMainFeatureSet::TakePageBitmapFolder(const PRINTER_SETUP_BLOCK* setup) {
  savePageBitmaps_ = false;
  previewFolder_.clear();
  if (!(setup->pdlFlags & kSetupPageBitmapFiles)) return;
  WCHAR folder[MAX_PATH] = {};
  const DWORD n = GetTempPathW(MAX_PATH, folder);
  if (n == 0 || n >= MAX_PATH - 1) return;
  previewFolder_ = folder;
  if (previewFolder_.back() != u'\\') previewFolder_ += u'\\';
  savePageBitmaps_ = true;
}

std::u16string CMainFeatureSet::PageFileName(int number) const {
  char name[32];
  std::snprintf(name, sizeof name, "page%03d.bmp", number);
  return previewFolder_ + qv::U16FromUtf8(name);
}

void CMainFeatureSet::DeleteOldPageFiles() {
  if (previewFolder_.empty()) return;
  for (int n = 1; DeleteFileW(PageFileName(n).c_str()); ++n) {
  }
}

bool CMainFeatureSet::SaveBitmap(const std::u16string& path, CApiObjBitmap* pBitmap) {
  if (pBitmap == nullptr || path.empty()) return false;
  const BITMAPINFO* info = pBitmap->GetBitmapInfo();
  const RGBQUAD* colors = pBitmap->GetColorTable();
  const BYTE* bits = static_cast<const BYTE*>(pBitmap->GetBits());
  if (info == nullptr || colors == nullptr || bits == nullptr) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  const ULONGLONG rows = static_cast<ULONGLONG>(h.biHeight < 0 ? -static_cast<LONGLONG>(h.biHeight) : h.biHeight);
  const ULONGLONG image = rows * static_cast<ULONGLONG>(pBitmap->GetStride());
  const DWORD entries = TableEntries(h);
  const DWORD offBits = kBitmapFileHeaderSize + kBitmapInfoHeaderSize + 4 * entries;
  if (image == 0 || image > 0xFFFFFFFFull - offBits) return false;

  std::vector<BYTE> head;
  head.reserve(offBits);
  Put16(head, 0x4D42);  // "BM"
  Put32(head, static_cast<DWORD>(image) + offBits);
  Put16(head, 0);
  Put16(head, 0);
  Put32(head, offBits);
  Put32(head, kBitmapInfoHeaderSize);
  Put32(head, static_cast<DWORD>(h.biWidth));
  Put32(head, static_cast<DWORD>(rows));
  Put16(head, h.biPlanes);
  Put16(head, h.biBitCount);
  Put32(head, h.biCompression);
  Put32(head, static_cast<DWORD>(image));
  Put32(head, static_cast<DWORD>(h.biXPelsPerMeter));
  Put32(head, static_cast<DWORD>(h.biYPelsPerMeter));
  Put32(head, h.biClrUsed);
  Put32(head, h.biClrImportant);
  const BYTE* table = reinterpret_cast<const BYTE*>(colors);
  head.insert(head.end(), table, table + 4 * entries);

  // A fresh file under a new name (created exclusively), renamed over the page's name.
  std::u16string folder = path.substr(0, path.rfind(u'\\') + 1);
  WCHAR temp[MAX_PATH] = {};
  if (GetTempFileNameW(folder.c_str(), u"bmp", 0, temp) == 0) return false;
  HANDLE file = CreateFileW(temp, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  bool ok = file != INVALID_HANDLE_VALUE;
  if (ok) {
    ok = WriteAll(file, head.data(), static_cast<DWORD>(head.size())) &&
         WriteAll(file, bits, static_cast<DWORD>(image));
    ok = CloseHandle(file) && ok;
  }
  ok = ok && MoveFileExW(temp, path.c_str(), MOVEFILE_REPLACE_EXISTING);
  if (!ok) DeleteFileW(temp);
  return ok;
}
