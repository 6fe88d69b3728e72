#!/usr/bin/python3
"""Writes the templates of the user-box, mailbox and virtual-mailbox dialogs, each with its
variant for right-to-left languages (the same controls and ids, mirrored), and the two small
pictures of the box list (5101 a box, 5100 a shared box; magenta is the mask colour).
Run it in this folder: /usr/bin/python3 make_box_templates.py (it writes into dialogs/ and
bitmaps/)."""
import os

from picture_files import write_bmp

FONT = 'font 8 "MS Sans Serif" 400 0 1'
FRAME = 'DS_SETFONT | DS_MODALFRAME | DS_CONTEXTHELP | WS_POPUP | WS_CAPTION | WS_SYSMENU'
CHILD = 'WS_CHILD | WS_VISIBLE'
HIDDEN = 'WS_CHILD'
EDIT = 'ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | ' + CHILD
BUTTON = 'BS_PUSHBUTTON | WS_TABSTOP | ' + CHILD
CHECK = 'BS_AUTOCHECKBOX | WS_TABSTOP | ' + CHILD
RADIO = 'BS_AUTORADIOBUTTON | ' + CHILD
LABEL = 'SS_LEFT | ' + CHILD
LIST_VIEW = 'LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL | WS_BORDER | WS_TABSTOP | ' + CHILD


def ok_cancel(x, y, width=50, gap=6, ok_text='&OK'):
    return [('Button', 1, ok_text, 'BS_DEFPUSHBUTTON | WS_TABSTOP | ' + CHILD, x, y, width, 14),
            ('Button', 2, '&Cancel', BUTTON, x + width + gap, y, width, 14)]


# Each template: (file id, mirrored id, comment, caption, width, height, controls); a control is
# (class, id, text, style, x, y, width, height). The texts are placeholders: the dialogs set
# them from the text tables.
TEMPLATES = [
    (11091, 11090, 'Hard Disk Settings: the printer\'s user boxes', 'Hard Disk Settings', 300, 250, [
        ('Static', 4111, 'Custom box', LABEL, 7, 7, 100, 8),
        ('Static', 4126, 'Defined custom boxes:', LABEL, 7, 20, 150, 8),
        ('SysListView32', 1065, '', LIST_VIEW, 7, 30, 286, 110),
        ('Static', 4125, 'Box number:', LABEL, 7, 148, 60, 8),
        ('Edit', 4136, '', 'ES_NUMBER | ' + EDIT, 70, 146, 40, 12),
        ('Static', 4124, 'Box name:', LABEL, 7, 164, 60, 8),
        ('Edit', 4132, '', EDIT, 70, 162, 150, 12),
        ('Static', 4133, 'User name:', LABEL, 7, 180, 60, 8),
        ('Edit', 1508, '', EDIT, 70, 178, 150, 12),
        ('Button', 1059, '&Shared box', CHECK, 7, 196, 80, 10),
        ('Button', 4135, '&Require password:', CHECK, 7, 212, 80, 10),
        ('Static', 4134, 'Password:', LABEL, 92, 213, 40, 8),
        ('Edit', 1509, '', 'ES_PASSWORD | ' + EDIT, 135, 211, 85, 12),
        ('Button', 4128, 'A&dd', BUTTON, 233, 146, 60, 14),
        ('Button', 4129, 'De&lete', BUTTON, 233, 163, 60, 14),
        ('Button', 4130, '&Import...', 'BS_PUSHBUTTON | WS_TABSTOP | ' + HIDDEN, 7, 229, 60, 14),
        ('Button', 4131, 'E&xport...', 'BS_PUSHBUTTON | WS_TABSTOP | ' + HIDDEN, 71, 229, 60, 14),
    ] + ok_cancel(183, 229, 52)),
    (4332, 267, 'Custom Box Settings: how the job\'s user box is found', 'Custom Box Settings', 220, 140, [
        ('Button', 4115, '&Prompt for box number', 'WS_GROUP | WS_TABSTOP | ' + RADIO, 7, 7, 206, 10),
        ('Button', 4114, '&Use specific box number', RADIO, 7, 21, 206, 10),
        ('Button', 4116, '&Display box number list', RADIO, 7, 35, 206, 10),
        ('Button', 4117, '&Verify box number for each login user', RADIO, 7, 49, 206, 10),
        ('Static', 4119, 'Box number:', LABEL, 19, 67, 60, 8),
        ('Edit', 4121, '', 'ES_NUMBER | WS_GROUP | ' + EDIT, 85, 65, 40, 12),
        ('Static', 4120, 'Password:', LABEL, 19, 83, 60, 8),
        ('Edit', 4122, '', 'ES_PASSWORD | ' + EDIT, 85, 81, 80, 12),
        ('Button', 4118, 'Registered user boxes', 'BS_PUSHBUTTON | WS_TABSTOP | ' + HIDDEN, 7, 100, 100, 14),
    ] + ok_cancel(106, 119)),
    (11092, 268, 'Registered user boxes: the stored user boxes, read only', 'Registered user boxes', 300, 168, [
        ('Static', 1042, 'Custom box list:', LABEL, 7, 7, 150, 8),
        ('SysListView32', 1041, '', LIST_VIEW, 7, 18, 286, 120),
        ('Button', 1, '&OK', 'BS_DEFPUSHBUTTON | WS_TABSTOP | ' + CHILD, 243, 146, 50, 14),
    ]),
    (1034, 1037, 'Hard Disk Settings: the printer\'s virtual mailboxes', 'Hard Disk Settings', 280, 175, [
        ('Button', 1499, 'Virtual mail box (VMB)', 'BS_GROUPBOX | ' + CHILD, 7, 7, 266, 140),
        ('Static', 1147, 'Mailbox name:', LABEL, 14, 20, 120, 8),
        ('Edit', 1148, '', EDIT, 14, 30, 120, 12),
        ('Static', 1500, 'Virtual output tray:', LABEL, 14, 48, 120, 8),
        ('Edit', 1061, '', EDIT, 14, 58, 120, 12),
        ('Static', 1733, 'Enter tray numbers and ranges separated by commas.', LABEL, 14, 76, 120, 40),
        ('Static', 1501, 'Defined names:', LABEL, 145, 20, 120, 8),
        ('ListBox', 1149, '', 'LBS_NOTIFY | LBS_WANTKEYBOARDINPUT | WS_VSCROLL | WS_BORDER | WS_TABSTOP | ' + CHILD,
         145, 30, 120, 80),
        ('Button', 1896, '&New', BUTTON, 145, 115, 58, 14),
        ('Button', 1152, '&Delete', BUTTON, 207, 115, 58, 14),
        ('Button', 1153, '&Import...', 'BS_PUSHBUTTON | WS_TABSTOP | ' + HIDDEN, 7, 154, 58, 14),
        ('Button', 1154, 'E&xport...', 'BS_PUSHBUTTON | WS_TABSTOP | ' + HIDDEN, 69, 154, 58, 14),
    ] + ok_cancel(165, 154, 52, 4)),
    (1084, 4233, 'Mailbox: the device mailbox the output lands in', 'Mailbox', 180, 75, [
        ('Button', 4110, '', 'BS_GROUPBOX | ' + CHILD, 7, 4, 166, 44),
        ('Button', 1366, '&Mailbox', CHECK, 14, 13, 60, 10),
        ('ComboBox', 1337, '', 'CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | ' + CHILD, 14, 27, 152, 80),
    ] + ok_cancel(67, 55)),
    (260, 650, 'Virtual Mailbox Selection: the job\'s virtual mailboxes', 'Virtual Mailbox Selection', 200, 145, [
        ('Button', 1897, '&Prompt for Mailbox ID', 'BS_AUTOCHECKBOX | WS_TABSTOP | ' + HIDDEN, 7, 7, 186, 10),
        ('Static', 1899, '', 'SS_ETCHEDHORZ | ' + HIDDEN, 7, 7, 186, 1),
        ('Static', 1266, 'Defined names:', LABEL, 7, 7, 186, 8),
        ('ListBox', 1177, '', 'LBS_SORT | LBS_EXTENDEDSEL | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | ' + CHILD,
         7, 17, 186, 100),
    ] + ok_cancel(87, 125)),
]


def control_line(c, width, mirrored):
    cls, ident, text, style, x, y, w, h = c
    extra = ''
    if mirrored:
        x = width - x - w
        style = style.replace('SS_LEFT', 'SS_RIGHT')
        extra = ' exstyle WS_EX_RTLREADING'
    return f'control {cls} {ident} "{text}" {style} {x} {y} {w} {h}{extra}'


def write_template(ident, mirror_of, comment, caption, width, height, controls, mirrored):
    lines = []
    if mirrored:
        lines.append(f'// {comment}, for right-to-left languages: template {mirror_of} mirrored.')
    else:
        lines.append(f'// {comment}.')
    lines.append(f'dialogex {ident} language 1033')
    lines.append(f'style {FRAME}')
    if mirrored:
        lines.append('exstyle WS_EX_RTLREADING | WS_EX_RIGHT')
    lines.append(f'caption "{caption}"')
    lines.append(FONT)
    lines.append(f'rect 0 0 {width} {height}')
    lines += [control_line(c, width, mirrored) for c in controls]
    lines.append('end')
    with open(os.path.join('dialogs', f'{ident}.dlg'), 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines) + '\n')


MASK = (255, 0, 255)
EDGE = (64, 64, 64)
FACE = (230, 190, 110)
FOLD = (180, 130, 60)
PERSON = (40, 90, 200)


def box_picture(shared):
    px = [[MASK] * 16 for _ in range(16)]
    # A box seen from the front: its lid and its body.
    for x in range(2, 14):
        px[4][x] = px[14][x] = EDGE
    for y in range(4, 15):
        px[y][2] = px[y][13] = EDGE
    for y in range(5, 14):
        for x in range(3, 13):
            px[y][x] = FACE
    for x in range(3, 13):
        px[7][x] = FOLD
    if shared:
        # Two heads above the box: a box several users reach.
        for cx in (5, 10):
            for y in range(0, 3):
                for x in range(cx - 1, cx + 2):
                    px[y][x] = PERSON
    return px


if __name__ == '__main__':
    for ident, mirrored_id, comment, caption, width, height, controls in TEMPLATES:
        write_template(ident, mirrored_id, comment, caption, width, height, controls, False)
        write_template(mirrored_id, ident, comment, caption, width, height, controls, True)
    write_bmp(os.path.join('bitmaps', '5101.bmp'), box_picture(False))
    write_bmp(os.path.join('bitmaps', '5100.bmp'), box_picture(True))
