#!/usr/bin/python3
"""Writes the Finishing tab's page templates (dialogs/11150.dlg ... 11156.dlg and 11163.dlg) and
its two dialogs' templates: Custom Finishing Edge Settings (269, and 384 for right-to-left
languages) and Punch Position Settings (832, 833). The texts are replaced at run time.
Run it in this folder: /usr/bin/python3 make_finishing_templates.py."""

CHECK = "BS_AUTOCHECKBOX | WS_CHILD | WS_VISIBLE | WS_TABSTOP"
LABEL = "SS_LEFT | WS_CHILD | WS_VISIBLE"
PICTURE = "SS_LEFT | WS_CHILD | WS_VISIBLE"
FRAME = "SS_ETCHEDFRAME | WS_CHILD"
LIST = "CBS_DROPDOWNLIST | WS_VSCROLL | WS_CHILD | WS_VISIBLE | WS_TABSTOP"
PUSH = "BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP"
HIDDEN_PUSH = "BS_PUSHBUTTON | WS_CHILD | WS_TABSTOP"
RADIO = "BS_AUTORADIOBUTTON | WS_CHILD | WS_VISIBLE"
EDIT = "ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_CHILD | WS_VISIBLE | WS_TABSTOP"
SPIN = "UDS_ARROWKEYS | UDS_NOTHOUSANDS | UDS_SETBUDDYINT | WS_CHILD | WS_VISIBLE"

# (class, id, text, style, x, y, width, height); a drop-down list's height is its field and its
# dropped list together, kept clear of the controls below it. Separation top left, Staple top right,
# Finishing edge bottom left, Punch bottom right: the page moves whole groups into the places of
# groups a model lacks, so each group keeps the same offsets from its check box.
PAGE = [
    ("Static", 1974, "", PICTURE, 7, 6, 30, 30),
    ("Button", 2040, "Separation:", CHECK + " | WS_GROUP", 42, 6, 110, 10),
    ("Static", 2043, "", FRAME, 42, 18, 120, 1),
    ("Static", 2041, "Method", LABEL, 52, 22, 100, 8),
    ("ComboBox", 1338, "", LIST, 52, 32, 110, 24),
    ("Static", 1971, "", FRAME, 42, 48, 120, 1),
    ("Static", 1972, "", PICTURE, 175, 6, 30, 30),
    ("Button", 1258, "Staple:", CHECK + " | WS_GROUP", 210, 6, 110, 10),
    ("Static", 1961, "", FRAME, 210, 18, 120, 1),
    ("Static", 1965, "Position", LABEL, 220, 22, 100, 8),
    ("ComboBox", 1128, "", LIST, 220, 32, 110, 16),
    ("Static", 1966, "Count:", LABEL, 220, 50, 100, 8),
    ("Button", 1813, "All sheets", RADIO + " | WS_GROUP | WS_TABSTOP", 226, 60, 104, 10),
    ("Button", 1814, "After every", RADIO, 226, 73, 50, 10),
    ("Edit", 1872, "", EDIT, 277, 72, 20, 12),
    ("msctls_updown32", 1873, "", SPIN, 297, 72, 10, 12),
    ("Static", 1871, "sheets", LABEL, 310, 74, 24, 8),
    ("Static", 1962, "", "SS_ETCHEDHORZ | WS_CHILD | WS_VISIBLE", 7, 100, 322, 1),
    ("Static", 1973, "", PICTURE, 7, 108, 30, 30),
    ("Button", 1259, "Finishing edge:", CHECK + " | WS_GROUP", 42, 108, 110, 10),
    ("Static", 1967, "Position", LABEL, 52, 124, 100, 8),
    ("ComboBox", 1129, "", LIST, 52, 134, 110, 16),
    ("Button", 1809, "Settings...", HIDDEN_PUSH, 52, 152, 60, 14),
    ("Button", 11016, "Settings...", HIDDEN_PUSH, 52, 170, 60, 14),
    ("Button", 1260, "Mixed paper mode", "BS_AUTOCHECKBOX | WS_CHILD | WS_TABSTOP", 52, 188, 100, 10),
    ("Static", 1975, "", LABEL, 52, 200, 10, 8),
    ("Static", 2042, "", FRAME, 42, 120, 120, 1),
    ("Static", 1187, "", PICTURE, 175, 108, 30, 30),
    ("Button", 1262, "Punch:", CHECK + " | WS_GROUP", 210, 108, 110, 10),
    ("Static", 1969, "", FRAME, 210, 120, 120, 1),
    ("Static", 1970, "Number", LABEL, 220, 124, 100, 8),
    ("ComboBox", 1337, "", LIST, 220, 134, 110, 16),
    ("Button", 1808, "Settings...", HIDDEN_PUSH, 220, 152, 60, 14),
    ("Static", 2039, "", "SS_ETCHEDFRAME | WS_CHILD | WS_VISIBLE", 175, 100, 1, 1),
    ("Static", 1941, "", "SS_LEFT | WS_CHILD | WS_VISIBLE", 7, 210, 50, 18),
    ("Static", 1942, "", LABEL, 7, 228, 50, 6),
    ("Button", 5123, "Restore Default", PUSH, 270, 212, 60, 14),
]

# id, language, font size, face, whether mirrored, what for. 11153 and 11163 give "All sheets"
# a line of its own width (the longer texts of those languages).
PAGES = [
    (11150, 1033, 8, "Segoe UI", False, "Windows Vista or later, English and western languages"),
    (11151, 1033, 8, "Microsoft Sans Serif", False, "Windows 2000 and XP"),
    (11152, 1033, 8, "MS Sans Serif", False, "older systems"),
    (11153, 1041, 9, "\uff2d\uff33 \u30b4\u30b7\u30c3\u30af", False, "Japanese"),
    (11154, 2052, 9, "\u5b8b\u4f53", False, "simplified Chinese"),
    (11155, 1028, 9, "\u65b0\u7d30\u660e\u9ad4", False, "traditional Chinese"),
    (11156, 1042, 9, "\uad74\ub9bc", False, "Korean"),
    (11163, 1033, 8, "MS Sans Serif", True, "right-to-left languages, laid out mirror-wise"),
]

MODAL = "DS_SETFONT | DS_MODALFRAME | DS_CONTEXTHELP | WS_POPUP | WS_CAPTION | WS_SYSMENU"
OK = ("Button", 1, "OK", "BS_DEFPUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP")
CANCEL = ("Button", 2, "Cancel", PUSH)
EDGE_RADIO = "BS_RADIOBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP"


def radio(cid, x, y, first=False):
    return ("Button", cid, "", EDGE_RADIO + (" | WS_GROUP" if first else ""), x, y, 10, 10)


# The four page pictures with their radio buttons round them, then the four result pictures.
EDGE = [
    ("Static", 1070, "Select finishing edge (eg. A4/Letter)", LABEL, 7, 6, 186, 8),
    ("Static", 1066, "", "SS_ETCHEDHORZ | WS_CHILD | WS_VISIBLE", 7, 16, 186, 1),
    ("Static", 1072, "", PICTURE, 34, 32, 24, 24),
    radio(1011, 22, 39, True), radio(1012, 41, 21), radio(1013, 60, 39), radio(1014, 41, 57),
    ("Static", 1074, "", PICTURE, 122, 32, 24, 24),
    radio(1015, 110, 39, True), radio(1016, 129, 21), radio(1017, 148, 39), radio(1018, 129, 57),
    ("Static", 1071, "Select finishing edge (eg. A3/Legal/Ledger)", LABEL, 7, 72, 186, 8),
    ("Static", 1067, "", "SS_ETCHEDHORZ | WS_CHILD | WS_VISIBLE", 7, 82, 186, 1),
    ("Static", 1073, "", PICTURE, 34, 98, 24, 32),
    radio(1019, 41, 87, True), radio(1020, 41, 131),
    ("Static", 1075, "", PICTURE, 118, 102, 32, 24),
    radio(1021, 106, 109, True), radio(1022, 152, 109),
    ("Static", 1068, "", "SS_ETCHEDHORZ | WS_CHILD | WS_VISIBLE", 7, 146, 186, 1),
    ("Static", 1076, "", PICTURE, 14, 152, 32, 32),
    ("Static", 1077, "", PICTURE, 58, 152, 32, 32),
    ("Static", 1078, "", PICTURE, 102, 152, 32, 32),
    ("Static", 1079, "", PICTURE, 146, 152, 32, 32),
    ("Static", 1069, "", "SS_ETCHEDHORZ | WS_CHILD | WS_VISIBLE", 7, 190, 186, 1),
    OK + (89, 196, 50, 14),
    CANCEL + (143, 196, 50, 14),
]

PUNCH = [
    ("Button", 1808, "Staple Position*", "BS_GROUPBOX | WS_CHILD | WS_VISIBLE", 7, 6, 124, 52),
    ("Button", 1809, "Left*", RADIO + " | WS_GROUP | WS_TABSTOP", 16, 18, 100, 10),
    ("Button", 1810, "Right*", RADIO, 16, 30, 100, 10),
    ("Button", 1811, "Upper*", RADIO, 16, 42, 100, 10),
    OK + (27, 64, 50, 14),
    CANCEL + (81, 64, 50, 14),
]

# id, caption, width, height, controls, mirrored, what for. The mirrored ones swap OK and Cancel.
DIALOGS = [
    (269, "Custom Finishing Edge Settings", 200, 216, EDGE, False,
     "Custom Finishing Edge Settings: the edge for small and large paper in both orientations"),
    (384, "Custom Finishing Edge Settings", 200, 216, EDGE, True,
     "Custom Finishing Edge Settings for right-to-left languages: 269 mirrored"),
    (832, "Staple Position Setting*", 138, 84, PUNCH, False, "Punch Position Settings: the edge of the holes"),
    (833, "Staple Position Setting*", 138, 84, PUNCH, True, "Punch Position Settings for right-to-left languages"),
]


def control_line(cls, cid, text, style, x, y, w, h):
    return 'control %s %d "%s" %s %d %d %d %d' % (cls, cid, text, style, x, y, w, h)


for tid, language, size, face, mirrored, why in PAGES:
    lines = ["// The Finishing tab's page: " + why + ".",
             "dialogex %d language %d" % (tid, language),
             "style DS_SETFONT | DS_CONTROL | WS_CHILD",
             "exstyle WS_EX_CONTROLPARENT" + (" | WS_EX_LAYOUTRTL | WS_EX_RTLREADING" if mirrored else ""),
             'font %d "%s" 400 0 1' % (size, face),
             "rect 0 0 336 236"]
    for cls, cid, text, style, x, y, w, h in PAGE:
        if cid == 1813 and tid in (11153, 11163):
            h = 20  # the maximum goes on the same line as the text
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
    ok_place = next(c[4:6] for c in controls if c[1] == 1)
    cancel_place = next(c[4:6] for c in controls if c[1] == 2)
    for cls, cid, text, style, x, y, w, h in controls:
        if mirrored and cid == 1:
            x, y = cancel_place
        elif mirrored and cid == 2:
            x, y = ok_place
        lines.append(control_line(cls, cid, text, style, x, y, w, h))
    lines.append("end")
    with open("dialogs/%d.dlg" % tid, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
