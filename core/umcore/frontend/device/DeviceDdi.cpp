// The device object's DDI functions: enable, complete, disable, surface and reset.
#include <exception>
#include <memory>
#include <new>

#include "CNtKernel.h"
#include "controller/CUserDriver.h"
#include "device/CPrinter.h"
#include "journal/Journal.h"
#include "platform/errors.h"
#include "platform/spooler.h"

namespace {

// HOOK_BITBLT, HOOK_STRETCHBLT, HOOK_TEXTOUT, HOOK_PAINT, HOOK_STROKEPATH, HOOK_FILLPATH,
// HOOK_STROKEANDFILLPATH, HOOK_LINETO, HOOK_COPYBITS, HOOK_STRETCHBLTROP.
constexpr FLONG kSurfaceHooks = HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT | HOOK_PAINT | HOOK_STROKEPATH |
                                HOOK_FILLPATH | HOOK_STROKEANDFILLPATH | HOOK_LINETO | HOOK_COPYBITS |
                                HOOK_STRETCHBLTROP;
static_assert(kSurfaceHooks == 0x25FB);

// A non-zero "UnLoad" value refuses new devices (the driver is being replaced).
bool UnloadRequested(HANDLE hPrinter) {
  std::u16string name = u"UnLoad";
  DWORD type = 0;
  DWORD value = 0;
  DWORD needed = 0;
  if (GetPrinterDataW(hPrinter, name.data(), &type, reinterpret_cast<BYTE*>(&value), sizeof value, &needed) !=
      ERROR_SUCCESS) {
    return false;
  }
  return needed >= sizeof value && value != 0;
}

}  // namespace

DHPDEV CNtKernel::DrvEnablePDEV(DEVMODEW* pdm, LPWSTR pwszLogAddress, ULONG cPat, HSURF* phsurfPatterns, ULONG cjCaps,
                                ULONG* pdevcaps, ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev, LPWSTR /*pwszDeviceName*/,
                                HANDLE hDriver) {
  // A refused device leaves the caller's last error as it was, whatever the reads on the way
  // reported.
  const DWORD lastError = GetLastError();
  auto refuse = [lastError]() -> DHPDEV {
    SetLastError(lastError);
    return nullptr;
  };
  try {
    if (UnloadRequested(hDriver) || !pdm) return refuse();
    std::unique_ptr<CPrinter> dev(new (std::nothrow) CPrinter(hDriver, hdev, pwszLogAddress));
    if (!dev) return refuse();
    if (!dev->ReadSetup()) return refuse();
    if (!dev->SetupDevMode(pdm)) return refuse();
    if (!dev->SetupGDIInfo(reinterpret_cast<GDIINFO*>(pdevcaps), cjCaps)) return refuse();
    if (!dev->SetupDevInfo(pdi, cjDevInfo)) return refuse();
    // The device offers no standard patterns.
    if (phsurfPatterns) {
      for (ULONG i = 0; i < cPat; ++i) phsurfPatterns[i] = nullptr;
    }
    SetLastError(lastError);
    return dev.release()->AsPdev();
  } catch (...) {
    return refuse();
  }
}

void CNtKernel::DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev) {
  if (CPrinter* dev = CPrinter::FromPdev(dhpdev)) dev->SetHdev(hdev);
}

void CNtKernel::DrvDisablePDEV(DHPDEV dhpdev) {
  try {
    delete CPrinter::FromPdev(dhpdev);
  } catch (...) {
  }
}

HSURF CNtKernel::DrvEnableSurface(DHPDEV dhpdev) {
  try {
    CPrinter* dev = CPrinter::FromPdev(dhpdev);
    if (!dev) return nullptr;
    if (HSURF old = dev->GetSurface()) {
      EngDeleteSurface(old);
      dev->SetSurface(nullptr);
    }
    const SIZEL size{static_cast<LONG>(dev->GetPageWidth()), static_cast<LONG>(dev->GetPageHeight())};
    HSURF hsurf = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(dev), size, BMF_24BPP);
    if (!hsurf) return nullptr;
    if (!EngAssociateSurface(hsurf, dev->GetHdev(), kSurfaceHooks)) {
      EngDeleteSurface(hsurf);
      return nullptr;
    }
    dev->SetSurface(hsurf);
    return hsurf;
  } catch (...) {
    return nullptr;
  }
}

void CNtKernel::DrvDisableSurface(DHPDEV dhpdev) {
  CPrinter* dev = CPrinter::FromPdev(dhpdev);
  if (!dev || !dev->GetSurface()) return;
  EngDeleteSurface(dev->GetSurface());
  dev->SetSurface(nullptr);
}

BOOL CNtKernel::DrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew) {
  try {
    CPrinter* oldDev = CPrinter::FromPdev(dhpdevOld);
    CPrinter* newDev = CPrinter::FromPdev(dhpdevNew);
    if (!oldDev || !newDev) return FALSE;
    return newDev->TakeOverFrom(*oldDev) ? TRUE : FALSE;
  } catch (...) {
    return FALSE;
  }
}

bool CPrinter::TakeOverFrom(CPrinter& old) {
  SetLogAddress(old.GetLogAddress());
  CApiPrintJob* job = old.GetJob();
  m_pJob = job;
  CUserDriver* oldDriver = old.GetUserDriver();
  if (oldDriver && job) {
    CUserDriver* mine = GetUserDriver();
    if (mine && mine->ResetPDEV(job, oldDriver)) {
      // The new controller holds the job now; the old device ends nothing when it goes.
      old.SetJob(nullptr);
    }
  }
  CJournal* oldJournal = old.GetJournal();
  if (oldJournal) oldJournal->FlushBuffer();
  if (CJournal* j = GetJournal()) {
    j->FlushBuffer();
    j->Cache().Reset();
    // Bitmap ids go on from the old device's: the replay may still hold pictures it carried
    // from page to page under its ids, and an id met again would name one of them.
    if (oldJournal) j->Cache().ContinueIdsFrom(oldJournal->Cache());
  }
  m_downloadedFonts = 0;
  // Realised-brush ids go on from the old device's: the replay keeps brushes of earlier pages
  // by id, and an id met again would name another page's brush.
  m_brushId = old.m_brushId;
  // Until a DrvStartDoc reaches this device its buffers are kept as pending blocks.
  ClearState(kDocumentStarted);
  return true;
}
