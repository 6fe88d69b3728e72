// The takers' side of the hand-over values: the job controller at job start and page start,
// the main feature set at its document start. Every value goes through the print job's own
// Take (CApiPrintJob::TakeUserValue) with the size the hand-over table gives it, so a value
// longer than its destination is deleted unread rather than cut, and a missing one leaves the
// destination as it was.
#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

class CApiPrintJob;
struct MAIN_PRIVATE_DATA;

namespace qv::lists {

// The hand-over key in the UTF-8 form of the job's narrow registry calls.
std::string HandOverJobKey(const WCHAR* printer);

// Takes one value of the table into the buffer; *size in: the buffer (held to the table's
// size), out: the bytes read. False for a name outside the table, a missing value or one
// larger than its size (deleted all the same).
bool TakeJobValue(CApiPrintJob* job, const std::string& key, const char* name, void* buffer, DWORD* size);
bool TakeJobText(CApiPrintJob* job, const std::string& key, const char* name, std::u16string* text);
// True when the value was taken; the password is then empty when the sealed value does not
// open (another user's, damaged), and *opened (when given) says which.
bool TakeJobPassword(CApiPrintJob* job, const std::string& key, const char* name, std::u16string* password,
                     bool* opened = nullptr);

// A taken text into a narrow field of `width` bytes in the code page (0: the low bytes),
// whole characters only, the rest of the field zero.
void StoreTakenText(char* field, size_t width, std::u16string_view text, UINT codePage);

// The box pair into the main section: "QvBoxPassword" into the box password (a sealed value
// that does not open leaves the document's own password), "QvBoxNumber" (a zeroed 32-bit
// number, two bytes accepted) into the box number's low 16 bits. Whichever taker comes second
// finds nothing and leaves both fields as the first one set them.
void TakeBoxHandOver(CApiPrintJob* job, const std::string& key, MAIN_PRIVATE_DATA* main, UINT codePage);

// The mailbox pair read into the main section without deleting it (gone at the end of the
// first page printed at once).
void ReadMailboxHandOver(CApiPrintJob* job, const std::string& key, MAIN_PRIVATE_DATA* main);

}  // namespace qv::lists
