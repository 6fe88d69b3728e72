// Helpers for the model data tests: texts written as lines, compiled in memory, and records
// built by hand from the record layouts to compare with.
#pragma once

#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "ModelData.h"
#include "ModelRecords.h"

namespace modeltest {

// Lines joined with CR LF, as model texts are written.
inline std::u16string Text(std::initializer_list<const char16_t*> lines) {
  std::u16string t;
  for (const char16_t* l : lines) {
    t += l;
    t += u"\r\n";
  }
  return t;
}

// The compiled records of a text as the compiler made them (no file header, not sealed); empty
// when the compilation fails.
inline std::vector<BYTE> Compile(const std::u16string& text, std::string* error = nullptr) {
  CModelData md;
  md.SetText(text);
  if (!md.CompileSections()) {
    if (error) *error = md.LastErrorText();
    return {};
  }
  std::vector<BYTE> records;
  for (LONG i = 0; i < md.Records().GetCount(); ++i) {
    const BYTE* rec = md.Records().GetAt(i);
    MODEL_RECORD_HEADER h;
    std::memcpy(&h, rec, sizeof h);
    records.insert(records.end(), rec, rec + h.dwSize);
  }
  return records;
}

// The first record of a type in a record run, or empty.
inline std::vector<BYTE> FindRecord(const std::vector<BYTE>& records, SHORT type, int nth = 0) {
  size_t off = 0;
  while (off + 12 <= records.size()) {
    MODEL_RECORD_HEADER h;
    std::memcpy(&h, records.data() + off, sizeof h);
    if (h.dwSize < 12 || off + h.dwSize > records.size()) break;
    if (h.wType == type && nth-- == 0) {
      return std::vector<BYTE>(records.begin() + static_cast<std::ptrdiff_t>(off),
                               records.begin() + static_cast<std::ptrdiff_t>(off + h.dwSize));
    }
    off += h.dwSize;
  }
  return {};
}

inline std::vector<std::pair<SHORT, SHORT>> TypesAndIndexes(const std::vector<BYTE>& records) {
  std::vector<std::pair<SHORT, SHORT>> out;
  size_t off = 0;
  while (off + 12 <= records.size()) {
    MODEL_RECORD_HEADER h;
    std::memcpy(&h, records.data() + off, sizeof h);
    if (h.dwSize < 12) break;
    out.emplace_back(h.wType, h.wIndex);
    off += h.dwSize;
  }
  return out;
}

// A record written by hand: a zeroed block with its header.
struct Rec {
  std::vector<BYTE> b;
  Rec(SHORT type, SHORT index, DWORD size) : b(size) {
    MODEL_RECORD_HEADER h{type, index, size, MODEL_RECORD_TAG};
    std::memcpy(b.data(), &h, sizeof h);
  }
  Rec& u8(size_t off, BYTE v) {
    b[off] = v;
    return *this;
  }
  Rec& u16(size_t off, WORD v) {
    std::memcpy(&b[off], &v, 2);
    return *this;
  }
  Rec& u32(size_t off, DWORD v) {
    std::memcpy(&b[off], &v, 4);
    return *this;
  }
  Rec& wide(size_t off, const std::u16string& s) {
    for (size_t i = 0; i < s.size(); ++i) u16(off + 2 * i, s[i]);
    return *this;
  }
  Rec& bytes(size_t off, const std::string& s) {
    std::memcpy(&b[off], s.data(), s.size());
    return *this;
  }
};

inline WORD U16At(const std::vector<BYTE>& r, size_t off) {
  WORD v;
  std::memcpy(&v, &r.at(off + 1) - 1, 2);
  return v;
}
inline DWORD U32At(const std::vector<BYTE>& r, size_t off) {
  DWORD v;
  std::memcpy(&v, &r.at(off + 3) - 3, 4);
  return v;
}

// A sealed compiled file as the older compiler wrote it: format 0 and no FILE_CHECK record.
inline std::vector<BYTE> OlderFormat(const std::vector<BYTE>& sealed) {
  std::vector<BYTE> f(sealed.begin(), sealed.end() - static_cast<std::ptrdiff_t>(sizeof(MODEL_FILE_CHECK)));
  f[MDX_HEADER_SIZE + MODEL_BASE_FILE_FORMAT_OFFSET] = 0;
  f[MDX_HEADER_SIZE + MODEL_BASE_FILE_FORMAT_OFFSET + 1] = 0;
  return f;
}

inline std::vector<BYTE> ReadFileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::string& path, const std::vector<BYTE>& data) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// A UTF-16LE file image with the byte-order mark.
inline std::vector<BYTE> FileImage(const std::u16string& text) {
  std::vector<BYTE> f{0xFF, 0xFE};
  for (char16_t c : text) {
    f.push_back(static_cast<BYTE>(c & 0xFF));
    f.push_back(static_cast<BYTE>(c >> 8));
  }
  return f;
}

}  // namespace modeltest
