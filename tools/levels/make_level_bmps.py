#!/usr/bin/python3
"""Turns the level maps assets/levels/levelN.txt into the level pictures
assets/levels/levelN.bmp that the game carries.

Each picture is 60 x 40 pixels, an uncompressed bottom-up 16-colour bitmap with
the standard palette; one pixel per cell, its colour naming the cell kind.
A player who wants to make a level can start from any of these files.

Usage:
  make_level_bmps.py           write every picture
  make_level_bmps.py --check   write nothing; fail if a picture is missing or
                               does not match its map
Python 3 standard library only.
"""
import os
import re
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import cell_kinds  # noqa: E402
LEVEL_DIR = os.path.join(ROOT, "assets", "levels")
WIDTH, HEIGHT = 60, 40

# The standard sixteen colours, in palette order (red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]

# Map character -> palette index of the colour that encodes that cell, from
# the game's table of cell kinds (every cell colour is one of the sixteen).
INDEX = {kind.char: PALETTE.index(kind.colour) for kind in cell_kinds.KINDS}


class MapError(Exception):
    pass


def read_map(path):
    rows = []
    with open(path, encoding="ascii") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\r\n")
            if line.startswith(";"):
                continue
            if len(line) != WIDTH:
                raise MapError("%s:%d: a map line must hold %d cells, this one holds %d"
                               % (path, number, WIDTH, len(line)))
            for column, c in enumerate(line):
                if c not in INDEX:
                    raise MapError("%s:%d: unknown cell %r in column %d"
                                   % (path, number, c, column))
            rows.append(line)
    if len(rows) != HEIGHT:
        raise MapError("%s: a map must have %d lines, this one has %d"
                       % (path, HEIGHT, len(rows)))
    return rows


def bmp_bytes(rows):
    row_size = (WIDTH * 4 + 31) // 32 * 4
    pixels = bytearray()
    for line in reversed(rows):  # bottom-up: the last map line comes first
        packed = bytearray(row_size)
        for x, c in enumerate(line):
            shift = 4 if x % 2 == 0 else 0  # the left pixel sits in the high nibble
            packed[x // 2] |= INDEX[c] << shift
        pixels += packed
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 4, 0, len(pixels),
                       2835, 2835, 16, 0)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + palette + bytes(pixels)


def level_picture(level):
    """The picture bytes of a level given as a built-in level number (its map
    in assets/levels), a map file (.txt) or a level picture (.bmp). Raises
    MapError or OSError."""
    if level.isdigit():
        level = os.path.join(LEVEL_DIR, "level%s.txt" % level)
    if level.endswith(".bmp"):
        with open(level, "rb") as f:
            return f.read()
    return bmp_bytes(read_map(level))


def level_maps():
    found = []
    for name in os.listdir(LEVEL_DIR):
        m = re.fullmatch(r"level(\d+)\.txt", name)
        if m:
            found.append((int(m.group(1)), os.path.join(LEVEL_DIR, name)))
    return sorted(found)


def main(argv):
    check = argv[1:] == ["--check"]
    if argv[1:] and not check:
        print("usage: make_level_bmps.py [--check]", file=sys.stderr)
        return 2
    maps = level_maps()
    if not maps:
        print("no level maps in %s" % LEVEL_DIR, file=sys.stderr)
        return 1
    stale = []
    for number, path in maps:
        try:
            data = bmp_bytes(read_map(path))
        except (MapError, OSError) as e:
            print(e, file=sys.stderr)
            return 1
        out = os.path.join(LEVEL_DIR, "level%d.bmp" % number)
        if check:
            try:
                with open(out, "rb") as f:
                    same = f.read() == data
            except OSError:
                same = False
            if not same:
                stale.append(out)
        else:
            with open(out, "wb") as f:
                f.write(data)
    if stale:
        for out in stale:
            print("missing or out of date: %s" % out, file=sys.stderr)
        print("run tools/levels/make_level_bmps.py to rebuild them", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
