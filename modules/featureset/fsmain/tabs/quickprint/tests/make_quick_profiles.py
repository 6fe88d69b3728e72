#!/usr/bin/python3
"""Writes a profile file of the colour demo printer for the Quick Print sheet run, from the
file's published layout: "Single" with one page per sheet and "Four Up" with four.
usage: make_quick_profiles.py FILE"""
import struct
import sys

PAGES_PER_SHEET = 93  # the data item of the main section's page-layout fields (offset 500)


def profile(name, description, icon, pages):
    # pages per sheet, N-up margin, layout flags, layout order, reserved
    layout = struct.pack("<HHIHH", pages, 0, 0, 0, 0)
    s2 = struct.pack("<II", PAGES_PER_SHEET, len(layout)) + layout
    s4 = struct.pack("<260sII", b"_Setup", 3, 0)
    head = struct.pack("<32sII512sIIIII128s", name.encode(), icon, 0x00FF00, description.encode(), 0,
                       0, len(s2), 0, len(s4), b"QW 7655C MFP")
    return head + s2 + s4


profiles = profile("Single", "one page per sheet", 1, 1) + profile("Four Up", "four pages per sheet", 5, 4)
header = struct.pack("<4sHHHHHH128s", b"QVP\0", 0, 0, 0x0103, 9, 2, 0, b"QW 7655C MFP")
with open(sys.argv[1], "wb") as f:
    f.write(header + profiles)
