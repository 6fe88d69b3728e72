// Font bytes from outside: every query answers within the data or answers nothing.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fonts/TrueTypeTables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qv::fonts::CSfntFile file(std::span<const BYTE>(data, size));
  qv::fonts::CTrueTypeTables tables(file);
  tables.Os2CodePage();
  for (DWORD g : {0u, 1u, 3u, 36u, 255u, 4000u, 65535u}) {
    std::vector<BYTE> glyph(tables.ReadGlyph(g, nullptr));
    if (!glyph.empty()) tables.ReadGlyph(g, glyph.data());
    std::vector<WORD> parts;
    tables.CompositeComponents(g, parts);
    tables.VerticalGlyph(static_cast<WORD>(g));
  }
  return 0;
}
