# Delvaro tape, format 1
# level: 1
# start: lives 3, bombs 5
# outcome: won at tick 40
# bombs laid: 0
# date: 2027-01-02 22:05:01 UTC
# game: delvaro 1.0
key Down
tick
key Right
tick
key Right
tick 4
key Right ctrl
tick 27
key Up
tick
