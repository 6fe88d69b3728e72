// The icon bar's layout as read from a layout document: one record per control element (the
// groups, and inside each group its picture and its label), the reader that fills them, and
// the small window wrappers the records' controls are made with.
//
// The document is outside input when it comes from a file: names are cut to the record's
// size, a record is made only for an element that was read, and a record whose window cannot
// be made simply has no control.
#pragma once

#include <memory>
#include <vector>

#include "CXMLGUIHandler.h"
#include "platform/com_ptr.h"
#include "platform/types.h"
#include "platform/window.h"

// ---- dynamic controls ----
class CDynamicGUIBase {
 public:
  CDynamicGUIBase() = default;
  virtual ~CDynamicGUIBase();
  CDynamicGUIBase(const CDynamicGUIBase&) = delete;
  CDynamicGUIBase& operator=(const CDynamicGUIBase&) = delete;

  virtual void Show();
  // Makes the window (extended style 0, no id, no creation parameter) and shows it; null and
  // an empty object when the window cannot be made.
  HWND Create(const WCHAR* text, DWORD style, int x, int y, int width, int height, HWND parent,
              HINSTANCE instance);
  void Hide();
  void Enable();
  void Disable();
  static void SetFont(HWND window, HFONT font);
  static void SetText(HWND window, const WCHAR* text);
  static void SetControlId(HWND window, int id);
  // Keeps `userData` on the window, then puts `procedure` in front; the previous procedure.
  static WNDPROC Subclass(HWND window, WNDPROC procedure, LONG_PTR userData);

  HWND Window() const { return m_hWnd; }
  int ControlId() const { return m_nId; }
  void SetId(int id) { m_nId = id; }
  bool IsPicture() const { return m_bPicture != 0; }

 protected:
  virtual const WCHAR* ClassName() const = 0;
  virtual BYTE PictureFlag(DWORD) const { return 0; }

  HWND m_hWnd = nullptr;
  int m_nId = 0;
  BYTE m_bPicture = 0;
};

class CDynamicGUIButton : public CDynamicGUIBase {
 protected:
  const WCHAR* ClassName() const override { return u"BUTTON"; }
};

class CDynamicGUIStatic : public CDynamicGUIBase {
 public:
  // The window's rectangle in the parent's client coordinates, kept and returned.
  RECT GetRectInParent(HWND parent);
  // Invalidates the control's place in the parent, shows it and updates the parent.
  void Redraw(HWND parent);
  const RECT& Rect() const { return m_rect; }

 protected:
  const WCHAR* ClassName() const override { return u"STATIC"; }
  // A picture: SS_CENTERIMAGE, or one of the static types 2, 4, 8 and their combinations.
  BYTE PictureFlag(DWORD style) const override { return (style & 0x20E) != 0 ? 1 : 0; }

 private:
  RECT m_rect{0, 0, 0, 0};
};

// ---- the records ----
enum GuiLayoutKind : DWORD {
  kLayoutNone = 0,
  kLayoutGroupBox = 1,
  kLayoutButton = 2,
  kLayoutPushButton = 3,
  kLayoutStatic = 4,
  kLayoutText = 5,
};

inline constexpr size_t kLayoutNameChars = 64;

struct GUI_LAYOUT_ELEMENT {
  WNDPROC WndProc = nullptr;
  std::unique_ptr<CDynamicGUIBase> Control;
  std::vector<std::unique_ptr<GUI_LAYOUT_ELEMENT>> Children;
  WCHAR Name[kLayoutNameChars] = {};
  DWORD StringId = 0;
  DWORD Kind = kLayoutNone;
  LONG Position = 0;
  LONG DefaultPosition = 0;
  DWORD Shown = 0;
  DWORD Available = 0;
  DWORD Installed = 0;
  LONG X = 0;
  LONG Y = 0;
  SHORT Width = 0;
  SHORT Height = 0;
  DWORD Style = 0;
};

using GuiLayoutTree = std::vector<std::unique_ptr<GUI_LAYOUT_ELEMENT>>;

// A named window procedure a layout's `Procedure` may pick.
struct GuiLayoutProcedure {
  const WCHAR* name;
  WNDPROC procedure;
};

// ---- the reader ----
class CGUILayoutReader {
 public:
  // The first top-level element "Window" of the layout namespace, kept: 1 without a handler or
  // without nodes, a DOM failure as it came, else 0 (also when there is no such element).
  HRESULT FindWindowElement(CXMLGUIHandler* handler);
  // One record appended per control child of `parent` (the Window element when null): 0, 1
  // for a missing argument or a parent without children, else the last DOM result.
  HRESULT ReadChildren(CXMLGUIHandler* handler, GuiLayoutTree* array, IXMLDOMElement* parent);
  // Completes the record from its element below `parent`; a group's element comes back in
  // *group (one reference for the caller).
  HRESULT ReadDetails(CXMLGUIHandler* handler, GUI_LAYOUT_ELEMENT* record, IXMLDOMElement* parent,
                      const GuiLayoutProcedure* procedures, size_t procedureCount, IXMLDOMElement** group);
  IXMLDOMElement* WindowElement() const { return m_window.Get(); }

 private:
  ComPtr<IXMLDOMElement> m_window;
};

// Deletes every control of the tree, the children's first.
void DeleteLayoutControls(GuiLayoutTree* array);
// Reads the layout below `parent` (the Window element when null) into `array`, replacing
// whatever it held (controls deleted first).
void BuildLayoutTree(CGUILayoutReader* reader, CXMLGUIHandler* handler, GuiLayoutTree* array,
                     IXMLDOMElement* parent, const GuiLayoutProcedure* procedures, size_t procedureCount);
// Makes the record's control on `page` (a dialog: the rectangle is in its dialog units); the
// text is `text` or none. False, and no control, when the window cannot be made.
bool CreateLayoutControl(GUI_LAYOUT_ELEMENT* record, HWND page, HINSTANCE instance, const WCHAR* text);
