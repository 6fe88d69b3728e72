// CPdfObject and CPdfStream: the bases of every object of the PDF file. An object formats
// itself through the document's writer (not owned); numbered objects record the offset of
// their first byte for the cross-reference data. Generation numbers are always 0.
#pragma once

#include "PdfWriter.h"
#include "ReAllocBuffer.h"
#include "platform/types.h"

// Stream filters, in the order of their ids; only ASCII85, Flate, run-length and DCT encode.
enum PDF_FILTER_ID : DWORD {
  PDF_FILTER_NONE = 0,
  PDF_FILTER_ASCIIHEX = 1,
  PDF_FILTER_ASCII85 = 2,
  PDF_FILTER_LZW = 3,
  PDF_FILTER_FLATE = 4,
  PDF_FILTER_RUNLENGTH = 5,
  PDF_FILTER_CCITTFAX = 6,
  PDF_FILTER_DCT = 7,
  PDF_FILTER_JBIG2 = 8,
  PDF_FILTER_JPX = 9,
};
const char* PdfFilterName(DWORD id);  // "FlateDecode" ...; "NoFilter" for unknown ids

// PDF version codes of the file header and the font objects.
inline constexpr WORD PDF_VERSION_14 = 0;
inline constexpr WORD PDF_VERSION_17 = 17;
inline constexpr WORD PDF_VERSION_18 = 18;

// The version code of a model's "PDFVersion" value, the one reading of it for the settings
// dialogs and the writer alike: 17 and 18 are themselves; 0, and any value that is none of the
// codes, is 1.4, the version that offers neither AES nor transparency.
inline constexpr WORD PdfVersionOfModel(LONG value) {
  return value == PDF_VERSION_17 || value == PDF_VERSION_18 ? static_cast<WORD>(value) : PDF_VERSION_14;
}

// The image size a DCT-encoded stream needs.
struct PDF_STREAM_PARAMS {
  DWORD width;
  DWORD height;
};

class CPdfObject {
 public:
  explicit CPdfObject(CPdfWriter* writer = nullptr, DWORD objectNumber = 0)
      : writer_(writer), objectNumber_(objectNumber) {}
  virtual ~CPdfObject() = default;
  CPdfObject(const CPdfObject&) = delete;
  CPdfObject& operator=(const CPdfObject&) = delete;

  // Writes the whole object; its offset, 0 when nothing was written.
  virtual DWORD WriteObjectInfo() = 0;
  // "n 0 obj" CR "<<"; records and returns the offset of the object number.
  virtual DWORD WriteObjectHeader();
  // ">>" CR "endobj" CR.
  virtual void WriteObjectTrailer();

  void SetVersion(WORD kind) { kind_ = kind; }
  WORD GetVersion() const { return kind_; }
  DWORD GetObjectNumber() const { return objectNumber_; }
  void SetObjectNumber(DWORD number) { objectNumber_ = number; }
  void SetWriter(CPdfWriter* writer) { writer_ = writer; }
  CPdfWriter* GetWriter() const { return writer_; }
  DWORD GetOffset() const { return offset_; }
  void SetOffset(DWORD offset) { offset_ = offset; }

 protected:
  // Dictionary entries, back to back: "/name 12", "/name 4 0 R", "/name/value".
  void WriteNumberEntry(const char* name, DWORD value);
  void WriteReference(const char* name, DWORD objectNumber);
  void WriteNameEntry(const char* name, const char* value);

  CPdfWriter* writer_;
  WORD kind_ = 0;
  DWORD objectNumber_;
  DWORD offset_ = 0;
};

class CPdfStream : public CPdfObject {
 public:
  static constexpr DWORD kMaxFilters = 16;

  explicit CPdfStream(CPdfWriter* writer = nullptr, DWORD objectNumber = 0) : CPdfObject(writer, objectNumber) {}

  // Encodes the content with the filters in list order and returns the /Length value.
  virtual DWORD FinalizeStream(const PDF_STREAM_PARAMS* params);
  DWORD WriteObjectInfo() override;
  void WriteObjectTrailer() override;  // CR "endobj" CR

  // Bytes appended (0 for empty input or when the buffer cannot grow).
  DWORD WriteStream(const char* text);
  DWORD WriteStream(const BYTE* bytes, DWORD length);
  // Appends a filter id unless listed or full; the filter count.
  DWORD SetFilter(DWORD id);
  DWORD RemoveFilter(DWORD id);
  DWORD GetFilterCount() const { return filterCount_; }
  DWORD GetLength() const { return length_; }
  const ReAllocBuffer& GetContent() const { return content_; }

 protected:
  // Runs the encoders; the encoded size. Filters that could not be applied are dropped from
  // the list, so /Filter names only what the data went through.
  DWORD EncodeContent(const PDF_STREAM_PARAMS* params);
  // "/Length L" and "/Filter..." of the stream dictionary.
  void WriteStreamEntries();
  // ">>stream" CR LF, the data (encrypted per object unless noEncryption), "endstream", the
  // trailer.
  void WriteStreamBody(bool noEncryption);

  DWORD length_ = 0;
  DWORD filters_[kMaxFilters] = {};
  ReAllocBuffer content_;
  DWORD filterCount_ = 0;
};
