// An output-module double that records every call by name (with its phase), for tests of the
// code that drives an output module: the main feature set, feature modules, the plug-in kit.
#pragma once

#include <string>
#include <vector>

#include "testing/stubs.h"

namespace qv::testing {

class RecordingPDL : public PDLStubs {
 public:
  const std::vector<std::string>& calls() const { return calls_; }
  // Drawing records are only looked at during the call; the last text record's character
  // count is kept for tests of text dispatch.
  LONG lastTextChars() const { return lastTextChars_; }
  void SetColorPage(bool color) { color_ = color; }

  void SetPrintJob(CApiPrintJob* job) override {
    job_ = job;
    Record("SetPrintJob");
  }
  void SetIndex(int n) override { index_ = n; }
  int GetIndex() override { return index_; }
  int EmitStartDoc(int phase) override { return Record("EmitStartDoc", phase); }
  int EmitStartPage(int phase, int /*value*/, UINT /*flags*/) override {
    return Record("EmitStartPage", phase);
  }
  int EmitEndPage(int phase, BYTE /*flag*/) override { return Record("EmitEndPage", phase); }
  int EmitEndDoc(int phase) override { return Record("EmitEndDoc", phase); }
  int EmitTextOut(int phase, DRAW_TEXTOUT* p) override {
    lastTextChars_ = p != nullptr ? p->cChars : -1;
    return Record("EmitTextOut", phase);
  }
  int EmitStretchBlt(int phase, DRAW_STRETCHBLT*) override { return Record("EmitStretchBlt", phase); }
  int EmitBitBlt(int phase, DRAW_BITBLT*) override { return Record("EmitBitBlt", phase); }
  int EmitPatBlt(int phase, DRAW_PATBLT*) override { return Record("EmitPatBlt", phase); }
  int EmitLineTo(int phase, DRAW_LINETO*) override { return Record("EmitLineTo", phase); }
  int EmitFillRect(int phase, DRAW_FILLRECT*) override { return Record("EmitFillRect", phase); }
  int EmitFillPath(int phase, DRAW_FILLPATH*) override { return Record("EmitFillPath", phase); }
  int EmitStrokePath(int phase, DRAW_STROKEPATH*) override { return Record("EmitStrokePath", phase); }
  int EmitStrokeAndFillPath(int phase, DRAW_STROKEANDFILLPATH*) override {
    return Record("EmitStrokeAndFillPath", phase);
  }
  int EmitPassThrough(int phase, DRAW_PASSTHROUGH*) override {
    return Record("EmitPassThrough", phase);
  }
  int DownloadVpdlFont(int phase, DRAW_FONTDOWNLOAD*) override {
    Record("DownloadVpdlFont", phase);
    return 0;
  }
  int EmitScanLines(int phase, DRAW_SCANLINES*) override { return Record("EmitScanLines", phase); }
  bool CanDrawPageFrame() override { return true; }
  bool CanDrawWatermark() override { return true; }
  bool CanDrawSecurityWatermark() override { return true; }
  bool IsColorPage() override { return color_; }

  CApiPrintJob* job() const { return job_; }

 private:
  int Record(const char* name, int phase = -1) {
    calls_.push_back(phase < 0 ? std::string(name) : std::string(name) + "(" +
                                                         std::to_string(phase) + ")");
    return 0;
  }

  std::vector<std::string> calls_;
  CApiPrintJob* job_ = nullptr;
  int index_ = 0;
  LONG lastTextChars_ = -1;
  bool color_ = false;
};

}  // namespace qv::testing
