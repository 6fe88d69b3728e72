#!/usr/bin/python3
"""Writes the Advanced tab's page templates: dialogs/11106.dlg (Segoe UI), 11087.dlg (Windows
2000 and XP), 1077.dlg (older systems), 4234.dlg and 11095.dlg (Japanese, older and newer),
4235.dlg (Korean), 4236.dlg (right-to-left, mirrored), 4237.dlg (simplified Chinese) and
4238.dlg (traditional Chinese). 1077 and 4234 have no Status Monitor button, no client
profile box and no line above the options; 1077 also has no plug-ins heading. Also the Render
page's template, dialogs/171.dlg.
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

# The Render page: the rendering-mode controls start hidden, the page shows the rest by the
# setup block's switches.
RENDER = [
    ("Button", 1047, "Rendering Mode", "BS_GROUPBOX | WS_CHILD", 7, 7, 100, 40),
    ("Button", 1048, "Raster", "BS_AUTORADIOBUTTON | WS_CHILD", 14, 18, 80, 10),
    ("Button", 1049, "Vector", "BS_AUTORADIOBUTTON | WS_CHILD", 14, 30, 80, 10),
    ("Button", 1050, "Rendering Modules", "BS_GROUPBOX | " + CHILD, 7, 7, 319, 32),
    ("ComboBox", 1130, "", "CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | " + CHILD, 14, 19, 200, 60),
    ("Button", 1126, "Raster Settings", "BS_GROUPBOX | " + CHILD, 7, 44, 319, 70),
    ("Static", 1127, "Max Raster Memory", "SS_LEFT | " + CHILD, 14, 58, 80, 8),
    ("ComboBox", 1128, "", "CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | " + CHILD, 100, 56, 80, 60),
    ("Button", 1011, "Show Preview Window", CHECK + CHILD, 14, 74, 120, 10),
    ("Button", 1012, "Save Bitmap In:", CHECK + CHILD, 14, 90, 80, 10),
    ("Edit", 1129, "", "ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | " + CHILD, 100, 89, 160, 12),
    ("Button", 1016, "COLOR", BUTTON, 7, 120, 60, 14),
    ("Button", 1017, "COLOR CORRECTION", BUTTON, 72, 120, 90, 14),
]
lines = ["// The Render page: the rendering module and the rendering switches.",
         "dialogex 171 language 1033",
         "style DS_SETFONT | DS_CONTROL | WS_CHILD",
         "exstyle WS_EX_CONTROLPARENT",
         'font 8 "MS Sans Serif" 400 0 1',
         "rect 0 0 333 140"]
lines += ['control %s %d "%s" %s %d %d %d %d' % c for c in RENDER]
lines.append("end")
with open("dialogs/171.dlg", "w", encoding="utf-8", newline="\n") as f:
    f.write("\n".join(lines) + "\n")
