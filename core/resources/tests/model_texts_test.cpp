// The demo models' names in the built library's text tables: the driver reads the name of a
// paper size, option, source, bin, resolution or mailbox only through these tables, by the text
// id the model's record gives, so every such id needs an English text, and the texts the model
// keeps in its own STRING_TABLE must be the ones the driver shows.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ModelData.h"
#include "ModelRecords.h"
#include "library_file.h"
#include "resources/CResourceManager.h"
#include "resources/CResourceSource.h"

namespace {

// One compiled record of a demo model.
struct Record {
  SHORT type;
  SHORT index;
  std::vector<BYTE> bytes;
};

std::vector<Record> CompileModel(const std::filesystem::path& text) {
  std::ifstream in(text, std::ios::binary);
  const std::vector<BYTE> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  CModelData md;
  EXPECT_TRUE(md.LoadTextImage(file)) << text;
  EXPECT_TRUE(md.CompileSections()) << text << ": " << md.LastErrorText();
  std::vector<Record> out;
  for (LONG i = 0; i < md.Records().GetCount(); ++i) {
    const BYTE* r = md.Records().GetAt(i);
    const auto h = MdGet<MODEL_RECORD_HEADER>(r);
    out.push_back({h.wType, h.wIndex, std::vector<BYTE>(r, r + h.dwSize)});
  }
  return out;
}

// The text id a record names, with what the record is; none for records without a name.
bool NamedText(const Record& r, WORD* id, std::string* what) {
  size_t at = 0;
  switch (r.type) {
    case MDT_PRINTER_SET_UP: at = offsetof(MD_PRINTER_SET_UP, StringID), *what = "option"; break;
    case MDT_MEDIA_SIZE: at = offsetof(MD_MEDIA_SIZE, StringID), *what = "paper size"; break;
    case MDT_MEDIA_TYPE: at = offsetof(MD_MEDIA_TYPE, StringID), *what = "media type"; break;
    case MDT_MEDIA_SOURCE: at = offsetof(MD_MEDIA_SOURCE, StringID), *what = "paper source"; break;
    case MDT_OUTPUT_BIN: at = offsetof(MD_OUTPUT_BIN, StringID), *what = "output bin"; break;
    case MDT_RESOLUTION: at = offsetof(MD_RESOLUTION, StringID), *what = "resolution"; break;
    case MDT_MAILBOX: at = offsetof(MD_MAILBOX, StringID), *what = "mailbox"; break;
    default: return false;
  }
  *what += " " + std::to_string(r.index);
  *id = MdGet<WORD>(r.bytes.data() + at);
  return true;
}

// The texts of a STRING_TABLE record by id.
std::map<WORD, std::u16string> ModelTexts(const Record& r) {
  std::map<WORD, std::u16string> texts;
  const BYTE* p = r.bytes.data();
  const size_t size = r.bytes.size();
  size_t end = size;  // the entries end where the first text starts
  for (size_t e = sizeof(MD_STRING_TABLE); e + sizeof(MD_TEXT_ENTRY) <= end; e += sizeof(MD_TEXT_ENTRY)) {
    const auto entry = MdGet<MD_TEXT_ENTRY>(p + e);
    if (entry.dwOffset < end) end = entry.dwOffset;
    std::u16string text;
    for (size_t c = entry.dwOffset; c + 2 <= size && MdGet<WCHAR>(p + c) != 0; c += 2) text += MdGet<WCHAR>(p + c);
    texts[entry.wId] = text;
  }
  return texts;
}

std::vector<std::filesystem::path> DemoModels() {
  std::vector<std::filesystem::path> models;
  for (const auto& e : std::filesystem::directory_iterator(QV_MODELS_DIR)) {
    if (e.path().extension() == ".mds") models.push_back(e.path());
  }
  return models;
}

class ModelTextsTest : public rctest::LibraryFileTest {
 protected:
  // The library's text in the table of a language, "(none)" when the table lacks it or the
  // language has no table here.
  std::u16string LibraryText(WORD language, WORD id) {
    const std::map<WORD, WORD> tables = {{0x0009, 170}, {0x0007, 172}};
    const auto table = tables.find(language);
    if (table == tables.end()) return u"(no table)";
    CResourceModule source(module_);
    CResourceManager m;
    if (!m.LoadStrings(&source, table->second, "Strings") || !m.SelectLanguage(language)) return u"(no table)";
    std::vector<WCHAR> buf(401);
    return m.GetText(id, buf.data(), 401, nullptr) > 0 ? std::u16string(buf.data()) : u"(none)";
  }
};

TEST_F(ModelTextsTest, EveryNameAModelRecordGivesHasAnEnglishText) {
  ASSERT_NE(module_, nullptr);
  const std::vector<std::filesystem::path> models = DemoModels();
  ASSERT_FALSE(models.empty());
  for (const auto& model : models) {
    SCOPED_TRACE(model.filename().string());
    int named = 0;
    for (const Record& r : CompileModel(model)) {
      WORD id = 0;
      std::string what;
      if (!NamedText(r, &id, &what)) continue;
      ++named;
      EXPECT_TRUE(LibraryText(0x0009, id) != u"(none)")
          << what << " names text " << id << ", which the English table lacks";
    }
    EXPECT_GT(named, 0) << "a demo model names its paper sizes";
  }
}

// A text the model keeps for an id its records name is the library's text of that id in the
// same language: the names the model file says are the names the driver shows.
TEST_F(ModelTextsTest, TheModelsOwnTextsAreTheLibrarysTexts) {
  ASSERT_NE(module_, nullptr);
  for (const auto& model : DemoModels()) {
    SCOPED_TRACE(model.filename().string());
    const std::vector<Record> records = CompileModel(model);
    std::set<WORD> named;
    for (const Record& r : records) {
      WORD id = 0;
      std::string what;
      if (NamedText(r, &id, &what)) named.insert(id);
    }
    for (const Record& r : records) {
      if (r.type != MDT_STRING_TABLE) continue;
      const WORD language = MdGet<WORD>(r.bytes.data() + offsetof(MD_STRING_TABLE, LangID));
      for (const auto& [id, text] : ModelTexts(r)) {
        if (named.count(id) == 0) continue;
        EXPECT_EQ(LibraryText(language, id), text) << "text " << id << " of language " << language;
      }
    }
  }
}

// A media type is sent to the printer by its value (the PCL XL MediaType name, the BRAXOL
// MTYP number, the print ticket's keyword come from it): the value a demo model gives the
// medium it names is the driver's value of that medium. Labels were 258 (sent as "Recycled"),
// heavy paper 257 ("Bond") and glossy paper 3 (no medium of the driver: "Auto").
TEST_F(ModelTextsTest, AMediaTypesValueIsTheMediumItNames) {
  ASSERT_NE(module_, nullptr);
  const std::map<std::u16string, WORD> driverValue = {
      {u"Plain", 1}, {u"Transparency", 2}, {u"Glossy", 286 /* coated */}, {u"Heavy Paper", 288 /* thick */},
      {u"Labels", 276}};
  for (const auto& model : DemoModels()) {
    SCOPED_TRACE(model.filename().string());
    for (const Record& r : CompileModel(model)) {
      if (r.type != MDT_MEDIA_TYPE) continue;
      const auto type = MdGet<MD_MEDIA_TYPE>(r.bytes.data());
      const std::u16string name = LibraryText(0x0009, type.StringID);
      const auto want = driverValue.find(name);
      ASSERT_NE(want, driverValue.end()) << "media type " << r.index << " names text " << type.StringID
                                         << ", which this table does not know";
      EXPECT_EQ(type.ValueID, want->second) << "media type " << r.index;
    }
  }
}

}  // namespace
