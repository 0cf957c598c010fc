// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The page's sound: one AudioWorklet that plays the run's time line. The run's worker sends it,
// on its own MessagePort, spans of the time line in order: { type: 'span', generation, startUs
// (the run's emulated time of the first frame), frames, gain, fm (interleaved stereo floats: the
// run's sound, the FM chip's and the General MIDI synthesizer's mixed; or null for a span
// without sound) }. The worklet plays them at the context's rate (the FM chip's own, 49,716 Hz),
// in render quanta of 1,024 frames where the browser takes the page's hint (else its own 128),
// and tells the worker every 2,048 frames (41 ms) which moment of the run is heard now (and the
// page every 8,192):
// { generation, heardUs (null before the time line's first span), played, underruns, playing,
// gain (the level played at), peak (the loudest sample since the last report) }.
//
// A seek starts a new generation ({ type: 'restart', generation }): what is queued of the run
// left is dropped, and the heard time line goes on from the next span. { type: 'hold', held }
// stands still (pause); { type: 'idle' }: the run waits for a key and makes no time, so running
// dry then is no underrun; { type: 'end' }: nothing more comes.
'use strict';

class SoundPlayer extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.prebuffer = options.processorOptions.prebufferFrames;
    this.spans = [];
    this.offset = 0;        // frames of spans[0] already played
    this.queued = 0;
    this.played = 0;
    this.underruns = 0;
    this.playing = false;
    this.held = false;
    this.idle = false;
    this.ended = false;
    this.generation = 0;
    this.heardUs = null;
    this.sinceReport = 0;      // frames played since the worker heard last
    this.sincePageReport = 0;  // and the page
    this.sinceWaiting = 0;
    this.runPort = null;
    this.gain = 1;
    this.peak = 0;
    this.port.onmessage = (e) => {
      this.runPort = e.data.port;
      this.runPort.onmessage = (m) => this.take(m.data);
    };
  }

  take(m) {
    switch (m.type) {
      case 'span':
        if (m.generation !== this.generation) return;
        this.spans.push(m);
        this.queued += m.frames;
        this.idle = false;
        return;
      case 'restart':
        this.generation = m.generation;
        this.spans = [];
        this.offset = 0;
        this.queued = 0;
        this.playing = false;
        this.ended = false;
        this.idle = true;   // nothing comes until the seek arrives
        this.heardUs = null;   // until the new time line's first span plays
        return;
      case 'hold': this.held = m.held; return;
      case 'idle': this.idle = true; return;
      case 'end': this.ended = true; return;
      default:
    }
  }

  process(inputs, outputs) {
    const left = outputs[0][0];
    const right = outputs[0][1] || left;
    const n = left.length;
    const rate = sampleRate;
    let peak = this.peak;
    if (!this.held && !this.playing && this.queued > 0
        && (this.queued >= this.prebuffer || this.ended || this.idle)) this.playing = true;
    let i = 0;
    if (this.playing && !this.held) {
      while (i < n && this.spans.length > 0) {
        const span = this.spans[0];
        const take = Math.min(n - i, span.frames - this.offset);
        const gain = span.gain;
        this.gain = gain;
        if (span.fm) {
          const fm = span.fm;
          for (let k = 0, at = 2 * this.offset; k < take; ++k, at += 2) {
            const l = gain * fm[at];
            const r = gain * fm[at + 1];
            left[i + k] = l;
            right[i + k] = r;
            peak = Math.max(peak, l, -l, r, -r);
          }
        } else {
          left.fill(0, i, i + take);
          right.fill(0, i, i + take);
        }
        i += take;
        this.offset += take;
        this.heardUs = span.startUs + (this.offset * 1e6) / rate;
        if (this.offset >= span.frames) { this.spans.shift(); this.offset = 0; }
      }
      this.played += i;
      this.queued -= i;
      if (i < n) {
        // Ran dry: an underrun, unless the run makes no time now; the prebuffer gathers again.
        if (!this.ended && !this.idle) ++this.underruns;
        this.playing = false;
      }
    }
    if (i < n) {
      left.fill(0, i);
      right.fill(0, i);
    }
    this.peak = peak;
    // The worker, which paces the run (and reckons the time between), hears every 2,048 frames
    // (41 ms), and every 256 while the prebuffer gathers; the page, which only tells, every
    // 8,192 (0.16 s).
    this.sinceReport += n;
    this.sincePageReport += n;
    this.sinceWaiting += n;
    let waiting = false;
    if (!this.playing && !this.held && this.queued > 0 && this.sinceWaiting >= 256) {
      waiting = true;
      this.sinceWaiting = 0;
    }
    if (this.sinceReport >= 2048 || waiting) {
      this.sinceReport = 0;
      const report = { generation: this.generation, heardUs: this.heardUs, played: this.played,
        underruns: this.underruns, playing: this.playing && !this.held, gain: this.gain, peak: this.peak };
      if (this.runPort) this.runPort.postMessage(report);
      if (this.sincePageReport >= 8192 || waiting) {
        this.sincePageReport = 0;
        this.port.postMessage(report);
        this.peak = 0;
      }
    }
    return true;
  }
}
registerProcessor('hollomer-sound', SoundPlayer);
