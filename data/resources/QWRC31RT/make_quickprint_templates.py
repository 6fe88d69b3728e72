#!/usr/bin/python3
"""Writes the Quick Print tab's page templates: dialogs/11181.dlg (Segoe UI), 11183.dlg (Windows
2000 and XP), 11184.dlg (older systems), 11185.dlg (Japanese), 11186.dlg (Korean), 11187.dlg
(right-to-left, mirrored), 11188.dlg (simplified Chinese) and 11189.dlg (traditional Chinese).
The quick-setting pictures and their labels are not in the templates: the page makes them from
the layout documents (xml/2528-2530) in the band above the profiles.
Run it in this folder: /usr/bin/python3 make_quickprint_templates.py."""

CHILD = "WS_CHILD | WS_VISIBLE"
BUTTON = "BS_PUSHBUTTON | WS_TABSTOP | " + CHILD

# (class, id, text, style, x, y, width, height); the page sets the texts from the text tables.
PAGE = [
    ("Static", 1100, "", "SS_ETCHEDHORZ | " + CHILD, 7, 94, 322, 1),
    ("Static", 1099, "Profiles:", "SS_LEFT | " + CHILD, 7, 100, 200, 8),
    ("SysListView32", 1149, "", "LVS_ICON | LVS_SHOWSELALWAYS | LVS_AUTOARRANGE | LVS_EDITLABELS | WS_BORDER | "
     "WS_TABSTOP | " + CHILD, 7, 110, 322, 90),
    ("Button", 1017, "Edit &Profiles...", BUTTON, 7, 204, 80, 14),
    ("Button", 110, "A&pply", BUTTON, 92, 204, 60, 14),
    ("Button", 1018, "&Edit Quick Print...", BUTTON, 165, 216, 80, 14),
    ("Button", 5124, "&Reset", BUTTON, 250, 216, 80, 14),
]

# id, language, font size, face, mirrored, why.
PAGES = [
    (11181, 1033, 8, "Segoe UI", False, "Windows Vista or later, English and western languages"),
    (11183, 1033, 8, "Microsoft Sans Serif", False, "Windows 2000 and XP"),
    (11184, 1033, 8, "MS Sans Serif", False, "older systems"),
    (11185, 1041, 9, "\uff2d\uff33 \u30b4\u30b7\u30c3\u30af", False, "Japanese"),
    (11186, 1042, 9, "\uad74\ub9bc", False, "Korean"),
    (11187, 1033, 8, "MS Sans Serif", True, "right-to-left languages, laid out mirror-wise"),
    (11188, 2052, 9, "\u5b8b\u4f53", False, "simplified Chinese"),
    (11189, 1028, 9, "\u65b0\u7d30\u660e\u9ad4", False, "traditional Chinese"),
]

for tid, language, size, face, mirrored, why in PAGES:
    lines = ["// The Quick Print tab's page: " + why + ".",
             "dialogex %d language %d" % (tid, language),
             "style DS_SETFONT | DS_CONTROL | WS_CHILD",
             "exstyle WS_EX_CONTROLPARENT" + (" | WS_EX_LAYOUTRTL | WS_EX_RTLREADING" if mirrored else ""),
             'font %d "%s" 400 0 1' % (size, face),
             "rect 0 0 336 236"]
    lines += ['control %s %d "%s" %s %d %d %d %d' % c for c in PAGE]
    lines.append("end")
    with open("dialogs/%d.dlg" % tid, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
