// CPDLInit: the job-control layer of the output modules, their second base class after
// CApiPDL. It writes the PJL and BRAXOL job commands and holds the little state they share.
// Every operation takes the job it works for; the object keeps no pointer to it. Commands read
// the job's settings when they write and write through the job's output (CPrintJobSink).
//
// BRAXOL writers ask IsBraxolEnabled themselves and write nothing when it answers false; PJL
// writers do not depend on it. Outside text (document names, setup and DEVMODE texts) reaches
// a command only through CommandText.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "CApiPrintJob.h"
#include "platform/gdi.h"
#include "platform/loader.h"
#include "platform/types.h"

class CApiObjBitmap;
struct DRAW_TEXTOUT;
struct MAIN_PRIVATE_DATA;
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

  // ---- job header and trailer ----
  // The whole PJL job header of a document's first page, in its fixed order.
  void SendJobHeader(CApiPrintJob* job);
  // EOJ and the cleared ready message.
  void SendJobTrailer(CApiPrintJob* job);
  // The end of a printer-language document: UEL, trailer, status off, UEL, BRAXOL reset, the
  // job-end plug-in point, the accounting module and the output-control switch back on.
  // `beforeFOn` runs just before that last step (the colour modules' page-count log).
  void SendDocumentEnd(CApiPrintJob* job, void (*beforeFOn)(CPDLInit*, CApiPrintJob*, void*) = nullptr,
                       void* context = nullptr);
  void SendUEL(CApiPrintJob* job);
  void SendJobName(CApiPrintJob* job);
  void SendDuplex(CApiPrintJob* job);
  void SendTimeout(CApiPrintJob* job);
  void SendReadyMessage(CApiPrintJob* job);
  void SendResolution(CApiPrintJob* job);
  void SendBitsPerPixel(CApiPrintJob* job);
  void SendLeanLevel(CApiPrintJob* job);
  void SendEconomode(CApiPrintJob* job);
  void SendColorProduct(CApiPrintJob* job);
  void SendEnterLanguage(CApiPrintJob* job);
  // The short header of data-copier models, and their BRAXOL block.
  void SendJobHeaderB(CApiPrintJob* job);
  void SendJog(CApiPrintJob* job);
  // The BRAXOL block that follows the header and the printer reset.
  void SendBraxolJobSetup(CApiPrintJob* job);

  // ---- device status and notification ----
  void SendOperatorMessage(CApiPrintJob* job);
  void SendStatusOn(CApiPrintJob* job);
  void SendStatusOff(CApiPrintJob* job);
  void SendStatusAddress(CApiPrintJob* job);
  void SendStatusPort(CApiPrintJob* job);
  void SendLockKey(CApiPrintJob* job);
  void SendStatusJobName(CApiPrintJob* job);
  bool IsStatusNotificationOn() const { return statusNotificationOn_ != 0; }

  // ---- job storage and hold ----
  void SendMailboxAndQuantity(CApiPrintJob* job);
  void SendHoldQuickCopy(CApiPrintJob* job);
  void SendHoldProof(CApiPrintJob* job);
  void SendHoldStore(CApiPrintJob* job, const char* code);
  void SendHoldPrivate(CApiPrintJob* job, const char* code);
  void SendHoldTemporary(CApiPrintJob* job);
  void SendHoldPermanent(CApiPrintJob* job);
  void SendHoldVirtualMailbox(CApiPrintJob* job);
  void SendUserName(CApiPrintJob* job);
  void SendJobNameVariable(CApiPrintJob* job);

  // ---- job information and the print-job reference ----
  void SendInfoComment(CApiPrintJob* job);
  void SendIspmComment(CApiPrintJob* job);
  void SendPrintJobReference(CApiPrintJob* job);
  // The 15-character reference of an IPv4 address table (values as stored) at a local time;
  // `random` gives the values that stand in for a missing address.
  static std::string MakePrintJobReference(const DWORD* addresses, std::size_t count, const SYSTEMTIME& now,
                                           unsigned (*random)(void*), void* context);

  // ---- job-setting variables ----
  void SendPageProtect(CApiPrintJob* job);
  void SendCopierStapler(CApiPrintJob* job);
  void SendCopierFinish(CApiPrintJob* job);
  void SendHolePunch(CApiPrintJob* job);
  void SendCopierOutputBin(CApiPrintJob* job);
  void SendCopierOutbin(CApiPrintJob* job);
  void SendCover(CApiPrintJob* job);
  void SendInsertTray(CApiPrintJob* job);
  void SendInterleave(CApiPrintJob* job);
  void SendSort(CApiPrintJob* job);
  void SendCopierQuantity(CApiPrintJob* job);
  void SendCopierBooklet(CApiPrintJob* job);
  void SendJobProcess(CApiPrintJob* job);
  void SendJobReserve(CApiPrintJob* job);
  void SendRet(CApiPrintJob* job);
  void SendFeedEdge(CApiPrintJob* job);
  void SendJobSpoolPrint(CApiPrintJob* job);
  void SendTandem(CApiPrintJob* job);
  void SendTrapping(CApiPrintJob* job);
  void SendPagesPerSheet(CApiPrintJob* job);
  void SendSecurityWatermark(CApiPrintJob* job);
  void SendHalfSpeedMode(CApiPrintJob* job);
  void SendQuantity(CApiPrintJob* job);
  int GetQtyCopies(CApiPrintJob* job) const;

  // ---- accounting, login and user box ----
  void SendCopierJobManagerCode(CApiPrintJob* job);
  void SendJobManagerCode(CApiPrintJob* job);
  void SendUserLogin(CApiPrintJob* job);
  void SendUserBox(CApiPrintJob* job);
  bool UsesJobAccountClient(CApiPrintJob* job);
  bool UsesUserLoginClient(CApiPrintJob* job);
  // A value under the current user's hand-over key of this printer. Without a buffer only the
  // size is stored.
  bool ReadUserClientValue(const char* name, void* buffer, DWORD* size, CApiPrintJob* job) const;
  bool TakeUserClientValue(const char* name, CApiPrintJob* job) const;
  // A backslash before every double quote and backslash; control bytes are dropped.
  static std::string EscapePjlString(std::string_view text);
  bool LoadVmbList(CApiPrintJob* job);
  static bool IsVmbSelected(int n, const MAIN_PRIVATE_DATA* main);
  // ORs the bins of one list text into the bin mask; an invalid text adds nothing.
  void AddBinRanges(const char* text);
  const DWORD* GetBinMask() const { return binMask_; }

  // ---- BRAXOL job separation ----
  void SendJobMark(CApiPrintJob* job);
  void SendJobSeparation(CApiPrintJob* job);
  void SendMailboxDelivery(CApiPrintJob* job);

  // ---- system information and application comment ----
  void SendSystemInformation(CApiPrintJob* job);
  void SendAppComment(CApiPrintJob* job);

  // ---- colour page-count log ----
  int CreateColorCountLog(CApiPrintJob* job, int colorPages, int monoPages);
  bool IsColorCountLogEnabled(CApiPrintJob* job) const;
  static int DayOfYear(int year, int month, int day);
  // The log text without its aged lines, as of the local date `today`; false when nothing aged.
  static bool TrimColorCountLog(std::string& text, const SYSTEMTIME& today);
  // Where the log lives; tests point it elsewhere.
  static std::u16string ColorCountLogPath(CApiPrintJob* job);

  // ---- plug-in hook and page helpers ----
  void CallPlugInHook(CApiPrintJob* job, int point, int page);
  // The printable width and length in 1/720 inch at a resolution in dots per inch.
  WORD GetPaperWidthDecipoints(CApiPrintJob* job, WORD resolution) const;
  WORD GetPaperLengthDecipoints(CApiPrintJob* job, WORD resolution) const;
  // Draws the manual-duplex instruction sheet into a new bitmap of the job, laid out on the paper
  // size; false when the bitmap cannot be made.
  bool DrawStartPageImage(CApiPrintJob* job, CApiObjBitmap* bitmap);
  // One arrow of the sheet at (x, y) in pixels, filled with the selected brush: up for the short
  // edge, down for the long edge.
  static void DrawInstructionArrow(HDC dc, LONG x, LONG y, float ux, float uy, bool shortEdge);
  // The same sheet in BRAXOL drawing commands, as one write.
  bool SendBraxolInstructionSheet(CApiPrintJob* job);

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
  // The adjustment lines of the chosen kind: hue, saturation, lightness and contrast (kind 3) or
  // the RGB levels (kind 1); nothing for another kind.
  void SendColorAdjustLines(CApiPrintJob* job);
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
  // The job's output carries a password, an account code or a PIN: the spooler keeps its
  // output file owner-only.
  static void MarkConfidential(CApiPrintJob* job);

  // Members the job header, storage and accounting commands share.
  HMODULE ipHelperLibrary_ = nullptr;  // "iphlpapi", loaded by the job header when it needs it
  int statusNotificationOn_ = 1;       // cleared by a bad notification address until the next header
  BYTE manualDuplexToggle_ = 0;
  BYTE* mailboxList_ = nullptr;        // the virtual-mailbox list, owned (new[])
  int mailboxCount_ = 0;
  DWORD chosenMailboxes_[8] = {};      // bit j of word i: mailbox 32 i + j + 1
  DWORD binMask_[8] = {};              // bit n - 1: output bin n
  bool colorLogWritten_ = false;

 private:
  void LoadClusterApi();
  std::string BuildJobName(CApiPrintJob* job) const;
  std::string NumberedJobName(std::string name, CApiPrintJob* job) const;
  std::string DateStamp(CApiPrintJob* job, const SYSTEMTIME& now) const;
  std::string OutputName(CApiPrintJob* job, const std::string& text);
  std::string ReadyUserName(CApiPrintJob* job, std::size_t limit) const;
  std::string ClientAccountingCode(CApiPrintJob* job);
  void SendCopierUserAndJobName(CApiPrintJob* job);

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
