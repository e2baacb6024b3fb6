#!/usr/bin/python3
"""Designer's check of the built-in level maps (assets/levels/levelN.txt).

For every level it prints the cell counts against the level's target row and
reports anything that would make the level unfair or unfinishable:
  - wrong counts, broken wall ring, not exactly one player;
  - objects that would start falling or rolling as soon as the level opens;
  - an enemy that can walk up to the player's start cell;
  - a diamond the player cannot dig through to;
  - an enemy with no way to kill it (no stone, diamond or bomb that can be
    dropped onto the ground it walks on, and no blast the player can bring).

Usage: check_levels.py [N ...]   (no arguments: all twenty levels)
Python 3 standard library only.
"""
import collections
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LEVEL_DIR = os.path.join(ROOT, "assets", "levels")
WIDTH, HEIGHT = 60, 40
KNOWN = set(".P:YOob*#%BL")

# Player start (column, row), then diamonds, yellow, olive, stones, bombs,
# bomb boxes, extra lives, bricks, walls, earth, empty.
TARGETS = {
    1: ((14, 3), 25, 5, 12, 267, 9, 1, 0, 2, 309, 1743, 26),
    2: ((7, 4), 17, 21, 24, 413, 8, 1, 1, 0, 196, 1718, 0),
    3: ((31, 4), 24, 37, 32, 52, 14, 0, 0, 0, 196, 1743, 301),
    4: ((14, 3), 18, 9, 7, 261, 11, 1, 0, 10, 338, 1728, 16),
    5: ((5, 2), 27, 12, 9, 259, 11, 0, 1, 15, 360, 1634, 71),
    6: ((5, 2), 33, 13, 0, 260, 0, 0, 0, 0, 289, 1804, 0),
    7: ((8, 4), 36, 29, 21, 266, 27, 1, 0, 3, 265, 1650, 101),
    8: ((25, 12), 32, 11, 19, 252, 19, 0, 1, 24, 353, 1550, 138),
    9: ((1, 10), 109, 16, 56, 106, 0, 2, 0, 0, 222, 1879, 9),
    10: ((48, 37), 27, 25, 12, 227, 12, 1, 1, 5, 334, 1689, 66),
    11: ((4, 4), 22, 32, 44, 186, 0, 0, 0, 0, 196, 1696, 223),
    12: ((29, 3), 37, 32, 32, 94, 10, 0, 0, 10, 811, 981, 392),
    13: ((48, 6), 20, 10, 0, 280, 14, 0, 0, 20, 328, 1575, 152),
    14: ((20, 12), 25, 34, 18, 159, 23, 1, 1, 0, 196, 1942, 0),
    15: ((53, 3), 18, 12, 13, 76, 9, 1, 1, 1, 595, 1616, 57),
    16: ((3, 4), 36, 23, 23, 252, 41, 1, 1, 38, 326, 1559, 99),
    17: ((55, 3), 35, 92, 10, 280, 8, 1, 0, 0, 258, 1710, 5),
    18: ((28, 18), 49, 6, 35, 312, 12, 1, 1, 0, 386, 1597, 0),
    19: ((17, 8), 28, 37, 8, 282, 5, 0, 0, 3, 393, 1643, 0),
    20: ((56, 3), 25, 21, 0, 145, 16, 1, 0, 0, 774, 1415, 2),
}
COUNT_ORDER = "*YOobBL%#:."
NAMES = ["diamonds", "yellow", "olive", "stones", "bombs", "bomb boxes", "lives",
         "bricks", "walls", "earth", "empty"]

WALKABLE = set(".:*LB")     # the player walks, digs or collects these
ENEMIES = set("YO")
DROPPABLE = set("o*b")
SUPPORTS = set("ob*#")


def read_map(path):
    lines = [l.rstrip("\n") for l in open(path, encoding="ascii")]
    header = [l for l in lines if l.startswith("; ")]
    rows = [l for l in lines if not l.startswith(";")]
    return header, rows


def neighbours(x, y):
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        nx, ny = x + dx, y + dy
        if 0 <= nx < WIDTH and 0 <= ny < HEIGHT:
            yield nx, ny


def flood(rows, starts, passable):
    seen = set(starts)
    todo = list(starts)
    while todo:
        x, y = todo.pop()
        for nx, ny in neighbours(x, y):
            if (nx, ny) not in seen and rows[ny][nx] in passable:
                seen.add((nx, ny))
                todo.append((nx, ny))
    return seen


def drop_reaches(rows, reach, tx, ty):
    """A stone, diamond or bomb above (tx, ty) that the player can let fall onto it."""
    y = ty - 1
    gap = False
    while y > 0:
        c = rows[y][tx]
        if c == "*" and not gap and (tx, y) in reach:
            gap = True          # a diamond resting there is collected, the cell opens
        elif c in DROPPABLE:
            return gap
        elif c == "." or (c in WALKABLE and (tx, y) in reach):
            gap = True          # empty, or dug, snapped or collected away
        elif c in ENEMIES:
            gap = False         # an object resting on an enemy never gets going
        else:
            return False
        y -= 1
    return False


def killable(rows, reach, bombs, ex, ey):
    region = flood(rows, [(ex, ey)], set(".YO"))
    for (x, y) in region:
        if drop_reaches(rows, reach, x, y):
            return True
        if bombs > 0:
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    if (x + dx, y + dy) in reach:
                        return True
    return False


def reach_with_bombs(rows, start, bombs):
    """Where the player gets by digging, and by blowing a way through stone,
    brick and bomb cells with the bombs in hand.  A bomb laid beside the
    reached ground clears one more layer of such cells, so crossing a barrier
    costs one bomb per cell of its thickness.  The cheapest diamond or bomb box
    still out of reach is opened first, and a bomb box adds five bombs once it
    is reached.  Stones that would drop into the hole are not modelled."""
    rows = [list(r) for r in rows]
    counted = set()
    while True:
        reach = flood(rows, [start], WALKABLE)
        for (x, y) in reach:
            if rows[y][x] == "B" and (x, y) not in counted:
                counted.add((x, y))
                bombs += 5
        targets = {(x, y) for y in range(HEIGHT) for x in range(WIDTH)
                   if rows[y][x] in "*B" and (x, y) not in reach}
        if not targets or bombs <= 0:
            return reach, bombs
        cost = {c: 0 for c in reach}
        parent = {}
        queue = collections.deque(reach)
        found = None
        while queue:
            x, y = queue.popleft()
            if (x, y) in targets:
                found = (x, y)
                break
            for nx, ny in neighbours(x, y):
                c = rows[ny][nx]
                if c in WALKABLE:
                    step = 0
                elif c in "ob%":
                    step = 1
                else:
                    continue
                nc = cost[(x, y)] + step
                if nc < cost.get((nx, ny), 1 << 30):
                    cost[(nx, ny)] = nc
                    parent[(nx, ny)] = (x, y)
                    if step == 0:
                        queue.appendleft((nx, ny))
                    else:
                        queue.append((nx, ny))
        if found is None or cost[found] > bombs:
            return reach, bombs
        bombs -= cost[found]
        cell = found
        while cell in parent:
            x, y = cell
            if rows[y][x] in "ob%":
                rows[y][x] = "."
            cell = parent[cell]


def check(n):
    path = os.path.join(LEVEL_DIR, "level%d.txt" % n)
    header, rows = read_map(path)
    problems = []
    if not header:
        problems.append("no '; ' header lines")
    if len(rows) != HEIGHT or any(len(r) != WIDTH for r in rows):
        return ["map is not 40 lines of 60 characters"]
    bad = {c for r in rows for c in r} - KNOWN
    if bad:
        return ["unknown characters %r" % sorted(bad)]
    start, *counts = TARGETS[n]
    counts_found = [sum(r.count(c) for r in rows) for c in COUNT_ORDER]
    for name, want, got in zip(NAMES, counts, counts_found):
        if want != got:
            problems.append("%s: %d, want %d (%+d)" % (name, got, want, got - want))
    players = [(x, y) for y, r in enumerate(rows) for x, c in enumerate(r) if c == "P"]
    if players != [start]:
        problems.append("player at %s, want %s" % (players, start))
    for y in range(HEIGHT):
        for x in range(WIDTH):
            if (x in (0, WIDTH - 1) or y in (0, HEIGHT - 1)) and rows[y][x] != "#":
                problems.append("ring broken at %d,%d" % (x, y))
    if problems:
        return problems
    for y in range(1, HEIGHT - 1):
        for x in range(1, WIDTH - 1):
            c = rows[y][x]
            if c not in DROPPABLE:
                continue
            below = rows[y + 1][x]
            if below == ".":
                problems.append("%s at %d,%d falls at once" % (c, x, y))
            elif below in SUPPORTS:
                if rows[y][x + 1] == "." and rows[y + 1][x + 1] == ".":
                    problems.append("%s at %d,%d rolls right at once" % (c, x, y))
                elif rows[y][x - 1] == "." and rows[y + 1][x - 1] == ".":
                    problems.append("%s at %d,%d rolls left at once" % (c, x, y))
    px, py = start
    # A new game starts with five bombs in hand; later levels may be entered
    # with none, so there only their bomb boxes count.
    reach, bombs_left = reach_with_bombs(rows, start, 5 if n == 1 else 0)
    bombs = bombs_left
    near_start = flood(rows, [start], set("."))
    for (x, y) in near_start:
        for nx, ny in neighbours(x, y):
            if rows[ny][nx] in ENEMIES:
                problems.append("enemy at %d,%d can walk to the start" % (nx, ny))
    for y in range(HEIGHT):
        for x in range(WIDTH):
            c = rows[y][x]
            if c == "*" and (x, y) not in reach:
                problems.append("diamond at %d,%d cannot be reached" % (x, y))
            if c in ENEMIES and not killable(rows, reach, bombs, x, y):
                problems.append("enemy at %d,%d cannot be killed" % (x, y))
    return problems


def main():
    levels = [int(a) for a in sys.argv[1:]] or sorted(TARGETS)
    failed = False
    for n in levels:
        try:
            problems = check(n)
        except OSError as e:
            problems = [str(e)]
        print("level %2d: %s" % (n, "ok" if not problems else "; ".join(problems[:12])))
        failed = failed or bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
