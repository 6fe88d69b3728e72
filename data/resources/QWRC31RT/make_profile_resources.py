#!/usr/bin/python3
"""Writes the Add/Edit Profile dialog's templates (11147, and 11148 mirrored for right-to-left
languages) and the 45 profile icons ("PNGS" 2535 to 2579, 32 by 32: a sheet of paper with a
coloured mark, nine marks in five colours; teal 0,128,128 is the transparent colour). The
Quick Print tab's profile list shows the same icons as "PNGS" 50220 to 50264, so that the icon
chosen in the dialog is the one the list shows; the list takes its transparent colour from the
top right pixel, which is teal in every icon.
Run it in this folder: /usr/bin/python3 make_profile_resources.py (it writes into dialogs/ and
pngs/)."""
import os

from picture_files import write_png

FONT = 'font 8 "MS Sans Serif" 400 0 1'
FRAME = 'DS_SETFONT | DS_MODALFRAME | DS_CONTEXTHELP | WS_POPUP | WS_CAPTION | WS_SYSMENU'
CHILD = 'WS_CHILD | WS_VISIBLE'
LABEL = 'SS_LEFT | ' + CHILD
EDIT = 'ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | ' + CHILD
ICONS = ('LBS_OWNERDRAWFIXED | LBS_MULTICOLUMN | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY | WS_HSCROLL | WS_BORDER | '
         'WS_TABSTOP | ' + CHILD)
LIST_VIEW = 'LVS_REPORT | LVS_NOSORTHEADER | LVS_SINGLESEL | WS_BORDER | WS_TABSTOP | ' + CHILD
WIDTH, HEIGHT = 300, 250


def controls(description_style):
    return [
        ('Static', 1039, 'Name:', LABEL, 7, 9, 60, 8),
        ('Edit', 1038, '', EDIT, 70, 7, 223, 12),
        ('Static', 1040, 'Icon:', LABEL, 7, 26, 60, 8),
        ('ListBox', 1042, '', ICONS, 70, 24, 223, 40),
        ('Static', 1041, 'Description:', LABEL, 7, 70, 60, 8),
        ('Edit', 1037, '', description_style, 70, 68, 223, 36),
        ('SysListView32', 1074, '', LIST_VIEW, 7, 110, 286, 112),
        ('Button', 1, '&OK', 'BS_DEFPUSHBUTTON | WS_TABSTOP | ' + CHILD, 189, 229, 50, 14),
        ('Button', 2, '&Cancel', 'BS_PUSHBUTTON | WS_TABSTOP | ' + CHILD, 243, 229, 50, 14),
    ]


def control_line(c, mirrored):
    cls, ident, text, style, x, y, w, h = c
    extra = ''
    if mirrored:
        x = WIDTH - x - w
        style = style.replace('SS_LEFT', 'SS_RIGHT')
        extra = ' exstyle WS_EX_RTLREADING'
    return f'control {cls} {ident} "{text}" {style} {x} {y} {w} {h}{extra}'


def write_template(ident, mirrored):
    multi = 'ES_MULTILINE | ES_WANTRETURN | WS_BORDER | WS_TABSTOP | ' + CHILD
    if not mirrored:
        multi = 'ES_AUTOVSCROLL | WS_VSCROLL | ' + multi
    lines = []
    if mirrored:
        lines.append('// Add/Edit Profile for right-to-left languages: template 11147 mirrored.')
    else:
        lines.append('// Add/Edit Profile: the name, icon and description of a profile and its settings.')
    lines.append(f'dialogex {ident} language 1033')
    lines.append(f'style {FRAME}')
    if mirrored:
        lines.append('exstyle WS_EX_RTLREADING | WS_EX_RIGHT')
    lines.append('caption "Save Profile"')
    lines.append(FONT)
    lines.append(f'rect 0 0 {WIDTH} {HEIGHT}')
    lines += [control_line(c, mirrored) for c in controls(multi)]
    lines.append('end')
    with open(os.path.join('dialogs', f'{ident}.dlg'), 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines) + '\n')


KEY = (0, 128, 128)
PAPER = (255, 255, 255)
EDGE = (80, 80, 80)
COLOURS = [(200, 40, 40), (40, 140, 40), (40, 80, 200), (220, 160, 20), (140, 60, 160)]


def mark(kind, x, y):
    """Whether the pixel (x, y) of the 14 by 14 mark area belongs to mark `kind` (0 to 8)."""
    cx, cy = x - 6.5, y - 6.5
    if kind == 0:
        return True                                    # square
    if kind == 1:
        return cx * cx + cy * cy <= 42                  # disc
    if kind == 2:
        return abs(cx) + abs(cy) <= 7                   # diamond
    if kind == 3:
        return abs(cx) <= (y + 1) / 2                  # triangle
    if kind == 4:
        return abs(cx) <= 2 or abs(cy) <= 2             # cross
    if kind == 5:
        return y % 4 < 2                                # stripes
    if kind == 6:
        return (x // 4 + y // 4) % 2 == 0               # chequer
    if kind == 7:
        return 12 <= cx * cx + cy * cy <= 42            # ring
    return x >= y                                       # half


def icon(index):
    colour = COLOURS[index % len(COLOURS)]
    kind = index // len(COLOURS)
    px = [[KEY] * 32 for _ in range(32)]
    for y in range(2, 30):
        for x in range(5, 27):
            edge = y in (2, 29) or x in (5, 26)
            px[y][x] = EDGE if edge else PAPER
    for y in range(14):
        for x in range(14):
            if mark(kind, x, y):
                px[y + 9][x + 9] = colour
    return px


write_template(11147, False)
write_template(11148, True)
for i in range(45):
    picture = icon(i)
    assert picture[0][-1] == KEY
    for first in (2535, 50220):
        write_png(os.path.join('pngs', f'{first + i}.png'), picture)
