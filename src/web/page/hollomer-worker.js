// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The demo's run, in a dedicated worker of the page (after hollomer.js, which defines
// createHollomer): the emulated PC, the FM chip and the pictures are made and shown here, so
// that the page's own thread is almost idle (it takes keys and says what is shown), and a page
// in a background tab (whose timers the browser slows down) keeps its sound.
//
// The run is paced by the sound: the AudioWorklet reports to this worker, through its own
// MessagePort, what it has played, and the run goes ahead of that by the sound buffer. The
// sound goes from here to the worklet directly. Every frame is kept with its emulated time and
// shown at the first animation frame at which its time is heard, on the page's canvas (given
// to this worker as an OffscreenCanvas), or, in a browser without one, posted to the page.
//
// Messages from the page: init { archive, holdAt, bufferUs, canvas }, start { tail, flags,
// keys, headless, soundPort }, key { name }, pause { paused }.
'use strict';
(() => {
  const chipRate = 49716;
  const minSoundFrames = 1024;   // sound is sent to the worklet in blocks of at least this (20 ms)
  const maxQueuedFrames = 24;    // pictures waiting for their time
  const statusIntervalMs = 40;   // how often the page hears what is shown

  let module = null;
  let bufferUs = 100000;
  let headless = false;
  let holdAt = null;
  let heldUs = null;             // headless: the run stops behind this picture until released
  let paused = false;
  let running = false;
  let soundPort = null;
  let report = { played: 0, playing: false, at: 0 };   // the worklet's last report, when it came
  let wallStart = 0;
  let wallPausedMs = 0;
  let wallPauseStart = null;
  let soundFrames = [];          // blocks not yet sent
  let soundQueued = 0;
  let sent = 0;
  const keys = [];

  // --- Pictures, shown when their time is heard.
  let context2d = null;          // the page's canvas, or null: pictures go to the page
  let canvas = null;
  const frames = [];
  const spareImages = [];        // ImageData objects for later pictures
  const shown = { retrace: 0, shownUs: 0, framesShown: 0 };
  let statusPostedAt = -Infinity;

  function takeImage(width, height) {
    const spare = spareImages.findIndex((image) => image.width === width && image.height === height);
    return spare >= 0 ? spareImages.splice(spare, 1)[0] : new ImageData(width, height);
  }
  function giveImage(image) {
    if (context2d && spareImages.length < maxQueuedFrames) spareImages.push(image);
  }

  function postStatus(now) {
    statusPostedAt = now;
    postMessage({ type: 'shown', ...shown });
  }

  // Shows `frame`, whose picture is `picture`'s (a frame with pixels), or the one shown before
  // when that is null.
  function show(frame, picture) {
    if (picture) {
      const image = picture.image;
      if (context2d) {
        if (canvas.width !== image.width || canvas.height !== image.height) {
          canvas.width = image.width;
          canvas.height = image.height;
        }
        context2d.putImageData(image, 0, 0);
        giveImage(image);
      } else {
        postMessage({ type: 'picture', image }, [image.data.buffer]);
      }
    }
    const first = shown.framesShown === 0;
    shown.retrace = frame.retrace;
    shown.shownUs = frame.timeUs;
    shown.framesShown += 1;
    const now = performance.now();
    if (first || frame.hold || now - statusPostedAt >= statusIntervalMs) postStatus(now);
  }

  // Shows the latest frame whose time has come (up to the one to pause at).
  function showDue(untilUs) {
    let latest = null;
    let picture = null;   // the latest of them with pixels of its own
    while (frames.length > 0 && frames[0].timeUs <= untilUs) {
      latest = frames.shift();
      if (latest.image) {
        if (picture) giveImage(picture.image);
        picture = latest;
      }
      if (latest.hold) {
        paused = true;
        postMessage({ type: 'held' });
        break;
      }
    }
    if (latest) show(latest, picture);
  }

  const nextFrame = typeof requestAnimationFrame === 'function' ? (f) => requestAnimationFrame(f)
    : (f) => setTimeout(f, 16);
  function animate() {
    if (!paused) showDue(heardUs());
    if (running || frames.length > 0) nextFrame(animate);
    else postStatus(performance.now());
  }

  function heardUs() {
    if (headless) return Infinity;
    if (soundPort) {
      let frames = report.played;
      if (report.playing && !paused) {
        frames = Math.min(sent, frames + Math.min(0.05, (performance.now() - report.at) / 1000) * chipRate);
      }
      return (frames * 1e6) / chipRate;
    }
    return ((wallPauseStart ?? performance.now()) - wallStart - wallPausedMs) * 1000;
  }

  function flushSound() {
    if (!soundPort || soundQueued === 0) return;
    const block = new Float32Array(2 * soundQueued);
    let at = 0;
    for (const part of soundFrames) {
      block.set(part, at);
      at += part.length;
    }
    soundFrames = [];
    sent += soundQueued;
    soundQueued = 0;
    soundPort.postMessage(block, [block.buffer]);
  }

  const host = {
    heardUs,
    horizonUs() {
      if (headless) return heldUs ?? Infinity;
      return heardUs() + (soundPort ? bufferUs : 0);
    },
    nextKey() { return keys.shift() ?? null; },
    // rgba: the frame's pixels, or null when it shows the same picture as the frame before.
    present(rgba, width, height, timeUs, retrace) {
      let image = null;
      if (rgba) {
        image = takeImage(width, height);
        image.data.set(rgba);
      }
      // The picture to pause at is never dropped, and at full speed the run stops behind it.
      const hold = holdAt !== null && retrace >= holdAt;
      if (hold) {
        holdAt = null;
        if (headless) heldUs = timeUs;
      }
      frames.push({ image, timeUs, retrace, hold });
      if (frames.length > maxQueuedFrames) {
        const drop = frames[0].hold ? 1 : 0;
        const dropped = frames.splice(drop, 1)[0];
        // A frame after it that shows the same picture takes the pixels over.
        const next = frames[drop];
        if (dropped.image && next && !next.image) next.image = dropped.image;
        else if (dropped.image) giveImage(dropped.image);
      }
    },
    sound(samples) {
      if (!soundPort) return;
      soundFrames.push(samples.slice());
      soundQueued += samples.length / 2;
      if (soundQueued >= minSoundFrames) flushSound();
    },
    scene(name) { postMessage({ type: 'scene', name }); },
    text(screen) { postMessage({ type: 'text', screen }); },
    usage(text) { postMessage({ type: 'left', text, isHtml: false }); },
    message(text) { postMessage({ type: 'left', text, isHtml: false }); },
    endText(html) { postMessage({ type: 'left', text: html, isHtml: true }); },
  };

  async function run(m) {
    headless = m.headless;
    if (m.soundPort) {
      soundPort = m.soundPort;
      soundPort.onmessage = (e) => { report = { ...e.data, at: performance.now() }; };
    }
    wallStart = performance.now();
    running = true;
    nextFrame(animate);
    const exitStatus = await module.ccall('hollomer_web_run', 'number', ['string', 'number', 'string'],
      [m.tail, m.flags, m.keys], { async: true });
    running = false;
    flushSound();
    if (soundPort) soundPort.postMessage('end');
    // The last pictures are shown as their time is heard (the sound ends within a chip sample
    // of the last one).
    const lastUs = frames.length > 0 ? frames[frames.length - 1].timeUs : 0;
    while (frames.length > 0 && (paused || heardUs() + 1e6 / chipRate < lastUs)) {
      await new Promise((r) => setTimeout(r, 20));
    }
    showDue(Infinity);
    postStatus(performance.now());
    postMessage({ type: 'ended', exitStatus });
  }

  const handlers = {
    async init(m) {
      bufferUs = m.bufferUs;
      holdAt = m.holdAt;
      if (m.canvas) {
        canvas = m.canvas;
        context2d = canvas.getContext('2d', { alpha: false });
      }
      try {
        module = await createHollomer({
          hollomerHost: host,
          print: (line) => postMessage({ type: 'print', line }),
          printErr: (line) => postMessage({ type: 'printErr', line }),
        });
        if (m.archive) module.FS.writeFile('/HOLLOMER.BIN', m.archive);
        postMessage({ type: 'ready' });
      } catch (error) {
        postMessage({ type: 'failed', message: String(error && error.message || error) });
      }
    },
    start(m) {
      run(m).catch((error) => postMessage({ type: 'failed', message: String(error && error.message || error) }));
    },
    key(m) { keys.push(m.name); },
    pause(m) {
      paused = m.paused;
      if (headless) {
        heldUs = paused ? (heldUs ?? shown.shownUs) : null;
      } else if (!soundPort) {
        if (paused) wallPauseStart = performance.now();
        else if (wallPauseStart !== null) {
          wallPausedMs += performance.now() - wallPauseStart;
          wallPauseStart = null;
        }
      }
    },
  };
  self.onmessage = (e) => handlers[e.data.type](e.data);
})();
