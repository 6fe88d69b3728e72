// The configuration tool's answers are values any program of the user may have written: the
// reader must refuse counts beyond the tray lists and keep every name within its record.
// Input: two little-endian 16-bit lengths, then "ReturnVal", "IntrayVal" and the rest as
// "OuttrayVal".
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "AutoConfigAnswers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const size_t a = data[0] | (data[1] << 8);
  const size_t b = data[2] | (data[3] << 8);
  std::span<const BYTE> rest(data + 4, size - 4);
  const std::span<const BYTE> ret = rest.first(std::min(a, rest.size()));
  rest = rest.subspan(ret.size());
  const std::span<const BYTE> in = rest.first(std::min(b, rest.size()));
  const std::span<const BYTE> out = rest.subspan(in.size());
  AutoConfigAnswers answers;
  std::string error;
  if (ReadAutoConfigAnswers(ret, in, out, answers, error)) {
    if (answers.inputs.size() != answers.result.inputCount || answers.outputs.size() != answers.result.outputCount) {
      __builtin_trap();
    }
    for (const std::string& n : answers.inputs) {
      if (n.size() > kInputTrayEntrySize) __builtin_trap();
    }
    for (const std::string& n : answers.outputs) {
      if (n.size() > kOutputTrayEntrySize) __builtin_trap();
    }
  } else if (error.empty()) {
    __builtin_trap();
  }
  return 0;
}
