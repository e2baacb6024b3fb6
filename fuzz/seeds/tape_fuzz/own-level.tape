# Delvaro tape, format 1
# level: level3.bmp sha256 0000000000000000000000000000000000000000000000000000000000000000
# start: lives 3, bombs 5
# outcome: quit at tick 1
# bombs laid: 0
# date: 2027-01-02 22:05:01 UTC
# game: delvaro 1.0
tick
answer yes
key Esc
