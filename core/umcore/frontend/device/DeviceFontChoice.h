// Which device-font metric file a device loads: the model's DEVICE_FONTS record names the
// candidates, the model's market, the user's language, the device-font restriction and the
// output language decide among them.
#pragma once

#include <string>

#include "platform/types.h"

namespace qv::device {

struct FontChoiceInput {
  const BYTE* record = nullptr;  // the DEVICE_FONTS record, header included
  DWORD recordSize = 0;
  bool japaneseModel = false;    // BASE_FEATURES "JWJapanese"
  bool allowsFirstFile = true;   // not a Japanese model, or the user's language is Japanese
  bool restricted = false;       // main section flag 0x40000
  BYTE outputLanguage = 0;
};

// The chosen file name without a folder; empty when the record names none or names something
// other than a plain file name (a name from the model file never leaves the model's folder).
std::u16string ChooseDeviceFontFile(const FontChoiceInput& in);

}  // namespace qv::device
