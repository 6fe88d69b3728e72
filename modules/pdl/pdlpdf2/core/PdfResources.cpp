/*
 * Collects the named resources of a page and writes them, with the small objects beside them,
 * through the shared PDF writer. Entries gather per type in CResource, and WriteObjectInfo later
 * turns them into one dictionary. The writing methods return the offset at which their object
 * starts, or 0 without a writer.
 */
#include "PdfResources.h"

#include <cstring>
#include <new>

namespace {

struct ResourceKind {
  const char* key;
  const char* prefix;
};

// Indexed by resource type minus 1, like lists_, so the order must match the PDF_RES constants.
constexpr ResourceKind kKinds[5] = {
    {"Font", "TT"}, {"Pattern", "P"}, {"XObject", "Im"}, {"ColorSpace", "Cs"}, {"ExtGState", "GS"}};

// Index b names bit 1 << b: a procSet_ of 5 is written as /PDF/ImageB.
constexpr const char* kProcSetNames[5] = {"PDF", "Text", "ImageB", "ImageC", "ImageI"};

}  // namespace

// The name number alone identifies an entry: a known one keeps its first object number and the one
// passed is ignored. The pointer holds only until a later append makes the list reallocate.
PDF_RESOURCE_ENTRY* CResource::GetAccessPointer(DWORD nameNumber, DWORD objectNumber, int type) {
  if (type < PDF_RES_FONT || type > PDF_RES_EXTGSTATE) return nullptr;
  auto& list = lists_[type - 1];
  for (auto& entry : list) {
    if (entry.nameNumber == nameNumber) return &entry;
  }
  try {
    if (list.size() == list.capacity()) list.reserve(list.capacity() + kGrowBy);
    list.push_back({nameNumber, objectNumber});
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return &list.back();
}

const PDF_RESOURCE_ENTRY* CResource::GetResourceList(int type, DWORD* count) const {
  if (type < PDF_RES_FONT || type > PDF_RES_EXTGSTATE) {
    if (count != nullptr) *count = 0;
    return nullptr;
  }
  const auto& list = lists_[type - 1];
  if (count != nullptr) *count = static_cast<DWORD>(list.size());
  return list.empty() ? nullptr : list.data();
}

DWORD CResource::WriteObjectInfo() {
  if (writer_ == nullptr) return 0;
  const DWORD at = WriteObjectHeader();
  for (int t = 0; t < 5; ++t) {
    if (lists_[t].empty()) continue;
    writer_->WriteFormat("/%s", kKinds[t].key);
    writer_->WriteText("<<");
    // Font name number 3 for object 12 gives "/TT3 12 0 R".
    for (const auto& e : lists_[t])
      writer_->WriteFormat("/%s%u %u %s", kKinds[t].prefix, e.nameNumber, e.objectNumber, "0 R");
    writer_->WriteText(">>");
  }
  writer_->WriteFormat("/%s%s", "ProcSet", "[");
  for (int b = 0; b < 5; ++b) {
    if (procSet_ & (1u << b)) writer_->WriteFormat("/%s", kProcSetNames[b]);
  }
  writer_->WriteText("]");
  WriteObjectTrailer();
  return at;
}

DWORD CColorSpace::WriteObjectInfo() {
  if (writer_ == nullptr) return 0;
  offset_ = writer_->WriteFormat("%u 0 obj\n", objectNumber_);
  writer_->WriteFormat("[/%s/%s]\nendobj\n", "Pattern", "DeviceRGB");
  return offset_;
}

void CExtGState::SetHash(const BYTE hash[16]) { std::memcpy(hash_, hash, 16); }

DWORD CExtGState::WriteObjectInfo() {
  if (writer_ == nullptr) return 0;
  const DWORD at = WriteObjectHeader();
  // Thousandths become a fraction with two decimals: 500 is written as 0.50, and 254 as 0.25.
  writer_->WriteFormat("/%s %0.2f", "CA", strokeAlpha_ / 1000.0);
  writer_->WriteFormat("/%s %0.2f", "ca", fillAlpha_ / 1000.0);
  if (!blend_.empty()) writer_->WriteFormat("/%s/%s", "BM", blend_.c_str());
  WriteNameEntry("Type", type_);
  WriteObjectTrailer();
  return at;
}

DWORD CLength::WriteObjectInfo() {
  // A value of 0 returns before offset_ is set, so the object keeps the offset it had.
  if (writer_ == nullptr || value_ == 0) return 0;
  offset_ = writer_->WriteFormat("%u 0 obj\r%d\rendobj\r", objectNumber_, static_cast<int>(value_));
  return offset_;
}
