#!/usr/bin/python3
"""Draw Delvaro's desktop icons from its own sprite sheet.

Run by hand with Debian's Python, which carries Pillow (package python3-pil),
after assets/sprites.bmp has changed:

    /usr/bin/python3 tools/art/make_icons.py

It writes assets/icons/hicolor/SIZExSIZE/apps/io.github.delvaro.Delvaro.png
for the usual hicolor sizes. From 48 pixels up the icon is a scene from the
board: the miner in a tunnel through the earth, walking to a diamond. Below
that the scene would be a blur, so the small icons show the miner alone,
facing the player. Both are drawn in sprite pixels, blown up without
smoothing and only then scaled down to the icon's size, so the pixel art
stays crisp; the corners are rounded off into transparency.
"""

import argparse
import os

from PIL import Image, ImageDraw

APP_ID = "io.github.delvaro.Delvaro"
SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
CELL = 30

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))

# Top-left corners of the sprites used, as laid out by make_sprites.py.
MINER_DOWN = (0, 60)
MINER_RIGHT = (30, 60)
DIAMOND = (0, 120)
EARTH = (90, 150)


def sprite(sheet, corner, keyed=False):
    """One 30 x 30 sprite; with `keyed` its black ground becomes transparent."""
    x, y = corner
    cell = sheet.crop((x, y, x + CELL, y + CELL)).convert("RGBA")
    if keyed:
        cell.putdata([(r, g, b, 0) if max(r, g, b) < 12 else (r, g, b, 255)
                      for r, g, b, _ in cell.getdata()])
    return cell


def scene(sheet):
    """The large icon, 60 x 60 sprite pixels: miner and diamond in a tunnel."""
    canvas = Image.new("RGBA", (2 * CELL, 2 * CELL))
    earth = sprite(sheet, EARTH)
    for x in (0, CELL):
        for y in (0, CELL):
            canvas.paste(earth, (x, y))
    ImageDraw.Draw(canvas).rectangle((0, 15, 2 * CELL - 1, 15 + CELL - 1), fill=(0, 0, 0, 255))
    for corner, x in ((DIAMOND, CELL), (MINER_RIGHT, 1)):
        cell = sprite(sheet, corner, keyed=True)
        canvas.alpha_composite(cell, (x, 15))
    return canvas


def miner(sheet):
    """The small icon, 30 x 30 sprite pixels: the miner on black."""
    canvas = Image.new("RGBA", (CELL, CELL), (0, 0, 0, 255))
    canvas.alpha_composite(sprite(sheet, MINER_DOWN, keyed=True))
    return canvas


def icon(art, size):
    # Whole-number blow-up first, then one smooth step down (or up a little
    # for the largest size) to the size asked for.
    factor = max(1, -(-2 * size // art.width))
    big = art.resize((art.width * factor, art.height * factor), Image.NEAREST)
    out = big.resize((size, size), Image.LANCZOS)
    mask = Image.new("L", (size * 4, size * 4), 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, size * 4 - 1, size * 4 - 1),
                                           radius=size * 4 // 6, fill=255)
    mask = mask.resize((size, size), Image.LANCZOS)
    alpha = Image.composite(out.getchannel("A"), Image.new("L", (size, size), 0), mask)
    out.putalpha(alpha)
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--sheet", default=os.path.join(ROOT, "assets", "sprites.bmp"))
    ap.add_argument("--out", default=os.path.join(ROOT, "assets", "icons", "hicolor"))
    args = ap.parse_args()

    sheet = Image.open(args.sheet).convert("RGB")
    large, small = scene(sheet), miner(sheet)
    for size in SIZES:
        folder = os.path.join(args.out, f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        icon(large if size >= 48 else small, size).save(os.path.join(folder, APP_ID + ".png"))


if __name__ == "__main__":
    main()
