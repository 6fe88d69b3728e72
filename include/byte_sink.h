// CByteSink: where the printer-language writers put their bytes. The print job's output buffer
// (through CPrintJobSink), a memory sink for tests and a counting null sink for benchmarks
// implement it; filters (compression, encryption) implement it too and write into the sink
// they are given.
//
// Contract: Write takes the bytes or reports false; after a false the sink stays failed and
// every later Write and Finish answer false too (the stream would have a hole in it).
// Finish ends the stream: a filter flushes what it holds into its next sink and finishes that
// one; a sink that does not own its next sink says so. A sink never owns the bytes it is given.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "CApiPrintJob.h"
#include "platform/types.h"

class CByteSink {
 public:
  virtual ~CByteSink() = default;
  virtual bool Write(const void* data, std::size_t size) = 0;
  virtual bool Finish() = 0;

  bool Write(std::string_view text) { return Write(text.data(), text.size()); }
  bool WriteByte(BYTE b) { return Write(&b, 1); }
};

// Collects everything in memory.
class CMemorySink final : public CByteSink {
 public:
  using CByteSink::Write;
  bool Write(const void* data, std::size_t size) override {
    const BYTE* p = static_cast<const BYTE*>(data);
    if (size != 0) bytes_.insert(bytes_.end(), p, p + size);
    return true;
  }
  bool Finish() override {
    ++finishes_;
    return true;
  }

  const std::vector<BYTE>& bytes() const { return bytes_; }
  std::string_view text() const {
    return std::string_view(reinterpret_cast<const char*>(bytes_.data()), bytes_.size());
  }
  int finishes() const { return finishes_; }
  void Clear() { bytes_.clear(); }

 private:
  std::vector<BYTE> bytes_;
  int finishes_ = 0;
};

// Counts the bytes and the writes and drops them: benchmarks measure the writer, not a buffer.
class CCountingSink final : public CByteSink {
 public:
  using CByteSink::Write;
  bool Write(const void*, std::size_t size) override {
    bytes_ += size;
    ++writes_;
    return true;
  }
  bool Finish() override { return true; }

  unsigned long long bytes() const { return bytes_; }
  unsigned long long writes() const { return writes_; }

 private:
  unsigned long long bytes_ = 0;
  unsigned long long writes_ = 0;
};

// The print job's output: its 8 KB buffer in front of the spooler. The job is not owned.
// The job itself already latches its first output error (every later write fails), which is
// the sink contract; Finish flushes the buffer to the spooler.
class CPrintJobSink final : public CByteSink {
 public:
  using CByteSink::Write;
  explicit CPrintJobSink(CApiPrintJob* job) : job_(job) {}

  bool Write(const void* data, std::size_t size) override {
    if (job_ == nullptr || size > 0xFFFFFFFFu) return false;
    return job_->WritePrinterData(data, static_cast<DWORD>(size)) != 0;
  }
  bool Finish() override { return job_ != nullptr && job_->FlushPrinterData() != 0; }

  CApiPrintJob* job() const { return job_; }

 private:
  CApiPrintJob* job_;
};
