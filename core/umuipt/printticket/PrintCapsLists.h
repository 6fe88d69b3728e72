// The printer-data lists the capabilities carry as options: stored custom paper sizes, virtual
// mailboxes, user boxes, account codes and user IDs. They are read through the shared list
// stores (whole records only) and written into the document with the texts the caller looked
// up, so that they can be driven from any value store.
#pragma once

#include <string>
#include <vector>

#include "QvPTXMLHandler.h"
#include "lists/CUserIdList.h"
#include "lists/ManageCodeList.h"
#include "lists/UserBoxList.h"
#include "lists/VmbList.h"

namespace qv::printcaps {

inline constexpr char kCustomPaperCountValue[] = "JwCPSCount";
inline constexpr char kCustomPaperDataValue[] = "JwCPSData";
inline constexpr size_t kCustomPaperRecordSize = 48;
// The capabilities offer at most this many account codes.
inline constexpr size_t kMaxAccountOptions = 100;
inline constexpr size_t kMaxUserBoxOptions = 1000;

struct CustomPaper {
  std::string name;  // ANSI, at most 31 bytes
  DWORD width = 0;
  DWORD height = 0;
  bool metric = false;  // tenths of a millimetre; else thousandths of an inch
};

// The stored custom sizes: as many whole records as the count names and the data holds.
std::vector<CustomPaper> ReadCustomPapers(qv::lists::ListValueStore& store);
// A length of a custom size in microns.
long long CustomPaperMicrons(DWORD value, bool metric);
// Appends the sizes to the root's psk PageMediaSize as CustomPaper000, 001, ...; S_FALSE when
// the document has no such feature.
HRESULT WriteCustomPapers(QvPTXMLHandler* doc, const std::vector<CustomPaper>& papers, UINT codePage);

// The sub-feature JobStorageVMBList inside `storage`, one option a mailbox (VMB0000, ...).
HRESULT WriteMailboxList(QvPTXMLHandler* doc, IXMLDOMElement* storage, const qv::lists::VMBList& list,
                         const std::u16string& title);
// The sub-feature JobUserBoxList inside `userBox`, one option a registered box, named by its
// place in the list (UserBox0001 for the first record). S_FALSE when no box is registered;
// the sub-feature is then not left in the document. Box passwords are never written.
HRESULT WriteUserBoxList(QvPTXMLHandler* doc, IXMLDOMElement* userBox,
                         const std::vector<qv::lists::USER_BOX_RECORD>& records, const std::u16string& title);
// The sub-feature JobAccountIDList inside `accounting`, at most the first 100 codes.
HRESULT WriteAccountList(QvPTXMLHandler* doc, IXMLDOMElement* accounting, const qv::lists::ManageCodeList& list,
                         const std::u16string& title);
// The sub-feature JobUserIDList inside `login`; passwords are never written.
HRESULT WriteUserIdList(QvPTXMLHandler* doc, IXMLDOMElement* login, const qv::lists::CUserIdList& list,
                        const std::u16string& title);

}  // namespace qv::printcaps
