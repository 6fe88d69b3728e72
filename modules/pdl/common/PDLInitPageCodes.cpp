// Page orientation, duplex and copy codes of the PCL modules, the PCL XL media-size and
// media-source codes, the VMANUALDUPLEX line and the rotatable-size test.
#include "CPDLInit.h"
#include "ModelRecords.h"
#include "PdlJobView.h"

using qv::pdl::PAPER_CODE_CUSTOM;
using qv::pdl::PAPER_CODES_STORED;
using qv::pdl::PdlJobView;

namespace {

// The feeding-edge choice unpacked from the job's private data. While `chosen` is false the other
// fields are just zeros and must not be read as edge 0. Later code uses `t` for portrait pages and
// `u` for landscape ones.
struct FeedingEdge {
  bool chosen = false;
  int e = 0, s = 0, t = 0, u = 0;
  WORD second = 0;  // the second feeding-edge word
};

FeedingEdge EdgeOf(const PdlJobView& v) {
  FeedingEdge f;
  if (v.main == nullptr || !v.Has("FeedingEdgeSupport") || (v.main->finishingEdge & 0x200) == 0) return f;
  const WORD w = v.main->finishingEdge;
  f.chosen = true;
  // The word holds the edge in its low byte, the chosen flag in bit 9 and three two-bit fields
  // above it. For example 0xDA01 gives e = 1, s = 2, t = 1 and u = 3.
  f.e = w & 0xFF;
  f.s = (w >> 10) & 3;
  f.t = (w >> 12) & 3;
  f.u = (w >> 14) & 3;
  f.second = v.main->word904;
  return f;
}

// Bit 3 of the flags is a precondition. With it, bit 0 turns duplex on by itself; otherwise the
// DEVMODE must ask for one of its two duplex modes, 2 or 3.
bool DuplexOn(const PdlJobView& v) {
  if (v.main == nullptr || (v.main->duplexFlags & 0x8) == 0) return false;
  if (v.main->duplexFlags & 0x1) return true;
  return v.dm != nullptr && (v.dm->dmDuplex == 2 || v.dm->dmDuplex == 3);
}

int Binding(const PdlJobView& v) { return v.main != nullptr ? v.main->duplexBinding & 0x3FFF : 0; }

// The orientation sits in bits 4 to 7 of the job options, 0 when there are none. Without printer
// data the answer is false, so callers then take their landscape branch.
bool Portrait(const PdlJobView& v) {
  const DWORD* options = v.job != nullptr ? v.job->GetJobOptions() : nullptr;
  const SHORT orientation = static_cast<SHORT>(options != nullptr ? (*options >> 4) & 0xF : 0);
  return v.pd != nullptr && v.pd->GetOrientation(orientation) == 1;
}

// The PCL XL media-source value of a DEVMODE source; `cover` takes the cover and insert form.
int PclXlSource(LONG s, LONG customUi, bool cover) {
  switch (s) {
    case 1: return cover ? 0 : 101;
    case 14: return 101;
    case 2: return 103;
    case 3: return 102;
    case 4: return 100;
    case 5: return 199;
    case 7: return 1;
    case 11: return 105;
    case 257: return 104;
    case 258: return customUi == 12 ? 104 : 105;
    case 259: return customUi == 12 ? 104 : 106;
    case 261: return 106;
    case 262: return 100;
    case 263: case 264: return 103;
    case 265: return 104;
    case 266: return 105;
    case 267: return cover ? 106 : 0;
    case 268: return 102;
    case 269: return 103;
    case 270: return 104;
    case 271: return 105;
    case 272: case 276: return 107;
    case 273: return 103;
    case 274: return 104;
    case 275: return 106;
    default: return 0;
  }
}

BYTE SourceByCommand(const PdlJobView& v, LONG source, LONG customUi, bool cover) {
  DWORD value = 0;
  // The model's own command data comes first, and the fixed table serves when the lookup does not
  // return exactly 1. The cast through WORD keeps a negative source from being sign-extended in
  // the lookup key.
  if (v.pd != nullptr && v.pd->GetPdlCommand(0, 1, static_cast<DWORD>(static_cast<WORD>(source)), &value, nullptr) == 1) {
    return static_cast<BYTE>(value);
  }
  return static_cast<BYTE>(PclXlSource(source, customUi, cover));
}

}  // namespace

bool CPDLInit::IsRotatableSize(CApiPrintJob* job) const {
  const PdlJobView v(job);
  if (v.base == nullptr || v.main == nullptr || v.pd == nullptr) return false;
  const LONG index = v.main->printSizeIndex;
  const LONG count = v.MediaSizeCount();
  // Gives -1 when the index is past the model's sizes or the record is missing or too short to
  // hold ValueID. No comparison below matches -1, so such a size counts as not rotatable.
  const auto code = [&]() -> LONG {
    if (index >= count) return -1;
    const auto* size = reinterpret_cast<const MD_MEDIA_SIZE*>(v.pd->GetModelRecord(MDT_MEDIA_SIZE, static_cast<WORD>(index)));
    return size != nullptr && size->hdr.dwSize >= sizeof(MD_MEDIA_SIZE) ? size->ValueID : -1;
  };
  if (v.Has("LimitRC")) {
    const LONG c = code();
    return c == 1 || c == 9;
  }
  const LONG lower = v.Feature("EnableRCSizeLower");
  const LONG upper = v.Feature("EnableRCSizeUpper");
  // The two features form one mask of 32 size indexes, 16 bits in each: index 18 is bit 2 of the
  // upper one. As soon as either is non-zero the mask decides alone, and the size codes at the end
  // are not consulted.
  if (lower != 0 || upper != 0) {
    if (index >= count) return false;
    if (index < 16) return ((lower >> index) & 1) != 0;
    if (index < 32) return ((upper >> (index - 16)) & 1) != 0;
    return false;
  }
  const LONG c = code();
  return c == 1 || c == 9 || c == 13;
}

// The result packs two answers: bit 0 is set for landscape and bit 1 when the finishing side is
// turned, so a turned landscape page gives 3. Without a chosen feeding edge the rotated flag alone
// decides, and the duplex and output-bin corrections are skipped.
int CPDLInit::GetFinishingRotation(CApiPrintJob* job) const {
  const PdlJobView v(job);
  const bool portrait = Portrait(v);
  const FeedingEdge f = EdgeOf(v);
  bool turned;
  if (!f.chosen) {
    turned = (v.MainFlags() & MAIN_FLAG_ROTATED) != 0;
  } else {
    const bool L = IsRotatableSize(job);
    // v.main needs no test here, because EdgeOf sets `chosen` only when the private data exists.
    const int pps = v.main->pagesPerSheet;
    const bool rot = (v.main->layoutFlags & 8u) != 0;
    switch (f.e) {
      // A rotatable size is never turned on edge 0. For other sizes portrait and landscape give
      // opposite answers: two pages per sheet without the layout bit turns portrait (result 2) but
      // not landscape (result 1).
      case 0: turned = portrait ? !L && pps >= 2 && !rot : !L && (pps < 2 || rot); break;
      case 1: turned = portrait ? f.s != 1 || L || (pps >= 2 && rot) : f.s == 2 && (L || (pps >= 2 && !rot)); break;
      case 2: turned = !portrait; break;
      case 3: turned = portrait && f.s == 1; break;
      case 4:
        // Edge 4 reads its sub-edge from the first word for rotatable sizes and from the second
        // word for the rest, where portrait uses bits 0 and 1 and landscape bits 2 and 3.
        turned = portrait ? ((f.t == 1 || f.t == 3) && L) || ((f.second & 3) == 3 && !L)
                          : ((f.u == 1 || f.u == 2) && L) || (((f.second >> 2) & 3) == 2 && !L);
        break;
      default: turned = false; break;
    }
    // Duplex corrects the turn only with fewer than two pages per sheet. Edges 0 and 1 flip on
    // binding 2, edges 2 and 3 on binding 3, and edge 4 on either one, depending on its sub-edge.
    if (f.e <= 4 && (v.MainFlags() & MAIN_FLAG_FINISHING) != 0 && pps < 2 && DuplexOn(v)) {
      const int b = Binding(v);
      const int sub = portrait ? f.t : f.u;
      bool flip = false;
      if (f.e <= 1) flip = b == 2;
      else if (f.e <= 3) flip = b == 3;
      else flip = (b == 2 && sub <= 1) || (b == 3 && sub >= 2);
      if (flip) turned = !turned;
    }
    const LONG vendor = v.Feature("Vendor");
    const LONG group = v.Feature("ExtGroupIDValue");
    const int bin = v.OutputBinValue();
    // This toggles the result of the duplex step, so when both apply they cancel out and the turn
    // from the switch stands.
    if (v.Has("ExtGroupIDFlag") && ((vendor == 2 && group == 25) || (vendor == 1 && (group == 29 || group == 28))) &&
        (bin == 72 || bin == 71 || bin == 62)) {
      turned = !turned;
    }
  }
  return (portrait ? 0 : 1) + (turned ? 2 : 0);
}

namespace {

// Duplex mode (0, 1 long edge, 2 short edge) of the job.
int DuplexModeOf(CApiPrintJob* job, const CPDLInit& init) {
  const PdlJobView v(job);
  int mode = 0;
  const int b = Binding(v);
  if (DuplexOn(v) && (b == 2 || b == 3)) {
    mode = b == 2 ? 1 : 2;
    const FeedingEdge f = EdgeOf(v);
    if (f.chosen && !init.IsRotatableSize(job)) {
      const int sub = Portrait(v) ? f.t : f.u;
      // On a size that cannot be rotated, these edges exchange long and short: binding 2 first
      // gives mode 1 and ends as 2.
      if (f.e <= 1 || (f.e == 4 && sub <= 1)) mode = mode == 1 ? 2 : 1;
    }
  }
  // Tested last because a booklet is short-edge whatever the binding says, even when duplex itself
  // is off.
  if (v.Has("BookletSupport") && v.main != nullptr && (v.main->bookletFlags & 1u) != 0) mode = 2;
  return mode;
}

}  // namespace

int CPDLInit::GetDuplexMode(CApiPrintJob* job) const { return DuplexModeOf(job, *this); }

WORD CPDLInit::GetDuplexBindingSide(CApiPrintJob* job) const {
  switch (DuplexModeOf(job, *this)) {
    case 1: return 1;
    case 2: return 0;
    // 0xFFFF stands for no binding side; 0 cannot serve, as it is the short-edge answer.
    default: return 0xFFFF;
  }
}

int CPDLInit::GetPrinterCopyCount(CApiPrintJob* job) const {
  const PdlJobView v(job);
  const LONG copies = v.dm != nullptr ? v.dm->dmCopies : 1;
  const bool asked = v.CollationAsked();
  const bool storage = v.main != nullptr && (v.main->jobOptions & (1u << 30)) != 0;
  const bool retention = v.main != nullptr && (v.main->jobStorage & (1u << 20)) != 0;
  const bool engine = v.Has("EngineCollate");
  LONG count = copies;
  // Starts from the DEVMODE count and drops to 1 when a disk or the engine takes over the copies.
  // A storage job on a hard disk needs no collation request for this; an ordinary job does.
  if ((v.RamDisk() && asked) || (v.HardDisk() && !storage && asked) || (v.HardDisk() && storage) ||
      (retention && v.HardDisk()) || (retention && v.RamDisk()) || (engine && asked)) {
    count = 1;
  }
  const MD_OUTPUT_BIN* bin = v.OutputBin();
  // This test and the two after it put the DEVMODE count back, so they must follow the reduction
  // to 1. Any one of them is enough to undo it.
  if (!v.Has("RamDiskSupport") && bin != nullptr && bin->Sorter != 0 &&
      (bin->ValueID == 18 || bin->ValueID == 19 || bin->ValueID == 47)) {
    count = copies;
  }
  if (v.Has("DataCopier") && (v.Has("HardDiskStandard") || v.Has("RAMDiskStandard"))) count = copies;
  if (engine && !v.CollateBit() && v.dm != nullptr && v.dm->dmCollate == 0) count = copies;
  // A DEVMODE with no or a negative copy count prints once.
  return count < 1 ? 1 : static_cast<int>(count);
}

int CPDLInit::GetPclXlMediaSize(CApiPrintJob* job) const {
  const PdlJobView v(job);
  const LONG code = v.OutputPaperCode();
  // Every stored size is the custom size, whose measures follow: the second and later ones were
  // named by an unknown size code (108) and printed on the printer's default paper.
  const bool stored = code >= PAPER_CODE_CUSTOM && code < PAPER_CODE_CUSTOM + PAPER_CODES_STORED;
  if (code == 256 || (code >= 288 && code <= 291) || stored) return 266;
  // Versions below 20 use the fixed numbers here, with 108 for a size that has none. Later
  // versions derive the value from the BRAXOL paper code plus 100.
  if (v.Feature("PCLXLVersion") < 20) {
    switch (code) {
      case 1: return 0;
      case 5: return 1;
      case 9: return 2;
      case 7: return 3;
      case 3: case 4: return 4;
      case 8: return 5;
      case 20: return 6;
      case 37: return 7;
      case 28: return 8;
      case 27: return 9;
      case 12: return 10;
      case 13: return 11;
      case 259: return 12;
      case 43: return 14;
      case 11: return 16;
      case 257: return 17;
      case 258: return 18;
      case 19: return 116;
      case 38: case 260: return 117;
      case 30: return 130;
      case 281: return 133;
      case 283: return 136;
      case 284: return 137;
      case 285: return 138;
      default: return 108;
    }
  }
  // Only codes listed here are handed to BraxolPaperSize. An unlisted code below 296 falls through
  // to 108 and a higher one to 266, so a new paper size must be added to the list to get its own
  // value.
  static constexpr LONG kListed[] = {1,   3,   4,   5,   6,   7,   8,   9,   11,  12,  13,  14,  19,  20,  27,  28,
                                     30,  37,  38,  43,  257, 258, 259, 260, 267, 268, 279, 280, 281, 283, 284, 285,
                                     286, 287, 292};
  for (LONG listed : kListed) {
    if (listed == code) return 100 + qv::pdl::BraxolPaperSize(code, v.Has("A3Machine")).code;
  }
  return code < 296 ? 108 : 266;
}

BYTE CPDLInit::GetPaperSourceCode(CApiPrintJob* job) const {
  const PdlJobView v(job);
  return SourceByCommand(v, v.DefaultSource(), v.Feature("CustomUI"), false);
}

BYTE CPDLInit::GetCoverSourceCode(CApiPrintJob* job, bool back) const {
  const PdlJobView v(job);
  const MAIN_PRIVATE_DATA* m = v.main;
  LONG source = 0;
  const bool inserts = m != nullptr && (m->transparencyFlags & 1u) != 0;
  if (m != nullptr) {
    // Later assignments win: the back cover source replaces the interleave source, which replaces
    // the front cover source. The shift drops bit 0, which is not part of the source number.
    if (m->coverFlags & 1u) source = m->coverSourceB >> 1;
    if (inserts) source = m->interleaveSourceB >> 1;
    if (back) source = m->insertSourceB >> 1;
  }
  const bool insertBit = inserts && (m->interleaveSourceA & 1u) != 0;
  // The insert bit overrides whichever source was picked, the back cover's included. With driver
  // priority, a missing source also becomes 7, which the fixed table turns into 1; without it the
  // source is 0, and so is the table's answer.
  if (v.Has("DriverPriorityMode")) {
    if (source == 0 || insertBit) source = 7;
  } else if (insertBit) {
    source = 0;
  }
  return SourceByCommand(v, source, v.Feature("CustomUI"), true);
}

void CPDLInit::SendManualDuplex(CApiPrintJob* job) {
  const PdlJobView v(job);
  // The line is sent only to switch the mode on. In other cases nothing goes out, not even an OFF.
  if (v.main == nullptr || (v.main->duplexFlags & 0x2) == 0 || !v.Has("ManualDuplexPJL")) return;
  Put(job, "@PJL SET VMANUALDUPLEX=");
  Put(job, "ON \r\n");
}
