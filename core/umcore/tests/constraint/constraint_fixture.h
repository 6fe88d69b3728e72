// A small printer for the constraint rules: a model image built record by record (papers,
// sources, media types, output bins, finishers, entry codes, printable areas), a setup block
// and a job DEVMODE with its main section, all in memory behind a fake printer data.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "ModelFields.h"
#include "ModelRecords.h"
#include "constraint/CDMConstraint.h"
#include "constraint/MainSectionFields.h"
#include "testing/fake_printer_data.h"

namespace constrainttest {

using qv::constraint::Get;
using qv::constraint::Put;
namespace field = qv::constraint::field;

class Model {
 public:
  template <typename T>
  T& Add(SHORT type) {
    const SHORT index = next_[type]++;
    const size_t at = bytes_.size();
    bytes_.resize(at + sizeof(T), 0);
    MODEL_RECORD_HEADER h{type, index, sizeof(T), MODEL_RECORD_TAG};
    std::memcpy(bytes_.data() + at, &h, sizeof h);
    return *reinterpret_cast<T*>(bytes_.data() + at);
  }
  // BASE_FEATURES with the given keys (switches and numbers by their model-description key).
  void Base(const std::vector<std::pair<std::string_view, LONG>>& keys) {
    auto& b = Add<MD_BASE>(MDT_BASE_FEATURES);
    BYTE* rec = reinterpret_cast<BYTE*>(&b);
    for (const auto& [key, value] : keys) {
      bool found = false;
      for (const MdField& f : ModelRecordFields(MDT_BASE_FEATURES)) {
        if (f.key == key) {
          MdStoreNumber(rec, f, value);
          found = true;
        }
      }
      EXPECT_TRUE(found) << key;
    }
  }
  std::vector<BYTE> bytes() const { return bytes_; }

 private:
  std::vector<BYTE> bytes_;
  SHORT next_[32] = {};
};

// The records behind the base features, in index order:
//  sizes   0 Letter (380, DMPAPER 1, 2159 x 2794, staple, duplex, punch 1)
//          1 A4 (385, 9, 2100 x 2970, staple, duplex, punch 2)
//          2 A5 (386, 11, 1480 x 2100, no staple, no duplex, no punch)
//          3 a size of value 13 (StringID 999, attribute bit 0, duplex)
//  sources 0 value 15, all sizes, 900..2159 wide, 1480..3556 long, duplex, staple
//          1 value 4 (manual feed), sizes 0 and 2 (the mask ends after size 2), no duplex, no staple
//  types   0 plain (1) staple, duplex, punch; 1 transparency (2), none
//  bins    0 main tray (0, 0) without finisher; 1 value 34 with finisher 1; 2 (20, 1) with 2
//  finishers 0 unused, 1 staple, punch 1, offset, booklet stitch; 2 nothing
//  entry codes: choice 0 enables bin 0 only, choice 1 enables bins 0-2
//  printable areas (type 21) for output language 0: Letter 2000 x 2600, A4 1900 x 2800
inline Model StandardModel(const std::vector<std::pair<std::string_view, LONG>>& keys) {
  Model m;
  m.Base(keys);
  struct SizeRow {
    WORD stringId, value, w, l;
    BYTE staple, duplex;
    WORD punch, attribute;
  };
  const SizeRow sizes[] = {{380, 1, 2159, 2794, 1, 1, 1, 0},
                           {385, 9, 2100, 2970, 1, 1, 2, 0},
                           {386, 11, 1480, 2100, 0, 0, 0, 0},
                           {999, 13, 1820, 2570, 1, 1, 1, 1}};
  for (const SizeRow& r : sizes) {
    auto& s = m.Add<MD_MEDIA_SIZE>(MDT_MEDIA_SIZE);
    s.StringID = r.stringId;
    s.ValueID = r.value;
    s.PageSize[0] = r.w;
    s.PageSize[1] = r.l;
    s.Staple = r.staple;
    s.Duplex = r.duplex;
    s.Punch = r.punch;
    s.Attribute = r.attribute;
  }
  auto& s0 = m.Add<MD_MEDIA_SOURCE>(MDT_MEDIA_SOURCE);
  s0.ValueID = 15;
  s0.MediaSize = 0xF;
  s0.MinPageWidth = 900;
  s0.MaxPageWidth = 2159;
  s0.MinPageLength = 1480;
  s0.MaxPageLength = 3556;
  s0.Duplex = 1;
  s0.Staple = 1;
  auto& s1 = m.Add<MD_MEDIA_SOURCE>(MDT_MEDIA_SOURCE);
  s1.ValueID = 4;
  s1.MediaSize = 0x5;
  s1.MinPageWidth = 900;
  s1.MaxPageWidth = 2100;
  s1.MinPageLength = 1480;
  s1.MaxPageLength = 2970;
  auto& t0 = m.Add<MD_MEDIA_TYPE>(MDT_MEDIA_TYPE);
  t0.ValueID = 1;
  t0.Staple = t0.Duplex = t0.Punch = 1;
  m.Add<MD_MEDIA_TYPE>(MDT_MEDIA_TYPE).ValueID = 2;
  m.Add<MD_OUTPUT_BIN>(MDT_OUTPUT_BIN);
  auto& b1 = m.Add<MD_OUTPUT_BIN>(MDT_OUTPUT_BIN);
  b1.ValueID = 34;
  b1.Finisher = 1;
  b1.Direction = 1;
  auto& b2 = m.Add<MD_OUTPUT_BIN>(MDT_OUTPUT_BIN);
  b2.ValueID = 20;
  b2.Direction = 1;
  b2.Finisher = 2;
  m.Add<MD_FINISHER>(MDT_FINISHER);
  auto& f1 = m.Add<MD_FINISHER>(MDT_FINISHER);
  f1.Staple = 1;
  f1.Punch = 1;
  f1.Offset = 1;
  f1.BookletStitch = 1;
  m.Add<MD_FINISHER>(MDT_FINISHER);
  m.Add<MD_ENTRY_CODE>(MDT_ENTRY_CODE).OutputBin = 0x1;
  auto& e1 = m.Add<MD_ENTRY_CODE>(MDT_ENTRY_CODE);
  e1.Choice = 1;
  e1.OutputBin = 0x7;
  auto& p0 = m.Add<MD_PDL_MEDIA_SIZE>(MDT_PDL_MEDIA_SIZE);
  p0.ValueID = 1;
  p0.PrintablePort[0] = 2000;
  p0.PrintablePort[1] = 2600;
  p0.PrintableLand[0] = 2600;
  p0.PrintableLand[1] = 2000;
  auto& p1 = m.Add<MD_PDL_MEDIA_SIZE>(MDT_PDL_MEDIA_SIZE);
  p1.ValueID = 9;
  p1.PrintablePort[0] = 1900;
  p1.PrintablePort[1] = 2800;
  p1.PrintableLand[0] = 2800;
  p1.PrintableLand[1] = 1900;
  return m;
}

inline PRINTER_SETUP_BLOCK SetupBlock(DWORD options = 0, BYTE pdl = 0, DWORD optionMask = 1) {
  PRINTER_SETUP_BLOCK s{};
  s.dwSize = PRINTER_SETUP_SIZE;
  s.dwVersion = PRINTER_SETUP_VERSION;
  s.installedOptions = options;
  s.pdlCode = pdl;
  s.installedOptionMask = optionMask;
  return s;
}

// A job: portrait, Letter from source 0 on plain paper to the main tray, 100 % zoom.
class Job {
 public:
  Job() : dm_(PRIVATE_DATA_SIZE) {
    dm_.AppendSection(PRIVATE_DATA_ID_MAIN, 0, PRIVATE_DATA_SIZE_MAIN);
    dm_->dmOrientation = 1;
    dm_->dmPaperSize = 1;
    dm_->dmDefaultSource = 15;
    Set<WORD>(field::Zoom, 100);
    Set<WORD>(field::NupPages, 1);
    Set<DWORD>(field::SizeFlags, 1u << 31);
  }
  static Job WithoutMain() {
    Job j;
    j.dm_ = qv::testing::DevModeBuffer(PRIVATE_DATA_SIZE);
    j.dm_.AppendSection(PRIVATE_DATA_ID_WATERMARK, 0, PRIVATE_DATA_SIZE_WATERMARK);
    return j;
  }
  DEVMODEW* dm() { return dm_.get(); }
  BYTE* main() { return reinterpret_cast<BYTE*>(FindMainPrivateSection(dm_.get())); }
  template <typename T>
  Job& Set(size_t offset, T v) {
    Put<T>(main(), offset, v);
    return *this;
  }
  template <typename T>
  T Read(size_t offset) {
    return Get<T>(main(), offset);
  }
  // Adds a section of that id and size with a u32 at the offset.
  Job& Section(WORD id, DWORD size, size_t offset, DWORD value) {
    dm_.AppendSection(id, 0, size);
    BYTE* s = reinterpret_cast<BYTE*>(FindPrivateSection(dm_.get(), id, 0));
    Put<DWORD>(s, offset, value);
    return *this;
  }
  DWORD SectionValue(WORD id, size_t offset) {
    BYTE* s = reinterpret_cast<BYTE*>(FindPrivateSection(dm_.get(), id, 0));
    return s ? Get<DWORD>(s, offset) : 0xFFFFFFFFu;
  }
  std::vector<BYTE>& bytes() { return dm_.bytes(); }

 private:
  qv::testing::DevModeBuffer dm_;
};

// A fake printer with the model and setup.
struct Printer {
  qv::testing::FakePrinterData pd;
  Printer(const Model& m, const PRINTER_SETUP_BLOCK& s) {
    pd.SetModelImage(m.bytes());
    pd.SetSetupBlock(s);
  }
};

}  // namespace constrainttest
