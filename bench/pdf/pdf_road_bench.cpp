// The 100-page mixed document printed to PDF through the whole road (QWPD31RT).
#include "hundred_pages.h"

using qvbench::HundredPages;

BENCHMARK_CAPTURE(HundredPages, pdf, "QWPD31RT", "pdf", "pdf")->Unit(benchmark::kMillisecond)->Iterations(3);
