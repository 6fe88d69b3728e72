// Feature-set loading, the call-order table and the three-phase hook dispatch of the job.
#include <cstring>
#include <string>

#include "CApiPlugIn.h"
#include "job/PrintJob.h"
#include "main_private_data.h"
#include "module_registry.h"
#include "modules/PlugInWrapFS.h"
#include "platform/loader.h"
#include "platform/text.h"
#include "pagefile/CPageBuffer.h"
#include "platform/version.h"
#include "players/RectClipRing.h"
#include "printer_setup.h"
#include "printerdata/CPrinterData.h"

namespace {

constexpr int kHooks = FEATURESET_HOOK_COUNT;
constexpr int kPhases = FEATURESET_PHASE_COUNT;
constexpr int kRow = kHooks * kPhases;  // 48
// Plug-in kit levels above this are not run.
constexpr int kMaxPlugInLevel = 122;

ULONGLONG FileVersionOf(const std::string& path) {
  const std::u16string wide = qv::U16FromUtf8(path);
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeW(wide.c_str(), &handle);
  if (size == 0) return 0;
  std::vector<BYTE> block(size);
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT len = 0;
  if (!GetFileVersionInfoW(wide.c_str(), handle, size, block.data()) ||
      !VerQueryValueW(block.data(), u"\\", reinterpret_cast<LPVOID*>(&fixed), &len) ||
      fixed == nullptr || len < sizeof(VS_FIXEDFILEINFO)) {
    return 0;
  }
  return (static_cast<ULONGLONG>(fixed->dwFileVersionMS) << 32) | fixed->dwFileVersionLS;
}

std::string FixedText(const CHAR* text, size_t n) {
  size_t len = 0;
  while (len < n && text[len]) ++len;
  return std::string(text, len);
}

}  // namespace

std::string CPrintJob::LibraryPath(const char* engineFile) const {
  std::string path;
  for (size_t i = 0; i < 260 && identity_.szDriverPath[i]; ++i) {
    path.push_back(static_cast<char>(identity_.szDriverPath[i] & 0xFF));
  }
  const size_t slash = path.rfind('\\');
  if (slash == std::string::npos) return {};
  // Module file names are plain names inside the driver directory.
  const std::string file = engineFile;
  if (file.empty() || file.find_first_of("\\/:") != std::string::npos || file == "." ||
      file == "..") {
    return {};
  }
  return path.substr(0, slash + 1) + file;
}

HMODULE CPrintJob::LoadModuleLibrary(const std::string& path) {
  if (path.empty()) return nullptr;
  HMODULE module = LoadLibraryA(path.c_str());
  if (module == nullptr) {
    const std::u16string wide = qv::U16FromUtf8(path);
    module = LoadLibraryW(wide.c_str());
  }
  return module;
}

bool CPrintJob::LoadFeatureSets() {
  if (printerData_ == nullptr) return false;
  int n = 0;
  int loaded = 0;
  int rereads = 0;
  bool result = true;
  for (;;) {
    ++n;
    MODULE_REGISTRY_ENTRY entry{};
    const std::string name = std::string(MODULE_KIND_FEATURESET) + std::to_string(n);
    if (!printerData_->GetModuleRegistryEntry(name.c_str(), &entry)) {
      if (loaded == 0) result = false;
      break;
    }
    if (!(entry.dwFlags & MODULE_FLAG_LOAD)) continue;
    ++loaded;
    const std::string path = LibraryPath(FixedText(entry.szEngineFile, 32).c_str());
    if (n == 1 && rereads < kMaxUpgradeRereads &&
        !(FileVersionOf(path) == entry.qwFileVersion && entry.cbSize == MODULE_REGISTRY_ENTRY_SIZE)) {
      bool upgraded = false;
      if (upgrade_) {
        upgraded = upgrade_(printerData_);
      } else if (auto* own = dynamic_cast<CPrinterData*>(printerData_)) {
        upgraded = own->UpgradePrinter();
      }
      if (upgraded) {
        if (PRINTER_SETUP_BLOCK* setup = printerData_->GetPrinterSetup()) {
          if (setup->pdlModuleNumber == 0) {
            setup->pdlCode = printerData_->FindInstalledPdl(&setup->pdlModuleNumber);
            printerData_->SavePrinterSetup();
          }
        }
        // Read "FeatureSet1" again, once: a record that still does not match is loaded as is.
        ++rereads;
        --n;
        --loaded;
        continue;
      }
    }
    HMODULE module = LoadModuleLibrary(path);
    if (module == nullptr) {
      --loaded;
      if (entry.dwFlags & MODULE_FLAG_REQUIRED) result = false;
      break;
    }
    auto getClass = reinterpret_cast<PFN_GetClass>(GetProcAddress(module, "GetClass"));
    if (getClass == nullptr) {
      FreeLibrary(module);
      result = false;
      break;
    }
    libraries_.push_back(module);
    CApiFeatureSet* set = nullptr;
    if (void* plugin = getClass(PLUGIN_ENGINE_CLASS, MODULE_INTERFACE_VERSION)) {
      auto* object = static_cast<CApiPlugInFeatureSet*>(plugin);
      if (object->GetLevel() <= kMaxPlugInLevel) {
        auto wrapper = std::make_unique<CPlugInWrapFS>();
        wrapper->AttachPlugIn(object);
        set = wrapper.release();
      } else if (PFN_PLUGIN_FEATURESET_FREE release = object->GetFreeRoutine()) {
        release(object);
      }
    } else {
      set = static_cast<CApiFeatureSet*>(
          getClass(FixedText(entry.szEngineClass, 32).c_str(), MODULE_INTERFACE_VERSION));
    }
    if (set == nullptr) {
      result = false;
      break;
    }
    set->SetIndex(n);
    sets_.push_back(set);
  }
  // Every set in the list gets its job before any hook can reach it, whatever stopped the
  // loading.
  for (auto* set : sets_) set->SetPrintJob(this);
  return result;
}

void CPrintJob::BuildCallOrder() {
  const size_t count = sets_.size();
  callOrder_.assign(count * kRow, -1);
  std::vector<LONG> priority(count * kRow, 0);
  for (size_t i = 0; i < count; ++i) {
    FEATURESET_CALL_PRIORITIES* table = sets_[i]->GetCallPriorities();
    if (table == nullptr) continue;
    for (int h = 0; h < kHooks; ++h) {
      for (int p = 0; p < kPhases; ++p) {
        const LONG value = table->priority[h][p];
        priority[i * kRow + h * kPhases + p] = value;
        callOrder_[i * kRow + h * kPhases + p] = value != 0 ? static_cast<int>(i) : -1;
      }
    }
  }
  if (count < 2) return;
  for (int col = 0; col < kRow; ++col) {
    bool swapped = true;
    while (swapped) {
      swapped = false;
      for (size_t r = 0; r + 1 < count; ++r) {
        const size_t a = r * kRow + col, b = (r + 1) * kRow + col;
        if (priority[b] > priority[a]) {
          std::swap(priority[a], priority[b]);
          std::swap(callOrder_[a], callOrder_[b]);
          swapped = true;
        }
      }
    }
  }
}

CApiFeatureSet* CPrintJob::SetAt(int index) const {
  return static_cast<CApiFeatureSet*>(sets_[static_cast<size_t>(index)]);
}

template <typename Call>
void CPrintJob::Dispatch(int hook, Call call) {
  const size_t count = sets_.size();
  if (callOrder_.size() < count * kRow) return;
  for (int phase = 0; phase < kPhases; ++phase) {
    for (size_t r = 0; r < count; ++r) {
      const int index = callOrder_[r * kRow + hook * kPhases + phase];
      if (index < 0 || static_cast<size_t>(index) >= count) break;
      call(SetAt(index), phase);
    }
    if (hook == FEATURESET_HOOK_ENDPAGE && phase == 0 && (jobOptions_ & JOB_OPTION_WHOLE_PAGE)) {
      ++sheetCounter_;
    }
  }
}

BOOL CPrintJob::JobStartDoc(bool capture) {
  if (state_ & PRINTJOB_STATE_DOC_STARTED) return TRUE;
  state_ |= PRINTJOB_STATE_DOC_STARTED;
  pageCounter_ = 0;
  moduleValue_ = 0;
  sheetCounter_ = 0;
  jobOptions_ = (jobOptions_ | 0x3) & ~0xCu;
  ClearCapture();
  captureToMemory_ = capture;
  Dispatch(FEATURESET_HOOK_STARTDOC, [](CApiFeatureSet* s, int p) { s->StartDoc(p); });
  if (captureToMemory_) {
    FlushPrinterData();
    captureToMemory_ = false;
  }
  return TRUE;
}

BOOL CPrintJob::JobStartPage(DWORD pageNumber, DWORD pageFlags) {
  ClearCapture();
  ++pageCounter_;
  jobOptions_ |= 0x3;
  Dispatch(FEATURESET_HOOK_STARTPAGE, [&](CApiFeatureSet* s, int p) {
    s->StartPage(p, static_cast<int>(pageNumber), pageFlags);
  });
  return TRUE;
}

BOOL CPrintJob::JobEndPage(BYTE blank) {
  Dispatch(FEATURESET_HOOK_ENDPAGE, [&](CApiFeatureSet* s, int p) { s->EndPage(p, blank); });
  if (jobOptions_ & JOB_OPTION_WHOLE_PAGE) {
    std::vector<DWORD> keep;
    for (const VPDL_FONT_ITEM& item : fontQueue_) {
      if (item.pFont != nullptr) keep.push_back(item.pFont->GetId());
    }
    if (pageBuffer_) pageBuffer_->Rewind();
    fontDc_->ReleaseFontSelection();
    objects_->EndWholePage(keep);
    ring_->Clear();
  } else if (MAIN_PRIVATE_DATA* main = MainSection(); main != nullptr && main->pagesPerSheet != 1) {
    objects_->EndPageBitmaps();
  }
  return FlushPrinterData();
}

BOOL CPrintJob::JobEndDoc() {
  state_ &= ~PRINTJOB_STATE_DOC_STARTED;
  Dispatch(FEATURESET_HOOK_ENDDOC, [](CApiFeatureSet* s, int p) { s->EndDoc(p); });
  DeleteModules();
  objects_->ClearJobBitmaps();
  BOOL ok = FlushPrinterData();
  ClearCapture();
  return ok;
}

BOOL CPrintJob::DispatchTextOut(DRAW_TEXTOUT* r) {
  Dispatch(FEATURESET_HOOK_TEXTOUT, [&](CApiFeatureSet* s, int p) { s->TextOut(p, r); });
  return TRUE;
}
BOOL CPrintJob::DispatchStretchBlt(DRAW_STRETCHBLT* r) {
  Dispatch(FEATURESET_HOOK_STRETCHBLT, [&](CApiFeatureSet* s, int p) { s->StretchBlt(p, r); });
  return TRUE;
}
BOOL CPrintJob::DispatchBitBlt(DRAW_BITBLT* r) {
  Dispatch(FEATURESET_HOOK_BITBLT, [&](CApiFeatureSet* s, int p) { s->BitBlt(p, r); });
  return TRUE;
}
BOOL CPrintJob::DispatchPatBlt(DRAW_PATBLT* r) {
  Dispatch(FEATURESET_HOOK_PATBLT, [&](CApiFeatureSet* s, int p) { s->PatBlt(p, r); });
  return TRUE;
}
BOOL CPrintJob::DispatchLineTo(DRAW_LINETO* r) {
  Dispatch(FEATURESET_HOOK_LINETO, [&](CApiFeatureSet* s, int p) { s->LineTo(p, r); });
  return TRUE;
}
BOOL CPrintJob::DispatchFillRect(DRAW_FILLRECT* r) {
  Dispatch(FEATURESET_HOOK_FILLRECT, [&](CApiFeatureSet* s, int p) { s->FillRect(p, r); });
  return TRUE;
}
BOOL CPrintJob::DispatchFillPath(DRAW_FILLPATH* r) {
  Dispatch(FEATURESET_HOOK_FILLPATH, [&](CApiFeatureSet* s, int p) { s->FillPath(p, r); });
  return TRUE;
}
BOOL CPrintJob::DispatchStrokePath(DRAW_STROKEPATH* r) {
  Dispatch(FEATURESET_HOOK_STROKEPATH, [&](CApiFeatureSet* s, int p) { s->StrokePath(p, r); });
  return TRUE;
}
BOOL CPrintJob::DispatchStrokeAndFillPath(DRAW_STROKEANDFILLPATH* r) {
  Dispatch(FEATURESET_HOOK_STROKEANDFILLPATH,
           [&](CApiFeatureSet* s, int p) { s->StrokeAndFillPath(p, r); });
  return TRUE;
}
BOOL CPrintJob::DispatchScanLines(DRAW_SCANLINES* r) {
  Dispatch(FEATURESET_HOOK_SCANLINES, [&](CApiFeatureSet* s, int p) { s->ScanLines(p, r); });
  return TRUE;
}

BOOL CPrintJob::DispatchPassThrough(DRAW_PASSTHROUGH* r, DWORD cb) {
  if (r == nullptr || cb < sizeof(DRAW_PASSTHROUGH) || r->cbChunk > cb - sizeof(DRAW_PASSTHROUGH)) {
    return FALSE;
  }
  if (r->dwFlags & ESCAPE_FLAG_EPS) SetEpsMode((r->dwFlags & ESCAPE_FLAG_EPS_ON) ? 1 : 0);
  if (r->dwFlags & ESCAPE_FLAG_SPCLPASSTHROUGH2) {
    if (!(state_ & PRINTJOB_STATE_DOC_STARTED)) {
      const BYTE* data = PassThroughChunk(r);
      LONG size = static_cast<LONG>(r->cbChunk);
      if (r->dwFlags & ESCAPE_FLAG_FIRST) {
        data += 2;
        size -= 2;
      }
      if (size > 0) passThroughQueue_.emplace_back(data, data + size);
    }
    return TRUE;
  }
  Dispatch(FEATURESET_HOOK_PASSTHROUGH, [&](CApiFeatureSet* s, int p) { s->PassThrough(p, r); });
  return TRUE;
}

BOOL CPrintJob::DispatchDownloadVpdlFont(VPDL_FONT_ITEM* item) {
  if (item == nullptr) return FALSE;
  if (!(state_ & PRINTJOB_STATE_DOC_STARTED)) {
    fontQueue_.push_back(*item);
    return TRUE;
  }
  Dispatch(FEATURESET_HOOK_DOWNLOADVPDLFONT,
           [&](CApiFeatureSet* s, int p) { s->DownloadVpdlFont(p, item); });
  return TRUE;
}
