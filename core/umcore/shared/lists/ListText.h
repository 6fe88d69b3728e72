// Texts in the fixed fields of stored list records and list files, and the CSV helpers of the
// list files. A field is outside input: it is read up to its NUL or, without one, cut within
// its width at a character boundary, never past its own bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace qv::lists {

// Cuts a narrow text to at most `limit` bytes without splitting a double-byte character of
// the code page (a lead byte whose trail byte would fall outside is dropped).
std::string CutNarrow(std::string_view text, size_t limit, UINT codePage);

// The text of a narrow field of `width` bytes: up to its NUL, or the first width - 1 bytes cut
// at a character boundary when it has none.
std::string FieldNarrow(const void* field, size_t width, UINT codePage);
// The text of a UTF-16 field of `chars` characters (little-endian, no alignment promised): up
// to its NUL, or the first chars - 1 characters without a split surrogate pair.
std::u16string FieldWide(const void* field, size_t chars);

// Writes a text into a narrow field, cut to width - 1 bytes at a character boundary, the rest
// zeroed.
void PutNarrow(void* field, size_t width, std::string_view text, UINT codePage);
void PutWide(void* field, size_t chars, std::u16string_view text);

// The 8-bit form of a list-file text: the code page's conversion, or the low bytes when none
// is set (code page 0).
std::string ToListNarrow(std::u16string_view text, UINT codePage);
std::u16string ToListWide(std::string_view text, UINT codePage);

// ---- CSV list files

// The next field of a line from *cursor: a field that starts with a double quote is quoted
// (that quote skipped; every double quote toggles inside and outside). It ends at the first
// comma outside quotes, CR, LF or the end; in a quoted field a double quote just before the
// end is dropped. The cursor moves behind the separator (or stays at the end).
std::string_view NextCsvField(std::string_view line, size_t* cursor);
// The field behind one leading apostrophe.
std::string_view SkipApostrophe(std::string_view field);
// Each pair of double quotes becomes one.
std::string UndoubleQuotes(std::string_view field);
// Each double quote is written twice.
std::string DoubleQuotes(std::string_view text);
std::u16string DoubleQuotes(std::u16string_view text);
// True when no byte has its high bit set.
bool IsAsciiText(std::string_view text);

// Lines of a list file held in memory, read as the list files' line reader reads them: a line
// counts only when it ends with CR LF and holds at most `limit` bytes with its CR LF; a CR
// that no LF follows stays in the line.
class ListLineReader {
 public:
  explicit ListLineReader(std::string_view bytes) : bytes_(bytes) {}
  // The next line without its CR LF; false when none is complete or it is too long.
  bool Next(size_t limit, std::string_view* line);
  bool AtEnd() const { return at_ >= bytes_.size(); }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
};

// The header line texts of a CSV list file: the driver's name and its version text.
struct ListCsvHeader {
  std::u16string driverName;
  std::u16string versionText;
};

// A decimal number read from the start of a header field as the C library reads one: leading
// blanks and a sign allowed, stopping at the first non-digit; 0 without digits. Values beyond
// a million are held at a million plus one.
long LeadingNumber(std::string_view text);

// Splits at every comma, CR and LF, runs of them counting as one separator (header lines).
std::string_view NextHeaderField(std::string_view line, size_t* cursor);

}  // namespace qv::lists
