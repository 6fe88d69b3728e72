/*
 * Collects the text fields and creation time of the document information dictionary, derives a
 * 16-byte identifier from them and writes them out as a PDF object. SetInfo takes them from a
 * print job and the system, SetFields from its arguments; both clear haveId_. GetDocumentId and
 * WriteObjectInfo read the stored fields, so filling comes first. Both get the date through
 * CreationDate, which formats the stored time and not the current one, so identifier and
 * dictionary agree on it.
 */
#include "CInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "CApiPrintJob.h"
#include "CApiPrinterData.h"
#include "PdfHash.h"
#include "platform/sysinfo.h"

namespace {

// The bound is tested before the unit is read, so an array filled to its end without a terminator
// is not overrun. Null gives an empty string.
std::u16string Cut(const WCHAR* text, std::size_t most) {
  if (text == nullptr) return {};
  std::size_t n = 0;
  while (n < most && text[n] != 0) ++n;
  return std::u16string(text, n);
}

// Only units below U+0100 keep their value: U+0142 comes out as the byte 0x42.
std::string LowBytes(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out += static_cast<char>(c & 0xFF);
  return out;
}

}  // namespace

void CInfo::SetFields(std::u16string title, std::u16string author, std::string creator, std::string producer,
                      const SYSTEMTIME& time, int zoneHours, unsigned zoneMinutes) {
  title_ = std::move(title);
  author_ = std::move(author);
  creator_ = std::move(creator);
  producer_ = std::move(producer);
  time_ = time;
  zoneHours_ = zoneHours;
  zoneMinutes_ = zoneMinutes;
  haveId_ = false;
}

void CInfo::SetInfo(CApiPrintJob* job) {
  title_.clear();
  author_.clear();
  creator_.clear();
  producer_.clear();
  haveId_ = false;
  if (job == nullptr) return;
  title_ = Cut(job->GetDocumentName(), 255);
  WCHAR user[256] = {};
  DWORD size = 256;
  if (GetUserNameW(user, &size)) author_ = Cut(user, 255);
  if (JOB_IDENTITY* identity = job->GetJobIdentity()) {
    std::u16string path = Cut(identity->szDriverPath, 259);
    // Keeps the tail: a path of 20 units is cut to those from index 8 on.
    if (path.size() > 12) path = path.substr(path.size() - 12);
    creator_ = LowBytes(path);
    // The length test guards the writes to indexes 2 and 3; "abxyef" becomes "abPDef".
    if (creator_.size() >= 4) {
      creator_[2] = 'P';
      creator_[3] = 'D';
    }
    creator_ += " Version 5.2";
  }
  if (CApiPrinterData* data = job->GetPrinterData()) producer_ = LowBytes(Cut(data->GetDriverName(), 255));
  TIME_ZONE_INFORMATION zone{};
  const DWORD kind = GetTimeZoneInformation(&zone);
  // Bias is UTC minus local time in minutes, hence the change of sign: 300 gives -5, and with a
  // DaylightBias of -60 in force -4. Division drops the remainder, which goes to the minutes: -330
  // gives 5 and 30.
  zoneHours_ = kind == TIME_ZONE_ID_DAYLIGHT ? -(zone.Bias + zone.DaylightBias) / 60 : -zone.Bias / 60;
  zoneMinutes_ = static_cast<unsigned>(std::abs(zone.Bias % 60));
  GetLocalTime(&time_);
}

std::string CInfo::CreationDate() const {
  char text[64];
  // The remainders and the clamp hold each number to its width, so the text is 23 characters long.
  // %+03d writes the sign even for positive hours: 5 becomes +05.
  std::snprintf(text, sizeof text, "%s%04d%02d%02d%02d%02d%02d%+03d'%02u'", "D:", time_.wYear % 10000, time_.wMonth % 100,
                time_.wDay % 100, time_.wHour % 100, time_.wMinute % 100, time_.wSecond % 100,
                std::clamp(zoneHours_, -99, 99), zoneMinutes_ % 100);
  return text;
}

// The pointer is to the member itself: after a refill the next call overwrites the bytes an
// earlier caller still points to.
const BYTE* CInfo::GetDocumentId() {
  if (haveId_) return id_;
  // The title's UTF-16 bytes (at most 64) lead; creator, producer and date follow, all within
  // 256 bytes.
  BYTE input[256] = {};
  std::size_t at = 0;
  const std::size_t titleBytes = std::min<std::size_t>(title_.size() * 2, 64);
  // Low byte first whatever the machine's byte order: 0x0141 goes in as 41 01.
  for (std::size_t k = 0; k < titleBytes; ++k)
    input[at++] = static_cast<BYTE>(title_[k / 2] >> (k % 2 == 0 ? 0 : 8));
  auto append = [&](const std::string& s) {
    // Takes only what still fits, so a long creator or producer can crowd out part or all of what
    // follows.
    const std::size_t n = std::min(s.size(), sizeof input - at);
    std::memcpy(input + at, s.data(), n);
    at += n;
  };
  append(creator_);
  append(producer_);
  append(CreationDate());
  // Only the filled bytes are hashed, not the zeros after them.
  PdfMd5(input, static_cast<DWORD>(at), id_);
  haveId_ = true;
  return id_;
}

DWORD CInfo::WriteObjectInfo() {
  if (writer_ == nullptr) return 0;
  const DWORD at = WriteObjectHeader();
  // An empty value still gets its key, with () as the string.
  auto narrow = [&](const char* name, const std::string& value) {
    writer_->WriteFormat("/%s", name);
    if (value.empty()) writer_->WriteText("()");
    else writer_->WriteLiteral(reinterpret_cast<const BYTE*>(value.data()), static_cast<DWORD>(value.size()), objectNumber_, 0);
  };
  auto wide = [&](const char* name, const std::u16string& value) {
    writer_->WriteFormat("/%s", name);
    if (value.empty()) writer_->WriteText("()");
    else writer_->WriteWideLiteral(value.data(), static_cast<DWORD>(value.size()), objectNumber_, 0);
  };
  narrow("CreationDate", CreationDate());
  wide("Author", author_);
  narrow("Creator", creator_);
  narrow("Producer", producer_);
  wide("Title", title_);
  WriteObjectTrailer();
  return at;
}
