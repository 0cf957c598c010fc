// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the worker's script (the given scripts, one after the other) as a script that sets
// globalThis.HOLLOMER_WORKER_SOURCE to its text, for the page to start the worker from.
import { readFileSync, writeFileSync, renameSync } from 'node:fs';

const inputs = process.argv.slice(2, -1);
const output = process.argv.at(-1);
if (inputs.length === 0) {
  console.error('usage: embed-worker.mjs SCRIPT... OUTPUT.js');
  process.exit(2);
}
const source = inputs.map((f) => readFileSync(f, 'utf8')).join('\n');
writeFileSync(output + '.part', `globalThis.HOLLOMER_WORKER_SOURCE = ${JSON.stringify(source)};\n`);
renameSync(output + '.part', output);
