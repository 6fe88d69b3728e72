// The capabilities document: the base file installed with the driver, the printer's features
// added once and kept, and a copy of it for every request.
#include <cstring>
#include <memory>
#include <new>

#include "CPTPCSupport.h"
#include "IQvPrintCapabilities.h"
#include "PTComScope.h"
#include "PTKeywords.h"
#include "constraint/CDMConstraint.h"
#include "constraint/MainSectionFields.h"
#include "devmode/BaseFeatures.h"
#include "platform/com_ptr.h"
#include "platform/file.h"
#include "platform/spooler.h"
#include "platform/xml.h"
#include "private_section.h"
#include "xml/ComText.h"

namespace {

// Longest path accepted, in characters without the terminator.
constexpr size_t kMaxPath = 259;


// The setup bytes the cached document depends on: the whole setup block, options included.
std::vector<BYTE> SetupBytes(CApiPrinterData* pPrinterData) {
  const PRINTER_SETUP_BLOCK* setup = pPrinterData->GetPrinterSetup();
  if (!setup) return {};
  const auto* bytes = reinterpret_cast<const BYTE*>(setup);
  // BuildPrintCapabilities compares these bytes as a whole, so a change to any field, the user
  // name included, causes a rebuild. Without a setup block the vector is empty, which also
  // compares unequal to any real block.
  return std::vector<BYTE>(bytes, bytes + sizeof(PRINTER_SETUP_BLOCK));
}

}  // namespace

// The folder comes from the data file and the choice of name from the config file. Data file
// C:\d\a.dat with config file C:\d\QVx.dll gives C:\d\QVBASE.xml; any other prefix, lower-case qv
// included, gives QWBASE.xml. A data file without a backslash yields the bare file name.
std::u16string IQvPrintCapabilities::BaseDocumentPath(std::u16string_view dataFile, std::u16string_view configFile) {
  const size_t configSlash = configFile.rfind(u'\\');
  const std::u16string_view configName =
      configSlash == std::u16string_view::npos ? configFile : configFile.substr(configSlash + 1);
  const bool qv = configName.size() >= 2 && configName[0] == u'Q' && configName[1] == u'V';
  const size_t dataSlash = dataFile.rfind(u'\\');
  std::u16string path(dataSlash == std::u16string_view::npos ? std::u16string_view{}
                                                              : dataFile.substr(0, dataSlash + 1));
  path += qv ? u"QVBASE.xml" : u"QWBASE.xml";
  return path;
}

// Returns S_OK only when the file could be opened for reading. The path is cleared first, so it is
// empty after any later failure.
HRESULT IQvPrintCapabilities::GetPrintCapabilitiesFileName(HANDLE hPrinter, std::u16string* pPath) {
  if (!pPath) return E_INVALIDARG;
  pPath->clear();
  std::u16string environment(qv::platform::kEnvironmentX86);
  DWORD needed = 0;
  // This call passes no buffer and is expected to fail; its purpose is to obtain the size. A size
  // still at 0 means the driver could not be queried.
  GetPrinterDriverW(hPrinter, environment.data(), 2, nullptr, 0, &needed);
  if (needed == 0) return 1;
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterDriverW(hPrinter, environment.data(), 2, buffer.data(), needed, &needed)) return 1;
  // The strings in the structure point into buffer, so they must be used while buffer is alive.
  const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data());
  if (!info->pDataFile || !info->pConfigFile) return 1;
  std::u16string path = BaseDocumentPath(info->pDataFile, info->pConfigFile);
  if (path.size() > kMaxPath) return 1;
  // Opened only to prove that the file exists and is readable; the XML parser opens it again by
  // path.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  CloseHandle(file);
  *pPath = std::move(path);
  return S_OK;
}

HRESULT IQvPrintCapabilities::LoadBaseDocument(HANDLE hPrinter, IXMLDOMDocument2** ppDocument) {
  if (!ppDocument) return E_INVALIDARG;
  *ppDocument = nullptr;
  std::u16string path;
  // Every reason for not finding the base file is merged into E_NOTIMPL, and
  // BuildPrintCapabilities passes that on unchanged.
  if (GetPrintCapabilitiesFileName(hPrinter, &path) != S_OK) return E_NOTIMPL;
  ComPtr<IXMLDOMDocument2> doc;
  HRESULT hr = CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument2,
                                reinterpret_cast<void**>(doc.Put()));
  if (FAILED(hr)) return hr;
  // Loading must be synchronous, since the result is read and the document used right after load
  // returns.
  doc->put_async(VARIANT_FALSE);
  OwnedBstr source(path);
  VARIANT file{};
  file.vt = VT_BSTR;
  // The VARIANT only borrows the string. OwnedBstr keeps ownership, so the VARIANT must not be
  // cleared as well.
  file.bstrVal = source.Get();
  VARIANT_BOOL ok = VARIANT_FALSE;
  hr = doc->load(file, &ok);
  if (FAILED(hr)) return hr;
  // A file that cannot be parsed gives S_FALSE, which FAILED does not catch, so the exact result
  // and the flag are both tested.
  if (hr != S_OK || ok != VARIANT_TRUE) return 1;
  *ppDocument = doc.Detach();
  return S_OK;
}

HRESULT IQvPrintCapabilities::AddModelFeatures(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData) {
  // The lists must be loaded before the writers run. This is the one failure that stops the whole
  // build.
  if (LoadModelLists(pPrinterData) != S_OK) return 1;
  const BYTE* base = pPrinterData->GetBaseFeatures();
  // The writers in their fixed order; one that fails leaves its feature out and the others go on.
  WritePageInputBin(pDoc, pPrinterData);
  WritePageMediaSize(pDoc, pPrinterData);
  WritePageMediaType(pDoc, pPrinterData);
  WritePageOutputBin(pDoc, pPrinterData);
  WritePageResolution(pDoc, pPrinterData);
  WritePageOrientation(pDoc, pPrinterData);
  WritePageOutputColor(pDoc, pPrinterData);
  AdjustJobBindAllDocuments(pDoc, pPrinterData);
  WritePageTrueTypeFontMode(pDoc, pPrinterData);
  WriteJobLeanTone(pDoc, pPrinterData);
  WriteJobPageInsert(pDoc, pPrinterData);
  WriteJobTransparencyInterleaving(pDoc, pPrinterData);
  WriteJobStorage(pDoc, pPrinterData);
  WriteJobJobName(pDoc, pPrinterData);
  WriteJobGlossMode(pDoc, pPrinterData);
  WriteJobOptimalDestinationColorProfile(pDoc, pPrinterData);
  WriteJobSeparation(pDoc, pPrinterData);
  WriteJobBlackText(pDoc, pPrinterData);
  WriteJobBlackGraphics(pDoc, pPrinterData);
  WriteJobEdgeSmoothing(pDoc, pPrinterData);
  WritePagePatternScaling(pDoc, pPrinterData);
  WriteJobColorCorrection(pDoc, pPrinterData);
  WriteJobColorAdjustment(pDoc, pPrinterData);
  WritePageColorTrapping(pDoc, pPrinterData);
  WriteJobAccounting(pDoc, pPrinterData);
  WriteJobUserLogin(pDoc, pPrinterData);
  WriteJobColorPageCount(pDoc, pPrinterData);
  WriteJobPagesPerSheet(pDoc);
  WriteJobOutputOptimization(pDoc, pPrinterData);
  WriteJobHardDiskSupport(pDoc, pPrinterData);
  WriteJobRamSupport(pDoc, pPrinterData);
  WriteJobUserName(pDoc, pPrinterData);
  WriteJobNameSize(pDoc, pPrinterData);
  // Staple and punch options are added here for the model, and RemoveUnavailableFinishing at the
  // end takes the features out again if the present setting lacks them. That step must therefore
  // stay after these two.
  AddStapleOptions(pDoc, pPrinterData);
  AddHolePunchOptions(pDoc, pPrinterData);
  WriteJobDisableFaceupReverse(pDoc, pPrinterData);
  AddManualDuplexInstruction(pDoc, pPrinterData);
  // The removals act on features already in the document, so they come after the writers.
  if (qv::devmode::HasBaseFeature(base, "HidePoster")) RemovePosterFeature(pDoc);
  if (!qv::devmode::HasBaseFeature(base, "FeedingEdgeSupport")) RemoveFeedingEdgeFeature(pDoc);
  RemoveUnavailableFinishing(pDoc, pPrinterData);
  return S_OK;
}

void IQvPrintCapabilities::RemoveUnavailableFinishing(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData) {
  using qv::constraint::Get;
  namespace field = qv::constraint::field;
  // The current setting's main section, read from a copy of the DEVMODE, else the printer
  // data's own.
  std::vector<BYTE> copy;
  const BYTE* main = nullptr;
  const DWORD size = pPrinterData->GetDevModeSizeW();
  const DEVMODEW* current = pPrinterData->GetDevModeW();
  // The copy is made only if the reported size covers a full DEVMODEW. The pointer found
  // afterwards points into copy, which must therefore live to the end of the function.
  if (current && size >= sizeof(DEVMODEW)) {
    copy.assign(reinterpret_cast<const BYTE*>(current), reinterpret_cast<const BYTE*>(current) + size);
    main = reinterpret_cast<const BYTE*>(
        CPTPCSupport().FindPrivateBlock(reinterpret_cast<DEVMODEW*>(copy.data()), 1, 0));
  }
  if (!main) main = reinterpret_cast<const BYTE*>(pPrinterData->GetPrivateData(1, 0));
  // The section states its own size, and it must reach the end of PunchFlags before any field is
  // read from it.
  const bool sectionReadable =
      main && reinterpret_cast<const PRIVATE_SECTION_HEADER*>(main)->dwSize >= field::PunchFlags + sizeof(WORD);
  bool staple = false;
  bool punch = false;
  // A non-zero output bin index means the section's own flags decide. With index 0, or an
  // unreadable section, the constraint resolver is asked instead.
  if (sectionReadable && Get<WORD>(main, field::OutputBinIndex) != 0) {
    // Bit 8 stands for stapling and bit 14 of the other field for punching, so 0x0100 and 0x4000
    // keep the respective features.
    staple = (Get<WORD>(main, field::StapleFlags) >> 8) & 1u;
    punch = (Get<WORD>(main, field::PunchFlags) >> 14) & 1u;
  } else {
    CDMConstraint resolver(pPrinterData);
    staple = resolver.HasStapleOption();
    punch = resolver.HasPunchOption();
  }
  if (!staple) RemoveStapleFeature(pDoc);
  if (!punch) RemovePunchFeature(pDoc);
}

// The first request loads the base file, adds the model's features and keeps the result; later
// requests with the same setup only copy it. The caller always receives a copy it must release, so
// its changes do not reach the kept document.
HRESULT IQvPrintCapabilities::BuildPrintCapabilities(HANDLE hPrinter, CApiPrinterData* pPrinterData,
                                                     IXMLDOMDocument2** ppCapabilities) {
  if (!ppCapabilities) return E_INVALIDARG;
  *ppCapabilities = nullptr;
  if (!hPrinter || !pPrinterData) return E_INVALIDARG;
  ComScope com;
  // A changed setup (another output language, options installed or removed) changes what the
  // printer offers: the kept document is built again.
  const std::vector<BYTE> setup = SetupBytes(pPrinterData);
  if (m_baseDocument && setup != m_cachedSetup) m_baseDocument.Reset();

  // The non-throwing form lets a failed allocation come back as E_OUTOFMEMORY.
  std::unique_ptr<QvPTXMLHandler> wrapper(new (std::nothrow) QvPTXMLHandler());
  if (!wrapper) return E_OUTOFMEMORY;
  if (!m_baseDocument) {
    ComPtr<IXMLDOMDocument2> doc;
    HRESULT hr = LoadBaseDocument(hPrinter, doc.Put());
    if (hr != S_OK) return hr;
    hr = wrapper->AttachDocument2(doc.Get());
    if (hr != S_OK) return FAILED(hr) ? hr : 1;
    hr = AddModelFeatures(wrapper.get(), pPrinterData);
    // The copy is taken before the document is kept, so a failure in either step leaves nothing
    // cached and the next request starts from the base file again.
    if (hr == S_OK) hr = wrapper->CopyDocument(ppCapabilities);
    wrapper->ReleaseRoot();
    doc->Release();  // the attach's reference
    if (hr != S_OK) {
      if (*ppCapabilities) (*ppCapabilities)->Release();
      *ppCapabilities = nullptr;
      // Positive codes other than S_OK are folded into 1, while real failures keep their value.
      return FAILED(hr) ? hr : 1;
    }
    m_baseDocument = std::move(doc);
    // Must be stored together with the document; otherwise the comparison at the next request
    // would test the wrong setup.
    m_cachedSetup = setup;
    return S_OK;
  }
  HRESULT hr = wrapper->AttachDocument2(m_baseDocument.Get());
  if (hr != S_OK) return FAILED(hr) ? hr : 1;
  hr = wrapper->CopyDocument(ppCapabilities);
  wrapper->ReleaseRoot();
  // Gives back the reference taken by the attach, as on the first build. Without it each request
  // would leave one more reference on the kept document.
  m_baseDocument->Release();
  return hr;
}

// Adds the administrator's lists first and then constrains what the installed options, output
// language and locks rule out. The results of the individual steps are not collected, so one that
// fails does not stop the rest. A null pDevMode is allowed.
HRESULT IQvPrintCapabilities::AddPrinterFeatures(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData,
                                                 DEVMODEW* pDevMode) {
  if (!pDoc || !pPrinterData) return E_INVALIDARG;
  std::unique_ptr<CDMConstraint> resolver(new (std::nothrow) CDMConstraint(pPrinterData));
  if (!resolver) return E_OUTOFMEMORY;
  AddCustomPaperSizes(pDoc, pPrinterData);
  AddVirtualMailboxList(pDoc, pPrinterData);
  AddAccountIDList(pDoc, pPrinterData);
  AddUserIDList(pDoc, pPrinterData);
  AddUserBoxList(pDoc, pPrinterData);

  constexpr WORD device = PT_CONSTRAINT_DEVICE;
  if (!resolver->CanDuplex(nullptr, true)) ConstrainDuplex(pDoc, device);
  if (!resolver->CanBooklet(nullptr, true)) ConstrainBooklet(pDoc, device);
  ConstrainResolutions(pDoc, device, pPrinterData);
  const PRINTER_SETUP_BLOCK* setup = pPrinterData->GetPrinterSetup();
  const BYTE language = setup ? setup->pdlCode : 0;
  // Mirror and negative image stay unconstrained for languages 3 and 11, and also when there is no
  // setup block to tell the language.
  if (setup && language != 3 && language != 11) {
    ConstrainMirrorImage(pDoc, device);
    ConstrainNegativeImage(pDoc, device);
  }
  const BYTE* base = pPrinterData->GetBaseFeatures();
  // Everything below needs both blocks. Without them the function ends successfully with the
  // duplex, booklet and resolution limits already applied.
  if (!base || !setup) return S_OK;
  // Mask 0x6 covers bits 1 and 2, the hard disk and RAM disk bits used for JobHardDiskSupport and
  // JobRamSupport.
  if ((setup->installedOptions & 0x6u) || qv::devmode::HasBaseFeature(base, "EngineCollate"))
    MarkCollateDeviceSupport(pDoc);
  if (language == 7) ConstrainReverseOrientations(pDoc, device);

  const BYTE* main = pDevMode ? reinterpret_cast<const BYTE*>(CPTPCSupport().FindPrivateBlock(pDevMode, 1, 0))
                              : reinterpret_cast<const BYTE*>(pPrinterData->GetPrivateData(1, 0));
  // Returning here leaves the limits set so far in the document; the colour, storage and login
  // limits are not applied.
  if (!main) return 1;
  const DWORD mainSize = reinterpret_cast<const PRIVATE_SECTION_HEADER*>(main)->dwSize;
  // The colour permission of the job; a section too short to hold it grants none.
  const bool colourDenied = mainSize > 1000 ? main[1000] == 0 : true;
  // Two independent ways lead to monochrome: the base feature together with option bit 10, or lock
  // bit 7 together with a denied permission. With lockFlags 0x80, a zero at byte 1000 is enough.
  const bool monochrome = (qv::devmode::HasBaseFeature(base, "MonochromeOnly") && ((setup->installedOptions >> 10) & 1u)) ||
                          (((setup->lockFlags >> 7) & 1u) && colourDenied);
  if (monochrome || language == 4 || language == 7) ConstrainColorCorrection(pDoc, device);
  if (monochrome) ConstrainColor(pDoc, device);

  // Without any job storage the whole feature is constrained; otherwise each option is judged by
  // its own resolver answer. Temporary and Permanent share the same one.
  if (!resolver->IsJobStorageAvailable()) {
    ConstrainJobStorage(pDoc, device);
  } else {
    const struct {
      bool available;
      const WCHAR* option;
    } storage[] = {
        {resolver->IsVirtualMailboxAvailable(), u"VirtualMailBox"},
        {resolver->IsUserBoxAvailable(), u"UserBox"},
        {resolver->IsRetentionAvailable(), u"Temporary"},
        {resolver->IsRetentionAvailable(), u"Permanent"},
        {resolver->IsHardDiskInstalled(), u"QuickCopy"},
        {resolver->IsHardDiskInstalled2(), u"JobStorage"},
        {resolver->IsBoxStorageAvailable(), u"ProofHold"},
        {resolver->IsBoxStorageAvailable2(), u"PrivatePrint"},
    };
    for (const auto& s : storage) {
      if (!s.available) ConstrainJobStorageOption(pDoc, device, PT_NS_PRIVATE, s.option);
    }
  }
  if (!resolver->HasActiveSeparationOption()) ConstrainSeparationOffset(pDoc, device);
  if (!resolver->CanRotateSeparation()) ConstrainSeparationRotate(pDoc, device);

  const BYTE* setupBytes = reinterpret_cast<const BYTE*>(setup);
  // Lock bit 2 turns user login off and fixes the accounting mode. A non-zero byte 20 wins over
  // everything else; otherwise byte 21 and lock bit 4 decide. With lockFlags 0x14, byte 20 zero
  // and byte 21 one, the mode is PromptAndValidate. If all three are zero it stays Off.
  if ((setup->lockFlags >> 2) & 1u) {
    ConstrainUserLogin(pDoc, device, PT_NS_PSK, PT_KEYWORD_TABLE[PTK_OFF]);
    const WCHAR* mode = u"Off";
    if (qv::devmode::HasBaseFeature(base, "ManageCodeSupport")) {
      const bool prompt = (setup->lockFlags >> 4) & 1u;
      const BYTE list = setupBytes[21];
      if (setupBytes[20] != 0) mode = u"UseSpecificID";
      else if (list == 0 && prompt) mode = u"PromptOnly";
      else if (list != 0 && prompt) mode = u"PromptAndValidate";
      else if (list != 0) mode = u"DisplayList";
    }
    // The namespace must match the one ModeOptions wrote the option under. The view compares the
    // text, where comparing the raw pointers would compare addresses.
    ConstrainAccounting(pDoc, device, std::u16string_view(mode) == u"Off" ? PT_NS_PSK : PT_NS_PRIVATE, mode);
  }
  // The mirror case: accounting goes to Off and the login mode is fixed. All four combinations of
  // bytes 1021 and 1022 name a mode, so Off remains only on models without UserLoginSupport.
  if (setupBytes[1020] != 0) {
    ConstrainAccounting(pDoc, device, PT_NS_PSK, PT_KEYWORD_TABLE[PTK_OFF]);
    const WCHAR* mode = u"Off";
    if (qv::devmode::HasBaseFeature(base, "UserLoginSupport")) {
      const BYTE list = setupBytes[1021], prompt = setupBytes[1022];
      if (list == 0 && prompt == 0) mode = u"UseSpecificUserID";
      else if (list == 0) mode = u"PromptOnly";
      else if (prompt != 0) mode = u"PromptAndValidate";
      else mode = u"VerifyUsername";
    }
    ConstrainUserLogin(pDoc, device, std::u16string_view(mode) == u"Off" ? PT_NS_PSK : PT_NS_PRIVATE, mode);
  }
  // Bit 5 decides whether the limit applies and bit 6 is passed on as its setting: 0x20 passes
  // false, 0x60 passes true, and 0x40 alone does nothing.
  if ((setup->lockFlags >> 5) & 1u) ConstrainColorPageCount(pDoc, device, (setup->lockFlags >> 6) & 1u);
  return S_OK;
}

