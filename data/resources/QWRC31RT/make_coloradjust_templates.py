#!/usr/bin/python3
"""Writes the colour adjustment dialogs' templates: the grayscale Adjustment dialog
(dialogs/2533.dlg, and 2536.dlg for right-to-left languages), its colour form (dialogs/1081.dlg)
and the advanced colour
adjustment dialog (dialogs/2535.dlg, and 105.dlg for right-to-left languages). The texts are
placeholders: the dialogs set their own. The hidden frames 1815 and 1814 place the hue band and
the first balance band; the balance fields stand one band pitch apart. A drop-down list's
height is its field and its dropped list together: each ends above the control below it.
The colour form holds the grayscale group above the custom colour group; on a colour job the
dialog hides the grayscale group and moves the colour group, OK and Cancel up by the distance
between the two groups' tops, so the preview, its label and Reset stand where both forms can
keep them and OK and Cancel come to rest at the grayscale form's height.
Run it in this folder: /usr/bin/python3 make_coloradjust_templates.py."""

LABEL = "SS_LEFT | WS_CHILD | WS_VISIBLE"
EDIT = "ES_AUTOHSCROLL | WS_BORDER | WS_CHILD | WS_VISIBLE | WS_TABSTOP"
TRACK = "TBS_HORZ | TBS_NOTICKS | WS_CHILD | WS_VISIBLE | WS_TABSTOP"
PUSH = "BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP"
DROP = "CBS_DROPDOWNLIST | WS_VSCROLL | WS_CHILD | WS_VISIBLE | WS_TABSTOP"
HIDDEN = "SS_LEFT | WS_CHILD"
LINE = "SS_ETCHEDHORZ | WS_CHILD | WS_VISIBLE"
FRAME = "SS_BLACKFRAME | WS_CHILD | WS_VISIBLE"
STYLE = "DS_SETFONT | DS_MODALFRAME | DS_CONTEXTHELP | WS_POPUP | WS_CAPTION | WS_SYSMENU"

ADJUSTMENT = [
    ("Static", 1213, "", FRAME, 7, 7, 156, 166),
    ("Static", 1023, "Lightness:*", LABEL, 172, 10, 100, 8),
    ("msctls_trackbar32", 1022, "", TRACK, 172, 22, 110, 16),
    ("Edit", 1102, "", EDIT, 286, 24, 32, 12),
    ("Static", 1025, "Contrast:*", LABEL, 172, 46, 100, 8),
    ("msctls_trackbar32", 1024, "", TRACK, 172, 58, 110, 16),
    ("Edit", 1061, "", EDIT, 286, 60, 32, 12),
    ("Button", 3, "&Reset", PUSH, 268, 84, 50, 14),
    ("Button", 1, "OK", "BS_DEFPUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 212, 180, 50, 14),
    ("Button", 2, "Cancel", PUSH, 268, 180, 50, 14),
]

SPIN = "UDS_ALIGNRIGHT | UDS_ARROWKEYS | WS_CHILD | WS_VISIBLE"
ICON = "SS_ICON | WS_CHILD | WS_VISIBLE"
GROUP = "BS_GROUPBOX | WS_CHILD | WS_VISIBLE"
# The two groups' tops stand 105 units apart; OK and Cancel stand that much below where the
# colour form shows them.
COLOUR_ADJUSTMENT = [
    ("Static", 1000, "Preview image:", LABEL, 7, 7, 156, 8),
    ("Static", 1213, "", FRAME, 7, 18, 156, 155),
    ("Button", 3, "&Reset", PUSH, 7, 180, 50, 14),
    ("Button", 3014, "Grayscale adjustment", GROUP, 172, 7, 146, 100),
    ("Static", 1588, "", ICON, 180, 18, 12, 12),
    ("Static", 1023, "Lightness:*", LABEL, 196, 20, 100, 8),
    ("msctls_trackbar32", 1022, "", TRACK, 180, 32, 92, 16),
    ("Edit", 1102, "", EDIT, 274, 34, 28, 12),
    ("msctls_updown32", 1817, "", SPIN, 302, 34, 10, 12),
    ("Static", 1589, "", ICON, 180, 55, 12, 12),
    ("Static", 1025, "Contrast:*", LABEL, 196, 57, 100, 8),
    ("msctls_trackbar32", 1024, "", TRACK, 180, 69, 92, 16),
    ("Edit", 1061, "", EDIT, 274, 71, 28, 12),
    ("msctls_updown32", 1818, "", SPIN, 302, 71, 10, 12),
    ("Static", 1593, "-100", LABEL, 180, 90, 40, 8),
    ("Static", 1594, "100", "SS_RIGHT | WS_CHILD | WS_VISIBLE", 232, 90, 40, 8),
    ("Button", 2035, "", GROUP, 172, 112, 146, 52),
    ("Static", 1017, "Custom color adjustment", LABEL, 180, 123, 130, 8),
    ("ComboBox", 1690, "", DROP, 180, 135, 76, 52),
    ("Button", 1016, "&Settings...", PUSH, 262, 134, 50, 14),
    ("Button", 1, "OK", "BS_DEFPUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 212, 285, 50, 14),
    ("Button", 2, "Cancel", PUSH, 268, 285, 50, 14),
]

ROWS = [(1508, 1574, 5141, 1011), (1515, 1573, 5142, 1012), (1516, 1572, 5143, 1013)]
ADVANCED = [
    ("Static", 1017, "Custom color adjustment", LABEL, 7, 8, 90, 8),
    ("ComboBox", 1690, "", DROP, 98, 6, 65, 14),
    ("Static", 1669, "", FRAME, 7, 22, 156, 166),
    ("Static", 1002, "Select preview image:", LABEL, 7, 196, 100, 8),
    ("Static", 5145, "", "SS_NOTIFY | WS_CHILD | WS_VISIBLE", 110, 192, 22, 16),
    ("Button", 1651, "HSL", "BS_AUTORADIOBUTTON | WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP", 172, 6, 240, 10),
    ("Button", 1561, "Color balance", "BS_AUTORADIOBUTTON | WS_CHILD | WS_VISIBLE", 172, 18, 240, 10),
    ("Static", 1005, "", LINE, 172, 32, 240, 1),
    ("Button", 1003, "", "BS_GROUPBOX | WS_CHILD", 172, 34, 240, 136),
    ("Button", 1562, "", "BS_GROUPBOX | WS_CHILD", 172, 110, 240, 60),
    ("Button", 1569, "", "BS_GROUPBOX | WS_CHILD", 172, 34, 240, 136),
    ("Static", 1004, "Hue adjustment", LABEL, 172, 38, 120, 8),
    ("Static", 1009, "Modify:", LABEL, 172, 54, 40, 8),
    ("ComboBox", 1128, "", DROP, 214, 52, 80, 16),
    ("Static", 1010, "Hue:", LABEL, 172, 72, 40, 8),
    ("msctls_trackbar32", 1566, "", TRACK, 214, 70, 146, 14),
    ("Edit", 1658, "", EDIT, 364, 70, 36, 12),
    ("Static", 1815, "", HIDDEN, 172, 94, 130, 16),
    ("Static", 1564, "Lightness:", LABEL, 172, 122, 40, 8),
    ("msctls_trackbar32", 1563, "", TRACK, 214, 120, 146, 14),
    ("Edit", 1061, "", EDIT, 364, 120, 36, 12),
    ("Static", 1568, "Contrast:", LABEL, 172, 140, 40, 8),
    ("msctls_trackbar32", 1565, "", TRACK, 214, 138, 146, 14),
    ("Edit", 1595, "", EDIT, 364, 138, 36, 12),
    ("Static", 1648, "Saturation:", LABEL, 172, 158, 40, 8),
    ("msctls_trackbar32", 1649, "", TRACK, 214, 156, 146, 14),
    ("Edit", 1650, "", EDIT, 364, 156, 36, 12),
    ("Static", 1008, "Color levels", LABEL, 172, 38, 120, 8),
    ("Static", 1814, "", HIDDEN, 172, 50, 130, 14),
    ("Static", 1816, "", HIDDEN, 172, 92, 130, 14),
]
for i, (field, track, left, right) in enumerate(ROWS):
    y = 67 + 42 * i
    ADVANCED += [
        ("Static", left, "Cyan", LABEL, 172, y + 2, 30, 8),
        ("msctls_trackbar32", track, "", TRACK, 204, y, 120, 14),
        ("Static", right, "Red", LABEL, 328, y + 2, 30, 8),
        ("Edit", field, "", EDIT, 364, y, 36, 12),
    ]
ADVANCED += [
    ("Static", 1007, "", LINE, 172, 176, 240, 1),
    ("Static", 1001, "", HIDDEN, 0, 0, 1, 1),
    ("Static", 1567, "", HIDDEN, 0, 0, 1, 1),
    ("Static", 1576, "", HIDDEN, 0, 0, 1, 1),
    ("Static", 1806, "", HIDDEN, 0, 0, 1, 1),
    ("Button", 8, "&Reset", PUSH, 362, 180, 50, 14),
    ("Static", 1006, "", LINE, 7, 214, 405, 1),
    ("Static", 1014, "", LINE, 7, 215, 405, 1),
    ("Button", 1, "OK", "BS_DEFPUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 306, 222, 50, 14),
    ("Button", 2, "Cancel", PUSH, 362, 222, 50, 14),
]

TEMPLATES = [
    (2533, 1033, False, "Adjustment Settings", ADJUSTMENT, (326, 202), "Adjustment: grayscale brightness and contrast"),
    (2536, 1037, True, "Adjustment", ADJUSTMENT, (326, 202), "Adjustment: right-to-left languages"),
    (1081, 1033, False, "Adjustment Settings", COLOUR_ADJUSTMENT, (326, 307), "Adjustment: the colour form"),
    (2535, 1033, False, "Color Adjustment Settings", ADVANCED, (420, 242), "Color adjustment: HSL and color balance"),
    (105, 1037, True, "Custom Color Adjustment", ADVANCED, (420, 242), "Color adjustment: right-to-left languages"),
]

for tid, language, mirrored, caption, controls, (width, height), why in TEMPLATES:
    lines = ["// " + why + ".",
             "dialogex %d language %d" % (tid, language),
             "style " + STYLE]
    if mirrored:
        lines.append("exstyle WS_EX_LAYOUTRTL | WS_EX_RTLREADING")
    lines += ['caption "%s"' % caption, 'font 8 "MS Sans Serif" 400 0 1', "rect 0 0 %d %d" % (width, height)]
    for cls, cid, text, style, x, y, w, h in controls:
        lines.append('control %s %d "%s" %s %d %d %d %d' % (cls, cid, text, style, x, y, w, h))
    lines.append("end")
    with open("dialogs/%d.dlg" % tid, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
