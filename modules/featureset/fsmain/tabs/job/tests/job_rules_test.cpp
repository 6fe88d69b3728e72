// The Job tab's rules from tables of configurations, without windows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "JobRules.h"

using namespace qv::job;

namespace {

// A hard-disk model with every storage feature, a disk installed, at 600 dpi.
JobConfig FullModel() {
  JobConfig c;
  c.jobSupport = c.hardDiskSupport = c.retention = true;
  c.hardDisk = true;
  // Resolution is an index, not a dpi figure: the cases below use 2 for 600 dpi, 3 for 300 and 0
  // for 1200.
  c.resolution = 2;
  return c;
}
// A staple-3 model with a standard disk (the class whose print box and form gallery follow the
// resolution).
JobConfig Staple3Model() {
  // The installed disk of the full model is kept, so a test that needs the standard disk alone
  // clears hardDisk itself and leaves hardDiskStandard set.
  JobConfig c = FullModel();
  c.stapleType = 3;
  c.hardDiskStandard = true;
  return c;
}
// Returns the state of the first entry with this id. A radio that is not in the list also gives
// false, so a test that must tell "listed but disabled" from "not listed" passes named, which is
// written on both paths.
bool Enabled(const std::vector<std::pair<int, bool>>& radios, int control, bool* named = nullptr) {
  for (auto [id, on] : radios) {
    if (id == control) {
      if (named != nullptr) *named = true;
      return on;
    }
  }
  if (named != nullptr) *named = false;
  return false;
}

}  // namespace

TEST(JobRules, KindShownForTheModel) {
  struct Case {
    const char* why;
    JobConfig c;
    // Wider than the WORD that is shown, so that a stored value such as 0x12345 reaches the
    // function whole; it has to end as kTemporary.
    DWORD stored;
    // Both flags are negative: true means that the mailbox list, or the custom boxes, cannot be
    // used.
    bool noVmb, noUserBox;
    WORD shown;
  };
  JobConfig noJob = FullModel();
  noJob.jobSupport = false;
  JobConfig noRetention = FullModel();
  noRetention.retention = false;
  // The fallback depends on the model. With box kinds an unknown kind ends as kTemporary, but
  // without them kTemporary itself is not offered, so both it and the unknown kind 11 end as
  // kQuickCopy. A missing retention feature changes only kStoredJob in these rows; kPermanent and
  // the mailbox stay.
  const Case cases[] = {
      {"without box kinds Temporary shows as Quick copy", noJob, kTemporary, false, false, kQuickCopy},
      {"without retention a stored job shows as Temporary", noRetention, kStoredJob, false, false, kTemporary},
      {"without retention Permanent stays", noRetention, kPermanent, false, false, kPermanent},
      {"without retention the mailbox stays", noRetention, kVirtualMailbox, false, false, kVirtualMailbox},
      {"an empty mailbox list shows Temporary", FullModel(), kVirtualMailbox, true, false, kTemporary},
      {"a custom box that cannot be used shows Proof and hold", FullModel(), kCustomBox, false, true, kProofHold},
      {"kind 4 is no kind", FullModel(), 4, false, false, kTemporary},
      {"a kind past the table", FullModel(), 0x12345, false, false, kTemporary},
      {"an unknown kind without box kinds shows one of the model's radios", noJob, 11, false, false, kQuickCopy},
      {"private print stays", FullModel(), kPrivatePrint, false, false, kPrivatePrint},
  };
  for (const Case& k : cases) EXPECT_EQ(NormaliseKind(k.c, k.stored, k.noVmb, k.noUserBox), k.shown) << k.why;
}

TEST(JobRules, AvailabilityAndGroup) {
  struct Case {
    const char* why;
    JobConfig c;
    // The three results are separate: storage can be available while its group stays disabled, as
    // in the 300 dpi rows, so a caller cannot use one in place of the other.
    bool available, ramDiskPath, group;
  };
  JobConfig pdf = FullModel();
  pdf.pdl = PDL_KIND_PDF;
  JobConfig noDisk = FullModel();
  noDisk.hardDisk = false;
  JobConfig ram = noDisk;
  // Both flags are needed for the RAM path: ram300 below has ramDisk without newXjrt, and its
  // ramDiskPath is expected to be false.
  ram.newXjrt = ram.ramDisk = true;
  JobConfig bare300 = Staple3Model();
  bare300.hardDisk = false;
  // This rule is reached through yResolution, given in dpi; the resolution index stays at the full
  // model's 2.
  bare300.yResolution = 300;
  JobConfig bare300Box = bare300;
  // Only the vendor differs from bare300, and that alone turns the group from disabled to enabled.
  bare300Box.vendor = 2;
  JobConfig ram300 = bare300;
  ram300.ramDisk = true;
  const Case cases[] = {
      {"a fitted hard disk", FullModel(), true, false, true},
      {"PDF output keeps nothing", pdf, false, false, false},
      {"no disk", noDisk, false, false, false},
      {"the RAM disk of a model that keeps jobs there", ram, true, true, true},
      {"a standard disk without a disk at 300 dpi", bare300, true, false, false},
      {"the same in the print-box family", bare300Box, true, false, true},
      {"only a RAM disk at 300 dpi without the RAM path", ram300, true, false, false},
  };
  for (const Case& k : cases) {
    const Availability a = StorageAvailability(k.c);
    EXPECT_EQ(a.available, k.available) << k.why;
    EXPECT_EQ(a.ramDiskPath, k.ramDiskPath) << k.why;
    EXPECT_EQ(StorageGroupEnabled(k.c), k.group) << k.why;
  }
}

TEST(JobRules, ResolutionRules) {
  struct Case {
    const char* why;
    JobConfig c;
    bool ramDiskPath;
    WORD kind;
    WORD after;
    // In the staple-3 rows resetBox goes with a kind that was turned into the print box, and
    // resetCode with a fall back to Temporary. When storage goes off the kind is handed back
    // unchanged and neither reset is asked for.
    bool off, resetBox, resetCode;
  };
  JobConfig at600 = Staple3Model();
  JobConfig at300 = Staple3Model();
  at300.resolution = 3;
  // With the installed disk gone, hardDiskStandard still holds, which is what separates this case
  // from a model without storage.
  JobConfig bare300 = at300;
  bare300.hardDisk = false;
  JobConfig bare300Box = bare300;
  bare300Box.vendor = 2;
  bare300Box.extGroup = 20;
  // Differs from bare300 in the resolution alone: at 300 dpi the storage goes off, at 1200 dpi it
  // stays on and the kind is moved to the print box.
  JobConfig bare1200 = bare300;
  bare1200.resolution = 0;
  JobConfig other = FullModel();
  const Case cases[] = {
      {"600 dpi: form gallery becomes Temporary with the code reset", at600, false, kFormGallery, kTemporary, false,
       false, true},
      {"600 dpi keeps the print box", at600, false, kPrintBox, kPrintBox, false, false, false},
      {"300 dpi outside the box family: the print box goes too", at300, false, kPrintBox, kTemporary, false, false,
       true},
      {"no disk at 300 dpi outside the box family: storage off", bare300, false, kPrintBox, kPrintBox, true, false,
       false},
      {"no disk at 300 dpi in the box family: only the print box", bare300Box, false, kPrivatePrint, kPrintBox, false,
       true, false},
      {"no disk at 1200 dpi: a disk kind becomes the print box", bare1200, false, kTemporary, kPrintBox, false, true,
       false},
      {"the RAM path keeps only proof and private print", other, true, kTemporary, kProofHold, false, false, false},
      {"other models: no change", other, false, kFormGallery, kFormGallery, false, false, false},
  };
  // All four results are checked in each row, so a change that gives the right kind but drops a
  // reset still fails.
  for (const Case& k : cases) {
    const ResolutionAdjust a = AdjustKindForResolution(k.c, k.ramDiskPath, k.kind);
    EXPECT_EQ(a.kind, k.after) << k.why;
    EXPECT_EQ(a.storageOff, k.off) << k.why;
    EXPECT_EQ(a.resetBox, k.resetBox) << k.why;
    EXPECT_EQ(a.resetCode, k.resetCode) << k.why;
  }
  // At 600 dpi the form-gallery radio is disabled, the print box enabled.
  bool named = false;
  const auto radios = StorageKindRadios(at600, false, false, false);
  // The named flag shows that the false comes from a listed, disabled radio and not from a radio
  // missing from the list.
  EXPECT_FALSE(Enabled(radios, id::kFormGallery, &named));
  EXPECT_TRUE(named);
  EXPECT_TRUE(Enabled(radios, id::kPrintBox));
}

TEST(JobRules, RadiosAndLists) {
  JobConfig c = FullModel();
  // An empty stored mailbox list disables the mailbox radio.
  const bool noVmb = NoVmbList(c, false, 0);
  EXPECT_TRUE(noVmb);
  EXPECT_FALSE(Enabled(StorageKindRadios(c, false, noVmb, true), id::kVirtualMailbox));
  EXPECT_FALSE(NoVmbList(c, false, 3));
  EXPECT_TRUE(Enabled(StorageKindRadios(c, false, false, true), id::kVirtualMailbox));
  // VPDL without its mailbox key, the RAM path and user boxes leave no mailbox either.
  JobConfig vpdl = c;
  vpdl.pdl = PDL_KIND_VPDL;
  EXPECT_TRUE(NoVmbList(vpdl, false, 3));
  // The VPDL mailbox key alone brings the list back; the count of 3 is the same in both calls.
  vpdl.vpdlVmb = true;
  EXPECT_FALSE(NoVmbList(vpdl, false, 3));
  EXPECT_TRUE(NoVmbList(c, true, 3));
  JobConfig boxes = c;
  boxes.userBox = true;
  // User boxes and the mailbox exclude each other: setting userBox takes the mailbox list away and
  // makes the custom box usable, until securityLocked takes the custom box away too.
  EXPECT_TRUE(NoVmbList(boxes, false, 3));
  EXPECT_FALSE(NoUserBox(boxes, false));
  boxes.securityLocked = true;
  EXPECT_TRUE(NoUserBox(boxes, false));
  EXPECT_TRUE(NoUserBox(c, false));
  // A standard disk offers its kinds though the options do not list it.
  JobConfig standard = c;
  standard.hardDisk = false;
  // Either disk flag is enough to enable the radios. The second check clears both flags, and
  // private print is then disabled.
  standard.hardDiskStandard = true;
  EXPECT_TRUE(Enabled(StorageKindRadios(standard, false, true, true), id::kPrivatePrint));
  standard.hardDiskStandard = false;
  EXPECT_FALSE(Enabled(StorageKindRadios(standard, false, true, true), id::kPrivatePrint)) << "no disk at all";
  // Other models hide the print-box radios.
  EXPECT_TRUE(HidesPrintBoxRadios(c));
  EXPECT_FALSE(HidesPrintBoxRadios(Staple3Model()));
}

TEST(JobRules, JobOptionsAndNameGroup) {
  JobConfig c = FullModel();
  c.tandemUnit = true;
  // Shown and enabled follow different flags: tandemUnit says that the model knows the unit,
  // tandemInstalled that it is fitted. The group is expected to be disabled while the unit, the
  // one option set here, cannot be used.
  JobOptionsState s = JobOptions(c);
  EXPECT_TRUE(s.tandemShown) << "the model has the unit";
  EXPECT_FALSE(s.tandemEnabled) << "the unit is not installed";
  EXPECT_FALSE(s.groupEnabled);
  c.tandemInstalled = true;
  EXPECT_TRUE(JobOptions(c).tandemEnabled);
  // The job lock wins over an installed unit.
  c.jobLocked = true;
  EXPECT_FALSE(JobOptions(c).tandemEnabled);
  EXPECT_FALSE(JobOptions(FullModel()).groupShown);

  JobConfig n = FullModel();
  // The second argument says whether storage is on. It normally decides the state; the job log
  // together with output management replaces it, and customUi 7 overrules both, even with storage
  // on.
  EXPECT_TRUE(JobNameGroupEnabled(n, true));
  EXPECT_FALSE(JobNameGroupEnabled(n, false));
  n.jobLog = n.outputManagement = true;
  EXPECT_TRUE(JobNameGroupEnabled(n, false)) << "the job log names jobs without storage";
  n.customUi = 7;
  EXPECT_FALSE(JobNameGroupEnabled(n, true));
}

TEST(JobRules, StoredForms) {
  // Filled with 9s so that a byte the encoder leaves alone shows up in the comparison.
  BYTE code[4] = {9, 9, 9, 9};
  EncodeAccessCode("1234", code);
  // The stored form is one digit value a byte, not ASCII text: '1' becomes 0x01. There is no
  // terminator, so the four bytes have to be compared with memcmp.
  EXPECT_EQ(0, std::memcmp(code, "\x01\x02\x03\x04", 4));
  EXPECT_EQ(DecodeAccessCode(code), "1234");
  // The 0xFF stops the decoding at once, so the valid digits 3 and 4 behind it are not appended.
  const BYTE broken[4] = {1, 0xFF, 3, 4};
  EXPECT_EQ(DecodeAccessCode(broken), "1") << "a byte above 9 ends the code";
  EXPECT_EQ(PadBoxId("7"), "007");
  EXPECT_EQ(PadBoxId("42"), "042");
  EXPECT_EQ(PadBoxId("100"), "100");
  struct Id {
    const char* text;
    bool valid;
  };
  // Valid ids run from 1 to 100, and leading zeros do not matter: "007" passes and "000" fails
  // like "0". Empty text and text with a letter are refused too.
  for (const Id& k : {Id{"007", true}, Id{"1", true}, Id{"100", true}, Id{"0", false}, Id{"000", false},
                      Id{"101", false}, Id{"", false}, Id{"1a", false}}) {
    EXPECT_EQ(IsValidBoxId(k.text), k.valid) << k.text;
  }
  // Starts at 0 and must come back as 3, one for each quote removed. The call below passes null,
  // which is allowed when the count is not wanted.
  size_t removed = 0;
  EXPECT_EQ(StripQuotes(u"\"\"\"", &removed), u"");
  EXPECT_EQ(removed, 3u);
  EXPECT_EQ(StripQuotes(u"a\"b", nullptr), u"ab");
}

TEST(JobRules, JobNameIsCutWithoutSplittingACharacter) {
  const std::u16string wide(60, u'\u3042');  // HIRAGANA A, two bytes in code page 932
  // The limit of 79 counts bytes in the code page, not UTF-16 units. These 60 characters need 120
  // bytes, so the cut must fall between two characters and leaves one byte unused.
  const std::string cut = CutJobName(wide, 932);
  EXPECT_EQ(cut.size(), 78u) << "39 characters of two bytes; the 40th would pass 79";
  // With one byte a character the whole limit is used: 100 characters become exactly 79.
  const std::string plain = CutJobName(std::u16string(100, u'x'), 1252);
  EXPECT_EQ(plain.size(), 79u);
  EXPECT_EQ(CutJobName(u"Report", 1252), "Report");
}

TEST(JobRules, LeavingChecks) {
  struct Case {
    const char* why;
    LeaveState s;
    // Zero means that the page may be left. Otherwise this is the message to show, and focus names
    // the control to return to, or is 0 when there is none, as for the mailbox that opens its
    // selection instead.
    WORD text;
    int focus;
    bool openVmb;
  };
  // Starts with storage on, since the code and box checks are about stored jobs; the variants
  // below then change one condition at a time.
  auto state = [](WORD kind, std::string code) {
    LeaveState s;
    s.storageOn = true;
    s.kind = kind;
    s.code = std::move(code);
    return s;
  };
  LeaveState stored = state(kStoredJob, "12a4");
  stored.codeEnabled = true;
  LeaveState storedOff = stored;
  // The bad code "12a4" stays in place, so the pass can only come from the code being switched
  // off.
  storedOff.codeEnabled = false;
  LeaveState quotes = state(kQuickCopy, "");
  // The name is left empty on purpose: a custom name that is switched on without text must stop
  // the page.
  quotes.customName = true;
  LeaveState nameOff = quotes;
  nameOff.storageOn = false;
  LeaveState nameOffInUse = nameOff;
  // With storage off, an empty name matters only while the name group is in use for another
  // reason; this is the one flag that differs from nameOff.
  nameOffInUse.nameGroupInUse = true;
  LeaveState vmbPrompt = state(kVirtualMailbox, "");
  vmbPrompt.vmbPrompt = true;
  const Case cases[] = {
      {"private print with three digits", state(kPrivatePrint, "123"), 1100, id::kCode, false},
      {"private print with a letter", state(kPrivatePrint, "12a4"), 1100, id::kCode, false},
      {"private print with four digits", state(kPrivatePrint, "1234"), 0, 0, false},
      {"a stored job's code takes four digits too", stored, 1100, id::kCode, false},
      {"a stored job without a code ignores the edit", storedOff, 0, 0, false},
      {"print box 7", state(kPrintBox, "007"), 0, 0, false},
      {"print box 0", state(kPrintBox, "0"), 519, id::kCode, false},
      {"print box 101", state(kPrintBox, "101"), 519, id::kCode, false},
      {"an empty print box", state(kPrintBox, ""), 519, id::kCode, false},
      {"a mailbox with nothing chosen and no prompt", state(kVirtualMailbox, ""), 1107, 0, true},
      {"a mailbox asked at print time", vmbPrompt, 0, 0, false},
      {"an empty custom name", quotes, 1108, id::kName, false},
      {"storage off, name group unused", nameOff, 0, 0, false},
      {"storage off, name group in use", nameOffInUse, 1108, id::kName, false},
  };
  for (const Case& k : cases) {
    const LeaveVerdict v = CheckLeave(k.s);
    EXPECT_EQ(v.text, k.text) << k.why;
    EXPECT_EQ(v.focus, k.focus) << k.why;
    EXPECT_EQ(v.openVmbSelection, k.openVmb) << k.why;
  }
}

TEST(JobRules, BarcodeWord) {
  struct Case {
    int position, orientation, index;
  };
  // All eight pairs are listed because the index follows no simple formula. Position times 2 plus
  // orientation would give 7 for position 3, orientation 1, but the index is 1; the eight results
  // are 0 to 7, each used once.
  for (const Case& k : {Case{3, 1, 1}, Case{0, 0, 4}, Case{0, 1, 5}, Case{1, 0, 3}, Case{1, 1, 2}, Case{2, 0, 7},
                        Case{2, 1, 6}, Case{3, 0, 0}}) {
    EXPECT_EQ(BarcodeImageIndex(k.position, k.orientation), k.index) << k.position << "," << k.orientation;
  }
  // For index 1 the two variants lie 8 apart, 188 and 180.
  EXPECT_EQ(BarcodeBitmap(1, true), 188);
  EXPECT_EQ(BarcodeBitmap(1, false), 180);
  Barcode b;
  b.on = b.idText = true;
  b.position = 3;
  b.orientation = 1;
  b.imageIndex = BarcodeImageIndex(3, 1);
  // The starting word has bits 12 to 31 set and the rest clear. The check masks off the low ten
  // bits, so packing may write there only: bits 10 and 11 must stay 0 and the upper ones must stay
  // 1.
  const DWORD w = PackBarcode(0xFFFFF000u, b);
  EXPECT_EQ(w & 0xFFFFFC00u, 0xFFFFF000u) << "the other bits are kept";
  const Barcode back = UnpackBarcode(w);
  // allSheets is not set before packing and must come back false, which shows that the on and text
  // flags do not spill into its bit.
  EXPECT_TRUE(back.on && back.idText && !back.allSheets);
  EXPECT_EQ(back.imageIndex, 1);
  EXPECT_EQ(back.position, 3);
  EXPECT_EQ(back.orientation, 1);
}

TEST(JobRules, DefaultKindsAreReconciled) {
  struct Case {
    const char* why;
    JobConfig c;
    bool ramDiskPath, noVmb, noUserBox;
    // The inputs are the stored default, the job's kind and the kind on the page; d2 and job2 are
    // what the first two become. Only one row changes the job's kind: the page shows kPrintBox
    // while the job says kTemporary, and both then become kPrintBox.
    WORD d, job, page;
    WORD d2, job2;
  };
  JobConfig noRetention = FullModel();
  noRetention.retention = false;
  JobConfig bare = Staple3Model();
  // The standard disk flag stays set, so storage remains available and the default is moved to the
  // print box.
  bare.hardDisk = false;
  const Case cases[] = {
      {"a usable disk keeps the default", FullModel(), false, false, true, kQuickCopy, kPrivatePrint, kPrivatePrint,
       kQuickCopy, kPrivatePrint},
      {"the RAM path: the default follows the job", FullModel(), true, false, true, kQuickCopy, kPrivatePrint,
       kQuickCopy, kPrivatePrint, kPrivatePrint},
      {"the RAM path: same kinds fall back to proof and hold", FullModel(), true, false, true, kQuickCopy, kQuickCopy,
       kQuickCopy, kProofHold, kQuickCopy},
      {"no disk on the staple-3 class: the print box", bare, false, false, true, kProofHold, kProofHold, kProofHold,
       kPrintBox, kProofHold},
      {"a default the page does not show is aligned", bare, false, false, true, kProofHold, kTemporary, kPrintBox,
       kPrintBox, kPrintBox},
      {"an empty mailbox list", noRetention, false, true, true, kVirtualMailbox, kVirtualMailbox, kVirtualMailbox,
       kTemporary, kVirtualMailbox},
      {"custom boxes that cannot be used", FullModel(), false, false, true, kCustomBox, kCustomBox, kCustomBox,
       kProofHold, kCustomBox},
      {"the staple-3 class keeps a print box", Staple3Model(), false, false, true, kPrintBox, kQuickCopy, kQuickCopy,
       kPrintBox, kQuickCopy},
  };
  for (const Case& k : cases) {
    const DefaultKinds r = ReconcileKinds(k.c, k.ramDiskPath, k.noVmb, k.noUserBox, k.d, k.job, k.page);
    EXPECT_EQ(r.defaultKind, k.d2) << k.why;
    EXPECT_EQ(r.jobKind, k.job2) << k.why;
  }
}

TEST(JobRules, DefaultCodes) {
  MAIN_PRIVATE_DATA def{}, job{};
  def.jobStorage = kPrintBox;
  // Two bytes copy the digit and its terminator. A print box keeps its id as text, unlike the
  // private print code below, which is kept as digit values.
  std::memcpy(def.accessCode, "7", 2);
  std::memcpy(job.accessCode, "042", 4);
  // The last two arguments are the page's private code and its box id. For the print box the
  // page's id comes first, then the job's, and "001" is used when both are empty; the default's
  // own "7" is replaced in the first two calls.
  ReconcileDefaultCode(def, job, "", "");
  EXPECT_STREQ(def.accessCode, "042") << "the job's id when the page has none";
  std::memcpy(def.accessCode, "7", 2);
  ReconcileDefaultCode(def, job, "", "013");
  EXPECT_STREQ(def.accessCode, "013");
  EXPECT_STREQ(job.accessCode, "013") << "the page's id goes to both sections";
  std::memset(def.accessCode, 0, 5);
  std::memset(job.accessCode, 0, 5);
  ReconcileDefaultCode(def, job, "", "");
  EXPECT_STREQ(def.accessCode, "001");

  def.jobStorage = kPrivatePrint;
  // Filled with 0xFF so that old bytes cannot pass for digits. The page's "5678" has to reach both
  // sections in digit form.
  std::memset(def.accessCode, 0xFF, 5);
  ReconcileDefaultCode(def, job, "5678", "");
  EXPECT_EQ(0, std::memcmp(def.accessCode, "\x05\x06\x07\x08", 4));
  EXPECT_EQ(0, std::memcmp(job.accessCode, "\x05\x06\x07\x08", 4));

  EXPECT_TRUE(VmbSelectionVoid(2, true, 10, 5, 10, 5)) << "a list stored with the selection's stamp";
  // Both parts of the stamp differ from the selection's 10 and 5, so the selection stands.
  EXPECT_FALSE(VmbSelectionVoid(2, true, 9, 50, 10, 5));
  // A selection stamp of 0, 0 counts as none, so there is nothing to match and the selection is
  // not void.
  EXPECT_FALSE(VmbSelectionVoid(2, true, 10, 5, 0, 0)) << "no selection stamp";
  EXPECT_FALSE(VmbSelectionVoid(0, true, 10, 5, 10, 5));
}

TEST(JobRules, DefaultFieldsCompareAndCopy) {
  MAIN_PRIVATE_DATA def{}, job{};
  // The field holds the kind and the storage-on bit together, so the assignment of kTemporary near
  // the end changes the kind and clears that bit as well.
  def.jobStorage = kPrivatePrint | kStorageOnBit;
  EncodeAccessCode("1234", reinterpret_cast<BYTE*>(def.accessCode));
  std::strcpy(def.customJobName, "Report");
  // Bit 0 is a flag, and the image index 5 starts at bit 3.
  def.dword480 = 1u | (5u << 3);
  def.word850 = 2;
  EXPECT_FALSE(SameJobFields(job, def, true, true, 0));
  CopyJobFields(job, def, true, 0);
  EXPECT_TRUE(SameJobFields(job, def, true, true, 0));
  EXPECT_STREQ(job.customJobName, "Report");
  EXPECT_EQ(job.word850, 2);
  // Turns the index from 5 into 6 (binary 101 xor 011 is 110) and leaves bit 0 alone.
  job.dword480 ^= 3u << 3;
  EXPECT_TRUE(SameJobFields(job, def, true, true, 0)) << "the image index is copied, not compared";
  job.dword268 |= 1;
  EXPECT_FALSE(SameJobFields(job, def, true, true, 0));
  // Puts the compared bit back so that the next difference comes from jobStorage alone.
  job.dword268 &= ~1u;
  job.jobStorage = kTemporary;
  EXPECT_FALSE(SameJobFields(job, def, true, true, 0));
  // The same difference in jobStorage passes once the third argument takes the storage fields out
  // of the comparison.
  EXPECT_TRUE(SameJobFields(job, def, false, true, 0)) << "storage fields only where storage exists";
}
