// A PCL XL output object on an in-memory job, with the real render toolbox, for the drawing
// tests: the job's bytes are read back with the tests' stream reader and page renderer.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "CPdlPclXL.h"
#include "ModelRecords.h"
#include "PclXlReader.h"
#include "ToolboxRender.h"
#include "XlPageRender.h"
#include "testing/fake_printer_data.h"
#include "testing/stubs.h"

namespace xltest {

// Printer data with a model record and a resolution record, so that colour output and the
// JPEG capability can be chosen.
class DrawPrinterData : public qv::testing::FakePrinterData {
 public:
  DrawPrinterData() { std::memset(&resolution_, 0, sizeof resolution_); }
  BYTE* GetBaseFeatures() override { return base_; }
  BYTE* GetCurrentResolution() override { return reinterpret_cast<BYTE*>(&resolution_); }
  void SetColour(bool colour) {
    SetBit(190, 0, colour);
    resolution_.ColorFormat = colour ? 2 : 1;
  }
  void SetJpeg(bool jpeg) { SetBit(206, 26, jpeg); }
  void SetResolution(WORD dpi) { resolution_.Resolution[0] = resolution_.Resolution[1] = dpi; }
  void SetBit(int offset, int bit, bool on) {
    DWORD v;
    std::memcpy(&v, base_ + offset, 4);
    v = on ? v | (1u << bit) : v & ~(1u << bit);
    std::memcpy(base_ + offset, &v, 4);
  }
  void SetRegValue(const std::string& name, std::vector<BYTE> data) { values()[name] = qv::testing::StoredValue{3, std::move(data)}; }

 private:
  BYTE base_[512] = {};
  MD_RESOLUTION resolution_;
};

// The toolbox of the render module (encoders, clip queries, pixel helpers), drawing nothing.
using ToolboxRender = qv::render::ToolboxRender;

class DrawJob : public qv::testing::PrintJobStubs {
 public:
  DrawJob(CApiPrinterData* pd, CApiRender* render) : pd_(pd), render_(render) {}
  CApiPrinterData* GetPrinterData() override { return pd_; }
  CApiRender* GetRender() override { return render_; }
  void SetRender(CApiRender* render) { render_ = render; }
  BOOL WritePrinterData(const void* p, DWORD cb) override {
    const BYTE* b = static_cast<const BYTE*>(p);
    bytes.insert(bytes.end(), b, b + cb);
    return TRUE;
  }
  BOOL FlushPrinterData() override { return TRUE; }
  DWORD* GetJobOptions() override { return &options; }
  PAGE_INFO_PAIR* GetPageList() override { return nullptr; }
  std::vector<BYTE> bytes;
  DWORD options = 1;

 private:
  CApiPrinterData* pd_;
  CApiRender* render_;
};

// One page at a small resolution (pages of 850 x 1100 pixels), drawn by the test between
// Begin and End.
struct Page {
  explicit Page(bool colour = false, int dpi = 100) : job(&pd, &render) {
    pd.devMode()->dmPrintQuality = static_cast<SHORT>(dpi);
    pd.devMode()->dmYResolution = static_cast<SHORT>(dpi);
    pd.devMode()->dmPaperSize = 1;  // letter
    pd.devMode()->dmOrientation = 1;
    pd.devMode()->dmFields |= DM_PAPERSIZE | DM_ORIENTATION;
    pd.GetMainPrivateData()->scaleInfo = 0x80000000u;  // unscaled: the DEVMODE's paper
    pd.SetColour(colour);
  }
  void Begin() {
    xl.SetPrintJob(&job);
    xl.EmitStartDoc(1);
    xl.EmitStartPage(1, 0, 0);
    mark = job.bytes.size();
  }
  // The operators written since Begin.
  std::vector<pcl::XlOperator> Drawn() const {
    std::vector<BYTE> body(job.bytes.begin() + static_cast<long>(mark), job.bytes.end());
    std::string error;
    return pcl::ReadAllXl(body, &error);
  }
  pcl::XlRenderResult End() {
    xl.EmitEndPage(1, 0);
    xl.EmitEndDoc(1);
    return pcl::RenderXl(job.bytes);
  }
  DrawPrinterData pd;
  ToolboxRender render;
  DrawJob job;
  CPdlPclXL xl;
  size_t mark = 0;
};

// Operator tags of the reference, for reading streams back.
enum : uint8_t {
  kSetClipReplace = 0x62, kSetBrushSource = 0x63, kSetClipRectangle = 0x68, kSetClipToPage = 0x69,
  kSetCursor = 0x6B, kSetFillMode = 0x6E, kSetLineDash = 0x70, kSetROP = 0x7B, kNewPath = 0x85,
  kPaintPath = 0x86, kLinePath = 0x9B, kLineRelPath = 0x9D, kRectangle = 0xA0, kBeginFontHeader = 0x4F,
  kReadFontHeader = 0x50, kReadChar = 0x53, kText = 0xA8, kBeginImage = 0xB0, kReadImage = 0xB1,
};

inline int CountOps(const std::vector<pcl::XlOperator>& ops, uint8_t op) {
  int n = 0;
  for (const auto& o : ops) n += o.op == op ? 1 : 0;
  return n;
}

inline const pcl::XlOperator* FindOp(const std::vector<pcl::XlOperator>& ops, uint8_t op, int nth = 0) {
  for (const auto& o : ops) {
    if (o.op == op && nth-- == 0) return &o;
  }
  return nullptr;
}

}  // namespace xltest
