#!/usr/bin/python3
"""Plays one level map with a solution script through delvaro-sim and says
how it went: the boxes shown (with the solution line that caused each), the
state and the board as a character map where the run stopped, and whether the
level was completed, on which line, after how many ticks, with how many bombs
laid and lives lost.

The map is built as a player's own level: it becomes `level1.bmp` in a
scratch folder that delvaro-sim uses as the program's folder, and the run
starts as a new game of the external set (3 lives, 5 bombs in hand). The
solution holds the runner commands that play the level from the moment it has
been built, exactly as in assets/levels/levelN.solution.txt.

Usage:
  try_level.py LEVEL SOLUTION [--upto LINE] [--sim PATH]

  LEVEL     a level number (assets/levels/levelN.txt), a map file (.txt) or a
            level picture (.bmp)
  SOLUTION  the solution script, or - for standard input
  --upto    stop after solution line LINE and show the board there
  --sim     the delvaro-sim to run (default: $DELVARO_SIM, then
            build/default/bin/delvaro-sim)

Exit status: 0 when the level was completed by the solution's last command,
1 when it was not (or was completed early, with commands left over), 2 for a
bad command line or map.
Python 3 standard library only.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import make_level_bmps  # noqa: E402

# Cell codes of a saved game, as map characters.
CODE_CHARS = ".P:YOob*#%BL"
HAS_ATTRIBUTE = {3, 4, 5, 6, 7}
COMPLETION = "Congratulations!!!"
START = ["answer yes", "answer yes", "key Enter"]


def dvs_to_map(path):
    """The board of a saved game (as `dump` writes it) as 40 map rows, and the
    objects that are falling as a set of (column, row)."""
    with open(path, encoding="ascii", newline="") as f:
        lines = f.read().split("\r\n")
    grid = [["?"] * 60 for _ in range(40)]
    falling = set()
    i = 0
    for column in range(60):
        for row in range(40):
            code = int(lines[i])
            i += 1
            grid[row][column] = CODE_CHARS[code] if 0 <= code < len(CODE_CHARS) else "?"
            if code in HAS_ATTRIBUTE:
                if code in (5, 6, 7) and lines[i] != "0":
                    falling.add((column, row))
                i += 1
    return ["".join(r) for r in grid], falling


def expand(solution_lines, upto):
    """The solution as single commands, each followed by `state`, with the
    solution line number of every command; `tick N` becomes N single ticks so
    that the tick that completes the level is known exactly."""
    script, origin = [], []
    for number, raw in enumerate(solution_lines, 1):
        if upto is not None and number > upto:
            break
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        m = re.fullmatch(r"tick(?:\s+(\d+))?", line)
        count = int(m.group(1)) if m and m.group(1) else 1
        for _ in range(count):
            script.append("tick" if m else line)
            origin.append(number)
            script.append("state")
            origin.append(None)
    return script, origin


def parse_state(line):
    fields = dict(re.findall(r"(\w+)=(\S+)", line.split(" caption=")[0]))
    return fields


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("level")
    parser.add_argument("solution")
    parser.add_argument("--upto", type=int)
    parser.add_argument("--sim")
    args = parser.parse_args(argv)

    sim = args.sim or os.environ.get("DELVARO_SIM") or os.path.join(
        ROOT, "build", "default", "bin", "delvaro-sim")
    try:
        picture = make_level_bmps.level_picture(args.level)
        if args.solution == "-":
            solution = sys.stdin.read().splitlines()
        else:
            with open(args.solution, encoding="utf-8") as f:
                solution = f.read().splitlines()
    except (make_level_bmps.MapError, OSError) as e:
        print(e, file=sys.stderr)
        return 2

    body, origin = expand(solution, args.upto)
    with tempfile.TemporaryDirectory(prefix="delvaro-try-") as home:
        with open(os.path.join(home, "level1.bmp"), "wb") as f:
            f.write(picture)
        dump = os.path.join(home, "end.dvs")
        script = START + ["state"] + body + ["dump " + dump]
        run = subprocess.run([sim, "--home", home, "-"], input="\n".join(script) + "\n",
                             capture_output=True, text=True)
        if run.returncode != 0:
            sys.stdout.write(run.stdout)
            sys.stderr.write(run.stderr)
            print("delvaro-sim stopped with status %d" % run.returncode, file=sys.stderr)
            return 2
        out = run.stdout.splitlines()
        board, falling = dvs_to_map(dump)

    # Walk the output: every `state` line closes one command of the body.
    states = [l for l in out if l.startswith("state: ")]
    start = parse_state(states[0])
    events_before = []
    step = 0
    completed_line = None
    completed_at = None
    ticks = 0
    lives_lost = 0
    bombs_laid = 0
    last = start
    seen_first_state = False
    for l in out:
        if l.startswith("state: "):
            if not seen_first_state:
                seen_first_state = True
                continue
            step += 1
            s = parse_state(l)
            cmd = body[2 * (step - 1)]
            if cmd == "tick" and last.get("timer") == "1" and completed_line is None:
                ticks += 1
            if int(s["lives"]) < int(last["lives"]):
                lives_lost += int(last["lives"]) - int(s["lives"])
            if cmd.startswith("key") and "ctrl" in cmd.split() and int(s["bombs"]) < int(last["bombs"]):
                bombs_laid += 1
            last = s
            continue
        if not seen_first_state:
            continue
        src = origin[2 * step] if 2 * step < len(origin) else None
        where = "line %s" % src if src else "end"
        print("%s: %s" % (where, l))
        if COMPLETION in l and completed_line is None:
            completed_line = src
            completed_at = 2 * step
    print("start: " + states[0])
    print("end:   " + states[-1])
    print("\n".join(board))
    if falling:
        print("falling: " + " ".join("%d,%d" % c for c in sorted(falling)))
    print("ticks=%d bombs_laid=%d lives_lost=%d bombs_in_hand=%s lives=%s"
          % (ticks, bombs_laid, lives_lost, last["bombs"], last["lives"]))
    if args.upto is not None:
        return 0
    if completed_line is None:
        print("NOT COMPLETED", file=sys.stderr)
        return 1
    left = [o for o in origin[completed_at + 1:] if o is not None]
    if left:
        print("COMPLETED on line %d, but commands follow it (from line %d on): "
              "end the solution there" % (completed_line, left[0]), file=sys.stderr)
        return 1
    print("COMPLETED on line %d" % completed_line)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
