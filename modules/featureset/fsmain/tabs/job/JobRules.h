// The Job tab's rules as plain functions of the model's abilities, the installed options and the
// job's settings: which storage kinds and controls a configuration offers, which kind stands in
// for one it forbids, when the job must wait in printer storage, how the printer's default is
// made comparable with the page, and the stored forms of access codes, print-box ids, job names
// and barcode options. Nothing here touches a window or the printer data.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "main_private_data.h"
#include "platform/devmode.h"
#include "platform/types.h"
#include "printer_setup.h"

namespace qv::job {

// Storage kinds: the low 20 bits of the job-storage word (offset 240). Kind 4 is not used.
enum Kind : WORD {
  kQuickCopy = 0,
  kProofHold = 1,
  kStoredJob = 2,
  kPrivatePrint = 3,
  kTemporary = 5,
  kPermanent = 6,
  kVirtualMailbox = 7,
  kPrintBox = 8,
  kFormGallery = 9,
  kCustomBox = 10,
};
inline constexpr DWORD kKindMask = 0xFFFFF;
inline constexpr DWORD kStorageOnBit = 1u << 20;   // job-storage word, models with job retention
inline constexpr DWORD kCodeEnabledBit = 1u << 21;  // job-storage word: a stored job has a code
inline constexpr DWORD kBoxKindMask = 0x3FFFFFFF;   // box-storage word (offset 252)
inline constexpr DWORD kBoxStorageOnBit = 1u << 30;  // box-storage word, models without retention
inline constexpr DWORD kVmbPromptBit = 1u << 26;    // main flags: ask for the mailbox at print time

// Control ids of the page's templates.
namespace id {
inline constexpr int kStorage = 1476, kQuickCopy = 1021, kProofHold = 1022, kPrivatePrint = 1023, kStoredJob = 1024,
                     kTemporary = 1450, kPermanent = 1451, kVirtualMailbox = 1452, kCustomBox = 1453,
                     kPrintBox = 1737, kFormGallery = 1739, kSelection = 3100, kSettings = 3101, kOptions = 1736,
                     kCodeLabel = 1294, kCodeCheck = 1747, kCode = 3011, kNameGroup = 4100, kAppName = 1460,
                     kCustomName = 1461, kName = 1462, kNoAppName = 1065, kOverwriteLabel = 1066, kOverwrite = 1128,
                     kOptionsGroup = 4106, kTandem = 1598, kSpoolPrint = 1599, kReset = 5124, kStorageFrame = 2004,
                     kNameFrame = 2009, kOptionsFrame = 4105, kResetFrame = 1941, kFrame1942 = 1942,
                     kStoragePicture = 2012, kNamePicture = 2013, kUnlock = 9999;
}  // namespace id

// The radio of a kind, 0 for none.
int RadioOfKind(WORD kind);
// True for the kinds that have a radio.
bool IsKnownKind(DWORD kind);

// What the rules read, taken once from the BASE_FEATURES record, the setup block, the main
// section and the public DEVMODE.
struct JobConfig {
  bool jobSupport = false, hardDiskSupport = false, retention = false, hardDiskStandard = false, hdqwMode = false,
       vpdlVmb = false, frontPanel = false, tandemUnit = false, hideBarcode = false, newXjrt = false,
       outputManagement = false, jobLog = false, userBox = false, spoolAndPrint = false;
  LONG stapleType = 0, vendor = 0, extGroup = 0, customUi = 0;
  bool hardDisk = false, ramDisk = false, retentionAvailable = false, tandemInstalled = false;
  bool jobLocked = false, securityLocked = false, locksInForce = false;
  BYTE pdl = 0;
  SHORT resolution = 0;  // 0 1200 dpi fine, 1 1200 dpi fast, 2 600 dpi, 3 300 dpi
  LONG yResolution = 600;

  // Staple type 3 or 5 with a standard hard disk.
  bool Model35Disk() const { return (stapleType == 3 || stapleType == 5) && hardDiskStandard; }
  // The print-box class: vendor 2 of group 20.
  bool PrintBoxClass() const { return vendor == 2 && extGroup == 20; }
  // A disk to keep jobs on: the model is not of the staple-3/5 class, or a disk is installed.
  bool Usable() const { return !Model35Disk() || hardDisk || ramDisk; }
};
JobConfig ReadJobConfig(const BYTE* base, const PRINTER_SETUP_BLOCK* setup, const MAIN_PRIVATE_DATA* m,
                        const DEVMODEW* dm);

struct Availability {
  bool available = false;
  bool ramDiskPath = false;  // only through the RAM disk of a model that keeps jobs there
};
Availability StorageAvailability(const JobConfig& c);

// Whether the storage group (the switch and its kinds) is offered, or greyed.
bool StorageGroupEnabled(const JobConfig& c);

// The print-box and form-gallery radios of a staple-3/5 model by resolution: {box, gallery}.
std::pair<bool, bool> PrintBoxRadios(const JobConfig& c);

// The radios' states with storage on: control id and whether it is enabled, for every radio
// the configuration names. The print-box and form-gallery radios are in it for staple-3/5
// models; for the others they are hidden (HidesPrintBoxRadios).
std::vector<std::pair<int, bool>> StorageKindRadios(const JobConfig& c, bool ramDiskPath, bool noVmbList,
                                                    bool noUserBox);
inline bool HidesPrintBoxRadios(const JobConfig& c) { return !c.Model35Disk(); }

// No virtual mailbox can be chosen (empty list, RAM-disk path, VPDL without its mailboxes, or
// custom boxes in the mailboxes' place).
bool NoVmbList(const JobConfig& c, bool ramDiskPath, DWORD vmbCount);
// Custom boxes cannot be used.
bool NoUserBox(const JobConfig& c, bool ramDiskPath);

// The kind the radios show: a forbidden or unknown kind replaced by the one the model offers.
WORD NormaliseKind(const JobConfig& c, DWORD kind, bool noVmbList, bool noUserBox);

// The kind by resolution and disk; may switch storage off and ask for the box id or the access
// code to be shown reset.
struct ResolutionAdjust {
  WORD kind;
  bool storageOff = false;
  bool resetBox = false;
  bool resetCode = false;
};
ResolutionAdjust AdjustKindForResolution(const JobConfig& c, bool ramDiskPath, WORD kind);

// Whether the job-name group is in use.
bool JobNameGroupEnabled(const JobConfig& c, bool storageOn);

struct JobOptionsState {
  bool groupShown = false, groupEnabled = false;
  bool tandemShown = false, tandemEnabled = false;
  bool spoolShown = false, spoolEnabled = false;
};
JobOptionsState JobOptions(const JobConfig& c);

// The job must be collated in printer storage.
bool NeedsPrinterStorage(const JobConfig& c, const BYTE* base, const MAIN_PRIVATE_DATA* m,
                         const PRINTER_SETUP_BLOCK* setup, bool storageOn, WORD kind);

// The printer's default kind D and the job's C aligned with the page's kind P so that the
// default compares with kinds this configuration offers: {D, C} after the rule.
struct DefaultKinds {
  WORD defaultKind;
  WORD jobKind;
};
DefaultKinds ReconcileKinds(const JobConfig& c, bool ramDiskPath, bool noVmbList, bool noUserBox, WORD d, WORD cKind,
                            WORD p);
// The default's code made valid for its kind: for a stored job or private print four digits
// (the page's code when it holds four characters, stored in both sections, else the job's when
// it has four digits, else zeros); for a print box three characters (the page's id, stored in
// both, else the job's, else "001").
void ReconcileDefaultCode(MAIN_PRIVATE_DATA& def, MAIN_PRIVATE_DATA& job, const std::string& pageCode,
                          const std::string& pageBox);
// The job's mailbox selection is void when the stored list is newer than (or as new as) it.
bool VmbSelectionVoid(DWORD vmbCount, bool stampRead, DWORD stampDate, DWORD stampTime, DWORD selectDate,
                      DWORD selectTime);

// ---- stored forms ----

// Four characters of an access code as the section keeps them: one digit value per byte (a
// character that is no digit is stored as 0).
void EncodeAccessCode(const std::string& text, BYTE out[4]);
// Stored digit values back to text; a byte above 9 ends it.
std::string DecodeAccessCode(const BYTE* bytes, size_t count = 4);
// Exactly four digits.
bool IsFourDigitCode(const std::string& text);
// A print-box id of one to three digits, 1 to 100.
bool IsValidBoxId(const std::string& text);
// One or two digits padded with leading zeros to three; other texts as they are.
std::string PadBoxId(const std::string& text);

// The job name as the section keeps it: the text in `codePage`, cut to 79 bytes without
// splitting a double-byte character.
std::string CutJobName(const std::u16string& name, UINT codePage);
// The name without double quotes, and how many were taken out.
std::u16string StripQuotes(const std::u16string& name, size_t* removed);

// ---- barcode options (the word at offset 480) ----
struct Barcode {
  bool on = false, allSheets = false, idText = false;
  int imageIndex = 0;   // bits 3-6
  int position = 0;     // bits 7-8: 0 upper left, 1 upper right, 2 lower left, 3 lower right
  int orientation = 0;  // bit 9: 0 horizontal, 1 vertical
};
Barcode UnpackBarcode(DWORD word);
DWORD PackBarcode(DWORD word, const Barcode& b);
int BarcodeImageIndex(int position, int orientation);
// The preview bitmap of an image index: portrait pictures from 187, landscape from 179.
inline WORD BarcodeBitmap(int imageIndex, bool portrait) {
  return static_cast<WORD>((portrait ? 187 : 179) + imageIndex);
}

// ---- leaving the page ----
struct LeaveState {
  bool storageOn = false;
  WORD kind = 0;
  bool codeEnabled = false;
  std::string code;  // the code edit's text
  bool vmbSelected = false, vmbPrompt = false;
  bool customName = false, nameEmpty = true;
  bool nameGroupInUse = false;  // with storage off: the job-name group is offered
};
struct LeaveVerdict {
  WORD text = 0;  // 0: the page may be left
  WORD caption = 0;
  int focus = 0;  // the control to focus, 0 none
  bool openVmbSelection = false;
};
LeaveVerdict CheckLeave(const LeaveState& s);

// ---- the printer's default ----
// The job's Job-tab fields equal the default's. Storage fields take part only when storage is
// available, the box fields only on models with user boxes.
bool SameJobFields(const MAIN_PRIVATE_DATA& job, const MAIN_PRIVATE_DATA& def, bool storageAvailable, bool userBox,
                   DWORD vmbCount);
// Copies the default's Job-tab fields into the job's section.
void CopyJobFields(MAIN_PRIVATE_DATA& job, const MAIN_PRIVATE_DATA& def, bool userBox, DWORD vmbCount);

}  // namespace qv::job
