/*
 * Turns a layout XML document into a tree of records, and single records into child windows of a
 * dialog page. BuildLayoutTree works level by level: ReadChildren appends records for the named
 * elements of a known kind, then ReadDetails looks each element up again by tag and name to fill
 * in its size, style and procedure. For a group box it hands back the element, from which the
 * recursion reads the children. The reader keeps the Window element in m_window as the starting
 * point for calls without a parent. CreateLayoutControl makes a record's window, which the
 * record's control object then owns and destroys.
 */
#include "GuiLayout.h"

#include <algorithm>
#include <new>
#include <string>
#include <string_view>

#include "platform/dialog.h"
#include "xml/ComText.h"

// ---- dynamic controls ----
CDynamicGUIBase::~CDynamicGUIBase() {
  // Destroying a parent window destroys its children too, so the handle may already be dead when
  // the object goes.
  if (m_hWnd != nullptr && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
}

void CDynamicGUIBase::Show() {
  if (m_hWnd != nullptr) ShowWindow(m_hWnd, SW_SHOW);
}

HWND CDynamicGUIBase::Create(const WCHAR* text, DWORD style, int x, int y, int width, int height, HWND parent,
                             HINSTANCE instance) {
  HWND made = CreateWindowExW(0, ClassName(), text, style, x, y, width, height, parent, nullptr, instance, nullptr);
  // On failure the object keeps its former handle and picture flag.
  if (made == nullptr) return nullptr;
  m_hWnd = made;
  m_bPicture = PictureFlag(style);
  Show();
  return made;
}

void CDynamicGUIBase::Hide() {
  if (m_hWnd != nullptr) ShowWindow(m_hWnd, SW_HIDE);
}

void CDynamicGUIBase::Enable() {
  if (m_hWnd != nullptr) EnableWindow(m_hWnd, TRUE);
}

void CDynamicGUIBase::Disable() {
  if (m_hWnd != nullptr) EnableWindow(m_hWnd, FALSE);
}

void CDynamicGUIBase::SetFont(HWND window, HFONT font) {
  if (window != nullptr && font != nullptr) SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void CDynamicGUIBase::SetText(HWND window, const WCHAR* text) {
  if (window != nullptr) SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

void CDynamicGUIBase::SetControlId(HWND window, int id) {
  // Create passes no id to CreateWindowExW, so a control that has to be told apart in WM_COMMAND
  // needs this call afterwards.
  if (window != nullptr) SetWindowLongPtrW(window, GWLP_ID, id);
}

WNDPROC CDynamicGUIBase::Subclass(HWND window, WNDPROC procedure, LONG_PTR userData) {
  if (window == nullptr) return nullptr;
  // The user data is set before the procedure, so the new procedure finds it from its first
  // message on. The caller must keep the returned procedure to pass messages on.
  SetWindowLongPtrW(window, GWLP_USERDATA, userData);
  return reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}

RECT CDynamicGUIStatic::GetRectInParent(HWND parent) {
  RECT rc{0, 0, 0, 0};
  if (m_hWnd != nullptr && GetWindowRect(m_hWnd, &rc)) {
    // A RECT is passed as two points, from screen coordinates to the parent's. Without a window
    // the result is an empty rectangle, which is stored in m_rect as well.
    MapWindowPoints(nullptr, parent, reinterpret_cast<LPPOINT>(&rc), 2);
  }
  m_rect = rc;
  return rc;
}

void CDynamicGUIStatic::Redraw(HWND parent) {
  if (m_hWnd == nullptr) return;
  const RECT rc = GetRectInParent(parent);
  // Invalidates the parent's area under the control, with erasing, so that the background is
  // painted afresh too and not just the control.
  InvalidateRect(parent, &rc, TRUE);
  Show();
  UpdateWindow(parent);
}

// ---- the reader ----
namespace {

struct KindName {
  DWORD kind;
  std::u16string_view tag;
};
constexpr KindName kKinds[] = {{kLayoutGroupBox, u"GroupBox"},
                               {kLayoutButton, u"Button"},
                               {kLayoutPushButton, u"PushButton"},
                               {kLayoutStatic, u"Static"},
                               {kLayoutText, u"Text"}};

DWORD KindOfTag(std::u16string_view tag) {
  for (const KindName& k : kKinds) {
    // The comparison is exact, including case. An unknown tag ends as kLayoutNone, and
    // ReadChildren skips that element.
    if (k.tag == tag) return k.kind;
  }
  return kLayoutNone;
}

const WCHAR* TagOfKind(DWORD kind) {
  for (const KindName& k : kKinds) {
    // The views are made from string literals, so data() is zero-terminated and can serve as a
    // plain string.
    if (k.kind == kind) return k.tag.data();
  }
  return nullptr;
}

// A size of a layout file as the record holds it: within the 16 bits, never negative.
SHORT SizeOf(LONG value) { return static_cast<SHORT>(std::clamp<LONG>(value, 0, 0x7FFF)); }

// A position of a layout file: within the range of a dialog template's (16 bits).
LONG PlaceOf(LONG value) { return std::clamp<LONG>(value, -0x8000, 0x7FFF); }

// The element's namespace and local name when it is an element.
bool ElementName(IXMLDOMNode* node, std::u16string* uri, std::u16string* local) {
  DOMNodeType type = NODE_INVALID;
  if (FAILED(node->get_nodeType(&type)) || type != NODE_ELEMENT) return false;
  OwnedBstr base, ns;
  if (FAILED(node->get_baseName(base.Put())) || FAILED(node->get_namespaceURI(ns.Put()))) return false;
  *uri = ns.Str();
  *local = base.Str();
  return true;
}

// The `name` attribute, the part after a colon when it has a prefix; false without one.
bool NameAttribute(IXMLDOMElement* element, std::u16string* name) {
  OwnedBstr attribute(u"name");
  OwnedVariant value;
  // Compared with S_OK rather than tested with FAILED, because MSXML reports a missing attribute
  // with S_FALSE, which is a success code.
  if (element->getAttribute(attribute.Get(), value.Put()) != S_OK) return false;
  if (value.Get().vt != VT_BSTR || value.Get().bstrVal == nullptr) return false;
  const std::u16string text(value.Get().bstrVal);
  const size_t colon = text.find(u':');
  *name = colon == text.npos ? text : text.substr(colon + 1);
  return true;
}

}  // namespace

// Returns 1 when there is no document or it has no nodes. When no Window element turns up the
// answer is still 0 and m_window stays as it was, so the caller has to test the pointer itself.
HRESULT CGUILayoutReader::FindWindowElement(CXMLGUIHandler* handler) {
  if (handler == nullptr || handler->GetDocument() == nullptr) return 1;
  ComPtr<IXMLDOMNodeList> nodes;
  HRESULT hr = handler->GetDocument()->get_childNodes(nodes.Put());
  if (FAILED(hr)) return hr;
  LONG count = 0;
  if (!nodes || FAILED(nodes->get_length(&count)) || count == 0) return 1;
  for (LONG i = 0; i < count; ++i) {
    ComPtr<IXMLDOMNode> node;
    hr = nodes->get_item(i, node.Put());
    if (FAILED(hr)) return hr;
    if (!node) continue;
    std::u16string uri, local;
    if (!ElementName(node.Get(), &uri, &local) || uri != kGuiLayoutNamespace || local != u"Window") continue;
    ComPtr<IXMLDOMElement> element;
    hr = node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(element.Put()));
    if (FAILED(hr)) return hr;
    m_window = std::move(element);
    return 0;
  }
  return 0;
}

HRESULT CGUILayoutReader::ReadChildren(CXMLGUIHandler* handler, GuiLayoutTree* array, IXMLDOMElement* parent) {
  if (handler == nullptr || array == nullptr) return 1;
  if (parent == nullptr) {
    // The search runs only until m_window is set; later calls reuse the element that was found.
    if (!m_window) {
      const HRESULT hr = FindWindowElement(handler);
      if (hr != 0) return hr;
    }
    parent = m_window.Get();
    if (parent == nullptr) return 1;
  }
  ComPtr<IXMLDOMNodeList> nodes;
  LONG count = 0;
  HRESULT hr = handler->GetChildNodes(parent, nodes.Put(), &count);
  if (FAILED(hr)) return hr;
  if (!nodes || count == 0) return 1;
  hr = 0;
  for (LONG i = 0; i < count; ++i) {
    ComPtr<IXMLDOMNode> node;
    hr = nodes->get_item(i, node.Put());
    // A node that cannot be fetched is passed over and the rest are still read.
    if (FAILED(hr)) continue;
    hr = 0;
    if (!node) continue;
    std::u16string uri, local;
    if (!ElementName(node.Get(), &uri, &local) || uri != kGuiLayoutNamespace) continue;
    const DWORD kind = KindOfTag(local);
    if (kind == kLayoutNone) continue;
    ComPtr<IXMLDOMElement> element;
    if (FAILED(node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(element.Put())))) continue;
    std::u16string name;
    if (!NameAttribute(element.Get(), &name)) continue;
    std::unique_ptr<GUI_LAYOUT_ELEMENT> record(new (std::nothrow) GUI_LAYOUT_ELEMENT);
    if (!record) return 1;
    // Positions count accepted records, not XML nodes: a Static, a comment and a Button give
    // positions 0 and 1.
    record->Position = static_cast<LONG>(array->size());
    record->Kind = kind;
    // copy adds no terminator and stops one short of the array, so Name has to be zero-filled when
    // the record is created. ReadDetails cuts names to the same length before comparing.
    name.copy(record->Name, kLayoutNameChars - 1);
    LONG value = 0;
    handler->GetNumber(element.Get(), kGuiLayoutNamespace, u"StringID", &value);
    record->StringId = static_cast<DWORD>(value);
    // Cleared again so that the number read before cannot pass for the flag when the call leaves
    // the value untouched.
    value = 0;
    handler->GetBool(element.Get(), kGuiLayoutNamespace, u"ShowUI", &value);
    record->Shown = value != 0 ? 1 : 0;
    array->push_back(std::move(record));
  }
  return hr;
}

HRESULT CGUILayoutReader::ReadDetails(CXMLGUIHandler* handler, GUI_LAYOUT_ELEMENT* record, IXMLDOMElement* parent,
                                      const GuiLayoutProcedure* procedures, size_t procedureCount,
                                      IXMLDOMElement** group) {
  // Cleared first, so that the caller sees null on every early return.
  if (group != nullptr) *group = nullptr;
  if (handler == nullptr || record == nullptr) return 1;
  const WCHAR* tag = TagOfKind(record->Kind);
  if (tag == nullptr) return 0;
  // The same starting point as in ReadChildren, which must have run before, since that is where
  // m_window gets set.
  if (parent == nullptr) parent = m_window.Get();
  ComPtr<IXMLDOMElement> element;
  if (parent != nullptr) {
    // Walks the 0th, 1st, 2nd and further child of this tag until the name fits or none is left.
    // When two share tag and name, the first one supplies the details of both records.
    for (LONG n = 0;; ++n) {
      ComPtr<IXMLDOMElement> candidate;
      if (handler->FindChild(parent, kGuiLayoutNamespace, tag, candidate.Put(), n) != S_OK || !candidate) break;
      std::u16string name;
      if (NameAttribute(candidate.Get(), &name) && name.substr(0, kLayoutNameChars - 1) == record->Name) {
        element = std::move(candidate);
        break;
      }
    }
  }
  // A picture without its element is still made, with nothing set.
  if (!element && record->Kind != kLayoutStatic) return 0;
  if (element) {
    ComPtr<IXMLDOMElement> dimension;
    handler->FindChild(element.Get(), kGuiLayoutNamespace, u"Dimension", dimension.Put(), 0);
    if (dimension) {
      LONG v = 0;
      handler->GetNumber(dimension.Get(), kGuiLayoutNamespace, u"X", &v);
      record->X = PlaceOf(v);
      handler->GetNumber(dimension.Get(), kGuiLayoutNamespace, u"Y", &v);
      record->Y = PlaceOf(v);
      handler->GetNumber(dimension.Get(), kGuiLayoutNamespace, u"width", &v);
      record->Width = SizeOf(v);
      handler->GetNumber(dimension.Get(), kGuiLayoutNamespace, u"height", &v);
      record->Height = SizeOf(v);
    }
  }
  if (record->Kind == kLayoutGroupBox) {
    // Detach passes the reference on to the caller, who must release it. A group box ends here,
    // with neither style nor procedure read.
    if (group != nullptr) *group = element.Detach();
    return 0;
  }
  WCHAR text[260] = {};
  if (element) handler->GetString(element.Get(), kGuiLayoutNamespace, u"Style", text, 260);
  record->Style = CXMLGUIHandler::ParseStyle(text);
  if (record->Style == 0 && record->Kind == kLayoutText) record->Style = 0x20001;  // SS_CENTER | WS_GROUP
  text[0] = 0;
  if (element) handler->GetString(element.Get(), kGuiLayoutNamespace, u"Procedure", text, 260);
  const std::u16string_view wanted(text);
  for (size_t i = 0; procedures != nullptr && i < procedureCount; ++i) {
    // The first entry with the exact name wins; without a match WndProc stays as it was.
    if (procedures[i].name != nullptr && wanted == procedures[i].name) {
      record->WndProc = procedures[i].procedure;
      break;
    }
  }
  return 0;
}

void DeleteLayoutControls(GuiLayoutTree* array) {
  if (array == nullptr) return;
  for (auto& record : *array) {
    if (!record) continue;
    // The children's windows go before the parent's control. The records themselves stay and can
    // be given new controls.
    DeleteLayoutControls(&record->Children);
    record->Control.reset();
  }
}

void BuildLayoutTree(CGUILayoutReader* reader, CXMLGUIHandler* handler, GuiLayoutTree* array,
                     IXMLDOMElement* parent, const GuiLayoutProcedure* procedures, size_t procedureCount) {
  if (reader == nullptr || array == nullptr) return;
  // A rebuild starts from nothing: the old windows are destroyed before their records are dropped.
  if (!array->empty()) {
    DeleteLayoutControls(array);
    array->clear();
  }
  // The result is not looked at: whatever records were appended are processed, and an empty array
  // simply ends the level.
  reader->ReadChildren(handler, array, parent);
  for (auto& record : *array) {
    if (!record) break;
    ComPtr<IXMLDOMElement> group;
    reader->ReadDetails(handler, record.get(), parent, procedures, procedureCount, group.Put());
    // Only group boxes hand back an element, so the recursion goes no deeper than their nesting.
    if (group) {
      BuildLayoutTree(reader, handler, &record->Children, group.Get(), procedures, procedureCount);
    }
  }
}

bool CreateLayoutControl(GUI_LAYOUT_ELEMENT* record, HWND page, HINSTANCE instance, const WCHAR* text) {
  if (record == nullptr) return false;
  std::unique_ptr<CDynamicGUIBase> control;
  if (record->Kind == kLayoutButton || record->Kind == kLayoutPushButton) {
    control.reset(new (std::nothrow) CDynamicGUIButton);
  } else if (record->Kind == kLayoutStatic || record->Kind == kLayoutText) {
    control.reset(new (std::nothrow) CDynamicGUIStatic);
  }
  // A group box record matches neither branch above, so it gets no control and the answer is
  // false.
  if (!control) return false;
  RECT rc{record->X, record->Y, record->X + record->Width, record->Y + record->Height};
  // Converts dialog units to pixels, which needs the page to be a dialog box. The edges are
  // converted and the size is taken afterwards, so controls that touch in the layout still touch
  // after rounding.
  MapDialogRect(page, &rc);
  if (control->Create(text, record->Style | WS_CHILD, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                      page, instance) == nullptr) {
    return false;
  }
  // The record takes ownership only once the window exists. A control it held before is destroyed
  // here together with its window.
  record->Control = std::move(control);
  return true;
}
