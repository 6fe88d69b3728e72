// Pages handed on as they are finished: the sink takes them in order, the result keeps none, and
// a sink that refuses a page stops the drawing there. So pcldump --render writes each page when
// it is drawn and holds only that one, however long the job.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Pcl5PageRender.h"
#include "XlPageRender.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A session at 100 units an inch with `pages` letter pages (PCL XL).
Bytes XlJob(int pages) {
  const std::string header = ") HP-PCL XL;2;0;Comment t\r\n";
  Bytes out(header.begin(), header.end());
  const Bytes session = {0xC0, 0x00, 0xF8, 0x86, 0xD1, 0x64, 0x00, 0x64, 0x00, 0xF8, 0x89, 0x41};
  const Bytes page = {0xC0, 0x02, 0xF8, 0x25, 0xC0, 0x00, 0xF8, 0x28, 0x43, 0x44};
  out.insert(out.end(), session.begin(), session.end());
  for (int i = 0; i < pages; ++i) out.insert(out.end(), page.begin(), page.end());
  out.push_back(0x42);
  return out;
}

// `pages` PCL5 pages, a small rectangle on each.
Bytes Pcl5Job(int pages) {
  std::string s = "\x1B" "E";
  for (int i = 0; i < pages; ++i) s += "\x1B*p100x100Y\x1B*c10a10bP\x0C";
  return Bytes(s.begin(), s.end());
}

TEST(RenderSink, PagesGoToTheSinkInOrderAndTheResultKeepsNone) {
  for (const bool xl : {true, false}) {
    SCOPED_TRACE(xl ? "PCL XL" : "PCL5");
    std::vector<std::pair<uint32_t, uint32_t>> seen;
    int refuseAt = 0;  // 0: take every page
    const pcl::PageSink sink = [&](pcl::XlPage& page) {
      seen.emplace_back(page.width, page.height);
      EXPECT_EQ(page.rgb.size(), size_t(page.width) * page.height * 3);
      return static_cast<int>(seen.size()) != refuseAt;
    };
    auto render = [&](int pages) {
      seen.clear();
      if (xl) {
        pcl::XlRenderResult r = pcl::RenderXl(XlJob(pages), 160000000, sink);
        EXPECT_TRUE(r.pages.empty());
        return r.error;
      }
      pcl::Pcl5RenderOptions options;
      options.dpi = 100;
      options.sink = sink;
      pcl::Pcl5RenderResult r = pcl::RenderPcl5(Pcl5Job(pages), options);
      EXPECT_TRUE(r.pages.empty());
      return r.error;
    };
    EXPECT_EQ(render(7), "");
    ASSERT_EQ(seen.size(), 7u);
    EXPECT_GT(seen.front().first, 0u);
    // Without a sink, the same pages in the result.
    if (xl) {
      EXPECT_EQ(pcl::RenderXl(XlJob(7)).pages.size(), 7u);
    } else {
      pcl::Pcl5RenderOptions options;
      options.dpi = 100;
      EXPECT_EQ(pcl::RenderPcl5(Pcl5Job(7), options).pages.size(), 7u);
    }
    refuseAt = 3;
    render(7);
    EXPECT_EQ(seen.size(), 3u) << "nothing is drawn after the page the sink refused";
  }
}

}  // namespace
