// CPdfWriter: the one byte writer of a PDF document. Bytes collect in a 64 KB buffer and go to
// the temporary file, or to the print job when there is none; the writer counts every byte so
// that objects learn their offsets, formats numbers and literal strings, runs the stream
// encoders and applies the per-object encryption of an encrypted document.
#pragma once

#include <cstdarg>
#include <memory>
#include <vector>

#include "PdfCrypto.h"
#include "platform/types.h"

class CApiPrintJob;
struct PDF_DEFLATER;

// Per-object encryption methods.
inline constexpr DWORD PDF_CRYPT_NONE = 0;
inline constexpr DWORD PDF_CRYPT_RC4 = 0x101;
inline constexpr DWORD PDF_CRYPT_AESV2 = 0x201;
inline constexpr DWORD PDF_CRYPT_AESV3 = 0x202;

// The object-encryption state at the head of every writer.
struct PDF_CRYPT_STATE {
  BYTE key[32];
  DWORD keyLength;
  DWORD method;
  bool keySet;
  std::unique_ptr<CPdfCrypto> crypto;  // the AES binding; absent when it could not be loaded
};

// An encoder's result: the bytes, or null on failure.
using PdfBytes = std::unique_ptr<BYTE[]>;

class CPdfWriter {
 public:
  static constexpr DWORD kBufferSize = 65536;

  // file: the output file (not owned), or NULL to write into job (not owned).
  CPdfWriter(HANDLE file, CApiPrintJob* job);
  ~CPdfWriter();
  CPdfWriter(const CPdfWriter&) = delete;
  CPdfWriter& operator=(const CPdfWriter&) = delete;

  // Appends bytes; returns the offset at which they start. 0 for length 0 or less, when a flush
  // fails, or when the file would pass the 4 GB that the 32-bit offsets can address.
  DWORD PrintStream(const void* bytes, LONG length);
  // Writes the pending bytes; the number written (0 when writing failed or nothing was pending).
  DWORD FlushBuffer();
  DWORD WriteByte(int value);
  DWORD WriteWord(int value);
  DWORD WriteText(const char* text);
  // printf rules into 1,024 bytes; a longer text is cut at 1,023 characters.
  DWORD WriteFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
  DWORD WriteReal(double value, bool trailingBlank);
  DWORD WriteStreamData(const BYTE* bytes, DWORD length, DWORD objectNumber, DWORD generation, bool noEncryption);
  DWORD WriteLiteral(const BYTE* bytes, DWORD length, DWORD objectNumber, DWORD generation);
  DWORD WriteWideLiteral(const WCHAR* text, DWORD count, DWORD objectNumber, DWORD generation);
  DWORD GetBytesWritten() const { return bytesWritten_; }
  DWORD PendingBytes() const { return static_cast<DWORD>(position_); }

  // Stream encoders: a new array and its length in *length; null for a null or empty input.
  PdfBytes Ascii85Encode(const BYTE* bytes, DWORD* length);
  PdfBytes FlateCompress(const BYTE* bytes, DWORD* length);
  PdfBytes RunLengthEncode(const BYTE* bytes, DWORD* length);
  // 24-bit RGB samples through the job's render module; null also without one.
  PdfBytes DCTEncode(const BYTE* bytes, DWORD* length, DWORD width, DWORD height);
  // The stream DCTEncode makes of the same samples, taken in strips so that they need not be
  // held whole: DCTBegin sets the image up (false without a render module or for a size
  // DCTEncode refuses), then DCTRows takes the next rows (width x 3 bytes each, top to bottom)
  // and appends to *out what they complete; the call that takes the last row ends the stream.
  // False once the encoding failed: the stream is then unusable. One image at a time.
  bool DCTBegin(DWORD width, DWORD height);
  bool DCTRows(const BYTE* rows, DWORD count, std::vector<BYTE>* out);

  // Copies file from its current position into the job (bypassing the buffer and the count).
  DWORD WriteFileToJob(HANDLE file);
  static DWORD CopyFile(HANDLE source, HANDLE target);

  // Encryption.
  void InitCrypt();
  void FreeCrypt();
  void SetEncryptionKey(const BYTE* key, DWORD length);
  void SetEncryptionMethod(DWORD method) { crypt_.method = method; }
  bool IsEncrypting() const { return crypt_.keySet && crypt_.method != PDF_CRYPT_NONE; }
  DWORD GetEncryptedLength(DWORD n) const;
  // The data encrypted with the key of (objectNumber, generation); returns out's length, 0
  // (out empty) when no key is set, the method is unknown, the input is empty or AES fails.
  DWORD EncryptObjectData(DWORD objectNumber, DWORD generation, const BYTE* data, DWORD length,
                          std::vector<BYTE>& out);
  CPdfCrypto* GetCrypto() { return crypt_.crypto.get(); }
  // The password scrambled and written as upper-case hex digits into out (2 x length + 1
  // bytes); 1, or 0 for an empty text.
  int EncodePasswordHex(const char* text, DWORD length, char* out);

 private:
  bool Flush(DWORD* written);
  DWORD WriteEscaped(const BYTE* bytes, DWORD length);

  PDF_CRYPT_STATE crypt_{};
  CApiPrintJob* job_;
  HANDLE file_;
  std::unique_ptr<BYTE[]> buffer_;
  // One compressor for the document, reset for each stream: its state is large, and made and
  // freed for every stream it costs more than small streams' compression.
  std::unique_ptr<PDF_DEFLATER, void (*)(PDF_DEFLATER*)> deflater_{nullptr, nullptr};
  std::size_t position_ = 0;
  DWORD bytesWritten_ = 0;
};

// Two upper-case hex digits per byte and a NUL: out holds 2 x length + 1 bytes.
void HexEncode(const BYTE* bytes, DWORD length, char* out);
// qsort comparisons of the first and the second 16-bit unsigned value of two entries.
int CompareFirstWord(const void* a, const void* b);
int CompareSecondWord(const void* a, const void* b);
