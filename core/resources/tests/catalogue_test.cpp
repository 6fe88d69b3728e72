// The built library holds every resource its catalogue numbers: the templates of every tab page
// variant in its language, the pop-up dialogs, the text tables, the pictures, bitmaps, icon
// groups, layouts and the manifest, and answers for its version record. Read from the library's
// file, as FindResource reads it.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialog_template.h"
#include "platform/resource_formats.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "platform/version.h"

namespace {

using qv::platform::ResourceId;

// "101, 105-108, 2535": the ids a row names.
std::vector<WORD> Ids(const std::string& list) {
  // Keeps the order of the list and any duplicates. For "101, 105-108" the result is 101, 105,
  // 106, 107, 108.
  std::vector<WORD> out;
  size_t at = 0;
  while (at < list.size()) {
    size_t end = list.find(',', at);
    // The last item has no comma behind it and runs to the end of the text.
    if (end == std::string::npos) end = list.size();
    const std::string item = list.substr(at, end - at);
    const size_t dash = item.find('-');
    // The blank after a comma does no harm, as stoul skips leading white space. An item with no
    // digits makes it throw, which fails the test that passed the list. Without a dash, substr
    // takes the whole item as the first number.
    const unsigned first = std::stoul(item.substr(0, dash));
    const unsigned last = dash == std::string::npos ? first : std::stoul(item.substr(dash + 1));
    // Counts in unsigned and narrows to WORD afterwards: a WORD counter could not get past a range
    // that ends at 65535 and would loop for ever. A range written backwards adds nothing.
    for (unsigned id = first; id <= last; ++id) out.push_back(static_cast<WORD>(id));
    at = end + 1;
  }
  return out;
}

// Loads the library's resource section and indexes it in two ways: which languages hold a
// resource, and where each numbered dialog template lies. GoogleTest builds a new fixture for each
// test, so the tests share no state and may run in any order.
class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running, so the tests may rely on a section
    // that was read and parsed. The reader reports success as 0.
    ASSERT_EQ(qv::platform::ReadResourceSection(QV_RESOURCE_LIBRARY, section_), 0u);
    std::vector<qv::platform::ResourceEntry> entries;
    std::string why;
    ASSERT_TRUE(qv::platform::ParseResourceSection(section_, entries, &why)) << why;
    for (const auto& e : entries) {
      // Type and name form the key together, because the same number may be used under several
      // types. The set gathers the languages when a resource occurs more than once.
      languages_[{e.type, e.name}].insert(e.language);
      // Templates with a text name are left out, since Caption looks them up by number. There is
      // one place per number: if a template were held in two languages, the one parsed last would
      // stay.
      if (e.type == ResourceId::Number(kRtDialog) && e.name.IsNumber()) dialogs_[e.name.number] = e;
    }
  }
  // The languages the library holds a resource in; empty when it is missing.
  std::set<WORD> Languages(const ResourceId& type, const ResourceId& name) {
    // Uses find and not the index operator, which would insert an empty set for each missing
    // resource that is asked for.
    auto it = languages_.find({type, name});
    return it == languages_.end() ? std::set<WORD>{} : it->second;
  }
  // A template's caption; "(none)" when the template is missing or damaged.
  std::u16string Caption(WORD id) {
    // The parser gets only the bytes of this one template, by its offset and size within the
    // section. A missing template is caught first, so the iterator is not used when it points to
    // the end.
    auto it = dialogs_.find(id);
    qv::platform::DialogTemplate d;
    if (it == dialogs_.end() ||
        !qv::platform::ParseDialogTemplate(section_.data() + it->second.offset, it->second.size, d, nullptr))
      return u"(none)";
    return d.title;
  }
  // The section's raw bytes. The entries in dialogs_ hold offsets into them, so this must stay
  // unchanged while Caption is in use.
  std::vector<BYTE> section_;
  // From type and name to the languages in which the library holds that resource.
  std::map<std::pair<ResourceId, ResourceId>, std::set<WORD>> languages_;
  // From a dialog's number to its entry, that is, the place of its template in section_.
  std::map<WORD, qv::platform::ResourceEntry> dialogs_;
};

const ResourceId kDialog = ResourceId::Number(kRtDialog);

// The tab pages and their variants: "MS Sans Serif", "Microsoft Sans Serif" and "Segoe UI" in
// 1033, the Japanese, Korean and Chinese variants in their own languages.
TEST_F(CatalogueTest, EveryTabPageVariantInItsLanguage) {
  // One row per page design, with a list of template ids for each language column in the notation
  // that Ids reads. The page text serves the failure message alone.
  struct Row {
    const char* page;
    const char* western;  // M, X and S
    const char* japanese;
    const char* korean;
    const char* simplified;
    const char* traditional;
  } rows[] = {
      {"Basic, Page Sizes button", "1071, 11082, 11101", "4205", "", "", ""},
      {"Basic, Advanced button", "4209, 11131", "", "4206", "4207", "4208"},
      {"Basic, newer design", "11120-11122", "11132", "11133", "11134", "11135"},
      {"Layout", "1072, 4230, 11086, 11105", "4228", "4229", "4231", "4232"},
      {"Layout, newer design", "2598, 2603, 11166, 11171, 2595, 11165, 2596, 11144", "2599, 11167", "2600, 11168",
       "2601, 11169", "2602, 11170"},
      {"Finishing", "1073, 4215, 11083, 11102", "4210", "4211", "4214", "4213"},
      {"Finishing, newer design", "11152, 11163, 11200, 11205, 11151, 11201, 11150, 11202", "11153, 11207",
       "11156, 11206", "11154, 11204", "11155, 11203"},
      {"Imaging", "1074, 4219, 11084, 11103", "4217", "4218", "4220", "4221"},
      {"Imaging, newer design", "11111, 11112, 11157, 11164, 11110, 11158, 11109, 11149", "11118, 11159",
       "11115, 11160", "11116, 11161", "11117, 11162"},
      {"Publishing", "1075, 4241, 11088, 11107", "4239", "4240", "4242", "4243"},
      {"Job", "1076, 4224, 11085, 11104", "4222", "4223", "4225", "4227"},
      {"Advanced", "1077, 4236, 11087, 11106", "4234, 11095", "4235", "4237", "4238"},
      {"Device Settings", "199, 217, 11081, 11100", "213", "214", "216", "215"},
      {"Device Settings, older design", "887, 945, 940", "941", "942", "943", "944"},
      {"Quick Print", "11184, 11187, 11183, 11181", "11185", "11186", "11188", "11189"},
      {"Quick Print settings", "11138, 11143, 11137, 11136", "11139", "11140", "11141", "11142"},
      {"About page", "626, 780", "404", "435", "468", "473"},
      {"prologue and epilogue page", "228, 4400, 241, 11108", "242", "243", "244", "245"},
      {"watermark page", "229, 4503, 237, 11099", "236", "240", "238", "239"},
  };
  for (const Row& r : rows) {
    // Ties each column to the language its templates must carry, so the check below is the same
    // for the five columns. A new language needs a field in Row and a pair here.
    const std::pair<const char*, WORD> columns[] = {
        {r.western, 1033}, {r.japanese, 1041}, {r.korean, 1042}, {r.simplified, 2052}, {r.traditional, 1028}};
    for (const auto& [list, language] : columns) {
      // A column that names no ids has nothing to check for this page.
      if (*list == 0) continue;
      for (WORD id : Ids(list)) {
        // Compares with a set of exactly one language. The check therefore fails for a missing
        // template, for one in the wrong language, and also for one that is there in a second
        // language besides the right one. EXPECT lets the loop go on, so one run reports all the
        // wrong ids.
        EXPECT_EQ(Languages(kDialog, ResourceId::Number(id)), std::set<WORD>{language})
            << r.page << ": template " << id;
      }
    }
  }
}

// Every other id the catalogue numbers, by type. The support dialogs no component opens
// (997, 998, 1003, 1012-1017, 1020, 1021) are not built.
TEST_F(CatalogueTest, EveryNumberedResourceIsThere) {
  // The type belongs to the row because numbers repeat between types: 168 is listed both as a
  // dialog and as a bitmap, and 101 both as a dialog and as a picture.
  struct Row {
    ResourceId type;
    const char* ids;
    const char* what;
  } rows[] = {
      {kDialog, "2538-2541, 2543-2546, 11079, 11080, 171", "administrator pages, side panels, colour panel"},
      {kDialog, "1078, 4204, 1079, 4203, 989, 990, 1084, 4233", "Basic and Layout dialogs"},
      {kDialog, "974, 983, 832, 833, 341, 645, 269, 384", "Finishing and Publishing dialogs"},
      {kDialog,
       "1157, 2158, 553, 654, 917, 936, 1159, 1160, 374, 637, 179, 180, 1080, 201, 218, 1081, 2536, 2533, 2535, "
       "105, 168, 222, 635, 164, 165, 1083, 438, 636, 211, 223, 210, 868, 939, 947, 11093, 209, 227, 919, 938, "
       "967, 973, 11113, 11114, 375, 638",
       "Imaging dialogs"},
      {kDialog, "365, 632, 260, 650, 267, 4332, 268, 11092, 195, 655, 1034, 1037, 11090, 11091, 253, 652, 254, 653",
       "Job dialogs"},
      {kDialog,
       "203, 225, 311, 648, 204, 221, 312, 2537, 11145, 11146, 11192, 11193, 11198, 11199, 205, 231, 601, 631, "
       "206, 226, 200, 11094, 951, 276, 277, 825, 1056, 1026, 1030, 5138, 11196, 618, 665, 676, 666, 677, 1067-1070",
       "Device Settings dialogs"},
      {kDialog, "101, 3101, 224, 4504, 400, 11119, 220, 624", "feature-module dialogs"},
      {kDialog, "106, 502-505, 507, 4287, 11124-11130, 108, 506, 11147, 11148, 393, 11194, 394, 11195, 11098, 11123",
       "profile dialogs"},
      {kDialog, "11182, 11197, 1143, 219, 270, 272", "Quick Print and About dialogs"},
      {ResourceId::Name(u"STRINGS"), "151-154, 156, 170-192, 194-196, 273", "text tables and the legal notices"},
      {ResourceId::Name(u"PNGS"),
       "101, 401-403, 993, 2535-2580, 2582-2594, 2596, 2597, 2605, 2606, 50100-50191, 50200, 50201, 50203, "
       "50220-50264, 50270, 50282",
       "pictures"},
      {ResourceId::Number(kRtBitmap),
       "168, 952, 1066, 172-176, 178, 883-886, 1044, 1050, 2526, 2527, 179-194, 227-231, 538, 239-243, 325-383, 171, "
       "882, 1000, 4289, 4340, 1101, 3104, 5120, 198, 547, 548, 1147-1150, 4297, 4298, 2512-2519, 2551-2554, 4501, "
       "4502, 5102, 5123, 5124",
       "bitmaps"},
      {ResourceId::Number(kRtGroupIcon), "372, 373, 408, 530, 531, 897-907", "icon groups"},
      {ResourceId::Name(u"XML"), "2528-2530", "Quick Print icon-bar layouts"},
      {ResourceId::Number(kRtManifest), "2", "the manifest"},
  };
  for (const Row& r : rows) {
    for (WORD id : Ids(r.ids)) {
      // Asks only whether the resource is there in some language; which language it is remains the
      // matter of the tab page test. The message names the group, the type and the id.
      EXPECT_FALSE(Languages(r.type, ResourceId::Number(id)).empty())
          << r.what << ": " << qv::platform::ResourceTypeText(r.type) << " " << id;
    }
  }
  // These bitmaps are stored under a text name and not a number, so the lists of ids above cannot
  // cover them.
  for (const char* name : {"IDB_POSTER_NONE", "IDB_POSTER_OE", "IDB_POSTER_OE_PAM", "IDB_POSTER_OE_PAM_PCM",
                           "IDB_POSTER_OE_PCM", "IDB_POSTER_PAM", "IDB_POSTER_PAM_PCM", "IDB_POSTER_PCM"}) {
    EXPECT_FALSE(Languages(ResourceId::Number(kRtBitmap), ResourceId::Name(qv::U16FromUtf8(name))).empty()) << name;
  }
}

// The numbers the print-time prompts' forms have in the graphics library are other dialogs
// here: the library's own templates, not the prompts'.
TEST_F(CatalogueTest, ThePromptsNumbersHoldTheLibrarysDialogs) {
  // Pairs of a number and the caption its template must have. The caption shows which dialog
  // stands behind a number, which its mere presence would not.
  const std::pair<WORD, std::u16string> cases[] = {
      {101, u"PlugIn Container"},        {105, u"Custom Color Adjustment"}, {106, u"Profile*"},
      {108, u"Add/Edit Profile *"},      {164, u"Correction Settings"},     {165, u"Correction Settings"},
      {168, u"Custom Color Adjustment"},
  };
  for (const auto& [id, caption] : cases) EXPECT_EQ(Caption(id), caption) << "template " << id;
  // For these numbers Caption must find no readable dialog template. Giving one of them to a new
  // dialog of the library makes this fail.
  for (WORD prompt : {107, 109, 110, 120, 153, 157, 161, 167})
    EXPECT_EQ(Caption(prompt), u"(none)") << "prompt form " << prompt;
}

// The version resource: the library's version record, with the maker's company, the product
// and the legal strings, file and product version alike.
TEST_F(CatalogueTest, VersionRecordAnswers) {
  // This test goes through the version functions with a file name of its own and does not use the
  // section the fixture has read.
  const std::u16string path = u"QWRC31RT.DLL";  // the built driver directory's
  DWORD handle = 0;
  // The size is 0 when the file or its version record cannot be found. The assertion then ends the
  // test before an empty block is queried.
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));
  // Looks up one text of the version record. In the key, 0409 is the language in hex, 1033 in
  // decimal, and 04b0 is code page 1200, Unicode. The pointer returned leads into block, so the
  // text is copied into a string of its own; a missing entry gives "(none)".
  auto value = [&](const char16_t* name) {
    void* p = nullptr;
    UINT n = 0;
    const std::u16string key = std::u16string(u"\\StringFileInfo\\040904b0\\") + name;
    return VerQueryValueW(block.data(), key.c_str(), &p, &n) ? std::u16string(static_cast<const char16_t*>(p))
                                                             : std::u16string(u"(none)");
  };
  EXPECT_EQ(value(u"CompanyName"), u"Zezuzir Adur");
  EXPECT_EQ(value(u"LegalCopyright"), u"Copyright (C) Zezuzir Adur");
  EXPECT_EQ(value(u"InternalName"), u"QWRC31RT");
  // The product name is checked for being there, not for its wording, so it may change without a
  // change here.
  EXPECT_NE(value(u"ProductName"), u"(none)");
  // Compares the two versions with each other and not with a fixed number, so a new release needs
  // no edit as long as both are raised together.
  EXPECT_EQ(value(u"FileVersion"), value(u"ProductVersion"));
}

}  // namespace
