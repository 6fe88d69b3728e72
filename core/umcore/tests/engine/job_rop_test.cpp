// The 32-bit raster-operation codes the job hands to the modules.
#include <gtest/gtest.h>

#include "job/PrintJob.h"

namespace {

// Codes as GDI defines them for its named raster operations.
TEST(PrintJobRop, NamedOperationsCarryGdiLowWord) {
  struct Case {
    BYTE rop3;
    DWORD code;
    const char* name;
  } cases[] = {
      {0x00, 0x00000042, "BLACKNESS"}, {0x11, 0x001100A6, "NOTSRCERASE"},
      {0x33, 0x00330008, "NOTSRCCOPY"}, {0x44, 0x00440328, "SRCERASE"},
      {0x55, 0x00550009, "DSTINVERT"}, {0x5A, 0x005A0049, "PATINVERT"},
      {0x66, 0x00660046, "SRCINVERT"}, {0x88, 0x008800C6, "SRCAND"},
      {0xAA, 0x00AA0029, "D"},         {0xB8, 0x00B8074A, "PSDPxax"},
      {0xBB, 0x00BB0226, "MERGEPAINT"}, {0xC0, 0x00C000CA, "MERGECOPY"},
      {0xCC, 0x00CC0020, "SRCCOPY"},   {0xE2, 0x00E20746, "DSPDxax"},
      {0xEE, 0x00EE0086, "SRCPAINT"},  {0xF0, 0x00F00021, "PATCOPY"},
      {0xFB, 0x00FB0A09, "PATPAINT"},  {0xFF, 0x00FF0062, "WHITENESS"},
  };
  CPrintJob job(nullptr, 2, nullptr);
  for (const auto& c : cases) EXPECT_EQ(job.GetRopCode(c.rop3), c.code) << c.name;
}

// Any other operation still carries its ROP3 byte in bits 16-23, which is what the modules read.
TEST(PrintJobRop, OtherOperationsKeepTheirRop3Byte) {
  CPrintJob job(nullptr, 2, nullptr);
  for (int r = 0; r < 256; ++r) EXPECT_EQ((job.GetRopCode(static_cast<BYTE>(r)) >> 16) & 0xFFFF, DWORD(r));
}

}  // namespace
