// Shared pieces of the PCL5 encoder tests: an encoder on a memory sink, the bytes as readable text (ESC shown as "E."), and the stream read back by the test reader.
#pragma once

#include <string>
#include <vector>

#include "CPcl5cPrinter.h"
#include "Pcl5Reader.h"
#include "byte_sink.h"

template <class Printer>
struct Pcl5RigOf {
  CMemorySink sink;
  Printer pcl{&sink};

  Pcl5RigOf() {
    pcl.WriteReset();
    sink.Clear();
  }
  // Everything written since the last call, with the held letter ended and the buffer flushed
  // first; ESC as "E." and other control bytes as \xNN.
  std::string Take() {
    pcl.EndEscape();
    pcl.FlushOutput();
    std::string s;
    char b[8];
    for (BYTE v : sink.bytes()) {
      if (v == 27) {
        s += "E.";
      } else if (v < 0x20 || v >= 0x7F) {
        std::snprintf(b, sizeof b, "\\x%02X", v);
        s += b;
      } else {
        s += static_cast<char>(v);
      }
    }
    sink.Clear();
    return s;
  }
  std::vector<pcl::Pcl5Token> Tokens(std::string* error) {
    pcl.EndEscape();
    pcl.FlushOutput();
    auto t = pcl::ReadAllPcl5(sink.bytes(), error);
    sink.Clear();
    return t;
  }
};

using Pcl5Rig = Pcl5RigOf<CPcl5cPrinter>;
using Pcl5eRig = Pcl5RigOf<CPcl5ePrinter>;

#include "BitmapHelpers.h"
#include "RasterCompression.h"
#include "testing/stubs.h"

// A font object around a record the test fills in.
class TestFont : public qv::testing::ObjFontStubs {
 public:
  TestFont(const char16_t* family, const char16_t* style, DWORD flags = 0) : m_family(family), m_style(style) {
    m_rec.pszFamilyName = m_family.data();
    m_rec.pszStyleName = m_style.data();
    m_rec.flFlags = flags;
    m_rec.ePointSize = 12;
    m_rec.eM11 = m_rec.eM22 = 1;
  }
  FONT_RECORD* GetFontRecord() override { return &m_rec; }
  FONT_RECORD& Rec() { return m_rec; }

 private:
  std::u16string m_family, m_style;
  FONT_RECORD m_rec{};
};

// The render interface's two row encoders, from the render toolbox.
class TestRender : public qv::testing::RenderStubs {
 public:
  LONG EncodePackBits(const BYTE* p, LONG n, BYTE* out) override { return qv::render::EncodePackBits(p, n, out); }
  LONG EncodeDeltaRow(const BYTE* row, const BYTE* seed, DWORD n, BYTE* out) override {
    return qv::render::EncodeDeltaRow(row, seed, n, out);
  }
  bool ReadBitmapPixels(LONG x, LONG y, LONG width, LONG height, LONG xDirection, LONG yDirection,
                        CApiObjBitmap* pBitmap, BYTE* pOut) override {
    return qv::render::ReadBitmapPixels(x, y, width, height, xDirection, yDirection, pBitmap, pOut);
  }
  int GetRgb16Layout(DWORD compression, const DWORD* pMasks) override {
    return qv::render::GetRgb16Layout(compression, pMasks);
  }
  int GetRgb32Layout(DWORD compression, const DWORD* pMasks) override {
    return qv::render::GetRgb32Layout(compression, pMasks);
  }
};
