// Tests and probes of document start: the port kind the status monitor serves, whether it is
// installed, the device's answer to an echo, the Windows and host program versions, and the
// per-user flags that tell the job-control layer that a client program gives the accounting
// code or the login.
#pragma once

#include <string>

#include "CApiPrinterData.h"

// Whether a port of this description suits the status monitor of a model with these values.
bool IsStatusMonitorPortDescription(const std::string& description, LONG supportStatusMonitor, bool zadaridiv);
// False when the printer's port is listed with a description the model's monitor cannot serve.
bool IsStatusMonitorPort(CApiPrinterData* pd);
bool DriverFileExists(const char* pszFile, CApiPrinterData* pd);
bool IsStatusMonitorInstalled(CApiPrinterData* pd);

// Loads ICMP.DLL (IPHLPAPI.DLL) and its entry points and starts Winsock; the next echo
// uses them and ends both, so each PingDevice needs a LoadIcmpEcho just before.
bool LoadIcmpEcho();
bool LoadIcmp6Echo();
// Sets the IPv6 mark for an IPv6 literal; true for IPv4 and IPv6 literals that are the whole
// text (NtDll's parsers).
bool IsIpAddressText(CApiPrinterData* pd, const WCHAR* pszText);
// False without a LoadIcmpEcho just before.
bool PingDevice(CApiPrinterData* pd, const char* pszHost, DWORD timeoutMs);
bool PingDeviceV6(const char* pszHost, DWORD timeoutMs);

bool IsVistaOrLater();
// 3 not NT, 2 NT 5, 1 other NT versions.
DWORD GetOsPlatformCode();
// The major file version of the program, 0 without a version record.
WORD GetHostMajorVersion(const WCHAR* pszProgram);
bool IsUniversalDriverName(CApiPrinterData* pd);
bool SetJobAccountClientFlag(CApiPrinterData* pd);
bool SetUserLoginClientFlag(CApiPrinterData* pd);
