#!/usr/bin/python3
"""Writes the Edit Quick Print dialog's templates: dialogs/11182.dlg, and dialogs/11197.dlg for
the right-to-left languages (the same controls, laid out mirror-wise). The four arrow buttons
carry no text: the dialog draws their pictures (bitmaps 2512 to 2519) over them. The texts are
replaced at run time.
Run it in this folder: /usr/bin/python3 make_quickprint_edit_templates.py."""

LABEL = "SS_LEFT | WS_CHILD | WS_VISIBLE"
LIST = "LBS_NOTIFY | LBS_EXTENDEDSEL | WS_VSCROLL | WS_BORDER | WS_CHILD | WS_VISIBLE | WS_TABSTOP"
ARROW = "BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP"
PUSH = "BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP"

# (class, id, text, style, x, y, width, height): the available groups on the left with the add
# and remove buttons beside them, the chosen ones on the right with the move buttons.
CONTROLS = [
    ("Static", 5125, "Available controls:", LABEL, 7, 7, 100, 8),
    ("ListBox", 1192, "", LIST + " | WS_GROUP", 7, 18, 100, 100),
    ("Button", 1016, "", ARROW, 114, 38, 26, 20),
    ("Button", 1017, "", ARROW, 114, 64, 26, 20),
    ("Static", 5123, "Selected controls:", LABEL, 147, 7, 100, 8),
    ("ListBox", 1117, "", LIST, 147, 18, 100, 100),
    ("Button", 1018, "", ARROW, 254, 38, 26, 20),
    ("Button", 1019, "", ARROW, 254, 64, 26, 20),
    ("Button", 3, "&Reset", PUSH, 7, 128, 56, 14),
    ("Button", 1, "&OK", "BS_DEFPUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 170, 128, 52, 14),
    ("Button", 2, "&Cancel", PUSH, 228, 128, 52, 14),
]

for tid, mirrored, why in ((11182, False, "Edit Quick Print: the groups of the icon bar and their order."),
                           (11197, True, "Edit Quick Print for right-to-left languages: 11182 mirrored.")):
    lines = ["// " + why,
             "dialogex %d language 1033" % tid,
             "style DS_SETFONT | DS_MODALFRAME | DS_CONTEXTHELP | WS_POPUP | WS_CAPTION | WS_SYSMENU"]
    if mirrored:
        lines.append("exstyle WS_EX_LAYOUTRTL | WS_EX_RTLREADING")
    lines += ['caption "Edit Quick Print"',
              'font 8 "MS Sans Serif" 400 0 1',
              "rect 0 0 287 150"]
    lines += ['control %s %d "%s" %s %d %d %d %d' % c for c in CONTROLS]
    lines.append("end")
    with open("dialogs/%d.dlg" % tid, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
