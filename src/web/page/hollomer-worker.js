// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The demo's run, in a dedicated worker of the page (after hollomer.js, which defines
// createHollomer, and hollomer-gm.js): the emulated PC, the FM chip, the General MIDI
// synthesizer and the pictures are made and shown here, so that the page's own thread is almost
// idle (it takes keys and says what is shown), and a page in a background tab (whose timers the
// browser slows down) keeps its sound.
//
// The run is paced by the sound: the AudioWorklet (hollomer-worklet.js) reports to this worker,
// through its own MessagePort, which moment of the run it is playing, and the run goes ahead of
// that by the sound buffer. The sound goes from here to the worklet directly, as spans of the
// run's time line. Every frame is kept with its emulated time and shown at the first animation
// frame at which its time is heard, on the page's canvas (given to this worker as an
// OffscreenCanvas), or, in a browser without one, posted to the page.
//
// Pause, seeks, volume and the status words are the run core's (its viewer, as natively): the
// page sends keys and commands ("seek=TARGET", "volume=N") and hears back what the run says.
//
// Messages from the page: init { words, canvas }, start { words, flags, headless, soundPort,
// holdAt, outputLatencyUs }, key { name }, layout { width, height } (the canvas's size in device
// pixels), outputLatency { us } (from the worklet's playing to the speakers).
'use strict';
(() => {
  const chipRate = 49716;
  const bufferUs = 100000;       // how far the run may go ahead of what is heard
  const minSoundFrames = 1024;   // sound is sent to the worklet in spans of at least this (20 ms)
  const retraceUs = 1e6 / 70.086;
  const statusIntervalMs = 100;  // how often the page hears what is shown (at once after a start, a seek, a pause)
  const sampleUs = 1e6 / chipRate;

  let module = null;
  let headless = false;
  let holdAt = null;
  let running = false;
  let soundPort = null;
  let report = null;             // the worklet's last report of this generation, with its time
  let generation = 0;
  let generationStartUs = 0;     // heard from here in this generation until the worklet tells
  let sentEndUs = 0;             // the end of the last span sent
  let held = false;              // paused: the sound stands still
  let idle = false;              // the demo waits for a key: every picture shows at once
  let gain = 1;
  let outputLatencyUs = 0;       // from the worklet's playing to the speakers (the page tells)
  let maxQueuedFrames = 24;      // pictures waiting for their time: the sound buffer's and the output's
  let wallBaseUs = 0;            // without sound: the wall clock from this moment of the run
  let wallBaseAt = 0;
  let pending = [];              // sound not yet sent
  let pendingFrames = 0;
  let pendingStart = 0;          // chip sample of its first frame
  const keys = [];

  // --- Pictures, shown when their time is heard, scaled as the page asks.
  let canvas = null;             // the page's canvas (OffscreenCanvas), or null: pictures go to the page
  let context2d = null;
  let source = null;             // the picture at its own size, drawn scaled onto the canvas
  let sourceContext = null;
  let target = { width: 0, height: 0 };
  let lastImage = null;
  let canvasHolds = false;       // the canvas shows lastImage as it came (only its changes need drawing)
  const frames = [];
  const spareImages = [];
  const shown = { retrace: 0, shownUs: 0, framesShown: 0 };
  let statusPostedAt = -Infinity;
  let statusDue = false;         // a frame was shown since the page last heard

  function takeImage(width, height) {
    const spare = spareImages.findIndex((image) => image.width === width && image.height === height);
    return spare >= 0 ? spareImages.splice(spare, 1)[0] : new ImageData(width, height);
  }
  function giveImage(image) {
    if (context2d && image !== lastImage && spareImages.length < maxQueuedFrames) spareImages.push(image);
  }

  function postStatus(now) {
    statusPostedAt = now;
    statusDue = false;
    postMessage({ type: 'shown', ...shown });
  }

  // The part [x0, y0, x1, y1] of a picture that differs from the picture before (null: none).
  function unite(a, b) {
    if (!a) return b;
    if (!b) return a;
    return [Math.min(a[0], b[0]), Math.min(a[1], b[1]), Math.max(a[2], b[2]), Math.max(a[3], b[3])];
  }

  // A mode 13h picture comes in the rows the page shows it in, when its width is a whole
  // multiple of 320: the browser then only repeats its columns (pixelated).
  const exactRows = () => (target.width > 0 && target.width % 320 === 0 && target.height >= 200 ? target.height : 200);
  let pixelated = null;
  function setPixelated(on) {
    if (on !== pixelated) postMessage({ type: 'rendering', pixelated: on });
    pixelated = on;
  }

  // The picture drawn onto the canvas: as it comes when it has the rows asked for, else each
  // pixel repeated the smallest whole number of times that reaches the size the page shows it
  // at (the page then shrinks it smoothly, when it is not that size already), so that every
  // row and column is as wide as the others. `changed`: the part [x0, y0, x1, y1] that differs
  // from the picture on the canvas (null: all of it); only that is drawn, and the compositor
  // then redraws only that part of the screen.
  let drawnSize = '';            // the size of the picture the canvas holds
  function draw(image, changed) {
    const exact = image.width === 320 && image.height === exactRows();
    setPixelated(exact);
    const across = exact ? 1 : Math.max(1, Math.ceil(target.width / image.width));
    const down = exact ? 1 : Math.max(1, Math.ceil(target.height / image.height));
    const width = image.width * across;
    const height = image.height * down;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      canvasHolds = false;
    }
    const size = `${image.width}x${image.height}`;
    const [x0, y0, x1, y1] = canvasHolds && changed && drawnSize === size ? changed : [0, 0, image.width, image.height];
    canvasHolds = true;
    drawnSize = size;
    if (across === 1 && down === 1) {
      context2d.putImageData(image, 0, 0, x0, y0, x1 - x0, y1 - y0);
      return;
    }
    if (source.width !== image.width || source.height !== image.height) {
      source.width = image.width;
      source.height = image.height;
    }
    sourceContext.putImageData(image, 0, 0, x0, y0, x1 - x0, y1 - y0);
    context2d.imageSmoothingEnabled = false;
    context2d.drawImage(source, x0, y0, x1 - x0, y1 - y0, x0 * across, y0 * down, (x1 - x0) * across, (y1 - y0) * down);
  }

  // Shows `frame`, whose picture is `picture`'s (a frame with pixels), or the one shown before
  // when that is null; `changed`: what differs from the picture shown before.
  function show(frame, picture, changed) {
    if (picture) {
      const image = picture.image;
      if (context2d) {
        draw(image, changed);
        const old = lastImage;
        lastImage = image;
        if (old && old !== image) giveImage(old);
      } else {
        postMessage({ type: 'picture', image }, [image.data.buffer]);
      }
    }
    const first = shown.framesShown === 0;
    shown.retrace = frame.retrace;
    shown.shownUs = frame.timeUs;
    shown.framesShown += 1;
    const now = performance.now();
    statusDue = true;
    if (first || now - statusPostedAt >= statusIntervalMs) postStatus(now);
  }

  // Shows the latest frame whose time has come.
  function showDue(untilUs) {
    let latest = null;
    let picture = null;   // the latest of them with pixels of its own
    let changed = null;   // what all of them changed
    while (frames.length > 0 && frames[0].timeUs <= untilUs + sampleUs) {
      latest = frames.shift();
      if (latest.image) {
        if (picture) giveImage(picture.image);
        picture = latest;
        changed = unite(changed, latest.changed);
      }
    }
    if (latest) show(latest, picture, changed);
  }

  const nextFrame = typeof requestAnimationFrame === 'function' ? (f) => requestAnimationFrame(f)
    : (f) => setTimeout(f, 16);
  function animate() {
    showDue(idle ? Infinity : pictureUs());
    // The last frame shown is told too, once the interval has passed.
    if (statusDue && performance.now() - statusPostedAt >= statusIntervalMs) postStatus(performance.now());
    if (running || frames.length > 0) nextFrame(animate);
    else postStatus(performance.now());
  }

  // The moment of the run whose picture is due now: what the speakers play, the output's latency
  // after the worklet (paused, the picture it stopped at).
  function pictureUs() {
    return soundPort && !held ? heardUs() - outputLatencyUs : heardUs();
  }

  // The output's latency (in microseconds): frames wait that much longer for their time.
  function setOutputLatency(us) {
    outputLatencyUs = Math.max(0, Math.min(us, 500000));
    maxQueuedFrames = Math.ceil((bufferUs + outputLatencyUs) / retraceUs) + 10;
  }

  // The moment of the run the worklet plays now (or, without sound, shown): the run paces
  // itself by it.
  function heardUs() {
    if (headless) return Infinity;
    if (soundPort) {
      if (!report || report.generation !== generation || report.heardUs === null) return generationStartUs;
      let us = report.heardUs;
      // Between the worklet's reports (every 41 ms) the time goes on as the clock does.
      if (report.playing && !held) us += Math.min(100000, (performance.now() - report.at) * 1000);
      return Math.min(us, sentEndUs);
    }
    return held ? wallBaseUs : wallBaseUs + (performance.now() - wallBaseAt) * 1000;
  }

  function sendToWorklet(message, transfer = []) {
    if (soundPort) soundPort.postMessage(message, transfer);
  }

  function flushSound() {
    if (pendingFrames === 0) return;
    const fm = new Float32Array(2 * pendingFrames);
    let at = 0;
    for (const part of pending) {
      fm.set(part, at);
      at += part.length;
    }
    const startUs = pendingStart * sampleUs;
    sendToWorklet({ type: 'span', generation, startUs, frames: pendingFrames, gain, fm }, [fm.buffer]);
    sentEndUs = (pendingStart + pendingFrames) * sampleUs;
    pending = [];
    pendingFrames = 0;
  }

  // A new time line: a new run, or a seek that plays the run again.
  function newGeneration(startUs) {
    pending = [];
    pendingFrames = 0;
    generation += 1;
    generationStartUs = startUs;
    sentEndUs = startUs;
    report = null;
    statusDue = false;
    statusPostedAt = -Infinity;
    sendToWorklet({ type: 'restart', generation });
    // The pictures of the run left are not shown; the one on the canvas stays until the next.
    for (const frame of frames.splice(0)) if (frame.image) giveImage(frame.image);
    wallBaseUs = startUs;
    wallBaseAt = performance.now();
  }

  // --- General MIDI (hollomer-gm.js): the synthesizer and its soundfont, loaded from the
  // page's folder when the run first sends MIDI, and kept for the runs after. The run stands
  // still while they load (running dry then is no underrun); the page shows how far it is.
  const tellGeneralMidi = (state, more) => postMessage({ type: 'generalMidi', state, ...more });
  const generalMidi = self.HollomerGeneralMidi.hostMethods((name) => {
    flushSound();
    sendToWorklet({ type: 'idle' });
    return self.HollomerGeneralMidi.loadGeneralMidi(name, (loaded, total) => tellGeneralMidi('loading', { loaded, total }));
  }, tellGeneralMidi);

  const host = {
    heardUs,
    pictureRows: exactRows,
    horizonUs() {
      if (headless) return Infinity;
      return heardUs() + (soundPort ? bufferUs : 0);
    },
    nextKey() { return keys.shift() ?? null; },
    // rgba: the frame's pixels, or null when it shows the same picture as the frame before;
    // changed: the part [x0, y0, x1, y1] that differs from the picture before.
    present(rgba, width, height, timeUs, retrace, changed) {
      let image = null;
      if (rgba) {
        image = takeImage(width, height);
        image.data.set(rgba);
      }
      frames.push({ image, timeUs, retrace, changed });
      // The picture to pause at (a test's): the pause key is taken at this retrace.
      if (holdAt !== null && retrace >= holdAt) {
        holdAt = null;
        keys.unshift('pause');
      }
      if (frames.length > maxQueuedFrames) {
        const dropped = frames.shift();
        // A frame after it that shows the same picture takes the pixels over; one with a picture
        // of its own changes what the dropped one changed too.
        const next = frames[0];
        if (dropped.image && !next.image) Object.assign(next, { image: dropped.image, changed: dropped.changed });
        else if (dropped.image) {
          giveImage(dropped.image);
          next.changed = unite(next.changed, dropped.changed);
        }
      }
    },
    sound(samples, first) {
      if (!soundPort) return;
      if (pendingFrames === 0) pendingStart = first;
      pending.push(samples.slice());
      pendingFrames += samples.length / 2;
      if (pendingFrames >= minSoundFrames) flushSound();
    },
    scene(name, retrace, tick, timeUs, vsyncMode) { postMessage({ type: 'scene', name, retrace, timeUs, vsyncMode }); },
    text(screen, cells) { postMessage({ type: 'text', screen, cells }, [cells.buffer]); },
    usage(text) { postMessage({ type: 'left', text, isHtml: false }); },
    message(text) { postMessage({ type: 'left', text, isHtml: false }); },
    endText(html) { postMessage({ type: 'left', text: html, isHtml: true }); },
    // The run core's viewer.
    status(text) { postMessage({ type: 'status', text }); },
    feedback(feedback) { postMessage({ type: 'feedback', feedback }); },
    pauseSound(paused) {
      flushSound();
      if (!soundPort && paused !== held) {
        if (paused) wallBaseUs = heardUs();
        wallBaseAt = performance.now();
      }
      held = paused;
      statusPostedAt = -Infinity;
      sendToWorklet({ type: 'hold', held });
      postMessage({ type: 'paused', paused });
    },
    setGain(level, volume, muted) {
      flushSound();
      gain = level;
      postMessage({ type: 'gain', gain, volume, muted });
    },
    toggleScaling() { postMessage({ type: 'toggleScaling' }); },
    restartSound() {
      newGeneration(0);
      postMessage({ type: 'seeking' });
    },
    arrived(nowUs, scene, sceneRetrace, vsyncMode) {
      generationStartUs = nowUs;
      sentEndUs = nowUs;
      wallBaseUs = nowUs;
      wallBaseAt = performance.now();
      statusPostedAt = -Infinity;
      postMessage({ type: 'arrived', nowUs, scene, sceneRetrace, vsyncMode });
    },
    // waiting: the demo waits for a key and makes no time (every picture shows at once, and
    // the sound running dry is no underrun), or it makes time again.
    idle(waiting) {
      flushSound();
      if (waiting && !idle) sendToWorklet({ type: 'idle' });
      idle = waiting;
    },
    ...generalMidi,
  };

  async function run(m) {
    headless = m.headless;
    holdAt = m.holdAt;
    held = false;
    idle = false;
    gain = 1;
    keys.length = 0;
    setOutputLatency(m.outputLatencyUs ?? 0);
    if (m.soundPort) {
      soundPort = m.soundPort;
      soundPort.onmessage = (e) => {
        if (e.data.generation === generation) report = { ...e.data, at: performance.now() };
      };
    }
    newGeneration(0);
    shown.framesShown = 0;
    running = true;
    nextFrame(animate);
    const words = m.words;
    const exitStatus = await module.ccall('hollomer_web_run', 'number', ['string', 'number'],
      [words, m.flags], { async: true });
    running = false;
    flushSound();
    sendToWorklet({ type: 'end' });
    // The last pictures are shown as their time is heard (the sound ends within a chip sample
    // of the last one).
    const lastUs = frames.length > 0 ? frames[frames.length - 1].timeUs : 0;
    const until = performance.now() + 2000;
    while (frames.length > 0 && pictureUs() + sampleUs < lastUs && performance.now() < until) {
      await new Promise((r) => setTimeout(r, 20));
    }
    showDue(Infinity);
    postStatus(performance.now());
    postMessage({ type: 'ended', exitStatus });
  }

  function options(words) {
    return JSON.parse(module.ccall('hollomer_web_options', 'string', ['string'], [words]));
  }

  const handlers = {
    async init(m) {
      if (m.canvas) {
        canvas = m.canvas;
        // Every picture is opaque (alpha 255) and covers the whole canvas, yet a canvas with
        // alpha is the cheaper for a compositor without a GPU to draw (a quarter less here).
        context2d = canvas.getContext('2d');
        source = new OffscreenCanvas(320, 200);
        sourceContext = source.getContext('2d', { alpha: false });
      }
      try {
        const archive = fetch('HOLLOMER.BIN').then((r) => {
          if (!r.ok) return null;   // the demo says it cannot find it
          return r.arrayBuffer();
        }, () => null);
        module = await createHollomer({
          hollomerHost: host,
          print: (line) => postMessage({ type: 'print', line }),
          printErr: (line) => postMessage({ type: 'printErr', line }),
        });
        const bytes = await archive;
        if (bytes) module.FS.writeFile('/HOLLOMER.BIN', new Uint8Array(bytes));
        // The address's words as the native program reads them; a word it would stop at is
        // said and left out, so that the page still plays.
        const words = m.words.split('\n').filter((w) => w !== '');
        const whole = options(words.join('\n'));
        const kept = whole.errors.length === 0 ? words : words.filter((w) => options(w).errors.length === 0);
        const result = kept === words ? whole : { ...options(kept.join('\n')), errors: whole.errors };
        postMessage({ type: 'ready', options: result, words: kept.join('\n') });
        // The demo's time line for these words, for the run that starts with them (a Start
        // meanwhile waits for it).
        module.ccall('hollomer_web_measure', null, ['string'], [kept.join('\n')]);
      } catch (error) {
        postMessage({ type: 'failed', message: String(error && error.message || error) });
      }
    },
    start(m) {
      run(m).catch((error) => postMessage({ type: 'failed', message: String(error && error.message || error) }));
    },
    key(m) {
      // A seek or a volume replaces one not yet taken (a drag sends many).
      const kind = m.name.replace(/=.*/s, '=');
      if (kind.endsWith('=')) {
        const waiting = keys.findIndex((k) => k.startsWith(kind));
        if (waiting >= 0) keys.splice(waiting, 1);
      }
      keys.push(m.name);
    },
    outputLatency(m) { setOutputLatency(m.us); },
    layout(m) {
      target = { width: m.width, height: m.height };
      if (lastImage && context2d) draw(lastImage, null);
    },
  };
  self.onmessage = (e) => handlers[e.data.type](e.data);
})();
