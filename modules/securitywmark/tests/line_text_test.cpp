// CSWLineText: what each line code prints, the 63-character cuts, the job name rules and the
// conversions by code page.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CSWLineText.h"
#include "main_private_data.h"
#include "security_wmark_record.h"
#include "platform/config.h"
#include "sw_test_support.h"
#include "testing/devmode_builder.h"
#include "testing/fake_print_job.h"

namespace {

// Lets a test set the document name and job identity directly. GetDocumentName() hands out a
// pointer into name, so the string must not be changed while that pointer is in use.
class NamedJob : public qv::testing::FakePrintJob {
 public:
  using FakePrintJob::FakePrintJob;
  const WCHAR* GetDocumentName() override { return name.c_str(); }
  JOB_IDENTITY* GetJobIdentity() override { return &identity; }
  std::u16string name = u"Report";
  JOB_IDENTITY identity{};
};

struct Fixture {
  swtest::SwPrinterData pd;
  // Declared after pd because it takes pd's address; it is also destroyed first, so it never
  // outlives the printer data.
  NamedJob job{&pd};
  Fixture() {
    qv::testing::DevModeBuffer dm;
    // The main section has to exist before Main() is used, since the job name tests write their
    // custom name into it.
    dm.AppendSection(PRIVATE_DATA_ID_MAIN, 0, PRIVATE_DATA_SIZE_MAIN);
    pd.SetDevMode(std::move(dm));
    job.identity.dwJobId = 4711;
  }
  // The configuration is shared by the whole process. Without this reset, the names, fixed time or
  // code page of one test would carry over into the next.
  ~Fixture() { qv::platform::ResetConfig(); }
  MAIN_PRIVATE_DATA* Main() { return reinterpret_cast<MAIN_PRIVATE_DATA*>(pd.GetPrivateData(PRIVATE_DATA_ID_MAIN, 0)); }
  // Runs one line code and returns the text up to its first zero. Turning off withJob or
  // withPrinter passes a null pointer, which is how the fallback cases are made.
  std::u16string Compose(DWORD code, const char16_t* own = u"Own", bool withJob = true, bool withPrinter = true) {
    CSWLineText lines(withPrinter ? &pd : nullptr, withJob ? &job : nullptr);
    WCHAR ownText[40] = {};
    swtest::SetWide(ownText, 40, own);
    WCHAR out[64];
    // The filler shows whether anything was written: an untouched line comes back as 63 '#'
    // characters. The zero at index 63 keeps that result terminated.
    std::fill(std::begin(out), std::end(out), u'#');
    out[63] = 0;
    lines.ComposeLineText(code, out, ownText);
    return out;
  }
};

TEST(SecurityWmarkLines, EachCodePrintsItsText) {
  Fixture f;
  qv::platform::Config().computerName = u"OFFICE-PC";
  qv::platform::Config().userName = u"alice";
  // A fixed clock at 13:05 with an offset of 0 makes the date and time lines predictable: hour 13
  // prints as 1 PM, and month and day have no leading zero.
  qv::platform::Config().fixedTime = std::chrono::sys_days{std::chrono::year{2026} / 3 / 4} + std::chrono::hours{13} +
                                     std::chrono::minutes{5};
  qv::platform::Config().utcOffsetMinutes = 0;
  struct Case {
    DWORD code;
    std::u16string expect;
  } cases[] = {
      {SWM_TEXT_NONE, u"Own"},
      {SWM_TEXT_USER_DEFINED, u"Own"},
      {SWM_TEXT_COMPUTER_NAME, u"OFFICE-PC"},
      {SWM_TEXT_USER_NAME, u"alice"},
      {SWM_TEXT_JOB_NAME, u"Report"},
      {SWM_TEXT_JOB_ID, u"4711"},
      {SWM_TEXT_DATE, u"3/4/2026"},
      {SWM_TEXT_TIME, u"1:05:00 PM"},
      {SWM_TEXT_DATE_TIME, u"3/4/2026 1:05:00 PM"},
      {11, std::u16string(63, u'#')},  // codes past the table leave the line as it was
  };
  for (const Case& c : cases) EXPECT_EQ(f.Compose(c.code), c.expect) << c.code;
}

TEST(SecurityWmarkLines, WhatIsMissingFallsBackToTheOwnText) {
  Fixture f;
  EXPECT_EQ(f.Compose(SWM_TEXT_JOB_ID, u"Calibration", false), u"Calibration") << "the calibration print has no job";
  EXPECT_EQ(f.Compose(SWM_TEXT_JOB_NAME, u"Calibration", false), u"Calibration");
  EXPECT_EQ(f.Compose(SWM_TEXT_COMPUTER_NAME, u"Own", true, false), u"Own");
}

TEST(SecurityWmarkLines, NamesAreCutAt63Characters) {
  Fixture f;
  // The lengths sit at and past the limit of a 64-character buffer with its terminator: 63 passes
  // whole, 64 loses one character and 80 loses 17.
  const std::u16string n63(63, u'n'), n64(64, u'm'), n80(80, u'k');
  struct Case {
    std::u16string name;
    std::u16string expect;
  } cases[] = {{n63, n63}, {n64, n64.substr(0, 63)}, {n80, n80.substr(0, 63)}};
  for (const Case& c : cases) {
    qv::platform::Config().computerName = c.name;
    qv::platform::Config().userName = c.name;
    EXPECT_EQ(f.Compose(SWM_TEXT_COMPUTER_NAME), c.expect) << c.name.size();
    EXPECT_EQ(f.Compose(SWM_TEXT_USER_NAME), c.expect) << c.name.size();
  }
}

TEST(SecurityWmarkLines, JobNameRules) {
  const std::u16string long100(100, u'd');
  struct Case {
    const char* custom;  // null: no custom job name
    std::u16string document;
    std::u16string expect;
    const char* why;
  } cases[] = {
      {nullptr, u"Microsoft Word - Budget.docx", u"Budget.docx", "the Word prefix is skipped"},
      {nullptr, u"Microsoft PowerPoint - Slides", u"Slides", "so is PowerPoint's"},
      {nullptr, u"microsoft word - Budget.docx", u"microsoft word - Budget.docx", "another case is kept"},
      {nullptr, u"Microsoft Word -Budget", u"Microsoft Word -Budget", "the whole prefix must match"},
      {nullptr, long100, long100.substr(0, 63), "cut to 63 characters"},
      {"Microsoft Word - Payroll", u"Report", u"Microsoft Word - Payroll", "the custom name wins, unstripped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // A new fixture for each case keeps the custom name and its flag from reaching the cases that
    // follow.
    Fixture f;
    f.job.name = c.document;
    if (c.custom != nullptr) {
      // Bit 0 makes customJobName count. That name is stored as narrow characters, so it is also
      // widened on its way to the line.
      f.Main()->jobNameFlags |= 1;
      std::strcpy(f.Main()->customJobName, c.custom);
    }
    EXPECT_EQ(f.Compose(SWM_TEXT_JOB_NAME), c.expect);
  }
}

TEST(SecurityWmarkLines, ConversionsFollowTheObjectsCodePage) {
  Fixture f;
  CSWLineText western(&f.pd, nullptr);
  EXPECT_EQ(western.GetCodePage(), 0u);
  WCHAR wide[64];
  western.ToWide(wide, "Caf\xE9", 64);
  EXPECT_EQ(std::u16string(wide), u"Caf\u00E9") << "byte by byte keeps the ANSI value";
  char narrow[64];
  // U+0141 has the low byte 0x41, which is 'A', so the character is changed rather than dropped or
  // replaced by a question mark.
  western.ToNarrow(narrow, u"\u0141x", false, 64);
  EXPECT_EQ(std::string(narrow), "Ax") << "the low byte of each character";

  qv::platform::Config().ansiCodePage = 1250;
  // A new object is built after each change of the code page, so the checks do not depend on
  // whether an existing one would notice it. In 1250 the byte 0xA3 is U+0141, which the plain byte
  // copy would have turned into U+00A3.
  CSWLineText central(&f.pd, nullptr);
  EXPECT_EQ(central.GetCodePage(), 1250u);
  central.ToWide(wide, "\xA3", 64);
  EXPECT_EQ(std::u16string(wide), u"\u0141");
  // The size counts the terminator: 4 leaves room for "abc" and the zero.
  central.ToWide(wide, "abcdef", 4);
  EXPECT_EQ(std::u16string(wide), u"abc") << "cut to the buffer, never past it";

  f.pd.platform = PLATFORM_WIN9X;
  qv::platform::Config().ansiCodePage = 1252;
  CSWLineText old(&f.pd, nullptr);
  // U+0141 shrinks to 0x41 while U+00E9 fits in one byte and survives, although the source is
  // already wide.
  old.CopyText(wide, 64, u"\u0141\u00E9", 40);
  EXPECT_EQ(std::u16string(wide), u"\u0041\u00E9") << "Windows 9x copies low bytes";
}

}  // namespace
