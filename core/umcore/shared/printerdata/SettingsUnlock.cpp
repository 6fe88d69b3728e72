/*
 * Checks typed passwords against stored printer data and keeps the proof that a settings block was
 * unlocked by password. Marking and later testing compute the same keyed hash over the stored
 * value's raw bytes, so the proof fails once those bytes change. CheckStoredPassword looks for the
 * protected form first, then the plain one, and stores a matching plain password again as
 * protected. Since that changes the bytes, the check has to come before the mark.
 */
#include "printerdata/SettingsUnlock.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/bcrypt.h"
#include "platform/registry.h"
#include "printerdata/PasswordCipher.h"

namespace qv::printerdata {
namespace {

// The stored value's bytes, at most a little more than the field so that a longer value is seen.
std::vector<BYTE> StoredBytes(CApiPrinterData* pd, const char* valueName = kLockPasswordValue) {
  DWORD size = 0;
  pd->GetPrinterRegData(valueName, nullptr, &size);
  // An empty value and one above 4096 bytes both count as nothing stored.
  if (size == 0 || size > 4096) return {};
  std::vector<BYTE> bytes(size);
  if (!pd->GetPrinterRegData(valueName, bytes.data(), &size)) return {};
  // The second call may report another size than the first; the smaller one keeps the vector
  // within what was allocated.
  bytes.resize(std::min<size_t>(size, bytes.size()));
  return bytes;
}

void Wipe(std::vector<BYTE>& bytes) {
  // Writes through a volatile pointer are kept even though the memory is not read again.
  volatile BYTE* p = bytes.data();
  for (size_t i = 0; i < bytes.size(); ++i) p[i] = 0;
}

bool IsProtected(const std::vector<BYTE>& bytes) {
  return bytes.size() == kStoredPasswordBytes && PasswordCipher::IsSet(bytes.data(), kStoredPasswordBytes);
}

// The older plain form: a text of at most 32 bytes, ended by its terminator or the value's end.
bool PlainText(const std::vector<BYTE>& bytes, PasswordText* out) {
  out->Clear();
  if (bytes.empty() || IsProtected(bytes)) return false;
  // Without a zero byte find returns the end, so n is the whole size. "secret" stored with its
  // terminator has 7 bytes and gives n = 6.
  const size_t n = static_cast<size_t>(std::find(bytes.begin(), bytes.end(), BYTE{0}) - bytes.begin());
  if (n == 0 || n > kStoredPasswordBytes) return false;
  // Clear left zeros behind the copied bytes, so the text stays terminated even at n = 32.
  std::memcpy(out->text, bytes.data(), n);
  return true;
}

// SHA-256 over the pieces, in order; false when the platform cannot hash.
bool Sha256(std::initializer_list<std::pair<const BYTE*, size_t>> pieces, BYTE (&out)[32]) {
  BCRYPT_ALG_HANDLE alg = nullptr;
  if (BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0) return false;
  BCRYPT_HASH_HANDLE hash = nullptr;
  bool ok = BCryptCreateHash(alg, &hash, nullptr, 0, nullptr, 0, 0) == 0;
  for (const auto& [data, size] : pieces) {
    // After the first failure ok skips the remaining hash calls, while the handles below are still
    // released.
    ok = ok && BCryptHashData(hash, const_cast<BYTE*>(data), static_cast<ULONG>(size), 0) == 0;
  }
  ok = ok && BCryptFinishHash(hash, out, sizeof out, 0) == 0;
  if (hash != nullptr) BCryptDestroyHash(hash);
  BCryptCloseAlgorithmProvider(alg, 0);
  return ok;
}

// RFC 2104 HMAC-SHA-256 of the mark under the stored password value, its first four bytes;
// 0 without a stored password or a hash.
DWORD UnlockProof(CApiPrinterData* pd, BYTE mark) {
  std::vector<BYTE> key = StoredBytes(pd);
  if (key.empty() || !PasswordCipher::IsSet(key.data(), static_cast<int>(key.size()))) {
    Wipe(key);
    return 0;
  }
  constexpr size_t kBlock = 64;
  BYTE k0[kBlock] = {};
  bool ok = true;
  // HMAC needs a key of exactly one block: a longer one is replaced by its digest, a shorter one
  // is padded by the zeros already in k0. A 32-byte value fills the first half.
  if (key.size() > kBlock) {
    BYTE digest[32];
    ok = Sha256({{key.data(), key.size()}}, digest);
    std::memcpy(k0, digest, sizeof digest);
  } else {
    std::memcpy(k0, key.data(), key.size());
  }
  Wipe(key);
  BYTE inner[kBlock], outer[kBlock];
  for (size_t i = 0; i < kBlock; ++i) {
    inner[i] = static_cast<BYTE>(k0[i] ^ 0x36);
    outer[i] = static_cast<BYTE>(k0[i] ^ 0x5C);
  }
  static constexpr char kLabel[] = "settings unlocked by password";
  BYTE innerDigest[32], mac[32];
  // sizeof kLabel counts the terminating zero, which is hashed too. Any change to the label, its
  // length or the order of the pieces makes existing proofs void.
  ok = ok && Sha256({{inner, kBlock}, {reinterpret_cast<const BYTE*>(kLabel), sizeof kLabel}, {&mark, 1}}, innerDigest);
  ok = ok && Sha256({{outer, kBlock}, {innerDigest, sizeof innerDigest}}, mac);
  volatile BYTE* wipe[] = {k0, inner, outer};
  for (volatile BYTE* p : wipe) {
    for (size_t i = 0; i < kBlock; ++i) p[i] = 0;
  }
  if (!ok) return 0;
  DWORD proof;
  std::memcpy(&proof, mac, sizeof proof);
  // 0 stands for no proof.
  return proof != 0 ? proof : 1;
}

}  // namespace

void MarkUnlockedByPassword(CApiPrinterData* pd, MAIN_PRIVATE_DATA* main) {
  if (main == nullptr) return;
  main->unlocked = 1;
  // The mark is set first because its value goes into the hash. Without printer data or a stored
  // password the proof is 0, and IsUnlockedByPassword then answers false.
  main->unlockProof = pd != nullptr ? UnlockProof(pd, main->unlocked) : 0;
}

void ClearUnlockedByPassword(MAIN_PRIVATE_DATA* main) {
  if (main == nullptr) return;
  main->unlocked = 0;
  main->unlockProof = 0;
}

bool IsUnlockedByPassword(CApiPrinterData* pd, const MAIN_PRIVATE_DATA* main) {
  // A zero proof is refused before the comparison; otherwise it would match the 0 that UnlockProof
  // returns when no password is stored.
  if (pd == nullptr || main == nullptr || main->unlocked == 0 || main->unlockProof == 0) return false;
  return UnlockProof(pd, main->unlocked) == main->unlockProof;
}

bool HasSettingsPassword(CApiPrinterData* pd) {
  if (pd == nullptr) return false;
  PasswordText text;
  DWORD size = 0;
  // ReadStoredPassword also returns true when nothing is stored, so the text has to be looked at
  // as well.
  if (ReadStoredPassword(pd, kLockPasswordValue, &text, &size) && text.text[0] != 0) return true;
  std::vector<BYTE> bytes = StoredBytes(pd);
  const bool plain = PlainText(bytes, &text);
  Wipe(bytes);
  return plain;
}

UnlockResult CheckSettingsPassword(CApiPrinterData* pd, PasswordText* typed) {
  return CheckStoredPassword(pd, kLockPasswordValue, typed);
}

UnlockResult CheckStoredPassword(CApiPrinterData* pd, const char* valueName, PasswordText* typed) {
  if (pd == nullptr || typed == nullptr || valueName == nullptr) {
    if (typed != nullptr) typed->Clear();
    return UnlockResult::kNoPassword;
  }
  PasswordText stored;
  DWORD size = 0;
  // The result is not needed: an empty text below covers a missing value, an unreadable one and
  // one that is not in the protected form.
  ReadStoredPassword(pd, valueName, &stored, &size);
  bool legacy = false;
  if (stored.text[0] == 0) {
    std::vector<BYTE> bytes = StoredBytes(pd, valueName);
    legacy = PlainText(bytes, &stored);
    Wipe(bytes);
  }
  if (stored.text[0] == 0) {
    typed->Clear();
    return UnlockResult::kNoPassword;
  }
  const bool same = SamePassword(typed->text, stored.text);
  if (same && legacy) {
    // From now on only the protected form is stored.
    BYTE sealed[kStoredPasswordBytes] = {};
    PasswordCipher cipher;
    // The value is replaced only after a match and only when sealing worked; if it did not, the
    // plain value stays and the user is still let in.
    if (cipher.Protect(sealed, stored.text, static_cast<int>(kStoredPasswordBytes)) >= 0) {
      pd->SetPrinterRegData(valueName, REG_BINARY, sealed, kStoredPasswordBytes);
    }
    volatile BYTE* p = sealed;
    for (size_t i = 0; i < sizeof sealed; ++i) p[i] = 0;
  }
  typed->Clear();
  stored.Clear();
  return same ? UnlockResult::kUnlocked : UnlockResult::kWrong;
}

}  // namespace qv::printerdata
