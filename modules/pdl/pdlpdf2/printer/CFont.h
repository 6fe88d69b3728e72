// The PDF font objects of one face: the font dictionary (CFont), its descriptor, the embedded
// program and, for composite text, the descendant CIDFont and the ToUnicode CMap. A face is
// either a simple TrueType font (one-byte codes, WinAnsiEncoding, a Widths array) or a Type0
// font (two-byte glyph ids, Identity-H). Codes gather over the whole document; the objects are
// written once, after the pages.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "CBasePrinter.h"
#include "PdfFontFace.h"
#include "PdfObject.h"

class CApiFontManager;
struct FONT_RECORD;

// Index values of the subtype and encoding names.
inline constexpr DWORD PDF_FONT_SUBTYPE_TYPE0 = 1;
inline constexpr DWORD PDF_FONT_SUBTYPE_TYPE1 = 2;
inline constexpr DWORD PDF_FONT_SUBTYPE_TRUETYPE = 4;
inline constexpr DWORD PDF_ENCODING_WINANSI = 2;
inline constexpr DWORD PDF_ENCODING_IDENTITY_H = 3;

// Writes text as a PDF name body: delimiters, '#' and bytes outside 0x21..0x7E as #xx.
void WritePdfNameText(CPdfWriter* writer, const char* text);

class CFontDescriptor : public CPdfObject {
 public:
  using CPdfObject::CPdfObject;
  void SetValues(const PDF_FONT_DESC_VALUES& v) { values_ = v; }
  const PDF_FONT_DESC_VALUES& GetValues() const { return values_; }
  void SetFontFileNumber(DWORD n) { fontFile_ = n; }
  void SetKind(DWORD kind) { kind_ = kind; }
  void SetTag(const char* tag) { tag_ = tag; }
  DWORD WriteObjectInfo() override;

 private:
  PDF_FONT_DESC_VALUES values_{};
  DWORD fontFile_ = 0;
  DWORD kind_ = 0;
  std::string tag_;
};

class CFontFile : public CPdfStream {
 public:
  using CPdfStream::CPdfStream;
  void SetKind(DWORD kind) { kind_ = kind; }
  // Builds the program into the stream from the face's tables; its size (0: no program).
  DWORD BuildFontProgram(qv::fonts::CTableSource& source, bool subset, const std::vector<WORD>& glyphs);
  DWORD GetLength1() const { return length1_; }
  // Nothing and 0 for an empty program.
  DWORD WriteObjectInfo() override;

 private:
  DWORD length1_ = 0;
  DWORD kind_ = 0;
};

struct PDF_CID_WIDTH {
  WORD cid;
  WORD width;
};

class CFontCID : public CPdfObject {
 public:
  using CPdfObject::CPdfObject;
  void SetDescriptorNumber(DWORD n) { descriptor_ = n; }
  void SetKind(DWORD kind) { kind_ = kind; }
  void SetNames(const char* postScriptName, const char* tag) {
    name_ = postScriptName;
    tag_ = tag;
  }
  void SetWidths(std::vector<PDF_CID_WIDTH> widths) { widths_ = std::move(widths); }
  DWORD WriteObjectInfo() override;

 private:
  DWORD descriptor_ = 0;
  DWORD kind_ = 0;
  std::string name_, tag_;
  std::vector<PDF_CID_WIDTH> widths_;
};

struct PDF_CODE_ENTRY {
  DWORD flags;  // bit 0: used
  WORD glyph;
  WORD width;
};

struct PDF_CODE_PAIR {
  WORD code;
  WORD glyph;
};

class CFont : public CPdfObject {
 public:
  CFont();
  ~CFont() override;

  // What the face's cache entry says of it, copied: the CFont outlives no entry but never
  // reads one after this.
  void SetFontInPrinter(const FONT_CACHE_ENTRY* entry);
  bool IsSimple() const { return (cacheFlags_ & FONT_CACHE_WRITER_FLAG) != 0; }
  bool UsesGlyphIndices() const { return (cacheFlags_ & FONT_CACHE_GLYPH_INDICES) != 0; }
  void SetFontIndex(LONG n) { fontIndex_ = n; }
  LONG GetFontIndex() const { return fontIndex_; }
  void SetDescriptorNumber(DWORD n);
  DWORD GetDescriptorNumber() const { return descriptorNumber_; }
  void SetCIDFontNumber(DWORD n) { cid_->SetObjectNumber(n); }
  DWORD GetCIDFontNumber() const { return cid_->GetObjectNumber(); }
  void SetToUnicodeNumber(DWORD n) { toUnicode_->SetObjectNumber(n); }
  DWORD GetToUnicodeNumber() const { return toUnicode_->GetObjectNumber(); }
  void SetFontFileNumber(DWORD n);
  DWORD GetFontFileNumber() const { return file_->GetObjectNumber(); }
  bool HasFontProgram() const { return file_->GetLength1() != 0; }
  // Whether the face's tables could be read: its metrics and a program can be written. A face
  // without them (a Type 1 file, say) would make a font that names and holds nothing.
  bool HasFaceTables() const { return face_.metrics.unitsPerEm != 0; }
  const CFontFile& GetFontFile() const { return *file_; }
  void SetFontManager(CApiFontManager* manager) { manager_ = manager; }
  void SetSubsetFlag(bool on) { subset_ = on; }
  bool GetSubsetFlag() const { return subset_; }
  void SetWriterAll(CPdfWriter* writer);
  const FONT_METRICS& GetFontMetrics() const { return face_.metrics; }
  const PDF_FACE_INFO& GetFaceInfo() const { return face_; }
  DWORD GetKind() const { return face_.kind; }
  DWORD GetSubtype() const { return subtype_; }
  WORD GetFirstChar() const { return firstChar_; }
  DWORD GetLastChar() const { return lastChar_; }
  const char* GetSubsetTag() const { return tag_; }
  bool IsWritten() const { return written_; }
  void MarkWritten() { written_ = true; }

  // Reads the face through a memory DC with the face selected; false without a record or
  // when the DC or the font cannot be made (the values stay zero).
  bool SetFont(const FONT_RECORD* record);
  // The same from a table source (the face in memory).
  void SetFontFromTables(qv::fonts::CTableSource& source, const FONT_RECORD& record);

  // 0xFFFF has no entry and is ignored.
  void AddCharCode(WORD code);
  const PDF_CODE_ENTRY* GetCodeEntry(WORD code) const;

  // Tag, code map and program (the program through a DC with the face).
  bool PrepareEmbedding();
  // The same with the program built from a table source.
  void PrepareEmbeddingFromTables(qv::fonts::CTableSource& source);
  // A tag from seed (tests fix it so); without one, PrepareEmbedding makes it from the face and
  // its glyphs.
  void MakeSubsetTag(unsigned seed);
  void MakeSubsetTagOfSubset();
  const std::vector<PDF_CODE_PAIR>& GetCodeMap() const { return codeMap_; }
  void BuildCodeMap();

  DWORD WriteObjectInfo() override;
  DWORD WriteToUnicodeInfo();
  DWORD WriteCIDFontInfo();
  DWORD WriteFontDescInfo();
  DWORD WriteFontFileInfo();
  // The CMap text of the ToUnicode stream (empty without a code map).
  std::string ToUnicodeText() const;

 private:
  WORD GlyphOf(WORD code);
  void ChooseForm(const FONT_RECORD& record);

  std::unique_ptr<CFontDescriptor> descriptor_;
  std::unique_ptr<CFontFile> file_;
  std::unique_ptr<CFontCID> cid_;
  std::unique_ptr<CPdfStream> toUnicode_;
  DWORD cacheFlags_ = 0;
  std::u16string familyName_, styleName_;
  DWORD charSet_ = 0;
  BYTE pitchAndFamily_ = 0;
  LONG weight_ = 0;  // the face's, from its font record
  DWORD subtype_ = 0;
  WORD firstChar_ = 0xFFFF;
  DWORD lastChar_ = 0xFFFFFFFF;
  WORD widths_[256] = {};
  DWORD descriptorNumber_ = 0;
  DWORD encoding_ = 0;
  PDF_FACE_INFO face_;
  LONG fontIndex_ = -1;
  // The per-code table in pages of 256 codes, each allocated on its first code: a direct
  // index without the half megabyte of a full table per face.
  std::array<std::unique_ptr<PDF_CODE_ENTRY[]>, 256> codes_;
  std::vector<PDF_CODE_PAIR> codeMap_;
  bool subset_ = true;
  char tag_[8] = {};
  CApiFontManager* manager_ = nullptr;
  bool written_ = false;
};
