// CByteSink: where an encoder's finished bytes go. Each Write hands over bytes in stream order;
// the sink neither buffers for the caller nor keeps the pointer after the call. The encoders
// write a finished command at once, bulk data (rows, glyphs, headers) in one call of its own.
// Sinks are not owned by the encoders that write into them.
#pragma once

#include <vector>

#include "CApiPrintJob.h"
#include "platform/types.h"

class CByteSink {
 public:
  virtual ~CByteSink() = default;
  // TRUE when the bytes were taken; the encoders pass the answer on and never retry.
  virtual BOOL Write(const void* pData, DWORD cb) = 0;
};

// Collects everything written, for tests and for decoding a stream back.
class CMemorySink : public CByteSink {
 public:
  BOOL Write(const void* pData, DWORD cb) override {
    const BYTE* p = static_cast<const BYTE*>(pData);
    m_bytes.insert(m_bytes.end(), p, p + cb);
    ++m_writes;
    return TRUE;
  }
  const std::vector<BYTE>& Bytes() const { return m_bytes; }
  DWORD Writes() const { return m_writes; }
  void Clear() {
    m_bytes.clear();
    m_writes = 0;
  }

 private:
  std::vector<BYTE> m_bytes;
  DWORD m_writes = 0;
};

// Counts bytes and writes and keeps nothing: the benchmarks' sink.
class CCountingSink : public CByteSink {
 public:
  BOOL Write(const void*, DWORD cb) override {
    m_bytes += cb;
    ++m_writes;
    return TRUE;
  }
  unsigned long long Bytes() const { return m_bytes; }
  unsigned long long Writes() const { return m_writes; }

 private:
  unsigned long long m_bytes = 0;
  unsigned long long m_writes = 0;
};

// Hands the bytes to a print job (which buffers them for the spooler).
class CPrintJobSink : public CByteSink {
 public:
  explicit CPrintJobSink(CApiPrintJob* pJob) : m_pJob(pJob) {}
  BOOL Write(const void* pData, DWORD cb) override {
    return m_pJob != nullptr ? m_pJob->WritePrinterData(pData, cb) : FALSE;
  }

 private:
  CApiPrintJob* m_pJob;
};
