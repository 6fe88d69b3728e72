/*
 * Formats PDF objects and streams through the document's writer. A stream first gathers bytes in
 * its buffer through WriteStream; FinalizeStream then encodes them in place and settles the
 * length, and only after that are the header, dictionary and data written. The order is fixed
 * because /Length and /Filter stand in the file ahead of the data they describe.
 */
#include "PdfObject.h"

#include <cstring>

const char* PdfFilterName(DWORD id) {
  switch (id) {
    case PDF_FILTER_ASCIIHEX: return "ASCIIHexDecode";
    case PDF_FILTER_ASCII85: return "ASCII85Decode";
    case PDF_FILTER_LZW: return "LZWDecode";
    case PDF_FILTER_FLATE: return "FlateDecode";
    case PDF_FILTER_RUNLENGTH: return "RunLengthDecode";
    case PDF_FILTER_CCITTFAX: return "CCITTFaxDecode";
    case PDF_FILTER_DCT: return "DCTDecode";
    case PDF_FILTER_JBIG2: return "JBIG2Decode";
    case PDF_FILTER_JPX: return "JPXDecode";
    default: return "NoFilter";
  }
}

DWORD CPdfObject::WriteObjectHeader() {
  if (writer_ == nullptr) return 0;
  offset_ = writer_->WriteFormat("%u 0 obj", objectNumber_);
  writer_->WriteText("\r<<");
  return offset_;
}

void CPdfObject::WriteObjectTrailer() {
  if (writer_ != nullptr) writer_->WriteText(">>\rendobj\r");
}

void CPdfObject::WriteNumberEntry(const char* name, DWORD value) { writer_->WriteFormat("/%s %u", name, value); }

void CPdfObject::WriteReference(const char* name, DWORD objectNumber) {
  writer_->WriteFormat("/%s %u %s", name, objectNumber, "0 R");
}

void CPdfObject::WriteNameEntry(const char* name, const char* value) { writer_->WriteFormat("/%s/%s", name, value); }

DWORD CPdfStream::WriteStream(const char* text) {
  if (text == nullptr) return 0;
  return WriteStream(reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(std::strlen(text)));
}

DWORD CPdfStream::WriteStream(const BYTE* bytes, DWORD length) {
  const DWORD n = content_.WriteToBuffer(bytes, length);
  // Only bytes the buffer accepted are counted, so a failed append does not raise the length.
  length_ += n;
  return n;
}

DWORD CPdfStream::SetFilter(DWORD id) {
  for (DWORD k = 0; k < filterCount_; ++k) {
    if (filters_[k] == id) return filterCount_;
  }
  if (filterCount_ < kMaxFilters) filters_[filterCount_++] = id;
  return filterCount_;
}

DWORD CPdfStream::RemoveFilter(DWORD id) {
  for (DWORD k = 0; k < filterCount_; ++k) {
    if (filters_[k] != id) continue;
    // The later filters move down one place and keep their order, which is the order of encoding;
    // the regions overlap, hence memmove.
    std::memmove(filters_ + k, filters_ + k + 1, (filterCount_ - k - 1) * sizeof(DWORD));
    --filterCount_;
    break;
  }
  return filterCount_;
}

// The encoded bytes replace the content, while the filter list stays. A second call on the same
// content would encode it again under a list that names each filter once, so the content has to be
// refilled first.
DWORD CPdfStream::EncodeContent(const PDF_STREAM_PARAMS* params) {
  DWORD n = content_.Used();
  if (n == 0 || writer_ == nullptr) {
    length_ = n;
    return n;
  }
  // The first filter reads the content where it is (an image's samples are not copied
  // first); each further one reads its predecessor's output.
  PdfBytes work;
  const BYTE* input = content_.Data();
  DWORD applied = 0;
  for (; applied < filterCount_; ++applied) {
    DWORD size = n;
    PdfBytes next;
    switch (filters_[applied]) {
      case PDF_FILTER_ASCII85: next = writer_->Ascii85Encode(input, &size); break;
      case PDF_FILTER_FLATE: next = writer_->FlateCompress(input, &size); break;
      case PDF_FILTER_RUNLENGTH: next = writer_->RunLengthEncode(input, &size); break;
      case PDF_FILTER_DCT:
        if (params != nullptr) next = writer_->DCTEncode(input, &size, params->width, params->height);
        break;
      default: break;
    }
    // The first filter that yields nothing ends the chain, and those after it are dropped too:
    // with ASCII85, LZW and Flate listed, only ASCII85 is applied and kept.
    if (next == nullptr || size == 0) break;
    // input may point into work, so the old buffer is released only now that the encoder has read
    // it, and input is set to the new one at once.
    work = std::move(next);
    input = work.get();
    n = size;
  }
  filterCount_ = applied;
  if (applied == 0) return content_.Used();
  content_.Reset();
  content_.WriteToBuffer(work.get(), n);
  return content_.Used();
}

DWORD CPdfStream::FinalizeStream(const PDF_STREAM_PARAMS* params) {
  const DWORD n = EncodeContent(params);
  // Encryption happens later, in WriteStreamBody, so the size after it is worked out here: under
  // AES, 20 encoded bytes are announced as 48.
  length_ = writer_ != nullptr ? writer_->GetEncryptedLength(n) : n;
  return length_;
}

void CPdfStream::WriteStreamEntries() {
  WriteNumberEntry("Length", length_);
  if (filterCount_ == 0) return;
  writer_->WriteText("/Filter");
  if (filterCount_ > 1) writer_->WriteText("[");
  // Readers undo the last encoding first, so the names go out in reverse: Flate followed by
  // ASCII85 is written as /Filter[/ASCII85Decode/FlateDecode].
  for (DWORD k = filterCount_; k-- > 0;) writer_->WriteFormat("/%s", PdfFilterName(filters_[k]));
  if (filterCount_ > 1) writer_->WriteText("]");
}

void CPdfStream::WriteStreamBody(bool noEncryption) {
  // The dictionary is closed here, ahead of the data, which is why the stream's own
  // WriteObjectTrailer leaves out the closing brackets.
  writer_->WriteText(">>stream\r\n");
  writer_->WriteStreamData(content_.Data(), content_.Used(), objectNumber_, 0, noEncryption);
  writer_->WriteText("endstream");
  WriteObjectTrailer();
}

void CPdfStream::WriteObjectTrailer() {
  if (writer_ != nullptr) writer_->WriteText("\rendobj\r");
}

DWORD CPdfStream::WriteObjectInfo() {
  if (writer_ == nullptr) return 0;
  // Encoding comes before the header, so an empty stream returns 0 with nothing written to the
  // file.
  if (FinalizeStream(nullptr) == 0) return 0;
  const DWORD at = WriteObjectHeader();
  WriteStreamEntries();
  WriteStreamBody(false);
  return at;
}
