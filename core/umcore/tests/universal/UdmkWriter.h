// A writer of the universal driver's container pair for the tests: the data file (".MDU") with
// sections of records and the model file (".BIN") with one entry per model naming its records.
// It is written from the container layouts alone, not from the converter, so that converting
// what it writes checks the converter against an independent reading of the format. The demo
// family's containers in data/models/ are made with it from the demo model texts.
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ModelData.h"
#include "ModelRecords.h"

namespace udmktest {

using Bytes = std::vector<BYTE>;

template <typename T>
void Put(Bytes& b, size_t at, T v) {
  if (b.size() < at + sizeof v) b.resize(at + sizeof v, 0);
  std::memcpy(b.data() + at, &v, sizeof v);
}

template <typename T>
T Get(const BYTE* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline bool Aligned(DWORD id) { return id == 3 || id == 12 || id == 14 || id == 15 || id == 22; }

struct Item {
  DWORD section;
  std::vector<DWORD> refs;
};

struct Entry {
  std::string name;  // at most 11 characters are stored
  std::vector<Item> items;
};

class Writer {
 public:
  // Appends a record to a section; answers its number.
  DWORD Add(DWORD section, Bytes record) {
    auto& s = m_sections[section];
    s.push_back(std::move(record));
    return static_cast<DWORD>(s.size() - 1);
  }
  // Appends a 20-byte geometry record to section 3's pool; answers its number.
  DWORD AddGeometry(Bytes geometry) {
    geometry.resize(20, 0);
    m_geometry.push_back(std::move(geometry));
    return static_cast<DWORD>(m_geometry.size() - 1);
  }
  void AddEntry(Entry e) { m_entries.push_back(std::move(e)); }

  // Header, a directory entry per section (mask with that many low bits), then the sections.
  Bytes DataFile() const {
    Bytes f(12, 0);
    std::memcpy(f.data(), "UDMK", 4);
    const DWORD n = static_cast<DWORD>(m_sections.size() + (m_sections.count(3) || m_geometry.empty() ? 0 : 1));
    Put<DWORD>(f, 4, n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1);
    const size_t directory = f.size();
    f.resize(directory + 20 * n, 0);
    size_t slot = 0;
    auto sections = m_sections;
    if (!m_geometry.empty()) sections[3];
    for (const auto& [id, records] : sections) {
      const size_t start = f.size();
      for (const Bytes& r : records) {
        f.insert(f.end(), r.begin(), r.end());
        if (Aligned(id)) f.resize(start + ((f.size() - start + 3) & ~size_t{3}), 0);
      }
      const size_t area = f.size() - start;
      if (id == 3) {
        for (const Bytes& g : m_geometry) f.insert(f.end(), g.begin(), g.end());
      }
      const size_t at = directory + 20 * slot++;
      Put<DWORD>(f, at, id);
      Put<DWORD>(f, at + 4, static_cast<DWORD>(records.size()));
      Put<DWORD>(f, at + 8, static_cast<DWORD>(area));
      Put<DWORD>(f, at + 12, static_cast<DWORD>(start));
      Put<DWORD>(f, at + 16, static_cast<DWORD>(f.size() - start));
    }
    return f;
  }

  Bytes ModelFile() const {
    Bytes f(8, 0);
    std::memcpy(f.data(), "UDMK", 4);
    Put<DWORD>(f, 4, static_cast<DWORD>(m_entries.size()));
    for (const Entry& e : m_entries) {
      Bytes b(16, 0);
      std::memcpy(b.data(), e.name.data(), std::min<size_t>(e.name.size(), 11));
      for (const Item& item : e.items) {
        const size_t at = b.size();
        Put<DWORD>(b, at, item.section);
        Put<WORD>(b, at + 4, static_cast<WORD>(item.refs.size()));
        Put<WORD>(b, at + 6, 0);
        for (size_t k = 0; k < item.refs.size(); ++k) Put<DWORD>(b, at + 8 + 4 * k, item.refs[k]);
      }
      Put<DWORD>(b, 12, static_cast<DWORD>(b.size()));
      f.insert(f.end(), b.begin(), b.end());
    }
    return f;
  }

  // One model compiled from its text: each record goes back into its section's layout and the
  // entry names the records in the compiled order. The option attributes and the entry-code
  // tables, which compiled records do not keep, come from the text.
  bool AddCompiledModel(const std::string& name, const std::u16string& text, std::string& error) {
    CModelData md;
    md.SetText(text);
    if (!md.CompileSections()) {
      error = md.LastErrorText();
      return false;
    }
    std::map<DWORD, std::vector<DWORD>> refs;
    std::vector<DWORD> order;
    auto add = [&](DWORD section, Bytes rec) {
      if (!refs.count(section)) order.push_back(section);
      refs[section].push_back(Add(section, std::move(rec)));
    };
    WORD pdlCount = 0;
    std::vector<WORD> pdls;
    int option = 0;
    for (LONG i = 0; i < md.Records().GetCount(); ++i) {
      const BYTE* r = md.Records().GetAt(i);
      const auto type = Get<SHORT>(r);
      const DWORD size = Get<DWORD>(r + 4);
      auto copy = [&](Bytes& b, size_t to, size_t from, size_t n) {
        if (b.size() < to + n) b.resize(to + n, 0);
        std::memcpy(b.data() + to, r + from, n);
      };
      Bytes b;
      switch (type) {
        case MDT_BASE_FEATURES: {
          pdlCount = Get<WORD>(r + 174);
          b.assign(432 + 2 * pdlCount, 0);
          copy(b, 4, 12, 42);
          Put<WORD>(b, 46, pdlCount);
          copy(b, 48, 54, 120);
          copy(b, 168, 176, 14);
          copy(b, 184, 190, 36);
          copy(b, 220, 226, 76);
          copy(b, 296, 302, 136);
          copy(b, 432, 438, 2 * pdlCount);
          for (WORD k = 0; k < pdlCount; ++k) pdls.push_back(Get<WORD>(r + 438 + 2 * k));
          add(1, b);
          break;
        }
        case MDT_PRINTER_SET_UP: {
          b.assign(16, 0);
          copy(b, 0, 12, 2);
          copy(b, 2, 14, 2);
          copy(b, 4, 16, 2);
          copy(b, 8, 18, 4);
          copy(b, 12, 22, 4);
          LONG attr = 0;
          if (md.FindSection(u"PRINTER_SET_UP " + Num(option))) md.ReadNumber(u"DeviceAttr", attr, 0);
          b[6] = static_cast<BYTE>(attr);
          ++option;
          add(2, b);
          break;
        }
        case MDT_ENTRY_CODE:
          if (md.ModelVersion() >= 1000) break;  // derived again from the options and the tables
          b.assign(12, 0);
          copy(b, 0, 12, 12);
          add(8, b);
          break;
        case MDT_MEDIA_SIZE: {
          const WORD n = pdlCount ? pdlCount : 1;
          b.assign(20 + 4 * n, 0);
          copy(b, 0, 12, 4);
          copy(b, 4, 18, 4);
          copy(b, 8, 22, 6);
          Put<WORD>(b, 14, static_cast<WORD>(r[45] | (r[44] << 1)));
          copy(b, 16, 46, 2);
          Put<WORD>(b, 18, n);
          for (WORD j = 0; j < n; ++j) {
            Bytes g(20, 0);
            Put<WORD>(g, 0, j < pdls.size() ? pdls[j] : 0);
            std::memcpy(g.data() + 2, r + 16, 2);
            std::memcpy(g.data() + 4, r + 28, 16);
            Put<DWORD>(b, 20 + 4 * j, AddGeometry(g));
          }
          add(3, b);
          break;
        }
        case MDT_AUTO_SCALE: b.assign(58, 0); copy(b, 0, 12, 58); add(18, b); break;
        case MDT_MEDIA_TYPE: b.assign(8, 0); copy(b, 0, 12, 7); add(4, b); break;
        case MDT_MEDIA_SOURCE: b.assign(32, 0); copy(b, 0, 12, 30); add(5, b); break;
        case MDT_OUTPUT_BIN: b.assign(12, 0); copy(b, 0, 12, 9); copy(b, 10, 22, 2); add(6, b); break;
        case MDT_RESOLUTION: b.assign(18, 0); copy(b, 0, 12, 17); add(7, b); break;
        case MDT_DEFAULT_RESOLUTION: b.assign(34, 0); copy(b, 0, 12, 34); add(19, b); break;
        case MDT_MEM_SIZE:
        case MDT_MAX_RAM_SIZE: b.assign(size - 12, 0); copy(b, 0, 12, size - 12); add(type, b); break;
        case MDT_COMMAND_ORDER: b.assign(size - 10, 0); copy(b, 0, 12, 2); copy(b, 4, 14, size - 14); add(14, b); break;
        case MDT_FINISHER:
          b.assign(28, 0);
          copy(b, 0, 12, 10);
          copy(b, 12, 22, 8);
          copy(b, 20, 30, 1);
          copy(b, 22, 32, 4);
          add(16, b);
          break;
        case MDT_MAILBOX: b.assign(4, 0); copy(b, 0, 12, 4); add(17, b); break;
        case MDT_STRING_TABLE:
        case MDT_DEVICE_FONTS: {
          const bool strings = type == MDT_STRING_TABLE;
          const DWORD header = strings ? 16 : 14;
          const DWORD shrink = header - 8;
          // The compiler leaves the count word zero; readers count the entries before the first text.
          const WORD count =
              size >= header + 6 ? static_cast<WORD>((Get<DWORD>(r + header + 2) - header) / 6) : WORD{0};
          b.assign(size - shrink, 0);
          Put<DWORD>(b, 0, size - shrink);
          if (strings) copy(b, 4, 12, 2);
          Put<WORD>(b, strings ? 6 : 4, count);
          for (WORD k = 0; k < count; ++k) {
            copy(b, 8 + 6 * k, header + 6 * k, 2);
            Put<DWORD>(b, 8 + 6 * k + 2, Get<DWORD>(r + header + 6 * k + 2) - shrink);
          }
          copy(b, 8 + 6 * count, header + 6 * count, size - header - 6 * count);
          add(strings ? 10 : 11, b);
          break;
        }
        case MDT_HELP_FILE: b.assign(66, 0); copy(b, 0, 12, 64); copy(b, 64, 76, 2); add(20, b); break;
        case MDT_BINARY_TABLE: {
          const DWORD length = Get<DWORD>(r + 26);
          b.assign(20 + length, 0);
          copy(b, 0, 12, 4);
          copy(b, 4, 16, 4);
          copy(b, 8, 20, 2);
          copy(b, 12, 22, 4);
          copy(b, 16, 26, 4);
          copy(b, 20, 30, length);
          add(12, b);
          break;
        }
        case MDT_PDL_COMMAND: {
          const WORD count = Get<WORD>(r + 16);
          b.assign(size - 6, 0);
          Put<DWORD>(b, 0, size - 6);
          copy(b, 4, 12, 4);
          Put<WORD>(b, 8, count);
          for (WORD k = 0; k < count; ++k) {
            copy(b, 12 + 8 * k, 18 + 8 * k, 4);
            DWORD value = Get<DWORD>(r + 18 + 8 * k + 4);
            if (value & 0x80000000u) value = 0x80000000u | ((value & 0x7FFFFFFFu) - 6);
            Put<DWORD>(b, 12 + 8 * k + 4, value);
          }
          copy(b, 12 + 8 * count, 18 + 8 * count, size - 18 - 8 * count);
          add(13, b);
          break;
        }
        default:
          break;  // PDL_MEDIA_SIZE and FILE_CHECK are never compiled
      }
    }
    if (md.ModelVersion() >= 1000) {
      for (int n = 0; md.FindSection(u"INPUT_ENTRY_CODE " + Num(n)); ++n) {
        LONG v = 0;
        md.ReadNumber(u"MediaSource", v, 0);
        Bytes b(4, 0);
        Put<DWORD>(b, 0, static_cast<DWORD>(v));
        add(254, b);
      }
      for (int n = 0; md.FindSection(u"OUTPUT_ENTRY_CODE " + Num(n)); ++n) {
        LONG v = 0;
        md.ReadNumber(u"OutputBin", v, 0);
        Bytes b(4, 0);
        Put<DWORD>(b, 0, static_cast<DWORD>(v));
        add(255, b);
      }
    }
    Entry e{name, {}};
    for (DWORD section : order) e.items.push_back(Item{section, refs[section]});
    AddEntry(std::move(e));
    return true;
  }

 private:
  static std::u16string Num(int n) {
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
  }

  std::map<DWORD, std::vector<Bytes>> m_sections;
  std::vector<Bytes> m_geometry;
  std::vector<Entry> m_entries;
};

}  // namespace udmktest
