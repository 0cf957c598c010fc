// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// General MIDI for the page: the same synthesizer as the native program's, FluidSynth, compiled
// to WebAssembly (libfluidsynth from the npm package js-synthesizer, driven through its
// Synthesizer), with the soundfont the project installs natively. Part of the run's worker
// (the build puts it before hollomer-worker.js), which loads the synthesizer and the soundfont
// when the run first sends MIDI (loadGeneralMidi, below); node's tests load the same files.
//
// The run (midi_stream.cpp) hands it complete MIDI messages and asks for its frames, in order,
// through the host's gm* members (hostMethods): a message applies from the frame where the
// sound made so far ends, as natively.
'use strict';
(function definition(root) {
  // FluidSynth's own gain, which the native program plays at (js-synthesizer's own default is
  // louder); the soundfont's level on top is the run's (sound_levels.h).
  const fluidSynthGain = 0.2;

  class GeneralMidi {
    // JSSynth: js-synthesizer's module, its libfluidsynth loaded; soundfont: the file's bytes.
    constructor(JSSynth, soundfont) {
      this.JSSynth = JSSynth;
      this.soundfont = soundfont;
      this.synth = null;
      this.left = new Float32Array(0);
      this.right = new Float32Array(0);
      JSSynth.disableLogging();   // the run says what went wrong, in one line
    }

    // A new synthesizer at `sampleRate` with the soundfont, as the native program makes one at
    // the run's first message and at each seek: FluidSynth's default settings, one core.
    restart(sampleRate) {
      if (this.synth) this.synth.close();
      this.synth = new this.JSSynth.Synthesizer();
      this.synth.init(sampleRate, { initialGain: fluidSynthGain });
      // Loading is done when this returns: the promise only reports it.
      this.loaded = this.synth.loadSFont(this.soundfont);
      this.loaded.catch(() => {});
    }

    // One complete message, status byte first, as the native synthesizer takes it.
    send(m) {
      const s = this.synth;
      const status = m[0];
      const channel = status & 0x0F;
      const data = (i) => (i < m.length ? m[i] : 0);
      switch (status & 0xF0) {
        case 0x80: s.midiNoteOff(channel, data(1)); return;
        case 0x90: s.midiNoteOn(channel, data(1), data(2)); return;
        case 0xA0: s.midiKeyPressure(channel, data(1), data(2)); return;
        case 0xB0: s.midiControl(channel, data(1), data(2)); return;
        case 0xC0: s.midiProgramChange(channel, data(1)); return;
        case 0xD0: s.midiChannelPressure(channel, data(1)); return;
        case 0xE0: s.midiPitchBend(channel, data(1) | (data(2) << 7)); return;
        default:
      }
      if (status === 0xFF) s.midiSystemReset();
      else if (status === 0xF0 && m.length >= 2) s.midiSysEx(m.subarray(1, m.length - (m[m.length - 1] === 0xF7 ? 1 : 0)));
    }

    // The next out.length / 2 frames, interleaved stereo.
    render(out) {
      const frames = out.length / 2;
      if (this.left.length !== frames) {
        this.left = new Float32Array(frames);
        this.right = new Float32Array(frames);
      }
      this.synth.render([this.left, this.right]);
      for (let i = 0; i < frames; ++i) {
        out[2 * i] = this.left[i];
        out[2 * i + 1] = this.right[i];
      }
    }
  }

  // The size of the soundfont the build put beside the page (its progress when the server
  // sends it compressed), or null.
  const soundfontBytes = Number('@SOUNDFONT_BYTES@') || null;

  // In the page's worker: the synthesizer's scripts from the page's folder, then the soundfont
  // by `name`, with onProgress(loaded, total) as it comes. Resolves to a GeneralMidi, or
  // rejects with a message for a person.
  async function loadGeneralMidi(name, onProgress) {
    importScripts('libfluidsynth.js', 'js-synthesizer.js');
    const JSSynth = root.JSSynth;
    JSSynth.Synthesizer.initializeWithFluidSynthModule(root.Module);
    await JSSynth.Synthesizer.waitForWasmInitialized();
    let response;
    try {
      response = await fetch(name);
    } catch {
      throw new Error(`cannot fetch the soundfont ${name} (offline?)`);
    }
    if (!response.ok) throw new Error(`cannot fetch the soundfont ${name} (${response.status} ${response.statusText})`.replace(/ \)$/, ')'));
    const total = soundfontBytes ?? (Number(response.headers.get('content-length')) || null);
    const parts = [];
    let loaded = 0;
    const reader = response.body.getReader();
    onProgress(0, total);
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      loaded += value.length;
      onProgress(loaded, total);
    }
    const bytes = new Uint8Array(loaded);
    let at = 0;
    for (const part of parts) {
      bytes.set(part, at);
      at += part.length;
    }
    const midi = new GeneralMidi(JSSynth, bytes.buffer);
    // A file that is not a soundfont says so now, not at the first note.
    midi.restart(48000);
    try {
      await midi.loaded;
    } catch {
      throw new Error(`the soundfont ${name} is not a SoundFont file`);
    }
    return midi;
  }

  // What the run asks of its host for General MIDI (midi_stream.cpp): gmLoad(name) starts
  // load(name), which resolves to a GeneralMidi; gmState() is 0 while it loads, 1 when it is
  // there, 2 when it could not be had (gmProblem() says why). tell('ready' or 'failed') hears
  // the end of a load. The synthesizer stays for the runs after.
  function hostMethods(load, tell = () => {}) {
    let midi = null;
    let loading = null;
    let problem = '';
    return {
      gmLoad(name) {
        if (midi || loading) return;
        problem = '';
        loading = (async () => load(name))().then((loaded) => {
          midi = loaded;
          tell('ready');
        }, (error) => {
          problem = String((error && error.message) || error);
          tell('failed');
        }).finally(() => { loading = null; });
      },
      gmState() { return midi ? 1 : loading ? 0 : 2; },
      gmProblem() { return problem; },
      gmNew(rate) { midi.restart(rate); },
      gmSend(bytes) { midi.send(bytes); },
      gmRender(out) { midi.render(out); },
    };
  }

  root.HollomerGeneralMidi = { GeneralMidi, loadGeneralMidi, hostMethods };
  if (typeof module === 'object' && module.exports) module.exports = root.HollomerGeneralMidi;
})(globalThis);
