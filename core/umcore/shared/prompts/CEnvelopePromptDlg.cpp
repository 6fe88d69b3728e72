#include "prompts/CEnvelopePromptDlg.h"

#include <cstring>

#include "devmode/BaseFeatures.h"
#include "devmode/CPrinterCommonData.h"
#include "main_private_data.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/gdi_text.h"
#include "platform/sysparams.h"
#include "platform/text.h"
#include "printer_setup.h"
#include "prompts/PromptCommon.h"
#include "ui/DialogUtil.h"

using namespace qv::prompts;

namespace {

constexpr int kPictureSize = 200;
constexpr COLORREF kColor1 = 0xC19762;
constexpr COLORREF kColor2 = 0xB4E119;
constexpr COLORREF kDisabledGrey = 0x646464;
constexpr DWORD kBinReassignment = 1u << 8;


}  // namespace

CEnvelopePromptDlg::CEnvelopePromptDlg() = default;
CEnvelopePromptDlg::~CEnvelopePromptDlg() = default;

WORD CEnvelopePromptDlg::ChooseTemplate(WORD language, bool vista) {
  switch (language & 0xFF) {
    case 1:
    case 13: return 164;
    case 17: return 162;
    case 18:
    case 192:
    case 193: return 161;
    default: return vista && IsSegoeLanguage(language) ? 163 : 161;
  }
}

WORD CEnvelopePromptDlg::InstructionText(WORD modelCode, WORD kind) {
  if (modelCode == 37 || modelCode == 38 || (modelCode == 41 && kind == 2)) return 8916;
  return 8911;
}

INT_PTR CEnvelopePromptDlg::DoModal(HWND owner, HMODULE resourceModule, CApiPrinterData* pd) {
  if (pd == nullptr) return 0;
  m_pd = pd;
  m_setup = pd->GetPrinterSetup();
  m_devmode = pd->GetDevModeW();
  m_language = static_cast<WORD>(PromptLanguage(pd) & 0xFF);
  m_model = Model3DOf(pd->GetBaseFeatures());
  m_template = ChooseTemplate(PromptLanguage(pd), IsVistaOrLater());
  return DialogBoxParamW(reinterpret_cast<HINSTANCE>(resourceModule), MAKEINTRESOURCEW(m_template), owner, DlgProc,
                         reinterpret_cast<LPARAM>(this));
}

INT_PTR CEnvelopePromptDlg::DlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = PromptOf<CEnvelopePromptDlg>(hDlg, msg, lParam);
  if (msg == WM_INITDIALOG && self != nullptr) {
    self->m_hDlg = hDlg;
    self->OnInitDialog();
    return TRUE;
  }
  if (self == nullptr) return FALSE;
  switch (msg) {
    case WM_PAINT: self->OnPaint(); return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(hDlg, LOWORD(wParam));
      return TRUE;
    case WM_HELP:
    case WM_CONTEXTMENU: return TRUE;
    default: return FALSE;
  }
}

void CEnvelopePromptDlg::OnInitDialog() {
  HWND d = m_hDlg;
  const WORD modelCode = static_cast<WORD>(qv::devmode::BaseFeature(m_pd->GetBaseFeatures(), "ExtGroupIDValue"));
  SetControlText(d, kHeading, m_pd, 8910);
  SetControlText(d, kInstruction, m_pd, InstructionText(modelCode, m_model.family));
  SetControlText(d, IDOK, m_pd, 915);
  SetControlText(d, IDCANCEL, m_pd, 916);
  DialogUtil::GetControlRect(d, kPicture, &m_rect);
  SetWindowTextW(d, PromptText(m_pd, 8912).c_str());
  Present(d);
  DialogUtil(m_pd, PromptCodePage(m_language)).AdjustLayoutForLanguage(d, LayoutDialog::kEnvelopePrompt, true, m_language);
  Load3D();
}

void CEnvelopePromptDlg::Load3D() {
  m_pictureOn = false;
  const WCHAR* dir = m_pd->GetDriverDirectory();
  const WCHAR* driver = m_pd->GetDriverName();
  // The universal driver has no picture of one model.
  if (dir == nullptr || (driver != nullptr && qv::Utf8FromU16(driver).find("Universal") != std::string::npos)) return;
  const int mode = m_lib.LoadForPrompt(dir);
  if (mode == 0) return;
  m_lib.CreateBmp(mode == 2 ? 1 : 2);
  m_pictureOn = Start();
}

DWORD CEnvelopePromptDlg::InstalledOptions() {
  if (m_setup == nullptr) return 0;
  if (!m_common) {
    m_common = std::make_unique<CPrinterCommonData>();
    m_common->Bind(m_pd);
  }
  OPTION_ENTRY* options = nullptr;
  int count = 0;
  DWORD word = 0;
  if (m_common->GetPrinterSetUpList(&options, &count)) word = m_common->GetInstalledFeatureFlags(options, count, false);
  COMMON_ITEM* sources = nullptr;
  int sourceCount = 0;
  if (!m_common->GetMediaSourceList(&sources, &sourceCount)) return 0;
  m_common->SetMediaSourceInstallFlag(sources, sourceCount, m_setup->installedOptionMask);
  return m_common->GetInstalledFeatureFlags2(sources, sourceCount, word);
}

WORD CEnvelopePromptDlg::JobSource() const {
  WORD source = m_devmode != nullptr ? static_cast<WORD>(m_devmode->dmDefaultSource) : 0;
  if (m_setup != nullptr && (m_setup->installedOptions & kBinReassignment) != 0) {
    const WORD mapped = m_pd->GetReassignedBin(source);
    if (mapped != 0xFFFF) source = mapped;
  }
  return source;
}

bool CEnvelopePromptDlg::Start() {
  const std::u16string dir = m_pd->GetDriverDirectory();
  m_lib.SetDataPath(nullptr, qv::CodePageFromU16(CP_ACP, dir).c_str());
  const DWORD options = InstalledOptions();
  if (m_model.family == 0 || m_model.generation == 0) return false;
  m_lib.SetPicture(nullptr, m_model.family, m_model.generation, options, m_model.colorScheme);
  m_lib.SetColor(nullptr, 1, kColor1);
  m_lib.SetColor(nullptr, 2, kColor2);
  if (m_lib.CanPlaceCamera()) {
    CAMERA_3D camera = MediaCamera(m_model.family, m_model.generation);
    // The envelope view shows this model from its left side.
    if (m_model.family == 1 && m_model.generation == 16) camera.leftSide = true;
    if (camera.leftSide) m_lib.ShowLeftSide(nullptr);
    if (camera.distance) m_lib.SetDistance(nullptr, *camera.distance);
  }
  m_lib.SetOption(nullptr, 16);
  const WORD modelCode = static_cast<WORD>(qv::devmode::BaseFeature(m_pd->GetBaseFeatures(), "ExtGroupIDValue"));
  if (modelCode == 33 || modelCode == 34) {
    m_lib.SetAlert(m_hDlg, 60001);
  } else if (modelCode == 37 || modelCode == 38) {
    m_lib.SetAlert(m_hDlg, 40034);
  } else if (modelCode == 41 && m_model.family == 2) {
    m_lib.SetMotionID(nullptr, 27);
    m_lib.SetCameraID(nullptr, 5);
  } else {
    m_lib.SetAlert(m_hDlg, 0);
  }
  const DWORD installed = m_setup != nullptr ? m_setup->installedOptionMask : 0;
  if (const std::optional<DWORD> part = SourcePart(m_model, installed, JobSource())) {
    m_lib.SetHighlight(nullptr, m_part, *part);
    m_part = *part;
  }
  m_picture = m_lib.GetBitmap(kPictureSize, kPictureSize);
  return true;
}

void CEnvelopePromptDlg::OnPaint() {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(m_hDlg, &ps);
  if (dc == nullptr) return;
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  FillRect(dc, &m_rect, black);
  const int height = m_rect.bottom - m_rect.top;
  if (m_pictureOn && !m_picture.empty()) {
    DrawTq3dBitmap(dc, m_rect, m_picture);
  } else {
    HFONT font = CreateFontW(20, 0, 0, 0, 600, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, u"Arial");
    HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kDisabledGrey);
    const std::u16string top = PromptText(m_pd, 25), bottom = PromptText(m_pd, 26);
    RECT upper{m_rect.left, m_rect.top, m_rect.right, m_rect.top + height / 2 - 10};
    RECT lower{m_rect.left, m_rect.top + height / 2 + 10, m_rect.right, m_rect.bottom};
    DrawTextW(dc, top.c_str(), -1, &upper, DT_CENTER | DT_BOTTOM | DT_SINGLELINE);
    DrawTextW(dc, bottom.c_str(), -1, &lower, DT_CENTER | DT_TOP | DT_SINGLELINE);
    if (old != nullptr) SelectObject(dc, old);
    if (font != nullptr) DeleteObject(font);
  }
  EndPaint(m_hDlg, &ps);
}
