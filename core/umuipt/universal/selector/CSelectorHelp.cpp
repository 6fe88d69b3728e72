#include "CSelectorHelp.h"

#include <string>

#include "SelectorToolkit.h"
#include "ui/HelpFileNames.h"
#include "platform/help.h"
#include "platform/process.h"
#include "platform/text.h"

namespace {

constexpr size_t kPathBytes = 260;

bool IsInformationLine(int controlId) {
  switch (controlId) {
    case 1020: case 1021: case 1022: case 1024: case 1026: case 1027: case 1028: case 1029: case 1030:
      return true;
    default:
      return false;
  }
}

// The ANSI path back in wide form for the file system: with the code page, or byte by byte.
std::u16string WidePath(const std::string& path, UINT codePage) {
  if (codePage != 0) return qv::U16FromCodePage(codePage, path);
  std::u16string wide;
  for (char c : path) wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return wide;
}

}  // namespace

CSelectorHelp::CSelectorHelp(CApiPrinterData* pPrinterData, bool bOemId, int uiLanguage)
    : m_uiLanguage(uiLanguage),
      m_pPrinterData(pPrinterData),
      m_bOemId(bOemId),
      m_codePage(selector::SelectorTextCodePage()) {}

const char* CSelectorHelp::TopicFor(int controlId, int pageKind) {
  struct PageTopics {
    const char* list;   // the selector's page list, 1083
    const char* other;  // every other control
  };
  static constexpr PageTopics kPages[3] = {
      {"74323.html", "74424.html"}, {"74485.html", "74499.html"}, {"74461.html", "74496.html"}};
  switch (pageKind) {
    case kHelpRecentPage:
    case kHelpSearchPage:
    case kHelpFavoritesPage:
      if (IsInformationLine(controlId)) return "74073.html";
      return controlId == 1083 ? kPages[pageKind].list : kPages[pageKind].other;
    case kHelpOptionsPage:
      if (controlId == 1017 || controlId == 1061) return "74293.html";
      return controlId == 1083 ? "74078.html" : "74083.html";
    case kHelpNoPage:
      return "";
    case kHelpAbout:
      return "66627.html";
    default:
      return nullptr;
  }
}

void CSelectorHelp::ShowHelp(HWND hDlg, int controlId, int pageKind) {
  if (controlId == 1 || controlId == 2) return;
  if (pageKind < 0 || pageKind > kHelpAbout) return;
  OpenTopic(hDlg, TopicFor(controlId, pageKind));
}

void CSelectorHelp::SelectHelpFile() {
  const WORD language = static_cast<WORD>(m_uiLanguage & 0xFF);
  const std::u16string name = m_bOemId ? qv::help::MakeChmNameGO(language) : qv::help::MakeChmNameGK(language);
  size_t i = 0;
  for (; i < name.size() && i + 1 < sizeof m_szHelpFile; ++i) m_szHelpFile[i] = static_cast<char>(name[i]);
  m_szHelpFile[i] = 0;
}

bool CSelectorHelp::OpenTopic(HWND /*hWnd*/, const char* topic) {
  const WCHAR* directory = m_pPrinterData != nullptr ? m_pPrinterData->GetDriverDirectory() : nullptr;
  std::string path;
  if (directory != nullptr) {
    const std::u16string wide(directory);
    path = m_codePage != 0 ? qv::CodePageFromU16(m_codePage, wide) : qv::LowBytesFromU16(wide);
  }
  const std::string folder = path;
  SelectHelpFile();
  path = folder + m_szHelpFile;
  // The fixed buffers of the help path: a longer path gets no help rather than a cut one.
  if (path.size() >= kPathBytes) return false;
  if (!qv::help::HelpFileExists(WidePath(path, m_codePage))) {
    path = folder + (m_bOemId ? "QWGOEN28.CHM" : "QWGKEN28.CHM");
  }
  if (topic == nullptr) return false;
  if (HtmlHelpA(nullptr, path.c_str(), HH_DISPLAY_TOPIC, reinterpret_cast<DWORD_PTR>(topic)) != nullptr) return true;
  // The viewer gets the file and topic as one argument: the path is quoted so that blanks in
  // it cannot split it, and a quote inside (never in a Windows path) is refused.
  const std::string argument = path + "::" + topic;
  if (argument.find('"') != std::string::npos) return false;
  const std::string command = std::string("\"") + kViewer + "\" \"" + argument + "\"";
  return WinExec(command.c_str(), SW_SHOWNORMAL) > 31;
}
