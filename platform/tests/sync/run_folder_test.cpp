#include <gtest/gtest.h>

#include <string>

#include "sync/run_folder.h"

namespace {

using qv::platform::sync::ObjectFileName;

// The file name of an object carries the first half of the SHA-256 of the name: processes of
// every build must agree on it, so it is checked against the standard's published digests
// (one block, the padding spilling into a second block, two full blocks, a long message).
TEST(ObjectFileNames, CarryTheFirstHalfOfTheNamesSha256) {
  struct Case {
    std::u16string name;
    const char* digest;  // the first 16 bytes
  } cases[] = {
      {u"", "e3b0c44298fc1c149afbf4c8996fb924"},
      {u"abc", "ba7816bf8f01cfea414140de5dae2223"},
      {u"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "248d6a61d20638b8e5c026930c3e6039"},
      {u"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstno"
       u"pqrstu",
       "cf5b16a778af8380036ce59e7b049237"},
      {std::u16string(1000000, u'a'), "cdc76e5c9914fb9281a1c7e284d73e67"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ObjectFileName("mutex-", c.name, ".lock"), std::string("mutex-") + c.digest + ".lock")
        << c.name.size() << " characters";
  }
}

}  // namespace
