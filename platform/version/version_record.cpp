// The version record of one deliverable, compiled into it by qv_embed_version with the
// project's version number and the deliverable's name.
#include "platform/version.h"

#ifndef QV_VERSION_MAJOR
#error "built through qv_embed_version, which defines the version number"
#endif
#ifndef QV_FILE_DESCRIPTION
#define QV_FILE_DESCRIPTION QV_MODULE_NAME " printer driver module"
#endif
#ifndef QV_FILE_TYPE
#define QV_FILE_TYPE VFT_DLL
#endif
#ifndef QV_FILE_SUBTYPE
#define QV_FILE_SUBTYPE 0
#endif
#ifndef QV_COMPANY_NAME
#define QV_COMPANY_NAME "Zezuzir Adur"
#endif
#ifndef QV_SPECIAL_BUILD
#define QV_SPECIAL_BUILD ""
#endif
#ifndef QV_COMMENTS
#define QV_COMMENTS QV_MODULE_NAME
#endif
#ifndef QV_PRODUCT_NAME
#define QV_PRODUCT_NAME "Zezuzir Adur printer driver"
#endif

namespace {

// Widens one byte to one WCHAR without decoding, so a multi-byte character is not put back
// together. The cast through unsigned char keeps bytes from 0x80 up from sign-extending. Text
// longer than QV_VERSION_STRING_CHARS - 1 is cut, which leaves room for the terminator.
constexpr void Put(WCHAR (&field)[QV_VERSION_STRING_CHARS], const char* text) {
  std::size_t i = 0;
  for (; text[i] && i + 1 < QV_VERSION_STRING_CHARS; ++i) field[i] = static_cast<unsigned char>(text[i]);
  field[i] = 0;
}

// Collects the digits lowest first and writes them back reversed: 120 is held as 0, 2, 1 and comes
// out as 120. The do loop gives 0 its one digit. No terminator is added; at is left just past the
// last digit for the caller.
constexpr void PutNumber(WCHAR* out, std::size_t& at, unsigned v) {
  char digits[12] = {};
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  while (n) out[at++] = static_cast<unsigned char>(digits[--n]);
}

constexpr void PutVersion(WCHAR (&field)[QV_VERSION_STRING_CHARS]) {
  std::size_t at = 0;
  // QV_VERSION_TWEAK may be defined as nothing: the expression then reads + 0 and the fourth part
  // is 0.
  const unsigned parts[4] = {QV_VERSION_MAJOR, QV_VERSION_MINOR, QV_VERSION_PATCH, QV_VERSION_TWEAK + 0};
  for (int i = 0; i < 4; ++i) {
    if (i) field[at++] = u'.';
    PutNumber(field, at, parts[i]);
  }
  field[at] = 0;
}

constexpr QV_VERSION_RECORD MakeRecord() {
  QV_VERSION_RECORD r{};
  r.dwMagic = QV_VERSION_RECORD_MAGIC;
  r.cbSize = sizeof(QV_VERSION_RECORD);
  r.fixed.dwSignature = VS_FFI_SIGNATURE;
  r.fixed.dwStrucVersion = VS_FFI_STRUCVERSION;
  // The minor number has the low 16 bits, so 2.5 gives 0x00020005; one above 65535 would run into
  // the major number.
  r.fixed.dwFileVersionMS = (DWORD{QV_VERSION_MAJOR} << 16) | QV_VERSION_MINOR;
  r.fixed.dwFileVersionLS = (DWORD{QV_VERSION_PATCH} << 16) | (QV_VERSION_TWEAK + 0);
  r.fixed.dwProductVersionMS = r.fixed.dwFileVersionMS;
  r.fixed.dwProductVersionLS = r.fixed.dwFileVersionLS;
  r.fixed.dwFileFlagsMask = VS_FFI_FILEFLAGSMASK;
  r.fixed.dwFileOS = VOS_NT_WINDOWS32;
  r.fixed.dwFileType = QV_FILE_TYPE;
  r.fixed.dwFileSubtype = QV_FILE_SUBTYPE;
  r.wLanguage = 0x0409;
  r.wCodePage = 0x04B0;
  Put(r.strings[0], QV_COMPANY_NAME);
  Put(r.strings[1], QV_FILE_DESCRIPTION);
  PutVersion(r.strings[2]);
  Put(r.strings[3], QV_MODULE_NAME);
  // Adjacent literals are joined at compile time, so QV_COMPANY_NAME has to be a string literal,
  // not a constant.
  Put(r.strings[4], "Copyright (C) " QV_COMPANY_NAME);
  Put(r.strings[5], QV_MODULE_NAME ".DLL");
  Put(r.strings[6], QV_PRODUCT_NAME);
  PutVersion(r.strings[7]);
  Put(r.strings[8], QV_SPECIAL_BUILD);
  Put(r.strings[9], QV_COMMENTS);
  return r;
}

}  // namespace

// Kept by the linker (used, retain) though nothing refers to it: the loader finds it by section.
[[gnu::used, gnu::retain, gnu::section(".qv_version"), gnu::aligned(8)]] extern const QV_VERSION_RECORD
    qv_version_record = MakeRecord();
