#include "platform/version.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include "file/wide.h"
#include "loader/elf_section.h"
#include "loader/module_files.h"
#include "platform/errors.h"
#include "platform/paths.h"

namespace {

using qv::platform::detail::EqualsNoCase;

constexpr DWORD kBlockMagic = 0x42565651u;  // "QVVB"

// What GetFileVersionInfo hands out: offsets only, so the caller may move it.
struct VersionBlock {
  DWORD dwMagic;
  DWORD cbBlock;
  VS_FIXEDFILEINFO fixed;
  WORD translation[2];
  WCHAR strings[QV_VERSION_STRING_COUNT][QV_VERSION_STRING_CHARS];
  char narrow[QV_VERSION_STRING_COUNT][QV_VERSION_STRING_CHARS];
};
static_assert(sizeof(VersionBlock) == 64 + QV_VERSION_STRING_COUNT * QV_VERSION_STRING_CHARS * 3);

// Finds and checks the version record in an ELF file. Returns the Windows error, 0 on success.
DWORD ReadRecord(const std::string& path, QV_VERSION_RECORD& record) {
  using qv::platform::detail::ElfLookup;
  qv::platform::detail::InspectedFile file;
  if (DWORD e = file.Open(path)) return e;
  qv::platform::detail::ElfRange range;
  switch (qv::platform::detail::FindElfSection(file.Reader(), file.Size(), ".qv_version", range)) {
    case ElfLookup::kNotElf:
      return ERROR_BAD_FORMAT;
    case ElfLookup::kNoSection:
      return ERROR_RESOURCE_TYPE_NOT_FOUND;
    case ElfLookup::kFound:
      break;
  }
  std::memset(&record, 0, sizeof record);
  if (range.size < QV_VERSION_RECORD_V1_SIZE || !file.Read(range.offset, &record, QV_VERSION_RECORD_V1_SIZE))
    return ERROR_BAD_FORMAT;
  if (record.dwMagic != QV_VERSION_RECORD_MAGIC || record.fixed.dwSignature != VS_FFI_SIGNATURE) return ERROR_BAD_FORMAT;
  if (record.cbSize == sizeof record) {
    if (range.size < sizeof record || !file.Read(range.offset, &record, sizeof record)) return ERROR_BAD_FORMAT;
  } else if (record.cbSize != QV_VERSION_RECORD_V1_SIZE) {
    return ERROR_BAD_FORMAT;
  }
  for (auto& s16 : record.strings) s16[QV_VERSION_STRING_CHARS - 1] = 0;
  return 0;
}

// The file for a version query: the path itself, or for "X.DLL" the built "X.so".
std::string VersionFile(LPCWSTR name) {
  std::string path = qv::platform::MapPath(name);
  if (path.empty()) return {};
  if (::access(path.c_str(), F_OK) == 0) return path;
  std::string module = qv::platform::detail::ResolveLibraryFile(name, {});
  return module.empty() ? path : module;
}

DWORD SizeFor(LPCWSTR name) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string path = VersionFile(name);
  if (path.empty()) {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  QV_VERSION_RECORD record;
  if (DWORD e = ReadRecord(path, record)) {
    SetLastError(e);
    return 0;
  }
  return sizeof(VersionBlock);
}

BOOL InfoFor(LPCWSTR name, DWORD len, LPVOID data) {
  if (!name || !data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (len < sizeof(VersionBlock)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::string path = VersionFile(name);
  if (path.empty()) {
    SetLastError(ERROR_INVALID_NAME);
    return FALSE;
  }
  QV_VERSION_RECORD record;
  if (DWORD e = ReadRecord(path, record)) {
    SetLastError(e);
    return FALSE;
  }
  VersionBlock block{};
  block.dwMagic = kBlockMagic;
  block.cbBlock = sizeof block;
  block.fixed = record.fixed;
  block.translation[0] = record.wLanguage;
  block.translation[1] = record.wCodePage;
  for (std::size_t i = 0; i < QV_VERSION_STRING_COUNT; ++i) {
    std::memcpy(block.strings[i], record.strings[i], sizeof block.strings[i]);
    std::string narrow = qv::platform::detail::Utf16ToAnsi(std::u16string_view(record.strings[i]));
    narrow.copy(block.narrow[i], QV_VERSION_STRING_CHARS - 1);
  }
  std::memcpy(data, &block, sizeof block);
  return TRUE;
}

// Splits "\StringFileInfo\040904b0\Name" style queries. kind: 0 root, 1 translation, 2 string.
bool ParseQuery(std::u16string q, const VersionBlock& block, int& kind, std::size_t& index) {
  for (char16_t& c : q)
    if (c == u'/') c = u'\\';
  while (q.size() > 1 && q.back() == u'\\') q.pop_back();
  if (q.empty() || q == u"\\") {
    kind = 0;
    return true;
  }
  if (q[0] != u'\\') q = u"\\" + q;
  if (EqualsNoCase(q, u"\\VarFileInfo\\Translation")) {
    kind = 1;
    return true;
  }
  static constexpr std::u16string_view kStrings = u"\\StringFileInfo\\";
  if (q.size() < kStrings.size() + 9 || !EqualsNoCase(std::u16string_view(q).substr(0, kStrings.size()), kStrings))
    return false;
  std::u16string_view rest = std::u16string_view(q).substr(kStrings.size());
  char hex[9];
  std::snprintf(hex, sizeof hex, "%04x%04x", block.translation[0], block.translation[1]);
  std::u16string table = qv::platform::detail::AnsiToUtf16(hex);
  if (!EqualsNoCase(rest.substr(0, 8), table) || rest[8] != u'\\') return false;
  std::u16string_view field = rest.substr(9);
  for (std::size_t i = 0; i < QV_VERSION_STRING_COUNT; ++i) {
    if (EqualsNoCase(field, kVersionStringNames[i])) {
      kind = 2;
      index = i;
      return true;
    }
  }
  return false;
}

BOOL Query(LPCVOID pBlock, const std::u16string& subBlock, bool wide, LPVOID* out, UINT* len) {
  if (!pBlock || !out) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto* block = static_cast<const VersionBlock*>(pBlock);
  if (block->dwMagic != kBlockMagic || block->cbBlock != sizeof(VersionBlock)) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  int kind = -1;
  std::size_t index = 0;
  if (!ParseQuery(subBlock, *block, kind, index)) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
  }
  auto* b = const_cast<VersionBlock*>(block);
  if (kind == 0) {
    *out = &b->fixed;
    if (len) *len = sizeof(VS_FIXEDFILEINFO);
  } else if (kind == 1) {
    *out = b->translation;
    if (len) *len = sizeof b->translation;
  } else if (wide) {
    *out = b->strings[index];
    if (len) *len = static_cast<UINT>(qv::platform::detail::WideLength(b->strings[index]) + 1);
  } else {
    *out = b->narrow[index];
    if (len) *len = static_cast<UINT>(std::strlen(b->narrow[index]) + 1);
  }
  return TRUE;
}

}  // namespace

DWORD GetFileVersionInfoSizeW(LPCWSTR lptstrFilename, LPDWORD lpdwHandle) {
  try {
    if (lpdwHandle) *lpdwHandle = 0;
    return SizeFor(lptstrFilename);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

DWORD GetFileVersionInfoSizeA(LPCSTR lptstrFilename, LPDWORD lpdwHandle) {
  try {
    if (lpdwHandle) *lpdwHandle = 0;
    if (!lptstrFilename) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    return SizeFor(qv::platform::detail::AnsiToUtf16(lptstrFilename).c_str());
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

BOOL GetFileVersionInfoW(LPCWSTR lptstrFilename, DWORD, DWORD dwLen, LPVOID lpData) {
  try {
    return InfoFor(lptstrFilename, dwLen, lpData);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

BOOL GetFileVersionInfoA(LPCSTR lptstrFilename, DWORD, DWORD dwLen, LPVOID lpData) {
  try {
    if (!lptstrFilename) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    return InfoFor(qv::platform::detail::AnsiToUtf16(lptstrFilename).c_str(), dwLen, lpData);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

BOOL VerQueryValueW(LPCVOID pBlock, LPCWSTR lpSubBlock, LPVOID* lplpBuffer, UINT* puLen) {
  try {
    return Query(pBlock, lpSubBlock ? std::u16string(lpSubBlock) : std::u16string(), true, lplpBuffer, puLen);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

BOOL VerQueryValueA(LPCVOID pBlock, LPCSTR lpSubBlock, LPVOID* lplpBuffer, UINT* puLen) {
  try {
    return Query(pBlock, qv::platform::detail::AnsiToUtf16(lpSubBlock), false, lplpBuffer, puLen);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}
