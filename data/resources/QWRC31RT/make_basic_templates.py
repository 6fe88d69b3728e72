#!/usr/bin/python3
"""Writes the Basic tab's page templates (dialogs/11120.dlg ... 11135.dlg): one set of
controls in every template, the font and language of each, and the mirrored layout of the
right-to-left one. Run it in this folder: /usr/bin/python3 make_basic_templates.py."""

# (class, id, text, style, x, y, width, height); the texts are replaced by the page's own. A
# drop-down list's height is its field and its dropped list together: each ends above the next
# control below it, so that no list covers another control. The duplex and colour groups stand
# far enough right that the manual-duplex models' shift to the left keeps them clear of the
# paper group.
CONTROLS = [
    ("Static", 1921, "Paper", "SS_LEFT | WS_CHILD | WS_VISIBLE", 7, 4, 60, 8),
    ("Static", 1922, "", "SS_ETCHEDHORZ | WS_CHILD | WS_VISIBLE", 7, 14, 158, 1),
    ("Static", 1943, "", "SS_LEFT | WS_CHILD | WS_VISIBLE", 7, 20, 40, 40),
    ("Static", 1529, "Print size:", "SS_LEFT | WS_CHILD | WS_VISIBLE", 52, 20, 50, 8),
    ("ComboBox", 1337, "", "CBS_DROPDOWNLIST | WS_VSCROLL | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 52, 30, 113, 44),
    ("Button", 1339, "Page Si&zes...", "BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 105, 16, 60, 12),
    ("Static", 1924, "Source:", "SS_LEFT | WS_CHILD | WS_VISIBLE", 7, 66, 60, 8),
    ("ComboBox", 1923, "", "CBS_DROPDOWNLIST | WS_VSCROLL | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 7, 76, 158, 26),
    ("Static", 1073, "Media type:", "SS_LEFT | WS_CHILD | WS_VISIBLE", 7, 94, 60, 8),
    ("ComboBox", 4124, "", "CBS_DROPDOWNLIST | WS_VSCROLL | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 7, 104, 158, 26),
    ("Static", 1926, "Destination:", "SS_LEFT | WS_CHILD | WS_VISIBLE", 7, 122, 60, 8),
    ("ComboBox", 1925, "", "CBS_DROPDOWNLIST | WS_VSCROLL | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 7, 132, 158, 34),
    ("Button", 11693, "&Mailbox...", "BS_PUSHBUTTON | WS_CHILD | WS_TABSTOP", 105, 119, 60, 12),
    ("Static", 1928, "Orientation:", "SS_LEFT | WS_CHILD | WS_VISIBLE", 7, 168, 60, 8),
    ("Static", 1944, "", "SS_LEFT | WS_CHILD | WS_VISIBLE", 7, 180, 30, 30),
    ("Button", 1011, "&Portrait", "BS_AUTORADIOBUTTON | WS_GROUP | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 42, 178, 110, 10),
    ("Button", 1518, "Lan&dscape", "BS_AUTORADIOBUTTON | WS_CHILD | WS_VISIBLE", 42, 190, 110, 10),
    ("Button", 1929, "Rotat&ed", "BS_AUTOCHECKBOX | WS_GROUP | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 42, 202, 110, 10),
    ("Static", 1092, "", "SS_ETCHEDVERT | WS_CHILD | WS_VISIBLE", 169, 4, 1, 226),
    ("Static", 1933, "Copies:", "SS_LEFT | WS_CHILD | WS_VISIBLE", 175, 4, 60, 8),
    ("Static", 1945, "", "SS_LEFT | WS_CHILD | WS_VISIBLE", 175, 16, 30, 30),
    ("Edit", 1508, "1", "ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 212, 16, 40, 12),
    ("msctls_updown32", 1935, "", "UDS_ARROWKEYS | UDS_ALIGNRIGHT | UDS_NOTHOUSANDS | WS_CHILD | WS_VISIBLE", 252, 16, 10, 12),
    ("Button", 1338, "&Collate", "BS_AUTOCHECKBOX | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 212, 32, 110, 10),
    ("Button", 1010, "Re&verse", "BS_AUTOCHECKBOX | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 212, 44, 110, 10),
    ("Static", 1093, "Duplex:", "SS_LEFT | WS_CHILD | WS_VISIBLE", 195, 62, 60, 8),
    ("Static", 1946, "", "SS_LEFT | WS_CHILD | WS_VISIBLE", 195, 74, 30, 30),
    ("Button", 1340, "Prin&t on both sides", "BS_AUTOCHECKBOX | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 232, 72, 100, 10),
    ("Button", 1939, "Flip on lon&g edge", "BS_AUTORADIOBUTTON | WS_GROUP | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 242, 84, 90, 10),
    ("Button", 1940, "Flip on &short edge", "BS_AUTORADIOBUTTON | WS_CHILD | WS_VISIBLE", 242, 96, 90, 10),
    ("Button", 2021, "Print man&ual duplex instructions", "BS_AUTOCHECKBOX | WS_GROUP | WS_CHILD | WS_TABSTOP", 232, 108, 100, 10),
    ("Static", 1085, "Color:", "SS_LEFT | WS_CHILD | WS_VISIBLE", 195, 126, 60, 8),
    ("Static", 1986, "", "SS_LEFT | WS_CHILD | WS_VISIBLE", 195, 138, 30, 30),
    ("Button", 1828, "Color (CM&YK)", "BS_AUTORADIOBUTTON | WS_GROUP | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 232, 138, 100, 10),
    ("Button", 1083, "Black && &White", "BS_AUTORADIOBUTTON | WS_CHILD | WS_VISIBLE", 232, 150, 100, 10),
    ("Button", 1084, "LeanTo&ne", "BS_AUTOCHECKBOX | WS_GROUP | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 232, 162, 100, 10),
    ("Button", 5126, "Pr&int preview", "BS_AUTOCHECKBOX | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 175, 200, 110, 10),
    ("Button", 5124, "&Reset", "BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 270, 214, 60, 14),
]

# id, language, font size, face, whether mirrored, width.
TEMPLATES = [
    (11120, 1033, 8, "Segoe UI", False, 336, "Windows Vista or later, English and western languages"),
    (11121, 1033, 8, "Microsoft Sans Serif", False, 336, "Windows 2000 and XP"),
    (11122, 1033, 8, "MS Sans Serif", False, 336, "older systems"),
    (11131, 1033, 8, "MS Sans Serif", True, 336, "right-to-left languages, laid out mirror-wise"),
    (11132, 1041, 9, "\uff2d\uff33 \u30b4\u30b7\u30c3\u30af", False, 336, "Japanese"),
    (11133, 1042, 9, "\uad74\ub9bc", False, 319, "Korean, narrower"),
    (11134, 2052, 9, "\u5b8b\u4f53", False, 336, "simplified Chinese"),
    (11135, 1028, 9, "\u65b0\u7d30\u660e\u9ad4", False, 336, "traditional Chinese"),
]

for tid, language, size, face, mirrored, width, why in TEMPLATES:
    lines = ["// The Basic tab's page: " + why + ".",
             "dialogex %d language %d" % (tid, language),
             "style DS_SETFONT | DS_CONTROL | WS_CHILD",
             "exstyle WS_EX_CONTROLPARENT" + (" | WS_EX_LAYOUTRTL | WS_EX_RTLREADING" if mirrored else ""),
             'font %d "%s" 400 0 1' % (size, face),
             "rect 0 0 %d 236" % width]
    for cls, cid, text, style, x, y, w, h in CONTROLS:
        if x + w > width - 4:
            w = max(10, width - 4 - x)
        lines.append('control %s %d "%s" %s %d %d %d %d' % (cls, cid, text, style, x, y, w, h))
    lines.append("end")
    with open("dialogs/%d.dlg" % tid, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
