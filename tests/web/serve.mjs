// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Serves the page's upload folder on this machine as a static web host should, with the
// precompressed files the build wrote (the tests' server, serveFolder):
//
//   node tests/web/serve.mjs [FOLDER] [PORT]      (default build-web/site, port 8000)
//
// Ends on Ctrl+C.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { serveFolder } from './browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const folder = process.argv[2] ?? path.join(here, '../../build-web/site');
const port = Number(process.argv[3] ?? 8000);
const server = await serveFolder(folder, { port });
console.log(`serving ${path.resolve(folder)} at ${server.url}`);
