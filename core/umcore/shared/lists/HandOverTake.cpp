#include "HandOverTake.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "CApiPrintJob.h"
#include "HandOverValues.h"
#include "ListText.h"
#include "main_private_data.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace qv::lists {

std::string HandOverJobKey(const WCHAR* printer) { return qv::Utf8FromU16(HandOverKey(printer)); }

bool TakeJobValue(CApiPrintJob* job, const std::string& key, const char* name, void* buffer, DWORD* size) {
  const HandOverValue* v = name != nullptr ? FindHandOverValue(name) : nullptr;
  if (job == nullptr || v == nullptr || buffer == nullptr || size == nullptr) return false;
  *size = std::min(*size, v->maxBytes);
  return job->TakeUserValue(key.c_str(), name, buffer, size);
}

bool TakeJobText(CApiPrintJob* job, const std::string& key, const char* name, std::u16string* text) {
  const HandOverValue* v = name != nullptr ? FindHandOverValue(name) : nullptr;
  if (v == nullptr || v->kind != HandOverKind::kText || text == nullptr) return false;
  std::vector<BYTE> buffer(v->maxBytes, 0);
  DWORD size = v->maxBytes;
  if (!TakeJobValue(job, key, name, buffer.data(), &size)) return false;
  *text = HandOverText(buffer.data(), size);
  return true;
}

bool TakeJobPassword(CApiPrintJob* job, const std::string& key, const char* name, std::u16string* password,
                     bool* opened) {
  const HandOverValue* v = name != nullptr ? FindHandOverValue(name) : nullptr;
  if (v == nullptr || v->kind != HandOverKind::kProtected || password == nullptr) return false;
  std::vector<BYTE> buffer(v->maxBytes, 0);
  DWORD size = v->maxBytes;
  if (!TakeJobValue(job, key, name, buffer.data(), &size)) return false;
  const bool open = OpenSealedHandOver(*v, buffer.data(), size, password);
  if (!open) password->clear();
  if (opened != nullptr) *opened = open;
  std::fill(buffer.begin(), buffer.end(), BYTE{0});
  return true;
}

void StoreTakenText(char* field, size_t width, std::u16string_view text, UINT codePage) {
  std::string narrow = ToListNarrow(text, codePage);
  PutNarrow(field, width, narrow, codePage);
  std::fill(narrow.begin(), narrow.end(), '\0');
}

void TakeBoxHandOver(CApiPrintJob* job, const std::string& key, MAIN_PRIVATE_DATA* main, UINT codePage) {
  if (job == nullptr || main == nullptr) return;
  std::u16string password;
  bool opened = false;
  if (TakeJobPassword(job, key, "QvBoxPassword", &password, &opened) && opened) {
    StoreTakenText(main->text854, sizeof main->text854, password, codePage);
    std::fill(password.begin(), password.end(), u'\0');
  }
  // Written as four bytes; a two-byte value of an older prompt still gives its number.
  DWORD box = 0;
  DWORD size = sizeof box;
  if (TakeJobValue(job, key, "QvBoxNumber", &box, &size) && size >= sizeof(WORD)) {
    main->word852 = static_cast<WORD>(box & 0xFFFF);
  }
}

void ReadMailboxHandOver(CApiPrintJob* job, const std::string& key, MAIN_PRIVATE_DATA* main) {
  if (job == nullptr || main == nullptr) return;
  BYTE selected = 0;
  DWORD size = FindHandOverValue("QvVMBisSelected")->maxBytes;
  if (job->ReadRegistryA(HKEY_CURRENT_USER, key.c_str(), "QvVMBisSelected", &selected, &size) && size == 1) {
    main->byte476[1] = selected;
  }
  BYTE entry[sizeof main->dword444] = {};
  static_assert(sizeof entry == 32);
  size = FindHandOverValue("QvVMBEntry")->maxBytes;
  if (job->ReadRegistryA(HKEY_CURRENT_USER, key.c_str(), "QvVMBEntry", entry, &size) && size == sizeof entry) {
    std::memcpy(main->dword444, entry, sizeof entry);
  }
}

}  // namespace qv::lists
