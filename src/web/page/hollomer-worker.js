// The demo's run, in a dedicated worker of the page (after hollomer.js, which defines
// createHollomer): the emulated PC, the FM chip and the pictures are made here, so that the
// page's own thread only shows pictures and takes keys, and a page in a background tab (whose
// timers the browser slows down) keeps its sound.
//
// The run is paced by the sound: the AudioWorklet reports to this worker, through its own
// MessagePort, what it has played, and the run goes ahead of that by the sound buffer. The
// sound goes from here to the worklet directly; pictures, texts and the end go to the page.
//
// Messages from the page: init { archive, holdAt, bufferUs }, start { tail, flags, keys,
// headless, soundPort }, key { name }, pause { paused, shownUs }, image { buffer } (a picture's
// pixels given back for reuse).
'use strict';
(() => {
  const chipRate = 49716;
  const minSoundFrames = 1024;   // sound is sent to the worklet in blocks of at least this (20 ms)

  let module = null;
  let bufferUs = 100000;
  let headless = false;
  let holdAt = null;
  let heldUs = null;             // headless: the run stops behind this picture until released
  let paused = false;
  let soundPort = null;
  let report = { played: 0, playing: false, at: 0 };   // the worklet's last report, when it came
  let wallStart = 0;
  let wallPausedMs = 0;
  let wallPauseStart = null;
  let soundFrames = [];          // blocks not yet sent
  let soundQueued = 0;
  let sent = 0;
  const keys = [];
  const spareImages = [];        // pixel buffers the page gave back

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
      let buffer = null;
      if (rgba) {
        const spare = spareImages.findIndex((b) => b.byteLength === rgba.length);
        buffer = spare >= 0 ? spareImages.splice(spare, 1)[0] : new ArrayBuffer(rgba.length);
        new Uint8Array(buffer).set(rgba);
      }
      // The picture to pause at: at full speed the run stops behind it.
      const hold = holdAt !== null && retrace >= holdAt;
      if (hold) {
        holdAt = null;
        if (headless) heldUs = timeUs;
      }
      postMessage({ type: 'frame', buffer, width, height, timeUs, retrace, hold }, buffer ? [buffer] : []);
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
    const exitStatus = await module.ccall('hollomer_web_run', 'number', ['string', 'number', 'string'],
      [m.tail, m.flags, m.keys], { async: true });
    flushSound();
    if (soundPort) soundPort.postMessage('end');
    postMessage({ type: 'ended', exitStatus });
  }

  const handlers = {
    async init(m) {
      bufferUs = m.bufferUs;
      holdAt = m.holdAt;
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
        heldUs = paused ? (heldUs ?? m.shownUs) : null;
      } else if (!soundPort) {
        if (paused) wallPauseStart = performance.now();
        else if (wallPauseStart !== null) {
          wallPausedMs += performance.now() - wallPauseStart;
          wallPauseStart = null;
        }
      }
    },
    image(m) { if (spareImages.length < 32) spareImages.push(m.buffer); },
  };
  self.onmessage = (e) => handlers[e.data.type](e.data);
})();
