// The Compatibility Settings dialog, driven while it waits: the sources' numbers it shows,
// what Apply accepts, and what OK stores in "BinReassign" and the compatibility flags.
#include "CBinReassignDlg.h"
#include "device_dialogs_fixture.h"
#include "test_bytes.h"

using namespace devdlgtest;

namespace {

constexpr int kList = 1192, kValue = 1508, kApply = 1016, kReset = 1339, kFaceUp = 1803, kFaceDown = 1805;

class CompatibilityTest : public DialogTest {
 protected:
  INT_PTR Run(const ui::ModalAction& action) {
    ui::WhenModal(action);
    CBinReassignDlg dialog;
    return dialog.DoModal(nullptr, dp.GetMainPrivateData(), &collection);
  }
  DWORD Flags() { return setup()->installedOptions; }
  static void Give(HWND d, int line, const char16_t* value) {
    ui::Select(GetDlgItem(d, kList), line);
    Type(d, kValue, value);
  }
};


}  // namespace

TEST_F(CompatibilityTest, TheSecondSourceNumbered260IsStoredAndShownAgain) {
  EXPECT_EQ(Run([&](HWND d) {
              Give(d, 1, u"260");
              EXPECT_TRUE(Enabled(d, kApply));
              Press(d, kApply);
              Press(d, IDOK);
            }),
            1);
  EXPECT_EQ(Value("BinReassign"), Pairs({0, 7, 1, 260, 2, 2}));
  EXPECT_NE(Flags() & 0x100u, 0u);
  std::vector<std::string> lines;
  Run([&](HWND d) {
    lines = Items(d, kList);
    Press(d, IDCANCEL);
  });
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].substr(0, 12), "Auto Select:");
  EXPECT_NE(lines[1].find("Cassette 1:\t"), std::string::npos);
  EXPECT_NE(lines[1].find("<260>"), std::string::npos) << lines[1];
}

// The sources' numbers stand in one column, however long their names: each line is padded to
// the tab stop the longest name reaches, measured as the list draws it.
TEST_F(CompatibilityTest, TheNumbersStandInOneColumn) {
  dp.texts[9103] = u"Manual Feed Tray for Envelopes and Cards";
  std::vector<int> starts;
  Run([&](HWND d) {
    HWND list = GetDlgItem(d, kList);
    HDC dc = GetDC(list);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)));
    for (const std::u16string& line : ui::ItemTexts(list)) {
      const size_t value = line.find(u'<');
      starts.push_back(LOWORD(GetTabbedTextExtentW(dc, line.c_str(), static_cast<int>(value), 0, nullptr)));
    }
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    Press(d, IDCANCEL);
  });
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_EQ(starts[0], starts[2]) << "a short name's number and a long one's";
  EXPECT_EQ(starts[1], starts[2]);
}

TEST_F(CompatibilityTest, UnchangedNumbersWriteNothingEvenAfterApplyAndReset) {
  Run([&](HWND d) {
    Give(d, 1, u"260");
    Press(d, kApply);
    Press(d, kReset);
    Press(d, IDOK);
  });
  EXPECT_FALSE(HasValue("BinReassign"));
  EXPECT_EQ(Flags() & 0x100u, 0u);
}

TEST_F(CompatibilityTest, ApplyTakesOnlyANumberNoOtherSourceHas) {
  const struct {
    const char16_t* typed;
    bool apply;
    const char* field;
  } cases[] = {
      {u"2", false, "2"},      {u"7", false, "7"},          {u"abc", false, ""},
      {u"260", true, "260"},   {u"999999", true, "65535"},
  };
  for (const auto& c : cases) {
    bool apply = false;
    std::string field;
    Run([&](HWND d) {
      Give(d, 1, c.typed);
      apply = Enabled(d, kApply);
      field = TextOf(d, kValue);
      Press(d, IDCANCEL);
    });
    EXPECT_EQ(apply, c.apply) << Narrow(c.typed);
    EXPECT_EQ(field, c.field) << Narrow(c.typed);
  }
  bool afterSelection = true;
  Run([&](HWND d) {
    ui::Select(GetDlgItem(d, kList), 2);
    afterSelection = Enabled(d, kApply);
    Press(d, IDCANCEL);
  });
  EXPECT_FALSE(afterSelection) << "the selected source's own number";
}

TEST_F(CompatibilityTest, AStoredValueOfTheWrongSizeIsIgnoredAndItsFlagCleared) {
  setup()->installedOptions |= 0x100;
  dp.SetPrinterRegData("BinReassign", REG_BINARY, Pairs({0, 7, 1, 260}).data(), 8);
  std::vector<std::string> lines;
  Run([&](HWND d) {
    lines = Items(d, kList);
    Press(d, IDOK);
  });
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[1].find("<1>"), std::string::npos) << lines[1];
  EXPECT_EQ(Flags() & 0x100u, 0u);
  EXPECT_EQ(Value("BinReassign").size(), 8u) << "the stored value itself is left alone";
}

TEST_F(CompatibilityTest, TheDuplexCassetteIsHiddenWhileTheDuplexUnitIsInstalled) {
  DialogModel shape;
  shape.keys = {{"DuplexIsCass1", 1}};
  shape.sources = {{9101, 7}, {9102, 14}, {9103, 2}};
  UseModel(shape);
  setup()->installedOptions |= 0x1;
  std::vector<std::string> before, after;
  Run([&](HWND d) {
    before = Items(d, kList);
    Give(d, 1, u"300");
    Press(d, kApply);
    Press(d, kReset);
    after = Items(d, kList);
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(before.size(), 2u);
  EXPECT_EQ(after.size(), 2u);
  for (const auto& line : after) EXPECT_EQ(line.find("Cassette 1"), std::string::npos) << line;
}

TEST_F(CompatibilityTest, ReverseOrderBitsFollowTheShownBoxOnly) {
  const struct {
    bool disableReverse;
    bool clickFaceUp;
    DWORD bits;
    const char* why;
  } cases[] = {
      {true, false, 0xA00, "DisableReverseOrder keeps bits 9 and 11"},
      {false, true, 0x800, "face-up follows its box; the never-shown face-down box keeps bit 11 when nothing sets it"},
      {false, false, 0xA00, "nothing clicked"},
  };
  for (const auto& c : cases) {
    DialogModel shape;
    if (c.disableReverse) shape.keys = {{"DisableReverseOrder", 1}};
    UseModel(shape);
    setup()->installedOptions |= 0xA00;
    bool faceUpShown = false, faceDownShown = true;
    Run([&](HWND d) {
      faceUpShown = Shown(d, kFaceUp);
      faceDownShown = Shown(d, kFaceDown);
      if (c.clickFaceUp) Press(d, kFaceUp);
      Press(d, IDOK);
    });
    EXPECT_EQ(faceUpShown, !c.disableReverse) << c.why;
    EXPECT_FALSE(faceDownShown) << c.why;
    EXPECT_EQ(Flags() & 0xA00u, c.bits) << c.why;
  }
}

TEST_F(CompatibilityTest, TheHiddenFaceDownStateFollowsHowTheJobTurnsItsSheets) {
  // Duplex word: bit 0 on, bit 1 the manual duplex's turn, bit 3 set with bit 0.
  const struct {
    std::vector<std::pair<std::string_view, LONG>> keys;
    WORD duplex;
    DWORD cover;
    bool reset;
    DWORD bit11;
    const char* why;
  } cases[] = {
      {{{"ManualDuplexSupport", 1}}, 0xB, 0, false, 0x800, "manual duplex turning its sheets"},
      {{{"ManualDuplexSupport", 1}}, 0x9, 0, false, 0, "manual duplex without the turn"},
      {{{"SoftBookletSupport", 1}, {"DuplexStandard", 1}}, 0x9, 1, false, 0x800, "duplex with covers on a soft-booklet model"},
      {{{"SoftBookletSupport", 1}, {"DuplexStandard", 1}}, 0x9, 0, false, 0, "duplex without covers"},
      {{}, 0xB, 0, false, 0, "no rule of the model: the stored bit"},
      {{}, 0, 0, true, 0x800, "Reset turns face-down reverse order off"},
  };
  for (const auto& c : cases) {
    DialogModel shape;
    shape.keys = c.keys;
    UseModel(shape);
    // Bit 13: manual duplex allowed on this port.
    setup()->installedOptions = (setup()->installedOptions & ~0x800u) | 0x2000u;
    MAIN_PRIVATE_DATA* m = dp.GetMainPrivateData();
    m->duplexFlags = c.duplex;
    m->coverFlags = c.cover;
    Run([&](HWND d) {
      if (c.reset) Press(d, kReset);
      Press(d, IDOK);
    });
    EXPECT_EQ(Flags() & 0x800u, c.bit11) << c.why;
  }
}

TEST_F(CompatibilityTest, TheBufferingMarkFollowsTheFaceUpChoiceJustMade) {
  // A face-up bin, no reverse order asked, and nothing else that buffers: the job waits in the
  // driver exactly when face-up reverse order is not disabled.
  const struct {
    DWORD storedBit9;
    bool clickFaceUp;
    DWORD mark;
  } cases[] = {{0x200, true, 0x10000}, {0, true, 0}, {0x200, false, 0}, {0, false, 0x10000}};
  for (const auto& c : cases) {
    UseModel({});
    setup()->installedOptions = (setup()->installedOptions & ~0x200u) | c.storedBit9;
    MAIN_PRIVATE_DATA* m = dp.GetMainPrivateData();
    m->flags = (m->flags & ~(0x10000u | 0x80u | 0x8u | (1u << 19))) | 0x1000u;
    Run([&](HWND d) {
      if (c.clickFaceUp) Press(d, kFaceUp);
      Press(d, IDOK);
    });
    EXPECT_EQ(dp.GetMainPrivateData()->flags & 0x10000u, c.mark) << c.storedBit9 << " " << c.clickFaceUp;
  }
}

TEST_F(CompatibilityTest, WithoutMediaTypesTheCombinedListsBitIsClearedAtOnce) {
  setup()->installedOptions |= 0x8000;
  Run([&](HWND d) { Press(d, IDCANCEL); });
  EXPECT_EQ(Flags() & 0x8000u, 0u);
}

TEST_F(CompatibilityTest, AModelWithoutSourcesGivesAnEmptyDialogThatStoresNothing) {
  DialogModel shape;
  shape.sources.clear();
  UseModel(shape);
  const DWORD before = Flags();
  size_t lines = 1;
  EXPECT_EQ(Run([&](HWND d) {
              lines = Items(d, kList).size();
              Press(d, IDOK);
            }),
            1);
  EXPECT_EQ(lines, 0u);
  EXPECT_EQ(Flags(), before);
  EXPECT_FALSE(HasValue("BinReassign"));
}
