#!/usr/bin/python3
"""Writes the seed inputs of the fuzz targets into fuzz/seeds/<target>/.

  level_picture_fuzz  built-in level 1 as a level file in every bitmap form
                      the game reads: 1, 4, 8, 16, 24 and 32 bits a pixel,
                      run-length encoded 4 and 8 bits, colour masks, top-down
                      rows, the old OS/2 header and the later long headers;
                      and a few it refuses (wrong size, cut short); the
                      target's findings are kept beside them as they are
                      (refused-largest-header.bmp)
  sim_script_fuzz     delvaro-sim scripts: walking, digging, bombs, the save
                      and load dialog, questions, pauses
  tape_fuzz           tapes as the game writes them: built-in levels won,
                      lost and left, a picture of one's own, questions
  save_reader_fuzz    real saved games, written by delvaro-sim's dump
                      command (needs --sim PATH), each after the target's
                      leading byte: an even one takes the rest as a file,
                      an odd one edits a fresh save of level 1

Usage: make_seeds.py [--sim build/default/bin/delvaro-sim]
Python 3 standard library only.
"""
import os
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SEEDS = os.path.join(ROOT, "fuzz", "seeds")
sys.path.insert(0, os.path.join(ROOT, "tools"))
import cell_kinds  # noqa: E402
WIDTH, HEIGHT = 60, 40

# The colour of each map character, from the game's table of cell kinds.
COLOURS = {kind.char: kind.colour for kind in cell_kinds.KINDS}
PALETTE = sorted(set(COLOURS.values()))


def level_map(number):
    path = os.path.join(ROOT, "assets", "levels", "level%d.txt" % number)
    with open(path, encoding="ascii") as f:
        rows = [line.rstrip("\r\n") for line in f if not line.startswith(";")]
    return [[COLOURS[c] for c in row] for row in rows[:HEIGHT]]


def write(target, name, data):
    folder = os.path.join(SEEDS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# ---- Bitmaps -------------------------------------------------------------

def info_header(width, height, bits, compression, image_size, colours, size=40):
    header = struct.pack("<IiiHHIIiiII", size, width, height, 1, bits, compression,
                         image_size, 2835, 2835, colours, 0)
    return header + bytes(size - 40)


def bitmap(header, palette, pixels):
    offset = 14 + len(header) + len(palette)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + header + palette + pixels


def palette_bytes(colours, entry=4):
    out = b""
    for r, g, b in colours:
        out += bytes((b, g, r)) + (b"\0" if entry == 4 else b"")
    return out


def rows_bottom_up(picture, top_down=False):
    return picture if top_down else picture[::-1]


def pad(row):
    return row + bytes(-len(row) % 4)


def packed(picture, bits, index, top_down=False):
    out = b""
    for row in rows_bottom_up(picture, top_down):
        if bits == 24:
            line = b"".join(bytes((b, g, r)) for r, g, b in row)
        elif bits == 32:
            line = b"".join(bytes((b, g, r, 0)) for r, g, b in row)
        elif bits == 16:  # 5-5-5
            line = b"".join(struct.pack("<H", (r >> 3) << 10 | (g >> 3) << 5 | b >> 3)
                            for r, g, b in row)
        elif bits == 8:
            line = bytes(index[c] for c in row)
        elif bits == 4:
            values = [index[c] for c in row]
            line = bytes(values[i] << 4 | values[i + 1] for i in range(0, len(values), 2))
        elif bits == 1:
            line = bytearray((len(row) + 7) // 8)
            for x, c in enumerate(row):
                if index[c]:
                    line[x // 8] |= 0x80 >> (x % 8)
            line = bytes(line)
        out += pad(line)
    return out


def run_length(picture, index, four_bits):
    out = b""
    for row in rows_bottom_up(picture):
        x = 0
        while x < len(row):
            run = 1
            while x + run < len(row) and row[x + run] == row[x] and run < 255:
                run += 1
            value = index[row[x]]
            out += bytes((run, value << 4 | value if four_bits else value))
            x += run
        out += b"\0\0"
    return out + b"\0\1"


def bitmap_seeds():
    picture = level_map(1)
    index = {c: i for i, c in enumerate(PALETTE)}
    colours16 = PALETTE + [(0, 0, 0)] * (16 - len(PALETTE))
    seeds = {}

    def plain(bits, palette, pixels, top_down=False, size=40):
        height = -HEIGHT if top_down else HEIGHT
        n = len(palette) // 4
        return bitmap(info_header(WIDTH, height, bits, 0, len(pixels), n, size), palette, pixels)

    seeds["4-bit.bmp"] = plain(4, palette_bytes(colours16), packed(picture, 4, index))
    seeds["8-bit.bmp"] = plain(8, palette_bytes(PALETTE), packed(picture, 8, index))
    seeds["24-bit.bmp"] = plain(24, b"", packed(picture, 24, index))
    seeds["32-bit.bmp"] = plain(32, b"", packed(picture, 32, index))
    seeds["16-bit-555.bmp"] = plain(16, b"", packed(picture, 16, index))
    seeds["24-bit-top-down.bmp"] = plain(24, b"", packed(picture, 24, index, True), True)
    seeds["24-bit-v5-header.bmp"] = plain(24, b"", packed(picture, 24, index), size=124)

    # Two colours: walls on black.
    two = [[(255, 0, 0) if c == (255, 0, 0) else (0, 0, 0) for c in row] for row in picture]
    seeds["1-bit.bmp"] = plain(1, palette_bytes([(0, 0, 0), (255, 0, 0)]),
                               packed(two, 1, {(0, 0, 0): 0, (255, 0, 0): 1}))

    for name, bits, compression, four in (("rle8.bmp", 8, 1, False), ("rle4.bmp", 4, 2, True)):
        palette = palette_bytes(colours16 if four else PALETTE)
        pixels = run_length(picture, index, four)
        header = info_header(WIDTH, HEIGHT, bits, compression, len(pixels), len(palette) // 4)
        seeds[name] = bitmap(header, palette, pixels)

    # Colour masks: 5-6-5 in 16 bits, and 32 bits with a version 4 header.
    rows = b""
    for row in rows_bottom_up(picture):
        rows += pad(b"".join(struct.pack("<H", (r >> 3) << 11 | (g >> 2) << 5 | b >> 3)
                             for r, g, b in row))
    masks = struct.pack("<III", 0xF800, 0x07E0, 0x001F)
    seeds["16-bit-565-masks.bmp"] = bitmap(info_header(WIDTH, HEIGHT, 16, 3, len(rows), 0) + masks,
                                           b"", rows)
    pixels = packed(picture, 32, index)
    v4 = bytearray(info_header(WIDTH, HEIGHT, 32, 3, len(pixels), 0, size=108))
    v4[40:56] = struct.pack("<IIII", 0x00FF0000, 0x0000FF00, 0x000000FF, 0)
    seeds["32-bit-v4-masks.bmp"] = bitmap(bytes(v4), b"", pixels)

    # The old OS/2 header: 16-bit sizes, three-byte palette entries.
    core = struct.pack("<IHHHH", 12, WIDTH, HEIGHT, 1, 24)
    seeds["os2-24-bit.bmp"] = bitmap(core, b"", packed(picture, 24, index))
    core = struct.pack("<IHHHH", 12, WIDTH, HEIGHT, 1, 4)
    seeds["os2-4-bit.bmp"] = bitmap(core, palette_bytes(colours16, entry=3),
                                    packed(picture, 4, index))

    # Refused: another size, and a file cut short.
    wide = [row + [(255, 0, 0)] for row in picture]
    pixels = b"".join(pad(b"".join(bytes((b, g, r)) for r, g, b in row)) for row in wide[::-1])
    seeds["refused-61-wide.bmp"] = bitmap(info_header(WIDTH + 1, HEIGHT, 24, 0, len(pixels), 0),
                                          b"", pixels)
    seeds["refused-cut-short.bmp"] = seeds["24-bit.bmp"][:-500]
    return seeds


# ---- Scripts -------------------------------------------------------------

SCRIPTS = {
    "walk.txt": """# Start level 1, dig down and walk onto the first diamond.
answer yes
key Enter
state
key Down
tick
key Down
tick
key Down
tick
key Right
tick 10
state
dump walk.dvs
""",
    "bombs-and-snaps.txt": """answer yes
key Enter
key Left ctrl
tick 3
key Right shift
tick
key Up shift
key Down ctrl alt
tick 20
state
""",
    "save-and-load.txt": """answer yes
key Enter
tick 2
key F3
dialog type Game
dialog ok
tick 5
key F4
dialog select Game.dvs
dialog ok
state
key F2
answer yes
key F2
state
""",
    "questions.txt": """key F1
answer no
key Enter
answer yes
key Enter
key Pause
tick 5
key Pause
answer no
key Esc
key F4
dialog cancel
answer yes
key Esc
state
""",
    "mistake.txt": "answer yes\nkey Enter\ntick many\n",
}


# ---- Saved games ---------------------------------------------------------

SAVE_SCRIPTS = {
    "level1-fresh": "answer yes\nkey Enter\ndump out.dvs\n",
    "level1-played": "answer yes\nkey Enter\nkey Down\ntick\nkey Down\ntick\nkey Left ctrl\n"
                     "tick 4\nkey Right\ntick 30\ndump out.dvs\n",
    "level1-falling": "answer yes\nkey Enter\ntick\nkey Down\ntick\nkey Down\ntick 2\n"
                      "dump out.dvs\n",
}


def save_seeds(sim):
    seeds = {}
    for name, script in SAVE_SCRIPTS.items():
        with tempfile.TemporaryDirectory() as home:
            with open(os.path.join(home, "script.txt"), "w") as f:
                f.write(script)
            subprocess.run([sim, "--home", home, "script.txt"], cwd=home, check=True,
                           stdout=subprocess.DEVNULL)
            with open(os.path.join(home, "out.dvs"), "rb") as f:
                seeds[name] = f.read()
    fresh = seeds["level1-fresh"]
    out = {name + ".dvs": b"\0" + data for name, data in seeds.items()}
    # The same file with other line ends, counters at their limits, and an
    # external level far along.
    out["level1-lf.dvs"] = b"\0" + fresh.replace(b"\r\n", b"\n")
    out["level1-cr.dvs"] = b"\0" + fresh.replace(b"\r\n", b"\r")
    lines = fresh.split(b"\r\n")[:-1]
    lines[-4:] = [b"2147483647", b"-2147483648", b"1", b"2147483647"]
    out["limits.dvs"] = b"\0" + b"".join(line + b"\r\n" for line in lines)
    # Edits of the fresh save the target makes itself: a stone's cell line
    # at byte 100 replaced, and the closing lines cut.
    out["edit-cell.bin"] = b"\1" + struct.pack("<H", 100) + b"\3" + b"9\r\n"
    out["edit-end.bin"] = b"\1" + struct.pack("<H", len(fresh) - 8) + b"\x08"
    return out


def tape(level, outcome, body, lives=3, bombs=5):
    return ("# Delvaro tape, format 1\n# level: %s\n# start: lives %d, bombs %d\n"
            "# outcome: %s\n# bombs laid: 0\n# date: 2027-01-02 22:05:01 UTC\n"
            "# game: delvaro 1.0\n" % (level, lives, bombs, outcome)) + body


TAPES = {
    "level1-start.tape": tape("1", "won at tick 40",
                              "key Down\ntick\nkey Right\ntick\nkey Right\ntick 4\n"
                              "key Right ctrl\ntick 27\nkey Up\ntick\n"),
    "level2-replayed.tape": tape("2", "replay at tick 3",
                                 "tick 3\nanswer no\nkey Esc\nkey Pause\nkey Pause\n"
                                 "answer yes\nkey F2\n", lives=1, bombs=0),
    "level5-new-game.tape": tape("5", "new game at tick 2",
                                 "key Left shift\ntick 2\nanswer yes\nanswer no\nkey Enter\n"),
    "own-level.tape": tape("level3.bmp sha256 " + "0" * 64, "quit at tick 1",
                           "tick\nanswer yes\nkey Esc\n"),
}


def main():
    sim = None
    if "--sim" in sys.argv:
        sim = sys.argv[sys.argv.index("--sim") + 1]
    for name, data in bitmap_seeds().items():
        write("level_picture_fuzz", name, data)
    for name, text in SCRIPTS.items():
        write("sim_script_fuzz", name, text.encode())
    for name, text in TAPES.items():
        write("tape_fuzz", name, text.encode())
    if sim:
        for name, data in save_seeds(sim).items():
            write("save_reader_fuzz", name, data)
    else:
        print("no --sim given: the saved-game seeds are left as they are")


if __name__ == "__main__":
    main()
