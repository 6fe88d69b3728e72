// Brushes: a solid colour, or a hatch or pattern realised on demand by the target's driver.
#include <cstring>

#include "ddi/objects.h"

namespace qv::ddi {
namespace detail {
BrushImpl::~BrushImpl() {
  if (pattern) EngDeleteSurface(reinterpret_cast<HSURF>(pattern));
}
}  // namespace detail

namespace {
// Hatch rows, top row first, bit 1 where the line runs: GDI's hatch patterns show the hatch
// colour at index 1 of their translation and the background at index 0.
constexpr BYTE kHatch[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // HS_HORIZONTAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL
    {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};
}  // namespace

Ptr<BRUSHOBJ> MakeSolidBrush(ULONG deviceColor, COLORREF rgb) {
  auto b = std::make_unique<detail::BrushImpl>();
  b->iSolidColor = deviceColor;
  b->pvRbrush = nullptr;
  b->flColorType = 0;
  b->rgb = rgb;
  return Ptr<BRUSHOBJ>(b.release());
}

Ptr<BRUSHOBJ> MakeHatchBrush(SURFOBJ* target, ULONG hatchStyle, COLORREF hatchColor, COLORREF background) {
  if (hatchStyle >= HS_DDI_MAX) return nullptr;
  HBITMAP bm = EngCreateBitmap(SIZEL{8, 8}, 4, BMF_1BPP, BMF_TOPDOWN, nullptr);
  if (!bm) return nullptr;
  SURFOBJ* so = EngLockSurface(reinterpret_cast<HSURF>(bm));
  for (int y = 0; y < 8; ++y) static_cast<BYTE*>(so->pvScan0)[y * so->lDelta] = kHatch[hatchStyle][y];
  const RGBQUAD pal[2] = {{GetBValue(background), GetGValue(background), GetRValue(background), 0},
                          {GetBValue(hatchColor), GetGValue(hatchColor), GetRValue(hatchColor), 0}};
  auto b = std::make_unique<detail::BrushImpl>();
  b->iSolidColor = BRUSHOBJ_NOTSOLID;
  b->pvRbrush = nullptr;
  b->flColorType = 0;
  b->rgb = hatchColor;
  b->target = target;
  b->pattern = bm;
  b->xlate = MakeXlate(pal, PAL_INDEXED, PAL_RGB);
  b->iHatch = hatchStyle;
  return Ptr<BRUSHOBJ>(b.release());
}

Ptr<BRUSHOBJ> MakePatternBrush(SURFOBJ* target, HBITMAP pattern, Ptr<XLATEOBJ> xlate) {
  auto b = std::make_unique<detail::BrushImpl>();
  b->iSolidColor = BRUSHOBJ_NOTSOLID;
  b->pvRbrush = nullptr;
  b->flColorType = 0;
  b->target = target;
  b->pattern = pattern;
  b->xlate = std::move(xlate);
  b->iHatch = HS_DDI_MAX;
  return Ptr<BRUSHOBJ>(b.release());
}

void Deleter::operator()(BRUSHOBJ* p) const noexcept { delete static_cast<detail::BrushImpl*>(p); }

}  // namespace qv::ddi

using qv::ddi::detail::BrushImpl;

extern "C" {

PVOID BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj) {
  if (!pbo) return nullptr;
  auto* b = static_cast<BrushImpl*>(pbo);
  try {
    const size_t n = (static_cast<size_t>(cj) + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
    auto block = std::make_unique<std::max_align_t[]>(n == 0 ? 1 : n);
    std::memset(block.get(), 0, (n == 0 ? 1 : n) * sizeof(std::max_align_t));
    b->rbrush = std::move(block);
    b->pvRbrush = b->rbrush.get();
    return b->pvRbrush;
  } catch (...) {
    return nullptr;
  }
}

PVOID BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo) {
  if (!pbo) return nullptr;
  auto* b = static_cast<BrushImpl*>(pbo);
  if (b->pvRbrush || b->realizing || !b->target) return b->pvRbrush;
  // Through void*: the table holds every entry point as one generic function type.
  auto realize = reinterpret_cast<PFN_DrvRealizeBrush>(
      reinterpret_cast<void*>(qv::ddi::DriverFunction(b->target->hdev, INDEX_DrvRealizeBrush)));
  if (!realize) return nullptr;
  SURFOBJ* pattern = b->pattern ? EngLockSurface(reinterpret_cast<HSURF>(b->pattern)) : nullptr;
  b->realizing = true;  // a driver that asks again from inside its realisation gets NULL
  const BOOL ok = realize(pbo, b->target, pattern, nullptr, b->xlate.get(), b->iHatch);
  b->realizing = false;
  return ok ? b->pvRbrush : nullptr;
}

ULONG BRUSHOBJ_ulGetBrushColor(BRUSHOBJ* pbo) {
  return pbo ? static_cast<BrushImpl*>(pbo)->rgb : 0xFFFFFFFF;
}

}  // extern "C"
