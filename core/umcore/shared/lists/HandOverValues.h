// The per-user values through which the print-time prompts hand their answers to the print
// job: one table of names, types, sizes and destinations for every writer and taker, and the
// Put and Take operations on the key "Software\Zezuzir Adur\<printer>" of the current user.
// Passwords and the account code travel sealed with the platform's per-user data protection
// (their UTF-16 text), which only the same user opens again.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace qv::lists {

enum class HandOverKind {
  kText,       // UTF-16LE without terminator
  kProtected,  // sealed UTF-16 text
  kDword,
  kBytes,
};

struct HandOverValue {
  const char* name;
  DWORD type;
  HandOverKind kind;
  DWORD maxBytes;  // the most a writer puts and a taker takes
  const char* destination;
  // A sealed value that older builds wrote in clear, as text of at most this many bytes: that
  // form is still taken, and an unsealed text longer than it is not (0: sealed by every build).
  DWORD clearBytes = 0;
};

inline constexpr size_t kHandOverValueCount = 9;
extern const HandOverValue kHandOverValues[kHandOverValueCount];
// Large enough for a sealed password of any prompt.
inline constexpr DWORD kHandOverSealedMax = 4096;

const HandOverValue* FindHandOverValue(std::string_view name);
// The UTF-16LE text of a value's bytes, up to a zero character or the last whole one.
std::u16string HandOverText(const void* data, DWORD size);
// Seals a password for the current user: its UTF-16LE text with a zero character, which
// UnsealHandOverPassword opens again. False, with *sealed empty, when sealing fails.
bool SealHandOverPassword(std::u16string_view password, std::vector<BYTE>* sealed);
// Opens a sealed password for the current user; false when it does not open.
bool UnsealHandOverPassword(const void* sealed, DWORD size, std::u16string* password);
// The text of a taken sealed value: unsealed, or for a value with a clear form of older builds
// (HandOverValue::clearBytes) that form as it stands. False when neither opens it.
bool OpenSealedHandOver(const HandOverValue& value, const void* data, DWORD size, std::u16string* text);
std::u16string HandOverKey(const WCHAR* printer);

// Put: creates the key when needed and sets the value; false for a name outside the table, a
// size above its limit or a failed write.
bool PutHandOver(const WCHAR* printer, const char* name, const void* data, DWORD size);
bool PutHandOverText(const WCHAR* printer, const char* name, std::u16string_view text);
bool PutHandOverPassword(const WCHAR* printer, const char* name, std::u16string_view password);
bool PutHandOverDword(const WCHAR* printer, const char* name, DWORD value);
// The PDF values of a document start: "QvPDFFileState" always (0 on a port whose name holds
// "FILE"), "QvPDFFile" only off such a port and for a non-empty path.
bool PutPdfHandOver(const WCHAR* printer, std::u16string_view portName, bool appNamedFile, std::u16string_view path);

// Take: reads the value into the buffer and deletes it, whether or not the read worked; true
// only when the value was read whole and is gone. *size in: the buffer, out: the bytes read.
bool TakeHandOver(const WCHAR* printer, const char* name, void* buffer, DWORD* size);
bool TakeHandOverText(const WCHAR* printer, const char* name, std::u16string* text);
// False too when the sealed value does not open (another user's, damaged).
bool TakeHandOverPassword(const WCHAR* printer, const char* name, std::u16string* password);
// A plain read that deletes nothing (the mailbox pair is read at each page start).
bool ReadHandOver(const WCHAR* printer, const char* name, void* buffer, DWORD* size);
bool RemoveHandOver(const WCHAR* printer, const char* name);

}  // namespace qv::lists
