// GDI's document events in the application's process: the DEVMODE handed to GDI when a printer
// context is made or reset, and the document start (the universal driver's device check, the
// outside companion programs, the job settings exchanged with the graphics library through
// private escapes, the print-time prompts).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "CApiPrinterData.h"
#include "UiExports.h"
#include "UniversalCheck.h"
#include "platform/doc_event.h"

QV_UI_EXPORT int DrvDocumentEvent(HANDLE hPrinter, HDC hdc, int iEsc, ULONG cbIn, PVOID pvIn, ULONG cbOut,
                                  PVOID pvOut);

int HandleDocumentEvent(HANDLE hPrinter, HDC hdc, int iEsc, ULONG cbIn, PVOID pvIn, ULONG cbOut, PVOID pvOut);
// 0 when the preview program was started, else the error of the failed start.
DWORD StartPreviewProgram();

// The private escapes to the graphics library.
inline constexpr int QV_CUSTOMBOXINFO_ESC = 0x80000;
inline constexpr int QV_CUSTOMBOXSET_ESC = 0x80001;
inline constexpr int QV_JOBSTORAGEINFO_ESC = 0x80002;
inline constexpr int QV_OUTPUTINFO_ESC = 0x80003;
inline constexpr int QV_PAPERINFO_ESC = 0x80004;
inline constexpr int QV_STATUSMONITOR_ESC = 0x80005;
inline constexpr int QV_RESERVED6_ESC = 0x80006;
// "VESC" as the first 32-bit word, little-endian.
inline constexpr DWORD QV_ESCAPE_SIGNATURE = 0x43534556;

#pragma pack(push, 1)
struct QV_CUSTOMBOX_DATA {
  DWORD dwSignature;
  DWORD dwVersion;  // 2
  BYTE bJobRetention;
  BYTE bReserved;
  WORD wJobRetentionMode;
  WORD wUserBoxMode;
  WORD wBoxNumber;
  char szBoxPassword[36];
};
#pragma pack(pop)
static_assert(sizeof(QV_CUSTOMBOX_DATA) == 52);
static_assert(offsetof(QV_CUSTOMBOX_DATA, bJobRetention) == 8);
static_assert(offsetof(QV_CUSTOMBOX_DATA, wJobRetentionMode) == 10);
static_assert(offsetof(QV_CUSTOMBOX_DATA, wUserBoxMode) == 12);
static_assert(offsetof(QV_CUSTOMBOX_DATA, wBoxNumber) == 14);
static_assert(offsetof(QV_CUSTOMBOX_DATA, szBoxPassword) == 16);

// What the last CREATEDCPRE of a printer with a main section saw in its new DEVMODE.
struct DOCUMENT_CREATION_SNAPSHOT {
  bool popupA = false;   // bit 1 of the main section's word at 64
  bool popupB = false;   // bit 0 of the word at 68
  BYTE preview = 0;      // byte 997
};
DOCUMENT_CREATION_SNAPSHOT GetCreationSnapshot();
void ResetDocumentEventState();

// The status monitor's and the popup manager's command lines. The printer name travels as one
// argument whatever it holds: a double quote becomes "%22", and backslashes before the
// closing quote are doubled so that the quote still ends the argument.
std::u16string StatusMonitorCommandLine(CApiPrinterData* pd, bool popupA);
std::u16string PopupManagerCommandLine(CApiPrinterData* pd);
// The argument quoted for the C run-time's split of a command line.
std::u16string QuoteCommandArgument(std::u16string_view argument);

// The device check of the universal driver at document start; the default makes a
// CUniversalCheck for the printer data. An empty factory puts the default back.
void SetUniversalCheckFactory(UniversalCheckFactory factory);
