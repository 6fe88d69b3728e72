// Sealed blob layout (little-endian):
//   0   4  "QVDP"
//   4   1  format version (1)
//   5   1  scope: 0 the sealing user's, 1 the machine's (CRYPTPROTECT_LOCAL_MACHINE)
//   6   2  zero
//   8  12  GCM nonce, random per blob
//  20   n  ciphertext of: u32 description byte count, description (UTF-16LE), data
//  20+n 16 GCM tag
// The header, the user name (empty for the machine's scope) and the entropy are authenticated
// data: a blob sealed for another user, for another scope or with other entropy does not open
// even with the right key.
#include <fcntl.h>
#include <pwd.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "crypto/libcrypto.h"
#include "file/wide.h"
#include "platform/config.h"
#include "platform/errors.h"
#include "platform/memory.h"
#include "platform/protect.h"
#include "platform/random.h"

namespace qv::platform::crypto {
namespace {

constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
constexpr std::size_t kHeaderSize = 8;
constexpr BYTE kMagic[4] = {'Q', 'V', 'D', 'P'};
constexpr BYTE kVersion = 1;
constexpr BYTE kUserScope = 0;
constexpr BYTE kMachineScope = 1;

// Key material that wipes itself.
struct Key {
  std::array<BYTE, kKeySize> bytes{};
  ~Key() { explicit_bzero(bytes.data(), bytes.size()); }
};

// A cipher context; ctx is null when libcrypto cannot be opened.
struct CipherCtx {
  const crypto::LibCrypto* f = crypto::Crypto();
  EVP_CIPHER_CTX* ctx = f != nullptr ? f->EVP_CIPHER_CTX_new() : nullptr;
  ~CipherCtx() {
    if (ctx != nullptr) f->EVP_CIPHER_CTX_free(ctx);
  }
};

std::string CurrentUser() {
  if (!Config().userName.empty()) return detail::Utf16ToUtf8(Config().userName);
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) return found->pw_name;
  return "uid" + std::to_string(::geteuid());
}

// One path component from any user name: safe characters kept, others %XX-escaped.
std::string UserFolderName(const std::string& user) {
  std::string out;
  for (unsigned char c : user) {
    bool safe = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                c == '_' || (c == '.' && !out.empty());
    if (safe) {
      out += static_cast<char>(c);
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out.empty() ? std::string("%") : out;
}

bool MakePrivateFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

// Reads the key; a key file that is not a private regular file of ours is refused.
bool ReadKey(const std::string& path, Key* key, bool* missing) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    *missing = errno == ENOENT;
    return false;
  }
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            (st.st_mode & 077) == 0 && st.st_size == static_cast<off_t>(kKeySize) &&
            ::read(fd, key->bytes.data(), kKeySize) == static_cast<ssize_t>(kKeySize);
  ::close(fd);
  return ok;
}

// Writes a new key into a private temporary file, then links it into place: a key file is
// either whole or absent, and a racing process's key wins if it got there first.
bool CreateKey(const std::string& folder, const std::string& path) {
  Key fresh;
  if (!RandomBytes(fresh.bytes.data(), kKeySize)) return false;
  std::array<BYTE, 8> suffix{};
  if (!RandomBytes(suffix.data(), suffix.size())) return false;
  std::string temp = folder + "/.protect.key.";
  for (BYTE b : suffix) temp += "0123456789abcdef"[b & 15];
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, 0600) == 0 &&
            ::write(fd, fresh.bytes.data(), kKeySize) == static_cast<ssize_t>(kKeySize) && ::fsync(fd) == 0;
  ::close(fd);
  if (ok && ::link(temp.c_str(), path.c_str()) != 0 && errno != EEXIST) ok = false;
  ::unlink(temp.c_str());
  return ok;
}

// The key in <root>/<folder>/protect.key, made on first use. The machine's key lives in the
// store's root as the store does, private to the account that owns the root, so every user of
// that store (the users the platform tells apart by name) opens what it seals.
bool KeyIn(const std::vector<std::string>& folders, Key* key) {
  const std::string& root = Config().root;
  if (root.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(root, ec);
  std::string folder = root;
  for (const std::string& f : folders) {
    folder += "/" + f;
    if (!MakePrivateFolder(folder)) return false;
  }
  const std::string path = folder + "/protect.key";
  bool missing = false;
  if (ReadKey(path, key, &missing)) return true;
  if (!missing || !CreateKey(folder, path)) return false;
  return ReadKey(path, key, &missing);
}

bool ScopeKey(BYTE scope, const std::string& user, Key* key) {
  return scope == kMachineScope ? KeyIn({"machine"}, key) : KeyIn({"users", UserFolderName(user)}, key);
}

std::vector<BYTE> AssociatedData(const BYTE* header, const std::string& user, const DATA_BLOB* entropy) {
  std::vector<BYTE> aad(header, header + kHeaderSize);
  auto put32 = [&](std::size_t v) {
    for (int i = 0; i < 4; ++i) aad.push_back(static_cast<BYTE>(v >> (8 * i)));
  };
  put32(user.size());
  aad.insert(aad.end(), user.begin(), user.end());
  const DWORD entropySize = entropy && entropy->pbData ? entropy->cbData : 0;
  put32(entropySize);
  if (entropySize) aad.insert(aad.end(), entropy->pbData, entropy->pbData + entropySize);
  return aad;
}

BYTE* LocalCopy(const BYTE* data, std::size_t size) {
  auto* out = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, size));
  if (out && size) std::memcpy(out, data, size);
  return out;
}

void Wipe(std::vector<BYTE>& v) {
  if (!v.empty()) explicit_bzero(v.data(), v.size());
}

BOOL Protect(const DATA_BLOB* in, LPCWSTR description, const DATA_BLOB* entropy, DWORD flags, DATA_BLOB* out) {
  if (!in || !out || (in->cbData && !in->pbData)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const BYTE scope = (flags & CRYPTPROTECT_LOCAL_MACHINE) ? kMachineScope : kUserScope;
  const std::string user = scope == kMachineScope ? std::string() : CurrentUser();
  Key key;
  if (!ScopeKey(scope, user, &key)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  const std::size_t descChars = description ? detail::WideLength(description) : 0;
  std::vector<BYTE> plain;
  plain.reserve(4 + descChars * 2 + in->cbData);
  const std::size_t descBytes = descChars * 2;
  for (int i = 0; i < 4; ++i) plain.push_back(static_cast<BYTE>(descBytes >> (8 * i)));
  for (std::size_t i = 0; i < descChars; ++i) {
    plain.push_back(static_cast<BYTE>(description[i] & 0xFF));
    plain.push_back(static_cast<BYTE>(description[i] >> 8));
  }
  plain.insert(plain.end(), in->pbData, in->pbData + in->cbData);

  std::vector<BYTE> blob(kHeaderSize + kNonceSize + plain.size() + kTagSize);
  std::memcpy(blob.data(), kMagic, 4);
  blob[4] = kVersion;
  blob[5] = scope;
  BYTE* nonce = blob.data() + kHeaderSize;
  BYTE* cipher = nonce + kNonceSize;
  if (!RandomBytes(nonce, kNonceSize)) {
    Wipe(plain);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  const std::vector<BYTE> aad = AssociatedData(blob.data(), user, entropy);
  CipherCtx c;
  int len = 0;
  bool ok = c.ctx && c.f->EVP_EncryptInit_ex(c.ctx, c.f->EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            c.f->EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
            c.f->EVP_EncryptInit_ex(c.ctx, nullptr, nullptr, key.bytes.data(), nonce) == 1 &&
            c.f->EVP_EncryptUpdate(c.ctx, nullptr, &len, aad.data(), static_cast<int>(aad.size())) == 1 &&
            c.f->EVP_EncryptUpdate(c.ctx, cipher, &len, plain.data(), static_cast<int>(plain.size())) == 1 &&
            c.f->EVP_EncryptFinal_ex(c.ctx, cipher + len, &len) == 1 &&
            c.f->EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, kTagSize, cipher + plain.size()) == 1;
  Wipe(plain);
  if (!ok) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  BYTE* result = LocalCopy(blob.data(), blob.size());
  if (!result) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  out->pbData = result;
  out->cbData = static_cast<DWORD>(blob.size());
  return TRUE;
}

BOOL Unprotect(const DATA_BLOB* in, LPWSTR* description, const DATA_BLOB* entropy, DWORD, DATA_BLOB* out) {
  if (!in || !out || !in->pbData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const BYTE* blob = in->pbData;
  const std::size_t size = in->cbData;
  if (size < kHeaderSize + kNonceSize + 4 + kTagSize || std::memcmp(blob, kMagic, 4) != 0 || blob[4] != kVersion ||
      blob[5] > kMachineScope || blob[6] || blob[7]) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  // The blob names its scope, as Windows' blobs do: the caller need not know it.
  const BYTE scope = blob[5];
  const std::string user = scope == kMachineScope ? std::string() : CurrentUser();
  Key key;
  if (!ScopeKey(scope, user, &key)) {
    SetLastError(ERROR_INVALID_DATA);  // no key for the scope: nothing sealed under it can open
    return FALSE;
  }
  const BYTE* nonce = blob + kHeaderSize;
  const BYTE* cipher = nonce + kNonceSize;
  const std::size_t cipherSize = size - kHeaderSize - kNonceSize - kTagSize;
  std::array<BYTE, kTagSize> tag{};
  std::memcpy(tag.data(), cipher + cipherSize, kTagSize);
  const std::vector<BYTE> aad = AssociatedData(blob, user, entropy);
  std::vector<BYTE> plain(cipherSize);
  CipherCtx c;
  int len = 0;
  bool ok = c.ctx && c.f->EVP_DecryptInit_ex(c.ctx, c.f->EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            c.f->EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
            c.f->EVP_DecryptInit_ex(c.ctx, nullptr, nullptr, key.bytes.data(), nonce) == 1 &&
            c.f->EVP_DecryptUpdate(c.ctx, nullptr, &len, aad.data(), static_cast<int>(aad.size())) == 1 &&
            c.f->EVP_DecryptUpdate(c.ctx, plain.data(), &len, cipher, static_cast<int>(cipherSize)) == 1 &&
            c.f->EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1 &&
            c.f->EVP_DecryptFinal_ex(c.ctx, plain.data() + len, &len) == 1;
  std::size_t descBytes = 0;
  if (ok) {
    for (int i = 0; i < 4; ++i) descBytes |= static_cast<std::size_t>(plain[i]) << (8 * i);
    ok = descBytes % 2 == 0 && descBytes <= plain.size() - 4;
  }
  if (!ok) {
    Wipe(plain);
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  const std::size_t dataOffset = 4 + descBytes;
  BYTE* data = LocalCopy(plain.data() + dataOffset, plain.size() - dataOffset);
  LPWSTR desc = nullptr;
  if (data && description) {
    desc = static_cast<LPWSTR>(LocalAlloc(LMEM_FIXED, descBytes + 2));
    if (desc) {
      for (std::size_t i = 0; i < descBytes / 2; ++i)
        desc[i] = static_cast<WCHAR>(plain[4 + 2 * i] | (plain[5 + 2 * i] << 8));
      desc[descBytes / 2] = 0;
    }
  }
  Wipe(plain);
  if (!data || (description && !desc)) {
    if (data) LocalFree(data);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  if (description) *description = desc;
  out->pbData = data;
  out->cbData = static_cast<DWORD>(plain.size() - dataOffset);
  return TRUE;
}

}  // namespace
}  // namespace qv::platform::crypto

BOOL CryptProtectData(DATA_BLOB* pDataIn, LPCWSTR szDataDescr, DATA_BLOB* pOptionalEntropy, PVOID,
                      CRYPTPROTECT_PROMPTSTRUCT*, DWORD dwFlags, DATA_BLOB* pDataOut) {
  try {
    return qv::platform::crypto::Protect(pDataIn, szDataDescr, pOptionalEntropy, dwFlags, pDataOut);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

BOOL CryptUnprotectData(DATA_BLOB* pDataIn, LPWSTR* ppszDataDescr, DATA_BLOB* pOptionalEntropy, PVOID,
                        CRYPTPROTECT_PROMPTSTRUCT*, DWORD dwFlags, DATA_BLOB* pDataOut) {
  try {
    return qv::platform::crypto::Unprotect(pDataIn, ppszDataDescr, pOptionalEntropy, dwFlags, pDataOut);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}
