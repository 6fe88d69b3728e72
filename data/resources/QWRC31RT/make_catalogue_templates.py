#!/usr/bin/python3
"""Writes the templates of the library's catalogue that no owner opens or lays out itself: the
older designs and the language and font variants of the tab pages, the About page, the second
side panel and the pop-up dialogs that only number a variant of another. Each is laid out as
the sibling named beside it, whose file it reads: the same controls, ids and places, in the
variant's language, font and reading direction, a pop-up's page as a page and a page as a
pop-up with OK and Cancel. Run it in this folder after the siblings' own generators:
/usr/bin/python3 make_catalogue_templates.py."""
import re

# Variant letters: language, point size and face.
FONTS = {
    "M": (1033, 8, "MS Sans Serif"),
    "X": (1033, 8, "Microsoft Sans Serif"),
    "S": (1033, 8, "Segoe UI"),
    "J": (1041, 9, "\uff2d\uff33 \u30b4\u30b7\u30c3\u30af"),
    "K": (1042, 9, "\uad74\ub9bc"),
    "C": (2052, 9, "\u5b8b\u4f53"),
    "T": (1028, 9, "\u65b0\u7d30\u660e\u9ad4"),
}
MIRROR = "WS_EX_LAYOUTRTL | WS_EX_RTLREADING"
POPUP = "DS_SETFONT | DS_MODALFRAME | DS_CONTEXTHELP | WS_POPUP | WS_CAPTION | WS_SYSMENU"
PAGE = "DS_SETFONT | DS_CONTROL | WS_CHILD"

# (id, sibling, variant, what it is). Variant: a letter (that language and font, the sibling's
# reading direction), "=" (the sibling's language and font), "R" (mirrored), "page LETTER"
# (a tab page of a pop-up), "popup CAPTION" (a pop-up of a page); a caption after "|" replaces
# the sibling's.
TEMPLATES = [
    # Basic tab, the designs with the "Page Sizes..." and the "Advanced..." buttons.
    (1071, 11122, "M", "The Basic tab's page, first design: older systems"),
    (11082, 11121, "X", "The Basic tab's page, first design: Windows 2000 and XP"),
    (11101, 11120, "S", "The Basic tab's page, first design: Windows Vista or later"),
    (4205, 11132, "J", "The Basic tab's page, first design: Japanese"),
    (4209, 11122, "M", "The Basic tab's page with the Advanced button: older systems"),
    (4206, 11133, "K", "The Basic tab's page with the Advanced button: Korean"),
    (4207, 11134, "C", "The Basic tab's page with the Advanced button: simplified Chinese"),
    (4208, 11135, "T", "The Basic tab's page with the Advanced button: traditional Chinese"),
    # Layout tab.
    (1072, 11166, "M", "The Layout tab's page, first design: older systems"),
    (4230, 11171, "=", "The Layout tab's page, first design: right-to-left languages"),
    (11086, 11165, "X", "The Layout tab's page, first design: Windows 2000 and XP"),
    (11105, 11144, "S", "The Layout tab's page, first design: Windows Vista or later"),
    (4228, 11167, "J", "The Layout tab's page, first design: Japanese"),
    (4229, 11168, "K", "The Layout tab's page, first design: Korean"),
    (4231, 11169, "C", "The Layout tab's page, first design: simplified Chinese"),
    (4232, 11170, "T", "The Layout tab's page, first design: traditional Chinese"),
    (2598, 11166, "M", "The Layout tab's page, second design: older systems"),
    (2603, 11171, "=", "The Layout tab's page, second design: right-to-left languages"),
    (2595, 11165, "X", "The Layout tab's page, second design: Windows 2000 and XP"),
    (2596, 11144, "S", "The Layout tab's page, second design: Windows Vista or later"),
    (2599, 11167, "J", "The Layout tab's page, second design: Japanese"),
    (2600, 11168, "K", "The Layout tab's page, second design: Korean"),
    (2601, 11169, "C", "The Layout tab's page, second design: simplified Chinese"),
    (2602, 11170, "T", "The Layout tab's page, second design: traditional Chinese"),
    # Finishing tab.
    (1073, 11152, "M", "The Finishing tab's page, first design: older systems"),
    (4215, 11163, "=", "The Finishing tab's page, first design: right-to-left languages"),
    (11083, 11151, "X", "The Finishing tab's page, first design: Windows 2000 and XP"),
    (11102, 11150, "S", "The Finishing tab's page, first design: Windows Vista or later"),
    (4210, 11153, "J", "The Finishing tab's page, first design: Japanese"),
    (4211, 11156, "K", "The Finishing tab's page, first design: Korean"),
    (4214, 11154, "C", "The Finishing tab's page, first design: simplified Chinese"),
    (4213, 11155, "T", "The Finishing tab's page, first design: traditional Chinese"),
    (11200, 11152, "M", "The Finishing tab's page, folding design: older systems"),
    (11205, 11163, "=", "The Finishing tab's page, folding design: right-to-left languages"),
    (11201, 11151, "X", "The Finishing tab's page, folding design: Windows 2000 and XP"),
    (11202, 11150, "S", "The Finishing tab's page, folding design: Windows Vista or later"),
    (11207, 11153, "J", "The Finishing tab's page, folding design: Japanese"),
    (11206, 11156, "K", "The Finishing tab's page, folding design: Korean"),
    (11204, 11154, "C", "The Finishing tab's page, folding design: simplified Chinese"),
    (11203, 11155, "T", "The Finishing tab's page, folding design: traditional Chinese"),
    # Imaging tab.
    (1074, 11157, "M", "The Imaging tab's page, first design: older systems"),
    (4219, 11164, "=", "The Imaging tab's page, first design: right-to-left languages"),
    (11084, 11158, "X", "The Imaging tab's page, first design: Windows 2000 and XP"),
    (11103, 11149, "S", "The Imaging tab's page, first design: Windows Vista or later"),
    (4217, 11159, "J", "The Imaging tab's page, first design: Japanese"),
    (4218, 11160, "K", "The Imaging tab's page, first design: Korean"),
    (4220, 11161, "C", "The Imaging tab's page, first design: simplified Chinese"),
    (4221, 11162, "T", "The Imaging tab's page, first design: traditional Chinese"),
    (11111, 11157, "M", "The Imaging tab's page, custom-quality design: older systems"),
    (11112, 11164, "=", "The Imaging tab's page, custom-quality design: right-to-left languages"),
    (11110, 11158, "X", "The Imaging tab's page, custom-quality design: Windows 2000 and XP"),
    (11109, 11149, "S", "The Imaging tab's page, custom-quality design: Windows Vista or later"),
    (11118, 11159, "J", "The Imaging tab's page, custom-quality design: Japanese"),
    (11115, 11160, "K", "The Imaging tab's page, custom-quality design: Korean"),
    (11116, 11161, "C", "The Imaging tab's page, custom-quality design: simplified Chinese"),
    (11117, 11162, "T", "The Imaging tab's page, custom-quality design: traditional Chinese"),
    # Device Settings tab, older design.
    (887, 199, "M", "The Device Settings tab's page, older design: older systems"),
    (945, 217, "=", "The Device Settings tab's page, older design: right-to-left languages"),
    (940, 11081, "X", "The Device Settings tab's page, older design: Windows 2000 and XP"),
    (941, 213, "J", "The Device Settings tab's page, older design: Japanese"),
    (942, 214, "K", "The Device Settings tab's page, older design: Korean"),
    (943, 216, "C", "The Device Settings tab's page, older design: simplified Chinese"),
    (944, 215, "T", "The Device Settings tab's page, older design: traditional Chinese"),
    # Quick Print settings page.
    (11138, 11184, "M", "The Quick Print settings page: older systems"),
    (11143, 11187, "=", "The Quick Print settings page: right-to-left languages"),
    (11137, 11183, "X", "The Quick Print settings page: Windows 2000 and XP"),
    (11136, 11181, "S", "The Quick Print settings page: Windows Vista or later"),
    (11139, 11185, "J", "The Quick Print settings page: Japanese"),
    (11140, 11186, "K", "The Quick Print settings page: Korean"),
    (11141, 11188, "C", "The Quick Print settings page: simplified Chinese"),
    (11142, 11189, "T", "The Quick Print settings page: traditional Chinese"),
    # About page of the sheets.
    (626, 1143, "page M", "The About page: older systems"),
    (780, 1143, "page X", "The About page: Windows 2000 and later"),
    (404, 1143, "page J", "The About page: Japanese"),
    (435, 1143, "page K", "The About page: Korean"),
    (468, 1143, "page C", "The About page: simplified Chinese"),
    (473, 1143, "page T", "The About page: traditional Chinese"),
    # Side panel with the image button.
    (11079, 11080, "= 3081", "The side panel beside the printing preferences, second variant"),
    # Pop-up dialogs numbered as variants of a sibling.
    (974, 832, "=|Staple Settings*", "Staple Settings"),
    (983, 832, "R|Staple Settings*", "Staple Settings, right-to-left languages"),
    (341, 206, "=|Punch Unit Setting*", "Punch Unit Setting"),
    (645, 226, "=|Punch Unit Setting*", "Punch Unit Setting, right-to-left languages"),
    (553, 1157, "=|Print Quality Settings*", "Print Quality Settings"),
    (654, 2158, "=|Print Quality Settings*", "Print Quality Settings, right-to-left languages"),
    (917, 1159, "=|Font Settings*", "Font Settings, first design"),
    (936, 1160, "=|Font Settings*", "Font Settings, first design, right-to-left languages"),
    (1080, 179, "=|Graphics Settings", "Graphics Settings, Windows 2000 and later"),
    (201, 2533, "=|Adjustment", "Adjustment, first design"),
    (218, 2536, "=|Adjustment", "Adjustment, first design, right-to-left languages"),
    (222, 2535, "=|Custom Color Adjustment", "Custom Color Adjustment"),
    (168, 105, "=|Custom Color Adjustment", "Custom Color Adjustment, right-to-left languages"),
    (635, 2535, "=|Color Adjustment", "Color Adjustment"),
    (1083, 164, "=|Correction", "Correction"),
    (868, 210, "=|ICM Settings*", "ICM Settings, Windows 2000 and XP"),
    (939, 210, "=|ICM Settings*", "ICM Settings, older systems"),
    (947, 11093, "=|ICM Settings*", "ICM Settings, older systems, right-to-left languages"),
    (919, 209, "=|Screen Settings*", "Screen Settings"),
    (938, 209, "=|Screen Settings*", "Screen settings per ink"),
    (967, 211, "=|Color Mode Settings*", "Color Mode Settings"),
    (973, 223, "=|Color Mode Settings*", "Color Mode Settings, right-to-left languages"),
    (638, 375, "R", "The tree choice, right-to-left languages"),
    (195, 11091, "=|Hard Disk Settings*", "Hard Disk Settings, older design"),
    (655, 11090, "=|Hard Disk Settings*", "Hard Disk Settings, older design, right-to-left languages"),
    (311, 203, "=|User Settings*", "User Settings, older design"),
    (648, 225, "=|User Settings*", "User Settings, older design, right-to-left languages"),
    (204, 2537, "=|Administrator Settings*", "Administrator Settings, older design"),
    (221, 2537, "R|Administrator Settings*", "Administrator Settings, older design, right-to-left languages"),
    (312, 2537, "=|Administrator Settings*", "Administrator Settings, Windows 2000 and XP"),
    (11145, 11192, "=", "Administrator Settings, the user's own settings"),
    (11146, 11193, "=", "Administrator Settings, the user's own settings, right-to-left languages"),
    (601, 205, "=", "Compatibility Settings, older design"),
    (631, 231, "=", "Compatibility Settings, older design, right-to-left languages"),
    (951, 200, "=|PDL Settings*", "PDL Settings, older design"),
    (825, 276, "=|Auto Configuration*", "Auto Configuration"),
    (1056, 277, "=|Auto Configuration*", "Auto Configuration, right-to-left languages"),
    (1026, 220, "=|Setting Infomation*", "Setting Information: the settings in a list"),
    (1030, 624, "=|Setting Infomation*", "Setting Information, right-to-left languages"),
    (5138, 2540, "popup Lock Settings", "Lock Settings"),
    (11196, 2544, "popup Lock Settings", "Lock Settings, right-to-left languages"),
    (618, 2541, "popup Job Accounting", "Job accounting"),
    (665, 220, "=|Code List", "Code List"),
    (676, 624, "=|Code List", "Code List, right-to-left languages"),
    (101, 3101, "=|PlugIn Container", "The frame of a feature module's settings page, older systems"),
    (106, 11124, "=|Profile*", "Profile, first design"),
    (502, 11124, "=|Profile*", "Profile, Windows 2000 and XP"),
    (503, 11124, "R|Profile*", "Profile, right-to-left languages"),
    (504, 11124, "J|Profile*", "Profile, Japanese"),
    (505, 11124, "K|Profile*", "Profile, Korean"),
    (507, 11124, "C|Profile*", "Profile, simplified Chinese"),
    (4287, 11124, "T|Profile*", "Profile, traditional Chinese"),
    (108, 11147, "=|Add/Edit Profile *", "Add/Edit Profile, first design"),
    (506, 11148, "=|Add/Edit Profile *", "Add/Edit Profile, first design, right-to-left languages"),
    (11098, 11123, "=", "The profile list, Windows 2000 and XP"),
    (270, 220, "=", "Plug-in Information, older systems"),
]


def read(template):
    with open("dialogs/%d.dlg" % template, encoding="utf-8") as f:
        lines = [l for l in f.read().split("\n") if l and not l.startswith("//")]
    assert lines[0].startswith("dialog") and lines[-1] == "end", template
    return lines


def header_value(lines, key):
    for l in lines:
        if l.startswith(key + " "):
            return l[len(key) + 1:]
    return None


def set_header(lines, key, value, after):
    """Replaces the header line `key`, or adds it after the line starting with `after`."""
    for i, l in enumerate(lines):
        if l.startswith(key + " "):
            if value is None:
                del lines[i]
            else:
                lines[i] = key + " " + value
            return
    if value is None:
        return
    at = next(i for i, l in enumerate(lines) if l.startswith(after)) + 1
    lines.insert(at, key + " " + value)


def add_style(value, more):
    parts = [p.strip() for p in (value or "").split("|") if p.strip()]
    for m in more.split("|"):
        if m.strip() not in parts:
            parts.append(m.strip())
    return " | ".join(parts)


def controls(lines):
    return [l for l in lines if l.startswith("control ")]


def move(line, dy=0, dh=0):
    """A control line with its y moved by dy and its height changed by dh."""
    m = re.match(r"^(.*) (-?\d+) (-?\d+) (-?\d+) (-?\d+)((?: (?:exstyle|help|data) .*)?)$", line)
    x, y, w, h = (int(v) for v in m.group(2, 3, 4, 5))
    return "%s %d %d %d %d%s" % (m.group(1), x, y + dy, w, h + dh, m.group(6))


def control_id(line):
    return int(line.split()[2])


def make(new, sibling, variant, what):
    lines = read(sibling)
    caption = None
    if "|" in variant:
        variant, caption = variant.split("|", 1)
    kind, _, arg = variant.partition(" ")
    language = None
    font = None
    if kind in FONTS:
        language, size, face = FONTS[kind]
        font = '%d "%s" 400 0 1' % (size, face)
    elif kind == "R":
        set_header(lines, "exstyle", add_style(header_value(lines, "exstyle"), MIRROR), "style")
    elif kind == "=" and arg:
        language = int(arg)
    elif kind == "page":
        language, size, face = FONTS[arg]
        font = '%d "%s" 400 0 1' % (size, face)
        set_header(lines, "style", PAGE, "dialog")
        set_header(lines, "exstyle", "WS_EX_CONTROLPARENT", "style")
        set_header(lines, "caption", None, "style")
        # A tab page is 336 by 236 units and has no OK button of its own: the frame keeps its
        # width and gives up the 14 units the buttons move up.
        body = []
        for l in controls(lines):
            if control_id(l) == 1:
                continue
            body.append(move(l, dh=-14) if control_id(l) == 1112 else move(l, dy=-14) if int(l.split()[-3]) > 200 else l)
        lines = [l for l in lines if not l.startswith("control ") and l != "end"] + body + ["end"]
        set_header(lines, "rect", "0 0 336 236", "font")
    elif kind == "popup":
        caption = arg
        set_header(lines, "style", POPUP, "dialog")
        set_header(lines, "exstyle", header_value(lines, "exstyle").replace("WS_EX_CONTROLPARENT | ", "")
                   .replace("WS_EX_CONTROLPARENT", "") or None, "style")
        r = [int(v) for v in header_value(lines, "rect").split()]
        assert all(control_id(l) not in (1, 2) for l in controls(lines)), new
        w, h = r[2], r[3] + 24
        set_header(lines, "rect", "0 0 %d %d" % (w, h), "font")
        lines.insert(len(lines) - 1, 'control Button 1 "OK" BS_DEFPUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP '
                     '%d %d 50 14' % (w - 111, h - 21))
        lines.insert(len(lines) - 1, 'control Button 2 "Cancel" BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP '
                     '%d %d 50 14' % (w - 57, h - 21))
    elif kind != "=":
        raise SystemExit("%d: variant %r" % (new, variant))
    m = re.match(r"^(dialog(?:ex)?) (\d+) language (\d+)$", lines[0])
    lines[0] = "%s %d language %d" % (m.group(1), new, language if language is not None else int(m.group(3)))
    if font is not None:
        set_header(lines, "font", font, "caption" if header_value(lines, "caption") is not None else "style")
    if caption is not None:
        set_header(lines, "caption", '"%s"' % caption, "style")
    with open("dialogs/%d.dlg" % new, "w", encoding="utf-8") as f:
        f.write("// %s; laid out as template %d.\n" % (what, sibling))
        f.write("\n".join(lines) + "\n")


for entry in TEMPLATES:
    make(*entry)
