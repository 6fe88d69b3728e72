// The stream encoders of the writer: ASCII85, Flate (zlib), run-length and DCT (the render
// module's baseline JPEG encoder).
#include <zlib.h>

#include <cstring>

#include "CApiPrintJob.h"
#include "CApiRender.h"
#include "PdfWriter.h"
#include "ReAllocBuffer.h"

namespace {

// Sets *length even for an empty buffer, for which it returns null.
PdfBytes CopyOut(const ReAllocBuffer& buffer, DWORD* length) {
  *length = buffer.Used();
  if (buffer.Used() == 0) return nullptr;
  PdfBytes out(new BYTE[buffer.Used()]);
  buffer.CopyOut(out.get(), buffer.Used());
  return out;
}

}  // namespace

// *length is the input size on entry and the encoded size on return; when null is returned it is
// unchanged.
PdfBytes CPdfWriter::Ascii85Encode(const BYTE* bytes, DWORD* length) {
  if (bytes == nullptr || length == nullptr || *length == 0) return nullptr;
  const DWORD n = *length;
  // Five characters per group and the end marker, at most.
  const std::size_t capacity = (static_cast<std::size_t>(n) + 3) / 4 * 5 + 2;
  PdfBytes out(new BYTE[capacity]);
  std::size_t at = 0;
  for (DWORD k = 0; k < n; k += 4) {
    const DWORD take = n - k < 4 ? n - k : 4;
    DWORD value = 0;
    // A short last group is filled with zero bytes at the low end: the two bytes 4D 61 become
    // 4D610000.
    for (DWORD b = 0; b < 4; ++b) value = value << 8 | (b < take ? bytes[k + b] : 0);
    // The short form stands for four zero bytes, so a partial group of zeros must not use it: two
    // zero bytes are written as "!!!".
    if (take == 4 && value == 0) {
      out[at++] = 'z';
      continue;
    }
    BYTE digits[5];
    // The remainders come out lowest digit first, so the array is filled from its end.
    for (int d = 4; d >= 0; --d) {
      digits[d] = static_cast<BYTE>(value % 85 + 33);
      value /= 85;
    }
    // A group of take bytes needs take + 1 characters: 4D 61 gives "9jn". A decoder finds the byte
    // count from the characters before the end marker.
    std::memcpy(out.get() + at, digits, take + 1);
    at += take + 1;
  }
  out[at++] = '~';
  out[at++] = '>';
  *length = static_cast<DWORD>(at);
  return out;
}

struct PDF_DEFLATER {
  // Zeroed because deflateInit reads the allocator fields; null there selects zlib's own
  // allocator.
  z_stream z{};
};

namespace {
// deflateEnd frees zlib's inner state and so has to come before the delete.
void DeleteDeflater(PDF_DEFLATER* d) {
  deflateEnd(&d->z);
  delete d;
}
}  // namespace

PdfBytes CPdfWriter::FlateCompress(const BYTE* bytes, DWORD* length) {
  if (bytes == nullptr || length == nullptr || *length == 0) return nullptr;
  // One deflater is kept per writer and reset for each stream, which saves allocating its state
  // again. If the reset fails it is dropped and a new one made.
  if (deflater_ != nullptr && deflateReset(&deflater_->z) != Z_OK) deflater_.reset();
  if (deflater_ == nullptr) {
    auto d = std::make_unique<PDF_DEFLATER>();
    if (deflateInit(&d->z, Z_DEFAULT_COMPRESSION) != Z_OK) return nullptr;
    // The deleter that calls deflateEnd takes over only after deflateInit has succeeded; until
    // then the plain pointer frees the struct alone.
    deflater_ = std::unique_ptr<PDF_DEFLATER, void (*)(PDF_DEFLATER*)>(d.release(), &DeleteDeflater);
  }
  z_stream& z = deflater_->z;
  ReAllocBuffer collected;
  std::unique_ptr<BYTE[]> area(new BYTE[kBufferSize]);
  DWORD rest = *length;
  const BYTE* p = bytes;
  bool ok = true;
  while (ok) {
    const DWORD piece = rest > kBufferSize ? kBufferSize : rest;
    // The last piece must carry Z_FINISH, also when it fills the buffer exactly: two full buffers
    // go in as one Z_NO_FLUSH and one Z_FINISH.
    const int flush = rest <= kBufferSize ? Z_FINISH : Z_NO_FLUSH;
    z.next_in = const_cast<BYTE*>(p);
    z.avail_in = piece;
    // A full output area means that more may be waiting, so deflate is called again until it
    // leaves room. An extra call with nothing left to do gives no Z_STREAM_ERROR.
    do {
      z.next_out = area.get();
      z.avail_out = kBufferSize;
      const int r = deflate(&z, flush);
      if (r == Z_STREAM_ERROR) {
        ok = false;
        break;
      }
      const DWORD produced = kBufferSize - z.avail_out;
      if (produced > 0 && collected.WriteToBuffer(area.get(), produced) != produced) ok = false;
    } while (ok && z.avail_out == 0);
    p += piece;
    rest -= piece;
    if (flush == Z_FINISH) break;
  }
  if (!ok) {
    // The stream stopped midway, so the next call starts with a new deflater.
    deflater_.reset();
    return nullptr;
  }
  return CopyOut(collected, length);
}

PdfBytes CPdfWriter::RunLengthEncode(const BYTE* bytes, DWORD* length) {
  if (bytes == nullptr || length == nullptr || *length == 0) return nullptr;
  const DWORD n = *length;
  // Worst case: one count byte per literal of 127 bytes (the longest the loop below makes), and
  // the end marker.
  const std::size_t capacity = static_cast<std::size_t>(n) + n / 127 + 2;
  PdfBytes out(new BYTE[capacity]);
  std::size_t at = 0;
  DWORD literalStart = 0, literal = 0;
  // Writes the pending literal as count minus 1 and its bytes. It must run before a run is
  // written, or the output order would change.
  auto flushLiteral = [&]() {
    if (literal == 0) return;
    out[at++] = static_cast<BYTE>(literal - 1);
    std::memcpy(out.get() + at, bytes + literalStart, literal);
    at += literal;
    literal = 0;
  };
  DWORD k = 0;
  while (k < n) {
    DWORD run = 1;
    while (k + run < n && run < 127 && bytes[k + run] == bytes[k]) ++run;
    // Runs of one or two bytes join the literal, as a two-byte run would save nothing. "AAAAB"
    // becomes 253 'A' 0 'B' 128.
    if (run < 3) {
      for (DWORD r = 0; r < run; ++r) {
        if (literal == 0) literalStart = k + r;
        ++literal;
        if (literal > 126) flushLiteral();
      }
    } else {
      flushLiteral();
      // Runs of 3 to 127 give 254 down to 130, so the value never meets 128, the end marker. 130
      // equal bytes are split into runs of 127 and 3.
      out[at++] = static_cast<BYTE>(257 - run);
      out[at++] = bytes[k];
    }
    k += run;
  }
  flushLiteral();
  out[at++] = 128;
  *length = static_cast<DWORD>(at);
  return out;
}

PdfBytes CPdfWriter::DCTEncode(const BYTE* bytes, DWORD* length, DWORD width, DWORD height) {
  if (bytes == nullptr || length == nullptr || *length == 0 || width == 0 || height == 0) return nullptr;
  CApiRender* render = job_ != nullptr ? job_->GetRender() : nullptr;
  if (render == nullptr) return nullptr;
  // The samples must cover the image; a short buffer is refused rather than read past.
  const unsigned long long samples = 3ull * width * height;
  // JPEG stores each dimension in 16 bits, and the encoder takes its sizes as LONG.
  if (samples > *length || samples > 0x7FFFFFFFull || width > 0xFFFF || height > 0xFFFF) return nullptr;
  unsigned long long capacity = 2ull * *length + 1280;
  if (capacity > 0x7FFFFFFFull) capacity = 0x7FFFFFFFull;
  // The first try uses the estimate, 61280 bytes for 30000 of samples; the second the size
  // reported in needed. The encoder is initialised anew for each try.
  for (int attempt = 0; attempt < 2; ++attempt) {
    PdfBytes out(new (std::nothrow) BYTE[capacity]);
    if (out == nullptr) return nullptr;
    render->InitDCTEncoder(static_cast<LONG>(width), static_cast<LONG>(height), 3, nullptr, nullptr, nullptr, 0.2f,
                           0, 0, 1);
    LONG needed = 0;
    const LONG n = render->DCTEncode(bytes, static_cast<LONG>(samples), out.get(), static_cast<LONG>(capacity),
                                     &needed);
    if (n > 0) {
      *length = static_cast<DWORD>(n);
      return out;
    }
    // The buffer was large enough, so the failure has another cause and a larger one would not
    // help.
    if (needed <= static_cast<LONG>(capacity)) return nullptr;
    capacity = static_cast<unsigned long long>(needed);
  }
  return nullptr;
}

// Starts an image whose samples follow through DCTRows. DCTEncode initialises the job's render
// encoder too, so it should not be called before the rows are done.
bool CPdfWriter::DCTBegin(DWORD width, DWORD height) {
  CApiRender* render = job_ != nullptr ? job_->GetRender() : nullptr;
  if (render == nullptr || width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF ||
      3ull * width * height > 0x7FFFFFFFull) {
    return false;
  }
  // DCTEncode's settings, so that both give the same stream.
  render->InitDCTEncoder(static_cast<LONG>(width), static_cast<LONG>(height), 3, nullptr, nullptr, nullptr, 0.2f, 0, 0, 1);
  return true;
}

// Needs a successful DCTBegin first. No buffer size is passed, so the caller must make sure that
// rows really holds count rows.
bool CPdfWriter::DCTRows(const BYTE* rows, DWORD count, std::vector<BYTE>* out) {
  CApiRender* render = job_ != nullptr ? job_->GetRender() : nullptr;
  if (render == nullptr || rows == nullptr || out == nullptr || count == 0 || count > 0x7FFFFFFFu) return false;
  return render->DCTEncodeRows(rows, static_cast<LONG>(count), out);
}
