// The 100-page mixed document printed to PCL XL through the whole road (QWXL31RT).
#include "hundred_pages.h"

using qvbench::HundredPages;

BENCHMARK_CAPTURE(HundredPages, pclxl, "QWXL31RT", "pclxl", "pxl")->Unit(benchmark::kMillisecond)->Iterations(2);
