// Job, module, spooling, output-language, quality, colour and compatibility settings, and the
// model tables, against the colour demo model (output languages 0, 1, 2 and 7; six trays).
#include <cstring>

#include "settings_fixture.h"

namespace settingstest {
namespace {

// Both aliases fill the code column of the tables. Run compares that column only in rows that
// expect FALSE, so rows that succeed simply hold 0 there.
constexpr DWORD R = JWPD_ERROR_OUT_OF_RANGE;  // a value the setter refuses
constexpr DWORD A = JWPD_ERROR_NOT_AVAILABLE;  // not possible in the current state

// The rows share one settings object and run top to bottom, so each depends on what earlier ones
// stored. Setting 82 to 1 succeeds while 81 still selects the application name, and the same call
// fails with 13 once a later row has stored 2 in 81. Before moving or adding a row, follow the
// state through the rows around it.
TEST_F(SettingsTest, JobTable) {
  Run({
      {'S', 80, {11}, FALSE, 8, {}, "job storage modes 0 to 10"},
      {'S', 80, {4}, TRUE, 0, {}, "mode 4 is job storage off"},
      {'G', 80, {}, TRUE, 0, {4}, "read back off"},
      {'S', 80, {2}, TRUE, 0, {}, "mode 2"},
      {'G', 80, {}, TRUE, 0, {2}, "read back on"},
      {'S', 81, {0}, FALSE, 8, {}, "1 application name or 2 custom name"},
      {'S', 82, {1}, TRUE, 0, {}, "application name check while the application name is used"},
      {'G', 82, {}, TRUE, 0, {1}, "read back"},
      {'S', 83, {}, FALSE, 13, {}, "custom text while the application name is used", "x"},
      {'S', 81, {2}, TRUE, 0, {}, "custom job name"},
      {'G', 81, {}, TRUE, 0, {2}, "read back"},
      {'S', 82, {1}, FALSE, 13, {}, "no application name check with a custom name"},
      {'G', 82, {}, TRUE, 0, {0}, "reads 0 while the custom name is chosen"},
      {'S', 84, {2}, FALSE, 8, {}, "overwrite 0 or 1"},
      {'S', 84, {1}, TRUE, 0, {}, "overwrite on"},
      {'G', 84, {}, TRUE, 0, {1}, "read back although the stored byte is 0"},
      {'S', 100, {5}, TRUE, 0, {}, "prologue/epilogue on"},
      {'G', 100, {}, TRUE, 0, {1}, "stored as 1"},
      {'S', 130, {1}, TRUE, 0, {}, "EMF spooling"},
      {'G', 130, {}, TRUE, 0, {1}, "read back"},
      {'S', 131, {5}, TRUE, 0, {}, "status monitor"},
      {'G', 131, {}, TRUE, 0, {1}, "a flag stores 1"},
      {'S', 3000, {64}, FALSE, 3, {}, "memory is not set through the API"},
      {'S', 3001, {64}, FALSE, 3, {}, "nor the RAM disk"},
      {'G', 3000, {}, TRUE, 0, {0}, "memory of the setup block"},
  });
  // Rows see only the block that goes through the API, so the field itself is checked here. The
  // last get of 84 returned 1 while this byte is still 0, so the byte must not be read in place of
  // the getter.
  EXPECT_EQ(Dc()->Main()->jobNameOverwrite, 0);
}

// The limit counts the terminator: 79 characters and a zero make 80 bytes, and an 80th character
// leaves no room for it. SetText appends 512 zero bytes, so the longer text reaches the setter
// whole and properly terminated, and its length is the reason for the refusal.
TEST_F(SettingsTest, CustomJobNameHoldsSeventyNineCharacters) {
  ASSERT_NE(Dc(), nullptr);
  DWORD custom = 2;
  // The custom name must be selected first, since JobTable shows the text being refused with 13
  // while the application name is in use. The setting is one 32-bit field, so the address of a
  // DWORD serves as its block.
  ASSERT_TRUE(DriverControlSetData(Dc(), JWPD_ID_JOBNAME_SETTING, &custom));
  const std::string name79(79, 'n');
  EXPECT_TRUE(SetText(JWPD_ID_JOBNAME_CUSTOM_STRING, name79));
  std::string back;
  EXPECT_TRUE(GetText(JWPD_ID_JOBNAME_CUSTOM_STRING, back));
  EXPECT_EQ(back, name79);
  // Eighty times 'n' cut to 79 would equal name79, so the FALSE result here, and not the read-back
  // below, is what tells a refusal from a cut.
  EXPECT_FALSE(SetText(JWPD_ID_JOBNAME_CUSTOM_STRING, std::string(80, 'n'))) << "refused, not cut";
  EXPECT_TRUE(GetText(JWPD_ID_JOBNAME_CUSTOM_STRING, back));
  EXPECT_EQ(back, name79) << "unchanged";
}

// The 168-byte block of ids 110 and 120.
std::vector<BYTE> MarkBlock(DWORD flags, DWORD pages, const std::string& name, const std::string& list) {
  // Flags lie at byte 0, pages at 4, the name at 8 to 87 and the page list at 88 to 167, which
  // makes 4 + 4 + 80 + 80 = 168. The zero fill supplies the terminators, so a text that takes all
  // 80 bytes of its field has none.
  std::vector<BYTE> b(168, 0);
  std::memcpy(b.data(), &flags, 4);
  std::memcpy(b.data() + 4, &pages, 4);
  std::memcpy(b.data() + 8, name.data(), std::min<size_t>(name.size(), 80));
  std::memcpy(b.data() + 88, list.data(), std::min<size_t>(list.size(), 80));
  return b;
}

TEST_F(SettingsTest, WatermarkSelections) {
  ASSERT_NE(Dc(), nullptr);
  // Both ids go through the same sequence, and the second pass must not depend on what the first
  // stored.
  for (DWORD id : {110u, 120u}) {
    SCOPED_TRACE(id);
    // The name field has room for 80 bytes, yet the accepted length is 39 characters plus the
    // terminator. This block differs from the accepted one further down by one character in the
    // name and by a shorter page list.
    auto b = MarkBlock(3, 3, std::string(40, 'w'), "1,3");
    EXPECT_FALSE(DriverControlSetData(Dc(), id, b.data())) << "40 characters do not fit with the terminator";
    // Eighty digits fill the list field to its last byte. The flags are 0, so this shows that the
    // list is checked before the off state can make it irrelevant.
    b = MarkBlock(0, 0, "Draft", std::string(80, '1'));
    EXPECT_FALSE(DriverControlSetData(Dc(), id, b.data())) << "an over-long page list is refused also when off";
    b = MarkBlock(3, 3, std::string(39, 'w'), "1,3,5-12");
    EXPECT_TRUE(DriverControlSetData(Dc(), id, b.data()));
    // Filling the buffer with 0xEE makes the comparison cover the whole block: a byte the getter
    // left alone, even in the unused tail of a text, would stay 0xEE and differ from the zeros of
    // MarkBlock.
    std::vector<BYTE> out(168, 0xEE);
    ASSERT_TRUE(DriverControlGetData(Dc(), id, out.data()));
    EXPECT_EQ(out, MarkBlock(3, 3, std::string(39, 'w'), "1,3,5-12"));
    // The buffer still holds the previous answer when it is read again, so the getter has to clear
    // the name, the list and the page value itself. None of the values set here comes back, and
    // the flags read 2 although 0 was set.
    b = MarkBlock(0, 1, "Other", "2");
    EXPECT_TRUE(DriverControlSetData(Dc(), id, b.data())) << "off";
    ASSERT_TRUE(DriverControlGetData(Dc(), id, out.data()));
    EXPECT_EQ(out, MarkBlock(2, 0, "", "")) << "off: only the cover flag is reported";
  }
}

// TRUE from a setter means that the value was accepted, not that it was stored, which is why
// several sets are followed by a get. Id 44 takes 15, that is 1 + 2 + 4 + 8, and without the two
// PostScript options reads back 1 + 2 = 3. Id 53 takes 10 but keeps reading 21 until 51 selects
// correction kind 1; the same call is then stored.
TEST_F(SettingsTest, QualityAndColourTable) {
  Run({
      {'S', 40, {3, 1, 1}, TRUE, 0, {}, "any quality on a colour model"},
      {'G', 40, {}, TRUE, 0, {2, 0, 3}, "reads back as 2, flag off, mode 1 turned into 3"},
      {'S', 40, {4, 0, 0}, FALSE, R, {}, "quality 0 to 3"},
      {'S', 41, {static_cast<DWORD>(-101), 0}, FALSE, R, {}, "grayscale from -100"},
      {'S', 41, {100, static_cast<DWORD>(-100)}, TRUE, 0, {}, "both bounds"},
      {'G', 41, {}, TRUE, 0, {100, static_cast<DWORD>(-100)}, "read back"},
      {'S', 42, {2}, TRUE, 0, {}, "TrueType as outlines"},
      {'S', 42, {257}, TRUE, 0, {}, "257 is accepted on PCL XL"},
      {'G', 42, {}, TRUE, 0, {2}, "but not stored"},
      {'S', 42, {4}, FALSE, R, {}, "1 to 3 or 257"},
      {'S', 44, {17}, FALSE, R, {}, "options 0 to 16"},
      {'S', 44, {15}, TRUE, 0, {}, "options 4 and 8 are PostScript only"},
      {'G', 44, {}, TRUE, 0, {3}, "only options 1 and 2 stored"},
      {'S', 45, {1}, FALSE, A, {}, "halftone settings are for monochrome models"},
      {'S', 50, {1, 0}, FALSE, R, {}, "colour modes 0, 2 and 3"},
      {'S', 50, {3, 5}, FALSE, R, {}, "flags 1 and 4 together are refused"},
      {'S', 50, {3, 3}, TRUE, 0, {}, "mode 3 with two flags"},
      {'G', 50, {}, TRUE, 0, {3, 3}, "read back"},
      {'S', 51, {2, 1}, TRUE, 0, {}, "correction kind 2, intent 1"},
      {'G', 51, {}, TRUE, 0, {2, 1}, "read back"},
      {'G', 53, {}, TRUE, 0, {21}, "kind 2 sets reproduction 21"},
      {'S', 53, {5}, FALSE, R, {}, "reproduction 0-3 or 10-12"},
      {'S', 53, {10}, TRUE, 0, {}, "accepted"},
      {'G', 53, {}, TRUE, 0, {21}, "but stored only with correction kind 1"},
      {'S', 51, {1, 0}, TRUE, 0, {}, "kind 1"},
      {'G', 53, {}, TRUE, 0, {0}, "reproduction 21 is reset"},
      {'S', 53, {10}, TRUE, 0, {}, "now stored"},
      {'G', 53, {}, TRUE, 0, {10}, "read back"},
      {'S', 52, {3}, TRUE, 0, {}, "adjustment 3"},
      {'S', 50, {2, 0}, TRUE, 0, {}, "black and white"},
      {'S', 52, {1}, FALSE, A, {}, "no adjustment in black and white"},
      {'S', 51, {0, 0}, FALSE, A, {}, "no correction in black and white"},
  });
  // The table ended in black and white with the later calls on 52 and 51 refused, so these DEVMODE
  // fields are read in that state. Rows appended to the table could change what is checked here.
  EXPECT_EQ(Dc()->DevMode()->dmICMMethod, 1u);
  EXPECT_EQ(Dc()->DevMode()->dmColor, DMCOLOR_MONOCHROME) << "black and white is the public monochrome";
  // A second table on the same object leaves black and white again, which proves that dmColor
  // follows the setting in both directions.
  Run({{'S', 50, {0, 0}, TRUE, 0, {}, "colour"}});
  EXPECT_EQ(Dc()->DevMode()->dmColor, DMCOLOR_COLOR);
}

// The order carries the test. Selecting PDF makes GDI mode fail with 102, the PCL XL options then
// switch the language back as a side effect, and the same GDI call succeeds. The reset has to come
// after 3400 was set to 1, or reading 0 afterwards would prove nothing.
TEST_F(SettingsTest, OutputLanguageTable) {
  // Two header fields, language and size, are followed by 604 / 4 = 151 option fields, 612 bytes
  // in all. The vector has room for the full options although the header announces 600, so the
  // announced size is the one thing wrong with it.
  std::vector<DWORD> pdf(2 + 604 / 4, 0);
  pdf[0] = 7;
  pdf[1] = 600;
  // Getters of variable size read their input from the block: 3302 takes language and capacity,
  // 3404 the number of pairs that fit. Run compares the expected fields after a failure too, so
  // the row with room for 2 pairs also checks that the needed count, 6, is reported along with
  // code 4. W2 puts the first value of a pair in the low half: W2(1, 3) is 0x00030001, and W2(0,
  // 7) is 0x00070000.
  Run({
      {'S', 3300, {12}, FALSE, 4, {}, "codes 0 to 11"},
      {'S', 3300, {3}, FALSE, 102, {}, "PostScript is not in the model's list"},
      {'S', 3300, {7}, TRUE, 0, {}, "PDF"},
      {'G', 3300, {}, TRUE, 0, {7}, "read back"},
      {'S', 3301, {1}, FALSE, 102, {}, "no GDI mode with PDF"},
      {'S', 3302, pdf, FALSE, 4, {}, "PDF options are 604 bytes"},
      {'G', 3302, {7, 603}, FALSE, 105, {}, "a 603-byte block is too small"},
      {'S', 3302, {0, 12, 1, 0, 1}, TRUE, 0, {}, "PCL XL options switch the language"},
      {'G', 3302, {0, 12}, TRUE, 0, {0, 12, 1, 0, 1}, "read back"},
      {'S', 3301, {1}, TRUE, 0, {}, "GDI mode with PCL XL"},
      {'G', 3301, {}, TRUE, 0, {1}, "read back"},
      {'S', 3400, {1}, TRUE, 0, {}, "no face-up reverse"},
      {'G', 3400, {}, TRUE, 0, {1}, "read back"},
      {'S', 3403, {}, TRUE, 0, {}, "reset"},
      {'G', 3400, {}, TRUE, 0, {0}, "reset clears it"},
      {'G', 3401, {}, TRUE, 0, {1}, "and sets ignore application collate"},
      {'G', 3403, {}, FALSE, 3, {}, "reset has no getter"},
      {'S', 3404, {2, W2(1, 3), W2(2, 3)}, FALSE, 12, {}, "two pairs with the same second value"},
      {'S', 3404, {1, W2(1, 3)}, TRUE, 0, {}, "one pair"},
      {'G', 3404, {4}, TRUE, 0, {1, W2(1, 3)}, "read back"},
      {'S', 3404, {0}, TRUE, 0, {}, "count 0 deletes the list"},
      {'G', 3404, {2}, FALSE, 4, {6}, "the default list has one pair per tray"},
      {'G', 3404, {6}, TRUE, 0, {6, W2(0, 7)}, "tray 0 is value 7"},
  });
}

TEST_F(SettingsTest, PdfOptionsRoundTrip) {
  ASSERT_NE(Dc(), nullptr);
  std::vector<BYTE> b(8 + 604, 0);
  const DWORD head[2] = {7, 604};
  std::memcpy(b.data(), head, 8);
  // The offsets below count from the start of the options, 8 bytes into the block. The level is at
  // 8, the passwords at 12 and 44 with 32 bytes each, and the save fields begin at 44 + 32 = 76.
  BYTE* o = b.data() + 8;
  const DWORD fields[] = {1, 1, 2};
  std::memcpy(o, fields, sizeof fields);
  // No terminator is copied, here or for the path below; the zeros of the buffer end both texts.
  std::memcpy(o + 12, "open", 4);
  const DWORD save[2] = {2, 1};
  std::memcpy(o + 76, save, 8);
  std::memcpy(o + 84, "C:\\out", 6);
  ASSERT_TRUE(DriverControlSetData(Dc(), JWPD_ID_PDL_OPTIONS, b.data()));
  std::vector<BYTE> out(8 + 604, 0);
  // The language field of the request is 0, and the PDF options just stored are still expected
  // back. The size does matter: OutputLanguageTable has a request of 603 bytes refused with 105.
  const DWORD ask[2] = {0, 604};
  std::memcpy(out.data(), ask, 8);
  ASSERT_TRUE(DriverControlGetData(Dc(), JWPD_ID_PDL_OPTIONS, out.data()));
  // The comparison starts after the header, which differs between request and stored block, and
  // covers all 604 bytes, so the unused tails of the texts have to come back as zeros as well.
  EXPECT_EQ(std::memcmp(out.data() + 8, b.data() + 8, 604), 0);
}

// Every level the Security Settings offer is set and read back by its own number (AES 128 and
// AES 256 were stored and reported as 2, RC4 128-bit); the passwords are kept protected, the
// permission value follows the owner password; a level, a password or a pair that the
// Security Settings would refuse is refused and nothing is stored.
TEST_F(SettingsTest, PdfSecurityLevelsPasswordsAndPermissions) {
  ASSERT_NE(Dc(), nullptr);
  constexpr DWORD R = JWPD_ERROR_OUT_OF_RANGE, I = JWPD_ERROR_INVALID_ARGUMENT;
  // The permissions are compared only for accepted cases and the code only for refused ones; the
  // other column is 0. The refused cases stand last, so they run while the level and passwords of
  // an accepted case are still stored and could be damaged.
  const struct {
    DWORD security;
    const char *owner, *user;
    BOOL result;
    DWORD code;
    LONG permissions;
    const char* why;
  } cases[] = {
      {1, "own", "use", TRUE, 0, PDF_PERMISSIONS_OWNER, "RC4 40-bit"},
      {2, "own", "use", TRUE, 0, PDF_PERMISSIONS_OWNER, "RC4 128-bit"},
      {3, "own", "use", TRUE, 0, PDF_PERMISSIONS_OWNER, "AES 128-bit"},
      {5, "own", "use", TRUE, 0, PDF_PERMISSIONS_OWNER, "AES 256-bit"},
      {5, "", "use", TRUE, 0, PDF_PERMISSIONS_ALL, "a user password only: every right"},
      {3, "own", "", TRUE, 0, PDF_PERMISSIONS_OWNER, "an owner password only"},
      {4, "own", "use", FALSE, R, 0, "no level 4"},
      {6, "own", "use", FALSE, R, 0, "nor 6"},
      {1, "", "", FALSE, I, 0, "a secured file needs a password"},
      {2, "same", "same", FALSE, I, 0, "the owner password is not the user's"},
      {2, "0123456789abcdefg", "use", FALSE, R, 0, "17 bytes are more than the field keeps"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // A fresh block for each case keeps the tail of a longer password from an earlier case out of
    // the field.
    std::vector<BYTE> b(8 + 604, 0);
    const DWORD head[2] = {7, 604};
    std::memcpy(b.data(), head, 8);
    BYTE* o = b.data() + 8;
    std::memcpy(o + 8, &c.security, 4);
    std::memcpy(o + 12, c.owner, std::strlen(c.owner));
    std::memcpy(o + 44, c.user, std::strlen(c.user));
    // An accepted case may leave the language at PDF. Going back to PCL XL before the snapshot
    // means that a refused block, whose header names language 7, would show up as a difference if
    // it switched the language before failing.
    Dc()->SetupBlock()->pdlCode = PDL_KIND_PCLXL;
    // This is a copy, whereas `s` below refers to the live block. Making both references would
    // compare the block with itself.
    const PRINTER_SETUP_BLOCK before = *Dc()->SetupBlock();
    ASSERT_EQ(DriverControlSetData(Dc(), JWPD_ID_PDL_OPTIONS, b.data()), c.result);
    const PRINTER_SETUP_BLOCK& s = *Dc()->SetupBlock();
    if (!c.result) {
      EXPECT_EQ(Code(), c.code);
      EXPECT_EQ(std::memcmp(&s, &before, sizeof before), 0) << "nothing stored";
      continue;
    }
    EXPECT_EQ(static_cast<LONG>(s.dword488), c.permissions);
    // The pair holds a pointer to the password field, not the array, so its size is lost and the
    // search has to be given the 32 bytes.
    for (const auto& [field, text] : {std::pair{s.pdfPassword1, c.owner}, std::pair{s.pdfPassword2, c.user}}) {
      // Protected bytes may contain zeros and need not end in one, so the field is searched by
      // length and not as a C string. An empty password is skipped because an empty pattern is
      // found in any data.
      if (*text != 0) EXPECT_EQ(memmem(field, 32, text, std::strlen(text)), nullptr) << text << " kept in clear";
    }
    std::vector<BYTE> out(8 + 604, 0);
    const DWORD ask[2] = {0, 604};
    std::memcpy(out.data(), ask, 8);
    ASSERT_TRUE(DriverControlGetData(Dc(), JWPD_ID_PDL_OPTIONS, out.data()));
    // In the returned block each offset is 8 higher than in `o`: the level is at 16, the owner
    // password at 20 and the user password at 52. The getter returns the passwords in clear
    // although they are stored protected.
    DWORD level = 0;
    std::memcpy(&level, out.data() + 16, 4);
    EXPECT_EQ(level, c.security);
    EXPECT_STREQ(reinterpret_cast<const char*>(out.data() + 20), c.owner);
    EXPECT_STREQ(reinterpret_cast<const char*>(out.data() + 52), c.user);
  }
}

TEST_F(SettingsTest, ModelTables) {
  ASSERT_NE(Dc(), nullptr);
  DWORD count = 0;
  // For the count ids the return value is the number of entries, not just TRUE. The count written
  // by the same call sizes the vector, so it has to be fetched before the table.
  EXPECT_EQ(DriverControlGetData(Dc(), JWPD_ID_MEDIA_SIZE_COUNT, &count), 9);
  std::vector<MD_MEDIA_SIZE_ENTRY> sizes(count);
  ASSERT_TRUE(DriverControlGetData(Dc(), JWPD_ID_MEDIA_TABLE, sizes.data()));
  EXPECT_EQ(sizes[0].ValueID, 9u);
  EXPECT_FLOAT_EQ(sizes[0].Width, 210.0f) << "A4: 210 mm in the model text";
  EXPECT_EQ(DriverControlGetData(Dc(), JWPD_ID_INPUT_BIN_COUNT, &count), 6);
  std::vector<MD_MEDIA_SOURCE_ENTRY> trays(count);
  ASSERT_TRUE(DriverControlGetData(Dc(), JWPD_ID_INPUT_BIN_TABLE, trays.data()));
  // This agrees with the default list of id 3404 in OutputLanguageTable, where tray 0 is paired
  // with value 7.
  EXPECT_EQ(trays[0].ValueID, 7u);
  std::vector<MD_OUTPUT_BIN_ENTRY_EX> bins(3);
  ASSERT_TRUE(DriverControlGetData(Dc(), JWPD_ID_OUTPUT_BIN_TABLE_EXT, bins.data()));
  // The three flags together are the value 7, so the comparison fails if any one of them is
  // missing.
  EXPECT_EQ(bins[1].Flags & (MD_BIN_STAPLE | MD_BIN_OFFSET | MD_BIN_PUNCH), 7u);
  EXPECT_EQ(bins[2].Flags & MD_BIN_MAILBOX, MD_BIN_MAILBOX);
  std::vector<BYTE> base(438);
  ASSERT_TRUE(DriverControlGetData(Dc(), JWPD_ID_BASE_FEATURES, base.data()));
  // Neither 9 is an expected answer, so both fields have to be written by the getter for the
  // checks to pass.
  DWORD job[2] = {9, 9};
  ASSERT_TRUE(DriverControlGetData(Dc(), JWPD_ID_JOB_LANGUAGE, job));
  EXPECT_EQ(job[0], Dc()->Main()->pdlCode) << "the DEVMODE's output language";
  EXPECT_EQ(job[1], 0u) << "no GDI mode when opened";
  // The first field is the capacity on the way in and the count on the way out; two fields per
  // entry follow, here for up to 8 entries.
  DWORD pdl[1 + 2 * 8] = {1};
  EXPECT_FALSE(DriverControlGetData(Dc(), JWPD_ID_PDL_LIST, pdl)) << "capacity 1 for four languages";
  EXPECT_EQ(Code(), 4u);
  EXPECT_EQ(pdl[0], 4u);
  // The failed call replaced the capacity with the count 4, so it has to be set again. With enough
  // room the answer is 0, not 4: the count reported on failure is no promise of how many entries a
  // larger block receives.
  pdl[0] = 8;
  EXPECT_TRUE(DriverControlGetData(Dc(), JWPD_ID_PDL_LIST, pdl));
  EXPECT_EQ(pdl[0], 0u) << "no output module is registered on this printer";
}

TEST_F(SettingsTest, LanguageListLeavesOutLanguagesWithoutAName) {
  ASSERT_NE(Dc(), nullptr);
  // One count field and 32 pairs make 65 fields. The language of entry i is at 1 + 2 * i, so entry
  // 0 is at b[1] and entry 1 at b[3].
  std::vector<DWORD> b(1 + 2 * 32, 0);
  b[0] = 32;
  ASSERT_TRUE(DriverControlGetData(Dc(), JWPD_ID_LANGUAGE_LIST, b.data()));
  ASSERT_GT(b[0], 0u);
  EXPECT_EQ(b[1], 1033u) << "English first";
  EXPECT_EQ(b[2], 711u);
  for (DWORD i = 0; i < b[0]; ++i) {
    const DWORD lang = b[1 + 2 * i];
    for (DWORD never : {1025u, 1049u, 1032u, 1037u, 1054u, 1065u, 1026u, 1063u}) EXPECT_NE(lang, never);
  }
  // Saved because the same field now becomes the capacity. With room for none the call must fail
  // with 4 and still report the full count.
  const DWORD listed = b[0];
  b[0] = 0;
  EXPECT_FALSE(DriverControlGetData(Dc(), JWPD_ID_LANGUAGE_LIST, b.data()));
  EXPECT_EQ(b[0], listed);
  EXPECT_EQ(Code(), 4u);
}

// The monochrome demo model (rx2065.mds: MonochromeOnly, output languages 0 and 2).
class MonoSettingsTest : public SettingsTest {
  // Only the model changes. The setup block written by SetUp, with PCL XL as its language, is the
  // same as for the colour model.
  std::string ModelText() override { return ReadFile(std::string(QV_MODELS_DIR) + "/rx2065.mds"); }
};

TEST_F(MonoSettingsTest, QualityAndHalftoneTable) {
  ASSERT_NE(Dc(), nullptr);
  // Taken before the table, because the screen values sent there are accepted without being
  // stored.
  const WORD frequency = Dc()->Main()->screens[0];
  Run({
      {'S', 40, {3, 1, 3}, TRUE, 0, {}, "300 dpi; modes 2 and 3 become 1"},
      {'G', 40, {}, TRUE, 0, {3, 1, 1}, "read back"},
      {'S', 46, {Fl(1.9f), 0, 0, 0}, FALSE, R, {}, "screen frequency from 2"},
      {'S', 46, {Fl(999.9f), 0, Fl(45.f), 1}, TRUE, 0, {}, "not PostScript: accepted, not stored"},
      {'S', 50, {0, 0}, FALSE, A, {}, "colour settings are for colour models"},
      {'S', 3104, {1}, FALSE, A, {}, "no monochrome lockdown on a monochrome model"},
  });
  EXPECT_EQ(Dc()->DevMode()->dmPrintQuality, 300);
  EXPECT_EQ(Dc()->Main()->screens[0], frequency);
  // Written directly because the model lists only languages 0 and 2. The screen settings look at
  // this field to decide whether they are stored, so the same values sent to 46 that were dropped
  // above are kept below.
  Dc()->Main()->pdlCode = 3;  // a PostScript job
  Run({
      {'S', 45, {0}, TRUE, 0, {}, "own screens"},
      {'S', 46, {Fl(999.9f), 1, Fl(45.f), 2}, TRUE, 0, {}, "stored for PostScript"},
      {'G', 46, {}, TRUE, 0, {Fl(999.9f), 1, Fl(45.f), 2}, "read back"},
      {'S', 45, {1}, TRUE, 0, {}, "printer's default screens"},
      {'S', 47, {1}, TRUE, 0, {}, "accurate screens: not stored under default screens"},
      {'G', 47, {}, TRUE, 0, {0}, "read back"},
  });
  // In single precision 999.9f * 10 is exactly 9999, and 9999 / 10 gives the bits of 999.9f again,
  // which matches the read-back in the table. The value also survives the later switch to the
  // printer's default screens.
  EXPECT_EQ(Dc()->Main()->screens[0], 9999) << "999.9 x 10, truncated in single precision";
}

}  // namespace
}  // namespace settingstest
