/*
 * Checks how a textual page description is turned into pages of drawing commands, and how mistakes
 * in it are reported. Most tests hand a short literal or a generated text to ParseDocument, then
 * look at the commands, the drawing state attached to them, or the line and message of the error.
 * Several compare pointers rather than contents, because equal states and operands are meant to be
 * shared objects and memory use depends on it. The DocumentReader tests read page by page, where
 * Start has to succeed before Next is called for pages, and hold the result against a whole
 * reading.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <streambuf>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define QV_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature test sits in an #if of its own because a compiler without __has_feature could not
// even parse it as part of the #elif condition above.
#define QV_ASAN 1
#endif
#endif
#ifdef QV_ASAN
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
// GCC's runtime has the function but ships no header for it.
#include <cstddef>
// The C linkage is needed for the name to match the symbol in the sanitizer's runtime.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif
#else
#include <malloc.h>
#endif

#include "Document.h"

namespace qv::host {
namespace {

TEST(Document, SampleFileIsTheBuiltInSample) {
  // Opened as binary so that the comparison sees the bytes as they are, line ends included.
  std::ifstream in(QV_SAMPLES_DIR "/sample.qvd", std::ios::binary);
  ASSERT_TRUE(in);
  std::stringstream s;
  s << in.rdbuf();
  // The sample file and the built-in text are compared whole, so a change to one has to be made in
  // the other as well.
  EXPECT_EQ(s.str(), SampleDocument());
}

TEST(Document, SampleUsesEveryCommand) {
  Document doc;
  ParseError err;
  ASSERT_TRUE(ParseDocument(SampleDocument(), doc, err)) << err.Message();
  ASSERT_EQ(doc.pages.size(), 2u);
  EXPECT_EQ(doc.name, u"qvprint sample.doc");
  EXPECT_EQ(doc.pages[1].orientation, Orientation::Landscape);
  EXPECT_EQ(doc.pages[1].width, 2159);
  // Collects the kinds of command from the prologue as well as from the pages, since escapes ahead
  // of the first page are kept apart from any page's commands.
  std::set<Op> ops;
  for (const auto& c : doc.prologue) ops.insert(c.op);
  for (const auto& p : doc.pages)
    for (const auto& c : p.commands) ops.insert(c.op);
  // The list is written out by hand, so a new Op is covered only once it is added here and to the
  // sample.
  for (Op op : {Op::Text, Op::LineTo, Op::Polyline, Op::Beziers, Op::StrokePath, Op::FillPath, Op::StrokeFill,
                Op::Rectangle, Op::Ellipse, Op::FillRect, Op::Paint, Op::Image, Op::Jpeg, Op::Escape,
                Op::QueryEscape}) {
    EXPECT_TRUE(ops.count(op)) << "sample lacks op " << static_cast<int>(op);
  }
}

TEST(Document, StateAndOperands) {
  Document doc;
  ParseError err;
  ASSERT_TRUE(ParseDocument("page 1000 2000 landscape\n"
                            "pen 5 dash squarecap miterjoin #102030\n"
                            "brush hatch cross #FF0000\n"
                            "font \"DejaVu Sans\" 40 700 italic #00FF00 escapement=450\n"
                            "clip rect 0 0 10 10 20 20 30 30\n"
                            "text 1 2 \"Ab\" advances 7 -3\n",
                            doc, err))
      << err.Message();
  ASSERT_EQ(doc.pages.size(), 1u);
  const Command& c = doc.pages[0].commands.at(0);
  EXPECT_EQ(c.line, 6);
  EXPECT_EQ(c.state->pen.width, 5);
  EXPECT_EQ(c.state->pen.style, PenStyle::Dash);
  EXPECT_EQ(c.state->pen.cap, LineCap::Square);
  EXPECT_EQ(c.state->pen.join, LineJoin::Miter);
  // The text gives red, green, blue: 0x10, 0x20, 0x30. A COLORREF keeps red in the lowest byte, so
  // the number reads 0x302010. The font's #00FF00 looks the same in both orders and could not show
  // a mix-up.
  EXPECT_EQ(c.state->pen.colour, 0x302010u);  // COLORREF order
  EXPECT_EQ(c.state->brush.kind, BrushKind::Hatch);
  EXPECT_EQ(c.state->brush.hatch, Hatch::Cross);
  EXPECT_EQ(c.state->font.weight, 700);
  EXPECT_TRUE(c.state->font.italic);
  EXPECT_EQ(c.state->font.escapement, 450);
  EXPECT_EQ(c.state->font.colour, 0x00FF00u);
  // Eight numbers after "clip rect" are two rectangles of four.
  EXPECT_EQ(c.state->clip->rects.size(), 2u);
  EXPECT_EQ(c.More().text, u"Ab");
  // There is one advance for each of the two characters, and a negative one is allowed.
  EXPECT_EQ(c.More().advances, (std::vector<std::int32_t>{7, -3}));
}

TEST(Document, EscapesBeforeTheFirstPageOpenTheDocument) {
  Document doc;
  ParseError err;
  ASSERT_TRUE(ParseDocument("escape 19 0100FF\npage A4\nqueryescape 8\n", doc, err)) << err.Message();
  // The escape ahead of the page line belongs to the prologue, the queryescape after it to the
  // page. The hexadecimal text 0100FF becomes the bytes 1, 0 and 255.
  ASSERT_EQ(doc.prologue.size(), 1u);
  EXPECT_EQ(doc.prologue[0].More().data, (std::vector<std::uint8_t>{1, 0, 0xFF}));
  EXPECT_EQ(doc.pages[0].commands.size(), 1u);
}

TEST(Document, BadDescriptions) {
  struct Case {
    const char* text;
    // Counted from 1, with blank and comment lines included. When something is missing at the end,
    // it is the line where reading stopped: "# only a comment" followed by two newlines gives 3,
    // and an empty text gives 1.
    int line;
    const char* what;  // a part of the message
  };
  // Each row holds one mistake, so the message found can only come from it. The last rows cover
  // different kinds of broken UTF-8: a lone 0xE9 byte, a lead byte with nothing after it, an
  // encoded surrogate (ED A0 80) and an overlong form (C0 AF).
  const Case cases[] = {
      {"page A4\nfrobnicate 1 2\n", 2, "unknown command \"frobnicate\""},
      {"line 1 2 3\n", 1, "usage: line"},
      {"line 1 2 3 x\n", 1, "coordinate is not a number: \"x\""},
      {"line 1 2 3 99999999999\n", 1, "out of range"},
      {"pen 2 wavy\n", 1, "unknown pen attribute \"wavy\""},
      {"pen 2 #12345\n", 1, "colour must be #RRGGBB"},
      {"brush solid #GG0000\n", 1, "colour must be #RRGGBB"},
      {"brush hatch zigzag #000000\n", 1, "unknown hatch style \"zigzag\""},
      {"brush tartan\n", 1, "unknown brush kind"},
      {"fillmode evenodd\n", 1, "unknown fill mode"},
      {"font \"X\" 0\n", 1, "font size 0 is out of range"},
      {"font \"X\" 10 1000\n", 1, "font weight 1000 is out of range"},
      {"text 1 2 \"abc\n", 1, "unterminated quoted text"},
      {"text 1 2 abc\n", 1, "usage: text"},
      {"text 1 2 \"abc\" advances 1 2\n", 1, "3 characters but 2 advances"},
      {"polyline 1 2\n", 1, "at least two points"},
      {"bezier 0 0 1 1 2 2\n", 1, "three points per curve"},
      {"\n\nrectangle 10 10 5 20\n", 3, "right > left"},
      {"lineto 1 1\n", 1, "outside a path"},
      {"beginpath\nlineto 1 1\n", 2, "lineto before the first moveto"},
      {"beginpath\nmoveto 1 1\nline 0 0 1 1\n", 3, "inside a path"},
      {"beginpath\nmoveto 1 1\n", 3, "endpath missing"},
      {"stroke\n", 1, "without a path"},
      {"clip path\n", 1, "without a path"},
      {"clip rect 0 0 1\n", 1, "usage: clip rect"},
      {"clip ellipse\n", 1, "unknown clip"},
      {"image a.png 1 2 3\n", 1, "usage: image"},
      {"image a.png 0 0 10 10 xor 5\n", 1, "expected \"rop\""},
      {"escape 19 ABC\n", 1, "even number"},
      {"escape 19 ZZ\n", 1, "not hexadecimal"},
      {"page A4\ndocument \"late\"\n", 2, "before the first page"},
      {"page B7\n", 1, "unknown paper \"B7\""},
      {"page 50 50\n", 1, "paper width 50 is out of range"},
      {"page A4 sideways\n", 1, "unknown orientation"},
      {"line 1 2\0 3 4\n", 1, "NUL"},
      {"", 1, "no page and no drawing command"},
      {"# only a comment\n\n", 3, "no page and no drawing command"},
      {"document \"x\"\n", 2, "no page and no drawing command"},
      {"pen 3 alternate\n", 1, "alternate style is for cosmetic pens"},
      {"pen 1 user=\n", 1, "dash length is not a number"},
      {"pen 1 user=1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\n", 1, "at most 16 lengths"},
      {"fillrect 0 0 10 10 rop 0xCCCC\n", 1, "reads a source"},
      {"fillrect 0 0 10 10 rop 0x12AB\n", 1, "two equal bytes"},
      {"image a.png 10 0 10 20\n", 1, "no width or no height"},
      {"page A4\ntext 1 2 \"caf\xE9\"\n", 2, "text is not valid UTF-8"},
      {"text 1 2 \"\xC3\"\n", 1, "text is not valid UTF-8"},
      {"document \"\xED\xA0\x80\"\npage A4\n", 1, "document name is not valid UTF-8"},
      {"font \"A\xC0\xAF\" 10\n", 1, "font face is not valid UTF-8"},
  };
  for (const Case& c : cases) {
    Document doc;
    ParseError err;
    // A C string's length ends at its first zero byte, which would cut the row that tests for one.
    // That row is recognised by its message and gets 6 more characters: the zero, " 3 4" and the
    // newline, so 8 becomes 14.
    const std::string_view text(c.text, std::char_traits<char>::length(c.text) + (std::string_view(c.what) == "NUL" ? 6 : 0));
    // ASSERT rather than EXPECT: if a bad text were accepted, err would hold nothing worth
    // checking.
    ASSERT_FALSE(ParseDocument(text, doc, err)) << c.text;
    EXPECT_EQ(err.line, c.line) << c.text;
    EXPECT_NE(err.Message().find(c.what), std::string::npos) << c.text << " gave: " << err.Message();
    EXPECT_EQ(err.Message().rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << err.Message();
  }
}

TEST(Document, NamesLongerThanTheirFieldAreRefusedWithTheirLine) {
  struct Case {
    std::string text;
    bool ok;
    // Empty for the rows that must be accepted, where it is not looked at.
    const char* what;
  };
  // The rows stand on both sides of each limit where possible: 259 characters of a document name
  // pass and 260 do not, 4095 bytes of a file name pass and 4096 do not. A font face of 32
  // characters is one too long.
  const Case cases[] = {
      {"document \"" + std::string(259, 'd') + "\"\npage A4\n", true, ""},
      {"\ndocument \"" + std::string(260, 'd') + "\"\npage A4\n", false, "line 2: document name is longer than 259"},
      // Characters, not bytes: 259 two-byte characters fit.
      {"document \"" + [] { std::string s; for (int i = 0; i < 259; ++i) s += "\xC3\xA9"; return s; }() + "\"\npage A4\n", true, ""},
      {"image " + std::string(4095, 'f') + " 0 0\n", true, ""},
      {"image " + std::string(4096, 'f') + " 0 0\n", false, "line 1: file name is longer than 4095 bytes"},
      {"brush image " + std::string(4096, 'f') + "\n", false, "line 1: file name is longer"},
      {"font \"" + std::string(32, 'F') + "\" 10\n", false, "line 1: font face is longer than 31"},
  };
  for (const Case& c : cases) {
    Document doc;
    ParseError err;
    // Only the first 40 characters go into a failure message, as some of these texts are over 4000
    // characters long.
    EXPECT_EQ(ParseDocument(c.text, doc, err), c.ok) << c.text.substr(0, 40);
    if (!c.ok) {
      EXPECT_NE(err.Message().find(c.what), std::string::npos) << err.Message();
    }
  }
}

// Bytes the process has allocated and not freed.
std::size_t AllocatedBytes() {
#ifdef QV_ASAN
  // With the address sanitizer, malloc is the sanitizer's own, so the C library's figures would
  // not show these allocations.
  return __sanitizer_get_current_allocated_bytes();
#else
  // The bytes in use in glibc's heap. The fields of mallinfo2 are size_t, so the difference of two
  // readings does not suffer from the int overflow of plain mallinfo.
  return mallinfo2().uordblks;
#endif
}

TEST(Document, CommandsShareTheirStateAndMemoryStaysNearTheTextsSize) {
  // A complex clip of 4096 rectangles, then many short drawing lines under it, then a long
  // path stroked many times.
  std::string text = "page A4\nbrush solid #000000\nclip rect";
  // Rectangles of one unit side by side, from "0 0 1 1" to "4095 0 4096 1", all part of one clip
  // command.
  for (int i = 0; i < 4096; ++i) text += " " + std::to_string(i) + " 0 " + std::to_string(i + 1) + " 1";
  text += "\n";
  for (int i = 0; i < 20000; ++i) text += "paint\n";
  text += "beginpath\nmoveto 0 0\n";
  for (int i = 0; i < 20000; ++i) text += "lineto " + std::to_string(i) + " 1\n";
  text += "endpath\n";
  for (int i = 0; i < 20000; ++i) text += "stroke\n";

  // Taken after the text has been built, so the text itself does not count. The second reading
  // comes while doc is still alive and therefore measures what the document holds on to.
  const std::size_t before = AllocatedBytes();
  Document doc;
  ParseError err;
  ASSERT_TRUE(ParseDocument(text, doc, err)) << err.Message();
  const std::size_t used = AllocatedBytes() - before;
  const auto& cmds = doc.pages.at(0).commands;
  // 20000 paints and 20000 strokes. The clip, brush and path lines change the state or build the
  // path without adding commands.
  ASSERT_EQ(cmds.size(), 40000u);
  EXPECT_EQ(cmds.front().state, cmds.back().state) << "one state for commands that change none";
  EXPECT_EQ(cmds.front().state->clip->rects.size(), 4096u);
  // The paints take indices 0 to 19999, so 20000 is the first stroke. Comparing it with the last
  // one shows that the path is held once.
  EXPECT_EQ(cmds[20000].path, cmds.back().path) << "one path for the strokes of it";
  // Copies of the clip (64 KiB) or of the path (560 KiB) per command would take gigabytes.
  EXPECT_LT(used, 16 * text.size()) << used << " bytes for a description of " << text.size();
}

// Pages that select the same pens, brushes and fonts share the state objects, so that a long
// document does not keep a copy for every selection; states that differ in anything stay apart.
TEST(Document, EqualStatesAcrossPagesAreOneObjectAndDifferentOnesAreNot) {
  // Two text commands with a change of font between them, so each page has two different states
  // and the same two should come back on all pages.
  const std::string page =
      "page A4\npen 3 dash #102030\nbrush solid #FF0000\nfont \"DejaVu Sans\" 40 700 #00FF00\n"
      "text 1 2 \"Ab\"\nfont \"DejaVu Serif\" 40 #000000\ntext 1 2 \"Cd\"\n";
  std::string text;
  for (int i = 0; i < 50; ++i) text += page;
  Document doc;
  ParseError err;
  ASSERT_TRUE(ParseDocument(text, doc, err)) << err.Message();
  ASSERT_EQ(doc.pages.size(), 50u);
  for (const Page& p : doc.pages) {
    ASSERT_EQ(p.commands.size(), 2u);
    // Compares the pointers, not the contents: two equal but separate states would fail here.
    EXPECT_EQ(p.commands[0].state, doc.pages[0].commands[0].state);
    EXPECT_EQ(p.commands[1].state, doc.pages[0].commands[1].state);
  }
  EXPECT_NE(doc.pages[0].commands[0].state, doc.pages[0].commands[1].state);
  EXPECT_EQ(doc.pages[0].commands[1].state->font.face, "DejaVu Serif");
  EXPECT_EQ(doc.pages[0].commands[1].state->pen.width, 3) << "the other selections carry over";

  // The second selection differs from the first in one thing: the two commands after them must
  // not share a state.
  struct Case {
    const char* first;
    const char* second;
  };
  // Each row but the last changes one property, so a property forgotten when states are compared
  // shows up as two commands wrongly sharing one. A new field in the drawing state needs a row
  // here.
  const Case cases[] = {
      {"pen 3 #000000", "pen 4 #000000"},
      {"pen 3 dash #000000", "pen 3 dot #000000"},
      {"pen 3 solid roundcap #000000", "pen 3 solid flatcap #000000"},
      {"pen 3 solid roundcap roundjoin #000000", "pen 3 solid roundcap beveljoin #000000"},
      {"pen 3 #000000", "pen 3 #000001"},
      {"pen 3 user=4,2 #000000", "pen 3 user=4,3 #000000"},
      {"brush solid #000000", "brush solid #000010"},
      {"brush hatch cross #000000", "brush hatch diagcross #000000"},
      {"brush solid #000000", "brush hatch horizontal #000000"},
      {"brush image a.png", "brush image b.png"},
      {"font \"DejaVu Sans\" 40 #000000", "font \"DejaVu Serif\" 40 #000000"},
      {"font \"DejaVu Sans\" 40 #000000", "font \"DejaVu Sans\" 41 #000000"},
      {"font \"DejaVu Sans\" 40 400 #000000", "font \"DejaVu Sans\" 40 700 #000000"},
      {"font \"DejaVu Sans\" 40 400 #000000", "font \"DejaVu Sans\" 40 400 italic #000000"},
      {"font \"DejaVu Sans\" 40 #000000", "font \"DejaVu Sans\" 40 #0000FF"},
      {"font \"DejaVu Sans\" 40 #000000 escapement=0", "font \"DejaVu Sans\" 40 #000000 escapement=900"},
      {"fillmode alternate", "fillmode winding"},
      {"clip rect 0 0 10 10", "clip rect 0 0 10 10"},  // each clip is a clip of its own
  };
  for (const Case& c : cases) {
    // Both selections are followed by a paint because only a command records the state in force;
    // the selections leave nothing to look at by themselves.
    const std::string two = std::string("page A4\n") + c.first + "\npaint\npage A4\n" + c.second + "\npaint\n";
    Document d;
    ParseError e;
    ASSERT_TRUE(ParseDocument(two, d, e)) << c.second << ": " << e.Message();
    EXPECT_NE(d.pages.at(0).commands.at(0).state, d.pages.at(1).commands.at(0).state) << c.first << " / " << c.second;
    const std::string same = std::string("page A4\n") + c.first + "\npaint\npage A4\n" + c.first + "\npaint\n";
    // Starts the second half with an empty document, so that nothing from the first parse can take
    // part in the comparison.
    d = Document{};
    ASSERT_TRUE(ParseDocument(same, d, e)) << c.first << ": " << e.Message();
    // The clip row is left out of the second half, since there the same text twice is expected to
    // give two states.
    if (std::string(c.first).rfind("clip", 0) != 0) {
      EXPECT_EQ(d.pages.at(0).commands.at(0).state, d.pages.at(1).commands.at(0).state) << c.first;
    }
  }
}

// Commands that repeat their operands page after page share them; operands that differ in
// anything stay apart.
TEST(Document, EqualOperandsAreOneObjectAndDifferentOnesAreNot) {
  struct Case {
    const char* first;
    const char* second;
  };
  // The rows vary the text, its advances, the file name, the size, the rop, the data and the
  // escape number. Two of them check that an operand that is given differs from one left out: "rop
  // 0xCCCC" against no rop, and advances against none.
  const Case cases[] = {
      {"text 1 2 \"Page footer\"", "text 1 2 \"Page footes\""},
      {"text 1 2 \"Ab\"", "text 1 2 \"Abc\""},
      {"text 1 2 \"Ab\" advances 7 8", "text 1 2 \"Ab\" advances 7 9"},
      {"text 1 2 \"Ab\"", "text 1 2 \"Ab\" advances 7 8"},
      {"image a.png 0 0", "image b.png 0 0"},
      {"image a.png 0 0 10 10", "image a.png 0 0"},
      {"image a.png 0 0 10 10 rop 0x6666", "image a.png 0 0 10 10 rop 0x8888"},
      {"image a.png 0 0 10 10", "image a.png 0 0 10 10 rop 0xCCCC"},
      {"escape 19 0100", "escape 19 0101"},
      {"escape 19 0100", "escape 20 0100"},
  };
  for (const Case& c : cases) {
    Document d;
    ParseError e;
    const std::string two = std::string("page A4\n") + c.first + "\npage A4\n" + c.second + "\n";
    ASSERT_TRUE(ParseDocument(two, d, e)) << c.second << ": " << e.Message();
    const Command& a = d.pages.at(0).commands.at(0);
    const Command& b = d.pages.at(1).commands.at(0);
    // Makes sure that both commands have separate operands at all. Without it, the equality
    // further down would also hold for two null pointers.
    ASSERT_TRUE(a.more && b.more) << c.first;
    EXPECT_NE(a.more, b.more) << c.first << " / " << c.second;
    // From here on a and b refer to commands of the document just replaced, so they must not be
    // used any more.
    d = Document{};
    const std::string same = std::string("page A4\n") + c.first + "\npage A4\n" + c.first + "\n";
    ASSERT_TRUE(ParseDocument(same, d, e)) << c.first << ": " << e.Message();
    EXPECT_EQ(d.pages.at(0).commands.at(0).more, d.pages.at(1).commands.at(0).more) << c.first;
  }
}

// A stream of one endless line: it must be refused without being read whole.
class EndlessLine : public std::streambuf {
 public:
  // Public so that the test can see how much was taken from the stream before the refusal.
  std::size_t served = 0;

 protected:
  // Called when the buffer is used up. It makes the whole buffer readable again and returns its
  // first character without consuming it, as underflow must. Since it does not return the
  // end-of-file value, the stream goes on for as long as it is read.
  int_type underflow() override {
    std::fill(std::begin(buf_), std::end(buf_), 'x');
    served += sizeof buf_;
    setg(buf_, buf_, buf_ + sizeof buf_);
    return 'x';
  }

 private:
  char buf_[4096];
};

TEST(Document, AnOverlongLineIsRefusedAsItIsRead) {
  EndlessLine source;
  std::istream in(&source);
  Document doc;
  ParseError err;
  EXPECT_FALSE(ParseDocument(in, doc, err));
  EXPECT_EQ(err.Message(), "line 1: line is longer than 4 MiB");
  // The extra 1 MiB leaves room for reading ahead in blocks, while still showing that the parser
  // stopped close to the limit.
  EXPECT_LT(source.served, kMaxLineBytes + (1u << 20));

  // The same limit from memory, on a later line.
  const std::string text = "page A4\nline 0 0 1 1 " + std::string(kMaxLineBytes, ' ') + "\n";
  // The command takes 13 characters and the padding alone is as long as the limit, so the line is
  // over it by 13. Apart from its length the line would be valid, which leaves the length as the
  // only reason to refuse it.
  EXPECT_FALSE(ParseDocument(text, doc, err));
  EXPECT_EQ(err.Message(), "line 2: line is longer than 4 MiB");
}

TEST(Document, StreamAndTextReadAlike) {
  std::istringstream in{std::string(SampleDocument())};
  Document fromStream, fromText;
  ParseError err;
  ASSERT_TRUE(ParseDocument(in, fromStream, err)) << err.Message();
  ASSERT_TRUE(ParseDocument(SampleDocument(), fromText, err)) << err.Message();
  // The sizes are asserted first because the loops below index both documents with the counts of
  // one.
  ASSERT_EQ(fromStream.pages.size(), fromText.pages.size());
  for (std::size_t p = 0; p < fromText.pages.size(); ++p) {
    ASSERT_EQ(fromStream.pages[p].commands.size(), fromText.pages[p].commands.size());
    // The line numbers are compared as a sign that both ways of reading count lines alike; the
    // contents are compared in the reader test below.
    for (std::size_t i = 0; i < fromText.pages[p].commands.size(); ++i)
      EXPECT_EQ(fromStream.pages[p].commands[i].line, fromText.pages[p].commands[i].line);
  }
  // A last line without a newline, and CR LF line ends.
  std::istringstream tail{"page A4\r\nline 0 0 5 5"};
  ASSERT_TRUE(ParseDocument(tail, fromStream, err)) << err.Message();
  // The command on the unfinished last line must not be lost, and the CR before the newline must
  // neither spoil the page line nor count as a line of its own.
  EXPECT_EQ(fromStream.pages[0].commands.at(0).line, 2);
}

// Read a page at a time, a description gives the pages a whole reading gives, with the same
// commands, states and operands; the reader keeps nothing of the pages it handed over.
TEST(DocumentReader, PagesOneAtATimeAreTheWholeDocumentsPages) {
  std::string text = "document \"paged\"\nescape 4100 0102\n";
  // The pages alternate irregularly between two papers (A4 for 0, 3, 6 and so on, 14 of the 40),
  // and each has its number in its text, so a page that is skipped, repeated or out of order is
  // noticed.
  for (int i = 0; i < 40; ++i) {
    text += "page " + std::string(i % 3 == 0 ? "A4" : "letter landscape") + "\nfont \"DejaVu Sans\" 40 #102030\n" +
            "text 10 20 \"Page " + std::to_string(i) + "\"\nclip rect 0 0 100 100\nbrush solid #FF0000\nrectangle 1 2 30 40\n" +
            "rectangle 5 6 70 80\n";
  }
  Document whole;
  ParseError err;
  ASSERT_TRUE(ParseDocument(text, whole, err)) << err.Message();
  std::istringstream in(text);
  DocumentReader reader(in);
  // Start reads as far as the name and the prologue, which are checked before the first page is
  // asked for.
  ASSERT_TRUE(reader.Start(err)) << err.Message();
  EXPECT_EQ(reader.Name(), u"paged");
  ASSERT_EQ(reader.Prologue().size(), 1u);
  EXPECT_EQ(reader.Prologue()[0].More().data, (std::vector<std::uint8_t>{1, 2}));
  // A weak pointer, so that watching a state does not keep it alive.
  std::weak_ptr<const DrawState> handedOver;
  std::size_t n = 0;
  // One Page object serves the whole loop, so each successful Next replaces the page before it.
  // The check of handedOver below relies on that.
  for (Page page; reader.Next(page, err); ++n) {
    ASSERT_LT(n, whole.pages.size());
    const Page& want = whole.pages[n];
    EXPECT_EQ(page.width, want.width);
    EXPECT_EQ(page.orientation, want.orientation);
    ASSERT_EQ(page.commands.size(), want.commands.size());
    for (std::size_t i = 0; i < want.commands.size(); ++i) {
      const Command& a = page.commands[i];
      const Command& b = want.commands[i];
      EXPECT_EQ(a.op, b.op);
      EXPECT_EQ(a.line, b.line);
      EXPECT_EQ(a.More().text, b.More().text);
      EXPECT_EQ(a.state->font.face, b.state->font.face);
      EXPECT_EQ(a.state->brush.colour, b.state->brush.colour);
      EXPECT_EQ(a.state->clip != nullptr, b.state->clip != nullptr);
    }
    // Commands of a page still share their states.
    ASSERT_EQ(page.commands.size(), 3u);
    // Commands 1 and 2 are the two rectangles, with no selection between them. Command 0, the
    // text, stands before the clip and brush lines and has a state of its own.
    EXPECT_EQ(page.commands[1].state, page.commands[2].state);
    // By now Next has replaced the previous page, so its last state can be alive only if the
    // reader kept it. On the first page handedOver is still empty, which also counts as expired.
    // The states in whole are other objects and do not disturb this.
    EXPECT_TRUE(handedOver.expired()) << "the page before is held by nothing but its reader";
    handedOver = page.commands.back().state;
  }
  // Next returns false both at the end and on an error; only an empty err.what tells that it was
  // the end.
  EXPECT_TRUE(err.what.empty()) << err.Message();
  EXPECT_EQ(n, whole.pages.size());
}

TEST(DocumentReader, AnErrorIsFoundWhenTheReadingReachesIt) {
  const struct {
    std::string text;
    std::size_t pages;  // handed over before the error
    // For a mistake noticed only at the end, the line after the last newline: four lines of text
    // give 5.
    int line;
    const char* why;
  } cases[] = {
      {"page A4\nline 0 0 1 1\npage A4\nfrob\npage A4\n", 1, 4, "the second page's unknown command"},
      {"page A4\npage A4\nbeginpath\nmoveto 0 0\n", 1, 5, "a path never ended: at the end"},
      {"page A4\ndocument \"late\"\n", 0, 2, "a name after the first page"},
      {"", 0, 1, "nothing at all (Start)"},
  };
  // A page is handed over only once it has been read completely. In the first row the mistake is
  // on the second page, so one page arrives; in the third row it is on the first page, so none
  // does.
  for (const auto& c : cases) {
    DocumentReader reader(c.text);
    ParseError err;
    std::size_t n = 0;
    // When Start fails, no page is read and the count stays 0, which is what the empty text
    // expects.
    if (reader.Start(err)) {
      for (Page page; reader.Next(page, err);) ++n;
    }
    EXPECT_EQ(n, c.pages) << c.why;
    EXPECT_FALSE(err.what.empty()) << c.why;
    EXPECT_EQ(err.line, c.line) << c.why << ": " << err.Message();
    Page page;
    // After an error the reader stays finished, even where correct lines follow, as "page A4" does
    // after "frob". In the last row this also holds after a failed Start.
    EXPECT_FALSE(reader.Next(page, err)) << c.why << ": nothing after the error";
  }
  // A description of escapes alone gets its default page, as a whole reading does.
  DocumentReader escapes("escape 4100\n");
  ParseError err;
  ASSERT_TRUE(escapes.Start(err)) << err.Message();
  Page page;
  // The one page has no commands because the escape went to the prologue. The Next after it
  // returns false with an empty err.what: an ordinary end.
  ASSERT_TRUE(escapes.Next(page, err));
  EXPECT_TRUE(page.commands.empty());
  EXPECT_FALSE(escapes.Next(page, err));
  EXPECT_TRUE(err.what.empty());
}

TEST(Document, ClipRectAndPathMakeOneClip) {
  Document doc;
  ParseError err;
  ASSERT_TRUE(ParseDocument("beginpath\nmoveto 0 0\nlineto 9 0\nlineto 0 9\nclose\nendpath\n"
                            "fillmode winding\nclip path\nfillmode alternate\nclip rect 1 1 5 5\npaint\n"
                            "clip none\npaint\n",
                            doc, err))
      << err.Message();
  const auto& cmds = doc.pages[0].commands;
  ASSERT_EQ(cmds.size(), 2u);
  // The clip is taken from the first paint. The later "clip none" gives the second paint a state
  // of its own and must leave this one unchanged.
  const Clip& clip = *cmds[0].state->clip;
  EXPECT_EQ(clip.rects.size(), 1u);
  ASSERT_TRUE(clip.path);
  // The path is clipped while the fill mode is winding, and the mode changes afterwards. The clip
  // has to keep the old mode while the state carries the new one.
  EXPECT_EQ(clip.pathFillMode, FillMode::Winding) << "the fill mode when the path became the clip";
  EXPECT_EQ(cmds[0].state->fillMode, FillMode::Alternate);
  // "clip none" leaves a null pointer, not a clip with nothing in it, so code that draws must take
  // null as unclipped.
  EXPECT_FALSE(cmds[1].state->clip);
}

TEST(Document, CommentsBlankLinesAndCrLf) {
  Document doc;
  ParseError err;
  ASSERT_TRUE(ParseDocument("# a comment\r\n\r\n   # indented comment\r\nline 0 0 10 10\r\n", doc, err)) << err.Message();
  // The drawing line comes without a page line, so the parser opens a page for it. The comment and
  // blank lines before it must not open one.
  ASSERT_EQ(doc.pages.size(), 1u);  // a default page
  EXPECT_EQ(doc.pages[0].commands.size(), 1u);
}

TEST(Document, EllipseIsFourBeziers) {
  Document doc;
  ParseError err;
  ASSERT_TRUE(ParseDocument("ellipse 0 0 200 100\n", doc, err));
  const Path& p = *doc.pages[0].commands[0].path;
  // Six segments: the starting point, four curves and the closing one. In a curve, pts[0] and
  // pts[1] are the control points and pts[2] is its end.
  ASSERT_EQ(p.segments.size(), 6u);
  // The box from 0,0 to 200,100 has its centre at 100,50, and the outline starts at the rightmost
  // point, 200,50.
  EXPECT_EQ(p.segments[0].pts[0].x, 200);
  EXPECT_EQ(p.segments[0].pts[0].y, 50);
  // Counter-clockwise as the page shows it, as GDI draws an ellipse: the top point first.
  EXPECT_EQ(p.segments[1].pts[2].x, 100);
  EXPECT_EQ(p.segments[1].pts[2].y, 0);
  EXPECT_EQ(p.segments[3].pts[2].y, 100) << "the bottom point third";
  // Control point: centre - kappa * radius, kappa 0.5523 (the usual four-arc approximation):
  // 50 - 27.6.
  EXPECT_EQ(p.segments[1].pts[0].y, 22);
  EXPECT_EQ(p.segments[5].kind, PathSegment::Close);
}

}  // namespace
}  // namespace qv::host
