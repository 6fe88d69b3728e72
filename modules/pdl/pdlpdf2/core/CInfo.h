// CInfo: the document information dictionary and the document identifier.
#pragma once

#include <string>

#include "PdfObject.h"
#include "platform/time.h"

class CApiPrintJob;

class CInfo : public CPdfObject {
 public:
  using CPdfObject::CPdfObject;

  // Title, author, creator, producer and the creation time from the job and the system; a
  // missing job leaves everything empty.
  void SetInfo(CApiPrintJob* job);
  // The 16 bytes of /ID, computed on the first call and kept.
  const BYTE* GetDocumentId();
  DWORD WriteObjectInfo() override;

  // "D:YYYYMMDDHHmmSS+HH'mm'".
  std::string CreationDate() const;
  const std::u16string& Title() const { return title_; }
  const std::u16string& Author() const { return author_; }
  const std::string& Creator() const { return creator_; }
  const std::string& Producer() const { return producer_; }
  // For tests and callers without a job.
  void SetFields(std::u16string title, std::u16string author, std::string creator, std::string producer,
                 const SYSTEMTIME& time, int zoneHours, unsigned zoneMinutes);

 private:
  std::u16string title_, author_;
  std::string creator_, producer_;
  SYSTEMTIME time_{};
  int zoneHours_ = 0;
  unsigned zoneMinutes_ = 0;
  BYTE id_[16] = {};
  bool haveId_ = false;
};
