#!/usr/bin/python3
"""Writes the Publishing tab's page templates (dialogs/1075.dlg, 11088.dlg, 11107.dlg and
4239.dlg ... 4243.dlg): one set of controls in every template, the font and language of each,
and the mirrored layout of the right-to-left one (4240 lacks the line 1989, 4241 the lines
1989 and 1993). Run it in this folder: /usr/bin/python3 make_publishing_templates.py."""

# (class, id, text, style, x, y, width, height); the texts are replaced by the page's own. A
# drop-down list's height is its field and its dropped list together, ending above the next
# group.
AUTO_CHECK = "BS_AUTOCHECKBOX | WS_CHILD | WS_VISIBLE | WS_TABSTOP"
LIST = "CBS_DROPDOWNLIST | WS_VSCROLL | WS_CHILD | WS_VISIBLE | WS_TABSTOP"
CONTROLS = [
    ("Static", 2000, "", "SS_LEFT | WS_CHILD | WS_VISIBLE", 7, 6, 32, 32),
    ("Button", 1255, "Cover Mode", AUTO_CHECK, 46, 4, 100, 10),
    ("Button", 1011, "Front", "BS_AUTORADIOBUTTON | WS_GROUP | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 56, 17, 90, 10),
    ("Button", 1400, "Front and Back", "BS_AUTORADIOBUTTON | WS_CHILD | WS_VISIBLE", 56, 29, 90, 10),
    ("Static", 1802, "Print Onto:", "SS_LEFT | WS_CHILD | WS_VISIBLE", 156, 5, 70, 8),
    ("Button", 1797, "Front Outside", "BS_AUTOCHECKBOX | WS_GROUP | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 162, 17, 80, 10),
    ("Button", 1798, "Front Inside", AUTO_CHECK, 162, 29, 80, 10),
    ("Button", 1799, "Back Outside", AUTO_CHECK, 246, 17, 84, 10),
    ("Button", 1800, "Back Inside", AUTO_CHECK, 246, 29, 84, 10),
    ("Static", 1407, "Media for Cover:", "SS_LEFT | WS_CHILD | WS_VISIBLE", 56, 45, 70, 8),
    ("ComboBox", 1128, "", LIST, 130, 43, 150, 24),
    ("Static", 1989, "", "SS_ETCHEDHORZ | WS_CHILD | WS_VISIBLE", 7, 68, 322, 1),
    ("Static", 2001, "", "SS_LEFT | WS_CHILD | WS_VISIBLE", 7, 76, 32, 32),
    ("Button", 1338, "Page Insert", AUTO_CHECK, 46, 74, 100, 10),
    ("Button", 1765, "Print Onto Front", AUTO_CHECK, 56, 87, 96, 10),
    ("Button", 1766, "Print Onto Back", AUTO_CHECK, 56, 99, 96, 10),
    ("Static", 1411, "Insert Before Pages:", "SS_LEFT | WS_CHILD | WS_VISIBLE", 156, 88, 80, 8),
    ("Edit", 1403, "", "ES_AUTOHSCROLL | WS_BORDER | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 238, 86, 92, 12),
    ("Static", 1412, "Media for Page:", "SS_LEFT | WS_CHILD | WS_VISIBLE", 56, 115, 70, 8),
    ("ComboBox", 1337, "", LIST, 130, 113, 150, 24),
    ("Static", 1993, "", "SS_ETCHEDHORZ | WS_CHILD | WS_VISIBLE", 7, 138, 322, 1),
    ("Static", 2002, "", "SS_LEFT | WS_CHILD | WS_VISIBLE", 7, 146, 32, 32),
    ("Button", 1010, "Transparency Interleaving", AUTO_CHECK, 46, 144, 130, 10),
    ("Button", 1404, "Print Onto Backing", AUTO_CHECK, 56, 157, 110, 10),
    ("Static", 1415, "Media for Backing:", "SS_LEFT | WS_CHILD | WS_VISIBLE", 56, 173, 70, 8),
    ("ComboBox", 1405, "", LIST, 130, 171, 150, 24),
    ("Static", 1997, "", "SS_ETCHEDHORZ | WS_CHILD | WS_VISIBLE", 7, 196, 322, 1),
    ("Static", 1941, "", "SS_LEFT | WS_CHILD", 7, 210, 50, 18),
    ("Button", 5124, "Restore Default", "BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 270, 212, 60, 14),
]

# id, language, font size, face, whether mirrored, the lines it lacks, why.
TEMPLATES = [
    (11107, 1033, 8, "Segoe UI", False, (), "Windows Vista or later, English and western languages"),
    (11088, 1033, 8, "Microsoft Sans Serif", False, (), "Windows 2000 and XP"),
    (1075, 1033, 8, "MS Sans Serif", False, (), "older systems"),
    (4239, 1041, 9, "\uff2d\uff33 \u30b4\u30b7\u30c3\u30af", False, (), "Japanese"),
    (4240, 1042, 9, "\uad74\ub9bc", False, (1989,), "Korean"),
    (4241, 1033, 8, "MS Sans Serif", True, (1989, 1993), "right-to-left languages, laid out mirror-wise"),
    (4242, 2052, 9, "\u5b8b\u4f53", False, (), "simplified Chinese"),
    (4243, 1028, 9, "\u65b0\u7d30\u660e\u9ad4", False, (), "traditional Chinese"),
]

for tid, language, size, face, mirrored, lacks, why in TEMPLATES:
    lines = ["// The Publishing tab's page: " + why + ".",
             "dialogex %d language %d" % (tid, language),
             "style DS_SETFONT | DS_CONTROL | WS_CHILD",
             "exstyle WS_EX_CONTROLPARENT" + (" | WS_EX_LAYOUTRTL | WS_EX_RTLREADING" if mirrored else ""),
             'font %d "%s" 400 0 1' % (size, face),
             "rect 0 0 336 236"]
    for cls, cid, text, style, x, y, w, h in CONTROLS:
        if cid in lacks:
            continue
        lines.append('control %s %d "%s" %s %d %d %d %d' % (cls, cid, text, style, x, y, w, h))
    lines.append("end")
    with open("dialogs/%d.dlg" % tid, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
