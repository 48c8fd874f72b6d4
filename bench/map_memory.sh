#!/bin/sh
# Peak resident memory of the desktop game with a world map open: the game renders 300 frames
# of world 2 (the build, then the map at rest) to a screenshot at each window size, and the
# peak resident size is printed. usage: bench/map_memory.sh [build dir]
BUILD=${1:-build}
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
for size in 540x960 1920x1080 1080x1920; do
  rm -rf "$DIR/data"
  /usr/bin/time -f "$size: peak resident memory %M kB" "$BUILD/src/lustrane" --screenshot "$DIR/map.png" \
    --frames 300 --scene MapScene_World2 --size "$size" --data-dir "$DIR/data" --set one=1 \
    --set FIRST_TIME_OPEN_GAME=NO >/dev/null 2>"$DIR/err" || { cat "$DIR/err"; exit 1; }
  grep "peak resident" "$DIR/err"
done
