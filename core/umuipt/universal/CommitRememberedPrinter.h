// What the Recently Used and Favorites pages do on OK: make sure a Standard TCP/IP port for the
// printer's address exists, switch the queue to it, and put the printer at the head of the
// recent list. The queue is switched only to a port that exists; the recent list is updated in
// every case.
#pragma once

#include <string>
#include <vector>

#include "CApiPrinterData.h"
#include "DeviceDetails.h"
#include "Reachability.h"

// The port's address and name for a printer's IP field: the field itself on Vista and later;
// before, the address without "IP_" and a port named "IP_<address>" for an IPv4 address.
struct CommitPort {
  std::u16string address;
  std::u16string portName;
};
CommitPort PortForPrinter(const std::u16string& ipField);
// The same for a given Windows version.
CommitPort PortForPrinterOn(const std::u16string& ipField, bool vista);

// Writes the queue's PRINTER_INFO_2 (as ReadPrinterInfo2 gave it) back with the port, through
// the printer data's handle, else through a handle of full access. False when neither took it.
bool SwitchQueuePort(CApiPrinterData* pd, std::vector<BYTE>& info2, const std::u16string& portName);

// caption: the page's title, for the one message. Always 0.
int CommitRememberedPrinter(CApiPrinterData* pd, CReachability& reach, const DeviceDetails& details,
                            const std::u16string& caption);
