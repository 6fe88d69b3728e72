// The special sheets of the PCL XL page flow: covers fed from their own source or media type,
// the page that continues on a cover, the backing sheets of transparency interleaving and the
// blank pages the job inserts under smart duplex.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "CApiPrinterData.h"
#include "CPdlPclXL.h"
#include "main_private_data.h"
#include "printer_setup.h"

namespace {

constexpr DWORD kMainReverseOrder = 1u << 12;
constexpr DWORD kSetupSmartDuplex = 1u << 19;
constexpr DWORD kSetupRasterMode = 1u << 0;

}  // namespace

// Only the exact name "Auto" is dropped, and only with bit 2 of pclxlOptions set. "None", other
// names and null pass through unchanged.
const char* CPdlPclXL::AutoRule(const char* name) const {
  const PRINTER_SETUP_BLOCK* s = SetupOf(m_pJob);
  const bool noAutoSwitch = s != nullptr && (s->pclxlOptions & (1u << 2)) != 0;
  if (name != nullptr && noAutoSwitch && std::strcmp(name, "Auto") == 0) return nullptr;
  return name;
}

const char* CPdlPclXL::DefaultMediaTypeName() const { return (Base32(210) & (1u << 27)) ? "None" : "Auto"; }

// Bit 0 of interleaveSourceA says a type was chosen and the bits above hold its code: 7 means
// chosen, code 3. The fixed name for level 11 comes first and bypasses AutoRule.
const char* CPdlPclXL::BackingMediaTypeName() const {
  if (Level11()) return "Plain";
  const MAIN_PRIVATE_DATA* m = MainOf(m_pJob);
  if (m != nullptr && (m->interleaveSourceA & 1)) return AutoRule(GetMediaTypeName(m->interleaveSourceA >> 1, BaseFeatures()));
  return AutoRule(DefaultMediaTypeName());
}

// Works out the cover choice that BeginSpecialSheet uses for the same page, so it must run before
// it. On a page that continues a cover it leaves m_bCoverPage false, because that page takes its
// type and source from what CoverBookkeeping saved.
void CPdlPclXL::DecideCover(UINT flags) {
  m_dwPageState &= ~PS_BACK_COVER;
  m_pCoverMediaType = nullptr;
  m_nCoverSource = 0;
  m_bCoverPage = false;
  if ((m_dwPageState & PS_COVER_CONTINUES) || (flags & (PAGE_FLAG_COVER | PAGE_FLAG_INSERT)) == 0) return;
  const MAIN_PRIVATE_DATA* m = MainOf(m_pJob);
  if (m == nullptr) return;
  m_bCoverPage = true;
  // The cover flag wins when a page carries both flags.
  const bool front = (flags & PAGE_FLAG_COVER) != 0;
  if (front) {
    if (m->coverOptions & (1u << 6)) m_dwPageState |= PS_PRINT_ON_COVER;
  } else {
    m_dwPageState |= PS_BACK_COVER;
    // The two fields are packed differently. insertSourceA holds print-on in bit 0, type-chosen in
    // bit 1 and the code from bit 2, so 15 means both, with code 3. coverSourceA holds type-chosen
    // in bit 0 and the code from bit 1, and the front cover's print-on bit is in coverOptions.
    if (m->insertSourceA & 1) m_dwPageState |= PS_PRINT_ON_COVER;
  }
  if (!Level11()) {
    if (front && (m->coverSourceA & 1)) m_pCoverMediaType = GetMediaTypeName(m->coverSourceA >> 1, BaseFeatures());
    if (!front && (m->insertSourceA & 2)) m_pCoverMediaType = GetMediaTypeName(m->insertSourceA >> 2, BaseFeatures());
  }
  if (m_pCoverMediaType != nullptr) {
    m_nCoverSource = (Base32(206) & (1u << 20)) ? 1 : 0;
  } else {
    // Reached at level 11 too, where no type is looked up and the source code alone selects the
    // cover.
    m_nCoverSource = GetCoverSourceCode(m_pJob, (m_dwPageState & PS_BACK_COVER) != 0);
    m_pCoverMediaType = DefaultMediaTypeName();
  }
}

// The order of the tests matters: a continued cover comes before a new cover, and both before
// transparencies. On false no sheet has been begun, and the caller has to begin the ordinary one.
bool CPdlPclXL::BeginSpecialSheet(BYTE orientation, BYTE source, int size, int duplex) {
  if (m_dwPageState & PS_COVER_CONTINUES) {
    const char* type = Level11() ? nullptr : AutoRule(GetMediaTypeName(m_nCoverMediaType, BaseFeatures()));
    // A zero cached type stands for the default name.
    if (!Level11() && m_nCoverMediaType == 0) type = AutoRule(DefaultMediaTypeName());
    BeginSheet(orientation, static_cast<BYTE>((m_dwPageState & PS_COVER_SOURCE) >> PS_COVER_SOURCE_SHIFT), size, type,
               duplex, false);
    return true;
  }
  if (m_bCoverPage) {
    const char* type = Level11() ? nullptr : AutoRule(m_pCoverMediaType);
    // A cover that is not printed on goes out with -1 in place of the job's duplex value.
    if ((m_dwPageState & PS_PRINT_ON_COVER) == 0) duplex = -1;
    BeginSheet(orientation, m_nCoverSource, size, type, duplex, (m_dwPageState & PS_BACK_COVER) != 0);
    // CoverBookkeeping does nothing unless this bit is set.
    m_dwPageState |= PS_COVER_BEGUN;
    return true;
  }
  const MAIN_PRIVATE_DATA* m = MainOf(m_pJob);
  if (m != nullptr && (m->transparencyFlags & 1)) {
    BeginTransparencyPage(orientation, source, size, duplex);
    return true;
  }
  return false;
}

void CPdlPclXL::SendBackingSheet() {
  const int size = GetPclXlMediaSize(m_pJob);
  const int duplex = static_cast<SHORT>(GetDuplexBindingSide(m_pJob));
  // The sheet is fed from the front cover's source, with orientation 0 and the job's own size and
  // duplex value.
  BeginSheet(0, GetCoverSourceCode(m_pJob, false), size, BackingMediaTypeName(), duplex, false);
  m_pPrinter->SetPageDefaultCTM();
  SetPageOrigin();
  m_pPrinter->SetClipToPage();
  m_pPrinter->SetClipMode(1);
  if (m_bCountColor) {
    char text[96];
    std::snprintf(text, sizeof text, "!R! CMNT PaperSize=%s; EXIT;", PaperSizeName().c_str());
    Comment(text);
    ++m_nMonoPages;
    Comment("!R! CMNT Page=0,1; EXIT;");
  }
  m_pPrinter->EndPage(1);
}

// The main settings are used unchecked, so call this only after the null test in
// BeginSpecialSheet. With bit 1 of transparencyFlags clear, reverse order sends a whole backing
// sheet first; with it set, page starts are divided between backing medium and transparency.
void CPdlPclXL::BeginTransparencyPage(BYTE orientation, BYTE source, int size, int duplex) {
  const MAIN_PRIVATE_DATA* m = MainOf(m_pJob);
  const bool reverse = (m->flags & kMainReverseOrder) != 0;
  const bool ontoBacking = (m->transparencyFlags & 2) != 0;
  if (reverse && !ontoBacking) SendBackingSheet();
  bool backingCopy;
  const WCHAR* name = m_pJob->GetDocumentName();
  const PAGE_INFO_PAIR* list = m_pJob->GetPageList();
  // For a document name containing ".xls" (so ".xlsx" too), the page list's flags decide, and its
  // index moves on by one with each such call. Other jobs go by the page number's parity.
  if (name != nullptr && list != nullptr && (JobOptions() & 0x100) && std::u16string_view(name).find(u".xls") != std::u16string_view::npos) {
    backingCopy = (list[m_nTransparencyListIndex].flags & PAGE_FLAG_TRANSPARENCY) == 0;
    ++m_nTransparencyListIndex;
  } else {
    backingCopy = (m_nPageNumber % 2) == 0;
  }
  // Reverse order swaps the roles. With bit 1 set, page number 4 goes on the backing medium in
  // forward order and on the transparency in reverse.
  if (reverse) backingCopy = !backingCopy;
  if (ontoBacking && backingCopy) {
    BeginSheet(orientation, GetCoverSourceCode(m_pJob, false), size, BackingMediaTypeName(), duplex, false);
  } else {
    BeginSheet(orientation, source, size, "Transparency", duplex, false);
  }
}

// Takes two calls for a cover that is printed on: the first marks it as continuing and saves its
// type and source, the second clears the cover bits. A cover that is not printed on is cleared on
// the first call.
void CPdlPclXL::CoverBookkeeping() {
  if ((m_dwPageState & PS_COVER_BEGUN) == 0) return;
  if ((m_dwPageState & PS_COVER_CONTINUES) == 0 && (m_dwPageState & PS_PRINT_ON_COVER)) {
    m_dwPageState |= PS_COVER_CONTINUES;
    const MAIN_PRIVATE_DATA* m = MainOf(m_pJob);
    const bool back = (m_dwPageState & PS_BACK_COVER) != 0;
    const BYTE chosenSource = (Base32(206) & (1u << 20)) ? 1 : 0;
    BYTE cached;
    if (Level11()) {
      cached = GetCoverSourceCode(m_pJob, back);
    } else if (!back && m != nullptr && (m->coverSourceA & 1)) {
      m_nCoverMediaType = static_cast<SHORT>(m->coverSourceA >> 1);
      cached = chosenSource;
    } else if (back && m != nullptr && (m->insertSourceA & 2)) {
      m_nCoverMediaType = static_cast<SHORT>(m->insertSourceA >> 2);
      cached = chosenSource;
    } else {
      // Zero makes BeginSpecialSheet use the default name for the continuing page.
      m_nCoverMediaType = 0;
      cached = GetCoverSourceCode(m_pJob, back);
    }
    // The old source bits must be cleared before the new value is merged in. Source 1 is stored as
    // 64, and BeginSpecialSheet shifts it back down.
    m_dwPageState = (m_dwPageState & ~PS_COVER_SOURCE) | (static_cast<DWORD>(cached) << PS_COVER_SOURCE_SHIFT);
    return;
  }
  m_dwPageState &= ~(PS_COVER_BEGUN | PS_COVER_CONTINUES | PS_PRINT_ON_COVER);
}

// Can only switch smart duplex on, and only while the counted pages stand at exactly 1. Booklets
// and covers that are printed on are left out.
void CPdlPclXL::ActivateSmartDuplex(UINT flags) {
  const MAIN_PRIVATE_DATA* m = MainOf(m_pJob);
  const PRINTER_SETUP_BLOCK* s = SetupOf(m_pJob);
  if (m == nullptr || s == nullptr || m_nCountedPages != 1) return;
  const DWORD marker = (m->flags & ((1u << 3) | kMainReverseOrder)) ? PAGE_FLAG_LAST_PAGE : PAGE_FLAG_LAST_GROUP;
  if ((flags & marker) && (s->installedOptions & kSetupSmartDuplex) && (m->duplexFlags & 1) &&
      (m->bookletFlags & 1) == 0 && (m_dwPageState & PS_PRINT_ON_COVER) == 0) {
    m_bSmartDuplex = 1;
  }
}

bool CPdlPclXL::SmartDuplexSkipsStart(UINT flags) {
  if (!m_bSmartDuplex || (flags & PAGE_FLAG_BLANK_SKIPPED) == 0) return false;
  if ((flags & PAGE_FLAG_LAST_PAGE) && m_nCountedPages == 1) m_bLastBlankSeen = 1;
  if ((flags & PAGE_FLAG_COVER) && (flags & PAGE_FLAG_LAST_PAGE)) {
    // Left set here so that SmartDuplexSkipsEnd also lets the end of this kept page through.
    m_bKeepBlank = 1;
    return false;
  }
  const PRINTER_SETUP_BLOCK* s = SetupOf(m_pJob);
  if (s != nullptr && (s->pdlFlags & kSetupRasterMode)) {
    m_bKeepBlank = 1;
    if (flags & PAGE_FLAG_LAST_PAGE) m_bBlankZeroCopies = 1;
    return false;
  }
  return true;
}

bool CPdlPclXL::SmartDuplexSkipsEnd(BYTE endFlag) {
  if (!m_bSmartDuplex || endFlag != 1) return false;
  // Smart duplex is switched off after the last blank, but the result below still covers this
  // page, so its end is skipped whenever its start was.
  if (m_bLastBlankSeen) m_bSmartDuplex = 0;
  return m_bKeepBlank == 0;
}
