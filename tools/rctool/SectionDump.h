// `rctool dump`: a resource section as text (templates in their source form, text tables as
// id and text, a line on every other resource), and `--extract`, which writes each resource
// as a file a picture or text tool can read.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/resource_formats.h"

namespace rctool {

// The dump of a section whose directory parsed into entries.
std::string DumpSection(std::span<const BYTE> section, const std::vector<qv::platform::ResourceEntry>& entries);

// Writes <dir>/dialogs/<name>.<language>.dlg (source form), strings/….txt (the stored
// bytes), pngs/….png, bitmaps/….bmp (with a file header), icons/….ico (the group with its
// images), xml/….xml, and other/<TYPE>/….bin. Names that are not plain letters, digits and
// underscores are written in hexadecimal. False with a problem for each resource it could
// not write.
bool ExtractSection(std::span<const BYTE> section, const std::vector<qv::platform::ResourceEntry>& entries,
                    const std::string& dir, std::vector<std::string>& problems);

}  // namespace rctool
