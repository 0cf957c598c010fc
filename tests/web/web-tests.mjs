// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The web build's tests, one case per run (CTest runs each case as a test of its own):
//
//   node web-tests.mjs CASE --native=HOLLOMER --web=BUILD-WEB --archive-dir=DIR
//        [--reference=OPL_REFERENCE] [--screens=ASSETS/SCREENS]
//
// Each case compares the web build with the native program: frame logs, the FM chip's samples,
// the General MIDI sound, the usage text and the missing archive in node; the page itself in headless Chromium. Exits 0
// when the case passes, 1 when it fails, 77 (skipped) when the web build or the browser is not
// there (.ci/web makes the web build).
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromiumPath, openBrowser, serveFolder } from './browser.mjs';
import { octaveBandLevels, octaveCentres, readWav } from './octave-bands.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const [caseName, ...rest] = process.argv.slice(2);
const args = Object.fromEntries(rest.map((a) => a.replace(/^--/, '').split(/=(.*)/s).slice(0, 2))
  .map(([name, value]) => [name, path.resolve(value)]));
const skipped = 77;

class Failure extends Error {}
function check(condition, what) {
  if (!condition) throw new Failure(what);
}

const work = mkdtempSync(path.join(tmpdir(), 'hollomer-web-test-'));
const inWork = (name) => path.join(work, name);

// The native program, headless, in the work folder with the archive from --archive-dir.
function runNative(words, { dir = args['archive-dir'] } = {}) {
  const r = spawnSync(args.native, ['--headless', `--dir=${dir}`, ...words],
    { cwd: work, encoding: 'latin1', maxBuffer: 1 << 26 });
  return { status: r.status, stdout: r.stdout, stderr: r.stderr };
}

// The web build in node, headless (hollomer-node.mjs).
function runWeb(words) {
  const r = spawnSync(process.execPath, [path.join(here, 'hollomer-node.mjs'), args.web, ...words],
    { cwd: work, encoding: 'latin1', maxBuffer: 1 << 26 });
  return { status: r.status, stdout: r.stdout, stderr: r.stderr };
}

function sameFrameLogs(words, keys) {
  const keyWords = keys ? [`--keys=${keys}`] : [];
  const native = runNative([...keyWords, `--frame-log=${inWork('native.txt')}`, ...words]);
  check(native.status === 0, `the native run ended with ${native.status}: ${native.stderr}`);
  const web = runWeb([...keyWords, `--frame-log=${inWork('web.txt')}`, ...words]);
  check(web.status === 0, `the web run ended with ${web.status}: ${web.stderr}`);
  const a = readFileSync(inWork('native.txt'), 'latin1').split('\n');
  const b = readFileSync(inWork('web.txt'), 'latin1').split('\n');
  check(a.length > 1000, `the native frame log has only ${a.length} lines`);
  const first = a.findIndex((line, i) => line !== b[i]);
  check(first < 0 && a.length === b.length,
    `the frame logs differ at line ${first + 1}: native "${a[first]}", web "${b[first]}" (${a.length} and ${b.length} lines)`);
}

// The FM chip's register writes, "MICROSECONDS REG VALUE", from a native port log: the value
// written to the data port after a register number at the address port.
function writesFromPortLog(text, addressPort, dataPort) {
  const writes = [];
  let register = 0;
  for (const line of text.split('\n')) {
    const [time, direction, port, value] = line.split(' ');
    if (direction !== 'out') continue;
    if (port === addressPort) register = value;
    else if (port === dataPort) writes.push(`${time} ${register} ${value}`);
  }
  return writes;
}

// The page's sound (32-bit float stereo at 49,716 Hz) against the native WAV of the same run:
// as long, and in level per octave band within 1 dB, over the whole and in each 10 s in the
// bands that carry the music.
function compareSound(nativeWav, webBytes, what) {
  const rate = 49716;
  const web = new Float32Array(webBytes.buffer, webBytes.byteOffset, webBytes.length / 4);
  const seconds = { native: nativeWav.samples.length / 2 / nativeWav.rate, web: web.length / 2 / rate };
  check(Math.abs(seconds.native - seconds.web) < 0.001, `${what}: ${seconds.web} s of sound, natively ${seconds.native} s`);
  const bands = (samples, r) => octaveBandLevels(samples, r);
  const describe = (a, b) => octaveCentres.map((c, i) => `${c} Hz ${b[i].toFixed(1)}/${a[i].toFixed(1)}`).join(', ');
  const whole = { native: bands(nativeWav.samples, nativeWav.rate), web: bands(web, rate) };
  check(whole.native[2] > -40, `${what}: the native General MIDI is silent (${describe(whole.native, whole.web)})`);
  check(whole.web.every((level, i) => Math.abs(level - whole.native[i]) <= 1),
    `${what}: the octave band levels (page/native dB) differ by more than 1 dB: ${describe(whole.native, whole.web)}`);
  const music = [1, 2, 3, 4, 5, 6];   // 63 Hz ... 2 kHz
  for (let t = 0; t + 10 <= seconds.native; t += 10) {
    const part = (samples, r) => samples.subarray(2 * Math.floor(t * r), 2 * Math.floor((t + 10) * r));
    const n = bands(part(nativeWav.samples, nativeWav.rate), nativeWav.rate);
    const w = bands(part(web, rate), rate);
    check(music.every((i) => Math.abs(w[i] - n[i]) <= 1),
      `${what}, ${t}-${t + 10} s: the octave band levels (page/native dB) differ by more than 1 dB: ${describe(n, w)}`);
  }
}

// The text the page leaves at the end is the end screen's, as its source in the assets has it.
function checkEndText(text) {
  const source = readFileSync(path.join(args.screens, 'END.SCR.txt'), 'utf8');
  const screen = source.split('[text]\n')[1].split('\n[attributes]')[0];
  check(text.trimEnd() === screen.trimEnd(), `the end text differs:\n${text}\n---\n${screen}`);
}

// The page served from 127.0.0.1 (without the files named in `hidden`) in a fresh browser.
async function withPage({ width = 1280, height = 960, hidden = [], throttled = false, touch = false }, use) {
  const server = await serveFolder(path.join(args.web, 'site'), { hidden });
  const page = await openBrowser({ width, height, throttled, touch });
  try {
    return await use(page, server.url);
  } finally {
    await page.close();
    server.close();
  }
}

const cases = {
  // The whole demo straight to the show: every retrace's picture and every scene start.
  'frame-log-noconfig': () => sameFrameLogs(['-noconfig', '-vsync3']),

  // Through the configuration screen with keys: OldSk00L graphics on, then start.
  'frame-log-keys': () => sameFrameLogs(['-vsync3'], 'down,down,down,enter,down,enter'),

  // The FM chip's own samples at 49,716 Hz for the whole run equal the native chip's for the
  // same register writes, and those writes are the ones the native program makes.
  'fm-samples': () => {
    check(existsSync(args.reference ?? ''), 'no --reference program');
    const words = ['-noconfig', '-vsync3'];
    const native = runNative([`--port-log=${inWork('ports.txt')}`, ...words]);
    check(native.status === 0, `the native run ended with ${native.status}: ${native.stderr}`);
    const web = runWeb([`--opl-writes=${inWork('writes.txt')}`, `--chip-samples=${inWork('web.raw')}`, ...words]);
    check(web.status === 0, `the web run ended with ${web.status}: ${web.stderr}`);
    const expected = writesFromPortLog(readFileSync(inWork('ports.txt'), 'latin1'), '388', '389');
    const made = readFileSync(inWork('writes.txt'), 'latin1').trim().split('\n');
    check(expected.length > 1000, `only ${expected.length} FM writes in the native port log`);
    const first = expected.findIndex((w, i) => w !== made[i]);
    check(first < 0 && expected.length === made.length,
      `the FM writes differ at ${first}: native "${expected[first]}", web "${made[first]}"`);
    const webSamples = readFileSync(inWork('web.raw'));
    const frames = webSamples.length / 4;
    check(frames > 49716 * 180, `the web run made only ${frames} chip samples`);
    const r = spawnSync(args.reference, [inWork('writes.txt'), String(frames), inWork('native.raw')], { encoding: 'utf8' });
    check(r.status === 0, `opl_reference failed: ${r.stderr}`);
    const nativeSamples = readFileSync(inWork('native.raw'));
    const samples16 = (b) => new Int16Array(b.buffer, b.byteOffset, b.length / 2);
    const a = samples16(nativeSamples);
    const b = samples16(webSamples);
    const differ = a.findIndex((v, i) => v !== b[i]);
    check(differ < 0 && a.length === b.length, `the chip samples differ at frame ${differ >> 1}`);
    check(a.some((v) => v !== 0), 'the chip made only silence');
  },

  // General MIDI: the page's synthesizer gets the MPU-401's messages as the native one does,
  // and its sound is the native program's. Not to the sample: the FluidSynth builds differ
  // (Debian's natively, js-synthesizer's 2.4.6 in the page), and so do the rates (48,000 Hz
  // natively, the page's 49,716), so the whole run matches the native WAV in level per octave
  // band within 1 dB, every 10 s of it within 1 dB in the bands that carry the music (63 Hz to
  // 2 kHz: no note missing, late or at another level), and it is as long. The same after a
  // seek (--start), which catches the synthesizer up as natively.
  'gm-sound': () => {
    const words = ['-noconfig', '-vsync3', '-mpu401'];
    const native = runNative([`--port-log=${inWork('ports.txt')}`, `--wav=${inWork('native.wav')}`, ...words]);
    check(native.status === 0, `the native run ended with ${native.status}: ${native.stderr}`);
    const web = runWeb([`--midi-messages=${inWork('midi.txt')}`, `--sound=${inWork('web.raw')}`, ...words]);
    check(web.status === 0 && web.stderr === '', `the web run ended with ${web.status}: ${web.stderr}`);
    // Each message's bytes are the next ones written to the data port, at the time of its
    // last; the only others are stray data bytes (the UART mode's 3F), which no synthesizer gets.
    const written = readFileSync(inWork('ports.txt'), 'latin1').split('\n').map((l) => l.split(' '))
      .filter((f) => f[1] === 'out' && f[2] === '330').map((f) => ({ us: Number(f[0]), byte: parseInt(f[3], 16) }));
    const bytes = readFileSync(inWork('midi.txt'), 'latin1').trim().split('\n').flatMap((line) => {
      const [us, ...hex] = line.split(' ');
      return hex.map((h, i) => ({ us: i === hex.length - 1 ? Number(us) : null, byte: parseInt(h, 16) }));
    });
    check(bytes.length > 10000, `only ${bytes.length} MIDI bytes reached the synthesizer`);
    let next = 0;
    const others = [];
    for (const w of written) {
      const b = bytes[next];
      if (b && b.byte === w.byte && (b.us === null || b.us === w.us)) next += 1;
      else others.push(w);
    }
    check(next === bytes.length, `the synthesizer's MIDI differs from the port log's at byte ${next}`);
    check(others.length <= 2 && others.every((w) => w.byte < 0x80), `bytes written that the synthesizer did not get: ${JSON.stringify(others.slice(0, 5))}`);
    compareSound(readWav(readFileSync(inWork('native.wav'))), readFileSync(inWork('web.raw')), 'the whole run');

    const seek = ['--start=120', ...words];
    check(runNative([`--wav=${inWork('native-seek.wav')}`, ...seek]).status === 0, 'the native run with --start failed');
    const webSeek = runWeb([`--sound=${inWork('web-seek.raw')}`, ...seek]);
    check(webSeek.status === 0, `the web run with --start ended with ${webSeek.status}: ${webSeek.stderr}`);
    compareSound(readWav(readFileSync(inWork('native-seek.wav'))), readFileSync(inWork('web-seek.raw')), 'after --start=120');
  },

  // `?` prints the same usage text and ends the same way.
  usage: () => {
    const native = runNative(['?']);
    const web = runWeb(['?']);
    check(native.stdout.includes('options for'), `the native usage text is missing: ${native.stdout}`);
    check(web.status === native.status, `status ${web.status}, native ${native.status}`);
    check(web.stdout === native.stdout, `the usage texts differ:\n${web.stdout}\n---\n${native.stdout}`);
  },

  // Without the archive: the same message, the same status. (The native program goes on to say
  // which folders it looked in, and the options that name another; the page has no folders.)
  'missing-archive': () => {
    const native = runNative(['-noconfig'], { dir: work });
    const web = runWeb(['--no-archive', '-noconfig']);
    check(native.status === 1, `native status ${native.status}`);
    check(web.status === native.status, `status ${web.status}, native ${native.status}`);
    const [message, looked] = native.stderr.split('\n');
    check(looked.startsWith(`hollomer: looked only in ${work}`), `the native program's second line: "${looked}"`);
    check(web.stderr === `${message}\n` && web.stdout === native.stdout,
      `the messages differ: web "${web.stdout}${web.stderr}", native "${native.stdout}${message}"`);
  },

  // The page in Chromium, in real time with sound: Start, the configuration screen, Enter, the
  // demo with the FM sound playing without a gap; Esc on the configuration screen leaves its
  // notice and Play again, which plays again.
  'page-play': async () => {
    if (!existsSync(chromiumPath())) return skipped;
    await withPage({}, async (page, url) => {
      await page.navigate(`${url}index.html?-vsync3`);
      await page.waitFor("hollomerStatus.state === 'ready'");
      check(await page.evaluate("document.activeElement.id") === 'start', 'Start is not focused');
      await page.key('Enter');
      await page.waitFor("hollomerStatus.screenText.includes('Enter the Meridian') && hollomerStatus.screenText.includes('Music Device')", 20000);
      const s0 = await page.evaluate('({ ...hollomerStatus })');
      check(s0.audio === 'fm', `no sound: ${s0.notices}`);
      check(s0.firstFrameAt !== null, 'no frame shown');
      await page.key('Enter');
      await page.waitFor("hollomerStatus.scene === 'intro_credits'", 20000);
      const s1 = await page.evaluate('({ ...hollomerStatus })');
      // The picture keeps with the sound after the setup screen's wait for a key: each frame
      // shown when its time is heard, not as soon as it is made (up to the sound buffer ahead).
      const lead = await pictureLead(page, 3000);
      check(Math.abs(lead.median) < 30, `the picture is ${lead.median.toFixed(1)} ms ahead of the sound (${lead.range})`);
      const s2 = await page.evaluate('({ ...hollomerStatus })');
      const seconds = (s2.samplesPlayed - s1.samplesPlayed) / 49716;
      check(seconds > 2.5 && seconds < 3.5, `${seconds.toFixed(2)} s of sound played in 3 s`);
      check(s2.underruns === 0, `${s2.underruns} underruns`);
      const shown = s2.framesShown - s1.framesShown;
      check(shown > 60, `only ${shown} frames shown in 3 s`);
      check(s2.retrace > s1.retrace + 150, `retrace ${s1.retrace} -> ${s2.retrace} in 3 s`);
      // F toggles fullscreen; the demo plays on.
      await page.key('f');
      await page.waitFor("document.fullscreenElement?.id === 'app'", 5000);
      await page.key('f');
      await page.waitFor('document.fullscreenElement === null', 5000);

      // Esc on the configuration screen ends the program with status 0; its notice stays, and
      // Play again starts a new run.
      await page.navigate(`${url}index.html?-nosound`);
      await page.waitFor("hollomerStatus.state === 'ready'");
      await page.click('#start');
      await page.waitFor("hollomerStatus.screenText.includes('Enter the Meridian')", 20000);
      await page.key('Escape');
      await page.waitFor("hollomerStatus.state === 'ended'", 5000);
      check(await page.evaluate('hollomerStatus.exitStatus') === 0, 'Esc did not end with status 0');
      check(await page.evaluate("!document.getElementById('end-panel').hidden && document.getElementById('text-screen').textContent === 'The demo has ended.'"),
        'no notice and Play again after Esc');
      await page.click('#again');
      await page.waitFor("hollomerStatus.state === 'running' && hollomerStatus.screenText.includes('Enter the Meridian')", 20000);
    });
    return 0;
  },

  // The viewer's keys during the show, as natively: P and Space pause and go on; the keys table
  // (H) pauses and goes; the volume reaches the sound (+, -, M and the slider, in the
  // worklet's level); Esc while paused brings the end screen, Esc again finishes it at once
  // with its end text left on the page.
  'page-viewer-keys': async () => {
    if (!existsSync(chromiumPath())) return skipped;
    await withPage({}, async (page, url) => {
      await page.navigate(`${url}index.html?-noconfig&-vsync3`);
      await page.waitFor("hollomerStatus.state === 'ready'");
      await page.click('#start');
      await page.waitFor('hollomerStatus.retrace > 100', 20000);
      for (const key of ['p', ' ']) {
        await page.key(key);
        await page.waitFor("hollomerStatus.paused && hollomerStatus.word === 'paused'", 5000);
        await new Promise((r) => setTimeout(r, 300));
        const s1 = await page.evaluate('({ ...hollomerStatus })');
        await new Promise((r) => setTimeout(r, 1000));
        const s2 = await page.evaluate('({ ...hollomerStatus })');
        check(s2.samplesPlayed === s1.samplesPlayed && s2.retrace === s1.retrace,
          `${JSON.stringify(key)}: the show went on while paused (retrace ${s1.retrace} -> ${s2.retrace})`);
        await page.key(key);
        await page.waitFor(`!hollomerStatus.paused && hollomerStatus.retrace > ${s2.retrace + 20}`, 5000);
      }
      check(await page.evaluate('hollomerStatus.scene') === 'intro_credits', 'a pause key reached the demo');
      await page.key('h');
      await page.waitFor("hollomerStatus.paused && !document.getElementById('keys-help').hidden", 5000);
      await page.key('h');
      await page.waitFor("!hollomerStatus.paused && document.getElementById('keys-help').hidden", 5000);
      // The level the worklet plays at is the viewer's: volume 50 is volume_gain(50).
      for (let k = 0; k < 5; ++k) await page.key('-');
      await page.waitFor("hollomerStatus.message === 'volume 50'", 5000);
      await page.waitFor('Math.abs(hollomerStatus.heardGain - 0.3162) < 0.001', 5000);
      await page.key('m');
      await page.waitFor("hollomerStatus.word === 'muted' && hollomerStatus.heardGain === 0", 5000);
      await page.waitFor('hollomerStatus.heardPeak === 0', 5000);
      await page.evaluate("(() => { const v = document.getElementById('volume'); v.value = '80'; v.dispatchEvent(new Event('input')); })()");
      await page.waitFor("hollomerStatus.message === 'volume 80' && Math.abs(hollomerStatus.heardGain - 0.6905) < 0.001", 5000);
      await page.waitFor('hollomerStatus.heardPeak > 0', 5000);
      // Esc while paused: the end screen comes, as natively.
      await page.key('p');
      await page.waitFor('hollomerStatus.paused', 5000);
      await page.key('Escape');
      await page.waitFor("hollomerStatus.scene === 'end_screen' && !hollomerStatus.paused", 5000);
      await page.key('Escape');
      await page.waitFor("hollomerStatus.state === 'ended'", 5000);
      const end = await page.evaluate(`({ status: hollomerStatus.exitStatus, underruns: hollomerStatus.underruns,
        text: document.getElementById('text-screen').innerText })`);
      check(end.status === 0, `the run ended with ${end.status}`);
      check(end.underruns === 0, `${end.underruns} underruns`);
      checkEndText(end.text);
    });
    return 0;
  },

  // General MIDI on the page: the synthesizer and the soundfont are fetched only for a run that
  // sends MIDI, with a line while they load; then the music plays, not silent and without a
  // gap, through a pause, a seek (the next scene) and to the end; and again with the network
  // off (the service worker kept them).
  'page-gm': async () => {
    if (!existsSync(chromiumPath())) return skipped;
    const server = await serveFolder(path.join(args.web, 'site'));
    const page = await openBrowser({ width: 1280, height: 800 });
    const loudest = async (ms) => {
      let peak = 0;
      for (const until = Date.now() + ms; Date.now() < until;) {
        peak = Math.max(peak, await page.evaluate('hollomerStatus.heardPeak ?? 0'));
        await new Promise((r) => setTimeout(r, 100));
      }
      return peak;
    };
    try {
      await page.navigate(`${server.url}index.html?-noconfig&-vsync3`);
      await page.waitFor("hollomerStatus.state === 'ready'");
      await page.click('#start');
      await page.waitFor('hollomerStatus.retrace > 100', 20000);
      check(!server.requests.some((r) => /sf2|fluidsynth|synthesizer|-gm/.test(r)), `an FM run fetched ${server.requests}`);

      await page.navigate(`${server.url}index.html?-noconfig&-vsync3&-mpu401`);
      await page.waitFor("hollomerStatus.state === 'ready'");
      await page.click('#start');
      await page.waitFor("hollomerStatus.generalMidi === 'loading'", 20000);
      check(/^Loading the General MIDI soundfont: [\d.]+ of 5\.7 MB$/.test(await page.evaluate("document.getElementById('status-word').textContent")),
        'no line while the soundfont loads');
      await page.waitFor("hollomerStatus.generalMidi === 'ready' && hollomerStatus.scene === 'intro_credits'", 30000);
      const s1 = await page.evaluate('({ ...hollomerStatus })');
      const peak = await loudest(4000);
      const s2 = await page.evaluate('({ ...hollomerStatus })');
      const seconds = (s2.samplesPlayed - s1.samplesPlayed) / 49716;
      check(seconds > 3.5 && seconds < 4.5, `${seconds.toFixed(2)} s of General MIDI played in 4 s`);
      check(peak > 0.05, `the General MIDI played is silent (its peak ${peak})`);
      check(s2.underruns === 0, `${s2.underruns} underruns`);
      check(s2.notices.length === 0, `notices: ${s2.notices}`);

      await page.key('p');
      await page.waitFor('hollomerStatus.paused', 5000);
      await new Promise((r) => setTimeout(r, 300));
      const p1 = await page.evaluate('hollomerStatus.samplesPlayed');
      await new Promise((r) => setTimeout(r, 700));
      check(await page.evaluate('hollomerStatus.samplesPlayed') === p1, 'the music went on while paused');
      await page.key('p');
      await page.waitFor('!hollomerStatus.paused', 5000);
      await page.key('n');
      await page.waitFor("hollomerStatus.scene !== 'intro_credits' && !hollomerStatus.seeking", 20000);
      check(await loudest(3000) > 0.05, 'silent after the seek');
      await page.key('Escape');
      await page.waitFor("hollomerStatus.scene === 'end_screen'", 5000);
      await page.key('Escape');
      await page.waitFor("hollomerStatus.state === 'ended'", 5000);
      const end = await page.evaluate('({ ...hollomerStatus })');
      check(end.exitStatus === 0 && end.underruns === 0, `the run ended with ${end.exitStatus}, ${end.underruns} underruns`);
      check(server.requests.filter((r) => r.endsWith('.sf2')).length === 1, `the soundfont was fetched ${server.requests.filter((r) => r.endsWith('.sf2')).length} times`);

      // The service worker kept them: with the network off, General MIDI plays again.
      server.close();
      await page.navigate(`${server.url}index.html?-noconfig&-vsync3&-mpu401`);
      await page.waitFor("hollomerStatus.state === 'ready'", 20000);
      await page.click('#start');
      await page.waitFor("hollomerStatus.generalMidi === 'ready' && hollomerStatus.retrace > 100", 20000);
      check(await loudest(1000) > 0.05, 'silent with the network off');
    } finally {
      await page.close();
      server.close();
    }
    return 0;
  },

  // The page in a background tab, which the browser slows down: the sound plays on without a
  // gap, and back in front the picture is with the sound.
  'page-background': async () => {
    if (!existsSync(chromiumPath())) return skipped;
    await withPage({ throttled: true }, async (page, url) => {
      await page.navigate(`${url}index.html?-noconfig&-vsync3`);
      await page.waitFor("hollomerStatus.state === 'ready'");
      await page.click('#start');
      await page.waitFor('hollomerStatus.retrace > 100', 20000);
      await page.toBackground();
      check(await page.evaluate('document.visibilityState') === 'hidden', 'the page is not hidden behind the other tab');
      const s1 = await page.evaluate('({ ...hollomerStatus })');
      // Long enough for the browser's throttling of a hidden page's timers to begin (10 s).
      await new Promise((r) => setTimeout(r, 20000));
      const s2 = await page.evaluate('({ ...hollomerStatus })');
      const seconds = (s2.samplesPlayed - s1.samplesPlayed) / 49716;
      check(seconds > 19 && seconds < 21, `${seconds.toFixed(2)} s of sound played in 20 s in the background`);
      check(s2.underruns === 0, `${s2.underruns} underruns in the background`);
      await page.toForeground();
      check(await page.evaluate('document.visibilityState') === 'visible', 'the page is not visible again');
      const shownAt = s2.framesShown;
      await page.waitFor(`hollomerStatus.framesShown > ${shownAt + 30}`, 5000);
      const s3 = await page.evaluate('({ ...hollomerStatus })');
      check(s3.underruns === 0, `${s3.underruns} underruns`);
      const lead = await pictureLead(page, 1500);
      check(Math.abs(lead.median) < 30, `back in front, the picture is ${lead.median.toFixed(1)} ms ahead of the sound (${lead.range})`);
    });
    return 0;
  },

  // The page at full speed: the picture at a chosen retrace equals the native screenshot scaled
  // 5 x 6 (1600x1200, every VGA pixel the same size), and the end screen stays as text.
  'page-picture': async () => {
    if (!existsSync(chromiumPath())) return skipped;
    const retrace = 7500;
    const native = runNative(['-noconfig', '-vsync3', `--screenshot=${retrace}:${inWork('native.png')}`]);
    check(native.status === 0, `the native run ended with ${native.status}`);
    const convert = spawnSync('convert', [inWork('native.png'), '-scale', '500%x600%', inWork('native-scaled.png')]);
    check(convert.status === 0, 'ImageMagick could not scale the native screenshot');
    await withPage({ width: 1600, height: 1200 }, async (page, url) => {
      await page.navigate(`${url}index.html?--headless&-noconfig&-vsync3&--pause-at=${retrace}`);
      await page.waitFor("hollomerStatus.state === 'ready'");
      await page.click('#start');
      await page.waitFor(`hollomerStatus.paused && hollomerStatus.retrace === ${retrace}`, 60000);
      await hideOverlays(page);
      writeFileSync(inWork('page.png'), await page.screenshot());
      const compare = spawnSync('compare', ['-metric', 'AE', inWork('page.png'), inWork('native-scaled.png'), 'null:'],
        { encoding: 'utf8' });
      check(compare.status === 0, `the page's picture differs from the native screenshot in ${compare.stderr.trim()} pixels (${inWork('page.png')})`);
      await showOverlays(page);
      await page.click('#play');
      await page.waitFor("hollomerStatus.state === 'ended'", 60000);
      const end = await page.evaluate(`({ status: hollomerStatus.exitStatus,
        text: document.getElementById('text-screen').innerText,
        selectable: getComputedStyle(document.getElementById('text-screen')).userSelect !== 'none' })`);
      check(end.status === 0, `the run ended with ${end.status}`);
      check(end.selectable, 'the end text is not selectable');
      checkEndText(end.text);
    });
    // Only what changed is drawn from one frame to the next, also in rows that blend two (960
    // rows of 200): the picture so made equals the same frame drawn whole (as a new layout
    // draws it).
    await withPage({ width: 1280, height: 960 }, async (page, url) => {
      await page.navigate(`${url}index.html?--headless&-noconfig&-vsync3&--pause-at=${retrace}`);
      await page.waitFor("hollomerStatus.state === 'ready'");
      await page.click('#start');
      await page.waitFor(`hollomerStatus.paused && hollomerStatus.retrace === ${retrace}`, 60000);
      await hideOverlays(page);
      writeFileSync(inWork('parts.png'), await page.screenshot());
      await page.evaluate("window.dispatchEvent(new Event('resize'))");
      await new Promise((r) => setTimeout(r, 300));
      writeFileSync(inWork('whole.png'), await page.screenshot());
      const compare = spawnSync('compare', ['-metric', 'AE', inWork('parts.png'), inWork('whole.png'), 'null:'], { encoding: 'utf8' });
      check(compare.status === 0, `the picture drawn in parts differs from it drawn whole in ${compare.stderr.trim()} pixels (${inWork('parts.png')})`);
    });
    return 0;
  },

  // The text the program leaves (the end screen, the usage text, a message) stands whole inside
  // the viewport with the canvas hidden, at a desktop's and a phone's size.
  'page-text-whole': async () => {
    if (!existsSync(chromiumPath())) return skipped;
    const usage = runNative(['?']).stdout;
    for (const [width, height] of [[1280, 800], [390, 844], [320, 568]]) {
      for (const { query, hidden, text } of [
        { query: '--headless&-noconfig&-vsync0', hidden: [], text: null },
        { query: '?', hidden: [], text: usage },
        { query: '-noconfig', hidden: ['HOLLOMER.BIN'], text: 'hollomer: Cannot find HOLLOMER.BIN' },
      ]) {
        await withPage({ width, height, hidden }, async (page, url) => {
          await page.navigate(`${url}index.html?${query}`);
          await page.waitFor("hollomerStatus.state === 'ready'");
          await page.click('#start');
          await page.waitFor("hollomerStatus.state === 'ended'", 60000);
          const shown = await page.evaluate(`(() => {
            const t = document.getElementById('text-screen');
            const r = t.getBoundingClientRect();
            return { text: t.innerText, canvas: document.getElementById('screen').hidden, r: { left: r.left, top: r.top, right: r.right, bottom: r.bottom },
              scroll: t.scrollWidth <= t.clientWidth + 1 && t.scrollHeight <= t.clientHeight + 1,
              again: document.getElementById('again').getBoundingClientRect().bottom <= innerHeight };
          })()`);
          const where = `${query} at ${width}x${height}`;
          check(shown.canvas, `${where}: the canvas is not hidden`);
          check(shown.r.left >= 0 && shown.r.top >= 0 && shown.r.right <= width && shown.r.bottom <= height && shown.scroll,
            `${where}: the text is not whole inside the viewport: ${JSON.stringify(shown.r)}`);
          check(shown.again, `${where}: Play again is outside the viewport`);
          if (text === null) checkEndText(shown.text);
          else check(shown.text.trimEnd() === text.trimEnd(), `${where}: the page shows\n${shown.text}\nnot\n${text}`);
          if (width === 390 && text === null) writeFileSync(inWork('end-390.png'), await page.screenshot());
        });
      }
    }
    return 0;
  },

  // A phone with touch only: Start, the setup screen's menus by taps (OldSk00L on, then the
  // start button), the controls by taps (shown by a tap, then the next scene until the end
  // screen), the end text and Play again.
  'page-touch': async () => {
    if (!existsSync(chromiumPath())) return skipped;
    await withPage({ width: 390, height: 844, touch: true }, async (page, url) => {
      await page.navigate(`${url}index.html?-vsync3`);
      await page.waitFor("hollomerStatus.state === 'ready'");
      await page.tap('#start');
      await page.waitFor("hollomerStatus.screenText.includes('Enter the Meridian')", 20000);
      await new Promise((r) => setTimeout(r, 300));
      // The "Yes" of the OldSk00L menu: row 20, column 5 of 80x25.
      const cell = (row, column) => `(() => { const r = document.getElementById('screen').getBoundingClientRect();
        return { x: r.left + (r.width * (${column} - 0.5)) / 80, y: r.top + (r.height * (${row} - 0.5)) / 25 }; })()`;
      await page.tapAt(await page.evaluate(cell(20, 5)));
      await page.waitFor('hollomerStatus.cells && (hollomerStatus.cells[(19 * 80 + 3) * 2 + 1] === 0x0F)', 5000);
      await page.tapAt(await page.evaluate(cell(23, 40)));
      await page.waitFor("hollomerStatus.scene === 'intro_credits'", 20000);
      for (let k = 0; k < 7; ++k) {
        const before = await page.evaluate('hollomerStatus.scene');
        if (await page.evaluate("document.getElementById('controls').classList.contains('away')")) {
          await page.tapAt({ x: 195, y: 300 });
        }
        await page.tap('#next');
        await page.waitFor(`hollomerStatus.scene !== ${JSON.stringify(before)} && !hollomerStatus.seeking`, 10000);
      }
      check(await page.evaluate('hollomerStatus.scene') === 'end_screen', 'seven taps on Next did not reach the end screen');
      await page.waitFor("hollomerStatus.state === 'ended'", 20000);
      checkEndText(await page.evaluate("document.getElementById('text-screen').innerText"));
      await page.tap('#again');
      await page.waitFor("hollomerStatus.state === 'running'", 5000);
    });
    return 0;
  },

  // Seeks land exactly: a tap on the time line's mark of a scene, made while paused, shows that
  // scene's first frame (paused), the same bytes as the native frame log's for that retrace;
  // ?--start=SCENE and #t=SECONDS start where --start does natively.
  'page-seek': async () => {
    if (!existsSync(chromiumPath())) return skipped;
    const native = runNative(['-noconfig', '-vsync3', `--frame-log=${inWork('native.txt')}`]);
    check(native.status === 0, `the native run ended with ${native.status}`);
    const log = readFileSync(inWork('native.txt'), 'latin1').split('\n');
    const hashAt = (retrace) => log.find((l) => l.startsWith(`${retrace} `))?.split(' ')[2];
    const sceneRetrace = (name) => Number(log.find((l) => l.startsWith(`scene ${name} `)).split(' ')[2]);
    const atTime = runNative(['-noconfig', '-vsync3', '--start=146.9', `--frame-log=${inWork('start.txt')}`]);
    check(atTime.status === 0, `the native run with --start ended with ${atTime.status}`);
    const startRetrace = Number(readFileSync(inWork('start.txt'), 'latin1').split('\n').find((l) => /^\d/.test(l)).split(' ')[0]);
    // The picture shown, as the frame log hashes mode 13h: 320x200 RGB from the 5 x 6 picture.
    const shownHash = async (page) => {
      await hideOverlays(page);
      writeFileSync(inWork('shown.png'), await page.screenshot());
      await showOverlays(page);
      const raw = spawnSync('convert', [inWork('shown.png'), '-sample', '320x200!', 'rgb:-'], { maxBuffer: 1 << 24 });
      check(raw.status === 0 && raw.stdout.length === 192000, 'ImageMagick could not read the screenshot');
      return createHash('sha256').update(raw.stdout).digest('hex');
    };
    await withPage({ width: 1600, height: 1200 }, async (page, url) => {
      await page.navigate(`${url}index.html?--headless&-noconfig&-vsync3&--pause-at=200`);
      await page.waitFor("hollomerStatus.state === 'ready'");
      await page.click('#start');
      await page.waitFor('hollomerStatus.paused && hollomerStatus.totalUs', 30000);
      const mark = await page.evaluate(`(() => { const m = [...document.querySelectorAll('#timeline-marks span')].find((s) => s.title === 'fire_bands');
        const r = m.getBoundingClientRect(); return { x: r.left + r.width / 2, y: r.top + r.height / 2 }; })()`);
      await page.tapAt(mark, 'mouse');
      const first = sceneRetrace('fire_bands') + 1;
      await page.waitFor(`hollomerStatus.paused && hollomerStatus.retrace === ${first} && !hollomerStatus.seeking`, 20000);
      check(await page.evaluate('hollomerStatus.scene') === 'fire_bands', 'the seek did not land in fire_bands');
      check(await shownHash(page) === hashAt(first), `the picture after the seek is not retrace ${first}'s`);
    });
    for (const [address, retrace] of [['?--headless&-noconfig&-vsync3&--start=plasma_greetings', sceneRetrace('plasma_greetings') + 1],
      ['?--headless&-noconfig&-vsync3#t=146.9', startRetrace]]) {
      await withPage({ width: 1600, height: 1200 }, async (page, url) => {
        await page.navigate(`${url}index.html${address.replace('#', `&--pause-at=${retrace}#`).replace(/(start=plasma_greetings)$/, `$1&--pause-at=${retrace}`)}`);
        await page.waitFor("hollomerStatus.state === 'ready'");
        await page.click('#start');
        await page.waitFor(`hollomerStatus.paused`, 30000);
        // What is shown is told at most every 100 ms.
        await new Promise((r) => setTimeout(r, 300));
        const s = await page.evaluate('({ ...hollomerStatus })');
        check(s.retrace === retrace, `${address}: paused at retrace ${s.retrace}, not ${retrace}`);
        check(await shownHash(page) === hashAt(retrace), `${address}: the picture is not retrace ${retrace}'s`);
      });
    }
    return 0;
  },

  // The address's words as natively: an unknown host option and a demo word that the demo
  // ignores show the native program's lines on the first screen (the page plays without the
  // unknown one).
  'page-options': async () => {
    if (!existsSync(chromiumPath())) return skipped;
    const unknown = spawnSync(args.native, ['--fullscren'], { encoding: 'utf8' }).stderr.trim();
    const ignored = runNative(['-nosnd', '-vsync9x', '--keys=esc']).stderr.trim().split('\n')
      .filter((l) => l.includes("'-nosnd'"));
    check(unknown.includes("'--fullscren'") && ignored.length === 1, `the native lines: ${unknown} / ${ignored}`);
    await withPage({}, async (page, url) => {
      await page.navigate(`${url}index.html?--fullscren&-nosnd&-noconfig&--wav=x.wav`);
      await page.waitFor("hollomerStatus.state === 'ready'");
      const lines = await page.evaluate("document.getElementById('address-lines').textContent.split('\\n')");
      for (const line of [unknown, ignored[0], 'hollomer: --wav is not available in the browser']) {
        check(lines.includes(line), `the first screen does not say "${line}": ${JSON.stringify(lines)}`);
      }
      await page.click('#start');
      await page.waitFor("hollomerStatus.scene === 'intro_credits'", 20000);
    });
    return 0;
  },

  // After a first visit the page plays with the network off (its service worker), and the
  // browser finds it installable.
  'page-offline': async () => {
    if (!existsSync(chromiumPath())) return skipped;
    const server = await serveFolder(path.join(args.web, 'site'));
    const page = await openBrowser({ width: 1280, height: 800 });
    try {
      await page.navigate(`${server.url}index.html?--headless&-noconfig`);
      await page.waitFor("hollomerStatus.state === 'ready'");
      await page.waitFor('navigator.serviceWorker.controller !== null', 20000);
      const { installabilityErrors } = await page.send('Page.getInstallabilityErrors');
      check(installabilityErrors.length === 0, `not installable: ${JSON.stringify(installabilityErrors)}`);
      server.close();
      await page.navigate(`${server.url}index.html?--headless&-noconfig`);
      await page.waitFor("hollomerStatus.state === 'ready'", 20000);
      await page.click('#start');
      await page.waitFor("hollomerStatus.scene === 'space_poem'", 30000);
    } finally {
      await page.close();
      server.close();
    }
    return 0;
  },

  // Lighthouse (its default mobile run) on the page served with its precompressed files:
  // accessibility, best practices and SEO, which do not depend on the machine's speed, score at
  // least 0.95. (Performance is measured in bench/web.)
  'page-lighthouse': async () => {
    if (!existsSync(chromiumPath())) return skipped;
    const { runLighthouse } = await import('./lighthouse.mjs');
    const result = await runLighthouse(path.join(args.web, 'site'), ['accessibility', 'best-practices', 'seo']);
    if (result === null) {
      console.log('web-tests: lighthouse is not installed (npm ci in tests/web); skipped');
      return skipped;
    }
    for (const [category, { score, failing }] of Object.entries(result)) {
      check(score >= 0.95, `Lighthouse ${category} ${score}: ${failing.join('; ')}`);
    }
    console.log(Object.entries(result).map(([c, { score }]) => `${c} ${score}`).join(', '));
    return 0;
  },
};

// How far the picture shown is ahead of the sound heard (negative: behind), in ms, sampled for
// `ms`: its median, and the range as words. The page hears both at most every 40 ms or so; each
// is carried to the moment the other was heard.
async function pictureLead(page, ms) {
  const leads = [];
  for (const until = Date.now() + ms; Date.now() < until;) {
    const s = await page.evaluate('({ ...hollomerStatus, screenText: undefined, cells: undefined })');
    if (s.heardUs !== null && s.heardUs !== undefined) leads.push((s.shownUs - s.heardUs - (s.shownAt - s.heardAt) * 1000) / 1000);
    await new Promise((r) => setTimeout(r, 30));
  }
  check(leads.length > 10, `the page told the heard time ${leads.length} times in ${ms} ms`);
  leads.sort((a, b) => a - b);
  return { median: leads[leads.length >> 1], range: `${leads[0].toFixed(1)} to ${leads[leads.length - 1].toFixed(1)} ms, ${leads.length} looks` };
}

// The controls and the status word stand over the picture; a comparison of pixels hides them.
async function hideOverlays(page) {
  await page.evaluate("for (const id of ['controls', 'status-word', 'pad']) document.getElementById(id).style.visibility = 'hidden'");
  await new Promise((r) => setTimeout(r, 100));
}
async function showOverlays(page) {
  await page.evaluate("for (const id of ['controls', 'status-word', 'pad']) document.getElementById(id).style.visibility = ''");
}

async function main() {
  if (!cases[caseName]) {
    console.error(`web-tests: no case "${caseName}"; cases: ${Object.keys(cases).join(' ')}`);
    return 2;
  }
  if (!existsSync(path.join(args.web ?? '', 'hollomer.js'))) {
    console.log(`web-tests: no web build in ${args.web} (make it with .ci/web); skipped`);
    return skipped;
  }
  try {
    const result = await cases[caseName]();
    if (result === skipped) console.log(`web-tests: ${chromiumPath()} is not there; skipped`);
    return result ?? 0;
  } catch (error) {
    console.error(error instanceof Failure ? `FAILED: ${error.message}` : error.stack);
    return 1;
  }
}

const status = await main();
if (status !== 1) rmSync(work, { recursive: true, force: true });
else console.error(`(files kept in ${work})`);
process.exit(status);
