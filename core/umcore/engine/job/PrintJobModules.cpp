// Re-reading the job's settings: the page bitmap's format and the output and render modules
// that the settings name.
#include <cstring>
#include <string>

#include "job/PrintJob.h"
#include "main_private_data.h"
#include "module_registry.h"
#include "pagefile/CPageBuffer.h"
#include "platform/loader.h"
#include "printer_setup.h"

namespace {

std::string FixedText(const CHAR* text, size_t n) {
  size_t len = 0;
  while (len < n && text[len]) ++len;
  return std::string(text, len);
}

DWORD Dword(const void* base, size_t offset) {
  DWORD v = 0;
  std::memcpy(&v, static_cast<const BYTE*>(base) + offset, 4);
  return v;
}

}  // namespace

void CPrintJob::DevModeChanged() {
  if (printerData_ == nullptr) return;
  BYTE* base = printerData_->GetBaseFeatures();
  MAIN_PRIVATE_DATA* main = printerData_->GetMainPrivateData();
  BYTE* resolution = printerData_->GetCurrentResolution();
  target_ = nullptr;
  state_ &= ~PRINTJOB_STATE_PAGE_BUFFERING;
  pageBuffer_.reset();
  if (base == nullptr || main == nullptr || resolution == nullptr) return;

  const WORD n = main->pagesPerSheet;
  auto rebuildNow = [&]() {
    return forceNewPageBitmap_ == 1 || n == 1 ||
           (n > 1 && (jobOptions_ & JOB_OPTION_WHOLE_PAGE) && pageCounter_ % n == 0);
  };
  if (objects_->GetPageBitmap() != nullptr) {
    if ((jobOptions_ & JOB_OPTION_END_PAGE_FIRST) && n == 1) {
      jobOptions_ |= JOB_OPTION_WHOLE_PAGE;
      JobEndPage(0);
      jobOptions_ &= ~JOB_OPTION_END_PAGE_FIRST;
    }
    if (rebuildNow()) objects_->DeletePageBitmap();
  }
  if (DEVMODEW* snapshot = printerData_->GetDevModeSnapshot()) {
    if (MAIN_PRIVATE_DATA* snap = printerData_->GetMainPrivateDataOf(snapshot)) {
      if ((snap->colorMode & 0x7) != (main->colorMode & 0x7)) {
        main->colorMode = static_cast<WORD>((main->colorMode & ~0x7) | (snap->colorMode & 0x7));
      }
    }
  }
  const bool fresh = objects_->GetPageBitmap() == nullptr;
  if (fresh) objects_->NewJobBitmap(-1);
  if (main->scaleInfo & 0x80000000u) main->printSizeIndex = main->paperIndex;

  LONG cx = 0, cy = 0;
  printerData_->GetPaperSize(&cx, &cy, 0);
  if (CObjBitmap* bitmap = objects_->GetPageBitmap()) {
    BITMAPINFO* info = bitmap->GetBitmapInfo();
    RGBQUAD* colors = bitmap->GetColorTable();
    PRINTER_SETUP_BLOCK* setup = printerData_->GetPrinterSetup();
    const bool colour = resolution[28] == 2 && (Dword(base, 190) & 1) &&
                        (main->colorMode & 0x7) != 2 && setup != nullptr && (setup->pdlFlags & 1);
    if (info != nullptr) {
      if (colour) {
        info->bmiHeader.biBitCount = 24;
        info->bmiHeader.biClrUsed = 0;
      } else {
        info->bmiHeader.biBitCount = 1;
        info->bmiHeader.biClrUsed = 2;
        if (colors != nullptr) {
          colors[0] = RGBQUAD{0, 0, 0, 0};
          colors[1] = RGBQUAD{0xFF, 0xFF, 0xFF, 0};
        }
      }
      // A bitmap made just now has no size yet, also while an n-up sheet goes on.
      if (fresh || rebuildNow()) {
        info->bmiHeader.biWidth = cx;
        info->bmiHeader.biHeight = cy;
      }
      info->bmiHeader.biPlanes = 1;
      info->bmiHeader.biCompression = 0;
    }
    bitmap->SetSource(this, static_cast<DWORD>(-1));
  }
  ResetPageTransform();
  LoadPdlAndRender();
  if (render_ != nullptr) render_->ResetJob();
  if (pdl_ != nullptr) pdl_->ResetJob();
  for (auto* set : sets_) set->ResetJob();
}

bool CPrintJob::LoadPdlAndRender() {
  if (printerData_ == nullptr) return false;
  auto* mainSection = printerData_->GetPrivateData(1, 0);
  PRINTER_SETUP_BLOCK* setup = printerData_->GetPrinterSetup();
  if (setup == nullptr) return false;
  DWORD p = 1, r = 1;
  if (mainSection != nullptr) {
    p = printerData_->FindPdlRecordIndex(setup->pdlCode);
    r = setup->byte200;
  }
  if (r == 0) r = 1;
  if (pdl_ != nullptr && p != 0 && static_cast<DWORD>(pdl_->GetIndex()) != p) {
    delete pdl_;
    pdl_ = nullptr;
  }
  if (render_ != nullptr && static_cast<DWORD>(render_->GetIndex()) != r) {
    delete render_;
    render_ = nullptr;
  }

  auto loadClass = [&](const std::string& file, const std::string& cls) -> void* {
    HMODULE module = LoadModuleLibrary(LibraryPath(file.c_str()));
    if (module == nullptr) return nullptr;
    auto getClass = reinterpret_cast<PFN_GetClass>(GetProcAddress(module, "GetClass"));
    if (getClass == nullptr) {
      FreeLibrary(module);
      return nullptr;
    }
    libraries_.push_back(module);
    return getClass(cls.c_str(), MODULE_INTERFACE_VERSION);
  };

  if (pdl_ == nullptr) {
    if (p == 0) {
      if (setup->pdlModuleNumber == 0) {
        setup->pdlCode = printerData_->FindInstalledPdl(&setup->pdlModuleNumber);
        p = printerData_->FindPdlRecordIndex(setup->pdlCode);
      }
      if (p == 0) p = 1;
    }
    MODULE_REGISTRY_ENTRY entry{};
    const std::string name = std::string(MODULE_KIND_PDL) + std::to_string(p);
    if (!printerData_->GetModuleRegistryEntry(name.c_str(), &entry)) return false;
    auto* pdl = static_cast<CApiPDL*>(
        loadClass(FixedText(entry.szEngineFile, 32), FixedText(entry.szEngineClass, 32)));
    if (pdl == nullptr) return false;
    pdl_ = pdl;
    pdl_->SetIndex(static_cast<int>(p));
    pdl_->SetPrintJob(this);
  }
  if (render_ != nullptr) return true;
  MODULE_REGISTRY_ENTRY entry{};
  const std::string name = std::string(MODULE_KIND_RENDER) + std::to_string(r);
  if (!printerData_->GetModuleRegistryEntry(name.c_str(), &entry)) return false;
  std::string file = FixedText(entry.szEngineFile, 32);
  std::string cls = FixedText(entry.szEngineClass, 32);
  if (file.compare(0, 4, "QWRG") != 0) {
    // Records of older set-ups name a sibling file; the render module is always this one.
    if (file.size() >= 4) file[3] = 'G';
    cls = "CRenderGdi2";
  }
  auto* render = static_cast<CApiRender*>(loadClass(file, cls));
  if (render == nullptr) return false;
  render_ = render;
  render_->SetIndex(static_cast<int>(r));
  render_->SetPrintJob(this);
  return true;
}
