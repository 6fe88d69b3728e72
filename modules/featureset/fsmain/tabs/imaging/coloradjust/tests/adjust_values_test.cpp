// The fields' value rules: grayscale text checks, the advanced dialog's text classes, the
// trackbar and text forms of a value with the sign rule of the colour hues, and the limits
// that keep neighbouring colour hues apart.
#include <gtest/gtest.h>

#include "AdjustValues.h"

using namespace coloradj;

namespace {

// Cuts each UTF-16 unit to a char, which is enough for the ASCII texts of these cases.
std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// A lone minus sign and an empty field are accepted because they occur while a number is being
// typed. Trailing spaces are trimmed off, but a space between digits refuses the text.
TEST(AdjustValues, GreyFieldText) {
  const struct {
    const char16_t* text;
    GreyFieldCheck::Kind kind;
    const char16_t* kept;
  } cases[] = {
      {u"12", GreyFieldCheck::kAccept, u"12"}, {u"12 ", GreyFieldCheck::kTrimmed, u"12"},
      {u"1 2", GreyFieldCheck::kRefused, u""}, {u"1a", GreyFieldCheck::kRefused, u""},
      {u"-", GreyFieldCheck::kAccept, u"-"},   {u"", GreyFieldCheck::kAccept, u""},
      {u" ", GreyFieldCheck::kTrimmed, u""},   {u"1.5", GreyFieldCheck::kRefused, u""},
  };
  for (const auto& c : cases) {
    const GreyFieldCheck r = CheckGreyFieldText(c.text);
    EXPECT_EQ(r.kind, c.kind) << Narrow(c.text);
    // Refused cases carry an empty placeholder in kept, so the text is compared only for the other
    // kinds.
    if (r.kind != GreyFieldCheck::kRefused) {
      EXPECT_EQ(r.text, c.kept) << Narrow(c.text);
    }
  }
  const struct {
    const char16_t* text;
    bool has;
    int value;
    bool clamped;
  } values[] = {{u"", false, 0, false},     {u"-", false, 0, false},    {u"150", true, 100, true},
                {u"-150", true, -100, true}, {u"100", true, 100, false}, {u"-7", true, -7, false},
                {u"9-", true, 9, false},     {u"99999999999", true, 100, true}};
  // Texts without a digit give no value at all. The limit itself does not count as clamped (100),
  // while 150 does, and a number too long for an int still ends at 100.
  for (const auto& v : values) {
    const auto r = ParseGreyValue(v.text);
    ASSERT_EQ(r.has_value(), v.has) << Narrow(v.text);
    if (!r) continue;
    EXPECT_EQ(r->value, v.value) << Narrow(v.text);
    EXPECT_EQ(r->clamped, v.clamped) << Narrow(v.text);
  }
}

// Incomplete means the text could still grow into a number, so a single point is incomplete for a
// decimal field but invalid for a whole one. A trailing minus is invalid here, although
// ParseGreyValue reads "9-" as 9.
TEST(AdjustValues, TextClasses) {
  const struct {
    const char16_t* text;
    bool whole;
    TextCheck want;
  } cases[] = {
      {u"", true, TextCheck::kIncomplete},     {u"-", true, TextCheck::kIncomplete}, {u".", true, TextCheck::kInvalid},
      {u".", false, TextCheck::kIncomplete},   {u"12", true, TextCheck::kNumber},    {u"-12", true, TextCheck::kNumber},
      {u"5-", true, TextCheck::kInvalid},      {u"1.5", true, TextCheck::kInvalid},  {u"1.5", false, TextCheck::kNumber},
      {u"1.2.3", false, TextCheck::kInvalid},  {u"-.5", false, TextCheck::kNumber},  {u"5-", false, TextCheck::kInvalid},
      {u"a", false, TextCheck::kInvalid},      {u".5", false, TextCheck::kNumber},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CheckValueText(c.text, c.whole), c.want) << Narrow(c.text) << (c.whole ? " whole" : " decimal");
}

// Positions are hundredths of the value, except for the master hue (index 0), which stays in
// degrees. Without the colorSynk engine the colour hues 1-6 show the opposite sign: a stored 3
// stands at -300 and reads "-3.00". Lightness at index 7 keeps its sign, and -1.236 rounds to
// -124.
TEST(AdjustValues, TrackbarAndTextFormsWithTheSignRule) {
  const struct {
    int index;
    float stored;
    bool synk;
    int pos;
    const char* text;
  } cases[] = {
      {0, 90, false, 90, "90"},        {1, 3, false, -300, "-3.00"},   {1, 3, true, 300, "3.00"},
      {7, 1.234f, false, 123, "1.23"}, {7, -1.236f, false, -124, "-1.24"}, {12, 10, false, 1000, "10.00"},
      {6, -2.5f, false, 250, "2.50"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrackbarPos(c.index, c.stored, c.synk), c.pos) << c.index << " " << c.stored;
    EXPECT_EQ(Narrow(FieldText(c.index, c.stored, c.synk)), c.text) << c.index << " " << c.stored;
  }
  // The way back undoes the same sign flip, so position -300 returns the stored 3 of the case
  // above.
  EXPECT_FLOAT_EQ(ValueFromPos(1, -300, false), 3.0f);
  EXPECT_FLOAT_EQ(ValueFromPos(1, -300, true), -3.0f);
  EXPECT_FLOAT_EQ(ValueFromPos(0, 45, false), 45.0f);
  EXPECT_FLOAT_EQ(ValueFromPos(9, 250, false), 2.5f);
}

// Limits are in trackbar positions and the six colours form a ring, with magenta (6) before red
// (1). A negative position lowers the predecessor's upper limit, 1000 - 300 = 700; a positive one
// raises the successor's lower limit, -1000 + 400 = -600.
TEST(AdjustValues, NeighbourLimits) {
  HueLimits l;
  l.Update(1, -300);  // red shown -3.00
  EXPECT_EQ(l.upper[6], 700) << "magenta, red's predecessor";
  EXPECT_EQ(l.lower[2], -1000);
  // Moving red to the other side also has to release magenta, whose upper limit returns to 1000.
  l.Update(1, 400);
  EXPECT_EQ(l.lower[2], -600) << "yellow, red's successor";
  EXPECT_EQ(l.upper[6], 1000);
  l.Update(6, 200);  // magenta's successor is red
  EXPECT_EQ(l.lower[1], -800);
  l.Update(0, 100);  // the master channel has no neighbours
  l.Reset();
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(l.upper[k] - l.lower[k], 2000) << k;
}

}  // namespace
