// The device's choice of its device-font metric file among the names of the model's
// DEVICE_FONTS record.
#include <gtest/gtest.h>

#include "device/DeviceFontChoice.h"
#include "device_fixture.h"

namespace devicetest {
namespace {

// Each row builds a fresh record and compares the chosen name. The Agfa1/Jpns pair gives
// QWAGJP.fdf whichever way allowsFirst is set. For other pairs on a Japanese model, allowsFirst
// false takes the second name, but only if it ends in .fdf in either case.
TEST(DeviceFontChoiceTest, Rules) {
  struct Case {
    std::vector<std::u16string> names;
    bool japanese;
    bool allowsFirst;  // the user's language is Japanese (or the model is not Japanese)
    // Changes the result only together with language 2: the same name is kept when language is 0.
    bool restricted;
    // As the rows use it: 0 is PCL XL, 2 PCL5e, 3 PostScript.
    BYTE language;
    // Empty means the name was refused.
    std::u16string want;
    const char* why;
  } cases[] = {
      {{u"QwPCL.fdf"}, false, true, false, 0, u"QwPCL.fdf", "the only name"},
      {{u"QwAgfa1.fdf", u"QwJpns.fdf"}, true, false, false, 0, u"QWAGJP.fdf", "the two combinable files"},
      {{u"QwAgfa1.fdf", u"QwJpns.fdf"}, true, true, false, 0, u"QWAGJP.fdf", "combined in every language"},
      {{u"QwAgfa1.fdf", u"QwOther.FDF"}, true, false, false, 0, u"QwOther.FDF", "second file on an English system"},
      {{u"QwAgfa1.fdf", u"QwOther.fdf"}, true, true, false, 0, u"QwAgfa1.fdf", "first file on a Japanese system"},
      {{u"QwAgfa1.fdf", u"QwOther.txt"}, true, false, false, 0, u"QwAgfa1.fdf", "a second name that is no .fdf"},
      {{u"QwAgfa1.fdf", u"QwOther"}, true, false, false, 0, u"QwAgfa1.fdf", "a second name without a dot"},
      {{u"QwAgfa1.fdf"}, true, false, false, 0, u"QwAgfa1.fdf", "a Japanese model with one name"},
      {{u"QwPCL.fdf"}, false, true, true, 2, u"QwPre2.fdf", "restricted PCL5e: the pre-built file"},
      {{u"QwPCL.fdf"}, false, true, true, 0, u"QwPCL.fdf", "restricted PCL XL keeps the name"},
      {{u"QwBitPCL.fdf"}, false, true, false, 3, u"QwBitPS.fdf", "the PostScript bitmap file"},
      {{u"QwBitPCL.fdf"}, false, true, false, 0, u"QwBitPCL.fdf", "PCL keeps the PCL file"},
      {{u"..\\..\\secret.fdf"}, false, true, false, 0, u"", "a path is not a file name"},
      {{u"fonts/x.fdf"}, false, true, false, 0, u"", "nor with forward slashes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The 12 header bytes stay zero here, since BuildModel is what fills them; the length reaches
    // the chooser through recordSize.
    std::vector<BYTE> record = DeviceFonts(c.names);
    qv::device::FontChoiceInput in;
    in.record = record.data();
    in.recordSize = static_cast<DWORD>(record.size());
    in.japaneseModel = c.japanese;
    in.allowsFirstFile = c.allowsFirst;
    in.restricted = c.restricted;
    in.outputLanguage = c.language;
    EXPECT_EQ(qv::device::ChooseDeviceFontFile(in), c.want);
  }
}

TEST(DeviceFontChoiceTest, NamesThatRunPastTheRecordAreRefused) {
  std::vector<BYTE> record = DeviceFonts({u"QwPCL.fdf"});
  // One name makes 14 + 6 + 18 + 2 = 40 bytes. At 38 all nine characters are still there, but the
  // name has no end inside the record.
  record.resize(record.size() - 2);  // drop the terminating NUL
  qv::device::FontChoiceInput in;
  in.record = record.data();
  in.recordSize = static_cast<DWORD>(record.size());
  EXPECT_EQ(qv::device::ChooseDeviceFontFile(in), u"");
  // The count ends at byte 14. The buffer keeps its 38 bytes, so only the stated size can cause
  // the refusal.
  in.recordSize = 10;  // shorter than a header and count
  EXPECT_EQ(qv::device::ChooseDeviceFontFile(in), u"");
}

}  // namespace
}  // namespace devicetest
