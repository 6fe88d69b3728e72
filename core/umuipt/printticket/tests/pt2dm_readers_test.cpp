// The ticket readers: paper, trays and output bins, stapling and punching, two-sided printing
// and the sheet layout, colour, resolution and fonts, each on a model built for the case.
#include "pt2dm_fixture.h"

#include "platform/config.h"
#include "platform/registry.h"

namespace {

using namespace pt2dmtest;

// Entry code 0 with these masks of enabled sources and output bins.
ModelImage& AddEntryCode(ModelImage& m, DWORD sources, DWORD bins) {
  // Bit n of a mask stands for the n-th record of its kind, in the order the test added them:
  // sources 0b011 enables the first two trays and leaves the third off, bins 0b11011 leaves off
  // record 2 alone. Changing the order of records in a model therefore changes what its mask
  // means.
  return m.Add(MDT_ENTRY_CODE, sizeof(MD_ENTRY_CODE), {{12, 0}, {16, sources}, {20, bins}}, true);
}

// The language lives in the platform configuration, outside the fixture's own objects, while the
// stored paper count goes through the printer's registry data. The tests set both before they read
// the ticket.
class Pt2dmReaders : public Pt2dmTest {
 protected:
  void TearDown() override {
    // The language a test set would otherwise carry over to later tests, whose paper and font
    // fallbacks depend on it.
    qv::platform::ResetConfig();
    Pt2dmTest::TearDown();
  }
  // Both the user language and the interface language are set, so a case does not depend on which
  // of the two a reader asks for.
  void Language(LANGID lang) {
    qv::platform::Config().userDefaultLanguage = lang;
    qv::platform::Config().userDefaultUILanguage = lang;
  }
  // The count is stored as the raw bytes of a DWORD under REG_BINARY, not as REG_DWORD.
  void StoredPapers(DWORD count) { pd_.SetPrinterRegData("JwCPSCount", REG_BINARY, &count, sizeof count); }
};

// Letter 0, A4 1, A3 2, stock form 3, B4 4.
ModelImage Papers(bool a3Machine) {
  ModelImage m;
  // The position in this list is the print size index the tests expect. A size added in the middle
  // shifts those indices, and one added at the end still moves the stored custom papers, which are
  // numbered from 5 on.
  for (WORD v : {1, 9, 8, 266, 12}) AddSize(m, v);
  if (a3Machine) m.On("A3Machine");
  return m;
}

// Two different fallbacks are told apart. A name that is unknown, or a size that cannot be used,
// goes by language: Letter for 0x0409 and 0x0C0C, A4 for 0x0407. A known size without a record
// gives index 0.
TEST_F(Pt2dmReaders, PaperSizesTheModelCannotPrintFallBackByLanguage) {
  struct Case {
    std::string option;
    bool a3Machine;
    LANGID lang;
    WORD index;
    const char* why;
  };
  const Case cases[] = {
      {"psk:ISOA3", false, 0x0409, 0, "no A3 engine: Letter for US English"},
      {"psk:ISOA3", false, 0x0407, 1, "no A3 engine: A4 elsewhere"},
      {"psk:ISOA3", true, 0x0409, 2, "an A3 engine prints it"},
      {"psk:JISB4", false, 0x0C0C, 0, "B4 needs the A3 engine too; Canadian French takes Letter"},
      {"qv:StockForm", true, 0x0407, 1, "the stock form always falls back"},
      {"psk:ISOA4", false, 0x0409, 1, "a size the model has"},
      {"psk:NorthAmericaLegal", false, 0x0409, 0, "a size the model lacks: the first record"},
      {"psk:NoSuchSize", false, 0x0407, 1, "an unknown name: by language"},
      {"other:ISOA4", false, 0x0407, 1, "another namespace: by language"},
  };
  for (const Case& c : cases) {
    Language(c.lang);
    Use(Papers(c.a3Machine));
    // Index 3 is the stock form, which no case expects, so a reader that wrote nothing would fail
    // every row.
    Main()->printSizeIndex = 3;
    // The feature is spelled out here because the foreign prefix "other" has to be declared on it;
    // an undeclared prefix would make the XML fail to load under namespace rules.
    const std::string feature = "<psf:Feature name=\"psk:PageMediaSize\" xmlns:other=\"urn:other\"><psf:Option name=\"" +
                                c.option + "\"/></psf:Feature>";
    Read(feature);
    EXPECT_EQ(Main()->printSizeIndex, c.index) << c.why;
  }
}

TEST_F(Pt2dmReaders, StoredCustomPapersAreNamedByTheirNumberInHexadecimal) {
  struct Case {
    std::string option;
    DWORD stored;
    WORD index;  // the print size index
    const char* why;
  };
  // The five records of Papers come first and the stored papers follow, so custom paper k has
  // index 5 + k. "00A" is hexadecimal 10 and gives print size index 15 and custom index 10.
  const WORD n = 5;
  // Paper numbers start at 0, so with eleven stored papers the last valid name ends in 00A. 00B is
  // 11, which is no longer below the count, and with a count of 0 even 000 is refused.
  const Case cases[] = {
      {"qv:CustomPaper00A", 11, n + 10, "paper 10 of eleven"},
      {"qv:CustomPaper00B", 11, 0, "beyond the stored count: Letter"},
      {"qv:CustomPaper00a", 11, 0, "the number is written in upper case"},
      {"qv:CustomPaper000", 0, 0, "a count of none"},
      {"qv:CustomPaper", 11, 0, "no number"},
  };
  for (const Case& c : cases) {
    Language(0x0409);
    Use(Papers(false));
    StoredPapers(c.stored);
    // Unit 2 counts in tenths of a millimetre, so 210000 microns are stored as 2100 and 297000 as
    // 2970.
    Main()->customUnit = 2;
    const std::string size = Scored("psk:MediaSizeWidth", "210000") + Scored("psk:MediaSizeHeight", "297000");
    Read(Feature("psk:PageMediaSize", c.option, size));
    EXPECT_EQ(Main()->printSizeIndex, c.index) << c.why;
    // The width, length and custom index are compared only where a custom paper was taken; the
    // fallback rows are judged by the print size index alone.
    if (c.index >= n) {
      EXPECT_EQ(Main()->customIndex, c.index - n) << c.why;
      EXPECT_EQ(Main()->customWidth, 2100u) << c.why;
      EXPECT_EQ(Main()->customLength, 2970u) << c.why;
    }
  }
  // In thousandths of an inch 8.5 inches stays 8500 (the divisor is taken in single precision).
  Use(Papers(false));
  // One stored paper is enough for number 000, the first one.
  StoredPapers(1);
  Main()->customUnit = 0;
  Read(Feature("psk:PageMediaSize", "qv:CustomPaper000",
               Scored("psk:MediaSizeWidth", "215900") + Scored("psk:MediaSizeHeight", "279400")));
  // 215900 microns divided by 25.4 is 8500, and 279400 is 11000. Both are exact, so a quotient
  // that came out slightly low and was cut off would show here as 8499 or 10999.
  EXPECT_EQ(Main()->customWidth, 8500u);
  EXPECT_EQ(Main()->customLength, 11000u);
}

// Unlike a stored custom paper, the free size goes into the public DEVMODE fields as well as the
// main section. Width and height are needed together: with one missing or out of range the paper
// size in force stays.
TEST_F(Pt2dmReaders, TheFreeCustomSizeMustFitTheDevModesFields) {
  struct Case {
    std::string body;
    short width, length;  // 0: refused
    const char* why;
  };
  // Here the option holds only a reference for the width. The value stands in a parameter outside
  // the feature, so the reader has to look it up by name in the ticket: 148000 microns become
  // 1480.
  const std::string ref = "<psf:ScoredProperty name=\"psk:MediaSizeWidth\"><psf:ParameterRef "
                          "name=\"psk:PageMediaSizeMediaSizeWidth\"/></psf:ScoredProperty>" +
                          Scored("psk:MediaSizeHeight", "297000");
  // The DEVMODE fields are signed 16-bit tenths of a millimetre. 4000000 microns would be 40000,
  // above the limit of 32767, while -210000 would be -2100, which fits the type and must be
  // refused for its sign.
  const Case cases[] = {
      {Feature("psk:PageMediaSize", "psk:CustomMediaSize",
               Scored("psk:MediaSizeWidth", "210000") + Scored("psk:MediaSizeHeight", "297000")),
       2100, 2970, "A4 in microns"},
      {Feature("psk:PageMediaSize", "psk:CustomMediaSize", ref) + Init("psk:PageMediaSizeMediaSizeWidth", "148000"), 1480,
       2970, "the width from the ticket's parameter"},
      {Feature("psk:PageMediaSize", "psk:CustomMediaSize",
               Scored("psk:MediaSizeWidth", "4000000") + Scored("psk:MediaSizeHeight", "297000")),
       0, 0, "wider than the 16-bit field"},
      {Feature("psk:PageMediaSize", "psk:CustomMediaSize",
               Scored("psk:MediaSizeWidth", "-210000") + Scored("psk:MediaSizeHeight", "297000")),
       0, 0, "negative"},
      {Feature("psk:PageMediaSize", "psk:CustomMediaSize", Scored("psk:MediaSizeWidth", "210000")), 0, 0,
       "no height"},
  };
  for (const Case& c : cases) {
    Use(Papers(false));
    // A4 with a width and length of 1 is a state no accepted case ends in, so it shows whether a
    // refusal left the DEVMODE alone.
    dm_->dmPaperSize = 9;
    dm_->dmPaperWidth = 1;
    dm_->dmPaperLength = 1;
    const HRESULT hr = Read(c.body);
    if (c.width) {
      EXPECT_EQ(hr, S_OK) << c.why;
      // 256 is DMPAPER_USER, the value that tells applications to go by the width and length
      // fields.
      EXPECT_EQ(dm_->dmPaperSize, 256) << c.why;
      EXPECT_EQ(dm_->dmPaperWidth, c.width) << c.why;
      EXPECT_EQ(dm_->dmPaperLength, c.length) << c.why;
      EXPECT_EQ(Main()->paperCustomWidth, static_cast<DWORD>(c.width)) << c.why;
      // Only the low four bits of the flags are compared; the other bits are left out of the
      // check.
      EXPECT_EQ(Main()->paperFlags & 0xFu, 2u) << c.why;
    } else {
      EXPECT_NE(hr, S_OK) << c.why;
      EXPECT_EQ(dm_->dmPaperSize, 9) << c.why;
      EXPECT_EQ(dm_->dmPaperWidth, 1) << c.why;
    }
  }
}

// Tray and media type depend on each other, so the feature read last adjusts the setting made by
// the earlier one. Both rows hold the same two features and differ only in their order in the
// ticket.
TEST_F(Pt2dmReaders, TheLaterOfMediaTypeAndTrayDecidesTheTray) {
  auto model = [] {
    ModelImage m;
    AddSize(m, 9);
    m.On("MediaTypeSupport");
    m.Add(MDT_MEDIA_TYPE, sizeof(MD_MEDIA_TYPE), {{14, 1}});
    m.Add(MDT_MEDIA_TYPE, sizeof(MD_MEDIA_TYPE), {{14, 288}});
    for (WORD v : {7, 2, 269}) m.Add(MDT_MEDIA_SOURCE, sizeof(MD_MEDIA_SOURCE), {{14, v}});
    // The mask enables trays 7 and 2, records 0 and 1, and leaves 269, record 2, disabled.
    return AddEntryCode(m, 0b011, 0);
  };
  struct Case {
    std::string body;
    short source;
    DWORD type;
    WORD sourceIndex, typeIndex;
  };
  const std::string thick = Feature("psk:PageMediaType", "qv:Thick");
  const std::string tray3 = Feature("psk:PageInputBin", "qv:Cassette3");  // 269 not enabled: 2
  // With the tray last, the disabled 269 gives way to 2 at index 1 and the thick type 288 is
  // replaced by 284 with index 0. With the type last, 288 at index 1 stays and the tray becomes 7
  // at index 0.
  const Case cases[] = {
      {thick + tray3, 2, 284, 1, 0},
      {tray3 + thick, 7, 288, 0, 1},
  };
  for (const Case& c : cases) {
    Use(model());
    Read(c.body);
    EXPECT_EQ(dm_->dmDefaultSource, c.source) << c.body;
    EXPECT_EQ(dm_->dmMediaType, c.type) << c.body;
    EXPECT_EQ(Main()->sourceIndex, c.sourceIndex) << c.body;
    EXPECT_EQ(Main()->mediaTypeIndex, c.typeIndex) << c.body;
  }
}

TEST_F(Pt2dmReaders, OutputBinsByKeywordValueOrKind) {
  // Value 47 is there twice, as records 2 and 3, so that a mask without bit 2 proves the search
  // passes over a disabled record and goes on to the next match. The last record is the one the
  // mailbox kind finds.
  auto model = [](DWORD mask) {
    ModelImage m;
    AddBin(m, 0);
    AddBin(m, 62);
    AddBin(m, 47);
    AddBin(m, 47);
    AddBin(m, 5, 0, 0, 1);
    return AddEntryCode(m, 0, mask);
  };
  struct Case {
    DWORD mask;
    std::string body;
    WORD index;    // the output bin index, which starts at 9
    WORD mailbox;  // the mailbox word, which starts at 0xF005
  };
  const std::string binValue = "<psf:ScoredProperty name=\"qv:BinValue\"><psf:Value xsi:type=\"xsd:integer\">47"
                               "</psf:Value></psf:ScoredProperty>";
  // Start values survive where nothing applies. In the mailbox word the upper 0xF000 is kept and
  // only the low part changes: a name ending in 4 gives 3, the name without a digit gives 0. A
  // value of 47.9 counts as 47. With no bin enabled the index stays 9, yet the mailbox part is
  // still written.
  const Case cases[] = {
      {0b11011, Feature("psk:JobOutputBin", "qv:DestMailbox2FD4"), 1, 0xF003},
      {0b11011, Feature("psk:JobOutputBin", "qv:DestMailbox2FD"), 1, 0xF000},
      {0b11011, Feature("psk:JobOutputBin", "psk:AnyName", binValue), 3, 0xF005},  // record 2 is not enabled
      {0b11011, Feature("psk:JobOutputBin", "psk:AnyName", Scored("psk:BinValue", "47.9")), 3, 0xF005},
      {0b11011, Feature("psk:JobOutputBin", "psk:AnyName", Scored("psk:BinType", "MailBox", "xsd:QName")), 4, 0xF005},
      {0b11011, Feature("psk:JobOutputBin", "psk:AnyName", Scored("psk:BinType", "Stacker", "xsd:QName")), 9, 0xF005},
      {0b11011, Feature("psk:JobOutputBin", "qv:DestVMB"), 0, 0xF005},  // no bin of its own: the default
      {0, Feature("psk:JobOutputBin", "qv:DestMailbox2FD"), 9, 0xF000},
  };
  for (const Case& c : cases) {
    Use(model(c.mask));
    // The model has five bins, so 9 can only be the untouched start value.
    Main()->outputBinIndex = 9;
    Main()->mailbox = 0xF005;
    Read(c.body);
    EXPECT_EQ(Main()->outputBinIndex, c.index) << c.body;
    EXPECT_EQ(Main()->mailbox, c.mailbox) << c.body;
  }
}

// A finisher that staples and punches (record 1) behind output bin 0, and an installed option
// of the given kind.
ModelImage Finisher(WORD description, WORD stapleType, BYTE staples = 1) {
  ModelImage m;
  AddSize(m, 9);
  // Record 0 is an empty finisher without staples. It has to be added first, because the bins
  // refer to finishers by position.
  m.Add(MDT_FINISHER, sizeof(MD_FINISHER), {});
  m.Add(MDT_FINISHER, sizeof(MD_FINISHER), {{16, 1}}).Patch(13, staples).Patch(30, 2);
  // Bin 0 points to finisher record 1, which can staple, and bin 1 to record 0, which cannot.
  // Tests choose between the two by the output bin index.
  AddBin(m, 1, 1);
  AddBin(m, 2, 0);
  m.Add(MDT_PRINTER_SET_UP, sizeof(MD_PRINTER_SET_UP), {{12, description}});
  // The staple type belongs to the base record of the model, not to a finisher, and selects the
  // mechanism whose position and punch codes the tests expect.
  m.Field(offsetof(MD_BASE, QWStapleType), stapleType);
  m.On("FeedingEdgeSupport").On("EnableStapleCount").On("PunchSupport");
  return AddEntryCode(m, 0, 0b11);
}

TEST_F(Pt2dmReaders, StaplePositionsFollowTheMechanismAndTheFeedingEdge) {
  struct Case {
    WORD description, stapleType;
    BYTE staples;
    std::string option;
    WORD staple;  // the staple word after the reader (starts at 0x0307)
    const char* why;
  };
  // The low byte of the staple word is the position and 0x0300 marks stapling as on. Bottom left
  // turns 0x0307 into 0x0304 or 0x0302, while switching off gives 0x0007: the mark goes and the
  // old position stays.
  const Case cases[] = {
      {24, 4, 1, "psk:StapleBottomLeft", 0x0304, "a class-3 finisher turns bottom left to 4"},
      {31, 4, 1, "psk:StapleBottomLeft", 0x0302, "a class-1 finisher keeps 2"},
      {24, 4, 1, "psk:StapleTopRight", 0x0304, "top right"},
      {24, 5, 1, "psk:StapleDualLeft", 0x0305, "dual left on an edge mechanism with staple counts"},
      {24, 4, 1, "psk:StapleDualLeft", 0x0303, "another mechanism: no side"},
      {24, 4, 1, "psk:None", 0x0007, "off"},
      {24, 4, 0, "psk:StapleTopLeft", 0x0007, "no stapler: off whatever the ticket"},
  };
  for (const Case& c : cases) {
    // Bit 0 marks the first set-up record as installed. Finisher adds just that one, with the
    // description that makes it class 3 or class 1.
    setup_.installedOptionMask = 1;
    Use(Finisher(c.description, c.stapleType, c.staples));
    Main()->staple = 0x0307;
    Main()->finishingEdge = 0x200 | (1 << 10);  // edge 0 chosen, a = 1
    Main()->outputBinIndex = 0;
    // The call succeeds in the rows that end with stapling off as well, including the one where
    // the model has no stapler.
    EXPECT_EQ(Read(Feature("psk:JobStapleAllDocuments", c.option)), S_OK) << c.why;
    EXPECT_EQ(Main()->staple, c.staple) << c.why;
  }
  // A dual staple reads the ticket's output bin first; that bin's finisher has no staple count.
  setup_.installedOptionMask = 1;
  Use(Finisher(24, 5));
  Main()->outputBinIndex = 0;
  // The bin feature comes after the staple feature on purpose. Position 3, the dual staple without
  // a side, can only result if the bin was already known to be 1 when the staple was read.
  Read(Feature("psk:JobStapleAllDocuments", "psk:StapleDualTop") + Feature("psk:PageOutputBin", "qv:DestSideTray"));
  EXPECT_EQ(Main()->outputBinIndex, 1);
  // This part gives the staple word no start value, so only the position byte is compared.
  EXPECT_EQ(Main()->staple & 0xFF, 3);
}

TEST_F(Pt2dmReaders, PunchCodesFollowTheMechanismAndTheHoleCount) {
  struct Case {
    WORD stapleType;
    std::string body;
    WORD punch;  // after the reader (starts at 0x0001)
  };
  // The hole count is a feature nested in the punch feature, beside its option, so these bodies
  // are put together by hand.
  const std::string threeHoles = "<psf:Feature name=\"qv:HoleCount\"><psf:Option name=\"qv:ThreeHole\"/></psf:Feature>";
  // Punching on sets 0xC000 and a code in the low bits. For the left edge mechanism 4 gives 2 and
  // mechanism 3 gives 5, which three holes raise to 8. With psk:None the start value 0x0001 comes
  // back without the 0xC000 bits.
  const Case cases[] = {
      {4, Feature("psk:JobHolePunch", "psk:LeftEdge"), 0xC002},
      {3, Feature("psk:JobHolePunch", "psk:LeftEdge"), 0xC005},
      {3, "<psf:Feature name=\"psk:JobHolePunch\"><psf:Option name=\"psk:LeftEdge\"/>" + threeHoles + "</psf:Feature>",
       0xC008},
      {4, "<psf:Feature name=\"psk:JobHolePunch\"><psf:Option name=\"psk:TopEdge\"/>" + threeHoles + "</psf:Feature>",
       0xC003},
      {5, Feature("psk:JobHolePunch", "qv:On"), 0xC005},
      {5, Feature("psk:JobHolePunch", "psk:None"), 0x0001},
  };
  for (const Case& c : cases) {
    setup_.installedOptionMask = 1;
    Use(Finisher(24, c.stapleType));
    Main()->punch = 0x0001;
    Read(c.body);
    EXPECT_EQ(Main()->punch, c.punch) << c.stapleType << " " << c.body;
  }
}

TEST_F(Pt2dmReaders, TwoSidedPrintingAndTheDuplexLock) {
  struct Case {
    bool locked;
    WORD flags;  // the duplex word before
    std::string body;
    short dmDuplex;
    WORD after;
    const char* why;
  };
  // The property belongs inside the option. It alone separates the first two rows: without it the
  // flags gain 0x02 for manual duplex, with it they end as 0x08.
  const std::string automatic = Scored("psk:DuplexMode", "Automatic", "xsd:string");
  // dmDuplex follows Win32: 1 is one-sided, 2 turns on the long edge and 3 on the short edge.
  // Under the lock the ticket asks for the opposite of the setting in force, and both the field
  // and the flags must stay as they were.
  const Case cases[] = {
      {false, 0, Feature("psk:JobDuplexAllDocumentsContiguously", "psk:TwoSidedShortEdge"), 3, 0x0A, "manual duplex"},
      {false, 0, Feature("psk:JobDuplexAllDocumentsContiguously", "psk:TwoSidedShortEdge", automatic), 3, 0x08,
       "the device's duplex mode"},
      {true, 0, Feature("psk:JobDuplexAllDocumentsContiguously", "psk:TwoSidedLongEdge"), 1, 0x00,
       "locked one-sided"},
      {true, 0x09, Feature("psk:JobDuplexAllDocumentsContiguously", "psk:OneSided"), 2, 0x09, "locked two-sided"},
  };
  for (const Case& c : cases) {
    setup_.lockFlags = c.locked ? 0x4000u : 0;
    ModelImage m;
    AddSize(m, 9);
    m.On("ManualDuplexSupport");
    Use(m);
    // The public field starts in agreement with the private flags: two-sided on the long edge when
    // flags are set, otherwise one-sided.
    dm_->dmDuplex = c.flags ? 2 : 1;
    Main()->duplexFlags = c.flags;
    Main()->duplexBinding = 0xC000;
    Read(c.body);
    EXPECT_EQ(dm_->dmDuplex, c.dmDuplex) << c.why;
    EXPECT_EQ(Main()->duplexFlags, c.after) << c.why;
    if (!c.locked) {
      // The short edge writes 3 into the low bits and leaves the upper 0xC000 alone. The locked
      // rows do not look at the binding.
      EXPECT_EQ(Main()->duplexBinding, 0xC003) << c.why;
    }
  }
}

TEST_F(Pt2dmReaders, PagesPerSheetTheirOrderAndTheirBorder) {
  struct Case {
    WORD before;  // pages per sheet in the input
    short orientation;
    std::string pages, direction;
    WORD after, order;
  };
  // The same arrangement has another code for each page count, and pages that fill a row or a
  // column first differ too. A DEVMODE that already has 4 pages per sheet keeps them and its order
  // 7 against a ticket asking for 2, and a single page gives order 12.
  const Case cases[] = {
      {1, 1, "2", "psk:TopRight", 2, 0},    {1, 1, "2", "psk:LeftTop", 2, 1},
      {1, 2, "2", "psk:BottomLeft", 2, 2},  {1, 1, "4", "psk:LeftBottom", 4, 10},
      {1, 1, "4", "qv:Auto", 4, 12},        {4, 1, "2", "psk:TopRight", 4, 7},
      {1, 1, "1", "psk:TopRight", 1, 12},
  };
  for (const Case& c : cases) {
    Use(Papers(false));
    dm_->dmOrientation = c.orientation;
    Main()->pagesPerSheet = c.before;
    // Order 7 is expected only in the row where the layout is left alone, so the other rows prove
    // that the order was written.
    Main()->layoutOrder = 7;
    // Direction and border are features nested in the layout feature, next to the option that
    // carries the page count.
    const std::string body = Unnamed("psk:JobNUpAllDocumentsContiguously", Scored("psk:PagesPerSheet", c.pages),
                                     "<psf:Feature name=\"psk:PresentationDirection\"><psf:Option name=\"" +
                                         c.direction + "\"/></psf:Feature><psf:Feature name=\"qv:BorderStyle\">"
                                         "<psf:Option name=\"qv:Line\"/></psf:Feature>");
    EXPECT_EQ(Read(body), S_OK) << c.pages << " " << c.direction;
    EXPECT_EQ(Main()->pagesPerSheet, c.after) << c.pages << " " << c.direction;
    EXPECT_EQ(Main()->layoutOrder, c.order) << c.pages << " " << c.direction;
    // The border is checked only where the reader changed the layout from one page to several.
    if (c.after > 1 && c.before == 1) {
      EXPECT_EQ(Main()->layoutFlags & 1u, 1u) << "a line around each page";
    }
  }
}

TEST_F(Pt2dmReaders, PosterTilesAreTheSquareOfTheSheetsPerPage) {
  struct Case {
    std::string sheets;
    DWORD layout, tiles;
    bool on;
  };
  // The side of the poster is the whole part of the square root, stored in both 16-bit halves of
  // the layout. 9 sheets give 3 by 3; 8 give 2.83, cut to 2, so 4 tiles; 3 give 1, which is no
  // poster at all.
  const Case cases[] = {
      {"9", 0x00030003, 9, true},
      {"3", 0x00010001, 1, false},
      {"8", 0x00020002, 4, true},
      {"1e9", 0x00010001, 1, false},  // refused: the input's layout stays
  };
  for (const Case& c : cases) {
    Use(Papers(false));
    // Crop marks and print format start non-zero, so that the clearing checked for a switched-off
    // poster is visible.
    Poster()->bCropMarks = 1;
    Poster()->wPrintFormat = 2;
    Poster()->dwTileLayout = 0x00010001;
    Poster()->dwTileCount = 1;
    Read(Unnamed("psk:PagePoster", Scored("psk:SheetsPerPage", c.sheets)));
    EXPECT_EQ(Poster()->dwTileLayout, c.layout) << c.sheets;
    EXPECT_EQ(Poster()->dwTileCount, c.tiles) << c.sheets;
    // Bit 28 of the main flags is the poster switch and has to agree with the tile count.
    EXPECT_EQ((Main()->flags >> 28) & 1u, c.on ? 1u : 0u) << c.sheets;
    if (!c.on) {
      EXPECT_EQ(Poster()->bCropMarks, 0) << "the poster settings are cleared";
      EXPECT_EQ(Poster()->wPrintFormat, 0);
    }
  }
}

TEST_F(Pt2dmReaders, ColourModesAndWhatForcesMonochrome) {
  struct Case {
    bool monochromeOnly;
    DWORD options;  // setup option flags
    DWORD locks;
    BYTE permission;
    std::string mode;
    WORD colorMode;  // low 3 bits after
    WORD flags;      // colour flags after (start at 0x4040)
    const char* why;
  };
  // The flags start with 0x4000 and 0x40 set. Custom colour clears both, the two CMY modes clear
  // only 0x40, and forced monochrome leaves both and gives mode 2 whatever the ticket asked for.
  const Case cases[] = {
      {false, 0, 0, 0, "Custom", 3, 0x0000, "custom colour"},
      {false, 0, 0, 0, "CMYK", 0, 0x4000, "full colour"},
      {false, 0, 0, 0, "QuickCMY", 1, 0x4000, "quick CMY"},
      {true, 0x400, 0, 0, "Custom", 2, 0x4040, "a monochrome-only printer"},
      {false, 0, 0x80, 0, "Custom", 2, 0x4040, "the black-and-white lock"},
      {false, 0, 0x80, 1, "Custom", 3, 0x0000, "the lock with the DEVMODE's permission"},
  };
  for (const Case& c : cases) {
    setup_.installedOptions = c.options;
    setup_.lockFlags = c.locks;
    ModelImage m = Papers(false);
    m.On("ColorPrinter");
    if (c.monochromeOnly) m.On("MonochromeOnly");
    Use(m);
    // The upper five bits are set beforehand, because the reader may replace only the low three.
    Main()->colorMode = 0xF8;
    Main()->colorModeFlags = 0x4040;
    Main()->unlocked = c.permission;
    // The feature says no more than colour; which colour mode is meant comes from a separate
    // parameter outside it.
    Read(Feature("psk:PageOutputColor", "psk:Color") + Init("qv:PageOutputColorMode", c.mode, "xsd:string"));
    EXPECT_EQ(Main()->colorMode, 0xF8 | c.colorMode) << c.why;
    EXPECT_EQ(Main()->colorModeFlags, c.flags) << c.why;
  }
}

TEST_F(Pt2dmReaders, ResolutionsGiveTheModelsQualitySettings) {
  struct Case {
    DWORD locks;
    std::string option;
    std::string x;
    WORD index, quality;
    DWORD resolution;
    const char* why;
  };
  // Two rows share 600 dpi and differ only in the option name, which decides between the fast 1200
  // dpi record and the 600 dpi record. The refused and the locked row must keep index 3, quality 3
  // and 300 dpi together.
  const Case cases[] = {
      {0, "qv:Resolution1200Fast", "600", 1, 7, 600, "1200 dpi quality from 600 dpi"},
      {0, "psk:Normal", "600", 2, 5, 600, "600 dpi"},
      {0, "psk:High", "1200", 0, 9, 1200, "1200 dpi"},
      {0, "psk:Huge", "99999", 3, 3, 300, "out of range: unchanged"},
      {0x40000, "psk:Normal", "600", 3, 3, 300, "the security lock keeps the input's"},
  };
  for (const Case& c : cases) {
    setup_.lockFlags = c.locks;
    ModelImage m = Papers(false);
    // The four quality fields get different values, so the number found afterwards tells which
    // field the reader took.
    m.Field(offsetof(MD_BASE, ResQuality1200Fine), 9)
        .Field(offsetof(MD_BASE, ResQuality1200Fast), 7)
        .Field(offsetof(MD_BASE, ResQuality600), 5)
        .Field(offsetof(MD_BASE, ResQuality300), 3);
    Use(m);
    Main()->qualityIndex = 3;
    Main()->resolutionIndex = 3;
    Main()->xResolution = Main()->yResolution = 300;
    Read(Feature("psk:PageResolution", c.option, Scored("psk:ResolutionX", c.x) + Scored("psk:ResolutionY", c.x)));
    // Mind the names: the row's index is compared with qualityIndex, and its quality, the value
    // taken from the model, with resolutionIndex.
    EXPECT_EQ(Main()->qualityIndex, c.index) << c.why;
    EXPECT_EQ(Main()->resolutionIndex, c.quality) << c.why;
    EXPECT_EQ(Main()->yResolution, c.resolution) << c.why;
  }
}

// A ticket that names the resolution in force leaves the record and the quality mode the
// DEVMODE chose for it; one that names another resolution picks them again.
TEST_F(Pt2dmReaders, TheResolutionInForceKeepsItsRecordAndQualityMode) {
  struct Case {
    std::string option;
    WORD index, quality;
    DWORD mode;
    const char* why;
  } const cases[] = {
      {"qv:Resolution1200Fast", 1, 0, 1, "600 dpi fast as in force: record 0 and proof mode stay"},
      {"psk:Normal", 2, 5, 0xFFFFFFFF, "600 dpi without fast: picked again"},
  };
  for (const Case& c : cases) {
    // The fast field holds 7, so a reader that picked the first row's record again would leave 7
    // where the test expects the old 0.
    Use(Papers(false).Field(offsetof(MD_BASE, ResQuality1200Fast), 7).Field(offsetof(MD_BASE, ResQuality600), 5));
    // These fields together describe 600 dpi fast as already chosen. All of them are set after
    // Use, on the DEVMODE it prepared.
    Main()->xResolution = Main()->yResolution = 600;
    Main()->qualityFlags = 1;
    Main()->qualityIndex = 1;
    Main()->resolutionIndex = 0;
    Main()->defaultResolutionSelector = 1;
    dm_->dmPrintQuality = dm_->dmYResolution = 600;
    Read(Feature("psk:PageResolution", c.option, Scored("psk:ResolutionX", "600") + Scored("psk:ResolutionY", "600")));
    EXPECT_EQ(Main()->qualityIndex, c.index) << c.why;
    EXPECT_EQ(Main()->resolutionIndex, c.quality) << c.why;
    // 0xFFFFFFFF in a row means that the mode is not compared.
    if (c.mode != 0xFFFFFFFF) EXPECT_EQ(Main()->defaultResolutionSelector, c.mode) << c.why;
    EXPECT_EQ(dm_->dmPrintQuality, 600) << c.why;
  }
}

TEST_F(Pt2dmReaders, TrueTypeFontsByOptionSubstitutionAndLanguage) {
  struct Case {
    LANGID lang;
    std::string body;
    short option;
  };
  const std::string substitute = Feature("psk:PageDeviceFontSubstitution", "psk:On");
  // 1, 2 and 3 are the Win32 values for bitmap, download and substitution by device fonts. Raster
  // fonts turn into 3 only when substitution is on, and automatic means 1 for Japanese and 2 for
  // US English. An option in the wrong namespace leaves the 9.
  const Case cases[] = {
      {0x0409, Feature("psk:PageTrueTypeFontMode", "psk:DownloadAsRasterFont") + substitute, 3},
      {0x0409, Feature("psk:PageTrueTypeFontMode", "psk:DownloadAsRasterFont"), 1},
      {0x0411, Feature("psk:PageTrueTypeFontMode", "psk:Automatic"), 1},
      {0x0409, Feature("psk:PageTrueTypeFontMode", "psk:Automatic"), 2},
      {0x0409, Feature("psk:PageTrueTypeFontMode", "psk:DownloadAsNativeTrueTypeFont"), 257},
      {0x0409, Feature("psk:PageTrueTypeFontMode", "qv:Automatic"), 9},
  };
  for (const Case& c : cases) {
    Language(c.lang);
    Use(Papers(false));
    dm_->dmTTOption = 9;
    Read(c.body);
    EXPECT_EQ(dm_->dmTTOption, c.option) << c.lang << " " << c.body;
  }
}

TEST_F(Pt2dmReaders, MirrorAndNegativeImagesOnlyWhereTheLanguageDrawsThem) {
  struct Case {
    BYTE pdl;
    std::string body;
    WORD flags;  // image flags after (start at 0x0006)
  };
  // 0x0004 is the mirror bit and 0x0002 the negative bit, and both start set. A language that
  // cannot draw the effect clears its bit although the ticket asks for it, and the other bit must
  // stay in every row.
  const Case cases[] = {
      {0, Feature("psk:PageMirrorImage", "psk:MirrorImageWidth"), 0x0002},
      {7, Feature("psk:PageMirrorImage", "psk:MirrorImageWidth"), 0x0006},
      {7, Feature("psk:PageMirrorImage", "psk:None"), 0x0002},
      {7, Feature("psk:PageNegativeImage", "psk:Negative"), 0x0006},
      {2, Feature("psk:PageNegativeImage", "psk:Negative"), 0x0004},
  };
  for (const Case& c : cases) {
    setup_.pdlCode = c.pdl;
    Use(Papers(false));
    Main()->imageOptions = 0x0006;
    Read(c.body);
    EXPECT_EQ(Main()->imageOptions, c.flags) << int(c.pdl) << " " << c.body;
  }
}

}  // namespace
