// Help on a dialog or control: the topic tables choose a page of the help file of the model
// family and user-interface language, which opens through the HTML Help interface or, failing
// that, the HTML Help viewer program. One manager per request.
#pragma once

#include <string>

#include "CBaseClass.h"
#include "platform/window.h"

class CHelpManager : public CBaseClass {
 public:
  ~CHelpManager() override = default;

  // The request of CallBigHelp: false at once when window, dialog id and collection are all
  // zero; otherwise binds and lets the topic tables answer.
  bool ShowHelp(HWND hWnd, int dialogId, int controlId, CApiCtrlSetCollection* pCollection);
  // The context-menu request: nothing is shown.
  bool ShowSmallHelp(HWND hWnd, int dialogId, CApiCtrlSetCollection* pCollection);
  // The topic tables (a fixed topic, a rule or a control table per dialog id).
  bool ShowDialogHelp(HWND hWnd, int dialogId, int controlId);

  // "QW" + family ("GO" for OEM models, else "GV") + language code + "28.CHM".
  void GetHelpFileName();
  // Opens "NNNNN.html" in the help file beside the driver (English of the same family when the
  // localised file is missing); true when HTML Help showed it or the viewer started.
  bool OpenTopic(HWND hWnd, const char* pszTopic);

  // The two-letter code of a language in help file names ("EN" for any other).
  static const char* LanguageCode(WORD language);

  // HTML Help's display call (HtmlHelpW of hhctrl.ocx, loaded on first use and kept); tests
  // install their own. Null restores the run-time look-up.
  using HtmlHelpFn = HWND (*)(HWND hwndCaller, LPCWSTR pszFile, UINT uCommand, ULONG_PTR dwData);
  static void SetHtmlHelpFunction(HtmlHelpFn fn);
  static constexpr UINT HH_DISPLAY_TOPIC = 0;
  // The viewer program started when HTML Help shows nothing.
  static constexpr char16_t kViewer[] = u"C:\\WINDOWS\\hh.exe";

  char m_szHelpFile[13] = {};
};
