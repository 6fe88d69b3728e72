#include "ListText.h"

#include <algorithm>

#include "platform/text.h"

namespace qv::lists {
namespace {

bool IsLead(UINT codePage, BYTE b) { return codePage != 0 && IsDBCSLeadByteEx(codePage, b) != FALSE; }

char16_t WideAt(const BYTE* p, size_t i) { return static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8)); }

}  // namespace

std::string CutNarrow(std::string_view text, size_t limit, UINT codePage) {
  size_t i = 0;
  while (i < text.size()) {
    const size_t step = IsLead(codePage, static_cast<BYTE>(text[i])) ? 2 : 1;
    if (i + step > limit || i + step > text.size()) break;
    i += step;
  }
  return std::string(text.substr(0, i));
}

std::string FieldNarrow(const void* field, size_t width, UINT codePage) {
  if (width == 0) return {};
  const char* p = static_cast<const char*>(field);
  const size_t len = std::find(p, p + width, '\0') - p;
  if (len < width) return std::string(p, len);
  return CutNarrow(std::string_view(p, width), width - 1, codePage);
}

std::u16string FieldWide(const void* field, size_t chars) {
  const BYTE* p = static_cast<const BYTE*>(field);
  std::u16string text;
  for (size_t i = 0; i < chars; ++i) {
    const char16_t c = WideAt(p, i);
    if (c == 0) return text;
    text.push_back(c);
  }
  text.resize(chars > 0 ? chars - 1 : 0);
  if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) text.pop_back();
  return text;
}

void PutNarrow(void* field, size_t width, std::string_view text, UINT codePage) {
  BYTE* p = static_cast<BYTE*>(field);
  std::fill(p, p + width, BYTE{0});
  if (width == 0) return;
  const std::string cut = CutNarrow(text, width - 1, codePage);
  std::copy(cut.begin(), cut.end(), p);
}

void PutWide(void* field, size_t chars, std::u16string_view text) {
  BYTE* p = static_cast<BYTE*>(field);
  std::fill(p, p + 2 * chars, BYTE{0});
  if (chars == 0) return;
  size_t n = std::min(text.size(), chars - 1);
  if (n > 0 && n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  for (size_t i = 0; i < n; ++i) {
    p[2 * i] = static_cast<BYTE>(text[i] & 0xFF);
    p[2 * i + 1] = static_cast<BYTE>(text[i] >> 8);
  }
}

std::string ToListNarrow(std::u16string_view text, UINT codePage) {
  return codePage == 0 ? qv::LowBytesFromU16(text) : qv::CodePageFromU16(codePage, text);
}

std::u16string ToListWide(std::string_view text, UINT codePage) {
  return codePage == 0 ? qv::U16FromAscii(text) : qv::U16FromCodePage(codePage, text);
}

std::string_view NextCsvField(std::string_view line, size_t* cursor) {
  size_t start = std::min(*cursor, line.size());
  bool quoted = false;
  if (start < line.size() && line[start] == '"') {
    quoted = true;
    ++start;
  }
  bool inside = quoted;
  size_t end = start;
  while (end < line.size()) {
    const char c = line[end];
    if (c == '\r' || c == '\n' || (c == ',' && !inside)) break;
    if (c == '"') inside = !inside;
    ++end;
  }
  size_t fieldEnd = end;
  if (quoted && fieldEnd > start && line[fieldEnd - 1] == '"') --fieldEnd;
  *cursor = end < line.size() ? end + 1 : end;
  return line.substr(start, fieldEnd - start);
}

std::string_view SkipApostrophe(std::string_view field) {
  return !field.empty() && field[0] == '\'' ? field.substr(1) : field;
}

std::string UndoubleQuotes(std::string_view field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    out.push_back(field[i]);
    if (field[i] == '"' && i + 1 < field.size() && field[i + 1] == '"') ++i;
  }
  return out;
}

std::string DoubleQuotes(std::string_view text) {
  std::string out;
  for (char c : text) {
    out.push_back(c);
    if (c == '"') out.push_back('"');
  }
  return out;
}

std::u16string DoubleQuotes(std::u16string_view text) {
  std::u16string out;
  for (char16_t c : text) {
    out.push_back(c);
    if (c == u'"') out.push_back(u'"');
  }
  return out;
}

bool IsAsciiText(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char c) { return (static_cast<BYTE>(c) & 0x80) != 0; });
}

bool ListLineReader::Next(size_t limit, std::string_view* line) {
  // Only the first `limit` bytes can hold the CR LF of a line short enough.
  const std::string_view window = bytes_.substr(at_, limit);
  const size_t end = window.find("\r\n");
  if (end == std::string_view::npos) return false;
  *line = window.substr(0, end);
  at_ += end + 2;
  return true;
}

long LeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = std::min(value * 10 + (text[i] - '0'), 1000001L);
  }
  return negative ? -value : value;
}

std::string_view NextHeaderField(std::string_view line, size_t* cursor) {
  auto sep = [](char c) { return c == ',' || c == '\r' || c == '\n'; };
  size_t start = std::min(*cursor, line.size());
  while (start < line.size() && sep(line[start])) ++start;
  size_t end = start;
  while (end < line.size() && !sep(line[end])) ++end;
  *cursor = end;
  return line.substr(start, end - start);
}

}  // namespace qv::lists
