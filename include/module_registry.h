// The module registry and the module protocol shared by every module library: the 160-byte
// "FeatureSet%d" / "PDL%d" / "Render%d" printer-data records, the state record of command
// 604, the commands, module ids and result codes, and the exports every module answers.
#pragma once

#include <cstddef>

#include "platform/types.h"

class CApiModuleMgr;

inline constexpr int MODULE_INTERFACE_VERSION = 14;
inline constexpr DWORD MODULE_REGISTRY_ENTRY_SIZE = 160;

inline constexpr char MODULE_KIND_FEATURESET[] = "FeatureSet";
inline constexpr char MODULE_KIND_PDL[] = "PDL";
inline constexpr char MODULE_KIND_RENDER[] = "Render";

inline constexpr DWORD MODULE_FLAG_LOAD = 0x100;
inline constexpr DWORD MODULE_FLAG_REQUIRED = 0x200;
inline constexpr DWORD MODULE_FLAG_PDL_MASK = 0xFF;  // output-language code, "PDL%d" records only

struct MODULE_REGISTRY_ENTRY {
  DWORD cbSize;             // 160; smaller means an older layout
  CHAR szEngineFile[32];    // ANSI file name of the print-time library, no directory
  CHAR szEngineClass[32];   // class given to its GetClass at print time
  CHAR szUIFile[32];        // file of the property-sheet object
  CHAR szUIClass[32];       // class of the property-sheet collection
  DWORD dwModuleId;         // MODULE_ID_*
  DWORD dwFlags;            // MODULE_FLAG_* | output-language code
  DWORD dwReserved;         // 0
  ULONGLONG qwFileVersion;  // dwFileVersionMS << 32 | dwFileVersionLS of the engine file
  WORD wBlockId;            // the module's private section id, 0 when none
  WORD wBlockSubId;         // its sub-id: 0 for the driver's own modules
  BYTE reserved156[4];
};
static_assert(sizeof(MODULE_REGISTRY_ENTRY) == MODULE_REGISTRY_ENTRY_SIZE);
static_assert(offsetof(MODULE_REGISTRY_ENTRY, cbSize) == 0);
static_assert(offsetof(MODULE_REGISTRY_ENTRY, szEngineFile) == 4);
static_assert(offsetof(MODULE_REGISTRY_ENTRY, szEngineClass) == 36);
static_assert(offsetof(MODULE_REGISTRY_ENTRY, szUIFile) == 68);
static_assert(offsetof(MODULE_REGISTRY_ENTRY, szUIClass) == 100);
static_assert(offsetof(MODULE_REGISTRY_ENTRY, dwModuleId) == 132);
static_assert(offsetof(MODULE_REGISTRY_ENTRY, dwFlags) == 136);
static_assert(offsetof(MODULE_REGISTRY_ENTRY, dwReserved) == 140);
static_assert(offsetof(MODULE_REGISTRY_ENTRY, qwFileVersion) == 144);
static_assert(offsetof(MODULE_REGISTRY_ENTRY, wBlockId) == 152);
static_assert(offsetof(MODULE_REGISTRY_ENTRY, wBlockSubId) == 154);

inline constexpr DWORD MODULE_STATE_ENABLED = 901;
inline constexpr DWORD MODULE_STATE_DISABLED = 902;
inline constexpr DWORD MODULE_STATE_NOT_INSTALLED = 903;

// Filled by a module for command 604 (natural alignment).
struct MODULE_STATE_INFO {
  WCHAR szPath[260];              // the module's own full path
  BYTE bStandard;                 // 1 for the driver's standard set
  ULONGLONG qwFileVersion;        // the module file's version
  DWORD dwState;                  // MODULE_STATE_*
  ULONGLONG qwRegisteredVersion;  // qwFileVersion of its registry record, 0 when none
};
static_assert(offsetof(MODULE_STATE_INFO, bStandard) == 520);
static_assert(offsetof(MODULE_STATE_INFO, qwFileVersion) == 528);
static_assert(offsetof(MODULE_STATE_INFO, dwState) == 536);
static_assert(offsetof(MODULE_STATE_INFO, qwRegisteredVersion) == 544);
static_assert(sizeof(MODULE_STATE_INFO) == 552);

// One element of CModuleMgr::ListModuleEntries.
struct MODULE_LIST_ITEM {
  WCHAR szFile[32];         // the record's szEngineFile widened
  BYTE bOptional;           // 1 when the record lacks MODULE_FLAG_REQUIRED
  BYTE bEnabled;            // 1 when it has MODULE_FLAG_LOAD
  ULONGLONG qwFileVersion;
};
static_assert(offsetof(MODULE_LIST_ITEM, bOptional) == 64);
static_assert(offsetof(MODULE_LIST_ITEM, qwFileVersion) == 72);
static_assert(sizeof(MODULE_LIST_ITEM) == 80);

// What a plug-in description object reports of its private section.
struct PLUGIN_DATA_INFO {
  WORD wSubId;     // sub-id of the plug-in's section (id PRIVATE_DATA_ID_USERPLUGIN)
  WORD wDataSize;  // data bytes, not counting the 16-byte section header
};
static_assert(sizeof(PLUGIN_DATA_INFO) == 4);

inline constexpr DWORD MODULE_CMD_INSTALL = 601;
inline constexpr DWORD MODULE_CMD_UNINSTALL = 602;
inline constexpr DWORD MODULE_CMD_RESERVED = 603;
inline constexpr DWORD MODULE_CMD_QUERY = 604;
inline constexpr DWORD MODULE_CMD_GET_DATA_SIZE = 605;

inline constexpr int MODULE_RESULT_OK = 0;
inline constexpr int MODULE_RESULT_NOT_ENABLED = 1;
inline constexpr int MODULE_RESULT_NOT_MODULE = 2;
inline constexpr int MODULE_RESULT_WRITE_FAILED = 5;
inline constexpr int MODULE_RESULT_NO_PRINTER = 8;
inline constexpr int MODULE_RESULT_NOT_SUPPORTED = 9;
inline constexpr int MODULE_RESULT_UNKNOWN_COMMAND = 10;
inline constexpr int MODULE_RESULT_NOT_FOUND = 11;
inline constexpr int MODULE_RESULT_INVALID = 0xFFFF;

inline constexpr DWORD MODULE_ID_MAIN = 1;
inline constexpr DWORD MODULE_ID_PCLXL = 1211;
inline constexpr DWORD MODULE_ID_PCL5C = 1213;
inline constexpr DWORD MODULE_ID_PCL5E = 1214;
inline constexpr DWORD MODULE_ID_PDF = 1216;
inline constexpr DWORD MODULE_ID_RENDER_GDI = 1223;
inline constexpr DWORD MODULE_ID_PROLOGEPILOG = 1230;
inline constexpr DWORD MODULE_ID_WATERMARK = 1231;
inline constexpr DWORD MODULE_ID_PROFIL = 1232;
inline constexpr DWORD MODULE_ID_POSTER = 1237;
inline constexpr DWORD MODULE_ID_SECURITYWMARK = 1238;

// The driver's own modules and the records they write.
// V(name, file, engine class, ui class, module id, kind, first index, flags, block id,
//   standard set, block size for command 605 or 0 when the module answers 10)
#define QV_ENUMERATE_STANDARD_MODULES(V)                                                         \
  V(MAIN, "QWFS31RT.dll", "CMainFeatureSet", "CMainControlSets", MODULE_ID_MAIN,                 \
    MODULE_KIND_FEATURESET, 1, 0x300, 1, 1, 1008)                                                \
  V(PROLOGEPILOG, "QWPE31RT.dll", "CPrologEpilog", "CControlSetPrologEpilog",                    \
    MODULE_ID_PROLOGEPILOG, MODULE_KIND_FEATURESET, 2, 0x300, 10000, 1, 24)                      \
  V(WATERMARK, "QWWM31RT.dll", "CWatermark", "CControlSetWatermark", MODULE_ID_WATERMARK,        \
    MODULE_KIND_FEATURESET, 2, 0x300, 20000, 1, 196)                                             \
  V(PROFIL, "QWPF31RT.dll", "CProfil", "CControlSetProfil", MODULE_ID_PROFIL,                    \
    MODULE_KIND_FEATURESET, 2, 0x300, 40000, 1, 0)                                               \
  V(POSTER, "QWPO31RT.dll", "CPoster", "CControlSetPoster", MODULE_ID_POSTER,                    \
    MODULE_KIND_FEATURESET, 2, 0x300, 50000, 1, 304)                                             \
  V(SECURITYWMARK, "QWSW31RT.dll", "CSecurityWmark", "CControlSetSecurityWmark",                 \
    MODULE_ID_SECURITYWMARK, MODULE_KIND_FEATURESET, 2, 0x100, 60000, 0, 196)                    \
  V(PCLXL, "QWXL31RT.dll", "CPdlPclXL", "CMainControlSet", MODULE_ID_PCLXL, MODULE_KIND_PDL, 1,  \
    0x300, 0, 1, 0)                                                                              \
  V(PCL5C, "QW5C31RT.dll", "CPdlPcl5C", "CPdl5CControlSet", MODULE_ID_PCL5C, MODULE_KIND_PDL, 1, \
    0x301, 0, 1, 0)                                                                              \
  V(PCL5E, "QW5E31RT.dll", "CPdlPcl5e", "CPdl5EControlSet", MODULE_ID_PCL5E, MODULE_KIND_PDL, 1, \
    0x302, 0, 1, 0)                                                                              \
  V(PDF, "QWPD31RT.dll", "CPdlPdf", "CPdlPdfControlSet", MODULE_ID_PDF, MODULE_KIND_PDL, 1,      \
    0x107, 0, 0, 0)                                                                              \
  V(RENDER, "QWRG31RT.dll", "CRenderGdi2", "CRenderControlSets", MODULE_ID_RENDER_GDI,           \
    MODULE_KIND_RENDER, 1, 0x300, 100, 1, 0)

// What a user plug-in's record carries.
inline constexpr char PLUGIN_ENGINE_CLASS[] = "CApiPlugInFeatureSet";
inline constexpr char PLUGIN_UI_CLASS[] = "CApiPlugInModule";

// The exports of every module library, bound by name.
extern "C" {
using PFN_GetClass = void* (*)(const char* className, int version);
using PFN_RunQVModuleCmd = int (*)(DWORD command, CApiModuleMgr* manager, int argument, ...);
using PFN_InstallModule = int (*)(CApiModuleMgr* manager, int argument);
}
