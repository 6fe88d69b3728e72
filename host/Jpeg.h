// JPEG data decoded for the print host: what an application does with a JPEG that the
// printer's driver does not take as it is, and what the reference page shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Png.h"

namespace qv::host {

// The largest JPEG file the host reads.
inline constexpr std::size_t kMaxJpegBytes = 64u << 20;

// Decodes baseline or progressive JPEG data (grey, YCbCr, RGB; CMYK is refused) to 24 bpp
// BGR rows, at most kMaxImageSide pixels a side. False with the decoder's message.
bool DecodeJpeg(const std::vector<std::uint8_t>& data, Image& image, std::string& error);

}  // namespace qv::host
