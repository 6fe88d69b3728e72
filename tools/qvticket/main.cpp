// qvticket: asks a printer's print-ticket provider what the print system would ask. It loads
// DEVO31VE.DLL from the driver directory, gets the provider through DllGetClassObject and binds
// the printer by name, as the print system does.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "Cli.h"
#include "ImageFile.h"
#include "PTKeywords.h"
#include "platform/com_ptr.h"
#include "platform/loader.h"
#include "platform/paths.h"
#include "platform/print_ticket.h"
#include "platform/printer_interface.h"
#include "platform/spooler.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "platform/xml.h"

namespace {

// {46AC151B-8490-4531-96CC-55BF2BF19E11}
constexpr CLSID kProviderClass = {0x46AC151B, 0x8490, 0x4531, {0x96, 0xCC, 0x55, 0xBF, 0x2B, 0xF1, 0x9E, 0x11}};

constexpr const char* kUsage =
    "usage: qvticket PRINTER COMMAND\n"
    "       qvticket --help | --version\n"
    "\n"
    "  namespace   print the driver's private PrintSchema namespace\n"
    "  versions    print the provider interface versions served, one a line\n"
    "  empty       write an empty print ticket\n"
    "  caps [--ticket TICKET]  write the printer's PrintCapabilities document, with the\n"
    "              options the print ticket in the file TICKET rules out marked\n"
    "  dm2pt [FILE]  write the print ticket of the printer's default DEVMODE, or of the\n"
    "              DEVMODE (public part and private sections) stored in FILE\n"
    "  pt2dm TICKET [--set-default]  convert the print ticket in the file TICKET onto the\n"
    "              printer's default DEVMODE and write the result as dm2pt writes a\n"
    "              DEVMODE; --set-default stores it as the printer's default\n"
    "  validate TICKET  make the print ticket in the file TICKET fit the printer: the\n"
    "              answer goes to the standard error, the corrected ticket to the output\n"
    "  roundtrip [FILE]  turn the printer's default DEVMODE, or the one in FILE, into a\n"
    "              ticket and back, with and without its snapshot, and compare\n"
    "Exit status: 0 done, 1 failure (or a round trip that came back different), 2 usage error.\n";

const qv::cli::Tool kTool{"qvticket", kUsage, nullptr};

int Usage(const std::string& what) { return qv::cli::Usage(kTool, what); }

// A file the tool reads, or standard input for "-".
qv::host::FilePtr OpenInput(const char* path, std::string& error) {
  // The descriptor is duplicated so that closing the returned file leaves the process's own
  // standard input open.
  if (std::strcmp(path, "-") == 0) return qv::host::FilePtr(fdopen(dup(STDIN_FILENO), "rb"));
  return qv::host::OpenRegularFile(path, error);
}

// The document's markup without the platform's CR LF line ends, in UTF-8.
std::string Markup(IXMLDOMDocument2* doc) {
  std::string text;
  // A failed write gives an empty string, not the part made so far.
  if (FAILED(qv::platform::WriteXmlUtf8(doc, [&text](std::string_view piece) {
        text.append(piece);
        return true;
      })))
    return {};
  std::erase(text, '\r');
  return text;
}

// Writes the markup as Markup gives it, piece by piece as it is made: a large ticket's markup
// is never held whole beside its tree.
void PrintMarkup(IXMLDOMDocument2* doc) {
  std::string piece;
  qv::platform::WriteXmlUtf8(doc, [&piece](std::string_view text) {
    piece.assign(text);
    // Carriage returns are dropped singly and not as CR LF pairs, so a pair split between two
    // pieces still comes out right: "a\r" and "\n" become "a" and "\n".
    std::erase(piece, '\r');
    std::fwrite(piece.data(), 1, piece.size(), stdout);
    return true;
  });
}

// A new document holding the empty print ticket, its root marked as PrintSchema version 1 as
// the print system's tickets are.
HRESULT EmptyTicket(ComPtr<IXMLDOMDocument2>* doc) {
  HRESULT hr = CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument2,
                                reinterpret_cast<void**>(doc->Put()));
  if (FAILED(hr)) return hr;
  VARIANT_BOOL ok = VARIANT_FALSE;
  BSTR text = SysAllocString(PT_EMPTY_TICKET);
  hr = (*doc)->loadXML(text, &ok);
  SysFreeString(text);
  // loadXML can report a parse failure as S_FALSE, which SUCCEEDED accepts, so the separate flag
  // must be checked as well.
  if (SUCCEEDED(hr) && ok != VARIANT_TRUE) hr = E_FAIL;
  if (FAILED(hr)) return hr;
  ComPtr<IXMLDOMElement> root;
  hr = (*doc)->get_documentElement(root.Put());
  // A document without a root answers S_FALSE. That is turned into E_FAIL, or the caller would go
  // on with an unusable ticket.
  if (hr != S_OK || !root) return FAILED(hr) ? hr : E_FAIL;
  BSTR name = SysAllocString(u"version");
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_BSTR;
  // The VARIANT owns this string and VariantClear frees it; the attribute's name is a separate
  // allocation with its own SysFreeString.
  value.bstrVal = SysAllocString(u"1");
  hr = root->setAttribute(name, value);
  VariantClear(&value);
  SysFreeString(name);
  // Other success codes are folded into S_OK because the callers test for exactly S_OK.
  return FAILED(hr) ? hr : S_OK;
}

// The DEVMODE a file holds, byte for byte; refused when it is shorter than the sizes it states.
bool ReadDevModeFile(const char* path, std::vector<BYTE>* bytes) {
  std::string error;
  qv::host::FilePtr f = OpenInput(path, error);
  if (!f) {
    std::fprintf(stderr, "qvticket: %s\n", qv::EscapeControls(error).c_str());
    return false;
  }
  // dmDriverExtra is a 16-bit field, so private data stays below 0x10000 bytes, and the public
  // part is at most sizeof(DEVMODEW). Their sum bounds every DEVMODE accepted here.
  constexpr size_t kMaxDevMode = 0x10000 + sizeof(DEVMODEW);
  // One byte of room beyond the maximum tells a file of exactly the largest size, which passes,
  // from a longer one, which fills the extra byte and is refused.
  bytes->resize(kMaxDevMode + 1);
  const size_t got = std::fread(bytes->data(), 1, bytes->size(), f.get());
  f.reset();
  bytes->resize(got);
  if (got > kMaxDevMode) {
    std::fprintf(stderr, "qvticket: %s is larger than any DEVMODE\n", qv::EscapeControls(path).c_str());
    return false;
  }
  // The whole structure must be there before the copy into head below, even if the file states a
  // smaller dmSize.
  if (got < sizeof(DEVMODEW)) {
    std::fprintf(stderr, "qvticket: %s is shorter than a DEVMODE's public part\n", qv::EscapeControls(path).c_str());
    return false;
  }
  // Copied out of the byte buffer, so the fields are read from a properly aligned structure.
  DEVMODEW head;
  std::memcpy(&head, bytes->data(), sizeof head);
  // A DEVMODE's public part runs at least to its field mask and at most as far as this
  // system's, and starts with a device name that ends inside its 32 characters.
  constexpr size_t kLeast = offsetof(DEVMODEW, dmFields) + sizeof(DWORD);
  if (head.dmSize < kLeast || head.dmSize > sizeof(DEVMODEW) ||
      std::find(std::begin(head.dmDeviceName), std::end(head.dmDeviceName), 0) == std::end(head.dmDeviceName)) {
    std::fprintf(stderr, "qvticket: %s is no DEVMODE: dmSize %u (%zu to %zu) or a device name without its end\n",
                 qv::EscapeControls(path).c_str(), static_cast<unsigned>(head.dmSize), kLeast, sizeof(DEVMODEW));
    return false;
  }
  // Widened to size_t before adding. With dmSize 200 and dmDriverExtra 1000 the file must hold at
  // least 1200 bytes; a longer file is accepted and its extra bytes stay in the vector. Later code
  // walks the private part by these sizes, so they must not reach past the buffer.
  if (static_cast<size_t>(head.dmSize) + head.dmDriverExtra > got) {
    std::fprintf(stderr, "qvticket: %s holds %zu bytes, less than its dmSize %u and dmDriverExtra %u\n", qv::EscapeControls(path).c_str(), got,
                 static_cast<unsigned>(head.dmSize), static_cast<unsigned>(head.dmDriverExtra));
    return false;
  }
  return true;
}

// The ticket file as the stream a document loads: its bytes are read by the document itself,
// held once and never as UTF-16 text. Past the cap the read fails and says so.
class TicketStream final : public ISequentialStream {
 public:
  // The file is borrowed: ReadTicketFile opens it, keeps it open during the load and closes it
  // afterwards.
  TicketStream(FILE* f, size_t cap) : f_(f), cap_(cap) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // Only the two interfaces this object really has are handed out. The pointer carries no
    // counted reference, since AddRef and Release do nothing here.
    if (riid != IID_IUnknown && riid != IID_ISequentialStream) return E_NOINTERFACE;
    *ppv = static_cast<ISequentialStream*>(this);
    return S_OK;
  }
  // Lives on the caller's stack for the one load.
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  // Never deletes, because the object is a local variable of ReadTicketFile; whoever loads from it
  // must not keep the pointer past that call.
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    // The count is cleared first, so every failure return reports zero bytes delivered.
    if (pcbRead) *pcbRead = 0;
    if (!pv) return STG_E_INVALIDPOINTER;
    const size_t got = std::fread(pv, 1, cb, f_);
    read_ += got;
    // The total runs over all reads, and a file of exactly cap_ bytes still passes. Beyond it the
    // read fails, which aborts the load, and the flag lets ReadTicketFile name the size as the
    // cause.
    if (read_ > cap_) {
      tooLarge_ = true;
      return E_FAIL;
    }
    // A short count is normal at the end of the file and is an error only when the stream says so.
    // At the end the read succeeds with zero bytes, which tells the parser that the input is
    // finished.
    if (got < cb && std::ferror(f_)) return E_FAIL;
    if (pcbRead) *pcbRead = static_cast<ULONG>(got);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return STG_E_ACCESSDENIED; }

  bool tooLarge() const { return tooLarge_; }

 private:
  FILE* f_;
  size_t cap_;
  // Bytes delivered so far over all Read calls, compared with cap_.
  size_t read_ = 0;
  bool tooLarge_ = false;
};

// A print ticket read from a file into a new document; refused, with the parser's reason, when
// it is not well-formed XML or carries a document type declaration.
bool ReadTicketFile(const char* path, ComPtr<IXMLDOMDocument2>* doc) {
  std::string unread;
  qv::host::FilePtr file = OpenInput(path, unread);
  if (!file) {
    std::fprintf(stderr, "qvticket: %s\n", qv::EscapeControls(unread).c_str());
    return false;
  }
  if (FAILED(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument2,
                              reinterpret_cast<void**>(doc->Put())))) {
    std::fprintf(stderr, "qvticket: no XML document\n");
    return false;
  }
  constexpr size_t kMaxTicket = 16 * 1024 * 1024;
  TicketStream stream(file.get(), kMaxTicket);
  VARIANT source;
  VariantInit(&source);
  source.vt = VT_UNKNOWN;
  // The VARIANT merely borrows the stack object, so no VariantClear follows; there is no counted
  // reference to give back.
  source.punkVal = &stream;
  VARIANT_BOOL ok = VARIANT_FALSE;
  const HRESULT hr = (*doc)->load(source, &ok);
  file.reset();
  // Tested before the load result, because an aborted read also makes the load fail and would
  // otherwise be reported as malformed XML.
  if (stream.tooLarge()) {
    std::fprintf(stderr, "qvticket: %s is larger than any print ticket\n", qv::EscapeControls(path).c_str());
    doc->Reset();
    return false;
  }
  if (SUCCEEDED(hr) && ok == VARIANT_TRUE) return true;
  // Stands when the parser offers no reason, or an empty one.
  std::string reason = "not a well-formed XML document";
  ComPtr<IXMLDOMParseError> error;
  BSTR why = nullptr;
  if ((*doc)->get_parseError(error.Put()) == S_OK && error && error->get_reason(&why) == S_OK && why && *why)
    reason = qv::Utf8FromU16(std::u16string(why));
  SysFreeString(why);
  std::fprintf(stderr, "qvticket: %s is refused: %s\n", qv::EscapeControls(path).c_str(), qv::EscapeControls(reason).c_str());
  // The caller's pointer is emptied on refusal, so a document that failed to load cannot be
  // mistaken for a ticket.
  doc->Reset();
  return false;
}

// Stores the DEVMODE as the printer's default, as a saved property sheet does.
bool StoreDefault(HANDLE printer, const std::vector<BYTE>& devmode) {
  DWORD needed = 0;
  // The first call passes no buffer and is expected to fail; its purpose is the size it leaves in
  // needed. Zero means the printer could not be queried at all.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed == 0) return false;
  std::vector<BYTE> info(needed);
  if (!GetPrinterW(printer, 2, info.data(), needed, &needed)) return false;
  // The structure's strings and other pointers lead into info, so that buffer must live until
  // SetPrinterW returns. Everything but the DEVMODE is written back as it was read.
  auto* pi2 = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
  // pDevMode is not a pointer to const, so a private copy is handed over and the caller's bytes
  // stay untouched.
  std::vector<BYTE> copy = devmode;
  pi2->pDevMode = reinterpret_cast<DEVMODEW*>(copy.data());
  return SetPrinterW(printer, 2, info.data(), 0) != FALSE;
}

// The printer's default DEVMODE: the one stored with the printer (the settings saved as its
// defaults), else the driver's own default, as the print system asks the driver for it.
bool DefaultDevMode(HMODULE lib, HANDLE printer, std::u16string name, std::vector<BYTE>* bytes) {
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed != 0) {
    std::vector<BYTE> info(needed);
    if (GetPrinterW(printer, 2, info.data(), needed, &needed)) {
      const auto* pi2 = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
      if (pi2->pDevMode) {
        const BYTE* dm = reinterpret_cast<const BYTE*>(pi2->pDevMode);
        // The length is the public part plus the driver's private part. The bytes are copied here
        // because pDevMode points into info, which ends with this block.
        bytes->assign(dm, dm + pi2->pDevMode->dmSize + pi2->pDevMode->dmDriverExtra);
        return true;
      }
    }
  }
  // Reached when the printer cannot be queried or has no DEVMODE stored with it.
  auto convert = reinterpret_cast<PFN_DrvConvertDevMode>(GetProcAddress(lib, "DrvConvertDevMode"));
  if (!convert) return false;
  LONG size = 0;
  // Called without an output buffer to learn the size. The return value is ignored, as this call
  // may well report failure; a size above zero is what counts.
  convert(name.data(), nullptr, nullptr, &size, CDM_DRIVER_DEFAULT);
  if (size <= 0) return false;
  bytes->assign(static_cast<size_t>(size), 0);
  if (!convert(name.data(), nullptr, reinterpret_cast<DEVMODEW*>(bytes->data()), &size, CDM_DRIVER_DEFAULT))
    return false;
  // The second call may set a smaller size than the first announced, and the vector is cut to it.
  bytes->resize(static_cast<size_t>(size));
  return true;
}

// ValidatePrintTicket's answer when it changed the ticket.
constexpr HRESULT kConflictResolved = 0x00040262;

// Removes the root's DEVMODE snapshot ParameterInit, whatever prefix names it.
void DropSnapshot(IXMLDOMDocument2* doc) {
  ComPtr<IXMLDOMElement> root;
  if (doc->get_documentElement(root.Put()) != S_OK || !root) return;
  ComPtr<IXMLDOMNode> node;
  root->get_firstChild(node.Put());
  while (node) {
    ComPtr<IXMLDOMNode> next;
    // The sibling is fetched before a possible removal, since a node taken out of the tree no
    // longer leads to the rest of the list.
    node->get_nextSibling(next.Put());
    ComPtr<IXMLDOMElement> element;
    node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(element.Put()));
    // Comments, text and other non-element nodes leave this null and are passed over.
    if (element) {
      BSTR attr = SysAllocString(u"name");
      VARIANT value;
      VariantInit(&value);
      if (element->getAttribute(attr, &value) == S_OK && value.vt == VT_BSTR && value.bstrVal) {
        const std::u16string name(value.bstrVal);
        const std::u16string tail = u":PageDevmodeSnapshot";
        // Compares just the end of the name, colon included. "ns0000:PageDevmodeSnapshot" has 26
        // characters and the tail 20, so the comparison starts at position 6. The length test
        // comes first because a shorter name would make the subtraction wrap around.
        if (name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0) {
          ComPtr<IXMLDOMNode> old;
          root->removeChild(node.Get(), old.Put());
        }
      }
      // Runs for every element, matched or not, so the attribute value is released on both paths.
      VariantClear(&value);
      SysFreeString(attr);
    }
    node = std::move(next);
  }
}

// The ticket of the DEVMODE, and the DEVMODE that ticket gives on top of it.
HRESULT Trip(IPrintTicketProvider* provider, std::vector<BYTE>& devmode, bool snapshot, std::string* ticketText,
             std::vector<BYTE>* back) {
  ComPtr<IXMLDOMDocument2> doc;
  HRESULT hr = EmptyTicket(&doc);
  if (hr == S_OK)
    hr = provider->ConvertDevModeToPrintTicket(static_cast<ULONG>(devmode.size()),
                                               reinterpret_cast<DEVMODEW*>(devmode.data()), doc.Get());
  // Success codes other than S_OK also end the trip, turned into E_FAIL so that the caller sees a
  // failure.
  if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
  // Without the snapshot the way back has to rely on the ticket's individual settings, which is
  // what the second comparison in RoundTrip wants to test.
  if (!snapshot) DropSnapshot(doc.Get());
  *ticketText = Markup(doc.Get());
  ULONG size = 0;
  DEVMODEW* converted = nullptr;
  // The original DEVMODE is passed in as the base that the ticket's settings are applied to.
  hr = provider->ConvertPrintTicketToDevMode(doc.Get(), static_cast<ULONG>(devmode.size()),
                                             reinterpret_cast<DEVMODEW*>(devmode.data()), &size, &converted);
  if (hr == S_OK && converted)
    back->assign(reinterpret_cast<const BYTE*>(converted), reinterpret_cast<const BYTE*>(converted) + size);
  // The provider allocated the result, so it is released here on success and failure alike; a null
  // pointer is allowed.
  CoTaskMemFree(converted);
  // Reads as: if the call succeeded but back is empty, fail, otherwise return hr. This relies on
  // back being empty on entry, as the vectors RoundTrip passes are.
  return hr == S_OK && back->empty() ? E_FAIL : hr;
}

// The bytes where two DEVMODEs differ, as "+offset" list (at most ten shown).
std::string Differences(const std::vector<BYTE>& a, const std::vector<BYTE>& b) {
  // Offsets mean little between buffers of different lengths, so only the sizes are given.
  if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
  std::string out;
  size_t count = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    // Counting goes on after the tenth offset so that the total is right. Differences at 5 and 9
    // give "+5, +9"; twelve of them give ten offsets followed by ", ... (12 bytes)". Equal buffers
    // give an empty string.
    if (++count <= 10) out += (out.empty() ? "+" : ", +") + std::to_string(i);
  }
  if (count > 10) out += ", ... (" + std::to_string(count) + " bytes)";
  return out;
}

// The DEVMODE through its ticket and back: with the snapshot it must come back byte for byte;
// without it, the ticket of what comes back must say what the first ticket said.
int RoundTrip(IPrintTicketProvider* provider, std::vector<BYTE>& devmode, HRESULT* pResult) {
  std::string ticket, again;
  std::vector<BYTE> back, plain, unused;
  HRESULT hr = Trip(provider, devmode, true, &ticket, &back);
  // Overwrites the text of the first trip on purpose: the comparison below needs the ticket
  // without its snapshot, since the snapshot could differ while the settings agree.
  if (hr == S_OK) hr = Trip(provider, devmode, false, &ticket, &plain);
  // Starts from the DEVMODE the second trip produced. Only its ticket text matters; the DEVMODE it
  // gives back is not looked at.
  if (hr == S_OK) hr = Trip(provider, plain, false, &again, &unused);
  *pResult = hr;
  if (hr != S_OK) {
    std::fprintf(stderr, "qvticket: roundtrip failed (0x%08X)\n", static_cast<unsigned>(hr));
    return 1;
  }
  // Both comparisons are always carried out and printed, and either difference makes the exit
  // status 1.
  int status = 0;
  if (back == devmode) {
    std::printf("with the snapshot: equal\n");
  } else {
    std::printf("with the snapshot: differs at %s\n", Differences(devmode, back).c_str());
    status = 1;
  }
  if (again == ticket) {
    std::printf("without the snapshot: equal on the ticket's settings\n");
  } else {
    // The verdict rests on the ticket texts. The byte offsets are printed to help find the setting
    // that changed.
    std::printf("without the snapshot: the ticket's settings differ (DEVMODE bytes %s)\n",
                Differences(devmode, plain).c_str());
    status = 1;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  enum : int { kTicket = 0x100, kSetDefault };
  std::string ticketOption;
  bool setDefault = false;
  std::vector<std::string> args;
  const int parsed = qv::cli::Parse(kTool, argc, argv, "",
                                    {{"ticket", required_argument, nullptr, kTicket},
                                     {"set-default", no_argument, nullptr, kSetDefault}},
                                    [&](int id, const char* v) -> std::string {
                                      if (id == kTicket) ticketOption = v;
                                      if (id == kSetDefault) setDefault = true;
                                      return {};
                                    }, args);
  if (parsed >= 0) return parsed;
  if (args.empty()) return Usage("no printer given");
  if (args.size() < 2) return Usage("no command given");
  const std::string command = args[1];
  // The command is checked before the options and file arguments, so a misspelt command is
  // reported as such and not as a misplaced option.
  if (command != "namespace" && command != "versions" && command != "empty" && command != "caps" &&
      command != "dm2pt" && command != "pt2dm" && command != "validate" && command != "roundtrip")
    return Usage("unknown command " + command);
  if (setDefault && command != "pt2dm") return Usage("--set-default goes with pt2dm");
  if (!ticketOption.empty() && command != "caps") return Usage("--ticket goes with caps");
  const char* ticketPath = nullptr;
  if (command == "pt2dm" || command == "validate") {
    if (args.size() != 3) return Usage(command + " takes one TICKET file");
    ticketPath = args[2].c_str();
  } else if (command == "caps") {
    if (args.size() != 2) return Usage("caps takes no file (--ticket TICKET marks what a ticket rules out)");
    // Stays null without --ticket; no ticket is loaded then, and the capabilities are asked for
    // with a null ticket.
    if (!ticketOption.empty()) ticketPath = ticketOption.c_str();
  } else if (args.size() != 2 && !((command == "dm2pt" || command == "roundtrip") && args.size() == 3)) {
    return Usage(command + (command == "dm2pt" || command == "roundtrip" ? " takes at most one DEVMODE file"
                                                                         : " takes no arguments"));
  }
  // Empty means no FILE was given, and the commands below then take the printer's default DEVMODE.
  // A file is read and checked here, before COM or the driver is started.
  std::vector<BYTE> devmodeFile;
  if ((command == "dm2pt" || command == "roundtrip") && args.size() == 3 && !ReadDevModeFile(args[2].c_str(), &devmodeFile))
    return 1;
  const char* printerArg = args[0].c_str();
  const std::u16string printer = qv::U16FromUtf8(args[0]);
  // An empty name would open the print server itself, which is no printer.
  if (!qv::cli::PrinterExists(args[0])) return qv::cli::Fail("qvticket", qv::cli::PrinterObject(args[0]), qv::cli::kNoSuchPrinter);

  // Must come before ReadTicketFile, which already creates a COM object. When it fails there is
  // nothing to balance, so this exit does not call CoUninitialize.
  if (FAILED(CoInitialize(nullptr))) {
    std::fprintf(stderr, "qvticket: COM did not start\n");
    return 1;
  }
  // Declared outside the block below, so it has to be released by hand before CoUninitialize.
  ComPtr<IXMLDOMDocument2> ticket;
  if (ticketPath && !ReadTicketFile(ticketPath, &ticket)) {
    CoUninitialize();
    return 1;
  }
  // Failure is the starting assumption: a command has to set 0 once its output is written, and
  // every break leaves 1.
  int status = 1;
  HMODULE lib = nullptr;
  // Runs once. The loop form lets a failed step break out to the common cleanup below it.
  do {
    // The full path is given so that the library comes from the driver directory and not from the
    // loader's search path.
    const std::u16string path = qv::platform::GetDriverDirectoryW() + u"DEVO31VE.DLL";
    lib = LoadLibraryW(path.c_str());
    if (!lib) {
      std::fprintf(stderr, "qvticket: cannot load %s\n", qv::Utf8FromU16(path).c_str());
      break;
    }
    auto getClass = reinterpret_cast<LPFNGETCLASSOBJECT>(GetProcAddress(lib, "DllGetClassObject"));
    if (!getClass) {
      std::fprintf(stderr, "qvticket: DEVO31VE.DLL does not export DllGetClassObject\n");
      break;
    }
    // The factory and the provider are declared inside the block, so even a break releases them
    // before FreeLibrary unloads the code behind them.
    ComPtr<IClassFactory> factory;
    HRESULT hr = getClass(kProviderClass, IID_IClassFactory, reinterpret_cast<void**>(factory.Put()));
    ComPtr<IPrintTicketProvider> provider;
    if (SUCCEEDED(hr)) hr = factory->CreateInstance(nullptr, IID_IPrintTicketProvider, reinterpret_cast<void**>(provider.Put()));
    if (FAILED(hr)) {
      std::fprintf(stderr, "qvticket: no print-ticket provider (0x%08X)\n", static_cast<unsigned>(hr));
      break;
    }
    // OpenPrinterW takes a writable string, hence a copy of the constant name.
    std::u16string name = printer;
    HANDLE handle = nullptr;
    if (!OpenPrinterW(name.data(), &handle, nullptr)) {
      qv::cli::Fail("qvticket", qv::cli::PrinterObject(args[0]), qv::cli::kNoSuchPrinter);
      break;
    }
    SHIMOPTS options = 0;
    DWORD fields = 0;
    INT namespaceCount = 0;
    BSTR* namespaces = nullptr;
    // Binding comes before any other request, and a failure here skips all commands. The options,
    // fields and namespaces it returns are not used further.
    hr = provider->BindPrinter(handle, 1, &options, &fields, &namespaceCount, &namespaces);
    if (FAILED(hr)) {
      std::fprintf(stderr, "qvticket: the provider did not bind \"%s\" (0x%08X)\n", qv::EscapeControls(printerArg).c_str(), static_cast<unsigned>(hr));
    } else if (command == "namespace") {
      BSTR uri = nullptr;
      hr = provider->QueryDeviceNamespace(&uri);
      if (SUCCEEDED(hr)) {
        std::printf("%s\n", qv::Utf8FromU16(std::u16string(uri ? uri : u"")).c_str());
        status = 0;
      }
      SysFreeString(uri);
    } else if (command == "versions") {
      INT* versions = nullptr;
      INT count = 0;
      hr = provider->GetSupportedVersions(handle, &versions, &count);
      if (SUCCEEDED(hr)) {
        for (INT i = 0; i < count; ++i) std::printf("%d\n", versions[i]);
        status = 0;
      }
      // The version array was allocated by the provider and is released whether or not the call
      // succeeded.
      CoTaskMemFree(versions);
    } else if (command == "caps") {
      ComPtr<IXMLDOMDocument2> caps;
      // With a ticket, the options it rules out come back marked; without one the pointer is null.
      hr = provider->GetPrintCapabilities(ticket.Get(), caps.Put());
      if (hr == S_OK && caps) {
        PrintMarkup(caps.Get());
        status = 0;
      }
    } else if (command == "dm2pt") {
      std::vector<BYTE> devmode = devmodeFile;
      if (devmode.empty() && !DefaultDevMode(lib, handle, printer, &devmode)) {
        std::fprintf(stderr, "qvticket: \"%s\" has no default DEVMODE\n", qv::EscapeControls(printerArg).c_str());
      } else {
        ComPtr<IXMLDOMDocument2> doc;
        hr = EmptyTicket(&doc);
        if (hr == S_OK)
          hr = provider->ConvertDevModeToPrintTicket(static_cast<ULONG>(devmode.size()),
                                                     reinterpret_cast<DEVMODEW*>(devmode.data()), doc.Get());
        if (hr == S_OK) {
          PrintMarkup(doc.Get());
          status = 0;
        }
      }
    } else if (command == "pt2dm") {
      std::vector<BYTE> devmode;
      if (!DefaultDevMode(lib, handle, printer, &devmode)) {
        std::fprintf(stderr, "qvticket: \"%s\" has no default DEVMODE\n", qv::EscapeControls(printerArg).c_str());
      } else {
        ULONG size = 0;
        DEVMODEW* converted = nullptr;
        hr = provider->ConvertPrintTicketToDevMode(ticket.Get(), static_cast<ULONG>(devmode.size()),
                                                   reinterpret_cast<DEVMODEW*>(devmode.data()), &size, &converted);
        std::vector<BYTE> result;
        // The converted DEVMODE is copied into a vector so that the provider's block can be freed
        // at once, whatever the later steps do.
        if (hr == S_OK && converted)
          result.assign(reinterpret_cast<const BYTE*>(converted), reinterpret_cast<const BYTE*>(converted) + size);
        CoTaskMemFree(converted);
        ComPtr<IXMLDOMDocument2> doc;
        // A conversion that succeeded but delivered nothing is treated as a failure. Otherwise the
        // result is turned back into a ticket, which is the form this command prints.
        if (hr == S_OK) hr = result.empty() ? E_FAIL : EmptyTicket(&doc);
        if (hr == S_OK)
          hr = provider->ConvertDevModeToPrintTicket(static_cast<ULONG>(result.size()),
                                                     reinterpret_cast<DEVMODEW*>(result.data()), doc.Get());
        // Stored only after the result has also been converted back to a ticket, so a DEVMODE the
        // provider cannot describe never becomes the default. If storing fails, no ticket is
        // printed.
        if (hr == S_OK && setDefault && !StoreDefault(handle, result)) {
          std::fprintf(stderr, "qvticket: the DEVMODE could not be stored as the default of \"%s\"\n", qv::EscapeControls(printerArg).c_str());
          hr = E_FAIL;
        }
        if (hr == S_OK) {
          PrintMarkup(doc.Get());
          status = 0;
        }
      }
    } else if (command == "validate") {
      // The provider corrects the document in place, so the ticket printed below is the same
      // object that was loaded from the file.
      hr = provider->ValidatePrintTicket(ticket.Get());
      if (hr == E_INVALIDARG) {
        std::fprintf(stderr, "qvticket: %s is no print ticket: its root is not a psf:PrintTicket\n",
                     qv::EscapeControls(ticketPath).c_str());
      }
      if (SUCCEEDED(hr)) {
        // The verdict goes to standard error to keep standard output a plain ticket that can be
        // redirected to a file. Every success code except kConflictResolved is shown as no
        // conflict.
        std::fprintf(stderr, "%s (0x%08X)\n", hr == kConflictResolved ? "S_PT_CONFLICT_RESOLVED" : "S_PT_NO_CONFLICT",
                     static_cast<unsigned>(hr));
        PrintMarkup(ticket.Get());
        status = 0;
      }
    } else if (command == "roundtrip") {
      std::vector<BYTE> devmode = devmodeFile;
      if (devmode.empty() && !DefaultDevMode(lib, handle, printer, &devmode)) {
        std::fprintf(stderr, "qvticket: \"%s\" has no default DEVMODE\n", qv::EscapeControls(printerArg).c_str());
      } else {
        // RoundTrip prints its own results and messages; hr is handed over so that the checks
        // below see its outcome.
        status = RoundTrip(provider.Get(), devmode, &hr);
      }
    } else {
      // The command names were checked at the start, so what remains here is "empty".
      ComPtr<IXMLDOMDocument2> doc;
      hr = EmptyTicket(&doc);
      if (hr == S_OK) {
        PrintMarkup(doc.Get());
        status = 0;
      }
    }
    // Some failures leave a success code behind, such as a missing default DEVMODE or a call that
    // answered S_FALSE. They become E_FAIL so that the message does not show a success code.
    if (status != 0 && SUCCEEDED(hr)) hr = E_FAIL;
    if (status != 0 && command != "namespace" && command != "roundtrip") std::fprintf(stderr, "qvticket: %s failed (0x%08X)\n", qv::EscapeControls(command).c_str(), static_cast<unsigned>(hr));
    // The provider was bound to this printer handle, so it is released before the handle is
    // closed.
    provider.Reset();
    factory.Reset();
    ticket.Reset();
    ClosePrinter(handle);
  } while (false);
  // Needed for the paths that left the block early; after a full run the pointer is already empty
  // and this does nothing.
  ticket.Reset();
  // Comes after all objects made by the library are gone, because their Release code lives inside
  // it. COM is shut down last.
  if (lib) FreeLibrary(lib);
  CoUninitialize();
  return status;
}
