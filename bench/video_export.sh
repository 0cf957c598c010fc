#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The hollomer developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Whole-demo video export, measured: wall time against the demo's 190.3 s, peak memory, file
# size per minute; then FFmpeg's own command-line encoder given the same frames and sound with
# the same codec settings. Not a test: the numbers depend on the machine and its load.
#
#   bench/video_export.sh [BUILD_DIR] [SIZE]      (defaults: build, 1440x1080)
set -euo pipefail
build=$(realpath "${1:-build}")
size=${2:-1440x1080}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
demo_seconds=190.3
cd "$build"

measure() {   # LABEL COMMAND...: wall seconds and peak memory of the command
  local label=$1; shift
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" </dev/null >/dev/null 2>"$work/$label.err" ||
    { cat "$work/$label.err"; exit 1; }
  read -r wall kb <"$work/time"
  printf '%-34s %7.1f s  %5.2fx real time  %5d MB peak\n' "$label" "$wall" \
    "$(echo "$demo_seconds / $wall" | bc -l)" $((kb / 1024))
}

echo "cores: $(nproc), load: $(cut -d' ' -f1-3 /proc/loadavg), size: $size"
measure "hollomer --video (.mp4)" ./hollomer --video="$work/demo.mp4" --video-size="$size" -noconfig -vsync3
bytes=$(stat -c %s "$work/demo.mp4")
printf '%-34s %7.1f MB a minute\n' "file size" "$(echo "$bytes / 1048576 / ($demo_seconds / 60)" | bc -l)"

# The same frames for the command-line encoder: a lossless export decoded to raw 4:2:0 on the
# fly, and the same run's WAV. Decoding runs in its own process beside the encoder.
./hollomer --video="$work/frames.mkv" --video-size="$size" --video-lossless --wav="$work/demo.wav" \
  -noconfig -vsync3 </dev/null >/dev/null 2>&1
measure "ffmpeg (libx264 + aac, same setup)" bash -c "
  ffmpeg -nostdin -v error -i '$work/frames.mkv' -an -f rawvideo -pix_fmt yuv420p - |
  ffmpeg -nostdin -v error -y -f rawvideo -pix_fmt yuv420p -s $size -framerate 35043/500 -i - \
    -i '$work/demo.wav' -c:v libx264 -preset veryfast -crf 16 -g 350 -threads 8 \
    -c:a aac -b:a 192k -movflags +faststart '$work/cli.mp4'"
