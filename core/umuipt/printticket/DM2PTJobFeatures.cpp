// The job, imaging, colour, accounting and storage features of a ticket.
#include "DM2PTWriters.h"

using namespace qv::dm2pt;

namespace {

constexpr DWORD kEdgeSmoothing = 1u << 4;
constexpr DWORD kMailboxPrompt = 1u << 26;

}  // namespace

// The argument picks the feature, and most cases cut a bit field out of the main section and map
// it to an option name. S_FALSE means there was nowhere to write or no main section; S_OK without
// a selected option means the feature does not apply or its value has no option.
HRESULT IQvDM2PT::WriteJobFeature(const DM2PT_ARGS& a) {
  if (!a.out || !a.element) return S_FALSE;
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  const BYTE* base = m_pPrinterData->GetBaseFeatures();
  const PRINTER_SETUP_BLOCK* setup = m_pPrinterData->GetPrinterSetup();
  if (!m) return S_FALSE;
  const DWORD barcode = m->dword480;
  switch (static_cast<JOB_FEATURE>(a.arg)) {
    case JF_OUTPUT_OPTIMIZATION: {
      // Bits 6 to 9 hold the choice: 0x40 gives 1, portability. Values from 2 up have no option,
      // so none is selected.
      const int v = (m->imageOptions >> 6) & 0xF;
      if (v > 1) return S_OK;
      return SelectPsk(a, v == 0 ? u"OptimizeForSpeed" : u"OptimizeForPortability");
    }
    case JF_LEAN_TONE: {
      // Bits 20 to 23 hold the level. 0x200000 gives 2, LeanTone75; 0 and anything above 3 count
      // as off.
      const int v = (m->flags >> 20) & 0xF;
      if (v == 1) return SelectPsk(a, K(PTK_ON));
      if (v == 2) return SelectOwn(a, u"LeanTone75");
      if (v == 3) return SelectOwn(a, u"LeanTone50");
      return SelectPsk(a, K(PTK_OFF));
    }
    case JF_JOB_NAME:
      return SelectOwn(a, (m->jobNameFlags & 1u) ? K(PTK_CUSTOMJOBNAME) : K(PTK_APPLICATIONDEFINED));
    case JF_PAGE_INSERT: {
      static const WCHAR* const kKinds[] = {u"BlankPageInsert", u"PrintFront", u"PrintBack", u"PrintBoth"};
      // Bit 0 switches inserts on and bits 1 and 2 choose the kind, so a value of 5 gives index 2,
      // PrintBack. The mask of 3 keeps the index inside the four names.
      if (!(m->pageInsertFlags & 1u)) return SelectOwn(a, K(PTK_NOPAGEINSERT));
      return SelectOwn(a, kKinds[(m->pageInsertFlags >> 1) & 3u]);
    }
    case JF_INTERLEAVING:
      if (!(m->transparencyFlags & 1u)) return SelectOwn(a, K(PTK_NOINTERLEAVING));
      return SelectOwn(a, (m->transparencyFlags & 2u) ? u"PrintBacking" : u"BlankInterleaving");
    case JF_STORAGE: {
      // The position in this table is the storage mode number, so the null at 4 must stay to keep
      // the later names in place.
      static const WCHAR* const kModes[] = {u"QuickCopy",      u"ProofHold", u"JobStorage",    u"PrivatePrint",
                                            nullptr,           u"Temporary", u"Permanent",     u"VirtualMailBox",
                                            u"TrellanPrintBox", u"FormGallery", u"UserBox"};
      const DWORD mode = JobStorageMode(m);
      // The range test has to come before the table is read. Storage that is off, a mode above 10
      // and the unused mode 4 all end as None.
      if (!JobStorageOn(base, m) || mode > 10 || !kModes[mode]) return SelectPsk(a, K(PTK_NONE));
      return SelectOwn(a, kModes[mode]);
    }
    case JF_VMB_PROMPT:
      return SelectOnOff(a, m->flags & kMailboxPrompt);
    case JF_GLOSS:
      return SelectOnOff(a, m->colorModeFlags & (1u << 5));
    case JF_SEPARATION:
      // Offset is tested first, so it wins if both separation flags are set.
      if (m->flags & MAIN_FLAG_SEPARATION_OFFSET) return SelectOwn(a, K(PTK_SEPARATION_OFFSET));
      if (m->flags & MAIN_FLAG_SEPARATION_ROTATE) return SelectOwn(a, K(PTK_SEPARATION_ROTATE));
      return SelectPsk(a, K(PTK_OFF));
    case JF_BARCODE:
      if (!(barcode & 1u)) return SelectPsk(a, K(PTK_NONE));
      return SelectOwn(a, (barcode & 2u) ? u"AllPages" : u"FirstPageOnly");
    case JF_BARCODE_ID:
      return SelectOnOff(a, barcode & 4u);
    case JF_BARCODE_POSITION: {
      static const WCHAR* const kPlaces[] = {u"UpperLeft", u"UpperRight", u"LowerLeft", u"LowerRight"};
      // Bits 7 and 8 choose the corner: 0x100 gives 2, LowerLeft. The position is written even
      // when bit 0 says that no barcode is printed.
      return SelectOwn(a, kPlaces[(barcode >> 7) & 3u]);
    }
    case JF_BARCODE_ORIENTATION:
      return SelectOwn(a, (barcode & (1u << 9)) ? u"Vertical" : u"Horizontal");
    case JF_BLACK_TEXT:
      return SelectOnOff(a, m->imageOptions & 1u);
    case JF_BLACK_GRAPHICS:
      return SelectOnOff(a, m->imageOptions & (1u << 10));
    case JF_EDGE_SMOOTHING:
      return SelectOnOff(a, m->flags & kEdgeSmoothing);
    case JF_PATTERN_SCALING: {
      static const WCHAR* const kScales[] = {u"Auto", u"Coarse", u"Medium", u"Fine"};
      const int v = (m->imageOptions >> 11) & 7;
      // The field is three bits wide but there are four names, so 4 to 7 fall back to Auto instead
      // of reading past the table.
      return SelectOwn(a, kScales[v <= 3 ? v : 0]);
    }
    case JF_COLOR_PAGE_COUNT:
      // This comes from the printer's setup, not from the DEVMODE; without a setup block it is
      // off.
      return SelectOnOff(a, setup && ((setup->lockFlags >> 6) & 1u));
    case JF_TRAPPING:
      // On models without trapping the feature is left without an option rather than set to off.
      if (!Has(base, "SupportTrapping")) return S_OK;
      return SelectOnOff(a, m->trapping != 0);
  }
  return S_OK;
}

// Selects one mailbox per call. The 256 bits of dword444 mark the chosen boxes, and the shared
// counter says which set bit is wanted this time. Afterwards it holds the next position if another
// set bit follows, or 0 at the end. With bits 3 and 35 set, the first call writes VMB0003 and
// leaves 1, the second writes VMB0023 and leaves 0. Without a counter the first set bit is taken.
HRESULT IQvDM2PT::WriteMailboxList(const DM2PT_ARGS& a) {
  if (!a.out || !a.element) return S_FALSE;
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  if (!m) return S_FALSE;
  DWORD* counter = m_pMailboxCounter;
  const DWORD wanted = counter ? *counter : 0;
  int selected = -1;
  bool more = false;
  DWORD seen = 0;
  for (int word = 0; word < 8 && !more; ++word) {
    const DWORD bits = m->dword444[word];
    if (bits == 0) continue;
    for (int bit = 0; bit < 32; ++bit) {
      if (!((bits >> bit) & 1u)) continue;
      // The scan goes on past the chosen bit just far enough to learn whether another one follows.
      if (selected >= 0) {
        more = true;
        break;
      }
      if (seen == wanted) selected = word * 32 + bit;
      ++seen;
    }
  }
  if (counter) *counter = more ? wanted + 1 : 0;
  char name[16];
  // If no bit is set, or the counter points past the last one, box 0 is written and the counter
  // has gone back to 0.
  std::snprintf(name, sizeof name, "VMB%04X", static_cast<unsigned>(selected < 0 ? 0 : selected));
  return SelectOwn(a, Widen(name).c_str());
}

// Maps the colour settings to one option by fixed precedence: first the cases where correction
// cannot apply, then the flags of colorCorrection, with monitor simulation placed between the
// reproduction table and ink simulation. PrinterSettings is the answer when nothing else matches.
HRESULT IQvDM2PT::WriteColorCorrection(const DM2PT_ARGS& a) {
  if (!a.out || !a.element) return S_FALSE;
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  const PRINTER_SETUP_BLOCK* setup = m_pPrinterData->GetPrinterSetup();
  const BYTE* base = m_pPrinterData->GetBaseFeatures();
  if (!m) return S_FALSE;
  // A missing setup block counts as language 0, which none of the tests below exclude.
  const BYTE language = setup ? setup->pdlCode : 0;
  const DWORD mode = m->colorMode & 7u;
  const LONG ui = Value(base, "ColorUIType");
  if (ColorImpossible(m) || language == 4 || language == 7 || mode == 2 ||
      (mode == 1 && (ui == 2 || ui == 4 || ui == 5 || ui == 6)))
    return SelectPsk(a, K(PTK_NONE));
  const DWORD flags = m->colorCorrection;
  // The order of these tests matters because several bits can be set together. Flags of 5 take the
  // reproduction branch and never reach ink simulation, and bit 1 overrides the rest with None.
  if (flags & 2u) return SelectPsk(a, K(PTK_NONE));
  if (flags & 8u) return SelectOwn(a, u"ICM");
  if (flags & 1u) {
    switch (static_cast<SHORT>(m->colorReproduction)) {
      case 1:
        return SelectOwn(a, u"TextGraphics");
      case 2:
        return SelectOwn(a, u"TextPhotos");
      case 3:
        return SelectOwn(a, u"VividColors");
      case 10:
        return SelectOwn(a, u"Publications");
      case 11:
        return SelectOwn(a, u"LineArt");
      case 12:
        return SelectOwn(a, u"Graph");
      case 13:
        return SelectOwn(a, u"CustomTable");
      case 14:
        return SelectOwn(a, u"Pantone");
      default:
        return SelectOwn(a, u"PrinterSettings");
    }
  }
  if (m->colorAdjustOptions & 1u) {
    static const WCHAR* const kMonitors[] = {u"MonitorSimulationRGBHDTV", u"MonitorSimulationSMPTE240M",
                                             u"MonitorSimulationSonyTrinitron", u"MonitorSimulationAppleRGB",
                                             u"MonitorSimulationNTSC", u"MonitorSimulationCustom"};
    const int v = m->word424 & 0xF;
    // The stored numbers start at 1 and the table at 0, so 5 selects MonitorSimulationNTSC at
    // index 4. Zero and 7 to 15 have no entry and use the printer's settings.
    return SelectOwn(a, v >= 1 && v <= 6 ? kMonitors[v - 1] : u"PrinterSettings");
  }
  if (flags & 4u) {
    static const WCHAR* const kInks[] = {u"InkSimulationEuroscalePress", u"InkSimulationSWOPPress",
                                         u"InkSimulationTOYO", u"InkSimulationDIC"};
    const int v = m->word416 & 7;
    // Numbered from 1 like the monitors: 2 selects InkSimulationSWOPPress, while 0 and 5 to 7 fall
    // back.
    return SelectOwn(a, v >= 1 && v <= 4 ? kInks[v - 1] : u"PrinterSettings");
  }
  return SelectOwn(a, u"PrinterSettings");
}

HRESULT IQvDM2PT::WriteColorAdjustment(const DM2PT_ARGS& a) {
  if (!a.out || !a.element) return S_FALSE;
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  const PRINTER_SETUP_BLOCK* setup = m_pPrinterData->GetPrinterSetup();
  if (!m) return S_FALSE;
  const BYTE language = setup ? setup->pdlCode : 0;
  const bool available = !ColorImpossible(m);
  const bool monochrome = (m->colorMode & 7u) == 2;
  // This test must precede the monochrome one. With language 4 or 7 a monochrome job on a printer
  // that can do colour gets None, whereas a job for which colour is impossible skips this line and
  // gets Monochrome.
  if (available && (language == 4 || language == 7 || (!monochrome && m->colorAdjustSelection == 0)))
    return SelectPsk(a, K(PTK_NONE));
  if (monochrome || !available) return SelectOwn(a, K(PTK_MONOCHROME));
  if (m->colorAdjustSelection == 0) return S_OK;
  // The low two bits name the colour model. Only 1 and 3 have an option here; 0 and 2 leave the
  // feature without one.
  const DWORD mode = m->colorAdjustment & 3u;
  if (mode == 1) return SelectOwn(a, u"RGB");
  if (mode == 3) return SelectOwn(a, u"HSL");
  return S_OK;
}

// Accounting needs the model feature and bit 2 of lockFlags. A nonzero byte20 then decides alone;
// otherwise the list and the validate bit do. With lockFlags at 0x14 and byte20 at 0, a list gives
// PromptAndValidate and no list gives PromptOnly; with 0x04 the results are DisplayList and off.
HRESULT IQvDM2PT::WriteAccounting(const DM2PT_ARGS& a) {
  if (!a.out || !a.element) return S_FALSE;
  const BYTE* base = m_pPrinterData->GetBaseFeatures();
  const PRINTER_SETUP_BLOCK* setup = m_pPrinterData->GetPrinterSetup();
  if (!Has(base, "ManageCodeSupport") || !setup || !((setup->lockFlags >> 2) & 1u))
    return SelectPsk(a, K(PTK_OFF));
  const bool validate = (setup->lockFlags >> 4) & 1u;
  if (setup->byte20 != 0) return SelectOwn(a, u"UseSpecificID");
  if (setup->jobAccountingList == 0) return validate ? SelectOwn(a, u"PromptOnly") : SelectPsk(a, K(PTK_OFF));
  return SelectOwn(a, validate ? u"PromptAndValidate" : u"DisplayList");
}

HRESULT IQvDM2PT::WriteUserLogin(const DM2PT_ARGS& a) {
  if (!a.out || !a.element) return S_FALSE;
  const BYTE* base = m_pPrinterData->GetBaseFeatures();
  const PRINTER_SETUP_BLOCK* setup = m_pPrinterData->GetPrinterSetup();
  const BYTE* s = reinterpret_cast<const BYTE*>(setup);
  // The setup pointer is tested before byte 1020 is read through it, so the order of these
  // conditions must stay. A zero there turns the login off whatever the next two bytes hold.
  if (!Has(base, "UserLoginSupport") || !setup || s[1020] == 0) return SelectPsk(a, K(PTK_OFF));
  const bool prompt = s[1021] != 0, verify = s[1022] != 0;
  if (!prompt && !verify) return SelectOwn(a, u"UseSpecificUserID");
  if (!prompt) return SelectOwn(a, u"PromptOnly");
  if (!verify) return SelectOwn(a, u"VerifyUsername");
  return SelectOwn(a, u"PromptAndValidate");
}

HRESULT IQvDM2PT::WriteUserBox(const DM2PT_ARGS& a) {
  if (!a.out || !a.element) return S_FALSE;
  const MAIN_PRIVATE_DATA* m = Main(a.dm);
  const BYTE* base = m_pPrinterData->GetBaseFeatures();
  if (!m) return S_FALSE;
  // Mode 10 is UserBox in the storage table of WriteJobFeature. Under any other mode, or with
  // storage off, the box feature gets no option, so the two features agree.
  if (!Has(base, "SupportUserBox") || !JobStorageOn(base, m) || JobStorageMode(m) != 10) return S_OK;
  switch (m->word850) {
    case 1:
      return SelectOwn(a, u"UseSpecificBox");
    case 2:
      return SelectOwn(a, u"DisplayList");
    case 3:
      return SelectOwn(a, u"VerifyUsername");
    // Zero and unknown values ask the user for the box.
    default:
      return SelectOwn(a, u"PromptOnly");
  }
}
