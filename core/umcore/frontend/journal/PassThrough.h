// The journal's pass-through writer: an escape's data as JREC_ESCAPE records, cut into chunks
// that fit the buffer so that no escape record straddles two pieces.
#pragma once

#include "journal/Journal.h"
#include "platform/types.h"

// The GDI escape numbers whose data travel in escape records.
inline constexpr ULONG PASSTHROUGH = 19;
inline constexpr ULONG EPSPRINTING = 33;
inline constexpr ULONG POSTSCRIPT_DATA = 37;
inline constexpr ULONG BEGIN_PATH = 4096;
inline constexpr ULONG CLIP_TO_PATH = 4097;
inline constexpr ULONG END_PATH = 4098;
inline constexpr ULONG DOWNLOADHEADER = 4111;
inline constexpr ULONG POSTSCRIPT_PASSTHROUGH = 4115;
inline constexpr ULONG POSTSCRIPT_INJECTION = 4118;
inline constexpr ULONG SPCLPASSTHROUGH2 = 4568;

// The procset name DOWNLOADHEADER reports, with its NUL.
inline constexpr char JOURNAL_PROCSET_NAME[] = "VPDLBASE";

// The escape flags of iEsc (FIRST and LAST not included); pvData/cbData decide EPS_ON.
DWORD JournalEscapeFlags(ULONG iEsc, const void* pvData, ULONG cbData);

// Writes the escape's data (cbData bytes at pvData; none when pvData is null) as escape records.
// pvOut/cjOut: DOWNLOADHEADER's output buffer, which receives JOURNAL_PROCSET_NAME when it
// holds at least its 9 bytes. dwPoint: the injection point of POSTSCRIPT_INJECTION, else 0.
// Returns 1 for DOWNLOADHEADER; else the first 16-bit word of the data (a single byte as its
// low byte; 0 without data).
ULONG JournalSendPassThrough(CJournal& journal, ULONG iEsc, const void* pvData, ULONG cbData, void* pvOut,
                             ULONG cjOut, DWORD dwPoint);
