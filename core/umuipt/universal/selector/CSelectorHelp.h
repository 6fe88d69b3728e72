// CSelectorHelp: the context help of the printer selector's windows. One object answers one
// help request: it picks the help file by model family and UI language, the topic by the
// asking window's page kind and the control, and opens it through HTML Help, else through the
// help viewer program. Every failure is silent.
#pragma once

#include "CApiPrinterData.h"
#include "platform/window.h"

// The page kinds of the selector's help.
inline constexpr int kHelpRecentPage = 0;
inline constexpr int kHelpSearchPage = 1;
inline constexpr int kHelpFavoritesPage = 2;
inline constexpr int kHelpOptionsPage = 3;
inline constexpr int kHelpNoPage = 4;
inline constexpr int kHelpAbout = 5;
// What the selector window passes when the pointer is below its list and over nothing of help.
inline constexpr int kHelpNothing = 9999;

class CSelectorHelp {
 public:
  static constexpr char kViewer[] = "C:\\WINDOWS\\hh.exe";

  CSelectorHelp(CApiPrinterData* pPrinterData, bool bOemId, int uiLanguage);

  // controlId: the HELPINFO's iCtrlId. OK and Cancel (1, 2) and kinds above 5 get no help.
  void ShowHelp(HWND hDlg, int controlId, int pageKind);
  // The topic for a request, null for none (the kind-4 topic is the empty text).
  static const char* TopicFor(int controlId, int pageKind);
  // True when a help window opened or the viewer started. A null topic opens nothing.
  bool OpenTopic(HWND hWnd, const char* topic);
  // "QWGO" (OEM models) or "QWGK", the language's two letters, "28.CHM".
  void SelectHelpFile();
  const char* HelpFileName() const { return m_szHelpFile; }

 private:
  int m_uiLanguage;
  CApiPrinterData* m_pPrinterData;
  bool m_bOemId;
  UINT m_codePage;
  char m_szHelpFile[13] = {};
};
