// The 32-bit raster-operation codes the job hands to the modules.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "draw_records.h"
#include "job/PrintJob.h"
#include "platform/gdi.h"

namespace {

// Codes given by name: GDI's named operations, the two transparent-blit codes, the overlay-text
// mix, the codes the PDF module's mapping compares and PatBlt's codes for the sixteen ROP2 mixes.
TEST(PrintJobRop, NamedOperationsCarryTheirFullCode) {
  struct Case {
    BYTE rop3;
    DWORD code;
    const char* name;
  } cases[] = {
      {0x00, 0x00000042, "BLACKNESS"},   {0x11, 0x001100A6, "NOTSRCERASE"}, {0x33, 0x00330008, "NOTSRCCOPY"},
      {0x44, 0x00440328, "SRCERASE"},    {0x55, 0x00550009, "DSTINVERT"},   {0x5A, 0x005A0049, "PATINVERT"},
      {0x66, 0x00660046, "SRCINVERT"},   {0x88, 0x008800C6, "SRCAND"},      {0xAA, 0x00AA0029, "D"},
      {0xB8, 0x00B8074A, "PSDPxax"},     {0xBB, 0x00BB0226, "MERGEPAINT"},  {0xC0, 0x00C000CA, "MERGECOPY"},
      {0xCC, 0x00CC0020, "SRCCOPY"},     {0xE2, 0x00E20746, "DSPDxax"},     {0xEE, 0x00EE0086, "SRCPAINT"},
      {0xF0, 0x00F00021, "PATCOPY"},     {0xFB, 0x00FB0A09, "PATPAINT"},    {0xFF, 0x00FF0062, "WHITENESS"},
      {0xA8, 0x00A803A9, "overlay text mix"},
      {0x30, 0x0030032A, "PDF: PSna"},   {0xFC, 0x00FC008A, "PDF: PSo"},    {0xA0, 0x00A000C9, "PDF: DPa"},
      {0xF3, 0x00F3022A, "PDF: DSno"},
      {0x05, 0x000500A9, "R2_NOTMERGEPEN"}, {0x0A, 0x000A0329, "R2_MASKNOTPEN"}, {0x0F, 0x000F0001, "R2_NOTCOPYPEN"},
      {0x50, 0x00500325, "R2_MASKPENNOT"},  {0x5F, 0x005F00E9, "R2_NOTMASKPEN"}, {0xA5, 0x00A50065, "R2_NOTXORPEN"},
      {0xAF, 0x00AF0229, "R2_MERGENOTPEN"}, {0xF5, 0x00F50225, "R2_MERGEPENNOT"}, {0xFA, 0x00FA0089, "R2_MERGEPEN"},
  };
  CPrintJob job(nullptr, 2, nullptr);
  for (const auto& c : cases) EXPECT_EQ(job.GetRopCode(c.rop3), c.code) << c.name;
}

// The platform's named operations and the shared records' constants come from the same table.
TEST(PrintJobRop, NamedConstantsAgreeWithTheTable) {
  struct Case {
    DWORD constant;
    BYTE rop3;
    const char* name;
  } cases[] = {
      {SRCCOPY, 0xCC, "SRCCOPY"},         {SRCPAINT, 0xEE, "SRCPAINT"},   {SRCAND, 0x88, "SRCAND"},
      {SRCINVERT, 0x66, "SRCINVERT"},     {SRCERASE, 0x44, "SRCERASE"},   {NOTSRCCOPY, 0x33, "NOTSRCCOPY"},
      {NOTSRCERASE, 0x11, "NOTSRCERASE"}, {MERGECOPY, 0xC0, "MERGECOPY"}, {MERGEPAINT, 0xBB, "MERGEPAINT"},
      {PATCOPY, 0xF0, "PATCOPY"},         {PATPAINT, 0xFB, "PATPAINT"},   {PATINVERT, 0x5A, "PATINVERT"},
      {DSTINVERT, 0x55, "DSTINVERT"},     {BLACKNESS, 0x00, "BLACKNESS"}, {WHITENESS, 0xFF, "WHITENESS"},
      {ROP_SRCCOPY, 0xCC, "ROP_SRCCOPY"}, {ROP_DSTCOPY, 0xAA, "ROP_DSTCOPY"},
  };
  CPrintJob job(nullptr, 2, nullptr);
  for (const auto& c : cases) EXPECT_EQ(job.GetRopCode(c.rop3), c.constant) << c.name;
}

// Every one of the 256 codes is the published table's, read here from the data file the build
// generates its table from, and carries its ROP3 byte in the high word.
TEST(PrintJobRop, AllCodesAreThoseOfThePublishedTable) {
  std::ifstream in(std::string(QV_DATA_DIR) + "/rop3-codes.txt");
  ASSERT_TRUE(in) << "data/rop3-codes.txt";
  std::vector<DWORD> published;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    published.push_back(static_cast<DWORD>(std::stoul(line, nullptr, 16)));
  }
  ASSERT_EQ(published.size(), 256u);
  CPrintJob job(nullptr, 2, nullptr);
  for (int r = 0; r < 256; ++r) {
    const DWORD code = job.GetRopCode(static_cast<BYTE>(r));
    EXPECT_EQ(code >> 16, DWORD(r)) << "index " << r;
    EXPECT_EQ(code, published[r]) << "index " << r;
  }
}

}  // namespace
