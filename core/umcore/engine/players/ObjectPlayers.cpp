// Players of the journal's object records: bitmaps and their rows, palettes, brushes, clips,
// fonts and font files, and the escape record.
#include <algorithm>
#include <cstring>

#include "CApiPrinterData.h"
#include "controller/CUserDriver.h"
#include "controller/PlayStateUtil.h"
#include "job/ObjectStore.h"
#include "objects/ObjBitmap.h"
#include "objects/ObjBrush.h"
#include "objects/ObjFont.h"
#include "objects/ObjRegion.h"
#include "players/PlayerSupport.h"

using namespace qv::players;
using qv::controller::Read;

namespace {

constexpr DWORD kBiJpeg = 4;

RGBQUAD ToQuad(DWORD e) {
  RGBQUAD q;
  q.rgbRed = static_cast<BYTE>(e & 0xFF);
  q.rgbGreen = static_cast<BYTE>((e >> 8) & 0xFF);
  q.rgbBlue = static_cast<BYTE>((e >> 16) & 0xFF);
  q.rgbReserved = 0;
  return q;
}

DWORD StrideOf(const BITMAPINFOHEADER& h) {
  return ((static_cast<DWORD>(h.biBitCount) * static_cast<DWORD>(h.biWidth) + 31) / 32) * 4;
}

// A wide name inside a font record: from its offset to its terminator, within the record.
std::u16string NameAt(const BYTE* rec, DWORD size, DWORD offset) {
  std::u16string s;
  if (offset == 0 || offset >= size) return s;
  for (DWORD at = offset; at + 1 < size && s.size() < JFONT_NAME_MAX_CHARS; at += 2) {
    WCHAR c;
    std::memcpy(&c, rec + at, 2);
    if (c == 0) break;
    s.push_back(c);
  }
  return s;
}

}  // namespace

DWORD CUserDriver::DataSetupBitmapHeader(CApiPrintJob* pJob, const BYTE* pData, DWORD cb) {
  DWORD consumed = 0;
  const BYTE* rec = ManageBuffer(pJob, pData, cb, &consumed, JREC_BITMAP);
  CControllerJob* cjob = AsControllerJob(pJob);
  if (!rec || !cjob || pJob->IsDryRun()) return consumed;
  JREC_BITMAP_RECORD r;
  if (!ReadFixed(rec, &r) || r.dwBitmapId == 0) return consumed;
  CObjectStore* store = cjob->GetObjectStore();
  if (!store) return consumed;
  const LONG id = static_cast<LONG>(r.dwBitmapId);
  CObjBitmap* bmp = store->NewJobBitmap(id == JOURNAL_SURFACE_DEVICE ? -1 : 1);
  if (!bmp) return consumed;
  bmp->SetSource(pJob, r.dwBitmapId);
  BITMAPINFOHEADER& h = bmp->GetBitmapInfo()->bmiHeader;
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = r.cx;
  h.biHeight = r.cy;
  h.biPlanes = 1;
  h.biCompression = (r.dwFormat & JBITMAP_PALETTE_BITFIELDS) ? BI_BITFIELDS : BI_RGB;
  h.biSizeImage = 0;
  switch (r.dwFormat & 0xFF) {
    case 1: h.biBitCount = 1; break;
    case 2: h.biBitCount = 4; break;
    case 3: h.biBitCount = 8; break;
    case 4: h.biBitCount = 16; break;
    case 5: h.biBitCount = 24; break;
    case 6: h.biBitCount = 32; break;
    case 7: h.biBitCount = 4; h.biCompression = BI_RLE4; break;
    case 8: h.biBitCount = 8; h.biCompression = BI_RLE8; break;
    case 9: h.biBitCount = 0; h.biCompression = kBiJpeg; break;
    default: break;
  }
  if (r.dwPalette != 0) {
    RGBQUAD* table = bmp->GetColorTable();
    if (r.cbPalette != 0) {
      const DWORD entries = std::min<DWORD>(std::min<DWORD>(r.cbPalette, r.hdr.cbSize - sizeof r) / 4, 256);
      h.biClrUsed = entries;
      for (DWORD i = 0; i < entries; ++i) {
        const DWORD e = Read<DWORD>(rec, sizeof r + 4 * i);
        if (h.biCompression == BI_BITFIELDS) {
          std::memcpy(&table[i], &e, 4);
        } else {
          table[i] = ToQuad(e);
        }
      }
    } else if (CApiObjBitmap* other = LookupBitmap(pJob, cjob, static_cast<LONG>(r.dwPalette))) {
      const DWORD used = std::min<DWORD>(other->GetBitmapInfo()->bmiHeader.biClrUsed, 256);
      h.biClrUsed = used;
      std::memcpy(table, other->GetColorTable(), used * sizeof(RGBQUAD));
    }
  }
  return consumed;
}

DWORD CUserDriver::DataSetupBitmapBits(CApiPrintJob* pJob, const BYTE* pData, DWORD cb) {
  CControllerJob* cjob = AsControllerJob(pJob);
  if (!cjob) return 0;
  JOB_BITS_STREAM* stream = cjob->GetBitsStream();
  JOB_RECORD_CARRY* carry = cjob->GetRecordCarry();
  const BYTE* data = pData;
  DWORD avail = cb;
  DWORD head = 0;
  if (!stream->pBitmap) {
    if (cb < sizeof(JREC_BITMAP_BITS_RECORD)) return 0;
    JREC_BITMAP_BITS_RECORD r;
    std::memcpy(&r, pData, sizeof r);
    CApiObjBitmap* bmp = LookupBitmap(pJob, cjob, static_cast<LONG>(r.dwBitmapId));
    if (!bmp || r.dwBitmapId == 0) return 0;
    stream->pBitmap = bmp;
    stream->cbTotal = std::min<DWORD>(r.cbBits, r.hdr.cbSize - sizeof r);
    stream->cbWritten = 0;
    bmp->GetBitmapInfo()->bmiHeader.biSizeImage = stream->cbTotal;
    head = sizeof r;
    data += head;
    avail -= head;
  }
  const DWORD chunk = std::min(stream->cbTotal - stream->cbWritten, avail);
  CApiObjBitmap* bmp = stream->pBitmap;
  const BITMAPINFOHEADER& h = bmp->GetBitmapInfo()->bmiHeader;
  if (chunk) {
    if (h.biCompression == kBiJpeg) {
      bmp->SetJPEGBits(data, chunk, stream->cbWritten);
    } else {
      const uint64_t image = static_cast<uint64_t>(StrideOf(h)) * static_cast<uint64_t>(std::abs(h.biHeight));
      uint64_t len = chunk;
      if (stream->cbWritten + len > image) len = image > stream->cbWritten ? image - stream->cbWritten : 0;
      if (len) bmp->SetBits(data, static_cast<DWORD>(len), stream->cbWritten);
    }
  }
  stream->cbWritten += chunk;
  if (stream->cbWritten < stream->cbTotal) {
    carry->dwPendingType = JREC_BITMAP_BITS;
  } else {
    *stream = JOB_BITS_STREAM{};
    carry->dwPendingType = 0;
  }
  return chunk + head;
}

DWORD CUserDriver::DataSetupPalette(CApiPrintJob* pJob, const BYTE* pData, DWORD cb) {
  DWORD consumed = 0;
  const BYTE* rec = ManageBuffer(pJob, pData, cb, &consumed, JREC_XLATE);
  CControllerJob* cjob = AsControllerJob(pJob);
  if (!rec || !cjob || pJob->IsDryRun()) return consumed;
  JREC_XLATE_RECORD r;
  if (!ReadFixed(rec, &r)) return consumed;
  CApiObjBitmap* bmp = LookupBitmap(pJob, cjob, static_cast<LONG>(r.dwBitmapId));
  if (!bmp) return consumed;
  const DWORD entries = std::min<DWORD>(std::min<DWORD>(r.cEntries, (r.hdr.cbSize - sizeof r) / 4), 256);
  bmp->GetBitmapInfo()->bmiHeader.biClrUsed = entries;
  RGBQUAD* table = bmp->GetColorTable();
  for (DWORD i = 0; i < entries; ++i) table[i] = ToQuad(Read<DWORD>(rec, sizeof r + 4 * i));
  bmp->SetColorUsage(DIB_RGB_COLORS);
  return consumed;
}

DWORD CUserDriver::DataSetupBrush(CApiPrintJob* pJob, const BYTE* pData, DWORD cb) {
  DWORD consumed = 0;
  const BYTE* rec = ManageBuffer(pJob, pData, cb, &consumed, JREC_BRUSH);
  CControllerJob* cjob = AsControllerJob(pJob);
  if (!rec || !cjob || pJob->IsDryRun()) return consumed;
  JREC_BRUSH_RECORD r;
  if (!ReadFixed(rec, &r)) return consumed;
  CObjectStore* store = cjob->GetObjectStore();
  CApiObjBitmap* target = LookupBitmap(pJob, cjob, static_cast<LONG>(r.dwTargetId));
  if (!store || !target) return consumed;

  const PlayerSettings settings = ReadSettings(pJob);
  const uint64_t targetKey = CObjBrush::TargetKeyOf(target);
  for (const auto& b : store->Brushes()) {
    if (b->GetTargetKey() == targetKey && b->GetColorKey() == r.dwBrushId) {
      if (!(settings.preview && !FirstPreviewOpen(pJob))) return consumed;
      break;
    }
  }
  CObjBrush* brush = store->NewCachedBrush();
  if (!brush) return consumed;
  brush->SetPatternBitmap(target);
  brush->SetColorKey(r.dwBrushId);
  if (r.dwKind < JBRUSH_KIND_PATTERN) {
    if (r.hdr.cbSize < sizeof r + sizeof(JBRUSH_HATCH)) return consumed;
    JBRUSH_HATCH hatch;
    std::memcpy(&hatch, rec + sizeof r, sizeof hatch);
    LOGBRUSH* lb = brush->GetLogBrush();
    *lb = LOGBRUSH{BS_HATCHED, hatch.crForeground, static_cast<ULONG_PTR>(r.dwKind)};
    brush->SetForeColor(hatch.crForeground);
    brush->SetBackColor(hatch.crBackground);
    return consumed;
  }
  if (r.hdr.cbSize < sizeof r + sizeof(JBRUSH_PATTERN)) return consumed;
  JBRUSH_PATTERN pat;
  std::memcpy(&pat, rec + sizeof r, sizeof pat);
  if (pat.cx <= 0 || pat.cy <= 0 || pat.cx > 4096 || pat.cy > 4096) return consumed;
  // Only the depths a DIB has, on one plane (0 read as one): any other would size the pattern
  // by a product of the record's numbers.
  if (!CObjBrush::IsDibDepth(pat.dwBitsPerPixel) || pat.dwOne > 1) return consumed;
  const WORD bpp = static_cast<WORD>(pat.dwBitsPerPixel);
  const WORD planes = 1;
  if (!brush->CreatePatternDib(pat.cx, pat.cy, bpp, planes, DIB_RGB_COLORS)) return consumed;
  auto* colors = static_cast<RGBQUAD*>(brush->GetPatternColors());
  const DWORD paletteAt = sizeof r + sizeof pat;
  const DWORD depth = static_cast<DWORD>(bpp) * planes;
  const DWORD maxColors = depth <= 8 ? (1u << depth) : 0;
  if (colors && pat.cbPalette != 0) {
    const DWORD entries = std::min<DWORD>(std::min<DWORD>(pat.cbPalette, r.hdr.cbSize - paletteAt) / 4,
                                          maxColors ? maxColors : 3);
    for (DWORD i = 0; i < entries; ++i) colors[i] = ToQuad(Read<DWORD>(rec, paletteAt + 4 * i));
  } else if (colors && maxColors) {
    std::memcpy(colors, target->GetColorTable(), maxColors * sizeof(RGBQUAD));
  }
  const DWORD bitsAt = paletteAt + pat.cbPalette;
  if (auto* bits = static_cast<BYTE*>(brush->GetPatternBits()); bits && bitsAt <= r.hdr.cbSize) {
    const DWORD stride = ((depth * static_cast<DWORD>(pat.cx) + 31) / 32) * 4;
    const DWORD room = stride * static_cast<DWORD>(pat.cy);
    std::memcpy(bits, rec + bitsAt, std::min({pat.cjBits, r.hdr.cbSize - bitsAt, room}));
  }
  return consumed;
}

DWORD CUserDriver::DataSetupRegion(CApiPrintJob* pJob, const BYTE* pData, DWORD cb) {
  DWORD consumed = 0;
  const BYTE* rec = ManageBuffer(pJob, pData, cb, &consumed, JREC_CLIP);
  CControllerJob* cjob = AsControllerJob(pJob);
  if (!rec || !cjob || pJob->IsDryRun()) return consumed;
  JREC_CLIP_RECORD r;
  if (!ReadFixed(rec, &r)) return consumed;
  CObjectStore* store = cjob->GetObjectStore();
  CObjRegion* region = store ? store->NewCachedRegion() : nullptr;
  if (!region) return consumed;
  const DWORD cbData = std::min<DWORD>(r.cbData, r.hdr.cbSize - sizeof r);
  const RECT bounds = ToRect(r.rclBounds);
  if (r.dwKind & JCLIP_KIND_RECTANGLES) {
    region->SetRects(&bounds, cbData / 16, cbData ? reinterpret_cast<const RECT*>(rec + sizeof r) : nullptr);
  }
  if (r.dwKind & JCLIP_KIND_PATH) region->SetPath(cbData, r.cCurves, r.dwPathFormat, rec + sizeof r);
  region->SetClipId(static_cast<DWORD>(r.lClipId));
  return consumed;
}

DWORD CUserDriver::DataSetupFont(CApiPrintJob* pJob, const BYTE* pData, DWORD cb) {
  DWORD consumed = 0;
  const BYTE* rec = ManageBuffer(pJob, pData, cb, &consumed, JREC_FONT);
  CControllerJob* cjob = AsControllerJob(pJob);
  if (!rec || !cjob || pJob->IsDryRun()) return consumed;
  JREC_FONT_RECORD r;
  if (!ReadFixed(rec, &r)) return consumed;
  cjob->RemoveJournalFont(r.dwFontId);
  CApiObjFont* font = cjob->AddJournalFont();
  if (!font) return consumed;
  // Text records name their font by the journal's id: the store looks fonts up by it.
  font->SetId(r.dwFontId);
  FONT_RECORD* f = font->GetFontRecord();
  if (!f) return consumed;
  f->dwFontId = r.dwFontId;
  f->dwDeviceFace = r.dwDeviceFont;
  f->eM11 = r.eM11;
  f->eM12 = r.eM12;
  f->eM21 = r.eM21;
  f->eM22 = r.eM22;
  f->eDx = r.eDx;
  f->eDy = r.eDy;
  f->lUnitsPerEm = r.fwdUnitsPerEm;
  f->lAvgWidth = r.fwdAveCharWidth;
  f->lWidth = r.fwdAveCharWidth;
  f->lWeight = static_cast<LONG>(r.usWinWeight);
  f->bCharSet = static_cast<BYTE>(r.dwCharSet & 0xFF);
  f->bPitchAndFamily = static_cast<BYTE>(r.jWinPitchAndFamily & 0xFF);
  // Journal font flag bit -> font-record flag bit.
  static constexpr int kMap[15] = {0, 1, 2, 3, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 4};
  DWORD flags = FONT_RECORD_WIDE_FACE;
  for (int bit = 0; bit < 15; ++bit) {
    if (r.flFont & (1u << bit)) flags |= 1u << kMap[bit];
  }
  f->flFlags = flags;
  const DWORD size = r.hdr.cbSize;
  std::u16string face = NameAt(rec, size, r.dpNames[JFONT_NAME_FACE]);
  std::u16string family = NameAt(rec, size, r.dpNames[JFONT_NAME_FAMILY]);
  const std::u16string style = NameAt(rec, size, r.dpNames[JFONT_NAME_STYLE]);
  const std::u16string unique = NameAt(rec, size, r.dpNames[JFONT_NAME_UNIQUE]);
  if (r.dpNames[JFONT_NAME_FACE] && r.dpNames[JFONT_NAME_FAMILY] && face != family &&
      r.dpNames[JFONT_NAME_STYLE] && style == u"Regular" && r.usWinWeight > 400) {
    family = face;
  }
  if (auto* of = dynamic_cast<CObjFont*>(font)) {
    if (r.dpNames[JFONT_NAME_FACE]) of->SetFaceName(face.c_str());
    if (r.dpNames[JFONT_NAME_FAMILY]) of->SetFamilyName(family.c_str());
    if (r.dpNames[JFONT_NAME_STYLE]) of->SetStyleName(style.c_str());
    if (r.dpNames[JFONT_NAME_UNIQUE]) of->SetUniqueName(unique.c_str());
  }
  CApiPrinterData* pd = pJob->GetPrinterData();
  const DEVMODEW* dm = pd ? pd->GetDevModeW() : nullptr;
  const LONG resolution = dm ? dm->dmPrintQuality : 600;
  const PAGE_TRANSFORM* t = pJob->GetPageTransform();
  // A turned page turns its glyphs even where it is not scaled, as the text player turns
  // their places.
  if (t && (t->fl & (PAGE_TRANSFORM_SCALE | PAGE_TRANSFORM_TURN)) && (flags & FONT_RECORD_ON_SURFACE)) {
    const FLOAT factor = (t->fl & PAGE_TRANSFORM_SCALE) ? t->eScale : 1.0f;
    font->CalculateXForm(resolution, factor, (t->fl & PAGE_TRANSFORM_TURN) != 0, dm ? dm->dmOrientation : 0);
  } else {
    font->CalculateXForm(resolution, 1.0f, false, 0);
  }
  return consumed;
}

DWORD CUserDriver::PlayTrueTypeFile(CApiPrintJob* pJob, const BYTE* pData, DWORD cb) {
  DWORD consumed = 0;
  const BYTE* rec = ManageBuffer(pJob, pData, cb, &consumed, JREC_TRUETYPE_FILE);
  CControllerJob* cjob = AsControllerJob(pJob);
  if (!rec || !cjob || pJob->IsDryRun()) return consumed;
  JREC_TRUETYPE_FILE_RECORD r;
  if (!ReadFixed(rec, &r)) return consumed;
  CApiObjFont* font = cjob->FindJournalFont(r.dwFontId);
  if (!font) return consumed;
  const DWORD size = std::min<DWORD>(r.cbFile, r.hdr.cbSize - sizeof r);
  VPDL_FONT_ITEM item{font, size, size ? rec + sizeof r : nullptr};
  cjob->DispatchDownloadVpdlFont(&item);
  return consumed;
}

DWORD CUserDriver::PlayPassThrough(CApiPrintJob* pJob, const BYTE* pData, DWORD cb) {
  if (cb < sizeof(ESCAPE_RECORD)) return 0;
  ESCAPE_RECORD r;
  std::memcpy(&r, pData, sizeof r);
  if (r.hdr.cbSize < sizeof r || r.hdr.cbSize > cb) return 0;
  CControllerJob* cjob = AsControllerJob(pJob);
  if (cjob && !pJob->IsDryRun() && !m_bMutePassThrough) {
    // The body is handed on in place; copy it so that it is aligned for the hooks.
    std::vector<BYTE> body(pData + sizeof(JOURNAL_RECORD_HEADER), pData + r.hdr.cbSize);
    auto* p = reinterpret_cast<DRAW_PASSTHROUGH*>(body.data());
    p->cbChunk = std::min<DWORD>(p->cbChunk, r.hdr.cbSize - sizeof r);
    cjob->DispatchPassThrough(p, static_cast<DWORD>(body.size()));
  }
  return r.hdr.cbSize;
}
