# Delvaro tape, format 1
# level: 2
# start: lives 1, bombs 0
# outcome: replay at tick 3
# bombs laid: 0
# date: 2027-01-02 22:05:01 UTC
# game: delvaro 1.0
tick 3
answer no
key Esc
key Pause
key Pause
answer yes
key F2
