#include "PdlJobView.h"

#include "ModelRecords.h"
#include "devmode/BaseFeatures.h"

namespace qv::pdl {

PdlJobView::PdlJobView(CApiPrintJob* j) : job(j) {
  if (job == nullptr) return;
  pd = job->GetPrinterData();
  if (pd == nullptr) return;
  dm = pd->GetDevModeW();
  main = pd->GetMainPrivateData();
  setup = pd->GetPrinterSetup();
  base = pd->GetBaseFeatures();
}

LONG PdlJobView::Feature(std::string_view key) const { return qv::devmode::BaseFeature(base, key); }

bool PdlJobView::DevModeCollates() const {
  return dm != nullptr && (dm->dmFields & DM_COLLATE) != 0 && dm->dmCollate != 0;
}

bool PdlJobView::CollationAsked() const {
  return (SetupOptions() & SETUP_OPTION_IGNORE_APP_COLLATE) != 0 ? CollateBit() : DevModeCollates();
}

bool PdlJobView::Landscape() const {
  if (pd == nullptr) return false;
  const DWORD* options = job->GetJobOptions();
  const SHORT orientation = static_cast<SHORT>(options != nullptr ? (*options >> 4) & 0xF : 0);
  return pd->GetOrientation(orientation) == 2;
}

bool PdlJobView::SheetPixels(LONG& cx, LONG& cy) const {
  cx = cy = 0;
  if (pd == nullptr) return false;
  const DWORD* options = job->GetJobOptions();
  const SHORT orientation = static_cast<SHORT>(options != nullptr ? (*options >> 4) & 0xF : 0);
  if (!pd->GetPaperSize(&cx, &cy, orientation) || cx <= 0 || cy <= 0) {
    cx = cy = 0;
    return false;
  }
  return true;
}

bool PdlJobView::PrintableOffset(LONG& x, LONG& y) const {
  x = y = 0;
  if (pd == nullptr) return false;
  const DWORD* options = job->GetJobOptions();
  const SHORT orientation = static_cast<SHORT>(options != nullptr ? (*options >> 4) & 0xF : 0);
  if (!pd->GetPrintableOffset(&x, &y, orientation)) {
    x = y = 0;
    return false;
  }
  return true;
}

bool PdlJobView::PrintableSize(LONG& cx, LONG& cy) const {
  cx = cy = 0;
  if (pd == nullptr) return false;
  const DWORD* options = job->GetJobOptions();
  const SHORT orientation = static_cast<SHORT>(options != nullptr ? (*options >> 4) & 0xF : 0);
  if (!pd->GetPrintableAreaSize(&cx, &cy, orientation) || cx <= 0 || cy <= 0) {
    cx = cy = 0;
    return false;
  }
  return true;
}

bool PdlJobView::NewerGeneration() const { return Feature("ModelGeneration") != 0 && !Has("DataCopier"); }

bool PdlJobView::StapleOn() const { return main != nullptr && (main->staple & 0x300) == 0x300; }

bool PdlJobView::PunchOn() const { return main != nullptr && (main->punch & 0xC000) == 0xC000; }

const MD_OUTPUT_BIN* PdlJobView::OutputBin() const {
  if (pd == nullptr) return nullptr;
  const auto* bin = reinterpret_cast<const MD_OUTPUT_BIN*>(pd->GetCurrentOutputBin());
  return bin != nullptr && bin->hdr.dwSize >= sizeof(MD_OUTPUT_BIN) ? bin : nullptr;
}

int PdlJobView::OutputBinValue() const {
  const MD_OUTPUT_BIN* bin = OutputBin();
  return bin != nullptr ? bin->ValueID : 0;
}

const MD_OUTPUT_BIN* PdlJobView::OutputBinByIndex() const {
  if (pd == nullptr || main == nullptr) return nullptr;
  const auto* bin = reinterpret_cast<const MD_OUTPUT_BIN*>(pd->GetModelRecord(MDT_OUTPUT_BIN, main->outputBinIndex));
  return bin != nullptr && bin->hdr.dwSize >= sizeof(MD_OUTPUT_BIN) ? bin : nullptr;
}

LONG PdlJobView::MediaSizeCount() const { return pd != nullptr ? pd->GetModelRecordCount(MDT_MEDIA_SIZE) : 0; }

const MD_MEDIA_SIZE* PdlJobView::PrintSize() const {
  if (pd == nullptr || main == nullptr || LONG{main->printSizeIndex} >= MediaSizeCount()) return nullptr;
  const auto* size = reinterpret_cast<const MD_MEDIA_SIZE*>(pd->GetModelRecord(MDT_MEDIA_SIZE, main->printSizeIndex));
  return size != nullptr && size->hdr.dwSize >= sizeof(MD_MEDIA_SIZE) ? size : nullptr;
}

bool PdlJobView::Unscaled() const {
  if (main == nullptr) return true;
  const DWORD s = main->scaleInfo;
  return (s & 0x80000000u) != 0 || (((s >> 7) & 0xFFF) == 100 && ((s >> 19) & 0xFFF) == 100);
}

LONG PdlJobView::DefaultSource() const {
  if (dm == nullptr) return 0;
  const LONG source = dm->dmDefaultSource;
  if ((SetupOptions() & SETUP_OPTION_BIN_REASSIGN) == 0 || pd == nullptr) return source;
  const WORD reassigned = pd->GetReassignedBin(static_cast<WORD>(source));
  return reassigned == 0xFFFF ? source : reassigned;
}

LONG PdlJobView::OutputPaperCode() const {
  if (Unscaled()) return dm != nullptr ? dm->dmPaperSize : 0;
  const MD_MEDIA_SIZE* size = PrintSize();
  return size != nullptr ? size->ValueID : PAPER_CODE_CUSTOM;
}

}  // namespace qv::pdl
