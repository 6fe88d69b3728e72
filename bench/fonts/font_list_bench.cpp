// The faces of one family read from fontconfig and described with FreeType, as a job's first
// text in that family reads them (the lists are kept per process after that; this measures
// the reading). "faces" is how many faces the family has here.
#include <benchmark/benchmark.h>

#include "gdi/font_face.h"

namespace {

void ListFamily(benchmark::State& state, const char16_t* family) {
  size_t faces = 0;
  for (auto _ : state) {
    auto list = qv::platform::gdi::ListFamilyFaces(family);
    faces = list.size();
    benchmark::DoNotOptimize(list);
  }
  if (faces == 0) state.SkipWithError("the family is not installed");
  state.counters["faces"] = static_cast<double>(faces);
}

void BM_ListFamilyFaces_TimesNewRoman(benchmark::State& state) { ListFamily(state, u"Times New Roman"); }
void BM_ListFamilyFaces_Arial(benchmark::State& state) { ListFamily(state, u"Arial"); }

}  // namespace

BENCHMARK(BM_ListFamilyFaces_TimesNewRoman)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListFamilyFaces_Arial)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
