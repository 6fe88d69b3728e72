// A job for the PCL XL output object: printer data with raw BASE_FEATURES bytes, a setup block
// and the main settings of the default DEVMODE, a page list and feature sets; the job's bytes
// read back as one line per sheet event with the test decoder.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "CPdlPclXL.h"
#include "ModelRecords.h"
#include "PclXlReader.h"
#include "main_private_data.h"
#include "printer_setup.h"
#include "private_section.h"
#include "testing/fake_print_job.h"
#include "testing/fake_printer_data.h"

namespace xltest {

class XlPrinterData : public qv::testing::FakePrinterData {
 public:
  XlPrinterData() : base(1024, 0) {
    MODEL_RECORD_HEADER h{MDT_BASE_FEATURES, 0, static_cast<DWORD>(sizeof(MD_BASE)), MODEL_RECORD_TAG};
    std::memcpy(base.data(), &h, sizeof h);
    PRINTER_SETUP_BLOCK s{};
    s.dwSize = PRINTER_SETUP_SIZE;
    s.dwVersion = PRINTER_SETUP_VERSION;
    SetSetupBlock(s);
  }
  BYTE* GetBaseFeatures() override { return base.data(); }
  bool GetPrintableOffset(LONG* px, LONG* py, SHORT) override {
    *px = offsetX;
    *py = offsetY;
    return true;
  }
  bool GetPrintableAreaSize(LONG* cx, LONG* cy, SHORT) override {
    *cx = printableX;
    *cy = printableY;
    return true;
  }
  bool GetPaperSize(LONG* cx, LONG* cy, SHORT) override {
    *cx = 85;
    *cy = 110;
    return true;
  }
  SHORT GetOrientation(SHORT) override { return orientation; }
  // The security sections come from `security` alone, so a test says which exist.
  PRIVATE_SECTION_HEADER* FindPrivateDataW(DEVMODEW* dm, WORD id, WORD subId) override {
    if (id == PRIVATE_DATA_ID_SECURITYWMARK || id == PRIVATE_DATA_ID_SECURITYPKG) {
      const auto it = security.find(id);
      return it != security.end() ? reinterpret_cast<PRIVATE_SECTION_HEADER*>(it->second.data()) : nullptr;
    }
    return FakePrinterData::FindPrivateDataW(dm, id, subId);
  }
  int GetString(WORD id, WCHAR* buffer, DWORD cch, BYTE* kind, bool, DWORD) override {
    if (kind != nullptr) *kind = 1;
    const auto it = texts.find(id);
    if (it == texts.end() || cch == 0) return 0;
    const std::u16string& t = it->second;
    const size_t n = std::min<size_t>(t.size(), cch - 1);
    std::memcpy(buffer, t.data(), n * sizeof(WCHAR));
    buffer[n] = 0;
    return static_cast<int>(n);
  }
  BYTE* GetDestMediaSize() override {
    destSize.hdr.dwSize = sizeof destSize;
    destSize.StringID = 700;
    return reinterpret_cast<BYTE*>(&destSize);
  }

  void Bit32(DWORD offset, int bit, bool on = true) {
    DWORD v;
    std::memcpy(&v, base.data() + offset, 4);
    v = on ? v | (1u << bit) : v & ~(1u << bit);
    std::memcpy(base.data() + offset, &v, 4);
  }
  void Word(DWORD offset, WORD value) { std::memcpy(base.data() + offset, &value, 2); }

  std::vector<BYTE> base;
  LONG offsetX = 100, offsetY = 100, printableX = 4960, printableY = 6600;
  SHORT orientation = 1;
  std::map<WORD, std::u16string> texts{{700, u"A4"}};
  std::map<WORD, std::vector<BYTE>> security;
  MD_MEDIA_SIZE destSize{};
};

class XlJob : public qv::testing::FakePrintJob {
 public:
  using FakePrintJob::FakePrintJob;
  std::u16string documentName = u"Report";
  FEATURESET_LIST* featureSets = nullptr;
  CApiCommonFeatureSet* securitySet = nullptr;
  const WCHAR* GetDocumentName() override { return documentName.c_str(); }
  FEATURESET_LIST* GetFeatureSets() override { return featureSets; }
  CApiCommonFeatureSet* GetSecurityFeatureSet() override { return securitySet; }
};

// One line per sheet event of every session in the job:
//   "Begin src=S size=Z type=T simplex|duplex=D [side=0]", "End copies=N" (or "End"),
//   "Comment TEXT", "Session" and "Image".
inline std::vector<std::string> Sheets(const std::vector<BYTE>& bytes, std::string* error = nullptr) {
  std::vector<std::string> out;
  const std::string text(bytes.begin(), bytes.end());
  static const char kHeader[] = ") HP-PCL XL";
  for (size_t at = text.find(kHeader); at != std::string::npos; at = text.find(kHeader, at + 1)) {
    const size_t nl = text.find('\n', at);
    if (nl == std::string::npos) break;
    std::string err;
    const auto ops = pcl::ReadAllXl(std::vector<uint8_t>(bytes.begin() + static_cast<long>(nl + 1), bytes.end()), &err);
    if (!err.empty() && error != nullptr) *error = err;
    for (const auto& op : ops) {
      auto str = [&](uint8_t id) {
        const pcl::XlAttribute* a = op.Find(id);
        if (a == nullptr) return std::string("-");
        if (!a->value.array) return std::to_string(a->value.ints.at(0));
        std::string s;
        for (int64_t c : a->value.ints) s += static_cast<char>(c);
        return s;
      };
      switch (op.op) {
        case 0x41: out.push_back("Session"); break;
        case 0x43: {
          std::string s = "Begin src=" + str(0x26) + " type=" + str(0x27);
          if (op.Find(0x34) != nullptr) s += " simplex";
          if (op.Find(0x35) != nullptr) s += " duplex=" + str(0x35);
          if (op.Find(0x36) != nullptr) s += " side=" + str(0x36);
          out.push_back(s);
          break;
        }
        case 0x44: out.push_back(op.Find(0x31) != nullptr ? "End copies=" + str(0x31) : "End"); break;
        case 0x47: out.push_back("Comment " + str(0x81)); break;
        case 0xB0: out.push_back("Image"); break;
        default: break;
      }
    }
  }
  return out;
}

// One printer, one job and their settings; a fresh one per table row.
struct XlBench {
  XlBench() {
    *job.GetJobOptions() = 1;
    Dm().dmPrintQuality = 600;
    Dm().dmYResolution = 600;
    pd.Word(178, 20);
  }
  MAIN_PRIVATE_DATA& Main() { return *pd.GetMainPrivateData(); }
  PRINTER_SETUP_BLOCK& Setup() { return *pd.GetPrinterSetup(); }
  DEVMODEW& Dm() { return *pd.GetDevModeW(); }
  int Paper() { return probe.GetPaperSourceCode(&job); }
  int Cover(bool back) { return probe.GetCoverSourceCode(&job, back); }

  // A document of pages with the given page flags; each page end ends the sheet unless the
  // job options say otherwise.
  std::vector<std::string> Print(const std::vector<UINT>& flags) {
    CPdlPclXL o;
    return Print(flags, o);
  }
  std::vector<std::string> Print(const std::vector<UINT>& flags, CPdlPclXL& o) {
    o.SetPrintJob(&job);
    o.EmitStartDoc(1);
    for (size_t i = 0; i < flags.size(); ++i) {
      o.EmitStartPage(1, static_cast<int>(i + 1), flags[i]);
      // The job ends the pages it inserted itself with the end flag 1.
      o.EmitEndPage(1, (flags[i] & PAGE_FLAG_BLANK_SKIPPED) != 0 ? 1 : 0);
    }
    o.EmitEndDoc(1);
    std::string err;
    auto sheets = Sheets(job.output(), &err);
    EXPECT_EQ(err, "");
    return sheets;
  }
  std::string Out() const { return std::string(job.output().begin(), job.output().end()); }

  XlPrinterData pd;
  XlJob job{&pd};
  CPdlPclXL probe;
};

// Only the page begins and ends.
inline std::vector<std::string> PagesOnly(const std::vector<std::string>& sheets) {
  std::vector<std::string> out;
  for (const auto& s : sheets) {
    if (s.rfind("Begin", 0) == 0 || s.rfind("End", 0) == 0) out.push_back(s);
  }
  return out;
}

}  // namespace xltest
