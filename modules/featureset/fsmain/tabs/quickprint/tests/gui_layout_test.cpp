// The icon bar's layout reader: the records it builds from a layout document, what it skips,
// the defaults of missing values, a second read, and the controls made from the records.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GuiLayout.h"
#include "built_library.h"
#include "platform/loader.h"
#include "platform/paths.h"
#include "root_fixture.h"

namespace {

// Two procedures with the same body; the tests only compare their addresses to see which one a
// name was resolved to.
LRESULT FirstProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
LRESULT SecondProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

// The reader looks up the text of a Procedure element in this table; a name that is not in it
// leaves the record without a procedure.
constexpr GuiLayoutProcedure kProcedures[] = {{u"wndProcFirst", &FirstProc}, {u"wndProcSecond", &SecondProc}};

class GuiLayoutTest : public qv::umcore_test::DriverRootTest {
 protected:
  // Loads the text as a layout file beside the driver and reads it into tree_.
  void Read(const std::string& body) {
    // Written through driverDir_ but loaded through GetDriverDirectoryW, so the fixture has to
    // point both at the same folder.
    const std::string name = "layout.xml";
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before it is loaded. The default namespace is the one the reader accepts; the prefix `o`
    // lets a body contain foreign elements.
    std::ofstream(driverDir_ + "/" + name, std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<Window xmlns=\"urn:qvdriver:quickprint-layout\" xmlns:o=\"urn:other\">"
        << body << "</Window>";
    const std::u16string path = qv::platform::GetDriverDirectoryW() + u"layout.xml";
    // On failure only this helper returns, and tree_ keeps what it held before.
    ASSERT_EQ(handler_.LoadFromFile(path.c_str()), 0);
    BuildLayoutTree(&reader_, &handler_, &tree_, nullptr, kProcedures, std::size(kProcedures));
  }

  // Kept as a member so that a test can build the tree again from the document already loaded.
  CXMLGUIHandler handler_;
  CGUILayoutReader reader_;
  GuiLayoutTree tree_;
};

// Makes a group with fixed values, which the first test checks as string id 7 and height 65.
// `show` is put in as raw text because its letter case matters.
std::string Group(const std::string& name, const std::string& inner, const std::string& show = "True") {
  return "<GroupBox name=\"" + name + "\"><StringID>7</StringID><ShowUI>" + show +
         "</ShowUI><Dimension><X>1</X><Y>2</Y><width>54</width><height>65</height></Dimension>" + inner +
         "</GroupBox>";
}

TEST_F(GuiLayoutTest, RecordsOfAGroupTakeTheirValuesAndDefaults) {
  // The four children cover a full record, missing values, a style token without effect, and
  // numbers out of range. The last one also separates its style tokens by a tab where the first
  // uses a bar.
  Read(Group("Duplex",
             "<Static name=\"IDC_BITMAP_DUPLEX\"><Dimension><X>5</X><Y>8</Y><width>44</width><height>44</height>"
             "</Dimension><Style>SS_SIMPLE | SS_CENTERIMAGE</Style><ShowUI>True</ShowUI>"
             "<Procedure string=\"\">wndProcSecond</Procedure></Static>"
             "<Text name=\"IDC_LABEL_DUPLEX\"><StringID>5923</StringID><ShowUI>true</ShowUI></Text>"
             "<Text name=\"IDC_LABEL_RTL\"><Style>WS_EX_RTLREADING</Style><ShowUI>True</ShowUI></Text>"
             "<PushButton name=\"IDC_PUSH\"><Style>WS_TABSTOP\tBS_AUTOCHECKBOX</Style>"
             "<Dimension><X>99999999999</X><Y>-70000</Y><width>-5</width><height>70000</height></Dimension>"
             "<Procedure>wndProcNobody</Procedure></PushButton>"));
  ASSERT_EQ(tree_.size(), 1u);
  const GUI_LAYOUT_ELEMENT& group = *tree_[0];
  EXPECT_EQ(std::u16string(group.Name), u"Duplex");
  EXPECT_EQ(group.Kind, kLayoutGroupBox);
  EXPECT_EQ(group.StringId, 7u);
  EXPECT_EQ(group.Shown, 1u);
  EXPECT_EQ(group.Height, 65);
  EXPECT_EQ(group.Style, 0u) << "a group reads no style";
  // Stops the test before the loop and the checks below index children that are not there.
  ASSERT_EQ(group.Children.size(), 4u);

  struct Expected {
    const WCHAR* name;
    DWORD kind;
    DWORD style;
    DWORD shown;
    DWORD stringId;
    WNDPROC proc;
    LONG x;
  };
  // The styles are the sums of their tokens: SS_SIMPLE 0xB and SS_CENTERIMAGE 0x200 give 0x20B,
  // WS_TABSTOP 0x10000 and BS_AUTOCHECKBOX 3 give 0x10003. A Text without a style gets 0x20001. In
  // the last row the X of 99999999999 is held at 0x7FFF.
  const Expected cases[] = {
      {u"IDC_BITMAP_DUPLEX", kLayoutStatic, 0x20B, 1, 0, &SecondProc, 5},
      {u"IDC_LABEL_DUPLEX", kLayoutText, 0x20001, 0, 5923, nullptr, 0},  // lower-case "true" hides
      {u"IDC_LABEL_RTL", kLayoutText, 0x20001, 1, 0, nullptr, 0},        // the RTL token adds nothing
      {u"IDC_PUSH", kLayoutPushButton, 0x10003, 0, 0, nullptr, 0x7FFF},  // unknown procedure: none
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const GUI_LAYOUT_ELEMENT& r = *group.Children[i];
    // Names the failing record in the output; the 16-bit name is narrowed character by character,
    // which is enough for these ASCII names.
    SCOPED_TRACE(std::string(cases[i].name, cases[i].name + std::u16string(cases[i].name).size()));
    EXPECT_EQ(std::u16string(r.Name), cases[i].name);
    EXPECT_EQ(r.Kind, cases[i].kind);
    EXPECT_EQ(r.Style, cases[i].style);
    EXPECT_EQ(r.Shown, cases[i].shown);
    EXPECT_EQ(r.StringId, cases[i].stringId);
    EXPECT_EQ(r.WndProc, cases[i].proc);
    EXPECT_EQ(r.X, cases[i].x);
    // The position is the index among the siblings and does not come from the document.
    EXPECT_EQ(r.Position, static_cast<LONG>(i));
  }
  EXPECT_EQ(group.Children[3]->Width, 0) << "a negative size is none";
  EXPECT_EQ(group.Children[3]->Height, 0x7FFF) << "a size beyond 16 bits is cut, not wrapped";
  // The lower limit works the same way: -70000 is held at -32768. Unlike a size, a coordinate may
  // be negative.
  EXPECT_EQ(group.Children[3]->Y, -0x8000);
}

TEST_F(GuiLayoutTest, ElementsOutsideTheFormatAreSkipped) {
  // Longer than a record's name field, to show how the reader cuts it.
  const std::string longName(100, 'n');
  // Mixes elements the reader must pass over with one good group. That group's name carries a
  // prefix, and its children repeat the foreign and nested cases one level down.
  Read("<o:GroupBox name=\"Foreign\"><ShowUI>True</ShowUI></o:GroupBox>"
       "<GroupBox><ShowUI>True</ShowUI></GroupBox>"  // no name
       "<Unknown name=\"What\"/>"
       "<!-- a comment -->" +
       Group("x:Prefixed",
             "<Window name=\"Inner\"><Static name=\"Deep\"/></Window>"
             "<o:Static name=\"ForeignPicture\"/>"
             "<Static name=\"" + longName + "\"><Style>SS_CENTERIMAGE</Style></Static>"));
  ASSERT_EQ(tree_.size(), 1u) << "only the named group of the layout namespace";
  // The part up to the colon is dropped from the name.
  EXPECT_EQ(std::u16string(tree_[0]->Name), u"Prefixed");
  ASSERT_EQ(tree_[0]->Children.size(), 1u) << "a nested Window and a foreign picture are ignored";
  const GUI_LAYOUT_ELEMENT& cut = *tree_[0]->Children[0];
  // One place of the field is left for the terminating zero.
  EXPECT_EQ(std::u16string(cut.Name), std::u16string(kLayoutNameChars - 1, u'n'));
  EXPECT_EQ(cut.Style, 0x200u) << "the cut name still finds its element";
}

TEST_F(GuiLayoutTest, ASecondReadReplacesTheRecordsAndTheirControls) {
  Read(Group("One", "<Static name=\"Pic\"><Style>SS_SIMPLE</Style></Static>") + Group("Two", ""));
  ASSERT_EQ(tree_.size(), 2u);
  // A popup without WS_VISIBLE, so nothing appears on screen; it only serves as the parent of the
  // control.
  HWND parent = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(parent, nullptr);
  ASSERT_TRUE(CreateLayoutControl(tree_[0]->Children[0].get(), parent, nullptr, u"x"));
  // The handle is copied out because the record and its control are gone after the second build.
  const HWND made = tree_[0]->Children[0]->Control->Window();
  ASSERT_TRUE(IsWindow(made));
  // Builds again from the same document into the same tree, without loading the file anew.
  BuildLayoutTree(&reader_, &handler_, &tree_, nullptr, kProcedures, std::size(kProcedures));
  EXPECT_EQ(tree_.size(), 2u) << "replaced, not appended";
  EXPECT_FALSE(IsWindow(made)) << "the earlier control went with its record";
  EXPECT_EQ(tree_[1]->Position, 1);
  // Destroyed only after the check above: destroying a parent takes its children along, and the
  // control would then be gone for the wrong reason.
  DestroyWindow(parent);
}

// Window class names ignore case, and GetClassNameW returns the registered spelling, so both sides
// are lowered before they are compared. Only A to Z are changed.
std::u16string Lower(std::u16string s) {
  for (char16_t& c : s) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return s;
}

TEST_F(GuiLayoutTest, ControlsAreMadeByKindWithThePictureFlagOfTheirStyle) {
  Read(Group("G", "<Static name=\"Pic\"><Style>SS_SIMPLE | SS_CENTERIMAGE</Style></Static>"
                  "<Text name=\"Label\"/><Button name=\"Btn\"><Style>BS_AUTOCHECKBOX</Style></Button>"));
  ASSERT_EQ(tree_.size(), 1u);
  ASSERT_EQ(tree_[0]->Children.size(), 3u);
  HWND parent = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(parent, nullptr);
  struct Case {
    bool picture;
    const WCHAR* className;
  };
  // Static and Text both become a window of class Static. Only the first, with its picture style,
  // counts as a picture.
  const Case cases[] = {{true, u"Static"}, {false, u"Static"}, {false, u"Button"}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    GUI_LAYOUT_ELEMENT* r = tree_[0]->Children[i].get();
    // Has to stop on failure, because the next lines use r->Control.
    ASSERT_TRUE(CreateLayoutControl(r, parent, nullptr, nullptr)) << i;
    EXPECT_EQ(r->Control->IsPicture(), cases[i].picture) << i;
    WCHAR name[32] = {};
    GetClassNameW(r->Control->Window(), name, 32);
    EXPECT_EQ(Lower(name), Lower(cases[i].className)) << i;
    // The layout styles in this document don't name WS_CHILD, so making the control must add it.
    EXPECT_EQ(GetWindowLongPtrW(r->Control->Window(), GWL_STYLE) & WS_CHILD, WS_CHILD) << i;
  }
  GUI_LAYOUT_ELEMENT group;  // a group makes no control
  group.Kind = kLayoutGroupBox;
  EXPECT_FALSE(CreateLayoutControl(&group, parent, nullptr, nullptr));
  EXPECT_EQ(group.Control, nullptr);
  // Goes before the parent is destroyed, while the controls' windows still exist.
  DeleteLayoutControls(&tree_);
  DestroyWindow(parent);
}

TEST_F(GuiLayoutTest, ReaderArgumentsAndEmptyDocuments) {
  CGUILayoutReader reader;
  GuiLayoutTree tree;
  // These calls return 1 when there is nothing to read: no handler, a handler without a document,
  // or no element.
  EXPECT_EQ(reader.FindWindowElement(nullptr), 1);
  CXMLGUIHandler empty;
  EXPECT_EQ(reader.FindWindowElement(&empty), 1) << "no document";
  EXPECT_EQ(reader.ReadChildren(&empty, nullptr, nullptr), 1);
  Read("");
  EXPECT_TRUE(tree_.empty()) << "a Window without children";
  // The Window element was found although it has no children, which tells an empty layout from a
  // missing one.
  EXPECT_NE(reader_.WindowElement(), nullptr);
}

TEST_F(GuiLayoutTest, StoredLayoutsBuildEightGroupsOfPictureAndLabel) {
  // Loaded as a data file: the layouts are read from its resources and none of its code runs.
  HMODULE resources = tabstest::LoadBuiltLibrary(u"QWRC31RT.dll", LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(resources, nullptr);
  for (WORD id : {kLayoutStandard, kLayoutKorean, kLayoutRightToLeft}) {
    // A new handler, reader and tree for each layout, so nothing carries over from the one before.
    CXMLGUIHandler h;
    CGUILayoutReader r;
    GuiLayoutTree tree;
    ASSERT_EQ(h.LoadLayout(resources, id), 0) << id;
    BuildLayoutTree(&r, &h, &tree, nullptr, kProcedures, std::size(kProcedures));
    ASSERT_EQ(tree.size(), 8u) << id;
    for (const auto& g : tree) {
      // The icon bar relies on this shape: the picture is child 0 and the label child 1.
      ASSERT_EQ(g->Children.size(), 2u) << id;
      EXPECT_EQ(g->Children[0]->Kind, kLayoutStatic) << id;
      // The same value that SS_SIMPLE with SS_CENTERIMAGE gives in the first test.
      EXPECT_EQ(g->Children[0]->Style, 0x20Bu) << id;
      EXPECT_EQ(g->Children[1]->Kind, kLayoutText) << id;
      EXPECT_GT(g->Children[0]->Width, 0) << id;
    }
  }
  FreeLibrary(resources);
}

// Where the picture and the label stand inside each group, and their sizes, in dialog units:
// the icon bar moves the groups into its own columns and keeps only these.
TEST_F(GuiLayoutTest, StoredLayoutsPlacePictureAndLabelInsideTheirGroups) {
  // Offsets are counted from the group's own corner. The group's width is not listed, because it
  // is checked against the picture's width.
  struct Shape {
    const char16_t* group;
    LONG pictureDx, pictureDy;
    SHORT pictureWidth, pictureHeight;
    LONG labelDx, labelDy;
    SHORT labelWidth, labelHeight;
    SHORT groupHeight;
  };
  struct Layout {
    WORD id;
    std::vector<Shape> groups;
  };
  // In the standard Duplex row the picture fills 54 by 58 from the corner, and the label starts 46
  // down with height 19. It ends at 65, the height of the group. The right-to-left layout lists
  // the first five groups in reverse and leaves the last three in place, so the order of the rows
  // is tested too.
  const Layout layouts[] = {
      {kLayoutStandard,
       {{u"Orientation", 0, 0, 54, 58, 0, 46, 54, 8, 58}, {u"Colormode", 0, 0, 54, 58, 0, 46, 54, 8, 58},
        {u"Collate", 0, 0, 54, 58, 0, 46, 54, 8, 58},     {u"Duplex", 0, 0, 54, 58, 0, 46, 54, 19, 65},
        {u"NUp", 0, 0, 54, 58, 0, 46, 54, 19, 65},         {u"Leantone", 0, 0, 54, 58, 0, 46, 54, 8, 58},
        {u"Staple", 0, 0, 54, 58, 0, 46, 54, 8, 58},       {u"Punch", 0, 0, 54, 58, 0, 46, 54, 8, 58}}},
      {kLayoutKorean,
       {{u"Orientation", 0, 0, 42, 60, 0, 47, 39, 8, 60}, {u"Colormode", 0, 0, 42, 60, 0, 47, 42, 8, 60},
        {u"Collate", 0, 0, 42, 60, 0, 47, 42, 8, 60},     {u"Duplex", 0, 0, 42, 60, 0, 47, 42, 8, 67},
        {u"NUp", 0, 0, 42, 60, 0, 47, 42, 24, 67},         {u"Leantone", 0, 0, 42, 60, 0, 48, 42, 8, 60},
        {u"Staple", 0, 0, 42, 60, 0, 47, 42, 8, 60},       {u"Punch", 0, 0, 42, 60, 0, 48, 42, 8, 60}}},
      {kLayoutRightToLeft,
       {{u"NUp", 0, 0, 54, 58, 0, 45, 54, 19, 65},      {u"Duplex", 0, 0, 54, 58, 0, 45, 54, 19, 65},
        {u"Collate", 0, 0, 54, 58, 0, 46, 54, 8, 58},   {u"Colormode", 0, 0, 54, 58, 0, 46, 54, 8, 58},
        {u"Orientation", 0, 0, 54, 58, 0, 46, 54, 8, 58}, {u"Leantone", 0, 0, 54, 58, 0, 46, 54, 8, 58},
        {u"Staple", 0, 0, 54, 58, 0, 46, 54, 8, 58},    {u"Punch", 0, 0, 54, 58, 0, 46, 54, 8, 58}}},
  };
  HMODULE resources = tabstest::LoadBuiltLibrary(u"QWRC31RT.dll", LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(resources, nullptr);
  for (const Layout& layout : layouts) {
    CXMLGUIHandler h;
    CGUILayoutReader r;
    GuiLayoutTree tree;
    ASSERT_EQ(h.LoadLayout(resources, layout.id), 0) << layout.id;
    BuildLayoutTree(&r, &h, &tree, nullptr, kProcedures, std::size(kProcedures));
    // Both sides must have the same length before they are walked with one index.
    ASSERT_EQ(tree.size(), layout.groups.size()) << layout.id;
    for (size_t i = 0; i < tree.size(); ++i) {
      const GUI_LAYOUT_ELEMENT& g = *tree[i];
      const Shape& want = layout.groups[i];
      // Layout id and group name, so that a failure points at its row in the table.
      const std::string where = std::to_string(layout.id) + " " + std::string(want.group, want.group + std::char_traits<char16_t>::length(want.group));
      ASSERT_EQ(std::u16string(g.Name), want.group) << where;
      ASSERT_EQ(g.Children.size(), 2u) << where;
      const GUI_LAYOUT_ELEMENT& picture = *g.Children[0];
      const GUI_LAYOUT_ELEMENT& label = *g.Children[1];
      EXPECT_EQ(g.Height, want.groupHeight) << where;
      EXPECT_EQ(g.Width, picture.Width) << where;
      // Subtracting the group's corner keeps the check independent of where the layout puts the
      // group itself.
      EXPECT_EQ(picture.X - g.X, want.pictureDx) << where;
      EXPECT_EQ(picture.Y - g.Y, want.pictureDy) << where;
      EXPECT_EQ(picture.Width, want.pictureWidth) << where;
      EXPECT_EQ(picture.Height, want.pictureHeight) << where;
      EXPECT_EQ(label.X - g.X, want.labelDx) << where;
      EXPECT_EQ(label.Y - g.Y, want.labelDy) << where;
      EXPECT_EQ(label.Width, want.labelWidth) << where;
      EXPECT_EQ(label.Height, want.labelHeight) << where;
    }
  }
  FreeLibrary(resources);
}

}  // namespace
