// The 100-page mixed document printed to PCL5c and to PCL5e through the whole road; one
// language a process (--benchmark_filter=pcl5c or pcl5e).
#include "hundred_pages.h"

using qvbench::HundredPages;

BENCHMARK_CAPTURE(HundredPages, pcl5c, "QW5C31RT", "pcl")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(HundredPages, pcl5e, "QW5E31RT", "pcl")->Unit(benchmark::kMillisecond)->Iterations(3);
