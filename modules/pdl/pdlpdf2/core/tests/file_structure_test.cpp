// The file structure: the exact bytes of a one-page file, cross-reference widths, page trees,
// number formats and stream dictionaries.
#include <gtest/gtest.h>

#include <string>

#include "pdf_test_support.h"

namespace {

using pdftest::DocumentOptions;
using pdftest::RecordingJob;
using pdftest::TestDocument;

// A table row is always 20 bytes here: ten offset digits, a space, five generation digits, a
// space, n, a space and a newline. Readers find row k by multiplying, so the space before the
// newline belongs to the width.
std::string Entry(DWORD offset) {
  char line[32];
  std::snprintf(line, sizeof line, "%010u 00000 n \n", offset);
  return line;
}

// The expected text is grown object by object, and its size is noted just before each one is
// appended, so the cross-reference offsets follow from the text itself. Numbers follow the order
// of the Next() calls (info 1, page 2, leaf 3, catalog 4), while the file holds them in the order
// page, catalog, leaf, info.
TEST(PdfFile, OnePageWithoutDrawingIsWrittenByteForByte) {
  RecordingJob job;
  CPdfWriter writer(nullptr, &job);
  TestDocument doc(&writer, DocumentOptions{});
  CPage* page = doc.StartPage();
  doc.EndPage(page);
  doc.EndDocument();
  const std::string text = job.Text();
  std::string expected = "%PDF-1.4\r\x25\xE2\xE3\xCF\xD3\r\n";
  const DWORD page2 = static_cast<DWORD>(expected.size());
  expected += "2 0 obj\r<</Parent 3 0 R/Type/Page>>\rendobj\r";
  const DWORD catalog4 = static_cast<DWORD>(expected.size());
  expected += "4 0 obj\r<</Pages 3 0 R/Type/Catalog>>\rendobj\r";
  const DWORD leaf3 = static_cast<DWORD>(expected.size());
  expected += "3 0 obj\r<</MediaBox[0 0 612 792]/Count 1/Type/Pages/Kids[2 0 R]>>\rendobj\r";
  const DWORD info1 = static_cast<DWORD>(expected.size());
  expected += "1 0 obj\r<</CreationDate(D:20240305140709+01'00')/Author(\xFE\xFF";
  // The explicit length of 12 (six letters of two bytes) is needed because each letter starts with
  // a zero byte. Built from the bare literal, the string would be empty.
  expected += std::string("\0t\0e\0s\0t\0e\0r", 12);
  expected += ")/Creator(QWPD31RT.DLL Version 5.2)/Producer(Demo Printer)/Title(\xFE\xFF";
  for (char c : std::string("Test (document)")) {
    expected += '\0';
    // The backslash goes between the zero high byte and the parenthesis, since escaping works on
    // the string's bytes and not on UTF-16 units: "(" becomes 00 5C 28.
    if (c == '(' || c == ')') expected += '\\';
    expected += c;
  }
  expected += ")>>\rendobj\r";
  const DWORD xref = static_cast<DWORD>(expected.size());
  // Rows stand in number order, not file order. The count of 5 includes number 0, the head of the
  // free list, which points to itself because no number is free.
  expected += "xref\r\n0 5\n0000000000 65535 f \n" + Entry(info1) + Entry(page2) + Entry(leaf3) + Entry(catalog4);
  // 32 hex digits and a terminator. Each snprintf below writes two digits and a zero that the next
  // one overwrites.
  char id[33];
  // The digest is taken from the document, so the comparison holds whatever its value; both halves
  // of the ID are the same in a newly written file.
  const BYTE* digest = doc.Info().GetDocumentId();
  for (int k = 0; k < 16; ++k) std::snprintf(id + 2 * k, 3, "%02x", digest[k]);
  expected += "trailer\r\n<</Size 5/Root 4 0 R/Info 1 0 R/ID[<" + std::string(id) + "><" + id + ">]>>\r\n";
  expected += "startxref\r\n" + std::to_string(xref) + "\r\n%%EOF\r\n";
  EXPECT_EQ(text, expected);
}

// The cross-reference stream is an object itself and takes number 1, so info becomes 2, the page
// 3, the leaf 4 and the catalog 5, and Size is 6.
TEST(PdfFile, StreamFormShiftsNumbersAndEndsWithStartxref) {
  RecordingJob job;
  CPdfWriter writer(nullptr, &job);
  DocumentOptions options;
  options.version = PDF_VERSION_17;
  options.xrefStream = true;
  TestDocument doc(&writer, options);
  doc.EndPage(doc.StartPage());
  doc.EndDocument();
  const std::string text = job.Text();
  EXPECT_EQ(text.rfind("%PDF-1.7\r", 0), 0u);
  EXPECT_NE(text.find("3 0 obj\r<</Parent 4 0 R/Type/Page>>"), std::string::npos);
  EXPECT_NE(text.find("5 0 obj\r<</Pages 4 0 R/Type/Catalog>>"), std::string::npos);
  // The position found is also the file offset of the cross-reference stream, so the same x must
  // come back after startxref.
  const std::size_t x = text.find("1 0 obj\r<</Length ");
  ASSERT_NE(x, std::string::npos);
  EXPECT_NE(text.find("/Filter/FlateDecode/Size 6/Root 5 0 R/Info 2 0 R/ID[<", x), std::string::npos);
  // Each row has one type byte, two offset bytes and one generation byte. Two offset bytes are
  // needed because the file is longer than 254 bytes.
  EXPECT_NE(text.find("/Type/XRef/Index[0 6]/W[1 2 1]>>stream\r\n", x), std::string::npos);
  // The 20 is the text around the number: 11 bytes of startxref and its line end, and 9 from the
  // next line end to the end of the file.
  EXPECT_EQ(text.substr(text.size() - std::to_string(x).size() - 20),
            "startxref\r\n" + std::to_string(x) + "\r\n%%EOF\r\n");
  EXPECT_EQ(text.find("trailer"), std::string::npos);
}

// The width steps up one value early: 254 fits in one byte but 255 takes two, and 65535 takes
// three. An offset therefore never fills its field with all ones.
TEST(PdfFile, OffsetWidthsAndFreeRows) {
  struct Case {
    DWORD largest;
    BYTE width;
  } cases[] = {{254, 1}, {255, 2}, {65534, 2}, {65535, 3}, {16777215, 4}};
  for (const Case& c : cases) {
    RecordingJob job;
    CPdfWriter writer(nullptr, &job);
    // A nonzero object number here selects the stream form; the table further down passes 0 and
    // gets the plain text form.
    CFile_XRefTable xref(&writer, 3);
    xref.SetXRef(1, c.largest);
    xref.SetSize(3);
    xref.WriteObjectInfo();
    EXPECT_EQ(xref.GetOffsetWidth(), c.width) << c.largest;
  }
  RecordingJob job;
  CPdfWriter writer(nullptr, &job);
  CFile_XRefTable table(&writer, 0);
  table.SetXRef(1, 100);
  table.SetXRef(3, 300);
  table.SetXRef(20000, 5);  // grows past the first block
  // The size is the highest number to write, so 3 gives the four rows 0 to 3. Number 20000 stays
  // out of the output but can still be read back. Number 2 was never set, so row 0 points to it
  // and it points back to 0.
  table.SetSize(3);
  table.WriteObjectInfo();
  // The writer buffers its output; the job has all the bytes only after this call.
  writer.FlushBuffer();
  EXPECT_EQ(job.Text(),
            "xref\r\n0 4\n0000000002 65535 f \n0000000100 00000 n \n0000000000 00000 f \n0000000300 00000 n \n")
      << "a number never written is a free entry in the free list";
  EXPECT_EQ(table.GetXRef(20000), 5u);
}

// levelSizes counts only the nodes BuildPageTree adds, not the leaves passed in. With 101 pages
// there are 11 leaves, one more than a node takes, so two nodes are made and then a root above
// them: {2, 1}.
TEST(PdfFile, PageTreeShapes) {
  struct Case {
    int pages;
    std::vector<std::size_t> levelSizes;  // new levels, bottom first
    const char* why;
  } cases[] = {
      {1, {}, "one leaf is the root"},
      {11, {1}, "page 11 opens a second leaf"},
      {25, {1}, "10, 10 and 5 under one root"},
      {100, {1}, "10 leaves under one root"},
      {101, {2, 1}, "11 leaves in two nodes under the root"},
      {150, {2, 1}, "15 leaves in nodes of 10 and 5"},
  };
  for (const Case& c : cases) {
    RecordingJob job;
    CPdfWriter writer(nullptr, &job);
    std::vector<std::unique_ptr<CPageTree>> leaves;
    DWORD next = 0;
    for (int k = 0; k < c.pages; ++k) {
      if (k % 10 == 0) leaves.push_back(std::make_unique<CPageTree>(&writer, ++next));
      leaves.back()->AddKid(++next);
      leaves.back()->AddCount(1);
    }
    // The leaves vector keeps ownership and must outlive the tree, whose root is one of these
    // leaves when there is only one.
    std::vector<CPageTree*> raw;
    for (auto& l : leaves) raw.push_back(l.get());
    PDF_PAGE_TREE tree = BuildPageTree(&writer, raw, [&] { return ++next; }, 595, 842);
    std::vector<std::size_t> sizes;
    for (auto& level : tree.levels) sizes.push_back(level.size());
    EXPECT_EQ(sizes, c.levelSizes) << c.why;
    // The count is of pages below the root, not of direct kids: for 150 pages it is 150, though
    // the root has two kids.
    EXPECT_EQ(tree.root->GetCount(), static_cast<DWORD>(c.pages)) << c.why;
    EXPECT_TRUE(tree.root->IsRoot());
    if (c.pages == 150) {
      EXPECT_EQ(tree.levels[0][0]->GetKidCount(), 10u);
      EXPECT_EQ(tree.levels[0][1]->GetKidCount(), 5u);
    }
  }
}

// With fixed set, the value is cut after three decimals, not rounded, and trailing zeros are
// dropped. 0.59f is stored slightly below 0.59 and so gives 0.589, and 0.005f gives 0.004. Without
// it there are two decimals, except that 0 and 1 are written bare.
TEST(PdfFile, ContentNumbers) {
  struct Case {
    float value;
    bool fixed;
    const char* text;
  } cases[] = {
      {0.0004f, true, "0"},      {-0.25f, true, "-0.25"},  {0.005f, true, "0.004"},
      {0.59f, true, "0.589"},    {0.3f, true, "0.3"},      {12.3f, true, "12.3"},
      {10.0f, true, "10"},       {100.0f, true, "100"},    {1234.5f, true, "1234.5"},
      {-72.0f / 600, true, "-0.119"}, {128.0f / 255, true, "0.501"}, {10.5f, true, "10.5"},
      {0.0f, false, "0"},        {1.0f, false, "1"},       {0.5f, false, "0.50"},
      {2.0f, false, "2.00"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatPdfNumber(c.value, c.fixed), c.text) << c.value;
}

TEST(PdfFile, StreamDictionaries) {
  RecordingJob job;
  CPdfWriter writer(nullptr, &job);
  CContent content(&writer, 7);
  EXPECT_EQ(content.SetFilter(PDF_FILTER_FLATE), 1u);
  EXPECT_EQ(content.SetFilter(PDF_FILTER_FLATE), 1u) << "listed once";
  // Filters are added in encoding order, Flate and then ASCII85. The dictionary must list them in
  // decoding order, which is why ASCII85Decode comes first in the text expected below.
  content.SetFilter(PDF_FILTER_ASCII85);
  content.WriteStream("0 0 m 10 10 l S");
  content.WriteObjectInfo();
  CContent empty(&writer, 8);
  EXPECT_EQ(empty.WriteObjectInfo(), 0u) << "an empty stream is not written";
  CPage page(&writer, 9);
  EXPECT_EQ(page.WriteText("x"), 0u) << "no content stream yet";
  page.CreateContent(10);
  page.WriteLiteral("a(b)c\\d\n", 0);
  CExtGState gs(&writer, 11);
  // Thousandths, fill first and stroke second: 500 becomes /ca 0.50 and 1000 becomes /CA 1.00.
  gs.SetAlpha(500, 1000);
  gs.WriteObjectInfo();
  writer.FlushBuffer();
  const std::string text = job.Text();
  EXPECT_NE(text.find("/Filter[/ASCII85Decode/FlateDecode]>>stream\r\n"), std::string::npos);
  EXPECT_NE(text.find("~>endstream\rendobj\r"), std::string::npos);
  EXPECT_NE(text.find("/CA 1.00/ca 0.50/Type/ExtGState"), std::string::npos);
  // The literal is read from the page's own content buffer, because the page is never written to
  // the job in this test. The newline has become a backslash and an n.
  const ReAllocBuffer& lit = page.GetContent()->GetContent();
  EXPECT_EQ(std::string(lit.Data(), lit.Data() + lit.Used()), "(a\\(b\\)c\\\\d\\n)");
}

}  // namespace
