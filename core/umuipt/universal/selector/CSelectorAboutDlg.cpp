/*
 * Shows a modal box with a banner picture and writes version, edition, notice and title lines over
 * it. The work falls in two halves: functions in the about namespace turn plain facts into a list
 * of lines with text, font, colour and pixel place, and the dialog class gathers those facts from
 * the printer data and draws the list. Messages reach the object through one shared pointer, set
 * at construction and again before the dialog runs. The picture is loaded at the first paint,
 * because it depends on the OEM flag that dialog initialisation sets. Lines are drawn into the
 * bitmap first and then copied to the window.
 */
#include "CSelectorAboutDlg.h"

#include <atomic>
#include <iterator>

#include "CSelectorHelp.h"
#include "printer_setup.h"
#include "ui/DialogUtil.h"
#include "platform/basics.h"
#include "platform/dialog.h"
#include "platform/gdi_text.h"
#include "platform/profile.h"
#include "platform/sysparams.h"
#include "printerdata/BaseFeatureKeys.h"

namespace about {

namespace {

constexpr WORD kTextPreRelease = 2000;
constexpr WORD kTextVersion = 2001;
constexpr WORD kTextMark = 2002;
constexpr WORD kTextEditionMark = 2003;
constexpr WORD kTextNotices[] = {2010, 2011, 2012};
// Pixels below 0.53 of the picture height, one for each entry of kTextNotices, so both arrays must
// keep the same length. At a height of 210 the first notice lands at 111.3 + 45, cut to 156.
constexpr int kNoticeOffsets[] = {45, 58, 71};
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Every place is computed in double precision and cut toward zero.
int At(double value) { return static_cast<int>(value); }

// Gives the top left corner of the red mark in banner pixels: a share of the picture size plus
// fixed shifts for each OEM picture. For a 410 by 210 picture without OEM or print manager
// edition, x is 176.3 + 2, cut to 178, and y is 93.45, cut to 93. OEM pictures ignore the print
// manager flag here.
POINT EditionPlace(const BannerFacts& f) {
  const double w = f.width, h = f.height;
  if (!f.oem) {
    return f.printManagerEdition ? POINT{At(0.25 * w), At(0.58 * h)} : POINT{At(0.43 * w + 2), At(0.445 * h)};
  }
  switch (f.oemResId) {
    case 1:
    case 3:
    case 7: return POINT{At(0.43 * w + 7), At(0.445 * h + 15)};
    case 4: return POINT{At(0.46 * w + 4), At(0.445 * h)};
    case 5: return POINT{At(0.43 * w + 2 - 67), At(0.445 * h)};
    case 6: return POINT{At(0.43 * w - 30), At(0.445 * h)};
    default: return POINT{At(0.43 * w + 2 - 119), At(0.445 * h)};
  }
}

// The order of the tests is the precedence: a second family driver that is also universal gets the
// second family title.
std::u16string ProductTitle(const BannerFacts& f) {
  if (f.secondFamily) return u"ZB DRIVER";
  if (f.universal) return u"RE DURUDA rud Odozezera Vizudozu";
  if (f.xpsEdition) return u"QV (XPS) DRIVER";
  return u"QV DRIVER";
}

}  // namespace

// Without OEM the resource id is ignored. An OEM id other than 1 or 3, including the 0 used when
// no base features exist, falls to 149.
WORD BannerPicture(bool oem, int oemResId) {
  if (!oem) return kBannerPicture;
  if (oemResId == 1) return 148;
  if (oemResId == 3) return 144;
  return 149;
}

// The result is in drawing order, so a later line covers an earlier one where they overlap. A
// plain non-OEM driver gets five lines: version, three notices and title. The title line carries
// its own string instead of a resource id; drawing tells the two kinds apart by an id of 0.
std::vector<BannerLine> BannerLines(const BannerFacts& f) {
  const double w = f.width, h = f.height;
  std::vector<BannerLine> lines;
  BannerLine version;
  version.text = f.preRelease ? kTextPreRelease : kTextVersion;
  version.ansi = true;
  version.colour = kBlack;
  version.face = u"Ms Sans Serif";
  version.points = 8;
  version.weight = 400;
  version.x = At(0.25 * w);
  version.y = f.oem ? At(0.53 * h + 7) : At(0.53 * h);
  lines.push_back(version);
  if (f.preRelease || f.printManagerEdition) {
    BannerLine mark;
    // There is room for one mark. When both flags are set the edition mark wins, while the version
    // line above still uses the pre-release text.
    mark.text = f.printManagerEdition ? kTextEditionMark : kTextMark;
    mark.ansi = true;
    mark.colour = kRed;
    mark.face = u"Ms Sans Serif";
    mark.points = 12;
    mark.weight = 600;
    const POINT at = EditionPlace(f);
    mark.x = at.x;
    mark.y = at.y;
    lines.push_back(mark);
  }
  for (size_t i = 0; i < std::size(kTextNotices); ++i) {
    BannerLine notice;
    notice.text = kTextNotices[i];
    notice.colour = kWhite;
    notice.face = u"Tahoma";
    notice.points = 8;
    notice.weight = 400;
    notice.x = At(0.25 * w);
    notice.y = At(0.53 * h + kNoticeOffsets[i]);
    lines.push_back(notice);
  }
  if (!f.oem) {
    BannerLine title;
    title.title = ProductTitle(f);
    title.colour = kWhite;
    title.face = u"Myriad pro";
    title.points = 14;
    title.weight = 400;
    title.x = At(0.25 * w);
    title.y = At(0.41 * h);
    lines.push_back(title);
  }
  return lines;
}

}  // namespace about

namespace {

constexpr WORD kTextCaption = 19;
constexpr WORD kTextOk = 915;
// Byte position in the printer setup, which is read as raw bytes; it has to follow any change in
// that structure's layout.
constexpr size_t kSetupXpsByte = 193;
constexpr BYTE kXpsEdition = 11;

constexpr selector::SelectorDialogState::TextEntry kTexts[] = {{IDOK, kTextOk}};

// The dialog procedure finds its box here: one About box at a time.
std::atomic<CSelectorAboutDlg*> g_current{nullptr};

}  // namespace

CSelectorAboutDlg::CSelectorAboutDlg() { g_current.store(this); }

// The shared pointer is cleared only if it still names this box, so destroying an older box does
// not cut off a newer one.
CSelectorAboutDlg::~CSelectorAboutDlg() {
  if (m_hBanner != nullptr) DeleteObject(m_hBanner);
  CSelectorAboutDlg* self = this;
  g_current.compare_exchange_strong(self, nullptr);
}

// Claims the shared pointer again, since another box may have been constructed after this one.
// Null printer data is accepted; the readers below then fall back to zero or false. The result is
// IDOK after a normal close, or -1 if the dialog could not be created.
int CSelectorAboutDlg::DoModal(HWND owner, HINSTANCE module, CApiPrinterData* pd, int) {
  m_hOwner = owner;
  m_state.module = module;
  m_state.printerData = pd;
  m_pPrinterData = pd;
  m_pSetup = pd != nullptr ? reinterpret_cast<const BYTE*>(pd->GetPrinterSetup()) : nullptr;
  g_current.store(this);
  // The box has one template; the language only keeps a mirrored layout's controls in it.
  m_state.SelectDialogTemplate(selector::TemplateSet{kTemplate, kTemplate, kTemplate});
  const INT_PTR answer =
      DialogBoxParamW(module, MAKEINTRESOURCEW(kTemplate), owner, &DialogProc, reinterpret_cast<LPARAM>(this));
  m_hWnd = nullptr;
  return static_cast<int>(answer);
}

INT_PTR CSelectorAboutDlg::DialogProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  CSelectorAboutDlg* self = g_current.load();
  return self != nullptr ? self->OnMessage(hDlg, msg, wParam, lParam) : FALSE;
}

INT_PTR CSelectorAboutDlg::OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      OnInitDialog(hDlg);
      // FALSE keeps the focus that OnInitDialog put on the OK button; TRUE would let the dialog
      // manager choose it.
      return FALSE;
    case WM_COMMAND:
      // Escape and the close button arrive as IDCANCEL and also end with IDOK, so the caller
      // cannot tell them from OK.
      if (m_bInitialised && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) EndDialog(hDlg, IDOK);
      return FALSE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hDlg, &ps);
      if (hdc != nullptr) Paint(hdc);
      // Runs even when BeginPaint gave no device context, keeping the pair matched.
      EndPaint(hDlg, &ps);
      return TRUE;
    }
    case WM_HELP:
      OnHelp(reinterpret_cast<const HELPINFO*>(lParam));
      return TRUE;
    default:
      return FALSE;
  }
}

// Sets the window handle and the OEM flag before the first paint, which needs both to choose and
// place the banner.
void CSelectorAboutDlg::OnInitDialog(HWND hDlg) {
  m_hWnd = hDlg;
  const selector::SelectorDialogState::TextLoad caption{kTextCaption, m_szCaption};
  m_state.SetDialogTexts(hDlg, kTexts, std::size(kTexts), &caption, 1);
  SetWindowTextW(hDlg, m_szCaption);
  const BYTE* base = m_pPrinterData != nullptr ? m_pPrinterData->GetBaseFeatures() : nullptr;
  m_bOem = base != nullptr && qv::printerdata::BaseFeature(base, "OEMID") != 0;
  selector::CentreOver(hDlg, m_hOwner);
  SetFocus(GetDlgItem(hDlg, IDOK));
  m_bInitialised = true;
}

// Either source is enough. The registry value must fill a whole DWORD and equal exactly 1; a value
// of 2 does not count.
bool CSelectorAboutDlg::IsPreRelease() const {
  DWORD value = 0;
  DWORD cb = sizeof value;
  const bool machine = DialogUtil::ReadMachineReg(kPreReleaseKey, kPreReleaseValue, &value, &cb) && cb == sizeof value &&
                       value == 1;
  const bool viewer = ReadPreReleaseIni();
  return machine || viewer;
}

// A missing directory, file or entry reads as not pre-release. The path is converted because the
// ANSI profile call is used, and the file name is appended with no separator added here.
bool CSelectorAboutDlg::ReadPreReleaseIni() const {
  if (m_pPrinterData == nullptr) return false;
  const WCHAR* directory = m_pPrinterData->GetDriverDirectory();
  if (directory == nullptr) return false;
  char path[MAX_PATH * 2] = {};
  DialogUtil util(m_pPrinterData, m_state.codePage);
  util.ToAnsi(path, sizeof path, directory, false);
  const std::string file = std::string(path) + kViewerIni;
  return GetPrivateProfileIntA("Version Number", kPreReleaseValue, 0, file.c_str()) == 1;
}

// Centres a picture smaller than the banner area and crops a larger one at its right and bottom,
// each axis on its own. An area 400 wide with a picture 300 wide shifts it by 50; an area 250 wide
// draws 250 columns from the left edge.
bool CSelectorAboutDlg::LoadBanner() {
  const BYTE* base = m_pPrinterData != nullptr ? m_pPrinterData->GetBaseFeatures() : nullptr;
  const int resId = base != nullptr ? static_cast<int>(qv::printerdata::BaseFeature(base, "OEMResID")) : 0;
  m_hBanner = selector::LoadPngBitmap(m_state.module, about::BannerPicture(m_bOem, resId));
  HWND area = GetDlgItem(m_hWnd, kBannerArea);
  if (m_hBanner == nullptr || area == nullptr) return false;
  BITMAP info{};
  GetObjectW(m_hBanner, sizeof info, &info);
  m_width = info.bmWidth;
  m_height = info.bmHeight;
  RECT r{};
  GetWindowRect(area, &r);
  const int areaWidth = r.right - r.left, areaHeight = r.bottom - r.top;
  POINT at{r.left, r.top};
  m_drawnWidth = areaWidth < m_width ? areaWidth : m_width;
  if (areaWidth >= m_width) at.x = r.left + (areaWidth - m_width) / 2;
  m_drawnHeight = areaHeight < m_height ? areaHeight : m_height;
  if (areaHeight >= m_height) at.y = r.top + (areaHeight - m_height) / 2;
  // GetWindowRect answers in screen coordinates, while painting needs client ones.
  ScreenToClient(m_hWnd, &at);
  m_x = at.x;
  m_y = at.y;
  return true;
}

void CSelectorAboutDlg::Paint(HDC hdc) {
  if (m_hBanner == nullptr && !LoadBanner()) return;
  if (m_hBanner == nullptr) return;
  HDC memory = CreateCompatibleDC(nullptr);
  if (memory == nullptr) return;
  HGDIOBJ previous = SelectObject(memory, m_hBanner);
  RECT area{};
  if (DialogUtil::GetControlRect(m_hWnd, kBannerArea, &area) && (area.left != m_x || area.top != m_y)) {
    // When the picture does not start at the area's corner, the area is first filled with the
    // picture's own colour at pixel (10, 10), so the border blends in.
    HBRUSH ground = CreateSolidBrush(GetPixel(memory, 10, 10));
    FillRect(hdc, &area, ground);
    DeleteObject(ground);
  }
  DrawBannerTexts(memory);
  BitBlt(hdc, m_x, m_y, m_drawnWidth, m_drawnHeight, memory, 0, 0, SRCCOPY);
  // The bitmap must leave the memory context before that is deleted, because it stays in use for
  // later paints and a selected bitmap cannot be deleted by the destructor.
  SelectObject(memory, previous);
  DeleteDC(memory);
}

// Expects the banner already selected into the context, as Paint does, since the texts go straight
// onto its pixels.
void CSelectorAboutDlg::DrawBannerTexts(HDC memory) {
  const BYTE* base = m_pPrinterData != nullptr ? m_pPrinterData->GetBaseFeatures() : nullptr;
  about::BannerFacts facts;
  facts.width = m_width;
  facts.height = m_height;
  facts.oem = m_bOem;
  facts.oemResId = base != nullptr ? static_cast<int>(qv::printerdata::BaseFeature(base, "OEMResID")) : 0;
  facts.preRelease = IsPreRelease();
  facts.printManagerEdition = base != nullptr && qv::printerdata::BaseFeature(base, "Vovirozivi") != 0;
  facts.secondFamily = base != nullptr && qv::printerdata::BaseFeature(base, "ZADARidiv") != 0;
  facts.universal = m_pPrinterData != nullptr && m_pPrinterData->IsUniversalDriver();
  facts.xpsEdition = m_pSetup != nullptr && m_pSetup[kSetupXpsByte] == kXpsEdition;
  m_lines = about::BannerLines(facts);

  SetBkMode(memory, TRANSPARENT);
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  LOGFONTW font{};
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    // The system menu font supplies the character set and remaining attributes; each line below
    // replaces face, height and weight.
    font = metrics.lfMenuFont;
  } else {
    font.lfCharSet = DEFAULT_CHARSET;
  }
  const int dpi = GetDeviceCaps(memory, LOGPIXELSY);
  DialogUtil util(m_pPrinterData, m_state.codePage);
  HGDIOBJ before = nullptr;
  for (const about::BannerLine& line : m_lines) {
    DialogUtil::CopyWide(font.lfFaceName, std::size(font.lfFaceName), line.face);
    // A negative height asks for character height rather than cell height. At 96 dpi, 8 points
    // give 10.67, which MulDiv rounds to 11, so the field becomes -11.
    font.lfHeight = -MulDiv(line.points, dpi, 72);
    font.lfWeight = line.weight;
    HFONT made = CreateFontIndirectW(&font);
    HGDIOBJ old = SelectObject(memory, made);
    // The first selection returns the context's original font, which is kept. Each later one
    // returns the previous line's font, now unselected and free to delete; the last font goes
    // after the loop, once the original is back.
    if (before == nullptr) before = old;
    else if (old != nullptr) DeleteObject(old);
    SetTextColor(memory, line.colour);
    WCHAR text[selector::kTextChars] = {};
    if (line.text != 0) {
      m_state.LoadText(line.text, text, std::size(text));
    } else {
      DialogUtil::CopyWide(text, std::size(text), line.title.c_str());
    }
    if (line.ansi) {
      char ansi[selector::kTextChars * 2] = {};
      util.ToAnsi(ansi, sizeof ansi, text, false);
      const int length = static_cast<int>(std::char_traits<char>::length(ansi));
      if (length > 0) TextOutA(memory, line.x, line.y, ansi, length);
    } else {
      const int length = static_cast<int>(std::char_traits<char16_t>::length(text));
      if (length > 0) TextOutW(memory, line.x, line.y, text, length);
    }
  }
  if (before != nullptr) {
    HGDIOBJ last = SelectObject(memory, before);
    if (last != nullptr) DeleteObject(last);
  }
}

// Missing help information is treated as control 0, the same value the two buttons are mapped to.
void CSelectorAboutDlg::OnHelp(const HELPINFO* info) {
  int control = info != nullptr ? info->iCtrlId : 0;
  // The buttons get the box's topic rather than none.
  if (control == IDOK || control == IDCANCEL) control = 0;
  CSelectorHelp help(m_pPrinterData, m_bOem, m_state.uiLanguage);
  help.ShowHelp(m_hWnd, control, kHelpAbout);
}
