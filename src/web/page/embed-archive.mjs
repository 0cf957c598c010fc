// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a file's bytes as a script that sets globalThis.HOLLOMER_ARCHIVE (base64).
import { readFileSync, writeFileSync, renameSync } from 'node:fs';

const [input, output] = process.argv.slice(2);
if (!input || !output) {
  console.error('usage: embed-archive.mjs ARCHIVE OUTPUT.js');
  process.exit(2);
}
const base64 = readFileSync(input).toString('base64');
writeFileSync(output + '.part', `globalThis.HOLLOMER_ARCHIVE = "${base64}";\n`);
renameSync(output + '.part', output);
