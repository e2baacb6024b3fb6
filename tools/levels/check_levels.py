#!/usr/bin/python3
"""Designer's check of the built-in level maps (assets/levels/levelN.txt).

For every level it prints the cell counts against the level's row of the
level table (assets/levels/table.tsv, which the tests read too) and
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
sys.path.insert(0, os.path.join(ROOT, "tools"))
import cell_kinds  # noqa: E402

KNOWN = cell_kinds.chars(lambda kind: True)

COUNT_ORDER = "*YOobBL%#:."
NAMES = ["diamonds", "yellow", "olive", "stones", "bombs", "bomb boxes", "lives",
         "bricks", "walls", "earth", "empty"]


def read_targets(path):
    """The level table: for each level, the player's start (column, row),
    then the counts of the cells in COUNT_ORDER."""
    targets = {}
    cells = None
    with open(path, encoding="ascii") as table:
        for number, line in enumerate(table, 1):
            fields = line.rstrip("\r\n").split("\t")
            if not line.strip() or line.startswith("#"):
                continue
            if cells is None:
                cells = fields[3:]
                if fields[:3] != ["level", "start_column", "start_row"] or \
                        sorted(cells) != sorted(COUNT_ORDER):
                    sys.exit("%s:%d: the header must be level, start_column, start_row "
                             "and one column for each of %s" % (path, number, COUNT_ORDER))
                continue
            if len(fields) != 3 + len(cells) or not all(f.isdigit() for f in fields):
                sys.exit("%s:%d: each level's line must have %d counts"
                         % (path, number, 3 + len(cells)))
            level, x, y, *counts = map(int, fields)
            by_cell = dict(zip(cells, counts))
            targets[level] = ((x, y), *(by_cell[c] for c in COUNT_ORDER))
    return targets


TARGETS = read_targets(os.path.join(LEVEL_DIR, "table.tsv"))

# From the game's table of cell kinds:
PLAYER = cell_kinds.BY_NAME["player"].char
ENEMIES = cell_kinds.chars(lambda kind: kind.objects == "enemy")
# the player walks, digs or collects these
WALKABLE = cell_kinds.chars(lambda kind: not kind.blocks) - ENEMIES - {PLAYER}
DROPPABLE = cell_kinds.chars(lambda kind: kind.objects == "falling")
SUPPORTS = cell_kinds.chars(lambda kind: kind.supports)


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
