#!/usr/bin/python3
"""Writes the Prologue/Epilogue page's templates: 228 right-to-left, 242 to 245 for the East
Asian languages, 11108 from Windows Vista on, 241 for Windows 2000 and XP and 4400 before.
Every variant holds the same controls with the same ids; the texts are placeholders that the
page sets from the text tables.
Run it in this folder: /usr/bin/python3 make_prologepilog_templates.py (it writes into dialogs/)."""
import os

CHILD = 'WS_CHILD | WS_VISIBLE'
RADIO = 'BS_AUTORADIOBUTTON | ' + CHILD
LABEL = 'SS_LEFT | ' + CHILD
BUTTON = 'BS_PUSHBUTTON | WS_TABSTOP | ' + CHILD

CONTROLS = [
    ('Button', 1390, '', 'BS_GROUPBOX | ' + CHILD, 7, 4, 372, 204),
    ('Static', 1022, 'Select Prologue/Epilogue file to insert:', LABEL, 14, 14, 250, 8),
    ('ListBox', 105, '', 'LBS_NOTIFY | WS_HSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP | ' + CHILD, 14, 25, 290, 62),
    ('Button', 106, '&Add...', BUTTON, 310, 25, 62, 14),
    ('Button', 107, '&Delete', BUTTON, 310, 43, 62, 14),
    ('Button', 108, '&Edit...', BUTTON, 310, 61, 62, 14),
    ('Static', 1014, 'Insertion point', LABEL, 14, 94, 160, 8),
    ('Button', 110, '&Unassigned', 'WS_GROUP | WS_TABSTOP | ' + RADIO, 20, 105, 170, 10),
    ('Button', 111, '&Beginning of the print job', RADIO, 20, 118, 170, 10),
    ('Button', 112, 'End of t&he print job', RADIO, 20, 131, 170, 10),
    ('Button', 113, '&Start of the page (active for PCL 5e/5c)', RADIO, 20, 144, 170, 10),
    ('Button', 114, 'End of the &page (active for PCL 5e/5c)', RADIO, 20, 157, 170, 10),
    ('Button', 1029, 'Onl&y on odd pages', 'WS_GROUP | WS_TABSTOP | ' + RADIO, 200, 105, 170, 10),
    ('Button', 1030, 'Only on e&ven pages', RADIO, 200, 118, 170, 10),
    ('Button', 1031, 'Pa&ges:', RADIO, 200, 131, 40, 10),
    ('Edit', 116, '', 'ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | ' + CHILD, 242, 130, 130, 12),
    ('Static', 118, 'Enter page numbers and page ranges separated by commas. For example 1, 3, 5-12.', LABEL,
     200, 147, 172, 26),
    # The place of the maker's picture, hidden: the page paints the picture over it.
    ('Static', 30003, '', 'SS_LEFT | WS_CHILD', 318, 178, 54, 24),
]

WESTERN = ('MS Shell Dlg', 8, 1)
# The East Asian variants carry their language, by their font's character set.
LANGUAGES = {128: 1041, 129: 1042, 134: 2052, 136: 1028}
TEMPLATES = [(228, 'right-to-left languages', WESTERN, True), (242, 'Japanese', ('MS UI Gothic', 9, 128), False),
             (243, 'Korean', ('Gulim', 9, 129), False), (244, 'Simplified Chinese', ('SimSun', 9, 134), False),
             (245, 'Traditional Chinese', ('PMingLiU', 9, 136), False), (11108, 'Windows Vista and later', WESTERN, False),
             (241, 'Windows 2000 and XP', WESTERN, False), (4400, 'systems before Windows 2000', ('MS Sans Serif', 8, 1), False)]


def line(c, mirrored):
    cls, ident, text, style, x, y, w, h = c
    if mirrored:
        x = 386 - x - w
        style = style.replace('SS_LEFT', 'SS_RIGHT')
    return f'control {cls} {ident} "{text}" {style} {x} {y} {w} {h}'


if __name__ == '__main__':
    for ident, what, (face, points, charset), mirrored in TEMPLATES:
        lines = [f'// The Prologue/Epilogue page, {what}.', f'dialogex {ident} language {LANGUAGES.get(charset, 1033)}',
                 'style DS_SETFONT | DS_CONTROL | WS_CHILD']
        if mirrored:
            lines.append('exstyle WS_EX_LAYOUTRTL | WS_EX_RTLREADING')
        lines += [f'font {points} "{face}" 400 0 {charset}', 'rect 0 0 386 214']
        lines += [line(c, mirrored) for c in CONTROLS]
        lines.append('end')
        with open(os.path.join('dialogs', f'{ident}.dlg'), 'w', encoding='utf-8') as f:
            f.write('\n'.join(lines) + '\n')
