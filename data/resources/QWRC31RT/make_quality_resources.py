#!/usr/bin/python3
"""Writes the templates and pictures of the Imaging tab's quality and colour dialogs: custom
quality (dialogs/1157, 2158), toner saving (11113, 11114), colour correction (164,
165), monitor simulation (438, 636), colour reproduction (211,
223) and the ICM settings (210, 11093); the resolution and refinement
bitmaps (bitmaps/169, 1138, 1139, 2532, 4297, 4298) and the toner-saving pictures
(pngs/50121-50124, 50191; the greyed colour picture 50109 is the Imaging tab's). Plain Python,
no imaging kit: run it in this folder, /usr/bin/python3 make_quality_resources.py."""
from picture_files import box, canvas, write_bmp, write_png

PUSH = "BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP"
OK = "BS_DEFPUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP"
RADIO = "BS_AUTORADIOBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP"
HIDDEN_RADIO = "BS_AUTORADIOBUTTON | WS_CHILD | WS_TABSTOP"
LABEL = "SS_LEFT | WS_CHILD | WS_VISIBLE"
LINE = "SS_ETCHEDHORZ | WS_CHILD | WS_VISIBLE"
# The pictures are drawn by the dialogs into these places, which stay hidden.
PICTURE = "SS_LEFT | WS_CHILD"
GROUP = "BS_GROUPBOX | WS_CHILD"
SHOWN_GROUP = "BS_GROUPBOX | WS_CHILD | WS_VISIBLE"
DROP = "CBS_DROPDOWNLIST | WS_VSCROLL | WS_CHILD | WS_VISIBLE | WS_TABSTOP"
EDIT = "ES_AUTOHSCROLL | WS_BORDER | WS_CHILD | WS_VISIBLE | WS_TABSTOP"
TRACK = "TBS_HORZ | TBS_NOTICKS | WS_CHILD | WS_VISIBLE | WS_TABSTOP"
MODAL = "DS_SETFONT | DS_MODALFRAME | DS_CONTEXTHELP | WS_POPUP | WS_CAPTION | WS_SYSMENU"

# (class, id, text, style, x, y, width, height); the dialogs set the texts themselves.
QUALITY = [
    ("Static", 1701, "Resolution", LABEL, 7, 7, 60, 8),
    ("Static", 4123, "", LINE, 70, 11, 123, 1),
    ("Button", 4108, "", GROUP, 5, 17, 190, 52),
    ("Static", 1714, "", PICTURE, 10, 22, 32, 32),
    ("Button", 1694, "Fine 1200", RADIO, 50, 20, 140, 10),
    ("Button", 1696, "Fast 1200", RADIO, 50, 32, 140, 10),
    ("Button", 1695, "600 dpi", RADIO, 50, 44, 140, 10),
    ("Button", 1704, "300 dpi", RADIO, 50, 56, 140, 10),
    ("Static", 1702, "Image refinement", LABEL, 7, 74, 100, 8),
    ("Static", 4124, "", LINE, 110, 78, 83, 1),
    ("Button", 4109, "", GROUP, 5, 83, 190, 36),
    ("Static", 1713, "", PICTURE, 10, 86, 32, 32),
    ("Button", 1697, "On", RADIO, 50, 88, 80, 10),
    ("Button", 1698, "Off", RADIO, 50, 100, 80, 10),
    ("Static", 1703, "Toner saving", LABEL, 7, 122, 100, 8),
    ("Static", 4125, "", LINE, 110, 126, 83, 1),
    ("Button", 4110, "", GROUP, 5, 131, 190, 36),
    ("Static", 1712, "", PICTURE, 10, 134, 32, 32),
    ("Button", 1700, "On", RADIO, 50, 136, 80, 10),
    ("Button", 1699, "Off", RADIO, 50, 148, 80, 10),
    ("Button", 1706, "75%", HIDDEN_RADIO, 50, 148, 80, 10),
    ("Button", 1705, "50%", HIDDEN_RADIO, 50, 148, 80, 10),
    ("Static", 4126, "", LINE, 7, 172, 186, 1),
    ("Button", 1, "OK", OK, 89, 178, 50, 14),
    ("Button", 2, "Cancel", PUSH, 143, 178, 50, 14),
]
LEANTONE = [
    ("Static", 1703, "Toner saving", LABEL, 7, 7, 60, 8),
    ("Static", 4125, "", LINE, 70, 11, 113, 1),
    ("Button", 4110, "", GROUP, 5, 16, 180, 44),
    ("Static", 1712, "", PICTURE, 10, 19, 40, 40),
    ("Button", 1700, "On", RADIO, 60, 22, 110, 10),
    ("Button", 1699, "Off", RADIO, 60, 36, 110, 10),
    ("Button", 1706, "Low", HIDDEN_RADIO, 60, 36, 110, 10),
    ("Button", 1705, "High", HIDDEN_RADIO, 60, 36, 110, 10),
    ("Static", 4126, "", LINE, 7, 64, 176, 1),
    ("Button", 1, "OK", OK, 79, 70, 50, 14),
    ("Button", 2, "Cancel", PUSH, 133, 70, 50, 14),
]
CORRECTION = [
    ("Button", 1681, "Color Correction", GROUP, 7, 7, 202, 120),
    ("Button", 1686, "Automatic", RADIO, 14, 18, 100, 10),
    ("Button", 1006, "Color Reproduction...", PUSH, 118, 16, 86, 14),
    ("Button", 1691, "ICM", RADIO, 14, 34, 100, 10),
    ("Button", 1826, "ICM Settings...", PUSH, 118, 32, 86, 14),
    ("Button", 1828, "Colorimetric", RADIO, 24, 48, 150, 10),
    ("Button", 1829, "Contrast", RADIO, 24, 60, 150, 10),
    ("Button", 1830, "Saturation", RADIO, 24, 72, 150, 10),
    ("Button", 1687, "None", RADIO, 14, 86, 180, 10),
    ("Button", 1683, "Monitor simulation", RADIO, 14, 100, 100, 10),
    ("ComboBox", 1685, "", DROP, 118, 99, 70, 13),
    ("Button", 1693, "...", PUSH, 190, 98, 14, 13),
    ("Button", 1682, "Ink simulation", RADIO, 14, 116, 100, 10),
    ("ComboBox", 1689, "", DROP, 118, 115, 86, 13),
    ("Button", 1, "OK", OK, 105, 134, 50, 14),
    ("Button", 2, "Cancel", PUSH, 159, 134, 50, 14),
]
MONITOR = [
    ("Button", 1587, "Color temperature", SHOWN_GROUP, 7, 7, 250, 40),
    ("Button", 1594, "5000 K", RADIO, 16, 18, 70, 10),
    ("Button", 1595, "5500 K", RADIO, 96, 18, 70, 10),
    ("Button", 1596, "6000 K", RADIO, 176, 18, 70, 10),
    ("Button", 1597, "6500 K", RADIO, 16, 31, 70, 10),
    ("Button", 1598, "7500 K", RADIO, 96, 31, 70, 10),
    ("Button", 1599, "9300 K", RADIO, 176, 31, 70, 10),
    ("Button", 1600, "CIE chromaticity coordinates", SHOWN_GROUP, 7, 51, 250, 96),
]
for row, (label, xl, yl, first_track, first_edit) in enumerate(
        [(1601, 1602, 1603, 1062, 1508), (1606, 1607, 1608, 1064, 1510), (1609, 1610, 1611, 1066, 1512)]):
    top = 62 + 28 * row
    MONITOR += [
        ("Static", label, "Point:", LABEL, 16, top, 80, 8),
        ("Static", xl, "X", LABEL, 16, top + 12, 8, 8),
        ("msctls_trackbar32", first_track, "", TRACK, 25, top + 10, 72, 14),
        ("Edit", first_edit, "", EDIT, 98, top + 10, 28, 12),
        ("Static", yl, "Y", LABEL, 134, top + 12, 8, 8),
        ("msctls_trackbar32", first_track + 1, "", TRACK, 143, top + 10, 72, 14),
        ("Edit", first_edit + 1, "", EDIT, 216, top + 10, 28, 12),
    ]
MONITOR += [
    ("Button", 1614, "Gamma adjustment", SHOWN_GROUP, 7, 151, 250, 30),
    ("Static", 1615, "Gamma:", LABEL, 16, 165, 40, 8),
    ("msctls_trackbar32", 1068, "", TRACK, 58, 163, 150, 14),
    ("Edit", 1514, "", EDIT.replace("WS_TABSTOP", "ES_READONLY"), 216, 163, 28, 12),
    ("Button", 3, "Reset", PUSH, 7, 188, 50, 14),
    ("Button", 1, "OK", OK, 153, 188, 50, 14),
    ("Button", 2, "Cancel", PUSH, 207, 188, 50, 14),
]
REPRODUCTION = [
    ("Static", 1038, "Mode", LABEL, 7, 7, 40, 8),
    ("Static", 1037, "", LINE, 50, 11, 184, 1),
    ("Button", 1856, "", GROUP, 7, 16, 110, 90),
    ("Button", 1854, "", GROUP, 120, 16, 114, 90),
] + [("Button", cid, "Mode", RADIO, 14, 22 + 12 * i, 100, 10)
     for i, cid in enumerate([1518, 1519, 1520, 1011, 1521, 1522, 1523])] + [
    ("Static", 1850, "", LABEL, 124, 22, 106, 80),
    ("Button", 1, "OK", OK, 130, 112, 50, 14),
    ("Button", 2, "Cancel", PUSH, 184, 112, 50, 14),
]
ICM = [
    ("Static", 1035, "Rendering intent", LABEL, 7, 7, 60, 8),
    ("Static", 1036, "", LINE, 70, 11, 164, 1),
    ("Button", 1827, "", GROUP, 7, 16, 227, 46),
    ("Button", 1828, "Colorimetric", RADIO, 14, 21, 214, 10),
    ("Button", 1829, "Contrast", RADIO, 14, 35, 214, 10),
    ("Button", 1830, "Saturation", RADIO, 14, 49, 214, 10),
    ("Button", 1, "OK", OK, 130, 68, 50, 14),
    ("Button", 2, "Cancel", PUSH, 184, 68, 50, 14),
]

# id, file name, what, caption, controls, width, height, mirrored.
TEMPLATES = [
    (1157, "1157", "Custom Quality Settings", "Custom Quality Settings", QUALITY, 200, 198, False),
    (2158, "2158", "Custom Quality Settings", "Custom Quality Settings", QUALITY, 200, 198, True),
    (11113, "11113", "toner saving", "LeanTone", LEANTONE, 190, 91, False),
    (11114, "11114", "toner saving", "LeanTone", LEANTONE, 190, 91, True),
    (164, "164", "Color Correction", "Correction Settings", CORRECTION, 216, 155, False),
    (165, "165", "Color Correction", "Correction Settings", CORRECTION, 267, 159, True),
    (438, "438", "Monitor Simulation (RGB) Settings", "Monitor Simulation (RGB) Settings", MONITOR, 264, 209, False),
    (636, "636", "Monitor Simulation (RGB) Settings", "Monitor Simulation (RGB) Settings", MONITOR, 264, 209, True),
    (211, "211", "Color Reproduction", "Color Reproduction", REPRODUCTION, 241, 133, False),
    (223, "223", "Color Reproduction", "Color Reproduction", REPRODUCTION, 241, 133, True),
    (210, "210", "ICM Settings", "ICM Settings", ICM, 241, 89, False),
    (11093, "11093", "ICM Settings", "ICM Settings", ICM, 241, 89, True),
]

for tid, name, what, caption, controls, width, height, mirrored in TEMPLATES:
    lines = ["// %s%s." % (what, ", right-to-left languages, laid out mirror-wise" if mirrored else ""),
             "dialogex %d language 1033" % tid,
             "style " + MODAL]
    if mirrored:
        lines.append("exstyle WS_EX_LAYOUTRTL | WS_EX_RTLREADING")
    lines += ['caption "%s"' % caption, 'font 8 "MS Sans Serif" 400 0 1', "rect 0 0 %d %d" % (width, height)]
    for cls, cid, text, style, x, y, w, h in controls:
        lines.append('control %s %d "%s" %s %d %d %d %d' % (cls, cid, text, style, x, y, w, h))
    lines.append("end")
    with open("dialogs/%s.dlg" % name, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")

# ---- pictures ----
KEY = (0, 128, 128)
INK, PAPER, SHADE, GREY = (40, 40, 40), (250, 250, 250), (150, 150, 150), (185, 185, 185)


def resolution_bitmap(step):
    # A sheet with a dot screen: the finer the resolution, the closer the dots.
    px = canvas(32, 32, KEY)
    box(px, 6, 3, 27, 29, fill=SHADE)
    box(px, 4, 1, 25, 27, fill=PAPER, outline=INK)
    for y in range(4, 25, step):
        for x in range(7, 23, step):
            px[y][x] = INK
    return px


def refinement_bitmap(on):
    # A curve's edge: smooth with refinement, stepped without.
    px = canvas(32, 32, KEY)
    box(px, 6, 3, 27, 29, fill=SHADE)
    box(px, 4, 1, 25, 27, fill=PAPER, outline=INK)
    for x in range(7, 23):
        y = 22 - (x - 7) * 14 // 15 if on else 22 - ((x - 7) // 4) * 4
        for dy in range(3):
            px[y + dy][x] = INK
    return px


def toner_picture(colours, density, greyed):
    # A page of three patches; toner saving lightens them, an unavailable choice greys them.
    px = canvas(58, 58, KEY)
    box(px, 10, 6, 42, 50, fill=SHADE)
    box(px, 8, 4, 40, 48, fill=PAPER, outline=GREY if greyed else INK)
    for i, c in enumerate(colours):
        shade = tuple(int(v + (255 - v) * (1 - density)) for v in c)
        if greyed:
            shade = tuple((v + g) // 2 for v, g in zip(shade, GREY))
        box(px, 13, 9 + 13 * i, 35, 19 + 13 * i, fill=shade)
    return px


CMY = [(0, 174, 239), (236, 0, 140), (255, 242, 0)]
GRAYS = [(70, 70, 70), (120, 120, 120), (170, 170, 170)]
for name, step in [(2532, 2), (169, 3), (1138, 4), (1139, 6)]:
    write_bmp("bitmaps/%d.bmp" % name, resolution_bitmap(step))
write_bmp("bitmaps/4297.bmp", refinement_bitmap(True))
write_bmp("bitmaps/4298.bmp", refinement_bitmap(False))
for name, colours, density, greyed in [(50121, GRAYS, 0.5, False), (50122, GRAYS, 1.0, False),
                                       (50123, GRAYS, 1.0, True), (50124, CMY, 0.5, False),
                                       (50191, CMY, 1.0, False)]:
    write_png("pngs/%d.png" % name, toner_picture(colours, density, greyed))
