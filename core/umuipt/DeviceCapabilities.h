// The device-capability answers of a printer, from its model description and printer data.
// Each list routine answers its number of entries; with a NULL output it writes nothing.
#pragma once

#include "CApiPrinterData.h"

inline constexpr WORD DC_QV_OUTBINS = 1001;

// Slot widths in characters, the terminating null included.
inline constexpr DWORD kPaperNameChars = 64;
inline constexpr DWORD kBinNameChars = 24;
inline constexpr DWORD kPersonalityChars = 32;

// The answer for one index over a bound printer data; GDI_ERROR (as a DWORD) for an unknown index.
DWORD AnswerDeviceCapability(CApiPrinterData* pd, WORD index, void* pOutput, const WCHAR* pszDeviceName);

DWORD DCPapers(CApiPrinterData* pd, WORD* out);
DWORD DCPaperSize(CApiPrinterData* pd, POINT* out);
DWORD DCPaperNames(CApiPrinterData* pd, WCHAR* out);
DWORD DCMediaReady(CApiPrinterData* pd, WCHAR* out);
DWORD DCMediaTypeNames(CApiPrinterData* pd, WCHAR* out);
DWORD DCMediaTypes(CApiPrinterData* pd, DWORD* out);
DWORD DCBins(CApiPrinterData* pd, WORD* out);
DWORD DCBinNames(CApiPrinterData* pd, WCHAR* out);
DWORD DCEnumResolutions(CApiPrinterData* pd, LONG* out);
DWORD DCNup(DWORD* out);
DWORD DCPersonality(CApiPrinterData* pd, WCHAR* out);
DWORD DCExtent(CApiPrinterData* pd, bool bMaximum);
DWORD DCOutBins(CApiPrinterData* pd, WORD* out);
