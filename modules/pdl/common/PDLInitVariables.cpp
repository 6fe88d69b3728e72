// PJL job-setting variables: the older copier family (D...) of the short header, the device
// options of the full header (feeding edge, spool and print, tandem, trapping, pages per
// sheet, security watermark, half speed) and the copies lines of the PDF module.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "CPDLInit.h"
#include "CommandText.h"
#include "ModelRecords.h"
#include "PdlJobView.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "model_record.h"
#include "private_section.h"

using qv::pdl::COMMAND_TEXT;
using qv::pdl::CommandText;
using qv::pdl::FieldText;
using qv::pdl::IsLargeSize;
using qv::pdl::IsSmallSize;
using qv::pdl::PdlJobView;

namespace {

const MD_MEDIA_SOURCE* Source(const PdlJobView& v, WORD index) {
  if (v.pd == nullptr) return nullptr;
  MODEL_RECORD_HEADER* h = v.pd->GetModelRecord(MDT_MEDIA_SOURCE, index);
  return h != nullptr && h->dwSize >= sizeof(MD_MEDIA_SOURCE) ? reinterpret_cast<const MD_MEDIA_SOURCE*>(h) : nullptr;
}

// The tray digit of the insert and interleave lines.
int TrayDigit(const PdlJobView& v, WORD valueId, int fallback, int manualFeed) {
  const bool groupFour = v.Feature("Vendor") == 2 && v.Feature("GroupID") == 4 && !v.Has("QwTypeA");
  switch (valueId) {
    case 2: return groupFour ? 4 : 3;
    case 3: return groupFour ? 3 : 2;
    case 4: return manualFeed;
    case 11: return 5;
    case 14: return 1;
    case 257: return 4;
    case 261:
    case 267: return 6;
    default: return fallback;
  }
}

bool DiskInstalled(const PdlJobView& v) { return v.HardDisk() || v.RamDisk(); }

}  // namespace

void CPDLInit::SendPageProtect(CApiPrintJob* job) {
  Put(job, "@PJL SET PAGEPROTECT=");
  Put(job, "AUTO \r\n");
}

void CPDLInit::SendCopierStapler(CApiPrintJob* job) {
  const PdlJobView v(job);
  Put(job, "@PJL SET DSTAPLER=");
  const char* value = "OFF";
  if (v.StapleOn()) {
    const LONG paper = v.OutputPaperCode();
    const bool small = IsSmallSize(paper), large = IsLargeSize(paper), landscape = v.Landscape();
    switch (v.StaplePosition()) {
      case 1: value = "SADDLESTITCH"; break;
      case 2:
        value = small ? (landscape ? "REAR" : "FRONT") : large ? (landscape ? "FRONT" : "REAR") : "OFF";
        break;
      case 3: value = small || (large && paper != 14) ? "CENTER" : "OFF"; break;
      case 4:
        value = small ? (landscape ? "FRONT" : "REAR") : large ? (landscape ? "REAR" : "FRONT") : "OFF";
        break;
      default: value = "FRONT"; break;
    }
  }
  Put(job, std::string(value) + " \r\n");
}

void CPDLInit::SendCopierFinish(CApiPrintJob* job) {
  const PdlJobView v(job);
  Put(job, "@PJL SET FINISH=");
  bool staple = false;
  if (v.StapleOn()) {
    const LONG paper = v.OutputPaperCode();
    const bool two = v.StaplePosition() == 2, landscape = v.Landscape();
    if (paper == 1 || paper == 9) staple = true;
    else if (paper == 13) staple = landscape ? !two : two;
    else if (IsLargeSize(paper)) staple = landscape ? two : !two;
  }
  Put(job, staple ? "STAPLE \r\n" : "NONE \r\n");
}

void CPDLInit::SendHolePunch(CApiPrintJob* job) {
  const PdlJobView v(job);
  Put(job, "@PJL SET DHOLEPUNCH=");
  if (v.main == nullptr || (v.main->punch & 0x8000) == 0) {
    Put(job, "OFF \r\n");
    return;
  }
  const int holes = v.main->punch & 0x3FFF;
  Put(job, holes == 3 ? "3HOLES \r\n" : holes == 4 ? "4HOLES \r\n" : "2HOLES \r\n");
}

void CPDLInit::SendCopierOutputBin(CApiPrintJob* job) {
  const PdlJobView v(job);
  if (v.OutputBin() == nullptr) return;
  const bool interleave = v.main != nullptr && (v.main->dword108 & 1u) != 0;
  std::string value = interleave ? "SUBTRAY" : "MAINTRAY";
  switch (v.OutputBinValue()) {
    case 17: value = "SUBTRAY"; break;
    case 18:
      if (v.MailboxChosen()) value = "MAILBOXBIN" + std::to_string(std::min(v.MailboxIndex(), 6) + 1);
      else value = "MAILBOXBIN1";
      break;
    default: break;
  }
  Put(job, "@PJL SET DOUTBIN=");
  Put(job, value + " \r\n");
}

void CPDLInit::SendCopierOutbin(CApiPrintJob* job) {
  const PdlJobView v(job);
  if (v.OutputBin() == nullptr) return;
  const int id = v.OutputBinValue();
  Put(job, "@PJL SET OUTBIN=");
  Put(job, id == 4 ? "OPTIONFACEDOWN \r\n" : id == 21 ? "STACKER \r\n" : "UPPER \r\n");
}

void CPDLInit::SendTandem(CApiPrintJob* job) {
  const PdlJobView v(job);
  const bool on = v.main != nullptr && (v.main->dword268 & 1u) != 0 && (v.SetupOptions() & (1u << 7)) != 0;
  Put(job, on ? "@PJL SET DTANDEM=ON \r\n" : "@PJL SET DTANDEM=OFF \r\n");
}

void CPDLInit::SendRet(CApiPrintJob* job) {
  const PdlJobView v(job);
  Put(job, v.main != nullptr && v.main->byte549 != 0 ? "@PJL SET RET=ON \r\n" : "@PJL SET RET=OFF \r\n");
}

void CPDLInit::SendCover(CApiPrintJob* job) {
  const PdlJobView v(job);
  if (v.main == nullptr) return;
  const MAIN_PRIVATE_DATA* m = v.main;
  const DWORD cover = m->deviceCoverFlags;
  if ((cover & 1u) == 0) {
    Put(job, "@PJL SET DCOVER=0 \r\n");
    return;
  }
  int value = 0;
  if ((cover & 2u) != 0) {
    if ((m->bookletFlags & 1u) != 0) {
      value = (m->deviceCoverOptions & 2u) != 0 ? 5 : (m->deviceCoverOptions & 1u) != 0 ? 2 : 1;
    } else {
      value = (cover & 8u) != 0 ? 2 : 1;
    }
  } else if ((cover & 4u) != 0) {
    value = (cover & 8u) != 0 ? 4 : 3;
  }
  PutF(job, "@PJL SET DCOVER=%d \r\n", value);
  Put(job, "@PJL SET DCOVERTRAY=");
  PutF(job, "%u\r\n", static_cast<unsigned>(m->deviceCoverSource));
}

void CPDLInit::SendInsertTray(CApiPrintJob* job) {
  const PdlJobView v(job);
  if (v.main == nullptr || (v.main->deviceInsertPages[0] & 1u) == 0) return;
  const MD_MEDIA_SOURCE* source = Source(v, v.main->word104);
  if (source == nullptr) return;
  PutF(job, "@PJL SET DINSERTTRAY=%d \r\n", TrayDigit(v, source->ValueID, 0, 0));
  const DWORD* w = v.main->deviceInsertPages;
  Put(job, (w[0] & 2u) != 0 ? "@PJL SET DINSERTTYPE=PAGES \r\n" : "@PJL SET DINSERTTYPE=INTER \r\n");
  const unsigned sheets[10] = {(w[0] >> 2) & 0x1FF, (w[0] >> 11) & 0x1FF, (w[0] >> 20) & 0x1FF, w[1] & 0x1FF,
                               (w[1] >> 9) & 0x1FF, (w[1] >> 18) & 0x1FF, w[2] & 0x1FF, (w[2] >> 9) & 0x1FF,
                               (w[2] >> 18) & 0x1FF, w[3] & 0x1FF};
  for (int i = 0; i < 10; ++i) {
    PutF(job, "@PJL SET DSHEET%d=", i + 1);
    PutF(job, "%u\r\n", sheets[i]);
  }
}

void CPDLInit::SendInterleave(CApiPrintJob* job) {
  const PdlJobView v(job);
  if (v.main == nullptr) return;
  if ((v.main->dword108 & 1u) == 0) {
    Put(job, "@PJL SET DINPUT=0 \r\n");
    return;
  }
  const MD_MEDIA_SOURCE* source = Source(v, v.main->word112);
  if (source == nullptr) return;
  PutF(job, "@PJL SET DINPUT=%d \r\n", TrayDigit(v, source->ValueID, 1, 1));
  Put(job, (v.main->dword108 & 2u) != 0 ? "@PJL SET DINSERTCOPY=ON \r\n" : "@PJL SET DINSERTCOPY=OFF \r\n");
  Put(job, "@PJL SET DSEPARATIONTRAY=0 \r\n");
}

void CPDLInit::SendSort(CApiPrintJob* job) {
  const PdlJobView v(job);
  const bool ramStandard = v.Has("RAMDiskStandard"), copier = v.Has("DataCopier");
  const char* value;
  if (v.main != nullptr && (v.main->dword108 & 1u) != 0 && copier) {
    value = ramStandard ? "NONE" : "GROUP";
  } else if (v.CollateBit() || v.DevModeCollates()) {
    value = "SORT";
  } else {
    value = ramStandard && copier && v.OutputBinValue() == 17 ? "NONE" : "GROUP";
  }
  Put(job, "@PJL SET DSORT=");
  Put(job, std::string(value) + " \r\n");
}

void CPDLInit::SendCopierQuantity(CApiPrintJob* job) {
  const PdlJobView v(job);
  const bool collated = DiskInstalled(v) && (v.CollateBit() || v.DevModeCollates());
  PutF(job, "@PJL SET QTY=%d\r\n", collated && v.dm != nullptr ? v.dm->dmCopies : 1);
}

void CPDLInit::SendQuantity(CApiPrintJob* job) {
  const PdlJobView v(job);
  const int copies = v.main != nullptr ? v.main->copies : 1;
  if (!v.CollationAsked()) {
    PutF(job, "@PJL SET COPIES=%d\r\n", copies);
  } else {
    PutF(job, "@PJL SET QTY=%d\r\n", DiskInstalled(v) || v.Has("EngineCollate") ? copies : 1);
  }
}

int CPDLInit::GetQtyCopies(CApiPrintJob* job) const {
  const PdlJobView v(job);
  if ((v.SetupOptions() & SETUP_OPTION_IGNORE_APP_COLLATE) != 0 && v.CollateBit() && !DiskInstalled(v)) {
    return GetPrinterCopyCount(job);
  }
  return 1;
}

void CPDLInit::SendCopierBooklet(CApiPrintJob* job) {
  const PdlJobView v(job);
  const bool on = v.main != nullptr && (v.main->bookletFlags & 1u) != 0;
  Put(job, "@PJL SET DBOOKLET=");
  Put(job, on ? "ON \r\n" : "OFF \r\n");
  if (!on) return;
  Put(job, "@PJL SET DBOOKLETDIRECTION=");
  Put(job, ((v.main->bookletFlags >> 2) & 3) == 0 ? "LEFTOPEN \r\n" : "RIGHTOPEN \r\n");
  const int paper = v.dm != nullptr ? v.dm->dmPaperSize : 0;
  Put(job, paper == 9    ? "@PJL SET DBOOKLETSIZE=A3 \r\n"
           : paper == 13 ? "@PJL SET DBOOKLETSIZE=B4 \r\n"
                         : "@PJL SET DBOOKLETSIZE=LEDGER \r\n");
}

void CPDLInit::SendCopierUserAndJobName(CApiPrintJob* job) {
  const PdlJobView v(job);
  std::string user = v.setup != nullptr ? FieldText(v.setup->userName, sizeof v.setup->userName) : std::string();
  if (user.empty()) user = "No UserName";
  if (user.size() > 16) user.resize(16);
  std::string name;
  if (v.main != nullptr && (v.main->jobNameFlags & 1u) != 0) {
    name = FieldText(v.main->customJobName, sizeof v.main->customJobName);
  } else if (job->GetDocumentName() != nullptr) {
    name = ToNarrowCP(job->GetDocumentName(), CP_ACP);
  }
  if (name.size() > 16) name.resize(16);
  if (!qv::pdl::IsPrintableText(user.c_str())) user.clear();
  if (!qv::pdl::IsPrintableText(name.c_str())) name.clear();
  Put(job, "@PJL SET USERNAME=\"" + CommandText(user, COMMAND_TEXT::PjlQuoted) + "\"\r\n");
  Put(job, "@PJL SET JOBNAME=\"" + CommandText(name, COMMAND_TEXT::PjlQuoted) + "\"\r\n");
}

void CPDLInit::SendJobProcess(CApiPrintJob* job) {
  const PdlJobView v(job);
  const DWORD word = v.main != nullptr ? v.main->jobOptions2 : 0;
  const DWORD process = word & 0x3FFFFFFF;
  static constexpr const char* kProcesses[] = {"QUICKPRT", "SHAREDDATA", "PRIVATEDATA", "FORMGALLERY"};
  const char* value = (word & (1u << 30)) != 0 && process < 4 ? kProcesses[process] : "OFF";
  Put(job, "@PJL SET DJOBPROCESS=");
  Put(job, std::string(value) + " \r\n");
  SendCopierUserAndJobName(job);
  if ((word & (1u << 30)) != 0 && process == 2) {
    const std::string box = FieldText(reinterpret_cast<const char*>(v.main) + offsetof(MAIN_PRIVATE_DATA, accessCode2), 8);
    Put(job, "@PJL SET DBOX=");
    Put(job, CommandText(box, COMMAND_TEXT::BraxolArgument) + "\r\n");
  }
}

void CPDLInit::SendJobReserve(CApiPrintJob* job) {
  const PdlJobView v(job);
  const bool off = v.main != nullptr && (v.main->dword268 & 2u) != 0;
  Put(job, off ? "@PJL SET DJOBRESERVE=OFF \r\n" : "@PJL SET DJOBRESERVE=ON \r\n");
}

void CPDLInit::SendJobSpoolPrint(CApiPrintJob* job) {
  const PdlJobView v(job);
  if (!DiskInstalled(v)) return;
  Put(job, "@PJL SET VJOBSPOOLPRINT=");
  Put(job, v.main != nullptr && (v.main->word848 & 2u) != 0 ? "ON \r\n" : "OFF \r\n");
}

void CPDLInit::SendFeedEdge(CApiPrintJob* job) {
  const PdlJobView v(job);
  if (v.main == nullptr || (v.main->finishingEdge & 0x200) == 0) return;
  const int edge = v.main->finishingEdge & 0xFF;
  const int a = (v.main->finishingEdge >> 12) & 3, b = (v.main->finishingEdge >> 14) & 3;
  bool shortEdge = edge == 2 || edge == 3;
  if (edge == 4) shortEdge = a >= 2 && b >= 2;
  Put(job, "@PJL SET VFEEDEDGE=");
  Put(job, shortEdge ? "SHORTEDGE \r\n" : "LONGEDGE \r\n");
}

void CPDLInit::SendTrapping(CApiPrintJob* job) {
  const PdlJobView v(job);
  Put(job, "@PJL SET VTRAPPING=");
  PutF(job, "%u \r\n", v.main != nullptr ? static_cast<unsigned>(v.main->trapping) : 0u);
}

void CPDLInit::SendPagesPerSheet(CApiPrintJob* job) {
  const PdlJobView v(job);
  Put(job, "@PJL SET VPAGESPERSHEET=");
  PutF(job, "%u \r\n", v.main != nullptr ? static_cast<unsigned>(v.main->pagesPerSheet) : 1u);
}

void CPDLInit::SendSecurityWatermark(CApiPrintJob* job) {
  const PdlJobView v(job);
  if (v.pd == nullptr) return;
  const PRIVATE_SECTION_HEADER* s = v.pd->GetPrivateData(PRIVATE_DATA_ID_SECURITYPKG, 0);
  if (s == nullptr || s->dwSize < 24) return;
  DWORD field = 0;
  std::memcpy(&field, reinterpret_cast<const BYTE*>(s) + 20, sizeof field);
  if (field == 0) return;
  Put(job, "@PJL SET VSECURITYWATERMARK=");
  Put(job, "ON \r\n");
}

void CPDLInit::SendHalfSpeedMode(CApiPrintJob* job) {
  const PdlJobView v(job);
  if (v.main == nullptr || v.main->byte952 == 0) return;
  Put(job, "@PJL SET VHALFSPEEDMODE=");
  Put(job, "ON \r\n");
}
