// Where a job's PCL XL stream starts: only at a header line after the universal exit or after
// the PJL line that enters PCLXL, never at the same text inside another PJL line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JobLanguage.h"

namespace {

const std::string kUel = "\x1B%-12345X";
const std::string kHeader = ") HP-PCL XL;2;0;Comment\n";

TEST(JobLanguage, XlStreamHeaderAfterTheLanguageIsEntered) {
  const std::string named = kUel + "@PJL JOB NAME=\") HP-PCL XL;2;0;\"\r\n";
  const struct {
    std::string job;
    size_t expect;  // npos: no PCL XL stream
    const char* why;
  } cases[] = {
      {kHeader + "A", 0, "a bare stream starts with its header"},
      {kUel + kHeader, kUel.size(), "a header right after the universal exit"},
      {kUel + "@PJL SET RESOLUTION=600\r\n@PJL ENTER LANGUAGE = PCLXL\r\n" + kHeader,
       kUel.size() + 54, "the header after ENTER LANGUAGE"},
      {named + "@PJL ENTER LANGUAGE=PCLXL\n" + kHeader, named.size() + 26, "a job name holding the header text is passed over"},
      {named + "@PJL enter language=pclxl\n!R!STM0;EXIT;" + kHeader, named.size() + 26 + 13,
       "the words after the prefix in any case; the maker's command block before the header"},
      {named + "@PJL ENTER LANGUAGE=PCL\n\x1B" "E", std::string::npos, "a job entering PCL holds no PCL XL stream"},
      {named + "@PJL COMMENT ENTER LANGUAGE=PCLXL\n", std::string::npos, "ENTER LANGUAGE inside another command"},
      {named, std::string::npos, "the header text only inside the job name"},
      {"( HP-PCL XL;2;0\n", 0, "the big-endian binding's header"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(pcl::FindXlStreamHeader(std::vector<uint8_t>(c.job.begin(), c.job.end())), c.expect);
  }
}

}  // namespace
