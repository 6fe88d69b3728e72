/*
 * Builds the values a PDF reader needs to check a password and rebuild the file key, then writes
 * them as the encryption dictionary. SetSecurity reads or takes the passwords, SetSecurityWith
 * fixes version, revision and key size, and the Compute methods fill o_, u_ and key_. The RC4 and
 * 128-bit AES levels derive the key from the user password and O, so O must come first; the
 * 256-bit level draws a random key and wraps it under both passwords. keyLength_ is the sign of
 * success: while it is 0, GetFileKey reports no key. WriteObjectInfo only prints what an earlier
 * SetSecurity left in the members.
 */
#include "CStdEncrypt.h"

#include <cstring>
#include <vector>

#include "PdfCrypto.h"
#include "PdfHash.h"
#include "PdfPassword.h"
#include "PdfSettings.h"
#include "platform/random.h"
#include "platform/text.h"

namespace {

// The padding string of the Standard security handler (ISO 32000-1 7.6.3.3, Algorithm 2).
constexpr BYTE kPadding[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                               0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                               0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

// Bit of flags_ set once o_ holds the O entry; ComputeFileKey refuses to run without it because O
// is part of the key's hash.
constexpr DWORD kOwnerComputed = 1u << 1;

// Bits 1-2 must be 0, bits 7-8 and 13-32 must be 1 (ISO 32000-1 Table 22); the setting's other
// bits stay as they are.
LONG StandardPermissions(LONG p) { return static_cast<LONG>((static_cast<DWORD>(p) | 0xFFFFF0C0u) & ~3u); }

// 19 further RC4 passes with the key XOR-ed with the pass number (Algorithms 3 and 5).
void Rc4Passes(const BYTE* key, DWORD n, BYTE* data, DWORD length) {
  // Holds at most 16 key bytes, so n must not exceed 16; the callers pass 5 or 16.
  BYTE k2[16];
  for (BYTE i = 1; i <= 19; ++i) {
    // Each pass starts from the original key, not from the previous pass's: key byte 0x3A becomes
    // 0x3B in pass 1 and 0x29 in pass 19. The pass with the plain key is the caller's and must
    // come before these.
    for (DWORD b = 0; b < n; ++b) k2[b] = static_cast<BYTE>(key[b] ^ i);
    Rc4Crypt(k2, n, data, length, data);
  }
  PdfSecureWipe(k2, sizeof k2);
}

// Binds its own CPdfCrypto for the one hash. A failed binding needs no check here, as SHA then
// returns false.
bool Sha256(const std::vector<BYTE>& input, BYTE out[32]) {
  CPdfCrypto crypto;
  crypto.LoadLibrary();
  return SHA(&crypto, CALG_SHA_256, input.data(), static_cast<DWORD>(input.size()), out);
}

// Builds password, 8-byte salt and, for the owner's hashes, the whole 48-byte U entry. A 10-byte
// password gives 18 bytes without U and 66 with it.
std::vector<BYTE> Concat(const std::string& password, const BYTE* salt, const BYTE* u) {
  std::vector<BYTE> v(password.begin(), password.end());
  v.insert(v.end(), salt, salt + 8);
  if (u != nullptr) v.insert(v.end(), u, u + 48);
  return v;
}

}  // namespace

CStdEncrypt::~CStdEncrypt() { PdfSecureWipe(key_, sizeof key_); }

// Exactly 32 bytes result: "abc" is followed by the first 29 padding bytes, an empty password
// gives the whole padding string, and bytes after the 32nd have no effect.
void CStdEncrypt::PadPassword(const std::string& password, BYTE out[32]) {
  const std::size_t n = password.size() < 32 ? password.size() : 32;
  std::memcpy(out, password.data(), n);
  std::memcpy(out + n, kPadding, 32 - n);
}

bool CStdEncrypt::SetSecurity(const PRINTER_SETUP_BLOCK* setup, const BYTE documentId[16], UINT codePage) {
  if (setup == nullptr) return false;
  std::string owner, user;
  // pdfPassword1 is the owner's and pdfPassword2 the user's. If either cannot be read nothing is
  // computed, but both strings are still wiped below.
  const bool read = ReadPassword(setup, setup->pdfPassword1, codePage, owner) &&
                    ReadPassword(setup, setup->pdfPassword2, codePage, user);
  const bool ok =
      read && SetSecurity(setup->pdfSecurityKind, PdfSettings::DocumentPermissions(*setup), owner, user, documentId);
  PdfSecureWipe(owner.data(), owner.size());
  PdfSecureWipe(user.data(), user.size());
  return ok;
}

bool CStdEncrypt::ReadPassword(const PRINTER_SETUP_BLOCK* setup, const CHAR* field, UINT codePage, std::string& out) {
  out.clear();
  std::string stored;
  if (!PdfSettings::ReadPassword(field, stored)) return false;
  std::u16string text = qv::U16FromCodePage(codePage, stored);
  // An empty field is a valid "no password". A field with bytes that convert to no text is a
  // failed conversion and is refused, since it would otherwise pass for an empty password.
  const bool ok = (stored.empty() || !text.empty()) && EncodePdfPassword(setup->pdfSecurityKind, text, out);
  PdfSecureWipe(stored.data(), stored.size());
  PdfSecureWipe(text.data(), text.size() * sizeof(char16_t));
  // out may keep a length after a failure, so callers must go by the result and not by out.
  if (!ok) PdfSecureWipe(out.data(), out.size());
  return ok;
}

bool CStdEncrypt::SetSecurity(WORD level, LONG permissions, const std::string& givenOwner, const std::string& user,
                              const BYTE documentId[16]) {
  // Reset before anything can fail, so that an early return leaves no key from a former call on
  // offer.
  keyLength_ = 0;
  flags_ = 0;
  // Without an owner password of its own the owner's rights would open with the user's (or
  // with none) and the restrictions would hold nothing: the owner password is then random
  // bytes that nobody knows.
  std::string owner = givenOwner;
  if (owner.empty()) {
    // 32 bytes fill the padded form completely, so no byte of the fixed padding string is used.
    owner.resize(32);
    if (!qv::platform::RandomBytes(reinterpret_cast<BYTE*>(owner.data()), owner.size())) return false;
  }
  const bool ok = SetSecurityWith(level, permissions, owner, user, documentId);
  PdfSecureWipe(owner.data(), owner.size());
  return ok;
}

bool CStdEncrypt::SetSecurityWith(WORD level, LONG permissions, const std::string& owner, const std::string& user,
                                  const BYTE documentId[16]) {
  // Unknown levels fall to 40-bit RC4. Both RC4 cases share one method_ value, so the key size has
  // to be taken from GetFileKey.
  switch (level) {
    case PdfSettings::kLevelRc4_128: v_ = 2; length_ = 128; method_ = 0x101; break;
    case PdfSettings::kLevelAes128: v_ = 4; length_ = 128; method_ = 0x201; break;
    case PdfSettings::kLevelAes256: v_ = 5; length_ = 256; method_ = 0x202; break;
    default: v_ = 1; length_ = 40; method_ = 0x101; break;
  }
  // The revision follows the version: 1 gives 2, 2 gives 3, while 4 and 5 keep their number. The
  // Compute methods branch on r_.
  r_ = v_ == 1 ? 2 : v_ == 2 ? 3 : v_;
  p_ = StandardPermissions(permissions);
  // ComputePerms encrypts with the file key, so it has to follow. This path does not use
  // documentId.
  if (v_ == 5) return ComputeAes256Entries(user, owner) && ComputePerms();
  // The order matters: the user entry computes the file key, which hashes the finished O.
  ComputeOwnerEntry(owner, user);
  ComputeUserEntry(user, documentId);
  return keyLength_ > 0;
}

// Returns the length even when nothing was copied, so a caller can ask with a null buffer first
// and must compare the result with its own size.
DWORD CStdEncrypt::GetFileKey(BYTE* buffer, DWORD size) const {
  if (buffer != nullptr && size >= keyLength_ && keyLength_ > 0) std::memcpy(buffer, key_, keyLength_);
  return keyLength_;
}

// Encrypts the padded user password under a key made from the owner password, so whoever knows the
// owner password can recover the user password and from it the file key.
void CStdEncrypt::ComputeOwnerEntry(const std::string& owner, const std::string& user) {
  const DWORD n = length_ / 8;
  BYTE padded[32];
  PadPassword(owner, padded);
  BYTE digest[16];
  PdfMd5(padded, 32, digest);
  if (r_ >= 3) {
    for (int k = 0; k < 50; ++k) PdfMd5(digest, 16, digest);
  }
  // Revision 2 takes 5 bytes of the digest, the later ones all 16.
  const DWORD keyLength = r_ == 2 ? 5 : n;
  PadPassword(user, padded);
  Rc4Crypt(digest, keyLength, padded, 32, o_);
  if (r_ >= 3) Rc4Passes(digest, keyLength, o_, 32);
  flags_ |= kOwnerComputed;
  PdfSecureWipe(digest, sizeof digest);
  PdfSecureWipe(padded, sizeof padded);
}

void CStdEncrypt::ComputeFileKey(const std::string& user, const BYTE documentId[16]) {
  keyLength_ = 0;
  if (!(flags_ & kOwnerComputed) || documentId == nullptr) return;
  const DWORD n = length_ / 8;
  BYTE padded[32];
  PadPassword(user, padded);
  PDF_MD5_CONTEXT md5;
  PdfMd5Init(&md5);
  PdfMd5Update(&md5, padded, 32);
  PdfMd5Update(&md5, o_, 32);
  // P goes in low byte first: permissions 0 become 0xFFFFF0C0 and are hashed as C0 F0 FF FF. A
  // reader repeats this from the written /P, so both must come from p_.
  const BYTE p[4] = {BYTE(p_), BYTE(p_ >> 8), BYTE(p_ >> 16), BYTE(static_cast<DWORD>(p_) >> 24)};
  PdfMd5Update(&md5, p, 4);
  PdfMd5Update(&md5, documentId, 16);
  BYTE digest[16];
  PdfMd5Final(&md5, digest);
  if (r_ >= 3) {
    // Only the first n bytes are hashed again, n being the key length of 16 here.
    for (int k = 0; k < 50; ++k) PdfMd5(digest, n, digest);
  }
  std::memcpy(key_, digest, n);
  keyLength_ = n;
  PdfSecureWipe(digest, sizeof digest);
  PdfSecureWipe(padded, sizeof padded);
}

void CStdEncrypt::ComputeUserEntry(const std::string& user, const BYTE documentId[16]) {
  ComputeFileKey(user, documentId);
  // A key length above 0 also proves that documentId is not null, which the hash below relies on.
  if (keyLength_ == 0) return;
  if (r_ == 2) {
    Rc4Crypt(key_, keyLength_, kPadding, 32, u_);
    return;
  }
  PDF_MD5_CONTEXT md5;
  PdfMd5Init(&md5);
  PdfMd5Update(&md5, kPadding, 32);
  PdfMd5Update(&md5, documentId, 16);
  BYTE digest[16];
  PdfMd5Final(&md5, digest);
  // From revision 3 on, U is a digest of padding and document ID under 20 RC4 passes, this one and
  // the 19 of Rc4Passes. Only these 16 bytes can be checked by a reader.
  Rc4Crypt(key_, keyLength_, digest, 16, u_);
  Rc4Passes(key_, keyLength_, u_, 16);
  // The second half is arbitrary; it comes from the system's random source.
  qv::platform::RandomBytes(u_ + 16, 16);
}

bool CStdEncrypt::ComputeAes256Entries(const std::string& user, const std::string& owner) {
  CPdfCrypto crypto;
  crypto.LoadLibrary();
  BYTE salts[16];
  // The first 8 salt bytes serve the hash that checks the password, the last 8 the hash that wraps
  // the file key.
  if (!qv::platform::RandomBytes(key_, 32) || !qv::platform::RandomBytes(salts, 16)) return false;
  keyLength_ = 32;
  BYTE hash[32];
  bool ok = Sha256(Concat(user, salts, nullptr), hash);
  std::memcpy(u_, hash, 32);
  std::memcpy(u_ + 32, salts, 16);
  ok = ok && Sha256(Concat(user, salts + 8, nullptr), hash);
  // The 32 bytes are two whole blocks, so the cipher returns 32 with no padding block; any other
  // count is a failure.
  ok = ok && AES_CBC_Cipher2(&crypto, hash, 32, key_, 32, ue_) == 32;
  // The salts buffer is used again for the owner, which is possible only because u_ already holds
  // its copy.
  ok = ok && qv::platform::RandomBytes(salts, 16);
  // The owner's hashes cover all 48 bytes of U, so u_ must be final here; changing it later would
  // make O and OE useless.
  ok = ok && Sha256(Concat(owner, salts, u_), hash);
  std::memcpy(o_, hash, 32);
  std::memcpy(o_ + 32, salts, 16);
  ok = ok && Sha256(Concat(owner, salts + 8, u_), hash);
  ok = ok && AES_CBC_Cipher2(&crypto, hash, 32, key_, 32, oe_) == 32;
  PdfSecureWipe(hash, sizeof hash);
  if (!ok) {
    PdfSecureWipe(key_, sizeof key_);
    keyLength_ = 0;
  }
  return ok;
}

bool CStdEncrypt::ComputePerms() {
  // P low byte first, four 0xFF bytes, the metadata flag 'T' and the marker "adb". A reader
  // decrypts the block with the file key and compares it with /P.
  BYTE block[16] = {BYTE(p_), BYTE(p_ >> 8), BYTE(p_ >> 16), BYTE(static_cast<DWORD>(p_) >> 24), 0xFF, 0xFF, 0xFF,
                    0xFF, 'T', 'a', 'd', 'b', 'q', 'v', 'p', 'd'};
  CPdfCrypto crypto;
  crypto.LoadLibrary();
  const bool ok = AES_ECB_Cipher(&crypto, key_, 32, block, 16, perms_) == 16;
  if (!ok) {
    PdfSecureWipe(key_, sizeof key_);
    keyLength_ = 0;
  }
  return ok;
}

DWORD CStdEncrypt::WriteObjectInfo() {
  if (writer_ == nullptr) return 0;
  const DWORD at = WriteObjectHeader();
  // This length is in bits, the one in the crypt filter below in bytes: 256 here and 32 there for
  // version 5.
  WriteNumberEntry("Length", length_);
  if (v_ == 4 || v_ == 5)
    writer_->WriteFormat("/%s<</%s<</%s/%s/%s/%s/%s %d>>>>", "CF", "StdCF", "AuthEvent", "DocOpen", "CFM",
                         v_ == 5 ? "AESV3" : "AESV2", "Length", static_cast<int>(length_ / 8));
  WriteNameEntry("Filter", filter_);
  // Version 5 stores a 32-byte hash and two 8-byte salts in O and in U; the older versions use
  // just the first 32 bytes of the arrays.
  const DWORD ou = v_ == 5 ? 48 : 32;
  writer_->WriteText("/O");
  writer_->WriteLiteral(o_, ou, 0, 0);
  writer_->WriteFormat("/P %d", static_cast<int>(p_));
  writer_->WriteFormat("/R %u", static_cast<unsigned>(r_));
  if (v_ == 4 || v_ == 5) writer_->WriteFormat("/%s/%s/%s/%s", "StmF", "StdCF", "StrF", "StdCF");
  writer_->WriteText("/U");
  writer_->WriteLiteral(u_, ou, 0, 0);
  writer_->WriteFormat("/V %d", static_cast<int>(v_));
  if (v_ == 5) {
    writer_->WriteText("/OE");
    writer_->WriteLiteral(oe_, 32, 0, 0);
    writer_->WriteText("/UE");
    writer_->WriteLiteral(ue_, 32, 0, 0);
    writer_->WriteText("/Perms");
    writer_->WriteLiteral(perms_, 16, 0, 0);
  }
  WriteObjectTrailer();
  return at;
}
