/*
 * Holds one page's dictionary and passes drawing text on to the content stream it owns.
 * CreateContent and CreateResources must run before the helpers have any effect; without the
 * object concerned they do nothing and report 0, null or false. Content, resources and the page
 * are three separate objects with a write call each, and the page names the other two by object
 * number only.
 */
#include "CPage.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// In the fixed form 12.3456 becomes 12345 thousandths and then "12.345", while 0.7 gives "0.699",
// since the nearest float lies just below 0.7 and the rest is cut off, not rounded. The plain form
// gives "0.70".
std::string FormatPdfNumber(float x, bool fixedForm) {
  char text[32];
  if (!fixedForm) {
    if (x == 0.0f || x == 1.0f) std::snprintf(text, sizeof text, "%d", static_cast<int>(x));
    else std::snprintf(text, sizeof text, "%0.2f", static_cast<double>(x));
    return text;
  }
  // Extended precision so that the product is the single-precision value's exact thousandths.
  const long double scaled = static_cast<long double>(x) * 1000.0L;
  // Written as a negated range test so that NaN, which fails both comparisons, also ends here.
  // Converting such a value to an integer below would be undefined.
  if (!(scaled > -9.2e18L && scaled < 9.2e18L)) return "0";
  const long long d = static_cast<long long>(scaled);
  if (d == 0) return "0";
  const unsigned long long a = d < 0 ? 0ull - static_cast<unsigned long long>(d) : static_cast<unsigned long long>(d);
  std::string out;
  // The prefix supplies the zeros to_string leaves out: 7 thousandths become "0.007", 50 become
  // "0.050".
  if (a < 10) out = "0.00" + std::to_string(a);
  else if (a < 100) out = "0.0" + std::to_string(a);
  else if (a < 1000) out = "0." + std::to_string(a);
  else if (a % 1000 == 0) out = std::to_string(a / 1000);
  else {
    out = std::to_string(a);
    out.insert(out.size() - 3, ".");
  }
  // Only text with a point is trimmed, or "100" would shrink to "1". Whole numbers were written
  // without a point above, so a nonzero decimal always remains and the point is never left bare.
  if (out.find('.') != std::string::npos) {
    while (out.back() == '0') out.pop_back();
  }
  return d < 0 ? "-" + out : out;
}

// An earlier stream is destroyed here, and pointers got from GetContent go with it.
void CPage::CreateContent(DWORD objectNumber) { content_ = std::make_unique<CContent>(writer_, objectNumber); }

void CPage::CreateResources(DWORD objectNumber) { resources_ = std::make_unique<CResource>(writer_, objectNumber); }

void CPage::SetBaseMatrix(const float matrix[6]) { std::memcpy(matrix_, matrix, sizeof matrix_); }

// The size is written only when ownBox is set; otherwise the page dictionary carries no MediaBox
// of its own.
void CPage::SetMediaBox(DWORD width, DWORD height, bool ownBox) {
  width_ = width;
  height_ = height;
  ownMediaBox_ = ownBox;
}

DWORD CPage::AddContentFilter(DWORD id) { return content_ ? content_->SetFilter(id) : 0; }

const PDF_RESOURCE_ENTRY* CPage::GetResourceList(int type, DWORD* count) const {
  if (!resources_) {
    if (count != nullptr) *count = 0;
    return nullptr;
  }
  return resources_->GetResourceList(type, count);
}

// The ProcSet bits are added only once the entry itself has been had.
bool CPage::AddResource(DWORD nameNumber, DWORD objectNumber, int type, DWORD extra) {
  if (!resources_ || resources_->GetAccessPointer(nameNumber, objectNumber, type) == nullptr) return false;
  resources_->AddProcSet(extra);
  return true;
}

DWORD CPage::WriteContent() { return content_ ? content_->WriteObjectInfo() : 0; }

DWORD CPage::WriteResources() { return resources_ ? resources_->WriteObjectInfo() : 0; }

DWORD CPage::WriteObjectInfo() {
  if (writer_ == nullptr) return 0;
  const DWORD at = WriteObjectHeader();
  WriteReference("Parent", parent_);
  if (content_) WriteReference("Contents", content_->GetObjectNumber());
  if (resources_) WriteReference("Resources", resources_->GetObjectNumber());
  if (ownMediaBox_) writer_->WriteFormat("/%s[0 0 %u %u]", "MediaBox", width_, height_);
  WriteNameEntry("Type", type_);
  WriteObjectTrailer();
  return at;
}

DWORD CPage::WriteByte(int c) {
  if (!content_) return 0;
  // Passed with a length, not as a string, so a zero byte can be written too.
  const BYTE b = static_cast<BYTE>(c);
  return content_->WriteStream(&b, 1);
}

DWORD CPage::WriteText(const char* text) { return content_ ? content_->WriteStream(text) : 0; }

DWORD CPage::WriteFormat(const char* format, ...) {
  if (!content_) return 0;
  char text[1024];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (n <= 0) return 0;
  // vsnprintf returns the length the whole text would have had: for 2000 characters the buffer
  // holds 1023 and the terminator, and 1023 are written.
  return content_->WriteStream(reinterpret_cast<const BYTE*>(text),
                               static_cast<DWORD>(n < static_cast<int>(sizeof text) ? n : sizeof text - 1));
}

void CPage::WriteNumber(float value, bool trailingSpace, bool fixedForm) {
  if (!content_) return;
  std::string text = FormatPdfNumber(value, fixedForm);
  if (trailingSpace) text += ' ';
  content_->WriteStream(text.c_str());
}

DWORD CPage::WriteLiteral(const char* text, DWORD length) {
  if (!content_ || text == nullptr) return 0;
  // A length of 0 means measure up to the terminator, so text containing zero bytes needs its
  // length given.
  if (length == 0) length = static_cast<DWORD>(std::strlen(text));
  if (length == 0) return 0;
  std::string out = "(";
  for (DWORD k = 0; k < length; ++k) {
    const char c = text[k];
    // A PDF reader takes a raw carriage return inside a literal string as a line feed, so line
    // ends are written as escapes. Parentheses and backslashes get a backslash, which keeps them
    // from ending the string early.
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else {
      if (c == '(' || c == ')' || c == '\\') out += '\\';
      out += c;
    }
  }
  out += ')';
  return content_->WriteStream(reinterpret_cast<const BYTE*>(out.data()), static_cast<DWORD>(out.size()));
}
