// The job that pjlheader writes the header for, as a JSON description gives it:
//
//   { "printer": "QW 7655C MFP",          the installed printer (default: the demo colour one)
//     "header": "full" | "short",         the full 39-step header or the data-copier one
//     "language": "pclxl" | "pcl5c" | "pcl5e" | "pdf",
//     "document": "Report.doc",           the document name the spooler has
//     "clock": "2026-12-15 18:57:55.250", local time of the job (fixed; UTC offset 0)
//     "trailer": true,                    write the document end after the header
//     "base": { "ColorPrinter": 1 },      BASE_FEATURES values by their model-file key
//     "main": { "436:16": 3, "100:text:80": "Name" },  main settings: offset:bits or offset:text:size
//     "setup": { "8:32": 2 },             setup-block values, the same form
//     "devmode": { "dmCopies": 2 },       public DEVMODE fields by name
//     "handover": { "QvManageCode": "1234" } }  values the print-time prompts hand over
//
// Every key is checked before anything is used: an unknown key, a field outside its block or
// a value that does not fit its width is an error with its name.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "JsonValue.h"
#include "platform/types.h"

namespace qv::pjl {

struct BLOCK_FIELD {
  DWORD offset = 0;
  int bits = 0;      // 8, 16 or 32; 0 for a text
  DWORD size = 0;    // the text field's size in bytes, its terminator included
  int64_t value = 0;
  std::string text;  // bytes as given (UTF-8 of the description)
};

struct HAND_OVER {
  std::string name;
  bool isNumber = false;
  DWORD number = 0;
  std::string text;
};

struct JOB_CASE {
  std::string printer = "QW 7655C MFP";
  bool shortHeader = false;
  int language = 0;
  std::string document = "Document";
  bool hasClock = false;
  SYSTEMTIME clock{};
  bool trailer = true;
  std::vector<std::pair<std::string, LONG>> base;
  std::vector<BLOCK_FIELD> main;
  std::vector<BLOCK_FIELD> setup;
  std::vector<std::pair<std::string, LONG>> devmode;
  std::vector<HAND_OVER> handover;
};

// The DEVMODE fields a description may set, with their offsets and widths.
struct DEVMODE_FIELD {
  const char* name;
  DWORD offset;
  int bits;
};
const std::vector<DEVMODE_FIELD>& DevModeFields();

// False with a message naming the key at fault.
bool ReadJobCase(std::string_view json, JOB_CASE& out, std::string& error);

}  // namespace qv::pjl
