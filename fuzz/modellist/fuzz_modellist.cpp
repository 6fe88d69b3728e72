// The universal model-list reader over arbitrary bytes: every line it yields ends in CR LF and
// stays below 256 bytes, and the lookups over a list file of those bytes never fail unsafely;
// a model file they choose is always a plain name.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "UniversalModels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/fuzz-modellist-XXXXXX";
    const char* made = ::mkdtemp(tmpl);
    return made ? std::string(made) + "/" : std::string();
  }();
  if (dir.empty()) return 0;
  const std::span<const BYTE> file(data, size);
  const std::vector<std::string> lines = qv::umcore::ReadModelListLines(file);
  std::vector<std::string> models;
  for (const std::string& line : lines) {
    if (line.size() > 255 || line.size() < 2 || line.compare(line.size() - 2, 2, "\r\n") != 0) std::abort();
    const std::vector<std::string> fields = qv::umcore::ModelListFields(line);
    for (const std::string& f : fields) {
      if (f.empty() || f.find_first_of(",\n") != std::string::npos) std::abort();
    }
    if (fields.size() >= 2) models.push_back(fields[1]);
  }
  FILE* f = std::fopen((dir + "VUZAD31UD.DAT").c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  qv::umcore::CUniversalModelFiles list(dir, qv::umcore::UniversalFamily::Standard);
  list.LoadModelList();
  for (const std::string& model : models) {
    list.IsListedModel(model);
    list.ModelColourKind(model);
    list.FindUniversalModel(model);
    list.FindUniversalModelFile("Zezuzir Adur " + model, "driver");
    for (WORD language : {WORD{0x0409}, WORD{0x0411}}) {
      std::string entry, file;
      if (list.ChooseModelFiles(model, language, entry, file) && !qv::umcore::IsPlainFileName(file)) std::abort();
    }
  }
  return 0;
}
