// Where the printer language of a job starts. A job wraps its language in PJL: a universal exit
// (ESC%-12345X), "@PJL" lines, and "@PJL ENTER LANGUAGE = NAME", after which the language's
// bytes follow. A PCL XL stream opens with its header line (") HP-PCL XL;..." or "( HP-PCL
// XL;..."); the same text inside a PJL line (a job name, a comment) is no header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pcl {

// The offset of the PCL XL stream header: at the start of the bytes, right after a universal
// exit, or the first one after a PJL line that enters PCLXL (the maker's command blocks may
// stand between). npos when the job holds no PCL XL stream.
size_t FindXlStreamHeader(const std::vector<uint8_t>& bytes);

}  // namespace pcl
