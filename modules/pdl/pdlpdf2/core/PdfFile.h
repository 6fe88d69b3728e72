// The file structure: header, cross-reference table or stream, trailer, catalog and page-tree
// nodes, and the shaping of the page tree at document end.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "PdfObject.h"

class CFile_Header : public CPdfObject {
 public:
  using CPdfObject::CPdfObject;
  // "%PDF-1.4" (code 0), "%PDF-1.7" (17, and 18: no PDF 1.8 exists, its features are 1.7 with
  // extensions) CR, then "%" and four bytes above 127, CR LF. Returns 1.
  DWORD WriteObjectInfo() override;
  // The file uses a feature of PDF 1.minor (AES-128 needs 1.6, AES-256 1.7): the version line
  // names at least that version.
  void RequireMinorVersion(int minor) { if (minor > minimum_) minimum_ = minor; }
  // The minor version of the line written: the version code's, raised to what is required.
  int MinorVersion() const;

 private:
  int minimum_ = 0;
};

class CFile_XRefTable : public CPdfStream {
 public:
  static constexpr DWORD kBlockEntries = 8192;

  // Object number 0: the table form; otherwise the cross-reference stream with that number.
  explicit CFile_XRefTable(CPdfWriter* writer = nullptr, DWORD objectNumber = 0);

  void SetXRef(DWORD objectNumber, DWORD offset);
  DWORD GetXRef(DWORD objectNumber) const;
  // /Size and the /Index count become highestObjectNumber + 1.
  void SetSize(DWORD highestObjectNumber);
  DWORD GetSize() const { return size_; }
  void SetRoot(DWORD n) { root_ = n; }
  void SetEncrypt(DWORD n) { encrypt_ = n; }
  void SetInfo(DWORD n) { info_ = n; }
  void SetDocumentId(const BYTE id[16]);
  DWORD GetOffsetWidth() const { return widths_[1]; }

  // The table: 0, "xref" offset kept as the object's offset. The stream: its offset.
  DWORD WriteObjectInfo() override;
  // The stream is never encrypted: /Length is its real length.
  DWORD FinalizeStream(const PDF_STREAM_PARAMS* params) override;

 private:
  void BuildStreamRows();
  DWORD WriteTable();
  DWORD WriteXRefStream();

  DWORD root_ = 0, encrypt_ = 0, info_ = 0;
  BYTE id_[16] = {};
  DWORD indexFirst_ = 0, indexCount_ = 0;
  BYTE widths_[3] = {1, 1, 1};
  std::vector<DWORD> offsets_;
  DWORD blocks_ = 0;
  DWORD size_ = 0;
};

class CFile_Trailer : public CPdfObject {
 public:
  using CPdfObject::CPdfObject;
  void SetSize(DWORD n) { size_ = n; }
  void SetRoot(DWORD n) { root_ = n; }
  void SetEncrypt(DWORD n) { encrypt_ = n; }
  void SetInfo(DWORD n) { info_ = n; }
  void SetDocumentId(const BYTE id[16]);
  void SetStartXref(DWORD offset) { startXref_ = offset; }
  // The table form's trailer through "%%EOF"; 1, or 0 and nothing while /Size is 0.
  DWORD WriteObjectInfo() override;
  // "startxref", the offset and "%%EOF" only (the stream form); 1.
  DWORD WriteStartXref();

 private:
  DWORD size_ = 0, root_ = 0, encrypt_ = 0, info_ = 0;
  BYTE id_[16] = {};
  DWORD startXref_ = 0;
};

class CCatalog : public CPdfObject {
 public:
  using CPdfObject::CPdfObject;
  void SetPages(DWORD n) { pages_ = n; }
  // A non-zero level adds the developer extensions entry of the 1.7 base version (level 3 for
  // 256-bit AES), which readers need to accept revision 5 security.
  void SetExtensionLevel(DWORD level) { extensionLevel_ = level; }
  // Nothing and 0 while the page-tree root is 0.
  DWORD WriteObjectInfo() override;

 private:
  char type_[16] = "Catalog";
  DWORD pages_ = 0;
  DWORD extensionLevel_ = 0;
};

class CPageTree : public CPdfObject {
 public:
  static constexpr DWORD kMaxKids = 10;
  static constexpr DWORD kNoKid = 0xFFFFFFFF;

  explicit CPageTree(CPdfWriter* writer = nullptr, DWORD objectNumber = 0);
  void AddKid(DWORD objectNumber);
  void AddCount(DWORD n);  // n = 0 resets /Count
  DWORD GetCount() const { return count_; }
  void SetParent(DWORD n) { parent_ = n; }
  DWORD GetParent() const { return parent_; }
  void SetMediaBox(DWORD width, DWORD height);
  void SetRoot() { root_ = true; }
  bool IsRoot() const { return root_; }
  bool IsFull() const { return kidCount_ >= kMaxKids; }
  DWORD GetKidCount() const { return kidCount_; }
  DWORD GetKid(DWORD k) const { return k < kMaxKids ? kids_[k] : kNoKid; }
  DWORD WriteObjectInfo() override;

 private:
  char type_[16] = "Pages";
  DWORD parent_ = 0;
  DWORD kids_[kMaxKids];
  DWORD count_ = 0;
  DWORD width_ = 0, height_ = 0;
  DWORD kidCount_ = 0;
  bool mediaBox_ = false;
  bool root_ = false;
};

// The nodes above the leaves, made at document end: leaves group ten to a parent, level by
// level, until at most ten remain, which become the kids of a new root; one leaf is itself the
// root. nextNumber hands out object numbers (bottom level first, the root last).
struct PDF_PAGE_TREE {
  CPageTree* root = nullptr;  // a leaf, or levels.back()[0]
  // The new levels, bottom first; the last holds only the root when one was made.
  std::vector<std::vector<std::unique_ptr<CPageTree>>> levels;
};
PDF_PAGE_TREE BuildPageTree(CPdfWriter* writer, const std::vector<CPageTree*>& leaves,
                            const std::function<DWORD()>& nextNumber, DWORD width, DWORD height);
