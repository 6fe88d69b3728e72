#include "CommandText.h"

namespace qv::pdl {

std::string CommandText(std::string_view text, COMMAND_TEXT kind) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    if (b == 0) break;
    if (b == '"' || (b < 0x20 && b != '\t')) continue;
    if (kind == COMMAND_TEXT::BraxolArgument && b == ';') continue;
    out.push_back(ch);
  }
  return out;
}

bool IsPrintableText(const char* text) {
  if (text == nullptr) return true;
  for (const char* p = text; *p != '\0'; ++p) {
    const auto b = static_cast<unsigned char>(*p);
    if (b < 32 || b == '"') return false;
  }
  return true;
}

void ValuesToDigits(char* destination, const char* source, std::size_t length) {
  if (destination == nullptr || source == nullptr) return;
  for (std::size_t i = 0; i < length; ++i) {
    const auto b = static_cast<unsigned char>(source[i]);
    if (b <= 9) {
      destination[i] = static_cast<char>('0' + b);
    } else if (b >= '0' && b <= '9') {
      destination[i] = static_cast<char>(b);
    } else {
      destination[i] = 0;
      return;
    }
  }
}

}  // namespace qv::pdl
