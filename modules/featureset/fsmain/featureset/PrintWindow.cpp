/*
 * Shows a print job sheet by sheet in the preview program and decides whether it prints. Open
 * creates the link and a square preview bitmap; RunPreview then connects and, until the user
 * prints or cancels, plays the current sheet and waits for a choice. A page bitmap given to
 * UpdatePage is scaled into the preview bitmap by RenderPage and sent with the caption and
 * navigation mask that RunPreview set before playing. A preview that cannot start lets the job
 * print, while one that breaks off later drops it.
 */
#include "PrintWindow.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "CApiObjects.h"
#include "CApiPrintJob.h"
#include "CApiPrinterData.h"
#include "CApiRender.h"
#include "MainFeatureSet.h"
#include "ModelRecords.h"
#include "devmode/BaseFeatures.h"
#include "draw_records.h"
#include "main_private_data.h"
#include "platform/sysinfo.h"
#include "platform/sysparams.h"

namespace {

constexpr DWORD kPosterOn = 0x10000000;
constexpr DWORD kJobOptionSheetStart = 1u << 2;
constexpr WORD kCaptionText = 8358;
constexpr size_t kNameShown = 50;
constexpr size_t kNameHead = 39;
constexpr size_t kNameTail = 8;
constexpr DWORD kSrcCopy = 0xCC0020;

void Log(const char* what, DWORD error) {
  char line[160];
  std::snprintf(line, sizeof line, "QWFS31RT preview: %s (error %lu); the job prints\n", what,
                static_cast<unsigned long>(error));
  OutputDebugStringA(line);
}

// A negative biHeight marks a bitmap stored top row first; its magnitude is the row count.
LONG AbsHeight(const BITMAPINFOHEADER& h) { return h.biHeight < 0 ? -h.biHeight : h.biHeight; }

// Side over the page's longer side (the widths when both are equal).
double ScaleFor(LONG side, LONG width, LONG height) {
  // For a side of 800 and a page of 1000 x 2000 this is 800 / 2000 = 0.4, so the longer side fills
  // the square.
  return height > width ? static_cast<double>(side) / height : static_cast<double>(side) / width;
}

// The weights add up to 16, which the shift divides out: white stays 255 and pure red gives 1275 /
// 16 = 79.
BYTE Grey(const RGBQUAD& c) { return static_cast<BYTE>((5 * c.rgbRed + 9 * c.rgbGreen + 2 * c.rgbBlue) >> 4); }

// Makes each index its own grey level, so the averages ConvertToGray computes can be stored as
// pixels directly. The table must have 256 entries.
void GreyRamp(RGBQUAD* table) {
  for (int i = 0; i < 256; ++i) {
    const BYTE v = static_cast<BYTE>(i);
    table[i] = RGBQUAD{v, v, v, 0};
  }
}

void DeleteBitmap(CApiObjBitmap* bitmap) { delete bitmap; }

}  // namespace

// The preview bitmap belongs to this object; the page list goes back to the driver whose
// PlayAllPages filled it.
CPrintWindow::~CPrintWindow() {
  DeleteBitmap(preview_);
  if (player_ != nullptr && !sheets_.ranges.empty()) player_->FreePageList(&sheets_);
}

bool CPrintWindow::Open(HINSTANCE, CApiPrintJob* pJob, const LONG*, const RECT*) {
  if (pJob == nullptr) return false;
  job_ = pJob;
  if (link_ == nullptr) link_.reset(new (std::nothrow) CPrintWindow2(pJob->GetPreviewPipe(), clock_));
  if (link_ == nullptr) {
    pJob->StopPreviewPipe();
    return false;
  }
  // A missing preview bitmap does not fail Open: UpdatePage then sends the page bitmap itself.
  CreatePreviewImage();
  return true;
}

void CPrintWindow::CreatePreviewImage() {
  // The shorter screen side becomes the side of the square, so pages of either orientation fit:
  // 1920 x 1017 gives 1017.
  const LONG side = std::min(GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN));
  if (preview_ == nullptr) preview_ = job_->NewBitmap(false);
  if (preview_ == nullptr) return;
  // Stays at 8 unless every test below holds, null pointers included. The depth chosen here also
  // decides in RenderPage whether ConvertToGray can be used.
  WORD depth = 8;
  CApiPrinterData* pd = job_->GetPrinterData();
  if (pd != nullptr) {
    const BYTE* base = pd->GetBaseFeatures();
    const auto* resolution = reinterpret_cast<const MD_RESOLUTION*>(pd->GetCurrentResolution());
    const MAIN_PRIVATE_DATA* main = pd->GetMainPrivateData();
    if (base != nullptr && qv::devmode::HasBaseFeature(base, "ColorPrinter") && resolution != nullptr &&
        resolution->ColorFormat == 2 && main != nullptr && (main->colorMode & 7) != 2)
      depth = 24;
  }
  preview_->SetFormat(side, side, depth, 1);
  if (RGBQUAD* table = preview_->GetColorTable()) GreyRamp(table);
  preview_->GetHandle();
}

// Of three sheets the first gives 0x3C, the second 0x3F and the last 0x33; a single sheet leaves
// just PREVIEW_NAV_ALWAYS.
DWORD CPrintWindow::GetNavigationMask() const {
  DWORD mask = PREVIEW_NAV_ALWAYS;
  if (currentSheet_ > 0) mask |= PREVIEW_NAV_FIRST | PREVIEW_NAV_PREVIOUS;
  if (currentSheet_ < sheetCount_ - 1) mask |= PREVIEW_NAV_NEXT | PREVIEW_NAV_LAST;
  return mask;
}

void CPrintWindow::MakeCaption() {
  WCHAR text[PREVIEW_TEXT_CAPACITY] = {};
  if (CApiPrinterData* pd = job_->GetPrinterData()) pd->GetString(kCaptionText, text, PREVIEW_TEXT_CAPACITY, nullptr, false, 0);
  std::u16string name;
  if (const WCHAR* doc = job_->GetDocumentName()) {
    // The job's name field holds 128 characters with its terminator.
    for (size_t i = 0; i < 127 && doc[i] != 0; ++i) name.push_back(doc[i]);
  }
  char number[16];
  // Sheets count from 0 inside and from 1 in the caption.
  std::snprintf(number, sizeof number, "%d", currentSheet_ + 1);
  std::u16string caption = text;
  caption += u' ';
  for (const char* p = number; *p != 0; ++p) caption.push_back(static_cast<char16_t>(*p));
  if (!name.empty()) {
    // A shortened name has 39 + 3 + 8 = 50 characters, so the result is as long as the longest
    // name shown whole, and its ending stays visible.
    if (name.size() > kNameShown) name = name.substr(0, kNameHead) + u"..." + name.substr(name.size() - kNameTail);
    caption += u" (" + name + u")";
  }
  if (caption.size() >= PREVIEW_TEXT_CAPACITY) caption.resize(PREVIEW_TEXT_CAPACITY - 1);
  caption_ = std::move(caption);
}

// An index outside the list is clamped: with three ranges, sheet 7 uses the third and -1 the
// first. An empty list gives 0, and so does currentSheet_ equal to sheetCount_, whichever sheet
// was asked for.
LONG CPrintWindow::GetSheetFirstPage(int sheet) const {
  if (currentSheet_ == sheetCount_ || sheets_.ranges.empty()) return 0;
  const size_t i = std::min<size_t>(static_cast<size_t>(std::max(sheet, 0)), sheets_.ranges.size() - 1);
  return sheets_.ranges[i].nFirst;
}

LONG CPrintWindow::GetSheetLastPage(int sheet) const {
  if (currentSheet_ == sheetCount_ || sheets_.ranges.empty()) return 0;
  const size_t i = std::min<size_t>(static_cast<size_t>(std::max(sheet, 0)), sheets_.ranges.size() - 1);
  return sheets_.ranges[i].nLast;
}

void CPrintWindow::PlaySheet(bool poster) {
  if (poster) {
    // A poster sheet is played by its index alone, as RunPreview collects no page ranges for such
    // a job.
    player_->PlayPosterPage(currentSheet_, job_);
    return;
  }
  const LONG first = GetSheetFirstPage(currentSheet_);
  const LONG last = GetSheetLastPage(currentSheet_);
  lastPage_ = false;
  job_->SetJobValue1(0);
  // Holds for the first page of the sheet alone, since the loop turns it off after each page. For
  // pages 3 to 6 it is TRUE while 3 plays, and lastPage_ is true while 6 plays.
  job_->SetJobFlag(TRUE);
  for (LONG i = first; i <= last; ++i) {
    if (i == last) lastPage_ = true;
    player_->PlayPage(i, job_);
    job_->SetJobFlag(FALSE);
  }
  if (DWORD* options = job_->GetJobOptions()) *options &= ~kJobOptionSheetStart;
}

// True means the job is to print. Each way out before the link is connected returns true; from
// then on only PREVIEW_CHOICE_PRINT does.
bool CPrintWindow::RunPreview(CApiUserDriver* pUserDriver, CMainFeatureSet* pMainSet) {
  if (job_ == nullptr) return true;
  CApiPrinterData* pd = job_->GetPrinterData();
  MAIN_PRIVATE_DATA* main = pd != nullptr ? pd->GetMainPrivateData() : nullptr;
  if (pUserDriver == nullptr || main == nullptr || link_ == nullptr) {
    // No preview: a program waiting on the job's pipe hears so now, not when the job ends.
    job_->StopPreviewPipe();
    return true;
  }
  player_ = pUserDriver;
  currentSheet_ = 0;
  const bool poster = (main->flags & kPosterOn) != 0;
  sheetCount_ = poster ? pUserDriver->GetPlayCount(job_) : pUserDriver->PlayAllPages(job_, &sheets_, &lastPage_);

  // Without sheets Connect is not called, and ERROR_NO_DATA takes its place so that the check
  // below ends the preview.
  const DWORD connected = sheetCount_ > 0 ? link_->Connect() : ERROR_NO_DATA;
  // The order matters: Connect announces the driver pipe on the job's pipe, so that pipe may be
  // stopped only afterwards, and the link must then forget the handle it borrowed.
  job_->StopPreviewPipe();
  link_->ClearInstancingPipe();
  if (connected != 0) {
    Log(sheetCount_ > 0 ? "no preview program took the preview" : "the job has no sheets to preview", connected);
    if (pMainSet != nullptr) pMainSet->SetPreviewResult(0);
    return true;
  }

  print_ = cancel_ = false;
  while (!print_ && !cancel_) {
    // Mask and caption must be ready before the sheet plays, because UpdatePage takes both from
    // the members when it sends the picture.
    navigationMask_ = GetNavigationMask();
    MakeCaption();
    PlaySheet(poster);
    DWORD choice = 0;
    if (DWORD error = link_->WaitForCommand(&choice); error != 0) {
      // The user saw the job and never said print: it is dropped.
      Log("the preview program stopped answering", error);
      cancel_ = true;
      break;
    }
    // A step past either end, such as PREVIEW_CHOICE_PREV_PAGE on sheet 0, leaves currentSheet_
    // alone and the same sheet plays again.
    switch (choice) {
      case PREVIEW_CHOICE_FIRST_PAGE: currentSheet_ = 0; break;
      case PREVIEW_CHOICE_PREV_PAGE:
        if (currentSheet_ > 0) --currentSheet_;
        break;
      case PREVIEW_CHOICE_NEXT_PAGE:
        if (currentSheet_ < sheetCount_ - 1) ++currentSheet_;
        break;
      case PREVIEW_CHOICE_LAST_PAGE: currentSheet_ = sheetCount_ > 0 ? sheetCount_ - 1 : 0; break;
      case PREVIEW_CHOICE_PRINT: print_ = true; break;
      case PREVIEW_CHOICE_CANCEL: cancel_ = true; break;
      default: break;
    }
  }
  if (pMainSet != nullptr) pMainSet->SetPreviewResult(0);
  return print_;
}

void CPrintWindow::UpdatePage(LONG x, LONG y, LONG width, LONG height, CApiObjBitmap* pBitmap) {
  if (pBitmap == nullptr || link_ == nullptr) return;
  RenderPage(x, y, width, height, pBitmap);
  CApiObjBitmap* image = preview_ != nullptr ? preview_ : pBitmap;
  const BITMAPINFO* info = image->GetBitmapInfo();
  const BYTE* bits = static_cast<const BYTE*>(image->GetBits());
  if (info == nullptr || bits == nullptr) return;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  const LONG rows = AbsHeight(h);
  // What lies behind the bits is stride x rows; a header's own size figure is not trusted.
  const ULONGLONG size = static_cast<ULONGLONG>(image->GetStride()) * static_cast<ULONGLONG>(rows);
  // The size travels as a DWORD and rows is the divisor below, so nothing is sent for zero rows or
  // a size that does not fit 32 bits.
  if (rows == 0 || size > 0xFFFFFFFFull) return;
  PREVIEW_PAGE_INFO page{static_cast<DWORD>(h.biWidth), static_cast<DWORD>(rows), h.biBitCount,
                         static_cast<DWORD>(size / static_cast<ULONGLONG>(rows)), static_cast<DWORD>(size)};
  // Failures show at the next wait for the program's choice.
  link_->SendPage(navigationMask_, caption_.c_str(), &page, bits);
}

DWORD CPrintWindow::RenderPage(LONG, LONG, LONG, LONG, CApiObjBitmap* pPage) {
  if (pPage == nullptr) return ERROR_INVALID_PARAMETER;
  page_ = pPage;
  CApiRender* render = job_ != nullptr ? job_->GetRender() : nullptr;
  if (render == nullptr || preview_ == nullptr) return ERROR_INVALID_HANDLE;
  const BITMAPINFO* previewInfo = preview_->GetBitmapInfo();
  const BITMAPINFO* pageInfo = pPage->GetBitmapInfo();
  if (previewInfo == nullptr || pageInfo == nullptr) return ERROR_INVALID_HANDLE;
  const WORD depth = previewInfo->bmiHeader.biBitCount;
  // Averaging turns a pattern of dots into a shade; the COLORONCOLOR stretch used below drops rows
  // and columns instead.
  if (depth == 8 && pageInfo->bmiHeader.biBitCount == 1) {
    ConvertToGray(preview_, pPage);
    return 0;
  }
  // Every other page goes through the render module's stretch.
  const LONG side = previewInfo->bmiHeader.biWidth;
  const LONG pageWidth = pageInfo->bmiHeader.biWidth;
  const LONG pageHeight = AbsHeight(pageInfo->bmiHeader);
  if (pageWidth <= 0 || pageHeight <= 0) return ERROR_INVALID_PARAMETER;
  const double s = ScaleFor(side, pageWidth, pageHeight);
  CApiObjBitmap* temp = job_->NewBitmap(false);
  if (temp == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  temp->CopyFormat(pPage);
  // Comes after CopyFormat so that its size and depth are the ones that count: temp must match the
  // preview for the copy at the end.
  temp->SetFormat(side, side, depth, 1);
  if (depth == 8) {
    if (RGBQUAD* table = temp->GetColorTable()) GreyRamp(table);
  }
  temp->GetHandle();
  // With a side of 800 and a page of 1000 x 2000, w is 400 and h is 800, and the offsets below
  // centre the picture at x = 400 - 200 = 200 and y = 0.
  const LONG w = static_cast<LONG>(pageWidth * s);
  const LONG h = static_cast<LONG>(pageHeight * s);
  DRAW_STRETCHBLT blt{};
  blt.pSource = pPage;
  blt.pBitmap = temp;
  blt.xSrc = 0;
  blt.ySrc = 0;
  blt.cxSrc = pageWidth;
  blt.cySrc = pageHeight;
  blt.xDst = side / 2 - w / 2;
  blt.yDst = side / 2 - h / 2;
  blt.cxDst = w;
  blt.cyDst = h;
  blt.iMode = 3;  // COLORONCOLOR
  blt.dwRop = kSrcCopy;
  blt.dwRopBack = kSrcCopy;
  render->RenderStretchBlt(&blt, TRUE);
  const BYTE* from = static_cast<const BYTE*>(temp->GetBits());
  BYTE* to = static_cast<BYTE*>(preview_->GetBits());
  // Both bitmaps were set up with the same number of rows, so equal strides mean equal sizes. If
  // the strides differ the preview keeps its old content, as the copy could run past the end of
  // temp.
  if (from != nullptr && to != nullptr && temp->GetStride() == preview_->GetStride())
    std::memcpy(to, from, static_cast<size_t>(preview_->GetStride()) * static_cast<size_t>(AbsHeight(previewInfo->bmiHeader)));
  DeleteBitmap(temp);
  return 0;
}

// Each picture pixel covers a box of page dots. The set dots in the box are counted, and the pixel
// becomes the mean of the two palette greys weighted by that count. Bitmaps that do not suit are
// left without a word to the caller.
void CPrintWindow::ConvertToGray(CApiObjBitmap* pPreview, CApiObjBitmap* pPage) {
  if (pPreview == nullptr || pPage == nullptr || pPreview->GetHandle() == nullptr || pPage->GetHandle() == nullptr) return;
  const BITMAPINFO* previewInfo = pPreview->GetBitmapInfo();
  const BITMAPINFO* pageInfo = pPage->GetBitmapInfo();
  const RGBQUAD* colors = pPage->GetColorTable();
  BYTE* out = static_cast<BYTE*>(pPreview->GetBits());
  const BYTE* in = static_cast<const BYTE*>(pPage->GetBits());
  if (previewInfo == nullptr || pageInfo == nullptr || colors == nullptr || out == nullptr || in == nullptr) return;
  if (previewInfo->bmiHeader.biBitCount != 8 || pageInfo->bmiHeader.biBitCount != 1) return;
  const LONG side = std::min(previewInfo->bmiHeader.biWidth, AbsHeight(previewInfo->bmiHeader));
  const LONG previewRows = AbsHeight(previewInfo->bmiHeader);
  const LONG width = pageInfo->bmiHeader.biWidth;
  const LONG height = AbsHeight(pageInfo->bmiHeader);
  const size_t outStride = static_cast<size_t>(pPreview->GetStride());
  const size_t inStride = static_cast<size_t>(pPage->GetStride());
  // Pixels outside the centred picture are not written below, so they must be cleared here.
  std::memset(out, 0, outStride * static_cast<size_t>(previewRows));
  if (side <= 0 || width <= 0 || height <= 0) return;

  // The page's own palette says what a set bit looks like, so either order of dark and light
  // works.
  const int grey0 = Grey(colors[0]);
  const int grey1 = Grey(colors[1]);
  const double s = ScaleFor(side, width, height);
  // Leaving out one dot makes room for the start offset of s / 2, so the last box still ends
  // inside the page when it is being shrunk.
  const LONG outWidth = static_cast<LONG>((width - 1) * s);
  const LONG outHeight = static_cast<LONG>((height - 1) * s);
  const LONG left = side / 2 - outWidth / 2;
  const LONG top = side / 2 - outHeight / 2;
  // Fixed point with whole page dots in the upper 32 bits and the fraction below. For s = 0.3 the
  // step is 3.333 and the start 0.15, which puts the edges at 0, 3, 6 and 10: boxes of 3, 3 and 4
  // dots.
  const auto stepFix = static_cast<ULONGLONG>(std::llround(std::ldexp(1.0 / s, 32)));
  const auto startFix = static_cast<ULONGLONG>(std::llround(std::ldexp(s / 2, 32)));
  // A positive biHeight means the bottom row comes first in memory, so row y lies at height - 1 -
  // y. Page and preview may differ in this.
  const bool previewBottomUp = previewInfo->bmiHeader.biHeight > 0;
  const bool pageBottomUp = pageInfo->bmiHeader.biHeight > 0;

  // The column boxes are the same on every row: worked out once.
  std::vector<LONG> c0(static_cast<size_t>(std::max<LONG>(outWidth, 0)));
  std::vector<LONG> c1(c0.size());
  {
    ULONGLONG col = startFix;
    for (size_t j = 0; j < c0.size(); ++j) {
      // Each box ends where the next begins, so no dot between them is lost or counted twice. The
      // limit to width keeps the bit loop within the line.
      c0[j] = static_cast<LONG>(std::min<ULONGLONG>(col >> 32, static_cast<ULONGLONG>(width)));
      col += stepFix;
      c1[j] = static_cast<LONG>(std::min<ULONGLONG>(col >> 32, static_cast<ULONGLONG>(width)));
    }
  }
  std::vector<int> ones(c0.size());
  const size_t inBytes = inStride * static_cast<size_t>(height);
  ULONGLONG row = startFix;
  LONG sourceRow = 0;
  for (LONG r = 0; r < outHeight; ++r) {
    const ULONGLONG r0 = row >> 32;
    row += stepFix;
    const LONG rows = static_cast<LONG>(std::min<ULONGLONG>((row >> 32) - r0, static_cast<ULONGLONG>(height)));
    const LONG firstRow = sourceRow;
    const LONG endRow = std::min<LONG>(sourceRow + rows, height);
    sourceRow += rows;
    std::fill(ones.begin(), ones.end(), 0);
    for (LONG y = firstRow; y < endRow; ++y) {
      const BYTE* line = in + (pageBottomUp ? static_cast<size_t>(height - 1 - y) : static_cast<size_t>(y)) * inStride;
      for (size_t j = 0; j < c0.size(); ++j) {
        // Bits c0..c1 of the line, most significant first within each byte.
        int count = 0;
        LONG x = c0[j];
        const LONG end = c1[j];
        // Takes at most one byte at a time: from dot 5 up to but not including 20 the runs are 3,
        // 8 and 4.
        while (x < end) {
          const LONG byte = x >> 3;
          const int bit = static_cast<int>(x & 7);
          const int take = static_cast<int>(std::min<LONG>(8 - bit, end - x));
          // The first term drops the dots before x, the second those after the run. For bit 2 and
          // take 3 it is 0x3F & 0x7F8 = 0x38, the dots 2 to 4 counted from the left.
          const unsigned mask = (0xFFu >> bit) & (0xFFu << (8 - bit - take));
          if (static_cast<size_t>(byte) < inBytes) count += std::popcount(static_cast<unsigned>(line[byte]) & mask);
          x += take;
        }
        ones[j] += count;
      }
    }
    const LONG boxRows = std::max<LONG>(endRow - firstRow, 0);
    const LONG pictureRow = top + r;
    // row and sourceRow have moved on already, so skipping a row here does not shift those that
    // follow.
    if (pictureRow < 0 || pictureRow >= previewRows) continue;
    BYTE* dest = out + (previewBottomUp ? static_cast<size_t>(previewRows - 1 - pictureRow) : static_cast<size_t>(pictureRow)) * outStride;
    for (size_t j = 0; j < c0.size(); ++j) {
      const LONG column = left + static_cast<LONG>(j);
      if (column < 0 || column >= previewInfo->bmiHeader.biWidth) continue;
      const LONG n = (c1[j] - c0[j]) * boxRows;
      // An empty box would divide by zero below.
      if (n <= 0) continue;
      const LONG sum = ones[j] * grey1 + (n - ones[j]) * grey0;
      // Adding n / 2 rounds to the nearest grey. A box of 16 dots with 4 set, grey1 0 and grey0
      // 255 gives a sum of 12 * 255 = 3060 and a pixel of 3068 / 16 = 191.
      dest[column] = static_cast<BYTE>((sum + n / 2) / n);
    }
  }
}
