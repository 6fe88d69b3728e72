/*
 * Fills buffers with random bytes for the platform and for the two Windows entry points,
 * BCryptGenRandom and CryptGenRandom, which check their arguments and then call RandomBytes. Bytes
 * come from the kernel's getrandom unless SetFixedRandomSeed has set a seed, in which case they
 * come from a repeatable sequence. The seed state is shared by the whole process and guarded by
 * one mutex.
 */
#include <sys/random.h>

#include <cerrno>
#include <mutex>

#include "platform/errors.h"
#include "platform/random.h"

namespace qv::platform {
namespace {

struct FixedSource {
  std::mutex mutex;
  std::optional<std::uint64_t> state;
};

FixedSource& Fixed() {
  static FixedSource source;
  return source;
}

// SplitMix64: a well-mixed sequence from a 64-bit counter; good enough for fixed test bytes.
std::uint64_t NextFixed(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

void SetFixedRandomSeed(std::optional<std::uint64_t> seed) {
  std::lock_guard<std::mutex> lock(Fixed().mutex);
  // An empty optional returns RandomBytes to the kernel's source; setting the same seed again
  // restarts the sequence.
  Fixed().state = seed;
}

bool RandomBytes(void* buffer, std::size_t size) {
  auto* out = static_cast<unsigned char*>(buffer);
  {
    // Held for the whole fill, so concurrent callers do not mix their parts of the sequence, but
    // released before getrandom, which may block.
    std::lock_guard<std::mutex> lock(Fixed().mutex);
    if (Fixed().state) {
      while (size > 0) {
        std::uint64_t v = NextFixed(*Fixed().state);
        // Low byte first. Each call starts on a new 64-bit value: a 3-byte request uses three
        // bytes and drops five, so two 4-byte calls differ from one 8-byte call.
        for (int k = 0; k < 8 && size > 0; ++k, --size) *out++ = static_cast<unsigned char>(v >> (8 * k));
      }
      return true;
    }
  }
  while (size > 0) {
    // getrandom may be interrupted or return fewer bytes than asked, so the loop goes on until
    // size reaches zero.
    ssize_t n = ::getrandom(out, size, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace qv::platform

NTSTATUS BCryptGenRandom(BCRYPT_ALG_HANDLE hAlgorithm, PUCHAR pbBuffer, ULONG cbBuffer, ULONG dwFlags) {
  const bool systemPreferred = (dwFlags & BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0;
  // The system-preferred flag requires a null handle, and its absence requires a non-null one.
  if (systemPreferred ? hAlgorithm != nullptr : hAlgorithm == nullptr) return STATUS_INVALID_HANDLE;
  // The entropy flag is accepted, but the buffer's contents are not read; they are simply
  // overwritten.
  if (dwFlags & ~(BCRYPT_USE_SYSTEM_PREFERRED_RNG | BCRYPT_RNG_USE_ENTROPY_IN_BUFFER)) return STATUS_INVALID_PARAMETER;
  if (cbBuffer == 0) return STATUS_SUCCESS;
  if (!pbBuffer) return STATUS_INVALID_PARAMETER;
  return qv::platform::RandomBytes(pbBuffer, cbBuffer) ? STATUS_SUCCESS : STATUS_UNSUCCESSFUL;
}

BOOL CryptGenRandom(HCRYPTPROV hProv, DWORD dwLen, BYTE* pbBuffer) {
  if (hProv == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (dwLen > 0 && !pbBuffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!qv::platform::RandomBytes(pbBuffer, dwLen)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  return TRUE;
}
