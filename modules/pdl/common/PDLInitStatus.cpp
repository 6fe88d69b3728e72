// Device status and notification lines: the operator message, the unsolicited-status switches,
// the address, port and lock lines of the notification, and its job name.
#include <cstdio>
#include <cstring>
#include <string>

#include "CPDLInit.h"
#include "CommandText.h"
#include "PdlJobView.h"
#include "platform/registry.h"
#include "platform/text.h"

using qv::pdl::COMMAND_TEXT;
using qv::pdl::CommandText;
using qv::pdl::FieldText;
using qv::pdl::PdlJobView;

namespace {

// The lock line's key: a machine-wide setting, with the value the printers ship with.
constexpr DWORD kDefaultLockKey = 2468013;

DWORD LockKey(CApiPrintJob* job) {
  DWORD value = 0;
  DWORD size = sizeof value;
  if (job->ReadRegistryA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Zezuzir Adur\\Shared Files", "VLockKey", &value, &size) &&
      size == sizeof value && value >= 1000000 && value <= 9999999) {
    return value;
  }
  return kDefaultLockKey;
}

bool StatusOn(const PdlJobView& v) { return v.main != nullptr && (v.main->dword680 & 1u) != 0; }

}  // namespace

void CPDLInit::SendOperatorMessage(CApiPrintJob* job) {
  const PdlJobView v(job);
  if (v.main == nullptr) return;
  const std::string text = FieldText(v.main->text704, 32);
  if (text.empty()) return;
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (!((b >= 32 && b <= 127) || (b >= 160 && b <= 223))) return;
  }
  Put(job, "@PJL OPMSG DISPLAY=\"" + CommandText(text, COMMAND_TEXT::PjlQuoted) + "\"\r\n");
}

void CPDLInit::SendStatusAddress(CApiPrintJob* job) {
  if (statusNotificationOn_ == 0) return;
  const PdlJobView v(job);
  const std::string text = v.main != nullptr ? FieldText(v.main->text688, sizeof v.main->text688) : std::string();
  bool valid = text.size() == 12;
  for (std::size_t g = 0; valid && g < 4; ++g) {
    int value = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      const char c = text[3 * g + i];
      if (c < '0' || c > '9') valid = false;
      value = value * 10 + (c - '0');
    }
    if (value > 255) valid = false;
  }
  if (!valid) {
    statusNotificationOn_ = 0;
    return;
  }
  Put(job, "@PJL SET VSENDADDR=\"" + text.substr(0, 3) + "." + text.substr(3, 3) + "." + text.substr(6, 3) + "." +
               text.substr(9, 3) + "\"\r\n");
}

void CPDLInit::SendStatusPort(CApiPrintJob* job) {
  if (statusNotificationOn_ == 0) return;
  const PdlJobView v(job);
  const LONG port = v.main != nullptr ? static_cast<LONG>(v.main->dword684) : 0;
  PutF(job, "@PJL SET VSENDPORT=%d\r\n", port == 0 ? 9100 : static_cast<int>(port));
}

void CPDLInit::SendLockKey(CApiPrintJob* job) {
  if (statusNotificationOn_ == 0) return;
  const PdlJobView v(job);
  if (v.main == nullptr || (v.main->dword820 & 1u) == 0) return;
  PutF(job, "@PJL SET VLOCKKEY=%07u \r\n", static_cast<unsigned>(LockKey(job)));
}

void CPDLInit::SendStatusOn(CApiPrintJob* job) {
  if (statusNotificationOn_ == 0) return;
  Put(job, "@PJL USTATUS DEVICE=");
  Put(job, "VSENDON \r\n");
  Put(job, "@PJL USTATUS VPAGESTAT=");
  Put(job, "VSENDON \r\n");
  Put(job, "@PJL USTATUS JOB=");
  Put(job, "VSENDON \r\n");
}

void CPDLInit::SendStatusOff(CApiPrintJob* job) {
  if (statusNotificationOn_ == 0 || !StatusOn(PdlJobView(job))) return;
  Put(job, "@PJL USTATUS JOB=");
  Put(job, "VSENDOFF \r\n");
  Put(job, "@PJL USTATUS VPAGESTAT=");
  Put(job, "VSENDOFF \r\n");
}

void CPDLInit::SendStatusJobName(CApiPrintJob* job) {
  if (statusNotificationOn_ == 0) return;
  constexpr std::size_t kMax = 80;
  const PdlJobView v(job);
  std::string own;
  if (v.main != nullptr && (v.main->jobNameFlags & 1u) != 0) {
    own = FieldText(v.main->customJobName, sizeof v.main->customJobName);
  } else if (job != nullptr && job->GetDocumentName() != nullptr) {
    own = ToNarrowCP(job->GetDocumentName(), CP_ACP);
    if (own.size() > kMax) own.resize(kMax);
  }
  if (!qv::pdl::IsPrintableText(own.c_str())) own.clear();
  std::string name = v.main != nullptr ? FieldText(v.main->text737, kMax) : std::string();
  if (name.empty()) name = own;
  if (name.size() > kMax) name.resize(kMax);
  Put(job, "@PJL SET JOBNAME=\"" + CommandText(name, COMMAND_TEXT::PjlQuoted) + "\"\r\n");
}
