#!/usr/bin/python3
"""Draw Delvaro's title picture and write it to assets/title.jpg.

Run by hand from anywhere with Debian's Python, which carries Pillow
(package python3-pil):

    /usr/bin/python3 tools/art/make_title.py

The picture is 500 x 400: the name DELVARO across the top, a small digging
scene built from the game's own sprites (assets/sprites.bmp, drawn at twice
their size) in the middle, and "Press Enter" at the bottom. It is written as
a baseline (not progressive) JPEG, which is what the game decodes at start-up
and stretches over the whole screen.

Text is set in DejaVu Sans Bold (package fonts-dejavu-core); the stars of the
night sky come from a fixed random seed, so every run writes the same file.
"""

import argparse
import os
import random

from PIL import Image, ImageDraw, ImageFont

WIDTH, HEIGHT = 500, 400
CELL = 30
SCALE = 2
TILE = CELL * SCALE

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

# Sprites by the top-left pixel of their square in the sheet.
SPRITES = {
    "player_right": (30, 60),
    "stone": (30, 90),
    "diamond": (0, 120),
    "bomb": (60, 120),
    "earth": (90, 150),
    "wall": (0, 90),
    "yellow_left": (90, 0),
    "black": (90, 90),
}

# The scene, one character per cell: a tunnel dug through the earth, the
# miner at its end facing the next diamond, a boulder resting above the
# tunnel and a beetle coming the other way.
SCENE = [
    ":::o::o",
    "..P*.Y:",
    ":*::b:o",
]
LEGEND = {
    ":": "earth",
    "o": "stone",
    "*": "diamond",
    "b": "bomb",
    ".": "black",
    "P": "player_right",
    "Y": "yellow_left",
}


def sprite(sheet, name):
    left, top = SPRITES[name]
    tile = sheet.crop((left, top, left + CELL, top + CELL))
    return tile.resize((TILE, TILE), Image.NEAREST)


def centred_text(draw, y, text, font, fill, shadow=None):
    left, top, right, bottom = draw.textbbox((0, 0), text, font=font)
    x = (WIDTH - (right - left)) // 2 - left
    if shadow:
        draw.text((x + 3, y + 3), text, font=font, fill=shadow)
    draw.text((x, y), text, font=font, fill=fill)


def draw_title(sheet):
    img = Image.new("RGB", (WIDTH, HEIGHT), (0, 0, 0))
    d = ImageDraw.Draw(img)

    # Night sky fading into the ground.
    for y in range(HEIGHT):
        shade = int(40 * (1 - y / HEIGHT))
        d.line([(0, y), (WIDTH, y)], fill=(shade // 3, shade // 3, shade))
    rng = random.Random(1729)
    for _ in range(70):
        x, y = rng.randrange(WIDTH), rng.randrange(120)
        level = rng.randrange(120, 256)
        d.point((x, y), fill=(level, level, level))

    title_font = ImageFont.truetype(FONT, 76)
    centred_text(d, 22, "DELVARO", title_font, (255, 200, 40), shadow=(120, 40, 0))
    sub_font = ImageFont.truetype(FONT, 16)
    centred_text(d, 112, "dig  -  collect  -  survive", sub_font, (0, 255, 255))

    # The scene, framed by a row of wall on each side.
    cols, rows = len(SCENE[0]), len(SCENE)
    left = (WIDTH - cols * TILE) // 2
    top = 146
    for row, line in enumerate(SCENE):
        for col, ch in enumerate(line):
            img.paste(sprite(sheet, LEGEND[ch]), (left + col * TILE, top + row * TILE))
    wall = sprite(sheet, "wall").resize((TILE // 2, TILE // 2), Image.NEAREST)
    for row in range(rows * 2):
        img.paste(wall, (left - TILE // 2, top + row * TILE // 2))
        img.paste(wall, (left + cols * TILE, top + row * TILE // 2))

    prompt_font = ImageFont.truetype(FONT, 26)
    centred_text(d, 346, "Press Enter", prompt_font, (255, 255, 255), shadow=(0, 0, 160))
    return img


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sheet", default=os.path.join(ROOT, "assets", "sprites.bmp"))
    parser.add_argument("--out", default=os.path.join(ROOT, "assets", "title.jpg"))
    args = parser.parse_args()
    sheet = Image.open(args.sheet).convert("RGB")
    img = draw_title(sheet)
    img.save(args.out, "JPEG", quality=90, progressive=False, optimize=False, subsampling=0)
    print(f"wrote {args.out}")


if __name__ == "__main__":
    main()
