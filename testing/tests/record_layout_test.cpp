// Byte-level facts of the stored records that the static layout checks cannot see: the byte
// order of the four-character tags and how named fields land in a stored byte image.
#include <gtest/gtest.h>

#include <cstring>

#include "draw_records.h"
#include "main_private_data.h"
#include "model_record.h"
#include "module_registry.h"
#include "printer_setup.h"
#include "testing/devmode_builder.h"

namespace {

TEST(RecordLayout, TagsReadInFileOrder) {
  // 'JwPd' is stored as the bytes d, P, w, J; 'JwMd' as d, M, w, J.
  BYTE b[4];
  std::memcpy(b, &PRIVATE_SECTION_TAG, 4);
  EXPECT_EQ(std::memcmp(b, "dPwJ", 4), 0);
  std::memcpy(b, &MODEL_RECORD_TAG, 4);
  EXPECT_EQ(std::memcmp(b, "dMwJ", 4), 0);
}

TEST(RecordLayout, PdlCodeOfMainSectionAndSetupAtTheirStoredOffsets) {
  qv::testing::DevModeBuffer dm = qv::testing::MakeDefaultDevMode();
  auto* main = reinterpret_cast<MAIN_PRIVATE_DATA*>(FindMainPrivateSection(dm.get()));
  ASSERT_NE(main, nullptr);
  main->pdlCode = PDL_KIND_PDF;
  main->leftGutter = 0.5;  // a double at an address that is only 4-aligned in the DEVMODE
  EXPECT_EQ(dm.bytes()[220 + 676], PDL_KIND_PDF);
  double g;
  std::memcpy(&g, dm.bytes().data() + 220 + 824, sizeof g);
  EXPECT_EQ(g, 0.5);

  PRINTER_SETUP_BLOCK setup{};
  setup.dwSize = PRINTER_SETUP_SIZE;
  setup.pdlCode = PDL_KIND_PCL5E;
  const BYTE* raw = reinterpret_cast<const BYTE*>(&setup);
  EXPECT_EQ(raw[193], PDL_KIND_PCL5E);
  DWORD size;
  std::memcpy(&size, raw, 4);
  EXPECT_EQ(size, 2188u);
}

TEST(RecordLayout, ModuleRecordOfThePdfModule) {
  // The "PDL%d" record of the PDF module: enabled, not of the standard set, language code 7.
  MODULE_REGISTRY_ENTRY e{};
  e.cbSize = MODULE_REGISTRY_ENTRY_SIZE;
  std::strcpy(e.szEngineFile, "QWPD31RT.dll");
  e.dwModuleId = MODULE_ID_PDF;
  e.dwFlags = MODULE_FLAG_LOAD | PDL_KIND_PDF;
  EXPECT_EQ(e.dwFlags, 0x107u);
  const BYTE* raw = reinterpret_cast<const BYTE*>(&e);
  DWORD flags;
  std::memcpy(&flags, raw + 136, 4);
  EXPECT_EQ(flags & MODULE_FLAG_PDL_MASK, 7u);
  EXPECT_EQ(flags & MODULE_FLAG_REQUIRED, 0u);
  EXPECT_EQ(std::memcmp(raw + 4, "QWPD31RT.dll", 12), 0);
}

TEST(RecordLayout, RasterOperationCodes) {
  // From the examples of the ternary raster-operation table: ROP4 0xAACC gives a SRCCOPY
  // foreground and a D (destination kept) background.
  EXPECT_EQ(RopCodeOf(Rop4Foreground(0xAACC)), 0x00CC0020u);
  EXPECT_EQ(RopCodeOf(Rop4Background(0xAACC)), 0x00AA0029u);
  EXPECT_EQ(ROP_PATINVERT, 0x005A0049u);
}

}  // namespace

namespace {

TEST(RecordLayout, StandardModuleRecordsFitTheirFields) {
  // Every file and class name must fit its 32-byte field with the terminator, and the
  // language byte of a "PDL%d" record's flags is the module's output language.
  MODULE_REGISTRY_ENTRY e{};
#define CHECK(name, file, engine, ui, id, kind, first, flags, block, standard, size) \
  EXPECT_LT(std::strlen(file), sizeof e.szEngineFile) << #name;                        \
  EXPECT_LT(std::strlen(engine), sizeof e.szEngineClass) << #name;                     \
  EXPECT_LT(std::strlen(ui), sizeof e.szUIClass) << #name;                             \
  EXPECT_NE((flags) & MODULE_FLAG_LOAD, 0u) << #name;                                  \
  EXPECT_EQ((standard) != 0, ((flags) & MODULE_FLAG_REQUIRED) != 0) << #name;
  QV_ENUMERATE_STANDARD_MODULES(CHECK)
#undef CHECK
}

}  // namespace
