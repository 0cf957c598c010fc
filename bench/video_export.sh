#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The hollomer developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The whole-demo video export side by side with FFmpeg's own command-line encoder, at each
# size: wall time (and as a multiple of the demo's 190.3 s), peak resident memory, file size,
# and quality as Y PSNR and SSIM against the lossless frames of the same run.
#
# FFmpeg is given the same raw 4:2:0 frames the export encodes (the export's own, made once as
# a lossless 4:2:0 file and decoded into a pipe by another process, or read from a file in
# memory where /dev/shm has room for them) and the run's WAV, with the same codec settings:
# x264's veryfast preset at CRF 16, a key every 350 frames, the export's threads, AAC at
# 192 kbit/s. A second FFmpeg run leaves the threads to FFmpeg (one and a half per core).
# Not a test: the numbers depend on the machine and its load.
#
#   bench/video_export.sh [BUILD_DIR [SIZE...]]   (defaults: build, 640x480 1440x1080 2880x2160)
set -euo pipefail
build=$(realpath "${1:-build}")
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(640x480 1440x1080 2880x2160)
work=$(mktemp -d "${TMPDIR:-/tmp}/video_export.XXXXXX")
shm=
trap 'rm -rf "$work"; [ -n "$shm" ] && rm -f "$shm"' EXIT
demo_seconds=190.3
run=(-noconfig -vsync3)
cd "$build"

# LABEL SECONDS KB FILE: one line of the table.
row() {
  printf '%-26s %7.1f s %6.2fx real time %6d MB peak %8.1f MB' "$1" "$2" "$(echo "$demo_seconds / $2" | bc -l)" \
    $(($3 / 1024)) "$(echo "$(stat -c %s "$4") / 1048576" | bc -l)"
}

# ENCODED REFERENCE: Y PSNR and SSIM, frame by frame, against the lossless RGB frames.
quality() {
  ffmpeg -nostdin -v info -i "$1" -i "$2" -lavfi \
    "[1:v]scale=out_color_matrix=bt709:out_range=tv:flags=accurate_rnd+full_chroma_int,format=yuv420p,settb=1/70,setpts=N[r];
     [0:v]settb=1/70,setpts=N[e];[e]split[e1][e2];[r]split[r1][r2];[e1][r1]psnr;[e2][r2]ssim" -f null - 2>&1 |
    sed -nE 's/.*PSNR y:([0-9.]+).*/  Y PSNR \1 dB/p; s/.*SSIM Y:([0-9.]+).*/  SSIM \1/p' | tr -d '\n'
  echo
}

timed() {   # OUT COMMAND...: wall seconds and peak KB of the command into OUT
  local out=$1; shift
  /usr/bin/time -f "%e %M" -o "$out" "$@"
}

echo "cores: $(nproc), load: $(cut -d' ' -f1-3 /proc/loadavg), $(ffmpeg -version | head -1 | cut -d' ' -f1-3)"
for size in "${sizes[@]}"; do
  w=${size%x*} h=${size#*x}
  # The export's x264 threads (src/host/capture/encoder_tuning.cpp): six frame threads up to a
  # million pixels, three above, and three lookahead threads.
  frame_threads=3
  [ $((w * h)) -le 1000000 ] && frame_threads=6
  x264_same=(-threads $frame_threads -x264-params lookahead-threads=3)
  echo "== $size"
  timed "$work/t" ./hollomer --video="$work/export.mp4" --video-size="$size" "${run[@]}" </dev/null >/dev/null 2>&1
  read -r secs kb <"$work/t"
  echo "$(row "hollomer --video (.mp4)" "$secs" "$kb" "$work/export.mp4")"

  # The export's own 4:2:0 frames, losslessly, and its sound; the lossless RGB frames for quality.
  ./hollomer --video="$work/frames.mkv" --video-size="$size" --video-quality=0 --wav="$work/demo.wav" "${run[@]}" \
    </dev/null >/dev/null 2>&1
  ./hollomer --video="$work/reference.mkv" --video-size="$size" --video-lossless "${run[@]}" </dev/null >/dev/null 2>&1
  raw_bytes=$((13400 * w * h * 3 / 2))   # the demo's frames, as raw 4:2:0
  shm_free=$(df --output=avail -B1 /dev/shm 2>/dev/null | tail -1 || echo 0)
  if [ "$(echo "$raw_bytes < $shm_free / 2" | bc)" = 1 ]; then
    shm=/dev/shm/hollomer-bench-$$.yuv
    ffmpeg -nostdin -v error -i "$work/frames.mkv" -an -f rawvideo -pix_fmt yuv420p -y "$shm"
    source="raw frames in memory"
    feed() { cat "$shm"; }
  else
    source="raw frames decoded into a pipe"
    feed() { ffmpeg -nostdin -v error -threads 4 -i "$work/frames.mkv" -an -f rawvideo -pix_fmt yuv420p -; }
  fi
  for variant in same default; do
    threads=("${x264_same[@]}")
    label="ffmpeg (same settings)"
    if [ $variant = default ]; then threads=(); label="ffmpeg (its own threads)"; fi
    feed | timed "$work/t" ffmpeg -nostdin -v error -y -f rawvideo -pix_fmt yuv420p -s "$size" -framerate 35043/500 \
      -i - -i "$work/demo.wav" -c:v libx264 -preset veryfast -crf 16 -g 350 "${threads[@]}" \
      -colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv \
      -c:a aac -b:a 192k -movflags +faststart "$work/cli-$variant.mp4"
    read -r secs kb <"$work/t"
    echo "$(row "$label" "$secs" "$kb" "$work/cli-$variant.mp4")"
  done
  echo "  (ffmpeg given $source)"
  echo "quality against the lossless frames:"
  echo "  hollomer --video$(quality "$work/export.mp4" "$work/reference.mkv")"
  echo "  ffmpeg (same settings)$(quality "$work/cli-same.mp4" "$work/reference.mkv")"
  [ -n "$shm" ] && rm -f "$shm" && shm=
  rm -f "$work"/*.mkv "$work"/*.mp4
done
