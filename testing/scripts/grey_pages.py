"""Turns the reference pages OUT-N.png that `qvprint --reference OUT.png` wrote grey, as a
monochrome printer prints them (the luma of ITU-R 601, PIL's "L" mode; the driver's own grey
differs from it by a few levels, well inside pagecmp's tolerance).

    grey_pages.py OUT.png
"""
import glob
import os
import sys

from PIL import Image

stem, ext = os.path.splitext(sys.argv[1])
pages = glob.glob(glob.escape(stem) + "-*" + ext)
if not pages:
    sys.exit(f"grey_pages.py: no pages {stem}-N{ext}")
for page in pages:
    Image.open(page).convert("L").convert("RGB").save(page)
