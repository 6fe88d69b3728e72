// CPDLInit: the job-control layer of the output modules, their second base class after
// CApiPDL. It writes the PJL and BRAXOL job commands and holds the little state they share.
// Every operation takes the job it works for; the object keeps no pointer to it. Commands read
// the job's settings when they write and write through the job's output (CPrintJobSink).
//
// BRAXOL writers ask IsBraxolEnabled themselves and write nothing when it answers false; PJL
// writers do not depend on it. Outside text (document names, setup and DEVMODE texts) reaches
// a command only through CommandText.
#pragma once

#include <string>
#include <string_view>

#include "CApiPrintJob.h"
#include "platform/loader.h"
#include "platform/types.h"

struct DRAW_TEXTOUT;
struct SYSTEMTIME;

class CPDLInit {
 public:
  CPDLInit();
  virtual ~CPDLInit();
  CPDLInit(const CPDLInit&) = delete;
  CPDLInit& operator=(const CPDLInit&) = delete;

  // ---- state and value sources ----
  bool IsBraxolEnabled(CApiPrintJob* job);
  bool IsUnicodeModel(CApiPrintJob* job);
  // The ANSI text in the object's code page; without it (and without force) the low byte of
  // every character. At most 16383 bytes.
  std::string ToNarrow(const WCHAR* text, bool force) const;
  // The wide text in the object's code page, or every byte widened; at most 400 characters.
  std::u16string ToWide(const char* text, bool force) const;
  // With the given code page, at most 4092 characters; a failed conversion falls back to low
  // bytes or widened bytes.
  static std::string ToNarrowCP(const WCHAR* text, UINT codePage);
  static std::u16string ToWideCP(const char* text, UINT codePage);
  // The ANSI text in UTF-8.
  std::string MakeUnicodeName(const char* text, CApiPrintJob* job) const;
  bool HasEudcCharacters(const DRAW_TEXTOUT* p) const;
  bool FindFeatureModule(CApiPrintJob* job, const char* fileName) const;
  bool AskAccountingFeatureSet(CApiPrintJob* job) const;

  int GetCodePage() const { return codePage_; }
  int GetLanguageCode() const { return languageCode_; }
  // Set by the output class's constructor: 0 PCL XL, 1 PCL5c, 2 PCL5e, 7 PDF.
  void SetLanguageCode(int code) { languageCode_ = code; }
  DWORD GetOsVersionFlags() const { return osFlags_; }
  bool IsServer2003OrLater() const { return server2003_; }
  bool HasClusterApi() const { return clusterLibrary_ != nullptr; }
  bool IsClusterNode() const { return clusterNode_; }

  // ---- job name ----
  // The job name of the JOB, EOJ, JOBNAME and ready-message lines. Built once per document and
  // kept until ForgetJobName, so that header, status lines and trailer of one document carry
  // the same name and time stamp.
  std::string MakeJobName(CApiPrintJob* job);
  // Called at the start of every document: the next MakeJobName builds a new name.
  void ForgetJobName();
  bool IsJobNameCached() const { return jobNameCached_; }
  void SendMediaTypeName(CApiPrintJob* job);
  void SendInputTray(CApiPrintJob* job);

  // ---- colour and quality ----
  void SendBraxolCres(CApiPrintJob* job);
  void SendBraxolGray(CApiPrintJob* job);
  void SendBraxolGloss(CApiPrintJob* job);
  void SendBraxolReproduction(CApiPrintJob* job);
  void SendBraxolContrast(CApiPrintJob* job);
  void SendBraxolLightness(CApiPrintJob* job);
  void SendBraxolSaturation(CApiPrintJob* job);
  void SendBraxolHue(CApiPrintJob* job);
  void SendBraxolRgbLevels(CApiPrintJob* job);
  void SendGloss(CApiPrintJob* job);
  void SendContrast(CApiPrintJob* job);
  void SendLightness(CApiPrintJob* job);
  void SendSaturation(CApiPrintJob* job);
  void SendHue(CApiPrintJob* job);
  void SendRgbLevels(CApiPrintJob* job);
  void SendColorModeCommand(CApiPrintJob* job);
  void SendColorMode(CApiPrintJob* job);
  void SendColorMatchingOff(CApiPrintJob* job);
  void SendColorMatching(CApiPrintJob* job);
  void SendCustomColorMatching(CApiPrintJob* job);
  void SendBraxolColorSetup(CApiPrintJob* job);
  void SendBraxolColorAdjust(CApiPrintJob* job);

  // ---- finishing ----
  void SendOutputBin(CApiPrintJob* job);
  void SendOutputStacking(CApiPrintJob* job);
  void SendJobOffsetJog(CApiPrintJob* job);
  void SendStapleCount(CApiPrintJob* job);
  void SendBooklet(CApiPrintJob* job);
  void SendFold(CApiPrintJob* job);
  void SendStapleOption(CApiPrintJob* job);
  void SendPunchOption(CApiPrintJob* job);
  void SendRotatedCollation(CApiPrintJob* job);
  void SendStaplePosition(CApiPrintJob* job);
  void SendPunch(CApiPrintJob* job);

  // ---- paper, media and source ----
  void SendCustomPaperSize(CApiPrintJob* job);
  void SendPaperSize(CApiPrintJob* job);
  void SendPaperSizeZero(CApiPrintJob* job);
  void SendMediaType(CApiPrintJob* job);
  void SendPaperSource(CApiPrintJob* job);
  // The output paper code that every size rule of the finishing and page codes uses.
  LONG GetOutputPaperCode(CApiPrintJob* job) const;

  // ---- fixed sequences ----
  void BeginBraxol(CApiPrintJob* job);
  void EndBraxol(CApiPrintJob* job);
  void SendPclXlStreamHeader(CApiPrintJob* job);
  void SendBraxolFOff(CApiPrintJob* job);
  void SendBraxolFOn(CApiPrintJob* job);
  void SendBraxolReset(CApiPrintJob* job);
  void SendColorGroupStart(CApiPrintJob* job);
  void SendResetPage(CApiPrintJob* job);
  void SendStapleMode0(CApiPrintJob* job);
  void SendImageRefinement(CApiPrintJob* job);
  void SendBraxolSem6(CApiPrintJob* job);

  // ---- page codes ----
  int GetFinishingRotation(CApiPrintJob* job) const;
  int GetDuplexMode(CApiPrintJob* job) const;
  WORD GetDuplexBindingSide(CApiPrintJob* job) const;
  int GetPrinterCopyCount(CApiPrintJob* job) const;
  int GetPclXlMediaSize(CApiPrintJob* job) const;
  BYTE GetPaperSourceCode(CApiPrintJob* job) const;
  BYTE GetCoverSourceCode(CApiPrintJob* job, bool back) const;
  void SendManualDuplex(CApiPrintJob* job);
  bool IsRotatableSize(CApiPrintJob* job) const;

 protected:
  // Writes a command text to the job's output.
  static void Put(CApiPrintJob* job, std::string_view text);
  // printf into a short command text and write it.
  [[gnu::format(printf, 2, 3)]] static void PutF(CApiPrintJob* job, const char* format, ...);

  // Members the job header, storage and accounting commands share.
  HMODULE ipHelperLibrary_ = nullptr;  // "iphlpapi", loaded by the job header when it needs it
  int statusNotificationOn_ = 1;       // cleared for the object's life by a bad notify address
  BYTE manualDuplexToggle_ = 0;
  BYTE* mailboxList_ = nullptr;        // the virtual-mailbox list, owned (new[])
  int mailboxCount_ = 0;
  DWORD chosenMailboxes_[8] = {};      // bit j of word i: mailbox 32 i + j + 1

 private:
  void LoadClusterApi();
  std::string BuildJobName(CApiPrintJob* job) const;
  std::string NumberedJobName(std::string name, CApiPrintJob* job) const;
  std::string DateStamp(CApiPrintJob* job, const SYSTEMTIME& now) const;

  int codePage_ = 0;
  int languageCode_ = 0;
  bool jobNameCached_ = false;
  std::string jobName_;
  DWORD osFlags_ = 0;
  bool server2003_ = false;
  HMODULE clusterLibrary_ = nullptr;
  FARPROC clusterFunctions_[13] = {};
  bool clusterNode_ = false;
};

// Bits of the OS version flags.
inline constexpr DWORD PDLINIT_OS_NT5 = 0x4;
inline constexpr DWORD PDLINIT_OS_NT6 = 0x20;
