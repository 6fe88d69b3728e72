// Shared pieces of the PCL5 encoder tests: an encoder on a memory sink and the stand-in cache,
// the bytes as readable text (ESC shown as "E."), and the stream read back by the test reader.
#pragma once

#include <string>
#include <vector>

#include "CPcl5cPrinter.h"
#include "Pcl5Reader.h"
#include "StandInCache.h"

template <class Printer>
struct Pcl5RigOf {
  CMemorySink sink;
  CStandInCache cache;
  Printer pcl{&sink, &cache};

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
    for (BYTE v : sink.Bytes()) {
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
    pcl.FlushOutput();
    auto t = pcl::ReadAllPcl5(sink.Bytes(), error);
    sink.Clear();
    return t;
  }
};

using Pcl5Rig = Pcl5RigOf<CPcl5cPrinter>;
using Pcl5eRig = Pcl5RigOf<CPcl5ePrinter>;
