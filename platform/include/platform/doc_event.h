// GDI's document events as a printer's configuration library receives them (DrvDocumentEvent),
// and ExtEscape on a printer device context. A device context made by the print host carries
// an escape peer: the graphics driver's escape entry, or a fake in tests. ExtEscape on a
// context without a peer answers 0, as a driver that does not know the escape.
#pragma once

#include <functional>

#include "platform/devmode.h"
#include "platform/gdi.h"
#include "platform/types.h"

inline constexpr int DOCUMENTEVENT_FIRST = 1;
inline constexpr int DOCUMENTEVENT_CREATEDCPRE = 1;
inline constexpr int DOCUMENTEVENT_CREATEDCPOST = 2;
inline constexpr int DOCUMENTEVENT_RESETDCPRE = 3;
inline constexpr int DOCUMENTEVENT_RESETDCPOST = 4;
inline constexpr int DOCUMENTEVENT_STARTDOC = 5;
inline constexpr int DOCUMENTEVENT_STARTPAGE = 6;
inline constexpr int DOCUMENTEVENT_ENDPAGE = 7;
inline constexpr int DOCUMENTEVENT_ENDDOC = 8;
inline constexpr int DOCUMENTEVENT_ABORTDOC = 9;
inline constexpr int DOCUMENTEVENT_DELETEDC = 10;
inline constexpr int DOCUMENTEVENT_ESCAPE = 11;
inline constexpr int DOCUMENTEVENT_ENDDOCPOST = 12;
inline constexpr int DOCUMENTEVENT_STARTDOCPOST = 13;
inline constexpr int DOCUMENTEVENT_QUERYFILTER = 14;
inline constexpr int DOCUMENTEVENT_LAST = 15;

inline constexpr int DOCUMENTEVENT_SUCCESS = 1;
inline constexpr int DOCUMENTEVENT_UNSUPPORTED = 0;
inline constexpr int DOCUMENTEVENT_FAILURE = -1;

// The device context GDI hands DrvDocumentEvent when it only asks which events the driver
// wants (the filter query).
inline HDC const kFilterQueryDc = reinterpret_cast<HDC>(static_cast<intptr_t>(-1));

inline constexpr int CHECKJPEGFORMAT = 4119;

struct DOCEVENT_CREATEDCPRE {
  PWSTR pszDriver;
  PWSTR pszDevice;
  DEVMODEW* pdm;
  BOOL bIC;
};

struct DOCEVENT_ESCAPE {
  int iEscape;
  int cjInput;
  PVOID pvInData;
};

// cElementsAllocated entries follow in aDocEventCall; the driver sets cElementsReturned, or
// cElementsNeeded when the array is too small.
struct DOCEVENT_FILTER {
  UINT cbSize;
  UINT cElementsAllocated;
  UINT cElementsNeeded;
  UINT cElementsReturned;
  DWORD aDocEventCall[1];
};

struct DOCINFOW {
  int cbSize;
  LPCWSTR lpszDocName;
  LPCWSTR lpszOutput;
  LPCWSTR lpszDatatype;
  DWORD fwType;
};

using PFN_DrvDocumentEvent = int (*)(HANDLE hPrinter, HDC hdc, int iEsc, ULONG cbIn, PVOID pvIn, ULONG cbOut,
                                     PVOID pvOut);

// The printer escape as an application sends it: the peer's answer, 0 without a peer.
int ExtEscape(HDC hdc, int nEscape, int cbInput, LPCSTR lpszInData, int cbOutput, LPSTR lpszOutData);

namespace qv::platform {

using EscapePeer = std::function<int(int escape, int cbIn, const void* in, int cbOut, void* out)>;
// Binds the peer to the context; an empty peer unbinds it. The print host binds the graphics
// driver's escape entry for the life of its device.
void SetEscapePeer(HDC hdc, EscapePeer peer);

}  // namespace qv::platform
