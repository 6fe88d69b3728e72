// Dialog templates against byte strings assembled here from Microsoft's documentation of
// DLGTEMPLATEEX/DLGITEMTEMPLATEEX and DLGTEMPLATE/DLGITEMTEMPLATE, and the parser's refusals.
#include "platform/dialog_template.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv::platform {
namespace {

// An extended template: help 0, WS_EX_CONTEXTHELP, WS_POPUP | WS_CAPTION | WS_SYSMENU |
// DS_MODALFRAME | DS_SETFONT, one item, (10, 20) 180 x 95, no menu or class, title "Hi",
// 8 pt weight 400 not italic charset 1 "A"; padding to the item's 4-byte boundary at 48; the
// item: help 7, no exstyle, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, (84, 74)
// 45 x 14, id 1, class atom 0x0080, text "OK", no creation data.
const std::vector<BYTE> kExtended = {
    0x01, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0xC0, 0x00, 0xC8, 0x80,
    0x01, 0x00, 0x0A, 0x00, 0x14, 0x00, 0xB4, 0x00, 0x5F, 0x00, 0x00, 0x00, 0x00, 0x00, 'H',  0x00,
    'i',  0x00, 0x00, 0x00, 0x08, 0x00, 0x90, 0x01, 0x00, 0x01, 'A',  0x00, 0x00, 0x00, 0x00, 0x00,
    0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x50, 0x54, 0x00, 0x4A, 0x00,
    0x2D, 0x00, 0x0E, 0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x80, 0x00, 'O',  0x00, 'K',  0x00,
    0x00, 0x00, 0x00, 0x00};

// A plain template: WS_POPUP | DS_SETFONT, one item, (0, 0) 56 x 17, no menu, class or title,
// 8 pt "A"; padding to 32; the item: WS_CHILD | WS_VISIBLE | WS_TABSTOP, (37, 2) 14 x 14, id
// 1002, class atom 0x0080, text "->", no creation data.
const std::vector<BYTE> kPlain = {
    0x40, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x38, 0x00,
    0x11, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 'A',  0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x01, 0x50, 0x00, 0x00, 0x00, 0x00, 0x25, 0x00, 0x02, 0x00, 0x0E, 0x00, 0x0E, 0x00,
    0xEA, 0x03, 0xFF, 0xFF, 0x80, 0x00, '-',  0x00, '>',  0x00, 0x00, 0x00, 0x00, 0x00};

DialogTemplate ExtendedDescription() {
  DialogTemplate d;
  d.extended = true;
  d.exStyle = WS_EX_CONTEXTHELP;
  d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  d.x = 10;
  d.y = 20;
  d.cx = 180;
  d.cy = 95;
  d.title = u"Hi";
  d.pointSize = 8;
  d.weight = 400;
  d.charset = 1;
  d.typeface = u"A";
  DialogItem ok;
  ok.helpId = 7;
  ok.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON;
  ok.x = 84;
  ok.y = 74;
  ok.cx = 45;
  ok.cy = 14;
  ok.id = 1;
  ok.windowClass = DialogField::Ordinal(kDialogClassButton);
  ok.text = DialogField::Text(u"OK");
  ok.offset = 48;
  d.items.push_back(ok);
  return d;
}

DialogTemplate PlainDescription() {
  DialogTemplate d;
  d.extended = false;
  d.style = WS_POPUP | DS_SETFONT;
  d.cx = 56;
  d.cy = 17;
  d.pointSize = 8;
  d.typeface = u"A";
  DialogItem next;
  next.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  next.x = 37;
  next.y = 2;
  next.cx = 14;
  next.cy = 14;
  next.id = 1002;
  next.windowClass = DialogField::Ordinal(kDialogClassButton);
  next.text = DialogField::Text(u"->");
  next.offset = 32;
  d.items.push_back(next);
  return d;
}

TEST(DialogTemplateTest, DocumentedLayoutsParseAndWriteBackTheSameBytes) {
  struct Case {
    const char* name;
    const std::vector<BYTE>& bytes;
    DialogTemplate expected;
  } cases[] = {{"extended", kExtended, ExtendedDescription()}, {"plain", kPlain, PlainDescription()}};
  for (const Case& c : cases) {
    DialogTemplate d;
    std::string why;
    ASSERT_TRUE(ParseDialogTemplate(c.bytes.data(), c.bytes.size(), d, &why)) << c.name << ": " << why;
    EXPECT_EQ(d, c.expected) << c.name;
    EXPECT_EQ(WriteDialogTemplate(c.expected), c.bytes) << c.name;
  }
}

TEST(DialogTemplateTest, FieldsOfEveryKindRoundTrip) {
  DialogTemplate d = ExtendedDescription();
  d.menu = DialogField::Ordinal(7);
  d.windowClass = DialogField::Text(u"QvDialogClass");
  d.title = u"Größe \U0001F5A8";  // a character outside the BMP, as a surrogate pair
  DialogItem list = d.items[0];
  list.windowClass = DialogField::Text(u"SysListView32");
  list.text = DialogField::Ordinal(372);
  list.id = 0xFFFFFFFFu;
  list.creationData = {1, 2, 3};  // odd: the next item's padding follows it
  d.items.push_back(list);
  d.items.push_back(d.items[0]);
  const std::vector<BYTE> bytes = WriteDialogTemplate(d);
  DialogTemplate back;
  ASSERT_TRUE(ParseDialogTemplate(bytes.data(), bytes.size(), back));
  for (std::size_t i = 0; i < d.items.size(); ++i) {
    EXPECT_EQ(back.items[i].offset % 4, 0u);
    d.items[i].offset = back.items[i].offset;
  }
  EXPECT_EQ(back, d);
}

TEST(DialogTemplateTest, EveryTruncationIsRefused) {
  for (const std::vector<BYTE>* bytes : {&kExtended, &kPlain}) {
    // The last two bytes are the item's empty creation-data count: without them it is cut too.
    for (std::size_t n = 0; n < bytes->size(); ++n) {
      DialogTemplate d;
      std::string why;
      EXPECT_FALSE(ParseDialogTemplate(bytes->data(), n, d, &why)) << "cut to " << n << " of " << bytes->size();
      EXPECT_FALSE(why.empty());
    }
  }
}

TEST(DialogTemplateTest, MalformedTemplatesAreRefusedWithAReason) {
  auto with = [](std::vector<BYTE> b, std::size_t at, std::initializer_list<BYTE> patch) {
    std::size_t i = at;
    for (BYTE v : patch) b[i++] = v;
    return b;
  };
  struct Case {
    std::vector<BYTE> bytes;
    const char* reason;
  } cases[] = {
      {with(kExtended, 22, {0xFF, 0xFF}), "width or height is negative"},
      {with(kExtended, 64, {0xF0, 0xFF}), "item 0 (id 1): the width or height is negative"},
      {with(kExtended, 72, {0x00, 0x00, 0x00, 0x00}), "item 0 (id 1): no window class"},
      {with(kExtended, 82, {0x10, 0x00}), "item 0 (id 1): the creation data runs past the template"},
      {with(kExtended, 30, {0xFF, 0xFF}), "the title is an ordinal"},
      {with(kExtended, 16, {0x02, 0x00}), "item 1 "},
      {std::vector<BYTE>(kExtended.begin(), kExtended.begin() + 32), "the title runs past the template"},
  };
  for (const Case& c : cases) {
    DialogTemplate d;
    std::string why;
    EXPECT_FALSE(ParseDialogTemplate(c.bytes.data(), c.bytes.size(), d, &why)) << c.reason;
    EXPECT_NE(why.find(c.reason), std::string::npos) << "got: " << why;
  }
}

}  // namespace
}  // namespace qv::platform
