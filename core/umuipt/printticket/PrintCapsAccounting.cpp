// Job accounting and user login in the capabilities, with the administrator's account-code and
// user-ID lists, and the root properties about the device: hard disk, RAM disk, the user name
// sent with jobs and the longest job name.
#include <cstring>

#include "CPTPCSupport.h"
#include "PrintCapsLists.h"
#include "PrintCapsWriter.h"
#include "platform/registry.h"
#include "platform/sysinfo.h"

using namespace qv::printcaps;

namespace {

// The id is used directly as an array index, so it must be one of the PTK_ constants of the table.
const WCHAR* K(int id) { return PT_KEYWORD_TABLE[id]; }

// Either base feature is enough. The writer and the list step both ask this, so they agree on
// whether the accounting feature should exist.
bool HasAccounting(const BYTE* base) { return Has(base, "JobAccountAndPanel") || Has(base, "ManageCodeSupport"); }

// A mode feature: psk Off and four private modes, each but Off referring to the parameters.
void ModeOptions(FeatureWriter& w, WORD offText, std::initializer_list<std::pair<const WCHAR*, WORD>> modes,
                 std::initializer_list<std::pair<const WCHAR*, const WCHAR*>> refs) {
  // Off goes first and in psk, while the modes go into the private namespace. AddPrinterFeatures
  // relies on that split when it names a mode to constrain.
  if (w.Status() != S_OK || !w.Option(Psk(), K(PTK_OFF), offText, true)) return;
  for (const auto& [name, text] : modes) {
    if (!w.Option(Own(), name, text, true)) return;
    // Every mode gets all references: user login has four modes and two references, so this runs
    // eight times. The status is checked once after each mode's references.
    for (const auto& [property, parameter] : refs) w.ScoredRef(Own(), property, parameter);
    if (w.Status() != S_OK) return;
  }
}

// The logon name of the machine, at most 31 bytes; empty when it cannot be read.
std::string MachineLogonName() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon", 0, KEY_READ,
                    &key) != ERROR_SUCCESS)
    return {};
  char buffer[32] = {};
  // One byte less than the buffer is offered, so the last byte stays zero even if the registry
  // value was stored without a terminator. A value longer than 31 bytes makes the query fail, and
  // the result is then empty and not a shortened name.
  DWORD size = 31, type = 0;
  const LSTATUS status = RegQueryValueExA(key, "DefaultUserName", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return {};
  buffer[31] = 0;
  return std::string(buffer, strnlen(buffer, 31));
}

}  // namespace

HRESULT IQvPrintCapabilities::WriteJobAccounting(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData) {
  const BYTE* base = pPrinterData->GetBaseFeatures();
  if (!base || !HasAccounting(base)) return S_OK;
  FeatureWriter w(this, pDoc, pPrinterData);
  // When the feature cannot be opened, End supplies the result, so the caller gets the writer's
  // own status.
  if (!w.Begin(nullptr, Own(), K(PTK_JOBACCOUNTING))) return w.End();
  w.Head(969);
  ModeOptions(w, 294,
              {{u"UseSpecificID", 930}, {u"PromptOnly", 938}, {u"PromptAndValidate", 939}, {u"DisplayList", 940}},
              {{u"AccountID", u"JobAccountID"}});
  const HRESULT hr = w.End();
  if (hr != S_OK) return hr;
  // The options above refer to JobAccountID, so this parameter must carry the same name.
  // SupportNewManagementCode picks 8 or 7 here and also picks the code family in AddAccountIDList;
  // the two choices have to stay in step.
  return StringParameter(pDoc, Own(), u"JobAccountID", u"0", Has(base, "SupportNewManagementCode") ? u"8" : u"7",
                         u"0", u"characters");
}

HRESULT IQvPrintCapabilities::AddAccountIDList(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData) {
  const BYTE* base = pPrinterData->GetBaseFeatures();
  if (!base) return 1;
  if (!HasAccounting(base)) return S_OK;
  ComPtr<IXMLDOMElement> accounting;
  // WriteJobAccounting has to run on the document first. If its feature is absent there is nothing
  // to attach codes to, and that counts as success.
  if (pDoc->FindFeature(nullptr, Own(), K(PTK_JOBACCOUNTING), accounting.Put()) != S_OK) return S_OK;
  // Read through the list store that writes the codes (all its lettered values, descriptions
  // where it puts them); the options stop at the hundredth code.
  qv::lists::PrinterDataListValues store(pPrinterData);
  qv::lists::ManageCodeList list;
  qv::lists::LoadManageCodeList(store,
                                Has(base, "SupportNewManagementCode") ? qv::lists::ManageCodeFamily::kNew
                                                                      : qv::lists::ManageCodeFamily::kClassic,
                                list);
  if (list.empty()) {
    // Without codes nothing can be validated or picked from a list.
    ConstrainNamedOptionsIn(pDoc, accounting.Get(), PT_CONSTRAINT_DEVICE, {u"PromptAndValidate", u"DisplayList"});
    return S_OK;
  }
  return WriteAccountList(pDoc, accounting.Get(), list, ResourceText(pPrinterData, 921, true));
}

HRESULT IQvPrintCapabilities::WriteJobUserLogin(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData) {
  const BYTE* base = pPrinterData->GetBaseFeatures();
  if (!base || !Has(base, "UserLoginSupport")) return S_OK;
  FeatureWriter w(this, pDoc, pPrinterData);
  if (!w.Begin(nullptr, Own(), K(PTK_JOBUSERLOGIN))) return w.End();
  w.Head(3412);
  ModeOptions(w, 294,
              {{u"UseSpecificUserID", 3413},
               {u"PromptOnly", 3415},
               {u"PromptAndValidate", 3416},
               {u"VerifyUsername", 3417}},
              {{u"UserID", u"JobUserLoginID"}, {u"Password", u"JobUserLoginPassword"}});
  const HRESULT hr = w.End();
  if (hr != S_OK) return hr;
  // The ID and the password share one length, 64 with a non-zero ExtUserLogin and 16 otherwise.
  // The password parameter is written only if the ID parameter succeeded, and the first failure is
  // returned.
  const WCHAR* length = Value(base, "ExtUserLogin") != 0 ? u"64" : u"16";
  HRESULT p = StringParameter(pDoc, Own(), u"JobUserLoginID", u"0", length, u"0", u"characters");
  if (p == S_OK) p = StringParameter(pDoc, Own(), u"JobUserLoginPassword", u"0", length, u"0", u"characters");
  return p;
}

HRESULT IQvPrintCapabilities::AddUserIDList(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData) {
  const BYTE* base = pPrinterData->GetBaseFeatures();
  if (!base) return 1;
  if (!Has(base, "UserLoginSupport")) return S_OK;
  ComPtr<IXMLDOMElement> login;
  // Works like AddAccountIDList: the feature must already have been written by WriteJobUserLogin,
  // and a document without it is left unchanged.
  if (pDoc->FindFeature(nullptr, Own(), K(PTK_JOBUSERLOGIN), login.Put()) != S_OK) return S_OK;
  qv::lists::PrinterDataListValues store(pPrinterData);
  qv::lists::CUserIdList list;
  list.Load(store);
  if (list.IsEmpty()) {
    // With no user IDs, the two modes that depend on the list are constrained. Off,
    // UseSpecificUserID and PromptOnly are not touched.
    ConstrainNamedOptionsIn(pDoc, login.Get(), PT_CONSTRAINT_DEVICE, {u"PromptAndValidate", u"VerifyUsername"});
    return S_OK;
  }
  return WriteUserIdList(pDoc, login.Get(), list, ResourceText(pPrinterData, 3401, true));
}

HRESULT IQvPrintCapabilities::WriteJobHardDiskSupport(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData) {
  const BYTE* base = pPrinterData->GetBaseFeatures();
  const PRINTER_SETUP_BLOCK* setup = pPrinterData->GetPrinterSetup();
  // Bit 1 of installedOptions marks the disk as an installed option, so a value of 2 gives On. The
  // property is written in either case, with Off when neither source reports a disk.
  const bool on = Has(base, "HardDiskStandard") || (setup && ((setup->installedOptions >> 1) & 1u));
  return RootProperty(pDoc, Own(), u"JobHardDiskSupport", PTK_STRING, on ? K(PTK_ON) : K(PTK_OFF));
}

HRESULT IQvPrintCapabilities::WriteJobRamSupport(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData) {
  const BYTE* base = pPrinterData->GetBaseFeatures();
  const PRINTER_SETUP_BLOCK* setup = pPrinterData->GetPrinterSetup();
  // Same scheme as the hard disk but with bit 2, so installedOptions 4 gives On here and Off
  // there.
  const bool on = Has(base, "RAMDiskStandard") || (setup && ((setup->installedOptions >> 2) & 1u));
  return RootProperty(pDoc, Own(), u"JobRamSupport", PTK_STRING, on ? K(PTK_ON) : K(PTK_OFF));
}

HRESULT IQvPrintCapabilities::WriteJobNameSize(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData) {
  const BYTE* base = pPrinterData->GetBaseFeatures();
  if (!base) return S_OK;
  return RootProperty(pDoc, Own(), u"JobNameSize", PTK_INTEGER, Number(Value(base, "JobNameSize")).c_str());
}

// Picks the first source that applies: the name in the setup block, the machine's logon name, the
// current user, then a fixed text. The name is then cut, checked and possibly converted, in that
// order. A cut of 0 means no limit.
std::string IQvPrintCapabilities::JobUserNameText(CApiPrinterData* pPrinterData, size_t cut) {
  const BYTE* base = pPrinterData->GetBaseFeatures();
  const PRINTER_SETUP_BLOCK* setup = pPrinterData->GetPrinterSetup();
  std::string name;
  // The length is bounded by the array size because the stored name may fill the array without a
  // terminator.
  if (setup) name.assign(setup->userName, strnlen(setup->userName, sizeof setup->userName));
  if (!name.empty()) {
    if (name.size() > 31) name.resize(31);
  } else if (Has(base, "CUST_FRN_MSG")) {
    // This branch ends the search: if the registry gives no name, the result stays empty and does
    // not go on to the user name or the fixed text.
    name = MachineLogonName();
  } else if (Has(base, "SupportJobLog")) {
    char buffer[261] = {};
    DWORD size = 260;
    if (GetUserNameA(buffer, &size)) {
      name.assign(buffer, strnlen(buffer, 260));
    } else {
      name = Value(base, "CustomUI") == 7 ? "Unknown" : "No UserName";
    }
  } else {
    name = "No UserName";
  }
  // The cut counts bytes before the conversion below, so the converted text can be longer than the
  // cut.
  if (cut != 0 && name.size() > cut) name.resize(cut);
  CPTPCSupport support;
  // A name that fails the check becomes empty and is not replaced by the fixed text. The
  // conversion is then skipped too.
  if (!support.IsPrintableText(name.c_str())) name.clear();
  if (Has(base, "UnicodeOutput") && support.IsUnicodeModel() && !name.empty()) {
    char work[520] = {};
    // At most 519 bytes are copied into 520 zeroed ones, so the text handed to MakeJobName is
    // always terminated.
    std::memcpy(work, name.data(), name.size() < 519 ? name.size() : 519);
    std::string utf8(PT_NARROW_BUFFER, '\0');
    support.MakeJobName(work, utf8.data(), pPrinterData, true);
    // The buffer was created at full size for MakeJobName to write into; this shortens the string
    // to the text before the first zero.
    utf8.resize(strnlen(utf8.data(), utf8.size()));
    name = std::move(utf8);
  }
  return name;
}

HRESULT IQvPrintCapabilities::WriteJobUserName(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData) {
  const std::string name = JobUserNameText(pPrinterData);
  // Each byte one character: the reader of the ticket takes them back byte for byte.
  std::u16string text;
  // The unsigned type matters: byte 0xC3 must become U+00C3, whereas a signed char would be
  // sign-extended to U+FFC3. A two-byte UTF-8 letter therefore appears as two characters.
  for (unsigned char c : name) text.push_back(c);
  return RootProperty(pDoc, Own(), u"JobUserName", PTK_STRING, text.c_str());
}
