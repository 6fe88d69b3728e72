/*
 * Exercises how a caller's DEVMODE is merged into the current one and written to an output buffer.
 * The tests start from the same built default, change a few bytes, wrap the input in a view of
 * pointer and length, and pass it on with hooks that supply the default and the private-data
 * steps. ProcessDevModeW answers 1 even for unusable input, whereas JwCDMConvertDevMode answers a
 * Windows error code and reports the size it needs. A full buffer is 2268 bytes: 220 public and
 * 2048 private.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "devmode/DefaultMainSection.h"
#include "devmode/DevModeMerge.h"
#include "main_private_data.h"
#include "private_section.h"

namespace {

using qv::devmode::DevModeHooks;
using qv::devmode::DevModeView;

std::vector<BYTE> Default() {
  PRINTER_SETUP_BLOCK setup{};
  return qv::devmode::BuildDefaultDevMode({}, {}, setup, {},
                                          qv::devmode::DefaultModuleSections());
}

// The conversion hook reports success without touching the bytes. fixDevMode stays unassigned, so
// a test with an older chain has to set it.
DevModeHooks Hooks() {
  DevModeHooks h;
  h.createDefault = [] { return Default(); };
  h.convertPrivateData = [](const DevModeView&, std::vector<BYTE>&) { return true; };
  return h;
}

DEVMODEW* Dm(std::vector<BYTE>& b) { return reinterpret_cast<DEVMODEW*>(b.data()); }

TEST(DevModeMerge, ConvertDevModeSizeQueries) {
  std::vector<BYTE> current = Default();
  std::vector<BYTE> in = Default();
  // The output starts as a valid DEVMODE because the conversion also reads its header, as the last
  // check shows.
  std::vector<BYTE> out = Default();
  DevModeView view{in.data(), in.size()};
  DWORD needed = 0;
  struct Case {
    const DevModeView* in;
    BYTE* out;
    DWORD needed;
    DWORD code;
    DWORD neededAfter;
    const char* why;
  };
  const Case cases[] = {
      {nullptr, out.data(), 2268, 87, 2268, "no input"},
      {&view, nullptr, 2268, 122, 2268, "no output"},
      {&view, out.data(), 0, 122, 2268, "size query"},
      {&view, out.data(), 100, 122, 2268, "too small"},
      {&view, out.data(), 2268, 0, 2268, "converted"},
  };
  for (const Case& c : cases) {
    // The size is both input and result, so it is reset for each case; otherwise the 2268 left by
    // the size query would turn the 100-byte case into a full one.
    needed = c.needed;
    EXPECT_EQ(qv::devmode::JwCDMConvertDevMode(current, c.in, c.out, &needed, Hooks()), c.code)
        << c.why;
    EXPECT_EQ(needed, c.neededAfter) << c.why;
  }
  // The size passed is sufficient, so the 87 comes from the output's own header, which now claims
  // 1024 private bytes instead of 2048.
  Dm(out)->dmDriverExtra = 1024;
  needed = 2268;
  EXPECT_EQ(qv::devmode::JwCDMConvertDevMode(current, &view, out.data(), &needed, Hooks()), 87u)
      << "output of another layout";
}

TEST(DevModeMerge, PublicFieldsByDmFields) {
  std::vector<BYTE> current = Default();
  std::vector<BYTE> in = Default();
  Dm(in)->dmFields = DM_ORIENTATION;
  Dm(in)->dmOrientation = 2;
  Dm(in)->dmCopies = 7;
  Dm(in)->dmPaperLength = 1234;
  Dm(in)->dmPaperWidth = 567;
  DevModeView view{in.data(), in.size()};
  std::vector<BYTE> out(2268);
  ASSERT_EQ(qv::devmode::ProcessDevModeW(current, &view, out.data(), out.size(),
                                         qv::devmode::DM_IN_BUFFER_FLAG |
                                             qv::devmode::DM_OUT_BUFFER_FLAG,
                                         false, Hooks()),
            1);
  EXPECT_EQ(Dm(current)->dmOrientation, 2);
  EXPECT_EQ(Dm(current)->dmCopies, 1) << "DM_COPIES not set";
  EXPECT_EQ(Dm(current)->dmPaperLength, 1234) << "always taken";
  EXPECT_EQ(Dm(current)->dmPaperWidth, 567);
  EXPECT_EQ(0, std::memcmp(out.data(), current.data(), out.size()));
}

TEST(DevModeMerge, ForeignOrShortInputGetsTheDefault) {
  const std::vector<BYTE> def = Default();
  struct Case {
    std::vector<BYTE> in;
    std::size_t extent;
    const char* why;
  };
  std::vector<BYTE> foreign = Default();
  std::memset(foreign.data() + 220, 0xAB, 32);  // another driver's private part
  // 156 + 16 bytes match the sizes claimed below, so this input is refused for its short public
  // part and not for a false length.
  std::vector<BYTE> shortPublic(156 + 16, 0);
  reinterpret_cast<DEVMODEW*>(shortPublic.data())->dmSize = 156;
  reinterpret_cast<DEVMODEW*>(shortPublic.data())->dmDriverExtra = 16;
  std::vector<BYTE> lying = Default();
  Dm(lying)->dmDriverExtra = 60000;  // claims bytes it does not have
  Case cases[] = {
      {foreign, foreign.size(), "foreign private chain"},
      {shortPublic, shortPublic.size(), "public part below 220 bytes"},
      {lying, lying.size(), "dmDriverExtra past the buffer"},
  };
  for (Case& c : cases) {
    std::vector<BYTE> current = Default();
    // Neither this 3 nor the 0xCC fill below may show in the output, which proves that the whole
    // answer is the default and no byte is left unwritten.
    Dm(current)->dmCopies = 3;
    DevModeView view{c.in.data(), c.extent};
    std::vector<BYTE> out(2268, 0xCC);
    EXPECT_EQ(qv::devmode::ProcessDevModeW(current, &view, out.data(), out.size(),
                                           qv::devmode::DM_IN_BUFFER_FLAG |
                                               qv::devmode::DM_OUT_BUFFER_FLAG,
                                           false, Hooks()),
              1)
        << c.why;
    EXPECT_EQ(out, def) << c.why;
  }
}

TEST(DevModeMerge, OlderChainIsHandedToTheCollections) {
  std::vector<BYTE> current = Default();
  std::vector<BYTE> in = Default();
  auto* h = reinterpret_cast<PRIVATE_SECTION_HEADER*>(in.data() + 220);
  h->wVersion = 300;
  Dm(in)->dmFields = DM_COPIES;
  Dm(in)->dmCopies = 4;
  int fixed = 0;
  DevModeHooks hooks = Hooks();
  // The hook must see the input's chain as it came, still at version 300, and run exactly once.
  hooks.fixDevMode = [&](const DevModeView& v, std::vector<BYTE>&) {
    ++fixed;
    EXPECT_EQ(reinterpret_cast<const PRIVATE_SECTION_HEADER*>(v.data + 220)->wVersion, 300);
    return true;
  };
  DevModeView view{in.data(), in.size()};
  EXPECT_EQ(qv::devmode::ProcessDevModeW(current, &view, nullptr, 0,
                                         qv::devmode::DM_IN_BUFFER_FLAG, false, hooks),
            1);
  EXPECT_EQ(fixed, 1);
  EXPECT_EQ(Dm(current)->dmCopies, 4) << "public fields kept";
}

TEST(DevModeMerge, OutputCutToTheCallersLayout) {
  std::vector<BYTE> current = Default();
  std::vector<BYTE> in = Default();
  Dm(in)->dmFields = 0;
  Dm(in)->dmDriverExtra = 100;
  // 220 + 100 = 320 bytes, which ends inside the first section. The view is made after the resize
  // because it stores the length, which would otherwise stay 2268.
  in.resize(320);
  DevModeView view{in.data(), in.size()};
  std::vector<BYTE> out(320, 0);
  EXPECT_EQ(qv::devmode::ProcessDevModeW(current, &view, out.data(), out.size(),
                                         qv::devmode::DM_IN_BUFFER_FLAG |
                                             qv::devmode::DM_OUT_BUFFER_FLAG,
                                         true, Hooks()),
            1);
  EXPECT_EQ(Dm(out)->dmDriverExtra, 100);
  EXPECT_EQ(0, std::memcmp(out.data() + 220, current.data() + 220, 100));
}

}  // namespace
