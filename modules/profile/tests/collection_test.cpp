// The profiles module's collection on the colour demo printer: its page counts and the
// guardian of section 40000, which the module never adds, removes when unsound and never
// carries over.
#include <cstring>
#include <string>
#include <vector>

#include "CControlSetProfil.h"
#include "panel_fixture.h"
#include "printerdata/PrivateChain.h"
#include "private_section.h"

namespace {

using profiletest::PanelTest;

// Puts sections of the collection's own id into the printer's DEVMODE, sound or not, to see what
// the collection makes of them.
class CollectionTest : public PanelTest {
 protected:
  // The size goes both into the buffer and into the header, so an odd size is still consistent
  // with itself. It must be at least that of the header, which is copied in whole.
  bool AppendSection(WORD version, DWORD size, WORD reserved = 0, DWORD tag = PRIVATE_SECTION_TAG) {
    std::vector<BYTE> bytes(size, 0);
    PRIVATE_SECTION_HEADER h{tag, PRIVATE_DATA_ID_PROFIL, 0, version, reserved, size};
    std::memcpy(bytes.data(), &h, sizeof h);
    return Append(reinterpret_cast<PRIVATE_SECTION_HEADER*>(bytes.data()));
  }
  // The lookup takes a section of whatever size, so the unsound ones are found as well.
  PRIVATE_SECTION_HEADER* Section() { return qv::privdata::FindAnySize(pd_.GetDevModeW(), PRIVATE_DATA_ID_PROFIL, 0); }
};

TEST_F(CollectionTest, PageCountsBySheet) {
  struct Case {
    int flags;
    // Flags 1 to 3 are accepted and give a page when bit 2 is set; 0 and 4 answer -1.
    int count;
  } const cases[] = {{1, 0}, {2, 1}, {3, 1}, {0, -1}, {4, -1}};
  for (const Case& c : cases) EXPECT_EQ(collection_.GetControlSetCount(c.flags), c.count) << c.flags;
  EXPECT_EQ(collection_.GetControlSet(1, 3), nullptr);
}

// The panel is the collection's page, for either sheet's flag (the device sheet's too, which
// the count never offers), so that a changed DEVMODE reaches it again.
TEST_F(CollectionTest, ThePanelIsThePageForIndexZero) {
  CApiControlSet* panel = &collection_.Panel();
  for (int flags : {1, 2, 3}) EXPECT_EQ(collection_.GetControlSet(0, flags), panel) << flags;
  EXPECT_EQ(collection_.GetControlSet(0, 0), nullptr);
  EXPECT_EQ(collection_.GetControlSet(0, 4), nullptr);
  EXPECT_EQ(panel->GetCollection(), &collection_);
  EXPECT_EQ(panel->GetTitleId(), 11);
  EXPECT_EQ(std::u16string(panel->GetName()), u"Profile");
  EXPECT_EQ(panel->GetSortOrder(), 2500);
  EXPECT_EQ(panel->GetInterfaceLevel(), 2);
  EXPECT_FALSE(panel->ShowPage(nullptr)) << "it puts no page on the sheet";
  EXPECT_TRUE(panel->IsPlugIn());
  EXPECT_EQ(panel->GetDataById(1, nullptr, 0), -1);
  SIZE nominal{};
  // The size is read once through the returned pointer and once through the argument, so both ways
  // have to deliver it.
  EXPECT_EQ(panel->GetNominalSize(&nominal)->cx, 155);
  EXPECT_EQ(nominal.cy, 150);
  panel->SetStateFlag(7);
  EXPECT_EQ(panel->GetStateFlag(), 7);
}

TEST_F(CollectionTest, VerificationKeepsOnlyASoundSection) {
  struct Case {
    const char* why;
    WORD version;
    DWORD size;
    WORD reserved;
    bool kept;
  } const cases[] = {
      {"version 256 and 16 bytes", 256, 16, 0, true},
      {"whatever its reserved field holds", 256, 16, 0xBEEF, true},
      {"an older version", 284, 16, 0, false},
      {"the current chain version", 321, 16, 0, false},
      {"a payload behind the header", 256, 24, 0, false},
  };
  // Sections left by the case before are removed first, so that the lookup finds this case's
  // section and no other.
  for (const Case& c : cases) {
    while (PRIVATE_SECTION_HEADER* h = Section()) qv::privdata::RemoveSection(pd_.GetDevModeW(), h);
    ASSERT_TRUE(AppendSection(c.version, c.size, c.reserved)) << c.why;
    collection_.CheckPrivateData(&pd_);
    EXPECT_EQ(Section() != nullptr, c.kept) << c.why;
    EXPECT_EQ(collection_.GetSection() != nullptr, c.kept) << c.why;
    // The question is repeated after invalidation, so the answer has to hold when the collection
    // looks at the DEVMODE afresh.
    collection_.InvalidateDevMode();
    EXPECT_EQ(collection_.GetSection() != nullptr, c.kept) << c.why;
  }
}

TEST_F(CollectionTest, MissingSectionStaysMissing) {
  ASSERT_EQ(Section(), nullptr);
  // Comparing all the bytes also catches a change elsewhere in the DEVMODE, not just an added
  // section.
  const std::vector<BYTE> before = CurrentDevMode();
  collection_.CheckPrivateData(&pd_);
  collection_.DevModeChanged(&pd_);
  collection_.InvalidateDevMode();
  EXPECT_EQ(Section(), nullptr);
  EXPECT_EQ(CurrentDevMode(), before);
}

TEST_F(CollectionTest, ConversionChangesNoByteOfTheTarget) {
  ASSERT_TRUE(AppendSection(300, 16));
  std::vector<BYTE> source = CurrentDevMode();
  std::vector<BYTE> target = CurrentDevMode();
  auto* t = reinterpret_cast<PRIVATE_SECTION_HEADER*>(
      qv::privdata::FindAnySize(reinterpret_cast<DEVMODEW*>(target.data()), PRIVATE_DATA_ID_PROFIL, 0));
  ASSERT_NE(t, nullptr);
  // Source and target start out the same and now differ in this version alone, 300 against 256.
  // Carrying the source's section over would therefore show in the comparison.
  t->wVersion = 256;
  const std::vector<BYTE> before = target;
  collection_.ConvertPrivateData(&pd_, reinterpret_cast<DEVMODEW*>(source.data()),
                                 reinterpret_cast<DEVMODEW*>(target.data()));
  EXPECT_EQ(target, before);
}

}  // namespace
