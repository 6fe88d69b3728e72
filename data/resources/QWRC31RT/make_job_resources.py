#!/usr/bin/python3
"""Writes the Job tab's resources: its page templates (dialogs/1076.dlg, 11085.dlg, 11104.dlg
and 4222.dlg ... 4227.dlg, one set of controls in each, the font and language of each and the
mirrored layout of the right-to-left one), the barcode options dialog (365 and its mirrored
632), the barcode placement pictures (bitmaps/179-186 landscape, 187-194 portrait, one per
image index: 0 lower right across, 1 lower right upright, 2 upper right upright, 3 upper right
across, 4 upper left across, 5 upper left upright, 6 lower left upright, 7 lower left across)
and the page's pictures (pngs/50130 the printer's disk, 50131 the same unavailable, 50132 the
job name). The teal key colour (0, 128, 128) is the pictures' background.
Run it in this folder: /usr/bin/python3 make_job_resources.py."""
from picture_files import box, canvas, write_bmp, write_png

CHILD = "WS_CHILD | WS_VISIBLE"
CHECK = "BS_AUTOCHECKBOX | WS_TABSTOP | " + CHILD
RADIO = "BS_AUTORADIOBUTTON | " + CHILD
BUTTON = "BS_PUSHBUTTON | WS_TABSTOP | " + CHILD
LABEL = "SS_LEFT | " + CHILD
LINE = "SS_ETCHEDHORZ | " + CHILD
LIST = "CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | " + CHILD
EDIT = "ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | " + CHILD

# (class, id, text, style, x, y, width, height); the page sets the texts from the text tables.
# The custom box (1453) stands where the virtual mailbox (1452) stands and starts hidden; the
# Selection (3100) and Settings (3101) buttons share a place too.
PAGE = [
    ("Static", 2012, "", LABEL, 7, 6, 32, 32),
    ("Static", 2004, "", "SS_LEFT | WS_CHILD", 44, 2, 286, 90),
    ("Button", 1476, "Job storage (x-JRT)", CHECK, 46, 4, 120, 10),
    ("Button", 1450, "Temporary", "WS_GROUP | WS_TABSTOP | " + RADIO, 56, 18, 100, 10),
    ("Button", 1451, "Permanent", RADIO, 56, 30, 100, 10),
    ("Button", 1452, "Virtual mail box (VMB)", RADIO, 56, 42, 100, 10),
    ("Button", 1453, "Custom box", "BS_AUTORADIOBUTTON | WS_CHILD", 56, 42, 100, 10),
    ("Button", 1737, "Trellan print box (TPB)", RADIO, 56, 54, 100, 10),
    ("Button", 1739, "Form gallery", RADIO, 56, 66, 100, 10),
    ("Button", 1021, "Quick copy", RADIO, 220, 18, 100, 10),
    ("Button", 1022, "Proof and hold", RADIO, 220, 30, 100, 10),
    ("Button", 1024, "Job storage", RADIO, 220, 42, 100, 10),
    ("Button", 1023, "Private print", RADIO, 220, 54, 100, 10),
    ("Button", 1736, "Options...", BUTTON, 160, 16, 54, 14),
    ("Button", 3100, "Selection...", BUTTON, 160, 40, 54, 14),
    ("Button", 3101, "Settings...", BUTTON, 160, 40, 54, 14),
    ("Static", 1294, "Access code:", LABEL, 220, 71, 56, 8),
    ("Button", 1747, "Access code", "BS_AUTOCHECKBOX | WS_TABSTOP | WS_CHILD", 220, 70, 56, 10),
    ("Edit", 3011, "", "ES_NUMBER | ES_PASSWORD | " + EDIT, 280, 69, 40, 12),
    ("Static", 1942, "", LINE, 7, 92, 322, 1),
    ("Static", 2013, "", LABEL, 7, 100, 32, 32),
    ("Static", 2009, "", "SS_LEFT | WS_CHILD", 44, 96, 286, 72),
    ("Static", 4100, "Job name", LABEL, 46, 98, 100, 8),
    ("Button", 1460, "Application defined", "WS_GROUP | WS_TABSTOP | " + RADIO, 56, 111, 100, 10),
    ("Button", 1461, "Custom:", RADIO, 56, 125, 50, 10),
    ("Edit", 1462, "", EDIT, 110, 124, 170, 12),
    ("Button", 1065, "Don't use application name", CHECK, 160, 111, 160, 10),
    ("Static", 1066, "Overwrite job name:", LABEL, 56, 144, 80, 8),
    ("ComboBox", 1128, "", LIST, 140, 142, 140, 24),
    ("Static", 4105, "", LINE, 7, 170, 322, 1),
    ("Static", 4106, "Job option", LABEL, 46, 176, 100, 8),
    ("Button", 1598, "Tandem print", CHECK, 56, 189, 90, 10),
    ("Button", 1599, "Spool & Print", CHECK, 56, 189, 90, 10),
    ("Static", 1941, "", "SS_LEFT | WS_CHILD", 7, 210, 50, 18),
    ("Button", 5124, "Reset", BUTTON, 270, 212, 60, 14),
]

# id, language, font size, face, whether mirrored, why.
PAGES = [
    (11104, 1033, 8, "Segoe UI", False, "Windows Vista or later, English and western languages"),
    (11085, 1033, 8, "Microsoft Sans Serif", False, "Windows 2000 and XP"),
    (1076, 1033, 8, "MS Sans Serif", False, "older systems"),
    (4222, 1041, 9, "\uff2d\uff33 \u30b4\u30b7\u30c3\u30af", False, "Japanese"),
    (4223, 1042, 9, "\uad74\ub9bc", False, "Korean"),
    (4224, 1033, 8, "MS Sans Serif", True, "right-to-left languages, laid out mirror-wise"),
    (4225, 2052, 9, "\u5b8b\u4f53", False, "simplified Chinese"),
    (4227, 1028, 9, "\u65b0\u7d30\u660e\u9ad4", False, "traditional Chinese"),
]

BARCODE = [
    ("Button", 1487, "Barcode", CHECK, 7, 7, 100, 10),
    ("Button", 1479, "", "BS_GROUPBOX | " + CHILD, 7, 20, 206, 104),
    ("Button", 1454, "Print on first page only", "WS_GROUP | WS_TABSTOP | " + RADIO, 14, 32, 130, 10),
    ("Button", 1455, "Print on all sheets", RADIO, 14, 44, 130, 10),
    ("Button", 1338, "Print barcode ID", CHECK, 14, 58, 130, 10),
    ("Static", 1456, "Position:", LABEL, 14, 78, 50, 8),
    ("ComboBox", 1128, "", LIST, 66, 76, 92, 60),
    ("Static", 1457, "Orientation:", LABEL, 14, 98, 50, 8),
    ("ComboBox", 1337, "", LIST, 66, 96, 92, 40),
    ("Static", 1468, "", LABEL, 162, 34, 44, 56),
    ("Button", 1, "OK", "BS_DEFPUSHBUTTON | WS_TABSTOP | " + CHILD, 107, 132, 50, 14),
    ("Button", 2, "Cancel", BUTTON, 163, 132, 50, 14),
]


def write_dialog(path, lines):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


for tid, language, size, face, mirrored, why in PAGES:
    lines = ["// The Job tab's page: " + why + ".",
             "dialogex %d language %d" % (tid, language),
             "style DS_SETFONT | DS_CONTROL | WS_CHILD",
             "exstyle WS_EX_CONTROLPARENT" + (" | WS_EX_LAYOUTRTL | WS_EX_RTLREADING" if mirrored else ""),
             'font %d "%s" 400 0 1' % (size, face),
             "rect 0 0 336 236"]
    lines += ['control %s %d "%s" %s %d %d %d %d' % c for c in PAGE]
    lines.append("end")
    write_dialog("dialogs/%d.dlg" % tid, lines)

for tid, mirrored in ((365, False), (632, True)):
    lines = ["// Barcode Options: where and how a stored job's barcode is printed"
             + (", laid out mirror-wise for right-to-left languages." if mirrored else "."),
             "dialogex %d language 1033" % tid,
             "style DS_SETFONT | DS_MODALFRAME | DS_CONTEXTHELP | WS_POPUP | WS_CAPTION | WS_SYSMENU",
             'caption "Barcode Options"',
             'font 8 "MS Sans Serif" 400 0 1',
             "rect 0 0 220 153"]
    if mirrored:
        lines.insert(3, "exstyle WS_EX_LAYOUTRTL | WS_EX_RTLREADING")
    lines += ['control %s %d "%s" %s %d %d %d %d' % c for c in BARCODE]
    lines.append("end")
    write_dialog("dialogs/%d.dlg" % tid, lines)

KEY = (0, 128, 128)
INK, PAPER, SHADE, GREY = (40, 40, 40), (250, 250, 250), (150, 150, 150), (190, 190, 190)

# Image index: (corner, upright); corners 0 upper left, 1 upper right, 2 lower left, 3 lower right.
PLACES = [(3, False), (3, True), (1, True), (1, False), (0, False), (0, True), (2, True), (2, False)]


def barcode_picture(index, portrait):
    width, height = (46, 56) if portrait else (56, 46)
    px = canvas(width, height, KEY)
    box(px, 4, 4, width - 3, height - 3, fill=SHADE)
    box(px, 2, 2, width - 5, height - 5, fill=PAPER, outline=INK)
    for y in range(12, height - 14, 4):
        for x in range(10, width - 12):
            px[y][x] = GREY
    corner, upright = PLACES[index]
    bw, bh = (6, 16) if upright else (16, 6)
    x0 = 5 if corner in (0, 2) else width - 8 - bw
    y0 = 5 if corner in (0, 1) else height - 8 - bh
    for k in range(16):
        if k % 3 == 2:
            continue
        if upright:
            for x in range(bw):
                px[y0 + k][x0 + x] = INK
        else:
            for y in range(bh):
                px[y0 + y][x0 + k] = INK
    return px


for index in range(8):
    write_bmp("bitmaps/%d.bmp" % (179 + index), barcode_picture(index, False))
    write_bmp("bitmaps/%d.bmp" % (187 + index), barcode_picture(index, True))


def disk_picture(greyed):
    px = canvas(32, 32, KEY)
    body, top, light = ((GREY, (215, 215, 215), PAPER) if greyed else ((70, 90, 130), (120, 150, 200), (90, 220, 90)))
    box(px, 4, 10, 27, 25, fill=body, outline=GREY if greyed else INK)
    box(px, 6, 12, 25, 15, fill=top)
    box(px, 22, 20, 24, 22, fill=light)
    return px


def name_picture():
    px = canvas(32, 32, KEY)
    box(px, 6, 3, 25, 28, fill=PAPER, outline=INK)
    box(px, 9, 7, 22, 11, fill=(70, 110, 200))
    for y in (15, 18, 21, 24):
        for x in range(9, 23):
            px[y][x] = GREY
    return px


write_png("pngs/50130.png", disk_picture(False))
write_png("pngs/50131.png", disk_picture(True))
write_png("pngs/50132.png", name_picture())
