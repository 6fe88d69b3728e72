/*
 * Answers a model key by name: a map built once from the field table leads to the field, which is
 * then loaded from the caller's record.
 */
#include "BaseFeatureKeys.h"

#include <cstring>
#include <string>
#include <unordered_map>

#include "ModelFields.h"
#include "ModelRecords.h"

namespace qv::printerdata {

namespace {

// Key -> field; a key with several elements answers its first.
const std::unordered_map<std::string, const MdField*>& Index() {
  static const std::unordered_map<std::string, const MdField*> index = [] {
    std::unordered_map<std::string, const MdField*> m;
    // emplace leaves an existing entry alone, which is what keeps the earliest element of a
    // repeated key.
    for (const MdField& f : ModelRecordFields(MDT_BASE_FEATURES)) m.emplace(f.key, &f);
    return m;
  }();
  return index;
}

}  // namespace

LONG BaseFeature(const BYTE* pBaseFeatures, std::string_view key) {
  if (pBaseFeatures == nullptr) return 0;
  DWORD size = 0;
  // Copied bytewise because a BYTE pointer promises no DWORD alignment.
  std::memcpy(&size, pBaseFeatures + offsetof(MODEL_RECORD_HEADER, dwSize), sizeof(size));
  if (size < MD_BASE_FIXED_SIZE) return 0;
  const auto& index = Index();
  const auto it = index.find(std::string(key));
  if (it == index.end()) return 0;
  return MdLoadField(pBaseFeatures, *it->second);
}

}  // namespace qv::printerdata
