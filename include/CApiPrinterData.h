// CApiPrinterData: the per-printer data object as every component sees it. The slot order is
// part of the contract between separately built libraries: never reorder, only append.
// Objects and buffers handed out stay owned by the printer-data object and live until it
// replaces or frees them. Booleans are one-byte results (bool).
#pragma once

#include "gdi_fwd.h"
#include "platform/devmode.h"
#include "platform/types.h"
#include "private_section.h"

// Forward declarations are enough here because the interface passes these types by pointer only.
// Code that looks inside one, or allocates one as the MODULE_REGISTRY_ENTRY methods require, must
// include the header that defines it.
class CApiDeviceFonts;
class CApiFontManager;
class CApiCtrlSetCollection;
struct MAIN_PRIVATE_DATA;
struct PRINTER_SETUP_BLOCK;
struct MODEL_RECORD_HEADER;
struct MODULE_REGISTRY_ENTRY;
// The system information record of the support report; defined with that report.
struct SYSTEM_INFO_RECORD;

// Platform codes given to Setup.
inline constexpr DWORD PLATFORM_NT4 = 1;
// These codes are plain numbers, not bits, so compare them with ==. A mask test goes wrong:
// PLATFORM_WIN9X is 3, and 3 & PLATFORM_NT5 gives 2, which would take a Win9x system for NT5.
inline constexpr DWORD PLATFORM_NT5 = 2;
inline constexpr DWORD PLATFORM_WIN9X = 3;

// GetClass of a module library, as LoadPlugInControlSet takes it.
using PFN_GETCLASS = void* (*)(const char* className, int version);

// The trailing numbers are slot positions, counted from the destructor as 1. Each method has a
// name of its own, which matters: the Microsoft compiler groups overloads of one name together in
// the virtual table, so an overload declared at the end could still move slots in the middle.
// Apart from the destructor all methods are pure, so a new one must be implemented in every
// concrete class before that class can be created.
class CApiPrinterData {
 public:
  virtual ~CApiPrinterData() = default;                                       // 1
  virtual bool IsReadOnlyAccess() = 0;                                        // 2
  virtual bool IsSaveAllowed() = 0;                                           // 3
  virtual const WCHAR* GetHelpFileName() = 0;                                 // 4
  // Because of the closing backslash a file name is appended directly; adding another separator
  // would double it.
  virtual const WCHAR* GetDriverDirectory() = 0;                              // 5: ends in '\'
  // The result is only a success flag. The text itself is not returned here; GetHelpFileName is
  // the one method of this interface that hands out a help file name.
  virtual bool MakeHelpFileName(WORD langId) = 0;                             // 6
  virtual const WCHAR* GetDriverName() = 0;                                   // 7
  virtual HANDLE GetPrinterHandle() = 0;                                      // 8
  virtual const WCHAR* GetPrinterName() = 0;                                  // 9
  virtual const WCHAR* GetFullPrinterName() = 0;                              // 10
  virtual const WCHAR* GetServerPrinterName() = 0;                            // 11
  virtual DWORD GetPlatform() = 0;                                            // 12
  // The wide and narrow structures are not interchangeable. The device name and form name take 64
  // bytes each in DEVMODEW and 32 each in DEVMODEA, so later fields and the private data behind
  // the public part lie at other offsets. A cast between them reads the wrong bytes.
  virtual DEVMODEW* GetDevModeW() = 0;                                        // 13
  virtual DEVMODEA* GetDevModeA() = 0;                                        // 14
  // sizeof(DEVMODEW) covers the public part only. A whole DEVMODE takes dmSize + dmDriverExtra
  // bytes: with 220 and 1000 a copy needs 1220 bytes, and a copy of 220 would lose the private
  // sections.
  virtual DWORD GetDevModeSizeW() = 0;                                        // 15
  virtual DWORD GetDevModeSizeA() = 0;                                        // 16
  // This method, FindPrivateDataW and FindPrivateDataEx take identical arguments and return the
  // same type, yet are separate slots. Calling one in place of another compiles without a warning,
  // so choose by the implementation and not by the signature.
  virtual PRIVATE_SECTION_HEADER* FindPrivateDataIn(DEVMODEW* pDevModeW, WORD id,
                                                    WORD subId) = 0;          // 17
  virtual PRIVATE_SECTION_HEADER* GetPrivateData(WORD id, WORD subId) = 0;    // 18
  // No byte count is passed, so the length can come only from the section itself. Its header must
  // be filled in before the call.
  virtual bool AppendPrivateData(const PRIVATE_SECTION_HEADER* pSection) = 0; // 19
  // Both arguments are WORD, so swapping type and index compiles silently. GetModelRecordCount
  // returns a LONG, which means a loop counter is narrowed here: index 65536 would arrive as 0.
  virtual MODEL_RECORD_HEADER* GetModelRecord(WORD type, WORD index) = 0;     // 20
  virtual LONG GetModelRecordCount(WORD type) = 0;                            // 21
  virtual bool RemovePrivateData(WORD id, WORD subId) = 0;                    // 22
  virtual bool BroadcastDevModeChange(BOOL bBroadcast) = 0;                   // 23
  virtual bool SavePrinterSetup() = 0;                                        // 24
  // CApiPrintJob has a method of the same name that returns nothing; this one returns a result.
  // IsDevModeChanged below is a separate slot.
  virtual bool DevModeChanged() = 0;                                          // 25
  virtual bool PrinterSetupChanged() = 0;                                     // 26
  virtual bool IsDevModeChanged() = 0;                                        // 27
  virtual bool OpenLocalPrinter() = 0;                                        // 28
  // There is no result, so a caller gets no sign of whether the handle was usable. GetOwnHandle is
  // a separate accessor; do not assume that it returns the handle set here.
  virtual void SetPrinterHandle(HANDLE hPrinter) = 0;                         // 29
  virtual void CloseLocalPrinter() = 0;                                       // 30
  virtual DEVMODEW* GetSpoolerDevModeW() = 0;                                 // 31
  virtual DEVMODEA* GetSpoolerDevModeA() = 0;                                 // 32
  virtual PRIVATE_SECTION_HEADER* FindPrivateDataA(DEVMODEA* pDevModeA, WORD id,
                                                   WORD subId) = 0;           // 33
  virtual PRIVATE_SECTION_HEADER* FindPrivateDataW(DEVMODEW* pDevModeW, WORD id,
                                                   WORD subId) = 0;           // 34
  // Size query: pBuffer null and *pcb 0; *pcb receives the spooler's size even on failure.
  virtual bool GetPrinterRegData(const char* pszValue, void* pBuffer, DWORD* pcb) = 0;  // 35
  // The value name is narrow text, and cb counts bytes, not characters. For string data the
  // registry convention includes the terminator: the narrow text "ABC" is stored with cb = 4, the
  // wide one with cb = 8.
  virtual bool SetPrinterRegData(const char* pszValue, DWORD dwType, const void* pData,
                                 DWORD cb) = 0;                               // 36
  // *pcb is the only place where the caller can state the room in pBuffer. Set it before each
  // call, also when one variable serves several reads, since an earlier call may have left another
  // size in it.
  virtual bool GetUserPrinterData(const char* pszValue, void* pBuffer, DWORD* pcb) = 0;  // 37
  virtual bool SetUserPrinterData(const char* pszValue, DWORD dwType, const void* pData,
                                  DWORD cb, bool bCreate) = 0;                // 38
  virtual bool DeleteRegKeyTree(HKEY hRoot, const char* pszSubKey) = 0;       // 39
  virtual bool DeleteUserPrinterKey() = 0;                                    // 40
  // Text widths are mixed here: the key is wide, the value name narrow.
  virtual bool SetPrinterRegDataEx(const WCHAR* pszKey, const char* pszValue, DWORD dwType,
                                   const void* pData, DWORD cb) = 0;          // 41
  // pData is untyped, and level alone tells which structure it points to, as with the spooler's
  // SetPrinter. The compiler cannot notice a level that does not match the structure, so change
  // the two together.
  virtual bool SetPrinterInfo(DWORD level, void* pData, DWORD command) = 0;   // 42
  virtual bool SetPrinterInfo2(DWORD level, void* pData, DWORD command) = 0;  // 43
  // The unused argument is still part of the call. Dropping it would break callers that were built
  // separately against this signature.
  virtual bool SetProfileRegData(HKEY hHive, const char* pszProfile, const char* pszValue,
                                 DWORD dwType, const void* pData, DWORD cb, bool bCreate,
                                 bool bUnused) = 0;                           // 44
  // dwType is passed by value, so it can only tell the method which type is meant; the type of the
  // stored data cannot come back through it.
  virtual bool GetProfileRegData(HKEY hHive, const char* pszProfile, const char* pszValue,
                                 DWORD dwType, void* pBuffer, DWORD* pcb, bool bUnused) = 0;  // 45
  virtual bool RemoveProfileRegData(HKEY hHive, const char* pszProfile, bool bPrefix) = 0;  // 46
  // This method and the next take the same arguments but are named for opposite directions. A
  // mix-up compiles and would overwrite the side that was meant to be the source.
  virtual bool CopyRegToProfileData(HKEY hHive, const char* pszProfile, bool bPrefix) = 0;  // 47
  virtual bool CopyProfileDataToReg(HKEY hHive, const char* pszProfile, bool bPrefix) = 0;  // 48
  virtual bool ExportSettingsToFile(HKEY hHive, const char* pszSubKey, DWORD number,
                                    const char* pszText, const char* pszFile,
                                    DWORD dwUnused) = 0;                      // 49
  virtual bool CopyDevModeToProfileData(HKEY hHive, const char* pszProfile,
                                        bool bUnused) = 0;                    // 50
  // The last argument is bPrefix here, while CopyDevModeToProfileData ignores the one in the same
  // place. A call copied from one to the other therefore changes meaning.
  virtual bool CopyProfileDataToDevMode(HKEY hHive, const char* pszProfile,
                                        bool bPrefix) = 0;                    // 51
  virtual bool IsPrinterDataReadOnly() = 0;                                   // 52
  virtual bool ProfileSaveDefaultDevMode(DWORD mode) = 0;                     // 53
  // The buffer's length is not passed, so the method cannot check it; the caller must provide room
  // for the public and the private part beforehand. Being void*, the argument also accepts a wide
  // DEVMODE by mistake, which the typed setters below reject.
  virtual bool GetProfileDevModeA(void* pBuffer) = 0;                         // 54
  virtual bool GetProfileDevModeW(void* pBuffer) = 0;                         // 55
  virtual bool SetProfileDevModeA(const DEVMODEA* pDevMode) = 0;              // 56
  virtual bool SetProfileDevModeW(const DEVMODEW* pDevMode) = 0;              // 57
  virtual bool GetModuleRegistryEntry(const char* pszValue,
                                      MODULE_REGISTRY_ENTRY* pEntry) = 0;     // 58
  virtual bool SetModuleRegistryEntry(const char* pszValue,
                                      const MODULE_REGISTRY_ENTRY* pEntry) = 0;  // 59
  // The arguments follow the spooler's GetPrinter: a call with cb = 0 fails but reports the size
  // in *pcbNeeded, and a second call with that many bytes fetches the data. If 1400 is reported,
  // allocate 1400 bytes, not 1400 characters. Strings of the structure lie in the same buffer, so
  // keep it as long as they are used.
  virtual bool GetPrinterInfo(DWORD level, BYTE* pBuffer, DWORD cb, DWORD* pcbNeeded) = 0;  // 60
  virtual bool GetPrinterDriverInfo(DWORD level, BYTE* pBuffer, DWORD cb,
                                    DWORD* pcbNeeded) = 0;                    // 61
  virtual DWORD GetAccess() = 0;                                              // 62
  // The pointer is not const and the block stays the object's own, so a write through it changes
  // the shared data at once for everyone who holds it. SetPrinterSetup takes a whole block
  // instead.
  virtual PRINTER_SETUP_BLOCK* GetPrinterSetup() = 0;                         // 63
  virtual bool VerifyPrivateDevModeData() = 0;                                // 64
  // The orientation argument replaces dmOrientation for an n-up sheet when not 0.
  virtual bool GetPrintableAreaSize(LONG* pcx, LONG* pcy, SHORT orientation) = 0;  // 65
  // Pass the same orientation to this method, GetPrintableAreaSize and GetPrintableOffset, or the
  // results describe differently turned sheets. With 0 dmOrientation counts; with 2
  // (DMORIENT_LANDSCAPE) an n-up sheet is measured as landscape.
  virtual bool GetPaperSize(LONG* pcx, LONG* pcy, SHORT orientation) = 0;     // 66
  virtual bool GetPrintableOffset(LONG* px, LONG* py, SHORT orientation) = 0; // 67
  virtual SHORT GetOrientation(SHORT orientation) = 0;                        // 68
  virtual MAIN_PRIVATE_DATA* GetMainPrivateDataOf(DEVMODEW* pDevModeW) = 0;   // 69
  virtual MAIN_PRIVATE_DATA* GetMainPrivateData() = 0;                        // 70
  // The record getters return BYTE*, so the caller casts to the record's layout and the compiler
  // cannot check the choice.
  virtual BYTE* GetBaseFeatures() = 0;                                        // 71: record type 1
  virtual BYTE* GetDestMediaSize() = 0;                                       // 72: MEDIA_SIZE
  virtual BYTE* GetSourceMediaSize() = 0;                                     // 73
  virtual BYTE* GetCurrentMediaType() = 0;                                    // 74
  virtual BYTE* FindMediaTypeByValue(WORD value) = 0;                         // 75
  virtual BYTE* GetCurrentMediaSource() = 0;                                  // 76
  // Compare the result with 0xFFFF, not with -1: a WORD is promoted to int, and 65535 never equals
  // -1. A result of 0 does not mean none.
  virtual WORD GetReassignedBin(WORD source) = 0;                             // 77: 0xFFFF none
  virtual BYTE* GetCurrentOutputBin() = 0;                                    // 78
  virtual BYTE* GetCurrentResolution() = 0;                                   // 79
  virtual BYTE* GetMemSizeRecord() = 0;                                       // 80
  virtual BYTE* GetMaxRamSizeRecord() = 0;                                    // 81
  virtual BYTE* GetCommandOrderRecord() = 0;                                  // 82
  virtual CApiDeviceFonts* GetDeviceFonts() = 0;                              // 83
  // 0 not found, 1 number (stored in *pValue), 2 text (copied into pText).
  virtual int GetPdlCommand(WORD pdl, WORD group, DWORD id, DWORD* pValue, char* pText) = 0;  // 84
  virtual bool SelectLanguage(WORD langId) = 0;                               // 85
  virtual WORD GetSelectedLanguage() = 0;                                     // 86
  virtual WORD GetUserLanguage() = 0;                                         // 87
  // Characters copied, 0 or -1 when the text is missing. The buffer always ends up terminated;
  // *pKind (may be null) 0 single-byte, 1 UTF-16 table.
  virtual int GetString(WORD textId, WCHAR* pBuffer, DWORD cchBuffer, BYTE* pKind,
                         bool bForceEnglish, DWORD dwUnused) = 0;             // 88
  // Keeps one pointer to the host: the font manager in the graphics library, the property-sheet
  // manager in the printer-interface library. Never called or deleted here.
  virtual void SetFontManager(void* pHost) = 0;                               // 89
  // The pointer is untyped because the host differs by library. Cast it only to the type that the
  // same library gave to SetFontManager; a wrong cast goes unnoticed until the object is used.
  virtual void* GetFontManager() = 0;                                         // 90
  virtual PRIVATE_SECTION_HEADER* FindPrivateDataEx(DEVMODEW* pDevMode, WORD id,
                                                    WORD subId) = 0;          // 91
  // Without a subId the arguments cannot tell apart several sections that share one id. Where the
  // sub-id matters, use a lookup that takes it.
  virtual PRIVATE_SECTION_HEADER* FindPrivateDataById(DEVMODEW* pDevMode, WORD id) = 0;  // 92
  virtual SYSTEM_INFO_RECORD* GetSystemInfoText() = 0;                               // 93
  // Despite the name, the caller does not delete the result; it falls under the ownership rule
  // that holds for every object handed out here.
  virtual DEVMODEW* CreateDefaultDevMode() = 0;                               // 94
  // Pointers fetched earlier with GetDevModeW must not be used after this call; fetch the DEVMODE
  // again.
  virtual void FreeDevModeW() = 0;                                            // 95
  virtual void FreeDevModeA() = 0;                                            // 96
  virtual BYTE FindInstalledPdl(BYTE* pModuleNumber) = 0;                     // 97
  // The argument is input and output at once, so it must be a writable buffer and never a string
  // literal.
  virtual char* GetRegistryPrinterName(char* pszName) = 0;                    // 98: in place
  // The destination comes first and its size is not passed, so the caller guarantees the room,
  // terminator included: "ABC" needs 4 bytes here and 8 in CopyTextW.
  virtual char* CopyTextA(char* pDst, const char* pSrc) = 0;                  // 99
  virtual WCHAR* CopyTextW(WCHAR* pDst, const WCHAR* pSrc) = 0;               // 100
  // Destinations have room for 16384 units.
  virtual WCHAR* CopyString(WCHAR* pDst, const char* pSrc, bool bConvert) = 0;  // 101
  // This is the opposite direction to CopyString, from wide to narrow. A unit is one char here, so
  // the destination has 16384 bytes, while CopyString's has 32768.
  virtual char* CopyStringA(char* pDst, const WCHAR* pSrc, bool bConvert) = 0;  // 102
  virtual bool IsRozirIravPort() = 0;                                         // 103
  // The data comes before the type here; the other registry setters take the type first.
  virtual bool SetUserReg(const char* pszValue, const void* pData, DWORD dwType,
                          DWORD cb) = 0;                                      // 104
  virtual bool GetUserReg(const char* pszValue, void* pBuffer, DWORD* pcb) = 0;  // 105
  virtual UINT GetCodePage() = 0;                                             // 106
  // Since 0 means none, test for it before using the result as an index. The result is a DWORD,
  // while GetModelRecord takes a WORD index.
  virtual DWORD FindPdlRecordIndex(BYTE pdl) = 0;                             // 107: 0 none
  virtual bool SetPrinterSetup(const PRINTER_SETUP_BLOCK* pBlock) = 0;        // 108
  // pfnGetClass points into a module library, so that library must stay loaded for as long as the
  // code behind the objects it made can still be called.
  virtual CApiCtrlSetCollection* LoadPlugInControlSet(PFN_GETCLASS pfnGetClass,
                                                      const char* pszClass) = 0;  // 109
  virtual HMODULE GetResourceModule() = 0;                                    // 110
  virtual bool GetPageOrderFlag() = 0;                                        // 111
  virtual bool GetOutputBinFlag() = 0;                                        // 112
  virtual bool IsClusterServer() = 0;                                         // 113
  virtual const WCHAR* GetSpoolerResourceId() = 0;                            // 114
  virtual HANDLE GetOwnHandle() = 0;                                          // 115
  virtual bool SetPrinterRegDataOnHandle(const char* pszValue, DWORD dwType, const void* pData,
                                         DWORD cb, HANDLE hPrinter) = 0;      // 116
  virtual bool CanWritePrinterData(HANDLE hPrinter) = 0;                      // 117
  // The mode is state that outlasts the call. Code that needs it only for a while reads the old
  // value with IsSharedSettingsMode first and sets it back afterwards.
  virtual void SetSharedSettingsMode(bool bShared) = 0;                       // 118
  virtual bool IsSharedSettingsMode() = 0;                                    // 119
  virtual bool HasUserReg(const char* pszValue) = 0;                          // 120
  virtual bool DeleteUserReg(const char* pszValue) = 0;                       // 121
  virtual WORD GetSystemLanguage() = 0;                                       // 122
  virtual DWORD GetPrivateDataSize(DEVMODEW* pDevMode) = 0;                   // 123
  virtual DWORD GetResourceLanguage() = 0;                                    // 124
  virtual bool IsLocalPort() = 0;                                             // 125
  virtual void SetUniversalDriver(bool bUniversal) = 0;                       // 126
  virtual bool IsUniversalDriver() = 0;                                       // 127
  virtual bool UpdateUniversalModelDataFile(const char* pszModel) = 0;        // 128
  virtual bool GetUniversalDriverInstalled() = 0;                             // 129
  virtual bool SetUniversalDriverInstalled(bool bInstalled) = 0;              // 130
  // This is a slot of its own beside IsLocalPort. Nothing in the interface promises that the two
  // are exact opposites, for instance when the port cannot be determined, so do not replace one
  // with the negation of the other.
  virtual bool IsNotLocalPort() = 0;                                          // 131
  virtual BYTE GetOptionFlagA() = 0;                                          // 132
  virtual void SetOptionFlagA(BYTE flag) = 0;                                 // 133
  // For flag B the setter comes before the getter, the reverse of flag A. Tidying the order would
  // make separately built callers reach the wrong method.
  virtual void SetOptionFlagB(BYTE flag) = 0;                                 // 134
  virtual BYTE GetOptionFlagB() = 0;                                          // 135
  virtual bool IsRemotePrinter() = 0;                                         // 136
  virtual bool SetUniversalLastKnownPrinterName(const char* pszName) = 0;     // 137
  virtual bool SetUniversalLastKnownPrinterPort(const char* pszPort) = 0;     // 138
  // The size of pszOut is not passed, so the method cannot limit what it writes; the caller has to
  // provide enough room.
  virtual char* GetUniversalLastKnownPrinterName(char* pszOut) = 0;           // 139
  virtual char* GetUniversalLastKnownPrinterPort(char* pszOut) = 0;           // 140
  virtual bool GetUniversalCalledOnceByApp() = 0;                             // 141
  // The setter takes a DWORD but the matching getter returns bool, so a caller can read back only
  // zero or not zero: after storing 2 it sees true, not 2. The same holds for the other Universal
  // switches with a DWORD setter and a bool getter.
  virtual bool SetUniversalCalledOnceByApp(DWORD value) = 0;                  // 142
  virtual bool GetUniversalCalledOnceByPrintProp() = 0;                       // 143
  virtual bool SetUniversalCalledOnceByPrintProp(DWORD value) = 0;            // 144
  virtual bool SetUniversalDeviceConfigOnce(DWORD value) = 0;                 // 145
  virtual bool GetUniversalDeviceConfigOnce() = 0;                            // 146
  virtual bool IsUpdOptionsPromptOn() = 0;                                    // 147
  virtual bool SetUniversalDriverColorMode(DWORD value) = 0;                  // 148
  virtual bool GetUniversalDriverColorMode() = 0;                             // 149
  virtual bool SetUniversalVovarizDevice(DWORD value) = 0;                    // 150
  virtual bool GetUniversalVovarizDevice() = 0;                               // 151
  // The address is not const in the three Detect methods, so pass a writable buffer;
  // IsValidIPAddress takes a const one.
  virtual bool DetectDuplexer(char* pszAddress) = 0;                          // 152
  virtual bool DetectHardDisk(char* pszAddress) = 0;                          // 153
  virtual bool DetectRAMDisk(char* pszAddress) = 0;                           // 154
  virtual bool SetUniversalDuplexerDetected(DWORD value) = 0;                 // 155
  virtual bool GetUniversalDuplexerDetected() = 0;                            // 156
  virtual bool SetUniversalHardDiskDetected(DWORD value) = 0;                 // 157
  virtual bool GetUniversalHardDiskDetected() = 0;                            // 158
  virtual bool SetUniversalRAMDiskDetected(DWORD value) = 0;                  // 159
  virtual bool GetUniversalRAMDiskDetected() = 0;                             // 160
  virtual bool CheckUniversalMDXFile() = 0;                                   // 161
  virtual bool GetUniversalDriverOFF() = 0;                                   // 162
  virtual bool IsValidIPAddress(const char* pszAddress) = 0;                  // 163
  virtual char* GetUniversalModelName(char* pszOut) = 0;                      // 164
  virtual bool IsVistaOrLater() = 0;                                          // 165
  virtual bool IsWindows2003OrLater() = 0;                                    // 166
  virtual const char* FindUniversalModel(const char* pszModel) = 0;           // 167: maker prefix
  virtual const char* FindUniversalModelFile(const char* pszName) = 0;        // 168
  virtual bool SetUniversalOEMID(DWORD value) = 0;                            // 169
  // Unlike the getters of the Universal switches, this one returns the full DWORD, so a number can
  // be read back and not just a yes or no.
  virtual DWORD GetUniversalOEMID() = 0;                                      // 170
  virtual const WCHAR* GetDefaultUniversalMDXFile() = 0;                      // 171
  virtual const WCHAR* GetModelDataFile() = 0;                                // 172
  virtual bool IsApplicationDevMode() = 0;                                    // 173
  // The key path is narrow and the value wide. No length is passed, so the value must be
  // terminated.
  virtual bool SetUserRegString(const char* pszKeyPath, const WCHAR* pszValue) = 0;  // 174
  // The sense is the reverse of the bool methods: 0 is success. In if (SaveDevModeSnapshot()) the
  // branch runs on failure.
  virtual DWORD SaveDevModeSnapshot() = 0;                                    // 175: 0 or error
  // A later SaveDevModeSnapshot may replace the buffer, so fetch the pointer again after each
  // save.
  virtual DEVMODEW* GetDevModeSnapshot() = 0;                                 // 176
  virtual bool SetUniversalSupportedDevice(DWORD value) = 0;                  // 177
  virtual bool GetUniversalSupportedDevice() = 0;                             // 178
  // True when the stored DEVMODE of the last load had to be repaired (converted from another
  // version or layout) before it could be used.
  virtual bool IsDevModeRepaired() = 0;                                       // 179
};
