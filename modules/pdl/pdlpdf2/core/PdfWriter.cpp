/*
 * Collects a document's bytes in one buffer and sends them to a file or print job, counting them
 * as they enter. The text, number and string methods all end in PrintStream, which returns the
 * offset where the bytes start and calls Flush when the buffer would fill. Strings and stream data
 * are encrypted on the way when a key and method are set and an object number is given. The file
 * and job copying at the end goes round the buffer.
 */
#include "PdfWriter.h"

#include <cstdio>
#include <cstring>

#include "CApiPrintJob.h"
#include "platform/file.h"

CPdfWriter::CPdfWriter(HANDLE file, CApiPrintJob* job)
    : job_(job), file_(file), buffer_(new BYTE[kBufferSize]()) {
  InitCrypt();
}

// Pending bytes are not written here, so FlushBuffer has to be called before the writer is
// destroyed. The file handle stays open for its owner.
CPdfWriter::~CPdfWriter() { FreeCrypt(); }

// An empty buffer counts as success with 0 written. On failure position_ is left as it was, so the
// bytes stay pending.
bool CPdfWriter::Flush(DWORD* written) {
  *written = 0;
  if (position_ > 0) {
    const DWORD n = static_cast<DWORD>(position_);
    if (file_ != nullptr) {
      DWORD done = 0;
      if (!WriteFile(file_, buffer_.get(), n, &done, nullptr) || done != n) return false;
    } else if (job_ == nullptr || !job_->WritePrinterData(buffer_.get(), n)) {
      return false;
    }
    *written = n;
  }
  std::memset(buffer_.get(), 0, kBufferSize);
  position_ = 0;
  return true;
}

DWORD CPdfWriter::FlushBuffer() {
  DWORD written = 0;
  return Flush(&written) ? written : 0;
}

DWORD CPdfWriter::PrintStream(const void* bytes, LONG length) {
  const DWORD start = bytesWritten_;
  if (length <= 0 || bytes == nullptr) return 0;
  // Summed in 64 bits, since a 32-bit sum would wrap and pass the test.
  if (static_cast<unsigned long long>(bytesWritten_) + static_cast<DWORD>(length) > 0xFFFFFFFFull) return 0;
  const auto* p = static_cast<const BYTE*>(bytes);
  std::size_t rest = static_cast<std::size_t>(length);
  DWORD written = 0;
  // After this line either everything fits or the buffer is empty, which the loop relies on when
  // it copies to position_. For 70,000 bytes the loop sends 65,535 and leaves 4,465 pending;
  // exactly 65,536 skip the loop and fill the buffer.
  if (position_ + rest >= kBufferSize && !Flush(&written)) return 0;
  while (rest > kBufferSize) {
    std::memcpy(buffer_.get() + position_, p, kBufferSize - 1);
    position_ += kBufferSize - 1;
    bytesWritten_ += kBufferSize - 1;
    p += kBufferSize - 1;
    rest -= kBufferSize - 1;
    if (!Flush(&written)) return 0;
  }
  std::memcpy(buffer_.get() + position_, p, rest);
  position_ += rest;
  bytesWritten_ += static_cast<DWORD>(rest);
  return start;
}

DWORD CPdfWriter::WriteByte(int value) {
  const BYTE b = static_cast<BYTE>(value);
  return PrintStream(&b, 1);
}

DWORD CPdfWriter::WriteWord(int value) {
  // Low byte first: 0x1234 goes out as 34 12.
  const BYTE b[2] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8)};
  return PrintStream(b, 2);
}

DWORD CPdfWriter::WriteText(const char* text) {
  if (text == nullptr) return 0;
  return PrintStream(text, static_cast<LONG>(std::strlen(text)));
}

DWORD CPdfWriter::WriteFormat(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (n <= 0) return 0;
  // vsnprintf returns the length the whole text would have had, so it is limited to what the array
  // holds without its NUL.
  return PrintStream(text, n < static_cast<int>(sizeof text) ? n : static_cast<int>(sizeof text) - 1);
}

DWORD CPdfWriter::WriteReal(double value, bool trailingBlank) {
  // Exactly 0 and 1 are written as integers, other values with two decimals: 0.5 gives 0.50. The
  // offset returned is that of the number, not of the blank.
  const DWORD at = (value == 0.0 || value == 1.0) ? WriteFormat("%d", static_cast<int>(value))
                                                  : WriteFormat("%0.2f", value);
  if (trailingBlank) WriteByte(' ');
  return at;
}

DWORD CPdfWriter::WriteStreamData(const BYTE* bytes, DWORD length, DWORD objectNumber, DWORD generation,
                                  bool noEncryption) {
  // Object number 0 means "write as is", because the encryption key depends on the object.
  if (!IsEncrypting() || objectNumber == 0 || noEncryption) return PrintStream(bytes, static_cast<LONG>(length));
  std::vector<BYTE> encrypted;
  if (EncryptObjectData(objectNumber, generation, bytes, length, encrypted) == 0) return 0;
  return PrintStream(encrypted.data(), static_cast<LONG>(encrypted.size()));
}

DWORD CPdfWriter::WriteEscaped(const BYTE* bytes, DWORD length) {
  // Escaped into a local piece at a time; a byte becomes at most two.
  BYTE piece[512];
  std::size_t n = 0;
  DWORD first = 0;
  bool any = false;
  auto emit = [&]() {
    if (n == 0) return;
    const DWORD at = PrintStream(piece, static_cast<LONG>(n));
    // Long input goes out in several pieces; the caller gets the offset of the first.
    if (!any) first = at;
    any = true;
    n = 0;
  };
  for (DWORD k = 0; k < length; ++k) {
    const BYTE c = bytes[k];
    // Room for an escaped pair is made before each byte, so a pair is never split or written past
    // the end.
    if (n + 2 > sizeof piece) emit();
    // Line ends are escaped because a PDF reader takes a bare CR or CR LF inside a literal string
    // as a single LF, which would alter binary or encrypted bytes.
    if (c == '\n') {
      piece[n++] = '\\';
      piece[n++] = 'n';
    } else if (c == '\r') {
      piece[n++] = '\\';
      piece[n++] = 'r';
    } else {
      if (c == '(' || c == ')' || c == '\\') piece[n++] = '\\';
      piece[n++] = c;
    }
  }
  emit();
  return first;
}

DWORD CPdfWriter::WriteLiteral(const BYTE* bytes, DWORD length, DWORD objectNumber, DWORD generation) {
  if (bytes == nullptr) return 0;
  // Length 0 means NUL-terminated text, so data that may hold zero bytes must come with its
  // length.
  if (length == 0) length = static_cast<DWORD>(std::strlen(reinterpret_cast<const char*>(bytes)));
  // An empty string is "()" (as the information dictionary writes it): a key written with
  // nothing after it is no dictionary entry.
  if (length == 0) return WriteText("()");
  const DWORD at = WriteByte('(');
  if (IsEncrypting() && objectNumber != 0) {
    std::vector<BYTE> encrypted;
    // Encryption comes before escaping, since the encrypted bytes can themselves contain
    // parentheses or backslashes. If it fails, the string is left as "()".
    if (EncryptObjectData(objectNumber, generation, bytes, length, encrypted) > 0)
      WriteEscaped(encrypted.data(), static_cast<DWORD>(encrypted.size()));
  } else {
    WriteEscaped(bytes, length);
  }
  WriteByte(')');
  return at;
}

DWORD CPdfWriter::WriteWideLiteral(const WCHAR* text, DWORD count, DWORD objectNumber, DWORD generation) {
  if (text == nullptr) return 0;
  if (count == 0) {
    while (text[count] != 0) ++count;
  }
  if (count == 0) return 0;
  std::vector<BYTE> bytes;
  bytes.reserve(2 + 2 * static_cast<std::size_t>(count));
  // The bytes FE FF mark the string as big-endian UTF-16: "A" becomes FE FF 00 41.
  bytes.push_back(0xFE);
  bytes.push_back(0xFF);
  for (DWORD k = 0; k < count; ++k) {
    bytes.push_back(static_cast<BYTE>(text[k] >> 8));
    bytes.push_back(static_cast<BYTE>(text[k]));
  }
  if (IsEncrypting() && objectNumber != 0) {
    std::vector<BYTE> encrypted;
    if (EncryptObjectData(objectNumber, generation, bytes.data(), static_cast<DWORD>(bytes.size()), encrypted) == 0) {
      const DWORD at = WriteByte('(');
      WriteByte(')');
      return at;
    }
    // Object number 0 keeps WriteLiteral from encrypting the bytes a second time.
    return WriteLiteral(encrypted.data(), static_cast<DWORD>(encrypted.size()), 0, 0);
  }
  // The same escapes as the narrow literal, line ends included, so that no byte of a unit
  // changes meaning in the string.
  const DWORD at = WriteByte('(');
  WriteEscaped(bytes.data(), static_cast<DWORD>(bytes.size()));
  WriteByte(')');
  return at;
}

// Pending bytes must be flushed first, or the file's content reaches the job ahead of them. A
// failed read ends the copy like the end of the file.
DWORD CPdfWriter::WriteFileToJob(HANDLE file) {
  if (file == nullptr || file == INVALID_HANDLE_VALUE || job_ == nullptr) return 0;
  std::vector<BYTE> piece(kBufferSize);
  DWORD total = 0;
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, piece.data(), kBufferSize, &got, nullptr)) got = 0;
    job_->WritePrinterData(piece.data(), got);
    if (got == 0) break;
    total += got;
  }
  return total;
}

// Copies from the current positions of both handles. The total counts only pieces written in full,
// so a copy that stopped early shows as a total below the source's size.
DWORD CPdfWriter::CopyFile(HANDLE source, HANDLE target) {
  if (source == nullptr || source == INVALID_HANDLE_VALUE || target == nullptr || target == INVALID_HANDLE_VALUE)
    return 0;
  std::vector<BYTE> piece(kBufferSize);
  DWORD total = 0;
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(source, piece.data(), kBufferSize, &got, nullptr) || got == 0) break;
    DWORD put = 0;
    if (!WriteFile(target, piece.data(), got, &put, nullptr) || put != got) break;
    total += got;
  }
  return total;
}

void HexEncode(const BYTE* bytes, DWORD length, char* out) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (DWORD k = 0; k < length; ++k) {
    out[2 * k] = kDigits[bytes[k] >> 4];
    out[2 * k + 1] = kDigits[bytes[k] & 15];
  }
  // For length 0 this NUL is all that is written.
  out[2 * static_cast<std::size_t>(length)] = 0;
}

int CompareFirstWord(const void* a, const void* b) {
  // Both words widen to int before the subtraction, so the difference stays within 65,535 either
  // way and cannot overflow.
  return int(static_cast<const WORD*>(a)[0]) - int(static_cast<const WORD*>(b)[0]);
}

int CompareSecondWord(const void* a, const void* b) {
  return int(static_cast<const WORD*>(a)[1]) - int(static_cast<const WORD*>(b)[1]);
}
