#!/bin/sh
# The window idle in the town, paced, for SECONDS (default 30) at SIZE
# (default 1080x1920), with either painter, shown and then hidden: frames a
# second and the share of one core the game took. Run under a display:
#   xvfb-run -a -s "-screen 0 1080x1920x24" bench/window_idle.sh [SECONDS] [SIZE]
set -eu
secs=${1:-30}
size=${2:-1080x1920}
mole=${MOLE:-build/mole}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clock=2026-12-26T09:00:00
# A store past the opening: its four pages read by taps, headless.
printf '200 tapo UI/Center/ui_message\n300 tapo UI/Center/ui_message\n400 tapo UI/Center/ui_message\n500 tapo UI/Center/ui_message\n' >"$work/opening.txt"
"$mole" --headless --frames 700 --script "$work/opening.txt" --data-dir "$work/seed" --clock "$clock" --window "$size" \
    --quiet >/dev/null
ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# run PAINTER HIDE: prints fps and cores over the last $secs seconds of a run.
run() {
    rm -rf "$work/data" && cp -r "$work/seed" "$work/data"
    # Until told to stop: SDL takes SIGTERM for a close of the window.
    # One seed and a fixed step: the mole does the same in every run.
    SDL_AUDIODRIVER=dummy "$mole" --window "$size" --painter "$1" --frame-stats --seed 1 --dt 0.0142857 \
        --data-dir "$work/data" --clock "$clock" --quiet >"$work/out.txt" 2>"$work/err.txt" &
    pid=$!
    sleep 3
    if [ "$2" = hide ]; then
        wid=$(xdotool search --sync --pid "$pid" 2>/dev/null | head -n 1)
        xdotool windowunmap "$wid"
    fi
    c0=$(cpu "$pid")
    t0=$(date +%s.%N)
    sleep "$secs"
    c1=$(cpu "$pid")
    t1=$(date +%s.%N)
    kill -TERM "$pid"
    wait "$pid" || true
    stats=$(grep '^frames:' "$work/err.txt" || echo "frames: none")
    echo "$1 $2: $(echo "$c0 $c1 $t0 $t1 $ticks" | awk '{printf "%.3f cores", ($2 - $1) / $5 / ($4 - $3)}'); $stats"
}

for painter in textures soft; do
    run "$painter" show
    run "$painter" hide
done
