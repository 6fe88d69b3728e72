// The rules of saving a printer as a queue of its own and of the typed address: free names,
// blanks, forbidden characters, proposed names, model descriptions, the bound values, typed host
// names and the entry made from the last known printer.
#include <gtest/gtest.h>

#include <set>

#include "SavePrinterRules.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace {

using namespace saveprinter;

// Checks the saving and address rules as plain functions, with tables of inputs and expected
// results. Where a rule needs to know about the outside, the test passes a lambda: one answers
// whether a printer name is taken, another whether a text is an IP address. No dialog or spooler
// is involved, so a failure points at the rule itself. U8 turns the UTF-16 inputs into UTF-8 for
// the failure messages.
std::string U8(std::u16string_view s) { return qv::Utf8FromU16(std::u16string(s)); }

// The bare name is tried first and numbering starts at 2. With "Name" and "Name (2)" taken the
// third probe, "Name (3)", is free. An empty base stays empty and gets no number.
TEST(SavePrinterNames, FreeNameCountsPastTakenOnes) {
  struct Case {
    std::set<std::u16string> taken;
    const char16_t* base;
    const char16_t* expected;
  };
  const Case cases[] = {
      {{}, u"Name", u"Name"},
      {{u"Name"}, u"Name", u"Name (2)"},
      {{u"Name", u"Name (2)"}, u"Name", u"Name (3)"},
      // A gap is taken: the first free candidate wins, not the one after the highest.
      {{u"Name", u"Name (3)"}, u"Name", u"Name (2)"},
      {{u"Name (2)"}, u"Name", u"Name"},
      {{}, u"", u""},
  };
  for (const Case& c : cases) {
    const auto exists = [&](std::u16string_view n) { return c.taken.count(std::u16string(n)) != 0; };
    EXPECT_EQ(FreePrinterName(c.base, exists), c.expected) << U8(c.base) << " with " << c.taken.size();
  }
}

TEST(SavePrinterNames, EveryNameTakenGivesUpInsteadOfLooping) {
  int probes = 0;
  // The lambda counts its calls and reports each name as taken, since the count is above zero from
  // the first call on. The empty result is the sign that no name was found.
  EXPECT_EQ(FreePrinterName(u"Name", [&](std::u16string_view) { return ++probes > 0; }), u"");
  // The bare name uses one probe and the suffixes run from 2 up to kLastNameNumber, which adds up
  // to exactly kLastNameNumber probes.
  EXPECT_EQ(probes, kLastNameNumber);
}

TEST(SavePrinterNames, SpacesAndForbiddenCharacters) {
  struct Case {
    const char16_t* typed;
    const char16_t* cleaned;
    // Validity is judged on the cleaned text. Blanks alone become an empty name, which this rule
    // accepts; the dialog keeps that case out by leaving OK disabled.
    bool valid;
  };
  const Case cases[] = {
      {u"My  Office Printer", u"MyOfficePrinter", true},
      {u"   ", u"", true},
      {u"A,B", u"A,B", false},
      {u"Hall!", u"Hall!", false},
      {u"\\\\server\\q", u"\\\\server\\q", false},
      {u"Tab\there", u"Tab\there", true},  // only U+0020 goes
      {u"Printer (2)", u"Printer(2)", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RemoveSpaces(c.typed), c.cleaned) << U8(c.typed);
    EXPECT_EQ(IsValidPrinterName(RemoveSpaces(c.typed)), c.valid) << U8(c.typed);
  }
}

// A regular model with a prefix becomes prefix, model and " QV"; with an empty prefix it stays
// bare. An OEM model ignores the prefix, still gets " QV" as queue name, and has an empty
// nickname.
TEST(SavePrinterNames, ProposedAndNickNames) {
  struct Case {
    const char16_t* model;
    bool oem;
    const char16_t* prefix;
    const char16_t* queue;
    const char16_t* nick;
  };
  const Case cases[] = {
      {u"7655c", false, u"Zezuzir Adur ", u"Zezuzir Adur 7655c QV", u"Zezuzir Adur 7655c QV"},
      {u"Laser 9", false, u"", u"Laser 9", u"Laser 9"},
      {u"P100", true, u"Zezuzir Adur ", u"P100 QV", u""},
      {u"P100", true, u"", u"P100 QV", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProposedQueueName(c.model, c.oem, c.prefix), c.queue) << U8(c.model) << c.oem;
    EXPECT_EQ(RecentNickName(c.model, c.oem, c.prefix), c.nick) << U8(c.model) << c.oem;
  }
}

// Colour and edition choose the file, not the number in the name found: ZUVOR20.MDX without colour
// goes back to ZUVOR10.MDX. For OEM models the resource id picks the pair, for example 50 or 60
// for id 1 and 30 or 40 for id 2. A name outside this family, such as QW7655C.MDX, passes through
// unchanged.
TEST(SavePrinterModel, UniversalDescriptionByEditionAndColour) {
  struct Case {
    const char* found;
    bool colour;
    bool oem;
    int resId;
    const char* expected;
  };
  const Case cases[] = {
      {"ZUVOR10.MDX", false, false, 0, "ZUVOR10.MDX"}, {"ZUVOR10.MDX", true, false, 0, "ZUVOR20.MDX"},
      {"ZUVOR20.MDX", false, false, 1, "ZUVOR10.MDX"},  // OEMResID counts only for OEM models
      {"ZUVOR10.MDX", true, true, 1, "ZUVOR60.MDX"},   {"ZUVOR10.MDX", false, true, 1, "ZUVOR50.MDX"},
      {"ZUVOR10.MDX", true, true, 2, "ZUVOR40.MDX"},   {"ZUVOR10.MDX", false, true, 2, "ZUVOR30.MDX"},
      {"ZUVOR10.MDX", true, true, 3, "ZUVOR20.MDX"},   {"QW7655C.MDX", false, true, 1, "QW7655C.MDX"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UniversalMdxName(c.found, c.colour, c.oem, c.resId), c.expected)
        << c.found << " colour " << c.colour << " oem " << c.oem << " " << c.resId;
  }
  // A bare file name is joined to the driver directory, which already ends in a backslash. A name
  // with a path of its own is kept.
  EXPECT_EQ(MdxPath(u"ZUVOR10.MDX", u"C:\\drv\\"), u"C:\\drv\\ZUVOR10.MDX");
  EXPECT_EQ(MdxPath(u"D:\\m\\A.MDX", u"C:\\drv\\"), u"D:\\m\\A.MDX");
}

TEST(SavePrinterValues, TenValuesInOrderWithTheAddressNotThePort) {
  const auto values = BoundValues({false, u"C:\\drv\\ZUVOR10.MDX", u"Laser 9", u"192.168.1.20"});
  const std::vector<std::string> order = {
      "UniversalDriverOFF",          "UniversalDriverColorMode",      "UniversalMDXFile",
      "UniversalModelName",          "UniversalDriverInstalled",      "UniversalLastKnownPrinterName",
      "UniversalLastKnownPrinterPort", "UniversalCalledOnceByApp",    "UniversalCalledOnceByPrintProp",
      "UniversalVovarizDevice"};
  // A wrong count has to stop the test here, because the checks below index up to 9.
  ASSERT_EQ(values.size(), order.size());
  for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(values[i].name, order[i]) << i;
  // The indexes below follow the order list above, so a value inserted in the middle shifts them
  // and they must be changed together.
  EXPECT_EQ(values[0].number, 1u);
  EXPECT_EQ(values[1].type, REG_DWORD);
  EXPECT_EQ(values[1].number, 0u);
  EXPECT_EQ(values[2].text, u"C:\\drv\\ZUVOR10.MDX");
  EXPECT_EQ(values[4].number, 1u);
  EXPECT_EQ(values[5].text, u"Laser 9");
  EXPECT_EQ(values[6].type, REG_SZ);
  EXPECT_EQ(values[6].text, u"192.168.1.20");
  EXPECT_EQ(values[9].number, 1u);
  // With colour set, the second value turns from 0 to 1.
  EXPECT_EQ(BoundValues({true, u"", u"", u""})[1].number, 1u);
  EXPECT_FALSE(CopiesSnmpSetting(u"public"));
  // The comparison is case-sensitive: "Public" is not the default community, so its setting is
  // copied.
  EXPECT_TRUE(CopiesSnmpSetting(u"Public"));
  EXPECT_TRUE(CopiesSnmpSetting(u"northwing"));
}

TEST(TypedAddress, HostNamesAndAddresses) {
  // Stands in for the address parser: the whole text an IPv4 or IPv6 address.
  const auto isIp = [](std::u16string_view t) { return t == u"192.168.1.20" || t == u"fe80::1"; };
  struct Case {
    const char16_t* text;
    bool accepted;
  };
  const Case cases[] = {
      {u"abcdefghij_-123", true},    // 15 characters of every kind allowed
      {u"ABCDEFGHIJ_-123", true},    // upper case folds
      {u"abcdefghij_-1234", false},  // 16 characters
      {u"", false},
      {u"printer.local", false},  // a dot outside an address
      {u"192.168.1.20", true},
      {u"fe80::1", true},
      {u"192.168.1.2x", false},
      {u"my printer", false},
      {u"dr\u00fccker", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsTypedAddress(c.text, isIp), c.accepted) << U8(c.text);
}

TEST(RecentSeed, FromTheLastKnownPrinter) {
  struct Case {
    const char16_t* name;
    const char16_t* port;
    bool vista;
    bool seeded;
    const char16_t* model;
    const char16_t* address;
  };
  const Case cases[] = {
      {u"Laser 9", u"IP_10.0.0.5", false, true, u"Laser 9", u"10.0.0.5"},
      {u"Laser 9", u"IP_10.0.0.5", true, true, u"Laser 9", u"IP_10.0.0.5"},
      {u"Laser 9", u"10.0.0.5", false, true, u"Laser 9", u"10.0.0.5"},
      {u"Laser 9", u"printer01", false, true, u"Laser 9", u"printer01"},
      // The driver's own name is no model: the address stands in.
      {u"QV Universal Driver", u"10.0.0.5", true, true, u"10.0.0.5", u"10.0.0.5"},
      {u"", u"10.0.0.5", true, false, u"", u""},
      {u"Laser 9", u"", true, false, u"", u""},
  };
  for (const Case& c : cases) {
    // "QV Universal" is matched as the beginning of the name, which is how "QV Universal Driver"
    // is recognised as the driver and not a model.
    const auto seed = SeedFromLastKnown(c.name, c.port, u"QV Universal", c.vista);
    // This has to be an ASSERT: with a mismatch the lines below could read an empty optional.
    ASSERT_EQ(seed.has_value(), c.seeded) << U8(c.name) << " " << U8(c.port);
    if (!seed) continue;
    EXPECT_EQ(seed->model, c.model) << U8(c.port);
    EXPECT_EQ(seed->ipAddress, c.address) << U8(c.port) << " vista " << c.vista;
    EXPECT_TRUE(seed->hostName.empty() && seed->serial.empty() && seed->status.empty());
  }
}

}  // namespace
