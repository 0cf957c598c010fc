// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Measures the page in real-time play in Debian's headless Chromium (make the page with
// .ci/web first), served from its upload folder with the precompressed files:
//
//   node bench/web/measure-page.mjs [BUILD-WEB...] [--seconds=N] [--query=WORDS] [--size=WxH]
//        [--no-seeks] [--no-lighthouse]
//
// Several BUILD-WEB folders (their site/ in each) play at the same time, each in a browser of
// its own, so that builds are compared side by side on a machine whose other work and clock
// change from one minute to the next; their seeks and Lighthouse are measured one after the
// other.
//
// - the CPU time of the browser's processes while the demo plays, as % of one core, in all and
//   by process kind (the page's own renderer, the GPU process, which composites the page
//   without a GPU, the audio service, the browser process and the other utilities), and the
//   busiest threads by process kind and thread name (the page's worker, the GPU process's
//   compositor, the audio worklet...);
// - underruns of the sound over the run (after the prebuffer);
// - the delay from the click on Start to the first frame on the canvas;
// - the download size of the page's files, as they are and as the build precompressed them
//   (gzip -9, brotli): those every visit takes, and General MIDI's, which only a run that plays
//   General MIDI (-mpu401) fetches;
// - seeks on the time line: from the click to the first picture of the place, for every
//   scene's start and the last second of the show;
// - Lighthouse's scores in its default mobile run (tests/web's, when installed).
// Default: the whole demo (?-noconfig&-vsync3, about 190 s) at 1280x960; with -mpu401 in the
// query it plays General MIDI, measured from when its synthesizer has loaded.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { openBrowser, serveFolder } from '../../tests/web/browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const words = process.argv.slice(2);
const buildDirs = words.filter((w) => !w.startsWith('--'));
if (buildDirs.length === 0) buildDirs.push(path.join(here, '../../build-web'));
const option = (name, fallback) => words.find((w) => w.startsWith(`--${name}=`))?.slice(name.length + 3) ?? fallback;
const seconds = Number(option('seconds', 'Infinity'));
const query = option('query', '-noconfig&-vsync3');
const [width, height] = option('size', '1280x960').split('x').map(Number);

const ticksPerSecond = 100;   // USER_HZ, the unit of /proc/PID/stat's times

// The CPU time so far of each thread of process `pid`, by thread id: { name, cpu }.
function threadsOf(pid) {
  const threads = new Map();
  for (const tid of readdirSync(`/proc/${pid}/task`)) {
    try {
      const stat = readFileSync(`/proc/${pid}/task/${tid}/stat`, 'utf8');
      const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      threads.set(tid, { name, cpu: (Number(fields[11]) + Number(fields[12])) / ticksPerSecond });
    } catch {
      // the thread ended meanwhile
    }
  }
  return threads;
}

// Every process below `root` with its CPU time so far (user + system, in seconds) and its kind.
function processTree(root) {
  const all = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const cmdline = readFileSync(`/proc/${name}/cmdline`, 'utf8');
      const kind = /--type=renderer/.test(cmdline) ? 'renderer'
        : /--type=gpu-process/.test(cmdline) ? 'gpu'
        : /audio\.mojom/.test(cmdline) ? 'audio'
        : /--type=/.test(cmdline) ? 'other' : 'browser';
      all.set(Number(name), { ppid: Number(fields[1]), cpu: (Number(fields[11]) + Number(fields[12])) / ticksPerSecond,
        kind, threads: threadsOf(name) });
    } catch {
      // the process ended meanwhile
    }
  }
  const tree = new Map();
  const inTree = (pid) => pid === root || (all.has(pid) && pid > 1 && inTree(all.get(pid).ppid));
  for (const [pid, p] of all) if (inTree(pid)) tree.set(pid, p);
  return tree;
}

function cpuByKind(before, after) {
  const sums = { all: 0, renderer: 0, gpu: 0, audio: 0, browser: 0, other: 0 };
  for (const [pid, p] of after) {
    const used = p.cpu - (before.get(pid)?.cpu ?? 0);
    sums.all += used;
    if (p.kind in sums) sums[p.kind] += used;
  }
  return sums;
}

// CPU time by "kind: thread name" (threads of one name in processes of one kind together),
// the busiest first.
function cpuByThread(before, after) {
  const sums = new Map();
  for (const [pid, p] of after) {
    for (const [tid, t] of p.threads) {
      const used = t.cpu - (before.get(pid)?.threads.get(tid)?.cpu ?? 0);
      const key = `${p.kind}: ${t.name}`;
      sums.set(key, (sums.get(key) ?? 0) + used);
    }
  }
  return [...sums].filter(([, v]) => v > 0).sort((a, b) => b[1] - a[1]);
}

// Every file a visit takes (all of the upload folder but General MIDI's and its licences),
// and General MIDI's, as they are and as the build compressed them.
const generalMidiFiles = ['libfluidsynth.js', 'js-synthesizer.js', 'TimGM6mb.sf2'];
function sizes(site, names) {
  const total = { raw: 0, gzip: 0, brotli: 0 };
  for (const f of names) {
    total.raw += statSync(path.join(site, f)).size;
    total.gzip += statSync(path.join(site, `${f}.gz`)).size;
    total.brotli += statSync(path.join(site, `${f}.br`)).size;
  }
  return `${(total.raw / 1024).toFixed(0)} KiB, gzip -9 ${(total.gzip / 1024).toFixed(0)} KiB, brotli ${(total.brotli / 1024).toFixed(0)} KiB`;
}
const visitFiles = (site) => readdirSync(site).filter((f) => !/\.(br|gz|txt)$/.test(f) && !generalMidiFiles.includes(f));

// The time from a click on the time line to the first picture of the place, for each scene's
// start (a click on its mark) and the last second of the show.
async function measureSeeks(site) {
  const server = await serveFolder(site);
  const page = await openBrowser({ width: 1280, height: 800 });
  const times = [];
  try {
    await page.navigate(`${server.url}index.html?${query}`);
    await page.waitFor("hollomerStatus.state === 'ready'");
    await page.click('#start');
    await page.waitFor('hollomerStatus.totalUs && hollomerStatus.framesShown > 10', 20000);
    const marks = await page.evaluate("[...document.querySelectorAll('#timeline-marks span')].map((s) => s.title)");
    for (const target of [...marks, 'last second']) {
      await page.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: 640, y: 600 });
      const point = await page.evaluate(`(() => {
        const t = document.getElementById('timeline').getBoundingClientRect();
        const m = [...document.querySelectorAll('#timeline-marks span')].find((s) => s.title === ${JSON.stringify(target)});
        const r = m ? m.getBoundingClientRect() : { left: t.right - 1.0 / 190 * t.width, width: 0 };
        return { x: r.left + r.width / 2, y: t.top + t.height / 2 }; })()`);
      const seeks = await page.evaluate('hollomerStatus.seeks');
      for (const type of ['mousePressed', 'mouseReleased']) {
        await page.send('Input.dispatchMouseEvent', { type, x: point.x, y: point.y, button: 'left', clickCount: 1 });
      }
      await page.waitFor(`hollomerStatus.seeks > ${seeks} && hollomerStatus.shownAfterSeekAt > hollomerStatus.seekAskedAt`, 20000);
      times.push([target, await page.evaluate('hollomerStatus.shownAfterSeekAt - hollomerStatus.seekAskedAt')]);
      if (target === 'end_screen') await page.waitFor("hollomerStatus.state === 'running'", 1000);
    }
  } finally {
    await page.close();
    server.close();
  }
  return times;
}

// Plays the page of one build: its CPU time, underruns, the delay to the first frame and the
// download, as lines of words.
async function measurePlay(site) {
  const server = await serveFolder(site);
  const page = await openBrowser({ width, height });
  const lines = [];
  const say = (line) => lines.push(line);
  try {
    await page.navigate(`${server.url}index.html?${query}`);
    await page.waitFor("hollomerStatus.state === 'ready'");
    await page.click('#start');
    await page.waitFor('hollomerStatus.firstFrameAt !== null', 10000);
    const startDelay = await page.evaluate('hollomerStatus.firstFrameAt - hollomerStatus.startedAt');
    if (/mpu401/.test(query)) await page.waitFor("hollomerStatus.generalMidi === 'ready'", 60000);
    // From the first frame (General MIDI's loading) on: the demo playing.
    const before = processTree(page.pid);
    const wallStart = Date.now();
    const until = wallStart + seconds * 1000;
    let s;
    for (;;) {
      s = await page.evaluate('({ ...hollomerStatus, screenText: undefined })');
      if (s.state === 'ended' || s.state === 'failed' || Date.now() >= until) break;
      await new Promise((r) => setTimeout(r, 500));
    }
    const wall = (Date.now() - wallStart) / 1000;
    const after = processTree(page.pid);
    const cpu = cpuByKind(before, after);
    const threads = cpuByThread(before, after);
    const percent = (v) => `${((100 * v) / wall).toFixed(1)}%`;
    say(`played ${wall.toFixed(1)} s to retrace ${s.retrace} (${s.state}, scene ${s.scene || '-'}), sound ${s.audio}`);
    say(`CPU of one core: all browser processes ${percent(cpu.all)}: page (renderer) ${percent(cpu.renderer)}, GPU process ${percent(cpu.gpu)}, audio service ${percent(cpu.audio)}, browser ${percent(cpu.browser)}, other utilities ${percent(cpu.other)}`);
    say(`busiest threads: ${threads.slice(0, 10).map(([name, v]) => `${name} ${percent(v)}`).join(', ')}`);
    say(`underruns: ${s.underruns}; sound played ${(s.samplesPlayed / 49716).toFixed(1)} s; frames shown ${s.framesShown}`);
    say(`Start to first frame: ${startDelay.toFixed(0)} ms`);
    say(`download: ${sizes(site, visitFiles(site))}; General MIDI's, when played, ${sizes(site, generalMidiFiles)} more`);
  } finally {
    await page.close();
    server.close();
  }
  return lines;
}

const sites = buildDirs.map((dir) => path.join(dir, 'site'));
const plays = await Promise.all(sites.map(measurePlay));
plays.forEach((lines, i) => {
  if (sites.length > 1) console.log(`${buildDirs[i]}:`);
  for (const line of lines) console.log(`${sites.length > 1 ? '  ' : ''}${line}`);
});
for (const [i, site] of sites.entries()) {
  const label = sites.length > 1 ? `${buildDirs[i]}: ` : '';
  if (!words.includes('--no-seeks')) {
    const times = await measureSeeks(site);
    console.log(`${label}seeks (click to first picture): ${times.map(([t, ms]) => `${t} ${ms.toFixed(0)} ms`).join(', ')}`);
  }
  if (!words.includes('--no-lighthouse')) {
    const { runLighthouse } = await import('../../tests/web/lighthouse.mjs');
    const scores = await runLighthouse(site, ['performance', 'accessibility', 'best-practices', 'seo']);
    if (scores === null) console.log('Lighthouse: not installed (npm ci in tests/web)');
    else {
      console.log(`${label}Lighthouse (mobile): ${Object.entries(scores).map(([c, { score }]) => `${c} ${score}`).join(', ')}`);
      console.log(`${label}Lighthouse metrics: ${JSON.stringify(scores.performance.metrics)}`);
    }
  }
}
