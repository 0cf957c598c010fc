// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the web build of the demo in node, headless (virtual time, as fast as it goes), with the
// native program's outputs for tests: the frame log, the FM chip's own samples at its rate with
// the register writes that made them, and the sound as the page plays it with the MIDI
// messages that made it.
//
//   node hollomer-node.mjs BUILD-WEB [--frame-log=FILE] [--chip-samples=FILE.raw]
//        [--opl-writes=FILE] [--sound=FILE.raw] [--midi-messages=FILE] [--no-archive]
//        [DEMO WORDS...]
//
// --chip-samples writes signed 16-bit little-endian stereo frames; --opl-writes one line per
// write, "MICROSECONDS REG VALUE" (decimal time, hex register and value). --sound writes 32-bit
// float little-endian stereo frames at the FM chip's rate, what the page's worklet is given
// (FM and General MIDI mixed, before the volume); General MIDI by the page's own synthesizer and
// soundfont (hollomer-gm.js with BUILD-WEB/site's FluidSynth and soundfont), as its worker
// loads them. --midi-messages writes one line per
// message, "MICROSECONDS BYTES" (decimal time, the bytes in hex). The archive is the
// upload folder's, BUILD-WEB/site/HOLLOMER.BIN. Other words (the demo's, and the host options the
// page takes, --keys=LIST and --start among them) go to the program as on its command line.
// Exits with the program's exit status.
import { createHash } from 'node:crypto';
import { createRequire } from 'node:module';
import { openSync, writeSync, closeSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const [buildDir, ...rest] = process.argv.slice(2);
if (!buildDir) {
  console.error('usage: hollomer-node.mjs BUILD-WEB [OPTIONS] [DEMO WORDS...]');
  process.exit(2);
}
const options = { frameLog: null, chipSamples: null, oplWrites: null, sound: null, midiMessages: null, archive: true };
const demoWords = [];
for (const word of rest) {
  if (word.startsWith('--frame-log=')) options.frameLog = word.slice(12);
  else if (word.startsWith('--chip-samples=')) options.chipSamples = word.slice(15);
  else if (word.startsWith('--opl-writes=')) options.oplWrites = word.slice(13);
  else if (word.startsWith('--sound=')) options.sound = word.slice(8);
  else if (word.startsWith('--midi-messages=')) options.midiMessages = word.slice(16);
  else if (word === '--no-archive') options.archive = false;
  else demoWords.push(word);
}

// Buffered line output to a file.
function output(file) {
  const fd = openSync(file, 'w');
  let pending = [];
  let size = 0;
  const flush = () => {
    if (pending.length) writeSync(fd, Buffer.concat(pending));
    pending = [];
    size = 0;
  };
  return {
    write(data) {
      const buffer = typeof data === 'string' ? Buffer.from(data) : Buffer.from(data.buffer, data.byteOffset, data.byteLength);
      pending.push(Buffer.from(buffer));
      size += buffer.length;
      if (size > 1 << 20) flush();
    },
    close() { flush(); closeSync(fd); },
  };
}

const frameLog = options.frameLog && output(options.frameLog);
const chipSamples = options.chipSamples && output(options.chipSamples);
const oplWrites = options.oplWrites && output(options.oplWrites);
const sound = options.sound && output(options.sound);
const midiMessages = options.midiMessages && output(options.midiMessages);
const hex2 = (v) => v.toString(16).padStart(2, '0');
const site = path.join(buildDir, 'site');
const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);

// General MIDI as the page's worker has it (hollomer-gm.js), from the upload folder's
// synthesizer and soundfont: loaded when the run asks, while the run waits.
const { GeneralMidi, hostMethods } = require(path.join(here, '../../src/web/page/hollomer-gm.js'));
const generalMidi = hostMethods(async (name) => {
  const fluidSynth = require(path.join(site, 'libfluidsynth.js'));
  const JSSynth = require(path.join(site, 'js-synthesizer.js'));
  JSSynth.Synthesizer.initializeWithFluidSynthModule(fluidSynth);
  await JSSynth.Synthesizer.waitForWasmInitialized();
  return new GeneralMidi(JSSynth, new Uint8Array(readFileSync(path.join(site, name))).buffer);
});

const host = {
  frameLog(kind, bytes, retrace) {
    const hash = createHash('sha256').update(bytes).digest('hex');
    frameLog.write(`${retrace} ${kind === 1 ? '13h' : 'text'} ${hash}\n`);
  },
  scene(name, retrace, tick) { if (frameLog) frameLog.write(`scene ${name} ${retrace} ${tick}\n`); },
  chipSamples(samples) { if (chipSamples) chipSamples.write(samples); },
  oplWrite(timeUs, reg, value) { if (oplWrites) oplWrites.write(`${timeUs} ${hex2(reg)} ${hex2(value)}\n`); },
  sound(frames) { if (sound) sound.write(frames); },
  midiMessage(timeUs, bytes) { midiMessages.write(`${timeUs} ${[...bytes].map(hex2).join(' ')}\n`); },
  ...generalMidi,
  usage(text) { process.stdout.write(text); },
  message(text) { process.stderr.write(`${text}\n`); },
};

const createHollomer = require(path.resolve(buildDir, 'hollomer.js'));
const module = await createHollomer({
  // Given, so that this emscripten's loader does not fetch() a file path in node.
  wasmBinary: readFileSync(path.resolve(buildDir, 'hollomer.wasm')),
  hollomerHost: host,
  print: (line) => process.stdout.write(`${line}\n`),
  printErr: (line) => process.stderr.write(`${line}\n`),
});
if (options.archive) {
  module.FS.writeFile('/HOLLOMER.BIN', readFileSync(path.join(buildDir, 'site', 'HOLLOMER.BIN')));
}
const flags = (frameLog ? 4 : 0) | (chipSamples || oplWrites ? 2 | 8 : 0) | (sound ? 2 : 0) | (midiMessages ? 64 : 0);
const status = await module.ccall('hollomer_web_run', 'number', ['string', 'number'],
  [demoWords.join('\n'), flags], { async: true });
for (const f of [frameLog, chipSamples, oplWrites, sound, midiMessages]) if (f) f.close();
process.exitCode = status;
