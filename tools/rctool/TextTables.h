// Text tables ("STRINGS" resources): their source under strings/, the bytes the tool writes and
// the check of stored tables, all by the rules of the driver's table reader:
//
// - A table is UTF-16LE after the mark FF FE, or 8-bit text whose bytes the reader takes as the
//   characters of the same value. So an 8-bit table holds ASCII and U+00A0 to U+00FF only, and
//   only those of them its language's ANSI code page has; a table starting FE FF is refused.
// - After comment lines comes one section line "[xxxx]" (four lower-case hexadecimal digits,
//   the language) at the start of a line, never the first line: the reader finds a section
//   right after a line break. A text without any section is a plain text (the legal notices)
//   and is kept whole.
// - Then entries: blanks, a decimal id up to 65535 (leading zeros allowed), blanks, and one or
//   more quoted pieces joined across blanks and line breaks; no escapes; at most 400
//   characters. Comments ("//") may stand on their own lines or after an entry; since every
//   double quote of the section opens or closes a text, a comment must hold an even number.
//
// A source is UTF-8 with the first line "#encoding ansi" or "#encoding utf-16"; lines end with
// LF or CR LF and are written with CR LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace rctool {

struct TableText {
  WORD id = 0;
  std::u16string text;
  int line = 0;
};

struct TableContents {
  bool wide = false;        // stored as UTF-16
  bool hasSection = false;  // false: a plain text
  WORD section = 0;
  std::vector<TableText> texts;  // in table order; the reader takes the first of an id
  std::u16string plain;          // the whole text, for a plain text
};

// Reads decoded table text by the reader's rules (wide left false); false with "line N:
// reason", lines counted from firstLine.
bool ScanTable(std::u16string_view text, TableContents& out, std::string* why, int firstLine = 1);

// A source file to the stored bytes. resourceLanguage gives the code page of a plain 8-bit
// text; a table's own section gives its. False with "line N: reason".
bool CompileTable(std::string_view source, WORD resourceLanguage, std::vector<BYTE>& out, std::string* why);

// Stored bytes to their contents; false with the reason a reader would fail or misread them.
bool ReadTable(const std::vector<BYTE>& stored, WORD resourceLanguage, TableContents& out, std::string* why);

}  // namespace rctool
