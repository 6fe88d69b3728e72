// The system information block (36 PJL variables describing the computer and the job's
// settings, every value line ended by a lone LF) and the application comment.
#include <cstdio>
#include <string>

#include "CPDLInit.h"
#include "CommandText.h"
#include "PdlJobView.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/loader.h"
#include "system_info_record.h"

using qv::pdl::COMMAND_TEXT;
using qv::pdl::CommandText;
using qv::pdl::PdlJobView;

namespace {

enum class KIND { Text, YesNo, OnOff, Number, Percent };

struct Variable {
  const char* name;
  KIND kind;
  // The field of a fresh record: a text, or a number.
  const WCHAR* (*text)(const SYSTEM_INFO_RECORD&);
  long (*number)(const SYSTEM_INFO_RECORD&);
};

#define QV_TEXT(n, f) {n, KIND::Text, [](const SYSTEM_INFO_RECORD& r) -> const WCHAR* { return r.f; }, nullptr}
#define QV_NUM(n, k, e) {n, k, nullptr, [](const SYSTEM_INFO_RECORD& r) -> long { return static_cast<long>(e); }}

const Variable kVariables[] = {
    QV_TEXT("OSVERSION", osVersion),
    QV_TEXT("SERVICEPACKS", servicePacks),
    QV_TEXT("REGIONALSETTING", regionalSetting),
    QV_TEXT("DRIVERVERSION", driverVersion),
    QV_TEXT("PRINTERMODEL", printerModel),
    QV_NUM("SERVER", KIND::YesNo, r.server),
    QV_NUM("WORKSTATION", KIND::YesNo, r.workstation),
    QV_TEXT("TOTALPHYSICALMEMORY", totalPhysicalMemory),
    QV_TEXT("AVAILPHYSICALMEMORY", availPhysicalMemory),
    QV_TEXT("IEVERSION", ieVersion),
    QV_NUM("USERMODEDRIVER", KIND::YesNo, r.userModeDriver),
    QV_NUM("KERNELMODEDRIVER", KIND::YesNo, r.kernelModeDriver),
    QV_TEXT("PRINTINGPORT", printingPort),
    QV_TEXT("PDLSELECTION", pdlSelection),
    QV_NUM("GDIMODE", KIND::OnOff, r.gdiMode),
    QV_TEXT("PAGESIZE", pageSize),
    QV_TEXT("PRINTSIZE", printSize),
    QV_TEXT("PAGEORIENTATION", pageOrientation),
    QV_NUM("PAGEROTATED", KIND::OnOff, r.pageRotated),
    QV_NUM("PAGESPERSHEET", KIND::Number, r.pagesPerSheet),
    QV_NUM("SCALING", KIND::Percent, r.scaling),
    QV_NUM("DUPLEX", KIND::OnOff, r.duplex),
    QV_NUM("BOOKLETMODE", KIND::OnOff, r.bookletMode),
    QV_NUM("GUTTERWIDTH_LE", KIND::Percent, r.gutterWidthLE * 100.0f),
    QV_NUM("GUTTERWIDTH_SE", KIND::Percent, r.gutterWidthSE * 100.0f),
    QV_NUM("REDUCEIMAGETOFIT", KIND::OnOff, r.reduceImageToFit),
    QV_NUM("DOWNLOADTTFBITMAP", KIND::OnOff, r.downloadTtfBitmap),
    QV_NUM("DOWNLOADTTFOUTLINE", KIND::OnOff, r.downloadTtfOutline),
    QV_NUM("DISABLEDEVICEFONT", KIND::OnOff, r.disableDeviceFont),
    QV_NUM("PRINTTEXTASBLACK", KIND::OnOff, r.printTextAsBlack),
    QV_NUM("MIRRORPRINTING", KIND::OnOff, r.mirrorPrinting),
    QV_NUM("OUTPUTCOPIES", KIND::Number, r.outputCopies),
    QV_NUM("COLLATE", KIND::OnOff, r.collate),
    QV_NUM("REVERSEORDER", KIND::OnOff, r.reverseOrder),
    QV_NUM("WATERMARK", KIND::OnOff, r.watermark),
    QV_NUM("PROLOGEPILOG", KIND::OnOff, r.prologEpilog),
};
static_assert(sizeof kVariables / sizeof kVariables[0] == 36);

#undef QV_TEXT
#undef QV_NUM

}  // namespace

void CPDLInit::SendSystemInformation(CApiPrintJob* job) {
  const PdlJobView v(job);
  if (v.pd == nullptr) return;
  for (const Variable& var : kVariables) {
    // The record is built afresh for every variable, as the printer data answers it.
    const SYSTEM_INFO_RECORD* r = v.pd->GetSystemInfoText();
    if (r == nullptr) return;
    Put(job, std::string("@PJL SET ") + var.name + "=");
    std::string value;
    switch (var.kind) {
      case KIND::Text: {
        WCHAR text[SYSINFO_TEXT + 1] = {};
        const WCHAR* field = var.text(*r);
        for (int i = 0; i < SYSINFO_TEXT - 1 && field[i] != 0; ++i) text[i] = field[i];
        value = ToNarrow(text, false);
        // A record text keeps its own line feed; nothing else may end the value early.
        const bool ownEnd = !value.empty() && value.back() == '\n';
        if (ownEnd) value.pop_back();
        value = CommandText(value, COMMAND_TEXT::PjlQuoted);
        value += '\n';
        break;
      }
      case KIND::YesNo: value = var.number(*r) != 0 ? "YES\n" : "NO\n"; break;
      case KIND::OnOff: value = var.number(*r) != 0 ? "ON\n" : "OFF\n"; break;
      case KIND::Number: value = std::to_string(var.number(*r)) + "\n"; break;
      case KIND::Percent: value = std::to_string(var.number(*r)) + "%\n"; break;
    }
    Put(job, value);
  }
}

void CPDLInit::SendAppComment(CApiPrintJob* job) {
  WCHAR path[261] = {};
  const DWORD n = GetModuleFileNameW(nullptr, path, 260);
  if (n == 0 || n >= 260) return;
  std::string text = ToNarrowCP(path, CP_ACP);
  if (PdlJobView(job).Has("UnicodeOutput") && IsUnicodeModel(job)) text = MakeUnicodeName(text.c_str(), job);
  Put(job, "@PJL COMMENT=\"APP:");
  Put(job, CommandText(text, COMMAND_TEXT::PjlQuoted));
  Put(job, ";");
  Put(job, "\"");
  Put(job, "\r\n");
}
