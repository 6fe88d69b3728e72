// Localising a dialog of 68 controls from an English table of 3,000 texts, the size of a full
// driver's table: each control's text is looked up by id, as a dialog does when it opens.
//   Scan     every look-up walks the section from its header (the reader as first written)
//   Index    the section's index, made by the first look-up (measured alone in IndexBuild)
//   Gettext  glibc dgettext over a .mo that msgfmt made from the same texts, the usual way a
//            Linux program looks up its texts: the peer to beat
// The controls' ids are spread evenly over the table, so the scan walks half of it on average.
#include <benchmark/benchmark.h>
#include <libintl.h>
#include <locale.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "resources/CResourceManager.h"
#include "resources/CResourceSource.h"

namespace {

constexpr int kTexts = 3000;
constexpr int kControls = 68;
constexpr WORD kFirstId = 1000;

std::string TextOf(int i) { return "Setting number " + std::to_string(i) + " of the printer, with its label"; }

class TableSource : public CResourceSource {
 public:
  TableSource() {
    std::string t = "// English\r\n[0009]\r\n";
    for (int i = 0; i < kTexts; ++i) t += std::to_string(kFirstId + i) + "\t\"" + TextOf(i) + "\"\r\n";
    bytes_.assign(t.begin(), t.end());
  }
  bool FindResourceData(WORD, const char*, const BYTE** ppData, DWORD* pcb) override {
    *ppData = bytes_.data();
    *pcb = static_cast<DWORD>(bytes_.size());
    return true;
  }

 private:
  std::vector<BYTE> bytes_;
};

std::vector<WORD> DialogIds() {
  std::vector<WORD> ids;
  for (int c = 0; c < kControls; ++c) ids.push_back(static_cast<WORD>(kFirstId + (c * kTexts) / kControls + 7));
  return ids;
}

void Localise(CResourceManager& m, const std::vector<WORD>& ids, benchmark::State& state) {
  WCHAR buffer[400];
  for (WORD id : ids) {
    if (m.GetText(id, buffer, 400, nullptr) <= 0) state.SkipWithError("a control's text is missing");
    benchmark::DoNotOptimize(buffer);
  }
}

// One manager over the table, its index made before the timing starts.
void LocaliseWith(benchmark::State& state, bool indexed) {
  TableSource source;
  CResourceManager m;
  m.LoadStrings(&source, 170, "Strings");
  m.SelectLanguage(9);
  m.UseIndex(indexed);
  const std::vector<WORD> ids = DialogIds();
  Localise(m, ids, state);
  for (auto _ : state) Localise(m, ids, state);
  state.SetItemsProcessed(state.iterations() * kControls);
}

void BM_LocaliseDialog_Scan(benchmark::State& state) { LocaliseWith(state, false); }
BENCHMARK(BM_LocaliseDialog_Scan);

void BM_LocaliseDialog_Index(benchmark::State& state) { LocaliseWith(state, true); }
BENCHMARK(BM_LocaliseDialog_Index);

// The first dialog of a process pays for the index: a new manager each time.
void BM_LocaliseDialog_IndexBuild(benchmark::State& state) {
  TableSource source;
  const std::vector<WORD> ids = DialogIds();
  for (auto _ : state) {
    CResourceManager m;
    m.LoadStrings(&source, 170, "Strings");
    m.SelectLanguage(9);
    Localise(m, ids, state);
  }
  state.SetItemsProcessed(state.iterations() * kControls);
}
BENCHMARK(BM_LocaliseDialog_IndexBuild);

// The catalogue: msgid "IDS_<id>", msgstr the English text, compiled by msgfmt into a private
// folder; LANGUAGE picks it (gettext ignores LANGUAGE only under the "C" locale itself).
class Catalogue {
 public:
  Catalogue() {
    char tmpl[] = "/tmp/qv-bench-mo-XXXXXX";
    if (mkdtemp(tmpl) == nullptr) return;
    dir_ = tmpl;
    const std::filesystem::path messages = dir_ / "qv" / "LC_MESSAGES";
    std::filesystem::create_directories(messages);
    {
      std::ofstream po(dir_ / "texts.po");
      po << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
      for (int i = 0; i < kTexts; ++i) po << "msgid \"IDS_" << kFirstId + i << "\"\nmsgstr \"" << TextOf(i) << "\"\n\n";
    }
    const std::string command = "msgfmt -o '" + (messages / "qvbench.mo").string() + "' '" + (dir_ / "texts.po").string() + "'";
    if (std::system(command.c_str()) != 0) return;
    setenv("LANGUAGE", "qv", 1);
    if (setlocale(LC_ALL, "C.UTF-8") == nullptr) return;
    bindtextdomain("qvbench", dir_.c_str());
    bind_textdomain_codeset("qvbench", "UTF-8");
    ready_ = std::string(dgettext("qvbench", "IDS_1000")) == TextOf(0);
  }
  ~Catalogue() {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  bool Ready() const { return ready_; }

 private:
  std::filesystem::path dir_;
  bool ready_ = false;
};

void BM_LocaliseDialog_Gettext(benchmark::State& state) {
  Catalogue catalogue;
  if (!catalogue.Ready()) {
    state.SkipWithError("msgfmt or the C.UTF-8 locale is missing");
    return;
  }
  std::vector<std::string> keys;
  for (WORD id : DialogIds()) keys.push_back("IDS_" + std::to_string(id));
  for (auto _ : state) {
    for (const std::string& k : keys) benchmark::DoNotOptimize(dgettext("qvbench", k.c_str()));
  }
  state.SetItemsProcessed(state.iterations() * kControls);
}
BENCHMARK(BM_LocaliseDialog_Gettext);

}  // namespace

BENCHMARK_MAIN();
