/*
 * Writes the structural parts of a PDF file: the version line, the cross-reference data as a table
 * or a stream, the trailer, the catalog and the page tree. The objects format themselves into the
 * writer they are given, and what they refer to must be set beforehand. Object offsets and the
 * size have to be in place before the cross-reference data is written, because a size of 0 writes
 * nothing. BuildPageTree must run before the leaves are written, since it gives them the parent
 * that their dictionaries name.
 */
#include "PdfFile.h"

#include <cstring>
#include <new>

int CFile_Header::MinorVersion() const {
  // A file must start with a version line: an unknown code is written as 1.4.
  const int minor = kind_ == PDF_VERSION_17 || kind_ == PDF_VERSION_18 ? 7 : 4;
  // The higher version wins: code 0 with a required 6 gives 1.6, while code 17 with a required 6
  // stays at 1.7.
  return minor > minimum_ ? minor : minimum_;
}

DWORD CFile_Header::WriteObjectInfo() {
  if (writer_ == nullptr) return 0;
  writer_->WriteFormat("%%PDF-1.%d\r", MinorVersion());
  static const BYTE kBinaryMark[] = {0x25, 0xE2, 0xE3, 0xCF, 0xD3, 0x0D, 0x0A};
  writer_->PrintStream(kBinaryMark, sizeof kBinaryMark);
  return 1;
}

// When the allocation fails the table stays empty, and WriteObjectInfo then returns 0 unless a
// later SetXRef manages to grow it.
CFile_XRefTable::CFile_XRefTable(CPdfWriter* writer, DWORD objectNumber) : CPdfStream(writer, objectNumber) {
  SetFilter(PDF_FILTER_FLATE);
  try {
    offsets_.assign(kBlockEntries, 0);
    blocks_ = 1;
  } catch (const std::bad_alloc&) {
  }
}

// The table grows in whole blocks: object 8192 needs 8192 / 8192 + 1 = 2 blocks, or 16384 entries,
// with the new ones 0. If it cannot grow, the offset is dropped and the number later counts as
// free.
void CFile_XRefTable::SetXRef(DWORD objectNumber, DWORD offset) {
  if (objectNumber >= offsets_.size()) {
    const std::size_t blocks = objectNumber / kBlockEntries + 1;
    try {
      offsets_.resize(blocks * kBlockEntries, 0);
      blocks_ = static_cast<DWORD>(blocks);
    } catch (const std::bad_alloc&) {
      return;
    }
  }
  offsets_[objectNumber] = offset;
}

// A number outside the table gives 0, the same as one that was never written, so both come out as
// free entries.
DWORD CFile_XRefTable::GetXRef(DWORD objectNumber) const {
  return objectNumber < offsets_.size() ? offsets_[objectNumber] : 0;
}

void CFile_XRefTable::SetSize(DWORD highestObjectNumber) {
  // Entry 0 counts as well: a highest number of 12 gives /Size 13 and /Index [0 13].
  size_ = highestObjectNumber + 1;
  indexFirst_ = 0;
  indexCount_ = size_;
}

void CFile_XRefTable::SetDocumentId(const BYTE id[16]) { std::memcpy(id_, id, 16); }

DWORD CFile_XRefTable::WriteObjectInfo() {
  if (writer_ == nullptr || offsets_.empty() || size_ == 0) return 0;
  return objectNumber_ == 0 ? WriteTable() : WriteXRefStream();
}

DWORD CFile_XRefTable::WriteTable() {
  // The return value is 0 even on success, so the position for startxref has to be read with
  // GetOffset.
  offset_ = writer_->WriteText("xref\r\n");
  writer_->WriteFormat("0 %u\n", size_);
  // Numbers taken but never written are free; the free entries form the list that starts at
  // entry 0 and ends at 0 (ISO 32000-1 7.5.4).
  std::vector<DWORD> freeNumbers;
  for (DWORD i = 1; i < size_; ++i) {
    if (GetXRef(i) == 0) freeNumbers.push_back(i);
  }
  // With size 6 and numbers 2 and 4 unused, entry 0 points to 2, entry 2 to 4, and entry 4 back to
  // 0. nextFree is raised before it is used, so each free entry names its successor and not
  // itself.
  std::size_t nextFree = 0;
  writer_->WriteFormat("%010u 65535 f \n", freeNumbers.empty() ? 0u : freeNumbers[0]);
  for (DWORD i = 1; i < size_; ++i) {
    const DWORD offset = GetXRef(i);
    if (offset != 0) {
      // An entry must be exactly 20 bytes, including the blank before the line feed, because
      // readers find entry i by multiplication.
      writer_->WriteFormat("%010u 00000 n \n", offset);
    } else {
      ++nextFree;
      writer_->WriteFormat("%010u 00000 f \n", nextFree < freeNumbers.size() ? freeNumbers[nextFree] : 0u);
    }
  }
  return 0;
}

void CFile_XRefTable::BuildStreamRows() {
  DWORD largest = 0;
  for (DWORD j = 0; j < size_; ++j) largest = GetXRef(j) > largest ? GetXRef(j) : largest;
  // The narrowest width that holds the largest offset: 70000 takes 3 bytes. The limits are strict,
  // so 255 already takes 2 bytes and the highest DWORD takes 5. The row then needs at most 1 + 5 +
  // 1 = 7 bytes, the size of the array.
  const BYTE w = largest < 255u ? 1 : largest < 65535u ? 2 : largest < 16777215u ? 3 : largest < 4294967295u ? 4 : 5;
  widths_[1] = w;
  // Earlier rows are discarded, so that the stream holds one set of rows even if something was in
  // the buffer.
  content_.Reset();
  length_ = 0;
  BYTE row[7];
  for (DWORD j = 0; j < size_; ++j) {
    const DWORD offset = j == 0 ? 0 : GetXRef(j);
    std::memset(row, 0, sizeof row);
    if (offset != 0) {
      row[0] = 1;
      // The offset goes high byte first: 0x012345 in 3 bytes becomes 01 23 45. The widening to 64
      // bits is needed for width 5, where the first shift is by 32 bits.
      for (BYTE k = 0; k < w; ++k) row[1 + k] = static_cast<BYTE>(static_cast<unsigned long long>(offset) >> (8 * (w - 1 - k)));
      row[1 + w] = 0;
    } else {
      // A free row keeps type 0 and offset 0; entry 0 is forced into this form whatever SetXRef
      // stored for it.
      row[1 + w] = 255;
    }
    WriteStream(row, 2u + w);
  }
}

DWORD CFile_XRefTable::FinalizeStream(const PDF_STREAM_PARAMS* params) {
  length_ = EncodeContent(params);
  return length_;
}

DWORD CFile_XRefTable::WriteXRefStream() {
  const DWORD at = WriteObjectHeader();
  // The stream lists its own offset too, so the header must be written and the offset stored
  // before the rows are built.
  SetXRef(objectNumber_, at);
  BuildStreamRows();
  if (FinalizeStream(nullptr) == 0) return 0;
  WriteStreamEntries();
  WriteNumberEntry("Size", size_);
  if (root_ != 0) WriteReference("Root", root_);
  if (encrypt_ != 0) WriteReference("Encrypt", encrypt_);
  if (info_ != 0) WriteReference("Info", info_);
  char hex[33];
  // Each call writes two digits and a terminator that the next call overwrites; 16 bytes end as 32
  // digits and one terminator, hence 33 characters. Both parts of /ID get the same value.
  for (int k = 0; k < 16; ++k) std::snprintf(hex + 2 * k, 3, "%02x", id_[k]);
  writer_->WriteFormat("/ID[<%s><%s>]", hex, hex);
  WriteNameEntry("Type", "XRef");
  writer_->WriteFormat("/%s[%d %d]", "Index", static_cast<int>(indexFirst_), static_cast<int>(indexCount_));
  writer_->WriteFormat("/%s[%d %d %d]", "W", widths_[0], widths_[1], widths_[2]);
  WriteStreamBody(true);
  return at;
}

void CFile_Trailer::SetDocumentId(const BYTE id[16]) { std::memcpy(id_, id, 16); }

DWORD CFile_Trailer::WriteObjectInfo() {
  if (writer_ == nullptr || size_ == 0) return 0;
  writer_->WriteText("trailer\r\n<<");
  WriteNumberEntry("Size", size_);
  WriteReference("Root", root_);
  if (encrypt_ != 0) WriteReference("Encrypt", encrypt_);
  if (info_ != 0) WriteReference("Info", info_);
  char hex[33];
  for (int k = 0; k < 16; ++k) std::snprintf(hex + 2 * k, 3, "%02x", id_[k]);
  writer_->WriteFormat("/ID[<%s><%s>]", hex, hex);
  writer_->WriteText(">>\r\n");
  return WriteStartXref();
}

DWORD CFile_Trailer::WriteStartXref() {
  if (writer_ == nullptr) return 0;
  writer_->WriteFormat("startxref\r\n%u\r\n%%%%EOF\r\n", startXref_);
  return 1;
}

DWORD CCatalog::WriteObjectInfo() {
  if (writer_ == nullptr || pages_ == 0) return 0;
  const DWORD at = WriteObjectHeader();
  WriteReference("Pages", pages_);
  WriteNameEntry("Type", type_);
  if (extensionLevel_ != 0)
    writer_->WriteFormat("/Extensions<</ADBE<</BaseVersion/1.7/ExtensionLevel %u>>>>", extensionLevel_);
  WriteObjectTrailer();
  return at;
}

CPageTree::CPageTree(CPdfWriter* writer, DWORD objectNumber) : CPdfObject(writer, objectNumber) {
  // Empty slots hold kNoKid, so GetKid answers the same for an unused slot as for an index out of
  // range.
  for (DWORD& kid : kids_) kid = kNoKid;
}

void CPageTree::AddKid(DWORD objectNumber) {
  // A kid beyond the tenth is ignored without notice; BuildPageTree therefore tests IsFull before
  // it adds to a parent.
  if (kidCount_ < kMaxKids) kids_[kidCount_++] = objectNumber;
}

void CPageTree::AddCount(DWORD n) { count_ = n == 0 ? 0 : count_ + n; }

void CPageTree::SetMediaBox(DWORD width, DWORD height) {
  width_ = width;
  height_ = height;
  mediaBox_ = true;
}

DWORD CPageTree::WriteObjectInfo() {
  if (writer_ == nullptr) return 0;
  const DWORD at = WriteObjectHeader();
  if (!root_) WriteReference("Parent", parent_);
  if (mediaBox_) writer_->WriteFormat("/%s[0 0 %u %u]", "MediaBox", width_, height_);
  WriteNumberEntry("Count", count_);
  WriteNameEntry("Type", type_);
  writer_->WriteText("/Kids[");
  for (DWORD k = 0; k < kidCount_; ++k) writer_->WriteFormat(k == 0 ? "%u 0 R" : " %u 0 R", kids_[k]);
  writer_->WriteText("]");
  WriteObjectTrailer();
  return at;
}

// 25 leaves give parents with 10, 10 and 5 kids and then a root over the three; 101 leaves give 11
// parents, then 2, then the root. The leaves are not owned here, but the new nodes belong to the
// returned levels, which must live until the nodes are written.
PDF_PAGE_TREE BuildPageTree(CPdfWriter* writer, const std::vector<CPageTree*>& leaves,
                            const std::function<DWORD()>& nextNumber, DWORD width, DWORD height) {
  PDF_PAGE_TREE tree;
  if (leaves.empty()) return tree;
  if (leaves.size() == 1) {
    // A single leaf becomes the root without a new node, so levels stays empty and no object
    // number is taken.
    tree.root = leaves[0];
  } else {
    std::vector<CPageTree*> level = leaves;
    while (level.size() > CPageTree::kMaxKids) {
      std::vector<std::unique_ptr<CPageTree>> parents;
      for (CPageTree* node : level) {
        if (parents.empty() || parents.back()->IsFull())
          parents.push_back(std::make_unique<CPageTree>(writer, nextNumber()));
        parents.back()->AddKid(node->GetObjectNumber());
        parents.back()->AddCount(node->GetCount());
        node->SetParent(parents.back()->GetObjectNumber());
      }
      level.clear();
      // The plain pointers stay valid when parents is moved into the tree, because the move passes
      // on ownership and leaves the nodes where they are.
      for (auto& p : parents) level.push_back(p.get());
      tree.levels.push_back(std::move(parents));
    }
    auto root = std::make_unique<CPageTree>(writer, nextNumber());
    for (CPageTree* node : level) {
      root->AddKid(node->GetObjectNumber());
      root->AddCount(node->GetCount());
      node->SetParent(root->GetObjectNumber());
    }
    tree.root = root.get();
    tree.levels.emplace_back();
    tree.levels.back().push_back(std::move(root));
  }
  tree.root->SetRoot();
  // Pages inherit /MediaBox from the nodes above them, so setting it on the root covers the whole
  // tree.
  tree.root->SetMediaBox(width, height);
  return tree;
}
