#!/usr/bin/python3
"""Writes the templates of the Administrator Settings dialog: the frame with its tab control,
its four pages (each with its variant for right-to-left languages: the same controls and ids,
mirrored), the dialogs that add or edit one account ID and one user ID, the user-ID list dialog, and the client dialog in its
job-accounting and user-login forms (each with its mirrored variant).
Run it in this folder: /usr/bin/python3 make_admin_templates.py (it writes into dialogs/)."""
import os

FONT = 'font 8 "MS Sans Serif" 400 0 1'
FRAME = 'DS_SETFONT | DS_MODALFRAME | DS_CONTEXTHELP | WS_POPUP | WS_CAPTION | WS_SYSMENU'
PAGE = 'DS_SETFONT | DS_CONTROL | WS_CHILD'
CHILD = 'WS_CHILD | WS_VISIBLE'
EDIT = 'ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | ' + CHILD
PASSWORD = 'ES_PASSWORD | ' + EDIT
BUTTON = 'BS_PUSHBUTTON | WS_TABSTOP | ' + CHILD
CHECK = 'BS_AUTOCHECKBOX | WS_TABSTOP | ' + CHILD
RADIO = 'BS_AUTORADIOBUTTON | ' + CHILD
FIRST_RADIO = 'BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP | ' + CHILD
LABEL = 'SS_LEFT | ' + CHILD
# The lists with their two headed columns; the user-ID list sorts by the header clicked.
LIST_VIEW = 'LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP | ' + CHILD
FIXED_LIST_VIEW = 'LVS_NOSORTHEADER | ' + LIST_VIEW


def ok_cancel(x, y, width=50, gap=6):
    return [('Button', 1, '&OK', 'BS_DEFPUSHBUTTON | WS_TABSTOP | ' + CHILD, x, y, width, 14),
            ('Button', 2, '&Cancel', BUTTON, x + width + gap, y, width, 14)]


def list_buttons(ids, x, y):
    add, edit, delete, imp, exp = ids
    return [('Button', add, '&Add...', BUTTON, x, y, 70, 14),
            ('Button', edit, '&Edit...', BUTTON, x, y + 17, 70, 14),
            ('Button', delete, '&Delete', BUTTON, x, y + 34, 70, 14),
            ('Button', imp, '&Import...', BUTTON, x, y + 60, 70, 14),
            ('Button', exp, 'E&xport...', BUTTON, x, y + 77, 70, 14)]


PAGE_W, PAGE_H = 300, 212

GENERAL = [
    ('Static', 5146, 'Quick Print:', LABEL, 7, 7, 140, 8),
    ('Button', 5107, 'Show &Quick Print tab', CHECK, 14, 19, 200, 10),
    ('Button', 5109, '&Hide other tabs', CHECK, 24, 31, 190, 10),
    ('Button', 5108, 'Set Quick Print tab as &default', CHECK, 24, 43, 190, 10),
    ('Button', 1014, 'Hide &Edit Quick Print control', CHECK, 14, 55, 200, 10),
    ('Static', 5147, 'Miscellaneous:', LABEL, 7, 71, 140, 8),
    ('Button', 1920, 'Send Count &information', CHECK, 14, 83, 200, 10),
    ('Button', 1515, 'Send &Application name', CHECK, 14, 95, 200, 10),
    ('Button', 1013, 'Associate Pro&file with application', CHECK, 14, 107, 200, 10),
    ('Button', 1010, '&Password protect administrator settings', CHECK, 14, 119, 270, 10),
    ('Static', 5148, 'Front panel:', LABEL, 7, 135, 140, 8),
    ('Button', 1234, 'Opera&tion panel message', CHECK, 14, 147, 130, 10),
    ('Button', 1235, 'Display job name', FIRST_RADIO, 24, 159, 120, 10),
    ('Button', 1236, 'Display user name', RADIO, 24, 171, 120, 10),
    ('Button', 1237, 'Display department', RADIO, 24, 183, 120, 10),
    ('Static', 5149, 'Network settings:', LABEL, 160, 135, 130, 8),
    ('Button', 1017, 'SNMP &Settings...', BUTTON, 167, 147, 90, 14),
]

LOCKS = [('Static', 5150, 'Lock:', LABEL, 7, 7, 140, 8)] + [
    ('Button', box, text, CHECK, 14, 19 + 12 * i, 220, 10)
    for i, (box, text) in enumerate([
        (5129, 'Black && &White mode'), (5130, '&LeanTone'), (5131, '&Duplex'),
        (5132, '&Multiple pages per sheet'), (5133, 'Profile with &application'), (5134, '&Job tab'),
        (5135, 'Security settin&gs')])
] + [
    ('Button', 5153, '', 'BS_GROUPBOX | WS_CHILD', 7, 102, 286, 34),
    ('Static', 5152, 'Set password:', LABEL, 7, 107, 140, 8),
    ('Button', 5136, '&Password settings', CHECK, 14, 119, 200, 10),
]

ACCOUNTING = [
    ('Button', 1338, '&Job accounting', CHECK, 7, 7, 200, 10),
    ('Button', 1743, '&Use specific account ID:', FIRST_RADIO, 14, 21, 110, 10),
    ('Edit', 1419, '', EDIT, 130, 19, 60, 12),
    ('Button', 1769, 'Prompt &for account ID', RADIO, 14, 35, 200, 10),
    ('Button', 1770, 'Prompt for account ID and &validate', RADIO, 14, 47, 200, 10),
    ('Button', 1767, 'Display account ID &list', RADIO, 14, 59, 200, 10),
    ('Static', 1777, 'Account IDs:', LABEL, 14, 75, 120, 8),
    ('SysListView32', 1192, '', FIXED_LIST_VIEW, 14, 85, 200, 110),
] + list_buttons((1778, 1775, 1776, 1779, 1780), 222, 85)

LOGIN = [
    ('Button', 1900, 'User Logi&n', CHECK, 7, 7, 200, 10),
    ('Button', 1011, 'U&se specific name', FIRST_RADIO, 14, 21, 200, 10),
    ('Static', 1903, 'Name:', LABEL, 24, 35, 70, 8),
    ('Edit', 1508, '', EDIT, 100, 33, 120, 12),
    ('Static', 1904, 'Password:', LABEL, 24, 49, 70, 8),
    ('Edit', 1061, '', PASSWORD, 100, 47, 120, 12),
    ('Button', 1518, 'Pro&mpt for name', RADIO, 14, 63, 270, 10),
    ('Button', 1901, 'P&rompt for name and validate', RADIO, 14, 75, 270, 10),
    ('Button', 1909, 'Validate user name (computer) or prompt &for login user name', RADIO, 14, 87, 280, 10),
    ('Static', 5151, 'Login user name:', LABEL, 14, 101, 120, 8),
    ('SysListView32', 1910, '', LIST_VIEW, 14, 111, 200, 94),
] + list_buttons((1914, 1693, 3, 1915, 1916), 222, 111)

# (id, mirrored id or None, comment, caption or None for a page, style, width, height, controls)
TEMPLATES = [
    (2537, None, 'Administrator Settings: the frame, its pages in the tab control',
     'Administrator Settings', FRAME, 314, 262,
     [('SysTabControl32', 1015, '', 'WS_TABSTOP | WS_CLIPSIBLINGS | ' + CHILD, 7, 7, PAGE_W, PAGE_H + 18)] + ok_cancel(197, 242)),
    (2538, 2543, 'Administrator Settings, General page: the tabs users get, the behaviour switches, the password'
     ' and the operation panel', None, PAGE, PAGE_W, PAGE_H, GENERAL),
    (2540, 2544, 'Administrator Settings, Lock Settings page: the setting locks and the settings password',
     None, PAGE, PAGE_W, PAGE_H, LOCKS),
    (2541, 2546, 'Administrator Settings, Job Accounting page: how jobs give their account ID',
     None, PAGE, PAGE_W, PAGE_H, ACCOUNTING),
    (2539, 2545, 'Administrator Settings, User Login page: how jobs log in', None, PAGE, PAGE_W, PAGE_H, LOGIN),
    (666, 677, 'Add Account ID / Edit Account ID: one entry of an account-ID list', 'Add Account ID', FRAME,
     200, 80, [
         ('Static', 1778, 'Account ID:', LABEL, 7, 9, 60, 8),
         ('Edit', 1508, '', EDIT, 70, 7, 60, 12),
         ('Static', 1779, 'Description:', LABEL, 7, 27, 60, 8),
         ('Edit', 1061, '', EDIT, 70, 25, 123, 12),
     ] + ok_cancel(89, 59)),
    (1068, 1070, 'Add User ID / Edit User ID: one entry of the user-ID list', 'Add User ID', FRAME,
     230, 98, [
         ('Static', 1917, 'User ID:', LABEL, 7, 9, 100, 8),
         ('Edit', 1508, '', EDIT, 110, 7, 113, 12),
         ('Static', 1918, 'Password:', LABEL, 7, 27, 100, 8),
         ('Edit', 1061, '', PASSWORD, 110, 25, 113, 12),
         ('Static', 1919, 'User name:', LABEL, 7, 45, 100, 8),
         ('Edit', 1509, '', EDIT, 110, 43, 113, 12),
     ] + ok_cancel(117, 77)),
    (1067, 1069, 'User ID List: the user-ID list on its own, with its editors and list files', 'User ID List',
     FRAME, 310, 150, [
         ('Static', 1911, 'User IDs:', LABEL, 7, 7, 200, 8),
         ('SysListView32', 1910, '', LIST_VIEW, 7, 18, 213, 104),
     ] + list_buttons((1914, 1693, 3, 1915, 1916), 230, 18) + ok_cancel(194, 129)),
]

# The client dialog: a user's own account ID, or own login, in a sunken frame above Reset, OK
# and Cancel.
CLIENT_BUTTONS = [('Button', 3, '&Reset', BUTTON, 7, 70, 50, 14)] + ok_cancel(113, 70)
CLIENT_FRAME = ('Static', 1036, '', 'SS_SUNKEN | ' + CHILD, 7, 7, 212, 56)
TEMPLATES += [
    (11192, 11193, 'Job accounting of this user: the user\'s own account ID', 'Administrator Settings', FRAME,
     226, 91, [
         ('Button', 1485, '', 'BS_GROUPBOX | WS_CHILD', 7, 7, 212, 56),
         ('Static', 5127, 'Job accounting', LABEL, 14, 13, 190, 8),
         ('Static', 5126, 'Use specific account ID:', LABEL, 14, 31, 100, 8),
         ('Edit', 5128, '', 'ES_NUMBER | ' + EDIT, 120, 29, 60, 12),
         CLIENT_FRAME,
     ] + CLIENT_BUTTONS),
    (11198, 11199, 'User login of this user: the user\'s own login name and password', 'Administrator Settings',
     FRAME, 226, 91, [
         ('Static', 5139, 'User Login', LABEL, 14, 11, 190, 8),
         ('Static', 5140, 'Use specific name', LABEL, 14, 23, 190, 8),
         ('Static', 1903, 'Name:', LABEL, 22, 37, 60, 8),
         ('Edit', 1508, '', EDIT, 86, 35, 120, 12),
         ('Static', 1904, 'Password:', LABEL, 22, 51, 60, 8),
         ('Edit', 1061, '', PASSWORD, 86, 49, 120, 12),
         CLIENT_FRAME,
     ] + CLIENT_BUTTONS),
]


def control_line(c, width, mirrored):
    cls, ident, text, style, x, y, w, h = c
    extra = ''
    if mirrored:
        x = width - x - w
        style = style.replace('SS_LEFT', 'SS_RIGHT')
        extra = ' exstyle WS_EX_RTLREADING'
    return f'control {cls} {ident} "{text}" {style} {x} {y} {w} {h}{extra}'


def write_template(ident, mirror_of, comment, caption, style, width, height, controls, mirrored):
    lines = []
    if mirrored:
        lines.append(f'// {comment}, for right-to-left languages: template {mirror_of} mirrored.')
    else:
        lines.append(f'// {comment}.')
    lines.append(f'dialogex {ident} language 1033')
    lines.append(f'style {style}')
    if caption is None:
        lines.append('exstyle WS_EX_CONTROLPARENT' + (' | WS_EX_RTLREADING' if mirrored else ''))
    elif mirrored:
        lines.append('exstyle WS_EX_RTLREADING | WS_EX_RIGHT')
    if caption is not None:
        lines.append(f'caption "{caption}"')
    lines.append(FONT)
    lines.append(f'rect 0 0 {width} {height}')
    lines += [control_line(c, width, mirrored) for c in controls]
    lines.append('end')
    with open(os.path.join('dialogs', f'{ident}.dlg'), 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    for ident, mirrored_id, comment, caption, style, width, height, controls in TEMPLATES:
        write_template(ident, mirrored_id, comment, caption, style, width, height, controls, False)
        if mirrored_id is not None:
            write_template(mirrored_id, ident, comment, caption, style, width, height, controls, True)
