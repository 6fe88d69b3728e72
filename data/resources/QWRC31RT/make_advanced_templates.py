#!/usr/bin/python3
"""Writes the Advanced tab's page templates: dialogs/11106.dlg (Segoe UI), 11087.dlg (Windows
2000 and XP), 1077.dlg (older systems), 4234.dlg and 11095.dlg (Japanese, older and newer),
4235.dlg (Korean), 4236.dlg (right-to-left, mirrored), 4237.dlg (simplified Chinese) and
4238.dlg (traditional Chinese). 1077 and 4234 have no Status Monitor button, no client
profile box and no line above the options; 1077 also has no plug-ins heading.
Run it in this folder: /usr/bin/python3 make_advanced_templates.py."""

CHILD = "WS_CHILD | WS_VISIBLE"
CHECK = "BS_AUTOCHECKBOX | WS_TABSTOP | "
BUTTON = "BS_PUSHBUTTON | WS_TABSTOP | " + CHILD

# (class, id, text, style, x, y, width, height); the page sets the texts from the text tables.
# The client profile box starts hidden one row below the EMF box; the page shows it when the
# user cannot write the printer's data.
PAGE = [
    ("Static", 5139, "Plug-ins", "SS_LEFT | " + CHILD, 7, 6, 200, 8),
    ("Static", 1942, "", "SS_LEFT | WS_CHILD", 7, 18, 322, 128),
    ("Static", 1943, "", "SS_ETCHEDHORZ | " + CHILD, 7, 152, 322, 1),
    ("Button", 1921, "&EMF spooling", CHECK + CHILD, 14, 160, 200, 10),
    ("Button", 1064, "Enable client &profile", CHECK + "WS_CHILD", 14, 174, 200, 10),
    ("Button", 1017, "Status &Monitor...", BUTTON, 14, 188, 80, 14),
    ("Static", 1941, "", "SS_ETCHEDHORZ | " + CHILD, 7, 206, 322, 1),
    ("Button", 5124, "&Reset", BUTTON, 270, 212, 60, 14),
]

# id, language, font size, face, mirrored, the controls it lacks, why.
PAGES = [
    (11106, 1033, 8, "Segoe UI", False, (), "Windows Vista or later, English and western languages"),
    (11087, 1033, 8, "Microsoft Sans Serif", False, (), "Windows 2000 and XP"),
    (1077, 1033, 8, "MS Sans Serif", False, (1017, 1064, 1943, 5139), "older systems"),
    (4234, 1041, 9, "\uff2d\uff33 \u30b4\u30b7\u30c3\u30af", False, (1017, 1064, 1943), "Japanese on older systems"),
    (11095, 1041, 9, "\uff2d\uff33 \u30b4\u30b7\u30c3\u30af", False, (), "Japanese"),
    (4235, 1042, 9, "\uad74\ub9bc", False, (), "Korean"),
    (4236, 1033, 8, "MS Sans Serif", True, (), "right-to-left languages, laid out mirror-wise"),
    (4237, 2052, 9, "\u5b8b\u4f53", False, (), "simplified Chinese"),
    (4238, 1028, 9, "\u65b0\u7d30\u660e\u9ad4", False, (), "traditional Chinese"),
]

for tid, language, size, face, mirrored, missing, why in PAGES:
    lines = ["// The Advanced tab's page: " + why + ".",
             "dialogex %d language %d" % (tid, language),
             "style DS_SETFONT | DS_CONTROL | WS_CHILD",
             "exstyle WS_EX_CONTROLPARENT" + (" | WS_EX_LAYOUTRTL | WS_EX_RTLREADING" if mirrored else ""),
             'font %d "%s" 400 0 1' % (size, face),
             "rect 0 0 336 236"]
    lines += ['control %s %d "%s" %s %d %d %d %d' % c for c in PAGE if c[1] not in missing]
    lines.append("end")
    with open("dialogs/%d.dlg" % tid, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
