// The saved colour adjustments: the list, its stored form and the copy of an entry into the
// main private section.
#include "ColorAdjustList.h"

#include <cstring>
#include <new>
#include <string>

#include "platform/registry.h"
#include "platform/spooler.h"
#include "platform/store.h"

namespace {

// Where the list is read from and written to: the per-user copy when the printer data is
// read-only for this user, else the printer data itself.
struct Place {
  CApiPrinterData* pd;
  bool user;

  bool Read(const char* name, void* buffer, DWORD* cb) const {
    return user ? pd->GetUserReg(name, buffer, cb) : pd->GetPrinterRegData(name, buffer, cb);
  }
  // The two setters take type and data in opposite orders, so the arguments cannot be lined up
  // between the branches.
  bool Write(const char* name, DWORD type, const void* data, DWORD cb) const {
    return user ? pd->SetUserReg(name, data, type, cb) : pd->SetPrinterRegData(name, type, data, cb);
  }
};

// A DWORD value under its prefixed name, else under its bare one; false when neither reads
// with a size of 1 to 4 bytes.
bool ReadDword(const Place& place, const char* name, DWORD* value) {
  // Adding 2 skips the two-character prefix. The value starts at 0 for each name, so one stored in
  // fewer than four bytes is zero-extended.
  for (const char* n : {name, name + 2}) {
    DWORD v = 0, cb = sizeof v;
    if (place.Read(n, &v, &cb) && cb > 0 && cb <= sizeof v) {
      *value = v;
      return true;
    }
  }
  return false;
}

// The blob under its prefixed name, else under its bare one, each read with its own size.
bool ReadBlob(const Place& place, std::vector<BYTE>* blob) {
  for (const char* n : {kColorList, kColorList + 2}) {
    DWORD size = 0;
    // A read without a buffer asks for the size only; a size left at 0 means there is nothing
    // under this name.
    place.Read(n, nullptr, &size);
    if (size == 0) continue;
    try {
      blob->assign(size, 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
    DWORD got = size;
    if (place.Read(n, blob->data(), &got) && got > 0) {
      // The value may have changed between the two reads, so the blob is cut to what the second
      // one delivered and never grows past what was allocated.
      blob->resize(std::min(got, size));
      return true;
    }
  }
  return false;
}

// The stored blob and Length of the list; false when no list is stored (a Check or Length of
// 0 among them).
bool ReadStored(CApiPrinterData* pd, std::vector<BYTE>* blob, DWORD* length) {
  if (pd == nullptr) return false;
  Place place{pd, false};
  if (pd->IsPrinterDataReadOnly()) {
    // The user's own copy first; it stands once it has a Check or a Length.
    const Place user{pd, true};
    DWORD check = 0, n = 0;
    const bool hasCheck = ReadDword(user, kColorListCheck, &check);
    // A Check of 0 in the user's copy says that there is no list, and the printer data is not
    // consulted after it.
    if (hasCheck && check == 0) return false;
    const bool hasLength = ReadDword(user, kColorListLength, &n);
    // One of the two values is enough to settle on the user's copy, but a usable Length is still
    // required. A Length of 4 without a Check is therefore accepted here, whereas the printer data
    // below needs both.
    if (hasCheck || hasLength) {
      place = user;
      if (!hasLength || n == 0) return false;
      *length = n;
      return ReadBlob(place, blob);
    }
  }
  DWORD check = 0, n = 0;
  if (!ReadDword(place, kColorListCheck, &check) || check == 0) return false;
  if (!ReadDword(place, kColorListLength, &n) || n == 0) return false;
  *length = n;
  return ReadBlob(place, blob);
}

// The points come to about 0, 48.67, 97.33, 146, 194.67 and 243.33. The volatile variable forces
// each sum to be stored as a FLOAT, so wider intermediate precision cannot alter the last bits.
void DefaultBands(FLOAT bands[6]) {
  // Each point is the previous one plus the step, rounded to single precision at every sum.
  volatile FLOAT point = 0.0f;
  for (int i = 0; i < 6; ++i) {
    bands[i] = point;
    point = point + 48.6667f;
  }
}

}  // namespace

// ---- entries ----

void InitColorAdjustEntry(COLOR_ADJUST_ENTRY* entry) {
  if (entry == nullptr) return;
  std::memset(entry, 0, sizeof *entry);
  DefaultBands(entry->bands);
}

void FillColorAdjustEntry(COLOR_ADJUST_ENTRY* entry, LONG number, const COLOR_ADJUST_VALUES& values, LONG mode,
                          LONG hueChannel, LONG picture, const FLOAT bands[6]) {
  if (entry == nullptr) return;
  // Fields not assigned below, link among them, stay 0.
  std::memset(entry, 0, sizeof *entry);
  entry->number = number;
  entry->mode = mode;
  entry->hueChannel = hueChannel;
  entry->picture = picture;
  entry->values = values;
  if (bands != nullptr) {
    std::memcpy(entry->bands, bands, sizeof entry->bands);
  } else {
    DefaultBands(entry->bands);
  }
}

// ---- the list ----

void CColorAdjustList::RemoveAll() {
  m_entries.clear();
  // The methods keep one invariant: the current index is -1 while the list is empty and a valid
  // index otherwise. The getters index with it after testing only for emptiness.
  m_current = -1;
}

void CColorAdjustList::MoveFirst() {
  if (!m_entries.empty()) m_current = 0;
}

// An empty list counts as being at its end, which is what makes MoveNext refuse it.
bool CColorAdjustList::IsAtLast() const { return m_entries.empty() || m_current + 1 >= GetCount(); }

bool CColorAdjustList::MoveNext() {
  if (IsAtLast()) return false;
  ++m_current;
  return true;
}

// When numbers repeat, the first match wins. A number that is not found makes the first entry
// current and still returns false; SelectColorAdjustEntry relies on that fallback.
bool CColorAdjustList::Find(LONG number) {
  if (m_entries.empty()) return false;
  for (int i = 0; i < GetCount(); ++i) {
    if (m_entries[static_cast<size_t>(i)].number == number) {
      m_current = i;
      return true;
    }
  }
  m_current = 0;
  return false;
}

bool CColorAdjustList::InsertAfterCurrent(LONG number, const COLOR_ADJUST_VALUES& values, LONG mode, LONG hueChannel,
                                          LONG picture, const FLOAT bands[6]) {
  if (number < 0) return false;
  COLOR_ADJUST_ENTRY entry;
  FillColorAdjustEntry(&entry, number, values, mode, hueChannel, picture, bands);
  // The new entry becomes current, so repeated calls on an emptied list append in call order. With
  // three entries and the first one current, the new entry lands at index 1.
  const size_t at = m_entries.empty() ? 0 : static_cast<size_t>(m_current) + 1;
  try {
    m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(at), entry);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Moved only after the insertion succeeded, so a failed allocation leaves the position as it
  // was.
  m_current = static_cast<int>(at);
  return true;
}

// The entry after the removed one becomes current. Removing the last of three leaves index 2 out
// of range, so the position steps back to 1.
bool CColorAdjustList::RemoveCurrent() {
  if (m_entries.empty()) return false;
  m_entries.erase(m_entries.begin() + m_current);
  if (m_entries.empty()) {
    m_current = -1;
  } else if (m_current >= GetCount()) {
    m_current = GetCount() - 1;
  }
  return true;
}

bool CColorAdjustList::GetCurrent(COLOR_ADJUST_ENTRY* entry) const {
  if (m_entries.empty() || entry == nullptr) return false;
  *entry = m_entries[static_cast<size_t>(m_current)];
  return true;
}

LONG CColorAdjustList::GetCurrentMode() const { return m_entries.empty() ? 0 : m_entries[size_t(m_current)].mode; }
LONG CColorAdjustList::GetCurrentHueChannel() const {
  return m_entries.empty() ? 0 : m_entries[size_t(m_current)].hueChannel;
}
LONG CColorAdjustList::GetCurrentPreviewPicture() const {
  return m_entries.empty() ? 0 : m_entries[size_t(m_current)].picture;
}
FLOAT CColorAdjustList::GetCurrentBandPos(int index) const {
  if (m_entries.empty() || index < 0 || index >= 6) return 0.0f;
  return m_entries[size_t(m_current)].bands[index];
}

// ---- the stored form ----

std::vector<COLOR_ADJUST_ENTRY> ParseColorAdjustRecords(const BYTE* blob, size_t size, DWORD length) {
  std::vector<COLOR_ADJUST_ENTRY> out;
  if (blob == nullptr || length == 0) return out;
  // The record size is derived from the data, so records longer or shorter than those written now
  // can be read as long as they hold the used bytes. The division rounds down, which keeps count *
  // stride within the blob; leftover bytes are ignored.
  size_t stride = size / length;
  size_t count = length;
  if (stride < kColorAdjustUsedBytes) {
    // A Length beyond what the blob holds: the records it holds whole, as they are written.
    stride = kColorAdjustRecordBytes;
    count = size / stride;
  }
  // The count comes from stored data, so the up-front reservation is limited; the vector still
  // grows beyond 64 when needed.
  out.reserve(std::min<size_t>(count, 64));
  for (size_t i = 0; i < count; ++i) {
    COLOR_ADJUST_ENTRY e{};
    // Only the used bytes are copied, and anything after them keeps the zero from the
    // initialisation.
    std::memcpy(&e, blob + i * stride, kColorAdjustUsedBytes);
    e.link = 0;
    out.push_back(e);
  }
  return out;
}

bool LoadColorAdjustList(CApiPrinterData* pd, CColorAdjustList* list) {
  if (list == nullptr) return false;
  std::vector<BYTE> blob;
  DWORD length = 0;
  if (!ReadStored(pd, &blob, &length)) return false;
  const std::vector<COLOR_ADJUST_ENTRY> records = ParseColorAdjustRecords(blob.data(), blob.size(), length);
  // The caller's list is emptied only below this point, so every false return leaves it untouched.
  if (records.empty()) return false;
  list->RemoveAll();
  for (const COLOR_ADJUST_ENTRY& r : records) {
    // A record with a negative number is refused by the insertion and dropped. The list can thus
    // end up empty although true is returned, which is why PrepareColorAdjustList also tests for
    // that. The last inserted record is left current.
    list->InsertAfterCurrent(r.number, r.values, r.mode, r.hueChannel, r.picture, r.bands);
  }
  return true;
}

void DeletePrinterDataValue(CApiPrinterData* pd, const char* name) {
  if (pd == nullptr || name == nullptr) return;
  if (pd->IsPrinterDataReadOnly()) {
    pd->DeleteUserReg(name);
    return;
  }
  HANDLE printer = pd->GetPrinterHandle();
  if (printer == nullptr) return;
  // Widening char by char is right for ASCII names only. The copy also supplies the writable
  // buffer that the spooler call takes.
  std::u16string wide(name, name + std::strlen(name));
  DeletePrinterDataW(printer, wide.data());
}

bool SaveColorAdjustList(CApiPrinterData* pd, CColorAdjustList* list) {
  if (pd == nullptr || list == nullptr || list->IsEmpty()) return false;
  const DWORD n = static_cast<DWORD>(list->GetCount());
  std::vector<BYTE> blob;
  try {
    blob.assign(size_t{n} * kColorAdjustRecordBytes, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The walk uses the list's own position, so saving changes the current entry and leaves the last
  // one selected.
  list->MoveFirst();
  for (DWORD i = 0; i < n; ++i) {
    COLOR_ADJUST_ENTRY e{};
    list->GetCurrent(&e);
    e.link = 0;
    std::memcpy(blob.data() + size_t{i} * kColorAdjustRecordBytes, &e, sizeof e);
    if (i + 1 < n) list->MoveNext();
  }
  // The same rule that ReadStored follows, so a user without write access to the printer data gets
  // a copy that is found again on reading.
  const Place place{pd, pd->IsPrinterDataReadOnly()};
  const DWORD check = 1;
  // The three values stand together or not at all; the records go first, so that a Check is
  // never stored before what it vouches for.
  qv::platform::StoreTransaction transaction;
  if (!place.Write(kColorList, REG_BINARY, blob.data(), static_cast<DWORD>(blob.size()))) return false;
  if (!place.Write(kColorListLength, REG_DWORD, &n, sizeof n)) return false;
  if (!place.Write(kColorListCheck, REG_DWORD, &check, sizeof check)) return false;
  if (transaction.Active() && !transaction.Commit()) return false;
  // The bare names go only once the new values stand, because the readers fall back to them. Their
  // Check goes first, so an interrupted removal does not leave it pointing at missing records.
  for (const char* bare : {kColorListCheck + 2, kColorListLength + 2, kColorList + 2}) DeleteLegacyColorValue(pd, bare);
  return true;
}

// True means that a list is stored, not that the number was found in it. Without a match the entry
// keeps what the caller put there, so it should be initialised beforehand.
bool ReadColorAdjustEntry(CApiPrinterData* pd, LONG number, COLOR_ADJUST_ENTRY* entry) {
  std::vector<BYTE> blob;
  DWORD length = 0;
  if (entry == nullptr || !ReadStored(pd, &blob, &length)) return false;
  for (const COLOR_ADJUST_ENTRY& r : ParseColorAdjustRecords(blob.data(), blob.size(), length)) {
    if (r.number == number) {
      *entry = r;
      break;
    }
  }
  return true;
}

void WriteColorAdjustValues(const COLOR_ADJUST_VALUES& values, MAIN_PRIVATE_DATA* section) {
  // The section holds the values as raw storage, and the copies in both directions depend on the
  // two sizes being equal.
  static_assert(sizeof section->colorAdjustParams == sizeof(COLOR_ADJUST_VALUES));
  if (section != nullptr) std::memcpy(section->colorAdjustParams, &values, sizeof values);
}

void ReadColorAdjustValues(const MAIN_PRIVATE_DATA* section, COLOR_ADJUST_VALUES* values) {
  if (section != nullptr && values != nullptr) std::memcpy(values, section->colorAdjustParams, sizeof *values);
}

void ClearColorAdjustValues(MAIN_PRIVATE_DATA* section) {
  if (section != nullptr) std::memset(section->colorAdjustParams, 0, sizeof section->colorAdjustParams);
}

void ApplyColorAdjustEntry(const COLOR_ADJUST_ENTRY& entry, MAIN_PRIVATE_DATA* section) {
  if (section == nullptr) return;
  section->dword556 = static_cast<DWORD>(entry.picture);
  // The low five bits are replaced and the rest of the word is kept: bits 0 and 1 take the mode,
  // bits 2 to 4 the hue channel. Mode 3 with channel 5 gives 3 | 20 = 23. Larger values are
  // masked, so they cannot spill into neighbouring bits.
  DWORD word = section->colorAdjustment & ~0x1Fu;
  word |= static_cast<DWORD>(entry.mode) & 0x3u;
  word |= (static_cast<DWORD>(entry.hueChannel) & 0x7u) << 2;
  section->colorAdjustment = word;
  WriteColorAdjustValues(entry.values, section);
}

void SelectColorAdjustEntry(CColorAdjustList* list, LONG number, MAIN_PRIVATE_DATA* section) {
  if (list == nullptr) return;
  // The result is not needed: a number that is not found selects the first entry, and with an
  // empty list GetCurrent fails and the section stays as it is.
  list->Find(number);
  COLOR_ADJUST_ENTRY e;
  if (list->GetCurrent(&e)) ApplyColorAdjustEntry(e, section);
}

void PrepareColorAdjustList(CApiPrinterData* pd, CColorAdjustList* list, MAIN_PRIVATE_DATA* section, LONG key) {
  if (list == nullptr) return;
  list->RemoveAll();
  if (!LoadColorAdjustList(pd, list) || list->IsEmpty()) {
    list->RemoveAll();
    COLOR_ADJUST_VALUES zero{};
    if (section != nullptr) {
      ClearColorAdjustValues(section);
      ReadColorAdjustValues(section, &zero);
      // The 3 stands for mode 3 with hue channel 0, and the picture is 2, matching the four
      // default entries created below.
      section->colorAdjustment = (section->colorAdjustment & ~0x1Fu) | 3u;
      section->dword556 = 2;
    }
    FLOAT bands[6];
    DefaultBands(bands);
    for (LONG n = 0; n < 4; ++n) list->InsertAfterCurrent(n, zero, 3, 0, 2, bands);
  }
  // Runs for loaded and default lists alike. With the defaults, numbered 0 to 3, a key of 7
  // selects entry 0.
  SelectColorAdjustEntry(list, key, section);
}

void ApplySelectedColorAdjustment(CApiPrinterData* pd, MAIN_PRIVATE_DATA* section) {
  if (section == nullptr) return;
  COLOR_ADJUST_ENTRY e;
  // These defaults are what gets applied when no list is stored or the selection is not in it:
  // mode, hue channel, picture and all values 0. This differs from SelectColorAdjustEntry, which
  // falls back to the first entry.
  InitColorAdjustEntry(&e);
  ReadColorAdjustEntry(pd, static_cast<LONG>(section->colorAdjustSelection), &e);
  ApplyColorAdjustEntry(e, section);
}
