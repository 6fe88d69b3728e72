#include "HandOverValues.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/memory.h"
#include "platform/protect.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace qv::lists {

const HandOverValue kHandOverValues[kHandOverValueCount] = {
    {"QvULUserID", REG_BINARY, HandOverKind::kText, 64 * 2, "setup LoginUserId or LoginUserIdLong"},
    {"QvULPassword", REG_BINARY, HandOverKind::kProtected, kHandOverSealedMax, "setup LoginPassword or LoginPasswordLong"},
    {"QvManageCode", REG_BINARY, HandOverKind::kProtected, kHandOverSealedMax, "setup ManagementCode", 8 * 2},
    {"QvBoxNumber", REG_DWORD, HandOverKind::kDword, 4, "main section BoxNumber (low 16 bits)"},
    {"QvBoxPassword", REG_BINARY, HandOverKind::kProtected, kHandOverSealedMax, "main section BoxPassword"},
    {"QvVMBisSelected", REG_BINARY, HandOverKind::kBytes, 1, "main section VmbSelected"},
    {"QvVMBEntry", REG_BINARY, HandOverKind::kBytes, 32, "main section VmbEntry"},
    {"QvPDFFileState", REG_BINARY, HandOverKind::kBytes, 1, "setup PdfAppNamedFile"},
    {"QvPDFFile", REG_BINARY, HandOverKind::kText, 259 * 2, "setup PdfFileName"},
};

namespace {

constexpr char16_t kKeyPrefix[] = u"Software\\Zezuzir Adur\\";

std::vector<BYTE> TextBytes(std::u16string_view text) {
  std::vector<BYTE> bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<BYTE>(c & 0xFF));
    bytes.push_back(static_cast<BYTE>(c >> 8));
  }
  return bytes;
}

HKEY OpenKey(const WCHAR* printer, bool create) {
  if (printer == nullptr || *printer == 0) return nullptr;
  const std::u16string key = HandOverKey(printer);
  HKEY h = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_ALL_ACCESS, &h) == ERROR_SUCCESS) return h;
  if (create && RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                nullptr, &h, nullptr) == ERROR_SUCCESS) {
    return h;
  }
  return nullptr;
}

}  // namespace

std::u16string HandOverText(const void* data, DWORD size) {
  const BYTE* bytes = static_cast<const BYTE*>(data);
  std::u16string text;
  for (DWORD i = 0; i + 1 < size; i += 2) {
    const char16_t c = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    if (c == 0) break;
    text.push_back(c);
  }
  return text;
}

bool UnsealHandOverPassword(const void* sealed, DWORD size, std::u16string* password) {
  if (password == nullptr) return false;
  DATA_BLOB in{size, const_cast<BYTE*>(static_cast<const BYTE*>(sealed))};
  DATA_BLOB out{};
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return false;
  *password = HandOverText(out.pbData, out.cbData);
  std::memset(out.pbData, 0, out.cbData);
  LocalFree(out.pbData);
  return true;
}

bool OpenSealedHandOver(const HandOverValue& value, const void* data, DWORD size, std::u16string* text) {
  if (text == nullptr || data == nullptr) return false;
  // A clear form is far shorter than any sealed value, so the two cannot be taken for each other.
  if (value.clearBytes != 0 && size <= value.clearBytes) {
    *text = HandOverText(data, size);
    return true;
  }
  if (!UnsealHandOverPassword(data, size, text)) return false;
  if (value.clearBytes != 0 && text->size() * 2 > value.clearBytes) {
    std::fill(text->begin(), text->end(), u'\0');
    text->clear();
    return false;
  }
  return true;
}

const HandOverValue* FindHandOverValue(std::string_view name) {
  for (const HandOverValue& v : kHandOverValues) {
    if (name == v.name) return &v;
  }
  return nullptr;
}

std::u16string HandOverKey(const WCHAR* printer) { return std::u16string(kKeyPrefix) + (printer ? printer : u""); }

bool PutHandOver(const WCHAR* printer, const char* name, const void* data, DWORD size) {
  const HandOverValue* v = name ? FindHandOverValue(name) : nullptr;
  if (v == nullptr || size > v->maxBytes || (v->kind == HandOverKind::kDword && size != 4)) return false;
  HKEY key = OpenKey(printer, true);
  if (key == nullptr) return false;
  const std::u16string wide = qv::U16FromUtf8(name);
  const BYTE none = 0;
  const LSTATUS rc = RegSetValueExW(key, wide.c_str(), 0, v->type, data ? static_cast<const BYTE*>(data) : &none, size);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

bool PutHandOverText(const WCHAR* printer, const char* name, std::u16string_view text) {
  const std::vector<BYTE> bytes = TextBytes(text);
  return PutHandOver(printer, name, bytes.data(), static_cast<DWORD>(bytes.size()));
}

bool SealHandOverPassword(std::u16string_view password, std::vector<BYTE>* sealed) {
  if (sealed == nullptr) return false;
  sealed->clear();
  std::vector<BYTE> plain = TextBytes(password);
  // An empty password is sealed like any other: the taker cannot tell it from a missing one
  // otherwise.
  plain.push_back(0);
  plain.push_back(0);
  DATA_BLOB in{static_cast<DWORD>(plain.size()), plain.data()};
  DATA_BLOB out{};
  const bool ok = CryptProtectData(&in, u"hand-over password", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                                   &out) != FALSE;
  std::fill(plain.begin(), plain.end(), BYTE{0});
  if (!ok) return false;
  sealed->assign(out.pbData, out.pbData + out.cbData);
  LocalFree(out.pbData);
  return true;
}

bool PutHandOverPassword(const WCHAR* printer, const char* name, std::u16string_view password) {
  std::vector<BYTE> sealed;
  if (!SealHandOverPassword(password, &sealed)) return false;
  return PutHandOver(printer, name, sealed.data(), static_cast<DWORD>(sealed.size()));
}

bool PutHandOverDword(const WCHAR* printer, const char* name, DWORD value) {
  return PutHandOver(printer, name, &value, sizeof value);
}

bool PutPdfHandOver(const WCHAR* printer, std::u16string_view portName, bool appNamedFile, std::u16string_view path) {
  const bool filePort = portName.find(u"FILE") != std::u16string_view::npos;
  const BYTE state = !filePort && appNamedFile ? 1 : 0;
  bool ok = PutHandOver(printer, "QvPDFFileState", &state, 1);
  if (!filePort && !appNamedFile && !path.empty()) ok = PutHandOverText(printer, "QvPDFFile", path) && ok;
  return ok;
}

bool TakeHandOver(const WCHAR* printer, const char* name, void* buffer, DWORD* size) {
  if (name == nullptr || size == nullptr) return false;
  HKEY key = OpenKey(printer, false);
  if (key == nullptr) return false;
  const std::u16string wide = qv::U16FromUtf8(name);
  const LSTATUS query = RegQueryValueExW(key, wide.c_str(), nullptr, nullptr, static_cast<LPBYTE>(buffer), size);
  // Read once, never twice: the value goes whatever the read gave.
  const LSTATUS removed = RegDeleteValueW(key, wide.c_str());
  RegCloseKey(key);
  return query == ERROR_SUCCESS && removed == ERROR_SUCCESS;
}

bool TakeHandOverText(const WCHAR* printer, const char* name, std::u16string* text) {
  const HandOverValue* v = name ? FindHandOverValue(name) : nullptr;
  if (v == nullptr || text == nullptr) return false;
  std::vector<BYTE> buffer(v->maxBytes, 0);
  DWORD size = v->maxBytes;
  if (!TakeHandOver(printer, name, buffer.data(), &size)) return false;
  *text = HandOverText(buffer.data(), size);
  return true;
}

bool TakeHandOverPassword(const WCHAR* printer, const char* name, std::u16string* password) {
  const HandOverValue* v = name ? FindHandOverValue(name) : nullptr;
  if (v == nullptr || password == nullptr) return false;
  std::vector<BYTE> buffer(kHandOverSealedMax, 0);
  DWORD size = kHandOverSealedMax;
  if (!TakeHandOver(printer, name, buffer.data(), &size)) return false;
  const bool opened = OpenSealedHandOver(*v, buffer.data(), size, password);
  std::fill(buffer.begin(), buffer.end(), BYTE{0});
  return opened;
}

bool ReadHandOver(const WCHAR* printer, const char* name, void* buffer, DWORD* size) {
  if (name == nullptr || size == nullptr) return false;
  HKEY key = OpenKey(printer, false);
  if (key == nullptr) return false;
  const std::u16string wide = qv::U16FromUtf8(name);
  const LSTATUS query = RegQueryValueExW(key, wide.c_str(), nullptr, nullptr, static_cast<LPBYTE>(buffer), size);
  RegCloseKey(key);
  return query == ERROR_SUCCESS;
}

bool RemoveHandOver(const WCHAR* printer, const char* name) {
  if (name == nullptr) return false;
  HKEY key = OpenKey(printer, false);
  if (key == nullptr) return false;
  const std::u16string wide = qv::U16FromUtf8(name);
  const LSTATUS removed = RegDeleteValueW(key, wide.c_str());
  RegCloseKey(key);
  return removed == ERROR_SUCCESS;
}

}  // namespace qv::lists
