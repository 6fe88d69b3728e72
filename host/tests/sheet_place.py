#!/usr/bin/python3
"""Finds where a layout put each page of a document on a printed sheet, and composes the
expected picture of that place from the page's reference picture.

Every page of the test documents carries eight square marks of its own colour (page 1 blue,
2 red, 3 green, 4 magenta), two in each quarter of the page, at that quarter's corners: the
marks of a page, or of one quarter of it, bound the area that the layout scaled and moved.
Lines and fills are placed by the layout independently of the glyphs, so the marks say where
the page's text belongs; the text itself is black.

usage: sheet_place.py whole|quarter SHEET.png OUTDIR REF-1.png [REF-2.png ...]
  whole: each page lies whole on the sheet (1-up, scaling, N-up, booklet);
  quarter: the sheet holds one quarter of a page, enlarged (a 2 x 2 poster).
For every page found on the sheet it writes, for each quarter of the page under the page's
(or quarter's) marks, the sheet's and the composed picture's part around that quarter's text,
OUTDIR/pP-K-got.png and OUTDIR/pP-K-want.png (K from 1), and prints "P QUARTER TURN SCALE N":
QUARTER 0 for a whole page (a poster's proof sheet among them), else 1 to 4 in reading order,
and N the number of text parts written.
Exits 2 on unreadable input.
"""
import sys
from PIL import Image, ImageChops

COLOURS = [(0, 0, 255), (255, 0, 0), (0, 255, 0), (255, 0, 255)]


def mask_of(img, colour):
    """1 where a pixel is the page colour give or take what a reader's rounding makes of it."""
    bands = img.split()
    parts = [b.point(lambda v: 255 if v >= 150 else 0) if c else b.point(lambda v: 255 if v < 100 else 0)
             for b, c in zip(bands, colour)]
    m = parts[0]
    for p in parts[1:]:
        m = ImageChops.multiply(m, p)
    return m


def boxes_of(img, colour):
    """The page's whole marks box and its four quarter boxes (reading order), or None."""
    m = mask_of(img, colour)
    whole = m.getbbox()
    if whole is None:
        return None, []
    cx, cy = (whole[0] + whole[2]) // 2, (whole[1] + whole[3]) // 2
    quarters = []
    for area in ((whole[0], whole[1], cx, cy), (cx, whole[1], whole[2], cy),
                 (whole[0], cy, cx, whole[3]), (cx, cy, whole[2], whole[3])):
        b = m.crop(area).getbbox()
        quarters.append(None if b is None else (b[0] + area[0], b[1] + area[1], b[2] + area[0], b[3] + area[1]))
    return whole, quarters


def text_parts(want, got, area, split):
    """The boxes around the black ink of either picture in each quarter of area (the marks'
    box; the whole area unless split): the share of differing pixels is counted where the text
    is, not over blank paper. A page's text keeps to its quarters; a quarter's does not."""
    def ink(im):  # black: no channel bright (the marks are bright in one or two)
        r, g, b = im.split()
        return ImageChops.lighter(ImageChops.lighter(r, g), b).point(lambda v: 255 if v < 128 else 0)
    both = ImageChops.lighter(ink(want), ink(got))
    cx, cy = (area[0] + area[2]) // 2, (area[1] + area[3]) // 2
    parts = []
    quarters = ((area[0], area[1], cx, cy), (cx, area[1], area[2], cy), (area[0], cy, cx, area[3]),
                (cx, cy, area[2], area[3]))
    for q in quarters if split else (area,):
        b = both.crop(q).getbbox()
        if b is not None:
            parts.append((max(0, q[0] + b[0] - 3), max(0, q[1] + b[1] - 3),
                          min(want.width, q[0] + b[2] + 3), min(want.height, q[1] + b[3] + 3)))
    return parts


def moved(box, dx, dy):
    return (box[0] + dx, box[1] + dy, box[2] + dx, box[3] + dy)


def ink_difference(a, b):
    """A quick measure of how unlike two pictures of one size are (to choose among placements)."""
    d = ImageChops.difference(a.convert('L'), b.convert('L')).point(lambda v: 255 if v > 96 else 0)
    return sum(d.histogram()[255:])


def main(argv):
    if len(argv) < 5 or argv[1] not in ('whole', 'quarter'):
        print(__doc__, file=sys.stderr)
        return 2
    mode, sheet_path, out = argv[1], argv[2], argv[3]
    try:
        sheet = Image.open(sheet_path).convert('RGB')
        refs = [Image.open(p).convert('RGB') for p in argv[4:]]
    except OSError as e:
        print(f'sheet_place.py: {e}', file=sys.stderr)
        return 2
    for page, ref in enumerate(refs, 1):
        colour = COLOURS[(page - 1) % len(COLOURS)]
        got_whole, _ = boxes_of(sheet, colour)
        if got_whole is None:
            continue
        best = None
        for turn in (0, 90, 180, 270):
            turned = ref.rotate(turn, expand=True)
            want_whole, want_quarters = boxes_of(turned, colour)
            if want_whole is None:
                continue
            # A poster's proof sheet shows the whole page.
            candidates = [(0, want_whole)] + ([] if mode == 'whole' else
                                              [(q + 1, b) for q, b in enumerate(want_quarters) if b is not None])
            for quarter, k in candidates:
                kw, kh = k[2] - k[0], k[3] - k[1]
                gw, gh = got_whole[2] - got_whole[0], got_whole[3] - got_whole[1]
                if kw <= 0 or kh <= 0:
                    continue
                sx, sy = gw / kw, gh / kh
                # A placement that stretches one way more than the other is not the layout's.
                if abs(sx - sy) > 0.03 * max(sx, sy):
                    continue
                s = (sx + sy) / 2
                scaled = turned.resize((max(1, round(turned.width * s)), max(1, round(turned.height * s))),
                                       Image.LANCZOS)
                want = Image.new('RGB', sheet.size, 'white')
                want.paste(scaled, (round(got_whole[0] - k[0] * s), round(got_whole[1] - k[1] * s)))
                area = (max(0, got_whole[0] - 2), max(0, got_whole[1] - 2),
                        min(sheet.width, got_whole[2] + 2), min(sheet.height, got_whole[3] + 2))
                score = ink_difference(want.crop(area), sheet.crop(area))
                if best is None or score < best[0]:
                    best = (score, quarter, turn, s, want, area)
        if best is None:
            print(f'{page} - - - 0')
            continue
        _, quarter, turn, s, want, area = best
        parts = text_parts(want, sheet, area, quarter == 0)
        for k, box in enumerate(parts, 1):
            got = sheet.crop(box)
            # The marks place a page to a pixel or two, more under a large scale: each part of
            # the composed picture is taken where it meets the sheet best within 3 pixels. A
            # glyph of the wrong size meets it nowhere.
            shifted = min(((ink_difference(want.crop(moved(box, dx, dy)), got), dx, dy)
                           for dx in range(-3, 4) for dy in range(-3, 4)))
            want.crop(moved(box, shifted[1], shifted[2])).save(f'{out}/p{page}-{k}-want.png')
            got.save(f'{out}/p{page}-{k}-got.png')
        print(f'{page} {quarter} {turn} {s:.4f} {len(parts)}')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
