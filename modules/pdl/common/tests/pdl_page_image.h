// A page drawn by the tests' PCL renderers as a picture pagecmp compares.
#pragma once

#include <cstddef>

#include "PageImage.h"
#include "XlPageRender.h"

// The page's RGB pixels in the picture's BGR order.
inline qv::pagecmp::PageImage ToImage(const pcl::XlPage& page) {
  qv::pagecmp::PageImage image;
  image.width = page.width;
  image.height = page.height;
  image.bgr.resize(page.rgb.size());
  for (size_t i = 0; i + 2 < page.rgb.size(); i += 3) {
    image.bgr[i] = page.rgb[i + 2];
    image.bgr[i + 1] = page.rgb[i + 1];
    image.bgr[i + 2] = page.rgb[i];
  }
  return image;
}
