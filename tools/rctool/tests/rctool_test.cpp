// rctool over the sources of the resource test library (platform/tests/libs/qvrestest) and
// over sections with one fault each; the files it extracts go to iconv, pngcheck and
// ImageMagick's identify, which must read them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DialogText.h"
#include "RcTool.h"
#include "platform/dialog_template.h"
#include "platform/resource_formats.h"
#include "platform/resources.h"

namespace rctool {
namespace {

namespace fs = std::filesystem;
using qv::platform::ResourceBlob;
using qv::platform::ResourceId;

// Reads the raw bytes; a file that cannot be opened gives an empty string.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A C string passed here ends at its first NUL, so binary content has to come as a std::string.
std::vector<BYTE> Bytes(std::string_view s) { return std::vector<BYTE>(s.begin(), s.end()); }

// A tool's exit status and what it printed, stderr included.
int Shell(const std::string& command, std::string& output) {
  output.clear();
  // The added 2>&1 puts a tool's complaints into output, where a failing assertion prints them.
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) output.append(buf, n);
  // pclose gives the wait status and not the bare exit code: 0 means a normal exit with 0, while
  // an exit code of 1 arrives as 256 on Linux. The tests compare with 0 alone.
  return ::pclose(pipe);
}

// Looks in /usr/bin and not along PATH, so a tool installed elsewhere counts as absent.
bool HaveTool(const char* name) { return ::access((std::string("/usr/bin/") + name).c_str(), X_OK) == 0; }

// Gives each test a fresh folder and runs the tool's entry function inside the test process, with
// its two streams caught in out_ and err_. Files the tests write live under dir_, which is removed
// afterwards.
class RcToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X letters, so this has to be a writable array and not
    // a pointer to a literal.
    char tmpl[] = "/tmp/qv-rctool-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    // With an error_code, remove_all reports a failed cleanup there instead of throwing out of
    // TearDown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Both texts are replaced on every call, so a test that needs the output of an earlier run has
  // to copy it first. A message streamed behind an assertion is built after the call and so shows
  // that run's errors.
  int Tool(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int rc = RunRcTool(args, out, err);
    out_ = out.str();
    err_ = err.str();
    return rc;
  }

  std::string Write(const std::string& name, const std::vector<BYTE>& bytes) {
    const std::string path = dir_ + "/" + name;
    // Creates the folders on the way, so a name such as src/strings/170.txt works in an empty
    // dir_.
    fs::create_directories(fs::path(path).parent_path());
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the tool reads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
  }

  static std::string Sources() { return QV_RESTEST_SOURCES; }
  static std::string Library() { return std::string(QV_TEST_LIB_DIR) + "/qvrestest.so"; }

  std::string dir_, out_, err_;
};

// The blocks of a dialog source file, without its comments and blank lines between blocks.
std::string TemplatesOf(const std::string& source) {
  // Applied to a dump, this also drops headings such as "// STRINGS 170", while the rows of text
  // tables stay.
  std::istringstream in(source);
  std::string line, out;
  while (std::getline(in, line))
    if (!line.empty() && !line.starts_with("//")) out += line + "\n";
  return out;
}

// Works in three steps: templates compared as text, other resources by heading or content, and
// last the templates rebuilt from an extraction and compared byte for byte.
TEST_F(RcToolTest, DumpPrintsTheSourcesBack) {
  ASSERT_EQ(Tool({"dump", Library()}), 0) << err_;
  // Kept aside because the next Tool call overwrites out_.
  const std::string dump = out_;
  // Every template as its source file writes it.
  for (const char* file : {"102.dlg", "113.dlg", "254.dlg"}) {
    const std::string expected = TemplatesOf(Slurp(Sources() + "/dialogs/" + file));
    // find looks for the whole text, so the templates of a file must appear in the dump as one
    // unbroken run in the file's order.
    EXPECT_NE(TemplatesOf(dump).find(expected), std::string::npos) << file << "\n" << dump;
  }
  // Text tables as id and text, as the reader finds them (pieces joined, lines kept).
  EXPECT_NE(dump.find("// STRINGS 170 language 3081: 8-bit table, section [0009], 6 texts\n"
                      "169 \"Cancel\"\n"
                      "420 \"Größe ©\"\n"
                      "2000 \"Version 3.1\"\n"
                      "2001 \"The first line\\r\\nand the second\"\n"
                      "2002 \"Joined pieces\"\n"
                      "8957 \"Unlock Password\"\n"),
            std::string::npos)
      << dump;
  EXPECT_NE(dump.find("// STRINGS 184 language 3081: UTF-16 table, section [0011], 2 texts\n169 \"キャンセル\"\n"),
            std::string::npos);
  EXPECT_NE(dump.find("// STRINGS 273 language 3081: 8-bit text\n\"Copyright © Zezuzir Adur."), std::string::npos);
  EXPECT_NE(dump.find("// GROUP_ICON 897 language 1033: 2 images: icon 2 (32 x 32, 4-bit) icon 3 (100 x 100, 8-bit)"),
            std::string::npos);
  EXPECT_NE(dump.find("// PNGS 101 language 1033: PNG 42 x 42"), std::string::npos);
  EXPECT_NE(dump.find("// BITMAP IDB_POSTER_NONE language 1033: 1-bit DIB 13 x 9"), std::string::npos);
  // The size is taken from the source file, so editing the manifest needs no change here.
  EXPECT_NE(dump.find("// MANIFEST 2 language 1033: " + std::to_string(Slurp(Sources() + "/manifests/2.manifest").size()) +
                      " bytes\n" + Slurp(Sources() + "/manifests/2.manifest")),
            std::string::npos)
      << dump;

  // The templates as extracted build again into the very bytes of the library.
  ASSERT_EQ(Tool({"dump", Library(), "--extract", dir_ + "/x"}), 0) << err_;
  fs::create_directories(dir_ + "/src");
  // The dialogs folder alone is copied, so the rebuilt section holds templates and nothing else.
  fs::copy(dir_ + "/x/dialogs", dir_ + "/src/dialogs");
  ASSERT_EQ(Tool({"build", dir_ + "/src", dir_ + "/again.qvrs"}), 0) << err_;
  std::vector<BYTE> original, again;
  ASSERT_EQ(qv::platform::ReadResourceSection(Library(), original), 0u);
  again = Bytes(Slurp(dir_ + "/again.qvrs"));
  std::vector<qv::platform::ResourceEntry> a, b;
  ASSERT_TRUE(qv::platform::ParseResourceSection(original, a, nullptr));
  ASSERT_TRUE(qv::platform::ParseResourceSection(again, b, nullptr));
  std::size_t compared = 0;
  // Each rebuilt entry is looked up in the library by type, name and language. The library holds
  // other resources as well and the offsets may differ, so the two sections cannot be compared as
  // a whole.
  for (const auto& e : b) {
    for (const auto& o : a) {
      if (o.type != e.type || o.name != e.name || o.language != e.language) continue;
      // The form with four iterators also fails when the two sizes differ.
      EXPECT_TRUE(std::equal(original.begin() + o.offset, original.begin() + o.offset + o.size,
                             again.begin() + e.offset, again.begin() + e.offset + e.size))
          << qv::platform::DescribeResource(e);
      ++compared;
    }
  }
  // Without this count, a template with no counterpart in the library would pass unseen, because
  // the inner loop would compare nothing.
  EXPECT_EQ(compared, b.size());
  // Keeps the check before it from holding for an empty section, where 0 equals 0.
  EXPECT_EQ(b.size(), 4u) << "four templates";
}

// The library's section comes from the same sources, so another build has to give identical bytes.
// This fails as soon as the output depends on something else, such as the time or the order in
// which a folder is listed.
TEST_F(RcToolTest, BuildWritesWhatTheLibraryHolds) {
  const std::string out = dir_ + "/section.qvrs";
  ASSERT_EQ(Tool({"build", Sources(), out, "--embed", dir_ + "/embed.cpp"}), 0) << err_;
  std::vector<BYTE> section;
  ASSERT_EQ(qv::platform::ReadResourceSection(Library(), section), 0u);
  EXPECT_EQ(Slurp(out), std::string(section.begin(), section.end())) << "the library holds what build writes";
  const std::string embed = Slurp(dir_ + "/embed.cpp");
  // The generated C++ holds the assembler line inside a string literal, so its quotes are escaped
  // there, and the text sought contains backslash and quote. The path is absolute, which makes it
  // independent of the folder the compiler runs in.
  EXPECT_NE(embed.find(".incbin \\\"" + fs::absolute(out).string() + "\\\""), std::string::npos) << embed;
  ASSERT_EQ(Tool({"check", out}), 0) << err_;
  // Pins the number of resources, so adding a source to the test library changes this line.
  EXPECT_EQ(out_, out + ": 17 resources, all sound\n");
  // check takes a bare section file and a shared library alike.
  ASSERT_EQ(Tool({"check", Library()}), 0) << err_;
}

// One fault a row, each in a section of its own; check names the resource at fault.
TEST_F(RcToolTest, CheckRefusesBrokenResourcesNamingThem) {
  // These sections are put together with the writing functions directly, because build refuses
  // such sources. The template uses id 1001 for items 0 and 3 and id -1 for items 1 and 2; the
  // expected message names items 0 and 3, not the repeated -1.
  std::vector<DialogSource> parsed;
  std::string why;
  ASSERT_TRUE(ParseDialogText("dialogex 254 language 1041\n"
                              "style WS_POPUP\n"
                              "rect 0 0 100 50\n"
                              "control Edit 1001 \"\" WS_CHILD 1 1 20 10\n"
                              "control Static -1 \"a\" WS_CHILD 1 20 20 10\n"
                              "control Static -1 \"b\" WS_CHILD 1 30 20 10\n"
                              "control Button 1001 \"OK\" WS_CHILD 30 30 20 10\n"
                              "end\n",
                              parsed, &why))
      << why;
  const std::vector<BYTE> twice = qv::platform::WriteDialogTemplate(parsed[0].dialog);
  std::vector<BYTE> png = Bytes(Slurp(Sources() + "/pngs/101.png"));
  png[29] ^= 0x01;  // the last byte of IHDR's CRC (signature 8, length 4, type 4, data 13)
  std::vector<BYTE> hugeChunk = Bytes(Slurp(Sources() + "/pngs/101.png"));
  // The length 0x73737373 is 1936946035 bytes, while three bytes of data follow: the palette name
  // x, its NUL and a sample depth of 8.
  const BYTE splt[] = {0x73, 0x73, 0x73, 0x73, 's', 'P', 'L', 'T', 'x', 0, 8};  // claims 1.9 GB
  // 33 is the end of IHDR: 29 bytes up to its CRC's last byte index count as 8 + 4 + 4 + 13, and
  // the CRC adds 4. The signature and IHDR in front stay intact.
  hugeChunk.insert(hugeChunk.begin() + 33, std::begin(splt), std::end(splt));
  // The entity is declared and used correctly, so the refusal has to come from the DTD itself.
  const std::vector<BYTE> xml = Bytes("<?xml version=\"1.0\"?>\n<!DOCTYPE Window [<!ENTITY e \"x\">]>\n<Window>&e;</Window>\n");
  const std::vector<BYTE> good = qv::platform::WriteResourceSection(
      {{ResourceId::Name(u"STRINGS"), ResourceId::Number(170), 3081, Bytes("//\r\n[0009]\r\n1 \"a\"\r\n")},
       {ResourceId::Name(u"XML"), ResourceId::Number(2528), 1033, Bytes(Slurp(Sources() + "/xml/2528.xml"))}});
  std::vector<BYTE> truncated = good;
  // The cut reaches into the XML, the last resource, while the directory still states its full
  // size. The expected message therefore names XML 2528 and not STRINGS 170.
  truncated.resize(truncated.size() - 32);

  // why names the case and its file; message is the start of what check must print after the path.
  // The big-endian row stores its type as Strings and expects STRINGS, so it also covers names
  // being kept in upper case.
  struct Case {
    const char* why;
    std::vector<BYTE> section;
    const char* message;
  } cases[] = {
      {"duplicate control id",
       qv::platform::WriteResourceSection({{ResourceId::Number(kRtDialog), ResourceId::Number(254), 1041, twice}}),
       "DIALOG 254 language 1041: control id 1001 is used by items 0 and 3"},
      {"big-endian table",
       qv::platform::WriteResourceSection(
           {{ResourceId::Name(u"Strings"), ResourceId::Number(170), 3081, {0xFE, 0xFF, 0, '[', 0, '0'}}}),
       "STRINGS 170 language 3081: the table starts with the big-endian byte-order mark FE FF"},
      {"bad PNG CRC", qv::platform::WriteResourceSection({{ResourceId::Name(u"PNGS"), ResourceId::Number(101), 1033, png}}),
       "PNGS 101 language 1033: the PNG does not decode: IHDR: CRC error"},
      {"PNG chunk past the end",
       qv::platform::WriteResourceSection({{ResourceId::Name(u"PNGS"), ResourceId::Number(101), 1033, hugeChunk}}),
       "PNGS 101 language 1033: a chunk of the PNG runs past the file's end"},
      {"XML with a DTD", qv::platform::WriteResourceSection({{ResourceId::Name(u"XML"), ResourceId::Number(2529), 1033, xml}}),
       "XML 2529 language 1033: the XML does not parse: DTD is prohibited."},
      {"truncated directory", truncated, "resource section: XML 2528 language 1033: its "},
  };
  for (const Case& c : cases) {
    const std::string path = Write(std::string("broken-") + c.why + ".qvrs", c.section);
    EXPECT_EQ(Tool({"check", path}), 1) << c.why;
    // Looking for the path, a colon and the message together ties the fault to the right file and
    // resource.
    EXPECT_NE(err_.find(path + ": " + c.message), std::string::npos) << c.why << ": " << err_;
  }
}

// Sources with one fault each: build refuses them, names the file, and writes nothing.
TEST_F(RcToolTest, BuildRefusesBrokenSources) {
  struct Case {
    const char* file;
    const char* content;
    const char* message;
  } cases[] = {
      {"dialogs/254.dlg",
       "dialogex 254 language 1033\nrect 0 0 10 10\ncontrol Button 7 \"a\" WS_CHILD 0 0 5 5\n"
       "control Button 7 \"b\" WS_CHILD 0 5 5 5\nend\n",
       "control id 7 is used by items 0 and 1"},
      {"dialogs/254.dlg", "dialogex 255 language 1033\nend\n", "line 1: template 255 in the file of 254"},
      {"dialogs/254.dlg", "dialogex 254 language 1033\nstyle WS_NOSUCH\nend\n", "line 2: unknown style WS_NOSUCH"},
      {"dialogs/254.dlg", "dialogex 254 language 1033\nstyle DS_SETFONT\nend\n", "DS_SETFONT but there is no font line"},
      {"dialogs/254.dlg", "dialogex 254 language 1033\ncontrol Button 1 \"a\" 0 0 0 5\nend\n", "expected height"},
      {"dialogs/254.dlg", "dialogex 254 language 1033\nrect 0 0 10 10\n", "has no end"},
      {"strings/170.txt", "//\n[0009]\n1 \"a\"\n", "line 1: a table starts with \"#encoding ansi\""},
      {"strings/170.txt", "#encoding ansi\n[0009]\n1 \"a\"\n", "line 2: the section line opens the table"},
      {"strings/170.txt", "#encoding ansi\n//\n[0009]\n1 \"Łódź\"\n", "line 4: 'Ł' (U+0141) cannot stand in an 8-bit table of code page 1252"},
      {"strings/170.txt", "#encoding ansi\n//\n[0009]\n1 \"\xE2\x82\xAC\"\n", "'€' (U+20AC) cannot stand"},
      {"strings/170.txt", "#encoding ansi\n//\n[0009]\n// a \" quote\n1 \"a\"\n", "line 4: a comment with an odd number of double quotes"},
      {"strings/170.txt", "#encoding ansi\n//\n[0009]\n1 \"a\"\n[0007]\n2 \"b\"\n", "line 5: a second section"},
      {"strings/170.txt", "#encoding ansi\n//\n[0A09]\n", "line 3: the section line is not"},
      {"strings/170.txt", "#encoding ansi\n//\n[0009]\n70000 \"a\"\n", "line 4: a text id above 65535"},
      {"strings/170.txt", "#encoding ansi\n//\n[0009]\n5 \"never closed\n", "line 4: the text of id 5 has no closing quote"},
      {"strings/170.txt", "#encoding utf-16\n//\n[0009]\n5 unquoted\n", "line 4: text id 5 without a quoted text"},
      {"strings/170.txt", "#encoding ansi\nstray\n[0009]\n", "line 2: text before the section line"},
      {"strings/170.txt", "#encoding utf-16\n//\n[00c0]\n\xFF\n", "not UTF-8"},
      {"pngs/x-1.png", "", "a resource is named by a number or by letters, digits and underscores"},
      {"pngs/0.png", "", "resource numbers run from 1 to 65535"},
      {"pngs/5.en.png", "", "is not a language number"},
      {"pngs/5.png", "not a png", "PNGS 5 language 1033: not a PNG file"},
      {"bitmaps/5.bmp", "BM", "shorter than a BMP file header"},
      {"icons/5.ico", "ICO!!!", "not an ICO file"},
      {"xml/5.xml", "<a><b></a>", "XML 5 language 1033: the XML does not parse"},
      {"manifests/2.manifest", "<assembly>", "MANIFEST 2 language 1033: the XML does not parse"},
      {"manifests/2.xml", "<assembly/>", "not a .manifest file"},
      {"sounds/5.wav", "", "not a resource folder"},
      {"xml/5.txt", "", "not a .xml file"},
  };
  for (const Case& c : cases) {
    const std::string src = dir_ + "/src";
    // The previous row left its faulty file here; without this step its error could appear among
    // this row's messages.
    fs::remove_all(src);
    Write("src/" + std::string(c.file), Bytes(c.content));
    const std::string out = dir_ + "/out.qvrs";
    EXPECT_EQ(Tool({"build", src, out}), 1) << c.file << ": " << c.content;
    EXPECT_NE(err_.find(c.message), std::string::npos) << c.content << "\n" << err_;
    // The output has the same name in all rows, so a section written by one row would make the
    // check fail from there on.
    EXPECT_FALSE(fs::exists(out)) << c.content;
  }
  // The same resource from two files.
  fs::remove_all(dir_ + "/src");
  // A name without a language means 1033, so 7.xml and 7.1033.xml both make XML 7 language 1033.
  // The contents differ, and build has to refuse instead of picking one.
  Write("src/xml/7.xml", Bytes("<a/>"));
  Write("src/xml/7.1033.xml", Bytes("<b/>"));
  EXPECT_EQ(Tool({"build", dir_ + "/src", dir_ + "/out.qvrs"}), 1);
  EXPECT_NE(err_.find("XML 7 language 1033 is also made by"), std::string::npos) << err_;
}

// The tables' texts by the reader's rules: the cases its description lists.
TEST_F(RcToolTest, TablesReadAsTheReaderReadsThem) {
  // Covers comments behind the section line and behind an entry, a leading zero, blanks and a tab
  // around an id, a text in two pieces, a text across a line break, a repeated id and an empty
  // text.
  const std::string table =
      "#encoding ansi\n"
      "// Language Code = 0x0009\n"
      "[0009] // English\n"
      "2000 \"two thousand\"\n"
      "\t 0420\t\"leading zero and blanks\"\n"
      "21 \"two \"\n"
      "   \"pieces\"  // joined\n"
      "22 \"a line\n"
      "break\"\n"
      "23 \"first\"\n"
      "23 \"second\"\n"
      "24 \"\"\n";
  Write("src/strings/170.txt", Bytes(table));
  ASSERT_EQ(Tool({"build", dir_ + "/src", dir_ + "/t.qvrs"}), 0) << err_;
  ASSERT_EQ(Tool({"dump", dir_ + "/t.qvrs"}), 0) << err_;
  // Compared as a whole, so a surplus line fails too. 0420 prints as 420, the pieces of 21 become
  // one text, and the break in 22 is CR LF although the source has LF. Both texts of 23 stay in
  // source order, which makes 7 texts for 6 ids.
  EXPECT_EQ(out_,
            "// STRINGS 170 language 1033: 8-bit table, section [0009], 7 texts\n"
            "2000 \"two thousand\"\n"
            "420 \"leading zero and blanks\"\n"
            "21 \"two pieces\"\n"
            "22 \"a line\\r\\nbreak\"\n"
            "23 \"first\"\n"
            "23 \"second\"\n"
            "24 \"\"\n");
  // One character over the limit of 400, which shows that the limit itself is the last length
  // accepted.
  Write("src/strings/170.txt", Bytes("#encoding utf-16\n//\n[0009]\n1 \"" + std::string(401, 'x') + "\"\n"));
  EXPECT_EQ(Tool({"build", dir_ + "/src", dir_ + "/t.qvrs"}), 1);
  EXPECT_NE(err_.find("line 4: the text of id 1 has 401 characters; the reader keeps 400"), std::string::npos) << err_;
}

// A link placed where an extracted file goes is replaced by the file; what it points at, outside
// the folder, keeps its bytes.
TEST_F(RcToolTest, ExtractionReplacesLinksInsteadOfWritingThroughThem) {
  const std::string out = dir_ + "/x";
  const std::string victim = dir_ + "/victim";
  std::ofstream(victim) << "keep me";
  fs::create_directories(out + "/xml");
  // The link has the very name the extraction will use, with number, language and extension, so
  // opening that path for writing would go through it to victim.
  fs::create_symlink(victim, out + "/xml/2528.1033.xml");
  ASSERT_EQ(Tool({"dump", Library(), "--extract", out}), 0) << err_;
  EXPECT_EQ(Slurp(victim), "keep me");
  // The link itself must be gone; an untouched victim alone would also result if the file had not
  // been written.
  EXPECT_FALSE(fs::is_symlink(out + "/xml/2528.1033.xml"));
  EXPECT_EQ(Slurp(out + "/xml/2528.1033.xml"), Slurp(Sources() + "/xml/2528.xml"));
  EXPECT_EQ(Slurp(out + "/manifests/2.1033.manifest"), Slurp(Sources() + "/manifests/2.manifest"));
  // Goes through the whole tree, since extraction makes a folder for each type and a staged file
  // could be left in one of them.
  for (const auto& e : fs::recursive_directory_iterator(out)) {
    EXPECT_EQ(e.path().filename().string().front() == '.', false) << "a temporary file left: " << e.path();
  }
}

// The section is written as every output is: staged under a fresh name, so that a link placed
// at the name it once took first ("OUT.tmp<pid>") is never written through.
TEST_F(RcToolTest, BuildNeverWritesThroughALinkAtItsOldTemporaryName) {
  const std::string out = dir_ + "/out.qvrs";
  const std::string victim = dir_ + "/victim";
  std::ofstream(victim) << "keep me";
  // Tool runs in this process, so getpid gives the same number the tool would see.
  fs::create_symlink(victim, out + ".tmp" + std::to_string(::getpid()));
  ASSERT_EQ(Tool({"build", Sources(), out}), 0) << err_;
  EXPECT_EQ(Slurp(victim), "keep me");
  // The output must be a regular result at its own name, not the planted link moved into place.
  EXPECT_FALSE(fs::is_symlink(out));
  EXPECT_GT(fs::file_size(out), 0u);
}

TEST_F(RcToolTest, ExtractedFilesReadInOtherTools) {
  const std::string out = dir_ + "/x";
  ASSERT_EQ(Tool({"dump", Library(), "--extract", out}), 0) << err_;
  std::string text;
  // The first checks cannot do without iconv, so its absence skips the whole test; a missing
  // pngcheck further down costs its own check alone.
  if (!HaveTool("iconv")) {
    GTEST_SKIP() << "iconv is absent";
  }
  // iconv ends with an error on a byte that the source encoding does not define, so status 0
  // already says something about the file.
  ASSERT_EQ(Shell("iconv -f CP1252 -t UTF-8 " + out + "/strings/170.3081.txt", text), 0) << text;
  // Extraction keeps the stored form, so the blanks, the leading zero and the tab are still there,
  // where dump prints a plain 420.
  EXPECT_NE(text.find("\r\n  0420\t\"Größe ©\"\r\n"), std::string::npos) << text;
  ASSERT_EQ(Shell("iconv -f CP1252 -t UTF-8 " + out + "/strings/273.3081.txt", text), 0) << text;
  EXPECT_TRUE(text.starts_with("Copyright © Zezuzir")) << text;
  // With the byte order named as UTF-16LE, iconv keeps the mark as a character, which comes out as
  // EF BB BF; with plain UTF-16 it would be consumed.
  ASSERT_EQ(Shell("iconv -f UTF-16LE -t UTF-8 " + out + "/strings/184.3081.txt", text), 0) << text;
  EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF") << "the byte-order mark";
  EXPECT_NE(text.find("169\t\"キャンセル\"\r\n"), std::string::npos) << text;
  EXPECT_EQ(Slurp(out + "/xml/2528.1033.xml"), Slurp(Sources() + "/xml/2528.xml"));
  EXPECT_EQ(Slurp(out + "/manifests/2.1033.manifest"), Slurp(Sources() + "/manifests/2.manifest"));
  // The extracted file holds language 1041, so it is looked for inside the source file, which may
  // hold the template in other languages too.
  EXPECT_NE(TemplatesOf(Slurp(Sources() + "/dialogs/254.dlg")).find(TemplatesOf(Slurp(out + "/dialogs/254.1041.dlg"))),
            std::string::npos);

  if (HaveTool("pngcheck")) {
    EXPECT_EQ(Shell("pngcheck " + out + "/pngs/101.1033.png", text), 0) << text;
  }
  // Stands after the other checks because GTEST_SKIP leaves the test at once.
  if (!HaveTool("identify")) GTEST_SKIP() << "ImageMagick's identify is absent";
  // expected is a part of what identify prints. The [1] asks for the second image, counted from 0:
  // the icon of 100 x 100 that the dump lists after the one of 32 x 32.
  struct Case {
    const char* file;
    const char* expected;
  } cases[] = {
      {"/bitmaps/168.1033.bmp", "BMP3 24x16"},
      {"/bitmaps/IDB_POSTER_NONE.1033.bmp", "13x9"},
      {"/icons/372.1033.ico", "ICO 32x32"},
      {"/icons/897.1033.ico[1]", "ICO 100x100"},
  };
  for (const Case& c : cases) {
    // The quotes keep the shell from taking [1] as a file name pattern.
    EXPECT_EQ(Shell("identify '" + out + c.file + "'", text), 0) << c.file << ": " << text;
    EXPECT_NE(text.find(c.expected), std::string::npos) << c.file << ": " << text;
  }
}

}  // namespace
}  // namespace rctool
