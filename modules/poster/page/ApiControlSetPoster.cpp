/*
 * Runs the poster page: it copies the poster section into layout_, format_, rangeMode_ and range_,
 * shows these in the controls and draws a preview of the tiles. InitPage must succeed once before
 * commands are handled. From then on OnCommand changes the copies and refreshes the control
 * states, OnSetActive reads them afresh from the section, and OnKillActive checks the range and
 * writes them back. The preview is drawn from the working layout_, so it follows a choice before
 * that choice is stored.
 */
#include "ApiControlSetPoster.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "CAdvPosterDlg.h"
#include "CApiCtrlSetCollection.h"
#include "CApiPrinterData.h"
#include "CApiUIManager.h"
#include "ModelRecords.h"
#include "dialogs/PanelUtil.h"
#include "PosterPageRules.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/gdi_text.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/sysinfo.h"
#include "platform/sysparams.h"
#include "platform/text.h"
#include "printerdata/UiCodePage.h"
#include "ui/DialogUtil.h"
#include "ui/PngPicture.h"

namespace {

// The order matters: entry i gets string kFirstText + i, so kSizeLabel takes 3301 and kDefaults,
// the eleventh, takes 3311. An entry put in the middle shifts the texts of those after it.
constexpr int kTextControls[] = {ApiControlSetPoster::kSizeLabel, ApiControlSetPoster::kFormatLabel,
                                 ApiControlSetPoster::kPosterPages, ApiControlSetPoster::kProofSheet,
                                 ApiControlSetPoster::kBoth,        ApiControlSetPoster::kRangeLabel,
                                 ApiControlSetPoster::kAll,         ApiControlSetPoster::kListed,
                                 ApiControlSetPoster::kHint,        ApiControlSetPoster::kAdvanced,
                                 ApiControlSetPoster::kDefaults};
constexpr WORD kFirstText = 3301;
constexpr WORD kCaptionText = 12, kRangeMessage = 520;
constexpr size_t kMediaSizeBytes = 48;
constexpr WORD kLogoBitmap = 125;  // the maker's logo, 84 x 48

// A control that the current template lacks is passed over.
void Enable(HWND hWnd, int id, bool enable) {
  if (HWND item = GetDlgItem(hWnd, id)) EnableWindow(item, enable ? TRUE : FALSE);
}

// The sample picture of the preview: colour for a colour model (bit 0 of the model's flags at
// 190), else grey; empty when the module has none.
PngPicture SamplePicture(HMODULE module, const BYTE* baseFeatures) {
  // Offset 190 is not a multiple of 4, so the flags are copied out bytewise rather than read
  // through a DWORD pointer. Without base features they stay 0, which picks the grey picture.
  DWORD flags = 0;
  if (baseFeatures != nullptr) std::memcpy(&flags, baseFeatures + 190, sizeof flags);
  const WORD id = (flags & 1u) != 0 ? 4 : 128;
  PngPicture picture;
  HRSRC info = module != nullptr ? FindResourceW(module, MAKEINTRESOURCEW(id), u"PNGS") : nullptr;
  HGLOBAL data = info != nullptr ? LoadResource(module, info) : nullptr;
  const void* bytes = data != nullptr ? LockResource(data) : nullptr;
  if (bytes != nullptr) {
    picture.Decode(static_cast<const BYTE*>(bytes), SizeofResource(module, info), DialogUtil::kPngKeyColour, -1,
                   nullptr);
  }
  return picture;
}

// The part of the picture from (x, y), w by h pixels (within the picture).
PngPicture Part(const PngPicture& whole, int x, int y, int w, int h) {
  PngPicture part;
  // The part is cut at the picture's border: 30 pixels from x = 80 of a picture 100 wide give 20.
  // Rows are packed at 4 bytes a pixel with no padding, in the source as in the result.
  part.width = std::max(0, std::min(w, whole.width - x));
  part.height = std::max(0, std::min(h, whole.height - y));
  part.pixels.resize(static_cast<size_t>(part.width) * static_cast<size_t>(part.height) * 4);
  for (int row = 0; row < part.height; ++row) {
    const size_t from = (static_cast<size_t>(y + row) * static_cast<size_t>(whole.width) + static_cast<size_t>(x)) * 4;
    std::memcpy(part.pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(part.width) * 4,
                whole.pixels.data() + from, static_cast<size_t>(part.width) * 4);
  }
  return part;
}

}  // namespace

// The page is taken down while this class is still whole; once the base destructor runs, virtual
// calls no longer reach the overrides here.
ApiControlSetPoster::~ApiControlSetPoster() { DestroyPage(); }

// Picks the dialog template and the code page from the low byte of the user interface language,
// with 9 (English) when there is no printer data. The cases that name a template override the
// choice made by system version.
void ApiControlSetPoster::SelectTemplate() {
  CApiPrinterData* pd = PrinterData();
  const DWORD language = pd != nullptr ? UiLanguageFromSetup(pd->GetUserLanguage(), pd->GetPrinterSetup()) & 0xFF : 9;
  // The low byte of GetVersion is the major version: 5 and up takes template 124, 4 and below
  // takes 501.
  const bool modern = (GetVersion() & 0xFF) > 4;
  codePage_ = 1252;
  templateId_ = modern ? 124 : 501;
  switch (language) {
    case 1:
    case 13:
    case 41:
      templateId_ = 119;
      codePage_ = 1256;
      break;
    case 17:
      templateId_ = 120;
      codePage_ = 932;
      break;
    case 18:
      templateId_ = 121;
      codePage_ = 949;
      break;
    case 192:
      templateId_ = 122;
      codePage_ = 936;
      break;
    case 193:
      templateId_ = 123;
      codePage_ = 950;
      break;
    // Changes the code page alone; the template stays the one chosen by system version.
    case 25: codePage_ = 1251; break;
    default: break;
  }
}

bool ApiControlSetPoster::ShowPage(HWND hParent) {
  // A page made before it is shown (for its size) is set up even while it stays hidden.
  if (hParent == nullptr) InitPage();
  return qv::fm::ShowPanelPage(&hWnd_, hParent, x_, y_, [&] { return CreatePage(hParent); }, [&] { InitPage(); });
}

// Sets the page up once. If a needed pointer is missing it returns with initialised_ still false,
// so a later call tries again; the label texts are set by then in any case.
void ApiControlSetPoster::InitPage() {
  if (initialised_ || hWnd_ == nullptr) return;
  for (size_t i = 0; i < std::size(kTextControls); ++i) {
    WCHAR wide[261];
    char narrow[261];
    if (LoadText(static_cast<WORD>(kFirstText + i), wide, narrow) && wide[0] != 0) {
      SetDlgItemTextW(hWnd_, kTextControls[i], wide);
    }
  }
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return;
  devMode_ = pd->GetDevModeW();
  main_ = pd->GetMainPrivateData();
  poster_ = reinterpret_cast<POSTER_SETTINGS*>(pd->GetPrivateData(PRIVATE_DATA_ID_POSTER, 0));
  baseFeatures_ = pd->GetBaseFeatures();
  setup_ = pd->GetPrinterSetup();
  if (devMode_ == nullptr || main_ == nullptr || poster_ == nullptr || baseFeatures_ == nullptr) return;
  CApiUIManager* ui = collection_->GetUIManager();
  ansiSheet_ = ui != nullptr && ui->GetSheetKind() == 3;
  DialogUtil::GetControlRect(hWnd_, kPreview, &previewRect_);
  DialogUtil::GetControlRect(hWnd_, kLogo, &logoRect_);
  LoadControls();
  ShowWindow(GetDlgItem(hWnd_, kInformation), SW_HIDE);
  // Set last on purpose of order: filling the range box in LoadControls raises EN_CHANGE, and
  // OnPageMessage drops commands until this flag is true.
  initialised_ = true;
}

// Drops the working copies and takes them from the section again. layout_ must be set before
// FillLayoutList, which selects its row from it. UpdateControlStates comes last because the two
// Show methods may first replace an out-of-range format_ or rangeMode_.
void ApiControlSetPoster::LoadControls() {
  if (poster_ == nullptr || hWnd_ == nullptr) return;
  layout_ = poster_->dwTileLayout;
  FillLayoutList();
  format_ = poster_->wPrintFormat;
  ShowPrintFormat();
  rangeMode_ = poster_->wTileRangeMode;
  std::memcpy(range_, poster_->szTileRange, sizeof range_);
  // The stored text may fill its field without a NUL, and the copy is used as a C string from here
  // on.
  range_[sizeof range_ - 1] = 0;
  ShowTileRange();
  UpdateControlStates();
}

void ApiControlSetPoster::FillLayoutList() {
  HWND list = GetDlgItem(hWnd_, kSize);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  for (int n = 1; n <= qv::poster::kPosterSizes; ++n) {
    const std::string text = qv::poster::PosterSizeText(n);
    const std::u16string wide(text.begin(), text.end());
    const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    if (at < 0) return;
    // Each row carries its layout value as item data, so ReadLayoutChoice gets the layout from the
    // row without working it out from the row number or text.
    SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(qv::poster::PosterSizeLayout(n)));
  }
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(qv::poster::PosterSizeIndex(layout_)), 0);
}

void ApiControlSetPoster::ReadLayoutChoice() {
  HWND list = GetDlgItem(hWnd_, kSize);
  LRESULT at = SendMessageW(list, CB_GETCURSEL, 0, 0);
  if (at < 0) {
    at = 0;
    SendMessageW(list, CB_SETCURSEL, 0, 0);
  }
  const LRESULT data = SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(at), 0);
  // CB_ERR is negative; the layout chosen before is then kept.
  if (data >= 0) layout_ = static_cast<DWORD>(data);
  InvalidatePreview(true);
}

void ApiControlSetPoster::ShowPrintFormat() {
  if (format_ > POSTER_FORMAT_TILES_AND_PROOF) format_ = POSTER_FORMAT_TILES;
  CheckRadioButton(hWnd_, kPosterPages, kBoth, format_ == POSTER_FORMAT_TILES   ? kPosterPages
                                               : format_ == POSTER_FORMAT_PROOF ? kProofSheet
                                                                                : kBoth);
}

void ApiControlSetPoster::ShowTileRange() {
  if (rangeMode_ > POSTER_RANGE_LIST) rangeMode_ = POSTER_RANGE_ALL;
  // The two buttons are set one by one. Their IDs, 1052 and 1085, enclose kPosterPages at 1053, so
  // one CheckRadioButton call over that span would clear the print format as well.
  CheckDlgButton(hWnd_, kAll, rangeMode_ == POSTER_RANGE_ALL ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(hWnd_, kListed, rangeMode_ == POSTER_RANGE_LIST ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemTextA(hWnd_, kRange, range_);
}

void ApiControlSetPoster::UpdateControlStates() {
  const auto s = qv::poster::PosterControlStates(layout_, format_, rangeMode_);
  Enable(hWnd_, kSize, s.size);
  for (int id : {kFormatLabel, kPosterPages, kProofSheet, kBoth, kRangeLabel, kAll}) Enable(hWnd_, id, s.format);
  Enable(hWnd_, kListed, s.listedTiles);
  Enable(hWnd_, kRange, s.rangeText);
  Enable(hWnd_, kHint, s.rangeText);
  Enable(hWnd_, kAdvanced, s.advanced);
}

// Takes over the typed text if it is acceptable as range input, else puts the last accepted text
// back and moves the caret one to the left. Typing x after 1-3 gives 1-3x with the caret at 4; the
// box returns to 1-3 with the caret at 3.
void ApiControlSetPoster::OnRangeChanged() {
  if (layout_ == POSTER_LAYOUT_OFF) return;
  char typed[32] = {};
  GetDlgItemTextA(hWnd_, kRange, typed, sizeof typed);
  if (qv::poster::IsRangeInput(typed)) {
    // Cleared to the end first, because OnKillActive copies the buffer into the section with its
    // tail, and remains of a longer text would go along.
    std::memset(range_, 0, sizeof range_);
    std::memcpy(range_, typed, std::strlen(typed));
    return;
  }
  HWND edit = GetDlgItem(hWnd_, kRange);
  DWORD start = 0;
  // The caret has to be read before the text is replaced, since setting the text of an edit
  // control resets its selection.
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  SetDlgItemTextA(hWnd_, kRange, range_);
  const LPARAM caret = start > 0 ? static_cast<LPARAM>(start - 1) : 0;
  SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(caret), caret);
}

// A case that ends in break counts as a change: the page is reported as changed and the control
// states follow the new copies. A case that returns skips the report.
void ApiControlSetPoster::OnCommand(WORD id, WORD code) {
  switch (id) {
    case kSize:
      // A list closed without a choice sends CBN_SELENDCANCEL instead, so layout_ stays as it was.
      if (code != CBN_SELENDOK) return;
      ReadLayoutChoice();
      break;
    case kPosterPages:
    case kProofSheet:
    case kBoth:
      format_ = id == kPosterPages ? POSTER_FORMAT_TILES : id == kProofSheet ? POSTER_FORMAT_PROOF : POSTER_FORMAT_TILES_AND_PROOF;
      ShowPrintFormat();
      // Choosing the proof sheet alone drops the tile list; the other two formats leave the range
      // as it is.
      if (id == kProofSheet) {
        rangeMode_ = POSTER_RANGE_ALL;
        std::memset(range_, 0, sizeof range_);
        ShowTileRange();
      }
      break;
    case kAll:
      rangeMode_ = POSTER_RANGE_ALL;
      std::memset(range_, 0, sizeof range_);
      ShowTileRange();
      break;
    case kListed:
      rangeMode_ = POSTER_RANGE_LIST;
      ShowTileRange();
      // The states must be updated before the focus moves: the range box may still be disabled,
      // and a disabled window cannot take the focus.
      UpdateControlStates();
      SetFocus(GetDlgItem(hWnd_, kRange));
      SendDlgItemMessageW(hWnd_, kRange, EM_SETSEL, 0, -1);
      break;
    case kRange:
      if (code != EN_CHANGE) return;
      OnRangeChanged();
      // Only what the user types is a change; the page fills the box itself too.
      if (GetFocus() != GetDlgItem(hWnd_, kRange)) {
        UpdateControlStates();
        return;
      }
      break;
    case kAdvanced: RunAdvancedDialog(); break;
    default: return;
  }
  PostPageChanged();
  UpdateControlStates();
}

// The dialog, or the runAdvanced hook in its place, is given the section itself and not the
// working copies, so it does not see a layout, format or range that is still waiting for
// OnKillActive.
void ApiControlSetPoster::RunAdvancedDialog() {
  if (poster_ == nullptr) return;
  if (runAdvanced) {
    runAdvanced(hWnd_, poster_);
  } else {
    qv::poster::CAdvPosterDlg dialog(poster_);
    dialog.DoModal(hWnd_, main_, collection_, instance_);
  }
  InvalidatePreview(false);
}

// UpdateWindow has the preview repainted before this returns instead of when the message queue
// runs empty.
void ApiControlSetPoster::InvalidatePreview(bool erase) {
  if (hWnd_ == nullptr) return;
  InvalidateRect(hWnd_, &previewRect_, erase ? TRUE : FALSE);
  UpdateWindow(hWnd_);
}

// Fetches the job's pointers again and reloads the controls, so working copies not yet stored are
// lost. poster_ comes from InitPage; until that has found the section, nothing happens here.
void ApiControlSetPoster::OnSetActive() {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return;
  devMode_ = pd->GetDevModeW();
  main_ = pd->GetMainPrivateData();
  setup_ = pd->GetPrinterSetup();
  if (devMode_ == nullptr || main_ == nullptr || setup_ == nullptr || poster_ == nullptr) return;
  LoadControls();
  LoadPaperSizes();
}

// Nothing is written unless the range is accepted. On refusal the copies stay as they are, and the
// range box gets the focus with its whole text selected. Without a section there is nothing to
// store and the page may be left.
bool ApiControlSetPoster::OnKillActive() {
  if (poster_ == nullptr) return true;
  if (!qv::poster::IsTileRangeAccepted(layout_, rangeMode_, range_)) {
    WCHAR caption[261], message[261];
    char narrowCaption[261], narrowMessage[261];
    LoadText(kCaptionText, caption, narrowCaption);
    LoadText(kRangeMessage, message, narrowMessage);
    if (!ansiSheet_) MessageBoxW(hWnd_, message, caption, MB_ICONWARNING | MB_OK);
    HWND edit = GetDlgItem(hWnd_, kRange);
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    return false;
  }
  poster_->dwTileLayout = layout_;
  // The count is derived from the layout and must be stored with it: 3 columns by 2 rows give 6.
  poster_->dwTileCount = PosterColumns(layout_) * PosterRows(layout_);
  poster_->wPrintFormat = format_;
  poster_->wTileRangeMode = rangeMode_;
  std::memcpy(poster_->szTileRange, range_, sizeof poster_->szTileRange);
  CApiPrinterData* pd = PrinterData();
  qv::poster::ApplyPosterRules(layout_, main_, pd != nullptr ? pd->GetDevModeW() : devMode_);
  return true;
}

void ApiControlSetPoster::BindPrinterData(CApiPrinterData* pPrinterData) {
  if (pPrinterData == nullptr) return;
  main_ = pPrinterData->GetMainPrivateData();
  devMode_ = pPrinterData->GetDevModeW();
  // Before InitPage has found the section, the new pointers are just kept and the controls wait.
  if (main_ != nullptr && devMode_ != nullptr && poster_ != nullptr && hWnd_ != nullptr) LoadControls();
}

// Finds the size of the chosen paper for the preview. Indexes below the model's record count name
// its own sizes, those from the count on name custom sizes in the printer's registry data. When a
// step fails, the previous size stays.
void ApiControlSetPoster::LoadPaperSizes() {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr || main_ == nullptr) return;
  const LONG n = pd->GetModelRecordCount(MDT_MEDIA_SIZE);
  if (n < 1) return;
  const DWORD index = main_->paperIndex;
  if (index < static_cast<DWORD>(n)) {
    const auto* size = reinterpret_cast<const MD_MEDIA_SIZE*>(pd->GetModelRecord(MDT_MEDIA_SIZE, static_cast<WORD>(index)));
    if (size == nullptr) return;
    paperWidth_ = size->PageSize[0];
    paperLength_ = size->PageSize[1];
    return;
  }
  DWORD count = 0, cb = sizeof count;
  // The limit of 1000 keeps a bad stored count from asking for more than 48000 bytes.
  if (!pd->GetPrinterRegData("JwCPSCount", &count, &cb) || count == 0 || count > 1000) return;
  std::vector<BYTE> data(count * kMediaSizeBytes);
  DWORD cbData = static_cast<DWORD>(data.size());
  if (!pd->GetPrinterRegData("JwCPSData", data.data(), &cbData)) return;
  // With 40 model sizes, index 42 is custom record 2: its width lies at 2 * 48 + 32 = 128 and its
  // length at 132, and cbData must reach 144 for the record to be complete.
  const DWORD custom = index - static_cast<DWORD>(n);
  if ((custom + 1) * kMediaSizeBytes > cbData) return;
  WORD width = 0, length = 0;
  std::memcpy(&width, data.data() + custom * kMediaSizeBytes + 32, sizeof width);
  std::memcpy(&length, data.data() + custom * kMediaSizeBytes + 36, sizeof length);
  paperWidth_ = width;
  paperLength_ = length;
}

void ApiControlSetPoster::OnPaint() {
  PAINTSTRUCT paint{};
  HDC hdc = BeginPaint(hWnd_, &paint);
  if (hdc == nullptr) return;
  RECT shown{};
  if (IntersectRect(&shown, &paint.rcPaint, &previewRect_)) DrawPreview(hdc);
  DrawLogo(hdc);
  EndPaint(hWnd_, &paint);
}

void ApiControlSetPoster::DrawPreview(HDC hdc) {
  const RECT& r = previewRect_;
  const int cw = r.right - r.left, ch = r.bottom - r.top;
  if (cw <= 0 || ch <= 0) return;
  HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
  FillRect(hdc, &r, grey);
  DeleteObject(grey);
  // Both sides are held at 1 or more because they are divisors below; a layout without columns or
  // rows is drawn as one sheet.
  const DWORD c = std::clamp<DWORD>(PosterColumns(layout_), 1, POSTER_MAX_SIDE);
  const DWORD rows = std::clamp<DWORD>(PosterRows(layout_), 1, POSTER_MAX_SIDE);
  const bool portrait = devMode_ == nullptr || devMode_->dmOrientation == DMORIENT_PORTRAIT;
  const auto box = qv::poster::FitPreviewBox(cw - 41, ch - 50, paperWidth_, paperLength_, portrait);
  int x0 = r.left + std::max(0, static_cast<int>((cw - box.width) / 2));
  int y0 = r.top + std::max(0, static_cast<int>((ch - box.height) / 2));
  // Tiles stand 4 pixels apart, which the centring above leaves out. Moving back by half of all
  // gaps corrects it: 3 columns have 8 pixels of gaps, so x0 moves 4 to the left.
  x0 -= static_cast<int>(2 * c - 2);
  y0 -= static_cast<int>(2 * rows - 2);
  HBRUSH paper = CreateSolidBrush(RGB(255, 255, 255));
  HBRUSH edge = CreateSolidBrush(RGB(0, 0, 0));
  const PngPicture picture = SamplePicture(instance_, baseFeatures_);
  const int bw = picture.width, bh = picture.height;
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, RGB(255, 255, 255));
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  const LOGFONTW numbers =
      qv::poster::TileNumberFont(metrics.lfMenuFont, ansiSheet_, static_cast<int>(c), static_cast<int>(rows));
  HFONT font = CreateFontIndirectW(&numbers);
  HGDIOBJ oldFont = font != nullptr ? SelectObject(hdc, font) : nullptr;
  // Counts from 1 row by row, the numbering a tile list uses: with 3 columns, the middle tile of
  // the second row is 5.
  int t = 1;
  for (DWORD j = 0; j < rows; ++j) {
    double a = 0;
    for (DWORD i = 0; i < c; ++i, ++t) {
      RECT tile{};
      tile.left = static_cast<LONG>(x0 + 4 * static_cast<int>(i) + a);
      tile.top = static_cast<LONG>(y0 + 4 * static_cast<int>(j) + j * box.height / rows);
      tile.right = tile.left + static_cast<LONG>(box.width / c);
      tile.bottom = tile.top + static_cast<LONG>(box.height / rows);
      FillRect(hdc, &tile, paper);
      if (bw > 0 && bh > 0) {
        // Multiplying before dividing spreads the cuts over the picture: at 100 pixels and 3
        // columns the parts start at 0, 33 and 66, each 33 wide.
        const PngPicture part = Part(picture, static_cast<int>(i) * bw / static_cast<int>(c),
                                     static_cast<int>(j) * bh / static_cast<int>(rows), bw / static_cast<int>(c),
                                     bh / static_cast<int>(rows));
        part.Draw(hdc, tile.left, tile.top, tile.right - tile.left, tile.bottom - tile.top);
      }
      FrameRect(hdc, &tile, edge);
      // The running offset is cut to whole pixels at each step: a box 100 wide in 3 columns gives
      // 0, 33 and 66, and with the gaps the tiles start at x0, x0 + 37 and x0 + 74.
      a = static_cast<double>(static_cast<LONG>(box.width / c + a));
      if (c != 1 && rows != 1) {
        const POINT at = qv::poster::TileNumberOrigin(x0, y0, static_cast<int>(i), static_cast<int>(j), t, box.width,
                                                      box.height, static_cast<int>(c), static_cast<int>(rows));
        char number[8];
        const int len = std::snprintf(number, sizeof number, "%d", t);
        const std::u16string wide(number, number + len);
        TextOutW(hdc, at.x, at.y, wide.c_str(), len);
      }
    }
  }
  if (font != nullptr) {
    // The old font goes back first, since a font must not be deleted while it is selected into a
    // device context.
    SelectObject(hdc, oldFont);
    DeleteObject(font);
  }
  DeleteObject(paper);
  DeleteObject(edge);
}

void ApiControlSetPoster::DrawLogo(HDC hdc) {
  DWORD flags = 0;
  if (baseFeatures_ != nullptr) std::memcpy(&flags, baseFeatures_ + 190, sizeof flags);
  if ((flags & (1u << 27)) != 0) return;  // models sold without the maker's mark
  qv::fm::DrawCenteredBitmap(hWnd_, hdc, kLogoBitmap, kLogo);
}

INT_PTR ApiControlSetPoster::OnPageMessage(HWND, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND:
      // Commands that arrive before InitPage has finished come from filling the controls and are
      // swallowed, so they neither change the copies nor mark the page as changed.
      if (initialised_) OnCommand(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_PAINT:
      OnPaint();
      return TRUE;
    case WM_HELP:
    case WM_CONTEXTMENU: return TRUE;
    default: return FALSE;
  }
}
