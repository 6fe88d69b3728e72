/*
 * Turns a help request into an opened page of a help file. ShowHelp binds the collection,
 * ShowDialogHelp picks the page name, and OpenTopic builds the path and tries the HTML Help
 * function before it starts the viewer program. The file name depends on the language and model
 * found while binding, so binding has to come first. The looked-up function is shared by the whole
 * process behind a lock.
 */
#include "CHelpManager.h"

#include <cstring>
#include <mutex>

#include "platform/file.h"
#include "platform/handle.h"
#include "platform/loader.h"
#include "platform/process.h"

namespace {

// Guards the three variables below, which all managers in the process share.
std::mutex g_htmlHelpLock;
CHelpManager::HtmlHelpFn g_htmlHelpOverride = nullptr;
CHelpManager::HtmlHelpFn g_htmlHelpLoaded = nullptr;
bool g_htmlHelpTried = false;

CHelpManager::HtmlHelpFn HtmlHelpFunction() {
  std::lock_guard lock(g_htmlHelpLock);
  if (g_htmlHelpOverride != nullptr) return g_htmlHelpOverride;
  if (!g_htmlHelpTried) {
    // Set before the attempt, so a control that cannot be loaded is not looked for again on later
    // requests.
    g_htmlHelpTried = true;
    // Kept loaded for the life of the process, as the control expects.
    if (HMODULE control = LoadLibraryW(u"hhctrl.ocx")) {
      g_htmlHelpLoaded = reinterpret_cast<CHelpManager::HtmlHelpFn>(GetProcAddress(control, "HtmlHelpW"));
      if (g_htmlHelpLoaded == nullptr) FreeLibrary(control);
    }
  }
  return g_htmlHelpLoaded;
}

bool Readable(const std::u16string& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

std::u16string Widen(const char* s) {
  std::u16string out;
  // Going through unsigned char keeps bytes above 127 from being sign-extended: 0xE9 becomes
  // 0x00E9, not 0xFFE9.
  for (; s != nullptr && *s != 0; ++s) out.push_back(static_cast<unsigned char>(*s));
  return out;
}

}  // namespace

void CHelpManager::SetHtmlHelpFunction(HtmlHelpFn fn) {
  std::lock_guard lock(g_htmlHelpLock);
  g_htmlHelpOverride = fn;
}

const char* CHelpManager::LanguageCode(WORD language) {
  // Only the low byte counts, so regional variants share a file: 0x0407 and 0x0807 both give 7 and
  // "DE".
  switch (language & 0xFF) {
    case 1: return "AR";
    case 5: return "CZ";
    case 6: return "DA";
    case 7: return "DE";
    case 8: return "GR";
    case 10: return "ES";
    case 11: return "FI";
    case 12: return "FR";
    case 13: return "HE";
    case 14: return "HU";
    case 16: return "IT";
    case 17: return "JP";
    case 18: return "KO";
    case 19: return "NL";
    case 20: return "NO";
    case 21: return "PO";
    case 22: return "PT";
    case 24: return "RO";
    case 25: return "RU";
    case 29: return "SW";
    case 31: return "TU";
    case 192: return "CS";
    case 193: return "CT";
    default: return "EN";
  }
}

void CHelpManager::GetHelpFileName() {
  const char* family = IsOEMModel() ? "GO" : "GV";
  const char* language = LanguageCode(static_cast<WORD>(m_dwLangID & 0xFF));
  std::memcpy(m_szHelpFile, "QW", 2);
  std::memcpy(m_szHelpFile + 2, family, 2);
  std::memcpy(m_szHelpFile + 4, language, 2);
  // Seven bytes, the terminator included, fill the 13-byte buffer exactly: 2 + 2 + 2 + 7. A
  // non-OEM model in language 7 gets "QWGVDE28.CHM".
  std::memcpy(m_szHelpFile + 6, "28.CHM", 7);
}

bool CHelpManager::OpenTopic(HWND /*hWnd*/, const char* pszTopic) {
  CApiPrinterData* pd = PrinterData();
  const WCHAR* dir = pd != nullptr ? pd->GetDriverDirectory() : nullptr;
  // The driver directory stays wide: narrowing it byte by byte would mangle any path outside
  // Latin-1, and the help path goes to wide calls only.
  const std::u16string directory = dir != nullptr ? dir : u"";
  GetHelpFileName();
  // Directory and file name are joined as they are, so the driver directory must end in a
  // separator.
  std::u16string path = directory + Widen(m_szHelpFile);
  if (!Readable(path)) {
    path = directory + (IsOEMModel() ? u"QWGOEN28.CHM" : u"QWGVEN28.CHM");
  }
  if (pszTopic == nullptr) return false;
  const std::u16string topic = Widen(pszTopic);

  if (HtmlHelpFn display = HtmlHelpFunction()) {
    // A null window in return counts as not shown, and the request goes on to the viewer program.
    if (display(nullptr, path.c_str(), HH_DISPLAY_TOPIC, reinterpret_cast<ULONG_PTR>(topic.c_str())) != nullptr) {
      return true;
    }
  }
  const std::u16string target = path + u"::" + topic;
  // The viewer takes "path::topic" as one argument: quoted when the driver directory holds a
  // blank, so that the split of the command line gives it back whole.
  std::u16string commandLine = kViewer;
  commandLine += u' ';
  if (target.find_first_of(u" \t") != std::u16string::npos) {
    commandLine += u'"' + target + u'"';
  } else {
    commandLine += target;
  }
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION pi{};
  // CreateProcessW may write into its command line, so it gets the string's own buffer and not a
  // constant.
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    return false;
  }
  // Closing the handles does not end the viewer; nothing here waits for it.
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return true;
}

bool CHelpManager::ShowHelp(HWND hWnd, int dialogId, int controlId, CApiCtrlSetCollection* pCollection) {
  if (hWnd == nullptr && dialogId == 0 && pCollection == nullptr) return false;
  // A null collection binds nothing, and a fresh manager then goes on with language 9, which gives
  // the "EN" file name.
  BindCollection(pCollection);
  return ShowDialogHelp(hWnd, dialogId, controlId);
}

bool CHelpManager::ShowSmallHelp(HWND, int, CApiCtrlSetCollection*) { return false; }
