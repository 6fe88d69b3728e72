// The writer's per-object encryption (the per-object key rules of the PDF Standard security
// handler, ISO 32000-1 7.6.2, Algorithm 1).
#include <cstring>

#include "PdfHash.h"
#include "PdfWriter.h"

void CPdfWriter::InitCrypt() {
  FreeCrypt();
  crypt_.crypto = std::make_unique<CPdfCrypto>();
  crypt_.crypto->LoadLibrary();
  if (crypt_.crypto->GetModule() == nullptr) crypt_.crypto.reset();
}

void CPdfWriter::FreeCrypt() {
  crypt_.crypto.reset();
  PdfSecureWipe(crypt_.key, sizeof crypt_.key);
  crypt_.keyLength = 0;
  crypt_.keySet = false;
}

// A null or empty key leaves an earlier key in force, and a longer key is cut to the size of the
// buffer. InitCrypt and FreeCrypt wipe the key, so this has to be called after them.
void CPdfWriter::SetEncryptionKey(const BYTE* key, DWORD length) {
  if (key == nullptr || length == 0) return;
  if (length > sizeof crypt_.key) length = sizeof crypt_.key;
  std::memcpy(crypt_.key, key, length);
  crypt_.keyLength = length;
  crypt_.keySet = true;
}

DWORD CPdfWriter::GetEncryptedLength(DWORD n) const {
  // The AES size is 16 bytes of initialisation vector plus the padded data, and padding adds at
  // least one byte. 20 bytes give 20 - 4 + 32 = 48; 16 bytes also give 48, because a full block of
  // padding follows. /Length is written from this value before the data is encrypted, so it must
  // match what EncryptObjectData produces.
  if (IsEncrypting() && (crypt_.method == PDF_CRYPT_AESV2 || crypt_.method == PDF_CRYPT_AESV3))
    return n - n % 16 + 32;
  return n;
}

DWORD CPdfWriter::EncryptObjectData(DWORD objectNumber, DWORD generation, const BYTE* data, DWORD length,
                                    std::vector<BYTE>& out) {
  out.clear();
  if (!crypt_.keySet || objectNumber == 0 || data == nullptr || length == 0) return 0;
  const DWORD n = crypt_.keyLength;
  // Room for a 32-byte key, three object number bytes, two generation bytes and the four salt
  // bytes.
  BYTE input[32 + 9];
  BYTE digest[16];
  auto objectKey = [&](bool salt) {
    std::memcpy(input, crypt_.key, n);
    input[n] = static_cast<BYTE>(objectNumber);
    input[n + 1] = static_cast<BYTE>(objectNumber >> 8);
    input[n + 2] = static_cast<BYTE>(objectNumber >> 16);
    input[n + 3] = static_cast<BYTE>(generation);
    input[n + 4] = static_cast<BYTE>(generation >> 8);
    DWORD size = n + 5;
    if (salt) {
      std::memcpy(input + size, "sAlT", 4);
      size += 4;
    }
    PdfMd5(input, size, digest);
    PdfSecureWipe(input, sizeof input);
  };
  switch (crypt_.method) {
    case PDF_CRYPT_RC4: {
      objectKey(false);
      out.resize(length);
      // The digest is used up to five bytes beyond the file key, 16 at most: a 5-byte key gives 10
      // bytes, a 16-byte key gives 16.
      Rc4Crypt(digest, n + 5 < 16 ? n + 5 : 16, data, length, out.data());
      break;
    }
    case PDF_CRYPT_AESV2:
    case PDF_CRYPT_AESV3: {
      const bool v2 = crypt_.method == PDF_CRYPT_AESV2;
      // AESV3 encrypts with the file key itself, so no per-object key is derived for it.
      if (v2) objectKey(true);
      // The 32 spare bytes cover the vector and up to 16 bytes of padding; the resize after the
      // call cuts the buffer to what was written.
      out.resize(static_cast<std::size_t>(length) + 32);
      const DWORD written = v2 ? AES_CBC_Cipher(GetCrypto(), digest, 16, data, length, out.data())
                               : AES_CBC_Cipher(GetCrypto(), crypt_.key, 32, data, length, out.data());
      out.resize(written);
      break;
    }
    default:
      break;
  }
  PdfSecureWipe(digest, sizeof digest);
  return static_cast<DWORD>(out.size());
}

int CPdfWriter::EncodePasswordHex(const char* text, DWORD length, char* out) {
  if (text == nullptr || length == 0 || out == nullptr) return 0;
  std::vector<BYTE> plain(static_cast<std::size_t>(length) + 1, 0);
  std::memcpy(plain.data(), text, length);
  std::vector<BYTE> scrambled(length);
  ScramblePassword(plain.data(), length, scrambled.data());
  HexEncode(scrambled.data(), length, out);
  PdfSecureWipe(plain.data(), plain.size());
  return 1;
}
