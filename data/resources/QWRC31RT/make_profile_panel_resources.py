#!/usr/bin/python3
"""Writes the Profile dialog's templates (11123 to 11130) and the logo bitmap 1066.
11124 is the default; 11123 the same without a caption of its own (the dialog sets its title);
11125 without the Application button; 11126, 11127, 11129 and 11130 the default for Japanese,
Korean, Simplified and Traditional Chinese; 11128 mirrored for right-to-left languages.
Run it in this folder: /usr/bin/python3 make_profile_panel_resources.py (it writes into
dialogs/ and bitmaps/)."""
import os

from picture_files import write_bmp

FONT = 'font 8 "MS Sans Serif" 400 0 1'
FRAME = 'DS_SETFONT | DS_MODALFRAME | DS_CONTEXTHELP | WS_POPUP | WS_CAPTION | WS_SYSMENU'
CHILD = 'WS_CHILD | WS_VISIBLE'
BUTTON = 'BS_PUSHBUTTON | WS_TABSTOP | ' + CHILD
PROFILES = ('LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS | WS_BORDER | '
            'WS_TABSTOP | ' + CHILD)
CONTENTS = 'LVS_REPORT | LVS_NOSORTHEADER | LVS_SINGLESEL | WS_BORDER | WS_TABSTOP | ' + CHILD
WIDTH, HEIGHT = 320, 241


def controls(with_application):
    c = [
        ('Static', 1010, 'Select profile:', 'SS_LEFT | ' + CHILD, 7, 7, 154, 8),
        ('SysListView32', 1149, '', PROFILES, 7, 18, 154, 150),
        ('SysListView32', 1074, '', CONTENTS, 166, 18, 147, 150),
        ('Button', 106, '&Save...', BUTTON, 7, 174, 50, 14),
        ('Button', 108, '&Edit...', BUTTON, 59, 174, 50, 14),
        ('Button', 107, '&Delete', BUTTON, 111, 174, 50, 14),
        ('Button', 109, '&Import...', BUTTON, 7, 192, 50, 14),
        ('Button', 111, 'E&xport...', BUTTON, 59, 192, 50, 14),
        ('Button', 110, 'A&pply', BUTTON, 111, 192, 50, 14),
    ]
    if with_application:
        c.append(('Button', 5103, 'App&lication...', BUTTON, 166, 174, 70, 14))
    c += [
        ('Static', 1099, '', 'SS_ETCHEDHORZ | ' + CHILD, 7, 212, 306, 1),
        ('Button', 1, '&OK', 'BS_DEFPUSHBUTTON | WS_TABSTOP | ' + CHILD, 209, 220, 50, 14),
        ('Button', 2, '&Cancel', BUTTON, 263, 220, 50, 14),
    ]
    return c


def control_line(c, mirrored):
    cls, ident, text, style, x, y, w, h = c
    extra = ''
    if mirrored:
        x = WIDTH - x - w
        style = style.replace('SS_LEFT', 'SS_RIGHT')
        extra = ' exstyle WS_EX_RTLREADING'
    return f'control {cls} {ident} "{text}" {style} {x} {y} {w} {h}{extra}'


def write_template(ident, note, language=1033, caption='Profiles', application=True, mirrored=False):
    lines = [f'// Profile dialog: {note}.', f'dialogex {ident} language {language}', f'style {FRAME}']
    if mirrored:
        lines.append('exstyle WS_EX_RTLREADING | WS_EX_RIGHT')
    lines.append(f'caption "{caption}"')
    lines.append(FONT)
    lines.append(f'rect 0 0 {WIDTH} {HEIGHT}')
    lines += [control_line(c, mirrored) for c in controls(application)]
    lines.append('end')
    with open(os.path.join('dialogs', f'{ident}.dlg'), 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines) + '\n')


write_template(11123, 'the profiles, their settings and the commands; the title comes from the dialog',
               caption='')
write_template(11124, 'the profiles, their settings and the commands')
write_template(11125, 'as the default, without the Application button', application=False)
write_template(11126, 'Japanese', language=1041)
write_template(11127, 'Korean', language=1042)
write_template(11128, 'right-to-left languages, the default mirrored', mirrored=True)
write_template(11129, 'Simplified Chinese', language=2052)
write_template(11130, 'Traditional Chinese', language=1028)

# The logo: a white sheet with a blue corner on a magenta ground (the transparent colour is
# the top-left pixel's).
KEY, PAPER, EDGE, MARK = (255, 0, 255), (255, 255, 255), (80, 80, 80), (40, 80, 200)
logo = [[KEY] * 48 for _ in range(24)]
for y in range(2, 22):
    for x in range(14, 34):
        logo[y][x] = EDGE if y in (2, 21) or x in (14, 33) else (MARK if x - 14 + y - 2 < 8 else PAPER)
write_bmp(os.path.join('bitmaps', '1066.bmp'), logo)
