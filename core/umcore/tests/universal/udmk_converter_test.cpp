#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "ModelDump.h"
#include "ModelFileCheck.h"
#include "ModelFileIo.h"
#include "UdmkConverter.h"
#include "UdmkWriter.h"

namespace {

using udmktest::Bytes;
using udmktest::Put;

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::u16string TextOf(const std::string& mds) {
  const Bytes f = ReadAll(mds);
  std::u16string t;
  for (size_t i = 2; i + 1 < f.size(); i += 2) t.push_back(static_cast<char16_t>(f[i] | (f[i + 1] << 8)));
  return t;
}

// The dump without the lines only converted files carry (PDL_MEDIA_SIZE) and without the seal,
// whose checksum covers the header times (zero in a converted file) and whose count includes them.
std::string DumpWithout(const Bytes& image) {
  std::string out;
  std::string error;
  EXPECT_TRUE(DumpModelImage(image, out, error)) << error;
  std::istringstream lines(out);
  std::string kept;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("PDL_MEDIA_SIZE", 0) == 0 || line.rfind("FILE_CHECK", 0) == 0) continue;
    kept += line + "\n";
  }
  return kept;
}

Bytes CompiledImage(const std::u16string& text) {
  CModelData md;
  md.SetText(text);
  EXPECT_TRUE(md.CompileSections()) << md.LastErrorText();
  return md.BuildImage(FILETIME{1, 2}, FILETIME{3, 4});
}

struct DemoModel {
  const char* entry;
  const char* text;
};
constexpr DemoModel kDemo[] = {{"QW7655C", "qw7655c.mds"}, {"RX2065", "rx2065.mds"}};

udmktest::Writer DemoWriter() {
  udmktest::Writer w;
  for (const DemoModel& m : kDemo) {
    std::string error;
    EXPECT_TRUE(w.AddCompiledModel(m.entry, TextOf(std::string(QV_MODELS_DIR) + "/" + m.text), error)) << error;
  }
  return w;
}

// The demo family's containers are what the writer makes of the demo model texts; set
// QV_UPDATE_DEMO_CONTAINERS=1 to write them again after a model text changed.
TEST(UdmkConverter, DemoContainersAreMadeFromTheDemoModels) {
  const udmktest::Writer w = DemoWriter();
  const std::string dir = QV_MODELS_DIR;
  if (std::getenv("QV_UPDATE_DEMO_CONTAINERS")) {
    std::ofstream(dir + "/VUZAD31UD.MDU", std::ios::binary).write(reinterpret_cast<const char*>(w.DataFile().data()),
                                                                   static_cast<std::streamsize>(w.DataFile().size()));
    std::ofstream(dir + "/VUZAD31UD.BIN", std::ios::binary).write(reinterpret_cast<const char*>(w.ModelFile().data()),
                                                                   static_cast<std::streamsize>(w.ModelFile().size()));
  }
  EXPECT_EQ(ReadAll(dir + "/VUZAD31UD.MDU"), w.DataFile()) << "data/models/VUZAD31UD.MDU is out of date";
  EXPECT_EQ(ReadAll(dir + "/VUZAD31UD.BIN"), w.ModelFile()) << "data/models/VUZAD31UD.BIN is out of date";
}

// Converting a demo model gives the records the compiler makes of its text.
TEST(UdmkConverter, DemoModelsConvertToTheirCompiledRecords) {
  const udmktest::Writer w = DemoWriter();
  for (const DemoModel& m : kDemo) {
    SCOPED_TRACE(m.entry);
    CUdmkConverter c("", "");
    Bytes mdx;
    ASSERT_EQ(c.ConvertImages(w.DataFile(), w.ModelFile(), m.entry, mdx), UDMK_OK) << c.LastErrorText();
    EXPECT_TRUE(CheckModelImage(mdx).errors.empty());
    EXPECT_EQ(CheckModelFileSeal(mdx), "");
    const Bytes compiled = CompiledImage(TextOf(std::string(QV_MODELS_DIR) + "/" + m.text));
    EXPECT_EQ(DumpWithout(mdx), DumpWithout(compiled));
  }
}

}  // namespace
