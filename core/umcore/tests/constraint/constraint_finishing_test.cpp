// CDMConstraint: staple, punch, separation, reverse order, buffering, storage and port rules.
#include <gtest/gtest.h>

#include "constraint_fixture.h"
#include "platform/spooler.h"

namespace constrainttest {
namespace {

using Keys = std::initializer_list<std::pair<std::string_view, LONG>>;
using namespace qv::constraint;

// Separates two questions. CheckMediaSizeRule looks at paper, staple type and booklet, while
// CanStaple also needs an installed bin that staples and a job without conflicting separation.
// That is why some rows pass the rule and still cannot staple.
TEST(ConstraintFinishing, StapleForTheJob) {
  struct Case {
    // An initializer_list does not own its elements. Lists written directly in a row live as long
    // as the table; a named list must be declared before the table and outlive it.
    Keys keys;
    DWORD mask;  // installed-option mask: 1 enables every bin, 0 the main tray only
    WORD bin, paper;
    DWORD jobFlags;
    WORD booklet;
    bool rule, staple;
    const char* why;
  };
  // Bin and paper are indexes into the lists of StandardModel. Paper 0 is Letter, 2 is A5 and 3 is
  // the size with value 13, whose answer depends on the staple type: type 6 refuses it even
  // without a booklet, type 5 only with one.
  const Case cases[] = {
      {{}, 1, 1, 0, 0, 0, true, true, "Letter to the stapling bin"},
      {{}, 1, 1, 2, 0, 0, false, false, "A5 cannot be stapled"},
      {{}, 1, 2, 0, 0, 0, true, false, "the finisher of bin 2 has no staple"},
      {{}, 0, 1, 0, 0, 0, true, false, "bin 1 not installed: the main tray, without finisher"},
      {{}, 1, 1, 0, JOB_SEPARATE_ROTATE, 0, true, false, "separation by rotation"},
      {{}, 1, 1, 0, JOB_SEPARATE_OFFSET | JOB_BIN_CAPABILITY1, 0, true, false, "offset with bin bit 11"},
      {{{"QWStapleType", 6}}, 1, 1, 3, 0, 0, false, false, "type 6, value 13, booklet stitching"},
      {{{"QWStapleType", 5}}, 1, 1, 3, 0, 0, true, true, "type 5, value 13 without booklet"},
      {{{"QWStapleType", 5}}, 1, 1, 3, 0, 1, false, false, "type 5, value 13 with booklet"},
      {{}, 1, 1, 3, 0, 1, false, false, "other types: value 13 with booklet"},
      {{{"MediaTypeSupport", 1}}, 1, 1, 0, 0, 0, true, true, "plain paper staples"},
  };
  for (const Case& k : cases) {
    // CDMConstraint is given a pointer to p.pd, so the printer has to outlive the constraint
    // object.
    Printer p(StandardModel(k.keys), SetupBlock(0, 0, k.mask));
    Job j;
    j.Set<WORD>(field::OutputBinIndex, k.bin)
        .Set<WORD>(field::PaperSizeIndex, k.paper)
        .Set<DWORD>(field::JobFlags, k.jobFlags)
        .Set<WORD>(field::BookletFlags, k.booklet);
    CDMConstraint c(&p.pd);
    EXPECT_EQ(c.CheckMediaSizeRule(j.dm()), k.rule) << k.why;
    EXPECT_EQ(c.CanStaple(j.dm()), k.staple) << k.why;
  }
  // Loading the output bin puts an uninstalled bin back to the main tray in the DEVMODE.
  Printer p(StandardModel({}), SetupBlock(0, 0, 0));
  Job j;
  j.Set<WORD>(field::OutputBinIndex, 2);
  CDMConstraint c(&p.pd);
  ASSERT_TRUE(c.LoadOutputBin(j.dm()));
  // The job asked for bin 2, but mask 0 leaves just the main tray, so index 0 is read back. The
  // call changes the caller's DEVMODE, and code that needs the original index must save it first.
  EXPECT_EQ(j.Read<WORD>(field::OutputBinIndex), 0);
}

// Punching needs support on the model, a bin whose finisher punches, and a medium that allows it.
// Models with a feeding edge also compare the installed punch unit with the paper's own punch
// value.
TEST(ConstraintFinishing, PunchForTheJob) {
  // Named because several rows share it. The rows copy the list but not its elements, so it must
  // stay in scope as long as the table.
  const Keys edge = {{"PunchSupport", 1}, {"FeedingEdgeSupport", 1}};
  struct Case {
    Keys keys;
    WORD bin, paper, type, punchKind, edgeFlags;
    bool punch;
    const char* why;
  };
  // On the feeding edge rows Letter has a size punch of 1 and A4 one of 2. Unit kind 1 accepts
  // both, while kind 4 refuses 2, so the same A4 job passes or fails with the unit named in the
  // setup. A5 and custom paper have no punch kind and are refused whatever the unit.
  const Case cases[] = {
      {{{"PunchSupport", 1}}, 1, 0, 0, 1, 0, true, "Letter to the punching bin"},
      {{}, 1, 0, 0, 1, 0, false, "no punch support"},
      {{{"PunchSupport", 1}}, 2, 0, 0, 1, 0, false, "finisher without punch"},
      {{{"PunchSupport", 1}, {"MediaTypeSupport", 1}}, 1, 0, 1, 1, 0, false, "transparency"},
      {edge, 1, 2, 0, 1, 0, false, "feeding edge model: A5 has no punch kind"},
      {edge, 1, 4, 0, 1, 0, false, "feeding edge model: custom paper has no punch kind"},
      {edge, 1, 0, 0, 1, (1u << 9) | 0, true, "kind 1, size punch 1, edge 0"},
      {edge, 1, 1, 0, 4, (1u << 9) | 0, false, "kind 4 refused for a size punch of 2"},
      {edge, 1, 1, 0, 1, (1u << 9) | 0, true, "kind 1 accepts a size punch of 2"},
      {{{"PunchSupport", 1}, {"QWStapleType", 3}, {"HardDiskStandard", 1}}, 1, 0, 0, 1, 0, true,
       "built-in storage, staple off"},
  };
  for (const Case& k : cases) {
    PRINTER_SETUP_BLOCK s = SetupBlock(0, 0, 1);
    s.punchUnitKind = k.punchKind;
    Printer p(StandardModel(k.keys), s);
    Job j;
    j.Set<WORD>(field::OutputBinIndex, k.bin)
        .Set<WORD>(field::PaperSizeIndex, k.paper)
        .Set<WORD>(field::MediaTypeIndex, k.type)
        .Set<WORD>(field::EdgeFlags, k.edgeFlags);
    CDMConstraint c(&p.pd);
    EXPECT_EQ(c.CanPunch(j.dm(), false), k.punch) << k.why;
  }
  // Staple on at position 1 on built-in storage blocks the punch.
  Printer p(StandardModel({{"PunchSupport", 1}, {"QWStapleType", 3}, {"HardDiskStandard", 1}}), SetupBlock(0, 0, 1));
  Job j;
  // 0x201 is bit 9 together with position 1. The last row of the table has the same model and bin
  // with the staple off, and there punching is allowed.
  j.Set<WORD>(field::OutputBinIndex, 1).Set<WORD>(field::StapleFlags, 0x201);
  EXPECT_FALSE(CDMConstraint(&p.pd).CanPunch(j.dm(), false));
  // With true as the second argument the device alone is asked and no job is needed. With false a
  // job is expected, so a null DEVMODE is refused.
  EXPECT_TRUE(CDMConstraint(&p.pd).CanPunch(nullptr, true));
  EXPECT_FALSE(CDMConstraint(&p.pd).CanPunch(nullptr, false));
}

// No job is involved: the answers come from the model's keys, the setup options and the mask of
// installed bins.
TEST(ConstraintFinishing, OptionsOfTheInstalledBins) {
  struct Case {
    Keys keys;
    DWORD mask, options;
    bool staple, punch, separation, activeSeparation, useSeparation, rotateSeparation;
    const char* why;
  };
  const Keys all = {{"PunchSupport", 1}, {"RotateCollate", 1}};
  // Mask 0 takes away staple, punch and active separation, but HasSeparationOption stays true.
  // Rotated separation needs both RotateCollate on the model and storage: the first row lacks the
  // storage, the last one the key.
  const Case cases[] = {
      {all, 1, 0, true, true, true, true, true, false, "every bin, no storage"},
      {all, 1, SETUP_OPTION_HARDDISK, true, true, true, true, true, true, "every bin, hard disk"},
      {all, 0, SETUP_OPTION_HARDDISK, false, false, true, false, true, true, "main tray only"},
      {{{"RotateCollate", 1}}, 1, 0, true, false, true, true, true, false, "no punch support"},
      {{}, 1, SETUP_OPTION_HARDDISK, true, false, true, true, false, false, "no rotate collate"},
  };
  for (const Case& k : cases) {
    Printer p(StandardModel(k.keys), SetupBlock(k.options, 0, k.mask));
    CDMConstraint c(&p.pd);
    EXPECT_EQ(c.HasStapleOption(), k.staple) << k.why;
    EXPECT_EQ(c.HasPunchOption(), k.punch) << k.why;
    EXPECT_EQ(c.HasSeparationOption(), k.separation) << k.why;
    EXPECT_EQ(c.HasActiveSeparationOption(), k.activeSeparation) << k.why;
    EXPECT_EQ(c.CanUseSeparation(), k.useSeparation) << k.why;
    EXPECT_EQ(c.CanRotateSeparation(), k.rotateSeparation) << k.why;
  }
}

TEST(ConstraintFinishing, RotateCollatePaper) {
  struct Case {
    Keys keys;
    WORD paper;
    bool allowed;
    const char* why;
  };
  // The lower mask overrides the default list. Its value 4 has just bit 2 set, so A5 at index 2 is
  // allowed although the default list refuses it, and Letter at index 0 is refused.
  const Case cases[] = {
      {{{"LimitRC", 1}}, 0, true, "limited: Letter"},
      {{{"LimitRC", 1}}, 1, true, "limited: A4"},
      {{{"LimitRC", 1}}, 2, false, "limited: not A5"},
      {{}, 2, false, "default list: not A5"},
      {{}, 1, true, "default list: A4"},
      {{{"EnableRCSizeLower", 4}}, 2, true, "bit 2 of the lower mask"},
      {{{"EnableRCSizeLower", 4}}, 0, false, "bit 0 of the lower mask is clear"},
      {{}, 4, false, "a custom paper"},
  };
  for (const Case& k : cases) {
    // The hard disk is installed for each row, so missing storage cannot be the reason for a
    // refusal and the paper alone decides.
    Printer p(StandardModel(k.keys), SetupBlock(SETUP_OPTION_HARDDISK));
    Job j;
    j.Set<WORD>(field::PaperSizeIndex, k.paper).Set<DWORD>(field::JobFlags, JOB_COLLATE);
    CDMConstraint c(&p.pd);
    EXPECT_EQ(c.IsRotateCollatePaper(j.dm()), k.allowed) << k.why;
    // True as the second argument takes the job's paper into account. With false, as in the next
    // check, the device can rotate even for a row whose paper is refused.
    EXPECT_EQ(c.CanRotateCollate(j.dm(), true), k.allowed) << k.why;
    EXPECT_TRUE(c.CanRotateCollate(j.dm(), false)) << k.why << ": device alone";
  }
  Printer none(StandardModel({}), SetupBlock());
  EXPECT_FALSE(CDMConstraint(&none.pd).CanRotateCollate(nullptr, false)) << "no storage anywhere";
}

TEST(ConstraintFinishing, FeedingEdgeAndReverseOrder) {
  // Setup kind 7 stands for PDF output, which refuses the feeding edge although the model supports
  // it.
  Printer pdf(StandardModel({{"FeedingEdgeSupport", 1}}), SetupBlock(0, 7));
  EXPECT_FALSE(CDMConstraint(&pdf.pd).CanUseFeedingEdge(nullptr, true)) << "PDF";
  Printer p(StandardModel({{"FeedingEdgeSupport", 1}}), SetupBlock());
  CDMConstraint c(&p.pd);
  EXPECT_TRUE(c.CanUseFeedingEdge(nullptr, true));
  Job j;
  EXPECT_TRUE(c.CanUseFeedingEdge(j.dm(), false));
  // The same job was accepted just above, so the staple flags alone cause the refusal.
  j.Set<WORD>(field::StapleFlags, 0x201);
  EXPECT_FALSE(c.CanUseFeedingEdge(j.dm(), false)) << "staple at position 1";

  struct Case {
    Keys keys;
    BYTE pdl;
    DWORD setupOptions, jobFlags, covers;
    WORD booklet;
    // Not a plain yes or no: 0 refuses, 1 allows, and 2 is the separate answer for a face-up bin
    // when the setup disables face-up reverse. Code that treats the result as a bool would merge 1
    // and 2.
    int expected;
    const char* why;
  };
  // Covers are a conflict for kind 0 but not for kind 1, while a booklet conflicts for kind 1 as
  // well. The last three rows keep the booklet set: the setup option turns the answer from 0 into
  // 2, and DisableReverseOrder on the model brings it back to 0.
  const Case cases[] = {
      {{}, 0, 0, 0, 0, 0, 1, "no conflict"},
      {{{"QWPageInsertSupport", 1}}, 0, 0, 0, 0, 0, 0, "page-insert models never"},
      {{}, 0, 0, JOB_MAIN_TRAY, 0, 0, 0, "the main tray"},
      {{}, 0, 0, 0, 1, 0, 0, "covers conflict, bin bit 12 clear"},
      {{}, 1, 0, 0, 1, 0, 1, "PCL5c: covers are no conflict"},
      {{}, 1, 0, 0, 0, 1, 0, "PCL5c: booklet is"},
      {{}, 0, SETUP_OPTION_NO_FACEUP_REVERSE, JOB_BIN_REVERSE_KIND, 0, 1, 2, "face-up reverse disabled"},
      {{}, 0, 0, JOB_BIN_REVERSE_KIND, 0, 1, 0, "face-up reverse allowed"},
      {{{"DisableReverseOrder", 1}}, 0, SETUP_OPTION_NO_FACEUP_REVERSE, JOB_BIN_REVERSE_KIND, 0, 1, 0,
       "reverse order disabled on the model"},
  };
  for (const Case& k : cases) {
    Printer q(StandardModel(k.keys), SetupBlock(k.setupOptions, k.pdl));
    Job job;
    job.Set<DWORD>(field::JobFlags, k.jobFlags).Set<DWORD>(field::CoverFlags, k.covers).Set<WORD>(field::BookletFlags, k.booklet);
    EXPECT_EQ(CDMConstraint(&q.pd).CanReverseOrder(job.dm(), false), k.expected) << k.why;
  }
  // c still refers to the feeding edge printer from the top of the test. Without a job the answer
  // is 1 for the device alone and 0 otherwise.
  EXPECT_EQ(c.CanReverseOrder(nullptr, true), 1);
  EXPECT_EQ(c.CanReverseOrder(nullptr, false), 0);
}

TEST(ConstraintFinishing, HostBuffering) {
  struct Case {
    Keys keys;
    DWORD setupOptions, jobFlags, covers, ohp;
    WORD duplex, booklet, nup;
    bool buffered;
    const char* why;
  };
  // The rows on covers, interleaving, duplex, booklet and pages per sheet set JOB_MAIN_TRAY, so
  // page order adds no reason of its own. With JOB_BIN_REVERSE_KIND the job's reverse flag is
  // compared with the setup's option: both on or both off needs buffering, reverse on with the
  // option off does not. The neutral value of nup is 1, one page per sheet, not 0.
  const Case cases[] = {
      {{}, 0, JOB_MAIN_TRAY, 0, 0, 0, 0, 1, false, "nothing asks for it"},
      {{{"QWPageInsertSupport", 1}}, 0, 0, 1, 0, 0, 0, 1, false, "the device inserts pages"},
      {{}, 0, JOB_MAIN_TRAY, 1, 0, 0, 0, 1, true, "covers"},
      {{}, 0, JOB_MAIN_TRAY, 0, 1, 0, 0, 1, false, "interleaving without its option"},
      {{}, 0, JOB_MAIN_TRAY, 0, 3, 0, 0, 1, true, "interleaving with its option"},
      {{}, 0, JOB_MAIN_TRAY, 0, 0, 2, 0, 1, true, "manual duplex"},
      {{{"SoftBookletSupport", 1}}, 0, JOB_MAIN_TRAY, 0, 0, 0, 1, 1, true, "soft booklet"},
      {{}, 0, JOB_MAIN_TRAY, 0, 0, 0, 1, 1, false, "device booklet"},
      {{}, 0, JOB_MAIN_TRAY, 0, 0, 0, 0, 2, true, "two pages per sheet"},
      {{}, 0, JOB_REVERSE, 0, 0, 0, 0, 1, true, "reverse order on a face-down bin"},
      {{}, 0, JOB_REVERSE | JOB_MAIN_TRAY, 0, 0, 0, 0, 1, false, "reverse order on the main tray"},
      {{}, SETUP_OPTION_NO_FACEUP_REVERSE, JOB_REVERSE | JOB_BIN_REVERSE_KIND, 0, 0, 0, 0, 1, true,
       "both reverse settings on"},
      {{}, 0, JOB_REVERSE | JOB_BIN_REVERSE_KIND, 0, 0, 0, 0, 1, false, "reverse on, setup's off"},
      {{}, 0, JOB_BIN_REVERSE_KIND, 0, 0, 0, 0, 1, true, "both off"},
      {{{"DisableReverseOrder", 1}}, 0, JOB_BIN_REVERSE_KIND, 0, 0, 0, 0, 1, true, "disabled: reverse off"},
  };
  for (const Case& k : cases) {
    Printer p(StandardModel(k.keys), SetupBlock(k.setupOptions));
    Job j;
    j.Set<DWORD>(field::JobFlags, k.jobFlags)
        .Set<DWORD>(field::CoverFlags, k.covers)
        .Set<DWORD>(field::OhpInsertFlags, k.ohp)
        .Set<WORD>(field::DuplexFlags, k.duplex)
        .Set<WORD>(field::BookletFlags, k.booklet)
        .Set<WORD>(field::NupPages, k.nup);
    // A static call that works on the model's features, the job's main block and the setup,
    // without a CDMConstraint object.
    EXPECT_EQ(CDMConstraint::IsBufferingReq(p.pd.GetBaseFeatures(), j.main(), p.pd.GetPrinterSetup()), k.buffered)
        << k.why;
  }
  // Collate needs the host when nothing can store the job and the bin is not the sorter (18).
  struct CollateCase {
    Keys keys;
    DWORD setupOptions;
    bool buffered;
    const char* why;
  };
  // Either source of storage is enough: a RAM disk reported by the setup or a hard disk built into
  // the model.
  const CollateCase collate[] = {
      {{}, 0, true, "no storage"},
      {{}, SETUP_OPTION_RAMDISK, false, "RAM disk installed"},
      {{{"HardDiskStandard", 1}}, 0, false, "hard disk built in"},
  };
  for (const CollateCase& k : collate) {
    Printer p(StandardModel(k.keys), SetupBlock(k.setupOptions));
    Job j;
    j.Set<DWORD>(field::JobFlags, JOB_COLLATE | JOB_MAIN_TRAY);
    CDMConstraint c(&p.pd);
    EXPECT_EQ(c.IsCollateBufferingReq(p.pd.GetBaseFeatures(), j.main(), p.pd.GetPrinterSetup()), k.buffered) << k.why;
  }
  // The temporary Printer lives until the end of the full expression, so the features pointer is
  // still valid during the call. Storing that pointer for later use would leave it dangling.
  EXPECT_TRUE(CDMConstraint::ModelHasStorage(
      Printer(StandardModel({{"RAMDiskStandard", 1}}), SetupBlock()).pd.GetBaseFeatures()));
}

// The answers differ in what they accept as storage, so each row checks all of them against one
// printer. A change to a shared condition then shows up in every answer it affects.
TEST(ConstraintFinishing, JobStorageOptions) {
  struct Case {
    Keys keys;
    DWORD setupOptions;
    BYTE pdl;
    int vmbCount;  // -1: no value
    bool storage, vmb, userBox, retention, box, jobName;
    const char* why;
  };
  // Shared by the rows below, which copy the list without its elements, so it must outlive the
  // table.
  const Keys hdd = {{"HardDiskSupport", 1}};
  // The mailbox needs a JwVMBCount above 0, and for kind 3 also VPDLVMBSupport. With a RAM disk
  // alone, NewXJRT decides: with it there is job storage but no mailbox, without it the reverse.
  // Built-in storage gives job storage but no retention, and user boxes are available even without
  // a disk.
  const Case cases[] = {
      {hdd, SETUP_OPTION_HARDDISK, 0, 3, true, true, false, true, true, true, "hard disk installed"},
      {hdd, SETUP_OPTION_HARDDISK, 0, -1, true, false, false, true, true, true, "no JwVMBCount"},
      {hdd, SETUP_OPTION_HARDDISK, 0, 0, true, false, false, true, true, true, "JwVMBCount 0"},
      {hdd, SETUP_OPTION_HARDDISK, 7, 3, false, true, false, true, true, true, "PDF: no job storage"},
      {hdd, SETUP_OPTION_HARDDISK, 3, 3, true, false, false, true, true, true, "kind 3 without its mailbox"},
      {{{"HardDiskSupport", 1}, {"VPDLVMBSupport", 1}}, SETUP_OPTION_HARDDISK, 3, 3, true, true, false, true,
       true, true, "kind 3 with its mailbox"},
      {{{"RamDiskSupport", 1}, {"NewXJRT", 1}}, SETUP_OPTION_RAMDISK, 0, 3, true, false, false, true, true, true,
       "RAM only"},
      {{{"RamDiskSupport", 1}}, SETUP_OPTION_RAMDISK, 0, 3, false, true, false, true, false, false,
       "RAM disk without the new job control"},
      {{{"HardDiskSupport", 1}, {"SupportUserBox", 1}, {"JOBSupport", 1}}, 0, 0, 3, false, false, true, false,
       false, true, "user boxes without a disk"},
      {{{"HardDiskSupport", 1}, {"HardDiskStandard", 1}, {"QWStapleType", 3}, {"JOBSupport", 1}}, 0, 0, 3,
       true, false, false, false, false, true, "built-in storage without the setup's disk"},
      {{{"HardDiskSupport", 1}, {"CustomUI", 7}}, SETUP_OPTION_HARDDISK, 0, 3, true, true, false, true, true,
       false, "custom UI 7: no job name"},
  };
  for (const Case& k : cases) {
    Printer p(StandardModel(k.keys), SetupBlock(k.setupOptions, k.pdl));
    // Stored as four little-endian bytes, so 3 becomes 3, 0, 0, 0. A count of -1 leaves the value
    // out, a different input from a stored 0, though both end without a mailbox.
    if (k.vmbCount >= 0) p.pd.values()["JwVMBCount"] = {4, {BYTE(k.vmbCount), 0, 0, 0}};
    CDMConstraint c(&p.pd);
    EXPECT_EQ(c.IsJobStorageAvailable(), k.storage) << k.why;
    EXPECT_EQ(c.IsVirtualMailboxAvailable(), k.vmb) << k.why;
    EXPECT_EQ(c.IsUserBoxAvailable(), k.userBox) << k.why;
    EXPECT_EQ(c.IsRetentionAvailable(), k.retention) << k.why;
    EXPECT_EQ(c.IsBoxStorageAvailable(), k.box) << k.why;
    // Both box functions are held to the same expected column, so they must agree on each row.
    EXPECT_EQ(c.IsBoxStorageAvailable2(), k.box) << k.why;
    EXPECT_EQ(c.IsJobNameOptionAvailable(), k.jobName) << k.why;
    // Follows the setup option alone: the row with built-in storage and no option must report no
    // installed disk.
    EXPECT_EQ(c.IsHardDiskInstalled(), (k.setupOptions & SETUP_OPTION_HARDDISK) != 0) << k.why;
    EXPECT_EQ(c.HasUserBoxSupport(), !c.LacksUserBoxSupport()) << k.why;
  }
}

TEST(ConstraintFinishing, LocalPorts) {
  using Ports = std::vector<PortDescription>;
  struct Case {
    std::u16string port;
    Ports ports;
    bool local;
    const char* why;
  };
  // The port name is tried first: LPT1: and FILE: are local with an empty list, LPT4: is not.
  // After that the description of the matching port decides, and order matters. In the row with
  // four entries Q is another port, "Other" decides nothing, and "VPrint port" answers false
  // before the later "USB" could answer true.
  const Case cases[] = {
      {u"LPT1:", {}, true, "a parallel port"},
      {u"FILE:", {}, true, "a file"},
      {u"LPT4:", {}, false, "not in the list of local names, no monitor"},
      {u"USB001", {{u"USB001", u"Virtual printer port for USB"}}, true, "a USB monitor"},
      {u"IP_10.0.0.5", {{u"IP_10.0.0.5", u"Standard TCP/IP Port"}}, false, "a TCP/IP monitor"},
      {u"P", {{u"P", u"Local Port"}}, true, "the local port monitor"},
      {u"P", {{u"Q", u"USB"}, {u"P", u"Other"}, {u"P", u"VPrint port"}, {u"P", u"USB"}}, false,
       "other ports and other descriptions are passed over; the first decision holds"},
      {u"P", {{u"P", u""}, {u"P", u"Port Set Up"}}, false, "an entry without description is skipped"},
  };
  for (const Case& k : cases) EXPECT_EQ(CDMConstraint::IsLocalPortOf(k.port, k.ports), k.local) << k.why;
  // The two unknown cases differ: without printer data the connection counts as local, but with a
  // printer that gives no port information it does not.
  EXPECT_TRUE(CDMConstraint(nullptr).IsLocalConnection()) << "no printer data";
  EXPECT_FALSE(CDMConstraint(nullptr).IsVirtualMailboxAvailable()) << "no printer data: no mailbox list";
  Printer p(StandardModel({}), SetupBlock());
  EXPECT_FALSE(CDMConstraint(&p.pd).IsLocalConnection()) << "no printer information: the port is unknown";
}

// A printer whose printer information names a port.
class PortPrinterData : public qv::testing::FakePrinterData {
 public:
  explicit PortPrinterData(std::u16string port) : port_(std::move(port)) {}
  // Follows the usual two-step call: the needed size is stored first, and a null or too small
  // buffer then returns false so the caller can allocate and ask again. Levels other than 2 fail
  // without touching needed.
  bool GetPrinterInfo(DWORD level, BYTE* buffer, DWORD cb, DWORD* needed) override {
    if (level != 2) return false;
    *needed = sizeof(PRINTER_INFO_2W);
    if (buffer == nullptr || cb < sizeof(PRINTER_INFO_2W)) return false;
    auto* pi = reinterpret_cast<PRINTER_INFO_2W*>(buffer);
    *pi = PRINTER_INFO_2W{};
    // Points into port_ and not into the caller's buffer, so the name is valid only while this
    // object lives and port_ is unchanged.
    pi->pPortName = port_.data();
    return true;
  }

 private:
  std::u16string port_;
};

TEST(ConstraintFinishing, ManualDuplexOnALocalPort) {
  PortPrinterData pd(u"LPT1:");
  pd.SetModelImage(StandardModel({{"ManualDuplexSupport", 1}}).bytes());
  pd.SetSetupBlock(SetupBlock());
  CDMConstraint c(&pd);
  EXPECT_TRUE(c.IsLocalConnection());
  EXPECT_TRUE(c.CanDuplex(nullptr, true)) << "local: no setup bit needed";
  Job j;
  EXPECT_TRUE(c.CanDuplex(j.dm(), false));
  // The source is set twice, in the public dmDefaultSource, where 4 is DMBIN_MANUAL, and in the
  // driver's own MediaSourceIndex. The same job could duplex just before, so the manual feed is
  // what refuses it.
  j.dm()->dmDefaultSource = 4;
  j.Set<WORD>(field::MediaSourceIndex, 1);
  EXPECT_FALSE(c.CanDuplex(j.dm(), false)) << "the manual feed (4)";
}

}  // namespace
}  // namespace constrainttest
