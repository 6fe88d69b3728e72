/*
 * Reads the font file through bounds-checked offsets, chooses which file a model uses, and loads
 * it. ReadU16, ReadU32 and Fits are the base: the entry, field and glyph-set lookups first check
 * an offset's own place and then the place it points to. ChooseDeviceFontFile works on a model
 * record rather than on the font file and gives a bare name, to which the caller adds the
 * directory. ReadWholeFile fills the vector that a CFdfImage can then view without owning it.
 */
#include "fonts/CDeviceFontsFile.h"

#include <new>

#include "platform/file.h"
#include "platform/handle.h"

namespace qv::fonts {

// On failure the output is left untouched, so callers that go on to use it set it to 0 first.
bool CFdfImage::ReadU16(size_t offset, WORD* value) const {
  if (!Fits(offset, 2)) return false;
  *value = LoadU16(bytes_.data() + offset);
  return true;
}

bool CFdfImage::ReadU32(size_t offset, DWORD* value) const {
  if (!Fits(offset, 4)) return false;
  *value = LoadU32(bytes_.data() + offset);
  return true;
}

WORD CFdfImage::FontCount() const {
  WORD n = 0;
  return ReadU16(offsetof(FDF_HEADER, wFontCount), &n) ? n : 0;
}

DWORD CFdfImage::Version() const {
  DWORD v = 0;
  return ReadU32(offsetof(FDF_HEADER, dwVersion), &v) ? v : 0;
}

// The offset table follows the 40-byte header, so font 2 has its offset at byte 48. The index is
// not compared with FontCount; a caller that needs that limit checks it first, as
// CDeviceFonts::HasFont does.
bool CFdfImage::EntryOffset(DWORD i, DWORD* offset) const {
  DWORD at = 0;
  if (!ReadU32(sizeof(FDF_HEADER) + static_cast<size_t>(i) * 4, &at)) return false;
  if (!Fits(at, sizeof(FDF_FONT_ENTRY))) return false;
  *offset = at;
  return true;
}

bool CFdfImage::ReadEntry(DWORD i, FDF_FONT_ENTRY* entry) const {
  DWORD at = 0;
  if (!EntryOffset(i, &at)) return false;
  std::memcpy(entry, bytes_.data() + at, sizeof(*entry));
  return true;
}

// The stored offset counts from the entry, so an entry at 200 whose field holds 92 gives 292. A
// stored 0 is not treated as missing; it gives the entry's own start.
bool CFdfImage::FieldTarget(DWORD i, DWORD fieldOffset, DWORD cbNeeded, DWORD* offset) const {
  DWORD at = 0, dp = 0;
  if (fieldOffset + 4 > sizeof(FDF_FONT_ENTRY) || !EntryOffset(i, &at)) return false;
  dp = LoadU32(bytes_.data() + at + fieldOffset);
  // Added in 64 bits because the stored value can be anything: 0x100 + 0xFFFFFFFF would wrap to
  // 0xFF in 32 bits and pass the size check.
  const uint64_t target = static_cast<uint64_t>(at) + dp;
  if (target > bytes_.size() || !Fits(static_cast<size_t>(target), cbNeeded)) return false;
  *offset = static_cast<DWORD>(target);
  return true;
}

// The slot limit keeps the read inside the six-place table; without it, slot 6 would read the
// first font-entry offset at byte 40.
bool CFdfImage::GlyphSetOffset(DWORD slot, DWORD* offset) const {
  DWORD at = 0;
  if (slot >= FDF_GLYPHSET_SLOTS || !ReadU32(offsetof(FDF_HEADER, adwGlyphSet) + slot * 4, &at)) return false;
  if (!Fits(at, sizeof(FDF_GLYPHSET))) return false;
  *offset = at;
  return true;
}

// The loop ends at a zero or when ReadU16 runs out of file. In the second case text keeps the
// units read so far, so it counts only when the result is true.
bool CFdfImage::ReadText16(DWORD offset, std::u16string* text) const {
  text->clear();
  for (size_t at = offset;; at += 2) {
    WORD unit = 0;
    if (!ReadU16(at, &unit)) return false;
    if (unit == 0) return true;
    text->push_back(static_cast<char16_t>(unit));
  }
}

bool CFdfImage::ReadText8(DWORD offset, std::string* text) const {
  text->clear();
  if (offset > bytes_.size()) return false;
  for (size_t at = offset; at < bytes_.size() && bytes_[at] != 0; ++at) {
    text->push_back(static_cast<char>(bytes_[at]));
  }
  return true;
}

namespace {

// A name from the model file stays a plain file name inside the model's folder.
bool IsPlainName(const std::u16string& name) {
  // "." and ".." contain no separator, so the search below would let them pass.
  if (name.empty() || name == u"." || name == u"..") return false;
  return name.find_first_of(u"\\/:") == std::u16string::npos;
}

bool IsAgfaOrJapanese(const std::u16string& name) { return name == u"QwAgfa1.fdf" || name == u"QwJpns.fdf"; }

}  // namespace

// A text that runs to the record's end without a zero is dropped whole, not returned as a prefix.
// The 64-bit sum keeps a very large offset from wrapping below cbRecord.
std::u16string RecordText(const BYTE* pRecord, DWORD cbRecord, DWORD offset) {
  std::u16string text;
  for (DWORD at = offset; static_cast<uint64_t>(at) + 2 <= cbRecord; at += 2) {
    const WORD unit = LoadU16(pRecord + at);
    if (unit == 0) return text;
    text.push_back(static_cast<char16_t>(unit));
  }
  return {};
}

// The comparison is exact, so a mixed-case ".Fdf" does not count.
bool HasFdfExtension(const std::u16string& name) {
  const size_t dot = name.rfind(u'.');
  if (dot == std::u16string::npos) return false;
  const std::u16string ext = name.substr(dot);
  return ext == u".fdf" || ext == u".FDF";
}

// Takes a name from the record, lets the output language replace it, and tests the result last, so
// the plain-name rule covers every outcome.
std::u16string ChooseDeviceFontFile(const BYTE* pRecord, DWORD cbRecord, const DEVICE_FONT_CHOICE& choice) {
  // The names are found by their places alone: the compiled record holds a zero where a count
  // could stand (the universal container's conversion writes the count there).
  constexpr DWORD kFirstEntry = 14, kEntrySize = 6, kSingleText = 20;
  if (!pRecord || cbRecord < kFirstEntry) return {};
  std::u16string name;
  if (!choice.bJapaneseModel) {
    name = RecordText(pRecord, cbRecord, kSingleText);
  } else {
    // Each entry's second u16 gives its text's place in the record; only its low byte is used.
    auto textOf = [&](DWORD entry) -> std::u16string {
      // Gives byte 16 for entry 0 and byte 22 for entry 1.
      const DWORD at = kFirstEntry + entry * kEntrySize + 2;
      if (at + 2 > cbRecord) return {};
      return RecordText(pRecord, cbRecord, LoadU16(pRecord + at) & 0xFF);
    };
    const std::u16string first = textOf(0), second = textOf(1);
    // Without a second font file there is nothing to choose between, so the first name stands.
    if (!HasFdfExtension(second)) {
      name = first;
    } else if (IsAgfaOrJapanese(first) && IsAgfaOrJapanese(second)) {
      name = u"QWAGJP.fdf";
    } else {
      name = choice.bJapaneseUser ? first : second;
    }
  }
  if (name.empty()) return {};
  // Replaces whatever the record named, but comes after the empty test, so a record without a
  // readable name still gives none.
  if (choice.bRestricted && (choice.outputLanguage == FDF_PDL_PCL5E || choice.outputLanguage == FDF_PDL_PCL5C)) {
    name = u"QwPre2.fdf";
  }
  if (name == u"QwBitPCL.fdf" && choice.outputLanguage == FDF_PDL_VPDL) name = u"QwBitPS.fdf";
  return IsPlainName(name) ? name : std::u16string();
}

bool ReadWholeFile(HANDLE hFile, std::vector<BYTE>* out) {
  out->clear();
  if (!hFile || hFile == INVALID_HANDLE_VALUE) return false;
  // Closes the handle on every return below, including the one after a failed allocation.
  struct Closer {
    HANDLE h;
    ~Closer() { CloseHandle(h); }
  } closer{hFile};
  DWORD high = 0;
  const DWORD size = GetFileSize(hFile, &high);
  // 0xFFFFFFFF is GetFileSize's failure value, and a non-zero high part means 4 GB or more, which
  // the 32-bit size cannot express.
  if (size == 0xFFFFFFFF || high != 0 || size == 0) return false;
  try {
    out->resize(size);
  } catch (const std::bad_alloc&) {
    out->clear();
    return false;
  }
  DWORD read = 0;
  // A read that succeeds but delivers fewer bytes also counts as a failure, so the vector ends up
  // holding the whole file or nothing.
  if (!ReadFile(hFile, out->data(), size, &read, nullptr) || read != size) {
    out->clear();
    out->shrink_to_fit();
    return false;
  }
  return true;
}

}  // namespace qv::fonts
