"""The kinds of cell as the game knows them, read from the one table of
them, src/world/cell_kinds.tsv, which the C++ build reads too (the file
says what each column means).

    import cell_kinds                 # with tools/ on sys.path
    cell_kinds.KINDS                  # every kind, in code order
    cell_kinds.BY_NAME["diamond"].char
    cell_kinds.chars(lambda k: k.supports)

Python 3 standard library only.
"""
import collections
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TABLE = os.path.join(ROOT, "src", "world", "cell_kinds.tsv")

COLUMNS = ("code", "name", "char", "colour", "colour_name", "described", "sprite", "objects",
           "supports", "blocks", "pushed", "taken", "crushed", "blast_proof")
FLAGS = COLUMNS[8:]

# colour is (red, green, blue), sprite (x, y) of its top-left pixel in the
# sprite sheet, objects "none", "falling" or "enemy", the flags booleans.
Kind = collections.namedtuple("Kind", COLUMNS)


class TableError(Exception):
    pass


def read(path=TABLE):
    kinds = []
    header_seen = False
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if not header_seen:
                if tuple(fields) != COLUMNS:
                    raise TableError("%s:%d: the first line must name the columns" % (path, number))
                header_seen = True
                continue
            if len(fields) != len(COLUMNS):
                raise TableError("%s:%d: %d fields, not %d" % (path, number, len(COLUMNS),
                                                               len(fields)))
            row = dict(zip(COLUMNS, fields))
            if row["code"] != str(len(kinds)):
                raise TableError("%s:%d: code %d comes next" % (path, number, len(kinds)))
            row["code"] = len(kinds)
            row["colour"] = tuple(int(row["colour"][i:i + 2], 16) for i in (0, 2, 4))
            row["sprite"] = tuple(int(v) for v in row["sprite"].split(","))
            for flag in FLAGS:
                if row[flag] not in ("0", "1"):
                    raise TableError("%s:%d: %s is 1 or 0" % (path, number, flag))
                row[flag] = row[flag] == "1"
            kinds.append(Kind(**row))
    return kinds


KINDS = read()
BY_NAME = {kind.name: kind for kind in KINDS}
BY_CHAR = {kind.char: kind for kind in KINDS}


def chars(predicate):
    """The map characters of the kinds for which predicate(kind) holds."""
    return {kind.char for kind in KINDS if predicate(kind)}
