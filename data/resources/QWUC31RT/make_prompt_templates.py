#!/usr/bin/python3
"""Writes the templates of the print-time prompts (dialogs/105.dlg ... 168.dlg), resources of
the graphics library: the management-code and login form, the code list form, the three
user-box layouts and the Envelope Mode prompt, each in its language groups. The texts are
replaced by the prompts' own when they open. Run it in this folder: /usr/bin/python3 make_prompt_templates.py."""

STYLE = "DS_SETFONT | DS_MODALFRAME | DS_CONTEXTHELP | WS_POPUP | WS_CAPTION | WS_SYSMENU"
BUTTON = "BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP"
DEFBUTTON = "BS_DEFPUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP"
LABEL = "SS_LEFT | WS_CHILD | WS_VISIBLE"
EDIT = "ES_AUTOHSCROLL | WS_BORDER | WS_CHILD | WS_VISIBLE | WS_TABSTOP"
LIST = "LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_CHILD | WS_VISIBLE | WS_TABSTOP"

# The code-and-login form. The code row and the login rows share the form: the prompt hides
# one of them and moves the other up. The group box 1005 frames the login rows once they are
# moved up to the code row; the code layout hides it.
CODE_FORM = (230, 94, [
    ("Static", 1001, "Job Accounting ID:", LABEL, 10, 16, 82, 8),
    ("ComboBox", 1002, "", "CBS_DROPDOWNLIST | WS_VSCROLL | WS_CHILD | WS_TABSTOP", 95, 14, 125, 40),
    ("Edit", 1003, "", "ES_NUMBER | " + EDIT, 95, 14, 125, 12),
    ("Button", 1005, "User Login", "BS_GROUPBOX | WS_CHILD | WS_VISIBLE", 4, 2, 222, 46),
    ("Static", 1006, "User Login ID:", LABEL, 10, 38, 82, 8),
    ("Edit", 1008, "", EDIT, 95, 36, 125, 12),
    ("Static", 1007, "Password:", LABEL, 10, 54, 82, 8),
    ("Edit", 1009, "", "ES_PASSWORD | " + EDIT, 95, 52, 125, 12),
    ("Button", 1, "OK", DEFBUTTON, 116, 74, 50, 14),
    ("Button", 2, "Cancel", BUTTON, 170, 74, 50, 14),
])

# The code list form: the administrator's codes with their descriptions.
LIST_FORM = (214, 146, [
    ("Static", 1025, "Job Accounting:", LABEL, 7, 7, 200, 8),
    ("SysListView32", 1910, "", LIST, 7, 18, 200, 100),
    ("Button", 1, "OK", DEFBUTTON, 103, 124, 50, 14),
    ("Button", 2, "Cancel", BUTTON, 157, 124, 50, 14),
])

# The user box: typing its number, picking it from the list, or creating one's own.
BOX_NUMBER = (180, 62, [
    ("Static", 1013, "Box number:", LABEL, 7, 9, 60, 8),
    ("Edit", 1015, "", "ES_NUMBER | " + EDIT, 70, 7, 40, 12),
    ("ComboBox", 1016, "", "CBS_DROPDOWNLIST | WS_VSCROLL | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 114, 7, 59, 40),
    ("Static", 1014, "Password:", LABEL, 7, 25, 60, 8),
    ("Edit", 1017, "", "ES_PASSWORD | " + EDIT, 70, 23, 103, 12),
    ("Button", 1, "OK", DEFBUTTON, 69, 42, 50, 14),
    ("Button", 2, "Cancel", BUTTON, 123, 42, 50, 14),
])
BOX_LIST = (250, 164, [
    ("Static", 1022, "Custom box list:", LABEL, 7, 7, 236, 8),
    ("SysListView32", 1023, "", LIST, 7, 18, 236, 100),
    ("Static", 1014, "Password:", LABEL, 7, 126, 60, 8),
    ("Edit", 1017, "", "ES_PASSWORD | " + EDIT, 70, 124, 100, 12),
    ("Button", 1, "OK", DEFBUTTON, 139, 144, 50, 14),
    ("Button", 2, "Cancel", BUTTON, 193, 144, 50, 14),
])
BOX_NEW = (200, 142, [
    ("Static", 1013, "Box number:", LABEL, 7, 9, 60, 8),
    ("Edit", 1015, "", "ES_NUMBER | " + EDIT, 70, 7, 40, 12),
    ("Static", 1018, "Box name:", LABEL, 7, 25, 60, 8),
    ("Edit", 1019, "", EDIT, 70, 23, 123, 12),
    ("Static", 1020, "User name:", LABEL, 7, 41, 60, 8),
    ("Edit", 1021, "", "ES_READONLY | " + EDIT, 70, 39, 123, 12),
    ("Static", 1005, "", "SS_ETCHEDHORZ | WS_CHILD | WS_VISIBLE", 7, 58, 186, 1),
    ("Button", 1012, "&Shared box", "BS_AUTOCHECKBOX | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 7, 66, 120, 10),
    ("Button", 1024, "&Require password:", "BS_AUTOCHECKBOX | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 7, 82, 120, 10),
    ("Static", 1014, "Password:", LABEL, 17, 100, 50, 8),
    ("Edit", 1017, "", "ES_PASSWORD | " + EDIT, 70, 98, 123, 12),
    ("Button", 1, "OK", DEFBUTTON, 89, 122, 50, 14),
    ("Button", 2, "Cancel", BUTTON, 143, 122, 50, 14),
])

# Envelope Mode: the printer's picture (131 x 123 units, the 200 x 200 pixels of the 3D
# library's bitmap) between the caption text and the instruction.
ENVELOPE = (145, 265, [
    ("Static", 1028, "Device image:", LABEL, 7, 7, 131, 8),
    # The picture area: a hidden frame whose place the prompt paints into.
    ("Static", 1026, "", "SS_BLACKRECT | WS_CHILD", 7, 18, 131, 123),
    ("Static", 1027, "", LABEL, 7, 147, 131, 92),
    ("Button", 1, "OK", DEFBUTTON, 34, 245, 50, 14),
    ("Button", 2, "Cancel", BUTTON, 88, 245, 50, 14),
])

WESTERN = (1033, 8, "Microsoft Sans Serif")
VISTA = (1033, 8, "Segoe UI")
RTL = (1037, 8, "Microsoft Sans Serif")
JAPANESE = (1041, 9, "\uff2d\uff33 \u30b4\u30b7\u30c3\u30af")
KOREAN = (1042, 9, "\uad74\ub9bc")
SIMPLIFIED = (2052, 9, "\u5b8b\u4f53")
TRADITIONAL = (1028, 9, "\u65b0\u7d30\u660e\u9ad4")

# id, form, language group, mirrored, buttons swapped, caption, what the template serves.
TEMPLATES = [
    (105, CODE_FORM, RTL, True, False, "Print Options", "code and login, right-to-left languages"),
    (106, CODE_FORM, JAPANESE, False, False, "Print Options", "code and login, Japanese"),
    (107, CODE_FORM, KOREAN, False, False, "Print Options", "code and login, Korean"),
    (108, CODE_FORM, SIMPLIFIED, False, False, "Print Options", "code and login, simplified Chinese"),
    (109, CODE_FORM, TRADITIONAL, False, False, "Print Options", "code and login, traditional Chinese"),
    (110, CODE_FORM, WESTERN, False, False, "Print Options", "code and login, other languages"),
    (153, CODE_FORM, VISTA, False, False, "Print Options", "code and login, Windows Vista or later"),
    (120, LIST_FORM, WESTERN, False, False, "Print Options", "code list, other languages"),
    (121, LIST_FORM, JAPANESE, False, False, "Print Options", "code list, Japanese"),
    (122, LIST_FORM, KOREAN, False, False, "Print Options", "code list, Korean"),
    (123, LIST_FORM, TRADITIONAL, False, False, "Print Options", "code list, traditional Chinese"),
    (124, LIST_FORM, SIMPLIFIED, False, False, "Print Options", "code list, simplified Chinese"),
    (157, LIST_FORM, VISTA, False, False, "Print Options", "code list, Windows Vista or later"),
    (168, LIST_FORM, RTL, True, True, "Print Options", "code list, right-to-left languages, Cancel left of OK"),
    (125, BOX_NUMBER, WESTERN, False, False, "Custom Box", "box number, other languages"),
    (126, BOX_NUMBER, JAPANESE, False, False, "Custom Box", "box number, Japanese"),
    (127, BOX_NUMBER, KOREAN, False, False, "Custom Box", "box number, Korean"),
    (128, BOX_NUMBER, SIMPLIFIED, False, False, "Custom Box", "box number, simplified Chinese"),
    (129, BOX_NUMBER, TRADITIONAL, False, False, "Custom Box", "box number, traditional Chinese"),
    (130, BOX_NUMBER, RTL, True, False, "Custom Box", "box number, right-to-left languages"),
    (154, BOX_NUMBER, VISTA, False, False, "Custom Box", "box number, Windows Vista or later"),
    (132, BOX_LIST, JAPANESE, False, False, "Custom Box", "box list, Japanese"),
    (133, BOX_LIST, WESTERN, False, False, "Custom Box", "box list, other languages"),
    (134, BOX_LIST, KOREAN, False, False, "Custom Box", "box list, Korean"),
    (135, BOX_LIST, SIMPLIFIED, False, False, "Custom Box", "box list, simplified Chinese"),
    (136, BOX_LIST, TRADITIONAL, False, False, "Custom Box", "box list, traditional Chinese"),
    (137, BOX_LIST, RTL, True, False, "Custom Box", "box list, right-to-left languages"),
    (156, BOX_LIST, VISTA, False, False, "Custom Box", "box list, Windows Vista or later"),
    (138, BOX_NEW, JAPANESE, False, False, "Custom Box", "new box, Japanese"),
    (139, BOX_NEW, WESTERN, False, False, "Custom Box", "new box, other languages"),
    (140, BOX_NEW, KOREAN, False, False, "Custom Box", "new box, Korean"),
    (141, BOX_NEW, TRADITIONAL, False, False, "Custom Box", "new box, traditional Chinese"),
    (142, BOX_NEW, SIMPLIFIED, False, False, "Custom Box", "new box, simplified Chinese"),
    (143, BOX_NEW, RTL, True, False, "Custom Box", "new box, right-to-left languages"),
    (155, BOX_NEW, VISTA, False, False, "Custom Box", "new box, Windows Vista or later"),
    (161, ENVELOPE, WESTERN, False, False, "Envelope Mode", "Envelope Mode, other languages"),
    (162, ENVELOPE, JAPANESE, False, False, "Envelope Mode", "Envelope Mode, Japanese"),
    (163, ENVELOPE, VISTA, False, False, "Envelope Mode", "Envelope Mode, Windows Vista or later"),
    (164, ENVELOPE, RTL, True, True, "Envelope Mode", "Envelope Mode, right-to-left languages, OK and Cancel swapped"),
    (165, ENVELOPE, KOREAN, False, False, "Envelope Mode", "Envelope Mode, Korean (not chosen: Korean takes 161)"),
    (166, ENVELOPE, SIMPLIFIED, False, False, "Envelope Mode", "Envelope Mode, simplified Chinese (not chosen)"),
    (167, ENVELOPE, TRADITIONAL, False, False, "Envelope Mode", "Envelope Mode, traditional Chinese (not chosen)"),
]


def controls(form, swapped):
    out = []
    places = {c[1]: (c[4], c[5]) for c in form[2] if c[1] in (1, 2)}
    for cls, cid, text, style, x, y, w, h in form[2]:
        if swapped and cid in (1, 2):
            x, y = places[2 if cid == 1 else 1]
        out.append('control %s %d "%s" %s %d %d %d %d' % (cls, cid, text, style, x, y, w, h))
    return out


for tid, form, group, mirrored, swapped, caption, why in TEMPLATES:
    language, size, face = group
    lines = ["// The print-time prompt: " + why + ".",
             "dialogex %d language %d" % (tid, language),
             "style " + STYLE]
    if mirrored:
        lines.append("exstyle WS_EX_LAYOUTRTL | WS_EX_RTLREADING")
    lines += ['caption "%s"' % caption,
              'font %d "%s" 400 0 1' % (size, face),
              "rect 0 0 %d %d" % (form[0], form[1])]
    lines += controls(form, swapped)
    lines.append("end")
    with open("dialogs/%d.dlg" % tid, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
