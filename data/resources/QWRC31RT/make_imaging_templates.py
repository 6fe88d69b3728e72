#!/usr/bin/python3
"""Writes the Imaging tab's page templates (dialogs/11149.dlg, 11157.dlg ... 11162.dlg and
11164.dlg): one set of controls in every template (11149 without the hidden list 5122), the
font and language of each, and the mirrored layout of the right-to-left one. Run it in this
folder: /usr/bin/python3 make_imaging_templates.py."""

# (class, id, text, style, x, y, width, height); the texts are replaced by the page's own. A
# drop-down list's height is its field and its dropped list together: each ends above the next
# control below it. Custom Quality, LeanTone, Fonts and Graphics stand one under the other, so
# that the page can move the lower ones up into the place of a hidden one.
DROP = "CBS_DROPDOWNLIST | WS_VSCROLL | WS_CHILD | WS_VISIBLE | WS_TABSTOP"
CHECK = "BS_AUTOCHECKBOX | WS_CHILD | WS_VISIBLE | WS_TABSTOP"
PUSH = "BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP"
LABEL = "SS_LEFT | WS_CHILD | WS_VISIBLE"
CONTROLS = [
    ("Static", 1975, "Quality", LABEL, 7, 4, 60, 8),
    ("Static", 1941, "", "SS_ETCHEDHORZ | WS_CHILD | WS_VISIBLE", 7, 14, 158, 1),
    ("Static", 1976, "", "SS_ETCHEDHORZ | WS_CHILD | WS_VISIBLE", 7, 14, 158, 1),
    ("Static", 1986, "", LABEL, 7, 20, 40, 40),
    ("Static", 1977, "Print quality:", LABEL, 52, 20, 110, 8),
    ("ComboBox", 1692, "", DROP, 52, 30, 113, 48),
    ("Button", 1693, "Custom &Quality...", PUSH, 52, 50, 113, 14),
    ("Button", 1079, "&LeanTone...", PUSH, 52, 68, 113, 14),
    ("Button", 3017, "&Fonts...", PUSH, 52, 86, 113, 14),
    ("Button", 3018, "&Graphics...", PUSH, 52, 104, 113, 14),
    ("Static", 1984, "Settings:", LABEL, 7, 128, 60, 8),
    ("Static", 1942, "", "SS_ETCHEDHORZ | WS_CHILD | WS_VISIBLE", 7, 138, 158, 1),
    ("Button", 1523, "Print &text as black", CHECK, 7, 144, 158, 10),
    ("Button", 5142, "Print Grays with Black Toner", CHECK, 7, 156, 158, 10),
    ("Button", 1524, "Print graphics as &black", CHECK, 7, 168, 158, 10),
    ("Button", 1711, "Co&ntinuous tone", CHECK, 7, 180, 158, 10),
    ("Button", 1710, "Gray component rep&lacement", CHECK, 7, 192, 158, 10),
    ("Static", 1092, "", "SS_ETCHEDVERT | WS_CHILD | WS_VISIBLE", 169, 4, 1, 226),
    ("Static", 1979, "Color", LABEL, 175, 4, 60, 8),
    ("Static", 1980, "", "SS_ETCHEDHORZ | WS_CHILD | WS_VISIBLE", 175, 14, 155, 1),
    ("Static", 1987, "", LABEL, 175, 20, 40, 40),
    ("Static", 1680, "Color mode:", LABEL, 220, 20, 110, 8),
    ("ComboBox", 1128, "", DROP, 220, 30, 110, 16),
    ("Static", 1076, "Printer profile:", LABEL, 220, 48, 110, 8),
    ("ComboBoxEx32", 1080, "", DROP, 220, 58, 110, 16),
    ("Static", 1078, "Adjustment:", LABEL, 220, 76, 110, 8),
    ("ComboBox", 1077, "", DROP, 220, 86, 110, 16),
    ("Static", 1075, "Trapping:", LABEL, 220, 104, 110, 8),
    ("ComboBox", 1337, "", DROP, 220, 114, 110, 16),
    ("Button", 1712, "Gloss &mode", CHECK, 220, 134, 110, 10),
    ("Button", 1713, "Half s&peed mode", CHECK, 220, 146, 110, 10),
    ("Static", 1019, "CMYK processing: ", LABEL, 220, 160, 110, 8),
    ("ComboBox", 1021, "", DROP, 220, 170, 110, 16),
    ("ListBox", 5122, "", "LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_CHILD", 175, 160, 40, 30),
    ("Button", 5144, "LeanTone", "BS_AUTOCHECKBOX | WS_CHILD | WS_TABSTOP", 175, 190, 60, 10),
    ("Static", 5145, "Toner save level:", "SS_LEFT | WS_CHILD", 175, 202, 60, 8),
    ("msctls_trackbar32", 5143, "", "WS_CHILD | WS_TABSTOP", 240, 200, 60, 12),
    ("Button", 5123, "&Reset", PUSH, 270, 214, 60, 14),
]

# id, language, font size, face, whether mirrored, width.
TEMPLATES = [
    (11149, 1033, 8, "Segoe UI", False, 336, "Windows Vista or later, English and western languages"),
    (11158, 1033, 8, "Microsoft Sans Serif", False, 336, "Windows 2000 and XP"),
    (11157, 1033, 8, "MS Sans Serif", False, 336, "older systems"),
    (11164, 1033, 8, "MS Sans Serif", True, 336, "right-to-left languages, laid out mirror-wise"),
    (11159, 1041, 9, "\uff2d\uff33 \u30b4\u30b7\u30c3\u30af", False, 336, "Japanese"),
    (11160, 1042, 9, "\uad74\ub9bc", False, 336, "Korean"),
    (11161, 2052, 9, "\u5b8b\u4f53", False, 336, "simplified Chinese"),
    (11162, 1028, 9, "\u65b0\u7d30\u660e\u9ad4", False, 336, "traditional Chinese"),
]

for tid, language, size, face, mirrored, width, why in TEMPLATES:
    lines = ["// The Imaging tab's page: " + why + ".",
             "dialogex %d language %d" % (tid, language),
             "style DS_SETFONT | DS_CONTROL | WS_CHILD",
             "exstyle WS_EX_CONTROLPARENT" + (" | WS_EX_LAYOUTRTL | WS_EX_RTLREADING" if mirrored else ""),
             'font %d "%s" 400 0 1' % (size, face),
             "rect 0 0 %d 236" % width]
    for cls, cid, text, style, x, y, w, h in CONTROLS:
        if tid == 11149 and cid == 5122:
            continue
        lines.append('control %s %d "%s" %s %d %d %d %d' % (cls, cid, text, style, x, y, w, h))
    lines.append("end")
    with open("dialogs/%d.dlg" % tid, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
