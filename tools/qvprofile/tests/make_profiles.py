#!/usr/bin/python3
"""Writes a profile file of the colour demo printer for the tests, from the file's published
layout: "Big" on A3 (paper 8) at 1200 dpi, and "Cards" on the first custom size "Card"
(1000 x 1500) with its custom-size list. usage: make_profiles.py FILE"""
import struct
import sys


def value(name, vtype, data):
    return struct.pack("<260sII", name.encode(), vtype, len(data)) + data


def profile(name, description, s1, s3):
    s4 = value("_Setup", 3, b"")
    head = struct.pack("<32sII512sIIIII128s", name.encode(), 2, 0x00FF00, description.encode(), 0,
                       len(s1), 0, len(s3), len(s4), b"QW 7655C MFP")
    return head + s1 + s3 + s4


big = profile("Big", "posters", struct.pack("<IiIiIi", 7, 8, 13, 1200, 16, 1200), b"")
card = b"Card".ljust(32, b"\0") + struct.pack("<II", 1000, 1500) + bytes(8)
cards = profile("Cards", "index cards", struct.pack("<Ii", 7, 296),
                value("JwCPSCount", 4, struct.pack("<I", 1)) + value("JwCPSData", 3, card))
header = struct.pack("<4sHHHHHH128s", b"QVP\0", 0, 0, 0x0103, 9, 2, 0, b"QW 7655C MFP")
open(sys.argv[1], "wb").write(header + big + cards)
