// The account-code (management-code) list of a printer: the codes users may give at print
// time, each with a description. The one reader and writer for the prompts, the
// administrator's editor, the print capabilities and the settings object.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ListValues.h"
#include "platform/types.h"

namespace qv::lists {

#pragma pack(push, 1)
struct MANAGE_CODE_RECORD {
  CHAR szCode[9];          // at most 8 digits
  CHAR szDescription[33];  // at most 31 bytes kept
  BYTE reserved[6];
};
#pragma pack(pop)
static_assert(sizeof(MANAGE_CODE_RECORD) == 48);
static_assert(offsetof(MANAGE_CODE_RECORD, szDescription) == 9);

// Letters A to J: 10 values of 100 codes.
inline constexpr DWORD kMaxManageCodes = 1000;
inline constexpr char kManageCountValue[] = "JwManageListCount";

struct ManageCode {
  std::string code;
  std::string description;
  bool operator==(const ManageCode&) const = default;
};
using ManageCodeList = std::vector<ManageCode>;

// The family of values a model keeps its codes in: "JwManageList2" + letter for models with
// new management codes (8 digits), "JwManageList" + letter for the others (7 digits).
enum class ManageCodeFamily { kClassic, kNew };

// False (list unchanged) when no count can be read; false with an empty list for count 0 or a
// count above 1000; false when a value cannot be read under any of its names or is short
// (the whole records read before stay).
bool LoadManageCodeList(ListValueStore& store, ManageCodeFamily family, ManageCodeList& list);
// Writes the count and the family's values of 100 codes, then removes the older single values
// and the family's values the list no longer uses; false when a write failed or the list is
// longer than 1000 codes.
bool SaveManageCodeList(ListValueStore& store, ManageCodeFamily family, const ManageCodeList& list);

}  // namespace qv::lists
