#!/usr/bin/python3
"""Draw Delvaro's title picture and write it to assets/title.jpg.

Run by hand from anywhere with Debian's Python, which carries Pillow
(package python3-pil):

    /usr/bin/python3 tools/art/make_title.py

The picture is 500 x 400 and is stretched over the whole screen, whatever
its shape (16:9, 16:10, 4:3 ...), so it is drawn to survive that: flat
colours, bold shapes and large lettering, nothing finer than a few pixels.
The name DELVARO stands across the top between two diamonds; below it a
legend of the keys, each key on a flat key cap with what it does in English
and in Russian beside it; a strip of earth and stones closes it at the
bottom.

Everything is drawn at twice the size and scaled down once, which gives the
shapes smooth edges. Text is set in DejaVu Sans Bold (package
fonts-dejavu-core). It is written as a baseline (not progressive) JPEG,
which is what the game decodes at start-up; every run writes the same file.
"""

import argparse
import os

from PIL import Image, ImageDraw, ImageFont

WIDTH, HEIGHT = 500, 400
SS = 2  # drawn at this multiple, then scaled down

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

NAVY = (12, 16, 56)
BAND = (22, 30, 92)
GOLD = (255, 200, 40)
GOLD_SHADOW = (140, 50, 0)
CAP = (230, 230, 220)
CAP_EDGE = (120, 120, 130)
CAP_TEXT = (10, 10, 30)
ENGLISH = (255, 255, 255)
RUSSIAN = (0, 255, 255)
DIAMOND = (40, 110, 255)
DIAMOND_LIGHT = (150, 200, 255)
EARTH = (128, 0, 0)
STONE = (128, 128, 128)

# The keys as the game handles them: the key cap, then what it does in
# English and in Russian.
KEYS = [
    ("Enter", "new game", "новая игра"),
    ("L", "choose a level, watch it", "выбор уровня, просмотр"),
    ("← ↑ → ↓", "walk, dig, push", "идти, копать, толкать"),
    ("Shift + →", "take, stay put", "взять, не сходя"),
    ("Ctrl + →", "lay a bomb", "положить бомбу"),
    ("F1", "English / Russian", "русский / English"),
    ("F2", "replay the level", "переиграть уровень"),
    ("F3   F4", "save   load", "сохранить   загрузить"),
    ("Pause", "stop the world", "пауза"),
    ("M", "sound on / off", "звук вкл / выкл"),
    ("Esc", "quit", "выход"),
]

TITLE_BOTTOM = 96
LEGEND_TOP = 102
ROW = 24
STRIP_TOP = 376
CAP_LEFT, CAP_RIGHT = 10, 142
ENGLISH_LEFT = 152
RUSSIAN_LEFT = 322
RIGHT_EDGE = 492


def s(v):
    return int(round(v * SS))


def font(size):
    return ImageFont.truetype(FONT, s(size))


def text_width(draw, text, f):
    left, _, right, _ = draw.textbbox((0, 0), text, font=f)
    return right - left


def fitting_font(draw, texts, width, size):
    """The largest size up to `size` at which every text fits `width`."""
    while size > 8 and any(text_width(draw, t, font(size)) > s(width) for t in texts):
        size -= 0.5
    return font(size)


def draw_text(draw, x, y_middle, text, f, fill, centre_width=None, shadow=None):
    """Text whose line (ascender to descender) is centred on y_middle, so
    every row of the legend stands at the same height whatever its letters."""
    if centre_width is not None:
        anchor, at = "mm", (x + s(centre_width) // 2, s(y_middle))
    else:
        anchor, at = "lm", (s(x), s(y_middle))
    if shadow:
        draw.text((at[0] + s(3), at[1] + s(3)), text, font=f, fill=shadow, anchor=anchor)
    draw.text(at, text, font=f, fill=fill, anchor=anchor)


def diamond(draw, cx, cy, r):
    outline = [(s(cx), s(cy - r)), (s(cx + r), s(cy)), (s(cx), s(cy + r)), (s(cx - r), s(cy))]
    draw.polygon(outline, fill=DIAMOND)
    # One flat facet of light on the upper left.
    facet = [(s(cx), s(cy - r)), (s(cx), s(cy)), (s(cx - r), s(cy))]
    draw.polygon(facet, fill=DIAMOND_LIGHT)


def draw_title():
    img = Image.new("RGB", (s(WIDTH), s(HEIGHT)), NAVY)
    d = ImageDraw.Draw(img)

    # The name between two diamonds, on a band of its own.
    d.rectangle([0, 0, s(WIDTH), s(TITLE_BOTTOM)], fill=BAND)
    title_font = fitting_font(d, ["DELVARO"], 340, 74)
    draw_text(d, 0, TITLE_BOTTOM / 2 + 2, "DELVARO", title_font, GOLD,
              centre_width=WIDTH, shadow=GOLD_SHADOW)
    diamond(d, 38, TITLE_BOTTOM / 2, 26)
    diamond(d, WIDTH - 38, TITLE_BOTTOM / 2, 26)

    # The legend: one row per key, every row in the same sizes.
    cap_font = fitting_font(d, [k for k, _, _ in KEYS], CAP_RIGHT - CAP_LEFT - 12, 17)
    english_font = fitting_font(d, [e for _, e, _ in KEYS], RUSSIAN_LEFT - ENGLISH_LEFT - 8, 17)
    russian_font = fitting_font(d, [r for _, _, r in KEYS], RIGHT_EDGE - RUSSIAN_LEFT, 17)
    for i, (key, english, russian) in enumerate(KEYS):
        top = LEGEND_TOP + i * ROW
        middle = top + ROW / 2
        d.rounded_rectangle([s(CAP_LEFT), s(top + 2), s(CAP_RIGHT), s(top + ROW - 2)],
                            radius=s(5), fill=CAP, outline=CAP_EDGE, width=s(1.5))
        draw_text(d, s(CAP_LEFT), middle, key, cap_font, CAP_TEXT,
                  centre_width=CAP_RIGHT - CAP_LEFT)
        colour = GOLD if key == "Enter" else ENGLISH
        draw_text(d, ENGLISH_LEFT, middle, english, english_font, colour)
        draw_text(d, RUSSIAN_LEFT, middle, russian, russian_font,
                  GOLD if key == "Enter" else RUSSIAN)

    # A strip of earth with stones resting in it.
    d.rectangle([0, s(STRIP_TOP), s(WIDTH), s(HEIGHT)], fill=EARTH)
    for i in range(12):
        cx = 21 + i * 42
        d.ellipse([s(cx - 10), s(STRIP_TOP + 3), s(cx + 10), s(STRIP_TOP + 21)], fill=STONE)

    return img.resize((WIDTH, HEIGHT), Image.LANCZOS)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(ROOT, "assets", "title.jpg"))
    args = parser.parse_args()
    img = draw_title()
    img.save(args.out, "JPEG", quality=92, progressive=False, optimize=False, subsampling=0)
    print(f"wrote {args.out}")


if __name__ == "__main__":
    main()
