#!/usr/bin/env python3
"""Writes the templates of the Security Watermark page (2501, 2703, the Japanese 2607 and the
Korean 2696, mirrored 2700), of the Add/Edit Security Watermark dialog (2503, mirrored 2701) and of the Adjust
Calibration dialog (2502, mirrored 2702) into dialogs/, and the small pictures of
their owner-drawn lists into bitmaps/: the colour swatches 2504-2506, the background pattern
items (2508 + 2k black, 2575 + 2k cyan, 2591 + 2k magenta for pattern k) and the text contrast
levels 2611-2637 (white is the transparent colour).

Run it again after changing a template: python3 make_dialog_resources.py
"""
import os
import struct

from make_pattern_tiles import COLOURS, PATTERNS, bmp

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = 'font 8 "MS Sans Serif" 400 0 1'
FRAME = 'DS_SETFONT | DS_MODALFRAME | DS_CONTEXTHELP | WS_POPUP | WS_CAPTION | WS_SYSMENU'
CHILD = 'WS_CHILD | WS_VISIBLE'
LABEL = 'SS_LEFT | ' + CHILD
EDIT = 'ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | ' + CHILD
DROP = 'CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | ' + CHILD
OWNER = 'CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP | ' + CHILD
CHECK = 'BS_AUTOCHECKBOX | WS_TABSTOP | ' + CHILD
BUTTON = 'BS_PUSHBUTTON | WS_TABSTOP | ' + CHILD

PROPERTIES = [
    ('Static', 2569, 'Security watermark name:', LABEL, 7, 9, 90, 8),
    ('Edit', 2554, '', EDIT, 100, 7, 120, 12),
    ('Static', 2565, '', 'SS_BLACKFRAME | ' + CHILD, 228, 7, 110, 120),
    ('Static', 2531, 'Line 1 text:', LABEL, 7, 27, 90, 8),
    ('ComboBox', 2570, '', DROP, 7, 37, 90, 120),
    ('Edit', 2566, '', EDIT, 100, 37, 120, 12),
    ('Static', 2532, 'Line 2 text:', LABEL, 7, 53, 90, 8),
    ('ComboBox', 2571, '', DROP, 7, 63, 90, 120),
    ('Edit', 2548, '', EDIT, 100, 63, 120, 12),
    ('Static', 2533, 'Line 3 text:', LABEL, 7, 79, 90, 8),
    ('ComboBox', 2572, '', DROP, 7, 89, 90, 120),
    ('Edit', 2567, '', EDIT, 100, 89, 120, 12),
    ('Static', 2558, 'Font:', LABEL, 7, 109, 40, 8),
    ('ComboBox', 2556, '', DROP, 50, 107, 170, 120),
    ('Static', 2561, 'Style:', LABEL, 7, 126, 40, 8),
    ('ComboBox', 2555, '', DROP, 50, 124, 70, 80),
    ('Static', 2560, 'Size:', LABEL, 126, 126, 30, 8),
    ('ComboBox', 2562, '', DROP, 160, 124, 60, 80),
    ('Static', 2528, 'Angle:', LABEL, 7, 143, 40, 8),
    ('ComboBox', 2568, '', DROP, 50, 141, 70, 100),
    ('Button', 2534, 'Print as &footer also:', CHECK, 7, 160, 100, 10),
    ('ComboBox', 2535, '', DROP, 110, 158, 110, 80),
    ('Button', 2563, 'Outline &text', CHECK, 7, 176, 100, 10),
    ('Button', 1001, 'O&verprint', 'BS_AUTOCHECKBOX | WS_TABSTOP | WS_CHILD', 110, 176, 100, 10),
    ('Static', 2559, 'Watermark color:', LABEL, 7, 194, 70, 8),
    ('ComboBox', 2557, '', OWNER, 80, 192, 140, 80),
    ('Static', 2540, 'Background pattern:', LABEL, 7, 211, 70, 8),
    ('ComboBox', 2539, '', OWNER, 80, 209, 140, 120),
    ('Static', 2536, 'Calibration settings:', LABEL, 228, 134, 110, 8),
    ('Static', 2537, 'Pattern shading:', LABEL, 234, 146, 60, 8),
    ('Static', 2542, '', LABEL, 296, 146, 42, 8),
    ('Static', 2538, 'Text contrast:', LABEL, 234, 158, 60, 8),
    ('Static', 2544, '', LABEL, 296, 158, 42, 8),
    ('Button', 2527, '&Adjust Calibration...', BUTTON, 234, 172, 104, 14),
    ('Static', 2641, '', 'SS_SUNKEN | ' + CHILD, 7, 225, 331, 1),
    ('Button', 1, '&OK', 'BS_DEFPUSHBUTTON | WS_TABSTOP | ' + CHILD, 234, 229, 50, 12),
    ('Button', 2, '&Cancel', BUTTON, 288, 229, 50, 12),
]

CALIBRATION = [
    ('Static', 2537, 'Pattern shading:', LABEL, 7, 9, 70, 8),
    ('ComboBox', 2573, '', OWNER, 80, 7, 110, 80),
    ('Static', 2538, 'Text contrast:', LABEL, 7, 27, 70, 8),
    ('ComboBox', 2574, '', OWNER, 80, 25, 110, 120),
    ('Static', 2545, '', LABEL, 7, 45, 183, 24),
    ('Button', 2526, '&Print Sample', BUTTON, 7, 75, 60, 14),
    ('Button', 1, '&OK', 'BS_DEFPUSHBUTTON | WS_TABSTOP | ' + CHILD, 86, 75, 50, 14),
    ('Button', 2, '&Cancel', BUTTON, 140, 75, 50, 14),
]

RADIO = 'BS_AUTORADIOBUTTON | WS_TABSTOP | ' + CHILD
PAGE_STYLE = 'DS_SETFONT | DS_CONTROL | WS_CHILD'

# Every text ends in "*": the page sets them from the text table.
PAGE = [
    ('Static', 2549, 'Select security watermark:*', LABEL, 7, 7, 194, 8),
    ('ComboBox', 2524, '', DROP, 7, 18, 156, 90),
    ('Static', 2564, '', 'SS_BLACKFRAME | ' + CHILD, 7, 34, 156, 133),
    ('Button', 2546, '&Add...*', BUTTON, 7, 169, 49, 14),
    ('Button', 2525, '&Edit...*', BUTTON, 60, 169, 49, 14),
    ('Button', 2547, '&Delete*', BUTTON, 113, 169, 49, 14),
    ('Static', 2550, 'Page selection*', LABEL, 170, 35, 52, 8),
    ('Static', 2642, '', 'SS_ETCHEDHORZ | ' + CHILD, 222, 39, 99, 1),
    ('Button', 2541, 'A&ll pages*', RADIO + ' | WS_GROUP', 177, 48, 150, 8),
    ('Button', 2543, '&First page only*', RADIO, 177, 60, 150, 8),
    ('Button', 2551, 'All pages e&xcept first page*', RADIO + ' | BS_MULTILINE', 177, 72, 150, 8),
    ('Button', 2552, 'Only on &specified pages*', RADIO, 177, 84, 150, 8),
    ('Edit', 2529, '', EDIT, 188, 95, 134, 14),
    ('Static', 2530, 'Enter page numbers and page ranges separated by commas.*', LABEL, 188, 111, 134, 26),
    ('Button', 2553, '&Print onto front outside cover*', CHECK + ' | BS_MULTILINE | BS_TOP', 177, 139, 150, 40),
]
# The East Asian templates draw the separator without an id.
PAGE_EAST = [c if c[1] != 2642 else (c[0], -1) + c[2:] for c in PAGE]

# (id, font, comment, controls, mirrored id or None, height); the pages are 330 wide.
PAGES = [
    (2501, 'font 8 "Microsoft Sans Serif" 400 0 1', 'Security Watermark page', PAGE, 2700, 207),
    (2703, 'font 8 "Segoe UI" 400 0 1', 'Security Watermark page, Windows Vista and later', PAGE, None, 207),
    (2607, 'font 9 "MS UI Gothic" 400 0 128', 'Security Watermark page, Japanese', PAGE_EAST, None, 207),
    (2696, 'font 9 "Gulim" 400 0 129', 'Security Watermark page, Korean', PAGE_EAST, None, 213),
]

# (id, mirrored id, comment, caption, width, height, controls)
TEMPLATES = [
    (2503, 2701, 'Add/Edit Security Watermark: one definition of the list', 'Add Security Watermark', 345, 243,
     PROPERTIES),
    (2502, 2702, 'Adjust Calibration: pattern shading and text contrast, and the sample sheet', 'Adjust Calibration',
     197, 96, CALIBRATION),
]


def control_line(c, width, mirrored):
    cls, ident, text, style, x, y, w, h = c
    extra = ''
    if mirrored:
        x = width - x - w
        style = style.replace('SS_LEFT', 'SS_RIGHT')
        extra = ' exstyle WS_EX_RTLREADING'
    return f'control {cls} {ident} "{text}" {style} {x} {y} {w} {h}{extra}'


def write_template(ident, mirror_of, comment, caption, width, height, controls, mirrored, style=FRAME, font=FONT):
    lines = [f'// {comment}, for right-to-left languages: template {mirror_of} mirrored.' if mirrored
             else f'// {comment}.']
    lines.append(f'dialogex {ident} language 1033')
    lines.append(f'style {style}')
    if mirrored:
        lines.append('exstyle WS_EX_RTLREADING | WS_EX_RIGHT')
    if caption is not None:
        lines.append(f'caption "{caption}"')
    lines.append(font)
    lines.append(f'rect 0 0 {width} {height}')
    lines += [control_line(c, width, mirrored) for c in controls]
    lines.append('end')
    with open(os.path.join(HERE, 'dialogs', f'{ident}.dlg'), 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines) + '\n')


def bmp_of(rows):
    """A 24-bit bottom-up BMP of a 16 x 16 picture given top row first as (r, g, b)."""
    pixels = bytearray()
    for row in reversed(rows):
        for r, g, b in row:
            pixels += bytes((b, g, r))
    info = struct.pack('<IiiHHIIiiII', 40, 16, 16, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return struct.pack('<2sIHHI', b'BM', 14 + len(info) + len(pixels), 0, 0, 14 + len(info)) + info + bytes(pixels)


def swatch(colour):
    edge = (128, 128, 128)
    return [[edge if x in (0, 15) or y in (0, 15) else colour for x in range(16)] for y in range(16)]


def contrast(level, colour):
    """A letter T on white whose strokes grow thicker with the level (0 to 8)."""
    rows = [[(255, 255, 255)] * 16 for _ in range(16)]
    thick = 1 + level // 3
    for y in range(3, 13):
        for x in range(3, 13):
            bar = 3 <= y < 3 + thick
            stem = 8 - (thick + 1) // 2 <= x < 8 - (thick + 1) // 2 + thick
            if bar or stem:
                rows[y][x] = colour
    return rows


def write(ident, data):
    with open(os.path.join(HERE, 'bitmaps', f'{ident}.bmp'), 'wb') as f:
        f.write(data)


def main():
    os.makedirs(os.path.join(HERE, 'dialogs'), exist_ok=True)
    for ident, mirrored, comment, caption, width, height, controls in TEMPLATES:
        write_template(ident, mirrored, comment, caption, width, height, controls, False)
        write_template(mirrored, ident, comment, caption, width, height, controls, True)
    for ident, font, comment, controls, mirrored, height in PAGES:
        write_template(ident, mirrored, comment, None, 330, height, controls, False, PAGE_STYLE, font)
        if mirrored:
            write_template(mirrored, ident, comment, None, 330, height, controls, True, PAGE_STYLE,
                           'font 8 "MS Sans Serif" 400 0 1')
    for i, colour in enumerate(COLOURS):
        write(2504 + i, bmp_of(swatch(colour)))
    for base, colour in ((2508, COLOURS[0]), (2575, COLOURS[1]), (2591, COLOURS[2])):
        for k, pattern in enumerate(PATTERNS):
            write(base + 2 * k, bmp(pattern, colour))
    for level in range(9):
        write(2611 + level, bmp_of(contrast(level, COLOURS[0])))
        write(2629 + level, bmp_of(contrast(level, COLOURS[2])))
        # The cyan pictures of levels 4 and 5 sit at each other's place.
        cyan = {4: 2625, 5: 2624}.get(level, 2620 + level)
        write(cyan, bmp_of(contrast(level, (0, 160, 160))))


if __name__ == '__main__':
    main()
