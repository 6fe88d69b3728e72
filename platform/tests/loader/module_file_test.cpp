// A chosen plug-in file checked and copied without loading it or following a link; and the
// version records written before SpecialBuild and Comments joined.
#include "platform/module_file.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "file/test_root.h"
#include "platform/errors.h"
#include "platform/loader.h"
#include "platform/version.h"

namespace qv::platform {
namespace {

class ModuleFileTest : public testing::TempRootTest {
 protected:
  void SetUp() override {
    TempRootTest::SetUp();
    // The built library stays outside the test root, so its bytes remain the reference that every
    // copy is compared with.
    lib_ = std::string(QV_TEST_LIB_DIR) + "/qvtestlib.so";
    std::filesystem::copy_file(lib_, root_ + "/c/plugin.so");
    std::filesystem::copy_file(std::string(QV_TEST_LIB_DIR) + "/QvNoVersion.so", root_ + "/c/noversion.so");
    std::filesystem::create_directories(root_ + "/c/folder.so");
    std::filesystem::create_symlink(root_ + "/c/plugin.so", root_ + "/c/link.so");
    Touch(root_ + "/c/text.so", "just some text, not ELF");
    // The first 64 bytes are the whole ELF header of a 64-bit object: the magic is right, but the
    // tables its offsets point to lie past the end of the file.
    Touch(root_ + "/c/header.so", std::string(Slurp(lib_), 0, 64));
    ::mkfifo((root_ + "/c/fifo.so").c_str(), 0600);
  }
  // Returns bare names in whatever order the directory yields them, so a caller may rely on the
  // count but not on positions.
  std::vector<std::string> Listing(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
  }
  std::string lib_;
};

TEST_F(ModuleFileTest, ChecksWhatTheFileIsWithoutLoadingIt) {
  struct Case {
    const char16_t* path;
    ModuleFileCheck expected;
    const char* why;
  } cases[] = {
      {u"C:\\plugin.dll", ModuleFileCheck::kModule, "the DLL name finds the shared object with its record"},
      {u"C:\\plugin.so", ModuleFileCheck::kModule, "the file itself"},
      {u"C:\\noversion.so", ModuleFileCheck::kNoVersionRecord, "a shared object of someone else"},
      {u"C:\\link.so", ModuleFileCheck::kNotRegularFile, "a link, even to a good module"},
      {u"C:\\folder.so", ModuleFileCheck::kNotRegularFile, "a folder"},
      {u"C:\\fifo.so", ModuleFileCheck::kNotRegularFile, "a pipe never blocks the check"},
      {u"C:\\text.so", ModuleFileCheck::kNotSharedObject, "not ELF"},
      {u"C:\\header.so", ModuleFileCheck::kNotSharedObject, "the ELF header without its sections"},
      {u"C:\\absent.so", ModuleFileCheck::kMissing, "no file"},
      {u"\\\\server\\share\\x.dll", ModuleFileCheck::kMissing, "a path that does not map"},
  };
  // Opening a pipe for reading normally waits for a writer, so a check that opened fifo.so before
  // looking at its kind would hang here instead of failing an expectation.
  for (const Case& c : cases) EXPECT_EQ(CheckModuleFile(c.path), c.expected) << c.why;
  // This lookup finds only modules that are already loaded, so null shows that the kModule answers
  // above came from reading the file.
  EXPECT_EQ(GetModuleHandleW(u"plugin.dll"), nullptr) << "nothing was loaded";
}

TEST_F(ModuleFileTest, CopyReplacesTheTargetWholeAndNeverWritesThroughALink) {
  std::filesystem::create_directories(root_ + "/c/drv");
  Touch(root_ + "/c/drv/plugin.so", "the older copy");
  ASSERT_EQ(CopyModuleFile(u"C:\\plugin.so", u"C:\\drv\\plugin.so"), 0u);
  EXPECT_EQ(Slurp(root_ + "/c/drv/plugin.so"), Slurp(lib_));

  // A link planted at the target is replaced; what it pointed at keeps its bytes.
  Touch(root_ + "/c/victim", "keep me");
  // A copy that simply opened the target path for writing would follow this link and overwrite
  // victim. The three expectations after the copy cover the victim's bytes, the kind of the new
  // entry and its content.
  std::filesystem::create_symlink(root_ + "/c/victim", root_ + "/c/drv/planted.so");
  ASSERT_EQ(CopyModuleFile(u"C:\\plugin.so", u"C:\\drv\\planted.so"), 0u);
  EXPECT_EQ(Slurp(root_ + "/c/victim"), "keep me");
  EXPECT_FALSE(std::filesystem::is_symlink(root_ + "/c/drv/planted.so"));
  EXPECT_EQ(Slurp(root_ + "/c/drv/planted.so"), Slurp(lib_));

  struct Refused {
    const char16_t* source;
    DWORD error;
    const char* why;
  } refused[] = {
      {u"C:\\link.so", ERROR_ACCESS_DENIED, "the source is a link"},
      {u"C:\\text.so", ERROR_BAD_EXE_FORMAT, "the source is no module"},
      {u"C:\\noversion.so", ERROR_BAD_EXE_FORMAT, "the source has no version record"},
      {u"C:\\absent.so", ERROR_FILE_NOT_FOUND, "no source"},
  };
  // The target still holds the good copy made in the first step. A copy that truncated the target
  // before judging the source would lose it, so the bytes are compared after each refusal.
  for (const Refused& r : refused) {
    // The errors follow the verdicts of the check: a link is denied, text.so and noversion.so
    // share the bad-format error although their verdicts differ, and an absent source is reported
    // as not found.
    EXPECT_EQ(CopyModuleFile(r.source, u"C:\\drv\\plugin.so"), r.error) << r.why;
    EXPECT_EQ(Slurp(root_ + "/c/drv/plugin.so"), Slurp(lib_)) << r.why << ": the target keeps its bytes";
  }
  // The two entries are plugin.so and planted.so. The count has to be taken before the next copy,
  // which adds a third.
  EXPECT_EQ(Listing(root_ + "/c/drv").size(), 2u) << "no temporary file is left beside the target";

  // A module named as the driver names it lands under the name the loader finds.
  ASSERT_EQ(CopyModuleFile(u"C:\\plugin.so", u"C:\\drv\\NEW.DLL"), 0u);
  // Only the extension is changed: NEW.DLL becomes NEW.so, and the stem keeps its capitals, which
  // matters on a case-sensitive file system.
  EXPECT_EQ(Slurp(root_ + "/c/drv/NEW.so"), Slurp(lib_));
}

TEST_F(ModuleFileTest, RecordsOfTheFirstLayoutStillRead) {
  // The same library with its record marked as the eight-string layout: the two later strings
  // read as empty, the others as before.
  std::string bytes = Slurp(lib_);
  // The array has no terminator, hence the explicit length of 4 where it is turned into a string.
  const char magic[] = {'Q', 'V', 'V', 'R'};
  // This takes the first match in the whole library. The size comparison below guards against the
  // four letters turning up somewhere else by chance.
  const std::size_t at = bytes.find(std::string(magic, 4));
  ASSERT_NE(at, std::string::npos);
  DWORD size = 0;
  // The size field follows the four magic bytes directly. It is copied out because its offset in
  // the file need not be aligned for a DWORD.
  std::memcpy(&size, bytes.data() + at + 4, 4);
  ASSERT_EQ(size, sizeof(QV_VERSION_RECORD));
  const DWORD v1 = static_cast<DWORD>(QV_VERSION_RECORD_V1_SIZE);
  // Only the stated size changes and the file keeps its length, so the bytes after the shortened
  // record are still there. The reader has to go by the size to leave them out.
  std::memcpy(bytes.data() + at + 4, &v1, 4);
  Touch(root_ + "/c/old.so", bytes);

  // The first call gives the block size that the second one needs, and zero means no readable
  // record.
  const DWORD n = GetFileVersionInfoSizeW(u"C:\\old.so", nullptr);
  ASSERT_GT(n, 0u) << GetLastError();
  std::vector<BYTE> block(n);
  ASSERT_TRUE(GetFileVersionInfoW(u"C:\\old.so", 0, n, block.data()));
  void* p = nullptr;
  UINT len = 0;
  // The query hands back a pointer into block instead of a copy, so block must outlive each use of
  // p.
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\StringFileInfo\\040904b0\\FileVersion", &p, &len));
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(p)), u"3.1.0.0");
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\StringFileInfo\\040904b0\\Comments", &p, &len));
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(p)), u"");
  EXPECT_EQ(CheckModuleFile(u"C:\\old.so"), ModuleFileCheck::kModule);

  // Any other size is not a record.
  const DWORD odd = v1 + 8;
  std::memcpy(bytes.data() + at + 4, &odd, 4);
  Touch(root_ + "/c/odd.so", bytes);
  EXPECT_EQ(GetFileVersionInfoSizeW(u"C:\\odd.so", nullptr), 0u);
  EXPECT_EQ(CheckModuleFile(u"C:\\odd.so"), ModuleFileCheck::kNoVersionRecord);
}

}  // namespace
}  // namespace qv::platform
