#!/usr/bin/python3
"""Plays one level as a simple greedy player would, through delvaro-sim, and
says whether that is enough to win it: a level after the first few should not
fall to it.

The player presses at most one arrow key a tick and decides each key from the
board as it stands after the tick before:

- when the earth beside it (left or right) holds up a stone and below that
  earth, down the same column through empty cells, an enemy is sleeping or
  passing, it snaps that earth (Shift + arrow) so that the stone falls;
- otherwise it walks one cell along a shortest path, over earth, empty cells,
  diamonds, bomb boxes and extra lives, to the nearest target: a diamond, or a
  cell from which such a snap can be made;
- it never steps onto an enemy nor into the cell an enemy is facing, nor into
  a cell right under a stone, bomb or diamond that is falling; when the next
  cell of its way is unsafe it waits a tick, and when its own cell is unsafe it
  steps aside to a safe one;
- it does not push, lay bombs or plan ahead, and it gives up when no target can
  be reached and nothing is falling that might open a way, or after a fixed
  number of ticks.

After a lost life it simply plays the rebuilt level again, until the lives run
out. Every key is decided on the board that delvaro-sim itself dumps after
replaying the whole script so far, so the play is exactly the game's and the
same level always gives the same result. (To save replays, a run also plays on
along the way that was planned and keeps every following key that the board
then confirms.)

The map is built as a player's own level: it becomes `level1.bmp` in a scratch
folder that delvaro-sim uses as the program's folder, and the run starts as a
new game of the external set (3 lives, 5 bombs in hand), as try_level.py does.

Usage:
  naive_player.py LEVEL [--ticks N] [--diamonds-only] [--script FILE] [--sim PATH]
  naive_player.py --self-test [--sim PATH]

  LEVEL            a level number (assets/levels/levelN.txt), a map file (.txt)
                   or a level picture (.bmp)
  --ticks N        give up after N ticks (default 3000; the built-in levels'
                   solutions take 250 to 850)
  --diamonds-only  walk only to diamonds; snap only where the way passes by
  --script FILE    write the keys played as a solution script (replay it with
                   try_level.py LEVEL FILE)
  --sim            the delvaro-sim to run (default: $DELVARO_SIM, then
                   build/default/bin/delvaro-sim)
  --self-test      play a few small boards whose outcome is known and check it

Prints every lost life with its tick, then one line: WON or NOT WON (and why
play stopped), the ticks played, the diamonds and enemies left and the lives
lost. Exit status: 0 when the level was not won, 1 when the simple strategy won
it (or a self-test failed), 2 for a bad command line or map, or when
delvaro-sim failed.
Python 3 standard library only.
"""
import argparse
import collections
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(ROOT, "tools"))
import cell_kinds  # noqa: E402
import make_level_bmps  # noqa: E402

# Cell codes of the board, as a saved game (and `dump`) writes them, from the
# game's table of cell kinds.
CODE = {kind.name: kind.code for kind in cell_kinds.KINDS}
EMPTY, PLAYER, EARTH, STONE, DIAMOND, WALL = (
    CODE[name] for name in ("empty", "player", "earth", "stone", "diamond", "wall"))
ENEMIES = {kind.code for kind in cell_kinds.KINDS if kind.objects == "enemy"}
# whose attribute line is the `falling` flag
FALLERS = {kind.code for kind in cell_kinds.KINDS if kind.objects == "falling"}
WALKABLE = {kind.code for kind in cell_kinds.KINDS if not kind.blocks} - ENEMIES - {PLAYER}
WIDTH, HEIGHT = 60, 40

# An enemy's heading (keypad arrows) as the step to the cell ahead of it.
AHEAD = {2: (0, 1), 4: (-1, 0), 6: (1, 0), 8: (0, -1)}
# The arrow keys in the order in which equally good moves are preferred.
MOVES = (("Left", -1, 0), ("Right", 1, 0), ("Up", 0, -1), ("Down", 0, 1))

START = ["answer yes", "answer yes", "key Enter"]  # a new game of the external set
COMPLETION = "Congratulations!!!"
LIFE_LOST = ("Try again", "You have lost")
DEFAULT_TICKS = 3000
LOOKAHEAD = 60  # keys of the planned way tried in one run


class Board:
    """One dumped board: cell codes and the attribute of every enemy (its
    heading) and of every stone, bomb and diamond (1 while it falls)."""

    def __init__(self, text):
        lines = text.split("\r\n")
        self.code = {}
        self.attribute = {}
        self.player = None
        i = 0
        for column in range(WIDTH):
            for row in range(HEIGHT):
                code = int(lines[i])
                i += 1
                self.code[column, row] = code
                if code in ENEMIES or code in FALLERS:
                    self.attribute[column, row] = int(lines[i])
                    i += 1
                if code == PLAYER:
                    self.player = (column, row)
        # The cells where an enemy will catch a player in the coming tick.
        self.watched = set()
        for cell, code in self.code.items():
            if code in ENEMIES and self.attribute[cell] in AHEAD:
                dc, dr = AHEAD[self.attribute[cell]]
                self.watched.add((cell[0] + dc, cell[1] + dr))

    def at(self, cell):
        return self.code.get(cell, WALL)  # beyond the edge counts as wall

    def is_falling(self, cell):
        return self.at(cell) in FALLERS and self.attribute[cell] == 1

    def anything_falling(self):
        return any(self.is_falling(cell) for cell in self.attribute)

    def threatened(self, cell, leaving=None):
        """Whether a player in `cell` would be hit in the coming tick by what is
        falling right above it. The cell being left is empty by then."""
        above = (cell[0], cell[1] - 1)
        return above != leaving and self.is_falling(above)

    def safe_for_player(self, cell, leaving=None):
        return cell not in self.watched and not self.threatened(cell, leaving)

    def can_move(self, cell):
        """An enemy with an empty cell beside it is on patrol and will get out
        of the way; one sealed in is asleep and blocks the way for good."""
        column, row = cell
        return any(self.at((column + dc, row + dr)) == EMPTY for _, dc, dr in MOVES)

    def snap_earth(self):
        """The earth cells that hold up a stone over an enemy: below the earth,
        down the same column through empty cells, an enemy."""
        cells = set()
        for (column, row), code in self.code.items():
            if code != STONE or self.at((column, row + 1)) != EARTH:
                continue
            below = row + 2
            while self.at((column, below)) == EMPTY:
                below += 1
            if self.at((column, below)) in ENEMIES:
                cells.add((column, row + 1))
        return cells


Decision = collections.namedtuple("Decision", "key give_up then")
# key: the key to press before the tick ("Left", "Right shift", ...), or None
#      to let the tick pass;
# give_up: True when the player stops playing;
# then: the keys that would follow if the board goes as expected (only used to
#       try several keys in one run; every one of them is decided again).


def distances(board, targets):
    """Steps from every cell to the nearest target, over the cells the player
    may walk and over enemies on patrol (they move on)."""
    dist = {cell: 0 for cell in targets}
    queue = collections.deque(sorted(targets))
    while queue:
        cell = queue.popleft()
        for _, dc, dr in MOVES:
            nxt = (cell[0] + dc, cell[1] + dr)
            if nxt in dist:
                continue
            code = board.at(nxt)
            if code in WALKABLE or (code in ENEMIES and board.can_move(nxt)):
                dist[nxt] = dist[cell] + 1
                queue.append(nxt)
    return dist


def decide(board, diamonds_only=False):
    """The simple player's next key on this board."""
    here = board.player
    if here is None:  # nothing to play on (cannot happen while a level runs)
        return Decision(None, True, [])
    in_danger = not board.safe_for_player(here)
    snaps = board.snap_earth()

    # Snap the earth under a stone over an enemy, if it is right beside us.
    if not in_danger:
        for name, dc, dr in MOVES[:2]:
            if (here[0] + dc, here[1]) in snaps:
                return Decision(name + " shift", False, [])

    # Where to go: the diamonds, and the cells beside the earth to snap.
    targets = {cell for cell, code in board.code.items() if code == DIAMOND}
    if not diamonds_only:
        for column, row in snaps:
            for side in (column - 1, column + 1):
                if board.at((side, row)) in WALKABLE:
                    targets.add((side, row))
    dist = distances(board, targets)

    # The four neighbours, nearest to a target first, then in key order.
    options = []
    for order, (name, dc, dr) in enumerate(MOVES):
        cell = (here[0] + dc, here[1] + dr)
        code = board.at(cell)
        if code in WALKABLE or code in ENEMIES:
            steppable = code in WALKABLE and board.safe_for_player(cell, leaving=here)
            options.append((dist.get(cell, float("inf")), order, name, cell, steppable))
    options.sort()

    if in_danger:
        # Something falls on us or an enemy faces us: out of the way, towards
        # the targets if possible.
        for _, _, name, _, steppable in options:
            if steppable:
                return Decision(name, False, [])
        return Decision(None, False, [])  # nowhere to go
    if not options or options[0][0] == float("inf"):
        # No target in reach. A falling object may still open a way.
        if board.anything_falling():
            return Decision(None, False, [])
        return Decision(None, True, [])
    best_dist, _, name, cell, steppable = options[0]
    if not steppable:
        return Decision(None, False, [])  # wait for the way to clear
    return Decision(name, False, way_on(dist, cell, best_dist))


def way_on(dist, cell, left):
    """The keys that follow `cell` down the distances to the target."""
    keys = []
    while left > 0 and len(keys) < LOOKAHEAD:
        for name, dc, dr in MOVES:
            nxt = (cell[0] + dc, cell[1] + dr)
            if dist.get(nxt) == left - 1:
                keys.append(name)
                cell, left = nxt, left - 1
                break
        else:
            break
    return keys


def parse_state(line):
    return {k: int(v) if v.lstrip("-").isdigit() else v
            for k, v in re.findall(r"(\w+)=(\S+)", line.split(" caption=")[0])}


Snapshot = collections.namedtuple("Snapshot", "board state boxes")
# The board and the state line after a tick, and the boxes that tick showed.


class SimError(Exception):
    pass


class Game:
    """A level in a scratch folder, played by replaying scripts through
    delvaro-sim from a new game each time."""

    def __init__(self, sim, picture, folder):
        self.sim = sim
        self.home = folder
        with open(os.path.join(folder, "level1.bmp"), "wb") as f:
            f.write(picture)

    def play(self, played, planned):
        """Replays the keys `played` (one a tick, None for no key), then plays
        `planned` the same way. Returns the snapshot after `played` followed by
        the snapshot after each planned tick."""
        script = list(START)
        for key in played:
            script += tick_commands(key)
        script += ["state", "dump " + self.dump_path(0)]
        for i, key in enumerate(planned, 1):
            script += tick_commands(key) + ["state", "dump " + self.dump_path(i)]
        try:
            run = subprocess.run([self.sim, "--home", self.home, "-"],
                                 input="\n".join(script) + "\n", capture_output=True, text=True)
        except OSError as e:
            raise SimError("cannot run %s: %s" % (self.sim, e))
        if run.returncode != 0:
            raise SimError("delvaro-sim stopped with status %d: %s"
                           % (run.returncode, run.stderr.strip()))
        # Every snapshot ends with a state line; the boxes come before it.
        snapshots, boxes, i = [], [], 0
        for line in run.stdout.splitlines():
            if line.startswith("info: "):
                boxes.append(line[len("info: "):].replace("\\n", " / "))
            elif line.startswith("state: "):
                with open(self.dump_path(i), encoding="ascii", newline="") as f:
                    board = Board(f.read())
                snapshots.append(Snapshot(board, parse_state(line), boxes))
                boxes, i = [], i + 1
        if len(snapshots) != len(planned) + 1:
            raise SimError("delvaro-sim did not play the whole script")
        return snapshots

    def dump_path(self, i):
        return os.path.join(self.home, "board%d.dvs" % i)


def tick_commands(key):
    return (["key " + key] if key else []) + ["tick"]


Result = collections.namedtuple("Result", "won why ticks state lives_lost events keys")


def play_level(game, max_ticks, diamonds_only):
    """Plays the level with the simple strategy until it is won, the lives run
    out, the player gives up or the ticks are used up."""
    keys, events, lives_lost = [], [], 0
    now = game.play([], [])[0]
    if now.state.get("timer") != 1 or now.board.player is None:
        raise SimError("the level did not start: %s"
                       % ("; ".join(now.boxes) or "no player on the board"))
    decision = decide(now.board, diamonds_only)
    why = None
    while why is None:
        if decision.give_up:
            why = "gave up: no target in reach"
            break
        if len(keys) >= max_ticks:
            why = "tick limit"
            break
        planned = ([decision.key] + decision.then)[:max_ticks - len(keys)]
        for i, snapshot in enumerate(game.play(keys, planned)[1:]):
            keys.append(planned[i])
            now = snapshot
            for box in snapshot.boxes:
                events.append((len(keys), box))
                if any(text in box for text in LIFE_LOST):
                    lives_lost += 1
            if any(COMPLETION in box for box in snapshot.boxes):
                why = "won"
            elif snapshot.state.get("halted") == 1:
                why = "no lives left"
            elif len(keys) >= max_ticks:
                why = "tick limit"
            if why:
                break
            decision = decide(snapshot.board, diamonds_only)
            # The planned key is kept only when the board confirms it.
            if i + 1 >= len(planned) or decision.give_up or decision.key != planned[i + 1]:
                break
    return Result(why == "won", why, len(keys), now.state, lives_lost, events, keys)


def script_lines(keys):
    """The keys played as a solution script: a key and its tick, and runs of
    ticks without a key as one `tick N`."""
    lines, idle = [], 0
    for key in keys + ["end"]:
        if key is None:
            idle += 1
            continue
        if idle:
            lines.append("tick %d" % idle if idle > 1 else "tick")
            idle = 0
        if key != "end":
            lines += ["key " + key, "tick"]
    return lines


def summary(result):
    s = result.state
    verdict = "WON" if result.won else "NOT WON (%s)" % result.why
    return ("%s after %d ticks: %s diamonds, %s yellow and %s olive enemies left, %d lives lost"
            % (verdict, result.ticks, s.get("diamonds"), s.get("yellow"), s.get("olive"),
               result.lives_lost))


def run_level(sim, picture, max_ticks, diamonds_only):
    with tempfile.TemporaryDirectory(prefix="delvaro-naive-") as folder:
        return play_level(Game(sim, picture, folder), max_ticks, diamonds_only)


# Small boards whose outcome the simple player must reach. Each sketch is the
# top-left corner of a board; the rest of the 60 x 40 board is wall.
SELF_TESTS = [
    # A stone drops down the shaft the corridor crosses just as the player gets
    # there: it waits beside the shaft for the stone to pass, then goes on.
    ("waits for a falling stone", False, [
        "##############",
        "###########o##",
        "###########.##",
        "###########.##",
        "###########.##",
        "###########.##",
        "###########.##",
        "###########.##",
        "###########.##",
        "###########.##",
        "##P::::::::.::*#",
        "###########.##",
        "###########.##",
        "##############",
    ], True, {"diamonds": 0, "yellow": 0, "olive": 0}, 0),
    # The nearest target is the side of the earth that holds a stone over a
    # sleeper: the snap kills it, then the diamond is taken.
    ("snaps the stone onto a sleeper", False, [
        "##########",
        "#P::::####",
        "#:#o#:####",
        "#:::#:####",
        "###Y#*####",
        "##########",
    ], True, {"diamonds": 0, "yellow": 0, "olive": 0}, 0),
    # Walking only to diamonds it never passes the snap: the sleeper survives.
    ("diamonds only leaves the sleeper", True, [
        "##########",
        "#P::::####",
        "#:#o#:####",
        "#:::#:####",
        "###Y#*####",
        "##########",
    ], False, {"diamonds": 0, "yellow": 1, "olive": 0}, 0),
    # A diamond walled in: nothing to walk to, so it gives up at once.
    ("gives up on a walled-in diamond", False, [
        "#######",
        "#P::#*#",
        "#######",
    ], False, {"diamonds": 1, "yellow": 0, "olive": 0}, 0),
]


def self_test(sim):
    failures = 0
    for name, diamonds_only, sketch, won, left, lives_lost in SELF_TESTS:
        rows = [(line + "#" * WIDTH)[:WIDTH] for line in sketch]
        rows += ["#" * WIDTH] * (HEIGHT - len(rows))
        result = run_level(sim, make_level_bmps.bmp_bytes(rows), 200, diamonds_only)
        got_left = {k: result.state.get(k) for k in left}
        ok = result.won == won and got_left == left and result.lives_lost == lives_lost
        print("%s: %s: %s" % ("ok" if ok else "FAILED", name, summary(result)))
        failures += not ok
    return 1 if failures else 0


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("level", nargs="?")
    parser.add_argument("--ticks", type=int, default=DEFAULT_TICKS)
    parser.add_argument("--diamonds-only", action="store_true")
    parser.add_argument("--script")
    parser.add_argument("--sim")
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args(argv)
    if (args.level is None) == (not args.self_test):
        parser.error("give either a LEVEL or --self-test")
    if args.ticks < 1:
        parser.error("--ticks must be at least 1")

    sim = args.sim or os.environ.get("DELVARO_SIM") or os.path.join(
        ROOT, "build", "default", "bin", "delvaro-sim")
    if not os.access(sim, os.X_OK):
        print("no delvaro-sim at %s (build it, or give --sim or $DELVARO_SIM)" % sim,
              file=sys.stderr)
        return 2
    if args.script and not os.path.isdir(os.path.dirname(os.path.abspath(args.script))):
        print("cannot write %s: no such folder" % args.script, file=sys.stderr)
        return 2
    try:
        if args.self_test:
            return self_test(sim)
        try:
            picture = make_level_bmps.level_picture(args.level)
        except (make_level_bmps.MapError, OSError) as e:
            print(e, file=sys.stderr)
            return 2
        result = run_level(sim, picture, args.ticks, args.diamonds_only)
    except SimError as e:
        print("%s: %s" % ("self-test" if args.self_test else args.level, e), file=sys.stderr)
        return 2

    for tick, box in result.events:
        print("tick %d: %s" % (tick, box))
    print(summary(result))
    if args.script:
        try:
            with open(args.script, "w", encoding="utf-8") as f:
                f.write("\n".join(script_lines(result.keys)) + "\n")
        except OSError as e:
            print("cannot write %s: %s" % (args.script, e), file=sys.stderr)
            return 2
    return 1 if result.won else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
