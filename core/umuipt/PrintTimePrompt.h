// The print-time prompts of a document start: login and management code, hard-disk user box,
// virtual mailbox, Envelope Mode and the PDF file name. Each decides from the setup block, the
// model and the job's main section whether to ask, may settle the answer itself, and hands the
// answer to the print job as per-user values. Answers: 0 nothing asked, 2 cancelled, else the
// dialog's result (1 for OK).
#pragma once

#include <string>

#include "CApiPrinterData.h"
#include "UiExports.h"
#include "platform/doc_event.h"

// The login and management-code logic outside a document; 2 when cancelled. `codeOut` (at
// least 10 bytes) receives the management code after the second form of the code dialog.
QV_UI_EXPORT int OnManageCodeDlgForCal(HANDLE hPrinter, CApiPrinterData* printerData, char* codeOut);

// The dialogs the prompts run, whose templates the graphics library carries.
enum class PromptDialogKind { kManageCode, kManageCode2, kUserBox, kEnvelope };

// Where the prompt dialogs come from. The default runs the shared core's dialogs with the
// templates of the resource library the printer data loads; without that library a prompt that
// would ask answers 0. Tests put a fake in place.
class CPromptDialogHost {
 public:
  virtual ~CPromptDialogHost() = default;
  // The module holding the templates, or NULL; *loaded tells that Release must free it.
  // With loadedOnly the module is taken only when the process has it already.
  virtual HMODULE Acquire(CApiPrinterData* pd, bool loadedOnly, bool* loaded);
  virtual void Release(HMODULE module, bool loaded);
  virtual int Run(PromptDialogKind kind, HWND owner, HMODULE module, CApiPrinterData* pd);
};
// NULL puts the default back. The host belongs to the caller.
void SetPromptDialogHost(CPromptDialogHost* host);

class CPrintTimePrompt {
 public:
  CPrintTimePrompt() = default;

  int PromptLoginAndCode(CApiPrinterData* pd, const DOCINFOW* di);
  int PromptUserBox(CApiPrinterData* pd, const DOCINFOW* di);
  int PromptVirtualMailbox(CApiPrinterData* pd);
  int PromptEnvelopeMode(CApiPrinterData* pd, const DOCINFOW* di);
  int PromptPdfFileName(CApiPrinterData* pd, const DOCINFOW* di);
  int ManageCodeDialog(HANDLE hPrinter, CApiPrinterData* pd, char* codeOut);

  // Removes the first '&' unless the text holds "&&".
  static std::u16string StripHotKey(std::u16string text);
  static bool IsUniversalDriver(CApiPrinterData* pd);
  static bool IsWindows7();
  // The file name the save dialog proposes for a document name.
  static std::u16string ProposedPdfName(std::u16string_view documentName);
  // A name of the network-port form: five characters, 'N', 'e', two more and ':'.
  static bool IsNetworkPortName(std::u16string_view name);

 private:
  UINT m_codePage = 0;
};

// The module that holds this library's own dialog templates; hosts that run the library's code
// outside its own file (the tests) name it.
HMODULE OwnResourceModule();
void SetOwnResourceModule(HMODULE module);

// The computer user's name for the prompts (at most `limit` characters); empty when it cannot
// be had. No other user's name stands in for it.
std::u16string PromptUserName(DWORD limit);
