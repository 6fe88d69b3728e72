// Positioned reads and writes on a page file. Every call reports failure; a short read or
// write counts as one.
#pragma once

#include "pagefile/PageFileFormat.h"
#include "platform/types.h"

namespace qv::pagefile {

bool Seek(HANDLE h, LONGLONG pos);
bool SeekEnd(HANDLE h, LONGLONG* pEnd);
bool Tell(HANDLE h, LONGLONG* pPos);
bool ReadExact(HANDLE h, void* p, DWORD cb);
bool WriteExact(HANDLE h, const void* p, DWORD cb);
bool ReadIndexAt(HANDLE h, LONGLONG pos, PAGE_INDEX_RECORD* pRecord);
bool WriteIndexAt(HANDLE h, LONGLONG pos, const PAGE_INDEX_RECORD& record);

}  // namespace qv::pagefile
