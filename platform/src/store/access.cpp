/*
 * Keeps marks in the printer_denied table for printers the current user may not write, and answers
 * from them by printer name or by registry key. Both checks must build the name as MarkName does,
 * or they miss the mark. Only marks with machine_key set count for the key check.
 */
#include "store/access.h"

namespace qv::platform::store {
namespace {

constexpr std::u16string_view kPrintersKey = u"SYSTEM\\CURRENTCONTROLSET\\CONTROL\\PRINT\\PRINTERS\\";

// Printer names as the marks keep them: folded, with the key form's commas for backslashes.
std::u16string MarkName(std::u16string_view name) {
  std::u16string f = Fold(name);
  for (auto& c : f)
    if (c == u'\\') c = u',';
  return f;
}

}  // namespace

bool PrinterWriteDenied(Db& db, std::u16string_view printerName) {
  Stmt s(db, "SELECT 1 FROM printer_denied WHERE printer=?1 AND user=?2");
  s.Bind(1, MarkName(printerName)).Bind(2, Fold(CurrentUserName()));
  return s.Step();
}

bool MachineKeyWriteDenied(Db& db, const KeyPath& key) {
  if (key.hive != Hive::LocalMachine) return false;
  std::u16string f = key.Folded();
  // The Printers key itself and keys outside it are not denied here.
  if (f.size() <= kPrintersKey.size() || f.compare(0, kPrintersKey.size(), kPrintersKey) != 0) return false;
  std::u16string name = f.substr(kPrintersKey.size());
  // Keeps only the printer's part, so "LASER\PRINTERDRIVERDATA" is checked as "LASER" and subkeys
  // share their printer's mark.
  if (auto slash = name.find(u'\\'); slash != std::u16string::npos) name.resize(slash);
  Stmt s(db, "SELECT 1 FROM printer_denied WHERE printer=?1 AND user=?2 AND machine_key=1");
  s.Bind(1, name).Bind(2, Fold(CurrentUserName()));
  return s.Step();
}

void SetPrinterDenied(Db& db, std::u16string_view printerName, bool denied, bool machineKey) {
  db.Write([&] {
    if (denied) {
      Stmt(db, "INSERT OR REPLACE INTO printer_denied(printer, user, machine_key) VALUES(?1, ?2, ?3)")
          .Bind(1, MarkName(printerName))
          .Bind(2, Fold(CurrentUserName()))
          .Bind(3, machineKey ? 1 : 0)
          .Run();
    } else {
      Stmt(db, "DELETE FROM printer_denied WHERE printer=?1 AND user=?2")
          .Bind(1, MarkName(printerName))
          .Bind(2, Fold(CurrentUserName()))
          .Run();
    }
  });
}

}  // namespace qv::platform::store
