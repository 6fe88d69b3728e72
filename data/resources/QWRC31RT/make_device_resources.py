#!/usr/bin/python3
"""Writes the Device Settings tab's page templates (dialogs/199.dlg, 11081.dlg, 11100.dlg and
213.dlg ... 217.dlg), the auto-configure dialog (276.dlg, 277.dlg), the option-state pictures
(bitmaps 227-229, 231, 356, 378, 538) and the output-language logos (bitmaps 883-886, 1044,
1050, 2526). Run it in this folder: /usr/bin/python3 make_device_resources.py."""

from picture_files import write_bmp

# (class, id, text, style, x, y, width, height). The Auto Configure button stands level with
# the memory row: the page moves the memory and RAM-disk rows below it when it is offered.
CONTROLS = [
    ("Static", 1014, "Preview image:", "SS_LEFT | WS_CHILD | WS_VISIBLE", 7, 4, 150, 8),
    ("Static", 1316, "", "SS_BLACKFRAME | WS_CHILD | WS_VISIBLE", 7, 14, 156, 120),
    ("Static", 1334, "", "SS_LEFT | WS_CHILD | WS_VISIBLE", 7, 140, 60, 20),
    ("Static", 1838, "", "SS_LEFT | WS_CHILD", 124, 120, 36, 12),
    ("Static", 1833, "", "SS_LEFT | WS_CHILD", 10, 118, 12, 12),
    ("Static", 1326, "Device options", "SS_LEFT | WS_CHILD | WS_VISIBLE", 172, 4, 100, 8),
    ("SysTreeView32", 1214, "", "TVS_SHOWSELALWAYS | TVS_DISABLEDRAGDROP | WS_BORDER | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 172, 14, 156, 120),
    ("Button", 1324, "Au&to Configure...", "BS_PUSHBUTTON | WS_CHILD | WS_DISABLED | WS_TABSTOP", 172, 140, 80, 14),
    ("Static", 1306, "Memory:", "SS_LEFT | WS_CHILD | WS_VISIBLE", 172, 142, 50, 8),
    ("Edit", 1335, "", "ES_AUTOHSCROLL | WS_BORDER | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 226, 140, 40, 12),
    ("msctls_updown32", 1336, "", "UDS_ARROWKEYS | UDS_ALIGNRIGHT | UDS_NOTHOUSANDS | WS_CHILD | WS_VISIBLE", 266, 140, 10, 12),
    ("Static", 1012, "MB", "SS_LEFT | WS_CHILD | WS_VISIBLE", 280, 142, 20, 8),
    ("Static", 1281, "RAM disk:", "SS_LEFT | WS_CHILD | WS_VISIBLE", 172, 158, 50, 8),
    ("Edit", 1282, "", "ES_AUTOHSCROLL | WS_BORDER | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 226, 156, 40, 12),
    ("msctls_updown32", 1283, "", "UDS_ARROWKEYS | UDS_ALIGNRIGHT | UDS_NOTHOUSANDS | WS_CHILD | WS_VISIBLE", 266, 156, 10, 12),
    ("Static", 1013, "MB", "SS_LEFT | WS_CHILD | WS_VISIBLE", 280, 158, 20, 8),
    ("Static", 1327, "", "SS_ETCHEDHORZ | WS_CHILD | WS_VISIBLE", 7, 204, 322, 1),
    ("Static", 1328, "", "SS_ETCHEDHORZ | WS_CHILD | WS_VISIBLE", 172, 190, 156, 1),
    ("Static", 1329, "", "SS_ETCHEDVERT | WS_CHILD | WS_VISIBLE", 167, 4, 1, 196),
    ("Button", 1417, "Ad&ministrator...", "BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 7, 212, 76, 14),
    ("Button", 1339, "&User...", "BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 87, 212, 76, 14),
    ("Button", 1341, "&PDL...", "BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 167, 212, 76, 14),
    ("Button", 1340, "&Compatibility...", "BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 247, 212, 82, 14),
    ("Button", 1016, "Settings...", "BS_PUSHBUTTON | WS_CHILD | WS_TABSTOP", 172, 174, 60, 14),
    ("Button", 1418, "Form to Tray Assignment...", "BS_PUSHBUTTON | WS_CHILD | WS_TABSTOP", 236, 174, 92, 14),
]

# id, language, font size, face, whether mirrored, why.
TEMPLATES = [
    (11100, 1033, 8, "Segoe UI", False, "Windows Vista or later, English and western languages"),
    (11081, 1033, 8, "Microsoft Sans Serif", False, "Windows 2000 and XP"),
    (199, 1033, 8, "MS Sans Serif", False, "older systems"),
    (217, 1033, 8, "MS Sans Serif", True, "right-to-left languages, laid out mirror-wise"),
    (213, 1041, 9, "\uff2d\uff33 \u30b4\u30b7\u30c3\u30af", False, "Japanese"),
    (214, 1042, 9, "\uad74\ub9bc", False, "Korean"),
    (216, 2052, 9, "\u5b8b\u4f53", False, "simplified Chinese"),
    (215, 1028, 9, "\u65b0\u7d30\u660e\u9ad4", False, "traditional Chinese"),
]


def control_lines(controls):
    return ['control %s %d "%s" %s %d %d %d %d' % c for c in controls]


for tid, language, size, face, mirrored, why in TEMPLATES:
    lines = ["// The Device Settings tab's page: " + why + ".",
             "dialogex %d language %d" % (tid, language),
             "style DS_SETFONT | DS_CONTROL | WS_CHILD",
             "exstyle WS_EX_CONTROLPARENT" + (" | WS_EX_LAYOUTRTL | WS_EX_RTLREADING" if mirrored else ""),
             'font %d "%s" 400 0 1' % (size, face),
             "rect 0 0 336 236"]
    lines += control_lines(CONTROLS)
    lines.append("end")
    with open("dialogs/%d.dlg" % tid, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")

AUTO = [
    ("Button", 1016, "Auto-Con&figure Now", "BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 7, 7, 100, 14),
    ("Static", 1074, "", "SS_LEFT | WS_CHILD | WS_VISIBLE", 7, 25, 206, 20),
    ("Button", 1069, "&Silent auto-configuration", "BS_AUTOCHECKBOX | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 7, 52, 206, 10),
    ("Static", 1070, "", "SS_LEFT | WS_CHILD | WS_VISIBLE", 19, 64, 194, 20),
    ("Button", 1, "OK", "BS_DEFPUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 109, 92, 50, 14),
    ("Button", 2, "Cancel", "BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 163, 92, 50, 14),
]
for tid, mirrored in ((276, False), (277, True)):
    lines = ["// The Device Settings tab's auto-configure dialog" + (", laid out mirror-wise." if mirrored else "."),
             "dialogex %d language 1033" % tid,
             "style DS_SETFONT | DS_MODALFRAME | DS_CONTEXTHELP | WS_POPUP | WS_CAPTION | WS_SYSMENU",
             'caption "Auto-Configure"',
             "exstyle WS_EX_CONTEXTHELP" + (" | WS_EX_LAYOUTRTL | WS_EX_RTLREADING" if mirrored else ""),
             'font 8 "MS Sans Serif" 400 0 1',
             "rect 0 0 220 113"]
    lines += control_lines(AUTO)
    lines.append("end")
    with open("dialogs/%d.dlg" % tid, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def bmp(path, width, height, pixel):
    """A 24-bit BMP; pixel(x, y) gives (r, g, b) with y from the top."""
    write_bmp(path, [[pixel(x, y) for x in range(width)] for y in range(height)])


WHITE, BLACK, GREY, LIGHT, RED = (255, 255, 255), (0, 0, 0), (128, 128, 128), (192, 192, 192), (200, 0, 0)


def box(fill, frame, mark=None, markColour=BLACK):
    def pixel(x, y):
        if x in (1, 12) and 1 <= y <= 12 or y in (1, 12) and 1 <= x <= 12:
            return frame
        if 2 <= x <= 11 and 2 <= y <= 11:
            if mark == "check" and ((x - 3 == 8 - y + 3 and 4 <= x <= 10) or (x + 1 == y and 3 <= x <= 6)
                                    or (x + 2 == y and 3 <= x <= 6)):
                return markColour
            if mark == "cross" and (x == y or x == 13 - y or x == y + 1 or x == 14 - y):
                return markColour
            return fill
        return WHITE
    return pixel


# The option states: blank, not installed, installed, excluded, not available, fixed; and the
# mask (black draws, white is transparent: the one-pixel border around every box).
bmp("bitmaps/356.bmp", 14, 14, lambda x, y: WHITE)
bmp("bitmaps/228.bmp", 14, 14, box(WHITE, BLACK))
bmp("bitmaps/227.bmp", 14, 14, box(WHITE, BLACK, "check"))
bmp("bitmaps/229.bmp", 14, 14, box(WHITE, BLACK, "cross", RED))
bmp("bitmaps/231.bmp", 14, 14, box(LIGHT, GREY))
bmp("bitmaps/538.bmp", 14, 14, box(LIGHT, GREY, "check", GREY))
bmp("bitmaps/378.bmp", 14, 14, lambda x, y: BLACK if 1 <= x <= 12 and 1 <= y <= 12 else WHITE)

# The output languages' logos: a dark plate with bars that differ per language, 48 by 16.
LOGOS = {885: (0, 90, 170), 884: (0, 130, 60), 886: (90, 90, 90), 883: (150, 60, 0), 1044: (110, 0, 110),
         1050: (180, 0, 0), 2526: (0, 110, 140)}
for lid, colour in LOGOS.items():
    seed = lid % 7 + 2
    def logo(x, y, colour=colour, seed=seed):
        if y in (0, 15) or x in (0, 47):
            return WHITE
        if 5 <= y <= 10 and (x // seed) % 2 == 0 and 4 <= x <= 43:
            return WHITE
        return colour
    bmp("bitmaps/%d.bmp" % lid, 48, 16, logo)
