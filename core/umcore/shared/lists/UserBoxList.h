// The user-box list of a printer: its stored record, the printer-data values that hold it in
// every layout a writer has used, and its two list files (.qvu and CSV).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ListText.h"
#include "ListValues.h"
#include "platform/types.h"

struct MAIN_PRIVATE_DATA;

namespace qv::lists {

#pragma pack(push, 1)
struct USER_BOX_RECORD {
  WCHAR szBoxName[65];   // at most 64 characters
  WCHAR szUserName[129]; // at most 128 characters; may be empty
  CHAR szBoxNumber[5];   // four digits and NUL, "0001" to "1000"
  CHAR szPassword[17];   // 7-bit ASCII, at most 16 characters; blank in printer data
  BYTE bPasswordRequired;
  BYTE bShared;
  BYTE bAddedAtPrint;
  BYTE bPasswordUnknown;  // 0 when stored; in memory 1 when the box's stored password could not be
                          // read back (sealed for another user, or damaged): no password matches
};
#pragma pack(pop)
static_assert(sizeof(USER_BOX_RECORD) == 414);
static_assert(offsetof(USER_BOX_RECORD, szUserName) == 130);
static_assert(offsetof(USER_BOX_RECORD, szBoxNumber) == 388);
static_assert(offsetof(USER_BOX_RECORD, szPassword) == 393);
static_assert(offsetof(USER_BOX_RECORD, bPasswordRequired) == 410);
static_assert(offsetof(USER_BOX_RECORD, bShared) == 411);
static_assert(offsetof(USER_BOX_RECORD, bAddedAtPrint) == 412);

inline constexpr DWORD kMaxUserBoxes = 1000;
inline constexpr char kUserBoxCountValue[] = "JwUBOXCount";
inline constexpr char kUserBoxDataValue[] = "JwUBOXData";
inline constexpr char kUserBoxHalfValue[] = "JwUBOXData2";
inline constexpr char kUserBoxTimeValue[] = "JwUBOXTime";
inline constexpr char kUserBoxSortValue[] = "JwUBoxSortInfo";
// The box passwords sealed for every user, and the older value that kept them for the saving
// user alone (read, and moved into the first when it opens).
inline constexpr char kUserBoxPasswordsValue[] = "JwUBOXPasswords";
inline constexpr char kUserBoxSecretsValue[] = "JwUBOXSecrets";

// One box of the working list; the password in plain text in memory only.
struct UserBox {
  std::string number;  // four digits
  std::u16string name;
  std::u16string userName;
  std::string password;
  bool passwordRequired = false;
  bool shared = false;
  bool addedAtPrint = false;
  bool passwordUnknown = false;  // as USER_BOX_RECORD::bPasswordUnknown
  bool operator==(const UserBox&) const = default;
};
using UserBoxList = std::vector<UserBox>;

enum class StoredListState {
  kEmpty,    // no count, count 0 or no records value: no list
  kLoaded,   // every record read
  kDamaged,  // the values do not add up to the count: nothing taken
};

// ---- the stored records (the one reader and writer of every caller)

// Reads the records in stored order. The count decides: a "JwUBOXData" of count × 414 bytes is
// the whole list; otherwise the groups of 25, the halves or the chunks of 1000 are assembled
// when their sizes add up to the count. Passwords come back from the sealed value; a box whose
// password cannot be read back is marked bPasswordUnknown.
StoredListState ReadUserBoxRecords(ListValueStore& store, std::vector<USER_BOX_RECORD>& records);
// Writes the count and the records: the whole layout, or the groups of 25 when that write fails
// or `groupsOf25` asks for it with more than 25 records; then deletes every continuation it
// did not write. Passwords go to the sealed value, the records carry them blank (and the
// in-memory mark zero). False when a write of the count or the records failed.
bool WriteUserBoxRecords(ListValueStore& store, const std::vector<USER_BOX_RECORD>& records, bool groupsOf25);

UserBox BoxFromRecord(const USER_BOX_RECORD& record);
USER_BOX_RECORD RecordFromBox(const UserBox& box);

// The list as the hard-disk dialog loads it: each box inserted before the first box whose
// number is greater, the print-time mark dropped. Empty for a missing or damaged list.
StoredListState LoadUserBoxList(ListValueStore& store, UserBoxList& list);
// Writes the list in its order and the list time, and keeps the job's box fields in step: the
// defined flag, and with an empty list a prompt mode of 2 or 3 reset with no box number and no
// password. `main` may be null.
bool SaveUserBoxList(ListValueStore& store, const UserBoxList& list, MAIN_PRIVATE_DATA* main, bool groupsOf25);

// ---- list files (8-bit texts in `codePage`, 0: low bytes)

std::string FormatUserBoxListFile(const UserBoxList& list, UINT codePage);
// False (list unchanged) for a wrong magic, a count above 1000, a file shorter than its count
// promises, or a box number outside 1-1000 or repeated.
bool ParseUserBoxListFile(std::string_view bytes, UINT codePage, UserBoxList& list);
std::string FormatUserBoxCsvFile(const UserBoxList& list, const ListCsvHeader& header, UINT codePage);
// 0 valid (count set), 1 not a box list, 2 count outside 1 to 1000.
int ReadUserBoxCsvHeader(ListLineReader& lines, DWORD* count);
bool ParseUserBoxCsvFile(std::string_view bytes, UINT codePage, UserBoxList& list);

bool WriteUserBoxListFile(const WCHAR* path, const UserBoxList& list, UINT codePage);
bool ReadUserBoxListFile(const WCHAR* path, UINT codePage, UserBoxList& list);
bool WriteUserBoxCsvFile(const WCHAR* path, const UserBoxList& list, const ListCsvHeader& header, UINT codePage);
bool ReadUserBoxCsvFile(const WCHAR* path, UINT codePage, UserBoxList& list);

}  // namespace qv::lists
