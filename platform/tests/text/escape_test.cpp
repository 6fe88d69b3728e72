// Text shown on a terminal: controls and broken UTF-8 are made visible, never sent raw.
#include <gtest/gtest.h>

#include <string>

#include "platform/text.h"

namespace {

TEST(EscapeControls, ControlsAndBadBytesBecomeVisible) {
  struct Case {
    std::string in;
    std::string out;
    bool utf8;
    const char* why;
  };
  // Some literals are split because a digit after a hexadecimal escape would be taken into it. The
  // NUL case passes its length, 5, as the string would otherwise end after "nul".
  const Case cases[] = {
      {"plain text", "plain text", true, "printable ASCII stays"},
      {"x\r\n@PJL", "x\\r\\n@PJL", true, "line ends are shown, not played"},
      {"\x1B[2J\x1B]0;t\x07", "\\x1B[2J\\x1B]0;t\\x07", true, "terminal escape sequences lose their ESC and BEL"},
      {"a\tb\x7F", "a\\tb\\x7F", true, "tab and DEL"},
      {"\xC2\x9B" "31m", "\\u009B31m", true, "a C1 CSI in UTF-8 is a control too"},
      {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC", true, "letters and symbols beyond ASCII stay"},
      {"bad \xFF\xC3", "bad \\xFF\\xC3", false, "bytes that are no UTF-8 are shown by value"},
      {"\xC0\xAF", "\\xC0\\xAF", false, "an overlong form is no UTF-8"},
      {"\xED\xA0\x80", "\\xED\\xA0\\x80", false, "a surrogate is no UTF-8"},
      {std::string("nul\0x", 5), "nul\\x00x", true, "a NUL inside the text"},
  };
  for (const Case& c : cases) {
    // Well-formed text beyond ASCII must come back byte for byte, while malformed bytes are
    // written out one at a time.
    EXPECT_EQ(qv::EscapeControls(c.in), c.out) << c.why;
    EXPECT_EQ(qv::IsValidUtf8(c.in), c.utf8) << c.why;
  }
}

}  // namespace
