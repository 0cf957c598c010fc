// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Lighthouse (npm lighthouse@12.2.3, installed in tests/web by `npm ci`) on the page's upload
// folder, served on 127.0.0.1 with its precompressed files, in Debian's headless Chromium, in
// its default mobile run (a phone's screen, a slow network and processor simulated).
import { serveFolder, chromiumPath } from './browser.mjs';

// The scores of the categories asked for, each { score, failing: titles of the audits that
// failed }; null when Lighthouse is not installed.
export async function runLighthouse(site, categories) {
  let lighthouse;
  let launcher;
  try {
    lighthouse = (await import('lighthouse')).default;
    launcher = await import('chrome-launcher');
  } catch {
    return null;
  }
  const server = await serveFolder(site);
  const root = process.getuid?.() === 0;
  const chrome = await launcher.launch({
    chromePath: chromiumPath(),
    chromeFlags: ['--headless=new', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--disable-quic', ...(root ? ['--no-sandbox'] : [])],
  });
  try {
    const result = await lighthouse(`${server.url}index.html`, { port: chrome.port, output: 'json', logLevel: 'error',
      onlyCategories: categories });
    const scores = {};
    for (const category of categories) {
      const c = result.lhr.categories[category];
      const failing = c.auditRefs.map((ref) => result.lhr.audits[ref.id])
        .filter((a) => a.score !== null && a.score < 1 && a.scoreDisplayMode !== 'informative' && a.scoreDisplayMode !== 'manual')
        .map((a) => a.title);
      scores[category] = { score: c.score, failing, metrics: category === 'performance' ? metrics(result.lhr) : undefined };
    }
    return scores;
  } finally {
    await chrome.kill();
    server.close();
  }
}

function metrics(lhr) {
  const value = (id) => lhr.audits[id]?.displayValue;
  return { fcp: value('first-contentful-paint'), lcp: value('largest-contentful-paint'), tbt: value('total-blocking-time'),
    cls: value('cumulative-layout-shift'), si: value('speed-index') };
}
