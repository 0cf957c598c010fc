#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The hollomer developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Native and browser General MIDI side by side: the whole -mpu401 run rendered by the native
# program (--wav) and by the web build in node (the page's synthesizer and soundfont), their
# loudness (FFmpeg's ebur128), their levels per octave band, and spectrograms (sox) of the
# whole run and of 15 s of it, the native above the page's, as PNG files in OUT-DIR.
#
#   bench/web/compare-gm.sh [OUT-DIR]    (after the native build in build/ and .ci/web)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="$(mkdir -p "${1:-compare-gm}" && cd "${1:-compare-gm}" && pwd)"
words=(-noconfig -vsync3 -mpu401)
"$root/build/hollomer" --headless --dir="$root/build" --wav="$out/native.wav" "${words[@]}"
node "$root/tests/web/hollomer-node.mjs" "$root/build-web" --sound="$out/page.raw" "${words[@]}"
sox -t raw -r 49716 -e floating-point -b 32 -c 2 -L "$out/page.raw" -b 16 "$out/page.wav"
rm "$out/page.raw"
for f in native page; do
  echo "$f: $(ffmpeg -hide_banner -nostats -i "$out/$f.wav" -af ebur128=peak=true -f null - 2>&1 \
    | awk '/Integrated loudness:/ { getline; i = $2 } /True peak:/ { getline; p = $2 } END { print "integrated " i " LUFS, true peak " p " dBFS" }')"
done
node --input-type=module -e "
import { readFileSync } from 'node:fs';
import { octaveBandLevels, octaveCentres, readWav } from '$root/tests/web/octave-bands.mjs';
const [a, b] = ['native', 'page'].map((f) => readWav(readFileSync('$out/' + f + '.wav')));
const la = octaveBandLevels(a.samples, a.rate), lb = octaveBandLevels(b.samples, b.rate);
console.log('octave band (Hz): native / page dBFS');
octaveCentres.forEach((c, i) => console.log(String(c).padStart(6), la[i].toFixed(1).padStart(6), lb[i].toFixed(1).padStart(6), (lb[i] - la[i]).toFixed(2).padStart(6)));
"
# The page's sound at 48 kHz for the pictures, so that both have the same frequency axis.
sox "$out/page.wav" -r 48000 "$out/page-48k.wav"
native_title="native: FluidSynth $(fluidsynth --version 2>/dev/null | awk '/^FluidSynth runtime version/ { print $4 }'), 48 kHz, --wav"
page_title="page: js-synthesizer's FluidSynth at 49,716 Hz (shown at 48 kHz)"
for part in whole zoom; do
  trim=(); [ "$part" = zoom ] && trim=(trim 60 15)
  sox "$out/native.wav" -n remix 1,2 "${trim[@]}" spectrogram -x 1800 -y 360 -z 100 -t "$native_title" -o "$out/$part-native.png"
  sox "$out/page-48k.wav" -n remix 1,2 "${trim[@]}" spectrogram -x 1800 -y 360 -z 100 -t "$page_title" -o "$out/$part-page.png"
  convert "$out/$part-native.png" "$out/$part-page.png" -append "$out/spectrogram-$part.png"
  rm "$out/$part-native.png" "$out/$part-page.png"
done
rm "$out/page-48k.wav"
echo "spectrograms: $out/spectrogram-whole.png, $out/spectrogram-zoom.png (60-75 s)"
