#include "ModelDump.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "ModelFields.h"
#include "ModelFileCheck.h"
#include "ModelRecords.h"

namespace {

// Compiled files hold the types in this order; converted ones add PDL_MEDIA_SIZE.
constexpr SHORT kTypeOrder[] = {1, 2, 8, 3, 18, 4, 5, 6, 7, 19, 15, 22, 16, 17, 10, 11, 20, 12, 13, 14};

int TypeRank(SHORT type) {
  for (size_t i = 0; i < sizeof kTypeOrder / sizeof kTypeOrder[0]; ++i) {
    if (kTypeOrder[i] == type) return static_cast<int>(i);
  }
  return -1;
}

std::string Quoted(const std::u16string& text) {
  std::string out = "\"";
  for (char16_t c : text) {
    if (c == u'"' || c == u'\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else if (c < 0x80) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(c));
      out += buf;
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out + "\"";
}

std::u16string WideAt(const BYTE* rec, DWORD offset, DWORD end) {
  std::u16string s;
  for (DWORD p = offset; p + 2 <= end; p += 2) {
    const char16_t c = MdGet<char16_t>(rec + p);
    if (c == 0) break;
    s += c;
  }
  return s;
}

bool WideTerminated(const BYTE* rec, DWORD offset, DWORD end) {
  for (DWORD p = offset; p + 2 <= end; p += 2) {
    if (MdGet<char16_t>(rec + p) == 0) return true;
  }
  return false;
}

DWORD TextEntryCount(const BYTE* rec, DWORD headerSize) {
  const DWORD size = MdGet<DWORD>(rec + 4);
  if (size < headerSize + sizeof(MD_TEXT_ENTRY)) return 0;
  const DWORD first = MdGet<DWORD>(rec + headerSize + 2);
  if (first < headerSize) return 0;
  return (first - headerSize) / sizeof(MD_TEXT_ENTRY);
}

// Why a record's variable part does not fit it, or empty.
std::string CheckVariable(const BYTE* rec) {
  const auto type = MdGet<SHORT>(rec);
  const DWORD size = MdGet<DWORD>(rec + 4);
  switch (type) {
    case MDT_BASE_FEATURES: {
      const WORD count = MdGet<WORD>(rec + 174);
      if (MD_BASE_FIXED_SIZE + 2u * count > size) return "lists more output languages than it holds";
      return {};
    }
    case MDT_STRING_TABLE:
    case MDT_DEVICE_FONTS: {
      const DWORD header = type == MDT_STRING_TABLE ? sizeof(MD_STRING_TABLE) : sizeof(MD_DEVICE_FONTS);
      if (size >= header + sizeof(MD_TEXT_ENTRY)) {
        const DWORD first = MdGet<DWORD>(rec + header + 2);
        if (first < header + sizeof(MD_TEXT_ENTRY) || (first - header) % sizeof(MD_TEXT_ENTRY) != 0 || first > size) {
          return "its first text offset does not follow its entries";
        }
      }
      const DWORD count = TextEntryCount(rec, header);
      const DWORD textStart = header + count * static_cast<DWORD>(sizeof(MD_TEXT_ENTRY));
      for (DWORD i = 0; i < count; ++i) {
        const DWORD offset = MdGet<DWORD>(rec + header + 6 * i + 2);
        if (offset < textStart || offset >= size || (offset - textStart) % 2 != 0) {
          return "text " + std::to_string(i) + " lies outside the record";
        }
        if (!WideTerminated(rec, offset, size)) return "text " + std::to_string(i) + " is not terminated";
      }
      return {};
    }
    case MDT_BINARY_TABLE: {
      const unsigned long long x = MdGet<DWORD>(rec + 12);
      const unsigned long long y = MdGet<DWORD>(rec + 16);
      const unsigned long long bytes = x * y * MdGet<WORD>(rec + 20);
      if (bytes != MdGet<DWORD>(rec + 26)) return "its data size is not ByteSize x X x Y";
      if (sizeof(MD_BINARY_TABLE) + ((bytes + 3) & ~3ull) > size) return "its data runs past the record";
      if (MdGet<DWORD>(rec + 22) > x * y) return "UsedEntries is above X x Y";
      return {};
    }
    case MDT_PDL_COMMAND: {
      const DWORD count = MdGet<WORD>(rec + 16);
      const DWORD textStart = sizeof(MD_PDL_COMMAND) + 8 * count;
      if (textStart > size) return "its entries run past the record";
      for (DWORD i = 0; i < count; ++i) {
        const DWORD value = MdGet<DWORD>(rec + sizeof(MD_PDL_COMMAND) + 8 * i + 4);
        if (!(value & MD_PDL_COMMAND_TEXT)) continue;
        const DWORD offset = value & ~MD_PDL_COMMAND_TEXT;
        if (offset < textStart || offset >= size || !std::memchr(rec + offset, 0, size - offset)) {
          return "command " + std::to_string(i) + " has its text outside the record";
        }
      }
      return {};
    }
    case MDT_COMMAND_ORDER:
    case MDT_MEM_SIZE:
    case MDT_MAX_RAM_SIZE:
      if (sizeof(MD_WORD_LIST) + 2u * MdGet<WORD>(rec + 12) > size) return "its count runs past the record";
      return {};
    default:
      return {};
  }
}

std::string Where(size_t offset) { return "record at offset " + std::to_string(offset); }

}  // namespace

ModelCheckResult CheckModelImage(std::span<const BYTE> file) {
  ModelCheckResult r;
  if (file.size() < 5) {
    r.errors.push_back("the file is shorter than its header");
    return r;
  }
  const size_t start = ModelRecordStart(file);
  if (file.size() < start) {
    r.errors.push_back("the file is shorter than its header");
    return r;
  }
  bool haveBase = false;
  int lastRank = -1;
  SHORT lastType = 0;
  SHORT lastIndex = -1;
  std::vector<WORD> binFinishers;
  size_t finishers = 0;
  size_t off = start;
  while (off < file.size()) {
    const size_t left = file.size() - off;
    if (left < sizeof(MODEL_RECORD_HEADER)) {
      r.errors.push_back(Where(off) + ": cut off inside its header");
      return r;
    }
    const BYTE* rec = file.data() + off;
    const auto type = MdGet<SHORT>(rec);
    const auto index = MdGet<SHORT>(rec + 2);
    const DWORD size = MdGet<DWORD>(rec + 4);
    if (MdGet<DWORD>(rec + 8) != MODEL_RECORD_TAG) {
      r.errors.push_back(Where(off) + ": no record tag 'JwMd'");
      return r;
    }
    if (size < sizeof(MODEL_RECORD_HEADER) || size > left) {
      r.errors.push_back(Where(off) + ": size " + std::to_string(size) + " runs past the end of the file (" +
                         std::to_string(left) + " bytes left)");
      return r;
    }
    const char* name = ModelRecordTypeName(type);
    if (!name) {
      r.errors.push_back(Where(off) + ": unknown record type " + std::to_string(type));
      return r;
    }
    if (size < ModelRecordMinSize(type)) {
      r.errors.push_back(Where(off) + ": " + name + " of " + std::to_string(size) + " bytes is shorter than its " +
                         std::to_string(ModelRecordMinSize(type)) + "-byte layout");
      return r;
    }
    const std::string bad = CheckVariable(rec);
    if (!bad.empty()) {
      r.errors.push_back(Where(off) + ": " + name + " " + bad);
      return r;
    }
    if (type != MDT_FILE_CHECK) ++r.records;
    const int rank = TypeRank(type);
    if (type == lastType) {
      if (type != MDT_BASE_FEATURES && index <= lastIndex) {
        r.warnings.push_back(Where(off) + ": " + name + " " + std::to_string(index) + " is out of index order");
      }
    } else if (rank >= 0) {
      if (rank < lastRank) r.warnings.push_back(Where(off) + ": " + name + " records come after a later type");
      lastRank = rank;
    }
    if (type == MDT_BASE_FEATURES) {
      if (haveBase) r.warnings.push_back(Where(off) + ": a second BASE_FEATURES record replaces the first");
      haveBase = true;
    }
    if (type == MDT_FINISHER) ++finishers;
    if (type == MDT_OUTPUT_BIN) binFinishers.push_back(MdGet<WORD>(rec + 16));
    lastType = type;
    lastIndex = index;
    off += size;
  }
  // Every compiled or converted file has one: without it the file is cut short or damaged.
  if (!haveBase) {
    r.errors.push_back("no BASE_FEATURES record");
    return r;
  }
  WORD format = 0;
  const std::string seal = CheckModelFileSeal(file, &format);
  if (!seal.empty()) {
    r.errors.push_back(seal);
    return r;
  }
  if (format == 0) {
    r.warnings.push_back("older file format without record count and checksum: a cut or a change inside a record "
                         "cannot be found");
  }
  for (size_t i = 0; i < binFinishers.size(); ++i) {
    if (binFinishers[i] != 0 && binFinishers[i] >= finishers) {
      r.warnings.push_back("OUTPUT_BIN record " + std::to_string(i) + " names FINISHER position " +
                           std::to_string(binFinishers[i]) + ", which does not exist");
    }
  }
  return r;
}

std::string DescribeModelRecord(const BYTE* rec) {
  const auto type = MdGet<SHORT>(rec);
  const DWORD size = MdGet<DWORD>(rec + 4);
  const char* name = ModelRecordTypeName(type);
  std::string line = std::string(name ? name : "UNKNOWN") + "(" + std::to_string(type) +
                     ") index=" + std::to_string(MdGet<SHORT>(rec + 2)) + " size=" + std::to_string(size);
  std::vector<MdField> fields = ModelRecordFields(type);
  std::stable_sort(fields.begin(), fields.end(), [](const MdField& a, const MdField& b) {
    return a.offset != b.offset ? a.offset < b.offset : a.shift < b.shift;
  });
  for (const MdField& f : fields) {
    const LONG v = MdLoadField(rec, f);
    if (type == MDT_BASE_FEATURES && v == 0 && (f.kind == MdFieldKind::Bits || f.key.rfind("ExtDummy", 0) == 0)) {
      continue;  // the hundreds of clear switches say nothing
    }
    line += " " + MdFieldName(f) + "=";
    line += (f.kind == MdFieldKind::U32 || f.kind == MdFieldKind::Bits) ? std::to_string(static_cast<DWORD>(v))
                                                                         : std::to_string(v);
  }
  switch (type) {
    case MDT_BASE_FEATURES: {
      const WORD count = MdGet<WORD>(rec + 174);
      const WORD format = MdGet<WORD>(rec + MODEL_BASE_FILE_FORMAT_OFFSET);
      if (format != 0) line += " FileFormat=" + std::to_string(format);
      line += " Pdl=[";
      for (WORD i = 0; i < count; ++i) {
        line += (i ? "," : "") + std::to_string(MdGet<WORD>(rec + MD_BASE_FIXED_SIZE + 2 * i));
      }
      line += "]";
      break;
    }
    case MDT_DEFAULT_RESOLUTION: {
      line += " RangeRes=[";
      const WORD count = std::min<WORD>(MdGet<WORD>(rec + 14), 8);
      for (WORD i = 0; i < count; ++i) line += (i ? "," : "") + std::to_string(MdGet<WORD>(rec + 16 + 2 * i));
      line += "]";
      break;
    }
    case MDT_HELP_FILE:
      line += " FileName=" + Quoted(WideAt(rec, 12, 12 + 64));
      break;
    case MDT_FILE_CHECK: {
      char crc[16];
      std::snprintf(crc, sizeof crc, "0x%08X", static_cast<unsigned>(MdGet<DWORD>(rec + 16)));
      line += " RecordCount=" + std::to_string(MdGet<DWORD>(rec + 12)) + " Checksum=" + crc;
      break;
    }
    case MDT_STRING_TABLE:
    case MDT_DEVICE_FONTS: {
      const DWORD header = type == MDT_STRING_TABLE ? sizeof(MD_STRING_TABLE) : sizeof(MD_DEVICE_FONTS);
      if (type == MDT_STRING_TABLE) line += " LangID=" + std::to_string(MdGet<WORD>(rec + 12));
      const DWORD count = TextEntryCount(rec, header);
      line += " count=" + std::to_string(count);
      for (DWORD i = 0; i < count; ++i) {
        line += " " + std::to_string(MdGet<WORD>(rec + header + 6 * i)) + ":" +
                Quoted(WideAt(rec, MdGet<DWORD>(rec + header + 6 * i + 2), size));
      }
      break;
    }
    case MDT_BINARY_TABLE: {
      const WORD byteSize = MdGet<WORD>(rec + 20);
      const DWORD used = MdGet<DWORD>(rec + 22);
      line += " SizeXY=" + std::to_string(MdGet<DWORD>(rec + 12)) + "," + std::to_string(MdGet<DWORD>(rec + 16)) +
              " ByteSize=" + std::to_string(byteSize) + " UsedEntries=" + std::to_string(used) +
              " DataSize=" + std::to_string(MdGet<DWORD>(rec + 26));
      if (byteSize == 1 || byteSize == 2 || byteSize == 4) {
        line += " values=[";
        for (DWORD i = 0; i < used; ++i) {
          const BYTE* p = rec + sizeof(MD_BINARY_TABLE) + static_cast<size_t>(i) * byteSize;
          const DWORD v = byteSize == 1 ? *p : byteSize == 2 ? MdGet<WORD>(p) : MdGet<DWORD>(p);
          line += (i ? "," : "") + std::to_string(v);
        }
        line += "]";
      }
      break;
    }
    case MDT_PDL_COMMAND: {
      const WORD count = MdGet<WORD>(rec + 16);
      line += " PdlID=" + std::to_string(MdGet<WORD>(rec + 12)) + " TypeID=" + std::to_string(MdGet<WORD>(rec + 14)) +
              " count=" + std::to_string(count);
      for (WORD i = 0; i < count; ++i) {
        const BYTE* e = rec + sizeof(MD_PDL_COMMAND) + 8 * i;
        const DWORD value = MdGet<DWORD>(e + 4);
        line += " " + std::to_string(MdGet<DWORD>(e)) + ":";
        if (value & MD_PDL_COMMAND_TEXT) {
          const char* text = reinterpret_cast<const char*>(rec + (value & ~MD_PDL_COMMAND_TEXT));
          std::u16string wide;
          for (; *text; ++text) wide += static_cast<char16_t>(static_cast<unsigned char>(*text));
          line += Quoted(wide);
        } else {
          line += std::to_string(value);
        }
      }
      break;
    }
    case MDT_COMMAND_ORDER:
    case MDT_MEM_SIZE:
    case MDT_MAX_RAM_SIZE: {
      const WORD count = MdGet<WORD>(rec + 12);
      line += " count=" + std::to_string(count) + " [";
      for (WORD i = 0; i < count; ++i) {
        const WORD v = MdGet<WORD>(rec + 14 + 2 * i);
        line += (i ? "," : "");
        if (type == MDT_COMMAND_ORDER) {
          line += std::to_string(v & 0x7FFF) + ((v & 0x8000) ? "+" : "");
        } else {
          line += std::to_string(v);
        }
      }
      line += "]";
      break;
    }
    default:
      break;
  }
  return line;
}

bool DumpModelImage(std::span<const BYTE> file, std::string& out, std::string& error) {
  const ModelCheckResult check = CheckModelImage(file);
  if (!check.errors.empty()) {
    error = check.errors.front();
    return false;
  }
  const size_t start = ModelRecordStart(file);
  for (size_t off = start; off < file.size(); off += MdGet<DWORD>(file.data() + off + 4)) {
    out += DescribeModelRecord(file.data() + off);
    out += '\n';
  }
  return true;
}
