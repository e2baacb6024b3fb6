#!/usr/bin/python3
"""Writes docs/levels/README.md, the built-in levels at a glance, and renders
each board picture docs/levels/levelN.png.

For every level: its name and idea, as the header lines of its map
(assets/levels/levelN.txt) say them, its start cell, and its par from its
replayed solution: ticks, bombs laid from hand, lives lost. The pars come from
delvaro-replay (which plays the whole game and fails if any solution does not
win its level); the pictures from delvaro-levelview. A section of the old page
headed "## The simple strategy" and everything after it is kept as it stands.

Usage:
  make_levels_doc.py [--bin DIR]    (default DIR: build/default/bin)
Python 3 standard library only.
"""
import argparse
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
LEVELS = os.path.join(ROOT, "assets", "levels")
DOCS = os.path.join(ROOT, "docs", "levels")
KEPT_HEADING = "## The simple strategy"

INTRO = """# Built-in levels

The twenty levels the game carries, in the order they are played. Each is a
puzzle with one idea of its own: 2 to 5 each teach one thing, 6 to 10 combine
two, 11 to 15 ask for timing against patrols and for chains of blasts, and 16
to 20 are long plans where a careless move seals a diamond or a patrol away.

Each level's source is a character map in `assets/levels/levelN.txt` (legend:
`.` empty, `P` player, `:` earth, `Y` yellow enemy, `O` olive enemy, `o` stone,
`b` bomb, `*` diamond, `#` wall, `%` brick, `B` bomb box, `L` extra life); its
first lines name the idea and say how the level is meant to be solved.
`tools/levels/make_level_bmps.py` turns the maps into the pictures the build
carries. Every level is won by its solution `assets/levels/levelN.solution.txt`,
which the tests replay as one whole game; the par below is that solution's:
ticks played, bombs laid from hand, lives lost. Beside it, from the timing
check (`delvaro-replay --timing`): the loose diamonds (nothing but earth in the
5 x 5 square around them), the mop-up (the share of the par played after the
last enemy died) and the single-tick windows (waits of the solution that fail
when moved by one tick either way). This page is written by
`tools/levels/make_levels_doc.py`.

"""


def header(number):
    """The level's name and the sentences of its idea, from its map."""
    name, idea = "", []
    with open(os.path.join(LEVELS, "level%d.txt" % number), encoding="ascii") as f:
        for line in f:
            if not line.startswith(";"):
                break
            text = line[1:].strip()
            m = re.match(r"Level \d+:\s*(.*)", text)
            if m and not name:
                name = m.group(1)
            elif text:
                idea.append(text)
    return name, " ".join(idea)


def start_cell(number):
    with open(os.path.join(LEVELS, "level%d.txt" % number), encoding="ascii") as f:
        rows = [l.rstrip("\n") for l in f if not l.startswith(";")]
    for y, row in enumerate(rows):
        if "P" in row:
            return row.index("P"), y
    return None


def pars(bin_dir):
    """Each level's par and measures from the replay and its timing check:
    (ticks, bombs laid, lives lost, loose diamonds, mop-up per cent, windows,
    the solution lines of the windows)."""
    run = subprocess.run([os.path.join(bin_dir, "delvaro-replay"), "--timing"],
                         capture_output=True, text=True)
    if run.returncode != 0:
        sys.stderr.write(run.stderr)
        raise SystemExit("the replay failed; fix the solutions first")
    found, measures, lines = {}, {}, {}
    level = 0
    for line in run.stdout.splitlines():
        m = re.match(r"  window: line (\d+), tick (\d+)", line)
        if m:
            lines.setdefault(level, []).append("line %s (tick %s)" % m.group(1, 2))
        m = re.match(r"level (\d+): completed in (\d+) ticks, (\d+) bombs laid, (\d+) lives lost", line)
        if m:
            found[int(m.group(1))] = tuple(int(g) for g in m.group(2, 3, 4))
        m = re.match(r"level (\d+): par \d+ ticks, \d+ waits, (\d+) single-tick windows; "
                     r"(\d+) loose diamonds, mop-up ([0-9.]+) %", line)
        if m:
            level = int(m.group(1))
            measures[level] = (int(m.group(3)), m.group(4), int(m.group(2)))
    return {n: found[n] + measures[n] + (lines.get(n, []),) for n in found}


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--bin", default=os.path.join(ROOT, "build", "default", "bin"))
    args = parser.parse_args(argv)

    par = pars(args.bin)
    out = [INTRO.rstrip("\n") + "\n",
           "| Level | Start | Par: ticks / bombs laid / lives lost | Loose diamonds | Mop-up | "
           "Single-tick windows |",
           "|---|---|---|---|---|---|"]
    sections = []
    for n in range(1, 21):
        name, idea = header(n)
        picture = "level%d.png" % n
        subprocess.run([os.path.join(args.bin, "delvaro-levelview"), str(n),
                        os.path.join(DOCS, picture)], check=True)
        ticks, bombs, lives, loose, mop_up, windows, where = par[n]
        x, y = start_cell(n)
        out.append("| [%d. %s](#level-%d-%s) | (%d, %d) | %d / %d / %d | %d | %s %% | %d |"
                   % (n, name, n, re.sub(r"[^a-z0-9]+", "-", name.lower()).strip("-"),
                      x, y, ticks, bombs, lives, loose, mop_up, windows))
        sections.append("## Level %d: %s\n\n![Level %d](%s)\n\n%s\n\nPar: %d ticks; bombs laid "
                        "%d; lives lost %d. Loose diamonds %d; mop-up %s %%; single-tick windows "
                        "%d%s.\n" % (n, name, n, picture, idea, ticks, bombs, lives, loose, mop_up,
                                      windows, ": " + ", ".join(where) if where else ""))
    text = "\n".join(out) + "\n\n" + "\n".join(sections)

    page = os.path.join(DOCS, "README.md")
    try:
        with open(page, encoding="utf-8") as f:
            old = f.read()
        kept = old.find(KEPT_HEADING)
        if kept >= 0:
            text += "\n" + old[kept:]
    except OSError:
        pass
    with open(page, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
