// DrvQueryDeviceSupport: whether GDI may hand a JPEG image to the printer unconverted.
#include <cstring>
#include <vector>

#include "CNtKernel.h"
#include "device/CPrinter.h"
#include "escape/JpegProbe.h"
#include "main_private_data.h"
#include "platform/spooler.h"

namespace {

constexpr ULONG kMinJpegSize = 16384;
constexpr WORD kColorModeMask = 0x7;
constexpr WORD kColorModeMonochrome = 2;

// Takes the JPEG pass-through switch from the printer's current "Setup" value; when the value
// cannot be read the device's copy keeps the switch it had.
void RefreshJpegSwitch(CPrinter& dev) {
  std::u16string name = u"Setup";
  DWORD type = 0;
  DWORD needed = 0;
  GetPrinterDataW(dev.GetPrinterHandle(), name.data(), &type, nullptr, 0, &needed);
  if (needed < offsetof(PRINTER_SETUP_BLOCK, lockFlags) + sizeof(DWORD)) return;
  std::vector<BYTE> value(needed);
  DWORD got = 0;
  if (GetPrinterDataW(dev.GetPrinterHandle(), name.data(), &type, value.data(), needed, &got) != ERROR_SUCCESS) return;
  if (got < offsetof(PRINTER_SETUP_BLOCK, lockFlags) + sizeof(DWORD)) return;
  DWORD flags;
  std::memcpy(&flags, value.data() + offsetof(PRINTER_SETUP_BLOCK, lockFlags), sizeof flags);
  PRINTER_SETUP_BLOCK* setup = dev.GetSetup();
  setup->lockFlags = (setup->lockFlags & ~CPrinter::kSetupJpegPassThroughOff) | (flags & CPrinter::kSetupJpegPassThroughOff);
}

bool LanguageTakesJpeg(CPrinter& dev) {
  if (dev.IsRasterOnly()) return false;
  const BYTE lang = dev.GetOutputLanguage();
  if (lang == CPrinter::kLanguageVpdl) return true;
  if (lang != CPrinter::kLanguagePclXl || !dev.IsColorModel()) return false;
  const MAIN_PRIVATE_DATA* m = dev.GetMainPrivateData();
  return m && (m->colorMode & kColorModeMask) != kColorModeMonochrome;
}

}  // namespace

BOOL CNtKernel::DrvQueryDeviceSupport(SURFOBJ* pso, XLATEOBJ*, XFORMOBJ*, ULONG iType, ULONG cjIn, PVOID pvIn, ULONG,
                                      PVOID) {
  try {
    CPrinter* dev = CPrinter::FromSurface(pso);
    if (!dev) return FALSE;
    // The cheap tests first: reading the printer's setup is worth it only for a JPEG that
    // could pass.
    if (iType != QDS_CHECKJPEGFORMAT || !pvIn || cjIn < kMinJpegSize) return FALSE;
    if (!LanguageTakesJpeg(*dev)) return FALSE;
    RefreshJpegSwitch(*dev);
    if (dev->GetSetup()->lockFlags & CPrinter::kSetupJpegPassThroughOff) return FALSE;
    return qv::escape::IsPassableJpeg(static_cast<const BYTE*>(pvIn), cjIn) ? TRUE : FALSE;
  } catch (...) {
    return FALSE;
  }
}
