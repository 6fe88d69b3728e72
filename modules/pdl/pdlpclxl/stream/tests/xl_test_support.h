// Shared pieces of the PCL XL encoder tests: an encoder on a memory sink, bytes as hex text, and
// the stream read back through the test decoder.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "CPclXLPrinter.h"
#include "PclXlReader.h"
#include "byte_sink.h"

struct XlRig {
  CMemorySink sink;
  CPclXLPrinter xl{&sink};

  // Hex of what was written since the last call.
  std::string Take() {
    std::string s;
    char b[4];
    for (BYTE v : sink.bytes()) {
      std::snprintf(b, sizeof b, s.empty() ? "%02X" : " %02X", v);
      s += b;
    }
    sink.Clear();
    return s;
  }
  // The decoder's dump of what was written since the last call.
  std::string Dump() {
    std::string s = pcl::DumpXl(sink.bytes());
    sink.Clear();
    return s;
  }
  std::vector<pcl::XlOperator> Ops() {
    std::string err;
    auto ops = pcl::ReadAllXl(sink.bytes(), &err);
    sink.Clear();
    return err.empty() ? ops : std::vector<pcl::XlOperator>{};
  }
  void NewPage() {
    xl.BeginPage(0, 1, 2, nullptr, -1, false);
    sink.Clear();
  }
};
