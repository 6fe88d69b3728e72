/*
 * Pins the keyword table, which maps numeric ids to the words written in print tickets, and the
 * namespace strings used beside it. Literal ids check the positions, the PTK_ constants are
 * checked against the same table, and further tests cover the null gap, the repeated words and the
 * ids out of range. Texts go through one narrowing helper so that they can be compared and printed
 * as plain strings.
 */
#include <gtest/gtest.h>

#include <string>

#include "PTKeywords.h"

namespace {

// Cuts each 16-bit unit to a char, which keeps the text intact for ASCII alone; a later test
// checks that the keywords stay below 0x80. A null entry becomes "(null)", so a missing keyword
// fails as a plain mismatch and is not dereferenced.
std::string Narrow(const WCHAR* s) { return s ? std::string(s, s + std::char_traits<char16_t>::length(s)) : "(null)"; }

TEST(Keywords, IdsAndRunStarts) {
  // The first id of each run and the names around it, as the vocabulary fixes them.
  struct Case {
    // Written as numbers and not as PTK_ constants, so that the table is held to fixed positions.
    // One entry added or dropped moves all ids after it: with an extra word before 208, that id
    // would no longer read ISOA4. Words may repeat under different ids, as AutoSelect does at 101
    // and 163.
    int id;
    const char* name;
  } const cases[] = {
      {1, "Feature"}, {10, "PrintTicket"}, {11, "Mandatory"}, {20, "name"}, {21, "constrained"}, {27, "QName"},
      {28, "On"}, {29, "Off"}, {38, "_Undefined_"}, {42, "AdminSettings"}, {43, "BinType"},
      {53, "PageDevmodeSnapshot"}, {80, "DocumentCoverFrontSource"}, {82, "DisplayName"},
      {101, "AutoSelect"}, {120, "UniversalFeeder5"}, {140, "ShortEdgeFirst"}, {143, "Uncollated"},
      {147, "OneSided"}, {157, "Landscape"}, {163, "AutoSelect"}, {190, "Unknown"}, {198, "Standard"},
      {201, "NorthAmericaMonarchEnvelope"}, {208, "ISOA4"}, {212, "Ledger"}, {244, "CustomMediaSize"},
      {248, "PageMediaSizeMediaSizeHeight"}, {250, "Custom"}, {275, "PageScalingValue"},
      {286, "Resolution300"}, {289, "Resolution1200Fine"}, {291, "Monochrome"}, {300, "Custom"},
      {302, "Automatic"}, {308, "AbsoluteColorimetric"}, {313, "Device"}, {319, "DestPrinterDefault"},
      {367, "DestSubMultiFInisherFU2"}, {380, "DestMailbox2FU"}, {392, "DestFoldingTray"},
      {393, "DestFoldingTrayPlover"}, {396, "DestMailbox2FU4"}, {405, "DestMailbox2FD7"}, {407, "BinValue"},
      {408, "None"}, {412, "Stacker"}, {415, "StapleTopLeft"}, {427, "Count"}, {432, "None"}, {439, "None"},
      {447, "Auto"}, {458, "Line"}, {461, "Reverse"}, {470, "PosterPages"}, {476, "AssemblyMarks"},
      {491, "Regular"}, {495, "AllPages"}, {512, "Off"}, {515, "Bale"}, {517, "BindLeft"}, {529, "None"},
      {547, "BindRight"}, {561, "JobPrimaryCoverFront"}, {565, "NoCover"}, {574, "Off"}, {579, "NoPageInsert"},
      {589, "NoInterleaving"}, {596, "None"}, {607, "UserBox"}, {617, "JobStorageTPBSelection"},
      {619, "None"}, {624, "UpperLeft"}, {629, "Horizontal"}, {632, "Off"}, {652, "ApplicationDefined"},
      {666, "Off"}, {675, "Auto"}, {681, "None"}, {711, "JobCIEChromatocityRedY"}, {724, "JobRedLevel"},
      {737, "JobHueMaster"}, {754, "Off"}, {764, "Off"}, {780, "OptimizeForSpeed"},
      {781, "OptimizeForPortability"},
  };
  for (const Case& c : cases) EXPECT_EQ(Narrow(PT_KEYWORD_TABLE[c.id]), c.name) << "keyword id " << c.id;
}

TEST(Keywords, NamedIdsMatchTheTable) {
  struct Case {
    // The match is by text. For a word that repeats, such as None or Off, it confirms the word but
    // not which of its entries the constant points to.
    int id;
    const char* name;
  } const cases[] = {
      {PTK_CONDITIONAL, "Conditional"}, {PTK_NONE, "None"}, {PTK_PICKMANY, "PickMany"},
      {PTK_PRINTTICKETSETTINGS, "PrintTicketSettings"}, {PTK_DEVICESETTINGS, "DeviceSettings"},
      {PTK_JOBSTAPLECOUNT, "JobStapleCount"}, {PTK_SELECTIONTYPE, "SelectionType"},
      {PTK_COLLATED, "Collated"}, {PTK_TWOSIDEDLONGEDGE, "TwoSidedLongEdge"},
      {PTK_MANUALDUPLEXINSTRUCTION, "ManualDuplexInstruction"}, {PTK_PRINT, "Print"},
      {PTK_REVERSEPORTRAIT, "ReversePortrait"}, {PTK_PAGEMEDIASIZE, "PageMediaSize"},
      {PTK_SCALING_NONE, "None"}, {PTK_RESOLUTIONX, "ResolutionX"}, {PTK_RESOLUTION1200FAST, "Resolution1200Fast"},
      {PTK_PAGEOUTPUTCOLOR, "PageOutputColor"}, {PTK_DOCUMENTSTAPLE, "DocumentStaple"},
      {PTK_DOCUMENTHOLEPUNCH, "DocumentHolePunch"}, {PTK_PAGESPERSHEET, "PagesPerSheet"},
      {PTK_PAGENEGATIVEIMAGE, "PageNegativeImage"}, {PTK_SHEETSPERPAGE, "SheetsPerPage"},
      {PTK_BOOKLET, "Booklet"}, {PTK_JOBBINDALLDOCUMENTSFEEDINGEDGE, "JobBindAllDocumentsFeedingEdge"},
      {PTK_DOCUMENTCOVERBACK, "DocumentCoverBack"}, {PTK_PAGEINSERT_PRINTBOTH, "PrintBoth"},
      {PTK_JOBTRANSPARENCYINTERLEAVING, "JobTransparencyInterleaving"}, {PTK_JOBSTORAGE, "JobStorage"},
      {PTK_CUSTOMJOBNAME, "CustomJobName"}, {PTK_SEPARATION_ROTATE, "Rotate"},
      {PTK_JOBEDGESMOOTHING, "JobEdgeSmoothing"}, {PTK_JOBCOLORPAGECOUNT, "JobColorPageCount"},
      {PTK_JOBCOLORCORRECTION, "JobColorCorrection"}, {PTK_JOBACCOUNTING, "JobAccounting"},
      {PTK_JOBUSERLOGIN, "JobUserLogin"}, {PTK_USERLOGIN_OFF, "Off"},
  };
  for (const Case& c : cases) EXPECT_EQ(Narrow(PT_KEYWORD_TABLE[c.id]), c.name) << "keyword id " << c.id;
}

TEST(Keywords, IdZeroIsThePrivateNamespaceAndTheGapIsNull) {
  // Compares two pointers: entry 0 must be the namespace string itself, not an equal copy.
  EXPECT_EQ(PT_KEYWORD_TABLE[0], PT_NS_PRIVATE);
  EXPECT_NE(Narrow(PT_NS_PRIVATE).find("/printers/QvDriver/v_1_0_"), std::string::npos);
  // Searching backwards from position 0 can match at the very start only, so this is a test for
  // the prefix.
  EXPECT_EQ(Narrow(PT_NS_PRIVATE).rfind("http://", 0), 0u);
  // These 13 null entries hold the place between BindRight at 547 and JobPrimaryCoverFront at 561.
  // Closing the gap would move the later ids down by 13.
  for (int id = 548; id <= 560; ++id) EXPECT_EQ(PT_KEYWORD_TABLE[id], nullptr) << id;
  for (int id = 1; id < PT_KEYWORD_COUNT; ++id) {
    if (id >= 548 && id <= 560) continue;
    // Stops the test on a null entry, because the loop below reads through the pointer.
    ASSERT_NE(PT_KEYWORD_TABLE[id], nullptr) << id;
    for (const WCHAR* p = PT_KEYWORD_TABLE[id]; *p; ++p) ASSERT_LT(*p, 0x80) << "keyword id " << id;
  }
  // The last keyword is 781, so 782 is the first id past the end. PTKeyword answers null for ids
  // outside the table, whereas indexing the table directly has no such check.
  EXPECT_EQ(PTKeyword(782), nullptr);
  EXPECT_EQ(PTKeyword(-1), nullptr);
}

TEST(Keywords, RepeatedNoneIdsAreDistinctEntries) {
  int nones = 0;
  // Starts at 1 because entry 0 is a namespace and not a keyword. A new None entry changes the
  // total, so the number and the list of ids beside it must be updated together.
  for (int id = 1; id < PT_KEYWORD_COUNT; ++id) {
    if (PT_KEYWORD_TABLE[id] && Narrow(PT_KEYWORD_TABLE[id]) == "None") ++nones;
  }
  EXPECT_EQ(nones, 12);  // 34, 154, 256, 408, 432, 439, 457, 478, 529, 596, 619, 681
}

TEST(Keywords, Namespaces) {
  // XML compares namespace names character by character, so one changed letter would put the
  // elements in a different namespace.
  EXPECT_EQ(Narrow(PT_NS_PSF), "http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework");
  EXPECT_EQ(Narrow(PT_NS_PSK), "http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords");
  EXPECT_EQ(Narrow(PT_NS_XSI), "http://www.w3.org/2001/XMLSchema-instance");
  EXPECT_EQ(Narrow(PT_NS_XSD), "http://www.w3.org/2001/XMLSchema");
  // The empty ticket declares the psf prefix alone, and from the same string as PT_NS_PSF, so the
  // two cannot drift apart unnoticed. Other prefixes have to be declared before names in a ticket
  // use them.
  EXPECT_EQ(Narrow(PT_EMPTY_TICKET),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><psf:PrintTicket xmlns:psf=\"" + Narrow(PT_NS_PSF) + "\"/>");
}

}  // namespace
