// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The page around the demo: the Start button, the canvas, the keyboard, the FM sound through an
// AudioWorklet, and the clock that paces the run. The run itself is in a worker
// (hollomer-worker.js), which sends the sound to the worklet and the pictures here.
//
// The run goes ahead of what is heard by the sound buffer; every frame is kept with its
// emulated time and shown at the first animation frame at which its time is heard, so picture
// and sound stay in step. The demo's own time keeps its 70.086 Hz, whatever the monitor's rate.
'use strict';
(() => {
  const chipRate = 49716;                // the FM chip's own sample rate
  const bufferUs = 100000;               // how far the run may go ahead of what is heard
  const prebufferFrames = 3000;          // sound queued before playing starts (60 ms)

  // The page's state, for a person and for tests.
  const status = {
    state: 'loading', exitStatus: null, retrace: 0, shownUs: 0, scene: '', framesShown: 0,
    screenText: '', samplesSent: 0, samplesPlayed: 0, underruns: 0, audio: 'none',
    startedAt: null, soundReadyAt: null, firstFrameAt: null, paused: false, holdAt: null, notices: [],
  };
  window.hollomerStatus = status;

  // The URL's words: the demo's own options, as on its command line (?-noconfig&-vsync3), and
  // the page's: --headless (virtual time, as fast as possible, no sound), --keys=LIST,
  // --pause-at=N (pause showing retrace N).
  const words = location.search.replace(/^\?/, '').split('&').filter((w) => w !== '')
    .map((w) => { try { return decodeURIComponent(w); } catch { return w; } });
  const demoWords = [];
  let headless = false;
  let keyList = '';
  for (const word of words) {
    if (word === '--headless') headless = true;
    else if (word.startsWith('--keys=')) keyList = word.slice(7);
    else if (word.startsWith('--pause-at=')) status.holdAt = Number(word.slice(11));
    else demoWords.push(word);
  }
  const commandTail = demoWords.join(' ');

  const canvas = document.getElementById('screen');
  const textScreen = document.getElementById('text-screen');
  const startButton = document.getElementById('start');
  const startPanel = document.getElementById('start-panel');
  const controls = document.getElementById('controls');
  const pauseButton = document.getElementById('pause');
  const noticeLine = document.getElementById('notice');

  function notice(text) {
    status.notices.push(text);
    noticeLine.textContent = text;
  }

  // --- Layout: the largest whole step of 320x240 (4:3) that fits, in device pixels.
  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const width = window.innerWidth * ratio;
    const height = window.innerHeight * ratio;
    let step = Math.floor(Math.min(width / 320, height / 240));
    let cssWidth;
    if (step >= 1) cssWidth = (320 * step) / ratio;
    else cssWidth = Math.min(window.innerWidth, (window.innerHeight * 4) / 3);
    canvas.style.width = `${cssWidth}px`;
    canvas.style.height = `${(cssWidth * 3) / 4}px`;
    textScreen.style.fontSize = `${Math.max(8, Math.floor(cssWidth / 45))}px`;
  }
  window.addEventListener('resize', layout);
  layout();

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.getElementById('stage').requestFullscreen().catch(() => notice('Fullscreen is not allowed here'));
  }
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);

  // The controls fade when the pointer has not moved for a while, and come back when it does.
  let idleTimer = null;
  function wakeControls() {
    controls.classList.remove('idle');
    clearTimeout(idleTimer);
    idleTimer = setTimeout(() => controls.classList.add('idle'), 2500);
  }
  document.addEventListener('pointermove', wakeControls);

  let audio = null;              // { context, node }

  // The worklet: plays the blocks the run's worker sends it on the port it is given, counts
  // what it played and every time it had too little after playing began, and reports that
  // every few render quanta, to the page and to the worker.
  function fmPlayer() {
    class FmPlayer extends AudioWorkletProcessor {
      constructor(options) {
        super();
        this.prebuffer = options.processorOptions.prebufferFrames;
        this.blocks = [];
        this.offset = 0;       // frames of blocks[0] already played
        this.queued = 0;
        this.played = 0;
        this.underruns = 0;
        this.playing = false;
        this.ended = false;
        this.received = 0;
        this.quanta = 0;
        this.runPort = null;
        this.port.onmessage = (e) => {
          this.runPort = e.data.port;
          this.runPort.onmessage = (m) => {
            if (m.data === 'end') { this.ended = true; return; }
            this.blocks.push(m.data);
            this.queued += m.data.length / 2;
            this.received += m.data.length / 2;
          };
        };
      }
      process(inputs, outputs) {
        const left = outputs[0][0];
        const right = outputs[0][1] || left;
        const n = left.length;
        if (!this.playing && (this.queued >= this.prebuffer || (this.ended && this.queued > 0))) this.playing = true;
        let i = 0;
        if (this.playing) {
          while (i < n && this.blocks.length > 0) {
            const block = this.blocks[0];
            const take = Math.min(n - i, block.length / 2 - this.offset);
            for (let k = 0; k < take; ++k) {
              left[i + k] = block[2 * (this.offset + k)];
              right[i + k] = block[2 * (this.offset + k) + 1];
            }
            i += take;
            this.offset += take;
            if (this.offset * 2 >= block.length) { this.blocks.shift(); this.offset = 0; }
          }
          this.played += i;
          this.queued -= i;
          if (i < n && !this.ended) {
            // Ran dry: count it and gather the prebuffer again.
            ++this.underruns;
            this.playing = false;
          }
        }
        for (; i < n; ++i) { left[i] = 0; right[i] = 0; }
        // The worker, which paces the run, hears every 8 quanta (21 ms); the page, which only
        // tells, half as often.
        ++this.quanta;
        const waiting = !this.playing && this.quanta % 2 === 0;
        if (this.quanta % 8 === 0 || waiting) {
          const report = { played: this.played, received: this.received, underruns: this.underruns,
            playing: this.playing };
          if (this.runPort) this.runPort.postMessage(report);
          if (this.quanta % 16 === 0 || waiting) this.port.postMessage(report);
        }
        return true;
      }
    }
    registerProcessor('hollomer-fm', FmPlayer);
  }

  // The sound is made ready while the page waits for Start; the click only lets it play
  // (browsers start an audio context's output only after a person's gesture).
  async function prepareAudio() {
    const AudioContextClass = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextClass) throw new Error('this browser has no Web Audio');
    const context = new AudioContextClass({ sampleRate: chipRate, latencyHint: 'interactive' });
    const source = `(${fmPlayer.toString()})();`;
    // The worklet's code from this script itself: a data: URL, which a page opened from the
    // file system may load (a blob: URL of such a page has no origin to load from).
    await context.audioWorklet.addModule(`data:text/javascript;charset=utf-8,${encodeURIComponent(source)}`);
    const node = new AudioWorkletNode(context, 'hollomer-fm', {
      numberOfInputs: 0, outputChannelCount: [2], processorOptions: { prebufferFrames },
    });
    node.connect(context.destination);
    const a = { context, node };
    node.port.onmessage = (e) => {
      status.samplesPlayed = e.data.played;
      status.samplesSent = e.data.received;
      status.underruns = e.data.underruns;
    };
    return a;
  }

  // --- Pictures: the worker shows them on the canvas; in a browser that cannot give a worker
  // a canvas, it posts each picture as it is due.
  const offscreen = typeof canvas.transferControlToOffscreen === 'function' ? canvas.transferControlToOffscreen() : null;
  const context2d = offscreen ? null : canvas.getContext('2d', { alpha: false });

  function setPaused(paused) {
    if (paused === status.paused || status.state !== 'running') return;
    status.paused = paused;
    pauseButton.textContent = paused ? 'Play' : 'Pause';
    worker.postMessage({ type: 'pause', paused });
    if (audio && !headless) {
      if (paused) audio.context.suspend(); else audio.context.resume();
    }
  }
  pauseButton.addEventListener('click', () => setPaused(!status.paused));

  // --- The keyboard, by the names the program's --keys takes.
  const keyNames = {
    ArrowUp: 'up', ArrowDown: 'down', ArrowLeft: 'left', ArrowRight: 'right', Home: 'home', End: 'end',
    PageUp: 'pgup', PageDown: 'pgdn', Insert: 'insert', Delete: 'delete', Enter: 'enter', Escape: 'esc',
    ' ': 'space', Tab: 'tab', Backspace: 'backspace', ',': 'comma',
  };
  for (let i = 1; i <= 10; ++i) keyNames[`F${i}`] = `f${i}`;

  document.addEventListener('keydown', (e) => {
    if (status.state !== 'running' || e.ctrlKey || e.altKey || e.metaKey) return;
    if (e.key === 'f' || e.key === 'F') { toggleFullscreen(); e.preventDefault(); return; }
    // Pause, and during the show (from the first scene on) P and Space, as in the window.
    const show = status.scene !== '';
    if (e.key === 'Pause' || (show && (e.key === 'p' || e.key === 'P' || e.key === ' '))) {
      setPaused(!status.paused);
      e.preventDefault();
      return;
    }
    const name = keyNames[e.key] ?? (e.key.length === 1 && e.key >= ' ' && e.key <= '~' ? e.key : null);
    if (name === null) return;
    e.preventDefault();
    if (!status.paused) worker.postMessage({ type: 'key', name });
  });

  // --- What the program leaves when it ends: text, as a terminal keeps it.
  function showText(html, isHtml) {
    if (isHtml) textScreen.innerHTML = html; else textScreen.textContent = html;
    textScreen.hidden = false;
    canvas.hidden = true;
  }

  // What the worker says.
  let leftText = null;
  let ended = null;          // resolves with the exit status
  let readyWorker = null;
  const workerHandlers = {
    ready() { readyWorker(); },
    failed(m) { failed(new Error(m.message)); },
    print(m) { console.log(m.line); },
    printErr(m) { console.warn(m.line); notice(m.line.replace(/^hollomer: /, '')); },
    // What the worker shows now.
    shown(m) {
      status.retrace = m.retrace;
      status.shownUs = m.shownUs;
      status.framesShown = m.framesShown;
      if (status.firstFrameAt === null && m.framesShown > 0) status.firstFrameAt = performance.now();
    },
    // The picture to pause at is shown.
    held() {
      status.holdAt = null;
      setPaused(true);
    },
    // A picture to show now (when the worker has no canvas).
    picture(m) {
      if (canvas.width !== m.image.width || canvas.height !== m.image.height) {
        canvas.width = m.image.width;
        canvas.height = m.image.height;
      }
      context2d.putImageData(m.image, 0, 0);
    },
    scene(m) { status.scene = m.name; },
    text(m) { status.screenText = m.screen; canvas.textContent = m.screen; },
    left(m) { leftText = { text: m.text, isHtml: m.isHtml }; },
    ended(m) { ended(m.exitStatus); },
  };

  // The worker's script is hollomer.js and hollomer-worker.js, embedded in this page as text
  // (HOLLOMER_WORKER_SOURCE): a worker from a data: URL starts in a page opened from the file
  // system as well as in a served one.
  const worker = new Worker(`data:text/javascript;charset=utf-8,${encodeURIComponent(globalThis.HOLLOMER_WORKER_SOURCE)}`);
  worker.onmessage = (e) => workerHandlers[e.data.type](e.data);
  worker.onerror = (e) => failed(new Error(e.message || 'the demo\'s worker failed'));

  // The module is made while the page waits for Start (which the sound needs): compiling the
  // WebAssembly and unpacking the archive are not in the way of the first frame.
  function loadModule() {
    const archive = typeof globalThis.HOLLOMER_ARCHIVE === 'string'
      ? Uint8Array.from(atob(globalThis.HOLLOMER_ARCHIVE), (c) => c.charCodeAt(0)) : null;
    return new Promise((resolve) => {
      readyWorker = resolve;
      const transfer = [...(archive ? [archive.buffer] : []), ...(offscreen ? [offscreen] : [])];
      worker.postMessage({ type: 'init', archive, holdAt: status.holdAt, bufferUs, canvas: offscreen }, transfer);
    });
  }

  async function start() {
    startButton.disabled = true;
    status.startedAt = performance.now();
    if (!headless) {
      try {
        audio = await audioReady;
        await audio.context.resume();
        status.audio = 'fm';
      } catch (error) {
        audio = null;
        notice(`No sound: ${error.message}`);
      }
    }
    status.soundReadyAt = performance.now();
    startPanel.hidden = true;
    controls.hidden = false;
    wakeControls();
    status.state = 'running';
    // real time, sound, present, keyboard; or virtual time at full speed.
    const flags = headless ? 32 : 1 | 2 | 16 | 32;
    const exitStatus = await new Promise((resolve) => {
      ended = resolve;
      let soundPort = null;
      if (audio) {
        const channel = new MessageChannel();
        audio.node.port.postMessage({ port: channel.port2 }, [channel.port2]);
        soundPort = channel.port1;
      }
      worker.postMessage({ type: 'start', tail: commandTail, flags, keys: keyList, headless, soundPort },
        soundPort ? [soundPort] : []);
    });
    // The worker has shown the last pictures as their time was heard; then the text the
    // program left.
    if (leftText) showText(leftText.text, leftText.isHtml);
    status.exitStatus = exitStatus;
    status.endText = leftText !== null && leftText.isHtml;
    status.state = 'ended';
    pauseButton.disabled = true;
    if (!leftText) {
      // Esc on the configuration screen, or a stop without a message: the last picture stays.
      notice(exitStatus === 0 ? 'The demo has ended.' : `The demo stopped (status ${exitStatus}).`);
    }
  }

  function failed(error) {
    status.state = 'failed';
    notice(`The demo could not start: ${error.message}`);
    startButton.textContent = 'Failed';
    startButton.disabled = true;
  }

  const audioReady = headless ? Promise.resolve(null) : prepareAudio();
  audioReady.catch(() => {});   // reported at Start
  loadModule().then(() => {
    startButton.addEventListener('click', () => start().catch(failed), { once: true });
    startButton.textContent = 'Start';
    startButton.disabled = false;
    status.state = 'ready';
  }, failed);
})();
