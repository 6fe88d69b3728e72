// GDIINFO and DEVINFO: what the device reports of itself to GDI at DrvEnablePDEV.
#include <algorithm>
#include <cstring>

#include "device/CPrinter.h"
#include "device/DeviceBytes.h"
#include "main_private_data.h"
#include "platform/gdi_text.h"

using qv::device::MulDivRound;
using qv::device::Rd16;
using qv::device::Rd32;

namespace {

constexpr ULONG kGdiInfoVersion = 0x410;
constexpr ULONG kDtRasPrinter = 2;
// TC_OP_CHARACTER, TC_OP_STROKE, TC_CP_STROKE, TC_CR_ANY, TC_SA_DOUBLE, TC_SA_INTEGER,
// TC_SA_CONTIN, TC_UA_ABLE, TC_SO_ABLE.
constexpr FLONG kTextCaps = 0x19D7;
constexpr ULONG kHtPatSize8x8 = 6;
constexpr ULONG kHtFormat1Bpp = 0;
constexpr ULONG kHtFormat24Bpp = 6;
constexpr FLONG kHtFlagHasBlackDye = 2;
constexpr FLONG kGraphicsCaps = 0x240005FF;
constexpr FLONG kGcapsDontJournal = 0x2000;
constexpr FLONG kGcaps2Jpeg = 1;
constexpr WORD kManualDuplex = 0x2;  // duplex word bit 1
constexpr WORD kSetupVpdlOption = 0x4;  // vpdlOptions (232) bit 2
constexpr ULONG kPalRgb = 0x04;

struct Geometry {
  LONG printableWidth, printableHeight, leftMargin, topMargin;
};

// Portrait: paper geometry words 4, 5, 2, 3 (bytes 50, 52, 46, 48); landscape: 8, 9, 6, 7.
Geometry GeometryOf(const MAIN_PRIVATE_DATA& m, bool portrait) {
  const WORD* g = m.paperGeometry;
  return portrait ? Geometry{g[4], g[5], g[2], g[3]} : Geometry{g[8], g[9], g[6], g[7]};
}

BYTE CharSetOf(USHORT ansiCodePage) {
  switch (ansiCodePage) {
    case 866: return 204;
    case 874: return 222;
    case 932: return 128;
    case 936: return 134;
    case 949: return 129;
    case 950: return 136;
    case 1250: return 238;
    case 1252: return 163;
    case 1253: return 161;
    case 1254: return 162;
    case 1255: return 177;
    case 1256: return 178;
    case 1257: return 186;
    case 1361: return 130;
    default: return 0;
  }
}

void SetFace(LOGFONTW& lf, const char16_t* face) {
  std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), u'\0');
  for (size_t i = 0; face[i] && i + 1 < LF_FACESIZE; ++i) lf.lfFaceName[i] = face[i];
}

}  // namespace

bool CPrinter::SetupGDIInfo(GDIINFO* pGdiInfo, ULONG cjGdiInfo) {
  const DEVMODEW* dm = GetDevMode();
  if (!dm || !m_pMain || !m_pBaseFeatures || !m_pResolution) return false;
  const bool portrait = dm->dmOrientation == DMORIENT_PORTRAIT;
  const LONG quality = dm->dmPrintQuality;
  const LONG yres = dm->dmYResolution;
  const LONG scale = dm->dmScale;
  const LONG xdpi = portrait ? quality : yres;
  const LONG ydpi = portrait ? yres : quality;
  const LONG refX = Rd16(m_pBaseFeatures, kBaseRefResolutionAt);
  const LONG refY = Rd16(m_pBaseFeatures, kBaseRefResolutionAt + 2);
  const Geometry geo = GeometryOf(*m_pMain, portrait);

  GDIINFO g{};
  g.ulVersion = kGdiInfoVersion;
  g.ulTechnology = kDtRasPrinter;
  g.ulHorzRes = static_cast<ULONG>(MulDivRound(geo.printableWidth, quality, refX));
  g.ulVertRes = static_cast<ULONG>(MulDivRound(geo.printableHeight, yres, refY));
  g.ulHorzSize = static_cast<ULONG>(MulDivRound(static_cast<LONG>(g.ulHorzRes), 2540, xdpi * scale));
  g.ulVertSize = static_cast<ULONG>(MulDivRound(static_cast<LONG>(g.ulVertRes), 2540, ydpi * scale));
  switch (m_pResolution[kResolutionColorFormatAt]) {
    case 2: g.cBitsPixel = 24; break;
    case 1:
    case 3: g.cBitsPixel = (IsRasterOnly() && !IsColorModel()) ? 8 : 1; break;
    default: g.cBitsPixel = 1; break;
  }
  g.cPlanes = 1;
  g.ulNumColors = 8;
  g.flRaster = 0;
  g.ulLogPixelsX = static_cast<ULONG>(MulDivRound(xdpi, scale, 100));
  g.ulLogPixelsY = static_cast<ULONG>(MulDivRound(ydpi, scale, 100));
  g.flTextCaps = kTextCaps;
  g.ulAspectX = static_cast<ULONG>(xdpi);
  g.ulAspectY = static_cast<ULONG>(ydpi);
  g.ulAspectXY = static_cast<ULONG>(MulDivRound(xdpi, 14142, 10000));
  g.xStyleStep = 1;
  g.yStyleStep = 1;
  g.denStyleStep = xdpi / 25;
  g.ptlPhysOffset.x = MulDivRound(geo.leftMargin, xdpi, 254);
  g.ptlPhysOffset.y = MulDivRound(geo.topMargin, ydpi, 254);
  g.szlPhysSize.cx = MulDivRound(m_pMain->paperGeometry[0], xdpi, 254);
  g.szlPhysSize.cy = MulDivRound(m_pMain->paperGeometry[1], ydpi, 254);
  if (dm->dmOrientation == DMORIENT_LANDSCAPE) std::swap(g.szlPhysSize.cx, g.szlPhysSize.cy);
  g.ulNumPalReg = 8;
  static_assert(sizeof(COLORINFO) == 30 * sizeof(LONG));
  std::memcpy(&g.ciDevice, m_pBaseFeatures + kBaseColorInfoAt, sizeof(COLORINFO));
  g.ulDevicePelsDPI = static_cast<ULONG>(MulDivRound(xdpi, scale, 100));
  g.ulPrimaryOrder = 0;  // PRIMARY_ORDER_ABC
  g.ulHTPatternSize = kHtPatSize8x8;
  g.ulHTOutputFormat = g.cBitsPixel == 24 ? kHtFormat24Bpp : kHtFormat1Bpp;
  g.flHTFlags = kHtFlagHasBlackDye;
  g.ulPanningHorzRes = g.ulHorzRes;
  g.ulPanningVertRes = g.ulVertRes;

  m_gdiInfo = g;
  m_cxPage = g.ulHorzRes;
  m_cyPage = g.ulVertRes;
  if (pGdiInfo) std::memcpy(pGdiInfo, &g, std::min<size_t>(cjGdiInfo, sizeof g));
  return true;
}

bool CPrinter::SetupDevInfo(DEVINFO* pDevInfo, ULONG cjDevInfo) {
  const DEVMODEW* dm = GetDevMode();
  if (!dm || !m_pMain) return false;

  // EMF spooling is switched off (GCAPS_DONTJOURNAL) unless the model allows it.
  const DWORD s = m_pBaseFeatures ? Rd32(m_pBaseFeatures, kBaseEmfFlagsAt) : 0;
  const bool manualDuplex = (m_pMain->duplexFlags & kManualDuplex) != 0;
  const bool emfRule = (m_pMain->flags & kMainEmfRule) != 0;
  const bool support = (s & kBaseEMFSupport) != 0;
  const bool checkBox = (s & kBaseEMFcheckBox) != 0;
  bool dontJournal;
  if (!support && !checkBox) {
    dontJournal = !manualDuplex;
  } else if (s & kBaseZADARidiv) {
    dontJournal = (support && (!checkBox || emfRule)) ? false : !manualDuplex;
  } else if (checkBox && emfRule) {
    const BYTE lang = GetOutputLanguage();
    dontJournal = !manualDuplex && (lang >= 4 || (lang == kLanguageVpdl && (m_setup.vpdlOptions & kSetupVpdlOption)));
  } else {
    dontJournal = !manualDuplex;
  }

  USHORT oem = 0;
  USHORT ansi = 0;
  EngGetCurrentCodePage(&oem, &ansi);

  DEVINFO d{};
  d.flGraphicsCaps = kGraphicsCaps | (dontJournal ? kGcapsDontJournal : 0);
  LOGFONTW base{};
  base.lfHeight = MulDivRound(dm->dmYResolution, 150, 1000);
  base.lfWeight = 400;
  d.lfDefaultFont = base;
  d.lfDefaultFont.lfCharSet = CharSetOf(ansi);
  d.lfDefaultFont.lfPitchAndFamily = 0x31;  // FIXED_PITCH | FF_MODERN
  SetFace(d.lfDefaultFont, u"Courier");
  d.lfAnsiVarFont = base;
  d.lfAnsiVarFont.lfPitchAndFamily = 0x22;  // VARIABLE_PITCH | FF_SWISS
  SetFace(d.lfAnsiVarFont, u"Helvetica");
  d.lfAnsiFixFont = base;
  d.lfAnsiFixFont.lfPitchAndFamily = 0x31;
  SetFace(d.lfAnsiFixFont, u"Courier");
  d.cFonts = static_cast<ULONG>(-1);
  d.iDitherFormat = BMF_24BPP;
  d.cxDither = 0;
  d.cyDither = 0;
  if (m_devInfo.hpalDefault) EngDeletePalette(m_devInfo.hpalDefault);
  // Without a palette the device goes on: GDI then uses its own.
  d.hpalDefault = EngCreatePalette(kPalRgb, 0, nullptr, 0, 0, 0);
  d.flGraphicsCaps2 = kGcaps2Jpeg;

  m_devInfo = d;
  if (pDevInfo) std::memcpy(pDevInfo, &d, std::min<size_t>(cjDevInfo, sizeof d));
  return true;
}
