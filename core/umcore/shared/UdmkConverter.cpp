#include "UdmkConverter.h"

#include <bit>
#include <cstring>

#include "ModelDump.h"
#include "ModelFileCheck.h"
#include "ModelFileIo.h"
#include "ModelRecords.h"

namespace {

constexpr DWORD kDataHeaderSize = 12;
constexpr DWORD kDirectoryEntrySize = 20;
constexpr DWORD kModelHeaderSize = 8;
constexpr DWORD kEntryHeaderSize = 16;
constexpr DWORD kGeometrySize = 20;
constexpr DWORD kBaseRecordFixed = 432;

// Bits of the BASE_FEATURES switch words (offset 190 + 4 x word) used here.
constexpr DWORD kNewPdlPrintAreaBit = 1u << 20;   // word 2
constexpr DWORD kExtGroupIdFlagBit = 1u << 30;    // word 2
constexpr DWORD kGroupIdShift = 9;                // word 1, four bits
// Dummy133 to Dummy199: placeholders in words 6 to 8 that are never taken over.
constexpr DWORD kDummyMask[9] = {0, 0, 0, 0, 0, 0, 0xFFFF0000u, 0xFFFFFFFFu, 0x0007FFFFu};

bool Magic(std::span<const BYTE> file) { return file.size() >= 4 && std::memcmp(file.data(), "UDMK", 4) == 0; }

template <typename T>
T At(std::span<const BYTE> bytes, size_t off) {
  return MdGet<T>(bytes.data() + off);
}

// Fixed record sizes of the data file's sections; 0 for the variable ones and unknown ids.
DWORD FixedSectionRecordSize(DWORD id) {
  switch (id) {
    case 2: return 16;
    case 4: return 8;
    case 5: return 32;
    case 6: return 12;
    case 7: return 18;
    case 8: return 12;
    case 16: return 28;
    case 17: return 4;
    case 18: return 58;
    case 19: return 34;
    case 20: return 66;
    case 21: return 20;
    case UDMK_SECTION_INPUT_ENTRY_CODES:
    case UDMK_SECTION_OUTPUT_ENTRY_CODES: return 4;
    default: return 0;
  }
}

bool IsVariableSection(DWORD id) {
  switch (id) {
    case 1: case 3: case 10: case 11: case 12: case 13: case 14: case 15: case 22: return true;
    default: return false;
  }
}

bool IsAlignedSection(DWORD id) { return id == 3 || id == 12 || id == 14 || id == 15 || id == 22; }

// The size a variable record's own header gives, read from the bytes before it; smallest first.
DWORD VariableHeaderBytes(DWORD id) {
  switch (id) {
    case 1: return 48;
    case 3: return 20;
    case 10: case 11: return 8;
    case 13: return 12;
    case 12: return 20;
    case 14: return 4;
    default: return 2;  // 15, 22
  }
}

ULONGLONG VariableRecordSize(DWORD id, const BYTE* rec) {
  switch (id) {
    case 1: return kBaseRecordFixed + 2ull * MdGet<WORD>(rec + 46);
    case 3: return 20ull + 4ull * MdGet<WORD>(rec + 18);
    case 10: case 11: case 13: return MdGet<DWORD>(rec);
    case 12: return 20ull + MdGet<DWORD>(rec + 16);
    case 14: return 4ull + 2ull * MdGet<WORD>(rec);
    default: return 2ull + 2ull * MdGet<WORD>(rec);  // 15, 22
  }
}

}  // namespace

DWORD AlignUp(DWORD value, DWORD step) { return (value + step - 1) / step * step; }

CUdmkConverter::CUdmkConverter(const char* dataPath, const char* modelPath)
    : m_dataPath(dataPath ? std::string(dataPath).substr(0, kMaxPath) : std::string()),
      m_modelPath(modelPath ? std::string(modelPath).substr(0, kMaxPath) : std::string()) {}

bool CUdmkConverter::Fail(std::string why) {
  if (m_error.empty()) m_error = std::move(why);
  return false;
}

bool CUdmkConverter::Damaged(std::string why) {
  m_dataDamaged = true;
  return Fail("the data file is damaged: " + why);
}

int CUdmkConverter::Convert(const char* name, const char* mdxPath) {
  m_error.clear();
  if (!name || !*name) return Fail("no model entry name given"), UDMK_NO_NAME;
  if (!mdxPath || !*mdxPath) return Fail("no MDX path given"), UDMK_NO_MDX_PATH;
  m_directory.clear();
  m_entryOffsets.clear();
  m_data = {};
  m_model = {};
  if (!qv::umcore::ReadModelFile(qv::umcore::ModelPathOf(m_dataPath.c_str()), m_dataFile, kMaxContainerSize)) {
    m_dataFile.clear();
    return Fail("cannot read the data file " + m_dataPath), UDMK_BAD_DATA_FILE;
  }
  m_data = m_dataFile;
  if (!ReadUdmk()) return UDMK_BAD_DATA_FILE;
  if (!qv::umcore::ReadModelFile(qv::umcore::ModelPathOf(m_modelPath.c_str()), m_modelFile, kMaxContainerSize)) {
    m_modelFile.clear();
    return Fail("cannot read the model file " + m_modelPath), UDMK_BAD_MODEL_FILE;
  }
  m_model = m_modelFile;
  if (!OpenModelFile()) return UDMK_BAD_MODEL_FILE;
  const int loaded = LoadModel(name);
  if (loaded != UDMK_OK) return loaded;
  const std::vector<BYTE> image = WriteMdx();
  m_records.Free();
  if (!SoundImage(image)) return UDMK_BAD_DATA_FILE;
  if (!qv::umcore::ReplaceModelFile(qv::umcore::ModelPathOf(mdxPath), image)) {
    return Fail(std::string("cannot write ") + mdxPath), UDMK_CANNOT_CREATE;
  }
  return UDMK_OK;
}

int CUdmkConverter::ConvertImages(std::span<const BYTE> data, std::span<const BYTE> model, const char* name,
                                  std::vector<BYTE>& mdx) {
  m_error.clear();
  mdx.clear();
  if (!name || !*name) return Fail("no model entry name given"), UDMK_NO_NAME;
  m_directory.clear();
  m_entryOffsets.clear();
  m_data = data;
  m_model = model;
  if (!ReadUdmk()) return UDMK_BAD_DATA_FILE;
  if (!OpenModelFile()) return UDMK_BAD_MODEL_FILE;
  const int loaded = LoadModel(name);
  if (loaded != UDMK_OK) return loaded;
  mdx = WriteMdx();
  m_records.Free();
  if (!SoundImage(mdx)) {
    mdx.clear();
    return UDMK_BAD_DATA_FILE;
  }
  return UDMK_OK;
}

// Fields the containers carry unchecked (table sizes, counts, texts) are checked as the driver
// checks an MDX: records it would refuse come from a damaged data file and are never written.
bool CUdmkConverter::SoundImage(std::span<const BYTE> image) {
  const ModelCheckResult check = CheckModelImage(image);
  if (check.errors.empty()) return true;
  return Fail("the data file is damaged: the converted " + check.errors.front());
}

bool CUdmkConverter::ReadUdmk() {
  m_sectionIndex.clear();
  m_dataDamaged = false;
  if (m_data.size() < kDataHeaderSize || !Magic(m_data)) {
    return Fail("the data file does not begin with a UDMK header");
  }
  const int entries = std::popcount(At<DWORD>(m_data, 4));
  if (kDataHeaderSize + static_cast<ULONGLONG>(entries) * kDirectoryEntrySize > m_data.size()) {
    return Fail("the data file's directory runs past its end");
  }
  std::vector<SectionInfo> directory;
  for (int i = 0; i < entries; ++i) {
    const size_t at = kDataHeaderSize + static_cast<size_t>(i) * kDirectoryEntrySize;
    SectionInfo s{At<DWORD>(m_data, at), At<DWORD>(m_data, at + 4), At<DWORD>(m_data, at + 8),
                  At<DWORD>(m_data, at + 12), At<DWORD>(m_data, at + 16)};
    if (s.offset != 0 && s.count != 0) {
      const std::string which = "section " + std::to_string(s.id);
      if (static_cast<ULONGLONG>(s.offset) + s.length > m_data.size()) {
        return Fail("the data file's " + which + " runs past its end");
      }
      if (s.areaLength > s.length) return Fail("the data file's " + which + " has a record area longer than itself");
      const DWORD fixed = FixedSectionRecordSize(s.id);
      if (fixed && static_cast<ULONGLONG>(s.count) * fixed > s.areaLength) {
        return Fail("the data file's " + which + " holds fewer records than it counts");
      }
    }
    directory.push_back(s);
  }
  m_directory = std::move(directory);
  return true;
}

bool CUdmkConverter::OpenModelFile() {
  m_entryOffsets.clear();
  m_modelName.clear();
  m_items.clear();
  if (m_model.size() < kModelHeaderSize || !Magic(m_model)) {
    return Fail("the model file does not begin with a UDMK header");
  }
  const DWORD count = At<DWORD>(m_model, 4);
  if (count == 0) return Fail("the model file holds no entries");
  std::vector<DWORD> offsets;
  size_t at = kModelHeaderSize;
  for (DWORD i = 0; i < count; ++i) {
    if (m_model.size() - at < kEntryHeaderSize) return Fail("model entry " + std::to_string(i) + " runs past the end");
    const DWORD size = At<DWORD>(m_model, at + 12);
    if (size < kEntryHeaderSize || size > m_model.size() - at) {
      return Fail("model entry " + std::to_string(i) + " has a size outside the file");
    }
    offsets.push_back(static_cast<DWORD>(at));
    at += size;
  }
  m_entryOffsets = std::move(offsets);
  return true;
}

int CUdmkConverter::FindModelEntry(const std::string& name) const {
  for (size_t i = 0; i < m_entryOffsets.size(); ++i) {
    char entry[kMaxModelName + 1] = {};
    std::memcpy(entry, m_model.data() + m_entryOffsets[i], kMaxModelName);
    if (name == entry) return static_cast<int>(i);
  }
  return -1;
}

int CUdmkConverter::LoadModel(const std::string& name) {
  if (name.size() > kMaxModelName) return Fail("entry names have at most 11 characters"), UDMK_NO_SUCH_MODEL;
  const int entry = FindModelEntry(name);
  if (entry < 0) return Fail("the model file has no entry " + name), UDMK_NO_SUCH_MODEL;
  m_modelName = name;
  // Items are indexed once, from behind the entry header, while they start inside the entry.
  m_items.clear();
  const size_t start = m_entryOffsets[static_cast<size_t>(entry)];
  const std::span<const BYTE> bytes = m_model.subspan(start, At<DWORD>(m_model, start + 12));
  for (size_t at = kEntryHeaderSize; at < bytes.size() && m_items.size() < kMaxItems;) {
    if (bytes.size() - at < 8) return Fail("an item of entry " + name + " runs past the entry"), UDMK_BAD_MODEL_FILE;
    Item item;
    item.section = At<DWORD>(bytes, at);
    const WORD n = At<WORD>(bytes, at + 4);
    if ((bytes.size() - at - 8) / 4 < n) {
      return Fail("an item of entry " + name + " runs past the entry"), UDMK_BAD_MODEL_FILE;
    }
    for (WORD k = 0; k < n; ++k) item.refs.push_back(At<DWORD>(bytes, at + 8 + 4u * k) & 0xFFFFu);
    m_items.push_back(std::move(item));
    at += 8 + 4u * n;
  }

  m_modelVersion = 0;
  std::memset(m_optionAttr, 0, sizeof m_optionAttr);
  m_options = 0;
  m_newPdlPrintArea = false;
  m_languageLevel2 = m_languageLevel3 = false;
  m_pdlCount = 0;
  m_records.Free();
  using Step = bool (CUdmkConverter::*)();
  static constexpr Step steps[] = {
      &CUdmkConverter::ConvertBaseFeatures,   &CUdmkConverter::ConvertPrinterSetUp,
      &CUdmkConverter::ConvertEntryCodes,     &CUdmkConverter::ConvertMediaSizes,
      &CUdmkConverter::ConvertAutoScale,      &CUdmkConverter::ConvertMediaTypes,
      &CUdmkConverter::ConvertMediaSources,   &CUdmkConverter::ConvertOutputBins,
      &CUdmkConverter::ConvertResolutions,    &CUdmkConverter::ConvertDefaultResolutions,
      &CUdmkConverter::ConvertMemSizes,       &CUdmkConverter::ConvertMaxRamSizes,
      &CUdmkConverter::ConvertFinishers,      &CUdmkConverter::ConvertMailboxes,
      &CUdmkConverter::ConvertStringTables,   &CUdmkConverter::ConvertDeviceFonts,
      &CUdmkConverter::ConvertHelpFiles,      &CUdmkConverter::ConvertBinaryTables,
      &CUdmkConverter::ConvertPdlCommands,    &CUdmkConverter::ConvertCommandOrders};
  for (Step step : steps) {
    if (!(this->*step)() || m_dataDamaged) {
      m_records.Free();
      return m_dataDamaged ? UDMK_BAD_DATA_FILE : UDMK_CONVERTER_FAILED;
    }
  }
  return UDMK_OK;
}

const CUdmkConverter::Item* CUdmkConverter::FindModelItem(DWORD section) {
  for (const Item& item : m_items) {
    if (item.section == section) return &item;
  }
  return nullptr;
}

const CUdmkConverter::SectionInfo* CUdmkConverter::GetSectionInfo(DWORD section) const {
  for (const SectionInfo& s : m_directory) {
    if (s.id == section) return &s;
  }
  return nullptr;
}

bool CUdmkConverter::IndexSection(DWORD section, std::vector<RecordSpan>& spans) {
  const SectionInfo* s = GetSectionInfo(section);
  const DWORD minimum = VariableHeaderBytes(section);
  DWORD at = 0;  // from the section start
  spans.reserve(s->count < s->areaLength / minimum ? s->count : s->areaLength / minimum);
  for (DWORD k = 0; k < s->count; ++k) {
    if (at > s->areaLength || s->areaLength - at < minimum) {
      return Damaged("record " + std::to_string(k) + " of section " + std::to_string(section) +
                     " lies outside its record area");
    }
    const ULONGLONG size = VariableRecordSize(section, m_data.data() + s->offset + at);
    if (size < minimum || size > s->areaLength - at) {
      return Damaged("record " + std::to_string(k) + " of section " + std::to_string(section) +
                     " has a size outside its record area");
    }
    spans.push_back(RecordSpan{s->offset + at, static_cast<DWORD>(size)});
    const ULONGLONG next = at + (IsAlignedSection(section) ? AlignUp(static_cast<DWORD>(size), 4) : size);
    at = next > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(next);
  }
  return true;
}

std::span<const BYTE> CUdmkConverter::ReadSectionRecord(DWORD section, DWORD index) {
  const SectionInfo* s = GetSectionInfo(section);
  if (!s || s->offset == 0 || s->count == 0 || index >= s->count) return {};
  if (!IsVariableSection(section)) {
    const DWORD size = FixedSectionRecordSize(section);
    if (size == 0) return {};
    return m_data.subspan(s->offset + static_cast<size_t>(index) * size, size);  // bounds checked at open
  }
  auto found = m_sectionIndex.find(section);
  if (found == m_sectionIndex.end()) {
    std::vector<RecordSpan> spans;
    if (!IndexSection(section, spans)) return {};
    found = m_sectionIndex.emplace(section, std::move(spans)).first;
  }
  const RecordSpan& r = found->second[index];
  return m_data.subspan(r.offset, r.size);
}

std::vector<BYTE> CUdmkConverter::ReadGeometryRecord(DWORD index) const {
  std::vector<BYTE> geometry(kGeometrySize, 0);
  const SectionInfo* s = GetSectionInfo(3);
  if (!s || s->offset == 0 || s->count == 0) return geometry;
  const DWORD pool = (s->length - s->areaLength) / kGeometrySize;
  if (index < pool) {
    std::memcpy(geometry.data(), m_data.data() + s->offset + s->areaLength + static_cast<size_t>(index) * kGeometrySize,
                kGeometrySize);
  }
  return geometry;
}

BYTE* CUdmkConverter::AddRecord(SHORT type, DWORD index, DWORD size) {
  BYTE* rec = m_records.InsertBlocks(1, static_cast<LONG>(size), -1, true, true);
  if (!rec) {
    Fail("out of memory");
    return nullptr;
  }
  const MODEL_RECORD_HEADER hdr{type, static_cast<SHORT>(index), size, MODEL_RECORD_TAG};
  std::memcpy(rec, &hdr, sizeof hdr);
  return rec;
}

bool CUdmkConverter::ConvertFixed(DWORD section, SHORT type, DWORD size, std::span<const FieldCopy> fields,
                                  bool required) {
  const Item* item = FindModelItem(section);
  if (!item) return required ? Fail("the model has no records of section " + std::to_string(section)) : true;
  for (size_t i = 0; i < item->refs.size(); ++i) {
    std::vector<BYTE> source(FixedSectionRecordSize(section), 0);
    const std::span<const BYTE> rec = ReadSectionRecord(section, item->refs[i]);
    if (!rec.empty()) std::memcpy(source.data(), rec.data(), rec.size() < source.size() ? rec.size() : source.size());
    BYTE* out = AddRecord(type, static_cast<DWORD>(i), size);
    if (!out) return false;
    for (const FieldCopy& f : fields) std::memcpy(out + f.to, source.data() + f.from, f.width);
  }
  return true;
}

bool CUdmkConverter::ConvertBaseFeatures() {
  const Item* item = FindModelItem(1);
  if (!item || item->refs.empty()) return Fail("the model has no base record");
  const std::span<const BYTE> base = ReadSectionRecord(1, item->refs[0]);
  if (base.empty()) return Fail("the model's base record does not exist");
  const DWORD flags = At<DWORD>(base, 0);
  m_languageLevel2 = (flags & 1u) != 0;
  m_languageLevel3 = (flags & 2u) != 0;
  m_modelVersion = At<WORD>(base, 8);  // ModelVersion, MDX offset 16
  m_pdlCount = At<WORD>(base, 46);
  const DWORD size = MD_BASE_FIXED_SIZE + 2u * m_pdlCount;
  BYTE* out = AddRecord(MDT_BASE_FEATURES, 0, size);
  if (!out) return false;
  std::memcpy(out + 12, base.data() + 4, 42);     // table A
  std::memcpy(out + 54, base.data() + 48, 120);   // table B
  std::memcpy(out + 176, base.data() + 168, 14);  // table C
  for (int w = 0; w < 9; ++w) {                   // table D
    const DWORD word = At<DWORD>(base, 184 + 4u * w) & ~kDummyMask[w];
    MdPut<DWORD>(out + 190 + 4 * w, word);
  }
  std::memcpy(out + 226, base.data() + 220, 76);  // table E
  MdPut<WORD>(out + 174, m_pdlCount);
  std::memcpy(out + MD_BASE_FIXED_SIZE, base.data() + kBaseRecordFixed, 2u * m_pdlCount);
  const DWORD word1 = MdGet<DWORD>(out + 194);
  const DWORD word2 = MdGet<DWORD>(out + 198);
  m_newPdlPrintArea = (word2 & kNewPdlPrintAreaBit) != 0;
  if (!(word2 & kExtGroupIdFlagBit)) MdPut<WORD>(out + 250, static_cast<WORD>((word1 >> kGroupIdShift) & 0xF));
  return true;
}

bool CUdmkConverter::ConvertPrinterSetUp() {
  static constexpr FieldCopy f[] = {{12, 0, 2}, {14, 2, 2}, {16, 4, 2}, {18, 8, 4}, {22, 12, 4}};
  if (!ConvertFixed(2, MDT_PRINTER_SET_UP, sizeof(MD_PRINTER_SET_UP), f, true)) return false;
  const Item* item = FindModelItem(2);
  m_options = static_cast<int>(item->refs.size());
  if (IsModelVersionAtLeast(1000)) {
    for (size_t i = 0; i < item->refs.size() && i < sizeof m_optionAttr; ++i) {
      const std::span<const BYTE> rec = ReadSectionRecord(2, item->refs[i]);
      m_optionAttr[i] = rec.empty() ? 0 : rec[6];
    }
  }
  return true;
}

bool CUdmkConverter::ConvertEntryCodes() {
  if (!IsModelVersionAtLeast(1000)) {
    static constexpr FieldCopy f[] = {{12, 0, 4}, {16, 4, 4}, {20, 8, 4}};
    return ConvertFixed(8, MDT_ENTRY_CODE, sizeof(MD_ENTRY_CODE), f, false);
  }
  auto table = [this](DWORD section, DWORD limit) {
    std::vector<DWORD> values(limit, 0);
    if (const Item* item = FindModelItem(section)) {
      for (size_t i = 0; i < item->refs.size() && i < limit; ++i) {
        const std::span<const BYTE> rec = ReadSectionRecord(section, item->refs[i]);
        if (!rec.empty()) values[i] = At<DWORD>(rec, 0);
      }
    }
    return values;
  };
  const std::vector<DWORD> input = table(UDMK_SECTION_INPUT_ENTRY_CODES, kMaxInputEntryCodes);
  const std::vector<DWORD> output = table(UDMK_SECTION_OUTPUT_ENTRY_CODES, kMaxOutputEntryCodes);
  if (m_options > kMaxDerivedOptions) {
    return Fail("more than 16 options take part in the entry codes (" + std::to_string(m_options) + ")");
  }
  DWORD inWeight[kMaxDerivedOptions] = {};
  DWORD outWeight[kMaxDerivedOptions] = {};
  DWORD nextIn = 1;
  DWORD nextOut = 1;
  for (int i = 0; i < m_options; ++i) {
    if (m_optionAttr[i] & 1) inWeight[i] = nextIn, nextIn <<= 1;
    if (m_optionAttr[i] & 2) outWeight[i] = nextOut, nextOut <<= 1;
  }
  const DWORD combinations = 1u << m_options;
  for (DWORD c = 0; c < combinations; ++c) {
    DWORD in = 0;
    DWORD out = 0;
    for (int i = 0; i < m_options; ++i) {
      if (c & (1u << i)) in += inWeight[i], out += outWeight[i];
    }
    BYTE* rec = AddRecord(MDT_ENTRY_CODE, c, sizeof(MD_ENTRY_CODE));
    if (!rec) return false;
    MdPut<DWORD>(rec + 12, c);
    // A sum beyond the table (more weighted options than entries) takes no entry code.
    MdPut<DWORD>(rec + 16, in < input.size() ? input[in] : 0);
    MdPut<DWORD>(rec + 20, out < output.size() ? output[out] : 0);
  }
  return true;
}

bool CUdmkConverter::ConvertMediaSizes() {
  const Item* item = FindModelItem(3);
  if (!item) return Fail("the model has no media sizes");
  std::vector<std::vector<DWORD>> geometryRefs;
  for (size_t i = 0; i < item->refs.size(); ++i) {
    const std::span<const BYTE> media = ReadSectionRecord(3, item->refs[i]);
    if (media.empty()) {
      return m_dataDamaged ? false : Fail("media size record " + std::to_string(item->refs[i]) + " does not exist");
    }
    BYTE* out = AddRecord(MDT_MEDIA_SIZE, static_cast<DWORD>(i), sizeof(MD_MEDIA_SIZE));
    if (!out) return false;
    std::memcpy(out + 12, media.data() + 0, 2);
    std::memcpy(out + 14, media.data() + 2, 2);
    std::memcpy(out + 18, media.data() + 4, 4);
    std::memcpy(out + 22, media.data() + 8, 2);
    std::memcpy(out + 24, media.data() + 10, 2);
    std::memcpy(out + 26, media.data() + 12, 2);
    const WORD flags = At<WORD>(media, 14);
    out[45] = flags & 1u;
    out[44] = (flags >> 1) & 1u;
    std::memcpy(out + 46, media.data() + 16, 2);
    const WORD n = At<WORD>(media, 18);
    std::vector<DWORD> refs;
    for (WORD k = 0; k < n; ++k) refs.push_back(At<DWORD>(media, 20 + 4u * k));
    const std::vector<BYTE> geometry = ReadGeometryRecord(refs.empty() ? 0xFFFFFFFFu : refs[0]);
    std::memcpy(out + 16, geometry.data() + 2, 2);
    std::memcpy(out + 28, geometry.data() + 4, 16);
    geometryRefs.push_back(std::move(refs));
  }
  if (!m_newPdlPrintArea) return true;
  for (size_t i = 0; i < geometryRefs.size(); ++i) {
    for (WORD j = 0; j < m_pdlCount; ++j) {
      BYTE* out = AddRecord(MDT_PDL_MEDIA_SIZE, static_cast<DWORD>(i * m_pdlCount + j), sizeof(MD_PDL_MEDIA_SIZE));
      if (!out) return false;
      // A media record with fewer references than output languages leaves the rest zero.
      const std::vector<BYTE> geometry =
          ReadGeometryRecord(j < geometryRefs[i].size() ? geometryRefs[i][j] : 0xFFFFFFFFu);
      std::memcpy(out + 12, geometry.data(), kGeometrySize);
    }
  }
  return true;
}

bool CUdmkConverter::ConvertAutoScale() {
  static constexpr FieldCopy f[] = {{12, 0, 58}};
  return ConvertFixed(18, MDT_AUTO_SCALE, sizeof(MD_AUTO_SCALE), f, false);
}

bool CUdmkConverter::ConvertMediaTypes() {
  static constexpr FieldCopy f[] = {{12, 0, 2}, {14, 2, 2}, {16, 4, 1}, {17, 5, 1}, {18, 6, 1}};
  return ConvertFixed(4, MDT_MEDIA_TYPE, sizeof(MD_MEDIA_TYPE), f, true);
}

bool CUdmkConverter::ConvertMediaSources() {
  static constexpr FieldCopy f[] = {{12, 0, 30}};
  return ConvertFixed(5, MDT_MEDIA_SOURCE, sizeof(MD_MEDIA_SOURCE), f, true);
}

bool CUdmkConverter::ConvertOutputBins() {
  static constexpr FieldCopy f[] = {{12, 0, 2}, {14, 2, 2}, {16, 4, 2}, {18, 6, 2}, {20, 8, 1}, {22, 10, 2}};
  return ConvertFixed(6, MDT_OUTPUT_BIN, sizeof(MD_OUTPUT_BIN), f, false);
}

bool CUdmkConverter::ConvertResolutions() {
  static constexpr FieldCopy f[] = {{12, 0, 17}};
  return ConvertFixed(7, MDT_RESOLUTION, sizeof(MD_RESOLUTION), f, false);
}

bool CUdmkConverter::ConvertDefaultResolutions() {
  static constexpr FieldCopy f[] = {{12, 0, 2}, {14, 2, 2}, {32, 20, 14}};
  if (!ConvertFixed(19, MDT_DEFAULT_RESOLUTION, sizeof(MD_DEFAULT_RESOLUTION), f, false)) return false;
  const Item* item = FindModelItem(19);
  if (!item) return true;
  const LONG first = m_records.GetCount() - static_cast<LONG>(item->refs.size());
  for (size_t i = 0; i < item->refs.size(); ++i) {
    BYTE* out = m_records.GetAt(first + static_cast<LONG>(i));
    const WORD numRes = MdGet<WORD>(out + 14);
    const std::span<const BYTE> rec = ReadSectionRecord(19, item->refs[i]);
    if (rec.empty()) continue;
    std::memcpy(out + 16, rec.data() + 4, 2u * (numRes < 8 ? numRes : 8));
  }
  return true;
}

bool CUdmkConverter::ConvertWordLists(DWORD section, SHORT type, bool indexZero) {
  const Item* item = FindModelItem(section);
  if (!item) return true;
  const DWORD valuesAt = section == 14 ? 4 : 2;  // COMMAND_ORDER keeps a reserved word after its count
  for (size_t i = 0; i < item->refs.size(); ++i) {
    const std::span<const BYTE> rec = ReadSectionRecord(section, item->refs[i]);
    if (rec.empty()) {
      if (m_dataDamaged) return false;
      continue;
    }
    const WORD n = At<WORD>(rec, 0);
    BYTE* out = AddRecord(type, indexZero ? 0 : static_cast<DWORD>(i), 14u + 2u * n);
    if (!out) return false;
    MdPut<WORD>(out + 12, n);
    std::memcpy(out + 14, rec.data() + valuesAt, 2u * n);
  }
  return true;
}

bool CUdmkConverter::ConvertMemSizes() { return ConvertWordLists(15, MDT_MEM_SIZE, true); }
bool CUdmkConverter::ConvertMaxRamSizes() { return ConvertWordLists(22, MDT_MAX_RAM_SIZE, true); }
bool CUdmkConverter::ConvertCommandOrders() { return ConvertWordLists(14, MDT_COMMAND_ORDER, false); }

bool CUdmkConverter::ConvertFinishers() {
  static constexpr FieldCopy f[] = {{12, 0, 10}, {22, 12, 4}, {26, 16, 4}, {30, 20, 1}, {32, 22, 2}, {34, 24, 2}};
  return ConvertFixed(16, MDT_FINISHER, sizeof(MD_FINISHER), f, false);
}

bool CUdmkConverter::ConvertMailboxes() {
  static constexpr FieldCopy f[] = {{12, 0, 2}, {14, 2, 2}};
  return ConvertFixed(17, MDT_MAILBOX, sizeof(MD_MAILBOX), f, false);
}

// STRING_TABLE and DEVICE_FONTS: a header, count entries of {u16 id, u32 offset from the record
// start}, then the texts, which move with the header's growth.
bool CUdmkConverter::ConvertTextTable(DWORD section, SHORT type, DWORD headerIn, DWORD headerOut) {
  const Item* item = FindModelItem(section);
  if (!item) return true;
  const DWORD grow = headerOut - headerIn;
  for (size_t i = 0; i < item->refs.size(); ++i) {
    const std::span<const BYTE> rec = ReadSectionRecord(section, item->refs[i]);
    if (rec.empty()) {
      if (m_dataDamaged) return false;
      continue;
    }
    const WORD count = At<WORD>(rec, section == 10 ? 6 : 4);
    const DWORD entriesEnd = headerIn + 6u * count;
    if (entriesEnd > rec.size()) {
      return Damaged("a text table of section " + std::to_string(section) + " holds fewer entries than it counts");
    }
    BYTE* out = AddRecord(type, static_cast<DWORD>(i), static_cast<DWORD>(rec.size()) + grow);
    if (!out) return false;
    if (section == 10) {
      std::memcpy(out + 12, rec.data() + 4, 2);
      MdPut<WORD>(out + 14, count);
    } else {
      MdPut<WORD>(out + 12, count);
    }
    for (WORD k = 0; k < count; ++k) {
      const DWORD offset = At<DWORD>(rec, headerIn + 6u * k + 2);
      if (offset < entriesEnd || offset >= rec.size()) {
        return Damaged("a text of section " + std::to_string(section) + " lies outside its record");
      }
      std::memcpy(out + headerOut + 6u * k, rec.data() + headerIn + 6u * k, 2);
      MdPut<DWORD>(out + headerOut + 6u * k + 2, offset + grow);
    }
    // A table without entries carries no texts.
    if (count) std::memcpy(out + headerOut + 6u * count, rec.data() + entriesEnd, rec.size() - entriesEnd);
  }
  return true;
}

bool CUdmkConverter::ConvertStringTables() { return ConvertTextTable(10, MDT_STRING_TABLE, 8, 16); }
bool CUdmkConverter::ConvertDeviceFonts() { return ConvertTextTable(11, MDT_DEVICE_FONTS, 8, 14); }

bool CUdmkConverter::ConvertHelpFiles() {
  static constexpr FieldCopy f[] = {{12, 0, 62}, {76, 64, 2}};  // at most 31 characters, then zero
  return ConvertFixed(20, MDT_HELP_FILE, sizeof(MD_HELP_FILE), f, false);
}

bool CUdmkConverter::ConvertBinaryTables() {
  const Item* item = FindModelItem(12);
  if (!item) return true;
  for (size_t i = 0; i < item->refs.size(); ++i) {
    const std::span<const BYTE> rec = ReadSectionRecord(12, item->refs[i]);
    if (rec.empty()) {
      if (m_dataDamaged) return false;
      continue;
    }
    const DWORD length = At<DWORD>(rec, 16);
    BYTE* out = AddRecord(MDT_BINARY_TABLE, static_cast<DWORD>(i), 30u + AlignUp(length, 4));
    if (!out) return false;
    std::memcpy(out + 12, rec.data() + 0, 4);
    std::memcpy(out + 16, rec.data() + 4, 4);
    std::memcpy(out + 20, rec.data() + 8, 2);
    std::memcpy(out + 22, rec.data() + 12, 4);
    std::memcpy(out + 26, rec.data() + 16, 4);
    std::memcpy(out + 30, rec.data() + 20, length);
  }
  return true;
}

bool CUdmkConverter::ConvertPdlCommands() {
  const Item* item = FindModelItem(13);
  if (!item) return true;
  constexpr DWORD kIn = 12;
  constexpr DWORD kOut = 18;
  constexpr DWORD kGrow = kOut - kIn;
  for (size_t i = 0; i < item->refs.size(); ++i) {
    const std::span<const BYTE> rec = ReadSectionRecord(13, item->refs[i]);
    if (rec.empty()) {
      if (m_dataDamaged) return false;
      continue;
    }
    const WORD count = At<WORD>(rec, 8);
    if (kIn + 8ull * count > rec.size()) return Damaged("a command table holds fewer entries than it counts");
    const DWORD size = AlignUp(static_cast<DWORD>(rec.size()) + kGrow, 4);
    BYTE* out = AddRecord(MDT_PDL_COMMAND, static_cast<DWORD>(i), size);
    if (!out) return false;
    std::memcpy(out + 12, rec.data() + 4, 2);
    std::memcpy(out + 14, rec.data() + 6, 2);
    MdPut<WORD>(out + 16, count);
    for (WORD k = 0; k < count; ++k) {
      const DWORD command = At<DWORD>(rec, kIn + 8u * k);
      DWORD value = At<DWORD>(rec, kIn + 8u * k + 4);
      if (value & MD_PDL_COMMAND_TEXT) {
        const DWORD offset = value & ~MD_PDL_COMMAND_TEXT;
        if (offset < kIn + 8u * count || offset >= rec.size()) return Damaged("a command text lies outside its record");
        const BYTE* text = rec.data() + offset;
        const void* end = std::memchr(text, 0, rec.size() - offset);
        if (!end) return Damaged("a command text has no terminator inside its record");
        const size_t length = static_cast<const BYTE*>(end) - text;
        value = MD_PDL_COMMAND_TEXT | (offset + kGrow);
        std::memcpy(out + offset + kGrow, text, length);
      }
      MdPut<DWORD>(out + kOut + 8u * k, command);
      MdPut<DWORD>(out + kOut + 8u * k + 4, value);
    }
  }
  return true;
}

std::vector<BYTE> CUdmkConverter::WriteMdx() const {
  std::vector<BYTE> image;
  // One line only: readers accept a single 32-byte line; level 3 wins when both are asked for.
  if (m_languageLevel2 || m_languageLevel3) {
    const char digit = m_languageLevel3 ? '3' : '2';
    const std::string line = std::string("*LanguageLevel: \"") + digit + "\"\r\n";
    image.assign(line.begin(), line.end());
    image.resize(MDX_LANGUAGE_LEVEL_SIZE, 0);
  }
  image.resize(image.size() + MDX_HEADER_SIZE, 0);  // both times zero: no model text behind it
  for (LONG i = 0; i < m_records.GetCount(); ++i) {
    const BYTE* rec = m_records.GetAt(i);
    const DWORD size = MdGet<DWORD>(rec + 4);
    image.insert(image.end(), rec, rec + size);
  }
  // Sealed as the compiler seals its files, so the driver's check finds a cut or a change.
  SealModelImage(image);
  return image;
}
