/*
 * Compiles a model text, made of sections and keys, into a binary model data file, and rebuilds
 * that file when it is stale or damaged. CompileModelData loads the text, CompileSections runs its
 * steps in a fixed order, the steps append records to m_records, and BuildImage joins those
 * records behind a header that starts with two file times. FindSection selects the section in
 * which the following ReadNumber and ReadString calls look, so it has to come first in a step.
 * Failure travels as a false return with the reason in m_error. ReadCheckedModelFile checks an
 * existing file and compiles it again from its text when the check fails.
 */
#include "ModelData.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>

#include "ModelDump.h"
#include "ModelFields.h"
#include "ModelFileCheck.h"
#include "ModelFileIo.h"
#include "platform/errors.h"

namespace {

// Model texts are small; this bounds what a damaged or hostile file can make us allocate.
constexpr size_t kMaxTextFile = 16u << 20;
// Section numbers are stored as the SHORT index of a record, and 0x7FFF is the largest value that
// fits without turning negative.
constexpr int kMaxSectionNumber = 0x7FFF;

// Widens byte by byte without any code page conversion, which is enough for the plain ASCII
// section and key names passed in here.
std::u16string U(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Builds a section name with its number after one space: "MEDIA_SIZE" and 3 give "MEDIA_SIZE 3".
std::u16string Numbered(const char* name, int n) { return U(name) + u" " + U(std::to_string(n)); }

// The format must hold exactly one %d; "Pdl%d" with 2 gives "Pdl2". A result longer than 63
// characters would be cut off.
std::u16string KeyN(const char* format, int n) {
  char key[64];
  std::snprintf(key, sizeof key, format, n);
  return U(key);
}

// Rounds up to a multiple of four: 13 becomes 16, while 16 stays 16.
DWORD RoundUp4(DWORD n) { return (n + 3u) & ~3u; }

}  // namespace

// Only the last letter is looked at and replaced, so "a.mds" gives "a.mdx". An empty path, or one
// ending in another letter, gives an empty name, which the caller has to test for.
std::string ModelDataFileName(const std::string& textPath) {
  if (textPath.empty() || (textPath.back() != 's' && textPath.back() != 'S')) return {};
  std::string mdx = textPath;
  mdx.back() = 'x';
  return mdx;
}

// Returns false so that a step can store its message and leave in one statement. A later call
// replaces the earlier message.
bool CModelData::Fail(std::string why) {
  m_error = std::move(why);
  return false;
}

// The block comes back zero-filled with its 12-byte header in place, so callers write their own
// data from offset 12 and may leave out whatever should be zero. The size must be final here,
// since BuildImage copies exactly dwSize bytes. m_records keeps ownership; null means that the
// allocation failed.
BYTE* CModelData::AppendRecord(SHORT type, SHORT index, DWORD size) {
  BYTE* rec = m_records.InsertBlocks(1, static_cast<LONG>(size), -1, true, true);
  if (!rec) return nullptr;
  MODEL_RECORD_HEADER hdr{type, index, size, MODEL_RECORD_TAG};
  std::memcpy(rec, &hdr, sizeof hdr);
  return rec;
}

// Leaves the file alone when its header holds the present times of both the text and the driver
// library. The times are compared for equality, not for age, so putting back an older text also
// leads to a new compile.
bool CModelData::UpdateModelData(const char* driverPath, const char* textPath, const char* mdxPath) {
  FILETIME textTime{};
  FILETIME libraryTime{};
  if (!qv::umcore::ModelFileTime(qv::umcore::ModelPathOf(textPath), textTime)) {
    return Fail(std::string("cannot read the time of the model text ") + textPath);
  }
  if (!qv::umcore::ModelFileTime(qv::umcore::ModelPathOf(driverPath), libraryTime)) {
    return Fail(std::string("cannot read the time of the driver library ") + driverPath);
  }
  std::vector<BYTE> mdx;
  if (qv::umcore::ReadModelFile(qv::umcore::ModelPathOf(mdxPath), mdx, 256u << 20) &&
      mdx.size() >= MDX_HEADER_SIZE) {
    BYTE expected[MDX_HEADER_SIZE];
    std::memcpy(expected, &textTime, 8);
    std::memcpy(expected + 8, &libraryTime, 8);
    // Current times are not enough: a file cut short or changed since is compiled again.
    if (std::memcmp(mdx.data(), expected, MDX_HEADER_SIZE) == 0 && CheckModelImage(mdx).errors.empty()) return true;
  }
  // Missing, shorter than its header (never a file we wrote), damaged or out of date: compile.
  return CompileModelData(textPath, mdxPath, textTime, libraryTime);
}

bool CModelData::LoadText(const char* textPath) { return LoadText(qv::umcore::ModelPathOf(textPath)); }

bool CModelData::LoadText(const qv::umcore::ModelPath& textPath) {
  std::vector<BYTE> file;
  if (!qv::umcore::ReadModelFile(textPath, file, kMaxTextFile)) {
    return Fail("cannot read the model text " + textPath.Display());
  }
  return LoadTextImage(file);
}

bool CModelData::CompileModelData(const char* textPath, const char* mdxPath, const FILETIME& textTime,
                                  const FILETIME& libraryTime) {
  return CompileModelData(qv::umcore::ModelPathOf(textPath), qv::umcore::ModelPathOf(mdxPath), textTime,
                          libraryTime);
}

// The existing data file is touched only by ReplaceModelFile at the end, so a text that cannot be
// read or compiled leaves it as it was.
bool CModelData::CompileModelData(const qv::umcore::ModelPath& textPath, const qv::umcore::ModelPath& mdxPath,
                                  const FILETIME& textTime, const FILETIME& libraryTime) {
  m_error.clear();
  if (!LoadText(textPath)) return false;
  const bool compiled = CompileSections();
  // The steps read values straight out of m_text, so it can be dropped only after they have run;
  // this happens on failure too.
  m_text.clear();
  if (!compiled) return false;
  const std::vector<BYTE> image = BuildImage(textTime, libraryTime);
  // The image holds copies of the records, so the originals can go before the file is written.
  m_records.Free();
  std::string reason;
  if (!qv::umcore::ReplaceModelFile(mdxPath, image, &reason)) {
    return Fail("cannot write the model data file " + mdxPath.Display() + ": " + reason);
  }
  return true;
}

// Takes two passes: the first adds up the sizes in the record headers, the second copies the
// records behind the header in the order in which they were appended. The text time goes to offset
// 0 and the library time to offset 8, the layout UpdateModelData compares against.
std::vector<BYTE> CModelData::BuildImage(const FILETIME& textTime, const FILETIME& libraryTime) const {
  size_t total = MDX_HEADER_SIZE;
  for (LONG i = 0; i < m_records.GetCount(); ++i) {
    total += reinterpret_cast<const MODEL_RECORD_HEADER*>(m_records.GetAt(i))->dwSize;
  }
  std::vector<BYTE> image(total);
  std::memcpy(image.data(), &textTime, 8);
  std::memcpy(image.data() + 8, &libraryTime, 8);
  size_t at = MDX_HEADER_SIZE;
  for (LONG i = 0; i < m_records.GetCount(); ++i) {
    const BYTE* rec = m_records.GetAt(i);
    const DWORD size = reinterpret_cast<const MODEL_RECORD_HEADER*>(rec)->dwSize;
    std::memcpy(image.data() + at, rec, size);
    at += size;
  }
  SealModelImage(image);
  return image;
}

bool CModelData::CompileSections() {
  // Clears what an earlier compile on the same object left behind; the entry code step would
  // otherwise work with old option attributes.
  m_records.Free();
  m_modelVersion = 0;
  std::memset(m_optionAttr, 0, sizeof m_optionAttr);
  m_lastOption = -1;
  m_valueError.clear();
  using Step = bool (CModelData::*)();
  // The order matters. The base features set m_modelVersion, which the next two steps test, and
  // the printer set-up step fills m_optionAttr and m_lastOption for the entry codes. It also fixes
  // the order of the records in the file.
  static constexpr Step steps[] = {
      &CModelData::CompileBaseFeatures,   &CModelData::CompilePrinterSetUp,  &CModelData::CompileEntryCodes,
      &CModelData::CompileMediaSize,      &CModelData::CompileAutoScale,     &CModelData::CompileMediaType,
      &CModelData::CompileMediaSource,    &CModelData::CompileOutputBin,     &CModelData::CompileResolution,
      &CModelData::CompileDefaultResolution, &CModelData::CompileMemSize,    &CModelData::CompileMaxRamSize,
      &CModelData::CompileFinisher,       &CModelData::CompileMailbox,       &CModelData::CompileStringTable,
      &CModelData::CompileDeviceFonts,    &CModelData::CompileHelpFile,      &CModelData::CompileBinaryTable,
      &CModelData::CompilePdlCommand,     &CModelData::CompileCommandOrder};
  for (Step step : steps) {
    if (!(this->*step)()) {
      m_records.Free();
      // A step that returns false without a message did so because AppendRecord gave null, hence
      // this text.
      if (m_error.empty()) m_error = "out of memory";
      return false;
    }
    // A step can return true and still leave a value error behind, so this is tested separately
    // after each one.
    if (!m_valueError.empty()) {
      m_records.Free();
      return Fail(m_valueError);
    }
  }
  return true;
}

namespace {

// Works on the section found last. The results of the reads are ignored on purpose: a missing key
// yields the default from the field table. The element number picks one item of a key that holds a
// list.
void ReadFields(const CModelData& md, BYTE* rec, const std::vector<MdField>& fields) {
  for (const MdField& f : fields) {
    if (f.kind == MdFieldKind::Mm10 || f.kind == MdFieldKind::Fixed4) {
      float v;
      md.ReadFloat(U(f.key), v, f.defFloat, f.element);
      MdStoreFloat(rec, f, v);
    } else {
      LONG v;
      md.ReadNumber(U(f.key), v, f.defNumber, f.element);
      MdStoreNumber(rec, f, v);
    }
  }
}

}  // namespace

bool CModelData::CompileBaseFeatures() {
  if (!FindSection(u"BASE_FEATURES")) return Fail("the model text has no [BASE_FEATURES] section");
  std::vector<WORD> pdls;
  for (int k = 0;; ++k) {
    LONG id;
    // The ids are read before the record is made, because their number decides its size. The first
    // missing key ends the list, so Pdl0, Pdl1 and Pdl3 give two ids.
    if (!ReadNumber(KeyN("Pdl%d", k), id, 0)) break;
    if (k == kMaxPdlIds) return Fail("[BASE_FEATURES] names more than 66 output languages");
    pdls.push_back(static_cast<WORD>(id));
  }
  const DWORD size = MD_BASE_FIXED_SIZE + 2 * static_cast<DWORD>(pdls.size());
  BYTE* rec = AppendRecord(MDT_BASE_FEATURES, 0, size);
  if (!rec) return false;
  // Both are picked up on the way through the field table, so GroupID and ExtGroupIDFlag must
  // stand before ExtGroupIDValue there; otherwise the test further down would still see these
  // zeros.
  LONG groupId = 0;
  LONG extGroupFlag = 0;
  for (const MdField& f : ModelRecordFields(MDT_BASE_FEATURES)) {
    if (f.kind == MdFieldKind::Fixed4) {
      float v;
      ReadFloat(U(f.key), v, f.defFloat, f.element);
      MdStoreFloat(rec, f, v);
      continue;
    }
    LONG v;
    ReadNumber(U(f.key), v, f.defNumber, f.element);
    MdStoreNumber(rec, f, v);
    if (f.key == "GroupID") groupId = v;
    if (f.key == "ExtGroupIDFlag") extGroupFlag = v;
    if (f.key == "ModelVersion") m_modelVersion = static_cast<WORD>(v);
    // Without the extended flag the whole group id (not only its four stored bits) goes here.
    if (f.key == "ExtGroupIDValue" && extGroupFlag == 0) MdPut<WORD>(rec + 250, static_cast<WORD>(groupId));
  }
  MdPut<WORD>(rec + 174, static_cast<WORD>(pdls.size()));
  for (size_t i = 0; i < pdls.size(); ++i) MdPut<WORD>(rec + MD_BASE_FIXED_SIZE + 2 * i, pdls[i]);
  return true;
}

bool CModelData::CompileNumbered(const char* name, SHORT type, DWORD size) {
  return CompileNumberedWith(name, type, size, nullptr);
}

// Makes one record per section, counting from 0 up to the first number that is missing; sections
// 0, 1 and 3 give two records. The extra function runs after the table fields are stored and while
// the section is still selected, so it can read further keys and overwrite fields. Records made
// before a failure are freed by CompileSections.
bool CModelData::CompileNumberedWith(const char* name, SHORT type, DWORD size,
                                     const std::function<bool(BYTE*, int)>& extra) {
  const std::vector<MdField>& fields = ModelRecordFields(type);
  for (int n = 0; FindSection(Numbered(name, n)); ++n) {
    if (n > kMaxSectionNumber) return Fail(std::string("too many [") + name + "] sections");
    BYTE* rec = AppendRecord(type, static_cast<SHORT>(n), size);
    if (!rec) return false;
    ReadFields(*this, rec, fields);
    if (extra && !extra(rec, n)) return false;
  }
  return true;
}

bool CModelData::CompilePrinterSetUp() {
  return CompileNumberedWith("PRINTER_SET_UP", MDT_PRINTER_SET_UP, sizeof(MD_PRINTER_SET_UP),
                             [this](BYTE*, int n) {
                               // Below version 1000 the attributes are not needed, because
                               // CompileEntryCodes then copies ready-made ENTRY_CODE sections.
                               if (m_modelVersion < 1000) return true;
                               // Has to come before the store below, as m_optionAttr is indexed by
                               // the section number.
                               if (n >= kMaxOptions) return Fail("more than 32 [PRINTER_SET_UP] sections");
                               LONG attr;
                               ReadNumber(u"DeviceAttr", attr, 0);
                               m_optionAttr[n] = static_cast<BYTE>(attr & 0xFF);
                               m_lastOption = n;
                               return true;
                             });
}

// From version 1000 on, the entry codes are derived: one record for each combination of installed
// options, with bit i of the combination standing for option i. The sections read here only supply
// the values, looked up by section number. Without options there is still one record, for
// combination 0.
bool CModelData::CompileEntryCodes() {
  if (m_modelVersion < 1000) return CompileNumbered("ENTRY_CODE", MDT_ENTRY_CODE, sizeof(MD_ENTRY_CODE));
  std::vector<DWORD> input;
  std::vector<DWORD> output;
  for (int n = 0; FindSection(Numbered("INPUT_ENTRY_CODE", n)); ++n) {
    if (n == kMaxInputEntryCodes) return Fail("more than 512 [INPUT_ENTRY_CODE] sections");
    LONG v;
    ReadNumber(u"MediaSource", v, 0);
    input.push_back(static_cast<DWORD>(v));
  }
  for (int n = 0; FindSection(Numbered("OUTPUT_ENTRY_CODE", n)); ++n) {
    if (n == kMaxOutputEntryCodes) return Fail("more than 128 [OUTPUT_ENTRY_CODE] sections");
    LONG v;
    ReadNumber(u"OutputBin", v, 0);
    output.push_back(static_cast<DWORD>(v));
  }
  const int options = m_lastOption + 1;
  // The number of records doubles with each option; 16 options already make 65536.
  if (options > kMaxDerivedOptions) {
    return Fail("more than 16 options take part in the entry codes");
  }
  DWORD inWeight[kMaxOptions] = {};
  DWORD outWeight[kMaxOptions] = {};
  DWORD nextIn = 1;
  DWORD nextOut = 1;
  // Attribute bit 0 gives an option the next free power of two on the input side, bit 1 the same
  // on the output side. Attributes 1, 3 and 2 give input weights 1, 2, 0 and output weights 0, 1,
  // 2. Combination 6, options 1 and 2, then sums to input 2 and output 3 and takes input[2] and
  // output[3].
  for (int i = 0; i < options; ++i) {
    if (m_optionAttr[i] & 1) {
      inWeight[i] = nextIn;
      nextIn <<= 1;
    }
    if (m_optionAttr[i] & 2) {
      outWeight[i] = nextOut;
      nextOut <<= 1;
    }
  }
  // A combination whose sum has no INPUT/OUTPUT_ENTRY_CODE section gets 0 there.
  const DWORD combinations = 1u << options;
  for (DWORD j = 0; j < combinations; ++j) {
    DWORD inSum = 0;
    DWORD outSum = 0;
    for (int i = 0; i < options; ++i) {
      if (j & (1u << i)) {
        inSum += inWeight[i];
        outSum += outWeight[i];
      }
    }
    BYTE* rec = AppendRecord(MDT_ENTRY_CODE, static_cast<SHORT>(j & 0xFFFF), sizeof(MD_ENTRY_CODE));
    if (!rec) return false;
    // The full combination is stored here as well, since the SHORT index in the header turns
    // negative above 0x7FFF.
    MdPut<DWORD>(rec + 12, j);
    MdPut<DWORD>(rec + 16, inSum < input.size() ? input[inSum] : 0);
    MdPut<DWORD>(rec + 20, outSum < output.size() ? output[outSum] : 0);
  }
  return true;
}

bool CModelData::CompileMediaSize() { return CompileNumbered("MEDIA_SIZE", MDT_MEDIA_SIZE, sizeof(MD_MEDIA_SIZE)); }
bool CModelData::CompileAutoScale() { return CompileNumbered("AUTO_SCALE", MDT_AUTO_SCALE, sizeof(MD_AUTO_SCALE)); }
bool CModelData::CompileMediaType() { return CompileNumbered("MEDIA_TYPE", MDT_MEDIA_TYPE, sizeof(MD_MEDIA_TYPE)); }
bool CModelData::CompileMediaSource() {
  return CompileNumbered("MEDIA_SOURCE", MDT_MEDIA_SOURCE, sizeof(MD_MEDIA_SOURCE));
}
bool CModelData::CompileOutputBin() { return CompileNumbered("OUTPUT_BIN", MDT_OUTPUT_BIN, sizeof(MD_OUTPUT_BIN)); }
bool CModelData::CompileResolution() {
  return CompileNumbered("RESOLUTION", MDT_RESOLUTION, sizeof(MD_RESOLUTION));
}
bool CModelData::CompileFinisher() { return CompileNumbered("FINISHER", MDT_FINISHER, sizeof(MD_FINISHER)); }
bool CModelData::CompileMailbox() { return CompileNumbered("MAILBOX", MDT_MAILBOX, sizeof(MD_MAILBOX)); }

bool CModelData::CompileDefaultResolution() {
  return CompileNumberedWith("DEFAULT_RESOLUTION", MDT_DEFAULT_RESOLUTION, sizeof(MD_DEFAULT_RESOLUTION),
                             [this](BYTE* rec, int n) {
                               LONG count;
                               ReadNumber(u"NumRes", count, 0);
                               // Checked before the loop, because the count decides how far past
                               // offset 16 the loop writes. A missing NumRes counts as 0 and
                               // stores nothing.
                               if (count < 0 || count > kMaxRangeRes) {
                                 return Fail("[DEFAULT_RESOLUTION " + std::to_string(n) +
                                             "] NumRes is outside 0 to 8");
                               }
                               for (int i = 0; i < count; ++i) {
                                 LONG v;
                                 // An item missing from the list gets 2.
                                 ReadNumber(u"RangeRes", v, 2, i);
                                 MdPut<WORD>(rec + 16 + 2 * i, static_cast<WORD>(v));
                               }
                               return true;
                             });
}

bool CModelData::CompileHelpFile() {
  return CompileNumberedWith("HELP_FILE", MDT_HELP_FILE, sizeof(MD_HELP_FILE), [this](BYTE* rec, int n) {
    std::u16string name;
    ReadString(u"FileName", name);
    if (name.size() > static_cast<size_t>(kMaxHelpFileName)) {
      return Fail("[HELP_FILE " + std::to_string(n) + "] FileName is longer than 31 characters");
    }
    // No terminator is written; the characters after the name are zero from AppendRecord.
    for (size_t i = 0; i < name.size(); ++i) MdPut<WCHAR>(rec + 12 + 2 * i, name[i]);
    return true;
  });
}

// Stores a count at offset 12 and the words from offset 14, so three sizes make a 20-byte record.
// A missing section is no error and makes no record, but a section without Size0 is refused.
bool CModelData::CompileWordList(const char* name, SHORT type) {
  if (!FindSection(U(name))) return true;
  std::vector<WORD> sizes;
  for (int k = 0;; ++k) {
    LONG v;
    if (!ReadNumber(KeyN("Size%d", k), v, 0)) break;
    // The count is stored in a WORD, so 65535 sizes are the most it can express.
    if (k == 0xFFFF) return Fail(std::string("[") + name + "] has too many Size keys");
    sizes.push_back(static_cast<WORD>(v));
  }
  if (sizes.empty()) return Fail(std::string("[") + name + "] has no Size0 key");
  BYTE* rec = AppendRecord(type, 0, 14 + 2 * static_cast<DWORD>(sizes.size()));
  if (!rec) return false;
  MdPut<WORD>(rec + 12, static_cast<WORD>(sizes.size()));
  for (size_t i = 0; i < sizes.size(); ++i) MdPut<WORD>(rec + 14 + 2 * i, sizes[i]);
  return true;
}

bool CModelData::CompileMemSize() { return CompileWordList("MEM_SIZE", MDT_MEM_SIZE); }
bool CModelData::CompileMaxRamSize() { return CompileWordList("MAX_RAM_SIZE", MDT_MAX_RAM_SIZE); }

// Writes 6-byte entries, a WORD id and a DWORD offset, followed by the zero-terminated texts.
// Offsets count bytes from the start of the record, while positions count UTF-16 units. With
// "Tray" and "Bin" the positions are 0 and 5, textStart is headerSize + 12, and the offsets become
// headerSize + 12 and headerSize + 22.
bool CModelData::CompileTextTable(const std::u16string& section, SHORT index, const char* keyFormat, SHORT type,
                                  DWORD headerSize, bool langId) {
  std::vector<WORD> ids;
  std::vector<size_t> positions;
  std::u16string area;
  for (int k = 0;; ++k) {
    const std::u16string key = KeyN(keyFormat, k);
    LONG id;
    if (!ReadNumber(key, id, 0)) break;
    if (k == kMaxTexts) {
      return Fail("[" + std::string(section.begin(), section.end()) + "] holds more than 1024 texts");
    }
    std::u16string raw;
    ReadString(key, raw);
    LONG number;
    // The id is already known from ReadNumber; this call only moves raw past it, so that the next
    // split returns the text.
    SplitListNumber(raw, number, 0);
    std::u16string text;
    SplitListItem(raw, text);
    ids.push_back(static_cast<WORD>(id));
    positions.push_back(area.size());
    area += text;
    area += u'\0';
  }
  const DWORD count = static_cast<DWORD>(ids.size());
  const DWORD textStart = headerSize + 6 * count;
  const DWORD size = RoundUp4(textStart + 2 * static_cast<DWORD>(area.size()));
  BYTE* rec = AppendRecord(type, index, size);
  if (!rec) return false;
  if (langId) {
    LONG lang;
    ReadNumber(u"LangID", lang, 0);
    MdPut<WORD>(rec + 12, static_cast<WORD>(lang));
  }
  for (DWORD i = 0; i < count; ++i) {
    BYTE* entry = rec + headerSize + 6 * i;
    MdPut<WORD>(entry, ids[i]);
    MdPut<DWORD>(entry + 2, textStart + 2 * static_cast<DWORD>(positions[i]));
  }
  for (size_t i = 0; i < area.size(); ++i) MdPut<WCHAR>(rec + textStart + 2 * i, area[i]);
  return true;
}

bool CModelData::CompileStringTable() {
  for (int n = 0; FindSection(Numbered("STRING_TABLE", n)); ++n) {
    if (n > kMaxSectionNumber) return Fail("too many [STRING_TABLE] sections");
    if (!CompileTextTable(Numbered("STRING_TABLE", n), static_cast<SHORT>(n), "string%d", MDT_STRING_TABLE,
                          sizeof(MD_STRING_TABLE), true)) {
      return false;
    }
  }
  return true;
}

bool CModelData::CompileDeviceFonts() {
  if (!FindSection(u"DEVICE_FONTS")) return true;
  return CompileTextTable(u"DEVICE_FONTS", 0, "FontFile%d", MDT_DEVICE_FONTS, sizeof(MD_DEVICE_FONTS), false);
}

bool CModelData::CompileBinaryTable() {
  for (int n = 0; FindSection(Numbered("BINARY_TABLE", n)); ++n) {
    if (n > kMaxSectionNumber) return Fail("too many [BINARY_TABLE] sections");
    const std::string where = "[BINARY_TABLE " + std::to_string(n) + "] ";
    LONG byteSize, x, y;
    ReadNumber(u"ByteSize", byteSize, 1);
    ReadNumber(u"SizeXY", x, 1, 0);
    ReadNumber(u"SizeXY", y, 1, 1);
    if (byteSize < 0 || byteSize > 0xFFFF || x < 0 || y < 0) {
      return Fail(where + "has a negative or oversized ByteSize or SizeXY");
    }
    const unsigned long long entries = static_cast<unsigned long long>(x) * static_cast<unsigned long long>(y);
    const unsigned long long bytes = entries * static_cast<unsigned long long>(byteSize);
    if (bytes > kMaxBinaryData) return Fail(where + "is larger than 16 MiB");
    BYTE* rec = AppendRecord(MDT_BINARY_TABLE, static_cast<SHORT>(n),
                             static_cast<DWORD>(sizeof(MD_BINARY_TABLE) + RoundUp4(static_cast<DWORD>(bytes))));
    if (!rec) return false;
    MdPut<DWORD>(rec + 12, static_cast<DWORD>(x));
    MdPut<DWORD>(rec + 16, static_cast<DWORD>(y));
    MdPut<WORD>(rec + 20, static_cast<WORD>(byteSize));
    MdPut<DWORD>(rec + 26, static_cast<DWORD>(bytes));
    LONG usedValue;
    ReadNumber(u"UsedEntries", usedValue, static_cast<LONG>(entries));
    // A negative UsedEntries becomes a very large unsigned number here and is then cut down to the
    // number of entries.
    unsigned long long used = static_cast<DWORD>(usedValue);
    if (used > entries) used = entries;
    MdPut<DWORD>(rec + 22, static_cast<DWORD>(used));
    // Values are read for elements of 1, 2 or 4 bytes only; for other sizes the record keeps its
    // zero-filled data area.
    if (byteSize != 1 && byteSize != 2 && byteSize != 4) continue;
    BYTE* out = rec + sizeof(MD_BINARY_TABLE);
    // Rows are read until the first missing Row key; the values not given stay zero.
    for (LONG r = 0; r < y && used > 0; ++r) {
      // Full rows are taken until the used entries run out: with x = 4 and UsedEntries = 6, row 0
      // takes four values and row 1 takes two.
      const unsigned long long take = used < static_cast<unsigned long long>(x) ? used : x;
      const size_t eq = FindKey(KeyN("Row%d", r), m_sectionStart, m_sectionEnd);
      if (eq == 0) break;
      size_t from = eq + 1;
      for (unsigned long long i = 0; i < take; ++i) {
        if (i > 0) {
          while (from < m_sectionEnd && m_text[from] != u',' && m_text[from] != u'=') ++from;
          // The search for a comma does not stop at the end of a line, so meeting '=' first means
          // it has run into the next key and this row has no more values.
          if (from >= m_sectionEnd || m_text[from] == u'=') break;
          ++from;
        }
        LONG v = 0;
        bool outOfRange = false;
        ParseNumberValue(ValueText(from), v, &outOfRange);
        if (outOfRange) NoteOutOfRange(KeyN("Row%d", r), from);
        BYTE* slot = out + i * static_cast<unsigned long long>(byteSize);
        if (byteSize == 1) {
          *slot = static_cast<BYTE>(v);
        } else if (byteSize == 2) {
          MdPut<WORD>(slot, static_cast<WORD>(v));
        } else {
          MdPut<DWORD>(slot, static_cast<DWORD>(v));
        }
      }
      // Moves on by the full share even if the row gave fewer values, which keeps the next row at
      // its proper place.
      out += take * static_cast<unsigned long long>(byteSize);
      used -= take;
    }
  }
  return true;
}

bool CModelData::CompilePdlCommand() {
  for (int n = 0; FindSection(Numbered("PDL_COMMAND", n)); ++n) {
    if (n > kMaxSectionNumber) return Fail("too many [PDL_COMMAND] sections");
    LONG pdl, typeId;
    ReadNumber(u"PdlID", pdl, 0);
    ReadNumber(u"TypeID", typeId, 0);
    std::vector<MD_PDL_COMMAND_ENTRY> entries;
    std::string area;
    for (int k = 0;; ++k) {
      std::u16string raw;
      const std::u16string key = KeyN("command%d", k);
      if (ReadString(key, raw) == 0) break;
      if (k == 0xFFFF) return Fail("[PDL_COMMAND " + std::to_string(n) + "] holds too many commands");
      bool outOfRange = false;
      auto checked = [&] {
        if (outOfRange) NoteOutOfRange(key, FindKey(key, m_sectionStart, m_sectionEnd) + 1);
      };
      LONG id;
      SplitListNumber(raw, id, 0, &outOfRange);
      checked();
      MD_PDL_COMMAND_ENTRY e{static_cast<DWORD>(id), 0};
      // The id has been split off by now, so a quote in the rest marks a text command; without one
      // the value is a number.
      if (raw.find(u'"') != std::u16string::npos) {
        std::u16string text;
        SplitListItem(raw, text);
        // The offset is relative to the text area for now, because the start of that area depends
        // on how many commands follow. The flag marks the entry for the correction further down.
        e.dwValue = static_cast<DWORD>(area.size()) | MD_PDL_COMMAND_TEXT;
        area += WideToAnsiBytes(text);
        area += '\0';
      } else {
        LONG number;
        SplitListNumber(raw, number, 0, &outOfRange);
        checked();
        // The flag bit is cleared so that a number cannot be taken for a text offset.
        e.dwValue = static_cast<DWORD>(number) & ~MD_PDL_COMMAND_TEXT;
      }
      entries.push_back(e);
    }
    const DWORD textStart = sizeof(MD_PDL_COMMAND) + 8 * static_cast<DWORD>(entries.size());
    BYTE* rec = AppendRecord(MDT_PDL_COMMAND, static_cast<SHORT>(n),
                             RoundUp4(textStart + static_cast<DWORD>(area.size())));
    if (!rec) return false;
    MdPut<WORD>(rec + 12, static_cast<WORD>(pdl));
    MdPut<WORD>(rec + 14, static_cast<WORD>(typeId));
    MdPut<WORD>(rec + 16, static_cast<WORD>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
      // Turns the offset into one from the start of the record; the flag stays set. With three
      // commands the texts start 24 bytes after the fixed part, so a text at 5 in the area ends up
      // at 29 after it.
      if (entries[i].dwValue & MD_PDL_COMMAND_TEXT) entries[i].dwValue += textStart;
      MdPut<MD_PDL_COMMAND_ENTRY>(rec + sizeof(MD_PDL_COMMAND) + 8 * i, entries[i]);
    }
    std::memcpy(rec + textStart, area.data(), area.size());
  }
  return true;
}

bool CModelData::CompileCommandOrder() {
  for (int n = 0; FindSection(Numbered("COMMAND_ORDER", n)); ++n) {
    if (n > kMaxSectionNumber) return Fail("too many [COMMAND_ORDER] sections");
    std::vector<WORD> order;
    for (int k = 0;; ++k) {
      const std::u16string key = KeyN("C%d", k);
      LONG command, flag;
      if (!ReadNumber(key, command, 0, 0)) break;
      if (k == 0xFFFF) return Fail("[COMMAND_ORDER " + std::to_string(n) + "] holds too many entries");
      ReadNumber(key, flag, 0, 1);
      // The low 15 bits hold the command and the top bit the flag: "C0=5,1" is stored as 0x8005
      // and "C0=5,0" as 0x0005.
      order.push_back(static_cast<WORD>((command & 0x7FFF) | (flag != 0 ? 0x8000 : 0)));
    }
    // A section without C0 makes no record, but the numbering goes on, so record indexes can have
    // gaps.
    if (order.empty()) continue;
    BYTE* rec = AppendRecord(MDT_COMMAND_ORDER, static_cast<SHORT>(n), 14 + 2 * static_cast<DWORD>(order.size()));
    if (!rec) return false;
    MdPut<WORD>(rec + 12, static_cast<WORD>(order.size()));
    for (size_t i = 0; i < order.size(); ++i) MdPut<WORD>(rec + 14 + 2 * i, order[i]);
  }
  return true;
}

namespace qv::umcore {

namespace {

// The readers of one process (settings, printer data, device) meet the same damaged file one
// after the other: a refusal repeated straight after itself is not said again.
void ReportOnce(const std::string& message) {
  // The lock covers the comparison, the update and the output, so two threads with the same
  // message cannot both print it.
  static std::mutex lock;
  static std::string last;
  std::lock_guard<std::mutex> hold(lock);
  if (message == last) return;
  last = message;
  std::fprintf(stderr, "model data: %s\n", message.c_str());
}

ModelFileRead Refused(std::vector<BYTE>& data, std::string& why, std::string message) {
  data.clear();
  // Must run before the message is moved into why. SetLastError comes after it because writing to
  // stderr may change the last error.
  ReportOnce(message);
  why = std::move(message);
  SetLastError(ERROR_INVALID_DATA);
  return ModelFileRead::Damaged;
}

}  // namespace

// On Sound, data holds an image that passed the check and why is empty, even if the file had to be
// rebuilt first. In the other two cases data is empty, why tells the reason and the last error is
// set.
ModelFileRead ReadCheckedModelFile(const ModelPath& mdx, const ModelPath& library, size_t maxSize,
                                   std::vector<BYTE>& data, std::string& why) {
  why.clear();
  if (!ReadModelFile(mdx, data, maxSize)) {
    // Saved at once and put back below, since building the message may change it.
    const DWORD error = GetLastError();
    why = "cannot read the model data file " + mdx.Describe();
    data.clear();
    SetLastError(error);
    return ModelFileRead::Unreadable;
  }
  const ModelCheckResult check = CheckModelImage(data);
  if (check.errors.empty()) return ModelFileRead::Sound;

  const std::string damage = "the model data file " + mdx.Describe() + " is damaged: " + check.errors.front();
  const ModelPath text = ModelTextPathOf(mdx);
  FILETIME textTime{};
  if (text.Empty() || !ModelFileTime(text, textTime)) {
    return Refused(data, why,
                   damage + "; there is no model description " +
                       (text.Empty() ? std::string("beside it") : text.Describe()) + " to rebuild it from");
  }
  FILETIME libraryTime{};
  // A library that is not given or cannot be read does not prevent the rebuild. Its time is stored
  // as zero, so UpdateModelData will find a mismatch with the real time and compile again.
  if (!library.Empty() && !ModelFileTime(library, libraryTime)) libraryTime = FILETIME{};
  CModelData md;
  if (!md.CompileModelData(text, mdx, textTime, libraryTime)) {
    return Refused(data, why, damage + "; rebuilding it from " + text.Display() + " failed: " + md.LastErrorText());
  }
  // The new file is read back and checked like the first one, so the caller gets what is really on
  // disk, under the same size limit.
  if (!ReadModelFile(mdx, data, maxSize) || !CheckModelImage(data).errors.empty()) {
    return Refused(data, why, damage + "; the file rebuilt from " + text.Display() + " cannot be read back");
  }
  std::fprintf(stderr, "model data: %s; rebuilt from %s\n", damage.c_str(), text.Display().c_str());
  return ModelFileRead::Sound;
}

}  // namespace qv::umcore
