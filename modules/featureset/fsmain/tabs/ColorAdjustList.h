// The printer's saved colour adjustments: entry 0 ("None") and up to three custom ones, each a
// colour-adjustment mode, a hue channel, a preview picture, thirteen adjustment values and six
// hue-band positions. They are kept per printer in the values "JwColorListCheck",
// "JwColorListLength" and "JwColorList" (older drivers wrote them without the "Jw" prefix), and
// the job's main private section carries a copy of the entry in use. The Imaging tab, the colour
// adjustment dialogs and the Advanced tab all read the list here.
//
// The stored values come from outside: whatever they hold, a read either yields whole records
// or nothing, and never reads past the blob.
#pragma once

#include <cstddef>
#include <vector>

#include "CApiPrinterData.h"
#include "main_private_data.h"
#include "platform/types.h"

// The thirteen adjustment values: the master hue in degrees, then the hues of red, yellow,
// green, cyan, blue and magenta, lightness, contrast, saturation, cyan-red, magenta-green and
// yellow-blue. The same 52 bytes stand in an entry and in the main private section.
#pragma pack(push, 1)
struct COLOR_ADJUST_VALUES {
  LONG masterHue;
  FLOAT values[12];
};
static_assert(sizeof(COLOR_ADJUST_VALUES) == 52);

// One saved adjustment; its stored record is these 96 bytes, little-endian.
struct COLOR_ADJUST_ENTRY {
  LONG number;      // 0 "None", 1-3 "Custom 1" to "Custom 3"; never negative in a list
  LONG mode;        // 1 colour balance, 3 HSL
  LONG hueChannel;  // 0 master, 1 red ... 6 magenta
  LONG picture;     // preview picture 0, 1 or 2
  COLOR_ADJUST_VALUES values;
  FLOAT bands[6];  // hue-band segment positions
  DWORD link;      // written as 0; readers ignore it
};
#pragma pack(pop)
static_assert(sizeof(COLOR_ADJUST_ENTRY) == 96);
static_assert(offsetof(COLOR_ADJUST_ENTRY, values) == 16);
static_assert(offsetof(COLOR_ADJUST_ENTRY, bands) == 68);

// The bytes of a stored record that mean something: number to band positions.
inline constexpr size_t kColorAdjustUsedBytes = offsetof(COLOR_ADJUST_ENTRY, link);
inline constexpr size_t kColorAdjustRecordBytes = sizeof(COLOR_ADJUST_ENTRY);

// The default entry: everything 0, the bands at steps of 48.6667 from 0.
void InitColorAdjustEntry(COLOR_ADJUST_ENTRY* entry);
void FillColorAdjustEntry(COLOR_ADJUST_ENTRY* entry, LONG number, const COLOR_ADJUST_VALUES& values, LONG mode,
                          LONG hueChannel, LONG picture, const FLOAT bands[6]);

// The list of saved adjustments in stored order, with a cursor on one of them whenever it is not
// empty.
class CColorAdjustList {
 public:
  bool IsEmpty() const { return m_entries.empty(); }
  int GetCount() const { return static_cast<int>(m_entries.size()); }
  void RemoveAll();
  void MoveFirst();
  // False at the last entry (or in an empty list); else the cursor moves on.
  bool MoveNext();
  bool IsAtLast() const;
  // The cursor on the first entry numbered `number` (true); else on the first entry (false).
  bool Find(LONG number);
  // A new entry after the cursor (or as the first of an empty list), which then takes the cursor.
  // False for a negative number, and when memory is short (the list is unchanged).
  bool InsertAfterCurrent(LONG number, const COLOR_ADJUST_VALUES& values, LONG mode, LONG hueChannel, LONG picture,
                          const FLOAT bands[6]);
  // Removes the cursor's entry; the cursor goes to the next one, or the previous one after the
  // last. False for an empty list.
  bool RemoveCurrent();
  bool GetCurrent(COLOR_ADJUST_ENTRY* entry) const;
  // The fields of the cursor's entry (0 in an empty list).
  LONG GetCurrentMode() const;
  LONG GetCurrentHueChannel() const;
  LONG GetCurrentPreviewPicture() const;
  FLOAT GetCurrentBandPos(int index) const;
  int CurrentIndex() const { return m_current; }

 private:
  std::vector<COLOR_ADJUST_ENTRY> m_entries;
  int m_current = -1;  // -1 exactly when the list is empty
};

// ---- the stored form ----

inline constexpr char kColorListCheck[] = "JwColorListCheck";
inline constexpr char kColorListLength[] = "JwColorListLength";
inline constexpr char kColorList[] = "JwColorList";

// The records a stored blob holds for the stored Length: only whole records, each read from its
// first 92 bytes. Length 0, or a blob too short for one record, gives none. The stride is the
// blob's size over the Length; when that is shorter than a record, the blob is read as records
// of 96 bytes.
std::vector<COLOR_ADJUST_ENTRY> ParseColorAdjustRecords(const BYTE* blob, size_t size, DWORD length);

// The list from the stored values; false (the list untouched) when none is stored or what is
// stored holds no usable record. Records with a negative number are left out.
bool LoadColorAdjustList(CApiPrinterData* pd, CColorAdjustList* list);
// Stores the list: the records with an empty link, then the Length and the Check, together; then
// the older unprefixed values go. False when the list is empty or a write failed (what was
// stored before then stays).
bool SaveColorAdjustList(CApiPrinterData* pd, CColorAdjustList* list);
// Removes one value of the printer data through its handle (of the per-user copy when the
// printer data is read-only); failures are ignored.
void DeletePrinterDataValue(CApiPrinterData* pd, const char* name);
// Removes one unprefixed value from where the list is written.
inline void DeleteLegacyColorValue(CApiPrinterData* pd, const char* name) { DeletePrinterDataValue(pd, name); }
// The first stored record numbered `number` into *entry (left as it was when none has the
// number). True once a stored list was read.
bool ReadColorAdjustEntry(CApiPrinterData* pd, LONG number, COLOR_ADJUST_ENTRY* entry);
// The stored list, or the default one (entries 0-3, HSL, master channel, picture 2), and the entry
// numbered `key` (or the first) applied to the section.
void PrepareColorAdjustList(CApiPrinterData* pd, CColorAdjustList* list, MAIN_PRIVATE_DATA* section, LONG key);
void SelectColorAdjustEntry(CColorAdjustList* list, LONG number, MAIN_PRIVATE_DATA* section);
// The entry's picture, mode (2 bits) and hue channel (3 bits) and its values into the section.
void ApplyColorAdjustEntry(const COLOR_ADJUST_ENTRY& entry, MAIN_PRIVATE_DATA* section);
void WriteColorAdjustValues(const COLOR_ADJUST_VALUES& values, MAIN_PRIVATE_DATA* section);
void ReadColorAdjustValues(const MAIN_PRIVATE_DATA* section, COLOR_ADJUST_VALUES* values);
void ClearColorAdjustValues(MAIN_PRIVATE_DATA* section);
// The selected custom adjustment of the section (+612) applied from the stored list: the stored
// entry of that number, or the default entry when none matches.
void ApplySelectedColorAdjustment(CApiPrinterData* pd, MAIN_PRIVATE_DATA* section);
