// The PJL job header and trailer: the frame lines of a job (UEL, JOB/EOJ, ready message,
// TIMEOUT, RESOLUTION, BITSPERPIXEL, toner saving, DUPLEX, ENTER LANGUAGE, colour product),
// the order of the whole header, the short header of the data-copier models with its BRAXOL
// block, the BRAXOL job setup and the end of a printer-language document.
#include <cstdio>
#include <cstring>
#include <string>

#include "CPDLInit.h"
#include "CommandText.h"
#include "PdlJobView.h"
#include "model_record.h"
#include "platform/registry.h"
#include "platform/sysinfo.h"

using qv::pdl::COMMAND_TEXT;
using qv::pdl::CommandText;
using qv::pdl::FieldText;
using qv::pdl::PdlJobView;

namespace {

constexpr DWORD kSetupReadyMessage = 1u << 3;
constexpr DWORD kSetupInfoComment = 1u << 6;
constexpr DWORD kSetupAppComment = 1u << 21;
constexpr DWORD kMainSystemInfo = 1u << 24;

// The ready message shows only bytes the panel can: 32-127 and 160-223.
bool PanelText(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (!((b >= 32 && b <= 127) || (b >= 160 && b <= 223))) return false;
  }
  return true;
}

bool NoReadyMessage(const PdlJobView& v) { return v.Has("UserLoginSupport") || v.Has("DisableRDYMSG"); }

}  // namespace

std::string CPDLInit::OutputName(CApiPrintJob* job, const std::string& text) {
  if (PdlJobView(job).Has("UnicodeOutput") && IsUnicodeModel(job)) return MakeUnicodeName(text.c_str(), job);
  return text;
}

void CPDLInit::SendUEL(CApiPrintJob* job) { Put(job, "\x1B%-12345X"); }

void CPDLInit::SendJobName(CApiPrintJob* job) {
  if (PdlJobView(job).Feature("CustomUI") == 14) return;
  Put(job, "@PJL JOB NAME=\"" + OutputName(job, MakeJobName(job)) + "\"\r\n");
}

void CPDLInit::SendJobTrailer(CApiPrintJob* job) {
  const PdlJobView v(job);
  if (v.Feature("CustomUI") == 14) return;
  Put(job, "@PJL EOJ NAME=\"" + OutputName(job, MakeJobName(job)) + "\"\r\n");
  if (!NoReadyMessage(v)) Put(job, "@PJL RDYMSG DISPLAY=\"\"\r\n");
}

void CPDLInit::SendDuplex(CApiPrintJob* job) {
  const int mode = GetDuplexMode(job);
  if (mode == 0) {
    Put(job, "@PJL SET DUPLEX=OFF \r\n");
    return;
  }
  Put(job, "@PJL SET DUPLEX=ON \r\n");
  Put(job, "@PJL SET BINDING=");
  Put(job, mode == 2 ? "SHORTEDGE \r\n" : "LONGEDGE \r\n");
}

void CPDLInit::SendTimeout(CApiPrintJob* job) {
  if (!PdlJobView(job).Has("PJLTIMEOUTSupport")) Put(job, "@PJL SET TIMEOUT=300 \r\n");
}

std::string CPDLInit::ReadyUserName(CApiPrintJob* job, std::size_t limit) const {
  const PdlJobView v(job);
  std::string name = v.setup != nullptr ? FieldText(v.setup->userName, sizeof v.setup->userName) : std::string();
  if (name.size() > limit) name.resize(limit);
  if (!name.empty()) return name;
  if (v.Has("CUST_FRN_MSG")) {
    char text[32] = {};
    DWORD size = 31;
    const bool win9x = v.pd != nullptr && v.pd->GetPlatform() == PLATFORM_WIN9X;
    if (job->ReadRegistryA(HKEY_LOCAL_MACHINE,
                           win9x ? "Network\\Logon" : "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon",
                           win9x ? "username" : "DefaultUserName", text, &size)) {
      return FieldText(text, std::min<std::size_t>(size, 31));
    }
    return {};
  }
  if (v.Has("SupportJobLog")) {
    char account[261] = {};
    DWORD size = 260;
    if (GetUserNameA(account, &size) && account[0] != 0) return FieldText(account, 260);
    return v.Feature("CustomUI") == 7 ? "Unknown" : "No UserName";
  }
  return {};
}

void CPDLInit::SendReadyMessage(CApiPrintJob* job) {
  const PdlJobView v(job);
  if (NoReadyMessage(v) || v.setup == nullptr || (v.setup->lockFlags & kSetupReadyMessage) == 0) return;
  std::string text;
  switch (v.setup->word32) {
    case 1: text = ReadyUserName(job, 31); break;
    case 2: text = FieldText(v.setup->department, sizeof v.setup->department); break;
    default: text = MakeJobName(job); break;
  }
  if (!v.Has("Support2byteWP") && !PanelText(text)) return;
  Put(job, "@PJL RDYMSG DISPLAY=\"" + CommandText(text, COMMAND_TEXT::PjlQuoted) + "\"\r\n");
}

void CPDLInit::SendResolution(CApiPrintJob* job) {
  const PdlJobView v(job);
  const int dpi = v.dm != nullptr ? v.dm->dmPrintQuality : 0;
  int value = dpi;
  if (dpi == 1200 && (languageCode_ == 1 || languageCode_ == 2)) value = 600;
  // Other values ask for a resolution the printer does not name: its default, 600.
  if (value != 1200 && value != 600 && value != 300 && value != 150) value = 600;
  PutF(job, "@PJL SET RESOLUTION=%d\r\n", value);
}

void CPDLInit::SendBitsPerPixel(CApiPrintJob* job) {
  const PdlJobView v(job);
  int bpp = 1;
  if (v.Has("ColorPrinter")) {
    const LONG ui = v.Feature("ColorUIType");
    if (v.main != nullptr && (v.main->colorModeFlags & 0x10) != 0) bpp = 4;
    else if (v.Feature("DefaultBPP") == 4) bpp = 4;
    else if (ui == 4 || ui == 6) bpp = 2;
  } else {
    if (v.main != nullptr && (v.main->qualityFlags & 1u) != 0 && languageCode_ != 2) bpp = 2;
    if (v.Feature("DefaultBPP") == 4) bpp = 4;
  }
  PutF(job, "@PJL SET BITSPERPIXEL=%d \r\n", bpp);
}

void CPDLInit::SendLeanLevel(CApiPrintJob* job) {
  const DWORD level = (PdlJobView(job).MainFlags() >> 20) & 0xF;
  if (level == 0) return;
  Put(job, "@PJL SET VLEANLEVEL=");
  Put(job, level == 2 ? "75 \r\n" : level == 3 ? "50 \r\n" : "0 \r\n");
}

void CPDLInit::SendEconomode(CApiPrintJob* job) {
  const DWORD level = (PdlJobView(job).MainFlags() >> 20) & 0xF;
  Put(job, "@PJL SET ECONOMODE=");
  Put(job, level != 0 ? "ON \r\n" : "OFF \r\n");
}

void CPDLInit::SendColorProduct(CApiPrintJob* job) {
  const PdlJobView v(job);
  if (v.main == nullptr) return;
  struct Row {
    WORD preset;
    const char* newer;
    const char* older;
  };
  static constexpr Row kRows[] = {
      {0, "PRNSET", "AUTO1"},  {1, "DGRAPH", "AUTO2"}, {2, "DPHOTO", "AUTO3"},    {3, "VIVID", "AUTO4"},
      {10, "DTP", "PHOTO"},    {11, "LART", "TEXT"},   {12, "GRAPH", "GRAPH"},    {13, "CUSTOM", "AUTO1"},
      {14, "PANTONE", "AUTO1"}, {20, "PNT", "PNT"},    {21, "ICCMATCH", "ICCMATCH"},
  };
  for (const Row& r : kRows) {
    if (r.preset != v.main->colorReproduction) continue;
    Put(job, "@PJL SET VCOLORPRODUCT=");
    Put(job, std::string(v.Has("NewColorReproduct") ? r.newer : r.older) + " \r\n");
    return;
  }
}

void CPDLInit::SendEnterLanguage(CApiPrintJob* job) {
  const PdlJobView v(job);
  Put(job, "@PJL ENTER LANGUAGE=");
  const char* language = "PCLXL";
  if (v.main != nullptr) {
    switch (languageCode_) {
      case 1:
      case 2: language = "PCL"; break;
      case 3: language = "VPDL"; break;
      case 7: language = "PDF"; break;
      case 9: language = "VOZI"; break;
      default: language = "PCLXL"; break;
    }
  }
  Put(job, std::string(language) + " \r\n");
}

void CPDLInit::SendJobHeader(CApiPrintJob* job) {
  // A new document gets a new name (and time stamp); its status lines and trailer reuse it.
  ForgetJobName();
  // Each job's notification address is checked anew: one bad address does not silence the
  // notification of the jobs after it.
  statusNotificationOn_ = 1;
  const PdlJobView v(job);
  const bool statusOn = v.main != nullptr && (v.main->dword680 & 1u) != 0;
  const bool colorLines = v.Has("ColorPrinter") && v.Feature("ColorUIType") >= 4;
  const DWORD setupOptions = v.setup != nullptr ? v.setup->lockFlags : 0;

  if (v.Has("OutputAPICmd")) SendBraxolFOff(job);                          // 1
  CallPlugInHook(job, 1, -1);                                                // 2
  SendBraxolSem6(job);                                                       // 3
  SendUEL(job);                                                              // 4
  SendOperatorMessage(job);                                                  // 5
  if (statusOn) {                                                            // 6
    SendStatusAddress(job);
    SendStatusPort(job);
    SendLockKey(job);
    SendStatusOn(job);
  }
  SendJobName(job);                                                          // 7
  if (statusOn) {                                                            // 8
    SendStatusJobName(job);
    SendStatusAddress(job);
    SendStatusPort(job);
    SendLockKey(job);
  }
  if (languageCode_ == 1 || languageCode_ == 2) SendDuplex(job);             // 9
  SendTimeout(job);                                                          // 10
  SendReadyMessage(job);                                                     // 11
  SendResolution(job);                                                       // 12
  SendBitsPerPixel(job);                                                     // 13
  if ((setupOptions & kSetupInfoComment) != 0) SendInfoComment(job);         // 14
  if ((setupOptions & kSetupAppComment) != 0) SendAppComment(job);           // 15
  SendPrintJobReference(job);                                                // 16 (with ISPM)
  if (v.Has("NewLeanTone")) SendLeanLevel(job);                              // 17
  else SendEconomode(job);
  if (v.Has("FeedingEdgeSupport")) SendFeedEdge(job);                        // 18
  SendOutputBin(job);                                                        // 19
  SendFold(job);                                                             // 20
  SendStapleOption(job);                                                     // 21
  SendPunchOption(job);                                                      // 22
  SendRotatedCollation(job);                                                 // 23
  SendJobManagerCode(job);                                                   // 24
  if (v.Has("ManageCodeSupport")) SendCopierJobManagerCode(job);             // 25
  SendUserLogin(job);                                                        // 26
  SendUserBox(job);                                                          // 27
  SendMailboxAndQuantity(job);                                               // 28
  if (v.Has("SpoolAndPrint")) SendJobSpoolPrint(job);                        // 29
  if (v.Has("TandemUnit")) SendTandem(job);                                  // 30
  if (colorLines) {                                                          // 31
    SendColorMode(job);
    SendGloss(job);
    const bool monoLock = (setupOptions & SETUP_LOCK_MONOCHROME) != 0;
    if (v.main != nullptr && v.main->colorAdjustSelection != 0 && (v.main->colorMode & 7) != 2 &&
        (!monoLock || v.main->unlocked != 0)) {
      SendColorAdjustLines(job);
    }
  }
  if (v.Has("SupportTrapping")) SendTrapping(job);                           // 32
  if (v.Has("SupportNUPCount")) SendPagesPerSheet(job);                      // 33
  if (v.Has("SupportSWCommand")) SendSecurityWatermark(job);                 // 34
  if (v.Has("SupportHalfSpeedMode")) SendHalfSpeedMode(job);                 // 35
  if (colorLines) SendColorProduct(job);                                     // 36
  if ((v.MainFlags() & kMainSystemInfo) != 0) SendSystemInformation(job);    // 37
  if (v.main != nullptr && (v.main->duplexFlags & 2) != 0 && languageCode_ == 2) {  // 38
    // Every second header of the same object: the second pass of a manual duplex job.
    if (manualDuplexToggle_ != 0) {
      SendManualDuplex(job);
      manualDuplexToggle_ = 0;
    } else {
      manualDuplexToggle_ = 1;
    }
  }
  SendEnterLanguage(job);                                                    // 39
}

void CPDLInit::SendColorAdjustLines(CApiPrintJob* job) {
  const PdlJobView v(job);
  if (v.main == nullptr) return;
  switch (v.main->colorAdjustment & 3) {
    case 3:
      SendHue(job);
      SendSaturation(job);
      SendLightness(job);
      SendContrast(job);
      break;
    case 1: SendRgbLevels(job); break;
    default: break;
  }
}

void CPDLInit::SendDocumentEnd(CApiPrintJob* job, void (*beforeFOn)(CPDLInit*, CApiPrintJob*, void*), void* context) {
  const PdlJobView v(job);
  SendUEL(job);
  SendJobTrailer(job);
  SendStatusOff(job);
  if (v.Feature("CustomUI") != 15) SendUEL(job);
  SendBraxolReset(job);
  CallPlugInHook(job, 2, -1);
  if (FindFeatureModule(job, "JwAcnt.dll")) AskAccountingFeatureSet(job);
  if (beforeFOn != nullptr) beforeFOn(this, job, context);
  if (v.Has("OutputAPICmd")) SendBraxolFOn(job);
}

void CPDLInit::SendJobHeaderB(CApiPrintJob* job) {
  ForgetJobName();
  statusNotificationOn_ = 1;
  const PdlJobView v(job);
  const bool statusOn = v.main != nullptr && (v.main->dword680 & 1u) != 0;
  CallPlugInHook(job, 1, -1);
  SendBraxolSem6(job);
  SendUEL(job);
  SendOperatorMessage(job);
  if (statusOn) {
    SendStatusAddress(job);
    SendStatusPort(job);
    SendLockKey(job);
    SendStatusOn(job);
  }
  SendJobName(job);
  if (statusOn) {
    SendStatusJobName(job);
    SendStatusAddress(job);
    SendStatusPort(job);
    SendLockKey(job);
  }
  if (languageCode_ == 1 || languageCode_ == 2) SendDuplex(job);
  SendTimeout(job);
  SendReadyMessage(job);
  // The COMMAND_ORDER entry Cn: bit 15 enables it.
  const BYTE* order = v.pd != nullptr ? v.pd->GetCommandOrderRecord() : nullptr;
  auto enabled = [order](int n) {
    if (order == nullptr) return false;
    const auto* h = reinterpret_cast<const MODEL_RECORD_HEADER*>(order);
    WORD count = 0;
    if (h->dwSize < sizeof(MODEL_RECORD_HEADER) + 2) return false;
    std::memcpy(&count, order + sizeof(MODEL_RECORD_HEADER), 2);
    const std::size_t at = sizeof(MODEL_RECORD_HEADER) + 2 + 2 * static_cast<std::size_t>(n);
    if (n >= count || at + 2 > h->dwSize) return false;
    WORD entry = 0;
    std::memcpy(&entry, order + at, 2);
    return (entry & 0x8000) != 0;
  };
  if (enabled(4)) SendPageProtect(job);
  SendResolution(job);
  SendBitsPerPixel(job);
  if (v.Has("NewLeanTone")) SendLeanLevel(job);
  else SendEconomode(job);
  if (enabled(8)) SendSort(job);
  if (enabled(9)) SendCopierBooklet(job);
  if (enabled(10)) SendCopierStapler(job);
  if (enabled(11)) SendHolePunch(job);
  if (enabled(12)) SendCover(job);
  if (enabled(13)) SendInsertTray(job);
  if (enabled(14)) SendInterleave(job);
  if (enabled(15)) SendCopierJobManagerCode(job);
  if (enabled(16)) SendCopierOutputBin(job);
  if (enabled(17)) SendTandem(job);
  if (enabled(18)) SendJobProcess(job);
  if (enabled(19)) SendCopierFinish(job);
  if (enabled(20)) SendCopierQuantity(job);
  if (enabled(21)) SendCopierOutbin(job);
  if (enabled(22)) SendRet(job);
  if (enabled(34)) SendJobReserve(job);
  SendEnterLanguage(job);
}

void CPDLInit::SendJog(CApiPrintJob* job) {
  if (!IsBraxolEnabled(job)) return;
  const PdlJobView v(job);
  BeginBraxol(job);
  if (v.OutputBinValue() == 4 && (v.MainFlags() & MAIN_FLAG_SEPARATION_OFFSET) != 0) Put(job, "JOG;");
  if (languageCode_ == 0 && v.Feature("PCLXLVersion") == 11) SendMediaType(job);
  EndBraxol(job);
}

void CPDLInit::SendBraxolJobSetup(CApiPrintJob* job) {
  if (!IsBraxolEnabled(job)) return;
  const PdlJobView v(job);
  BeginBraxol(job);
  SendJobMark(job);
  SendOutputStacking(job);
  SendJobOffsetJog(job);
  SendStapleCount(job);
  if (v.Has("BookletSupport") && !v.Has("SoftBookletSupport")) SendBooklet(job);
  if (v.Has("SPSZ00Output") || v.Has("JWJapanese")) SendPaperSizeZero(job);
  if (v.Has("CustomPCL5e") && (languageCode_ == 1 || languageCode_ == 2)) SendCustomPaperSize(job);
  if (languageCode_ == 0 && v.Feature("PCLXLVersion") == 11) SendMediaType(job);
  SendJobSeparation(job);
  SendImageRefinement(job);
  if (v.Has("ColorPrinter") && v.Feature("ColorUIType") < 4) {
    SendColorGroupStart(job);
    SendBraxolColorSetup(job);
  }
  EndBraxol(job);
}
