// Feature-set loading, the call order of the three phases, output and render module loading.
#include <gtest/gtest.h>

#include <string>

#include "job_fixture.h"

namespace {

using jobtest::JobTest;

constexpr DWORD kLoad = MODULE_FLAG_LOAD;

// Only the hook calls, in the order they came: "set#index:hook:phase;".
std::string Hooks(const std::string& log, const std::string& hook) {
  // Each entry, the last included, has to end in ';': that is what brings pos to log.size() and
  // ends the loop.
  std::string out;
  size_t pos = 0;
  while (pos < log.size()) {
    size_t end = log.find(';', pos);
    std::string item = log.substr(pos, end - pos);
    // The colons on both sides make the whole hook name match. "CRecWrapSet#3:StartDoc:0" contains
    // ":StartDoc:" and is kept for "StartDoc", while "Doc" would match nothing.
    if (item.find(":" + hook + ":") != std::string::npos) out += item + ";";
    pos = end + 1;
  }
  return out;
}

TEST_F(JobTest, RecordsWithoutLoadFlagAreSkippedAndIndexesAreRecordNumbers) {
  InstallLibrary("QWRP31RT");
  SetRecord("FeatureSet1", "QWRP31RT.dll", "CRecFeatureSet", kLoad);
  // Without the load flag this record is passed over, but loading goes on and later records keep
  // their numbers. So position 1 of ppSets holds the set with index 3, and the two numbers must
  // not be mixed up.
  SetRecord("FeatureSet2", "QWRP31RT.dll", "CRecPlainSet", 0);
  SetRecord("FeatureSet3", "QWRP31RT.dll", "CRecPlainSet", kLoad);
  auto job = MakeJob();
  FEATURESET_LIST* sets = job->GetFeatureSets();
  ASSERT_EQ(sets->count, 2u);
  EXPECT_EQ(sets->ppSets[0]->GetIndex(), 1);
  EXPECT_EQ(sets->ppSets[1]->GetIndex(), 3);
  // Both were attached after loading.
  EXPECT_EQ(Log("QWRP31RT"), "CRecFeatureSet#1:SetPrintJob:0;CRecPlainSet#3:SetPrintJob:0;");
}

TEST_F(JobTest, DriverNameIsCutAtItsFirstComma) {
  auto job = MakeJob();
  EXPECT_EQ(std::u16string(job->GetJobIdentity()->szDriverName), u"QV Test Driver");
}

// The main set with its priorities, then a wrapped plug-in (the wrapper's 9999/1000/1), with
// feature modules without priorities in between: the modules are never called.
TEST_F(JobTest, CallOrderFollowsPrioritiesThenLoadOrder) {
  InstallLibrary("QWRP31RT");
  SetRecord("FeatureSet1", "QWRP31RT.dll", "CRecFeatureSet", kLoad);
  SetRecord("FeatureSet2", "QWRP31RT.dll", "CRecPlainSet", kLoad);
  SetRecord("FeatureSet3", "QWRP31RT.dll", "CRecWrapSet", kLoad);
  auto job = MakeJob();
  // Loading has already logged a SetPrintJob entry for each attached set, CRecPlainSet included.
  // Left in the log, it would break the last check, which wants no trace of that class.
  ClearLog("QWRP31RT");
  job->JobStartDoc(false);
  job->JobEndDoc();
  DRAW_FILLRECT rect{};
  // The document has ended by now, yet the drawing call is still dispatched to the sets.
  job->DispatchFillRect(&rect);
  const std::string log = Log("QWRP31RT");
  // The wrapped set was loaded last but opens phase 0 and follows the main set in phase 1, so load
  // order alone does not decide.
  EXPECT_EQ(Hooks(log, "StartDoc"),
            "CRecWrapSet#3:StartDoc:0;CRecFeatureSet#1:StartDoc:1;CRecWrapSet#3:StartDoc:1;"
            "CRecWrapSet#3:StartDoc:2;");
  // Unlike at StartDoc, the main set also takes part in phase 0 here, after the wrapped set.
  EXPECT_EQ(Hooks(log, "EndDoc"),
            "CRecWrapSet#3:EndDoc:0;CRecFeatureSet#1:EndDoc:0;CRecFeatureSet#1:EndDoc:1;"
            "CRecWrapSet#3:EndDoc:1;CRecWrapSet#3:EndDoc:2;");
  EXPECT_EQ(Hooks(log, "FillRect"), "CRecFeatureSet#1:FillRect:1;");
  EXPECT_EQ(log.find("CRecPlainSet"), std::string::npos) << log;
}

TEST_F(JobTest, MissingOptionalLibraryEndsLoadingQuietly) {
  InstallLibrary("QWRP31RT");
  SetRecord("FeatureSet1", "QWRP31RT.dll", "CRecFeatureSet", kLoad);
  // Not installed and not marked as required. Loading stops here instead of skipping the record:
  // record 3 names an installed library, and still only one set is counted.
  SetRecord("FeatureSet2", "QWNO31RT.dll", "CRecPlainSet", kLoad);
  SetRecord("FeatureSet3", "QWRP31RT.dll", "CRecPlainSet", kLoad);
  auto job = MakeJob();
  EXPECT_EQ(job->GetFeatureSets()->count, 1u);
}

// Sets loaded before a failure are attached before anything can dispatch to them.
TEST_F(JobTest, SetsLoadedBeforeAFailureAreAttached) {
  InstallLibrary("QWRP31RT");
  SetRecord("FeatureSet1", "QWRP31RT.dll", "CRecFeatureSet", kLoad);
  // The library loads but has no such class, so the failure comes after record 1 has already
  // produced its set.
  SetRecord("FeatureSet2", "QWRP31RT.dll", "CNoSuchClass", kLoad);
  auto job = MakeJob();
  ASSERT_EQ(job->GetFeatureSets()->count, 1u);
  EXPECT_EQ(Log("QWRP31RT"), "CRecFeatureSet#1:SetPrintJob:0;");
}

TEST_F(JobTest, RequiredLibraryMissingFailsTheLoading) {
  SetRecord("FeatureSet1", "QWNO31RT.dll", "CRecFeatureSet", kLoad | MODULE_FLAG_REQUIRED);
  auto job = MakeJob();
  // The job itself is still created when a required library is missing; only the return value of
  // LoadFeatureSets tells the failure.
  EXPECT_EQ(job->GetFeatureSets()->count, 0u);
  EXPECT_FALSE(job->LoadFeatureSets());
}

TEST_F(JobTest, ModuleFileNamesStayInsideTheDriverDirectory) {
  InstallLibrary("QWRP31RT");
  std::filesystem::create_directories(root_ + "/c/evil");
  // A loadable copy really exists outside the driver directory, and the same file name exists
  // inside it. A count of 0 therefore shows that the path is neither followed nor cut down to its
  // last part.
  std::filesystem::copy_file(driverDir_ + "/QWRP31RT.so", root_ + "/c/evil/QWRP31RT.so");
  SetRecord("FeatureSet1", "..\\..\\..\\..\\..\\..\\evil\\QWRP31RT.dll", "CRecFeatureSet", kLoad);
  auto job = MakeJob();
  EXPECT_EQ(job->GetFeatureSets()->count, 0u);
}

// A record 1 written for another file version asks the printer to upgrade; a true answer
// reads the record again, once: a record that still does not match is then loaded as it is.
TEST_F(JobTest, UpgradeOfRecordOneIsBounded) {
  struct Case {
    bool answer;
    int upgrades;
    const char* why;
  } cases[] = {
      {true, 1, "a true answer reads the record again, and only once"},
      {false, 1, "a false answer loads the library without a second read"},
  };
  for (const auto& c : cases) {
    // Drops the record the previous case left. Otherwise MakeJob would load it before the upgrade
    // callback below is in place, and the count would miss that first read.
    data_->values().erase("FeatureSet1");
    auto job = MakeJob();  // no records yet: nothing loaded
    InstallLibrary("QWRP31RT");
    SetRecord("FeatureSet1", "QWRP31RT.dll", "CRecFeatureSet", kLoad, 0x1234);
    int upgrades = 0;
    // The callback leaves the record unchanged, so after a true answer the second read finds the
    // same mismatch. A count of 1 shows that this does not loop.
    job->SetPrinterUpgrade([&](CApiPrinterData*) {
      ++upgrades;
      return c.answer;
    });
    EXPECT_TRUE(job->LoadFeatureSets()) << c.why;
    EXPECT_EQ(upgrades, c.upgrades) << c.why;
    EXPECT_EQ(job->GetFeatureSets()->count, 1u) << c.why;
    EXPECT_EQ(job->GetFeatureSets()->ppSets[0]->GetIndex(), 1) << c.why;
  }
}

TEST_F(JobTest, PosterSetIsFoundOnlyAmongSeveralSets) {
  InstallLibrary("QWRP31RT");
  SetRecord("FeatureSet1", "QWRP31RT.dll", "CRecPosterSet", kLoad);
  {
    // A single set is not reported, although it is of the poster class; with a second record
    // added, the same record 1 is found.
    auto job = MakeJob();
    EXPECT_EQ(job->GetPosterFeatureSet(), nullptr);
  }
  SetRecord("FeatureSet2", "QWRP31RT.dll", "CRecPlainSet", kLoad);
  auto job = MakeJob();
  ASSERT_NE(job->GetPosterFeatureSet(), nullptr);
  EXPECT_EQ(job->GetPosterFeatureSet()->GetIndex(), 1);
  EXPECT_EQ(job->GetSecurityFeatureSet(), nullptr);
}

TEST_F(JobTest, OutputAndRenderModulesAreLoadedByRecordNumber) {
  InstallLibrary("QWRP31RT");
  InstallLibrary("QWRG31RT");
  SetRecord("FeatureSet1", "QWRP31RT.dll", "CRecFeatureSet", kLoad);
  SetRecord("PDL1", "QWRP31RT.dll", "CRecPdl", kLoad | 0);
  // Differs from "QWRG31RT.dll" in its fourth character: the render module's file is used
  // with the render class.
  SetRecord("Render1", "QWRX31RT.dll", "CSomethingElse", kLoad);
  auto job = MakeJob();
  EXPECT_TRUE(job->LoadPdlAndRender());
  ASSERT_NE(job->GetPDL(), nullptr);
  EXPECT_EQ(job->GetPDL()->GetIndex(), 1);
  ASSERT_NE(job->GetRender(), nullptr);
  // The entry comes from the log of QWRG31RT and names CRenderGdi2, so neither the file nor the
  // class written in the record was used.
  EXPECT_NE(Log("QWRG31RT").find("CRenderGdi2#1:SetPrintJob"), std::string::npos);
}

TEST_F(JobTest, AnotherLanguageReplacesTheOutputModuleObject) {
  InstallLibrary("QWRP31RT");
  InstallLibrary("QWRG31RT");
  SetRecord("FeatureSet1", "QWRP31RT.dll", "CRecFeatureSet", kLoad);
  SetRecord("PDL1", "QWRP31RT.dll", "CRecPdl", kLoad | 0);
  // The number joined to the load flag is matched with pdlCode of the printer setup. Record 1 is
  // chosen first; once pdlCode is 7, this record is.
  SetRecord("PDL2", "QWRP31RT.dll", "CRecPdl", kLoad | 7);
  SetRecord("Render1", "QWRG31RT.dll", "CRecRender", kLoad);
  auto job = MakeJob();
  ASSERT_TRUE(job->LoadPdlAndRender());
  EXPECT_EQ(job->GetPDL()->GetIndex(), 1);
  data_->GetPrinterSetup()->pdlCode = 7;
  // The same job is asked again, so it has to notice the changed code, delete the object of record
  // 1 and create that of record 2, not keep what it has.
  ASSERT_TRUE(job->LoadPdlAndRender());
  EXPECT_EQ(job->GetPDL()->GetIndex(), 2);
  EXPECT_NE(Log("QWRP31RT").find("CRecPdl#1:Delete:0"), std::string::npos);
}

TEST_F(JobTest, JobWithoutOutputModuleGoesOn) {
  InstallLibrary("QWRP31RT");
  SetRecord("FeatureSet1", "QWRP31RT.dll", "CRecFeatureSet", kLoad);
  auto job = MakeJob();
  // No PDL record exists, so loading reports false. The four calls below have no checks of their
  // own: they only have to run through with a null output module.
  EXPECT_FALSE(job->LoadPdlAndRender());
  EXPECT_EQ(job->GetPDL(), nullptr);
  job->JobStartDoc(false);
  job->JobStartPage(1, 0);
  job->JobEndPage(0);
  job->JobEndDoc();
}

// The whole chain on one job: the set forwards phase 1 to the output module, whose bytes pass
// the job's buffer; the output of the StartDoc hooks is captured when asked for.
TEST_F(JobTest, DocumentReachesTheOutputModuleThroughTheBuffer) {
  InstallLibrary("QWRP31RT");
  InstallLibrary("QWRG31RT");
  SetRecord("FeatureSet1", "QWRP31RT.dll", "CRecFeatureSet", kLoad);
  SetRecord("PDL1", "QWRP31RT.dll", "CRecPdl", kLoad);
  SetRecord("Render1", "QWRG31RT.dll", "CRecRender", kLoad);
  auto job = MakeJob();
  std::string printed;
  job->SetPrinterWriter([&](const void* p, DWORD cb) -> BOOL {
    printed.append(static_cast<const char*>(p), cb);
    return TRUE;
  });
  data_->GetMainPrivateData()->pagesPerSheet = 1;
  // LoadPdlAndRender is not called in this test; the output module and the page bitmap have to be
  // there after this call.
  job->DevModeChanged();
  ASSERT_NE(job->GetPDL(), nullptr);
  ASSERT_NE(job->GetPageBitmap(), nullptr);
  // True asks for the capture. The captured bytes are a copy, not a diversion: "<REC doc>" also
  // opens the printed text below.
  job->JobStartDoc(true);
  ASSERT_EQ(job->CapturedBlocks().size(), 1u);
  EXPECT_EQ(std::string(job->CapturedBlocks()[0].begin(), job->CapturedBlocks()[0].end()),
            "<REC doc>\n");
  job->JobStartPage(1, 0x10);
  // Starting the first page empties the capture store, so captured blocks must be read before it.
  EXPECT_TRUE(job->CapturedBlocks().empty());
  job->JobEndPage(0);
  job->JobEndDoc();
  // The text is under 100 bytes, far from the 8192 that force a flush, and the test never flushes.
  // It must have left the buffer by the time JobEndDoc returns.
  EXPECT_EQ(printed,
            "<REC doc>\n<REC page 1 entry 1 flags 0x10>\n</REC page 1>\n</REC doc>\n");
  EXPECT_EQ(job->GetPDL(), nullptr) << "the end of the document deletes the module objects";
  EXPECT_EQ(job->GetSheetCount(), 1);
}

}  // namespace
