// Watermark, poster, job values, the DEVMODE snapshot, storage and colour parameters in the
// tickets of edited demo DEVMODEs.
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "dm2pt_fixture.h"
#include "platform/config.h"
#include "watermark_record.h"

namespace {

using namespace dm2pttest;

// Follows the values that the private sections, the stored watermarks and the setup block of the
// printer give to a ticket. A test installs a model, stores data with the printer where it needs
// to, edits a copy of the default DEVMODE and reads the parameters written by the converter. For
// watermarks two places must agree: the record in the printer's store and the name selected in the
// DEVMODE. Some tests hand the converter a record or a cached text size through the prepare
// callback, which runs before the conversion. The snapshot test needs no printer and builds its
// DEVMODE by hand.
class Dm2ptJob : public Dm2ptFixture {
 protected:
  // One stored watermark, "Mine", selected by name.
  void StoreWatermark(const WATERMARK_RECORD& record) {
    // The count and the data describe the same list: one entry, and the bytes of exactly one
    // record.
    SetCount("JwWMarkCount", 1);
    SetValue("JwWMarkData", &record, sizeof record);
  }
  // The record starts out zeroed, and that ends the name and the text, since the copies below
  // bring no terminator with them.
  static WATERMARK_RECORD Mine() {
    WATERMARK_RECORD r{};
    const std::u16string name = u"Mine", text = u"DRAFT";
    std::copy(name.begin(), name.end(), r.szName);
    std::copy(text.begin(), text.end(), r.szText);
    std::strcpy(r.szFaceName, "DejaVu Sans");
    r.crColor = 0x00FF8000;  // red 0, green 128, blue 255
    r.dwSize = 72;
    r.dwStyle = 6;
    r.dwAngle = 45;
    r.dwCount = 2;
    r.dwSpacing = 10;
    return r;
  }
  // Offset 20 switches the watermark on, 16 chooses the pages and 24 holds the name in UTF-16. The
  // name has to equal the one in Mine(), or the record is not found. The 4 at offset 192 goes with
  // a stored watermark selected by name.
  static void SelectMine(DevMode& d, DWORD choice = 0) {
    BYTE* w = d.section(PRIVATE_DATA_ID_WATERMARK);
    Put32(w, 20, 1);
    Put32(w, 16, choice);
    Put32(w, 192, 4);
    const std::u16string name = u"Mine";
    std::memcpy(w + 24, name.data(), name.size() * 2);
  }
};

// Every parameter is conditional, so one the converter has no value for stays out of the ticket
// instead of appearing with its default. The test without a watermark relies on that when it
// expects no parameter at all. The two lists differ only in the data type they declare.
std::u16string WatermarkCaps() {
  std::u16string caps = pttest::Wide(
      "<psf:Feature name=\"psk:PageWatermark\"><psf:Option name=\"psk:None\"/><psf:Option name=\"psk:Text\"/>"
      "</psf:Feature><psf:Feature name=\"psk:Layering\"><psf:Option name=\"psk:Overlay\"/><psf:Option "
      "name=\"psk:Underlay\"/></psf:Feature>");
  for (const char* p : {"psk:PageWatermarkTextColor", "psk:PageWatermarkTextText", "qv:PageWatermarkTextFontName",
                        "qv:PageWatermarkTextFontStyle", "qv:PageWatermarkPageRange"})
    caps += CapsParameter(p, "psk:Conditional", "xsd:string");
  for (const char* p : {"psk:PageWatermarkTextFontSize", "psk:PageWatermarkTransparency", "psk:PageWatermarkTextAngle",
                        "qv:PageWatermarkTextCount", "qv:PageWatermarkTextCountSize"})
    caps += CapsParameter(p);
  return caps;
}

// The styles cannot be read as plain bits: 4 is Bold and 6 is BoldItalic, but 5 is Regular. The
// page range appears only for choice 3.
TEST_F(Dm2ptJob, SelectedWatermarkIsDescribedByItsRecord) {
  Install(ModelText("qw7655c.mds"));
  struct Case {
    DWORD style;
    DWORD choice;
    std::string styleText, range;
  };
  const Case cases[] = {
      {6, 3, "BoldItalic", "1,3,5-12"},
      {5, 0, "Regular", "<none>"},
      {2, 3, "Italic", "1,3,5-12"},
      {4, 1, "Bold", "<none>"},
  };
  for (const Case& c : cases) {
    WATERMARK_RECORD r = Mine();
    r.dwStyle = c.style;
    StoreWatermark(r);
    DevMode d = Default();
    SelectMine(d, c.choice);
    // A colour job: a grey-only output would turn the colour to its grey.
    d.main()->colorMode = 0;
    SetupBlock()->lockFlags &= ~0x80u;
    // The range text is stored in every row, as single-byte characters at offset 104, so its
    // absence for choices 0 and 1 comes from the choice and not from an empty field.
    std::strcpy(reinterpret_cast<char*>(d.section(PRIVATE_DATA_ID_WATERMARK) + 104), "1,3,5-12");
    ASSERT_EQ(TicketFor(WatermarkCaps(), d), S_OK);
    EXPECT_EQ(Chosen("psk:PageWatermark"), "psk:Text");
    EXPECT_EQ(Chosen("psk:Layering"), "psk:Overlay");
    EXPECT_EQ(Init("psk:PageWatermarkTextText"), "DRAFT");
    EXPECT_EQ(Init("psk:PageWatermarkTextFontSize"), "72");
    EXPECT_EQ(Init("psk:PageWatermarkTransparency"), "50");
    EXPECT_EQ(Init("psk:PageWatermarkTextAngle"), "45");
    EXPECT_EQ(Init("qv:PageWatermarkTextFontName"), "DejaVu Sans");
    EXPECT_EQ(Init("qv:PageWatermarkTextFontStyle"), c.styleText) << c.style;
    EXPECT_EQ(Init("qv:PageWatermarkTextCount"), "2");
    EXPECT_EQ(Init("qv:PageWatermarkTextCountSize"), "10");
    EXPECT_EQ(Init("qv:PageWatermarkPageRange"), c.range);
  }
}

// The list gives every colour its name and falls back to black for a colour it cannot name, so
// the colours are given to the converter directly.
TEST_F(Dm2ptJob, WatermarkColourIsOpaqueArgb) {
  Install(ModelText("qw7655c.mds"));
  struct Case {
    COLORREF color;
    std::string text;
  };
  // A COLORREF keeps red in its lowest byte, while the ticket wants alpha, red, green, blue.
  // RGB(0, 128, 255) is 0x00FF8000 in memory and becomes #FF0080FF, with the leading FF for
  // opaque.
  const Case cases[] = {{RGB(0, 128, 255), "#FF0080FF"}, {RGB(255, 0, 0), "#FFFF0000"}, {0, "#FF000000"}};
  for (const Case& c : cases) {
    DevMode d = Default();
    SelectMine(d);
    WATERMARK_RECORD r = Mine();
    r.crColor = c.color;
    // The record is passed in directly, but the DEVMODE must still have its watermark switched on,
    // which SelectMine has done.
    ASSERT_EQ(TicketFor(WatermarkCaps(), d, PT_EMPTY_TICKET, [&](IQvDM2PT& k) { k.SetSelectedWatermark(r); }), S_OK);
    EXPECT_EQ(Init("psk:PageWatermarkTextColor"), c.text);
  }
}

// A watermark can be missing because it is off or because its name matches no stored record. Both
// give the option None and no parameters.
TEST_F(Dm2ptJob, NoWatermarkWritesNoWatermarkValues) {
  Install(ModelText("qw7655c.mds"));
  StoreWatermark(Mine());
  struct Case {
    DWORD on;
    const char16_t* name;
    const char* why;
  };
  const Case cases[] = {{0, u"Mine", "switched off"}, {1, u"Gone", "the selection names no stored watermark"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    DevMode d = Default();
    SelectMine(d);
    BYTE* w = d.section(PRIVATE_DATA_ID_WATERMARK);
    Put32(w, 20, c.on);
    // The name field is 80 bytes long and ends where the page range begins, at offset 104. It is
    // cleared first so that nothing of the earlier name stays behind the new one.
    std::memset(w + 24, 0, 80);
    std::memcpy(w + 24, c.name, std::char_traits<char16_t>::length(c.name) * 2);
    ASSERT_EQ(TicketFor(WatermarkCaps(), d), S_OK);
    EXPECT_EQ(Chosen("psk:PageWatermark"), "psk:None");
    EXPECT_EQ(Count("/psf:PrintTicket/psf:ParameterInit"), 0);
    if (c.on == 0) {
      EXPECT_EQ(Count(TFeature("psk:Layering")), 0);
    }
  }
}

TEST_F(Dm2ptJob, WatermarkOriginCentresTheText) {
  // Worked example: A4 portrait less 4.2 mm margins is 201600 microns wide; a 10-inch text
  // (9600 units of 1/960 inch) at the centre starts 127000 microns left of it.
  struct Case {
    LONG printable, position, extent, origin;
  };
  const Case cases[] = {
      {201600, 0, 9600, -26200},
      {201600, 0, 0, 100800},
      {201600, 50, 0, 201600},
      {201600, -50, 960, -12700},
  };
  // The origin is half the printable length, plus the position as a percentage of that length,
  // less half the text. For the last row this is 100800 - 100800 - 960 × 26.458334 / 2 = -12700.
  // The result may be negative: the text then starts outside the printable area.
  for (const Case& c : cases)
    EXPECT_EQ(IQvDM2PT::WatermarkOrigin(c.printable, c.position, c.extent), c.origin) << c.position << " " << c.extent;

  Install(ModelText("qw7655c.mds"));
  StoreWatermark(Mine());
  DevMode d = Default();
  SelectMine(d);
  d.dm()->dmPaperSize = 9;
  d.dm()->dmOrientation = 1;
  d.main()->printSizeIndex = 0;  // A4 with 4.2 mm offsets in the demo model
  // These two fields are the cached width and height of the text in units of 1/960 inch, 10 inches
  // by 1 inch here.
  d.main()->dword944 = 9600;
  d.main()->dword948 = 960;
  const std::u16string caps = CapsParameter("psk:PageWatermarkOriginWidth") + CapsParameter("psk:PageWatermarkOriginHeight");
  // With the cached size in use the result does not depend on the fonts of the machine, so exact
  // numbers can be expected.
  ASSERT_EQ(TicketFor(caps, d, PT_EMPTY_TICKET, [](IQvDM2PT& c) { c.UseCachedTextExtent(true); }), S_OK);
  EXPECT_EQ(Init("psk:PageWatermarkOriginWidth"), "-26200");
  EXPECT_EQ(Init("psk:PageWatermarkOriginHeight"), "131600") << "(297000 - 8400) / 2 - 960 * 26.458334 / 2";
  // Measured with the platform's fonts the text has some width: the origin moves left of centre.
  ASSERT_EQ(TicketFor(caps, d), S_OK);
  EXPECT_LT(std::stol(Init("psk:PageWatermarkOriginWidth")), 100800);
  // A custom paper in thousandths of an inch is taken down to the micron: 8504 × 25.4 is
  // 216001.6 microns, 216001 less the margins 207601, half of it 103800 (rounded up, 103801).
  d.dm()->dmPaperSize = 256;
  d.main()->customWidth = 8504;
  d.main()->customLength = 11000;
  d.main()->customUnit = 1;
  // Without a text size the origin is simply the middle of the printable area, which leaves the
  // rounding of the paper size as the only thing tested.
  d.main()->dword944 = 0;
  d.main()->dword948 = 0;
  ASSERT_EQ(TicketFor(caps, d, PT_EMPTY_TICKET, [](IQvDM2PT& c) { c.UseCachedTextExtent(true); }), S_OK);
  EXPECT_EQ(Init("psk:PageWatermarkOriginWidth"), "103800");
  EXPECT_EQ(Init("psk:PageWatermarkOriginHeight"), "135500") << "(279400 - 8400) / 2";
}

// More than one sheet needs both the poster flag and a layout larger than one tile. The second row
// has the layout without the flag, the third the flag with a layout of 1 by 1; both give one sheet
// although the tile count says 4.
TEST_F(Dm2ptJob, PosterSheetsFollowTheTiles) {
  Install(ModelText("qw7655c.mds"));
  struct Case {
    bool on;
    DWORD layout, tiles;
    std::string sheets;
  };
  const Case cases[] = {{true, 0x00020002, 4, "4"}, {false, 0x00020002, 4, "1"}, {true, 0x00010001, 4, "1"}};
  std::u16string options;
  // The options have no name, so the converter can find the right one only by its SheetsPerPage
  // value.
  for (int n : {1, 4}) {
    options += pttest::Wide("<psf:Option><psf:ScoredProperty name=\"psk:SheetsPerPage\"><psf:Value xsi:type=\"xsd:integer\">" +
                            std::to_string(n) + "</psf:Value></psf:ScoredProperty></psf:Option>");
  }
  const std::u16string caps = u"<psf:Feature name=\"psk:PagePoster\">" + options + u"</psf:Feature>";
  for (const Case& c : cases) {
    DevMode d = Default();
    // Bit 28 is set or cleared explicitly, so the row does not depend on what the default DEVMODE
    // holds.
    d.main()->flags = c.on ? (d.main()->flags | (1u << 28)) : (d.main()->flags & ~(1u << 28));
    BYTE* poster = d.section(PRIVATE_DATA_ID_POSTER);
    Put32(poster, 28, c.layout);
    Put32(poster, 300, c.tiles);
    ASSERT_EQ(TicketFor(caps, d), S_OK);
    EXPECT_EQ(Scored("psk:PagePoster", "psk:SheetsPerPage"), c.sheets) << c.on << " " << c.layout;
  }
}

// Bit 12 of the installed options decides who is asked: when set, the driver's own collate flag
// counts, otherwise the public dmCollate. In every row the two sources disagree, so a mix-up would
// show. A dmCollate of 2 still counts as collated.
TEST_F(Dm2ptJob, CopiesAndCollation) {
  Install(ModelText("qw7655c.mds"));
  struct Case {
    bool ignoreApplication;
    bool collateBit;
    short dmCollate;
    std::string option;
  };
  const Case cases[] = {
      {true, false, 1, "psk:Uncollated"}, {true, true, 0, "psk:Collated"}, {false, true, 0, "psk:Uncollated"},
      {false, false, 1, "psk:Collated"},  {false, false, 2, "psk:Collated"},
  };
  const std::u16string caps = CapsFeature("psk:JobCollateAllDocuments", {"psk:Collated", "psk:Uncollated"}) +
                              CapsParameter("psk:JobCopiesAllDocuments");
  for (const Case& c : cases) {
    DevMode d = Default();
    d.dm()->dmCopies = 3;
    d.dm()->dmCollate = c.dmCollate;
    d.main()->flags = c.collateBit ? (d.main()->flags | MAIN_FLAG_COLLATE) : (d.main()->flags & ~MAIN_FLAG_COLLATE);
    // The setup block is shared by the rows, unlike the DEVMODE, so the bit must be cleared again
    // where a row does not want it.
    SetupBlock()->installedOptions =
        c.ignoreApplication ? (SetupBlock()->installedOptions | (1u << 12)) : (SetupBlock()->installedOptions & ~(1u << 12));
    ASSERT_EQ(TicketFor(caps, d), S_OK);
    EXPECT_EQ(Chosen("psk:JobCollateAllDocuments"), c.option) << c.ignoreApplication << c.collateBit << c.dmCollate;
    EXPECT_EQ(Init("psk:JobCopiesAllDocuments"), "3");
  }
}

// base64 -d of a text, by coreutils.
std::vector<BYTE> Decoded(const std::string& text) {
  // mkstemp writes the final name into this buffer, so it has to be an array and not a pointer to
  // a literal.
  char in[] = "/tmp/qvsnap-XXXXXX";
  const int fd = mkstemp(in);
  if (fd < 0) return {};
  if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) text.size();
  close(fd);
  const std::string out = std::string(in) + ".bin";
  const std::string command = "base64 -d '" + std::string(in) + "' > '" + out + "'";
  std::vector<BYTE> bytes;
  // If decoding fails the result stays empty and the caller's comparison with the expected bytes
  // fails.
  if (std::system(command.c_str()) == 0) {
    std::ifstream f(out, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  unlink(in);
  unlink(out.c_str());
  return bytes;
}

// The lengths follow from base64, which turns 3 bytes into 4 characters. DEVMODEW has 220 bytes:
// with 1024 more that is 1244, or 415 groups with the last one a byte short, hence 1660 characters
// and one equals sign. 1245 bytes fill 415 groups exactly; 1246 start another group with a single
// byte, giving 1664 characters and two signs.
TEST(Dm2ptSnapshot, OneLineOfBase64WithTheSecretsBlank) {
  if (std::system("command -v base64 >/dev/null 2>&1") != 0) GTEST_SKIP() << "base64 is not installed";
  struct Case {
    WORD extra;
    size_t length, equals;
  };
  const Case cases[] = {{1024, 1660, 1}, {1025, 1660, 0}, {1026, 1664, 2}};
  for (const Case& c : cases) {
    DevMode d;
    d.bytes.assign(sizeof(DEVMODEW), 0);
    d.dm()->dmSize = sizeof(DEVMODEW);
    d.dm()->dmCopies = 7;
    // The section is sized so that dmDriverExtra, which starts at 0, ends up as the row's extra.
    d.add(PRIVATE_DATA_ID_MAIN, PRIVATE_DATA_SIZE_MAIN + (c.extra - 1008));
    std::memcpy(d.main()->text854, "box-secret", 10);
    std::memcpy(d.main()->accessCode, "1234", 5);
    // An ordinary field next to the secrets: it must survive, which shows that the blanking is
    // limited to the two fields.
    std::memcpy(d.main()->customJobName, "kept", 5);
    const std::string text = IQvDM2PT::DevmodeSnapshot(d.dm());
    EXPECT_EQ(text.size(), c.length) << c.extra;
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    const size_t pad = text.size() - text.find_last_not_of('=') - 1;
    EXPECT_EQ(pad, c.equals) << c.extra;
    // The expected bytes are the DEVMODE with just the two secret fields zeroed, so the full
    // comparison also catches any other change.
    std::vector<BYTE> expected = d.bytes;
    auto* m = reinterpret_cast<MAIN_PRIVATE_DATA*>(expected.data() + sizeof(DEVMODEW));
    std::memset(m->text854, 0, sizeof m->text854);
    std::memset(m->accessCode, 0, sizeof m->accessCode);
    EXPECT_EQ(Decoded(text), expected) << "decodes to the DEVMODE with the two secrets blank";
    EXPECT_EQ(std::string(d.main()->text854, 10), "box-secret") << "the DEVMODE itself keeps them";
  }
}

// Without job log support the login is ignored and a fixed text is written. With it, the setup's
// name wins over the login. A setup name with a quote gives an empty value and does not fall back
// to the login.
TEST_F(Dm2ptJob, UserNameByItsSource) {
  struct Case {
    bool jobLog;
    const char* setupName;
    std::u16string login;
    std::string expected;
    const char* why;
  };
  const std::u16string forty(40, u'u');
  const Case cases[] = {
      {false, "", u"tester", "No UserName", "no source"},
      {true, "", forty, std::string(31, 'u'), "the calling user, cut to 31 characters"},
      {true, "Ann", forty, "Ann", "the setup's name first"},
      {true, "a\"b", forty, "", "a name with a quote is left empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TearDown();
    SetUp();
    ModelText model("qw7655c.mds");
    model.Clear("CUST_FRN_MSG").Clear("UnicodeOutput");
    if (c.jobLog) model.Set("BASE_FEATURES", "SupportJobLog", "1");
    else model.Clear("SupportJobLog");
    Install(model);
    qv::platform::Config().userName = c.login;
    // The rest of the field is zeroed so that a shorter name leaves no remains of another one.
    std::memset(SetupBlock()->userName, 0, sizeof SetupBlock()->userName);
    std::strcpy(SetupBlock()->userName, c.setupName);
    DevMode d = Default();
    ASSERT_EQ(TicketFor(pttest::Wide("<psf:Property name=\"qv:JobUserName\"/>"), d), S_OK);
    // The property is written in each row, even when its value is empty.
    EXPECT_EQ(Count("/psf:PrintTicket/psf:Property[@name='qv:JobUserName']"), 1);
    const std::string value = Text("/psf:PrintTicket/psf:Property[@name='qv:JobUserName']/psf:Value");
    EXPECT_EQ(value, c.expected);
  }
}

TEST_F(Dm2ptJob, JobStorageModes) {
  Install(ModelText("qw7655c.mds").Set("BASE_FEATURES", "JOBRetentionSupport", "1"));
  struct Case {
    DWORD mode;
    bool on;
    std::string option;
  };
  const Case cases[] = {{4, true, "psk:None"}, {11, true, "psk:None"}, {10, true, "qv:UserBox"},
                        {2, true, "qv:JobStorage"}, {2, false, "psk:None"}};
  const std::u16string caps =
      CapsFeature("qv:JobStorage", {"psk:None", "qv:JobStorage", "qv:UserBox"}) +
      CapsParameter("qv:JobStorageUseAccessCode", "psk:Conditional", "xsd:string");
  for (const Case& c : cases) {
    DevMode d = Default();
    // Bit 20 switches storage on and the low bits hold the mode. Bit 21, the use of an access
    // code, is set in every row, so the mode and the switch alone decide whether the parameter
    // below is written.
    d.main()->jobStorage = c.mode | (c.on ? 1u << 20 : 0u) | (1u << 21);
    ASSERT_EQ(TicketFor(caps, d), S_OK);
    EXPECT_EQ(Chosen("qv:JobStorage"), c.option) << c.mode;
    EXPECT_EQ(Init("qv:JobStorageUseAccessCode"), c.mode == 2 && c.on ? "On" : "<none>");
  }
}

TEST_F(Dm2ptJob, SecretsNeverReachTheTicket) {
  Install(ModelText("qw7655c.mds")
              .Set("BASE_FEATURES", "JOBRetentionSupport", "1")
              .Set("BASE_FEATURES", "SupportUserBox", "1")
              .Set("BASE_FEATURES", "UserLoginSupport", "1"));
  DevMode d = Default();
  d.main()->jobStorage = 10 | (1u << 20);
  std::memcpy(d.main()->text854, "box-secret", 10);
  std::memcpy(d.main()->accessCode, "1234", 5);
  std::u16string caps;
  // Even offered as unconditional with a default, the three secrets are not written.
  for (const char* p : {"qv:JobUserLoginPassword", "qv:JobUserBoxPassword", "qv:JobStorageAccessCode"})
    caps += CapsParameter(p, "psk:Unconditional", "xsd:integer", "1234");
  caps += CapsParameter("qv:PageDevmodeSnapshot", "psk:Conditional", "xsd:string");
  ASSERT_EQ(TicketFor(caps, d), S_OK);
  // The one parameter left is the snapshot; the three secrets are dropped even though an
  // unconditional parameter would otherwise get its default.
  EXPECT_EQ(Count("/psf:PrintTicket/psf:ParameterInit"), 1);
  const std::string snapshot = Init("qv:PageDevmodeSnapshot");
  // Padded base64 always has a length divisible by 4.
  EXPECT_EQ(snapshot.size() % 4, 0u);
  const std::string xml = pttest::Markup(doc_.Get());
  // The offered default and the access code in the DEVMODE are the same digits, so one search over
  // the whole ticket covers both ways they could get in.
  EXPECT_EQ(xml.find("1234"), std::string::npos);
}

// The temperature is an index: 3 gives 6500 and 0 gives 5000. The hue is written with two decimals
// and the opposite sign, 2.5 becoming -2.50, unless the model has ColorSynk, where the sign is
// kept.
TEST_F(Dm2ptJob, ColourParametersFollowCorrectionAndAdjustment) {
  struct Case {
    bool synk;
    WORD temperature;
    float hueRed;
    std::string kelvin, hue;
  };
  const Case cases[] = {{false, 3, 2.5f, "6500", "-2.50"}, {true, 7, 2.5f, "", "2.50"}, {false, 0, -1.25f, "5000", "1.25"}};
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    ModelText model("qw7655c.mds");
    if (c.synk) model.Set("BASE_FEATURES", "ColorSynk", "1");
    else model.Clear("ColorSynk");
    Install(model);
    SetupBlock()->pdlCode = 0;
    DevMode d = Default();
    d.main()->colorMode = 0;
    d.main()->colorAdjustOptions |= 1;  // colour correction on
    d.main()->word424 = 6;
    // The index sits above the lowest four bits of the word, hence the shift.
    d.main()->word616 = static_cast<WORD>(c.temperature << 4);
    d.main()->colorAdjustSelection = 1;
    d.main()->colorAdjustment = 3;
    // The hue is a float at byte 564 of the main section; it is copied as bytes rather than
    // written through a cast pointer.
    std::memcpy(reinterpret_cast<BYTE*>(d.main()) + 564, &c.hueRed, sizeof c.hueRed);
    d.main()->layoutScaling = 100;
    const std::u16string caps = CapsParameter("qv:JobColorTemperature", "psk:Conditional", "xsd:string") +
                                CapsParameter("qv:JobHueRed", "psk:Conditional", "xsd:decimal") +
                                CapsParameter("qv:JobRedLevel", "psk:Conditional", "xsd:decimal") +
                                CapsParameter("qv:PageScalingValue");
    ASSERT_EQ(TicketFor(caps, d), S_OK);
    EXPECT_EQ(Init("qv:JobColorTemperature"), c.kelvin.empty() ? "" : c.kelvin);
    // The count tells an empty value from a missing parameter: in the ColorSynk row the parameter
    // is present but has no text.
    EXPECT_EQ(Inits("qv:JobColorTemperature"), 1);
    EXPECT_EQ(Init("qv:JobHueRed"), c.hue);
    EXPECT_EQ(Inits("qv:JobRedLevel"), 0) << "levels belong to the RGB mode";
    EXPECT_EQ(Inits("qv:PageScalingValue"), 0) << "a scaling of 100 is not written";
  }
}

}  // namespace
