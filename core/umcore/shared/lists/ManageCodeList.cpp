#include "ManageCodeList.h"

#include <algorithm>
#include <cstring>

#include "ListText.h"
#include "platform/text.h"

namespace qv::lists {
namespace {

constexpr DWORD kPerValue = 100;
constexpr size_t kRecord = sizeof(MANAGE_CODE_RECORD);
constexpr char kOldCountValue[] = "ManageListCount";
constexpr char kClassicValue[] = "JwManageList";
constexpr char kNewValue[] = "JwManageList2";
constexpr char kOldValue[] = "ManageList";

const char* FamilyName(ManageCodeFamily f) { return f == ManageCodeFamily::kNew ? kNewValue : kClassicValue; }

// Appends up to n records from `first` on of a value that holds `records` of them, the
// description at `descriptionAt`; the number taken. The records' size is the value's size over
// their number, so that the records of older drivers, of another size, are read too. A record
// without a code ends the reading: a count the value does not back gives no empty codes.
size_t TakeRecords(const std::vector<BYTE>& bytes, size_t records, size_t first, size_t n, size_t descriptionAt,
                   ManageCodeList& list) {
  const size_t stride = records != 0 ? bytes.size() / records : 0;
  if (stride <= descriptionAt || first >= records) return 0;
  const size_t take = std::min(n, records - first);
  const size_t descriptionWidth = std::min(stride - descriptionAt, sizeof(MANAGE_CODE_RECORD::szDescription));
  for (size_t k = 0; k < take; ++k) {
    const BYTE* r = bytes.data() + (first + k) * stride;
    std::string code = FieldNarrow(r, descriptionAt, CP_ACP);
    if (code.empty()) return k;
    list.push_back({std::move(code), CutNarrow(FieldNarrow(r + descriptionAt, descriptionWidth, CP_ACP), 31, CP_ACP)});
  }
  return take;
}

}  // namespace

bool LoadManageCodeList(ListValueStore& store, ManageCodeFamily family, ManageCodeList& list) {
  DWORD count = 0;
  if (!ReadCountValue(store, kManageCountValue, &count) && !ReadCountValue(store, kOldCountValue, &count)) {
    return false;
  }
  list.clear();
  if (count == 0 || count > kMaxManageCodes) return false;
  const DWORD values = (count - 1) / kPerValue + 1;
  // Lettered values of both families carry the description at 9, as they are written; the
  // older single values "JwManageList" and "ManageList" at 8.
  const size_t lettered = 9;
  for (DWORD i = 0; i < values; ++i) {
    const size_t n = i + 1 < values ? kPerValue : count - kPerValue * (values - 1);
    std::vector<BYTE> bytes;
    if (store.Get(LetteredName(FamilyName(family), i).c_str(), bytes)) {
      if (TakeRecords(bytes, n, 0, n, lettered, list) < n) return false;
      continue;
    }
    // A lettered value missing: the older single values hold the whole list, this value's
    // codes at its place in it.
    const size_t first = static_cast<size_t>(i) * kPerValue;
    if (family == ManageCodeFamily::kNew && store.Get(kNewValue, bytes)) {
      if (TakeRecords(bytes, count, first, n, lettered, list) < n) return false;
      continue;
    }
    if (!store.Get(kClassicValue, bytes) && !store.Get(kOldValue, bytes)) return false;
    if (TakeRecords(bytes, count, first, n, 8, list) < n) return false;
  }
  return true;
}

bool SaveManageCodeList(ListValueStore& store, ManageCodeFamily family, const ManageCodeList& list) {
  const DWORD count = static_cast<DWORD>(list.size());
  if (count > kMaxManageCodes) return false;
  const char* base = FamilyName(family);
  if (!WriteDwordValue(store, kManageCountValue, count)) return false;
  const DWORD values = count == 0 ? 1 : (count - 1) / kPerValue + 1;
  for (DWORD i = 0; i < values; ++i) {
    const size_t n = count == 0 ? 0 : (i + 1 < values ? kPerValue : count - kPerValue * (values - 1));
    std::vector<MANAGE_CODE_RECORD> records(n);
    for (size_t k = 0; k < n; ++k) {
      std::memset(&records[k], 0, kRecord);
      const ManageCode& c = list[i * kPerValue + k];
      PutNarrow(records[k].szCode, sizeof records[k].szCode, c.code, CP_ACP);
      PutNarrow(records[k].szDescription, 32, c.description, CP_ACP);
    }
    if (!store.Set(LetteredName(base, i).c_str(), REG_BINARY, records.data(), static_cast<DWORD>(n * kRecord))) {
      return false;
    }
  }
  for (DWORD i = values; i < kMaxManageCodes / kPerValue; ++i) store.Remove(LetteredName(base, i).c_str());
  store.Remove(kOldCountValue);
  store.Remove(kOldValue);
  store.Remove(kClassicValue);
  if (family == ManageCodeFamily::kNew) store.Remove(kNewValue);
  return true;
}

}  // namespace qv::lists
