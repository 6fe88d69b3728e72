#include "pagefile/PageFileIo.h"

#include "platform/file.h"

namespace qv::pagefile {

bool Seek(HANDLE h, LONGLONG pos) {
  LARGE_INTEGER to;
  to.QuadPart = pos;
  return SetFilePointerEx(h, to, nullptr, FILE_BEGIN) != FALSE;
}

bool SeekEnd(HANDLE h, LONGLONG* pEnd) {
  LARGE_INTEGER zero;
  zero.QuadPart = 0;
  LARGE_INTEGER at;
  if (!SetFilePointerEx(h, zero, &at, FILE_END)) return false;
  *pEnd = at.QuadPart;
  return true;
}

bool Tell(HANDLE h, LONGLONG* pPos) {
  LARGE_INTEGER zero;
  zero.QuadPart = 0;
  LARGE_INTEGER at;
  if (!SetFilePointerEx(h, zero, &at, FILE_CURRENT)) return false;
  *pPos = at.QuadPart;
  return true;
}

bool ReadExact(HANDLE h, void* p, DWORD cb) {
  DWORD got = 0;
  return cb == 0 || (ReadFile(h, p, cb, &got, nullptr) && got == cb);
}

bool WriteExact(HANDLE h, const void* p, DWORD cb) {
  DWORD put = 0;
  return cb == 0 || (WriteFile(h, p, cb, &put, nullptr) && put == cb);
}

bool ReadIndexAt(HANDLE h, LONGLONG pos, PAGE_INDEX_RECORD* pRecord) {
  return Seek(h, pos) && ReadExact(h, pRecord, sizeof *pRecord);
}

bool WriteIndexAt(HANDLE h, LONGLONG pos, const PAGE_INDEX_RECORD& record) {
  return Seek(h, pos) && WriteExact(h, &record, sizeof record);
}

}  // namespace qv::pagefile
