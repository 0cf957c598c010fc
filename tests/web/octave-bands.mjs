// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The level of a sound in octave bands, for comparing two renditions of the same music made at
// different sample rates: the power spectrum (Welch's method: Hann-windowed 32,768-frame blocks,
// half overlapping, both channels), summed in the octave bands of the standard centre
// frequencies 31.5 Hz ... 16 kHz (edges at the centre / and * sqrt 2), in dB relative to full
// scale.

export const octaveCentres = [31.5, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000];

const blockFrames = 32768;

// An in-place radix-2 FFT of re/im (length a power of two).
function fft(re, im) {
  const n = re.length;
  for (let i = 1, j = 0; i < n; ++i) {
    let bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) {
      [re[i], re[j]] = [re[j], re[i]];
      [im[i], im[j]] = [im[j], im[i]];
    }
  }
  for (let size = 2; size <= n; size <<= 1) {
    const step = (-2 * Math.PI) / size;
    for (let start = 0; start < n; start += size) {
      for (let k = 0; k < size / 2; ++k) {
        const wr = Math.cos(step * k);
        const wi = Math.sin(step * k);
        const a = start + k;
        const b = a + size / 2;
        const tr = re[b] * wr - im[b] * wi;
        const ti = re[b] * wi + im[b] * wr;
        re[b] = re[a] - tr;
        im[b] = im[a] - ti;
        re[a] += tr;
        im[a] += ti;
      }
    }
  }
}

// samples: interleaved stereo (any array of numbers in [-1, 1]); rate in Hz. Returns the level
// of each band of octaveCentres in dBFS (the mean power over the sound, both channels).
export function octaveBandLevels(samples, rate) {
  const frames = Math.floor(samples.length / 2);
  const window = Float64Array.from({ length: blockFrames }, (_, i) => 0.5 - 0.5 * Math.cos((2 * Math.PI * i) / blockFrames));
  const windowPower = window.reduce((sum, w) => sum + w * w, 0);
  const spectrum = new Float64Array(blockFrames / 2 + 1);
  const re = new Float64Array(blockFrames);
  const im = new Float64Array(blockFrames);
  let blocks = 0;
  for (let start = 0; start + blockFrames <= frames; start += blockFrames / 2) {
    for (let channel = 0; channel < 2; ++channel) {
      for (let i = 0; i < blockFrames; ++i) {
        re[i] = samples[2 * (start + i) + channel] * window[i];
        im[i] = 0;
      }
      fft(re, im);
      for (let k = 0; k <= blockFrames / 2; ++k) spectrum[k] += (k === 0 || k === blockFrames / 2 ? 1 : 2) * (re[k] * re[k] + im[k] * im[k]);
    }
    blocks += 1;
  }
  // The mean square of a sample (Parseval: a block's bins sum to blockFrames times its
  // windowed samples' squares), relative to a full-scale sine's (0.5).
  const scale = 1 / (blocks * 2 * blockFrames * windowPower * 0.5);
  return octaveCentres.map((centre) => {
    const low = centre / Math.SQRT2;
    const high = centre * Math.SQRT2;
    let power = 0;
    for (let k = 0; k <= blockFrames / 2; ++k) {
      const f = (k * rate) / blockFrames;
      if (f >= low && f < high) power += spectrum[k];
    }
    return 10 * Math.log10(power * scale + 1e-30);
  });
}

// The samples of a 16-bit PCM stereo WAV file as floats, and its rate.
export function readWav(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let at = 12;
  let rate = 0;
  while (at + 8 <= bytes.length) {
    const id = bytes.toString('latin1', at, at + 4);
    const size = view.getUint32(at + 4, true);
    if (id === 'fmt ') {
      const channels = view.getUint16(at + 10, true);
      const bits = view.getUint16(at + 22, true);
      if (channels !== 2 || bits !== 16) throw new Error(`a WAV of ${channels} channels, ${bits} bits; 2 and 16 expected`);
      rate = view.getUint32(at + 12, true);
    } else if (id === 'data') {
      const pcm = new Int16Array(bytes.buffer.slice(bytes.byteOffset + at + 8, bytes.byteOffset + at + 8 + size));
      return { rate, samples: Float32Array.from(pcm, (v) => v / 32768) };
    }
    at += 8 + size + (size & 1);
  }
  throw new Error('no data in the WAV file');
}
