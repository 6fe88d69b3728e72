// Job storage and hold: the HOLD group of each storage mode, the box and form-gallery lines,
// the user and job name variables and the QTY line of the job header.
#include <cstddef>
#include <cstdio>
#include <string>

#include "CPDLInit.h"
#include "CommandText.h"
#include "PdlJobView.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "byte_sink.h"
#include "platform/time.h"

using qv::pdl::COMMAND_TEXT;
using qv::pdl::CommandText;
using qv::pdl::FieldText;
using qv::pdl::PdlJobView;

namespace {

void Write(CApiPrintJob* job, std::string_view text) { CPrintJobSink(job).Write(text); }

constexpr DWORD kStorageOn = 1u << 20;

// The access code: four stored bytes, each a value 0-9 or a digit character.
std::string AccessCode(const MAIN_PRIVATE_DATA* m) {
  char digits[4] = {};
  qv::pdl::ValuesToDigits(digits, m->accessCode, 4);
  return FieldText(digits, 4);
}

bool PrinterCollates(const PdlJobView& v) { return v.HardDisk() || v.RamDisk() || v.Has("EngineCollate"); }

void SendDate(CApiPrintJob* job) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char text[64];
  std::snprintf(text, sizeof text, "@PJL SET VDATE=\" %02d/%02d/%4d %02d:%02d\"\r\n", now.wMonth, now.wDay, now.wYear,
                now.wHour, now.wMinute);
  Write(job, text);
}

}  // namespace

void CPDLInit::SendHoldQuickCopy(CApiPrintJob* job) {
  Put(job, "@PJL SET HOLD=ON \r\n");
  Put(job, "@PJL SET HOLDTYPE=PUBLIC \r\n");
}

void CPDLInit::SendHoldProof(CApiPrintJob* job) { Put(job, "@PJL SET HOLD=PROOF \r\n"); }

void CPDLInit::SendHoldStore(CApiPrintJob* job, const char* code) {
  Put(job, "@PJL SET HOLD=STORE \r\n");
  if (code == nullptr) return;
  MarkConfidential(job);
  Put(job, "@PJL SET HOLDTYPE=PRIVATE \r\n");
  Put(job, std::string("@PJL SET HOLDKEY=\"") + code + "\"\r\n");
}

void CPDLInit::SendHoldPrivate(CApiPrintJob* job, const char* code) {
  MarkConfidential(job);
  Put(job, "@PJL SET HOLD=ON \r\n");
  Put(job, "@PJL SET HOLDTYPE=PRIVATE \r\n");
  Put(job, std::string("@PJL SET HOLDKEY=\"") + (code != nullptr ? code : "") + "\"\r\n");
}

namespace {

void SendBarcode(CApiPrintJob* job, const PdlJobView& v) {
  const DWORD word = v.main->dword480;
  if ((word & 1u) == 0) {
    Write(job, "@PJL SET VBARCODEOUTPUT=OFF\r\n");
    return;
  }
  Write(job, (word & 2u) != 0 ? "@PJL SET VBARCODEOUTPUT=ALL\r\n" : "@PJL SET VBARCODEOUTPUT=FIRST\r\n");
  int position = static_cast<int>((word >> 3) & 0xF);
  if (v.Landscape()) position = (position + 2) % 8;
  if ((word & 4u) != 0) position += 128;
  char text[48];
  std::snprintf(text, sizeof text, "@PJL SET VBARCODEPOSITION=%d\r\n", position);
  Write(job, text);
}

}  // namespace

namespace {

// The x-JRT stores: the hold line of the store, then type, barcode and date.
void SendXjrtHold(CApiPrintJob* job, const char* hold) {
  const PdlJobView v(job);
  Write(job, hold);
  Write(job, "@PJL SET HOLDTYPE=PUBLIC \r\n");
  if (v.main != nullptr) SendBarcode(job, v);
  SendDate(job);
}

}  // namespace

void CPDLInit::SendHoldTemporary(CApiPrintJob* job) { SendXjrtHold(job, "@PJL SET HOLD=VTEMPORARY\r\n"); }

void CPDLInit::SendHoldPermanent(CApiPrintJob* job) { SendXjrtHold(job, "@PJL SET HOLD=VPERMANENT\r\n"); }

void CPDLInit::SendHoldVirtualMailbox(CApiPrintJob* job) {
  const PdlJobView v(job);
  for (DWORD& w : binMask_) w = 0;
  if (LoadVmbList(job) && v.main != nullptr) {
    for (int n = 0; n < mailboxCount_; ++n) {
      if (IsVmbSelected(n, v.main)) AddBinRanges(reinterpret_cast<const char*>(mailboxList_ + 98 * n + 64));
    }
  }
  Put(job, "@PJL SET HOLD=VVIRTUALMAILBOX\r\n");
  const bool collated = (v.HardDisk() || v.RamDisk()) && (v.CollateBit() || v.DevModeCollates());
  PutF(job, "@PJL SET QTY=%d\r\n", collated && v.dm != nullptr ? v.dm->dmCopies : 1);
  bool first = true;
  for (int bin = 1; bin <= 256; ++bin) {
    if ((binMask_[(bin - 1) / 32] & (1u << ((bin - 1) % 32))) == 0) continue;
    if (first) PutF(job, "@PJL SET VVMBOUTBINSTART=%d\r\n", bin);
    first = false;
  }
  for (int bin = 1; bin <= 256; ++bin) {
    if ((binMask_[(bin - 1) / 32] & (1u << ((bin - 1) % 32))) != 0) PutF(job, "@PJL SET VVMBBIN=%d\r\n", bin);
  }
  SendDate(job);
}

void CPDLInit::SendUserName(CApiPrintJob* job) {
  const PdlJobView v(job);
  std::string name = v.setup != nullptr ? FieldText(v.setup->userName, sizeof v.setup->userName) : std::string();
  if (name.size() > 31) name.resize(31);
  if (name.empty()) {
    name = ReadyUserName(job, 31);
    if (name.empty()) name = "No UserName";
  }
  if (!qv::pdl::IsPrintableText(name.c_str())) name.clear();
  Put(job, "@PJL SET USERNAME=\"" + CommandText(OutputName(job, name), COMMAND_TEXT::PjlQuoted) + "\"\r\n");
}

void CPDLInit::SendJobNameVariable(CApiPrintJob* job) {
  Put(job, "@PJL SET JOBNAME=\"" + OutputName(job, MakeJobName(job)) + "\"\r\n");
}

void CPDLInit::SendMailboxAndQuantity(CApiPrintJob* job) {
  const PdlJobView v(job);
  if (v.Feature("ModelGeneration") == 0 || v.main == nullptr) return;
  const MAIN_PRIVATE_DATA* m = v.main;
  const int copies = v.dm != nullptr ? v.dm->dmCopies : 1;
  if ((m->jobStorage & kStorageOn) == 0) {
    if (v.Has("SupportOutputManagement")) {
      SendUserName(job);
      SendJobNameVariable(job);
    }
    if (v.setup != nullptr && v.setup->pdlCode == 7) return;
    const bool collate = (v.SetupOptions() & SETUP_OPTION_IGNORE_APP_COLLATE) != 0 ? v.CollateBit() : v.DevModeCollates();
    if (collate && PrinterCollates(v)) PutF(job, "@PJL SET QTY=%d\r\n", copies);
    return;
  }
  const DWORD mode = m->jobStorage & 0xFFFFF;
  const bool store = v.HardDisk() || (v.RamDisk() && v.Has("NewXJRT"));
  if (store || mode == 8 || mode == 9) {
    const std::string code = AccessCode(m);
    switch (mode) {
      case 0: SendHoldQuickCopy(job); break;
      case 1: SendHoldProof(job); break;
      case 2: SendHoldStore(job, (m->jobStorage & (1u << 21)) != 0 ? code.c_str() : nullptr); break;
      case 3: SendHoldPrivate(job, code.c_str()); break;
      case 5: SendHoldTemporary(job); break;
      case 6: SendHoldPermanent(job); break;
      case 7: SendHoldVirtualMailbox(job); break;
      case 8:
        // The box number is a stored text: only what cannot end the line goes out.
        Put(job, "@PJL SET DBOX=" + CommandText(FieldText(reinterpret_cast<const char*>(m) + offsetof(MAIN_PRIVATE_DATA, accessCode), 8), COMMAND_TEXT::BraxolArgument) + "\r\n");
        Put(job, "@PJL SET DJOBPROCESS=");
        Put(job, "PRIVATEDATA \r\n");
        break;
      case 9:
        Put(job, "@PJL SET DJOBPROCESS=");
        Put(job, "FORMGALLERY \r\n");
        break;
      default: break;
    }
  }
  SendUserName(job);
  SendJobNameVariable(job);
  if (v.CollateBit() || (mode != 8 && mode != 9)) {
    PutF(job, "@PJL SET QTY=%d\r\n", copies);
  } else {
    Put(job, "@PJL SET QTY=1\r\n");
  }
}
