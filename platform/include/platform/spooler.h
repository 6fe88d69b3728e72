// The print spooler as the driver and the print host use it: printers, drivers, forms, ports,
// printer data and jobs, kept in the machine's store (printers, drivers, forms and ports as the
// registry keys where Windows keeps them), so every process sees the same spooler.
//
// Information records (PRINTER_INFO_*, DRIVER_INFO_*, ...) are returned as Windows does: the
// caller passes a buffer and its size, the call reports the size it needs in *pcbNeeded and
// fails with ERROR_INSUFFICIENT_BUFFER when the buffer is short; the strings (and a DEVMODE)
// follow the records in the caller's buffer, and the records' pointers point there.
// Printer-data calls return their error code instead (ERROR_MORE_DATA for a short buffer).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/devmode.h"
#include "platform/errors.h"
#include "platform/types.h"

// Spooler errors beyond the common ones.
inline constexpr DWORD ERROR_SPL_NO_STARTDOC = 3004;
inline constexpr DWORD ERROR_SPL_NO_ADDJOB = 3005;

// Access rights.
inline constexpr DWORD SERVER_ACCESS_ADMINISTER = 0x00000001;
inline constexpr DWORD SERVER_ACCESS_ENUMERATE = 0x00000002;
inline constexpr DWORD PRINTER_ACCESS_ADMINISTER = 0x00000004;
inline constexpr DWORD PRINTER_ACCESS_USE = 0x00000008;
inline constexpr DWORD PRINTER_ALL_ACCESS = 0x000F000C;
inline constexpr DWORD SERVER_ALL_ACCESS = 0x000F0003;

// PRINTER_INFO_2 Attributes.
inline constexpr DWORD PRINTER_ATTRIBUTE_QUEUED = 0x00000001;
inline constexpr DWORD PRINTER_ATTRIBUTE_DIRECT = 0x00000002;
inline constexpr DWORD PRINTER_ATTRIBUTE_DEFAULT = 0x00000004;
inline constexpr DWORD PRINTER_ATTRIBUTE_SHARED = 0x00000008;
inline constexpr DWORD PRINTER_ATTRIBUTE_NETWORK = 0x00000010;
inline constexpr DWORD PRINTER_ATTRIBUTE_HIDDEN = 0x00000020;
inline constexpr DWORD PRINTER_ATTRIBUTE_LOCAL = 0x00000040;
inline constexpr DWORD PRINTER_ATTRIBUTE_ENABLE_DEVQ = 0x00000080;
inline constexpr DWORD PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS = 0x00000100;
inline constexpr DWORD PRINTER_ATTRIBUTE_DO_COMPLETE_FIRST = 0x00000200;
inline constexpr DWORD PRINTER_ATTRIBUTE_WORK_OFFLINE = 0x00000400;
inline constexpr DWORD PRINTER_ATTRIBUTE_ENABLE_BIDI = 0x00000800;
inline constexpr DWORD PRINTER_ATTRIBUTE_RAW_ONLY = 0x00001000;
inline constexpr DWORD PRINTER_ATTRIBUTE_PUBLISHED = 0x00002000;

// Printer status and control.
inline constexpr DWORD PRINTER_STATUS_PAUSED = 0x00000001;
inline constexpr DWORD PRINTER_STATUS_ERROR = 0x00000002;
inline constexpr DWORD PRINTER_STATUS_PENDING_DELETION = 0x00000004;
inline constexpr DWORD PRINTER_STATUS_OFFLINE = 0x00000080;
inline constexpr DWORD PRINTER_CONTROL_PAUSE = 1;
inline constexpr DWORD PRINTER_CONTROL_RESUME = 2;
inline constexpr DWORD PRINTER_CONTROL_PURGE = 3;
inline constexpr DWORD PRINTER_CONTROL_SET_STATUS = 4;

// EnumPrinters flags.
inline constexpr DWORD PRINTER_ENUM_DEFAULT = 0x00000001;
inline constexpr DWORD PRINTER_ENUM_LOCAL = 0x00000002;
inline constexpr DWORD PRINTER_ENUM_CONNECTIONS = 0x00000004;
inline constexpr DWORD PRINTER_ENUM_NAME = 0x00000008;

// Jobs.
inline constexpr DWORD JOB_CONTROL_PAUSE = 1;
inline constexpr DWORD JOB_CONTROL_RESUME = 2;
inline constexpr DWORD JOB_CONTROL_CANCEL = 3;
inline constexpr DWORD JOB_CONTROL_RESTART = 4;
inline constexpr DWORD JOB_CONTROL_DELETE = 5;
inline constexpr DWORD JOB_STATUS_PAUSED = 0x00000001;
inline constexpr DWORD JOB_STATUS_ERROR = 0x00000002;
inline constexpr DWORD JOB_STATUS_DELETING = 0x00000004;
inline constexpr DWORD JOB_STATUS_SPOOLING = 0x00000008;
inline constexpr DWORD JOB_STATUS_PRINTING = 0x00000010;
inline constexpr DWORD JOB_STATUS_PRINTED = 0x00000080;
inline constexpr DWORD JOB_STATUS_DELETED = 0x00000100;
inline constexpr DWORD JOB_POSITION_UNSPECIFIED = 0;
inline constexpr DWORD DEF_PRIORITY = 1;

// Forms.
inline constexpr DWORD FORM_USER = 0x00000000;
inline constexpr DWORD FORM_BUILTIN = 0x00000001;
inline constexpr DWORD FORM_PRINTER = 0x00000002;

// Ports.
inline constexpr DWORD PORT_TYPE_WRITE = 0x0001;
inline constexpr DWORD PORT_TYPE_READ = 0x0002;
inline constexpr DWORD PORT_TYPE_REDIRECTED = 0x0004;
inline constexpr DWORD PORT_TYPE_NET_ATTACHED = 0x0008;

// Standard TCP/IP port protocols.
inline constexpr DWORD PROTOCOL_RAWTCP_TYPE = 1;
inline constexpr DWORD PROTOCOL_LPR_TYPE = 2;

struct PRINTER_DEFAULTSW {
  LPWSTR pDatatype;
  DEVMODEW* pDevMode;
  DWORD DesiredAccess;
};
using LPPRINTER_DEFAULTSW = PRINTER_DEFAULTSW*;
struct PRINTER_DEFAULTSA {
  LPSTR pDatatype;
  DEVMODEA* pDevMode;
  DWORD DesiredAccess;
};
using LPPRINTER_DEFAULTSA = PRINTER_DEFAULTSA*;

struct PRINTER_INFO_1W {
  DWORD Flags;
  LPWSTR pDescription;
  LPWSTR pName;
  LPWSTR pComment;
};

struct PRINTER_INFO_2W {
  LPWSTR pServerName;
  LPWSTR pPrinterName;
  LPWSTR pShareName;
  LPWSTR pPortName;
  LPWSTR pDriverName;
  LPWSTR pComment;
  LPWSTR pLocation;
  DEVMODEW* pDevMode;
  LPWSTR pSepFile;
  LPWSTR pPrintProcessor;
  LPWSTR pDatatype;
  LPWSTR pParameters;
  void* pSecurityDescriptor;
  DWORD Attributes;
  DWORD Priority;
  DWORD DefaultPriority;
  DWORD StartTime;
  DWORD UntilTime;
  DWORD Status;
  DWORD cJobs;
  DWORD AveragePPM;
};
using PPRINTER_INFO_2W = PRINTER_INFO_2W*;
using LPPRINTER_INFO_2W = PRINTER_INFO_2W*;

struct PRINTER_INFO_4W {
  LPWSTR pPrinterName;
  LPWSTR pServerName;
  DWORD Attributes;
};

struct PRINTER_INFO_5W {
  LPWSTR pPrinterName;
  LPWSTR pPortName;
  DWORD Attributes;
  DWORD DeviceNotSelectedTimeout;
  DWORD TransmissionRetryTimeout;
};

struct DRIVER_INFO_1W {
  LPWSTR pName;
};

struct DRIVER_INFO_2W {
  DWORD cVersion;
  LPWSTR pName;
  LPWSTR pEnvironment;
  LPWSTR pDriverPath;
  LPWSTR pDataFile;
  LPWSTR pConfigFile;
};

struct DRIVER_INFO_3W {
  DWORD cVersion;
  LPWSTR pName;
  LPWSTR pEnvironment;
  LPWSTR pDriverPath;
  LPWSTR pDataFile;
  LPWSTR pConfigFile;
  LPWSTR pHelpFile;
  LPWSTR pDependentFiles;  // REG_MULTI_SZ form: names ended by an empty string
  LPWSTR pMonitorName;
  LPWSTR pDefaultDataType;
};

struct DRIVER_INFO_2A {
  DWORD cVersion;
  LPSTR pName;
  LPSTR pEnvironment;
  LPSTR pDriverPath;
  LPSTR pDataFile;
  LPSTR pConfigFile;
};

struct DRIVER_INFO_3A {
  DWORD cVersion;
  LPSTR pName;
  LPSTR pEnvironment;
  LPSTR pDriverPath;
  LPSTR pDataFile;
  LPSTR pConfigFile;
  LPSTR pHelpFile;
  LPSTR pDependentFiles;
  LPSTR pMonitorName;
  LPSTR pDefaultDataType;
};

// Sizes in thousandths of a millimetre.
struct FORM_INFO_1W {
  DWORD Flags;
  LPWSTR pName;
  SIZEL Size;
  RECTL ImageableArea;
};

struct PORT_INFO_1W {
  LPWSTR pName;
};

struct PORT_INFO_2W {
  LPWSTR pPortName;
  LPWSTR pMonitorName;
  LPWSTR pDescription;
  DWORD fPortType;
  DWORD Reserved;
};

struct PORT_INFO_1A {
  LPSTR pName;
};

struct PORT_INFO_2A {
  LPSTR pPortName;
  LPSTR pMonitorName;
  LPSTR pDescription;
  DWORD fPortType;
  DWORD Reserved;
};

struct DOC_INFO_1W {
  LPWSTR pDocName;
  LPWSTR pOutputFile;
  LPWSTR pDatatype;
};

struct JOB_INFO_1W {
  DWORD JobId;
  LPWSTR pPrinterName;
  LPWSTR pMachineName;
  LPWSTR pUserName;
  LPWSTR pDocument;
  LPWSTR pDatatype;
  LPWSTR pStatus;
  DWORD Status;
  DWORD Priority;
  DWORD Position;
  DWORD TotalPages;
  DWORD PagesPrinted;
  SYSTEMTIME Submitted;
};

struct JOB_INFO_2W {
  DWORD JobId;
  LPWSTR pPrinterName;
  LPWSTR pMachineName;
  LPWSTR pUserName;
  LPWSTR pDocument;
  LPWSTR pNotifyName;
  LPWSTR pDatatype;
  LPWSTR pPrintProcessor;
  LPWSTR pParameters;
  LPWSTR pDriverName;
  DEVMODEW* pDevMode;
  LPWSTR pStatus;
  void* pSecurityDescriptor;
  DWORD Status;
  DWORD Priority;
  DWORD Position;
  DWORD StartTime;
  DWORD UntilTime;
  DWORD TotalPages;
  DWORD Size;
  SYSTEMTIME Submitted;
  DWORD Time;
  DWORD PagesPrinted;
};

struct PRINTER_ENUM_VALUESW {
  LPWSTR pValueName;
  DWORD cbValueName;  // bytes, terminator included
  DWORD dwType;
  LPBYTE pData;
  DWORD cbData;
};
using PPRINTER_ENUM_VALUESW = PRINTER_ENUM_VALUESW*;

// The Standard TCP/IP port monitor's "AddPort" / "ConfigPort" record (published layout).
struct PORT_DATA_1 {
  WCHAR sztPortName[64];
  DWORD dwVersion;
  DWORD dwProtocol;
  DWORD cbSize;
  DWORD dwReserved;
  WCHAR sztHostAddress[49];
  WCHAR sztSNMPCommunity[33];
  DWORD dwDoubleSpool;
  WCHAR sztQueue[33];
  WCHAR sztIPAddress[16];
  BYTE Reserved[540];
  DWORD dwPortNumber;
  DWORD dwSNMPEnabled;
  DWORD dwSNMPDevIndex;
};
static_assert(sizeof(PORT_DATA_1) == 964);
static_assert(offsetof(PORT_DATA_1, sztHostAddress) == 144);
static_assert(offsetof(PORT_DATA_1, dwDoubleSpool) == 308);
static_assert(offsetof(PORT_DATA_1, dwPortNumber) == 952);

// The Standard TCP/IP port monitor's "DeletePort" record.
struct DELETE_PORT_DATA_1 {
  WCHAR psztPortName[64];
  BYTE Reserved[98];
  DWORD dwVersion;
  DWORD dwReserved;
};
static_assert(sizeof(DELETE_PORT_DATA_1) == 236);

// Printers. pPrinterName is a local printer's name, or "\\<this computer>\<name>"; the forms
// ",XcvPort <port>" and ",XcvMonitor <monitor>" (also after "\\<server>\") open a port or a
// port monitor for XcvDataW. PRINTER_ACCESS_ADMINISTER or PRINTER_ALL_ACCESS on a printer that
// is read-only for the current user fails with ERROR_ACCESS_DENIED.
BOOL OpenPrinterW(LPWSTR pPrinterName, HANDLE* phPrinter, PRINTER_DEFAULTSW* pDefault);
BOOL OpenPrinterA(LPSTR pPrinterName, HANDLE* phPrinter, PRINTER_DEFAULTSA* pDefault);
BOOL ClosePrinter(HANDLE hPrinter);
// Level 2 installs a local printer (driver and port must exist; a port named by a path or by
// "socket://127.0.0.1:PORT" is added as a local port) and returns a handle with all access.
// The driver's configuration file (printer_interface.h) then gets DrvPrinterEvent
// (PRINTER_EVENT_INITIALIZE), and a DEVMODE given in another size than the driver's default is
// converted with DrvConvertDevMode. A driver without configuration file is not called.
HANDLE AddPrinterW(LPWSTR pName, DWORD Level, LPBYTE pPrinter);
// DrvPrinterEvent(PRINTER_EVENT_DELETE) of the driver runs before the printer is removed.
BOOL DeletePrinter(HANDLE hPrinter);
// Levels 2, 4 and 5.
BOOL GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded);
// Level 2 (the printer's fields and its stored DEVMODE, converted by the driver as AddPrinterW
// does; renaming is not supported) and level 0 with a PRINTER_CONTROL_* command.
BOOL SetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command);
// Levels 2 and 4 (and 1, 5) of the local printers; Flags PRINTER_ENUM_LOCAL/CONNECTIONS/NAME.
BOOL EnumPrintersW(DWORD Flags, LPWSTR Name, DWORD Level, LPBYTE pPrinterEnum, DWORD cbBuf, LPDWORD pcbNeeded,
                   LPDWORD pcReturned);

// Drivers: only the environment "Windows NT x86" (NULL means it); levels 1, 2 and 3. Adding a
// driver of a name already installed replaces it, and each printer of it gets the new
// configuration file's DrvUpgradePrinter (level 1).
BOOL AddPrinterDriverW(LPWSTR pName, DWORD Level, LPBYTE pDriverInfo);
BOOL GetPrinterDriverW(HANDLE hPrinter, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo, DWORD cbBuf,
                       LPDWORD pcbNeeded);
BOOL GetPrinterDriverA(HANDLE hPrinter, LPSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo, DWORD cbBuf,
                       LPDWORD pcbNeeded);

// Forms: the usual built-in set plus forms added with AddFormW (level 1).
BOOL EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned);
BOOL AddFormW(HANDLE hPrinter, DWORD Level, LPBYTE pForm);
BOOL GetFormW(HANDLE hPrinter, LPWSTR pFormName, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded);
BOOL DeleteFormW(HANDLE hPrinter, LPWSTR pFormName);

// Ports: levels 1 and 2 of the local machine (pName NULL, empty or this computer).
BOOL EnumPortsW(LPWSTR pName, DWORD Level, LPBYTE pPort, DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned);
BOOL EnumPortsA(LPSTR pName, DWORD Level, LPBYTE pPort, DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned);

// Printer data. GetPrinterData/SetPrinterData use the key "PrinterDriverData"; the Ex forms
// name a key below the printer (sub-keys separated by '\'). A read-only printer refuses
// writes with ERROR_ACCESS_DENIED.
DWORD GetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                      LPDWORD pcbNeeded);
DWORD GetPrinterDataA(HANDLE hPrinter, LPSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                      LPDWORD pcbNeeded);
DWORD GetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, LPDWORD pType, LPBYTE pData,
                        DWORD nSize, LPDWORD pcbNeeded);
DWORD SetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, DWORD Type, LPBYTE pData, DWORD cbData);
DWORD SetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, DWORD Type, LPBYTE pData,
                        DWORD cbData);
// cbValueName and cbData both 0 asks for the largest name and data sizes of the key.
DWORD EnumPrinterDataW(HANDLE hPrinter, DWORD dwIndex, LPWSTR pValueName, DWORD cbValueName, LPDWORD pcbValueName,
                       LPDWORD pType, LPBYTE pData, DWORD cbData, LPDWORD pcbData);
DWORD EnumPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPBYTE pEnumValues, DWORD cbEnumValues,
                         LPDWORD pcbEnumValues, LPDWORD pnEnumValues);
DWORD DeletePrinterDataW(HANDLE hPrinter, LPWSTR pValueName);
DWORD DeletePrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName);
DWORD DeletePrinterKeyW(HANDLE hPrinter, LPCWSTR pKeyName);
// The sub-key names of a key as a REG_MULTI_SZ list.
DWORD EnumPrinterKeyW(HANDLE hPrinter, LPCWSTR pKeyName, LPWSTR pSubkey, DWORD cbSubkey, LPDWORD pcbSubkey);

// Jobs. A job's bytes go to DOC_INFO_1's pOutputFile when given (a Windows path), else to the
// printer's port: a path port or FILE: are written to a temporary file in the target's folder
// and renamed into place by EndDocPrinter (a failed or aborted job leaves no file);
// "socket://127.0.0.1:PORT" and Standard TCP/IP ports on 127.0.0.1 receive the spooled bytes
// over TCP at EndDocPrinter. Other hosts are refused (ERROR_NOT_SUPPORTED).
DWORD StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo);
BOOL StartPagePrinter(HANDLE hPrinter);
BOOL WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten);
BOOL EndPagePrinter(HANDLE hPrinter);
BOOL EndDocPrinter(HANDLE hPrinter);
BOOL AbortPrinter(HANDLE hPrinter);
// Levels 1 and 2; SetJob takes a level 1/2 record (document name, priority, status text)
// and/or a JOB_CONTROL_* command.
BOOL GetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD cbBuf, LPDWORD pcbNeeded);
BOOL SetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD Command);

// Device capabilities (DeviceCapabilitiesW indexes).
inline constexpr WORD DC_FIELDS = 1;
inline constexpr WORD DC_PAPERS = 2;
inline constexpr WORD DC_PAPERSIZE = 3;
inline constexpr WORD DC_MINEXTENT = 4;
inline constexpr WORD DC_MAXEXTENT = 5;
inline constexpr WORD DC_BINS = 6;
inline constexpr WORD DC_DUPLEX = 7;
inline constexpr WORD DC_SIZE = 8;
inline constexpr WORD DC_EXTRA = 9;
inline constexpr WORD DC_VERSION = 10;
inline constexpr WORD DC_DRIVER = 11;
inline constexpr WORD DC_BINNAMES = 12;
inline constexpr WORD DC_ENUMRESOLUTIONS = 13;
inline constexpr WORD DC_FILEDEPENDENCIES = 14;
inline constexpr WORD DC_TRUETYPE = 15;
inline constexpr WORD DC_PAPERNAMES = 16;
inline constexpr WORD DC_ORIENTATION = 17;
inline constexpr WORD DC_COPIES = 18;
inline constexpr WORD DC_BINADJUST = 19;
inline constexpr WORD DC_EMF_COMPLIANT = 20;
inline constexpr WORD DC_DATATYPE_PRODUCED = 21;
inline constexpr WORD DC_COLLATE = 22;
inline constexpr WORD DC_MANUFACTURER = 23;
inline constexpr WORD DC_MODEL = 24;
inline constexpr WORD DC_PERSONALITY = 25;
inline constexpr WORD DC_PRINTRATE = 26;
inline constexpr WORD DC_PRINTRATEUNIT = 27;
inline constexpr WORD DC_PRINTERMEM = 28;
inline constexpr WORD DC_MEDIAREADY = 29;
inline constexpr WORD DC_STAPLE = 30;
inline constexpr WORD DC_PRINTRATEPPM = 31;
inline constexpr WORD DC_COLORDEVICE = 32;
inline constexpr WORD DC_NUP = 33;
inline constexpr WORD DC_MEDIATYPENAMES = 34;
inline constexpr WORD DC_MEDIATYPES = 35;
inline constexpr DWORD DCTT_BITMAP = 0x00000001;
inline constexpr DWORD DCTT_DOWNLOAD = 0x00000002;
inline constexpr DWORD DCTT_SUBDEV = 0x00000004;
inline constexpr DWORD DCTT_DOWNLOAD_OUTLINE = 0x00000008;
inline constexpr DWORD PRINTRATEUNIT_PPM = 1;

// The printer's driver answers (its configuration file's DrvDeviceCapabilities, loaded for the
// call). pPort is not used. -1 with the last error when the printer or its configuration file
// cannot be had.
int DeviceCapabilitiesW(LPCWSTR pDevice, LPCWSTR pPort, WORD fwCapability, LPWSTR pOutput, const DEVMODEW* pDevMode);

// Port monitor requests on a handle from OpenPrinterW(",XcvPort <port>") or
// (",XcvMonitor Standard TCP/IP Port"). Port queries: "IPAddress", "HostAddress",
// "SNMPCommunity", "QueueName" (strings), "PortNumber", "Protocol", "SNMPEnabled",
// "SNMPDeviceIndex", "DoubleSpool", "Version" (DWORDs); "MonitorUI". Monitor requests:
// "AddPort", "ConfigPort" (PORT_DATA_1), "DeletePort" (DELETE_PORT_DATA_1).
// TRUE when the request reached the monitor; its answer is in *pdwStatus.
BOOL XcvDataW(HANDLE hXcv, LPCWSTR pszDataName, PBYTE pInputData, DWORD cbInputData, PBYTE pOutputData,
              DWORD cbOutputData, PDWORD pcbOutputNeeded, PDWORD pdwStatus);

namespace qv::platform {

inline constexpr char16_t kEnvironmentX86[] = u"Windows NT x86";
inline constexpr char16_t kTcpIpMonitor[] = u"Standard TCP/IP Port";
inline constexpr char16_t kLocalMonitor[] = u"Local Port";
inline constexpr char16_t kWsdMonitor[] = u"WSD Port";

// Test and host seam: marks a printer read-only for the current user (as a user without the
// printer's administer right sees it). Spooler writes (SetPrinterData[Ex], DeletePrinterData,
// SetPrinter) fail with ERROR_ACCESS_DENIED; with machineKeyToo the printer's machine registry
// key (HKLM\SYSTEM\CurrentControlSet\Control\Print\Printers\<name>) refuses writes as well.
bool SetPrinterReadOnlyForCurrentUser(std::u16string_view printerName, bool readOnly, bool machineKeyToo = true);

// Settings of a Standard TCP/IP port, as its port monitor keeps them.
struct TcpIpPortSettings {
  std::u16string hostAddress;  // an IPv4 address or a host name
  DWORD portNumber = 9100;
  DWORD protocol = PROTOCOL_RAWTCP_TYPE;
  std::u16string queueName;
  std::u16string snmpCommunity = u"public";
  bool snmpEnabled = true;
  DWORD snmpDeviceIndex = 1;
  bool doubleSpool = false;
};

// Adds (or replaces) a Standard TCP/IP port; the name is usually "IP_<address>".
bool AddTcpIpPort(std::u16string_view portName, const TcpIpPortSettings& settings);
// Adds (or replaces) a port of the WSD port monitor for the device whose WS-Discovery endpoint
// address is endpoint ("urn:uuid:..."). Jobs are not sent to WSD ports here.
bool AddWsdPort(std::u16string_view portName, std::u16string_view endpoint);
struct WsdPortRecord {
  std::u16string name;
  std::u16string endpoint;
};
std::vector<WsdPortRecord> ListWsdPorts();
// Adds (or replaces) a port of another port monitor (a USB monitor, a vendor's monitor) that
// EnumPorts lists with that description. Jobs are not sent to such ports here.
bool AddMonitorPort(std::u16string_view portName, std::u16string_view monitor, std::u16string_view description);
// Adds a port of the local port monitor: "FILE:", a Windows path, "socket://127.0.0.1:PORT".
bool AddLocalPort(std::u16string_view portName);
// What keeps a socket port ("socket://HOST:PORT") from taking jobs, in words ("it has no port
// number ..."); empty for a port of any other kind and for one a job can go to.
std::string SocketPortProblem(std::u16string_view portName);

}  // namespace qv::platform
