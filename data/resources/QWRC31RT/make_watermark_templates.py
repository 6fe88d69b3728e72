#!/usr/bin/python3
"""Writes the templates of the Watermark page (229 right-to-left, 236 Japanese, 238 Simplified and
239 Traditional Chinese, 240 Korean, 11099 from Windows Vista on, 237 for Windows 2000 and XP and
4503 before; the same controls with the same ids in each, texts set by the page), the template
of the Watermark Properties dialog (4504, and 224 mirrored for right-to-left languages) and its
pictures: 4501 the two preview mode buttons (40 x 40: rotate
and move, plain and pressed), 4502 the x and y axis labels (60 x 40: enabled and disabled) and
5102 the same labels for right-to-left languages.
Run it in this folder: /usr/bin/python3 make_watermark_templates.py (it writes into dialogs/ and
bitmaps/)."""
import os

from make_box_templates import BUTTON, CHECK, CHILD, EDIT, LABEL, RADIO, ok_cancel, write_template
from picture_files import write_bmp

LIST = 'CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | ' + CHILD
NUMBER = 'ES_NUMBER | ' + EDIT
ARROWS = 'UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | ' + CHILD
FRAME_STYLE = 'SS_BLACKFRAME | ' + CHILD

CONTROLS = [
    ('Static', 1779, 'Watermark name:', LABEL, 7, 7, 120, 8),
    ('Edit', 1093, '', EDIT, 7, 17, 150, 12),
    ('Static', 1095, 'Watermark text:', LABEL, 7, 33, 120, 8),
    ('Edit', 1097, '', EDIT, 7, 43, 150, 12),
    ('Static', 1104, 'Font:', LABEL, 7, 60, 60, 8),
    ('ComboBox', 1100, '', LIST, 7, 70, 150, 14),
    ('Static', 1107, 'Style:', LABEL, 7, 88, 60, 8),
    ('ComboBox', 1099, '', LIST, 7, 98, 72, 14),
    ('Static', 1106, 'Size:', LABEL, 85, 88, 40, 8),
    ('Edit', 1094, '', NUMBER, 85, 98, 40, 12),
    ('msctls_updown32', 5017, '', ARROWS, 125, 98, 10, 12),
    ('Static', 1140, 'pts', LABEL, 139, 100, 18, 8),
    ('Static', 1105, 'Color:', LABEL, 7, 116, 60, 8),
    ('ComboBox', 1101, '', LIST, 7, 126, 128, 14),
    ('Button', 1102, '...', BUTTON, 139, 125, 18, 14),
    ('Static', 1124, 'Count:', LABEL, 7, 146, 40, 8),
    ('Edit', 1125, '', NUMBER, 7, 156, 36, 12),
    ('msctls_updown32', 1126, '', ARROWS, 43, 156, 10, 12),
    ('Static', 1127, 'Spacing:', LABEL, 62, 146, 50, 8),
    ('Edit', 1128, '', NUMBER, 62, 156, 36, 12),
    ('msctls_updown32', 1129, '', ARROWS, 98, 156, 10, 12),
    ('Static', 1138, 'Inches/10', LABEL, 112, 158, 45, 8),
    ('Static', 1139, '', LABEL, 170, 7, 150, 8),
    ('Static', 1343, '', FRAME_STYLE, 170, 17, 150, 150),
    ('Button', 1109, 'Position', 'BS_GROUPBOX | ' + CHILD, 7, 174, 150, 58),
    ('Button', 1110, 'C&entered (default):', 'WS_GROUP | WS_TABSTOP | ' + RADIO, 14, 186, 130, 10),
    ('Button', 1111, '&User defined:', RADIO, 14, 199, 130, 10),
    ('Static', 1077, '', LABEL, 14, 213, 15, 10),
    ('Edit', 1112, '', 'WS_GROUP | ' + EDIT, 30, 212, 30, 12),
    ('msctls_updown32', 1114, '', ARROWS, 60, 212, 10, 12),
    ('Static', 1078, '', LABEL, 80, 213, 15, 10),
    ('Edit', 1113, '', EDIT, 96, 212, 30, 12),
    ('msctls_updown32', 1115, '', ARROWS, 126, 212, 10, 12),
    ('Button', 1018, 'Angle', 'BS_GROUPBOX | ' + CHILD, 170, 174, 150, 58),
    ('Button', 1117, '&Diagonal (default):', 'WS_GROUP | WS_TABSTOP | ' + RADIO, 177, 186, 130, 10),
    ('Button', 1118, 'U&ser defined:', RADIO, 177, 199, 80, 10),
    ('Edit', 1028, '', 'WS_GROUP | ' + EDIT, 260, 198, 32, 12),
    ('msctls_updown32', 1875, '', ARROWS, 292, 198, 10, 12),
    ('Button', 1122, '&Rotate around center', CHECK, 177, 215, 130, 10),
] + ok_cancel(214, 240)
# The lists last: their drop-down parts then lie under the controls below them.
CONTROLS = [c for c in CONTROLS if c[0] != 'ComboBox'] + [c for c in CONTROLS if c[0] == 'ComboBox']

PAGE_WIDTH, PAGE_HEIGHT = 386, 214
# The frame last, under the controls it surrounds, so that clicks reach them.
PAGE_CONTROLS = [
    ('Static', 1074, 'Select watermark:', LABEL, 14, 14, 160, 8),
    ('ComboBox', 1006, '', LIST, 14, 25, 160, 120),
    ('Button', 1057, '&Add...', BUTTON, 14, 44, 50, 14),
    ('Button', 1008, '&Edit...', BUTTON, 69, 44, 50, 14),
    ('Button', 1058, '&Delete', BUTTON, 124, 44, 50, 14),
    ('Static', 1075, 'Page selection', LABEL, 14, 66, 160, 8),
    ('Button', 1052, 'All &pages', 'WS_GROUP | WS_TABSTOP | ' + RADIO, 20, 77, 154, 10),
    ('Button', 1053, 'F&irst page only', RADIO, 20, 90, 154, 10),
    ('Button', 1084, 'All pages e&xcept first page', RADIO, 20, 103, 154, 10),
    ('Button', 1085, 'Only on &specified pages', RADIO, 20, 116, 154, 10),
    ('Edit', 1022, '', 'WS_GROUP | ' + EDIT, 32, 129, 142, 12),
    ('Static', 1040, 'Enter page numbers and page ranges separated by commas. For example 1, 3, 5-12.', LABEL,
     32, 144, 142, 26),
    ('Button', 1087, 'Print onto &front outside cover', CHECK, 14, 178, 160, 10),
    ('Static', 1139, 'Preview', LABEL, 190, 14, 180, 8),
    ('Static', 1341, '', FRAME_STYLE, 190, 25, 180, 176),
    ('Button', 1055, '', 'BS_GROUPBOX | ' + CHILD, 7, 4, 372, 204),
]
WESTERN = ('MS Shell Dlg', 8, 1)
# The East Asian variants carry their language, by their font's character set.
LANGUAGES = {128: 1041, 129: 1042, 134: 2052, 136: 1028}
PAGE_TEMPLATES = [(229, 'right-to-left languages', WESTERN, True), (236, 'Japanese', ('MS UI Gothic', 9, 128), False),
                  (240, 'Korean', ('Gulim', 9, 129), False), (238, 'Simplified Chinese', ('SimSun', 9, 134), False),
                  (239, 'Traditional Chinese', ('PMingLiU', 9, 136), False),
                  (11099, 'Windows Vista and later', ('Segoe UI', 9, 1), False),
                  (237, 'Windows 2000 and XP', WESTERN, False),
                  (4503, 'systems before Windows 2000', ('MS Sans Serif', 8, 1), False)]


def write_page_templates():
    from make_box_templates import control_line
    for ident, what, (face, points, charset), mirrored in PAGE_TEMPLATES:
        out = [f'// The Watermark page, {what}.', f'dialogex {ident} language {LANGUAGES.get(charset, 1033)}',
               'style DS_SETFONT | DS_CONTROL | WS_CHILD']
        if mirrored:
            out.append('exstyle WS_EX_LAYOUTRTL | WS_EX_RTLREADING')
        out.append(f'font {points} "{face}" 400 0 {charset}')
        out.append(f'rect 0 0 {PAGE_WIDTH} {PAGE_HEIGHT}')
        out += [control_line(c, PAGE_WIDTH, mirrored) for c in PAGE_CONTROLS]
        out.append('end')
        with open(os.path.join('dialogs', f'{ident}.dlg'), 'w', encoding='utf-8') as f:
            f.write('\n'.join(out) + '\n')


INK = (0, 0, 0)
GREY = (128, 128, 128)
FACE = (212, 208, 200)
PRESSED = (160, 160, 160)
WHITE = (255, 255, 255)


def mode_buttons():
    """Columns: rotate, move; rows: plain, pressed. Each 20 x 20."""
    px = [[FACE] * 40 for _ in range(40)]
    for row in (0, 1):
        for col in (0, 1):
            ox, oy = col * 20, row * 20
            for y in range(oy + 1, oy + 19):
                for x in range(ox + 1, ox + 19):
                    px[y][x] = PRESSED if row else FACE
            for i in range(20):
                px[oy][ox + i] = px[oy + i][ox] = (GREY if row else WHITE)
                px[oy + 19][ox + i] = px[oy + i][ox + 19] = (WHITE if row else GREY)
            if col == 0:
                # A turning arc with a head.
                for x in range(ox + 5, ox + 15):
                    px[oy + 5][x] = INK
                for y in range(oy + 5, oy + 15):
                    px[y][ox + 14] = INK
                for i in range(3):
                    px[oy + 12 + i][ox + 12 + i] = px[oy + 12 + i][ox + 16 - i] = INK
            else:
                # A cross of arrows.
                for i in range(4, 16):
                    px[oy + 10][ox + i] = px[oy + i][ox + 10] = INK
                for i in range(1, 3):
                    for a, b in ((10 - i, 4 + i), (10 + i, 4 + i), (10 - i, 15 - i), (10 + i, 15 - i)):
                        px[oy + b][ox + a] = px[oy + a][ox + b] = INK
    return px


GLYPHS = {'x': ['1...1', '.1.1.', '..1..', '.1.1.', '1...1'],
          'y': ['1...1', '.1.1.', '..1..', '..1..', '..1..']}


def axis_labels(right_to_left):
    """Columns: enabled, disabled (30 wide); rows: x, y (20 high). The letter, then ':'."""
    px = [[FACE] * 60 for _ in range(40)]
    for row, letter in enumerate('xy'):
        for col in (0, 1):
            ink = INK if col == 0 else GREY
            ox, oy = col * 30 + (16 if right_to_left else 4), row * 20 + 7
            for j, line in enumerate(GLYPHS[letter]):
                for i, c in enumerate(line):
                    if c == '1':
                        px[oy + j][ox + i] = ink
            colon = ox - 4 if right_to_left else ox + 7
            px[oy + 1][colon] = px[oy + 4][colon] = ink
    return px


if __name__ == '__main__':
    caption = 'Watermark Properties'
    comment = 'Watermark Properties: one watermark\'s text, font, colour, copies, position and angle'
    write_page_templates()
    write_template(4504, 224, comment, caption, 327, 261, CONTROLS, False)
    write_template(224, 4504, comment, caption, 327, 261, CONTROLS, True)
    write_bmp(os.path.join('bitmaps', '4501.bmp'), mode_buttons())
    write_bmp(os.path.join('bitmaps', '4502.bmp'), axis_labels(False))
    write_bmp(os.path.join('bitmaps', '5102.bmp'), axis_labels(True))
