#!/usr/bin/python3
"""Writes the poster module's dialog templates: the Poster page (119 right-to-left, 120 to 123
for the East Asian languages, 124 for the others, 501 for systems before Windows 2000) and the
Advanced Poster Settings dialog (115 right-to-left, 113, 114, 116, 117 East Asian, 955 the
others). Every variant holds the same controls with the same ids; the mirrored ones have the
preview on the right. Texts are placeholders: the page and the dialog set them from the text
tables (those with no text of their own there end in an asterisk).
Run it in this folder: /usr/bin/python3 make_poster_templates.py (it writes into dialogs/)."""
import os

CHILD = 'WS_CHILD | WS_VISIBLE'
OFF = CHILD + ' | WS_DISABLED'
LABEL = 'SS_LEFT | '
RADIO = 'BS_AUTORADIOBUTTON | WS_TABSTOP | '
BUTTON = 'BS_PUSHBUTTON | WS_TABSTOP | '
CHECK = 'BS_CHECKBOX | WS_TABSTOP | '
PAGE_STYLE = 'DS_SETFONT | DS_CONTROL | WS_CHILD'
DIALOG_STYLE = 'DS_SETFONT | DS_MODALFRAME | DS_CONTEXTHELP | WS_POPUP | WS_CAPTION | WS_SYSMENU'

# (class, id, text, style, x, y, width, height)
PAGE = [
    # The page paints the preview and the logo itself, over these two places.
    ('Static', 1341, '', 'SS_BLACKFRAME | WS_CHILD', 7, 7, 160, 160),
    ('Static', 1352, '', 'SS_LEFT | WS_CHILD', 45, 172, 84, 36),
    ('Static', 1074, 'Poster size:*', LABEL + CHILD, 180, 9, 199, 8),
    ('ComboBox', 1006, '', 'CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | ' + CHILD, 180, 20, 199, 80),
    ('Static', 1076, 'Print format:*', LABEL + OFF, 180, 42, 199, 8),
    ('Button', 1053, 'Poster pages', 'WS_GROUP | ' + RADIO + OFF, 188, 54, 191, 10),
    ('Button', 1086, 'Proof sheet', RADIO + OFF, 188, 67, 191, 10),
    ('Button', 1087, 'Poster pages and proof sheet', RADIO + OFF, 188, 80, 191, 10),
    ('Static', 1075, 'Print range:*', LABEL + OFF, 180, 100, 199, 8),
    ('Button', 1052, 'All*', 'WS_GROUP | ' + RADIO + OFF, 188, 112, 60, 10),
    ('Button', 1085, 'Pages:*', RADIO + OFF, 188, 126, 40, 10),
    ('Edit', 1022, '', 'ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | ' + OFF, 232, 124, 147, 12),
    ('Static', 1040, 'Enter tile numbers and ranges separated by commas, for example 1,3,5-8.*', LABEL + OFF,
     188, 140, 191, 18),
    ('Button', 1007, 'Advanced...*', BUTTON + OFF, 309, 172, 70, 14),
    ('Button', 1005, 'Restore Defaults*', BUTTON + 'WS_CHILD | WS_DISABLED', 235, 192, 70, 14),
    ('Button', 1895, 'Setting Information', BUTTON + CHILD, 309, 192, 70, 14),
]

ADVANCED = [
    ('Button', 1792, 'Options*', 'BS_GROUPBOX | ' + CHILD, 7, 7, 210, 70),
    ('Button', 1825, 'O&verlap edges:', CHECK + CHILD, 15, 20, 90, 10),
    ('Edit', 1508, '', 'ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | ' + CHILD, 108, 19, 40, 12),
    ('msctls_updown32', 1791, '', 'UDS_ALIGNRIGHT | UDS_ARROWKEYS | ' + CHILD, 148, 19, 10, 12),
    ('Static', 1789, 'in. (0.00 to 1.20)', LABEL + CHILD, 108, 34, 100, 8),
    ('Button', 1826, '&Print crop marks', CHECK + CHILD, 15, 47, 190, 10),
    ('Button', 1827, 'Print &assembly marks', CHECK + CHILD, 15, 60, 190, 10),
    ('Button', 1, '&OK', 'BS_DEFPUSHBUTTON | WS_TABSTOP | ' + CHILD, 113, 84, 50, 14),
    ('Button', 2, '&Cancel', BUTTON + CHILD, 167, 84, 50, 14),
]

WESTERN = ('Microsoft Sans Serif', 8, 1)
OLD = ('MS Sans Serif', 8, 1)
JAPANESE = ('MS UI Gothic', 9, 128)
KOREAN = ('Gulim', 9, 129)
SIMPLIFIED = ('SimSun', 9, 134)
TRADITIONAL = ('PMingLiU', 9, 136)

# (id, what, font, mirrored)
PAGES = [(119, 'right-to-left languages', WESTERN, True), (120, 'Japanese', JAPANESE, False),
         (121, 'Korean', KOREAN, False), (122, 'Simplified Chinese', SIMPLIFIED, False),
         (123, 'Traditional Chinese', TRADITIONAL, False), (124, 'the other languages', WESTERN, False),
         (501, 'the other languages before Windows 2000', OLD, False)]
DIALOGS = [(115, 'right-to-left languages', WESTERN, True), (113, 'Japanese', JAPANESE, False),
           (114, 'Korean', KOREAN, False), (116, 'Simplified Chinese', SIMPLIFIED, False),
           (117, 'Traditional Chinese', TRADITIONAL, False), (955, 'the other languages', OLD, False)]


def control_line(c, width, mirrored):
    cls, ident, text, style, x, y, w, h = c
    if mirrored:
        x = width - x - w
        style = style.replace('SS_LEFT', 'SS_RIGHT')
    return f'control {cls} {ident} "{text}" {style} {x} {y} {w} {h}'


def write(ident, comment, style, caption, font, mirrored, width, height, controls):
    face, points, charset = font
    lines = [f'// {comment}.', f'dialogex {ident} language 1033', f'style {style}']
    if mirrored:
        lines.append('exstyle WS_EX_LAYOUTRTL | WS_EX_RTLREADING')
    if caption:
        lines.append(f'caption "{caption}"')
    lines += [f'font {points} "{face}" 400 0 {charset}', f'rect 0 0 {width} {height}']
    lines += [control_line(c, width, mirrored) for c in controls]
    lines.append('end')
    with open(os.path.join('dialogs', f'{ident}.dlg'), 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    os.makedirs('dialogs', exist_ok=True)
    for ident, what, font, mirrored in PAGES:
        write(ident, f'The Poster page, {what}', PAGE_STYLE, '', font, mirrored, 386, 214, PAGE)
    for ident, what, font, mirrored in DIALOGS:
        write(ident, f'Advanced Poster Settings, {what}', DIALOG_STYLE, 'Poster Settings', font, mirrored, 224, 105,
              ADVANCED)
