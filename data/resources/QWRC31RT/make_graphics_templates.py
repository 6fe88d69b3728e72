#!/usr/bin/python3
"""Writes the Imaging tab's graphics and font dialogs (dialogs/179.dlg and 180.dlg Graphics
Settings, 209.dlg and 227.dlg Halftone Screen Settings, 1159.dlg and 1160.dlg Font Settings,
374.dlg and 637.dlg Font Substitution; the second of each pair mirrored for right-to-left
languages) and the Graphics Settings pictures (bitmaps/198, 1145-1150, 4282, 4283): the
inversion picture (a page with an arrow, reversed and mirrored) and the optimisation picture
(a page with a lightning stroke or a document case). The teal key colour is transparent.
Run it in this folder: /usr/bin/python3 make_graphics_templates.py."""
from PIL import Image, ImageDraw

MODAL = "DS_SETFONT | DS_MODALFRAME | DS_CONTEXTHELP | WS_POPUP | WS_CAPTION | WS_SYSMENU"
LABEL = "SS_LEFT | WS_CHILD | WS_VISIBLE"
LINE = "SS_ETCHEDHORZ | WS_CHILD | WS_VISIBLE"
CHECK = "BS_AUTOCHECKBOX | WS_CHILD | WS_VISIBLE | WS_TABSTOP"
RADIO = "BS_AUTORADIOBUTTON | WS_CHILD | WS_VISIBLE"
PUSH = "BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP"
DROP = "CBS_DROPDOWNLIST | WS_VSCROLL | WS_CHILD | WS_VISIBLE | WS_TABSTOP"
GROUP = "BS_GROUPBOX | WS_CHILD"
# The dialog draws its pictures inside these frames; a frame paints only its edge.
FRAME = "SS_ETCHEDFRAME | WS_CHILD | WS_VISIBLE"
EDIT = "ES_AUTOHSCROLL | WS_BORDER | WS_CHILD | WS_VISIBLE | WS_TABSTOP"
SPIN = "UDS_ARROWKEYS | UDS_ALIGNRIGHT | UDS_NOTHOUSANDS | WS_CHILD"
LIST = "LBS_NOTIFY | WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_CHILD | WS_VISIBLE | WS_TABSTOP"
OK = ("Button", 1, "OK", "BS_DEFPUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP")
CANCEL = ("Button", 2, "Cancel", PUSH)

# Top to bottom; each band ends where the next begins, so that a removed band's controls are
# replaced by those below it. A drop-down list's height is its field and its dropped list
# together: each ends above the next control below it.
GRAPHICS = [
    ("Static", 1005, "Pattern scaling:", LABEL, 7, 9, 80, 8),
    ("ComboBox", 1002, "", DROP, 90, 7, 110, 16),
    ("Static", 1009, "", LINE, 7, 24, 193, 1),
    ("Static", 1006, "Inversion options", LABEL, 7, 28, 120, 8),
    ("Static", 4103, "", FRAME, 160, 30, 40, 32),
    ("Button", 1004, "", GROUP, 7, 38, 140, 28),
    ("Button", 1488, "&Reverse image", CHECK + " | WS_GROUP", 15, 40, 130, 10),
    ("Button", 1502, "&Mirror print", CHECK, 15, 52, 130, 10),
    ("Static", 1010, "", LINE, 7, 68, 193, 1),
    ("Static", 1007, "Optimization", LABEL, 7, 72, 120, 8),
    ("Static", 4104, "", FRAME, 160, 74, 40, 32),
    ("Button", 1003, "", GROUP, 7, 82, 140, 28),
    ("Button", 1011, "&Fast printing", RADIO + " | WS_GROUP | WS_TABSTOP", 15, 84, 130, 10),
    ("Button", 1518, "&Document portability", RADIO, 15, 96, 130, 10),
    ("Static", 1012, "", LINE, 7, 112, 193, 1),
    ("Static", 1013, "CIE option ", LABEL, 7, 116, 120, 8),
    ("Button", 1489, "CIE optimi&zation", CHECK + " | WS_GROUP", 15, 128, 180, 10),
    ("Static", 1015, "Image compression mode", LABEL, 7, 142, 120, 8),
    ("Static", 1014, "", LINE, 7, 140, 193, 1),
    ("Button", 1017, "", GROUP, 7, 150, 190, 28),
    ("Button", 1018, "&Smaller file size", RADIO + " | WS_GROUP | WS_TABSTOP", 15, 154, 180, 10),
    ("Button", 1519, "H&igh quality", RADIO, 15, 166, 180, 10),
    ("Static", 1019, "CMYK processing:", LABEL, 7, 182, 80, 8),
    ("ComboBox", 1021, "", DROP, 90, 180, 110, 16),
    ("Static", 1008, "", LINE, 7, 198, 193, 1),
    ("Button", 1016, "&Halftone Screen...", PUSH, 7, 204, 80, 14),
    OK + (96, 204, 50, 14),
    CANCEL + (150, 204, 50, 14),
]

HALFTONE = [
    ("Button", 1012, "&Use printer's default screens", CHECK + " | BS_MULTILINE", 7, 7, 200, 10),
    ("Button", 1708, "Ink:", GROUP, 7, 20, 200, 92),
    ("Static", 1843, "", LABEL, 150, 30, 10, 8),
    ("Static", 1014, "Ink:", LABEL, 15, 32, 60, 8),
    ("ComboBox", 1015, "", DROP, 80, 30, 80, 16),
    ("Static", 1016, "Frequency:", LABEL, 15, 50, 60, 8),
    ("Edit", 1020, "", EDIT, 80, 48, 34, 12),
    ("msctls_updown32", 1874, "", SPIN, 114, 48, 10, 12),
    ("ComboBox", 1017, "", DROP, 128, 48, 72, 16),
    ("Static", 1018, "Angle:", LABEL, 15, 68, 60, 8),
    ("Edit", 1028, "", EDIT, 80, 66, 34, 12),
    ("msctls_updown32", 1875, "", SPIN, 114, 66, 10, 12),
    ("Static", 1021, "degrees", LABEL, 128, 68, 60, 8),
    ("Static", 1022, "Shape:", LABEL, 15, 86, 60, 8),
    ("ComboBox", 1023, "", DROP, 80, 84, 80, 16),
    ("Button", 1011, "&Increase accuracy of screens", CHECK, 7, 116, 200, 10),
    ("Button", 1024, "Use same shape for all inks", CHECK, 7, 130, 200, 10),
    OK + (103, 146, 50, 14),
    CANCEL + (157, 146, 50, 14),
]

# The native-download button stands hidden in the row of the bitmaps button; the dialog shows
# it and moves the rows below down, or removes the device-font rows.
FONTS = [
    ("Static", 1835, "TrueType Fonts", LABEL, 7, 7, 60, 8),
    ("Static", 4124, "", LINE, 70, 11, 127, 1),
    ("Button", 1041, "Do&wnload as outlines", RADIO + " | WS_GROUP | WS_TABSTOP", 15, 20, 180, 10),
    ("Button", 1044, "&Allow native download", "BS_AUTORADIOBUTTON | WS_CHILD | WS_DISABLED", 15, 34, 180, 10),
    ("Button", 1042, "Download as &bitmaps", RADIO, 15, 34, 180, 10),
    ("Button", 1043, "&Substitute with device fonts", RADIO, 15, 48, 120, 10),
    ("Button", 3015, "&Fonts...", PUSH + " | WS_GROUP", 140, 46, 57, 14),
    ("Button", 1836, "D&isable device fonts", CHECK + " | WS_GROUP", 7, 66, 190, 10),
    ("Static", 4125, "", LINE, 7, 82, 190, 1),
    OK + (93, 88, 50, 14),
    CANCEL + (147, 88, 50, 14),
]

SUBSTITUTION = [
    ("Static", 1585, "System fonts:", LABEL, 7, 7, 150, 8),
    ("ListBox", 1555, "", LIST, 7, 17, 150, 120),
    ("ListBox", 1117, "", "LBS_SORT | WS_CHILD", 7, 17, 150, 120),
    ("Static", 1554, "Available device fonts:", LABEL, 164, 7, 110, 8),
    ("ListBox", 1192, "", LIST, 164, 17, 110, 120),
    ("Button", 3, "&Reset", PUSH, 7, 146, 50, 14),
    ("Static", 4125, "", LINE, 7, 142, 267, 1),
    OK + (170, 146, 50, 14),
    CANCEL + (224, 146, 50, 14),
]

DIALOGS = [
    (179, "Graphics Settings", 207, 224, GRAPHICS, False, "Graphics Settings"),
    (180, "Graphics Settings", 207, 224, GRAPHICS, True, "Graphics Settings for right-to-left languages: 179 mirrored"),
    (209, "Halftone Screen Settings", 214, 166, HALFTONE, False, "Halftone Screen Settings"),
    (227, "Halftone Screen Settings", 214, 166, HALFTONE, True,
     "Halftone Screen Settings for right-to-left languages: 209 mirrored"),
    (1159, "Font Settings", 204, 108, FONTS, False, "Font Settings: TrueType handling and device fonts"),
    (1160, "Font Settings", 204, 108, FONTS, True, "Font Settings for right-to-left languages: 1159 mirrored"),
    (374, "Font Substitution", 281, 166, SUBSTITUTION, False, "Font Substitution: device fonts for TrueType faces"),
    (637, "Font Substitution", 281, 166, SUBSTITUTION, True, "Font Substitution for right-to-left languages: 374 mirrored"),
]

for tid, caption, width, height, controls, mirrored, why in DIALOGS:
    lines = ["// " + why + ".", "dialogex %d language 1033" % tid, "style " + MODAL]
    if mirrored:
        lines.append("exstyle WS_EX_LAYOUTRTL | WS_EX_RTLREADING")
    lines += ['caption "%s"' % caption, 'font 8 "MS Sans Serif" 400 0 1', "rect 0 0 %d %d" % (width, height)]
    for cls, cid, text, style, x, y, w, h in controls:
        lines.append('control %s %d "%s" %s %d %d %d %d' % (cls, cid, text, style, x, y, w, h))
    lines.append("end")
    with open("dialogs/%d.dlg" % tid, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")

KEY = (0, 128, 128)
INK, PAPER, SHADE, GREY, BLUE, GOLD = (40, 40, 40), (250, 250, 250), (150, 150, 150), (180, 180, 180), \
    (60, 90, 170), (220, 160, 30)


def page(greyed):
    im = Image.new("RGB", (48, 40), KEY)
    d = ImageDraw.Draw(im)
    d.rectangle((12, 3, 38, 37), fill=SHADE)
    d.rectangle((10, 1, 36, 35), fill=PAPER, outline=GREY if greyed else INK)
    return im, d


def inversion(reverse, mirror, greyed=False):
    im, d = page(greyed)
    if reverse:
        d.rectangle((11, 2, 35, 34), fill=GREY if greyed else INK)
    ink = GREY if greyed else (PAPER if reverse else BLUE)
    # An arrow pointing right, or left when mirrored.
    tip, tail = (32, 14) if not mirror else (14, 32)
    d.line((tail, 18, tip, 18), fill=ink, width=3)
    step = -6 if not mirror else 6
    d.polygon([(tip, 18), (tip + step, 12), (tip + step, 24)], fill=ink)
    return im


def optimisation(portable, greyed):
    im, d = page(greyed)
    ink = GREY if greyed else (BLUE if portable else GOLD)
    if portable:
        d.rectangle((16, 14, 30, 28), outline=ink, width=2)
        d.rectangle((20, 10, 26, 14), outline=ink, width=2)
    else:
        d.polygon([(26, 5), (16, 20), (23, 20), (19, 32), (31, 15), (24, 15)], fill=ink)
    return im


inversion(False, False, True).save("bitmaps/198.bmp")
inversion(False, False).save("bitmaps/1147.bmp")
inversion(True, False).save("bitmaps/1148.bmp")
inversion(False, True).save("bitmaps/1149.bmp")
inversion(True, True).save("bitmaps/1150.bmp")
optimisation(False, False).save("bitmaps/1145.bmp")
optimisation(True, False).save("bitmaps/1146.bmp")
optimisation(True, True).save("bitmaps/4282.bmp")
optimisation(False, True).save("bitmaps/4283.bmp")
