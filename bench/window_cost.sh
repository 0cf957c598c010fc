#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The hollomer developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The window's cost on a machine without a GPU: plays the demo (-noconfig -vsync3, FM) in a
# window on a private Xvfb display, once with --renderer=auto and once with --renderer=gpu,
# and reports for each the program's CPU time in per cent of one core (every thread, the audio
# thread included) over the run, its peak resident memory, its most threads, the time from
# start to the first picture shown, and the ratio of the two CPU figures.
#
#   bench/window_cost.sh [BUILD_DIR [SECONDS]]
#
# BUILD_DIR defaults to ./build; without SECONDS the whole demo plays (about 190 s per run).
# The audio goes to SDL's dummy device (set SDL_AUDIODRIVER to use another), which takes the
# sound at the real rate, so that the FM emulation costs what it costs when heard.
# Needs Xvfb; RENDERERS="auto software gpu" picks other runs.
set -euo pipefail
build=${1:-build}
seconds=${2:-}
renderers=${RENDERERS:-auto gpu}
program=$build/hollomer
probe=$(realpath -m "$build/bench/libhollomer_present_probe.so")
for f in "$program" "$probe"; do
  [ -e "$f" ] || { echo "window_cost: $f is missing (build with benchmarks on)" >&2; exit 1; }
done
command -v Xvfb >/dev/null || { echo "window_cost: Xvfb is not installed" >&2; exit 1; }
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

display=
for n in $(seq 90 140); do
  if [ ! -e /tmp/.X11-unix/X$n ] && [ ! -e /tmp/.X$n-lock ]; then display=:$n; break; fi
done
[ -n "$display" ] || { echo "window_cost: no free X display number" >&2; exit 1; }
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.05; done

ticks=$(getconf CLK_TCK)
declare -A cpu_pct
run() {
  local renderer=$1 start pid state utime stime rss=0 threads=0 now
  start=$EPOCHREALTIME
  (cd "$build" && exec env DISPLAY="$display" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" \
     HOLLOMER_PRESENT_PROBE="$work/probe-$renderer" LD_PRELOAD="$probe" \
     ./hollomer --window --renderer="$renderer" -noconfig -vsync3 >/dev/null 2>"$work/err-$renderer") &
  pid=$!
  local stop_at=
  [ -n "$seconds" ] && stop_at=$(echo "$start + $seconds" | bc)
  while :; do
    read -r state utime stime < <(awk '{print $3, $14, $15}' "/proc/$pid/stat" 2>/dev/null || echo "X 0 0")
    [ "$state" = Z ] || [ "$state" = X ] && break
    local r t
    r=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
    t=$(awk '/^Threads/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
    [ "${r:-0}" -gt "$rss" ] && rss=$r
    [ "${t:-0}" -gt "$threads" ] && threads=$t
    last_utime=$utime last_stime=$stime
    now=$EPOCHREALTIME
    if [ -n "$stop_at" ] && [ "$(echo "$now >= $stop_at" | bc)" = 1 ]; then
      read -r utime stime < <(awk '{print $14, $15}' "/proc/$pid/stat")
      last_utime=$utime last_stime=$stime
      kill -TERM "$pid"
      break
    fi
    sleep 0.25
  done
  [ "$state" = Z ] && { last_utime=$utime; last_stime=$stime; }
  now=$EPOCHREALTIME
  wait "$pid" || true
  local first presents
  read -r first presents < "$work/probe-$renderer" || { first=0; presents=0; }
  local wall cpu first_ms
  wall=$(echo "$now - $start" | bc -l)
  cpu=$(echo "100 * ($last_utime + $last_stime) / $ticks / $wall" | bc -l)
  first_ms=$(echo "($first / 1000000) - ($start * 1000)" | bc -l)
  cpu_pct[$renderer]=$cpu
  printf '%-9s %6.1f s  cpu %5.1f%% of a core  rss %4d MB  threads %3d  first frame %5.0f ms  %6d presents\n' \
    "$renderer" "$wall" "$cpu" $((rss / 1024)) "$threads" "$first_ms" "$presents"
  if [ -s "$work/err-$renderer" ]; then sed "s/^/  $renderer: /" "$work/err-$renderer"; fi
}

echo "window on Xvfb $display (1920x1080), -noconfig -vsync3, FM${seconds:+, first $seconds s}"
for r in $renderers; do run "$r"; done
if [ -n "${cpu_pct[auto]:-}" ] && [ -n "${cpu_pct[gpu]:-}" ]; then
  printf 'auto against gpu: %.2f of its CPU time\n' "$(echo "${cpu_pct[auto]} / ${cpu_pct[gpu]}" | bc -l)"
fi
