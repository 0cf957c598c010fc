// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The page around the demo: the first screen, the canvas and its size, the controls (mouse,
// keyboard, touch), the sound's AudioWorklet, the text the program leaves, and the service
// worker that keeps the page for offline play. The run itself is in a worker
// (hollomer-worker.js), which sends the sound to the worklet and draws the pictures.
//
// What the show does with the viewer's keys and the controls (pause, seeks, volume, mute, the
// status words) is the run core's, as natively: the page only sends keys and commands and
// shows what the run says.
'use strict';
(() => {
  const chipRate = 49716;                // the FM chip's own sample rate
  const prebufferFrames = 3000;          // sound queued before playing starts (60 ms)
  const renderFrames = 1024;             // the worklet's block, where the browser takes the hint (20 ms)
  const controlsRestMs = 3000;           // the controls go when nothing moves for this long

  // The page's state, for a person and for tests.
  const status = {
    state: 'loading', exitStatus: null, retrace: 0, shownUs: 0, scene: '', framesShown: 0,
    screenText: '', samplesPlayed: 0, underruns: 0, audio: 'none', startedAt: null, firstFrameAt: null,
    paused: false, word: '', volume: 100, muted: false, gain: 1, notices: [], lines: [], seeks: 0,
    seeking: false, seekArrived: false, arrivedAt: null, showStartUs: null, totalUs: null, fit: null, endText: false,
    generalMidi: '', shownAt: null, heardUs: null, heardAt: null,
  };
  window.hollomerStatus = status;

  // --- The address: the program's words as on its command line (?-noconfig&-vsync3), a time to
  // start at (#t=SECONDS, as --start=SECONDS), and the page's own --pause-at=N (tests: pause
  // showing retrace N).
  const words = [];
  let holdAt = null;
  for (const raw of location.search.replace(/^\?/, '').split('&')) {
    let word = raw;
    try { word = decodeURIComponent(raw.replace(/\+/g, ' ')); } catch { /* kept as it is */ }
    word = word.replace(/\n/g, ' ').trim();
    if (word === '') continue;
    if (word.startsWith('--pause-at=')) holdAt = Number(word.slice(11));
    else words.push(word);
  }
  const hashTime = /(?:^#|&)t=(\d+(?:\.\d+)?)/.exec(location.hash);
  if (hashTime && !words.some((w) => w.startsWith('--start='))) words.push(`--start=${hashTime[1]}`);
  let runWords = words.join('\n');
  let options = { headless: false, fullscreen: false, fit: false, volume: 100 };

  const $ = (id) => document.getElementById(id);
  const app = $('app');
  const stage = $('stage');
  const canvas = $('screen');
  const textScreen = $('text-screen');
  const startButton = $('start');
  const startPanel = $('start-panel');
  const loadState = $('load-state');
  const endPanel = $('end-panel');
  const controls = $('controls');
  const pad = $('pad');
  const statusWord = $('status-word');
  const playButton = $('play');
  const timeline = $('timeline');
  const volumeSlider = $('volume');
  const keysHelp = $('keys-help');

  function notice(text) {
    status.notices.push(text);
    statusWord.textContent = text;
    statusWord.hidden = false;
    clearTimeout(notice.timer);
    notice.timer = setTimeout(() => showWord(status.word), 4000);
  }
  function showWord(word) {
    statusWord.textContent = word;
    statusWord.hidden = word === '';
  }

  // --- The picture's size. Whole steps of 320x240 (4:3) in device pixels, multiples of 5 where
  // they fit (every mode 13h row as tall as the others), where such a step fills most of the
  // room (90%); else, or when asked (F10, the button, --scaling=fit), the largest 4:3 picture.
  // The worker repeats each pixel to the next whole multiple of that size; the browser shrinks
  // it smoothly.
  function fitting() {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.floor(window.innerWidth * ratio);
    const height = Math.floor(window.innerHeight * ratio);
    let step = Math.min(Math.floor(width / 320), Math.floor(height / 240));
    if (step >= 5) step -= step % 5;
    const fitWidth = Math.min(width, Math.floor((height * 4) / 3));
    const fit = { width: fitWidth, height: Math.floor((fitWidth * 3) / 4), ratio };
    const whole = { width: 320 * step, height: 240 * step, ratio };
    return { fit, whole, wholeFitsWell: step >= 1 && whole.width >= 0.9 * fit.width };
  }
  // status.fit: true or false when chosen, null for whichever fits well.
  const fitted = () => status.fit ?? !fitting().wholeFitsWell;
  function pictureRect() {
    const f = fitting();
    return fitted() || f.whole.width === 0 ? f.fit : f.whole;
  }
  function layout() {
    const r = pictureRect();
    canvas.style.width = `${r.width / r.ratio}px`;
    canvas.style.height = `${r.height / r.ratio}px`;
    worker.postMessage({ type: 'layout', width: r.width, height: r.height });
    if (!textScreen.hidden) fitText();
  }

  // The text left on the page, whole and centred: as large as fits (at most 20 px letters for
  // a screen, 16 px for lines of text), never cut.
  function fitText() {
    textScreen.style.fontSize = '16px';
    const width = textScreen.scrollWidth;
    const height = textScreen.scrollHeight;
    const largest = status.endText ? 20 : 16;
    const room = Math.min((window.innerWidth * 0.96) / width, (window.innerHeight * (status.state === 'ended' ? 0.84 : 0.96)) / height);
    textScreen.style.fontSize = `${Math.min(largest, 16 * room).toFixed(2)}px`;
  }

  // --- Fullscreen: the picture and its controls; in landscape on a phone where the browser
  // lets a page turn the screen.
  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
      return;
    }
    if (!app.requestFullscreen) { notice('Fullscreen is not available here'); return; }
    app.requestFullscreen({ navigationUI: 'hide' }).then(() => {
      if (screen.orientation && screen.orientation.lock && matchMedia('(pointer: coarse)').matches) {
        screen.orientation.lock('landscape').catch(() => {});
      }
    }, () => notice('Fullscreen is not allowed here'));
  }

  // --- The controls: shown while paused, on pointer movement, on a tap and on keyboard focus;
  // gone (no pointer, no focus) after a rest.
  let restTimer = null;
  function wake() {
    controls.classList.remove('away');
    drawTime();
    clearTimeout(restTimer);
    restTimer = setTimeout(rest, controlsRestMs);
  }
  function rest() {
    if (status.paused || controls.contains(document.activeElement) || controls.matches(':hover')) {
      restTimer = setTimeout(rest, controlsRestMs);
      return;
    }
    controls.classList.add('away');
  }
  document.addEventListener('pointermove', (e) => { if (e.pointerType === 'mouse') wake(); });
  controls.addEventListener('focusin', wake);

  // --- Sound: one AudioWorklet, made at Start (browsers let a page make sound only after a
  // person's gesture). It plays in the larger blocks of the 'playback' latency and of its
  // render size (fewer wake-ups of the audio threads, fewer calls of the worklet); the pictures wait for the output's latency, so that each is shown when
  // its sound comes out of the speakers.
  let audio = null;
  const outputLatencyUs = () => (audio ? 1e6 * ((audio.context.baseLatency || 0) + (audio.context.outputLatency || 0)) : 0);
  let toldLatencyUs = 0;
  async function prepareAudio() {
    const AudioContextClass = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextClass || !window.AudioWorkletNode) throw new Error('this browser has no Web Audio worklets');
    const context = new AudioContextClass({ sampleRate: chipRate, latencyHint: 'playback', renderSizeHint: renderFrames });
    await context.audioWorklet.addModule('hollomer-worklet.js');
    const node = new AudioWorkletNode(context, 'hollomer-sound', {
      numberOfInputs: 0, outputChannelCount: [2], processorOptions: { prebufferFrames },
    });
    node.connect(context.destination);
    node.port.onmessage = (e) => {
      status.samplesPlayed = e.data.played;
      status.underruns = e.data.underruns;
      status.heardGain = e.data.gain;
      status.heardPeak = e.data.peak;
      // The moment of the run heard (null before the first sound), and when the page heard it.
      const latency = outputLatencyUs();
      status.heardUs = e.data.heardUs === null ? null : e.data.heardUs - latency;
      status.heardAt = performance.now();
      status.outputLatencyUs = latency;
      // The output's latency can change (another device): the worker hears of it.
      if (Math.abs(latency - toldLatencyUs) > 1000) {
        toldLatencyUs = latency;
        worker.postMessage({ type: 'outputLatency', us: latency });
      }
    };
    return { context, node };
  }

  // --- The time line: the scenes' starts and the demo's end, on the demo's own clock, as the
  // run core measured them for the options the show runs with (the viewer's feedback).
  let show = null;        // { scenes: [[name, at_us]], end }
  const clock = (us) => {
    const s = Math.max(0, Math.floor(us / 1e6));
    return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, '0')}`;
  };
  function placeShow(timeline) {
    if (!timeline || !timeline.scenes.length) return;
    if (show && show.end === timeline.end && show.scenes[0][1] === timeline.scenes[0][1]) return;
    show = timeline;
    status.showStartUs = timeline.scenes[0][1];
    status.totalUs = timeline.end;
    const marks = $('timeline-marks');
    marks.textContent = '';
    for (const [name, at] of timeline.scenes) {
      const mark = document.createElement('span');
      mark.style.left = `${(100 * at) / status.totalUs}%`;
      mark.title = name;
      marks.append(mark);
    }
    $('timeline').setAttribute('aria-valuemax', String(Math.round(status.totalUs / 1e6)));
    for (const id of ['play', 'back', 'next', 'share']) $(id).disabled = false;
    $('timeline').removeAttribute('aria-disabled');
    drawn = null;
    drawnWords = '';
    drawTime();
  }
  let dragUs = null;
  let drawn = null;        // the knob's place drawn, in device pixels
  let drawnWords = '';
  function drawTime() {
    // Nothing to draw while the controls are away (they are drawn again when they come).
    if (controls.classList.contains('away') && dragUs === null) return;
    const total = status.totalUs;
    const us = dragUs ?? status.shownUs;
    const name = dragUs !== null ? sceneAt(dragUs) : status.scene;
    // Only what changes is set: the words once a second, the knob when it moves a device pixel
    // (its width read before anything is set, so that nothing is laid out twice).
    const width = total ? timeline.clientWidth * (window.devicePixelRatio || 1) : 0;
    const words = `${total ? `${clock(us)} / ${clock(total)}` : clock(us)}\n${(name || '').replace(/_/g, ' ')}`;
    if (words !== drawnWords) {
      drawnWords = words;
      [$('time').textContent, $('scene-name').textContent] = words.split('\n');
      if (total) {
        timeline.setAttribute('aria-valuenow', String(Math.round(us / 1e6)));
        timeline.setAttribute('aria-valuetext', `${clock(us)} of ${clock(total)}${name ? `, ${name.replace(/_/g, ' ')}` : ''}`);
      }
    }
    if (!total) return;
    const part = Math.min(1, us / total);
    const pixels = Math.round(part * width);
    if (pixels === drawn) return;
    drawn = pixels;
    $('timeline-done').style.transform = `scaleX(${part})`;
    $('timeline-knob-track').style.transform = `translateX(${(100 * part).toFixed(3)}%)`;
  }
  function sceneAt(us) {
    if (!show) return '';
    let name = '';
    for (const [scene, at] of show.scenes) if (at <= us) name = scene;
    return name;
  }
  // A place on the time line: a scene's start when it is within a few pixels of its mark.
  function targetAt(clientX) {
    const box = timeline.getBoundingClientRect();
    const us = Math.max(0, Math.min(1, (clientX - box.left) / box.width)) * status.totalUs;
    for (const [scene, at] of show.scenes) {
      const markX = box.left + (box.width * at) / status.totalUs;
      if (Math.abs(markX - clientX) <= 6) return { us: at, seek: scene };
    }
    const clamped = Math.max(status.showStartUs, Math.min(us, status.totalUs - 20000));
    return { us: clamped, seek: (clamped / 1e6).toFixed(3) };
  }
  function seek(target) {
    status.seeks += 1;
    status.seekAskedAt = performance.now();
    sendKey(`seek=${target}`);
  }
  timeline.addEventListener('pointerdown', (e) => {
    if (!show || status.state !== 'running') return;
    timeline.setPointerCapture(e.pointerId);
    dragUs = targetAt(e.clientX).us;
    drawTime();
  });
  timeline.addEventListener('pointermove', (e) => {
    if (dragUs === null) return;
    dragUs = targetAt(e.clientX).us;
    drawTime();
  });
  timeline.addEventListener('pointerup', (e) => {
    if (dragUs === null) return;
    const target = targetAt(e.clientX);
    dragUs = null;
    seek(target.seek);
    drawTime();
  });
  timeline.addEventListener('pointercancel', () => { dragUs = null; drawTime(); });
  timeline.addEventListener('keydown', (e) => {
    if (!show) return;
    const step = { ArrowLeft: -5e6, ArrowRight: 5e6, PageDown: 30e6, PageUp: -30e6 }[e.key];
    if (step === undefined && e.key !== 'Home') return;
    e.preventDefault();
    e.stopPropagation();
    const us = e.key === 'Home' ? status.showStartUs
      : Math.max(status.showStartUs, Math.min(status.shownUs + step, status.totalUs - 20000));
    seek((us / 1e6).toFixed(3));
  });

  // --- Keys and commands to the run, by the names the program's --keys takes.
  function sendKey(name) {
    if (status.state === 'running') worker.postMessage({ type: 'key', name });
  }
  const keyNames = {
    ArrowUp: 'up', ArrowDown: 'down', ArrowLeft: 'left', ArrowRight: 'right', Home: 'home', End: 'end',
    PageUp: 'pgup', PageDown: 'pgdn', Insert: 'insert', Delete: 'delete', Enter: 'enter', Escape: 'esc',
    ' ': 'space', Backspace: 'backspace', ',': 'comma', Pause: 'pause',
  };
  for (let i = 1; i <= 10; ++i) keyNames[`F${i}`] = `f${i}`;
  document.addEventListener('keydown', (e) => {
    if (e.key === 'Tab') { wake(); return; }
    if (status.state !== 'running' || e.ctrlKey || e.metaKey) return;
    if ((e.key === 'f' || e.key === 'F') && !e.altKey || (e.key === 'Enter' && e.altKey)) {
      toggleFullscreen();
      e.preventDefault();
      return;
    }
    if (e.altKey) return;
    // A focused control takes its own keys (a button Enter and Space, the slider its arrows).
    const focused = document.activeElement;
    if (focused && focused !== document.body && controls.contains(focused)) {
      if ((e.key === 'Enter' || e.key === ' ') && focused.tagName === 'BUTTON') return;
      if (focused === volumeSlider && /^(Arrow|Page|Home|End)/.test(e.key)) return;
    }
    const name = keyNames[e.key] ?? (e.key.length === 1 && e.key >= ' ' && e.key <= '~' ? e.key : null);
    if (name === null) return;
    e.preventDefault();
    sendKey(name);
  });

  // --- The controls' buttons.
  playButton.addEventListener('click', () => sendKey('pause'));
  $('back').addEventListener('click', () => sendKey('pgup'));
  $('next').addEventListener('click', () => sendKey('pgdn'));
  $('mute').addEventListener('click', () => sendKey('mute'));
  volumeSlider.addEventListener('input', () => sendKey(`volume=${volumeSlider.value}`));
  $('fullscreen').addEventListener('click', toggleFullscreen);
  $('scaling').addEventListener('click', toggleScaling);
  $('share').addEventListener('click', shareMoment);
  for (const button of pad.querySelectorAll('button')) {
    button.addEventListener('click', () => sendKey(button.dataset.key));
  }
  function toggleScaling() {
    status.fit = !fitted();
    $('scaling').setAttribute('aria-pressed', String(status.fit));
    layout();
  }

  // A link to the moment shown: the same address with #t=SECONDS.
  async function shareMoment() {
    const seconds = (status.shownUs / 1e6).toFixed(1);
    const search = location.search.replace(/(^\?|&)--start=[^&]*/g, '').replace(/^&/, '?');
    const link = `${location.origin}${location.pathname}${search === '?' ? '' : search}#t=${seconds}`;
    history.replaceState(null, '', link);
    status.link = link;
    try {
      if (navigator.share && matchMedia('(pointer: coarse)').matches) await navigator.share({ title: document.title, url: link });
      else await navigator.clipboard.writeText(link);
      notice('link copied');
    } catch {
      notice('the link is in the address bar');
    }
  }

  // --- Touch on the setup screen: a tap on a menu's value chooses it, a tap on the start
  // button starts, as the keys would (the highlighted menu and the white values are read off
  // the screen). Elsewhere a tap shows or hides the controls.
  const menus = [
    { heading: [5, 6], rows: [6, 7, 8, 9] },
    { heading: [12, 6], rows: [13, 14, 15, 16] },
    { heading: [18, 6], rows: [19, 20] },
    { heading: [23, 31], rows: [23] },
  ];
  let cells = null;
  const attribute = (row, column) => cells[((row - 1) * 80 + (column - 1)) * 2 + 1];
  function setupTap(e) {
    if (!cells || status.scene !== '' || !status.screenText.includes('Enter the Meridian')) return false;
    const box = canvas.getBoundingClientRect();
    const row = Math.floor(((e.clientY - box.top) / box.height) * 25) + 1;
    const column = Math.floor(((e.clientX - box.left) / box.width) * 80) + 1;
    const menu = menus.findIndex((m) => m.rows.includes(row) || m.heading[0] === row);
    if (menu < 0 || (menu < 3 && column > 40) || (menu === 3 && (column < 25 || column > 56))) return false;
    const selected = menus.findIndex((m) => attribute(m.heading[0], m.heading[1]) >> 4 !== 0);
    if (selected < 0) return false;
    const keys = [];
    const forward = (menu - selected + 4) % 4;
    for (let k = 0; k < (forward <= 2 ? forward : 4 - forward); ++k) keys.push(forward <= 2 ? 'down' : 'up');
    const { rows } = menus[menu];
    if (menu === 3) keys.push('enter');
    else if (rows.includes(row)) {
      const current = rows.findIndex((r) => attribute(r, 4) === 0x0F);
      const wanted = rows.indexOf(row);
      for (let k = 0; k < (wanted - current + rows.length) % rows.length; ++k) keys.push('enter');
    }
    for (const key of keys) sendKey(key);
    return true;
  }
  stage.addEventListener('pointerup', (e) => {
    if (status.state !== 'running' || e.pointerType === 'mouse') return;
    if (setupTap(e)) return;
    if (controls.classList.contains('away')) wake();
    else if (!status.paused) { clearTimeout(restTimer); controls.classList.add('away'); }
  });
  stage.addEventListener('click', (e) => {
    if (status.state === 'running' && e.pointerType === 'mouse') setupTap(e);
  });

  // --- What the program leaves when it ends: text, as a terminal keeps it.
  function showText(text, isHtml) {
    if (isHtml) textScreen.innerHTML = text; else textScreen.textContent = text;
    textScreen.hidden = false;
    canvas.hidden = true;
    fitText();
  }

  // --- The worker.
  let leftText = null;
  let ended = null;
  let ready = null;
  const readyPromise = new Promise((resolve) => { ready = resolve; });
  const workerHandlers = {
    ready(m) {
      options = m.options;
      runWords = m.words;
      status.lines = [...m.options.errors.map((l) => `hollomer: ${l}`), ...m.options.notices.map((l) => `hollomer: ${l}`)];
      const lines = $('address-lines');
      if (status.lines.length > 0) {
        lines.textContent = status.lines.join('\n');
        lines.hidden = false;
      }
      status.fit = m.options.fit ? true : null;
      $('scaling').setAttribute('aria-pressed', String(fitted()));
      volumeSlider.value = String(m.options.volume);
      // The keys table (H, F1, ?), as the window shows it.
      $('keys-title').textContent = m.options.keysTitle;
      $('keys-footer').textContent = m.options.keysFooter;
      const rows = $('keys-rows');
      for (const [keys, does] of m.options.keyRows) {
        const row = rows.insertRow();
        row.insertCell().textContent = keys;
        row.insertCell().textContent = does;
      }
      status.state = 'ready';
      loadState.textContent = '';
      startButton.removeAttribute('aria-disabled');
      ready();
    },
    failed(m) { failed(new Error(m.message)); },
    print(m) { console.log(m.line); },
    printErr(m) {
      console.info(m.line);
      status.lines.push(m.line);
      notice(m.line.replace(/^hollomer: /, ''));
    },
    shown(m) {
      status.retrace = m.retrace;
      status.shownUs = m.shownUs;
      status.framesShown = m.framesShown;
      status.shownAt = performance.now();
      if (status.firstFrameAt === null && m.framesShown > 0) status.firstFrameAt = performance.now();
      // The first picture of a seek's place.
      if (status.seeking && status.seekArrived) {
        status.seeking = false;
        status.shownAfterSeekAt = performance.now();
      }
      drawTime();
    },
    picture(m) {
      if (canvas.width !== m.image.width || canvas.height !== m.image.height) {
        canvas.width = m.image.width;
        canvas.height = m.image.height;
      }
      canvas.getContext('2d').putImageData(m.image, 0, 0);
    },
    scene(m) {
      status.scene = m.name;
      pad.hidden = true;
      drawTime();
    },
    arrived(m) {
      status.arrivedAt = performance.now();
      // In the order the worker tells (a seek can arrive within the clock's grain of its start).
      if (status.seeking) status.seekArrived = true;
      if (m.scene) {
        status.scene = m.scene;
        pad.hidden = true;
      }
    },
    seeking() {
      status.seeking = true;
      status.seekArrived = false;
      status.seekStartedAt = performance.now();
    },
    text(m) {
      status.screenText = m.screen;
      cells = m.cells;
      status.cells = cells;
      canvas.textContent = m.screen;
    },
    left(m) { leftText = { text: m.text, isHtml: m.isHtml }; },
    // The viewer's words, its time line, where we are and the keys table.
    feedback({ feedback: f }) {
      status.word = f.state;
      status.message = f.message;
      status.line = f.line;
      showWord(f.line);
      placeShow(f.timeline);
      if (f.where) wake();
      keysHelp.hidden = !f.keys;
    },
    status() {},
    paused(m) {
      status.paused = m.paused;
      playButton.dataset.paused = String(m.paused);
      playButton.setAttribute('aria-label', m.paused ? 'Play' : 'Pause');
      playButton.title = m.paused ? 'Play (Space, P)' : 'Pause (Space, P)';
      if (m.paused) wake();
      if (audio && m.paused) audio.context.suspend().catch(() => {});
      else if (audio) audio.context.resume().catch(() => {});
    },
    gain(m) {
      status.gain = m.gain;
      status.volume = m.volume;
      status.muted = m.muted;
      volumeSlider.value = String(m.volume);
      $('mute').setAttribute('aria-pressed', String(m.muted));
      $('mute').setAttribute('aria-label', m.muted ? 'Sound on' : 'Mute');
    },
    toggleScaling,
    rendering(m) { canvas.classList.toggle('exact', m.pixelated); },
    // The General MIDI synthesizer and its soundfont loading (hollomer-gm.js): a line while
    // they load; a failure the run says itself.
    generalMidi(m) {
      status.generalMidi = m.state;
      if (m.state !== 'loading') { showWord(status.word); return; }
      const mb = (bytes) => (bytes / 1048576).toFixed(1);
      showWord(`Loading the General MIDI soundfont: ${mb(m.loaded)}${m.total ? ` of ${mb(m.total)}` : ''} MB`);
    },
    ended(m) { ended(m.exitStatus); },
  };

  if (location.protocol === 'file:') {
    failed(new Error('the page must come from a web server (python3 -m http.server -d build-web/site, say), not from a file'));
    return;
  }
  const worker = new Worker('hollomer-worker.js');
  worker.onmessage = (e) => workerHandlers[e.data.type](e.data);
  worker.onerror = (e) => failed(new Error(e.message || 'the demo\'s worker failed'));
  const offscreen = typeof canvas.transferControlToOffscreen === 'function' ? canvas.transferControlToOffscreen() : null;
  worker.postMessage({ type: 'init', words: runWords, canvas: offscreen }, offscreen ? [offscreen] : []);
  window.addEventListener('resize', layout);
  layout();

  // --- A run: from Start, or Play again.
  async function run() {
    startButton.setAttribute('aria-disabled', 'true');
    await readyPromise;
    status.startedAt = performance.now();
    if (!options.headless && !audio) {
      try {
        audio = await prepareAudio();
        status.audio = 'fm';
      } catch (error) {
        audio = null;
        notice(`No sound: ${error.message}`);
      }
    }
    if (audio) await audio.context.resume();
    startPanel.hidden = true;
    endPanel.hidden = true;
    textScreen.hidden = true;
    canvas.hidden = false;
    controls.hidden = false;
    for (const id of ['play', 'back', 'next', 'share']) $(id).disabled = true;
    timeline.setAttribute('aria-disabled', 'true');
    if (matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0) pad.hidden = false;
    wake();
    Object.assign(status, { state: 'running', exitStatus: null, scene: '', paused: false, word: '',
      endText: false, showStartUs: null, totalUs: null, framesShown: 0 });
    show = null;
    leftText = null;
    layout();
    // real time, sound, keyboard, present; or virtual time at full speed (keyboard, present).
    const flags = options.headless ? 16 | 32 : 1 | (audio ? 2 : 0) | 16 | 32;
    const exitStatus = await new Promise((resolve) => {
      ended = resolve;
      let soundPort = null;
      if (audio) {
        const channel = new MessageChannel();
        audio.node.port.postMessage({ port: channel.port2 }, [channel.port2]);
        soundPort = channel.port1;
      }
      toldLatencyUs = outputLatencyUs();
      worker.postMessage({ type: 'start', words: runWords, flags, headless: options.headless, soundPort, holdAt,
        outputLatencyUs: toldLatencyUs }, soundPort ? [soundPort] : []);
    });
    status.exitStatus = exitStatus;
    status.endText = leftText !== null && leftText.isHtml;
    status.state = 'ended';
    pad.hidden = true;
    keysHelp.hidden = true;
    controls.hidden = true;
    showWord('');
    // The worker has shown the last pictures as their time was heard; then the text the
    // program left, or a word on how it ended.
    if (leftText) showText(leftText.text, leftText.isHtml);
    else showText(exitStatus === 0 ? 'The demo has ended.' : `The demo stopped (status ${exitStatus}).`, false);
    endPanel.hidden = false;
    $('again').focus();
  }

  function failed(error) {
    status.state = 'failed';
    loadState.textContent = `The demo could not start: ${error.message}`;
    startPanel.hidden = false;
    startButton.hidden = true;
  }

  startButton.addEventListener('click', () => {
    // A click while the demo still loads starts it once it is there.
    if (status.state !== 'ready' && status.state !== 'loading') return;
    if (startButton.getAttribute('aria-disabled') === 'true' && status.state === 'loading') return;
    // Fullscreen must be asked for in the click itself.
    if (options.fullscreen) toggleFullscreen();
    run().catch(failed);
  });
  $('again').addEventListener('click', () => {
    if (status.state !== 'ended') return;
    holdAt = null;
    run().catch(failed);
  });

  // Offline play after the first visit, and an installable app.
  if ('serviceWorker' in navigator) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('hollomer-sw.js').catch(() => {});
    });
  }
})();
