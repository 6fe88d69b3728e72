// Random bytes from the operating system (getrandom), in our own name and in the shapes of
// BCryptGenRandom and CryptGenRandom.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/types.h"

using BCRYPT_ALG_HANDLE = void*;
using HCRYPTPROV = ULONG_PTR;

inline constexpr ULONG BCRYPT_RNG_USE_ENTROPY_IN_BUFFER = 0x00000001;
inline constexpr ULONG BCRYPT_USE_SYSTEM_PREFERRED_RNG = 0x00000002;

namespace qv::platform {

// Fills buffer with size random bytes; false only when the system cannot supply them.
bool RandomBytes(void* buffer, std::size_t size);

// Test seam: with a seed set, RandomBytes and every call built on it (BCryptGenRandom,
// CryptGenRandom, the crypto calls' keys and IVs) give one fixed sequence that starts again
// with each call of this function; std::nullopt goes back to the system's source. Tests only:
// the bytes are then predictable. Not synchronised with callers on other threads.
void SetFixedRandomSeed(std::optional<std::uint64_t> seed);

}  // namespace qv::platform

// With BCRYPT_USE_SYSTEM_PREFERRED_RNG hAlgorithm must be NULL; without it, hAlgorithm is an
// opened random-number provider (any non-NULL provider handle is taken as one).
NTSTATUS BCryptGenRandom(BCRYPT_ALG_HANDLE hAlgorithm, PUCHAR pbBuffer, ULONG cbBuffer, ULONG dwFlags);

// hProv is any non-zero provider handle; the bytes do not depend on it.
BOOL CryptGenRandom(HCRYPTPROV hProv, DWORD dwLen, BYTE* pbBuffer);
