// The 100-page mixed document printed to PCL5c and to PCL5e through the whole road.
#include "hundred_pages.h"

using qvbench::HundredPages;

BENCHMARK_CAPTURE(HundredPages, pcl5c, "QW5C31RT", "pcl5c", "pcl")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(HundredPages, pcl5e, "QW5E31RT", "pcl5e", "pcl")->Unit(benchmark::kMillisecond)->Iterations(3);
