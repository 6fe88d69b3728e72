// The resource reader over the test library qvrestest, built with qv_embed_resources from the
// sources in platform/tests/libs/qvrestest/resources: look-ups by type, name and language,
// bitmaps and icons, through a LoadLibrary handle and a data-file handle, and damaged copies.
#include "platform/resources.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <fstream>
#include <thread>
#include <vector>

#include "file/test_root.h"
#include "loader/elf_section.h"
#include "platform/dialog_template.h"
#include "platform/errors.h"
#include "platform/loader.h"
#include "platform/memory.h"
#include "platform/text.h"
#include "resources/module_resources.h"

namespace qv::platform {
namespace {

// A file that cannot be opened gives an empty vector, not an error: the iterator over a stream
// that failed to open equals the end iterator at once.
std::vector<BYTE> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// Finds the bytes by way of LoadResource, LockResource and SizeofResource. The span is a view of
// the module's memory and owns nothing, so it must not be used after FreeLibrary. A resource that
// does not load gives an empty span.
std::span<const BYTE> Bytes(HMODULE h, HRSRC r) {
  const void* p = LockResource(LoadResource(h, r));
  return p ? std::span<const BYTE>(static_cast<const BYTE*>(p), SizeofResource(h, r)) : std::span<const BYTE>();
}

// EXPECT is used because an ASSERT returns without a value and so cannot stand in a function that
// returns one. After a failed parse the caller still gets whatever the parser left in d.
DialogTemplate Dialog(HMODULE h, HRSRC r) {
  DialogTemplate d;
  const std::span<const BYTE> b = Bytes(h, r);
  EXPECT_TRUE(ParseDialogTemplate(b.data(), b.size(), d));
  return d;
}

// Puts a private copy of qvrestest.so into the driver directory, where the loader finds it under
// its Windows name in either case. A test may write over that copy without touching the built
// library that other tests use.
class ModuleResourcesTest : public testing::TempRootTest {
 protected:
  // The base class goes first because driver_ and base_ are used straight after it. copy_file
  // throws when the source is missing or the target exists, so no test runs on an older copy.
  void SetUp() override {
    TempRootTest::SetUp();
    lib_ = driver_ + "/qvrestest.so";
    std::filesystem::copy_file(std::string(QV_TEST_LIB_DIR) + "/qvrestest.so", lib_);
    // The library's constructor writes this file when it runs, so its absence shows that a load
    // ran no code. The path has to be in the environment before the first load.
    log_ = base_ + "/constructor.log";
    ::setenv("QV_RESTEST_LOG", log_.c_str(), 1);
  }
  // The variable belongs to the whole process, so it is taken out before the next test starts.
  void TearDown() override {
    ::unsetenv("QV_RESTEST_LOG");
    TempRootTest::TearDown();
  }

  // Everything the library must answer, the same through either kind of handle.
  void ExpectTheTestResources(HMODULE h) {
    // Type names compare without case; "#170" is the number.
    HRSRC strings = FindResourceW(h, MAKEINTRESOURCEW(170), u"Strings");
    ASSERT_NE(strings, nullptr) << GetLastError();
    const std::span<const BYTE> table = Bytes(h, strings);
    for (const char16_t* type : {u"strings", u"STRINGS", u"sTrInGs"}) {
      HRSRC again = FindResourceW(h, u"#170", type);
      ASSERT_NE(again, nullptr);
      const std::span<const BYTE> b = Bytes(h, again);
      // The four-iterator form of std::equal compares the lengths too, so a table that is cut
      // short cannot pass as equal.
      EXPECT_TRUE(std::equal(table.begin(), table.end(), b.begin(), b.end())) << "type " << Utf8FromU16(type);
    }
    HRSRC narrow = FindResourceA(h, MAKEINTRESOURCEA(170), "strings");
    // The handles themselves are compared: an HRSRC is the address of the module's entry, so the
    // ANSI look-up must land on the very same entry.
    EXPECT_EQ(narrow, strings);
    // The 8-bit table as the tool wrote it: no byte-order mark, CR LF, the ANSI bytes of 1252.
    const std::string text(table.begin(), table.end());
    EXPECT_EQ(text.substr(0, 4), "////");
    EXPECT_NE(text.find("\r\n[0009]\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n  0420\t\"Gr\xF6\xDF" "e \xA9\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("\"The first line\r\nand the second\""), std::string::npos);

    // The dialog in its two languages, and the fall-backs between them.
    struct Case {
      // The low ten bits are the primary language: 0x0809 & 0x3FF = 0x009, the same as for 0x0409,
      // while 0x0407 gives 0x007, which neither variant has.
      WORD language;
      // The variant that must be chosen, as a decimal language identifier: 1033 is 0x0409 and 1041
      // is 0x0411. The typeface and the point size tell the two apart, 8 points for 1033 and 9 for
      // 1041.
      WORD expected;
      const char* why;
    } cases[] = {
        {0x0409, 1033, "exact"},
        {0x0411, 1041, "exact"},
        {0x0011, 1041, "the primary language of 0x0011 is Japanese"},
        {0x0809, 1033, "English (United Kingdom) takes another English"},
        {0x0407, 1033, "German has no variant and none is neutral: 1033"},
    };
    for (const Case& c : cases) {
      // FindResourceExW takes the type before the name, the reverse of FindResourceW. Both are
      // LPCWSTR, so swapped arguments would compile and simply find nothing.
      HRSRC r = FindResourceExW(h, RT_DIALOG, MAKEINTRESOURCEW(254), c.language);
      ASSERT_NE(r, nullptr) << c.why;
      const DialogTemplate d = Dialog(h, r);
      EXPECT_EQ(d.typeface, c.expected == 1041 ? u"ＭＳ ゴシック" : u"MS Sans Serif") << c.why;
      EXPECT_EQ(d.pointSize, c.expected == 1041 ? 9 : 8) << c.why;
    }
    // FindResourceW and an explicit language of 0 both go by this setting, so one dialog answers 9
    // points and then 8 as it changes. It ends at 0x0409 because this helper runs twice in one
    // test.
    Config().userDefaultUILanguage = 0x0411;
    EXPECT_EQ(Dialog(h, FindResourceW(h, MAKEINTRESOURCEW(254), RT_DIALOG)).pointSize, 9) << "the UI language";
    EXPECT_EQ(Dialog(h, FindResourceExW(h, RT_DIALOG, MAKEINTRESOURCEW(254), 0)).pointSize, 9);
    Config().userDefaultUILanguage = 0x0409;
    EXPECT_EQ(Dialog(h, FindResourceW(h, MAKEINTRESOURCEW(254), RT_DIALOG)).pointSize, 8);

    // The bitmap as a DIB section of its own size and format, pixel for pixel the BMP file's.
    HBITMAP bmp = static_cast<HBITMAP>(LoadImageW(h, MAKEINTRESOURCEW(168), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(bmp, nullptr) << GetLastError();
    DIBSECTION ds{};
    // GetObjectW returns the number of bytes it filled in. It fills a whole DIBSECTION only for a
    // DIB section; a device bitmap would give the size of a BITMAP.
    ASSERT_EQ(GetObjectW(bmp, sizeof ds, &ds), static_cast<int>(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmWidth, 24);
    EXPECT_EQ(ds.dsBm.bmHeight, 16);
    EXPECT_EQ(ds.dsBm.bmBitsPixel, 8);
    const std::vector<BYTE> file = ReadAll(std::string(QV_RESTEST_SOURCES) + "/bitmaps/168.bmp");
    BITMAPFILEHEADER fh;
    std::memcpy(&fh, file.data(), sizeof fh);
    // bmWidthBytes is the length of a stored row: 24 pixels of 8 bits make 24 bytes, already a
    // multiple of 4, so 24 * 16 = 384 bytes are compared.
    const std::size_t bits = std::size_t(ds.dsBm.bmWidthBytes) * 16;
    ASSERT_GE(file.size(), fh.bfOffBits + bits);
    // The comparison has no flip, so the section must keep its rows in the order in which the BMP
    // file stores them.
    EXPECT_EQ(std::memcmp(ds.dsBm.bmBits, file.data() + fh.bfOffBits, bits), 0);
    DeleteObject(bmp);

    // A named bitmap, its name in any case, as a device bitmap (monochrome stays so).
    HBITMAP poster = LoadBitmapW(h, u"idb_poster_none");
    ASSERT_NE(poster, nullptr) << GetLastError();
    BITMAP bm{};
    ASSERT_EQ(GetObjectW(poster, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 13);
    EXPECT_EQ(bm.bmHeight, 9);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    DeleteObject(poster);

    // Icons: the group's image nearest the size asked for.
    ICONINFO info{};
    HICON icon = LoadIconW(h, MAKEINTRESOURCEW(897));
    ASSERT_NE(icon, nullptr) << GetLastError();
    // GetIconInfo makes two new bitmaps for the caller at each call, which is why both are deleted
    // after each query, apart from the icon itself.
    ASSERT_TRUE(GetIconInfo(icon, &info));
    EXPECT_EQ(GetObjectW(info.hbmColor, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 32) << "LoadIcon takes the 32 x 32 image, not the 100 x 100 one";
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    EXPECT_EQ(LoadIconW(h, MAKEINTRESOURCEW(897)), icon) << "shared";
    EXPECT_TRUE(DestroyIcon(icon));
    HICON big = static_cast<HICON>(LoadImageW(h, MAKEINTRESOURCEW(897), IMAGE_ICON, 96, 96, 0));
    ASSERT_NE(big, nullptr);
    ASSERT_TRUE(GetIconInfo(big, &info));
    GetObjectW(info.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 96) << "the 100 x 100 image, made 96 x 96";
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    EXPECT_TRUE(DestroyIcon(big));
    // LoadImageW without LR_SHARED gave this icon to the caller alone, so the first DestroyIcon
    // ends it and a second one must be refused.
    EXPECT_FALSE(DestroyIcon(big));
  }

  std::string lib_, log_;
};

// The order of the two loads matters. Once the constructor has run the log exists, so the
// data-file load and the check that there is no log have to come first.
TEST_F(ModuleResourcesTest, DataFileHandleReadsTheResourcesWithoutRunningTheLibrary) {
  HMODULE data = LoadLibraryExW(u"QVRESTEST.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(data, nullptr) << GetLastError();
  ExpectTheTestResources(data);
  EXPECT_TRUE(FreeLibrary(data));
  EXPECT_FALSE(detail::HasModuleResources(data)) << "the section goes with its module";
  EXPECT_FALSE(std::filesystem::exists(log_)) << "the library's constructor ran";

  // The same through LoadLibrary, which does run it: the log shows the check above could fail.
  HMODULE loaded = LoadLibraryW(u"qvrestest.dll");
  ASSERT_NE(loaded, nullptr) << GetLastError();
  EXPECT_EQ(Slurp(log_), "qvrestest constructor ran\n");
  ExpectTheTestResources(loaded);
  EXPECT_TRUE(FreeLibrary(loaded));
}

// Each resource's bytes are read from the file when first asked for: every entry must read as
// the whole section (read at once, the reader's first form) holds it, through either handle.
TEST_F(ModuleResourcesTest, EveryResourceReadsAsTheWholeSectionHoldsIt) {
  // The section is read here in one piece and parsed into a second list of entries. The loop pairs
  // both lists by index, so the two readers must also agree on the order of the directory.
  std::vector<BYTE> section;
  ASSERT_EQ(ReadResourceSection(lib_, section), 0u);
  std::vector<ResourceEntry> entries;
  std::string why;
  ASSERT_TRUE(ParseResourceSection(section, entries, &why)) << why;
  // Guards against a pass without any work: with an empty directory the loop below would compare
  // nothing.
  ASSERT_GT(entries.size(), 3u);
  for (DWORD flags : {DWORD{LOAD_LIBRARY_AS_DATAFILE}, DWORD{0}}) {
    HMODULE h = LoadLibraryExW(u"QVRESTEST.DLL", nullptr, flags);
    ASSERT_NE(h, nullptr) << GetLastError();
    auto r = detail::ResourcesOf(h);
    ASSERT_TRUE(r && r->sound);
    ASSERT_EQ(r->entries.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const ResourceEntry& e = r->entries[i];
      // An HRSRC is the address of an entry in the module's own table, so each entry can be
      // reached without a look-up by name. The address has to come from r->entries; the entries
      // parsed locally are foreign to the module.
      const auto h2 = reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(&e));
      const std::span<const BYTE> got = Bytes(h, h2);
      // An entry's offset counts from the start of the section, so it indexes the section's bytes
      // directly.
      const std::span<const BYTE> want = std::span<const BYTE>(section).subspan(entries[i].offset, entries[i].size);
      EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin(), want.end()))
          << "entry " << i << " (" << DescribeResource(e) << "), flags " << flags;
      EXPECT_EQ(Bytes(h, h2).data(), got.data()) << "a resource stays where it was first read";
    }
    FreeLibrary(h);
  }
}

// A file written over after its directory was read holds other bytes than the directory
// describes: a resource not read before then is refused, one read before keeps its bytes.
TEST_F(ModuleResourcesTest, AResourceOfAFileWrittenOverIsRefused) {
  HMODULE h = LoadLibraryExW(u"QVRESTEST.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(h, nullptr) << GetLastError();
  HRSRC strings = FindResourceW(h, MAKEINTRESOURCEW(170), u"Strings");
  ASSERT_NE(strings, nullptr) << GetLastError();
  // Bytes is called twice, yet begin and end belong together because a resource stays where it was
  // first read. The vector is a copy, so the later comparison does not set the module's bytes
  // against themselves.
  const std::vector<BYTE> table(Bytes(h, strings).begin(), Bytes(h, strings).end());
  ASSERT_FALSE(table.empty());
  // The bitmap is looked up but not loaded, so its first read falls after the write. Type number 2
  // is RT_BITMAP.
  HRSRC bitmap = FindResourceW(h, MAKEINTRESOURCEW(168), MAKEINTRESOURCEW(2));
  ASSERT_NE(bitmap, nullptr) << GetLastError();

  std::vector<BYTE> bytes = ReadAll(lib_);
  // File times move in clock ticks: the write must fall in a later one than the directory's read.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  {
    // Opening for both input and output keeps the existing contents. One byte at the very end is
    // inverted, so the file keeps its length and a check of the size alone would not notice the
    // change.
    std::fstream f(lib_, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(static_cast<std::streamoff>(bytes.size()) - 1);
    f.put(static_cast<char>(bytes.back() ^ 0xFF));
  }
  // Clears the last error, so that the code checked below can only come from this LoadResource.
  SetLastError(0);
  EXPECT_EQ(LoadResource(h, bitmap), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_DATA_NOT_FOUND);
  const std::span<const BYTE> again = Bytes(h, strings);
  EXPECT_TRUE(std::equal(again.begin(), again.end(), table.begin(), table.end()));
  FreeLibrary(h);
}

TEST_F(ModuleResourcesTest, MissingResourcesAndForeignHandles) {
  HMODULE h = LoadLibraryExW(u"qvrestest.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(h, nullptr);
  struct Case {
    LPCWSTR type;
    LPCWSTR name;
    // 0 marks a look-up that must succeed. The loop sets the last error to 0 before each call, so
    // a successful look-up must also leave it untouched.
    DWORD error;
    const char* why;
  } cases[] = {
      {u"NOSUCHTYPE", MAKEINTRESOURCEW(170), ERROR_RESOURCE_TYPE_NOT_FOUND, "unknown type"},
      {u"Strings", MAKEINTRESOURCEW(171), ERROR_RESOURCE_NAME_NOT_FOUND, "unknown number"},
      {u"Strings", u"#0", ERROR_RESOURCE_NAME_NOT_FOUND, "#0 is no number"},
      {u"Strings", u"#70000", ERROR_RESOURCE_NAME_NOT_FOUND, "#70000 is out of range"},
      {u"Strings", u"", ERROR_RESOURCE_NAME_NOT_FOUND, "empty name"},
      {RT_BITMAP, u"IDB_POSTER", ERROR_RESOURCE_NAME_NOT_FOUND, "names match whole"},
      {u"#14", MAKEINTRESOURCEW(372), 0, "#14 is RT_GROUP_ICON"},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    HRSRC r = FindResourceW(h, c.name, c.type);
    EXPECT_EQ(r == nullptr, c.error != 0) << c.why;
    EXPECT_EQ(GetLastError(), c.error) << c.why;
  }

  // An HRSRC belongs to its module.
  HMODULE other = LoadLibraryExW(u"qvrestest.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  // The entry belongs to h. The same file is loaded a second time as other, but with a table of
  // its own, so this address means nothing there.
  HRSRC r = FindResourceW(h, MAKEINTRESOURCEW(254), RT_DIALOG);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(LoadResource(other, r), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(SizeofResource(other, r), 0u);
  // One byte further on still lies within the table's memory, so a range check alone would let it
  // through. The address must be exactly that of an entry.
  EXPECT_EQ(LoadResource(h, reinterpret_cast<HRSRC>(reinterpret_cast<BYTE*>(r) + 1)), nullptr) << "inside an entry";
  // FALSE is the success answer of FreeResource, unlike that of most Win32 calls.
  EXPECT_FALSE(FreeResource(LoadResource(h, r)));
  EXPECT_NE(LockResource(LoadResource(h, r)), nullptr) << "FreeResource frees nothing";
  FreeLibrary(other);
  FreeLibrary(h);

  // A library without a resource section, and the program itself (none either).
  std::filesystem::copy_file(std::string(QV_TEST_LIB_DIR) + "/qvtestlib.so", driver_ + "/qvtestlib.so");
  HMODULE plain = LoadLibraryExW(u"qvtestlib.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(FindResourceW(plain, MAKEINTRESOURCEW(1), RT_DIALOG), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_DATA_NOT_FOUND);
  FreeLibrary(plain);
  // A null module stands for the program itself.
  EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(1), RT_DIALOG), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_DATA_NOT_FOUND);
  EXPECT_EQ(LoadImageW(nullptr, u"x.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
}

// A template copied into global memory and grown there, as the group dialog's owner does:
// the item offsets of the description say where to move the buttons.
TEST_F(ModuleResourcesTest, TemplateCopiedAndGrownInMemory) {
  HMODULE h = LoadLibraryExW(u"qvrestest.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(h, nullptr);
  HRSRC r = FindResourceW(h, MAKEINTRESOURCEW(113), RT_DIALOG);
  ASSERT_NE(r, nullptr);
  const DWORD size = SizeofResource(h, r);
  HGLOBAL copy = GlobalAlloc(GMEM_FIXED, size);
  ASSERT_NE(copy, nullptr);
  auto* bytes = static_cast<BYTE*>(GlobalLock(copy));
  std::memcpy(bytes, LockResource(LoadResource(h, r)), size);
  // The module can go at this point because the template has been copied; nothing below may use r
  // any more.
  FreeLibrary(h);

  DialogTemplate d;
  ASSERT_TRUE(ParseDialogTemplate(bytes, size, d));
  DLGTEMPLATEEX head;
  // The header is copied out, changed and copied back, so the code does not depend on how the
  // bytes are aligned.
  std::memcpy(&head, bytes, sizeof head);
  ASSERT_EQ(head.cDlgItems, 2);
  // The growth in dialog units. The positions expected below show it to be 54 and 35, from a
  // template of 186 x 95: 240 - 186 = 54 and 130 - 95 = 35.
  const SHORT dx = static_cast<SHORT>(240 - head.cx), dy = static_cast<SHORT>(130 - head.cy);
  head.cx = 240;
  head.cy = 130;
  std::memcpy(bytes, &head, sizeof head);
  for (const DialogItem& item : d.items) {
    DLGITEMTEMPLATEEX t;
    // item.offset is where the item's fixed part starts in the template. Only that part is
    // rewritten, so the texts behind it and the total size stay the same and the copy needs no
    // more room.
    std::memcpy(&t, bytes + item.offset, sizeof t);
    t.x = static_cast<SHORT>(t.x + dx);
    t.y = static_cast<SHORT>(t.y + dy);
    std::memcpy(bytes + item.offset, &t, sizeof t);
  }
  DialogTemplate grown;
  ASSERT_TRUE(ParseDialogTemplate(bytes, size, grown));
  EXPECT_EQ(grown.cx, 240);
  EXPECT_EQ(grown.cy, 130);
  ASSERT_EQ(grown.items.size(), 2u);
  // The old position plus the growth: 84 + 54 = 138 across and 74 + 35 = 109 down.
  EXPECT_EQ(grown.items[0].x, 84 + 54);
  EXPECT_EQ(grown.items[0].y, 74 + 35);
  EXPECT_EQ(grown.items[1].x, 134 + 54);
  EXPECT_EQ(grown.items[1].text, DialogField::Text(u"Cancel"));
  GlobalUnlock(copy);
  GlobalFree(copy);
}

TEST_F(ModuleResourcesTest, IconImagesAndGroupDirectories) {
  HMODULE h = LoadLibraryExW(u"qvrestest.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(h, nullptr);
  HRSRC g = FindResourceW(h, MAKEINTRESOURCEW(897), RT_GROUP_ICON);
  ASSERT_NE(g, nullptr);
  auto* dir = static_cast<BYTE*>(LockResource(LoadResource(h, g)));
  struct Case {
    int cx, cy;
    // Width of the image that must be chosen. 0 x 0 means the default size, 32. For 48 the 32
    // image is 16 away and the 100 image 52, so 32 wins; 256 gets the largest there is.
    BYTE width;
  } cases[] = {{0, 0, 32}, {32, 32, 32}, {48, 48, 32}, {100, 100, 100}, {256, 256, 100}};
  std::vector<GRPICONDIRENTRY> entries;
  ASSERT_TRUE(CheckIconGroup(Bytes(h, g), entries, nullptr));
  for (const Case& c : cases) {
    // The look-up answers with an image's resource number, not its place in the group, so the
    // entry is searched for by nId to learn its width.
    const int id = LookupIconIdFromDirectoryEx(dir, TRUE, c.cx, c.cy, 0);
    const GRPICONDIRENTRY* e = nullptr;
    for (const GRPICONDIRENTRY& x : entries)
      if (x.nId == id) e = &x;
    ASSERT_NE(e, nullptr) << c.cx;
    EXPECT_EQ(e->bWidth, c.width) << "asked for " << c.cx << " x " << c.cy;
  }
  FreeLibrary(h);

  // A 32-bit image keeps its alpha at its own size; any image can be stretched.
  std::vector<BYTE> image(40 + 2 * 2 * 4 + 2 * 4, 0);
  // The height is 4 for an image of 2 rows because an icon's header counts the colour rows and the
  // mask rows together. The size is 40 bytes of header, 2 * 2 * 4 = 16 of colour and two mask rows
  // padded to 4 bytes each: 64 in all.
  BITMAPINFOHEADER hd{40, 2, 4, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  std::memcpy(image.data(), &hd, sizeof hd);
  // The fourth byte of each pixel is its alpha. The four values differ, so the comparison below
  // fails if alpha is dropped or filled in.
  const BYTE pixels[16] = {10, 20, 30, 0x80, 40, 50, 60, 0xFF, 1, 2, 3, 0x00, 4, 5, 6, 0x40};
  std::memcpy(image.data() + 40, pixels, sizeof pixels);
  HICON icon = CreateIconFromResourceEx(image.data(), static_cast<DWORD>(image.size()), TRUE, 0x00030000, 0, 0, 0);
  ASSERT_NE(icon, nullptr) << GetLastError();
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  DIBSECTION ds{};
  ASSERT_EQ(GetObjectW(info.hbmColor, sizeof ds, &ds), static_cast<int>(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmWidth, 2);
  EXPECT_EQ(ds.dsBm.bmHeight, 2);
  EXPECT_EQ(std::memcmp(ds.dsBm.bmBits, pixels, sizeof pixels), 0);
  // An icon's hotspot is its centre: 2 / 2 = 1.
  EXPECT_EQ(info.xHotspot, 1u);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  EXPECT_TRUE(DestroyIcon(icon));
  HICON big = CreateIconFromResourceEx(image.data(), static_cast<DWORD>(image.size()), TRUE, 0x00030000, 8, 6, 0);
  ASSERT_NE(big, nullptr);
  ASSERT_TRUE(GetIconInfo(big, &info));
  BITMAP bm{};
  // The mask is what gets measured: it has to be stretched to 8 x 6 along with the colour image
  // and stay at one bit per pixel.
  GetObjectW(info.hbmMask, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 8);
  EXPECT_EQ(bm.bmHeight, 6);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  DestroyIcon(big);
  // 63 of the 64 bytes, so the last mask row is cut. The length has to be checked against what the
  // header promises.
  EXPECT_EQ(CreateIconFromResourceEx(image.data(), static_cast<DWORD>(image.size()) - 1, TRUE, 0x00030000, 0, 0, 0),
            nullptr)
      << "a mask row short";
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  EXPECT_EQ(CreateIconFromResourceEx(image.data(), static_cast<DWORD>(image.size()), FALSE, 0x00030000, 0, 0, 0),
            nullptr)
      << "cursors";
}

// Damaged copies of the library: each fails every look-up with ERROR_RESOURCE_DATA_NOT_FOUND
// and reads nothing outside the file.
TEST_F(ModuleResourcesTest, DamagedSectionsFailEveryLookup) {
  // The section is located in the built file through the ELF reader, so the offsets below move
  // with the library and need no fixed numbers.
  detail::InspectedFile file;
  ASSERT_EQ(file.Open(lib_), 0u);
  detail::ElfRange range;
  ASSERT_EQ(detail::FindElfSection(file.Reader(), file.Size(), QV_RSRC_SECTION, range), detail::ElfLookup::kFound);
  const std::vector<BYTE> original = ReadAll(lib_);
  const std::size_t at = static_cast<std::size_t>(range.offset);
  QV_RSRC_HEADER header;
  std::memcpy(&header, original.data() + at, sizeof header);
  const std::size_t firstEntry = at + sizeof header;
  // Overwrites four bytes in place and checks no bounds, so each offset passed in must lie inside
  // the file.
  auto put32 = [](std::vector<BYTE>& b, std::size_t off, DWORD v) { std::memcpy(b.data() + off, &v, 4); };

  struct Case {
    const char* why;
    // The edits go by byte offset. From the section's start, 8 holds the number of entries and 16
    // the size described; within an entry, 0 is the type, 4 the name and 12 the offset of the
    // data.
    std::function<void(std::vector<BYTE>&)> damage;
  } cases[] = {
      {"the file ends inside the section", [&](std::vector<BYTE>& b) { b.resize(at + range.size / 2); }},
      {"another magic", [&](std::vector<BYTE>& b) { b[at] ^= 0xFF; }},
      {"more entries than the section holds", [&](std::vector<BYTE>& b) { put32(b, at + 8, 0x10000000); }},
      {"the directory describes more than the section",
       [&](std::vector<BYTE>& b) { put32(b, at + 16, static_cast<DWORD>(range.size) + 8); }},
      {"an entry's data past the section",
       [&](std::vector<BYTE>& b) { put32(b, firstEntry + 12, static_cast<DWORD>(range.size) - 2); }},
      {"an entry's data over the directory", [&](std::vector<BYTE>& b) { put32(b, firstEntry + 12, 0); }},
      {"a name outside the name pool", [&](std::vector<BYTE>& b) {
         // The flag makes the field an offset into the name pool. The pool is cbNames bytes long,
         // so cbNames + 2 points past its end.
         put32(b, firstEntry + 4, QV_RSRC_NAMED | (header.cbNames + 2));
       }},
      {"type number 0", [&](std::vector<BYTE>& b) { put32(b, firstEntry, 0); }},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case starts again from the intact bytes, so one damage never hides another.
    std::vector<BYTE> bytes = original;
    c.damage(bytes);
    const std::string name = "damaged" + std::to_string(n++);
    // The stream is a temporary: it is closed at the end of this statement, so the whole file is
    // on disk before it is loaded.
    std::ofstream(driver_ + "/" + name + ".so", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    HMODULE h = LoadLibraryExW(U16FromUtf8(name).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    // Loading a damaged copy as a data file must still succeed; the damage shows in the look-ups.
    ASSERT_NE(h, nullptr) << c.why;
    SetLastError(0);
    EXPECT_EQ(FindResourceW(h, MAKEINTRESOURCEW(170), u"Strings"), nullptr) << c.why;
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_DATA_NOT_FOUND) << c.why;
    EXPECT_EQ(LoadImageW(h, MAKEINTRESOURCEW(168), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION), nullptr) << c.why;
    FreeLibrary(h);
  }
}

}  // namespace
}  // namespace qv::platform
