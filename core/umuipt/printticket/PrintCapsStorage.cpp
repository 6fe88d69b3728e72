// Job storage in the capabilities: the storage modes with the barcode, mailbox-prompt and
// user-box features inside them, the printer's mailbox and user-box lists, and the job name.
#include <memory>

#include "PrintCapsLists.h"
#include "PrintCapsWriter.h"
#include "constraint/CDMConstraint.h"

using namespace qv::printcaps;

namespace {

// Writes the job storage and job name features and later extends them with lists kept in the
// printer data. The storage feature must be in the document before the mailbox and user-box lists
// are added: those steps look it up again and return S_OK without doing anything if it is not
// there. User boxes and virtual mailboxes exclude each other, so support for the one removes the
// options or lists of the other. Parameters that options refer to are defined only after the
// option work has succeeded.
const WCHAR* K(int id) { return PT_KEYWORD_TABLE[id]; }

// The printer-data value holding the default access code of stored jobs.
constexpr char kAccessCodeSetting[] = "JwDefaultAccessCode";

// The storage feature at the root and, when asked, its user-box sub-feature.
bool FindStorage(QvPTXMLHandler* doc, ComPtr<IXMLDOMElement>* storage, ComPtr<IXMLDOMElement>* userBox) {
  if (doc->FindFeature(nullptr, PT_NS_PRIVATE, K(PTK_JOBSTORAGE), storage->Put()) != S_OK) return false;
  // The user-box feature is looked for inside the storage element, where WriteJobUserBox puts it,
  // not at the root. With a userBox argument, finding the storage feature alone is not enough for
  // success.
  return !userBox || doc->FindFeature(storage->Get(), PT_NS_PRIVATE, u"JobUserBox", userBox->Put()) == S_OK;
}

// The access code offered as the default of stored jobs: the printer's setting, four digits,
// else the code the printer has always offered.
std::u16string DefaultAccessCode(CApiPrinterData* pPrinterData) {
  char code[8] = {};
  DWORD size = sizeof code;
  // The size must be 4, or 5 with a terminating zero as the fifth byte. A stored "0042" passes in
  // both forms and keeps its leading zeros, because the code is handled as text and not as a
  // number.
  if (pPrinterData->GetPrinterRegData(kAccessCodeSetting, code, &size) && size >= 4 && size <= 5 &&
      (size == 4 || code[4] == 0)) {
    bool digits = true;
    // One character outside 0 to 9, as in "12a4", rejects the whole setting and leads to the
    // fallback.
    for (int i = 0; i < 4; ++i) digits = digits && code[i] >= '0' && code[i] <= '9';
    if (digits) return std::u16string(code, code + 4);
  }
  return u"7193";
}

}  // namespace

// Selects the storage modes for the model, nests the dependent features in the still open storage
// feature, closes it and then defines the parameters that the written options refer to.
HRESULT IQvPrintCapabilities::WriteJobStorage(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData) {
  const BYTE* base = pPrinterData->GetBaseFeatures();
  if (!base) return S_OK;
  bool userBox = false;
  {
    // The resolver is needed for two answers only, so it lives in its own block and is gone before
    // any writing starts.
    auto resolver = std::make_unique<CDMConstraint>(pPrinterData);
    if (!resolver->HasStorageSupport()) return S_OK;
    userBox = resolver->HasUserBoxSupport();
  }
  struct Candidate {
    const WCHAR* name;
    WORD text;
  };
  // The loop refers to these rows by position, so a new or moved row changes the meaning of its
  // index tests.
  static const Candidate candidates[] = {
      {u"None", 1891},         {u"QuickCopy", 464},     {u"ProofHold", 465},       {u"JobStorage", 467},
      {u"PrivatePrint", 466},  {u"Temporary", 470},     {u"Permanent", 471},       {u"VirtualMailBox", 1104},
      {u"TrellanPrintBox", 499}, {u"FormGallery", 477}, {u"SharedDataBox", 475},   {u"UserBox", 7023},
  };
  const bool job = Has(base, "JOBSupport");
  const bool retention = Has(base, "JOBRetentionSupport");
  const LONG stapleType = Value(base, "QWStapleType");
  const bool builtIn = (stapleType == 3 || stapleType == 5) && Has(base, "HardDiskStandard");
  // Each flag records that a reference to the parameter has been written, so that no parameter is
  // defined without an option using it.
  bool accessCode = false, useAccessCode = false, tpb = false;

  FeatureWriter w(this, pDoc, pPrinterData);
  if (!w.Begin(nullptr, Own(), K(PTK_JOBSTORAGE))) return w.End();
  w.Head(463);
  for (int i = 0; i < static_cast<int>(std::size(candidates)) && w.Status() == S_OK; ++i) {
    // Rows 5 to 7 need JOBSupport, 1 to 4 need JOBRetentionSupport, 8 and 9 the built-in disk, 10
    // HDQWMode and 11 user-box support. Row 7 is dropped again when user boxes exist, so
    // VirtualMailBox and UserBox never appear together. None, row 0, is not filtered.
    if ((i == 5 || i == 6 || i == 7) && !job) continue;
    if (i == 11 && !userBox) continue;
    if (i >= 1 && i <= 4 && !retention) continue;
    if ((i == 8 || i == 9) && !builtIn) continue;
    if (i == 10 && !Has(base, "HDQWMode")) continue;
    if (i == 7 && userBox) continue;
    if (!w.Option(i == 0 ? Psk() : Own(), candidates[i].name, candidates[i].text, true)) break;
    if (i == 3 || i == 4) {
      w.ScoredRef(Own(), u"AccessCode", u"JobStorageAccessCode");
      // JobStorage and PrivatePrint both refer to the access code, so the flag is accumulated: a
      // success on row 3 must survive row 4.
      accessCode = accessCode || w.Status() == S_OK;
    }
    if (i == 3) {
      w.ScoredRef(Own(), u"UseAccessCode", u"JobStorageUseAccessCode");
      useAccessCode = w.Status() == S_OK;
    }
    if (i == 8) {
      w.ScoredRef(Own(), u"TPBSelection", u"JobStorageTPBSelection");
      tpb = w.Status() == S_OK;
    }
  }
  if (w.Status() == S_OK) {
    // The nested features take this element as their parent, so they are written before End is
    // called on the storage writer.
    IXMLDOMElement* storage = w.Feature();
    HRESULT hr = WriteJobBarcode(pDoc, pPrinterData, storage);
    // The condition is the one under which the VirtualMailBox option passes the filter, so the
    // prompt appears just where a mailbox can be chosen.
    if (hr == S_OK && job && !userBox) {
      FeatureWriter prompt(this, pDoc, pPrinterData);
      if (prompt.Begin(storage, Own(), u"JobStorageVMBPrompt")) {
        prompt.Head(78);
        if (prompt.Status() == S_OK) prompt.OnOff();
      }
      hr = prompt.End();
    }
    if (hr == S_OK) hr = WriteJobUserBox(pDoc, pPrinterData, storage);
    // Passes a failure of a nested feature on to the storage writer, so that End and the check
    // after it see it and no parameters are written.
    w.SetStatus(hr);
  }
  const HRESULT hr = w.End();
  if (hr != S_OK) return hr;
  HRESULT p = S_OK;
  if (accessCode) {
    const std::u16string code = DefaultAccessCode(pPrinterData);
    p = StringParameter(pDoc, Own(), u"JobStorageAccessCode", code.c_str(), u"4", u"4", u"number");
  }
  // The limits of 3 and 2 characters are the lengths of "Off" and "On".
  if (p == S_OK && useAccessCode)
    p = StringParameter(pDoc, Own(), u"JobStorageUseAccessCode", K(PTK_OFF), u"3", u"2", u"characters");
  if (p == S_OK && tpb) p = StringParameter(pDoc, Own(), u"JobStorageTPBSelection", u"001", u"3", u"3", u"number");
  return p;
}

// Returns S_OK when the model has no barcode, so WriteJobStorage carries on with the next nested
// feature. The identifier, position and orientation features are children of the barcode feature
// and not of the storage feature.
HRESULT IQvPrintCapabilities::WriteJobBarcode(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData,
                                              IXMLDOMElement* pStorage) {
  const BYTE* base = pPrinterData->GetBaseFeatures();
  if (!base || !Has(base, "JOBSupport") || Has(base, "HideBarcode")) return S_OK;
  FeatureWriter w(this, pDoc, pPrinterData);
  if (!w.Begin(pStorage, Own(), u"JobBarcode")) return w.Status();
  w.Head(250);
  if (w.Status() == S_OK && w.Option(Psk(), K(PTK_NONE), 1891, true) && w.Option(Own(), u"FirstPageOnly", 251, true))
    w.Option(Own(), u"AllPages", 252, true);
  HRESULT hr = w.Status();
  // The element comes from w, which stays in scope while the three inner writers use it as parent.
  IXMLDOMElement* barcode = w.Feature();
  if (hr == S_OK) {
    FeatureWriter id(this, pDoc, pPrinterData);
    if (id.Begin(barcode, Own(), u"PrintBarcodeID")) {
      id.Head(253);
      if (id.Status() == S_OK) id.OnOff();
    }
    // Each inner writer reports through hr, and the next block runs only on S_OK, so the first
    // failure is the one returned.
    hr = id.Status();
  }
  if (hr == S_OK) {
    FeatureWriter position(this, pDoc, pPrinterData);
    if (position.Begin(barcode, Own(), u"BarcodePosition")) {
      position.Head(256);
      const std::pair<const WCHAR*, WORD> corners[] = {
          {u"UpperLeft", 440}, {u"UpperRight", 441}, {u"LowerLeft", 442}, {u"LowerRight", 443}};
      for (const auto& [name, text] : corners) {
        if (position.Status() != S_OK || !position.Option(Own(), name, text, true)) break;
      }
    }
    hr = position.Status();
  }
  if (hr == S_OK) {
    FeatureWriter orientation(this, pDoc, pPrinterData);
    if (orientation.Begin(barcode, Own(), u"BarcodeOrientation")) {
      orientation.Head(255);
      if (orientation.Status() == S_OK && orientation.Option(Own(), u"Horizontal", 444, true))
        orientation.Option(Own(), u"Vertical", 445, true);
    }
    hr = orientation.Status();
  }
  return hr;
}

// Called while the storage feature is still open. Its two parameters are defined here and not by
// the caller, and they go to the document, not under pStorage.
HRESULT IQvPrintCapabilities::WriteJobUserBox(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData,
                                              IXMLDOMElement* pStorage) {
  const BYTE* base = pPrinterData->GetBaseFeatures();
  if (!base || !Has(base, "SupportUserBox")) return S_OK;
  FeatureWriter w(this, pDoc, pPrinterData);
  if (!w.Begin(pStorage, Own(), u"JobUserBox")) return w.Status();
  w.Head(7023);
  if (w.Status() == S_OK && w.Option(Psk(), K(PTK_OFF), 1891, true)) {
    // The four box modes refer to the same number and password parameters, so one definition of
    // each below serves them all.
    for (const auto& [name, text] : {std::pair{u"UseSpecificBox", WORD{7012}}, std::pair{u"PromptOnly", WORD{7013}},
                                     std::pair{u"DisplayList", WORD{7014}}, std::pair{u"VerifyUsername", WORD{7015}}}) {
      if (!w.Option(Own(), name, text, true)) break;
      w.ScoredRef(Own(), u"BoxNumber", u"JobUserBoxNumber");
      w.ScoredRef(Own(), u"Password", u"JobUserBoxPassword");
      if (w.Status() != S_OK) break;
    }
  }
  const HRESULT hr = w.Status();
  if (hr != S_OK) return hr;
  // Box numbers run from 1 to 1000 in steps of 1, starting at 1.
  HRESULT p = NumberParameter(pDoc, Own(), u"JobUserBoxNumber", PTK_INTEGER, u"1", u"1000", u"1", u"1", u"number");
  // No password is known before the user gives one: the default is empty.
  if (p == S_OK) p = StringParameter(pDoc, Own(), u"JobUserBoxPassword", u"", u"16", u"0", u"characters");
  return p;
}

HRESULT IQvPrintCapabilities::WriteJobJobName(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData) {
  bool write = true;
  {
    // If the resolver cannot be allocated, write keeps its initial true and the feature is written
    // as if it were available.
    std::unique_ptr<CDMConstraint> resolver(new (std::nothrow) CDMConstraint(pPrinterData));
    if (resolver) write = resolver->IsJobNameOptionAvailable();
  }
  if (!write) return S_OK;
  FeatureWriter w(this, pDoc, pPrinterData);
  if (!w.Begin(nullptr, Own(), K(PTK_JOBJOBNAME))) return w.End();
  w.Head(247);
  if (w.Status() == S_OK && w.Option(Own(), K(PTK_APPLICATIONDEFINED), 248, true)) {
    w.ScoredRef(Own(), u"NoApplicationName", u"JobNameNoApplicationName");
    // Both job name options refer to the overwrite mode, while the other references belong to one
    // option each.
    w.ScoredRef(Own(), u"OverwriteMode", u"JobNameOverwriteMode");
    // The custom name is offered only after the application-defined option and its references have
    // succeeded.
    if (w.Status() == S_OK && w.Option(Own(), K(PTK_CUSTOMJOBNAME), 242, true)) {
      w.ScoredRef(Own(), u"CustomName", u"JobNameCustomName");
      w.ScoredRef(Own(), u"OverwriteMode", u"JobNameOverwriteMode");
    }
  }
  const HRESULT hr = w.End();
  if (hr != S_OK) return hr;
  HRESULT p = StringParameter(pDoc, Own(), u"JobNameNoApplicationName", K(PTK_ON), u"3", u"2", u"characters");
  if (p == S_OK)
    p = StringParameter(pDoc, Own(), u"JobNameCustomName", K(PTK_UNDEFINED), u"80", u"1", u"characters");
  // The default "AppendDateTime" has 14 characters, inside the limits of 1 to 32.
  if (p == S_OK)
    p = StringParameter(pDoc, Own(), u"JobNameOverwriteMode", u"AppendDateTime", u"32", u"1", u"characters");
  return p;
}

// Models with user boxes are left out here, since AddUserBoxList serves them. A missing storage
// feature or an empty list is normal and gives S_OK.
HRESULT IQvPrintCapabilities::AddVirtualMailboxList(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData) {
  const BYTE* base = pPrinterData->GetBaseFeatures();
  if (!base || !Has(base, "JOBSupport") || Has(base, "SupportUserBox")) return S_OK;
  ComPtr<IXMLDOMElement> storage;
  if (!FindStorage(pDoc, &storage, nullptr)) return S_OK;
  qv::lists::PrinterDataListValues store(pPrinterData);
  const qv::lists::VMBList list = qv::lists::LoadVMBList(store);
  if (list.empty()) return S_OK;
  return WriteMailboxList(pDoc, storage.Get(), list, ResourceText(pPrinterData, 194, true));
}

HRESULT IQvPrintCapabilities::AddUserBoxList(QvPTXMLHandler* pDoc, CApiPrinterData* pPrinterData) {
  const BYTE* base = pPrinterData->GetBaseFeatures();
  // The value 1 equals S_FALSE: it is not a failure code, but it differs from the S_OK given when
  // the model simply has no user boxes.
  if (!base) return 1;
  if (!Has(base, "SupportUserBox")) return S_OK;
  ComPtr<IXMLDOMElement> storage, userBox;
  if (!FindStorage(pDoc, &storage, &userBox)) return S_OK;
  qv::lists::PrinterDataListValues store(pPrinterData);
  std::vector<qv::lists::USER_BOX_RECORD> records;
  // S_FALSE serves as the mark for "no list written". It remains if the records cannot be loaded
  // or are empty, and a WriteUserBoxList that returns S_FALSE is treated alike.
  HRESULT hr = S_FALSE;
  if (qv::lists::ReadUserBoxRecords(store, records) == qv::lists::StoredListState::kLoaded && !records.empty())
    hr = WriteUserBoxList(pDoc, userBox.Get(), records, ResourceText(pPrinterData, 7016, true));
  if (hr != S_FALSE) return hr;
  // No registered box (or no list at all): the options that pick from the list cannot be used.
  ConstrainNamedOptionsIn(pDoc, userBox.Get(), PT_CONSTRAINT_DEVICE, {u"DisplayList", u"VerifyUsername"});
  return S_OK;
}
