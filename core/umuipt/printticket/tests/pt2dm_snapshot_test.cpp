// The ticket's stored-job codes and box values, the colour values' limits, the watermark text
// kept aside, and the DEVMODE snapshot: taken only whole, never bringing a secret or an unlock.
#include "pt2dm_fixture.h"

#include <cmath>

#include "CPTPCSupport.h"

namespace {

using namespace pt2dmtest;

// Bit 20 switches job storage on, the low bits hold the mode, and bit 21, tested further down,
// says that the access code is used.
constexpr DWORD kStorageOn = 1u << 20;

std::string Text(const std::string& name, const std::string& value) { return Init(name, value, "xsd:string"); }

// The five bytes of the access-code field: the literal's bytes, zeros after.
template <size_t N>
std::string Bytes(const char (&bytes)[N]) {
  // The length comes from the array, not from a search for a terminator, because a code may hold
  // zero bytes: "\0\x09\0\x07" has four. N - 1 leaves out the terminator the compiler adds to the
  // literal.
  std::string field(bytes, N - 1);
  field.resize(5, '\0');
  return field;
}
// A code stored before the ticket is read: 9999 as digit values.
constexpr char kOldCode[5] = {9, 9, 9, 9, 0};

std::string Encode(const std::vector<BYTE>& bytes) {
  CPTPCSupport support;
  const DWORD length = support.Base64EncodedLength(static_cast<DWORD>(bytes.size()), PT_BASE64_NOCRLF);
  // The buffer has room for a terminator, which is not part of the ticket text. The encoder puts
  // the length it wrote into out, and the resize below cuts the string to that.
  std::string text(length + 1, '\0');
  DWORD out = length + 1;
  EXPECT_TRUE(support.Base64Encode(bytes.data(), static_cast<DWORD>(bytes.size()), text.data(), &out, PT_BASE64_NOCRLF));
  text.resize(out);
  return text;
}

MAIN_PRIVATE_DATA* MainOf(std::vector<BYTE>& bytes) {
  // The result points into the vector's own storage, so it is valid only until the vector is
  // resized or destroyed.
  return reinterpret_cast<MAIN_PRIVATE_DATA*>(qv::privdata::Find(reinterpret_cast<DEVMODEW*>(bytes.data()), PRIVATE_DATA_ID_MAIN, 0));
}

class Pt2dmSnapshot : public Pt2dmTest {
 protected:
  // Use has to come first, as the fields are written to the DEVMODE it prepares. Code, password
  // and box number all get an old value, so every refusal shows up as that value still standing.
  void Storage(DWORD mode, bool on = true) {
    ModelImage model;
    model.On("JOBRetentionSupport");
    Use(model);
    Main()->jobStorage = (on ? kStorageOn : 0) | mode;
    std::memcpy(Main()->accessCode, kOldCode, 5);
    std::memcpy(Main()->text854, "old", 4);
    Main()->word852 = 5;
  }
};

TEST_F(Pt2dmSnapshot, StoredJobCodesAndBoxValuesFollowTheMode) {
  struct Case {
    DWORD mode;
    bool on;
    std::string body;
    std::string code;  // the five bytes of the field
    const char* password;
    WORD box;
    DWORD useCode;
    const char* why;
  };
  const std::string sixteen = "abcdefghijklmnop";
  const std::string old(kOldCode, 5);
  // The mode, not the parameter's name, decides the form. Modes 2 and 3 store "1234" as the byte
  // values 1, 2, 3, 4; mode 8 stores "007" as the characters themselves. Box number 70000 keeps
  // its low sixteen bits, 70000 - 65536 = 4464. Each row also checks that the fields it does not
  // name stay old.
  const Case cases[] = {
      {3, true, Text("qv:JobStorageAccessCode", "1234"), Bytes("\1\2\3\4"), "old", 5, 0,
       "private print takes four digits, one value 0-9 a byte"},
      {3, true, Text("qv:JobStorageAccessCode", "0907"), Bytes("\0\x09\0\x07"), "old", 5, 0, "zeros are digits too"},
      {3, true, Text("qv:JobStorageAccessCode", "123"), old, "old", 5, 0, "three digits are too few"},
      {3, true, Text("qv:JobStorageAccessCode", "12a4"), old, "old", 5, 0, "a letter is no digit"},
      {2, true, Text("qv:JobStorageTPBSelection", "4321"), Bytes("\4\3\2\1"), "old", 5, 0,
       "the mode decides the length and the form"},
      {8, true, Text("qv:JobStorageTPBSelection", "007"), Bytes("007"), "old", 5, 0,
       "a print box keeps its selection as text, leading zeros kept"},
      {8, true, Text("qv:JobStorageTPBSelection", "0007"), old, "old", 5, 0, "four digits for a print box"},
      {0, true, Text("qv:JobStorageAccessCode", "1234"), old, "old", 5, 0, "quick copy takes no code"},
      {3, false, Text("qv:JobStorageAccessCode", "1234"), old, "old", 5, 0, "storage off"},
      {2, true, Text("qv:JobStorageUseAccessCode", "On"), old, "old", 5, 1u << 21, "use the code"},
      {3, true, Text("qv:JobStorageUseAccessCode", "On"), old, "old", 5, 0, "only job storage has the switch"},
      {10, true, Init("qv:JobUserBoxNumber", "70000"), old, "old", 4464, 0, "the low sixteen bits"},
      {10, true, Text("qv:JobUserBoxPassword", sixteen), old, "abcdefghijklmnop", 5, 0, "sixteen fill the field"},
      {10, true, Text("qv:JobUserBoxPassword", sixteen + "q"), old, "old", 5, 0, "seventeen are refused"},
      {10, true, Text("qv:JobUserBoxPassword", "p\xC3\xA4ss"), old, "old", 5, 0, "beyond 7-bit ASCII refused"},
      {3, true, Text("qv:JobUserBoxPassword", "new"), old, "old", 5, 0, "no user box in this mode"},
  };
  for (const Case& c : cases) {
    Storage(c.mode, c.on);
    Read(c.body);
    // All five bytes are compared by length, since a comparison of C strings would stop at the
    // first zero digit.
    EXPECT_EQ(std::string(Main()->accessCode, 5), c.code) << c.why;
    EXPECT_STREQ(Main()->text854, c.password) << c.why;
    EXPECT_EQ(Main()->word852, c.box) << c.why;
    EXPECT_EQ(Main()->jobStorage & (1u << 21), c.useCode) << c.why;
  }
}

TEST_F(Pt2dmSnapshot, ColourValuesAtTheirLimits) {
  struct Case {
    std::string name, value;
    size_t slot;     // of dword620 (gamma 6), or 99 for the temperature code
    LONG expected;   // -1000: unchanged
    const char* why;
  };
  // Temperatures are coded, not stored. Gamma is kept in whole tenths, so 3099 is cut to 30.
  // Chromaticities are accepted up to and including 1000, and 0 is a value too, not a missing one.
  const Case cases[] = {
      {"qv:JobColorTemperature", "6400", 99, 3, "an unknown temperature is 6500 K"},
      {"qv:JobColorTemperature", "9300", 99, 5, "9300 K"},
      {"qv:JobGammaAdjustment", "3099", 6, 30, "3099 is gamma 3.0"},
      {"qv:JobGammaAdjustment", "999", 6, -1000, "below 1.0 refused"},
      {"qv:JobCIEChromaticityGreenY", "1000", 3, 1000, "the upper bound"},
      {"qv:JobCIEChromaticityGreenY", "1001", 3, -1000, "above it refused"},
      {"qv:JobCIEChromatocityRedY", "0", 1, 0, "red y keeps its own spelling"},
  };
  for (const Case& c : cases) {
    Use(ModelImage());
    Main()->colorAdjustOptions = 1;
    Main()->word424 = 6;
    Main()->word616 = 0x0F07;
    // 77 is expected by no accepted row, so it marks a slot the reader did not write.
    for (DWORD& v : Main()->dword620) v = 77;
    Read(Init(c.name, c.value));
    if (c.slot == 99) {
      // The temperature code sits in bits 4 to 7 and the bits around it must survive: code 3 turns
      // 0x0F07 into 0x0F37, and code 5 into 0x0F57.
      EXPECT_EQ(Main()->word616, static_cast<WORD>(0x0F07 | (c.expected << 4))) << c.why;
    } else {
      EXPECT_EQ(static_cast<LONG>(Main()->dword620[c.slot]), c.expected == -1000 ? 77 : c.expected) << c.why;
    }
  }
  // Hue red 3.5 on a model that turns hues the other way is stored as -3.5.
  Use(ModelImage());
  Main()->colorAdjustSelection = 1;
  Main()->colorAdjustment = 3;
  Read(Init("qv:JobHueRed", "3.5", "xsd:decimal"));
  float hue;
  // The parameter slot holds the bit pattern of a float, so the bytes are copied; a conversion of
  // the number would give something else.
  std::memcpy(&hue, &Main()->colorAdjustParams[1], sizeof hue);
  EXPECT_EQ(hue, -3.5f);
}

TEST_F(Pt2dmSnapshot, TheWatermarkTextIsKeptAsideAndTheSectionUntouched) {
  Use(ModelImage());
  const std::vector<BYTE> before = dm_.bytes();
  const std::string text41(41, 'W');
  // The converter is created here and passed in because it owns the scratch record, which has to
  // outlive the read.
  IQvPT2DM converter(&pd_);
  const std::string face = "A face name longer than thirty-one characters";
  Read(Text("psk:PageWatermarkTextText", text41) + Text("qv:PageWatermarkTextFontName", face) +
           Text("qv:PageWatermarkTextFontStyle", "BoldItalic") + Init("psk:PageWatermarkTextFontSize", "12.7", "xsd:decimal") +
           Text("psk:PageWatermarkTextColor", "#FF102030") + Init("psk:PageWatermarkTextAngle", "45") +
           Init("qv:PageWatermarkTextCount", "3") + Init("qv:PageWatermarkTextCountSize", "8"),
       &converter);
  const WATERMARK_RECORD* w = converter.WatermarkScratch();
  ASSERT_NE(w, nullptr);
  // Exactly forty characters are compared, without relying on a terminator after them.
  EXPECT_EQ(std::u16string(w->szText, 40), std::u16string(40, u'W')) << "cut to the forty characters of the field";
  // Thirty-one characters and a terminator fill the 32 that Windows allows for a face name.
  EXPECT_EQ(std::string(w->szFaceName), face.substr(0, 31));
  // Bold alone is 4, as the loop below shows, so bold italic adds 2 for italic.
  EXPECT_EQ(w->dwStyle, 6u);
  // The fraction is cut off, not rounded: 12.7 gives 12.
  EXPECT_EQ(w->dwSize, 12u);
  // Alpha FF is dropped and the order turned round, because a COLORREF is 0x00BBGGRR: red 10,
  // green 20, blue 30 give 0x302010.
  EXPECT_EQ(w->crColor, 0x302010u) << "red, green and blue of AARRGGBB as a COLORREF";
  EXPECT_EQ(w->dwAngle, 45u);
  EXPECT_EQ(w->dwCount, 3u);
  EXPECT_EQ(w->dwSpacing, 8u);
  EXPECT_EQ(dm_.bytes(), before) << "nothing reaches the DEVMODE";

  // The origin reads the text's four values out of order, all or none.
  const std::string three = Init("psk:PageWatermarkTextFontSize", "20") + Text("psk:PageWatermarkTextText", "Draft") +
                            Text("qv:PageWatermarkTextFontName", "Serif");
  for (const bool withStyle : {false, true}) {
    // Each pass takes a new converter, so a style read in one cannot fill the gap in the other.
    IQvPT2DM origin(&pd_);
    const std::string style = withStyle ? Text("qv:PageWatermarkTextFontStyle", "Bold") : "";
    Read(Init("psk:PageWatermarkOriginWidth", "1000"), &origin);  // the scratch record is made
    ComPtr<IXMLDOMDocument2> doc = pttest::Load(pttest::Wide(Ticket(three + style)));
    ASSERT_TRUE(doc);
    pttest::Attached wrapper(doc.Get());
    // 1 is S_FALSE. It counts as success for SUCCEEDED, so a caller has to compare with S_OK to
    // learn whether all four values were there.
    EXPECT_EQ(origin.EnsureWatermarkTextRead(&wrapper.Get(), dm_.get()), withStyle ? S_OK : 1);
    EXPECT_EQ(origin.WatermarkScratch()->dwSize, 20u) << "the font size comes first";
    EXPECT_EQ(origin.WatermarkScratch()->dwStyle, withStyle ? 4u : 0u);
  }
}

TEST_F(Pt2dmSnapshot, TheOriginGivesTheTextCentresOffsetInPercentOfThePrintableArea) {
  Use(ModelImage());
  // A user size of 208.4 x 308.4 mm: 200 x 300 mm printable once the margins are taken.
  Main()->customUnit = 2;
  // Unit 2 is tenths of a millimetre, so 2084 is 208.4 mm. Taking away the 8.4 mm of both margins
  // leaves 200 mm, and 3084 leaves 300 mm in the same way.
  Main()->customWidth = 2084;
  Main()->customLength = 3084;
  const std::vector<BYTE> before = dm_.bytes();
  const std::string text = Init("psk:PageWatermarkTextFontSize", "36") + Text("psk:PageWatermarkTextText", "Draft") +
                           Text("qv:PageWatermarkTextFontName", "DejaVu Sans") +
                           Text("qv:PageWatermarkTextFontStyle", "Bold");
  struct Position {
    HRESULT result;
    LONG x, y;
  };
  // The text is read first and the origin in a second read with the same converter, as the
  // position depends on the size of the text drawn. -999 marks a coordinate that was not written.
  auto position = [&](const std::string& x, const std::string& y) {
    IQvPT2DM converter(&pd_);
    Read(text, &converter);
    Position p{S_OK, -999, -999};
    // The record is const to callers; the cast lets the test plant its marker between the two
    // reads.
    auto* w = const_cast<WATERMARK_RECORD*>(converter.WatermarkScratch());
    if (w == nullptr) return p;
    w->nPosX = w->nPosY = -999;
    p.result = Read(Init("psk:PageWatermarkOriginWidth", x) + Init("psk:PageWatermarkOriginHeight", y), &converter);
    p.x = w->nPosX;
    p.y = w->nPosY;
    return p;
  };
  // The text's own extent cancels out of a difference: moving the origin by half the printable
  // width (100 mm) or height (150 mm) moves the centre by 50 percent.
  const Position near = position("10000", "20000");
  // From 10000 to 110000 microns is 100 mm of 200, and from 20000 to 170000 is 150 mm of 300, so
  // both differences are 50 percent.
  const Position far = position("110000", "170000");
  ASSERT_EQ(near.result, S_OK);
  ASSERT_EQ(far.result, S_OK);
  // Each position is a whole percentage, so the difference of two may be off by one.
  EXPECT_NEAR(far.x - near.x, 50, 1);
  EXPECT_NEAR(far.y - near.y, 50, 1);
  EXPECT_LT(near.x, 0) << "left of the centre";
  EXPECT_LT(near.y, 0) << "above the centre";
  EXPECT_EQ(dm_.bytes(), before) << "nothing reaches the DEVMODE";

  // 1e300 is a readable number but far beyond any sheet. Only the horizontal position is given up;
  // the height is still read, and as the later reader it supplies the result.
  const Position wild = position("1e300", "20000");
  EXPECT_EQ(wild.result, S_OK) << "the last reader's result";
  EXPECT_EQ(wild.x, -999) << "an origin no page has leaves the position";
  EXPECT_EQ(wild.y, near.y);

  // No printable extent: no position.
  Main()->customWidth = Main()->customLength = 84;
  // 84 tenths are 8.4 mm, just what the margins take, so the printable extent is zero and a
  // percentage of it cannot be formed.
  const Position none = position("10000", "20000");
  EXPECT_EQ(none.x, -999);
  EXPECT_EQ(none.y, -999);
}

TEST_F(Pt2dmSnapshot, OnlyAWholeSnapshotOfTheSameLayoutIsTaken) {
  Use(ModelImage());
  std::vector<BYTE> d = dm_.bytes();
  // Orientation 2 and seven copies set the snapshot apart from the DEVMODE it is read into, so
  // taking it is visible.
  reinterpret_cast<DEVMODEW*>(d.data())->dmOrientation = 2;
  reinterpret_cast<DEVMODEW*>(d.data())->dmCopies = 7;
  struct Case {
    std::string text;
    bool taken;
    const char* why;
  };
  std::vector<BYTE> larger = d, smaller = d;
  larger.push_back(0);
  // dmDriverExtra is changed together with the length, so each of these snapshots is consistent in
  // itself and differs from the expected layout only in size.
  reinterpret_cast<DEVMODEW*>(larger.data())->dmDriverExtra += 1;
  smaller.pop_back();
  reinterpret_cast<DEVMODEW*>(smaller.data())->dmDriverExtra -= 1;
  std::string spaced = Encode(d);
  // Working from the end backwards keeps the remaining positions valid, because an insertion moves
  // only what lies behind it. Starting before the last four characters leaves the final base64
  // group whole.
  for (long at = static_cast<long>(spaced.size()) - 4; at > 0; at -= 300)
    spaced.insert(static_cast<size_t>(at), at % 2 ? " " : "\n");
  const std::string whole = Encode(d);
  // Four base64 characters stand for up to three bytes, so the shortened text loses the end of the
  // DEVMODE, and "AAAA" adds three zero bytes after it.
  const Case cases[] = {
      {whole, true, "the same layout"},
      {spaced, true, "blanks and line breaks inside are skipped"},
      {Encode(larger), false, "one byte larger"},
      {Encode(smaller), false, "one byte smaller"},
      {whole.substr(0, whole.size() - 4), false, "cut short"},
      {whole + "AAAA", false, "bytes beyond the DEVMODE"},
      {"not base64 at all", false, "garbled"},
  };
  for (const Case& c : cases) {
    Use(ModelImage());
    dm_->dmCopies = 1;
    const std::vector<BYTE> start = dm_.bytes();
    // The copies parameter follows the snapshot in the same ticket. If the snapshot is taken its 7
    // must stand, not 3 or 21; if it is refused the rest of the ticket still counts and gives 3.
    const HRESULT hr = Read(Text("qv:PageDevmodeSnapshot", c.text) + Init("psk:PageCopies", "3"));
    if (c.taken) {
      EXPECT_EQ(dm_->dmOrientation, 2) << c.why;
      EXPECT_EQ(dm_->dmCopies, 7) << c.why << ": the copies after it do not multiply";
    } else {
      EXPECT_EQ(dm_->dmCopies, 3) << c.why;
      std::vector<BYTE> expected = start;
      reinterpret_cast<DEVMODEW*>(expected.data())->dmCopies = 3;
      // Comparing every byte shows that a refused snapshot was not copied in part: apart from the
      // copies nothing may differ.
      EXPECT_EQ(dm_.bytes(), expected) << c.why;
    }
    (void)hr;
  }
}

TEST_F(Pt2dmSnapshot, ASnapshotBringsNoSecretAndNoUnlock) {
  Use(ModelImage());
  std::memcpy(Main()->text854, "mine", 5);
  std::memcpy(Main()->accessCode, "1111", 5);
  Main()->lockOpened = 0;
  Main()->unlocked = 0;
  // The copy is made after the user's own values are set, so it differs from the DEVMODE only in
  // the fields changed below.
  std::vector<BYTE> other = dm_.bytes();
  std::memcpy(MainOf(other)->text854, "theirs", 7);
  std::memcpy(MainOf(other)->accessCode, "2222", 5);
  MainOf(other)->lockOpened = 1;
  MainOf(other)->unlocked = 1;
  // An ordinary setting goes along as proof: without it the checks on the protected fields would
  // also pass if the whole snapshot had been refused.
  MainOf(other)->layoutScaling = 250;
  Read(Text("qv:PageDevmodeSnapshot", Encode(other)));
  EXPECT_EQ(Main()->layoutScaling, 250) << "the snapshot is taken";
  EXPECT_STREQ(Main()->text854, "mine");
  EXPECT_STREQ(Main()->accessCode, "1111");
  EXPECT_EQ(Main()->lockOpened, 0);
  EXPECT_EQ(Main()->unlocked, 0);
}

TEST_F(Pt2dmSnapshot, TheReadersAfterASnapshotWriteIntoItsOwnMainSection) {
  // A snapshot whose main section lies after another one: the same size, another chain.
  Use(ModelImage());
  qv::testing::DevModeBuffer moved;
  // This section comes first here, which moves the main section further back than in the DEVMODE
  // that Use prepares.
  moved.AppendSection(PRIVATE_DATA_ID_PROLOGEPILOG, 0, PRIVATE_DATA_SIZE_PROLOGEPILOG);
  MAIN_PRIVATE_DATA main{};
  main.layoutScaling = 100;
  // The section's contents are passed without their header, so the source pointer skips it and the
  // length is reduced by its size.
  moved.AppendSection(PRIVATE_DATA_ID_MAIN, 0, PRIVATE_DATA_SIZE_MAIN, PRIVATE_DATA_VERSION,
                      reinterpret_cast<const BYTE*>(&main) + sizeof(PRIVATE_SECTION_HEADER),
                      sizeof main - sizeof(PRIVATE_SECTION_HEADER));
  // A snapshot of another size would be refused, and the test would then say nothing about the
  // moved section.
  ASSERT_EQ(moved.size(), dm_.size());
  // The scaling parameter is read after the whole DEVMODE was replaced. A reader still using the
  // main section's former place would write the 50 into the other section, and the value here
  // would remain 100.
  Read(Text("qv:PageDevmodeSnapshot", Encode(moved.bytes())) + Init("qv:PageScalingValue", "50"));
  ASSERT_NE(Main(), nullptr);
  EXPECT_EQ(Main()->layoutScaling, 50);
  // The offset proves that the main section now found is the snapshot's own: it begins behind the
  // public DEVMODE and the full length of the first section.
  EXPECT_EQ(reinterpret_cast<BYTE*>(Main()) - reinterpret_cast<BYTE*>(dm_.get()),
            static_cast<std::ptrdiff_t>(sizeof(DEVMODEW) + PRIVATE_DATA_SIZE_PROLOGEPILOG));
}

}  // namespace
