#!/usr/bin/python3
"""Draw Delvaro's sprite sheet and write it to assets/sprites.bmp.

Run by hand from anywhere with Debian's Python, which carries Pillow
(package python3-pil):

    /usr/bin/python3 tools/art/make_sprites.py

A `python3` found first on PATH (e.g. a pyenv one) usually has no Pillow, so
call /usr/bin/python3 explicitly.

The sheet is 120 x 180 pixels: 24 sprites of 30 x 30 in 4 columns and 6 rows,
each named by the pixel position of its top-left corner:

    row   0            30            60            90
    0     yellow beetle: down        right         up            left
    30    olive blob:    down        right         up            left
    60    miner:         down        right         up            left
    90    wall (red)     boulder       extra life    black tile
    120   diamond        boulder+fire  bomb          diamond+fire
    150   blast debris   brick         bomb box      earth

Every sprite is an opaque square on black: the game copies it over a whole
cell. The black tile (90, 90) is exactly 0, 0, 0 in all its pixels.

Shapes are drawn at 8x size and box-filtered down, which gives clean edges at
30 x 30; the speckled textures (earth, debris) are set pixel by pixel with a
fixed random seed, so every run writes the same file. The output is a plain
uncompressed 24-bit BMP. With --preview PATH a 4x nearest-neighbour copy of
the sheet is written too, for looking at.
"""

import argparse
import os
import random
import sys

from PIL import Image, ImageDraw, ImageOps

CELL = 30
SS = 8  # supersampling factor for the vector-drawn sprites
BIG = CELL * SS
BLACK = (0, 0, 0)

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import cell_kinds  # noqa: E402


def cell(name):
    """Column and row in the sheet of the sprite a kind of cell is drawn with
    when a level is built, as the game's table of cell kinds places it."""
    x, y = cell_kinds.BY_NAME[name].sprite
    return x // CELL, y // CELL


# --------------------------------------------------------------------------
# A drawing surface in cell units (0 ... 30), rendered at SS x resolution.
# --------------------------------------------------------------------------

class Pad:
    def __init__(self):
        self.img = Image.new("RGB", (BIG, BIG), BLACK)
        self.d = ImageDraw.Draw(self.img)

    @staticmethod
    def _box(box):
        x0, y0, x1, y1 = box
        return (round(x0 * SS), round(y0 * SS), round(x1 * SS) - 1, round(y1 * SS) - 1)

    @staticmethod
    def _pts(pts):
        return [(round(x * SS), round(y * SS)) for x, y in pts]

    def ellipse(self, box, fill):
        self.d.ellipse(self._box(box), fill=fill)

    def rect(self, box, fill):
        self.d.rectangle(self._box(box), fill=fill)

    def rrect(self, box, r, fill):
        self.d.rounded_rectangle(self._box(box), radius=round(r * SS), fill=fill)

    def poly(self, pts, fill):
        self.d.polygon(self._pts(pts), fill=fill)

    def line(self, pts, fill, width):
        w = max(1, round(width * SS))
        self.d.line(self._pts(pts), fill=fill, width=w, joint="curve")
        # round caps so thick strokes do not end in hard corners
        r = w / 2
        for x, y in self._pts([pts[0], pts[-1]]):
            self.d.ellipse((x - r, y - r, x + r - 1, y + r - 1), fill=fill)

    def arc(self, box, start, end, fill, width):
        self.d.arc(self._box(box), start, end, fill=fill, width=max(1, round(width * SS)))

    def clipped(self, mask_draw, paint):
        """Run paint(Pad) on a copy and keep its result only inside the mask
        drawn by mask_draw(Pad-like on an L image)."""
        layer = Pad()
        layer.img = self.img.copy()
        layer.d = ImageDraw.Draw(layer.img)
        paint(layer)
        mask = Mask()
        mask_draw(mask)
        self.img.paste(layer.img, (0, 0), mask.img)

    def paste(self, other, mask=None):
        self.img.paste(other.img, (0, 0), mask.img if mask else None)

    def mirrored(self):
        p = Pad()
        p.img = ImageOps.mirror(self.img)
        p.d = ImageDraw.Draw(p.img)
        return p

    def render(self):
        return self.img.resize((CELL, CELL), Image.BOX)


class Mask(Pad):
    def __init__(self):
        self.img = Image.new("L", (BIG, BIG), 0)
        self.d = ImageDraw.Draw(self.img)


def shade(c, f):
    """Scale a colour toward black (f < 1) or toward white (f > 1)."""
    if f <= 1:
        return tuple(max(0, min(255, round(v * f))) for v in c)
    t = f - 1
    return tuple(max(0, min(255, round(v + (255 - v) * t))) for v in c)


# --------------------------------------------------------------------------
# Yellow enemy: a beetle. Front view shows its eyes and pincers, the back
# view only the split wing-case, the side view its profile with one eye.
# --------------------------------------------------------------------------

BEETLE = (244, 214, 24)
BEETLE_DARK = (176, 140, 0)
BEETLE_LIGHT = (255, 246, 150)
BEETLE_LEG = (120, 90, 0)
BEETLE_HEAD = (150, 104, 0)
INK = (20, 16, 8)


def beetle_legs_front(p):
    for y, dx in ((11, 0), (17, 1), (23, 0)):
        p.line([(7, y), (3 - dx, y - 2), (1.5, y + 1)], BEETLE_LEG, 1.4)
        p.line([(23, y), (27 + dx, y - 2), (28.5, y + 1)], BEETLE_LEG, 1.4)


def beetle_antennae_top(p):
    p.line([(12, 7), (10, 3.5), (7, 2)], BEETLE_LEG, 1.2)
    p.line([(18, 7), (20, 3.5), (23, 2)], BEETLE_LEG, 1.2)
    p.ellipse((6, 1, 8.5, 3.5), BEETLE_DARK)
    p.ellipse((21.5, 1, 24, 3.5), BEETLE_DARK)


def yellow_down():
    p = Pad()
    beetle_legs_front(p)
    beetle_antennae_top(p)
    # shell
    p.ellipse((5, 5, 25, 27), BEETLE_DARK)
    p.ellipse((5.5, 5, 24.5, 25.5), BEETLE)
    p.ellipse((8, 6.5, 14, 10.5), BEETLE_LIGHT)
    # head poking out of the shell toward the viewer
    p.arc((5.5, 5, 24.5, 22), 20, 160, BEETLE_DARK, 1.0)
    p.ellipse((8.5, 12, 21.5, 24.5), BEETLE_HEAD)
    p.ellipse((10, 12.5, 16, 15), shade(BEETLE_HEAD, 1.25))
    # big eyes looking at the player
    for x in (9.5, 15.5):
        p.ellipse((x, 13, x + 5, 19), (255, 255, 255))
        p.ellipse((x + 1.5, 15.5, x + 3.5, 18.5), INK)
    # pincers
    p.line([(12, 22.5), (10, 25.5), (12.5, 28.5)], INK, 1.6)
    p.line([(18, 22.5), (20, 25.5), (17.5, 28.5)], INK, 1.6)
    return p


def yellow_up():
    p = Pad()
    beetle_legs_front(p)
    # antennae stick out over the head, seen from behind
    p.line([(13, 25), (11, 27), (8, 28.5)], BEETLE_LEG, 1.2)
    p.line([(17, 25), (19, 27), (22, 28.5)], BEETLE_LEG, 1.2)
    p.ellipse((5, 3, 25, 26), BEETLE_DARK)
    p.ellipse((5.5, 3, 24.5, 24.5), BEETLE)
    # wing cases split down the middle, with spots
    p.line([(15, 8.5), (15, 25)], INK, 1.2)
    p.ellipse((7.5, 5, 13, 9), BEETLE_LIGHT)
    p.rrect((10, 3.3, 20, 8.5), 2.5, BEETLE_DARK)
    for box in ((9, 12, 12.5, 15.5), (17.5, 12, 21, 15.5), (10, 18, 13, 21), (17, 18, 20, 21)):
        p.ellipse(box, INK)
    return p


def yellow_right():
    p = Pad()
    # legs underneath
    for x in (9, 14, 19):
        p.line([(x, 20), (x - 2.5, 24), (x - 1, 27.5)], BEETLE_LEG, 1.4)
        p.line([(x + 1, 20), (x + 3, 24.5), (x + 4.5, 27.5)], BEETLE_LEG, 1.2)
    # antenna reaching forward
    p.line([(24, 11), (26.5, 7), (29, 6)], BEETLE_LEG, 1.2)
    p.ellipse((27.5, 4.8, 29.8, 7.2), BEETLE_DARK)
    # body
    p.ellipse((2, 8, 23, 24), BEETLE_DARK)
    p.ellipse((2.5, 8, 22.5, 22.5), BEETLE)
    p.ellipse((5, 9.5, 12, 13), BEETLE_LIGHT)
    p.arc((2.5, 8, 22.5, 30), 190, 330, INK, 1.0)
    # head
    p.ellipse((18, 10, 28, 21), BEETLE_HEAD)
    p.ellipse((19.5, 11, 25.5, 17), (255, 255, 255))
    p.ellipse((22.5, 12.5, 25, 16), INK)
    # pincer
    p.line([(26, 19), (29, 20), (27.5, 22.5)], INK, 1.5)
    return p


# --------------------------------------------------------------------------
# Olive enemy: a slime blob with no legs. Body is olive (128, 128, 0).
# --------------------------------------------------------------------------

OLIVE = (128, 128, 0)
OLIVE_DARK = (78, 78, 0)
OLIVE_LIGHT = (186, 186, 60)
OLIVE_GLINT = (226, 226, 150)


def blob_outline(lean=0.0):
    """Dome with a wavy foot; lean shifts the top toward +x."""
    top = [(15 + lean, 3)]
    right = [(21 + lean, 4.5), (25 + lean * 0.6, 9), (27 + lean * 0.3, 16), (28, 22)]
    foot = [(28.5, 26), (26, 28), (23, 26.5), (20, 28.5), (16.5, 26.8), (13, 28.5),
            (9.5, 26.8), (6.5, 28.5), (3.5, 27.5), (1.5, 25.5)]
    left = [(2, 22), (3 + lean * 0.3, 16), (5 + lean * 0.6, 9), (9 + lean, 4.5)]
    return top + right + foot + left


def blob_body(p, lean=0.0):
    pts = blob_outline(lean)
    p.poly(pts, OLIVE_DARK)
    inner = [(x - (x - 15) * 0.06 - 0.3, y - (y - 16) * 0.06 - 0.6) for x, y in pts]
    p.poly(inner, OLIVE)


def olive_down():
    p = Pad()
    blob_body(p)
    p.ellipse((6.5, 6, 12, 10), OLIVE_LIGHT)
    p.ellipse((7.5, 6.8, 9.5, 8.5), OLIVE_GLINT)
    # eyes with heavy brows, looking at the player
    for x in (8, 16.5):
        p.ellipse((x, 11, x + 5.5, 17.5), (255, 255, 255))
        p.ellipse((x + 1.8, 13.5, x + 4.2, 17), INK)
    p.poly([(7.5, 10.5), (13.5, 12), (13.5, 10.5), (8, 9)], OLIVE_DARK)
    p.poly([(22.5, 10.5), (16.5, 12), (16.5, 10.5), (22, 9)], OLIVE_DARK)
    # grinning mouth with two fangs
    p.poly([(9, 20), (21, 20), (19, 24), (11, 24)], INK)
    p.poly([(11, 20), (13, 20), (12, 22.5)], (255, 255, 255))
    p.poly([(17, 20), (19, 20), (18, 22.5)], (255, 255, 255))
    return p


def olive_up():
    p = Pad()
    blob_body(p)
    # the back is blank: just glints and a few bubbles inside the slime
    p.ellipse((6.5, 6, 12, 10), OLIVE_LIGHT)
    p.ellipse((7.5, 6.8, 9.5, 8.5), OLIVE_GLINT)
    for box in ((16, 10, 19, 13), (10, 16, 12.5, 18.5), (19, 18, 23, 22), (13, 21.5, 15, 23.5)):
        p.ellipse(box, OLIVE_DARK)
        x0, y0, x1, y1 = box
        p.ellipse((x0 + 0.5, y0 + 0.4, x0 + (x1 - x0) * 0.5, y0 + (y1 - y0) * 0.5), OLIVE_LIGHT)
    return p


def olive_right():
    p = Pad()
    # slime trail behind it
    p.poly([(0, 26), (6, 24.5), (6, 28.5), (0, 28.5)], OLIVE_DARK)
    p.ellipse((0.5, 25.5, 3, 27.5), OLIVE)
    blob_body(p, lean=3.0)
    p.ellipse((9, 6, 14.5, 10), OLIVE_LIGHT)
    p.ellipse((10, 6.8, 12, 8.5), OLIVE_GLINT)
    # one eye on the leading side, looking ahead
    p.ellipse((17.5, 10.5, 24, 17.5), (255, 255, 255))
    p.ellipse((21, 12.5, 23.8, 16.5), INK)
    p.poly([(16.5, 9.5), (24.5, 9.5), (24.5, 11), (17, 11.5)], OLIVE_DARK)
    # mouth opening toward the front
    p.poly([(18, 21), (26.5, 20), (26, 23.5), (20, 23.5)], INK)
    p.poly([(23, 20.3), (25, 20.1), (24, 22.3)], (255, 255, 255))
    return p


# --------------------------------------------------------------------------
# The player: a small miner with an orange helmet and headlamp, blue
# overalls, boots; from the side he carries a pickaxe.
# --------------------------------------------------------------------------

HELMET = (240, 130, 20)
HELMET_DARK = (170, 80, 0)
HELMET_LIGHT = (255, 200, 120)
LAMP = (255, 255, 200)
SKIN = (245, 190, 140)
SKIN_DARK = (200, 140, 95)
HAIR = (110, 60, 20)
SHIRT = (210, 40, 40)
OVERALL = (40, 100, 220)
OVERALL_DARK = (20, 55, 150)
BOOT = (90, 50, 20)
HANDLE = (150, 95, 45)
STEEL = (200, 205, 215)


def miner_front_body(p):
    # legs and boots
    p.rect((10.5, 22, 14.5, 27), OVERALL_DARK)
    p.rect((15.5, 22, 19.5, 27), OVERALL_DARK)
    p.rrect((9, 26, 14.5, 29.5), 1.2, BOOT)
    p.rrect((15.5, 26, 21, 29.5), 1.2, BOOT)
    # arms
    p.rrect((5.5, 16, 9.5, 23), 1.8, SHIRT)
    p.rrect((20.5, 16, 24.5, 23), 1.8, SHIRT)
    p.ellipse((5.3, 21.5, 9.7, 25.5), SKIN)
    p.ellipse((20.3, 21.5, 24.7, 25.5), SKIN)
    # shirt and overalls
    p.rrect((8.5, 15.5, 21.5, 24), 2, SHIRT)
    p.rect((10, 18, 20, 24), OVERALL)
    p.rect((10.5, 15.5, 12, 18.5), OVERALL)
    p.rect((18, 15.5, 19.5, 18.5), OVERALL)
    p.rect((13.5, 19, 16.5, 21.5), OVERALL_DARK)


def miner_down():
    p = Pad()
    miner_front_body(p)
    # head
    p.ellipse((9.5, 6.5, 20.5, 17), SKIN)
    p.ellipse((11.5, 10.5, 14, 13.5), INK)
    p.ellipse((16, 10.5, 18.5, 13.5), INK)
    p.ellipse((12.2, 10.9, 13.1, 11.8), (255, 255, 255))
    p.ellipse((16.7, 10.9, 17.6, 11.8), (255, 255, 255))
    p.arc((12, 11.5, 18, 16), 30, 150, (150, 60, 40), 0.9)
    # helmet with the lamp in front
    p.ellipse((8, 1, 22, 13), HELMET_DARK)
    p.rect((7, 8, 23, 10), HELMET_DARK)
    p.ellipse((8.5, 1, 21.5, 11.5), HELMET)
    p.rect((6.5, 8, 23.5, 9.7), HELMET)
    p.ellipse((10, 2, 14, 5), HELMET_LIGHT)
    p.ellipse((12.5, 3, 17.5, 8), HELMET_DARK)
    p.ellipse((13, 3.4, 17, 7.4), LAMP)
    return p


def miner_up():
    p = Pad()
    miner_front_body(p)
    # overall straps cross on the back
    p.line([(11, 16), (19, 21)], OVERALL_DARK, 1.4)
    p.line([(19, 16), (11, 21)], OVERALL_DARK, 1.4)
    # back of the head: hair, ears
    p.ellipse((8.5, 10, 10.8, 14), SKIN_DARK)
    p.ellipse((19.2, 10, 21.5, 14), SKIN_DARK)
    p.ellipse((9.5, 6.5, 20.5, 17), HAIR)
    p.ellipse((10.5, 12, 19.5, 17), shade(HAIR, 0.8))
    # helmet from behind: no lamp, a ridge and the strap buckle
    p.ellipse((8, 1, 22, 13), HELMET_DARK)
    p.rect((7, 8, 23, 10), HELMET_DARK)
    p.ellipse((8.5, 1, 21.5, 11.5), HELMET)
    p.rect((6.5, 8, 23.5, 9.7), HELMET)
    p.ellipse((10, 2, 14, 5), HELMET_LIGHT)
    p.rrect((14, 1.5, 16, 9), 1, HELMET_DARK)
    return p


def miner_right():
    p = Pad()
    # legs in stride
    p.line([(13, 21), (10, 25.5)], OVERALL_DARK, 3.5)
    p.line([(15.5, 21), (18.5, 25.5)], OVERALL_DARK, 3.5)
    p.rrect((6.5, 25, 12, 29.5), 1.2, BOOT)
    p.rrect((16.5, 25, 22.5, 29.5), 1.2, BOOT)
    # body
    p.rrect((9.5, 15.5, 19, 24), 2, SHIRT)
    p.rect((10, 18.5, 19, 24), OVERALL)
    p.rect((15.5, 15.5, 17, 19), OVERALL)
    # pickaxe held in front
    p.line([(16.5, 22), (25, 12.5)], HANDLE, 1.6)
    p.line([(21, 9.5), (25, 12.5), (28.5, 18)], STEEL, 1.8)
    p.poly([(20, 8.6), (22, 9.3), (21, 10.8)], STEEL)
    # arm reaching to the handle
    p.line([(13.5, 17.5), (18, 20)], SHIRT, 3.2)
    p.ellipse((17, 18.5, 20.5, 22), SKIN)
    # head in profile
    p.ellipse((9.5, 6.5, 20, 17), SKIN)
    p.ellipse((19, 11.5, 21.5, 14), SKIN)  # nose
    p.ellipse((9.5, 8, 14, 15), HAIR)
    p.ellipse((11, 10.5, 13.3, 13.5), SKIN_DARK)  # ear
    p.ellipse((16, 10.5, 18.3, 13.5), INK)
    p.ellipse((16.9, 10.9, 17.7, 11.7), (255, 255, 255))
    p.line([(17, 15.5), (19, 15.2)], (150, 60, 40), 0.8)
    # helmet, brim and lamp toward the front
    p.ellipse((7.5, 1, 21, 13), HELMET_DARK)
    p.rect((7, 8, 24, 10), HELMET_DARK)
    p.ellipse((8, 1, 20.5, 11.5), HELMET)
    p.rect((7.5, 8, 24.5, 9.7), HELMET)
    p.ellipse((9.5, 2, 13.5, 5), HELMET_LIGHT)
    p.ellipse((17.5, 3.5, 22, 8), HELMET_DARK)
    p.ellipse((18.5, 4, 22, 7.5), LAMP)
    # the lamp shines ahead
    for x, y, r in ((24.5, 5.8, 1.0), (27.2, 5.8, 0.7)):
        p.ellipse((x - r, y - r, x + r, y + r), (255, 240, 150))
    return p


# --------------------------------------------------------------------------
# Objects.
# --------------------------------------------------------------------------

STONE_DARK = (84, 50, 22)
STONE = (150, 96, 50)
STONE_LIGHT = (196, 144, 92)
STONE_GLINT = (230, 196, 150)

BOULDER = [(9, 3.5), (16, 2.5), (22, 4.5), (26.5, 9), (28, 16), (26.5, 22.5),
           (22, 27), (14.5, 28.5), (7.5, 26.5), (3, 21.5), (2, 14), (4.5, 7.5)]


def boulder(p):
    p.poly(BOULDER, STONE_DARK)
    body = [(x - (x - 15) * 0.07 - 0.6, y - (y - 15.5) * 0.07 - 0.8) for x, y in BOULDER]
    p.poly(body, STONE)
    p.ellipse((6, 5.5, 16, 13), STONE_LIGHT)
    p.ellipse((8, 6.5, 11.5, 9), STONE_GLINT)
    # cracks and pits
    p.line([(18, 6), (16.5, 11), (19.5, 15)], STONE_DARK, 0.9)
    p.line([(8, 19), (12, 21), (13, 25)], STONE_DARK, 0.9)
    p.ellipse((20, 18.5, 23.5, 21.5), STONE_DARK)
    p.ellipse((20.2, 18.5, 23, 20.5), shade(STONE, 1.15))
    p.ellipse((11, 14.5, 13, 16.5), STONE_DARK)


def diamond(p):
    girdle = 12.5
    dark = (0, 24, 130)
    mid = (20, 80, 235)
    light = (90, 160, 255)
    pale = (170, 215, 255)
    # pavilion (lower half)
    p.poly([(2.5, girdle), (27.5, girdle), (15, 28)], dark)
    p.poly([(8.5, girdle), (21.5, girdle), (15, 28)], mid)
    p.poly([(12.5, girdle), (17.5, girdle), (15, 28)], light)
    # crown (upper half)
    p.poly([(8.5, 4), (21.5, 4), (27.5, girdle), (2.5, girdle)], mid)
    p.poly([(8.5, 4), (12.5, girdle), (2.5, girdle)], light)
    p.poly([(21.5, 4), (27.5, girdle), (17.5, girdle)], dark)
    p.poly([(8.5, 4), (21.5, 4), (17.5, girdle), (12.5, girdle)], pale)
    p.poly([(12, 4), (18, 4), (15, 8)], (255, 255, 255))
    # girdle line
    p.line([(2.5, girdle), (27.5, girdle)], (200, 230, 255), 0.7)
    # sparkle
    p.line([(6, 3), (6, 9)], (255, 255, 255), 0.8)
    p.line([(3, 6), (9, 6)], (255, 255, 255), 0.8)


def flames_back(p):
    """Flames behind an object: wide tongues rising at both sides."""
    red = (210, 20, 0)
    p.poly([(0, 30), (0, 19), (2, 15), (3.5, 20), (5, 12), (7.5, 19), (10, 16),
            (15, 21), (20, 16), (22.5, 19), (25, 12), (26.5, 20), (28, 15), (30, 19),
            (30, 30)], red)
    orange = (255, 110, 0)
    p.poly([(1, 30), (1.5, 23), (3, 20.5), (4, 24), (5.2, 17), (7, 23), (15, 25),
            (23, 23), (24.8, 17), (26, 24), (27, 20.5), (28.5, 23), (29, 30)], orange)


def flames_front(p):
    """Tongues licking up over the lower edge of the object."""
    red = (220, 24, 0)
    orange = (255, 120, 0)
    yellow = (255, 225, 60)
    p.poly([(0, 30), (1, 26), (3, 28), (5.5, 22), (8, 27.5), (11, 23.5), (13.5, 27.5),
            (16, 22.5), (18.5, 27.5), (21, 24), (23.5, 27.5), (26, 22), (28, 27), (30, 25.5),
            (30, 30)], red)
    p.poly([(2, 30), (5.5, 25), (8, 29), (11, 26), (13.5, 29), (16, 25.5), (18.5, 29),
            (21, 26.5), (23.5, 29), (26, 25), (28.5, 30)], orange)
    p.poly([(4, 30), (5.5, 27.5), (7, 30), (14.5, 30), (16, 27.8), (17.5, 30), (24.5, 30),
            (26, 27.5), (27.5, 30)], yellow)


def with_flames(draw_object):
    p = Pad()
    flames_back(p)
    draw_object(p)
    flames_front(p)
    return p


def only(draw_object):
    p = Pad()
    draw_object(p)
    return p


BOMB = (40, 170, 50)
BOMB_DARK = (10, 90, 20)
BOMB_LIGHT = (130, 225, 120)


def bomb():
    p = Pad()
    p.ellipse((3, 8, 25, 30), BOMB_DARK)
    p.ellipse((3.5, 8, 24, 28.5), BOMB)
    p.ellipse((6.5, 11, 13, 16.5), BOMB_LIGHT)
    p.ellipse((7.5, 12, 10, 14), (220, 255, 210))
    # cap
    p.poly([(16, 8.5), (20.5, 6), (23.5, 10.5), (19, 13)], (110, 115, 120))
    p.poly([(16.7, 8.7), (20.3, 6.7), (21.5, 8.6), (17.8, 10.6)], (170, 175, 180))
    # fuse
    p.line([(21.5, 8), (23.5, 5), (26, 4.5)], (205, 185, 140), 1.2)
    # spark
    for a, b in (((23.5, 1), (28.5, 8)), ((28.5, 1), (23.5, 8)), ((26, 0.2), (26, 8.8)),
                 ((21.8, 4.5), (30, 4.5))):
        p.line([a, b], (255, 150, 0), 0.8)
    p.ellipse((24.2, 2.7, 27.8, 6.3), (255, 210, 40))
    p.ellipse((25.2, 3.7, 26.8, 5.3), (255, 255, 230))
    return p


def extra_life():
    p = Pad()
    p.ellipse((2.5, 2.5, 27.5, 28), (170, 170, 180))
    p.ellipse((3, 2.5, 27, 27), (255, 255, 255))
    p.ellipse((6, 5, 12, 9.5), (255, 255, 255))
    p.ellipse((9.5, 9, 13, 14), INK)
    p.ellipse((17, 9, 20.5, 14), INK)
    p.ellipse((6, 15, 9.5, 18), (255, 170, 170))
    p.ellipse((20.5, 15, 24, 18), (255, 170, 170))
    p.arc((8, 9, 22, 23), 20, 160, INK, 1.7)
    return p


TEAL = (0, 128, 128)
TEAL_DARK = (0, 72, 72)
TEAL_LIGHT = (60, 190, 190)


def bomb_box():
    p = Pad()
    # box with a lid, planks and corner bands
    p.rect((3, 6, 27, 28), TEAL_DARK)
    p.rect((4, 7, 26, 27), TEAL)
    p.rect((2, 5, 28, 9.5), TEAL_DARK)
    p.rect((2.8, 5.8, 27.2, 8.8), TEAL_LIGHT)
    for y in (14.5, 20.5):
        p.rect((4, y, 26, y + 0.6), TEAL_DARK)
    for x in (4, 24):
        p.rect((x, 9.5, x + 2, 27), shade(TEAL, 0.75))
    # warning plate with a small flame
    p.rrect((10, 12, 20, 24), 1.5, (230, 230, 210))
    p.poly([(15, 13), (18, 17.5), (18.5, 20.5), (15, 23), (11.5, 20.5), (12, 17.5), (13.5, 15.5),
            (14.3, 17)], (225, 40, 0))
    p.poly([(15, 16.5), (17, 19.5), (16.8, 21.5), (15, 22.5), (13.2, 21.5), (13.2, 19.5)],
           (255, 150, 0))
    p.poly([(15, 19.3), (16, 21), (15, 22), (14, 21)], (255, 235, 90))
    return p


# --------------------------------------------------------------------------
# Tiles that fill the whole cell and sit side by side on the board.
# --------------------------------------------------------------------------

def brickwork(img, x0, y0, rows, widths_offsets, face, light, dark, mortar):
    """Bricks in courses: rows is a list of course heights; widths_offsets the
    brick width and the joint offset of each course. Periodic in 30 so that
    tiles meet without seams."""
    px = img.load()
    for yy in range(CELL):
        for xx in range(CELL):
            px[x0 + xx, y0 + yy] = mortar
    top = 0
    for i, h in enumerate(rows):
        w, off = widths_offsets[i % len(widths_offsets)]
        for start in range(off - w, CELL, w):
            # brick occupies [start, start + w - 1) x [top, top + h - 1)
            for yy in range(top, top + h - 1):
                for xx in range(start, start + w - 1):
                    if 0 <= xx < CELL:
                        if yy == top or xx == start:
                            c = light
                        elif yy == top + h - 2 or xx == start + w - 2:
                            c = dark
                        else:
                            c = face
                        px[x0 + xx, y0 + yy] = c
        top += h


def wall(img, x0, y0, rng):
    brickwork(img, x0, y0, [8, 7, 8, 7], [(15, 0), (15, 8)],
              (196, 34, 24), (242, 110, 86), (122, 14, 10), (56, 14, 10))
    # a little grain on the bricks
    px = img.load()
    for _ in range(40):
        x, y = rng.randrange(CELL), rng.randrange(CELL)
        r, g, b = px[x0 + x, y0 + y]
        if r > 150:
            px[x0 + x, y0 + y] = shade((r, g, b), 0.85)


def brick(img, x0, y0, rng):
    brickwork(img, x0, y0, [6, 6, 6, 6, 6], [(10, 0), (10, 5)],
              (222, 40, 222), (255, 150, 255), (138, 0, 138), (70, 0, 70))


def earth(img, x0, y0, rng):
    px = img.load()
    base = (140, 82, 36)
    for y in range(CELL):
        for x in range(CELL):
            v = rng.randint(-8, 8)
            px[x0 + x, y0 + y] = tuple(max(0, min(255, c + v)) for c in base)
    for _ in range(70):
        x, y = rng.randrange(CELL), rng.randrange(CELL)
        px[x0 + x, y0 + y] = rng.choice([(96, 54, 22), (104, 60, 26), (88, 48, 18)])
    for _ in range(35):
        x, y = rng.randrange(CELL), rng.randrange(CELL)
        px[x0 + x, y0 + y] = rng.choice([(186, 124, 66), (176, 116, 60)])
    # a few pebbles: a light pixel over a dark one
    for _ in range(6):
        x, y = rng.randrange(CELL - 1), rng.randrange(CELL - 1)
        px[x0 + x, y0 + y] = (196, 170, 130)
        px[x0 + x + 1, y0 + y] = (150, 128, 96)
        px[x0 + x, y0 + y + 1] = (96, 70, 40)
        px[x0 + x + 1, y0 + y + 1] = (80, 56, 30)


def debris(img, x0, y0, rng):
    px = img.load()
    for y in range(CELL):
        for x in range(CELL):
            px[x0 + x, y0 + y] = BLACK
    for _ in range(34):
        x, y = rng.randrange(1, CELL - 1), rng.randrange(1, CELL - 1)
        px[x0 + x, y0 + y] = rng.choice([(255, 255, 255), (255, 255, 255), (200, 200, 200),
                                         (140, 140, 140)])
    for _ in range(5):
        x, y = rng.randrange(2, CELL - 3), rng.randrange(2, CELL - 3)
        for dx, dy in ((0, 0), (1, 0), (0, 1), (1, 1)):
            px[x0 + x + dx, y0 + y + dy] = (255, 255, 255) if (dx, dy) == (0, 0) else (170, 170, 170)


# --------------------------------------------------------------------------
# The sheet.
# --------------------------------------------------------------------------

def build_sheet():
    sheet = Image.new("RGB", (4 * CELL, 6 * CELL), BLACK)
    rng = random.Random(1986)

    def put(pad, col, row):
        sheet.paste(pad.render(), (col * CELL, row * CELL))

    # A figure starts a level facing down; its row holds it facing down,
    # right, up and left.
    figures = [
        ("yellow enemy", yellow_down, yellow_right, yellow_up),
        ("olive enemy", olive_down, olive_right, olive_up),
        ("player", miner_down, miner_right, miner_up),
    ]
    for name, down, right, up in figures:
        col, row = cell(name)
        r = right()
        put(down(), col, row)
        put(r, col + 1, row)
        put(up(), col + 2, row)
        put(r.mirrored(), col + 3, row)

    col, row = cell("wall")
    wall(sheet, col * CELL, row * CELL, rng)
    put(only(boulder), *cell("stone"))
    put(extra_life(), *cell("extra life"))
    # The empty cell's square stays black.

    put(only(diamond), *cell("diamond"))
    put(with_flames(boulder), 1, 4)
    put(bomb(), *cell("bomb"))
    put(with_flames(diamond), 3, 4)

    debris(sheet, 0, 150, rng)
    col, row = cell("brick")
    brick(sheet, col * CELL, row * CELL, rng)
    put(bomb_box(), *cell("bomb box"))
    col, row = cell("earth")
    earth(sheet, col * CELL, row * CELL, rng)
    return sheet


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(ROOT, "assets", "sprites.bmp"))
    ap.add_argument("--preview", help="also write a 4x nearest-neighbour PNG here")
    args = ap.parse_args()

    sheet = build_sheet()
    os.makedirs(os.path.dirname(args.out), exist_ok=True)
    sheet.save(args.out, format="BMP")  # Pillow writes RGB as uncompressed 24-bit
    if args.preview:
        os.makedirs(os.path.dirname(os.path.abspath(args.preview)), exist_ok=True)
        sheet.resize((sheet.width * 4, sheet.height * 4), Image.NEAREST).save(args.preview)


if __name__ == "__main__":
    main()
