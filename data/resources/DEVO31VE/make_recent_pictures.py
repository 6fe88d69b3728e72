#!/usr/bin/python3
"""Draws the Recently Used page's four list pictures (165 to 168) into pngs/.

24 x 24 on the teal (0, 128, 128) of the first stored pixel, which the page masks: 165 a grey
printer without paper or lamp (unlisted model, no answer), 166 with paper and a green lamp
(listed, answered or not tested), 167 without paper, with the lamp (unlisted, answered or not
tested), 168 with paper, without the lamp (listed, no answer). Uses the canvas of the
favourites' pictures. Run it again after changing a picture here; the files are committed.
"""
from make_favorites_pictures import Canvas, GREY, INK, PAPER, TEAL

LAMP = (60, 200, 90)
DARK = (110, 112, 120)


def recent_printer(name, paper, lamp, body):
    c = Canvas(24, 24, TEAL)
    if paper:
        c.box(7, 2, 16, 8, PAPER, INK)
    c.box(2, 8, 21, 16, body, INK)
    if lamp:
        c.rect(16, 10, 18, 11, LAMP)
    if paper:
        c.box(6, 15, 17, 21, PAPER, INK)
        c.rect(8, 18, 15, 18, INK)
    c.save(name)


def main():
    recent_printer("165.png", False, False, DARK)
    recent_printer("166.png", True, True, GREY)
    recent_printer("167.png", False, True, GREY)
    recent_printer("168.png", True, False, GREY)


if __name__ == "__main__":
    main()
