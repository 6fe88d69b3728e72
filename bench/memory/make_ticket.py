#!/usr/bin/env python3
"""Writes a print ticket of N features (default 200,000: about 13 MB) for the memory and time
of `qvticket PRINTER validate`, which should grow in step with N.

Kinds of feature (--kind):
  foreign  a namespace of their own, one option each: the validation removes every one, the
           conversion reads past none of them (they are gone);
  keyword  names of the PrintSchema keyword namespace the printer does not have: they stay,
           and every reader of the conversion walks past all of them.
usage: make_ticket.py [--kind foreign|keyword] [N] OUT"""
import sys

args = sys.argv[1:]
kind = "foreign"
if len(args) >= 2 and args[0] == "--kind":
    kind = args[1]
    args = args[2:]
if kind not in ("foreign", "keyword") or not 1 <= len(args) <= 2:
    sys.exit(__doc__)
count = int(args[0]) if len(args) == 2 else 200000
prefix = "ex" if kind == "foreign" else "psk"
with open(args[-1], "w") as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<psf:PrintTicket xmlns:psf="http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework"'
            ' xmlns:psk="http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords"'
            ' xmlns:ex="http://example.com/features" version="1">\n')
    for i in range(count):
        f.write('<psf:Feature name="%s:F%d"><psf:Option name="%s:On"/></psf:Feature>\n' % (prefix, i, prefix))
    f.write('</psf:PrintTicket>\n')
