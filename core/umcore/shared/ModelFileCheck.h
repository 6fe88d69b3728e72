// The seal of a compiled model file: the file format named in BASE_FEATURES and the FILE_CHECK
// record that ends a sealed file (the count of the records before it and a CRC-32 of the file
// up to its checksum). Files of the older format carry neither and are read as before.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/types.h"

// Offset of the first record: after the language-level line when the file starts with "*Lang",
// and after the 16-byte header. May lie beyond a file shorter than its header.
size_t ModelRecordStart(std::span<const BYTE> file);

// CRC-32 (ISO-HDLC: zlib's crc32) of the bytes.
DWORD ModelFileChecksum(std::span<const BYTE> bytes);

// Seals a file image as the compiler writes it (header, then records that walk): its last
// BASE_FEATURES record is marked with the checked format and a FILE_CHECK record is appended.
// An image without BASE_FEATURES (never a compiled file) stays in the older format.
void SealModelImage(std::vector<BYTE>& image);

// Why the file disagrees with its format, or empty: a sealed file without its FILE_CHECK record
// at the end (cut short), with another record count or checksum (cut or changed), a FILE_CHECK
// record in a file of the older format, or a format this reader does not know. Records that do
// not walk (tag, sizes) are an error too. format receives the file's format (0: older).
std::string CheckModelFileSeal(std::span<const BYTE> file, WORD* format = nullptr);
