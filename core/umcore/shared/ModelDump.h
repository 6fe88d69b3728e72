// Structural check and readable dump of a compiled model data file, for mdxtool and tests.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/types.h"

struct ModelCheckResult {
  std::vector<std::string> errors;    // the file is damaged: readers must refuse it
  std::vector<std::string> warnings;  // well-formed, but not what the compiler writes
  size_t records = 0;
};

// Checks every record against the file and its type's layout (sizes, counts, offsets, texts).
ModelCheckResult CheckModelImage(std::span<const BYTE> file);

// One line per record: type name and number, index, size, then the decoded fields. The
// record must have passed CheckModelImage.
std::string DescribeModelRecord(const BYTE* record);

// The whole file, one line per record; false (with the first error) for a damaged file.
bool DumpModelImage(std::span<const BYTE> file, std::string& out, std::string& error);
