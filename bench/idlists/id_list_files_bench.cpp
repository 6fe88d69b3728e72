// Reading and writing a user-ID list file of 65,535 entries, in both forms: an import or an
// export of the largest list a file can name must stay well under a second.
#include <benchmark/benchmark.h>

#include <string>

#include "IdListFiles.h"

namespace {

using namespace fsmain::admin;

constexpr size_t kEntries = 65535;
const ListFileRules kRules{kEntries, 1, 1252};

UserIdEntries BigList() {
  UserIdEntries list;
  for (size_t i = 0; i < kEntries; ++i) {
    const std::string n = std::to_string(i);
    list.push_back({"user" + n, "pass\"" + n, "Name, \"" + n + "\""});
  }
  return list;
}

void Export(benchmark::State& state, bool csv) {
  const UserIdEntries list = BigList();
  for (auto _ : state) {
    std::string out = csv ? FormatUserIdCsv(list, {u"Driver", u"1.0"}, 1252) : FormatUserIdRecords(list);
    benchmark::DoNotOptimize(out);
  }
}

void Import(benchmark::State& state, bool csv) {
  const UserIdEntries list = BigList();
  const std::string file = csv ? FormatUserIdCsv(list, {u"Driver", u"1.0"}, 1252) : FormatUserIdRecords(list);
  for (auto _ : state) {
    UserIdEntries read;
    const LIST_FILE_RESULT r = csv ? ParseUserIdCsv(file, kRules, &read) : ParseUserIdRecords(file, kRules, &read);
    if (r != LIST_FILE_OK || read.size() != kEntries) state.SkipWithError("not read back");
    benchmark::DoNotOptimize(read);
  }
}

void BM_ExportCsv(benchmark::State& s) { Export(s, true); }
void BM_ExportRecords(benchmark::State& s) { Export(s, false); }
void BM_ImportCsv(benchmark::State& s) { Import(s, true); }
void BM_ImportRecords(benchmark::State& s) { Import(s, false); }

BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportRecords)->Unit(benchmark::kMillisecond);

}  // namespace
