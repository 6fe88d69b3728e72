// Malformed operators are refused with a message naming them and their offset: an attribute
// given with fewer elements than it is made of (a scalar where a pair or a box belongs), a
// raster pattern without pixels. The renderer never reads past the elements or pixels it has.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "XlPageRender.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A session at 100 units an inch and one A4 page; `body` goes inside the page.
Bytes Job(const Bytes& body) {
  const std::string header = ") HP-PCL XL;2;0;Comment t\r\n";
  const Bytes session = {0xC0, 0x00, 0xF8, 0x86, 0xD1, 0x64, 0x00, 0x64, 0x00, 0xF8, 0x89, 0x41};
  const Bytes page = {0xC0, 0x02, 0xF8, 0x25, 0xC0, 0x00, 0xF8, 0x28, 0x43};
  const Bytes end = {0x44, 0x42};
  return Cat({Bytes(header.begin(), header.end()), session, page, body, end});
}

// The page of `body` is read whole, or refused before it ends with a message holding `error`
// and the operator's offset.
void ExpectRendered(const Bytes& body, const char* error) {
  pcl::XlRenderResult r;
  ASSERT_NO_THROW(r = pcl::RenderXl(Job(body)));
  if (error == nullptr) {
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.pages.size(), 1u);
  } else {
    EXPECT_NE(r.error.find(error), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("at offset"), std::string::npos) << r.error;
    EXPECT_TRUE(r.pages.empty());
  }
}

TEST(XlRenderShape, AttributesShortOfTheirElementsAreRefused) {
  // BeginImage: direct, 8 bits, 1 x 1 source, then the destination size as given.
  const Bytes image = {0xC0, 0x01, 0xF8, 0x64, 0xC0, 0x02, 0xF8, 0x62, 0xC1, 0x01, 0x00, 0xF8, 0x6C,
                       0xC1, 0x01, 0x00, 0xF8, 0x6B};
  const struct {
    Bytes body;
    const char* error;  // a part of the message; null: read whole
  } cases[] = {
      {Cat({image, {0xC1, 0x10, 0x00, 0xF8, 0x67, 0xB0, 0xB2}}), "DestinationSize"},
      {Cat({image, {0xD1, 0x10, 0x00, 0x10, 0x00, 0xF8, 0x67, 0xB0, 0xB2}}), nullptr},
      // RectanglePath with its bounding box as a pair, then as a box.
      {{0xD1, 0x10, 0x00, 0x20, 0x00, 0xF8, 0x42, 0xA1}, "BoundingBox"},
      {{0xE1, 0x10, 0x00, 0x10, 0x00, 0x20, 0x00, 0x20, 0x00, 0xF8, 0x42, 0xA1}, nullptr},
      // SetCursor with its point as a scalar.
      {{0xC1, 0x10, 0x00, 0xF8, 0x4C, 0x6B}, "Point"},
  };
  for (const auto& c : cases) ExpectRendered(c.body, c.error);
}

// A raster pattern is painted from the pixels it was begun with: a pattern begun without a side
// or ended without being begun is refused as a malformed operator, before any brush reads it.
TEST(XlRenderShape, PatternsWithoutPixelsAreRefused) {
  // BeginRastPattern: direct, 8 bits, W x H source shown 10 x 10, pattern 4.
  auto begin = [](uint8_t w, uint8_t h) {
    return Bytes{0xC0, 0x00, 0xF8, 0x64, 0xC0, 0x02, 0xF8, 0x62, 0xC1, w,    0x00, 0xF8, 0x6C, 0xC1, h,    0x00,
                 0xF8, 0x6B, 0xD1, 0x0A, 0x00, 0x0A, 0x00, 0xF8, 0x67, 0xC3, 0x04, 0x00, 0xF8, 0x69, 0xB3};
  };
  const Bytes end = {0xB5};
  // SetBrushSource to pattern 4, then a rectangle painted with it.
  const Bytes paint = {0xC3, 0x04, 0x00, 0xF8, 0x08, 0x63, 0xE1, 0x10, 0x00, 0x10, 0x00,
                       0x40, 0x00, 0x40, 0x00, 0xF8, 0x42, 0xA0};
  const struct {
    Bytes body;
    const char* error;  // a part of the message; null: read whole
  } cases[] = {
      {Cat({begin(1, 1), end, paint}), nullptr},
      {Cat({begin(8, 0), end, paint}), "BeginRastPattern"},  // the fuzzer's: a width and no height
      {Cat({begin(0, 8), end, paint}), "BeginRastPattern"},
      {Cat({end, paint}), "EndRastPattern"},
      {Cat({begin(1, 1), end, end, paint}), "EndRastPattern"},
  };
  for (const auto& c : cases) ExpectRendered(c.body, c.error);
}

}  // namespace
