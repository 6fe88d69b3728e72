// MxdcGetPDEVAdjustment: the XPS document converter's questions about the device's page.
#include <cstring>
#include <vector>

#include "ModelRecords.h"
#include "PrinterCache.h"
#include "UiExports.h"
#include "UiPrinterData.h"
#include "main_private_data.h"
#include "platform/spooler.h"
#include "printer_setup.h"
#include "printerdata/BaseFeatureKeys.h"

namespace {

constexpr BYTE kNoSetupPdl = 11;
constexpr LONG kUserMargin = 4200;  // micrometres on each side of a user-defined size

LONG MulDivRound(LONG a, LONG b, LONG c) {
  if (c == 0) return 0;
  // Halves round away from zero.
  const long long n = static_cast<long long>(a) * b;
  const long long half = (c > 0 ? c : -static_cast<long long>(c)) / 2;
  const bool negative = (n < 0) != (c < 0);
  const long long magnitude = (n < 0 ? -n : n) + half;
  const long long q = magnitude / (c > 0 ? c : -static_cast<long long>(c));
  return static_cast<LONG>(negative ? -q : q);
}

// Left, top, right and bottom of the printable area in micrometres.
void ImageableArea(CPrinterData& pd, const DEVMODEW* dm, const MAIN_PRIVATE_DATA* main, LONG area[4]) {
  const WORD index = main->paperIndex;
  if (dm->dmPaperSize == DMPAPER_USER || index >= pd.GetModelRecordCount(MDT_MEDIA_SIZE)) {
    area[0] = area[1] = kUserMargin;
    if (dm->dmPaperSize == DMPAPER_USER && dm->dmPaperWidth != 0 && dm->dmPaperLength != 0) {
      area[2] = (dm->dmPaperWidth - 42) * 100;
      area[3] = (dm->dmPaperLength - 42) * 100;
    } else {
      // The user size is held in its own unit: tenths of a millimetre for unit 2, else
      // thousandths of an inch.
      const float factor = (main->paperFlags & 0xFu) == 2 ? 100.0f : 25.4f;
      area[2] = static_cast<LONG>(static_cast<float>(main->paperCustomWidth) * factor - 4200.0f);
      area[3] = static_cast<LONG>(static_cast<float>(main->paperCustomLength) * factor - 4200.0f);
    }
    return;
  }
  const BYTE* size = reinterpret_cast<const BYTE*>(pd.GetModelRecord(MDT_MEDIA_SIZE, index));
  if (size == nullptr) return;
  const auto ms = MdGet<MD_MEDIA_SIZE>(size);
  area[0] = ms.PageOffsetPort[0] * 100;
  area[1] = ms.PageOffsetPort[1] * 100;
  area[2] = (ms.PageSize[0] - ms.PageOffsetPort[0]) * 100;
  area[3] = (ms.PageSize[1] - ms.PageOffsetPort[1]) * 100;
  const PRINTER_SETUP_BLOCK* setup = pd.GetPrinterSetup();
  const BYTE pdl = setup ? setup->pdlCode : kNoSetupPdl;
  const LONG count = pd.GetModelRecordCount(MDT_PDL_MEDIA_SIZE);
  for (LONG i = 0; i < count; ++i) {
    const BYTE* rec = reinterpret_cast<const BYTE*>(pd.GetModelRecord(MDT_PDL_MEDIA_SIZE, static_cast<WORD>(i)));
    if (rec == nullptr) continue;
    const auto pm = MdGet<MD_PDL_MEDIA_SIZE>(rec);
    if (pm.PdlCode != pdl || pm.ValueID != static_cast<WORD>(dm->dmPaperSize)) continue;
    area[0] = pm.PageOffsetPort[0] * 100;
    area[1] = pm.PageOffsetPort[1] * 100;
    const BYTE* base = pd.GetBaseFeatures();
    if (base != nullptr) {
      const LONG refX = qv::printerdata::BaseFeature(base, "RefResolution");
      const LONG refY = MdGet<MD_BASE>(base).RefResolution[1];
      area[2] = area[0] + MulDivRound(pm.PrintablePort[0] * 100, 254, refX);
      area[3] = area[1] + MulDivRound(pm.PrintablePort[1] * 100, 254, refY);
    } else {
      area[2] = ms.PageSize[0] * 100 - area[0];
      area[3] = ms.PageSize[1] * 100 - area[1];
    }
    break;
  }
}

}  // namespace

HRESULT MxdcGetPDEVAdjustment(HANDLE hPrinter, ULONG cbDevMode, const DEVMODEW* pDevMode, ULONG /*ulReserved4*/,
                              PVOID /*pReserved5*/, ULONG ulRequest, PrintPropertiesCollection* pProperties) {
  try {
    if (ulRequest == 0 || pProperties == nullptr || hPrinter == nullptr) return E_FAIL;
    // The DEVMODE must lie whole inside the size the caller gave.
    if (pDevMode == nullptr || cbDevMode < sizeof(DEVMODEW) || pDevMode->dmSize < sizeof(DEVMODEW) ||
        static_cast<ULONG>(pDevMode->dmSize) + pDevMode->dmDriverExtra > cbDevMode) {
      return E_FAIL;
    }
    CUiPrinterData pd;
    const std::u16string name = PrinterNameOfHandle(hPrinter, 2);
    if (!name.empty()) pd.Setup(hPrinter, name.c_str(), 2, true, true, 0, false);
    std::vector<BYTE> copy(reinterpret_cast<const BYTE*>(pDevMode),
                           reinterpret_cast<const BYTE*>(pDevMode) + pDevMode->dmSize + pDevMode->dmDriverExtra);
    auto* dm = reinterpret_cast<DEVMODEW*>(copy.data());
    auto* section = pd.FindPrivateDataById(dm, 1);
    if (section == nullptr) return E_FAIL;
    const BYTE* sectionEnd = reinterpret_cast<const BYTE*>(section) + sizeof(MAIN_PRIVATE_DATA);
    if (sectionEnd > copy.data() + copy.size()) return E_FAIL;
    const auto* main = reinterpret_cast<const MAIN_PRIVATE_DATA*>(section);
    if (pProperties->numberOfProperties != 0 && pProperties->propertiesCollection == nullptr) return E_FAIL;
    for (ULONG i = 0; i < pProperties->numberOfProperties; ++i) {
      PrintNamedProperty& p = pProperties->propertiesCollection[i];
      if (p.propertyName == nullptr || *p.propertyName == 0) continue;
      const std::u16string_view pname(p.propertyName);
      if (pname == u"MxdcImageableArea") {
        p.propertyValue.ePropertyType = kPropertyTypeBuffer;
        void* buffer = p.propertyValue.value.propertyBlob.pBuf;
        // A buffer is filled only when it holds the four values.
        const bool fits = buffer != nullptr && p.propertyValue.value.propertyBlob.cbBuf >= 16;
        p.propertyValue.value.propertyBlob.cbBuf = 16;
        if (fits) {
          LONG area[4] = {0, 0, 0, 0};
          ImageableArea(pd, dm, main, area);
          std::memcpy(buffer, area, sizeof area);
        }
      } else if (pname == u"MxdcDotsPerInch") {
        p.propertyValue.ePropertyType = kPropertyTypeInt32;
        p.propertyValue.value.propertyInt32 = static_cast<LONG>(main->xResolution);
      }
    }
    return S_OK;
  } catch (...) {
    return E_FAIL;
  }
}
