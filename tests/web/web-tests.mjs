// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The web build's tests, one case per run (CTest runs each case as a test of its own):
//
//   node web-tests.mjs CASE --native=HOLLOMER --web=BUILD-WEB --archive-dir=DIR
//        [--reference=OPL_REFERENCE] [--screens=ASSETS/SCREENS]
//
// Each case compares the web build with the native program: frame logs, the FM chip's samples,
// the usage text and the missing archive in node; the page itself in headless Chromium. Exits 0
// when the case passes, 1 when it fails, 77 (skipped) when the web build or the browser is not
// there (.ci/web makes the web build).
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromiumPath, openBrowser, serveFolder } from './browser.mjs';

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

// The text the page leaves at the end is the end screen's, as its source in the assets has it.
function checkEndText(text) {
  const source = readFileSync(path.join(args.screens, 'END.SCR.txt'), 'utf8');
  const screen = source.split('[text]\n')[1].split('\n[attributes]')[0];
  check(text.trimEnd() === screen.trimEnd(), `the end text differs:\n${text}\n---\n${screen}`);
}

// The page served from 127.0.0.1 (without the files named in `hidden`) in a fresh browser.
async function withPage({ width = 1280, height = 960, hidden = [], throttled = false }, use) {
  const server = await serveFolder(args.web, { hidden });
  const page = await openBrowser({ width, height, throttled });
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
  // demo with the FM sound playing without a gap; Esc on the configuration screen.
  'page-play': async () => {
    if (!existsSync(chromiumPath())) return skipped;
    await withPage({}, async (page, url) => {
      await page.navigate(`${url}index.html?-vsync3`);
      await page.waitFor("hollomerStatus.state === 'ready'");
      await page.click('#start');
      await page.waitFor("hollomerStatus.screenText.includes('Enter the Meridian') && hollomerStatus.screenText.includes('Music Device')", 20000);
      const s0 = await page.evaluate('({ ...hollomerStatus })');
      check(s0.audio === 'fm', `no sound: ${s0.notices}`);
      check(s0.firstFrameAt !== null, 'no frame shown');
      await page.key('Enter');
      await page.waitFor("hollomerStatus.scene === 'intro_credits'", 20000);
      const s1 = await page.evaluate('({ ...hollomerStatus })');
      await new Promise((r) => setTimeout(r, 3000));
      const s2 = await page.evaluate('({ ...hollomerStatus })');
      const seconds = (s2.samplesPlayed - s1.samplesPlayed) / 49716;
      check(seconds > 2.5 && seconds < 3.5, `${seconds.toFixed(2)} s of sound played in 3 s`);
      check(s2.underruns === 0, `${s2.underruns} underruns`);
      const shown = s2.framesShown - s1.framesShown;
      check(shown > 60, `only ${shown} frames shown in 3 s`);
      // The picture keeps with the sound: the frame shown is within the sound buffer of what is heard.
      const heardUs = (s2.samplesPlayed * 1e6) / 49716;
      check(Math.abs(s2.shownUs - heardUs) < 150000, `picture at ${s2.shownUs} us, sound at ${heardUs} us`);
      check(s2.retrace > s1.retrace + 150, `retrace ${s1.retrace} -> ${s2.retrace} in 3 s`);
      // F toggles fullscreen; the demo plays on.
      await page.key('f');
      await page.waitFor("document.fullscreenElement?.id === 'stage'", 5000);
      await page.key('f');
      await page.waitFor('document.fullscreenElement === null', 5000);

      // Esc on the configuration screen ends the program with status 0, the picture staying.
      await page.navigate(`${url}index.html?-nosound`);
      await page.waitFor("hollomerStatus.state === 'ready'");
      await page.click('#start');
      await page.waitFor("hollomerStatus.screenText.includes('Enter the Meridian')", 20000);
      await page.key('Escape');
      await page.waitFor("hollomerStatus.state === 'ended'", 5000);
      check(await page.evaluate('hollomerStatus.exitStatus') === 0, 'Esc did not end with status 0');
    });
    return 0;
  },

  // The viewer's keys during the show: P and Space pause and go on; Esc brings the end screen,
  // Esc again finishes it at once with its end text left on the page.
  'page-viewer-keys': async () => {
    if (!existsSync(chromiumPath())) return skipped;
    await withPage({}, async (page, url) => {
      await page.navigate(`${url}index.html?-noconfig&-vsync3`);
      await page.waitFor("hollomerStatus.state === 'ready'");
      await page.click('#start');
      await page.waitFor('hollomerStatus.retrace > 100', 20000);
      for (const key of ['p', ' ']) {
        await page.key(key);
        await page.waitFor('hollomerStatus.paused', 5000);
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
      await page.key('Escape');
      await page.waitFor("hollomerStatus.scene === 'end_screen'", 5000);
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
      const heardUs = (s3.samplesPlayed * 1e6) / 49716;
      check(Math.abs(s3.shownUs - heardUs) < 150000, `picture at ${s3.shownUs} us, sound at ${heardUs} us`);
      check(s3.underruns === 0, `${s3.underruns} underruns`);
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
      // The page's controls fade once the pointer rests.
      await page.waitFor("getComputedStyle(document.getElementById('controls')).opacity === '0'", 10000);
      writeFileSync(inWork('page.png'), await page.screenshot());
      const compare = spawnSync('compare', ['-metric', 'AE', inWork('page.png'), inWork('native-scaled.png'), 'null:'],
        { encoding: 'utf8' });
      check(compare.status === 0, `the page's picture differs from the native screenshot in ${compare.stderr.trim()} pixels (${inWork('page.png')})`);

      await page.click('#pause');
      await page.waitFor("hollomerStatus.state === 'ended'", 60000);
      const end = await page.evaluate(`({ status: hollomerStatus.exitStatus,
        text: document.getElementById('text-screen').innerText,
        shown: !document.getElementById('text-screen').hidden,
        selectable: getComputedStyle(document.getElementById('text-screen')).userSelect !== 'none' })`);
      check(end.status === 0, `the run ended with ${end.status}`);
      check(end.shown && end.selectable, 'the end text is not shown as selectable text');
      checkEndText(end.text);
    });
    return 0;
  },

  // The page with `?` shows the usage text; without the archive it says so.
  'page-messages': async () => {
    if (!existsSync(chromiumPath())) return skipped;
    const usage = runNative(['?']).stdout;
    const missing = runNative(['-noconfig'], { dir: work }).stderr.split('\n')[0];
    for (const { query, hidden, text, status } of [
      { query: '?', hidden: [], text: usage, status: 0 },
      { query: '-noconfig', hidden: ['hollomer-archive.js'], text: missing, status: 1 },
    ]) {
      await withPage({ hidden }, async (page, url) => {
        await page.navigate(`${url}index.html?${query}`);
        await page.waitFor("hollomerStatus.state === 'ready'");
        await page.click('#start');
        await page.waitFor("hollomerStatus.state === 'ended'", 20000);
        const shown = await page.evaluate(`({ status: hollomerStatus.exitStatus,
          text: document.getElementById('text-screen').textContent })`);
        check(shown.status === status, `${query}: status ${shown.status}`);
        check(shown.text.trimEnd() === text.trimEnd(), `${query}: the page shows\n${shown.text}\nnot\n${text}`);
      });
    }
    return 0;
  },
};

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
