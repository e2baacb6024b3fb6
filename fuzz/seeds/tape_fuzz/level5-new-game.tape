# Delvaro tape, format 1
# level: 5
# start: lives 3, bombs 5
# outcome: new game at tick 2
# bombs laid: 0
# date: 2027-01-02 22:05:01 UTC
# game: delvaro 1.0
key Left shift
tick 2
answer yes
answer no
key Enter
