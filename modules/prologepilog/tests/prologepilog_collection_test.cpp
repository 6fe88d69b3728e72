// The prologue/epilogue collection: section 10000 kept valid in the current DEVMODE, upgraded
// from an older layout with its settings, and carried between DEVMODEs only when sound.
#include <gtest/gtest.h>

#include <cstring>

#include "CControlSetPrologEpilog.h"
#include "testing/devmode_builder.h"
#include "testing/fake_printer_data.h"

namespace {

using qv::testing::DevModeBuffer;

DevModeBuffer WithSection(WORD version, DWORD size, LONG enabled, LONG temp, WORD driverExtra = PRIVATE_DATA_SIZE) {
  DevModeBuffer dm(driverExtra);
  dm.AppendSection(PRIVATE_DATA_ID_MAIN, 0, PRIVATE_DATA_SIZE_MAIN);
  const LONG fields[2] = {enabled, temp};
  dm.AppendSection(PRIVATE_DATA_ID_PROLOGEPILOG, 0, size, version, fields, sizeof fields);
  dm.AppendSection(PRIVATE_DATA_ID_POSTER, 0, PRIVATE_DATA_SIZE_POSTER);
  return dm;
}

PROLOG_EPILOG_SETTINGS* SectionOf(DevModeBuffer& dm) {
  return reinterpret_cast<PROLOG_EPILOG_SETTINGS*>(qv::privdata::Find(dm.get(), PRIVATE_DATA_ID_PROLOGEPILOG, 0));
}

class PrologCollectionTest : public ::testing::Test {
 protected:
  PROLOG_EPILOG_SETTINGS* Current() {
    return reinterpret_cast<PROLOG_EPILOG_SETTINGS*>(pd_.GetPrivateData(PRIVATE_DATA_ID_PROLOGEPILOG, 0));
  }
  qv::testing::FakePrinterData pd_;
  CControlSetPrologEpilog collection_{nullptr};
};

TEST_F(PrologCollectionTest, DocumentSheetOnly) {
  EXPECT_EQ(collection_.GetControlSetCount(CONTROLSET_SHEET_ALL), 1);
  EXPECT_EQ(collection_.GetControlSetCount(CONTROLSET_SHEET_DOCUMENT), 1);
  EXPECT_EQ(collection_.GetControlSetCount(CONTROLSET_SHEET_DEVICE), 0);
  EXPECT_EQ(collection_.GetControlSetCount(0), -1);
}

TEST_F(PrologCollectionTest, ValidationUpgradesKeepsOrReplaces) {
  struct Case {
    WORD version;
    DWORD size;
    LONG enabled, temp;
    LONG wantEnabled, wantTemp;
    const char* why;
  } cases[] = {
      {321, 24, 1, 1, 1, 1, "the current layout stays"},
      {300, 24, 1, 1, 1, 1, "an older version is rewritten with its settings"},
      {284, 24, 1, 0, 1, 0, "the oldest accepted version"},
      {300, 24, 55, 0, 0, 0, "an upgrade does not keep a damaged switch"},
      {300, 24, 1, -1, 0, -1, "a negative temporary flag switches the upgrade off"},
      {400, 24, 1, 1, 0, 0, "a newer version is replaced by the default"},
      {283, 24, 1, 1, 0, 0, "a version older than the oldest"},
      {321, 20, 1, 1, 0, 0, "a section too short for its fields"},
      {321, 32, 1, 1, 0, 0, "a longer section"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    pd_.SetDevMode(WithSection(c.version, c.size, c.enabled, c.temp));
    pd_.SetVerifying(true);
    collection_.SetPrinterData(&pd_);
    collection_.CheckPrivateData(&pd_);
    const PROLOG_EPILOG_SETTINGS* s = Current();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->header.wVersion, PRIVATE_DATA_VERSION);
    EXPECT_EQ(s->header.dwSize, PRIVATE_DATA_SIZE_PROLOGEPILOG);
    EXPECT_EQ(s->nEnabled, c.wantEnabled);
    EXPECT_EQ(s->nTempList, c.wantTemp);
    // One section 10000, and the others are still there.
    EXPECT_EQ(qv::privdata::FindAnySize(pd_.GetDevModeW(), PRIVATE_DATA_ID_PROLOGEPILOG, 0),
              reinterpret_cast<PRIVATE_SECTION_HEADER*>(const_cast<PROLOG_EPILOG_SETTINGS*>(s)));
    EXPECT_NE(pd_.GetMainPrivateData(), nullptr);
    EXPECT_NE(pd_.GetPrivateData(PRIVATE_DATA_ID_POSTER, 0), nullptr);
  }
}

TEST_F(PrologCollectionTest, WithoutVerifyingNothingIsLost) {
  pd_.SetDevMode(WithSection(300, 24, 1, 0));
  pd_.SetVerifying(false);  // the printer data changes sections only while verifying
  collection_.CheckPrivateData(&pd_);
  ASSERT_NE(Current(), nullptr);
  EXPECT_EQ(Current()->header.wVersion, 300);
  EXPECT_EQ(Current()->nEnabled, 1);
}

TEST_F(PrologCollectionTest, ConversionCarriesOnlyASoundSection) {
  struct Case {
    WORD version;
    LONG enabled, temp;
    WORD driverExtra;
    LONG targetEnabled, sourceEnabled;
    const char* why;
  } cases[] = {
      {321, 7, 1, PRIVATE_DATA_SIZE, 7, 7, "a valid section is copied"},
      {300, 1, 0, PRIVATE_DATA_SIZE, 1, 1, "an older valid version is copied"},
      {321, 55, 0, PRIVATE_DATA_SIZE, 0, 0, "nEnabled 55 is repaired in the source and not copied"},
      {321, -1, 0, PRIVATE_DATA_SIZE, 0, 0, "a negative switch"},
      {321, 1, -1, PRIVATE_DATA_SIZE, 0, 0, "a negative temporary flag switches the source off"},
      {321, 55, 0, 1000, 0, 55, "a short private area is neither repaired nor carried"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    DevModeBuffer source = WithSection(c.version, 24, c.enabled, c.temp, c.driverExtra);
    DevModeBuffer target = WithSection(321, 24, 0, 0);
    collection_.ConvertPrivateData(&pd_, source.get(), target.get());
    EXPECT_EQ(SectionOf(target)->nEnabled, c.targetEnabled);
    EXPECT_EQ(SectionOf(target)->header.wVersion, PRIVATE_DATA_VERSION);
    ASSERT_NE(SectionOf(source), nullptr);
    EXPECT_EQ(SectionOf(source)->nEnabled, c.sourceEnabled);
  }
}

TEST_F(PrologCollectionTest, BindingCopiesTheSectionWithTheCurrentHeader) {
  pd_.SetDevMode(WithSection(300, 24, 1, 1));
  collection_.SetPrinterData(&pd_);
  collection_.DevModeChanged(&pd_);
  EXPECT_EQ(collection_.Copy().header.wVersion, PRIVATE_DATA_VERSION);
  EXPECT_EQ(collection_.Copy().nEnabled, 1);
  EXPECT_EQ(collection_.Bound(), Current());
}

}  // namespace
