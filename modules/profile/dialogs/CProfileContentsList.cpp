#include "CProfileContentsList.h"

#include <algorithm>
#include <cstring>

#include "CApiPrinterData.h"
#include "CApiUIManager.h"
#include "CControlSetProfil.h"
#include "JWPROFQVP.h"
#include "ProfileValueRules.h"
#include "platform/commctrl.h"
#include "platform/text.h"
#include "printer_setup.h"

namespace profdlg {
namespace {

constexpr WORD kItemTitle = 1918, kDetailTitle = 1919;

std::u16string TextOf(CApiPrinterData* pd, WORD id) {
  WCHAR buf[260] = {};
  if (pd == nullptr || pd->GetString(id, buf, 260, nullptr, false, 0) <= 0) return {};
  return buf;
}

}  // namespace

CProfileContentsList::CProfileContentsList() = default;

CProfileContentsList::~CProfileContentsList() = default;

void CProfileContentsList::Bind(CApiCtrlSetCollection* pCollection, HWND hList) {
  m_pCollection = pCollection;
  m_hList = hList;
  CApiPrinterData* pd = pCollection != nullptr ? pCollection->GetPrinterData() : nullptr;
  m_pBaseFeatures = pd != nullptr ? pd->GetBaseFeatures() : nullptr;
  m_wLanguage = pd != nullptr ? pd->GetUserLanguage() : 9;
  m_nCodePage = qv::profile::ContentsCodePage(m_wLanguage);
  m_bRightToLeft = qv::profile::IsRightToLeftLanguage(m_wLanguage);
}

std::string CProfileContentsList::ToNarrow(const std::u16string& text, size_t room) const {
  // Whole characters only: the text is shortened until its narrow form fits.
  std::u16string t = text;
  for (;;) {
    const int need = WideCharToMultiByte(m_nCodePage, 0, t.data(), static_cast<int>(t.size()), nullptr, 0, nullptr,
                                         nullptr);
    if (need >= 0 && static_cast<size_t>(need) < room) {
      std::string out(static_cast<size_t>(need), '\0');
      if (need > 0) {
        WideCharToMultiByte(m_nCodePage, 0, t.data(), static_cast<int>(t.size()), out.data(), need, nullptr, nullptr);
      }
      return out;
    }
    if (t.empty()) return {};
    // Never split a surrogate pair.
    const size_t cut = t.size() >= 2 && (t.back() & 0xFC00) == 0xDC00 ? 2 : 1;
    t.resize(t.size() - cut);
  }
}

std::u16string CProfileContentsList::ToWide(const char* text) const {
  if (text == nullptr) return {};
  const int len = static_cast<int>(strnlen(text, 16384));
  std::vector<WCHAR> out(static_cast<size_t>(len) + 1, 0);
  const int n = MultiByteToWideChar(m_nCodePage, 0, text, len, out.data(), len + 1);
  return std::u16string(out.data(), n > 0 ? static_cast<size_t>(n) : 0);
}

namespace {
constexpr int kItemWidth = 110;  // pixels: the item column, widened to its longest text
}  // namespace

bool CProfileContentsList::InsertColumns(HWND hList) {
  CApiPrinterData* pd = m_pCollection != nullptr ? m_pCollection->GetPrinterData() : nullptr;
  CApiUIManager* host = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
  const bool ansi = host != nullptr && host->GetSheetKind() == 3;
  static constexpr struct {
    WORD text;
    int width;
  } kColumns[] = {{kItemTitle, kItemWidth}, {kDetailTitle, 180}};
  for (int i = 0; i < 2; ++i) {
    std::u16string wide = TextOf(pd, kColumns[i].text);
    std::string narrow = ToNarrow(wide, 260);
    LRESULT r;
    if (ansi) {
      LVCOLUMNA c{};
      c.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
      c.fmt = LVCFMT_LEFT;
      c.cx = kColumns[i].width;
      c.pszText = narrow.data();
      c.iSubItem = i;
      r = SendMessageA(hList, LVM_INSERTCOLUMNA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&c));
    } else {
      LVCOLUMNW c{};
      c.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
      c.fmt = LVCFMT_LEFT;
      c.cx = kColumns[i].width;
      c.pszText = wide.data();
      c.iSubItem = i;
      r = SendMessageW(hList, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&c));
    }
    if (r == -1) return false;
  }
  return true;
}

void CProfileContentsList::Clear(HWND hList) {
  if (hList != nullptr) SendMessageW(hList, LVM_DELETEALLITEMS, 0, 0);
  m_pRows.reset();
  m_nRows = 0;
}

bool CProfileContentsList::AddRow(HWND hList, const char* pszItem, const char* pszDetail) {
  // The table holds 128 rows; later rows are dropped.
  if (m_nRows >= kContentsRowsMax) return false;
  if (!m_pRows) m_pRows = std::make_unique<CONTENTS_ROW[]>(kContentsRowsMax);
  CONTENTS_ROW& row = m_pRows[m_nRows];
  std::memset(&row, 0, sizeof row);
  auto copy = [&](char* to, const char* from) {
    if (from == nullptr) return;
    // The rows arrive worded (hot-key markers gone) and cut at a character boundary; a longer
    // text is cut here as a last guard.
    const std::string n = ToNarrow(ToWide(from), sizeof row.szItem);
    std::memcpy(to, n.data(), n.size());
  };
  copy(row.szItem, pszItem);
  copy(row.szDetail, pszDetail);
  if (hList != nullptr) {
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = m_nRows;
    item.pszText = LPSTR_TEXTCALLBACKA;
    item.lParam = reinterpret_cast<LPARAM>(&row);
    if (SendMessageA(hList, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)) == -1) return false;
    // The detail column asks for its text as well.
    LVITEMA detail{};
    detail.iSubItem = 1;
    detail.pszText = LPSTR_TEXTCALLBACKA;
    SendMessageA(hList, LVM_SETITEMTEXTA, static_cast<WPARAM>(m_nRows), reinterpret_cast<LPARAM>(&detail));
  }
  ++m_nRows;
  return true;
}

JWPROFQVP* CProfileContentsList::GetProfileStore() {
  if (!m_pStore && m_pCollection != nullptr) {
    CApiPrinterData* pd = m_pCollection->GetPrinterData();
    if (pd == nullptr) return nullptr;
    m_pStore = std::make_unique<JWPROFQVP>(nullptr, pd->GetFullPrinterName(), INVALID_HANDLE_VALUE, m_pCollection);
  }
  return m_pStore.get();
}

const std::vector<BYTE>& CProfileContentsList::DefaultDevMode() {
  if (m_bDefaultRead) return m_default;
  m_bDefaultRead = true;
  CApiPrinterData* pd = m_pCollection != nullptr ? m_pCollection->GetPrinterData() : nullptr;
  if (pd == nullptr) return m_default;
  // In the explorer the printer data's handle serves; elsewhere the store opens the printer.
  HANDLE h = INVALID_HANDLE_VALUE;
  if (auto* own = dynamic_cast<CControlSetProfil*>(m_pCollection)) {
    if (own->Panel().Initialised() && !own->Panel().IsNotExplorer()) h = pd->GetPrinterHandle();
  }
  JWPROFQVP store(nullptr, pd->GetFullPrinterName(), h, m_pCollection);
  const DWORD size = store.GetDefaultDevModeSize();
  if (size == 0) return m_default;
  m_default.assign(size, 0);
  if (store.GetDefaultDevMode(m_default.data()) == 0 || !qv::profile::IsWholeDevMode(m_default)) m_default.clear();
  return m_default;
}

std::vector<BYTE> CProfileContentsList::LoadProfileDevMode(const char* pszProfile, int number, const char* pszValue) {
  CApiPrinterData* pd = m_pCollection != nullptr ? m_pCollection->GetPrinterData() : nullptr;
  JWPROFQVP* store = GetProfileStore();
  DEVMODEW* cur = pd != nullptr ? pd->GetDevModeW() : nullptr;
  if (store == nullptr || cur == nullptr) return {};
  DWORD size = 0;
  store->LoadProfileRegValue(pszProfile, number, pszValue, nullptr, &size, nullptr);
  if (size == 0) return {};
  const size_t curTotal = size_t(cur->dmSize) + cur->dmDriverExtra;
  const size_t room = std::max<size_t>({size, store->GetDefaultDevModeSize(), curTotal});
  std::vector<BYTE> buf(room, 0);
  DWORD cb = size, type = 0;
  if (store->LoadProfileRegValue(pszProfile, number, pszValue, buf.data(), &cb, &type) == 0) return {};
  if (size < room && size >= sizeof(DEVMODEW)) {
    // A short one is enlarged in memory only: showing a profile stores nothing (applying it
    // fits its sections itself).
    auto* dm = reinterpret_cast<DEVMODEW*>(buf.data());
    if (dm->dmSize == cur->dmSize) dm->dmDriverExtra = std::max(dm->dmDriverExtra, cur->dmDriverExtra);
  }
  if (!qv::profile::IsWholeDevMode(buf)) return {};
  const auto* dm = reinterpret_cast<const DEVMODEW*>(buf.data());
  if (dm->dmSize != cur->dmSize) return {};
  AdaptProfileDevMode(buf, number);
  return buf;
}

void CProfileContentsList::AdaptProfileDevMode(std::vector<BYTE>& devmode, int number) {
  auto* own = dynamic_cast<CControlSetProfil*>(m_pCollection);
  if (own == nullptr || devmode.size() < sizeof(DEVMODEW)) return;
  ApiControlSetProfil& p = own->Panel();
  if (!p.Initialised()) p.InitProfileState(nullptr, true);
  auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
  p.RestorePrintSize(dm);
  p.RestoreLeanTone(dm);
  p.RestorePaperSize(dm);
  p.RestoreBlackAndWhiteLock(dm);
  // The factory profile keeps the sections it gains; a user profile is completed in memory.
  p.RestorePlugIns(dm, static_cast<DWORD>(number));
}

qv::profile::ContentsContext CProfileContentsList::Context() const {
  qv::profile::ContentsContext ctx;
  ctx.pd = m_pCollection != nullptr ? m_pCollection->GetPrinterData() : nullptr;
  ctx.host = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
  ctx.baseFeatures = m_pBaseFeatures;
  ctx.language = m_wLanguage;
  if (const PRINTER_SETUP_BLOCK* setup = ctx.pd != nullptr ? ctx.pd->GetPrinterSetup() : nullptr) {
    ctx.displayUnit = setup->measurementUnits;
    ctx.pdlCode = setup->pdlCode;
    ctx.blackAndWhiteLock = IsProfileLockOn(setup, PROFILE_LOCK_BLACKNWHITE);
  }
  return ctx;
}

bool CProfileContentsList::CollectRows(const char* pszProfile, int number, const char* pszDescription,
                                       std::vector<qv::profile::ContentsRow>& rows, std::string* error, bool summary) {
  rows.clear();
  CApiPrinterData* pd = m_pCollection != nullptr ? m_pCollection->GetPrinterData() : nullptr;
  auto fail = [&](const char* why) {
    if (error != nullptr) *error = why;
    return false;
  };
  if (pd == nullptr) return fail("no printer data");
  const std::vector<BYTE>& def = DefaultDevMode();
  std::vector<BYTE> shown;
  if (pszProfile != nullptr && *pszProfile != 0) {
    shown = LoadProfileDevMode(pszProfile, number, qv::profile::kDevModeValue);
  } else if (DEVMODEW* cur = pd->GetDevModeW()) {
    const auto* at = reinterpret_cast<const BYTE*>(cur);
    shown.assign(at, at + size_t(cur->dmSize) + cur->dmDriverExtra);
  }
  const qv::profile::ContentsContext ctx = Context();
  const std::u16string description = ToWide(pszDescription);
  if (!qv::profile::IsWholeDevMode(shown)) {
    // The header rows still show; the settings cannot.
    rows = summary ? qv::profile::BuildSummaryRows(ctx, {}, {}, description)
                   : qv::profile::BuildContentsRows(ctx, {}, {}, description);
    return fail(pszProfile != nullptr && *pszProfile != 0 ? "the profile has no readable DEVMODE of this printer"
                                                          : "the printer has no current DEVMODE");
  }
  const std::vector<BYTE>& against = def.empty() ? shown : def;
  rows = summary ? qv::profile::BuildSummaryRows(ctx, shown, against, description)
                 : qv::profile::BuildContentsRows(ctx, shown, against, description);
  return true;
}

void CProfileContentsList::FillProfileContentsList(HWND hList, const char* pszProfile, int number,
                                                   const char* pszDescription) {
  Fill(hList, pszProfile, number, pszDescription, false);
}

void CProfileContentsList::FillProfileSummary(HWND hList, const char* pszProfile, int number,
                                              const char* pszDescription) {
  Fill(hList, pszProfile, number, pszDescription, true);
}

void CProfileContentsList::Fill(HWND hList, const char* pszProfile, int number, const char* pszDescription,
                                bool summary) {
  if (hList != nullptr) m_hList = hList;
  Clear(m_hList);
  std::vector<qv::profile::ContentsRow> rows;
  CollectRows(pszProfile, number, pszDescription, rows, nullptr, summary);
  for (const auto& r : rows) {
    const std::string item = ToNarrow(r.item, sizeof(CONTENTS_ROW::szItem));
    const std::string detail = ToNarrow(r.detail, sizeof(CONTENTS_ROW::szDetail));
    AddRow(m_hList, item.c_str(), detail.c_str());
  }
  if (m_hList != nullptr && m_nRows > 0) {
    // The item column takes its longest text whole (the header row "[ Custom Settings ]"
    // among them) and is never narrower than its own width.
    SendMessageW(m_hList, LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE_USEHEADER);
    if (SendMessageW(m_hList, LVM_GETCOLUMNWIDTH, 0, 0) < kItemWidth) SendMessageW(m_hList, LVM_SETCOLUMNWIDTH, 0, kItemWidth);
    LVITEMW state{};
    state.stateMask = LVIS_FOCUSED;
    state.state = LVIS_FOCUSED;
    SendMessageW(m_hList, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
    UpdateWindow(m_hList);
  }
}


bool CProfileContentsList::AnswerDispInfo(LPARAM lParam, bool ansi) const {
  const auto* h = reinterpret_cast<const NMHDR*>(lParam);
  if (h == nullptr) return false;
  // The requested column's text of the row record, at most the request's room.
  auto answer = [](auto* n, auto copy) {
    const auto* row = reinterpret_cast<const CONTENTS_ROW*>(n->item.lParam);
    if (row == nullptr || (n->item.mask & LVIF_TEXT) == 0 || n->item.pszText == nullptr || n->item.cchTextMax <= 0) {
      return;
    }
    copy(n->item.iSubItem == 0 ? row->szItem : row->szDetail, n->item.pszText,
         static_cast<size_t>(n->item.cchTextMax) - 1);
  };
  if (h->code == LVN_GETDISPINFOW && !ansi) {
    answer(reinterpret_cast<NMLVDISPINFOW*>(lParam), [&](const char* text, WCHAR* out, size_t room) {
      const std::u16string w = ToWide(text);
      const size_t len = std::min(w.size(), room);
      std::memcpy(out, w.data(), len * sizeof(WCHAR));
      out[len] = 0;
    });
    return true;
  }
  if (h->code == LVN_GETDISPINFOA && ansi) {
    answer(reinterpret_cast<NMLVDISPINFOA*>(lParam), [](const char* text, char* out, size_t room) {
      const size_t len = std::min(strnlen(text, 255), room);
      std::memcpy(out, text, len);
      out[len] = 0;
    });
    return true;
  }
  return false;
}

}  // namespace profdlg
