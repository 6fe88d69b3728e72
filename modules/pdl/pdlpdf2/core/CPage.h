// CPage: a page object with its content stream and resource dictionary (owned, made on first
// drawing), and the helpers that append numbers, text and literal strings to its content.
#pragma once

#include <memory>
#include <string>

#include "PdfResources.h"

// Formats x as a content-stream number: the fixed form (thousandths, truncated toward zero,
// trailing zeros dropped) or the plain form (0 and 1 as integers, else two decimals).
std::string FormatPdfNumber(float x, bool fixedForm);

class CPage : public CPdfObject {
 public:
  using CPdfObject::CPdfObject;

  void SetParent(DWORD n) { parent_ = n; }
  DWORD GetParent() const { return parent_; }
  void CreateContent(DWORD objectNumber);
  void CreateResources(DWORD objectNumber);
  void SetBaseMatrix(const float matrix[6]);
  const float* GetBaseMatrix() const { return matrix_; }
  void SetMediaBox(DWORD width, DWORD height, bool ownBox);
  DWORD AddContentFilter(DWORD id);
  void MarkColor() { color_ = true; }
  bool HasColor() const { return color_; }
  DWORD GetContentNumber() const { return content_ ? content_->GetObjectNumber() : 0; }
  DWORD GetResourcesNumber() const { return resources_ ? resources_->GetObjectNumber() : 0; }
  CContent* GetContent() { return content_.get(); }
  CResource* GetResources() { return resources_.get(); }
  const PDF_RESOURCE_ENTRY* GetResourceList(int type, DWORD* count) const;
  // Registers a resource; extra is OR-ed into the ProcSet bits. False without a dictionary.
  bool AddResource(DWORD nameNumber, DWORD objectNumber, int type, DWORD extra);
  DWORD WriteContent();
  DWORD WriteResources();
  DWORD WriteObjectInfo() override;

  // Content helpers: bytes appended, 0 without a content stream.
  DWORD WriteByte(int c);
  DWORD WriteText(const char* text);
  DWORD WriteFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void WriteNumber(float value, bool trailingSpace, bool fixedForm);
  DWORD WriteLiteral(const char* text, DWORD length);

 private:
  char type_[16] = "Page";
  DWORD parent_ = 0;
  DWORD width_ = 0, height_ = 0;
  std::unique_ptr<CContent> content_;
  std::unique_ptr<CResource> resources_;
  float matrix_[6] = {1, 0, 0, 1, 0, 0};
  bool ownMediaBox_ = false;
  bool color_ = false;
};
