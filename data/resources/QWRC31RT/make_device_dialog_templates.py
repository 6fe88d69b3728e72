#!/usr/bin/python3
"""Writes the templates of the Device Settings tab's dialogs: Compatibility Settings (205, and
231 for right-to-left languages), Form to Tray Assignment (375), PDL Settings (200, 11094), the
plug-in frame (3101), Punch Unit Settings (206, 226) and User Settings (203, 225). The texts are
replaced by the dialogs' own at run time. Run it in this folder:
/usr/bin/python3 make_device_dialog_templates.py."""

MODAL = "DS_SETFONT | DS_MODALFRAME | DS_CONTEXTHELP | WS_POPUP | WS_CAPTION | WS_SYSMENU"
CHECK = "BS_AUTOCHECKBOX | WS_CHILD | WS_VISIBLE | WS_TABSTOP"
RADIO = "BS_AUTORADIOBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP"
PUSH = "BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP"
OK = "BS_DEFPUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP"
LABEL = "SS_LEFT | WS_CHILD | WS_VISIBLE"
HIDDEN_GROUP = "BS_GROUPBOX | WS_CHILD"
GROUP = "BS_GROUPBOX | WS_CHILD | WS_VISIBLE"
FRAME = "SS_ETCHEDHORZ | WS_CHILD | WS_VISIBLE"
EDIT = "ES_AUTOHSCROLL | WS_BORDER | WS_CHILD | WS_VISIBLE | WS_TABSTOP"

# The check boxes stand in the order the dialog arranges them: face-up, face-down, colour,
# collation, combined lists, manual duplex; the dialog closes the gaps of those it hides.
COMPATIBILITY = [
    ("Button", 1744, "Media source enumeration", HIDDEN_GROUP, 4, 2, 252, 108),
    ("Static", 1030, "Media source enumeration", LABEL, 7, 6, 150, 8),
    ("ListBox", 1192, "", "LBS_NOTIFY | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_VSCROLL | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 7, 17, 246, 66),
    ("Static", 1745, "Enumerated value:", LABEL, 7, 91, 70, 8),
    ("Edit", 1508, "", "ES_NUMBER | " + EDIT, 80, 89, 44, 12),
    ("Button", 1016, "A&pply", "BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_TABSTOP", 130, 88, 50, 14),
    ("Static", 1031, "", FRAME, 7, 108, 246, 1),
    ("Button", 1803, "&Disable face-up reverse page order", CHECK, 7, 114, 246, 10),
    ("Button", 1805, "Disable face-down reverse page order", CHECK, 7, 128, 246, 10),
    ("Button", 1804, "Disable Color", CHECK, 7, 142, 246, 10),
    ("Button", 1806, "&Ignore application collation", CHECK, 7, 156, 246, 10),
    ("Button", 4104, "Combine source and &media type lists", CHECK, 7, 170, 246, 10),
    ("Button", 1807, "&Enable manual duplex on network port", CHECK, 7, 184, 246, 10),
    ("Static", 1032, "", "SS_ETCHEDHORZ | WS_CHILD", 7, 198, 246, 1),
    ("Button", 1339, "Re&set", PUSH, 7, 202, 50, 14),
    ("Button", 1, "OK", OK, 149, 202, 50, 14),
    ("Button", 2, "Cancel", PUSH, 203, 202, 50, 14),
]

FORM_TO_TRAY = [
    ("SysTreeView32", 1503, "", "TVS_SHOWSELALWAYS | TVS_DISABLEDRAGDROP | WS_BORDER | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 7, 7, 150, 120),
    ("ListBox", 1192, "", "LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_VSCROLL | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 163, 7, 110, 120),
    ("Button", 1, "OK", OK, 169, 134, 50, 14),
    ("Button", 2, "Cancel", PUSH, 223, 134, 50, 14),
]

PDL = [
    ("Button", 1045, "", HIDDEN_GROUP, 4, 2, 192, 56),
    ("Static", 1021, "Select PDL:", LABEL, 7, 9, 60, 8),
    ("ComboBox", 1046, "", "CBS_DROPDOWNLIST | WS_VSCROLL | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 70, 7, 123, 16),
    ("Button", 1255, "&GDI compatible mode", CHECK, 7, 26, 120, 10),
    ("Button", 1016, "&Settings...", PUSH, 143, 40, 50, 14),
    ("Button", 1, "OK", OK, 89, 62, 50, 14),
    ("Button", 2, "Cancel", PUSH, 143, 62, 50, 14),
]

PLUGIN_FRAME = [
    ("Button", 1, "OK", OK, 100, 60, 50, 14),
    ("Button", 2, "Cancel", PUSH, 154, 60, 50, 14),
]

PUNCH = [
    ("Button", 1742, "", HIDDEN_GROUP, 4, 2, 162, 72),
    ("Static", 1033, "Select punch unit type:", LABEL, 7, 7, 150, 8),
    ("Button", 1741, "&None", "BS_AUTORADIOBUTTON | WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP", 15, 20, 140, 10),
    ("Button", 1011, "&2 hole", RADIO, 15, 33, 140, 10),
    ("Button", 1426, "2 && &3 hole", RADIO, 15, 46, 140, 10),
    ("Button", 1427, "2 && &4 hole", RADIO, 15, 59, 140, 10),
    ("Button", 1, "OK", OK, 62, 80, 50, 14),
    ("Button", 2, "Cancel", PUSH, 116, 80, 50, 14),
]

# The output-language group is laid out but hidden by the dialog, which moves the rows below it
# up; the language group goes for the users who get no language preference.
USER = [
    ("Button", 1023, "Identification", GROUP, 7, 4, 206, 46),
    ("Static", 1583, "", "SS_ETCHEDHORZ | WS_CHILD", 12, 48, 196, 1),
    ("Static", 1137, "User name:", LABEL, 14, 17, 60, 8),
    ("Edit", 1164, "", EDIT, 78, 15, 128, 12),
    ("Static", 1163, "Department:", LABEL, 14, 33, 60, 8),
    ("Edit", 1061, "", EDIT, 78, 31, 128, 12),
    ("Button", 1045, "Page Description Language", HIDDEN_GROUP, 7, 54, 206, 40),
    ("Static", 1039, "Page Description Language", "SS_LEFT | WS_CHILD", 14, 62, 120, 8),
    ("Static", 1021, "Select PDL:", "SS_LEFT | WS_CHILD", 14, 75, 50, 8),
    ("ComboBox", 1046, "", "CBS_DROPDOWNLIST | WS_VSCROLL | WS_CHILD | WS_TABSTOP", 66, 73, 80, 16),
    ("Button", 1255, "&GDI compatible mode", "BS_AUTOCHECKBOX | WS_CHILD | WS_TABSTOP", 14, 86, 100, 8),
    ("Button", 1016, "&Settings...", "BS_PUSHBUTTON | WS_CHILD | WS_TABSTOP", 150, 72, 56, 14),
    ("Static", 1026, "", "SS_ETCHEDHORZ | WS_CHILD", 12, 92, 196, 1),
    ("Button", 1022, "Units", GROUP, 7, 98, 206, 28),
    ("Static", 1793, "", "SS_ETCHEDHORZ | WS_CHILD", 12, 98, 196, 1),
    ("Static", 1027, "", "SS_ETCHEDHORZ | WS_CHILD", 12, 124, 196, 1),
    ("Button", 1092, "&Inches", "BS_AUTORADIOBUTTON | WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP", 14, 110, 80, 10),
    ("Button", 1796, "&Millimeters", RADIO, 100, 110, 90, 10),
    ("Button", 1024, "Language preference", GROUP, 7, 130, 206, 32),
    ("Button", 1841, "", HIDDEN_GROUP, 7, 130, 206, 32),
    ("Button", 1837, "", "BS_AUTOCHECKBOX | WS_CHILD | WS_TABSTOP", 14, 150, 10, 8),
    ("Static", 1028, "", "SS_ETCHEDHORZ | WS_CHILD", 12, 160, 196, 1),
    ("Static", 1029, "Select language:", LABEL, 14, 144, 60, 8),
    ("ComboBox", 1337, "", "CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_CHILD | WS_VISIBLE | WS_TABSTOP", 78, 142, 128, 16),
    ("Static", 1031, "", "SS_ETCHEDHORZ | WS_CHILD", 12, 164, 196, 1),
    ("Button", 1256, "Simplified user interface", "BS_AUTOCHECKBOX | WS_CHILD | WS_TABSTOP", 7, 166, 150, 10),
    ("Button", 1, "OK", OK, 109, 168, 50, 14),
    ("Button", 2, "Cancel", PUSH, 163, 168, 50, 14),
]

DIALOGS = [
    (205, "Compatibility Settings", 260, 222, COMPATIBILITY, False, "Compatibility Settings: the sources' numbers and the compatibility switches"),
    (231, "Compatibility Settings", 260, 222, COMPATIBILITY, True, "Compatibility Settings for right-to-left languages: 205 mirrored"),
    (375, "Form to Tray Assignment", 280, 154, FORM_TO_TRAY, False, "Form to Tray Assignment: the installed trays and the forms they hold"),
    (200, "PDL Settings", 200, 82, PDL, False, "PDL Settings: the output language and the GDI-compatible mode"),
    (11094, "PDL Settings", 200, 82, PDL, True, "PDL Settings for right-to-left languages: 200 mirrored"),
    (3101, "", 210, 80, PLUGIN_FRAME, False, "The frame of a feature module's settings page: the page sizes it at run time"),
    (206, "Punch Unit Settings", 173, 100, PUNCH, False, "Punch Unit Settings: the punch unit fitted to a finisher"),
    (226, "Punch Unit Settings", 173, 100, PUNCH, True, "Punch Unit Settings for right-to-left languages: 206 mirrored"),
    (203, "User Settings", 220, 188, USER, False, "User Settings: names, units and the language preference"),
    (225, "User Settings", 220, 188, USER, True, "User Settings for right-to-left languages: 203 mirrored"),
]


def control_line(cls, cid, text, style, x, y, w, h):
    return 'control %s %d "%s" %s %d %d %d %d' % (cls, cid, text, style, x, y, w, h)


for tid, caption, width, height, controls, mirrored, why in DIALOGS:
    lines = ["// " + why + ".",
             "dialogex %d language 1033" % tid,
             "style " + MODAL]
    if mirrored:
        lines.append("exstyle WS_EX_LAYOUTRTL | WS_EX_RTLREADING")
    lines += ['caption "%s"' % caption, 'font 8 "MS Sans Serif" 400 0 1', "rect 0 0 %d %d" % (width, height)]
    for row in controls:
        lines.append(control_line(*row))
    lines.append("end")
    with open("dialogs/%d.dlg" % tid, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
