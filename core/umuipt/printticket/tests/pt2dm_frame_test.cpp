// The ticket-to-DEVMODE conversion's frame (buffers, the checks of the caller's DEVMODE, the
// walk of the root), its parameters and its feature dispatch with the scope rules.
#include "pt2dm_fixture.h"

#include <algorithm>
#include <cmath>

#include "CPTPCSupport.h"
#include "constraint/CDMConstraint.h"
#include "platform/memory.h"

namespace {

using namespace pt2dmtest;

// The smallest model the tests share, with no switch turned on. The sizes get record indexes in
// the order added: Letter (1) is index 0 and A4 (9) is index 1, which the media size check in the
// scope test relies on. MaxCopy 999 is the ceiling the copies test runs into.
ModelImage Plain() {
  ModelImage m;
  AddSize(m, 1);
  AddSize(m, 9);
  m.Field(offsetof(MD_BASE, MaxCopy), 999);
  return m;
}

class Pt2dmFrame : public Pt2dmTest {
 protected:
  // The input as the conversion leaves it for an empty ticket: one copy, then reconciled.
  std::vector<BYTE> Reconciled(bool preResolve = false) {
    // Works on a copy of the bytes, so dm_ can still be converted or compared afterwards. The
    // steps follow the conversion's order: pre-resolve if asked, set one copy, then resolve.
    // Calling it after dm_ has changed gives the expectation for the changed input.
    std::vector<BYTE> expected(dm_.bytes());
    auto* dm = reinterpret_cast<DEVMODEW*>(expected.data());
    CDMConstraint rules(&pd_);
    if (preResolve) rules.PreResolve(dm);
    dm->dmCopies = 1;
    rules.ResolveDevMode(dm);
    return expected;
  }
  // A base64 snapshot of the DEVMODE bytes.
  static std::string Snapshot(const std::vector<BYTE>& bytes) {
    CPTPCSupport support;
    DWORD length = support.Base64EncodedLength(static_cast<DWORD>(bytes.size()), PT_BASE64_NOCRLF);
    // One character more than the encoded length leaves room for a terminator. The variable out
    // goes in as the capacity and is then used as the text's length, so the resize cuts the spare
    // character off before the text is put into XML.
    std::string text(length + 1, '\0');
    DWORD out = length + 1;
    EXPECT_TRUE(support.Base64Encode(bytes.data(), static_cast<DWORD>(bytes.size()), text.data(), &out, PT_BASE64_NOCRLF));
    text.resize(out);
    return text;
  }
};

TEST_F(Pt2dmFrame, AnEmptyTicketGivesTheInputWithOneCopyReconciled) {
  Use(Plain());
  // Seven copies make the reset visible: with no copies parameter in the ticket the result must be
  // 1, not the input's 7.
  dm_->dmCopies = 7;
  const std::vector<BYTE> input = dm_.bytes();
  ASSERT_EQ(Convert(Ticket("")), S_OK);
  EXPECT_EQ(out_, Reconciled());
  EXPECT_EQ(Out()->dmCopies, 1);
  EXPECT_EQ(dm_.bytes(), input) << "the caller's DEVMODE is never changed";
}

TEST_F(Pt2dmFrame, TheCallersBufferIsUsedOnlyWhenItHoldsTheResult) {
  Use(Plain());
  ComPtr<IXMLDOMDocument2> ticket = pttest::Load(pttest::Wide(Ticket(Feature("psk:PageOrientation", "psk:Landscape"))));
  ASSERT_TRUE(ticket);
  const ULONG size = static_cast<ULONG>(dm_.size());
  struct Case {
    // The real buffer is always size + 16 bytes, whatever is stated here, so a write past the
    // stated size lands in memory the test can inspect.
    ULONG stated;  // the size the caller states for its buffer
    HRESULT result;
    const char* why;
  };
  const Case cases[] = {
      {size, S_OK, "exactly the result's size"},
      {size + 16, S_OK, "larger: the result's size is reported"},
      {size - 1, E_INVALIDARG, "one byte short: refused, untouched"},
  };
  for (const Case& c : cases) {
    // The 0xAB fill marks bytes that were not written. After a success the byte just past the
    // result must still hold it; after a refusal the whole buffer must.
    std::vector<BYTE> buffer(size + 16, 0xAB);
    auto* out = reinterpret_cast<DEVMODEW*>(buffer.data());
    // A fresh copy for each case, because the conversion writes the result's size back: stating
    // size + 16 comes back as size.
    ULONG stated = c.stated;
    IQvPT2DM converter(&pd_);
    // A non-null out pointer means the caller's own buffer; the null one in Convert of the fixture
    // asks the converter to allocate.
    EXPECT_EQ(converter.Convert(ticket.Get(), size, dm_.get(), &stated, &out), c.result) << c.why;
    EXPECT_EQ(out, reinterpret_cast<DEVMODEW*>(buffer.data())) << c.why << ": never reallocated";
    if (c.result == S_OK) {
      EXPECT_EQ(stated, size) << c.why;
      EXPECT_EQ(out->dmOrientation, 2) << c.why;
      EXPECT_EQ(buffer[size], 0xAB) << c.why << ": nothing written past the result";
    } else {
      EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](BYTE b) { return b == 0xAB; })) << c.why;
    }
  }
  // Without a buffer one of exactly the result's size is returned.
  ASSERT_EQ(Convert(Ticket("")), S_OK);
  EXPECT_EQ(out_.size(), dm_.size());
}

TEST_F(Pt2dmFrame, ABadDevModeOrDocumentIsRefusedWithNothingWritten) {
  Use(Plain());
  ComPtr<IXMLDOMDocument2> ticket = pttest::Load(pttest::Wide(Ticket("")));
  ComPtr<IXMLDOMDocument2> empty = pttest::NewDocument();  // no root element
  ASSERT_TRUE(ticket && empty);
  const ULONG size = static_cast<ULONG>(dm_.size());
  qv::testing::DevModeBuffer broken = qv::testing::MakeDefaultDevMode();
  PRIVATE_SECTION_HEADER* main = qv::privdata::Find(broken.get(), PRIVATE_DATA_ID_MAIN, 0);
  ASSERT_NE(main, nullptr);
  // Only the first section's stated length is damaged. The DEVMODE's own sizes stay right, so the
  // count check passes and the refusal has to come from walking the chain.
  main->dwSize = 0x7FFFFFF0;  // a chain that runs past dmDriverExtra
  struct Case {
    IXMLDOMDocument2* doc;
    ULONG cb;
    DEVMODEW* dm;
    const char* why;
  };
  const Case cases[] = {
      {ticket.Get(), size - 1, dm_.get(), "a count short of dmSize + dmDriverExtra"},
      {ticket.Get(), 0, dm_.get(), "no count"},
      {ticket.Get(), size, broken.get(), "a private chain past its end"},
      {empty.Get(), size, dm_.get(), "a document without a root"},
      {nullptr, size, dm_.get(), "no ticket"},
  };
  for (const Case& c : cases) {
    IQvPT2DM converter(&pd_);
    // Both outputs start empty and must stay so, since a caller that sees a failure has no buffer
    // to free.
    DEVMODEW* out = nullptr;
    ULONG cbOut = 0;
    EXPECT_TRUE(FAILED(converter.Convert(c.doc, c.cb, c.dm, &cbOut, &out))) << c.why;
    EXPECT_EQ(out, nullptr) << c.why;
    EXPECT_EQ(cbOut, 0u) << c.why;
  }
}

TEST_F(Pt2dmFrame, TheSecurePrintSectionIsPreResolvedOnlyUnderTheSecurityLock) {
  // The same input is converted with the flag clear and with it set, so the two passes differ in
  // nothing but the setup block.
  for (const bool locked : {false, true}) {
    SCOPED_TRACE(locked);
    setup_.lockFlags = locked ? 0x40000u : 0;
    Use(Plain());
    // The secure-print plug-in's section, appended to the chain.
    std::vector<BYTE>& bytes = dm_.bytes();
    // The new section goes right behind the chain's used bytes, where a walk from section to
    // section will reach it.
    const size_t at = dm_->dmSize + qv::privdata::UsedSize(dm_.get());
    bytes.insert(bytes.begin() + static_cast<long>(at), 200, 0);
    const PRIVATE_SECTION_HEADER h = qv::privdata::MakeHeader(PRIVATE_DATA_ID_SECURITYPKG, 0, 200);
    std::memcpy(bytes.data() + at, &h, sizeof h);
    // The driver area must grow by the same 200 bytes that were inserted; otherwise dmSize +
    // dmDriverExtra would no longer match the buffer and the chain would run past its stated end.
    dm_->dmDriverExtra = static_cast<WORD>(dm_->dmDriverExtra + 200);
    const std::vector<BYTE> input = bytes;
    ASSERT_EQ(Convert(Ticket("")), S_OK);
    // The expectation pre-resolves in the locked pass only, mirroring the condition under test.
    EXPECT_EQ(out_, Reconciled(locked));
    EXPECT_EQ(dm_.bytes(), input) << "pre-resolving works on a copy";
  }
}

TEST_F(Pt2dmFrame, OnlyTheRootsChildrenAreReadAndATrailingCommentIsNoFailure) {
  Use(Plain());
  // Starts as portrait (1), so a landscape feature that was wrongly read from inside the property
  // would show up as 2.
  dm_->dmOrientation = 1;
  const std::string nested = "<psf:Property name=\"psk:Wrapper\">" + Feature("psk:PageOrientation", "psk:Landscape") +
                             "</psf:Property>";
  // The comment is the root's last child and not an element, so it must be skipped without its
  // failed element query becoming the conversion's result. The media type before it proves that
  // the walk still reads direct children.
  ASSERT_EQ(Convert(Ticket(nested + Feature("psk:PageMediaType", "psk:Plain") + "<!-- done -->")), S_OK);
  EXPECT_EQ(Out()->dmOrientation, 1) << "a feature inside another element is not read";
  EXPECT_EQ(Out()->dmMediaType, 1u);
}

// Each scope multiplies the count already in the DEVMODE, once. Two for the job and three for the
// page give 1 x 2 x 3 = 6, while a second value for the same scope is ignored: 2 then 5 stays 2.
// Values are cut to whole numbers and held between 1 and MaxCopy, even one like 1e300 that no
// integer type could hold.
TEST_F(Pt2dmFrame, CopiesOfTheThreeScopesMultiplyWithinWhatTheModelPrints) {
  struct Case {
    std::string body;
    short copies;
    const char* why;
  };
  const Case cases[] = {
      {Init("psk:JobCopiesAllDocuments", "2") + Init("psk:PageCopies", "3"), 6, "2 x 3"},
      {Init("psk:DocumentCopiesAllPages", "2") + Init("psk:DocumentCopiesAllPages", "5"), 2, "a scope given twice"},
      {Init("psk:JobCopiesAllDocuments", "2.9"), 2, "truncated"},
      {Init("psk:JobCopiesAllDocuments", "1e300"), 999, "held at the model's MaxCopy"},
      {Init("psk:PageCopies", "-4"), 1, "at least one copy"},
      {Init("psk:PageCopies", "many"), 1, "text that is not a number reads as 0"},
  };
  for (const Case& c : cases) {
    Use(Plain());
    // Read multiplies onto whatever count is there, so the start has to be 1. Convert sets that
    // itself, which is why the input of 5 further down gives 6 and not 30.
    dm_->dmCopies = 1;
    Read(c.body);
    EXPECT_EQ(dm_->dmCopies, c.copies) << c.why;
  }
  // Through the whole conversion the input's count is replaced, not multiplied.
  Use(Plain());
  dm_->dmCopies = 5;
  ASSERT_EQ(Convert(Ticket(Init("psk:JobCopiesAllDocuments", "2") + Init("psk:PageCopies", "3"))), S_OK);
  EXPECT_EQ(Out()->dmCopies, 6);
}

TEST_F(Pt2dmFrame, ColourValuesAreTakenOnlyInRangeAndInTheirMode) {
  struct Case {
    bool colorSynk;
    std::string name;
    std::string value;
    size_t slot;     // of the colour-adjustment values, or the gamma / temperature field below
    float expected;  // the value stored, or NaN for "unchanged"
    const char* why;
  };
  // NaN cannot be a stored result here and does not compare equal even to itself, hence the isnan
  // test instead of a comparison.
  const float unchanged = std::nanf("");
  const Case cases[] = {
      {false, "qv:JobHueRed", "-4", 1, 4.0f, "hues are negated without ColorSynk"},
      {true, "qv:JobHueRed", "-4", 1, -4.0f, "kept as given with ColorSynk"},
      {false, "qv:JobHueYellow", "2.5", 2, -2.5f, "yellow sits second"},
      {false, "qv:JobLightness", "3", 7, 3.0f, "lightness is not negated"},
      {false, "qv:JobHueRed", "11", 1, unchanged, "out of -10 to 10"},
      {false, "qv:JobHueRed", "nan", 1, unchanged, "not a number in range"},
  };
  for (const Case& c : cases) {
    ModelImage model = Plain();
    if (c.colorSynk) model.On("ColorSynk");
    Use(model);
    // These two values together select the hue/lightness/saturation mode. The last block keeps the
    // selection and changes colorAdjustment to 1, and the hue is then ignored.
    Main()->colorAdjustSelection = 1;
    Main()->colorAdjustment = 3;
    // A recognisable bit pattern, so a rejected value can be told from one that was stored as
    // zero.
    Main()->colorAdjustParams[c.slot] = 0x12345678;
    Read(Init(c.name, c.value, "xsd:decimal"));
    float stored;
    // The slots are integers that carry the bits of a float, so the value is copied out bytewise
    // and not converted. The exact comparison is sound because 4, 2.5 and 3 have exact binary
    // forms.
    std::memcpy(&stored, &Main()->colorAdjustParams[c.slot], sizeof stored);
    if (std::isnan(c.expected)) {
      EXPECT_EQ(Main()->colorAdjustParams[c.slot], 0x12345678u) << c.why;
    } else {
      EXPECT_EQ(stored, c.expected) << c.why;
    }
  }
  // Hues apply only in the hue/lightness/saturation mode.
  Use(Plain());
  Main()->colorAdjustSelection = 1;
  Main()->colorAdjustment = 1;
  Main()->colorAdjustParams[1] = 0;
  Read(Init("qv:JobHueRed", "-4", "xsd:decimal"));
  EXPECT_EQ(Main()->colorAdjustParams[1], 0u);
}

// Gamma is stored in hundredths of the ticket's value: 2200 becomes 22, while 999 and 3100 are out
// of range and leave the 20. Temperature has no such rejection: 5500 gives code 1, and values
// without a code of their own, such as 1 or 12000, end up with the same code 3 as 6500.
TEST_F(Pt2dmFrame, GammaAndTemperatureFollowTheColourCorrectionMode) {
  struct Case {
    std::string name;
    std::string value;
    DWORD gamma;  // stored gamma (starts at 20)
    WORD code;    // temperature code (starts at 7)
  };
  const Case cases[] = {
      {"qv:JobGammaAdjustment", "2200", 22, 7}, {"qv:JobGammaAdjustment", "999", 20, 7},
      {"qv:JobGammaAdjustment", "3100", 20, 7}, {"qv:JobColorTemperature", "6500", 20, 3},
      {"qv:JobColorTemperature", "1", 20, 3},   {"qv:JobColorTemperature", "12000", 20, 3},
      {"qv:JobColorTemperature", "5500", 20, 1},
  };
  for (const Case& c : cases) {
    Use(Plain());
    Main()->colorAdjustOptions = 1;
    Main()->word424 = 6;
    Main()->colorMode = 0;
    Main()->dword620[6] = 20;
    // The temperature code lies in bits 4 to 7 of this word, so the start code 7 is shifted in and
    // the check shifts and masks it out again.
    Main()->word616 = 7 << 4;
    Read(Init(c.name, c.value));
    EXPECT_EQ(Main()->dword620[6], c.gamma) << c.name << " " << c.value;
    EXPECT_EQ((Main()->word616 >> 4) & 0xF, c.code) << c.name << " " << c.value;
  }
  // Monochrome output takes no colour correction values.
  Use(Plain());
  Main()->colorAdjustOptions = 1;
  Main()->word424 = 6;
  // Everything else is set as in the cases above, so the colour mode alone stops the gamma of 2200
  // from being stored.
  Main()->colorMode = 2;
  Main()->dword620[6] = 20;
  Read(Init("qv:JobGammaAdjustment", "2200"));
  EXPECT_EQ(Main()->dword620[6], 20u);
}

// A list holds at most ten entries and keeps the order given, dropping repeats: "5,3-4,5" gives 5,
// 3, 4. A reversed range is read upwards. Page 1 is refused, and with both covers page 2 as well;
// 512 is too large for a 9-bit slot. One bad entry refuses the whole list. Repeats still use up
// entries while parsing, so eleven times page 2 is refused too.
TEST_F(Pt2dmFrame, PageListsAreTakenWholeOrNotAtAll) {
  struct Case {
    const char* text;
    bool bothCovers;
    std::vector<WORD> pages;  // empty: rejected
  };
  const Case cases[] = {
      {"5,3-4,5", false, {5, 3, 4}},
      {"1,5", false, {}},
      {"4-2", false, {2, 3, 4}},
      {"2", true, {}},
      {"3\t7\n9", true, {3, 7, 9}},
      {"2-12", false, {}},
      {"2,3,4,5,6,7,8,9,10,11,12", false, {}},
      {"5,x", false, {}},
      {"512", false, {}},
      {"2-999999999999", false, {}},
      {"5,3-4,4", false, {5, 3, 4}},
      {"3-1", false, {}},
      {"2-3-4", false, {}},
      {"0", false, {}},
      {"-3", false, {}},
      {"2,3,4,5,6,7,8,9,10,11", false, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"2,2,2,2,2,2,2,2,2,2,2", false, {}},
      // Numbers are read as atoi reads them: a plus sign, and digits up to the first other
      // character.
      {"+3", false, {3}},
      {"3a", false, {3}},
      {"4, 6", false, {4, 6}},
      // Only the first nine characters of an entry count: the page is 3, not 312.
      {"00000000312", false, {3}},
      // A range needs as many free entries as it has pages, those already taken included.
      {"5,2-11", false, {}},
      {"5,2-10", false, {5, 2, 3, 4, 6, 7, 8, 9, 10}},
      {"", false, {}},
      {",\t,", false, {}},
  };
  for (const Case& c : cases) {
    std::vector<WORD> pages;
    const bool ok = IQvPT2DM::ParsePageList(c.text, c.bothCovers, &pages);
    // No accepted list is empty, so an empty expectation can stand for a refusal.
    EXPECT_EQ(ok, !c.pages.empty()) << c.text;
    if (ok) {
      EXPECT_EQ(pages, c.pages) << c.text;
    }
  }
  // Stored in the 9-bit slots: pages 1-3 above bit 3 of the insert word, then three a word.
  Use(Plain());
  // The low bit of the insert word is not part of the page slots and must survive both reads
  // below.
  Main()->pageInsertFlags = 1;
  Read(Init("qv:JobPageInsertPageDescription", "5,3-4,5", "xsd:string"));
  // Page 5 fills bits 3 to 11, page 3 bits 12 to 20 and page 4 bits 21 to 29. A fourth page would
  // go into pageInsertPages.
  EXPECT_EQ(Main()->pageInsertFlags, 1u | (5u << 3) | (3u << 12) | (4u << 21));
  // A stale page in the next word, beside the three still in the flags from the read before. The
  // refused list must clear all of them, or old pages would be taken for the new list's. Each Read
  // makes its own converter, so the parameter is not skipped as already seen.
  Main()->pageInsertPages[0] = 0x1FF;
  Read(Init("qv:JobPageInsertPageDescription", "1,5", "xsd:string"));
  EXPECT_EQ(Main()->pageInsertFlags, 1u) << "a rejected list stores no page";
  EXPECT_EQ(Main()->pageInsertPages[0], 0u);
}

// The two parameters set the same cover source. The document's Cassette must remain both when the
// job's Manual comes later, where it must not overwrite, and when it comes first, where it must be
// overwritten.
TEST_F(Pt2dmFrame, TheDocumentsCoverSourceWinsOverTheJobsInEitherOrder) {
  for (const bool documentFirst : {true, false}) {
    Use(Plain());
    const std::string document = Init("psk:DocumentCoverFrontSource", "Cassette", "xsd:string");
    const std::string job = Init("psk:JobPrimaryCoverFrontSource", "Manual", "xsd:string");
    Read(documentFirst ? document + job : job + document);
    // A source is stored shifted left by one with bit 0 as the "chosen" flag, so the cassette, 14,
    // becomes 29.
    EXPECT_EQ(Main()->coverSourceB, (14u << 1) | 1u) << documentFirst;
    EXPECT_EQ(Main()->coverSourceA & 1u, 0u) << "a source clears the media-type choice";
  }
}

TEST_F(Pt2dmFrame, UnknownMediaFallsBackByTheModel) {
  struct Case {
    bool mediaTypes;
    WORD typeWord, sourceWord;
  };
  // Exactly one of the two words is filled. Without media types the source word gets 14 as 29;
  // with them the type word gets plain paper, 1, as 3, and the source word stays 0.
  const Case cases[] = {
      {false, 0, (14u << 1) | 1u},  // no media types: the cassette
      {true, (1u << 1) | 1u, 0},    // plain paper
  };
  for (const Case& c : cases) {
    ModelImage model = Plain();
    if (c.mediaTypes) model.On("MediaTypeSupport");
    Use(model);
    // Interleave sheets do not come from the manual feed.
    Read(Init("qv:JobTransparencyInterleavingMedia", "Manual", "xsd:string"));
    EXPECT_EQ(Main()->interleaveSourceA, c.typeWord) << c.mediaTypes;
    EXPECT_EQ(Main()->interleaveSourceB, c.sourceWord) << c.mediaTypes;
  }
}

// A snapshot takes its place in reading order: it overwrites what earlier elements set, and later
// features change the result again. Copies are the exception, since a count after an accepted
// snapshot leaves the snapshot's own count alone.
TEST_F(Pt2dmFrame, ASnapshotReplacesWhatCameBeforeItAndOnlyAWholeOne) {
  Use(Plain());
  qv::testing::DevModeBuffer landscape = qv::testing::MakeDefaultDevMode();
  landscape->dmOrientation = 2;
  landscape->dmCopies = 1;
  const std::string snapshot = Init("qv:PageDevmodeSnapshot", Snapshot(landscape.bytes()), "xsd:string");
  const std::string portrait = Feature("psk:PageOrientation", "psk:Portrait");

  dm_->dmOrientation = 1;
  Read(portrait + snapshot);
  EXPECT_EQ(dm_->dmOrientation, 2) << "last: it overrides";

  Use(Plain());
  Read(snapshot + Feature("psk:PageOrientation", "psk:Portrait"));
  EXPECT_EQ(dm_->dmOrientation, 1) << "first: the features after it override it";

  // The copies are not multiplied onto a snapshot.
  Use(Plain());
  dm_->dmCopies = 1;
  // Multiplying would give 3 here; the snapshot's single copy stays.
  Read(snapshot + Init("psk:JobCopiesAllDocuments", "3"));
  EXPECT_EQ(dm_->dmCopies, 1);

  struct Bad {
    std::vector<BYTE> bytes;
    const char* why;
  };
  // The eight bytes are taken off dmDriverExtra as well, so this snapshot is consistent in itself
  // and is refused only for differing in size from the DEVMODE being filled. The other one has the
  // right size and fails on its private chain.
  std::vector<BYTE> shorter(landscape.bytes().begin(), landscape.bytes().end() - 8);
  reinterpret_cast<DEVMODEW*>(shorter.data())->dmDriverExtra -= 8;
  std::vector<BYTE> broken = landscape.bytes();
  qv::privdata::Find(reinterpret_cast<DEVMODEW*>(broken.data()), PRIVATE_DATA_ID_MAIN, 0)->dwSize = 0x7FFFFFF0;
  const Bad bad[] = {{shorter, "another size"}, {broken, "a private chain past its end"}};
  for (const Bad& b : bad) {
    Use(Plain());
    dm_->dmCopies = 1;
    const std::vector<BYTE> before = dm_.bytes();
    const std::string body = Init("qv:PageDevmodeSnapshot", Snapshot(b.bytes), "xsd:string");
    EXPECT_NE(Read(body), S_OK) << b.why;
    // The snapshot has to be checked before anything is copied, because a refused one must leave
    // every byte as it was.
    EXPECT_EQ(dm_.bytes(), before) << b.why;
    Read(Init("psk:JobCopiesAllDocuments", "2"));
    EXPECT_EQ(dm_->dmCopies, 2) << b.why << ": the copies still multiply";
  }
}

// Both orders of a pair must agree, so the more specific scope has to overwrite an earlier general
// one and also resist a later one. Within one scope the first element wins.
TEST_F(Pt2dmFrame, TheMostSpecificScopeWinsWhateverTheOrder) {
  struct Case {
    std::string body;
    short collate;
    const char* why;
  };
  const Case cases[] = {
      {Feature("psk:DocumentCollate", "psk:Uncollated") + Feature("psk:JobCollateAllDocuments", "psk:Collated"), 0,
       "document before job"},
      {Feature("psk:JobCollateAllDocuments", "psk:Collated") + Feature("psk:DocumentCollate", "psk:Uncollated"), 0,
       "job before document"},
      {Feature("psk:JobCollateAllDocuments", "psk:Uncollated") + Feature("psk:JobCollateAllDocuments", "psk:Collated"),
       0, "the first of one scope"},
  };
  for (const Case& c : cases) {
    Use(Plain());
    // Starts as collated, so the expected 0 can only come from the uncollated feature.
    dm_->dmCollate = 1;
    Read(c.body);
    EXPECT_EQ(dm_->dmCollate, c.collate) << c.why;
  }
  struct Bin {
    std::string body;
    // The value -1 marks the case that checks the media size instead of the bin.
    short source;
  };
  const Bin bins[] = {
      {Feature("psk:JobInputBin", "psk:Manual") + Feature("psk:PageInputBin", "psk:Cassette"), 14},
      {Feature("psk:PageInputBin", "psk:Cassette") + Feature("psk:JobInputBin", "psk:Manual"), 14},
      {Feature("psk:PageMediaSize", "psk:ISOA4") + Feature("psk:PageMediaSize", "psk:NorthAmericaLetter"), -1},
  };
  for (const Bin& b : bins) {
    Use(Plain());
    dm_->dmDefaultSource = 7;
    Read(b.body);
    if (b.source > 0) {
      EXPECT_EQ(dm_->dmDefaultSource, b.source) << b.body;
    }
    if (b.source < 0) {
      // Index 1 is A4, the second size Plain adds; reading the Letter feature as well would have
      // given index 0.
      EXPECT_EQ(Main()->printSizeIndex, 1) << "the second PageMediaSize is not read";
    }
  }
}

TEST_F(Pt2dmFrame, DuplicateNamesGiveWhatTheFirstOfEachGivesWhereverTheyStand) {
  // Each case: a ticket in which the readers look names up that stand twice or after their
  // user; the same ticket with only the first of each name; one with only the later ones. The
  // first two give one DEVMODE, the third another (so the case shows which one was read).
  const std::string custom =
      "<psf:ScoredProperty name=\"psk:MediaSizeWidth\"><psf:ParameterRef name=\"psk:PageMediaSizeMediaSizeWidth\"/>"
      "</psf:ScoredProperty><psf:ScoredProperty name=\"psk:MediaSizeHeight\"><psf:ParameterRef "
      "name=\"psk:PageMediaSizeMediaSizeHeight\"/></psf:ScoredProperty>";
  const std::string size = Feature("psk:PageMediaSize", "psk:CustomMediaSize", custom);
  const std::string wide = Init("psk:PageMediaSizeMediaSizeWidth", "150000") +
                           Init("psk:PageMediaSizeMediaSizeHeight", "200000");
  const std::string narrow = Init("psk:PageMediaSizeMediaSizeWidth", "120000") +
                             Init("psk:PageMediaSizeMediaSizeHeight", "180000");
  const std::string color = Feature("psk:PageOutputColor", "psk:Color");
  const std::string quick = Init("qv:PageOutputColorMode", "QuickCMY", "xsd:string");
  const std::string custom_mode = Init("qv:PageOutputColorMode", "Custom", "xsd:string");
  const std::string raster = Feature("psk:PageTrueTypeFontMode", "psk:DownloadAsRasterFont");
  const std::string on = Feature("psk:PageDeviceFontSubstitution", "psk:On");
  const std::string off = Feature("psk:PageDeviceFontSubstitution", "psk:Off");
  // Forty features with unknown names change nothing by themselves; they put distance between the
  // two uses of a name.
  std::string filler;
  for (int i = 0; i < 40; ++i) filler += Feature("psk:Unknown" + std::to_string(i), "psk:On");
  struct Case {
    std::string mixed, first, later;
    const char* why;
  };
  const Case cases[] = {
      {size + wide + narrow, size + wide, size + narrow, "referenced sizes after the feature"},
      {wide + filler + narrow + size, wide + size, narrow + size, "referenced sizes before the feature"},
      {narrow + size + filler + wide, narrow + size, size + wide, "one before, one after"},
      {color + quick + custom_mode, color + quick, color + custom_mode, "the colour mode after the colour"},
      {custom_mode + filler + color + quick, custom_mode + color, color + quick, "the colour mode before it"},
      {raster + off + filler + on, raster + off, raster + on, "font substitution after the font mode"},
      {on + raster + off, on + raster, raster + off, "font substitution around the font mode"},
  };
  ModelImage model = Plain();
  // The colour and custom size cases need a model that offers both, or the first and the later
  // values could end in the same DEVMODE.
  model.On("ColorPrinter").On("CustomPaperSupport");
  // Installs the model anew each time, so the three tickets of a case start from the same default
  // DEVMODE. The result is returned as a copy, because the next conversion overwrites out_.
  const auto convert = [&](const std::string& body) {
    Use(model);
    EXPECT_EQ(Convert(Ticket(body)), S_OK) << body;
    return out_;
  };
  for (const Case& c : cases) {
    const std::vector<BYTE> mixed = convert(c.mixed);
    EXPECT_EQ(mixed, convert(c.first)) << c.why;
    // Guards the comparison above: if both values led to the same bytes, equality would not show
    // which one had been read.
    EXPECT_NE(mixed, convert(c.later)) << c.why << ": the case tells the two apart";
  }
}

// The job and document N-up features share one turn. A successful read uses it up, so 2 followed
// by 4 stays 2; a failed one leaves it open, and the 4 behind it is taken. Both elements must go
// through the same Read call, since the turn is remembered in the converter.
TEST_F(Pt2dmFrame, AOneShotFeatureIsReadAgainOnlyAfterAFailedRead) {
  // An N-up option whose pages-per-sheet value cannot be read fails; the next one is read.
  const std::string failing = Unnamed("psk:JobNUpAllDocumentsContiguously",
                                      "<psf:ScoredProperty name=\"psk:PagesPerSheet\"/>");
  const std::string two = Unnamed("psk:JobNUpAllDocumentsContiguously", Scored("psk:PagesPerSheet", "2"));
  const std::string four = Unnamed("psk:DocumentNUp", Scored("psk:PagesPerSheet", "4"));
  Use(Plain());
  Read(failing + four);
  EXPECT_EQ(Main()->pagesPerSheet, 4);
  Use(Plain());
  Read(two + four);
  EXPECT_EQ(Main()->pagesPerSheet, 2);
}

TEST_F(Pt2dmFrame, NamesOutsideTheTablesChangeNothing) {
  // A name counts only together with its namespace: the first two use known local names under a
  // foreign and a wrong prefix, and JobStorage belongs to qv, not psk. The last two are unknown in
  // the right namespace.
  const std::string cases[] = {
      "<psf:Feature name=\"other:PageOrientation\" xmlns:other=\"urn:other\"><psf:Option name=\"psk:Landscape\"/></psf:Feature>",
      Feature("qv:PageOrientation", "psk:Landscape"),
      Feature("psk:JobStorage", "psk:None"),
      Feature("psk:PageUnknownFeature", "psk:Landscape"),
      Init("psk:JobUnknown", "5"),
  };
  for (const std::string& body : cases) {
    Use(Plain());
    const std::vector<BYTE> before = dm_.bytes();
    // An unknown name is not an error, so a ticket with foreign extensions can still be converted.
    EXPECT_EQ(Read(body), S_OK) << body;
    EXPECT_EQ(dm_.bytes(), before) << body;
  }
}

}  // namespace
