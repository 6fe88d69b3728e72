// A layout file beside the driver as the Quick Print tab reads it: loaded from the file, then
// every group and control walked with the three readers and the style reader, and the whole
// document read into the icon bar's records as the tab builds them.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <string>

#include "CXMLGUIHandler.h"
#include "GuiLayout.h"
#include "IconBar.h"
#include "platform/config.h"
#include "platform/paths.h"

namespace {

constexpr const WCHAR* kNs = kGuiLayoutNamespace;

void ReadControl(CXMLGUIHandler& h, IXMLDOMElement* control) {
  LONG v = 0;
  WCHAR text[64];
  ComPtr<IXMLDOMElement> dimension;
  h.FindChild(control, kNs, u"Dimension", dimension.Put(), 0);
  for (const WCHAR* name : {u"X", u"Y", u"width", u"height"}) h.GetNumber(dimension.Get(), kNs, name, &v);
  h.GetNumber(control, kNs, u"StringID", &v);
  h.GetBool(control, kNs, u"ShowUI", &v);
  if (h.GetString(control, kNs, u"Style", text, 64) == 0) CXMLGUIHandler::ParseStyle(text);
  h.GetString(control, kNs, u"Procedure", text, 64);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/fuzz-guilayout-XXXXXX";
    const char* made = ::mkdtemp(tmpl);
    if (made) qv::platform::Config().driverDir = made;
    return made ? std::string(made) + "/" : std::string();
  }();
  if (dir.empty()) return 0;
  FILE* f = std::fopen((dir + "DEDG31VE.xml").c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  const std::u16string path = qv::platform::GetDriverDirectoryW() + u"DEDG31VE.xml";
  CXMLGUIHandler h;
  if (h.LoadFromFile(path.c_str()) != 0 || !h.GetRoot()) return 0;
  for (const WCHAR* kind : {u"GroupBox", u"Static", u"Text", u"Button", u"PushButton"}) {
    for (LONG n = 0; n < 32; ++n) {
      ComPtr<IXMLDOMElement> e;
      if (h.FindChild(h.GetRoot(), kNs, kind, e.Put(), n) != S_OK || !e) break;
      ReadControl(h, e.Get());
      for (const WCHAR* inner : {u"Static", u"Text", u"Button", u"PushButton"}) {
        ComPtr<IXMLDOMElement> c;
        if (h.FindChild(e.Get(), kNs, inner, c.Put(), 0) == S_OK && c) ReadControl(h, c.Get());
      }
    }
  }
  static constexpr GuiLayoutProcedure kProcedures[] = {{u"wndProcOrientation", nullptr}};
  CGUILayoutReader reader;
  GuiLayoutTree tree;
  BuildLayoutTree(&reader, &h, &tree, nullptr, kProcedures, 1);
  // A second read replaces the first.
  BuildLayoutTree(&reader, &h, &tree, nullptr, kProcedures, 1);
  // The page's choice of groups over whatever was read: the layout's own, then a stored one
  // taken from the input's first bytes.
  WORD order[quickprint::kOrderEntries] = {};
  quickprint::ArrangeGroups(&tree, order, quickprint::GroupOffer{});
  std::memcpy(order, data, std::min(size, sizeof order));
  quickprint::ArrangeGroups(&tree, order, quickprint::GroupOffer{});
  quickprint::KeepFirstFiveShown(&tree);
  BYTE shown[8];
  quickprint::GetShownGroups(tree, shown);
  quickprint::IsIconBarEmpty(tree);
  return 0;
}
