// Field access of the settings dispatchers' data blocks: 32-bit little-endian fields at byte
// offsets, read and written through memcpy (blocks carry no alignment promise).
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/text.h"
#include "platform/types.h"

namespace qv::settings {

inline DWORD U32(const BYTE* b, size_t off) {
  DWORD v;
  std::memcpy(&v, b + off, 4);
  return v;
}
inline LONG I32(const BYTE* b, size_t off) { return static_cast<LONG>(U32(b, off)); }
inline FLOAT F32(const BYTE* b, size_t off) {
  FLOAT v;
  std::memcpy(&v, b + off, 4);
  return v;
}
inline bool Flag(const BYTE* b, size_t off) { return U32(b, off) != 0; }
inline void Put32(BYTE* b, size_t off, DWORD v) { std::memcpy(b + off, &v, 4); }
inline void PutF32(BYTE* b, size_t off, FLOAT v) { std::memcpy(b + off, &v, 4); }
inline void PutFlag(BYTE* b, size_t off, bool v) { Put32(b, off, v ? 1u : 0u); }

inline void SetBits(DWORD& word, DWORD bits, bool on) { word = on ? (word | bits) : (word & ~bits); }
inline void SetBits16(WORD& word, WORD bits, bool on) {
  word = static_cast<WORD>(on ? (word | bits) : (word & ~bits));
}

// Compares two fixed-size fields whole, in time independent of where they differ.
inline bool EqualFixed(const void* a, const void* b, size_t n) {
  const auto* x = static_cast<const volatile BYTE*>(a);
  const auto* y = static_cast<const volatile BYTE*>(b);
  BYTE diff = 0;
  for (size_t i = 0; i < n; ++i) diff = static_cast<BYTE>(diff | (x[i] ^ y[i]));
  return diff == 0;
}

// Copies a text into a fixed field of n bytes, terminated; false (field untouched) when the
// text does not fit with its terminator.
inline bool CopyFitting(char* field, size_t n, const char* text) {
  const size_t len = strnlen(text, n);
  if (len >= n) return false;
  std::memcpy(field, text, len);
  std::memset(field + len, 0, n - len);
  return true;
}

// A field's text, never reading past the field when it lacks a terminator.
inline size_t FieldLength(const char* field, size_t n) { return strnlen(field, n); }

// True when no character of the text is a control (C0, DEL, C1) or an invalid one. Texts of
// the settings end up in job-control commands, where a line end or an escape would start a
// command of its own.
inline bool PlainWide(std::u16string_view text) {
  for (char16_t c : text) {
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0xFFFD) return false;
  }
  return true;
}
// The same for a text in the ANSI code page, within n bytes or up to its terminator.
inline bool PlainText(const char* text, size_t n) {
  const std::string_view bytes(text, strnlen(text, n));
  const std::u16string wide = qv::U16FromCodePage(CP_ACP, bytes);
  return (bytes.empty() || !wide.empty()) && PlainWide(wide);
}
// A WCHAR field of n characters inside a block (no alignment promised), up to its terminator.
inline bool PlainWideField(const BYTE* field, size_t n) {
  std::u16string text;
  for (size_t i = 0; i < n; ++i) {
    const char16_t c = static_cast<char16_t>(field[2 * i] | (field[2 * i + 1] << 8));
    if (c == 0) break;
    text.push_back(c);
  }
  return PlainWide(text);
}

}  // namespace qv::settings

// Preconditions of the operations, recorded under the operation's own name.
#define QV_SETTINGS_NEED(cond, name) \
  if (!(cond)) return Fail(name, JWPD_ERROR_NOT_READY)
#define QV_SETTINGS_NEED_BLOCK(block, name) \
  if ((block) == nullptr) return Fail(name, JWPD_ERROR_INVALID_ARGUMENT)
// The administrator lock, asked first by the paper, layout, output, language, quality and
// colour setters.
#define QV_SETTINGS_UNLOCKED(name) \
  if (IsAdminSettingsLocked()) return Fail(name, JWPD_ERROR_ADMIN_LOCKED)
