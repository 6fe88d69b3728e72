// The model text compiler over arbitrary bytes (read as a UTF-16LE file with its byte-order
// mark): it either refuses the text or writes records that the MDX checker accepts.
#include <cstdlib>
#include <span>
#include <string>

#include "ModelData.h"
#include "ModelDataFile.h"
#include "ModelDump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (256u << 10)) return 0;
  CModelData md;
  if (!md.LoadTextImage(std::span<const BYTE>(data, size))) return 0;
  if (!md.CompileSections()) {
    if (md.LastErrorText().empty()) std::abort();
    return 0;
  }
  const std::vector<BYTE> image = md.BuildImage(FILETIME{}, FILETIME{});
  if (!CheckModelImage(image).errors.empty()) std::abort();
  CModelDataFile f;
  if (!f.Load(image)) std::abort();
  return 0;
}
