// Collation, copies, the DEVMODE snapshot and the device and user properties of a ticket.
#include <vector>

#include "DM2PTWriters.h"
#include "IQvPrintCapabilities.h"
#include "platform/text.h"

using namespace qv::dm2pt;

namespace {

// The main section's secrets: the user box password and the storage access code. A ticket
// travels to applications and logs, so the snapshot carries them blank.
constexpr size_t kBoxPassword = offsetof(MAIN_PRIVATE_DATA, text854);
// Taking the size from the member itself keeps the blanking in DevmodeSnapshot covering the whole
// field if the structure changes.
constexpr size_t kBoxPasswordSize = sizeof(MAIN_PRIVATE_DATA::text854);
constexpr size_t kAccessCode = offsetof(MAIN_PRIVATE_DATA, accessCode);
constexpr size_t kAccessCodeSize = sizeof(MAIN_PRIVATE_DATA::accessCode);

}  // namespace

// Bit 12 of installedOptions decides which setting counts: when it is set the driver's own flag is
// read, otherwise dmCollate. With the bit set but no main section, the initial true stands and the
// ticket says collated.
HRESULT IQvDM2PT::WriteCollate(const DM2PT_ARGS& a) {
  if (!a.out || !a.element) return S_FALSE;
  bool collated = true;
  const PRINTER_SETUP_BLOCK* setup = m_pPrinterData->GetPrinterSetup();
  if (setup && ((setup->installedOptions >> 12) & 1u)) {
    const MAIN_PRIVATE_DATA* m = Main(a.dm);
    if (m) collated = m->flags & MAIN_FLAG_COLLATE;
  } else {
    collated = a.dm->dmCollate != 0;
  }
  return SelectPsk(a, collated ? K(PTK_COLLATED) : u"Uncollated");
}

HRESULT IQvDM2PT::WriteCopies(const DM2PT_ARGS& a) { return WriteInteger(a, static_cast<SHORT>(a.dm->dmCopies)); }

// Returns the DEVMODE, public part and driver extra together, as Base64 text, or an empty string
// for a null pointer or a failed encoding.
std::string IQvDM2PT::DevmodeSnapshot(const DEVMODEW* pDevMode) {
  if (!pDevMode) return {};
  const DWORD n = static_cast<DWORD>(pDevMode->dmSize) + pDevMode->dmDriverExtra;
  // The blanking below has to work on a copy, because the caller's DEVMODE still needs its
  // password and access code for the job. Encoding before the two memset calls would put both in
  // the ticket.
  std::vector<BYTE> bytes(reinterpret_cast<const BYTE*>(pDevMode), reinterpret_cast<const BYTE*>(pDevMode) + n);
  auto* copy = reinterpret_cast<DEVMODEW*>(bytes.data());
  if (auto* m = reinterpret_cast<BYTE*>(qv::privdata::Find(copy, PRIVATE_DATA_ID_MAIN, 0))) {
    std::memset(m + kBoxPassword, 0, kBoxPasswordSize);
    std::memset(m + kAccessCode, 0, kAccessCodeSize);
  }
  CPTPCSupport support;
  // Base64 turns 3 bytes into 4 characters, so 2n + 4 is ample: 300 bytes need 400 characters and
  // get 604. The length goes in as the capacity and comes back as the size used, to which the text
  // is then cut.
  std::string text(2 * static_cast<size_t>(n) + 4, '\0');
  DWORD length = static_cast<DWORD>(text.size());
  if (!support.Base64Encode(bytes.data(), n, text.data(), &length, PT_BASE64_NOCRLF) || length == 0 || length < n)
    return {};
  text.resize(length);
  return text;
}

HRESULT IQvDM2PT::WriteDevmodeSnapshot(const DM2PT_ARGS& a) {
  const std::string text = DevmodeSnapshot(a.dm);
  // An empty snapshot is not an error: the ticket is written without this property.
  if (text.empty()) return S_OK;
  return WriteText(a, Widen(text));
}

namespace {

HRESULT RootText(const DM2PT_ARGS& a, const WCHAR* name, const std::u16string& text) {
  return a.T->SetProperty(nullptr, Own(), name, PT_NS_XSD, K(PTK_STRING), text.c_str(), nullptr);
}

}  // namespace

// The value is a constant 1, whatever the DEVMODE's pagesPerSheet holds.
HRESULT IQvDM2PT::WritePagesPerSheetProperty(const DM2PT_ARGS& a) {
  return a.T->SetProperty(nullptr, Own(), u"JobPagesPerSheet", PT_NS_XSD, K(PTK_INTEGER), u"1", nullptr);
}

// An argument of 1 asks about the RAM disk, any other about the hard disk. Either the model's
// feature or the installed option is enough. With installedOptions at 4, bit 2 reports the RAM
// disk as on, while bit 1 leaves the hard disk to the model feature.
HRESULT IQvDM2PT::WriteDiskSupport(const DM2PT_ARGS& a) {
  const BYTE* base = m_pPrinterData->GetBaseFeatures();
  const PRINTER_SETUP_BLOCK* setup = m_pPrinterData->GetPrinterSetup();
  const bool ram = a.arg == 1;
  const bool on = Has(base, ram ? "RAMDiskStandard" : "HardDiskStandard") ||
                  (setup && ((setup->installedOptions >> (ram ? 2 : 1)) & 1u));
  return RootText(a, ram ? u"JobRamSupport" : u"JobHardDiskSupport", on ? K(PTK_ON) : K(PTK_OFF));
}

HRESULT IQvDM2PT::WriteUserName(const DM2PT_ARGS& a) {
  // The same name the capabilities carry, cut to 31 bytes; here UTF-8 reads back as characters.
  const std::string name = IQvPrintCapabilities::JobUserNameText(m_pPrinterData, 31);
  const BYTE* base = m_pPrinterData->GetBaseFeatures();
  std::u16string text;
  // Both the model feature and the support object must agree before the name is decoded as UTF-8;
  // otherwise it goes through Widen.
  if (Has(base, "UnicodeOutput") && m_pSupport->IsUnicodeModel())
    text = qv::U16FromUtf8(name);
  else
    text = Widen(name);
  return RootText(a, u"JobUserName", text);
}

HRESULT IQvDM2PT::WriteJobNameSizeProperty(const DM2PT_ARGS& a) {
  const BYTE* base = m_pPrinterData->GetBaseFeatures();
  // Without the model's features there is no size to report, so the property is left out and the
  // ticket goes on.
  if (!base) return S_OK;
  return a.T->SetProperty(nullptr, Own(), u"JobNameSize", PT_NS_XSD, K(PTK_INTEGER),
                          Decimal(Value(base, "JobNameSize")).c_str(), nullptr);
}
