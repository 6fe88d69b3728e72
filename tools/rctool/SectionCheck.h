// The checks of `rctool check`, which `rctool build` runs on what it writes: the directory, and
// every resource by its type (templates parse and their control ids are unique, text tables
// read as the driver's reader reads them, PNGs, bitmaps and icons decode, XML parses with
// DTDs refused).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/resource_formats.h"

namespace rctool {

// What `check` and `dump` read: a library's resource section, or a section file written by
// `build` (it starts with the directory). False with the reason.
bool LoadSection(const std::string& path, std::vector<BYTE>& section, std::string* why);

// The entry's bytes (the entry comes from ParseResourceSection over the same section).
std::span<const BYTE> EntryBytes(std::span<const BYTE> section, const qv::platform::ResourceEntry& entry);

// The entry that names (type, number) in a language, or any language when none matches; null
// when there is none.
const qv::platform::ResourceEntry* FindEntry(const std::vector<qv::platform::ResourceEntry>& entries, WORD type,
                                             WORD number, WORD language);

// Every problem as "RESOURCE: reason" ("DIALOG 254 language 1041: control id 1001 is used by
// items 2 and 5"), or "resource section: reason" when the directory itself is damaged.
std::vector<std::string> CheckSection(std::span<const BYTE> section);

// XML through the platform's DOM (DTDs refused); false with the parser's reason.
bool CheckXml(std::span<const BYTE> bytes, std::string* why);

}  // namespace rctool
