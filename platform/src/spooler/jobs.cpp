// Jobs: spooling through a printer handle, and the queue's records (GetJob/SetJob).
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "platform/config.h"
#include "platform/paths.h"
#include "platform/spooler.h"
#include "platform/spooler_confidential.h"
#include "platform/spooler_seams.h"
#include "platform/time.h"
#include "spooler/job.h"
#include "spooler/spooler_core.h"

using namespace qv::platform::spooler;
namespace store = qv::platform::store;

namespace {

// Where a job's bytes go: path for a File target, host and port for a Socket target. A nonzero
// error means there is no usable destination, so it is checked before the rest is read.
struct Destination {
  Job::Target target = Job::Target::File;
  std::string path;
  std::string host;
  int port = 0;
  DWORD error = 0;
};

// Picks the destination by the first rule that fits, so the order matters: a caller's output file
// beats the port, and a port's own spelling beats a TCP port record in the store. "C:\out\a.prn"
// has ':' at index 1 and '\' at index 2 and becomes a file; "LPT1:" has neither there and is
// refused unless a TCP port record bears that name.
Destination Route(Db& db, const PrinterRecord& p, std::u16string_view outputFile) {
  Destination d;
  auto toFile = [&](std::u16string_view windowsPath) {
    d.path = qv::platform::MapPath(windowsPath);
    if (d.path.empty()) d.error = ERROR_INVALID_NAME;
  };
  if (!outputFile.empty()) {
    toFile(outputFile);
    return d;
  }
  std::u16string_view port = p.port;
  if (SameName(port, u"FILE:")) {
    d.error = ERROR_INVALID_PARAMETER;  // FILE: needs an output file name
  } else if (port.starts_with(u"socket://")) {
    d.target = Job::Target::Socket;
    HostPort to = ParseHostPort(port.substr(9));
    d.host = std::move(to.host);
    d.port = to.port;
    if (!d.port) d.error = ERROR_NOT_SUPPORTED;
  } else if (port.size() >= 3 && port[1] == u':' && port[2] == u'\\') {
    toFile(port);
  } else if (auto id = store::FindKey(db, TcpPortKey(port))) {
    // The stored address wins, and the host name is read only when the address is empty. A record
    // without a port number gets 9100.
    std::u16string host = store::ReadString(db, *id, u"IPAddress");
    if (host.empty()) host = store::ReadString(db, *id, u"HostName");
    DWORD number = store::ReadDword(db, *id, u"PortNumber", 9100);
    d.target = Job::Target::Socket;
    // Any protocol but raw TCP skips this block, leaving d.port at 0, so the test after it refuses
    // the port. A record with no Protocol value counts as raw.
    if (store::ReadDword(db, *id, u"Protocol", PROTOCOL_RAWTCP_TYPE) == PROTOCOL_RAWTCP_TYPE) {
      HostPort to = ParseHostPort(host + u":" + store::FromUtf8(std::to_string(number)));
      d.host = std::move(to.host);
      d.port = to.port;
    }
    if (!d.port) d.error = ERROR_NOT_SUPPORTED;
  } else {
    d.error = ERROR_NOT_SUPPORTED;  // LPT1:, COM1: and other devices are not here
  }
  return d;
}

// Splits the 64-bit time into the two halves of a FILETIME: 0x0000000100000002 gives low 2 and
// high 1. The cast to unsigned keeps the shift free of sign extension. No time zone is applied.
SYSTEMTIME ToSystemTime(std::int64_t ft) {
  FILETIME f{static_cast<DWORD>(ft), static_cast<DWORD>(static_cast<std::uint64_t>(ft) >> 32)};
  SYSTEMTIME st{};
  FileTimeToSystemTime(&f, &st);
  return st;
}

// One queue record as GetJobW and SetJobW use it. LoadJob fills everything except driver, which is
// not in the job table; GetJobW takes it from the printer.
struct JobRow {
  DWORD id = 0;
  std::u16string printer, machine, user, document, datatype, driver;
  DWORD status = 0, priority = 1, pages = 0, size = 0, position = 0;
  std::int64_t submitted = 0;
  std::vector<BYTE> devmode;
};

// Both the id and the folded printer name must match, so a job cannot be read or changed through a
// handle to another printer; such an id gives nullopt, like one that does not exist.
std::optional<JobRow> LoadJob(Db& db, std::u16string_view printer, DWORD id) {
  store::Stmt s(db,
                "SELECT printer_name, machine, user, document, datatype, status, priority, pages, size, submitted, "
                "devmode FROM job WHERE id=?1 AND printer=?2");
  s.Bind(1, std::int64_t{id}).Bind(2, store::Fold(printer));
  if (!s.Step()) return std::nullopt;
  JobRow r;
  r.id = id;
  r.printer = s.Text(0);
  r.machine = s.Text(1);
  r.user = s.Text(2);
  r.document = s.Text(3);
  r.datatype = s.Text(4);
  r.status = static_cast<DWORD>(s.Int(5));
  r.priority = static_cast<DWORD>(s.Int(6));
  r.pages = static_cast<DWORD>(s.Int(7));
  r.size = static_cast<DWORD>(s.Int(8));
  r.submitted = s.Int(9);
  // A NULL column leaves devmode empty, which GetJobW reports as a null pDevMode.
  if (!s.IsNull(10)) r.devmode = s.Blob(10);
  // The position is not stored but counted, from 1, in id order; priority plays no part. With jobs
  // 3, 5 and 9 on the printer, job 5 is at position 2.
  store::Stmt pos(db, "SELECT COUNT(*) FROM job WHERE printer=?1 AND id<=?2");
  pos.Bind(1, store::Fold(printer)).Bind(2, std::int64_t{id});
  r.position = pos.Step() ? static_cast<DWORD>(pos.Int(0)) : 0;
  return r;
}

// A missing row reads as JOB_STATUS_DELETED, so callers that test for DELETING or DELETED treat a
// job whose row was removed elsewhere as cancelled.
DWORD JobStatus(Db& db, DWORD id) {
  store::Stmt s(db, "SELECT status FROM job WHERE id=?1");
  s.Bind(1, std::int64_t{id});
  return s.Step() ? static_cast<DWORD>(s.Int(0)) : JOB_STATUS_DELETED;
}

// Opens a write of its own. An id without a row is no error: the DELETE then matches nothing.
void RemoveJobRow(Db& db, DWORD id) {
  db.Write([&] { store::Stmt(db, "DELETE FROM job WHERE id=?1").Bind(1, std::int64_t{id}).Run(); });
}

// Narrows a handle to one opened on a printer; another kind fails with ERROR_INVALID_HANDLE.
// Callers need only test for null.
std::shared_ptr<PrinterHandle> PrinterOf(HANDLE hPrinter) {
  auto h = Lookup(hPrinter);
  if (h && h->kind != PrinterHandle::Kind::Printer) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return h;
}

}  // namespace

// The id is copied first because the reset destroys the job, and with it the mark file. If
// removing the row then throws, the row has no mark and the next sweep takes it for dead.
void qv::platform::spooler::AbortPrinterJob(PrinterHandle& h) {
  if (!h.job) return;
  DWORD id = h.job->id();
  h.job.reset();  // removes the temporary file
  store::WithDb([&](Db& db) { RemoveJobRow(db, id); });
}

// Works in three stages: resolve the destination, commit the row together with its locked mark,
// then create the temporary file. The handle receives the job only after all three, so a failed
// start leaves it free for another try.
DWORD StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo) {
  try {
    auto h = PrinterOf(hPrinter);
    if (!h) return 0;
    if (Level != 1 && Level != 2) return Fail(ERROR_INVALID_LEVEL);
    if (!pDocInfo) return Fail(ERROR_INVALID_PARAMETER);
    if (h->job) return Fail(ERROR_INVALID_PRINTER_STATE);
    // Level 2 is read through the level 1 type because DOC_INFO_2W begins with the same three
    // members, and only those are used.
    const auto& doc = *reinterpret_cast<const DOC_INFO_1W*>(pDocInfo);
    return store::WithDb([&](Db& db) -> DWORD {
      auto p = LoadPrinter(db, h->name);
      if (!p) return Fail(ERROR_INVALID_PRINTER_NAME);
      Destination d;
      // The host path applies only when the caller names no output file. It is already a Linux
      // path, so it skips Route and its mapping; the printer's port is then not consulted, and the
      // target stays File.
      if (View(doc.pOutputFile).empty() && !h->hostOutput.empty()) {
        d.path = h->hostOutput;
      } else {
        d = Route(db, *p, View(doc.pOutputFile));
      }
      if (d.error) return Fail(d.error);
      std::u16string datatype = doc.pDatatype && *doc.pDatatype ? View(doc.pDatatype) : p->datatype;
      // The result of mkdir is ignored because the folder usually exists already; if it cannot be
      // used, Mark fails below and reports the error.
      std::string spool = qv::platform::Config().root + "/spool";
      ::mkdir(spool.c_str(), 0700);
      std::unique_ptr<Job> job;
      // The row's id names the mark file, so the job can only be built after the insert, yet its
      // mark must be locked before the commit: a sweep in another process would otherwise find a
      // row without a mark and delete it.
      DWORD id = db.Write([&] {
        // Must run before the insert: the new row has no mark yet, and the sweep would remove it
        // as a dead job.
        SweepDeadJobs(db, spool);
        store::Stmt ins(db,
                        "INSERT INTO job(printer, printer_name, machine, user, document, datatype, status, priority, "
                        "submitted, devmode) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
        // The folded name is the key that LoadJob searches by, while the second column keeps the
        // spelling for display. A printer priority of 0 is stored as 1.
        ins.Bind(1, store::Fold(p->name))
            .Bind(2, p->name)
            .Bind(3, u"\\\\" + qv::platform::Config().computerName)
            .Bind(4, store::CurrentUserName())
            .Bind(5, View(doc.pDocName))
            .Bind(6, datatype)
            .Bind(7, std::int64_t{JOB_STATUS_SPOOLING})
            .Bind(8, std::int64_t{p->priority ? p->priority : 1})
            .Bind(9, store::NowFileTime());
        // A DEVMODE set on the handle overrides the printer's default; when both are empty the
        // column is NULL.
        const auto& devmode = h->devmode.empty() ? p->devmode : h->devmode;
        if (devmode.empty()) {
          ins.BindNull(10);
        } else {
          ins.BindBlob(10, devmode);
        }
        ins.Run();
        const auto newId = static_cast<DWORD>(db.LastInsertId());
        job = std::make_unique<Job>(newId, d.target, d.path, d.host, d.port);
        job->SetStallTimeout(p->retryTimeout);
        DWORD markError = 0;
        // Throwing, rather than returning, keeps the write from completing with a row whose job
        // has no lock. The outer catch turns the exception into the caller's error.
        if (!job->Mark(spool, &markError)) throw store::StoreError{markError};
        return newId;
      });
      DWORD error = 0;
      // The row is already committed here, so a failure has to delete it in a second write. The
      // local job removes its own mark when it goes out of scope.
      if (!job->Open(spool, &error)) {
        RemoveJobRow(db, id);
        return Fail(error);
      }
      h->job = std::move(job);
      return id;
    });
  } catch (...) {
    return Fail(store::ErrorFromException());
  }
}

// Only notes that a page is open; WritePrinter does not ask for it and takes bytes between pages
// too.
BOOL StartPagePrinter(HANDLE hPrinter) {
  auto h = PrinterOf(hPrinter);
  if (!h) return FALSE;
  if (!h->job) return Fail(ERROR_SPL_NO_STARTDOC);
  h->job->inPage = true;
  return TRUE;
}

BOOL WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten) {
  try {
    // The count is all or nothing: zero on every failure after this point, and cbBuf once the
    // whole buffer was taken.
    if (pcWritten) *pcWritten = 0;
    auto h = PrinterOf(hPrinter);
    if (!h) return FALSE;
    if (!h->job) return Fail(ERROR_SPL_NO_STARTDOC);
    if (!pBuf && cbBuf) return Fail(ERROR_INVALID_PARAMETER);
    // A job cancelled through SetJob (by any process) takes no more bytes.
    if (store::WithDb([&](Db& db) { return JobStatus(db, h->job->id()); }) & (JOB_STATUS_DELETING | JOB_STATUS_DELETED))
      return Fail(ERROR_PRINT_CANCELLED);
    DWORD error = 0;
    // An empty write succeeds without touching the file. After a failed one the job stays on the
    // handle, but Finish will refuse to deliver it.
    if (cbBuf && !h->job->Write(pBuf, cbBuf, &error)) return Fail(error);
    if (pcWritten) *pcWritten = cbBuf;
    return TRUE;
  } catch (...) {
    return Fail(store::ErrorFromException());
  }
}

BOOL EndPagePrinter(HANDLE hPrinter) {
  try {
    auto h = PrinterOf(hPrinter);
    if (!h) return FALSE;
    if (!h->job) return Fail(ERROR_SPL_NO_STARTDOC);
    h->job->inPage = false;
    // The totals live in the job and are copied to its row here, so other processes see progress
    // page by page, not write by write.
    ++h->job->pages;
    return Guarded([&](Db& db) -> BOOL {
      db.Write([&] {
        store::Stmt(db, "UPDATE job SET pages=?2, size=?3 WHERE id=?1")
            .Bind(1, std::int64_t{h->job->id()})
            .Bind(2, std::int64_t{h->job->pages})
            .Bind(3, static_cast<std::int64_t>(h->job->size))
            .Run();
      });
      return TRUE;
    });
  } catch (...) {
    return Fail(store::ErrorFromException());
  }
}

BOOL EndDocPrinter(HANDLE hPrinter) {
  try {
    auto h = PrinterOf(hPrinter);
    if (!h) return FALSE;
    if (!h->job) return Fail(ERROR_SPL_NO_STARTDOC);
    // Taking the job off the handle first means that every way out, exceptions included, destroys
    // it and leaves the handle ready for a new document.
    std::unique_ptr<Job> job = std::move(h->job);
    DWORD id = job->id();
    // A paused job is held in the queue until somebody resumes or cancels it (SetJob, from any
    // process); only then is it delivered or dropped.
    DWORD status = store::WithDb([&](Db& db) { return JobStatus(db, id); });
    // Polls every 50 ms with no time limit, and sleeps outside the store call so that another
    // process can change the status. Cancelling wins over pausing: a job with both bits set leaves
    // the loop at once.
    while ((status & JOB_STATUS_PAUSED) != 0 && (status & (JOB_STATUS_DELETING | JOB_STATUS_DELETED)) == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      status = store::WithDb([&](Db& db) { return JobStatus(db, id); });
    }
    const bool cancelled = (status & (JOB_STATUS_DELETING | JOB_STATUS_DELETED)) != 0;
    if (cancelled) {
      job.reset();
      store::WithDb([&](Db& db) { RemoveJobRow(db, id); });
      return Fail(ERROR_PRINT_CANCELLED);
    }
    // Delivery (a rename, or sending over a socket) runs outside the store lock.
    DWORD error = 0;
    bool delivered = job->Finish(&error);
    // Once the bytes are in place the job has printed: a store that fails to record it leaves
    // a row without its job, which the next job start removes.
    Guarded([&](Db& db) -> BOOL {
      // The printer is read again since it may have changed or gone while the job was held or
      // sent. The record is kept only if the job was delivered and the printer keeps printed jobs.
      // The local job still holds its mark's lock during this step, so no sweep takes the row
      // first.
      auto p = LoadPrinter(db, h->name);
      if (delivered && p && (p->attributes & PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS)) {
        // The status is replaced, not combined: PRINTED alone drops SPOOLING, and it is the bit
        // that makes sweeps pass over the row.
        db.Write([&] {
          store::Stmt(db, "UPDATE job SET status=?2, pages=?3, size=?4 WHERE id=?1")
              .Bind(1, std::int64_t{id})
              .Bind(2, std::int64_t{JOB_STATUS_PRINTED})
              .Bind(3, std::int64_t{job->pages})
              .Bind(4, static_cast<std::int64_t>(job->size))
              .Run();
        });
      } else {
        RemoveJobRow(db, id);
      }
      return TRUE;
    });
    // Fail comes after the bookkeeping so that the delivery error is the one the caller finds.
    return delivered ? TRUE : Fail(error);
  } catch (...) {
    return Fail(store::ErrorFromException());
  }
}

// Takes effect at the next StartDocPrinterW, not on a job already started. That call does not
// clear the path, so it serves later documents on the handle until replaced; an empty string turns
// it off.
bool qv::platform::SetDocumentOutputPath(HANDLE hPrinter, std::string linuxPath) {
  auto h = PrinterOf(hPrinter);
  if (!h) return false;
  h->hostOutput = std::move(linuxPath);
  return true;
}

// Has to be called between StartDocPrinterW and EndDocPrinter: the flag belongs to the current
// job, and Finish reads it when it decides the output file's mode.
bool qv::platform::MarkJobConfidential(HANDLE hPrinter) {
  auto h = PrinterOf(hPrinter);
  if (!h) return false;
  if (!h->job) return Fail(ERROR_SPL_NO_STARTDOC) != FALSE;
  h->job->MarkConfidential();
  return true;
}

BOOL AbortPrinter(HANDLE hPrinter) {
  try {
    auto h = PrinterOf(hPrinter);
    if (!h) return FALSE;
    if (!h->job) return Fail(ERROR_SPL_NO_STARTDOC);
    AbortPrinterJob(*h);
    return TRUE;
  } catch (...) {
    return Fail(store::ErrorFromException());
  }
}

BOOL GetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD cbBuf, LPDWORD pcbNeeded) {
  auto h = PrinterOf(hPrinter);
  if (!h) return FALSE;
  if (Level != 1 && Level != 2) return Fail(ERROR_INVALID_LEVEL);
  return Guarded([&](Db& db) -> BOOL {
    auto r = LoadJob(db, h->name, JobId);
    if (!r) return Fail(ERROR_INVALID_PARAMETER);
    auto p = LoadPrinter(db, h->name);
    // This is the printer's driver now, which may not be the one in use when the job was
    // submitted; it is empty if the printer cannot be loaded.
    r->driver = p ? p->driver : std::u16string();
    if (Level == 1) {
      return PackInto(
          sizeof(JOB_INFO_1W),
          [&](Packer& pk) {
            JOB_INFO_1W j{};
            j.JobId = r->id;
            j.pPrinterName = pk.Str(r->printer);
            j.pMachineName = pk.Str(r->machine);
            j.pUserName = pk.Str(r->user);
            j.pDocument = pk.Str(r->document);
            j.pDatatype = pk.Str(r->datatype);
            j.pStatus = nullptr;
            j.Status = r->status;
            j.Priority = r->priority;
            j.Position = r->position;
            j.TotalPages = r->pages;
            // Printed pages are all or none: a job of 7 pages shows 0 printed until its status has
            // PRINTED, then 7.
            j.PagesPrinted = (r->status & JOB_STATUS_PRINTED) ? r->pages : 0;
            j.Submitted = ToSystemTime(r->submitted);
            // The structure is stored last, at offset 0, because its pointers are known only once
            // the strings are packed.
            pk.Put(0, j);
          },
          pJob, cbBuf, pcbNeeded);
    }
    return PackInto(
        sizeof(JOB_INFO_2W),
        [&](Packer& pk) {
          JOB_INFO_2W j{};
          j.JobId = r->id;
          j.pPrinterName = pk.Str(r->printer);
          j.pMachineName = pk.Str(r->machine);
          j.pUserName = pk.Str(r->user);
          j.pDocument = pk.Str(r->document);
          // The row holds no separate name to notify, so the submitting user is given.
          j.pNotifyName = pk.Str(r->user);
          j.pDatatype = pk.Str(r->datatype);
          j.pPrintProcessor = pk.Str(u"WinPrint");
          j.pParameters = pk.Str(u"");
          j.pDriverName = pk.Str(r->driver);
          j.pDevMode = r->devmode.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(pk.Bytes(r->devmode));
          j.pStatus = nullptr;
          j.Status = r->status;
          j.Priority = r->priority;
          j.Position = r->position;
          j.TotalPages = r->pages;
          j.Size = r->size;
          j.Submitted = ToSystemTime(r->submitted);
          j.PagesPrinted = (r->status & JOB_STATUS_PRINTED) ? r->pages : 0;
          pk.Put(0, j);
        },
        pJob, cbBuf, pcbNeeded);
  });
}

// Level 0 carries only the command; levels 1 and 2 can also change the document name and the
// priority, and their other members are ignored.
BOOL SetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD Command) {
  auto h = PrinterOf(hPrinter);
  if (!h) return FALSE;
  if (Level != 0 && Level != 1 && Level != 2) return Fail(ERROR_INVALID_LEVEL);
  if (Level && !pJob) return Fail(ERROR_INVALID_PARAMETER);
  if (Command > JOB_CONTROL_DELETE) return Fail(ERROR_INVALID_PARAMETER);
  return Guarded([&](Db& db) -> BOOL {
    auto r = LoadJob(db, h->name, JobId);
    if (!r) return Fail(ERROR_INVALID_PARAMETER);
    if (Level == 1) {
      const auto& j = *reinterpret_cast<const JOB_INFO_1W*>(pJob);
      if (j.pDocument) r->document = View(j.pDocument);
      // A priority of 0 means unchanged, and larger values are capped: 150 is stored as 99.
      if (j.Priority) r->priority = std::min<DWORD>(j.Priority, 99);
    } else if (Level == 2) {
      const auto& j = *reinterpret_cast<const JOB_INFO_2W*>(pJob);
      if (j.pDocument) r->document = View(j.pDocument);
      if (j.Priority) r->priority = std::min<DWORD>(j.Priority, 99);
    }
    bool removeNow = false;
    switch (Command) {
      case JOB_CONTROL_PAUSE: r->status |= JOB_STATUS_PAUSED; break;
      case JOB_CONTROL_RESUME: r->status &= ~JOB_STATUS_PAUSED; break;
      case JOB_CONTROL_CANCEL:
      case JOB_CONTROL_DELETE:
        // Deletion of an unprinted job is only requested here, since its file belongs to the
        // process spooling it. That process sees the bit in WritePrinter or EndDocPrinter, and
        // EndDocPrinter then drops the job and its row.
        r->status |= JOB_STATUS_DELETING;
        // A finished job kept in the queue has nobody left to finish its deletion.
        removeNow = (r->status & JOB_STATUS_PRINTED) != 0;
        break;
      default: break;
    }
    db.Write([&] {
      if (removeNow) {
        store::Stmt(db, "DELETE FROM job WHERE id=?1").Bind(1, std::int64_t{JobId}).Run();
      } else {
        store::Stmt(db, "UPDATE job SET document=?2, priority=?3, status=?4 WHERE id=?1")
            .Bind(1, std::int64_t{JobId})
            .Bind(2, r->document)
            .Bind(3, std::int64_t{r->priority})
            .Bind(4, std::int64_t{r->status})
            .Run();
      }
    });
    return TRUE;
  });
}
