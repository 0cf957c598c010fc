// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Drives Debian's Chromium, headless, for the page's tests and measurements: a static file
// server on 127.0.0.1 for the web build, and the browser through the DevTools protocol on a
// pipe (--remote-debugging-pipe: JSON messages ending in a NUL byte, written to the browser's
// file descriptor 3 and read from its 4), so that nothing but node and the browser is needed.
import { spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

const contentTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm', '.json': 'application/json',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};

// Serves the files of `root` (only those: no listing, nothing outside it) as a static web host
// should serve the page's upload folder: a file's .br (or .gz) form, when the build wrote one
// and the browser takes it, with its content encoding. The names in `hidden` are not found.
// Resolves to { url, close(), requests } (requests: the paths asked for, in order). On 127.0.0.1,
// at `port` (0: any free one).
export function serveFolder(root, { hidden = [], port = 0 } = {}) {
  const base = path.resolve(root);
  const requests = [];
  const sockets = new Set();
  const server = createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    requests.push(name);
    const file = path.resolve(base, `.${name.endsWith('/') ? `${name}index.html` : name}`);
    let body = null;
    let encoding = null;
    if (file.startsWith(base + path.sep) && !hidden.includes(path.relative(base, file))) {
      const accepted = request.headers['accept-encoding'] ?? '';
      for (const [suffix, kind] of [['.br', 'br'], ['.gz', 'gzip'], ['', null]]) {
        if (kind && !accepted.includes(kind)) continue;
        try {
          if (statSync(file + suffix).isFile()) { body = readFileSync(file + suffix); encoding = kind; break; }
        } catch { body = null; }
      }
    }
    if (!body) {
      response.writeHead(404, { 'content-type': 'text/plain' });
      response.end('not found\n');
      return;
    }
    response.writeHead(200, { 'content-type': contentTypes[path.extname(file)] ?? 'application/octet-stream',
      'cache-control': 'no-cache', ...(encoding ? { 'content-encoding': encoding, vary: 'accept-encoding' } : {}) });
    response.end(body);
  });
  server.on('connection', (socket) => { sockets.add(socket); socket.on('close', () => sockets.delete(socket)); });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(port, '127.0.0.1', () => {
      resolve({ url: `http://127.0.0.1:${server.address().port}/`, requests,
        close: () => { server.close(); for (const socket of sockets) socket.destroy(); } });
    });
  });
}

// The browser's executable: $CHROMIUM, else Debian's.
export function chromiumPath() {
  return process.env.CHROMIUM || '/usr/bin/chromium';
}

// Starts the browser with one page of width x height CSS pixels. Resolves to a page object:
// send(method, params), evaluate(expression), waitFor(expression, timeoutMs), key(name),
// click(selector), tap(selector), tapAt({ x, y }),
// screenshot() (PNG bytes), toBackground() and toForeground() (another tab in front of the
// page, as when a person switches tabs), pid, close(). With `throttled`, the browser slows a
// hidden page down as it does for a person (by default it does not, so that tests are steady).
// With `touch`, a phone: touch events instead of a mouse, three device pixels to a CSS pixel.
export async function openBrowser({ width = 1280, height = 960, args = [], throttled = false, touch = false } = {}) {
  const profile = mkdtempSync(path.join(tmpdir(), 'hollomer-chromium-'));
  const child = spawn(chromiumPath(), [
    '--headless=new', '--no-sandbox', '--remote-debugging-pipe', `--user-data-dir=${profile}`,
    '--no-first-run', '--no-default-browser-check', '--disable-gpu', '--mute-audio',
    '--autoplay-policy=no-user-gesture-required',
    ...(throttled ? [] : ['--disable-background-timer-throttling', '--disable-renderer-backgrounding',
      '--disable-backgrounding-occluded-windows']),
    `--window-size=${width},${height}`, ...args, 'about:blank',
  ], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (d) => { stderr = (stderr + d).slice(-4000); });
  const toBrowser = child.stdio[3];
  const fromBrowser = child.stdio[4];

  let nextId = 1;
  const pending = new Map();
  const listeners = [];
  let buffered = Buffer.alloc(0);
  let exited = false;
  fromBrowser.on('data', (chunk) => {
    buffered = Buffer.concat([buffered, chunk]);
    for (let end = buffered.indexOf(0); end >= 0; end = buffered.indexOf(0)) {
      const message = JSON.parse(buffered.subarray(0, end).toString('utf8'));
      buffered = buffered.subarray(end + 1);
      if (message.id && pending.has(message.id)) {
        const { resolve, reject, method } = pending.get(message.id);
        pending.delete(message.id);
        if (message.error) reject(new Error(`${method}: ${message.error.message}`));
        else resolve(message.result);
      } else if (message.method) {
        for (const listener of listeners) listener(message);
      }
    }
  });
  child.on('exit', () => {
    exited = true;
    for (const { reject, method } of pending.values()) reject(new Error(`${method}: the browser ended\n${stderr}`));
    pending.clear();
  });

  function call(method, params = {}, sessionId = undefined) {
    if (exited) return Promise.reject(new Error(`${method}: the browser has ended\n${stderr}`));
    const id = nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      pending.set(id, { resolve, reject, method });
      toBrowser.write(`${JSON.stringify(message)}\0`);
    });
  }

  const { targetId } = await call('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await call('Target.attachToTarget', { targetId, flatten: true });
  const send = (method, params) => call(method, params, sessionId);
  await send('Page.enable');
  await send('Runtime.enable');
  await send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: touch ? 3 : 1, mobile: touch });
  if (touch) await send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  const consoleLines = [];
  listeners.push((m) => {
    if (m.sessionId !== sessionId) return;
    if (m.method === 'Runtime.consoleAPICalled') {
      consoleLines.push(m.params.args.map((a) => a.value ?? a.description ?? '').join(' '));
    } else if (m.method === 'Runtime.exceptionThrown') {
      consoleLines.push(`exception: ${m.params.exceptionDetails.exception?.description ?? m.params.exceptionDetails.text}`);
    }
  });

  async function evaluate(expression) {
    const r = await send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description ?? r.exceptionDetails.text}`);
    return r.result.value;
  }

  async function waitFor(expression, timeoutMs = 30000) {
    const until = Date.now() + timeoutMs;
    for (;;) {
      const value = await evaluate(expression);
      if (value) return value;
      if (Date.now() > until) {
        const status = await evaluate('JSON.stringify(window.hollomerStatus ?? null)').catch(() => '?');
        throw new Error(`timed out waiting for ${expression}; status ${status}; console:\n${consoleLines.slice(-10).join('\n')}`);
      }
      await new Promise((r) => setTimeout(r, 25));
    }
  }

  async function navigate(url) {
    const loaded = new Promise((resolve) => {
      listeners.push(function onLoad(m) {
        if (m.sessionId === sessionId && m.method === 'Page.loadEventFired') {
          listeners.splice(listeners.indexOf(onLoad), 1);
          resolve();
        }
      });
    });
    await send('Page.navigate', { url });
    await loaded;
  }

  // A key as a person presses it: down, then up.
  const keyCodes = { Enter: 13, Escape: 27, ArrowUp: 38, ArrowDown: 40, ' ': 32, f: 70 };
  async function key(name) {
    const code = keyCodes[name] ?? name.toUpperCase().charCodeAt(0);
    const text = name === 'Enter' ? '\r' : name.length === 1 ? name : undefined;
    const common = { key: name, windowsVirtualKeyCode: code, nativeVirtualKeyCode: code,
      code: name === ' ' ? 'Space' : name.length === 1 ? `Key${name.toUpperCase()}` : name };
    await send('Input.dispatchKeyEvent', { type: text ? 'keyDown' : 'rawKeyDown', text, ...common });
    await send('Input.dispatchKeyEvent', { type: 'keyUp', ...common });
  }

  // A click at the middle of an element, as a person makes it.
  async function click(selector) {
    const box = await evaluate(`(() => { const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; })()`);
    for (const type of ['mousePressed', 'mouseReleased']) {
      await send('Input.dispatchMouseEvent', { type, x: box.x, y: box.y, button: 'left', clickCount: 1 });
    }
  }

  // A tap with a finger (or, as 'mouse', a click) at a point, or at the middle of an element.
  async function tapAt({ x, y }, kind = 'touch') {
    if (kind === 'mouse') {
      await send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
      for (const type of ['mousePressed', 'mouseReleased']) {
        await send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
      }
      return;
    }
    await send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
    await send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }
  async function tap(selector) {
    const box = await evaluate(`(() => { const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; })()`);
    await tapAt(box);
  }

  async function screenshot() {
    const { data } = await send('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(data, 'base64');
  }

  let otherTab = null;
  async function toBackground() {
    ({ targetId: otherTab } = await call('Target.createTarget', { url: 'about:blank', newWindow: false }));
    await call('Target.activateTarget', { targetId: otherTab });
  }
  async function toForeground() {
    if (otherTab) await call('Target.closeTarget', { targetId: otherTab });
    otherTab = null;
    await call('Target.activateTarget', { targetId });
  }

  async function close() {
    if (!exited) {
      await call('Browser.close').catch(() => {});
      await new Promise((r) => { if (exited) r(); else child.once('exit', r); setTimeout(r, 5000); });
      if (!exited) child.kill('SIGKILL');
    }
    rmSync(profile, { recursive: true, force: true });
  }

  return { send, evaluate, waitFor, navigate, key, click, tap, tapAt, screenshot, toBackground, toForeground, close,
    pid: child.pid, consoleLines };
}
