// UTF-8 coding shared by the code-page calls and the string helpers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qv::platform::text {

// Decodes one scalar value from s[0..n). Returns the bytes consumed (at least 1) and sets
// *value, or sets *valid = false (value U+FFFD) for a maximal ill-formed subsequence.
std::size_t DecodeUtf8(const unsigned char* s, std::size_t n, char32_t* value, bool* valid);

// Encodes a scalar value; returns the byte count (1 to 4) written into out[4].
std::size_t EncodeUtf8(char32_t value, char* out);

}  // namespace qv::platform::text
