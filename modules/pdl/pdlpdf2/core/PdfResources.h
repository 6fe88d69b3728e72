// The objects a page's content refers to by name besides images and patterns: the resource
// dictionary, the pattern colour space, graphics states, the content stream and the length
// object.
#pragma once

#include <string>
#include <vector>

#include "PdfObject.h"

// Resource types, in the order the dictionary lists them.
inline constexpr int PDF_RES_FONT = 1;
inline constexpr int PDF_RES_PATTERN = 2;
inline constexpr int PDF_RES_IMAGE = 3;
inline constexpr int PDF_RES_COLORSPACE = 4;
inline constexpr int PDF_RES_EXTGSTATE = 5;

// ProcSet bits.
inline constexpr DWORD PDF_PROCSET_PDF = 1;
inline constexpr DWORD PDF_PROCSET_TEXT = 2;
inline constexpr DWORD PDF_PROCSET_IMAGEB = 4;
inline constexpr DWORD PDF_PROCSET_IMAGEC = 8;
inline constexpr DWORD PDF_PROCSET_IMAGEI = 16;

struct PDF_RESOURCE_ENTRY {
  DWORD nameNumber;
  DWORD objectNumber;
};

class CResource : public CPdfObject {
 public:
  static constexpr DWORD kGrowBy = 64;
  using CPdfObject::CPdfObject;

  // The entry of that name number in the list of type, appended when new; null for an unknown
  // type or when the list cannot grow.
  PDF_RESOURCE_ENTRY* GetAccessPointer(DWORD nameNumber, DWORD objectNumber, int type);
  void AddProcSet(DWORD bits) { procSet_ |= bits; }
  DWORD GetProcSet() const { return procSet_; }
  const PDF_RESOURCE_ENTRY* GetResourceList(int type, DWORD* count) const;
  DWORD WriteObjectInfo() override;

 private:
  std::vector<PDF_RESOURCE_ENTRY> lists_[5];
  DWORD procSet_ = PDF_PROCSET_PDF;
};

// The pattern colour space of a page, "Cs1": [/Pattern/DeviceRGB], written with line feeds.
class CColorSpace : public CPdfObject {
 public:
  using CPdfObject::CPdfObject;
  DWORD GetNumber() const { return number_; }
  DWORD WriteObjectInfo() override;

 private:
  DWORD number_ = 1;
};

class CExtGState : public CPdfObject {
 public:
  using CPdfObject::CPdfObject;
  void SetNumber(LONG n) { number_ = n; }
  LONG GetNumber() const { return number_; }
  void SetHash(const BYTE hash[16]);
  const BYTE* GetHash() const { return hash_; }
  // Alphas in thousandths.
  void SetAlpha(DWORD fillAlpha, DWORD strokeAlpha) {
    fillAlpha_ = fillAlpha;
    strokeAlpha_ = strokeAlpha;
  }
  // A blend mode name ("Multiply"), or empty for the normal one, which is not written.
  void SetBlendMode(const std::string& name) { blend_ = name; }
  DWORD WriteObjectInfo() override;

 private:
  char type_[16] = "ExtGState";
  std::string blend_;
  DWORD fillAlpha_ = 1;
  DWORD strokeAlpha_ = 1;
  LONG number_ = -1;
  BYTE hash_[16] = {};
};

class CContent : public CPdfStream {
 public:
  using CPdfStream::CPdfStream;
};

// An indirect integer object; nothing is written for 0.
class CLength : public CPdfObject {
 public:
  using CPdfObject::CPdfObject;
  void SetValue(LONG value) { value_ = value; }
  DWORD WriteObjectInfo() override;

 private:
  LONG value_ = 0;
};
