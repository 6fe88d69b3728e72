// Paper, layout and output settings (ids 1-10, 20-25, 60-66, 1000).
#include <cstring>

#include "CDriverControl.h"
#include "SettingsBlock.h"
#include "devmode/LanguageFeatures.h"

using namespace qv::settings;

namespace {

constexpr DWORD kBit(int n) { return 1u << n; }
constexpr LONG kCustomPaperFirst = 296;
constexpr LONG kFreePaper = 256;

// Poster section fields (offsets from the section start, header included).
constexpr size_t kPosterOverlapOn = 16;
constexpr size_t kPosterCrop = 20;
constexpr size_t kPosterAssembly = 24;
constexpr size_t kPosterLayout = 28;
constexpr size_t kPosterFormat = 32;
constexpr size_t kPosterRange = 34;
constexpr size_t kPosterRangeText = 36;
constexpr size_t kPosterOverlapWidth = 296;
constexpr size_t kPosterTileCount = 300;

// A source given as (kind, value): the 15-bit value and the selector bit 0 of word A or B. A
// value wider than its field is refused, never stored cut.
bool StoreSource(LONG kind, DWORD value, WORD& a, WORD& b) {
  if (value > 0x7FFF) return false;
  const WORD v = static_cast<WORD>(value << 1);
  if (kind == 0) {
    a = static_cast<WORD>(v | 1);
    b = static_cast<WORD>(b & ~1);
  } else if (kind == 1) {
    b = static_cast<WORD>(v | 1);
    a = static_cast<WORD>(a & ~1);
  } else {
    return false;
  }
  return true;
}

}  // namespace

BOOL CDriverControl::GetMediaIdxByDMPAPER(LONG paper, LONG* index) {
  QV_SETTINGS_NEED(m_model, "GetMediaIdxByDMPAPER");
  if (paper < kCustomPaperFirst) {
    if (paper < 0 || paper > 0xFFFF) return FALSE;
    const MD_MEDIA_SIZE* r = m_model->FindMediaSizeByValue(static_cast<WORD>(paper));
    if (r == nullptr) return FALSE;
    *index = r->hdr.wIndex;
    return TRUE;
  }
  const LONG k = paper - kCustomPaperFirst;
  if (k >= m_customPaperCount) return FALSE;
  *index = m_model->GetMediaSizeCount() + k;
  return TRUE;
}

BOOL CDriverControl::canFeedMedia(LONG paper) {
  if (!m_model) {
    SetLastError("canFeedMedia", JWPD_ERROR_NOT_READY);
    return TRUE;
  }
  if (paper >= kCustomPaperFirst) return TRUE;
  LONG index = 0;
  if (!GetMediaIdxByDMPAPER(paper, &index)) return FALSE;
  const MD_MEDIA_SIZE* r = m_model->FindMediaSizeByIndex(static_cast<SHORT>(index));
  if (r == nullptr) return FALSE;
  const MD_MEDIA_SOURCE* first = m_model->GetMediaSource(0);
  if (first == nullptr) return TRUE;
  return r->PageSize[0] <= first->MaxPageWidth && r->PageSize[1] <= first->MaxPageLength;
}

BOOL CDriverControl::RecalcJobBuffered() {
  QV_SETTINGS_NEED(m_main, "RecalcJobBuffered");
  SetBits(m_main->flags, MAIN_FLAG_JOB_BUFFERED, (m_main->flags & MAIN_FLAG_COLLATE) != 0);
  return TRUE;
}

void CDriverControl::ClearInserts() {
  const BYTE off[32] = {};
  SetPageInsert(off);
  SetOhpInsert(off);
  SetCoverMode(off);
}

const MD_OUTPUT_BIN_ENTRY* CDriverControl::FindOutputBin(LONG number, LONG value) {
  if (m_outputBinTable.empty()) {
    SetLastError("FindOutputBin", JWPD_ERROR_NOT_READY);
    return nullptr;
  }
  if (number < 0 && value < 0) {
    SetLastError("FindOutputBin", JWPD_ERROR_INVALID_ARGUMENT);
    return nullptr;
  }
  for (const MD_OUTPUT_BIN_ENTRY& e : m_outputBinTable) {
    if (number >= 0 && e.Index != static_cast<DWORD>(number)) continue;
    if (value >= 0 && e.ValueID != static_cast<DWORD>(value)) continue;
    if (e.Installed) return &e;
  }
  return nullptr;
}

const MD_OUTPUT_BIN_ENTRY* CDriverControl::CurrentBinEntry() {
  if (m_main == nullptr) return nullptr;
  return FindOutputBin(m_main->outputBinIndex, -1);
}

BOOL CDriverControl::SetSeparationHelper() {
  QV_SETTINGS_NEED(m_main && m_model, "SetSeparation");
  const MD_OUTPUT_BIN* bin = m_model->FindOutputBinByIndex(static_cast<SHORT>(m_main->outputBinIndex));
  QV_SETTINGS_NEED(bin, "SetSeparation");
  const MD_FINISHER* f = bin->Finisher != 0 ? m_model->GetFinisher(bin->Finisher) : nullptr;
  QV_SETTINGS_NEED(f, "SetSeparation");
  return f->Offset != 0;
}

BOOL CDriverControl::IsSeparationRotateAvailable() {
  constexpr const char* kName = "IsSeparationRotateAvailable";
  QV_SETTINGS_NEED(m_main && m_model, kName);
  if (!HasBaseFeatures()) return Fail(kName, JWPD_ERROR_NO_BASE_FEATURES);
  const MD_OUTPUT_BIN* bin = m_model->FindOutputBinByIndex(static_cast<SHORT>(m_main->outputBinIndex));
  QV_SETTINGS_NEED(bin, kName);
  if (BaseKey("RotateCollate") == 0 || !IsSeparationRotateAvailableByModel()) return FALSE;
  const struct {
    WORD value, direction;
  } allowed[] = {{0, 0}, {1, 1}, {20, 1}, {45, 2}, {46, 1}};
  for (const auto& a : allowed) {
    if (bin->ValueID == a.value && bin->Direction == a.direction) return TRUE;
  }
  return FALSE;
}

BOOL CDriverControl::IsSeparationRotateAvailableByModel() {
  constexpr const char* kName = "IsSeparationRotateAvailable";
  QV_SETTINGS_NEED(m_main && m_model && m_setup, kName);
  if (!HasBaseFeatures()) return Fail(kName, JWPD_ERROR_NO_BASE_FEATURES);
  const DWORD options = m_setup->installedOptions;
  const bool storage = (options & SETUP_OPTION_HARDDISK) != 0 ||
                       ((options & SETUP_OPTION_RAMDISK) != 0 &&
                        m_setup->installedMemory >= m_model->GetBaseFeatures()->MinRAMMemory) ||
                       BaseKey("HardDiskStandard") != 0 || BaseKey("RAMDiskStandard") != 0;
  if (!storage) return FALSE;
  const LONG index = m_main->printSizeIndex;
  const LONG n = m_model->GetMediaSizeCount();
  const MD_MEDIA_SIZE* r = index < n ? m_model->FindMediaSizeByIndex(static_cast<SHORT>(index)) : nullptr;
  const WORD sid = r != nullptr ? r->StringID : 0;
  if (BaseKey("LimitRC") != 0) return r != nullptr && (sid == 380 || sid == 385);
  const DWORD lower = BaseKey("EnableRCSizeLower") & 0xFFFF;
  const DWORD upper = BaseKey("EnableRCSizeUpper") & 0xFFFF;
  if (lower != 0 || upper != 0) {
    if (index >= n) return FALSE;
    if (index < 16) return (lower >> index) & 1;
    return index - 16 < 16 && ((upper >> (index - 16)) & 1);
  }
  return r != nullptr && (sid == 380 || sid == 385 || sid == 389);
}

// ---- paper

BOOL CDriverControl::SetPaperSize(LONG paper, LONG length, LONG width) {
  QV_SETTINGS_UNLOCKED("SetPaperSize");
  if (m_devMode == nullptr) return Fail("SetPaperSize", JWPD_ERROR_NOT_READY);
  // Every check before anything changes: a paper that is not the model's (nor a size of its own
  // or a custom size that exists) is refused whole, never printed as A4 scaled.
  if (paper < 0 || paper > 0x7FFF) return FALSE;
  if (paper == kFreePaper) {
    if (length <= 0 || width <= 0 || length > 0x7FFF || width > 0x7FFF) return FALSE;
  } else if (paper >= kCustomPaperFirst) {
    if (paper - kCustomPaperFirst >= m_customPaperCount) return FALSE;
  } else {
    LONG index = 0;
    if (m_model != nullptr && !GetMediaIdxByDMPAPER(paper, &index)) return FALSE;
  }
  if (paper == kFreePaper) {
    m_devMode->dmPaperLength = static_cast<SHORT>(length);
    m_devMode->dmPaperWidth = static_cast<SHORT>(width);
    m_devMode->dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
  } else {
    m_devMode->dmFields &= ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
  }
  m_devMode->dmPaperSize = static_cast<SHORT>(paper);
  // The print size follows: the paper itself when the first tray can feed it, else A4 scaled.
  SetPrintSize(canFeedMedia(paper) ? 0 : 9);
  return TRUE;
}

BOOL CDriverControl::GetPageSize(BYTE* b) {
  QV_SETTINGS_NEED(m_devMode, "GetPageSize");
  QV_SETTINGS_NEED_BLOCK(b, "GetPageSize");
  Put32(b, 0, static_cast<DWORD>(static_cast<LONG>(m_devMode->dmPaperSize)));
  if (m_devMode->dmPaperSize == kFreePaper) {
    Put32(b, 4, static_cast<DWORD>(static_cast<LONG>(m_devMode->dmPaperLength)));
    Put32(b, 8, static_cast<DWORD>(static_cast<LONG>(m_devMode->dmPaperWidth)));
  }
  return TRUE;
}

BOOL CDriverControl::SetPrintSize(LONG paper) {
  QV_SETTINGS_UNLOCKED("SetPrintSize");
  QV_SETTINGS_NEED(m_main && m_model, "SetPrintSize");
  if (paper == 0) {
    m_main->scaleInfo |= kBit(31);
    return TRUE;
  }
  LONG index = 0;
  if (!canFeedMedia(paper) || !GetMediaIdxByDMPAPER(paper, &index)) return FALSE;
  m_main->scaleInfo &= ~kBit(31);
  m_main->printSizeIndex = static_cast<WORD>(index);
  return TRUE;
}

BOOL CDriverControl::GetPrintSize(BYTE* b) {
  QV_SETTINGS_NEED(m_main && m_model, "GetPrintSize");
  QV_SETTINGS_NEED_BLOCK(b, "GetPrintSize");
  if (m_main->scaleInfo & kBit(31)) {
    Put32(b, 0, 0);
    return TRUE;
  }
  const LONG i = m_main->printSizeIndex;
  const LONG n = m_model->GetMediaSizeCount();
  if (i < n) {
    const MD_MEDIA_SIZE* r = m_model->FindMediaSizeByIndex(static_cast<SHORT>(i));
    if (r == nullptr) return FALSE;
    Put32(b, 0, r->ValueID);
  } else {
    Put32(b, 0, static_cast<DWORD>(kCustomPaperFirst + (i - n)));
  }
  return TRUE;
}

BOOL CDriverControl::SetCopies(LONG copies) {
  QV_SETTINGS_UNLOCKED("SetCopies");
  QV_SETTINGS_NEED(m_devMode, "SetCopies");
  if (copies < 1 || copies > 999) return FALSE;
  m_devMode->dmCopies = static_cast<SHORT>(copies);
  m_devMode->dmFields |= DM_COPIES;
  return TRUE;
}

BOOL CDriverControl::GetCopies(BYTE* b) {
  QV_SETTINGS_NEED(m_devMode, "GetCopies");
  QV_SETTINGS_NEED_BLOCK(b, "GetCopies");
  Put32(b, 0, (m_devMode->dmFields & DM_COPIES) ? static_cast<DWORD>(m_devMode->dmCopies) : 1u);
  return TRUE;
}

BOOL CDriverControl::SetOrientation(LONG orientation) {
  QV_SETTINGS_UNLOCKED("SetOrientation");
  QV_SETTINGS_NEED(m_devMode, "SetOrientation");
  if (orientation != 1 && orientation != 2) return FALSE;
  m_devMode->dmOrientation = static_cast<SHORT>(orientation);
  m_devMode->dmFields |= DM_ORIENTATION;
  return TRUE;
}

BOOL CDriverControl::GetOrientation(BYTE* b) {
  QV_SETTINGS_NEED(m_devMode, "GetOrientation");
  QV_SETTINGS_NEED_BLOCK(b, "GetOrientation");
  Put32(b, 0, static_cast<DWORD>(static_cast<LONG>(m_devMode->dmOrientation)));
  return TRUE;
}

BOOL CDriverControl::SetRotated(bool rotated) {
  QV_SETTINGS_UNLOCKED("SetRotated");
  QV_SETTINGS_NEED(m_main, "SetRotated");
  SetBits(m_main->flags, MAIN_FLAG_ROTATED, rotated);
  return TRUE;
}

BOOL CDriverControl::GetRotated(BYTE* b) {
  QV_SETTINGS_NEED(m_main, "GetRotated");
  QV_SETTINGS_NEED_BLOCK(b, "GetRotated");
  PutFlag(b, 0, (m_main->flags & MAIN_FLAG_ROTATED) != 0);
  return TRUE;
}

BOOL CDriverControl::SetInputBin(LONG source) {
  QV_SETTINGS_UNLOCKED("SetInputBin");
  QV_SETTINGS_NEED(m_devMode, "SetInputBin");
  // Any source of the field's range, as an application may give one of its own; none cut.
  if (source < -0x8000 || source > 0x7FFF) return FALSE;
  m_devMode->dmDefaultSource = static_cast<SHORT>(source);
  return TRUE;
}

BOOL CDriverControl::GetInputBin(BYTE* b) {
  QV_SETTINGS_NEED(m_devMode, "GetInputBin");
  QV_SETTINGS_NEED_BLOCK(b, "GetInputBin");
  Put32(b, 0, static_cast<DWORD>(static_cast<LONG>(m_devMode->dmDefaultSource)));
  return TRUE;
}

BOOL CDriverControl::SetMediaType(LONG type) {
  QV_SETTINGS_UNLOCKED("SetMediaType");
  QV_SETTINGS_NEED(m_devMode && m_main && m_model, "SetMediaType");
  if (type < 0 || type > 0x7FFF) return FALSE;
  const MD_MEDIA_TYPE* r = m_model->FindMediaTypeByValue(static_cast<SHORT>(type));
  if (r == nullptr) return FALSE;
  m_main->mediaTypeIndex = static_cast<WORD>(r->hdr.wIndex);
  m_devMode->dmMediaType = static_cast<DWORD>(type);
  m_devMode->dmFields |= DM_MEDIATYPE;
  return TRUE;
}

BOOL CDriverControl::GetMediaType(BYTE* b) {
  QV_SETTINGS_NEED(m_devMode, "GetMediaType");
  QV_SETTINGS_NEED_BLOCK(b, "GetMediaType");
  Put32(b, 0, m_devMode->dmMediaType);
  return TRUE;
}

// ---- covers, inserts and interleaved transparencies

bool CDriverControl::PublishingOffered() const {
  // The PCL5 and PDF modules feed no cover, inserted sheet or backing sheet of their own, and
  // the Publishing tab offers none there: a stored one would say what the job does not print.
  return m_setup == nullptr ||
         qv::devmode::LanguageMakesCovers(
             m_setup->pdlCode, m_model != nullptr ? reinterpret_cast<const BYTE*>(m_model->GetBaseFeatures()) : nullptr);
}

BOOL CDriverControl::SetCoverMode(const BYTE* b) {
  QV_SETTINGS_UNLOCKED("SetCoverMode");
  QV_SETTINGS_NEED_BLOCK(b, "SetCoverMode");
  QV_SETTINGS_NEED(m_main && m_devMode, "SetCoverMode");
  const DWORD flags = U32(b, 0);
  if ((flags & 1) == 0) {
    m_main->coverFlags &= ~1u;
    return TRUE;
  }
  if (!PublishingOffered()) return Fail("SetCoverMode", JWPD_ERROR_NOT_AVAILABLE);
  const bool booklet = (m_main->bookletFlags & 1) != 0;
  const bool back = (flags & 2) != 0 || booklet;
  if (!back && (flags & 0x30) != 0) return FALSE;
  WORD a = m_main->coverSourceA;
  WORD bw = m_main->coverSourceB;
  if (!StoreSource(I32(b, 4), U32(b, 8), a, bw)) return FALSE;
  m_main->coverSourceA = a;
  m_main->coverSourceB = bw;
  m_main->coverFlags = (m_main->coverFlags & ~7u) | 1u | (back ? 4u : 2u);
  const bool bit6 = booklet ? (flags & 0x28) != 0 : (flags & 0x18) != 0;
  m_main->coverOptions = (m_main->coverOptions & ~0x7Cu) | (flags & 0x3C) | (bit6 ? 0x40u : 0u);
  m_devMode->dmDuplex = 1;
  RecalcJobBuffered();
  return TRUE;
}

BOOL CDriverControl::GetCoverMode(BYTE* b) {
  QV_SETTINGS_NEED(m_main, "GetCoverMode");
  QV_SETTINGS_NEED_BLOCK(b, "GetCoverMode");
  const bool on = (m_main->coverFlags & 1) != 0;
  const DWORD flags = (m_main->coverFlags & 1) | ((m_main->coverFlags & 4) ? 2u : 0u) | (m_main->coverOptions & 0x3C);
  Put32(b, 0, flags);
  DWORD kind = 0;
  DWORD value = 0;
  if (on) {
    kind = (m_main->coverSourceA & 1) ? 0 : 1;
    value = (kind == 0 ? m_main->coverSourceA : m_main->coverSourceB) >> 1;
  }
  Put32(b, 4, kind);
  Put32(b, 8, value);
  return TRUE;
}

BOOL CDriverControl::SetPageInsert(const BYTE* b) {
  QV_SETTINGS_UNLOCKED("SetPageInsert");
  QV_SETTINGS_NEED_BLOCK(b, "SetPageInsert");
  QV_SETTINGS_NEED(m_main && m_devMode, "SetPageInsert");
  const DWORD flags = U32(b, 0);
  if ((flags & 1) == 0) {
    m_main->pageInsertFlags &= ~1u;
    return TRUE;
  }
  if (!PublishingOffered()) return Fail("SetPageInsert", JWPD_ERROR_NOT_AVAILABLE);
  DWORD pages[10];
  int count = 0;
  bool ended = false;
  for (int i = 0; i < 10; ++i) {
    WORD p;
    std::memcpy(&p, b + 4 + 2 * i, 2);
    pages[i] = p;
    if (p == 0) {
      ended = true;
      continue;
    }
    if (ended || p < 2 || p > 255) return FALSE;
    for (int j = 0; j < i; ++j) {
      if (pages[j] == p) return FALSE;
    }
    ++count;
  }
  if (count == 0) return FALSE;
  const LONG kind = I32(b, 24);
  const DWORD value = U32(b, 28);
  WORD a = m_main->insertSourceA;
  WORD bw = m_main->insertSourceB;
  if (kind == 0) {
    if (value > 0x3FFF) return FALSE;
    a = static_cast<WORD>((value << 2) | 2 | (a & 1));
    bw = static_cast<WORD>(bw & ~1);
  } else if (kind == 1) {
    if (value > 0x7FFF) return FALSE;
    bw = static_cast<WORD>((value << 1) | 1);
    a = static_cast<WORD>(a & ~2);
  } else {
    return FALSE;
  }
  a = static_cast<WORD>((a & ~1) | ((flags & 4) ? 1 : 0));
  m_main->insertSourceA = a;
  m_main->insertSourceB = bw;
  m_main->pageInsertFlags = (m_main->pageInsertFlags & 0xC0000000u) | 1u | (flags & 6) | (pages[0] << 3) |
                            (pages[1] << 12) | (pages[2] << 21);
  for (int w = 0; w < 3; ++w) {
    const int first = 3 + 3 * w;
    DWORD v = pages[first];
    if (first + 1 < 10) v |= pages[first + 1] << 9;
    if (first + 2 < 10) v |= pages[first + 2] << 18;
    m_main->pageInsertPages[w] = v;
  }
  m_devMode->dmDuplex = 1;
  RecalcJobBuffered();
  return TRUE;
}

BOOL CDriverControl::GetPageInsert(BYTE* b) {
  QV_SETTINGS_NEED(m_main, "GetPageInsert");
  QV_SETTINGS_NEED_BLOCK(b, "GetPageInsert");
  std::memset(b, 0, 32);
  const DWORD f = m_main->pageInsertFlags;
  Put32(b, 0, f & 7);
  if ((f & 1) == 0) return TRUE;
  const DWORD kind = (m_main->insertSourceA & 2) ? 0 : 1;
  Put32(b, 24, kind);
  Put32(b, 28, kind == 0 ? (m_main->insertSourceA >> 2) : (m_main->insertSourceB >> 1));
  WORD pages[10] = {static_cast<WORD>((f >> 3) & 0x1FF), static_cast<WORD>((f >> 12) & 0x1FF),
                    static_cast<WORD>((f >> 21) & 0x1FF)};
  for (int i = 3; i < 10; ++i) {
    pages[i] = static_cast<WORD>((m_main->pageInsertPages[(i - 3) / 3] >> (9 * ((i - 3) % 3))) & 0x1FF);
  }
  std::memcpy(b + 4, pages, sizeof pages);
  return TRUE;
}

BOOL CDriverControl::SetOhpInsert(const BYTE* b) {
  QV_SETTINGS_UNLOCKED("SetOhpInsert");
  QV_SETTINGS_NEED(m_main && m_devMode, "SetOhpInsert");
  QV_SETTINGS_NEED_BLOCK(b, "SetOhpInsert");
  // Interleaving needs transparencies as the job's media, also to switch it off.
  if (m_devMode->dmMediaType != 2) return Fail("SetOhpInsert", JWPD_ERROR_NOT_AVAILABLE);
  const DWORD flags = U32(b, 0);
  if ((flags & 1) == 0) {
    m_main->transparencyFlags &= ~1u;
    return TRUE;
  }
  if (!PublishingOffered()) return Fail("SetOhpInsert", JWPD_ERROR_NOT_AVAILABLE);
  const LONG kind = I32(b, 4);
  const DWORD value = U32(b, 8);
  if (kind == 0 && value == 2) return FALSE;
  WORD a = m_main->interleaveSourceA;
  WORD bw = m_main->interleaveSourceB;
  if (!StoreSource(kind, value, a, bw)) return FALSE;
  m_main->interleaveSourceA = a;
  m_main->interleaveSourceB = bw;
  m_main->transparencyFlags = (m_main->transparencyFlags & ~3u) | 1u | (flags & 2);
  const BYTE off[32] = {};
  SetPageInsert(off);
  SetCoverMode(off);
  m_devMode->dmDuplex = 1;
  RecalcJobBuffered();
  return TRUE;
}

BOOL CDriverControl::GetOhpInsert(BYTE* b) {
  QV_SETTINGS_NEED(m_main, "GetOhpInsert");
  QV_SETTINGS_NEED_BLOCK(b, "GetOhpInsert");
  Put32(b, 0, m_main->transparencyFlags & 3);
  const DWORD kind = (m_main->interleaveSourceA & 1) ? 0 : 1;
  Put32(b, 4, kind);
  Put32(b, 8, (kind == 0 ? m_main->interleaveSourceA : m_main->interleaveSourceB) >> 1);
  return TRUE;
}

// ---- layout

BOOL CDriverControl::SetNUP(LONG pages, bool border, DWORD order) {
  QV_SETTINGS_UNLOCKED("SetNUP");
  QV_SETTINGS_NEED(m_main, "SetNUP");
  if (IsSettingGUILocked(0x10)) return Fail("SetNUP", JWPD_ERROR_GUI_LOCKED);
  switch (pages) {
    case 1: case 2: case 4: case 6: case 9: case 12: case 16: case 25: break;
    default: return FALSE;
  }
  // Page orders 0 to 11 and 12 (automatic); a wider value is refused, not cut to 16 bits.
  if (order > 12) return FALSE;
  m_main->pagesPerSheet = static_cast<WORD>(pages);
  m_main->nupMargin = 0;
  m_main->layoutFlags = (border ? 1u : 0u) | ((pages == 2 || pages == 6 || pages == 12) ? 8u : 0u);
  m_main->layoutOrder = static_cast<WORD>(order);
  std::memset(m_main->reserved510, 0, sizeof m_main->reserved510);
  RecalcJobBuffered();
  return TRUE;
}

BOOL CDriverControl::GetNUP(BYTE* b) {
  QV_SETTINGS_NEED(m_main, "GetNUP");
  QV_SETTINGS_NEED_BLOCK(b, "GetNUP");
  Put32(b, 0, m_main->pagesPerSheet);
  PutFlag(b, 4, (m_main->layoutFlags & 1) != 0);
  Put32(b, 8, m_main->layoutOrder);
  return TRUE;
}

BOOL CDriverControl::SetScaling(LONG percent) {
  QV_SETTINGS_UNLOCKED("SetScaling");
  if (m_main == nullptr) {
    QV_SETTINGS_NEED(m_devMode, "SetScaling");
    if (percent < -0x8000 || percent > 0x7FFF) return FALSE;
    m_devMode->dmScale = static_cast<SHORT>(percent);
    m_devMode->dmFields |= DM_SCALE;
    return TRUE;
  }
  if (percent < 20 || percent > 500) return FALSE;
  m_main->layoutScaling = static_cast<WORD>(percent);
  m_main->scaleFactor = static_cast<FLOAT>(percent) / 100.0f;
  return TRUE;
}

BOOL CDriverControl::GetScaling(BYTE* b) {
  QV_SETTINGS_NEED(m_main, "GetScaling");
  QV_SETTINGS_NEED_BLOCK(b, "GetScaling");
  const FLOAT f = m_main->scaleFactor;
  Put32(b, 0, static_cast<DWORD>(static_cast<LONG>(f * 100.0f + 0.5f)));
  return TRUE;
}

BOOL CDriverControl::SetDuplex(LONG duplex) {
  QV_SETTINGS_UNLOCKED("SetDuplex");
  QV_SETTINGS_NEED(m_devMode && m_main, "SetDuplex");
  if (IsSettingGUILocked(0x08)) return Fail("SetDuplex", JWPD_ERROR_GUI_LOCKED);
  if (duplex < 1 || duplex > 3) return FALSE;
  m_devMode->dmDuplex = static_cast<SHORT>(duplex);
  m_devMode->dmFields |= DM_DUPLEX;
  if (duplex != 1) {
    m_main->duplexFlags = static_cast<WORD>(m_main->duplexFlags | 1 | 8);
  } else {
    m_main->duplexFlags = static_cast<WORD>(m_main->duplexFlags & ~1);
  }
  m_main->duplexBinding = static_cast<WORD>((m_main->duplexBinding & 0xC000) | duplex);
  ClearInserts();
  SetGutter(0, 0, true);
  return TRUE;
}

BOOL CDriverControl::GetDuplex(BYTE* b) {
  QV_SETTINGS_NEED(m_devMode, "GetDuplex");
  QV_SETTINGS_NEED_BLOCK(b, "GetDuplex");
  Put32(b, 0, static_cast<DWORD>(static_cast<LONG>(m_devMode->dmDuplex)));
  return TRUE;
}

BOOL CDriverControl::SetBooklet(LONG kind) {
  QV_SETTINGS_UNLOCKED("SetBooklet");
  QV_SETTINGS_NEED(m_devMode && m_main, "SetBooklet");
  if (kind == 0) {
    if (m_main->bookletFlags & 1) {
      ClearInserts();
      SetGutter(0, 0, true);  // refused while the booklet is still on: the gutters stay
      m_main->bookletFlags = static_cast<WORD>(m_main->bookletFlags & ~0xD);
      m_main->pagesPerSheet = 1;
      m_main->duplexFlags = static_cast<WORD>(m_main->duplexFlags & ~1);
      m_main->layoutFlags &= ~8u;
    }
    return TRUE;
  }
  if (kind != 1 && kind != 2) return FALSE;
  if (!m_deviceCaps || (m_deviceCaps->dwFlags & 4) == 0) return Fail("SetBooklet", JWPD_ERROR_NOT_AVAILABLE);
  // The PDF and BRAXOL output modules impose no booklet and the sheets never offer one there:
  // a stored booklet would say what the job does not print.
  if (m_setup != nullptr && !qv::devmode::LanguageMakesBooklet(m_setup->pdlCode))
    return Fail("SetBooklet", JWPD_ERROR_NOT_AVAILABLE);
  ClearInserts();
  SetGutter(0, 0, true);
  m_main->bookletFlags = static_cast<WORD>((m_main->bookletFlags & ~0xC) | 1 | (kind == 2 ? 4 : 0));
  m_main->pagesPerSheet = 2;
  m_main->duplexFlags = static_cast<WORD>(m_main->duplexFlags | 1);
  m_main->layoutFlags = (m_main->layoutFlags | 8u) & ~1u;
  m_main->layoutOrder = 12;
  RecalcJobBuffered();
  return TRUE;
}

BOOL CDriverControl::GetBooklet(BYTE* b) {
  QV_SETTINGS_NEED(m_main, "GetBooklet");
  QV_SETTINGS_NEED_BLOCK(b, "GetBooklet");
  const WORD f = m_main->bookletFlags;
  Put32(b, 0, (f & 1) == 0 ? 0u : ((f & 0xC) != 0 ? 2u : 1u));
  return TRUE;
}

BOOL CDriverControl::SetGutter(FLOAT first, FLOAT second, bool flag) {
  QV_SETTINGS_UNLOCKED("SetGutter");
  QV_SETTINGS_NEED(m_main, "SetGutter");
  if (m_main->bookletFlags & 1) return Fail("SetGutter", JWPD_ERROR_NOT_AVAILABLE);
  constexpr FLOAT kMax = 0.80315f;
  if (!(first >= 0.0f && first <= kMax) || !(second >= 0.0f && second <= kMax)) return FALSE;
  m_main->leftGutter = first;
  m_main->topGutter = second;
  SetBits(m_main->flags, MAIN_FLAG_GUTTER_OFF, !flag);
  return TRUE;
}

BOOL CDriverControl::GetGutter(BYTE* b) {
  QV_SETTINGS_NEED(m_main, "GetGutter");
  QV_SETTINGS_NEED_BLOCK(b, "GetGutter");
  const double left = m_main->leftGutter;
  const double top = m_main->topGutter;
  PutF32(b, 0, static_cast<FLOAT>(left));
  PutF32(b, 4, static_cast<FLOAT>(top));
  PutFlag(b, 8, (m_main->flags & MAIN_FLAG_GUTTER_OFF) == 0);
  return TRUE;
}

BOOL CDriverControl::SetPoster(const BYTE* b) {
  QV_SETTINGS_UNLOCKED("SetPoster");
  QV_SETTINGS_NEED(m_devMode, "SetPoster");
  WORD columns, rows;
  std::memcpy(&columns, b, 2);
  std::memcpy(&rows, b + 2, 2);
  if (columns != rows || columns < 1 || columns > 5) return FALSE;
  BYTE* s = FindSection(PRIVATE_DATA_ID_POSTER, PRIVATE_DATA_SIZE_POSTER);
  if (s == nullptr) return Fail("SetPoster", JWPD_ERROR_NOT_AVAILABLE);
  if (U32(b, 8) > 0xFFFF) return FALSE;
  const DWORD marks = U32(b, 4);
  const DWORD overlap = U32(b, 12);
  const WORD format = static_cast<WORD>(U32(b, 8));
  const WORD zero = 0;
  Put32(s, kPosterLayout, (static_cast<DWORD>(rows) << 16) | columns);
  Put32(s, kPosterTileCount, static_cast<DWORD>(columns) * rows);
  Put32(s, kPosterCrop, marks & 1);
  Put32(s, kPosterAssembly, (marks >> 1) & 1);
  std::memcpy(s + kPosterFormat, &format, 2);
  Put32(s, kPosterOverlapWidth, overlap);
  Put32(s, kPosterOverlapOn, overlap != 0 ? 1 : 0);
  std::memcpy(s + kPosterRange, &zero, 2);
  s[kPosterRangeText] = 0;
  // The main section's request flag goes with the layout, as the Layout tab sets it: without
  // it the job would replay the page per tile without enlarging it.
  if (m_main != nullptr) SetBits(m_main->flags, MAIN_FLAG_POSTER, columns > 1);
  return TRUE;
}

BOOL CDriverControl::GetPoster(BYTE* b) {
  QV_SETTINGS_NEED(m_devMode, "GetPoster");
  QV_SETTINGS_NEED_BLOCK(b, "GetPoster");
  BYTE* s = FindSection(PRIVATE_DATA_ID_POSTER, PRIVATE_DATA_SIZE_POSTER);
  if (s == nullptr) return FALSE;
  const DWORD layout = U32(s, kPosterLayout);
  const WORD columns = static_cast<WORD>(layout & 0xFFFF);
  const WORD rows = static_cast<WORD>(layout >> 16);
  WORD format;
  std::memcpy(&format, s + kPosterFormat, 2);
  std::memcpy(b, &columns, 2);
  std::memcpy(b + 2, &rows, 2);
  Put32(b, 4, (U32(s, kPosterCrop) != 0 ? 1u : 0u) | (U32(s, kPosterAssembly) != 0 ? 2u : 0u));
  Put32(b, 8, format);
  Put32(b, 12, U32(s, kPosterOverlapWidth));
  return TRUE;
}

// ---- output bin and finishing

BOOL CDriverControl::SetOutputBin(LONG number, LONG value) {
  QV_SETTINGS_UNLOCKED("SetOutputBin");
  QV_SETTINGS_NEED(m_main && m_model, "SetOutputBin");
  if (number >= 0 && number == m_main->outputBinIndex) return TRUE;
  const MD_OUTPUT_BIN_ENTRY* e = FindOutputBin(number, value);
  if (e == nullptr) return FALSE;
  const MD_OUTPUT_BIN* r = m_model->FindOutputBinByIndex(static_cast<SHORT>(e->Index));
  if (r == nullptr) return FALSE;
  MAIN_PRIVATE_DATA& m = *m_main;
  m.outputBinIndex = static_cast<WORD>(e->Index);
  SetBits(m.flags, MAIN_FLAG_BIN_FACEUP, (e->Flags & MD_BIN_DIRECTION2) != 0);
  m.flags &= ~(MAIN_FLAG_FINISHING | MAIN_FLAG_SEPARATION_ROTATE | MAIN_FLAG_SEPARATION_OFFSET);
  SetBits(m.flags, MAIN_FLAG_PLAIN_OUTPUT_BIN, r->ValueID == 0 && r->Direction == 0);
  SetBits(m.flags, MAIN_FLAG_BIN_OFFSET, (e->Flags & MD_BIN_OFFSET) != 0);
  m.mailbox = static_cast<WORD>((m.mailbox & 0xC000) | ((e->Flags & MD_BIN_MAILBOX) ? 0x2000 : 0));
  m.staple = static_cast<WORD>((m.staple & 0xFF) | ((e->Flags & MD_BIN_STAPLE) ? 0x100 : 0));
  m.punch = static_cast<WORD>((e->Flags & MD_BIN_PUNCH) ? 0x4000 : 0);
  RecalcJobBuffered();
  return TRUE;
}

BOOL CDriverControl::GetOutputBin(BYTE* b) {
  QV_SETTINGS_NEED(m_main && b, "GetOutputBin");
  Put32(b, 0, m_main->outputBinIndex);
  return TRUE;
}

BOOL CDriverControl::SetMailBox(bool on, LONG number) {
  QV_SETTINGS_UNLOCKED("SetMailBox");
  QV_SETTINGS_NEED(m_main, "SetMailBox");
  const MD_OUTPUT_BIN_ENTRY* e = CurrentBinEntry();
  if (e == nullptr || (e->Flags & MD_BIN_MAILBOX) == 0) return Fail("SetMailBox", JWPD_ERROR_NOT_AVAILABLE);
  if (on && (number < 0 || number > 0xFFF)) return FALSE;
  WORD w = static_cast<WORD>(m_main->mailbox & ~0x1FFF);
  if (on) w = static_cast<WORD>(w | 0x1000 | number);
  m_main->mailbox = w;
  return TRUE;
}

BOOL CDriverControl::GetMailBox(BYTE* b) {
  QV_SETTINGS_NEED(m_main && b, "GetMailBox");
  const bool on = (m_main->mailbox & 0x1000) != 0;
  PutFlag(b, 0, on);
  if (on) Put32(b, 4, m_main->mailbox & 0xFFF);
  return TRUE;
}

BOOL CDriverControl::SetFinish(bool collate, LONG separation, bool third) {
  QV_SETTINGS_UNLOCKED("SetFinish");
  QV_SETTINGS_NEED(m_devMode && m_main, "SetFinish");
  if (separation < 0 || separation > 2) return FALSE;
  SetBits(m_main->flags, MAIN_FLAG_COLLATE, collate);
  m_devMode->dmCollate = collate ? 1 : 0;
  SetBits(m_main->flags, MAIN_FLAG_SEPARATION_ROTATE, separation == 1);
  SetBits(m_main->flags, MAIN_FLAG_SEPARATION_OFFSET, separation == 2);
  SetBits(m_main->flags, MAIN_FLAG_FINISHING, third);
  RecalcJobBuffered();
  return TRUE;
}

BOOL CDriverControl::GetFinish(BYTE* b) {
  QV_SETTINGS_NEED(m_main, "GetFinish");
  QV_SETTINGS_NEED_BLOCK(b, "GetFinish");
  const DWORD f = m_main->flags;
  PutFlag(b, 0, (f & MAIN_FLAG_COLLATE) != 0);
  Put32(b, 4, (f & MAIN_FLAG_SEPARATION_ROTATE) ? 1u : ((f & MAIN_FLAG_SEPARATION_OFFSET) ? 2u : 0u));
  PutFlag(b, 8, (f & MAIN_FLAG_FINISHING) != 0);
  return TRUE;
}

BOOL CDriverControl::SetStaple(bool on, LONG position) {
  QV_SETTINGS_UNLOCKED("SetStaple");
  QV_SETTINGS_NEED(m_main, "SetStaple");
  const MD_OUTPUT_BIN_ENTRY* e = CurrentBinEntry();
  if (e == nullptr || (e->Flags & MD_BIN_STAPLE) == 0) return Fail("SetStaple", JWPD_ERROR_NOT_AVAILABLE);
  if (position < 0 || position > 0xFF) return FALSE;
  m_main->staple = static_cast<WORD>((m_main->staple & ~0x2FF) | (on ? 0x200 : 0) | position);
  return TRUE;
}

BOOL CDriverControl::GetStaple(BYTE* b) {
  QV_SETTINGS_NEED(m_main, "GetStaple");
  QV_SETTINGS_NEED_BLOCK(b, "GetStaple");
  const bool on = (m_main->staple & 0x200) != 0;
  PutFlag(b, 0, on);
  if (on) Put32(b, 4, m_main->staple & 0xFF);
  return TRUE;
}

BOOL CDriverControl::SetPunch(bool on, LONG kind) {
  QV_SETTINGS_UNLOCKED("SetPunch");
  QV_SETTINGS_NEED(m_main, "SetPunch");
  const MD_OUTPUT_BIN_ENTRY* e = CurrentBinEntry();
  if (e == nullptr || (e->Flags & MD_BIN_PUNCH) == 0) return Fail("SetPunch", JWPD_ERROR_NOT_AVAILABLE);
  if (kind < 0 || kind > 0x3FFF) return FALSE;
  m_main->punch = static_cast<WORD>((m_main->punch & 0x4000) | (on ? 0x8000 : 0) | kind);
  return TRUE;
}

BOOL CDriverControl::GetPunch(BYTE* b) {
  QV_SETTINGS_NEED(m_main, "GetPunch");
  QV_SETTINGS_NEED_BLOCK(b, "GetPunch");
  const bool on = (m_main->punch & 0x8000) != 0;
  PutFlag(b, 0, on);
  if (on) Put32(b, 4, m_main->punch & 0x3FFF);
  return TRUE;
}

BOOL CDriverControl::SetSeparation(LONG separation) {
  QV_SETTINGS_UNLOCKED("SetSeparation");
  QV_SETTINGS_NEED(m_main, "SetSeparation");
  switch (separation) {
    case 0:
      m_main->flags &= ~(MAIN_FLAG_SEPARATION_OFFSET | MAIN_FLAG_SEPARATION_ROTATE);
      return TRUE;
    case 1:
      if (!SetSeparationHelper()) return Fail("SetSeparation", JWPD_ERROR_NOT_AVAILABLE);
      m_main->flags = (m_main->flags | MAIN_FLAG_SEPARATION_OFFSET) & ~MAIN_FLAG_SEPARATION_ROTATE;
      return TRUE;
    case 2:
      if (!IsSeparationRotateAvailable()) return Fail("SetSeparation", JWPD_ERROR_NOT_AVAILABLE);
      m_main->flags = (m_main->flags | MAIN_FLAG_SEPARATION_ROTATE) & ~MAIN_FLAG_SEPARATION_OFFSET;
      return TRUE;
    default:
      return Fail("SetSeparation", JWPD_ERROR_OUT_OF_RANGE);
  }
}

BOOL CDriverControl::GetSeparation(BYTE* b) {
  QV_SETTINGS_NEED(m_main, "GetSeparation");
  QV_SETTINGS_NEED_BLOCK(b, "GetSeparation");
  const DWORD f = m_main->flags;
  Put32(b, 0, (f & MAIN_FLAG_SEPARATION_OFFSET) ? 1u : ((f & MAIN_FLAG_SEPARATION_ROTATE) ? 2u : 0u));
  return TRUE;
}

BOOL CDriverControl::GetDeviceCaps(BYTE* b) {
  QV_SETTINGS_NEED_BLOCK(b, "GetDeviceCaps");
  QV_SETTINGS_NEED(m_deviceCaps, "GetDeviceCaps");
  std::memcpy(b, m_deviceCaps.get(), sizeof(JWPD_DEVICE_CAPS));
  return TRUE;
}
