#!/usr/bin/python3
"""Writes the Layout tab's page templates (dialogs/11144.dlg, 11165.dlg ... 11171.dlg) and its
dialogs' templates: Page Sizes (1078, and 4204 for right-to-left languages), Gutter (989, 990)
and Poster Settings (1079, 4203). The texts are replaced by the pages' own at run time.
Run it in this folder: /usr/bin/python3 make_layout_templates.py."""

CHECK = "BS_AUTOCHECKBOX | WS_CHILD | WS_VISIBLE | WS_TABSTOP"
RADIO = "BS_AUTORADIOBUTTON | WS_CHILD | WS_VISIBLE"
LABEL = "SS_LEFT | WS_CHILD | WS_VISIBLE"
LINE = "SS_ETCHEDHORZ | WS_CHILD | WS_VISIBLE"
PICTURE = "SS_LEFT | WS_CHILD | WS_VISIBLE"
LIST = "CBS_DROPDOWNLIST | WS_VSCROLL | WS_CHILD | WS_VISIBLE | WS_TABSTOP"
PUSH = "BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP"
EDIT = "ES_AUTOHSCROLL | WS_BORDER | WS_CHILD | WS_VISIBLE | WS_TABSTOP"
SPIN = "UDS_ARROWKEYS | UDS_ALIGNRIGHT | UDS_NOTHOUSANDS | WS_CHILD | WS_VISIBLE"

# (class, id, text, style, x, y, width, height). A drop-down list's height is its field and its
# dropped list together, ending above the control below it. The booklet and poster groups share
# the top row (on models without booklet the poster group moves into the booklet's place), the
# multiple-pages and scaling groups the row below.
PAGE = [
    ("Static", 1962, "", PICTURE, 7, 6, 30, 30),
    ("Button", 1010, "&Booklet", CHECK + " | WS_GROUP", 42, 6, 110, 10),
    ("Static", 1947, "", LINE, 42, 18, 120, 1),
    ("Button", 1386, "&Left edge binding", RADIO + " | WS_GROUP | WS_TABSTOP", 52, 22, 110, 10),
    ("Button", 1387, "R&ight edge binding", RADIO, 52, 34, 110, 10),
    ("Static", 1092, "", "SS_ETCHEDVERT | WS_CHILD | WS_VISIBLE", 169, 4, 1, 226),
    ("Static", 1964, "", PICTURE, 175, 6, 30, 30),
    ("Button", 21507, "&Poster", CHECK + " | WS_GROUP", 210, 6, 110, 10),
    ("Static", 1952, "", LINE, 210, 18, 120, 1),
    ("Static", 1953, "Sheets per page:", LABEL, 220, 22, 100, 8),
    ("ComboBox", 1954, "", LIST, 218, 32, 112, 18),
    ("Static", 1956, "Print format:", LABEL, 220, 52, 100, 8),
    ("ComboBox", 1955, "", LIST, 218, 62, 112, 18),
    ("Button", 1339, "P&oster Settings...", PUSH, 250, 82, 80, 14),
    ("Static", 1963, "", PICTURE, 7, 104, 30, 30),
    ("Button", 1338, "&Multiple pages per sheet", CHECK + " | WS_GROUP", 42, 104, 120, 10),
    ("Static", 1342, "Pages per sheet:", LABEL, 52, 118, 100, 8),
    ("ComboBox", 1128, "", LIST, 52, 128, 60, 44),
    ("Button", 1255, "Pri&nt borders", CHECK, 52, 176, 100, 10),
    ("Static", 1951, "Layout:", LABEL, 52, 190, 100, 8),
    ("ComboBox", 11337, "", LIST, 52, 200, 112, 30),
    ("Static", 1965, "", PICTURE, 175, 104, 30, 30),
    ("Static", 1526, "Scaling", LABEL, 210, 104, 60, 8),
    ("Static", 4101, "Scaling:", "SS_LEFT | WS_CHILD", 210, 104, 60, 8),
    ("Edit", 1508, "100%", EDIT, 210, 116, 34, 12),
    ("msctls_updown32", 1527, "", SPIN, 244, 116, 10, 12),
    ("Static", 1959, "(20% - 500%)", LABEL, 258, 118, 70, 8),
    ("Button", 1693, "G&utter...", PUSH, 175, 150, 60, 14),
    ("Static", 1220, "", "SS_LEFT | WS_CHILD", 175, 170, 10, 8),
    ("Button", 5123, "&Reset", PUSH, 270, 214, 60, 14),
]

# id, language, font size, face, whether mirrored, width, what for.
PAGES = [
    (11144, 1033, 8, "Segoe UI", False, 336, "Windows Vista or later, English and western languages"),
    (11165, 1033, 8, "Microsoft Sans Serif", False, 336, "Windows 2000 and XP"),
    (11166, 1033, 8, "MS Sans Serif", False, 336, "older systems"),
    (11171, 1033, 8, "MS Sans Serif", True, 336, "right-to-left languages, laid out mirror-wise"),
    (11167, 1041, 9, "\uff2d\uff33 \u30b4\u30b7\u30c3\u30af", False, 336, "Japanese"),
    (11168, 1042, 9, "\uad74\ub9bc", False, 319, "Korean, narrower"),
    (11169, 2052, 9, "\u5b8b\u4f53", False, 336, "simplified Chinese"),
    (11170, 1028, 9, "\u65b0\u7d30\u660e\u9ad4", False, 336, "traditional Chinese"),
]

MODAL = "DS_SETFONT | DS_MODALFRAME | DS_CONTEXTHELP | WS_POPUP | WS_CAPTION | WS_SYSMENU"
OK = ("Button", 1, "OK", "BS_DEFPUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP")
CANCEL = ("Button", 2, "Cancel", PUSH)

PAGE_SIZES = [
    ("Static", 2023, "Select page size:", LABEL, 7, 7, 120, 8),
    ("ListBox", 4107, "", "LBS_NOTIFY | LBS_WANTKEYBOARDINPUT | WS_VSCROLL | WS_BORDER | WS_CHILD | WS_VISIBLE | WS_TABSTOP",
     7, 17, 171, 70),
    ("Static", 1528, "", LABEL, 7, 90, 171, 8),
    ("Static", 1058, "", LINE, 7, 102, 171, 1),
    ("Static", 1057, "Paper feed alignment", LABEL, 7, 106, 171, 8),
    ("Button", 1056, "Long edge", RADIO + " | WS_GROUP | WS_TABSTOP", 15, 116, 70, 10),
    ("Button", 1012, "Short edge", RADIO, 90, 116, 70, 10),
    ("Static", 1059, "", LINE, 7, 130, 171, 1),
    ("Static", 2026, "Custom page size", LABEL, 7, 134, 171, 8),
    ("Static", 1715, "Name:", LABEL, 7, 148, 40, 8),
    ("Edit", 1508, "", EDIT, 50, 146, 128, 12),
    ("Static", 1719, "Height:", LABEL, 7, 164, 40, 8),
    ("Edit", 1061, "", EDIT, 50, 162, 36, 12),
    ("msctls_updown32", 1816, "", SPIN, 86, 162, 10, 12),
    ("Static", 4105, "in.", LABEL, 100, 164, 24, 8),
    ("Static", 1720, "Width:", LABEL, 7, 180, 40, 8),
    ("Edit", 1509, "", EDIT, 50, 178, 36, 12),
    ("msctls_updown32", 1817, "", SPIN, 86, 178, 10, 12),
    ("Static", 4106, "in.", LABEL, 100, 180, 24, 8),
    ("Button", 1340, "Appl&y", PUSH, 128, 162, 50, 14),
    ("Button", 1339, "D&elete", PUSH, 128, 178, 50, 14),
    ("Button", 1016, "Ne&w", PUSH, 7, 200, 50, 14),
    ("Static", 1060, "", LINE, 7, 220, 171, 1),
    OK + (74, 226, 50, 14),
    CANCEL + (128, 226, 50, 14),
]

GUTTER = [
    ("Static", 1846, "Gutter width:", LABEL, 7, 6, 95, 8),
    ("Static", 1791, "Short edge (top)", LABEL, 7, 18, 95, 8),
    ("Edit", 1509, "", EDIT, 7, 28, 30, 12),
    ("msctls_updown32", 1793, "", SPIN, 37, 28, 10, 12),
    ("Static", 1792, "", LABEL, 7, 42, 95, 8),
    ("Static", 1790, "Long edge (left)", LABEL, 7, 52, 95, 8),
    ("Edit", 1876, "", EDIT, 7, 62, 30, 12),
    ("msctls_updown32", 1877, "", SPIN, 37, 62, 10, 12),
    ("Static", 1789, "", LABEL, 7, 76, 95, 8),
    ("Button", 1825, "&Reduce image to fit", CHECK, 7, 90, 95, 10),
    ("Static", 1786, "", PICTURE, 110, 10, 40, 40),
    OK + (105, 66, 46, 14),
    CANCEL + (105, 84, 46, 14),
]

POSTER = [
    ("Button", 1825, "O&verlap edges:", CHECK, 7, 7, 80, 10),
    ("Edit", 1508, "", EDIT, 90, 6, 30, 12),
    ("msctls_updown32", 1791, "", SPIN, 120, 6, 10, 12),
    ("Static", 1789, "", LABEL, 20, 20, 110, 8),
    ("Button", 1826, "&Print crop marks", CHECK, 7, 34, 120, 10),
    ("Button", 1827, "Print &assembly marks", CHECK, 7, 48, 120, 10),
    ("Static", 1964, "", PICTURE, 136, 22, 32, 32),
    OK + (64, 68, 50, 14),
    CANCEL + (118, 68, 50, 14),
]

DIALOGS = [
    (1078, "Page Sizes", 185, 246, PAGE_SIZES, False, "Page Sizes: the source's sizes and the custom page sizes"),
    (4204, "Page Sizes", 203, 246, PAGE_SIZES, True,
     "Page Sizes for right-to-left languages: 1078 mirrored, the width row first and no feed-edge group"),
    (989, "Gutter", 157, 106, GUTTER, False, "Gutter: the top and left gutter widths"),
    (990, "Gutter", 157, 106, GUTTER, True, "Gutter for right-to-left languages: 989 mirrored"),
    (1079, "Poster Settings", 175, 87, POSTER, False, "Poster Settings: overlap, crop and assembly marks"),
    (4203, "Poster Settings", 216, 88, POSTER, True, "Poster Settings for right-to-left languages: 1079 mirrored"),
]


def control_line(cls, cid, text, style, x, y, w, h):
    return 'control %s %d "%s" %s %d %d %d %d' % (cls, cid, text, style, x, y, w, h)


for tid, language, size, face, mirrored, width, why in PAGES:
    lines = ["// The Layout tab's page: " + why + ".",
             "dialogex %d language %d" % (tid, language),
             "style DS_SETFONT | DS_CONTROL | WS_CHILD",
             "exstyle WS_EX_CONTROLPARENT" + (" | WS_EX_LAYOUTRTL | WS_EX_RTLREADING" if mirrored else ""),
             'font %d "%s" 400 0 1' % (size, face),
             "rect 0 0 %d 236" % width]
    for cls, cid, text, style, x, y, w, h in PAGE:
        if x + w > width - 4:
            w = max(10, width - 4 - x)
        lines.append(control_line(cls, cid, text, style, x, y, w, h))
    lines.append("end")
    with open("dialogs/%d.dlg" % tid, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")

for tid, caption, width, height, controls, mirrored, why in DIALOGS:
    lines = ["// " + why + ".",
             "dialogex %d language 1033" % tid,
             "style " + MODAL]
    if mirrored:
        lines.append("exstyle WS_EX_LAYOUTRTL | WS_EX_RTLREADING")
    lines += ['caption "%s"' % caption, 'font 8 "MS Sans Serif" 400 0 1', "rect 0 0 %d %d" % (width, height)]
    rows = list(controls)
    if mirrored and controls is PAGE_SIZES:
        # The width row before the length row; the feed-edge group created hidden.
        by_id = {c[1]: c for c in rows}
        swapped = []
        for c in rows:
            if c[1] in (1719, 1061, 1816, 4105):
                other = by_id[{1719: 1720, 1061: 1509, 1816: 1817, 4105: 4106}[c[1]]]
                swapped.append(other[:5] + (c[5],) + other[6:])
            elif c[1] in (1720, 1509, 1817, 4106):
                other = by_id[{1720: 1719, 1509: 1061, 1817: 1816, 4106: 4105}[c[1]]]
                swapped.append(other[:5] + (c[5],) + other[6:])
            else:
                swapped.append(c)
        rows = [c[:3] + (c[3].replace(" | WS_VISIBLE", ""),) + c[4:] if c[1] in (1058, 1057, 1056, 1012) else c
                for c in swapped]
    for cls, cid, text, style, x, y, w, h in rows:
        lines.append(control_line(cls, cid, text, style, x, y, w, h))
    lines.append("end")
    with open("dialogs/%d.dlg" % tid, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
