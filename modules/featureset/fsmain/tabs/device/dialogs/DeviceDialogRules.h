// The value rules of the Device Settings tab's dialogs, apart from their windows: the bin
// numbers reported for the paper sources, the forms assigned to the trays, the output-language
// list and its check box, the overprint of the security lists, the punch unit types and the
// user's names and languages.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace qv::devdlg {

// ---- bin numbers ("BinReassign": one entry per paper source, in model order) ----

#pragma pack(push, 1)
struct BIN_REASSIGN_ENTRY {
  WORD wSourceIndex;  // position of the MEDIA_SOURCE record
  WORD wValue;        // the number reported for it; by default the record's ValueID
};
#pragma pack(pop)
static_assert(sizeof(BIN_REASSIGN_ENTRY) == 4);

using BinTable = std::vector<BIN_REASSIGN_ENTRY>;

BinTable ModelBinTable(const std::vector<WORD>& valueIds);
// The working table at opening. `stored` is the value as read (null when it could not be read);
// one of another size than 4 bytes a source is ignored. *reassigned comes in as the setup
// block's flag and leaves set only when the table taken differs from the model's.
BinTable OpeningBinTable(const BinTable& model, const BYTE* stored, size_t storedSize, bool* reassigned);
bool IsReassigned(const BinTable& working, const BinTable& model);
// Some source already reports `value` (compared as 16-bit numbers).
bool IsValueUsed(const BinTable& table, DWORD value);
std::vector<BYTE> BinTableBytes(const BinTable& table);

// What the value field holds: no number at all, or a number (cut to 65535, `limited` then).
struct TypedBinValue {
  bool number = false;
  DWORD value = 0;
  bool limited = false;
};
TypedBinValue ReadBinValue(std::u16string_view text);

// A list line: the name, a colon and a tab, `tabs` more tabs, and the value in angle brackets.
std::u16string SourceLine(std::u16string_view name, int tabs, WORD value);
// The source's name: text 6800 for ValueID 267, its own text otherwise; large-capacity sources
// (264-266) get text 95 appended.
bool IsLargeCapacity(WORD valueId);

// ---- forms on trays ("JwFormToTray": one entry per tray, in tray order) ----

#pragma pack(push, 1)
struct FORM_TO_TRAY_ENTRY {
  WORD wSourceIndex;
  WORD wForm;  // 0 none; 1..M a model size; M + 1 + k the k-th stored custom size
};
#pragma pack(pop)
static_assert(sizeof(FORM_TO_TRAY_ENTRY) == 4);

struct SourceFacts {
  WORD stringId = 0;
  WORD valueId = 0;
  DWORD mediaSizeMask = 0;
  WORD maxSecond = 0, minSecond = 0, maxFirst = 0, minFirst = 0;  // tenths of a millimetre
  bool customPaper = false;
};

struct Tray {
  WORD sourceIndex = 0;
  WORD stringId = 0;
  DWORD offered = 1;  // bit i offers form entry i; bit 0 is "no form"
  WORD maxSecond = 0, minSecond = 0, maxFirst = 0, minFirst = 0;
  bool customPaper = false;
  bool installed = false;
  WORD form = 0;
};

// Every source but automatic selection (ValueID 7), installed by bit i of `installedSources`
// (bit i for the i-th MEDIA_SOURCE record).
std::vector<Tray> BuildTrays(const std::vector<SourceFacts>& sources, DWORD installedSources);
// Each tray takes the form of the first stored entry of its source; a trailing partial entry is
// ignored.
void ApplyFormToTray(std::vector<Tray>& trays, const BYTE* stored, size_t storedSize);
std::vector<BYTE> FormToTrayBytes(const std::vector<Tray>& trays);
// The form-table entries the tray offers among `formEntries` (entry 0 is "no form"), in order.
std::vector<int> OfferedForms(DWORD offered, int formEntries);

// A stored custom paper size ("JwCPSData", 48 bytes each).
struct CustomSize {
  std::string name;  // at most 31 characters
  LONG first = 0, second = 0;
  DWORD unit = 0;  // non-zero: tenths of a millimetre; 0: thousandths of an inch
};
// At most `count` whole records of `data`; names are cut at 31 characters.
std::vector<CustomSize> ReadCustomSizes(const BYTE* data, size_t size, DWORD count);
// By name, case-insensitive, ascending; a later size goes in front of an equal name. A size's
// place k in this order makes its form number (model sizes + 1 + k).
void SortCustomSizes(std::vector<CustomSize>& sizes);
bool CustomSizeFits(const CustomSize& size, const Tray& tray);

// ---- the output language ----

inline constexpr BYTE kPdlXps = 11;
inline constexpr DWORD kXpsItemData = 0x000B0001;

struct PdlRecord {
  WORD number = 0;  // N of its "PDL%d" record
  BYTE kind = 0;    // the flags' low byte
  bool enabled = false;
  DWORD moduleId = 0;  // the text of its name
};
struct PdlEntry {
  DWORD itemData = 0;  // kind << 16 | record number
  DWORD textId = 0;    // 0 for the XPS entry
  WORD Kind() const { return static_cast<WORD>(itemData >> 16); }
  WORD Record() const { return static_cast<WORD>(itemData & 0xFFFF); }
};
struct PdlList {
  std::vector<PdlEntry> entries;
  WORD scanBound = 0;
};
// `records` in their order N = 1, 2, ... up to the first missing one.
PdlList BuildPdlList(const std::vector<WORD>& modelKinds, const std::vector<PdlRecord>& records, bool universal,
                     bool hideKind4);
// The entry of the kind, else of the record number, else the first; -1 for an empty list.
int SelectCurrentPdl(const PdlList& list, WORD kind, WORD record);
// The user-interface languages (primary) that are not offered kind 4.
bool HidesKind4(DWORD language);

struct GdiFacts {
  bool hideGdiMode = false;
  bool legacyModel = false;
  LONG enableGdiPcl5e = 0;
  bool setupFlag = false;
};
bool GdiCheckState(const GdiFacts& facts, WORD kind, bool initial, bool current);
bool GdiCheckEnabled(WORD kind, bool legacyModel);

// Sets the overprint byte of record `index` of a security list held in `data` (records of
// `recordSize` bytes): forced on, or given back the user's own choice. False, changing nothing,
// when the index lies beyond the whole records.
bool SetOverprint(std::vector<BYTE>& data, size_t recordSize, DWORD index, size_t flagOffset, size_t choiceOffset,
                  bool force);

// ---- the punch unit ----

// The stored type the dialog shows: 4 with the two-and-four-hole flag, or 3 without it, is 1.
WORD CorrectedPunchType(WORD stored, bool twoAndFour);
// The hint's text id for the finisher kind (0 for none); `finisherText` is the StringID of the
// model's first finisher option (kind 13), 0 when it has none.
WORD PunchHintText(WORD finisherKind, WORD finisherText);

// ---- the user ----

DWORD StringIdToLanguage(WORD stringId);
WORD LanguageToStringId(DWORD language);
// The languages offered on Windows 2000 and later, as text ids, for the installed locales.
std::vector<WORD> InstalledLanguageTexts(bool (*installed)(DWORD language));
// Without a stored choice of the user: inches for US English, millimetres for every other.
WORD DefaultUnits(DWORD language);
// The user languages that get no language preference.
bool HasNoLanguagePreference(DWORD language);
// A name as stored: at most 31 bytes, cut before a double-byte character that would not fit.
std::string CutName(std::string_view text, bool (*leadByte)(BYTE));
// The text without its double quotes; *removed tells whether there were any.
std::u16string WithoutQuotes(std::u16string_view text, bool* removed);

}  // namespace qv::devdlg
