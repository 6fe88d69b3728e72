// What the Device Settings dialogs read from the printer data: the bin numbers ("BinReassign"),
// the forms on the trays ("JwFormToTray"), the stored custom paper sizes with the count that
// goes with them, a security list with its selected entry, and text typed as a bin number. Each
// reader must stay within the bytes it was given and keep its answers within its own tables.
// Input: a selector byte, a 32-bit count, then the value's bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "DeviceDialogRules.h"

using namespace qv::devdlg;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  DWORD count = 0;
  std::memcpy(&count, data + 1, 4);
  const BYTE* value = data + 5;
  const size_t length = size - 5;
  switch (data[0] % 5) {
    case 0: {
      const BinTable model = ModelBinTable({7, 1, 2, 260});
      bool reassigned = true;
      const BinTable t = OpeningBinTable(model, value, length, &reassigned);
      if (t.size() != model.size()) __builtin_trap();
      if (BinTableBytes(t).size() != 16) __builtin_trap();
      break;
    }
    case 1: {
      std::vector<SourceFacts> sources(static_cast<size_t>(count % 40));
      std::vector<Tray> trays = BuildTrays(sources, count);
      ApplyFormToTray(trays, value, length);
      if (FormToTrayBytes(trays).size() != trays.size() * 4) __builtin_trap();
      for (const Tray& tray : trays) {
        for (int entry : OfferedForms(tray.offered, 40)) {
          if (entry < 0 || entry >= 32) __builtin_trap();
        }
      }
      break;
    }
    case 2: {
      std::vector<CustomSize> sizes = ReadCustomSizes(value, length, count);
      if (sizes.size() > length / 48) __builtin_trap();
      SortCustomSizes(sizes);
      Tray tray;
      tray.minFirst = tray.minSecond = 1000;
      tray.maxFirst = tray.maxSecond = 3000;
      for (const CustomSize& s : sizes) {
        if (s.name.size() > 31) __builtin_trap();
        CustomSizeFits(s, tray);
      }
      break;
    }
    case 3: {
      std::vector<BYTE> list(value, value + length);
      SetOverprint(list, 532, count, 524, 525, (count & 1) != 0);
      if (list.size() != length) __builtin_trap();
      break;
    }
    case 4: {
      std::u16string typed;
      for (size_t i = 0; i + 1 < length; i += 2) typed += static_cast<char16_t>(value[i] | value[i + 1] << 8);
      const TypedBinValue v = ReadBinValue(typed);
      if (v.value > 65535) __builtin_trap();
      SourceLine(typed, static_cast<int>(count % 8), static_cast<WORD>(v.value));
      CutName(std::string(reinterpret_cast<const char*>(value), length), nullptr);
      break;
    }
  }
  return 0;
}
