/*
 * Seals a compiled model image with a closing FILE_CHECK record and later verifies that seal. Both
 * directions use the same walk over the record chain, which finds the format word, the check
 * records and the record count. The checksum covers every byte of the file except the last four,
 * which hold the checksum itself.
 */
#include "ModelFileCheck.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

#include "ModelRecords.h"

namespace {

std::string Hex(DWORD v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(v));
  return buf;
}

struct Walk {
  std::string error;
  size_t records = 0;           // every record, FILE_CHECK ones included
  // Records begin after the file header, so offset 0 is free to mean none.
  size_t base = 0;              // offset of the last BASE_FEATURES record, 0 for none
  size_t lastRecord = 0;        // offset of the last record, 0 for none
  std::vector<size_t> checks;   // offsets of the FILE_CHECK records
};

// Stops at the first broken record and reports it in error; the other members then describe only
// the part before it.
Walk WalkRecords(std::span<const BYTE> file) {
  Walk w;
  const size_t start = ModelRecordStart(file);
  if (file.size() < start) {
    w.error = "the file is shorter than its header";
    return w;
  }
  for (size_t off = start; off < file.size();) {
    const size_t left = file.size() - off;
    const BYTE* rec = file.data() + off;
    if (left < sizeof(MODEL_RECORD_HEADER) || MdGet<DWORD>(rec + 8) != MODEL_RECORD_TAG) {
      w.error = "record at offset " + std::to_string(off) + " is no record";
      return w;
    }
    const DWORD size = MdGet<DWORD>(rec + 4);
    // A size of at least one header makes the loop advance, and a size within the remaining bytes
    // keeps the next offset inside the file.
    if (size < sizeof(MODEL_RECORD_HEADER) || size > left) {
      w.error = "record at offset " + std::to_string(off) + " runs past the end of the file";
      return w;
    }
    const auto type = MdGet<SHORT>(rec);
    // A BASE_FEATURES record that is too short is not remembered, so the callers see the file as
    // having none.
    if (type == MDT_BASE_FEATURES && size >= MD_BASE_FIXED_SIZE) w.base = off;
    if (type == MDT_FILE_CHECK) w.checks.push_back(off);
    w.lastRecord = off;
    ++w.records;
    off += size;
  }
  return w;
}

}  // namespace

// The result may exceed the file's size, so compare the two before using it.
size_t ModelRecordStart(std::span<const BYTE> file) {
  const bool line = file.size() >= 5 && std::memcmp(file.data(), "*Lang", 5) == 0;
  return (line ? MDX_LANGUAGE_LEVEL_SIZE : 0) + MDX_HEADER_SIZE;
}

DWORD ModelFileChecksum(std::span<const BYTE> bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // crc32 takes at most 4 GiB a call; model files are far smaller, but the loop keeps it exact.
  constexpr size_t kChunk = 1u << 30;
  for (size_t at = 0; at < bytes.size(); at += kChunk) {
    const size_t n = bytes.size() - at < kChunk ? bytes.size() - at : kChunk;
    // Passing the running value back in gives the same result as one call over all the bytes.
    crc = crc32(crc, bytes.data() + at, static_cast<uInt>(n));
  }
  return static_cast<DWORD>(crc);
}

// Leaves the image unchanged if the walk fails or finds no usable BASE_FEATURES. Call it once, as
// the last step: a second FILE_CHECK record or any later change makes CheckModelFileSeal refuse
// the file.
void SealModelImage(std::vector<BYTE>& image) {
  const Walk w = WalkRecords(image);
  if (!w.error.empty() || w.base == 0) return;
  const WORD format = MODEL_FILE_FORMAT_CHECKED;
  // The format word is covered by the checksum, so it must be set before that is computed.
  std::memcpy(image.data() + w.base + MODEL_BASE_FILE_FORMAT_OFFSET, &format, sizeof format);
  MODEL_FILE_CHECK check{{MDT_FILE_CHECK, 0, sizeof(MODEL_FILE_CHECK), MODEL_RECORD_TAG},
                         static_cast<DWORD>(w.records), 0};
  const size_t at = image.size();
  image.resize(at + sizeof check);
  // Copied in first so that the checksum also covers this record's header and count; the second
  // copy below adds the checksum.
  std::memcpy(image.data() + at, &check, sizeof check);
  check.dwChecksum = ModelFileChecksum(std::span<const BYTE>(image).first(image.size() - sizeof(DWORD)));
  std::memcpy(image.data() + at, &check, sizeof check);
}

// Returns an empty string for an accepted file, otherwise the first problem found. formatOut may
// be null and stays 0 if the walk fails.
std::string CheckModelFileSeal(std::span<const BYTE> file, WORD* formatOut) {
  if (formatOut) *formatOut = 0;
  const Walk w = WalkRecords(file);
  if (!w.error.empty()) return w.error;
  const WORD format = w.base ? MdGet<WORD>(file.data() + w.base + MODEL_BASE_FILE_FORMAT_OFFSET) : 0;
  if (formatOut) *formatOut = format;
  if (format == 0) {
    if (!w.checks.empty()) {
      return "a FILE_CHECK record at offset " + std::to_string(w.checks.front()) +
             " in a file whose BASE_FEATURES names the older format: the file is damaged";
    }
    return {};
  }
  if (format != MODEL_FILE_FORMAT_CHECKED) {
    return "file format " + std::to_string(format) + " is not one this driver reads (damaged, or newer)";
  }
  if (w.checks.empty()) return "the FILE_CHECK record that ends the file is missing: the file is cut short";
  const size_t at = w.checks.front();
  if (w.checks.size() > 1 || at != w.lastRecord) {
    return "the FILE_CHECK record at offset " + std::to_string(at) + " is not the last record";
  }
  MODEL_FILE_CHECK check;
  if (file.size() - at != sizeof check) {
    return "the FILE_CHECK record holds " + std::to_string(file.size() - at) + " bytes, not " +
           std::to_string(sizeof check);
  }
  std::memcpy(&check, file.data() + at, sizeof check);
  if (check.hdr.wIndex != 0) return "the FILE_CHECK record has index " + std::to_string(check.hdr.wIndex);
  // The stored count leaves out the FILE_CHECK record, while the walk includes it: five records
  // and the seal give 6 - 1 = 5.
  if (check.dwRecordCount != w.records - 1) {
    return "the FILE_CHECK record counts " + std::to_string(check.dwRecordCount) + " records, the file holds " +
           std::to_string(w.records - 1);
  }
  const DWORD crc = ModelFileChecksum(file.first(file.size() - sizeof(DWORD)));
  if (crc != check.dwChecksum) {
    return "checksum " + Hex(crc) + " differs from the recorded " + Hex(check.dwChecksum) +
           ": the file was changed after it was compiled";
  }
  return {};
}
