// The Quick Print page's icon row: the layout document read into the tree, the groups the model
// offers and the user chose, their windows made, numbered and placed; the pictures' messages;
// and what a click on each of the eight settings changes, with its follow-up rules and the side
// panel's update.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "CPanelDlg.h"
#include "QuickBinRules.h"
#include "QuickPictures.h"
#include "QuickPrintPage.h"
#include "QuickSettings.h"
#include "SettingsUnlock.h"
#include "TabSections.h"
#include "constraint/CDMConstraint.h"
#include "platform/controls.h"
#include "platform/input.h"
#include "platform/gdi.h"
#include "platform/gdi_text.h"
#include "platform/paths.h"
#include "private_section.h"

using qv::tabs::Bit;
namespace qp = quickprint;

namespace {

// The values serve as array indexes: IconProc's template argument, m_iconProcs, m_hover and the
// label table in IconMessage share this order, so a new or moved entry must be changed in each of
// them.
enum Slot { kOrientation, kColour, kCollate, kDuplex, kNup, kLeanTone, kStaple, kPunch };

// Bits of the setup block's lockFlags. For duplex and pages per sheet the setting's own bit does
// not refuse a click by itself; ClickAllowed also wants kLocksInForce and the setting at its off
// value.
constexpr DWORD kMonoLock = 0x80, kDuplexLock = 0x4000, kNupLock = 0x8000, kSecurityLock = 0x40000,
                kLeanToneLock = 0x80000, kLocksInForce = 0x100000;
// The same bit that other methods read as Bit(flags, 28), so clearing it in OnePosterTile also
// changes what DeviceMustCollate answers.
constexpr DWORD kPosterBit = 1u << 28;
constexpr int kReset = 5124;

bool OneOf(int v, std::initializer_list<int> values) {
  return std::find(values.begin(), values.end(), v) != values.end();
}

}  // namespace

// Keeps only what follows the last slash, backslash or colon, so a name with folders or a drive
// cannot lead out of the driver directory: "..\x\a.xml" and "C:a.xml" both end as a.xml there.
// Null, an empty name, "." and ".." give an empty path, which LoadLayout takes as nothing to read.
std::u16string quickprint::ExternalLayoutPath(const WCHAR* named) {
  std::u16string_view name(named != nullptr ? named : u"");
  const size_t slash = name.find_last_of(u"\\/:");
  if (slash != std::u16string_view::npos) name.remove_prefix(slash + 1);
  if (name.empty() || name == u"." || name == u"..") return {};
  return qv::platform::GetDriverDirectoryW() + std::u16string(name);
}

// ---- the icons' procedures ----

template <int Slot>
LRESULT CControlSetQuickPrint::IconProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The window's user data holds the page. Until it is set, messages get the default handling,
  // since there is no page to ask for a previous procedure.
  auto* page = reinterpret_cast<CControlSetQuickPrint*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
  if (page == nullptr) return DefWindowProcW(hWnd, msg, wParam, lParam);
  // An exception must not travel through the system's window dispatch, so it ends here and the
  // message counts as handled with 0.
  try {
    return page->IconMessage(Slot, hWnd, msg, wParam, lParam);
  } catch (...) {
    return 0;
  }
}


// ---- building the row ----

void CControlSetQuickPrint::LoadLayout() {
  // A document that is already held is kept, so BuildIconBar can call this again without reading
  // the layout twice.
  if (!m_pHandler) m_pHandler = std::make_unique<CXMLGUIHandler>();
  if (m_pHandler->GetDocument() != nullptr) return;
  DWORD external = 0, cb = sizeof external;
  // The external layout is used only when the value is read, has the full four bytes and equals 1.
  // Once that holds, the method returns without trying the built-in resource, even if no file
  // could be named.
  if (m_pData->GetPrinterRegData("IsExternalData", &external, &cb) && cb == sizeof external && external == 1) {
    // Only the file of that name beside the driver is read; without a name nothing is.
    WCHAR named[260] = {};
    CXMLGUIHandler::GetLayoutFileName(m_pData->GetPrinterHandle(), named, m_wUILang);
    const std::u16string path = qp::ExternalLayoutPath(named);
    if (!path.empty()) m_pHandler->LoadFromFile(path.c_str());
    return;
  }
  m_pHandler->LoadLayout(m_hResModule, CXMLGUIHandler::LayoutIdForLanguage(m_wUILang));
}

// Collects what the model can do and what is fitted, as separate answers, for ArrangeGroups to
// decide which groups appear. The staple and punch members it reads must be up to date before the
// call.
qp::GroupOffer CControlSetQuickPrint::Offer() {
  qp::GroupOffer o;
  o.colour = m_bColourAvailable;
  o.leanTone = !Has("HideLeanTone");
  o.stapleAvailable = HasStapleBin();
  o.stapleInstalled = m_bInstalledStapleBin;
  o.punchAvailable = HasPunchBin();
  o.punchInstalled = m_bInstalledPunchBin;
  o.duplexAvailable = Has("DuplexSupport") || Has("ManualDuplexSupport");
  // Without a duplex unit in the model, manual duplex counts as installed because it needs no
  // hardware. With one, the unit must be standard or be marked in bit 0 of the installed options.
  if (!Has("DuplexSupport")) {
    o.duplexInstalled = Has("ManualDuplexSupport");
  } else {
    o.duplexInstalled = Has("DuplexStandard") || Bit(m_pSetup->installedOptions, 0);
  }
  return o;
}

// The steps depend on each other: the document must be loaded before its window element is found,
// the tree must exist before the groups are arranged, and the arranging sets what ShowIconBar then
// creates or hides.
void CControlSetQuickPrint::BuildIconBar() {
  LoadLayout();
  if (!m_pReader) m_pReader = std::make_unique<CGUILayoutReader>();
  // Binds the procedure names used in the layout to the eight instances of IconProc. Entry n must
  // hold IconProc<n>, because that number is the slot under which the icon's messages are handled.
  // The table is static and outlives the call.
  static const GuiLayoutProcedure kProcedures[8] = {
      {qp::kIconProcedureNames[0], &IconProc<0>}, {qp::kIconProcedureNames[1], &IconProc<1>},
      {qp::kIconProcedureNames[2], &IconProc<2>}, {qp::kIconProcedureNames[3], &IconProc<3>},
      {qp::kIconProcedureNames[4], &IconProc<4>}, {qp::kIconProcedureNames[5], &IconProc<5>},
      {qp::kIconProcedureNames[6], &IconProc<6>}, {qp::kIconProcedureNames[7], &IconProc<7>}};
  if (m_pReader->WindowElement() == nullptr) m_pReader->FindWindowElement(m_pHandler.get());
  BuildLayoutTree(m_pReader.get(), m_pHandler.get(), &m_tree, nullptr, kProcedures, std::size(kProcedures));
  WORD order[qp::kOrderEntries];
  qp::ReadQuickPrintOrder(m_pMain, order);
  qp::ArrangeGroups(&m_tree, order, Offer());
  ShowIconBar();
}

// Rows without a face take the western one, so the flag matters only to them and to languages not
// in the table. Language 25 with the flag gives charset 204, 8 points, Segoe UI; language 17 gives
// Ms UI Gothic at 9 points either way.
fsmain::LockButtonFont quickprint::IconRowFont(WORD language, bool vistaWestern) {
  struct Row {
    WORD language;
    BYTE charset;
    int points;
    const char16_t* face;
  };
  static constexpr Row kRows[] = {
      {1, 178, 8, nullptr},  {41, 178, 8, nullptr},           {8, 161, 8, nullptr},   {13, 177, 8, nullptr},
      {25, 204, 8, nullptr}, {30, 222, 8, nullptr},           {17, 128, 9, u"Ms UI Gothic"},
      {18, 129, 9, u"Gulim"}, {192, 134, 9, u"Simsun"},       {193, 136, 9, u"PMingliu"},
  };
  const char16_t* western = vistaWestern ? u"Segoe UI" : u"Sans Serif";
  for (const Row& r : kRows) {
    if (r.language == language) return {r.charset, r.points, r.face != nullptr ? r.face : western};
  }
  return {DEFAULT_CHARSET, 8, western};
}

// Made at first use and then shared by the row's controls, so it must stay alive as long as they
// use it. A later change of m_wPageLanguage does not alter a font that already exists.
HFONT CControlSetQuickPrint::IconFont() {
  if (m_hIconFont == nullptr) {
    const bool vistaWestern = OsMajor() > 5 && GetUILanguageType();
    m_hIconFont = fsmain::CreateLockButtonFont(m_hPage, qp::IconRowFont(m_wPageLanguage, vistaWestern));
  }
  return m_hIconFont;
}

// Makes the window for one record and does nothing if it has one. Group boxes get none, so they
// only structure the tree, and their children have to be shown and hidden one by one.
void CControlSetQuickPrint::CreateControl(GUI_LAYOUT_ELEMENT* record) {
  if (record->Control || record->Kind == kLayoutGroupBox) return;
  // Text in these four languages sits three units lower. The shift is written into the record
  // itself, so it has to stay behind the early return, or each repeated call would push the label
  // further down.
  if (record->Kind == kLayoutText && OneOf(m_wPageLanguage, {17, 18, 192, 193})) record->Y += 3;
  std::u16string text;
  // An id of 0 or one that does not fit in 16 bits means no text. The text is cut to 260
  // characters.
  if (record->StringId != 0 && record->StringId <= 0xFFFF) text = Text(static_cast<WORD>(record->StringId)).substr(0, 260);
  if (!CreateLayoutControl(record, m_hPage, Instance(), text.empty() ? nullptr : text.c_str())) return;
  HWND window = record->Control->Window();
  if (record->Kind != kLayoutStatic) CDynamicGUIBase::SetFont(window, IconFont());
  const int id = qp::LayoutControlId(record->Name);
  // The id goes to both the window and its control object so that a lookup through either finds
  // the same number. Names without an id give 0 and keep what they have.
  if (id != 0) {
    CDynamicGUIBase::SetControlId(window, id);
    record->Control->SetId(id);
  }
  SubclassIcon(record);
}

// May be called again for the same record, as ShowRecord does on each refresh, and replaces the
// procedure only when it is not in place yet.
void CControlSetQuickPrint::SubclassIcon(GUI_LAYOUT_ELEMENT* record) {
  if (!record->Control || record->Control->Window() == nullptr || record->WndProc == nullptr) return;
  HWND window = record->Control->Window();
  const auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
  // Without this test a second call would store the icon's own procedure as the previous one, and
  // IconMessage would then forward messages to itself without end.
  if (current == record->WndProc) return;
  const int slot = qp::PictureSlot(record->Name);
  const WNDPROC previous = CDynamicGUIBase::Subclass(window, record->WndProc, reinterpret_cast<LONG_PTR>(this));
  // Only the first procedure replaced is remembered for a slot, so a window made later for that
  // slot forwards to the same one.
  if (slot >= 0 && m_iconProcs[slot] == nullptr) m_iconProcs[slot] = previous;
}

// A record that is not shown also keeps its children from being created, since the recursion is
// skipped with it.
void CControlSetQuickPrint::CreateShownControls(GuiLayoutTree* array) {
  for (auto& record : *array) {
    if (record->Shown == 0) continue;
    CreateControl(record.get());
    CreateShownControls(&record->Children);
  }
}

// Makes pictures taller where their label reaches below them, so that the picture's window spans
// the label as well. It works on one list of siblings at a time and then goes down into the
// children.
void CControlSetQuickPrint::FitLabels(GuiLayoutTree* array) {
  for (size_t i = 0; i < array->size(); ++i) {
    GUI_LAYOUT_ELEMENT* r = (*array)[i].get();
    if (r->Shown == 0 && r->Kind != kLayoutStatic) continue;
    if (r->Control && r->Control->IsPicture()) {
      // The label is the first text record after the picture. The search ends at a sibling without
      // a control, because neither its window nor anything behind it can be measured yet.
      for (size_t j = i + 1; j < array->size() && (*array)[j]->Control; ++j) {
        GUI_LAYOUT_ELEMENT* label = (*array)[j].get();
        if (label->Kind != kLayoutText) continue;
        HWND lw = label->Control->Window(), pw = r->Control->Window();
        // Room for 60 characters and the terminator; a longer label is measured by its first 60.
        WCHAR text[61] = {};
        const int length = GetWindowTextW(lw, text, 61);
        SIZE extent{};
        if (HDC dc = GetDC(lw)) {
          // A fresh device context holds the system font, so the label's own font must be selected
          // for the measurement to match what is drawn. If no context is obtained, the extent
          // stays zero.
          HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(lw, WM_GETFONT, 0, 0)));
          GetTextExtentPoint32W(dc, text, length, &extent);
          SelectObject(dc, old);
          ReleaseDC(lw, dc);
        }
        const RECT pr = static_cast<CDynamicGUIStatic*>(r->Control.get())->GetRectInParent(m_hPage);
        const RECT lr = static_cast<CDynamicGUIStatic*>(label->Control.get())->GetRectInParent(m_hPage);
        // Growing only while the picture ends above the label keeps repeated calls from adding
        // height each time. A picture from 40 to 72 with a label ending at 84 and text 13 high
        // grows to 85, and the next pass leaves it alone.
        if (pr.bottom < lr.bottom) {
          const LONG grow = extent.cy + (m_wPageLanguage == 8 ? 10 : 0);
          MoveWindow(pw, pr.left, pr.top, pr.right - pr.left, pr.bottom - pr.top + grow, TRUE);
        }
        break;
      }
    }
    FitLabels(&r->Children);
  }
}

// Stores where a picture lies in page coordinates, which the hover and repaint code later
// invalidates on the page. It has to run after the row is placed, or the stored rectangle would be
// the old position.
void CControlSetQuickPrint::RecordIconRect(GUI_LAYOUT_ELEMENT* record) {
  if (!record->Control || (record->Kind != kLayoutStatic && record->Kind != kLayoutText)) return;
  auto* control = static_cast<CDynamicGUIStatic*>(record->Control.get());
  const RECT r = control->GetRectInParent(m_hPage);
  const int slot = qp::PictureSlot(record->Name);
  if (control->IsPicture() && slot >= 0) m_hover.rect[slot] = r;
  InvalidateRect(m_hPage, &r, TRUE);
}

// Brings a record and its descendants to the screen, creating windows that do not exist yet. The
// children's own Shown values are not asked, only the group's, which ShowIconBar tests before
// calling.
void CControlSetQuickPrint::ShowRecord(GUI_LAYOUT_ELEMENT* record, GuiLayoutTree* siblings) {
  if (record->Control) {
    if (record->Kind == kLayoutStatic || record->Kind == kLayoutText) {
      static_cast<CDynamicGUIStatic*>(record->Control.get())->Redraw(m_hPage);
      SubclassIcon(record);
    } else {
      record->Control->Show();
    }
  } else {
    CreateControl(record);
    // A new picture may need the height of its label, so its siblings are fitted at once.
    // Top-level records come with null siblings and are not fitted.
    if (record->Control && record->Control->IsPicture() && siblings != nullptr) FitLabels(siblings);
  }
  for (auto& child : record->Children) ShowRecord(child.get(), &record->Children);
}

void CControlSetQuickPrint::ShowIconBar() {
  for (auto& record : m_tree) {
    if (record->Shown != 0) {
      ShowRecord(record.get(), nullptr);
    } else {
      // Hiding a group must visit each descendant, because a group box has no window whose hiding
      // would take them along. The lambda is held in a std::function so that it can call itself.
      std::function<void(GUI_LAYOUT_ELEMENT*)> hide = [&](GUI_LAYOUT_ELEMENT* r) {
        if (r->Control) r->Control->Hide();
        for (auto& child : r->Children) hide(child.get());
      };
      hide(record.get());
    }
  }
  // Placement follows the loop above because it moves windows that must exist by then, and the
  // rectangles are recorded only afterwards, from the final positions.
  qp::LayoutIconBar(&m_tree, m_hPage, IsRightToLeft());
  for (auto& record : m_tree) {
    for (auto& child : record->Children) RecordIconRect(child.get());
  }
  UpdateWindow(m_hPage);
}

// Looks among the direct children of the top-level groups, and returns null when the slot has no
// window, for example because the model does not offer that group.
HWND CControlSetQuickPrint::IconWindow(int slot) const {
  for (const auto& group : m_tree) {
    for (const auto& child : group->Children) {
      if (child->Control && qp::PictureSlot(child->Name) == slot) return child->Control->Window();
    }
  }
  return nullptr;
}

// Both the icon's window and the page area behind it are invalidated, so the page's background is
// redrawn together with the picture. A slot without a window still invalidates its last recorded
// rectangle, and slots outside 0 to 7 are not used as an index.
void CControlSetQuickPrint::InvalidateIcon(int slot) {
  if (HWND icon = IconWindow(slot)) InvalidateRect(icon, nullptr, TRUE);
  if (slot >= 0 && slot < 8) InvalidateRect(m_hPage, &m_hover.rect[slot], TRUE);
}

void CControlSetQuickPrint::InvalidateIcons(std::initializer_list<int> slots) {
  for (int slot : slots) InvalidateIcon(slot);
  UpdateWindow(m_hPage);
}

void CControlSetQuickPrint::InvalidateFinishingIcons() { InvalidateIcons({kStaple, kPunch}); }

// ---- what the settings allow ----

bool CControlSetQuickPrint::Booklet() const { return m_pMain != nullptr && Bit(m_pMain->bookletFlags, 0); }

// Manual duplex is kept in bit 1 of duplexFlags and the unit's duplex in bit 0. Code that asks
// whether duplex is on in general should use this value and not a fixed bit.
WORD CControlSetQuickPrint::DuplexOnBit() const { return Has("ManualDuplexSupport") ? 0x2 : 0x1; }

bool CControlSetQuickPrint::ModelHasDuplex() const {
  return Has("DuplexSupport") || Has("DuplexStandard") || Has("ManualDuplexSupport");
}

// The refusals come first and hold for every model. After them a model without colour is allowed
// at once, while a colour model needs one of two features or, unless its ColorUIType is 4, colour
// mode 2, or mode 3 together with quality bit 6. Mode 3 without that bit gives false.
bool CControlSetQuickPrint::LeanToneAvailable() {
  const MAIN_PRIVATE_DATA* m = m_pMain;
  if (m == nullptr || m_pSetup == nullptr || m_pBase == nullptr) return false;
  const BYTE pdl = m_pSetup->pdlCode;
  if (pdl == 7 || Bit(m_pSetup->guiLock, 6)) return false;
  if (Has("NewLeanTone") && pdl != 3 && pdl != 11) return false;
  if (!Has("ColorPrinter")) return true;
  if (Has("NewLeanTone") || Has("ColorLeantone_OnOff")) return true;
  if (Feature("ColorUIType") == 4) return false;
  const WORD mode = m->colorMode & 0x7;
  return mode == 2 || (mode == 3 && Bit(m->qualityFlags, 6));
}

bool CControlSetQuickPrint::StapleImageEnabled() {
  const MAIN_PRIVATE_DATA* m = m_pMain;
  if (!m_bInstalledStapleBin) return false;
  // Stapling on with position 1 is the state ClickStaple sets for a booklet. It counts as not
  // clickable, so the icon shows it but cannot switch it off.
  if (Bit(m->staple, 9) && (m->staple & 0xFF) == 1) return false;
  if (!CanStapleToCurrentBin()) return false;
  if (Booklet()) {
    // The order of the chain matters: the bin copy is valid only after its record is loaded, and
    // the finisher copy only after that. A booklet needs a finisher that can stitch, and a record
    // that fails to load refuses the same way.
    if (!LoadOutputBinRecord() || OutputBinCopy()->Finisher == 0 || !LoadFinisherRecord() ||
        FinisherCopy()->BookletStitch == 0) {
      return false;
    }
  }
  return true;
}

bool CControlSetQuickPrint::PunchImageEnabled() {
  const MAIN_PRIVATE_DATA* m = m_pMain;
  if (Bit(m->flags, 6) || !m_bInstalledPunchBin || !CanUsePunch()) return false;
  // Bin 0 has no finisher to check yet; ClickPunch replaces it with the punch bin. Any other bin
  // must have a finisher that punches.
  if (m->outputBinIndex != 0) {
    if (!LoadOutputBinRecord() || !LoadFinisherRecord() || FinisherCopy()->Punch == 0) return false;
  }
  if (m_bStapleType && Bit(m->staple, 9) && (m->staple & 0xFF) == 1) return false;
  return !PunchEdgeRefusesPaper();
}

// The current bin's finisher against the output size, when a feeding edge is given.
bool CControlSetQuickPrint::PunchEdgeRefusesPaper() {
  const MAIN_PRIVATE_DATA* m = m_pMain;
  if (!Bit(m->finishingEdge, 9)) return false;
  // Here a missing record or size means no refusal, since the edge rule cannot be applied.
  // PunchImageEnabled has already refused a non-zero bin whose finisher did not load.
  if (!LoadOutputBinRecord() || !LoadFinisherRecord()) return false;
  CApiPrinterData* pd = PrinterData();
  const auto* size = pd != nullptr ? reinterpret_cast<const MD_MEDIA_SIZE*>(pd->GetDestMediaSize()) : nullptr;
  if (size == nullptr) return false;
  return quickprint::PunchEdgeRefusesPaper(FinisherCopy()->Punch, size->Punch, m->finishingEdge, PunchRule());
}

// Works out the picture id and whether the icon is usable from the current settings, without
// changing them. An id of 0 draws nothing, and the enabled flag also drives the hover highlight
// and the label's state in IconMessage.
qp::QuickPicture CControlSetQuickPrint::PictureOf(int slot) {
  const MAIN_PRIVATE_DATA* m = m_pMain;
  const PRINTER_SETUP_BLOCK* s = m_pSetup;
  const DWORD locks = s->lockFlags;
  switch (slot) {
    case kOrientation: return qp::OrientationPicture(m_pDevMode->dmOrientation, *m, m_bPageEnabled);
    case kColour: {
      qp::ColourPictureState c;
      c.pageEnabled = m_bPageEnabled;
      c.printerType7 = s->pdlCode == 7;
      c.monochromeOnlyModel = Has("MonochromeOnly") && Bit(s->installedOptions, 10);
      c.monoLock = (locks & kMonoLock) != 0;
      c.guiUnlocked = m->unlocked != 0;
      c.lockCoversColour = !m_bDocumentMode && Bit(s->guiLock, 0);
      return qp::ColourPicture(*m, c);
    }
    case kCollate: {
      bool shownReverse = Bit(m->flags, 3);
      // Only the displayed order is turned round here; bit 3 of the flags stays as it is. With bit
      // 3 clear, bit 12 set, bit 19 clear, neither feature present and installed option 9 set, the
      // icon therefore shows reverse order.
      if (Bit(m->flags, 12) && !Bit(m->flags, 19) && !Has("QWPageInsertSupport") && !Has("DisableReverseOrder") &&
          Bit(s->installedOptions, 9)) {
        shownReverse = !shownReverse;
      }
      // Bit 15 fixes collating, yet the icon stays enabled if the output bin rule returns a
      // non-zero answer.
      const bool enabled =
          m_bPageEnabled && s->pdlCode != 4 && (!Bit(m->flags, 15) || RulePrivateFlag08() != 0);
      return qp::CollatePicture(Bit(m->flags, 7), shownReverse, enabled);
    }
    case kDuplex: {
      qp::DuplexPictureState d;
      d.pageEnabled = m_bPageEnabled;
      d.modelHasDuplex = ModelHasDuplex();
      d.unitNotInstalled = Has("DuplexSupport") && !Has("DuplexStandard") && !Bit(s->installedOptions, 0);
      d.manualReadOnly = Has("ManualDuplexSupport") && m_pData->IsPrinterDataReadOnly();
      d.locked = (locks & kDuplexLock) != 0;
      d.booklet = Booklet();
      d.onBit = DuplexOnBit();
      return qp::DuplexPicture(*m, d);
    }
    case kNup: return qp::PagesPerSheetPicture(*m, m_bPageEnabled, Booklet(), (locks & kNupLock) != 0);
    case kLeanTone:
      return qp::LeanTonePicture(*m, m_bPageEnabled, LeanToneAvailable(), (locks & kLeanToneLock) != 0);
    case kStaple:
      if (!HasStapleBin()) return {};
      if (s->pdlCode == 7) return {50189, false};
      if (!m_bInstalledStapleBin) return {50190, false};
      // This test must come before StapleImageEnabled, which refuses the same state and would give
      // the general picture 50189 in place of 50187.
      if (Bit(m->staple, 9) && (m->staple & 0xFF) == 1) return {50187, false};
      if (!StapleImageEnabled()) return {50189, false};
      return {static_cast<WORD>(Bit(m->staple, 9) ? 50186 : 50188), m_bPageEnabled};
    case kPunch:
      if (!HasPunchBin()) return {};
      // Printer type 7 and flag 6 are tested before the installed bin, so they show 50184 even
      // where no punch bin is fitted.
      if (s->pdlCode == 7 || Bit(m->flags, 6)) return {50184, false};
      if (!m_bInstalledPunchBin) return {50185, false};
      if (!PunchImageEnabled()) return {50184, false};
      return {static_cast<WORD>(Bit(m->punch, 15) ? 50182 : 50183), m_bPageEnabled};
    default: return {};
  }
}

// Decides whether Click may change the setting. It needs the page enabled and both data blocks
// present; the cursor uses stricter or different tests for three of the slots.
bool CControlSetQuickPrint::ClickAllowed(int slot) {
  if (!m_bPageEnabled || m_pMain == nullptr || m_pSetup == nullptr) return false;
  const MAIN_PRIVATE_DATA* m = m_pMain;
  const PRINTER_SETUP_BLOCK* s = m_pSetup;
  const DWORD locks = s->lockFlags;
  const bool lockActive = (locks & kLocksInForce) != 0;
  switch (slot) {
    case kOrientation: return true;
    case kColour:
      return m_bColourAvailable && s->pdlCode != 7 && !(Has("MonochromeOnly") && Bit(s->installedOptions, 10)) &&
             (locks & kMonoLock) == 0;
    case kCollate: return true;
    case kDuplex:
      // The lock refuses the click only while locks are in force and duplex is off. If duplex is
      // already on the click goes through, and CycleDuplex is told about the lock.
      return !((locks & kDuplexLock) != 0 && lockActive && !(m->duplexFlags & DuplexOnBit())) && ModelHasDuplex() &&
             !Booklet() && Bit(m->duplexFlags, 3) && !(Has("ManualDuplexSupport") && m_pData->IsPrinterDataReadOnly());
    case kNup:
      // With both lock bits set, one page per sheet cannot be left, but a layout of 2 or 4 can
      // still be clicked. Values above 4, such as 6, are refused in any case.
      return !((locks & kNupLock) != 0 && lockActive && m->pagesPerSheet == 1) && m->pagesPerSheet <= 4 && !Booklet();
    case kLeanTone: return (locks & kLeanToneLock) == 0 && !(!m_bColourAvailable && (locks & kSecurityLock) != 0);
    case kStaple: return HasStapleBin() && s->pdlCode != 7 && StapleImageEnabled();
    case kPunch: return HasPunchBin() && s->pdlCode != 7 && !Bit(m->flags, 6) && PunchImageEnabled();
    default: return false;
  }
}

// Chooses when the hand cursor appears. Collate has its own test because its click is always let
// through on an enabled page, with ClickCollate itself deciding what may change.
bool CControlSetQuickPrint::CursorAllowed(int slot) {
  if (!m_bPageEnabled || m_pMain == nullptr) return false;
  switch (slot) {
    case kColour: return ClickAllowed(kColour) && !(!m_bDocumentMode && Bit(m_pSetup->guiLock, 0));
    case kCollate: return !Bit(m_pMain->flags, 15) && m_pSetup->pdlCode != 4;
    case kLeanTone: return LeanToneAvailable() && (m_pSetup->lockFlags & kLeanToneLock) == 0;
    default: return ClickAllowed(slot);
  }
}

// ---- the icons' messages ----

LRESULT CControlSetQuickPrint::IconMessage(int slot, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const WNDPROC previous = m_iconProcs[slot];
  // CachePointers is asked only once the page is initialised. The drawing, cursor and click code
  // below reads the data blocks through those pointers, so each of them must check this flag
  // first.
  const bool ready = m_bInitialized && CachePointers();
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      // BeginPaint and EndPaint run even when the page is not ready, because an area left invalid
      // would make the system send the message again and again.
      HDC dc = BeginPaint(hWnd, &ps);
      if (ready && IsWindowVisible(hWnd)) {
        const qp::QuickPicture picture = PictureOf(slot);
        // The highlight is drawn first so that the picture comes to lie on top of it.
        if (picture.enabled && m_hover.over[slot] != 0) qp::DrawIconHighlight(hWnd, dc);
        if (picture.id != 0) DrawPngImage(m_hPage, hWnd, &dc, picture.id, false, true);
        // Label control ids in slot order; painting an icon also brings its label's enabled state
        // into line.
        static constexpr int kLabels[8] = {1457, 5115, 5116, 5117, 5118, 50001, 50002, 50003};
        Enable(kLabels[slot], picture.enabled);
      }
      EndPaint(hWnd, &ps);
      // Click updates the panel's profile only after an icon has been painted once.
      m_bPainted = true;
      return 1;
    }
    case WM_SETCURSOR:
      if (ready && CursorAllowed(slot)) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      }
      return FALSE;
    // Serves as the sign that the mouse is over the icon. The repaint is asked for only on the
    // first such message, since they arrive with every mouse move.
    case WM_NCHITTEST:
      if (m_hover.over[slot] == 0) {
        m_hover.over[slot] = 1;
        InvalidateRect(m_hPage, &m_hover.rect[slot], TRUE);
      }
      // A static control may answer that it is transparent, and the clicks would then go to the
      // window below; answering client area keeps them here.
      return HTCLIENT;
    case WM_LBUTTONUP:
      if (!ready) return 0;
      // The panel switches to the settings and the profile selection is dropped before Click tests
      // whether the slot may change, so this also happens for a refused click.
      ShowSettingsInPanel();
      DeselectAllProfiles();
      Enable(1017, false);
      Enable(110, false);
      Click(slot);
      return 0;
    case WM_HELP:
      if (slot == kStaple || slot == kPunch) {
        CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), PageHelpId());
        return TRUE;
      }
      break;
    default: break;
  }
  // Messages not answered above go to the procedure the icon had before it was subclassed, or give
  // 0 when none was recorded.
  return previous != nullptr ? CallWindowProcW(previous, hWnd, msg, wParam, lParam) : 0;
}

// ---- clicks ----

void CControlSetQuickPrint::Click(int slot) {
  if (!ClickAllowed(slot)) return;
  // Collate is left out because its click can be allowed without anything being free to change;
  // ClickCollate sets the reset state itself once it knows.
  if (slot != kCollate && m_bResetAllowed) {
    m_bResetPending = true;
    Enable(kReset, true);
  }
  switch (slot) {
    case kOrientation: ClickOrientation(); break;
    case kColour: ClickColour(); break;
    case kCollate: ClickCollate(); break;
    case kDuplex: ClickDuplex(); break;
    case kNup: ClickPagesPerSheet(); break;
    case kLeanTone: ClickLeanTone(); break;
    case kStaple: ClickStaple(); break;
    case kPunch: ClickPunch(); break;
    default: break;
  }
  PostPageChanged();
  if (m_bPainted && m_pPanelDlg != nullptr) m_pPanelDlg->UpdateProfile(0);
  UpdateWindow(m_hPage);
}

// The page must be turned first: the punch rules, the scaling limits and the panel all follow the
// new orientation. With printer type 7 or bit 9 of finishingEdge set, CycleOrientation is told to
// swap only.
void CControlSetQuickPrint::ClickOrientation() {
  const bool swapOnly = m_pSetup->pdlCode == 7 || (m_pMain->finishingEdge & 0x200u) != 0;
  qp::CycleOrientation(&m_pDevMode->dmOrientation, m_pMain, swapOnly);
  ApplyPunchOrientationRules();
  ApplyScalingLimits();
  PanelAfterOrientation();
  InvalidateIcons({kOrientation});
}

// ---- the scaling limits after a turn of the page ----

bool CControlSetQuickPrint::SizePair(WORD index, bool otherCustom, bool portrait, DWORD* width, DWORD* length) {
  const LONG count = m_pData->GetModelRecordCount(MDT_MEDIA_SIZE);
  if (count <= 0) return false;
  // Indexes from the record count upwards mean custom sizes: with 40 records, index 42 is entry 2
  // of m_customSizes. An index beyond that list fails.
  if (index >= count) {
    const size_t k = static_cast<size_t>(index - count);
    if (k >= m_customSizes.size()) return false;
    // For example, a width of 8500 thousandths of an inch becomes 2159 tenths of a millimetre,
    // with the 0.5 rounding to the nearest whole.
    const CustomSize& c = m_customSizes[k];
    // Sizes kept in inches (thousandths) are taken in tenths of a millimetre.
    auto tenths = [&](DWORD v) { return c.metric ? v : static_cast<DWORD>(v / 100.0 * 25.4 + 0.5); };
    *width = tenths(c.width);
    *length = tenths(c.length);
    return true;
  }
  const auto* size = reinterpret_cast<const MD_MEDIA_SIZE*>(m_pData->GetModelRecord(MDT_MEDIA_SIZE, index));
  if (size == nullptr) return false;
  // When the other size is custom it has no printable area to compare with, so the full page is
  // taken here as well and both pairs are of the same kind.
  if (otherCustom) {
    *width = size->PageSize[0];
    *length = size->PageSize[1];
    return true;
  }
  const LONG records = m_pData->GetModelRecordCount(MDT_PDL_MEDIA_SIZE);
  // The record matching both the printer type and the size wins; if there is none, the first
  // readable record stands in, and only an empty table fails.
  const MD_PDL_MEDIA_SIZE* chosen = nullptr;
  for (LONG i = 0; i < records; ++i) {
    const auto* r =
        reinterpret_cast<const MD_PDL_MEDIA_SIZE*>(m_pData->GetModelRecord(MDT_PDL_MEDIA_SIZE, static_cast<WORD>(i)));
    if (r == nullptr) continue;
    if (chosen == nullptr) chosen = r;
    if (r->PdlCode == m_pSetup->pdlCode && r->ValueID == size->ValueID) {
      chosen = r;
      break;
    }
  }
  if (chosen == nullptr) return false;
  const WORD* pair = portrait ? chosen->PrintablePort : chosen->PrintableLand;
  *width = pair[0];
  *length = pair[1];
  return true;
}

// Recomputes how large the print size is against the paper, in percent. If either pair cannot be
// found, the earlier values stay untouched.
void CControlSetQuickPrint::ApplyScalingLimits() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  const LONG count = m_pData->GetModelRecordCount(MDT_MEDIA_SIZE);
  const bool portrait = m_pDevMode->dmOrientation == DMORIENT_PORTRAIT;
  const bool paperCustom = m->paperIndex >= count, printCustom = m->printSizeIndex >= count;
  DWORD paperW = 0, paperL = 0, printW = 0, printL = 0;
  // Each call is told whether the other size is custom, so the two pairs are comparable. The zero
  // tests on the paper protect the divisions below.
  if (!SizePair(m->paperIndex, printCustom, portrait, &paperW, &paperL) ||
      !SizePair(m->printSizeIndex, paperCustom, portrait, &printW, &printL) || paperW == 0 || paperL == 0) {
    return;
  }
  // The ratios are capped at 0xFFF because each has a field of 12 bits. Paper 2100 by 2970 with a
  // print size of 2970 by 4200 gives 141 for both.
  const DWORD widthRatio = std::min<DWORD>(printW * 100 / paperW, 0xFFF);
  const DWORD lengthRatio = std::min<DWORD>(printL * 100 / paperL, 0xFFF);
  // Width goes to bits 7 to 18 and length to bits 19 to 30; the low seven bits and bit 31 are
  // kept.
  m->scaleInfo = (m->scaleInfo & ~(0xFFFu << 7) & ~(0xFFFu << 19)) | (widthRatio << 7) | (lengthRatio << 19);
  // The smaller ratio is used so that both directions fit, but never less than 20: ratios of 141
  // and 15 give 20, while scaleInfo still holds the 15.
  m->scalePercent = static_cast<WORD>(std::max<DWORD>(std::min(widthRatio, lengthRatio), 20));
}

// Despite its name this touches colour fields only. Writing 1 into the low four bits of
// colorCorrection also clears bit 3, the bit its callers test before calling.
void CControlSetQuickPrint::ResetFinishingWord() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  m->colorCorrection = (m->colorCorrection & ~0xFu) | 1u;
  m->colorAdjustOptions &= ~1u;
  if (OneOf(static_cast<int>(Feature("ColorUIType")), {4, 5, 6}) &&
      (m->colorReproduction == 21 || m->colorReproduction == 100)) {
    m->colorReproduction = 0;
  }
}

// Sets the low three bits of colorMode to 2 and keeps the others, so 0x13 becomes 0x12. The
// quality bits then depend on ColorUIType: type 5 sets bits 4 and 12, which types 2, 4 and 6
// clear, and bit 6 is set in every case.
void CControlSetQuickPrint::ApplyForcedMonochrome() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  m->colorMode = static_cast<WORD>((m->colorMode & ~0x7u) | 2u);
  switch (Feature("ColorUIType")) {
    case 2: case 4: case 6: m->qualityFlags &= ~((1u << 3) | (1u << 4) | (1u << 12) | (1u << 5)); break;
    case 5:
      m->qualityFlags &= ~((1u << 3) | (1u << 5));
      m->qualityFlags |= (1u << 4) | (1u << 12);
      break;
    default: m->qualityFlags &= ~(1u << 7); break;
  }
  m->qualityFlags |= 1u << 6;
  if (Bit(m->colorCorrection, 3)) ResetFinishingWord();
}

// Only ever clears the check; availability coming back does not switch it on again.
void CControlSetQuickPrint::UpdateLeanToneState() {
  if (!LeanToneAvailable()) m_bLeanToneChecked = false;
}

// The check is brought up to date first because the level is derived from it, and the level is
// stored before the print mode rules run on the same data.
void CControlSetQuickPrint::FollowLeanTone() {
  UpdateLeanToneState();
  const DWORD level =
      qp::FollowLeanToneCheckbox(m_pMain, m_bLeanToneChecked, Has("HideLeanTone"), Has("NewLeanTone"));
  m_pMain->printModeByte = static_cast<BYTE>(level);
  ApplyPrintModeRules(m_pData, m_pMain);
}

// The mode changes first, since whether lean tone is available can depend on it. That is also why
// both icons are repainted.
void CControlSetQuickPrint::ClickColour() {
  qp::CycleColorMode(m_pMain);
  FollowLeanTone();
  if ((m_pMain->colorMode & 0x7) == 2 && Bit(m_pMain->colorCorrection, 3)) ResetFinishingWord();
  if (m_pPanelDlg != nullptr) {
    m_pPanelDlg->UpdateColor(m_pMain->colorMode & 0x7);
    m_pPanelDlg->RefreshView();
  }
  InvalidateIcons({kColour, kLeanTone});
}

// The early refusals win over every reason further down, so stapling, for instance, gives false
// even with several pages per sheet.
bool CControlSetQuickPrint::DeviceMustCollate() {
  const MAIN_PRIVATE_DATA* m = m_pMain;
  const PRINTER_SETUP_BLOCK* s = m_pSetup;
  if (CDMConstraint::IsBufferingReq(m_pBase, reinterpret_cast<const BYTE*>(m), s)) return false;
  if (Bit(m->staple, 9) || Bit(m->flags, 10) || Bit(m->flags, 6)) return false;
  const bool stapleType = m_bStapleType;
  // The low 20 bits of jobStorage are the kind and bit 20 is the storage flag: 0x100003 is kind 3
  // with storage on.
  const DWORD jobKind = m->jobStorage & 0xFFFFF;
  const bool storage = Bit(m->jobStorage, 20);
  if (!Has("QWPageInsertSupport") && m_pDevMode->dmMediaType == 2 && Bit(m->transparencyFlags, 0)) return true;
  if (Has("NewXJRT") && Bit(s->installedOptions, 2) && storage && (jobKind == 1 || jobKind == 3)) return true;
  if (Bit(m->flags, 28) || Booklet() || m->pagesPerSheet > 1) return true;
  if (stapleType && LoadOutputBinRecord() && OutputBinCopy()->ValueID == 34 && LoadFinisherRecord() &&
      FinisherCopy()->BookletStitch != 0) {
    return true;
  }
  if (Has("HardDiskSupport") && (Has("HardDiskStandard") || Bit(s->installedOptions, 1))) {
    if (stapleType && storage && jobKind != 8 && jobKind != 9) return true;
    if (!Has("HDQWMode")) {
      if (Bit(s->installedOptions, 5)) return storage;
      return Bit(m->jobOptions, 30);
    }
  }
  return false;
}

void CControlSetQuickPrint::ApplyCollateRule() {
  // Bit 15 is cleared and then decided anew, so collating becomes free again when the reason has
  // gone. Bit 7, once forced on, is left on.
  m_pMain->flags &= ~0x8000u;
  if (DeviceMustCollate()) m_pMain->flags |= 0x80u | 0x8000u;
}

void CControlSetQuickPrint::ClickCollate() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  // This runs before the flags are read below, so that collateFree is judged on what the output
  // bin leaves there.
  ApplyOutputBinFlags();
  const bool collateFree = !Bit(m->flags, 15) && m_pSetup->pdlCode != 4;
  bool reverseFree = false;
  // Answer 1 leaves the order to the user, 2 forces reverse order on, and anything else forces it
  // off. The test after the switch overrides all three.
  switch (RulePrivateFlag08()) {
    case 1: reverseFree = true; break;
    case 2: m->flags |= qp::kReverseOrder; break;
    default: m->flags &= ~qp::kReverseOrder; break;
  }
  if (Bit(m->flags, 19) || Has("QWPageInsertSupport")) {
    m->flags &= ~qp::kReverseOrder;
    reverseFree = false;
  }
  // Reset becomes available only when the click can change something, which is why Click leaves
  // collate out of its own reset step.
  if ((collateFree || reverseFree) && m_bResetAllowed) {
    m_bResetPending = true;
    Enable(kReset, true);
  }
  if (qp::CycleCollate(m, collateFree, reverseFree)) ApplyCollateRule();
  if (m_pPanelDlg != nullptr) m_pPanelDlg->RefreshView();
  InvalidateIcons({kCollate});
}

// Puts the poster back to a single tile. An unreadable section or one already at one tile returns
// early, leaving the flags and the panel alone. Callers run it before ApplyCollateRule, which
// reads the poster bit cleared here.
void CControlSetQuickPrint::OnePosterTile() {
  PRIVATE_SECTION_HEADER* poster = m_pData->GetPrivateData(PRIVATE_DATA_ID_POSTER, 0);
  DWORD layout = qv::tabs::kOneTile;
  if (!qv::tabs::ReadSection(poster, 28, &layout) || layout == qv::tabs::kOneTile) return;
  qv::tabs::WriteSection(poster, 28, qv::tabs::kOneTile);
  m_pMain->flags &= ~kPosterBit;
  if (m_pPanelDlg != nullptr) m_pPanelDlg->UpdatePoster(qv::tabs::kOneTile);
}

void CControlSetQuickPrint::ClickDuplex() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  const bool locked = (m_pSetup->lockFlags & kDuplexLock) != 0;
  qp::CycleDuplex(m, DuplexOnBit(), locked);
  if (!Has("ManualDuplexSupport") && Has("SoftBookletSupport")) ApplyDuplexUnitRules();
  if (Bit(m->duplexFlags, 0)) OnePosterTile();
  // The rules run after duplex and the poster have their final values, and the panel and icons
  // come last so that they show the outcome of the rules and not the bare click.
  ApplyPunchOrientationRules();
  ApplySettingRules();
  ApplyCollateRule();
  qp::ApplyLayoutOrder(m);
  PanelAfterDuplex();
  InvalidateIcons({kCollate, kDuplex, kNup});
}

void CControlSetQuickPrint::ClickPagesPerSheet() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  qp::CyclePagesPerSheet(m, (m_pSetup->lockFlags & kNupLock) != 0);
  // Bit 15 of vpdlOptions follows the layout: set for anything but one page per sheet, cleared for
  // one.
  m_pSetup->vpdlOptions = static_cast<WORD>(m->pagesPerSheet != 1 ? (m_pSetup->vpdlOptions | 0x8000u)
                                                                  : (m_pSetup->vpdlOptions & ~0x8000u));
  // A scale left from the earlier layout would not fit the new one, so it starts again at 100
  // before the rules run.
  m->layoutScaling = 100;
  if (m->pagesPerSheet > 1) OnePosterTile();
  ApplyPunchOrientationRules();
  ApplySettingRules();
  ApplyCollateRule();
  qp::ApplyLayoutOrder(m);
  PanelAfterPagesPerSheet();
  InvalidateIcons({kCollate, kNup});
}

void CControlSetQuickPrint::ClickLeanTone() {
  const DWORD level = qp::CycleLeanTone(m_pMain, Has("HideLeanTone"), Has("NewLeanTone"));
  m_pMain->printModeByte = static_cast<BYTE>(level);
  // The check is kept in step with the level because FollowLeanTone derives the level from it at
  // the next colour change.
  m_bLeanToneChecked = level != 0;
  if (m_pPanelDlg != nullptr) m_pPanelDlg->RefreshView();
  InvalidateIcons({kLeanTone});
}

void CControlSetQuickPrint::ClickStaple() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  m->staple ^= 0x200u;
  // Switching stapling on moves the output to the staple bin if one is known. Switching it off
  // leaves the output bin where it is.
  if (Bit(m->staple, 9) && m_nStapleBin > 0) {
    m->outputBinIndex = m_nStapleBin;
    m_nCurrentBin = m_nStapleBin;
    ApplyOutputBinFlags();
    if (Booklet()) {
      // A booklet takes position 1 while the upper byte, with the on bit, is kept: 0x0203 becomes
      // 0x0201.
      m->staple = static_cast<WORD>((m->staple & 0xFF00u) | 1u);
      if (m_pPanelDlg != nullptr) m_pPanelDlg->UpdateStaple(1);
    }
  }
  // Stapling is one of the early refusals in DeviceMustCollate, so collating must be decided again
  // and its icon repainted.
  ApplyCollateRule();
  ApplySettingRules();
  PanelAfterStaple();
  InvalidateIcons({kStaple, kCollate});
}

void CControlSetQuickPrint::ClickPunch() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  m->punch ^= 0x8000u;
  // Bin 0 is replaced by the punch bin whichever way the click switched punching. Another bin is
  // kept, since PunchImageEnabled has already required its finisher to punch.
  if (m->outputBinIndex == 0) {
    m->outputBinIndex = m_nPunchBin;
    m_nCurrentBin = m_nPunchBin;
    if (m_pPanelDlg != nullptr) m_pPanelDlg->UpdateDestination(m->outputBinIndex);
    ApplyOutputBin();
  }
  ApplySettingRules();
  PanelAfterPunch();
  InvalidateIcons({kPunch});
}

// ---- the side panel after a change ----

void CControlSetQuickPrint::PanelAfterOrientation() {
  CPanelDlg* p = m_pPanelDlg;
  if (p == nullptr) return;
  p->RefreshView();
  p->UpdateOrientation(m_pDevMode->dmOrientation, true);
  // The default matters: if the section cannot be read, the panel behaves as without a poster and
  // gets the feed edge, staple and punch positions.
  DWORD layout = qv::tabs::kOneTile;
  qv::tabs::ReadSection(m_pData->GetPrivateData(PRIVATE_DATA_ID_POSTER, 0), 28, &layout);
  if (layout != qv::tabs::kOneTile) {
    p->UpdatePoster(layout);
    p->ShowPosterLayout();
  } else {
    p->UpdateFeedEdge(m_pMain->finishingEdge & 0xFF);
    p->UpdateStaple(m_pMain->staple & 0xFF);
    p->UpdatePunch(m_pMain->punch & 0x3FFF);
  }
  p->ShowLayoutImage(Bit(m_pMain->flags, 28));
}

void CControlSetQuickPrint::PanelAfterDuplex() {
  CPanelDlg* p = m_pPanelDlg;
  if (p == nullptr) return;
  if ((m_pMain->duplexFlags & DuplexOnBit()) != 0) {
    p->UpdatePoster(qv::tabs::kOneTile);
    // Only the low 14 bits of the binding count: 2 is passed on as 2 and any other value as 3,
    // while 0 tells the panel that duplex is off.
    p->UpdateDuplex((m_pMain->duplexBinding & 0x3FFF) == 2 ? 2 : 3, true);
  } else {
    p->UpdateDuplex(0, true);
  }
  p->RefreshView();
  p->ShowLayoutImage(false);
}

void CControlSetQuickPrint::PanelAfterPagesPerSheet() {
  CPanelDlg* p = m_pPanelDlg;
  if (p == nullptr) return;
  p->UpdateN_Up(m_pMain->pagesPerSheet);
  // Read again and not assumed, because the click resets the poster only for more than one page
  // per sheet.
  DWORD layout = qv::tabs::kOneTile;
  qv::tabs::ReadSection(m_pData->GetPrivateData(PRIVATE_DATA_ID_POSTER, 0), 28, &layout);
  p->UpdatePoster(layout);
  p->RefreshView();
  p->ShowLayoutImage(Bit(m_pMain->flags, 28));
  char text[16];
  // The doubled percent sign prints one, so a scale of 100 is shown as "100%".
  std::snprintf(text, sizeof text, "%d%%", static_cast<int>(m_pMain->layoutScaling));
  p->UpdateScaling(text);
}

void CControlSetQuickPrint::PanelAfterStaple() {
  CPanelDlg* p = m_pPanelDlg;
  if (p == nullptr) return;
  const bool on = Bit(m_pMain->staple, 9);
  // -1 tells the panel that stapling is off; otherwise the low byte is the position.
  p->UpdateStaple(on ? (m_pMain->staple & 0xFF) : -1);
  if (on) p->ShowLayoutImage(false);
  // The destination is refreshed too, because ClickStaple may have moved the output to another
  // bin.
  p->UpdateDestination(m_pMain->outputBinIndex);
  p->UpdateDestination3D();
  p->RefreshView();
}

void CControlSetQuickPrint::PanelAfterPunch() {
  CPanelDlg* p = m_pPanelDlg;
  if (p == nullptr) return;
  const bool on = Bit(m_pMain->punch, 15);
  // The mask drops the on bit and bit 14, leaving the position; -1 means off. The destination
  // needs no update here, as ClickPunch reports a changed bin itself.
  p->UpdatePunch(on ? (m_pMain->punch & 0x3FFF) : -1);
  p->RefreshView();
  if (on) p->ShowLayoutImage(false);
}
